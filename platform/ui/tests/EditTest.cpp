#include "TestWindows.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PrimarySelection.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace uitest;

namespace {

using Shift = ui::TestDriver::Modifiers;

class EditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
    }
    HWND Edit(DWORD style = ES_AUTOHSCROLL, const char* text = "",
              RECT rect = RECT{10, 10, 210, 30}) {
        HWND edit = Control("EDIT", dialog, text, 100, rect, WS_CHILD | WS_VISIBLE | style);
        SetFocus(edit);
        driver.Pump();
        notes->Clear();
        return edit;
    }
    static CString Text(HWND edit) { return ui::GetWindowText(edit); }
    static std::pair<int, int> Selection(HWND edit) {
        DWORD start = 0;
        DWORD end = 0;
        SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                    reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }
    static void SetSel(HWND edit, int start, int end) { SendMessage(edit, EM_SETSEL, start, end); }
    static POINT PosOf(HWND edit, int index) {
        const LRESULT at = SendMessage(edit, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
        return POINT{static_cast<SHORT>(LOWORD(at)), static_cast<SHORT>(HIWORD(at))};
    }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(EditTest, TypingReplacesTheSelectionAndNotifiesUpdateThenChange) {
    HWND edit = Edit();
    driver.Type("hello world");
    EXPECT_EQ(Text(edit), "hello world");
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{11, 11}));
    const std::vector<UINT> codes = notes->Codes(WM_COMMAND, 100);
    ASSERT_EQ(codes.size(), 22u);
    EXPECT_EQ(codes[0], EN_UPDATE);
    EXPECT_EQ(codes[1], EN_CHANGE);
    // Select "world" from the keyboard and type over it.
    driver.Press(VK_LEFT, Shift::Shift | Shift::Ctrl);
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{6, 11}));
    driver.Type("there");
    EXPECT_EQ(Text(edit), "hello there");
    driver.Press(VK_HOME);
    driver.Press(VK_RIGHT, Shift::Shift);
    driver.Press(VK_RIGHT, Shift::Shift);
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{0, 2}));
    driver.Press(VK_DELETE);
    EXPECT_EQ(Text(edit), "llo there");
    driver.Press(VK_END);
    driver.Press(VK_BACK);
    EXPECT_EQ(Text(edit), "llo ther");
    EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    // Deleting at either end of the text changes nothing and says nothing.
    notes->Clear();
    driver.Press(VK_DELETE);
    driver.Press(VK_HOME);
    driver.Press(VK_BACK);
    EXPECT_TRUE(notes->Codes(WM_COMMAND, 100).empty());
}

TEST_F(EditTest, PositionsCountCharactersNotBytes) {
    HWND edit = Edit(ES_AUTOHSCROLL, "预算abc");
    EXPECT_EQ(GetWindowTextLength(edit), 9); // bytes of the UTF-8 text
    SetSel(edit, 1, 3);
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{1, 3}));
    SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("额"));
    EXPECT_EQ(Text(edit), "预额bc");
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{2, 2}));
    SetSel(edit, 0, -1);
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{0, 4}));
    SetSel(edit, -1, 0); // drops the selection, keeps the caret
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{4, 4}));
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 0, 0), 4);
    // Each character takes its own width: the wide ones twice the narrow ones.
    const int wide = PosOf(edit, 1).x - PosOf(edit, 0).x;
    const int narrow = PosOf(edit, 3).x - PosOf(edit, 2).x;
    EXPECT_GT(narrow, 0);
    EXPECT_NEAR(wide, 2 * narrow, 1);
}

TEST_F(EditTest, UndoTakesBackTheLastStepAndUndoingTwiceRedoes) {
    HWND edit = Edit();
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    driver.Type("abc");
    EXPECT_TRUE(SendMessage(edit, EM_CANUNDO, 0, 0));
    driver.Press('Z', Shift::Ctrl); // a run of typing is one step
    EXPECT_EQ(Text(edit), "");
    SendMessage(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "abc");
    SetSel(edit, 1, 2);
    driver.Press(VK_DELETE);
    EXPECT_EQ(Text(edit), "ac");
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "abc");
    // Setting the text forgets the undo step and the modified flag.
    SetWindowText(edit, "new");
    EXPECT_FALSE(SendMessage(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
    // Single-line controls report WM_SETTEXT as a change.
    EXPECT_TRUE(notes->Has(WM_COMMAND, 100, EN_CHANGE));
}

// What an undo brings back is selected, so that the next keys replace it: a text typed over,
// a character deleted. Undoing typing leaves the caret where the typing began.
TEST_F(EditTest, WhatAnUndoBringsBackIsSelected) {
    const struct {
        const char* text;
        int selStart, selEnd; // chosen before the keys
        UINT key;             // 0: type "7"
        std::pair<int, int> undone;
    } cases[] = {
        {"55.800", 0, -1, 0, {0, 6}},
        {"55.800", 2, 3, VK_DELETE, {2, 3}},
        {"55.800", 6, 6, 0, {6, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.selStart) + "," + std::to_string(c.key));
        HWND edit = Edit(ES_AUTOHSCROLL, c.text);
        SetSel(edit, c.selStart, c.selEnd);
        if (c.key)
            driver.Press(c.key);
        else
            driver.Type("7");
        driver.Press('Z', Shift::Ctrl);
        EXPECT_EQ(Text(edit), c.text);
        EXPECT_EQ(Selection(edit), c.undone);
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, ClipboardCutCopyPaste) {
    HWND edit = Edit(ES_AUTOHSCROLL, "copy me");
    SetSel(edit, 0, 4);
    driver.Press('C', Shift::Ctrl);
    EXPECT_EQ(ui::GetClipboardText(nullptr), "copy");
    SetSel(edit, 7, 7);
    driver.Press('V', Shift::Ctrl);
    EXPECT_EQ(Text(edit), "copy mecopy");
    SetSel(edit, 0, 5);
    SendMessage(edit, WM_CUT, 0, 0);
    EXPECT_EQ(Text(edit), "mecopy");
    EXPECT_EQ(ui::GetClipboardText(nullptr), "copy ");
    SendMessage(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), "copy mecopy");
    SetSel(edit, 0, -1);
    SendMessage(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(edit), "");
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "copy ");
    // A single-line control keeps the first line of what it is given.
    ui::SetClipboardText(nullptr, "first\r\nsecond");
    SetSel(edit, 0, -1);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(edit), "first");
}

// Text from another program may hold control characters; a field keeps none of them but the tabs
// and line breaks of a multi-line field.
TEST_F(EditTest, PastedAndTypedTextKeepsNoControlCharacters) {
    HWND single = Edit(ES_AUTOHSCROLL);
    HWND multi = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "", RECT{10, 40, 210, 140});
    HWND number = Edit(ES_AUTOHSCROLL | ES_NUMBER, "", RECT{10, 150, 210, 170});
    const struct {
        HWND edit;
        const char *pasted, *kept;
    } pastes[] = {
        {single, "电缆\x01\x02敷设", "电缆敷设"},
        {single, "\x1b[1;31m导线\x1b[0m", "导线"}, // a terminal's colour goes whole
        {single, "a\tb", "ab"},
        {single, "x\x1b\x7fy", "xy"},
        {single, "\x1b[ 1", "[ 1"}, // no whole sequence: only the ESC goes
        {single, "first\x03\r\nsecond", "first"},
        {multi, "a\tb\r\nc\x01\x1b[0m\x0b", "a\tb\r\nc"},
        {multi, "\x1f\r\n\x08", "\r\n"},
        {number, "12\x02" "3", "123"},
    };
    for (const auto& c : pastes) {
        SCOPED_TRACE(c.pasted);
        SetWindowText(c.edit, "");
        SetFocus(c.edit);
        ui::SetClipboardText(nullptr, c.pasted);
        driver.Press('V', Shift::Ctrl);
        EXPECT_EQ(Text(c.edit), c.kept);
    }
    // Keys that give control characters type nothing: Ctrl+B, Ctrl+Backspace, Escape, and
    // Tab and Enter in a single-line field.
    const struct {
        HWND edit;
        UINT key;
        int modifiers;
    } keys[] = {
        {single, 'B', Shift::Ctrl}, {single, VK_BACK, Shift::Ctrl}, {single, VK_ESCAPE, 0},
        {single, VK_TAB, 0},        {single, VK_RETURN, 0},         {multi, 'B', Shift::Ctrl},
        {multi, VK_ESCAPE, 0},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        SetWindowText(k.edit, "ab");
        SetFocus(k.edit);
        SetSel(k.edit, 1, 1);
        driver.Press(k.key, k.modifiers);
        EXPECT_EQ(Text(k.edit), "ab");
    }
}

TEST_F(EditTest, StylesGuardWhatMayBeTypedCopiedOrChanged) {
    HWND password = Edit(ES_AUTOHSCROLL | ES_PASSWORD, "secret");
    ui::SetClipboardText(nullptr, "before");
    SetSel(password, 0, -1);
    SendMessage(password, WM_COPY, 0, 0);
    SendMessage(password, WM_CUT, 0, 0);
    EXPECT_EQ(ui::GetClipboardText(nullptr), "before");
    EXPECT_EQ(Text(password), "secret");
    EXPECT_EQ(SendMessage(password, EM_GETPASSWORDCHAR, 0, 0), '*');

    HWND number = Edit(ES_AUTOHSCROLL | ES_NUMBER);
    driver.Type("12a3-");
    EXPECT_EQ(Text(number), "123");
    ui::SetClipboardText(nullptr, "4x");
    SendMessage(number, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(number), "123");

    HWND readOnly = Edit(ES_AUTOHSCROLL | ES_READONLY, "fixed");
    driver.Type("x");
    driver.Press(VK_BACK);
    SetSel(readOnly, 0, -1);
    SendMessage(readOnly, WM_CUT, 0, 0);
    EXPECT_EQ(Text(readOnly), "fixed");
    SendMessage(readOnly, WM_COPY, 0, 0); // copying is allowed
    EXPECT_EQ(ui::GetClipboardText(nullptr), "fixed");
    SendMessage(readOnly, EM_SETREADONLY, FALSE, 0);
    driver.Type("!");
    EXPECT_EQ(Text(readOnly), "!");

    HWND upper = Edit(ES_AUTOHSCROLL | ES_UPPERCASE);
    driver.Type("abc");
    EXPECT_EQ(Text(upper), "ABC");
}

TEST_F(EditTest, TheLimitCutsInsertionsAndSaysSo) {
    HWND edit = Edit();
    SendMessage(edit, EM_LIMITTEXT, 5, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 5);
    driver.Type("abcdefg");
    EXPECT_EQ(Text(edit), "abcde");
    EXPECT_TRUE(notes->Has(WM_COMMAND, 100, EN_MAXTEXT));
    SetSel(edit, 1, 3);
    SendMessage(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("一二三四"));
    EXPECT_EQ(Text(edit), "a一二de");
    // The program's own text is not limited.
    SetWindowText(edit, "longer than five");
    EXPECT_EQ(Text(edit), "longer than five");
}

TEST_F(EditTest, SingleLineWithoutAutoScrollTakesOnlyWhatFits) {
    HWND edit = Edit(0, "", RECT{10, 10, 40, 30});
    driver.Type("abcdefghijklmnop");
    const CString text = Text(edit);
    EXPECT_GT(text.GetLength(), 0);
    EXPECT_LT(text.GetLength(), 16);
    EXPECT_TRUE(notes->Has(WM_COMMAND, 100, EN_MAXTEXT));
}

// An edit whose caret was scrolled into view while it had no room (made empty and placed later,
// as an in-place editor is) shows its text from the left once it is widened, however it is
// widened; a text longer than the room keeps its end, where the caret is, in view.
TEST_F(EditTest, AWidenedEditScrollsBackWhatNowFits) {
    const auto zeroSize = [](HWND edit) {
        SetWindowPos(edit, nullptr, 10, 10, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const auto resize = [](HWND edit) {
        SetWindowPos(edit, nullptr, 10, 10, 240, 20, SWP_NOZORDER | SWP_NOACTIVATE);
    };
    const auto wideMargin = [](HWND edit) {
        SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(190, 0));
    };
    const auto noMargins = [](HWND edit) {
        SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    };
    const auto formatRect = [](HWND edit) {
        const RECT format{3, 2, 197, 18};
        SendMessage(edit, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&format));
    };
    const char* name = "土石方工程";
    const char* longName = "送电线路安装工程取费送电线路安装工程取费送电线路安装工程取费";
    const struct {
        const char* how;
        const char* text;
        std::function<void(HWND)> narrow;
        std::function<void(HWND)> widen;
        bool fits;
    } cases[] = {
        {"resized", name, zeroSize, resize, true},
        {"formatting rectangle set", name, zeroSize, formatRect, true},
        {"margins taken off", name, wideMargin, noMargins, true},
        {"resized, longer than the room", longName, zeroSize, resize, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        HWND edit = Edit(ES_AUTOHSCROLL, "", RECT{10, 10, 250, 30});
        c.narrow(edit);
        SetWindowText(edit, c.text);
        SetSel(edit, 0, -1);
        SendMessage(edit, EM_SCROLLCARET, 0, 0);
        c.widen(edit);
        RECT format;
        SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int end = Text(edit).GetLength() / 3; // three bytes a character
        ASSERT_EQ(PosOf(edit, end).x - PosOf(edit, 0).x <= format.right - format.left, c.fits);
        if (c.fits) {
            EXPECT_EQ(PosOf(edit, 0).x, format.left);
        } else {
            EXPECT_LE(PosOf(edit, end).x, format.right);
            EXPECT_GE(PosOf(edit, end).x, format.right - 1) << "no blank left after the end";
        }
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, MultiLineLinesAndKeys) {
    HWND edit = Edit(ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN, "line one\r\nline two\r\nthree",
                     RECT{10, 10, 210, 110});
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 1, 0), 10);
    EXPECT_EQ(SendMessage(edit, EM_LINEINDEX, 3, 0), -1);
    EXPECT_EQ(SendMessage(edit, EM_LINELENGTH, 10, 0), 8);
    EXPECT_EQ(SendMessage(edit, EM_LINEFROMCHAR, 21, 0), 2);
    char buffer[16] = {};
    const WORD size = sizeof(buffer);
    std::memcpy(buffer, &size, sizeof(size));
    EXPECT_EQ(SendMessage(edit, EM_GETLINE, 2, reinterpret_cast<LPARAM>(buffer)), 5);
    EXPECT_EQ(std::string(buffer, 5), "three");

    SetSel(edit, 4, 4);
    driver.Press(VK_DOWN);
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{14, 14}));
    driver.Press(VK_RETURN);
    EXPECT_EQ(Text(edit), "line one\r\nline\r\n two\r\nthree");
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 4);
    driver.Press(VK_BACK); // the line break goes as one
    EXPECT_EQ(Text(edit), "line one\r\nline two\r\nthree");
    driver.Press(VK_END, Shift::Ctrl);
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{25, 25}));
    driver.Press(VK_LEFT);
    driver.Press(VK_HOME);
    driver.Press(VK_LEFT); // over the break, never into it
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{18, 18}));
}

// A long paste undone at the end of the text: the view shows the text's end with the caret's
// line, as before the paste, not the last line alone above blank space.
TEST_F(EditTest, UndoingALongPasteShowsTheCaretsLineWithTheTextAboveIt) {
    HWND edit = Edit(ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, "",
                     RECT{10, 10, 210, 110});
    SendMessage(edit, EM_LIMITTEXT, 0, 0);
    std::string pasted;
    for (int i = 0; i < 2000; ++i)
        pasted += "\r\n说明 " + std::to_string(i);
    const UndonePaste undone = PasteAtTheEndAndUndo(driver, edit, 30, pasted);
    ASSERT_GT(undone.firstBefore, 20) << "the typing scrolled the end into view";
    ASSERT_GT(undone.firstPasted, 1000);
    EXPECT_EQ(undone.textAfter, undone.textBefore);
    EXPECT_EQ(undone.firstAfter, undone.firstBefore);
}

TEST_F(EditTest, WordWrapBreaksAtBlanks) {
    // Narrow enough for a few characters per line, without ES_AUTOHSCROLL.
    HWND edit = Edit(ES_MULTILINE, "", RECT{10, 10, 50, 200});
    const int charWidth = [&] {
        SetWindowText(edit, "mm");
        return PosOf(edit, 1).x - PosOf(edit, 0).x;
    }();
    const int perLine = (40 - 2) / charWidth;
    ASSERT_GE(perLine, 4);
    SetWindowText(edit, "ab cd ef gh ij");
    const int lines = static_cast<int>(SendMessage(edit, EM_GETLINECOUNT, 0, 0));
    EXPECT_GT(lines, 1);
    for (int line = 0; line < lines; ++line) {
        const int start = static_cast<int>(SendMessage(edit, EM_LINEINDEX, line, 0));
        EXPECT_TRUE(start == 0 || Text(edit)[start - 1] == ' ') << line;
        EXPECT_LE(SendMessage(edit, EM_LINELENGTH, start, 0), perLine + 1);
    }
}

TEST_F(EditTest, MouseSetsTheCaretAndSelects) {
    HWND edit = Edit(ES_AUTOHSCROLL, "alpha beta gamma");
    SendMessage(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(10, 3));
    EXPECT_EQ(SendMessage(edit, EM_GETMARGINS, 0, 0), MAKELRESULT(10, 3));
    EXPECT_EQ(PosOf(edit, 0).x, 10);
    const POINT sixth = PosOf(edit, 6);
    driver.Click(edit, POINT{sixth.x + 1, 5});
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{6, 6}));
    const LRESULT hit = SendMessage(edit, EM_CHARFROMPOS, 0, MAKELPARAM(sixth.x + 1, 5));
    EXPECT_EQ(LOWORD(hit), 6);
    driver.Advance(1000);
    const POINT tenth = PosOf(edit, 10);
    driver.Drag(edit, POINT{PosOf(edit, 0).x, 5}, POINT{tenth.x, 5});
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{0, 10}));
    driver.Advance(1000);
    driver.DoubleClick(edit, POINT{PosOf(edit, 12).x, 5});
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{11, 16}));
}

// The box holds the PRIMARY selection from the moment the user selects text in it, by any road,
// until its selection empties or it goes; a selection the program sets, and a password, take
// nothing.
TEST_F(EditTest, TheUsersSelectionIsThePrimarySelectionUntilItEmpties) {
    HWND edit = Edit(ES_AUTOHSCROLL, "alpha beta gamma");
    HWND password = Edit(ES_AUTOHSCROLL | ES_PASSWORD, "secret", RECT{10, 40, 210, 60});
    const auto primary = [] { return ui::GetPrimarySelectionText(nullptr).value_or("(none)"); };
    const POINT beta{PosOf(edit, 8).x, 5};
    const struct {
        const char* how;
        HWND box;
        std::function<void()> select;
        const char* offered;
    } selections[] = {
        {"the mouse dragged", edit,
         [&] { driver.Drag(edit, POINT{PosOf(edit, 6).x, 5}, POINT{PosOf(edit, 10).x, 5}); },
         "beta"},
        {"a double click", edit, [&] { driver.DoubleClick(edit, beta); }, "beta"},
        {"Shift and the keys", edit,
         [&] {
             driver.Press(VK_HOME);
             driver.Press(VK_RIGHT, Shift::Shift | Shift::Ctrl);
         },
         "alpha "},
        {"Ctrl+A", edit, [&] { driver.Press('A', Shift::Ctrl); }, "alpha beta gamma"},
        {"the program", edit, [&] { SetSel(edit, 0, 5); }, "(none)"},
        {"Ctrl+A in a password", password, [&] { driver.Press('A', Shift::Ctrl); }, "(none)"},
    };
    for (const auto& s : selections) {
        SCOPED_TRACE(s.how);
        SetFocus(s.box);
        SetSel(s.box, 0, 0);
        driver.Advance(1000);
        s.select();
        EXPECT_EQ(primary(), s.offered);
    }
    // What it offers is what stays selected; it goes with the selection.
    const struct {
        const char* how;
        std::function<void()> empty;
    } endings[] = {
        {"a click", [&] { driver.Click(edit, beta); }},
        {"typing over it", [&] { driver.Type("x"); }},
        {"new text", [&] { SetWindowText(edit, "delta"); }},
        {"the box going", [&] { DestroyWindow(edit); }},
    };
    for (const auto& e : endings) {
        SCOPED_TRACE(e.how);
        SetFocus(edit);
        driver.Press('A', Shift::Ctrl);
        driver.Press(VK_LEFT, Shift::Shift);
        ASSERT_EQ(ui::GetPrimarySelectionOwner(), edit);
        const std::string text = Text(edit).str();
        EXPECT_EQ(primary(), text.substr(0, text.size() - 1));
        e.empty();
        EXPECT_EQ(ui::GetPrimarySelectionOwner(), nullptr);
        EXPECT_EQ(primary(), "(none)");
    }
}

// A middle click pastes the PRIMARY selection at the click, as one edit the parent hears of and
// undo takes back; each box keeps of it what it keeps of any paste, and a read-only box nothing.
TEST_F(EditTest, AMiddleClickPastesThePrimarySelectionAtTheClick) {
    HWND source = Edit(ES_MULTILINE | ES_AUTOVSCROLL, "N1 杆塔\r\n基础", RECT{10, 200, 210, 260});
    driver.Press('A', Shift::Ctrl);
    ASSERT_EQ(ui::GetPrimarySelectionOwner(), source);
    HWND combo = Control("COMBOBOX", dialog, "", 102, RECT{220, 10, 380, 120},
                         WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL);
    SetWindowText(combo, "运距12");
    const struct {
        const char* what;
        HWND box;
        int at; // the character clicked before
        const char* pasted;
        WORD changed; // the notification of a change (0: none)
        int notifier;
    } cases[] = {
        {"a single-line box takes the first line", Edit(ES_AUTOHSCROLL, "运距12"), 2,
         "运距N1 杆塔12", EN_CHANGE, 100},
        {"a multi-line box takes the lines",
         Edit(ES_MULTILINE | ES_AUTOVSCROLL, "运距12", RECT{10, 40, 210, 100}), 2,
         "运距N1 杆塔\r\n基础12", EN_CHANGE, 100},
        {"a combo box's edit", GetDlgItem(combo, IDC_COMBO_EDIT), 2, "运距N1 杆塔12",
         CBN_EDITCHANGE, 102},
        {"a read-only box", Edit(ES_AUTOHSCROLL | ES_READONLY, "运距12", RECT{10, 110, 210, 130}),
         2, "运距12", 0, 100},
        {"a number box takes digits only",
         Edit(ES_AUTOHSCROLL | ES_NUMBER, "12", RECT{10, 140, 210, 160}), 1, "12", 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(source);
        const std::string before = Text(c.box).str();
        notes->Clear();
        SendMessage(c.box, EM_SETMODIFY, FALSE, 0);
        const POINT at = PosOf(c.box, c.at);
        driver.Click(c.box, POINT{at.x, at.y + 3}, 2);
        EXPECT_EQ(Text(c.box), c.pasted);
        EXPECT_EQ(SendMessage(c.box, EM_GETMODIFY, 0, 0) != 0, c.changed != 0)
            << "the box is marked modified as typing marks it";
        if (!c.changed) {
            EXPECT_FALSE(notes->Has(WM_COMMAND, c.notifier, EN_CHANGE));
            continue;
        }
        EXPECT_EQ(GetFocus(), c.box);
        EXPECT_EQ(notes->Count(WM_COMMAND, c.notifier, c.changed), 1);
        EXPECT_EQ(ui::GetPrimarySelectionOwner(), source) << "the paste took nothing";
        driver.Press('Z', Shift::Ctrl);
        EXPECT_EQ(Text(c.box), before) << "undo takes the paste back whole";
    }
    // A box's own selection, pasted in it: read before the click moves the caret.
    const POINT end = PosOf(source, 9);
    driver.Click(source, POINT{end.x + 20, end.y + 3}, 2);
    EXPECT_EQ(Text(source), "N1 杆塔\r\n基础N1 杆塔\r\n基础");
}

// A click that the system takes as the second of a double click still gives the keyboard to a
// box it left in between (click, Tab, click).
TEST_F(EditTest, TheSecondClickOfADoubleClickTakesTheKeyboardBack) {
    HWND edit = Edit(ES_AUTOHSCROLL, "alpha beta");
    HWND other = Control("EDIT", dialog, "", 101, RECT{10, 40, 210, 60},
                         WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL);
    const POINT beta{PosOf(edit, 8).x, 5};
    driver.Click(edit, beta);
    SetFocus(other);
    driver.Click(edit, beta);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(Selection(edit), (std::pair<int, int>{6, 10}));
}

// A box scrolled to the end of a very long text shows that end: drawing starts tens of
// thousands of pixels to the left of the box.
TEST_F(EditTest, TheEndOfAVeryLongTextShowsWhenSelected) {
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    for (const int repeats : {3, 1400, 20000}) {
        SCOPED_TRACE(repeats);
        std::string text;
        for (int i = 0; i < repeats; ++i)
            text += "ABCDEFGHIJ";
        HWND edit = Edit(ES_AUTOHSCROLL, text.c_str());
        driver.Press(VK_HOME);
        driver.Press(VK_END, Shift::Shift);
        driver.Pump();
        ASSERT_EQ(Selection(edit), std::make_pair(0, repeats * 10));
        RECT format;
        SendMessage(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const std::shared_ptr<gdi::Image> image = ui::RenderWindow(edit);
        ASSERT_TRUE(image);
        // The selected text is drawn over its band: pixels inside the band not of its colour.
        int band = 0;
        int ink = 0;
        const int y = (format.top + format.bottom) / 2;
        for (int row = format.top; row < format.bottom; ++row)
            for (int x = format.left; x < format.right; ++x) {
                const COLORREF pixel = image->Pixel(x, row);
                band += row == y && pixel == highlight;
                ink += pixel != highlight && pixel != GetSysColor(COLOR_WINDOW);
            }
        EXPECT_GT(band, 0);
        EXPECT_GT(ink, 20) << "an empty highlighted bar";
        DestroyWindow(edit);
    }
}

TEST_F(EditTest, FocusBringsTheCaretAndNotifies) {
    HWND first = Edit();
    HWND second = Control("EDIT", dialog, "", 101, RECT{10, 40, 210, 60}, WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(ui::CaretOwner(), first);
    SetFocus(second);
    EXPECT_TRUE(notes->Has(WM_COMMAND, 100, EN_KILLFOCUS));
    EXPECT_TRUE(notes->Has(WM_COMMAND, 101, EN_SETFOCUS));
    EXPECT_EQ(ui::CaretOwner(), second);
    EXPECT_TRUE(ui::IsCaretDrawn());
    EXPECT_EQ(SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL, DLGC_HASSETSEL);
}

} // namespace
