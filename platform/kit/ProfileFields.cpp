/*
 * Reads comma-separated unsigned numbers strictly: from_chars accepts no leading blanks or plus
 * sign.
 */
#include "platform/kit/ProfileFields.h"

#include <charconv>

// On false, values may already hold the fields read before the mismatch.
bool ParseProfileFields(const CString& text, unsigned* values, int count) {
    const char* at = text.c_str();
    const char* end = at + text.GetLength();
    for (int i = 0; i < count; ++i) {
        const auto [rest, error] = std::from_chars(at, end, values[i]);
        if (error != std::errc() || rest == at)
            return false;
        at = rest;
        if (i + 1 < count) {
            if (at == end || *at != ',')
                return false;
            ++at;
        }
    }
    return at == end;
}
