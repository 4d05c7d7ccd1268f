/*
 * Drives the combo box in its three kinds, drop-down list, drop-down with an edit, and simple, by
 * simulated clicks and keys and by CB_ messages. The fixture makes a dialog and starts logging its
 * notifications before a combo exists; Combo then adds a control with four rows, and Codes reads
 * back what the parent was told. The log keeps growing, so tests clear it before a step whose
 * notifications they compare. Pixel values rest on the GUI font's row height of 11.
 */
#include "TestWindows.h"

#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <string>
#include <vector>

using namespace uitest;

namespace {

class ComboBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
    }
    // The rectangle's height means different things by kind: for the drop-down kinds it is the
    // height with the list dropped, for CBS_SIMPLE the height of the window itself. The rows get
    // the indexes 0 to 3 in the order added.
    HWND Combo(DWORD kind, int id = 5, RECT rect = RECT{10, 10, 150, 110}) {
        HWND combo = Control("COMBOBOX", dialog, "", id, rect,
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | kind);
        for (const char* row : {"一级", "二级", "三级", "四级"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        return combo;
    }
    // The dropped list: the visible pop-up of class "ComboLBox".
    HWND DroppedList() const {
        // The dropped list is a top-level window, not a child of the combo, so the search goes
        // over the whole screen. It returns the first visible one, which is enough while a test
        // drops one list at a time.
        for (HWND top : ui::TopLevelWindows())
            if (ui::GetClassName(top) == "ComboLBox" && IsWindowVisible(top))
                return top;
        return nullptr;
    }
    std::vector<UINT> Codes(int id = 5) const {
        std::vector<UINT> codes = notes->Codes(WM_COMMAND, id);
        // Focus codes come along with clicks and would blur the sequences compared; the tests that
        // care about focus count them in notes directly.
        std::erase_if(codes, [](UINT code) {
            return code == CBN_SETFOCUS || code == CBN_KILLFOCUS;
        });
        return codes;
    }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(ComboBoxTest, DropDownListChoosesWithTheMouseAndTheKeyboard) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    EXPECT_EQ(GetDlgItem(combo, IDC_COMBO_EDIT), nullptr); // a drop-down list has no edit
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<UINT> codes;
        int selected;
    };
    // All steps act on one combo and each starts from the row the last one left: 1, 2, 2, 2, 1, 3,
    // 0. Reordering or removing a step changes what the later ones expect.
    const std::vector<Case> cases{
        {"a click drops the list, a click on a row takes it",
         [&] {
             driver.Click(combo);
             ASSERT_TRUE(DroppedList());
             // Rows are 11 pixels high, so y = 16 falls in the second row, index 1.
             driver.Click(DroppedList(), POINT{10, 11 + 5});
         },
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 1},
        {"F4, Down, Enter",
         [&] {
             driver.Press(VK_F4);
             driver.Press(VK_DOWN);
             driver.Press(VK_RETURN);
         },
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 2},
        {"Escape takes the selection back",
         [&] {
             // Alt+Down opens the list as F4 does. Down then moves from row 2 to row 3 and reports
             // it at once, so CBN_SELCHANGE is sent although Escape goes back to row 2 afterwards.
             driver.Press(VK_DOWN, ui::TestDriver::Alt);
             driver.Press(VK_DOWN);
             driver.Press(VK_ESCAPE);
         },
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP}, 2},
        {"a press elsewhere closes the list without a choice",
         [&] {
             driver.Press(VK_F4);
             // The point lies in the dialog, outside both the field and its list. No row was
             // touched, so no CBN_SELCHANGE comes.
             driver.Click(dialog, POINT{300, 250});
         },
         {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 2},
        {"the arrows of a closed list change the selection", [&] { driver.Press(VK_UP); },
         {CBN_SELCHANGE}, 1},
        {"typing finds a row", [&] { driver.Type("四"); }, {CBN_SELCHANGE}, 3},
        {"CB_SETCURSEL is silent", [&] { SendMessage(combo, CB_SETCURSEL, 0, 0); }, {}, 0},
    };
    for (const Case& step : cases) {
        notes->Clear();
        driver.Advance(600);
        step.act();
        EXPECT_EQ(Codes(), step.codes) << step.what;
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), step.selected) << step.what;
        // Each step has to leave the list closed, or the next click or F4 would close it instead
        // of opening it.
        EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << step.what;
    }
    EXPECT_EQ(ui::GetWindowText(combo), "一级");
    // The length counts bytes: two characters of three UTF-8 bytes each.
    EXPECT_EQ(SendMessage(combo, WM_GETTEXTLENGTH, 0, 0), 6);
}

TEST_F(ComboBoxTest, DropDownEditReportsTypingAndFollowsTheSelection) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    HWND edit = GetDlgItem(combo, IDC_COMBO_EDIT);
    ASSERT_TRUE(edit);
    driver.Click(edit);
    EXPECT_EQ(GetFocus(), edit);
    // The edit has the focus, but the parent hears of it from the combo, under the combo's id.
    EXPECT_EQ(notes->Count(WM_COMMAND, 5, CBN_SETFOCUS), 1);
    notes->Clear();
    driver.Type("5");
    EXPECT_EQ(Codes(), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    EXPECT_EQ(ui::GetWindowText(combo), "5");
    // A selection shows in the edit, selected whole, without an edit notification.
    notes->Clear();
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(ui::GetWindowText(edit), "三级");
    // The selection is counted in characters, from 0 to 2, although the text takes 6 bytes.
    EXPECT_EQ(SendMessage(combo, CB_GETEDITSEL, 0, 0), MAKELONG(0, 2));
    driver.Press(VK_DOWN);
    EXPECT_EQ(ui::GetWindowText(edit), "四级");
    // One code for two changes: CB_SETCURSEL told the parent nothing, while the Down key moved
    // from row 2 to row 3 and was reported.
    EXPECT_EQ(Codes(), (std::vector<UINT>{CBN_SELCHANGE}));
    // Dropping the list selects the row that matches the edit's text.
    SetWindowText(edit, "二级");
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The selection was on row 3; opening the list looked up the text set in the edit and moved it
    // to row 1.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SendMessage(combo, CB_LIMITTEXT, 3, 0);
    SetWindowText(edit, "");
    // The edit was emptied first, so the limit of 3 lets in the first three characters and drops
    // the rest.
    driver.Type("12345");
    EXPECT_EQ(ui::GetWindowText(combo), "123");
    // Moving the focus between the combo and its edit is no focus change for the parent.
    SetFocus(combo);
    // Focus given to the combo is passed on to its edit, where it already was.
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(notes->Count(WM_COMMAND, 5, CBN_KILLFOCUS), 0);
    SetFocus(dialog);
    EXPECT_EQ(notes->Count(WM_COMMAND, 5, CBN_KILLFOCUS), 1);
}

TEST_F(ComboBoxTest, HeightsWidthsAndWhereTheListDrops) {
    HWND combo = Combo(CBS_DROPDOWNLIST, 5, RECT{10, 10, 150, 110});
    RECT window;
    GetWindowRect(combo, &window);
    // The window keeps the field's height: the GUI font's 11 pixels and the frame.
    const int field = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    EXPECT_EQ(field, 11);
    // Of the 100 pixels asked for, the closed window keeps 17: the field's 11 and 6 for the frame.
    // The full 100 come back below as the height of the dropped rectangle.
    EXPECT_EQ(window.bottom - window.top, field + 6);
    RECT dropped;
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 100);
    // Wider than the combo's own 140 pixels, so the check below tells the list's width from the
    // field's.
    SendMessage(combo, CB_SETDROPPEDWIDTH, 200, 0);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList();
    ASSERT_TRUE(list);
    RECT listRect;
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.left, window.left);
    EXPECT_EQ(listRect.top, window.bottom);
    EXPECT_EQ(listRect.right - listRect.left, 200);
    // Four rows of 11 fit in the height asked for; the list is no taller than its rows.
    EXPECT_EQ(listRect.bottom - listRect.top, 4 * 11 + 2);
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Moving the combo changes the dropped height; near the screen's bottom the list opens above.
    const int screen = GetSystemMetrics(SM_CYSCREEN);
    MoveWindow(dialog, 100, screen - 30, 300, 30, TRUE);
    // The dialog starts 30 pixels above the screen's bottom and the combo 10 pixels into it. That
    // leaves 20 pixels, of which the field takes 17, so there is no room below for the list.
    MoveWindow(combo, 10, 10, 140, 40, TRUE);
    GetWindowRect(combo, &window);
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    GetWindowRect(DroppedList(), &listRect);
    EXPECT_EQ(listRect.bottom, window.top);
    // The new height of 40 less the field's 17, plus 2 for the list's frame, gives 25. That is
    // less than the 46 that four rows need, so here the height asked for sets the limit and not
    // the rows.
    EXPECT_EQ(listRect.bottom - listRect.top, 40 - (field + 6) + 2);
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListAlways) {
    HWND combo = Combo(CBS_SIMPLE, 6, RECT{10, 10, 150, 110});
    ASSERT_TRUE(GetDlgItem(combo, IDC_COMBO_EDIT));
    RECT window;
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.bottom - window.top, 100);
    HWND list = nullptr;
    // In this kind the list is a child of class LISTBOX, so DroppedList would not find it and the
    // children are walked instead.
    for (HWND child = GetWindow(combo, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ui::GetClassName(child) == "LISTBOX")
            list = child;
    ASSERT_TRUE(list);
    EXPECT_TRUE(IsWindowVisible(list));
    driver.DoubleClick(list, POINT{10, 11 + 5});
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(ui::GetWindowText(combo), "二级");
    // This combo was made with id 6, so the default id of Codes would give an empty list.
    const std::vector<UINT> codes = Codes(6);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), CBN_SELCHANGE) != codes.end());
    // The exact sequence is left open; what counts is that the selection was reported and the
    // double-click came last, when the new row could already be read.
    EXPECT_EQ(codes.back(), CBN_DBLCLK);
}

// A dialog reads its controls while it is destroyed; the drop-down list with the items is
// still there then.
TEST_F(ComboBoxTest, ItemsStayReadableWhileTheDialogIsDestroyed) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    // Neither -1 is a result the checks accept, so a handler that was not called at WM_DESTROY
    // fails the test.
    LRESULT count = -1;
    LRESULT selected = -1;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_DESTROY) {
            count = SendMessage(combo, CB_GETCOUNT, 0, 0);
            selected = SendMessage(combo, CB_GETCURSEL, 0, 0);
        }
        return false;
    });
    DestroyWindow(dialog);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(DroppedList(), nullptr);
    // The list is a top-level window and does not go as a child of the dialog; the combo has to
    // take it along. DroppedList sees only visible windows, so this loop also finds a hidden one
    // left behind.
    for (HWND top : ui::TopLevelWindows())
        EXPECT_NE(ui::GetClassName(top), "ComboLBox");
}

// A toolbar's font box is told the selection at every idle moment: a selection it shows already
// repaints nothing (else each idle update repaints, and the repaint wakes the program again).
TEST_F(ComboBoxTest, SettingTheSelectionItShowsRepaintsNothing) {
    // The value -1 means no selection for CB_SETCURSEL, and a search from the first row for
    // CB_SELECTSTRING. The last two cases change what is shown, and prove that the check can see a
    // repaint at all.
    const struct {
        const char* what;
        DWORD kind;
        int selectedBefore;
        UINT message;
        WPARAM wParam;
        const char* text;
        bool repaints;
    } cases[] = {
        {"drop-down list, the same row", CBS_DROPDOWNLIST, 1, CB_SETCURSEL, 1, nullptr, false},
        {"drop-down list, none again", CBS_DROPDOWNLIST, -1, CB_SETCURSEL, WPARAM(-1), nullptr,
         false},
        {"drop-down list, the same text", CBS_DROPDOWNLIST, 2, CB_SELECTSTRING, WPARAM(-1), "三级",
         false},
        {"drop-down, the same row", CBS_DROPDOWN, 1, CB_SETCURSEL, 1, nullptr, false},
        {"drop-down, none again", CBS_DROPDOWN, -1, CB_SETCURSEL, WPARAM(-1), nullptr, false},
        {"drop-down list, another row", CBS_DROPDOWNLIST, 1, CB_SETCURSEL, 2, nullptr, true},
        {"drop-down, none after a row", CBS_DROPDOWN, 1, CB_SETCURSEL, WPARAM(-1), nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND combo = Combo(c.kind);
        SendMessage(combo, CB_SETCURSEL, WPARAM(c.selectedBefore), 0);
        // Painting what creation and the first selection left invalid empties the update regions,
        // so whatever is invalid afterwards comes from the message under test.
        driver.Pump();
        SendMessage(combo, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text));
        HWND edit = GetDlgItem(combo, IDC_COMBO_EDIT);
        // A combo with an edit may have the change to paint in the edit alone, so both windows are
        // asked. A drop-down list has no edit, hence the null check.
        const bool invalid =
            GetUpdateRect(combo, nullptr, FALSE) || (edit && GetUpdateRect(edit, nullptr, FALSE));
        EXPECT_EQ(invalid, c.repaints);
        // The next case makes its combo in the same place under the same id.
        DestroyWindow(combo);
    }
}

} // namespace
