/*
 * Decides where a line of text may be broken, looking only at two neighbouring characters. Blanks
 * are judged first, then the characters that must stay with a neighbour, and last the width: next
 * to a wide character a break is allowed without a blank.
 */
#include "platform/gdi/LineBreaking.h"

#include "platform/gdi/GdiInternal.h"

namespace gdi {

namespace {

// Characters that should not begin a line: closing brackets and quotes, and punctuation.
bool NoBreakBefore(char32_t c) {
    switch (c) {
    case ',':
    case '.':
    case ';':
    case ':':
    case '!':
    case '?':
    case ')':
    case ']':
    case '}':
    case '%':
    case 0x3001:
    case 0x3002:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0xFF01:
    case 0xFF09:
    case 0xFF3D:
    case 0xFF5D:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0x3011:
    case 0x3015:
    case 0x3017:
    case 0x2019:
    case 0x201D:
    case 0x2026:
    case 0x2025:
    case 0x00B7:
    case 0x30FB:
    case 0xFF05:
    case 0x2103:
        return true;
    default:
        return false;
    }
}

// Characters that should not end a line: opening brackets and quotes, currency signs.
bool NoBreakAfter(char32_t c) {
    switch (c) {
    case '(':
    case '[':
    case '{':
    case 0xFF08:
    case 0xFF3B:
    case 0xFF5B:
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0x3010:
    case 0x3014:
    case 0x3016:
    case 0x2018:
    case 0x201C:
    case 0xFFE5:
    case 0xFF04:
        return true;
    default:
        return false;
    }
}

} // namespace

bool IsWideCharacter(char32_t c) {
    return detail::IsWideChar(c);
}

bool CanBreakBetween(char32_t previous, char32_t current) {
    // The break comes after a run of blanks, not before or within it, so the blanks stay on the
    // earlier line. This is tested first, so even a closing bracket may begin a line when a blank
    // precedes it.
    if (IsBreakingBlank(previous))
        return !IsBreakingBlank(current);
    if (IsBreakingBlank(current) || NoBreakBefore(current) || NoBreakAfter(previous))
        return false;
    // Two narrow characters such as "ab" stay together.
    return detail::IsWideChar(previous) || detail::IsWideChar(current);
}

} // namespace gdi
