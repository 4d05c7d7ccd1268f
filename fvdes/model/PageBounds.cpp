#include "fvdes/model/PageBounds.h"

#include "fvdes/model/DesignElement.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/EnumTable.h"
#include "reuse/FVException.h"
#include "reuse/Units.h"

#include "platform/base/CrtFormat.h"

#include <string>

namespace fvdes {

namespace {

// The paper's extent is a difference of stored lengths; a value typed as that extent may lie a
// rounding above it.
constexpr double kExtentRounding = 1e-9;

CString UnitName(LONG unit) {
    FVReuse::CFVEnumTable units;
    FVReuse::CFVEnumTable::BuildUnits(units);
    CString name;
    units.TextFromValue(unit, name);
    return name;
}

} // namespace

void CheckLengthOnPage(const CFVDesignElement& element, const char* property, double units,
                       FVPageAxis axis) {
    const CFVReportDesign* root = element.Root();
    if (!root)
        return;
    const bool across = axis == FVPageAxis::across;
    const double extent = across ? root->PrintableWidthUnits() : root->PrintableHeightUnits();
    const double most = extent > 0 ? extent : FVReuse::kLongestLength;
    // Written so that a value that is no number fails too.
    if (units >= 0 && units <= most * (1 + kExtentRounding))
        return;
    const std::string text = crt::Format(
        "%s的值 %s 超出了范围：必须在 0 到 %s %s之间（页边距以内的%s）。", property,
        crt::FormatGeneral(units).c_str(), crt::FormatGeneral(most).c_str(),
        UnitName(root->Unit()).c_str(), across ? "宽度" : "高度");
    throw FVReuse::CFVException(CString(text));
}

} // namespace fvdes
