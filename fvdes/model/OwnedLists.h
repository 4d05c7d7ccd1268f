// Positions in the ordered lists of owned design objects (vectors of unique pointers): sections,
// parameters, columns, groups. Collection dialogs and undo move entries by these positions.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

namespace fvdes {

// The position of the element in the list, or -1 when the list does not own it. Sought from the
// end: the elements that were added last are the ones pasted, undone and removed again.
template <class List, class T> int IndexInOwnedList(const List& list, const T* element) {
    for (std::size_t i = list.size(); i-- > 0;)
        if (list[i].get() == element)
            return static_cast<int>(i);
    return -1;
}

// Moves the entry at from to position to (kept within the list); nothing when from is outside.
template <class List> void MoveInOwnedList(List& list, int from, int to) {
    if (from < 0 || from >= static_cast<int>(list.size()))
        return;
    auto moved = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    to = std::clamp(to, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + to, std::move(moved));
}

} // namespace fvdes
