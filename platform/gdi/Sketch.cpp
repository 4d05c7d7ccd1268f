// Straight edges are drawn at pixels: a unit coordinate u is the pixel round(u x scale) from the
// origin. Lines and outlines go through the middle of a line's width laid from a unit's first
// pixel, so that a line along the grid covers exactly the pixels of its units' rows or columns,
// as a frame's line does.
#include "platform/gdi/Sketch.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/ScreenScale.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {

void SetColour(cairo_t* cr, COLORREF colour) {
    cairo_set_source_rgb(cr, GetRValue(colour) / 255.0, GetGValue(colour) / 255.0,
                         GetBValue(colour) / 255.0);
}

} // namespace

// A scale that is not positive counts as 1. The line width is the rounded scale, so 1.5 gives 2
// pixels and 0.4 still gives 1. It is computed from m_scale, which must stay declared before
// m_line.
Sketch::Sketch(Image& image, const RECT& cell, double scale)
    : m_cairo(cairo_create(image.Surface())), m_left(cell.left), m_top(cell.top),
      m_scale(scale > 0 ? scale : 1.0),
      m_line(std::max(1, static_cast<int>(std::lround(m_scale)))) {
    cairo_rectangle(m_cairo, cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
    cairo_clip(m_cairo);
}

Sketch::~Sketch() {
    // Pending drawing must reach the image before its pixels are read directly, so a Sketch has to
    // end before that.
    cairo_surface_flush(cairo_get_target(m_cairo));
    cairo_destroy(m_cairo);
}

// Units are rounded before the origin is added, so a picture comes out the same in every cell. At
// scale 1.5, unit 3 is 4.5 and falls on pixel 5.
double Sketch::X(double units) const {
    return m_left + std::round(units * m_scale);
}

double Sketch::Y(double units) const {
    return m_top + std::round(units * m_scale);
}

void Sketch::Clear() {
    // Without the save and restore, the clear operator would stay set and later fills would erase
    // instead of paint.
    cairo_save(m_cairo);
    cairo_set_operator(m_cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(m_cairo); // the clip keeps it to the cell
    cairo_restore(m_cairo);
}

void Sketch::Fill(double x0, double y0, double x1, double y1, COLORREF colour) {
    cairo_t* cr = m_cairo;
    // The width is the difference of two rounded edges, so neighbours meet without gap or overlap:
    // at scale 1.5, units 0 to 1 cover pixels 0 to 2 and units 1 to 2 cover 2 to 3.
    cairo_rectangle(cr, X(x0), Y(y0), X(x1) - X(x0), Y(y1) - Y(y0));
    SetColour(cr, colour);
    cairo_fill(cr);
}

void Sketch::Frame(double x0, double y0, double x1, double y1, COLORREF frame, COLORREF fill) {
    Fill(x0, y0, x1, y1, frame);
    const double left = X(x0) + m_line;
    const double top = Y(y0) + m_line;
    const double right = X(x1) - m_line;
    const double bottom = Y(y1) - m_line;
    // A rectangle with no room inside its frame stays wholly in the frame colour.
    if (right <= left || bottom <= top)
        return;
    cairo_rectangle(m_cairo, left, top, right - left, bottom - top);
    SetColour(m_cairo, fill);
    cairo_fill(m_cairo);
}

void Sketch::Line(SketchPoint a, SketchPoint b, COLORREF colour) {
    cairo_t* cr = m_cairo;
    const double half = m_line / 2.0;
    cairo_move_to(cr, X(a.x) + half, Y(a.y) + half);
    cairo_line_to(cr, X(b.x) + half, Y(b.y) + half);
    cairo_set_line_width(cr, m_line);
    // Square caps add half a width at both ends: at scale 1, a line from x = 2 to 6 covers pixels
    // 2 to 6 in full.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    SetColour(cr, colour);
    cairo_stroke(cr);
}

void Sketch::Polygon(std::initializer_list<SketchPoint> points, COLORREF fill, COLORREF outline) {
    if (points.size() < 2)
        return;
    cairo_t* cr = m_cairo;
    const double half = m_line / 2.0;
    // The first cairo_line_to acts as a move, because the path is empty: earlier fills and strokes
    // used theirs up.
    for (const SketchPoint& point : points)
        cairo_line_to(cr, X(point.x) + half, Y(point.y) + half);
    cairo_close_path(cr);
    SetColour(cr, fill);
    // Keeps the path for the outline stroked below.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, m_line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    SetColour(cr, outline);
    cairo_stroke(cr);
}

std::shared_ptr<Image> SketchStrip(int count, int side, double scale,
                                   const std::function<void(Sketch&, int)>& draw) {
    // Written as a negation so that NaN is refused too.
    if (count <= 0 || side <= 0 || !(scale > 0))
        return nullptr;
    const int cell = std::max(1, static_cast<int>(std::lround(side * scale)));
    auto strip = Image::Create(cell * count, cell, true);
    if (!strip)
        return nullptr;
    for (int i = 0; i < count; ++i) {
        // Lives for one picture: its clip guards the neighbouring cells, and its destructor
        // flushes before the strip is returned.
        Sketch sketch(*strip, RECT{i * cell, 0, (i + 1) * cell, cell}, scale);
        draw(sketch, i);
    }
    return strip;
}

double ScreenSketchScale() {
    // The cast keeps 144 / 96 at 1.5; whole-number division would give 1.
    return static_cast<double>(DisplayDpi()) / kScreenDpi;
}

} // namespace gdi
