// The cell grid in the framework: attached by a dialog's data exchange to its placeholder
// control, and printed through a view's print info.
#include "app/grid/GridCtrl.h"
#include "app/grid/GridFramework.h"

#include "platform/gdi/RecordingContext.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Printing.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace grid_framework_test {

namespace {

constexpr int kGridId = 1001;

// A dialog holding the grid as a member, attached at the first exchange.
class CGridDialog : public CDialog {
public:
    CGridCtrl m_grid{5, 3, 1, 1};
    int m_nExchanges = 0;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        CDialog::DoDataExchange(dx);
        DDX_GridCtrl(dx, kGridId, m_grid);
        // Counted only once DDX_GridCtrl has returned, so an exchange that the attach cuts short
        // leaves the count as it was.
        ++m_nExchanges;
    }
};

ui::DialogTemplate GridDialog(bool withGrid) {
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_VISIBLE;
    dialog.cx = 200;
    dialog.cy = 120;
    if (withGrid)
        dialog.items.push_back(
            ui::Control("", kGridId, CGridCtrl::kClassName, WS_BORDER | WS_TABSTOP, 5, 5, 190, 110));
    return dialog;
}

// CreateIndirect runs the first exchange, which binds m_grid to the placeholder's window. The
// later UpdateData runs DoDataExchange again on a grid already attached, and must keep both the
// window and the text set in between.
TEST(GridFrameworkTest, DataExchangeAttachesTheGridToItsPlaceholderOnce) {
    ui::TestDriver driver;
    CGridDialog dialog;
    ASSERT_TRUE(dialog.CreateIndirect(GridDialog(true)));
    HWND placeholder = ::GetDlgItem(dialog.m_hWnd, kGridId);
    EXPECT_EQ(dialog.m_grid.m_hWnd, placeholder);
    EXPECT_EQ(dialog.m_grid.GetRowCount(), 5);
    dialog.m_grid.SetItemText(1, 1, "导线");
    EXPECT_TRUE(dialog.UpdateData(FALSE));
    EXPECT_EQ(dialog.m_grid.m_hWnd, placeholder);
    EXPECT_EQ(dialog.m_grid.GetItemText(1, 1), "导线");
    dialog.DestroyWindow();

    // A dialog without the placeholder fails its exchange instead of running without a grid.
    CGridDialog missing;
    // The result is not asserted, and the window is destroyed below only if one was left standing.
    // What counts is that the grid stayed unattached and the exchange did not reach its end.
    missing.CreateIndirect(GridDialog(false));
    EXPECT_EQ(missing.m_grid.m_hWnd, nullptr);
    EXPECT_EQ(missing.m_nExchanges, 0);
    if (missing.m_hWnd)
        missing.DestroyWindow();
}

// The calls follow a print job's order: GridBeginPrinting sets the page count in info, GridPrint
// draws the page named by m_nCurPage, and GridEndPrinting closes the job while the DC is still
// attached.
TEST(GridFrameworkTest, APrintJobGetsTheGridsPagesAndPrintsThem) {
    ui::TestDriver driver;
    CGridCtrl grid(200, 2, 1, 0);
    HWND parent = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, parent, 1));
    grid.SetItemText(0, 0, "名称");
    for (int row = 1; row < 200; ++row)
        grid.SetItemText(row, 0, ("杆塔" + std::to_string(row)).c_str());

    CDC dc;
    dc.Attach(gdi::CreateRecordingDC(794, 1123));
    CPrintInfo info;
    // The drawing area matches the size of the recording DC, so the page break depends on the same
    // page the text lands on.
    info.m_rectDraw = CRect(0, 0, 794, 1123);
    GridBeginPrinting(grid, &dc, &info);
    // Between these bounds the 200 rows need several pages, yet share them rather than taking one
    // each.
    EXPECT_GT(info.GetMaxPage(), 1u);
    EXPECT_LT(info.GetMaxPage(), 200u);
    // The last page must hold the last row and also the heading from fixed row 0, which shows that
    // the heading is repeated beyond the first page.
    info.m_nCurPage = info.GetMaxPage();
    GridPrint(grid, &dc, &info);
    std::string page;
    // The bar closes each text, so a search matches up to a text's end and cannot run across two
    // neighbouring records.
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc.GetSafeHdc()))
        if (const gdi::TextRecord* text = record.Text())
            page += text->text + "|";
    EXPECT_NE(page.find("杆塔199|"), std::string::npos);
    EXPECT_NE(page.find("名称|"), std::string::npos);
    GridEndPrinting(grid, &dc, &info);
    // Detach takes the handle back from the wrapper, so that it is deleted here once and not again
    // by the destructor of dc.
    DeleteDC(dc.Detach());
    grid.DestroyWindow();
    DestroyWindow(parent);
}

} // namespace

} // namespace grid_framework_test
