// Drawing records: what a device context hands to its surface after resolving its state. Every
// drawing call becomes one or more records in device coordinates, with the pen, brush colour,
// font and clip region in effect. Surfaces render them (cairo), keep them (metafiles, the recording
// context of tests) or replay them scaled into another context.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/TextMeasurer.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gdi {

class Image;
struct TextGlyphs;

struct PointD {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointD&, const PointD&) = default;
};

struct RectD {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const RectD&, const RectD&) = default;
};

RectD ToRectD(const RECT& rect);

struct LinePen {
    int style = 0;        // PS_SOLID .. PS_INSIDEFRAME or PS_ALTERNATE; never PS_NULL
    double width = 1;     // device units
    bool cosmetic = true; // one device pixel at any scale
    COLORREF color = 0;
    int endCap = 0; // PS_ENDCAP_ROUND, PS_ENDCAP_SQUARE or PS_ENDCAP_FLAT
    int join = 0;   // PS_JOIN_ROUND, PS_JOIN_BEVEL or PS_JOIN_MITER
    // Made by ExtCreatePen with PS_GEOMETRIC: dashes in units of the width; other pens have their
    // style's cosmetic patterns (a dash of 18 pixels) at their width.
    bool geometric = false;
    friend bool operator==(const LinePen&, const LinePen&) = default;
};

struct ShapeRecord {
    enum Kind { Polyline, Polygon, Rectangle, RoundRect, Ellipse };
    Kind kind = Polyline;
    RectD rect;                 // Rectangle, RoundRect, Ellipse
    PointD corner;              // RoundRect: width and height of the corner ellipse
    std::vector<PointD> points; // Polyline, Polygon
    std::vector<int> counts;    // Polyline: points per line when several (PolyPolyline)
    std::optional<COLORREF> fill;
    std::optional<LinePen> pen;
};

struct TextRecord {
    double x = 0;        // left of the text
    double top = 0;      // top of the cell
    double baseline = 0; // top + ascent
    double width = 0;    // measured width
    double height = 0;   // cell height
    std::string text;
    TextFont font;
    COLORREF color = 0;
    // The glyphs measuring shaped the text into, when the context keeps them (a printed page's):
    // the PDF writer writes them instead of shaping the text again.
    std::shared_ptr<const TextGlyphs> glyphs;
};

struct ImageRecord {
    RectD dest;
    RectD source; // pixels of the image
    std::shared_ptr<const Image> image;
};

// Disjoint rectangles in device coordinates; no rectangles means nothing is visible.
struct ClipRegion {
    std::vector<RectD> rects;
};

struct DrawingRecord {
    const char* call = ""; // the drawing call that made the record, e.g. "Rectangle", "DrawText"
    std::variant<ShapeRecord, TextRecord, ImageRecord> item;
    std::shared_ptr<const ClipRegion> clip; // null: not clipped

    const ShapeRecord* Shape() const { return std::get_if<ShapeRecord>(&item); }
    const TextRecord* Text() const { return std::get_if<TextRecord>(&item); }
    const ImageRecord* Picture() const { return std::get_if<ImageRecord>(&item); }
    // The area the record may touch, before clipping (outlines included).
    RectD Bounds() const;
    // The clip's bounding box; the record's bounds when it is not clipped.
    RectD ClipBounds() const;
};

// A one-line description for test failure messages.
std::string Describe(const DrawingRecord& record);

} // namespace gdi
