// The name by which a view's messages call a column of its grid: the caption the user reads in
// the column's header.
#pragma once

#include "platform/base/CString.h"

class CVirtualGridCtrl;

// The caption of the column's header section; the column's data field when the header has no
// section for it.
CString ColumnCaption(const CVirtualGridCtrl& grid, int col);
