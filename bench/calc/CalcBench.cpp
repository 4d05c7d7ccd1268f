// The cost calculation of generated line estimates: 10 quota rows per leaf item, 50 items per
// body sub-project, a line fee table of 15 items (one of which names two later ones), material
// tables, terrain rows, and the summary sub-projects of a real estimate ("其他费用" with formula
// items, "基本预备费", "工程静态投资"). The time should grow with the number of rows, and 25
// formulas that never resolve should cost next to nothing: a look-ahead that computed afresh
// each time would need about 2^25 formula steps for them. Chains of 10,000 formula sub-projects,
// in either order, should cost as little as 10,000 formulas.
#include "app/model/LombDoc.h"

#include <benchmark/benchmark.h>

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

// Sub-projects whose formulas form one chain, each naming the next (`range(1)` 1: every one
// waits for the rest, resolved by look-aheads inside look-aheads as deep as the chain) or the one
// before (0); with `range(1)` 2, each one's item names the next sub-project, which no look-ahead
// over the item's list reaches, so each is computed in full for the one before; with 3, the
// items of one sub-project each name the next.
std::unique_ptr<CLombDoc> MakeChain(int length, int kind) {
    auto doc = std::make_unique<CLombDoc>();
    zxm* list = kind == 3 ? new zxm(0, "", "清单", 0, "") : nullptr;
    if (list)
        doc->m_arrZxm.Add(list);
    for (int i = 0; i < length; ++i) {
        const int named = kind == 0 ? i - 1 : i + 1;
        const std::string name = "子项" + std::to_string(i);
        const std::string formula = named < 0 || named >= length
                                        ? std::string("1")
                                        : "子项" + std::to_string(named) + "+1";
        if (list) {
            list->m_xms.Add(FormulaItem(name, formula));
            continue;
        }
        if (kind < 2) {
            doc->m_arrZxm.Add(new zxm(i, "", name.c_str(), 0, formula.c_str()));
            continue;
        }
        zxm* subProject = new zxm(i, "", name.c_str(), 0, "");
        subProject->m_xms.Add(FormulaItem("项" + std::to_string(i), formula));
        doc->m_arrZxm.Add(subProject);
    }
    return doc;
}

void BM_CalculateChain(benchmark::State& state) {
    auto doc = MakeChain(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        doc->CalculateCosts();
        benchmark::DoNotOptimize(doc->m_dTotalCost);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    state.counters["first"] = doc->m_arrZxm[0]->m_totals.m_nTotal;
}
BENCHMARK(BM_CalculateChain)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({10000, 2})
    ->Args({10000, 3})
    ->Unit(benchmark::kMillisecond);

} // namespace
