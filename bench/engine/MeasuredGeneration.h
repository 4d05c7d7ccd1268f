// One generation of a report's pages, as a print makes them, with what the benchmarks of hostile
// templates report of it: the pages kept and the peak resident memory of the generation (the
// process's high-water mark, reset before it).
#pragma once

#include "bench/engine/PeakMemory.h"

#include "engine/generate/OutputJob.h"
#include "engine/model/FolvoReport.h"

namespace bench {

struct GenerationFigures {
    int pages = 0;
    long peakMb = 0;
};

inline GenerationFigures GenerateMeasured(fvegn::CFolvoReport& report, FVPrintGenerateStyle style) {
    ResetPeakResident();
    report.PrepareData();
    report.OutputJob().Generate(style);
    const GenerationFigures figures{report.OutputJob().GetPageCount(), PeakResidentMb()};
    report.OutputJob().FreePages();
    report.UnprepareData();
    return figures;
}

} // namespace bench
