/*
 * Serves IStream from a byte vector in memory. CreateStreamOnMemory copies the caller's bytes into
 * a shared vector and returns a stream over it; Clone adds further streams on the same vector, so
 * a write or resize through one shows in the others while each keeps its own position. Read, Write
 * and CopyTo start at the current position and advance it, and Seek moves it without touching the
 * bytes. Access is not synchronised, so threads that share a buffer must take turns.
 */
#include "platform/com/Stream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Positions and sizes stay at or below this, so adding a 32-bit count cannot overflow a ULONGLONG
// and the casts to LONGLONG keep their value.
constexpr ULONGLONG kMaxSize = 0x7FFFFFFF;

class CMemoryStream : public CUnknownImpl<IStream> {
public:
    explicit CMemoryStream(std::shared_ptr<std::vector<BYTE>> bytes, ULONGLONG position = 0)
        : m_bytes(std::move(bytes)), m_position(position) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read)
            *read = 0;
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        const ULONGLONG size = m_bytes->size();
        // Seek or a shrinking SetSize can leave the position past the end; testing that first
        // keeps size - m_position from wrapping. With 10 bytes and position 8, a request for 5
        // reads 2.
        const ULONG done = m_position >= size
                               ? 0
                               : static_cast<ULONG>(std::min<ULONGLONG>(count, size - m_position));
        if (done)
            std::memcpy(buffer, m_bytes->data() + m_position, done);
        m_position += done;
        if (read)
            *read = done;
        return S_OK;
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written)
            *written = 0;
        if (!buffer && count)
            return STG_E_INVALIDPOINTER;
        // Leaving here keeps an empty write from extending the buffer after a seek past the end.
        if (count == 0)
            return S_OK;
        const ULONGLONG end = m_position + count;
        if (end > kMaxSize)
            return STG_E_MEDIUMFULL;
        // An overwrite inside the buffer keeps its size. With 4 bytes, position 6 and count 2 the
        // buffer grows to 8, and bytes 4 and 5 are zero.
        if (end > m_bytes->size())
            m_bytes->resize(static_cast<size_t>(end));
        std::memcpy(m_bytes->data() + m_position, buffer, count);
        m_position = end;
        if (written)
            *written = count;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        LONGLONG base;
        switch (origin) {
        case STREAM_SEEK_SET:
            base = 0;
            break;
        case STREAM_SEEK_CUR:
            base = static_cast<LONGLONG>(m_position);
            break;
        case STREAM_SEEK_END:
            base = static_cast<LONGLONG>(m_bytes->size());
            break;
        default:
            return STG_E_INVALIDFUNCTION;
        }
        // base lies in 0..kMaxSize, so neither side of these tests can overflow, whereas base +
        // move could.
        if (move.QuadPart < -base || move.QuadPart > LONGLONG(kMaxSize) - base)
            return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(base + move.QuadPart);
        if (position)
            position->QuadPart = m_position;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override {
        if (size.QuadPart > kMaxSize)
            return STG_E_MEDIUMFULL;
        // Positions stay where they are, here and in clones, even if they now lie past the end.
        m_bytes->resize(static_cast<size_t>(size.QuadPart));
        return S_OK;
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (read)
            read->QuadPart = 0;
        if (written)
            written->QuadPart = 0;
        if (!target)
            return STG_E_INVALIDPOINTER;
        const ULONGLONG size = m_bytes->size();
        const ULONGLONG available = m_position >= size ? 0 : size - m_position;
        const ULONG amount = static_cast<ULONG>(std::min(count.QuadPart, available));
        // The bytes are copied first: the target may be a clone sharing this buffer. A position
        // past the end copies nothing (and must not be added to the buffer's start).
        std::vector<BYTE> chunk;
        if (amount)
            chunk.assign(m_bytes->begin() + static_cast<ptrdiff_t>(m_position),
                         m_bytes->begin() + static_cast<ptrdiff_t>(m_position + amount));
        // The source position advances before the write and stays advanced if the target fails or
        // takes fewer bytes; *read and *written then differ.
        m_position += amount;
        ULONG done = 0;
        const HRESULT hr = target->Write(chunk.data(), amount, &done);
        if (read)
            read->QuadPart = amount;
        if (written)
            written->QuadPart = done;
        return hr;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT Stat(STATSTG* stat, DWORD) override {
        if (!stat)
            return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = m_bytes->size();
        stat->grfMode = STGM_READWRITE;
        return S_OK;
    }
    HRESULT Clone(IStream** clone) override {
        if (!clone)
            return STG_E_INVALIDPOINTER;
        CMemoryStream* copy = nullptr;
        // This copies the shared_ptr, not the bytes. On failure copy is still null, and so is
        // *clone.
        const HRESULT hr = CreateComObject(&copy, m_bytes, m_position);
        *clone = copy;
        return hr;
    }

private:
    std::shared_ptr<std::vector<BYTE>> m_bytes;
    ULONGLONG m_position;
};

} // namespace

HRESULT CreateStreamOnMemory(const void* data, ULONG size, IStream** stream) {
    if (!stream)
        return E_POINTER;
    *stream = nullptr;
    if (size > kMaxSize)
        return STG_E_MEDIUMFULL;
    auto bytes = std::make_shared<std::vector<BYTE>>();
    // Null data with a non-zero size gives an empty stream.
    if (data && size)
        bytes->assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + size);
    CMemoryStream* created = nullptr;
    const HRESULT hr = CreateComObject(&created, std::move(bytes), ULONGLONG(0));
    *stream = created;
    return hr;
}
