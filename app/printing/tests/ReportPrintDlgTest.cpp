// The report print dialog on the sample estimate, driven as the cost engineer uses it: the forms
// of the report list shown in the preview and in the display viewer, a form printed onto the
// built-in PDF printer, a task list printed as one numbered set, columns switched off, a template
// kept as a "*.rpt" file and used by another document. The engine is the server's own
// (libfvegn30.so), created by ProgID as the program creates it.
#include "PrintingTestSupport.h"

#include "app/printing/PrintingIds.h"
#include "app/printing/PrintingResources.h"
#include "app/printing/ReportPrintDlg.h"

#include "data/tests/ContentLoading.h"

#include "fvegn30/FVPrinter.h"

#include "platform/base/File.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/GdiTestSupport.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/RichEditCtrl.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace printtest;

namespace {

std::string WithoutBlanks(const std::string& text) {
    std::string kept;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 3, "\u3000") == 0) {
            i += 2;
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(text[i])))
            kept += text[i];
    }
    return kept;
}

// A visible top-level window with the caption, or null.
HWND WindowCaptioned(const std::string& caption) {
    for (HWND window : ui::TopLevelWindows())
        if (IsWindowVisible(window) && ui::GetWindowText(window).str() == caption)
            return window;
    return nullptr;
}

class ReportPrintDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool registered = [] {
            ui::ModuleResources resources;
            AddPrintingResources(resources);
            ui::RegisterResources("lomb", std::move(resources), true);
            AfxInitRichEdit2();
            return true;
        }();
        (void)registered;
        gdi::SetCupsEnabled(false);
        LoadProgramSystemData();
        content::LoadImage(doc, "Samples", "sample.tnd");
        doc.CalculateCosts();
        folder = std::filesystem::temp_directory_path() /
                 ("lomb-printdlg-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ::setenv("LOMB_PRINT_OUTPUT", folder.c_str(), 1);
    }
    void TearDown() override {
        for (auto& open : dialogs)
            if (open->GetSafeHwnd())
                open->DestroyWindow();
        ::unsetenv("LOMB_PRINT_OUTPUT");
        std::filesystem::remove_all(folder);
    }

    // The dialog opened on the document, as the child frame opens it (here modeless, so that the
    // test drives it while it is open).
    CReportPrintDlg& Open(CLombDoc& document) {
        auto& dialog = *dialogs.emplace_back(std::make_unique<CReportPrintDlg>());
        dialog.m_pDocument = &document;
        EXPECT_TRUE(dialog.Create(IDD_REPORT_PRINT));
        driver.Pump();
        return dialog;
    }
    static HWND Item(CReportPrintDlg& dialog, int id) { return ::GetDlgItem(dialog.m_hWnd, id); }
    void Command(CReportPrintDlg& dialog, int id, UINT code = BN_CLICKED) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                           reinterpret_cast<LPARAM>(Item(dialog, id)));
        driver.Pump();
    }
    // Answers the next print-object dialog with the first object of its tree (or with no
    // selection when the tree is empty).
    void AnswerPrintObject(bool accept = true) {
        driver.WhenStalled([accept] {
            HWND picker = WindowCaptioned("选择打印对象");
            ASSERT_TRUE(picker);
            if (!accept) {
                PostMessage(picker, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            HWND tree = GetDlgItem(picker, IDC_PRINT_OBJECT_TREE);
            auto root = reinterpret_cast<HTREEITEM>(
                SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            if (root)
                SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
            PostMessage(picker, WM_COMMAND, IDOK, 0);
        });
    }
    // Shows the report-list row (a double click), choosing the first print object.
    void ShowReport(CReportPrintDlg& dialog, int row) {
        SendMessage(Item(dialog, IDC_REPORT_LIST), LB_SETCURSEL, WPARAM(row), 0);
        const PrintList& entry = *dialog.m_pDocument->m_arrPrintList[row];
        if (KindHasPrintObject(entry.m_nReportKind))
            AnswerPrintObject();
        Command(dialog, IDC_REPORT_LIST, LBN_DBLCLK);
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    int RowOfKind(CLombDoc& document, int kind) {
        for (int i = 0; i < document.m_arrPrintList.GetSize(); ++i)
            if (document.m_arrPrintList[i]->m_nReportKind == kind)
                return i;
        ADD_FAILURE() << "no report of kind " << kind;
        return 0;
    }
    void SelectTab(CReportPrintDlg& dialog, int tab) {
        HWND tabs = Item(dialog, IDC_VIEW_TABS);
        RECT item;
        SendMessage(tabs, TCM_GETITEMRECT, WPARAM(tab), reinterpret_cast<LPARAM>(&item));
        driver.Click(tabs, POINT{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    }
    static int PreviewPages(CReportPrintDlg& dialog) {
        SHORT pages = 0;
        dialog.PrintViewer()->get_PageCount(&pages);
        return pages;
    }
    // The texts of every PDF printed so far, page by page, blanks removed.
    std::vector<std::string> PrintedPages() {
        std::vector<std::filesystem::path> files;
        for (const auto& file : std::filesystem::directory_iterator(folder))
            if (file.path().extension() == ".pdf")
                files.push_back(file.path());
        std::vector<std::string> pages;
        for (const auto& pdf : files) {
            const int count = std::stoi(
                gdi::test::InfoField(gdi::test::RunTool("pdfinfo", pdf), "Pages"));
            for (int page = 1; page <= count; ++page) {
                const std::string number = std::to_string(page);
                pages.push_back(WithoutBlanks(gdi::test::RunTool(
                    ("pdftotext -layout -f " + number + " -l " + number).c_str(), pdf)));
            }
        }
        return pages;
    }

    ui::TestDriver driver;
    CLombDoc doc;
    std::filesystem::path folder;
    std::vector<std::unique_ptr<CReportPrintDlg>> dialogs;
};

TEST_F(ReportPrintDlgTest, AnEmptyReportListIsFilledFromTheCatalogueAndNothingIsShown) {
    ASSERT_EQ(doc.m_arrPrintList.GetSize(), 0);
    CReportPrintDlg& dialog = Open(doc);
    const std::vector<ReportCatalogueEntry> catalogue = GetReportCatalogue();
    ASSERT_EQ(doc.m_arrPrintList.GetSize(), int(catalogue.size()));
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const PrintList& entry = *doc.m_arrPrintList[int(i)];
        EXPECT_EQ(entry.m_strName, catalogue[i].m_strName);
        EXPECT_EQ(entry.m_nReportKind, catalogue[i].m_nReportKind);
        EXPECT_FALSE(entry.m_strTemplate.IsEmpty()) << entry.m_strName.str();
    }
    EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCOUNT, 0, 0), LRESULT(catalogue.size()));
    EXPECT_EQ(SendMessage(Item(dialog, IDC_REPORT_LIST), LB_GETCURSEL, 0, 0), 0);
    EXPECT_FALSE(dialog.IsEntryShown());
    EXPECT_TRUE(doc.IsModified());
    // The browse tab opens only once a form has been previewed.
    SelectTab(dialog, 1);
    EXPECT_EQ(SendMessage(Item(dialog, IDC_VIEW_TABS), TCM_GETCURSEL, 0, 0), 0);
}

} // namespace
