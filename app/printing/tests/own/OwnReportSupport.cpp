/*
 * Supplies the fixtures of the report tests, from raw archive bytes up to a running application.
 * Reports are built either byte by byte, to be read back as a file, or directly as column objects.
 * Drawing goes to a recording context whose texts and lines can be queried afterwards, while
 * printing goes through the real dialog into a PDF that is read back as text. The application
 * fixture ties these together: its scratch folder receives the output, and its driver answers
 * dialogs that must be prepared before the command that opens them.
 */
#include "OwnReportSupport.h"

#include "platform/base/Gb18030.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace ownreport {

// Writes the low byte first, so 101 becomes 65 00 00 00 in hex. The cast to unsigned makes a
// negative value come out as its two's complement bytes.
RepBytes& RepBytes::I32(int value) {
    for (int i = 0; i < 4; ++i)
        bytes.push_back(BYTE((unsigned(value) >> (8 * i)) & 0xFF));
    return *this;
}

// Keeps only the low 16 bits, low byte first: 0x1234 becomes 34 12.
RepBytes& RepBytes::W16(int value) {
    bytes.push_back(BYTE(value & 0xFF));
    bytes.push_back(BYTE((value >> 8) & 0xFF));
    return *this;
}

// The prefix counts GB18030 bytes, not characters: 宋体 is written as 4 followed by its four bytes.
RepBytes& RepBytes::Text(const char* utf8) {
    const std::string gbText = gb::FromUtf8(utf8);
    bytes.push_back(BYTE(gbText.size())); // the tests' texts are short
    bytes.insert(bytes.end(), gbText.begin(), gbText.end());
    return *this;
}

// Adds the characters alone, with neither a length prefix nor a terminating zero.
RepBytes& RepBytes::Raw(const char* ascii) {
    bytes.insert(bytes.end(), ascii, ascii + std::strlen(ascii));
    return *this;
}

// With the defaults this is 26 bytes: 1 for the empty text, 5 for the face name and 20 for the
// five integers.
RepBytes& RepBytes::Part(const char* text, int size) {
    return Text(text).Text("宋体").I32(size).I32(0).I32(0).I32(0).I32(0);
}

// The fields are written in a fixed sequence without any tags, so their order is the format. Two
// part records close the column, the first carrying the caption and the second left at the
// defaults.
RepBytes& RepBytes::Column(int id, int parent, int width, int group, const char* caption) {
    I32(id).I32(parent).I32(0xFFFFFF).I32(0xFFFFFF).I32(width).I32(group).Text("");
    I32(0).I32(1); // body alignment, header alignment
    return Part(caption).Part();
}

std::unique_ptr<Report> ReportWithColumns(std::initializer_list<ColumnSpec> columns) {
    auto report = std::make_unique<Report>();
    for (const ColumnSpec& spec : columns) {
        auto column = std::make_unique<TableHeader>(spec.id, spec.parent);
        column->m_nWidth = spec.width;
        column->m_bGroup = spec.group;
        column->m_header.m_strText = spec.caption;
        report->m_columns.push_back(std::move(column));
    }
    // The ids above were set by hand instead of being handed out by the report, so its next id is
    // brought up to date once all columns are in.
    report->RaiseNextColumnId();
    return report;
}

// For 3 levels, 101 and 102 become groups of width 0 and 103 a leaf of width 10. Each new column's
// id is the parent of the next one.
std::unique_ptr<Report> ChainOfGroups(int levels) {
    auto report = std::make_unique<Report>();
    int parent = kReportRootId;
    for (int level = 1; level <= levels; ++level) {
        TableHeader* column = report->AddChildColumn(parent);
        column->m_bGroup = level < levels;
        column->m_nWidth = level < levels ? 0 : 10;
        column->m_header.m_strText = ("第" + std::to_string(level) + "层").c_str();
        parent = column->m_nId;
    }
    return report;
}

ScratchFolder::ScratchFolder() {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/own-report-XXXXXX";
    if (::mkdtemp(pattern))
        m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code remove_all reports a failure through it instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace ownreport

#include "platform/gdi/RecordingContext.h"
#include "platform/mfc/Dc.h"

namespace ownreport {

RecordedPage::RecordedPage() : m_dc(std::make_unique<CDC>()) {
    m_dc->Attach(gdi::CreateRecordingDC(2100, 2970, 254));
}

// The handle is detached first, so that the CDC no longer holds it when it is deleted.
RecordedPage::~RecordedPage() {
    ::DeleteDC(m_dc->Detach());
}

std::vector<RecordedPage::DrawnText> RecordedPage::Texts() const {
    std::vector<DrawnText> texts;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(m_dc->m_hDC))
        if (const gdi::TextRecord* text = record.Text())
            texts.push_back({text->text, text->x, text->top, text->width, text->height});
    return texts;
}

// Counts segments, not shapes: a closed rectangle drawn as one polyline adds two if both its
// horizontal edges lie in the range. Both limits are inclusive, and segments of zero length are
// left out.
int RecordedPage::HorizontalLines(double top, double bottom) const {
    int lines = 0;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(m_dc->m_hDC)) {
        const gdi::ShapeRecord* shape = record.Shape();
        if (!shape || shape->kind != gdi::ShapeRecord::Polyline)
            continue;
        for (size_t i = 1; i < shape->points.size(); ++i) {
            const gdi::PointD a = shape->points[i - 1], b = shape->points[i];
            if (a.y == b.y && a.x != b.x && a.y >= top && a.y <= bottom)
                ++lines;
        }
    }
    return lines;
}

void RecordedPage::Clear() {
    gdi::ClearRecordedDrawing(m_dc->m_hDC);
}

} // namespace ownreport

#include "app/common/CommonResources.h"
#include "app/printing/PrintingResources.h"

#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"

namespace ownreport {

void OwnReportAppTest::SetUp() {
    // The static runs the registration once per process, however many tests use the fixture.
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddOwnReportResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        return true;
    }();
    (void)registered;
    ::setenv("XDG_CONFIG_HOME", folder.Path("config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", folder.Path("cache").c_str(), 1);
    ::setenv("LOMB_PRINT_OUTPUT", folder.path().c_str(), 1);
    // Started only after the environment points into this test's scratch folder, so the
    // application finds those paths from the beginning.
    app.InitApplication();
    main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "Tarn2005"));
    main->ShowWindow(SW_SHOW);
    app.m_pMainWnd = main;
}

// Pending work is pumped out first, then windows a test left open are destroyed before the main
// frame. Only windows with a permanent CWnd object are touched.
void OwnReportAppTest::TearDown() {
    Settle();
    for (HWND window : ui::TopLevelWindows())
        if (CWnd* wnd = CWnd::FromHandlePermanent(window); wnd && wnd != main)
            wnd->DestroyWindow();
    if (main->m_hWnd)
        main->DestroyWindow();
    app.m_pMainWnd = nullptr;
    ::unsetenv("LOMB_PRINT_OUTPUT");
    ::unsetenv("XDG_CACHE_HOME");
}

// Three rows of 100 mm need 300 mm, more than the 297 mm of an A4 page, so they take two pages.
// The title set here is also the name under which tests look up the printed PDF.
std::unique_ptr<Report> OwnReportAppTest::TwoRowsAPage(int rows) {
    auto report = ReportWithColumns({{101, 100, 10, 0, "名称"}});
    report->m_title.m_parts[1].m_strText = "工程量表";
    report->m_nBodyRowHeightMm = 100;
    for (int i = 0; i < rows; ++i)
        report->m_bodyRows.push_back({CString("r") + std::to_string(i).c_str()});
    return report;
}

void OwnReportAppTest::AnswerPrintDialog(int fromPage, int toPage) {
    // The answer runs later, when the dialog opens, so the page numbers are captured by value.
    driver.AnswerCommonDialog([fromPage, toPage](ui::CommonDialogKind, HWND dialog) {
        ui::PrintAnswer answer;
        answer.printer = gdi::kPdfPrinterName;
        answer.fromPage = fromPage;
        answer.toPage = toPage;
        ui::AnswerPrintDialog(dialog, answer);
    });
}

std::string OwnReportAppTest::PdfPath(const std::string& title) const {
    return folder.Path(title + ".pdf");
}

// pdftotext ends each page with a form feed, so a page counts only once its form feed is found:
// "a\fb\f" gives two pages, and empty output gives none.
std::vector<std::string> OwnReportAppTest::PdfPages(const std::string& title) const {
    std::vector<std::string> pages;
    const std::string text = gdi::test::RunTool("pdftotext -layout", PdfPath(title));
    size_t start = 0;
    for (size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
        pages.push_back(text.substr(start, end - start));
    return pages;
}

// The rfind from position 0 matches only at the start of the caption. Hidden windows are skipped,
// and null means that no window matched.
HWND OwnReportAppTest::FindTopLevel(const std::string& captionStart) const {
    for (HWND window : ui::TopLevelWindows())
        if (::IsWindowVisible(window) &&
            ui::GetWindowText(window).str().rfind(captionStart, 0) == 0)
            return window;
    return nullptr;
}

} // namespace ownreport
