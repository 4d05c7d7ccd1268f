// A detail grid of thousands of empty columns (an "Item" and an "End" line each, nine bytes a
// column) over twelve records, generated in each generation style and with each column adapt
// method. Every row draws a cell and a column line per column of its band, so the time must grow
// with the columns and no faster: 3,500, 7,000 and 14,000 columns. Each case reports the pages
// made and the peak resident memory of the generation.
#include "bench/engine/MeasuredGeneration.h"

#include "engine/generate/OutputJob.h"
#include "engine/samples/LargeReport.h"

#include "reuse/Messages.h"

#include "platform/gdi/Printer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long kRecords = 12;

std::string EmptyColumnsTemplate(int columns, const char* method) {
    std::string text = "Object Report\n\tVersion='2.0'\n\tObject DetailGrid\n";
    if (method)
        text += std::string("\t\tPrintAdaptMethod=") + method + "\n";
    text += "\t\tItems Column\n";
    for (int i = 0; i < columns; ++i)
        text += "Item\nEnd\n";
    text += "\t\tEnd\n\tEnd\nEnd\n";
    return text;
}

void GenerateEmptyColumns(benchmark::State& state, FVPrintGenerateStyle style, const char* method) {
    gdi::SetCupsEnabled(false);
    FVReuse::SetMessageBoxHandler([](const CString&, const CString&, UINT) { return 1; });
    fvegn::samples::LargeReport large(kRecords);
    fvegn::CFolvoReport& report = *large.report;
    BOOL loaded = FALSE;
    const std::string text = EmptyColumnsTemplate(static_cast<int>(state.range(0)), method);
    report.LoadFromStr(CComBSTR(text.c_str()), &loaded);
    if (!loaded) {
        state.SkipWithError("the template does not load");
        return;
    }
    large.supplier->fill = [](fvegn::CFVRecordset&, long) {};
    bench::GenerationFigures figures;
    for (auto _ : state)
        figures = bench::GenerateMeasured(report, style);
    state.counters["pages"] = figures.pages;
    state.counters["peak_MB"] = static_cast<double>(figures.peakMb);
}

// The grid as the template leaves it (its columns shrunk to fit the page), in each style.
void BM_EmptyColumnsAll(benchmark::State& state) {
    GenerateEmptyColumns(state, fvpgsAll, nullptr);
}
void BM_EmptyColumnsOnlyForm(benchmark::State& state) {
    GenerateEmptyColumns(state, fvpgsOnlyForm, nullptr);
}
void BM_EmptyColumnsOnlyContent(benchmark::State& state) {
    GenerateEmptyColumns(state, fvpgsOnlyContent, nullptr);
}

// Columns that do not fit the page: cut, wrapped into bands one below the other, in bands on
// pages of their own, and so with the first column repeated.
void BM_EmptyColumnsDiscarded(benchmark::State& state) {
    GenerateEmptyColumns(state, fvpgsAll, "Discard");
}
void BM_EmptyColumnsWrapped(benchmark::State& state) {
    GenerateEmptyColumns(state, fvpgsAll, "Wrap");
}
void BM_EmptyColumnsToNewPages(benchmark::State& state) {
    GenerateEmptyColumns(state, fvpgsAll, "ToNewPage");
}
void BM_EmptyColumnsToNewPagesOnlyForm(benchmark::State& state) {
    GenerateEmptyColumns(state, fvpgsOnlyForm, "ToNewPage");
}

#define LOMB_EMPTY_COLUMNS_CASE(name)                                                              \
    BENCHMARK(name)->Arg(3500)->Arg(7000)->Arg(14000)->Unit(benchmark::kMillisecond)->Iterations(1)

LOMB_EMPTY_COLUMNS_CASE(BM_EmptyColumnsAll);
LOMB_EMPTY_COLUMNS_CASE(BM_EmptyColumnsOnlyForm);
LOMB_EMPTY_COLUMNS_CASE(BM_EmptyColumnsOnlyContent);
LOMB_EMPTY_COLUMNS_CASE(BM_EmptyColumnsDiscarded);
LOMB_EMPTY_COLUMNS_CASE(BM_EmptyColumnsWrapped);
LOMB_EMPTY_COLUMNS_CASE(BM_EmptyColumnsToNewPages);
LOMB_EMPTY_COLUMNS_CASE(BM_EmptyColumnsToNewPagesOnlyForm);

} // namespace
