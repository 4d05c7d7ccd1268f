#include "fvdes/tests/FuzzSupport.h"

#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/DesignerModule.h"
#include "fvdes/control/UndoHistory.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComRuntime.h"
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
        // The engine's class object, found before the registry from now on: the same server
        // creates every report, without the registry file read and parsed for each.
        CComPtr<IClassFactory> factory;
        DWORD cookie = 0;
        if (SUCCEEDED(CoGetClassObject(CLSID_FolvoReport, CLSCTX_ALL, nullptr, IID_IClassFactory,
                                       reinterpret_cast<void**>(&factory))))
            CoRegisterClassObject(CLSID_FolvoReport, factory, CLSCTX_ALL, REGCLS_MULTIPLEUSE,
                                  &cookie);
    });
}

CComPtr<IFolvoReport> NewReport() {
    CComPtr<IFolvoReport> report;
    report.CoCreateInstance(CLSID_FolvoReport);
    return report;
}

CComPtr<fvdes::CFVDesigner> NewDesigner() {
    fvdes::CFVDesigner* designer = nullptr;
    CreateComObject(&designer);
    CComPtr<fvdes::CFVDesigner> owned;
    owned.Attach(designer);
    return owned;
}

fvdes::CFVDesigner& SharedDesigner() {
    // Kept to the end of the process, past the module's and the engine's own teardown.
    static fvdes::CFVDesigner* const designer = NewDesigner().Detach();
    designer->DetachReport();
    designer->Core().UndoHistory().Clear();
    return *designer;
}

} // namespace fvdesfuzz
