// The operations every list of owned records shares (quota rows of an item, project items of a
// sub-project or an item, the document's sub-projects): inserting, destroying and moving entries
// by position, copies of a block of rows for a drag, and rows dropped from a drag.
//
// A drop that moves a list's own dragged rows takes exactly those rows out and puts them back at
// the target, unchanged: no other entry is touched, whatever the ids of the dropped records. Any
// other drop inserts copies of the dropped records, made by the caller (with new ids).
#pragma once

#include "platform/mfc/TypedPtrArray.h"

class CObject;

template <class T> using OwnedRows = CTypedPtrArray<CObArray, T*>;

template <class T> bool IsRowOf(const OwnedRows<T>& rows, int index) {
    return index >= 0 && index < rows.GetSize();
}

// Inserts the row before entry `index`; an index outside the rows appends it. Returns the row.
template <class T> T* InsertRowAt(OwnedRows<T>& rows, int index, T* row) {
    if (IsRowOf(rows, index))
        rows.InsertAt(index, row);
    else
        rows.Add(row);
    return row;
}

// Destroys entry `index`; FALSE when there is none.
template <class T> bool DestroyRow(OwnedRows<T>& rows, int index) {
    if (!IsRowOf(rows, index))
        return false;
    delete rows[index];
    rows.RemoveAt(index);
    return true;
}

// Destroys every entry, the last first; FALSE when there was none.
template <class T> bool DestroyAllRows(OwnedRows<T>& rows) {
    const int count = rows.GetSize();
    for (int i = count - 1; i >= 0; --i)
        delete rows[i];
    rows.RemoveAll();
    return count > 0;
}

// Appends copies of rows `first` to `last` to `into`; FALSE, and nothing is appended, when those
// are not all rows of the list.
template <class T>
bool CopyRowBlock(const OwnedRows<T>& rows, int first, int last, OwnedRows<T>& into) {
    if (first < 0 || last < first || !IsRowOf(rows, last))
        return false;
    for (int i = first; i <= last; ++i)
        into.Add(new T(*rows[i]));
    return true;
}

// Moves entry `from` to position `to` (a position past the rows is the last one); FALSE, and
// nothing changes, when there is no entry `from` or it is already there.
template <class T> bool MoveRowTo(OwnedRows<T>& rows, int from, int to) {
    if (!IsRowOf(rows, from))
        return false;
    if (to < 0)
        to = 0;
    if (to > rows.GetSize() - 1)
        to = rows.GetSize() - 1;
    if (to == from)
        return false;
    T* row = rows[from];
    rows.RemoveAt(from);
    rows.InsertAt(to, row);
    return true;
}

// The rows of a drag that started on a list's own rows: the object that holds the list, and the
// first and last row of the block.
struct RowBlockDrag {
    const CObject* owner = nullptr;
    int first = -1;
    int last = -1;
};

// The target of a drop below the last row.
inline constexpr int kDropBelowLastRow = -2;

// What a drop did: the row where the dropped rows begin and how many there are; count 0 when
// nothing changed.
struct RowDrop {
    int first = -1;
    int count = 0;
};

// Whether `own` is a dragged block of these rows, held by `owner`: a drop of it moves it.
template <class T>
bool IsOwnRowBlock(const OwnedRows<T>& rows, const CObject* owner, const RowBlockDrag* own) {
    return own && own->owner == owner && IsRowOf(rows, own->first) && IsRowOf(rows, own->last) &&
           own->first <= own->last;
}

// Rows dropped before row `target` of the list held by `owner` (-2: after the last row). A move
// of the list's own dragged rows (`own`, whose owner is this one) takes exactly those rows out
// and puts them in at the target: a target within the block or right below it leaves the order
// as it was. Any other drop inserts `copy(i)` for each of the `count` dropped records.
template <class T, class MakeCopy>
RowDrop DropRows(OwnedRows<T>& rows, const CObject* owner, int count, int target,
                 const RowBlockDrag* own, MakeCopy copy) {
    const int size = rows.GetSize();
    if (target != kDropBelowLastRow && (target < 0 || target > size))
        return {};
    const int at = target == kDropBelowLastRow ? size : target;
    OwnedRows<T> dropped;
    if (IsOwnRowBlock(rows, owner, own)) {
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
    if (count <= 0)
        return {};
    for (int i = 0; i < count; ++i)
        dropped.Add(copy(i));
    rows.InsertAt(at, &dropped);
    return {at, count};
}
