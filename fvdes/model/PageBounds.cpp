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
#include <vector>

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

namespace {

// The tallest a band may be: a page header or footer its margin, every other band the height
// inside the margins (the longest length a report holds when they leave nothing).
double MostBandHeight(const CFVBandDesign& band, const CFVReportDesign& root) {
    if (const CFVLength* margin = PageSectionMargin(band))
        return std::max(margin->Units(), 0.0);
    const double page = root.PrintableHeightUnits();
    return page > 0 ? page : FVReuse::kLongestLength;
}

} // namespace

void CheckBandHeight(const CFVBandDesign& band, double units) {
    const CFVReportDesign* root = band.Root();
    if (!root)
        return;
    const double least = band.LeastHeight().Units();
    // A band a stored template made taller than that keeps what its boxes need.
    const double most = std::max(MostBandHeight(band, *root), least);
    const double slack = std::max(most, 1.0) * kExtentRounding;
    // Written so that a value that is no number fails too.
    if (units >= least - slack && units <= most + slack)
        return;
    const CString unit = UnitName(root->Unit());
    const CFVLength* margin = PageSectionMargin(band);
    std::string why;
    if (units < least && least > 0)
        why = crt::Format("其中的部件框需要 %s %s的高度；要更矮，请先移动或缩小这些部件框",
                          crt::FormatGeneral(least).c_str(), unit.c_str());
    else if (margin && IsKindOf(band.GetClassCode(), classcode::kPageFooter))
        why = "页脚打印在正文下方的下页边距里，不占正文的高度；要更高的页脚，请先在页面设置中加大"
              "下页边距";
    else if (margin)
        why = "页眉打印在正文上方的上页边距里，不占正文的高度；要更高的页眉，请先在页面设置中加大"
              "上页边距";
    else
        why = "页边距以内的高度";
    const std::string text = crt::Format(
        "高度的值 %s 超出了范围：必须在 %s 到 %s %s之间（%s）。", crt::FormatGeneral(units).c_str(),
        crt::FormatGeneral(least).c_str(), crt::FormatGeneral(most).c_str(), unit.c_str(),
        why.c_str());
    throw FVReuse::CFVException(CString(text));
}

void KeepPastedBandOnPage(CFVBandDesign& band) {
    const CFVReportDesign* root = band.Root();
    if (!root)
        return;
    band.Layout();
    const double most = MostBandHeight(band, *root);
    if (band.Height().Units() > most + std::max(most, 1.0) * kExtentRounding)
        band.SetHeightUnits(most);
    for (int i = 0; i < band.GetContainerCount(); ++i) {
        const CFVControlsDesign& container = *band.GetContainer(i);
        for (int j = 0; j < container.GetControlCount(); ++j)
            container.GetControl(j)->PlaceInContainer();
    }
}

namespace {

// The band as a message names it: its type, and its name where it has one that tells it from
// the others (a report has one page header and one page footer).
std::string BandCaption(const CFVBandDesign& band) {
    const CString type = band.GetTypeName();
    const CString name = band.GetName();
    if (name.IsEmpty() || name == type || PageSectionMargin(band))
        return type.str();
    return crt::Format("%s“%s”", type.c_str(), name.c_str());
}

// The most lines a message names; the rest are counted.
constexpr size_t kMostMisfitsNamed = 8;

} // namespace

CString PageSetupMisfits(const CFVReportDesign& report, const FVPageSetup& setup) {
    const bool portrait = setup.orientation == 1;
    const double width = (portrait ? setup.width : setup.length) - setup.left - setup.right;
    const double height = (portrait ? setup.length : setup.width) - setup.top - setup.bottom;
    const CString unit = UnitName(report.Unit());
    const auto length = [&unit](double units) {
        return crt::FormatGeneral(units) + " " + unit.str();
    };
    // What fits the present page and not the new one: what a stored template left past the
    // page does not hold the paper.
    const auto fitsOnlyNow = [](double need, double now, double then) {
        return need <= now + std::max(std::fabs(now), 1.0) * kExtentRounding &&
               !(need <= then + std::max(std::fabs(then), 1.0) * kExtentRounding);
    };
    std::vector<std::string> misfits;
    for (const CFVBandDesign* band : report.Bands()) {
        const double bandHeight = band->Height().Units();
        if (const CFVLength* margin = PageSectionMargin(*band)) {
            const bool footer = IsKindOf(band->GetClassCode(), classcode::kPageFooter);
            const double then = footer ? setup.bottom : setup.top;
            if (fitsOnlyNow(bandHeight, margin->Units(), then))
                misfits.push_back(crt::Format("%s高 %s，新的%s页边距只有 %s",
                                              BandCaption(*band).c_str(),
                                              length(bandHeight).c_str(), footer ? "下" : "上",
                                              length(then).c_str()));
        } else if (fitsOnlyNow(bandHeight, report.PrintableHeightUnits(), height)) {
            misfits.push_back(crt::Format("%s高 %s，新的打印高度只有 %s",
                                          BandCaption(*band).c_str(), length(bandHeight).c_str(),
                                          length(height).c_str()));
        }
        // A section's container spans the printable width; its boxes follow the new width as
        // they are anchored.
        if (!IsClassCodeOf(band->GetClassCode(), classcode::kSection))
            continue;
        for (int i = 0; i < band->GetContainerCount(); ++i) {
            const CFVControlsDesign& container = *band->GetContainer(i);
            const double now = container.ExtentInUnits().width;
            const std::vector<CFVLength> needs = container.NeededExtents(true);
            for (size_t j = 0; j < needs.size(); ++j) {
                if (!fitsOnlyNow(needs[j].Units(), now, width))
                    continue;
                misfits.push_back(crt::Format(
                    "%s中的部件框“%s”需要 %s的打印宽度，新的打印宽度只有 %s",
                    BandCaption(*band).c_str(),
                    container.GetControl(static_cast<int>(j))->GetName().c_str(),
                    length(needs[j].Units()).c_str(), length(width).c_str()));
            }
        }
    }
    if (misfits.empty())
        return CString();
    std::string text = "新的纸张和页边距放不下下列内容，数据不能提交：";
    const size_t named = std::min(misfits.size(), kMostMisfitsNamed);
    for (size_t i = 0; i < named; ++i)
        text += "\n" + misfits[i] + (i + 1 < named ? "；" : "。");
    if (misfits.size() > named)
        text += crt::Format("\n另有 %zu 处也放不下。", misfits.size() - named);
    text += "\n请先移动或缩小它们，或另选纸张、方向和页边距。";
    return CString(text);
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

namespace {

// Why the length does not fit the box's container, empty when it does.
std::string ContainedLengthFault(const CFVControlDesign& box, const CFVReportDesign& root,
                                 const FVContainedLength& length) {
    const bool across = length.axis == FVPageAxis::across;
    const FVUnitExtent extent = box.Container()->ExtentInUnits();
    const double room = across ? extent.width : extent.height;
    // A box that ends past its container already is not held to more than it has.
    const double most = std::max(room - length.other, length.current);
    const double slack = std::max(std::fabs(room), 1.0) * kExtentRounding;
    // Written so that a value that is no number fails too.
    if (length.units >= 0 && length.units <= most + slack)
        return std::string();
    const CString unit = UnitName(root.Unit());
    return crt::Format(
        "%s的值 %s 超出了范围：必须在 0 到 %s %s之间（部件框不能超出%s %s %s）。",
        length.property, crt::FormatGeneral(length.units).c_str(),
        crt::FormatGeneral(std::max(most, 0.0)).c_str(), unit.c_str(),
        ContainerExtentName(*box.Container(), length.axis), crt::FormatGeneral(room).c_str(),
        unit.c_str());
}

} // namespace

void CheckLengthsInContainer(const CFVControlDesign& box,
                             const std::vector<FVContainedLength>& lengths) {
    const CFVReportDesign* root = box.Root();
    if (!root)
        return;
    std::string text;
    for (const FVContainedLength& length : lengths) {
        const std::string fault = ContainedLengthFault(box, *root, length);
        if (!fault.empty())
            text += (text.empty() ? "" : "\n") + fault;
    }
    if (!text.empty())
        throw FVReuse::CFVException(CString(text));
}

} // namespace fvdes
