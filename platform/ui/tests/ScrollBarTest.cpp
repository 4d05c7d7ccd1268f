#include "TestWindows.h"

#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <climits>

using namespace uitest;

namespace {

class ScrollBarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 400});
        notes = driver.RecordNotifications(dialog);
        // A vertical bar 17 wide and 200 high: arrows 17 high, 166 pixels of track.
        bar = Control("SCROLLBAR", dialog, "", 5, RECT{10, 10, 27, 210},
                      WS_CHILD | WS_VISIBLE | SBS_VERT);
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = 99;
        info.nPage = 10;
        info.nPos = 0;
        SetScrollInfo(bar, SB_CTL, &info, TRUE);
    }
    std::vector<UINT> Codes() const { return notes->Codes(WM_VSCROLL, 5); }

    HWND dialog = nullptr;
    HWND bar = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(ScrollBarTest, ThePositionStaysWithinTheRangeLessThePage) {
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 500, TRUE), 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = -4;
    EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 0);
    int low = 0;
    int high = 0;
    GetScrollRange(bar, SB_CTL, &low, &high);
    EXPECT_EQ(high, 99);
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 0);
}

TEST_F(ScrollBarTest, ArrowsAndPagesSendTheirCodesAndRepeat) {
    struct Case {
        POINT at;
        UINT code;
    };
    const Case cases[] = {
        {POINT{8, 5}, SB_LINEUP},
        {POINT{8, 195}, SB_LINEDOWN},
        {POINT{8, 150}, SB_PAGEDOWN},
    };
    for (const Case& c : cases) {
        notes->Clear();
        driver.Click(bar, c.at);
        EXPECT_EQ(Codes(), (std::vector<UINT>{c.code, SB_ENDSCROLL})) << c.code;
        driver.Advance(1000);
    }
    // Held down: once at once, again after 300 ms, then every 50 ms.
    notes->Clear();
    driver.MouseDown(bar, POINT{8, 195});
    driver.Advance(299);
    EXPECT_EQ(Codes().size(), 1u);
    driver.Advance(1);
    EXPECT_EQ(Codes().size(), 2u);
    driver.Advance(100);
    EXPECT_EQ(Codes().size(), 4u);
    // Off the arrow the repeat pauses; the release always ends with SB_ENDSCROLL.
    driver.MouseMove(bar, POINT{8, 100});
    driver.Advance(200);
    EXPECT_EQ(Codes().size(), 4u);
    driver.MouseUp(bar, POINT{8, 100});
    EXPECT_EQ(Codes().back(), SB_ENDSCROLL);
    driver.Advance(500);
    EXPECT_EQ(Codes().size(), 5u);
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThenSetsThePosition) {
    // The thumb is 16 pixels (10/100 of the track) at the top of the track.
    driver.Drag(bar, POINT{8, 20}, POINT{8, 20 + 75}, 3);
    const auto& all = notes->All();
    ASSERT_GE(all.size(), 3u);
    std::vector<UINT> codes = Codes();
    EXPECT_EQ(codes.front(), SB_THUMBTRACK);
    EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
    EXPECT_EQ(codes.back(), SB_ENDSCROLL);
    const int final = all[all.size() - 2].pos;
    EXPECT_NEAR(final, 45, 1); // 75 of 150 free pixels: half of 0..90
    for (size_t i = 1; i + 2 < all.size(); ++i)
        EXPECT_GT(all[i].pos, all[i - 1].pos); // each track step reports a new position
    // The bar does not move by itself: the receiver sets the position.
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
}

TEST_F(ScrollBarTest, TheWholeIntegerRangeDrawsAndDrags) {
    SetScrollRange(bar, SB_CTL, INT_MIN, INT_MAX, FALSE);
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    UpdateWindow(bar);
    // The thumb (the shortest, for a page of 10) sits in the middle of the track; dragged to the
    // end it gives the last position a page can start at.
    driver.MouseDown(bar, POINT{8, 100});
    driver.MouseMove(bar, POINT{8, 199});
    SCROLLINFO info;
    info.fMask = SIF_TRACKPOS;
    ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &info));
    EXPECT_EQ(info.nTrackPos, INT_MAX - 9);
    driver.MouseUp(bar, POINT{8, 199});
}

TEST_F(ScrollBarTest, KeysScrollAFocusedBar) {
    SetFocus(bar);
    driver.Press(VK_DOWN);
    driver.Press(VK_NEXT);
    driver.Press(VK_HOME);
    EXPECT_EQ(Codes(), (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEDOWN, SB_ENDSCROLL,
                                          SB_TOP, SB_ENDSCROLL}));
}

TEST_F(ScrollBarTest, WindowBarsComeAndGoWithTheRangeAndReportToTheWindow) {
    HWND view =
        Child(dialog, "view", 7, RECT{50, 10, 250, 210}, WS_CHILD | WS_VISIBLE | WS_VSCROLL);
    RECT client;
    GetClientRect(view, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = 9;
    info.nPage = 20; // everything fits: the bar goes
    SetScrollInfo(view, SB_VERT, &info, TRUE);
    EXPECT_FALSE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(view, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(log.Of(WM_SIZE).back().hwnd, view);
    info.nMax = 99;
    SetScrollInfo(view, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLongPtr(view, GWL_STYLE) & WS_VSCROLL);

    // A click on the window's own bar reaches the window itself, with no control in lParam.
    log.Clear();
    RECT window;
    GetWindowRect(view, &window);
    driver.ScreenMouse(POINT{window.right - 8, window.bottom - 5}, true);
    driver.ScreenMouse(POINT{window.right - 8, window.bottom - 5}, false);
    const auto scrolls = log.Of(WM_VSCROLL);
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(scrolls[0].hwnd, view);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(scrolls[0].lParam, 0);
    EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_ENDSCROLL);
    // The bar's drag keeps the mouse away from the window's own procedure.
    EXPECT_TRUE(log.Of(WM_LBUTTONUP).empty());
}

} // namespace
