// The preview frame of the application's own reports: its title, the windows it hides and gives
// back, its close box, and the bitmap buttons of the preview toolbar.

#include "CommonTestSupport.h"

#include "app/common/PreviewFrame.h"

#include "platform/mfc/Dialog.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/MessageLoop.h"

using namespace commontest;

namespace {

class PreviewFrameTest : public CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        RegisterCommonResources();
        for (CFrameWnd** frame : {&main, &owner}) {
            *frame = new CFrameWnd;
            ASSERT_TRUE((*frame)->Create(nullptr, "Tarn2005"));
            (*frame)->ShowWindow(SW_SHOW);
        }
        app.m_pMainWnd = main;
    }
    void TearDown() override {
        app.m_pMainWnd = nullptr;
        main->DestroyWindow();
        owner->DestroyWindow();
        CommonTest::TearDown();
    }

    CFrameWnd* main = nullptr;
    CFrameWnd* owner = nullptr;
};

TEST_F(PreviewFrameTest, ItsTitleComesFromTheMainWindow) {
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
        main->SetWindowText(c.caption);
        auto* frame = new HMainFrame(nullptr, main, nullptr, TRUE, nullptr, c.title);
        CString title;
        frame->GetWindowText(title);
        EXPECT_EQ(title, c.expected);
        frame->DestroyWindow();
        EXPECT_EQ(app.m_pMainWnd, main);
    }
}

TEST_F(PreviewFrameTest, ItHidesTheMainWindowAndGivesItBackOnAnyClose) {
    // Without a report view (none is linked here) the frame opens empty; its close box gives
    // the main window back and the application goes on.
    auto* frame = new HMainFrame(nullptr, main, owner, FALSE, nullptr);
    EXPECT_EQ(app.m_pMainWnd, frame);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_FALSE(main->IsWindowVisible());
    EXPECT_FALSE(owner->IsWindowVisible());
    frame->SendMessage(WM_CLOSE);
    driver.Pump();
    EXPECT_EQ(app.m_pMainWnd, main);
    EXPECT_TRUE(main->IsWindowVisible());
    EXPECT_TRUE(owner->IsWindowVisible());
    MSG quit;
    EXPECT_FALSE(::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(PreviewFrameTest, BitmapButtonsShowTheirFourImages) {
    CDialog bar;
    ASSERT_TRUE(bar.Create(IDD_REPORT_PREVIEW_BAR, main));
    CMappedBitmapButton next;
    ASSERT_TRUE(next.SubclassAndLoad(AFX_ID_PREVIEW_NEXT, &bar, 183));
    EXPECT_EQ(next.GetImageCount(), 4);
    CRect rect;
    next.GetWindowRect(&rect);
    EXPECT_EQ(rect.Size(), CSize(16, 15));
    // A new colour scheme loads the picture again.
    next.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(next.GetImageCount(), 4);
    EXPECT_EQ(next.GetBitmapId(), 183u);

    CMappedBitmapButton missing, unknown;
    EXPECT_FALSE(missing.SubclassAndLoad(4711, &bar, 183));
    EXPECT_FALSE(unknown.SubclassAndLoad(AFX_ID_PREVIEW_PREV, &bar, 4711));
    bar.DestroyWindow();
}

} // namespace
