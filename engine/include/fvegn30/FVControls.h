// The controls of report sections, group sections and free cells, and their collection. Every
// control answers IFVControl; the five text kinds also IFVTextBox; each kind its own interface
// (derived from IFVTextBox or IFVControl). Lengths are in the report's unit. Getters return
// E_POINTER for a null out-pointer; setters store values without range checks.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVObject.h"

struct IFVFont;
struct IFVTextBox;
struct IFVStaticBox;
struct IFVShapeBox;
struct IFVSystemVarBox;
struct IFVFieldBox;
struct IFVSummaryBox;
struct IFVPictureBox;
struct IFVRichTextBox;
struct IFVMemoBox;
struct IFVSubReport;
struct IFVLine;
struct IFolvoReport;
struct IPicture;

struct IFVControl : IFVObject {
    static constexpr IID iid = MakeGuid("37989954-8FCA-4415-A51B-DD5984221965");
    using base_interface = IFVObject;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_BackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_ForeColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_ForeColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Font(IFVFont** font) = 0;
    virtual HRESULT get_ControlType(FVControlType* type) = 0;
    virtual HRESULT get_Left(double* value) = 0;
    virtual HRESULT put_Left(double value) = 0;
    virtual HRESULT get_Top(double* value) = 0;
    virtual HRESULT put_Top(double value) = 0;
    virtual HRESULT get_Width(double* value) = 0;
    virtual HRESULT put_Width(double value) = 0;
    virtual HRESULT get_Height(double* value) = 0;
    virtual HRESULT put_Height(double value) = 0;
    virtual HRESULT get_Anchor(FVAnchorStyles* anchor) = 0;
    virtual HRESULT put_Anchor(FVAnchorStyles anchor) = 0;
    virtual HRESULT get_Dock(FVDockStyle* dock) = 0;
    virtual HRESULT put_Dock(FVDockStyle dock) = 0;
    virtual HRESULT get_Center(FVCenterStyle* center) = 0;
    virtual HRESULT put_Center(FVCenterStyle center) = 0;
    virtual HRESULT get_BorderStyles(FVBorderStyles* styles) = 0;
    virtual HRESULT put_BorderStyles(FVBorderStyles styles) = 0;
    virtual HRESULT get_BorderWidth(SHORT* width) = 0;
    virtual HRESULT put_BorderWidth(SHORT width) = 0;
    virtual HRESULT get_BorderColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BorderColor(OLE_COLOR color) = 0;
    // The name of the detail-grid column the control aligns with.
    virtual HRESULT get_AlignColumn(BSTR* column) = 0;
    virtual HRESULT put_AlignColumn(BSTR column) = 0;
    // The section, group section or cell that holds the control; null once it has gone.
    virtual HRESULT get_Parent(IUnknown** parent) = 0;
    // E_NOINTERFACE for the five kinds that are not text boxes.
    virtual HRESULT get_AsTextBox(IFVTextBox** box) = 0;
    // The control as its kind's interface; E_FAIL when it is of another kind.
    virtual HRESULT get_AsStaticBox(IFVStaticBox** box) = 0;
    virtual HRESULT get_AsShapeBox(IFVShapeBox** box) = 0;
    virtual HRESULT get_AsSystemVarBox(IFVSystemVarBox** box) = 0;
    virtual HRESULT get_AsFieldBox(IFVFieldBox** box) = 0;
    virtual HRESULT get_AsSummaryBox(IFVSummaryBox** box) = 0;
    virtual HRESULT get_Tag(BSTR* tag) = 0;
    virtual HRESULT put_Tag(BSTR tag) = 0;
    virtual HRESULT get_BackStyle(FVBackStyle* style) = 0;
    virtual HRESULT put_BackStyle(FVBackStyle style) = 0;
    virtual HRESULT get_PrintType(FVPrintType* type) = 0;
    virtual HRESULT put_PrintType(FVPrintType type) = 0;
    virtual HRESULT get_AlignColumnSide(FVAlignColumnStyle* side) = 0;
    virtual HRESULT put_AlignColumnSide(FVAlignColumnStyle side) = 0;
    virtual HRESULT get_Visible(BOOL* visible) = 0;
    virtual HRESULT put_Visible(BOOL visible) = 0;
    virtual HRESULT get_AsPictureBox(IFVPictureBox** box) = 0;
    virtual HRESULT get_AsRichTextBox(IFVRichTextBox** box) = 0;
    virtual HRESULT get_AsMemoBox(IFVMemoBox** box) = 0;
    virtual HRESULT get_AsSubReport(IFVSubReport** box) = 0;
    virtual HRESULT get_AsLine(IFVLine** line) = 0;
    // E_INVALIDARG unless left <= right and top <= bottom.
    virtual HRESULT SetBounds(double left, double top, double right, double bottom) = 0;
    // To the end or the start of the drawing order of the control's collection.
    virtual HRESULT BringToFront() = 0;
    virtual HRESULT SendToBack() = 0;
    // BackColor when BackStyle is fvbkNormal, else the holder's back colour.
    virtual HRESULT get__RealViewBackColor(OLE_COLOR* color) = 0;
};

struct IFVTextBox : IFVControl {
    static constexpr IID iid = MakeGuid("B4A883E4-932A-4AC4-9DB3-8742EB3F0CAC");
    using base_interface = IFVControl;

    virtual HRESULT get_WordWrap(BOOL* value) = 0;
    virtual HRESULT put_WordWrap(BOOL value) = 0;
    virtual HRESULT get_EndEllipsis(BOOL* value) = 0;
    virtual HRESULT put_EndEllipsis(BOOL value) = 0;
    virtual HRESULT get_CanGrow(BOOL* value) = 0;
    virtual HRESULT put_CanGrow(BOOL value) = 0;
    virtual HRESULT get_CanShrink(BOOL* value) = 0;
    virtual HRESULT put_CanShrink(BOOL value) = 0;
    virtual HRESULT get_TextAlign(FVTextAlign* align) = 0;
    virtual HRESULT put_TextAlign(FVTextAlign align) = 0;
    // The text that is printed, computed when asked.
    virtual HRESULT get_DisplayText(BSTR* text) = 0;
    // Kept for callers; neither stored in templates nor used by the layout.
    virtual HRESULT get_ShowMoneyLabel(BOOL* value) = 0;
    virtual HRESULT put_ShowMoneyLabel(BOOL value) = 0;
    virtual HRESULT get_ShowMoneyLine(BOOL* value) = 0;
    virtual HRESULT put_ShowMoneyLine(BOOL value) = 0;
    // The value handed to the exporters, with its display text, format and data type.
    virtual HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                                     FVFieldType* dataType) = 0;
};

struct IFVStaticBox : IFVTextBox {
    static constexpr IID iid = MakeGuid("94067B6D-FBD1-4F96-BC02-71C6E311DF95");
    using base_interface = IFVTextBox;

    virtual HRESULT get_Text(BSTR* text) = 0;
    virtual HRESULT put_Text(BSTR text) = 0;
    // The name of the report parameter whose display text the box shows instead of Text.
    virtual HRESULT get_Parameter(BSTR* name) = 0;
    virtual HRESULT put_Parameter(BSTR name) = 0;
};

struct IFVFieldBox : IFVTextBox {
    static constexpr IID iid = MakeGuid("12238DE1-14FE-4C18-B3D1-031D5F67C240");
    using base_interface = IFVTextBox;

    virtual HRESULT get_DataField(BSTR* field) = 0;
    virtual HRESULT put_DataField(BSTR field) = 0;
};

struct IFVSummaryBox : IFVTextBox {
    static constexpr IID iid = MakeGuid("2AC8D460-7851-4C5A-BD1F-786EBBB35FD4");
    using base_interface = IFVTextBox;

    virtual HRESULT get_SummaryFun(FVSummaryFun* function) = 0;
    virtual HRESULT put_SummaryFun(FVSummaryFun function) = 0;
    virtual HRESULT get_DataField(BSTR* field) = 0;
    virtual HRESULT put_DataField(BSTR field) = 0;
    virtual HRESULT get_Format(BSTR* format) = 0;
    virtual HRESULT put_Format(BSTR format) = 0;
    virtual HRESULT get_Value(double* value) = 0;
    virtual HRESULT put_Value(double value) = 0;
};

struct IFVSystemVarBox : IFVTextBox {
    static constexpr IID iid = MakeGuid("7F9B0146-0CB2-4653-9720-858574EA6525");
    using base_interface = IFVTextBox;

    virtual HRESULT get_SystemVar(FVSystemVarType* variable) = 0;
    virtual HRESULT put_SystemVar(FVSystemVarType variable) = 0;
    virtual HRESULT get_Format(BSTR* format) = 0;
    virtual HRESULT put_Format(BSTR format) = 0;
};

struct IFVMemoBox : IFVTextBox {
    static constexpr IID iid = MakeGuid("1E1FCDB1-C2CE-425D-850B-F31FFC07556A");
    using base_interface = IFVTextBox;

    // Text with embedded parts "[#expression:format#]".
    virtual HRESULT get_Text(BSTR* text) = 0;
    virtual HRESULT put_Text(BSTR text) = 0;
};

struct IFVShapeBox : IFVControl {
    static constexpr IID iid = MakeGuid("C388FBE1-4132-4C8F-B52C-53CA3D04B3D9");
    using base_interface = IFVControl;

    virtual HRESULT get_ShapeType(FVShapeType* type) = 0;
    virtual HRESULT put_ShapeType(FVShapeType type) = 0;
    virtual HRESULT get_PenStyle(FVPenStyle* style) = 0;
    virtual HRESULT put_PenStyle(FVPenStyle style) = 0;
    virtual HRESULT get_PenWidth(SHORT* width) = 0;
    virtual HRESULT put_PenWidth(SHORT width) = 0;
    virtual HRESULT get_PenColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_PenColor(OLE_COLOR color) = 0;
    virtual HRESULT get_FillColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_FillColor(OLE_COLOR color) = 0;
    virtual HRESULT get_FillStyle(FVBackStyle* style) = 0;
    virtual HRESULT put_FillStyle(FVBackStyle style) = 0;
    // Used when ShapeType is fvsbtLine.
    virtual HRESULT get_LineType(FVLineType* type) = 0;
    virtual HRESULT put_LineType(FVLineType type) = 0;
    // Used when ShapeType is fvsbtRoundRect.
    virtual HRESULT get_CornerDx(SHORT* value) = 0;
    virtual HRESULT put_CornerDx(SHORT value) = 0;
    virtual HRESULT get_CornerDy(SHORT* value) = 0;
    virtual HRESULT put_CornerDy(SHORT value) = 0;
};

struct IFVLine : IFVControl {
    static constexpr IID iid = MakeGuid("CF0D813B-63CC-42DB-867F-9019400131D9");
    using base_interface = IFVControl;

    virtual HRESULT get_PenStyle(FVPenStyle* style) = 0;
    virtual HRESULT put_PenStyle(FVPenStyle style) = 0;
    virtual HRESULT get_PenWidth(SHORT* width) = 0;
    virtual HRESULT put_PenWidth(SHORT width) = 0;
    virtual HRESULT get_PenColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_PenColor(OLE_COLOR color) = 0;
    // The two ends, corners of the control's bounds; setting one keeps the other.
    virtual HRESULT get_X1(double* value) = 0;
    virtual HRESULT put_X1(double value) = 0;
    virtual HRESULT get_Y1(double* value) = 0;
    virtual HRESULT put_Y1(double value) = 0;
    virtual HRESULT get_X2(double* value) = 0;
    virtual HRESULT put_X2(double value) = 0;
    virtual HRESULT get_Y2(double* value) = 0;
    virtual HRESULT put_Y2(double value) = 0;
};

struct IFVPictureBox : IFVControl {
    static constexpr IID iid = MakeGuid("348D79C5-1A04-4CDB-B602-5F16AC97B4DC");
    using base_interface = IFVControl;

    virtual HRESULT get_Alignment(FVPictureAlignment* alignment) = 0;
    virtual HRESULT put_Alignment(FVPictureAlignment alignment) = 0;
    virtual HRESULT get_SizeMode(FVPictureSizeMode* mode) = 0;
    virtual HRESULT put_SizeMode(FVPictureSizeMode mode) = 0;
    virtual HRESULT get_DataField(BSTR* field) = 0;
    virtual HRESULT put_DataField(BSTR field) = 0;
    virtual HRESULT get_Picture(IPicture** picture) = 0;
    virtual HRESULT put_Picture(IPicture* picture) = 0;
    // The picture page generation draws for the current record.
    virtual HRESULT get__RuntimePicture(IPicture** picture) = 0;
    virtual HRESULT LoadFromFile(BSTR path) = 0;
    virtual HRESULT LoadFromMemory(BYTE* buffer, LONG byteCount) = 0;
};

struct IFVRichTextBox : IFVControl {
    static constexpr IID iid = MakeGuid("FF2CC055-42E3-464A-AACA-F19F4CA43F11");
    using base_interface = IFVControl;

    virtual HRESULT get_CanGrow(BOOL* value) = 0;
    virtual HRESULT put_CanGrow(BOOL value) = 0;
    virtual HRESULT get_CanShrink(BOOL* value) = 0;
    virtual HRESULT put_CanShrink(BOOL value) = 0;
    virtual HRESULT get_DataField(BSTR* field) = 0;
    virtual HRESULT put_DataField(BSTR field) = 0;
    virtual HRESULT get_RTF(BSTR* text) = 0;
    virtual HRESULT put_RTF(BSTR text) = 0;
    virtual HRESULT LoadFromFile(BSTR path) = 0;
    virtual HRESULT LoadFromMemory(BYTE* buffer, LONG byteCount) = 0;
    // Fills the shared rich-text renderer with the box's content before it is measured or drawn.
    virtual HRESULT _Prepare() = 0;
};

struct IFVSubReport : IFVControl {
    static constexpr IID iid = MakeGuid("251A912D-8108-4434-8023-A8C7BBF903E5");
    using base_interface = IFVControl;

    // The report run in the control's place; not stored in templates. A report that holds, at
    // any depth, the report the control belongs to is refused with E_INVALIDARG.
    virtual HRESULT get_Report(IFolvoReport** report) = 0;
    virtual HRESULT put_Report(IFolvoReport* report) = 0;
    virtual HRESULT get_CanGrow(BOOL* value) = 0;
    virtual HRESULT put_CanGrow(BOOL value) = 0;
    virtual HRESULT get_CanShrink(BOOL* value) = 0;
    virtual HRESULT put_CanShrink(BOOL value) = 0;
};

// An ordered collection: items numbered from 1, or named (a BSTR index, or one that is not a
// number) by their Name, ignoring case. The order is the drawing order.
struct IFVControls : IDispatch {
    static constexpr IID iid = MakeGuid("76D2007F-C742-4147-B629-3A96BE98906E");
    using base_interface = IDispatch;

    // By number: E_INVALIDARG below 1, E_FAIL past the end; by name: E_FAIL without a match.
    virtual HRESULT get_Item(VARIANT index, IFVControl** control) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // A new control of the type (a system-variable box for a type that is none of the ten).
    virtual HRESULT Add(FVControlType type, IFVControl** control) = 0;
    // By number: E_INVALIDARG outside 1..Count; by name: E_FAIL without a match.
    virtual HRESULT Remove(VARIANT index) = 0;
    virtual HRESULT RemoveAll() = 0;
    // Moves the control to position orderNo (1-based); -1 or past the end moves it last, below 1
    // first.
    virtual HRESULT SetItemOrder(VARIANT index, LONG orderNo) = 0;
};
