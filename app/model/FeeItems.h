// Edits of a fee table's fee items: new items, copies, deletions, moves, rows dropped in from a
// drag, and the table's single total item. Fee items carry no ids, so a copy is the item's copy.
// The caller marks the document modified and announces the change to the views.
#pragma once

#include "app/model/RowDrop.h"

class qf;
class qfb;

// A new default item inserted before item `index`; an index outside the items appends it.
qf* InsertNewFeeItem(qfb& table, int index);
// A copy of item `index` inserted right after it; null when there is no such item.
qf* CopyFeeItem(qfb& table, int index);
// Destroys item `index`; FALSE when there is none.
bool DeleteFeeItem(qfb& table, int index);
// Destroys every item; FALSE when there was none.
bool DeleteAllFeeItems(qfb& table);
// Item `from` taken out and put in at `to` (below 0 counts as 0, past the end as the end);
// FALSE when nothing moved.
bool MoveFeeItem(qfb& table, int from, int to);
// Fee items dropped before item `target` (-2: after the last); `own` is the table's own dragged
// block when the drop moves it (RowDrop.h), else copies of the carrier's items are inserted.
RowDrop DropFeeItems(qfb& table, const qfb& carrier, int target, const RowBlock* own);

// Checking or unchecking "合计项" of item `index`: a table has one total item at most, so every
// other item loses the flag; the item's flag is inverted and its classification becomes 1 (the
// total's). FALSE when there is no such item.
bool ToggleTotalFeeItem(qfb& table, int index);
