// Comparing UTF-8 texts ignoring letter case, as names are compared throughout the system (object
// names in collections, ProgIDs). Letters are folded with the simple case folding of Latin, Greek,
// Cyrillic, Armenian, Georgian, Glagolitic and the full-width Latin letters; other characters
// compare by code point. Bytes that are not valid UTF-8 compare as themselves, after every
// character.
#pragma once

#include <string_view>

// The lower-case partner of a letter under simple case folding, or the character itself.
char32_t FoldCase(char32_t c);

// <0, 0 or >0 by the folded code points.
int CompareStringIgnoreCase(std::string_view a, std::string_view b);
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return CompareStringIgnoreCase(a, b) == 0;
}
