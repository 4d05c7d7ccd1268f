/*
 * Puts list boxes through simulated clicks and keys as well as direct LB_ messages, and checks
 * selection, row order, scroll position, owner-draw traffic, drawn pixels and the notifications
 * sent to the parent. The fixture makes a dialog, records what it is notified of in notes, and
 * creates lists inside it with List; the helpers then read a list back through messages. notes
 * keeps adding up during a test, so expected notification counts are running totals. Between
 * clicks that must not pair into a double click the tests advance the driver's clock by 600.
 */
#include "TestWindows.h"

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <memory>
#include <string>
#include <vector>

using namespace uitest;

namespace {

// Rows are 11 pixels high with the test metrics (the GUI font's cell).
constexpr int kRow = 11;

// List gives its lists the control id 7, and SelChanges counts by that id; a list that must be
// told apart needs another id, as the quiet one with 8.
class ListBoxTest : public UiTest {
protected:
    // The dialog has to exist before its notifications can be recorded and before List can use it
    // as a parent.
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
    }
    // The default rectangle is 5 * 11 = 55 pixels high and fits the five default rows exactly.
    // Rows go in one by one through LB_ADDSTRING, so LBS_SORT may place them in another order than
    // given. An owner-drawn list without strings needs empty rows here, since it would store the
    // text pointers as values.
    HWND List(DWORD style, std::vector<const char*> rows = {"甲", "乙", "丙", "丁", "戊"},
              RECT rect = RECT{10, 10, 110, 10 + 5 * kRow}) {
        HWND list = Control("LISTBOX", dialog, "", 7, rect, WS_CHILD | WS_VISIBLE | style);
        for (const char* row : rows)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row));
        return list;
    }
    // The middle of a row as long as the list is not scrolled: row 2 gives 2 * 11 + 5 = 27, inside
    // 22 to 32. An x of 20 lies to the right of a check box.
    POINT RowPoint(int row) const { return POINT{20, row * kRow + kRow / 2}; }
    // Asks row by row, which works in every selection mode used here. The test for more than 0
    // leaves out both unselected rows and LB_ERR.
    std::vector<int> Selected(HWND list) const {
        std::vector<int> rows;
        const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (SendMessage(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
                rows.push_back(i);
        return rows;
    }
    // LB_GETTEXT takes no buffer size, so a row read this way must fit in 63 bytes and the
    // terminator.
    std::string Text(HWND list, int row) const {
        char buffer[64] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    int SelChanges() const { return notes->Count(WM_COMMAND, 7, LBN_SELCHANGE); }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(ListBoxTest, SingleSelectionFollowsTheUserAndNotifiesOnlyChanges) {
    HWND list = List(LBS_NOTIFY);
    // The steps share one list, and each starts from the state the step before it left behind;
    // their order matters.
    struct Step {
        const char* what;
        std::function<void()> act;
        int selected;
        int notices; // LBN_SELCHANGE so far
    };
    const std::vector<Step> steps{
        {"click row 2", [&] { driver.Click(list, RowPoint(2)); }, 2, 1},
        {"click it again",
         [&] {
             // Past the double-click time, so this is a second single click on a row already
             // selected, and must stay without a notice.
             driver.Advance(600);
             driver.Click(list, RowPoint(2));
         },
         2, 1},
        {"Down", [&] { driver.Press(VK_DOWN); }, 3, 2},
        {"End", [&] { driver.Press(VK_END); }, 4, 3},
        {"Down on the last row", [&] { driver.Press(VK_DOWN); }, 4, 3},
        {"Home", [&] { driver.Press(VK_HOME); }, 0, 4},
        {"LB_SETCURSEL is silent", [&] { SendMessage(list, LB_SETCURSEL, 3, 0); }, 3, 4},
        {"typing finds 丁 from the current row", [&] {
             // The step before left row 3 selected, and finding it again would change nothing.
             // Going back to row 0 is silent, so the total rises from 4 to 5 through the typing
             // alone.
             SendMessage(list, LB_SETCURSEL, 0, 0);
             driver.Type("丁");
         }, 3, 5},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), step.selected) << step.what;
        EXPECT_EQ(SelChanges(), step.notices) << step.what;
    }
    EXPECT_EQ(GetFocus(), list);
    EXPECT_TRUE(notes->Has(WM_COMMAND, 7, LBN_SETFOCUS));
    driver.Advance(600);
    driver.DoubleClick(list, RowPoint(1));
    EXPECT_TRUE(notes->Has(WM_COMMAND, 7, LBN_DBLCLK));
    // Without LBS_NOTIFY the parent hears nothing.
    HWND quiet = Control("LISTBOX", dialog, "", 8, RECT{200, 10, 300, 100}, WS_CHILD | WS_VISIBLE);
    SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    driver.Click(quiet, POINT{10, 5});
    // The selection still follows the click; only the notification is missing.
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
    EXPECT_TRUE(notes->Codes(WM_COMMAND, 8).empty());
}

TEST_F(ListBoxTest, MultipleAndExtendedSelection) {
    HWND multiple = List(LBS_NOTIFY | LBS_MULTIPLESEL);
    driver.Click(multiple, RowPoint(1));
    driver.Advance(600);
    driver.Click(multiple, RowPoint(3));
    EXPECT_EQ(Selected(multiple), (std::vector<int>{1, 3}));
    driver.Advance(600);
    driver.Click(multiple, RowPoint(1)); // a click toggles
    EXPECT_EQ(Selected(multiple), (std::vector<int>{3}));
    // The arrows move the focus (from the row clicked last) and leave the selection; Space
    // toggles the focused row.
    driver.Press(VK_UP);
    // Up moved the focus from row 1, clicked last, to row 0, so the Space below adds row 0 to row
    // 3.
    EXPECT_EQ(Selected(multiple), (std::vector<int>{3}));
    driver.Press(VK_SPACE);
    EXPECT_EQ(Selected(multiple), (std::vector<int>{0, 3}));
    EXPECT_EQ(SendMessage(multiple, LB_GETSELCOUNT, 0, 0), 2);
    // LB_SETCURSEL belongs to single-selection lists and fails on this one.
    EXPECT_EQ(SendMessage(multiple, LB_SETCURSEL, 0, 0), LB_ERR);

    HWND extended = List(LBS_NOTIFY | LBS_EXTENDEDSEL, {"a", "b", "c", "d", "e"},
                         RECT{150, 10, 250, 10 + 5 * kRow});
    // A plain click selects row 1 alone and makes it the anchor from which the Shift click below
    // reaches to row 3.
    driver.Click(extended, RowPoint(1));
    driver.Advance(600);
    // The modifier is held only around the click; left down, it would change the meaning of the
    // clicks that follow.
    driver.KeyDown(VK_SHIFT);
    driver.Click(extended, RowPoint(3));
    driver.KeyUp(VK_SHIFT);
    EXPECT_EQ(Selected(extended), (std::vector<int>{1, 2, 3}));
    driver.Advance(600);
    driver.KeyDown(VK_CONTROL);
    // Ctrl takes row 2 out of 1, 2, 3 and leaves its neighbours alone, where a plain click would
    // replace the whole selection.
    driver.Click(extended, RowPoint(2));
    driver.KeyUp(VK_CONTROL);
    EXPECT_EQ(Selected(extended), (std::vector<int>{1, 3}));
    driver.Advance(600);
    driver.Click(extended, RowPoint(4));
    EXPECT_EQ(Selected(extended), (std::vector<int>{4}));
    // The click on row 4 set a new anchor, so extending upwards by one gives 3 and 4.
    driver.Press(VK_UP, ui::TestDriver::Shift);
    EXPECT_EQ(Selected(extended), (std::vector<int>{3, 4}));
    int rows[8] = {};
    // wParam is the room in the array, counted in rows; the result is the number of rows written,
    // lowest first.
    EXPECT_EQ(SendMessage(extended, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(rows)), 2);
    EXPECT_EQ(rows[0], 3);
}

TEST_F(ListBoxTest, SortedListsOrderAsTheChineseLocaleAndFindTexts) {
    HWND list = List(LBS_SORT, {"张三", "b", "Apple", "阿里", "apricot", "李四"});
    std::vector<std::string> order;
    for (int i = 0; i < 6; ++i)
        order.push_back(Text(list, i));
    // Latin texts come first, without regard to case, then the Chinese ones by their pinyin: a,
    // li, zhang. By code point these three would stand the other way round.
    EXPECT_EQ(order, (std::vector<std::string>{"Apple", "apricot", "b", "阿里", "李四", "张三"}));
    struct Find {
        UINT message;
        int start;
        const char* text;
        int found;
    };
    // The search begins after the start row, and -1 begins at the top. From row 1, "ap" passes
    // rows 2 to 5 and comes round to "Apple" at 0. LB_SELECTSTRING stands last because it also
    // selects what it finds, and the checks below build on row 5 being selected.
    const Find finds[] = {
        {LB_FINDSTRING, -1, "AP", 0},          // a prefix, without case
        {LB_FINDSTRING, 0, "ap", 1},           // after the start row
        {LB_FINDSTRING, 1, "ap", 0},           // wrapping round
        {LB_FINDSTRING, -1, "李", 4},
        {LB_FINDSTRING, -1, "王", LB_ERR},
        {LB_FINDSTRINGEXACT, -1, "APPLE", 0},  // the whole text, without case
        {LB_FINDSTRINGEXACT, -1, "App", LB_ERR},
        {LB_SELECTSTRING, -1, "张", 5},
    };
    for (const Find& find : finds)
        EXPECT_EQ(SendMessage(list, find.message, static_cast<WPARAM>(find.start),
                              reinterpret_cast<LPARAM>(find.text)),
                  find.found)
            << find.text;
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 5);
    // LB_INSERTSTRING keeps its place even in a sorted list.
    SendMessage(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz"));
    EXPECT_EQ(Text(list, 0), "zz");
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 6); // the selection moved with its row
    // Lengths are in bytes, not characters: two characters of three bytes each in UTF-8.
    EXPECT_EQ(SendMessage(list, LB_GETTEXTLEN, 6, 0), 6);  // bytes of "张三"
}

TEST_F(ListBoxTest, SortedListsFoldCaseToLowerAndOrderSharedPrefixes) {
    // Letters fold to lower case, so "_" (0x5F) sorts before any letter; a text sorts after
    // its own prefix whether the rest is ASCII or Chinese.
    HWND list = List(LBS_SORT, {"ab李", "Apple", "AB", "a_b", "ab", "李", "李a"});
    std::vector<std::string> order;
    for (int i = 0; i < 7; ++i)
        order.push_back(Text(list, i));
    // Folding to upper case would put "a_b" after "ab", as 'B' (0x42) is below '_' (0x5F) while
    // 'b' (0x62) is above it. "AB" and "ab" are equal once folded and appear here in the order
    // they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"a_b", "AB", "ab", "ab李", "Apple", "李", "李a"}));
}

TEST_F(ListBoxTest, OwnerDrawnRowsAreMeasuredDrawnAndDeleted) {
    int measured = 0;
    std::vector<std::pair<UINT, UINT>> drawn; // row, state
    std::vector<ULONG_PTR> deleted;
    // Plays the owner of the rows. It has to be in place before the list is created, because the
    // row height is asked for during creation.
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message == WM_MEASUREITEM) {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(measure->CtlType, ODT_LISTBOX);
            measure->itemHeight = 20;
            ++measured;
            *result = TRUE;
            return true;
        }
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(item->rcItem.bottom - item->rcItem.top, 20);
            // The values start at 100 for row 0, so each drawn row must bring the data of its own
            // index.
            EXPECT_EQ(static_cast<int>(item->itemData), 100 + static_cast<int>(item->itemID));
            drawn.emplace_back(item->itemID, item->itemState & (ODS_SELECTED | ODS_FOCUS));
            *result = TRUE;
            return true;
        }
        if (message == WM_DELETEITEM) {
            deleted.push_back(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->itemData);
            return false;
        }
        return false;
    });
    // Rows without strings carry their value as the row.
    HWND list = List(LBS_OWNERDRAWFIXED, {}, RECT{10, 10, 110, 50});
    // A fixed-height list asks once for all its rows, even while it has none.
    EXPECT_EQ(measured, 1);
    for (LPARAM value : {100, 101, 102})
        SendMessage(list, LB_ADDSTRING, 0, value);
    EXPECT_EQ(SendMessage(list, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(SendMessage(list, LB_GETITEMDATA, 1, 0), 101);
    // Without the focus on the list the selected row would be drawn without ODS_FOCUS.
    SetFocus(list);
    SendMessage(list, LB_SETCURSEL, 1, 0);
    // Drops rows drawn earlier, so that only the paint forced by the next call is compared.
    drawn.clear();
    ui::UpdateAllWindows();
    // Two rows fit in 40 pixels; only they are drawn.
    EXPECT_EQ(drawn, (std::vector<std::pair<UINT, UINT>>{{0, 0}, {1, ODS_SELECTED | ODS_FOCUS}}));
    SendMessage(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(deleted, (std::vector<ULONG_PTR>{100}));
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0); // the selection moved up with its row
}

TEST_F(ListBoxTest, CheckListsCycleTheirBoxesBeforeSelecting) {
    HWND list = List(LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS);
    SendMessage(list, LB_SETCHECKSTYLE, BS_AUTO3STATE, 0);
    std::vector<std::pair<UINT, int>> order; // code, check state of row 1 when heard
    // Asks the list for the check state while the notification is still being delivered, which
    // shows whether the box had changed by then.
    SetHandler(dialog, [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_COMMAND && LOWORD(wParam) == 7 &&
            (HIWORD(wParam) == CLBN_CHKCHANGE || HIWORD(wParam) == LBN_SELCHANGE))
            order.emplace_back(HIWORD(wParam),
                               static_cast<int>(SendMessage(list, LB_GETCHECK, 1, 0)));
        return false;
    });
    // An x of 6 falls on the check box, where RowPoint's 20 falls on the text.
    const POINT box{6, RowPoint(1).y};
    std::vector<LRESULT> states;
    for (int i = 0; i < 3; ++i) {
        driver.Click(list, box);
        driver.Advance(600);
        states.push_back(SendMessage(list, LB_GETCHECK, 1, 0));
    }
    EXPECT_EQ(states, (std::vector<LRESULT>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));
    // The later clicks go on adding entries; only the first two, from the click that both checks
    // and selects, matter here.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], (std::pair<UINT, int>{CLBN_CHKCHANGE, BST_CHECKED}));
    // The selection notice comes second and already finds the box checked.
    EXPECT_EQ(order[1], (std::pair<UINT, int>{LBN_SELCHANGE, BST_CHECKED}));
    // A click on the text selects without touching the box; Space toggles the focused row.
    driver.Click(list, RowPoint(3));
    EXPECT_EQ(SendMessage(list, LB_GETCHECK, 3, 0), BST_UNCHECKED);
    driver.Press(VK_SPACE);
    EXPECT_EQ(SendMessage(list, LB_GETCHECK, 3, 0), BST_CHECKED);
    // A two-state list takes indeterminate as checked.
    SendMessage(list, LB_SETCHECKSTYLE, BS_AUTOCHECKBOX, 0);
    SendMessage(list, LB_SETCHECK, 0, BST_INDETERMINATE);
    EXPECT_EQ(SendMessage(list, LB_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ListBoxTest, ScrollingKeepsTheFocusedRowInSight) {
    // rows will hold pointers into these strings, so texts must be complete before the pointers
    // are taken and must outlive them.
    std::vector<std::string> texts;
    for (int i = 0; i < 50; ++i)
        texts.push_back("行" + std::to_string(i));
    std::vector<const char*> rows;
    for (const std::string& text : texts)
        rows.push_back(text.c_str());
    HWND list = List(LBS_NOTIFY | WS_VSCROLL, rows, RECT{10, 10, 110, 10 + 10 * kRow});
    SetFocus(list);
    driver.Press(VK_END);
    // The last of 50 rows is in sight at the bottom of a page of 10, so the top row is 50 - 10 =
    // 40.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 40);
    driver.Press(VK_PRIOR);
    // Page Up first goes to the top of the page in sight, from row 49 to row 40.
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 40);
    driver.Press(VK_HOME);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
    driver.Wheel(list, POINT{20, 20}, -WHEEL_DELTA);
    // One notch of the wheel scrolls three rows.
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
    SendMessage(list, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 40);
    RECT rect;
    SendMessage(list, LB_GETITEMRECT, 41, reinterpret_cast<LPARAM>(&rect));
    // With row 40 on top, row 41 is the second one shown: (41 - 40) * 11 = 11. The point below, at
    // y = 13, lies in the same row.
    EXPECT_EQ(rect.top, kRow);
    EXPECT_EQ(SendMessage(list, LB_ITEMFROMPOINT, 0, MAKEPOINTLPARAM(5, kRow + 2)), 41);
}

// A list made empty, as a dialog makes its lists before they are filled, shows its scroll bar
// once its rows outgrow it, every time they do.
TEST_F(ListBoxTest, TheScrollBarShowsWheneverTheRowsDoNotFit) {
    HWND list = List(LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL, {}, RECT{10, 10, 110, 10 + 5 * kRow});
    // Read afresh at each call, since the list sets and clears the scroll bar bits of its own
    // style as the bars come and go.
    auto style = [&] { return static_cast<DWORD>(GetWindowLongPtr(list, GWL_STYLE)); };
    auto clientWidth = [&] {
        RECT client;
        GetClientRect(list, &client);
        return client.right;
    };
    // Both bits were asked for at creation, yet neither is set while the list is empty.
    EXPECT_FALSE(style() & (WS_VSCROLL | WS_HSCROLL));
    auto fill = [&](int rows) {
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (int i = 0; i < rows; ++i)
            SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("行"));
    };
    // The second round proves that the bar comes back after fill(3) has hidden it.
    for (int round = 0; round < 2; ++round) {
        fill(12);
        ASSERT_TRUE(style() & WS_VSCROLL) << round;
        EXPECT_EQ(clientWidth(), 100 - GetSystemMetrics(SM_CXVSCROLL));
        // The bar's lower arrow scrolls a row.
        RECT frame;
        GetWindowRect(list, &frame);
        // The middle of the arrow square in the lower right corner. It is in screen coordinates,
        // because the bar lies outside the client area.
        const POINT arrow{frame.right - GetSystemMetrics(SM_CXVSCROLL) / 2,
                          frame.bottom - GetSystemMetrics(SM_CYVSCROLL) / 2};
        driver.ScreenMouse(arrow, true);
        driver.ScreenMouse(arrow, false);
        // Getting exactly 1 in the second round too shows that refilling the list put the top row
        // back to 0.
        EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 1) << round;
        // Three rows take 33 of the 55 pixels, so the bar goes and the client area is 100 wide
        // again.
        fill(3);
        EXPECT_FALSE(style() & WS_VSCROLL) << round;
        EXPECT_EQ(clientWidth(), 100);
    }
    // Rows wider than the list bring the horizontal bar.
    SendMessage(list, LB_SETHORIZONTALEXTENT, 300, 0);
    EXPECT_TRUE(style() & WS_HSCROLL);
}

// With the desktop's own fonts a row is as high as a line of its font, as the desktop's toolkits
// set lines: the descenders of one row ("p", "y", and those of the large Latin letters of the CJK
// serif face that stands for 宋体) stay out of the next row, and so do the tops of the row below.
TEST_F(ListBoxTest, RowsKeepTheDescendersOfTheirTextClearOfTheNextRow) {
    const gdi::test::ScopedRealFonts realFonts;
    const struct {
        const char* face;
        BYTE charset;
    } fonts[] = {{"宋体", GB2312_CHARSET}, {"Arial", ANSI_CHARSET}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.face);
        HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, f.charset, 0, 0, 0, 0, f.face);
        // The middle row is empty, so ink found there can only have come from the row above or the
        // row below.
        HWND list = List(0, {"typography *.rpt", "", "报表 jpg"}, RECT{10, 10, 210, 110});
        SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        // The height is read after WM_SETFONT because it follows the list's font.
        const int row = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        const std::shared_ptr<gdi::Image> image = ui::RenderWindow(list);
        ASSERT_TRUE(image);
        const COLORREF background = GetSysColor(COLOR_WINDOW);
        // Stays -1 when nothing is drawn, so a blank image fails the first check instead of
        // passing the second.
        int lowestInk = -1;
        int inkInTheNextRow = 0;
        for (int y = 0; y < 2 * row && y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x) {
                // Anything other than the plain window colour counts as ink, faint edges of
                // smoothed letters included.
                if (image->Pixel(x, y) == background)
                    continue;
                if (y < row)
                    lowestInk = y;
                else
                    ++inkInTheNextRow;
            }
        EXPECT_GE(lowestInk, row / 2); // the first row's text is drawn
        EXPECT_EQ(inkInTheNextRow, 0) << "rows " << row << " pixels high";
        // The list goes first, as it still uses the font.
        DestroyWindow(list);
        DeleteObject(font);
    }
}

} // namespace
