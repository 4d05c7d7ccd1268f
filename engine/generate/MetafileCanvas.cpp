/*
 * Records each page's drawing into an enhanced metafile and keeps the finished pages in a list.
 * BeginPage opens the metafile device context, the drawing calls go to it, and EndPage closes it
 * and stores the result; a null m_dc means no page is open. Fonts, pens, text colours and clip
 * rectangles are kept on separate stacks, so each select or set call is undone by its own restore
 * call in reverse order. Whatever is still on the stacks is cleared before the context is closed.
 */
#include "engine/generate/MetafileCanvas.h"

#include "fvegn30/FVFont.h"

#include "reuse/RichText.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"

#include <cstring>

namespace fvegn {

CFVPageEntry::~CFVPageEntry() {
    Reset();
}

// Takes over the handle and leaves the other entry empty, so one entry alone deletes it. Without
// the self test, the last assignment would drop the entry's own handle and leak the metafile.
CFVPageEntry& CFVPageEntry::operator=(CFVPageEntry&& other) noexcept {
    if (this != &other) {
        Reset(other.m_metafile);
        other.m_metafile = nullptr;
    }
    return *this;
}

// Deletes the metafile held so far, unless the same handle is passed in again, which would
// otherwise be kept after its deletion.
void CFVPageEntry::Reset(HENHMETAFILE metafile) {
    if (m_metafile && m_metafile != metafile)
        DeleteEnhMetaFile(m_metafile);
    m_metafile = metafile;
}

// A page still open is discarded: closing the context yields a metafile handle that has to be
// deleted in turn.
CFVMetafileCanvas::~CFVMetafileCanvas() {
    if (!m_dc)
        return;
    ClearDrawingState();
    DeleteEnhMetaFile(CloseEnhMetaFile(m_dc));
}

void CFVMetafileCanvas::BeginPage(HDC referenceDC, int pageWidth, int pageHeight, int, int, int,
                                  bool) {
    // A page begun but not ended is dropped and does not reach m_pages.
    if (m_dc) {
        ClearDrawingState();
        DeleteEnhMetaFile(CloseEnhMetaFile(m_dc));
    }
    // The frame is the page in hundredths of a millimetre, from the reference device's size.
    const int horzSize = GetDeviceCaps(referenceDC, HORZSIZE);
    const int vertSize = GetDeviceCaps(referenceDC, VERTSIZE);
    const int horzRes = GetDeviceCaps(referenceDC, HORZRES);
    const int vertRes = GetDeviceCaps(referenceDC, VERTRES);
    RECT frame{0, 0, 0, 0};
    // A page 2100 pixels wide on a device of 2100 pixels and 210 mm gives 2100 * 210 * 100 / 2100
    // = 21000, which is 210 mm. The product is formed in 64 bits and divided last, so it neither
    // overflows nor loses precision early. A resolution of 0 leaves the frame empty instead of
    // dividing by zero.
    if (horzRes > 0 && vertRes > 0) {
        frame.right =
            static_cast<LONG>(static_cast<long long>(pageWidth) * horzSize * 100 / horzRes);
        frame.bottom =
            static_cast<LONG>(static_cast<long long>(pageHeight) * vertSize * 100 / vertRes);
    }
    m_dc = CreateEnhMetaFileA(referenceDC, nullptr, &frame, nullptr);
    if (m_keepTextGlyphs)
        gdi::KeepTextGlyphs(m_dc);
}

void CFVMetafileCanvas::EndPage(bool) {
    if (!m_dc)
        return;
    // Must come before the close, as the restore calls select the previous objects back into a
    // live context.
    ClearDrawingState();
    m_pages.emplace_back(CloseEnhMetaFile(m_dc));
    m_dc = nullptr;
}

// Fonts and pens are restored one by one because their handles must be released or deleted.
// Colours and clips own nothing and end with the context, so their entries are simply dropped.
void CFVMetafileCanvas::ClearDrawingState() {
    while (!m_fonts.empty())
        RestoreFont();
    while (!m_pens.empty())
        RestorePen();
    m_colors.clear();
    m_clips.clear();
}

// The origin is set to 0 while playing, so x and y are measured from the page's corner, and is put
// back afterwards. The clip stack is emptied and not put back; a caller that needs a clip must set
// it again.
void CFVMetafileCanvas::PlayPage(const CFVPageEntry& page, int x, int y, int width, int height) {
    POINT origin{0, 0};
    GetWindowOrgEx(m_dc, &origin);
    SetWindowOrgEx(m_dc, 0, 0, nullptr);
    ResetClip();
    const RECT rect{x, y, x + width, y + height};
    PlayEnhMetaFile(m_dc, page.Metafile(), &rect);
    SetWindowOrgEx(m_dc, origin.x, origin.y, nullptr);
}

void CFVMetafileCanvas::DrawText(const char* text, const RECT& rect, int textAlign, bool wordWrap,
                                 bool endEllipsis) {
    FVReuse::DrawTextInRect(m_dc, text, rect, textAlign, wordWrap, endEllipsis);
}

// The info is taken by value, so setting the context does not touch the caller's copy.
void CFVMetafileCanvas::DrawShape(FVReuse::ShapeBoxDrawInfo info) {
    info.dc = m_dc;
    FVReuse::DrawShapeBox(info);
}

LONG CFVMetafileCanvas::DrawRichText(const RECT& rect, LONG firstChar) {
    return FVReuse::DrawRichTextRange(m_dc, rect, firstChar);
}

// White is taken as the bare page and not recorded, so it does not cover what was drawn beneath;
// FillRect does paint white.
void CFVMetafileCanvas::FillBackground(const RECT& rect, COLORREF color) {
    if (color != 0xFFFFFF)
        FillRect(rect, color);
}

void CFVMetafileCanvas::FillRect(const RECT& rect, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    ::FillRect(m_dc, &rect, brush);
    DeleteObject(brush);
}

void CFVMetafileCanvas::DrawNumber(const char* text, const RECT& rect, int textAlign) {
    FVReuse::DrawNumberInRect(m_dc, text, rect, textAlign);
}

SIZE CFVMetafileCanvas::MeasureText(const char* text, bool wordWrap, bool externalLeading,
                                    int width) {
    return FVReuse::MeasureText(m_dc, text, wordWrap, externalLeading, width);
}

// Text on one line takes its height from the font's metrics without measuring the text. With a
// height of 16 and an external leading of 3 it answers 19 or 16, depending on externalLeading.
// Wrapped text, text with a line break and a failed metrics call go to MeasureText. Null or empty
// text on one line has height 0.
int CFVMetafileCanvas::TextHeight(const char* text, bool wordWrap, bool externalLeading,
                                  int width) {
    const bool oneLine = !wordWrap && std::strpbrk(text ? text : "", "\r\n") == nullptr;
    if (!oneLine)
        return MeasureText(text, wordWrap, externalLeading, width).cy;
    if (!text || !*text)
        return 0;
    TEXTMETRIC metrics{};
    if (!GetTextMetrics(m_dc, &metrics))
        return MeasureText(text, wordWrap, externalLeading, width).cy;
    return metrics.tmHeight + (externalLeading ? metrics.tmExternalLeading : 0);
}

int CFVMetafileCanvas::TextLines(const char* text, int width, int textAlign, bool wordWrap,
                                 std::vector<gdi::TextLine>& lines) {
    return FVReuse::TextLinesInRect(m_dc, text, width, textAlign, wordWrap, lines);
}

void CFVMetafileCanvas::DrawPicture(IPicture* picture, int alignment, int sizeMode,
                                    const RECT& rect, COLORREF backColor, int backStyle,
                                    const RECT* bounds) {
    FVReuse::DrawPicture(picture, alignment, sizeMode, m_dc, rect, backColor, backStyle, bounds);
}

void CFVMetafileCanvas::MoveTo(int x, int y) {
    MoveToEx(m_dc, x, y, nullptr);
}

void CFVMetafileCanvas::LineTo(int x, int y) {
    ::LineTo(m_dc, x, y);
}

// Pushes an entry even when no font could be selected, so that each call pairs with one
// RestoreFont.
void CFVMetafileCanvas::SelectFont(IFVFont* font, bool inherited) {
    SelectedFont selected;
    if (font) {
        if (inherited)
            font->get_UsingOleFont(&selected.font);
        else
            font->get_OleFont(&selected.font);
    }
    // The font object's cached handle, locked while it is selected.
    if (selected.font && SUCCEEDED(selected.font->get_hFont(&selected.handle)) && selected.handle) {
        // Keeps the font object from freeing the cached handle until RestoreFont releases it.
        selected.font->AddRefHfont(selected.handle);
        selected.previous = SelectObject(m_dc, selected.handle);
    } else {
        // A null font marks the entry as one that changed nothing; RestoreFont then only pops it.
        selected.font = nullptr;
        selected.handle = nullptr;
    }
    m_fonts.push_back(std::move(selected));
}

void CFVMetafileCanvas::RestoreFont() {
    if (m_fonts.empty())
        return;
    SelectedFont selected = std::move(m_fonts.back());
    m_fonts.pop_back();
    if (!selected.font)
        return;
    // The previous font goes back first, so the handle is no longer selected when its lock is
    // released.
    if (selected.previous)
        SelectObject(m_dc, selected.previous);
    selected.font->ReleaseHfont(selected.handle);
}

// Color 0 leaves the colour in force as it is, but still pushes an entry to keep the calls paired
// with RestoreTextColor.
void CFVMetafileCanvas::SetTextColor(COLORREF color) {
    SetColor set;
    if (color != 0) {
        set.changed = true;
        set.previous = ::SetTextColor(m_dc, color);
    }
    m_colors.push_back(set);
}

void CFVMetafileCanvas::RestoreTextColor() {
    if (m_colors.empty())
        return;
    const SetColor set = m_colors.back();
    m_colors.pop_back();
    if (set.changed)
        ::SetTextColor(m_dc, set.previous);
}

// The canvas owns the pen from here on; RestorePen deletes it.
void CFVMetafileCanvas::SelectGeometricPen(int width, COLORREF color, int penStyle) {
    SelectedPen selected;
    selected.pen = FVReuse::CreateGeometricPen(width, color, penStyle);
    selected.previous = SelectObject(m_dc, selected.pen);
    m_pens.push_back(selected);
}

void CFVMetafileCanvas::SelectPen(int style, int width, COLORREF color) {
    SelectedPen selected;
    selected.pen = CreatePen(style, width, color);
    selected.previous = SelectObject(m_dc, selected.pen);
    m_pens.push_back(selected);
}

void CFVMetafileCanvas::RestorePen() {
    if (m_pens.empty())
        return;
    const SelectedPen selected = m_pens.back();
    m_pens.pop_back();
    // The pen has to leave the context before it is deleted, since GDI does not delete a pen that
    // is still selected.
    if (selected.previous)
        SelectObject(m_dc, selected.previous);
    DeleteObject(selected.pen);
}

// The answer is in device coordinates. An empty rectangle means either no clip or one that leaves
// nothing visible.
RECT CFVMetafileCanvas::GetClipRect() const {
    return m_clips.empty() ? RECT{0, 0, 0, 0} : m_clips.back();
}

void CFVMetafileCanvas::ApplyClip() {
    if (m_clips.empty()) {
        SelectClipRgn(m_dc, nullptr);
        return;
    }
    // SelectClipRgn works on a copy of the region, so the region can be deleted at once.
    HRGN region = CreateRectRgnIndirect(&m_clips.back());
    SelectClipRgn(m_dc, region);
    DeleteObject(region);
}

void CFVMetafileCanvas::IntersectClip(const RECT& rect) {
    // Logical to device: the window origin maps onto the page's corner.
    POINT origin{0, 0};
    GetWindowOrgEx(m_dc, &origin);
    RECT device = rect;
    // With the origin at (-100, -50), the rectangle (10, 10, 60, 60) becomes (110, 60, 160, 110).
    OffsetRect(&device, -origin.x, -origin.y);
    // Each entry is already cut by the one below it, so the top alone is the whole clip.
    // Rectangles that do not meet push an empty one: nothing is drawn, and the matching PopClip
    // still finds its entry.
    if (!m_clips.empty() && !IntersectRect(&device, &device, &m_clips.back()))
        device = RECT{0, 0, 0, 0};
    m_clips.push_back(device);
    ApplyClip();
}

// Applies the clip below the removed one, or none when the stack is empty; an extra call removes
// nothing.
void CFVMetafileCanvas::PopClip() {
    if (!m_clips.empty())
        m_clips.pop_back();
    ApplyClip();
}

void CFVMetafileCanvas::ResetClip() {
    m_clips.clear();
    ApplyClip();
}

// Region clips go straight to the context in device coordinates and are not entered in m_clips.
// The next IntersectClip, PopClip or ResetClip replaces them with the stack's clip.
void CFVMetafileCanvas::SelectClipRegion(HRGN region) {
    SelectClipRgn(m_dc, region);
}

void CFVMetafileCanvas::IntersectClipRegion(HRGN region) {
    ExtSelectClipRgn(m_dc, region, RGN_AND);
}

void CFVMetafileCanvas::RestoreClipRegion() {
    SelectClipRgn(m_dc, nullptr);
}

// Moves the window origin, so drawing shifts the opposite way: from origin 0, a dx of 10 puts
// logical x 10 at device x 0.
void CFVMetafileCanvas::OffsetOrigin(int dx, int dy) {
    OffsetWindowOrgEx(m_dc, dx, dy, nullptr);
}

void CFVMetafileCanvas::SetOrigin(int x, int y) {
    SetWindowOrgEx(m_dc, x, y, nullptr);
}

} // namespace fvegn
