// The application's own reports reached as a user reaches them: "文件" → "报表生成器..." of a
// document window, a report typed in, previewed in either scheme, closed and printed from the
// preview, each by clicks and keys through the message loop, with the screen's view of the
// windows: what is mapped, what is in front, which window has the keyboard.

#include "AppTestSupport.h"
#include "StackingPresenter.h"

#include "app/printing/OwnReportIds.h"
#include "app/shell/ChildFrameIds.h"

#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Menu.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <filesystem>

using namespace apptest;
namespace fs = std::filesystem;

namespace ownreportroadtest {

HWND VisibleWindowCaptioned(const std::string& caption) {
    for (HWND window : ui::TopLevelWindows())
        if (::IsWindowVisible(window) && ui::GetWindowText(window).str() == caption)
            return window;
    return nullptr;
}

class OwnReportRoadTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        screen = &StackingPresenter::Install();
        gdi::SetCupsEnabled(false);
        ::setenv("LOMB_PRINT_OUTPUT", Folder().c_str(), 1);
        ASSERT_TRUE(Start({Home() + "/Samples/sample.tnd"}));
        ASSERT_EQ(OpenDocuments().size(), 1u);
        driver.Idle();
    }
    void TearDown() override {
        ::unsetenv("LOMB_PRINT_OUTPUT");
        AppTest::TearDown();
    }
    // The window is in front, has the keyboard, and the focus is one of its controls.
    void ExpectInFrontWithTheFocus(HWND window, const char* when) {
        EXPECT_EQ(screen->Front(), window) << when;
        EXPECT_EQ(screen->Keyboard(), window) << when;
        HWND focus = ::GetFocus();
        EXPECT_TRUE(focus && (focus == window || ::IsChild(window, focus))) << when;
    }
    void ClickPreviewButton(UINT id) {
        CWnd* frame = app.m_pMainWnd;
        ASSERT_TRUE(frame);
        CWnd* button = frame->GetDescendantWindow(int(id), FALSE);
        ASSERT_TRUE(button) << id;
        driver.Click(button->m_hWnd);
    }

    StackingPresenter* screen = nullptr;
};

TEST_F(OwnReportRoadTest, ThePreviewsShowInFrontAndGiveTheGeneratorBackWithTheKeyboard) {
    // The main frame is not the application's main window while a preview stands in for it.
    CWnd* const main = MainFrame();
    HWND dialog = nullptr;
    CWnd* preview = nullptr;
    std::vector<std::function<void()>> steps = {
        [&] {
            dialog = VisibleWindowCaptioned("报表明细设置");
            ASSERT_TRUE(dialog);
            ExpectInFrontWithTheFocus(dialog, "opened from the menu");
            driver.Click(::GetDlgItem(dialog, IDC_DETAIL_NEW_FILE));
        },
        [&] { TypeOwnReportTitle(dialog, "工程量汇总表"); },
        [&] { driver.Click(::GetDlgItem(dialog, IDC_DETAIL_PREVIEW1)); },
        [&] {
            // Scheme 1: the preview frame stands in front of everything, the generator is away.
            preview = app.m_pMainWnd;
            ASSERT_NE(preview, main);
            EXPECT_TRUE(screen->IsMapped(preview->m_hWnd));
            EXPECT_EQ(screen->Front(), preview->m_hWnd);
            EXPECT_FALSE(screen->IsMapped(dialog));
            EXPECT_FALSE(screen->IsMapped(main->m_hWnd));
            ClickPreviewButton(AFX_ID_PREVIEW_CLOSE);
        },
        [&] {
            ExpectInFrontWithTheFocus(dialog, "after the scheme-1 preview");
            EXPECT_TRUE(screen->IsMapped(main->m_hWnd));
            driver.Click(::GetDlgItem(dialog, IDC_DETAIL_PREVIEW2));
        },
        [&] {
            // Scheme 2: the frame takes the main window's place.
            preview = app.m_pMainWnd;
            ASSERT_NE(preview, main);
            EXPECT_EQ(screen->Front(), preview->m_hWnd);
            EXPECT_FALSE(screen->IsMapped(main->m_hWnd));
            ClickPreviewButton(AFX_ID_PREVIEW_CLOSE);
        },
        [&] {
            ExpectInFrontWithTheFocus(dialog, "after the scheme-2 preview");
            driver.Click(::GetDlgItem(dialog, IDC_DETAIL_PREVIEW2));
        },
        [&] {
            driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND box) {
                ui::PrintAnswer answer;
                answer.printer = gdi::kPdfPrinterName;
                ui::AnswerPrintDialog(box, answer);
            });
            ClickPreviewButton(AFX_ID_PREVIEW_PRINT);
        },
        [&] {
            ExpectInFrontWithTheFocus(dialog, "after printing from the scheme-2 preview");
            // The keyboard works there: Escape closes the generator, asking first about the
            // report typed in and never saved.
            driver.AnswerMessageBox(IDNO);
            driver.Press(VK_ESCAPE);
        },
    };
    ChooseFromFileMenu(ID_REPORT_GENERATOR, steps);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_FALSE(::IsWindow(dialog));
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_EQ(driver.MessageBoxes().back().text, "是否保存对 新建的报表格式 的更改?");
    // The printed file is named after the report.
    EXPECT_TRUE(fs::exists(fs::path(Folder()) / "工程量汇总表.pdf"));
    ExpectInFrontWithTheFocus(main->m_hWnd, "after the generator closed");
}

} // namespace ownreportroadtest
