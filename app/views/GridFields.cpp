#include "app/views/GridFields.h"

#include "app/grid/VirtualGrid.h"

CString GridFieldOf(const CVirtualGridCtrl& grid, int col) {
    const CGridColumn* column = grid.GetColumn(col);
    return column ? column->GetFieldName() : CString();
}

int GridFocusCol(const CVirtualGridCtrl& grid) {
    const int col = grid.GetFocusCol();
    return col >= 0 ? col : grid.GetFixedCount();
}
