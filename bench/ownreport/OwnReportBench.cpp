// The own report with many body rows: every page printed onto the built-in PDF printer (layout,
// drawing and the PDF written page by page), and the workbook filled and written. Both should
// grow linearly with the rows (the complexity fit says so).
#include "app/printing/Report.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Printing.h"
#include "platform/office/Workbook.h"

#include <benchmark/benchmark.h>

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

void BM_OwnReportPrintedToPdf(benchmark::State& state) {
    auto report = BenchReport(int(state.range(0)));
    const std::string path = BenchFolder() + "/report.pdf";
    UINT pages = 0;
    for (auto _ : state) {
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
        report->BeginPrinting(&dc, &print);
        pages = print.GetMaxPage();
        for (UINT page = 1; page <= pages; ++page) {
            print.m_nCurPage = page;
            dc.StartPage();
            report->PrintPage(&dc, &print);
            dc.EndPage();
        }
        dc.EndDoc();
        DeleteDC(dc.Detach());
    }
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

} // namespace
