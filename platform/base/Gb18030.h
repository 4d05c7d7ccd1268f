// The GB18030 boundary. Stored ("ANSI") text of the system is GB18030 bytes, a superset of the
// GB code page, so files written on Windows read unchanged; in memory text is UTF-8. Conversion is
// explicit and never goes through the process locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gb {

// UTF-8 to GB18030 bytes. Bytes that are not valid UTF-8 become '?'.
std::string FromUtf8(std::string_view utf8);

// GB18030 bytes to UTF-8. A byte that starts no valid character becomes U+FFFD; never fails.
std::string ToUtf8(std::string_view gbBytes);

// The same conversions into a caller's string, whose content they replace; for loops that convert
// many texts and would rather reuse a string's storage.
void FromUtf8(std::string_view utf8, std::string& out);
void ToUtf8(std::string_view gbBytes, std::string& out);

// The number of GB18030 bytes of a UTF-8 text, without converting it.
size_t ByteLength(std::string_view utf8);

// The longest prefix of a UTF-8 text whose GB18030 form has at most maxBytes bytes, never cutting
// a character.
std::string_view CutToBytes(std::string_view utf8, size_t maxBytes);

// The number of GB18030 bytes of the character starting at utf8[pos] (1, 2 or 4), and the UTF-8
// length of that character through *utf8Length.
size_t CharByteLength(std::string_view utf8, size_t pos, size_t* utf8Length);

} // namespace gb
