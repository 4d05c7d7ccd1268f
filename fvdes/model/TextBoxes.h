// The five control kinds that show text: static, memo, system variable, field and summary boxes.
// The design surface shows what each will print, "#" marking a value of the run: a parameter, a
// system variable, a field, a summary over fields.
#pragma once

#include "fvdes/model/ControlDesign.h"

#include <vector>

namespace fvdes {

class CFVParameterDesign;

class CFVTextBoxDesign : public CFVControlDesign {
public:
    using CFVControlDesign::CFVControlDesign;

    FVDesignClassCode GetClassCode() const override { return classcode::kTextBox; }
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void PaintContent(HDC dc, const RECT& content) override;
    void SizeToContent() override;

    virtual CString GetDisplayText() const = 0;
    // The size the display text needs at the width, borders included.
    SIZE MeasureDisplayText(HDC dc, int width) const;

    bool WordWrap() const { return m_wordWrap != 0; }
    bool EndEllipsis() const { return m_endEllipsis != 0; }
    LONG TextAlign() const { return m_textAlign; }
    bool CanGrow() const { return m_canGrow != 0; }
    bool CanShrink() const { return m_canShrink != 0; }
    void PutCanGrow(SHORT value, int changeKind);
    void PutCanShrink(SHORT value, int changeKind);
    void PutEndEllipsis(SHORT value, int changeKind);
    void PutTextAlign(LONG value, int changeKind);
    void PutWordWrap(SHORT value, int changeKind);
    // Without undo: the boxes of the detail grid's cells, made and set up by their cells.
    void SetTextAlign(LONG align) { m_textAlign = align; }
    void SetCanGrow(bool value) { m_canGrow = value ? TRUE : FALSE; }
    void SetCanShrink(bool value) { m_canShrink = value ? TRUE : FALSE; }

protected:
    SHORT m_wordWrap = FALSE;
    SHORT m_endEllipsis = FALSE;
    LONG m_textAlign = 33;
    SHORT m_canGrow = FALSE;
    SHORT m_canShrink = FALSE;
};

class CFVStaticBoxDesign : public CFVReferringBox<CFVTextBoxDesign, FVParameterRef> {
public:
    explicit CFVStaticBoxDesign(CFVControlsDesign* container) : CFVReferringBox(container, 1) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kStaticBox; }
    CString GetTypeName() const override;
    void OnNameInitialized() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    CString GetDisplayText() const override;

    const CString& Text() const { return m_text; }
    CFVParameterDesign* Parameter() const { return m_reference.Target(); }
    void PutText(const CString& text, int changeKind);
    // Without undo (a title cell's new text).
    void SetText(const CString& text) { m_text = text; }
    // The report's parameter of the name (151 for an unknown one); empty for none.
    void PutParameterName(const CString& name, int changeKind);

private:
    void SetParameter(CFVParameterDesign* parameter);
    CString m_text;
};

class CFVMemoBoxDesign : public CFVTextBoxDesign {
public:
    explicit CFVMemoBoxDesign(CFVControlsDesign* container) : CFVTextBoxDesign(container, 8) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kMemoBox; }
    CString GetTypeName() const override;
    void OnNameInitialized() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    CString GetDisplayText() const override { return m_text; }

    const CString& Text() const { return m_text; }
    void PutText(const CString& text, int changeKind);

private:
    CString m_text;
};

class CFVSystemVarBoxDesign : public CFVTextBoxDesign {
public:
    explicit CFVSystemVarBoxDesign(CFVControlsDesign* container) : CFVTextBoxDesign(container, 3) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kSystemVarBox; }
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    CString GetDisplayText() const override;

    const CString& Format() const { return m_format; }
    LONG SystemVar() const { return m_systemVar; }
    void PutFormat(const CString& format, int changeKind);
    void PutSystemVar(LONG value, int changeKind);

private:
    CString m_format;
    LONG m_systemVar = 3;
};

class CFVFieldBoxDesign : public CFVFieldReferringBox<CFVTextBoxDesign> {
public:
    explicit CFVFieldBoxDesign(CFVControlsDesign* container) : CFVFieldReferringBox(container, 4) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kFieldBox; }
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    CString GetDisplayText() const override;

    CString DataFieldName() const { return m_reference.Name(); }
};

class CFVSummaryBoxDesign : public CFVTextBoxDesign {
public:
    explicit CFVSummaryBoxDesign(CFVControlsDesign* container) : CFVTextBoxDesign(container, 5) {}
    ~CFVSummaryBoxDesign() override { UnlinkAll(); }

    FVDesignClassCode GetClassCode() const override { return classcode::kSummaryBox; }
    CString GetTypeName() const override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    CString GetDisplayText() const override;
    void OnTargetDeleted(CFVDesignElement* target) override;
    void LinkTarget(CFVDesignElement* target, int targetKind) override;
    void LinkAll() override;
    void UnlinkAll() override;

    const CString& Format() const { return m_format; }
    LONG SummaryFun() const { return m_summaryFun; }
    const std::vector<CFVFieldDesign*>& Fields() const { return m_fields; }
    // The listed fields' names joined with ";".
    CString DataFieldNames() const;
    void PutFormat(const CString& format, int changeKind);
    void PutSummaryFun(LONG value, int changeKind);
    // Every ";"-separated name must be a field (152 for the first that is not, the list kept).
    void PutDataFieldNames(const CString& names, int changeKind);
    // The fields of the names; unknown names throw 152 unless quiet, which skips them.
    std::vector<CFVFieldDesign*> FieldsByNames(const CString& names, bool quiet) const;

private:
    void SetFields(std::vector<CFVFieldDesign*> fields);
    CString m_format;
    LONG m_summaryFun = 1;
    std::vector<CFVFieldDesign*> m_fields;
};

// The field-name setter shared by field, picture and rich text boxes: 152 for an unknown name.
void PutFieldReferenceByName(CFVControlDesign& box, FVFieldRef& reference, const CString& name,
                             int changeKind);

} // namespace fvdes
