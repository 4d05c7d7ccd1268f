/*
 * Sets up the program's parts for a benchmark process, opens a view on a document in a frame
 * window, and repaints grids on demand. PrepareViewBench has to run before a ViewScreen is opened,
 * since the window relies on the resources and the application object it makes. A caller may fill
 * or replace the screen's document until Open hands it to the view.
 */
#include "ViewBenchSupport.h"

#include "app/common/CommonResources.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsResources.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Resources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace viewbench {

namespace {

class CViewBenchApp : public CWinApp {
public:
    explicit CViewBenchApp(const char* name) : CWinApp(name) {}
};

} // namespace

void PrepareViewBench(const char* appName, void (*addMore)(ui::ModuleResources&)) {
    // The initialiser of a static runs once, so the name and `addMore` of later calls have no
    // effect.
    static const bool prepared = [&] {
        ::setenv("LOMB_HOME", LOMB_BIN_DIR, 1);
        ui::SetPresenter(ui::CreateNullPresenter());
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        if (addMore)
            addMore(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        static CViewBenchApp app(appName);
        app.InitApplication();
        return true;
    }();
    (void)prepared;
}

ViewScreen::ViewScreen() : doc(std::make_unique<CLombDoc>()) {
    // The document belongs to the unique_ptr; left on, this flag would let the framework delete it
    // as well when its last view closes.
    doc->m_bAutoDelete = FALSE;
}

ViewScreen::~ViewScreen() {
    // Null if Open was never called. Otherwise the window goes and pending messages are handled
    // here, while `doc` still exists: members are destroyed after this body.
    if (!frame)
        return;
    frame->DestroyWindow();
    ui::PumpMessages();
}

CView* ViewScreen::Open(const CRuntimeClass* viewClass, const char* title) {
    frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc.get();
    frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800), nullptr, nullptr, 0,
                  &context);
    frame->InitialUpdateFrame(doc.get(), TRUE);
    ui::PumpMessages();
    return frame->GetActiveView();
}

void PaintGrid(CVirtualGridCtrl& grid) {
    InvalidateRect(grid.m_hWnd, nullptr, TRUE);
    UpdateWindow(grid.m_hWnd);
}

void PaintGridNearLastRows(benchmark::State& state, CVirtualGridCtrl& grid) {
    grid.SetFocusCell(CGridCoord(2, grid.GetRowCount() - 10));
    PaintGrid(grid);
    for (auto _ : state)
        PaintGrid(grid);
}

} // namespace viewbench
