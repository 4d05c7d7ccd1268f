// CFVCanvas: the drawing surface of page generation. The section, control and detail-grid layouts
// draw through these operations only, never on a device context, so that the same layouts can
// record pages, or feed an exporter that draws nothing. Coordinates are generation pixels; the
// origin operations move the logical origin, clip rectangles are given in logical coordinates.
#pragma once

#include "engine/generate/OutputTarget.h"

#include "reuse/Drawing.h"

#include "platform/base/Types.h"

#include <vector>

struct IFVFont;
struct IPicture;

namespace fvegn {

class CFVPageEntry;

class CFVCanvas : public CFVOutputTarget {
public:
    // Plays a recorded page into the rectangle, ignoring the clip and the origin in effect; no
    // clip is active afterwards.
    virtual void PlayPage(const CFVPageEntry& page, int x, int y, int width, int height) = 0;
    // A text box's text, transparently, with its alignment (FVTextAlign), word wrap and end
    // ellipsis.
    virtual void DrawText(const char* text, const RECT& rect, int textAlign, bool wordWrap,
                          bool endEllipsis) = 0;
    // A number's text on one line, whole or not at all: in a smaller size of the font where it
    // is too wide, else as a row of "#" filling the rectangle (FVReuse::DrawNumberInRect).
    virtual void DrawNumber(const char* text, const RECT& rect, int textAlign) = 0;
    virtual void DrawShape(FVReuse::ShapeBoxDrawInfo info) = 0;
    // The rich text the report library's hidden window holds, from the character on: the lines
    // that fit wholly into the rectangle. The first character after them.
    virtual LONG DrawRichText(const RECT& rect, LONG firstChar) = 0;
    // Fills unless the colour is white: white counts as no background.
    virtual void FillBackground(const RECT& rect, COLORREF color) = 0;
    virtual void FillRect(const RECT& rect, COLORREF color) = 0;
    virtual SIZE MeasureText(const char* text, bool wordWrap, bool externalLeading, int width) = 0;
    // The height MeasureText gives; a single line is the font's line height without measuring.
    virtual int TextHeight(const char* text, bool wordWrap, bool externalLeading, int width) = 0;
    // The lines DrawText lays the text out in at the width, as offsets into the text, and the
    // height of one line (0 on failure): each line drawn by itself, without word wrap, at its
    // place shows what drawing the whole text does.
    virtual int TextLines(const char* text, int width, int textAlign, bool wordWrap,
                          std::vector<gdi::TextLine>& lines) = 0;
    virtual void DrawPicture(IPicture* picture, int alignment, int sizeMode, const RECT& rect,
                             COLORREF backColor, int backStyle, const RECT* bounds) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Selects the font object's own font, or with inherited the font in effect for it; a font
    // object without one leaves the font as it is. Every call is paired with RestoreFont.
    virtual void SelectFont(IFVFont* /*font*/, bool /*inherited*/) {}
    virtual void RestoreFont() {}
    // Black (0) leaves the colour in effect: the colour a text box inherits.
    virtual void SetTextColor(COLORREF color) = 0;
    virtual void RestoreTextColor() = 0;
    // A geometric pen (flat caps, mitre joins) of the FVPenStyle; a cosmetic pen of the PS_ style.
    virtual void SelectGeometricPen(int width, COLORREF color, int penStyle) = 0;
    virtual void SelectPen(int style, int width, COLORREF color) = 0;
    virtual void RestorePen() = 0;
    // The clip in effect, in device coordinates; empty when there is none.
    virtual RECT GetClipRect() const = 0;
    virtual bool HasClip() const = 0;
    // The clip becomes its intersection with the rectangle, until PopClip.
    virtual void IntersectClip(const RECT& /*rect*/) {}
    virtual void PopClip() {}
    // No clip at all.
    virtual void ResetClip() {}
    virtual void SelectClipRegion(HRGN region) = 0;
    virtual void IntersectClipRegion(HRGN region) = 0;
    virtual void RestoreClipRegion() = 0;
    virtual void OffsetOrigin(int dx, int dy) = 0;
    // The logical point that maps onto the page's top-left corner.
    virtual void SetOrigin(int x, int y) = 0;
};

} // namespace fvegn
