// The engine's two viewers in the printing desk over the sample estimate, as the cost engineer
// meets them: forms shown one after another in the preview, and the browse tab ("浏览及布局")
// showing a form's captions and rows on the desk's surface.
#include "PrintingTestSupport.h"

#include "app/printing/PrintingIds.h"
#include "app/printing/ReportPrintDlg.h"

#include "platform/gdi/Image.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TestDriver.h"

#include <memory>

using namespace printtest;

namespace {

class PrintDeskViewersTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareDesk(doc);
        desk = std::make_unique<CReportPrintDlg>();
        desk->m_pDocument = &doc;
        ASSERT_TRUE(desk->Create(IDD_REPORT_PRINT));
        driver.Pump();
    }
    void TearDown() override {
        if (desk->GetSafeHwnd())
            desk->DestroyWindow();
    }

    HWND Item(int id) const { return ::GetDlgItem(desk->m_hWnd, id); }
    // A double click on the form's row of the report list; the print-object dialog, when the
    // form asks for one, is answered with the first sub-project ("一"), or OK with nothing
    // chosen.
    void ShowForm(const char* name, bool chooseObject = true) {
        const LRESULT row = SendMessage(Item(IDC_REPORT_LIST), LB_FINDSTRINGEXACT, WPARAM(-1),
                                        reinterpret_cast<LPARAM>(name));
        ASSERT_GE(row, 0) << name;
        SendMessage(Item(IDC_REPORT_LIST), LB_SETCURSEL, WPARAM(row), 0);
        driver.WhenStalled([chooseObject] {
            HWND picker = nullptr;
            for (HWND window : ui::TopLevelWindows())
                if (IsWindowVisible(window) && ui::GetWindowText(window).str() == "选择打印对象")
                    picker = window;
            ASSERT_TRUE(picker);
            if (!chooseObject) {
                PostMessage(picker, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            HWND tree = GetDlgItem(picker, IDC_PRINT_OBJECT_TREE);
            auto first =
                reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
            PostMessage(picker, WM_COMMAND, IDOK, 0);
        });
        Command(IDC_REPORT_LIST, LBN_DBLCLK);
        EXPECT_EQ(driver.PendingSteps(), 0u) << name;
    }
    void Command(int id, UINT code = BN_CLICKED) {
        desk->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
        driver.Pump();
    }
    void SelectTab(int tab) {
        RECT item;
        SendMessage(Item(IDC_VIEW_TABS), TCM_GETITEMRECT, WPARAM(tab),
                    reinterpret_cast<LPARAM>(&item));
        driver.Click(Item(IDC_VIEW_TABS),
                     POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    }
    int PreviewPages() const {
        SHORT pages = 0;
        desk->PrintViewer()->get_PageCount(&pages);
        return pages;
    }

    ui::TestDriver driver;
    CLombDoc doc;
    std::unique_ptr<CReportPrintDlg> desk;
};

// The neutral grey pixels of an image between two rows: the edges of dark text on a light
// ground (lines and fills are of one colour each).
int TextEdgePixels(const gdi::Image& image, int top, int bottom) {
    int grey = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.Height()); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const COLORREF pixel = image.Pixel(x, y);
            const int level = GetRValue(pixel);
            grey +=
                level == GetGValue(pixel) && level == GetBValue(pixel) && level > 40 && level < 215;
        }
    }
    return grey;
}

} // namespace

// The road on which the preview's scroll bars ended the program: a form asked for without a
// print object, then shown for "一", another form shown and kept as a task, the first shown
// again, at a desk size where the first form's page, at the zoom its first preview chose, needs
// a bar in either direction only while the other bar shows.
TEST_F(PrintDeskViewersTest, FormsShownOneAfterAnotherKeepTheDeskOpen) {
    ShowForm("安装工程预算表", false);
    EXPECT_FALSE(desk->IsEntryShown());
    ShowForm("安装工程预算表");
    ASSERT_EQ(desk->ShownName(), CString("安装工程预算表"));
    const int budgetPages = PreviewPages();
    EXPECT_GE(budgetPages, 2);

    // The page view, the largest of the print viewer's children: in single-page mode its scroll
    // ranges are the page with its frame and margins.
    HWND pageView = nullptr;
    long largest = 0;
    for (HWND child = GetWindow(Item(IDC_PRINT_VIEWER), GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        RECT rect;
        ::GetWindowRect(child, &rect);
        const long area = long(rect.right - rect.left) * (rect.bottom - rect.top);
        if (area > largest) {
            largest = area;
            pageView = child;
        }
    }
    ASSERT_TRUE(pageView);
    SCROLLINFO across;
    across.fMask = SIF_RANGE;
    GetScrollInfo(pageView, SB_HORZ, &across);
    SCROLLINFO down;
    down.fMask = SIF_RANGE;
    GetScrollInfo(pageView, SB_VERT, &down);
    RECT view;
    ::GetWindowRect(pageView, &view);
    RECT window;
    desk->GetWindowRect(&window);
    // The view 5 pixels wider and taller than the framed page: no bar is needed, but one bar
    // would leave too little room across it.
    desk->SetWindowPos(nullptr, 0, 0,
                       window.right - window.left + across.nMax + 5 - (view.right - view.left),
                       window.bottom - window.top + down.nMax + 5 - (view.bottom - view.top),
                       SWP_NOZORDER | SWP_NOMOVE);
    driver.Pump();
    ::GetWindowRect(pageView, &view);
    ASSERT_EQ(view.right - view.left, across.nMax + 5);
    ASSERT_EQ(view.bottom - view.top, down.nMax + 5);

    ShowForm("费用计算表");
    EXPECT_GE(PreviewPages(), 1);
    Command(IDC_ADD_TO_TASKS);
    ShowForm("安装工程预算表");
    EXPECT_EQ(PreviewPages(), budgetPages);
    // A grid of pages, then one page again.
    desk->PrintViewer()->put_ViewMode(fvpvmMultiPage);
    desk->PrintViewer()->put_ViewMode(fvpvmSinglePage);
    ui::UpdateAllWindows();
    EXPECT_TRUE(IsWindow(desk->m_hWnd));
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
}

// The browse tab shows the form on the desk as the display viewer paints it: captions and the
// rows' figures in their cells; the next form takes its place without a line of the one before.
TEST_F(PrintDeskViewersTest, TheBrowseTabShowsTheFormsCaptionsAndRows) {
    HWND display = Item(IDC_DISPLAY_VIEWER);
    IFVDisplayViewer* viewer = desk->DisplayViewer();
    ShowForm("安装工程预算表");
    for (const char* form : {"安装工程预算表", "费用计算表", "安装工程预算表"}) {
        SCOPED_TRACE(form);
        if (desk->ShownName() != CString(form)) {
            SelectTab(0);
            ShowForm(form);
        }
        SelectTab(1);
        ASSERT_TRUE(IsWindowVisible(display));
        ui::UpdateAllWindows();
        // The desk's surface shows what the viewer paints when rendered alone.
        std::shared_ptr<gdi::Image> alone = ui::RenderWindow(display);
        std::shared_ptr<gdi::Image> surface = ui::TopLevelSurface(desk->m_hWnd);
        ASSERT_TRUE(alone && surface);
        RECT at;
        ::GetWindowRect(display, &at);
        RECT top;
        desk->GetWindowRect(&top);
        int differing = 0;
        for (int y = 0; y < alone->Height(); ++y)
            for (int x = 0; x < alone->Width(); ++x)
                differing += alone->Pixel(x, y) !=
                             surface->Pixel(x + at.left - top.left, y + at.top - top.top);
        EXPECT_EQ(differing, 0);

        // The captions and the first rows' figures are written: the title area and the rows
        // below it, found down the middle of the grid, have the edges of text.
        RECT client;
        ::GetClientRect(display, &client);
        const SHORT middle = SHORT(client.right / 2);
        int titleTop = -1;
        int rowsTop = -1;
        for (SHORT y = 0; y < client.bottom && rowsTop < 0; ++y) {
            CComPtr<IFVColumnTitleCell> title;
            viewer->GetTitleCellFromPos(middle, y, &title);
            CComPtr<IFVColumnContentCell> content;
            viewer->GetContentCellFromPos(middle, y, &content);
            if (title && titleTop < 0)
                titleTop = y;
            if (content)
                rowsTop = y;
        }
        ASSERT_GE(titleTop, 0);
        ASSERT_GT(rowsTop, titleTop);
        EXPECT_GT(TextEdgePixels(*alone, titleTop, rowsTop), 100);
        EXPECT_GT(TextEdgePixels(*alone, rowsTop, rowsTop + 60), 100);
    }
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
}
