#include "platform/data/Database.h"

#include "platform/base/Paths.h"
#include "platform/com/VarConvert.h"
#include "platform/data/ConnectionString.h"
#include "platform/data/SearchFunctions.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>

namespace data {

namespace {

// Virtual-machine steps between two looks at the clock.
constexpr int kProgressSteps = 1000;
// How long a read waits for a writer of the file to finish.
constexpr int kBusyTimeoutMs = 2000;
// Longer limits are taken as no limit at all (and stay clear of the clock's range).
constexpr std::chrono::hours kLongestTimeLimit{24 * 365};
// LIKE and GLOB compare their pattern at every place of the text, and trim() its character set:
// a short one keeps a call on the longest value within about a second.
constexpr int kPatternLengthLimit = 50;

// Julian day number of 1970-01-01 00:00.
constexpr double kUnixEpochJulianDay = 2440587.5;
constexpr double kMillisecondsPerDay = 86400000.0;

std::unique_ptr<Connection> ConnectFailure(Error* error, std::string detail) {
    if (error)
        *error = {Failure::Connect, std::move(detail)};
    return nullptr;
}

bool IsOneOf(const char* text, std::initializer_list<const char*> words) {
    if (!text)
        return false;
    const CString name(text);
    for (const char* word : words) {
        if (name.CompareNoCase(word) == 0)
            return true;
    }
    return false;
}

// Pragmas that only tell: the table-valued ones with any argument, the single values only when
// read (a pragma given a value sets it).
bool IsReadingPragma(const char* name, const char* argument) {
    if (IsOneOf(name, {"table_info", "table_xinfo", "table_list", "index_list", "index_info",
                       "index_xinfo", "foreign_key_list"}))
        return true;
    return !argument &&
           IsOneOf(name, {"user_version", "schema_version", "application_id", "encoding",
                          "page_size", "page_count", "freelist_count", "database_list",
                          "collation_list", "function_list", "module_list", "pragma_list"});
}

// Functions that reach code or memory outside the database.
bool IsCodeLoadingFunction(const char* name) {
    return IsOneOf(name, {"load_extension", "fts3_tokenizer"});
}

// Decides, while a statement is prepared, what it may do: read and compute, nothing else.
int Authorize(void*, int action, const char* first, const char* second, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        return IsCodeLoadingFunction(second) ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
        return IsReadingPragma(first, second) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_UPDATE:
        // Preparing a query over a table-valued pragma asks this of the schema table; a statement
        // that would really change it is refused as a writing one (and the file is read-only).
        return IsOneOf(first, {"sqlite_master", "sqlite_temp_master"}) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

// An absolute path (so never read as a URI); empty when the current folder cannot be known.
std::string ResolvePath(const std::string& file, std::string_view baseFolder) {
    namespace fs = std::filesystem;
    const fs::path path(NormalizePath(CString(file)).str());
    if (path.is_absolute())
        return path.lexically_normal().string();
    std::error_code failed;
    fs::path base = baseFolder.empty() ? fs::current_path(failed)
                                       : fs::path(NormalizePath(CString(baseFolder)).str());
    if (failed)
        return {};
    if (base.is_relative()) {
        base = fs::absolute(base, failed);
        if (failed)
            return {};
    }
    return (base / path).lexically_normal().string();
}

// Everything a connection is set to before any statement of a template runs on it.
bool Harden(sqlite3* db) {
    const auto off = [db](int option, int value) {
        return sqlite3_db_config(db, option, value, nullptr) == SQLITE_OK;
    };
    return sqlite3_extended_result_codes(db, 1) == SQLITE_OK &&
           off(SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0) &&
           off(SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0) && off(SQLITE_DBCONFIG_DEFENSIVE, 1) &&
           off(SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0) &&
           sqlite3_set_authorizer(db, Authorize, nullptr) == SQLITE_OK &&
           sqlite3_busy_timeout(db, kBusyTimeoutMs) == SQLITE_OK &&
           sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0) >= 0 &&
           sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kValueLengthLimit) >= 0 &&
           sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, kPatternLengthLimit) >= 0 &&
           RegisterSearchFunctions(db);
}

// A value past the length limit, or memory past the heap limit.
bool IsTooLarge(int rc) {
    return (rc & 0xFF) == SQLITE_TOOBIG || (rc & 0xFF) == SQLITE_NOMEM;
}

// A regular file: a pipe would block the opening and a device reads as an empty database. The
// name is looked at without opening it (symbolic links followed).
bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Whether text after a statement holds another one (blanks, comments and ';' do not count). Text
// the parser cannot move past (a zero byte, a syntax error) counts as one.
bool HoldsAnotherStatement(sqlite3* db, const char* rest, const char* end) {
    while (rest < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int rc = sqlite3_prepare_v2(db, rest, static_cast<int>(end - rest), &next, &after);
        if (next) {
            sqlite3_finalize(next);
            return true;
        }
        if (rc != SQLITE_OK || !after || after <= rest)
            return true;
        rest = after;
    }
    return false;
}

// Runs an internal statement of the provider (no template text in it) with one bound text.
template <class Visit>
void ForEachRow(sqlite3* db, const char* sql, std::string_view argument, Visit&& visit) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK || !statement)
        return;
    if (sqlite3_bind_parameter_count(statement) > 0)
        sqlite3_bind_text(statement, 1, argument.data(), static_cast<int>(argument.size()),
                          SQLITE_TRANSIENT);
    while (sqlite3_step(statement) == SQLITE_ROW)
        visit(statement);
    sqlite3_finalize(statement);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

bool IntegerFromReal(double real, int64_t& value) {
    // Both bounds are exact doubles; the upper one is just past the range.
    constexpr double kLowest = -9223372036854775808.0;
    constexpr double kPastHighest = 9223372036854775808.0;
    const double rounded = std::nearbyint(real);
    if (!(rounded >= kLowest && rounded < kPastHighest))
        return false;
    value = static_cast<int64_t>(rounded);
    return true;
}

} // namespace

// Connection.

std::unique_ptr<Connection> Connection::Open(std::string_view connectionString,
                                             std::string_view baseFolder, Error* error) {
    const std::optional<std::string> file = SqliteDatabaseFile(connectionString);
    if (!file)
        return ConnectFailure(error, "the connection string names no SQLite database file");
    const std::string path = ResolvePath(*file, baseFolder);
    if (path.empty())
        return ConnectFailure(error, "the current folder is not known");
    if (!IsRegularFile(path))
        return ConnectFailure(error, "the data source is no regular file");
    // The limit holds for the whole process; setting it again changes nothing.
    static std::once_flag heapLimited;
    std::call_once(heapLimited, [] { sqlite3_hard_heap_limit64(kHeapLimit); });
    sqlite3* db = nullptr;
    // A connection serves one thread (the report's or the designer's): no locking per call.
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The connection closes the handle, which SQLite gives even when opening failed.
    std::unique_ptr<Connection> connection(new Connection(db));
    if (rc != SQLITE_OK || !db)
        return ConnectFailure(error, db ? sqlite3_errmsg(db) : "out of memory");
    if (!Harden(db))
        return ConnectFailure(error, "the connection cannot be made safe");
    // Opening reads nothing yet: reading the schema finds a file that is no database.
    if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        return ConnectFailure(error, sqlite3_errmsg(db));
    if (error)
        *error = {};
    return connection;
}

Connection::~Connection() {
    sqlite3_close_v2(m_db);
}

int Connection::Expired(void* connection) {
    return std::chrono::steady_clock::now() >= static_cast<Connection*>(connection)->m_deadline;
}

std::vector<std::string> Connection::TableNames() {
    std::vector<std::string> names;
    ForEachRow(m_db,
               "SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') "
               "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name",
               {}, [&](sqlite3_stmt* row) { names.push_back(ColumnText(row, 0)); });
    return names;
}

std::vector<ColumnInfo> Connection::TableColumns(std::string_view table) {
    std::vector<ColumnInfo> columns;
    ForEachRow(m_db, "SELECT name, type FROM pragma_table_info(?1)", table, [&](sqlite3_stmt* row) {
        ColumnInfo column;
        column.name = ColumnText(row, 0);
        column.declaredType = ColumnText(row, 1);
        column.type = ColumnTypeFromDeclaration(column.declaredType);
        columns.push_back(std::move(column));
    });
    return columns;
}

std::unique_ptr<Rowset> Connection::Execute(std::string_view sql, const QueryLimits& limits,
                                            Error* error) {
    const auto fail = [&](Failure failure, std::string detail, sqlite3_stmt* statement) {
        sqlite3_finalize(statement);
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        if (error)
            *error = {failure, std::move(detail)};
        return std::unique_ptr<Rowset>();
    };
    if (sql.empty())
        return fail(Failure::Statement, "there is no statement", nullptr);
    if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        return fail(Failure::Statement, "the statement is too long", nullptr);

    const auto limit = std::min<std::chrono::milliseconds>(limits.timeLimit, kLongestTimeLimit);
    m_deadline = std::chrono::steady_clock::now() + limit;
    sqlite3_progress_handler(m_db, kProgressSteps, &Connection::Expired, this);

    sqlite3_stmt* statement = nullptr;
    const char* rest = nullptr;
    const char* const end = sql.data() + sql.size();
    const int rc =
        sqlite3_prepare_v2(m_db, sql.data(), static_cast<int>(sql.size()), &statement, &rest);
    if (rc != SQLITE_OK) {
        const Failure failure = (rc & 0xFF) == SQLITE_INTERRUPT ? Failure::Interrupted
                                : IsTooLarge(rc)                ? Failure::TooLarge
                                                                : Failure::Statement;
        return fail(failure, sqlite3_errmsg(m_db), statement);
    }
    if (!statement)
        return fail(Failure::Statement, "there is no statement", nullptr);
    if (HoldsAnotherStatement(m_db, rest, end))
        return fail(Failure::Statement, "there is more than one statement", statement);
    if (!sqlite3_stmt_readonly(statement))
        return fail(Failure::Statement, "the statement writes", statement);
    if (sqlite3_column_count(statement) == 0)
        return fail(Failure::Statement, "the statement gives no columns", statement);
    if (error)
        *error = {};
    return std::unique_ptr<Rowset>(new Rowset(*this, statement));
}

// Rowset.

Rowset::Rowset(Connection& connection, sqlite3_stmt* statement)
    : m_connection(connection), m_statement(statement) {
    const int count = sqlite3_column_count(statement);
    m_columns.resize(static_cast<size_t>(count));
    m_storage.assign(m_columns.size(), StorageClass::Null);
    for (int i = 0; i < count; ++i) {
        ColumnInfo& column = m_columns[static_cast<size_t>(i)];
        const char* name = sqlite3_column_name(statement, i);
        const char* declared = sqlite3_column_decltype(statement, i);
        column.name = name ? name : "";
        column.declaredType = declared ? declared : "";
        column.type = ColumnTypeFromDeclaration(column.declaredType);
        column.isExpression = sqlite3_column_origin_name(statement, i) == nullptr;
    }
}

Rowset::~Rowset() {
    sqlite3_finalize(m_statement);
    sqlite3_progress_handler(m_connection.m_db, 0, nullptr, nullptr);
}

FetchResult Rowset::Fetch() {
    if (m_last != FetchResult::Row)
        return m_last;
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW) {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            switch (sqlite3_column_type(m_statement, static_cast<int>(i))) {
            case SQLITE_INTEGER:
                m_storage[i] = StorageClass::Integer;
                break;
            case SQLITE_FLOAT:
                m_storage[i] = StorageClass::Real;
                break;
            case SQLITE_TEXT:
                m_storage[i] = StorageClass::Text;
                break;
            case SQLITE_BLOB:
                m_storage[i] = StorageClass::Bytes;
                break;
            default:
                m_storage[i] = StorageClass::Null;
                break;
            }
        }
        return m_last;
    }
    if (rc == SQLITE_DONE) {
        m_last = FetchResult::End;
    } else if ((rc & 0xFF) == SQLITE_INTERRUPT) {
        m_last = FetchResult::Interrupted;
        m_error = {Failure::Interrupted, sqlite3_errmsg(m_connection.m_db)};
    } else if (IsTooLarge(rc)) {
        m_last = FetchResult::Failed;
        m_error = {Failure::TooLarge, sqlite3_errmsg(m_connection.m_db)};
    } else {
        m_last = FetchResult::Failed;
        m_error = {Failure::Fetch, sqlite3_errmsg(m_connection.m_db)};
    }
    m_storage.assign(m_columns.size(), StorageClass::Null);
    return m_last;
}

StorageClass Rowset::Storage(size_t column) const {
    return m_storage[column];
}

const char* Rowset::Text(size_t column) const {
    return reinterpret_cast<const char*>(
        sqlite3_column_text(m_statement, static_cast<int>(column)));
}

bool Rowset::IntegerValue(size_t column, int64_t& value) const {
    const int index = static_cast<int>(column);
    switch (m_storage[column]) {
    case StorageClass::Integer:
        value = sqlite3_column_int64(m_statement, index);
        return true;
    case StorageClass::Real:
        return IntegerFromReal(sqlite3_column_double(m_statement, index), value);
    case StorageClass::Text: {
        double real = 0;
        return SUCCEEDED(VarR8FromStr(Text(column), 0, 0, &real)) && IntegerFromReal(real, value);
    }
    default:
        return false;
    }
}

bool Rowset::NumberValue(size_t column, double& value) const {
    const int index = static_cast<int>(column);
    switch (m_storage[column]) {
    case StorageClass::Integer:
        value = static_cast<double>(sqlite3_column_int64(m_statement, index));
        return true;
    case StorageClass::Real:
        value = sqlite3_column_double(m_statement, index);
        return true;
    case StorageClass::Text:
        return SUCCEEDED(VarR8FromStr(Text(column), 0, 0, &value));
    default:
        return false;
    }
}

bool Rowset::CurrencyValue(size_t column, CY& value) const {
    const int index = static_cast<int>(column);
    switch (m_storage[column]) {
    case StorageClass::Integer:
        return !__builtin_mul_overflow(sqlite3_column_int64(m_statement, index), int64_t{10000},
                                       &value.int64);
    case StorageClass::Real:
        return SUCCEEDED(VarCyFromR8(sqlite3_column_double(m_statement, index), &value));
    case StorageClass::Text:
        return SUCCEEDED(VarCyFromStr(Text(column), 0, 0, &value));
    default:
        return false;
    }
}

bool Rowset::BooleanValue(size_t column, bool& value) const {
    const int index = static_cast<int>(column);
    switch (m_storage[column]) {
    case StorageClass::Integer:
        value = sqlite3_column_int64(m_statement, index) != 0;
        return true;
    case StorageClass::Real:
        value = sqlite3_column_double(m_statement, index) != 0.0;
        return true;
    case StorageClass::Text: {
        VARIANT_BOOL flag = VARIANT_FALSE;
        if (FAILED(VarBoolFromStr(Text(column), 0, 0, &flag)))
            return false;
        value = flag != VARIANT_FALSE;
        return true;
    }
    default:
        return false;
    }
}

bool Rowset::DateValue(size_t column, DATE& value) const {
    const int index = static_cast<int>(column);
    ColumnType kind = m_columns[column].type;
    if (kind != ColumnType::Date && kind != ColumnType::Time)
        kind = ColumnType::DateTime;
    SYSTEMTIME time;
    switch (m_storage[column]) {
    case StorageClass::Integer:
        if (!SystemTimeFromUnixSeconds(sqlite3_column_int64(m_statement, index), time))
            return false;
        break;
    case StorageClass::Real: {
        // A Julian day number, kept to the millisecond as SQLite keeps it.
        const double days = sqlite3_column_double(m_statement, index) - kUnixEpochJulianDay;
        if (!(std::fabs(days) < 1e7))
            return false;
        const int64_t milliseconds = std::llround(days * kMillisecondsPerDay);
        const int64_t seconds = milliseconds / 1000 - (milliseconds % 1000 < 0 ? 1 : 0);
        if (!SystemTimeFromUnixSeconds(seconds, time))
            return false;
        break;
    }
    case StorageClass::Text: {
        const char* text = Text(column);
        if (!text)
            return false;
        if (ParseDateTimeText(text, time))
            break;
        DATE automation = 0;
        if (FAILED(VarDateFromStr(text, 0, 0, &automation)) ||
            !VariantTimeToSystemTime(automation, &time))
            return false;
        break;
    }
    default:
        return false;
    }
    return OleDateOfKind(time, kind, value);
}

bool Rowset::TextValue(size_t column, std::string_view& value) const {
    const StorageClass storage = m_storage[column];
    if (storage == StorageClass::Null || storage == StorageClass::Bytes)
        return false;
    const char* text = Text(column);
    if (!text)
        return false;
    value = std::string_view(
        text, static_cast<size_t>(sqlite3_column_bytes(m_statement, static_cast<int>(column))));
    return true;
}

bool Rowset::BytesValue(size_t column, std::span<const BYTE>& value) const {
    const StorageClass storage = m_storage[column];
    if (storage != StorageClass::Bytes && storage != StorageClass::Text)
        return false;
    const int index = static_cast<int>(column);
    const auto* bytes = static_cast<const BYTE*>(sqlite3_column_blob(m_statement, index));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(m_statement, index));
    value = bytes ? std::span<const BYTE>(bytes, size) : std::span<const BYTE>();
    return true;
}

} // namespace data
