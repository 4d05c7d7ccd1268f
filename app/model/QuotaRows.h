// Edits of a project item's quota rows: new rows, copies, deletions and rows dropped in from a
// drag. New rows and copies take their ids from the document's quota-row counter; the document
// is marked modified by the caller, which also announces the change to the views.
#pragma once

#include "app/model/OwnedRows.h"

class ArrivingWork;
class CLombDoc;
class de;
class xm;
class zcjg;

// A new row (quota number "预:?", name "名称:?", all else the defaults) inserted before row
// `index`; an index outside the rows appends it.
de* InsertNewQuotaRow(CLombDoc& doc, xm& item, int index);
// A copy of row `index` with a new id, "(复制)" after its name, inserted right after it; null
// when there is no such row.
de* CopyQuotaRow(CLombDoc& doc, xm& item, int index);
// Destroys row `index`; FALSE when there is none.
bool DeleteQuotaRow(xm& item, int index);
// Destroys every row; FALSE when there was none.
bool DeleteAllQuotaRows(xm& item);

// The rows of a drag that started on an item's own rows (the owner is the item).
using QuotaRowDrag = RowBlockDrag;
using QuotaRowDrop = RowDrop;

// Rows dropped before row `target` of the item (-2: after the last row), by the rule of
// DropRows: a move of the item's own dragged rows takes exactly those rows; any other drop
// inserts copies of the carrier's rows with new ids, each taken by `arriving` when given.
QuotaRowDrop DropQuotaRows(CLombDoc& doc, xm& item, const xm& carrier, int target,
                           const QuotaRowDrag* own, ArrivingWork* arriving = nullptr);

// A quota row for a library material, under the next quota-row id (the counter advances): its
// code, name and unit; an installation-material row (category 2) priced at the material's
// budget price with its loss and unit weight, or for equipment (a negative transport category)
// an equipment row (category 3) named after the material, whose equipment unit price is the
// budget price in whole units, so that its equipment cost is quantity x price.
de* MakeMaterialQuotaRow(int* pNextDeId, const zcjg& material);
