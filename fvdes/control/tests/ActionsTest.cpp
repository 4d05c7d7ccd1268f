// The numbered actions: which are enabled for each kind of selection, deletes, select all, section
// moves, inserts, auto size, and the arrangement of boxes with one undo step each.
#include "fvdes/tests/DesignerTestSupport.h"

#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DataDesigns.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/GridGroups.h"
#include "fvdes/model/PropertyItems.h"
#include "fvdes/model/RecordsetDesign.h"
#include "fvdes/model/SectionDesigns.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"

#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace fvdestest {
namespace {

using namespace fvdes;

class ActionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fixture.Attach(ReportText(ParametersText({"P1", "P2"}) + GridText({"F1", "F2"}, {"C1"})));
        CFVReportDesign& root = fixture.Root();
        first = root.InsertReportHeader();
        second = root.InsertReportHeader();
        first->SetHeightPixels(200);
        ASSERT_GE(first->Controls().Rect().right, 600);
        for (int type : {fvctStaticBox, fvctFieldBox, fvctMemoBox, fvctLine, fvctShapeBox})
            boxes.push_back(first->Controls().InsertControl(type, true));
        fixture.Core().UndoHistory().Clear();
    }
    bool Enabled(int action) { return fixture.Core().IsActionEnabled(action); }
    // The actions enabled, among those given.
    std::vector<int> EnabledOf(std::initializer_list<int> actions) {
        std::vector<int> enabled;
        for (int action : actions)
            if (Enabled(action))
                enabled.push_back(action);
        return enabled;
    }
    void SetBoxes(const std::vector<RECT>& rects) {
        for (size_t i = 0; i < rects.size(); ++i)
            boxes[i]->SetRect(rects[i]);
    }
    void Select(std::initializer_list<size_t> indexes) {
        bool add = false;
        for (size_t index : indexes) {
            boxes[index]->Select(add);
            add = true;
        }
    }

    DesignerFixture fixture;
    CFVReportHeaderDesign* first = nullptr;
    CFVReportHeaderDesign* second = nullptr;
    std::vector<CFVControlDesign*> boxes;
};

TEST_F(ActionFixture, EnableRulesByKindOfSelection) {
    const std::initializer_list<int> probe = {fvdaEditCut,
                                              fvdaEditDelete,
                                              fvdaAutoSizeControl,
                                              fvdaSectionMoveUp,
                                              fvdaSectionMoveDown,
                                              fvdaFormatAlignLeft,
                                              fvdaFormatAlignToGrid,
                                              fvdaFormatOrderSendToBack,
                                              fvdaFormatSpaceEquallyHorizontal,
                                              fvdaInsertPageHeader,
                                              fvdaInsertDetailGrid};
    struct Case {
        const char* what;
        std::function<void()> select;
        std::vector<int> enabled;
    };
    const Case cases[] = {
        {"report", [&] { fixture.Root().Select(false); }, {fvdaInsertPageHeader}},
        {"first header",
         [&] { first->Select(false); },
         {fvdaEditCut, fvdaEditDelete, fvdaSectionMoveDown, fvdaInsertPageHeader}},
        {"second header",
         [&] { second->Select(false); },
         {fvdaEditCut, fvdaEditDelete, fvdaSectionMoveUp, fvdaInsertPageHeader}},
        {"static box",
         [&] { Select({0}); },
         {fvdaEditCut, fvdaEditDelete, fvdaAutoSizeControl, fvdaFormatAlignToGrid,
          fvdaFormatOrderSendToBack, fvdaInsertPageHeader}},
        {"field box",
         [&] { Select({1}); },
         {fvdaEditCut, fvdaEditDelete, fvdaFormatAlignToGrid, fvdaFormatOrderSendToBack,
          fvdaInsertPageHeader}},
        {"two static boxes",
         [&] {
             Select({0, 2});
         },
         {fvdaEditCut, fvdaEditDelete, fvdaFormatAlignLeft, fvdaFormatAlignToGrid,
          fvdaFormatOrderSendToBack, fvdaInsertPageHeader}},
        {"three boxes",
         [&] {
             Select({0, 1, 2});
         },
         {fvdaEditCut, fvdaEditDelete, fvdaFormatAlignLeft, fvdaFormatAlignToGrid,
          fvdaFormatOrderSendToBack, fvdaFormatSpaceEquallyHorizontal, fvdaInsertPageHeader}},
        {"recordset",
         [&] { fixture.Root().DetailGrid()->Recordset().Select(false); },
         {fvdaEditDelete, fvdaInsertPageHeader}},
        {"parameter",
         [&] { fixture.Root().Parameters()[0]->Select(false); },
         {fvdaEditCut, fvdaEditDelete, fvdaInsertPageHeader}},
    };
    for (const Case& c : cases) {
        c.select();
        EXPECT_EQ(EnabledOf(probe), c.enabled) << c.what;
    }
    for (int never : {51, -1, 1000})
        EXPECT_FALSE(Enabled(never)) << never;
    EXPECT_TRUE(Enabled(fvdaReportSimulatePreview));
    EXPECT_TRUE(Enabled(fvdaReportSimulateDisplay));
    EXPECT_TRUE(Enabled(fvdaEditCopy));
    EXPECT_TRUE(Enabled(fvdaEditSelectAll));
    EXPECT_FALSE(Enabled(fvdaEditUndo));
}

TEST_F(ActionFixture, DeleteRefusedWhileOnlyLayout) {
    Select({0, 1});
    fixture.Designer().put_OnlyLayout(TRUE);
    fixture.Designer().put_Dirty(FALSE);
    fixture.Core().DoAction(fvdaEditDelete);
    EXPECT_EQ(first->Controls().GetControlCount(), 5);
    EXPECT_FALSE(fixture.Designer().IsDirty());
    fixture.Designer().put_OnlyLayout(FALSE);
    fixture.Core().DoAction(fvdaEditDelete);
    EXPECT_EQ(first->Controls().GetControlCount(), 3);
    EXPECT_TRUE(fixture.Designer().IsDirty());
}

TEST_F(ActionFixture, DeleteThatFailsShowsWhyAndKeepsWhatWentBefore) {
    Select({0, 1, 2});
    CFVControlDesign* failing = boxes[1];
    CFVDesignElement::SetSnapshotHook([failing](CFVDesignElement& element) {
        if (&element == failing)
            throw FVReuse::CFVException("the box would not go");
    });
    ui::TestDriver boxesShown;
    fixture.Core().DoAction(fvdaEditDelete);
    CFVDesignElement::SetSnapshotHook(nullptr);
    ASSERT_EQ(boxesShown.MessageBoxes().size(), 1u);
    EXPECT_EQ(boxesShown.MessageBoxes()[0].text, "the box would not go");
    // The first box went with its undo step; the failing box and the one after it stay.
    EXPECT_EQ(first->Controls().GetControlCount(), 4);
    EXPECT_EQ(first->Controls().IndexOfControl(failing), 0);
    ASSERT_EQ(fixture.Core().UndoHistory().Count(), 1);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(first->Controls().GetControlCount(), 5);
}

TEST_F(ActionFixture, SelectAllByKind) {
    struct Listener : CFVDesignerListener {
        void OnSelectionChanged() override { ++count; }
        int count = 0;
    } listener;
    fixture.Core().AddListener(&listener, 1);
    fixture.Root().Select(false);
    fixture.Core().DoAction(fvdaEditSelectAll);
    EXPECT_EQ(fixture.Core().Selection().GetCount(), 5);
    fixture.Root().DetailGrid()->Recordset().FieldAt(1)->Select(false);
    listener.count = 0;
    fixture.Core().DoAction(fvdaEditSelectAll);
    EXPECT_EQ(fixture.Core().Selection().Kind(), fvskFields);
    EXPECT_EQ(fixture.Core().Selection().GetCount(), 2);
    EXPECT_EQ(listener.count, 3); // one per field added, and one when the action ends
    fixture.Root().Parameters()[0]->Select(false);
    fixture.Core().DoAction(fvdaEditSelectAll);
    EXPECT_EQ(fixture.Core().Selection().GetCount(), 2);
    fixture.Core().RemoveListener(&listener);
}

// Select all, from one selected element of each kind: every element of that kind in the
// selected element's container, the selected one included.
TEST(SelectAll, EveryElementOfTheKindInItsContainer) {
    DesignerFixture fixture;
    fixture.Attach(ReportText(
        ParametersText({"P1", "P2"}) +
        GridTemplateText({"A", "B", "C"}, {"X", "Y", "Z"},
                         ContentCellItem("X") + ContentCellItem("Y") + ContentCellItem("Z"),
                         TitleCellItem("X") +
                             GroupTitleItem("G", TitleCellItem("Y") + TitleCellItem("Z")))));
    CFVReportDesign& root = fixture.Root();
    CFVDetailGridDesign& grid = *root.DetailGrid();
    CFVReportHeaderDesign* first = root.InsertReportHeader();
    CFVReportHeaderDesign* second = root.InsertReportHeader();
    for (CFVReportHeaderDesign* header : {first, second, first})
        header->Controls().InsertControl(fvctStaticBox, true);
    grid.InsertGroup();
    grid.InsertGroup();
    CFVGroupDesign& group = *grid.Groups()[0];
    group.Header().Controls().InsertControl(fvctStaticBox, true);
    group.Header().Controls().InsertControl(fvctFieldBox, true);

    auto cells = [](CFVColumnRowDesign& row) {
        FVElementList elements;
        for (int i = 0; i < row.GetContainerCount(); ++i)
            elements.push_back(row.CellAt(i));
        return elements;
    };
    auto boxesOf = [](CFVControlsDesign& container) {
        FVElementList elements;
        for (int i = 0; i < container.GetControlCount(); ++i)
            elements.push_back(container.GetControl(i));
        return elements;
    };
    auto columns = [&] {
        FVElementList elements;
        for (auto& column : grid.Columns())
            elements.push_back(column.get());
        return elements;
    };
    auto groups = [&] {
        FVElementList elements;
        for (auto& each : grid.Groups())
            elements.push_back(each.get());
        return elements;
    };
    CFVColumnTitleCellDesign* groupTitle = grid.TitleRow().TopLevel()[1];
    ASSERT_TRUE(groupTitle->IsGroupTitle());
    struct Case {
        const char* what;
        CFVDesignElement* selected;
        int kind;
        FVElementList expected; // in any order
    };
    const Case cases[] = {
        {"a box", first->Controls().GetControl(1), fvskControls, boxesOf(first->Controls())},
        {"a report header", second, fvskControl, boxesOf(second->Controls())},
        {"a group header", &group.Header(), fvskControls, boxesOf(group.Header().Controls())},
        {"a column", grid.Columns()[1].get(), fvskColumns, columns()},
        {"a content cell", grid.Columns()[2]->ContentCell(), fvskContentCells,
         cells(grid.ContentRow())},
        {"the content row", &grid.ContentRow(), fvskContentCells, cells(grid.ContentRow())},
        {"a column's title cell", grid.Columns()[1]->TitleCell(), fvskTitleCells,
         cells(grid.TitleRow())},
        {"a group title cell", groupTitle, fvskTitleCells, cells(grid.TitleRow())},
        {"the title row", &grid.TitleRow(), fvskTitleCells, cells(grid.TitleRow())},
        {"a group", grid.Groups()[1].get(), fvskGroups, groups()},
        {"a field", grid.Recordset().FieldAt(2), fvskFields,
         {grid.Recordset().FieldAt(0), grid.Recordset().FieldAt(1), grid.Recordset().FieldAt(2)}},
        {"a parameter", root.Parameters()[1].get(), fvskParameters,
         {root.Parameters()[0].get(), root.Parameters()[1].get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.selected->Select(false);
        fixture.Core().DoAction(fvdaEditSelectAll);
        EXPECT_EQ(fixture.Core().Selection().Kind(), c.kind);
        FVElementList selected = fixture.Core().Selection().Elements();
        FVElementList expected = c.expected;
        std::sort(selected.begin(), selected.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(selected, expected);
        for (CFVDesignElement* element : expected)
            EXPECT_TRUE(element->IsSelected());
    }
}

TEST_F(ActionFixture, SectionMovesAndInserts) {
    second->Select(false);
    fixture.Core().DoAction(fvdaSectionMoveUp);
    EXPECT_EQ(fixture.Root().ReportHeaders()[0].get(), second);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(fixture.Root().ReportHeaders()[0].get(), first);
    fixture.Core().DoAction(fvdaInsertPageHeader);
    EXPECT_TRUE(fixture.Root().PageHeader());
    EXPECT_FALSE(Enabled(fvdaInsertPageHeader));
    fixture.Core().DoAction(fvdaInsertParameter);
    EXPECT_EQ(fixture.Root().Parameters().back()->GetName(), "Parameter1");
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(fixture.Root().Parameters().size(), 2u);
}

TEST_F(ActionFixture, AutoSizeToTheText) {
    auto* box = static_cast<CFVStaticBoxDesign*>(boxes[0]);
    box->SetRect(RECT{0, 0, 200, 100});
    box->PutText("Auto", fvckGeometry);
    Select({0});
    fixture.Core().UndoHistory().Clear();
    fixture.Core().DoAction(fvdaAutoSizeControl);
    EXPECT_LT(box->Width().Pixels(), 200);
    EXPECT_LT(box->Height().Pixels(), 100);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(first->Controls().GetControl(0)->Width().Pixels(), 200);
    // By the margin, a text longer than the room left ends the box on the margin.
    const LONG right = first->Controls().Rect().right;
    box->SetRect(RECT{right - 40, 0, right - 20, 20});
    box->PutText("A text much longer than forty pixels", fvckGeometry);
    fixture.Core().DoAction(fvdaAutoSizeControl);
    EXPECT_LE(box->GetRect().right, right);
    EXPECT_DOUBLE_EQ(box->Left().Units() + box->Width().Units(),
                     fixture.Root().PrintableWidthUnits());
}

TEST_F(ActionFixture, AlignAndSize) {
    struct Case {
        int action;
        std::vector<RECT> before;
        std::vector<int> lefts;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {fvdaFormatAlignLeft,
         {{40, 0, 60, 10}, {10, 20, 30, 30}, {25, 40, 45, 50}},
         {40, 40, 40},
         {20, 20, 20}},
        {fvdaFormatAlignCenter, {{0, 0, 100, 20}, {200, 30, 230, 50}}, {0, 35}, {100, 30}},
        {fvdaFormatAlignRight, {{0, 0, 100, 20}, {200, 30, 230, 50}}, {0, 70}, {100, 30}},
        {fvdaFormatSizeSameWidth,
         {{0, 0, 50, 10}, {5, 0, 15, 10}, {7, 0, 9, 10}, {9, 0, 99, 10}, {11, 0, 12, 10}},
         {0, 5, 7, 9, 11},
         {50, 50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        SetBoxes(c.before);
        std::vector<size_t> selected;
        for (size_t i = 0; i < c.before.size(); ++i)
            selected.push_back(i);
        boxes[0]->Select(false);
        for (size_t i = 1; i < selected.size(); ++i)
            boxes[i]->Select(true);
        fixture.Core().UndoHistory().Clear();
        fixture.Core().DoAction(c.action);
        for (size_t i = 0; i < c.lefts.size(); ++i) {
            EXPECT_EQ(boxes[i]->Left().Pixels(), c.lefts[i]) << i;
            EXPECT_EQ(boxes[i]->Width().Pixels(), c.widths[i]) << i;
        }
        EXPECT_EQ(fixture.Core().UndoHistory().Count(), 1);
        fixture.Core().UndoHistory().Undo();
        // Boxes were re-loaded by the undo: read them again.
        for (size_t i = 0; i < c.before.size(); ++i)
            boxes[i] = first->Controls().GetControl(static_cast<int>(i));
        for (size_t i = 0; i < c.before.size(); ++i)
            EXPECT_EQ(boxes[i]->Left().Pixels(), c.before[i].left) << "undone " << i;
    }
}

// A box on the margin whose left edge the grid snaps to the right stays on the margin, off the
// grid, ending on it in units as well.
TEST_F(ActionFixture, AlignedToTheGridABoxStaysWithinTheMargin) {
    CFVReportDesign& root = fixture.Root();
    root.PutAlignToGrid(TRUE, fvckContent);
    const LONG right = first->Controls().Rect().right;
    LONG left = right - 60;
    while (left < right - 20 && root.SnapToGridX(left) <= left)
        ++left;
    ASSERT_GT(root.SnapToGridX(left), left);
    boxes[0]->SetRect(RECT{left, 0, right, 20});
    Select({0});
    fixture.Core().UndoHistory().Clear();
    fixture.Core().DoAction(fvdaFormatAlignToGrid);
    EXPECT_LE(boxes[0]->GetRect().right, right);
    EXPECT_LE(boxes[0]->Left().Units() + boxes[0]->Width().Units(),
              root.PrintableWidthUnits() + 1e-9);
    EXPECT_EQ(fixture.Core().UndoHistory().Count(), 1);
}

TEST_F(ActionFixture, SpacingAndOrder) {
    SetBoxes({{0, 0, 20, 10}, {50, 0, 70, 10}, {300, 0, 320, 10}});
    Select({2, 0, 1});
    fixture.Core().DoAction(fvdaFormatSpaceEquallyHorizontal);
    EXPECT_EQ(boxes[0]->Left().Pixels(), 0);
    EXPECT_EQ(boxes[1]->Left().Pixels(), 150);
    EXPECT_EQ(boxes[2]->Left().Pixels(), 300);

    SetBoxes({{0, 0, 20, 10}, {10, 0, 30, 10}, {15, 0, 35, 10}});
    fixture.Core().DoAction(fvdaFormatSpaceRemoveHorizontal);
    EXPECT_EQ(boxes[1]->Left().Pixels(), 20);
    EXPECT_EQ(boxes[2]->Left().Pixels(), 40);

    const int step = static_cast<int>(
        fixture.Root().HorzPixelsPerUnit() / fixture.Root().GridColsPerUnit() + 0.5);
    fixture.Core().DoAction(fvdaFormatSpaceIncreaseHorizontal);
    EXPECT_EQ(boxes[0]->Left().Pixels(), 0);
    EXPECT_EQ(boxes[1]->Left().Pixels(), 20 + step);
    EXPECT_EQ(boxes[2]->Left().Pixels(), 40 + 2 * step);

    // Bring to front of two boxes of five: the first goes last, then the second.
    boxes[0]->Select(false);
    boxes[1]->Select(true);
    CFVControlDesign* a = boxes[0];
    CFVControlDesign* b = boxes[1];
    fixture.Core().DoAction(fvdaFormatOrderBringToFront);
    EXPECT_EQ(first->Controls().IndexOfControl(b), 4);
    EXPECT_EQ(first->Controls().IndexOfControl(a), 3);
    fixture.Core().DoAction(fvdaFormatOrderSendToBack);
    EXPECT_EQ(first->Controls().IndexOfControl(b), 0);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(first->Controls().IndexOfControl(b), 4);
}

// An action holds its container's arrangement to its end, but not for a box that the
// arrangement moves: a docked box given a new left edge is docked again at once, so the box after
// it is spaced from where the docked box stands.
TEST_F(ActionFixture, SpacingFollowsADockedBoxWhereItsArrangementPutsIt) {
    SetBoxes({{0, 30, 20, 50}, {0, 0, 50, 20}, {200, 30, 240, 50}});
    boxes[1]->SetDock(1);
    ASSERT_EQ(boxes[1]->GetRect().bottom, 200);
    Select({0, 1, 2});
    fixture.Core().DoAction(fvdaFormatSpaceRemoveHorizontal);
    EXPECT_EQ(boxes[1]->Left().Pixels(), 0);
    EXPECT_EQ(boxes[2]->Left().Pixels(), 50);
    fixture.Core().UndoHistory().Undo();
    EXPECT_EQ(boxes[2]->Left().Pixels(), 200);
}

} // namespace
} // namespace fvdestest
