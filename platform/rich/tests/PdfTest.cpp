// RTF as rich-edit controls write it, printed to PDF with the real fonts: the PDF holds the text.
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/rich/Rtf.h"
#include "platform/rich/TextLayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Makes extracted and original text comparable: pdftotext adds line breaks where lines wrapped and
// a form feed after a page. Dropping single ASCII bytes cannot damage UTF-8 text, whose multi-byte
// characters hold none of them.
std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t' && c != '\f' && c != '\v')
            out += c;
    return out;
}

TEST(RichTextPdfTest, FixturesPrintWithTheirTextAndSaveBackToTheSameDocument) {
    if (!gdi::test::HaveTool("pdftotext"))
        GTEST_SKIP() << "poppler-utils are not installed";
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path folder = fs::temp_directory_path() / ("richpdf-" + std::to_string(getpid()));
    fs::create_directories(folder);
    for (const char* name : {"notes.rtf", "numbered.rtf"}) {
        std::ifstream in(std::string(LOMB_RICH_TEST_DATA) + "/" + name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        const rich::RtfReadResult read = rich::ReadRtf(bytes);
        ASSERT_FALSE(read.Damaged()) << read.message;
        const rich::Document& document = read.document;

        const fs::path pdf = folder / (std::string(name) + ".pdf");
        // A named string, because DOCINFO holds just a pointer to its characters.
        const std::string output = pdf.string();
        HDC dc = CreateDC(nullptr, gdi::kPdfPrinterName, nullptr, nullptr);
        DOCINFO info;
        info.lpszOutput = output.c_str();
        ASSERT_GT(StartDoc(dc, &info), 0);
        StartPage(dc);
        const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
        const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        rich::TextLayout layout;
        // Leaves an inch on both sides: at 600 dpi, a page 4800 units wide would get lines of
        // 3600. The layout uses the printer's own resolution, so its units are the ones Draw
        // needs.
        layout.Build(document, GetDeviceCaps(dc, HORZRES) - 2 * dpiX, dpiX, dpiY);
        layout.Draw(dc, dpiX, dpiY, 0, layout.LineCount(), rich::LayoutColors{});
        EndPage(dc);
        // The document has to be ended before pdftotext can read a complete file.
        ASSERT_GT(EndDoc(dc), 0);
        DeleteDC(dc);

        // Every paragraph is there (pdftotext orders a large centred title as it likes).
        const std::string text = WithoutBlanks(gdi::test::RunTool("pdftotext", pdf));
        for (const rich::Paragraph& paragraph : document.Paragraphs()) {
            const std::string expected = WithoutBlanks(rich::EncodeUtf8(paragraph.text));
            EXPECT_NE(text.find(expected), std::string::npos)
                << name << ": " << expected << "\nin " << text;
        }
        // Documents are compared rather than bytes, since the writer may word the same content
        // differently.
        EXPECT_TRUE(rich::ReadRtf(rich::WriteRtf(document)).document == document) << name;
    }
    const std::string notes = gdi::test::RunTool("pdftotext", folder / "notes.rtf.pdf");
    // Bullets and numbers come from the layout, not from the paragraph text, so the loop above
    // would not miss them.
    EXPECT_NE(notes.find("\xE2\x80\xA2"), std::string::npos) << "bullets show";
    const std::string numbered = gdi::test::RunTool("pdftotext", folder / "numbered.rtf.pdf");
    EXPECT_NE(numbered.find("1."), std::string::npos);
    EXPECT_NE(numbered.find("2."), std::string::npos);
    fs::remove_all(folder);
}

} // namespace
