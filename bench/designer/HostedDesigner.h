// What the designer benchmarks share: the designer module started once against the program
// folder's registry (message boxes answered at once), and a designer control hosted in a popup
// window under the null presenter over a given engine report.
#pragma once

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerModule.h"

#include "reuse/Messages.h"

#include "fvegn30/fvegn30.h"

#include "platform/com/ControlHost.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WindowClass.h"

#include <cstdlib>

namespace designer_bench {

inline void StartDesignerOnce() {
    static const bool started = [] {
        if (!std::getenv("LOMB_HOME"))
            setenv("LOMB_HOME", LOMB_BENCH_PROGRAM_FOLDER, 1);
        fvdes::StartDesignerModule();
        FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
        return true;
    }();
    (void)started;
}

// A designer control on the report, hosted over a 1200 x 700 window in user mode.
struct HostedDesigner {
    explicit HostedDesigner(IFolvoReport* report) {
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DesignerBenchHost";
        RegisterClass(&wc);
        window = CreateWindowEx(0, "DesignerBenchHost", "host", WS_POPUP | WS_VISIBLE, 0, 0, 1200,
                                700, nullptr, nullptr, nullptr, nullptr);
        fvdes::CFVDesigner* created = nullptr;
        CreateComObject(&created);
        designer.Attach(created);
        designer->put_Report(report);
        CComPtr<IControlSite> site;
        CreateUserModeSite(&site);
        CComPtr<IPropertyBag> bag;
        CreatePropertyBag(&bag);
        RECT client{0, 0, 1200, 700};
        HostControl(designer->GetUnknown(), site, bag, window, client, &hosted);
    }
    ~HostedDesigner() {
        hosted->DestroyControlWindow();
        hosted->SetControlSite(nullptr);
        hosted = nullptr;
        designer = nullptr;
        DestroyWindow(window);
    }
    HostedDesigner(const HostedDesigner&) = delete;
    HostedDesigner& operator=(const HostedDesigner&) = delete;

    ui::TestDriver driver;
    HWND window = nullptr;
    CComPtr<fvdes::CFVDesigner> designer;
    CComPtr<IHostedControl> hosted;
};

} // namespace designer_bench
