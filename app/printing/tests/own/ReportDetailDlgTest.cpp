// The report detail dialog driven as a person would: the tree and the column commands (none below
// the header's deepest level), typing a part's text, saving and opening "*.rep" files (a cut file
// keeps the report shown, no report writes no file), commands without a report, and the previews
// and prints it starts.

#include "OwnReportSupport.h"

#include "app/printing/OwnReportIds.h"
#include "app/printing/ReportDetailDlg.h"

#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/SystemColors.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Printing.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    // Runs the dialog; each step runs at a stall of its loop, so that the clicks it queues are
    // handled before the next step looks. The dialog is closed after the last.
    void RunSteps(std::vector<std::function<void(CReportDetailDlg&)>> steps) {
        CReportDetailDlg dialog;
        for (auto& step : steps)
            driver.WhenStalled([&dialog, step] { step(dialog); });
        driver.WhenStalled([&] { dialog.EndDialog(IDCANCEL); });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    void ClickButton(CReportDetailDlg& dialog, int id) {
        driver.Click(::GetDlgItem(dialog.m_hWnd, id));
    }
    void ClickItem(CReportDetailDlg& dialog, DWORD_PTR data) {
        CTreeCtrl& tree = dialog.Tree();
        HTREEITEM item = ItemOf(tree, tree.GetRootItem(), data);
        ASSERT_NE(item, nullptr) << data;
        tree.EnsureVisible(item); // its branch opened, as its expand box opens it
        RECT rect{};
        ASSERT_TRUE(tree.GetItemRect(item, &rect, TRUE)) << data;
        driver.Click(tree.m_hWnd, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    }
    // The colour the picker's swatch shows.
    static COLORREF Swatch(CReportDetailDlg& dialog, int id) {
        HWND picker = ::GetDlgItem(dialog.m_hWnd, id);
        RECT client{};
        ::GetClientRect(picker, &client);
        auto image = ui::RenderWindow(picker);
        return image ? image->Pixel(8, client.bottom / 2) : COLORREF(-1);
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

// A column on the header's deepest level takes no child: the message says why, and leaving the
// column keeps it a leaf. A column a level up still takes one. The deep items lie right of the
// tree's window, so they are reached with the keys.
TEST_F(ReportDetailDlgTest, TheDeepestLevelTakesNoChild) {
    const std::string path = folder.Path("深表头.rep");
    CString error;
    ASSERT_TRUE(WriteReportFile(*ChainOfGroups(kMostHeaderLevels), path.c_str(), &error))
        << error.str();
    const int deepest = kReportRootId + kMostHeaderLevels;
    RunSteps({
        [&](CReportDetailDlg& dialog) {
            AnswerFile(path);
            ClickButton(dialog, IDC_DETAIL_OPEN_FILE);
        },
        [&](CReportDetailDlg& dialog) {
            // Right opens an item, then goes to its first child.
            ClickItem(dialog, kHeaderItem);
            for (int i = 0; i < 2 * kMostHeaderLevels; ++i)
                driver.Press(VK_RIGHT);
        },
        [&](CReportDetailDlg& dialog) {
            EXPECT_EQ(dialog.Tree().GetItemData(dialog.Tree().GetSelectedItem()), DWORD_PTR(deepest));
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
        },
        [&](CReportDetailDlg& dialog) {
            EXPECT_EQ(LastMessage(), "表头最多 32 层，所选的列已在最下一层，不能再加下级列。");
            EXPECT_FALSE(dialog.Tree().ItemHasChildren(dialog.Tree().GetSelectedItem()));
            // The last row shows the deepest column; the one above it is its parent.
            ClickItem(dialog, kHeaderItem);
            driver.Press(VK_END);
            driver.Press(VK_UP);
        },
        [&](CReportDetailDlg& dialog) {
            Report& report = *dialog.GetReport();
            EXPECT_EQ(report.m_columns.size(), size_t(kMostHeaderLevels));
            EXPECT_EQ(report.GetColumn(deepest)->m_bGroup, 0);
            EXPECT_EQ(dialog.Tree().GetItemData(dialog.Tree().GetSelectedItem()),
                      DWORD_PTR(deepest - 1));
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
        },
        [&](CReportDetailDlg& dialog) {
            Report& report = *dialog.GetReport();
            ASSERT_EQ(report.m_columns.size(), size_t(kMostHeaderLevels) + 1);
            EXPECT_EQ(report.GetColumnDepth(report.m_columns.back()->m_nId), kMostHeaderLevels);
            EXPECT_EQ(driver.MessageBoxes().size(), 1u);
        },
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

// Enter in each box of the panel, as a person ends a typed text, stores it into the report and
// keeps the dialog open: a width that is no width is refused there and then. The report typed in
// is asked about when Escape would close the dialog, and saved.
TEST_F(ReportDetailDlgTest, EnterInABoxStoresItsTextAndKeepsTheReport) {
    const std::string path = folder.Path("工程量汇总表.rep");
    CReportDetailDlg dialog;
    const auto retype = [&](HWND box, const char* text) {
        driver.Click(box);
        driver.Press(VK_HOME);
        driver.Press(VK_END, ui::TestDriver::Shift);
        driver.Press(VK_DELETE);
        driver.Type(text);
        driver.Press(VK_RETURN);
    };
    const auto box = [&](int id) { return ::GetDlgItem(dialog.m_hWnd, id); };
    const std::vector<std::function<void()>> steps = {
        [&] { ClickButton(dialog, IDC_DETAIL_NEW_FILE); },
        [&] { ClickItem(dialog, 2); }, // the title's centre part
        [&] { retype(box(IDC_DETAIL_TEXT), "工程量汇总表"); },
        [&] {
            EXPECT_TRUE(dialog.IsWindowVisible());
            EXPECT_EQ(dialog.GetReport()->m_title.m_parts[1].m_strText, "工程量汇总表");
            ClickItem(dialog, kHeaderItem);
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
        },
        [&] { ClickItem(dialog, 101); },
        [&] { retype(box(IDC_DETAIL_WIDTH), "3x"); },
        [&] {
            EXPECT_EQ(LastMessage(), "列“新建列”的宽度“3x”不能用：宽度须是 0 到 65535 之间的整数。");
            retype(box(IDC_DETAIL_WIDTH), "30");
        },
        [&] { retype(::GetWindow(box(IDC_DETAIL_HEADER_FACE), GW_CHILD), "黑体"); },
        [&] {
            const TableHeader& column = *dialog.GetReport()->GetColumn(101);
            EXPECT_EQ(column.m_nWidth, 30);
            EXPECT_EQ(column.m_header.m_strFaceName, "黑体");
            EXPECT_EQ(driver.MessageBoxes().size(), 1u);
            driver.AnswerMessageBox(IDYES);
            AnswerFile(path);
            driver.Press(VK_ESCAPE);
        },
    };
    for (const auto& step : steps)
        driver.WhenStalled(step);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(LastMessage(), "是否保存对 新建的报表格式 的更改?");
    CString error;
    const std::unique_ptr<Report> saved = ReadReportFile(path.c_str(), &error);
    ASSERT_TRUE(saved) << error.str();
    EXPECT_EQ(saved->m_title.m_parts[1].m_strText, "工程量汇总表");
    ASSERT_EQ(saved->m_columns.size(), 1u);
    EXPECT_EQ(saved->m_columns[0]->m_nWidth, 30);
    EXPECT_EQ(saved->m_columns[0]->m_header.m_strFaceName, "黑体");
}

// Every way out of a report that differs from its file asks first, a text typed and not yet
// stored included: 取消 keeps the dialog and the report, 否 closes it as the way out does. A
// report as its file holds it closes at once, and "New file" and "Open file" ask the same before
// they replace a changed one.
TEST_F(ReportDetailDlgTest, EveryWayOutOfAChangedReportAsksFirst) {
    const std::string path = folder.Path("表.rep");
    CString error;
    ASSERT_TRUE(WriteReportFile(*ReportWithColumns({{101, 100, 20, 0, "名称"}}), path.c_str(), &error))
        << error.str();
    // The file opened, then "合计" typed after the column's caption (and not yet stored).
    const auto open = [&](CReportDetailDlg& dialog) {
        AnswerFile(path);
        ClickButton(dialog, IDC_DETAIL_OPEN_FILE);
    };
    const auto type = [&](CReportDetailDlg& dialog) {
        ClickItem(dialog, 101);
        driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_TEXT));
        driver.Press(VK_END);
        driver.Type("合计");
    };
    const char* const kQuestion = "是否保存对 表.rep 的更改?";
    const struct {
        const char* road;
        std::function<void(CReportDetailDlg&)> take;
        INT_PTR result;
    } roads[] = {
        {"Escape", [&](CReportDetailDlg&) { driver.Press(VK_ESCAPE); }, IDCANCEL},
        {"Alt+F4", [&](CReportDetailDlg&) { driver.Press(VK_F4, ui::TestDriver::Alt); }, IDCANCEL},
        {"确定", [&](CReportDetailDlg& dialog) { ClickButton(dialog, IDOK); }, IDOK},
        {"Enter in the tree",
         [&](CReportDetailDlg& dialog) {
             ClickItem(dialog, 1);
             driver.Press(VK_RETURN);
         },
         IDOK},
    };
    for (const auto& road : roads) {
        CReportDetailDlg dialog;
        const size_t before = driver.MessageBoxes().size();
        driver.WhenStalled([&] { open(dialog); });
        driver.WhenStalled([&] { type(dialog); });
        driver.WhenStalled([&] {
            driver.AnswerMessageBox(IDCANCEL);
            road.take(dialog);
        });
        driver.WhenStalled([&] {
            ASSERT_EQ(driver.MessageBoxes().size(), before + 1) << road.road;
            EXPECT_EQ(LastMessage(), kQuestion) << road.road;
            EXPECT_TRUE(dialog.IsWindowVisible()) << road.road;
            driver.AnswerMessageBox(IDNO);
            road.take(dialog);
        });
        EXPECT_EQ(dialog.DoModal(), road.result) << road.road;
        EXPECT_EQ(driver.MessageBoxes().size(), before + 2) << road.road;
        EXPECT_EQ(driver.PendingSteps(), 0u) << road.road;
    }
    // Nothing written: the file holds the report as it was.
    const std::unique_ptr<Report> kept = ReadReportFile(path.c_str(), &error);
    ASSERT_TRUE(kept) << error.str();
    EXPECT_EQ(kept->m_columns[0]->m_header.m_strText, "名称");

    const size_t before = driver.MessageBoxes().size();
    const size_t fileDialogs = driver.CommonDialogs().size();
    CReportDetailDlg dialog;
    Report* shown = nullptr;
    const std::vector<std::function<void()>> steps = {
        [&] { open(dialog); },
        [&] { type(dialog); },
        [&] {
            shown = dialog.GetReport();
            driver.AnswerMessageBox(IDCANCEL);
            ClickButton(dialog, IDC_DETAIL_NEW_FILE);
        },
        [&] {
            driver.AnswerMessageBox(IDCANCEL);
            ClickButton(dialog, IDC_DETAIL_OPEN_FILE);
        },
        [&] {
            EXPECT_EQ(dialog.GetReport(), shown);
            EXPECT_EQ(driver.CommonDialogs().size(), fileDialogs + 1) << "only the first open";
            EXPECT_EQ(dialog.Tree().GetItemText(ItemOf(dialog.Tree(), dialog.Tree().GetRootItem(), 101)),
                      "名称合计");
            driver.AnswerMessageBox(IDNO);
            ClickButton(dialog, IDC_DETAIL_NEW_FILE);
        },
        [&] {
            EXPECT_NE(dialog.GetReport(), shown);
            EXPECT_TRUE(dialog.GetReport()->m_columns.empty());
            // A new report, untouched, goes without a question.
            driver.Press(VK_ESCAPE);
        },
    };
    for (const auto& step : steps)
        driver.WhenStalled(step);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.PendingSteps(), 0u);
    EXPECT_EQ(driver.MessageBoxes().size(), before + 3);
    // Nor does a report as its file holds it, an item looked at.
    CReportDetailDlg unchanged;
    driver.WhenStalled([&] { open(unchanged); });
    driver.WhenStalled([&] {
        ClickItem(unchanged, 101);
        driver.Press(VK_ESCAPE);
    });
    EXPECT_EQ(unchanged.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.MessageBoxes().size(), before + 3);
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

// Escape closes each preview as its close button does, with the keyboard where the preview put
// it or on a toolbar button just clicked: the main window and the generator come back.
TEST_F(ReportDetailDlgTest, EscapeClosesThePreviews) {
    const struct {
        const char* what;
        int preview;
        UINT clickedFirst; // a button of the preview's toolbar, or none
    } cases[] = {
        {"测试预览(方案1)", IDC_DETAIL_PREVIEW1, 0},
        {"测试预览(方案1), 放大 clicked", IDC_DETAIL_PREVIEW1, AFX_ID_PREVIEW_ZOOMIN},
        {"测试预览方案2", IDC_DETAIL_PREVIEW2, 0},
        {"测试预览方案2, 放大 clicked", IDC_DETAIL_PREVIEW2, AFX_ID_PREVIEW_ZOOMIN},
        {"更改预鉴工具栏", IDC_DETAIL_PREVIEW2_BAR, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND preview = nullptr;
        RunSteps({
            [&](CReportDetailDlg& dialog) { ClickButton(dialog, IDC_DETAIL_NEW_FILE); },
            [&](CReportDetailDlg& dialog) { ClickButton(dialog, c.preview); },
            [&](CReportDetailDlg&) {
                ASSERT_NE(app.m_pMainWnd, main);
                preview = app.m_pMainWnd->m_hWnd;
                if (!c.clickedFirst)
                    return;
                CWnd* button = app.m_pMainWnd->GetDescendantWindow(int(c.clickedFirst), FALSE);
                ASSERT_NE(button, nullptr);
                driver.Click(button->m_hWnd);
            },
            [&](CReportDetailDlg&) { driver.Press(VK_ESCAPE); },
            [&](CReportDetailDlg& dialog) {
                EXPECT_FALSE(::IsWindow(preview));
                EXPECT_EQ(app.m_pMainWnd, main);
                EXPECT_TRUE(main->IsWindowVisible());
                EXPECT_TRUE(dialog.IsWindowVisible());
                if (::IsWindow(preview))
                    ::SendMessage(preview, WM_CLOSE, 0, 0);
            },
        });
    }
}

// A width typed for a column is a whole number from 0 to the widest a column may be: anything
// else is refused when the column is left, or printed, with a message naming the range, and the
// column stays selected with its width as it was.
TEST_F(ReportDetailDlgTest, AWidthTheReportCannotHoldIsRefusedNamingTheRange) {
    const struct {
        const char* typed;
        int stored; // -1: refused
    } cases[] = {
        {"70000", -1},
        {"-1", -1},
        {"12a", -1},
        {"99999999999999999999", -1},
        {" 65535 ", kMostColumnWidth},
        {"", 0},
        {"40", 40},
    };
    const auto typeWidth = [&](CReportDetailDlg& dialog, const char* text) {
        driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_WIDTH));
        driver.Press(VK_HOME);
        driver.Press(VK_END, ui::TestDriver::Shift);
        driver.Press(VK_DELETE);
        driver.Type(text);
    };
    int width = 0;
    std::vector<std::function<void(CReportDetailDlg&)>> steps{
        [&](CReportDetailDlg& dialog) { ClickButton(dialog, IDC_DETAIL_NEW_FILE); },
        [&](CReportDetailDlg& dialog) {
            ClickItem(dialog, kHeaderItem);
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
        },
        [&](CReportDetailDlg& dialog) { ClickItem(dialog, 101); },
    };
    for (const auto& c : cases) {
        steps.push_back([&](CReportDetailDlg& dialog) {
            width = dialog.GetReport()->GetColumn(101)->m_nWidth;
            typeWidth(dialog, c.typed);
            ClickItem(dialog, 2); // the title's centre part
        });
        steps.push_back([&](CReportDetailDlg& dialog) {
            const DWORD_PTR selected = dialog.Tree().GetItemData(dialog.Tree().GetSelectedItem());
            const TableHeader& column = *dialog.GetReport()->GetColumn(101);
            if (c.stored >= 0) {
                EXPECT_EQ(selected, 2u) << c.typed;
                EXPECT_EQ(column.m_nWidth, c.stored) << c.typed;
                ClickItem(dialog, 101);
                return;
            }
            EXPECT_EQ(LastMessage(), std::string("列“新建列”的宽度“") + c.typed +
                                         "”不能用：宽度须是 0 到 65535 之间的整数。");
            EXPECT_EQ(selected, 101u) << c.typed;
            EXPECT_EQ(column.m_nWidth, width) << c.typed;
        });
    }
    // A refused width keeps the report from printing too.
    steps.push_back([&](CReportDetailDlg& dialog) {
        typeWidth(dialog, "100000");
        ClickButton(dialog, IDC_DETAIL_PREVIEW2);
    });
    steps.push_back([&](CReportDetailDlg&) {
        EXPECT_EQ(LastMessage(),
                  "列“新建列”的宽度“100000”不能用：宽度须是 0 到 65535 之间的整数。");
        EXPECT_EQ(app.m_pMainWnd, main);
        EXPECT_EQ(driver.MessageBoxes().size(), 5u);
    });
    RunSteps(std::move(steps));
}

// A stored table wider than the page prints its title and its columns, scaled to the page.
TEST_F(ReportDetailDlgTest, AStoredTableWiderThanThePagePrintsItsTitleAndColumns) {
    const std::string path = folder.Path("宽表.rep");
    auto wide = ReportWithColumns({{101, 100, 2500, 0, "名称"}, {102, 100, 2500, 0, "数量"}});
    wide->m_title.m_parts[1].m_strText = "工程量汇总表";
    CString error;
    ASSERT_TRUE(WriteReportFile(*wide, path.c_str(), &error)) << error.str();
    RunSteps({
        [&](CReportDetailDlg& dialog) {
            AnswerFile(path);
            ClickButton(dialog, IDC_DETAIL_OPEN_FILE);
        },
        [&](CReportDetailDlg& dialog) {
            AnswerPrintDialog();
            ClickButton(dialog, IDC_DETAIL_PRINT2);
        },
        [&](CReportDetailDlg&) {
            const auto printed = PdfPages("工程量汇总表");
            ASSERT_EQ(printed.size(), 1u);
            for (const char* text : {"工程量汇总表", "名称", "数量"})
                EXPECT_NE(printed[0].find(text), std::string::npos) << text;
        },
    });
}

// New columns are wide enough for their captions: the preview shows them side by side, and the
// width edit holds the width, which leaving the column keeps, for a child and for a sibling.
TEST_F(ReportDetailDlgTest, NewColumnsShowTheirCaptionsInThePreview) {
    RunSteps({
        [&](CReportDetailDlg& dialog) { ClickButton(dialog, IDC_DETAIL_NEW_FILE); },
        [&](CReportDetailDlg& dialog) {
            ClickItem(dialog, kHeaderItem);
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
        },
        [&](CReportDetailDlg& dialog) { ClickItem(dialog, 102); },
        [&](CReportDetailDlg& dialog) { ClickButton(dialog, IDC_DETAIL_ADD_SIBLING); },
        [&](CReportDetailDlg& dialog) {
            // The sibling is selected and its width shown; leaving it keeps the width.
            Report& report = *dialog.GetReport();
            ASSERT_NE(report.GetColumn(103), nullptr);
            EXPECT_EQ(std::atoi(ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_WIDTH))
                                    .c_str()),
                      report.GetColumn(103)->m_nWidth);
            ClickItem(dialog, 101);
        },
        [&](CReportDetailDlg& dialog) {
            Report& report = *dialog.GetReport();
            for (int id : {101, 102, 103})
                EXPECT_GE(report.GetColumn(id)->m_nWidth, 10) << id;
            ClickButton(dialog, IDC_DETAIL_PREVIEW1);
        },
        [&](CReportDetailDlg&) {
            auto* preview =
                dynamic_cast<CPreviewView*>(app.m_pMainWnd->GetDlgItem(AFX_IDW_PANE_FIRST));
            ASSERT_NE(preview, nullptr);
            const auto* records = gdi::MetafileRecords(preview->GetPageMetafile(1));
            ASSERT_NE(records, nullptr);
            std::vector<gdi::TextRecord> captions;
            for (const gdi::DrawingRecord& record : *records)
                if (const gdi::TextRecord* text = record.Text(); text && text->text == "新建列")
                    captions.push_back(*text);
            ASSERT_EQ(captions.size(), 3u);
            for (size_t i = 1; i < captions.size(); ++i)
                EXPECT_GE(captions[i].x, captions[i - 1].x + captions[i - 1].width) << i;
            CWnd* close = app.m_pMainWnd->GetDescendantWindow(AFX_ID_PREVIEW_CLOSE, FALSE);
            ASSERT_NE(close, nullptr);
            driver.Click(close->m_hWnd);
        },
        [&](CReportDetailDlg& dialog) { EXPECT_TRUE(dialog.IsWindowVisible()); },
    });
}

// The colour pickers show the colours that will be used: a column's own colours when it is
// chosen (a new column's black text on no fill), a part's text colour; a picker of what the
// selected item has not (all of them with nothing selected, on a new report) shows no colour and
// takes none.
TEST_F(ReportDetailDlgTest, TheColourPickersShowTheColoursThatWillBeUsed) {
    static constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kRed = RGB(255, 0, 0);
    enum Shown { nothing, part, column };
    const auto expectSwatches = [](CReportDetailDlg& dialog, COLORREF headerBack,
                                   const char* when, Shown shown = column) {
        const COLORREF none = ::GetSysColor(COLOR_BTNFACE);
        const struct {
            int id;
            COLORREF colour;
            bool used;
        } pickers[] = {{IDC_DETAIL_HEADER_COLOR, kBlack, shown != nothing},
                       {IDC_DETAIL_HEADER_BACK, headerBack, shown == column},
                       {IDC_DETAIL_BODY_COLOR, kBlack, shown == column},
                       {IDC_DETAIL_BODY_BACK, kWhite, shown == column}};
        for (const auto& p : pickers) {
            EXPECT_EQ(Swatch(dialog, p.id), p.used ? p.colour : none) << when << " " << p.id;
            EXPECT_EQ(::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, p.id)) != FALSE, p.used)
                << when << " " << p.id;
        }
    };
    RunSteps({
        [&](CReportDetailDlg& dialog) {
            expectSwatches(dialog, kWhite, "opened", nothing);
            ClickButton(dialog, IDC_DETAIL_NEW_FILE);
        },
        [&](CReportDetailDlg& dialog) {
            expectSwatches(dialog, kWhite, "a new report", nothing);
            ClickItem(dialog, kHeaderItem);
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
        },
        [&](CReportDetailDlg& dialog) { ClickItem(dialog, 101); },
        [&](CReportDetailDlg& dialog) {
            expectSwatches(dialog, kWhite, "a new column");
            driver.AnswerCommonDialog(
                [](ui::CommonDialogKind, HWND box) { ui::AnswerColorDialog(box, kRed); });
            ClickButton(dialog, IDC_DETAIL_HEADER_BACK);
        },
        [&](CReportDetailDlg& dialog) {
            expectSwatches(dialog, kRed, "a red header fill chosen");
            ClickItem(dialog, 2); // the title's centre part
        },
        [&](CReportDetailDlg& dialog) {
            EXPECT_EQ(dialog.GetReport()->GetColumn(101)->m_headerBack, kRed);
            expectSwatches(dialog, kWhite, "a part", part);
            ClickItem(dialog, 101);
        },
        [&](CReportDetailDlg& dialog) {
            expectSwatches(dialog, kRed, "the column again");
            driver.AnswerMessageBox(IDNO); // the report built here is not kept
            ClickButton(dialog, IDC_DETAIL_NEW_FILE);
        },
        [&](CReportDetailDlg& dialog) { expectSwatches(dialog, kWhite, "another new report", nothing); },
    });
}

// The panel on the right shows the selected item or nothing: a band's or the header's root item,
// a new report and an opened one (nothing selected) leave it empty and taking no input, so that
// nothing is typed that would be stored nowhere; a part leaves the column's controls empty.
TEST_F(ReportDetailDlgTest, ThePanelShowsTheSelectedItemOrNothing) {
    const std::string path = folder.Path("材料统计表.rep");
    const auto text = [](CReportDetailDlg& dialog, int id) {
        return ui::GetWindowText(::GetDlgItem(dialog.m_hWnd, id)).str();
    };
    const auto enabled = [](CReportDetailDlg& dialog, int id) {
        return ::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, id)) != FALSE;
    };
    // The panel holds nothing and takes nothing: "ZZZ" typed into its text box goes nowhere.
    const auto expectEmptyPanel = [&](CReportDetailDlg& dialog, const char* when) {
        for (int id : {IDC_DETAIL_TEXT, IDC_DETAIL_WIDTH, IDC_DETAIL_HEADER_FACE, IDC_DETAIL_BODY_SIZE}) {
            EXPECT_EQ(text(dialog, id), "") << when << " " << id;
            EXPECT_FALSE(enabled(dialog, id)) << when << " " << id;
        }
        for (int id : {IDC_DETAIL_HEADER_BOLD, IDC_DETAIL_BODY_CENTER, IDC_DETAIL_HEADER_COLOR,
                       IDC_DETAIL_BODY_BACK})
            EXPECT_FALSE(enabled(dialog, id)) << when << " " << id;
        EXPECT_EQ(::SendMessage(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_HEADER_BOLD), BM_GETCHECK, 0, 0),
                  BST_UNCHECKED)
            << when;
        driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_TEXT));
        driver.Type("ZZZ");
    };
    const auto expectNoZZZ = [&](CReportDetailDlg& dialog, const char* when) {
        EXPECT_EQ(text(dialog, IDC_DETAIL_TEXT), "") << when;
        CTreeCtrl& tree = dialog.Tree();
        std::vector<HTREEITEM> items{tree.GetRootItem()};
        while (!items.empty()) {
            HTREEITEM item = items.back();
            items.pop_back();
            if (!item)
                continue;
            EXPECT_EQ(tree.GetItemText(item).str().find("ZZZ"), std::string::npos) << when;
            items.push_back(tree.GetNextSiblingItem(item));
            items.push_back(tree.GetChildItem(item));
        }
        const Report& report = *dialog.GetReport();
        for (const auto* band : {&report.m_title.m_parts, &report.m_brow.m_parts, &report.m_footnote.m_parts})
            for (const PrintObject& part : *band)
                EXPECT_EQ(part.m_strText.str().find("ZZZ"), std::string::npos) << when;
        for (const auto& column : report.m_columns)
            EXPECT_EQ(column->m_header.m_strText.str().find("ZZZ"), std::string::npos) << when;
    };
    RunSteps({
        [&](CReportDetailDlg& dialog) { ClickButton(dialog, IDC_DETAIL_NEW_FILE); },
        [&](CReportDetailDlg& dialog) {
            expectEmptyPanel(dialog, "a new report");
            ClickItem(dialog, 2); // the title's centre part
        },
        [&](CReportDetailDlg& dialog) {
            expectNoZZZ(dialog, "a new report");
            EXPECT_TRUE(enabled(dialog, IDC_DETAIL_TEXT));
            driver.Click(::GetDlgItem(dialog.m_hWnd, IDC_DETAIL_TEXT));
            driver.Type("CLTJB");
            ClickItem(dialog, kHeaderItem);
            ClickButton(dialog, IDC_DETAIL_ADD_CHILD);
        },
        [&](CReportDetailDlg& dialog) {
            EXPECT_EQ(dialog.GetReport()->m_title.m_parts[1].m_strText, "CLTJB");
            expectEmptyPanel(dialog, "新建子列 under 表头");
        },
        [&](CReportDetailDlg& dialog) {
            expectNoZZZ(dialog, "新建子列 under 表头");
            ClickItem(dialog, 101);
        },
        [&](CReportDetailDlg& dialog) {
            // A column shows itself, all of it.
            EXPECT_EQ(text(dialog, IDC_DETAIL_TEXT), "新建列");
            EXPECT_EQ(text(dialog, IDC_DETAIL_WIDTH),
                      std::to_string(dialog.GetReport()->GetColumn(101)->m_nWidth));
            for (int id : {IDC_DETAIL_WIDTH, IDC_DETAIL_LEVEL, IDC_DETAIL_BODY_FACE, IDC_DETAIL_BODY_BACK})
                EXPECT_TRUE(enabled(dialog, id)) << id;
            ClickItem(dialog, 12); // the brow's centre part
        },
        [&](CReportDetailDlg& dialog) {
            // A part has no width, level or body style: they show no column's.
            EXPECT_EQ(text(dialog, IDC_DETAIL_TEXT), "");
            EXPECT_TRUE(enabled(dialog, IDC_DETAIL_TEXT));
            EXPECT_TRUE(enabled(dialog, IDC_DETAIL_HEADER_FACE));
            for (int id : {IDC_DETAIL_WIDTH, IDC_DETAIL_LEVEL, IDC_DETAIL_BODY_FACE}) {
                EXPECT_EQ(text(dialog, id), "") << id;
                EXPECT_FALSE(enabled(dialog, id)) << id;
            }
            AnswerFile(path);
            ClickButton(dialog, IDC_DETAIL_SAVE_AS);
        },
        [&](CReportDetailDlg& dialog) {
            AnswerFile(path);
            ClickButton(dialog, IDC_DETAIL_OPEN_FILE);
        },
        [&](CReportDetailDlg& dialog) {
            EXPECT_EQ(dialog.GetReport()->m_strFileName, "材料统计表.rep");
            EXPECT_EQ(dialog.Tree().GetSelectedItem(), nullptr);
            expectEmptyPanel(dialog, "an opened report");
        },
        [&](CReportDetailDlg& dialog) {
            expectNoZZZ(dialog, "an opened report");
            EXPECT_EQ(dialog.GetReport()->m_title.m_parts[1].m_strText, "CLTJB");
        },
    });
}

// The print dialog of every road offers the report's own pages, and the preview zoomed in
// stands in the middle of its window.
TEST_F(ReportDetailDlgTest, PrintDialogsOfferTheReportsOwnPages) {
    const struct {
        const char* what;
        int button;
        bool fromPreview; // the preview's own print button
    } cases[] = {
        {"方案1直接打印", IDC_DETAIL_PRINT1, false},
        {"方案2直接打印", IDC_DETAIL_PRINT2, false},
        {"测试预览(方案1), 打印", IDC_DETAIL_PREVIEW1, true},
        {"测试预览方案2, 打印", IDC_DETAIL_PREVIEW2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(PdfPath("工程量表"));
        std::string offered;
        driver.AnswerCommonDialog([&](ui::CommonDialogKind, HWND box) {
            offered = ui::GetWindowText(::GetDlgItem(box, IDC_PRINT_FROM)).str() + "-" +
                      ui::GetWindowText(::GetDlgItem(box, IDC_PRINT_TO)).str() +
                      (::IsWindowEnabled(::GetDlgItem(box, IDC_PRINT_PAGES)) ? "" : " fixed");
            ui::PrintAnswer answer;
            answer.printer = gdi::kPdfPrinterName;
            ui::AnswerPrintDialog(box, answer);
        });
        RunSteps({
            [&](CReportDetailDlg& dialog) {
                dialog.ShowReport(TwoRowsAPage(3)); // two pages
                ClickButton(dialog, c.button);
            },
            [&](CReportDetailDlg&) {
                if (!c.fromPreview)
                    return;
                ASSERT_NE(app.m_pMainWnd, main);
                CWnd* print = app.m_pMainWnd->GetDescendantWindow(AFX_ID_PREVIEW_PRINT, FALSE);
                ASSERT_NE(print, nullptr);
                driver.Click(print->m_hWnd);
            },
            [&](CReportDetailDlg&) {
                EXPECT_EQ(offered, "1-2");
                EXPECT_EQ(PdfPages("工程量表").size(), 2u);
                EXPECT_EQ(app.m_pMainWnd, main);
            },
        });
    }
}

// Zoomed in one step, the page is narrower than the preview's window and stands in its middle,
// on either scheme's preview, and the preview's window shows the margin above it, below the
// toolbar, as the preview's frame shows it.
TEST_F(ReportDetailDlgTest, AZoomedInPageStandsInTheMiddleOfThePreview) {
    const struct {
        const char* what;
        int preview;
    } cases[] = {{"测试预览(方案1)", IDC_DETAIL_PREVIEW1}, {"测试预览方案2", IDC_DETAIL_PREVIEW2}};
    // The grey left of, right of and above the page, along the row through the preview's middle
    // and the column through the page's middle.
    struct Gaps {
        int left = -1, right = -1, top = -1;
    };
    const auto pageGaps = [](HWND frame, HWND view) {
        Gaps gaps;
        RECT client{}, window{};
        ::GetClientRect(view, &client);
        ::GetWindowRect(frame, &window);
        POINT origin{0, 0};
        ::ClientToScreen(view, &origin);
        auto image = ui::RenderWindow(frame);
        if (!image)
            return gaps;
        const COLORREF grey = ::GetSysColor(COLOR_APPWORKSPACE);
        const COLORREF shadow = ::GetSysColor(COLOR_3DDKSHADOW);
        const auto isPage = [&](int x, int y) {
            const COLORREF pixel = image->Pixel(origin.x - window.left + x, origin.y - window.top + y);
            return pixel != grey && pixel != shadow;
        };
        int right = -1;
        for (int x = 0; x < client.right; ++x) {
            if (!isPage(x, client.bottom / 2))
                continue;
            if (gaps.left < 0)
                gaps.left = x;
            right = x;
        }
        if (gaps.left < 0)
            return gaps;
        gaps.right = client.right - 1 - right;
        for (int y = 0; y < client.bottom && gaps.top < 0; ++y)
            if (isPage((gaps.left + right) / 2, y))
                gaps.top = y;
        return gaps;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Gaps gaps;
        RunSteps({
            [&](CReportDetailDlg& dialog) { ClickButton(dialog, IDC_DETAIL_NEW_FILE); },
            [&](CReportDetailDlg& dialog) { ClickButton(dialog, c.preview); },
            [&](CReportDetailDlg&) {
                ASSERT_NE(app.m_pMainWnd, main);
                CWnd* zoomIn = app.m_pMainWnd->GetDescendantWindow(AFX_ID_PREVIEW_ZOOMIN, FALSE);
                ASSERT_NE(zoomIn, nullptr);
                driver.Click(zoomIn->m_hWnd);
            },
            [&](CReportDetailDlg&) {
                gaps = pageGaps(app.m_pMainWnd->m_hWnd,
                                app.m_pMainWnd->GetDlgItem(AFX_IDW_PANE_FIRST)->m_hWnd);
                driver.Press(VK_ESCAPE);
            },
        });
        EXPECT_GT(gaps.left, 100);
        // Within the page's shadow, a few pixels wide.
        EXPECT_NEAR(gaps.left, gaps.right, 4);
        EXPECT_NEAR(gaps.top, 8, 1) << "the preview's margin above the page";
    }
}

} // namespace
