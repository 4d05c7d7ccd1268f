// Edits of a fee table's fee items: new items, copies, deletions, moves, rows dragged out and
// dropped in, and the table's single total item. Fee items carry no ids, so a copy is the item's
// copy. A table's items hold different codes: every edit that adds items gives an added item
// whose code another item holds the empty code, and says which it gave it.
// The caller marks the document modified and announces the change to the views.
#pragma once

#include "app/model/OwnedRows.h"

#include "platform/base/CString.h"

#include <memory>
#include <vector>

class qf;
class qfb;

// A new default item inserted before item `index`; an index outside the items appends it.
qf* InsertNewFeeItem(qfb& table, int index);
// An item added to a table whose code another item of the table held: it holds the empty code.
struct EmptiedFeeCode {
    int row = -1;    // the added item, by its position in the table
    CString code;    // the code it came with, blanks trimmed
    int holder = -1; // the item that holds the code, by its position
};
using EmptiedFeeCodes = std::vector<EmptiedFeeCode>;

// A copy of item `index` inserted right after it; null when there is no such item. The copy's
// code is the item's, so the copy holds the empty code (`emptied` tells it).
qf* CopyFeeItem(qfb& table, int index, EmptiedFeeCodes* emptied = nullptr);
// Destroys item `index`; FALSE when there is none.
bool DeleteFeeItem(qfb& table, int index);
// Destroys every item; FALSE when there was none.
bool DeleteAllFeeItems(qfb& table);
// Item `from` taken out and put in at `to` (below 0 counts as 0, past the end as the end);
// FALSE when nothing moved.
bool MoveFeeItem(qfb& table, int from, int to);
// A new table holding copies of items `first` to `last`, as a drag of them carries them; null
// when those are not all items of the table.
std::unique_ptr<qfb> FeeItemsCarrier(const qfb& table, int first, int last);
// Fee items dropped before item `target` (-2: after the last), by the rule of DropRows: a move of
// the table's own dragged items (`own`, whose owner is this table) takes exactly those items; any
// other drop inserts copies of the carrier's items, of which those whose code another item holds
// (one that was there, or one dropped before it) hold the empty code (`emptied` tells them).
RowDrop DropFeeItems(qfb& table, const qfb& carrier, int target, const RowBlockDrag* own,
                     EmptiedFeeCodes* emptied = nullptr);

// The item of the table other than item `except` whose code is `code`, -1 for none. Codes are
// compared as fee formulas read them: blanks at both ends trimmed, letters without regard to case;
// an empty code is no item's. A table's items hold different codes: a formula that reads a code
// two items hold could take only one of their amounts.
int FeeCodeHolder(const qfb& table, const CString& code, int except = -1);

// Checking or unchecking "合计项" of item `index`: a table has one total item at most, so every
// other item loses the flag; the item's flag is inverted and its classification becomes 1 (the
// total's). FALSE when there is no such item.
bool ToggleTotalFeeItem(qfb& table, int index);
