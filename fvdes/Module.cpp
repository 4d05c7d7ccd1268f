// The designer server: its classes (the designer control and its property page) and its
// start-up.
#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerModule.h"
#include "fvdes/control/DesignerProps.h"

#include "platform/com/ComServer.h"

namespace {

const ComServerClass kClasses[] = {
    {&CLSID_FVDesigner, kFVDesignerProgId, kFVDesignerVersionIndependentProgId, "FVDesigner Class",
     "", &GetClassObjectOf<fvdes::CFVDesigner>},
    {&CLSID_DesignerProps, kDesignerPropsProgId, kDesignerPropsVersionIndependentProgId,
     "DesignerProps Class", "", &GetClassObjectOf<fvdes::CDesignerProps>},
};

// Runs when the library is loaded.
struct ModuleStartUp {
    ModuleStartUp() { fvdes::StartDesignerModule(); }
};
const ModuleStartUp g_startUp;

} // namespace

LOMB_COM_SERVER(kClasses)
