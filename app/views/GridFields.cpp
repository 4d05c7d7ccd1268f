/*
 * Finds a column's field and the column to focus, and shows the rows a drop inserted.
 */
#include "app/views/GridFields.h"

#include "app/grid/VirtualGrid.h"
#include "app/views/GridDrops.h"

CString GridFieldOf(const CVirtualGridCtrl& grid, int col) {
    const CGridColumn* column = grid.GetColumn(col);
    return column ? column->GetFieldName() : CString();
}

int GridFocusCol(const CVirtualGridCtrl& grid) {
    const int col = grid.GetFocusCol();
    return col >= 0 ? col : grid.GetFixedCount();
}

void ShowDroppedRows(CVirtualGridCtrl& grid, int rows, const RowDrop& drop) {
    // The count comes first, since dropped rows may lie past the old end.
    grid.SetRowCount(rows);
    grid.SetFocusCell(CGridCoord(GridFocusCol(grid), drop.first));
    const int lastCol = grid.GetColumns()->GetCount() - 1;
    // A drop of 3 rows at row 4 selects rows 4 to 6.
    if (lastCol >= 0)
        grid.SetSelection(CGridCoord(grid.GetFixedCount(), drop.first),
                          CGridCoord(lastCol, drop.first + drop.count - 1));
}
