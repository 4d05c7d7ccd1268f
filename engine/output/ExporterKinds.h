// The exporters of the export types, one per file; CreateExporter chooses among them.
#pragma once

#include "engine/output/Exporter.h"

#include <memory>

namespace fvegn {

std::unique_ptr<CFVExporter> MakeCsvExporter();
std::unique_ptr<CFVExporter> MakeHtmExporter();
std::unique_ptr<CFVExporter> MakeTxtExporter();
std::unique_ptr<CFVExporter> MakeXlsExporter();

// Whether a CSV file can use the character as its delimiter: one ASCII character that cannot be
// taken for a quote or a line end, and so never a byte of a GB18030 character.
bool IsCsvDelimiter(char c);

} // namespace fvegn
