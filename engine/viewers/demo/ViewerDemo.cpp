// fvegn_viewer_demo: the engine's print viewer and display viewer over an estimate form of a few
// pages (the benchmarks' large form, engine/samples/LargeReport.h), each in a window of its own,
// for a person to try under X and for the pictures under docs/ui
// (tools/regenerate-viewer-screenshots.sh).
//
//   fvegn_viewer_demo                      shows both windows (X11 when there is a display)
//   fvegn_viewer_demo --png FOLDER         renders them into FOLDER once they are up, and quits:
//                                          print-preview-pages.png (a grid of 3 by 2 pages),
//                                          print-preview.png (one page) and display-viewer.png
//   fvegn_viewer_demo --null               no display
#include "engine/samples/LargeReport.h"

#include "engine/viewers/DisplayViewer.h"
#include "engine/viewers/PrintViewer.h"

#include "reuse/Messages.h"

#include "platform/com/ControlHost.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/WindowClass.h"

#include <memory>
#include <string>

namespace {

// A top-level window whose one control fills it; closing the last such window ends the demo.
class Frame {
public:
    Frame(const char* title, const RECT& rect, IUnknown* control) {
        static int open = 0;
        WNDCLASS wc;
        wc.lpszClassName = "ViewerDemoFrame";
        wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_SIZE) {
                auto* hosted =
                    reinterpret_cast<IHostedControl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
                if (hosted)
                    hosted->SetControlRect(RECT{0, 0, LOWORD(lParam), HIWORD(lParam)});
            } else if (message == WM_DESTROY && --open == 0) {
                PostQuitMessage(0);
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        };
        RegisterClass(&wc);
        ++open;
        window = CreateWindowEx(0, "ViewerDemoFrame", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                nullptr, nullptr, nullptr, nullptr);
        RECT client;
        GetClientRect(window, &client);
        HostControl(control, nullptr, nullptr, window, client, &m_hosted);
        SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_hosted.p));
    }
    ~Frame() {
        if (IsWindow(window)) {
            SetWindowLongPtr(window, GWLP_USERDATA, 0);
            DestroyWindow(window);
        }
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    HWND window = nullptr;

private:
    CComPtr<IHostedControl> m_hosted;
};

} // namespace

int main(int argc, char** argv) {
    std::string folder;
    bool null = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--png" && i + 1 < argc)
            folder = argv[++i];
        else if (arg == "--null")
            null = true;
    }
    if (null)
        ui::SetPresenter(ui::CreateNullPresenter());
    else
        ui::UseDefaultPresenter();
    gdi::SetCupsEnabled(false);
    FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });

    int code = 0;
    {
        // About six pages: a part of 48 records, its header and total, again and again.
        fvegn::samples::LargeReport form(300);
        CComPtr<fvegn::CFVPrintViewer> preview;
        CreateComObject(&preview);
        CComPtr<fvegn::CFVDisplayViewer> display;
        CreateComObject(&display);
        Frame previewFrame("打印预览 - 送电线路安装工程预算表", RECT{0, 0, 1024, 768},
                           preview->GetUnknown());
        Frame displayFrame("报表显示 - 送电线路安装工程预算表", RECT{40, 40, 1024, 640},
                           display->GetUnknown());
        preview->put_Report(form.report);
        preview->Start();
        display->put_Report(form.report);
        display->Start();
        display->put_SelRowNo(3);

        if (folder.empty()) {
            MSG msg;
            while (GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        } else {
            auto render = [&](HWND window, const char* name) {
                ui::PumpMessages();
                ui::GetPresenter().Flush();
                if (!ui::RenderWindowToPng(window, (folder + "/" + name).c_str()))
                    code = 1;
            };
            preview->put_ViewMode(fvpvmMultiPage);
            preview->put_ColPages(3);
            preview->put_RowPages(2);
            render(previewFrame.window, "print-preview-pages.png");
            preview->put_ViewMode(fvpvmSinglePage);
            preview->ZoomToWidth();
            preview->put_CurPageNo(2);
            render(previewFrame.window, "print-preview.png");
            render(displayFrame.window, "display-viewer.png");
        }
        preview->Stop();
        display->Stop();
    }
    ui::SetPresenter(nullptr);
    return code;
}
