// The own report printed: the print loop's page ranges, progress texts and Cancel, and the two
// preview schemes with the framework's printing, each to the PDF printer and read back with
// pdftotext; whatever happens, the main window is shown and is the main window afterwards.

#include "OwnReportSupport.h"

#include "app/printing/OwnReportIds.h"
#include "app/printing/PrintProgressDlg.h"
#include "app/printing/ReportPreviewViews.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Printing.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <filesystem>

using namespace ownreport;

namespace {

// A range's end is one step past its last page, so a loop can stop on inequality in either
// direction: 3 to 1 gives start 3, end 0, step -1 and total 3. A last page beyond the maximum is
// cut to it, so 2 to 9 with a maximum of 4 ends at 5 and totals 3.
TEST(OwnPrintRulesTest, PageRangesAndProgressTexts) {
    const struct {
        UINT from, to, min, max;
        UINT start, end;
        int step;
        UINT total;
    } ranges[] = {
        {3, 1, 1, 5, 3, 0, -1, 3},
        {1, 0xFFFF, 1, 4, 1, 5, 1, 4},
        {2, 9, 1, 4, 2, 5, 1, 3},
        {1, 1, 1, 1, 1, 2, 1, 1},
    };
    for (const auto& r : ranges) {
        const OwnPrintRange range = OwnPrintPages(r.from, r.to, r.min, r.max);
        EXPECT_EQ(range.start, r.start) << r.from << "-" << r.to;
        EXPECT_EQ(range.end, r.end) << r.from << "-" << r.to;
        EXPECT_EQ(range.step, r.step) << r.from << "-" << r.to;
        EXPECT_EQ(range.total, r.total) << r.from << "-" << r.to;
    }
    EXPECT_EQ(PrintPercentText(1, 4), "25 %");
    EXPECT_EQ(PrintPercentText(3, 3), "100 %");
    const struct {
        UINT printed, total;
        DWORD average;
        const char* text;
    } times[] = {
        {1, 5, 0, "??"}, {2, 5, 2000, "8 秒"}, {2, 40, 2000, "1 分 18 秒"}, {5, 5, 60000, "60 秒"},
    };
    for (const auto& t : times)
        EXPECT_EQ(PrintTimeLeftText(t.printed, t.total, t.average), t.text);
}

// Print jobs, and the PDF files they write, are named after the report: its title as printed,
// else its file, else "报表".
TEST(OwnPrintRulesTest, PrintJobsAreNamedAfterTheReport) {
    // The second title has its file name macro expanded and the blanks around it dropped. The
    // third is nothing but blanks and so counts as no title, which lets the file name through.
    const struct {
        const char* title;
        const char* file;
        const char* job;
    } cases[] = {
        {"工程量汇总表", "工程量表.rep", "工程量汇总表"},
        {"  &[文件名]汇总  ", "工程量表.rep", "工程量表.rep汇总"},
        {"   ", "工程量表.rep", "工程量表.rep"},
        {"", "", "报表"},
    };
    for (const auto& c : cases) {
        Report report;
        report.m_title.m_parts[1].m_strText = c.title;
        report.m_strFileName = c.file;
        EXPECT_EQ(report.PrintJobName(), c.job) << c.title;
    }
}

// Watches a print job from inside its loop: the page hook notes what the progress window and the
// main window look like at each page, and the tests compare those notes once the job has returned.
class OwnPrintLoopTest : public OwnReportAppTest {
protected:
    // The hook holds a pointer to this fixture, so it is taken out before the fixture goes; a
    // later print job would otherwise call into a destroyed object.
    void TearDown() override {
        SetOwnPrintPageHook(nullptr);
        OwnReportAppTest::TearDown();
    }
    std::vector<UINT> pages;
    std::vector<std::string> percents;
    std::string caption;
    // Starts true and is and-ed at each page, so one page that finds the main window disabled
    // makes it false for good. It also stays true when no page is printed.
    bool mainEnabledWhilePrinting = true;

    // Pages count from 1, so the default of 0 matches no page and never cancels.
    void WatchPages(UINT cancelAfter = 0) {
        SetOwnPrintPageHook([this, cancelAfter](UINT page) {
            pages.push_back(page);
            // A failed assertion here leaves only the hook, not the test; the page has already
            // been noted by then.
            HWND progress = FindTopLevel("正在打印");
            ASSERT_NE(progress, nullptr);
            caption = ui::GetWindowText(progress).str();
            percents.push_back(ui::GetWindowText(::GetDlgItem(progress, IDC_PRINT_PERCENT)).str());
            mainEnabledWhilePrinting = mainEnabledWhilePrinting && main->IsWindowEnabled();
            // The click is posted, not sent, so the hook returns first and Cancel is handled when
            // the job next takes messages.
            if (page == cancelAfter)
                ::PostMessage(::GetDlgItem(progress, IDCANCEL), BM_CLICK, 0, 0);
        });
    }
};

// Eight rows at two a page make four pages, so each adds 25 percent and the last page ends with
// r7.
TEST_F(OwnPrintLoopTest, AllPagesGoOutInTurnWithTheirPercentage) {
    auto report = TwoRowsAPage(8);
    WatchPages();
    // The answer has to be in place before the call that opens the dialog, since a dialog without
    // one is cancelled.
    AnswerPrintDialog();
    ASSERT_TRUE(report->PrintDirect());
    EXPECT_EQ(pages, (std::vector<UINT>{1, 2, 3, 4}));
    EXPECT_EQ(percents, (std::vector<std::string>{"25 %", "50 %", "75 %", "100 %"}));
    EXPECT_EQ(caption, "正在打印 工程量表 ..");
    EXPECT_FALSE(mainEnabledWhilePrinting);
    EXPECT_TRUE(main->IsWindowEnabled());
    EXPECT_EQ(FindTopLevel("正在打印"), nullptr);
    const auto printed = PdfPages("工程量表");
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_NE(printed[0].find("工程量表"), std::string::npos);
    EXPECT_NE(printed[3].find("r7"), std::string::npos);
}

// Takes the steps of a print job one by one, because the page range has to be set between
// PreparePrinting, which gets the dialog's answer, and PrintLoop, which reads the range.
TEST_F(OwnPrintLoopTest, PagesThreeToOneGoOutBackwards) {
    auto report = TwoRowsAPage(10);
    report->m_strFileName = "工程量表.rep";
    report->m_pPrintInfo = std::make_unique<CPrintInfo>();
    AnswerPrintDialog();
    ASSERT_TRUE(report->PreparePrinting(report->m_pPrintInfo.get()));
    PRINTDLG& pd = report->m_pPrintInfo->m_pPD->m_pd;
    // The from and to pages count only while this flag is set.
    pd.Flags |= PD_PAGENUMS;
    pd.nFromPage = 3;
    pd.nToPage = 1;
    WatchPages();
    report->PrintLoop(report->m_pPrintInfo.get());
    EXPECT_EQ(pages, (std::vector<UINT>{3, 2, 1}));
    const auto printed = PdfPages("工程量表");
    ASSERT_EQ(printed.size(), 3u);
    // The PDF keeps the printing order: its first page is report page 3, whose rows start at 2 * 2
    // = r4, and its last is report page 1 with r0.
    EXPECT_NE(printed[0].find("r4"), std::string::npos);
    EXPECT_NE(printed[2].find("r0"), std::string::npos);
}

// Ten rows would make five pages; the click posted at page 3 takes effect before page 4 starts.
// PrintDirect still returns true, unlike when the dialog itself is cancelled, and no PDF file
// remains.
TEST_F(OwnPrintLoopTest, CancelAfterPageThreeAbortsTheJob) {
    auto report = TwoRowsAPage(10);
    WatchPages(3);
    AnswerPrintDialog();
    ASSERT_TRUE(report->PrintDirect());
    EXPECT_EQ(pages, (std::vector<UINT>{1, 2, 3}));
    EXPECT_FALSE(std::filesystem::exists(PdfPath("工程量表")));
    EXPECT_TRUE(main->IsWindowEnabled());
    EXPECT_EQ(FindTopLevel("正在打印"), nullptr);
}

// No answer is given, so the dialog is cancelled and PrintDirect returns false before any page
// reaches the hook.
TEST_F(OwnPrintLoopTest, ACancelledPrintDialogPrintsNothing) {
    auto report = TwoRowsAPage(2);
    WatchPages();
    EXPECT_FALSE(report->PrintDirect());
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(std::filesystem::exists(PdfPath("工程量表")));
}

class OwnPreviewTest : public OwnReportAppTest {
protected:
    void ExpectMainWindowBack() {
        Settle();
        EXPECT_EQ(app.m_pMainWnd, main);
        EXPECT_TRUE(main->IsWindowVisible());
        EXPECT_EQ(main->GetWindowTextString(), "Tarn2005");
        MSG quit;
        // A quit message left in the queue would end the application's message loop even though
        // the main window is back. PM_NOREMOVE only looks, leaving the queue as it was.
        EXPECT_FALSE(::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    }
    // Gives null when the frame has no first pane or the pane is not a preview view, so callers
    // assert on it before use.
    CPreviewView* PreviewOf(CWnd* frame) {
        return dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    }
};

// Both the main window and the owner are hidden while the preview is up, and closing it must show
// both again.
TEST_F(OwnPreviewTest, SchemeOneShowsThePagesUntilItsCloseBox) {
    auto report = TwoRowsAPage(3);
    auto* owner = new CFrameWnd; // a frame deletes itself with its window
    ASSERT_TRUE(owner->Create(nullptr, "报表明细设置"));
    owner->ShowWindow(SW_SHOW);
    auto* frame = new HMainFrame(nullptr, main, owner, FALSE, report.get());
    Settle();
    EXPECT_EQ(app.m_pMainWnd, frame);
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_FALSE(owner->IsWindowVisible());
    CPreviewView* preview = PreviewOf(frame);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->IsKindOf(RUNTIME_CLASS(CMyPreviewView)));
    EXPECT_EQ(preview->GetPageCount(), 2u);
    EXPECT_NE(preview->GetPageMetafile(2), nullptr);
    frame->SendMessage(WM_CLOSE);
    ExpectMainWindowBack();
    EXPECT_TRUE(owner->IsWindowVisible());
    owner->DestroyWindow();
}

// With TRUE as the fourth argument the frame prints at once instead of staying open as a preview,
// so no close message is sent. The three rows put r2 alone on the second page.
TEST_F(OwnPreviewTest, SchemeOnePrintsDirectlyOrGivesBackOnCancel) {
    auto report = TwoRowsAPage(3);
    AnswerPrintDialog();
    new HMainFrame(nullptr, main, nullptr, TRUE, report.get());
    ExpectMainWindowBack();
    const auto printed = PdfPages("工程量表");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[1].find("r2"), std::string::npos);

    // No answer: the print dialog is cancelled.
    new HMainFrame(nullptr, main, nullptr, TRUE, report.get());
    ExpectMainWindowBack();
}

// Printing from the preview also closes it: the main window is back without a WM_CLOSE.
TEST_F(OwnPreviewTest, SchemeOnePrintsFromItsPreview) {
    auto report = TwoRowsAPage(1);
    auto* frame = new HMainFrame(nullptr, main, nullptr, FALSE, report.get());
    Settle();
    AnswerPrintDialog();
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT);
    ExpectMainWindowBack();
    const auto printed = PdfPages("工程量表");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_NE(printed[0].find("工程量表"), std::string::npos);
}

TEST_F(OwnPreviewTest, SchemeTwoReplacesTheMainWindowOnceAndGivesItBack) {
    for (BOOL customToolbar : {FALSE, TRUE}) {
        auto report = TwoRowsAPage(5);
        report->PreviewInFrame(customToolbar);
        Settle();
        // PreviewInFrame hands back no frame; the open preview is reached as the application's
        // main window, whose place it takes.
        CWnd* frame = app.m_pMainWnd;
        ASSERT_NE(frame, main);
        EXPECT_FALSE(main->IsWindowVisible());
        EXPECT_EQ(frame->GetWindowTextString(), "Tarn2005[打印预览]");
        CPreviewView* preview = PreviewOf(frame);
        ASSERT_NE(preview, nullptr);
        // The custom toolbar choice decides the view's class, so the class test must agree with
        // the flag in both passes.
        EXPECT_EQ(preview->IsKindOf(RUNTIME_CLASS(HMyPreviewView)), customToolbar);
        EXPECT_EQ(preview->GetPageCount(), 3u);
        // A second press only brings it to the front.
        report->PreviewInFrame(customToolbar);
        Settle();
        EXPECT_EQ(app.m_pMainWnd, frame);
        frame->SendMessage(WM_CLOSE);
        ExpectMainWindowBack();
        EXPECT_EQ(report->m_bPreviewOpen, 0);
    }
}

TEST_F(OwnPreviewTest, SchemeTwoPrintsFromItsPreview) {
    auto report = TwoRowsAPage(3);
    report->PreviewInFrame(TRUE);
    Settle();
    AnswerPrintDialog();
    app.m_pMainWnd->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT);
    ExpectMainWindowBack();
    const auto printed = PdfPages("工程量表");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_NE(printed[1].find("r2"), std::string::npos);
}

// The failure is set up anew before each of the three openings, one by HMainFrame and two by
// PreviewInFrame. Each must show one message box and leave the main window in place, with the open
// flag at 0 for PreviewInFrame.
TEST_F(OwnPreviewTest, AFailedSetUpGivesTheMainWindowBack) {
    auto report = TwoRowsAPage(2);
    InjectPreviewSetUpFailure();
    new HMainFrame(nullptr, main, nullptr, FALSE, report.get());
    ExpectMainWindowBack();
    for (BOOL customToolbar : {FALSE, TRUE}) {
        InjectPreviewSetUpFailure();
        report->PreviewInFrame(customToolbar);
        ExpectMainWindowBack();
        EXPECT_EQ(report->m_bPreviewOpen, 0);
    }
    EXPECT_EQ(driver.MessageBoxes().size(), 3u);
}

// No close message is sent here: destroying the report alone has to take down the preview that
// shows it.
TEST_F(OwnPreviewTest, AReportThatGoesClosesItsPreview) {
    auto report = TwoRowsAPage(2);
    report->PreviewInFrame(FALSE);
    Settle();
    ASSERT_NE(app.m_pMainWnd, main);
    report.reset();
    ExpectMainWindowBack();
}

} // namespace
