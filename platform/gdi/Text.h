// Text output and measurement with the selected font. Text is UTF-8; a count is a number of bytes,
// -1 meaning up to the terminating NUL, and is never allowed to cut a character. Widths come from
// the text measurer (TextMeasurer.h), so tests can make them the same on every machine.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

// Text alignment (SetTextAlign): the reference point of TextOut and ExtTextOut.
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

struct TEXTMETRIC {
    LONG tmHeight = 0; // ascent + descent
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0; // tmHeight - the character height
    LONG tmExternalLeading = 0; // the gap the font designer puts between lines
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    char tmFirstChar = 0x20;
    char tmLastChar = 0x7E;
    char tmDefaultChar = '?';
    char tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRICA = TEXTMETRIC;

UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// Draws with the text colour; in OPAQUE background mode the text's cell is first filled with the
// background colour.
BOOL TextOut(HDC dc, int x, int y, const char* text, int count);
// ETO_OPAQUE fills rect with the background colour first, ETO_CLIPPED clips the text to rect;
// advances, when given, holds one advance in logical units per character.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                const int* advances);

// Width of the text and the cell height of the font.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* size);
// Also how many characters fit in maxExtent (when fit is given) and the width after each
// character (when widths is given, one entry per character).
BOOL GetTextExtentExPoint(HDC dc, const char* text, int count, int maxExtent, int* fit, int* widths,
                          SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);

namespace gdi {
// The height of a line of the selected font as the desktop's toolkits set lines of it (the rows
// of a list): its ascent, descent and the leading its face asks for (TextMeasurer.h).
int LineHeight(HDC dc);
} // namespace gdi
// Copies the selected font's face name; returns its length in bytes.
int GetTextFace(HDC dc, int size, char* faceName);
