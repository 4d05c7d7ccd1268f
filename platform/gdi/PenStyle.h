// How pens stroke, for every renderer of drawing records (cairo, the PDF writer): the width a pen
// strokes with, where its paths run, the outline of closed shapes, dashes, caps and joins.
#pragma once

#include "platform/gdi/DrawingRecord.h"

#include <vector>

namespace gdi::detail {

// Device units; a cosmetic pen is one device pixel at any scale.
double StrokeWidth(const LinePen& pen);
// Thin pens are drawn without anti-aliasing, so that grid lines stay crisp.
bool IsThinPen(const LinePen& pen);
// Paths of odd-width pens run through pixel centres: the offset of their points.
double PathOffset(const LinePen& pen);
// The path of a closed shape's outline: through the outermost pixels, or, for inside-frame
// pens, inset so that the whole pen stays in the rectangle.
RectD OutlineRect(const ShapeRecord& shape);
// Dash and gap lengths in device units, empty for a solid pen. Geometric pens have dashes in
// units of their width; the others their style's cosmetic patterns, in device pixels scaled by
// patternScale (printers) or, once scaled, in units of their width.
std::vector<double> DashPattern(const LinePen& pen, double patternScale);
// Caps and joins as cairo and PDF number them: butt 0, round 1, square 2; miter 0, round 1,
// bevel 2.
int LineCapOf(const LinePen& pen);
int LineJoinOf(const LinePen& pen);

} // namespace gdi::detail
