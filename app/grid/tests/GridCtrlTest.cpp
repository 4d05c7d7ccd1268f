// The cell grid driven through messages, hosted as the table editors host it: a heading row and a
// row-number column, editor kinds per column, and a parent that listens for the end of each edit.
#include "GridTestSupport.h"

#include "app/grid/GridCtrl.h"
#include "platform/base/CrtFormat.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PrimarySelection.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace gridtest;

namespace {

// Drives a live cell grid with simulated clicks, keys, pastes, drags and print calls, then
// compares its cells, focus, selection and the notices its parent hears with expected values. The
// fixture fills a grid of 13 rows by 6 columns and gives the parent a handler that rewrites a
// quantity when its edit ends, so the stored numbers in many tests pass through grid, notice and
// handler. The grid, the option list and the parent's log are shared state within a test, and the
// log has to be cleared just before the action whose notices are counted. Tests of counts, merging
// and row insertion build grids of their own. Scrolling is checked against a second, deliberately
// simple calculation of where each cell lies.
constexpr int kGridId = 1229;
// Thirteen rows of 20 pixels take 260 of the window's 300, so the grid as set up shows all its
// rows without scrolling.
constexpr int kRowHeight = 20;
// The widths add up to 430 of the window's 500 pixels, which leaves free ground to the right of
// the last column. The entries stand in the order of the Column enum.
const int kWidths[] = {40, 90, 80, 80, 80, 60};

// The values are real column indexes and also appear inside expected notice texts: "ITEMCHANGED
// 2,1" means row 2, kName. Reordering them means changing kWidths, the headings and those strings
// too.
enum Column { kNo, kName, kQuantity, kSoil, kKind, kLocked };

class GridCtrlTest : public GridTest {
protected:
    // Counts come before sizes and texts, because the grid refuses a height or a text for a row or
    // column that it does not have yet.
    void SetUp() override {
        soils.Add("普通土");
        soils.Add("坚土");
        soils.Add("岩石");
        // A failed assertion here ends SetUp, and the test framework then skips the test body, so
        // no test runs on a grid without a window.
        ASSERT_TRUE(grid.Create(WS_VISIBLE, RECT{10, 10, 510, 310}, parent.Window(), kGridId));
        grid.SetEditable(TRUE);
        grid.EnableDragAndDrop(FALSE);
        // With sorting off, a click on a heading is left to select its column, which the mouse
        // selection test expects.
        grid.SetHeaderSort(FALSE);
        grid.SetColumnCount(6);
        grid.SetFixedColumnCount(1);
        grid.SetRowCount(13);
        grid.SetFixedRowCount(1);
        const char* headings[] = {"", "名称", "数量", "土质", "方量类型", "锁定"};
        for (int col = 0; col < 6; ++col) {
            grid.SetColumnWidth(col, kWidths[col]);
            grid.SetItemText(0, col, headings[col]);
        }
        for (int row = 0; row < 13; ++row) {
            grid.SetRowHeight(row, kRowHeight);
            if (row > 0) {
                // Row 3, for example, begins as "3", "基坑3", "1.50". The soil, kind and locked
                // columns start out empty, and the list tests rely on that.
                grid.SetItemText(row, kNo, std::to_string(row).c_str());
                grid.SetItemText(row, kName, ("基坑" + std::to_string(row)).c_str());
                grid.SetItemText(row, kQuantity, "1.50");
            }
        }
        // Both list columns are given the same option list by address, so a change to soils
        // concerns the two of them.
        grid.SetColumnEditType(kSoil, GVET_DROPDOWNLIST, &soils);
        grid.SetColumnEditType(kKind, GVET_DROPDOWN, &soils);
        // Typing in this column is expected to open no editor, though the parent still hears that
        // an edit begins.
        grid.SetColumnEditType(kLocked, 3);
        grid.ResetScrollBars();
        // The host stores numbers with two decimals when an edit ends.
        parent.extra = [this](NMHDR* header) {
            // The id check leaves alone the notices of other grids under the same parent, such as
            // the one with id 2 in the row insertion test.
            if (header->code != LVN_ENDLABELEDITA || header->idFrom != kGridId)
                return;
            // The general header is the front part of the grid's own record. The cast holds
            // because the code and the id have been checked first.
            auto* record = reinterpret_cast<NMGRIDCTRL*>(header);
            // Typed "12.5" becomes "12.50", and an empty text becomes "0.00" because atof gives 0
            // for it. The paste tests use this to show that the parent heard of a cell.
            if (record->iColumn == kQuantity) {
                const CString text = grid.GetItemText(record->iRow, record->iColumn);
                grid.SetItemText(record->iRow, record->iColumn,
                                 crt::FormatFixed(std::atof(text.c_str()), 2).c_str());
            }
        };
        // Messages still queued from creating and filling the grid are delivered first and then
        // forgotten, so a test starts with an empty log.
        driver.Pump();
        parent.Clear();
    }

    // Gives the middle of a cell in the grid's client coordinates: row 1, kName lies between x 40
    // and 130 and y 20 and 40, so the point is about (85, 30). The check is an EXPECT because the
    // fatal ASSERT form can't be used in a function that returns a value.
    POINT At(int row, int col) {
        RECT rect;
        EXPECT_TRUE(grid.GetCellRect(row, col, &rect));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // Clicking the middle of the cell keeps the press away from the dividers, where a double click
    // resizes a column instead.
    void Click(int row, int col) {
        driver.Advance(1000); // never a double click with the click before
        driver.Click(grid.m_hWnd, At(row, col));
    }
    // Places the focus cell and the keyboard focus, then clears the log, so the notices caused by
    // the placing are not counted. Whatever was heard before is lost as well, so check it before
    // calling this again. Row and column -1 leave the grid without a focus cell.
    void Focus(int row, int col) {
        grid.SetFocusCell(row, col);
        SetFocus(grid.m_hWnd);
        parent.Clear();
    }
    std::string Text(int row, int col) { return grid.GetItemText(row, col).str(); }
    // Takes whatever window has the focus, other than the grid, for the open editor, and gives
    // null when the grid or no window has it. For a list column this can be the edit box inside
    // the combo box. It misleads once another control has the focus.
    HWND Editor() const { return GetFocus() != grid.m_hWnd ? GetFocus() : nullptr; }

    // Declared before the grid, so it is destroyed after it: the grid's columns were given this
    // list's address.
    CStringArray soils;
    CGridCtrl grid;
};

// Where a cell starts and which cell lies at a point, worked out by plain sums of the grid's
// heights and widths from its scroll positions, compared with what the grid says.
void ExpectPlainGeometry(CGridCtrl& grid) {
    // Running sums with one entry more than there are rows or columns: widths 40, 90, 80 give 0,
    // 40, 130, 210. Entry i is where item i starts, entry i + 1 where it ends, and the last entry
    // is the total.
    auto offsets = [](int count, auto size) {
        std::vector<long> sums{0};
        for (int i = 0; i < count; ++i)
            sums.push_back(sums.back() + size(i));
        return sums;
    };
    const std::vector<long> tops =
        offsets(grid.GetRowCount(), [&](int row) { return grid.GetRowHeight(row); });
    const std::vector<long> lefts =
        offsets(grid.GetColumnCount(), [&](int col) { return grid.GetColumnWidth(col); });
    // Finds the first scrollable row or column shown at a scroll position, rounding a position
    // inside one up to the next. With rows of 20, one of them fixed, and position 35, the
    // distances 0 and 20 are too small and 40 is enough, so row 3 comes first.
    auto firstShown = [](const std::vector<long>& sums, int fixed, long position) {
        int index = fixed;
        // The second condition stops at the last row or column when the position lies beyond
        // everything. It also ends the loop at once when all of them are fixed, so the index never
        // leaves the sums.
        while (sums[size_t(index)] - sums[size_t(fixed)] < position && index < int(sums.size()) - 2)
            ++index;
        return index;
    };
    const int fixedRows = grid.GetFixedRowCount();
    const int fixedCols = grid.GetFixedColumnCount();
    // The positions are read back from the grid, not taken from the caller, so a position the grid
    // has limited to its range is compared as it really stands.
    const int topRow = firstShown(tops, fixedRows, grid.GetScrollPos32(SB_VERT));
    const int leftCol = firstShown(lefts, fixedCols, grid.GetScrollPos32(SB_HORZ));
    // The sums below all build on this cell, so a mismatch ends the function here. It doesn't end
    // the calling test, which has to look for the failure itself.
    ASSERT_EQ(grid.GetTopleftNonFixedCell(), CGridCellPos(topRow, leftCol));
    EXPECT_EQ(grid.GetVirtualHeight(), tops.back());
    EXPECT_EQ(grid.GetFixedRowHeight(), tops[size_t(fixedRows)]);
    // Fixed items keep their plain place, and scrollable ones close up behind them. With rows of
    // 20, one fixed and row 3 first, row 3 starts at 20 + 60 - 60 = 20 and row 4 at 20 + 80 - 60 =
    // 40.
    auto start = [](const std::vector<long>& sums, int index, int fixed, int first) {
        return index < fixed ? sums[size_t(index)]
                             : sums[size_t(fixed)] + sums[size_t(index)] - sums[size_t(first)];
    };
    for (int row = 0; row < grid.GetRowCount(); ++row)
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            POINT origin;
            // Shown means not scrolled out at the top or the left. A cell beyond the window's
            // bottom or right edge still counts, and the grid must give an origin for it too.
            const bool shown = (row < fixedRows || row >= topRow) && (col < fixedCols || col >= leftCol);
            ASSERT_EQ(grid.GetCellOrigin(row, col, &origin), shown ? TRUE : FALSE) << row << "," << col;
            if (!shown)
                continue;
            ASSERT_EQ(origin.y, start(tops, row, fixedRows, topRow)) << "row " << row;
            ASSERT_EQ(origin.x, start(lefts, col, fixedCols, leftCol)) << "column " << col;
        }
    // The cell at a point: the first whose far edge lies beyond it.
    auto at = [&](const std::vector<long>& sums, int fixed, int first, long coordinate) {
        // Returns -1 past the last row or column, as the grid does for a point without a cell. An
        // item of zero size spans an empty range, so no point is ever matched to it.
        for (int i = 0; i < int(sums.size()) - 1; ++i) {
            // Items scrolled out lie under the headings, where no point can reach them.
            if (i >= fixed && i < first)
                continue;
            if (coordinate >= start(sums, i, fixed, first) &&
                coordinate < start(sums, i, fixed, first) + sums[size_t(i) + 1] - sums[size_t(i)])
                return i;
        }
        return -1;
    };
    RECT client;
    GetClientRect(grid.m_hWnd, &client);
    // Steps of 3 pixels down land in each row at least 3 pixels high that lies wholly in the
    // window, which covers the row resized to 3. Steps of 37 across do the same for columns 40 or
    // wider, without testing each pixel.
    for (int y = 0; y < client.bottom; y += 3)
        for (int x = 0; x < client.right; x += 37)
            ASSERT_EQ(grid.GetCellFromPt(POINT{x, y}),
                      CGridCellPos(at(tops, fixedRows, topRow, y), at(lefts, fixedCols, leftCol, x)))
                << x << "," << y;
}

// ---- Structure -------------------------------------------------------------------------------

// With only a cell selected, the grid tells the input method the foot of its current cell, so
// that its candidates open beside the cell that takes the text: as the keys move the cell and
// scroll the grid; the open editor tells its own caret, the grid its cell again after.
TEST_F(GridCtrlTest, TheInputMethodIsToldTheFootOfTheCurrentCell) {
    // More rows than the fixture's 13 give the moving keys something to scroll to.
    grid.SetRowCount(40);
    ToldCaret told;
    Click(1, kName);
    // Asks the grid for its focus cell afresh each time, so the check follows wherever the last
    // key went. The assertion inside leaves this lambda alone; the steps after it still run.
    const auto expectAtCell = [&](const char* what) {
        SCOPED_TRACE(what);
        const CGridCellPos current = grid.GetFocusCell();
        RECT cell;
        ASSERT_TRUE(grid.GetCellRect(current.row, current.col, &cell));
        ++cell.bottom; // the rectangle leaves out the cell's last row of pixels
        ExpectToldAtCell(told, grid.m_hWnd, cell);
    };
    expectAtCell("clicked");
    for (const CellKey& step : CellMovingKeys()) {
        driver.Press(step.key, step.modifiers);
        expectAtCell(step.what);
    }
    // Typing hands the telling over to the editor, which reports its own caret. Escape hands it
    // back, so the last check must find the grid's cell again.
    driver.Type("a");
    ASSERT_TRUE(Editor());
    ExpectToldAtCaret(told);
    driver.Press(VK_ESCAPE);
    expectAtCell("the editor closed");
}

TEST_F(GridCtrlTest, SizesAndCountsFromCallersAreChecked) {
    // This grid never gets a window: its counts, sizes and texts have to work without one.
    CGridCtrl other;
    EXPECT_FALSE(other.SetRowCount(-1));
    EXPECT_FALSE(other.SetColumnCount(-5));
    // The columns are set first, so that kMaxCells rows would come to twenty times the limit in
    // cells. The refused call must leave the row count at 0.
    EXPECT_TRUE(other.SetColumnCount(20));
    EXPECT_FALSE(other.SetRowCount(CGridCtrl::kMaxCells)) << "too many cells are refused";
    EXPECT_EQ(other.GetRowCount(), 0);
    EXPECT_FALSE(other.SetFixedRowCount(-1));
    EXPECT_TRUE(other.SetRowCount(3));
    EXPECT_TRUE(other.SetFixedRowCount(2));
    // Two fixed rows can't remain in a grid of one row, so the fixed count drops from 2 to 1 with
    // it.
    EXPECT_TRUE(other.SetRowCount(1));
    EXPECT_EQ(other.GetFixedRowCount(), 1) << "fixed rows follow the row count down";
    EXPECT_EQ(other.GetRowHeight(-1), -1);
    EXPECT_EQ(other.GetColumnWidth(20), -1);
    EXPECT_FALSE(other.SetColumnWidth(0, -4));
    // Widths have an upper bound as well as a lower one: 1048576 pixels is refused just as -4 is.
    EXPECT_FALSE(other.SetColumnWidth(0, 1 << 20));
    EXPECT_FALSE(other.SetRowHeight(5, 10));
    EXPECT_EQ(other.GetCell(1, 0), nullptr);
    // Column 9 exists here and row 9 does not, so one bad index is enough. A write reports
    // failure, while a read gives an empty text.
    EXPECT_FALSE(other.SetItemText(9, 9, "x"));
    EXPECT_EQ(other.GetItemText(9, 9), "");
    EXPECT_FALSE(other.SetColumnEditType(25, 1));
    EXPECT_FALSE(other.SetColumnEditType(2, -1));
    EXPECT_EQ(other.GetColumnEditType(-1), -1);
    EXPECT_FALSE(other.SetItem(nullptr));
}

TEST_F(GridCtrlTest, SelectedCellsBeyondSixtyFiveThousandRowsStayApart) {
    // Row 65537 is 65536 + 1, so a selection that kept just the low 16 bits of the row would
    // confuse it with row 1, and the range would shrink to a single cell.
    CGridCtrl tall(70000, 2, 1, 1);
    tall.SetSelectedRange(1, 1, 1, 1);
    // The state is read and written back with one bit added, so the cell's other state bits
    // survive.
    tall.SetItemState(65537, 1, tall.GetItemState(65537, 1) | GVIS_SELECTED);
    EXPECT_EQ(tall.GetSelectedCellRange(), CGridCellRange(1, 1, 65537, 1));
    // A range of -1 throughout clears the selection.
    tall.SetSelectedRange(-1, -1, -1, -1);
    EXPECT_FALSE(tall.GetItemState(65537, 1) & GVIS_SELECTED);
    EXPECT_FALSE(tall.GetItemState(1, 1) & GVIS_SELECTED);
}

TEST_F(GridCtrlTest, InsertAndDeleteRowsClearTheFocus) {
    CGridCtrl other;
    ASSERT_TRUE(other.Create(WS_VISIBLE, RECT{0, 0, 200, 100}, parent.Window(), 2));
    // Without a position the row goes to the end, and the result is its index, here 0 in an empty
    // grid.
    EXPECT_EQ(other.InsertRow("合计"), 0);
    EXPECT_EQ(other.GetColumnCount(), 1) << "a row needs a column";
    EXPECT_EQ(other.GetItemText(0, 0), "合计");
    EXPECT_EQ(other.GetRowHeight(0), other.GetTextExtent("合计", TRUE).cy);
    // A position past the end is refused with -1 instead of being moved to the end.
    EXPECT_EQ(other.InsertRow("x", 5), -1);
    other.SetFocusCell(0, 0);
    // The focus was on row 0, whose text now lies in row 1. Clearing the focus keeps it from
    // silently pointing at a different row's contents.
    EXPECT_EQ(other.InsertRow("首", 0), 0);
    EXPECT_EQ(other.GetItemText(1, 0), "合计");
    EXPECT_FALSE(other.GetFocusCell().IsValid());
    other.SetFixedRowCount(1);
    other.SetFocusCell(1, 0);
    // Deleting the heading row lowers the fixed count from 1 to 0. Otherwise the first row of data
    // would turn into a heading.
    EXPECT_TRUE(other.DeleteRow(0));
    EXPECT_EQ(other.GetFixedRowCount(), 0);
    EXPECT_FALSE(other.GetFocusCell().IsValid());
    EXPECT_FALSE(other.DeleteRow(3));
}

TEST_F(GridCtrlTest, MergedBlocksLieInTheHeadings) {
    // The spans count the cells beyond the first one: a rowSpan of 1 covers two rows, and 0 covers
    // the cell's own row.
    struct Case {
        const char* name;
        int fixedRows, fixedCols;
        int row, col, rowSpan, colSpan;
        bool merged;
    };
    // A block is accepted when all its cells lie in fixed rows or columns. The same two rows of
    // column 0 merge while that column is fixed, and are refused when it is not, because row 1 is
    // then scrollable. Spans of -1 and -3 from (0, 2) count by size and cover rows 0 to 1 and
    // columns 2 to 5. Nine columns beyond column 4 would need 14, and the grid has 8.
    const Case cases[] = {
        {"two heading rows of a fixed column", 1, 1, 0, 0, 1, 0, true},
        {"reaching a scrollable cell", 1, 0, 0, 0, 1, 0, false},
        {"heading over columns", 1, 0, 0, 1, 0, 3, true},
        {"negative spans", 2, 0, 0, 2, -1, -3, true},
        {"beyond the grid", 1, 1, 0, 4, 0, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGridCtrl other(5, 8, c.fixedRows, c.fixedCols);
        other.MergeCells(c.row, c.col, c.rowSpan, c.colSpan);
        const CGridCtrlCell* owner = other.GetCell(c.row, c.col);
        EXPECT_EQ(owner->OwnsBlock() != FALSE, c.merged);
        const int lastRow = c.row + std::abs(c.rowSpan);
        const int lastCol = c.col + std::abs(c.colSpan);
        // The far corner can lie outside the grid, where GetCell gives null. Inside an accepted
        // block it is marked covered and carries the row and column of the cell that owns it.
        if (const CGridCtrlCell* last = other.GetCell(lastRow, lastCol); last && c.merged) {
            EXPECT_TRUE(last->m_bCovered);
            EXPECT_EQ(last->m_nOwnerRow, c.row);
            EXPECT_EQ(last->m_nOwnerCol, c.col);
        }
        if (!c.merged)
            continue;
        // A block overlapping another changes nothing.
        other.MergeCells(c.row, c.col, 0, 1);
        // The second block's spans, 0 and 1, differ from those of each accepted case, so a block
        // that had been replaced would show here.
        EXPECT_EQ(owner->m_nColSpan, std::abs(c.colSpan));
        EXPECT_EQ(owner->m_nRowSpan, std::abs(c.rowSpan));
    }
}

TEST_F(GridCtrlTest, ModifiedBitsAndTheGridWideFlag) {
    // Marking one cell also raises the grid-wide flag, which the call without a row and column
    // reads.
    grid.SetModified(TRUE, 2, 3);
    EXPECT_TRUE(grid.GetModified(2, 3));
    EXPECT_TRUE(grid.GetModified());
    EXPECT_TRUE(grid.GetModified(0, 5)) << "a heading row asks the grid-wide flag";
    grid.SetModified(FALSE);
    EXPECT_FALSE(grid.GetModified(2, 3)) << "clearing the flag clears every cell's bit";
}

// ---- Keyboard -------------------------------------------------------------------------------

TEST_F(GridCtrlTest, KeysMoveTheFocusWithinTheScrollableCells) {
    Focus(1, kName);
    struct Step {
        UINT key;
        int modifiers;
        CGridCellPos expected;
    };
    // The steps form one walk: each starts where the one before ended, so their order can't
    // change. The row-number column is never entered, so Shift+Tab from the first name goes to the
    // end of the line above. All rows fit on one page, so Page Down reaches row 12 at once.
    const Step steps[] = {
        {VK_LEFT, ui::TestDriver::None, {1, kName}},
        {VK_UP, ui::TestDriver::None, {1, kName}},
        {VK_RIGHT, ui::TestDriver::None, {1, kQuantity}},
        {VK_DOWN, ui::TestDriver::None, {2, kQuantity}},
        {VK_TAB, ui::TestDriver::Shift, {2, kName}},
        {VK_TAB, ui::TestDriver::Shift, {1, kLocked}}, // a line change
        {VK_TAB, ui::TestDriver::None, {2, kName}},
        {VK_END, ui::TestDriver::None, {12, kName}},
        {VK_HOME, ui::TestDriver::None, {1, kName}},
        {VK_NEXT, ui::TestDriver::None, {12, kName}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        driver.Press(step.key, step.modifiers);
        EXPECT_EQ(grid.GetFocusCell(), step.expected);
    }
    Focus(12, kLocked);
    driver.Press(VK_TAB);
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(12, kLocked)) << "Tab stops at the last cell";
    // Focus emptied the log, so a Tab that goes nowhere must not announce a change.
    EXPECT_EQ(parent.Heard("ITEMCHANGED"), std::vector<std::string>{});
}

TEST_F(GridCtrlTest, TheFocusMoveIsReported) {
    Focus(1, kName);
    driver.Press(VK_DOWN);
    // The cell being left is named first and the cell entered second. Comparing the whole log also
    // rules out extra or repeated notices.
    EXPECT_EQ(parent.heard, (std::vector<std::string>{"ITEMCHANGING 1,1", "ITEMCHANGED 2,1"}));
}

// The grid among other controls of a dialog: Tab moves among the cells (and stays at the last
// one); where the grid has no focus cell, in a grid without rows among others, Tab moves on to the
// next control; Ctrl+Tab always leaves, an editor open there ending with its text kept.
TEST_F(GridCtrlTest, TabLeavesTheGridOnlyWithoutAFocusCellAndCtrlTabAlways) {
    HWND dialog = parent.Window();
    // The last digit of the id sets the height: 2001 lies at y 40 and 2002 at y 70, both to the
    // right of the grid.
    auto button = [dialog](const char* text, int id) {
        return CreateWindowEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 520, 10 + id % 10 * 30,
                              60, 24, dialog, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    };
    // The order of creation is the Tab order: first the grid, then this button, then the other.
    HWND next = button("确定", 2001);
    HWND last = button("取消", 2002); // Shift+Tab from the grid wraps round to it
    // Tab moves between controls only if the dialog handling sees the message before it is
    // dispatched. Without this handler the key would go straight to the focused window.
    ui::SetPreTranslateHandler(dialog, [dialog](MSG& msg) { return IsDialogMessage(dialog, &msg) != FALSE; });
    HWND gridWindow = grid.m_hWnd;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int modifiers;
        HWND focus;
        CGridCellPos cell;
        const char* stored = nullptr; // the text the edit left in the cell
    };
    using D = ui::TestDriver;
    const CGridCellPos none(-1, -1);
    // The cases share one grid, and the last one removes its rows, so it has to stay last. "7" is
    // expected back as "7.00", which shows that leaving with Ctrl+Tab ended the edit in the usual
    // way and the parent heard of it.
    const std::vector<Case> cases{
        {"Tab in the middle", [&] { Focus(1, kName); }, D::None, gridWindow, {1, kQuantity}},
        {"Tab at the last cell", [&] { Focus(12, kLocked); }, D::None, gridWindow, {12, kLocked}},
        {"Shift+Tab at the first cell", [&] { Focus(1, kName); }, D::Shift, gridWindow, {1, kName}},
        {"Ctrl+Tab in the middle", [&] { Focus(5, kSoil); }, D::Ctrl, next, {5, kSoil}},
        {"Ctrl+Shift+Tab in the middle", [&] { Focus(5, kSoil); }, D::Ctrl | D::Shift, last, {5, kSoil}},
        {"Ctrl+Tab while editing",
         [&] {
             Focus(3, kQuantity);
             driver.Type("7");
         },
         D::Ctrl, next, {3, kQuantity}, "7.00"},
        {"Ctrl+Shift+Tab while typing into a list",
         [&] {
             Focus(4, kKind);
             driver.Type("冻土");
         },
         D::Ctrl | D::Shift, last, {4, kKind}, "冻土"},
        {"Tab with the focus cell cleared", [&] { Focus(-1, -1); }, D::None, next, none},
        {"Shift+Tab with the focus cell cleared", [&] { Focus(-1, -1); }, D::Shift, last, none},
        {"Tab in a grid without rows",
         [&] {
             // There is no cell left to focus, so the window gets the keyboard focus directly.
             grid.SetRowCount(1); // the headings alone
             SetFocus(gridWindow);
         },
         D::None, next, none},
    };
    for (const Case& c : cases) {
        c.arrange();
        driver.Press(VK_TAB, c.modifiers);
        driver.Pump();
        EXPECT_EQ(GetFocus(), c.focus) << c.what;
        EXPECT_EQ(grid.GetFocusCell(), c.cell) << c.what;
        if (c.stored) {
            EXPECT_EQ(Text(c.cell.row, c.cell.col), c.stored) << c.what;
        }
    }
    ui::SetPreTranslateHandler(dialog, nullptr);
}

// A press where there is no cell, below the last row, right of the last column or anywhere in a
// grid without rows, takes the focus from another control as a press on a cell does, and leaves the
// focus cell and the selection as they were.
TEST_F(GridCtrlTest, APressOutsideTheCellsTakesTheFocus) {
    HWND other = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 520, 10, 60, 20,
                                parent.Window(), reinterpret_cast<HMENU>(intptr_t(2001)), nullptr, nullptr);
    RECT client;
    GetClientRect(grid.m_hWnd, &client);
    // This point lies under the name column and the next one beside row 2, so each misses the
    // cells in one direction alone.
    const POINT below{100, client.bottom - 5}; // 13 rows of 20 pixels end above it
    const POINT right{client.right - 5, 50};   // the columns end 430 pixels in
    Click(4, kQuantity);
    // Shift is held around the click to stretch the selection from (4, kQuantity) to (6, kSoil). A
    // selection of several cells makes a loss or a change easy to see.
    driver.KeyDown(VK_SHIFT);
    Click(6, kSoil);
    driver.KeyUp(VK_SHIFT);
    const CGridCellRange selected = grid.GetSelectedCellRange();
    const CGridCellPos focusCell = grid.GetFocusCell();
    const struct {
        const char* what;
        POINT point;
        bool withoutRows;
    } cases[] = {
        {"below the last row", below, false},
        {"right of the last column", right, false},
        {"in a grid without rows", below, true},
    };
    for (const auto& c : cases) {
        if (c.withoutRows)
            grid.SetRowCount(1); // the headings alone
        // Guards the test itself: if the point did hit a cell, the rest of the case would prove
        // nothing.
        ASSERT_FALSE(grid.IsValid(grid.GetCellFromPt(c.point))) << c.what;
        SetFocus(other);
        driver.Advance(1000);
        driver.Click(grid.m_hWnd, c.point);
        EXPECT_EQ(GetFocus(), grid.m_hWnd) << c.what;
        if (!c.withoutRows) {
            EXPECT_EQ(grid.GetSelectedCellRange(), selected) << c.what;
            EXPECT_EQ(grid.GetFocusCell(), focusCell) << c.what;
        }
    }
}

// ---- Title tip -------------------------------------------------------------------------------

// A text too long for its cell shows whole in the tip over it. A click on the tip reaches the cell
// below and ends there: the next click, beside the grid, reaches its own window.
TEST_F(GridCtrlTest, AClickOnTheTitleTipReachesTheCellAndEndsThere) {
    grid.SetItemText(4, kName, "220kV 架空线路导线架设张力放线 LGJ-400/35");
    HWND button = CreateWindowEx(0, "BUTTON", "计算", WS_CHILD | WS_VISIBLE, 10, 330, 60, 24,
                                 parent.Window(), reinterpret_cast<HMENU>(intptr_t(77)), nullptr,
                                 nullptr);
    // Puts the focus on another cell, so that finding it on row 4 later shows the click got
    // through the tip.
    Click(2, kQuantity);
    driver.MouseMove(grid.m_hWnd, At(4, kName));
    // The tip is a top-level window, not a child of the grid, so it is looked for by class name
    // among those.
    HWND tip = nullptr;
    for (HWND window : ui::TopLevelWindows())
        if (ui::GetClassName(window) == "ZTitleTip")
            tip = window;
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(IsWindowVisible(tip));
    // The tip covers this point, so the click has to close the tip and still focus the cell below.
    driver.Click(grid.m_hWnd, At(4, kName));
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(4, kName));
    // Recording starts after the first click, so the command found below can only come from the
    // second.
    const std::shared_ptr<ui::NotificationLog> log = driver.RecordNotifications(parent.Window());
    driver.Click(button);
    EXPECT_TRUE(log->Has(WM_COMMAND, 77, BN_CLICKED));
}

// ---- Editing ---------------------------------------------------------------------------------

TEST_F(GridCtrlTest, TypingEditsAndTheHostSeesTheStoredText) {
    struct Case {
        int col;
        const char* typed;
        UINT endKey;
        const char* stored;
        CGridCellPos focusAfter;
        bool editingAfter;
    };
    // The cases build on each other: the second types over the "5" stored by the first and expects
    // Escape to bring it back. In the third the parent turns "12.5" into "12.50" while Tab opens
    // an editor in the soil column.
    const Case cases[] = {
        {kName, "5", VK_RETURN, "5", {3, kName}, false},
        {kName, "基础", VK_ESCAPE, "5", {3, kName}, false},
        {kQuantity, "12.5", VK_TAB, "12.50", {3, kSoil}, true},
        {kKind, "淤泥", VK_RETURN, "淤泥", {3, kKind}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Focus(3, c.col);
        driver.Type(c.typed);
        ASSERT_NE(Editor(), nullptr) << "typing opens the editor";
        driver.Press(c.endKey);
        driver.Pump();
        EXPECT_EQ(Text(3, c.col), c.stored);
        EXPECT_EQ(grid.GetFocusCell(), c.focusAfter);
        EXPECT_EQ(Editor() != nullptr, c.editingAfter) << "Tab goes on editing the next cell";
        // Focus cleared the log at the start of the case, so one begin and one end belong to this
        // edit.
        EXPECT_EQ(parent.Heard("BEGINLABELEDIT 3," + std::to_string(c.col)).size(), 1u);
        EXPECT_EQ(parent.Heard("ENDLABELEDIT 3," + std::to_string(c.col)).size(), 1u);
        if (c.endKey == VK_ESCAPE)
            EXPECT_EQ(parent.Heard("ENDLABELEDIT").size(), 1u) << "the host hears of it anyway";
        else
            EXPECT_TRUE(grid.GetModified(3, c.col));
        // After Tab the next cell is still being edited. Escape closes that editor, so the next
        // case starts from the grid.
        if (Editor())
            driver.Press(VK_ESCAPE);
        driver.Pump();
    }
}

TEST_F(GridCtrlTest, DropDownListsChooseAndKeepTextThatIsNoOption) {
    // This text is not among the three options, which is what makes the list start without a
    // choice.
    grid.SetItemText(4, kSoil, "淤泥");
    Focus(4, kSoil);
    driver.Advance(1000);
    driver.Click(grid.m_hWnd, At(4, kSoil)); // a click on the focus cell opens its editor
    // The focus may be in the combo box itself or in the edit box inside it. A focused window
    // whose parent is the grid is the combo box; otherwise its parent is.
    HWND combo = Editor() ? GetParent(Editor()) == grid.m_hWnd ? Editor() : GetParent(Editor())
                          : nullptr;
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), -1);
    driver.Press(VK_TAB); // leaving without a choice keeps the text
    driver.Pump();
    EXPECT_EQ(Text(4, kSoil), "淤泥");
    EXPECT_FALSE(grid.GetModified(4, kSoil));
    Focus(4, kSoil);
    driver.Advance(1000);
    driver.Click(grid.m_hWnd, At(4, kSoil));
    combo = GetFocus();
    // With no option chosen, the first Down takes option 0 and the second option 1, "坚土".
    driver.Press(VK_DOWN);
    driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(Text(4, kSoil), "坚土");
    EXPECT_TRUE(grid.GetModified(4, kSoil));
}

// F4, Alt+Down and Alt+Up on a list column's cell open its editor with the list down, as in a
// combo box; the arrows choose and Enter stores the choice.
TEST_F(GridCtrlTest, F4AndAltDownOpenAListCellsList) {
    // Each combination takes a new row, so it starts on an empty cell and not on the last one's
    // choice. An opener uses two rows, so the 12 rows of data have room for five openers and the
    // text cell checked at the end.
    int row = 1;
    for (const ListOpener& open : ListOpeners()) {
        for (int col : {kSoil, kKind}) { // a drop-down list, a drop-down combo
            SCOPED_TRACE(std::string(open.what) + " in column " + std::to_string(col));
            Focus(row, col);
            driver.Press(open.key, open.modifiers);
            // The combo box is asked for directly, because the focused window could be the edit
            // box inside it, which doesn't answer combo box messages.
            const HWND combo = grid.GetEditorWindow();
            ASSERT_TRUE(combo && IsWindow(combo));
            EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
            driver.Press(VK_DOWN); // from the first option, which an empty cell starts on
            driver.Press(VK_RETURN);
            driver.Press(VK_RETURN);
            driver.Pump();
            EXPECT_EQ(Text(row, col), "坚土");
            ++row;
        }
    }
    Focus(row, kName);
    driver.Press(VK_F4);
    EXPECT_EQ(Editor(), nullptr) << "a text cell opens nothing";
}

TEST_F(GridCtrlTest, OtherEditorKindsAndReadOnlyCellsOpenNothing) {
    Focus(2, kLocked);
    driver.Type("7");
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(parent.Heard("BEGINLABELEDIT").size(), 1u) << "the begin notice still comes";
    EXPECT_EQ(Text(2, kLocked), "");
    // A read-only cell is stopped earlier than a column of another editor kind: the parent doesn't
    // even hear that an edit begins, neither for typing nor for Delete.
    grid.GetCell(2, kName)->m_bReadOnly = TRUE;
    Focus(2, kName);
    driver.Type("7");
    EXPECT_EQ(Editor(), nullptr);
    driver.Press(VK_DELETE);
    EXPECT_EQ(Text(2, kName), "基坑2");
    EXPECT_TRUE(parent.heard.empty());
}

TEST_F(GridCtrlTest, DeleteClearsAnEditableCell) {
    Focus(5, kName);
    driver.Press(VK_DELETE);
    EXPECT_EQ(Text(5, kName), "");
    EXPECT_TRUE(grid.GetModified(5, kName));
    // Delete opens no editor but is reported as a complete edit, so a parent that reacts to the
    // end of an edit sees this change too.
    EXPECT_EQ(parent.heard, (std::vector<std::string>{"BEGINLABELEDIT 5,1", "ENDLABELEDIT 5,1"}));
}

TEST_F(GridCtrlTest, DoubleClickEditsWithTheCaretAfterTheText) {
    Click(6, kName);
    driver.Advance(1000);
    driver.DoubleClick(grid.m_hWnd, At(6, kName));
    ASSERT_NE(Editor(), nullptr);
    // The character lands after "基坑6" instead of replacing it, which shows where the double click
    // left the caret.
    driver.Type("号");
    driver.Press(VK_LEFT); // arrows move in the text after a mouse start
    EXPECT_NE(Editor(), nullptr);
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(Text(6, kName), "基坑6号");
}

// A middle click in a cell's edit box pastes the PRIMARY selection at the click; the box widens
// with it as with typed text, and the cell stores it as typed text.
TEST_F(GridCtrlTest, AMiddleClickPastesThePrimarySelectionIntoTheEditBox) {
    // The selection is offered as a function that supplies its text when it is asked for.
    ui::TakePrimarySelection(parent.Window(), [] {
        return std::optional<std::string>("开挖与回填，人工配合机械");
    });
    Click(6, kName);
    driver.Advance(1000);
    driver.DoubleClick(grid.m_hWnd, At(6, kName));
    HWND editor = Editor();
    ASSERT_NE(editor, nullptr);
    RECT before;
    GetWindowRect(editor, &before);
    // The point lies 8 pixels inside the box's right edge, past the short text, so the paste lands
    // at its end. The 2 picks the middle button.
    driver.Click(editor, POINT{before.right - before.left - 8, (before.bottom - before.top) / 2}, 2);
    RECT after;
    GetWindowRect(editor, &after);
    EXPECT_GT(after.right, before.right);
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(Text(6, kName), "基坑6开挖与回填，人工配合机械");
}

// ---- Selection and the clipboard -------------------------------------------------------------

TEST_F(GridCtrlTest, MouseSelectsCellsColumnsAndBlocks) {
    Click(0, kQuantity);
    // A click on a heading selects the cells under it, rows 1 to 12, without the heading itself.
    EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellRange(1, kQuantity, 12, kQuantity));
    Click(2, kName);
    driver.KeyDown(VK_SHIFT);
    Click(4, kSoil);
    driver.KeyUp(VK_SHIFT);
    EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellRange(2, kName, 4, kSoil));
    driver.KeyDown(VK_CONTROL);
    Click(8, kLocked);
    driver.KeyUp(VK_CONTROL);
    // The range is the smallest rectangle around all selected cells, so the one added cell
    // stretches it to row 8 and the last column. Cells in between, such as (6, kLocked), are still
    // not selected.
    EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellRange(2, kName, 8, kLocked));
    EXPECT_FALSE(grid.GetItemState(6, kLocked) & GVIS_SELECTED);
    Click(3, kNo);
    EXPECT_EQ(grid.GetSelectedCellRange(), CGridCellRange(3, kName, 3, kLocked));
}

TEST_F(GridCtrlTest, CopyGivesTheSelectionWithABlankForEmptyCells) {
    grid.SetItemText(1, kQuantity, "");
    grid.SetSelectedRange(1, kName, 2, kQuantity);
    grid.OnEditCopy();
    // Fields are parted by tabs and lines by a newline, with none after the last line. The empty
    // quantity is copied as one space.
    EXPECT_EQ(ui::GetClipboardText(nullptr).value_or("?"), "基坑1\t \n基坑2\t1.50");
}

TEST_F(GridCtrlTest, PasteFollowsTheTextsLinesAndFields) {
    grid.GetCell(4, kQuantity)->m_bReadOnly = TRUE;
    Focus(2, kName);
    // The four lines go to rows 2 to 5, counted from the focus cell. The empty second line still
    // uses up row 3, and "ro" falls on the read-only quantity of row 4.
    ui::SetClipboardText(nullptr, "x\t7\n\nz\tro\na\t\t8");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(Text(2, kName), "x");
    EXPECT_EQ(Text(2, kQuantity), "7.00") << "the host hears each pasted cell";
    EXPECT_EQ(Text(3, kName), "") << "an empty line is one blank field, trimmed";
    EXPECT_EQ(Text(4, kName), "z");
    EXPECT_EQ(Text(4, kQuantity), "1.50") << "read-only cells are skipped";
    EXPECT_EQ(Text(5, kName), "a");
    EXPECT_EQ(Text(5, kQuantity), "0.00") << "an empty field is a cell of its own";
    EXPECT_EQ(Text(5, kSoil), "8") << "the fields after an empty one stay in their columns";
    EXPECT_TRUE(grid.GetModified(2, kName));
    // A paste larger than the grid stops at its edges.
    Focus(12, kKind);
    // From (12, kKind) two columns and one row are left, so "r", "s" and the second line have
    // nowhere to go. This parent makes no rows, so the grid keeps its size.
    ui::SetClipboardText(nullptr, "p\tq\tr\ts\nbeyond");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(Text(12, kKind), "p");
    EXPECT_EQ(Text(12, kLocked), "q");
    EXPECT_EQ(grid.GetRowCount(), 13);
    EXPECT_EQ(grid.GetColumnCount(), 6);
}

// Rows chosen by their numbers and copied begin with their numbers; pasted onto other rows, with
// any cell of the first focused, each field goes back into the column it came from, every row
// keeping its number and its read-only cells. The owner hears each line as one row's edit.
TEST_F(GridCtrlTest, WholeRowsPasteIntoTheirOwnColumns) {
    grid.SetItemText(2, kSoil, "坚土");
    grid.SetItemText(3, kName, "");
    grid.SetItemState(8, kSoil, grid.GetItemState(8, kSoil) | GVIS_READONLY);
    Click(2, kNo);
    driver.KeyDown(VK_SHIFT);
    Click(3, kNo);
    driver.KeyUp(VK_SHIFT);
    driver.Press('C', ui::TestDriver::Ctrl);
    // The lines begin with the row numbers because the rows were chosen by them. The cleared name
    // of row 3 is a single space.
    EXPECT_EQ(ui::GetClipboardText(nullptr).value_or("?"),
              "2\t基坑2\t1.50\t坚土\t \t \n3\t \t1.50\t \t \t ");
    // The focus is put on the soil column on purpose: the fields must still go back to the columns
    // they came from, not start here.
    Click(7, kSoil);
    parent.Clear();
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(Text(7, kNo), "7");
    EXPECT_EQ(Text(7, kName), "基坑2");
    EXPECT_EQ(Text(7, kSoil), "坚土");
    EXPECT_EQ(Text(8, kNo), "8");
    EXPECT_EQ(Text(8, kName), "");
    EXPECT_EQ(Text(8, kQuantity), "1.50");
    EXPECT_EQ(Text(8, kSoil), "") << "a cell marked read-only is not pasted into";
    std::vector<std::string> lines;
    // Keeps just the notices that open and close a pasted line, so their order can be compared
    // without the cells between them.
    for (const std::string& line : parent.heard)
        if (line.find("PASTEROW") != std::string::npos)
            lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"BEGINPASTEROW 7,1", "ENDPASTEROW 7,1",
                                               "BEGINPASTEROW 8,1", "ENDPASTEROW 8,1"}));
    // Each line's cells are heard between its beginning and its end.
    const auto at = [this](const std::string& line) {
        return std::find(parent.heard.begin(), parent.heard.end(), line) - parent.heard.begin();
    };
    // Columns 1 and 5 are the first and last cells of the line, so together they bracket its
    // edits.
    EXPECT_LT(at("BEGINPASTEROW 7,1"), at("ENDLABELEDIT 7,1"));
    EXPECT_LT(at("ENDLABELEDIT 7,5"), at("ENDPASTEROW 7,1"));
    EXPECT_LT(at("ENDPASTEROW 7,1"), at("BEGINPASTEROW 8,1"));
}

// Lines past the last row ask the owner for rows, within the paste's block and before its
// lines; the lines go into the rows it makes, and those it makes none for are not pasted. A
// table without rows takes a paste from its first row, the focus nowhere.
TEST_F(GridCtrlTest, LinesPastTheLastRowGoIntoTheRowsTheOwnerMakes) {
    int rowsMade = 1;
    // The handler from SetUp is copied into store before it is replaced, and is called first.
    // Without it the quantities would no longer get their two decimals, and "3.00" below would
    // fail.
    parent.extra = [&, store = parent.extra](NMHDR* header) {
        store(header);
        if (header->code != GVN_APPENDROWS)
            return;
        // The notice's iRow holds the number of rows wanted. The handler makes that many or
        // rowsMade, whichever is less, and numbers them as SetUp does.
        const int first = grid.GetRowCount();
        grid.SetRowCount(first + std::min(rowsMade, reinterpret_cast<NMGRIDCTRL*>(header)->iRow));
        for (int row = first; row < grid.GetRowCount(); ++row)
            grid.SetItemText(row, kNo, std::to_string(row).c_str());
    };
    // Four lines from row 11 find rows 11 and 12, so two more are asked for. The handler makes
    // one, and the fourth line is dropped.
    Focus(11, kName);
    ui::SetClipboardText(nullptr, "甲\n乙\n丙\n丁");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(grid.GetRowCount(), 14);
    EXPECT_EQ(Text(11, kName), "甲");
    EXPECT_EQ(Text(12, kName), "乙");
    EXPECT_EQ(Text(13, kName), "丙") << "the row the owner made";
    EXPECT_EQ(parent.Heard("APPENDROWS"), std::vector<std::string>{"APPENDROWS 2 of 4"});
    EXPECT_EQ(parent.Heard("BEGINPASTEROW").size(), 3u) << "no line without a row";
    const auto at = [this](UINT code) {
        return std::find(parent.codes.begin(), parent.codes.end(), code) - parent.codes.begin();
    };
    // The block opens before the rows are asked for, so a parent can treat the new rows and the
    // pasted lines as one change.
    EXPECT_LT(at(GVN_BEGINBLOCKEDIT), at(GVN_APPENDROWS));
    EXPECT_LT(at(GVN_APPENDROWS), at(GVN_BEGINPASTEROW));

    // Only the headings: the paste starts below them.
    grid.SetRowCount(1);
    ASSERT_FALSE(grid.IsValid(grid.GetFocusCell()));
    SetFocus(grid.m_hWnd);
    // The handler could now make ten rows, but two are asked for, so the grid ends with the
    // heading and two more.
    rowsMade = 10;
    parent.Clear();
    ui::SetClipboardText(nullptr, "x\t2\ny\t3");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.Heard("APPENDROWS"), std::vector<std::string>{"APPENDROWS 2 of 2"});
    ASSERT_EQ(grid.GetRowCount(), 3);
    EXPECT_EQ(Text(1, kName), "x");
    EXPECT_EQ(Text(2, kQuantity), "3.00");
}

// Whole rows copied by another program carry no mark: their first line tells them, as one caption
// a column or as many fields as a whole row with a number first. They go into their own columns
// as this grid's own copied rows do; other text fills from the focus cell.
TEST_F(GridCtrlTest, AnotherProgramsWholeRowsGoIntoTheirOwnColumns) {
    // The number column's heading is empty in SetUp. It needs a text here so that the pasted
    // caption line can match column by column.
    grid.SetItemText(0, kNo, "编号");
    // Each case pastes with the name column focused. Text taken for whole rows puts its second
    // field there. Other text starts there with its first, so "7" lands in the name, "基坑7" in the
    // quantity, where it reads as 0 and is stored as "0.00", and "2.5" in the soil. Five fields
    // are one too few for a row of six columns, and "甲" is no number.
    const struct {
        const char* what;
        const char* text;
        int row;                   // the first row written
        std::vector<std::string> cells; // kName, kQuantity, kSoil of that row
    } cases[] = {
        {"rows by their numbers", "7\t基坑7\t2.5\t坚土\t \t \n8\t基坑8\t3\t岩石\t \t ", 4,
         {"基坑7", "2.50", "坚土"}},
        {"the captions first", "编号\t名称\t数量\t土质\t方量类型\t锁定\n9\t坑\t4\t普通土\t\t", 4,
         {"坑", "4.00", "普通土"}},
        {"a field short of a row", "7\t基坑7\t2.5\t坚土\t ", 4, {"7", "0.00", "2.5"}},
        {"no number first", "甲\t基坑7\t2.5\t坚土\t \t ", 4, {"甲", "0.00", "2.5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Focus(c.row, kName);
        ui::SetClipboardText(nullptr, c.text);
        driver.Press('V', ui::TestDriver::Ctrl);
        EXPECT_EQ(Text(c.row, kName), c.cells[0]);
        EXPECT_EQ(Text(c.row, kQuantity), c.cells[1]);
        EXPECT_EQ(Text(c.row, kSoil), c.cells[2]);
        EXPECT_EQ(Text(c.row, kNo), std::to_string(c.row)) << "the row keeps its number";
    }
}

TEST_F(GridCtrlTest, PastedCellsKeepNoControlCharacters) {
    Focus(2, kName);
    // The literal is split after \x7f because a hex escape takes in all the hex digits that
    // follow, and the 2 would become part of it. The escape sequences must go as a whole, so no
    // "[1m" remains in the name.
    ui::SetClipboardText(nullptr, "\x1b[1m基坑\x1b[0m\x03\t\x7f" "2\r坑\x02\r\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(Text(2, kName), "基坑");
    EXPECT_EQ(Text(2, kQuantity), "2.00");
    EXPECT_EQ(Text(3, kName), "坑") << "a lone carriage return ends a row too";
    // Ctrl+Backspace starts no edit.
    driver.Press(VK_BACK, ui::TestDriver::Ctrl);
    EXPECT_EQ(grid.GetEditorWindow(), nullptr);
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(GridCtrlTest, CutEmptiesTheEditableSelectedCells) {
    grid.GetCell(2, kName)->m_bReadOnly = TRUE;
    grid.SetSelectedRange(1, kName, 2, kName);
    Focus(1, kName);
    // Selected again after Focus, so the cut works on both rows whatever placing the focus did to
    // the selection.
    grid.SetSelectedRange(1, kName, 2, kName);
    driver.Press('X', ui::TestDriver::Ctrl);
    // The read-only name is copied along with the other; it is just not emptied.
    EXPECT_EQ(ui::GetClipboardText(nullptr).value_or("?"), "基坑1\n基坑2");
    EXPECT_EQ(Text(1, kName), "");
    EXPECT_EQ(Text(2, kName), "基坑2");
}

// ---- Scrolling and sizing -------------------------------------------------------------------

TEST_F(GridCtrlTest, HeadingsStayWhileTheCellsScroll) {
    // The columns now take 40 + 5 * 150 = 790 pixels and the 60 rows 1200, more than the window
    // has either way, so the grid must scroll in both directions.
    for (int col = 1; col < 6; ++col)
        grid.SetColumnWidth(col, 150);
    grid.SetRowCount(60);
    for (int row = 13; row < 60; ++row)
        grid.SetRowHeight(row, kRowHeight);
    grid.ResetScrollBars();
    Focus(1, kName);
    // End goes to the last row in the same column, and four steps right then lead from the name to
    // the last column.
    driver.Press(VK_END);
    driver.Press(VK_RIGHT);
    driver.Press(VK_RIGHT);
    driver.Press(VK_RIGHT);
    driver.Press(VK_RIGHT);
    EXPECT_EQ(grid.GetFocusCell(), CGridCellPos(59, kLocked));
    EXPECT_TRUE(grid.IsCellVisible(59, kLocked));
    POINT origin;
    ASSERT_TRUE(grid.GetCellOrigin(59, kNo, &origin));
    EXPECT_EQ(origin.x, 0) << "the row numbers stay at the left";
    ASSERT_TRUE(grid.GetCellOrigin(0, kLocked, &origin));
    EXPECT_EQ(origin.y, 0) << "the heading stays at the top";
    EXPECT_FALSE(grid.GetCellOrigin(1, kName, &origin)) << "scrolled out";
    EXPECT_EQ(grid.GetCellFromPt(POINT{5, 30}).col, kNo);
}

TEST_F(GridCtrlTest, CellOriginsFollowRowsInsertedDeletedAndResized) {
    grid.SetRowCount(200);
    // Heights run from 10 to 32 pixels in a mixed order, so an origin worked out from one common
    // height would be wrong. The names are shuffled too, 0, 37, 74, 10 and so on, so that sorting
    // really moves rows.
    for (int row = 0; row < 200; ++row) {
        grid.SetRowHeight(row, 10 + (row * 7) % 23);
        grid.SetItemText(row, kName, std::to_string((row * 37) % 101).c_str());
    }
    // The edits add up: each works on the grid the one before left, so both the order and the row
    // numbers in them matter.
    const struct {
        const char* edit;
        std::function<void()> apply;
    } edits[] = {
        {"as filled", [] {}},
        {"a row resized", [this] { grid.SetRowHeight(57, 3); }},
        {"a row inserted", [this] { grid.InsertRow("新", 20); }},
        {"a row appended", [this] { grid.InsertRow("末"); }},
        {"a row deleted", [this] { grid.DeleteRow(5); }},
        {"the last row deleted", [this] { grid.DeleteRow(grid.GetRowCount() - 1); }},
        {"rows added", [this] { grid.SetRowCount(260); }},
        {"rows dropped", [this] { grid.SetRowCount(150); }},
        {"a row of no height", [this] { grid.SetRowHeight(30, 0); }},
        {"a heading row more", [this] { grid.SetFixedRowCount(2); }},
        {"columns resized", [this] {
             grid.SetColumnWidth(kQuantity, 240);
             grid.SetColumnWidth(kSoil, 0);
         }},
        {"rows sorted", [this] { grid.SortTextItems(kName, FALSE); }},
        {"a row fitted", [this] { grid.AutoSizeRow(40); }},
    };
    for (const auto& each : edits) {
        each.apply();
        // The scroll ranges are worked out again for the new sizes before positions are set.
        grid.ResetScrollBars();
        SCOPED_TRACE(each.edit);
        for (POINT position : {POINT{0, 0}, POINT{35, 137}, POINT{0, 1000}, POINT{90, 2411}}) {
            grid.SetScrollPos32(SB_HORZ, position.x);
            grid.SetScrollPos32(SB_VERT, position.y);
            ExpectPlainGeometry(grid);
            // A fatal failure in the helper returns only from the helper. Stopping here avoids
            // repeating the same failure for each later position and edit.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(GridCtrlTest, DoubleClickOnADividerFitsTheColumn) {
    grid.SetItemText(3, kName, "一个很长很长的基坑名称");
    RECT heading;
    grid.GetCellRect(0, kName, &heading);
    const POINT divider{heading.right, (heading.top + heading.bottom) / 2};
    driver.MouseMove(grid.m_hWnd, divider);
    driver.DoubleClick(grid.m_hWnd, divider);
    // The fitted width is that of the longest text plus the margin on both sides.
    EXPECT_EQ(grid.GetColumnWidth(kName), grid.GetTextExtent("一个很长很长的基坑名称").cx +
                                               2 * grid.GetCellMargin());
}

// ---- Printing -------------------------------------------------------------------------------

TEST_F(GridCtrlTest, PrintingCountsPagesOfRowsUnderTheHeadings) {
    grid.SetRowCount(121);
    // Rows 1 to 12 were filled in SetUp; this fills the rest up to 120.
    for (int row = 13; row < 121; ++row) {
        grid.SetRowHeight(row, kRowHeight);
        grid.SetItemText(row, kName, ("基坑" + std::to_string(row)).c_str());
    }
    HDC printer = gdi::CreateRecordingDC(794, 1123); // A4 at 96 dots per inch
    CGridPrintInfo info;
    grid.OnBeginPrinting(printer, &info);
    // The page is as wide as the grid and its margins, as high as A4's proportions make it.
    EXPECT_GT(info.m_nMaxPage, 1u);
    // With 120 rows under the heading, more than one page but fewer than 120 means that a page
    // holds several rows and not all of them.
    EXPECT_LT(info.m_nMaxPage, 120u);
    info.m_nCurPage = 2;
    grid.OnPrint(printer, &info);
    std::string page;
    // The bar after each text marks its end. Without it, a search for "基坑1" would also find "基坑10"
    // and "基坑100".
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(printer))
        if (const gdi::TextRecord* text = record.Text())
            page += text->text + "|";
    EXPECT_NE(page.find("名称|"), std::string::npos) << "the headings on every page";
    EXPECT_NE(page.find("Page 2 of " + std::to_string(info.m_nMaxPage)), std::string::npos);
    EXPECT_EQ(page.find("基坑1|"), std::string::npos) << "the first page's rows are not here";
    // Printing runs from begin through the pages to end with the same printer and page record, and
    // the printer goes after that.
    grid.OnEndPrinting(printer, &info);
    DeleteDC(printer);
    // A grid of headings only has no pages.
    CGridCtrl headings(1, 3, 1, 0);
    CGridPrintInfo none;
    HDC other = gdi::CreateRecordingDC();
    headings.OnBeginPrinting(other, &none);
    EXPECT_EQ(none.m_nMaxPage, 0u);
    DeleteDC(other);
}

// ---- Drag and drop ---------------------------------------------------------------------------

// Text dragged from another window onto the grid: dropped into the cell under the pointer only
// while the host allows drag and drop.
TEST_F(GridCtrlTest, DroppedTextLandsOnlyWhenDragAndDropIsAllowed) {
    // The least a drag source needs: the standard rule for when the drag goes on or ends, and the
    // default cursors.
    class Source final : public CUnknownImpl<IDropSource> {
    public:
        HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
            return ui::StandardContinueDrag(escape, keys);
        }
        HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    };
    HWND from = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 600, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    DWORD effect = DROPEFFECT_NONE;
    auto drag = [&] {
        // The drag starts inside the button-down message, since DoDragDrop keeps control until the
        // button is released or the drag is given up. The driver's moves and release reach the
        // grid through it.
        ui::SubclassWindow(from, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (message != WM_LBUTTONDOWN)
                return DefWindowProc(hwnd, message, wParam, lParam);
            IDataObject* data = nullptr;
            ui::CreateDataObject(&data);
            // The length of 5 keeps the closing zero, which the CF_TEXT format needs. A string
            // built from the literal alone would stop before it.
            ui::SetDataBytes(data, CF_TEXT, std::string("1.75\0", 5));
            Source* source = nullptr;
            CreateComObject(&source);
            DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
            // The drag is over once DoDragDrop returns, so the two references taken here can be
            // given up.
            source->Release();
            data->Release();
            return LRESULT(0);
        });
        driver.Advance(1000);
        driver.Drag(from, POINT{50, 50}, grid.m_hWnd, At(7, kQuantity));
    };
    drag();
    EXPECT_EQ(effect, DROPEFFECT_NONE) << "the hosts turn drag and drop off";
    EXPECT_EQ(Text(7, kQuantity), "1.50");
    grid.EnableDragAndDrop(TRUE);
    drag();
    // Copy and move are both offered and no key is held; the grid takes the move.
    EXPECT_EQ(effect, DROPEFFECT_MOVE);
    EXPECT_EQ(Text(7, kQuantity), "1.75");
    // The mark shown under the pointer during the drag must be gone after the drop.
    EXPECT_FALSE(grid.GetItemState(7, kQuantity) & GVIS_DROPHILITED);
    // The window's handler refers to locals of this test, so the window has to go before they do.
    DestroyWindow(from);
}

} // namespace
