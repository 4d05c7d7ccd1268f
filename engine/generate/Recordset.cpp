/*
 * Holds the data side of a report: typed fields that carry one record's values, and a recordset
 * that moves those values into and out of a packed record store. CreateRecordStore fixes the set
 * of fields, Append makes them null, callers assign values, and Post packs them into the store;
 * the navigation methods copy a stored record back into the same fields. A field pairs a null flag
 * with a value object for its type, and the two have to be updated together. Both classes also
 * read and write their definitions as template text, where keys at their defaults are left out.
 */
#include "engine/generate/Recordset.h"

#include "engine/generate/FieldValues.h"
#include "engine/generate/RecordStore.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/ObjectTransfer.h"
#include "engine/model/PropertyTable.h"

#include "reuse/FVException.h"

namespace fvegn {

namespace {

using FVReuse::FVEnumKind;

// Whatever is not listed counts as binary, unknown numbers included. The casts to CFVBinaryValue
// below rely on this answer, so a new type that is not binary has to be added to the list.
bool IsBinaryType(FVFieldType type) {
    switch (type) {
    case fvftString:
    case fvftInteger:
    case fvftFloat:
    case fvftCurrency:
    case fvftBoolean:
    case fvftDateTime:
        return false;
    default:
        return true;
    }
}

} // namespace

// CFVField.

CFVField::CFVField() : m_value(CreateFieldValue(fvftString, "")) {}

CFVField::~CFVField() = default;

HRESULT CFVField::Create(CFVField** field) {
    return CreateComObject(field);
}

// The null flag is not consulted here, unlike in get_AsFloat, which answers 0.0 for a null field.
double CFVField::AsDouble() const {
    return m_value->AsDoubleValue();
}

CString CFVField::FormattedText() const {
    return m_isNull ? CString() : m_value->GetDisplayText();
}

// A new type gets a new value object with the current format, and the old value is dropped;
// setting the same type again keeps the value.
void CFVField::SetType(FVFieldType type) {
    if (type != m_type)
        m_value = CreateFieldValue(type, m_format);
    m_type = type;
}

void CFVField::SetFormat(std::string_view format) {
    m_format = CString(format);
    m_value->SetFormat(m_format);
}

// The length repeats the size for values stored with a prefix and is 0 for the others: five bytes
// of text give size 5 and length 5, a plain 8-byte value gives size 8 and length 0.
void CFVField::FetchPostInfo(const BYTE*& address, size_t& size, size_t& length) const {
    const FieldPostInfo info = m_value->FetchValuePostInfo();
    address = info.address;
    size = info.size;
    length = info.hasLengthPrefix ? info.size : 0;
}

// On failure the null flag stays as it was; the store's LoadRecord then makes the field null
// itself. On success, consumed tells the store where the next field's bytes begin.
bool CFVField::CopyFromPool(const BYTE* address, size_t available, size_t& consumed) {
    if (!m_value->CopyValueFromPool(address, available, consumed))
        return false;
    m_isNull = false;
    return true;
}

// A binary value may point straight into the store's buffer, so the store calls this on its fields
// before it unmaps that buffer.
void CFVField::ForgetPoolData() {
    m_value->ForgetPoolData();
}

// Turns a setter's result into the null flag and a plain HRESULT. The two private codes, for a
// value that became empty and one that did not change, reach the caller as S_OK; a real failure
// passes through and leaves the flag alone.
HRESULT CFVField::Assigned(HRESULT hr) {
    if (hr == S_OK) {
        m_isNull = false;
        return S_OK;
    }
    if (hr == kValueBecameEmpty) {
        m_isNull = true;
        return S_OK;
    }
    if (hr == kValueUnchanged)
        return S_OK;
    return hr;
}

HRESULT CFVField::put_Name(BSTR name) {
    m_name = BstrToCString(name);
    return S_OK;
}

HRESULT CFVField::put_FieldType(FVFieldType type) {
    SetType(type);
    return S_OK;
}

// Asks the report's handler for a display text; true when it supplied one through put_DisplayText,
// in which case the text waits in m_displayText for the caller to take. During the event a nested
// call fires nothing and returns false, so the handler reads the field's own formatted text.
bool CFVField::FireDisplayTextEvent() {
    m_displayTextSupplied = false;
    CFolvoReport* report = m_recordset ? m_recordset->Report() : nullptr;
    // A handler that asks for the text again is given it without another event.
    if (report && !m_inDisplayTextEvent) {
        // Lowered by a destructor, so the flag also falls when the event call leaves by an
        // exception.
        struct InEvent {
            bool& flag;
            explicit InEvent(bool& f) : flag(f) { flag = true; }
            ~InEvent() { flag = false; }
        } inEvent(m_inDisplayTextEvent);
        // The report may be let go by a handler; this field stays alive through the call.
        CComPtr<CFVField> self(this);
        CComPtr<IFolvoReport> reportAlive(report);
        const CComVariant sender(static_cast<IDispatch*>(this));
        report->FireEvent(DISPID_FVREPORT_FIELDGETDISPLAYTEXT, {sender});
    }
    // The flag is taken and lowered, so one supplied text answers one request.
    const bool supplied = m_displayTextSupplied;
    m_displayTextSupplied = false;
    return supplied;
}

// Moves the supplied text out of m_displayText, and the local BSTR frees it. When nothing was
// supplied, text is left untouched.
bool CFVField::SuppliedDisplayText(CString& text) {
    if (!FireDisplayTextEvent())
        return false;
    CComBSTR supplied;
    supplied.Attach(m_displayText.Detach());
    text = supplied.ToCString();
    return true;
}

HRESULT CFVField::get_DisplayText(BSTR* text) {
    if (!text)
        return E_POINTER;
    // The event comes before the null check, so a handler can give a text to a null field too.
    if (FireDisplayTextEvent()) {
        *text = m_displayText.Detach();
        return S_OK;
    }
    if (m_isNull) {
        *text = nullptr;
        return S_OK;
    }
    *text = SysAllocString(m_value->GetDisplayText().view());
    return *text ? S_OK : E_OUTOFMEMORY;
}

// Counts only while the event is running: FireDisplayTextEvent lowers the flag before it fires, so
// a text set at another time is not used.
HRESULT CFVField::put_DisplayText(BSTR text) {
    m_displayText = BstrView(text);
    m_displayTextSupplied = true;
    return S_OK;
}

HRESULT CFVField::get_Value(VARIANT* value) {
    if (!value)
        return E_POINTER;
    // A null binary field reads as an empty variant; other types leave the answer to the value
    // object. VariantClear releases what the variant held, so the caller has to pass an
    // initialised one.
    if (m_isNull && IsBinaryType(m_type)) {
        VariantClear(value);
        return S_OK;
    }
    return m_value->GetValue(value);
}

HRESULT CFVField::put_Value(VARIANT value) {
    CComVariant direct;
    // Follows a by-reference variant to its target, so the value object gets the value itself. The
    // copy is freed on return.
    const HRESULT hr = VariantCopyInd(&direct, &value);
    if (FAILED(hr))
        return hr;
    return Assigned(m_value->SetValue(direct));
}

HRESULT CFVField::put_Format(BSTR format) {
    SetFormat(BstrView(format));
    return S_OK;
}

HRESULT CFVField::get_AsBoolean(BOOL* value) {
    return value ? m_value->GetAsBoolean(value) : E_POINTER;
}
HRESULT CFVField::put_AsBoolean(BOOL value) {
    return Assigned(m_value->SetAsBoolean(value));
}
HRESULT CFVField::get_AsCurrency(CY* value) {
    return value ? m_value->GetAsCurrency(value) : E_POINTER;
}
HRESULT CFVField::put_AsCurrency(CY value) {
    return Assigned(m_value->SetAsCurrency(value));
}
HRESULT CFVField::get_AsDateTime(DATE* value) {
    return value ? m_value->GetAsDateTime(value) : E_POINTER;
}
HRESULT CFVField::put_AsDateTime(DATE value) {
    return Assigned(m_value->SetAsDateTime(value));
}
HRESULT CFVField::get_AsFloat(double* value) {
    if (!value)
        return E_POINTER;
    // Clear only raises the null flag and leaves the old number in the value object, so the flag
    // has to be checked first.
    if (m_isNull) {
        *value = 0.0;
        return S_OK;
    }
    return m_value->GetAsFloat(value);
}
HRESULT CFVField::put_AsFloat(double value) {
    return Assigned(m_value->SetAsFloat(value));
}
HRESULT CFVField::get_AsInteger(LONG* value) {
    return value ? m_value->GetAsInteger(value) : E_POINTER;
}
HRESULT CFVField::put_AsInteger(LONG value) {
    return Assigned(m_value->SetAsInteger(value));
}
HRESULT CFVField::get_AsString(BSTR* value) {
    return value ? m_value->GetAsString(value) : E_POINTER;
}
HRESULT CFVField::put_AsString(BSTR value) {
    return AssignString(BstrView(value));
}
HRESULT CFVField::AssignString(std::string_view text) {
    return Assigned(m_value->SetAsString(text));
}

HRESULT CFVField::get_DataSize(LONG* size) {
    if (!size)
        return E_POINTER;
    if (!IsBinaryType(m_type))
        return E_FAIL;
    const auto& binary = static_cast<const CFVBinaryValue&>(*m_value);
    *size = m_isNull ? 0 : static_cast<LONG>(binary.CurrentSize());
    return S_OK;
}

// The pointer is borrowed and must not be freed. After a record is loaded it can lie inside the
// store's buffer, so it is good only until the value changes or the store drops its records.
HRESULT CFVField::get_DataBuffer(BYTE** buffer) {
    if (!buffer)
        return E_POINTER;
    if (!IsBinaryType(m_type))
        return E_FAIL;
    const auto& binary = static_cast<const CFVBinaryValue&>(*m_value);
    *buffer = m_isNull ? nullptr : const_cast<BYTE*>(binary.CurrentData());
    return S_OK;
}

HRESULT CFVField::Clear() {
    m_isNull = true;
    return S_OK;
}

HRESULT CFVField::LoadFromFile(BSTR path) {
    if (!IsBinaryType(m_type))
        return E_FAIL;
    // Tells a failure that left the old value in place from one that lost it: only the second
    // makes the field null.
    bool emptied = false;
    const CString file = BstrToCString(path);
    // A null path is passed on as null, not as an empty string, so the two stay distinct.
    const HRESULT hr = static_cast<CFVBinaryValue&>(*m_value).LoadFromFile(
        path ? file.c_str() : nullptr, &emptied);
    if (SUCCEEDED(hr))
        m_isNull = false;
    else if (emptied)
        m_isNull = true;
    return hr;
}

HRESULT CFVField::LoadFromMemory(BYTE* data, LONG byteCount) {
    // The count is checked before the cast to size_t, where a negative one would become huge. A
    // field that is not binary answers E_FAIL even for bad arguments, as in LoadBytes.
    if (!data || byteCount <= 0)
        return IsBinaryType(m_type) ? E_INVALIDARG : E_FAIL;
    return LoadBytes(std::span<const BYTE>(data, static_cast<size_t>(byteCount)));
}

HRESULT CFVField::LoadBytes(std::span<const BYTE> bytes) {
    if (!IsBinaryType(m_type))
        return E_FAIL;
    if (bytes.empty())
        return E_INVALIDARG;
    const HRESULT hr =
        static_cast<CFVBinaryValue&>(*m_value).LoadFromMemory(bytes.data(), bytes.size());
    // Running out of memory makes the field null; after other failures the null flag stays as it
    // was.
    if (SUCCEEDED(hr))
        m_isNull = false;
    else if (hr == E_OUTOFMEMORY)
        m_isNull = true;
    return hr;
}

HRESULT CFVField::_KeepValue() {
    m_keptNull = m_isNull;
    // A value kept while the field is null is never compared (the null flags decide), so the
    // grouping pass does not copy the many null fields of a record.
    if (!m_isNull)
        m_value->KeepValue();
    return S_OK;
}

HRESULT CFVField::_ValueChanged(BOOL* changed) {
    if (!changed)
        return E_POINTER;
    // The kept value is compared only when the field was not null then and is not now. Null then
    // and null now is no change; null on one side only is a change.
    if (m_keptNull || m_isNull != m_keptNull)
        *changed = m_isNull != m_keptNull;
    else
        *changed = m_value->ValueChanged();
    return S_OK;
}

HRESULT CFVField::_FetchValuePostInfo(const BYTE** address, LONG* size, LONG* length) {
    if (!address || !size || !length)
        return E_POINTER;
    const BYTE* data = nullptr;
    size_t bytes = 0;
    size_t prefixed = 0;
    FetchPostInfo(data, bytes, prefixed);
    *address = data;
    *size = static_cast<LONG>(bytes);
    *length = static_cast<LONG>(prefixed);
    return S_OK;
}

HRESULT CFVField::_CopyValueFromPool(const BYTE* address, LONG available, LONG* consumed) {
    if (!consumed)
        return E_POINTER;
    if (!address || available < 0)
        return E_INVALIDARG;
    // The count goes through a local, so *consumed is written only on success.
    size_t taken = 0;
    if (!CopyFromPool(address, static_cast<size_t>(available), taken))
        return E_FAIL;
    *consumed = static_cast<LONG>(taken);
    return S_OK;
}

HRESULT CFVField::_AsDoubleValue(double* value) {
    return CopyValue(AsDouble(), value);
}

// Template.

const PropertyTable& CFVField::Table() {
    // Built once, on the first call. Reading writes straight into the members and bypasses SetType
    // and SetFormat, so FinishReading has to rebuild the value object afterwards.
    static const PropertyTable table = MakePropertyTable<CFVField>([](auto& b) {
        b.String("Name", &CFVField::m_name);
        b.Enum("Type", FVEnumKind::FieldType, &CFVField::m_type);
        b.String("Format", &CFVField::m_format);
        b.String("TrueText", &CFVField::m_trueText);
        b.String("FalseText", &CFVField::m_falseText);
    });
    return table;
}

void CFVField::WriteItem(TemplateWriter& writer) const {
    writer.BeginItem();
    WriteBody(writer);
}

// A key left out means its default, so the conditions here must match what ResetDefinition sets.
// TrueText and FalseText are not written, as FinishReading has folded them into the format.
void CFVField::WriteBody(TemplateWriter& writer) const {
    if (!m_name.IsEmpty())
        writer.WriteString("Name", m_name.view());
    if (m_type != fvftString)
        writer.WriteEnum("Type", FVEnumKind::FieldType, m_type);
    if (!m_format.IsEmpty())
        writer.WriteString("Format", m_format.view());
    writer.End();
}

void CFVField::ResetDefinition() {
    m_name.Empty();
    m_type = fvftString;
    m_format.Empty();
    m_trueText.Empty();
    m_falseText.Empty();
}

void CFVField::FinishReading() {
    // The older pair replaces a format read beside it: "Yes" and "No" become "Yes:No", and "Yes"
    // alone becomes "Yes:".
    if (m_type == fvftBoolean && (!m_trueText.IsEmpty() || !m_falseText.IsEmpty()))
        m_format = m_trueText + ":" + m_falseText;
    m_trueText.Empty();
    m_falseText.Empty();
    // The value of the type read, with the format read.
    m_value = CreateFieldValue(m_type, m_format);
}

bool CFVField::ReadBody(TemplateReader& reader) {
    ResetDefinition();
    const bool read = ReadObjectBlock(reader, this, Table());
    // Runs even after a failed read, so the value object still matches whatever type was read.
    FinishReading();
    return read;
}

HRESULT CFVField::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVField::_ObjLoad() {
    return LoadFromTransfer([this](TemplateReader& reader) { return ReadBody(reader); });
}

// CFVFields.

HRESULT CFVFields::Create(CFVRecordset* recordset, CFVFields** fields) {
    const HRESULT hr = CreateComObject(fields);
    if (SUCCEEDED(hr))
        (*fields)->m_recordset = recordset;
    return hr;
}

CFVFields::~CFVFields() {
    Detach();
}

// Fields and collection can outlive the recordset through outside references, so the back pointers
// are cleared; AddField then refuses with E_UNEXPECTED.
void CFVFields::Detach() {
    m_recordset = nullptr;
    for (CFVField* field : m_items)
        field->Detach();
}

HRESULT CFVFields::AddField(CFVField** added) {
    *added = nullptr;
    // The fields of a recordset that has gone would belong to nothing.
    if (!m_recordset)
        return E_UNEXPECTED;
    CComPtr<CFVField> field;
    if (FAILED(CFVField::Create(&field)))
        return E_OUTOFMEMORY;
    // A new field has no value until one is assigned or a record is loaded.
    field->SetNull(true);
    field->Attach(m_recordset);
    // The list takes the lasting reference; the pointer handed back through added carries none of
    // its own.
    m_items.push_back(field);
    *added = field;
    return S_OK;
}

// CFVRecordset.

HRESULT CFVRecordset::Create(CFolvoReport* report, CFVRecordset** recordset) {
    if (!recordset)
        return E_POINTER;
    CComPtr<CFVRecordset> created;
    HRESULT hr = CreateComObject(&created);
    if (FAILED(hr))
        return hr;
    // Until the last step the new recordset is held by a local smart pointer, so a failure here
    // frees it and leaves *recordset unwritten.
    hr = CFVFields::Create(created, &created->m_fields);
    if (FAILED(hr))
        return hr;
    created->m_report = report;
    *recordset = created.Detach();
    return S_OK;
}

CFVRecordset::~CFVRecordset() {
    // The store goes first: its destructor makes the fields forget the bytes they point at before
    // the buffer is unmapped.
    m_store.reset();
    if (m_fields)
        m_fields->Detach();
}

// Returns a borrowed pointer, kept alive by the collection, or null on failure.
CFVField* CFVRecordset::AddNewField(std::string_view name, FVFieldType type) {
    CFVField* field = nullptr;
    if (FAILED(m_fields->AddField(&field)))
        return nullptr;
    field->SetType(type);
    field->SetName(name);
    return field;
}

// The store copies the list of fields as it is now, so a field added later is not stored until
// this runs again.
void CFVRecordset::CreateRecordStore() {
    // The old buffer is released before a new one is reserved. The constructor throws when it
    // cannot get memory, and the recordset is then left without a store.
    m_store.reset();
    m_recordPending = false;
    std::vector<CComPtr<CFVField>> fields;
    fields.reserve(m_fields->GetCount());
    for (size_t i = 0; i < m_fields->GetCount(); ++i)
        fields.emplace_back(m_fields->GetAt(i));
    m_store = std::make_unique<CFVRecordStore>(
        std::move(fields), m_storeMemoryBudget.value_or(CFVRecordStore::kMemoryBudget));
}

void CFVRecordset::DestroyRecordStore() {
    m_store.reset();
    m_recordPending = false;
}

void CFVRecordset::AppendRecord() {
    // Fields that nobody assigns before the post are stored as null instead of repeating the
    // previous record's values. The store itself is not touched until PostRecord.
    for (size_t i = 0; i < m_fields->GetCount(); ++i)
        m_fields->GetAt(i)->SetNull(true);
    m_recordPending = true;
}

HRESULT CFVRecordset::PostRecord() {
    if (!m_recordPending)
        return S_OK;
    // Lowered before the append, so a record that fails to store is not tried again by a second
    // post.
    m_recordPending = false;
    if (!m_store)
        return E_FAIL;
    m_store->AppendCurrent();
    return S_OK;
}

LONG CFVRecordset::RecordCount() const {
    return m_store ? m_store->GetRecordCount() : 0;
}

// Without a store this is -1. A fresh store answers kResetPosition until the first move.
LONG CFVRecordset::RecordNo() const {
    return m_store ? m_store->CurrentRecord() : -1;
}

bool CFVRecordset::IsBof() const {
    // With no store, both IsBof and IsEof are true, as they are for a store without records.
    return !m_store || m_store->IsBof();
}

bool CFVRecordset::IsEof() const {
    return !m_store || m_store->IsEof();
}

HRESULT CFVRecordset::get_Fields(IFVFields** fields) {
    return CopyInterface(m_fields, fields);
}

HRESULT CFVRecordset::get_ConnectionString(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = m_connectionString.IsEmpty() ? nullptr : SysAllocString(m_connectionString.view());
    return S_OK;
}

HRESULT CFVRecordset::put_ConnectionString(BSTR text) {
    m_connectionString = BstrToCString(text);
    return S_OK;
}

HRESULT CFVRecordset::get_QuerySQL(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = m_querySql.IsEmpty() ? nullptr : SysAllocString(m_querySql.view());
    return S_OK;
}

HRESULT CFVRecordset::put_QuerySQL(BSTR text) {
    m_querySql = BstrToCString(text);
    return S_OK;
}

HRESULT CFVRecordset::put_SkipQuery(BOOL skip) {
    m_skipQuery = static_cast<SHORT>(skip);
    return S_OK;
}

HRESULT CFVRecordset::Append() {
    AppendRecord();
    return S_OK;
}

HRESULT CFVRecordset::Post() {
    if (m_report) {
        CComPtr<IFolvoReport> reportAlive(m_report);
        // Fired before the fields are packed, so a handler can still change the values of this
        // record. It fires even when no record is pending.
        m_report->FireEvent(DISPID_FVREPORT_BEFOREPOSTRECORD);
    }
    // The store's failure to grow stays on this side of the interface: the caller is the host's
    // event handler. The data run reads it back after the event (TakeStoreFailure).
    try {
        return PostRecord();
    } catch (const FVReuse::CFVException& e) {
        m_storeFailure = e.GetText();
        m_hasStoreFailure = true;
        return E_OUTOFMEMORY;
    }
}

// Hands the failure over once: the text and the flag are cleared, so a later call returns false
// until another post fails.
bool CFVRecordset::TakeStoreFailure(CString& text) {
    if (!m_hasStoreFailure)
        return false;
    text = m_storeFailure;
    m_hasStoreFailure = false;
    m_storeFailure.Empty();
    return true;
}

// Like the other moves, this does nothing and still returns S_OK when there is no store.
HRESULT CFVRecordset::First() {
    if (m_store)
        m_store->First();
    return S_OK;
}
HRESULT CFVRecordset::Next() {
    if (m_store)
        m_store->Next();
    return S_OK;
}
HRESULT CFVRecordset::Prior() {
    if (m_store)
        m_store->Prior();
    return S_OK;
}
HRESULT CFVRecordset::Last() {
    if (m_store)
        m_store->Last();
    return S_OK;
}
// Moving past the end stops one after the last record but loads the last one: from record 1 of 3,
// a move by 5 gives position 3 with record 2 in the fields.
HRESULT CFVRecordset::MoveBy(LONG count) {
    if (m_store)
        m_store->MoveBy(count);
    return S_OK;
}
// A number outside the records ends just before the first or just after the last. From record 0 of
// 3, MoveTo(5) goes to record 2, loads it, and steps on to position 3.
HRESULT CFVRecordset::MoveTo(LONG number) {
    if (m_store)
        m_store->MoveTo(number);
    return S_OK;
}

// Pairs with each field's _ValueChanged, which compares against the values kept here.
HRESULT CFVRecordset::_KeepValue() {
    for (size_t i = 0; i < m_fields->GetCount(); ++i)
        m_fields->GetAt(i)->_KeepValue();
    return S_OK;
}

HRESULT CFVRecordset::Empty() {
    if (!m_store)
        return S_OK;
    try {
        m_store->Empty();
    } catch (const FVReuse::CFVException&) {
        // The records are gone; without a fresh buffer the store cannot take new ones.
        m_store.reset();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CFVRecordset::AddField(BSTR name, FVFieldType type, IFVField** field) {
    // The out pointer is optional. When it is null the local reference is dropped, and the
    // collection's own keeps the field alive.
    if (field)
        *field = nullptr;
    CComPtr<IFVField> added;
    const HRESULT hr = m_fields->Add(&added);
    if (FAILED(hr))
        return hr;
    added->put_FieldType(type);
    added->put_Name(name);
    if (field)
        *field = added.Detach();
    return hr;
}

// An existing store holds its own references to the removed fields and keeps its record layout
// until CreateRecordStore is called again.
HRESULT CFVRecordset::RemoveAllFields() {
    return m_fields->RemoveAll();
}

// Template.

const PropertyTable& CFVRecordset::Table() {
    static const PropertyTable table = MakePropertyTable<CFVRecordset>([](auto& b) {
        b.LongText("ConnectionString", &CFVRecordset::m_connectionString);
        b.LongText("QuerySQL", &CFVRecordset::m_querySql);
        b.Bool("SkipQuery", &CFVRecordset::m_skipQuery);
    });
    return table;
}

void CFVRecordset::WriteTemplate(TemplateWriter& writer) const {
    // Opens the block that WriteBody closes with its End. _ObjSave calls WriteBody alone, so its
    // text has no opening line.
    writer.BeginObject("Recordset");
    WriteBody(writer);
}

void CFVRecordset::WriteBody(TemplateWriter& writer) const {
    if (!m_connectionString.IsEmpty())
        writer.WriteLongText("ConnectionString", m_connectionString.view());
    if (!m_querySql.IsEmpty())
        writer.WriteLongText("QuerySQL", m_querySql.view());
    if (m_skipQuery)
        writer.WriteBool("SkipQuery", m_skipQuery);
    // The field items are nested in the recordset's block, so they have to come before its End.
    m_fields->WriteTemplate(writer);
    writer.End();
}

void CFVRecordset::ResetDefinition() {
    m_connectionString.Empty();
    m_querySql.Empty();
    m_skipQuery = 0;
    m_fields->RemoveAllItems();
}

bool CFVRecordset::ReadBlock(TemplateReader& reader) {
    // Keys outside the table go to the lambda, which accepts only an "Items Field" line and lets
    // the collection read the items up to their own end.
    return ReadObjectBlock(reader, this, Table(), [this](TemplateReader& r) {
        return r.IsItemsLine() && r.Value() == "Field" && m_fields->ReadTemplate(r);
    });
}

bool CFVRecordset::ReadTemplate(TemplateReader& reader) {
    // The old definition, fields included, is cleared before reading, so loading replaces the
    // fields instead of adding to them. A failed read does not bring them back.
    ResetDefinition();
    return ReadBlock(reader);
}

HRESULT CFVRecordset::_ObjSave() {
    return SaveToTransfer([this](TemplateWriter& writer) { WriteBody(writer); });
}

HRESULT CFVRecordset::_ObjLoad() {
    return LoadFromTransfer([this](TemplateReader& reader) { return ReadTemplate(reader); });
}

} // namespace fvegn
