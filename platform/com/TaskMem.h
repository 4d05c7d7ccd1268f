// The task allocator: memory that one module allocates and another frees, such as the buffers the
// report engine hands to its callers. Every module reaches the same allocator through this
// shared library.
#pragma once

#include "platform/com/ComTypes.h"

// Null when memory runs out. A request for 0 bytes returns a valid, distinct block.
void* CoTaskMemAlloc(SIZE_T size);
// As realloc: a null block allocates; size 0 frees the block and returns null.
void* CoTaskMemRealloc(void* block, SIZE_T size);
// Accepts null.
void CoTaskMemFree(void* block);
