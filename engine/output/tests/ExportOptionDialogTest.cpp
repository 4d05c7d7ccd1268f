// The export option dialogs answered as a person would: what each shows, which switches it
// enables, what OK refuses and what it stores, and the file chooser behind "...".
#include "engine/output/EngineResources.h"
#include "engine/output/ExportOptions.h"

#include "reuse/FVException.h"
#include "reuse/tests/MessageBoxRecorder.h"

#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace fvegn;

namespace {

// Fixture for driving the modal option dialogs from a test. Show queues a step with the driver and
// then opens the dialog, so control runs from the test into ShowOptionDlg, from there into the
// step, and back once the step has closed the dialog with OK or Cancel. Results are read from two
// places: the dialog's controls inside the step, and the option object afterwards. googletest
// builds a new fixture for each test, but the driver and the recorded boxes are shared by all
// cases looped over within one test.
class ExportOptionDialogTest : public ::testing::Test {
public:
    // Makes an option of the type and gives it a file name, empty by default. The check is EXPECT
    // and not ASSERT because googletest's fatal assertions cannot be used in a function that
    // returns a value.
    static CComPtr<IFVExportOption> Option(FVExportType type, const std::string& file = "") {
        CComPtr<IFVExportOption> option;
        EXPECT_EQ(CreateExportOption(type, &option), S_OK);
        option->put_FileName(CComBSTR(file.c_str()));
        return option;
    }
    // Shows the option's dialog; the step acts in it (the active window while it runs).
    BOOL Show(IFVExportOption* option, std::function<void(HWND)> step) {
        // Queued before the dialog opens, because ShowOptionDlg returns only after the dialog has
        // closed. The step is captured by value, and the active window is looked up when the step
        // runs, not here, where no dialog exists yet.
        driver.WhenStalled([step] { step(GetActiveWindow()); });
        // -1 is nonzero, so if the call left it unwritten, the cases that expect a cancel would
        // fail instead of passing by luck.
        BOOL confirmed = -1;
        EXPECT_EQ(option->ShowOptionDlg(&confirmed), S_OK);
        // A step leaves the queue when it runs. One still pending means that no dialog came up to
        // run it, and that the checks inside it were never made.
        EXPECT_EQ(driver.PendingSteps(), 0u) << "the dialog did not show";
        return confirmed;
    }
    // SendDlgItemMessage returns only after the button has handled the click, so the next line of
    // a step can already read its effect.
    static void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }
    static std::string Text(HWND dialog, int id) {
        return ui::GetWindowText(GetDlgItem(dialog, id)).str();
    }
    // Reads the name stored in the option, not the text in the dialog's edit. The two differ while
    // a dialog is open or after a Cancel.
    static std::string FileName(IFVExportOption* option) {
        CComBSTR name;
        option->get_FileName(&name);
        return name.ToCString().str();
    }

    ui::TestDriver driver;
    MessageBoxRecorder boxes;
};

} // namespace

// Opens the dialog of every type that has one and compares its controls with a table row. RTF is
// missing from the table because its option shows no dialog, which the next test covers.
TEST_F(ExportOptionDialogTest, EachTypeHasItsDialogWithItsOwnControls) {
    const int switches[] = {IDC_FV_EXPORT_PAGE_BREAK, IDC_FV_EXPORT_PAGE_HEADER_FOOTER,
                            IDC_FV_EXPORT_ONLY_DETAIL_GRID, IDC_FV_EXPORT_SUPRESS_EMPTY_LINES};
    const int textSwitches[] = {IDC_FV_EXPORT_GRID_LINES, IDC_FV_EXPORT_CN_GRAPH_CHARS,
                                IDC_FV_EXPORT_TAB_CHARS};
    struct Case {
        FVExportType type;
        const char* caption;
        bool switches;
        bool textSwitches;
        // The edits go by number because one id serves two meanings: 219 holds the delimiter in
        // the CSV dialog and the minimum column width in the Excel dialog.
        const char* edit219; // null: no such edit
        const char* edit220;
    };
    const Case cases[] = {
        {fvetTXT, "导出文本文件 - FolvoReport", true, true, nullptr, nullptr},
        {fvetCSV, "导出CSV文件 - FolvoReport", true, false, ",", nullptr},
        {fvetXLS, "导出Excel文件 - FolvoReport", true, false, "2", "2"},
        {fvetHTM, "导出HTM文件 - FolvoReport", true, false, nullptr, nullptr},
        {fvetPDF, "导出PDF文件 - FolvoReport", false, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        CComPtr<IFVExportOption> option = Option(c.type, "/srv/预算/送电线路");
        const BOOL confirmed = Show(option, [&](HWND dialog) {
            EXPECT_EQ(ui::GetWindowText(dialog).str(), c.caption);
            EXPECT_EQ(Text(dialog, IDC_FV_EXPORT_FILE), "/srv/预算/送电线路");
            EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDC_FV_EXPORT_FILE);
            EXPECT_EQ(Text(dialog, IDC_FV_EXPORT_CHOOSE_FILE), "...");
            EXPECT_EQ(Text(dialog, IDOK), "确定");
            EXPECT_EQ(Text(dialog, IDCANCEL), "取消");
            // Comparing presence with the flag tests both directions: a switch must exist where
            // the row says true and must be absent where it says false, as in the PDF dialog.
            for (int id : switches)
                EXPECT_EQ(GetDlgItem(dialog, id) != nullptr, c.switches) << id;
            for (int id : textSwitches)
                EXPECT_EQ(GetDlgItem(dialog, id) != nullptr, c.textSwitches) << id;
            // A new text option aligns with tabs and has every other switch off.
            if (c.textSwitches) {
                EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FV_EXPORT_TAB_CHARS), BST_CHECKED);
            }
            // A null text means the edit must not exist, and the inner check keeps that null from
            // being compared as a string. For CSV, 219 must show "," and 220 must be absent.
            for (auto [id, text] : {std::pair{219, c.edit219}, std::pair{220, c.edit220}}) {
                EXPECT_EQ(GetDlgItem(dialog, id) != nullptr, text != nullptr) << id;
                if (text) {
                    EXPECT_EQ(Text(dialog, id), text) << id;
                }
            }
            // Each step has to close the dialog itself, or ShowOptionDlg would not return.
            Click(dialog, IDCANCEL);
        });
        EXPECT_FALSE(confirmed);
    }
}

TEST_F(ExportOptionDialogTest, AnRtfOptionHasNoDialogAndReportsACancel) {
    CComPtr<IFVExportOption> option = Option(fvetRTF, "/srv/out.rtf");
    // This step is meant never to run; it fails the test if a dialog appears and runs it.
    driver.WhenStalled([] { ADD_FAILURE() << "a dialog was shown"; });
    // Starts as TRUE, so the FALSE expected below can only have been written by the call.
    BOOL confirmed = TRUE;
    EXPECT_EQ(option->ShowOptionDlg(&confirmed), S_OK);
    EXPECT_FALSE(confirmed);
    // The reverse of the check in Show: the step must still be waiting, which shows that no dialog
    // ran it.
    EXPECT_EQ(driver.PendingSteps(), 1u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(option->ShowOptionDlg(nullptr), E_POINTER);
}

// Every switch of the text dialog clicked over: OK stores them all with the file, Cancel none.
TEST_F(ExportOptionDialogTest, OkStoresEveryChoiceAndCancelNone) {
    // Both rounds make the same edits on a new option and differ only in the closing button, so
    // the Cancel round starts from the defaults and not from what OK stored.
    for (bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        CComPtr<IFVExportOption> option = Option(fvetTXT, "/srv/a.txt");
        const BOOL confirmed = Show(option, [confirm](HWND dialog) {
            // The clicks below depend on each other: page breaks enable the header and footer
            // switch, which the grid-only switch disables again, so it is clicked between the two.
            // Grid lines likewise come before the line characters.
            SetDlgItemText(dialog, IDC_FV_EXPORT_FILE, "/srv/分项/b");
            // In an order that has each one enabled when it is clicked.
            for (int id :
                 {IDC_FV_EXPORT_PAGE_BREAK, IDC_FV_EXPORT_PAGE_HEADER_FOOTER,
                  IDC_FV_EXPORT_ONLY_DETAIL_GRID, IDC_FV_EXPORT_SUPRESS_EMPTY_LINES,
                  IDC_FV_EXPORT_GRID_LINES, IDC_FV_EXPORT_CN_GRAPH_CHARS, IDC_FV_EXPORT_TAB_CHARS})
                Click(dialog, id);
            Click(dialog, confirm ? IDOK : IDCANCEL);
        });
        EXPECT_EQ(confirmed != FALSE, confirm);
        // OK stores the typed name as it stands. "/srv/分项/b" gets no ".txt"; only the file chooser
        // adds an extension.
        EXPECT_EQ(FileName(option), confirm ? "/srv/分项/b" : "/srv/a.txt");
        CComPtr<IFVE2TXTOption> txt;
        option->get_AsE2TXTOption(&txt);
        // "on" is the expected value of a switch that starts off: true after OK, false after
        // Cancel. "off" is the reverse, for the tab switch, which starts checked and is cleared by
        // its click.
        const VARIANT_BOOL on = confirm ? VARIANT_TRUE : VARIANT_FALSE;
        const VARIANT_BOOL off = confirm ? VARIANT_FALSE : VARIANT_TRUE;
        // The header and footer switch is expected to be stored as true although the later
        // grid-only click has disabled it: disabling a switch does not clear its choice.
        for (auto [get, expected] : {std::pair{&IFVE2TXTOption::get_ExportPageBreak, on},
                                     std::pair{&IFVE2TXTOption::get_ExportPageHeaderFooter, on},
                                     std::pair{&IFVE2TXTOption::get_OnlyExportDetailGrid, on},
                                     std::pair{&IFVE2TXTOption::get_SupressEmptyLines, on},
                                     std::pair{&IFVE2TXTOption::get_WriteDetailGridLine, on},
                                     std::pair{&IFVE2TXTOption::get_UsingCNGraphChar, on},
                                     std::pair{&IFVE2TXTOption::get_UsingTabChar, off}}) {
            // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a getter that writes
            // nothing fails the comparison.
            VARIANT_BOOL value = 7;
            ((*txt).*get)(&value);
            EXPECT_EQ(value, expected);
        }
    }
}

// OK checks the file first, then the type's own values; a refusal says why with the information
// icon, keeps the dialog open with the focus on what to put right, and stores nothing.
TEST_F(ExportOptionDialogTest, OkRefusesWhatTheExportCannotUse) {
    struct Case {
        const char* what;
        FVExportType type;
        const char* file;
        const char* edit219; // null: left as shown
        const char* edit220;
        UINT refusal; // 0: accepted
        int focus;    // where a refusal puts the focus
    };
    // The Excel rows pin both ends of the allowed range: 0 and 21 are refused, 1 and 20 accepted,
    // each end tried for width and for height. The delimiter is stored in a single CHAR, so the
    // full-width semicolon, which takes several bytes, is refused while the plain ";" passes.
    const Case cases[] = {
        {"no file", fvetTXT, "", nullptr, nullptr, FVReuse::IDS_FV_NO_EXPORT_FILE,
         IDC_FV_EXPORT_FILE},
        {"no file comes before no delimiter", fvetCSV, "", "", nullptr,
         FVReuse::IDS_FV_NO_EXPORT_FILE, IDC_FV_EXPORT_FILE},
        {"no delimiter", fvetCSV, "/srv/a", "", nullptr, FVReuse::IDS_FV_CSV_SEPARATOR_EMPTY,
         IDC_FV_EXPORT_DELIMITER},
        {"a delimiter of more than one byte", fvetCSV, "/srv/a", "；", nullptr,
         FVReuse::IDS_FV_CSV_SEPARATOR_UNUSABLE, IDC_FV_EXPORT_DELIMITER},
        {"a quote for a delimiter", fvetCSV, "/srv/a", "\"", nullptr,
         FVReuse::IDS_FV_CSV_SEPARATOR_UNUSABLE, IDC_FV_EXPORT_DELIMITER},
        {"a semicolon", fvetCSV, "/srv/a", ";", nullptr, 0, 0},
        {"width 0", fvetXLS, "/srv/a", "0", "5", FVReuse::IDS_FV_MIN_CELL_SIZE_RANGE,
         IDC_FV_EXPORT_MIN_COLUMN_WIDTH},
        {"height 21", fvetXLS, "/srv/a", "5", "21", FVReuse::IDS_FV_MIN_CELL_SIZE_RANGE,
         IDC_FV_EXPORT_MIN_ROW_HEIGHT},
        {"a negative width", fvetXLS, "/srv/a", "-1", "5", FVReuse::IDS_FV_MIN_CELL_SIZE_RANGE,
         IDC_FV_EXPORT_MIN_COLUMN_WIDTH},
        {"a width that is no number", fvetXLS, "/srv/a", "宽", "5",
         FVReuse::IDS_FV_MIN_CELL_SIZE_RANGE, IDC_FV_EXPORT_MIN_COLUMN_WIDTH},
        {"1 and 20", fvetXLS, "/srv/a", "1", "20", 0, 0},
        {"20 and 1", fvetXLS, "/srv/a", "20", "1", 0, 0},
        {"HTML takes any file", fvetHTM, "/srv/a", nullptr, nullptr, 0, 0},
        {"PDF takes any file", fvetPDF, "/srv/a", nullptr, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder outlives a case, so it is emptied here to let the count of one below refer
        // to this case alone.
        boxes.shown.clear();
        // This name appears in no row of the table, so a refused OK that had stored its file all
        // the same would show up.
        CComPtr<IFVExportOption> option = Option(c.type, "/srv/before");
        // Filled in by the step, since the focus can only be asked for while the dialog is still
        // open.
        int focus = 0;
        const BOOL confirmed = Show(option, [&](HWND dialog) {
            SetDlgItemText(dialog, IDC_FV_EXPORT_FILE, c.file);
            // Null leaves the edit alone, while an empty string clears it. The CSV edit starts
            // with ",", so the "no delimiter" case must pass "" to empty it.
            if (c.edit219)
                SetDlgItemText(dialog, 219, c.edit219);
            if (c.edit220)
                SetDlgItemText(dialog, 220, c.edit220);
            Click(dialog, IDOK);
            // An accepted OK has already closed the dialog, so there is nothing left to cancel.
            // After a refusal it is still open and must be closed by hand.
            if (!c.refusal)
                return;
            focus = GetDlgCtrlID(GetFocus());
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(confirmed != FALSE, c.refusal == 0);
        if (c.refusal) {
            // Fatal, because the next lines index the first box and must not run on an empty list.
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].text, FVReuse::LoadModuleString(c.refusal));
            // MB_OK is 0, so a box with just an OK button and this icon has exactly the icon's
            // value as its type.
            EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_ICONINFORMATION));
            EXPECT_EQ(focus, c.focus);
            EXPECT_EQ(FileName(option), "/srv/before");
            continue;
        }
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(FileName(option), c.file);
        // The query gives a null pointer for every other type, so the delimiter is checked only
        // for CSV. The one accepted CSV row has a delimiter text, which the index below relies on.
        if (CComQIPtr<IFVE2CSVOption> csv(option.p); csv) {
            CHAR delimiter = 0;
            csv->get_DelimiterChar(&delimiter);
            EXPECT_EQ(delimiter, c.edit219[0]);
        }
        if (CComQIPtr<IFVE2XLSOption> xls(option.p); xls) {
            SHORT width = 0, height = 0;
            xls->get_MinColumnWidth(&width);
            xls->get_MinRowHeight(&height);
            // The numbers are compared as decimal text, so an accepted row must write them
            // plainly, as "1" or "20", without leading zeros or blanks.
            EXPECT_EQ(std::to_string(width), c.edit219);
            EXPECT_EQ(std::to_string(height), c.edit220);
        }
    }
}

// Page headers and footers are offered only with page breaks and not for the grid alone; the
// text dialog's line characters only with grid lines.
TEST_F(ExportOptionDialogTest, SwitchesAreEnabledOnlyWhileTheyMeanSomething) {
    struct Case {
        const char* what;
        FVExportType type;
        bool pageBreakStored;
        std::vector<int> clicks;
        bool headerFooter;
        bool lineCharacters; // text dialog only
    };
    // Clicks toggle, so listing grid lines twice ends with them off again. Rows for other types
    // carry false in the last field, which is read for the text dialog alone.
    const Case cases[] = {
        {"a new option", fvetTXT, false, {}, false, false},
        {"page breaks", fvetTXT, false, {IDC_FV_EXPORT_PAGE_BREAK}, true, false},
        {"page breaks for the grid alone",
         fvetTXT,
         false,
         {IDC_FV_EXPORT_PAGE_BREAK, IDC_FV_EXPORT_ONLY_DETAIL_GRID},
         false,
         false},
        {"page breaks stored", fvetTXT, true, {}, true, false},
        {"page breaks stored, then off", fvetTXT, true, {IDC_FV_EXPORT_PAGE_BREAK}, false, false},
        {"grid lines", fvetTXT, false, {IDC_FV_EXPORT_GRID_LINES}, false, true},
        {"grid lines on and off",
         fvetTXT,
         false,
         {IDC_FV_EXPORT_GRID_LINES, IDC_FV_EXPORT_GRID_LINES},
         false,
         false},
        {"CSV page breaks", fvetCSV, false, {IDC_FV_EXPORT_PAGE_BREAK}, true, false},
        {"CSV grid alone",
         fvetCSV,
         false,
         {IDC_FV_EXPORT_PAGE_BREAK, IDC_FV_EXPORT_ONLY_DETAIL_GRID},
         false,
         false},
        {"Excel page breaks", fvetXLS, false, {IDC_FV_EXPORT_PAGE_BREAK}, true, false},
        {"Excel grid alone",
         fvetXLS,
         false,
         {IDC_FV_EXPORT_PAGE_BREAK, IDC_FV_EXPORT_ONLY_DETAIL_GRID},
         false,
         false},
        {"HTML page breaks", fvetHTM, false, {IDC_FV_EXPORT_PAGE_BREAK}, true, false},
        {"HTML grid alone",
         fvetHTM,
         false,
         {IDC_FV_EXPORT_PAGE_BREAK, IDC_FV_EXPORT_ONLY_DETAIL_GRID},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComPtr<IFVExportOption> option = Option(c.type);
        // Set before the dialog opens, to test that it works out the enabled state from the stored
        // value and not only in answer to a click. The rows that ask for this are all text
        // options, which the query needs.
        if (c.pageBreakStored)
            CComQIPtr<IFVE2TXTOption>(option.p)->put_ExportPageBreak(VARIANT_TRUE);
        Show(option, [&](HWND dialog) {
            for (int id : c.clicks)
                Click(dialog, id);
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_FV_EXPORT_PAGE_HEADER_FOOTER)) !=
                          FALSE,
                      c.headerFooter);
            // Only the text dialog has the line character switch; elsewhere GetDlgItem would find
            // no window to ask about.
            if (c.type == fvetTXT) {
                EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, IDC_FV_EXPORT_CN_GRAPH_CHARS)) !=
                              FALSE,
                          c.lineCharacters);
            }
            Click(dialog, IDCANCEL);
        });
    }
}

// "..." opens the save-file dialog on the type's files from the name in the edit; the chosen
// path comes back with the type's extension when its file name has none, and a file that exists
// is replaced only when the user says so.
TEST_F(ExportOptionDialogTest, TheChooserOffersTheTypesFilesAndAddsTheExtension) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-optdlg-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "old.files");
    // The temporary stream closes at the end of the statement, so the file is on disk before a
    // chooser looks for it.
    std::ofstream(folder / "kept.txt") << "kept";
    const std::string dir = folder.string() + "/";
    struct Case {
        const char* what;
        FVExportType type;
        std::string initial;
        std::string answer;
        int replace; // the answer to the question about an existing file; 0: none asked
        std::vector<std::string> filters;
        std::string chosen; // what the edit holds afterwards
    };
    const std::vector<std::string> text = {"文本文件(*.txt)", "全部文件(*.*)"};
    // The extension is judged by the file name alone: "old.files/report" still gets ".txt", while
    // "report.text" keeps its own. It is added before the test for an existing file, so the answer
    // "kept" becomes "kept.txt", which exists and raises the question. On No the edit keeps its
    // former "a".
    const Case cases[] = {
        {"a name without extension", fvetTXT, dir + "report", dir + "report", 0, text,
         dir + "report.txt"},
        {"a folder with a dot", fvetTXT, "", dir + "old.files/report", 0, text,
         dir + "old.files/report.txt"},
        {"a name with its extension", fvetTXT, "", dir + "report.text", 0, text,
         dir + "report.text"},
        {"an existing file kept", fvetTXT, dir + "a", dir + "kept", IDNO, text, dir + "a"},
        {"an existing file replaced", fvetTXT, dir + "a", dir + "kept", IDYES, text,
         dir + "kept.txt"},
        {"Excel",
         fvetXLS,
         "",
         dir + "book",
         0,
         {"Excel文件(*.xls)", "全部文件(*.*)"},
         dir + "book.xls"},
        {"HTML",
         fvetHTM,
         "",
         dir + "page",
         0,
         {"HTM文件(*.htm)", "全部文件(*.*)"},
         dir + "page.htm"},
        {"CSV",
         fvetCSV,
         "",
         dir + "table",
         0,
         {"CSV格式文件(*.csv)", "全部文件(*.*)"},
         dir + "table.csv"},
        {"PDF",
         fvetPDF,
         "",
         dir + "plan",
         0,
         {"PDF文件(*.pdf)", "全部文件(*.*)"},
         dir + "plan.pdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.replace)
            driver.AnswerMessageBox(c.replace);
        // The driver's list grows over all cases, so each case compares with the count before it.
        const size_t questions = driver.MessageBoxes().size();
        std::vector<std::string> filters;
        std::string offered;
        // Registered ahead of Show because the chooser opens in the middle of the step: the click
        // on "..." runs this callback before it returns. The callback fills locals of this loop
        // round, which are still alive then.
        driver.AnswerCommonDialog([&](ui::CommonDialogKind kind, HWND chooser) {
            EXPECT_EQ(kind, ui::CommonDialogKind::Save);
            HWND types = GetDlgItem(chooser, IDC_FILE_TYPES);
            for (LRESULT i = 0; i < SendMessage(types, CB_GETCOUNT, 0, 0); ++i) {
                // CB_GETLBTEXT copies the whole entry without being told the buffer's size, so the
                // buffer must stay larger than the longest filter text.
                char entry[128] = {};
                SendMessage(types, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(entry));
                filters.push_back(entry);
            }
            // Read before the answer is given, which replaces the name the chooser started with.
            offered = Text(chooser, IDC_FILE_NAME);
            ui::AnswerFileDialog(chooser, c.answer);
        });
        std::string chosen;
        CComPtr<IFVExportOption> option = Option(c.type, c.initial);
        Show(option, [&](HWND dialog) {
            Click(dialog, IDC_FV_EXPORT_CHOOSE_FILE);
            // Taken from the edit while the dialog is open; the Cancel that follows discards it,
            // so the option would not show it.
            chosen = Text(dialog, IDC_FV_EXPORT_FILE);
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(filters, c.filters);
        // The chooser shows only the last part of the initial path: "report" for a full path
        // ending in it, and an empty name for an empty one.
        EXPECT_EQ(offered, std::filesystem::path(c.initial).filename().string());
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(driver.MessageBoxes().size(), questions + (c.replace ? 1 : 0));
    }
    // Reached even when a check above fails, because the EXPECT checks do not leave the test.
    std::filesystem::remove_all(folder);
}
