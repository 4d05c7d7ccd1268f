// The provider over temporary database files: opening, what a query may do, column types and the
// conversions of stored values, the time limit, and the designer's listings.
#include "platform/data/Database.h"

#include "TempDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace {

using data::ColumnType;
using data::Connection;
using data::Failure;
using data::FetchResult;
using data::Rowset;
using data::StorageClass;
using datatest::TempDatabase;

// The first row fills every column, the second only its key, so the rest of it is NULL. The big
// value is 2^53 + 1, which a double cannot hold exactly. Other tests rely on this script's two
// rows, its 13 columns and the view's two.
constexpr const char* kItems =
    "CREATE TABLE items(id INTEGER PRIMARY KEY, name VARCHAR(40), qty SMALLINT, big BIGINT,"
    " price MONEY, weight REAL, rate DECIMAL(10,2), done BOOLEAN, day DATE, at DATETIME,"
    " clock TIME, photo BLOB, note);"
    "INSERT INTO items VALUES(1, '钢芯铝绞线', 12, 9007199254740993, 1234.5678, 2.5, '0.35',"
    " 1, '2024-03-05', '2024-03-05 09:30:15', '17:45:00', x'00FF10', 'n');"
    "INSERT INTO items(id) VALUES(2);"
    "CREATE VIEW named AS SELECT name, price FROM items;";

// Reads in binary mode so that the bytes compare exactly. A file that does not open gives an empty
// string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Gives null when the provider refuses. `failure`, if given, is written on success as well, so a
// value left from an earlier case cannot pass for this one's.
std::unique_ptr<Connection> Open(const std::string& connectionString, const std::string& base = {},
                                 Failure* failure = nullptr) {
    data::Error error;
    std::unique_ptr<Connection> connection = Connection::Open(connectionString, base, &error);
    if (failure)
        *failure = error.failure;
    return connection;
}

// Null means that the statement itself was refused. A query that starts well can still fail later:
// time, size and conversion limits show up in Fetch() and LastError(), not here.
std::unique_ptr<Rowset> Execute(Connection& connection, const std::string& sql,
                                Failure* failure = nullptr,
                                std::chrono::milliseconds limit = data::kDefaultQueryTimeLimit) {
    data::Error error;
    std::unique_ptr<Rowset> rows = connection.Execute(sql, {limit}, &error);
    if (failure)
        *failure = error.failure;
    return rows;
}

// A query on a database of its own, ready to fetch.
struct Query {
    // The order of these members matters. `db` must exist before `connection` is initialised from
    // its path, and destruction runs backwards: the rows go first, then the connection, then the
    // folder with the file.
    TempDatabase db;
    std::unique_ptr<Connection> connection = Open(db.ConnectionString());
    std::unique_ptr<Rowset> rows;

    // If the connection does not open, `rows` stays null, so a test needs to check only `rows`.
    Query(const char* script, const char* sql) : db(script) {
        if (connection)
            rows = Execute(*connection, sql);
    }
};

// A relative Data Source is resolved against the base folder, and backslashes count as separators.
// Names with a special meaning to SQLite, such as `:memory:` or a `file:` URI, are refused, and
// every refusal reports Failure::Connect.
TEST(DatabaseTest, OpensTheNamedFileReadOnly) {
    TempDatabase db(kItems, "预算.db");
    struct Case {
        std::string connectionString;
        std::string base;
        bool opens;
    };
    const Case cases[] = {
        {db.ConnectionString(), "", true},
        {"Provider=SQLite;Data Source=预算.db", db.Folder(), true},
        {"Provider=SQLite;Data Source=sub\\..\\预算.db", db.Folder(), true},
        {"Provider=SQLite;Data Source=missing.db", db.Folder(), false},
        {"Provider=SQLite;Data Source=" + db.Folder(), "", false}, // a folder
        {"Provider=SQLite;Data Source=:memory:", db.Folder(), false},
        {"Provider=SQLite;Data Source=file:预算.db?mode=rwc", db.Folder(), false},
        {"Provider=SQLite;Data Source=\"" + db.Path(), "", false},
        {"Provider=Other;Data Source=" + db.Path(), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectionString);
        Failure failure = Failure::None;
        const bool opened = Open(c.connectionString, c.base, &failure) != nullptr;
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(failure, c.opens ? Failure::None : Failure::Connect);
    }
    // A name SQLite would take as a URI opened nothing and made no file.
    EXPECT_FALSE(std::filesystem::exists(db.Folder() + "/file:预算.db?mode=rwc"));

    // A file that is no database is found out at opening.
    const std::string text = db.Folder() + "/notes.txt";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the next line opens it.
    std::ofstream(text) << "这不是数据库";
    EXPECT_EQ(Open("Provider=SQLite;Data Source=" + text), nullptr);

    // Only a regular file: a pipe would block the opening (this test would never end), a device
    // would read as an empty database.
    const std::string pipe = db.Folder() + "/pipe.db";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A symbolic link is judged by its target: this one leads to a regular database file and must
    // open.
    const std::string link = db.Folder() + "/link.db";
    std::filesystem::create_symlink(db.Path(), link);
    const struct {
        std::string file;
        bool opens;
    } sources[] = {{pipe, false}, {"/dev/null", false}, {"/dev/zero", false}, {link, true}};
    for (const auto& source : sources) {
        SCOPED_TRACE(source.file);
        Failure failure = Failure::None;
        EXPECT_EQ(Open("Provider=SQLite;Data Source=" + source.file, "", &failure) != nullptr,
                  source.opens);
        EXPECT_EQ(failure, source.opens ? Failure::None : Failure::Connect);
    }
}

TEST(DatabaseTest, QueriesOnlyRead) {
    TempDatabase db(kItems);
    const std::string before = FileBytes(db.Path());
    std::unique_ptr<Connection> connection = Open(db.ConnectionString());
    ASSERT_TRUE(connection);
    struct Case {
        const char* sql;
        bool runs;
    };
    const Case cases[] = {
        {"SELECT * FROM items", true},
        {"  /* 明细 */ SELECT name FROM items ;  -- 完\n ;", true},
        {"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) "
         "SELECT x FROM n",
         true},
        {"SELECT name FROM pragma_table_info('items')", true},
        {"PRAGMA table_info(items)", true},
        {"PRAGMA user_version", true},
        {"PRAGMA user_version = 5", false},
        {"PRAGMA writable_schema = 1", false},
        {"PRAGMA query_only = 0", false},
        {"INSERT INTO items(id) VALUES(3)", false},
        {"UPDATE items SET qty = 0", false},
        {"UPDATE sqlite_master SET sql = ''", false},
        {"DELETE FROM items", false},
        {"CREATE TABLE t(x)", false},
        {"CREATE TEMP TABLE t(x)", false},
        {"DROP TABLE items", false},
        {"ATTACH DATABASE 'other.db' AS other", false},
        {"DETACH DATABASE main", false},
        {"BEGIN", false},
        {"VACUUM", false},
        {"ANALYZE", false},
        {"SELECT 1; SELECT 2", false},
        {"SELECT 1; DELETE FROM items", false},
        {"SELECT 1; garbage", false},
        {"", false},
        {" -- nothing\n", false},
        {"SELECT load_extension('libevil.so')", false},
        {"SELECT fts3_tokenizer('simple')", false},
        {"SELEKT 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Failure failure = Failure::None;
        std::unique_ptr<Rowset> rows = Execute(*connection, c.sql, &failure);
        EXPECT_EQ(rows != nullptr, c.runs);
        EXPECT_EQ(failure, c.runs ? Failure::None : Failure::Statement);
        if (rows) {
            while (rows->Fetch() == FetchResult::Row) {
            }
            // The loop above stops at anything other than a row. Asking once more shows that it
            // stopped at the end and not on an error, and that the end is reported again on a
            // repeated call.
            EXPECT_EQ(rows->Fetch(), FetchResult::End);
        }
    }
    // A zero byte ends what the parser reads; what follows it is refused, not dropped.
    const std::string withZero("SELECT 1;\0DELETE FROM items", 27);
    // The explicit length keeps the text past the zero byte: 9 characters for `SELECT 1;`, 1 for
    // the zero and 17 for the DELETE make 27. Built from the literal alone, the string would stop
    // after the first statement.
    EXPECT_EQ(Execute(*connection, withZero), nullptr);

    // Closed before the file is compared, so that anything written while closing would be seen
    // too.
    connection.reset();
    EXPECT_EQ(FileBytes(db.Path()), before);
    EXPECT_FALSE(std::filesystem::exists(db.Folder() + "/other.db"));
}

// The types are known without fetching a row. An alias changes the name but not the declared type,
// while an expression has no declaration and becomes Variant.
TEST(DatabaseTest, ColumnsAreTypedByTheirDeclaration) {
    Query query(kItems, "SELECT name AS 名称, price, weight * qty, weight * qty AS total, note, "
                        "'x' AS \"\" FROM items");
    ASSERT_TRUE(query.rows);
    const Rowset* rows = query.rows.get();
    struct Expected {
        const char* name;
        const char* declared;
        ColumnType type;
        // Tells a computed column from one declared without a type: `note` is Variant too, but
        // comes straight from the table.
        bool expression;
    };
    const Expected expected[] = {
        {"名称", "VARCHAR(40)", ColumnType::Text, false},
        {"price", "MONEY", ColumnType::Currency, false},
        {"weight * qty", "", ColumnType::Variant, true},
        {"total", "", ColumnType::Variant, true},
        {"note", "", ColumnType::Variant, false},
        {"", "", ColumnType::Variant, true},
    };
    ASSERT_EQ(rows->ColumnCount(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const data::ColumnInfo& column = rows->Column(i);
        EXPECT_EQ(column.name, expected[i].name);
        EXPECT_EQ(column.declaredType, expected[i].declared);
        EXPECT_EQ(column.type, expected[i].type);
        EXPECT_EQ(column.isExpression, expected[i].expression);
    }
}

// Each reader on each kind of stored value: what converts, and to what.
TEST(DatabaseTest, StoredValuesConvertToTheKindAskedFor) {
    // The column has no declared type, so SQLite stores each value in the class it was written in.
    // A typed column could turn '12.34567' into a number before any reader saw it.
    Query query("CREATE TABLE v(x);"
                "INSERT INTO v VALUES(42), (-2.5), (' 1,234.5 '), ('True'), (x'4142'), (NULL),"
                " (0.1), ('12.34567');",
                "SELECT x FROM v ORDER BY rowid");
    ASSERT_TRUE(query.rows);
    Rowset* rows = query.rows.get();
    // An empty optional means that the reader must return false for this value.
    struct Expected {
        StorageClass storage;
        std::optional<int64_t> integer;
        std::optional<double> number;
        // In ten-thousandths, as CY holds it: 1234.5 is 12345000. Further digits are rounded, so
        // 12.34567 gives 123457.
        std::optional<int64_t> currency;
        std::optional<bool> boolean;
        std::optional<std::string> text;
        std::optional<std::string> bytes;
    };
    // Integers are cut toward zero, so -2.5 gives -2. The boolean is taken from the value before
    // any cutting: 0.1 is true although its integer is 0. Text loses outer spaces and thousands
    // commas when read as a number, but comes back unchanged when read as text. 'True' converts to
    // a boolean only, and a blob only to bytes.
    const Expected expected[] = {
        {StorageClass::Integer, 42, 42.0, 420000, true, "42", std::nullopt},
        {StorageClass::Real, -2, -2.5, -25000, true, "-2.5", std::nullopt},
        {StorageClass::Text, 1234, 1234.5, 12345000, true, " 1,234.5 ", " 1,234.5 "},
        {StorageClass::Text, std::nullopt, std::nullopt, std::nullopt, true, "True", "True"},
        {StorageClass::Bytes, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         "AB"},
        {StorageClass::Null, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt},
        {StorageClass::Real, 0, 0.1, 1000, true, "0.1", std::nullopt},
        {StorageClass::Text, 12, 12.34567, 123457, true, "12.34567", "12.34567"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(&e - expected);
        ASSERT_EQ(rows->Fetch(), FetchResult::Row);
        EXPECT_EQ(rows->Storage(0), e.storage);
        int64_t integer = 0;
        // Turning a refusal into an empty optional checks the reader's answer and its value in one
        // comparison.
        EXPECT_EQ(rows->IntegerValue(0, integer) ? std::optional(integer) : std::nullopt,
                  e.integer);
        double number = 0;
        EXPECT_EQ(rows->NumberValue(0, number) ? std::optional(number) : std::nullopt, e.number);
        CY currency{};
        EXPECT_EQ(rows->CurrencyValue(0, currency) ? std::optional(currency.int64) : std::nullopt,
                  e.currency);
        bool boolean = false;
        EXPECT_EQ(rows->BooleanValue(0, boolean) ? std::optional(boolean) : std::nullopt,
                  e.boolean);
        std::string_view text;
        EXPECT_EQ(rows->TextValue(0, text) ? std::optional(std::string(text)) : std::nullopt,
                  e.text);
        std::span<const BYTE> bytes;
        EXPECT_EQ(rows->BytesValue(0, bytes)
                      ? std::optional(std::string(bytes.begin(), bytes.end()))
                      : std::nullopt,
                  e.bytes);
    }
    EXPECT_EQ(rows->Fetch(), FetchResult::End);
}

// The column's declared type decides what is kept, whichever form the value is stored in: DATE
// drops the time, TIME drops the day and DATETIME keeps both.
TEST(DatabaseTest, DatesInEachStoredForm) {
    Query query(
        "CREATE TABLE d(day DATE, at DATETIME, clock TIME);"
        "INSERT INTO d VALUES('2024-03-05 18:00', '2024-03-05 18:00:30.9', '2024-03-05 18:00'),"
        "(2460375.25, 2460375.25, 2460375.25)," // 2024-03-05 18:00 as Julian day
        "(1709661600, 1709661600, 1709661600)," // ... as Unix seconds
        "('2024/3/5 18:00', '2024年3月5日', '6:00 PM'),"
        "('someday', x'00', 1e300);",
        "SELECT day, at, clock FROM d");
    ASSERT_TRUE(query.rows);
    Rowset* rows = query.rows.get();
    using Dates = std::vector<std::optional<double>>;
    // A DATE counts days from 1899-12-30, with the time as a fraction: 2024-03-05 is 45356 and
    // 18:00 is 0.75. Unix time agrees: 1709661600 / 86400 = 19787.75, and 25569 days lie between
    // the two starting points, giving 45356.75. The .9 of a second in the first row is dropped,
    // not rounded up.
    const Dates expected[] = {
        {45356.0, 45356.75 + 30.0 / 86400, 0.75},
        {45356.0, 45356.75, 0.75},
        {45356.0, 45356.75, 0.75},
        {45356.0, 45356.0, 0.75},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Dates& row : expected) {
        SCOPED_TRACE(&row - expected);
        ASSERT_EQ(rows->Fetch(), FetchResult::Row);
        Dates read;
        for (size_t i = 0; i < 3; ++i) {
            DATE date = 0;
            read.push_back(rows->DateValue(i, date) ? std::optional(date) : std::nullopt);
        }
        ASSERT_EQ(read.size(), row.size());
        for (size_t i = 0; i < row.size(); ++i) {
            // Stops the test on a mismatch, because the comparison below reads both optionals once
            // the expected one has a value.
            ASSERT_EQ(read[i].has_value(), row[i].has_value()) << i;
            if (row[i]) {
                // Fractions such as 30 / 86400 are not exact in a double. The tolerance of 1e-9
                // days is under a tenth of a millisecond.
                EXPECT_NEAR(*read[i], *row[i], 1e-9) << i;
            }
        }
    }
}

TEST(DatabaseTest, ALongQueryEndsAtItsTimeLimitAndTheConnectionGoesOn) {
    TempDatabase db(kItems);
    std::unique_ptr<Connection> connection = Open(db.ConnectionString());
    ASSERT_TRUE(connection);
    // Counts without end: only the limit stops it.
    const char* endless = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                          "SELECT count(*) FROM n";
    std::unique_ptr<Rowset> rows =
        Execute(*connection, endless, nullptr, std::chrono::milliseconds(20));
    // Execute() succeeds because the counting has not run yet: it happens in the first Fetch(),
    // which is where the limit strikes.
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->Fetch(), FetchResult::Interrupted);
    EXPECT_EQ(rows->LastError().failure, Failure::Interrupted);
    // An interrupted rowset stays interrupted: fetching again must not start the query over.
    EXPECT_EQ(rows->Fetch(), FetchResult::Interrupted);
    rows.reset();

    // Runs under the default limit on the same connection, so neither the 20 ms limit nor the
    // interruption may carry over from the query before.
    rows = Execute(*connection, "SELECT count(*) FROM items");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Fetch(), FetchResult::Row);
    int64_t count = 0;
    EXPECT_TRUE(rows->IntegerValue(0, count));
    EXPECT_EQ(count, 2);
}

// One function call cannot be stopped by the time limit, so none may run long or take much
// memory: values are bounded, instr() and replace() search once, LIKE, GLOB and trim() take only
// short patterns, and SQLite's memory stays under the heap limit.
TEST(DatabaseTest, NoSingleCallRunsPastTheLimits) {
    // hex() writes two characters for each byte, so 7000000 zero bytes become 14000000 characters
    // '0' and 3000000 become 6000000. Searching for many zeros followed by a '1' almost matches at
    // every place, the worst case for a simple search. The view puts the same call in the stored
    // schema.
    TempDatabase db(
        "CREATE VIEW searching AS"
        " SELECT instr(hex(zeroblob(7000000)), hex(zeroblob(3000000)) || '1') AS found;");
    std::unique_ptr<Connection> connection = Open(db.ConnectionString());
    ASSERT_TRUE(connection);
    // Twenty values of 14 MB in one row: more than the heap limit.
    std::string wideRow = "SELECT hex(zeroblob(7000000))";
    // Starts at 1 because the first column is already in the string.
    for (int i = 1; i < 20; ++i)
        wideRow += ", hex(zeroblob(7000000))";
    struct Case {
        std::string sql;
        Failure failure; // None: the row reads, with its first column `value`
        int64_t value = 0;
    };
    // In the matching instr() case the '1' ends the text at place 14000001 and the pattern is
    // 6000001 long, so it starts at 8000001. In the last replace() two runs of 6000000 fit,
    // leaving 2000000 characters plus twice `xy`: 2000004. The LIKE and GLOB patterns come to 62
    // characters and the refused trim() set to 61, while the last trim() takes its set of two and
    // leaves only the `a`.
    const Case cases[] = {
        {"SELECT instr(zeroblob(500000000), zeroblob(20000) || x'01')", Failure::TooLarge},
        {"SELECT randomblob(999999999)", Failure::TooLarge},
        {wideRow, Failure::TooLarge},
        // Searches that compare at every place run for hours with values this long.
        {"SELECT instr(hex(zeroblob(7000000)), hex(zeroblob(3000000)) || '1')", Failure::None, 0},
        {"SELECT instr(hex(zeroblob(7000000)) || '1', hex(zeroblob(3000000)) || '1')",
         Failure::None, 8000001},
        {"SELECT found FROM searching", Failure::None, 0}, // the database's own view
        {"SELECT length(replace(hex(zeroblob(7000000)), hex(zeroblob(3000000)) || '1', 'x'))",
         Failure::None, 14000000},
        {"SELECT length(replace(hex(zeroblob(7000000)), hex(zeroblob(3000000)), 'xy'))",
         Failure::None, 2000004},
        {"SELECT hex(zeroblob(7000000)) LIKE '%' || hex(zeroblob(30)) || '1'", Failure::Fetch},
        {"SELECT hex(zeroblob(7000000)) GLOB '*' || hex(zeroblob(30)) || '1'", Failure::Fetch},
        {"SELECT trim(hex(zeroblob(7000000)), replace(hex(zeroblob(30)), '0', '1') || '0')",
         Failure::Fetch},
        {"SELECT length(trim(hex(zeroblob(7000)) || 'a', '10'))", Failure::None, 1},
    };
    // Resets the peak to what is in use now. The counter covers the whole process, so without this
    // the check at the end would include earlier tests.
    sqlite3_memory_highwater(1);
    for (const Case& c : cases) {
        // Shortened because the query with twenty columns would flood the message.
        SCOPED_TRACE(c.sql.substr(0, 80));
        Failure failure = Failure::None;
        std::unique_ptr<Rowset> rows =
            Execute(*connection, c.sql, &failure, std::chrono::milliseconds(1000));
        // Failing cases must get this far as well: their limits are met while the row is computed,
        // not when the statement is prepared.
        ASSERT_TRUE(rows);
        const FetchResult fetched = rows->Fetch();
        EXPECT_EQ(rows->LastError().failure, c.failure) << rows->LastError().detail;
        if (c.failure != Failure::None)
            continue;
        ASSERT_EQ(fetched, FetchResult::Row);
        // Starts at -1 because several cases expect 0, which a value left unwritten would
        // otherwise match.
        int64_t value = -1;
        EXPECT_TRUE(rows->IntegerValue(0, value));
        EXPECT_EQ(value, c.value);
    }
    // Reads the peak without resetting it. The refused queries count too, so they must be stopped
    // before their memory is taken, not after.
    EXPECT_LE(sqlite3_memory_highwater(0), data::kHeapLimit);
}

// The searching functions answer as SQLite's own do, for text, blobs, numbers, nulls, zero
// bytes and broken UTF-8 alike.
TEST(DatabaseTest, SearchFunctionsAnswerAsTheBuiltInOnes) {
    // 22 values, chosen for their edges: empty text and empty blob, a zero byte inside and at the
    // end, lone lead and continuation bytes of UTF-8, and numbers that the functions must treat as
    // text.
    TempDatabase db("CREATE TABLE v(x);"
                    "INSERT INTO v VALUES (NULL), (''), ('a'), ('ab'), ('abcab'), (' a b '),"
                    " ('钢芯铝绞线'), ('芯铝'), ('铝'), (x''), (x'00'), (x'610062'), (x'80'),"
                    " (x'C3'), (x'C3A9'), (x'61C3A9'), (x'A961'), (12), (2), (1.5), ('x' || x'00'),"
                    " ('ba');");
    // Each function runs on every combination of its arguments: 22^3 = 10648 rows for replace(),
    // 484 for each function of two arguments and 22 for each of one, 12650 in all. typeof() beside
    // quote() tells a NULL, a text and a blob apart even where they print alike.
    const char* sql = "SELECT typeof(r), quote(r) FROM (SELECT instr(a.x, b.x) AS r FROM v a, v b"
                      " UNION ALL SELECT replace(a.x, b.x, c.x) FROM v a, v b, v c"
                      " UNION ALL SELECT trim(a.x, b.x) FROM v a, v b"
                      " UNION ALL SELECT ltrim(a.x, b.x) FROM v a, v b"
                      " UNION ALL SELECT rtrim(a.x, b.x) FROM v a, v b"
                      " UNION ALL SELECT trim(x) FROM v UNION ALL SELECT ltrim(x) FROM v"
                      " UNION ALL SELECT rtrim(x) FROM v)";
    // SQLite's own functions, on a connection of the test's.
    std::vector<std::string> expected;
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open_v2(db.Path().c_str(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(plain, sql, -1, &statement, nullptr), SQLITE_OK);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Copied at once, because SQLite's pointers hold only until the next step. Neither column
        // can be null here: typeof() and quote() answer with text even for NULL.
        expected.push_back(
            std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + " " +
            reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
    }
    sqlite3_finalize(statement);
    sqlite3_close(plain);
    // Guards against an empty or cut-off list, which the comparison below could match by failing
    // the same way.
    ASSERT_GT(expected.size(), 10000u);

    std::unique_ptr<Connection> connection = Open(db.ConnectionString());
    ASSERT_TRUE(connection);
    std::unique_ptr<Rowset> rows = Execute(*connection, sql);
    ASSERT_TRUE(rows);
    std::vector<std::string> answered;
    while (rows->Fetch() == FetchResult::Row) {
        std::string_view type;
        std::string_view quoted;
        ASSERT_TRUE(rows->TextValue(0, type));
        ASSERT_TRUE(rows->TextValue(1, quoted));
        answered.push_back(std::string(type) + " " + std::string(quoted));
    }
    // The loop ends on a failure as it does at the end of the rows; this tells the two apart.
    EXPECT_EQ(rows->LastError().failure, Failure::None);
    // Compared by position, so both connections must also give their rows in the same order.
    EXPECT_EQ(answered, expected);
}

// Views are listed beside tables, and a view's columns take their types from the table columns
// they show.
TEST(DatabaseTest, ListsTablesAndTheirColumns) {
    TempDatabase db(kItems);
    std::unique_ptr<Connection> connection = Open(db.ConnectionString());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->TableNames(), (std::vector<std::string>{"items", "named"}));

    std::vector<std::pair<std::string, ColumnType>> columns;
    for (const data::ColumnInfo& column : connection->TableColumns("named"))
        columns.emplace_back(column.name, column.type);
    EXPECT_EQ(columns, (std::vector<std::pair<std::string, ColumnType>>{
                           {"name", ColumnType::Text}, {"price", ColumnType::Currency}}));
    EXPECT_EQ(connection->TableColumns("items").size(), 13u);
    // The name is looked up as plain data: a quote and a comment mark in it do not end the lookup
    // early and find `items`. An unknown name gives an empty list.
    EXPECT_TRUE(connection->TableColumns("items') --").empty());
    EXPECT_TRUE(connection->TableColumns("missing").empty());
}

} // namespace
