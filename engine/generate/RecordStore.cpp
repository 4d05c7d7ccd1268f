#include "engine/generate/RecordStore.h"

#include "engine/generate/FieldValues.h"

#include "reuse/FVException.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace fvegn {

namespace {

constexpr size_t kOneBytePrefixMax = 254;
constexpr size_t kShortPrefixMax = 0xFFFE;

void WriteLe(BYTE* out, uint64_t value, size_t bytes) {
    for (size_t i = 0; i < bytes; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

uint64_t ReadLe(const BYTE* in, size_t bytes) {
    uint64_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
        value |= static_cast<uint64_t>(in[i]) << (8 * i);
    return value;
}

[[noreturn]] void ThrowOutOfMemory() {
    throw FVReuse::CFVException(FVReuse::IDS_FV_OUT_OF_MEMORY_RECORDS);
}

// The buffer lives in address space reserved once for all it may grow to, so it never moves:
// growing it makes more of the reservation usable, and records are never copied. Only the pages
// written are backed by memory. The first touch of a small page is costly (on virtual machines
// especially, where the faults took a good part of a large run), so past a head of small pages
// the buffer asks for huge pages, and past the head usable memory grows by whole huge pages, as a
// huge page can back only a range usable in full. The head keeps small runs (and the stores of
// group instances) from taking and clearing a huge page each.
constexpr size_t kHugePage = 2 * 1024 * 1024;
constexpr size_t kSmallPagesHead = 256 * 1024;

size_t RoundUpToHugePage(size_t size) {
    return (size + kHugePage - 1) / kHugePage * kHugePage;
}

// The usable size that holds `capacity` bytes: the head, then whole huge pages.
size_t UsableSizeFor(size_t capacity) {
    if (capacity <= kSmallPagesHead)
        return kSmallPagesHead;
    return kSmallPagesHead + RoundUpToHugePage(capacity - kSmallPagesHead);
}

// Address space of `size` bytes (a size UsableSizeFor gives) whose head ends at a huge-page
// boundary, not usable yet.
BYTE* ReserveAddressSpace(size_t size) {
    void* block = mmap(nullptr, size + kHugePage, PROT_NONE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED)
        return nullptr;
    BYTE* const start = static_cast<BYTE*>(block);
    BYTE* const aligned = reinterpret_cast<BYTE*>(
        RoundUpToHugePage(reinterpret_cast<uintptr_t>(start + kSmallPagesHead)));
    BYTE* const buffer = aligned - kSmallPagesHead;
    if (buffer > start)
        munmap(start, static_cast<size_t>(buffer - start));
    munmap(buffer + size, static_cast<size_t>(start + kHugePage - buffer));
    // Only a hint: without huge pages the buffer works the same.
    if (size > kSmallPagesHead)
        madvise(aligned, size - kSmallPagesHead, MADV_HUGEPAGE);
    return buffer;
}

} // namespace

size_t LengthPrefixSize(size_t length) {
    if (length <= kOneBytePrefixMax)
        return 1;
    if (length <= kShortPrefixMax)
        return 3;
    return 7;
}

size_t WriteLengthPrefix(BYTE* out, size_t length) {
    if (length <= kOneBytePrefixMax) {
        out[0] = static_cast<BYTE>(length);
        return 1;
    }
    out[0] = 0xFF;
    if (length <= kShortPrefixMax) {
        WriteLe(out + 1, length, 2);
        return 3;
    }
    WriteLe(out + 1, 0xFFFF, 2);
    WriteLe(out + 3, length, 4);
    return 7;
}

bool ReadLengthPrefix(const BYTE* data, size_t available, size_t& length, size_t& prefixSize) {
    if (available < 1)
        return false;
    if (data[0] != 0xFF) {
        length = data[0];
        prefixSize = 1;
        return true;
    }
    if (available < 3)
        return false;
    length = static_cast<size_t>(ReadLe(data + 1, 2));
    prefixSize = 3;
    if (length != 0xFFFF)
        return true;
    if (available < 7)
        return false;
    length = static_cast<size_t>(ReadLe(data + 3, 4));
    prefixSize = 7;
    return true;
}

CFVRecordStore::CFVRecordStore(std::vector<CComPtr<CFVField>> fields, size_t memoryBudget)
    : m_fields(std::move(fields)), m_memoryBudget(memoryBudget),
      m_bitmapSize((m_fields.size() + 7) / 8), m_bitmap(m_bitmapSize), m_values(m_fields.size()) {
    Reset();
}

CFVRecordStore::~CFVRecordStore() {
    for (CFVField* field : m_fields)
        field->ForgetPoolData();
    FreeBuffer();
}

void CFVRecordStore::FreeBuffer() {
    if (m_buffer)
        munmap(m_buffer, m_reserved);
    m_buffer = nullptr;
    m_reserved = 0;
    m_usable = 0;
    m_capacity = 0;
    m_used = 0;
}

bool CFVRecordStore::MakeUsable(size_t capacity) {
    const size_t usable = UsableSizeFor(capacity);
    if (usable <= m_usable)
        return true;
    if (usable > m_reserved ||
        mprotect(m_buffer + m_usable, usable - m_usable, PROT_READ | PROT_WRITE) != 0)
        return false;
    m_usable = usable;
    return true;
}

void CFVRecordStore::Reset() {
    FreeBuffer();
    m_offsets.assign(1, 0);
    m_current = kResetPosition;
    // The buffer never grows past the budget or the 32-bit offsets, nor shrinks below its first
    // size.
    const size_t largest =
        std::max(kInitialCapacity, std::min(m_memoryBudget, kCapacityLimit));
    m_buffer = ReserveAddressSpace(UsableSizeFor(largest));
    if (!m_buffer)
        ThrowOutOfMemory();
    m_reserved = UsableSizeFor(largest);
    if (!MakeUsable(kInitialCapacity))
        ThrowOutOfMemory();
    m_capacity = kInitialCapacity;
}

void CFVRecordStore::Empty() {
    // Values that point at the records being discarded forget them first.
    for (CFVField* field : m_fields)
        field->ForgetPoolData();
    Reset();
}

void CFVRecordStore::Reserve(size_t n) {
    // The budget holds below the first buffer's size too, and counts the offset the record being
    // written will take. Both limits are far below the range of size_t, so the sums cannot wrap.
    const size_t kept = m_used + (m_offsets.size() + 1) * sizeof(uint32_t);
    if (kept > m_memoryBudget || n > m_memoryBudget - kept || n > kCapacityLimit - m_used)
        ThrowOutOfMemory();
    if (n <= m_capacity - m_used)
        return;
    const size_t growth = std::max(2 * n, std::min(m_capacity, kMaxGrowthStep));
    const size_t capacity = std::min({m_capacity + growth, kCapacityLimit, m_memoryBudget});
    if (!MakeUsable(capacity))
        ThrowOutOfMemory();
    m_capacity = capacity;
}

void CFVRecordStore::AppendCurrent() {
    // Record numbers are 32-bit and the count must stay below the reset position.
    if (GetRecordCount() >= kResetPosition - 1)
        ThrowOutOfMemory();
    // The record is measured first, so that the buffer grows at most once for it and a record
    // that does not fit is refused before any byte of it is written.
    std::fill(m_bitmap.begin(), m_bitmap.end(), 0);
    size_t size = m_bitmapSize;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        FieldPostInfo& info = m_values[i];
        if (m_fields[i]->IsNull()) {
            m_bitmap[i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
            info = FieldPostInfo();
            continue;
        }
        info = m_fields[i]->Value().FetchValuePostInfo();
        if (info.size > kMaxStoredValueBytes)
            ThrowOutOfMemory();
        size += (info.hasLengthPrefix ? LengthPrefixSize(info.size) : 0) + info.size;
    }
    Reserve(size);
    BYTE* out = m_buffer + m_used;
    if (m_bitmapSize > 0)
        std::memcpy(out, m_bitmap.data(), m_bitmapSize);
    out += m_bitmapSize;
    for (const FieldPostInfo& info : m_values) {
        if (info.hasLengthPrefix)
            out += WriteLengthPrefix(out, info.size);
        if (info.size > 0)
            std::memcpy(out, info.address, info.size);
        out += info.size;
    }
    // The record counts once its offset is kept: without room for that, it was never stored.
    try {
        m_offsets.push_back(static_cast<uint32_t>(m_used + size));
    } catch (const std::bad_alloc&) {
        ThrowOutOfMemory();
    }
    m_used += size;
}

void CFVRecordStore::LoadRecord() {
    const LONG count = GetRecordCount();
    if (count == 0) {
        // Nothing to load: the fields read as null rather than as stale values.
        for (CFVField* field : m_fields) {
            field->ForgetPoolData();
            field->SetNull(true);
        }
        return;
    }
    const LONG number = std::clamp<LONG>(m_current, 0, count - 1);
    const BYTE* const record = m_buffer + m_offsets[number];
    const size_t size = m_offsets[number + 1] - m_offsets[number];
    size_t position = m_bitmapSize;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        CFVField* field = m_fields[i];
        const bool isNull = (record[i / 8] & (0x80 >> (i % 8))) != 0;
        size_t consumed = 0;
        // A field whose type changed since the record was stored may not read it: it is null.
        if (isNull || !field->CopyFromPool(record + position, size - position, consumed)) {
            field->ForgetPoolData();
            field->SetNull(true);
            continue;
        }
        position += consumed;
    }
}

void CFVRecordStore::First() {
    const LONG previous = m_current;
    m_current = 0;
    if (previous > 0)
        LoadRecord();
}

void CFVRecordStore::Next() {
    const LONG count = GetRecordCount();
    if (m_current < 0)
        m_current = 0;
    if (m_current >= count)
        return;
    ++m_current;
    if (m_current < count)
        LoadRecord();
}

void CFVRecordStore::Prior() {
    const LONG count = GetRecordCount();
    if (m_current >= count)
        m_current = count - 1;
    if (m_current < 0)
        return;
    --m_current;
    if (m_current >= 0)
        LoadRecord();
}

void CFVRecordStore::Last() {
    const LONG count = GetRecordCount();
    const bool load = m_current < count - 1;
    m_current = count - 1;
    if (load)
        LoadRecord();
}

void CFVRecordStore::MoveBy(LONG count) {
    const LONG records = GetRecordCount();
    if (count == 0)
        return;
    // Sums are taken in 64 bits: a count near the 32-bit limits must not wrap.
    if (count < 0) {
        if (m_current <= 0) {
            m_current = -1;
            return;
        }
        m_current = static_cast<LONG>(std::max<LONGLONG>(LONGLONG(m_current) + count, -1));
        LoadRecord();
        return;
    }
    if (m_current >= records - 1) {
        m_current = records;
        return;
    }
    m_current = static_cast<LONG>(std::min<LONGLONG>(LONGLONG(m_current) + count, records));
    LoadRecord();
}

void CFVRecordStore::MoveTo(LONG number) {
    const LONG count = GetRecordCount();
    if (number < 0) {
        First();
        Prior();
        return;
    }
    if (number >= count) {
        Last();
        Next();
        return;
    }
    if (number == m_current)
        return;
    m_current = number;
    LoadRecord();
}

} // namespace fvegn
