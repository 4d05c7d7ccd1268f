// The material table view on large tables, in process and without a display:
//   MaterialLinesPaintScreen/N: painting the screen of a table of N lines and 20 tower-group
//            columns near its last lines: the same cost for 100 lines and for 10,000.
//   MaterialLineInsertDelete/N: one line inserted and deleted again (with its value in every
//            column): grows linearly with lines × columns.
//   MaterialLinesDrop/N: 1,000 lines of another table dropped into a table of N lines: grows
//            linearly with lines × columns.
#include "app/common/CommonResources.h"
#include "app/editors/EditorsResources.h"
#include "app/editors/MaterialLineRules.h"
#include "app/editors/ZcbView.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsResources.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr int kBenchColumns = 20;

class CEditorsBenchApp : public CWinApp {
public:
    CEditorsBenchApp() : CWinApp("lombeditorsbench") {}
};

void PrepareEditors() {
    static const bool prepared = [] {
        ::setenv("LOMB_HOME", LOMB_BIN_DIR, 1);
        ui::SetPresenter(ui::CreateNullPresenter());
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        AddEditorsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        static CEditorsBenchApp app;
        app.InitApplication();
        return true;
    }();
    (void)prepared;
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
struct TableScreen {
    explicit TableScreen(int lines) {
        PrepareEditors();
        doc = std::make_unique<CLombDoc>();
        doc->m_bAutoDelete = FALSE;
        table = MakeBenchTable(lines);
        doc->m_arrClb.Add(table);
        doc->m_pCurClb = table;
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(ZcbView);
        context.m_pCurrentDoc = doc.get();
        frame->Create(nullptr, "装材表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800), nullptr,
                      nullptr, 0, &context);
        frame->InitialUpdateFrame(doc.get(), TRUE);
        view = dynamic_cast<ZcbView*>(frame->GetActiveView());
        view->SetActivePage(ZcbView::kSummaryTab);
        ui::PumpMessages();
    }
    ~TableScreen() {
        frame->DestroyWindow();
        ui::PumpMessages();
    }
    CVirtualGridCtrl& Grid() { return view->m_sumPage.m_grid; }
    void Paint() {
        InvalidateRect(Grid().m_hWnd, nullptr, TRUE);
        UpdateWindow(Grid().m_hWnd);
    }

    std::unique_ptr<CLombDoc> doc;
    clb* table = nullptr;
    CFrameWnd* frame = nullptr;
    ZcbView* view = nullptr;
};

void BM_PaintScreen(benchmark::State& state) {
    TableScreen screen(static_cast<int>(state.range(0)));
    screen.Grid().SetFocusCell(CGridCoord(2, screen.Grid().GetRowCount() - 10));
    screen.Paint();
    for (auto _ : state)
        screen.Paint();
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

} // namespace

BENCHMARK(BM_PaintScreen)->Name("MaterialLinesPaintScreen")->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertDelete)->Name("MaterialLineInsertDelete")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drop)->Name("MaterialLinesDrop")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
