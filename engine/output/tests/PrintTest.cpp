// Printing through the report's entry points onto the built-in PDF printer: which pages print,
// loop printing, the shared print setup, and a whole estimate form checked with poppler's tools.
#include "engine/generate/tests/PageTestSupport.h"
#include "engine/output/EngineResources.h"
#include "engine/output/PrintDocument.h"
#include "engine/output/tests/PdfTools.h"

#include "fvegn30/FVGroups.h"
#include "fvegn30/FVPrinter.h"

#include "platform/base/Paths.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"

#include <filesystem>
#include <functional>

using namespace fvtest;
using fvegn::FVSheetPlace;
using fvegn::PlaceOnSheet;

namespace {

// Fixture for tests that print to a file and judge the result by reading that file back. SetUp
// points the report's printer at one path in a folder of the test's own, so a missing file is
// proof that nothing was printed, and a test that prints several times reads the latest print
// under the same name.
class PrintTest : public PageTest {
public:
    void SetUp() override {
        // The base comes first because the lines below use its object and report.
        PageTest::SetUp();
        // Process id and test name together keep runs side by side, and tests of one run, from
        // reading each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("lomb-print-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        output = (folder / "out.pdf").string();
        object->Printer()->SetOutputFile(CString(output));
        report->get_Printer(&printer);
    }
    void TearDown() override {
        PageTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    // A report header taller than one page: so many pages, each showing its number.
    void PagesNumbered(int pages) {
        // The 0.01 keeps the height just short of a whole multiple of 7.68, so rounding cannot
        // push a sliver onto one page more. For 5 pages it is 7.68 * 5 - 0.01 = 38.39.
        AddSection(fvstReportHeader, 7.68 * pages - 0.01);
        AddPageNumber(AddSection(fvstPageFooter, 0.5), fvsvPageNumber, 0, 0);
    }
    // The page number each printed page shows in its footer: its last number.
    std::vector<int> PrintedNumbers() {
        // Without a file PdfPages gives -1, the loop never runs and the list stays empty; a page
        // without a digit adds -1, so it still counts as a page.
        std::vector<int> numbers;
        for (int page = 1; page <= PdfPages(output); ++page) {
            const std::string text = PdfText(output, page);
            // Finds the last run of digits: in "a 12" end is at the "2", start at the blank before
            // the "1", and atoi reads 12. When the digits open the text, start is npos and start +
            // 1 wraps round to 0, the beginning. With no digit at all, start is not used.
            const size_t end = text.find_last_of("0123456789");
            const size_t start = text.find_last_not_of("0123456789", end);
            numbers.push_back(end == std::string::npos ? -1 : std::atoi(text.c_str() + start + 1));
        }
        return numbers;
    }

    std::filesystem::path folder;
    std::string output;
    CComPtr<IFVPrinter> printer;
};

TEST(PageSelectionTest, SelectionTextsAreReadSafely) {
    struct Case {
        const char* text;
        int pageCount;
        std::vector<int> pages;
    };
    // An end past the last page is cut to it, so 5-12 of 9 pages gives 5 to 9, and a range that
    // runs backwards gives only its start. Page 0 is dropped, a page named twice comes twice, and
    // text without a number yields nothing. Numbers too long for an int act as the last page: as a
    // start of 4 pages, 99999999999999-1 becomes 4 to 1, hence 4 alone.
    const Case cases[] = {
        {"1,3,5-12", 9, {1, 3, 5, 6, 7, 8, 9}},
        {"5-3", 9, {5}},
        {"0,2", 9, {2}},
        {"1 - 2", 9, {1, 2}}, // blanks separate: "1", "-" (no start), "2"
        {"3 3", 9, {3, 3}},
        {"99999999999999-1", 4, {4}},
        {"2-99999999999999", 4, {2, 3, 4}},
        {"-5,abc,,", 9, {}},
        {"", 9, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> pages;
        fvegn::ForEachSelectedPage(c.text, c.pageCount, [&](int page) { pages.push_back(page); });
        EXPECT_EQ(pages, c.pages) << c.text;
    }
}

// Where a page goes on its sheet (points; A4 landscape 842 x 595, Letter landscape 792 x 612):
// filling a sheet of its shape, else scaled evenly and centred, and made smaller and moved only
// as far as what it draws needs to stay inside the printable area.
TEST(SheetPlacementTest, APageKeepsItsProportionsAndWhatItDrawsStaysPrintable) {
    // The printable area is in sheet coordinates, drawn in page coordinates. A4 on Letter scales
    // by the smaller of 792 / 842 = 0.9406 and 612 / 595, giving a height of 595 * 0.9406 = 559.67
    // and a top of (612 - 559.67) / 2 = 26.17. The sheet that is one point longer counts as the
    // same shape, so the page is stretched to fill it.
    const struct {
        const char* what;
        double sheetWidth, sheetHeight;
        RECT printable;
        double pageWidth, pageHeight;
        RECT drawn;
        FVSheetPlace expected;
    } cases[] = {
        {"its own paper",
         842,
         595,
         {0, 0, 842, 595},
         842,
         595,
         {40, 40, 800, 560},
         {0, 0, 842, 595}},
        {"its own paper, a point longer by rounding",
         842,
         596,
         {0, 0, 842, 596},
         842,
         595,
         {40, 40, 800, 560},
         {0, 0, 842, 596}},
        {"A4 on Letter: even scale, centred",
         792,
         612,
         {0, 0, 792, 612},
         842,
         595,
         {40, 40, 800, 560},
         {0, 26.1663, 792, 559.6675}},
        {"A4 on Letter, inside its printable area as it is",
         792,
         612,
         {36, 18, 756, 594},
         842,
         595,
         {40, 40, 800, 560},
         {0, 26.1663, 792, 559.6675}},
        {"A4 on Letter, too wide for its printable area",
         792,
         612,
         {36, 18, 756, 594},
         842,
         595,
         {10, 40, 832, 560},
         {27.2409, 45.4161, 737.5182, 521.1679}},
        {"a line in the bottom margin: just smaller, moved up",
         595,
         842,
         {18, 36, 577, 806},
         595,
         842,
         {42, 42, 553, 818},
         {2.3003, -5.6753, 590.3995, 835.4897}},
        {"low but short enough: moved up only",
         595,
         842,
         {18, 36, 577, 806},
         595,
         842,
         {100, 100, 500, 830},
         {0, -24, 595, 842}},
        {"nothing drawn", 595, 842, {18, 36, 577, 806}, 595, 842, {0, 0, 0, 0}, {0, 0, 595, 842}},
    };
    // In the case too wide for the printable area, 822 points are drawn where 720 fit: the scale
    // is 720 / 822 = 0.8759, the width 737.52, and the left 36 - 10 * 0.8759 = 27.24. The line in
    // the bottom margin needs 770 / 776 = 0.9923 and a top of 36 - 42 * 0.9923 = -5.68; the page's
    // edge may leave the sheet as long as the drawing does not. Where the height fits, the page
    // only moves: 830 must rise to 806, so the top is -24.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FVSheetPlace place = PlaceOnSheet(c.sheetWidth, c.sheetHeight, c.printable,
                                                c.pageWidth, c.pageHeight, c.drawn);
        // The expected places are rounded to four decimals, hence the tolerance.
        EXPECT_NEAR(place.left, c.expected.left, 0.001);
        EXPECT_NEAR(place.top, c.expected.top, 0.001);
        EXPECT_NEAR(place.width, c.expected.width, 0.001);
        EXPECT_NEAR(place.height, c.expected.height, 0.001);
    }
}

TEST_F(PrintTest, TheRangeAndPageTypeChooseThePages) {
    PagesNumbered(5);
    struct Case {
        FVPrintRangeType range;
        FVPrintPageType type;
        const char* selection;
        SHORT current;
        std::vector<int> printed;
    };
    // The page type filters what the range leaves, by page number: "1-4, 5" names 1 to 5, of which
    // the even ones are 2 and 4. The current page matters only to the case that prints it and is 0
    // elsewhere.
    const Case cases[] = {
        {fvprtAllPages, fvpptAllSelectionPages, "", 0, {1, 2, 3, 4, 5}},
        {fvprtAllPages, fvpptOddSelectionPages, "", 0, {1, 3, 5}},
        {fvprtSelectionPages, fvpptEvenSelectionPages, "1-4, 5", 0, {2, 4}},
        {fvprtCurrentPage, fvpptAllSelectionPages, "", 3, {3}},
    };
    for (const Case& c : cases) {
        // The options are set again in each round because a print puts the job options back; they
        // cannot be set once before the loop.
        printer->put_PrintRangeType(c.range);
        printer->put_PrintPageType(c.type);
        printer->put_SelectionPrintPages(CComBSTR(c.selection));
        printer->put__CurPageNo(c.current);
        EXPECT_EQ(report->Print(FALSE), S_OK);
        // The footers show the numbers the pages have in the report, not their place in the file,
        // so {1, 3, 5} tells which pages were printed and not just how many.
        EXPECT_EQ(PrintedNumbers(), c.printed) << c.selection;
        // A print ends with the job options of a new print.
        FVPrintRangeType range{};
        printer->get_PrintRangeType(&range);
        EXPECT_EQ(range, fvprtAllPages);
    }
}

TEST_F(PrintTest, PagesAViewerGeneratedStayAfterPrinting) {
    PagesNumbered(2);
    fvegn::CFVOutputJob& job = object->OutputJob();
    {
        // The block ends the confirming hook before the next print, which is to run without a
        // dialog.
        ConfirmedPrintDialogs confirmed;
        EXPECT_EQ(report->Print(TRUE), S_OK);
    }
    EXPECT_EQ(PdfPages(output), 2);
    EXPECT_EQ(job.GetPageCount(), 0); // made for the print and let go

    // From here the job holds pages before the print starts, so the print has to use them and
    // leave them in place, unlike the pages it made itself above.
    Generate();
    EXPECT_EQ(report->Print(FALSE), S_OK);
    EXPECT_EQ(job.GetPageCount(), 2);
    // Pages outside the list are refused, never read.
    EXPECT_EQ(job.PrintPage(printer, 0), E_INVALIDARG);
    // Pages count from 1, so with two pages 0 and 3 are the nearest numbers outside at either end.
    EXPECT_EQ(job.PrintPage(printer, 3), E_INVALIDARG);
    SHORT count = 0;
    printer->get_PageCount(&count);
    EXPECT_EQ(count, -1); // reset after the print: the highest page the dialog offers
}

TEST_F(PrintTest, LoopPrintsAddEveryRunToOneDocument) {
    AddGrid({"N"});
    AddPageNumber(AddSection(fvstPageFooter, 0.5), fvsvPageNumber, 0, 0);
    // The second round prints to the same path: three pages again, rather than six, show that its
    // document replaced the first.
    for (int round = 0; round < 2; ++round) {
        BOOL started = FALSE;
        EXPECT_EQ(report->BeginLoopPrint(fvpgsAll, &started), S_OK);
        // An assertion, since the LoopPrint calls below fail unless a loop print is open.
        ASSERT_TRUE(started) << round;
        for (const char* name : {"first", "second", "third"}) {
            // The grid's data is replaced between runs, so each LoopPrint makes a one-page report
            // of its own inside the open document.
            rows = {{name}};
            EXPECT_EQ(report->LoopPrint(), S_OK);
        }
        EXPECT_EQ(report->EndLoopPrint(), S_OK);
        // Each run numbers its pages from 1 again; a second loop print starts afresh.
        EXPECT_EQ(PrintedNumbers(), (std::vector<int>{1, 1, 1})) << round;
        // The footers read 1 on all three pages, so only the text can show that the runs stand in
        // the order they were printed.
        EXPECT_NE(PdfText(output, 3).find("third"), std::string::npos);
    }
    EXPECT_EQ(report->LoopPrint(), E_FAIL); // none is open
}

TEST_F(PrintTest, ThePrintDialogChoosesThePagesAndCancelPrintsNothing) {
    PagesNumbered(5);
    ui::CommonDialogHook previous = ui::SetCommonDialogHook(
        [](ui::CommonDialogKind, HWND dialog) { ui::CancelCommonDialog(dialog); });
    // Cancelling is the user's choice and no failure, so Print still returns S_OK.
    EXPECT_EQ(report->Print(TRUE), S_OK);
    EXPECT_FALSE(std::filesystem::exists(output));
    EXPECT_EQ(object->OutputJob().GetPageCount(), 0); // the pages made for the dialog went

    // The odd pages of the page list 2-4.
    ui::SetCommonDialogHook([](ui::CommonDialogKind, HWND dialog) {
        // Clears the buttons from the first to the last of these ids and checks the one given, so
        // the choice of pages stays exclusive as it would after a click.
        CheckRadioButton(dialog, fvegn::IDC_FV_PRINT_ALL, fvegn::IDC_FV_PRINT_CURRENT,
                         fvegn::IDC_FV_PRINT_SELECTION);
        SetDlgItemText(dialog, fvegn::IDC_FV_PRINT_PAGE_LIST, "2-4");
        // Setting the selection by message sends the dialog no change notification, so the choice
        // takes effect only if the box is read when OK comes. Index 1 is the odd pages.
        SendDlgItemMessage(dialog, fvegn::IDC_FV_PRINT_PAGE_TYPE, CB_SETCURSEL, 1, 0);
        // SendMessage returns only after the dialog has handled OK, with the list and page type
        // already in place; they must be set before it.
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(report->Print(TRUE), S_OK);
    // Puts back the hook from before the test. The second SetCommonDialogHook call returned the
    // cancelling hook, which is why its result was not kept.
    ui::SetCommonDialogHook(previous);
    // Of pages 2, 3 and 4 only 3 is odd.
    EXPECT_EQ(PrintedNumbers(), std::vector<int>{3});
}

// A report whose pages cannot be made (a footer repeated on every page, taller than the page)
// prints nothing however it is printed: no file, a failure, and the reason told each time.
TEST_F(PrintTest, AReportThatCannotBePagedLeavesNoFile) {
    CComPtr<IFVSection> tall = AddSection(fvstReportFooter, 9);
    // Repeating on every page is a property of report footers alone, so the general section is
    // asked for that interface first.
    CComQIPtr<IFVReportFooter>(tall.p)->put_RepeatOnPage(TRUE);
    AddSection(fvstReportHeader, 1);
    struct Case {
        const char* how;
        std::function<HRESULT()> print;
    };
    // The three ways differ in when the pages are made: during the print, ahead of the dialog, or
    // before Print is called at all. The failure has to come out the same in each.
    const Case cases[] = {
        {"each page as it is made", [&] { return report->Print(FALSE); }},
        {"after the print dialog",
         [&] {
             ConfirmedPrintDialogs confirmed;
             return report->Print(TRUE);
         }},
        {"the pages a viewer made",
         [&] {
             Generate();
             return report->Print(FALSE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Emptied for each case, so that the message checked below was raised by this way of
        // printing and not by the one before.
        boxes.shown.clear();
        EXPECT_EQ(c.print(), E_FAIL);
        EXPECT_FALSE(std::filesystem::exists(output));
        ASSERT_FALSE(boxes.shown.empty());
        // The message has to name the report footer, the section that does not fit.
        EXPECT_NE(std::string(boxes.shown.back().text.view()).find("报表尾"), std::string::npos)
            << boxes.shown.back().text.view();
        // Whatever pages the failed attempt left in the job must not serve as ready-made pages for
        // the next case.
        object->OutputJob().FreePages();
    }
}

// A loop print is one document: when a run cannot make its pages it says why and fails, the runs
// after it print nothing, and the end discards the whole document, saying so, so that no file
// holds a set with a report missing. The next loop print starts afresh.
TEST_F(PrintTest, ALoopPrintWithARunThatFailsLeavesNoFile) {
    AddGrid({"N"});
    AddPageNumber(AddSection(fvstPageFooter, 0.5), fvsvPageNumber, 0, 0);
    fvegn::CFVOutputJob& job = object->OutputJob();
    struct Case {
        const char* how;
        // Makes the second run fail.
        std::function<void()> failSecondRun;
    };
    // The two cases meet the limit at different moments. Seventy rows are already too many when
    // the pages are counted. The handler breaks the page at each record but not while the job is
    // measuring, so the count ahead sees only five rows and the limit is passed once pages have
    // been drawn.
    const Case cases[] = {
        // Three pages after the first run's one: the job's pages would pass the limit.
        {"more pages than the job may make, found before drawing",
         [&] { rows.assign(70, {"second"}); }},
        {"a handler's page breaks past the limit, after pages were drawn",
         [&] {
             rows.assign(5, {"second"});
             onEvent = [&](DISPID event, DISPPARAMS*) {
                 if (event == DISPID_FVREPORT_PAGEPROCESSRECORD && !job.IsMeasuring())
                     report->ForceNewPage();
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Set before the loop print opens; it covers the pages of all its runs together, not those
        // of each run.
        job.SetPageLimit(3);
        boxes.shown.clear();
        BOOL started = FALSE;
        ASSERT_EQ(report->BeginLoopPrint(fvpgsAll, &started), S_OK);
        ASSERT_TRUE(started);
        rows = {{"first"}};
        EXPECT_EQ(report->LoopPrint(), S_OK);
        // Only now, after the first run has succeeded, since it replaces the rows and may install
        // the handler.
        c.failSecondRun();
        EXPECT_EQ(report->LoopPrint(), E_FAIL);
        // The handler goes before the third run, so that run is refused for the earlier failure
        // and not for page breaks of its own.
        onEvent = nullptr;
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "生成的页数超过上限，生成打印页面的过程被终止。");
        rows = {{"third"}};
        // The third report alone would fit. It fails without a message: the only one added by the
        // check below is that of EndLoopPrint.
        EXPECT_EQ(report->LoopPrint(), E_FAIL);
        EXPECT_EQ(report->EndLoopPrint(), E_FAIL);
        EXPECT_FALSE(std::filesystem::exists(output));
        ASSERT_EQ(boxes.shown.size(), 2u);
        // The message names the failed report by its place in the loop, counted from 1, so the
        // user knows which of the set to look at.
        EXPECT_EQ(boxes.shown[1].text,
                  "一起打印的第 2 份报表未能生成打印页面，为免打印出不全的一套，"
                  "这次打印已全部放弃，没有打印任何一页。");

        job.SetPageLimit(fvegn::CFVOutputJob::kPageLimit);
        ASSERT_EQ(report->BeginLoopPrint(fvpgsAll, &started), S_OK);
        ASSERT_TRUE(started);
        // The rows are still those of the third report, so the new loop print gives a single page
        // numbered 1.
        EXPECT_EQ(report->LoopPrint(), S_OK);
        EXPECT_EQ(report->EndLoopPrint(), S_OK);
        EXPECT_EQ(PrintedNumbers(), std::vector<int>{1});
        // The next case expects no file after its failed loop print, so this successful one has to
        // go.
        std::filesystem::remove(output);
    }
}

TEST_F(PrintTest, AboutShowsTheProduct) {
    std::vector<std::pair<std::string, std::string>> shown;
    ui::MessageBoxHook previous =
        ui::SetMessageBoxHook([&](HWND, const char* text, const char* caption, UINT) {
            shown.emplace_back(text, caption);
            return IDOK;
        });
    EXPECT_EQ(report->About(), S_OK);
    // The hook refers to a local of this test, so it is taken out before that goes.
    ui::SetMessageBoxHook(previous);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"FolvoReport V3.1.0.1", "关于 FolvoReport V3.1"}}));
}

TEST_F(PrintTest, AnUnwritableFileIsSaidAndFails) {
    PagesNumbered(1);
    // The folder "missing" is never created, so the file cannot be opened for writing.
    object->Printer()->SetOutputFile(CString((folder / "missing" / "out.pdf").string()));
    EXPECT_EQ(report->Print(FALSE), E_FAIL);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_NE(std::string(boxes.shown.back().text.view()).find("missing"), std::string::npos);
}

TEST_F(PrintTest, SharedSettingsTravelConvertedToEachUnit) {
    CComPtr<IFVSharePrintSetupObject> shared;
    ASSERT_EQ(report->get_SharePrintSetupObject(&shared), S_OK);
    CComPtr<IFVSharePrintSetupObject> again;
    report->get_SharePrintSetupObject(&again);
    // Both calls must give the same object; with a copy for each caller, settings made through one
    // would not reach the other.
    EXPECT_EQ(shared, again);
    // The unit comes before the margin, so that 2.54 is taken as centimetres.
    shared->put_Unit(fvmuCm);
    shared->put_LeftMargin(2.54);
    shared->put_PaperSize(DMPAPER_A5);
    shared->put_PaperOrientation(fvpoLandscape);
    shared->put_PrinterName(CComBSTR("PDF"));

    // Options 0: nothing travels.
    report->put_SharePrintSetupOptions(0);
    double before = 0;
    printer->get_LeftMargin(&before);
    object->ApplySharedPrintSetup();
    double left = 0;
    printer->get_LeftMargin(&left);
    EXPECT_EQ(left, before);

    // Margins, paper and orientation travel; a margin of 2.54 cm is 1 inch in the report.
    report->put_SharePrintSetupOptions(fvspsoPaperMargin | fvspsoPaperKind | fvspsoSelectedPrinter |
                                       fvspsoPaperOrientation);
    // A value that differs from the shared one, so the 1 read below can only have come from the
    // shared setup.
    printer->put_LeftMargin(0.5);
    object->ApplySharedPrintSetup();
    printer->get_LeftMargin(&left);
    EXPECT_NEAR(left, 1, 1e-12);
    SHORT size = 0;
    printer->get_PaperSize(&size);
    EXPECT_EQ(size, DMPAPER_A5); // the printer went first, its paper replaced after
    FVPaperOrientation orientation{};
    printer->get_PaperOrientation(&orientation);
    EXPECT_EQ(orientation, fvpoLandscape);

    // A print dialog confirmed stores the report's settings back.
    printer->put_LeftMargin(2);
    PagesNumbered(1);
    report->put_PrintAsDesignPaper(FALSE);
    report->put_SharePrintSetupOptions(fvspsoPaperMargin);
    {
        ConfirmedPrintDialogs confirmed;
        EXPECT_EQ(report->Print(TRUE), S_OK);
    }
    double sharedLeft = 0;
    shared->get_LeftMargin(&sharedLeft);
    // The 2 set on the printer gave way to the shared 1 inch, which went back as 1 * 2.54 cm. Had
    // the shared margin not been applied first, 5.08 would be stored here.
    EXPECT_NEAR(sharedLeft, 2.54, 1e-12); // the shared margin was applied before the dialog
    report->put_SharePrintSetupOptions(0);
}

// An estimate form as the application prints it: a detail grid grouped by department and team,
// page headers and footers with page numbers, records from the event sink, printed on the PDF
// printer at A4 with real fonts.
class EstimatePrintTest : public ::testing::Test {};

TEST_F(EstimatePrintTest, FormWithTwoGroupLevelsPrintsToPdf) {
    // Keeps the printers that CUPS knows on the machine out of the test, so the result does not
    // depend on them.
    gdi::SetCupsEnabled(false);
    MessageBoxRecorder boxes;
    InProcessReports registered;
    CComPtr<IFolvoReport> report = registered.Create();
    ASSERT_TRUE(report);
    fvegn::CFolvoReport* object = ReportObject(report);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-estimate-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string output = (folder / "概算表.pdf").string();
    object->Printer()->SetOutputFile(CString(output));
    report->put_Title(CComBSTR("送电线路工程概算表"));

    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    CComPtr<IFVSection> pageHeader;
    sections->Add(fvstPageHeader, &pageHeader);
    pageHeader->put_Height(1.5);
    PageTest::AddText(pageHeader, "送电线路工程概算表", 0, 0.3, 10, 0.6);
    CComPtr<IFVMemoBox> pageOf;
    PageTest::AddControl(pageHeader, fvctMemoBox, "页码", 10, 0.3, 5, 0.6)->get_AsMemoBox(&pageOf);
    // The total stands in the header of the first page already, though it is known only once the
    // last page is made; the checks below compare it with the page count of the file.
    pageOf->put_Text(CComBSTR("第[#SystemVar(PageNumber):0#]页 共[#SystemVar(PageCount):0#]页"));
    CComPtr<IFVSection> pageFooter;
    sections->Add(fvstPageFooter, &pageFooter);
    pageFooter->put_Height(1.2);
    PageTest::AddText(pageFooter, "编制：", 0, 0.2, 2, 0.6);
    CComPtr<IFVSystemVarBox> number = PageTest::AddPageNumber(pageFooter, fvsvPageNumber, 14, 0.2);

    CComPtr<IFVDetailGrid> grid;
    report->InsertDetailGrid(&grid);
    CComPtr<IFVRecordset> records;
    grid->get_Recordset(&records);
    const std::pair<const char*, FVFieldType> fields[] = {
        {"部门", fvftString}, {"班组", fvftString}, {"项目", fvftString}, {"金额", fvftFloat}};
    for (const auto& [name, type] : fields) {
        CComPtr<IFVField> field;
        records->AddField(CComBSTR(name), type, &field);
        if (type == fvftFloat)
            field->put_Format(CComBSTR("0.00"));
        grid->AddColumn(CComBSTR(name), CComBSTR(name), CComBSTR(name), 3.5, nullptr);
    }
    CComPtr<IFVGroups> groups;
    grid->get_Groups(&groups);
    // The order of adding sets the nesting: department outside, team inside. Each level gets its
    // own header and total.
    for (const char* field : {"部门", "班组"}) {
        CComPtr<IFVGroup> group;
        groups->Add(&group);
        group->put_ByFields(CComBSTR(field));
        CComPtr<IFVGroupHeader> header;
        group->get_Header(&header);
        CComPtr<IFVMemoBox> title;
        PageTest::AddControl(header, fvctMemoBox, "", 0, 0, 10, 0.6)->get_AsMemoBox(&title);
        title->put_Text(CComBSTR((std::string(field) + "：[#" + field + "#]").c_str()));
        CComPtr<IFVGroupFooter> footer;
        group->get_Footer(&footer);
        CComPtr<IFVMemoBox> total;
        PageTest::AddControl(footer, fvctMemoBox, "", 0, 0, 10, 0.6)->get_AsMemoBox(&total);
        // The same expression serves both levels, as the sum covers the group whose footer it
        // stands in: 337.50 for a team, and 2 * 337.50 = 675.00 for a department.
        total->put_Text(CComBSTR((std::string(field) + "小计 [#Sum(金额):0.00#]").c_str()));
    }

    CComPtr<EventSink> sink = MakeSink();
    int appended = 0;
    // The sink receives the report's other events too; records are added only when the report asks
    // for them.
    sink->handler = [&](DISPID event, DISPPARAMS*) {
        if (event != DISPID_FVREPORT_FETCHRECORD)
            return;
        CComPtr<IFVFields> all;
        records->get_Fields(&all);
        const auto put = [&](LONG index, const std::string& value) {
            CComPtr<IFVField> field;
            // Fields are numbered from 1 in the order they were added above, so 1 is the
            // department and 4 the amount.
            all->_ItemByNumber(index, &field);
            field->put_AsString(CComBSTR(value.c_str()));
        };
        for (int dept = 1; dept <= 3; ++dept) {
            for (int team = 1; team <= 2; ++team) {
                for (int item = 1; item <= 25; ++item) {
                    // Append opens a new record, the puts fill it and Post completes it, so the
                    // four values have to be written between the two.
                    records->Append();
                    put(1, "施工部" + std::to_string(dept));
                    put(2, "班组" + std::to_string(dept) + "-" + std::to_string(team));
                    // The counter runs on over all groups, to 3 * 2 * 25 = 150, so each item's
                    // text is unique and the last one can be looked for on the last page.
                    put(3, "铁塔组立 " + std::to_string(++appended));
                    put(4, std::to_string(item) + ".5");
                    records->Post();
                }
            }
        }
    };
    // Connected before Print, because the records are fetched while it runs, and kept connected
    // until the end of the test.
    Advised advised(report, sink);
    ASSERT_EQ(report->Print(FALSE), S_OK);
    EXPECT_TRUE(boxes.shown.empty());

    const std::string info = RunTool("pdfinfo '" + output + "'");
    EXPECT_NE(info.find("595.276 x 841.89 pts (A4)"), std::string::npos) << info;
    const int pages = PdfPages(output);
    // An assertion, since page 2 is read below and the last page has to be a different one.
    ASSERT_GE(pages, 3);
    const std::string first = PdfText(output, 1);
    // The literals are wrapped in std::string because a braced list in a range-for needs elements
    // of one type, and the entry with the page count is a std::string.
    for (const std::string& expected :
         {std::string("送电线路工程概算表"), "第1页 共" + std::to_string(pages) + "页",
          std::string("部门：施工部1"), std::string("班组：班组1-1"), std::string("铁塔组立 1"),
          std::string("编制：")})
        EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
    const std::string second = PdfText(output, 2);
    EXPECT_NE(second.find("第2页 共" + std::to_string(pages) + "页"), std::string::npos);
    // 25 items of 1.5 to 25.5: 337.5 a team; the last department's totals end the last page.
    const std::string last = PdfText(output, pages);
    EXPECT_NE(last.find("班组小计 337.50"), std::string::npos) << last;
    EXPECT_NE(last.find("部门小计 675.00"), std::string::npos) << last;
    EXPECT_NE(last.find(std::to_string(pages)), std::string::npos) << last;
    EXPECT_NE(last.find("铁塔组立 150"), std::string::npos) << last;
    std::filesystem::remove_all(folder);
}

} // namespace
