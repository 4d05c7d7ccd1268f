/*
 * Compares UTF-8 texts without regard to case, one character at a time and without building folded
 * copies. NextChar turns bytes into a code point, FoldCase looks that up in a sorted table of
 * ranges, and CompareStringIgnoreCase stops at the first pair that differs. Pairs of ASCII
 * characters bypass both steps but get the same result as the table gives.
 */
#include "platform/com/TextCompare.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// A range of upper-case letters: either each maps to itself plus delta, or (alternating) the
// letters at even offsets from `first` are upper case and their lower case follows them.
struct FoldRange {
    char32_t first;
    char32_t last;
    int32_t delta; // 0 for an alternating range
};

// An entry with delta 0 has to start on an upper-case letter, because parity is counted from
// first, not from zero: 0x0139 folds to 0x013A, which stays as it is.
constexpr FoldRange kFoldRanges[] = {
    {0x0041, 0x005A, 32},
    {0x00B5, 0x00B5, 0x03BC - 0x00B5},
    {0x00C0, 0x00D6, 32},
    {0x00D8, 0x00DE, 32},
    {0x0100, 0x012F, 0},
    {0x0132, 0x0137, 0},
    {0x0139, 0x0148, 0},
    {0x014A, 0x0177, 0},
    {0x0178, 0x0178, 0x00FF - 0x0178},
    {0x0179, 0x017E, 0},
    {0x017F, 0x017F, 's' - 0x017F},
    {0x01C4, 0x01C4, 2},
    {0x01C5, 0x01C5, 1},
    {0x01C7, 0x01C7, 2},
    {0x01C8, 0x01C8, 1},
    {0x01CA, 0x01CA, 2},
    {0x01CB, 0x01CB, 1},
    {0x01CD, 0x01DC, 0},
    {0x01DE, 0x01EF, 0},
    {0x01F1, 0x01F1, 2},
    {0x01F2, 0x01F2, 1},
    {0x01F8, 0x021F, 0},
    {0x0222, 0x0233, 0},
    {0x0246, 0x024F, 0},
    {0x0386, 0x0386, 38},
    {0x0388, 0x038A, 37},
    {0x038C, 0x038C, 64},
    {0x038E, 0x038F, 63},
    {0x0391, 0x03A1, 32},
    {0x03A3, 0x03AB, 32},
    {0x03C2, 0x03C2, 1},
    {0x03D8, 0x03EF, 0},
    {0x0400, 0x040F, 80},
    {0x0410, 0x042F, 32},
    {0x0460, 0x0481, 0},
    {0x048A, 0x04BF, 0},
    {0x04C0, 0x04C0, 15},
    {0x04C1, 0x04CE, 0},
    {0x04D0, 0x052F, 0},
    {0x0531, 0x0556, 48},
    {0x10A0, 0x10C5, 7264},
    {0x1E00, 0x1E95, 0},
    {0x1E9E, 0x1E9E, 0x00DF - 0x1E9E},
    {0x1EA0, 0x1EFF, 0},
    {0x2126, 0x2126, 0x03C9 - 0x2126},
    {0x212A, 0x212A, 'k' - 0x212A},
    {0x212B, 0x212B, 0x00E5 - 0x212B},
    {0x2160, 0x216F, 16},
    {0x24B6, 0x24CF, 26},
    {0x2C00, 0x2C2F, 48},
    {0xFF21, 0xFF3A, 32},
    {0x10400, 0x10427, 40},
};

constexpr bool IsSorted() {
    for (size_t i = 1; i < std::size(kFoldRanges); ++i)
        if (kFoldRanges[i].first <= kFoldRanges[i - 1].last)
            return false;
    return true;
}
static_assert(IsSorted(), "fold ranges must be sorted and apart");

// Decodes one UTF-8 character at text[pos] and advances pos. An invalid byte is returned as a
// value above every code point so that it sorts last and stays distinct from other bytes.
char32_t NextChar(std::string_view text, size_t& pos) {
    // A plain char may be signed, which would make bytes from 0x80 up negative and break the tests
    // below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int extra = 0;
    char32_t c = 0;
    // The smallest code point that needs this many bytes. Anything lower is an overlong form: C1
    // 81 decodes to 0x41, below 0x80, and is refused.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    }
    // Only the lead byte is consumed, so the bytes after it are decoded afresh. FF gives 0x1100FF,
    // which lies past the last fold range and passes through FoldCase unchanged.
    const auto invalid = [&] {
        ++pos;
        return char32_t(0x110000 + lead);
    };
    // pos + extra is the index of the last continuation byte, so a sequence cut off by the end of
    // the text is invalid.
    if (extra == 0 || pos + extra >= text.size())
        return invalid();
    for (int i = 1; i <= extra; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80)
            return invalid();
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return invalid();
    pos += extra + 1;
    return c;
}

} // namespace

char32_t FoldCase(char32_t c) {
    if (c < 0x41)
        return c;
    const auto* end = std::end(kFoldRanges);
    // Finds the first range that starts above c; only the one before it can contain c.
    const auto* range =
        std::upper_bound(std::begin(kFoldRanges), end, c,
                         [](char32_t v, const FoldRange& r) { return v < r.first; });
    if (range == std::begin(kFoldRanges))
        return c;
    --range;
    if (c > range->last)
        return c;
    if (range->delta != 0)
        return static_cast<char32_t>(static_cast<int32_t>(c) + range->delta);
    return (c - range->first) % 2 == 0 ? c + 1 : c;
}

int CompareStringIgnoreCase(std::string_view a, std::string_view b) {
    // The positions run separately because characters that fold alike can differ in length: the
    // Kelvin sign takes three bytes and equals a one-byte k.
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[j]);
        char32_t fa;
        char32_t fb;
        if (ca < 0x80 && cb < 0x80) {
            // The common case: ASCII on both sides.
            fa = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
            fb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
            ++i, ++j;
        } else {
            fa = FoldCase(NextChar(a, i));
            fb = FoldCase(NextChar(b, j));
        }
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    // All pairs matched so far, so the text with characters left sorts after the other.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
