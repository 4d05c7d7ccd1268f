/*
 * Drives the up-down, status bar and progress bar controls with messages and simulated input, and
 * checks their answers against exact numbers. The up-down tests share a fixture that makes a
 * dialog, an edit and a spin beside it, and records what the dialog is notified of. The spin's
 * number lives in the edit's text, so the checks read that text after a click, a key or a wait.
 * Steps within a test build on each other, so their order matters.
 */
#include "TestWindows.h"

#include "platform/ui/Controls/Progress.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/StatusBar.h"
#include "platform/ui/Controls/UpDown.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/SystemMetrics.h"

#include <string>
#include <vector>

using namespace uitest;

namespace {

class UpDownTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
    }
    // The start page number of the report print dialog: an edit and its spin, made just after it.
    HWND Spin(DWORD extra = 0) {
        // The edit must exist before the spin: UDS_AUTOBUDDY picks the window just before the
        // control in the z-order. Each call also replaces the edit member, which the tests read
        // afterwards.
        edit = Control("EDIT", dialog, "", 1692, RECT{10, 10, 60, 30},
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x0080 /*ES_AUTOHSCROLL*/);
        return Control(UPDOWN_CLASS, dialog, "", 1739, RECT{60, 10, 76, 30},
                       WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ARROWKEYS | extra);
    }
    // Both points are in the spin's own coordinates. It is 16 wide and 20 high, so x = 8 is the
    // middle, y = 4 falls in the upper arrow and y = 16 in the lower one.
    POINT Up() const { return POINT{8, 4}; }
    POINT Down() const { return POINT{8, 16}; }
    // Keeps just the WM_VSCROLL entries, in the order they arrived, as pairs of scroll code and
    // position, so a test can compare the whole sequence at once.
    std::vector<std::pair<UINT, int>> Scrolls() const {
        std::vector<std::pair<UINT, int>> scrolls;
        for (const ui::Notification& note : notes->All())
            if (note.message == WM_VSCROLL)
                scrolls.emplace_back(note.code, note.pos);
        return scrolls;
    }

    HWND dialog = nullptr;
    HWND edit = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(UpDownTest, TheArrowsStepTheBuddysNumberWithinTheRange) {
    HWND spin = Spin();
    EXPECT_EQ(SendMessage(spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(edit));
    // The default range runs from 100 down to 0.
    EXPECT_EQ(SendMessage(spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    SendMessage(spin, UDM_SETRANGE32, 1, 100);
    SendMessage(spin, UDM_SETPOS32, 0, 5);
    EXPECT_EQ(ui::GetWindowText(edit), "5");
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
    };
    // Each row starts from the text the row before it left. The key press reaches the edit because
    // the earlier clicks gave it the focus. In the last row 500 is first brought back to 100 and
    // then lowered to 99; stepping first would give 499, cut to 100.
    const std::vector<Step> steps{
        {"the up arrow", [&] { driver.Click(spin, Up()); }, "6"},
        {"the down arrow", [&] { driver.Click(spin, Down()); }, "5"},
        {"Up in the buddy", [&] { driver.Press(VK_UP); }, "6"},
        {"a typed number is where the step starts",
         [&] {
             SetWindowText(edit, "99");
             driver.Click(spin, Up());
         },
         "100"},
        {"the upper end holds", [&] { driver.Click(spin, Up()); }, "100"},
        {"a number beyond the range is taken back into it",
         [&] {
             SetWindowText(edit, "500");
             driver.Click(spin, Down());
         },
         "99"},
    };
    for (const Step& step : steps) {
        driver.Advance(600);
        step.act();
        EXPECT_EQ(ui::GetWindowText(edit), step.text) << step.what;
    }
    EXPECT_EQ(GetFocus(), edit); // a click gives the buddy the focus
    // Each step: UDN_DELTAPOS, then the position, then the end of the scroll.
    SetWindowText(edit, "50");
    notes->Clear();
    driver.Advance(600);
    driver.Click(spin, Up());
    EXPECT_EQ(notes->Codes(WM_NOTIFY, 1739), (std::vector<UINT>{UDN_DELTAPOS}));
    EXPECT_EQ(Scrolls(), (std::vector<std::pair<UINT, int>>{{SB_THUMBPOSITION, 51}, {SB_ENDSCROLL, 51}}));
    BOOL error = TRUE;
    EXPECT_EQ(SendMessage(spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 51);
    EXPECT_FALSE(error);
    SetWindowText(edit, "abc");
    EXPECT_EQ(HIWORD(SendMessage(spin, UDM_GETPOS, 0, 0)), 1); // not a number
}

TEST_F(UpDownTest, TheParentMayRefuseAStepAndHoldingRepeats) {
    HWND spin = Spin(UDS_WRAP);
    SendMessage(spin, UDM_SETRANGE32, 0, 1000);
    SendMessage(spin, UDM_SETPOS32, 0, 1000);
    bool refuse = true;
    int delta = 0;
    // A nonzero answer to UDN_DELTAPOS cancels the step. Returning true makes *result the answer;
    // for other messages the handler returns false and leaves them to the usual handling.
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == UDN_DELTAPOS) {
            delta = reinterpret_cast<NMUPDOWN*>(lParam)->iDelta;
            *result = refuse;
            return true;
        }
        return false;
    });
    driver.Click(spin, Up());
    EXPECT_EQ(delta, 1);
    EXPECT_EQ(ui::GetWindowText(edit), "1000"); // refused; no thousands separator
    refuse = false;
    driver.Advance(600);
    driver.Click(spin, Up());
    EXPECT_EQ(ui::GetWindowText(edit), "0"); // wrapped round
    // Held down: a step at once, the next after 500 ms, then one every 100 ms.
    driver.MouseDown(spin, Up());
    // Starting from 0, the press gives 1, then 500 ms gives 2, 600 gives 3, 700 gives 4 and 800
    // gives 5.
    driver.Advance(500 + 3 * 100);
    driver.MouseUp(spin, Up());
    EXPECT_EQ(ui::GetWindowText(edit), "5");
    driver.Advance(1000);
    EXPECT_EQ(ui::GetWindowText(edit), "5"); // released: no more steps
}

TEST_F(UpDownTest, AlignedToTheRightItSitsInsideItsBuddy) {
    HWND spin = Spin(UDS_ALIGNRIGHT);
    RECT editRect = ui::GetWindowPlacementRect(edit);
    RECT spinRect = ui::GetWindowPlacementRect(spin);
    // The spin is 16 wide, so the edit gives up its right-hand 16 pixels, 60 - 16 = 44, and the
    // spin moves into the gap from 44 to 60.
    EXPECT_EQ(editRect, (RECT{10, 10, 44, 30}));
    EXPECT_EQ(spinRect, (RECT{44, 10, 60, 30}));
    // Templates often make the control without a size: it takes a scroll arrow's width.
    HWND field = Control("EDIT", dialog, "", 7, RECT{100, 10, 160, 30}, WS_CHILD | WS_VISIBLE);
    // The buddy is the field made just before, not the dialog's first edit. Top and height come
    // from it too, since the given rectangle is empty.
    HWND sized = Control(UPDOWN_CLASS, dialog, "", 8, RECT{0, 0, 0, 0},
                         WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_ALIGNRIGHT);
    const int arrow = GetSystemMetrics(SM_CXVSCROLL);
    EXPECT_EQ(ui::GetWindowPlacementRect(field), (RECT{100, 10, 160 - arrow, 30}));
    EXPECT_EQ(ui::GetWindowPlacementRect(sized), (RECT{160 - arrow, 10, 160, 30}));
}

using StatusProgressTest = UiTest;

TEST_F(StatusProgressTest, TheStatusBarLinesTheBottomWithItsParts) {
    HWND frame = Top("frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300});
    auto notes = driver.RecordNotifications(frame);
    HWND status = Control(STATUSCLASSNAME, frame, "就绪", 59393, RECT{}, WS_CHILD | WS_VISIBLE);
    RECT rect = ui::GetWindowPlacementRect(status);
    EXPECT_EQ(rect, (RECT{0, 300 - 20, 400, 300})); // the GUI font's 11 pixels and the margins
    const int edges[] = {100, 200, -1};
    SendMessage(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
    SendMessage(status, SB_SETTEXT, 1, reinterpret_cast<LPARAM>("第1页"));
    char text[32] = {};
    // The low word is the length in UTF-8 bytes, 3 + 1 + 3 = 7, and the high word the part's
    // drawing style, here 0.
    EXPECT_EQ(SendMessage(status, SB_GETTEXT, 1, reinterpret_cast<LPARAM>(text)), MAKELONG(7, 0));
    EXPECT_STREQ(text, "第1页");
    RECT part;
    SendMessage(status, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&part));
    EXPECT_EQ(part, (RECT{202, 2, 400, 20}));
    driver.Click(status, POINT{150, 10});
    EXPECT_TRUE(notes->Has(WM_NOTIFY, 59393, NM_CLICK));
    SendMessage(status, SB_SIMPLE, TRUE, 0);
    EXPECT_TRUE(SendMessage(status, SB_ISSIMPLE, 0, 0));
    // The parent's size passes on: the bar follows the new bottom.
    MoveWindow(frame, 0, 0, 300, 200, TRUE);
    // The zero size in the message is not used: the bar measures its parent, now 200 high, and
    // takes 200 - 20 = 180 as its top.
    SendMessage(status, WM_SIZE, 0, 0);
    EXPECT_EQ(ui::GetWindowPlacementRect(status), (RECT{0, 180, 300, 200}));
}

TEST_F(StatusProgressTest, TheProgressBarStepsAndStartsOver) {
    HWND dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 100});
    HWND bar = Control(PROGRESS_CLASS, dialog, "", 1412, RECT{10, 10, 210, 30},
                       WS_CHILD | WS_VISIBLE | PBS_SMOOTH);
    EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 0, 12), MAKELONG(0, 100));
    struct Step {
        UINT message;
        WPARAM wParam;
        LRESULT result; // the old position
        int position;
    };
    // The rows run in order on one bar. PBM_SETSTEP returns the old step, 10, rather than a
    // position. The second PBM_STEPIT reaches 9 + 4 = 13, one past 12, and lands on 1;
    // PBM_DELTAPOS stops at 12 instead of wrapping, and -3 is raised to 0.
    const Step steps[] = {
        {PBM_SETPOS, 5, 0, 5},    {PBM_SETSTEP, 4, 10, 5}, {PBM_STEPIT, 0, 5, 9},
        {PBM_STEPIT, 0, 9, 1},     // past 12: starts over
        {PBM_DELTAPOS, 100, 1, 12}, // clamped
        {PBM_SETPOS, static_cast<WPARAM>(-3), 12, 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(SendMessage(bar, step.message, step.wParam, 0), step.result) << step.message;
        EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), step.position) << step.message;
    }
    PBRANGE range;
    EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 12);
    EXPECT_EQ(range.iLow, 0);
}

} // namespace
