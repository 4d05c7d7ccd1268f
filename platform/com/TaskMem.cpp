/*
 * Forwards the task allocator to the C heap.
 */
#include "platform/com/TaskMem.h"

#include <cstdlib>

void* CoTaskMemAlloc(SIZE_T size) {
    return std::malloc(size ? size : 1);
}

void* CoTaskMemRealloc(void* block, SIZE_T size) {
    // C libraries differ on realloc with size 0, so that case is settled here.
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void CoTaskMemFree(void* block) {
    std::free(block);
}
