/*
 * Keeps per-window lists of shapes that are shown inverted, plus one caret rectangle per top-level
 * window and a single drag image, and composes them onto a rendered window image. The toggle
 * functions convert client coordinates to those of the top-level window, add or remove the shape
 * and report the touched area to the presenter; no pixels change at that point. DrawOverlay later
 * reads the same state and draws shapes, then caret, then drag image. All of it lives in the one
 * Overlays object that TheOverlays returns.
 */
#include "platform/ui/Overlay.h"

#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/OverlayDrawing.h"

#include <cairo.h>

#include <algorithm>
#include <functional>
#include <list>
#include <map>
#include <optional>
#include <unordered_map>

using namespace ui::impl;

namespace {

// Mixes in each field that the shape's equality compares, so equal shapes hash alike. A field
// added to OverlayShape should be added here too, or shapes differing only in it will collide.
struct OverlayShapeHash {
    size_t operator()(const ui::OverlayShape& s) const {
        size_t h = std::hash<const void*>()(s.window);
        for (long v : {static_cast<long>(s.kind), static_cast<long>(s.rect.left),
                       static_cast<long>(s.rect.top), static_cast<long>(s.rect.right),
                       static_cast<long>(s.rect.bottom), static_cast<long>(s.thickness.cx),
                       static_cast<long>(s.thickness.cy)})
            h = h * 1000003u ^ std::hash<long>()(v);
        return h;
    }
};

// The shapes over one top-level window in the order they were drawn, indexed so that drawing a
// shape again finds it at once: a drag of many boxes toggles one tracker per box at every step.
class OverlayShapeList {
public:
    // Returns true when the shape was added and false when an equal one was there and has been
    // removed.
    bool Toggle(const ui::OverlayShape& shape) {
        auto found = m_index.find(shape);
        if (found != m_index.end()) {
            // The list node goes first because its iterator is read from the index entry, which
            // the next line destroys.
            m_order.erase(found->second);
            m_index.erase(found);
            return false;
        }
        m_order.push_back(shape);
        m_index.emplace(shape, std::prev(m_order.end()));
        return true;
    }
    // Removes the shapes drawn through a window; true when there were any.
    bool EraseWindow(HWND hwnd) {
        bool erased = false;
        for (auto it = m_order.begin(); it != m_order.end();) {
            if (it->window != hwnd) {
                ++it;
                continue;
            }
            // The index entry must go before the list node, since the key is read from that node.
            m_index.erase(*it);
            it = m_order.erase(it);
            erased = true;
        }
        return erased;
    }
    bool empty() const { return m_order.empty(); }
    std::list<ui::OverlayShape>::const_iterator begin() const { return m_order.begin(); }
    std::list<ui::OverlayShape>::const_iterator end() const { return m_order.end(); }

private:
    std::list<ui::OverlayShape> m_order;
    // Holds iterators into m_order, which a std::list keeps valid while other elements come and
    // go. A copied OverlayShapeList would hold iterators into the source's list, so lists are
    // built in place in the map.
    std::unordered_map<ui::OverlayShape, std::list<ui::OverlayShape>::iterator, OverlayShapeHash>
        m_index;
};

struct Overlays {
    std::map<HWND, OverlayShapeList> shapes; // by top-level window
    std::map<HWND, RECT> carets;                          // by top-level window
    std::shared_ptr<const gdi::Image> dragImage;
    // Meaningful only while dragImage is set; hiding the image leaves the old value here.
    RECT dragRect; // screen
};

Overlays& TheOverlays() {
    static Overlays overlays;
    return overlays;
}

// The area to present again. A line may run in any direction, so its corners are sorted, then 1 is
// added because its end pixel is drawn while a RECT excludes right and bottom. A line from (10,
// 20) to (4, 8) of width 1 gives (4, 8, 11, 21), widened to (3, 7, 12, 22).
RECT ShapeBounds(const ui::OverlayShape& shape) {
    RECT r = shape.rect;
    if (shape.kind == ui::OverlayKind::Line) {
        r = RECT{std::min(shape.rect.left, shape.rect.right),
                 std::min(shape.rect.top, shape.rect.bottom),
                 std::max(shape.rect.left, shape.rect.right) + 1,
                 std::max(shape.rect.top, shape.rect.bottom) + 1};
        InflateRect(&r, shape.thickness.cx, shape.thickness.cx);
    }
    return r;
}

// With the client area at screen (110, 150) and the top-level window at (100, 100), the rectangle
// moves by (10, 50). The moved rectangle is what gets compared, so a second call removes the shape
// only if the window still has the same place within its top-level window.
void Toggle(HWND hwnd, ui::OverlayKind kind, RECT rect, SIZE thickness) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return;
    WindowObject* top = TopLevelOf(window);
    if (!top)
        return;
    const POINT client = ClientScreenOrigin(window);
    const POINT origin = ScreenOrigin(top);
    OffsetRect(&rect, client.x - origin.x, client.y - origin.y);
    ui::OverlayShape shape{kind, hwnd, rect, thickness};
    TheOverlays().shapes[top->handle].Toggle(shape);
    ui::GetPresenter().SurfaceChanged(top->handle, ShapeBounds(shape));
}

void InvertBox(cairo_t* cr, double x, double y, double w, double h) {
    // Callers may pass strips that shrink to nothing; cairo would fill a negative size on the
    // opposite side of the point.
    if (w <= 0 || h <= 0)
        return;
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

void DrawShape(cairo_t* cr, const ui::OverlayShape& shape) {
    const RECT& r = shape.rect;
    const double l = r.left, t = r.top, w = r.right - r.left, h = r.bottom - r.top;
    switch (shape.kind) {
    case ui::OverlayKind::InvertRect:
        InvertBox(cr, l, t, w, h);
        break;
    // The strips must not overlap, as a pixel inverted twice looks untouched. Thickness is
    // therefore capped at half the size, and the side strips run only between the top and bottom
    // ones. A 10 by 6 box with thickness 4 gets two strips 3 high and no sides.
    case ui::OverlayKind::DragRect: {
        const double cx = std::min<double>(shape.thickness.cx, w / 2);
        const double cy = std::min<double>(shape.thickness.cy, h / 2);
        InvertBox(cr, l, t, w, cy);
        InvertBox(cr, l, r.bottom - cy, w, cy);
        InvertBox(cr, l, t + cy, cx, h - 2 * cy);
        InvertBox(cr, r.right - cx, t + cy, cx, h - 2 * cy);
        break;
    }
    case ui::OverlayKind::FocusRect: {
        if (w <= 0 || h <= 0)
            break;
        // Every other pixel of the frame, each pixel once.
        for (LONG x = r.left; x < r.right; ++x) {
            // A pixel is drawn when its distance from the top left corner, x plus y, is even,
            // which carries the dots around the corners. A 4 by 3 frame gets x 0 and 2 in the top
            // and bottom rows and only the right pixel in the middle row. The h > 1 and w > 1
            // tests keep a one-pixel-thin frame from being inverted twice.
            if ((x - r.left) % 2 == 0)
                InvertBox(cr, x, t, 1, 1);
            if (h > 1 && (x - r.left + (r.bottom - 1 - r.top)) % 2 == 0)
                InvertBox(cr, x, r.bottom - 1, 1, 1);
        }
        for (LONG y = r.top + 1; y < r.bottom - 1; ++y) {
            if ((y - r.top) % 2 == 0)
                InvertBox(cr, l, y, 1, 1);
            if (w > 1 && (r.right - 1 - r.left + y - r.top) % 2 == 0)
                InvertBox(cr, r.right - 1, y, 1, 1);
        }
        break;
    }
    case ui::OverlayKind::Line:
        cairo_set_line_width(cr, std::max<LONG>(1, shape.thickness.cx));
        // The half-pixel shift runs the line through pixel centres.
        cairo_move_to(cr, r.left + 0.5, r.top + 0.5);
        cairo_line_to(cr, r.right + 0.5, r.bottom + 0.5);
        cairo_stroke(cr);
        break;
    }
}

// Tells the presenter which parts of the top-level windows a screen rectangle covers.
void ScreenAreaChanged(const RECT& screen) {
    for (HWND top : ui::TopLevelWindows()) {
        if (!IsWindowVisible(top))
            continue;
        RECT window, part;
        GetWindowRect(top, &window);
        if (!IntersectRect(&part, &window, &screen))
            continue;
        // From screen to window coordinates, which SurfaceChanged is given throughout.
        OffsetRect(&part, -window.left, -window.top);
        ui::GetPresenter().SurfaceChanged(top, part);
    }
}

// Needs a drag image to be set; DrawOverlay checks that. The save and restore confine the switch
// from inverting to normal blending.
void DrawDragImage(cairo_t* cr, HWND topLevel, const Overlays& overlays) {
    RECT window;
    GetWindowRect(topLevel, &window);
    RECT part;
    if (!IntersectRect(&part, &window, &overlays.dragRect))
        return;
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, overlays.dragImage->Surface(),
                             overlays.dragRect.left - window.left,
                             overlays.dragRect.top - window.top);
    cairo_paint_with_alpha(cr, 0.6);
    cairo_restore(cr);
}

} // namespace

namespace ui {

void OverlaySetDragImage(std::shared_ptr<const gdi::Image> image, POINT screenTopLeft) {
    Overlays& overlays = TheOverlays();
    // The old area is reported before dragRect is overwritten, so the picture is also cleared from
    // where it was.
    if (overlays.dragImage)
        ScreenAreaChanged(overlays.dragRect);
    overlays.dragImage = std::move(image);
    if (!overlays.dragImage)
        return;
    overlays.dragRect = RECT{screenTopLeft.x, screenTopLeft.y,
                             screenTopLeft.x + overlays.dragImage->Width(),
                             screenTopLeft.y + overlays.dragImage->Height()};
    ScreenAreaChanged(overlays.dragRect);
}

std::optional<RECT> OverlayDragImageRect() {
    const Overlays& overlays = TheOverlays();
    if (!overlays.dragImage)
        return std::nullopt;
    return overlays.dragRect;
}

void OverlayToggleInvertRect(HWND hwnd, const RECT& rect) {
    Toggle(hwnd, OverlayKind::InvertRect, rect, SIZE{});
}

void OverlayToggleFocusRect(HWND hwnd, const RECT& rect) {
    Toggle(hwnd, OverlayKind::FocusRect, rect, SIZE{1, 1});
}

void OverlayToggleDragRect(HWND hwnd, const RECT& rect, SIZE thickness) {
    Toggle(hwnd, OverlayKind::DragRect, rect, thickness);
}

// The end points are stored as given, so a line drawn from B to A does not remove one drawn from A
// to B.
void OverlayToggleLine(HWND hwnd, POINT from, POINT to, int width) {
    Toggle(hwnd, OverlayKind::Line, RECT{from.x, from.y, to.x, to.y}, SIZE{width, width});
}

// A list is keyed by top-level window but may hold shapes from several windows, so each list is
// searched. EraseWindow does not say where the shapes were, hence the whole top-level window is
// reported.
void OverlayClear(HWND hwnd) {
    for (auto& [top, list] : TheOverlays().shapes) {
        if (list.EraseWindow(hwnd) && IsWindow(top)) {
            RECT all;
            GetWindowRect(top, &all);
            OffsetRect(&all, -all.left, -all.top);
            GetPresenter().SurfaceChanged(top, all);
        }
    }
}

std::vector<OverlayShape> OverlayShapes(HWND topLevel) {
    auto& shapes = TheOverlays().shapes;
    auto it = shapes.find(topLevel);
    if (it == shapes.end())
        return {};
    return std::vector<OverlayShape>(it->second.begin(), it->second.end());
}

} // namespace ui

namespace ui::impl {

// The offset is where the window's top left corner lies in the image. White with the difference
// operator turns a channel value c into 1 - c, so 0.25 becomes 0.75, and where two shapes overlap
// the original colour returns.
void DrawOverlay(HWND topLevel, const std::shared_ptr<gdi::Image>& image, POINT offset) {
    if (!image)
        return;
    Overlays& overlays = TheOverlays();
    auto shapes = overlays.shapes.find(topLevel);
    auto caret = overlays.carets.find(topLevel);
    // A list stays in the map after its last shape is toggled off, so finding one is not enough.
    const bool anyShape = shapes != overlays.shapes.end() && !shapes->second.empty();
    if (!anyShape && caret == overlays.carets.end() && !overlays.dragImage)
        return;
    cairo_surface_t* surface = image->Surface();
    cairo_surface_flush(surface);
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, offset.x, offset.y);
    // Smoothed edges would be only partly inverted.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    cairo_set_source_rgb(cr, 1, 1, 1);
    if (anyShape) {
        for (const OverlayShape& shape : shapes->second) {
            // Each shape stays inside the client area of the window it was drawn through.
            cairo_save(cr);
            if (WindowObject* window = Find(shape.window)) {
                const POINT client = ClientScreenOrigin(window);
                const POINT origin = ScreenOrigin(Find(topLevel));
                cairo_rectangle(cr, client.x - origin.x, client.y - origin.y,
                                window->client.right - window->client.left,
                                window->client.bottom - window->client.top);
                cairo_clip(cr);
            }
            DrawShape(cr, shape);
            cairo_restore(cr);
        }
    }
    if (caret != overlays.carets.end()) {
        const RECT& r = caret->second;
        InvertBox(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    // Drawn last, so the shapes and the caret do not invert the picture.
    if (overlays.dragImage)
        DrawDragImage(cr, topLevel, overlays);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(surface);
}

// Drops what is stored under the window as a top-level one, then the shapes drawn through it over
// others. The presenter is not told.
void OverlayForgetWindow(HWND hwnd) {
    Overlays& overlays = TheOverlays();
    overlays.shapes.erase(hwnd);
    overlays.carets.erase(hwnd);
    for (auto& [top, list] : overlays.shapes)
        list.EraseWindow(hwnd);
}

void SetCaretShape(HWND topLevel, const RECT* rect) {
    Overlays& overlays = TheOverlays();
    auto it = overlays.carets.find(topLevel);
    // Reports the old place before it is replaced, so a moved caret is erased there; a null rect
    // stops after this and the removal.
    if (it != overlays.carets.end())
        GetPresenter().SurfaceChanged(topLevel, it->second);
    if (!rect) {
        overlays.carets.erase(topLevel);
        return;
    }
    overlays.carets[topLevel] = *rect;
    GetPresenter().SurfaceChanged(topLevel, *rect);
}

} // namespace ui::impl
