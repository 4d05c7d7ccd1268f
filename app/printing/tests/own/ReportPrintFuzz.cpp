// Reads arbitrary bytes as a "*.rep" file and does with a report that reads what preview, print
// and export do: lays it out for the PDF printer, records its first pages as the preview does and
// plays them onto a small screen page, prints them to a PDF file, and fills and writes its
// workbook. A file that is refused says why; a workbook within what a file holds is written, and
// one past it is refused saying why; a page holds at least one body row and no more than its
// height holds.
#include "app/printing/Report.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Printing.h"
#include "platform/office/Workbook.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The pages each input previews and prints; later pages are laid out the same way.
constexpr UINT kPagesTried = 2;
// Body rows given to the report: files hold none, and an owner gives one text per leaf column.
constexpr size_t kBodyRows = 3;

// The folder the PDF files go to, removed when the run ends.
class PrintFolder {
public:
    PrintFolder() {
        char pattern[] = "/tmp/report-print-fuzz-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = pattern;
    }
    ~PrintFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const char* name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Cell texts from the file's own texts: the leaves' captions, long and short.
void FillBodyRows(Report& report) {
    report.RebuildLeaves();
    const ColumnTree tree = report.IndexColumns();
    for (size_t row = 0; row < kBodyRows; ++row) {
        std::vector<CString> cells;
        for (int leaf : tree.leaves)
            cells.push_back(row == 1 ? CString("1.00")
                                     : report.m_columns[size_t(leaf)]->m_header.m_strText);
        report.m_bodyRows.push_back(std::move(cells));
    }
}

// Every page holds at least one row, and no more than its height holds.
void CheckLayout(const Report& report, const CPrintInfo& info) {
    const long long pageHeight = info.m_rectDraw.Height();
    const long long rows = report.m_nRowsPerPage;
    if (rows < 1 || report.m_nBodyRowHeight < 1 ||
        (rows > 1 && rows * report.m_nBodyRowHeight > pageHeight))
        std::abort();
    if (info.GetMaxPage() < 1 || info.GetMaxPage() > 0xFFFE)
        std::abort();
}

// The preview: each page recorded at the printer's resolution, then played onto a page of the
// screen's size.
void Preview(Report& report, CDC& printer) {
    CPrintInfo info;
    info.m_bPreview = TRUE;
    report.BeginPrinting(&printer, &info);
    CheckLayout(report, info);
    const CSize pixels(printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES));
    SIZE himetric = pixels;
    printer.DPtoHIMETRIC(&himetric);
    const RECT frame{0, 0, himetric.cx, himetric.cy};
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 210, 297);
    HGDIOBJ old = SelectObject(screen, bitmap);
    for (UINT page = 1; page <= std::min(kPagesTried, info.GetMaxPage()); ++page) {
        HDC recording = CreateEnhMetaFile(printer.m_hDC, nullptr, &frame, nullptr);
        if (!recording)
            std::abort();
        CDC dc;
        dc.Attach(recording);
        dc.m_bPrinting = TRUE;
        info.m_nCurPage = page;
        info.m_rectDraw.SetRect(0, 0, pixels.cx, pixels.cy);
        report.PrintPage(&dc, &info);
        dc.Detach();
        HENHMETAFILE metafile = CloseEnhMetaFile(recording);
        const RECT shown{0, 0, 210, 297};
        PlayEnhMetaFile(screen, metafile, &shown);
        DeleteEnhMetaFile(metafile);
    }
    SelectObject(screen, old);
    DeleteObject(bitmap);
    DeleteDC(screen);
}

// Printing: the first pages sent to a PDF file.
void Print(Report& report, CDC& printer, const std::string& path) {
    DOCINFO document;
    document.lpszDocName = "报表";
    document.lpszOutput = path.c_str();
    if (printer.StartDoc(&document) == SP_ERROR)
        std::abort();
    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, printer.GetDeviceCaps(HORZRES), printer.GetDeviceCaps(VERTRES));
    report.BeginPrinting(&printer, &info);
    CheckLayout(report, info);
    for (UINT page = 1; page <= std::min(kPagesTried, info.GetMaxPage()); ++page) {
        info.m_nCurPage = page;
        printer.StartPage();
        const int saved = printer.SaveDC();
        report.PrintPage(&printer, &info);
        printer.RestoreDC(saved);
        printer.EndPage();
    }
    printer.EndDoc();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PrintFolder folder;
    CString error;
    std::unique_ptr<Report> report = ReadReportBytes(data, size, &error);
    if (!report) {
        if (error.IsEmpty())
            std::abort();
        return 0;
    }
    FillBodyRows(*report);
    CDC printer;
    if (!printer.Attach(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr)))
        std::abort();
    printer.m_bPrinting = TRUE;
    Preview(*report, printer);
    Print(*report, printer, folder.File("report.pdf"));
    DeleteDC(printer.Detach());
    office::Workbook book;
    report->FillWorkbook(book);
    // A workbook within what a file holds is written; one past it is refused, saying why.
    const bool fits = book.CheckLimits(nullptr);
    if (!book.Save(folder.File("report.xlsx").c_str(), &error) && (fits || error.IsEmpty()))
        std::abort();
    return 0;
}
