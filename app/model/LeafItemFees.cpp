// The fee calculation of a leaf project item (xm::ComputeFeeVariables): its quota rows and
// material table summed into its figures, published to one fee evaluator by slot, then its fee
// table's items evaluated in order, each failing formula handing over to the fee look-ahead
// (xm::EvaluateFees), which evaluates the items after it and retries the formula after each, at
// most kMaxLookAheadDepth deep (LookAheadLimits.h). What the look-ahead evaluated is remembered by
// a version of the published values, so a pass repeated over the same values is not done again.
#include "app/model/ProjectStructure.h"

#include "app/model/ArithmeticFault.h"
#include "app/model/CostFaults.h"
#include "app/model/DataClassSupport.h"
#include "app/model/FeeCalculation.h"
#include "app/model/FeeTable.h"
#include "app/model/FormulaEvaluator.h"
#include "app/model/LookAheadLimits.h"
#include "app/model/MaterialTables.h"
#include "app/model/MoneyMath.h"
#include "app/model/TerrainTable.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

using model::ClampToInt;

// The fee calculation of one item over its fee table's plan, and the memory of what it has
// evaluated, so that the look-ahead over fee items whose formulas fail does not repeat work
// whose outcome it already knows. Every change of a published value advances the version; an
// evaluation (and a look-ahead pass) repeated at the same version would give the same outcome.
struct FeeLookAhead {
    using Outcome = FeeMemory::Outcome;

    FeeLookAhead(CFormulaEvaluator& e, const FeePlan& p, std::vector<FeeMemory>& m)
        : evaluator(e), plan(p), memory(m) {}

    int Count() const { return static_cast<int>(plan.items.size()); }
    const FeePlan::Item& At(int i) const { return plan.items[static_cast<size_t>(i)]; }

    // Publishes a fee item's amount under its code; an empty code names nothing.
    void Publish(int codeSlot, double value) {
        if (codeSlot < 0)
            return;
        double old;
        if (evaluator.GetSlot(codeSlot, &old) && old == value)
            return;
        evaluator.SetSlot(codeSlot, value);
        ++version;
    }

    // Evaluates a formula; its value is whole units, as it is published.
    Outcome Evaluate(const CFormulaEvaluator::Formula& formula) {
        evaluator.Evaluate(formula);
        if (evaluator.m_bFailed)
            return {version, false, 0};
        return {version, true, model::RoundWhole(evaluator.m_dResult)};
    }

    // The rated formula of fee item i, evaluated unless its outcome at this version is known.
    Outcome EvaluateItem(int i) {
        std::optional<Outcome>& evaluated = memory[static_cast<size_t>(i)].evaluated;
        if (!evaluated || evaluated->version != version)
            evaluated = Evaluate(At(i).rated);
        return *evaluated;
    }

    CFormulaEvaluator& evaluator;
    const FeePlan& plan;
    std::vector<FeeMemory>& memory;
    uint64_t version = 0;
    int depth = 0;
    double resolvedValue = 0; // what the last successful look-ahead published
};

int xm::EvaluateFees(int index, FeeLookAhead& lookAhead) {
    const uint64_t start = lookAhead.version;
    std::optional<uint64_t>& fruitless = lookAhead.memory[size_t(index)].fruitlessPass;
    if (fruitless && *fruitless == start)
        return 0;
    const FeePlan::Item& pending = lookAhead.At(index);
    uint64_t lastTry = start; // the pending formula has just failed at this version
    for (int j = index + 1; j < lookAhead.Count(); ++j) {
        const FeePlan::Item& item = lookAhead.At(j);
        if (!item.hasFormula) {
            lookAhead.Publish(item.codeSlot, 0.0);
            continue;
        }
        const FeeLookAhead::Outcome outcome = lookAhead.EvaluateItem(j);
        if (!outcome.ok) {
            if (lookAhead.depth < model::kMaxLookAheadDepth) {
                ++lookAhead.depth;
                EvaluateFees(j, lookAhead);
                --lookAhead.depth;
            }
            continue;
        }
        lookAhead.Publish(item.codeSlot, outcome.value);
        if (lookAhead.version == lastTry)
            continue; // nothing the pending formula reads has changed since it last failed
        lastTry = lookAhead.version;
        const FeeLookAhead::Outcome retry = lookAhead.Evaluate(pending.rated);
        if (retry.ok) {
            lookAhead.Publish(pending.codeSlot, retry.value);
            lookAhead.resolvedValue = retry.value;
            return 1;
        }
    }
    if (lookAhead.version == start)
        lookAhead.memory[size_t(index)].fruitlessPass = start;
    return 0;
}

namespace {

// The sums of a leaf item's quota rows and material table, formed in 64 bits.
struct RowSums {
    int64_t installMaterial = 0, priceDifference = 0, ownerSupplied = 0;
    int64_t equipment = 0, freight = 0, commissioning = 0;
    int64_t labour = 0, material = 0, machine = 0;
    int64_t terrainLabour = 0, terrainMaterial = 0, terrainMachine = 0;
    int64_t equipmentOfKind[4] = {}, freightOfKind[4] = {};
    double labourDays = 0, commissioningDays = 0;
};

// Makes `records` hold `count` records, keeping those it has: a calculation overwrites the fee
// results of the last one in place.
void KeepRecords(CTypedPtrArray<CObArray, qf*>& records, int count) {
    while (records.GetSize() > count) {
        const int last = records.GetSize() - 1;
        delete records[last];
        records.RemoveAt(last);
    }
    while (records.GetSize() < count)
        records.Add(new qf);
}

// The caption of a fee result: its name as the fee tables show it, else its code.
CString FeeCaption(const qf& fee, const char* suffix = "") {
    CString caption = fee.m_strName;
    caption.Trim();
    if (caption.IsEmpty()) {
        caption = fee.m_strCode;
        caption.Trim();
    }
    return caption + suffix;
}

// Why fee item `index` stays without a figure after its look-ahead: the item whose formula is at
// fault, and the reason. The item itself when its arithmetic fails on the figures; else it waits
// for the code of an item without a figure, which is followed in turn to an item whose
// arithmetic fails, one that does not read, or a circle of items that wait for each other.
struct FeeFailure {
    int item = 0;
    bool unreadable = false;
    CString reason;
};

// The most items of a circle a reason names; the rest are counted.
constexpr size_t kNamedInCircle = 3;

// The items of a circle that wait for the first, for a reason.
CString CircleOfItems(const qfb& table, const int* first, const int* end) {
    CString named;
    for (const int* other = first; other != end && other - first < long(kNamedInCircle); ++other)
        named += "“" + CString(AbridgedUtf8(FeeCaption(*table.m_arrQf[*other]).view(), 20)) + "”";
    if (size_t(end - first) > kNamedInCircle)
        named += CString(crt::Format("等 %zu 个取费项目", size_t(end - first)));
    return named;
}

// The diagnosis of one project item's fee items, each found once: every item on the way to the
// one at fault has that one's failure.
class FeeDiagnosis {
public:
    FeeDiagnosis(FeeLookAhead& lookAhead, const qfb& table)
        : m_lookAhead(lookAhead), m_table(table) {}

    const FeeFailure& Of(int index) {
        if (m_found.empty())
            m_found.resize(size_t(m_lookAhead.Count()));
        if (!m_found[size_t(index)]) {
            std::vector<int> path;
            const FeeFailure failure = Diagnose(index, path);
            for (const int at : path)
                m_found[size_t(at)] = failure;
            m_found[size_t(index)] = failure;
        }
        return *m_found[size_t(index)];
    }

private:
    FeeFailure Diagnose(int index, std::vector<int>& path) {
        CFormulaEvaluator& evaluator = m_lookAhead.evaluator;
        std::vector<char> onPath(size_t(m_lookAhead.Count()));
        for (int at = index;;) {
            if (m_found[size_t(at)])
                return *m_found[size_t(at)];
            const FeePlan::Item& fee = m_lookAhead.At(at);
            if (!fee.readable)
                return {at, true, {}};
            path.push_back(at);
            onPath[size_t(at)] = 1;
            evaluator.Evaluate(fee.rated);
            if (!evaluator.m_bFailed) // a chain of items deeper than the look-ahead follows
                return {index, false, "它引用的取费项目层层嵌套，超出了可以推算的层数"};
            if (evaluator.m_bMathError)
                return {at, false, ArithmeticFaultText(evaluator.m_nArithmeticFault)};
            // The first name without a value stopped it: the code of another item.
            int waited = -1;
            for (const int slot : fee.rated.Names()) {
                double value;
                if (!evaluator.GetSlot(slot, &value)) {
                    waited = slot;
                    break;
                }
            }
            int next = -1;
            for (int j = 0; j < m_lookAhead.Count() && next < 0; ++j)
                if (j != at && waited >= 0 && m_lookAhead.At(j).codeSlot == waited)
                    next = j;
            if (next < 0)
                return {at, false, "公式中有没有值的变量"};
            if (onPath[size_t(next)]) {
                const auto seen = std::find(path.begin(), path.end(), next);
                const CString others =
                    CircleOfItems(m_table, &*seen + 1, path.data() + path.size());
                return {*seen, false, "与" + others + "的计算公式循环引用"};
            }
            at = next;
        }
    }

    FeeLookAhead& m_lookAhead;
    const qfb& m_table;
    std::vector<std::optional<FeeFailure>> m_found;
};

void NoteFailingFee(CostFaultWatch& watch, const FeeFailure& failure, const qfb& table,
                    const FeePlan& plan, const CString& projectItem) {
    const qf& fee = *table.m_arrQf[failure.item];
    if (failure.unreadable)
        watch.NoteUnreadable(UnreadableFeeFormula{table.m_strName, FeeCaption(fee),
                                                  fee.m_strFormula, projectItem,
                                                  plan.items[size_t(failure.item)].whyUnreadable});
    else
        watch.NoteFailing(FailingFeeFormula{table.m_strName, FeeCaption(fee), fee.m_strFormula,
                                            projectItem, failure.reason});
}

// round(amount × percent %), the percentage as typed.
int64_t PercentOf(int64_t amount, float percent) {
    return model::RoundFigure(
        [&]<class N>() { return N(amount) * N::Typed(percent) * N::Hundredth(); });
}

} // namespace

int xm::ComputeFeeVariables(const dxxsb& terrain, const CTypedPtrArray<CObArray, clb*>& clbs,
                            const CTypedPtrArray<CObArray, qfb*>& qfbs) {
    FeeCalculation calculation(terrain, clbs, qfbs);
    return ComputeFeeVariables(calculation);
}

int xm::ComputeFeeVariables(FeeCalculation& calculation) {
    // The figures of one item never reach another item's formulas.
    calculation.StartItem();
    const dxxsb& terrain = calculation.Terrain();
    RowSums sums;
    if (const clb* table = calculation.MaterialTable(m_nClbId)) {
        sums.installMaterial = table->m_nInstallMaterialTotal;
        sums.priceDifference = table->m_nPriceDiffTotal;
        sums.ownerSupplied = table->m_nOwnerSuppliedTotal;
        sums.equipment = table->m_nEquipmentTotal;
        sums.equipmentOfKind[1] = table->m_nEquipmentTotal;
    }

    for (int r = 0; r < m_arrDe.GetSize(); ++r) {
        const de& row = *m_arrDe[r];
        if (row.m_bNotCalculated)
            continue;
        sums.installMaterial += row.GetInstallMaterialCost();
        const int equipment = row.GetEquipmentCost();
        const int freight = row.GetEquipmentFreight();
        sums.equipment += equipment;
        sums.freight += freight;
        if (row.m_nEquipmentKind >= 0 && row.m_nEquipmentKind < 4) {
            sums.equipmentOfKind[row.m_nEquipmentKind] += equipment;
            sums.freightOfKind[row.m_nEquipmentKind] += freight;
        }
        if (row.m_nCategory == 0) { // a commissioning quota stays out of the quota totals
            sums.commissioning += row.GetDirectCost();
            sums.commissioningDays += row.GetLabourDays();
            continue;
        }
        const int labour = row.GetLabourCost();
        const int material = row.GetMaterialCost();
        const int machine = row.GetMachineCost();
        sums.labour += labour;
        sums.material += material;
        sums.machine += machine;
        sums.labourDays += row.GetLabourDays();
        if (row.m_nTerrainRow < 1 || row.m_nTerrainRow > terrain.m_arrDxxs.GetSize())
            continue;
        const float percent = terrain.m_arrDxxs[row.m_nTerrainRow - 1]->m_fAdjustCoef;
        if (row.m_bLabourTerrain)
            sums.terrainLabour += PercentOf(labour, percent);
        if (row.m_bMaterialTerrain)
            sums.terrainMaterial += PercentOf(material, percent);
        if (row.m_bMachineTerrain)
            sums.terrainMachine += PercentOf(machine, percent);
    }

    CostTotals& t = m_totals;
    t.m_nInstallMaterial = ClampToInt(sums.installMaterial);
    t.m_nPriceDifference = ClampToInt(sums.priceDifference);
    t.m_nOwnerSupplied = ClampToInt(sums.ownerSupplied);
    t.m_nEquipment = ClampToInt(sums.equipment);
    t.m_nEquipmentFreight = ClampToInt(sums.freight);
    t.m_nCommissioning = ClampToInt(sums.commissioning);
    t.m_nQuotaLabour = ClampToInt(sums.labour);
    t.m_nQuotaMaterial = ClampToInt(sums.material);
    t.m_nQuotaMachine = ClampToInt(sums.machine);
    t.m_nTerrainLabour = ClampToInt(sums.terrainLabour);
    t.m_nTerrainMaterial = ClampToInt(sums.terrainMaterial);
    t.m_nTerrainMachine = ClampToInt(sums.terrainMachine);
    int* equipmentOfKind[4] = {&t.m_nMainEquipment, &t.m_nOtherEquipment, &t.m_nImportedEquipment,
                               &t.m_nNewEquipment};
    int* freightOfKind[4] = {&t.m_nMainEquipmentFreight, &t.m_nOtherEquipmentFreight,
                             &t.m_nImportedEquipmentFreight, &t.m_nNewEquipmentFreight};
    for (int k = 0; k < 4; ++k) {
        *equipmentOfKind[k] = ClampToInt(sums.equipmentOfKind[k]);
        *freightOfKind[k] = ClampToInt(sums.freightOfKind[k]);
    }
    t.m_nEquipmentColumn = ClampToInt(int64_t{t.m_nEquipment} + t.m_nEquipmentFreight);
    t.m_fLabourDays = static_cast<float>(sums.labourDays);
    t.m_fCommissioningDays = static_cast<float>(sums.commissioningDays);

    using F = FeeFigure;
    auto publish = [&](FeeFigure figure, double value) { calculation.Publish(figure, value); };
    publish(F::DERG, t.m_nQuotaLabour);
    publish(F::DECL, t.m_nQuotaMaterial);
    publish(F::DEJX, t.m_nQuotaMachine);
    publish(F::DEAZ, GetQuotaCost());
    publish(F::ZC, t.m_nInstallMaterial);
    publish(F::CC, t.m_nPriceDifference);
    publish(F::JG, t.m_nOwnerSupplied);
    publish(F::DXRG, t.m_nTerrainLabour);
    publish(F::DXCL, t.m_nTerrainMaterial);
    publish(F::DXJX, t.m_nTerrainMachine);
    publish(F::DXAZ, GetTerrainAdjustCost());
    publish(F::SBF, t.m_nEquipmentColumn);
    publish(F::SB, t.m_nEquipment);
    publish(F::SBYZF, t.m_nEquipmentFreight);
    publish(F::TSF, t.m_nCommissioning);
    const F equipmentNames[4] = {F::ZSB, F::QTSB, F::JKSB, F::XXSB};
    const F freightNames[4] = {F::ZSBYZF, F::QTSBYZF, F::JKSBYZF, F::XXSBYZF};
    const F purchaseNames[4] = {F::ZSBF, F::QTSBF, F::JKSBF, F::XXSBF};
    for (int k = 0; k < 4; ++k)
        publish(equipmentNames[k], *equipmentOfKind[k]);
    for (int k = 0; k < 4; ++k)
        publish(freightNames[k], *freightOfKind[k]);
    for (int k = 0; k < 4; ++k)
        publish(purchaseNames[k], double(*equipmentOfKind[k]) + *freightOfKind[k]);
    publish(F::GR, t.m_fLabourDays);
    publish(F::TSGR, t.m_fCommissioningDays);

    int64_t total = 0;
    int64_t annualPriceDifference = 0;
    const qfb* table = calculation.FeeTable(m_nQfbId);
    if (table) {
        m_fLabourAdjustRate = table->m_fLabourAdjustRate;
        m_fMaterialAdjustRate = table->m_fMaterialAdjustRate;
        m_fMachineAdjustRate = table->m_fMachineAdjustRate;
        m_fRegionalLabourRate = table->m_fRegionalLabourRate;
        t.m_nPreFeeLabour = ClampToInt(
            PercentOf(int64_t{t.m_nQuotaLabour} + t.m_nTerrainLabour, m_fLabourAdjustRate));
        t.m_nPreFeeMaterial = ClampToInt(
            PercentOf(int64_t{t.m_nQuotaMaterial} + t.m_nTerrainMaterial, m_fMaterialAdjustRate));
        t.m_nPreFeeMachine = ClampToInt(
            PercentOf(int64_t{t.m_nQuotaMachine} + t.m_nTerrainMachine, m_fMachineAdjustRate));
        t.m_nRegionalLabour =
            ClampToInt(PercentOf(int64_t{t.m_nPreFeeLabour} + t.m_nTerrainLabour + t.m_nQuotaLabour,
                                 m_fRegionalLabourRate));
        publish(F::QTRG, t.m_nPreFeeLabour);
        publish(F::QTCL, t.m_nPreFeeMaterial);
        publish(F::QTJX, t.m_nPreFeeMachine);
        publish(F::QTAZ, GetOtherAdjustCost());
        publish(F::DQTRG, t.m_nRegionalLabour);
        publish(F::RG, GetLabourCost());
        publish(F::CL, GetMaterialCost());
        publish(F::JX, GetMachineCost());
        publish(F::AZ, GetInstallCost());
        publish(F::AZF, GetInstallFee());
    }

    // The figures summed from the rows and tables and their adjustments (the total and the
    // columns are not set yet), then the sums the item's money block shows and its fee formulas
    // read.
    CostFaultWatch& watch = calculation.FaultWatch();
    if (watch.Listening() && !watch.FigureNoted()) {
        watch.NoteTotals(CostRecordKind::kItem, m_strName, t);
        const struct {
            int value;
            const char* caption;
        } sums[] = {{GetQuotaCost(), "定额合计安装费"},      {GetTerrainAdjustCost(), "地形调整安装费"},
                    {GetOtherAdjustCost(), "取费调整安装费"}, {GetLabourCost(), "取费前合计人工费"},
                    {GetMaterialCost(), "取费前合计材料费"},  {GetMachineCost(), "取费前合计机械费"},
                    {GetInstallCost(), "取费前合计安装费"},   {GetInstallFee(), "基本直接费"}};
        for (const auto& sum : sums)
            if (!HeldAsMoney(sum.value))
                watch.Note(CostRecordKind::kItem, m_strName, sum.caption);
    }

    if (!table || table->m_arrQf.GetSize() == 0) {
        model::DeleteAll(m_arrQf);
        total = int64_t{GetInstallFee()} + t.m_nCommissioning;
    } else {
        CFormulaEvaluator& evaluator = calculation.Evaluator();
        const FeePlan& plan = calculation.Plan(*table, m_nRateScheme);
        if (watch.Listening())
            for (const DuplicateFeeCode& shared : plan.sharedCodes)
                watch.NoteDuplicateCode(shared);
        FeeLookAhead lookAhead(evaluator, plan, calculation.Memory(plan.items.size()));
        FeeDiagnosis diagnosis(lookAhead, *table);
        // The fee items at fault for this project item, each noted once.
        std::vector<char> noted;
        const auto noteFault = [&](const FeeFailure& failure) {
            noted.resize(plan.items.size());
            if (!std::exchange(noted[size_t(failure.item)], 1))
                NoteFailingFee(watch, failure, *table, plan, m_strName);
        };
        KeepRecords(m_arrQf, table->m_arrQf.GetSize());
        bool haveTotalRow = false;
        for (int i = 0; i < table->m_arrQf.GetSize(); ++i) {
            const qf& item = *table->m_arrQf[i];
            const FeePlan::Item& fee = lookAhead.At(i);
            // The amount is the value published for this item: its rated formula, or what the
            // look-ahead resolved it to. An item whose formula stays unresolved shows its base.
            std::optional<double> published;
            if (!fee.hasFormula) {
                published = 0.0;
            } else {
                if (!fee.readable && watch.Listening())
                    noteFault(FeeFailure{i, true, {}});
                const FeeLookAhead::Outcome outcome = lookAhead.EvaluateItem(i);
                if (outcome.ok)
                    published = outcome.value;
                else if (EvaluateFees(i, lookAhead))
                    published = lookAhead.resolvedValue;
            }
            if (published)
                lookAhead.Publish(fee.codeSlot, *published);
            else if (fee.hasFormula && fee.readable && watch.Listening())
                noteFault(diagnosis.Of(i));

            qf* result = m_arrQf[i];
            result->CopyFrom(item);
            result->m_fInstallRate = fee.rate;
            const FeeLookAhead::Outcome base = lookAhead.Evaluate(fee.base);
            result->m_nBase = base.ok ? crt::RoundToInt(evaluator.m_dResult) : qf::kNoBase;
            result->m_nAmount = crt::RoundToInt(published ? *published
                                                : base.ok ? evaluator.m_dResult
                                                          : 0.0);
            if (!HeldAsMoney(result->m_nAmount))
                watch.Note(CostRecordKind::kItem, m_strName, FeeCaption(item));
            if (base.ok && !HeldAsMoney(result->m_nBase))
                watch.Note(CostRecordKind::kItem, m_strName, FeeCaption(item, "（基数）"));
            if (result->m_bTotal) {
                total = result->m_nAmount;
                haveTotalRow = true;
            }
            if (result->m_bAnnualPriceDiff)
                annualPriceDifference += result->m_nAmount;
            if (!haveTotalRow)
                total = result->m_nAmount;
        }
    }

    t.m_nTotal = ClampToInt(total);
    t.m_nAnnualPriceDifference = ClampToInt(annualPriceDifference);
    switch (m_nKind) {
    case 0:
        t.m_nBuilding = t.m_nTotal;
        break;
    case 1:
        t.m_nLine = t.m_nTotal;
        t.m_nInstall = t.m_nTotal;
        break;
    case 2:
        t.m_nElectrical = t.m_nTotal;
        t.m_nInstall = t.m_nTotal;
        break;
    case 3:
        t.m_nOther = t.m_nTotal;
        break;
    default:
        break;
    }
    // The total and the columns are looked at by the cost calculation once the item is complete:
    // a summary formula may replace them.
    return t.m_nTotal;
}
