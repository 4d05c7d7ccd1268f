// Text a person types or pastes into a field. Fields keep no control characters (U+0000 to
// U+001F and DEL): text from another program may hold them, and a field would store them unseen
// and print them as they came. A field of lines keeps its tabs and line breaks ('\t', '\r',
// '\n'). A terminal's control sequence (ESC '[', parameters, a final character, as in a colour
// "\x1b[31m") goes whole, not only its ESC. Other characters, Chinese text included, stay as
// they are.
//
// The text may be code points or bytes of UTF-8 or GB18030: control characters are single
// bytes that no multi-byte character of either holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

enum class FieldLines { One, Many };

// The length of what a field drops at text[at] (at < text.size()): 0 when it keeps the
// character there, else the control character or the whole control sequence that starts there.
size_t DroppedControlLength(std::u32string_view text, size_t at, FieldLines lines);
size_t DroppedControlLength(std::string_view text, size_t at, FieldLines lines);

// The text with what a field drops taken out.
std::u32string KeptEnteredText(std::u32string_view text, FieldLines lines);
std::string KeptEnteredText(std::string_view text, FieldLines lines);

} // namespace ui
