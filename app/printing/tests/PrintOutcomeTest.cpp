// What a print of an estimate form leaves behind and says, on the printing desk and with the
// lombprint tool: a form whose pages cannot be made leaves no file and names what does not fit;
// the main frame's status bar says where each printed form went.
#include "PrintingTestSupport.h"

#include "app/model/EarthworkTables.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/GeneratedEarthworkTables.h"
#include "app/model/GeneratedTowerFigures.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectLists.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SubProjectOrder.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/printing/PrintObjects.h"
#include "app/printing/PrintTasks.h"
#include "app/printing/PrintingIds.h"
#include "app/printing/ReportCatalogue.h"
#include "app/printing/ReportEventSink.h"
#include "app/printing/ReportPrintDlg.h"

#include "data/tests/ContentLoading.h"

#include "engine/output/tests/PdfTools.h"
#include "engine/output/tests/ThrowAwayCups.h"
#include "engine/viewers/PrintViewer.h"
#include "engine/viewers/tests/ViewerTestSupport.h"

#include "platform/base/Gb18030.h"
#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/PrintServer.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/PrintServerWait.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Window.h"

#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace printtest;

namespace printoutcometest {

// The sample's project name made 10,000 characters long: the header every page of the budget
// and fee forms repeats grows taller than the paper.
void GiveAVeryLongProjectName(CLombDoc& doc) {
    CString name;
    for (int i = 0; i < 1000; ++i)
        name += "东岭石湾送电线路工程";
    doc.m_docinfo.m_strProjectName = name;
}

// What the engine says when that header cannot be printed.
constexpr const char* kHeaderTallerThanPage = "每页都要打印的报表头“表头”高 ";

// 塔材's line ZC1101 at 260 in place of 248.6, and the tower ZM1-24 at 40 bases in place of 38
// with its earthwork rows left at 38 (a document saved so): the weight-and-transport table, the
// tower's bases per terrain, its earthwork and the earthwork table were made before.
void ChangeTheSampleBehindItsTables(CLombDoc& doc) {
    for (int t = 0; t < doc.m_arrClb.GetSize(); ++t) {
        const clb& table = *doc.m_arrClb[t];
        for (int l = 0; table.m_strName == "塔材" && l < table.m_arrZzcl.GetSize(); ++l)
            if (table.m_arrZzcl[l]->m_strCode == "ZC1101")
                table.m_arrZzcl[l]->m_fQuantity = 260;
    }
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        if (doc.m_arrGt[i]->m_strName == "ZM1-24")
            doc.m_arrGt[i]->m_nBaseCount = 40;
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> files;
    for (const auto& file : std::filesystem::directory_iterator(folder))
        files.insert(file.path().filename().string());
    return files;
}

class PrintOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareDesk(doc);
        folder = std::filesystem::temp_directory_path() /
                 ("lomb-print-outcome-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "forms");
        ::setenv("LOMB_PRINT_OUTPUT", (folder / "forms").c_str(), 1);
    }
    void TearDown() override {
        if (dialog && dialog->GetSafeHwnd())
            dialog->DestroyWindow();
        ::unsetenv("LOMB_PRINT_OUTPUT");
        std::filesystem::remove_all(folder);
    }

    // The desk on the document, modeless so that the test drives it while it is open.
    CReportPrintDlg& OpenDesk() {
        dialog = std::make_unique<CReportPrintDlg>();
        dialog->m_pDocument = &doc;
        EXPECT_TRUE(dialog->Create(IDD_REPORT_PRINT));
        driver.Pump();
        return *dialog;
    }
    // Opens the desk, which is to say `text` alone, as a warning, and closes it.
    void ExpectDeskWarns(const std::string& text) {
        OpenDesk();
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(driver.MessageBoxes()[0].text, text);
        EXPECT_EQ(driver.MessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONWARNING));
        dialog->DestroyWindow();
    }
    // Writes the estimate as `name` in the test's folder and prints it with lombprint into
    // "forms", which prints whatever it says (status 0); what it said is in `told`, with each
    // line of `warnings` expected as a warning about the file.
    LombprintRun PrintWritten(const std::string& name, const std::vector<std::string>& warnings) {
        const std::filesystem::path estimate = folder / name;
        WriteEstimate(doc, estimate);
        LombprintRun run = RunLombprint(estimate, folder / "forms");
        EXPECT_EQ(run.status, 0) << run.told;
        std::string told;
        for (const std::string& line : warnings)
            told += "lombprint: " + estimate.string() + ": 警告：" + line + "\n";
        EXPECT_EQ(run.told, told);
        return run;
    }
    // Double-clicks the report list's row of the kind, choosing the first print object.
    void ShowForm(int kind) {
        int row = 0;
        while (row < doc.m_arrPrintList.GetSize() && doc.m_arrPrintList[row]->m_nReportKind != kind)
            ++row;
        ASSERT_LT(row, doc.m_arrPrintList.GetSize());
        if (KindHasPrintObject(kind)) {
            driver.WhenStalled([] {
                HWND picker = nullptr;
                for (HWND window : ui::TopLevelWindows())
                    if (IsWindowVisible(window) &&
                        ui::GetWindowText(window).str() == "选择打印对象")
                        picker = window;
                ASSERT_TRUE(picker);
                HWND tree = GetDlgItem(picker, IDC_PRINT_OBJECT_TREE);
                auto root =
                    reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
                SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
                PostMessage(picker, WM_COMMAND, IDOK, 0);
            });
        }
        HWND list = GetDlgItem(dialog->m_hWnd, IDC_REPORT_LIST);
        RECT rect{};
        SendMessage(list, LB_GETITEMRECT, WPARAM(row), reinterpret_cast<LPARAM>(&rect));
        driver.DoubleClick(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    // The print viewer's toolbar.
    HWND PreviewToolbar() {
        HWND toolbar = nullptr;
        ::EnumChildWindows(GetDlgItem(dialog->m_hWnd, IDC_PRINT_VIEWER), [&](HWND window) {
            if (ui::GetClassName(window).str() == TOOLBARCLASSNAME)
                toolbar = window;
            return true;
        });
        return toolbar;
    }
    // Clicks the preview toolbar's "打印".
    void ClickPreviewPrint() {
        HWND toolbar = PreviewToolbar();
        ASSERT_TRUE(toolbar);
        driver.Click(toolbar,
                     fvtest::ToolbarButtonCentre(toolbar, fvegn::CFVPrintViewer::kCommandPrint));
    }
    // Clicks a button of the desk.
    void Click(int id) { driver.Click(GetDlgItem(dialog->m_hWnd, id)); }
    // "连续打印" with the settings dialog answered: so many copies of the set, "打印".
    void PrintTheSet(int copies) {
        driver.WhenStalled([this, copies] {
            HWND settings = nullptr;
            for (HWND window : ui::TopLevelWindows())
                if (IsWindowVisible(window) && ui::GetWindowText(window).str() == "连续打印")
                    settings = window;
            ASSERT_TRUE(settings);
            SetWindowText(GetDlgItem(settings, IDC_CP_COPIES), std::to_string(copies).c_str());
            driver.Click(GetDlgItem(settings, IDOK));
        });
        Click(IDC_CONTINUOUS_PRINT);
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    // What the desk's own status line says.
    std::string DeskStatusText() {
        return ui::GetWindowText(GetDlgItem(dialog->m_hWnd, IDC_DESK_STATUS)).str();
    }
    // The form on the desk's preview, as its pages title it.
    std::string ShownTitle() {
        CComBSTR title;
        dialog->Report()->get_Title(&title);
        return title.ToCString().str();
    }
    // "打印" with the print dialog answered with the printer.
    void PrintFromThePreview(const std::string& printer) {
        driver.AnswerCommonDialog([printer](ui::CommonDialogKind, HWND box) {
            ui::AnswerPrintDialog(box, {.printer = printer});
        });
        ClickPreviewPrint();
    }

    ui::TestDriver driver;
    CLombDoc doc;
    std::filesystem::path folder;
    std::unique_ptr<CReportPrintDlg> dialog;
};

// The budget form of an item whose header is taller than the paper: the preview says what does
// not fit, and "打印" from the preview says it again, asks nothing and leaves no file on the PDF
// printer.
TEST_F(PrintOutcomeTest, AFormThatCannotBePagedLeavesNoFileOnTheDesk) {
    GiveAVeryLongProjectName(doc);
    OpenDesk();
    for (int kind : {kItemBudget, kItemFees}) {
        SCOPED_TRACE(kind);
        const size_t before = driver.MessageBoxes().size();
        ShowForm(kind);
        // The preview makes its first page within a slice of time and the rest at its window's
        // timer, so on a busy machine the header is found too tall only at a later tick.
        for (int tick = 0; tick < 10000 && driver.MessageBoxes().size() == before; ++tick)
            driver.Advance(USER_TIMER_MINIMUM);
        ASSERT_EQ(driver.MessageBoxes().size(), before + 1);
        const std::string told = driver.MessageBoxes().back().text;
        EXPECT_EQ(told.rfind(kHeaderTallerThanPage, 0), 0u) << told;
        EXPECT_NE(told.find("请缩短其中的文字"), std::string::npos) << told;
        // A form that cannot be printed is a warning.
        const UINT icon = driver.MessageBoxes().back().type & MB_ICONMASK;
        EXPECT_EQ(icon, UINT(MB_ICONEXCLAMATION));

        ClickPreviewPrint();
        ASSERT_EQ(driver.MessageBoxes().size(), before + 2);
        EXPECT_EQ(driver.MessageBoxes().back().text, told);
        EXPECT_EQ(driver.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
        EXPECT_TRUE(driver.CommonDialogs().empty());
        EXPECT_EQ(FilesIn(folder / "forms"), std::set<std::string>{});
    }
}

// lombprint on that estimate: the forms that print are written, each form that does not is
// named with the reason, and leaves no file; the run fails.
TEST_F(PrintOutcomeTest, LombprintLeavesNoFileForAFormThatDoesNotPrint) {
    GiveAVeryLongProjectName(doc);
    const std::filesystem::path estimate = folder / "长名称.tnd";
    WriteEstimate(doc, estimate);
    const std::filesystem::path forms = folder / "forms";
    const LombprintRun run = RunLombprint(estimate, forms);
    EXPECT_NE(run.status, 0);

    const std::string& error = run.told;
    std::set<std::string> reported;
    std::istringstream lines(run.printed);
    for (std::string line; std::getline(lines, line);)
        reported.insert(std::filesystem::path(line).filename().string());
    EXPECT_EQ(FilesIn(forms), reported);
    for (const char* form : {"budget.pdf", "fees.pdf"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(reported.count(form), 0u);
        EXPECT_NE(error.find((forms / form).string() + " did not print"), std::string::npos)
            << error;
    }
    EXPECT_NE(error.find(kHeaderTallerThanPage), std::string::npos) << error;
    EXPECT_EQ(error.find("打印页面尺寸太小"), std::string::npos) << error;
    EXPECT_EQ(reported.count("summary.pdf"), 1u);
}

// lombprint prints each form from the template the estimate keeps for it, as the desk shows it:
// the summary's title designed as "YY" in the estimate prints "YY"; the budget form, whose kept
// template does not read, is named with the reason, prints nothing and fails the run, and the
// other forms print.
TEST_F(PrintOutcomeTest, LombprintPrintsEachFormFromTheTemplateTheEstimateKeeps) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    for (const ReportCatalogueEntry& row : catalogue) {
        auto* entry = new PrintList;
        entry->m_nReportKind = row.m_nReportKind;
        entry->m_strName = row.m_strName;
        entry->m_strTemplate = ShippedTemplateOf(*entry, catalogue);
        doc.m_arrPrintList.Add(entry);
    }
    for (int i = 0; i < doc.m_arrPrintList.GetSize(); ++i) {
        PrintList& entry = *doc.m_arrPrintList[i];
        if (entry.m_nReportKind == kSubProjectSummary) {
            ASSERT_EQ(entry.m_strTemplate.Replace("总[#造价类型#]算表", "YY"), 1);
        }
        if (entry.m_nReportKind == kItemBudget)
            entry.m_strTemplate = "不是报表格式";
    }
    const std::filesystem::path estimate = folder / "designed.tnd";
    WriteEstimate(doc, estimate);
    const std::filesystem::path forms = folder / "forms";
    const LombprintRun run = RunLombprint(estimate, forms);
    EXPECT_NE(run.status, 0);

    const std::string summary = gdi::test::RunTool("pdftotext -layout", forms / "summary.pdf");
    EXPECT_NE(summary.find("YY"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("总预算表"), std::string::npos) << summary;
    EXPECT_EQ(FilesIn(forms).count("budget.pdf"), 0u);
    EXPECT_NE(run.told.find("报表“安装工程预算表”不能打印：它保存的报表格式已损坏"), std::string::npos)
        << run.told;
    EXPECT_EQ(FilesIn(forms).count("fees.pdf"), 1u);
}

// A sub-project of another estimate dropped below the last row stands before 工程静态投资, which
// sums the others: lombprint's summary prints the estimate's total as before (工程静态投资's
// 933.6847 万元, 100.00 % of it, and in words), the copy with a 序号 of its own and its own figure
// and share, which that total leaves out: the desk says so as it opens, lombprint on its standard
// error, and both print.
TEST_F(PrintOutcomeTest, ASubProjectDroppedInLeavesThePrintedTotalAlone) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    CLombDoc other;
    content::LoadImage(other, "Samples", "sample.tnd");
    zxmArray carrier;
    carrier.AddCopy(other.m_arrZxm[1]);
    const SubProjectListEdit edit(doc);
    ArrivingWork arriving(doc, &other);
    ASSERT_EQ(DropSubProjects(doc, carrier.m_arrZxm, kDropBelowLastRow, nullptr, &arriving).count,
              1);
    edit.Finish(doc);
    ASSERT_TRUE(edit.LastChangedText(doc).IsEmpty());
    // The summary form alone.
    for (int i = doc.m_arrPrintList.GetSize() - 1; i >= 0; --i)
        if (doc.m_arrPrintList[i]->m_nReportKind != kSubProjectSummary) {
            delete doc.m_arrPrintList[i];
            doc.m_arrPrintList.RemoveAt(i);
        }
    const std::string leftOut =
        "子项目“六、辅助设施工程(复制)”没有计入工程总投资：没有计算公式把它算进最后一个子项目"
        "“七、工程静态投资”，而报表中的工程总投资取自最后一个子项目，因此不含它";
    ExpectDeskWarns(leftOut + "。要计入，请在最后一个子项目的计算公式中用到它；不应计入的子项目，"
                              "请勾选它的“此项不参与计算”。");
    PrintWritten("dropped.tnd", {leftOut + "。"});
    const std::string summary =
        WithoutBlanks(gdi::test::RunTool("pdftotext -layout", folder / "forms" / "summary.pdf"));
    EXPECT_NE(summary.find("六辅助设施工程(复制)23.747323.74732.5412,767"), std::string::npos)
        << summary;
    EXPECT_NE(summary.find("七工程静态投资933.6847933.6847100.00"), std::string::npos) << summary;
    EXPECT_NE(summary.find("工程总投资（大写）：玖佰叁拾叁万陆仟捌佰肆拾柒元整（小写）：9,336,847元"),
              std::string::npos)
        << summary;
}

// lombprint speaks in the user's locale: what it says of an estimate it cannot read names the file
// as the user wrote it (here in GB18030 bytes), in GB18030 in a GB18030 locale and in UTF-8 in a
// UTF-8 one.
TEST_F(PrintOutcomeTest, LombprintWritesInTheLocalesCharacterSet) {
    const std::filesystem::path estimate = folder / gb::FromUtf8("损坏的预算.tnd");
    std::ofstream(estimate) << "不是预算文档";
    const LombprintRun inUtf8 = RunLombprint(estimate, folder / "forms", "LC_ALL=C.UTF-8");
    const LombprintRun inGb18030 = RunLombprint(estimate, folder / "forms", "LC_ALL=zh_CN.GB18030");
    EXPECT_NE(inUtf8.status, 0);
    const std::string named = "lombprint: " + folder.string() + "/损坏的预算.tnd: ";
    EXPECT_EQ(inUtf8.told.rfind(named, 0), 0u) << inUtf8.told;
    EXPECT_GT(inUtf8.told.size(), named.size() + 1) << inUtf8.told; // and why
    EXPECT_EQ(inGb18030.told, gb::FromUtf8(inUtf8.told));
    EXPECT_TRUE(FilesIn(folder / "forms").empty());
}

// An estimate without a cost type: the desk says so, naming the field, as it opens; lombprint
// says so on standard error and prints its forms.
TEST_F(PrintOutcomeTest, AnEstimateWithoutACostTypeIsWarnedAbout) {
    doc.m_docinfo.m_strCostType.Empty();
    OpenDesk();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("造价类型"), std::string::npos);
    dialog->DestroyWindow();

    const std::filesystem::path estimate = folder / "without.tnd";
    WriteEstimate(doc, estimate);
    const LombprintRun run = RunLombprint(estimate, folder / "forms");
    EXPECT_EQ(run.status, 0) << run.told;
    EXPECT_NE(run.told.find("警告：这个预算文档没有造价类型"), std::string::npos) << run.told;
    EXPECT_EQ(FilesIn(folder / "forms").count("summary.pdf"), 1u);
}

// The sample as shipped: its generated tables match what they were made from and nothing is
// said. With 塔材's line ZC1101 at 260 in place of 248.6 and the tower ZM1-24 at 40 bases in place
// of 38, the desk says as it opens which tables no longer match, the forms that print them and
// the commands that bring them up to date; lombprint says each on standard error and prints every
// form as before, ending with status 0.
TEST_F(PrintOutcomeTest, GeneratedTablesBehindWhatTheyWereMadeFromAreWarnedAbout) {
    OpenDesk();
    EXPECT_TRUE(driver.MessageBoxes().empty());
    dialog->DestroyWindow();
    const LombprintRun inStep = PrintWritten("样例.tnd", {});
    std::filesystem::remove_all(folder / "forms");
    std::filesystem::create_directories(folder / "forms");

    ChangeTheSampleBehindItsTables(doc);
    const std::vector<std::string> stale = {
        "重量运输量表“全线材料重量及运输量”与材料表不符：塔材的杆塔工程重量表中是 332655 kg，按材料表是 "
        "344112 kg。“材料重量计算表”和“工地运输量计算表”按表中的重量打印；请在此表的视图中点“按材料表更新”。",
        "杆塔“ZM1-24”的分地形基数（平地 16、丘陵 13、山地 9）合计 38 基，与基数 40 不符。“杆塔明细表”按此打印；"
        "请在此杆塔的“杆塔信息”页点“按地形比例分配”。",
        "杆塔“ZM1-24”的土石方量按 38 基，与基数 40 不符。生成土石方表时按 40 基计；"
        "请在此杆塔的“土石方量”页点“按基数更新”。",
        "土石方表“全线杆塔土石方量”与杆塔的土石方不符：杆塔“ZM1-24”现为 40 基，表中按 38 基。"
        "“土石方工程量计算表”按表中的数字打印；请在此表的视图中点“按杆塔更新”。",
    };
    ExpectDeskWarns("有 4 个表与生成它们的数据不符，报表按表中现有的数字打印：\n1. " + stale[0] +
                    "\n2. " + stale[1] + "\n3. " + stale[2] + "\n4. " + stale[3]);
    EXPECT_EQ(PrintWritten("改过.tnd", stale).printed, inStep.printed);
}

// The tower ZM1-24 at 40 bases as its page makes it (its earthwork rows following) and the
// earthwork table brought up to date by "按杆塔更新": lombprint says nothing and prints 40 bases'
// volumes under "[40基]" (主柱坑 4,020.80, 接地槽 384.00, base face 140.00). The same table
// holding every tower twice, as appending them again makes it: the desk and lombprint name the
// tower held twice, and the form prints the doubled figures the table holds (坑深2m以内 9,270.40).
TEST_F(PrintOutcomeTest, EarthworkFollowsItsTowerAndATowerHeldTwiceIsNamed) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    gt* tower = nullptr;
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        if (doc.m_arrGt[i]->m_strName == "ZM1-24")
            tower = doc.m_arrGt[i];
    ASSERT_NE(tower, nullptr);
    SetTowerBaseCount(*tower, 40);
    UpdateTerrainBases(*tower, doc.m_dxxsb);
    tsfb& table = *doc.m_arrTsfb[0];
    UpdateEarthworkTable(table, CheckEarthworkTable(table, doc));
    PrintWritten("四十基.tnd", {});
    const std::string earthwork = WithoutBlanks(PdfPageText(folder / "forms" / "earthwork.pdf", 1));
    for (const char* figure : {"===ZM1-24[40基]的土石方量===", "4,020.80", "384.00", "140.00", "4,635.20", "345.00"})
        EXPECT_NE(earthwork.find(figure), std::string::npos) << figure << " in\n" << earthwork;
    EXPECT_EQ(earthwork.find("3,819.76"), std::string::npos) << earthwork;

    std::filesystem::remove_all(folder / "forms");
    std::filesystem::create_directories(folder / "forms");
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        table.AddTowerEarthwork(*doc.m_arrGt[i], FALSE);
    const std::string twice =
        "土石方表“全线杆塔土石方量”与杆塔的土石方不符：杆塔“ZM1-24”的土石方量在表中有 2 份（第 1、13 行起），"
        "方量重复计算（另有 3 座杆塔不符）。“土石方工程量计算表”按表中的数字打印；请在此表的视图中点“按杆塔更新”。";
    ExpectDeskWarns(twice);
    PrintWritten("两份.tnd", {twice});
    const std::string printed = WithoutBlanks(PdfPageText(folder / "forms" / "earthwork.pdf", 1) +
                                              PdfPageText(folder / "forms" / "earthwork.pdf", 2));
    EXPECT_NE(printed.find("9,270.40"), std::string::npos) << printed;
}

// A written estimate whose group row "金具、绝缘子、零星钢材" is not the sum of its lines (塔材
// packed at 1.10 after the table was made) and whose tower JG1-21 has its body line ZC1101 at 6.8 t
// under a typed weight per base of 8.9 t: the desk and lombprint name the group and the tower, and
// the forms print the sums: the group at 464.114 t in weights.pdf and transport.pdf (at 15 km by
// truck: 6,961.710 t·km), JG1-21 at 9.5 t in towers.pdf.
TEST_F(PrintOutcomeTest, GroupRowsAndWeightsPerBasePrintWhatTheirSourcesGive) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    zlyslb& table = *doc.m_arrZlyslb[0];
    ysl* group = nullptr;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i) {
        ysl& line = *table.m_arrYsl[i];
        if (line.m_strCategory == "    金具、绝缘子、零星钢材") {
            group = &line;
            line.m_fTruckDistance = 15;
        }
        if (line.m_strCategory == "塔材") {
            line.m_fPackingCoef = 1.1f;
            line.CalcWeight();
        }
    }
    ASSERT_NE(group, nullptr);
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        if (doc.m_arrGt[i]->m_strName == "JG1-21")
            doc.m_arrGt[i]->m_arrGj[0]->m_arrZzcl[0]->m_fQuantity = 6.8f;
    const std::vector<std::string> stale = {
        "重量运输量表“全线材料重量及运输量”的分组行“金具、绝缘子、零星钢材”与其各行的合计不符：表中"
        "是 430.848 t，"
        "各行合计 464.114 t。“材料重量计算表”和“工地运输量计算表”按各行的合计打印。",
        "杆塔“JG1-21”的单基重量 8.9 t，与构件（杆塔工程）的合计 9.5 t "
        "不符。“杆塔明细表”按构件的合计打印；"
        "请在此杆塔的“杆塔信息”页点“按构件更新”。",
    };
    ExpectDeskWarns("有 2 个表与生成它们的数据不符，报表按表中现有的数字打印：\n1. " + stale[0] +
                    "\n2. " + stale[1]);
    PrintWritten("分组.tnd", stale);
    const std::string weights = WithoutBlanks(PdfPageText(folder / "forms" / "weights.pdf", 1));
    EXPECT_NE(weights.find("金具、绝缘子、零星钢材429,1551.00464.114"), std::string::npos)
        << weights;
    const std::string transport = WithoutBlanks(PdfPageText(folder / "forms" / "transport.pdf", 1));
    EXPECT_NE(transport.find("464.114"), std::string::npos) << transport;
    EXPECT_NE(transport.find("6,961.71"), std::string::npos) << transport;
    EXPECT_EQ(transport.find("430.848"), std::string::npos) << transport;
    const std::string towers = WithoutBlanks(PdfPageText(folder / "forms" / "towers.pdf", 1));
    EXPECT_NE(towers.find("JG1-2121.09.58"), std::string::npos) << towers;
}

// ZM2-27 renamed ZM2-30 in a written estimate: the desk and lombprint say the earthwork table's
// tower was renamed (not that it is gone) and the form still prints its 12 bases' volumes; once
// the table is brought up to date the form prints the new name and says nothing.
TEST_F(PrintOutcomeTest, ARenamedTowerKeepsItsEarthworkInTheForm) {
    ASSERT_TRUE(gdi::test::HaveTool("pdftotext"));
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        if (doc.m_arrGt[i]->m_strName == "ZM2-27")
            doc.m_arrGt[i]->m_strName = "ZM2-30";
    const std::string renamed = "土石方表“全线杆塔土石方量”与杆塔的土石方不符：杆塔“ZM2-"
                                "27”已改名为“ZM2-30”。“土石方工程量计算表”"
                                "按表中的数字打印；请在此表的视图中点“按杆塔更新”。";
    ExpectDeskWarns(renamed);
    PrintWritten("改名.tnd", {renamed});
    const std::string before = WithoutBlanks(PdfPageText(folder / "forms" / "earthwork.pdf", 1));
    EXPECT_NE(before.find("===ZM2-27[12基]的土石方量==="), std::string::npos) << before;
    EXPECT_NE(before.find("2,081.76"), std::string::npos) << before;

    std::filesystem::remove_all(folder / "forms");
    std::filesystem::create_directories(folder / "forms");
    tsfb& table = *doc.m_arrTsfb[0];
    UpdateEarthworkTable(table, CheckEarthworkTable(table, doc));
    PrintWritten("改名后.tnd", {});
    const std::string after = WithoutBlanks(PdfPageText(folder / "forms" / "earthwork.pdf", 1));
    EXPECT_NE(after.find("===ZM2-30[12基]的土石方量==="), std::string::npos) << after;
    EXPECT_NE(after.find("2,081.76"), std::string::npos) << after;
}

// lombprint on an estimate cut short says why as the program says it when it opens the file, and
// prints nothing.
TEST_F(PrintOutcomeTest, LombprintSaysACutShortEstimateAsTheProgramDoes) {
    const std::filesystem::path whole = folder / "完整.tnd";
    WriteEstimate(doc, whole);
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path estimate = folder / "截断.tnd";
    std::ofstream(estimate, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::filesystem::path forms = folder / "forms";
    const LombprintRun run = RunLombprint(estimate, forms);
    EXPECT_EQ(run.status >> 8, 1);
    EXPECT_EQ(run.told, "lombprint: " + estimate.string() + ": 文件不完整（存档意外结束）\n");
    EXPECT_TRUE(FilesIn(forms).empty());
}

using throwawaycups::OfficeServer;

// A form printed on a CUPS printer: the status bar, which named the PDF of the print before,
// now says which printer's queue took the job.
TEST_F(PrintOutcomeTest, TheStatusBarSaysAJobWentToACupsPrinter) {
    throwawaycups::ThrowAwayCups cups;
    std::string why;
    if (!cups.Start(why))
        GTEST_SKIP() << why;
    cupsSetServer(cups.Server().c_str());
    gdi::SetCupsEnabled(true);
    struct PointedBack {
        ~PointedBack() {
            gdi::SetCupsEnabled(false);
            cupsSetServer(nullptr);
        }
    } pointedBack;

    MainFrameWithStatusBar frame;
    OpenDesk();
    ShowForm(kSubProjectSummary);

    PrintFromThePreview(gdi::kPdfPrinterName);
    ASSERT_EQ(FilesIn(folder / "forms").size(), 1u);
    EXPECT_EQ(frame.StatusText().rfind("PDF 文件已写入：", 0), 0u) << frame.StatusText();

    PrintFromThePreview(throwawaycups::kQueue);
    EXPECT_TRUE(throwawaycups::WaitForCompletedJob()) << cups.ErrorLog();
    const std::string told = frame.StatusText();
    EXPECT_EQ(
        told.rfind(std::string("打印任务已送往打印机：") + throwawaycups::kQueue + "（任务号 ", 0),
        0u)
        << told;
    EXPECT_EQ(FilesIn(folder / "forms").size(), 1u);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    dialog->DestroyWindow();
}

} // namespace printoutcometest

namespace printoutcometest {

// The status bar speaks of the job just printed, and of no other: the PDF written, then a job the
// queue refuses (said in a message with the server's words, the status bar no longer naming the
// file); a queue chosen in the print dialog and deleted before "确定" is named, and its job goes
// to no other queue.
TEST_F(PrintOutcomeTest, TheStatusBarSpeaksOfThisJobOnly) {
    OfficeServer office;
    if (!office.started)
        GTEST_SKIP() << office.why;
    MainFrameWithStatusBar frame;
    OpenDesk();
    ShowForm(kSubProjectSummary);
    const std::string form = "“" + ShownTitle() + "”";

    PrintFromThePreview(gdi::kPdfPrinterName);
    EXPECT_EQ(frame.StatusText().rfind("PDF 文件已写入：", 0), 0u) << frame.StatusText();
    // The desk, maximised over the main frame, says it on its own status line too.
    EXPECT_EQ(DeskStatusText(), frame.StatusText());

    ASSERT_TRUE(office.cups.RejectJobs("Q-A4", "硒鼓更换中"));
    PrintFromThePreview("Q-A4");
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    const std::string refused = form + "没有送到打印机“Q-A4”：打印机不接受新任务（硒鼓更换中）。";
    EXPECT_EQ(driver.MessageBoxes()[0].text, refused);
    EXPECT_EQ(frame.StatusText(), refused);
    EXPECT_EQ(DeskStatusText(), refused);

    driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND box) {
        ASSERT_TRUE(office.cups.DeleteQueue("Q-A3"));
        ui::AnswerPrintDialog(box, {.printer = "Q-A3"});
    });
    ClickPreviewPrint();
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    const std::string gone = driver.MessageBoxes()[1].text;
    EXPECT_EQ(gone.rfind(form + "没有送到打印机“Q-A3”：", 0), 0u) << gone;
    EXPECT_NE(gone.find("没有这台打印机"), std::string::npos) << gone;
    EXPECT_EQ(frame.StatusText(), gone);
    for (const char* queue : {"Q-A4", "Q-Letter"}) {
        EXPECT_EQ(office.cups.JobsWaiting(queue), 0) << queue;
        EXPECT_FALSE(std::filesystem::exists(office.cups.Output(queue))) << queue;
    }
    EXPECT_EQ(FilesIn(folder / "forms").size(), 1u);
    dialog->DestroyWindow();
}

// The server stops answering after the print dialog opened (SIGSTOP): "确定" holds no window. A
// moment later a window says what is waited for while the desk goes on being painted; its
// "取消" gives up, with the status bar saying so and no job left for the server. Left to wait,
// the server's silence is said after its patience, naming the form, the queue and the server.
TEST_F(PrintOutcomeTest, AServerThatStopsAnsweringHoldsNoWindow) {
    OfficeServer office;
    if (!office.started)
        GTEST_SKIP() << office.why;
    MainFrameWithStatusBar frame;
    OpenDesk();
    ShowForm(kSubProjectSummary);
    const std::string form = "“" + ShownTitle() + "”";
    const auto waitingWindow = [] {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) && GetDlgItem(window, ui::kPrintServerWaitText) &&
                ui::GetWindowText(window).str() == ui::kPrintServerWaitCaption)
                return window;
        return HWND{};
    };
    const auto stopAndPrint = [&] {
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND box) {
            office.cups.Freeze();
            ui::AnswerPrintDialog(box, {.printer = "Q-A4"});
        });
    };

    stopAndPrint();
    HWND waiting = nullptr;
    bool painted = false;
    driver.WhenStalled([&] {
        waiting = waitingWindow();
        ASSERT_TRUE(waiting);
        EXPECT_EQ(ui::GetWindowText(GetDlgItem(waiting, ui::kPrintServerWaitText)).str(),
                  "正在把" + form + "送往打印机“Q-A4”……");
        InvalidateRect(dialog->m_hWnd, nullptr, TRUE);
    });
    driver.WhenStalled([&] {
        RECT update{};
        painted = !GetUpdateRect(dialog->m_hWnd, &update, FALSE);
        driver.Click(GetDlgItem(waiting, IDCANCEL));
    });
    ClickPreviewPrint();
    office.cups.Thaw();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(IsWindow(waiting));
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
    EXPECT_EQ(frame.StatusText(), form + "没有送到打印机“Q-A4”：在等待打印服务器应答时取消了。");
    EXPECT_EQ(office.cups.JobsWaiting("Q-A4"), 0);

    stopAndPrint();
    const auto started = std::chrono::steady_clock::now();
    ClickPreviewPrint();
    const auto waited = std::chrono::steady_clock::now() - started;
    office.cups.Thaw();
    EXPECT_LT(waited, std::chrono::seconds(5));
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    const std::string silent =
        form + "没有送到打印机“Q-A4”：打印服务器 " + office.cups.Server() + " 在 1 秒内没有应答。";
    EXPECT_EQ(driver.MessageBoxes()[0].text, silent);
    EXPECT_EQ(frame.StatusText(), silent);
    EXPECT_EQ(office.cups.JobsWaiting("Q-A4"), 0);
    EXPECT_FALSE(std::filesystem::exists(office.cups.Output("Q-A4")));
    dialog->DestroyWindow();
}

// The print dialog driven as a person drives it, with the mouse, one step each time its loop has
// nothing left to do: its list of printers, the printer's state, 属性 and 确定.
class PrinterChoiceTest : public PrintOutcomeTest {
protected:
    // The visible top-level window the test wants.
    static HWND VisibleWindow(const std::function<bool(HWND)>& wanted) {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) && wanted(window))
                return window;
        return nullptr;
    }
    // The visible window of the caption ("打印", "打印设置").
    static HWND WindowUp(const std::string& caption) {
        return VisibleWindow([&](HWND window) { return ui::GetWindowText(window).str() == caption; });
    }
    static std::string Text(HWND dialog, int id) {
        return ui::GetWindowText(GetDlgItem(dialog, id)).str();
    }
    // The printers the dialog's list offers, in its order.
    static std::vector<std::string> Listed(HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_PRINT_PRINTER);
        std::vector<std::string> names;
        for (LRESULT row = 0; row < SendMessage(list, CB_GETCOUNT, 0, 0); ++row) {
            char name[256] = {};
            SendMessage(list, CB_GETLBTEXT, WPARAM(row), reinterpret_cast<LPARAM>(name));
            names.emplace_back(name);
        }
        return names;
    }
    // Waits, ten seconds at most, until the printers were fetched since the generation.
    static bool FetchedSince(int generation) {
        for (int tries = 0; tries < 200 && gdi::PrinterCatalogGeneration() == generation; ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return gdi::PrinterCatalogGeneration() != generation;
    }
    // The print dialogs that come up stay up for the steps.
    void LeaveTheDialogToTheSteps() {
        driver.AnswerCommonDialog([](ui::CommonDialogKind, HWND) {});
    }
    // Step: a click on a control of the window of the caption.
    void ClickIn(const std::string& caption, int id) {
        driver.WhenStalled([this, caption, id] {
            HWND window = WindowUp(caption);
            ASSERT_TRUE(window) << caption;
            driver.Click(GetDlgItem(window, id));
        });
    }
    // Step: a click on the row of the list a combo box dropped down.
    void ClickDroppedRow(const std::string& row) {
        driver.WhenStalled([this, row] {
            HWND list = VisibleWindow(
                [](HWND window) { return ui::GetClassName(window).str() == "ComboLBox"; });
            ASSERT_TRUE(list);
            const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, WPARAM(-1),
                                              reinterpret_cast<LPARAM>(row.c_str()));
            ASSERT_GE(index, 0) << row;
            RECT rect{};
            SendMessage(list, LB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&rect));
            driver.Click(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        });
    }
    // Steps: the combo box's list dropped down with a click, and the row clicked.
    void Choose(const std::string& caption, int id, const std::string& row) {
        ClickIn(caption, id);
        ClickDroppedRow(row);
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Shows 总预算表; the step for the print dialog its preview's 打印 opens: the dialog lists
    // the PDF printer alone, ready and the default, and then the rest of the step.
    void OnlyThePdfPrinterListed(std::function<void(HWND print)> then) {
        ShowForm(kSubProjectSummary);
        LeaveTheDialogToTheSteps();
        driver.WhenStalled([then = std::move(then)] {
            HWND print = WindowUp("打印");
            EXPECT_EQ(Listed(print), std::vector<std::string>{gdi::kPdfPrinterName});
            EXPECT_EQ(Text(print, IDC_PRINT_STATUS), "默认打印机; 就绪");
            then(print);
        });
    }

    void SetUp() override {
        PrintOutcomeTest::SetUp();
        frame.emplace();
    }
    std::optional<MainFrameWithStatusBar> frame;
};

// The same on the office's print server.
class OfficePrinterChoiceTest : public PrinterChoiceTest {
protected:
    void SetUp() override {
        PrinterChoiceTest::SetUp();
        office.emplace();
        if (!office->started)
            GTEST_SKIP() << office->why;
    }
    std::optional<OfficeServer> office;
};

// Q-Letter deleted on the server and Q-New added while the print dialog is up, its list dropped
// down with the printers fetched before: Q-Letter, clicked in that list, is shown under its own
// name as gone; "确定" says so, naming it, and prints nowhere. Once the list closed it offers
// Q-New, and the next time the dialog opens Q-Letter is gone from it and Q-New takes the job.
TEST_F(OfficePrinterChoiceTest, AQueueGoneFromTheServerIsSaidAndTakesNoJob) {
    OpenDesk();
    ShowForm(kSubProjectSummary);
    const int opened = gdi::PrinterCatalogGeneration();
    int dropped = 0;
    LeaveTheDialogToTheSteps();
    driver.WhenStalled([&] {
        ASSERT_TRUE(FetchedSince(opened)); // the printers as the dialog opened
        ASSERT_TRUE(office->cups.DeleteQueue("Q-Letter"));
        ASSERT_TRUE(office->cups.AddQueue({"Q-New", {"A4"}, true}));
        dropped = gdi::PrinterCatalogGeneration();
    });
    ClickIn("打印", IDC_PRINT_PRINTER);
    driver.WhenStalled([&] {
        EXPECT_TRUE(Has(Listed(WindowUp("打印")), "Q-Letter"));
        ASSERT_TRUE(FetchedSince(dropped)); // the server's answer is in; the list is still down
    });
    ClickDroppedRow("Q-Letter");
    driver.WhenStalled([&] {
        HWND print = WindowUp("打印");
        EXPECT_EQ(Text(print, IDC_PRINT_PRINTER), "Q-Letter");
        EXPECT_EQ(Text(print, IDC_PRINT_STATUS), "打印机列表中没有这台打印机");
        EXPECT_EQ(Text(print, IDC_PRINT_TYPE), "");
        EXPECT_EQ(Text(print, IDC_PRINT_COMMENT), "它可能已被删除，请另选一台打印机");
        EXPECT_TRUE(Has(Listed(print), "Q-New"));
        driver.Click(GetDlgItem(print, IDOK));
    });
    driver.WhenStalled([&] {
        EXPECT_EQ(driver.MessageBoxes().size(), 1u);
        ASSERT_TRUE(WindowUp("打印")); // still up, for another printer
        driver.Click(GetDlgItem(WindowUp("打印"), IDCANCEL));
    });
    ClickPreviewPrint();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "打印机“Q-Letter”不能打印：打印机列表中已没有这台打印机，它可能已被删除。\n"
              "请另选一台打印机。");
    for (const char* queue : {"Q-A4", "Q-A3", "Q-New"}) {
        EXPECT_EQ(office->cups.JobsWaiting(queue), 0) << queue;
        EXPECT_FALSE(std::filesystem::exists(office->cups.Output(queue))) << queue;
    }
    EXPECT_TRUE(FilesIn(folder / "forms").empty());

    LeaveTheDialogToTheSteps();
    driver.WhenStalled([&] {
        const std::vector<std::string> listed = Listed(WindowUp("打印"));
        EXPECT_FALSE(Has(listed, "Q-Letter"));
        EXPECT_TRUE(Has(listed, "Q-New"));
    });
    Choose("打印", IDC_PRINT_PRINTER, "Q-New");
    driver.WhenStalled([&] {
        EXPECT_EQ(Text(WindowUp("打印"), IDC_PRINT_STATUS), "就绪");
        driver.Click(GetDlgItem(WindowUp("打印"), IDOK));
    });
    ClickPreviewPrint();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_TRUE(throwawaycups::WaitForCompletedJob("Q-New")) << office->cups.ErrorLog();
    EXPECT_EQ(fvtest::PdfPages(office->cups.Output("Q-New").string()), 1);
    EXPECT_EQ(frame->StatusText().rfind("打印任务已送往打印机：Q-New（任务号 ", 0), 0u)
        << frame->StatusText();
    EXPECT_EQ(driver.MessageBoxes().size(), 1u);
    dialog->DestroyWindow();
}

// Q-A3 deleted on the server after the print dialog fetched its printers, then chosen with the
// arrow key, the list never dropped down: once the server answered the fetch the choice starts,
// the dialog shows it gone, and "确定" prints nowhere.
TEST_F(OfficePrinterChoiceTest, AQueueDeletedWhileTheDialogIsUpIsSaidOnceChosen) {
    OpenDesk();
    ShowForm(kSubProjectSummary);
    const int opened = gdi::PrinterCatalogGeneration();
    int chosen = 0;
    LeaveTheDialogToTheSteps();
    driver.WhenStalled([&] {
        ASSERT_TRUE(FetchedSince(opened));
        driver.Advance(1000);
        ASSERT_TRUE(office->cups.DeleteQueue("Q-A3"));
        chosen = gdi::PrinterCatalogGeneration();
        HWND print = WindowUp("打印");
        EXPECT_EQ(Text(print, IDC_PRINT_PRINTER), "Q-A4");
        SetFocus(GetDlgItem(print, IDC_PRINT_PRINTER));
        driver.Press(VK_UP);
    });
    driver.WhenStalled([&] {
        HWND print = WindowUp("打印");
        EXPECT_EQ(Text(print, IDC_PRINT_PRINTER), "Q-A3");
        ASSERT_TRUE(FetchedSince(chosen));
        driver.Advance(1000);
    });
    driver.WhenStalled([&] {
        HWND print = WindowUp("打印");
        EXPECT_EQ(Text(print, IDC_PRINT_PRINTER), "Q-A3");
        EXPECT_EQ(Text(print, IDC_PRINT_STATUS), "打印机列表中没有这台打印机");
        EXPECT_EQ(Text(print, IDC_PRINT_COMMENT), "它可能已被删除，请另选一台打印机");
        driver.Click(GetDlgItem(print, IDOK));
    });
    driver.WhenStalled([&] {
        ASSERT_EQ(driver.MessageBoxes().size(), 1u);
        EXPECT_EQ(driver.MessageBoxes()[0].text,
                  "打印机“Q-A3”不能打印：打印机列表中已没有这台打印机，它可能已被删除。\n"
                  "请另选一台打印机。");
        driver.Click(GetDlgItem(WindowUp("打印"), IDCANCEL));
    });
    ClickPreviewPrint();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    for (const char* queue : {"Q-A4", "Q-Letter"}) {
        EXPECT_EQ(office->cups.JobsWaiting(queue), 0) << queue;
        EXPECT_FALSE(std::filesystem::exists(office->cups.Output(queue))) << queue;
    }
    dialog->DestroyWindow();
}

// "属性" opens 打印设置 from the print dialog; the printer, paper and orientation chosen there
// with the mouse are what the print dialog shows on "确定", and what prints: Q-Letter on Letter
// lying arrives there; Q-A3, which refuses jobs, is shown refusing, and its job is said, naming
// it, and goes nowhere.
TEST_F(OfficePrinterChoiceTest, WhatPrintSetupChoosesIsWhatThePrintDialogShowsAndPrints) {
    OpenDesk();
    ShowForm(kSubProjectSummary);
    const std::string form = "“" + ShownTitle() + "”";
    ASSERT_TRUE(office->cups.RejectJobs("Q-A3", "硒鼓更换中"));
    const struct {
        const char* opensOn;
        const char* printer;
        const char* paper;
        int orientation;
        const char* status;
        const char* paperLine;
    } cases[] = {
        {"Q-A4", "Q-Letter", "Letter", IDC_SETUP_LANDSCAPE, "就绪", "Letter，横向"},
        {"Q-Letter", "Q-A3", "A3", IDC_SETUP_PORTRAIT, "就绪; 不接受新任务（硒鼓更换中）",
         "A3，纵向"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        const int opened = gdi::PrinterCatalogGeneration();
        LeaveTheDialogToTheSteps(); // 打印
        LeaveTheDialogToTheSteps(); // 打印设置
        driver.WhenStalled([&] {
            ASSERT_TRUE(FetchedSince(opened));
            EXPECT_EQ(Text(WindowUp("打印"), IDC_PRINT_PRINTER), c.opensOn);
        });
        ClickIn("打印", IDC_PRINT_PROPERTIES);
        Choose("打印设置", IDC_PRINT_PRINTER, c.printer);
        Choose("打印设置", IDC_SETUP_PAPER, c.paper);
        ClickIn("打印设置", c.orientation);
        ClickIn("打印设置", IDOK);
        driver.WhenStalled([&] {
            EXPECT_FALSE(WindowUp("打印设置"));
            HWND print = WindowUp("打印");
            EXPECT_EQ(Text(print, IDC_PRINT_PRINTER), c.printer);
            EXPECT_EQ(Text(print, IDC_PRINT_STATUS), c.status);
            EXPECT_EQ(Text(print, IDC_PRINT_TYPE), "CUPS 打印机");
            EXPECT_EQ(Text(print, IDC_PRINT_PAPER), c.paperLine);
            driver.Click(GetDlgItem(print, IDOK));
        });
        ClickPreviewPrint();
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    ASSERT_TRUE(throwawaycups::WaitForCompletedJob("Q-Letter")) << office->cups.ErrorLog();
    const fvtest::PdfSize sheet = fvtest::PdfPageSize(office->cups.Output("Q-Letter").string());
    EXPECT_NEAR(sheet.width, 792, 0.5);
    EXPECT_NEAR(sheet.height, 612, 0.5);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              form + "没有送到打印机“Q-A3”：打印机不接受新任务（硒鼓更换中）。");
    for (const char* queue : {"Q-A4", "Q-A3"}) {
        EXPECT_EQ(office->cups.JobsWaiting(queue), 0) << queue;
        EXPECT_FALSE(std::filesystem::exists(office->cups.Output(queue))) << queue;
    }
    dialog->DestroyWindow();
}

// The print server stops answering (SIGSTOP) before its printers were ever fetched: opening the
// desk holds no window. Its loop runs while the server is silent, a window saying what is waited
// for, with "取消", as the main window is painted; "取消" opens the desk on the PDF printer. Its
// print dialog says the server has not answered yet; once it answers, its queues join the list.
TEST_F(OfficePrinterChoiceTest, ASilentServerAtTheStartHoldsNoWindow) {
    // The server's silence outlasts the steps, whatever the machine's load.
    gdi::SetPrintServerPatience(std::chrono::seconds(60));
    HWND main = AfxGetMainWnd()->GetSafeHwnd();
    office->cups.Freeze();
    const int before = gdi::PrinterCatalogGeneration();
    HWND waiting = nullptr;
    bool answeredFirst = true;
    bool painted = false;
    driver.WhenStalled([&] {
        answeredFirst = gdi::PrinterCatalogGeneration() != before;
        waiting = WindowUp(ui::kPrintServerWaitCaption);
        ASSERT_TRUE(waiting);
        EXPECT_EQ(Text(waiting, ui::kPrintServerWaitText),
                  "正在向打印服务器 " + office->cups.Server() + " 询问有哪些打印机……");
        InvalidateRect(main, nullptr, TRUE);
    });
    driver.WhenStalled([&] {
        RECT update{};
        painted = !GetUpdateRect(main, &update, FALSE);
        driver.Click(GetDlgItem(waiting, IDCANCEL));
    });
    OpenDesk();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_FALSE(answeredFirst);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(IsWindow(waiting));
    CComPtr<IFVPrinter> printer;
    dialog->Report()->get_Printer(&printer);
    CComBSTR name;
    printer->get_PrinterName(&name);
    EXPECT_EQ(name, gdi::kPdfPrinterName);

    OnlyThePdfPrinterListed([&](HWND print) {
        EXPECT_EQ(Text(print, IDC_PRINT_COMMENT),
                  "正在向打印服务器 " + office->cups.Server() + " 询问有哪些打印机");
        office->cups.Thaw();
        ASSERT_TRUE(FetchedSince(before));
        driver.Advance(1000);
    });
    driver.WhenStalled([&] {
        HWND print = WindowUp("打印");
        EXPECT_EQ(Listed(print), (std::vector<std::string>{"PDF", "Q-A3", "Q-A4", "Q-Letter"}));
        EXPECT_EQ(Text(print, IDC_PRINT_PRINTER), "PDF");
        EXPECT_EQ(Text(print, IDC_PRINT_STATUS), "就绪");
        EXPECT_EQ(Text(print, IDC_PRINT_COMMENT), "");
        driver.Click(GetDlgItem(print, IDCANCEL));
    });
    ClickPreviewPrint();
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_TRUE(driver.MessageBoxes().empty());
    dialog->DestroyWindow();
}

// A print server that cannot be reached, its address in CUPS_SERVER: the print dialog lists the
// PDF printer and says, where it shows the printer's state, that the server cannot be reached,
// its address and why.
TEST_F(PrinterChoiceTest, AServerThatCannotBeReachedIsSaidInThePrintDialog) {
    const std::string closed = "127.0.0.1:" + std::to_string(throwawaycups::FreePort());
    const struct {
        const char* what;
        std::string server;
        std::string cause; // the system's words; any for a host the resolver may not reach
    } cases[] = {
        {"nothing listens", closed, "Connection refused"},
        {"no such host", "nohost.invalid:631", ""},
    };
    struct PointedBack {
        ~PointedBack() {
            gdi::SetCupsEnabled(false);
            cupsSetServer(nullptr);
        }
    } pointedBack;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cupsSetServer(c.server.c_str());
        gdi::SetCupsEnabled(true);
        OpenDesk();
        OnlyThePdfPrinterListed([&](HWND print) {
            const std::string comment = Text(print, IDC_PRINT_COMMENT);
            const std::string said = "连不上打印服务器 " + c.server + "（";
            EXPECT_EQ(comment.rfind(said, 0), 0u) << comment;
            if (!c.cause.empty())
                EXPECT_EQ(comment, said + c.cause + "）");
            else
                EXPECT_GT(comment.size(), said.size() + std::string("）").size()) << comment;
            driver.Click(GetDlgItem(print, IDCANCEL));
        });
        ClickPreviewPrint();
        EXPECT_EQ(driver.PendingSteps(), 0u);
        dialog->DestroyWindow();
    }
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// A set of six jobs (three forms, two copies) whose server is gone after the first: the second
// is said with the cause and the question whether to go on ("是"), the third too ("否": the
// set stops); at the end the forms that did not go are named, and the status bar says the one
// job the queue took and the forms that did not go.
TEST_F(PrintOutcomeTest, ASetSaysWhichFormsDidNotGoAndAsksWhetherToGoOn) {
    OfficeServer office;
    if (!office.started)
        GTEST_SKIP() << office.why;
    MainFrameWithStatusBar frame;
    OpenDesk();
    for (int kind : {kSubProjectSummary, kTerrainTable, kTowerList}) {
        ShowForm(kind);
        Click(IDC_ADD_TO_TASKS);
    }
    ASSERT_EQ(doc.m_arrPrintTask.GetSize(), 3);
    std::vector<int> taken;
    const int handler = gdi::AddPrintJobQueuedHandler([&](const std::string&, int job) {
        taken.push_back(job);
        office.cups.Kill();
    });
    driver.AnswerMessageBox(IDYES);
    driver.AnswerMessageBox(IDNO);
    PrintTheSet(2);
    gdi::RemovePrintJobQueuedHandler(handler);

    ASSERT_EQ(taken.size(), 1u);
    const auto& boxes = driver.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    const std::string gone = "打印服务器 " + office.cups.Server() + "（Connection refused）";
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        EXPECT_NE(boxes[i].text.find("没有送到打印机“Q-A4”：连不上" + gone), std::string::npos)
            << boxes[i].text;
        EXPECT_NE(boxes[i].text.find(std::to_string(4 - i) + " 张报表没有打印，要继续打印吗？"),
                  std::string::npos)
            << boxes[i].text;
    }
    EXPECT_EQ(boxes[2].text, "连续打印已停止。\n没有送出的报表：\n    地形增加系数计算表\n    "
                             "杆塔明细表\n停止时还有 3 张报表没有打印。");
    EXPECT_EQ(frame.StatusText(), "连续打印：1 份送到打印机 Q-A4（任务号 " +
                                      std::to_string(taken[0]) +
                                      "）；2 张没有送出：地形增加系数计算表、杆塔明细表");
    EXPECT_EQ(DeskStatusText(), frame.StatusText());
    dialog->DestroyWindow();
}

// A set printed to the PDF printer names every file it wrote in the status bar, not only the
// last: five forms, two copies, ten files.
TEST_F(PrintOutcomeTest, ASetPrintedToTenPdfFilesNamesThemAll) {
    MainFrameWithStatusBar frame;
    OpenDesk();
    for (int kind : {kSubProjectSummary, kTerrainTable, kTowerList, kSubProjectItemList,
                     kSubProjectCostBreakdown}) {
        ShowForm(kind);
        Click(IDC_ADD_TO_TASKS);
    }
    ASSERT_EQ(doc.m_arrPrintTask.GetSize(), 5);
    PrintTheSet(2);
    EXPECT_TRUE(driver.MessageBoxes().empty()) << driver.MessageBoxes()[0].text;
    const std::set<std::string> files = FilesIn(folder / "forms");
    ASSERT_EQ(files.size(), 10u);
    const std::string said = frame.StatusText();
    const std::string opening =
        "连续打印：10 个 PDF 文件已写入 " +
        std::filesystem::absolute(folder / "forms").lexically_normal().string() + "：";
    EXPECT_EQ(said.rfind(opening, 0), 0u) << said;
    for (const std::string& file : files)
        EXPECT_NE(said.find(file), std::string::npos) << file;
    dialog->DestroyWindow();
}

// The desk never does nothing without a word. The preview's "打印" before any form is shown, and
// "连续打印" with no task, or with none checked, say why nothing prints; "加入打印列表" before
// anything was previewed previews the form the list selects and adds it, and so it does for a
// form only clicked in the list: the list, the preview and the new task are one form.
TEST_F(PrintOutcomeTest, TheDeskSaysWhyItDidNothingAndAddsTheFormTheListSelects) {
    MainFrameWithStatusBar frame;
    OpenDesk();
    ClickPreviewPrint();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              "预览中还没有报表页，没有可打印的内容。\n请先显示要打印的报表，它的页面出现在预览"
              "中后再按“打印”。");
    EXPECT_EQ(driver.MessageBoxes()[0].type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_TRUE(driver.CommonDialogs().empty());
    Click(IDC_CONTINUOUS_PRINT);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[1].text,
              "连续打印任务列表是空的，没有可打印的报表。\n"
              "请先预览要打印的报表，按“加入打印列表”把它加入任务列表，再按“连续打印”。");
    EXPECT_TRUE(driver.CommonDialogs().empty());

    HWND reports = GetDlgItem(dialog->m_hWnd, IDC_REPORT_LIST);
    HWND tasks = GetDlgItem(dialog->m_hWnd, IDC_TASK_LIST);
    const int summary = [&] {
        for (int row = 0; row < doc.m_arrPrintList.GetSize(); ++row)
            if (doc.m_arrPrintList[row]->m_nReportKind == kSubProjectSummary)
                return row;
        return -1;
    }();
    SendMessage(reports, LB_SETCURSEL, WPARAM(summary), 0);
    EXPECT_FALSE(dialog->IsEntryShown());
    Click(IDC_ADD_TO_TASKS);
    EXPECT_EQ(dialog->ShownReportIndex(), summary);
    ASSERT_EQ(doc.m_arrPrintTask.GetSize(), 1);
    EXPECT_EQ(doc.m_arrPrintTask[0]->m_nReportKind, kSubProjectSummary);
    EXPECT_EQ(SendMessage(tasks, LB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(frame.StatusText(),
              "已加入连续打印任务列表：" + doc.m_arrPrintTask[0]->m_strName.str());

    // A click on another form selects it; "加入打印列表" then shows that form and adds it.
    int towers = 0;
    while (doc.m_arrPrintList[towers]->m_nReportKind != kTowerList)
        ++towers;
    RECT row{};
    SendMessage(reports, LB_GETITEMRECT, WPARAM(towers), reinterpret_cast<LPARAM>(&row));
    driver.Click(reports, POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
    EXPECT_EQ(dialog->ShownReportIndex(), summary);
    Click(IDC_ADD_TO_TASKS);
    EXPECT_EQ(dialog->ShownReportIndex(), towers);
    EXPECT_EQ(dialog->ShownSelection().m_nReportKind, kTowerList);
    ASSERT_EQ(doc.m_arrPrintTask.GetSize(), 2);
    EXPECT_EQ(doc.m_arrPrintTask[1]->m_nReportKind, kTowerList);
    EXPECT_EQ(SendMessage(reports, LB_GETCURSEL, 0, 0), towers);

    // Both tasks unchecked (their boxes clicked): "连续打印" says why it prints nothing.
    for (int task = 0; task < 2; ++task) {
        SendMessage(tasks, LB_GETITEMRECT, WPARAM(task), reinterpret_cast<LPARAM>(&row));
        driver.Click(tasks, POINT{row.left + 6, (row.top + row.bottom) / 2});
        ASSERT_EQ(SendMessage(tasks, LB_GETCHECK, WPARAM(task), 0), BST_UNCHECKED);
    }
    Click(IDC_CONTINUOUS_PRINT);
    ASSERT_EQ(driver.MessageBoxes().size(), 3u);
    EXPECT_EQ(driver.MessageBoxes()[2].text, "连续打印任务列表中没有勾选的报表，没有打印。\n"
                                             "请勾选要打印的报表（或按“全选”），再按“连续打印”。");
    EXPECT_TRUE(FilesIn(folder / "forms").empty());
    dialog->DestroyWindow();
}

// What lombprint writes never depends on the print server: the sample's 41 forms printed with no
// server, with an office's server whose default queue is A4, and with one whose default is
// Letter, have the same pages, each of the same size and orientation.
TEST_F(PrintOutcomeTest, LombprintWritesTheSameWhateverPrintServerRuns) {
    ASSERT_TRUE(gdi::test::HaveTool("pdfinfo"));
    const std::filesystem::path estimate = folder / "sample.tnd";
    WriteEstimate(doc, estimate);
    // Each file's pages, as pdfinfo gives their sizes ("841.89 x 595.276 pts (A4)").
    using Pages = std::map<std::string, std::vector<std::string>>;
    const auto printWith = [&](const std::string& server) {
        const std::filesystem::path forms = folder / "forms";
        std::filesystem::remove_all(forms);
        std::filesystem::create_directories(forms);
        const LombprintRun run = RunLombprint(estimate, forms, "CUPS_SERVER=" + server);
        EXPECT_EQ(run.status, 0) << run.told;
        Pages pages;
        for (const std::string& file : FilesIn(forms)) {
            std::istringstream info(
                fvtest::RunTool("pdfinfo -f 1 -l 9999 '" + (forms / file).string() + "'"));
            for (std::string line; std::getline(info, line);)
                if (line.rfind("Page", 0) == 0 && line.find(" size:") != std::string::npos)
                    pages[file].push_back(line.substr(line.find(':') + 1));
        }
        return pages;
    };
    const Pages withoutServer = printWith("127.0.0.1:" + std::to_string(throwawaycups::FreePort()));
    EXPECT_EQ(withoutServer.size(), 41u);
    const std::vector<throwawaycups::Queue> office = throwawaycups::OfficeQueues();
    const std::vector<throwawaycups::Queue> letterFirst = {office[2], office[0], office[1]};
    for (const auto& queues : {office, letterFirst}) {
        SCOPED_TRACE("default " + queues.front().name);
        throwawaycups::ThrowAwayCups cups(queues);
        std::string why;
        if (!cups.Start(why))
            GTEST_SKIP() << why;
        EXPECT_EQ(printWith(cups.Server()), withoutServer);
    }
}

} // namespace printoutcometest
