// The report's own preview window (PrintPreview, PrintPreviewEx): the print viewer filling a
// dialog captioned with the report's title, modal or left open.
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Timers.h"

using namespace fvtest;

namespace {

class PreviewDialogTest : public PageTest {
public:
    // The preview window, when one is open.
    static HWND PreviewWindow() {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) &&
                ui::GetWindowText(window).str().rfind("打印预览 - ", 0) == 0)
                return window;
        return nullptr;
    }
    ui::TestDriver driver;
};

} // namespace

TEST_F(PreviewDialogTest, AModelessPreviewStaysOpenWithThePagesAndHoldsTheReport) {
    report->put_Title(CComBSTR("送电线路安装工程预算表"));
    AddSection(fvstReportHeader, 7.67 * 2);
    EXPECT_EQ(report->PrintPreviewEx(fvpgsAll, FALSE, TRUE), S_OK);
    HWND window = PreviewWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(ui::GetWindowText(window).str(), "打印预览 - 送电线路安装工程预算表");
    EXPECT_TRUE(IsZoomed(window) || (driver.Pump(), IsZoomed(window)));
    // The viewer fills the window and has run the report.
    HWND viewer = GetDlgItem(window, 201);
    ASSERT_TRUE(viewer);
    RECT client;
    GetClientRect(window, &client);
    RECT placed;
    GetClientRect(viewer, &placed);
    EXPECT_EQ(placed.right, client.right);
    // The second page is made at the viewer's timer, however busy the machine.
    for (int tick = 0; tick < 10000 && object->OutputJob().GetPageCount() < 2; ++tick)
        driver.Advance(USER_TIMER_MINIMUM);
    EXPECT_EQ(object->OutputJob().GetPageCount(), 2);
    EXPECT_TRUE(object->IsRunOpen());

    // Closed, it lets the pages and the data run go.
    SendMessage(window, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(object->OutputJob().GetPageCount(), 0);
    EXPECT_FALSE(object->IsRunOpen());
}

TEST_F(PreviewDialogTest, AModalPreviewReturnsWhenItIsClosed) {
    AddSection(fvstReportHeader, 1);
    bool seen = false;
    driver.WhenStalled([&] {
        HWND window = PreviewWindow();
        seen = window != nullptr;
        // A new report's title names the engine.
        EXPECT_EQ(ui::GetWindowText(window).str(), "打印预览 - FolvoReport");
        PostMessage(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(report->PrintPreview(TRUE), S_OK);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(PreviewWindow());
    EXPECT_FALSE(object->IsRunOpen());
}
