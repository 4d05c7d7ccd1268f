// The grids' test parent: a window that answers the grids' notifications from a table of data,
// as a list view answers them from its records, and writes down what it hears.
#pragma once

#include "app/grid/VirtualGridNotify.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gridtest {

// The data behind a virtual grid: cells by row and column, check states, read-only cells, pick
// lists by column, columns whose texts are numbers (stored with two decimals, as prices are).
struct TableData {
    std::vector<std::vector<std::string>> cells;
    std::map<std::pair<int, int>, int> checks; // (row, col) -> state
    std::set<std::pair<int, int>> readOnly;    // (row, col)
    std::set<std::pair<int, int>> refuseFocus; // (row, col)
    std::map<int, std::vector<std::string>> pickLists;
    std::set<int> numberColumns;

    std::string Cell(int row, int col) const;
    void SetCell(int row, int col, const std::string& text);
};

class TableParent {
public:
    TableParent();
    ~TableParent();
    TableParent(const TableParent&) = delete;
    TableParent& operator=(const TableParent&) = delete;

    HWND Window() const { return m_hwnd; }

    TableData data;
    // What the parent heard, one line per notification of interest:
    // "SETCELLTEXT 2,1 12.50", "CHECKCLICK 3,0", "ROWCHANGED 1,4 focus 3", "EDITBUTTON 2,1",
    // "RBUTTONDOWN 1,2", "BEGINDRAGROWS 1-3", "DROPROWS 5 DROPEFFECT_COPY", "BEGINPASTEROW 4",
    // "ENDPASTEROW 4" (virtual grid), "BEGINPASTEROW 4,1", "ENDPASTEROW 4,1" (cell grid),
    // "ENDLABELEDIT 2,1", "APPENDROWS 3 of 5" (either grid: rows wanted, lines in all),
    // "BEGINLABELEDIT 2,1", "ITEMCHANGED 2,1" ... (virtual grid cells as col,row; cell grid
    // cells as row,col).
    std::vector<std::string> heard;
    // Runs for every WM_NOTIFY after the table's own answer (grid operations from a handler).
    std::function<void(NMHDR*)> extra;
    // Every WM_NOTIFY code, in order.
    std::vector<UINT> codes;
    // The focus row the grid reported while VGN_ROWCHANGED was handled.
    std::function<int()> focusRowDuringRowChange;

    std::vector<std::string> Heard(const std::string& prefix) const;
    LRESULT OnNotifyFor(NMHDR* header);
    void Clear() {
        heard.clear();
        codes.clear();
    }

private:
    void AnswerVirtualGrid(NMVGRID& record);

    HWND m_hwnd = nullptr;
};

// A fixture with the test driver (null presenter, virtual clock, fake text metrics) and a parent.
class GridTest : public ::testing::Test {
protected:
    ui::TestDriver driver;
    TableParent parent;
};

// The keys that open a list cell's list, as they open a combo box's: F4, Alt+Down, Alt+Up.
struct ListOpener {
    const char* what;
    UINT key;
    int modifiers; // ui::TestDriver::Modifiers
};
const std::vector<ListOpener>& ListOpeners();

// Where the windows tell the screen the caret is, which an input method opens its candidates
// beside: a presenter that writes down the foot of the caret it was told last (left edge and
// bottom, in its top-level window), for the life of the object.
class ToldCaret {
public:
    ToldCaret();
    ~ToldCaret();
    ToldCaret(const ToldCaret&) = delete;
    ToldCaret& operator=(const ToldCaret&) = delete;

    HWND top = nullptr;
    POINT foot{-1, -1};
};
// The foot of a cell (its rectangle in the grid's client area) in the grid's top-level window.
POINT CellFoot(HWND grid, const RECT& cell);
// Expects the caret told last at the foot of the grid's current cell, the grid with the keyboard.
void ExpectToldAtCell(const ToldCaret& told, HWND grid, const RECT& cell);
// Expects the caret told last to be the caret of the window with the keyboard (an open editor's).
void ExpectToldAtCaret(const ToldCaret& told);
// Keys that move the current cell, some scrolling the grid under it.
struct CellKey {
    const char* what;
    UINT key;
    int modifiers; // ui::TestDriver::Modifiers
};
const std::vector<CellKey>& CellMovingKeys();

} // namespace gridtest
