// The five control kinds that are not text boxes: the shape box, the line, the picture box, the
// rich-text box and the sub-report.
#pragma once

#include "engine/generate/Bindings.h"
#include "engine/model/ControlImpl.h"

#include "fvegn30/FolvoReport.h"

#include "platform/gdi/PictureObject.h"

#include <vector>

namespace fvegn {

// Forward declarations are enough for the smart pointers below, as long as the destructors of the
// classes that hold them are defined where the types are complete.
class CFVField;
class CFVParameter;

// A drawn shape with a pen and a fill. Its setters store any value as given, and which of the
// values matter depends on the shape type.
class CFVShapeBox : public CFVControlImpl<CFVShapeBox, IFVShapeBox> {
public:
    CFVShapeBox() : CFVControlImpl(fvctShapeBox) {}
    static const PropertyTable& Table();

    HRESULT get_ShapeType(FVShapeType* type) override { return CopyValue(m_shapeType, type); }
    HRESULT put_ShapeType(FVShapeType type) override { return Put(m_shapeType, type); }
    HRESULT get_PenStyle(FVPenStyle* style) override { return CopyValue(m_penStyle, style); }
    HRESULT put_PenStyle(FVPenStyle style) override { return Put(m_penStyle, style); }
    HRESULT get_PenWidth(SHORT* width) override { return CopyValue(m_penWidth, width); }
    HRESULT put_PenWidth(SHORT width) override { return Put(m_penWidth, width); }
    HRESULT get_PenColor(OLE_COLOR* color) override { return CopyValue(m_penColor, color); }
    HRESULT put_PenColor(OLE_COLOR color) override { return Put(m_penColor, color); }
    HRESULT get_FillColor(OLE_COLOR* color) override { return CopyValue(m_fillColor, color); }
    HRESULT put_FillColor(OLE_COLOR color) override { return Put(m_fillColor, color); }
    HRESULT get_FillStyle(FVBackStyle* style) override { return CopyValue(m_fillStyle, style); }
    HRESULT put_FillStyle(FVBackStyle style) override { return Put(m_fillStyle, style); }
    HRESULT get_LineType(FVLineType* type) override { return CopyValue(m_lineType, type); }
    HRESULT put_LineType(FVLineType type) override { return Put(m_lineType, type); }
    HRESULT get_CornerDx(SHORT* value) override { return CopyValue(m_cornerDx, value); }
    HRESULT put_CornerDx(SHORT value) override { return Put(m_cornerDx, value); }
    HRESULT get_CornerDy(SHORT* value) override { return CopyValue(m_cornerDy, value); }
    HRESULT put_CornerDy(SHORT value) override { return Put(m_cornerDy, value); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    // These initial values are repeated in SetKindDefaults and compared against in WriteOwnKeys; a
    // new default has to go into all three.
    FVShapeType m_shapeType = fvsbtRoundRect;
    OLE_COLOR m_penColor = 0;
    FVPenStyle m_penStyle = fvpsSolid;
    SHORT m_penWidth = 1;
    OLE_COLOR m_fillColor = 0;
    FVBackStyle m_fillStyle = fvbkTransparent;
    // Saved only while the shape type is fvsbtLine.
    FVLineType m_lineType = fvltTopLeftToTopRight;
    // The corner sizes are saved only for a rounded rectangle, and only when they differ from 4.
    SHORT m_cornerDx = 4;
    SHORT m_cornerDy = 4;
};

// A straight line kept as the control's rectangle plus two direction flags. The end points are not
// stored but computed from these, so moving the rectangle moves the line with it.
class CFVLine : public CFVControlImpl<CFVLine, IFVLine> {
public:
    CFVLine() : CFVControlImpl(fvctLine) {}
    static const PropertyTable& Table();

    HRESULT get_PenStyle(FVPenStyle* style) override { return CopyValue(m_penStyle, style); }
    HRESULT put_PenStyle(FVPenStyle style) override { return Put(m_penStyle, style); }
    HRESULT get_PenWidth(SHORT* width) override { return CopyValue(m_penWidth, width); }
    HRESULT put_PenWidth(SHORT width) override { return Put(m_penWidth, width); }
    HRESULT get_PenColor(OLE_COLOR* color) override { return CopyValue(m_penColor, color); }
    HRESULT put_PenColor(OLE_COLOR color) override { return Put(m_penColor, color); }
    HRESULT get_X1(double* value) override;
    HRESULT put_X1(double value) override;
    HRESULT get_Y1(double* value) override;
    HRESULT put_Y1(double value) override;
    HRESULT get_X2(double* value) override;
    HRESULT put_X2(double value) override;
    HRESULT get_Y2(double* value) override;
    HRESULT put_Y2(double value) override;

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    // With left 20 and width 30, a line running left to right has X1 20 and X2 50; with m_l2r 0
    // the two are exchanged.
    double X1() const { return m_l2r ? m_left : m_left + m_width; }
    double X2() const { return m_l2r ? m_left + m_width : m_left; }
    // Y1 is the top edge when the line runs downwards, and the bottom edge otherwise.
    double Y1() const { return m_u2d ? m_top : m_top + m_height; }
    double Y2() const { return m_u2d ? m_top + m_height : m_top; }
    // Takes both ends together, because moving one can change the left edge, the width and the
    // direction at once. A setter for one end passes the other as it stands.
    void SetHorizontal(double x1, double x2);
    void SetVertical(double y1, double y2);

    OLE_COLOR m_penColor = 0;
    FVPenStyle m_penStyle = fvpsSolid;
    SHORT m_penWidth = 1;
    // Tells which diagonal of the rectangle the line follows: with both flags equal it runs along
    // the one from top left to bottom right, with unequal flags along the other.
    SHORT m_l2r = 1;
    SHORT m_u2d = 1;
};

// A picture from one of three sources: fixed in the template, read from a data field, or loaded
// for a record while the report runs. get_Picture returns the first; get__RuntimePicture chooses
// among them for the current record.
class CFVPictureBox : public CFVControlImpl<CFVPictureBox, IFVPictureBox> {
public:
    CFVPictureBox();
    // Declared here and defined in the source file, because the member pointer to CFVField cannot
    // be released while that type is incomplete.
    ~CFVPictureBox() override;
    static const PropertyTable& Table();

    HRESULT get_Alignment(FVPictureAlignment* alignment) override {
        return CopyValue(m_alignment, alignment);
    }
    HRESULT put_Alignment(FVPictureAlignment alignment) override {
        return Put(m_alignment, alignment);
    }
    HRESULT get_SizeMode(FVPictureSizeMode* mode) override { return CopyValue(m_sizeMode, mode); }
    HRESULT put_SizeMode(FVPictureSizeMode mode) override { return Put(m_sizeMode, mode); }
    HRESULT get_DataField(BSTR* field) override { return CopyText(m_dataField, field); }
    HRESULT put_DataField(BSTR field) override { return Put(m_dataField, BstrToCString(field)); }
    HRESULT get_Picture(IPicture** picture) override;
    HRESULT put_Picture(IPicture* picture) override;
    HRESULT get__RuntimePicture(IPicture** picture) override;
    // The target depends on the state of the report: the box itself at rest, the current record's
    // entry in the report during a run.
    HRESULT LoadFromFile(BSTR path) override;
    HRESULT LoadFromMemory(BYTE* buffer, LONG byteCount) override;

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;
    // Works as a pair with AfterReading: this one clears the reader's binary value before the
    // item's keys are read, the other turns the value read into the picture.
    void BeforeReading(TemplateReader& reader) override;
    void AfterReading(TemplateReader& reader) override;

private:
    // The record a picture loaded during a data run belongs to: the current one for a box in a
    // content cell or a group section, 0 for a box of a title cell or a report section.
    LONG RuntimeRecordNo() const;

    FVPictureAlignment m_alignment = fvpaCenter;
    FVPictureSizeMode m_sizeMode = fvpsmZoom;
    CString m_dataField;
    // The box's own picture, the one saved in the template; pictures loaded for a record during a
    // run are kept by the report.
    CComPtr<IPicture> m_picture;
    // Records the binding that m_boundField was looked up for. Check it before using the field,
    // and renew it after each lookup.
    CFVBindingStamp m_stamp;
    // Null when no field has the name in m_dataField. The pointer can outlast the field's place in
    // the report, so test it with IsFieldOf before use.
    CComPtr<CFVField> m_boundField;
};

// Formatted text that comes from a bound field or from RTF with embedded references. Names are
// resolved once for each binding in Bind, values for each record in _Prepare.
class CFVRichTextBox : public CFVControlImpl<CFVRichTextBox, IFVRichTextBox> {
public:
    CFVRichTextBox();
    ~CFVRichTextBox() override;
    static const PropertyTable& Table();

    HRESULT get_CanGrow(BOOL* value) override { return CopyValue(m_canGrow, value); }
    HRESULT put_CanGrow(BOOL value) override { return Put(m_canGrow, value); }
    HRESULT get_CanShrink(BOOL* value) override { return CopyValue(m_canShrink, value); }
    HRESULT put_CanShrink(BOOL value) override { return Put(m_canShrink, value); }
    HRESULT get_DataField(BSTR* field) override { return CopyText(m_dataField, field); }
    HRESULT put_DataField(BSTR field) override { return Put(m_dataField, BstrToCString(field)); }
    HRESULT get_RTF(BSTR* text) override { return CopyText(m_rtf, text); }
    HRESULT put_RTF(BSTR text) override { return Put(m_rtf, BstrToCString(text)); }
    HRESULT LoadFromFile(BSTR path) override;
    HRESULT LoadFromMemory(BYTE* buffer, LONG byteCount) override;
    // Fills the report library's hidden rich-edit window, where page generation measures and
    // draws the box, with the content for the current record: the bound field's, or the RTF text
    // with every "[#name#]" of a field or parameter replaced by its display text.
    HRESULT _Prepare() override;

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    // A "[#name#]" of the text as it reads (character positions of the whole reference) and what
    // it names.
    struct Reference {
        // The range includes the marks and its end is exclusive: "[#Sum#]" after six characters is
        // 6 to 13. The positions count the text before any replacement.
        LONG start;
        LONG end;
        // One of the two pointers is set in a stored reference: the parameter is looked up only
        // when no field has the name.
        CComPtr<CFVField> field;
        CComPtr<CFVParameter> parameter;
    };
    // Does nothing while the stamp is current. Otherwise it renews the field, the copy of the text
    // and the references together, as they are only valid with one another.
    void Bind();

    SHORT m_canGrow = 0;
    SHORT m_canShrink = 0;
    CString m_dataField;
    CString m_rtf;
    CFVBindingStamp m_stamp;
    CComPtr<CFVField> m_boundField;
    // The text as it was at the last binding, to which the positions in m_references apply.
    CString m_boundRtf;
    std::vector<Reference> m_references;
};

// Places another report inside this one. put_Report refuses a report that would contain its own
// host, since such a cycle would neither finish running nor be freed.
class CFVSubReport : public CFVControlImpl<CFVSubReport, IFVSubReport> {
public:
    CFVSubReport() : CFVControlImpl(fvctSubReport) {}
    static const PropertyTable& Table();

    // Borrowed: no reference is added, so the pointer is good only while this control keeps the
    // report. get_Report hands out one with a reference.
    IFolvoReport* SubReport() const { return m_subReport; }

    HRESULT get_Report(IFolvoReport** report) override;
    HRESULT put_Report(IFolvoReport* report) override;
    HRESULT get_CanGrow(BOOL* value) override { return CopyValue(m_canGrow, value); }
    HRESULT put_CanGrow(BOOL value) override { return Put(m_canGrow, value); }
    HRESULT get_CanShrink(BOOL* value) override { return CopyValue(m_canShrink, value); }
    HRESULT put_CanShrink(BOOL value) override { return Put(m_canShrink, value); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    CComPtr<IFolvoReport> m_subReport;
    // Growing is on by default here, unlike in the rich-text box, so the writer saves this flag
    // when it is cleared.
    SHORT m_canGrow = 1;
    SHORT m_canShrink = 0;
};

} // namespace fvegn
