// The design surface on a band of many boxes, in a hosted designer under the null presenter:
//   BM_PaintScreen     one screen of the band painted while 1,250 to 5,000 boxes lie mostly
//                      outside it: should not grow with the boxes outside;
//   BM_ScrollLine      the surface scrolled by a line and back, with the same boxes;
//   BM_DragSelection   125 to 500 selected boxes dragged and dropped by the box tool (trackers
//                      drawn at each step, one undo step at the drop): should grow linearly;
//   BM_PasteUndo       250 to 4,000 boxes pasted into a band that holds as many, then the paste
//                      undone: should grow linearly;
//   BM_SelectOneByOne  250 to 4,000 boxes selected one by one inside one notification batch (as
//                      select all and the other actions do), then the report selected again:
//                      should grow linearly.
#include "bench/designer/HostedDesigner.h"

#include "fvdes/control/Clipboard.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/SectionDesigns.h"

#include "fvegn30/fvegn30.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Controls/ScrollBar.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace fvdes;

// A hosted designer with one report header of the boxes, 40 to a row of 24 pixels.
struct SurfaceBench {
    explicit SurfaceBench(int boxes) : report(NewReport()), host(report) {
        CFVReportDesign& root = *designer->Root();
        root.PutAlignToGrid(FALSE, fvckContent);
        header = root.InsertReportHeader();
        header->SetHeightPixels((boxes / 40 + 1) * 24);
        CFVNotificationBatch batch(designer->Core());
        for (int i = 0; i < boxes; ++i) {
            CFVControlDesign* box = header->Controls().InsertControl(fvctStaticBox, false);
            box->SetRect(RECT{(i % 40) * 25, (i / 40) * 24, (i % 40) * 25 + 22, (i / 40) * 24 + 20});
        }
        designer->RelayoutSurface();
        driver.Pump();
    }

    static CComPtr<IFolvoReport> NewReport() {
        CComPtr<IFolvoReport> made;
        made.CoCreateInstance(kFolvoReportProgId);
        return made;
    }

    CComPtr<IFolvoReport> report;
    designer_bench::HostedDesigner host;
    ui::TestDriver& driver = host.driver;
    CComPtr<CFVDesigner>& designer = host.designer;
    CFVReportHeaderDesign* header = nullptr;
};

void BM_PaintScreen(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    SurfaceBench bench(static_cast<int>(state.range(0)));
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1000, 600);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The band window's first screen, as a paint of that area clips it.
    IntersectClipRect(dc, 0, 0, 1000, 600);
    for (auto _ : state)
        bench.header->PaintContainers(dc);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PaintScreen)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ScrollLine(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    SurfaceBench bench(static_cast<int>(state.range(0)));
    CFVLayoutScroller& scroller = bench.designer->LayoutPanel()->Scroller();
    for (auto _ : state) {
        scroller.ScrollBy(SB_VERT, CFVLayoutScroller::kLineStep);
        scroller.ScrollBy(SB_VERT, -CFVLayoutScroller::kLineStep);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScrollLine)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_DragSelection(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    const int selected = static_cast<int>(state.range(0));
    SurfaceBench bench(5000);
    CFVControlsDesign& container = bench.header->Controls();
    for (int i = 0; i < selected; ++i)
        container.GetControl(i)->Select(i > 0);
    CFVDesignerCore& core = bench.designer->Core();
    int step = 0;
    for (auto _ : state) {
        const int dx = (step++ % 2 == 0) ? 5 : -5;
        core.PrepareDrag(&container, 5, 5);
        core.OnButtonDown(&container, 1, 0, 5, 5);
        core.BeginDrag();
        for (int i = 1; i <= 4; ++i)
            core.DragTo(&container, 5 + dx * i / 4, 5);
        core.Drop(&container, 5 + dx, 5);
    }
    state.SetComplexityN(selected);
}
BENCHMARK(BM_DragSelection)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PasteUndo(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    const int boxes = static_cast<int>(state.range(0));
    SurfaceBench bench(boxes);
    CFVControlsDesign& container = bench.header->Controls();
    for (int i = 0; i < boxes; ++i)
        container.GetControl(i)->Select(i > 0);
    CFVDesignerCore& core = bench.designer->Core();
    core.Clipboard().Copy();
    for (auto _ : state) {
        core.Clipboard().Paste();
        core.UndoHistory().Undo();
    }
    state.SetComplexityN(boxes);
}
BENCHMARK(BM_PasteUndo)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SelectOneByOne(benchmark::State& state) {
    designer_bench::StartDesignerOnce();
    const int boxes = static_cast<int>(state.range(0));
    SurfaceBench bench(boxes);
    CFVControlsDesign& container = bench.header->Controls();
    CFVDesignerCore& core = bench.designer->Core();
    for (auto _ : state) {
        {
            CFVNotificationBatch batch(core);
            for (int i = 0; i < boxes; ++i)
                container.GetControl(i)->Select(i > 0);
        }
        core.Selection().SelectReport();
    }
    state.SetComplexityN(boxes);
}
BENCHMARK(BM_SelectOneByOne)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
