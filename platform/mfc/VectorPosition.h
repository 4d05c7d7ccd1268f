// Positions in the framework's own lists (the application's templates, a template's documents, a
// document's views): a position names an element by its index in the vector.
#pragma once

#include "platform/mfc/Position.h"

#include <cstddef>
#include <cstdint>
#include <vector>

template <class T> POSITION AfxFirstPosition(const std::vector<T*>& list) {
    return list.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

// The element at the position, which moves on to the next one (null past the last); null for a
// position that names no element.
template <class T> T* AfxNextAtPosition(const std::vector<T*>& list, POSITION& position) {
    const size_t index = reinterpret_cast<uintptr_t>(position) - 1;
    if (!position || index >= list.size()) {
        position = nullptr;
        return nullptr;
    }
    position = index + 1 < list.size() ? reinterpret_cast<POSITION>(uintptr_t(index + 2)) : nullptr;
    return list[index];
}
