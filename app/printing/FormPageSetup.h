// The page a form of a continuous-print set is printed on. Each form prints on the page its own
// report sets up - printer, paper, orientation and margins, as its preview shows them - and a run
// changes of it only what the user chose for the whole set.
#pragma once

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <array>
#include <optional>
#include <vector>

struct IFolvoReport;

// The margins in the order the continuous printing dialog lists them.
enum FormMargin { kTopMargin, kBottomMargin, kLeftMargin, kRightMargin, kMarginCount };

// A paper as a printer holds it; lengths in centimetres.
struct FormPaper {
    CString name;
    SHORT size = 0;
    double width = 0;
    double length = 0;
    friend bool operator==(const FormPaper&, const FormPaper&) = default;
};

// A form's page as its report's printer holds it; lengths in centimetres whatever the report's
// unit.
struct FormPageSetup {
    CString printer;
    FormPaper paper;
    FVPaperOrientation orientation = fvpoPortrait;
    std::array<double, kMarginCount> margins{};
    friend bool operator==(const FormPageSetup&, const FormPageSetup&) = default;
};

// Values of a page set-up, each present or not: what a run sets on every form of a set, or what
// the forms of a set have alike.
struct PartialPageSetup {
    std::optional<CString> printer;
    std::optional<FormPaper> paper;
    std::optional<FVPaperOrientation> orientation;
    std::array<std::optional<double>, kMarginCount> margins;

    // The values of `after` that differ from `before` are taken: what a printer dialog changed.
    void TakeChanges(const FormPageSetup& before, const FormPageSetup& after);
    // These values where present, the others' where these have none.
    PartialPageSetup Over(const PartialPageSetup& others) const;
};

// The page of the report's form as its printer holds it now.
FormPageSetup PageSetupOf(IFolvoReport* report);
// The page the template sets up for its form, read on a report of its own (the page its preview
// shows once it is loaded); none when the text does not read.
std::optional<FormPageSetup> TemplatePageSetup(const CString& text);
// What every one of the forms has alike; a value the forms differ in is absent.
PartialPageSetup CommonPageSetup(const std::vector<FormPageSetup>& forms);

// Sets the report's printer up for its form within a run: the form's own page, with what the run
// sets in place of the form's values. A printer of the run is chosen first; choosing it keeps the
// form's paper where the printer has that paper, and its orientation.
void PutPageSetup(IFolvoReport* report, const FormPageSetup& own, const PartialPageSetup& run);
