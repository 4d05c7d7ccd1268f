/*
 * Works a list view in report mode through clicks, keys, drags and LVM_ messages, and checks
 * texts, sorting, searches, selection, check boxes, column widths, painting requests and the
 * WM_NOTIFY traffic to its parent. The fixture makes a dialog and records its notifications; List
 * adds a list view with three columns, and Add and Fill put items into it. Click points and
 * expected rectangles are worked out from the header height, the row height and the column widths
 * in List, so changing one of these shifts many expectations. Handlers set on the dialog answer or
 * record notifications while the list waits for the reply.
 */
#include "TestWindows.h"

#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"

#include <set>
#include <string>
#include <vector>

namespace list_view_test {

using namespace uitest;

namespace {

// With the test metrics the header is 19 pixels high and rows 15.
constexpr int kHeader = 19;
constexpr int kRow = 15;

class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 600, 500});
        notes = driver.RecordNotifications(dialog);
    }
    // The columns span 0 to 60, 60 to 160 and 160 to 210, which decides the sub-item a given x
    // hits. The default height is the header and exactly ten rows, 19 + 150 = 169.
    HWND List(DWORD style = LVS_REPORT | LVS_SHOWSELALWAYS, RECT rect = RECT{0, 0, 300, kHeader + 10 * kRow}) {
        HWND list = Control(WC_LISTVIEW, dialog, "", 1466, rect, WS_CHILD | WS_VISIBLE | style);
        int index = 0;
        for (auto [text, width] : {std::pair{"编号", 60}, std::pair{"名称", 100}, std::pair{"单位", 50}}) {
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            // The field is not const because LVM_GETCOLUMN writes through it; an insertion only
            // reads the text.
            column.pszText = const_cast<char*>(text);
            column.cx = width;
            SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(index++),
                        reinterpret_cast<LPARAM>(&column));
        }
        return list;
    }
    // Inserts the item with the text of column 0, then sets column 1 in a second message. The
    // default position lies beyond the number of items used here and so appends. A sorted list
    // picks its own place, which is why the returned index, and not the requested one, is used
    // afterwards.
    int Add(HWND list, const char* code, const char* name, LPARAM data, int at = 1 << 20) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = at;
        item.pszText = const_cast<char*>(code);
        item.lParam = data;
        const int index = static_cast<int>(
            SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
        LVITEM sub;
        sub.iSubItem = 1;
        sub.pszText = const_cast<char*>(name);
        SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&sub));
        return index;
    }
    // The data of each item equals its index, and its text is "YX" with that number.
    void Fill(HWND list, int count) {
        for (int i = 0; i < count; ++i) {
            const std::string code = "YX" + std::to_string(i);
            Add(list, code.c_str(), "导线架设", i);
        }
    }
    std::string Text(HWND list, int item, int column) const {
        char buffer[64] = {};
        LVITEM info;
        info.iSubItem = column;
        info.pszText = buffer;
        // Tells the list how much it may write. The zeroed buffer makes a text that was never set
        // read as empty.
        info.cchTextMax = sizeof(buffer);
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&info));
        return buffer;
    }
    std::vector<int> Selected(HWND list) const {
        std::vector<int> items;
        // The search starts after the given item, so -1 finds the first one, and passing on each
        // result walks through the selection until -1 ends the loop.
        for (int i = -1; (i = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i),
                                                            LVNI_SELECTED))) >= 0;)
            items.push_back(i);
        return items;
    }
    // For row 2, y is 19 + 30 + 7 = 56. The row need not exist: a number beyond the last item
    // gives a point in the empty space below. It holds only while the list is not scrolled.
    POINT RowPoint(int row, int x = 20) const { return POINT{x, kHeader + row * kRow + kRow / 2}; }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
};

TEST_F(ListViewTest, ItemsCarryTextsPerColumnAndAreFound) {
    HWND list = List(LVS_REPORT | LVS_SORTASCENDING);
    for (auto [code, data] : {std::pair{"YX3", 3}, std::pair{"GT1", 1}, std::pair{"yx2", 2}})
        Add(list, code, "名称", data);
    EXPECT_EQ(Text(list, 0, 0), "GT1");
    EXPECT_EQ(Text(list, 1, 0), "yx2"); // sorted without case
    EXPECT_EQ(Text(list, 2, 0), "YX3");
    EXPECT_EQ(Text(list, 2, 1), "名称");
    EXPECT_EQ(Text(list, 2, 2), "");
    struct Find {
        UINT flags;
        const char* text;
        LPARAM data;
        // The search begins after this item; -1 includes the first.
        int start;
        int found;
    };
    const Find finds[] = {
        {LVFI_PARAM, nullptr, 2, -1, 1},
        {LVFI_STRING, "yx3", 0, -1, 2},
        {LVFI_STRING, "YX", 0, -1, -1},
        {LVFI_STRING | LVFI_PARTIAL, "YX", 0, -1, 1},
        {LVFI_STRING | LVFI_PARTIAL, "YX", 0, 2, -1},            // nothing after the last
        {LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP, "YX", 0, 2, 1}, // wrapping round
    };
    for (const Find& find : finds) {
        LVFINDINFO info;
        info.flags = find.flags;
        info.psz = find.text;
        info.lParam = find.data;
        EXPECT_EQ(SendMessage(list, LVM_FINDITEM, static_cast<WPARAM>(find.start),
                              reinterpret_cast<LPARAM>(&info)),
                  find.found)
            << find.flags << " " << (find.text ? find.text : "");
    }
    // Removing a column takes its texts along.
    SendMessage(list, LVM_DELETECOLUMN, 0, 0);
    // What was column 1 is now column 0, and each item's texts have moved with it.
    EXPECT_EQ(Text(list, 0, 0), "名称");
    LVCOLUMN column;
    char buffer[32] = {};
    // The mask chooses what is filled in; the buffer and its size must be given beforehand for the
    // text.
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = buffer;
    column.cchTextMax = sizeof(buffer);
    SendMessage(list, LVM_GETCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    EXPECT_STREQ(buffer, "名称");
    EXPECT_EQ(column.cx, 100);
    EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
}

TEST_F(ListViewTest, SelectionFollowsClicksAndKeysWithChangeNotifications) {
    HWND list = List();
    Fill(list, 6);
    std::vector<std::pair<int, UINT>> changes; // item, new selected and focused bits
    bool refuse = false;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message != WM_NOTIFY)
            return false;
        // WM_NOTIFY structures begin with the same header, so hdr.code can be read at once; the
        // item fields count only when the code is one of the list view's item changes.
        const auto* info = reinterpret_cast<const NMLISTVIEW*>(lParam);
        // TRUE refuses the change before it is made.
        if (info->hdr.code == LVN_ITEMCHANGING && refuse) {
            *result = TRUE;
            return true;
        }
        if (info->hdr.code == LVN_ITEMCHANGED)
            changes.emplace_back(info->iItem, info->uNewState & (LVIS_SELECTED | LVIS_FOCUSED));
        return false;
    });
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<int> selected;
        // The item from which a Shift range is measured.
        int mark;
    };
    // Six items, and each step goes on from the last. Shift+Down leaves the mark at 1 while the
    // range grows to 3; Ctrl+click moves the mark to 2, so Shift+click on 5 gives 2 to 5 and drops
    // item 1. Row 8 lies below the items: the selection goes but the mark stays. A refused click
    // selects nothing, yet still moves the mark to 0.
    const std::vector<Step> steps{
        {"click", [&] { driver.Click(list, RowPoint(1)); }, {1}, 1},
        {"Shift+Down twice",
         [&] {
             driver.Press(VK_DOWN, ui::TestDriver::Shift);
             driver.Press(VK_DOWN, ui::TestDriver::Shift);
         },
         {1, 2, 3}, 1},
        {"Ctrl+click toggles",
         [&] {
             driver.KeyDown(VK_CONTROL);
             driver.Click(list, RowPoint(2));
             driver.KeyUp(VK_CONTROL);
         },
         {1, 3}, 2},
        {"Shift+click from the mark",
         [&] {
             driver.KeyDown(VK_SHIFT);
             driver.Click(list, RowPoint(5));
             driver.KeyUp(VK_SHIFT);
         },
         {2, 3, 4, 5}, 2},
        {"End", [&] { driver.Press(VK_END); }, {5}, 5},
        {"a click below the items clears the selection",
         [&] { driver.Click(list, RowPoint(8)); }, {}, 5},
        {"the parent refuses",
         [&] {
             refuse = true;
             driver.Click(list, RowPoint(0));
             refuse = false;
         },
         {}, 0},
    };
    for (const Step& step : steps) {
        // Keeps clicks of neighbouring steps from pairing into a double click.
        driver.Advance(600);
        step.act();
        EXPECT_EQ(Selected(list), step.selected) << step.what;
        EXPECT_EQ(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0), step.mark) << step.what;
        EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0),
                  static_cast<LRESULT>(step.selected.size()))
            << step.what;
    }
    // The first click: item 1 becomes selected and focused, in one change.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), (std::pair<int, UINT>{1, LVIS_SELECTED | LVIS_FOCUSED}));
    // Selecting all at once is one change for all items.
    changes.clear();
    LVITEM all;
    all.state = LVIS_SELECTED;
    // Only the bits in the mask change, so the focus is left as it is; item -1 stands for all
    // items.
    all.stateMask = LVIS_SELECTED;
    SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(changes, (std::vector<std::pair<int, UINT>>{{-1, LVIS_SELECTED}}));
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 6);
    // A single-selection list keeps one.
    HWND single = List(LVS_REPORT | LVS_SINGLESEL, RECT{310, 0, 490, 200});
    Fill(single, 3);
    driver.Click(single, RowPoint(0));
    driver.Advance(600);
    driver.KeyDown(VK_SHIFT);
    driver.Click(single, RowPoint(2));
    driver.KeyUp(VK_SHIFT);
    // Shift cannot build a range here, so the selection moves from item 0 to item 2.
    EXPECT_EQ(Selected(single), (std::vector<int>{2}));
}

TEST_F(ListViewTest, ClicksReportTheItemAndSubItemHit) {
    HWND list = List();
    Fill(list, 3);
    // wParam says which style bits to change and lParam what they become. With the full row
    // selecting, a click in column 1 below selects the item too.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    std::vector<std::tuple<UINT, int, int>> hits; // code, item, sub-item
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message != WM_NOTIFY)
            return false;
        const auto* info = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        if (info->hdr.code == NM_CLICK || info->hdr.code == NM_DBLCLK || info->hdr.code == NM_RCLICK ||
            info->hdr.code == LVN_ITEMACTIVATE)
            hits.emplace_back(info->hdr.code, info->iItem, info->iSubItem);
        return false;
    });
    driver.Click(list, RowPoint(1, 130)); // column 1 (60..160); the full row selects
    EXPECT_EQ(Selected(list), (std::vector<int>{1}));
    driver.Advance(600);
    driver.DoubleClick(list, RowPoint(2, 170));
    driver.Advance(600);
    driver.Click(list, RowPoint(0, 10), 1);
    driver.Advance(600);
    driver.Click(list, RowPoint(7));
    // A double click reports its first press as an ordinary click, then itself, then the
    // activation, all with column 2, as x = 170 lies in 160 to 210. The click on row 7 hits no
    // item and reports -1.
    const std::vector<std::tuple<UINT, int, int>> expected{
        {NM_CLICK, 1, 1},       {NM_CLICK, 2, 2}, {NM_DBLCLK, 2, 2}, {LVN_ITEMACTIVATE, 2, 2},
        {NM_RCLICK, 0, 0},      {NM_CLICK, -1, 0}};
    EXPECT_EQ(hits, expected);
    RECT rect{};
    // The rectangle is input as well: top carries the sub-item and left the part wanted, and both
    // are overwritten by the answer.
    rect.top = 2;
    rect.left = LVIR_BOUNDS;
    SendMessage(list, LVM_GETSUBITEMRECT, 1, reinterpret_cast<LPARAM>(&rect));
    // Item 1 is the second row, from 19 + 15 = 34 to 49, and column 2 spans 160 to 210.
    EXPECT_EQ(rect, (RECT{160, kHeader + kRow, 210, kHeader + 2 * kRow}));
    LVHITTESTINFO hit;
    hit.pt = POINT{180, kHeader + kRow + 2};
    EXPECT_EQ(SendMessage(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.iSubItem, 2);
    EXPECT_EQ(hit.flags, LVHT_ONITEMLABEL);
}

TEST_F(ListViewTest, CheckBoxesHeaderClicksColumnResizingAndDrags) {
    HWND list = List();
    Fill(list, 3);
    // A mask of 0 applies the given value to all extended style bits.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
    // The check state is a state image index kept from bit 12 upwards: 1 is unchecked and 2
    // checked, so shifting and taking off 1 gives 0 or 1.
    auto checked = [&](int item) {
        return (SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK) >> 12) - 1;
    };
    EXPECT_EQ(checked(0), 0);
    driver.Click(list, RowPoint(0, 6)); // the check box
    EXPECT_EQ(checked(0), 1);
    EXPECT_TRUE(Selected(list).empty()); // the box takes the click
    // Focuses item 1 without selecting it, so that Space has a box to toggle. The item is static
    // because its address is used after the lambda has returned.
    SendMessage(list, LVM_SETITEMSTATE, 1, [] {
        static LVITEM focus;
        focus.state = focus.stateMask = LVIS_FOCUSED;
        return reinterpret_cast<LPARAM>(&focus);
    }());
    SetFocus(list);
    driver.Press(VK_SPACE);
    EXPECT_EQ(checked(1), 1);
    // The header: a click on a column asks to sort; a drag on a divider resizes.
    notes->Clear();
    // Inside column 1 and well away from the dividers at 60 and 160, so this is a click and not a
    // resize.
    driver.Click(list, POINT{90, kHeader / 2});
    EXPECT_TRUE(notes->Has(WM_NOTIFY, 1466, LVN_COLUMNCLICK));
    driver.Advance(600);
    driver.Drag(list, POINT{60, kHeader / 2}, POINT{90, kHeader / 2});
    // The divider at 60 was moved 30 pixels to the right, and column 0 grows from 60 to 90.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 90);
    // LVSCW_AUTOSIZE is negative; the cast keeps it within the low word. The new width fits the
    // widest text, four characters of 11 pixels and 12 of padding, 56 in all.
    SendMessage(list, LVM_SETCOLUMNWIDTH, 1, MAKELPARAM(static_cast<WORD>(LVSCW_AUTOSIZE), 0));
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 4 * 11 + 12); // "导线架设" and padding
    // Dragging an item asks the parent to start a drag.
    notes->Clear();
    driver.Advance(600);
    driver.Drag(list, RowPoint(2, 40), POINT{150, 150});
    EXPECT_TRUE(notes->Has(WM_NOTIFY, 1466, LVN_BEGINDRAG));
}

TEST_F(ListViewTest, PaintingAsksOnlyForTheRowsShown) {
    HWND list = List();
    // A set, so a row asked for more than once still counts once.
    std::set<LPARAM> asked;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            asked.insert(info->item.lParam);
            // Writes the row number into the buffer the list provides, within the size it states.
            snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%d",
                     static_cast<int>(info->item.lParam));
        }
        return false;
    });
    for (int i = 0; i < 2000; ++i) {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        // Stores no text; the list has to ask the parent whenever it needs one.
        item.pszText = LPSTR_TEXTCALLBACK;
        item.lParam = i;
        SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    ui::UpdateAllWindows();
    // Of the 2000 items only a page of ten is asked for.
    EXPECT_EQ(asked.size(), static_cast<size_t>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)));
    // Starts a new count, so the rows of the first page do not mix with those after the scroll.
    asked.clear();
    SendMessage(list, LVM_ENSUREVISIBLE, 1500, FALSE);
    ui::UpdateAllWindows();
    // The set is ordered, so its last element is the lowest row painted.
    EXPECT_EQ(*asked.rbegin(), 1500);
    EXPECT_EQ(asked.size(), static_cast<size_t>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0)));
    // Item 1500 comes in at the bottom of the page, so ten rows from 1491 to 1500 are shown.
    EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 1500 - 10 + 1);
}

} // namespace

} // namespace list_view_test
