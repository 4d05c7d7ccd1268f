/*
 * Tests a tree view through its messages and through simulated mouse and keyboard input: the
 * outline, selection, hit testing, dragging and painting. The fixture creates a parent window that
 * records notifications, and each test creates its tree as a child with id 40, by which the log is
 * filtered. Fill builds a small outline and keeps the item handles, which then serve as the
 * expected values. Handlers set on the parent watch the notifications, supply item texts or refuse
 * a selection. Many steps depend on which rows are visible at that point, so their order matters.
 */
#include "TestWindows.h"

#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace uitest;

namespace {

// Rows are 14 pixels high with the test metrics (an 11-pixel font and 3 of leading), levels 19
// pixels apart; with lines at the root the first level's text starts at 19.
constexpr int kRow = 14;
constexpr int kIndent = 19;

// Row and the default tree height count in rows of kRow pixels, so they hold just for trees
// without an image list; with 16-pixel images the rows grow and a test must work out its own
// points.
class TreeViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400});
        notes = driver.RecordNotifications(dialog);
    }
    // The default rectangle is 140 pixels high, exactly ten rows, which the painting test relies
    // on.
    HWND Tree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
              RECT rect = RECT{0, 0, 200, 10 * kRow}) {
        return Control(WC_TREEVIEW, dialog, "", 40, rect, WS_CHILD | WS_VISIBLE | style);
    }
    // Returns the handle by which the tree knows the item. The data comes back as lParam in
    // notifications. The cast is needed because the same structure also serves for reading text
    // into a buffer; an insertion does not write to it.
    HTREEITEM Insert(HWND tree, HTREEITEM parent, const char* text, LPARAM data = 0,
                     HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCT insert;
        insert.hParent = parent;
        insert.hInsertAfter = after;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<char*>(text);
        insert.item.lParam = data;
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    // The item is the starting point for relative flags such as TVGN_NEXT; flags that name one
    // item of the whole tree, such as TVGN_ROOT or TVGN_CARET, go without it.
    HTREEITEM Next(HWND tree, UINT flag, HTREEITEM item = nullptr) const {
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
    }
    std::string Text(HWND tree, HTREEITEM item) const {
        char buffer[64] = {};
        TVITEM info;
        info.mask = TVIF_TEXT;
        info.hItem = item;
        info.pszText = buffer;
        info.cchTextMax = sizeof(buffer);
        return SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&info)) ? buffer : "<none>";
    }
    // Returns the bits selected by the mask: a single flag can be tested as true or false, while
    // the check box state is a number to be compared.
    UINT State(HWND tree, HTREEITEM item, UINT mask) const {
        return static_cast<UINT>(
            SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    // A point halfway down a row and, by default, 4 pixels into a root item's text: Row(1) is (23,
    // 21). Deeper items start further right and need their own x.
    POINT Row(int row, int x = kIndent + 4) const { return POINT{x, row * kRow + kRow / 2}; }
    std::vector<UINT> Codes() const { return notes->Codes(WM_NOTIFY, 40); }

    // 预算 (budget) with two items, then 费率 (fees).
    void Fill(HWND tree) {
        // The branch is left collapsed, so row 0 is budget and row 1 is fees. Once it is expanded,
        // rows 0 to 3 are budget, first, second and fees.
        budget = Insert(tree, TVI_ROOT, "预算", 1);
        first = Insert(tree, budget, "线路", 2);
        second = Insert(tree, budget, "变电", 3);
        fees = Insert(tree, TVI_ROOT, "费率", 4);
    }

    HWND dialog = nullptr;
    std::shared_ptr<ui::NotificationLog> notes;
    HTREEITEM budget = nullptr;
    HTREEITEM first = nullptr;
    HTREEITEM second = nullptr;
    HTREEITEM fees = nullptr;
};

TEST_F(TreeViewTest, ItemsFormAnOutlineAndDeletedHandlesAreRefused) {
    HWND tree = Tree();
    Fill(tree);
    // Sorting places just the new item. The other two were appended and keep their order, 线路
    // before 变电, although pinyin would swap them.
    HTREEITEM sorted = Insert(tree, budget, "安装", 5, TVI_SORT); // pinyin order: before 变电
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 5);
    struct Walk {
        UINT flag;
        HTREEITEM from;
        HTREEITEM expected;
    };
    const Walk walks[] = {
        {TVGN_ROOT, nullptr, budget},   {TVGN_CHILD, budget, sorted}, {TVGN_NEXT, sorted, first},
        {TVGN_NEXT, first, second},     {TVGN_PREVIOUS, first, sorted},
        {TVGN_PARENT, second, budget},  {TVGN_PARENT, budget, nullptr}, {TVGN_NEXT, budget, fees},
        // Collapsed: the children are not visible.
        {TVGN_NEXTVISIBLE, budget, fees},
    };
    for (const Walk& walk : walks)
        EXPECT_EQ(Next(tree, walk.flag, walk.from), walk.expected)
            << walk.flag << " from " << Text(tree, walk.from);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(budget));
    EXPECT_EQ(Next(tree, TVGN_NEXTVISIBLE, budget), sorted);
    EXPECT_EQ(Next(tree, TVGN_LASTVISIBLE), fees);
    EXPECT_TRUE(notes->All().empty()); // TVM_EXPAND sends no notification
    // The variable still holds the old handle afterwards. The tree must recognise it as gone and
    // fail the request, and the neighbours must be linked to each other: sorted is now followed by
    // second.
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(Text(tree, first), "<none>");
    EXPECT_EQ(Next(tree, TVGN_NEXT, sorted), second);
    // The insertions and the expansion by message sent nothing, so the deletion's notification
    // stands alone.
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_DELETEITEM}));
}

TEST_F(TreeViewTest, MouseAndKeysSelectAndExpandWithTheirNotifications) {
    HWND tree = Tree();
    Fill(tree);
    // Unlike the notification log, this is not cleared between steps; it is compared once, after
    // the last.
    std::vector<std::pair<UINT, UINT>> actions; // code, action
    bool refuse = false;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
        if (message != WM_NOTIFY)
            return false;
        const auto* info = reinterpret_cast<const NMTREEVIEW*>(lParam);
        if (info->hdr.code == TVN_SELCHANGED || info->hdr.code == TVN_ITEMEXPANDED)
            actions.emplace_back(info->hdr.code, info->action);
        // Refusing takes both parts: TRUE in the result is the answer the tree receives, and
        // returning true keeps the message from going on to DefWindowProc. Other notifications are
        // just observed and pass through.
        if (info->hdr.code == TVN_SELCHANGING && refuse) {
            *result = TRUE;
            return true;
        }
        return false;
    });
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<UINT> codes;
        HTREEITEM selected;
    };
    // Each step starts from the state the one before left. The first click on row 1 hits fees
    // because the branch is still collapsed; after the expansion row 1 is 线路. NM_SETFOCUS comes
    // with the first click alone, as the tree keeps the focus from then on.
    const std::vector<Step> steps{
        {"click on a text", [&] { driver.Click(tree, Row(1)); },
         {NM_SETFOCUS, NM_CLICK, TVN_SELCHANGING, TVN_SELCHANGED}, fees},
        {"click on a button expands without selecting",
         [&] { driver.Click(tree, Row(0, kIndent / 2)); },
         {NM_CLICK, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}, fees},
        {"the parent refuses",
         [&] {
             refuse = true;
             // The text of level 1 starts at 2 x 19 = 38, so x 42 is 4 pixels into it. The refused
             // click leaves the selection on fees and adds nothing to the actions.
             driver.Click(tree, Row(1, 2 * kIndent + 4)); // 线路, one level in
             refuse = false;
         },
         {NM_CLICK, TVN_SELCHANGING}, fees},
        {"Up", [&] { driver.Press(VK_UP); },
         {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}, second},
        {"Left goes to the parent", [&] { driver.Press(VK_LEFT); },
         {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}, budget},
        {"Left again collapses", [&] { driver.Press(VK_LEFT); },
         {TVN_KEYDOWN, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}, budget},
        {"Right expands", [&] { driver.Press(VK_RIGHT); },
         {TVN_KEYDOWN, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}, budget},
        {"a double click toggles", [&] { driver.DoubleClick(tree, Row(0)); },
         {NM_CLICK, NM_DBLCLK, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}, budget},
        {"typing finds 费率", [&] { driver.Type("费"); },
         {TVN_SELCHANGING, TVN_SELCHANGED}, fees},
        {"Enter is told", [&] { driver.Press(VK_RETURN); }, {TVN_KEYDOWN, NM_RETURN}, fees},
        {"TVM_SELECTITEM", [&] {
             // The double click collapsed the branch, so the item is hidden at this point. The
             // tree has to open the branch to show it, and does so without sending expansion
             // notifications.
             SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
         }, {TVN_SELCHANGING, TVN_SELCHANGED}, second},
    };
    for (const Step& step : steps) {
        notes->Clear();
        // The pause keeps a step's click from joining an earlier one into a double click.
        driver.Advance(1200);
        step.act();
        EXPECT_EQ(Codes(), step.codes) << step.what;
        EXPECT_EQ(Next(tree, TVGN_CARET), step.selected) << step.what;
    }
    // Selecting an item in a collapsed branch opened it.
    EXPECT_TRUE(State(tree, budget, TVIS_EXPANDED));
    EXPECT_TRUE(State(tree, second, TVIS_SELECTED));
    EXPECT_FALSE(State(tree, fees, TVIS_SELECTED));
    const std::vector<std::pair<UINT, UINT>> expectedActions{
        {TVN_SELCHANGED, TVC_BYMOUSE},    {TVN_ITEMEXPANDED, TVE_EXPAND},
        {TVN_SELCHANGED, TVC_BYKEYBOARD}, {TVN_SELCHANGED, TVC_BYKEYBOARD},
        {TVN_ITEMEXPANDED, TVE_COLLAPSE}, {TVN_ITEMEXPANDED, TVE_EXPAND},
        {TVN_ITEMEXPANDED, TVE_COLLAPSE}, {TVN_SELCHANGED, TVC_BYKEYBOARD},
        {TVN_SELCHANGED, TVC_UNKNOWN}};
    // One entry for each completed change. Typing counts as the keyboard, and a selection made by
    // message has the cause TVC_UNKNOWN. The branch opened by that selection has no entry.
    EXPECT_EQ(actions, expectedActions);
}

TEST_F(TreeViewTest, HitTestsNameThePartUnderThePoint) {
    HWND tree = Tree(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES);
    Fill(tree);
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(budget));
    // The test owns this list: the tree merely uses it, so it is destroyed at the end, after the
    // last message that needs the row layout.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
    ImageList_SetImageCount(images, 2);
    SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));
    // Rows are now 16 high (the images); level 0: button column 0..19, check box 19..35, image
    // 35..54, text from 54.
    struct Case {
        POINT point;
        UINT flags;
        HTREEITEM item;
    };
    // The less obvious points: x 30 in row 1 falls in the item's own button column (19 to 38),
    // which counts as indent because a leaf has no button. y 72 is under the four rows but still
    // inside the 140-pixel tree, hence "nowhere", while y 500 is outside it, hence "below".
    const Case cases[] = {
        {{9, 8}, TVHT_ONITEMBUTTON, nullptr},
        {{2, 8}, TVHT_ONITEMINDENT, nullptr},
        {{25, 8}, TVHT_ONITEMSTATEICON, nullptr},
        {{40, 8}, TVHT_ONITEMICON, nullptr},
        {{60, 8}, TVHT_ONITEMLABEL, nullptr},
        {{190, 8}, TVHT_ONITEMRIGHT, nullptr},
        {{30, 16 + 8}, TVHT_ONITEMINDENT, nullptr}, // level 1 starts 19 further right
        {{30, 4 * 16 + 8}, TVHT_NOWHERE, nullptr},
        {{30, -3}, TVHT_ABOVE, nullptr},
        {{-3, 8}, TVHT_TOLEFT, nullptr},
        {{30, 500}, TVHT_BELOW, nullptr},
    };
    const HTREEITEM rows[] = {budget, first, second, fees};
    for (const Case& test : cases) {
        TVHITTESTINFO hit;
        hit.pt = test.point;
        const auto item =
            reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        EXPECT_EQ(hit.flags, test.flags) << test.point.x << "," << test.point.y;
        const int row = test.point.y / 16;
        // Checking y itself is necessary because integer division rounds towards zero: -3 / 16 is
        // 0, which would pass for the first row. Within the tree's width of 200, a row's item is
        // expected over the indent and right of the text too.
        const bool onRow = test.point.y >= 0 && row < 4 && test.point.x >= 0 && test.point.x < 200;
        EXPECT_EQ(item, onRow ? rows[row] : nullptr) << test.point.x << "," << test.point.y;
    }
    // A click on the check box toggles it; so does Space on the selected item.
    EXPECT_EQ(State(tree, fees, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    // Row 3 is fees, and x 25 lies in the check box column of level 0.
    driver.Click(tree, POINT{25, 3 * 16 + 8});
    EXPECT_EQ(State(tree, fees, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(fees));
    driver.Press(VK_SPACE);
    EXPECT_EQ(State(tree, fees, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    RECT label;
    std::memcpy(static_cast<void*>(&label), &first, sizeof first); // the message takes the item in the rectangle
    ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
    // Level 1 text starts at 54 + 19 = 73 and ends at 99, after two characters of 11 pixels and 4
    // of padding. TRUE in the request asks for the text's rectangle and not the whole row.
    EXPECT_EQ(label, (RECT{54 + kIndent, 16, 54 + kIndent + 22 + 4, 32}));
    ImageList_Destroy(images);
}

TEST_F(TreeViewTest, DraggingAnItemAsksTheParentToStartADrag) {
    HWND tree = Tree();
    Fill(tree);
    NMTREEVIEW begin;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        // The structure belongs to the sender and is good just during the message, so it is copied
        // for the checks after the drag.
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_BEGINDRAG)
            begin = *reinterpret_cast<const NMTREEVIEW*>(lParam);
        return false;
    });
    // The branch is collapsed, so row 1 is fees. Moving 20 pixels each way is well past the
    // distance that turns a press into a drag.
    driver.Drag(tree, Row(1), POINT{Row(1).x + 20, Row(1).y + 20});
    EXPECT_EQ(begin.itemNew.hItem, fees);
    EXPECT_EQ(begin.itemNew.lParam, 4);
    // The point reported is where the button went down, not where the movement was noticed.
    EXPECT_EQ(begin.ptDrag, Row(1));
    // A drag is no click: the selection stays.
    EXPECT_EQ(Next(tree, TVGN_CARET), nullptr);
    // The drop target shows drop-highlighted.
    SendMessage(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(budget));
    EXPECT_EQ(Next(tree, TVGN_DROPHILITE), budget);
    EXPECT_TRUE(State(tree, budget, TVIS_DROPHILITED));
    // A null item takes the highlight away.
    SendMessage(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    EXPECT_FALSE(State(tree, budget, TVIS_DROPHILITED));
    // The drag image shows the item's text: two characters of 11 pixels and the padding.
    HIMAGELIST image = reinterpret_cast<HIMAGELIST>(
        SendMessage(tree, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(fees)));
    int cx = 0;
    int cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(image, &cx, &cy));
    EXPECT_EQ(cx, 22 + 4);
    EXPECT_EQ(cy, kRow);
    // The tree creates this list for the caller, who has to destroy it.
    ImageList_Destroy(image);
    // With TVS_DISABLEDRAGDROP there is no drag.
    HWND still = Tree(TVS_DISABLEDRAGDROP, RECT{200, 0, 400, 100});
    Insert(still, TVI_ROOT, "x");
    // Both trees have id 40, so the first tree's TVN_BEGINDRAG would be counted below if it stayed
    // in the log.
    notes->Clear();
    driver.Drag(still, POINT{10, 5}, POINT{60, 60});
    const std::vector<UINT> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), TVN_BEGINDRAG), 0);
}

TEST_F(TreeViewTest, DeletingTheSelectionMovesItAndPaintingAsksOnlyForTheRowsShown) {
    HWND tree = Tree();
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 1000; ++i) {
        TVINSERTSTRUCT insert;
        insert.hParent = TVI_ROOT;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        // The tree stores no text for these items and asks the parent by TVN_GETDISPINFO when it
        // needs one. The requests thus show which items it has touched.
        insert.item.pszText = LPSTR_TEXTCALLBACK;
        // The data equals the item's position, so the keys of the map below name rows.
        insert.item.lParam = i;
        items.push_back(reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert))));
    }
    std::map<LPARAM, int> asked;
    SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == TVN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
            // The map has one key per item, so its size counts distinct items even when an item is
            // asked for more than once.
            ++asked[info->item.lParam];
            snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "%d",
                     static_cast<int>(info->item.lParam));
        }
        return false;
    });
    driver.Pump();
    ui::UpdateAllWindows();
    EXPECT_EQ(asked.size(), 10u); // ten rows fit
    EXPECT_EQ(asked.begin()->first, 0);
    asked.clear();
    // Scrolls just far enough to bring the item in as the last row. Ten rows ending at 500 begin
    // at 491, which is the first visible item expected below.
    SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[500]));
    ui::UpdateAllWindows();
    EXPECT_EQ(asked.size(), 10u);
    EXPECT_EQ(asked.rbegin()->first, 500);
    EXPECT_EQ(Next(tree, TVGN_FIRSTVISIBLE), items[491]);
    // The selected item's successor takes the selection when it goes.
    SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[500]));
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[500]));
    EXPECT_EQ(Next(tree, TVGN_CARET), items[501]);
    // Deleting TVI_ROOT empties the tree, still with one notification per item: 999 here and the
    // one deleted before make the 1000.
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(notes->Count(WM_NOTIFY, 40, TVN_DELETEITEM), 1000);
}

} // namespace
