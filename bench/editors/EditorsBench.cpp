// The material table view on large tables, in process and without a display:
//   MaterialLinesPaintScreen/N: painting the screen of a table of N lines and 20 tower-group
//            columns near its last lines: the same cost for 100 lines and for 10,000.
//   MaterialLineInsertDelete/N: one line inserted and deleted again (with its value in every
//            column): grows linearly with lines × columns.
//   MaterialLinesDrop/N: 1,000 lines of another table dropped into a table of N lines: grows
//            linearly with lines × columns.
//   MaterialLinesPaste/N: N tab-separated lines of every column pasted into the lines' grid of a
//            table of N + 6 lines, from its first line, each paste changing every line: grows
//            linearly with the lines.
//   ComponentLinesPaste/N: the same into the material grid of a tower's component of N + 6
//            lines (the tower view's "构件组成"): grows linearly with the lines.
//   MaterialLinesPasteGrowing/N, ComponentLinesPasteGrowing/N: the same N lines pasted into a
//            table (a component) of 6 lines, from its first line, the paste making the N - 6
//            lines past the last: as fast as the paste into a table that has the lines, and
//            linear in them.
//   MaterialLinesPasteUndo/N/0, MaterialLinesPasteUndo/N/1: Ctrl+Z after the paste of
//            MaterialLinesPaste (0: the N lines it overwrote hold their fields again) or of
//            MaterialLinesPasteGrowing (1: the N - 6 lines it made go, the 6 it overwrote are put
//            back): linear in the lines, and no slower than the paste.
//   EarthworkFillRecalc/N: an earthwork grid filled with N items and every row recomputed, up to
//            40,000 items: grows linearly with the items.
//   WeightTableGenerate/N: a weight and transport table generated from N material tables of
//            1,000 lines each: grows linearly with the tables.
#include "app/editors/EarthworkGrid.h"
#include "app/editors/EarthworkRules.h"
#include "app/editors/EditorsResources.h"
#include "app/editors/GtView.h"
#include "app/editors/MaterialLineRules.h"
#include "app/editors/ZcbView.h"
#include "app/grid/GridCtrl.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "bench/views/ViewBenchSupport.h"

#include "platform/mfc/Frame.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageLoop.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kBenchColumns = 20;

void PrepareEditors() {
    viewbench::PrepareViewBench("lombeditorsbench", AddEditorsResources);
}

// A table of `lines` lines with every field filled and 20 tower-group columns.
clb* MakeBenchTable(int lines) {
    auto* table = new clb(1, "大型装材表");
    for (int i = 0; i < lines; ++i) {
        auto* line = new zzcl;
        line->m_strCode = ("ZC" + std::to_string(1000 + i)).c_str();
        line->m_strName = ("钢芯铝绞线 LGJ-240/30 第" + std::to_string(i) + "段").c_str();
        line->m_strUnit = "t";
        line->m_fQuantity = 2.5f + float(i % 7);
        line->m_fLoss = 0.8f;
        line->m_fBudgetPrice = 15800.5f;
        line->m_fPlanPrice = 15000;
        line->m_fMarketPrice = 16200;
        line->m_fUnitWeight = 1000;
        line->m_nTransportCategory = 31;
        line->m_bPriceDiff = i % 2;
        table->m_arrZzcl.Add(line);
    }
    for (int c = 0; c < kBenchColumns; ++c) {
        auto* column = new djl;
        column->m_strName = ("N" + std::to_string(c)).c_str();
        column->m_fBaseCount = float(c + 1);
        for (int i = 0; i < lines; ++i)
            column->m_arrValues.Add(float(i % 5));
        table->m_arrDjl.Add(column);
    }
    return table;
}

// The material table view on a table of `lines` lines, its lines tab shown, 1200 × 800.
struct TableScreen : viewbench::ViewScreen {
    explicit TableScreen(int lines) {
        PrepareEditors();
        table = MakeBenchTable(lines);
        doc->m_arrClb.Add(table);
        doc->m_pCurClb = table;
        view = dynamic_cast<ZcbView*>(Open(RUNTIME_CLASS(ZcbView), "装材表"));
        view->SetActivePage(ZcbView::kSummaryTab);
        ui::PumpMessages();
    }
    CVirtualGridCtrl& Grid() { return view->m_sumPage.m_grid; }

    clb* table = nullptr;
    ZcbView* view = nullptr;
};

void BM_PaintScreen(benchmark::State& state) {
    TableScreen screen(static_cast<int>(state.range(0)));
    viewbench::PaintGridNearLastRows(state, screen.Grid());
}

void BM_InsertDelete(benchmark::State& state) {
    std::unique_ptr<clb> table(MakeBenchTable(static_cast<int>(state.range(0))));
    const int middle = table->m_arrZzcl.GetSize() / 2;
    for (auto _ : state) {
        InsertMaterialLine(*table, middle);
        DeleteMaterialLine(*table, middle);
    }
    state.SetComplexityN(state.range(0));
}

void BM_Drop(benchmark::State& state) {
    std::unique_ptr<clb> carried(MakeBenchTable(1000));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<clb> table(MakeBenchTable(static_cast<int>(state.range(0))));
        state.ResumeTiming();
        DropMaterialLines(*table, *carried, 0, nullptr);
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

// The lines as the grid copies them, from 编码 to 甲供, computed columns empty; `round` changes
// every line's figures, so that each paste changes every line.
std::string PastedLinesText(int lines, int round) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i);
        const std::string q = std::to_string(1 + (i + round) % 9);
        text += "ZC" + n + "\t镀锌钢绞线 GJ-" + q + "0 第" + n + "段\tt\t" + q + ".5\t0.3\t\t" +
                q + "800.5\t\t1000\t\t线材(每件400kg以内)\t" + q + "500\t" + q + "600\t\t" +
                std::to_string(round % 2) + "\t" + std::to_string((i + round) % 2) + "\n";
    }
    return text;
}

void BM_Paste(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TableScreen screen(lines + 6);
    const std::string texts[2] = {PastedLinesText(lines, 0), PastedLinesText(lines, 1)};
    CVirtualGridCtrl& grid = screen.Grid();
    int round = 0;
    for (auto _ : state) {
        grid.SetFocusCell(CGridCoord(1, 0));
        grid.PasteText(texts[round++ % 2]);
    }
    state.SetComplexityN(state.range(0));
}

// The lines as the component grid copies them, from 材料编号 to 运输类别; `round` changes every
// line's figures, so that each paste changes every line.
std::string PastedComponentLinesText(int lines, int round) {
    std::string text;
    for (int i = 0; i < lines; ++i) {
        const std::string n = std::to_string(i);
        const std::string q = std::to_string(1 + (i + round) % 9);
        text += "ZC" + n + "\t角钢 L63×5 第" + n + "段\tt\t" + q + ".5\t0.3\t" + q + "800.5\t" + q +
                "500\t" + q + "600\t1000\t线材(每件400kg以内)\n";
    }
    return text;
}

// A tower of one component, 塔身, holding the table's lines (none without a table), its view
// open on the components page.
struct ComponentScreen {
    explicit ComponentScreen(const clb* table) {
        auto* tower = new gt(1, "ZM1-24");
        component = new gj;
        component->m_strName = "塔身";
        if (table)
            component->AppendTableMaterials(*table);
        tower->m_arrGj.Add(component);
        screen.doc->m_arrGt.Add(tower);
        screen.doc->m_pCurGt = tower;
        auto* view = dynamic_cast<GtView*>(screen.Open(RUNTIME_CLASS(GtView), "杆塔"));
        view->SetActivePage(GtView::kPartsTab);
        page = &view->m_partsPage;
    }

    bool prepared = (PrepareEditors(), true); // before the screen: its frame needs the resources
    viewbench::ViewScreen screen;
    gj* component = nullptr;
    CGtPartsPage* page = nullptr;
};

void BM_ComponentPaste(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    std::unique_ptr<clb> table(MakeBenchTable(lines + 6));
    ComponentScreen screen(table.get());
    gj* component = screen.component;
    CGtPartsPage& page = *screen.page;
    page.m_gjGrid.SetFocusCell(1, 1);
    page.Refresh();
    ui::PumpMessages();
    const std::string texts[2] = {PastedComponentLinesText(lines, 0),
                                  PastedComponentLinesText(lines, 1)};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ui::SetClipboardText(nullptr, texts[round++ % 2].c_str());
        page.m_zzclGrid.SetFocusCell(1, 1);
        state.ResumeTiming();
        page.m_zzclGrid.OnEditPaste();
    }
    if (component->m_arrZzcl[0]->m_strCode != "ZC0")
        state.SkipWithError("the lines were not pasted");
    state.SetComplexityN(state.range(0));
}

void BM_PasteGrowing(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TableScreen screen(6);
    const std::string text = PastedLinesText(lines, 0);
    CVirtualGridCtrl& grid = screen.Grid();
    for (auto _ : state) {
        state.PauseTiming();
        while (screen.table->m_arrZzcl.GetSize() > 6)
            DeleteMaterialLine(*screen.table, screen.table->m_arrZzcl.GetSize() - 1);
        screen.view->m_sumPage.Refresh();
        grid.SetFocusCell(CGridCoord(1, 0));
        state.ResumeTiming();
        grid.PasteText(text);
    }
    bool parallel = true; // a value for every line in every tower-group column
    for (int c = 0; c < screen.table->m_arrDjl.GetSize(); ++c)
        parallel = parallel && screen.table->m_arrDjl[c]->m_arrValues.GetSize() == lines;
    if (screen.table->m_arrZzcl.GetSize() != lines || !parallel)
        state.SkipWithError("the table did not take every line");
    state.SetComplexityN(state.range(0));
}

void BM_PasteUndo(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    const bool growing = state.range(1) != 0;
    const int kept = growing ? 6 : lines + 6;
    TableScreen screen(kept);
    const std::string text = PastedLinesText(lines, 0);
    CVirtualGridCtrl& grid = screen.Grid();
    const CString firstCode = screen.table->m_arrZzcl[0]->m_strCode;
    for (auto _ : state) {
        state.PauseTiming();
        grid.SetFocusCell(CGridCoord(1, 0));
        grid.PasteText(text);
        ui::PumpMessages();
        state.ResumeTiming();
        grid.Undo();
    }
    if (screen.table->m_arrZzcl.GetSize() != kept || screen.table->m_arrZzcl[0]->m_strCode != firstCode)
        state.SkipWithError("the paste was not taken back");
    state.SetComplexityN(state.range(0));
}

void BM_ComponentPasteGrowing(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    ComponentScreen screen(nullptr);
    gj* component = screen.component;
    CGtPartsPage& page = *screen.page;
    const std::string text = PastedComponentLinesText(lines, 0);
    std::unique_ptr<clb> six(MakeBenchTable(6));
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = component->m_arrZzcl.GetSize() - 1; i >= 0; --i)
            delete component->m_arrZzcl[i];
        component->m_arrZzcl.RemoveAll();
        component->AppendTableMaterials(*six);
        page.m_gjGrid.SetFocusCell(1, 1);
        page.Refresh();
        ui::PumpMessages();
        ui::SetClipboardText(nullptr, text.c_str());
        page.m_zzclGrid.SetFocusCell(1, 1);
        state.ResumeTiming();
        page.m_zzclGrid.OnEditPaste();
    }
    if (component->m_arrZzcl.GetSize() != lines || component->m_arrZzcl[lines - 1]->m_strCode.IsEmpty())
        state.SkipWithError("the component did not take every line");
    state.SetComplexityN(state.range(0));
}

void BM_EarthworkFillRecalc(benchmark::State& state) {
    PrepareEditors();
    const int count = static_cast<int>(state.range(0));
    EarthworkItems items;
    for (int i = 0; i < count; ++i) {
        auto* item = new tsf;
        item->m_strName = ("主柱坑" + std::to_string(i)).c_str();
        item->m_strSoil = "普通土";
        item->m_strVolumeType = "铁塔基坑";
        item->m_strCalcType = i % 2 ? "放坡基坑" : "直槽";
        item->m_fLength = item->m_fWidth = 2.5f;
        item->m_fHeight = 1.5f + float(i % 4);
        item->m_fRampVolume = 0.6f;
        item->m_nPitsPerBase = 4;
        item->m_nBaseCount = 3;
        items.Add(item);
    }
    CFrameWnd* frame = new CFrameWnd;
    frame->Create(nullptr, "土石方", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800));
    CGridCtrl grid;
    grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1200, 800), frame->m_hWnd, 1000);
    for (auto _ : state) {
        FillEarthworkGrid(grid, items);
        for (int row = 1; row <= count; ++row)
            RecalcEarthworkItem(grid, row, *items[row - 1]);
    }
    grid.DestroyWindow();
    frame->DestroyWindow();
    ui::PumpMessages();
    for (int i = 0; i < items.GetSize(); ++i)
        delete items[i];
    state.SetComplexityN(state.range(0));
}

void BM_WeightTableGenerate(benchmark::State& state) {
    PrepareEditors();
    const char* types[] = {"基础工程", "杆塔工程", "架线工程", "附件工程"};
    std::vector<std::unique_ptr<clb>> tables;
    for (int t = 0; t < state.range(0); ++t) {
        tables.emplace_back(MakeBenchTable(1000));
        tables.back()->m_strCategory = types[t % 4];
    }
    const TransportTableLookups& lookups = SystemTransportLookups();
    for (auto _ : state) {
        zlyslb table(1, "运输");
        table.ResetLines(lookups);
        for (auto& each : tables)
            table.AddMaterialTable(*each, lookups);
        table.ArrangeLines(lookups);
        benchmark::DoNotOptimize(table.m_arrYsl.GetSize());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_EarthworkFillRecalc)->Name("EarthworkFillRecalc")->Arg(1000)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeightTableGenerate)->Name("WeightTableGenerate")->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreen)->Name("MaterialLinesPaintScreen")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertDelete)->Name("MaterialLineInsertDelete")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drop)->Name("MaterialLinesDrop")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste)->Name("MaterialLinesPaste")->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentPaste)->Name("ComponentLinesPaste")->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteGrowing)->Name("MaterialLinesPasteGrowing")->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteUndo)->Name("MaterialLinesPasteUndo")->ArgsProduct({{500, 1000, 2000, 4000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentPasteGrowing)->Name("ComponentLinesPasteGrowing")->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
