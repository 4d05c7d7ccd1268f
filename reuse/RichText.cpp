/*
 * Measures, splits and draws rich text through one hidden rich-edit control, which HiddenRichEdit
 * makes when needed. SetRichText streams content in, SetRichTextColor can recolour it, and the
 * measuring and drawing functions then work on whatever the control holds, so one caller's content
 * replaces another's. RangeOf turns device pixels into the twips of the control's formatting
 * messages.
 */
#include "reuse/RichText.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rich/RichEdit.h"
#include "platform/rich/TextLayout.h"

#include <algorithm>
#include <cstring>

namespace FVReuse {

namespace {

HWND g_hidden = nullptr;
unsigned g_serial = 0;

struct Bytes {
    const char* data;
    size_t size;
    // The read position; it stays within size, as ReadBytes advances it by no more than what is
    // left.
    size_t at = 0;
};

// Hands the bytes out in the pieces the control asks for.
DWORD ReadBytes(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    auto* bytes = reinterpret_cast<Bytes*>(cookie);
    // A negative cb counts as 0 before the unsigned cast. Ten bytes asked for in fours go out as
    // 4, 4, 2 and then 0, and the count of 0 ends the stream.
    const size_t count = std::min(static_cast<size_t>(std::max<LONG>(cb, 0)), bytes->size - bytes->at);
    std::memcpy(buffer, bytes->data + bytes->at, count);
    bytes->at += count;
    *pcb = static_cast<LONG>(count);
    return 0;
}

// Appends each piece to the string behind the cookie, so the pieces end up in order; returning 0
// tells the control that there was no error.
DWORD WriteBytes(DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb) {
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer),
                                                   static_cast<size_t>(std::max<LONG>(cb, 0)));
    *pcb = cb;
    return 0;
}

LONG TextLength(HWND hidden) {
    GETTEXTLENGTHEX request;
    return static_cast<LONG>(
        SendMessage(hidden, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request), 0));
}

// The format range of a rectangle of the context, in twips.
FORMATRANGE RangeOf(HDC dc, const RECT& rect, LONG firstChar) {
    // A twip is 1/1440 inch, so 192 pixels at 96 dots per inch become 2880. Each axis uses its own
    // resolution, since a printer's two may differ.
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    FORMATRANGE range;
    range.hdc = range.hdcTarget = dc;
    range.rc = RECT{rich::UnitsToTwips(rect.left, dpiX), rich::UnitsToTwips(rect.top, dpiY),
                    rich::UnitsToTwips(rect.right, dpiX), rich::UnitsToTwips(rect.bottom, dpiY)};
    range.rcPage = range.rc;
    // The end of -1 stands for the end of the text.
    range.chrg = CHARRANGE{firstChar, -1};
    return range;
}

} // namespace

void LoadRichEditLibrary() {
    rich::RegisterRichEditClasses();
}

void FreeRichEditLibrary() {
    if (g_hidden && IsWindow(g_hidden))
        DestroyWindow(g_hidden);
    g_hidden = nullptr;
}

// The kept handle is checked on each use, as the window may have been destroyed meanwhile; a newly
// made one starts empty.
HWND HiddenRichEdit() {
    if (g_hidden && IsWindow(g_hidden))
        return g_hidden;
    LoadRichEditLibrary();
    g_hidden = CreateWindowEx(WS_EX_TRANSPARENT, RICHEDIT_CLASS, RICHEDIT_CLASS,
                              WS_CHILD | ES_MULTILINE, 0, 0, 0, 0, GetDesktopWindow(), nullptr,
                              nullptr, nullptr);
    return g_hidden;
}

unsigned RichTextSerial() {
    return g_serial;
}

void SetRichText(const char* text, int length, BOOL plainText) {
    // Counted before the window is fetched, so the serial changes even when nothing can be
    // streamed.
    ++g_serial;
    HWND hidden = HiddenRichEdit();
    if (!hidden)
        return;
    // A null text counts as empty whatever the length says. The size test below also keeps text[0]
    // from being read for a null or empty text.
    const size_t size = !text ? 0 : length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    Bytes bytes{text ? text : "", size};
    const bool rtf = !plainText && size > 0 && text[0] == '{';
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&bytes);
    stream.pfnCallback = ReadBytes;
    // SendMessage returns once the streaming is done, so the cookie may point at a local. Without
    // SFF_SELECTION the stream replaces the whole content.
    SendMessage(hidden, EM_STREAMIN, rtf ? SF_RTF : SF_TEXT, reinterpret_cast<LPARAM>(&stream));
}

std::string GetRichText(BOOL plainText) {
    std::string text;
    HWND hidden = HiddenRichEdit();
    if (!hidden)
        return text;
    EDITSTREAM stream;
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&text);
    stream.pfnCallback = WriteBytes;
    SendMessage(hidden, EM_STREAMOUT, plainText ? SF_TEXT : SF_RTF,
                reinterpret_cast<LPARAM>(&stream));
    return text;
}

void SetRichTextColor(COLORREF color) {
    ++g_serial;
    HWND hidden = HiddenRichEdit();
    CHARFORMAT format;
    format.dwMask = CFM_COLOR;
    // With CFM_COLOR in the mask, leaving CFE_AUTOCOLOR out of the effects makes crTextColor count
    // instead of the system's text colour.
    format.dwEffects = 0;
    format.crTextColor = color;
    SendMessage(hidden, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&format));
}

int MeasureRichTextHeight(HDC dc, int width) {
    HWND hidden = HiddenRichEdit();
    if (!hidden || TextLength(hidden) == 0)
        return 0;
    return rich::RichEditContentHeight(hidden, dc, width) + 1;
}

int MeasureRichTextRange(HDC dc, int width, LONG firstChar) {
    HWND hidden = HiddenRichEdit();
    return hidden ? rich::RichEditContentHeight(hidden, dc, width, firstChar) : 0;
}

// Formats without drawing. A caller that loops over pages must handle an answer equal to
// firstChar, or it would make no progress and never end.
LONG RichTextBreak(HDC dc, int width, int height, LONG firstChar) {
    HWND hidden = HiddenRichEdit();
    if (!hidden || !dc)
        return firstChar;
    FORMATRANGE range = RangeOf(dc, RECT{0, 0, width, height}, firstChar);
    const LRESULT next = SendMessage(hidden, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    // A null range makes the control free what it cached while formatting.
    SendMessage(hidden, EM_FORMATRANGE, FALSE, 0);
    return static_cast<LONG>(next);
}

LONG DrawRichTextRange(HDC dc, const RECT& rect, LONG firstChar) {
    HWND hidden = HiddenRichEdit();
    if (!hidden || !dc)
        return firstChar;
    // The control selects fonts of its own into the context; the caller's font is remembered here
    // and put back at the end.
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    FORMATRANGE range = RangeOf(dc, rect, firstChar);
    const LRESULT next = SendMessage(hidden, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    RECT band = rect;
    // Draws what the message before has just formatted, so it has to come after that and before
    // the cache is freed.
    SendMessage(hidden, EM_DISPLAYBAND, 0, reinterpret_cast<LPARAM>(&band));
    SendMessage(hidden, EM_FORMATRANGE, FALSE, 0);
    if (font)
        SelectObject(dc, font);
    return static_cast<LONG>(next);
}

void DrawRichText(HDC dc, const RECT& rect) {
    DrawRichTextRange(dc, rect, 0);
}

} // namespace FVReuse
