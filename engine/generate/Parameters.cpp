/*
 * Keeps a report's parameters, each a single variant plus a data type and a format text, and turns
 * that variant into whatever type a caller asks for. The setters store what they are given without
 * looking at the data type; the conversion happens on reading, through the As methods, which fall
 * back to a default when it fails. Display text goes by the data type and uses formatters that
 * PrepareFormats parses from the format text, so a changed format shows only after PrepareFormats
 * has run again. Templates carry the value as text, which is converted to the declared type once
 * the whole block is read.
 */
#include "engine/generate/Parameters.h"

#include "engine/model/ObjectTransfer.h"
#include "engine/model/PropertyTable.h"

#include <cmath>
#include <limits>

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// The value converted to another automation type; false when it does not convert.
bool Converted(const VARIANT& value, VARTYPE type, CComVariant& result) {
    return SUCCEEDED(VariantChangeType(&result, &value, 0, type));
}

// Toward zero, kept within the 32-bit range.
LONG TruncateToLong(double value) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast because casting a double outside the range is
    // undefined: 3e9 gives 2147483647, while -2.9 passes both tests and gives -2.
    if (value >= static_cast<double>(std::numeric_limits<LONG>::max()))
        return std::numeric_limits<LONG>::max();
    if (value <= static_cast<double>(std::numeric_limits<LONG>::min()))
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(value);
}

// The variant type a value read from a template is converted to; a data type not listed counts as
// a date.
VARTYPE VariantTypeOf(FVParameterDataType type) {
    switch (type) {
    case fvptString:
        return VT_BSTR;
    case fvptInteger:
        return VT_I4;
    case fvptFloat:
        return VT_R8;
    case fvptBoolean:
        return VT_BOOL;
    default:
        return VT_DATE;
    }
}

} // namespace

// CFVParameter.

HRESULT CFVParameter::Create(CFVParameter** parameter) {
    return CreateComObject(parameter);
}

LONG CFVParameter::AsInteger() const {
    if (m_value.vt == VT_I4)
        return m_value.lVal;
    // A held double is cut here instead of going through the general conversion, so 2.7 reads as 2
    // and a huge value stops at the range's end instead of failing and reading as 0.
    if (m_value.vt == VT_R8)
        return TruncateToLong(m_value.dblVal);
    CComVariant converted;
    return Converted(m_value, VT_I4, converted) ? converted.lVal : 0;
}

double CFVParameter::AsFloat() const {
    if (m_value.vt == VT_R8)
        return m_value.dblVal;
    if (m_value.vt == VT_I4)
        return m_value.lVal;
    CComVariant converted;
    return Converted(m_value, VT_R8, converted) ? converted.dblVal : 0.0;
}

bool CFVParameter::AsBoolean() const {
    if (m_value.vt == VT_BOOL)
        return m_value.boolVal != 0;
    CComVariant converted;
    // A value that is no boolean reads as true.
    return Converted(m_value, VT_BOOL, converted) ? converted.boolVal != 0 : true;
}

DATE CFVParameter::AsDateTime() const {
    if (m_value.vt == VT_DATE)
        return m_value.date;
    CComVariant converted;
    return Converted(m_value, VT_DATE, converted) ? converted.date : 0.0;
}

// On failure returns false and leaves the text as it was, so a caller that ignores the result must
// pass an empty string in.
bool CFVParameter::ValueText(CString& text) const {
    if (m_value.vt == VT_BSTR) {
        text = BstrToCString(m_value.bstrVal);
        return true;
    }
    CComVariant converted;
    if (!Converted(m_value, VT_BSTR, converted))
        return false;
    text = BstrToCString(converted.bstrVal);
    return true;
}

CString CFVParameter::DisplayText() const {
    if (IsNull())
        return CString();
    // The declared type picks the formatter, not the type the variant holds: the text "12" in an
    // integer parameter is converted by AsInteger and then formatted as a number.
    switch (m_dataType) {
    case fvptString: {
        CString text;
        ValueText(text);
        return text;
    }
    case fvptInteger:
        return m_numberFormat.Format(AsInteger());
    case fvptFloat:
        return m_numberFormat.Format(AsFloat());
    case fvptBoolean:
        return m_booleanFormat.Format(AsBoolean());
    default:
        return m_dateTimeFormat.Format(AsDateTime());
    }
}

// All three formatters parse the same text whatever the data type, so a later put_DataType needs
// no new parsing.
void CFVParameter::PrepareFormats() {
    m_numberFormat.Parse(m_format);
    m_dateTimeFormat.Parse(m_format);
    m_booleanFormat.Parse(m_format);
}

HRESULT CFVParameter::put_DataType(FVParameterDataType type) {
    m_dataType = type;
    return S_OK;
}

HRESULT CFVParameter::put_Name(BSTR name) {
    m_name = BstrToCString(name);
    return S_OK;
}

HRESULT CFVParameter::get_Value(VARIANT* value) {
    if (!value)
        return E_POINTER;
    return VariantCopy(value, &m_value);
}

// A failed copy is still answered with S_OK; the error code is kept in the value itself.
HRESULT CFVParameter::put_Value(VARIANT value) {
    const HRESULT hr = VariantCopy(&m_value, &value);
    if (FAILED(hr)) {
        // The value then tells why it is missing.
        m_value.Clear();
        m_value.vt = VT_ERROR;
        m_value.scode = hr;
    }
    return S_OK;
}

HRESULT CFVParameter::put_Format(BSTR format) {
    m_format = BstrToCString(format);
    return S_OK;
}

HRESULT CFVParameter::put_AsInteger(LONG value) {
    m_value = CComVariant(static_cast<int>(value));
    return S_OK;
}

HRESULT CFVParameter::put_AsFloat(double value) {
    m_value = CComVariant(value);
    return S_OK;
}

HRESULT CFVParameter::get_AsString(BSTR* value) {
    if (!value)
        return E_POINTER;
    CString text;
    if (!ValueText(text))
        return S_OK;
    *value = SysAllocString(text.view());
    return *value ? S_OK : E_OUTOFMEMORY;
}

HRESULT CFVParameter::put_AsString(BSTR value) {
    m_value = CComVariant(BstrView(value));
    return S_OK;
}

// True comes out as -1 from a held or converted boolean but as 1 when the value does not convert,
// so callers should compare with 0 and not with 1.
HRESULT CFVParameter::get_AsBoolean(BOOL* value) {
    if (!value)
        return E_POINTER;
    if (m_value.vt == VT_BOOL) {
        *value = m_value.boolVal;
        return S_OK;
    }
    CComVariant converted;
    *value = Converted(m_value, VT_BOOL, converted) ? converted.boolVal : 1;
    return S_OK;
}

HRESULT CFVParameter::put_AsBoolean(BOOL value) {
    m_value = CComVariant(static_cast<SHORT>(value));
    return S_OK;
}

// DATE is a plain double, so the variant becomes VT_R8 and AsDateTime gets the date back by
// conversion.
HRESULT CFVParameter::put_AsDateTime(DATE value) {
    m_value = CComVariant(value);
    return S_OK;
}

HRESULT CFVParameter::put_IsNull(BOOL) {
    m_value.Clear();
    return S_OK;
}

// Template.

const PropertyTable& CFVParameter::Table() {
    static const PropertyTable table = MakePropertyTable<CFVParameter>([](auto& b) {
        b.String("Name", &CFVParameter::m_name);
        b.Enum("DataType", FVEnumKind::ParameterDataType, &CFVParameter::m_dataType);
        b.String("Format", &CFVParameter::m_format);
        // The value stays text for now, because the data type may follow it in the block;
        // FinishReading converts it.
        b.Setter("Value", PropertyValueType::MultiLineString,
                 [](CFVParameter& parameter, const PropertyValue& v) {
                     parameter.m_value = CComVariant(v.text.view());
                 });
        b.String("TrueText", &CFVParameter::m_trueText);
        b.String("FalseText", &CFVParameter::m_falseText);
    });
    return table;
}

void CFVParameter::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    WriteBody(writer);
}

// Leaves out whatever equals the state ResetDefinition sets, which ReadBody restores before
// reading, so omitted entries come back as defaults. An empty text is not written either and comes
// back as no value.
void CFVParameter::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (m_dataType != fvptString)
        writer.WriteEnum("DataType", FVEnumKind::ParameterDataType, m_dataType);
    if (!m_format.IsEmpty())
        writer.WriteString("Format", m_format.view());
    CString text;
    if (!IsNull() && ValueText(text) && !text.IsEmpty())
        writer.WriteMultiLineString("Value", text.view());
    writer.End();
}

void CFVParameter::ResetDefinition() {
    m_name.Empty();
    m_dataType = fvptString;
    m_format.Empty();
    m_value.Clear();
    m_trueText.Empty();
    m_falseText.Empty();
}

void CFVParameter::FinishReading() {
    // The two texts exist only while reading and are folded into the format: "Yes" and "No" give
    // "Yes:No", replacing any Format that was read. For other data types they are dropped.
    if (m_dataType == fvptBoolean && (!m_trueText.IsEmpty() || !m_falseText.IsEmpty()))
        m_format = m_trueText + ":" + m_falseText;
    m_trueText.Empty();
    m_falseText.Empty();
    if (IsNull())
        return;
    CComVariant converted;
    // With an integer type the text "12" becomes the number 12; text that does not convert leaves
    // the parameter without a value.
    if (Converted(m_value, VariantTypeOf(m_dataType), converted))
        m_value = converted;
    else
        m_value.Clear();
}

bool CFVParameter::ReadBody(TemplateReader& reader) {
    ResetDefinition();
    const bool read = ReadObjectBlock(reader, this, Table());
    // Runs even when reading failed, so that the temporary texts are cleared and no value stays
    // unconverted.
    FinishReading();
    return read;
}

HRESULT CFVParameter::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVParameter::_ObjLoad() {
    return LoadFromTransfer([this](TemplateReader& reader) { return ReadBody(reader); });
}

// CFVParameters.

HRESULT CFVParameters::Create(CFolvoReport* report, CFVParameters** parameters) {
    const HRESULT hr = CreateComObject(parameters);
    if (SUCCEEDED(hr))
        (*parameters)->m_report = report;
    return hr;
}

// Undoes the Attach made in AddParameter while the items are still held, since a parameter
// referenced elsewhere can outlive this collection.
CFVParameters::~CFVParameters() {
    for (CFVParameter* parameter : m_items)
        parameter->Detach();
}

// The pointer handed out carries no reference of its own: the caller must add one to keep the
// parameter beyond the collection's hold on it. It is null on failure.
HRESULT CFVParameters::AddParameter(CFVParameter** added) {
    *added = nullptr;
    CComPtr<CFVParameter> parameter;
    if (FAILED(CFVParameter::Create(&parameter)))
        return E_OUTOFMEMORY;
    parameter->Attach(this);
    m_items.push_back(parameter);
    *added = parameter;
    return S_OK;
}

void CFVParameters::PrepareFormats() {
    for (CFVParameter* parameter : m_items)
        parameter->PrepareFormats();
}

} // namespace fvegn
