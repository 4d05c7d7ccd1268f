// Rendering of drawing records with cairo, following the pixel rules the drawing code relies on:
// a one-pixel line covers the pixels from its first point up to, not including, its last; a
// rectangle's outline lies on its outermost pixels; thin pens are drawn without anti-aliasing so
// that grid lines stay crisp.
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/PenStyle.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace gdi::detail {

namespace {

void SetColor(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Loads everything a stroke depends on: width, cap, join, dashes, anti-aliasing and colour. It
// changes only the graphics state, so the path may be built before it, as polylines do, or after
// it, as the other shapes do, but it has to run before cairo_stroke.
void SetupStroke(cairo_t* cr, const LinePen& pen, double patternScale) {
    double width = StrokeWidth(pen);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(LineCapOf(pen)));
    cairo_set_line_join(cr, static_cast<cairo_line_join_t>(LineJoinOf(pen)));
    cairo_set_miter_limit(cr, 10);
    std::vector<double> dashes = DashPattern(pen, patternScale);
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    cairo_set_antialias(cr, IsThinPen(pen) ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
    SetColor(cr, pen.color);
}

// Adds an ellipse by drawing a unit circle under a scaled matrix. The matrix is restored before
// anyone strokes, so the pen keeps an even width; the path survives because cairo_restore does not
// touch it. An empty rectangle adds nothing, which also keeps a zero scale from putting the
// context into an error state.
void EllipsePath(cairo_t* cr, const RectD& r) {
    double w = r.Width();
    double h = r.Height();
    if (w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, r.left + w / 2, r.top + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The corner gives the full width and height of the corner ellipse, so it is halved into radii,
// and neither radius may pass half the side. A 30 by 30 corner on a rectangle 20 wide and 40 high
// gives rx = 10 and ry = 15.
void RoundRectPath(cairo_t* cr, const RectD& r, PointD corner) {
    double rx = std::min(std::fabs(corner.x) / 2, r.Width() / 2);
    double ry = std::min(std::fabs(corner.y) / 2, r.Height() / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        return;
    }
    auto corner_arc = [&](double cx, double cy, double from, double to) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_arc(cr, 0, 0, 1, from, to);
        cairo_restore(cr);
    };
    cairo_new_sub_path(cr);
    // With y pointing down the angles run clockwise, from the top right corner round to the top
    // left. Each later arc first draws a line from the previous arc's end, which makes three of
    // the sides; closing the path makes the top one.
    corner_arc(r.right - rx, r.top + ry, -M_PI / 2, 0);
    corner_arc(r.right - rx, r.bottom - ry, 0, M_PI / 2);
    corner_arc(r.left + rx, r.bottom - ry, M_PI / 2, M_PI);
    corner_arc(r.left + rx, r.top + ry, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ShapePath(cairo_t* cr, const ShapeRecord& shape, const RectD& r) {
    cairo_new_path(cr);
    switch (shape.kind) {
    case ShapeRecord::Rectangle:
        cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        break;
    case ShapeRecord::RoundRect:
        RoundRectPath(cr, r, shape.corner);
        break;
    case ShapeRecord::Ellipse:
        EllipsePath(cr, r);
        break;
    default:
        break;
    }
}

void RenderShape(cairo_t* cr, const ShapeRecord& shape, double patternScale) {
    if (shape.kind == ShapeRecord::Polyline || shape.kind == ShapeRecord::Polygon) {
        double offset = shape.pen ? PathOffset(*shape.pen) : 0.5;
        cairo_new_path(cr);
        std::vector<int> counts = shape.counts;
        if (counts.empty())
            counts.push_back(static_cast<int>(shape.points.size()));
        // One index runs through all figures: counts {3, 4} take points 0 to 2 and 3 to 6. Counts
        // that promise more points than there are stop at the last point.
        size_t next = 0;
        for (int count : counts) {
            for (int i = 0; i < count && next < shape.points.size(); ++i, ++next) {
                const PointD& p = shape.points[next];
                if (i == 0)
                    cairo_move_to(cr, p.x + offset, p.y + offset);
                else
                    cairo_line_to(cr, p.x + offset, p.y + offset);
            }
        }
        if (shape.kind == ShapeRecord::Polygon) {
            cairo_close_path(cr);
            if (shape.fill) {
                SetColor(cr, *shape.fill);
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                cairo_fill_preserve(cr);
            }
        }
        if (shape.pen) {
            SetupStroke(cr, *shape.pen, patternScale);
            cairo_stroke(cr);
        }
        // cairo_restore does not discard a path, so one kept by the fill is cleared here lest the
        // next record inherit it.
        cairo_new_path(cr);
        return;
    }
    if (shape.fill) {
        SetColor(cr, *shape.fill);
        if (shape.kind == ShapeRecord::Rectangle) {
            cairo_rectangle(cr, shape.rect.left, shape.rect.top, shape.rect.Width(),
                            shape.rect.Height());
        } else {
            ShapePath(cr, shape, OutlineRect(shape));
        }
        cairo_fill(cr);
    }
    if (shape.pen) {
        RectD outline = OutlineRect(shape);
        SetupStroke(cr, *shape.pen, patternScale);
        ShapePath(cr, shape, outline);
        cairo_stroke(cr);
    }
}

void RenderImage(cairo_t* cr, const ImageRecord& record) {
    // A source running right to left or bottom to top mirrors the image.
    if (!record.image || record.dest.IsEmpty() || record.source.Width() == 0 ||
        record.source.Height() == 0) {
        return;
    }
    const RectD& source = record.source;
    // A mirrored source has a negative extent and so yields a negative scale: source 100 to 0 into
    // a destination 0 to 100 gives -1, and the image's left edge lands on the right.
    double sx = record.dest.Width() / source.Width();
    double sy = record.dest.Height() / source.Height();
    // Only the source rectangle's pixels may be sampled when scaling: a sub-surface of it.
    cairo_surface_t* image = record.image->Surface();
    cairo_surface_flush(image);
    int width = record.image->Width();
    int height = record.image->Height();
    // Partly covered pixels count as used, so the bounds round outwards: 2.3 to 7.1 becomes 2 to
    // 8. Clamping keeps them inside the image, and a source wholly outside it ends up empty.
    int x0 =
        std::clamp(static_cast<int>(std::floor(std::min(source.left, source.right))), 0, width);
    int x1 = std::clamp(static_cast<int>(std::ceil(std::max(source.left, source.right))), 0, width);
    int y0 =
        std::clamp(static_cast<int>(std::floor(std::min(source.top, source.bottom))), 0, height);
    int y1 =
        std::clamp(static_cast<int>(std::ceil(std::max(source.top, source.bottom))), 0, height);
    if (x1 <= x0 || y1 <= y0)
        return;
    bool whole = x0 == 0 && y0 == 0 && x1 == width && y1 == height;
    cairo_surface_t* part =
        whole ? cairo_surface_reference(image)
              : cairo_surface_create_for_rectangle(image, x0, y0, x1 - x0, y1 - y0);
    cairo_save(cr);
    cairo_rectangle(cr, record.dest.left, record.dest.top, record.dest.Width(),
                    record.dest.Height());
    // Padding extends the edge pixels without limit, so this clip is what keeps the paint inside
    // the destination.
    cairo_clip(cr);
    cairo_translate(cr, record.dest.left, record.dest.top);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, part, x0 - source.left, y0 - source.top);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    bool oneToOne = std::fabs(sx - 1) < 1e-9 && std::fabs(sy - 1) < 1e-9;
    cairo_pattern_set_filter(pattern, oneToOne ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

} // namespace

void RenderRecord(cairo_t* cr, const DrawingRecord& record, double patternScale) {
    cairo_save(cr);
    if (record.clip) {
        // A clip with no rectangles hides the whole record, unlike an absent clip, which limits
        // nothing.
        if (record.clip->rects.empty()) {
            cairo_restore(cr);
            return;
        }
        cairo_new_path(cr);
        for (const RectD& r : record.clip->rects)
            cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height());
        // The winding rule makes the clip the union of the rectangles; with even-odd, overlaps
        // would become holes.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
    if (const ShapeRecord* shape = record.Shape())
        RenderShape(cr, *shape, patternScale);
    else if (const TextRecord* text = record.Text())
        RenderText(cr, *text);
    else if (const ImageRecord* image = record.Picture())
        RenderImage(cr, *image);
    cairo_restore(cr);
}

CairoSurface::CairoSurface(cairo_surface_t* surface, double scale, double offsetX, double offsetY,
                           double patternScale)
    : m_cr(cairo_create(surface)), m_patternScale(patternScale) {
    // Because the translation is set first, the offset stays in surface units: scale 2 and offset
    // 10 put x = 5 at 20.
    cairo_translate(m_cr, offsetX, offsetY);
    cairo_scale(m_cr, scale, scale);
}

CairoSurface::~CairoSurface() {
    cairo_destroy(m_cr);
}

void CairoSurface::Draw(const DrawingRecord& record) {
    RenderRecord(m_cr, record, m_patternScale);
}

// The base is constructed before the members, so Surface() is read before the pointer is moved
// from.
ImageSurface::ImageSurface(std::shared_ptr<Image> image)
    : CairoSurface(image->Surface(), 1.0, 0.0, 0.0), m_image(std::move(image)) {}

} // namespace gdi::detail
