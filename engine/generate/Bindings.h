// How text, picture and rich-text boxes bind the names they show (a record field, a parameter,
// another box) to the report's objects. Names are resolved again at the first use after each
// start of a data run. A bound object is held with a reference, so it is never freed under the
// box, and it counts as bound only while it still belongs to the box's report: removing it (or
// the grid, or letting the report go) invalidates the binding.
#pragma once

#include "platform/base/Types.h"

namespace fvegn {

class CFolvoReport;
class CFVControl;
class CFVField;
class CFVParameter;

// True while the field is one of the report's detail grid's recordset.
bool IsFieldOf(const CFolvoReport* report, const CFVField* field);
// True while the parameter is one of the report's parameters.
bool IsParameterOf(const CFolvoReport* report, const CFVParameter* parameter);
// True while the control is one of the report's.
bool IsControlOf(const CFolvoReport* report, const CFVControl* control);

// The data run a box last bound its names for.
class CFVBindingStamp {
public:
    // True when the report started a data run since the box last bound (always true the first
    // time); the box then binds and calls Bound.
    bool IsStale(const CFolvoReport* report) const;
    void Bound(const CFolvoReport* report);

private:
    const CFolvoReport* m_report = nullptr;
    LONG m_serial = 0;
};

} // namespace fvegn
