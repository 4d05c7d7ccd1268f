/*
 * Turns line and shape calls into ShapeRecords in device coordinates and passes them to the
 * context's Emit. A call finds its context, maps its points or rectangle, takes its colours from
 * the selected pen and brush or from a brush argument, and ends in EmitShape, which drops a shape
 * with nothing to draw. MoveToEx and LineTo share the current position in the context's state. A
 * handle that is not found gives FALSE, while a box that is empty once mapped draws nothing and
 * still succeeds.
 */
#include "platform/gdi/Shapes.h"

#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

using namespace gdi::detail;
using gdi::PointD;
using gdi::RectD;

namespace {

// ToDevice gives whole numbers, so the points of lines and polygons lie on whole device units
// although the record stores doubles.
PointD DevicePoint(const DeviceContext& dc, int x, int y) {
    POINT p = dc.ToDevice(x, y);
    return PointD{static_cast<double>(p.x), static_cast<double>(p.y)};
}

// Without pen and fill there is nothing to see, so no record is made. A polyline without a pen
// stops here, since it never gets a fill.
void EmitShape(DeviceContext& dc, const char* call, ShapeRecord shape) {
    if (!shape.fill && !shape.pen)
        return;
    dc.Emit(DrawingRecord{call, std::move(shape), nullptr});
}

// Rectangle-like shapes: the pen outlines and the brush fills. Without a pen the filled area is
// one unit smaller to the right and below: the right and bottom edges are outside the shape.
BOOL DrawBox(HDC handle, ShapeRecord::Kind kind, const char* call, int left, int top, int right,
             int bottom, PointD corner = {}) {
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    ShapeRecord shape;
    shape.kind = kind;
    // Mapped first, so that the tests and the trimming below work in device units, whatever the
    // mapping.
    RECT device = dc->ToDevice(RECT{left, top, right, bottom});
    shape.pen = dc->Pen();
    shape.fill = dc->BrushFill();
    if (device.right <= device.left || device.bottom <= device.top)
        return TRUE;
    // With no pen, a box from 10 to 20 is filled from 10 to 19. A box one unit wide or high has
    // nothing left, which the equality test catches, as each side was at least 1 before.
    if (!shape.pen) {
        --device.right;
        --device.bottom;
        if (device.right == device.left || device.bottom == device.top)
            return TRUE;
    }
    shape.rect = gdi::ToRectD(device);
    shape.corner = corner;
    EmitShape(*dc, call, std::move(shape));
    return TRUE;
}

// The points of all lines stand one after another in a single array, and next runs on from line to
// line: counts of 3 and 2 take points 0 to 2, then 3 and 4.
BOOL DrawLines(HDC handle, const char* call, const POINT* points, const DWORD* counts,
               DWORD lineCount, bool polygon) {
    auto dc = FindDC(handle);
    if (!dc || !points || !counts)
        return FALSE;
    ShapeRecord shape;
    shape.kind = polygon ? ShapeRecord::Polygon : ShapeRecord::Polyline;
    shape.pen = dc->Pen();
    if (polygon)
        shape.fill = dc->BrushFill();
    size_t next = 0;
    for (DWORD line = 0; line < lineCount; ++line) {
        // One line that is too short fails the whole call. Nothing has been drawn by then, because
        // the single record is emitted after the loop.
        if (counts[line] < 2)
            return FALSE;
        for (DWORD i = 0; i < counts[line]; ++i, ++next)
            shape.points.push_back(DevicePoint(*dc, points[next].x, points[next].y));
        // Left empty for a single line, whose points are simply all the points of the record.
        if (lineCount > 1)
            shape.counts.push_back(static_cast<int>(counts[line]));
    }
    EmitShape(*dc, call, std::move(shape));
    return TRUE;
}

// A brush handle, or a system colour given as (HBRUSH)(COLOR_xxx + 1), as window classes do.
std::optional<COLORREF> BrushColor(HBRUSH brush) {
    auto value = reinterpret_cast<uintptr_t>(brush);
    // COLOR_WINDOW + 1 is 6 and gives index 5. The added 1 keeps index 0 apart from a null handle.
    if (value >= 1 && value <= COLOR_MENUBAR + 1)
        return GetSysColor(static_cast<int>(value - 1));
    auto object = FindAs<BrushObject>(brush, OBJ_BRUSH);
    if (!object)
        return std::nullopt;
    return object->Fill();
}

// Takes a rectangle already in device units. Only the fill is set, and the edges are not trimmed
// as in DrawBox: 10 to 20 is filled up to 20.
void FillDevice(DeviceContext& dc, const char* call, const RECT& device, COLORREF color) {
    if (device.right <= device.left || device.bottom <= device.top)
        return;
    ShapeRecord shape;
    shape.kind = ShapeRecord::Rectangle;
    shape.rect = gdi::ToRectD(device);
    shape.fill = color;
    EmitShape(dc, call, std::move(shape));
}

} // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.position;
    // Kept in logical units; LineTo maps it when it draws, so a mapping changed in between applies
    // to the start point too.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, POINT* position) {
    auto dc = FindDC(handle);
    if (!dc || !position)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    auto dc = FindDC(handle);
    if (!dc)
        return FALSE;
    ShapeRecord shape;
    shape.kind = ShapeRecord::Polyline;
    shape.pen = dc->Pen();
    // The start must be read before the position is overwritten below. The position moves even
    // when there is no pen and EmitShape drops the line.
    shape.points = {DevicePoint(*dc, dc->state.position.x, dc->state.position.y),
                    DevicePoint(*dc, x, y)};
    dc->state.position = POINT{x, y};
    EmitShape(*dc, "LineTo", std::move(shape));
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    // Tested before the cast, which would turn -1 into 4294967295 points.
    if (count < 2)
        return FALSE;
    DWORD lineCount = static_cast<DWORD>(count);
    return DrawLines(dc, "Polyline", points, &lineCount, 1, false);
}

BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylineCount) {
    return DrawLines(dc, "PolyPolyline", points, counts, polylineCount, false);
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    // The same guard as in Polyline; two points are enough here as well.
    if (count < 2)
        return FALSE;
    DWORD lineCount = static_cast<DWORD>(count);
    return DrawLines(dc, "Polygon", points, &lineCount, 1, true);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return DrawBox(dc, ShapeRecord::Rectangle, "Rectangle", left, top, right, bottom);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth,
               int cornerHeight) {
    return DrawBox(dc, ShapeRecord::RoundRect, "RoundRect", left, top, right, bottom,
                   PointD{static_cast<double>(cornerWidth), static_cast<double>(cornerHeight)});
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return DrawBox(dc, ShapeRecord::Ellipse, "Ellipse", left, top, right, bottom);
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto dc = FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    auto color = BrushColor(brush);
    if (!color)
        return FALSE;
    FillDevice(*dc, "FillRect", dc->ToDevice(*rect), *color);
    return TRUE;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto dc = FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    auto color = BrushColor(brush);
    if (!color)
        return FALSE;
    RECT r = dc->ToDevice(*rect);
    if (r.right <= r.left || r.bottom <= r.top)
        return TRUE;
    ShapeRecord shape;
    shape.kind = ShapeRecord::Rectangle;
    shape.rect = gdi::ToRectD(r);
    // A pen and no fill, so the interior keeps what was drawn there. The line takes the brush's
    // colour, and the selected pen plays no part.
    shape.pen = gdi::LinePen{PS_SOLID, 1, true, *color, PS_ENDCAP_FLAT, PS_JOIN_MITER};
    EmitShape(*dc, "FrameRect", std::move(shape));
    return TRUE;
}

// Each rectangle of the region is mapped and emitted as a record of its own. An empty region emits
// nothing and still gives TRUE.
BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
    auto dc = FindDC(handle);
    auto object = FindAs<RegionObject>(region, OBJ_REGION);
    auto color = BrushColor(brush);
    if (!dc || !object || !color)
        return FALSE;
    // The region is in logical coordinates here.
    for (const RECT& r : object->region.Rects())
        FillDevice(*dc, "FillRgn", dc->ToDevice(r), *color);
    return TRUE;
}
