// What becomes of a print job is said on every road a user prints by outside the printing desk,
// as the desk says it, by real keys and clicks on an office's print server: a view's own print
// (the terrain coefficient table, Ctrl+P) and the report generator's (its preview's "打印" and its
// own print loop). A queue that refuses jobs: a message with the server's words, which the main
// frame's status bar says too; a queue that takes the job: it arrives, and the status bar names
// the printer and the job's number.

#include "AppTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/printing/OwnReportIds.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/HTreeView.h"

#include "engine/output/tests/ThrowAwayCups.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace apptest;
using throwawaycups::OfficeServer;

namespace printfateroadtest {

constexpr const char* kReason = "硒鼓更换中";

class PrintFateRoadTest : public SampleAppTest {
protected:
    void SetUp() override {
        if (!office.started)
            GTEST_SKIP() << office.why;
        SampleAppTest::SetUp();
        ::setenv("LOMB_PRINT_OUTPUT", Folder().c_str(), 1);
        ASSERT_TRUE(office.cups.RejectJobs("Q-A4", kReason));
    }
    void TearDown() override {
        ::unsetenv("LOMB_PRINT_OUTPUT");
        if (office.started)
            SampleAppTest::TearDown();
    }

    std::string StatusText() { return MainFrame()->GetStatusBar().GetPaneText(0).str(); }
    // The next print dialog chooses the printer and prints.
    void ChoosePrinter(const std::string& printer) {
        driver.AnswerCommonDialog([printer](ui::CommonDialogKind, HWND box) {
            ui::AnswerPrintDialog(box, {.printer = printer});
        });
    }
    // What a refused job says: in a message (a warning) and on the status bar.
    void ExpectRefusalSaid(const std::string& form, size_t boxesBefore) {
        const std::string refused =
            "“" + form + "”没有送到打印机“Q-A4”：打印机不接受新任务（" + kReason + "）。";
        ASSERT_EQ(driver.MessageBoxes().size(), boxesBefore + 1);
        EXPECT_EQ(driver.MessageBoxes().back().text, refused);
        EXPECT_EQ(driver.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_EQ(StatusText(), refused);
        EXPECT_EQ(office.cups.JobsWaiting("Q-A4"), 0);
    }
    // What a job the queue took says: nothing in a message, its number on the status bar.
    void ExpectJobTaken(const std::string& queue, size_t boxesBefore, int jobs) {
        EXPECT_TRUE(throwawaycups::WaitForCompletedJob(queue, jobs)) << office.cups.ErrorLog();
        EXPECT_TRUE(std::filesystem::exists(office.cups.Output(queue)));
        EXPECT_EQ(driver.MessageBoxes().size(), boxesBefore);
        const std::string said = StatusText();
        EXPECT_EQ(said.rfind("打印任务已送往打印机：" + queue + "（任务号 ", 0), 0u) << said;
    }

    OfficeServer office;
};

// The terrain coefficient table shown and clicked into, Ctrl+P prints its grid: to the queue
// that refuses jobs, then to one that takes them.
TEST_F(PrintFateRoadTest, AViewsCtrlPSaysWhatBecameOfItsJob) {
    ClickNode(frame->GetTreeView()->m_hTerrain);
    auto* view = dynamic_cast<DxxsView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    RECT cell{};
    ASSERT_TRUE(view->m_grid.GetCellRect(3, 2, &cell));
    driver.Click(view->m_grid.m_hWnd, Centre(cell));
    const std::string form = doc->GetTitle().str();

    ChoosePrinter("Q-A4");
    driver.Press('P', ui::TestDriver::Ctrl);
    ASSERT_EQ(driver.CommonDialogs().size(), 1u) << "the view's print dialog";
    ExpectRefusalSaid(form, 0);

    ChoosePrinter("Q-A3");
    driver.Press('P', ui::TestDriver::Ctrl);
    ASSERT_EQ(driver.CommonDialogs().size(), 2u);
    ExpectJobTaken("Q-A3", 1, 1);
}

// A report typed into the report generator: its scheme-2 preview's "打印" to the refusing queue,
// then the generator's own "打印" (its print loop) to a queue that takes the job.
TEST_F(PrintFateRoadTest, TheReportGeneratorsPrintsSayWhatBecameOfTheirJobs) {
    HWND dialog = nullptr;
    CWnd* const main = MainFrame();
    std::vector<std::function<void()>> steps = {
        [&] {
            for (HWND window : ui::TopLevelWindows())
                if (::IsWindowVisible(window) && ui::GetWindowText(window).str() == "报表明细设置")
                    dialog = window;
            ASSERT_TRUE(dialog);
            driver.Click(::GetDlgItem(dialog, IDC_DETAIL_NEW_FILE));
        },
        [&] { TypeOwnReportTitle(dialog, "工程量汇总表"); },
        [&] { driver.Click(::GetDlgItem(dialog, IDC_DETAIL_PREVIEW2)); },
        [&] {
            CWnd* preview = app.m_pMainWnd;
            ASSERT_NE(preview, main);
            ChoosePrinter("Q-A4");
            CWnd* button = preview->GetDescendantWindow(int(AFX_ID_PREVIEW_PRINT), FALSE);
            ASSERT_TRUE(button);
            driver.Click(button->m_hWnd);
        },
        [&] {
            ExpectRefusalSaid("工程量汇总表", 0);
            ChoosePrinter("Q-A3");
            driver.Click(::GetDlgItem(dialog, IDC_DETAIL_PRINT2));
        },
        [&] {
            ExpectJobTaken("Q-A3", 1, 1);
            // The generator closes without keeping the report typed in.
            driver.AnswerMessageBox(IDNO);
            driver.Press(VK_ESCAPE);
        },
    };
    ChooseFromFileMenu(ID_REPORT_GENERATOR, steps);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_FALSE(::IsWindow(dialog));
}

} // namespace printfateroadtest
