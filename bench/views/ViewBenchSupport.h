// What the benchmarks of the editing views and editors share, in process and without a display
// (the null presenter paints into memory): the program's parts set up once, a view opened on a
// document in a window of its own, and the painting of a grid's screen.
#pragma once

#include <memory>

class CFrameWnd;
class CLombDoc;
class CView;
class CVirtualGridCtrl;
struct CRuntimeClass;
namespace benchmark {
class State;
}
namespace ui {
struct ModuleResources;
}

namespace viewbench {

// Once per process: the build's program folder as the program's home, the null presenter, the
// resources of the common parts and the views with what `addMore` adds (the editors'), the
// system data and an application object named `appName`.
void PrepareViewBench(const char* appName, void (*addMore)(ui::ModuleResources&) = nullptr);

// A document that the screen's window shows in a view; the window is destroyed with the screen,
// then the document.
struct ViewScreen {
    ViewScreen();
    ~ViewScreen();
    ViewScreen(const ViewScreen&) = delete;
    ViewScreen& operator=(const ViewScreen&) = delete;
    // A window of 1200 × 800 with a view of the class on the document, after its initial update.
    CView* Open(const CRuntimeClass* viewClass, const char* title);

    std::unique_ptr<CLombDoc> doc;
    CFrameWnd* frame = nullptr;
};

// The grid's screen painted again.
void PaintGrid(CVirtualGridCtrl& grid);
// The grid focused near its last rows and its screen painted once, then in every iteration.
void PaintGridNearLastRows(benchmark::State& state, CVirtualGridCtrl& grid);

} // namespace viewbench
