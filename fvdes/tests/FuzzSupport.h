// What the designer's fuzz targets share: the module started, the engine reached through the
// registry of the program folder the build made, and message boxes answered at once.
#pragma once

#include "fvdes/control/Designer.h"

#include "fvegn30/FolvoReport.h"

#include "platform/com/ComPtr.h"

namespace fvdesfuzz {

// Once per process. The engine's report class is registered with the process once, so that
// creating a report (the designer creates its own) reads no class registry per input.
void Initialize();
// A new engine report, or null when the engine cannot be created.
CComPtr<IFolvoReport> NewReport();
// A designer control object (no window).
CComPtr<fvdes::CFVDesigner> NewDesigner();
// The designer control object the inputs of a process share, made ready for the next input: no
// model and an empty undo history. Attaching a report then builds the model afresh, as for a new
// designer. A target whose inputs load objects into the designer's proxy report (pastes) empties
// it after each input.
fvdes::CFVDesigner& SharedDesigner();

} // namespace fvdesfuzz
