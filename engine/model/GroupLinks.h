// What the grouping pass and the text boxes agree on for one data run: the summaries a box shows
// and the parameters it shows, and where each group instance keeps their values. The pass holds a
// reference to every box it links until the run ends, so the accumulators it is given stay valid.
#pragma once

#include "fvegn30/FVEnums.h"

struct IFVField;
struct IFVParameter;

namespace fvegn {

class CFVGroupLinker {
public:
    // A summary the box shows: the function over the source field (null when the box's field
    // does not exist), accumulated into *accumulator, which the box owns. The result is the field
    // of the group dataset that holds each instance's final value, which the box shows from then
    // on and keeps with a reference; null for a box outside a group section.
    virtual IFVField* LinkSummary(FVSummaryFun function, IFVField* source, double* accumulator) = 0;
    // A parameter the box shows. The result is the field of the group dataset that keeps the
    // parameter's value at each instance's end; null for a box outside a group section.
    virtual IFVField* LinkParameter(IFVParameter* parameter) = 0;

protected:
    ~CFVGroupLinker() = default;
};

} // namespace fvegn
