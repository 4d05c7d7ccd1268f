// The report's parameters and their collection. A parameter belongs to at most one collection
// (a plain pointer, cleared when it is removed or the collection goes), and the collection to
// its report (cleared by the report when it lets the collection go).
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/OutParameters.h"

#include "fvegn30/FVParameters.h"

#include "reuse/DateTimeFormat.h"
#include "reuse/NumberFormat.h"

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace fvegn {

class CFolvoReport;
class CFVParameters;
class PropertyTable;
class TemplateReader;
class TemplateWriter;

class CFVParameter : public CDispatchImpl<IFVParameter> {
public:
    // A string parameter, in no collection.
    static HRESULT Create(CFVParameter** parameter);

    CFVParameters* Collection() const { return m_collection; }
    void Attach(CFVParameters* collection) { m_collection = collection; }
    void Detach() { m_collection = nullptr; }

    const CString& Name() const { return m_name; }
    FVParameterDataType DataType() const { return m_dataType; }
    const CString& Format() const { return m_format; }
    const VARIANT& Value() const { return m_value; }
    bool IsNull() const { return m_value.vt == VT_EMPTY; }
    void SetName(std::string_view name) { m_name = CString(name); }
    void SetDataType(FVParameterDataType type) { m_dataType = type; }
    // The conversions of the As... getters.
    LONG AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    DATE AsDateTime() const;
    // The value through the formats the last data run prepared; empty for an empty value.
    CString DisplayText() const;
    // Parses the format text into the number, date-time and boolean formats (at each data run).
    void PrepareFormats();

    // "Item", the keys, "End".
    void WriteItem(TemplateWriter& writer) const;
    // The keys and "End".
    void WriteBody(TemplateWriter& writer) const;
    // Reads the keys up to "End" into a parameter of the default definition.
    bool ReadBody(TemplateReader& reader);
    static const PropertyTable& Table();

    // IFVObject
    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    // IFVParameter
    HRESULT get_DataType(FVParameterDataType* type) override { return CopyValue(m_dataType, type); }
    HRESULT put_DataType(FVParameterDataType type) override;
    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override;
    HRESULT get_Value(VARIANT* value) override;
    HRESULT put_Value(VARIANT value) override;
    HRESULT get_Format(BSTR* format) override { return CopyText(m_format, format); }
    HRESULT put_Format(BSTR format) override;
    HRESULT get_AsInteger(LONG* value) override { return CopyValue(AsInteger(), value); }
    HRESULT put_AsInteger(LONG value) override;
    HRESULT get_AsFloat(double* value) override { return CopyValue(AsFloat(), value); }
    HRESULT put_AsFloat(double value) override;
    HRESULT get_AsString(BSTR* value) override;
    HRESULT put_AsString(BSTR value) override;
    HRESULT get_AsBoolean(BOOL* value) override;
    HRESULT put_AsBoolean(BOOL value) override;
    HRESULT get_AsDateTime(DATE* value) override { return CopyValue(AsDateTime(), value); }
    HRESULT put_AsDateTime(DATE value) override;
    HRESULT get_DisplayText(BSTR* text) override { return CopyText(DisplayText(), text); }
    HRESULT get_IsNull(BOOL* isNull) override { return CopyValue(IsNull() ? 1 : 0, isNull); }
    HRESULT put_IsNull(BOOL isNull) override;

    CFVParameter() = default;

private:
    void ResetDefinition();
    // Folds the older keys TrueText and FalseText into the format and converts the value read
    // as text to the data type.
    void FinishReading();
    // The value as text (VariantChangeType); false when it does not convert.
    bool ValueText(CString& text) const;

    CFVParameters* m_collection = nullptr;
    CString m_name;
    FVParameterDataType m_dataType = fvptString;
    CComVariant m_value;
    CString m_format;
    FVReuse::CFVBooleanFormat m_booleanFormat;
    FVReuse::CFVDateTimeFormat m_dateTimeFormat;
    FVReuse::CFVNumberFormat m_numberFormat;
    // Read from older templates only.
    CString m_trueText;
    CString m_falseText;
};

class CFVParameters : public CFVListImpl<CFVParameters, IFVParameters, CFVParameter, IFVParameter> {
public:
    static HRESULT Create(CFolvoReport* report, CFVParameters** parameters);
    ~CFVParameters() override;

    CFolvoReport* Report() const { return m_report; }
    // The report lets the collection go; the parameters stay in it.
    void Detach() { m_report = nullptr; }

    // A new parameter at the end; *added (when given) without a reference of its own.
    HRESULT AddParameter(CFVParameter** added);
    // Every parameter parses its format (the data run's start).
    void PrepareFormats();

    // "Items Parameter" with one item per parameter, when there is one.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "Parameter"); }
    // The items after an "Items Parameter" line, up to its "End".
    bool ReadTemplate(TemplateReader& reader) {
        return ReadNewItems(reader, &CFVParameters::AddParameter);
    }

    HRESULT Add(IFVParameter** parameter) override {
        return AddNewItem(parameter, &CFVParameters::AddParameter);
    }

    CFVParameters() = default;

private:
    CFolvoReport* m_report = nullptr;
};

} // namespace fvegn
