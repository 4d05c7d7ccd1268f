// Every form of the sample estimate printed on other paper than it was designed for - portrait,
// landscape, and with 30 mm margins - holds every text its design-paper print holds, each whole
// and between the margins of its page: the report's adapt rules place its headers against the
// page's width and carry its columns over to further pages.
#include "PrintingTestSupport.h"

#include "app/printing/PrintObjects.h"
#include "app/printing/ReportCatalogue.h"

#include "data/tests/ContentLoading.h"

#include "engine/output/Printer.h"

#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/GdiTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>

using namespace printtest;

namespace {

using gdi::test::PdfWord;

struct PrintedPages {
    double width = 0;
    std::vector<PdfWord> words;
};

PrintedPages Read(const std::filesystem::path& pdf) {
    PrintedPages printed;
    printed.words = gdi::test::PdfWords(pdf, &printed.width);
    return printed;
}

// The words of a print; page numbers and counts aside, since other paper may take another
// number of pages.
std::vector<std::string> Texts(const PrintedPages& printed) {
    static const std::regex pageNumber(R"(\d+|第\d+页|共\d+页|\d+页)");
    std::vector<std::string> texts;
    for (const PdfWord& word : printed.words) {
        if (!std::regex_match(word.text, pageNumber))
            texts.push_back(word.text);
    }
    return texts;
}

// Whether a print holds a text whole: as one of its words, within the run of its words, or as
// words in a row that a narrower box wrapped it into.
bool Holds(const std::vector<std::string>& words, const std::string& all, const std::string& text) {
    if (all.find(text) != std::string::npos)
        return true;
    size_t at = 0;
    while (at < text.size()) {
        size_t longest = 0;
        for (const std::string& word : words) {
            if (word.size() > longest && text.compare(at, word.size(), word) == 0)
                longest = word.size();
        }
        if (longest == 0)
            return false;
        at += longest;
    }
    return true;
}

struct Paper {
    const char* name;
    std::optional<FVPaperOrientation> orientation;
    double margin; // centimetres on each side; 0 keeps the design margins
};

const Paper kPapers[] = {
    {"portrait", fvpoPortrait, 0},
    {"landscape", fvpoLandscape, 0},
    {"30 mm margins", std::nullopt, 3},
    {"portrait, 30 mm margins", fvpoPortrait, 3},
};

TEST(PageSetup, EveryFormHoldsItsDesignTextsWholeOnOtherPaper) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    gdi::SetCupsEnabled(false);
    LoadProgramSystemData();
    CLombDoc doc;
    content::LoadImage(doc, "Samples", "sample.tnd");
    doc.CalculateCosts();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("lomb-paper-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);

    for (const ReportCatalogueEntry& entry : GetReportCatalogue()) {
        const int kind = entry.m_nReportKind;
        const std::string form = entry.m_strName.str();
        const PrintSelection selection = TopLevelPrintSelections(doc, kind).at(0);
        // Prints the form on the paper; empty for the design paper.
        auto print = [&](const Paper* paper, double* margin) {
            FormRun run;
            run.UseShippedTemplate(kind);
            run.Connect(doc, selection);
            CComPtr<IFVPrinter> printer;
            run.Report()->get_Printer(&printer);
            double left = 0;
            printer->get_LeftMargin(&left);
            if (paper) {
                if (paper->orientation)
                    printer->put_PaperOrientation(*paper->orientation);
                if (paper->margin > 0) {
                    left = paper->margin;
                    printer->put_LeftMargin(left);
                    printer->put_RightMargin(left);
                    printer->put_TopMargin(left);
                    printer->put_BottomMargin(left);
                }
            }
            *margin = left / 2.54 * 72;
            const std::filesystem::path pdf =
                folder / (std::to_string(kind) + (paper ? paper->name : "design") + ".pdf");
            fvtest::ReportObject(run.Report())->Printer()->SetOutputFile(CString(pdf.string()));
            EXPECT_EQ(run.Report()->Print(FALSE), S_OK) << form;
            EXPECT_TRUE(run.Messages().empty()) << form << ", " << (paper ? paper->name : "design")
                                                << ": " << run.Messages()[0].text;
            return Read(pdf);
        };
        double designMargin = 0;
        const PrintedPages design = print(nullptr, &designMargin);
        const std::vector<std::string> expected = Texts(design);
        ASSERT_FALSE(expected.empty()) << form;
        for (const Paper& paper : kPapers) {
            double margin = 0;
            const PrintedPages printed = print(&paper, &margin);
            const std::vector<std::string> texts = Texts(printed);
            std::string all;
            for (const std::string& text : texts)
                all += text;
            for (const std::string& text : expected)
                EXPECT_TRUE(Holds(texts, all, text))
                    << form << ", " << paper.name << ": \"" << text << "\" is missing";
            // Every word between the side margins: nothing cut at the band's edge.
            for (const PdfWord& word : printed.words) {
                EXPECT_TRUE(word.xMin >= margin - 1 && word.xMax <= printed.width - margin + 1)
                    << form << ", " << paper.name << ": \"" << word.text << "\" from " << word.xMin
                    << " to " << word.xMax << " on a page of " << printed.width
                    << " with margins of " << margin;
            }
        }
    }
    std::filesystem::remove_all(folder);
}

} // namespace
