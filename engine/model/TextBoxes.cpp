#include "engine/model/TextBoxes.h"

#include "engine/model/FolvoReport.h"

#include "reuse/DateTimeFormat.h"
#include "reuse/ExpressionEvaluator.h"
#include "reuse/NumberFormat.h"

#include "platform/base/CrtFormat.h"
#include "platform/com/TextCompare.h"

#include <memory>
#include <optional>
#include <vector>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

HRESULT SetText(BSTR* out, const CString& text) {
    if (!out)
        return S_OK;
    SysFreeString(*out);
    *out = SysAllocString(text.view());
    return S_OK;
}

// The display text, and the text as a BSTR value of type string: the export data of the boxes
// whose value is their text.
HRESULT FetchTextExportData(const CString& text, VARIANT* value, BSTR* displayText,
                            FVFieldType* dataType) {
    if (value) {
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(text.view());
    }
    SetText(displayText, text);
    if (dataType)
        *dataType = fvftString;
    return S_OK;
}

// The display text of a text box of any kind.
CString DisplayTextOf(CFVControl& control) {
    CComPtr<IFVTextBox> box;
    if (FAILED(control.Interface()->QueryInterface(&box)))
        return CString();
    CComBSTR text;
    box->get_DisplayText(&text);
    return text.ToCString();
}

// A text box named in a memo expression: its number is the leading number of its display text.
class CTextBoxSource : public FVReuse::CFVValueSource {
public:
    explicit CTextBoxSource(CFVControl& control) : m_control(control) {}
    double GetValue() override { return crt::atof(DisplayTextOf(m_control)); }
    CString Text() { return DisplayTextOf(m_control); }

private:
    CFVControl& m_control;
};

class CSystemVariableSource : public FVReuse::CFVValueSource {
public:
    CSystemVariableSource(CFolvoReport* report, FVSystemVarType variable)
        : m_report(report), m_variable(variable) {}
    double GetValue() override {
        if (m_variable == fvsvCurrentDateTime)
            return FVReuse::GetCurrentDateTime();
        return m_report ? m_report->SystemVariableValue(m_variable) : 0;
    }
    FVSystemVarType Variable() const { return m_variable; }

private:
    CFolvoReport* m_report;
    FVSystemVarType m_variable;
};

// One part of a memo text, its expression resolved against the report. Names are the report's
// text boxes (record fields and parameters come first once the report has them); calls are
// SystemVar(name) (the summaries of the data run's groups come with it).
class CMemoPart : public FVReuse::CFVExpressionEvaluator {
public:
    explicit CMemoPart(CFolvoReport* report) : m_report(report) {}

    // The part's text, or nothing when the part does not resolve.
    std::optional<CString> Evaluate(const CString& source) {
        const int colon = source.Find(':');
        const CString expression = colon < 0 ? source : source.Left(colon);
        const CString format = colon < 0 ? CString() : source.Mid(colon + 1);
        SetExpression(expression);
        if (!IsValid() || GetTokenCount() == 0)
            return std::nullopt;
        const FVReuse::CFVExpressionToken& first = GetToken(0);
        if (GetTokenCount() == 1 && first.kind == FVReuse::fvtkName)
            return static_cast<CTextBoxSource*>(first.source)->Text();
        if (GetTokenCount() == 1 && first.kind == FVReuse::fvtkCall) {
            auto* variable = static_cast<CSystemVariableSource*>(first.source);
            if (variable->Variable() == fvsvCurrentDateTime) {
                FVReuse::CFVDateTimeFormat dateFormat;
                dateFormat.Parse(format);
                return dateFormat.Format(variable->GetValue());
            }
        }
        FVReuse::CFVNumberFormat numberFormat;
        numberFormat.Parse(format);
        return numberFormat.Format(FVReuse::CFVExpressionEvaluator::Evaluate());
    }

protected:
    FVReuse::CFVValueSource* ResolveName(const CString& name) override {
        CFVControl* control = m_report ? m_report->FindControl(name.view()) : nullptr;
        if (!control || !IsTextBox(*control))
            return nullptr;
        // A memo box already working out its text (this one, or one whose text leads here)
        // would be asked again without end.
        if (control->Type() == fvctMemoBox &&
            static_cast<CFVMemoBox*>(control->Interface())->IsEvaluating())
            return nullptr;
        m_sources.push_back(std::make_unique<CTextBoxSource>(*control));
        return m_sources.back().get();
    }
    FVReuse::CFVValueSource* ResolveFunction(const CString& name,
                                             const CString& argument) override {
        int32_t variable = 0;
        if (!EqualsIgnoreCase(name.view(), "SystemVar") ||
            !FVReuse::GetEnumTable(FVEnumKind::SystemVarType).ValueFromName(argument, variable))
            return nullptr;
        m_sources.push_back(
            std::make_unique<CSystemVariableSource>(m_report, FVSystemVarType(variable)));
        return m_sources.back().get();
    }

private:
    static bool IsTextBox(CFVControl& control) {
        switch (control.Type()) {
        case fvctStaticBox:
        case fvctFieldBox:
        case fvctSummaryBox:
        case fvctSystemVarBox:
        case fvctMemoBox:
            return true;
        default:
            return false;
        }
    }

    CFolvoReport* m_report;
    std::vector<std::unique_ptr<FVReuse::CFVValueSource>> m_sources;
};

template <class Kind> PropertyTable MakeTable(void (*addOwnKeys)(PropertyTableBuilder<Kind>&)) {
    PropertyTable table(typeid(Kind));
    PropertyTableBuilder<Kind> b(table);
    addOwnKeys(b);
    return table;
}

} // namespace

// Static box.

const PropertyTable& CFVStaticBox::Table() {
    static const PropertyTable table = MakeTable<CFVStaticBox>([](auto& b) {
        AddTextBoxKeys(b);
        b.MultiLineString("Text", &CFVStaticBox::m_text);
        b.String("Parameter", &CFVStaticBox::m_parameter);
    });
    return table;
}

void CFVStaticBox::WriteOwnKeys(TemplateWriter& writer) const {
    WriteTextBoxKeys(writer);
    if (!m_text.IsEmpty())
        writer.WriteMultiLineString("Text", m_text.view());
    if (!m_parameter.IsEmpty())
        writer.WriteString("Parameter", m_parameter.view());
}

void CFVStaticBox::SetKindDefaults() {
    SetTextBoxDefaults();
    m_text.Empty();
    m_parameter.Empty();
}

HRESULT CFVStaticBox::get_DisplayText(BSTR* text) {
    // The text of the bound parameter comes with the report's parameters and data run.
    return CopyText(m_text, text);
}

HRESULT CFVStaticBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR*,
                                       FVFieldType* dataType) {
    return FetchTextExportData(m_text, value, displayText, dataType);
}

// Field box.

const PropertyTable& CFVFieldBox::Table() {
    static const PropertyTable table = MakeTable<CFVFieldBox>([](auto& b) {
        AddTextBoxKeys(b);
        b.String("DataField", &CFVFieldBox::m_dataField);
    });
    return table;
}

void CFVFieldBox::WriteOwnKeys(TemplateWriter& writer) const {
    WriteTextBoxKeys(writer);
    if (!m_dataField.IsEmpty())
        writer.WriteString("DataField", m_dataField.view());
}

void CFVFieldBox::SetKindDefaults() {
    SetTextBoxDefaults();
    m_dataField.Empty();
}

HRESULT CFVFieldBox::get_DisplayText(BSTR* text) {
    // No record field is bound outside a data run.
    return CopyText(CString(), text);
}

HRESULT CFVFieldBox::_FetchExportData(VARIANT*, BSTR* displayText, BSTR*, FVFieldType* dataType) {
    SetText(displayText, CString());
    if (dataType)
        *dataType = FVFieldType(0);
    return S_OK;
}

// Summary box.

const PropertyTable& CFVSummaryBox::Table() {
    static const PropertyTable table = MakeTable<CFVSummaryBox>([](auto& b) {
        AddTextBoxKeys(b);
        b.String("DataField", &CFVSummaryBox::m_dataField);
        b.Enum("SummaryFun", FVEnumKind::SummaryFun, &CFVSummaryBox::m_summaryFun);
        b.String("Format", &CFVSummaryBox::m_format);
    });
    return table;
}

void CFVSummaryBox::WriteOwnKeys(TemplateWriter& writer) const {
    WriteTextBoxKeys(writer);
    if (!m_dataField.IsEmpty())
        writer.WriteString("DataField", m_dataField.view());
    if (m_summaryFun != fvsfSum)
        writer.WriteEnum("SummaryFun", FVEnumKind::SummaryFun, m_summaryFun);
    if (!m_format.IsEmpty())
        writer.WriteString("Format", m_format.view());
}

void CFVSummaryBox::SetKindDefaults() {
    SetTextBoxDefaults();
    m_summaryFun = fvsfSum;
    m_dataField.Empty();
    m_format.Empty();
    m_value = 0;
}

HRESULT CFVSummaryBox::get_DisplayText(BSTR* text) {
    FVReuse::CFVNumberFormat format;
    format.Parse(m_format);
    return CopyText(format.Format(m_value), text);
}

HRESULT CFVSummaryBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                                        FVFieldType* dataType) {
    if (value) {
        VariantClear(value);
        value->vt = VT_R8;
        value->dblVal = m_value;
    }
    if (displayText) {
        SysFreeString(*displayText);
        get_DisplayText(displayText);
    }
    SetText(formatText, m_format);
    if (dataType)
        *dataType = fvftFloat;
    return S_OK;
}

// System-variable box.

const PropertyTable& CFVSystemVarBox::Table() {
    static const PropertyTable table = MakeTable<CFVSystemVarBox>([](auto& b) {
        AddTextBoxKeys(b);
        b.String("Format", &CFVSystemVarBox::m_format);
        b.Enum("SystemVar", FVEnumKind::SystemVarType, &CFVSystemVarBox::m_systemVar);
    });
    return table;
}

void CFVSystemVarBox::WriteOwnKeys(TemplateWriter& writer) const {
    WriteTextBoxKeys(writer);
    if (!m_format.IsEmpty())
        writer.WriteString("Format", m_format.view());
    if (m_systemVar != fvsvPageNumber)
        writer.WriteEnum("SystemVar", FVEnumKind::SystemVarType, m_systemVar);
}

void CFVSystemVarBox::SetKindDefaults() {
    SetTextBoxDefaults();
    m_systemVar = fvsvPageNumber;
    m_format.Empty();
}

double CFVSystemVarBox::CurrentValue() const {
    if (m_systemVar == fvsvCurrentDateTime)
        return FVReuse::GetCurrentDateTime();
    return m_report ? m_report->SystemVariableValue(m_systemVar) : 0;
}

CString CFVSystemVarBox::FormatValue(double value) const {
    if (m_systemVar == fvsvCurrentDateTime) {
        FVReuse::CFVDateTimeFormat format;
        format.Parse(m_format);
        return format.Format(value);
    }
    FVReuse::CFVNumberFormat format;
    format.Parse(m_format);
    return format.Format(value);
}

HRESULT CFVSystemVarBox::get_DisplayText(BSTR* text) {
    return CopyText(FormatValue(CurrentValue()), text);
}

HRESULT CFVSystemVarBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                                          FVFieldType* dataType) {
    const double current = CurrentValue();
    const bool isDate = m_systemVar == fvsvCurrentDateTime;
    if (value) {
        VariantClear(value);
        value->vt = isDate ? VT_DATE : VT_R8;
        value->dblVal = current;
    }
    SetText(displayText, FormatValue(current));
    SetText(formatText, m_format);
    if (dataType)
        *dataType = isDate ? fvftDateTime : fvftFloat;
    return S_OK;
}

// Memo box.

const PropertyTable& CFVMemoBox::Table() {
    static const PropertyTable table = MakeTable<CFVMemoBox>([](auto& b) {
        AddTextBoxKeys(b);
        b.MultiLineString("Text", &CFVMemoBox::m_text);
    });
    return table;
}

void CFVMemoBox::WriteOwnKeys(TemplateWriter& writer) const {
    WriteTextBoxKeys(writer);
    if (!m_text.IsEmpty())
        writer.WriteMultiLineString("Text", m_text.view());
}

void CFVMemoBox::SetKindDefaults() {
    SetTextBoxDefaults();
    m_text.Empty();
}

CString CFVMemoBox::EvaluateText() {
    const std::string_view text = m_text.view();
    std::string shown;
    size_t position = 0;
    m_evaluating = true;
    while (position < text.size()) {
        const size_t open = text.find("[#", position);
        const size_t close = open == std::string_view::npos ? open : text.find("#]", open + 2);
        if (close == std::string_view::npos)
            break;
        CMemoPart part(m_report);
        const std::optional<CString> value =
            part.Evaluate(CString(text.substr(open + 2, close - open - 2)));
        shown += text.substr(position, open - position);
        if (value)
            shown += value->view();
        else
            shown += text.substr(open, close + 2 - open);
        position = close + 2;
    }
    m_evaluating = false;
    if (position < text.size())
        shown += text.substr(position);
    return CString(std::move(shown));
}

HRESULT CFVMemoBox::get_DisplayText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return CopyText(EvaluateText(), text);
}

HRESULT CFVMemoBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR*,
                                     FVFieldType* dataType) {
    return FetchTextExportData(EvaluateText(), value, displayText, dataType);
}

} // namespace fvegn
