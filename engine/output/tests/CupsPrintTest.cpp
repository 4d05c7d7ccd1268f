// Printing to a real CUPS queue, on a throw-away cupsd of the test's own (ThrowAwayCups.h).
// Without cupsd, or when it does not start, the test is skipped with the reason.
#include "engine/generate/tests/PageTestSupport.h"
#include "engine/output/tests/PdfTools.h"
#include "engine/output/tests/ThrowAwayCups.h"

#include "fvegn30/FVPrinter.h"

#include "platform/gdi/PdfPrinterOutput.h"

#include <cups/cups.h>

#include <string>
#include <utility>
#include <vector>

using namespace fvtest;
using namespace throwawaycups;

namespace {

class CupsPrintTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string why;
        if (!cups.Start(why))
            GTEST_SKIP() << why;
        cupsSetServer(cups.Server().c_str());
        gdi::SetCupsEnabled(true);
        pointed = true;
    }
    void TearDown() override {
        if (!pointed)
            return;
        gdi::SetCupsEnabled(false);
        cupsSetServer(nullptr);
    }

    ThrowAwayCups cups;
    bool pointed = false;
};

TEST_F(CupsPrintTest, AReportPrintsOnTheServersQueue) {
    MessageBoxRecorder boxes;
    InProcessReports registered;
    CComPtr<IFolvoReport> report = registered.Create();
    ASSERT_TRUE(report);

    // The queue is the server's default, so a new report's printer, with its paper.
    CComPtr<IFVPrinter> printer;
    report->get_Printer(&printer);
    CComBSTR name;
    printer->get_PrinterName(&name);
    EXPECT_EQ(name, kQueue);
    CComBSTR paper;
    printer->get_PaperName(&paper);
    EXPECT_EQ(paper, "A4");
    bool listed = false;
    for (const gdi::PrinterInfo& info : gdi::EnumeratePrinters())
        listed |= info.name == kQueue && !info.isPdf && info.isDefault;
    EXPECT_TRUE(listed);

    CComPtr<IFVSections> sections;
    report->get_Sections(&sections);
    CComPtr<IFVSection> header;
    sections->Add(fvstReportHeader, &header);
    header->put_Height(2);
    PageTest::AddText(header, "送电线路工程概算表", 0, 0.5, 10, 1);
    // Those who asked are told which queue took the job, with its number.
    std::vector<std::pair<std::string, int>> queued;
    const int handler = gdi::AddPrintJobQueuedHandler(
        [&](const std::string& printer, int job) { queued.emplace_back(printer, job); });
    ASSERT_EQ(report->Print(FALSE), S_OK);
    gdi::RemovePrintJobQueuedHandler(handler);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].first, kQueue);
    EXPECT_GT(queued[0].second, 0);

    ASSERT_TRUE(WaitForCompletedJob()) << cups.ErrorLog();
    const std::string output = cups.Output().string();
    ASSERT_EQ(PdfPages(output), 1) << cups.ErrorLog();
    EXPECT_NE(RunTool("pdfinfo '" + output + "'").find("595.276 x 841.89 pts (A4)"),
              std::string::npos);
    EXPECT_NE(PdfText(output, 1).find("送电线路工程概算表"), std::string::npos);
}

} // namespace
