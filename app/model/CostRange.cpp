#include "app/model/CostRange.h"

#include "app/model/ProjectStructure.h"

#include "platform/base/CString.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// The money totals with the captions the views show them under (the summary grid's columns,
// the project item's money block; the summary formulas' names where no view shows one): the
// total and its columns first, which a roll-up or a formula carries past the range, then the
// figures summed from quota rows and tables.
struct MoneyTotal {
    int CostTotals::*field;
    const char* caption;
};
constexpr MoneyTotal kMoneyTotals[] = {
    {&CostTotals::m_nTotal, "费用合计"},
    {&CostTotals::m_nBuilding, "建筑工程费"},
    {&CostTotals::m_nEquipmentColumn, "设备购置费"},
    {&CostTotals::m_nInstall, "安装工程费"},
    {&CostTotals::m_nOther, "其它费用"},
    {&CostTotals::m_nElectrical, "电气"},
    {&CostTotals::m_nLine, "线路"},
    {&CostTotals::m_nInstallMaterial, "装材"},
    {&CostTotals::m_nPriceDifference, "材差"},
    {&CostTotals::m_nOwnerSupplied, "甲供"},
    {&CostTotals::m_nEquipment, "设备费"},
    {&CostTotals::m_nEquipmentFreight, "设备运杂费"},
    {&CostTotals::m_nMainEquipment, "主设备"},
    {&CostTotals::m_nOtherEquipment, "其它设备"},
    {&CostTotals::m_nImportedEquipment, "进口设备"},
    {&CostTotals::m_nNewEquipment, "新型设备"},
    {&CostTotals::m_nMainEquipmentFreight, "主设备运杂费"},
    {&CostTotals::m_nOtherEquipmentFreight, "其它设备运杂费"},
    {&CostTotals::m_nImportedEquipmentFreight, "进口设备运杂费"},
    {&CostTotals::m_nNewEquipmentFreight, "新型设备运杂费"},
    {&CostTotals::m_nCommissioning, "调试费"},
    {&CostTotals::m_nQuotaLabour, "定额合计人工费"},
    {&CostTotals::m_nQuotaMaterial, "定额合计材料费"},
    {&CostTotals::m_nQuotaMachine, "定额合计机械费"},
    {&CostTotals::m_nTerrainLabour, "地形调整人工费"},
    {&CostTotals::m_nTerrainMaterial, "地形调整材料费"},
    {&CostTotals::m_nTerrainMachine, "地形调整机械费"},
    {&CostTotals::m_nPreFeeLabour, "取费调整人工费"},
    {&CostTotals::m_nPreFeeMaterial, "取费调整材料费"},
    {&CostTotals::m_nPreFeeMachine, "取费调整机械费"},
    {&CostTotals::m_nRegionalLabour, "地区人工调整"},
    {&CostTotals::m_nAnnualPriceDifference, "年价差"},
};
// Every money total is in the table, and they come first: the two work-day totals are the rest.
static_assert(sizeof(CostTotals) == std::size(kMoneyTotals) * sizeof(int) + 2 * sizeof(float));
static_assert(offsetof(CostTotals, m_fLabourDays) == std::size(kMoneyTotals) * sizeof(int));

CString Trimmed(CString name) {
    name.Trim();
    return name;
}

const char* RecordKindName(CostRecordKind kind) {
    switch (kind) {
    case CostRecordKind::kSubProject:
        return "子项目";
    case CostRecordKind::kMaterialTable:
        return "装材表";
    case CostRecordKind::kItem:
        break;
    }
    return "项目";
}

} // namespace

CString CostRangeMessage(const CostFigureBeyondRange& figure) {
    CString text;
    text.Format("%s“%s”的“%s”超出了可以保存的范围（绝对值须小于 2147483647），"
                "按这次计算打印出的合计将是错误的。请修改预算后重新计算。",
                RecordKindName(figure.kind), figure.record.c_str(), figure.caption.c_str());
    return text;
}

CString CostFaultMessage(const CostFault& fault) {
    if (const auto* figure = std::get_if<CostFigureBeyondRange>(&fault))
        return CostRangeMessage(*figure);
    CString text;
    if (const auto* formula = std::get_if<UnreadableFeeFormula>(&fault)) {
        text.Format("取费表“%s”中“%s”的计算公式“%s”有误，无法计算，"
                    "按这次计算打印出的合计将是错误的。请修改取费表后重新计算。",
                    formula->table.c_str(), formula->item.c_str(), formula->formula.c_str());
        return text;
    }
    if (const auto* formula = std::get_if<FailingFeeFormula>(&fault)) {
        text.Format("取费表“%s”中“%s”的计算公式“%s”用于项目“%s”时无法计算：%s。"
                    "按这次计算打印出的合计将是错误的。请修改取费表或项目后重新计算。",
                    formula->table.c_str(), formula->item.c_str(), formula->formula.c_str(),
                    formula->projectItem.c_str(), formula->reason.c_str());
        return text;
    }
    const auto& formula = std::get<FailingSummaryFormula>(fault);
    text.Format("%s“%s”的计算公式“%s”无法计算：%s。"
                "按这次计算打印出的合计将是错误的。请修改公式后重新计算。",
                RecordKindName(formula.kind), formula.record.c_str(), formula.formula.c_str(),
                formula.reason.c_str());
    return text;
}

const char* TotalBeyondRange(const CostTotals& totals) {
    // The money totals are the first ints of the record: they are looked at four at a time,
    // without a branch per total, since nearly always all are held. A value is at a limit when it
    // is INT_MAX with its bits flipped for a negative value.
    using Lanes = int __attribute__((vector_size(16)));
    constexpr size_t kLanes = sizeof(Lanes) / sizeof(int);
    static_assert(std::size(kMoneyTotals) % kLanes == 0);
    Lanes atLimit = {};
    for (size_t i = 0; i < std::size(kMoneyTotals); i += kLanes) {
        Lanes values;
        std::memcpy(&values, reinterpret_cast<const char*>(&totals) + i * sizeof(int), sizeof values);
        atLimit |= (values ^ (values >> 31)) == INT_MAX;
    }
    const bool held = !(atLimit[0] | atLimit[1] | atLimit[2] | atLimit[3]) &&
                      std::isfinite(totals.m_fLabourDays) &&
                      std::isfinite(totals.m_fCommissioningDays);
    if (held)
        return nullptr;
    for (const MoneyTotal& total : kMoneyTotals)
        if (!HeldAsMoney(totals.*total.field))
            return total.caption;
    return std::isfinite(totals.m_fLabourDays) ? "调试工日" : "综合工日";
}

void CostFaultWatch::Note(CostRecordKind kind, const CString& record, const CString& caption) {
    if (!m_bListening || m_first)
        return;
    CString trimmed = record;
    trimmed.Trim();
    m_first = CostFigureBeyondRange{kind, trimmed, caption};
}

void CostFaultWatch::NoteTotals(CostRecordKind kind, const CString& record,
                                const CostTotals& totals) {
    if (!m_bListening || m_first)
        return;
    if (const char* caption = TotalBeyondRange(totals))
        Note(kind, record, caption);
}

void CostFaultWatch::NoteUnreadable(const CString& table, const CString& item,
                                    const CString& formula) {
    if (!Wants())
        return;
    m_first = UnreadableFeeFormula{Trimmed(table), Trimmed(item), formula};
}

void CostFaultWatch::NoteFailing(FailingFeeFormula failing) {
    if (!Wants())
        return;
    failing.table = Trimmed(failing.table);
    failing.item = Trimmed(failing.item);
    failing.projectItem = Trimmed(failing.projectItem);
    m_first = std::move(failing);
}

void CostFaultWatch::NoteFailing(FailingSummaryFormula failing) {
    if (!Wants())
        return;
    failing.record = Trimmed(failing.record);
    m_first = std::move(failing);
}
