/*
 * Keeps memory blocks as byte vectors in one process-wide table and hands out handles that are
 * keys into it, not addresses. The functions take the table's mutex and look the handle up, so one
 * that names no live block yields a failure value. The mutex covers the table only: callers use
 * the pointer from GlobalLock after it has been released.
 */
#include "platform/ui/GlobalMemory.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kMaxBlock = size_t(1) << 30;

struct Blocks {
    std::mutex mutex;
    std::unordered_map<HGLOBAL, std::unique_ptr<std::vector<BYTE>>> live;
    uintptr_t next = 0x20000;
};

Blocks& TheBlocks() {
    static Blocks blocks;
    return blocks;
}

std::vector<BYTE>* Lookup(Blocks& blocks, HGLOBAL block) {
    auto it = blocks.live.find(block);
    return it == blocks.live.end() ? nullptr : it->second.get();
}

} // namespace

HGLOBAL GlobalAlloc(UINT /*flags*/, size_t bytes) {
    if (bytes > kMaxBlock)
        return nullptr;
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    // The counter only moves forward, so the handle of a freed block is not given to the next one.
    // The first handle is 0x20008.
    blocks.next += 8;
    const HGLOBAL handle = reinterpret_cast<HGLOBAL>(blocks.next);
    blocks.live[handle] = std::make_unique<std::vector<BYTE>>(bytes ? bytes : 1, BYTE(0));
    if (!bytes)
        blocks.live[handle]->clear();
    return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT /*flags*/) {
    if (bytes > kMaxBlock)
        return nullptr;
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    std::vector<BYTE>* data = Lookup(blocks, block);
    if (!data)
        return nullptr;
    // Growing may move the bytes, so a pointer from an earlier GlobalLock must be fetched again.
    data->resize(bytes, BYTE(0));
    return block;
}

void* GlobalLock(HGLOBAL block) {
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    std::vector<BYTE>* data = Lookup(blocks, block);
    if (!data)
        return nullptr;
    // An empty vector may have no storage and return null from data(). Reserving a byte gives an
    // empty block an address, while GlobalSize still reports 0.
    if (data->empty())
        data->reserve(1);
    return data->data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    return Lookup(blocks, block) ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block) {
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    std::vector<BYTE>* data = Lookup(blocks, block);
    return data ? data->size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    Blocks& blocks = TheBlocks();
    std::lock_guard lock(blocks.mutex);
    return blocks.live.erase(block) ? nullptr : block;
}
