// Rows dropped into an owned list of records (quota rows of an item, fee items of a fee table):
// a move of the list's own dragged block, or copies of a carrier's rows.
#pragma once

#include "platform/mfc/ObArray.h"
#include "platform/mfc/TypedPtrArray.h"

// The rows of a drag that started on the list itself.
struct RowBlock {
    int first = -1;
    int last = -1;
};

// What a drop did: the row where the dropped rows begin and how many there are; count 0 when
// nothing changed.
struct RowDrop {
    int first = -1;
    int count = 0;
};

// Rows dropped before row `target` of the list (-2: after the last row). A move of the list's
// own dragged block (`own`) takes exactly those rows out and puts them in at the target,
// unchanged: a target within the block or right below it leaves the order as it was. Any other
// drop inserts `makeCopy` of each carried row, in order.
template <class T, class MakeCopy>
RowDrop DropRows(CTypedPtrArray<CObArray, T*>& rows, const CTypedPtrArray<CObArray, T*>& carried,
                 int target, const RowBlock* own, MakeCopy makeCopy) {
    constexpr int kBelowLastRow = -2;
    const int count = rows.GetSize();
    if (target != kBelowLastRow && (target < 0 || target > count))
        return {};
    const int at = target == kBelowLastRow ? count : target;
    CTypedPtrArray<CObArray, T*> dropped;
    const bool move = own && own->first >= 0 && own->first <= own->last && own->last < count;
    if (move) {
        // On the block itself or right below it, the rows would land where they are.
        if (at >= own->first && at <= own->last + 1)
            return {};
        const int moved = own->last - own->first + 1;
        for (int i = own->first; i <= own->last; ++i)
            dropped.Add(rows[i]);
        rows.RemoveAt(own->first, moved);
        const int into = at > own->last ? at - moved : at;
        rows.InsertAt(into, &dropped);
        return {into, moved};
    }
    if (carried.GetSize() == 0)
        return {};
    for (int i = 0; i < carried.GetSize(); ++i)
        dropped.Add(makeCopy(*carried[i]));
    rows.InsertAt(at, &dropped);
    return {at, int(dropped.GetSize())};
}
