// A view prints its pages through the framework's print loop, and previews them in the frame's
// place of the view; closing the preview gives the frame its view and bars back.

#include "FrameworkTestSupport.h"

#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Printing.h"
#include "platform/ui/CommonDialogs.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace fwtest;

namespace {

// A view whose document prints on three pages, each with its number.
class CPagesView : public CView {
    DECLARE_DYNCREATE(CPagesView)
public:
    void OnDraw(CDC*) override {}
    std::vector<UINT> m_printed;
    int m_nBegins = 0;
    int m_nEnds = 0;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        info->SetMaxPage(3);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { ++m_nBegins; }
    void OnEndPrinting(CDC*, CPrintInfo*) override { ++m_nEnds; }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        m_printed.push_back(info->m_nCurPage);
        CString text;
        text.Format("第 %u 页", info->m_nCurPage);
        dc->TextOut(100, 100, text);
        dc->Rectangle(info->m_rectDraw.left + 50, info->m_rectDraw.top + 50,
                      info->m_rectDraw.right - 50, info->m_rectDraw.bottom - 50);
    }
};

IMPLEMENT_DYNCREATE(CPagesView, CView)

BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

class PrintingTest : public FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        gdi::SetCupsEnabled(false); // the built-in PDF printer alone
        ::setenv("LOMB_PRINT_OUTPUT", Folder().c_str(), 1);
        auto* docTemplate = new CSingleDocTemplate(IDR_DOCUMENT, RUNTIME_CLASS(CTestDoc),
                                                   RUNTIME_CLASS(CTestFrame),
                                                   RUNTIME_CLASS(CPagesView));
        app.AddDocTemplate(docTemplate);
        CDocument* document = docTemplate->OpenDocumentFile(nullptr);
        ASSERT_NE(document, nullptr);
        POSITION position = document->GetFirstViewPosition();
        view = dynamic_cast<CPagesView*>(document->GetNextView(position));
        ASSERT_NE(view, nullptr);
        frame = view->GetParentFrame();
        ASSERT_EQ(app.m_pMainWnd, frame);
        bar.Create(frame);
    }

    void TearDown() override {
        ::unsetenv("LOMB_PRINT_OUTPUT");
        gdi::SetCupsEnabled(true);
        FrameworkTest::TearDown();
    }

    CPagesView* view = nullptr;
    CFrameWnd* frame = nullptr;
    CStatusBar bar;
};

TEST_F(PrintingTest, ThePrintCommandPrintsEveryPageOfTheRange) {
    driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
        ui::PrintAnswer answer;
        answer.fromPage = 2;
        answer.toPage = 3;
        ui::AnswerPrintDialog(dialog, answer);
    });
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    ASSERT_EQ(driver.CommonDialogs().size(), 1u);
    EXPECT_EQ(view->m_printed, (std::vector<UINT>{2, 3}));
    EXPECT_EQ(view->m_nBegins, 1);
    EXPECT_EQ(view->m_nEnds, 1);
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/Test.pdf"));
}

// Every job's end is told to the drawing layer's handlers, which the application's status bar
// hears; a job whose file cannot be written is said in a message as well, with why, and the view
// ends its printing all the same.
TEST_F(PrintingTest, AJobsEndIsToldAndAFailedOneSaidWithWhy) {
    std::vector<gdi::PrintJobOutcome> ended;
    const int handler = gdi::AddPrintJobEndedHandler(
        [&](const gdi::PrintJobOutcome& outcome) { ended.push_back(outcome); });
    const std::string plain = Folder() + "/plain";
    std::ofstream(plain) << "a file where a folder should be";
    struct Case {
        std::string output; // LOMB_PRINT_OUTPUT
        std::string told;   // what the job's end says
        bool failed;
    };
    const Case cases[] = {
        {Folder(), "PDF 文件已写入：" + Folder() + "/Test.pdf", false},
        {plain + "/out.pdf",
         "“Test”没有送到打印机“PDF”：文件 " + plain + "/out.pdf 写不进去（" + plain +
             " 是一个文件，不是文件夹）。",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        ::setenv("LOMB_PRINT_OUTPUT", c.output.c_str(), 1);
        ended.clear();
        const size_t boxes = driver.MessageBoxes().size();
        const int ends = view->m_nEnds;
        driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND dialog) {
            ui::AnswerPrintDialog(dialog, {.printer = gdi::kPdfPrinterName});
        });
        frame->SendMessage(WM_COMMAND, ID_FILE_PRINT);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(gdi::PrintJobOutcomeText(ended[0]), c.told);
        EXPECT_EQ(view->m_nEnds, ends + 1);
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + (c.failed ? 1 : 0));
        if (c.failed) {
            EXPECT_EQ(driver.MessageBoxes().back().text, c.told);
            EXPECT_EQ(driver.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        }
    }
    gdi::RemovePrintJobEndedHandler(handler);
}

TEST_F(PrintingTest, CancellingThePrintDialogPrintsNothing) {
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT); // no answer: the dialog is cancelled
    EXPECT_TRUE(view->m_printed.empty());
    EXPECT_EQ(view->m_nBegins, 0);
}

TEST_F(PrintingTest, ThePreviewTakesTheViewsPlaceUntilItCloses) {
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(frame->GetActiveView(), preview);
    EXPECT_TRUE(frame->IsInPreviewMode());
    EXPECT_FALSE(view->IsWindowVisible());
    EXPECT_FALSE(bar.IsWindowVisible());
    EXPECT_NE(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
    EXPECT_EQ(preview->GetPageCount(), 3u);
    // Pages are drawn as the view prints them.
    HENHMETAFILE second = preview->GetPageMetafile(2);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(gdi::MetafileRecords(second)->empty());
    EXPECT_EQ(view->m_printed, std::vector<UINT>{2});
    // The toolbar's commands turn pages.
    CTestCmdUI next;
    next.m_nID = AFX_ID_PREVIEW_NEXT;
    next.DoUpdate(frame, TRUE);
    EXPECT_TRUE(next.m_bEnabled);
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
    EXPECT_EQ(preview->GetCurrentPage(), 3u);
    next.DoUpdate(frame, TRUE);
    EXPECT_FALSE(next.m_bEnabled);
    // Closing gives the frame its view and bars back.
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    EXPECT_FALSE(frame->IsInPreviewMode());
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PANE_FIRST), view);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_TRUE(view->IsWindowVisible());
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(frame->GetDlgItem(AFX_IDW_PREVIEW_BAR), nullptr);
    EXPECT_EQ(view->m_nEnds, 1);
}

TEST_F(PrintingTest, EachZoomStepOfThePreviewToolbarEnlargesThePage) {
    // A tall window, in which the fitted page is about as large as the page at the screen's
    // resolution.
    frame->MoveWindow(0, 0, 900, 1100);
    frame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    auto* preview = dynamic_cast<CPreviewView*>(frame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(preview, nullptr);
    CWnd* toolbar = frame->GetDlgItem(AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(toolbar, nullptr);
    CWnd* zoomIn = toolbar->GetDlgItem(AFX_ID_PREVIEW_ZOOMIN);
    ASSERT_NE(zoomIn, nullptr);
    driver.Idle();
    std::vector<int> widths{preview->PageRect(0).Width()};
    for (int step = 0; step < 2; ++step) {
        ASSERT_TRUE(zoomIn->IsWindowEnabled()) << "step " << step;
        driver.Click(zoomIn->m_hWnd);
        driver.Idle();
        widths.push_back(preview->PageRect(0).Width());
    }
    EXPECT_GT(widths[0], 0);
    EXPECT_GT(widths[1], widths[0]);
    EXPECT_GT(widths[2], widths[1]);
    EXPECT_FALSE(zoomIn->IsWindowEnabled());
    // The scrolled area holds the enlarged page.
    EXPECT_GE(preview->GetTotalSize().cx, widths[2]);
    frame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
}

} // namespace
