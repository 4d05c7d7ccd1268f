// The lengths a person types into the Inspector (and the dialogs that embed it) are checked
// against what still prints: a length is at least 0 and at most the design paper's extent inside
// its margins, across the page for horizontal lengths and down it for vertical ones. A value
// past that would put a box, a line end or a band off every page. Templates read from files are
// bounded by the template reader alone.
#pragma once

namespace fvdes {

class CFVDesignElement;

enum class FVPageAxis { across, down };

// Throws CFVException when the value (in the report's unit) lies outside 0 to the printable
// extent along the axis; the message names the property as the Inspector shows it ("大小(宽度)"),
// the value and the range. A report whose margins leave nothing is bounded by the longest length
// a report holds.
void CheckLengthOnPage(const CFVDesignElement& element, const char* property, double units,
                       FVPageAxis axis);

} // namespace fvdes
