// The report detail dialog driven as a person would: the tree and the column commands, typing a
// part's text, saving and opening "*.rep" files (a cut file keeps the report shown, no report
// writes no file), commands without a report, and the previews and prints it starts.

#include "OwnReportSupport.h"

#include "app/printing/OwnReportIds.h"
#include "app/printing/ReportDetailDlg.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Window.h"

#include <filesystem>
#include <fstream>

using namespace ownreport;

namespace {

class ReportDetailDlgTest : public OwnReportAppTest {
protected:
    // Runs the dialog; the steps act on it once it is up, then it is closed.
    void Run(std::function<void(CReportDetailDlg&)> steps) {
        CReportDetailDlg dialog;
        driver.WhenStalled([&] {
            steps(dialog);
            dialog.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    static HTREEITEM ItemOf(CTreeCtrl& tree, HTREEITEM from, DWORD_PTR data) {
        for (HTREEITEM item = from; item; item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemData(item) == data)
                return item;
            if (HTREEITEM found = ItemOf(tree, tree.GetChildItem(item), data))
                return found;
        }
        return nullptr;
    }
    static HTREEITEM Select(CReportDetailDlg& dialog, DWORD_PTR data) {
        HTREEITEM item = ItemOf(dialog.Tree(), dialog.Tree().GetRootItem(), data);
        EXPECT_NE(item, nullptr) << data;
        dialog.Tree().SelectItem(item);
        return item;
    }
    static void Press(CReportDetailDlg& dialog, int id) {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                           LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
    }
    static std::vector<std::pair<int, int>> Tree(const Report& report) {
        std::vector<std::pair<int, int>> columns;
        for (const auto& column : report.m_columns)
            columns.emplace_back(column->m_nId, column->m_nParentId);
        return columns;
    }
    void AnswerFile(const std::string& path) {
        driver.AnswerCommonDialog(
            [path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
    }
    std::string LastMessage() const {
        return driver.MessageBoxes().empty() ? std::string() : driver.MessageBoxes().back().text;
    }
};

TEST_F(ReportDetailDlgTest, ColumnCommandsBuildTheTree) {
    Run([&](CReportDetailDlg& dialog) {
        Press(dialog, IDC_DETAIL_NEW_FILE);
        Report& report = *dialog.GetReport();
        Select(dialog, kHeaderItem);
        Press(dialog, IDC_DETAIL_ADD_CHILD);
        Press(dialog, IDC_DETAIL_ADD_CHILD);
        EXPECT_EQ(Tree(report), (std::vector<std::pair<int, int>>{{101, 100}, {102, 100}}));
        EXPECT_EQ(ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_LEVEL)), "1");

        // A child under 101 makes it a group once it is left.
        Select(dialog, 101);
        Press(dialog, IDC_DETAIL_ADD_CHILD);
        Select(dialog, 102);
        EXPECT_EQ(report.GetColumn(101)->m_bGroup, 1);
        EXPECT_EQ(report.GetTotalCols(), 2);

        // A sibling goes right after the selected column, and is selected.
        Select(dialog, 101);
        Press(dialog, IDC_DETAIL_ADD_SIBLING);
        EXPECT_EQ(Tree(report),
                  (std::vector<std::pair<int, int>>{{101, 100}, {104, 100}, {102, 100}, {103, 101}}));
        EXPECT_EQ(dialog.Tree().GetItemData(dialog.Tree().GetSelectedItem()), 104u);

        // "表头" has no parent: a sibling of it is refused.
        Select(dialog, kHeaderItem);
        Press(dialog, IDC_DETAIL_ADD_SIBLING);
        EXPECT_EQ(report.m_columns.size(), 4u);

        // A group with children stays; its last child goes and it is a group no more.
        Select(dialog, 101);
        Press(dialog, IDC_DETAIL_DELETE);
        EXPECT_EQ(LastMessage(), "Please del col on the children");
        EXPECT_NE(report.GetColumn(101), nullptr);
        Select(dialog, 103);
        Press(dialog, IDC_DETAIL_DELETE);
        EXPECT_EQ(report.GetColumn(103), nullptr);
        EXPECT_EQ(report.GetColumn(101)->m_bGroup, 0);
        EXPECT_EQ(ItemOf(dialog.Tree(), dialog.Tree().GetRootItem(), 103), nullptr);
    });
}

TEST_F(ReportDetailDlgTest, TypingRenamesThePartAndLeavingStoresIt) {
    Run([&](CReportDetailDlg& dialog) {
        Press(dialog, IDC_DETAIL_NEW_FILE);
        HTREEITEM centre = Select(dialog, 2);
        dialog.SetDlgItemText(IDC_DETAIL_TEXT, "工程量表");
        EXPECT_EQ(dialog.Tree().GetItemText(centre), "中:工程量表");
        ::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_HEADER_BOLD), BM_SETCHECK, BST_CHECKED, 0);
        Select(dialog, 1);
        const PrintObject& part = dialog.GetReport()->m_title.m_parts[1];
        EXPECT_EQ(part.m_strText, "工程量表");
        EXPECT_EQ(part.m_bBold, 1);
        EXPECT_EQ(part.m_strFaceName, "宋体");
        EXPECT_EQ(part.m_nSize, 12);
    });
}

TEST_F(ReportDetailDlgTest, SavedReportsOpenAgainAndCutFilesKeepTheShownOne) {
    const std::string path = folder.Path("工程量表.rep");
    Run([&](CReportDetailDlg& dialog) {
        Press(dialog, IDC_DETAIL_NEW_FILE);
        Select(dialog, kHeaderItem);
        Press(dialog, IDC_DETAIL_ADD_CHILD);
        Select(dialog, 101);
        dialog.SetDlgItemText(IDC_DETAIL_TEXT, "序号");
        dialog.SetDlgItemText(IDC_DETAIL_WIDTH, "12");
        AnswerFile(path);
        Press(dialog, IDC_DETAIL_SAVE_AS); // the selected column's edits go with it
        ASSERT_TRUE(std::filesystem::exists(path));

        Press(dialog, IDC_DETAIL_NEW_FILE);
        AnswerFile(path);
        Press(dialog, IDC_DETAIL_OPEN_FILE);
        Report& opened = *dialog.GetReport();
        ASSERT_EQ(opened.m_columns.size(), 1u);
        EXPECT_EQ(opened.m_columns[0]->m_header.m_strText, "序号");
        EXPECT_EQ(opened.m_columns[0]->m_nWidth, 12);
        EXPECT_EQ(opened.m_strFileName, "工程量表.rep");
        EXPECT_EQ(dialog.Tree().GetItemText(ItemOf(dialog.Tree(), dialog.Tree().GetRootItem(), 101)),
                  "序号");

        // A file cut short: the message, and the report shown stays.
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - 5);
        AnswerFile(path);
        Press(dialog, IDC_DETAIL_OPEN_FILE);
        EXPECT_EQ(LastMessage().rfind("report open error", 0), 0u);
        EXPECT_EQ(dialog.GetReport(), &opened);
        EXPECT_NE(ItemOf(dialog.Tree(), dialog.Tree().GetRootItem(), 101), nullptr);
    });
}

TEST_F(ReportDetailDlgTest, WithoutAReportCommandsSaySoAndCreateNothing) {
    const struct {
        int id;
        const char* message;
    } cases[] = {
        {IDC_DETAIL_SAVE_AS, "m_pReport=NULL,can not save as"},
        {IDC_DETAIL_ADD_CHILD, "m_pReport=NULL,can not add new children col"},
        {IDC_DETAIL_ADD_SIBLING, "m_pReport=NULL,can not add new children col"},
        {IDC_DETAIL_DELETE, "m_pReport=NULL,can not del col"},
        {IDC_DETAIL_PREVIEW1, "报表格式指针=NULL，无法进行打印预览！"},
        {IDC_DETAIL_PRINT1, "报表格式指针=NULL，无法进行打印预览！"},
        {IDC_DETAIL_PREVIEW2, "报表格式指针=NULL，无法进行打印预览！"},
        {IDC_DETAIL_PREVIEW2_BAR, "报表格式指针=NULL，无法进行打印预览！"},
        {IDC_DETAIL_PRINT2, "报表格式指针=NULL，无法进行打印预览！"},
        {IDC_DETAIL_EXCEL, "报表格式指针=NULL，无法进行打印预览！"},
    };
    Run([&](CReportDetailDlg& dialog) {
        for (const auto& c : cases) {
            Press(dialog, c.id);
            EXPECT_EQ(LastMessage(), c.message) << c.id;
        }
    });
    EXPECT_TRUE(driver.CommonDialogs().empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              std::count_if(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator(),
                            [](const auto& entry) { return entry.is_directory(); }));
}

TEST_F(ReportDetailDlgTest, PreviewsAndPrintsGiveTheDialogAndTheMainWindowBack) {
    Run([&](CReportDetailDlg& dialog) {
        Press(dialog, IDC_DETAIL_NEW_FILE);
        dialog.GetReport()->m_title.m_parts[1].m_strText = "工程量表";
        // Scheme 1: the frame hides the main window and the dialog until it closes.
        Press(dialog, IDC_DETAIL_PREVIEW1);
        Settle();
        CWnd* frame = app.m_pMainWnd;
        ASSERT_NE(frame, main);
        EXPECT_FALSE(dialog.IsWindowVisible());
        EXPECT_FALSE(main->IsWindowVisible());
        frame->SendMessage(WM_CLOSE);
        Settle();
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_TRUE(main->IsWindowVisible());
        EXPECT_EQ(app.m_pMainWnd, main);

        // Scheme 2 replaces the main window only.
        Press(dialog, IDC_DETAIL_PREVIEW2);
        Settle();
        EXPECT_NE(app.m_pMainWnd, main);
        EXPECT_TRUE(dialog.IsWindowVisible());
        app.m_pMainWnd->SendMessage(WM_CLOSE);
        Settle();
        EXPECT_EQ(app.m_pMainWnd, main);
        EXPECT_TRUE(main->IsWindowVisible());

        // The own print loop.
        AnswerPrintDialog();
        Press(dialog, IDC_DETAIL_PRINT2);
        const auto printed = PdfPages("工程量表");
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_NE(printed[0].find("工程量表"), std::string::npos);
        EXPECT_TRUE(dialog.IsWindowVisible());
        EXPECT_TRUE(main->IsWindowEnabled());
    });
}

} // namespace
