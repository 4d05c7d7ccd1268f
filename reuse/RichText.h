// The report modules' rich text: one hidden rich-edit window per module holds the content of
// whichever box is being measured or drawn; callers put the content in (SetRichText) before each
// use. Lengths are device pixels of the context given; the content is laid out at its
// resolution.
//
// Page generation measures and draws a rich-text box with MeasureRichTextHeight and DrawRichText.
// Content that goes on over pages is placed from a character on: RichTextBreak tells the first
// character that does not fit into a height, DrawRichTextRange draws from a character the lines
// that fit and tells where the next page goes on.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

#include <string>

struct HWND__;

namespace FVReuse {

// Module start-up and end: the rich-edit window classes, and the hidden window let go.
void LoadRichEditLibrary();
void FreeRichEditLibrary();

// The hidden window: class "RichEdit20A", window text "RichEdit20A", a multi-line child of the
// desktop that is never shown; made on first use (again when the window system was reset).
HWND__* HiddenRichEdit();

// Streams the text (length bytes, -1 up to its NUL) in: as plain text when asked or when it does
// not begin with '{', else as RTF. A null text empties the window.
void SetRichText(const char* text, int length, BOOL plainText);
// The content streamed out: RTF, or plain text with "\r\n" between paragraphs.
std::string GetRichText(BOOL plainText);
// Gives all of the content the text colour.
void SetRichTextColor(COLORREF color);
// Counts what SetRichText and SetRichTextColor put in: while it stays the same, the window holds
// what it held, and so does its layout.
unsigned RichTextSerial();
// The height the content needs at the width, plus one pixel; 0 when there is no content.
int MeasureRichTextHeight(HDC dc, int width);
// Draws the content into the rectangle: the lines that fit wholly, the context's state kept.
void DrawRichText(HDC dc, const RECT& rect);

// Pages: the first character after the lines from firstChar that fit wholly into height (at the
// width); firstChar itself when not even one line fits, the text length when all of it does.
LONG RichTextBreak(HDC dc, int width, int height, LONG firstChar);
// Draws the lines from firstChar that fit into the rectangle; returns RichTextBreak's answer.
LONG DrawRichTextRange(HDC dc, const RECT& rect, LONG firstChar);
// The height the content from firstChar on needs at the width (no extra pixel).
int MeasureRichTextRange(HDC dc, int width, LONG firstChar);

} // namespace FVReuse
