/*
 * Measures, prints, scales and collects drawing records. On a recording surface, Draw copies a
 * record and hands the copy to Take, which widens the surface's bounds by the part of the record
 * that can be seen and then stores it. For a replay at another scale, TransformRecord copies a
 * record and maps its item and its clip by the same factors and offsets, so that the two stay
 * aligned.
 */
#include "platform/gdi/DrawingRecord.h"

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/Image.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace gdi {

namespace {

RectD Inflate(RectD r, double by) {
    return RectD{r.left - by, r.top - by, r.right + by, r.bottom + by};
}

RectD Union(const RectD& a, const RectD& b) {
    return RectD{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

// The shortest decimal form that reads back as the same double, whatever the locale: 12.0 gives
// "12", 0.5 gives "0.5". It has at most 24 characters, so the buffer always holds it and the
// result needs no error check.
std::string Number(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string Rect(const RectD& r) {
    return "(" + Number(r.left) + "," + Number(r.top) + "," + Number(r.right) + "," +
           Number(r.bottom) + ")";
}

// Two hex digits a channel, red first: RGB(255, 128, 0) gives "#ff8000".
std::string Color(COLORREF c) {
    static const char* digits = "0123456789abcdef";
    std::string text = "#";
    for (BYTE channel : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
        text += digits[channel >> 4];
        text += digits[channel & 15];
    }
    return text;
}

} // namespace

RectD DrawingRecord::Bounds() const {
    if (const ShapeRecord* shape = Shape()) {
        // Half of the pen's width lies outside the outline, rounded up to whole pixels: 1 for a
        // cosmetic pen (from 0.5), 2 for a width of 3 (from 1.5).
        double half =
            shape->pen ? std::ceil((shape->pen->cosmetic ? 1 : shape->pen->width) / 2) : 0;
        if (shape->kind == ShapeRecord::Polyline || shape->kind == ShapeRecord::Polygon) {
            if (shape->points.empty())
                return RectD{};
            // Each point covers a pixel of 1 by 1, so a level line still has a height. A line from
            // (2,3) to (10,3) gives (2,3,11,4), and a cosmetic pen widens that to (1,2,12,5).
            RectD box{shape->points[0].x, shape->points[0].y, shape->points[0].x,
                      shape->points[0].y};
            for (const PointD& p : shape->points)
                box = Union(box, RectD{p.x, p.y, p.x + 1, p.y + 1});
            return Inflate(box, half);
        }
        return Inflate(shape->rect, half);
    }
    if (const TextRecord* text = Text())
        return RectD{text->x, text->top, text->x + text->width, text->top + text->height};
    return Picture()->dest;
}

RectD DrawingRecord::ClipBounds() const {
    if (!clip)
        return Bounds();
    // A clip without rectangles hides the record, so its box is empty; a null clip has been dealt
    // with above.
    if (clip->rects.empty())
        return RectD{};
    RectD box = clip->rects.front();
    for (const RectD& r : clip->rects)
        box = Union(box, r);
    return box;
}

std::string Describe(const DrawingRecord& record) {
    std::string text = record.call;
    if (const ShapeRecord* shape = record.Shape()) {
        // Indexed by ShapeRecord::Kind, so the names must keep the order of that enum.
        static const char* kinds[] = {"polyline", "polygon", "rectangle", "roundrect", "ellipse"};
        text += std::string(" ") + kinds[shape->kind];
        if (shape->kind == ShapeRecord::Polyline || shape->kind == ShapeRecord::Polygon) {
            for (const PointD& p : shape->points)
                text += " (" + Number(p.x) + "," + Number(p.y) + ")";
        } else {
            text += " " + Rect(shape->rect);
        }
        if (shape->fill)
            text += " fill " + Color(*shape->fill);
        if (shape->pen)
            text += " pen " + Color(shape->pen->color) + " style " +
                    std::to_string(shape->pen->style) + " width " + Number(shape->pen->width);
    } else if (const TextRecord* t = record.Text()) {
        text += " text \"" + t->text + "\" at (" + Number(t->x) + "," + Number(t->top) + ") size " +
                Number(t->width) + "x" + Number(t->height) + " em " + Number(t->font.emHeight) +
                " " + Color(t->color);
    } else if (const ImageRecord* image = record.Picture()) {
        text += " image " + Rect(image->dest) + " from " + Rect(image->source);
    }
    // A clip that hides everything prints as a bare " clip", which tells it from no clip at all.
    if (record.clip) {
        text += " clip";
        for (const RectD& r : record.clip->rects)
            text += " " + Rect(r);
    }
    return text;
}

} // namespace gdi

namespace gdi::detail {

void RecordingSurface::Draw(const DrawingRecord& record) {
    Take(DrawingRecord(record));
}

void RecordingSurface::Take(DrawingRecord&& record) {
    RectD box = record.Bounds();
    RectD clip = record.ClipBounds();
    // For a record wholly outside its clip the edges cross and the box is empty. Such a record is
    // still stored, but it does not widen the bounds.
    box = RectD{std::max(box.left, clip.left), std::max(box.top, clip.top),
                std::min(box.right, clip.right), std::min(box.bottom, clip.bottom)};
    if (!box.IsEmpty()) {
        // The first visible box replaces the bounds; a union with the initial value could stretch
        // them to a place where nothing was drawn.
        bounds = hasBounds ? Union(bounds, box) : box;
        hasBounds = true;
    }
    if (records.empty() && records.capacity() < expected)
        records.reserve(expected);
    records.push_back(std::move(record));
}

// Maps the item in place: a position is scaled and then shifted, a size only scaled. The clip is
// left as it was, so the caller has to map it too.
void MapRecordItem(DrawingRecord& record, double sx, double sy, double tx, double ty) {
    auto mapX = [&](double x) { return x * sx + tx; };
    auto mapY = [&](double y) { return y * sy + ty; };
    auto mapRect = [&](const RectD& r) {
        return RectD{mapX(r.left), mapY(r.top), mapX(r.right), mapY(r.bottom)};
    };
    if (ShapeRecord* s = std::get_if<ShapeRecord>(&record.item)) {
        s->rect = mapRect(s->rect);
        s->corner = PointD{s->corner.x * sx, s->corner.y * sy};
        for (PointD& p : s->points)
            p = PointD{mapX(p.x), mapY(p.y)};
        // A pen has one width for both directions, so it grows by the mean of the two factors:
        // width 2 at sx 3 and sy 1 becomes 4.
        if (s->pen && !s->pen->cosmetic)
            s->pen->width *= (std::fabs(sx) + std::fabs(sy)) / 2;
    } else if (TextRecord* t = std::get_if<TextRecord>(&record.item)) {
        t->x = mapX(t->x);
        t->top = mapY(t->top);
        t->baseline = mapY(t->baseline);
        t->width *= sx;
        t->height *= sy;
        // The em follows the vertical factor, and widthScale makes up the difference across. With
        // sx 2 and sy 4, an em of 10 becomes 40 and a widthScale of 1 becomes 0.5, so glyphs are
        // twice as wide.
        t->font.emHeight *= sy;
        if (sy != 0)
            t->font.widthScale *= sx / sy;
    } else if (ImageRecord* i = std::get_if<ImageRecord>(&record.item)) {
        // The source rectangle stays, because it counts pixels of the image and not of the device.
        i->dest = mapRect(i->dest);
    }
}

std::shared_ptr<const ClipRegion> MapClip(const ClipRegion& clip, double sx, double sy, double tx,
                                          double ty) {
    // Builds a new region, since records share their clips and the one passed in must stay
    // unchanged.
    auto mapped = std::make_shared<ClipRegion>();
    mapped->rects.reserve(clip.rects.size());
    for (const RectD& r : clip.rects)
        mapped->rects.push_back(RectD{r.left * sx + tx, r.top * sy + ty, r.right * sx + tx,
                                      r.bottom * sy + ty});
    return mapped;
}

DrawingRecord TransformRecord(const DrawingRecord& record, double sx, double sy, double tx,
                              double ty) {
    DrawingRecord out;
    out.call = record.call;
    out.item = record.item;
    MapRecordItem(out, sx, sy, tx, ty);
    if (record.clip)
        out.clip = MapClip(*record.clip, sx, sy, tx, ty);
    return out;
}

} // namespace gdi::detail
