// The recordset of a detail grid (and of each group's dataset): its fields, and the records of
// one data run in a record store. The recordset, its field collection and its fields are plain
// pointers to each other: when the recordset goes it detaches the collection and the fields, and
// a removed field is detached too, so an object a caller still holds never reaches a freed one.
//
// A field belongs to at most one recordset. The report is a plain pointer as well: whoever holds
// the recordset (the detail grid, a group) sets it and clears it before the report goes.
#pragma once

#include "engine/model/Collection.h"
#include "engine/model/OutParameters.h"

#include "fvegn30/FVRecordset.h"

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace fvegn {

class CFolvoReport;
class CFVFieldValue;
class CFVFields;
class CFVRecordset;
class CFVRecordStore;
class PropertyTable;
class TemplateReader;
class TemplateWriter;

class CFVField : public CDispatchImpl<IFVField> {
public:
    // A string field, not yet in a recordset.
    static HRESULT Create(CFVField** field);
    ~CFVField() override;

    // The recordset the field belongs to; null once it was removed or the recordset has gone.
    CFVRecordset* Recordset() const { return m_recordset; }
    void Attach(CFVRecordset* recordset) { m_recordset = recordset; }
    void Detach() { m_recordset = nullptr; }

    const CString& Name() const { return m_name; }
    FVFieldType Type() const { return m_type; }
    const CString& Format() const { return m_format; }
    bool IsNull() const { return m_isNull; }
    void SetNull(bool isNull) { m_isNull = isNull; }
    // The value as a number (0 for types without one); the caller checks IsNull.
    double AsDouble() const;
    // The value through the format, without the FieldGetDisplayText event; empty for null.
    CString FormattedText() const;
    // Fires the FieldGetDisplayText event as asking for the display text does; true, with the
    // text, when a handler gave the text the field shows instead of its formatted value.
    bool SuppliedDisplayText(CString& text);
    CFVFieldValue& Value() const { return *m_value; }

    // Typed assignments as the puts make them, without a BSTR or a COM call (the query's).
    HRESULT AssignString(std::string_view text);
    HRESULT LoadBytes(std::span<const BYTE> bytes);

    // Sets the definition, as AddField and the template do.
    void SetName(std::string_view name) { m_name = CString(name); }
    void SetType(FVFieldType type);
    void SetFormat(std::string_view format);

    // The record store's access to the value (see IFVField::_FetchValuePostInfo).
    void FetchPostInfo(const BYTE*& address, size_t& size, size_t& length) const;
    // False when the bytes do not hold a value of the field's type.
    bool CopyFromPool(const BYTE* address, size_t available, size_t& consumed);
    // The store freed its buffer: values that point into it forget it.
    void ForgetPoolData();

    // "Item", the keys, "End" (one item of the recordset's "Items Field").
    void WriteItem(TemplateWriter& writer) const;
    // The keys and "End".
    void WriteBody(TemplateWriter& writer) const;
    // Reads the keys up to "End" into a field of the default definition.
    bool ReadBody(TemplateReader& reader);
    static const PropertyTable& Table();

    // IFVObject
    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    // IFVField
    HRESULT get_Name(BSTR* name) override { return CopyText(m_name, name); }
    HRESULT put_Name(BSTR name) override;
    HRESULT get_FieldType(FVFieldType* type) override { return CopyValue(m_type, type); }
    HRESULT put_FieldType(FVFieldType type) override;
    HRESULT get_IsNull(BOOL* isNull) override { return CopyValue(m_isNull ? 1 : 0, isNull); }
    HRESULT get_DisplayText(BSTR* text) override;
    HRESULT put_DisplayText(BSTR text) override;
    HRESULT get_Value(VARIANT* value) override;
    HRESULT put_Value(VARIANT value) override;
    HRESULT get_Format(BSTR* format) override { return CopyText(m_format, format); }
    HRESULT put_Format(BSTR format) override;
    HRESULT get_AsBoolean(BOOL* value) override;
    HRESULT put_AsBoolean(BOOL value) override;
    HRESULT get_AsCurrency(CY* value) override;
    HRESULT put_AsCurrency(CY value) override;
    HRESULT get_AsDateTime(DATE* value) override;
    HRESULT put_AsDateTime(DATE value) override;
    HRESULT get_AsFloat(double* value) override;
    HRESULT put_AsFloat(double value) override;
    HRESULT get_AsInteger(LONG* value) override;
    HRESULT put_AsInteger(LONG value) override;
    HRESULT get_AsString(BSTR* value) override;
    HRESULT put_AsString(BSTR value) override;
    HRESULT get_DataSize(LONG* size) override;
    HRESULT get_DataBuffer(BYTE** buffer) override;
    HRESULT Clear() override;
    HRESULT LoadFromFile(BSTR path) override;
    HRESULT LoadFromMemory(BYTE* data, LONG byteCount) override;
    HRESULT _KeepValue() override;
    HRESULT _ValueChanged(BOOL* changed) override;
    HRESULT _FetchValuePostInfo(const BYTE** address, LONG* size, LONG* length) override;
    HRESULT _CopyValueFromPool(const BYTE* address, LONG available, LONG* consumed) override;
    HRESULT _AsDoubleValue(double* value) override;

    CFVField();

private:
    // An assignment's result: S_OK clears the null flag, the value's "became empty" result
    // sets it; any other result leaves it.
    HRESULT Assigned(HRESULT hr);
    void ResetDefinition();
    // Folds the older template keys TrueText and FalseText into the format.
    void FinishReading();
    // Fires FieldGetDisplayText; true when a handler put a display text (in m_displayText).
    bool FireDisplayTextEvent();

    CFVRecordset* m_recordset = nullptr;
    CString m_name;
    FVFieldType m_type = fvftString;
    CString m_format;
    bool m_isNull = true;
    bool m_keptNull = false;
    bool m_inDisplayTextEvent = false;
    bool m_displayTextSupplied = false;
    CComBSTR m_displayText;
    std::unique_ptr<CFVFieldValue> m_value;
    // Read from older templates only.
    CString m_trueText;
    CString m_falseText;
};

class CFVFields : public CFVListImpl<CFVFields, IFVFields, CFVField, IFVField> {
public:
    static HRESULT Create(CFVRecordset* recordset, CFVFields** fields);
    ~CFVFields() override;

    // The recordset has gone: the collection and its fields forget it.
    void Detach();

    // A new field at the end; *added (when given) without a reference of its own. E_UNEXPECTED
    // once the recordset has gone.
    HRESULT AddField(CFVField** added);

    // "Items Field" with one item per field, when there is one.
    void WriteTemplate(TemplateWriter& writer) const { WriteItems(writer, "Field"); }
    // The items after an "Items Field" line, up to its "End".
    bool ReadTemplate(TemplateReader& reader) { return ReadNewItems(reader, &CFVFields::AddField); }

    HRESULT Add(IFVField** field) override { return AddNewItem(field, &CFVFields::AddField); }

    CFVFields() = default;

private:
    CFVRecordset* m_recordset = nullptr;
};

class CFVRecordset : public CDispatchImpl<IFVRecordset> {
public:
    // A recordset of the report (null for one without events), with no fields.
    static HRESULT Create(CFolvoReport* report, CFVRecordset** recordset);
    ~CFVRecordset() override;

    // The report whose events the recordset fires (BeforePostRecord, FieldGetDisplayText).
    CFolvoReport* Report() const { return m_report; }
    void SetReport(CFolvoReport* report) { m_report = report; }

    CFVFields* Fields() const { return m_fields; }
    size_t FieldCount() const { return m_fields->GetCount(); }
    CFVField* FieldAt(size_t index) const { return m_fields->GetAt(index); }
    CFVField* FindField(std::string_view name) const { return m_fields->FindByName(name); }
    // Adds a field as AddField does; no reference of the caller's. Null when memory runs out.
    CFVField* AddNewField(std::string_view name, FVFieldType type);

    // Both the connection string and the query text are set.
    bool HasQuery() const { return !m_connectionString.IsEmpty() && !m_querySql.IsEmpty(); }
    bool SkipsQuery() const { return m_skipQuery != 0; }
    // Runs the database query into the store: one record per row, appended and posted as the
    // FetchRecord handler does. The connection string names a SQLite file, a relative one taken
    // from the folder of the report's template file (the current folder when it has none).
    // Throws FVReuse::CFVException when the data source or the query cannot be opened (messages
    // 30003, 30004), when reading the rows fails (30004) or takes too long (30005), or when a
    // value or the query's memory passes the provider's limits or the store cannot take the rows
    // (126); the store then holds no record of the query.
    void QueryDataSource();
    // How long a query may run (the provider's default until set), and how many bytes the
    // records of a data run may take (CFVRecordStore::kMemoryBudget until set).
    void SetQueryTimeLimit(std::chrono::milliseconds limit) { m_queryTimeLimit = limit; }
    void SetStoreMemoryBudget(size_t bytes) { m_storeMemoryBudget = bytes; }

    // The store of one data run, over the fields that exist when it is made.
    void CreateRecordStore();
    void DestroyRecordStore();
    CFVRecordStore* Store() const { return m_store.get(); }
    // Append, and the storing half of Post (E_FAIL when there is no store). Throws
    // FVReuse::CFVException (message 126) when the store cannot grow.
    void AppendRecord();
    HRESULT PostRecord();
    bool IsRecordPending() const { return m_recordPending; }
    // The failure of a Post whose store could not grow (message 126), once: Post answers
    // E_OUTOFMEMORY to the host's handler and the data run shows the message.
    bool TakeStoreFailure(CString& text);
    // The store's state; no records and -1 without a store.
    LONG RecordCount() const;
    LONG RecordNo() const;
    bool IsBof() const;
    bool IsEof() const;

    // "Object Recordset", the keys, the fields, "End".
    void WriteTemplate(TemplateWriter& writer) const;
    // The keys, the fields and "End" (the designer transfer's form, without the opening line).
    void WriteBody(TemplateWriter& writer) const;
    // Reads the block after its "Object Recordset" line, up to its "End", into the recordset
    // after emptying its definition.
    bool ReadTemplate(TemplateReader& reader);
    // Back to a new recordset's definition: no fields, no query.
    void ResetDefinition();
    static const PropertyTable& Table();

    // IFVObject
    HRESULT _ObjSave() override;
    HRESULT _ObjLoad() override;
    // IFVRecordset
    HRESULT get_Fields(IFVFields** fields) override;
    HRESULT get_ConnectionString(BSTR* text) override;
    HRESULT put_ConnectionString(BSTR text) override;
    HRESULT get_QuerySQL(BSTR* text) override;
    HRESULT put_QuerySQL(BSTR text) override;
    HRESULT get_SkipQuery(BOOL* skip) override { return CopyValue(m_skipQuery, skip); }
    HRESULT put_SkipQuery(BOOL skip) override;
    HRESULT get_RecordCount(LONG* count) override { return CopyValue(RecordCount(), count); }
    HRESULT get_RecordNo(LONG* number) override { return CopyValue(RecordNo(), number); }
    HRESULT Append() override;
    HRESULT Post() override;
    HRESULT First() override;
    HRESULT Next() override;
    HRESULT Prior() override;
    HRESULT Last() override;
    HRESULT MoveBy(LONG count) override;
    HRESULT Bof(BOOL* bof) override { return CopyValue(IsBof() ? 1 : 0, bof); }
    HRESULT Eof(BOOL* eof) override { return CopyValue(IsEof() ? 1 : 0, eof); }
    HRESULT MoveTo(LONG number) override;
    HRESULT _KeepValue() override;
    HRESULT Empty() override;
    HRESULT AddField(BSTR name, FVFieldType type, IFVField** field) override;
    HRESULT RemoveAllFields() override;

    CFVRecordset() = default;

private:
    bool ReadBlock(TemplateReader& reader);

    CFolvoReport* m_report = nullptr;
    CString m_connectionString;
    CString m_querySql;
    SHORT m_skipQuery = 0;
    CComPtr<CFVFields> m_fields;
    bool m_recordPending = false;
    std::unique_ptr<CFVRecordStore> m_store;
    std::optional<std::chrono::milliseconds> m_queryTimeLimit;
    std::optional<size_t> m_storeMemoryBudget;
    bool m_hasStoreFailure = false;
    CString m_storeFailure;
};

} // namespace fvegn
