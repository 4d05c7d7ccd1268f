// The mouse tools through the designer core's drag protocol, without windows: what a click, a
// drag and the keys select, move, size and insert, the undo steps they leave, and the context
// menus they build.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/control/MouseTools.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

namespace fvdestest {
namespace {

using namespace fvdes;

// Passed in the keys argument of the fixture's Click, Drag and Key helpers; 0 there means that no
// modifier is held.
constexpr int kShiftKey = 1;
constexpr int kCtrlKey = 4;

// Each test starts from a report header 200 pixels high with three boxes, the report itself
// selected and an empty undo history. Expected selections are given as indexes into boxes, so the
// order of insertion in SetUp matters to each table below.
class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(ReportText(""));
        CFVReportDesign& root = fixture.Root();
        // Off before any box is placed, because the tests expect raw pixel results such as a drag
        // by exactly (+7, +5). BoxToolArrowKeys turns it on again for itself.
        root.PutAlignToGrid(FALSE, fvckContent);
        header = root.InsertReportHeader();
        header->SetHeightPixels(200);
        // The fixed coordinates in the tests reach x = 300, so a narrower container would fail
        // them for reasons that have nothing to do with the tools.
        ASSERT_GE(header->Controls().Rect().right, 600);
        // Boxes 0 and 1 share a top edge and box 2 lies under box 0. All are 50 x 20, with free
        // space between them in which a rubber band can start.
        for (const RECT& rect : {RECT{10, 10, 60, 30}, RECT{100, 10, 150, 30}, RECT{10, 100, 60, 120}}) {
            CFVControlDesign* box = header->Controls().InsertControl(fvctStaticBox, true);
            box->SetRect(rect);
            boxes.push_back(box);
        }
        // Cleared only after the boxes are in, so that an Undo in a test takes back the test's own
        // step and not part of this setup.
        fixture.Core().UndoHistory().Clear();
        // The argument of Select says whether to add to the selection: false replaces it, true
        // extends it. Selecting the report leaves no box selected.
        fixture.Root().Select(false);
    }
    CFVControlsDesign& Container() { return header->Controls(); }
    // A press and release with no BeginDrag between them, which is what sets a click apart from
    // Drag. PrepareDrag must come first, with the same point as the press.
    void Click(int x, int y, int keys = 0) {
        CFVDesignerCore& core = fixture.Core();
        core.PrepareDrag(&Container(), x, y);
        core.OnButtonDown(&Container(), 1, keys, x, y);
        core.OnButtonUp(&Container(), 1, keys, x, y);
        core.EndDrag();
    }
    // The button's release is not sent here; Drop finishes the gesture instead. The keys go with
    // the press alone, as DragTo and Drop take none.
    void Drag(POINT from, POINT to, int keys = 0) {
        CFVDesignerCore& core = fixture.Core();
        core.PrepareDrag(&Container(), from.x, from.y);
        core.OnButtonDown(&Container(), 1, keys, from.x, from.y);
        core.BeginDrag();
        core.DragTo(&Container(), to.x, to.y);
        core.Drop(&Container(), to.x, to.y);
    }
    // Starts from handled = true, so false comes back only when the core clears the flag to pass
    // the key on.
    bool Key(UINT key, int keys = 0) {
        bool handled = true;
        fixture.Core().OnKeyDown(keys, key, handled);
        return handled;
    }
    // Indexes come in the order of the selection, not of boxes, and the expected vectors are
    // compared in that order. Selected elements that are not among the boxes are skipped, so a
    // selected section or report gives an empty list.
    std::vector<int> SelectedIndexes() {
        std::vector<int> indexes;
        for (CFVDesignElement* element : fixture.Core().Selection().Elements())
            for (size_t i = 0; i < boxes.size(); ++i)
                if (element == boxes[i])
                    indexes.push_back(static_cast<int>(i));
        return indexes;
    }

    DesignerFixture fixture;
    CFVReportHeaderDesign* header = nullptr;
    std::vector<CFVControlDesign*> boxes;
};

TEST_F(ToolFixture, SelectToolClicksAndRubberBands) {
    struct Case {
        const char* what;
        POINT from;
        POINT to; // from == to: a click
        int keys;
        std::vector<int> selected;
    };
    // Touching counts as being in the band. Box 1 spans x from 100 to 150: a band ending at 100 or
    // starting at 150 takes it, while 99 and 151 miss it by a pixel. The last case checks the same
    // for the bottom edge of box 2, at y = 120.
    const Case cases[] = {
        {"click on a box selects it alone, whatever the keys", {20, 20}, {20, 20}, kCtrlKey, {0}},
        {"band over two boxes", {0, 0}, {200, 50}, 0, {0, 1}},
        {"band drawn from bottom right to top left", {200, 50}, {0, 0}, 0, {0, 1}},
        {"band ending on a box's left edge", {70, 20}, {100, 25}, 0, {1}},
        {"band ending a pixel before it", {70, 20}, {99, 25}, 0, {}},
        {"band starting on the pixel after a box's right edge", {150, 20}, {200, 25}, 0, {1}},
        {"band starting a pixel further", {151, 20}, {200, 25}, 0, {}},
        {"band starting on the pixel below a box", {0, 120}, {20, 140}, 0, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the case before selected, so that each case is judged on its own gesture.
        fixture.Root().Select(false);
        if (c.from.x == c.to.x && c.from.y == c.to.y)
            Click(c.from.x, c.from.y, c.keys);
        else
            Drag(c.from, c.to, c.keys);
        EXPECT_EQ(SelectedIndexes(), c.selected);
    }
    // A click on the container's empty space selects its section; one notification per band.
    fixture.Core().SetTool(CFVDesignerCore::kSelectTool);
    // To the right of every box, yet inside the 200 pixels of the band, so the click can only meet
    // the container itself.
    Click(300, 150);
    EXPECT_EQ(fixture.Core().Selection().Kind(), fvskReportHeader);
}

TEST_F(ToolFixture, SelectToolKeys) {
    // Without cells Left and Right are taken and do nothing; Up and Down go on to scrolling.
    EXPECT_TRUE(Key(VK_LEFT));
    EXPECT_TRUE(Key(VK_RIGHT));
    EXPECT_FALSE(Key(VK_UP));
    EXPECT_FALSE(Key(VK_DOWN));
    // Being taken must not mean stepping to a box: the report selected in SetUp is still the
    // selection.
    EXPECT_EQ(fixture.Core().Selection().Kind(), fvskReport);
}

TEST_F(ToolFixture, BoxToolMovesAndSizesByEachHandle) {
    struct Case {
        int handle;
        RECT expected; // box 0 (10, 10, 60, 30) dragged by (+7, +5) on the handle
    };
    // Handles 0 to 2 run along the top from left to right, 3 and 4 are the left and right middles,
    // and 5 to 7 run along the bottom. A middle handle follows one axis only: handle 4 takes right
    // from 60 to 67 and ignores the +5, while handle 2 changes both right and top.
    const Case cases[] = {
        {0, {17, 15, 60, 30}}, {1, {10, 15, 60, 30}}, {2, {10, 15, 67, 30}},
        {3, {17, 10, 60, 30}}, {4, {10, 10, 67, 30}}, {5, {17, 10, 60, 35}},
        {6, {10, 10, 60, 35}}, {7, {10, 10, 67, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handle);
        boxes[0]->SetRect(RECT{10, 10, 60, 30});
        boxes[0]->Select(false);
        const RECT handle = boxes[0]->HandleRect(c.handle);
        const POINT from{(handle.left + handle.right) / 2, (handle.top + handle.bottom) / 2};
        // Read after the box has been put back and selected, so that only the drag can account for
        // the one further step.
        const int steps = fixture.Core().UndoHistory().CurrentIndex();
        Drag(from, POINT{from.x + 7, from.y + 5});
        EXPECT_EQ(boxes[0]->GetRect(), c.expected);
        EXPECT_EQ(fixture.Core().UndoHistory().CurrentIndex(), steps + 1);
    }
    // A move drags every selected box: one undo step brings both back.
    boxes[0]->SetRect(RECT{10, 10, 60, 30});
    boxes[0]->Select(false);
    boxes[1]->Select(true);
    // Starts inside box 0 and away from its edges, so it moves rather than sizes. The offset is
    // (+10, +25), and box 1 must take the same one though the pointer never touches it.
    Drag(POINT{30, 20}, POINT{40, 45});
    EXPECT_EQ(boxes[0]->GetRect(), (RECT{20, 35, 70, 55}));
    EXPECT_EQ(boxes[1]->GetRect(), (RECT{110, 35, 160, 55}));
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(boxes[0]->GetRect(), (RECT{10, 10, 60, 30}));
    EXPECT_EQ(boxes[1]->GetRect(), (RECT{100, 10, 150, 30}));
}

TEST_F(ToolFixture, BoxToolClicksToggleAndKeepTheSelection) {
    boxes[0]->Select(false);
    boxes[1]->Select(true);
    struct Case {
        const char* what;
        POINT at;
        int keys;
        std::vector<int> selected;
    };
    // The cases form a chain, as nothing is reset between them: {0, 1} stays, Ctrl leaves {1},
    // Shift makes {1, 2}, and the last click leaves {0}. Reordering or removing one changes what
    // the next must expect.
    const Case cases[] = {
        {"plain click on a selected box keeps the selection for a move", {20, 20}, 0, {0, 1}},
        {"Ctrl+click on a selected box takes it out", {20, 20}, kCtrlKey, {1}},
        {"Shift+click on another box adds it", {20, 110}, kShiftKey, {1, 2}},
        {"plain click on an unselected box selects it alone", {20, 20}, 0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.at.x, c.at.y, c.keys);
        EXPECT_EQ(SelectedIndexes(), c.selected);
    }
}

TEST_F(ToolFixture, BoxToolArrowKeys) {
    // With the grid the steps are grid steps; Shift sizes and never below width 0; a key that
    // changes nothing leaves no undo step.
    fixture.Root().PutAlignToGrid(TRUE, fvckContent);
    const int step = static_cast<int>(fixture.Root().GetGridStepX());
    // With a step of 1 the half step below would be 0, and the box would have no width left to
    // lose.
    ASSERT_GT(step, 1);
    const int left = fixture.Root().SnapToGridX(21);
    const int top = fixture.Root().SnapToGridY(21);
    // Half a grid step wide, so one Shift+Left would overshoot: with a step of 8 the width 4 would
    // become -4, and must stop at 0.
    boxes[0]->SetRect(RECT{left, top, left + step / 2, top + 20});
    boxes[0]->Select(false);
    const int steps = fixture.Core().UndoHistory().CurrentIndex();
    EXPECT_TRUE(Key(VK_LEFT, kShiftKey));
    EXPECT_EQ(boxes[0]->GetRect().right - boxes[0]->GetRect().left, 0);
    EXPECT_TRUE(Key(VK_LEFT, kShiftKey));
    EXPECT_EQ(boxes[0]->GetRect().right - boxes[0]->GetRect().left, 0);
    EXPECT_TRUE(Key(VK_RIGHT));
    // Three keys but two steps: the first Shift+Left narrowed the box and Right moved it, while
    // the second Shift+Left found the width already 0.
    EXPECT_EQ(fixture.Core().UndoHistory().CurrentIndex(), steps + 2);
    EXPECT_TRUE(fixture.Designer().IsDirty());
    // Tab walks the container's boxes alone, wrapping; other keys are left to the scroller.
    EXPECT_TRUE(Key(VK_TAB, kShiftKey));
    EXPECT_EQ(SelectedIndexes(), std::vector<int>{2});
    EXPECT_TRUE(Key(VK_TAB));
    EXPECT_EQ(SelectedIndexes(), std::vector<int>{0});
    EXPECT_FALSE(Key(VK_PRIOR));
}

TEST_F(ToolFixture, InsertToolClickDragAndRefusal) {
    CFVDesignerCore& core = fixture.Core();
    struct Case {
        const char* what;
        POINT from;
        POINT to;
        RECT expected;
    };
    // The container spans the printable width and the band's 200 pixels; a box that ends on its
    // far edges ends on them in units, a pixel short of them where the lengths round so.
    const LONG w = Container().Rect().right;
    // Near the far edges a click and a drag differ. A click at (w - 10, 195) would end at (w + 90,
    // 215), so the box keeps its 100 x 20 and shifts back to (w - 100, 180). A drag keeps its
    // starting corner and loses what lies outside.
    const Case cases[] = {
        {"a plain click gives 100 x 20", {200, 50}, {200, 50}, {200, 50, 300, 70}},
        {"a drag gives its rectangle", {300, 150}, {250, 120}, {250, 120, 300, 150}},
        {"a click by the far corner gives the box moved inside", {w - 10, 195}, {w - 10, 195},
         {w - 100, 180, w, 200}},
        {"a drag past the far edges is cut at them", {w - 50, 150}, {w + 70, 260},
         {w - 50, 150, w, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for every case, since a finished insertion hands over to the box tool, as checked
        // below.
        core.PrepareInsertControl(fvctStaticBox);
        // Comparing x is enough to tell a click here, because no drag in the table keeps its x.
        if (c.from.x == c.to.x)
            Click(c.from.x, c.from.y);
        else
            Drag(c.from, c.to);
        ASSERT_EQ(Container().GetControlCount(), static_cast<int>(boxes.size()) + 1);
        CFVControlDesign* inserted = Container().GetControl(Container().GetControlCount() - 1);
        const RECT rect = inserted->GetRect();
        EXPECT_NEAR(rect.left, c.expected.left, 1);
        EXPECT_EQ(rect.top, c.expected.top);
        EXPECT_NEAR(rect.right, c.expected.right, 1);
        EXPECT_EQ(rect.bottom, c.expected.bottom);
        // The pixel checks above allow a difference of 1, so a box meant to reach the far edge is
        // also checked in units, where its left plus width must equal the printable width.
        if (c.expected.right == w) {
            EXPECT_DOUBLE_EQ(inserted->Left().Units() + inserted->Width().Units(),
                             fixture.Root().PrintableWidthUnits());
        }
        EXPECT_TRUE(inserted->IsSelected());
        EXPECT_EQ(core.GetToolKind(), CFVDesignerCore::kBoxTool);
        // Takes the box out again, so the next case starts from the three boxes and finds its own
        // as the last control.
        core.UndoHistory().Undo();
        EXPECT_EQ(Container().GetControlCount(), static_cast<int>(boxes.size()));
    }
    // A click in a band lower than the new box gives a box as high as the band.
    header->SetHeightPixels(12);
    core.PrepareInsertControl(fvctStaticBox);
    // The usual height of 20 does not fit in 12, so the box is both moved up to 0 and cut to 12.
    Click(200, 5);
    const RECT low = Container().GetControl(Container().GetControlCount() - 1)->GetRect();
    EXPECT_EQ(low.top, 0);
    EXPECT_EQ(low.bottom, 12);
    core.UndoHistory().Undo();
    header->SetHeightPixels(200);

    // The page footer takes no sub report: the no-entry cursor, and a click inserts nothing.
    CFVControlsDesign& footer = fixture.Root().InsertPageFooter()->Controls();
    core.PrepareInsertControl(fvctSubReport);
    core.OnSetCursor(&footer, 5, 5);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_NO));
    core.OnSetCursor(&Container(), 5, 5);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_CROSS));
    // Spelled out because Click works on the report header's container only.
    core.PrepareDrag(&footer, 5, 5);
    core.OnButtonDown(&footer, 1, 0, 5, 5);
    core.OnButtonUp(&footer, 1, 0, 5, 5);
    EXPECT_EQ(footer.GetControlCount(), 0);
    // A refused click still ends the insert tool, so it does not stay armed for the next click.
    EXPECT_NE(core.GetToolKind(), CFVDesignerCore::kInsertTool);
}

// Inserting a sub report sets its band's CanGrow in the insertion's undo step.
TEST_F(ToolFixture, SubReportCanGrowUndoneWithTheInsertion) {
    // Without this the later checks would prove nothing, as a band that could already grow would
    // pass the first of them.
    ASSERT_FALSE(header->CanGrow());
    fixture.Core().PrepareInsertControl(fvctSubReport);
    Click(200, 50);
    EXPECT_TRUE(header->CanGrow());
    ASSERT_EQ(Container().GetControlCount(), 4);
    // A single Undo must bring back both the count and CanGrow; had the flag a step of its own,
    // one of the two checks after it would fail.
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(Container().GetControlCount(), 3);
    EXPECT_FALSE(header->CanGrow());
    fixture.Core().UndoHistory().Redo();
    EXPECT_EQ(Container().GetControlCount(), 4);
    EXPECT_TRUE(header->CanGrow());
}

// The items of a menu, with sub-menus as "name>" and greyed items marked "~".
std::vector<std::string> MenuItems(HMENU menu) {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        std::string item = text;
        if (GetSubMenu(menu, i))
            item += ">";
        // For an item with a sub-menu the state also carries the item count in its high byte, so
        // the flag is masked out rather than compared with the whole value.
        if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED)
            item = "~" + item;
        // A separator has no text, which is how it becomes "-".
        items.push_back(item.empty() ? "-" : item);
    }
    return items;
}

TEST_F(ToolFixture, ContextMenusOfTheTools) {
    struct Case {
        const char* what;
        std::function<void()> select;
        std::vector<std::string> tail; // after the common items
    };
    const Case cases[] = {
        {"report", [&] { fixture.Root().Select(false); }, {"-", "页面设置(&E)..."}},
        {"report header", [&] { header->Select(false); }, {"-", "上移(&U)", "下移(&D)"}},
        {"box",
         [&] { boxes[0]->Select(false); },
         {"自动调整大小(&A)", "-", "置于顶层(&T)", "置于底层(&B)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before CurrentTool is asked for its menu, since the selection decides which
        // tool answers and which tail follows the common items.
        c.select();
        HMENU menu = CreatePopupMenu();
        fixture.Core().CurrentTool()->BuildContextMenu(menu);
        std::vector<std::string> items = MenuItems(menu);
        // No entry carries "~", so undo, redo and paste are expected ungreyed even though SetUp
        // emptied the undo history.
        const std::vector<std::string> common = {"撤消(&U)", "重做(&R)", "-",        "插入(&I)>",
                                                 "-",        "粘贴(&P)", "复制(&C)", "剪切(&T)",
                                                 "删除(&D)"};
        const auto commonEnd = items.begin() + std::ptrdiff_t(common.size());
        ASSERT_GE(items.size(), common.size());
        EXPECT_EQ(std::vector<std::string>(items.begin(), commonEnd), common);
        EXPECT_EQ(std::vector<std::string>(commonEnd, items.end()), c.tail);
        // Undo and redo run their actions, though their ids cannot be the actions' numbers.
        EXPECT_EQ(ActionOfMenuCommand(int(GetMenuItemID(menu, 0))), fvdaEditUndo);
        EXPECT_EQ(ActionOfMenuCommand(int(GetMenuItemID(menu, 1))), fvdaEditRedo);
        // The insert popup: sections, boxes (10000 + the type), other parts.
        HMENU boxesMenu = GetSubMenu(GetSubMenu(menu, 3), 1);
        EXPECT_EQ(GetMenuItemCount(boxesMenu), 9);
        EXPECT_EQ(GetMenuItemID(boxesMenu, 0), 10000u + fvctStaticBox);
        EXPECT_EQ(GetMenuItemID(boxesMenu, 8), 10000u + fvctSubReport);
        // Destroys the sub-menus along with the menu, so the popups fetched above need no call of
        // their own.
        DestroyMenu(menu);
    }
}

} // namespace
} // namespace fvdestest
