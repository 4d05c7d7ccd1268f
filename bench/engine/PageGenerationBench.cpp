// Page generation of the large estimate form at 1,000 and 100,000 records (about 20 and 2,000
// pages): the time per page must stay the same, generation being linear. The data run is
// prepared once; each iteration generates every page into metafiles.
#include "engine/generate/OutputJob.h"
#include "engine/samples/LargeReport.h"

#include "reuse/Messages.h"

#include "platform/gdi/Printer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GeneratePages(benchmark::State& state) {
    gdi::SetCupsEnabled(false);
    FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
    fvegn::samples::LargeReport large(state.range(0));
    fvegn::CFolvoReport& report = *large.report;
    report.PrepareData();
    int pages = 0;
    for (auto _ : state) {
        report.OutputJob().Generate(fvpgsAll);
        pages = report.OutputJob().GetPageCount();
        state.PauseTiming();
        report.OutputJob().FreePages();
        state.ResumeTiming();
    }
    report.UnprepareData();
    state.counters["pages"] = pages;
    state.counters["per_page"] =
        benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GeneratePages)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
