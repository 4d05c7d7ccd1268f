// The detail grid's records: the recordset, its field collection and its fields. A report's host
// fills the recordset in the FetchRecord event (Append, field values, Post); grouping and page
// generation then move through the records and read the fields of the current one.
//
// Records exist only while the report runs (between the start and the end of its data run);
// outside a run the recordset has fields but no records, and navigating it does nothing.
// Getters return E_POINTER for a null out-pointer.
#pragma once

#include "fvegn30/FVEnums.h"
#include "fvegn30/FVObject.h"

struct IFVField;
struct IFVFields;

struct IFVRecordset : IFVObject {
    static constexpr IID iid = MakeGuid("045A3C78-AF2D-43B6-B83D-22235A787D86");
    using base_interface = IFVObject;

    virtual HRESULT get_Fields(IFVFields** fields) = 0;
    // The database query the report runs in place of the FetchRecord event when both texts are
    // set, SkipQuery is false and the report allows it (IFolvoReport::AllowDatabaseQuery). The
    // connection string names a SQLite database file, "Provider=SQLite;Data Source=<file>"; a
    // relative file is taken from the folder of the template file the report was loaded from or
    // saved to (the current folder for a report that has none). The file is opened read-only and
    // the query text must be one statement that only reads. Each row becomes a record: its columns
    // fill the fields of their names (ignoring case), "Exp" and the two-digit column number naming
    // a column without a name; other fields stay null. A query that fails or runs too long shows
    // the engine's message and leaves no records.
    virtual HRESULT get_ConnectionString(BSTR* text) = 0;
    virtual HRESULT put_ConnectionString(BSTR text) = 0;
    virtual HRESULT get_QuerySQL(BSTR* text) = 0;
    virtual HRESULT put_QuerySQL(BSTR text) = 0;
    virtual HRESULT get_SkipQuery(BOOL* skip) = 0;
    virtual HRESULT put_SkipQuery(BOOL skip) = 0;
    virtual HRESULT get_RecordCount(LONG* count) = 0;
    // 0-based; -1 before the first record, RecordCount after the last.
    virtual HRESULT get_RecordNo(LONG* number) = 0;
    // Starts a new record with every field null.
    virtual HRESULT Append() = 0;
    // Fires BeforePostRecord, then stores the record Append started (nothing when none was).
    virtual HRESULT Post() = 0;
    // Moves to a record and loads its values into the fields.
    virtual HRESULT First() = 0;
    virtual HRESULT Next() = 0;
    virtual HRESULT Prior() = 0;
    virtual HRESULT Last() = 0;
    virtual HRESULT MoveBy(LONG count) = 0;
    virtual HRESULT Bof(BOOL* bof) = 0;
    virtual HRESULT Eof(BOOL* eof) = 0;
    virtual HRESULT MoveTo(LONG number) = 0;
    // Keeps every field's value for _ValueChanged (the grouping pass's break test).
    virtual HRESULT _KeepValue() = 0;
    // Discards every record of the run.
    virtual HRESULT Empty() = 0;
    // Adds a field of the type and name (names need not be unique).
    virtual HRESULT AddField(BSTR name, FVFieldType type, IFVField** field) = 0;
    virtual HRESULT RemoveAllFields() = 0;
};

// Numbered from 1 or named, ignoring case, as every collection of the engine.
struct IFVFields : IDispatch {
    static constexpr IID iid = MakeGuid("4159A3E3-F4B8-4963-BA94-87107FD396D6");
    using base_interface = IDispatch;

    virtual HRESULT get_Item(VARIANT index, IFVField** field) = 0;
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    // A new string field at the end.
    virtual HRESULT Add(IFVField** field) = 0;
    virtual HRESULT Remove(VARIANT index) = 0;
    // The 1-based position of the first field of the name; -1 and E_INVALIDARG when none.
    virtual HRESULT IndexByName(BSTR name, LONG* index) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT _ItemByNumber(LONG number, IFVField** field) = 0;
};

// A field: its definition (name, type, display format) and its value in the current record.
// Values convert between the typed forms as the automation conversions do; a conversion the
// field's type does not have answers E_NOTIMPL. A field removed from its recordset keeps its
// definition and value but no longer reaches the report's events.
struct IFVField : IFVObject {
    static constexpr IID iid = MakeGuid("37286593-2995-4B62-8B3C-DCE97254E3DA");
    using base_interface = IFVObject;

    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    // A change of type loses the value.
    virtual HRESULT get_FieldType(FVFieldType* type) = 0;
    virtual HRESULT put_FieldType(FVFieldType type) = 0;
    virtual HRESULT get_IsNull(BOOL* isNull) = 0;
    // The text shown for the value: the FieldGetDisplayText handler's text when it puts one,
    // else the value through the format; null for a null value.
    virtual HRESULT get_DisplayText(BSTR* text) = 0;
    virtual HRESULT put_DisplayText(BSTR text) = 0;
    virtual HRESULT get_Value(VARIANT* value) = 0;
    virtual HRESULT put_Value(VARIANT value) = 0;
    virtual HRESULT get_Format(BSTR* format) = 0;
    virtual HRESULT put_Format(BSTR format) = 0;
    virtual HRESULT get_AsBoolean(BOOL* value) = 0;
    virtual HRESULT put_AsBoolean(BOOL value) = 0;
    virtual HRESULT get_AsCurrency(CY* value) = 0;
    virtual HRESULT put_AsCurrency(CY value) = 0;
    virtual HRESULT get_AsDateTime(DATE* value) = 0;
    virtual HRESULT put_AsDateTime(DATE value) = 0;
    // 0.0 for a null field.
    virtual HRESULT get_AsFloat(double* value) = 0;
    virtual HRESULT put_AsFloat(double value) = 0;
    virtual HRESULT get_AsInteger(LONG* value) = 0;
    virtual HRESULT put_AsInteger(LONG value) = 0;
    virtual HRESULT get_AsString(BSTR* value) = 0;
    virtual HRESULT put_AsString(BSTR value) = 0;
    // Binary fields only (E_FAIL for other types): the bytes of the current record, valid until
    // the next move or the end of the run.
    virtual HRESULT get_DataSize(LONG* size) = 0;
    virtual HRESULT get_DataBuffer(BYTE** buffer) = 0;
    // Makes the value null.
    virtual HRESULT Clear() = 0;
    // Binary fields only: the bytes the next Post stores.
    virtual HRESULT LoadFromFile(BSTR path) = 0;
    virtual HRESULT LoadFromMemory(BYTE* data, LONG byteCount) = 0;
    // The grouping pass's break test: keeps the value, and tells whether it changed since.
    virtual HRESULT _KeepValue() = 0;
    virtual HRESULT _ValueChanged(BOOL* changed) = 0;
    // The record store's access: the encoded value (address, byte count, and the length that the
    // store writes as a prefix, 0 for fixed-size values), and the value taken back from at most
    // `available` stored bytes (the bytes consumed, or E_FAIL when they do not hold a value).
    virtual HRESULT _FetchValuePostInfo(const BYTE** address, LONG* size, LONG* length) = 0;
    virtual HRESULT _CopyValueFromPool(const BYTE* address, LONG available, LONG* consumed) = 0;
    virtual HRESULT _AsDoubleValue(double* value) = 0;
};
