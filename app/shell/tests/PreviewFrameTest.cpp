// The preview frame of the application's own reports: its title, the windows it hides and gives
// back, and the bitmap buttons of the preview toolbar.

#include "AppTestSupport.h"

#include "app/shell/PreviewFrame.h"
#include "app/shell/ShellIds.h"

#include "platform/mfc/Dialog.h"
#include "platform/mfc/FrameworkIds.h"

using namespace apptest;

namespace {

// Each test runs against a started application and its real main window, because the preview frame
// swaps itself in as the application's main window and hides others. Frames are allocated with new
// and never deleted here; a test ends them through DestroyWindow or WM_CLOSE and then checks that
// the main window is back in its place.
class PreviewFrameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start());
    }
};

TEST_F(PreviewFrameTest, ItsTitleComesFromTheMainWindow) {
    // A given title wins over the caption. Without one the caption gets the suffix, and with both
    // empty the bare words remain, without brackets or a leading space.
    const struct {
        const char* caption;
        const char* title;
        const char* expected;
    } cases[] = {
        {"Tarn2005", "", "Tarn2005 (打印预览)"},
        {"", "", "打印预览"},
        {"Tarn2005", "工程概况表", "工程概况表"},
    };
    for (const auto& c : cases) {
        MainFrame()->SetWindowText(c.caption);
        auto* frame = new HMainFrame(nullptr, MainFrame(), nullptr, TRUE, nullptr, c.title);
        CString title;
        frame->GetWindowText(title);
        EXPECT_EQ(title, c.expected);
        frame->DestroyWindow();
        EXPECT_EQ(app.m_pMainWnd, MainFrame());
    }
}

TEST_F(PreviewFrameTest, APreviewHidesTheMainWindowAndGivesItBack) {
    CMainFrame* main = MainFrame();
    CDialog owner;
    ASSERT_TRUE(owner.Create(IDD_DOC_PASSWORD, main));
    // Shown first, or the check that the preview hides it would pass for nothing.
    owner.ShowWindow(SW_SHOW);
    auto* frame = new HMainFrame(nullptr, main, &owner, FALSE, nullptr);
    EXPECT_EQ(app.m_pMainWnd, frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_FALSE(owner.IsWindowVisible());
    frame->SendMessage(WM_CLOSE);
    driver.Pump();
    EXPECT_EQ(app.m_pMainWnd, main);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_TRUE(owner.IsWindowVisible());
    owner.DestroyWindow();
}

TEST_F(PreviewFrameTest, BitmapButtonsShowTheirFourImages) {
    CDialog bar;
    ASSERT_TRUE(bar.Create(IDD_REPORT_PREVIEW_BAR, MainFrame()));
    CMappedBitmapButton next;
    ASSERT_TRUE(next.SubclassAndLoad(AFX_ID_PREVIEW_NEXT, &bar, 183));
    EXPECT_EQ(next.GetImageCount(), 4);
    CRect rect;
    next.GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(16, 15));
    // A new colour scheme loads the picture again.
    next.SendMessage(WM_SYSCOLORCHANGE);
    // Reloading replaces the images: still four, not eight.
    EXPECT_EQ(next.GetImageCount(), 4);
    EXPECT_EQ(next.GetBitmapId(), 183u);

    CMappedBitmapButton missing, unknown;
    // Each call has one wrong number, first the control's, then the picture's, so each failure has
    // its own cause.
    EXPECT_FALSE(missing.SubclassAndLoad(4711, &bar, 183));
    EXPECT_FALSE(unknown.SubclassAndLoad(AFX_ID_PREVIEW_PREV, &bar, 4711));
    bar.DestroyWindow();
}

} // namespace
