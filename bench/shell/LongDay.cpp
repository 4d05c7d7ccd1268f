// A long day in one program: ROUNDS rounds (100 by default) of what a cost engineer does with an
// estimate, through the window code as a person does it (keys, clicks and the printing desk, on
// the null presenter): open a copy of the sample estimate (Ctrl+O), type a new quantity formula
// into a quota row of the first item with rows, "计算" on the toolbar, the printing desk (Ctrl+P)
// with 总预算表 previewed, the desk closed, Ctrl+S, and the window closed (文件→关闭).
//
// After each round it reads the resident memory and the heap in use; it says the growth from the
// end of the fifth round to the last, in all and per round. A day that does not grow stays under
// 100 kB in all. Usage: shell_long_day [rounds] [--each] [--screen]   (--each prints every round;
// --screen draws on the X display of DISPLAY instead of the null presenter)
#include "app/model/LombDoc.h"
#include "app/printing/PrintingIds.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/LombApp.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ShellResources.h"
#include "app/shell/tests/TreeClickSupport.h"
#include "app/views/XmPropertyView.h"

#include "platform/gdi/TextMeasurer.h"
#include "platform/kit/CommandBars.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/X11Presenter.h"
#include "platform/ui/Window.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Usage {
    long residentKb = 0;
    long heapKb = 0;
};

Usage Measure() {
    Usage usage;
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    usage.residentKb = resident * (::sysconf(_SC_PAGESIZE) / 1024);
    usage.heapKb = long(::mallinfo2().uordblks / 1024);
    return usage;
}

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "shell_long_day: %s\n", what);
    std::exit(1);
}

class Day {
public:
    explicit Day(const fs::path& folder) : m_folder(folder) {}

    void Start(bool onScreen) {
        // The driver's input still comes from the queue; windows, painting and text then go
        // through the X display as in the program.
        if (onScreen) {
            std::unique_ptr<ui::Presenter> screen = ui::CreateX11Presenter(std::getenv("DISPLAY"));
            if (!screen)
                Fail("the X display cannot be opened");
            ui::SetPresenter(std::move(screen));
        }
        // Texts are measured and shaped as in the program, not with the driver's fixed metrics.
        gdi::SetTextMeasurer(gdi::RealTextMeasurer());
        RegisterProgramResources();
        m_app.m_nSplashMs = 0;
        m_app.m_strInstanceChannel = (m_folder / "instance.sock").c_str();
        m_app.InitApplication();
        m_arguments = {"lomb"};
        for (std::string& argument : m_arguments)
            m_argv.push_back(argument.data());
        m_argv.push_back(nullptr);
        m_app.m_argc = 1;
        m_app.m_argv = m_argv.data();
        if (!m_app.InitInstance() || !m_app.m_pMainWnd)
            Fail("the program did not start");
        m_app.m_pMainWnd->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        m_driver.Pump();
    }

    void Stop() {
        m_app.CloseAllDocuments(TRUE);
        if (m_app.m_pMainWnd && m_app.m_pMainWnd->m_hWnd)
            m_app.m_pMainWnd->DestroyWindow();
        m_app.ExitInstance();
    }

    void Round(const fs::path& sample, int round) {
        const fs::path copy = m_folder / ("estimate-" + std::to_string(round) + ".tnd");
        fs::copy_file(sample, copy, fs::copy_options::overwrite_existing);

        m_driver.AnswerCommonDialog([copy](ui::CommonDialogKind, HWND dialog) {
            ui::AnswerFileDialog(dialog, copy.string());
        });
        m_driver.Press('O', ui::TestDriver::Ctrl);
        m_driver.Idle();
        CLombDoc* document = OpenDocument();
        if (!document)
            Fail("the copy did not open");
        CChildFrame* frame = FrameOf(document);
        if (!frame)
            Fail("the copy has no window");

        EditQuotaRow(*frame, round);
        ClickToolbar(ID_CALC_PROJECT_COSTS);
        PreviewSummaryOnTheDesk();
        m_driver.Press('S', ui::TestDriver::Ctrl);
        m_driver.Idle();
        if (document->IsModified())
            Fail("the estimate was not saved");
        // 文件→关闭, as the menu sends it.
        ::PostMessage(m_app.m_pMainWnd->m_hWnd, WM_COMMAND, ID_FILE_CLOSE, 0);
        m_driver.Idle();
        if (OpenDocument())
            Fail("the estimate's window did not close");
        m_driver.Advance(1000);
    }

    size_t MessageBoxes() const { return m_driver.MessageBoxes().size(); }

private:
    CLombDoc* OpenDocument() {
        POSITION templates = m_app.GetFirstDocTemplatePosition();
        while (templates) {
            CDocTemplate* docTemplate = m_app.GetNextDocTemplate(templates);
            POSITION documents = docTemplate->GetFirstDocPosition();
            if (documents)
                return dynamic_cast<CLombDoc*>(docTemplate->GetNextDoc(documents));
        }
        return nullptr;
    }

    static CChildFrame* FrameOf(CDocument* document) {
        POSITION views = document->GetFirstViewPosition();
        CView* view = views ? document->GetNextView(views) : nullptr;
        return view ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
    }

    // Clicks the first leaf item with more than three quota rows, then types a quantity formula
    // into its first row's formula cell and presses Enter.
    void EditQuotaRow(CChildFrame& frame, int round) {
        if (!shelltest::ClickLeafItemWithRows(m_driver, *frame.GetTreeView()))
            Fail("no item with quota rows");
        m_driver.Pump();
        auto* view = dynamic_cast<XmPropertyView*>(frame.GetDataView());
        if (!view)
            Fail("the item's view is not shown");
        CVirtualGridCtrl& grid = view->m_deRowsPage.m_grid;
        int column = -1;
        for (int c = 0; c < grid.GetColumns()->GetCount(); ++c)
            if (grid.GetColumn(c)->GetFieldName() == "公式")
                column = c;
        if (column < 0)
            Fail("the quota rows have no formula column");
        const RECT cell = grid.GetCellRect(CGridCoord(column, 0));
        m_driver.Click(grid.m_hWnd, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        m_driver.Type(std::to_string(20 + round % 7));
        m_driver.Press(VK_RETURN);
        m_driver.Pump();
    }

    void ClickToolbar(UINT id) {
        m_driver.Idle();
        auto* frame = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
        CXTPToolBar* bar = frame->GetCommonBar();
        CRect rect;
        bar->GetItemRect(bar->CommandToIndex(id), &rect);
        m_driver.Click(bar->m_hWnd, rect.CenterPoint());
        m_driver.Idle();
    }

    // Ctrl+P; on the desk 总预算表's row double-clicked (its preview made), then Esc.
    void PreviewSummaryOnTheDesk() {
        bool previewed = false;
        m_driver.WhenStalled([this, &previewed] {
            const HWND desk = ::GetActiveWindow();
            const HWND list = ::GetDlgItem(desk, IDC_REPORT_LIST);
            const LRESULT row = ::SendMessage(list, LB_FINDSTRING, WPARAM(-1),
                                              reinterpret_cast<LPARAM>("总预算表"));
            if (!list || row < 0) {
                ::PostMessage(desk, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            RECT rect{};
            ::SendMessage(list, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
            m_driver.DoubleClick(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
            previewed = true;
        });
        m_driver.WhenStalled([] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); });
        m_driver.Press('P', ui::TestDriver::Ctrl);
        m_driver.Idle();
        if (!previewed || m_driver.PendingSteps() != 0)
            Fail("the printing desk did not preview 总预算表");
    }

    fs::path m_folder;
    ui::TestDriver m_driver;
    CLombApp m_app;
    std::vector<std::string> m_arguments;
    std::vector<char*> m_argv;
};

} // namespace

int main(int argc, char** argv) {
    int rounds = 100;
    bool each = false;
    bool onScreen = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--each") == 0)
            each = true;
        else if (std::strcmp(argv[i], "--screen") == 0)
            onScreen = true;
        else
            rounds = std::max(6, std::atoi(argv[i]));
    }
    char pattern[] = "/tmp/lomb-long-day-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    ::setenv("LOMB_HOME", LOMB_BIN_DIR, 0);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    ::setenv("LOMB_PRINT_OUTPUT", (folder / "printed").c_str(), 1);
    const fs::path sample = fs::path(std::getenv("LOMB_HOME")) / "Samples" / "sample.tnd";

    Usage afterFifth;
    {
        Day day(folder);
        day.Start(onScreen);
        for (int round = 1; round <= rounds; ++round) {
            day.Round(sample, round);
            const Usage now = Measure();
            if (round == 5)
                afterFifth = now;
            if (each)
                std::printf("round %3d: resident %ld kB, heap %ld kB\n", round, now.residentKb,
                            now.heapKb);
            if (round == rounds) {
                const long grown = now.residentKb - afterFifth.residentKb;
                const long heap = now.heapKb - afterFifth.heapKb;
                std::printf("%d rounds; from the fifth to the last: resident %+ld kB (%.1f kB a round), "
                            "heap in use %+ld kB (%.1f kB a round); message boxes %zu\n",
                            rounds, grown, double(grown) / (rounds - 5), heap,
                            double(heap) / (rounds - 5), day.MessageBoxes());
            }
        }
        day.Stop();
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
