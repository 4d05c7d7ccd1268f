// The exporters of the export types, one per file; CreateExporter chooses among them.
#pragma once

#include "engine/output/Exporter.h"

#include <memory>

namespace fvegn {

std::unique_ptr<CFVExporter> MakeCsvExporter();
std::unique_ptr<CFVExporter> MakeHtmExporter();
std::unique_ptr<CFVExporter> MakeTxtExporter();
std::unique_ptr<CFVExporter> MakeXlsExporter();

} // namespace fvegn
