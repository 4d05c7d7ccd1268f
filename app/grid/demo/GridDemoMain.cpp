// grid_demo: the two grids with sample content, for a person to try under X and for the pictures
// under docs/ui (tools/regenerate-grid-demo.sh).
//
//   grid_demo                    shows the window (X11 when there is a display)
//   grid_demo --png FILE         renders the window to FILE and quits
//   grid_demo --structure FILE   with --png: writes what each grid draws (DrawingStructure)
//   grid_demo --fake-metrics     measures text with the fixed metrics of the tests
//   grid_demo --null             no display
#include "app/grid/demo/GridDemo.h"
#include "app/model/SystemData.h"
#include "platform/base/Paths.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

int main(int argc, char** argv) {
    std::string png;
    std::string structure;
    bool null = false;
    std::unique_ptr<gdi::ScopedFakeTextMetrics> fakeMetrics;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--png")
            png = value();
        else if (arg == "--structure")
            structure = value();
        else if (arg == "--null")
            null = true;
        else if (arg == "--fake-metrics")
            fakeMetrics = std::make_unique<gdi::ScopedFakeTextMetrics>();
    }
    if (null)
        ui::SetPresenter(ui::CreateNullPresenter());
    else
        ui::UseDefaultPresenter();
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), [](const CString& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
    });
    int code = 0;
    {
        CGridDemo demo;
        for (const CString& message : demo.LayoutMessages())
            std::fprintf(stderr, "%s\n", message.c_str());
        if (png.empty()) {
            // Closing the window ends the program.
            auto previous = std::make_shared<WindowProc>();
            *previous = ui::SubclassWindow(
                demo.Window(), [previous](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
                    if (message == WM_CLOSE) {
                        PostQuitMessage(0);
                        return LRESULT(0);
                    }
                    return CallWindowProc(*previous, hwnd, message, wParam, lParam);
                });
            ui::RunMessageLoop();
        } else {
            ui::PumpMessages();
            code = ui::RenderWindowToPng(demo.Window(), png.c_str()) ? 0 : 1;
            if (!structure.empty()) {
                std::ofstream out(structure, std::ios::binary | std::ios::trunc);
                out << "[QfbGrid]\n" << DrawingStructure(demo.FeeGrid().m_hWnd);
                out << "[earthwork]\n" << DrawingStructure(demo.EarthworkGrid().m_hWnd);
                if (!out)
                    code = 1;
            }
        }
    }
    ui::SetPresenter(nullptr);
    return code;
}
