// The recordset's database query: the rows of QuerySQL, run on the database ConnectionString
// names, become the data run's records, appended and posted one per row as a FetchRecord handler
// does, so BeforePostRecord fires for each.
#include "engine/generate/Recordset.h"

#include "engine/model/FolvoReport.h"

#include "platform/data/ConnectionString.h"
#include "platform/data/Database.h"

#include "reuse/FVException.h"
#include "reuse/TextHelpers.h"

#include <cstdint>
#include <limits>

namespace fvegn {

namespace {

using data::ColumnType;
using data::Rowset;
using data::StorageClass;

// A result column and the field it fills.
struct MatchedColumn {
    size_t column;
    CComPtr<CFVField> field;
};

// Columns find their fields by name, ignoring case; a column without a name answers to "Exp" and
// its two-digit ordinal. SQLite names an expression by its text, so an expression that finds no
// field of that name answers to the Exp name as well. Fields no column names stay null.
std::vector<MatchedColumn> MatchColumns(const CFVRecordset& recordset, const Rowset& rows) {
    std::vector<MatchedColumn> matched;
    for (size_t i = 0; i < rows.ColumnCount(); ++i) {
        const data::ColumnInfo& column = rows.Column(i);
        const int ordinal = static_cast<int>(i) + 1;
        CFVField* field =
            recordset.FindField(FVReuse::QueryColumnName(column.name.c_str(), ordinal).view());
        if (!field && column.isExpression)
            field = recordset.FindField(FVReuse::QueryColumnName("", ordinal).view());
        if (field)
            matched.push_back({i, field});
    }
    return matched;
}

void AssignInteger(const Rowset& rows, size_t column, CFVField& field) {
    int64_t value = 0;
    if (!rows.IntegerValue(column, value))
        return;
    // A value wider than 32 bits keeps its size as a number.
    if (value >= std::numeric_limits<LONG>::min() && value <= std::numeric_limits<LONG>::max())
        field.put_AsInteger(static_cast<LONG>(value));
    else
        field.put_AsFloat(static_cast<double>(value));
}

void AssignNumber(const Rowset& rows, size_t column, CFVField& field) {
    double value = 0;
    if (rows.NumberValue(column, value))
        field.put_AsFloat(value);
}

void AssignText(const Rowset& rows, size_t column, CFVField& field) {
    std::string_view text;
    if (rows.TextValue(column, text))
        field.AssignString(text);
}

void AssignBytes(const Rowset& rows, size_t column, CFVField& field) {
    std::span<const BYTE> bytes;
    if (rows.BytesValue(column, bytes) && !bytes.empty())
        field.LoadBytes(bytes);
}

// A value by its own kind (columns without a declared type, and integer columns, whose values
// SQLite keeps as they were written when they are no integers).
void AssignByStorage(const Rowset& rows, size_t column, CFVField& field) {
    switch (rows.Storage(column)) {
    case StorageClass::Integer:
        AssignInteger(rows, column, field);
        return;
    case StorageClass::Real:
        AssignNumber(rows, column, field);
        return;
    case StorageClass::Text:
        AssignText(rows, column, field);
        return;
    case StorageClass::Bytes:
        AssignBytes(rows, column, field);
        return;
    case StorageClass::Null:
        return;
    }
}

// Puts the current row's value of a column into its field, by the column's type; the field's
// own type converts further. A null, or a value with no form of the column's type, leaves the
// field null.
void AssignValue(const Rowset& rows, size_t column, CFVField& field) {
    if (rows.Storage(column) == StorageClass::Null)
        return;
    switch (rows.Column(column).type) {
    case ColumnType::Variant:
    case ColumnType::Integer:
        AssignByStorage(rows, column, field);
        return;
    case ColumnType::BigInt:
    case ColumnType::Double:
    case ColumnType::Numeric:
        AssignNumber(rows, column, field);
        return;
    case ColumnType::Currency: {
        CY value{};
        if (rows.CurrencyValue(column, value))
            field.put_AsCurrency(value);
        return;
    }
    case ColumnType::Boolean: {
        bool value = false;
        if (rows.BooleanValue(column, value))
            field.put_AsBoolean(value ? VARIANT_TRUE : VARIANT_FALSE);
        return;
    }
    case ColumnType::Date:
    case ColumnType::Time:
    case ColumnType::DateTime: {
        DATE value = 0;
        if (rows.DateValue(column, value))
            field.put_AsDateTime(value);
        return;
    }
    case ColumnType::Text:
        AssignText(rows, column, field);
        return;
    case ColumnType::Binary:
        AssignBytes(rows, column, field);
        return;
    }
}

void StoreRows(CFVRecordset& recordset, Rowset& rows, const CString& querySql) {
    const std::vector<MatchedColumn> matched = MatchColumns(recordset, rows);
    while (true) {
        switch (rows.Fetch()) {
        case data::FetchResult::Row:
            break;
        case data::FetchResult::End:
            return;
        case data::FetchResult::Interrupted:
            throw FVReuse::CFVException(FVReuse::IDS_FV_QUERY_TOO_LONG);
        case data::FetchResult::Failed:
            if (rows.LastError().failure == data::Failure::TooLarge)
                throw FVReuse::CFVException(FVReuse::IDS_FV_OUT_OF_MEMORY_RECORDS);
            throw FVReuse::CFVException(FVReuse::IDS_FV_CANNOT_OPEN_QUERY, querySql);
        }
        recordset.AppendRecord();
        for (const MatchedColumn& m : matched)
            AssignValue(rows, m.column, *m.field);
        recordset.Post();
        CString failure;
        if (recordset.TakeStoreFailure(failure))
            throw FVReuse::CFVException(failure);
    }
}

} // namespace

void CFVRecordset::QueryDataSource() {
    const CString folder = m_report ? m_report->TemplateFolder() : CString();
    data::Error error;
    const std::unique_ptr<data::Connection> connection =
        data::Connection::Open(m_connectionString.view(), folder.view(), &error);
    if (!connection) {
        const std::string shown = data::MaskConnectionSecrets(m_connectionString.view());
        throw FVReuse::CFVException(FVReuse::IDS_FV_CANNOT_CONNECT, shown.c_str());
    }
    std::unique_ptr<Rowset> rows = connection->Execute(
        m_querySql.view(), {m_queryTimeLimit.value_or(data::kDefaultQueryTimeLimit)}, &error);
    if (!rows) {
        if (error.failure == data::Failure::Interrupted)
            throw FVReuse::CFVException(FVReuse::IDS_FV_QUERY_TOO_LONG);
        if (error.failure == data::Failure::TooLarge)
            throw FVReuse::CFVException(FVReuse::IDS_FV_OUT_OF_MEMORY_RECORDS);
        throw FVReuse::CFVException(FVReuse::IDS_FV_CANNOT_OPEN_QUERY, m_querySql);
    }
    // A query that does not run to its end leaves no record: a report never shows part of its
    // data as if it were all of it.
    try {
        StoreRows(*this, *rows, m_querySql);
    } catch (...) {
        Empty();
        throw;
    }
}

} // namespace fvegn
