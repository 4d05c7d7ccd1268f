/*
 * Runs print jobs on the PDF printer from choosing a paper to reading the finished file back. A
 * device mode sets the size of a device context, StartDoc, StartPage, EndPage and EndDoc carry a
 * job through it in that order, and the PDF is checked on disk and, where poppler is installed, by
 * its page count, size and text. Jobs write into a folder made for the test. The CUPS switch, the
 * LOMB_PRINT_OUTPUT variable and the list of handlers belong to the whole process, so what a test
 * changes there has to be put back.
 */
#include "GdiTestSupport.h"
#include "SampleSheet.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace gdi::test;
namespace fs = std::filesystem;

// Gives each test an empty folder of its own, so that a test can claim that a job left nothing
// else behind.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With CUPS on, the list of printers would depend on the machine that runs the tests.
        gdi::SetCupsEnabled(false);
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the finished
        // name is read from that same string afterwards.
        std::string pattern = (fs::temp_directory_path() / "gditest.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    // Runs even when an ASSERT has ended the test early. The contexts a test holds in OwnedDC
    // locals are gone by then.
    void TearDown() override {
        fs::remove_all(m_folder);
        gdi::SetCupsEnabled(true);
    }

    // Starts from the printer's own defaults, so whatever a test does not name, such as the 600
    // dots per inch, stays as the printer gives it.
    static DEVMODE Mode(short paper, short orientation) {
        DEVMODE mode;
        gdi::GetDefaultDevMode(gdi::kPdfPrinterName, mode);
        mode.dmPaperSize = paper;
        mode.dmOrientation = orientation;
        return mode;
    }

    fs::path m_folder;
};

TEST_F(PrinterTest, WithoutCupsThePdfPrinterIsTheDefault) {
    auto printers = gdi::EnumeratePrinters();
    ASSERT_EQ(printers.size(), 1u);
    EXPECT_TRUE(printers[0].isPdf);
    EXPECT_TRUE(printers[0].isDefault);
    EXPECT_EQ(gdi::DefaultPrinterName(), gdi::kPdfPrinterName);
    DEVMODE mode;
    ASSERT_TRUE(gdi::GetDefaultDevMode(gdi::kPdfPrinterName, mode));
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_STREQ(mode.dmFormName, "A4");
    EXPECT_FALSE(gdi::GetDefaultDevMode("no such printer", mode));

    // Without a buffer the call only returns the number of papers, which sizes the two buffers
    // below.
    int count = DeviceCapabilities(gdi::kPdfPrinterName, nullptr, DC_PAPERS, nullptr, nullptr);
    // Has to stop the test here: a failure is -1, which would turn into an enormous vector size.
    ASSERT_GT(count, 3);
    std::vector<WORD> papers(static_cast<size_t>(count));
    // Each name has a fixed slot of 64 bytes, and slot i belongs to paper i. Reading the buffer as
    // one string therefore gives the first name only.
    std::vector<char> names(static_cast<size_t>(count) * 64);
    DeviceCapabilities(gdi::kPdfPrinterName, nullptr, DC_PAPERS,
                       reinterpret_cast<char*>(papers.data()), nullptr);
    DeviceCapabilities(gdi::kPdfPrinterName, nullptr, DC_PAPERNAMES, names.data(), nullptr);
    EXPECT_EQ(papers[0], DMPAPER_A4);
    EXPECT_STREQ(names.data(), "A4");
    EXPECT_EQ(DeviceCapabilities("no such printer", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(PrinterTest, PaperSizesComeFromTheDeviceMode) {
    struct Case {
        DEVMODE mode;
        int width; // dots at 600 per inch
        int height;
        int widthMm;
    };
    DEVMODE custom = Mode(DMPAPER_USER, DMORIENT_PORTRAIT);
    custom.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    // Paper lengths are in tenths of a millimetre: 1000 is 100 mm, and 100 / 25.4 * 600 = 2362.2
    // gives 2362 dots.
    custom.dmPaperWidth = 1000; // 10 x 20 cm
    custom.dmPaperLength = 2000;
    // Dots are rounded to the nearest: A4 is 210 mm wide, 210 / 25.4 * 600 = 4960.6, so 4961.
    // Landscape swaps the two sides, and the width in millimetres follows the swap.
    const Case cases[] = {
        {Mode(DMPAPER_A4, DMORIENT_PORTRAIT), 4961, 7016, 210},
        {Mode(DMPAPER_A4, DMORIENT_LANDSCAPE), 7016, 4961, 297},
        {Mode(DMPAPER_A3, DMORIENT_PORTRAIT), 7016, 9921, 297},
        {Mode(DMPAPER_LETTER, DMORIENT_PORTRAIT), 5100, 6600, 216},
        {custom, 2362, 4724, 100},
    };
    for (const Case& c : cases) {
        OwnedDC dc(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &c.mode));
        ASSERT_TRUE(static_cast<HDC>(dc));
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.width) << c.mode.dmPaperSize;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.height) << c.mode.dmPaperSize;
        // No offset and a printable width equal to the physical one: the page has no unprintable
        // margin at the sides.
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 0);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.width);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), c.widthMm);
    }
    DEVMODE coarse = Mode(DMPAPER_A4, DMORIENT_PORTRAIT);
    coarse.dmPrintQuality = 300;
    OwnedDC dc(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &coarse));
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(CreateDC(nullptr, "no such printer", nullptr, nullptr), nullptr);
}

TEST_F(PrinterTest, JobsWriteAPdfWithOnePagePerPage) {
    fs::path output = m_folder / "report.pdf";
    DEVMODE mode = Mode(DMPAPER_A4, DMORIENT_PORTRAIT);
    OwnedDC dc(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &mode));
    EXPECT_EQ(StartPage(dc), SP_ERROR) << "no page before the document";
    DOCINFO info;
    info.lpszDocName = "工程概算";
    // The path needs a variable of its own, because lpszOutput only points into it and a temporary
    // string would be gone before StartDoc reads it.
    std::string path = output.string();
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR) << "one job at a time";
    HFONT font = MakeFont(-100);
    for (const char* page : {"第一页 Page one", "第二页 Page two"}) {
        ASSERT_GT(StartPage(dc), 0);
        // The old font goes back before each page ends, so the font is no longer selected when
        // DeleteObject frees it.
        HGDIOBJ old = SelectObject(dc, font);
        TextOut(dc, 600, 600, page, static_cast<int>(std::strlen(page)));
        SelectObject(dc, old);
        ASSERT_GT(EndPage(dc), 0);
    }
    EXPECT_FALSE(fs::exists(output)) << "the file appears when the job ends";
    ASSERT_GT(EndDoc(dc), 0);
    DeleteObject(font);
    ASSERT_TRUE(fs::exists(output));
    EXPECT_EQ(fs::directory_iterator(m_folder)->path(), output) << "no temporary files left";

    // Comes after the checks on the file itself, so those still count on a machine without the
    // tools.
    if (!HaveTool("pdfinfo") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    std::string pdfInfo = RunTool("pdfinfo", output);
    EXPECT_EQ(InfoField(pdfInfo, "Pages"), "2");
    // PDF sizes are in points, 72 to the inch: 210 / 25.4 * 72 = 595.276.
    EXPECT_EQ(InfoField(pdfInfo, "Page size"), "595.276 x 841.89 pts (A4)");
    EXPECT_EQ(InfoField(pdfInfo, "Title"), "工程概算");
    std::string text = RunTool("pdftotext", output);
    EXPECT_NE(text.find("第一页 Page one"), std::string::npos) << text;
    EXPECT_NE(text.find("第二页 Page two"), std::string::npos) << text;
}

// A job of the PDF printer without a file of its own goes to the printer's place: the file
// LOMB_PRINT_OUTPUT names, or a file named after the title in the folder it names (a number added
// to a name in use); the printer's folder is that file's folder, and the handlers are told the
// path of every file written.
TEST_F(PrinterTest, ThePdfPrinterWritesToItsPlaceAndSaysWhere) {
    // The handler keeps a reference to this list, so it must be removed before the list goes out
    // of scope.
    std::vector<std::string> told;
    const int handler = gdi::AddPdfWrittenHandler([&](const std::string& path) { told.push_back(path); });
    // Sets no lpszOutput, which is what sends the job to the printer's place. An ASSERT that fails
    // in here leaves only the lambda, not the test.
    const auto print = [](const char* title) {
        OwnedDC dc(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr));
        DOCINFO info;
        info.lpszDocName = title;
        ASSERT_GT(StartDoc(dc, &info), 0);
        StartPage(dc);
        Rectangle(dc, 0, 0, 100, 100);
        EndPage(dc);
        ASSERT_GT(EndDoc(dc), 0);
    };
    const fs::path named = m_folder / "out" / "named.pdf";
    fs::create_directories(named.parent_path());
    struct Case {
        std::string output; // LOMB_PRINT_OUTPUT
        const char* title;
        fs::path file;
        fs::path folder;
    };
    // The order matters: the second case gets "-1" because the first has already used the name. In
    // the third, separators become underscores and the leading dots go, so a title cannot lead out
    // of the folder. In the last, the variable names a file and the title plays no part.
    const Case cases[] = {
        {m_folder.string(), "总预算表", m_folder / "总预算表.pdf", m_folder},
        {m_folder.string(), "总预算表", m_folder / "总预算表-1.pdf", m_folder},
        {m_folder.string(), "../a/b\\c", m_folder / "_a_b_c.pdf", m_folder},
        {named.string(), "任何标题", named, named.parent_path()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        // The variable is changed between jobs of one process, so this also checks that its value
        // is not kept from an earlier job.
        setenv("LOMB_PRINT_OUTPUT", c.output.c_str(), 1);
        EXPECT_EQ(gdi::PdfPrinterFolder(), c.folder.string());
        print(c.title);
        EXPECT_TRUE(fs::is_regular_file(c.file));
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), c.file.string());
        EXPECT_EQ(gdi::LastPrintOutput(), c.file.string());
    }
    EXPECT_EQ(told.size(), std::size(cases));
    gdi::RemovePdfWrittenHandler(handler);
    // This job still writes, over named.pdf, but the count must stay at four.
    print("不再告知");
    EXPECT_EQ(told.size(), std::size(cases));
    unsetenv("LOMB_PRINT_OUTPUT");
}

TEST_F(PrinterTest, AnAbortedJobLeavesNothing) {
    fs::path output = m_folder / "aborted.pdf";
    OwnedDC dc(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr));
    DOCINFO info;
    std::string path = output.string();
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    Rectangle(dc, 0, 0, 100, 100);
    EXPECT_GT(AbortDoc(dc), 0);
    // An empty folder rules out a temporary file as well as the PDF.
    EXPECT_TRUE(fs::is_empty(m_folder));
    // A context deleted in the middle of a job aborts it too.
    HDC second = CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr);
    // A plain HDC, because deleting it in mid-job is the step under test. The path that info
    // points to is still alive.
    ASSERT_GT(StartDoc(second, &info), 0);
    DeleteDC(second);
    EXPECT_TRUE(fs::is_empty(m_folder));
    // An information context cannot print.
    OwnedDC ic(CreateIC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr));
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 600);
    EXPECT_EQ(StartDoc(ic, &info), SP_ERROR);
}

TEST_F(PrinterTest, SampleSheetToPngAndPdf) {
    // A5 landscape page in screen pixels: 794 x 559.
    RECT frame{0, 0, 21000, 14800};
    // The frame is in hundredths of a millimetre, so 21000 x 14800 is 210 x 148 mm. At 96 pixels
    // per inch that is 793.7 x 559.4, hence the bitmap of 794 x 559.
    HDC recorder = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
    DrawSampleSheet(recorder);
    HENHMETAFILE page = CloseEnhMetaFile(recorder);

    OwnedDC memory(CreateCompatibleDC(nullptr));
    OwnedObject bitmap(CreateCompatibleBitmap(memory, 794, 559));
    SelectObject(memory, bitmap.get());
    RECT all{0, 0, 794, 559};
    // The background must be light, or the count of dark pixels below could be met without any
    // text.
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PlayEnhMetaFile(memory, page, &all);
    fs::path png = m_folder / "sheet.png";
    ASSERT_TRUE(gdi::SaveBitmapToPng(static_cast<HBITMAP>(bitmap.get()), png.string().c_str()));
    cairo_surface_t* decoded = cairo_image_surface_create_from_png(png.string().c_str());
    // cairo returns a surface object even when reading fails, so the status is what tells.
    ASSERT_EQ(cairo_surface_status(decoded), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(decoded), 794);
    cairo_surface_destroy(decoded);
    EXPECT_EQ(GetPixel(memory, 330, 150), RGB(255, 240, 160)) << "the rectangle's fill";
    EXPECT_EQ(GetPixel(memory, 100, 280), RGB(0, 0, 0)) << "the long line";
    // Counts over a window of 240 x 20 pixels, since the exact pixels of a glyph depend on the
    // font and its smoothing.
    int dark = 0;
    for (int x = 20; x < 260; ++x) {
        for (int y = 50; y < 70; ++y)
            dark += GetRValue(GetPixel(memory, x, y)) < 128;
    }
    EXPECT_GT(dark, 100) << "the first text line was drawn";

    fs::path pdf = m_folder / "sheet.pdf";
    DEVMODE mode = Mode(DMPAPER_A5, DMORIENT_LANDSCAPE);
    OwnedDC printer(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &mode));
    DOCINFO info;
    std::string path = pdf.string();
    info.lpszDocName = "sample sheet";
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDoc(printer, &info), 0);
    StartPage(printer);
    // The same recording is stretched over the whole sheet, about 4961 x 3496 dots at 600 per
    // inch.
    RECT sheet{0, 0, GetDeviceCaps(printer, PHYSICALWIDTH), GetDeviceCaps(printer, PHYSICALHEIGHT)};
    PlayEnhMetaFile(printer, page, &sheet);
    EndPage(printer);
    ASSERT_GT(EndDoc(printer), 0);
    // Freed before the tools are looked for, because GTEST_SKIP returns from the test.
    DeleteEnhMetaFile(page);

    if (!HaveTool("pdfinfo") || !HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    std::string pdfInfo = RunTool("pdfinfo", pdf);
    EXPECT_EQ(InfoField(pdfInfo, "Pages"), "1");
    EXPECT_EQ(InfoField(pdfInfo, "Page size"), "595.276 x 419.528 pts");
    // Finding the words shows that the recording reached the PDF as text and not just as a picture
    // of it.
    std::string text = RunTool("pdftotext", pdf);
    EXPECT_NE(text.find("送电线路工程概算"), std::string::npos) << text;
    EXPECT_NE(text.find("Sample Sheet"), std::string::npos) << text;
    EXPECT_NE(text.find("本工程为110kV送电线路"), std::string::npos) << text;
    EXPECT_NE(text.find("Green text"), std::string::npos) << text;
}

} // namespace
