// The owner-data grids of the views recognise a column by its data field, never by its position.
#pragma once

#include "platform/base/CString.h"

class CVirtualGridCtrl;

// The data field of the column; empty for a column that does not exist.
CString GridFieldOf(const CVirtualGridCtrl& grid, int col);
// The focused column, or the first column after the fixed ones while none is focused.
int GridFocusCol(const CVirtualGridCtrl& grid);
