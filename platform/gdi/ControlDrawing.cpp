/*
 * Turns each drawing call into shape records in the system colours and hands them to the device
 * context; nothing here paints directly. The public functions find the context by its handle,
 * return FALSE when it or the rectangle is missing, and wrap it in a Painter that labels the
 * records with the call's name. The helpers work out their geometry in logical coordinates, and
 * the Painter converts it before emitting. Backgrounds are emitted before the glyphs that lie on
 * them. Edges shrink the rectangle they are given, so what is drawn next lands inside them.
 */
#include "platform/gdi/ControlDrawing.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

using namespace gdi::detail;
using gdi::PointD;
using gdi::RectD;

namespace {

// Decorations are drawn in logical coordinates; these helpers emit them in device ones.
class Painter {
public:
    Painter(DeviceContext& dc, const char* call) : m_dc(dc), m_call(call) {}

    // Drops a rectangle that is empty once converted, so a one-unit strip that scales down to no
    // device pixel leaves no record. Having no pen, the shape covers exactly the converted
    // rectangle.
    void Fill(const RECT& rect, COLORREF color) {
        RECT r = m_dc.ToDevice(rect);
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        ShapeRecord shape;
        shape.kind = ShapeRecord::Rectangle;
        shape.rect = gdi::ToRectD(r);
        shape.fill = color;
        Emit(std::move(shape));
    }

    void Lines(std::vector<POINT> points, COLORREF color, int style = PS_SOLID) {
        ShapeRecord shape;
        shape.kind = ShapeRecord::Polyline;
        for (const POINT& p : points) {
            POINT d = m_dc.ToDevice(p.x, p.y);
            shape.points.push_back(PointD{double(d.x), double(d.y)});
        }
        shape.pen = gdi::LinePen{style, 1, true, color, PS_ENDCAP_FLAT, PS_JOIN_MITER};
        Emit(std::move(shape));
    }

    void Polygon(std::vector<POINT> points, COLORREF color) {
        ShapeRecord shape;
        shape.kind = ShapeRecord::Polygon;
        for (const POINT& p : points) {
            POINT d = m_dc.ToDevice(p.x, p.y);
            shape.points.push_back(PointD{double(d.x), double(d.y)});
        }
        shape.fill = color;
        shape.pen = gdi::LinePen{PS_SOLID, 1, true, color, PS_ENDCAP_FLAT, PS_JOIN_MITER};
        Emit(std::move(shape));
    }

    void Ellipse(const RECT& rect, std::optional<COLORREF> fill, std::optional<COLORREF> outline) {
        ShapeRecord shape;
        shape.kind = ShapeRecord::Ellipse;
        shape.rect = gdi::ToRectD(m_dc.ToDevice(rect));
        shape.fill = fill;
        if (outline)
            shape.pen = gdi::LinePen{PS_SOLID, 1, true, *outline, PS_ENDCAP_FLAT, PS_JOIN_MITER};
        Emit(std::move(shape));
    }

    void Frame(const RECT& rect, COLORREF color, int style) {
        RECT r = m_dc.ToDevice(rect);
        if (r.right <= r.left || r.bottom <= r.top)
            return;
        ShapeRecord shape;
        shape.kind = ShapeRecord::Rectangle;
        shape.rect = gdi::ToRectD(r);
        shape.pen = gdi::LinePen{style, 1, true, color, PS_ENDCAP_FLAT, PS_JOIN_MITER};
        Emit(std::move(shape));
    }

private:
    void Emit(ShapeRecord shape) { m_dc.Emit(DrawingRecord{m_call, std::move(shape), nullptr}); }

    DeviceContext& m_dc;
    const char* m_call;
};

// One ring of an edge: the top and left sides in one colour, the bottom and right in another.
void Ring(Painter& painter, RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
    // Bottom and right are filled last, so with all sides flagged the top right and bottom left
    // corners take bottomRight.
    if (flags & BF_TOP)
        painter.Fill(RECT{r.left, r.top, r.right, r.top + 1}, topLeft);
    if (flags & BF_LEFT)
        painter.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, topLeft);
    if (flags & BF_BOTTOM)
        painter.Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if (flags & BF_RIGHT)
        painter.Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    // The rectangle shrinks only after the strips are placed, and only on flagged sides, so the
    // next ring nests inside: {0, 0, 20, 10} with BF_RECT becomes {1, 1, 19, 9}.
    if (flags & BF_LEFT)
        ++r.left;
    if (flags & BF_TOP)
        ++r.top;
    if (flags & BF_RIGHT)
        --r.right;
    if (flags & BF_BOTTOM)
        --r.bottom;
}

// Draws up to two nested rings and then, if asked, the middle. The rectangle is the caller's and
// comes back reduced to the inside of the rings, which Button and the check box rely on to place
// what goes within.
void Edge(Painter& painter, RECT& rect, UINT edge, UINT flags) {
    UINT outer = edge & BDR_OUTER;
    UINT inner = edge & BDR_INNER;
    bool soft = flags & BF_SOFT;
    // Both colours of a ring are the same here, so there is no relief; BF_MONO wins when BF_FLAT
    // is set too.
    if (flags & (BF_MONO | BF_FLAT)) {
        COLORREF outerColor = GetSysColor((flags & BF_MONO) ? COLOR_WINDOWFRAME : COLOR_3DSHADOW);
        COLORREF innerColor = GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
        if (outer)
            Ring(painter, rect, flags, outerColor, outerColor);
        if (inner)
            Ring(painter, rect, flags, innerColor, innerColor);
    } else {
        // BF_SOFT swaps the shades between the rings: a soft raised edge has the highlight outside
        // and the light shade inside, an ordinary one the reverse. If both outer bits are set,
        // raised wins; the inner ring follows the same rule.
        if (outer & BDR_RAISEDOUTER) {
            Ring(painter, rect, flags, GetSysColor(soft ? COLOR_3DHILIGHT : COLOR_3DLIGHT),
                 GetSysColor(COLOR_3DDKSHADOW));
        } else if (outer & BDR_SUNKENOUTER) {
            Ring(painter, rect, flags, GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW),
                 GetSysColor(COLOR_3DHILIGHT));
        }
        if (inner & BDR_RAISEDINNER) {
            Ring(painter, rect, flags, GetSysColor(soft ? COLOR_3DLIGHT : COLOR_3DHILIGHT),
                 GetSysColor(COLOR_3DSHADOW));
        } else if (inner & BDR_SUNKENINNER) {
            Ring(painter, rect, flags, GetSysColor(soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW),
                 GetSysColor(COLOR_3DLIGHT));
        }
    }
    if (flags & BF_MIDDLE)
        painter.Fill(rect, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
}

// A filled triangle pointing in a direction, centred in the rectangle.
void Arrow(Painter& painter, const RECT& r, char direction, COLORREF color) {
    // Half the base's length: a quarter of the shorter side, but at least 2. In a 16 by 16
    // rectangle size is 4 and the centre (8, 8), so 'u' gives (4, 10), (12, 10) and the tip (8,
    // 5).
    int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    int cx = (r.left + r.right) / 2;
    int cy = (r.top + r.bottom) / 2;
    switch (direction) {
    case 'u':
        painter.Polygon(
            {{cx - size, cy + size / 2}, {cx + size, cy + size / 2}, {cx, cy - size / 2 - 1}},
            color);
        break;
    case 'd':
        painter.Polygon(
            {{cx - size, cy - size / 2}, {cx + size, cy - size / 2}, {cx, cy + size / 2 + 1}},
            color);
        break;
    case 'l':
        painter.Polygon(
            {{cx + size / 2, cy - size}, {cx + size / 2, cy + size}, {cx - size / 2 - 1, cy}},
            color);
        break;
    default:
        painter.Polygon(
            {{cx - size / 2, cy - size}, {cx - size / 2, cy + size}, {cx + size / 2 + 1, cy}},
            color);
        break;
    }
}

// Works in the largest square at the rectangle's top left corner. For a 9 by 9 one, inset and half
// are 1, left 1, middle 3, right 8 and bottom 7, so the upper edge runs (1, 4), (3, 6), (8, 1) and
// the lower edge two units beneath it.
void CheckMark(Painter& painter, const RECT& r, COLORREF color) {
    int size = std::min(r.right - r.left, r.bottom - r.top);
    int inset = std::max(1, size / 6);
    int left = r.left + inset;
    int right = r.left + size - inset;
    int bottom = r.top + size - inset - size / 8;
    int middle = left + (right - left) * 2 / 5;
    int half = std::max(1, size / 8);
    // A filled chevron, so that it keeps its weight at any scale.
    painter.Polygon({{left, bottom - (middle - left) - half},
                     {middle, bottom - half},
                     {right, bottom - (right - middle) - half},
                     {right, bottom - (right - middle) + half},
                     {middle, bottom + half},
                     {left, bottom - (middle - left) + half}},
                    color);
}

// Centres the square vertically and shrinks it to fit: 13 in a 100 by 21 rectangle gives {0, 4,
// 13, 17}.
RECT SquareAtLeft(const RECT& r, int size) {
    size = std::min({size, r.right - r.left, r.bottom - r.top});
    int top = r.top + (r.bottom - r.top - size) / 2;
    return RECT{r.left, top, r.left + size, top + size};
}

// Pushed and checked buttons both look sunken. The rectangle comes back two units smaller on each
// side, so that a glyph drawn next is centred on the face.
void Button(Painter& painter, RECT& rect, UINT state) {
    UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT;
    if (state & DFCS_FLAT)
        flags |= BF_FLAT;
    if (state & DFCS_MONO)
        flags |= BF_MONO;
    UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
    Edge(painter, rect, edge, flags);
}

} // namespace

BOOL DrawEdge(HDC handle, RECT* rect, UINT edge, UINT flags) {
    auto dc = FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    Painter painter(*dc, "DrawEdge");
    RECT inside = *rect;
    Edge(painter, inside, edge, flags);
    if (flags & BF_ADJUST)
        *rect = inside;
    return TRUE;
}

BOOL DrawFrameControl(HDC handle, RECT* rect, UINT type, UINT state) {
    auto dc = FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    Painter painter(*dc, "DrawFrameControl");
    // Check boxes and radio buttons are 13 pixels at 96 dots per inch, at the context's scale.
    const int box13 = MulDiv(13, GetDeviceCaps(handle, LOGPIXELSY), gdi::kScreenDpi);
    bool inactive = state & DFCS_INACTIVE;
    COLORREF glyph = GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
    // The low byte tells the glyph; the bits above it are modifiers such as pushed or checked.
    UINT kind = state & 0xFF;
    RECT r = *rect;
    switch (type) {
    case DFC_BUTTON:
        if (kind & DFCS_BUTTONPUSH) {
            Button(painter, r, state);
        } else if (kind & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK)) {
            RECT box = SquareAtLeft(r, box13);
            COLORREF face =
                GetSysColor((state & DFCS_PUSHED) || inactive ? COLOR_3DFACE : COLOR_WINDOW);
            painter.Ellipse(box, face, GetSysColor(COLOR_3DSHADOW));
            if (state & DFCS_CHECKED) {
                // A third is cut from each side: a 13-unit circle gets inset 4 and a 5-unit dot.
                int inset = (box.right - box.left) / 3;
                painter.Ellipse(
                    RECT{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset},
                    glyph, glyph);
            }
        } else {
            RECT box = SquareAtLeft(r, box13);
            // Edge takes two units off each side of the box, so a 13-unit box leaves 9 for the
            // background and the mark.
            Edge(painter, box, EDGE_SUNKEN, BF_RECT);
            bool grey = (state & DFCS_PUSHED) || inactive;
            painter.Fill(box, GetSysColor(grey ? COLOR_3DFACE : COLOR_WINDOW));
            if (state & DFCS_CHECKED) {
                bool indeterminate = (kind & DFCS_BUTTON3STATE) != 0;
                CheckMark(painter, box, indeterminate ? GetSysColor(COLOR_GRAYTEXT) : glyph);
            }
        }
        break;
    case DFC_SCROLL:
        if (kind == DFCS_SCROLLSIZEGRIP) {
            for (int i = 0; i < 3; ++i) {
                // Three diagonals cut the bottom right corner at distances 3, 7 and 11, each a
                // highlight with its shadow one unit nearer the corner. The grip has no button
                // behind it.
                int d = 4 * i + 3;
                painter.Lines({{r.right - d, r.bottom}, {r.right, r.bottom - d}},
                              GetSysColor(COLOR_3DHILIGHT));
                painter.Lines({{r.right - d + 1, r.bottom}, {r.right, r.bottom - d + 1}},
                              GetSysColor(COLOR_3DSHADOW));
            }
            break;
        }
        Button(painter, r, state);
        switch (kind) {
        case DFCS_SCROLLUP:
            Arrow(painter, r, 'u', glyph);
            break;
        case DFCS_SCROLLLEFT:
            Arrow(painter, r, 'l', glyph);
            break;
        case DFCS_SCROLLRIGHT:
            Arrow(painter, r, 'r', glyph);
            break;
        default: // down and the combo box's button
            Arrow(painter, r, 'd', glyph);
            break;
        }
        break;
    case DFC_MENU: {
        COLORREF mark = GetSysColor(inactive ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        if (kind == DFCS_MENUCHECK) {
            CheckMark(painter, r, mark);
        } else if (kind == DFCS_MENUBULLET) {
            int cx = (r.left + r.right) / 2;
            int cy = (r.top + r.bottom) / 2;
            int radius = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 6);
            painter.Ellipse(RECT{cx - radius, cy - radius, cx + radius, cy + radius}, mark, mark);
        } else {
            // DFCS_MENUARROWRIGHT points left, as submenu arrows do in right-to-left menus.
            Arrow(painter, r, kind == DFCS_MENUARROWRIGHT ? 'l' : 'r', mark);
        }
        break;
    }
    case DFC_CAPTION: {
        Button(painter, r, state);
        int inset = std::max(3, (r.right - r.left) / 4);
        RECT g{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
        if (kind == DFCS_CAPTIONCLOSE) {
            painter.Lines({{g.left, g.top}, {g.right, g.bottom}}, glyph);
            // A line omits its last pixel, so both ends are moved up by one: in a 10 by 10 glyph
            // the strokes run (0, 0) to (9, 9) and (0, 9) to (9, 0).
            painter.Lines({{g.left, g.bottom - 1}, {g.right, g.top - 1}}, glyph);
        } else if (kind == DFCS_CAPTIONMIN) {
            painter.Fill(RECT{g.left, g.bottom - 2, g.right, g.bottom}, glyph);
        } else if (kind == DFCS_CAPTIONMAX) {
            painter.Frame(g, glyph, PS_SOLID);
            painter.Fill(RECT{g.left, g.top, g.right, g.top + 2}, glyph);
        } else {
            // Any other kind is drawn as restore: two overlapping frames, shifted by two units.
            painter.Frame(RECT{g.left, g.top + 2, g.right - 2, g.bottom}, glyph, PS_SOLID);
            painter.Frame(RECT{g.left + 2, g.top, g.right, g.bottom - 2}, glyph, PS_SOLID);
        }
        break;
    }
    default:
        return FALSE;
    }
    // The caller's own rectangle changes only here, once the type is known to be valid.
    if (state & DFCS_ADJUSTRECT)
        InflateRect(rect, -2, -2);
    return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    auto dc = FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    Painter(*dc, "DrawFocusRect").Frame(*rect, RGB(0, 0, 0), PS_ALTERNATE);
    return TRUE;
}
