// Where a line of text may break: after blanks, between two Chinese (or other wide) characters and
// next to one, but never before a closing or after an opening punctuation mark. DrawText and the
// rich-text layout wrap lines by this one rule.
#pragma once

namespace gdi {

// True when a line may break between the two characters (before current).
bool CanBreakBetween(char32_t previous, char32_t current);

// Chinese and other wide characters: lines may break before and after each of them.
bool IsWideCharacter(char32_t c);

// Blank characters, at which lines break and which are dropped at a break.
constexpr bool IsBreakingBlank(char32_t c) {
    return c == ' ' || c == '\t';
}

} // namespace gdi
