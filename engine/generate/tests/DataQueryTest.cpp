// The data run over a database query: a report made by its ProgID whose recordset names a
// temporary SQLite database; the rows become the grid's records as fetched records do.
#include "engine/generate/tests/DataRunSupport.h"

#include "engine/generate/RecordStore.h"

#include "platform/data/tests/TempDatabase.h"
#include "reuse/tests/MessageBoxRecorder.h"

#include "fvegn30/FVGroups.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace fvtest {
namespace {

using datatest::TempDatabase;

// The first record gives a value for each column and the second only its id, so one query covers
// both filled and null fields. Some values sit at a limit: big is 2^53 + 1, which a double cannot
// hold, price uses the four decimals a CY has, and photo begins with a zero byte. The note column
// declares no type at all.
constexpr const char* kItems =
    "CREATE TABLE items(id INTEGER, name VARCHAR(40), qty SMALLINT, big BIGINT, price MONEY,"
    " weight REAL, rate DECIMAL(10,2), done BOOLEAN, day DATE, at DATETIME, clock TIME,"
    " photo BLOB, note);"
    "INSERT INTO items VALUES(1, '钢芯铝绞线', 12, 9007199254740993, 1234.5678, 2.5, '0.35',"
    " 1, '2024-03-05', '2024-03-05 09:30:15', '18:00:00', x'00FF10', 'n');"
    "INSERT INTO items(id) VALUES(2);";

// A report with a detail grid, a report header and a sink advised on it, whose recordset runs a
// query.
struct QueryFixture : RunFixture {
    MessageBoxRecorder boxes;
    // The base class is built before the members, so report and sink exist by the time the
    // connection between them is made here.
    Advised advised{report, sink};

    QueryFixture(const std::string& connectionString, const char* sql) {
        SetQuery(connectionString, sql);
    }
    // After a template load: the grid and its recordset are new.
    void Rebind() {
        CComPtr<IFVDetailGrid> grid;
        report->get_DetailGrid(&grid);
        // CComPtr hands out its raw pointer for an output argument, so the old reference must be
        // released first or it would be overwritten without being given back. Fields fetched
        // before the load still belong to the old recordset and must be fetched again too.
        recordset.Release();
        grid->get_Recordset(&recordset);
    }
    // Only stores the two properties; the query itself runs in the next PrepareData. That lets a
    // test give the same report another query between runs.
    void SetQuery(const std::string& connectionString, const char* sql) {
        recordset->put_ConnectionString(CComBSTR(connectionString.c_str()));
        recordset->put_QuerySQL(CComBSTR(sql));
    }
    CComPtr<IFVField> AddField(const char* name, FVFieldType type) {
        CComPtr<IFVField> field;
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_EQ(recordset->AddField(CComBSTR(name), type, &field), S_OK);
        return field;
    }
    // Reaches the implementation behind the COM interface, for the time limit and memory budget
    // that the tests set. It asks the report object on each call, so unlike the recordset member
    // it needs no Rebind.
    fvegn::CFVRecordset& Records() { return *object->Recordset(); }
    // Texts in the order shown. Comparing the whole list with the expected one checks the number
    // of messages as well as their wording.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const ShownMessage& shown : boxes.shown)
            texts.emplace_back(shown.text.view());
        return texts;
    }
};

// Builds the expected text with the program's own exception class, so that the tests name a string
// id and argument instead of repeating the wording. The copy into std::string is made while the
// temporary exception and its text still exist.
std::string Message(FVReuse::FVStringId id, const std::string& argument) {
    return std::string(FVReuse::CFVException(id, argument.c_str()).GetText().view());
}

TEST(DataQueryTest, ColumnsFillTheFieldsOfTheirNamesByTheColumnType) {
    TempDatabase db(kItems);
    QueryFixture f(db.ConnectionString(),
                   "SELECT id, name, qty, big, price, price AS PriceText, weight, rate, done, day,"
                   " at, clock, photo, note, weight * qty, price * 2 AS double_price"
                   " FROM items ORDER BY id");
    struct Expected {
        const char* field;
        FVFieldType type;
        CComVariant first; // VT_EMPTY: null. The second record holds only the id, 2.
    };
    // Field names match columns without regard to case, and the field's type decides the value:
    // price becomes a CY for a currency field, 12345678 being 1234.5678 times 10,000, but plain
    // text for a string field. Dates count days from 30 December 1899, so 18:00 alone is 0.75. The
    // unnamed expression is the fifteenth column, hence Exp15, with 2.5 * 12 = 30. Missing has no
    // column and stays null.
    const Expected expected[] = {
        {"ID", fvftInteger, CComVariant(LONG(1))},
        {"Name", fvftString, CComVariant("钢芯铝绞线")},
        {"Qty", fvftInteger, CComVariant(LONG(12))},
        {"Big", fvftFloat, CComVariant(9007199254740992.0)},
        {"Price", fvftCurrency, CComVariant(CY{12345678})},
        {"PriceText", fvftString, CComVariant("1234.5678")},
        {"Weight", fvftFloat, CComVariant(2.5)},
        {"Rate", fvftFloat, CComVariant(0.35)},
        {"Done", fvftBoolean, CComVariant(SHORT(1))},
        {"Day", fvftDateTime, CComVariant(45356.0)},
        {"At", fvftDateTime, CComVariant(45356.0 + (9 * 3600 + 30 * 60 + 15) / 86400.0)},
        {"Clock", fvftDateTime, CComVariant(0.75)},
        {"Note", fvftString, CComVariant("n")},
        {"Exp15", fvftFloat, CComVariant(30.0)}, // weight * qty, no name of its own
        {"double_price", fvftCurrency, CComVariant(CY{24691356})},
        {"Missing", fvftString, CComVariant()},
    };
    // Runs parallel to expected, so index i means the same field in both. Index 0 must stay the
    // id, because the loop below treats it as the one field the second record fills.
    std::vector<CComPtr<IFVField>> fields;
    for (const Expected& e : expected)
        fields.push_back(f.AddField(e.field, e.type));
    // Kept out of the table because it is checked by its size, not its value. Its three bytes
    // start with a zero, so a length taken as that of a terminated string would come out as 0.
    CComPtr<IFVField> photo = f.AddField("Photo", fvftBinary);

    f.object->PrepareData();
    EXPECT_TRUE(f.boxes.shown.empty());
    ASSERT_EQ(f.RecordCount(), 2);
    EXPECT_EQ(f.Count(DISPID_FVREPORT_BEFOREPOSTRECORD), 2u);
    // A query takes the place of the fetch event, yet its rows are posted like others:
    // BeforePostRecord fires for each of the two, FetchRecord not at all.
    EXPECT_EQ(f.Count(DISPID_FVREPORT_FETCHRECORD), 0u);

    for (LONG record = 0; record < 2; ++record) {
        f.recordset->MoveTo(record);
        for (size_t i = 0; i < fields.size(); ++i) {
            SCOPED_TRACE(std::string(expected[i].field) + " in record " + std::to_string(record));
            // Record 0 takes the table's value; in record 1 the id is 2 and the other fields are
            // null.
            const CComVariant want = record == 0 ? expected[i].first
                                     : i == 0    ? CComVariant(LONG(2))
                                                 : CComVariant();
            BOOL isNull = FALSE;
            fields[i]->get_IsNull(&isNull);
            CComVariant value;
            fields[i]->get_Value(&value);
            if (want.vt == VT_EMPTY) {
                EXPECT_TRUE(isNull);
                continue;
            }
            EXPECT_FALSE(isNull);
            EXPECT_EQ(value, want);
        }
        // Starts at -1 so that a call that wrote nothing could not pass for the empty photo of the
        // second record, whose size is 0.
        LONG size = -1;
        photo->get_DataSize(&size);
        EXPECT_EQ(size, record == 0 ? 3 : 0);
    }
    f.object->UnprepareData();
}

TEST(DataQueryTest, FailuresShowTheEngineMessageAndLeaveTheReportUsable) {
    TempDatabase db(kItems);
    const std::string good = db.ConnectionString();
    // The count needs the whole endless recursion before it can give its first row, so only the
    // time limit ends it. The rows of endlessRows, in contrast, arrive one after another and fill
    // the store as they come.
    const char* endless = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n)"
                          " SELECT count(*) AS id FROM n";
    // A finite result of 20,000 rows that is still too much for the 100,000 budget of a Case, so
    // the store gives out long before the default minute is over.
    const char* manyRows = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n"
                           " WHERE x < 20000) SELECT x AS id, 'row ' || x AS name FROM n";
    const char* endlessRows =
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT x AS id FROM n";
    const std::string pipe = db.Folder() + "/pipe.db";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The last two members have defaults, so a case names them only when its limit matters. They
    // are filled by position: a case that sets storeBudget has to give timeLimit as well.
    struct Case {
        const char* what;
        std::string connectionString;
        const char* sql;
        std::string message;
        std::chrono::milliseconds timeLimit = std::chrono::minutes(1);
        size_t storeBudget = 100000;
    };
    // The argument is the connection string as the message shows it, which differs from the one
    // used when it holds a password: that part appears as ***.
    const auto cannotConnect = [](const std::string& shown) {
        return Message(FVReuse::IDS_FV_CANNOT_CONNECT, shown);
    };
    const auto cannotQuery = [](const char* sql) {
        return Message(FVReuse::IDS_FV_CANNOT_OPEN_QUERY, sql);
    };
    const std::string tooLong(FVReuse::LoadModuleString(FVReuse::IDS_FV_QUERY_TOO_LONG).view());
    const std::string outOfMemory(
        FVReuse::LoadModuleString(FVReuse::IDS_FV_OUT_OF_MEMORY_RECORDS).view());
    // The two endless-rows cases run the same SQL and differ in which limit is met first: with the
    // store's full budget the one-second limit ends the run, with the small default budget the
    // store fills up first. The statements that would write or attach are refused as queries, and
    // the message quotes their full text, including the part after the semicolon.
    const Case cases[] = {
        {"write", good, "DELETE FROM items", cannotQuery("DELETE FROM items")},
        {"attach", good, "ATTACH DATABASE 'x.db' AS x", cannotQuery("ATTACH DATABASE 'x.db' AS x")},
        {"second statement", good, "SELECT id FROM items; DELETE FROM items",
         cannotQuery("SELECT id FROM items; DELETE FROM items")},
        {"missing file", "Provider=SQLite;Data Source=missing.db", "SELECT id FROM items",
         cannotConnect("Provider=SQLite;Data Source=missing.db")},
        {"malformed", "Provider=SQLite;Data Source=\"" + db.Path(), "SELECT id FROM items",
         cannotConnect("Provider=SQLite;Data Source=\"" + db.Path())},
        {"password", "Provider=SQLite;Data Source=missing.db;Password=hunter2",
         "SELECT id FROM items",
         cannotConnect("Provider=SQLite;Data Source=missing.db;Password=***")},
        {"too long", good, endless, tooLong, std::chrono::milliseconds(20)},
        {"store full", good, manyRows, outOfMemory},
        // Sources that are no file: the pipe would block the run for ever.
        {"pipe", "Provider=SQLite;Data Source=" + pipe, "SELECT id FROM items",
         cannotConnect("Provider=SQLite;Data Source=" + pipe)},
        {"null device", "Provider=SQLite;Data Source=/dev/null", "SELECT 1 AS id",
         cannotConnect("Provider=SQLite;Data Source=/dev/null")},
        // Calls that no time limit can stop, and rows without end.
        {"long value", good, "SELECT instr(zeroblob(500000000), zeroblob(20000) || x'01') AS id",
         outOfMemory, std::chrono::seconds(1)},
        {"long random value", good, "SELECT randomblob(999999999) AS name", outOfMemory,
         std::chrono::seconds(1)},
        {"endless rows", good, endlessRows, tooLong, std::chrono::seconds(1),
         fvegn::CFVRecordStore::kMemoryBudget},
        {"endless rows in a small budget", good, endlessRows, outOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryFixture f(c.connectionString, c.sql);
        CComPtr<IFVField> id = f.AddField("id", fvftInteger);
        f.AddField("name", fvftString);
        // Both limits have to be set before PrepareData, which runs the query.
        f.Records().SetQueryTimeLimit(c.timeLimit);
        f.Records().SetStoreMemoryBudget(c.storeBudget);

        f.object->PrepareData();
        EXPECT_EQ(f.Messages(), std::vector<std::string>{c.message});
        // ASSERT, since the next line reads element 0 and must not be reached with an empty list.
        ASSERT_EQ(f.boxes.shown.size(), 1u);
        EXPECT_EQ(f.boxes.shown[0].type, FVReuse::MB_ICONERROR);
        EXPECT_EQ(f.RecordCount(), 0);
        // The run went on to its end.
        EXPECT_EQ(f.Count(DISPID_FVREPORT_PROCESSEND), 1u);
        f.object->UnprepareData();

        // The same report runs a good query next, over the database as it was.
        f.SetQuery(good, "SELECT id FROM items ORDER BY id");
        // The recorder is not cleared, so a count still at 1 means this run added no message. Two
        // records also show that the DELETE statements among the cases left the table alone.
        f.object->PrepareData();
        EXPECT_EQ(f.boxes.shown.size(), 1u);
        ASSERT_EQ(f.RecordCount(), 2);
        f.recordset->Last();
        LONG last = 0;
        // The id field was fetched before the failed run and still serves here, because no
        // template was loaded in between.
        id->get_AsInteger(&last);
        EXPECT_EQ(last, 2);
        f.object->UnprepareData();
    }
}

TEST(DataQueryTest, TheQueryRunsOnlyWhenTheReportAndTheRecordsetAllowIt) {
    // The file is missing: a query that ran would show its message.
    const std::string missing = "Provider=SQLite;Data Source=missing.db";
    struct Case {
        const char* what;
        std::string connectionString;
        const char* sql;
        BOOL skipQuery;
        BOOL allowQuery;
        // Decides all three results below. A query that runs shows the message for the missing
        // file, makes no records and does not fall back on the fetch event; one that does not run
        // leaves the single record to the handler.
        bool queried;
    };
    const Case cases[] = {
        {"query", missing, "SELECT 1", FALSE, TRUE, true},
        {"skipped", missing, "SELECT 1", TRUE, TRUE, false},
        {"not allowed", missing, "SELECT 1", FALSE, FALSE, false},
        {"no text", missing, "", FALSE, TRUE, false},
        {"no connection", "", "SELECT 1", FALSE, TRUE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueryFixture f(c.connectionString, c.sql);
        CComPtr<IFVField> name = f.AddField("Name", fvftString);
        f.recordset->put_SkipQuery(c.skipQuery);
        f.report->put_AllowDatabaseQuery(c.allowQuery);
        // The handler holds f and name by reference and is called during PrepareData, so both must
        // outlive the run. Other events pass through the same sink and are ignored, otherwise each
        // of them would append a record.
        f.sink->handler = [&](DISPID event, DISPPARAMS*) {
            if (event != DISPID_FVREPORT_FETCHRECORD)
                return;
            f.recordset->Append();
            name->put_AsString(CComBSTR("事件"));
            f.recordset->Post();
        };
        f.object->PrepareData();
        EXPECT_EQ(f.boxes.shown.size(), c.queried ? 1u : 0u);
        EXPECT_EQ(f.Count(DISPID_FVREPORT_FETCHRECORD), c.queried ? 0u : 1u);
        EXPECT_EQ(f.RecordCount(), c.queried ? 0 : 1);
        f.object->UnprepareData();
    }

    // The switch belongs to the object: templates and Clear leave it.
    QueryFixture f(missing, "SELECT 1");
    // Starts as FALSE, so the check below shows that a new report really answers TRUE.
    BOOL allowed = FALSE;
    f.report->get_AllowDatabaseQuery(&allowed);
    EXPECT_TRUE(allowed);
    // Switched off before the template is saved, so that the save, the load and Clear all lie
    // between this call and the final check.
    f.report->put_AllowDatabaseQuery(FALSE);
    CComBSTR text;
    ASSERT_EQ(f.report->SaveToStr(&text), S_OK);
    BOOL loaded = FALSE;
    f.report->LoadFromStr(text, &loaded);
    ASSERT_TRUE(loaded);
    f.report->Clear();
    f.report->get_AllowDatabaseQuery(&allowed);
    EXPECT_FALSE(allowed);
    EXPECT_EQ(f.report->get_AllowDatabaseQuery(nullptr), E_POINTER);
}

TEST(DataQueryTest, RelativeFilesAreTakenFromTheTemplateFolder) {
    TempDatabase db(kItems, "工程.db");
    std::string templateText;
    {
        // Three reports share the work: this one yields the template as text, the next saves that
        // text as a file beside the database, and the last loads the file. Each is a new object,
        // so the relative name can reach the last one only through the template.
        QueryFixture f("Provider=SQLite;Data Source=工程.db", "SELECT id FROM items");
        f.AddField("id", fvftInteger);
        CComBSTR text;
        ASSERT_EQ(f.report->SaveToStr(&text), S_OK);
        templateText = std::string(text.view());
    }
    const std::string file = db.Folder() + "/报表.rpt";
    {
        QueryFixture writer("", "");
        BOOL loaded = FALSE;
        writer.report->LoadFromStr(CComBSTR(templateText.c_str()), &loaded);
        BOOL saved = FALSE;
        writer.report->SaveToFile(CComBSTR(file.c_str()), &saved);
        ASSERT_TRUE(saved);
    }

    QueryFixture f("", "");
    BOOL loaded = FALSE;
    f.report->LoadFromFile(CComBSTR(file.c_str()), &loaded);
    ASSERT_TRUE(loaded);
    // The designer's connection set-up opens the files the report would: from the same folder.
    CComBSTR folder;
    ASSERT_EQ(f.report->_GetTemplateFolder(&folder), S_OK);
    EXPECT_EQ(std::string(folder.view()), db.Folder());
    // Loading replaced the grid and its recordset, so the fixture has to take the new one before
    // the records are counted.
    f.Rebind();
    f.object->PrepareData();
    EXPECT_TRUE(f.boxes.shown.empty());
    EXPECT_EQ(f.RecordCount(), 2);
    f.object->UnprepareData();

    // The same template from text has no folder: the name is taken from the current one.
    f.report->LoadFromStr(CComBSTR(templateText.c_str()), &loaded);
    ASSERT_TRUE(loaded);
    // Frees the first folder before the variable is used for output again; the call below would
    // otherwise overwrite the string without freeing it.
    folder.Empty();
    f.report->_GetTemplateFolder(&folder);
    EXPECT_EQ(folder.Length(), 0u);
    f.Rebind();
    f.object->PrepareData();
    EXPECT_EQ(f.Messages(),
              (std::vector<std::string>{
                  Message(FVReuse::IDS_FV_CANNOT_CONNECT, "Provider=SQLite;Data Source=工程.db")}));
    f.object->UnprepareData();
    // The current folder belongs to the whole process, so it is changed only around PrepareData
    // and put back before the checks. The message of the failed run is cleared too, because this
    // run is expected to show none.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(db.Folder());
    f.boxes.shown.clear();
    f.object->PrepareData();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(f.boxes.shown.empty());
    EXPECT_EQ(f.RecordCount(), 2);
    f.object->UnprepareData();
}

TEST(DataQueryTest, QueriedRecordsGroupAsFetchedOnes) {
    // Rows of one dept stand next to each other, so the value changes once and makes two groups.
    // The NULL amount still counts as a record.
    TempDatabase db("CREATE TABLE lines(dept TEXT, amount MONEY);"
                    "INSERT INTO lines VALUES('架线', 10.5), ('架线', 2.25), ('基础', 100),"
                    " ('基础', NULL), ('基础', 7);");
    QueryFixture f(db.ConnectionString(), "SELECT dept AS Dept, amount AS Amount FROM lines");
    f.AddField("Dept", fvftString);
    f.AddField("Amount", fvftCurrency);
    CComPtr<IFVDetailGrid> grid;
    f.report->get_DetailGrid(&grid);
    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);
    CComPtr<IFVGroup> group;
    groups->Add(&group);
    group->put_ByFields(CComBSTR("Dept"));
    CComPtr<IFVControl> control;
    f.controls->Add(fvctSummaryBox, &control);
    CComPtr<IFVSummaryBox> sum;
    control->get_AsSummaryBox(&sum);
    sum->put_DataField(CComBSTR("Amount"));

    f.object->PrepareData();
    EXPECT_TRUE(f.boxes.shown.empty());
    EXPECT_EQ(f.RecordCount(), 5);
    EXPECT_EQ(f.Count(DISPID_FVREPORT_GROUPBEGIN), 2u);
    EXPECT_EQ(f.Count(DISPID_FVREPORT_GROUPEND), 2u);
    // The box sums over both groups: 10.5 + 2.25 + 100 + 7 = 119.75, the null adding nothing.
    EXPECT_EQ(DisplayTextOf(CComQIPtr<IFVTextBox>(sum.p)), "119.75");
    f.object->UnprepareData();

    // Rows whose columns name no field still make records; an empty result makes none.
    for (auto [sql, records] : {std::pair{"SELECT 1 AS other FROM lines", 5},
                                std::pair{"SELECT dept FROM lines WHERE 0", 0}}) {
        SCOPED_TRACE(sql);
        f.SetQuery(db.ConnectionString(), sql);
        f.object->PrepareData();
        EXPECT_TRUE(f.boxes.shown.empty());
        EXPECT_EQ(f.RecordCount(), records);
        f.object->UnprepareData();
    }
}

} // namespace
} // namespace fvtest
