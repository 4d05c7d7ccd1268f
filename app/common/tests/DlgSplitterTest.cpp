// Dialog splitters dragged with the mouse: both groups follow the bar, the margins bound it,
// Escape keeps the place reached, and a release where the drag began moves nothing.
#include "CommonTestSupport.h"

#include "app/common/DlgSplitter.h"

#include "platform/mfc/Dialog.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Keys.h"

using namespace commontest;

namespace {

enum : UINT { IDC_LEFT = 10, IDC_RIGHT, IDC_VBAR, IDC_UPPER, IDC_LOWER, IDC_HBAR };

// A tree on the left and, right of the vertical bar, a list above a horizontal bar and an edit
// below it.
ui::DialogTemplate SplitDialog() {
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_VISIBLE;
    dialog.cx = 300;
    dialog.cy = 160;
    dialog.items.push_back(ui::ListBox(IDC_LEFT, 5, 5, 95, 150, 0));
    dialog.items.push_back(ui::Control("", IDC_VBAR, "STATIC", SS_ETCHEDFRAME, 104, 5, 3, 150));
    dialog.items.push_back(ui::ListBox(IDC_UPPER, 110, 5, 185, 70, 0));
    dialog.items.push_back(ui::Control("", IDC_HBAR, "STATIC", SS_ETCHEDFRAME, 110, 79, 185, 3));
    dialog.items.push_back(ui::EditText(IDC_LOWER, 110, 85, 185, 70));
    return dialog;
}

class DlgSplitterTest : public CommonTest {
protected:
    void SetUp() override {
        CommonTest::SetUp();
        ASSERT_TRUE(dialog.CreateIndirect(SplitDialog()));
        vertical.BindWithControl(&dialog, IDC_VBAR);
        vertical.SetMargins(20, 5);
        vertical.AddLeftControl(IDC_LEFT);
        vertical.AddRightControl(IDC_UPPER);
        vertical.AddRightControl(IDC_HBAR);
        vertical.AddRightControl(IDC_LOWER);
        vertical.RecalcLayout();
        horizontal.BindWithControl(&dialog, IDC_HBAR);
        horizontal.SetMargins(30, 20);
        horizontal.AddLeftControl(IDC_UPPER);
        horizontal.AddRightControl(IDC_LOWER);
        horizontal.RecalcLayout();
        driver.Pump();
    }
    void TearDown() override {
        dialog.DestroyWindow();
        CommonTest::TearDown();
    }

    CRect Rect(UINT id) {
        CRect rect;
        dialog.GetDlgItem(int(id))->GetWindowRect(&rect);
        dialog.ScreenToClient(&rect);
        return rect;
    }
    // Both groups end one pixel before the bar and begin one after it.
    void ExpectFitted() {
        const CRect bar = Rect(IDC_VBAR);
        EXPECT_EQ(Rect(IDC_LEFT).right, bar.left - 1);
        EXPECT_EQ(Rect(IDC_UPPER).left, bar.right + 1);
        EXPECT_EQ(Rect(IDC_LOWER).left, bar.right + 1);
        EXPECT_EQ(Rect(IDC_HBAR).left, bar.right + 1);
        const CRect hbar = Rect(IDC_HBAR);
        EXPECT_EQ(Rect(IDC_UPPER).bottom, hbar.top - 1);
        EXPECT_EQ(Rect(IDC_LOWER).top, hbar.bottom + 1);
    }
    // A point of the bar in its client coordinates.
    CPoint OnBar(const CDlgSplitter& bar) {
        CRect rect;
        bar.GetClientRect(&rect);
        return rect.CenterPoint();
    }

    CDialog dialog;
    CDlgSplitterV vertical;
    CDlgSplitterH horizontal;
};

TEST_F(DlgSplitterTest, ADragMovesTheBarAndRelaysBothGroups) {
    ExpectFitted();
    const CRect before = Rect(IDC_VBAR);
    const CRect rightBefore = Rect(IDC_UPPER);
    const CPoint from = OnBar(vertical);
    driver.Drag(vertical.GetSafeHwnd(), from, CPoint(from.x + 40, from.y + 30));
    EXPECT_EQ(Rect(IDC_VBAR).left, before.left + 40);
    EXPECT_EQ(Rect(IDC_VBAR).top, before.top); // a vertical bar moves only sideways
    EXPECT_EQ(Rect(IDC_UPPER).right, rightBefore.right);
    ExpectFitted();

    const CRect hBefore = Rect(IDC_HBAR);
    const CPoint hFrom = OnBar(horizontal);
    driver.Drag(horizontal.GetSafeHwnd(), hFrom, CPoint(hFrom.x, hFrom.y - 25));
    EXPECT_EQ(Rect(IDC_HBAR).top, hBefore.top - 25);
    ExpectFitted();
}

TEST_F(DlgSplitterTest, TheMarginsBoundTheBarAndAReleaseInPlaceMovesNothing) {
    const CRect left = Rect(IDC_LEFT);
    const CPoint from = OnBar(vertical);
    driver.Drag(vertical.GetSafeHwnd(), from, CPoint(from.x - 500, from.y));
    EXPECT_EQ(Rect(IDC_VBAR).left, left.left + 20);
    ExpectFitted();

    // At most 1 pixel beyond the point 5 pixels left of every right-hand control's right edge.
    CRect client;
    dialog.GetClientRect(&client);
    const int bound = std::min({client.right, Rect(IDC_UPPER).right, Rect(IDC_HBAR).right,
                                Rect(IDC_LOWER).right}) - 5;
    driver.Drag(vertical.GetSafeHwnd(), from, CPoint(from.x + 2000, from.y));
    EXPECT_LE(Rect(IDC_VBAR).right, bound + 1);
    EXPECT_GE(Rect(IDC_VBAR).right, bound); // the cursor stops before the clip's right edge

    const CRect placed = Rect(IDC_VBAR);
    const CRect upper = Rect(IDC_UPPER);
    driver.Drag(vertical.GetSafeHwnd(), from, from);
    EXPECT_EQ(Rect(IDC_VBAR), placed);
    EXPECT_EQ(Rect(IDC_UPPER), upper);
}

TEST_F(DlgSplitterTest, EscapeEndsTheDragWhereTheBarWas) {
    const CRect before = Rect(IDC_VBAR);
    const CPoint from = OnBar(vertical);
    driver.WhenStalled([&] { driver.MouseMove(vertical.GetSafeHwnd(), CPoint(from.x + 15, from.y)); });
    driver.WhenStalled([&] { driver.KeyDown(VK_ESCAPE); });
    driver.MouseDown(vertical.GetSafeHwnd(), from);
    driver.MouseUp(vertical.GetSafeHwnd(), CPoint(from.x + 15, from.y));
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(Rect(IDC_VBAR).left, before.left + 15);
    ExpectFitted();

    // A horizontal bar without margins room does not move.
    horizontal.SetMargins(500, 500);
    const CRect hbar = Rect(IDC_HBAR);
    const CPoint hFrom = OnBar(horizontal);
    driver.Drag(horizontal.GetSafeHwnd(), hFrom, CPoint(hFrom.x, hFrom.y + 20));
    EXPECT_EQ(Rect(IDC_HBAR), hbar);
}

} // namespace
