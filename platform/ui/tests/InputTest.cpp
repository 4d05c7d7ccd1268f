/*
 * Simulates keyboard and mouse input, and calls the Win32 focus and capture functions directly, to
 * check which window hears which message and in what order. A test builds a small window tree with
 * Top and Child, clears log so that messages from the set-up do not count, acts, and then reads
 * log as "name:MESSAGE" strings or as recorded parameters. SetHandler hooks look at state in the
 * middle of a dispatch: they return false to let the message go on, or true with a result to
 * answer it. Clicks pair up by the driver's clock, which Advance moves.
 */
#include "TestWindows.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"

using namespace uitest;

namespace {

using Names = std::vector<std::string>;

class InputTest : public UiTest {};

TEST_F(InputTest, FocusMovesWithKillFocusBeforeSetFocus) {
    HWND top = Top();
    HWND a = Child(top, "a", 1, RECT{0, 0, 10, 10});
    HWND b = Child(top, "b", 2, RECT{20, 0, 30, 10});
    SetFocus(a);
    log.Clear();
    // Filled in while a handles WM_KILLFOCUS: GetFocus must name b by then, although b has not yet
    // heard WM_SETFOCUS.
    HWND focusDuringKill = nullptr;
    SetHandler(a, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_KILLFOCUS)
            focusDuringKill = GetFocus();
        return false;
    });
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(log.Names({WM_SETFOCUS, WM_KILLFOCUS}), (Names{"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
    // Each message names the other side in wParam: the loser learns who gains the focus, the
    // gainer who lost it.
    EXPECT_EQ(log.Of(WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(log.Of(WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(focusDuringKill, b);
    EXPECT_EQ(GetFocus(), b);

    // Hiding or destroying the focus window hands the focus to its parent.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    // The focus went to top when b was hidden, so a has to take it again before its destruction
    // can hand it on.
    SetFocus(a);
    DestroyWindow(a);
    EXPECT_EQ(GetFocus(), top);
}

TEST_F(InputTest, FocusingAWindowOfAnInactiveTopLevelActivatesItFirst) {
    HWND first = Top("first");
    HWND second = Top("second");
    HWND edit = Child(first, "edit", 1, RECT{0, 0, 10, 10});
    // second was created last and is therefore active, which forces SetFocus on a child of first
    // to switch the activation.
    EXPECT_EQ(GetActiveWindow(), second);
    log.Clear();
    SetFocus(edit);
    EXPECT_EQ(GetActiveWindow(), first);
    // The activation is finished before the requested focus is set: first gains the focus itself
    // as the newly active window, then loses it to edit within the same SetFocus call.
    EXPECT_EQ(log.Names({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}),
              (Names{"second:WM_ACTIVATE", "first:WM_ACTIVATE", "second:WM_KILLFOCUS",
                     "first:WM_SETFOCUS", "first:WM_KILLFOCUS", "edit:WM_SETFOCUS"}));
    EXPECT_EQ(LOWORD(log.Of(WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(log.Of(WM_ACTIVATE)[1].wParam), WA_ACTIVE);
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), first); // brought to the top
}

TEST_F(InputTest, CaptureSendsCaptureChangedAndTakesTheMouse) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{100, 100, 300, 300});
    HWND a = Child(top, "a", 1, RECT{10, 10, 60, 60});
    HWND b = Child(top, "b", 2, RECT{100, 100, 150, 150});
    SetCapture(a);
    EXPECT_EQ(SetCapture(b), a);
    // Only the second SetCapture sends the message, as nobody held the capture before the first.
    // The assertion also guards the [0] lookups below.
    ASSERT_EQ(log.Of(WM_CAPTURECHANGED).size(), 1u);
    EXPECT_EQ(log.Of(WM_CAPTURECHANGED)[0].hwnd, a);
    EXPECT_EQ(log.Of(WM_CAPTURECHANGED)[0].lParam, reinterpret_cast<LPARAM>(b));
    // A move over a goes to b, left of and above it.
    log.Clear();
    driver.MouseMove(a, POINT{5, 5});
    ASSERT_EQ(log.Of(WM_MOUSEMOVE).size(), 1u);
    const Logged move = log.Of(WM_MOUSEMOVE)[0];
    EXPECT_EQ(move.hwnd, b);
    // (5,5) in a is (15,15) in top, and b starts at (100,100), so 15 - 100 = -85. The coordinates
    // are signed 16-bit halves; LOWORD would give 65451 here.
    EXPECT_EQ(GET_X_LPARAM(move.lParam), -85);
    EXPECT_EQ(GET_Y_LPARAM(move.lParam), -85);
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    // A release has no successor, so lParam is 0 where SetCapture puts the new holder.
    EXPECT_EQ(log.Of(WM_CAPTURECHANGED).back().lParam, 0);
    log.Clear();
    driver.MouseMove(a, POINT{6, 6});
    EXPECT_EQ(log.Of(WM_MOUSEMOVE)[0].hwnd, a);
}

TEST_F(InputTest, CaptureTakenByAClickGetsTheFollowingMoves) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND a = Child(top, "a", 1, RECT{10, 10, 60, 60});
    SetHandler(a, [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_LBUTTONDOWN)
            SetCapture(hwnd);
        if (message == WM_LBUTTONUP)
            ReleaseCapture();
        return false;
    });
    log.Clear();
    // Queued together: the capture taken by the press decides where the moves go.
    driver.Drag(a, POINT{5, 5}, POINT{200, 200}, 2);
    // The first move brings the pointer to the press point, the other two are the steps of the
    // drag. It ends at (210,210) in top, far outside the 50-pixel square of a, so without the
    // capture the last messages would miss a.
    EXPECT_EQ(log.Names({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}),
              (Names{"a:WM_MOUSEMOVE", "a:WM_LBUTTONDOWN", "a:WM_MOUSEMOVE", "a:WM_MOUSEMOVE",
                     "a:WM_LBUTTONUP"}));
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndPlace) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    struct Case {
        const char* what;
        DWORD gap;
        POINT second;
        bool expected;
    };
    // The rows sit on both sides of each limit: a gap of 500 still pairs and 501 does not; an
    // offset of two pixels pairs and three do not.
    const Case cases[] = {
        {"quick, same place", 100, POINT{50, 50}, true},
        {"within two pixels", 500, POINT{52, 48}, true},
        {"too late", 501, POINT{50, 50}, false},
        {"too far", 100, POINT{53, 50}, false},
    };
    for (const Case& c : cases) {
        log.Clear();
        driver.Click(top, POINT{50, 50});
        driver.Advance(c.gap);
        driver.Click(top, c.second);
        EXPECT_EQ(log.Of(WM_LBUTTONDBLCLK).size(), c.expected ? 1u : 0u) << c.what;
        // Moves the clock past the pairing time, so that the last click of one case cannot pair
        // with the first click of the next.
        driver.Advance(1000);
    }
    // A third quick click is a single click again.
    log.Clear();
    driver.Click(top, POINT{50, 50});
    driver.Click(top, POINT{50, 50});
    driver.Click(top, POINT{50, 50});
    EXPECT_EQ(log.Of(WM_LBUTTONDBLCLK).size(), 1u);
    // The presses arrive as down, double click, down: the double click uses up the pair, and the
    // third press starts afresh.
    EXPECT_EQ(log.Of(WM_LBUTTONDOWN).size(), 2u);

    // Without CS_DBLCLKS both presses arrive as presses.
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "NoDoubleClicks";
    RegisterClass(&wc);
    HWND plain = CreateWindowEx(0, "NoDoubleClicks", "", WS_CHILD | WS_VISIBLE, 100, 100, 50, 50,
                                top, nullptr, nullptr, nullptr);
    int downs = 0;
    int doubles = 0;
    // Counts the presses and passes everything on; each comparison adds 0 or 1.
    ui::SubclassWindow(plain, [&](HWND h, UINT m, WPARAM w, LPARAM l) {
        downs += m == WM_LBUTTONDOWN;
        doubles += m == WM_LBUTTONDBLCLK;
        return DefWindowProc(h, m, w, l);
    });
    driver.Advance(1000);
    driver.DoubleClick(plain, POINT{5, 5});
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(doubles, 0);
    // The subclass procedure holds references to downs and doubles, so the window goes before
    // these locals do.
    DestroyWindow(plain);
}

TEST_F(InputTest, ClicksOnDisabledWindowsGoToTheParentOrNowhere) {
    HWND owner = Top("owner", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND child = Child(owner, "child", 1, RECT{10, 10, 60, 60});
    EnableWindow(child, FALSE);
    log.Clear();
    driver.Click(child, POINT{5, 5});
    // The disabled child is skipped and its parent hears the press instead.
    EXPECT_EQ(log.Names({WM_LBUTTONDOWN}), (Names{"owner:WM_LBUTTONDOWN"}));
    // The owner of a modal window takes no clicks at all.
    EnableWindow(owner, FALSE);
    log.Clear();
    driver.Click(owner, POINT{100, 100});
    EXPECT_TRUE(log.Of(WM_LBUTTONDOWN).empty());
}

// The wheel turns the window under the pointer, not the one with the keyboard; a window that
// does not scroll passes it to its parent.
TEST_F(InputTest, TheWheelGoesToTheWindowUnderThePointer) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND focused = Child(top, "focused", 1, RECT{10, 10, 60, 60});
    HWND under = Child(top, "under", 2, RECT{100, 10, 150, 60});
    HWND other = Top("other", WS_POPUP | WS_VISIBLE, RECT{400, 0, 500, 100});
    SetFocus(focused);
    // Turns the wheel one notch towards the user over the given window and returns the windows
    // that heard it, in order.
    auto wheelOver = [&](HWND window) {
        log.Clear();
        driver.Wheel(window, POINT{5, 5}, -WHEEL_DELTA);
        return log.Names({WM_MOUSEWHEEL});
    };
    EXPECT_EQ(wheelOver(under), (Names{"under:WM_MOUSEWHEEL", "top:WM_MOUSEWHEEL"}));
    // Another top-level window scrolls under the pointer without taking the keyboard.
    EXPECT_EQ(wheelOver(other), (Names{"other:WM_MOUSEWHEEL"}));
    EXPECT_EQ(GetFocus(), focused);
    // A window holding the capture takes the wheel wherever the pointer is.
    SetCapture(focused);
    EXPECT_EQ(wheelOver(under), (Names{"focused:WM_MOUSEWHEEL", "top:WM_MOUSEWHEEL"}));
    // The capture is given up first, so that the last check depends on the disabled top alone.
    ReleaseCapture();
    // The owner of a modal window takes no wheel.
    EnableWindow(top, FALSE);
    // under is still enabled itself; a disabled top-level window above it is enough to keep the
    // wheel away.
    EXPECT_TRUE(wheelOver(under).empty());
}

TEST_F(InputTest, KeysGoToTheFocusWithTheirState) {
    HWND top = Top();
    HWND child = Child(top, "child", 1, RECT{0, 0, 10, 10});
    SetFocus(child);
    bool shiftDownInHandler = false;
    SetHandler(child, [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        // The state is read inside the handler because Press lets go of Shift before it returns. A
        // negative value means the key is down.
        if (message == WM_KEYDOWN && wParam == 'A')
            shiftDownInHandler = GetKeyState(VK_SHIFT) < 0;
        return false;
    });
    log.Clear();
    driver.Press('A', ui::TestDriver::Shift);
    EXPECT_TRUE(shiftDownInHandler);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    ASSERT_EQ(log.Of(WM_CHAR).size(), 1u);
    // 'A' in Press is the key, the same with or without Shift; only the character message tells
    // upper from lower case.
    EXPECT_EQ(log.Of(WM_CHAR)[0].wParam, static_cast<WPARAM>('A'));
    // Alt turns key presses into system keys; Ctrl+letter types a control character.
    log.Clear();
    driver.Press('F', ui::TestDriver::Alt);
    EXPECT_EQ(log.Of(WM_SYSKEYDOWN).size(), 2u); // Alt itself and F
    log.Clear();
    driver.Press('C', ui::TestDriver::Ctrl);
    ASSERT_EQ(log.Of(WM_CHAR).size(), 1u);
    // Ctrl with a letter gives its place in the alphabet: 'C' - 'A' + 1 = 3.
    EXPECT_EQ(log.Of(WM_CHAR)[0].wParam, 3u);
}

TEST_F(InputTest, MouseLeaveIsPostedOnceWhenTracked) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND a = Child(top, "a", 1, RECT{10, 10, 60, 60});
    // The pointer has to be inside a before its leaving can be tracked.
    driver.MouseMove(a, POINT{5, 5});
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = a;
    EXPECT_TRUE(TrackMouseEvent(&track));
    driver.MouseMove(a, POINT{6, 6});
    EXPECT_TRUE(log.Of(WM_MOUSELEAVE).empty());
    driver.MouseMove(top, POINT{200, 200});
    // The first move outside used up the tracking request, so this one must not bring a second
    // WM_MOUSELEAVE.
    driver.MouseMove(top, POINT{201, 200});
    EXPECT_EQ(log.Of(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(log.Of(WM_MOUSELEAVE)[0].hwnd, a);
}

TEST_F(InputTest, SetCursorAsksTheParentFirstThenTheClassCursor) {
    HWND top = Top("top", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top, nullptr,
                               nullptr, nullptr);
    driver.MouseMove(edit, POINT{5, 5});
    EXPECT_EQ(ui::CursorShape(GetCursor()), 32513); // the edit class's I-beam
    // Answering TRUE ends the search for a cursor at the parent, so the edit's class cursor is not
    // set over the wait cursor.
    SetHandler(top, [](HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
        if (message != WM_SETCURSOR)
            return false;
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        *result = TRUE;
        return true;
    });
    // The cursor is chosen when the mouse moves, so the new handler takes effect only with another
    // move.
    driver.MouseMove(edit, POINT{6, 5});
    EXPECT_EQ(ui::CursorShape(GetCursor()), 32514);
}

} // namespace
