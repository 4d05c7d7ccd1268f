// Rows of a list view's owner-data grid dragged out and dropped in under a "Tarn_" format: the
// drag of a block of the list's rows, the drop's checks and the reading of its payload, and the
// grid shown after a drop, which the list views share.
#pragma once

#include "app/common/ObjectTransfer.h"
#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGridNotify.h"
#include "app/model/OwnedRows.h"

#include <memory>

class ArrivingWork;
class CDeferredMessage;
class CLombDoc;
class CObject;
class CWnd;

// Tells the user, once the drop is over, which links of the rows that arrived could not be kept.
void PostClearedLinks(CDeferredMessage& message, CWnd& owner, const ArrivingWork& arriving);
// How records dropped, or pasted from the clipboard (`data` null), are taken in: copies that keep
// the tables they had where they were dragged or copied from, by name.
ArrivingWork ArrivingFrom(CLombDoc& doc, IDataObject* data);

// The format a list's rows travel under, and the message shown when a dropped payload does not
// read.
struct RowTransferFormat {
    const char* format;
    const char* failure;
};

// Drags the carrier (copies of the block's rows) out of the grid. While the drag runs, `drag`
// names the block, so that a drop on the same grid moves it; the dragging side removes nothing.
void RunRowBlockDrag(RowBlockDrag& drag, const RowBlockDrag& block, const char* format,
                     CObject& carrier);

// Reads the drop's payload (outside input) into a fresh carrier and hands it to `drop` with the
// target row and the grid's own dragged block when the drop moves it (`drag`, which a move
// clears: the block cannot move twice). Nothing happens for a drop on no row or with no effect,
// and a payload that does not read shows `failure`.
template <class Carrier, class Drop>
RowDrop DropGridRows(const NMVGRID& record, RowBlockDrag& drag, const char* format,
                     const char* failure, Drop drop) {
    const int target = record.row;
    if (target == -1 || target < VGRID_BELOW_LAST_ROW || record.text == "DROPEFFECT_NONE")
        return {};
    std::unique_ptr<Carrier> carrier =
        transfer::ReadObject<Carrier>(record.dataObject, format, failure);
    if (!carrier)
        return {};
    // Only the grid's own drag moves rows; any other drop inserts copies.
    const bool ownMove = record.text == "DROPEFFECT_MOVE" && drag.first >= 0;
    const RowDrop dropped = drop(*carrier, target, ownMove ? &drag : nullptr);
    if (ownMove && dropped.count > 0)
        drag = RowBlockDrag();
    return dropped;
}

// A drag the grid of a view over `table` reports for rows `record.row` to `record.col`: the
// rows' copies, which `carrier` makes (null when they are not all rows of the table), go out
// under the format. Nothing starts while another drag of the view is under way.
template <class Table>
void DragTableRows(const NMVGRID& record, RowBlockDrag& drag, const RowTransferFormat& format,
                   Table& table, std::unique_ptr<Table> (*carrier)(const Table&, int, int)) {
    if (drag.first >= 0)
        return;
    const std::unique_ptr<Table> copies = carrier(table, record.row, record.col);
    if (copies)
        RunRowBlockDrag(drag, {&table, record.row, record.col}, format.format, *copies);
}

// A drop on the grid of a view over `table`, whose grid shows the table's list `rows`: the
// payload dropped as DropGridRows does, by the model's `drop` of the table's kind (called as
// drop(table, carrier, target, own)); when the list changed, `changed()` marks the document and
// tells the other views, and the grid shows the dropped rows focused and selected.
template <class Table, class T, class Drop, class Changed>
void DropTableRows(CVirtualGridCtrl& grid, const NMVGRID& record, RowBlockDrag& drag,
                   const RowTransferFormat& format, Table& table, const OwnedRows<T>& rows,
                   Drop drop, Changed changed) {
    const RowDrop dropped =
        DropGridRows<Table>(record, drag, format.format, format.failure,
                            [&](const Table& carrier, int target, const RowBlockDrag* own) {
                                return drop(table, carrier, target, own);
                            });
    if (dropped.count == 0)
        return;
    changed();
    ShowDroppedRows(grid, rows.GetSize(), dropped);
}
