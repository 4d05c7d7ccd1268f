// The own report with many body rows, and with a deep column tree: every page printed onto the
// built-in PDF printer (layout, drawing and the PDF written page by page), and the workbook filled
// and written. Both should grow linearly with the rows and with the columns (the complexity fits
// say so), the workbook of the deepest header a file may hold too. Hostile "*.rep" files (lengths
// past an int, huge fonts, header cells in a thousand sizes or faces, a table wider than the page)
// are read, previewed and printed, and one with a header thousands of groups deep read and
// exported, each well within a second; the widest header a file may hold is previewed and printed.
#include "app/printing/Report.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Printing.h"
#include "platform/office/Workbook.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

// The report's workbook filled and written, as the export does; false, with the benchmark
// skipped, when it cannot be written.
bool WriteWorkbook(benchmark::State& state, Report& report, const std::string& path) {
    office::Workbook book;
    report.FillWorkbook(book);
    CString error;
    if (book.Save(path.c_str(), &error))
        return true;
    state.SkipWithError(error.c_str());
    return false;
}

void BM_OwnReportWrittenAsWorkbook(benchmark::State& state) {
    auto report = BenchReport(int(state.range(0)));
    const std::string path = BenchFolder() + "/report.xlsx";
    for (auto _ : state)
        if (!WriteWorkbook(state, *report, path))
            break;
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

// Chains as deep as a header may be, filled and written: the sheet holds a bordered cell for
// every header row of every leaf, 32 rows of them at most. At 32000 columns the leaves (about
// 16200) nearly fill the sheet's width: the largest header a report file can give the export.
void BM_OwnReportDeepestHeaderWrittenAsWorkbook(benchmark::State& state) {
    auto report = NestedColumnsReport(int(state.range(0)), kMostHeaderLevels);
    const std::string path = BenchFolder() + "/deepest.xlsx";
    for (auto _ : state)
        if (!WriteWorkbook(state, *report, path))
            break;
    state.counters["leaves"] = double(report->GetTotalCols());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OwnReportDeepestHeaderWrittenAsWorkbook)
    ->Arg(2000)
    ->Arg(8000)
    ->Arg(32000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The preview of every page: each recorded at the PDF printer's resolution, as the preview view
// records the pages it shows, and shown on a page of the screen's size (A4 at 96 dots per inch).
void PreviewPages(Report& report) {
    CDC printer;
    printer.Attach(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr));
    printer.m_bPrinting = TRUE;
    CPrintInfo info;
    info.m_bPreview = TRUE;
    report.BeginPrinting(&printer, &info);
    const RECT pixels{0, 0, printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES)};
    SIZE himetric{pixels.right, pixels.bottom};
    printer.DPtoHIMETRIC(&himetric);
    const RECT frame{0, 0, himetric.cx, himetric.cy};
    const RECT shown{0, 0, 794, 1123};
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, shown.right, shown.bottom);
    HGDIOBJ old = SelectObject(screen, bitmap);
    for (UINT page = 1; page <= info.GetMaxPage(); ++page) {
        CDC dc;
        dc.Attach(CreateEnhMetaFile(printer.m_hDC, nullptr, &frame, nullptr));
        dc.m_bPrinting = TRUE;
        info.m_nCurPage = page;
        info.m_rectDraw = pixels;
        report.PrintPage(&dc, &info);
        HENHMETAFILE metafile = CloseEnhMetaFile(dc.Detach());
        PlayEnhMetaFile(screen, metafile, &shown);
        DeleteEnhMetaFile(metafile);
    }
    SelectObject(screen, old);
    DeleteObject(bitmap);
    DeleteDC(screen);
    DeleteDC(printer.Detach());
}

// The deepest header a file may hold over more leaves than the page has dots (about 16,200 at
// 32000 columns): scaled to the page, previewed and printed.
void BM_OwnReportWidestTablePreviewedAndPrinted(benchmark::State& state) {
    auto report = NestedColumnsReport(int(state.range(0)), kMostHeaderLevels);
    const std::string path = BenchFolder() + "/widest.pdf";
    for (auto _ : state) {
        PreviewPages(*report);
        PrintToPdf(*report, path);
    }
    state.counters["leaves"] = double(report->GetTotalCols());
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(path));
}
BENCHMARK(BM_OwnReportWidestTablePreviewedAndPrinted)->Arg(32000)->Unit(benchmark::kMillisecond);

// A hostile file read, previewed and printed whole, as the report detail dialog does with it.
void BM_HostileReportFile(benchmark::State& state, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string pdf = BenchFolder() + "/hostile.pdf";
    UINT pages = 0;
    for (auto _ : state) {
        CString error;
        std::unique_ptr<Report> report = ReadReportBytes(bytes.data(), bytes.size(), &error);
        if (!report) {
            state.SkipWithError(error.c_str());
            return;
        }
        PreviewPages(*report);
        pages = PrintToPdf(*report, pdf);
    }
    state.counters["pages"] = double(pages);
    state.counters["pdf_bytes"] = double(std::filesystem::file_size(pdf));
}

// A hostile file read and exported whole, as the report detail dialog's export does with it: the
// workbook filled and written. A file that is refused counts as done: a header thousands of
// groups deep is refused on read.
void BM_HostileReportFileExported(benchmark::State& state, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<BYTE> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string xlsx = BenchFolder() + "/hostile.xlsx";
    for (auto _ : state) {
        CString error;
        std::unique_ptr<Report> report = ReadReportBytes(bytes.data(), bytes.size(), &error);
        if (!report) {
            state.counters["refused"] = 1;
            continue;
        }
        if (!WriteWorkbook(state, *report, xlsx))
            return;
        state.counters["xlsx_bytes"] = double(std::filesystem::file_size(xlsx));
    }
}

const bool kHostileFilesRegistered = [] {
    for (const char* name :
         {"distance-a-past-an-int", "distance-e-past-an-int", "five-distances-20km",
          "row-height-past-an-int", "brow-8000pt", "narrow-caption-1638pt", "wider-than-page"})
        benchmark::RegisterBenchmark((std::string("BM_HostileReportFile/") + name).c_str(),
                                     BM_HostileReportFile,
                                     std::string(OWN_REPORT_SEEDS) + "/" + name + ".rep")
            ->Unit(benchmark::kMillisecond);
    // Header cells in hundreds of sizes, or in a thousand faces, in one pass: the sizes are new
    // to the text measuring, as a first preview meets them.
    for (const char* name : {"header-sizes-300", "header-sizes-1000", "header-faces-1000"})
        benchmark::RegisterBenchmark((std::string("BM_HostileReportFile/") + name).c_str(),
                                     BM_HostileReportFile,
                                     std::string(OWN_REPORT_SEEDS) + "/" + name + ".rep")
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    for (const char* name : {"nested-groups-4000"})
        benchmark::RegisterBenchmark((std::string("BM_HostileReportFileExported/") + name).c_str(),
                                     BM_HostileReportFileExported,
                                     std::string(OWN_REPORT_SEEDS) + "/" + name + ".rep")
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
