/*
 * Names a grid column for messages, falling back to its data field without a header section.
 */
#include "app/views/ColumnCaption.h"

#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGrid.h"

CString ColumnCaption(const CVirtualGridCtrl& grid, int col) {
    const CGridHeaderSection* section = grid.GetHeader()->GetSections()->GetItem(col);
    return section ? section->GetCaption() : ColumnField(grid, col);
}
