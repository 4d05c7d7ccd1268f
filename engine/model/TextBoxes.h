// The five text kinds of control: the static box (fixed text, or a parameter's display text), the
// field box (a record field's display text), the summary box (a number summed over records), the
// system-variable box (date and time, page and row numbers) and the memo box (text with embedded
// expressions). What they show while a report runs comes from the data run; here they show what
// they can without one.
#pragma once

#include "engine/model/ControlImpl.h"

namespace fvegn {

class CFVStaticBox : public CFVTextBoxImpl<CFVStaticBox, IFVStaticBox> {
public:
    CFVStaticBox() : CFVTextBoxImpl(fvctStaticBox) {}
    static const PropertyTable& Table();

    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                             FVFieldType* dataType) override;
    HRESULT get_Text(BSTR* text) override { return CopyText(m_text, text); }
    HRESULT put_Text(BSTR text) override { return Put(m_text, BstrToCString(text)); }
    HRESULT get_Parameter(BSTR* name) override { return CopyText(m_parameter, name); }
    HRESULT put_Parameter(BSTR name) override { return Put(m_parameter, BstrToCString(name)); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    CString m_text;
    CString m_parameter;
};

class CFVFieldBox : public CFVTextBoxImpl<CFVFieldBox, IFVFieldBox> {
public:
    CFVFieldBox() : CFVTextBoxImpl(fvctFieldBox) {}
    static const PropertyTable& Table();

    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                             FVFieldType* dataType) override;
    HRESULT get_DataField(BSTR* field) override { return CopyText(m_dataField, field); }
    HRESULT put_DataField(BSTR field) override { return Put(m_dataField, BstrToCString(field)); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    CString m_dataField;
};

class CFVSummaryBox : public CFVTextBoxImpl<CFVSummaryBox, IFVSummaryBox> {
public:
    CFVSummaryBox() : CFVTextBoxImpl(fvctSummaryBox) {}
    static const PropertyTable& Table();

    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                             FVFieldType* dataType) override;
    HRESULT get_SummaryFun(FVSummaryFun* function) override {
        return CopyValue(m_summaryFun, function);
    }
    HRESULT put_SummaryFun(FVSummaryFun function) override { return Put(m_summaryFun, function); }
    HRESULT get_DataField(BSTR* field) override { return CopyText(m_dataField, field); }
    HRESULT put_DataField(BSTR field) override { return Put(m_dataField, BstrToCString(field)); }
    HRESULT get_Format(BSTR* format) override { return CopyText(m_format, format); }
    HRESULT put_Format(BSTR format) override { return Put(m_format, BstrToCString(format)); }
    HRESULT get_Value(double* value) override { return CopyValue(m_value, value); }
    HRESULT put_Value(double value) override { return Put(m_value, value); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    FVSummaryFun m_summaryFun = fvsfSum;
    CString m_dataField;
    CString m_format;
    double m_value = 0;
};

class CFVSystemVarBox : public CFVTextBoxImpl<CFVSystemVarBox, IFVSystemVarBox> {
public:
    CFVSystemVarBox() : CFVTextBoxImpl(fvctSystemVarBox) {}
    static const PropertyTable& Table();

    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                             FVFieldType* dataType) override;
    HRESULT get_SystemVar(FVSystemVarType* variable) override {
        return CopyValue(m_systemVar, variable);
    }
    HRESULT put_SystemVar(FVSystemVarType variable) override { return Put(m_systemVar, variable); }
    HRESULT get_Format(BSTR* format) override { return CopyText(m_format, format); }
    HRESULT put_Format(BSTR format) override { return Put(m_format, BstrToCString(format)); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    // The variable's value now: an OLE date for the current date and time, else a number.
    double CurrentValue() const;
    CString FormatValue(double value) const;

    FVSystemVarType m_systemVar = fvsvPageNumber;
    CString m_format;
};

class CFVMemoBox : public CFVTextBoxImpl<CFVMemoBox, IFVMemoBox> {
public:
    CFVMemoBox() : CFVTextBoxImpl(fvctMemoBox) {}
    static const PropertyTable& Table();

    // True while the box works out its display text: a part that names a box doing so (itself,
    // or a box whose text this one's depends on) does not resolve.
    bool IsEvaluating() const { return m_evaluating; }
    // The text with every part "[#expression:format#]" that resolves replaced by its value.
    CString EvaluateText();

    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                             FVFieldType* dataType) override;
    HRESULT get_Text(BSTR* text) override { return CopyText(m_text, text); }
    HRESULT put_Text(BSTR text) override { return Put(m_text, BstrToCString(text)); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    CString m_text;
    bool m_evaluating = false;
};

} // namespace fvegn
