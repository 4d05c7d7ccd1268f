// The virtual grid driven through messages, with a parent that answers from a table of data.
#include "GridTestSupport.h"

#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGrid.h"
#include "app/grid/VirtualGridEditor.h"
#include "app/model/SystemData.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PrimarySelection.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace virtual_grid_test {

using namespace gridtest;

namespace {

constexpr int kGridId = 1653;

// A layout in the shape of the shipped ones: row number, plain text, a number, a "list" column
// (pick list only), a "listbox" column (pick list or typing), a check-box-only column, an ellipsis
// button and a check box beside editable text.
// The lists the start-up keeps of a "Grid.dat" layout: its captions and six field lists.
void AddLayoutLine(SysSection& layout, const char* caption, const char* value) {
    CStringArray values;
    values.Add(value);
    layout.keys.Add(caption);
    for (int n = 1; n <= 6; ++n)
        layout.fields[n - 1].Add(GetField(values, 0, n));
}

void FillTestLayout(SysSection& layout) {
    const char* lines[][2] = {
        {"#", "30,2,2,0,#,textbox"},           {"名称", "120,0,2,0,名称,textbox"},
        {"数量", "70,1,2,0,数量,textbox"},     {"单位", "60,0,2,0,单位,list"},
        {"类别", "80,0,2,0,类别,listbox"},     {"不计算", "50,2,2,0,不计算,checkbox"},
        {"计算公式", "90,0,2,0,公式,buttom"}, {"甲供", "50,2,2,0,甲供,check"},
    };
    for (auto& line : lines)
        AddLayoutLine(layout, line[0], line[1]);
}

enum Column { kNo, kName, kQuantity, kUnit, kKind, kExcluded, kFormula, kOwnerSupplied };

class VirtualGridTest : public GridTest {
protected:
    void SetUp() override {
        for (int row = 0; row < 20; ++row) {
            parent.data.SetCell(row, kNo, std::to_string(row + 1));
            parent.data.SetCell(row, kName, "导线架设" + std::to_string(row));
            parent.data.SetCell(row, kQuantity, "1.00");
            parent.data.SetCell(row, kUnit, "km");
        }
        parent.data.numberColumns = {kQuantity};
        parent.data.pickLists[kUnit] = {"km", "t", "基"};
        parent.data.pickLists[kKind] = {"安装", "建筑", "设备"};
        ASSERT_TRUE(grid.Create(WS_VISIBLE, RECT{10, 10, 610, 310}, parent.Window(), kGridId));
        std::vector<CString> messages;
        SysSection layout;
        FillTestLayout(layout);
        ApplyGridLayout(grid, layout, "TestGrid", GridLayoutOptions{},
                        [&](const CString& message) { messages.push_back(message); });
        ASSERT_TRUE(messages.empty());
        grid.SetCellTips(FALSE);
        grid.SetRowCount(20);
        grid.SetFocusCell(CGridCoord(kName, 0));
        parent.focusRowDuringRowChange = [this] { return grid.GetFocusRow(); };
        driver.Pump();
        parent.Clear();
    }

    POINT At(int col, int row) {
        const RECT rect = grid.GetCellRect(CGridCoord(col, row));
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void Click(int col, int row, int modifiers = ui::TestDriver::None) {
        if (modifiers & ui::TestDriver::Shift)
            driver.KeyDown(VK_SHIFT);
        driver.Click(grid.m_hWnd, At(col, row));
        if (modifiers & ui::TestDriver::Shift)
            driver.KeyUp(VK_SHIFT);
    }
    // Moves the cursor without a click (a click on a check cell toggles it, rows below the screen
    // take no click) and gives the grid the focus.
    void Select(int col, int row) {
        grid.SetFocusCell(CGridCoord(col, row));
        SetFocus(grid.m_hWnd);
        parent.Clear();
    }
    CGridCoord Focus() const { return grid.GetFocusCell(); }
    std::string EditorText() const { return grid.GetEditor()->GetText().str(); }

    CVirtualGridCtrl grid;
};

HWND FindWindowByClass(const char* name) {
    for (HWND window : ui::TopLevelWindows())
        if (ui::GetClassName(window) == name)
            return window;
    return nullptr;
}

// ---- Set-up -----------------------------------------------------------------------------------

TEST_F(VirtualGridTest, CountsAndIndexesAreClampedNotTrusted) {
    CVirtualGridCtrl empty;
    EXPECT_EQ(empty.GetColumn(0), nullptr);
    empty.SetFixedCount(1);
    EXPECT_EQ(empty.GetFixedCount(), 0);
    empty.SetRowCount(-3);
    EXPECT_EQ(empty.GetRowCount(), 0);
    empty.SetRowHeight(18);
    empty.SetRowCount(INT_MAX);
    EXPECT_EQ(empty.GetRowCount(), 2147483645 / 18 - 2);
    for (int i = 0; i < 3; ++i)
        empty.AddColumn("c", 50, 0);
    empty.SetFixedCount(5);
    EXPECT_EQ(empty.GetFixedCount(), 2);
    EXPECT_EQ(empty.GetColumn(3), nullptr);
    EXPECT_EQ(empty.GetColumn(-1), nullptr);
    EXPECT_EQ(empty.GetColumns()->GetItem(7), nullptr);
    EXPECT_EQ(empty.GetHeader()->GetSections()->GetItem(-1), nullptr);
    empty.GetColumn(0)->SetWidth(-20);
    EXPECT_EQ(empty.GetColumn(0)->GetWidth(), 0);
    empty.GetColumn(0)->SetWidth(1 << 30);
    EXPECT_EQ(empty.GetColumn(0)->GetWidth(), 10000);
    empty.SetRowCount(5);
    empty.SetSelection(CGridCoord(1, 2), CGridCoord(INT_MAX, INT_MAX));
    EXPECT_EQ(empty.GetSelectionRect().right, 2) << "a block ends at the grid's edge";
    EXPECT_EQ(empty.GetSelectionRect().bottom, 4);
    // Adding a column after the sections follow appends a matching section at once.
    EXPECT_EQ(empty.GetHeader()->GetSections()->GetCount(), 3);
    empty.AddColumn("d", 40, 1);
    EXPECT_EQ(empty.GetHeader()->GetSections()->GetCount(), 4);
}

TEST_F(VirtualGridTest, LayoutMakesTheColumnsOfItsEditorKinds) {
    struct Expected {
        int col;
        int width;
        BOOL readOnly;
        int editStyle;
        BOOL checkBox;
        const char* caption;
        const char* field;
    };
    const Expected expected[] = {
        {kName, 120, FALSE, 0, FALSE, "名称", "名称"},
        {kUnit, 60, TRUE, 2, FALSE, "单位", "单位"},
        {kKind, 80, FALSE, 2, FALSE, "类别", "类别"},
        {kExcluded, 50, TRUE, 0, TRUE, "不计算", "不计算"},
        {kFormula, 90, FALSE, 1, FALSE, "计算公式", "公式"},
        {kOwnerSupplied, 50, FALSE, 0, TRUE, "甲供", "甲供"},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.caption);
        const CGridColumn* column = grid.GetColumn(e.col);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetWidth(), e.width);
        EXPECT_EQ(column->GetReadOnly(), e.readOnly);
        EXPECT_EQ(column->GetEditStyle(), e.editStyle);
        EXPECT_EQ(column->GetCheckBox(), e.checkBox);
        EXPECT_EQ(column->GetFieldName(), e.field);
        EXPECT_EQ(grid.GetHeader()->GetSections()->GetItem(e.col)->GetCaption(), e.caption);
    }
    EXPECT_EQ(grid.GetFixedCount(), 1);
    EXPECT_EQ(grid.GetHeader()->GetHeight(), 26);
    EXPECT_EQ(grid.GetRowHeight(), 18);
    EXPECT_TRUE(grid.GetCheckBoxes());
    EXPECT_TRUE(grid.GetAllowEdit());
}

TEST_F(VirtualGridTest, BadLayoutLinesAreSkippedWholeWithAMessage) {
    SysSection layout;
    const char* lines[][2] = {
        {"编号", "80,0,2,0,编码,textbox"}, {"名称", "abc,0,2,0,名称,textbox"},
        {"单位", "-5,0,2,0,单位,textbox"}, {"数量", "99999,1,2,0,数量,textbox"},
        {"类别", "80,0,2,0,类别,combo"},   {"隐藏", "60,0,2,1,备注,textbox"},
        {"只宽", "70"},
    };
    for (auto& line : lines)
        AddLayoutLine(layout, line[0], line[1]);
    CVirtualGridCtrl other;
    ASSERT_TRUE(other.Create(WS_VISIBLE, RECT{0, 0, 300, 200}, parent.Window(), 2));
    std::vector<std::string> messages;
    const int made = ApplyGridLayout(other, layout, "BadGrid", GridLayoutOptions{},
                                     [&](const CString& m) { messages.push_back(m.str()); });
    EXPECT_EQ(made, 3);
    ASSERT_EQ(other.GetColumns()->GetCount(), 3);
    EXPECT_EQ(other.GetColumn(0)->GetFieldName(), "编码");
    EXPECT_EQ(other.GetColumn(1)->GetFieldName(), "备注");
    EXPECT_EQ(other.GetColumn(1)->GetWidth(), 0) << "a hidden column takes no space";
    EXPECT_EQ(other.GetColumn(2)->GetDefinedWidth(), 70) << "a line of only a width is plain";
    EXPECT_EQ(other.GetHeader()->GetSections()->GetItem(1)->GetCaption(), "隐藏");
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "bad column in the Grid.dat: [BadGrid] 名称=abc,0,2,0,名称,textbox");
    EXPECT_EQ(messages[2], "bad column in the Grid.dat: [BadGrid] 数量=99999,1,2,0,数量,textbox");
    EXPECT_EQ(messages[3], "bad column in the Grid.dat: [BadGrid] 类别=80,0,2,0,类别,combo");
}

// ---- Keyboard navigation ---------------------------------------------------------------------

TEST_F(VirtualGridTest, KeysMoveTheCursorAndSkipCellsTheParentRefuses) {
    Click(kName, 0);
    parent.data.refuseFocus = {{0, kQuantity}, {2, kName}};
    struct Step {
        UINT key;
        int modifiers;
        CGridCoord expected;
    };
    const Step steps[] = {
        {VK_RIGHT, ui::TestDriver::None, {kUnit, 0}},  // the refused quantity is skipped
        {VK_LEFT, ui::TestDriver::None, {kName, 0}},
        {VK_LEFT, ui::TestDriver::None, {kName, 0}},   // never into the fixed column
        {VK_DOWN, ui::TestDriver::None, {kName, 1}},
        {VK_DOWN, ui::TestDriver::None, {kName, 3}},   // row 2 refuses
        {VK_END, ui::TestDriver::None, {kOwnerSupplied, 3}},
        {VK_HOME, ui::TestDriver::None, {kName, 3}},
        {VK_END, ui::TestDriver::Ctrl, {kOwnerSupplied, 19}},
        {VK_HOME, ui::TestDriver::Ctrl, {kName, 0}},
        {VK_TAB, ui::TestDriver::None, {kName, 0}},    // Tab is off by default
        {VK_NEXT, ui::TestDriver::None, {kName, 14}},  // 15 rows show: a page is 14
        {VK_PRIOR, ui::TestDriver::None, {kName, 0}},
        {VK_UP, ui::TestDriver::None, {kName, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        driver.Press(step.key, step.modifiers);
        EXPECT_EQ(Focus(), step.expected);
        const RECT selection = grid.GetSelectionRect();
        EXPECT_EQ(selection.left, step.expected.col);
        EXPECT_EQ(selection.top, step.expected.row);
    }
}

// Among other controls of a dialog: with Tab navigation on, Tab moves the cursor among the cells
// (and stays at the last one); where Tab moves nothing in the grid (no rows, Tab or arrow
// navigation off) it moves on to the next control; Ctrl+Tab always leaves.
TEST_F(VirtualGridTest, TabLeavesTheGridWhereItMovesNoCursorAndCtrlTabAlways) {
    HWND dialog = parent.Window();
    auto button = [dialog](const char* text, int id) {
        return CreateWindowEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 620, 10 + id % 10 * 30,
                              60, 24, dialog, reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    };
    HWND next = button("确定", 2001);
    HWND last = button("取消", 2002); // Shift+Tab from the grid wraps round to it
    ui::SetPreTranslateHandler(dialog, [dialog](MSG& msg) { return IsDialogMessage(dialog, &msg) != FALSE; });
    HWND gridWindow = grid.m_hWnd;
    const int tabbing = GNI_ARROWS | GNI_TAB | GNI_MOUSE;
    struct Case {
        const char* what;
        int navigation;
        int rows;
        CGridCoord from;
        int modifiers;
        HWND focus;
        CGridCoord cell;
    };
    using D = ui::TestDriver;
    const std::vector<Case> cases{
        {"Tab in the middle", tabbing, 20, {kName, 0}, D::None, gridWindow, {kQuantity, 0}},
        {"Tab at the last cell", tabbing, 20, {kOwnerSupplied, 19}, D::None, gridWindow, {kOwnerSupplied, 19}},
        {"Shift+Tab at the first cell", tabbing, 20, {kName, 0}, D::Shift, gridWindow, {kName, 0}},
        {"Ctrl+Tab in the middle", tabbing, 20, {kUnit, 5}, D::Ctrl, next, {kUnit, 5}},
        {"Ctrl+Shift+Tab in the middle", tabbing, 20, {kUnit, 5}, D::Ctrl | D::Shift, last, {kUnit, 5}},
        {"Tab navigation off", GNI_ARROWS | GNI_MOUSE, 20, {kUnit, 5}, D::None, next, {kUnit, 5}},
        {"Tab without arrow navigation", GNI_TAB | GNI_MOUSE, 20, {kUnit, 5}, D::None, next, {kUnit, 5}},
        {"Tab in a grid without rows", tabbing, 0, {kName, 0}, D::None, next, {kName, -1}},
    };
    for (const Case& c : cases) {
        grid.SetNavigation(c.navigation);
        grid.SetRowCount(c.rows);
        Select(c.from.col, c.from.row);
        driver.Press(VK_TAB, c.modifiers);
        EXPECT_EQ(GetFocus(), c.focus) << c.what;
        EXPECT_EQ(Focus(), c.cell) << c.what;
    }
    ui::SetPreTranslateHandler(dialog, nullptr);
}

TEST_F(VirtualGridTest, RowChangeIsReportedBeforeTheFocusMoves) {
    Click(kName, 0);
    parent.Clear();
    driver.Press(VK_DOWN);
    driver.Press(VK_RIGHT);
    EXPECT_EQ(parent.Heard("ROWCHANGED"), std::vector<std::string>{"ROWCHANGED 1,1 focus 0"});
}

TEST_F(VirtualGridTest, AParentMayCallTheGridWhileItAnswers) {
    // The handler asks the grid for another cell's text before it answers; the grid still reads
    // the answer to its own question.
    parent.extra = [this](NMHDR* header) {
        if (header->code != VGN_SETCELLTEXT)
            return;
        auto* record = reinterpret_cast<NMVGRID*>(header);
        grid.CellText(CGridCoord(kNo, record->row));
        grid.InvalidateRow(record->row);
        record->text += "米";
    };
    Click(kName, 2);
    driver.Type("x");
    driver.Press(VK_RETURN);
    EXPECT_EQ(parent.data.Cell(2, kName), "x");
    EXPECT_EQ(EditorText(), "x米") << "the rewritten text goes back into the editor";
}

// ---- Selection ------------------------------------------------------------------------------

TEST_F(VirtualGridTest, ClicksSelectCellsBlocksAndWholeRows) {
    struct Case {
        const char* name;
        std::function<void()> act;
        RECT block; // columns left..right, rows top..bottom
    };
    const Case cases[] = {
        {"click", [&] { Click(kQuantity, 2); }, {kQuantity, 2, kQuantity, 2}},
        {"shift click", [&] { Click(kName, 1), Click(kUnit, 4, ui::TestDriver::Shift); },
         {kName, 1, kUnit, 4}},
        {"fixed band", [&] { Click(kNo, 3); }, {kNo, 3, kOwnerSupplied, 3}},
        {"drag", [&] { driver.Drag(grid.m_hWnd, At(kName, 1), At(kUnit, 3)); },
         {kName, 1, kUnit, 3}},
        {"select all", [&] { Click(kName, 1), driver.Press('A', ui::TestDriver::Ctrl); },
         {kName, 0, kOwnerSupplied, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.Advance(1000); // no click makes a double click with the one before
        c.act();
        const RECT block = grid.GetSelectionRect();
        EXPECT_EQ(block.left, c.block.left);
        EXPECT_EQ(block.top, c.block.top);
        EXPECT_EQ(block.right, c.block.right);
        EXPECT_EQ(block.bottom, c.block.bottom);
    }
}

// The button held on a row's number (the fixed band, left of the scrolling part) steps the view
// left every 25 ms; at its left end that moves nothing and asks for no cell again.
TEST_F(VirtualGridTest, AButtonHeldOnARowNumberRepaintsNothingWhenNothingScrolls) {
    driver.Advance(1000);
    driver.MouseDown(grid.m_hWnd, At(kNo, 2));
    driver.Pump();
    parent.Clear();
    driver.Advance(200);
    EXPECT_EQ(std::count(parent.codes.begin(), parent.codes.end(), VGN_GETCELLDATA), 0);
    driver.MouseUp(grid.m_hWnd, At(kNo, 2));
    EXPECT_EQ(grid.GetSelectionRect().top, 2) << "the press chose the row";
}

// With only a cell selected, the grid tells the input method the foot of its current cell, so
// that its candidates open beside the cell that takes the text: as the keys move the cell, as
// the grid scrolls under it (a cell out of sight keeps the spot in the grid); the open editor
// tells its own caret; the grid tells it again once the editor closes.
TEST_F(VirtualGridTest, TheInputMethodIsToldTheFootOfTheCurrentCell) {
    ToldCaret told;
    Click(kName, 0);
    const auto expectAtCell = [&](const char* what) {
        SCOPED_TRACE(what);
        ExpectToldAtCell(told, grid.m_hWnd, grid.GetCellRect(Focus()));
    };
    expectAtCell("clicked");
    for (const CellKey& step : CellMovingKeys()) {
        driver.Press(step.key, step.modifiers);
        expectAtCell(step.what);
    }

    // The wheel scrolls the current cell (row 0) out of sight: the spot stays in the grid, at
    // the top of its rows.
    driver.Wheel(grid.m_hWnd, At(kName, 2), -WHEEL_DELTA * 2);
    ASSERT_GT(grid.GetTopRow(), 0);
    RECT client;
    GetClientRect(grid.m_hWnd, &client);
    const POINT gridTop = CellFoot(grid.m_hWnd, client);
    EXPECT_EQ(told.foot.x, CellFoot(grid.m_hWnd, grid.GetCellRect(Focus())).x);
    EXPECT_GT(told.foot.y, gridTop.y - (client.bottom - client.top));
    EXPECT_LE(told.foot.y, gridTop.y);
    driver.Press(VK_DOWN);
    expectAtCell("Down, back in sight");

    // Typing opens the editor, whose caret stands after what was typed; Enter closes it.
    driver.Type("a");
    ASSERT_TRUE(grid.IsEditing());
    ExpectToldAtCaret(told);
    driver.Press(VK_ESCAPE);
    expectAtCell("the editor closed");
}

TEST_F(VirtualGridTest, WholeRowFocusHighlightsTheRowAndMovesByRows) {
    grid.SetRowSelect(TRUE);
    EXPECT_FALSE(grid.GetAllowEdit()) << "whole-row focus and editing exclude each other";
    Click(kUnit, 4);
    EXPECT_EQ(grid.GetFocusRow(), 4);
    const RECT focus = grid.GetFocusRect();
    EXPECT_EQ(focus.left, grid.GetColumnLeft(kName));
    EXPECT_EQ(focus.right, grid.GetColumnRight(kOwnerSupplied));
    driver.Type("7");
    EXPECT_FALSE(grid.IsEditing());
    driver.Press(VK_DOWN);
    EXPECT_EQ(grid.GetFocusRow(), 5);
}

// ---- Editing --------------------------------------------------------------------------------

TEST_F(VirtualGridTest, TypingEditsTextAndNumbersComeBackNormalised) {
    struct Case {
        int col;
        const char* typed;
        UINT endKey;
        const char* stored;   // what the table holds afterwards
        CGridCoord focusAfter;
    };
    const Case cases[] = {
        {kName, "铁塔组立", VK_RETURN, "铁塔组立", {kName, 5}},
        {kQuantity, "12.5", VK_DOWN, "12.50", {kQuantity, 6}},
        {kQuantity, "3", VK_RIGHT, "3.00", {kUnit, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Click(c.col, 5);
        parent.Clear();
        driver.Type(c.typed);
        ASSERT_TRUE(grid.IsEditing()) << "the first character opens the editor";
        EXPECT_EQ(EditorText(), c.typed) << "the typed text replaced the cell's";
        driver.Press(c.endKey);
        EXPECT_EQ(parent.data.Cell(5, c.col), c.stored);
        EXPECT_EQ(parent.Heard("SETCELLTEXT").size(), 1u);
        EXPECT_EQ(Focus(), c.focusAfter);
        EXPECT_FALSE(grid.IsEditing());
    }
}

// Ctrl+Z in the editor brings the cell's text back selected: digits typed next replace it.
TEST_F(VirtualGridTest, TextTypedAfterAnUndoInTheEditorReplacesWhatCameBack) {
    parent.data.SetCell(5, kQuantity, "55.80");
    Click(kQuantity, 5);
    driver.Type("7");
    ASSERT_TRUE(grid.IsEditing());
    driver.Press('Z', ui::TestDriver::Ctrl);
    EXPECT_EQ(EditorText(), "55.80");
    driver.Type("61");
    driver.Press(VK_RETURN);
    EXPECT_EQ(parent.data.Cell(5, kQuantity), "61.00");
}

TEST_F(VirtualGridTest, EscapeCancelsAndDoubleClickOpensWithTheCellsText) {
    Click(kName, 3);
    driver.DoubleClick(grid.m_hWnd, At(kName, 3));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(EditorText(), "导线架设3");
    driver.Type("改");
    driver.Press(VK_ESCAPE);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(parent.data.Cell(3, kName), "导线架设3");
    EXPECT_TRUE(parent.Heard("SETCELLTEXT").empty());
}

TEST_F(VirtualGridTest, ReadOnlyCellsTakeNoTyping) {
    parent.data.readOnly = {{4, kName}};
    Click(kName, 4);
    driver.Type("x");
    EXPECT_FALSE(grid.IsEditing() && EditorText() == "x");
    driver.Press(VK_RETURN);
    EXPECT_EQ(parent.data.Cell(4, kName), "导线架设4");
    EXPECT_TRUE(parent.Heard("SETCELLTEXT").empty());
}

// Every paste into a cell's editor goes where typing goes: a middle click puts the PRIMARY
// selection at the click and the cell stores it as typed text; a cell that takes no typing
// takes no paste, by the mouse or by Shift+Insert.
TEST_F(VirtualGridTest, PastesInTheEditorGoWhereTypingGoes) {
    std::string selected;
    ui::TakePrimarySelection(parent.Window(), [&] { return std::optional<std::string>(selected); });
    ui::SetClipboardText(nullptr, "7");
    const struct {
        int col;
        const char* primary;
        const char* stored; // the middle click's text, then Shift+Insert's
    } cases[] = {
        {kName, "改", "改7导线架设2"},
        {kQuantity, "25", "2571.00"},
        {kUnit, "t", "km"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.primary);
        selected = c.primary;
        Click(c.col, 2);
        driver.Advance(1000);
        driver.DoubleClick(grid.m_hWnd, At(c.col, 2));
        ASSERT_TRUE(grid.IsEditing());
        parent.Clear();
        RECT box;
        GetClientRect(grid.GetEditor()->m_hWnd, &box);
        driver.Click(grid.GetEditor()->m_hWnd, POINT{1, box.bottom / 2}, 2);
        driver.Press(VK_INSERT, ui::TestDriver::Shift);
        driver.Press(VK_RETURN);
        EXPECT_EQ(parent.data.Cell(2, c.col), c.stored);
        EXPECT_EQ(parent.Heard("SETCELLTEXT").size(), 1u);
        driver.Advance(1000);
    }
}

TEST_F(VirtualGridTest, ListColumnsChooseFromTheListOnly) {
    Click(kUnit, 2);
    driver.Type("zz");
    EXPECT_TRUE(parent.Heard("SETCELLTEXT").empty());
    driver.DoubleClick(grid.m_hWnd, At(kUnit, 2));
    ASSERT_TRUE(grid.IsEditing());
    driver.Type("zz");
    EXPECT_EQ(EditorText(), "km") << "a list column takes no typed text";
    driver.Press(VK_DOWN);
    EXPECT_EQ(EditorText(), "t");
    driver.Press(VK_DOWN);
    EXPECT_EQ(EditorText(), "基");
    driver.Press(VK_UP);
    EXPECT_EQ(EditorText(), "t");
    driver.Press(VK_RETURN);
    EXPECT_EQ(parent.data.Cell(2, kUnit), "t");
}

// F4, Alt+Down and Alt+Up open a list cell's list at once, as they open a combo box's; the same
// keys, or Enter, close it with the item the arrows chose, and Escape leaves the cell as it was.
// A plain text cell opens nothing.
TEST_F(VirtualGridTest, F4AndAltDownOpenAListCellsListAsInACombo) {
    using D = ui::TestDriver;
    int row = 3;
    for (const ListOpener& open : ListOpeners()) {
        SCOPED_TRACE(open.what);
        Select(kUnit, row);
        driver.Press(open.key, open.modifiers);
        ASSERT_TRUE(grid.IsEditing());
        ASSERT_TRUE(grid.GetEditor()->IsDropped());
        EXPECT_TRUE(IsWindowVisible(grid.GetEditor()->GetListWindow()));
        driver.Press(VK_DOWN);
        driver.Press(open.key, open.modifiers); // closes it, the item taken
        EXPECT_FALSE(grid.GetEditor()->IsDropped());
        EXPECT_EQ(EditorText(), "t");
        driver.Press(VK_RETURN);
        EXPECT_EQ(parent.data.Cell(row, kUnit), "t");
        ++row;
    }
    Select(kUnit, row);
    driver.Press(VK_F4);
    driver.Press(VK_DOWN);
    driver.Press(VK_ESCAPE);
    EXPECT_EQ(parent.data.Cell(row, kUnit), "km");
    // Enter takes the item while the list is down.
    Select(kKind, row);
    driver.Press(VK_DOWN, D::Alt);
    driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    Click(kName, 0);
    EXPECT_EQ(parent.data.Cell(row, kKind), "建筑");
    Select(kName, row);
    driver.Press(VK_F4);
    driver.Press(VK_DOWN, D::Alt);
    EXPECT_FALSE(grid.GetEditor() && grid.GetEditor()->IsDropped());
    EXPECT_EQ(Focus(), CGridCoord(kName, row)) << "Alt+Down moves no cursor";
}

TEST_F(VirtualGridTest, AClickOnAListItemIsStoredWhenTheCellIsLeft) {
    Click(kKind, 1);
    driver.DoubleClick(grid.m_hWnd, At(kKind, 1));
    ASSERT_TRUE(grid.IsEditing());
    CGridButton* button = grid.GetEditor()->GetButton();
    ASSERT_NE(button, nullptr) << "a pick list has its drop-down button";
    driver.Click(button->m_hWnd);
    ASSERT_TRUE(grid.GetEditor()->IsDropped());
    HWND list = grid.GetEditor()->GetListWindow();
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
    RECT item;
    SendMessage(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    parent.Clear();
    driver.Click(list, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    EXPECT_FALSE(grid.GetEditor()->IsDropped());
    EXPECT_EQ(EditorText(), "设备");
    EXPECT_TRUE(parent.Heard("SETCELLTEXT").empty()) << "stored when the cell is left";
    Click(kName, 6);
    EXPECT_EQ(parent.data.Cell(1, kKind), "设备");
    // A list box column also takes typing.
    Click(kKind, 7);
    driver.Type("其它");
    driver.Press(VK_RETURN);
    EXPECT_EQ(parent.data.Cell(7, kKind), "其它");
}

TEST_F(VirtualGridTest, CheckColumnsToggleThroughTheParent) {
    struct Case {
        const char* name;
        int col;
        int dx; // from the cell's left edge
        bool toggles;
    };
    const Case cases[] = {
        {"checkbox anywhere", kExcluded, 40, true},
        {"checkbox in the box", kExcluded, 5, true},
        {"check in the box", kOwnerSupplied, 5, true},
        {"check beside the box", kOwnerSupplied, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(kName, 8); // the cursor elsewhere first
        parent.Clear();
        const RECT rect = grid.GetCellRect(CGridCoord(c.col, 8));
        driver.Click(grid.m_hWnd, POINT{rect.left + c.dx, (rect.top + rect.bottom) / 2});
        EXPECT_EQ(parent.Heard("CHECKCLICK").size(), c.toggles ? 1u : 0u);
    }
    // Space on a check-box-only focus cell toggles it.
    Click(kExcluded, 9);
    parent.Clear();
    driver.Press(VK_SPACE);
    EXPECT_EQ(parent.Heard("CHECKCLICK"), std::vector<std::string>{"CHECKCLICK 5,9"});
}

TEST_F(VirtualGridTest, TheEllipsisButtonReportsOnRelease) {
    Click(kFormula, 2);
    driver.DoubleClick(grid.m_hWnd, At(kFormula, 2));
    ASSERT_TRUE(grid.IsEditing());
    CGridButton* button = grid.GetEditor()->GetButton();
    ASSERT_NE(button, nullptr);
    RECT rect;
    GetClientRect(button->m_hWnd, &rect);
    const POINT centre{rect.right / 2, rect.bottom / 2};
    driver.MouseDown(button->m_hWnd, centre);
    EXPECT_TRUE(parent.Heard("EDITBUTTON").empty());
    EXPECT_FALSE(grid.GetEditor()->IsDropped());
    driver.MouseUp(button->m_hWnd, centre);
    EXPECT_EQ(parent.Heard("EDITBUTTON"), std::vector<std::string>{"EDITBUTTON 6,2"});
}

// ---- Clipboard ------------------------------------------------------------------------------

TEST_F(VirtualGridTest, CopyGivesTheBlockAsTabbedText) {
    parent.data.SetCell(1, kName, "");
    parent.data.checks[{1, kExcluded}] = 1;
    parent.data.checks[{2, kOwnerSupplied}] = 2;
    parent.data.SetCell(2, kOwnerSupplied, "是");
    grid.SetSelection(CGridCoord(kName, 1), CGridCoord(kQuantity, 2));
    grid.Copy();
    EXPECT_EQ(ui::GetClipboardText(nullptr).value_or("?"), " \t1.00\n导线架设2\t1.00");
    grid.SetSelection(CGridCoord(kExcluded, 1), CGridCoord(kOwnerSupplied, 2));
    grid.Copy();
    // A check cell gives its state, and its text when the text is editable.
    EXPECT_EQ(ui::GetClipboardText(nullptr).value_or("?"),
              "1\t \t0\t\n0\t \t1\t是");
}

TEST_F(VirtualGridTest, PasteFillsFromTheFocusAndStopsAtTheGridsEdge) {
    Select(kName, 17);
    ui::SetClipboardText(nullptr, "a\t 2 \tkm\tx\n\nb\n c\td\nlost\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.data.Cell(17, kName), "a");
    EXPECT_EQ(parent.data.Cell(17, kQuantity), "2.00");
    EXPECT_EQ(parent.data.Cell(17, kUnit), "km") << "a read-only list cell is left alone";
    EXPECT_EQ(parent.data.Cell(17, kKind), "x");
    EXPECT_EQ(parent.data.Cell(18, kName), "");
    EXPECT_EQ(parent.data.Cell(19, kName), "b");
    EXPECT_EQ(parent.data.Cell(19, kQuantity), "1.00") << "lines beyond the last row dropped";
    // Fields beyond the last column are ignored.
    Select(kFormula, 0);
    ui::SetClipboardText(nullptr, "f1\t0\tok\tbeyond\tbeyond");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.data.Cell(0, kFormula), "f1");
    EXPECT_EQ(parent.data.Cell(0, kOwnerSupplied), "ok");
    EXPECT_TRUE(parent.Heard("CHECKCLICK").empty()) << "0 into an unchecked cell sends nothing";
}

// A row chosen by its number and copied begins with that number: pasted, wherever the focus is in
// the target row, every other field goes back into the column it came from, and the target keeps
// its own number. Text from elsewhere still fills from the focus cell. Each line reaches the
// parent as one row's edit.
TEST_F(VirtualGridTest, WholeRowsPasteIntoTheColumnsTheyCameFrom) {
    parent.data.SetCell(0, kQuantity, "2.50");
    parent.data.SetCell(0, kKind, "建筑");
    parent.data.SetCell(0, kFormula, "2*1.25");
    parent.data.checks[{0, kExcluded}] = 1;
    Click(kNo, 0);
    driver.Press('C', ui::TestDriver::Ctrl);
    ASSERT_EQ(ui::GetClipboardText(nullptr).value_or("?").substr(0, 2), "1\t");
    const struct {
        int col, row; // the cell clicked before the paste
    } targets[] = {{kNo, 6}, {kName, 9}, {kKind, 12}};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.row);
        Click(target.col, target.row);
        parent.Clear();
        driver.Press('V', ui::TestDriver::Ctrl);
        for (int col : {kName, kQuantity, kUnit, kKind, kFormula})
            EXPECT_EQ(parent.data.Cell(target.row, col), parent.data.Cell(0, col)) << col;
        EXPECT_EQ(parent.data.Cell(target.row, kNo), std::to_string(target.row + 1));
        EXPECT_EQ((parent.data.checks[{target.row, kExcluded}]), 1);
        const std::vector<std::string> heard = parent.heard;
        ASSERT_GE(heard.size(), 2u);
        EXPECT_EQ(heard.front(), "BEGINPASTEROW " + std::to_string(target.row));
        EXPECT_EQ(heard.back(), "ENDPASTEROW " + std::to_string(target.row));
    }
    // Text of another program on a row chosen by its number: from the first column after it.
    ui::SetClipboardText(nullptr, "外来\t3");
    Click(kNo, 2);
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.data.Cell(2, kName), "外来");
    EXPECT_EQ(parent.data.Cell(2, kQuantity), "3.00");
    EXPECT_EQ(parent.data.Cell(2, kNo), "3");
}

// Rows chosen by their numbers and copied are offered to the parent beside their text, so that
// it may put their records on the clipboard too; cells chosen otherwise are text alone. A paste
// that the parent takes itself (records the clipboard offers) stores no text.
TEST_F(VirtualGridTest, CopiedRowsAreOfferedToTheParentWhichMayTakeThePaste) {
    std::vector<std::pair<int, int>> offered;
    bool takes = false;
    int asked = -2;
    parent.extra = [&](NMHDR* header) {
        auto& record = *reinterpret_cast<NMVGRID*>(header);
        if (header->code == VGN_COPYROWS)
            offered.emplace_back(record.row, record.col);
        if (header->code == VGN_PASTEROWS) {
            asked = record.row;
            record.allowed = takes ? 1 : 0;
        }
    };
    Click(kNo, 2);
    Click(kNo, 4, ui::TestDriver::Shift);
    driver.Press('C', ui::TestDriver::Ctrl);
    EXPECT_EQ(offered, (std::vector<std::pair<int, int>>{{2, 4}}));
    EXPECT_EQ(ui::GetClipboardText(nullptr).value_or("?").substr(0, 2), "3\t");
    Click(kName, 1);
    Click(kQuantity, 3, ui::TestDriver::Shift);
    driver.Press('C', ui::TestDriver::Ctrl);
    EXPECT_EQ(offered.size(), 1u) << "cells go as text alone";

    takes = true;
    Click(kName, 7);
    parent.Clear();
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(parent.data.Cell(7, kName), "导线架设7");
    EXPECT_TRUE(parent.Heard("SETCELLTEXT").empty());
    takes = false;
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.data.Cell(7, kName), "导线架设1");
}

// Lines past the last row ask the parent for rows, within the paste's block and before its lines;
// they go into the rows it makes, and those it makes none for are not pasted. A grid without rows
// takes a paste from its first row.
TEST_F(VirtualGridTest, LinesPastTheLastRowGoIntoTheRowsTheParentMakes) {
    int rowsMade = 1;
    parent.extra = [&](NMHDR* header) {
        if (header->code != VGN_APPENDROWS)
            return;
        grid.SetRowCount(grid.GetRowCount() + std::min(rowsMade, reinterpret_cast<NMVGRID*>(header)->row));
    };
    Select(kName, 18);
    ui::SetClipboardText(nullptr, "a\t2\nb\nc\nd\ne\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.Heard("APPENDROWS"), std::vector<std::string>{"APPENDROWS 3 of 5"});
    ASSERT_EQ(grid.GetRowCount(), 21);
    EXPECT_EQ(parent.data.Cell(18, kName), "a");
    EXPECT_EQ(parent.data.Cell(19, kName), "b");
    EXPECT_EQ(parent.data.Cell(20, kName), "c") << "the row the parent made";
    EXPECT_EQ(parent.Heard("BEGINPASTEROW").size(), 3u) << "no line without a row";
    const auto at = [this](UINT code) {
        return std::find(parent.codes.begin(), parent.codes.end(), code) - parent.codes.begin();
    };
    EXPECT_LT(at(VGN_BEGINBLOCKEDIT), at(VGN_APPENDROWS));
    EXPECT_LT(at(VGN_APPENDROWS), at(VGN_BEGINPASTEROW));
    EXPECT_LT(at(VGN_ENDPASTEROW), at(VGN_ENDBLOCKEDIT));

    // A grid without rows.
    grid.SetRowCount(0);
    parent.data.cells.clear();
    rowsMade = 10;
    parent.Clear();
    SetFocus(grid.m_hWnd);
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.Heard("APPENDROWS"), std::vector<std::string>{"APPENDROWS 5 of 5"});
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(parent.data.Cell(0, kName), "a");
    EXPECT_EQ(parent.data.Cell(0, kQuantity), "2.00");
    EXPECT_EQ(parent.data.Cell(4, kName), "e");
}

// Whole rows copied by another program carry no mark: their first line tells them, as one caption
// a column or as many fields as a whole row copies as with a number first. They go into their
// own columns as this grid's own copies do, wherever the focus is in the row; other text fills
// from the focus cell.
TEST_F(VirtualGridTest, AnotherProgramsWholeRowsGoIntoTheirOwnColumns) {
    parent.data.SetCell(0, kQuantity, "2.50");
    parent.data.SetCell(0, kKind, "建筑");
    parent.data.SetCell(0, kFormula, "2*1.25");
    Click(kNo, 0);
    driver.Press('C', ui::TestDriver::Ctrl);
    const std::string copied = ui::GetClipboardText(nullptr).value_or("?");
    const struct {
        const char* what;
        std::string text;
        bool whole;
    } cases[] = {
        {"the program's own copy, from elsewhere", copied, true},
        {"the captions first", "#\t名称\t数量\t单位\t类别\t不计算\t计算公式\t甲供\n" + copied, true},
        {"a field short of a row", copied.substr(0, copied.rfind('\t')), false},
        {"no number first", "一" + copied.substr(1), false},
    };
    int row = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Click(kKind, ++row);
        ui::SetClipboardText(nullptr, c.text);
        driver.Press('V', ui::TestDriver::Ctrl);
        if (c.whole) {
            for (int col : {kName, kQuantity, kKind, kFormula})
                EXPECT_EQ(parent.data.Cell(row, col), parent.data.Cell(0, col)) << col;
            EXPECT_EQ(parent.data.Cell(row, kNo), std::to_string(row + 1));
        } else {
            EXPECT_EQ(parent.data.Cell(row, kName), "导线架设" + std::to_string(row))
                << "filled from the focus cell";
        }
    }
}

// Another program's text may hold control characters: cells keep none; tabs and line breaks
// ("\r\n", "\n", "\r") still separate cells and rows.
TEST_F(VirtualGridTest, PastedCellsKeepNoControlCharacters) {
    Select(kName, 10);
    ui::SetClipboardText(nullptr, "\x1b[32m铁塔\x1b[0m\x01\t3\x02\r甲\x7f\r\n\x1b乙\x1f\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    const struct {
        int row, col;
        const char* text;
    } cells[] = {{10, kName, "铁塔"}, {10, kQuantity, "3.00"}, {11, kName, "甲"}, {12, kName, "乙"}};
    for (const auto& c : cells)
        EXPECT_EQ(parent.data.Cell(c.row, c.col), c.text) << c.row << "," << c.col;
}

TEST_F(VirtualGridTest, PastedCheckValuesToggleOnlyWhatDiffers) {
    parent.data.checks[{3, kExcluded}] = 1;
    Select(kExcluded, 3); // a click would toggle it
    ui::SetClipboardText(nullptr, "1\n0\n1");
    driver.Press('V', ui::TestDriver::Ctrl);
    EXPECT_EQ(parent.Heard("CHECKCLICK"), std::vector<std::string>{"CHECKCLICK 5,5"});
}

TEST_F(VirtualGridTest, DeleteAndCutClearEverySelectedCell) {
    grid.SetSelection(CGridCoord(kName, 0), CGridCoord(kQuantity, 1));
    parent.Clear();
    SetFocus(grid.m_hWnd);
    driver.Press(VK_DELETE);
    EXPECT_EQ(parent.Heard("SETCELLTEXT").size(), 4u);
    EXPECT_EQ(parent.data.Cell(1, kName), "");
}

// ---- Row dragging ---------------------------------------------------------------------------

// A second grid and the drag the parent runs when a grid asks it to.
class RowDragTest : public VirtualGridTest {
protected:
    void SetUp() override {
        VirtualGridTest::SetUp();
        ASSERT_TRUE(other.Create(WS_VISIBLE, RECT{10, 320, 610, 395}, parent.Window(), 1654));
        for (int i = 0; i < 3; ++i)
            other.AddColumn("c", 80, 0);
        other.SetRowHeight(18);
        other.SetRowCount(2);
        parent.extra = [this](NMHDR* header) {
            if (header->code != VGN_BEGINDRAGROWS)
                return;
            CComPtr<IDataObject> data;
            ui::CreateDataObject(&data);
            ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat("Tarn_dearray")),
                             "rows");
            DWORD effect = DROPEFFECT_NONE;
            dragResult = DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
            dragEffect = effect;
        };
    }

    class Source final : public CUnknownImpl<IDropSource> {
    public:
        HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
            return ui::StandardContinueDrag(escape, keys);
        }
        HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
        ULONG Release() override { return 1; }
    };

    CVirtualGridCtrl other;
    Source source;
    HRESULT dragResult = E_FAIL;
    DWORD dragEffect = 0;
};

TEST_F(RowDragTest, RowsDraggedToAnotherGridAreCopiedBelowItsLastRow) {
    Click(kNo, 2);
    Click(kNo, 4, ui::TestDriver::Shift);
    parent.Clear();
    RECT below = other.GetRowRect(1);
    driver.Drag(grid.m_hWnd, At(kName, 3), other.m_hWnd, POINT{40, below.bottom + 10});
    EXPECT_EQ(parent.Heard("BEGINDRAGROWS"), std::vector<std::string>{"BEGINDRAGROWS 2-4"});
    EXPECT_EQ(parent.Heard("DROPROWS"), std::vector<std::string>{"DROPROWS -2 DROPEFFECT_COPY"});
    EXPECT_EQ(dragResult, DRAGDROP_S_DROP);
    EXPECT_EQ(dragEffect, DROPEFFECT_COPY);
}

TEST_F(RowDragTest, RowsDraggedOntoThemselvesDropNothing) {
    Click(kNo, 2);
    Click(kNo, 4, ui::TestDriver::Shift);
    parent.Clear();
    driver.Drag(grid.m_hWnd, At(kName, 3), grid.m_hWnd, At(kName, 4));
    EXPECT_EQ(dragResult, DRAGDROP_S_CANCEL) << "no target took the rows";
    EXPECT_TRUE(parent.Heard("DROPROWS").empty());
    // Moved below them, they move.
    Click(kNo, 2);
    Click(kNo, 4, ui::TestDriver::Shift);
    parent.Clear();
    driver.Drag(grid.m_hWnd, At(kName, 3), grid.m_hWnd, At(kName, 9));
    EXPECT_EQ(parent.Heard("DROPROWS"), std::vector<std::string>{"DROPROWS 9 DROPEFFECT_MOVE"});
}

// ---- Scrolling ------------------------------------------------------------------------------

TEST_F(VirtualGridTest, FixedColumnsStayWhileTheRestScrolls) {
    grid.GetColumn(kName)->SetWidth(400);
    const int fixedRight = grid.GetFixedRect().right;
    const int nameLeft = grid.GetColumnLeft(kName);
    EXPECT_EQ(nameLeft, fixedRight);
    Click(kName, 0);
    driver.Press(VK_END);
    EXPECT_EQ(Focus(), CGridCoord(kOwnerSupplied, 0));
    EXPECT_GT(grid.GetHorzScrollPos(), 0) << "the last column was scrolled into view";
    EXPECT_EQ(grid.GetColumnLeft(kNo), 0) << "the fixed column did not move";
    EXPECT_EQ(grid.GetColumnLeft(kName), nameLeft - grid.GetHorzScrollPos());
    RECT data = grid.GetDataRect();
    EXPECT_LE(grid.GetColumnRight(kOwnerSupplied), data.right);
    // A point in the fixed band hits the fixed column, not the column scrolled under it.
    EXPECT_EQ(grid.GetCellAt(POINT{5, 40}).col, kNo);
    // Rows scroll with the wheel: three lines a notch.
    driver.Wheel(grid.m_hWnd, At(kName, 2), -WHEEL_DELTA);
    EXPECT_EQ(grid.GetTopRow(), 3);
    driver.Wheel(grid.m_hWnd, At(kName, 2), WHEEL_DELTA);
    EXPECT_EQ(grid.GetTopRow(), 0);
}

TEST_F(VirtualGridTest, TheFocusScrollsIntoViewAndTheCountKeepsIt) {
    grid.SetFocusCell(CGridCoord(kName, 19));
    EXPECT_EQ(grid.GetTopRow(), 20 - 15);
    grid.SetRowCount(10);
    EXPECT_LT(grid.GetFocusRow(), 10);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.GetFocusRow(), -1) << "no rows, no focus row";
    grid.SetRowCount(5);
    grid.SetFocusCell(CGridCoord(kName, 3));
    EXPECT_EQ(grid.GetFocusRow(), 3);
}

// ---- Header, right click, title tip ----------------------------------------------------------

TEST_F(VirtualGridTest, HeaderClicksAndRightClicksReachTheParent) {
    const RECT header = grid.GetHeaderRect();
    const RECT name = grid.GetCellRect(CGridCoord(kName, 0));
    driver.Click(grid.m_hWnd, POINT{(name.left + name.right) / 2, header.bottom / 2});
    EXPECT_EQ(parent.Heard("SECTIONCLICK").size(), 1u);
    Click(kQuantity, 3);
    parent.Clear();
    driver.Click(grid.m_hWnd, At(kName, 6), 1);
    EXPECT_EQ(parent.Heard("RBUTTONDOWN"), std::vector<std::string>{"RBUTTONDOWN 2,3"})
        << "the right button reports the focus cell, not the cell under the mouse";
}

TEST_F(VirtualGridTest, DraggingASectionBorderSizesItsColumn) {
    const RECT header = grid.GetHeaderRect();
    const int border = grid.GetColumnRight(kName);
    driver.Drag(grid.m_hWnd, POINT{border - 2, header.bottom / 2},
                POINT{border + 38, header.bottom / 2});
    EXPECT_EQ(grid.GetColumn(kName)->GetWidth(), 160);
    EXPECT_EQ(grid.GetColumnLeft(kQuantity), border + 40);
}

TEST_F(VirtualGridTest, ColumnEdgesFollowWidthsVisibilityAndNewColumns) {
    const struct {
        const char* edit;
        std::function<void()> apply;
    } edits[] = {
        {"a width", [this] { grid.GetColumn(kQuantity)->SetWidth(33); }},
        {"a column hidden", [this] { grid.GetColumn(kUnit)->SetVisible(FALSE); }},
        {"a limit", [this] { grid.GetColumn(kName)->SetMaxWidth(50); }},
        {"a column added", [this] { grid.AddColumn("备注", 70, 0); }},
        {"a column shown", [this] { grid.GetColumn(kUnit)->SetVisible(TRUE); }},
    };
    for (const auto& each : edits) {
        each.apply();
        SCOPED_TRACE(each.edit);
        int left = grid.GetColumnLeft(0);
        for (int col = 0; col < grid.GetColumns()->GetCount(); ++col) {
            EXPECT_EQ(grid.GetColumnLeft(col), left) << "column " << col;
            left += grid.GetColumn(col)->GetWidth();
            EXPECT_EQ(grid.GetColumnRight(col), left) << "column " << col;
        }
        EXPECT_EQ(grid.GetColumnsWidth(0, grid.GetColumns()->GetLastIndex()),
                  left - grid.GetColumnLeft(0));
    }
}

TEST_F(VirtualGridTest, TheTitleTipShowsTextThatDoesNotFitAndPassesClicksOn) {
    grid.SetCellTips(TRUE);
    parent.data.SetCell(4, kName, "220kV 架空线路导线架设张力放线 LGJ-400/35");
    Click(kQuantity, 0);
    driver.MouseMove(grid.m_hWnd, At(kName, 3));
    HWND tip = FindWindowByClass("ZTitleTip");
    EXPECT_TRUE(tip == nullptr || !IsWindowVisible(tip)) << "a text that fits shows no tip";
    driver.MouseMove(grid.m_hWnd, At(kName, 4));
    tip = FindWindowByClass("ZTitleTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(IsWindowVisible(tip));
    // A click on the tip reaches the cell under it, and ends there: the next click, beside the
    // grid, reaches its own window.
    driver.Click(tip, POINT{12, 5});
    driver.Pump();
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(Focus(), CGridCoord(kName, 4));
    HWND button = CreateWindowEx(0, "BUTTON", "计算", WS_CHILD | WS_VISIBLE, 10, 330, 60, 24,
                                 parent.Window(), reinterpret_cast<HMENU>(intptr_t(77)), nullptr,
                                 nullptr);
    const std::shared_ptr<ui::NotificationLog> log = driver.RecordNotifications(parent.Window());
    driver.Click(button);
    EXPECT_TRUE(log->Has(WM_COMMAND, 77, BN_CLICKED));
}

} // namespace

} // namespace virtual_grid_test
