// UTF-8 helpers of the text code: decoding that never fails, cutting counts to character
// boundaries, and the character classes line breaking and fake metrics need.
#include "platform/gdi/GdiInternal.h"

#include <cstring>

namespace gdi::detail {

Utf8Char DecodeUtf8(std::string_view text, size_t pos) {
    return DecodeUtf8Char(text, pos);
}

size_t ClampTextLength(const char* text, int count) {
    if (!text)
        return 0;
    if (count < 0)
        return std::strlen(text);
    size_t limit = static_cast<size_t>(count);
    if (const void* nul = std::memchr(text, 0, limit))
        limit = static_cast<size_t>(static_cast<const char*>(nul) - text);
    // Find the last character's lead byte; leave that character out when the count cuts it.
    size_t start = limit;
    size_t continuation = 0;
    while (start > 0 && continuation < 3 &&
           (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
        ++continuation;
    }
    if (start == 0)
        return limit;
    unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    size_t expected = (lead & 0xF8) == 0xF0   ? 4
                      : (lead & 0xF0) == 0xE0 ? 3
                      : (lead & 0xE0) == 0xC0 ? 2
                                              : 1;
    if (expected > continuation + 1)
        return start - 1;
    return limit;
}

bool IsWideChar(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || // Hangul Jamo
           (c >= 0x2E80 && c <= 0x303E) || // CJK radicals, punctuation
           (c >= 0x3041 && c <= 0x33FF) || // kana, CJK compatibility
           (c >= 0x3400 && c <= 0x4DBF) || // CJK extension A
           (c >= 0x4E00 && c <= 0x9FFF) || // CJK unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) || // Yi
           (c >= 0xAC00 && c <= 0xD7A3) || // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) || // CJK compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) || // CJK compatibility forms
           (c >= 0xFF00 && c <= 0xFF60) || // full-width forms
           (c >= 0xFFE0 && c <= 0xFFE6) || // full-width signs
           (c >= 0x20000 && c <= 0x3FFFD); // CJK extensions B and later
}

} // namespace gdi::detail
