#include "fvdes/model/PageBounds.h"

#include "fvdes/model/Bands.h"
#include "fvdes/model/ClassCodes.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/DesignElement.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/EnumTable.h"
#include "reuse/FVException.h"
#include "reuse/Units.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <cmath>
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

// What bounds a box along the axis, as the message names it.
const char* ContainerExtentName(const CFVControlsDesign& container, FVPageAxis axis) {
    const bool across = axis == FVPageAxis::across;
    if (IsClassCodeOf(container.GetClassCode(), classcode::kCell))
        return across ? "所在单元格的宽度" : "所在单元格的高度";
    if (IsClassCodeOf(container.Band()->GetClassCode(), classcode::kSection))
        return across ? "页边距以内的宽度" : "所在节的高度";
    return across ? "明细表各列的宽度" : "所在分组节的高度";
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

void CheckPageSectionHeight(const CFVDesignElement& section, bool footer, double units) {
    const CFVReportDesign* root = section.Root();
    const CFVLength* margin = PageSectionMargin(section);
    if (!root || !margin)
        return;
    const double most = std::max(margin->Units(), 0.0);
    if (units >= 0 && units <= most + std::max(most, 1.0) * kExtentRounding)
        return;
    const char* const where = footer ? "页脚打印在正文下方的下页边距里，不占正文的高度；"
                                       "要更高的页脚，请先在页面设置中加大下页边距"
                                     : "页眉打印在正文上方的上页边距里，不占正文的高度；"
                                       "要更高的页眉，请先在页面设置中加大上页边距";
    const std::string text = crt::Format(
        "高度的值 %s 超出了范围：必须在 0 到 %s %s之间（%s）。", crt::FormatGeneral(units).c_str(),
        crt::FormatGeneral(most).c_str(), UnitName(root->Unit()).c_str(), where);
    throw FVReuse::CFVException(CString(text));
}

const CFVLength* PageSectionMargin(const CFVDesignElement& band) {
    const CFVReportDesign* root = band.Root();
    if (!root)
        return nullptr;
    if (IsKindOf(band.GetClassCode(), classcode::kPageHeader))
        return &root->DesignTopMargin();
    if (IsKindOf(band.GetClassCode(), classcode::kPageFooter))
        return &root->DesignBottomMargin();
    return nullptr;
}

void CheckLengthInContainer(const CFVControlDesign& box, const char* property, double units,
                            double other, double current, FVPageAxis axis) {
    const CFVReportDesign* root = box.Root();
    if (!root)
        return;
    const bool across = axis == FVPageAxis::across;
    const FVUnitExtent extent = box.Container()->ExtentInUnits();
    const double room = across ? extent.width : extent.height;
    // A box that ends past its container already is not held to more than it has.
    const double most = std::max(room - other, current);
    const double slack = std::max(std::fabs(room), 1.0) * kExtentRounding;
    // Written so that a value that is no number fails too.
    if (units >= 0 && units <= most + slack)
        return;
    const CString unit = UnitName(root->Unit());
    const std::string text = crt::Format(
        "%s的值 %s 超出了范围：必须在 0 到 %s %s之间（部件框不能超出%s %s %s）。", property,
        crt::FormatGeneral(units).c_str(), crt::FormatGeneral(std::max(most, 0.0)).c_str(),
        unit.c_str(), ContainerExtentName(*box.Container(), axis), crt::FormatGeneral(room).c_str(),
        unit.c_str());
    throw FVReuse::CFVException(CString(text));
}

} // namespace fvdes
