// The database query set-up on a temporary SQLite database with typed columns, nulls and an
// expression: the test, the fields made from the result's columns, the refusals that leave the
// fields alone, the query dialog driven as a person would, and a design whose query was set up
// here printed through the engine's query to PDF.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/DataLinkHelper.h"
#include "fvdes/model/DbQueryDialog.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/RecordsetDesign.h"

#include "platform/data/tests/TempDatabase.h"

#include "fvegn30/FVEnums.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace fvdestest {
namespace {

using namespace fvdes;
using datatest::TempDatabase;

// The declared column types matter, because the field types are taken from them. The first row
// fills every column; the second gives only the id, so its other columns are null.
const char* const kQueryItems =
    "CREATE TABLE items(id INTEGER, name VARCHAR(20), qty INT, price MONEY, done BOOLEAN,"
    " day DATE, photo BLOB, weight REAL);"
    "INSERT INTO items VALUES(1, '钢芯铝绞线', 12, 1234.5678, 1, '2024-03-05', x'010203', 2.5);"
    "INSERT INTO items(id) VALUES(2);";

// The ninth column is an expression without an alias and so has no name of its own to offer; the
// tenth is a plain column under an alias.
const char* const kAllColumns =
    "SELECT id, name, qty, price, done, day, photo, weight, weight * qty, qty AS count FROM items";

// The fields of a recordset as "name:type" joined with spaces.
std::string QueryFieldsText(const CFVRecordsetDesign& recordset) {
    std::string text;
    for (auto& field : recordset.Fields()) {
        // The blank goes before every field but the first, so the text has none at its end and is
        // empty for a recordset without fields.
        if (!text.empty())
            text += " ";
        text += field->GetName().str() + ":" + std::to_string(field->FieldType());
    }
    return text;
}

// Members are destroyed in reverse order: the design goes first, then the driver, and the database
// last, so the file outlives whatever queries it.
class QueryFixture : public ::testing::Test {
protected:
    // The grid starts with the single field "Old" and no columns. "Old:1" in a later check
    // therefore means that the fields were left alone or restored.
    QueryFixture() : db(kQueryItems) { fixture.Attach(ReportText(GridText({"Old"}, {}))); }
    // Looked up from the root at each call, so the tests hold no reference to the recordset across
    // an Undo.
    CFVRecordsetDesign& Recordset() { return fixture.Root().DetailGrid()->Recordset(); }
    void SetQuery(const std::string& connection, const std::string& sql) {
        Recordset().PutConnectionString(CString(connection), fvckGeometry);
        Recordset().PutQuerySQL(CString(sql), fvckGeometry);
    }
    // Returns the texts of all boxes the driver has seen since the test began, oldest first. A
    // test that checks in rounds has to remember how many there were before.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const ui::MessageBoxRecord& box : driver.MessageBoxes())
            texts.push_back(box.text);
        return texts;
    }

    TempDatabase db;
    ui::TestDriver driver;
    DesignerFixture fixture;
};

TEST_F(QueryFixture, FieldsFollowTheResultsColumnsAndTheirTypes) {
    SetQuery(db.ConnectionString(), kAllColumns);
    // The answer is queued before the call, because the question appears while the call is
    // running.
    driver.AnswerMessageBox(IDOK);
    ASSERT_TRUE(AutoGenerateFieldsWithUndo(Recordset()));
    EXPECT_EQ(Messages(), std::vector<std::string>{"已经存在的字段将被清除，继续进行？"});
    // Types follow the declarations, so INTEGER and INT both give 3. The unnamed expression is
    // called after its position, 9 written as 09, and gets type 1, the same as the VARCHAR column,
    // although its value is a number. The alias renames qty but keeps its type.
    EXPECT_EQ(QueryFieldsText(Recordset()),
              "id:3 name:1 qty:3 price:6 done:7 day:8 photo:9 weight:5 Exp09:1 count:3");

    // One step of the whole grid brings the old field back.
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(QueryFieldsText(Recordset()), "Old:1");
}

TEST_F(QueryFixture, ColumnsOfOneNameGiveFieldsOfDifferentNames) {
    // Result columns may share a name, but fields may not.
    SetQuery(db.ConnectionString(), "SELECT qty, qty, QTY FROM items");
    driver.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Recordset().AutoGenerateFields());
    ASSERT_EQ(Recordset().Fields().size(), 3u);
    // The first column keeps its name. For the others, looking up the field's name must lead back
    // to its own index; if it were shared with an earlier field, the lookup would stop there and
    // return a smaller number.
    EXPECT_EQ(Recordset().Fields()[0]->GetName(), "qty");
    for (size_t i = 1; i < 3; ++i)
        EXPECT_EQ(Recordset().IndexOfFieldByName(Recordset().Fields()[i]->GetName()),
                  static_cast<int>(i));
}

TEST_F(QueryFixture, SettingsThatDoNotWorkAreToldAndLeaveTheFields) {
    const std::string good = db.ConnectionString();
    // The folder exists but the file does not. The password is there to show that the message puts
    // *** in its place.
    const std::string missing =
        "Provider=SQLite;Data Source=" + db.Folder() + "/missing.db;Password=hunter2";
    struct Case {
        std::string connection;
        std::string sql;
        std::string message;
    };
    // Refused are statements that change or attach something, two statements in one text, a table
    // that does not exist, a file that does not exist and a connection string with an unclosed
    // quote. An empty connection or SQL text gets a message of its own.
    const Case cases[] = {
        {good, "DELETE FROM items", "未能用指定的查询 SQL 语句 'DELETE FROM items' 打开数据。 "},
        {good, "ATTACH 'other.db' AS other",
         "未能用指定的查询 SQL 语句 'ATTACH 'other.db' AS other' 打开数据。 "},
        {good, "SELECT 1; SELECT 2", "未能用指定的查询 SQL 语句 'SELECT 1; SELECT 2' 打开数据。 "},
        {good, "SELECT nothing FROM nowhere",
         "未能用指定的查询 SQL 语句 'SELECT nothing FROM nowhere' 打开数据。 "},
        {missing, "SELECT 1",
         "未能用指定的连接串 'Provider=SQLite;Data Source=" + db.Folder() +
             "/missing.db;Password=***' 连接到数据源。 "},
        {"Provider=SQLite;Data Source='" + db.Path(), "SELECT 1",
         "未能用指定的连接串 'Provider=SQLite;Data Source='" + db.Path() + "' 连接到数据源。 "},
        {good, "", "没有定义数据库连接串或查询 SQL 语句。"},
        {"", "SELECT 1", "没有定义数据库连接串或查询 SQL 语句。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connection + " / " + c.sql);
        // The driver keeps the boxes of earlier rounds, so each round looks only at those added
        // after this count.
        const size_t before = driver.MessageBoxes().size();
        // Set by the callback that receives each field. It must stay false: a query that fails may
        // not deliver some of its fields first.
        bool added = false;
        EXPECT_FALSE(DataLinkHelper::GenerateFields([&](LONG, const CString&) { added = true; },
                                                    CString(c.connection), CString(c.sql), "",
                                                    false));
        EXPECT_FALSE(added);
        // Returns nothing to check; its outcome is the message it shows, the second of the round.
        DataLinkHelper::TestQuery(CString(c.connection), CString(c.sql), "");
        // The recordset's own generation (the stored string keeps no password).
        SetQuery(c.connection, c.sql);
        driver.AnswerMessageBox(IDOK); // the question about replacing the fields
        EXPECT_FALSE(AutoGenerateFieldsWithUndo(Recordset()));
        // The question was answered with OK, and still the old field is there: the fields are
        // replaced only once the query has worked.
        EXPECT_EQ(QueryFieldsText(Recordset()), "Old:1");
        const std::vector<std::string> all = Messages();
        const std::vector<std::string> shown(all.begin() + static_cast<long>(before), all.end());
        // Each round shows four boxes: one from GenerateFields, one from TestQuery, then the
        // question and the failure from the recordset. This is an ASSERT because the lines below
        // index up to shown[3]. Only the first 30 bytes of that last text are compared; in UTF-8
        // that ends just after the opening quote and one letter of a connection string, well
        // before the password.
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[0], c.message);
        EXPECT_EQ(shown[1], c.message);
        EXPECT_EQ(shown[2], "已经存在的字段将被清除，继续进行？");
        // The stored string kept no password, so the last message quotes it without one.
        EXPECT_EQ(shown[3].substr(0, 30), c.message.substr(0, 30));
        // Checked over all four, including the last one, whose end is not compared above.
        for (const std::string& text : shown)
            EXPECT_EQ(text.find("hunter2"), std::string::npos);
    }
    EXPECT_EQ(Recordset().ConnectionString().str().find("hunter2"), std::string::npos);
}

TEST_F(QueryFixture, TestOfWorkingSettingsPasses) {
    // The last argument is the template's folder; it can be empty here because the path is
    // absolute.
    DataLinkHelper::TestQuery(CString(db.ConnectionString()), kAllColumns, "");
    // A relative file is taken from the template's folder.
    DataLinkHelper::TestQuery("Provider=SQLite;Data Source=test.db", "SELECT * FROM items",
                              CString(db.Folder()));
    // Success is reported too, so each of the two calls leaves one box.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"数据库连接串与查询SQL语句测试通过。",
                                                    "数据库连接串与查询SQL语句测试通过。"}));
}

// The dialog is opened inside EditDataSource, which gives the test no handle, so it is found by
// its exact title among the visible top-level windows. A changed title makes this return null.
HWND QueryDialogWindow() {
    for (HWND window : ui::TopLevelWindows())
        if (IsWindowVisible(window) &&
            ui::GetWindowText(window).str() == "设置数据库连接串与查询SQL - FolvoReport")
            return window;
    return nullptr;
}

void ClickQueryDialogButton(HWND dialog, int id) {
    // This is the message a real click sends to the dialog. SendMessage returns only after the
    // dialog has handled it, so a test can read the result on its next line.
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST_F(QueryFixture, DialogTestsStoresTrimmedTextsAndRecordsOneStep) {
    const std::string connection = db.ConnectionString() + ";Password=hunter2";
    // Must be set up before EditDataSource, which does not return until the dialog is closed. The
    // driver runs the lambda while the dialog waits for input, and the lambda has to close it with
    // OK or Cancel.
    driver.WhenStalled([&] {
        HWND dialog = QueryDialogWindow();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, CFVDbQueryDialog::kIdSql)), "");
        // The blanks here and the tab in the SQL are there to be trimmed.
        SetDlgItemText(dialog, CFVDbQueryDialog::kIdConnection, ("  " + connection + " ").c_str());
        SetDlgItemText(dialog, CFVDbQueryDialog::kIdSql, "\tSELECT * FROM items  ");
        ClickQueryDialogButton(dialog, CFVDbQueryDialog::kIdTest);
        ClickQueryDialogButton(dialog, IDOK);
    });
    // Starts the count at zero, so that the steps counted below come from the dialog alone.
    fixture.Core().UndoHistory().Clear();
    Recordset().EditDataSource();
    EXPECT_EQ(Messages(), std::vector<std::string>{"数据库连接串与查询SQL语句测试通过。"});
    // Stored without the surrounding blanks and without the password, though the test inside the
    // dialog ran with the full text.
    EXPECT_EQ(Recordset().ConnectionString(), CString(db.ConnectionString()));
    EXPECT_EQ(Recordset().QuerySQL(), "SELECT * FROM items");
    // Connection and SQL both changed, yet they form one step.
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 1);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(Recordset().QuerySQL(), "");

    // OK without a change, and Cancel after a change, record nothing.
    fixture.Core().UndoHistory().Clear();
    // The Undo above emptied both texts again, so the dialog opens with them and OK finds nothing
    // changed.
    driver.WhenStalled([] { ClickQueryDialogButton(QueryDialogWindow(), IDOK); });
    Recordset().EditDataSource();
    driver.WhenStalled([] {
        HWND dialog = QueryDialogWindow();
        SetDlgItemText(dialog, CFVDbQueryDialog::kIdSql, "SELECT 1");
        ClickQueryDialogButton(dialog, IDCANCEL);
    });
    Recordset().EditDataSource();
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 0);
    EXPECT_EQ(Recordset().QuerySQL(), "");
}

TEST_F(QueryFixture, ChoosingADatabaseFileWritesItsConnectionString) {
    // Answers are used in the order they are queued: the first click on the prompt button chooses
    // the database file, the second gets the empty handler and counts as cancelled.
    driver.AnswerCommonDialog(
        [&](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, db.Path()); });
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND) {}); // cancelled
    // Kept outside the lambda because the dialog and its edit boxes are gone when EditDataSource
    // returns.
    std::string first;
    std::string second;
    driver.WhenStalled([&] {
        HWND dialog = QueryDialogWindow();
        SetDlgItemText(dialog, CFVDbQueryDialog::kIdSql, "SELECT id FROM items");
        ClickQueryDialogButton(dialog, CFVDbQueryDialog::kIdPrompt);
        first = ui::GetWindowText(GetDlgItem(dialog, CFVDbQueryDialog::kIdConnection)).str();
        ClickQueryDialogButton(dialog, CFVDbQueryDialog::kIdPrompt);
        second = ui::GetWindowText(GetDlgItem(dialog, CFVDbQueryDialog::kIdConnection)).str();
        // Choosing a file writes the connection text only; SQL typed before must survive.
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(dialog, CFVDbQueryDialog::kIdSql)),
                  "SELECT id FROM items");
        ClickQueryDialogButton(dialog, IDOK);
    });
    Recordset().EditDataSource();
    EXPECT_EQ(first, "Provider=SQLite;Data Source=\"" + db.Path() + "\"");
    // Cancelling leaves the text that was there.
    EXPECT_EQ(second, first);
    // The stored string, with its quoted path, must also open the database, not just look right.
    DataLinkHelper::TestQuery(Recordset().ConnectionString(), Recordset().QuerySQL(), "");
    EXPECT_EQ(Messages().back(), "数据库连接串与查询SQL语句测试通过。");
}

TEST_F(QueryFixture, ChosenFilesBesideTheTemplateAreNamedRelatively) {
    TempDatabase elsewhere("CREATE TABLE t(x);", "other.db");
    // The path is captured by value, since the handlers run after the loop, when the list it
    // refers to no longer exists.
    for (const std::string& path : {db.Path(), elsewhere.Path()})
        driver.AnswerCommonDialog(
            [path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
    // The first file lies in the template's folder and is named without a path. The second lies
    // elsewhere and keeps its full path.
    EXPECT_EQ(DataLinkHelper::PromptConnectionString(nullptr, "", CString(db.Folder())),
              CString("Provider=SQLite;Data Source=\"test.db\""));
    EXPECT_EQ(DataLinkHelper::PromptConnectionString(nullptr, "", CString(db.Folder())),
              CString("Provider=SQLite;Data Source=\"" + elsewhere.Path() + "\""));
    // Cancelled: nothing.
    EXPECT_FALSE(DataLinkHelper::PromptConnectionString(nullptr, "", ""));
}

// The "-" sends the extracted text to the pipe, and error output is dropped. If the tool cannot be
// run, the result is an empty string, so the caller's searches fail with an empty text instead of
// the test crashing.
std::string QueryPdfText(const std::filesystem::path& pdf) {
    std::string text;
    if (FILE* pipe =
            popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t read = 0;
        // Output can be longer than the buffer, so it is read until fread returns 0. The buffer is
        // not zero-terminated, hence the explicit length in append.
        while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

TEST_F(QueryFixture, DesignSetUpHerePrintsThroughTheEnginesQuery) {
    SetQuery(db.ConnectionString(), "SELECT name, qty, price FROM items ORDER BY id");
    driver.AnswerMessageBox(IDOK);
    ASSERT_TRUE(Recordset().AutoGenerateFields());
    // The fixture's grid has no columns, so without this step there would be nothing to print the
    // fields in.
    ASSERT_TRUE(fixture.Root().DetailGrid()->AutoGenerateColumns());
    // The export below runs on the report object, so the edits made in the designer are posted to
    // it first.
    ASSERT_EQ(fixture.Designer().Post(), S_OK);

    IFolvoReport* report = fixture.Report();
    // Switched on before the export, which has to run the query itself.
    report->put_AllowDatabaseQuery(TRUE);
    const std::filesystem::path pdf = std::filesystem::path(db.Folder()) / "items.pdf";
    ASSERT_EQ(report->ExportDirect(fvetPDF, CComBSTR(pdf.string().c_str()), FALSE), S_OK);
    const std::string text = QueryPdfText(pdf);
    // This name occurs only in the database, not in the design, so finding it in the PDF shows
    // that the engine ran the query.
    EXPECT_NE(text.find("钢芯铝绞线"), std::string::npos) << text;
    EXPECT_NE(text.find("12"), std::string::npos) << text;
}

} // namespace
} // namespace fvdestest
