// Templates that ask for millions of pages: a detail grid of columns each wider than the page
// (printed in one column band each, ToNewPage) with one row per page, over many records, or with
// a content row a billion inches high. Generation must stop at the job's page limit with its
// message and keep its memory bounded: each case reports the pages kept, the messages shown and
// the peak resident memory of the generation (the process's high-water mark, reset before it).
#include "bench/engine/MeasuredGeneration.h"

#include "engine/generate/OutputJob.h"
#include "engine/samples/LargeReport.h"

#include "reuse/Messages.h"

#include "platform/gdi/Printer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A grid of `columns` columns, each 9 inches wide on an 8-inch page, one text field.
std::string WideGridTemplate(int columns, const char* content) {
    std::string text = "Object Report\n\tVersion='2.0'\n\tUnit=inch\n\tPrintAsDesignPaper=T\n"
                       "\tObject Printer\n\t\tWidth=8\n\t\tHeight=10\n\tEnd\n"
                       "\tObject DetailGrid\n\t\tPrintAdaptMethod=ToNewPage\n"
                       "\t\tObject Recordset\n\t\t\tItems Field\n\t\t\t\tItem\n\t\t\t\t\tName='A'\n"
                       "\t\t\t\tEnd\n\t\t\tEnd\n\t\tEnd\n\t\tItems Column\n";
    for (int i = 0; i < columns; ++i)
        text +=
            "\t\t\tItem\n\t\t\t\tName='C" + std::to_string(i) + "'\n\t\t\t\tWidth=9\n\t\t\tEnd\n";
    text += "\t\tEnd\n\t\tObject ColumnContent\n";
    text += content;
    text += "\t\tEnd\n\tEnd\nEnd\n";
    return text;
}

void Generate(benchmark::State& state, const std::string& text, long records) {
    gdi::SetCupsEnabled(false);
    int shown = 0;
    FVReuse::SetMessageBoxHandler([&shown](const CString&, const CString&, UINT) {
        ++shown;
        return 1;
    });
    fvegn::samples::LargeReport large(records);
    fvegn::CFolvoReport& report = *large.report;
    BOOL loaded = FALSE;
    report.LoadFromStr(CComBSTR(text.c_str()), &loaded);
    if (!loaded) {
        state.SkipWithError("the template does not load");
        return;
    }
    large.supplier->fill = [](fvegn::CFVRecordset& recordset, long record) {
        recordset.FieldAt(0)->put_AsString(CComBSTR(std::to_string(record).c_str()));
    };
    bench::GenerationFigures figures;
    for (auto _ : state)
        figures = bench::GenerateMeasured(report, fvpgsAll);
    state.counters["pages"] = figures.pages;
    state.counters["messages"] = shown / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = static_cast<double>(figures.peakMb);
}

// 100 bands of 12,000 one-row pages each: 1,200,000 pages asked for, past the page limit.
void BM_BandsTimesRowsPerPage(benchmark::State& state) {
    Generate(state, WideGridTemplate(100, "\t\t\tRowsPerPage=1\n"), 12000);
}
BENCHMARK(BM_BandsTimesRowsPerPage)->Unit(benchmark::kSecond)->Iterations(1);

// 80 bands of 12,000 one-row pages each: 960,000 pages, under the page limit; the memory budget
// stops them.
void BM_BandsUnderThePageLimit(benchmark::State& state) {
    Generate(state, WideGridTemplate(80, "\t\t\tRowsPerPage=1\n"), 12000);
}
BENCHMARK(BM_BandsUnderThePageLimit)->Unit(benchmark::kSecond)->Iterations(1);

// 40 bands of 12 rows a billion inches high: millions of pages asked for.
void BM_TallRowInBands(benchmark::State& state) {
    Generate(state, WideGridTemplate(40, "\t\t\tHeight=1000000000\n"), 12);
}
BENCHMARK(BM_TallRowInBands)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
