/*
 * Drives button controls with simulated mouse and keyboard input and checks what their parent is
 * told, what state they report and which window the mouse finds. The fixture starts recording the
 * dialog's notifications before any button exists, so counts in a test add up from its start.
 * Tests that must look at the moment of a notification or a drawing request install a handler on
 * the dialog as well.
 */
#include "TestWindows.h"

#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"

using namespace uitest;

namespace {

class ButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300});
        notes = driver.RecordNotifications(dialog);
    }
    // The default rectangle gives a button of 80 by 23; tests with several buttons pass their own
    // so that they do not overlap.
    HWND Button(const char* text, int id, DWORD type, RECT rect = RECT{10, 10, 90, 33}) {
        return Control("BUTTON", dialog, text, id, rect, WS_CHILD | WS_VISIBLE | WS_TABSTOP | type);
    }
    // Drops the other notification codes a button sends, such as double clicks. The result covers
    // the whole test so far, so a later check must include the earlier clicks.
    std::vector<UINT> Clicks(int id) const {
        std::vector<UINT> codes = notes->Codes(WM_COMMAND, id);
        std::erase_if(codes, [](UINT code) { return code != BN_CLICKED; });
        return codes;
    }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(ButtonTest, PushButtonClicksOnReleaseInsideOnly) {
    HWND ok = Button("确定", 1, BS_DEFPUSHBUTTON);
    driver.Click(ok);
    EXPECT_EQ(Clicks(1).size(), 1u);
    EXPECT_EQ(GetFocus(), ok);
    // Pressed inside, released outside: no click, and the button pops back up.
    driver.MouseDown(ok, POINT{5, 5});
    // Tested with a mask, since the state also carries the check and focus bits.
    EXPECT_TRUE(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);
    driver.MouseMove(ok, POINT{200, 5});
    EXPECT_FALSE(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);
    driver.MouseUp(ok, POINT{200, 5});
    EXPECT_EQ(Clicks(1).size(), 1u);
    // Space (on release) and Enter click the focused button; BM_CLICK does too.
    driver.Press(VK_SPACE);
    driver.Press(VK_RETURN);
    SendMessage(ok, BM_CLICK, 0, 0);
    // One mouse click from before, then Space, Enter and BM_CLICK: 1 + 3 = 4.
    EXPECT_EQ(Clicks(1).size(), 4u);
    // A disabled button takes no click.
    EnableWindow(ok, FALSE);
    driver.Click(ok);
    EXPECT_EQ(Clicks(1).size(), 4u);
}

TEST_F(ButtonTest, CheckBoxesChangeStateBeforeTheyNotify) {
    HWND autoCheck = Button("自动", 1, BS_AUTOCHECKBOX);
    HWND manual = Button("手动", 2, BS_CHECKBOX, RECT{10, 40, 90, 60});
    HWND three = Button("三态", 3, BS_AUTO3STATE, RECT{10, 70, 90, 90});
    // 99 is no check state, so the test fails if the handler never runs.
    WPARAM stateAtNotify = 99;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (message == WM_COMMAND && LOWORD(wParam) == 1)
            stateAtNotify =
                static_cast<WPARAM>(SendMessage(reinterpret_cast<HWND>(lParam), BM_GETCHECK, 0, 0));
        return false;
    });
    // The handler asks the button for its state while the notification is being delivered;
    // BST_CHECKED there proves that the change came first.
    driver.Click(autoCheck);
    EXPECT_EQ(stateAtNotify, BST_CHECKED);
    driver.Click(autoCheck);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1), BST_UNCHECKED);
    driver.Click(manual); // notifies, the owner decides
    EXPECT_EQ(IsDlgButtonChecked(dialog, 2), BST_UNCHECKED);
    EXPECT_EQ(Clicks(2).size(), 1u);
    CheckDlgButton(dialog, 2, BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 2), BST_CHECKED);
    std::vector<UINT> cycle;
    for (int i = 0; i < 3; ++i) {
        driver.Click(three);
        cycle.push_back(IsDlgButtonChecked(dialog, 3));
        driver.Advance(600); // no double clicks
    }
    // Starting unchecked, three clicks go through all the states and end where they began.
    EXPECT_EQ(cycle, (std::vector<UINT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
}

// WS_GROUP on A and C starts a group at each, so A and B belong together and C stands alone.
TEST_F(ButtonTest, AutomaticRadioButtonsClearTheirGroupOnly) {
    HWND a = Control("BUTTON", dialog, "A", 1, RECT{10, 10, 90, 30},
                     WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON);
    HWND b = Button("B", 2, BS_AUTORADIOBUTTON, RECT{10, 40, 90, 60});
    HWND c = Control("BUTTON", dialog, "C", 3, RECT{10, 70, 90, 90},
                     WS_CHILD | WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON);
    CheckRadioButton(dialog, 1, 2, 1);
    // C is checked beforehand, so that clicking B would show up any clearing that reached beyond
    // its group.
    CheckDlgButton(dialog, 3, BST_CHECKED);
    driver.Click(b);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 2), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3), BST_CHECKED); // another group
    // Radio buttons report double clicks without BS_NOTIFY.
    driver.DoubleClick(a, POINT{5, 5});
    EXPECT_TRUE(notes->Has(WM_COMMAND, 1, BN_DOUBLECLICKED));
    (void)c;
}

TEST_F(ButtonTest, OwnerDrawnButtonsAskTheirParentToDraw) {
    HWND button = Button("", 7, BS_OWNERDRAW);
    std::vector<UINT> states;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
        if (message != WM_DRAWITEM)
            return false;
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        EXPECT_EQ(wParam, 7u);
        EXPECT_EQ(item->CtlType, ODT_BUTTON);
        EXPECT_EQ(item->hwndItem, button);
        // The rectangle is in the button's own coordinates: 10..90 by 10..33 in the dialog becomes
        // 0..80 by 0..23.
        EXPECT_EQ(item->rcItem, (RECT{0, 0, 80, 23}));
        EXPECT_TRUE(item->hDC);
        // Other state bits are masked out, so the comparisons below can be exact.
        states.push_back(item->itemState & (ODS_SELECTED | ODS_FOCUS));
        *result = TRUE;
        return true;
    });
    driver.MouseDown(button, POINT{3, 3});
    // An assertion that ends the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(states.empty());
    // The press also brings the focus, so both bits are set; after the release only the focus
    // remains.
    EXPECT_EQ(states.back(), ODS_SELECTED | ODS_FOCUS);
    driver.MouseUp(button, POINT{3, 3});
    EXPECT_EQ(states.back(), static_cast<UINT>(ODS_FOCUS));
    EXPECT_EQ(Clicks(7).size(), 1u);
}

TEST_F(ButtonTest, GroupBoxesLetTheMouseThrough) {
    HWND group = Button("分组", 9, BS_GROUPBOX, RECT{0, 0, 200, 150});
    HWND inside = Button("内部", 10, BS_PUSHBUTTON, RECT{20, 40, 100, 63});
    // This point lies in both the group box (0..200 by 0..150) and the inner button (20..100 by
    // 40..63); the button must win, although the box was created first.
    POINT screen{30, 50};
    ClientToScreen(dialog, &screen);
    EXPECT_EQ(WindowFromPoint(screen), inside);
    // This one lies in the group box but outside the inner button, so the hit passes through to
    // the dialog.
    POINT margin{150, 120};
    ClientToScreen(dialog, &margin);
    EXPECT_EQ(WindowFromPoint(margin), dialog);
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

} // namespace
