// UTF-16 at the boundaries that store it (compound file names, spreadsheet strings, wide archive
// strings). In memory text is UTF-8.
#pragma once

#include <string>
#include <string_view>

// Bytes that are not valid UTF-8 become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
