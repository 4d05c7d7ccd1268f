// The bytes of PDF syntax the PDF writer builds: numbers written the way PDF reads them (fixed
// point, no exponent, never "-0"), names, strings and compressed streams.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace gdi::detail {

class PdfBuffer {
public:
    // At most `decimals` digits after the point, trailing zeros dropped; values beyond what a
    // reader takes (or not finite) are clamped, so a damaged record never writes garbage.
    PdfBuffer& Number(double value, int decimals = 2);
    PdfBuffer& Integer(long long value);
    PdfBuffer& Raw(std::string_view bytes) {
        std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        m_size += bytes.size();
        return *this;
    }
    PdfBuffer& Char(char c) {
        *Room(1) = c;
        ++m_size;
        return *this;
    }
    // Two bytes big-endian as four hex digits, the codes of CID-keyed fonts.
    PdfBuffer& Hex16(unsigned value);
    // A text string for the document information: UTF-16BE with its byte order mark, in hex.
    PdfBuffer& TextString(std::string_view utf8);

    std::string_view Bytes() const { return {m_bytes.data(), m_size}; }
    // The bytes, leaving the buffer empty.
    std::string Take() {
        m_bytes.resize(m_size);
        m_size = 0;
        return std::move(m_bytes);
    }
    size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }
    // Drops the bytes from `size` on.
    void Truncate(size_t size) { m_size = std::min(m_size, size); }

private:
    // Where `count` more bytes go: the string is kept as long as its capacity, and only its
    // first m_size bytes are written, so that appending costs a copy and no bookkeeping.
    char* Room(size_t count) {
        if (m_bytes.size() - m_size < count)
            Grow(count);
        return m_bytes.data() + m_size;
    }
    void Grow(size_t count);

    std::string m_bytes;
    size_t m_size = 0;
};

// Where the objects of a PDF file go: numbers are reserved first and written once, in any order.
class PdfObjects {
public:
    virtual ~PdfObjects() = default;
    virtual int Reserve() = 0;
    // The object's body: a dictionary, an array or a number.
    virtual void Write(int number, std::string_view body) = 0;
    // A stream: its dictionary's entries (without Length and Filter) and its data, compressed
    // unless it already is (deflated with Deflate).
    virtual void WriteStream(int number, std::string_view entries, std::string_view data,
                             bool deflated = false) = 0;
};

// Compresses in the zlib format (the FlateDecode filter) at a fast level; throws std::bad_alloc
// when memory runs out.
std::string Deflate(std::string_view data);

} // namespace gdi::detail
