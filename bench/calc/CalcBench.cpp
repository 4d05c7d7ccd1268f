// The cost calculation of generated line estimates: 10 quota rows per leaf item, 50 items per
// body sub-project, a line fee table of 15 items (one of which names two later ones), material
// tables, terrain rows, and the summary sub-projects of a real estimate ("其他费用" with formula
// items, "基本预备费", "工程静态投资"). The time should grow with the number of rows, and 25
// formulas that never resolve should cost next to nothing: a look-ahead that computed afresh
// each time would need about 2^25 formula steps for them. Chains and circles of 10,000 formulas,
// in either order, should cost as little as 10,000 formulas that name nothing.
#include "app/model/LombDoc.h"
#include "app/model/UncountedSubProjects.h"
#include "bench/calc/FormulaShapes.h"
#include "bench/engine/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRowsPerItem = 10;
constexpr int kItemsPerSubProject = 50;

qf* AddFee(qfb& table, const char* code, const char* formula, float rate, int total = 0) {
    qf* item = new qf;
    item->m_strCode = code;
    item->m_strName = code;
    item->m_strFormula = formula;
    item->m_fInstallRate = rate;
    item->m_fEarthworkRate = rate;
    item->m_bTotal = total;
    table.m_arrQf.Add(item);
    return item;
}

qfb* LineFeeTable() {
    qfb* table = new qfb(1, "送电线路安装工程取费");
    table->m_fLabourAdjustRate = 3;
    table->m_fRegionalLabourRate = 5.5f;
    AddFee(*table, "ZJF", "AZF", 100);
    AddFee(*table, "RGF", "RG", 100);
    AddFee(*table, "DYJ", "RGF", 3.5f);
    AddFee(*table, "YJ", "RGF", 1.2f);
    AddFee(*table, "GJ", "RGF", 2.8f);
    AddFee(*table, "LS", "RGF", 5.6f);
    AddFee(*table, "AQ", "RGF", 12);
    AddFee(*table, "JJF", "GF+QYGL", 100); // names the two items after it
    AddFee(*table, "GF", "RGF", 33);
    AddFee(*table, "QYGL", "RGF", 58);
    AddFee(*table, "TS", "TSF", 100);
    AddFee(*table, "LR", "ZJF+DYJ+YJ+GJ+LS+AQ+JJF+TS", 6.5f);
    AddFee(*table, "SJ", "ZJF+DYJ+YJ+GJ+LS+AQ+JJF+TS+LR", 3.48f);
    AddFee(*table, "HJ", "ZJF+DYJ+YJ+GJ+LS+AQ+JJF+TS+LR+SJ", 100, 1);
    AddFee(*table, "NJC", "RG", 6.8f)->m_bAnnualPriceDiff = 1;
    return table;
}

de* Row(int n) {
    de* row = new de(n, "YX3-" + std::to_string(n % 200), n % 2 ? "导线架设" : "铁塔组立");
    row->m_fQuantity = 0.5f + float(n % 9);
    row->m_fLabourPrice = 520.5f;
    row->m_fMaterialPrice = 18.25f;
    row->m_fMachinePrice = 210.75f;
    row->m_nTerrainRow = n % 12;
    row->m_fInstallMaterialPrice = 45.5f;
    row->m_fInstallMaterialLoss = 1.5f;
    row->m_fLabourDays = 6.5f;
    if (n % 10 == 0) {
        row->m_fEquipmentPrice = 5000;
        row->m_fFreightRate = 1.2f;
        row->m_nEquipmentKind = n % 4;
    }
    if (n % 50 == 0)
        row->m_nCategory = 0; // a commissioning quota
    return row;
}

xm* FormulaItem(const std::string& name, const std::string& formula) {
    xm* item = new xm(0, name.c_str());
    item->m_strFormula = formula.c_str();
    return item;
}

// A line estimate of `rows` quota rows. With `unresolved`, 25 formula sub-projects and 25 formula
// items that each name the next and a name nothing defines.
std::unique_ptr<CLombDoc> MakeEstimate(int rows, bool unresolved) {
    auto doc = std::make_unique<CLombDoc>();
    doc->m_arrQfb.Add(LineFeeTable());
    for (int t = 0; t < 11; ++t)
        doc->m_dxxsb.AddRow("", "地形", {10, 20, 40, 40, 10})->m_fAdjustCoef = 5.0f + 2.5f * t;
    for (int c = 1; c <= 10; ++c) {
        clb* table = new clb(c, "装材表");
        table->m_fCoef = 1.05f;
        for (int l = 0; l < 20; ++l) {
            zzcl* line = new zzcl;
            line->m_fQuantity = 3.5f + float(l);
            line->m_fBudgetPrice = 125.5f;
            line->m_fLoss = 0.5f;
            line->m_bPriceDiff = l % 3 == 0;
            line->m_fMarketPrice = 131;
            line->m_fPlanPrice = 125.5f;
            line->m_nTransportCategory = l == 19 ? -1 : 2;
            table->m_arrZzcl.Add(line);
        }
        doc->m_arrClb.Add(table);
    }

    const int items = rows / kRowsPerItem;
    int row = 0;
    for (int i = 0; i < items; ++i) {
        if (i % kItemsPerSubProject == 0) {
            const int number = i / kItemsPerSubProject + 1;
            doc->m_arrZxm.Add(
                new zxm(number, "", ("本体工程" + std::to_string(number)).c_str(), 0, ""));
        }
        zxm& subProject = *doc->m_arrZxm[doc->m_arrZxm.GetSize() - 1];
        xm* item = new xm(i, ("架线工程" + std::to_string(i)).c_str());
        item->m_nKind = 1;
        item->m_nQfbId = 1;
        item->m_nClbId = i % 10 + 1;
        for (int r = 0; r < kRowsPerItem; ++r)
            item->m_arrDe.Add(Row(row++));
        subProject.m_xms.Add(item);
    }
    std::string body = "本体工程1";
    for (int s = 2; s <= doc->m_arrZxm.GetSize(); ++s)
        body += "+本体工程" + std::to_string(s);

    if (unresolved) {
        for (int u = 0; u < 25; ++u) {
            const std::string formula = "未定" + std::to_string((u + 1) % 25) + "+不存在";
            doc->m_arrZxm.Add(
                new zxm(1000 + u, "", ("未定" + std::to_string(u)).c_str(), 0, formula.c_str()));
        }
    }
    zxm* other = new zxm(2000, "", "其他费用", 0, "");
    other->m_xms.Add(FormulaItem("项目法人管理费", "(" + body + ")*0.017"));
    other->m_xms.Add(FormulaItem("工程监理费", "(" + body + ")*0.022"));
    other->m_xms.Add(FormulaItem("勘察设计费", "(" + body + ")*0.045"));
    if (unresolved) {
        for (int u = 0; u < 25; ++u)
            other->m_xms.Add(FormulaItem("待定" + std::to_string(u),
                                         "待定" + std::to_string((u + 1) % 25) + "*0.01+不存在"));
    }
    doc->m_arrZxm.Add(other);
    doc->m_arrZxm.Add(new zxm(2001, "", "基本预备费", 0, ("(" + body + "+其他费用)*0.03").c_str()));
    doc->m_arrZxm.Add(
        new zxm(2002, "", "工程静态投资", 0, (body + "+其他费用+基本预备费").c_str()));
    return doc;
}

void Calculate(benchmark::State& state, bool unresolved) {
    auto doc = MakeEstimate(int(state.range(0)), unresolved);
    doc->CalculateCosts(); // the fee results exist from here on, as in a saved estimate
    for (auto _ : state) {
        doc->CalculateCosts();
        benchmark::DoNotOptimize(doc->m_dTotalCost);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["total"] = doc->m_dTotalCost;
}

void BM_Calculate(benchmark::State& state) {
    Calculate(state, false);
}
BENCHMARK(BM_Calculate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CalculateWithUnresolvedFormulas(benchmark::State& state) {
    Calculate(state, true);
}
BENCHMARK(BM_CalculateWithUnresolvedFormulas)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// The resident memory now, and its peak since bench::ResetPeakResident, in MB.
double StatusMb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024;
    }
    return 0;
}

// What a calculation of the estimate takes at its peak beyond what the process held before, in
// MB: the memory freed before it is handed back first, so that none of it is counted as reused.
double CalculationPeakMb(CLombDoc& doc, CostFaults& faults) {
    malloc_trim(0);
    bench::ResetPeakResident();
    const double before = StatusMb("VmRSS:");
    faults = doc.CalculateCosts();
    return StatusMb("VmHWM:") - before;
}

// The formula shapes of FormulaShapes.h: chains and circles through sub-projects, the items of
// one sub-project, or both in turn, listed in the order they name each other or against it, their
// formulas without a fault, or naming what no object holds, dividing by zero, naming what two
// objects hold, or each in turn. Each should cost about as much as the same number of formulas
// that name nothing; a circle and a fault are named, a chain computed. The peak memory is the
// first calculation's.
void BM_CalculateShape(benchmark::State& state) {
    const auto holder = static_cast<bench::ShapeHolder>(state.range(1));
    const auto links = static_cast<bench::ShapeLinks>(state.range(2));
    const auto order = static_cast<bench::ShapeOrder>(state.range(3));
    const auto fault = static_cast<bench::ShapeFault>(state.range(4));
    auto doc = bench::MakeShape(int(state.range(0)), holder, links, order, fault);
    CostFaults faults;
    state.counters["peak_MB"] = CalculationPeakMb(*doc, faults);
    if (bool(faults) != bench::ShapeHasFaults(links, fault))
        state.SkipWithError("a circle and a fault must be named, and nothing else");
    for (auto _ : state) {
        doc->CalculateCosts();
        benchmark::DoNotOptimize(doc->m_dTotalCost);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.SetLabel(std::string(bench::ShapeName(holder)) + " " +
                   (links == bench::ShapeLinks::kNone    ? "unlinked"
                    : links == bench::ShapeLinks::kChain ? "chain"
                                                         : "circle") +
                   (order == bench::ShapeOrder::kListed ? " listed" : " reversed") + " fault " +
                   bench::ShapeName(fault));
}
BENCHMARK(BM_CalculateShape)
    ->ArgsProduct({{1000, 10000}, {0, 1, 2}, {0, 1, 2}, {0, 1}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMillisecond);

// The sub-projects no total counts (UncountedSubProjects.h), which every edit of the outline
// looks for once the program is idle again, "计算" and the printing desk after every calculation:
// it reads each formula the total reaches once, so it should cost a small part of a calculation
// of the same estimate, on the line estimates and on the shapes' chains and circles of 10,000
// formulas through sub-projects, or through sub-projects and items in turn.
void BM_FindUncountedSubProjects(benchmark::State& state) {
    auto doc = MakeEstimate(int(state.range(0)), false);
    size_t named = 0;
    for (auto _ : state) {
        named = FindUncountedSubProjects(*doc).list.size();
        benchmark::DoNotOptimize(named);
    }
    if (named != 0)
        state.SkipWithError("the line estimate's total counts every sub-project");
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_FindUncountedSubProjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindUncountedSubProjectsInShape(benchmark::State& state) {
    const auto holder = static_cast<bench::ShapeHolder>(state.range(1));
    const auto links = static_cast<bench::ShapeLinks>(state.range(2));
    auto doc = bench::MakeShape(int(state.range(0)), holder, links, bench::ShapeOrder::kListed,
                                bench::ShapeFault::kNone);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindUncountedSubProjects(*doc).list.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.SetLabel(std::string(bench::ShapeName(holder)) + " " +
                   (links == bench::ShapeLinks::kNone    ? "unlinked"
                    : links == bench::ShapeLinks::kChain ? "chain"
                                                         : "circle"));
}
BENCHMARK(BM_FindUncountedSubProjectsInShape)
    ->ArgsProduct({{10000}, {0, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

} // namespace
