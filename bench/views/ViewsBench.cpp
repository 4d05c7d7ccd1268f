// The project item view's quota-row tab on items with many rows, in process and without a
// display (the null presenter paints into memory):
//   QuotaRowsPaintScreen/N: painting the screen of an item of N quota rows near its last rows;
//            the grid asks only for the cells on screen, so 100 and 100,000 rows cost the same.
//   QuotaRowsScrollPage/N: a page down and the new screen painted.
//   QuotaRowsDrop/M: M rows dropped onto an item of 100 rows from another grid (read from the
//            payload, copied with new ids, inserted, shown). The screen painted after it costs
//            the same for any M; the rest grows with the rows, so 1,000, 10,000 and 100,000
//            rows show that a drop grows linearly.
//   SummaryPaintScreen/N: painting the screen of the sub-project summary of a document of N
//            sub-projects of 100 items each (10: 1,000 items; 1,000: 100,000 items); the grid
//            asks only for the rows on screen.
//   SummaryExport/N, SummaryImport/N: all N sub-projects (100 items each, a quota row per
//            item) written to a "*.zys" file, and the file read back and taken into a document
//            with new ids; both grow linearly with N.
#include "app/common/ClipboardHelper.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/views/ViewsIds.h"
#include "app/views/SummaryBudgetFile.h"
#include "app/views/XmPropertyView.h"
#include "app/views/ZbBrowForm.h"
#include "bench/views/ViewBenchSupport.h"

#include "platform/base/File.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Archive.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

void Prepare() {
    viewbench::PrepareViewBench("lombviewsbench");
}

// A quota row with every kind of cell filled.
de* MakeRow(int id) {
    auto* row = new de(id, "YX4-" + std::to_string(id % 97), "导线架设 LGJ-240/30 第" + std::to_string(id) + "段");
    row->m_strUnit = "km";
    row->m_strQuantityFormula = "2.5*" + std::to_string(id % 7 + 1);
    row->m_fQuantity = 2.5f * float(id % 7 + 1);
    row->m_fLabourPrice = 1200.5f;
    row->m_fMaterialPrice = 310.25f;
    row->m_fMachinePrice = 845.75f;
    row->m_fLabourCoef = 1.05f;
    row->m_nTerrainRow = id % 3;
    row->m_fInstallMaterialPrice = id % 2 ? 55.5f : 0.0f;
    return row;
}

// The item view on an item of `rows` quota rows, in a window of 1200 × 800.
struct ItemScreen : viewbench::ViewScreen {
    explicit ItemScreen(int rows) {
        Prepare();
        for (int i = 0; i < 3; ++i)
            doc->m_dxxsb.AddRow("一", "地形" + std::to_string(i + 1), {100, 0, 0, 0, 0});
        auto* subProject = new zxm(1, "", "架空线路", 0, "");
        item = new xm(1, "架线工程");
        for (int i = 0; i < rows; ++i)
            item->m_arrDe.Add(MakeRow(doc->m_nNextDeId++));
        subProject->m_xms.Add(item);
        doc->m_arrZxm.Add(subProject);
        doc->m_pCurXm = item;
        view = dynamic_cast<XmPropertyView*>(Open(RUNTIME_CLASS(XmPropertyView), "项目"));
    }
    CVirtualGridCtrl& Grid() { return view->m_deRowsPage.m_grid; }
    void Paint() { viewbench::PaintGrid(Grid()); }

    xm* item = nullptr;
    XmPropertyView* view = nullptr;
};

void BM_PaintScreen(benchmark::State& state) {
    ItemScreen screen(static_cast<int>(state.range(0)));
    viewbench::PaintGridNearLastRows(state, screen.Grid());
}

void BM_ScrollPage(benchmark::State& state) {
    ItemScreen screen(static_cast<int>(state.range(0)));
    screen.Paint();
    int last = -1;
    for (auto _ : state) {
        SendMessage(screen.Grid().m_hWnd, WM_KEYDOWN, VK_NEXT, 0);
        if (screen.Grid().GetFocusRow() == last)
            screen.Grid().SetFocusCell(CGridCoord(2, 0));
        last = screen.Grid().GetFocusRow();
        UpdateWindow(screen.Grid().m_hWnd);
    }
}

// M rows, as another grid's drag carries them.
CComPtr<IDataObject> Payload(int rows) {
    xm carrier;
    for (int i = 0; i < rows; ++i)
        carrier.m_arrDe.Add(MakeRow(i + 1));
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    carrier.Serialize(ar);
    ar.Close();
    const auto bytes = file.Bytes();
    CComPtr<IDataObject> data;
    ui::CreateDataObject(&data);
    ui::SetDataBytes(data, static_cast<CLIPFORMAT>(RegisterClipboardFormat(kFormatDeArray)),
                     std::string(bytes.begin(), bytes.end()));
    return data;
}

void BM_Drop(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    ItemScreen screen(100);
    CComPtr<IDataObject> data = Payload(rows);
    CDeRowsPage& page = screen.view->m_deRowsPage;
    for (auto _ : state) {
        NMVGRID record;
        record.hdr.hwndFrom = screen.Grid().m_hWnd;
        record.hdr.idFrom = IDC_DE_GRID;
        record.hdr.code = VGN_DROPROWS;
        record.row = 50;
        record.text = "DROPEFFECT_COPY";
        record.dataObject = data;
        page.SendMessage(WM_NOTIFY, IDC_DE_GRID, reinterpret_cast<LPARAM>(&record));
        UpdateWindow(screen.Grid().m_hWnd);
        state.PauseTiming();
        for (int i = 0; i < rows; ++i)
            delete screen.item->m_arrDe[50 + i];
        screen.item->m_arrDe.RemoveAt(50, rows);
        page.Refresh();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// A document of `subProjects` sub-projects of 100 items each, every item with one quota row.
std::unique_ptr<CLombDoc> OutlineDocument(int subProjects) {
    auto doc = std::make_unique<CLombDoc>();
    doc->m_bAutoDelete = FALSE;
    for (int k = 0; k < subProjects; ++k) {
        auto* subProject = new zxm(doc->m_nNextZxmId++, std::to_string(k + 1),
                                   "扩大单位工程" + std::to_string(k + 1), 0, "");
        subProject->m_totals.m_nTotal = 1000000 + k;
        subProject->m_totals.m_nInstall = 900000 + k;
        for (int i = 0; i < 100; ++i) {
            auto* item = new xm(doc->m_nNextXmId++, "单位工程" + std::to_string(i + 1));
            item->m_arrDe.Add(MakeRow(doc->m_nNextDeId++));
            subProject->m_xms.Add(item);
        }
        doc->m_arrZxm.Add(subProject);
    }
    return doc;
}

void BM_SummaryPaintScreen(benchmark::State& state) {
    Prepare();
    viewbench::ViewScreen screen;
    screen.doc = OutlineDocument(static_cast<int>(state.range(0)));
    auto* summary =
        dynamic_cast<ZbBrowForm*>(screen.Open(RUNTIME_CLASS(ZbBrowForm), "工程概预算列表"));
    CVirtualGridCtrl& grid = summary->m_grid;
    grid.SetFocusCell(CGridCoord(2, grid.GetRowCount() - 5));
    for (auto _ : state)
        summary->RepaintGrid();
}

std::string SummaryPath() {
    return (std::filesystem::temp_directory_path() / "lomb-views-bench.zys").string();
}

void BM_SummaryExport(benchmark::State& state) {
    Prepare();
    std::unique_ptr<CLombDoc> doc = OutlineDocument(static_cast<int>(state.range(0)));
    std::vector<zxm*> all;
    for (int k = 0; k < doc->m_arrZxm.GetSize(); ++k)
        all.push_back(doc->m_arrZxm[k]);
    for (auto _ : state)
        WriteSummaryBudgetFile(SummaryPath().c_str(), all);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 100);
}

void BM_SummaryImport(benchmark::State& state) {
    Prepare();
    {
        std::unique_ptr<CLombDoc> doc = OutlineDocument(static_cast<int>(state.range(0)));
        std::vector<zxm*> all;
        for (int k = 0; k < doc->m_arrZxm.GetSize(); ++k)
            all.push_back(doc->m_arrZxm[k]);
        WriteSummaryBudgetFile(SummaryPath().c_str(), all);
    }
    for (auto _ : state) {
        auto target = std::make_unique<CLombDoc>();
        {
            CFile file(SummaryPath().c_str(), CFile::modeRead | CFile::typeBinary);
            ArrivingWork arriving = ArrivingWork::FromFile(*target);
            for (const auto& record : ReadSummaryBudgetFile(file))
                target->m_arrZxm.Add(MakeImportedSubProject(*target, *record, arriving).release());
        }
        benchmark::DoNotOptimize(target->m_arrZxm.GetSize());
        state.PauseTiming(); // the document's destruction is not the import's
        target.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 100);
}

BENCHMARK(BM_PaintScreen)->Name("QuotaRowsPaintScreen")->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollPage)->Name("QuotaRowsScrollPage")->Arg(100)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Drop)->Name("QuotaRowsDrop")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// 10 sub-projects fill part of the screen; from 100 on the screen is full.
BENCHMARK(BM_SummaryPaintScreen)->Name("SummaryPaintScreen")->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Long enough that the figures are the steady cost, not the first touch of the heap's fresh pages.
// The import runs before the export: the heap the export's large documents leave behind makes
// the import's allocations several times slower than in a program that only imports.
BENCHMARK(BM_SummaryImport)->Name("SummaryImport")->Arg(100)->Arg(300)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryExport)->Name("SummaryExport")->Arg(100)->Arg(300)->Arg(1000)->MinTime(2.0)->Unit(benchmark::kMillisecond);

} // namespace
