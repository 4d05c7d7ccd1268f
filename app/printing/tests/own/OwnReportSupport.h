// Shared pieces of the own report's tests: reports built in a few lines, "*.rep" bytes written by
// hand, and a scratch folder.
#pragma once

#include "app/printing/Report.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ownreport {

// Little-endian archive bytes, texts in GB18030 with the archive's length prefix.
struct RepBytes {
    std::vector<BYTE> bytes;
    RepBytes& I32(int value);
    RepBytes& W16(int value);
    RepBytes& Text(const char* utf8);
    RepBytes& Raw(const char* ascii);
    // A part record with the default style, or this size in points.
    RepBytes& Part(const char* text = "", int size = 12);
    RepBytes& Column(int id, int parent, int width, int group, const char* caption);
};

struct ColumnSpec {
    int id;
    int parent;
    int width;
    int group;
    const char* caption = "列";
};

// A report whose columns are exactly these, in this order.
std::unique_ptr<Report> ReportWithColumns(std::initializer_list<ColumnSpec> columns);
// A header `levels` deep in one chain: columns 101, 102 ... each a group holding the next, the
// deepest a leaf 10 units wide; captions "第1层", "第2层" ...
std::unique_ptr<Report> ChainOfGroups(int levels);

// A folder removed with the object.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Path(const std::string& name) const { return (m_path / name).string(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace ownreport

class CDC;

namespace ownreport {

// A recording context of A4 at 254 dots per inch, so that a millimetre is 10 device units; the
// test's fake text metrics measure on it.
class RecordedPage {
public:
    RecordedPage();
    ~RecordedPage();
    CDC& dc() { return *m_dc; }
    // The texts drawn so far, in order, with their boxes.
    struct DrawnText {
        std::string text;
        double left, top, width, height;
        double CenterX() const { return left + width / 2; }
        double CenterY() const { return top + height / 2; }
    };
    std::vector<DrawnText> Texts() const;
    // Horizontal lines drawn so far at or between these heights.
    int HorizontalLines(double top, double bottom) const;
    void Clear();

private:
    std::unique_ptr<CDC> m_dc;
};

constexpr int kUnitsPerMm = 10;

} // namespace ownreport

#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/TestDriver.h"

#include <gtest/gtest.h>

namespace ownreport {

class OwnReportTestApp : public CWinApp {
public:
    OwnReportTestApp() : CWinApp("lombownreporttest") {}
};

// An application with a visible main frame "Tarn2005", the program's resources, and printed
// PDFs and exported workbooks going to a scratch folder.
class OwnReportAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A report of one column "名称" with `rows` body rows "r0", "r1" ... and a title; rows of
    // 100 mm, so two rows fill a page.
    static std::unique_ptr<Report> TwoRowsAPage(int rows);
    // The print dialog is answered with the PDF printer (and a page range when given).
    void AnswerPrintDialog(int fromPage = 0, int toPage = 0);
    // Pumps until nothing is left to do.
    void Settle() { driver.Pump(); }
    std::string PdfPath(const std::string& title) const;
    // pdftotext of a printed file: its pages' texts.
    std::vector<std::string> PdfPages(const std::string& title) const;
    HWND FindTopLevel(const std::string& captionStart) const;

    ui::TestDriver driver;
    OwnReportTestApp app;
    CFrameWnd* main = nullptr;
    ScratchFolder folder;
};

} // namespace ownreport
