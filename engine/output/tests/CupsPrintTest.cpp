// Printing to a real CUPS queue, on a throw-away cupsd of the test's own (ThrowAwayCups.h).
// Without cupsd, or when it does not start, the test is skipped with the reason.
#include "engine/generate/tests/PageTestSupport.h"
#include "engine/output/tests/PdfTools.h"
#include "engine/output/tests/ThrowAwayCups.h"

#include "fvegn30/FVPrinter.h"

#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/PrintServer.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Window.h"

#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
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

namespace {

// A server like an office's (OfficeQueues: Q-A4 the default, Q-A3, Q-Letter alone), asked with a
// patience of one second so that a server that does not answer is told quickly.
class OfficeCupsTest : public ::testing::Test {
public:
    void SetUp() override {
        std::string why;
        if (!cups.Start(why))
            GTEST_SKIP() << why;
        cupsSetServer(cups.Server().c_str());
        gdi::SetCupsEnabled(true);
        gdi::SetPrintServerPatience(std::chrono::seconds(1));
        pointed = true;
        folder = std::filesystem::temp_directory_path() /
                 ("lomb-office-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        failedHandler = gdi::AddPrintJobFailedHandler(
            [this](const gdi::PrintJobOutcome& outcome) { failed.push_back(outcome); });
    }
    void TearDown() override {
        gdi::RemovePrintJobFailedHandler(failedHandler);
        std::filesystem::remove_all(folder);
        if (!pointed)
            return;
        gdi::SetPrintServerPatience(std::chrono::seconds(5));
        gdi::SetCupsEnabled(false);
        cupsSetServer(nullptr);
    }

    // "总预算表" as its template sets it up: A4 landscape, margins of 15 mm but 5 mm at the left
    // and 3 mm at the bottom, a title at the top, a word at the body's left edge and a line at
    // its bottom: both in what the office queues cannot print. On the server's default queue.
    CComPtr<IFolvoReport> LandscapeForm() {
        CComPtr<IFolvoReport> report = registered.Create();
        EXPECT_TRUE(report);
        report->put_Title(CComBSTR("总预算表"));
        report->put_DesignPaperOrientation(fvpoLandscape);
        report->put_DesignLeftMargin(0.5);
        report->put_DesignRightMargin(1.5);
        report->put_DesignTopMargin(1.5);
        report->put_DesignBottomMargin(0.3);
        report->_RefreshPrinter();
        CComPtr<IFVSections> sections;
        report->get_Sections(&sections);
        // The body is 19.2 cm high: the header fills it, its last line at its bottom.
        CComPtr<IFVSection> header;
        sections->Add(fvstReportHeader, &header);
        header->put_Height(19.1);
        PageTest::AddText(header, "TITLEWORD", 10, 0.5, 6, 1);
        PageTest::AddText(header, "LEFTWORD", 0, 5, 4, 0.5);
        PageTest::AddText(header, "BOTTOMLINE", 3, 18.5, 6, 0.5);
        return report;
    }
    // The pages of the form made on its own paper, as the preview makes them, to be printed
    // afterwards on whatever printer is chosen then.
    static void GenerateOnItsOwnPaper(IFolvoReport* report) {
        fvegn::CFolvoReport* object = ReportObject(report);
        object->PrepareData();
        object->OutputJob().Generate(fvpgsAll);
        object->UnprepareData();
    }
    static CComPtr<IFVPrinter> PrinterOf(IFolvoReport* report) {
        CComPtr<IFVPrinter> printer;
        report->get_Printer(&printer);
        return printer;
    }

    ThrowAwayCups cups{OfficeQueues()};
    InProcessReports registered;
    bool pointed = false;
    std::filesystem::path folder;
    int failedHandler = 0;
    std::vector<gdi::PrintJobOutcome> failed;
};

const PdfWord* FindWord(const std::vector<PdfWord>& words, const std::string& text) {
    for (const PdfWord& word : words)
        if (word.text == text)
            return &word;
    return nullptr;
}

// Choosing a printer by name keeps the form's orientation, and its paper where the printer has
// it; on a printer without it the form gets the printer's own paper. Whatever queue is the
// default, the PDF printer writes the form's own page.
TEST_F(OfficeCupsTest, ChoosingAPrinterKeepsTheFormsPage) {
    MessageBoxRecorder boxes;
    const struct {
        const char* printer;
        const char* paper;
        double width; // the page printed, in points
        double height;
    } cases[] = {
        {gdi::kPdfPrinterName, "A4", 841.89, 595.276},
        {"Q-A3", "A4", 841.89, 595.276},
        {"Q-Letter", "Letter", 792, 612},
        {"Q-A4", "A4", 841.89, 595.276},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        CComPtr<IFolvoReport> report = LandscapeForm();
        CComPtr<IFVPrinter> printer = PrinterOf(report);
        CComBSTR before;
        printer->get_PrinterName(&before);
        EXPECT_EQ(before, "Q-A4");
        printer->put_PrinterName(CComBSTR(c.printer));
        FVPaperOrientation orientation = fvpoPortrait;
        printer->get_PaperOrientation(&orientation);
        EXPECT_EQ(orientation, fvpoLandscape);
        CComBSTR paper;
        printer->get_PaperName(&paper);
        EXPECT_EQ(paper, c.paper);

        const std::string output = std::string(c.printer) == gdi::kPdfPrinterName
                                       ? (folder / "form.pdf").string()
                                       : cups.Output(c.printer).string();
        ReportObject(report)->Printer()->SetOutputFile(CString((folder / "form.pdf").c_str()));
        ASSERT_EQ(report->Print(FALSE), S_OK)
            << (boxes.shown.empty() ? "" : boxes.shown[0].text.str());
        if (std::string(c.printer) != gdi::kPdfPrinterName) {
            ASSERT_TRUE(WaitForCompletedJob(c.printer)) << cups.ErrorLog();
        }
        const PdfSize size = PdfPageSize(output);
        EXPECT_NEAR(size.width, c.width, 0.5);
        EXPECT_NEAR(size.height, c.height, 0.5);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// A page keeps its proportions on paper of another shape, and what it draws stays inside the
// area the queue can print (18 pt at the sides, 36 pt at top and bottom, turned with the paper):
// the A4 landscape form, its pages made on its own paper as the preview makes them, printed on
// an A4 queue and on a Letter queue: the word at the body's left edge and the line at its bottom
// are moved in, and the title is as wide for its height as on the PDF printer.
TEST_F(OfficeCupsTest, APageKeepsItsProportionsAndStaysInsideThePrintableArea) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    MessageBoxRecorder boxes;
    CComPtr<IFolvoReport> own = LandscapeForm();
    PrinterOf(own)->put_PrinterName(CComBSTR(gdi::kPdfPrinterName));
    const std::string ownFile = (folder / "own.pdf").string();
    ReportObject(own)->Printer()->SetOutputFile(CString(ownFile.c_str()));
    ASSERT_EQ(own->Print(FALSE), S_OK);
    const std::vector<PdfWord> ownWords = PdfWords(ownFile);
    const PdfWord* ownTitle = FindWord(ownWords, "TITLEWORD");
    const PdfWord* ownLeft = FindWord(ownWords, "LEFTWORD");
    const PdfWord* ownBottom = FindWord(ownWords, "BOTTOMLINE");
    ASSERT_TRUE(ownTitle && ownLeft && ownBottom) << RunTool("pdftotext -bbox '" + ownFile + "' -");
    // On the PDF printer both stand where the queues cannot print.
    EXPECT_LT(ownLeft->left, 36);
    EXPECT_GT(ownBottom->bottom, 595.276 - 18);
    const double ownShape = (ownTitle->right - ownTitle->left) / (ownTitle->bottom - ownTitle->top);

    for (const char* queue : {"Q-A4", "Q-Letter"}) {
        SCOPED_TRACE(queue);
        CComPtr<IFolvoReport> report = LandscapeForm();
        PrinterOf(report)->put_PrinterName(CComBSTR(gdi::kPdfPrinterName));
        GenerateOnItsOwnPaper(report);
        PrinterOf(report)->put_PrinterName(CComBSTR(queue));
        ASSERT_EQ(report->Print(FALSE), S_OK);
        ASSERT_TRUE(WaitForCompletedJob(queue)) << cups.ErrorLog();
        const std::string printed = cups.Output(queue).string();
        const PdfSize sheet = PdfPageSize(printed);
        EXPECT_GT(sheet.width, sheet.height);
        const std::vector<PdfWord> words = PdfWords(printed);
        ASSERT_EQ(words.size(), 3u);
        for (const PdfWord& word : words) {
            SCOPED_TRACE(word.text);
            // A word's box is its font's, which reaches below the capitals drawn: a point is
            // allowed for it (without the placing the line stood 10 points out).
            EXPECT_GE(word.left, 36 - 1);
            EXPECT_LE(word.right, sheet.width - 36 + 1);
            EXPECT_GE(word.top, 18 - 1);
            EXPECT_LE(word.bottom, sheet.height - 18 + 1);
        }
        const PdfWord* title = FindWord(words, "TITLEWORD");
        ASSERT_TRUE(title);
        EXPECT_NEAR((title->right - title->left) / (title->bottom - title->top), ownShape,
                    ownShape * 0.01);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

// Every job that does not reach its queue is said once, naming the form, the queue and why (the
// server's own words where it gave some), and leaves no job behind; a server that does not
// answer costs a bounded wait.
TEST_F(OfficeCupsTest, EveryJobThatDoesNotReachItsQueueSaysWhy) {
    const std::filesystem::path fullFolder = folder / "full";
    std::filesystem::create_directories(fullFolder);
    const bool tinyFolder = std::system(("mount -t tmpfs -o size=16k lomb-full '" +
                                         fullFolder.string() + "' 2>/dev/null")
                                            .c_str()) == 0;
    const std::filesystem::path notAFolder = folder / "not-a-folder";
    std::ofstream(notAFolder) << "a file";

    struct Case {
        const char* what;
        const char* queue;
        std::function<void()> fault;
        std::vector<std::string> words; // what the message says after the form and the queue
        gdi::PrintJobFailure failure;
        bool skip = false;
    };
    std::string reason = "硒鼓更换中";
    Case cases[] = {
        {"a queue that refuses jobs",
         "Q-A4",
         [&] { ASSERT_TRUE(cups.RejectJobs("Q-A4", reason)); },
         {"打印机不接受新任务", reason},
         gdi::PrintJobFailure::Refused},
        {"a queue deleted after it was chosen",
         "Q-A3",
         [&] { ASSERT_TRUE(cups.DeleteQueue("Q-A3")); },
         {"上已没有这台打印机"},
         gdi::PrintJobFailure::NoPrinter},
        {"a full temporary folder",
         "Q-Letter",
         [&] { setenv("TMPDIR", fullFolder.c_str(), 1); },
         {"临时文件夹", "磁盘已满"},
         gdi::PrintJobFailure::TemporaryFile,
         !tinyFolder},
        {"a temporary folder that is no folder",
         "Q-Letter",
         [&] { setenv("TMPDIR", notAFolder.c_str(), 1); },
         {"临时文件夹", notAFolder.string() + " 是一个文件，不是文件夹"},
         gdi::PrintJobFailure::TemporaryFile},
        {"a server that does not answer",
         "Q-Letter",
         [&] { cups.Freeze(); },
         {"在 1 秒内没有应答"},
         gdi::PrintJobFailure::Silent},
        {"a server that is gone",
         "Q-Letter",
         [&] { cups.Kill(); },
         {"连不上打印服务器"},
         gdi::PrintJobFailure::Unreachable},
    };
    if (tinyFolder) {
        // Fill the small folder, so that not even the job's file fits.
        std::ofstream fill(fullFolder / "fill");
        fill << std::string(64 * 1024, 'x');
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.skip)
            continue;
        MessageBoxRecorder boxes;
        failed.clear();
        CComPtr<IFolvoReport> report = LandscapeForm();
        PrinterOf(report)->put_PrinterName(CComBSTR(c.queue));
        c.fault();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(report->Print(FALSE), E_FAIL);
        const auto waited = std::chrono::steady_clock::now() - started;
        unsetenv("TMPDIR");
        EXPECT_LT(waited, std::chrono::seconds(5));
        ASSERT_EQ(boxes.shown.size(), 1u);
        const std::string said = boxes.shown[0].text.str();
        EXPECT_EQ(said.rfind(std::string("“总预算表”没有送到打印机“") + c.queue + "”：", 0), 0u)
            << said;
        for (const std::string& word : c.words)
            EXPECT_NE(said.find(word), std::string::npos) << said;
        EXPECT_EQ(said.find("不存在"), std::string::npos) << said;
        CComBSTR kept;
        report->get__PrintFailure(&kept);
        EXPECT_EQ(kept, said.c_str());
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed[0].failure, c.failure);
        EXPECT_EQ(gdi::PrintJobFailureText(failed[0]), said);
        if (c.failure == gdi::PrintJobFailure::Silent)
            cups.Thaw();
        if (c.failure != gdi::PrintJobFailure::Unreachable &&
            c.failure != gdi::PrintJobFailure::NoPrinter) {
            EXPECT_EQ(cups.JobsWaiting(c.queue), 0);
        }
        EXPECT_FALSE(std::filesystem::exists(cups.Output(c.queue)));
    }
    if (tinyFolder)
        std::system(("umount '" + fullFolder.string() + "'").c_str());
}

// A host that says a failed print in its own words turns the report's message off and reads it.
TEST_F(OfficeCupsTest, AHostSaysAFailedPrintItself) {
    MessageBoxRecorder boxes;
    CComPtr<IFolvoReport> report = LandscapeForm();
    BOOL shows = FALSE;
    report->get__ShowPrintFailure(&shows);
    EXPECT_TRUE(shows);
    report->put__ShowPrintFailure(FALSE);
    ASSERT_TRUE(cups.RejectJobs("Q-A4", ""));
    EXPECT_EQ(report->Print(FALSE), E_FAIL);
    EXPECT_TRUE(boxes.shown.empty());
    CComBSTR said;
    report->get__PrintFailure(&said);
    EXPECT_EQ(said.ToCString().str().rfind("“总预算表”没有送到打印机“Q-A4”：打印机不接受新任务", 0),
              0u)
        << said.ToCString().str();
    // The next print that goes leaves nothing to say.
    PrinterOf(report)->put_PrinterName(CComBSTR("Q-A3"));
    EXPECT_EQ(report->Print(FALSE), S_OK);
    report->get__PrintFailure(&said);
    EXPECT_EQ(said.Length(), 0u);
}

} // namespace

namespace {

// What the print dialog's status lines say of each printer in its list, and of the one it opens
// on; the dialog is then cancelled.
struct DialogStatus {
    std::string chosen; // the printer the dialog opened on
    std::map<std::string, std::string> status;
    std::string comment; // of the printer it opened on
};

DialogStatus PrintDialogStatus(IFVPrinter* printer, const std::vector<std::string>& printers) {
    DialogStatus seen;
    const ui::CommonDialogHook previous =
        ui::SetCommonDialogHook([&](ui::CommonDialogKind, HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_PRINT_PRINTER);
            seen.chosen = ui::GetWindowText(list).str();
            seen.comment = ui::GetWindowText(GetDlgItem(dialog, IDC_PRINT_COMMENT)).str();
            seen.status[seen.chosen] =
                ui::GetWindowText(GetDlgItem(dialog, IDC_PRINT_STATUS)).str();
            for (const std::string& name : printers) {
                const LRESULT row = SendMessage(list, CB_FINDSTRINGEXACT, WPARAM(-1),
                                                reinterpret_cast<LPARAM>(name.c_str()));
                SendMessage(list, CB_SETCURSEL, WPARAM(row), 0);
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_PRINT_PRINTER, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(list));
                seen.status[name] = ui::GetWindowText(GetDlgItem(dialog, IDC_PRINT_STATUS)).str();
            }
            ui::CancelCommonDialog(dialog);
        });
    BOOL accepted = TRUE;
    printer->PrintDialog(&accepted);
    EXPECT_FALSE(accepted);
    ui::SetCommonDialogHook(previous);
    return seen;
}

// The print dialog shows each queue's state as the server tells it: stopped, refusing jobs with
// the administrator's reason, jobs waiting; a printer chosen that is gone is shown by its name
// (not replaced by the default) and said to be gone; a server that does not answer is said.
TEST_F(OfficeCupsTest, ThePrintDialogShowsEachQueuesStateAsTheServerTellsIt) {
    MessageBoxRecorder boxes;
    ASSERT_TRUE(cups.PauseQueue("Q-A3"));
    // A job to a stopped queue that takes jobs reaches it, and waits there.
    CComPtr<IFolvoReport> form = LandscapeForm();
    PrinterOf(form)->put_PrinterName(CComBSTR("Q-A3"));
    ASSERT_EQ(form->Print(FALSE), S_OK);
    ASSERT_TRUE(cups.PauseQueue("Q-A4"));
    ASSERT_TRUE(cups.RejectJobs("Q-A4", "送修，周五取回"));
    gdi::RefreshPrinters();

    CComPtr<IFolvoReport> report = LandscapeForm();
    PrinterOf(report)->put_PrinterName(CComBSTR("Q-Letter"));
    DialogStatus seen = PrintDialogStatus(PrinterOf(report), {"Q-A4", "Q-A3", "Q-Letter", "PDF"});
    EXPECT_EQ(seen.chosen, "Q-Letter");
    EXPECT_EQ(seen.status["Q-A4"], "默认打印机; 已停止; 不接受新任务（送修，周五取回）");
    EXPECT_EQ(seen.status["Q-A3"].rfind("已停止; 1 个任务在等待", 0), 0u) << seen.status["Q-A3"];
    EXPECT_EQ(seen.status["Q-Letter"], "就绪");
    EXPECT_EQ(seen.status["PDF"], "就绪");
    EXPECT_EQ(seen.comment, "");

    // The printer chosen is deleted: the dialog opens on it all the same, and says so.
    ASSERT_TRUE(cups.DeleteQueue("Q-Letter"));
    gdi::RefreshPrinters();
    seen = PrintDialogStatus(PrinterOf(report), {});
    EXPECT_EQ(seen.chosen, "Q-Letter");
    EXPECT_EQ(seen.status["Q-Letter"], "打印机列表中没有这台打印机");

    // A server that does not answer: the queues known before stay, their state unknown, and why.
    cups.Freeze();
    gdi::RefreshPrinters();
    PrinterOf(report)->put_PrinterName(CComBSTR("Q-A4"));
    seen = PrintDialogStatus(PrinterOf(report), {});
    cups.Thaw();
    EXPECT_EQ(seen.status["Q-A4"], "默认打印机; 状态不明");
    EXPECT_EQ(seen.comment, "打印服务器 " + cups.Server() + " 在 1 秒内没有应答");
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
