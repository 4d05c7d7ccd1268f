/*
 * Derives from a pen the numbers a renderer strokes with: width, point offset, outline, dashes,
 * caps and joins. The functions keep no state and can be called in any order. StrokeWidth's
 * minimum of one unit carries into the offsets, the insets and the dashes of pens that are not
 * cosmetic.
 */
#include "platform/gdi/PenStyle.h"

#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <cmath>

namespace gdi::detail {

double StrokeWidth(const LinePen& pen) {
    return pen.cosmetic ? 1.0 : std::max(pen.width, 1.0);
}

bool IsThinPen(const LinePen& pen) {
    return pen.cosmetic || pen.width <= 1.5;
}

double PathOffset(const LinePen& pen) {
    double width = StrokeWidth(pen);
    double rounded = std::round(width);
    // Only widths within 0.01 of a whole number can be odd: 2.995 counts as 3 and gives 0.5, while
    // 2.5 gives 0.
    if (std::fabs(width - rounded) > 0.01)
        return 0;
    return static_cast<long long>(rounded) % 2 == 1 ? 0.5 : 0;
}

RectD OutlineRect(const ShapeRecord& shape) {
    const RectD& r = shape.rect;
    if (!shape.pen)
        return r;
    // For a 3-wide pen the inset is 1.5 inside the frame and 0.5 otherwise.
    double inset =
        shape.pen->style == PS_INSIDEFRAME ? StrokeWidth(*shape.pen) / 2 : PathOffset(*shape.pen);
    return RectD{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
}

std::vector<double> DashPattern(const LinePen& pen, double patternScale) {
    // A geometric PS_DASH pen 4 wide yields 12 and 4.
    double unit = pen.cosmetic ? patternScale : StrokeWidth(pen);
    std::vector<double> dashes;
    switch (pen.style) {
    case PS_DASH:
        dashes = pen.geometric ? std::vector<double>{3, 1} : std::vector<double>{18, 6};
        break;
    case PS_DOT:
        dashes = pen.geometric ? std::vector<double>{1, 1} : std::vector<double>{3, 3};
        break;
    case PS_DASHDOT:
        dashes = pen.geometric ? std::vector<double>{3, 1, 1, 1} : std::vector<double>{9, 6, 3, 6};
        break;
    case PS_DASHDOTDOT:
        dashes = pen.geometric ? std::vector<double>{3, 1, 1, 1, 1, 1}
                               : std::vector<double>{9, 3, 3, 3, 3, 3};
        break;
    case PS_ALTERNATE:
        dashes = {1, 1};
        break;
    // An unlisted style leaves the list empty, which means solid.
    default:
        break;
    }
    for (double& d : dashes)
        d *= unit;
    return dashes;
}

int LineCapOf(const LinePen& pen) {
    switch (pen.endCap) {
    case PS_ENDCAP_FLAT:
        return 0;
    case PS_ENDCAP_SQUARE:
        return 2;
    default:
        return 1;
    }
}

int LineJoinOf(const LinePen& pen) {
    switch (pen.join) {
    case PS_JOIN_MITER:
        return 0;
    case PS_JOIN_BEVEL:
        return 2;
    default:
        return 1;
    }
}

} // namespace gdi::detail
