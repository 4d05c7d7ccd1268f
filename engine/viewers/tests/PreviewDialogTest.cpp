// The report's own preview window (PrintPreview, PrintPreviewEx): the print viewer filling a
// dialog captioned with the report's title, modal or left open, above a status line that says
// what became of a job printed from it.
#include "engine/output/Printer.h"
#include "engine/viewers/PrintViewer.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Window.h"

#include <unistd.h>

#include <filesystem>
#include <string>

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
    // The viewer fills the window down to the status line along its bottom, and has run the
    // report.
    HWND viewer = GetDlgItem(window, 201);
    HWND line = GetDlgItem(window, 202);
    ASSERT_TRUE(viewer && line);
    RECT client, placed, status;
    GetClientRect(window, &client);
    GetWindowRect(viewer, &placed);
    GetWindowRect(line, &status);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&placed), 2);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&status), 2);
    EXPECT_EQ(placed.right, client.right);
    EXPECT_EQ(placed.bottom, status.top);
    EXPECT_EQ(status.bottom, client.bottom);
    // The second page is made at the viewer's timer, however busy the machine.
    for (int tick = 0; tick < 10000 && object->OutputJob().GetPageCount() < 2; ++tick)
        driver.Advance(USER_TIMER_MINIMUM);
    EXPECT_EQ(object->OutputJob().GetPageCount(), 2);
    EXPECT_TRUE(object->IsRunOpen());

    // "打印" on its toolbar: the status line says where the file went.
    const std::filesystem::path output = std::filesystem::temp_directory_path() /
                                         ("lomb-preview-" + std::to_string(getpid()) + ".pdf");
    object->Printer()->SetOutputFile(CString(output.string()));
    driver.AnswerCommonDialog(
        [](ui::CommonDialogKind, HWND dialog) { ui::AnswerPrintDialog(dialog, {}); });
    HWND toolbar = nullptr;
    EnumChildWindows(viewer, [&](HWND child) {
        if (ui::GetClassName(child).str() == TOOLBARCLASSNAME)
            toolbar = child;
        return true;
    });
    ASSERT_TRUE(toolbar);
    driver.Click(toolbar, ToolbarButtonCentre(toolbar, fvegn::CFVPrintViewer::kCommandPrint));
    EXPECT_TRUE(std::filesystem::exists(output));
    EXPECT_EQ(ui::GetWindowText(line).str(), "PDF 文件已写入：" + output.string());
    std::filesystem::remove(output);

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
