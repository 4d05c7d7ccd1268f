/*
 * Works out what the text boxes of a report show and export: static, field, summary,
 * system-variable and memo boxes. A box looks up its names and parses its format in a binding
 * step, which is repeated when its stamp has gone stale against the report. For a run, LinkForRun
 * ties static, summary and memo boxes to the values of a group instance, which then go before the
 * plain ones until UnlinkRun drops them. A memo box splits its text into parts, each an expression
 * over fields, parameters, summaries, system variables or other text boxes, so evaluating one box
 * can lead into another; loops are refused when names resolve and cut off again during evaluation.
 */
#include "engine/model/TextBoxes.h"

#include "engine/generate/Parameters.h"
#include "engine/generate/Recordset.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/GroupLinks.h"

#include "reuse/ExpressionEvaluator.h"

#include "platform/base/CrtFormat.h"
#include "platform/com/TextCompare.h"

#include <set>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// The old string is freed first, so the caller's pointer must be null or hold a BSTR it owns. A
// null `out` means that the text is not wanted and counts as success.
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
        // VariantClear releases what the VARIANT holds, so the caller has to pass an initialised
        // one.
        VariantClear(value);
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(text.view());
    }
    SetText(displayText, text);
    if (dataType)
        *dataType = fvftString;
    return S_OK;
}

// The kinds of control that a memo expression may name; a part that names another kind does not
// resolve and stays in the text as written.
bool IsTextBox(const CFVControl& control) {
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

// The display text of a text box of any kind.
CString DisplayTextOf(CFVControl& control) {
    CComPtr<IFVTextBox> box;
    if (FAILED(control.Interface()->QueryInterface(&box)))
        return CString();
    // The result of the call is not looked at: when it stores nothing, the text stays empty.
    CComBSTR text;
    box->get_DisplayText(&text);
    return text.ToCString();
}

CString DisplayTextOf(IFVField* field) {
    CComBSTR text;
    field->get_DisplayText(&text);
    return text.ToCString();
}

double FloatOf(IFVField* field) {
    // Stays 0 when the field cannot give a number and stores nothing.
    double value = 0;
    field->get_AsFloat(&value);
    return value;
}

// The "[#" ... "#]" parts of a memo text: the positions of each whole part, and its source.
struct MemoPartText {
    size_t start;
    size_t end; // one past the "#]"
    CString source;
};

// Parts come out in text order and do not overlap, which EvaluateText relies on. In "Sum:
// [#A:0#]!" the part starts at 5, ends at 12 and has the source "A:0". Parts do not nest, and an
// opening mark without a closing one ends the search.
std::vector<MemoPartText> FindMemoParts(std::string_view text) {
    std::vector<MemoPartText> parts;
    size_t position = 0;
    while (position < text.size()) {
        const size_t open = text.find("[#", position);
        if (open == std::string_view::npos)
            break;
        // The search starts behind the opening mark, so that the "#" of "[#]" does not serve both
        // marks.
        const size_t close = text.find("#]", open + 2);
        if (close == std::string_view::npos)
            break;
        parts.push_back({open, close + 2, CString(text.substr(open + 2, close - open - 2))});
        position = close + 2;
    }
    return parts;
}

// The expression and the format of a part's source: the format follows the first ":".
void SplitPartSource(const CString& source, CString& expression, CString& format) {
    // Later colons belong to the format: "When:hh:mm" splits into "When" and "hh:mm". Without a
    // colon the whole source is the expression and the format is empty.
    const int colon = source.Find(':');
    expression = colon < 0 ? source : source.Left(colon);
    format = colon < 0 ? CString() : source.Mid(colon + 1);
}

// The names an expression uses (not the arguments of its calls).
class CNameCollector : public FVReuse::CFVExpressionEvaluator {
public:
    // Filled while SetExpression resolves the expression; a name may occur more than once.
    std::vector<CString> names;

protected:
    FVReuse::CFVValueSource* ResolveName(const CString& name) override {
        names.push_back(name);
        // A dummy answer for any name, so that an unknown one does not keep the rest of the
        // expression from being read.
        return &m_any;
    }
    FVReuse::CFVValueSource* ResolveFunction(const CString&, const CString&) override {
        return &m_any;
    }

private:
    class CAnyValue : public FVReuse::CFVValueSource {
    public:
        double GetValue() override { return 0; }
    } m_any;
};

// True when a name of the memo text leads, through the memo boxes that its names reach, to the
// target box: a part that does would show itself.
bool MemoReaches(const CFolvoReport& report, const CFVControl& from, const CFVControl& target,
                 std::set<const CFVControl*>& visited) {
    if (&from == &target)
        return true;
    // A box met before adds nothing new. Without this, two memo boxes that name each other but not
    // the target would be followed without end.
    if (!visited.insert(&from).second)
        return false;
    // The cast holds because both callers test for fvctMemoBox before they come here.
    const auto& memo = static_cast<const CFVMemoBox&>(from);
    // The search reads the current text of each box and not its bound parts, so it does not matter
    // which boxes have been bound already.
    for (const MemoPartText& part : FindMemoParts(memo.Text().view())) {
        CString expression;
        CString format;
        SplitPartSource(part.source, expression, format);
        CNameCollector collector;
        collector.SetExpression(expression);
        // The lookup order has to stay that of CMemoPart::ResolveName; otherwise this search would
        // follow other objects than the part shows.
        for (const CString& name : collector.names) {
            // Fields and parameters come first: such a name never reaches a box.
            if (report.FindField(name.view()) || report.FindParameter(name.view()))
                continue;
            const CFVControl* next = report.FindControl(name.view());
            if (next && next->Type() == fvctMemoBox && MemoReaches(report, *next, target, visited))
                return true;
        }
    }
    return false;
}

// What a memo part's name or call stands for.
class CMemoSource : public FVReuse::CFVValueSource {
public:
    // False once the object named has left the report: the part then shows as written.
    virtual bool IsBound() const { return true; }
    // Asked for when a name is the whole expression. Calls are read through GetValue, so the
    // summary and system-variable sources leave this as it is.
    virtual CString Text() { return CString(); }
    // Summaries and parameters of a group section take the group instance's values.
    virtual void Link(CFVGroupLinker&) {}
    // Goes back to the plain values after Link.
    virtual void Unlink() {}
};

// The reference keeps the field object alive even after it has left the report, so membership is
// tested at each use and a field that is gone gives 0 or an empty text.
class CFieldSource : public CMemoSource {
public:
    CFieldSource(const CFolvoReport* report, CFVField* field) : m_report(report), m_field(field) {}
    bool IsBound() const override { return IsFieldOf(m_report, m_field); }
    double GetValue() override { return IsBound() ? FloatOf(m_field) : 0; }
    CString Text() override { return IsBound() ? DisplayTextOf(m_field) : CString(); }

private:
    const CFolvoReport* m_report;
    CComPtr<CFVField> m_field;
};

// Shows the value kept for the group instance while one is linked, and otherwise the parameter's
// current value, provided that it still belongs to the report.
class CParameterSource : public CMemoSource {
public:
    CParameterSource(const CFolvoReport* report, CFVParameter* parameter)
        : m_report(report), m_parameter(parameter) {}
    bool IsBound() const override { return IsParameterOf(m_report, m_parameter); }
    double GetValue() override {
        if (m_kept)
            return FloatOf(m_kept);
        return IsBound() ? m_parameter->AsFloat() : 0;
    }
    CString Text() override {
        if (m_kept)
            return DisplayTextOf(m_kept);
        return IsBound() ? m_parameter->DisplayText() : CString();
    }
    // When the linker has no value to give, m_kept is null and the parameter itself is read.
    void Link(CFVGroupLinker& linker) override { m_kept = linker.LinkParameter(m_parameter); }
    void Unlink() override { m_kept = nullptr; }

private:
    const CFolvoReport* m_report;
    CComPtr<CFVParameter> m_parameter;
    CComPtr<IFVField> m_kept;
};

// A text box named in a memo expression: its number is the leading number of its display text.
class CTextBoxSource : public CMemoSource {
public:
    CTextBoxSource(const CFolvoReport* report, CFVControl& control)
        : m_report(report), m_reference(control.Interface()), m_control(&control) {}
    bool IsBound() const override { return IsControlOf(m_report, m_control); }
    // "12 pcs" counts as 12, and a text that does not start with a number as 0.
    double GetValue() override { return crt::atof(Text()); }
    CString Text() override {
        if (!IsBound())
            return CString();
        // A memo box already working out its text is not asked again.
        if (m_control->Type() == fvctMemoBox) {
            // That box answers with its source text, its parts not replaced, which ends the
            // recursion.
            auto* memo = static_cast<CFVMemoBox*>(m_control->Interface());
            if (memo->IsEvaluating())
                return memo->Text();
        }
        return DisplayTextOf(*m_control);
    }

private:
    const CFolvoReport* m_report;
    CComPtr<IFVControl> m_reference; // keeps the control alive
    // Valid as long as m_reference is held; IsBound tells whether the control still belongs to the
    // report.
    CFVControl* m_control;
};

// Gives the group instance's value when one is linked, else what has been added up in
// m_accumulator. The linker receives the address of that member, so the object must not move while
// linked; CMemoPart holds its sources through unique_ptr for this.
class CSummarySource : public CMemoSource {
public:
    CSummarySource(FVSummaryFun function, CFVField* field) : m_function(function), m_field(field) {}
    double GetValue() override { return m_groupValue ? FloatOf(m_groupValue) : m_accumulator; }
    void Link(CFVGroupLinker& linker) override {
        m_groupValue = linker.LinkSummary(m_function, m_field, &m_accumulator);
    }
    void Unlink() override { m_groupValue = nullptr; }

private:
    FVSummaryFun m_function;
    CComPtr<CFVField> m_field;
    // Owned here, accumulated by the grouping pass while the part is linked.
    double m_accumulator = 0;
    CComPtr<IFVField> m_groupValue;
};

class CSystemVariableSource : public CMemoSource {
public:
    CSystemVariableSource(const CFolvoReport* report, FVSystemVarType variable)
        : m_report(report), m_variable(variable) {}
    double GetValue() override {
        // The clock needs no report; the other variables read as 0 without one.
        if (m_variable == fvsvCurrentDateTime)
            return FVReuse::GetCurrentDateTime();
        return m_report ? m_report->SystemVariableValue(m_variable) : 0;
    }
    FVSystemVarType Variable() const { return m_variable; }

private:
    const CFolvoReport* m_report;
    FVSystemVarType m_variable;
};

} // namespace

// One part "[#expression:format#]" of a memo text, its names resolved against the report.
class CMemoPart : public FVReuse::CFVExpressionEvaluator {
public:
    CMemoPart(CFVMemoBox& box, const MemoPartText& text)
        : m_box(box), m_start(text.start), m_end(text.end) {
        SplitPartSource(text.source, m_expression, m_format);
    }

    size_t Start() const { return m_start; }
    size_t End() const { return m_end; }

    // False when the expression does not read or a name or call does not resolve.
    bool Resolve() {
        // Resolving the names and calls fills m_sources through the two overrides below. It has to
        // come before IsCurrentDateTime, which looks at the resulting tokens.
        SetExpression(m_expression);
        // An expression without tokens is refused as well, since Evaluate reads token 0 unasked.
        if (!IsValid() || GetTokenCount() == 0)
            return false;
        // Just one of the two formats is parsed; Evaluate makes the same choice by the same test.
        if (IsCurrentDateTime())
            m_dateTimeFormat.Parse(m_format);
        else
            m_numberFormat.Parse(m_format);
        return true;
    }

    // The part's text; nothing when a name it uses has left the report since.
    std::optional<CString> Evaluate() {
        // One missing object gives up the whole part: its source would count as 0, and a sum such
        // as A+B would show a wrong number instead of the part as written.
        for (const auto& source : m_sources) {
            if (!source->IsBound())
                return std::nullopt;
        }
        const FVReuse::CFVExpressionToken& first = GetToken(0);
        // A lone name shows the object's own display text, and the part's format is not applied:
        // "[#Price:0.00#]" looks as Price does elsewhere, while "[#Price*1:0.00#]" is computed and
        // formatted here. The cast holds because ResolveName hands out nothing but CMemoSource
        // objects.
        if (GetTokenCount() == 1 && first.kind == FVReuse::fvtkName)
            return static_cast<CMemoSource*>(first.source)->Text();
        if (IsCurrentDateTime())
            return m_dateTimeFormat.Format(FVReuse::GetCurrentDateTime());
        // The qualified name is needed because this class's own Evaluate hides the one of the
        // base.
        return m_numberFormat.Format(FVReuse::CFVExpressionEvaluator::Evaluate());
    }

    void Link(CFVGroupLinker& linker) {
        for (const auto& source : m_sources)
            source->Link(linker);
    }
    void Unlink() {
        for (const auto& source : m_sources)
            source->Unlink();
    }

protected:
    FVReuse::CFVValueSource* ResolveName(const CString& name) override {
        const CFolvoReport* report = m_box.Report();
        if (!report)
            return nullptr;
        // The first match wins, so a field hides a parameter of the same name, and both hide a
        // box. A null result makes Resolve fail.
        if (CFVField* field = report->FindField(name.view()))
            return Keep(std::make_unique<CFieldSource>(report, field));
        if (CFVParameter* parameter = report->FindParameter(name.view()))
            return Keep(std::make_unique<CParameterSource>(report, parameter));
        CFVControl* control = report->FindControl(name.view());
        if (!control || !IsTextBox(*control))
            return nullptr;
        // A memo box that leads back to this one would show itself without end.
        std::set<const CFVControl*> visited;
        // This covers a box that names itself too: MemoReaches finds the target at its first step.
        if (control->Type() == fvctMemoBox && MemoReaches(*report, *control, m_box, visited))
            return nullptr;
        return Keep(std::make_unique<CTextBoxSource>(report, *control));
    }

    FVReuse::CFVValueSource* ResolveFunction(const CString& name,
                                             const CString& argument) override {
        const CFolvoReport* report = m_box.Report();
        int32_t value = 0;
        // Tested before the summary functions, because its argument is the keyword of a variable
        // and not a field name. It resolves without a report as well.
        if (EqualsIgnoreCase(name.view(), "SystemVar")) {
            if (!FVReuse::GetEnumTable(FVEnumKind::SystemVarType).ValueFromName(argument, value))
                return nullptr;
            return Keep(std::make_unique<CSystemVariableSource>(report, FVSystemVarType(value)));
        }
        if (!FVReuse::GetEnumTable(FVEnumKind::SummaryFun).ValueFromName(name, value))
            return nullptr;
        // A summary needs a field: the name of a parameter or a box as its argument does not
        // resolve.
        CFVField* field = report ? report->FindField(argument.view()) : nullptr;
        if (!field)
            return nullptr;
        return Keep(std::make_unique<CSummarySource>(FVSummaryFun(value), field));
    }

private:
    // The evaluator's tokens keep the returned raw pointer. It stays valid when the vector grows,
    // as just the unique_ptr moves and not the source it owns.
    CMemoSource* Keep(std::unique_ptr<CMemoSource> source) {
        m_sources.push_back(std::move(source));
        return m_sources.back().get();
    }
    bool IsCurrentDateTime() const {
        // The call has to be the whole expression. With anything added, as in a date plus 1, the
        // result is formatted as a number.
        if (GetTokenCount() != 1 || GetToken(0).kind != FVReuse::fvtkCall)
            return false;
        // A call may also have resolved to a summary, so the type has to be asked for.
        auto* variable = dynamic_cast<CSystemVariableSource*>(GetToken(0).source);
        return variable && variable->Variable() == fvsvCurrentDateTime;
    }

    // The box owns its parts, so the reference does not outlive it.
    CFVMemoBox& m_box;
    // Offsets into the box's m_boundText, not into m_text, which may have changed since; m_end is
    // one past the closing mark.
    size_t m_start;
    size_t m_end;
    CString m_expression;
    CString m_format;
    FVReuse::CFVNumberFormat m_numberFormat;
    FVReuse::CFVDateTimeFormat m_dateTimeFormat;
    // Owns what the tokens point to.
    std::vector<std::unique_ptr<CMemoSource>> m_sources;
};

namespace {} // namespace

// Static box.

CFVStaticBox::CFVStaticBox() : CFVTextBoxImpl(fvctStaticBox) {}

CFVStaticBox::~CFVStaticBox() = default;

// Without a kept value ShownText goes back to the parameter's current text.
void CFVStaticBox::UnlinkRun() {
    m_keptValue = nullptr;
}

// Built on the first call and then shared by the static boxes. Its keys have to match those of
// WriteOwnKeys, or a written value would not be read back.
const PropertyTable& CFVStaticBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVStaticBox>([](auto& b) {
        AddTextBoxKeys(b);
        b.MultiLineString("Text", &CFVStaticBox::m_text);
        b.String("Parameter", &CFVStaticBox::m_parameter);
    });
    return table;
}

// Texts are left out when they are empty, which is what SetKindDefaults makes them; the two have
// to change together.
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

void CFVStaticBox::Bind() {
    if (!m_stamp.IsStale(m_report))
        return;
    m_boundParameter = m_report ? m_report->FindParameter(m_parameter.view()) : nullptr;
    // The kept value came from the former binding and must not be shown for a new parameter.
    m_keptValue = nullptr;
    m_stamp.Bound(m_report);
}

void CFVStaticBox::LinkForRun(CFVGroupLinker& linker) {
    // Binding comes first: with a stale stamp, the Bind in ShownText would throw away the value
    // linked here.
    Bind();
    // The parameter may have left the report since it was bound, as the reference held here does
    // not keep it in there.
    if (IsParameterOf(m_report, m_boundParameter))
        m_keptValue = linker.LinkParameter(m_boundParameter);
}

// The value kept for the group goes first, then the bound parameter, and the box's own text is the
// last resort.
CString CFVStaticBox::ShownText() {
    Bind();
    if (m_keptValue)
        return DisplayTextOf(m_keptValue);
    if (IsParameterOf(m_report, m_boundParameter))
        return m_boundParameter->DisplayText();
    return m_text;
}

HRESULT CFVStaticBox::get_DisplayText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return CopyText(ShownText(), text);
}

// The format text is left as the caller gave it, since a static box has no format.
HRESULT CFVStaticBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR*,
                                       FVFieldType* dataType) {
    return FetchTextExportData(ShownText(), value, displayText, dataType);
}

// Field box.

CFVFieldBox::CFVFieldBox() : CFVTextBoxImpl(fvctFieldBox) {}

CFVFieldBox::~CFVFieldBox() = default;

const PropertyTable& CFVFieldBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVFieldBox>([](auto& b) {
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

// Looks the name up when the stamp is stale, but tests on each call that the field still belongs
// to the report. The returned pointer carries no reference of its own; m_boundField holds the
// field.
CFVField* CFVFieldBox::BoundField() {
    if (m_stamp.IsStale(m_report)) {
        m_boundField = m_report ? m_report->FindField(m_dataField.view()) : nullptr;
        m_stamp.Bound(m_report);
    }
    return IsFieldOf(m_report, m_boundField) ? m_boundField.p : nullptr;
}

CString CFVFieldBox::DisplayText() {
    CFVField* field = BoundField();
    if (!field)
        return CString();
    CString supplied;
    // A display text supplied for the field goes before the one formatted from its value.
    return field->SuppliedDisplayText(supplied) ? supplied : field->FormattedText();
}

HRESULT CFVFieldBox::get_DisplayText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return CopyText(DisplayText(), text);
}

HRESULT CFVFieldBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                                      FVFieldType* dataType) {
    CFVField* field = BoundField();
    // The display text only when asked for: formatting it is the costly part.
    if (displayText)
        SetText(displayText, field ? DisplayTextOf(field) : CString());
    // A null value does not hold this back: display text and format are given for any bound field,
    // and just the value is withheld below.
    if (field)
        SetText(formatText, field->Format());
    // The type 0 tells the caller that there is no value.
    if (!field || field->IsNull()) {
        // The value is left as the caller gave it.
        if (dataType)
            *dataType = FVFieldType(0);
        return S_OK;
    }
    if (value)
        field->get_Value(value);
    if (dataType)
        *dataType = field->Type();
    return S_OK;
}

// Summary box.

CFVSummaryBox::CFVSummaryBox() : CFVTextBoxImpl(fvctSummaryBox) {}

CFVSummaryBox::~CFVSummaryBox() = default;

// From here on the box reads m_value again.
void CFVSummaryBox::UnlinkRun() {
    m_groupValue = nullptr;
}

const PropertyTable& CFVSummaryBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVSummaryBox>([](auto& b) {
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
    // Sum is the default that SetKindDefaults sets, so a missing key has to go on meaning Sum.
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
    // The total is state of a run and not a property, so it is reset along with them but has no
    // key in the table.
    m_value = 0;
}

void CFVSummaryBox::Bind() {
    if (!m_stamp.IsStale(m_report))
        return;
    // A group value linked under the former binding may belong to another field.
    m_groupValue = nullptr;
    m_boundField = m_report ? m_report->FindField(m_dataField.view()) : nullptr;
    m_numberFormat.Parse(m_format);
    m_stamp.Bound(m_report);
}

void CFVSummaryBox::LinkForRun(CFVGroupLinker& linker) {
    Bind();
    // A field that has left the report is passed to the linker as null.
    CFVField* source = IsFieldOf(m_report, m_boundField) ? m_boundField.p : nullptr;
    // The linker gets the address of m_value, which CurrentValue falls back on when no group value
    // comes back.
    m_groupValue = linker.LinkSummary(m_summaryFun, source, &m_value);
}

double CFVSummaryBox::CurrentValue() {
    Bind();
    return m_groupValue ? FloatOf(m_groupValue) : m_value;
}

HRESULT CFVSummaryBox::get_Value(double* value) {
    if (!value)
        return E_POINTER;
    *value = m_groupValue ? FloatOf(m_groupValue) : m_value;
    return S_OK;
}

HRESULT CFVSummaryBox::put_Value(double value) {
    // While linked, the new value goes to the group's field, where get_Value reads; m_value is not
    // looked at until the link is dropped.
    if (m_groupValue)
        return m_groupValue->put_AsFloat(value);
    m_value = value;
    return S_OK;
}

HRESULT CFVSummaryBox::get_DisplayText(BSTR* text) {
    if (!text)
        return E_POINTER;
    // Read before formatting, because its Bind is what parses m_format.
    const double value = CurrentValue();
    return CopyText(m_numberFormat.Format(value), text);
}

HRESULT CFVSummaryBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                                        FVFieldType* dataType) {
    const double current = CurrentValue();
    if (value) {
        // A linked value is handed over by its own field; otherwise the number goes out as a
        // double.
        if (m_groupValue) {
            m_groupValue->get_Value(value);
        } else {
            VariantClear(value);
            value->vt = VT_R8;
            value->dblVal = current;
        }
    }
    // SetText takes a null pointer too; the test saves the formatting when the text is not wanted.
    if (displayText)
        SetText(displayText, m_numberFormat.Format(current));
    SetText(formatText, m_format);
    if (dataType)
        *dataType = fvftFloat;
    return S_OK;
}

// System-variable box.

const PropertyTable& CFVSystemVarBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVSystemVarBox>([](auto& b) {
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
    // The page number is the default of SetKindDefaults and stays unwritten.
    if (m_systemVar != fvsvPageNumber)
        writer.WriteEnum("SystemVar", FVEnumKind::SystemVarType, m_systemVar);
}

void CFVSystemVarBox::SetKindDefaults() {
    SetTextBoxDefaults();
    m_systemVar = fvsvPageNumber;
    m_format.Empty();
}

// There are no names to look up, just the format to parse, as a date or a number format depending
// on the variable. A change of format takes effect once the stamp is stale.
void CFVSystemVarBox::Bind() {
    if (!m_stamp.IsStale(m_report))
        return;
    if (m_systemVar == fvsvCurrentDateTime)
        m_dateTimeFormat.Parse(m_format);
    else
        m_numberFormat.Parse(m_format);
    m_stamp.Bound(m_report);
}

double CFVSystemVarBox::CurrentValue() const {
    if (m_systemVar == fvsvCurrentDateTime)
        return FVReuse::GetCurrentDateTime();
    return m_report ? m_report->SystemVariableValue(m_systemVar) : 0;
}

// Chooses between the formats by the same test as Bind, so callers have to bind first.
CString CFVSystemVarBox::FormatValue(double value) const {
    if (m_systemVar == fvsvCurrentDateTime)
        return m_dateTimeFormat.Format(value);
    return m_numberFormat.Format(value);
}

HRESULT CFVSystemVarBox::get_DisplayText(BSTR* text) {
    if (!text)
        return E_POINTER;
    Bind();
    return CopyText(FormatValue(CurrentValue()), text);
}

HRESULT CFVSystemVarBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR* formatText,
                                          FVFieldType* dataType) {
    Bind();
    // Read once, so that the value and the display text agree even when the clock moves on in
    // between.
    const double current = CurrentValue();
    const bool isDate = m_systemVar == fvsvCurrentDateTime;
    if (value) {
        VariantClear(value);
        value->vt = isDate ? VT_DATE : VT_R8;
        // VT_DATE is a double in the same union, so dblVal serves both types.
        value->dblVal = current;
    }
    SetText(displayText, FormatValue(current));
    SetText(formatText, m_format);
    if (dataType)
        *dataType = isDate ? fvftDateTime : fvftFloat;
    return S_OK;
}

// Memo box.

CFVMemoBox::CFVMemoBox() : CFVTextBoxImpl(fvctMemoBox) {}

// Defined in this place because the parts are deleted here, which needs the complete CMemoPart.
CFVMemoBox::~CFVMemoBox() = default;

const PropertyTable& CFVMemoBox::Table() {
    static const PropertyTable table = MakePropertyTable<CFVMemoBox>([](auto& b) {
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

void CFVMemoBox::Bind() {
    if (!m_stamp.IsStale(m_report))
        return;
    // The stamp is taken first: a box this one's names lead to may ask for this one's text while
    // the parts are resolved.
    m_stamp.Bound(m_report);
    m_parts.clear();
    // The parts' offsets refer to this copy, so it has to stay unchanged until the parts are built
    // anew.
    m_boundText = m_text;
    for (const MemoPartText& text : FindMemoParts(m_boundText.view())) {
        auto part = std::make_unique<CMemoPart>(*this, text);
        // A part that does not resolve is dropped; its characters then count as plain text between
        // the others and are shown as written.
        if (part->Resolve())
            m_parts.push_back(std::move(part));
    }
}

void CFVMemoBox::LinkForRun(CFVGroupLinker& linker) {
    Bind();
    for (const auto& part : m_parts)
        part->Link(linker);
}

// Does not bind first: freshly built parts would have no links to drop.
void CFVMemoBox::UnlinkRun() {
    for (const auto& part : m_parts)
        part->Unlink();
}

CString CFVMemoBox::EvaluateText() {
    Bind();
    // Reached again through another box while its own parts are being evaluated, the box answers
    // with its source text instead of recursing.
    if (m_evaluating)
        return m_text;
    // Without a part that resolved, the text is shown as it stands now.
    if (m_parts.empty())
        return m_text;
    // Clears the flag on each way out, exceptions included; left set, it would make the box show
    // its source text from then on.
    struct Evaluating {
        bool& flag;
        explicit Evaluating(bool& f) : flag(f) { flag = true; }
        ~Evaluating() { flag = false; }
    } evaluating(m_evaluating);
    const std::string_view text = m_boundText.view();
    std::string shown;
    size_t position = 0;
    // With "Sum: [#A:0#]!" and a field A that shows 42, the loop copies "Sum: " (0 to 5), adds
    // "42" and moves to 12; the rest "!" follows after the loop.
    for (const auto& part : m_parts) {
        shown += text.substr(position, part->Start() - position);
        // An empty value still replaces the part. Just a missing one, when an object has left the
        // report, brings back the part's source with its marks.
        if (const std::optional<CString> value = part->Evaluate())
            shown += value->view();
        else
            shown += text.substr(part->Start(), part->End() - part->Start());
        position = part->End();
    }
    // Position may equal the length of the text, when a part ends it; substr then gives an empty
    // piece.
    shown += text.substr(position);
    return CString(std::move(shown));
}

HRESULT CFVMemoBox::get_DisplayText(BSTR* text) {
    if (!text)
        return E_POINTER;
    return CopyText(EvaluateText(), text);
}

// The evaluated text is exported as a string even when the memo consists of a single number; the
// format text is left untouched.
HRESULT CFVMemoBox::_FetchExportData(VARIANT* value, BSTR* displayText, BSTR*,
                                     FVFieldType* dataType) {
    return FetchTextExportData(EvaluateText(), value, displayText, dataType);
}

} // namespace fvegn
