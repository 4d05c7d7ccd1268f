#include "fvdes/tests/FuzzSupport.h"

#include "fvdes/control/DesignerModule.h"

#include "platform/ui/MessageBox.h"

#include <cstdlib>
#include <mutex>

namespace fvdesfuzz {

void Initialize() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The replay test names the program folder; a libFuzzer run uses the one of its build.
        if (!std::getenv("LOMB_HOME"))
            setenv("LOMB_HOME", LOMB_FUZZ_PROGRAM_FOLDER, 1);
        ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return IDOK; });
        fvdes::StartDesignerModule();
    });
}

CComPtr<IFolvoReport> NewReport() {
    CComPtr<IFolvoReport> report;
    report.CoCreateInstance(kFolvoReportProgId);
    return report;
}

CComPtr<fvdes::CFVDesigner> NewDesigner() {
    fvdes::CFVDesigner* designer = nullptr;
    CreateComObject(&designer);
    CComPtr<fvdes::CFVDesigner> owned;
    owned.Attach(designer);
    return owned;
}

} // namespace fvdesfuzz
