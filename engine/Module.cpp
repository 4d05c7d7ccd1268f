// The engine server: its classes and its start-up.
#include "engine/model/FolvoReport.h"
#include "engine/model/PropertyTable.h"

#include "reuse/LocaleSeparators.h"
#include "reuse/RichText.h"

#include "platform/com/ComServer.h"

namespace {

const ComServerClass kClasses[] = {
    {&CLSID_FolvoReport, kFolvoReportProgId, kFolvoReportVersionIndependentProgId,
     "FolvoReport Class", "Apartment", &GetClassObjectOf<fvegn::CFolvoReport>},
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
