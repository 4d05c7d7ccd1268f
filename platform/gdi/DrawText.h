// DrawText: formatted text in a rectangle, with the flags the system's code uses.
//
// Lines end at CR LF, LF or CR unless DT_SINGLELINE. DT_WORDBREAK breaks lines that are too wide:
// after blanks, between two Chinese (or other wide) characters and next to them, never before a
// closing or after an opening punctuation mark unless no other break fits; a word longer than the
// line breaks between characters. Blanks at a break are dropped. A line is the font's cell height
// high, plus its external leading with DT_EXTERNALLEADING. DT_VCENTER and DT_BOTTOM apply to a
// single line only. Unless DT_NOPREFIX, "&" underlines the next character and "&&" shows one "&".
// DT_END_ELLIPSIS ends a line that does not fit - the single line, or the last line shown when
// the rest of the text does not fit - with "...". DT_EDITCONTROL shows no partly visible last
// line. DT_CALCRECT draws nothing: it sets the rectangle's right to its left plus the widest line
// (and the margins of DrawTextEx) and its bottom to its top plus the text's height. Empty text
// measures 0 wide and one line high with DT_SINGLELINE, 0 high otherwise.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

#include <cstddef>
#include <vector>

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;

struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    int iTabLength = 0;     // tab stops every iTabLength average character widths (0: 8)
    int iLeftMargin = 0;    // logical units
    int iRightMargin = 0;   // logical units
    UINT uiLengthDrawn = 0; // out: bytes of the text laid out
};

// Returns the height of the text (with DT_VCENTER or DT_BOTTOM, the distance from the rectangle's
// top to the bottom of the text), 0 on failure. count is in bytes, -1 for a NUL-terminated text.
int DrawText(HDC dc, const char* text, int count, RECT* rect, UINT format);
int DrawTextEx(HDC dc, const char* text, int count, RECT* rect, UINT format,
               DRAWTEXTPARAMS* params);

namespace gdi {

// One line of DrawText's layout: the bytes [begin, end) of the text, without the line break that
// ends it or the blanks at a wrap.
struct TextLine {
    size_t begin = 0;
    size_t end = 0;
    friend bool operator==(const TextLine&, const TextLine&) = default;
};

// The lines DrawText lays the text out in with the format, at a width (the rectangle's less the
// margins); returns the height of one line, 0 on failure. Offsets are into the text as given, so
// the format should have DT_NOPREFIX. Drawing each line by itself at its place shows what drawing
// the whole text shows, so that a text that runs over pages can be drawn a page at a time.
int GetTextLines(HDC dc, const char* text, int count, int width, UINT format,
                 std::vector<TextLine>& lines);

} // namespace gdi
