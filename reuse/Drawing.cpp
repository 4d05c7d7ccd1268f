/*
 * Draws the parts of a report through GDI (aligned text, numbers that shrink to fit, shapes and
 * pictures), works out where docked, anchored and centred rectangles go, and loads and saves
 * pictures. Measuring, line breaking and drawing of text take their flags from TextFormatFlags, so
 * they agree on how a text is laid out. Where a pen or brush is selected, its holder is declared
 * before the selector, so the selector goes first and puts the old object back while the new one
 * still exists. The file loader reads the bytes and passes them to the memory loader, which
 * decodes them through a stream.
 */
#include "reuse/Drawing.h"

#include "reuse/NumberFormat.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/File.h"
#include "platform/com/Stream.h"
#include "platform/com/TaskMem.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/PictureObject.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace FVReuse {

namespace {

// The fill or back style that paints a background; with other values the background is left as it
// is.
constexpr int kBackNormal = 1;

enum Shape { kCircle = 1, kEllipse, kRectangle, kRoundRect, kRoundSquare, kSquare, kLine };
// Dock, anchor, alignment and size modes arrive as plain integers, so the order of the names here
// fixes their meaning: a name inserted in the middle would shift the ones after it.
enum Dock { kDockNone, kDockLeft, kDockTop, kDockRight, kDockBottom, kDockFill };
// Bits that combine: 5 anchors left and right.
enum Anchor { kAnchorLeft = 1, kAnchorTop = 2, kAnchorRight = 4, kAnchorBottom = 8 };
enum Alignment { kTopLeft = 1, kTopRight, kCenter, kBottomLeft, kBottomRight };
enum SizeMode { kClip = 1, kStretch, kZoom, kEnsureFullView };

// Makes the rectangle as wide as it is high in physical size (at the resolutions), centred.
void Fit(RECT& r, int resolutionX, int resolutionY) {
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    if (resolutionX <= 0 || resolutionY <= 0)
        return;
    // Compares w / resolutionX with h / resolutionY, the physical sizes, by cross multiplication
    // in 64 bits. The longer side is then cut to the shorter: 200 x 100 at equal resolutions
    // becomes 100 wide, from 50 to 150 when it began at 0.
    if (static_cast<long long>(w) * resolutionY < static_cast<long long>(resolutionX) * h) {
        int height = MulDiv(w, resolutionY, resolutionX);
        int middle = (r.top + r.bottom) / 2;
        r.top = middle - height / 2;
        // Taken from the new top and not from the middle, so an odd height keeps its last pixel.
        r.bottom = r.top + height;
    } else {
        int width = MulDiv(h, resolutionX, resolutionY);
        int middle = (r.left + r.right) / 2;
        r.left = middle - width / 2;
        r.right = r.left + width;
    }
}

void Segment(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// One axis of the placement of an anchored control: the near edge, the far edge, the flags of
// the near and far anchors, the dock styles on the near and far sides, and the growth.
void AnchorAxis(LONG& nearEdge, LONG& farEdge, bool nearAnchor, bool farAnchor, bool dockedNear,
                bool dockedFar, int growth) {
    // With growth 10, an undocked control at 20..50 becomes 20..60 when anchored at both ends,
    // stays where it is with the near anchor alone, and moves to 30..60 with the far anchor alone.
    if (nearAnchor && farAnchor) {
        // A control docked on the far side has that edge held by the dock, so it gets larger by
        // moving its near edge outwards.
        if (dockedFar)
            nearEdge -= growth;
        else
            farEdge += growth;
    } else if (nearAnchor) {
        if (dockedFar)
            nearEdge -= growth;
    } else if (farAnchor) {
        // Docked near, the control grows at its free edge; docked far, it is left unchanged;
        // undocked, it moves as a whole and keeps its size.
        if (dockedNear) {
            farEdge += growth;
        } else if (!dockedFar) {
            nearEdge += growth;
            farEdge += growth;
        }
    }
}

} // namespace

HGDIOBJ CFVObjectSelector::SelectInto(HDC dc, HGDIOBJ object) {
    return SelectObject(dc, object);
}

CFVObjectSelector::~CFVObjectSelector() {
    // A null m_previous means there is nothing to put back.
    if (m_previous)
        SelectObject(m_dc, m_previous);
}

void CFVGdiHandle::Attach(HGDIOBJ object) {
    // The object held so far is deleted, unless it is the very one being attached: deleting that
    // would leave a dead handle behind.
    if (m_object && m_object != object)
        ::DeleteObject(m_object);
    m_object = object;
}

HGDIOBJ CFVGdiHandle::Detach() {
    // The object is given up without being deleted; from here on the caller has to delete it.
    return std::exchange(m_object, nullptr);
}

BOOL CFVGdiHandle::DeleteObject() {
    // When the deletion fails, the handle is kept, so the object is not lost and can be deleted
    // later.
    if (!m_object || !::DeleteObject(m_object))
        return FALSE;
    m_object = nullptr;
    return TRUE;
}

HPEN CreateGeometricPen(int width, COLORREF color, int penStyle) {
    LOGBRUSH brush;
    brush.lbStyle = BS_SOLID;
    brush.lbColor = color;
    DWORD style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | static_cast<DWORD>(penStyle);
    // A negative width is raised to 0 first, since the cast to an unsigned type would turn it into
    // a huge one.
    return ExtCreatePen(style, static_cast<DWORD>(std::max(width, 0)), &brush, 0, nullptr);
}

HFONT CreateRulerFont() {
    LOGFONT font;
    // A negative height sets the size of the characters, not of the whole cell with its internal
    // leading.
    font.lfHeight = -gdi::ScaleForScreen(9); // rulers are drawn on the screen, at its scale
    font.lfWeight = 500;
    gdi::SetFaceName(font, "Arial");
    return CreateFontIndirect(&font);
}

UINT TextFormatFlags(int textAlign, BOOL wordWrap, BOOL endEllipsis) {
    // Only the horizontal half of the alignment reaches the flags. The codes are 16 (top), 32
    // (middle) or 64 (bottom) plus 1 (left), 2 (centre) or 4 (right), so 34 is the middle row,
    // centred. The vertical half sets no flag here, and a caller that needs it must move the
    // rectangle, as DrawInSmallerFont does.
    UINT flags = DT_NOPREFIX;
    switch (textAlign) {
    case 17:
    case 33:
    case 65:
        flags |= DT_LEFT;
        break;
    case 18:
    case 34:
    case 66:
        flags |= DT_CENTER;
        break;
    // Takes 20, 36 and 68, and also codes outside the nine.
    default:
        flags |= DT_RIGHT;
        break;
    }
    if (wordWrap)
        flags |= DT_WORDBREAK | DT_EDITCONTROL;
    if (endEllipsis)
        flags |= DT_END_ELLIPSIS;
    return flags;
}

SIZE MeasureText(HDC dc, const char* text, BOOL wordWrap, BOOL externalLeading, int width) {
    RECT rect{0, 0, width, 0};
    // DT_CALCRECT makes DrawText fit the rectangle to the text and draw nothing. The width passed
    // in matters when wrapping, where it sets the line breaks.
    UINT flags = DT_CALCRECT | TextFormatFlags(17, wordWrap, FALSE);
    if (externalLeading)
        flags |= DT_EXTERNALLEADING;
    DrawText(dc, text ? text : "", -1, &rect, flags);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void DrawTextInRect(HDC dc, const char* text, const RECT& rect, int textAlign, BOOL wordWrap,
                    BOOL endEllipsis) {
    SetBkMode(dc, TRANSPARENT);
    UINT flags = TextFormatFlags(textAlign, wordWrap, endEllipsis);
    // A copy, because the drawing calls take a rectangle they may change, and the caller's is
    // const.
    RECT r = rect;
    TEXTMETRIC tm;
    // Right-aligned italic text keeps the font's external leading free at the right edge, where
    // the slant of the last letter leans out. TextLinesInRect takes the same amount off its width;
    // the two must stay in step, or the lines it reports would break in other places than the
    // drawn ones.
    if ((textAlign & 4) && GetTextMetrics(dc, &tm) && tm.tmItalic) {
        DRAWTEXTPARAMS params;
        params.iLeftMargin = 0;
        params.iRightMargin = tm.tmExternalLeading;
        DrawTextEx(dc, text ? text : "", -1, &r, flags, &params);
        return;
    }
    DrawText(dc, text ? text : "", -1, &r, flags);
}

int TextLinesInRect(HDC dc, const char* text, int width, int textAlign, BOOL wordWrap,
                    std::vector<gdi::TextLine>& lines) {
    int available = width;
    TEXTMETRIC tm;
    if ((textAlign & 4) && GetTextMetrics(dc, &tm) && tm.tmItalic)
        available -= tm.tmExternalLeading;
    // The margin can be wider than the rectangle, so the width is held at 0 or more.
    return gdi::GetTextLines(dc, text ? text : "", -1, std::max(available, 0),
                             TextFormatFlags(textAlign, wordWrap, FALSE), lines);
}

namespace {

int SingleLineWidth(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int LineHeight(HDC dc) {
    TEXTMETRIC metrics;
    return GetTextMetrics(dc, &metrics) ? metrics.tmHeight : 0;
}

// Draws the text in the largest size of the font in effect below its own, down to the floor,
// that fits the width; false when none does. ownWidth: the text's width in the font's own size.
bool DrawInSmallerFont(HDC dc, const std::string& text, const RECT& rect, int textAlign,
                       int ownWidth) {
    LOGFONT font;
    HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
    // Without a readable description of the current font no smaller one can be derived, and the
    // caller falls back to "#".
    if (!current || GetObject(current, sizeof font, &font) != int(sizeof font))
        return false;
    const int width = rect.right - rect.left;
    const int lineHeight = LineHeight(dc);
    // Converts points to pixels, 72 points to the inch: at 96 dpi, 3 points are 4 pixels. The
    // minimum of 1 keeps the loop below from reaching height 0, which asks GDI for a default size
    // instead of a tiny one.
    const int floor = std::max(1, MulDiv(kNumberFloorPoints, GetDeviceCaps(dc, LOGPIXELSY), 72));
    // A positive height is the cell's; the sizes tried keep its sign.
    const int sign = font.lfHeight < 0 ? -1 : 1;
    // Widths grow in proportion to the size: the sizes are tried from just above the one at which
    // the text fills the width, not from the font's own (a font of the largest size would try a
    // hundred thousand).
    int largest = std::abs(font.lfHeight) - 1;
    // For a font height of 20, a text 200 wide and a rectangle 100 wide this starts at 20 * 100 /
    // 200 + 2 = 12 instead of 19. The 2 leaves room for widths that do not shrink exactly in
    // proportion.
    if (ownWidth > 0) {
        largest = static_cast<int>(std::min<long long>(
            largest,
            static_cast<long long>(std::abs(font.lfHeight)) * std::max(width, 0) / ownWidth + 2));
    }
    for (int size = largest; size >= floor; --size) {
        LOGFONT smaller = font;
        smaller.lfHeight = sign * size;
        // A width of 0 lets the font choose its own proportions and must stay 0. A set width
        // shrinks with the height: 10 at height 20 becomes 6 at height 12.
        smaller.lfWidth =
            font.lfWidth == 0 ? 0 : MulDiv(font.lfWidth, size, std::abs(font.lfHeight));
        HFONT handle = CreateFontIndirect(&smaller);
        if (!handle)
            return false;
        HGDIOBJ previous = SelectObject(dc, handle);
        if (SingleLineWidth(dc, text) <= width) {
            // The smaller line stands where the font's own line would, centred on it vertically
            // for middle alignments, on its bottom for bottom ones.
            RECT placed = rect;
            // LineHeight now measures the smaller font, which is already selected. With lines of
            // 24 and 16 the spare is 8: middle alignments move down by 4, bottom ones by 8, and
            // top ones stay.
            const int spare = std::max(0, lineHeight - LineHeight(dc));
            if (textAlign / 16 == 2)
                placed.top += spare / 2;
            else if (textAlign / 16 == 4)
                placed.top += spare;
            DrawTextInRect(dc, text.c_str(), placed, textAlign, FALSE, FALSE);
            // The old font goes back before the smaller one is deleted, as GDI objects must not be
            // deleted while they are selected.
            SelectObject(dc, previous);
            DeleteObject(handle);
            return true;
        }
        SelectObject(dc, previous);
        DeleteObject(handle);
    }
    return false;
}

} // namespace

void DrawNumberInRect(HDC dc, const char* text, const RECT& rect, int textAlign) {
    const std::string shown = text ? text : "";
    const int width = rect.right - rect.left;
    // Such a number goes straight to the "#" marks, however wide the rectangle is. Other numbers
    // are tried in the font's own size, then in smaller ones, and end as marks only when both
    // fail.
    const bool unshown = IsUnshownNumber(shown);
    if (!unshown) {
        const int ownWidth = SingleLineWidth(dc, shown);
        if (ownWidth <= width) {
            DrawTextInRect(dc, shown.c_str(), rect, textAlign, FALSE, FALSE);
            return;
        }
        if (DrawInSmallerFont(dc, shown, rect, textAlign, ownWidth))
            return;
    }
    // As many "#" as the rectangle holds whole; none in a rectangle narrower than one.
    const int hash = SingleLineWidth(dc, "#");
    // Also keeps the division below from dividing by 0, and guarantees at least one mark there.
    if (hash <= 0 || width < hash)
        return;
    // A width of 50 and marks of 8 give 6. A run of marks can measure wider than the sum of single
    // ones, so the loop then drops marks until the run fits.
    std::string hashes(static_cast<size_t>(width / hash), '#');
    while (hashes.size() > 1 && SingleLineWidth(dc, hashes) > width)
        hashes.pop_back();
    DrawTextInRect(dc, hashes.c_str(), rect, textAlign, FALSE, FALSE);
}

void DrawShapeBox(const ShapeBoxDrawInfo& info) {
    HDC dc = info.dc;
    CFVGdiHandle pen(CreatePen(info.penStyle, info.penWidth, info.penColor));
    CFVObjectSelector penSelector(dc, pen);
    RECT r = info.rect;
    // Lines are finished before a brush is made, as they have no interior to fill.
    if (info.shape == kLine) {
        // Integer division makes this -1 for pens up to 1 wide, which pulls the line in by a pixel
        // on each side; it is 0 for a pen of 2 and 2 for a pen of 6, which pushes the ends
        // outwards.
        int grow = info.penWidth / 2 - 1;
        InflateRect(&r, grow, grow);
        int middleX = (r.left + r.right) / 2;
        int middleY = (r.top + r.bottom) / 2;
        // 0 and 1 are the two diagonals, 2 to 4 the horizontal lines at the top, middle and
        // bottom, 5 to 7 the vertical ones at the left, middle and right. Other values draw
        // nothing.
        switch (info.lineType) {
        case 0:
            Segment(dc, r.left, r.top, r.right, r.bottom);
            break;
        case 1:
            Segment(dc, r.left, r.bottom, r.right, r.top);
            break;
        case 2:
            Segment(dc, r.left, r.top, r.right, r.top);
            break;
        case 3:
            Segment(dc, r.left, middleY, r.right, middleY);
            break;
        case 4:
            Segment(dc, r.left, r.bottom, r.right, r.bottom);
            break;
        case 5:
            Segment(dc, r.left, r.top, r.left, r.bottom);
            break;
        case 6:
            Segment(dc, middleX, r.top, middleX, r.bottom);
            break;
        case 7:
            Segment(dc, r.right, r.top, r.right, r.bottom);
            break;
        default:
            break;
        }
        return;
    }
    // Declared outside the condition so that it outlives the selector below, which uses its
    // handle.
    CFVGdiHandle brush;
    if (info.fillStyle == kBackNormal)
        brush.Attach(CreateSolidBrush(info.fillColor));
    // Without a fill the null brush is selected; otherwise the shape would be filled with whatever
    // brush the caller had left in the context.
    CFVObjectSelector brushSelector(dc, brush ? brush.Get() : GetStockObject(NULL_BRUSH));
    switch (info.shape) {
    case kCircle:
        Fit(r, info.resolutionX, info.resolutionY);
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        break;
    case kEllipse:
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        break;
    case kRectangle:
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        break;
    case kRoundRect:
        RoundRect(dc, r.left, r.top, r.right, r.bottom, info.cornerWidth, info.cornerHeight);
        break;
    case kRoundSquare:
        Fit(r, info.resolutionX, info.resolutionY);
        RoundRect(dc, r.left, r.top, r.right, r.bottom, info.cornerWidth, info.cornerHeight);
        break;
    default: // Square and any other value
        Fit(r, info.resolutionX, info.resolutionY);
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
        break;
    }
}

void DrawPicture(IPicture* picture, int alignment, int sizeMode, HDC dc, const RECT& rect,
                 COLORREF backColor, int backStyle, const RECT* metafileBounds) {
    if (!picture) {
        if (backStyle == kBackNormal) {
            CFVGdiHandle brush(CreateSolidBrush(backColor));
            FillRect(dc, &rect, static_cast<HBRUSH>(brush.Get()));
        }
        return;
    }
    OLE_XSIZE_HIMETRIC pictureWidth = 0;
    OLE_YSIZE_HIMETRIC pictureHeight = 0;
    picture->get_Width(&pictureWidth);
    picture->get_Height(&pictureHeight);
    // Nothing is drawn for a picture without a size, not even the background. The sizes start at
    // 0, so a getter that fails and sets nothing ends here as well.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    // The natural size in pixels, halves rounded up.
    long long naturalWidth =
        (static_cast<long long>(GetDeviceCaps(dc, LOGPIXELSX)) * pictureWidth + 1270) / 2540;
    // HIMETRIC units are hundredths of a millimetre, 2540 to the inch: at 96 dpi a height of 5080
    // gives 192 pixels.
    long long naturalHeight =
        (static_cast<long long>(GetDeviceCaps(dc, LOGPIXELSY)) * pictureHeight + 1270) / 2540;
    if (naturalWidth <= 0 || naturalHeight <= 0)
        return;
    long long rectWidth = rect.right - rect.left;
    long long rectHeight = rect.bottom - rect.top;
    long long destWidth = rectWidth;
    long long destHeight = rectHeight;
    long long sourceWidth = pictureWidth; // HIMETRIC
    long long sourceHeight = pictureHeight;

    // Values outside the enumeration zoom too. kEnsureFullView zooms only when the picture is
    // larger than the rectangle in some direction; the branch below clears the flag when it fits.
    bool zoom = sizeMode != kClip && sizeMode != kStretch;
    if (sizeMode == kClip) {
        // The picture keeps its natural scale and only part of it is taken: 200 pixels in a
        // rectangle of 100 use half of the source width. When the picture is the narrower one, the
        // destination shrinks instead. Both axes are decided separately.
        if (rectWidth < naturalWidth)
            sourceWidth = pictureWidth * rectWidth / naturalWidth;
        else
            destWidth = naturalWidth;
        if (rectHeight < naturalHeight)
            sourceHeight = pictureHeight * rectHeight / naturalHeight;
        else
            destHeight = naturalHeight;
    } else if (sizeMode == kEnsureFullView && rectWidth >= naturalWidth &&
               rectHeight >= naturalHeight) {
        destWidth = naturalWidth;
        destHeight = naturalHeight;
        zoom = false;
    }
    if (zoom) {
        // Compares the proportions by cross multiplication to find the side that limits the scale:
        // a 200 x 100 picture in a 100 x 100 rectangle gives 10000 < 20000, so the full width is
        // used and the height becomes 50.
        if (naturalHeight * rectWidth < naturalWidth * rectHeight)
            destHeight = naturalHeight * rectWidth / naturalWidth;
        else
            destWidth = naturalWidth * rectHeight / naturalHeight;
    }

    RECT dest{rect.left, rect.top, static_cast<LONG>(rect.left + destWidth),
              static_cast<LONG>(rect.top + destHeight)};
    long long sourceLeft = 0;
    long long sourceTop = 0;
    // The alignment shifts the destination inside the rectangle and the source inside the picture.
    // On an axis where the picture fills the rectangle the first shift is 0, and where the whole
    // picture is taken the second is 0, so one formula serves cropped and small pictures alike.
    switch (alignment) {
    case kTopLeft:
        break;
    case kTopRight:
        dest.left = static_cast<LONG>(rect.right - destWidth);
        sourceLeft = pictureWidth - sourceWidth;
        break;
    case kCenter:
        dest.left = static_cast<LONG>(rect.left + (rectWidth - destWidth) / 2);
        dest.top = static_cast<LONG>(rect.top + (rectHeight - destHeight) / 2);
        sourceLeft = (pictureWidth - sourceWidth) / 2;
        sourceTop = (pictureHeight - sourceHeight) / 2;
        break;
    case kBottomLeft:
        dest.top = static_cast<LONG>(rect.bottom - destHeight);
        sourceTop = pictureHeight - sourceHeight;
        break;
    default: // BottomRight and any other value
        dest.left = static_cast<LONG>(rect.right - destWidth);
        dest.top = static_cast<LONG>(rect.bottom - destHeight);
        sourceLeft = pictureWidth - sourceWidth;
        sourceTop = pictureHeight - sourceHeight;
        break;
    }
    // The alignment may have moved the left and top edges, so the far edges are worked out again;
    // the clip below relies on them.
    dest.right = static_cast<LONG>(dest.left + destWidth);
    dest.bottom = static_cast<LONG>(dest.top + destHeight);

    if ((destWidth < rectWidth || destHeight < rectHeight) && backStyle == kBackNormal) {
        // The uncovered bands only; the caller's clip is put back afterwards.
        int saved = metafileBounds ? 0 : SaveDC(dc);
        // With metafile bounds the clip is left alone and the whole rectangle is filled, the
        // picture being drawn over it afterwards.
        if (!metafileBounds) {
            IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
            ExcludeClipRect(dc, dest.left, dest.top, dest.right, dest.bottom);
        }
        CFVGdiHandle brush(CreateSolidBrush(backColor));
        FillRect(dc, &rect, static_cast<HBRUSH>(brush.Get()));
        // 0 means that no state was saved, either because of metafile bounds or because SaveDC
        // failed, so there is none to restore.
        if (saved)
            RestoreDC(dc, saved);
    }
    // HIMETRIC runs upwards: the source's top edge is measured from the picture's bottom.
    picture->Render(dc, dest.left, dest.top, static_cast<LONG>(destWidth),
                    static_cast<LONG>(destHeight), static_cast<LONG>(sourceLeft),
                    static_cast<LONG>(pictureHeight - sourceTop), static_cast<LONG>(sourceWidth),
                    -static_cast<LONG>(sourceHeight), metafileBounds);
}

void DockRect(RECT& rect, int dockStyle, RECT& free) {
    // The order of the calls decides the layout, since a docked rectangle takes its strip out of
    // the free area and the next one gets what remains. With 0..100 free, a width of 30 docked
    // left takes 0..30; a second one of 80 then gets only 30..100, as it is cut at the free area's
    // edge.
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    switch (dockStyle) {
    case kDockLeft:
        rect = RECT{free.left, free.top, std::min(free.right, free.left + width), free.bottom};
        free.left = rect.right;
        break;
    case kDockTop:
        rect = RECT{free.left, free.top, free.right, std::min(free.bottom, free.top + height)};
        free.top = rect.bottom;
        break;
    case kDockRight:
        rect = RECT{std::max(free.left, free.right - width), free.top, free.right, free.bottom};
        free.right = rect.left;
        break;
    case kDockBottom:
        rect = RECT{free.left, std::max(free.top, free.bottom - height), free.right, free.bottom};
        free.bottom = rect.top;
        break;
    case kDockFill:
        rect = free;
        // Leaves the free area empty at its bottom right corner, so whatever is docked afterwards
        // gets an empty rectangle.
        free.left = free.right;
        free.top = free.bottom;
        break;
    default:
        break;
    }
}

void AnchorRect(RECT& rect, int anchorStyles, int dockStyle, int dx, int dy) {
    // A filling control takes its whole rectangle from the free area in DockRect, so the growth of
    // its container is not added here.
    if (dockStyle == kDockFill)
        return;
    // The axes are independent: dx concerns only the left and right edges, dy only the top and
    // bottom ones, and a control docked left or right still follows its vertical anchors.
    AnchorAxis(rect.left, rect.right, anchorStyles & kAnchorLeft, anchorStyles & kAnchorRight,
               dockStyle == kDockLeft, dockStyle == kDockRight, dx);
    AnchorAxis(rect.top, rect.bottom, anchorStyles & kAnchorTop, anchorStyles & kAnchorBottom,
               dockStyle == kDockTop, dockStyle == kDockBottom, dy);
}

void CenterRect(RECT& rect, int centerStyle, int dockStyle, const RECT& container) {
    // A docked control keeps the place its dock gave it.
    if (dockStyle != kDockNone || centerStyle == 0)
        return;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // 1 centres horizontally, 2 vertically and 3 both ways. A width of 50 in a container from 0 to
    // 200 gives left (200 - 50 + 0) / 2 = 75 and right 125.
    if (centerStyle == 1 || centerStyle == 3) {
        rect.left = (container.right - width + container.left) / 2;
        rect.right = rect.left + width;
    }
    if (centerStyle == 2 || centerStyle == 3) {
        rect.top = (container.bottom + container.top - height) / 2;
        rect.bottom = rect.top + height;
    }
}

HRESULT LoadPictureFromGlobal(IPicture** picture, const void* block, size_t size) {
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    // The size is passed on as a signed 32-bit LONG, in which anything larger would turn negative.
    if (size > 0x7FFFFFFF)
        return E_OUTOFMEMORY;
    IStream* stream = nullptr;
    HRESULT hr = CreateStreamOnMemory(block, static_cast<ULONG>(size), &stream);
    if (FAILED(hr))
        return hr;
    hr = OleLoadPicture(stream, static_cast<LONG>(size), FALSE, IID_IPicture,
                        reinterpret_cast<void**>(picture));
    // Our reference is given back whether or not the picture loaded. On success the caller owns
    // the picture and must release it.
    stream->Release();
    return hr;
}

HRESULT LoadPictureFromFile(IPicture** picture, const char* path) {
    if (!picture)
        return E_POINTER;
    *picture = nullptr;
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead | CFile::typeBinary))
        return E_FAIL;
    std::vector<BYTE> bytes;
    try {
        ULONGLONG length = file.GetLength();
        // No picture file is larger; a bigger one is refused before it is read.
        if (length == 0 || length > (256u << 20))
            return E_FAIL;
        bytes.resize(static_cast<size_t>(length));
        // Cut to the bytes that were really read, so a short read does not pass padding zeros on
        // to the decoder.
        bytes.resize(file.Read(bytes.data(), static_cast<UINT>(bytes.size())));
    } catch (const CException&) {
        return E_FAIL;
    }
    if (bytes.empty())
        return E_FAIL;
    return LoadPictureFromGlobal(picture, bytes.data(), bytes.size());
}

BYTE* SavePictureToMemory(IPicture* picture, ULONG* size) {
    // The size is 0 from the start and set only together with a complete block, so a caller sees 0
    // with every null result. The block comes from CoTaskMemAlloc and is the caller's to free with
    // CoTaskMemFree.
    if (size)
        *size = 0;
    if (!picture)
        return nullptr;
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnMemory(nullptr, 0, &stream)))
        return nullptr;
    LONG saved = 0;
    BYTE* block = nullptr;
    ULARGE_INTEGER end;
    // Saving leaves the position behind the data. The first seek gives the length, and the second
    // goes back to the start; without it the read below would find nothing.
    if (SUCCEEDED(picture->SaveAsFile(stream, FALSE, &saved)) &&
        SUCCEEDED(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, &end)) &&
        SUCCEEDED(stream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr))) {
        auto length = static_cast<ULONG>(end.QuadPart);
        block = static_cast<BYTE*>(CoTaskMemAlloc(length));
        ULONG read = 0;
        if (block && SUCCEEDED(stream->Read(block, length, &read)) && read == length) {
            if (size)
                *size = length;
        } else {
            // Reached with a null block as well, which CoTaskMemFree accepts. A partial read is
            // thrown away, not returned.
            CoTaskMemFree(block);
            block = nullptr;
        }
    }
    stream->Release();
    return block;
}

} // namespace FVReuse
