/*
 * Describes each form as a string with one letter per field, in binding order, and translates
 * those letters into field types. One function picks the type for a new field, another tells
 * whether an existing type accepts the put. The names of the text parameters are kept beside them.
 */
#include "FormPuts.h"

#include "app/printing/ReportEventSink.h"

namespace printtest {

std::string_view PutsOfKind(int kind) {
    switch (kind) {
    case kSubProjectSummary:
        return "SSFFFFFFF";
    case kSubProjectItemList:
        return "SSSIS";
    case kSubProjectCostBreakdown:
        return "SSIIIIIIIIII";
    case kItemBudget:
        return "SSSFXFFFFIIIIIIIFI";
    case kItemFees:
        return "SSSSFIISSIIIII";
    case kItemMaterials:
    case kMaterialTable:
        return "SSSFFFFII";
    case kEarthworkTable:
        // The leading '-' keeps the place of a first field that gets no value, so that the letters
        // after it stay in step with the fields.
        return "-SSSFFFIFIFIFIFIFF";
    case kWeightTable:
        return "SSIIIIIIIIFF";
    case kTransportTable:
        return "SSFFFFFFFFF";
    case kTerrainTable:
        return "SSIIIIIFFFFFFFFFFF";
    case kTowerList:
        return "SSFFIIIIIIIS";
    default:
        return "";
    }
}

FVFieldType FieldTypeForPut(char put) {
    switch (put) {
    case 'I':
        return fvftInteger;
    case 'F':
    case 'X':
        return fvftFloat;
    // Text fields and fields that are never put both become strings.
    default:
        return fvftString;
    }
}

bool FieldTypeTakesPut(FVFieldType type, char put) {
    const bool number = type == fvftFloat || type == fvftCurrency;
    switch (put) {
    case 'S':
        return type == fvftString;
    case 'F':
    case 'X':
        return number;
    case 'I':
        // Whole numbers also fit a float or currency field, but 'F' and 'X' are refused by an
        // integer field.
        return number || type == fvftInteger;
    default:
        return true;
    }
}

const std::vector<const char*>& TextParameterNames() {
    static const std::vector<const char*> names = {
        "检索编号",   "工程名称",     "造价类型",     "编制日期",       "施工单位",
        "设计单位",   "编制单位",     "建设单位",     "编制人",         "审核人",
        "负责人",     "电压等级",     "线路长度",     "变压器容量",     "总造价(元)",
        "总造价(万元)", "单位投资(元)", "单位投资(万元)", "项目名称"};
    return names;
}

} // namespace printtest
