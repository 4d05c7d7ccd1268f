#include "platform/gdi/PdfSyntax.h"

#include "platform/base/Utf16.h"

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace gdi::detail {

namespace {

// Past any page coordinate; readers take reals of this size everywhere.
constexpr double kLargestNumber = 1e9;
constexpr long long kPowersOfTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the digits of a magnitude backwards, ending at `end`; returns where they begin.
char* DigitsBefore(char* end, unsigned long long magnitude) {
    do {
        *--end = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

} // namespace

PdfBuffer& PdfBuffer::Number(double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    value = std::fmax(-kLargestNumber, std::fmin(kLargestNumber, value));
    decimals = decimals < 0 ? 0 : decimals > 6 ? 6 : decimals;
    const long long scale = kPowersOfTen[decimals];
    // Halves away from zero; the scaled value fits a long long.
    long long scaled = std::llround(value * static_cast<double>(scale));
    if (scaled == 0)
        return Char('0');
    const bool negative = scaled < 0;
    const unsigned long long magnitude =
        static_cast<unsigned long long>(negative ? -scaled : scaled);
    unsigned long long whole = magnitude / static_cast<unsigned long long>(scale);
    unsigned long long fraction = magnitude % static_cast<unsigned long long>(scale);
    // Written backwards into a buffer and appended once: the fraction without its trailing
    // zeros, the point, the whole part and the sign.
    char text[40];
    char* end = text + sizeof(text);
    char* p = end;
    if (fraction != 0) {
        int digits = decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (int i = 0; i < digits; ++i, fraction /= 10)
            *--p = static_cast<char>('0' + fraction % 10);
        *--p = '.';
    }
    p = DigitsBefore(p, whole);
    if (negative)
        *--p = '-';
    return Raw(std::string_view(p, static_cast<size_t>(end - p)));
}

PdfBuffer& PdfBuffer::Integer(long long value) {
    char text[24];
    char* end = text + sizeof(text);
    const bool negative = value < 0;
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char* p = DigitsBefore(end, magnitude);
    if (negative)
        *--p = '-';
    return Raw(std::string_view(p, static_cast<size_t>(end - p)));
}

PdfBuffer& PdfBuffer::Hex16(unsigned value) {
    char* text = Room(4);
    text[0] = kHexDigits[(value >> 12) & 15];
    text[1] = kHexDigits[(value >> 8) & 15];
    text[2] = kHexDigits[(value >> 4) & 15];
    text[3] = kHexDigits[value & 15];
    m_size += 4;
    return *this;
}

void PdfBuffer::Grow(size_t count) {
    m_bytes.resize(std::max({m_size + count, m_bytes.size() * 2, size_t{256}}));
}

PdfBuffer& PdfBuffer::TextString(std::string_view utf8) {
    Raw("<FEFF");
    for (char16_t unit : Utf8ToUtf16(utf8))
        Hex16(unit);
    return Char('>');
}

namespace {

// A compressor kept by each thread: setting one up costs more than a page's content. Streams are
// compressed whole, at the fastest level: page contents are glyph codes and numbers that the
// higher levels shrink little more.
class Deflater {
public:
    Deflater() : m_compressor(libdeflate_alloc_compressor(1)) {}
    ~Deflater() {
        if (m_compressor)
            libdeflate_free_compressor(m_compressor);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses into room kept for the next stream, and returns the bytes in a string of their
    // own size: a page's content is compressed to a fraction of the bound.
    std::string Compress(std::string_view data) {
        if (!m_compressor)
            throw std::bad_alloc();
        const size_t bound = libdeflate_zlib_compress_bound(m_compressor, data.size());
        if (m_room.size() < bound)
            m_room.resize(bound);
        // The bound always fits.
        const size_t size = libdeflate_zlib_compress(m_compressor, data.data(), data.size(),
                                                     m_room.data(), bound);
        if (size == 0)
            throw std::bad_alloc();
        std::string out(m_room.data(), size);
        if (m_room.size() > kKeptRoom)
            std::vector<char>().swap(m_room);
        return out;
    }

private:
    // Room past this is given back after its stream (a large picture's).
    static constexpr size_t kKeptRoom = 1 << 20;

    libdeflate_compressor* m_compressor;
    std::vector<char> m_room;
};

} // namespace

std::string Deflate(std::string_view data) {
    thread_local Deflater deflater;
    return deflater.Compress(data);
}

} // namespace gdi::detail
