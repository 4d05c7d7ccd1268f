// The five text kinds of control: the static box (fixed text, or a parameter's display text), the
// field box (a record field's display text), the summary box (a number summed over records), the
// system-variable box (date and time, page and row numbers) and the memo box (text with embedded
// expressions "[#expression:format#]").
//
// What a box shows comes from the names it binds (Bindings.h) at its first use after each start
// of a data run; inside a group's header or footer the grouping pass links its summaries and
// parameters to the group's dataset (GroupLinks.h), and the box then shows the values of the
// group instance.
#pragma once

#include "engine/generate/Bindings.h"
#include "engine/model/ControlImpl.h"

#include "fvegn30/FVRecordset.h"

#include "reuse/DateTimeFormat.h"
#include "reuse/NumberFormat.h"

#include <memory>
#include <optional>
#include <vector>

namespace fvegn {

class CFVField;
class CFVParameter;
class CMemoPart;

class CFVStaticBox : public CFVTextBoxImpl<CFVStaticBox, IFVStaticBox> {
public:
    CFVStaticBox();
    ~CFVStaticBox() override;
    static const PropertyTable& Table();

    // The text shown: the group instance's value of the parameter, the parameter's display
    // text, or the box's Text.
    CString ShownText();

    void LinkForRun(CFVGroupLinker& linker) override;
    void UnlinkRun() override;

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
    void Bind();

    CString m_text;
    CString m_parameter;
    CFVBindingStamp m_stamp;
    CComPtr<CFVParameter> m_boundParameter;
    CComPtr<IFVField> m_keptValue;
};

class CFVFieldBox : public CFVTextBoxImpl<CFVFieldBox, IFVFieldBox> {
public:
    CFVFieldBox();
    ~CFVFieldBox() override;
    static const PropertyTable& Table();

    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                             FVFieldType* dataType) override;
    HRESULT get_DataField(BSTR* field) override { return CopyText(m_dataField, field); }
    HRESULT put_DataField(BSTR field) override { return Put(m_dataField, BstrToCString(field)); }

    // The text the box shows (get_DisplayText's): its field's, as a handler of the field's
    // display-text event gives it or else formatted; empty without a field.
    CString DisplayText();

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    // The bound field while it is the report's; null otherwise.
    CFVField* BoundField();

    CString m_dataField;
    CFVBindingStamp m_stamp;
    CComPtr<CFVField> m_boundField;
};

class CFVSummaryBox : public CFVTextBoxImpl<CFVSummaryBox, IFVSummaryBox> {
public:
    CFVSummaryBox();
    ~CFVSummaryBox() override;
    static const PropertyTable& Table();

    void LinkForRun(CFVGroupLinker& linker) override;
    void UnlinkRun() override;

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
    HRESULT get_Value(double* value) override;
    HRESULT put_Value(double value) override;

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    void Bind();
    double CurrentValue();

    FVSummaryFun m_summaryFun = fvsfSum;
    CString m_dataField;
    CString m_format;
    // The summary accumulated over the report's records, or over the group instance's while the
    // grouping pass runs.
    double m_value = 0;
    CFVBindingStamp m_stamp;
    CComPtr<CFVField> m_boundField;
    FVReuse::CFVNumberFormat m_numberFormat;
    // The group dataset's field with each instance's value, while the box is linked.
    CComPtr<IFVField> m_groupValue;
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
    void Bind();
    // The variable's value now: an OLE date for the current date and time, else a number.
    double CurrentValue() const;
    CString FormatValue(double value) const;

    FVSystemVarType m_systemVar = fvsvPageNumber;
    CString m_format;
    CFVBindingStamp m_stamp;
    FVReuse::CFVDateTimeFormat m_dateTimeFormat;
    FVReuse::CFVNumberFormat m_numberFormat;
};

class CFVMemoBox : public CFVTextBoxImpl<CFVMemoBox, IFVMemoBox> {
public:
    CFVMemoBox();
    ~CFVMemoBox() override;
    static const PropertyTable& Table();

    const CString& Text() const { return m_text; }
    // True while the box works out its display text: a box asked for it again from inside
    // (which a reference cycle would do) answers its text as written.
    bool IsEvaluating() const { return m_evaluating; }
    // The text with every part that resolves replaced by its value.
    CString EvaluateText();

    void LinkForRun(CFVGroupLinker& linker) override;
    void UnlinkRun() override;

    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT _FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                             FVFieldType* dataType) override;
    HRESULT get_Text(BSTR* text) override { return CopyText(m_text, text); }
    HRESULT put_Text(BSTR text) override { return Put(m_text, BstrToCString(text)); }

protected:
    void WriteOwnKeys(TemplateWriter& writer) const override;
    void SetKindDefaults() override;

private:
    // Splits the text into parts and resolves them.
    void Bind();

    CString m_text;
    bool m_evaluating = false;
    CFVBindingStamp m_stamp;
    // The text the parts were found in, and the parts in order.
    CString m_boundText;
    std::vector<std::unique_ptr<CMemoPart>> m_parts;
};

} // namespace fvegn
