// The engine server: its classes (the report, the two viewers and their property pages) and its
// start-up.
#include "engine/model/FolvoReport.h"
#include "engine/model/PropertyTable.h"
#include "engine/viewers/DisplayViewer.h"
#include "engine/viewers/PrintViewer.h"
#include "engine/viewers/ViewerPropertyPages.h"

#include "reuse/LocaleSeparators.h"
#include "reuse/RichText.h"

#include "platform/com/ComServer.h"

namespace {

const ComServerClass kClasses[] = {
    {&CLSID_FolvoReport, kFolvoReportProgId, kFolvoReportVersionIndependentProgId,
     "FolvoReport Class", "Apartment", &GetClassObjectOf<fvegn::CFolvoReport>},
    {&CLSID_FVPrintViewer, kFVPrintViewerProgId, kFVPrintViewerVersionIndependentProgId,
     "FVPrintViewer Class", "", &GetClassObjectOf<fvegn::CFVPrintViewer>},
    {&CLSID_FVDisplayViewer, kFVDisplayViewerProgId, kFVDisplayViewerVersionIndependentProgId,
     "FVDisplayViewer Class", "", &GetClassObjectOf<fvegn::CFVDisplayViewer>},
    {&CLSID_FVPrintViewerProps, kFVPrintViewerPropsProgId,
     kFVPrintViewerPropsVersionIndependentProgId, "FVPrintViewerProps Class", "",
     &GetClassObjectOf<fvegn::CFVPrintViewerProps>},
    {&CLSID_FVDisplayViewerProps, kFVDisplayViewerPropsProgId,
     kFVDisplayViewerPropsVersionIndependentProgId, "FVDisplayViewerProps Class", "Apartment",
     &GetClassObjectOf<fvegn::CFVDisplayViewerProps>},
};

// Runs when the library is loaded: the locale separators are read, the rich-edit classes
// registered and the property tables built.
struct ModuleStartUp {
    ModuleStartUp() {
        FVReuse::LoadLocaleSeparators();
        FVReuse::LoadRichEditLibrary();
        fvegn::BuildPropertyTables();
    }
};
const ModuleStartUp g_startUp;

} // namespace

LOMB_COM_SERVER(kClasses)
