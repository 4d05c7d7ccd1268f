// The database provider: SQLite databases named by connection strings (ConnectionString.h), for
// the report engine's query and the designer's connection set-up.
//
// Connection strings and queries come from report templates, so nothing they say can write,
// reach another file or load code: the file is opened read-only and never as a URI; a query is
// exactly one statement that only reads; an authorizer refuses every write, ATTACH and DETACH,
// pragmas other than reading ones, and the functions that load code; extension loading stays off;
// the database's own schema is not trusted to run functions with side effects. Only a regular
// file is opened (a pipe or a device named as the database would block or read as empty). A
// query runs under a time limit, and so that no single function call can run past it: a text or
// blob value is at most kValueLengthLimit bytes, LIKE and GLOB patterns and trim() character sets
// are short, instr() and replace() search a value once (SearchFunctions.h), and SQLite's memory in
// the process is held under kHeapLimit.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/data/ColumnTypes.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

enum class Failure {
    None,
    Connect,     // the connection string does not read, or the file is no database to open
    Statement,   // the query is not exactly one statement that reads and gives columns
    Interrupted, // the query ran past its time limit
    TooLarge,    // a value past the length limit, or the query's memory past the heap limit
    Fetch,       // reading a row failed
};

struct Error {
    Failure failure = Failure::None;
    // What the database said, for developers; holds no secret of the connection string.
    std::string detail;
};

struct ColumnInfo {
    // As the database names it (for an expression without a name of its own, its text).
    std::string name;
    // Empty for an expression or a column declared without a type.
    std::string declaredType;
    ColumnType type = ColumnType::Variant;
    // Computed, not a table's column.
    bool isExpression = false;
};

inline constexpr std::chrono::milliseconds kDefaultQueryTimeLimit{60000};
// The longest text or blob a query may read or make: a picture or a long note fits.
inline constexpr int kValueLengthLimit = 16 * 1024 * 1024;
// SQLite's memory in this process, shared by every connection: rows of several of the longest
// values fit; a query that would take more fails with Failure::TooLarge.
inline constexpr int64_t kHeapLimit = 256 * 1024 * 1024;

struct QueryLimits {
    // From Execute to the last row; a query still running then ends with Failure::Interrupted.
    std::chrono::milliseconds timeLimit = kDefaultQueryTimeLimit;
};

// How a stored value is kept.
enum class StorageClass { Null, Integer, Real, Text, Bytes };

enum class FetchResult { Row, End, Interrupted, Failed };

class Rowset;

class Connection {
public:
    // Opens the database file a connection string names, read-only. A relative file name is taken
    // from baseFolder ("\" read as "/"), or from the current folder when baseFolder is empty. Null
    // on failure (also for anything but a regular file), with Failure::Connect in *error.
    static std::unique_ptr<Connection> Open(std::string_view connectionString,
                                            std::string_view baseFolder, Error* error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The tables and views, by name (the database's own tables left out).
    std::vector<std::string> TableNames();
    // The columns of a table or view in their order; empty when there is none of the name.
    std::vector<ColumnInfo> TableColumns(std::string_view table);
    // Prepares one statement that reads; the rowset stands before its first row and must not
    // outlive the connection. Null on failure, with Failure::Statement (or Interrupted, TooLarge)
    // in *error.
    std::unique_ptr<Rowset> Execute(std::string_view sql, const QueryLimits& limits, Error* error);

private:
    explicit Connection(sqlite3* db) : m_db(db) {}
    friend class Rowset;
    // The progress handler's test: true once the running query's time limit has passed.
    static int Expired(void* connection);

    sqlite3* m_db;
    std::chrono::steady_clock::time_point m_deadline;
};

// The rows of a query, read forward one at a time. The value readers take a column index
// (0-based) of the current row; their conversions follow the column types of ColumnTypes.h and
// answer false when the stored value has no form of the kind asked for.
class Rowset {
public:
    ~Rowset();
    Rowset(const Rowset&) = delete;
    Rowset& operator=(const Rowset&) = delete;

    size_t ColumnCount() const { return m_columns.size(); }
    const ColumnInfo& Column(size_t index) const { return m_columns[index]; }

    // Moves to the next row. After End, Interrupted or Failed there are no more rows;
    // LastError() tells what failed.
    FetchResult Fetch();
    const Error& LastError() const { return m_error; }

    StorageClass Storage(size_t column) const;
    // A 64-bit integer: integers as stored, reals and number texts rounded half to even.
    bool IntegerValue(size_t column, int64_t& value) const;
    // A double: numbers as stored, number texts read.
    bool NumberValue(size_t column, double& value) const;
    // Currency (a 64-bit count of ten-thousandths), exact from integers and texts.
    bool CurrencyValue(size_t column, CY& value) const;
    // Numbers are true when not 0; texts "True" and "False" in any case, or a number.
    bool BooleanValue(size_t column, bool& value) const;
    // The OLE date of a column of type Date, Time or DateTime (for any other column, DateTime):
    // texts as ParseDateTimeText or the automation date forms, reals as Julian day numbers,
    // integers as seconds since 1970-01-01.
    bool DateValue(size_t column, DATE& value) const;
    // Texts as stored (UTF-8), numbers in their shortest text; valid until the next Fetch.
    bool TextValue(size_t column, std::string_view& value) const;
    // The bytes of a byte value or of a text; valid until the next Fetch.
    bool BytesValue(size_t column, std::span<const BYTE>& value) const;

private:
    friend class Connection;
    Rowset(Connection& connection, sqlite3_stmt* statement);
    // The stored text of a column (numbers converted), zero-terminated; null for none.
    const char* Text(size_t column) const;

    Connection& m_connection;
    sqlite3_stmt* m_statement;
    std::vector<ColumnInfo> m_columns;
    // The kinds of the current row's values, taken before any reading converts them.
    std::vector<StorageClass> m_storage;
    // Row while rows may follow; the final result once they have ended.
    FetchResult m_last = FetchResult::Row;
    Error m_error;
};

} // namespace data
