// The lengths a person types into the Inspector (and the dialogs that embed it) are checked
// against what still prints: a length is at least 0 and at most the design paper's extent inside
// its margins, across the page for horizontal lengths and down it for vertical ones. A value
// past that would put a box, a line end or a band off every page. A box goes further: it lies
// wholly inside its container (a section spans the printable width and its band's height, a
// grid cell its own rectangle), so its far edge, position plus size, ends within it; and a band
// is never shorter than its boxes need. Templates read from files are bounded by the template
// reader alone.
#pragma once

#include "platform/base/CString.h"

#include <vector>

namespace fvdes {

class CFVBandDesign;
class CFVControlDesign;
class CFVDesignElement;
class CFVLength;
class CFVReportDesign;
struct FVPageSetup;

enum class FVPageAxis { across, down };

// Throws CFVException when the value (in the report's unit) lies outside 0 to the printable
// extent along the axis; the message names the property as the Inspector shows it ("大小(宽度)"),
// the value and the range. A report whose margins leave nothing is bounded by the longest length
// a report holds.
void CheckLengthOnPage(const CFVDesignElement& element, const char* property, double units,
                       FVPageAxis axis);

// Throws CFVException when a band's height (in the report's unit) lies outside what it may take:
// at least what its boxes need to stay inside it (CFVBandDesign::LeastHeight), at most the height
// inside the margins, or for a page header or footer its margin (the page header prints in the
// top margin, above the body, and the page footer in the bottom margin, below it, so neither
// takes from the body's height and a taller one would only run off the paper). The message names
// the range and what bounds it.
void CheckBandHeight(const CFVBandDesign& band, double units);

// A band pasted from elsewhere (another report's page) kept on this one: no taller than a band
// may be here (a page header or footer its margin, any other band the height inside the
// margins), its boxes placed within their containers as pasted boxes are
// (CFVControlDesign::PlaceInContainer).
void KeepPastedBandOnPage(CFVBandDesign& band);

// The message naming what the page setup would leave off the page, empty when everything that
// fits the present page fits the new one: a page header or footer taller than its new margin,
// another band taller than the new height inside the margins, a section's box that would end
// past the new printable width as it is anchored (one anchored to the left alone needs its
// right edge, one anchored to the right alone keeps its distance to the margin and needs the
// width left of it, one anchored to both sides cannot shrink below nothing). What a stored
// template left past the page already does not hold the paper. At most a few are named, the
// rest counted.
CString PageSetupMisfits(const CFVReportDesign& report, const FVPageSetup& setup);

// The margin a page header (the top one) or a page footer (the bottom one) prints in, which is
// the tallest it may be; null for any other band.
const CFVLength* PageSectionMargin(const CFVDesignElement& band);

// A length of a box asked for along an axis, in the report's unit: a position or a size.
struct FVContainedLength {
    const char* property; // as the Inspector names it: "位置(左)", "大小(高度)", "X1Y1(X1)"
    double units;         // the value asked for
    double other;         // the other length of the axis as it stands: the size for a position,
                          // the position for a size, 0 for a line's end
    double current;       // the value the box has now
    FVPageAxis axis;
};

// Throws CFVException when a length, with the other length of its axis, would not lie within 0
// and the extent of the box's container; the message names each length that does not, one line
// each: the property, the value, the range the other length leaves and the container's extent.
// A box that already ends past its container may keep shrinking: the range is never below 0 to
// the value the box has.
void CheckLengthsInContainer(const CFVControlDesign& box,
                             const std::vector<FVContainedLength>& lengths);

} // namespace fvdes
