// The viewers over the large estimate form (engine/samples/LargeReport.h) at 1,000 and 100,000
// records: about 20 and 2,000 pages.
//
// - BM_PreviewFirstPage: Start of the print viewer until its first page is painted: the data run,
//   the first page, one paint. The other pages are made afterwards, while the window is idle.
// - BM_PreviewFirstPageAlone: the same with no time budget after the first page (the viewer
//   otherwise goes on making pages for 200 ms before it paints): what the data run and the first
//   page cost.
// - BM_PreviewAllPages: Start until every page is made (as for a host that reads the page count):
//   the data run, the page made first, then all pages.
// - BM_PreviewTurnPage: the next page and its paint; it must cost the same for 20 pages as for
//   2,000: only the page on screen is played.
// - BM_DisplayScroll: one row down in the display viewer's grid and the paint; it must cost the
//   same for 1,000 records as for 100,000: only the rows on screen are measured and painted.
#include "engine/generate/OutputJob.h"
#include "engine/samples/LargeReport.h"
#include "engine/viewers/DisplayViewer.h"
#include "engine/viewers/GridPane.h"
#include "engine/viewers/PrintViewer.h"

#include "reuse/Messages.h"

#include "platform/com/ControlHost.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"

#include <benchmark/benchmark.h>

namespace {

// A visible 1,000 x 700 window with one viewer in it, shown on no screen.
template <class Viewer> class Hosted {
public:
    Hosted() {
        ui::SetPresenter(ui::CreateNullPresenter());
        gdi::SetCupsEnabled(false);
        FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
        m_window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                                  nullptr, nullptr, nullptr);
        CreateComObject(&viewer);
        HostControl(viewer->GetUnknown(), nullptr, nullptr, m_window, RECT{0, 0, 1000, 700},
                    &m_hosted);
    }
    ~Hosted() {
        viewer->Stop();
        m_hosted.Release();
        viewer.Release();
        DestroyWindow(m_window);
    }
    Hosted(const Hosted&) = delete;
    Hosted& operator=(const Hosted&) = delete;

    CComPtr<Viewer> viewer;

private:
    HWND m_window = nullptr;
    CComPtr<IHostedControl> m_hosted;
};

// Start of a print viewer over the report until its first page is painted, or until every page
// is made (as for a host that reads the page count).
void PreviewStart(benchmark::State& state, bool everyPage, bool budget = true) {
    fvegn::samples::LargeReport large(state.range(0));
    SHORT pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto hosted = std::make_unique<Hosted<fvegn::CFVPrintViewer>>();
        hosted->viewer->put_Report(large.report);
        if (!budget)
            hosted->viewer->SetFirstPageTime(std::chrono::milliseconds(0));
        ui::UpdateAllWindows();
        state.ResumeTiming();
        hosted->viewer->Start();
        if (everyPage)
            hosted->viewer->get_PageCount(&pages);
        ui::UpdateAllWindows();
        state.PauseTiming();
        hosted->viewer->get_PageCount(&pages);
        hosted.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}

void BM_PreviewFirstPage(benchmark::State& state) {
    PreviewStart(state, false);
}
BENCHMARK(BM_PreviewFirstPage)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PreviewFirstPageAlone(benchmark::State& state) {
    PreviewStart(state, false, false);
}
BENCHMARK(BM_PreviewFirstPageAlone)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_PreviewAllPages(benchmark::State& state) {
    PreviewStart(state, true);
}
BENCHMARK(BM_PreviewAllPages)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PreviewTurnPage(benchmark::State& state) {
    fvegn::samples::LargeReport large(state.range(0));
    Hosted<fvegn::CFVPrintViewer> hosted;
    hosted.viewer->put_Report(large.report);
    hosted.viewer->Start();
    ui::UpdateAllWindows();
    SHORT count = 0;
    hosted.viewer->get_PageCount(&count);
    // Pages through the middle of the report, where turning is as it is everywhere.
    hosted.viewer->put_CurPageNo(static_cast<SHORT>(count / 2));
    for (auto _ : state) {
        SHORT page = 0;
        hosted.viewer->get_CurPageNo(&page);
        hosted.viewer->put_CurPageNo(page < count ? page + 1 : 1);
        ui::UpdateAllWindows();
    }
    state.counters["pages"] = count;
}
BENCHMARK(BM_PreviewTurnPage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DisplayScroll(benchmark::State& state) {
    fvegn::samples::LargeReport large(state.range(0));
    Hosted<fvegn::CFVDisplayViewer> hosted;
    hosted.viewer->put_Report(large.report);
    hosted.viewer->Start();
    ui::UpdateAllWindows();
    fvegn::CFVGridPane* pane = hosted.viewer->GridPane();
    const HWND bar = pane->VerticalBar();
    hosted.viewer->put_VScrollPos(static_cast<LONG>(state.range(0) / 2));
    // Down a row at a time, and back up from the end.
    WORD direction = SB_LINEDOWN;
    for (auto _ : state) {
        const LONG before = pane->VScrollPos();
        SendMessage(hosted.viewer->Window(), WM_VSCROLL, direction, reinterpret_cast<LPARAM>(bar));
        ui::UpdateAllWindows();
        if (pane->VScrollPos() == before)
            direction = direction == SB_LINEDOWN ? SB_LINEUP : SB_LINEDOWN;
    }
    state.counters["rows"] = static_cast<double>(pane->RowCount());
}
BENCHMARK(BM_DisplayScroll)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
