// The data run of the large estimate form (engine/samples/LargeReport.h) at 1,000, 100,000 and
// 1,000,000 records (the first two print 21 and 2,084 pages), as a print or a preview starts it:
// Initialize, the records appended and posted in the FetchRecord event (nine text values each,
// made by the supplier), the grouping pass, and the run released again. It is what stands before
// the first page of a preview; the time should grow in proportion to the records, and a small run
// should not pay for what a large one needs.
#include "engine/samples/LargeReport.h"

#include "reuse/Messages.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DataRun(benchmark::State& state) {
    FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
    fvegn::samples::LargeReport large(state.range(0));
    fvegn::CFolvoReport& report = *large.report;
    LONG records = 0;
    for (auto _ : state) {
        report.PrepareData();
        records = report.Recordset()->RecordCount();
        report.UnprepareData();
    }
    if (records != state.range(0))
        state.SkipWithError("the run did not store every record");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DataRun)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
