/*
 * Drives a drop-down list made of a text window, a button area inside it and a popup with a list
 * box, using simulated mouse and keyboard input. The tests compare the text, the committed item,
 * the visibility of the popup and the number of notifications the control sends. A choice travels
 * from the list's highlight to the committed item and the text only when the list is closed by a
 * click or Enter. The simulated clock has to be advanced between clicks that must not count as one
 * double click.
 */
#include "reuse/DropList.h"

#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WindowClass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts the calls of the control's virtual notifications, so a test can tell a change reported to
// the derived class from one that merely shows in the text.
class RecordingDropList : public FVReuse::CFVDropList {
public:
    int selChanges = 0;
    int commits = 0;
    int drawnItems = 0;

protected:
    void OnSelChange() override { ++selChanges; }
    void OnCommit() override { ++commits; }
    void OnDrawItem(UINT, WPARAM, LPARAM) override { ++drawnItems; }
};

class DropListTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DropListTestFrame";
        RegisterClass(&wc);
        frame = CreateWindowEx(0, "DropListTestFrame", "frame", WS_POPUP | WS_VISIBLE, 100, 100,
                               400, 300, nullptr, nullptr, nullptr, nullptr);
    }

    // The field is 120 x 22 at (10, 10) of the frame, and the button and popup tests compute with
    // these numbers. The items go straight into the inner list box, which sends no selection
    // notification.
    HWND Make(DWORD flags, std::vector<const char*> items = {"50%", "75%", "100%"}) {
        edit = drop.Create(frame, flags);
        SetWindowPos(edit, nullptr, 10, 10, 120, 22, SWP_NOZORDER | SWP_SHOWWINDOW);
        for (const char* item : items)
            SendMessage(drop.ListBox(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        return edit;
    }
    std::string Text() const { return ui::GetWindowText(edit).str(); }
    bool Dropped() const { return IsWindowVisible(drop.Popup()) != FALSE; }
    int ItemHeight() const {
        return static_cast<int>(SendMessage(drop.ListBox(), LB_GETITEMHEIGHT, 0, 0));
    }
    // Aims at the middle of the row. This reaches the right item only while the list is not
    // scrolled.
    void ClickRow(int row) {
        driver.Click(drop.ListBox(), POINT{5, row * ItemHeight() + ItemHeight() / 2});
    }

    ui::TestDriver driver;
    RecordingDropList drop;
    HWND frame = nullptr;
    HWND edit = nullptr;
};

TEST_F(DropListTest, UpAndDownStepThroughTheItemsAndEnterCommits) {
    Make(0);
    // The click gives the field the focus, without which the key presses would not reach it.
    driver.Click(edit, POINT{10, 10});
    drop.SetCurSel(0);
    EXPECT_EQ(Text(), "50%");
    struct Case {
        UINT key;
        int selected;
        int selChanges;
    };
    // The steps build on each other, and selChanges is the running total. It starts at 0 although
    // SetCurSel was called: only a choice by the user is reported.
    const Case cases[] = {
        {VK_UP, 0, 0}, // nothing above the first
        {VK_DOWN, 1, 1}, {VK_DOWN, 2, 2},
        {VK_DOWN, 2, 2}, // nothing below the last
        {VK_UP, 1, 3},
    };
    for (const Case& test : cases) {
        driver.Press(test.key);
        EXPECT_EQ(drop.GetCurSel(), test.selected) << test.key;
        EXPECT_EQ(drop.selChanges, test.selChanges) << test.key;
    }
    EXPECT_EQ(Text(), "75%");
    driver.Press(VK_RETURN);
    EXPECT_EQ(drop.commits, 1);
    EXPECT_EQ(Text(), "75%"); // no line break typed
    EXPECT_FALSE(Dropped());
}

TEST_F(DropListTest, DoubleClickingTheTextSelectsTheNextItemAndWraps) {
    Make(0);
    // Starts on the last item, so that the next one is the first.
    drop.SetCurSel(2);
    driver.DoubleClick(edit, POINT{10, 10});
    EXPECT_EQ(drop.GetCurSel(), 0);
    EXPECT_EQ(Text(), "50%");
    EXPECT_EQ(drop.selChanges, 1);
    // An empty list has no next item.
    SendMessage(drop.ListBox(), LB_RESETCONTENT, 0, 0);
    // Keeps the following clicks from being joined with the double click above.
    driver.Advance(1000);
    driver.DoubleClick(edit, POINT{10, 10});
    EXPECT_EQ(drop.selChanges, 1);
}

TEST_F(DropListTest, TheListOpensOnTheTypedTextBelowOrAboveTheField) {
    Make(0, {"200%", "100%", "10%"});
    // The typed "10" is matched as a beginning, so both "100%" and "10%" qualify and the first in
    // list order is highlighted.
    SetWindowText(edit, "10");
    drop.DropDown();
    ASSERT_TRUE(Dropped());
    EXPECT_EQ(SendMessage(drop.ListBox(), LB_GETCURSEL, 0, 0), 1); // 100% comes before 10%
    EXPECT_EQ(GetFocus(), drop.ListBox());
    RECT field;
    GetWindowRect(edit, &field);
    RECT popup;
    GetWindowRect(drop.Popup(), &popup);
    // The popup is as wide as the field and 8 pixels higher than its three rows.
    EXPECT_EQ(popup, (RECT{field.left, field.bottom, field.right,
                           field.bottom + ItemHeight() * 3 + 8}));
    drop.CloseUp(false);

    // At most 20 rows; near the screen's bottom the list opens above the field.
    for (int i = 0; i < 30; ++i)
        SendMessage(drop.ListBox(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    // The field now ends at 60 - 10 - 22 = 28 pixels above the screen's bottom, too little for the
    // rows. Its rectangle is read again because it moved with the frame.
    SetWindowPos(frame, nullptr, 100, screen.bottom - 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    GetWindowRect(edit, &field);
    drop.DropDown();
    GetWindowRect(drop.Popup(), &popup);
    EXPECT_EQ(popup.bottom, field.top);
    // The list holds 33 items by now, but only 20 rows count towards the height.
    EXPECT_EQ(popup.bottom - popup.top, ItemHeight() * 20 + 8);
}

TEST_F(DropListTest, ClosingCommitsOnlyAChangedChoice) {
    struct Case {
        const char* what;
        DWORD flags;
        int committed;
        int clicked;
        int selChanges;
        const char* text;
    };
    // Clicking the item that is already committed reports nothing, except for item 0 when the list
    // was created with the flag. The last case shows that the flag does not extend to other items.
    const Case cases[] = {
        {"another item", 0, 0, 2, 1, "100%"},
        {"the current item", 0, 1, 1, 0, "75%"},
        {"the current first item with flag 16", FVReuse::CFVDropList::kCommitFirstItem, 0, 0, 1,
         "50%"},
        {"the current other item with flag 16", FVReuse::CFVDropList::kCommitFirstItem, 1, 1, 0,
         "75%"},
    };
    for (const Case& test : cases) {
        RecordingDropList list;
        // Each case needs a control of its own because the flags are given at creation. Storing
        // its window in the fixture's edit makes Text() read this control.
        edit = list.Create(frame, test.flags);
        SetWindowPos(edit, nullptr, 10, 10, 120, 22, SWP_NOZORDER | SWP_SHOWWINDOW);
        for (const char* item : {"50%", "75%", "100%"})
            SendMessage(list.ListBox(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        list.SetCurSel(test.committed);
        list.DropDown();
        driver.Advance(1000);
        const int height = static_cast<int>(SendMessage(list.ListBox(), LB_GETITEMHEIGHT, 0, 0));
        driver.Click(list.ListBox(), POINT{5, test.clicked * height + height / 2});
        EXPECT_FALSE(IsWindowVisible(list.Popup())) << test.what;
        EXPECT_EQ(GetFocus(), edit) << test.what;
        EXPECT_EQ(list.selChanges, test.selChanges) << test.what;
        EXPECT_EQ(list.GetCurSel(), test.clicked) << test.what;
        EXPECT_EQ(Text(), test.text) << test.what;
        DestroyWindow(edit);
    }
}

TEST_F(DropListTest, EscapeLeavesTheCommittedItemAndEnterTakesTheHighlightedOne) {
    Make(0);
    drop.SetCurSel(0);
    drop.DropDown();
    driver.Press(VK_DOWN); // the list moves its highlight
    driver.Press(VK_ESCAPE);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(Text(), "50%");
    // Moving the highlight is not a choice: Escape drops it, and the selection falls back from row
    // 1 to the committed row 0.
    EXPECT_EQ(drop.GetCurSel(), 0); // agrees with the text
    EXPECT_EQ(drop.selChanges, 0);
    drop.DropDown();
    driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    EXPECT_EQ(Text(), "75%");
    EXPECT_EQ(drop.selChanges, 1);
    EXPECT_EQ(drop.commits, 0); // Enter in the list is no commit of the field
}

TEST_F(DropListTest, TheButtonAndAltArrowsToggleTheList) {
    Make(0);
    const RECT button = drop.GetButtonRect();
    // The button is 18 pixels wide and leaves one pixel free at the field's right edge: 101 to 119
    // of 120.
    EXPECT_EQ(button, (RECT{120 - 19, 0, 120 - 1, 22}));
    const POINT onButton{button.left + 5, 10};
    driver.Click(edit, onButton);
    EXPECT_TRUE(Dropped());
    // A mouse capture left behind would keep later clicks from reaching the list.
    EXPECT_EQ(GetCapture(), nullptr);
    driver.Advance(1000);
    driver.Click(edit, onButton); // closes it, and does not open it again
    EXPECT_FALSE(Dropped());
    driver.Advance(1000);
    driver.Click(edit, POINT{10, 10}); // the text part opens nothing
    EXPECT_FALSE(Dropped());
    driver.Press(VK_DOWN, ui::TestDriver::Alt);
    EXPECT_TRUE(Dropped());
    driver.Press(VK_UP, ui::TestDriver::Alt);
    EXPECT_FALSE(Dropped());
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(drop.selChanges, 0);
}

TEST_F(DropListTest, OwnerDrawnRowsReachTheDerivedClassAndTheTextWindowTakesThePopupAlong) {
    Make(FVReuse::CFVDropList::kOwnerDrawn | FVReuse::CFVDropList::kReadOnly);
    drop.SetCurSel(1);
    drop.DropDown();
    // Painting happens when messages are handled. Rows may be painted more than once, so three is
    // a lower bound.
    driver.Pump();
    EXPECT_GE(drop.drawnItems, 3);
    driver.Type("9"); // read-only: typing changes nothing
    // The handle is fetched before the field is destroyed, so that IsWindow can be asked about the
    // old popup afterwards.
    HWND popup = drop.Popup();
    DestroyWindow(edit);
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(drop.GetCurSel(), -1);
}

} // namespace
