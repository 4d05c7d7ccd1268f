// The lengths a person types into the Inspector (and the dialogs that embed it) are checked
// against what still prints: a length is at least 0 and at most the design paper's extent inside
// its margins, across the page for horizontal lengths and down it for vertical ones. A value
// past that would put a box, a line end or a band off every page. A box goes further: it lies
// wholly inside its container (a section spans the printable width and its band's height, a
// grid cell its own rectangle), so its far edge, position plus size, ends within it. Templates
// read from files are bounded by the template reader alone.
#pragma once

namespace fvdes {

class CFVControlDesign;
class CFVDesignElement;
class CFVLength;

enum class FVPageAxis { across, down };

// Throws CFVException when the value (in the report's unit) lies outside 0 to the printable
// extent along the axis; the message names the property as the Inspector shows it ("大小(宽度)"),
// the value and the range. A report whose margins leave nothing is bounded by the longest length
// a report holds.
void CheckLengthOnPage(const CFVDesignElement& element, const char* property, double units,
                       FVPageAxis axis);

// Throws CFVException when a page header's or page footer's height (in the report's unit) lies
// outside 0 to its margin: the page header prints in the top margin, above the body, and the page
// footer in the bottom margin, below it, so neither takes from the body's height and a taller one
// would only run off the paper. The message names the range and says where the section prints.
void CheckPageSectionHeight(const CFVDesignElement& section, bool footer, double units);

// The margin a page header (the top one) or a page footer (the bottom one) prints in, which is
// the tallest it may be; null for any other band.
const CFVLength* PageSectionMargin(const CFVDesignElement& band);

// Throws CFVException when a box's position or size along the axis (in the report's unit), with
// the other length of that axis as it stands (the size for a position, the position for a size,
// 0 for a line's end), would not lie within 0 and the extent of the box's container; the message
// names the property, the value, the range the other length leaves and the container's extent.
// A box that already ends past its container may keep shrinking: the range is never below 0 to
// the value the box has.
void CheckLengthInContainer(const CFVControlDesign& box, const char* property, double units,
                            double other, double current, FVPageAxis axis);

} // namespace fvdes
