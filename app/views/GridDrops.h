// Rows dropped on an owner-data grid under a "Tarn_" format: the drop's checks and the reading
// of its payload, which the list views share, and the grid shown again after the drop.
#pragma once

#include "app/common/ObjectTransfer.h"
#include "app/grid/VirtualGridNotify.h"
#include "app/model/RowDrop.h"

#include <memory>

class CVirtualGridCtrl;

// Reads the drop's payload (outside input) into a fresh carrier and hands it to `drop` with the
// target row and the grid's own dragged block when the drop moves it (`drag`, which a move
// clears: the block cannot move twice). Nothing happens for a drop on no row or with no effect,
// and a payload that does not read shows `failure`.
template <class Carrier, class Drop>
RowDrop DropGridRows(const NMVGRID& record, RowBlock& drag, const char* format, const char* failure,
                     Drop drop) {
    const int target = record.row;
    if (target == -1 || target < VGRID_BELOW_LAST_ROW || record.text == "DROPEFFECT_NONE")
        return {};
    std::unique_ptr<Carrier> carrier = transfer::ReadObject<Carrier>(record.dataObject, format, failure);
    if (!carrier)
        return {};
    // Only the grid's own drag moves rows; any other drop inserts copies.
    const bool ownMove = record.text == "DROPEFFECT_MOVE" && drag.first >= 0;
    const RowDrop dropped = drop(*carrier, target, ownMove ? &drag : nullptr);
    if (ownMove && dropped.count > 0)
        drag = RowBlock();
    return dropped;
}

// The grid after a drop: `rows` rows, the focus on the first dropped row and the dropped rows
// selected.
void ShowDroppedRows(CVirtualGridCtrl& grid, int rows, const RowDrop& drop);
