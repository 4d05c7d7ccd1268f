// What the designer's fuzz targets share: the module started, the engine reached through the
// registry of the program folder the build made, and message boxes answered at once.
#pragma once

#include "fvdes/control/Designer.h"

#include "fvegn30/FolvoReport.h"

#include "platform/com/ComPtr.h"

namespace fvdesfuzz {

// Once per process.
void Initialize();
// A new engine report, or null when the engine cannot be created.
CComPtr<IFolvoReport> NewReport();
// A designer control object (no window).
CComPtr<fvdes::CFVDesigner> NewDesigner();

} // namespace fvdesfuzz
