// The column layouts of "Grid.dat" applied to a virtual grid, as every list view sets its grid up.
// A layout line is "caption=width,cell alignment,header alignment,hidden,data field,editor kind";
// editor kinds: "textbox" or empty (plain text), "listbox" (pick list, typing allowed), "list"
// (pick list only), "checkbox" (a check box filling a read-only cell), "check" (a check box
// beside editable text), "buttom" (an ellipsis button).
//
// A line whose width is not a whole number from 0 to 10000, or whose editor kind is unknown, is
// skipped whole and reported through the message function ("bad column in the Grid.dat: ..."):
// the other lines still make their columns. Columns carry their data field, by which views map
// them to record fields.
#pragma once

#include "platform/base/CString.h"

#include <functional>

class CVirtualGridCtrl;
struct RowDrop;
struct SysSection;

// What the views set after the columns; heights in pixels of a 96-dot screen, which the grid
// gets at the screen's scale.
struct GridLayoutOptions {
    bool allowEdit = true;
    int fixedCount = 1;
    int sectionHeight = 26;
    int rowHeight = 18;
    int checkStyle = 0; // 1: flat check boxes
};

using GridLayoutMessage = std::function<void(const CString& message)>;

// Appends the layout's columns to the grid; returns the number of columns made.
int ApplyGridLayout(CVirtualGridCtrl& grid, const SysSection& layout, const char* layoutName,
                    const GridLayoutOptions& options, const GridLayoutMessage& showMessage);
// The same for a layout of the process-wide "Grid.dat" tables.
int ApplyGridLayout(CVirtualGridCtrl& grid, const char* layoutName,
                    const GridLayoutOptions& options, const GridLayoutMessage& showMessage);

// The data field of the column, by which the views know it; empty for no such column.
CString ColumnField(const CVirtualGridCtrl& grid, int col);
// The column of the focus cell; without one the first column after the fixed ones, where the
// views put the focus.
int FocusColumn(const CVirtualGridCtrl& grid);
// The row the focus goes to when the grid shows `count` rows again: the focus row while it is
// one of them, else the first row (none without rows) or the last.
int FocusRowFor(const CVirtualGridCtrl& grid, int count);
// Puts the focus on row `row`, kept within the grid's rows, in the focus column; nothing
// without rows.
void FocusGridRow(CVirtualGridCtrl& grid, int row);
// Selects the `count` rows from row `first` across the columns after the fixed ones.
void SelectGridRows(CVirtualGridCtrl& grid, int first, int count);
// The grid after a drop: `rows` rows, the focus on the first dropped row and the dropped rows
// selected.
void ShowDroppedRows(CVirtualGridCtrl& grid, int rows, const RowDrop& drop);
