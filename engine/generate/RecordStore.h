// The records of one data run, packed back to back in one growing buffer: each record is a null
// bitmap (one bit per field, highest bit first, set for a null field) followed by the encoded
// values of its non-null fields in field order; text and binary values carry a length prefix.
// Appending copies the fields' current values in; moving to a record copies its values back out
// into the fields. Nothing is allocated per record, and the buffer never moves: binary values
// read a record's bytes in place for as long as the store keeps them.
#pragma once

#include "engine/generate/Recordset.h"

#include "platform/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fvegn {

// The length prefix of a text or binary value: lengths up to 254 take one byte; up to 65,534 the
// byte 0xFF and a 16-bit length; longer ones 0xFF, 0xFFFF and a 32-bit length (little-endian).
size_t LengthPrefixSize(size_t length);
// Writes the prefix (LengthPrefixSize bytes) and returns its size.
size_t WriteLengthPrefix(BYTE* out, size_t length);
// Reads a prefix from at most `available` bytes; false when they do not hold one.
bool ReadLengthPrefix(const BYTE* data, size_t available, size_t& length, size_t& prefixSize);

struct FieldPostInfo;

class CFVRecordStore {
public:
    // The largest buffer a store grows to: records are addressed by 32-bit offsets.
    static constexpr size_t kCapacityLimit = 0xFFFFFFFF;
    // How many bytes the records of a data run may take, their offsets included: far more than
    // any estimate needs, and a query that makes rows without end stops here rather than at its
    // time limit.
    static constexpr size_t kMemoryBudget = 256 * 1024 * 1024;

    // The store of the fields as they stand (a reference is held on each), whose records take at
    // most memoryBudget bytes (and the buffer at most kCapacityLimit).
    explicit CFVRecordStore(std::vector<CComPtr<CFVField>> fields,
                            size_t memoryBudget = kMemoryBudget);
    ~CFVRecordStore();
    CFVRecordStore(const CFVRecordStore&) = delete;
    CFVRecordStore& operator=(const CFVRecordStore&) = delete;

    // The current record right after a reset: past every record, so that First loads record 0.
    static constexpr LONG kResetPosition = 0x7FFFFFFF;
    // The buffer's first size and the growth step it reaches.
    static constexpr size_t kInitialCapacity = 51200;
    static constexpr size_t kMaxGrowthStep = 1024000;

    // Discards every record; the fields stay.
    void Empty();
    // Appends a record of the fields' current values. Throws FVReuse::CFVException (message 126)
    // when the buffer cannot grow (memory, or the budget); the records stored before stay.
    void AppendCurrent();

    LONG GetRecordCount() const { return static_cast<LONG>(m_offsets.size() - 1); }
    LONG CurrentRecord() const { return m_current; }
    bool IsBof() const { return m_current < 0 || GetRecordCount() == 0; }
    bool IsEof() const { return m_current >= GetRecordCount() || GetRecordCount() == 0; }
    void First();
    void Next();
    void Prior();
    void Last();
    void MoveBy(LONG count);
    void MoveTo(LONG number);

    size_t FieldCount() const { return m_fields.size(); }
    size_t Capacity() const { return m_capacity; }
    size_t Used() const { return m_used; }
    // The bytes the records take against the budget: the used buffer and the offsets.
    size_t Footprint() const { return m_used + m_offsets.size() * sizeof(uint32_t); }
    // The stored bytes of a record (for tests and diagnostics).
    const BYTE* RecordData(LONG number) const { return m_buffer + m_offsets[number]; }
    size_t RecordSize(LONG number) const { return m_offsets[number + 1] - m_offsets[number]; }

private:
    void Reset();
    // Makes room for n more bytes after the used ones.
    void Reserve(size_t n);
    // Makes the buffer's first `capacity` bytes writable; false when memory cannot be had.
    bool MakeUsable(size_t capacity);
    void FreeBuffer();
    // Loads the current record into the fields (every field null when there are no records).
    void LoadRecord();

    std::vector<CComPtr<CFVField>> m_fields;
    size_t m_memoryBudget;
    LONG m_current = kResetPosition;
    size_t m_bitmapSize;
    // The address space reserved for the buffer, and how much of it is writable (at least the
    // capacity).
    size_t m_reserved = 0;
    size_t m_usable = 0;
    size_t m_capacity = 0;
    size_t m_used = 0;
    std::vector<BYTE> m_bitmap;
    // Where the values of the record being appended are, one entry per field.
    std::vector<FieldPostInfo> m_values;
    BYTE* m_buffer = nullptr;
    // The start of every record and, last, the start of the next one.
    std::vector<uint32_t> m_offsets;
};

} // namespace fvegn
