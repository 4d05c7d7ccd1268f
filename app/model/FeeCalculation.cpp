// Tables are indexed by id once; each fee table's plan (its formulas read into tokens, for each rate
// scheme) is made on first use and reused for every item that names the table.
#include "app/model/FeeCalculation.h"

#include "app/model/FeeTable.h"
#include "app/model/MaterialTables.h"
#include "app/model/MoneyMath.h"
#include "app/model/ProjectStructure.h"
#include "app/model/TerrainTable.h"

#include "platform/base/CString.h"
#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// In the order of FeeFigure.
constexpr const char* kFigureNames[] = {
    "DERG",    "DECL",    "DEJX",    "DEAZ",  "ZC",    "CC",    "JG",    "DXRG", "DXCL", "DXJX",
    "DXAZ",    "SBF",     "SB",      "SBYZF", "TSF",   "ZSB",   "QTSB",  "JKSB", "XXSB", "ZSBYZF",
    "QTSBYZF", "JKSBYZF", "XXSBYZF", "ZSBF",  "QTSBF", "JKSBF", "XXSBF", "GR",   "TSGR", "QTRG",
    "QTCL",    "QTJX",    "QTAZ",    "DQTRG", "RG",    "CL",    "JX",    "AZ",   "AZF"};
static_assert(std::size(kFigureNames) == size_t(FeeFigure::kCount));

// "(" formula ")*" rate: a fee item's formula with its rate applied, the rate as a fraction with
// five decimals.
CString RatedFormula(const qf& item, float rate) {
    const std::string rateText =
        (model::Decimal::Typed(rate) * model::Decimal::Hundredth()).Fixed(5);
    std::string text;
    text.reserve(size_t(item.m_strFormula.GetLength()) + rateText.size() + 3);
    text.append("(").append(item.m_strFormula.str()).append(")*").append(rateText);
    return CString(std::move(text));
}

// The caption of the first total of the table that is not held, as its view shows it; null
// when all are.
const char* MaterialTotalBeyondRange(const clb& table) {
    const struct {
        int value;
        const char* caption;
    } totals[] = {{table.m_nInstallMaterialTotal, "装材总价"},
                  {table.m_nPriceDiffTotal, "材差"},
                  {table.m_nOwnerSuppliedTotal, "甲供"},
                  {table.m_nEquipmentTotal, "设备"},
                  {table.m_nWeightTotal, "重量"}};
    for (const auto& total : totals)
        if (!HeldAsMoney(total.value))
            return total.caption;
    return nullptr;
}

// Why the formula of a plan's item does not read, `known` telling the names it may use.
template <class Known>
CString WhyUnreadable(const CFormulaEvaluator& evaluator, const CString& formula,
                      const FeePlan::Item& item, Known&& known) {
    if (!item.base.Parses()) {
        // Its syntax, every name it uses taken as a number.
        CFormulaEvaluator probe;
        const CFormulaEvaluator::Formula read = probe.Read(formula);
        for (const int name : read.Names())
            probe.SetSlot(name, 1.0);
        probe.Evaluate(read);
        if (probe.m_nError == 0)
            return "公式中不能有字符“!”";
        const FormulaSyntaxError error =
            DescribeFormulaSyntaxError(probe.m_nError, formula.view(), probe.GetErrorPosition());
        return CString(crt::Format("%s(第%d个字符处)", error.message, error.character + 1));
    }
    for (const int name : item.base.Names()) {
        if (known(name))
            continue;
        const CString quoted = "“" + evaluator.SlotName(name) + "”";
        if (name == item.codeSlot)
            return "公式用到了它自己的编码" + quoted;
        return quoted + "不是项目的费用变量，也不是这个取费表中其它取费项目的编码";
    }
    return "公式有误";
}

// Item `index` holds a code that an item before it may hold too: the items holding it are listed
// with the first.
void NoteSharedCode(FeePlan& plan, const qfb& table, int index) {
    const int slot = plan.items[size_t(index)].codeSlot;
    for (DuplicateFeeCode& shared : plan.sharedCodes) {
        const int first = shared.rows.front() - 1;
        if (plan.items[size_t(first)].codeSlot == slot) {
            shared.rows.push_back(index + 1);
            return;
        }
    }
    CString code = table.m_arrQf[index]->m_strCode;
    code.Trim();
    plan.sharedCodes.push_back(DuplicateFeeCode{table.m_strName, code, {index + 1}});
}

} // namespace

FeeCalculation::FeeCalculation(const dxxsb& terrain,
                               const CTypedPtrArray<CObArray, clb*>& materialTables,
                               const CTypedPtrArray<CObArray, qfb*>& feeTables)
    : m_terrain(terrain), m_materialTables(materialTables), m_feeTables(feeTables) {
    for (const char* name : kFigureNames)
        m_figureSlots.push_back(m_evaluator.Bind(name));
}

// Of several tables with one id the first counts.
void FeeCalculation::Index() {
    if (m_indexed)
        return;
    m_indexed = true;
    for (int i = 0; i < m_materialTables.GetSize(); ++i)
        m_materialById.try_emplace(m_materialTables[i]->m_nId, MaterialEntry{m_materialTables[i]});
    for (int i = 0; i < m_feeTables.GetSize(); ++i)
        m_feeById.try_emplace(m_feeTables[i]->m_nId, m_feeTables[i]);
}

const clb* FeeCalculation::MaterialTable(int id) {
    Index();
    auto found = m_materialById.find(id);
    if (found == m_materialById.end())
        return nullptr;
    MaterialEntry& entry = found->second;
    if (!entry.totalled) {
        entry.table->CalcTotals();
        entry.totalled = true;
        entry.beyondRange = MaterialTotalBeyondRange(*entry.table);
    }
    // Noted with the first item of the main walk that uses the table.
    if (entry.beyondRange)
        m_faultWatch.Note(CostRecordKind::kMaterialTable, entry.table->m_strName, entry.beyondRange);
    return entry.table;
}

const qfb* FeeCalculation::FeeTable(int id) {
    Index();
    auto found = m_feeById.find(id);
    return found == m_feeById.end() ? nullptr : found->second;
}

const FeePlan& FeeCalculation::Plan(const qfb& table, int rateScheme) {
    auto [found, added] = m_plans.try_emplace({&table, rateScheme != 0});
    FeePlan& plan = found->second;
    if (!added)
        return plan;
    plan.items.resize(size_t(table.m_arrQf.GetSize()));
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i) {
        const qf& fee = *table.m_arrQf[i];
        FeePlan::Item& item = plan.items[size_t(i)];
        item.rate = rateScheme == 0 ? fee.m_fInstallRate : fee.m_fEarthworkRate;
        CString code = fee.m_strCode;
        code.Trim();
        if (!code.IsEmpty())
            item.codeSlot = m_evaluator.Bind(code);
        item.hasFormula = !fee.m_strFormula.IsEmpty();
        if (item.hasFormula)
            item.rated = m_evaluator.Read(RatedFormula(fee, item.rate));
        item.base = m_evaluator.Read(fee.m_strFormula);
    }
    // The names a formula may use: the figures, and the codes of the table's items but its own
    // (a code that two items share is another item's for both).
    std::unordered_map<int, int> codeUses;
    for (const FeePlan::Item& item : plan.items)
        if (item.codeSlot >= 0)
            ++codeUses[item.codeSlot];
    for (size_t i = 0; i < plan.items.size(); ++i) {
        FeePlan::Item& item = plan.items[i];
        if (item.codeSlot >= 0 && codeUses[item.codeSlot] > 1)
            NoteSharedCode(plan, table, int(i));
        if (!item.hasFormula)
            continue;
        const auto known = [&](int name) {
            const auto code = codeUses.find(name);
            const int others = code == codeUses.end() ? 0 : code->second - (name == item.codeSlot);
            return others > 0 || IsFigureSlot(name);
        };
        const std::vector<int>& names = item.base.Names();
        item.readable = item.base.Parses() && std::all_of(names.begin(), names.end(), known);
        if (!item.readable)
            item.whyUnreadable =
                WhyUnreadable(m_evaluator, table.m_arrQf[int(i)]->m_strFormula, item, known);
    }
    return plan;
}

void FeeCalculation::NoteMissingLinks(const CTypedPtrArray<CObArray, zxm*>& subProjects) {
    if (!m_faultWatch.Listening())
        return;
    Index();
    std::vector<CString> place;
    for (int k = 0; k < subProjects.GetSize(); ++k) {
        const zxm& subProject = *subProjects[k];
        place.assign(1, subProject.m_strName);
        for (int i = 0; i < subProject.m_xms.GetSize(); ++i)
            NoteMissingLinksOf(*subProject.m_xms.GetAt(i), place);
    }
}

// An id of 0 or below is none (the item list's empty entry stores -1). Only a leaf item is priced
// from its tables, and only a quota row the terrain adjusts reads its terrain row.
void FeeCalculation::NoteMissingLinksOf(const xm& item, std::vector<CString>& place) {
    if (!item.IsLeaf()) {
        place.push_back(item.m_strName);
        for (int i = 0; i < item.m_xms.GetSize(); ++i)
            NoteMissingLinksOf(*item.m_xms.GetAt(i), place);
        place.pop_back();
        return;
    }
    using Kind = MissingTableLink::Kind;
    if (item.m_nQfbId > 0 && !m_feeById.count(item.m_nQfbId))
        m_faultWatch.NoteMissingLink({Kind::feeTable, item.m_strName, place, item.m_nQfbId}, &item);
    if (item.m_nClbId > 0 && !m_materialById.count(item.m_nClbId))
        m_faultWatch.NoteMissingLink({Kind::materialTable, item.m_strName, place, item.m_nClbId},
                                     &item);
    const int terrainRows = m_terrain.m_arrDxxs.GetSize();
    MissingTableLink terrain{Kind::terrainRow, item.m_strName, place, 0, {}, terrainRows};
    for (int r = 0; r < item.m_arrDe.GetSize(); ++r) {
        const de& row = *item.m_arrDe[r];
        const bool adjusted =
            !row.m_bNotCalculated && row.m_nCategory != 0 &&
            (row.m_bLabourTerrain || row.m_bMaterialTerrain || row.m_bMachineTerrain);
        if (adjusted && (row.m_nTerrainRow < 0 || row.m_nTerrainRow > terrainRows))
            terrain.rows.push_back(r + 1);
    }
    if (!terrain.rows.empty())
        m_faultWatch.NoteMissingLink(std::move(terrain), &item);
}

bool FeeCalculation::IsFigureSlot(int slot) const {
    return std::find(m_figureSlots.begin(), m_figureSlots.end(), slot) != m_figureSlots.end();
}
