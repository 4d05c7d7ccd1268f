// The export option objects of the six export types, made for IFolvoReport::PrepareExport.
#pragma once

#include "fvegn30/FVExportOptions.h"

namespace fvegn {

// A new option object of the type with its defaults: E_INVALIDARG and null for a type that has
// none (fvetJPG and anything outside 1 to 6), E_POINTER for a null out-pointer.
HRESULT CreateExportOption(FVExportType type, IFVExportOption** option);

} // namespace fvegn
