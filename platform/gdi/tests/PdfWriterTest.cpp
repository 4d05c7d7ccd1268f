// The PDF that print jobs write: the drawing layer's own writer against cairo's for the same
// pages (text, positions, fonts and pixels), the same file whatever the number of threads that
// write pages, pictures, and jobs that fail or are aborted.
#include "GdiTestSupport.h"
#include "SampleSheet.h"

#include "platform/base/Clock.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/PdfDocument.h"
#include "platform/gdi/PictureObject.h"
#include "platform/gdi/Printer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gdi::test;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A page rendered in grey levels.
struct Raster {
    int width = 0;
    int height = 0;
    std::string pixels;
};

Raster Render(const fs::path& pdf, int page, int dpi) {
    const std::string pgm = Capture("pdftoppm -gray -r " + std::to_string(dpi) + " -f " +
                                    std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                    pdf.string() + "' 2>/dev/null");
    Raster raster;
    int maxValue = 0;
    int consumed = 0;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &raster.width, &raster.height, &maxValue,
                    &consumed) != 3) {
        return raster;
    }
    raster.pixels = pgm.substr(static_cast<size_t>(consumed) + 1);
    return raster;
}

// The first page rendered by poppler's cairo backend, in grey levels (the green of each pixel).
Raster RenderWithCairo(const fs::path& pdf, int dpi, const fs::path& stem) {
    Capture("pdftocairo -png -singlefile -r " + std::to_string(dpi) + " '" + pdf.string() + "' '" +
            stem.string() + "' 2>/dev/null");
    Raster raster;
    cairo_surface_t* png = cairo_image_surface_create_from_png((stem.string() + ".png").c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS) {
        raster.width = cairo_image_surface_get_width(png);
        raster.height = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        for (int y = 0; y < raster.height; ++y) {
            for (int x = 0; x < raster.width; ++x) {
                uint32_t pixel;
                std::memcpy(&pixel, data + y * stride + x * 4, 4);
                raster.pixels += static_cast<char>((pixel >> 8) & 0xFF);
            }
        }
    }
    cairo_surface_destroy(png);
    return raster;
}

// A picture with transparent and half-transparent pixels, as a PNG loads.
class AlphaPicture {
public:
    AlphaPicture() {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 20);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 0.8, 0.1, 0.1, 1);
        cairo_rectangle(cr, 0, 0, 20, 20);
        cairo_fill(cr);
        cairo_set_source_rgba(cr, 0.1, 0.1, 0.8, 0.5);
        cairo_rectangle(cr, 20, 0, 20, 10);
        cairo_fill(cr);
        cairo_destroy(cr);
        std::string png;
        cairo_surface_write_to_png_stream(
            surface,
            [](void* closure, const unsigned char* data, unsigned int length) {
                static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data),
                                                           length);
                return CAIRO_STATUS_SUCCESS;
            },
            &png);
        cairo_surface_destroy(surface);
        gdi::LoadPicture(png.data(), png.size(), IID_IPicture, reinterpret_cast<void**>(&m_picture));
    }
    ~AlphaPicture() {
        if (m_picture)
            m_picture->Release();
    }
    AlphaPicture(const AlphaPicture&) = delete;
    AlphaPicture& operator=(const AlphaPicture&) = delete;

    // Drawn upright into the rectangle.
    void Draw(HDC dc, int x, int y, int width, int height) const {
        OLE_XSIZE_HIMETRIC w = 0;
        OLE_YSIZE_HIMETRIC h = 0;
        m_picture->get_Width(&w);
        m_picture->get_Height(&h);
        m_picture->Render(dc, x, y, width, height, 0, h, w, -h, nullptr);
    }

private:
    IPicture* m_picture = nullptr;
};

// The sample sheet with what it lacks: a picture, text cut by its cell, and, when asked,
// underlined and struck-out text and a page number; its texts keep their glyphs when asked.
HENHMETAFILE SheetPage(const AlphaPicture& picture, int number = 0, bool keepGlyphs = false) {
    RECT frame{0, 0, 21000, 14800};
    HDC recorder = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
    if (keepGlyphs)
        gdi::KeepTextGlyphs(recorder);
    DrawSampleSheet(recorder);
    picture.Draw(recorder, 560, 300, 160, 80);
    // Texts longer than their cells, cut at the cells' edges.
    for (RECT cell : {RECT{600, 100, 690, 120}, RECT{600, 130, 680, 150}})
        DrawText(recorder, "单元格放不下的文字 cut off", -1, &cell, DT_SINGLELINE | DT_NOPREFIX);
    if (number == 0)
        return CloseEnhMetaFile(recorder);
    LOGFONT marked{};
    marked.lfHeight = -14;
    marked.lfCharSet = GB2312_CHARSET;
    marked.lfUnderline = 1;
    gdi::SetFaceName(marked, "宋体");
    HFONT underline = CreateFontIndirect(&marked);
    marked.lfUnderline = 0;
    marked.lfStrikeOut = 1;
    HFONT strikeOut = CreateFontIndirect(&marked);
    HGDIOBJ old = SelectObject(recorder, underline);
    const std::string page = "第" + std::to_string(number) + "页 underlined";
    TextOut(recorder, 20, 360, page.c_str(), static_cast<int>(page.size()));
    SelectObject(recorder, strikeOut);
    TextOut(recorder, 300, 360, "作废 void", 11);
    SelectObject(recorder, old);
    DeleteObject(underline);
    DeleteObject(strikeOut);
    return CloseEnhMetaFile(recorder);
}

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        gdi::SetCupsEnabled(false);
        std::string pattern = (fs::temp_directory_path() / "pdftest.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override {
        fs::remove_all(m_folder);
        gdi::SetPdfWriter(gdi::PdfWriter::Own);
        gdi::SetPrintThreads(0);
        gdi::SetCupsEnabled(true);
    }

    // Prints the pages, each played over a whole A5 landscape sheet, or over that fraction of its
    // width; false when the job fails.
    static bool Print(const fs::path& pdf, const std::vector<HENHMETAFILE>& pages,
                      double widthFraction = 1) {
        DEVMODE mode;
        gdi::GetDefaultDevMode(gdi::kPdfPrinterName, mode);
        mode.dmPaperSize = DMPAPER_A5;
        mode.dmOrientation = DMORIENT_LANDSCAPE;
        OwnedDC printer(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, &mode));
        DOCINFO info;
        const std::string path = pdf.string();
        info.lpszDocName = "sample sheet";
        info.lpszOutput = path.c_str();
        if (StartDoc(printer, &info) <= 0)
            return false;
        RECT sheet{0, 0,
                   static_cast<LONG>(GetDeviceCaps(printer, PHYSICALWIDTH) * widthFraction),
                   GetDeviceCaps(printer, PHYSICALHEIGHT)};
        for (HENHMETAFILE page : pages) {
            StartPage(printer);
            PlayEnhMetaFile(printer, page, &sheet);
            EndPage(printer);
        }
        return EndDoc(printer) > 0;
    }

    static bool HavePoppler() {
        return HaveTool("pdftotext") && HaveTool("pdftoppm") && HaveTool("pdffonts");
    }

    fs::path m_folder;
};

TEST_F(PdfWriterTest, PrintsWhatCairoPrints) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    AlphaPicture picture;
    HENHMETAFILE page = SheetPage(picture);
    const fs::path own = m_folder / "own.pdf";
    const fs::path cairo = m_folder / "cairo.pdf";
    ASSERT_TRUE(Print(own, {page}));
    gdi::SetPdfWriter(gdi::PdfWriter::Cairo);
    ASSERT_TRUE(Print(cairo, {page}));
    DeleteEnhMetaFile(page);

    // The same words at the same places.
    const std::vector<PdfWord> expected = PdfWords(cairo);
    const std::vector<PdfWord> written = PdfWords(own);
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(written[i].text, expected[i].text);
        for (auto [a, b] : {std::pair(written[i].xMin, expected[i].xMin),
                            std::pair(written[i].xMax, expected[i].xMax),
                            std::pair(written[i].yMin, expected[i].yMin),
                            std::pair(written[i].yMax, expected[i].yMax)}) {
            EXPECT_NEAR(a, b, 0.05) << expected[i].text;
        }
    }

    // Every font is embedded, as a subset with its text.
    const std::string fonts = Capture("pdffonts '" + own.string() + "' 2>/dev/null");
    EXPECT_NE(fonts.find("CID Type 0C"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;

    // The same pixels, but for the edges of anti-aliased shapes.
    const Raster a = Render(own, 1, 100);
    const Raster b = Render(cairo, 1, 100);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_EQ(a.pixels.size(), b.pixels.size());
    ASSERT_FALSE(a.pixels.empty());
    long long total = 0;
    size_t far = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const int d = std::abs(static_cast<unsigned char>(a.pixels[i]) -
                               static_cast<unsigned char>(b.pixels[i]));
        total += d;
        far += d > 96;
    }
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(a.pixels.size()), 1.0);
    EXPECT_LT(far, a.pixels.size() / 500);
}

TEST_F(PdfWriterTest, TheFileIsTheSameWhateverTheThreads) {
    // A stopped clock: the file's date is the same in both.
    SYSTEMTIME start;
    start.wYear = 2024;
    start.wMonth = 3;
    start.wDay = 1;
    start.wHour = 9;
    virtualclock::Enable(start);
    AlphaPicture picture;
    std::vector<HENHMETAFILE> pages;
    for (int i = 1; i <= 12; ++i)
        pages.push_back(SheetPage(picture, i));
    const fs::path alone = m_folder / "alone.pdf";
    const fs::path threaded = m_folder / "threaded.pdf";
    gdi::SetPrintThreads(-1);
    ASSERT_TRUE(Print(alone, pages));
    gdi::SetPrintThreads(3);
    ASSERT_TRUE(Print(threaded, pages));
    for (HENHMETAFILE page : pages)
        DeleteEnhMetaFile(page);
    virtualclock::Disable();
    const std::string bytes = ReadFile(alone);
    EXPECT_EQ(ReadFile(threaded), bytes);
    // One picture object serves every page.
    size_t images = 0;
    for (size_t at = bytes.find("/Subtype /Image"); at != std::string::npos;
         at = bytes.find("/Subtype /Image", at + 1)) {
        ++images;
    }
    EXPECT_EQ(images, 2u) << "the picture and its soft mask";

    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    EXPECT_EQ(InfoField(RunTool("pdfinfo", threaded), "Pages"), "12");
    const std::string text =
        Capture("pdftotext -f 12 -l 12 '" + threaded.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("第12页"), std::string::npos) << text;
    EXPECT_NE(text.find("送电线路工程概算"), std::string::npos) << text;
}

TEST_F(PdfWriterTest, UnderlinesAndStrikeOutsLieOnTheirText) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    AlphaPicture picture;
    HENHMETAFILE page = SheetPage(picture, 1);
    const fs::path pdf = m_folder / "marked.pdf";
    ASSERT_TRUE(Print(pdf, {page}));
    DeleteEnhMetaFile(page);
    constexpr int kDpi = 144;
    const Raster raster = Render(pdf, 1, kDpi);
    ASSERT_FALSE(raster.pixels.empty());
    // The rows within [top, bottom) points where one dark line runs across the word.
    auto lines = [&](const PdfWord& word, double top, double bottom) {
        std::vector<int> rows;
        const double scale = kDpi / 72.0;
        const int left = static_cast<int>(std::ceil(word.xMin * scale)) + 1;
        const int right = static_cast<int>(word.xMax * scale) - 1;
        for (int y = static_cast<int>(top * scale); y < bottom * scale; ++y) {
            bool across = y >= 0 && y < raster.height && left < right;
            for (int x = left; across && x < right; ++x)
                across = static_cast<unsigned char>(
                             raster.pixels[static_cast<size_t>(y * raster.width + x)]) < 128;
            if (across)
                rows.push_back(y);
        }
        return rows;
    };
    const std::vector<PdfWord> words = PdfWords(pdf);
    auto find = [&](const std::string& text) {
        auto it = std::find_if(words.begin(), words.end(),
                               [&](const PdfWord& w) { return w.text == text; });
        return it == words.end() ? PdfWord{} : *it;
    };
    const PdfWord underlined = find("underlined");
    const PdfWord voided = find("void");
    ASSERT_GT(underlined.xMax, 0);
    ASSERT_GT(voided.xMax, 0);
    const double height = underlined.yMax - underlined.yMin;
    // The underline: just below the baseline, inside the line's cell; thin.
    const std::vector<int> under =
        lines(underlined, underlined.yMin + height * 0.6, underlined.yMax + 1);
    EXPECT_FALSE(under.empty());
    EXPECT_LE(under.size(), 3u);
    // The strike-out: through the middle of the text.
    const std::vector<int> through =
        lines(voided, voided.yMin + height * 0.3, voided.yMin + height * 0.8);
    EXPECT_FALSE(through.empty());
    EXPECT_LE(through.size(), 3u);
}

// Text larger than faces are sized at prints at its own size: a black square's left edge, a
// fraction of its em from the text's start, lies twice as far in at twice the em, shaped by the
// writer (underlined) as when it keeps the glyphs it was measured in.
TEST_F(PdfWriterTest, TextOfTheLargestSizesPrintsAtItsSize) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Ems at the screen's resolution: 20,000 and 40,000 device units on the printer.
    const int ems[] = {3200, 6400};
    constexpr int kDpi = 50;
    for (bool underline : {true, false}) {
        std::vector<int> edges;
        for (int em : ems) {
            RECT frame{0, 0, 21000, 14800};
            HDC recorder = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
            gdi::KeepTextGlyphs(recorder);
            LOGFONT large{};
            large.lfHeight = -em;
            large.lfCharSet = GB2312_CHARSET;
            large.lfUnderline = underline;
            gdi::SetFaceName(large, "宋体");
            HFONT font = CreateFontIndirect(&large);
            HGDIOBJ old = SelectObject(recorder, font);
            SetTextAlign(recorder, TA_BASELINE);
            // The middle of the sheet half an em above the baseline, inside the square.
            TextOut(recorder, 0, 280 + em / 2, "■", 3);
            SelectObject(recorder, old);
            DeleteObject(font);
            HENHMETAFILE page = CloseEnhMetaFile(recorder);
            const fs::path pdf = m_folder / ("large-" + std::to_string(em) + ".pdf");
            ASSERT_TRUE(Print(pdf, {page}));
            DeleteEnhMetaFile(page);
            // Poppler's own rasterizer leaves glyphs this large out; its cairo one draws them.
            const Raster raster = RenderWithCairo(pdf, kDpi, m_folder / "large");
            ASSERT_FALSE(raster.pixels.empty());
            const size_t row = static_cast<size_t>(raster.height / 2 * raster.width);
            int edge = 0;
            while (edge < raster.width &&
                   static_cast<unsigned char>(raster.pixels[row + static_cast<size_t>(edge)]) >=
                       128)
                ++edge;
            edges.push_back(edge);
        }
        EXPECT_GT(edges[0], 10) << underline;
        EXPECT_NEAR(edges[1], 2 * edges[0], 2) << underline;
    }
}

// A rare ideograph (CJK extension B) prints in the font that has it, with its text; a character
// no font has (private use) prints as an empty box in its place, never as nothing.
TEST_F(PdfWriterTest, RareIdeographsPrintAndACharacterNoFontHasIsABox) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    // Shaped where they are written, and kept from measuring.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "glyphs kept" : "shaped by the writer");
        RECT frame{0, 0, 21000, 14800};
        HDC recorder = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
        if (keep)
            gdi::KeepTextGlyphs(recorder);
        LOGFONT font{};
        font.lfHeight = -40;
        font.lfCharSet = GB2312_CHARSET;
        gdi::SetFaceName(font, "宋体");
        HFONT handle = CreateFontIndirect(&font);
        HGDIOBJ old = SelectObject(recorder, handle);
        const std::string rare = "工程\U00020000名";
        const std::string privateUse = "甲\uE000乙";
        TextOut(recorder, 40, 40, rare.c_str(), static_cast<int>(rare.size()));
        TextOut(recorder, 40, 120, privateUse.c_str(), static_cast<int>(privateUse.size()));
        SelectObject(recorder, old);
        DeleteObject(handle);
        HENHMETAFILE page = CloseEnhMetaFile(recorder);
        for (const gdi::DrawingRecord& record : *gdi::MetafileRecords(page)) {
            if (record.Text()) {
                EXPECT_EQ(record.Text()->glyphs != nullptr, keep);
            }
        }
        const fs::path pdf = m_folder / "rare.pdf";
        ASSERT_TRUE(Print(pdf, {page}));
        DeleteEnhMetaFile(page);

        const std::vector<PdfWord> words = PdfWords(pdf);
        auto find = [&](const std::string& text) {
            auto it = std::find_if(words.begin(), words.end(),
                                   [&](const PdfWord& w) { return w.text == text; });
            return it == words.end() ? PdfWord{} : *it;
        };
        EXPECT_GT(find(rare).xMax, 0) << "no word " << rare;
        const std::string fonts = Capture("pdffonts '" + pdf.string() + "' 2>/dev/null");
        EXPECT_NE(fonts.find("HanaMin"), std::string::npos) << fonts;

        // Between 甲 and 乙 the box: dark columns as high as half the em.
        const PdfWord first = find("甲");
        const PdfWord second = find("乙");
        ASSERT_GT(first.xMax, 0);
        ASSERT_GT(second.xMin, first.xMax);
        constexpr int kDpi = 144;
        const Raster raster = Render(pdf, 1, kDpi);
        ASSERT_FALSE(raster.pixels.empty());
        const double scale = kDpi / 72.0;
        const double em = 40 * 0.75; // points
        const int left = static_cast<int>(first.xMax * scale) + 1;
        const int right = static_cast<int>(second.xMin * scale) - 1;
        const int top = static_cast<int>(first.yMin * scale);
        const int bottom = static_cast<int>(first.yMax * scale);
        int edges = 0;
        for (int x = left; x < right; ++x) {
            int dark = 0;
            for (int y = std::max(top, 0); y < std::min(bottom, raster.height); ++y)
                dark += static_cast<unsigned char>(
                            raster.pixels[static_cast<size_t>(y * raster.width + x)]) < 128;
            edges += dark >= em * scale / 2;
        }
        EXPECT_GE(edges, 2);
    }
}

// A table of texts, as a long report prints them, lands where cairo puts it: upright, in a face
// slanted for want of an italic one, and on a page squeezed to part of the sheet's width. Some of
// its glyphs have codes with bytes that a string must escape (in Noto CJK, "G" is 0x0028, "H"
// 0x0029, "{" 0x005C, "," 0x000D and ")" 0x000A).
TEST_F(PdfWriterTest, TheTextsOfATableLandWhereCairoPutsThem) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    struct Case {
        const char* name;
        bool italic;
        double widthFraction;
    };
    for (const Case& c : {Case{"upright", false, 1}, Case{"slanted", true, 1},
                          Case{"squeezed", false, 0.7}}) {
        SCOPED_TRACE(c.name);
        RECT frame{0, 0, 21000, 14800};
        HDC recorder = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
        gdi::KeepTextGlyphs(recorder);
        HFONT font = MakeFont(-13, "宋体", FW_NORMAL, c.italic);
        HGDIOBJ old = SelectObject(recorder, font);
        SetBkMode(recorder, TRANSPARENT);
        const char* units[] = {"基", "吨", "米"};
        for (int row = 0; row < 24; ++row) {
            const std::string cells[] = {std::to_string(row + 1), "铁塔 " + std::to_string(row),
                                         units[row % 3], std::to_string(1200 + row * 7) + ".50",
                                         std::to_string(row * 131 % 997) + ".25",
                                         "GH{" + std::to_string(row) + ",(x)}"};
            for (int column = 0; column < 6; ++column) {
                // Cells a fraction of a unit apart once the page is scaled to the sheet.
                RECT cell{20 + column * 87, 20 + row * 17, 20 + column * 87 + 80, 36 + row * 17};
                DrawText(recorder, cells[column].c_str(), -1, &cell,
                         DT_SINGLELINE | DT_NOPREFIX | (column == 3 || column == 4 ? DT_RIGHT : 0));
            }
        }
        SelectObject(recorder, old);
        DeleteObject(font);
        HENHMETAFILE page = CloseEnhMetaFile(recorder);
        const fs::path own = m_folder / (std::string(c.name) + "-own.pdf");
        const fs::path cairo = m_folder / (std::string(c.name) + "-cairo.pdf");
        ASSERT_TRUE(Print(own, {page}, c.widthFraction));
        gdi::SetPdfWriter(gdi::PdfWriter::Cairo);
        ASSERT_TRUE(Print(cairo, {page}, c.widthFraction));
        gdi::SetPdfWriter(gdi::PdfWriter::Own);
        DeleteEnhMetaFile(page);

        const std::vector<PdfWord> expected = PdfWords(cairo);
        const std::vector<PdfWord> written = PdfWords(own);
        ASSERT_GE(expected.size(), 24u * 7);
        ASSERT_EQ(written.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(written[i].text, expected[i].text);
            for (auto [a, b] : {std::pair(written[i].xMin, expected[i].xMin),
                                std::pair(written[i].xMax, expected[i].xMax),
                                std::pair(written[i].yMin, expected[i].yMin),
                                std::pair(written[i].yMax, expected[i].yMax)}) {
                EXPECT_NEAR(a, b, 0.05) << expected[i].text;
            }
        }
    }
}

// A printed page's texts reach the file in the glyphs measuring shaped them into: the writer
// shapes none of them again and the file shows the same words at the same places. Underlined and
// struck-out texts, wrapped lines and pieces of a text are shaped where they are written.
TEST_F(PdfWriterTest, TextsOfAPrintedPageAreShapedOnce) {
    if (!HavePoppler())
        GTEST_SKIP() << "poppler-utils are not installed";
    AlphaPicture picture;
    HENHMETAFILE kept = SheetPage(picture, 1, true);
    HENHMETAFILE plain = SheetPage(picture, 1);
    // What the writer shapes of the kept page: the texts without glyphs, each once.
    // Texts by what shaping them takes: font and text.
    std::set<std::string> unkept;
    std::set<std::string> all;
    size_t withGlyphs = 0;
    for (const gdi::DrawingRecord& record : *gdi::MetafileRecords(kept)) {
        const gdi::TextRecord* text = record.Text();
        if (!text)
            continue;
        if (text->text == "第1页 underlined" || text->text == "作废 void") {
            EXPECT_FALSE(text->glyphs) << text->text;
        }
        const gdi::TextFont& f = text->font;
        const std::string key = f.face + "/" + std::to_string(f.charset) + "/" +
                                std::to_string(std::lround(f.emHeight * 64)) + "/" +
                                std::to_string(f.weight) + (f.italic ? "i" : "r") + "/" +
                                text->text;
        all.insert(key);
        if (text->glyphs)
            ++withGlyphs;
        else
            unkept.insert(key);
    }
    // The title, two single-line cells and two texts drawn at a point.
    EXPECT_EQ(withGlyphs, 5u);
    for (const gdi::DrawingRecord& record : *gdi::MetafileRecords(plain))
        EXPECT_FALSE(record.Text() && record.Text()->glyphs) << gdi::Describe(record);

    const size_t before = gdi::detail::PdfTextsShaped();
    ASSERT_TRUE(Print(m_folder / "kept.pdf", {kept}));
    const size_t shapedKept = gdi::detail::PdfTextsShaped() - before;
    ASSERT_TRUE(Print(m_folder / "plain.pdf", {plain}));
    const size_t shapedPlain = gdi::detail::PdfTextsShaped() - before - shapedKept;
    DeleteEnhMetaFile(kept);
    DeleteEnhMetaFile(plain);
    EXPECT_EQ(shapedKept, unkept.size());
    EXPECT_EQ(shapedPlain, all.size());

    const std::vector<PdfWord> expected = PdfWords(m_folder / "plain.pdf");
    const std::vector<PdfWord> written = PdfWords(m_folder / "kept.pdf");
    ASSERT_GT(expected.size(), 10u);
    ASSERT_EQ(written.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(written[i].text, expected[i].text);
        for (auto [a, b] : {std::pair(written[i].xMin, expected[i].xMin),
                            std::pair(written[i].xMax, expected[i].xMax),
                            std::pair(written[i].yMin, expected[i].yMin),
                            std::pair(written[i].yMax, expected[i].yMax)}) {
            EXPECT_NEAR(a, b, 0.01) << expected[i].text;
        }
    }
}

// A run of prints reads each font file once: later documents take the faces the first read, as
// long as the file stays the same; a file that changed is read again.
TEST_F(PdfWriterTest, FontsAreReadOnceForARunOfPrints) {
    if (!HaveTool("pdffonts"))
        GTEST_SKIP() << "poppler-utils are not installed";
    AlphaPicture picture;
    HENHMETAFILE page = SheetPage(picture, 1, true);
    ASSERT_TRUE(Print(m_folder / "first.pdf", {page}));
    const int reads = gdi::detail::PdfFontProgramReads();
    ASSERT_TRUE(Print(m_folder / "second.pdf", {page}));
    DeleteEnhMetaFile(page);
    EXPECT_EQ(gdi::detail::PdfFontProgramReads(), reads);
    const std::string fonts = Capture("pdffonts '" + (m_folder / "second.pdf").string() + "'");
    EXPECT_NE(fonts.find("CID Type 0C"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;

    const std::string latin = Capture("fc-match -f '%{file}' 'Liberation Sans' 2>/dev/null");
    if (latin.empty() || !fs::exists(latin))
        GTEST_SKIP() << "no Liberation Sans";
    const fs::path copy = m_folder / "face.ttf";
    fs::copy_file(latin, copy);
    const auto program = gdi::detail::KeptPdfFontProgram(copy.string(), 0);
    ASSERT_TRUE(program);
    EXPECT_EQ(gdi::detail::KeptPdfFontProgram(copy.string(), 0), program);
    const int afterCopy = gdi::detail::PdfFontProgramReads();
    fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::seconds(2));
    const auto changed = gdi::detail::KeptPdfFontProgram(copy.string(), 0);
    EXPECT_NE(changed, program);
    EXPECT_EQ(gdi::detail::PdfFontProgramReads(), afterCopy + 1);
    fs::remove(copy);
    EXPECT_FALSE(gdi::detail::KeptPdfFontProgram(copy.string(), 0));
}

TEST_F(PdfWriterTest, AJobWithoutPagesIsOneBlankSheet) {
    const fs::path pdf = m_folder / "blank.pdf";
    ASSERT_TRUE(Print(pdf, {}));
    if (!HaveTool("pdfinfo"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const std::string info = RunTool("pdfinfo", pdf);
    EXPECT_EQ(InfoField(info, "Pages"), "1");
    EXPECT_EQ(InfoField(info, "Page size"), "595.276 x 419.528 pts");
}

// Pages are written on the printing thread unless a count of writer threads is set, on one core
// or many.
TEST_F(PdfWriterTest, PagesAreWrittenOnThePrintingThreadUnlessACountIsSet) {
    const struct {
        int set;
        int threads;
    } cases[] = {{0, 0}, {-1, 0}, {5, 5}, {1000, 64}};
    for (const auto& c : cases) {
        gdi::SetPrintThreads(c.set);
        EXPECT_EQ(gdi::PrintThreads(), c.threads) << "set " << c.set;
    }
    gdi::SetPrintThreads(0);
}

TEST_F(PdfWriterTest, AnAbortedJobWithPagesInFlightLeavesNothing) {
    gdi::SetPrintThreads(2);
    AlphaPicture picture;
    HENHMETAFILE page = SheetPage(picture, 1);
    const fs::path output = m_folder / "aborted.pdf";
    OwnedDC printer(CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr));
    DOCINFO info;
    const std::string path = output.string();
    info.lpszOutput = path.c_str();
    ASSERT_GT(StartDoc(printer, &info), 0);
    RECT sheet{0, 0, 4000, 3000};
    for (int i = 0; i < 8; ++i) {
        StartPage(printer);
        PlayEnhMetaFile(printer, page, &sheet);
        EndPage(printer);
    }
    EXPECT_GT(AbortDoc(printer), 0);
    DeleteEnhMetaFile(page);
    EXPECT_TRUE(fs::is_empty(m_folder));
}

TEST_F(PdfWriterTest, AFileThatCannotBeWrittenFailsTheJob) {
    // A folder where the file should be: the job cannot start.
    const fs::path folder = m_folder / "taken";
    fs::create_directory(folder);
    AlphaPicture picture;
    HENHMETAFILE page = SheetPage(picture, 1);
    EXPECT_FALSE(Print(folder, {page}));

    // Output that stops taking bytes, early or at the last one: the document fails.
    auto write = [&](size_t room) {
        size_t written = 0;
        gdi::detail::PdfDocument document(
            [&](std::string_view bytes) {
                written += bytes.size();
                return written <= room;
            },
            2);
        for (int i = 0; i < 4; ++i) {
            gdi::detail::PdfPageDrawing drawing;
            drawing.records = *gdi::MetafileRecords(page);
            document.AddPage(595, 420, gdi::detail::PdfPageGeometry{}, std::move(drawing));
        }
        const bool finished = document.Finish();
        return std::pair(finished, written);
    };
    const auto [whole, size] = write(SIZE_MAX);
    EXPECT_TRUE(whole);
    EXPECT_FALSE(write(100).first);
    EXPECT_FALSE(write(size - 1).first);
    DeleteEnhMetaFile(page);
}

TEST(PdfSyntaxTest, NumbersAsPdfReadsThem) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0, 2, "0"},          {-0.001, 2, "0"},       {1.5, 2, "1.5"},
        {-2.25, 2, "-2.25"},  {-0.375, 2, "-0.38"},   {2.5, 0, "3"},
        {0.125, 2, "0.13"},   {12.0, 3, "12"},        {0.000004, 6, "0.000004"},
        {1e12, 2, "1000000000"}, {-1e12, 0, "-1000000000"}, {NAN, 2, "0"},
        {INFINITY, 2, "0"},   {3.14159, 9, "3.14159"}, {7.77, -1, "8"},
    };
    for (const Case& c : cases) {
        gdi::detail::PdfBuffer buffer;
        buffer.Number(c.value, c.decimals);
        EXPECT_EQ(buffer.Bytes(), c.text) << c.value << " to " << c.decimals;
    }
    gdi::detail::PdfBuffer buffer;
    buffer.Integer(-9223372036854775807LL - 1).Char(' ').Hex16(0xBEEF).Char(' ').TextString("第1");
    EXPECT_EQ(buffer.Bytes(), "-9223372036854775808 BEEF <FEFF7B2C0031>");
}

} // namespace
