// The bytes of PDF syntax the PDF writer builds: numbers written the way PDF reads them (fixed
// point, no exponent, never "-0"), names, strings and compressed streams.
#pragma once

#include <cstdint>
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
        m_bytes.append(bytes);
        return *this;
    }
    PdfBuffer& Char(char c) {
        m_bytes.push_back(c);
        return *this;
    }
    // Two bytes big-endian as four hex digits, the codes of CID-keyed fonts.
    PdfBuffer& Hex16(unsigned value);
    // A text string for the document information: UTF-16BE with its byte order mark, in hex.
    PdfBuffer& TextString(std::string_view utf8);

    std::string& Bytes() { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }
    void Clear() { m_bytes.clear(); }

private:
    std::string m_bytes;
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
