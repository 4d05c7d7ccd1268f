// The own report's workbook at its limits: a report whose header cells each have a style of their
// own, up to the most cell formats a workbook holds (written), and past it (refused before
// anything is written, however many styles); and a report whose body texts run past what a cell
// holds (cut and written). The written cases must grow linearly with the styles and with the
// texts (the complexity fits say so).
#include "app/printing/Report.h"

#include "platform/office/Workbook.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::string WorkbookBenchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/workbook-limits-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return folder;
}

// A header of `styles` cells in chains of 32 levels, every cell its own font name, over the leaves
// the chains end in; one body row in a shared style.
std::unique_ptr<Report> ReportOfHeaderStyles(int styles) {
    auto report = std::make_unique<Report>();
    for (int made = 0; made < styles;) {
        int parent = kReportRootId;
        for (int level = 1; level <= kMostHeaderLevels && made < styles; ++level, ++made) {
            TableHeader* column = report->AddChildColumn(parent);
            column->m_nWidth = 10;
            column->m_header.m_strText = "列";
            column->m_header.m_strFaceName = ("字体" + std::to_string(made)).c_str();
            column->m_bGroup = level < kMostHeaderLevels && made + 1 < styles ? 1 : 0;
            parent = column->m_nId;
        }
    }
    report->RebuildLeaves();
    report->m_bodyRows.push_back(std::vector<CString>(report->m_leaves.size(), CString("1")));
    return report;
}

// The export's steps without the desktop: fill, check the workbook's limits, write.
void ExportWorkbook(benchmark::State& state, Report& report) {
    office::Workbook book;
    report.FillWorkbook(book);
    const int formats = book.CellFormatCount();
    state.counters["formats"] = formats;
    if (formats > office::kMaxCellFormats) {
        state.counters["refused"] = 1;
        return;
    }
    CString error;
    if (!book.Save((WorkbookBenchFolder() + "/limits.xlsx").c_str(), &error))
        state.SkipWithError(error.c_str());
}

void BM_HeaderStylesWritten(benchmark::State& state) {
    auto report = ReportOfHeaderStyles(int(state.range(0)));
    for (auto _ : state)
        ExportWorkbook(state, *report);
    state.SetComplexityN(state.range(0));
}
// The title's, brow's and body's styles and the file's default come on top of the header's.
BENCHMARK(BM_HeaderStylesWritten)
    ->Arg(16000)
    ->Arg(32000)
    ->Arg(63995)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_HeaderStylesPastTheLimitRefused(benchmark::State& state) {
    auto report = ReportOfHeaderStyles(68000);
    for (auto _ : state)
        ExportWorkbook(state, *report);
}
BENCHMARK(BM_HeaderStylesPastTheLimitRefused)->Unit(benchmark::kMillisecond);

// Body rows of texts of 40,000 characters, each cut to a cell's limit.
void BM_LongTextsCut(benchmark::State& state) {
    auto report = std::make_unique<Report>();
    report->AddChildColumn(kReportRootId)->m_header.m_strText = "说明";
    const CString text(std::string(40000, 'x'));
    for (int row = 0; row < state.range(0); ++row)
        report->m_bodyRows.push_back({text});
    for (auto _ : state)
        ExportWorkbook(state, *report);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LongTextsCut)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
