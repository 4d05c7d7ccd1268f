// The own report with many body rows, and with a deep column tree: every page printed onto the
// built-in PDF printer (layout, drawing and the PDF written page by page), and the workbook filled
// and written. Both should grow linearly with the rows and with the columns (the complexity fits
// say so).
#include "app/printing/Report.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Printing.h"
#include "platform/office/Workbook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// A report of a two-level header over five leaves and `rows` body rows.
std::unique_ptr<Report> BenchReport(int rows) {
    auto report = std::make_unique<Report>();
    report->m_title.m_parts[1].m_strText = "&[项目名称]工程量汇总表";
    report->m_brow.m_parts[0].m_strText = "编制单位：&[编制单位]";
    report->m_footnote.m_parts[2].m_strText = "第&[页码]页 共&[总页数]页";
    report->m_nBodyRowHeightMm = 6;
    const struct {
        int parent, width, group;
        const char* caption;
    } columns[] = {{100, 8, 0, "序号"},  {100, 30, 0, "名称"},   {100, 0, 1, "工程量"},
                   {103, 10, 0, "单位"}, {103, 12, 0, "数量"}, {100, 15, 0, "备注"}};
    for (const auto& c : columns) {
        TableHeader* column = report->AddChildColumn(c.parent);
        column->m_nWidth = c.width;
        column->m_bGroup = c.group;
        column->m_header.m_strText = c.caption;
    }
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i + 1);
        report->m_bodyRows.push_back({n.c_str(), ("导线架设 LGJ-240 第" + n + "段").c_str(), "km",
                                      std::to_string(i % 97 * 0.125).c_str(), ""});
    }
    return report;
}

std::string BenchFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/own-report-bench-XXXXXX";
        return std::string(::mkdtemp(pattern));
    }();
    return folder;
}

// Every page of the report printed to a PDF file; the number of pages.
UINT PrintToPdf(Report& report, const std::string& path) {
    DEVMODE mode;
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmPaperSize = DMPAPER_A4;
    CDC dc;
    dc.Attach(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &mode));
    dc.m_bPrinting = TRUE;
    DOCINFO info;
    info.lpszDocName = "报表";
    info.lpszOutput = path.c_str();
    dc.StartDoc(&info);
    CPrintInfo print;
    report.BeginPrinting(&dc, &print);
    const UINT pages = print.GetMaxPage();
    for (UINT page = 1; page <= pages; ++page) {
        print.m_nCurPage = page;
        dc.StartPage();
        report.PrintPage(&dc, &print);
        dc.EndPage();
    }
    dc.EndDoc();
    DeleteDC(dc.Detach());
    return pages;
}

void BM_OwnReportPrintedToPdf(benchmark::State& state) {
    auto report = BenchReport(int(state.range(0)));
    const std::string path = BenchFolder() + "/report.pdf";
    UINT pages = 0;
    for (auto _ : state)
        pages = PrintToPdf(*report, path);
    state.counters["pages"] = double(pages);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OwnReportPrintedToPdf)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_OwnReportWrittenAsWorkbook(benchmark::State& state) {
    auto report = BenchReport(int(state.range(0)));
    const std::string path = BenchFolder() + "/report.xlsx";
    for (auto _ : state) {
        office::Workbook book;
        report->FillWorkbook(book);
        CString error;
        if (!book.Save(path.c_str(), &error))
            state.SkipWithError(error.c_str());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OwnReportWrittenAsWorkbook)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Chains of nested column groups, `columns` columns in all: each group holds a leaf and the next
// group, the last group of a chain two leaves; a chain ends `depth` groups deep and the next one
// starts at the top. Leaves are 2 to 9 width units wide; a body of 2 rows.
std::unique_ptr<Report> NestedColumnsReport(int columns, int depth) {
    auto report = std::make_unique<Report>();
    report->m_title.m_parts[1].m_strText = "分级汇总表";
    report->m_nHeaderRowHeightMm = 1;
    int parent = kReportRootId;
    int level = 0;
    for (int made = 0; made < columns;) {
        const bool last = columns - made <= 3 || level + 1 == depth;
        TableHeader* group = report->AddChildColumn(parent);
        group->m_bGroup = 1;
        group->m_header.m_strText = "第" + CString(std::to_string(level + 1).c_str()) + "级";
        ++made;
        for (int leaves = last ? std::min(2, columns - made) : 1; leaves > 0; --leaves, ++made) {
            TableHeader* leaf = report->AddChildColumn(group->m_nId);
            leaf->m_nWidth = 2 + made % 8;
            leaf->m_header.m_strText = "金额";
        }
        parent = last ? kReportRootId : group->m_nId;
        level = last ? 0 : level + 1;
    }
    for (int i = 0; i < 2; ++i)
        report->m_bodyRows.push_back(std::vector<CString>(size_t(columns), CString("1.00")));
    return report;
}

// One chain as deep as it is long: the header has a row per group.
void BM_OwnReportNestedColumnsPrinted(benchmark::State& state) {
    auto report = NestedColumnsReport(int(state.range(0)), int(state.range(0)));
    const std::string path = BenchFolder() + "/nested.pdf";
    UINT pages = 0;
    for (auto _ : state)
        pages = PrintToPdf(*report, path);
    state.counters["pages"] = double(pages);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OwnReportNestedColumnsPrinted)
    ->RangeMultiplier(4)
    ->Range(400, 6400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Chains eight groups deep: the sheet holds a bordered cell per header row and leaf, so a header
// of fixed depth keeps the sheet, and the export, linear in the columns.
void BM_OwnReportNestedColumnsAsWorkbook(benchmark::State& state) {
    auto report = NestedColumnsReport(int(state.range(0)), 8);
    for (auto _ : state) {
        office::Workbook book;
        report->FillWorkbook(book);
        benchmark::DoNotOptimize(book);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OwnReportNestedColumnsAsWorkbook)
    ->RangeMultiplier(4)
    ->Range(400, 6400)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
