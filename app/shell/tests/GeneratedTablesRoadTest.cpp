// Generated tables behind what they were made from, in the program's window as a user meets
// them: the sample estimate calculated with "计算" says nothing; once 塔材's line ZC1101 is 260 and
// the tower ZM1-24's base count typed as 40 (its earthwork rows following), "计算" names the
// weight-and-transport table, the tower's bases per terrain and the earthwork table; each view
// says so and its button brings the table up to date, asking first where it writes over what the
// table holds; then "计算" says nothing again. Generating towers or material tables a table holds
// asks before counting them twice; a table that holds them twice is named; regenerating the
// weights names the stations and distances it throws away, a group row's among them, which
// appending keeps, as the printing desk's form shows, and a line typed whole with its weights;
// taking in a terrain table from a file names the row typed into the table that it removes.
#include "AppTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EarthworkRules.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/editors/TowerRules.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/model/EarthworkTables.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/model/TerrainTable.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/printing/PrintingIds.h"
#include "app/printing/ReportEventSink.h"
#include "app/printing/ReportPrintDlg.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/HTreeView.h"

#include "platform/gdi/Printer.h"
#include "platform/kit/CommandBars.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace apptest;

namespace generatedtablesroadtest {

class GeneratedTablesRoadTest : public SampleAppTest {
protected:
    void Calculate() { ClickToolbar(ID_CALC_PROJECT_COSTS); }
    // The banner of the view: its text while it shows, else "".
    static std::string Banner(CWnd& view, unsigned textId, unsigned buttonId) {
        HWND text = view.GetDlgItem(int(textId))->GetSafeHwnd();
        const bool shown = IsWindowVisible(text);
        EXPECT_EQ(shown, bool(IsWindowVisible(view.GetDlgItem(int(buttonId))->GetSafeHwnd())));
        return shown ? ui::GetWindowText(text).str() : std::string();
    }
    void ClickButton(CWnd& view, unsigned id) {
        driver.Click(view.GetDlgItem(int(id))->GetSafeHwnd());
        driver.Pump();
    }
    // Answers the next tower or material-table choice dialog with the mouse: a click on the check
    // box of each item at the indexes, on the mode's button (0 replace, 1 append) and on "生成".
    void ChooseWithTheMouse(const char* caption, std::vector<int> ticked, int mode) {
        driver.WhenStalled([this, wanted = std::string(caption), ticked, mode] {
            for (HWND dialog : ui::TopLevelWindows()) {
                if (!IsWindowVisible(dialog) || ui::GetWindowText(dialog).str() != wanted)
                    continue;
                HWND tree = GetDlgItem(dialog, int(IDC_CHOICE_TREE));
                int index = 0;
                for (auto item = HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
                     item = HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item))), ++index) {
                    if (std::find(ticked.begin(), ticked.end(), index) == ticked.end())
                        continue;
                    // TVM_GETITEMRECT takes the item in the rectangle it fills.
                    RECT label{};
                    std::memcpy(static_cast<void*>(&label), &item, sizeof item);
                    SendMessage(tree, TVM_GETITEMRECT, TRUE, LPARAM(&label));
                    driver.Click(tree, POINT{label.left - 8, (label.top + label.bottom) / 2});
                }
                driver.Click(GetDlgItem(dialog, int(mode == 0 ? IDC_CHOICE_REPLACE : IDC_CHOICE_APPEND)));
                driver.Click(GetDlgItem(dialog, IDOK));
            }
        });
    }
    // The view's generating button clicked, the choice dialog answered with the mouse and the
    // question that follows (if any) with the answer.
    void Generate(CWnd& view, unsigned button, const char* caption, std::vector<int> ticked, int mode,
                  int answer) {
        driver.AnswerMessageBox(answer);
        ChooseWithTheMouse(caption, std::move(ticked), mode);
        ClickButton(view, button);
    }
    long long TotalWeight(const zlyslb& table) const {
        long long total = 0;
        for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
            total += table.m_arrYsl[i]->m_nTotalWeight;
        return total;
    }
    const ysl* LineOf(const zlyslb& table, const char* category) const {
        for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
            if (table.m_arrYsl[i]->m_strCategory == category)
                return table.m_arrYsl[i];
        return nullptr;
    }
    // A click on the grid's cell, then the text typed and Enter.
    void TypeIntoCell(CGridCtrl& grid, int row, int col, const char* text) {
        grid.EnsureVisible(row, col); // scrolled to, as a person scrolls
        driver.Pump();
        RECT cell;
        ASSERT_TRUE(grid.GetCellRect(row, col, &cell));
        driver.Click(grid.GetSafeHwnd(),
                     POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
        driver.Type(text);
        driver.Press(VK_RETURN);
        driver.Pump();
    }
    // The grid row of the transport line (the weights and distances grids alike).
    static int RowOf(const zlyslb& table, const char* category) {
        for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
            if (table.m_arrYsl[i]->m_strCategory == category)
                return i + 2;
        ADD_FAILURE() << category;
        return 2;
    }
    // The tower of the name clicked in the tree: its view, null when there is none.
    GtView* OpenTower(const char* name, gt*& tower) {
        CTreeCtrl& nodes = frame->GetTreeView()->GetTreeCtrl();
        for (HTREEITEM node = nodes.GetChildItem(frame->GetTreeView()->m_hTowerGroup); node;
             node = nodes.GetNextSiblingItem(node)) {
            tower = reinterpret_cast<gt*>(nodes.GetItemData(node));
            if (!tower || tower->m_strName != name)
                continue;
            ClickNode(node);
            return dynamic_cast<GtView*>(frame->GetDataView());
        }
        tower = nullptr;
        return nullptr;
    }
    // Ctrl+P opens the printing desk on the estimate; the row of 工地运输量计算表 double-clicked,
    // the table chosen as what it prints, the form printed to a PDF file and the desk closed. The
    // text printed, without blanks and line breaks.
    std::string PrintedTransportForm(const char* file) {
        const std::string pdf = Folder() + "/" + file;
        ::setenv("LOMB_PRINT_OUTPUT", pdf.c_str(), 1);
        gdi::SetCupsEnabled(false);
        CReportPrintDlg* desk = nullptr;
        driver.WhenStalled([this, &desk] {
            HWND window = VisibleWindowCaptioned("报表打印");
            ASSERT_TRUE(window);
            desk = dynamic_cast<CReportPrintDlg*>(CWnd::FromHandlePermanent(window));
            int row = 0;
            while (row < doc->m_arrPrintList.GetSize() &&
                   doc->m_arrPrintList[row]->m_nReportKind != kTransportTable)
                ++row;
            ASSERT_LT(row, doc->m_arrPrintList.GetSize());
            HWND list = GetDlgItem(window, IDC_REPORT_LIST);
            SendMessage(list, LB_SETTOPINDEX, WPARAM(row), 0); // scrolled to, as a person scrolls
            RECT rect{};
            SendMessage(list, LB_GETITEMRECT, WPARAM(row), LPARAM(&rect));
            driver.DoubleClick(list, Centre(rect));
        });
        driver.WhenStalled([] {
            HWND picker = VisibleWindowCaptioned("选择打印对象");
            ASSERT_TRUE(picker);
            HWND tree = GetDlgItem(picker, IDC_PRINT_OBJECT_TREE);
            auto root = HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
            SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(root));
            PostMessage(picker, WM_COMMAND, IDOK, 0);
        });
        driver.WhenStalled([&desk] {
            ASSERT_TRUE(desk && desk->IsEntryShown());
            EXPECT_EQ(desk->PrintViewer()->Print(FALSE), S_OK);
            desk->PostMessage(WM_COMMAND, IDCANCEL);
        });
        driver.Press('P', ui::TestDriver::Ctrl);
        EXPECT_EQ(driver.PendingSteps(), 0u);
        ::unsetenv("LOMB_PRINT_OUTPUT");
        std::string text;
        if (FILE* pipe = popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                text.append(buffer, n);
            pclose(pipe);
        }
        EXPECT_NE(text.find("工地运输量计算表"), std::string::npos) << pdf;
        std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
        return text;
    }
    static HWND VisibleWindowCaptioned(const char* caption) {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) && ui::GetWindowText(window).str() == caption)
                return window;
        return nullptr;
    }
    // The weight-and-transport view of the estimate's table, on its weights page.
    ZlyslbView& OpenWeights() {
        ClickNode(frame->GetTreeView()->GetTreeCtrl().GetChildItem(frame->GetTreeView()->m_hTransportGroup));
        auto* view = dynamic_cast<ZlyslbView*>(frame->GetDataView());
        EXPECT_NE(view, nullptr);
        RECT tab;
        view->m_tab.GetItemRect(ZlyslbView::kWeightPage, &tab);
        driver.Click(view->m_tab.GetSafeHwnd(), POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        driver.Pump();
        return *view;
    }
};

TEST_F(GeneratedTablesRoadTest, CalculateNamesThemAndEachViewBringsItsTableUpToDate) {
    Calculate();
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{}) << "the sample is in step";

    clb& steel = *doc->m_arrClb[1];
    ASSERT_EQ(steel.m_strName, "塔材");
    ASSERT_EQ(steel.m_arrZzcl[0]->m_strCode, "ZC1101");
    steel.m_arrZzcl[0]->m_fQuantity = 260;

    // The tower's base count typed on its page: the page says at once that the bases per terrain
    // no longer add up.
    CTreeCtrl& nodes = frame->GetTreeView()->GetTreeCtrl();
    ClickNode(nodes.GetChildItem(frame->GetTreeView()->m_hTowerGroup));
    auto* towerView = dynamic_cast<GtView*>(frame->GetDataView());
    ASSERT_NE(towerView, nullptr);
    gt& tower = *doc->m_arrGt[0];
    ASSERT_EQ(tower.m_strName, "ZM1-24");
    CGtInfoPage& info = towerView->m_infoPage;
    EXPECT_EQ(Banner(info, IDC_GT_STALE_TEXT, IDC_GT_STALE_UPDATE), "");
    driver.Click(info.GetDlgItem(int(IDC_GT_FOUNDATIONS))->GetSafeHwnd());
    driver.Press(VK_END);
    driver.Press(VK_BACK);
    driver.Press(VK_BACK);
    driver.Type("40");
    driver.Pump();
    ASSERT_EQ(tower.m_nBaseCount, 40);
    EXPECT_EQ(Banner(info, IDC_GT_STALE_TEXT, IDC_GT_STALE_UPDATE),
              "分地形基数（平地 16、丘陵 13、山地 9）合计 38 基，与基数 40 不符。");
    // Its earthwork rows followed: 40 bases' volumes and base face, nothing to say on their tab.
    EXPECT_EQ(tower.m_arrTsf[0]->m_nBaseCount, 40);
    EXPECT_EQ(EarthworkCellText(*tower.m_arrTsf[0], kEarthTotalVolume), "4020.80");
    EXPECT_EQ(EarthworkCellText(*tower.m_arrTsf[0], kEarthPeakVolume), "140.00");

    Calculate();
    const std::string warning =
        "有 3 个表与生成它们的数据不符，报表按表中现有的数字打印：\n"
        "1. 重量运输量表“全线材料重量及运输量”与材料表不符：塔材的杆塔工程重量表中是 332655 kg，按材料表是 "
        "344112 kg。“材料重量计算表”和“工地运输量计算表”按表中的重量打印；请在此表的视图中点“按材料表更新”。\n"
        "2. 杆塔“ZM1-24”的分地形基数（平地 16、丘陵 13、山地 9）合计 38 基，与基数 40 不符。“杆塔明细表”按此打印；"
        "请在此杆塔的“杆塔信息”页点“按地形比例分配”。\n"
        "3. 土石方表“全线杆塔土石方量”与杆塔的土石方不符：杆塔“ZM1-24”现为 40 基，表中按 38 基。"
        "“土石方工程量计算表”按表中的数字打印；请在此表的视图中点“按杆塔更新”。";
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{warning});
    EXPECT_EQ(driver.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONWARNING));

    // "按地形比例分配" asks, since it writes over the bases per terrain the tower holds; Cancel
    // keeps them, OK splits the 40 bases by the 杆塔工程 row's proportions.
    const std::string splitQuestion =
        "更新将改写下列内容，其中可能有手工输入的：\n"
        "杆塔“ZM1-24”的分地形基数 平地 16、丘陵 13、山地 9 → 平地 16、丘陵 14、山地 10\n\n确实要更新吗？";
    driver.AnswerMessageBox(IDCANCEL);
    ClickButton(info, IDC_GT_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().back(), splitQuestion);
    EXPECT_EQ(tower.m_nTerrainBaseCounts, (std::array<int, 6>{16, 13, 9, 0, 0, 0}));
    driver.AnswerMessageBox(IDOK);
    ClickButton(info, IDC_GT_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().size(), 3u);
    EXPECT_EQ(tower.m_nTerrainBaseCounts, (std::array<int, 6>{16, 14, 10, 0, 0, 0}));
    EXPECT_EQ(Banner(info, IDC_GT_STALE_TEXT, IDC_GT_STALE_UPDATE), "");

    // The weight-and-transport table: its name page shows no figures; the weights page says what
    // differs, and the update names the weight it writes over and keeps the line's distances.
    ClickNode(nodes.GetChildItem(frame->GetTreeView()->m_hTransportGroup));
    auto* weights = dynamic_cast<ZlyslbView*>(frame->GetDataView());
    ASSERT_NE(weights, nullptr);
    EXPECT_EQ(Banner(*weights, IDC_ZLYSLB_STALE_TEXT, IDC_ZLYSLB_STALE_UPDATE), "");
    RECT tab;
    weights->m_tab.GetItemRect(ZlyslbView::kWeightPage, &tab);
    driver.Click(weights->m_tab.GetSafeHwnd(),
                 POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    driver.Pump();
    EXPECT_EQ(Banner(*weights, IDC_ZLYSLB_STALE_TEXT, IDC_ZLYSLB_STALE_UPDATE),
              "本表与材料表不符：塔材的杆塔工程重量表中是 332655 kg，按材料表是 344112 kg。");
    driver.AnswerMessageBox(IDOK);
    ClickButton(*weights, IDC_ZLYSLB_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().back(), "更新将改写下列内容，其中可能有手工输入的：\n"
                                     "塔材的杆塔工程重量 332655 kg → 344112 kg\n\n确实要更新吗？");
    const zlyslb& table = *doc->m_arrZlyslb[0];
    const ysl* line = nullptr;
    for (int i = 0; i < table.m_arrYsl.GetSize(); ++i)
        if (table.m_arrYsl[i]->m_strCategory == "塔材")
            line = table.m_arrYsl[i];
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_nWeights[2], 344112);
    EXPECT_EQ(line->m_strStation, "石湾材料站");
    EXPECT_FLOAT_EQ(line->m_fTruckDistance, 15);
    EXPECT_EQ(Banner(*weights, IDC_ZLYSLB_STALE_TEXT, IDC_ZLYSLB_STALE_UPDATE), "");

    // The earthwork table: its caption and its rows of ZM1-24 are written at 40 bases, after a
    // question that names the figures; Cancel keeps them.
    ClickNode(nodes.GetChildItem(frame->GetTreeView()->m_hEarthworkGroup));
    auto* earthwork = dynamic_cast<TsfbView*>(frame->GetDataView());
    ASSERT_NE(earthwork, nullptr);
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE),
              "本表与杆塔的土石方不符：杆塔“ZM1-24”现为 40 基，表中按 38 基。");
    const std::string rowsQuestion =
        "更新将改写下列内容，其中可能有手工输入的：\n"
        "第 2 行“主柱坑”：基数 38 → 40，总方量 3819.76 → 4020.80，施工基面方量 133.00 → 140.00\n"
        "第 3 行“接地槽”：基数 38 → 40，总方量 364.80 → 384.00\n\n确实要更新吗？";
    driver.AnswerMessageBox(IDCANCEL);
    ClickButton(*earthwork, IDC_TSFB_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().back(), rowsQuestion);
    EXPECT_EQ(earthwork->m_grid.GetItemText(2, kEarthTotalVolume), "3819.76");
    driver.AnswerMessageBox(IDOK);
    ClickButton(*earthwork, IDC_TSFB_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().back(), rowsQuestion);
    const size_t asked = MessageTexts().size();
    EXPECT_EQ(earthwork->m_grid.GetItemText(1, 1), "===ZM1-24[40基]的土石方量===");
    EXPECT_EQ(earthwork->m_grid.GetItemText(2, kEarthBaseCount), "40");
    EXPECT_EQ(earthwork->m_grid.GetItemText(2, kEarthTotalVolume), "4020.80");
    EXPECT_EQ(earthwork->m_grid.GetItemText(2, kEarthPeakVolume), "140.00");
    EXPECT_EQ(earthwork->m_grid.GetItemText(3, kEarthTotalVolume), "384.00");
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE), "");
    EXPECT_TRUE(doc->IsModified());

    Calculate();
    EXPECT_EQ(MessageTexts().size(), asked) << "every table in step again";
}

// "生成土石方量表" over the four towers the table holds, in its preset append mode: the click
// names them and asks. "否" appends every block again (24 rows), which "计算" then names and the
// view's update takes out again, naming each block first; "是" makes them again in place and
// changes nothing. "生成重量计算表" likewise: "是" keeps the weights, "否" doubles them, which
// "计算" names by the material table held twice.
TEST_F(GeneratedTablesRoadTest, GeneratingAgainIsAskedAndATableHoldingATowerTwiceIsNamed) {
    Calculate();
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{});
    ClickNode(frame->GetTreeView()->GetTreeCtrl().GetChildItem(frame->GetTreeView()->m_hEarthworkGroup));
    auto* earthwork = dynamic_cast<TsfbView*>(frame->GetDataView());
    ASSERT_NE(earthwork, nullptr);
    const tsfb& table = *doc->m_arrTsfb[0];
    ASSERT_EQ(table.m_arrTsf.GetSize(), 12);

    const std::string heldTowers =
        "本表中已有下列杆塔的土石方量：\n杆塔“ZM1-24”（第 1 行起）\n杆塔“ZM2-27”（第 4 行起）\n"
        "杆塔“JG1-21”（第 7 行起）\n杆塔“JG2-24”（第 10 行起）\n\n“是”：替换它们原有的土石方量\n"
        "“否”：再追加一份（它们的土石方量将重复计算）\n“取消”：不生成";
    Generate(*earthwork, IDC_TSFB_GENERATE, "土石方量表生成", {0, 1, 2, 3}, 1, IDYES);
    ASSERT_EQ(MessageTexts().back(), heldTowers);
    EXPECT_EQ(driver.MessageBoxes().back().type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    EXPECT_EQ(table.m_arrTsf.GetSize(), 12);
    const size_t asked = MessageTexts().size();
    Calculate();
    EXPECT_EQ(MessageTexts().size(), asked) << "nothing doubled";

    Generate(*earthwork, IDC_TSFB_GENERATE, "土石方量表生成", {0, 1, 2, 3}, 1, IDNO);
    EXPECT_EQ(MessageTexts().back(), heldTowers);
    EXPECT_EQ(table.m_arrTsf.GetSize(), 24);
    Calculate();
    EXPECT_EQ(MessageTexts().back(),
              "土石方表“全线杆塔土石方量”与杆塔的土石方不符：杆塔“ZM1-24”的土石方量在表中有 2 份（第 1、13 "
              "行起），方量重复计算（另有 3 座杆塔不符）。“土石方工程量计算表”按表中的数字打印；请在此表的视图中点"
              "“按杆塔更新”。");
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE),
              "本表与杆塔的土石方不符：杆塔“ZM1-24”的土石方量在表中有 2 份（第 1、13 行起），方量重复计算"
              "（另有 3 座杆塔不符）。");
    driver.AnswerMessageBox(IDOK);
    ClickButton(*earthwork, IDC_TSFB_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().back(),
              "更新将改写下列内容，其中可能有手工输入的：\n"
              "第 13 行起杆塔“ZM1-24”的又一份土石方量（3 行）将删去\n"
              "第 16 行起杆塔“ZM2-27”的又一份土石方量（3 行）将删去\n"
              "第 19 行起杆塔“JG1-21”的又一份土石方量（3 行）将删去\n"
              "第 22 行起杆塔“JG2-24”的又一份土石方量（3 行）将删去\n\n确实要更新吗？");
    EXPECT_EQ(table.m_arrTsf.GetSize(), 12);
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE), "");

    // The weights: "是" replaces the four tables' weights by the same, "否" counts them twice.
    ZlyslbView& weights = OpenWeights();
    const zlyslb& transport = *doc->m_arrZlyslb[0];
    const long long once = TotalWeight(transport);
    const std::string heldTables =
        "本表中已有下列材料表的重量：\n材料表“基础材料”（基础工程）\n材料表“塔材”（杆塔工程）\n"
        "材料表“导线”（架线工程）\n材料表“绝缘子及金具”（附件工程）\n\n“是”：替换它们原有的重量\n"
        "“否”：再追加一份（它们的重量将重复计算）\n“取消”：不生成";
    Generate(weights, IDC_ZLYSLB_GENERATE, "生成工地运输重量计算表", {0, 1, 2, 3}, 1, IDYES);
    EXPECT_EQ(MessageTexts().back(), heldTables);
    EXPECT_EQ(TotalWeight(transport), once);
    ASSERT_NE(LineOf(transport, "塔材"), nullptr);
    EXPECT_EQ(LineOf(transport, "塔材")->m_strStation, "石湾材料站");
    const size_t told = MessageTexts().size();
    Calculate();
    EXPECT_EQ(MessageTexts().size(), told) << "every table in step";

    Generate(weights, IDC_ZLYSLB_GENERATE, "生成工地运输重量计算表", {1}, 1, IDNO);
    EXPECT_EQ(MessageTexts().back(),
              "本表中已有下列材料表的重量：\n材料表“塔材”（杆塔工程）\n\n“是”：替换它们原有的重量\n"
              "“否”：再追加一份（它们的重量将重复计算）\n“取消”：不生成");
    EXPECT_EQ(LineOf(transport, "塔材")->m_nWeights[2], 2 * 332655);
    Calculate();
    EXPECT_EQ(
        MessageTexts().back(),
        "重量运输量表“全线材料重量及运输量”与材料表不符：材料表“塔材”的重量在表中有 2 "
        "份，重量重复计算。"
        "“材料重量计算表”和“工地运输量计算表”按表中的重量打印；请在此表的视图中点“按材料表更新”。");
}

// "生成重量计算表" in its regenerating mode over the sample's table: the click names the
// stations and distances it would throw away (the first five lines, then how many more) and asks;
// Cancel keeps them, OK clears them and the table is in step with its material tables.
TEST_F(GeneratedTablesRoadTest, RegeneratingTheWeightsNamesWhatItThrowsAway) {
    ZlyslbView& weights = OpenWeights();
    const zlyslb& transport = *doc->m_arrZlyslb[0];
    ASSERT_NE(LineOf(transport, "塔材"), nullptr);
    Generate(weights, IDC_ZLYSLB_GENERATE, "生成工地运输重量计算表", {0, 1, 2, 3}, 0, IDCANCEL);
    ASSERT_FALSE(MessageTexts().empty());
    EXPECT_EQ(MessageTexts().back(),
              "重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n"
              "线材(每件4000kg以内)：材料站“石湾材料站”，人力运距 0.40 km，汽车运距 15.00 km\n"
              "金具、绝缘子：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
              "零星钢材：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
              "塔材：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
              "钢筋：材料站“石湾材料站”，人力运距 0.50 km，汽车运距 12.00 km\n"
              "另有 5 行。\n\n确实要重新生成吗？");
    EXPECT_EQ(LineOf(transport, "塔材")->m_strStation, "石湾材料站");
    EXPECT_FLOAT_EQ(LineOf(transport, "塔材")->m_fManpowerDistance, 0.6f);

    Generate(weights, IDC_ZLYSLB_GENERATE, "生成工地运输重量计算表", {0, 1, 2, 3}, 0, IDOK);
    EXPECT_EQ(LineOf(transport, "塔材")->m_strStation, "");
    EXPECT_EQ(LineOf(transport, "塔材")->m_fTruckDistance, 0.0f);
    const size_t asked = MessageTexts().size();
    Calculate();
    EXPECT_EQ(MessageTexts().size(), asked);
}

// 钢材 typed as a line of its own before the first line of 工地运输重量 ("插入", then its 材料类别
// and two weights, each cell clicked and typed): "重新生成数据" names it first of what it throws
// away, with its weights, in the question the program shows; 取消 (Escape) keeps it, 确定
// (Enter) clears it with the rest, and the table is in step with its material tables.
TEST_F(GeneratedTablesRoadTest, ALineTypedWholeIsNamedByTheRegeneration) {
    ZlyslbView& weights = OpenWeights();
    frame->MDIMaximize();
    driver.Pump();
    const zlyslb& table = *doc->m_arrZlyslb[0];
    const int lines = table.m_arrYsl.GetSize();
    RECT first;
    ASSERT_TRUE(weights.m_weightGrid.GetCellRect(2, 3, &first));
    driver.Click(weights.m_weightGrid.GetSafeHwnd(), Centre(first));
    ClickButton(weights, IDC_ZLYSLB_INSERT);
    ASSERT_EQ(table.m_arrYsl.GetSize(), lines + 1);
    TypeIntoCell(weights.m_weightGrid, 2, 1, "钢材");
    TypeIntoCell(weights.m_weightGrid, 2, 3, "1200");
    TypeIntoCell(weights.m_weightGrid, 2, 4, "300");
    const ysl& typed = *table.m_arrYsl[0];
    ASSERT_EQ(typed.m_strCategory, "钢材");
    ASSERT_EQ(typed.m_nWeights[0], 1200);
    ASSERT_EQ(typed.m_nWeights[1], 300);

    const std::string question =
        "重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n"
        "钢材（材料表没有这一类材料）：土石方工程重量 1200 kg，基础工程重量 300 kg\n"
        "线材(每件4000kg以内)：材料站“石湾材料站”，人力运距 0.40 km，汽车运距 15.00 km\n"
        "金具、绝缘子：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
        "零星钢材：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
        "塔材：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
        "另有 6 行。\n\n确实要重新生成吗？";
    {
        ShownQuestions questions;
        ChooseWithTheMouse("生成工地运输重量计算表", {0, 1, 2, 3}, 0);
        driver.WhenStalled([this] { driver.Press(VK_ESCAPE); });
        ClickButton(weights, IDC_ZLYSLB_GENERATE);
        ASSERT_EQ(questions.texts, std::vector<std::string>{question});
        EXPECT_EQ(driver.PendingSteps(), 0u);
        EXPECT_EQ(table.m_arrYsl.GetSize(), lines + 1);
        EXPECT_EQ(table.m_arrYsl[0], &typed);
        EXPECT_EQ(typed.m_nTotalWeight, 1500);
        EXPECT_EQ(weights.m_weightGrid.GetItemText(2, 1), "钢材");

        ChooseWithTheMouse("生成工地运输重量计算表", {0, 1, 2, 3}, 0);
        driver.WhenStalled([this] { driver.Press(VK_RETURN); });
        ClickButton(weights, IDC_ZLYSLB_GENERATE);
        EXPECT_EQ(questions.texts, (std::vector<std::string>{question, question}));
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    EXPECT_EQ(LineOf(table, "钢材"), nullptr);
    EXPECT_NE(weights.m_weightGrid.GetItemText(2, 1), "钢材");
    Calculate();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{}) << "in step with its material tables";
}

// The sample's terrain table written to a file with "导出"; a row added with "新增" and typed, its
// name 自定义运输 and 丘陵地形增加系数 10; the file taken in again with "导入": no quota row's
// adjustment changes, yet the question the program shows names the row it would remove. 否 (N)
// keeps the row; 是 (Y) takes the file's rows, without it.
TEST_F(GeneratedTablesRoadTest, ARowTypedIntoTheTerrainTableIsNamedByTheImport) {
    ClickNode(frame->GetTreeView()->m_hTerrain);
    auto* view = dynamic_cast<DxxsView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    frame->MDIMaximize();
    driver.Pump();
    const std::string file = Folder() + "/地形系数.dxb";
    AnswerFile(file);
    ClickButton(*view, IDC_DXXS_EXPORT);
    ASSERT_TRUE(std::filesystem::exists(file));

    const dxxsb& terrain = doc->m_dxxsb;
    const int rows = terrain.m_arrDxxs.GetSize();
    ClickButton(*view, IDC_DXXS_NEW);
    ASSERT_EQ(terrain.m_arrDxxs.GetSize(), rows + 1);
    const int row = rows + 2; // below the two heading rows
    TypeIntoCell(view->m_grid, row, 2, "自定义运输");
    TypeIntoCell(view->m_grid, row, 3, "10");
    const dxxs& added = *terrain.m_arrDxxs[rows];
    ASSERT_EQ(added.m_strName, "自定义运输");
    ASSERT_EQ(added.m_nIncreases[0], 10);

    const std::string question =
        "导入的地形系数表将替换本文档的地形系数表，本表中下列内容将被改写或删去：\n第 " +
        std::to_string(rows + 1) + " 行“自定义运输”将删去\n是否导入？";
    {
        ShownQuestions questions;
        AnswerFile(file);
        driver.WhenStalled([this] { driver.Press('N'); });
        ClickButton(*view, IDC_DXXS_IMPORT);
        ASSERT_EQ(questions.texts, std::vector<std::string>{question});
        EXPECT_EQ(driver.PendingSteps(), 0u);
        ASSERT_EQ(terrain.m_arrDxxs.GetSize(), rows + 1);
        EXPECT_EQ(terrain.m_arrDxxs[rows], &added);
        EXPECT_EQ(view->m_grid.GetItemText(row, 2), "自定义运输");
        EXPECT_EQ(view->m_grid.GetItemText(row, 3), "10");

        AnswerFile(file);
        driver.WhenStalled([this] { driver.Press('Y'); });
        ClickButton(*view, IDC_DXXS_IMPORT);
        EXPECT_EQ(questions.texts, (std::vector<std::string>{question, question}));
        EXPECT_EQ(driver.PendingSteps(), 0u);
    }
    EXPECT_EQ(terrain.m_arrDxxs.GetSize(), rows);
    EXPECT_EQ(view->m_grid.GetRowCount(), rows + 2);
    for (int r = 0; r < terrain.m_arrDxxs.GetSize(); ++r)
        EXPECT_NE(terrain.m_arrDxxs[r]->m_strName, "自定义运输");
}

// 人力运距 0.7 typed on the group row "金具、绝缘子、零星钢材" of 工地运输工程量 and Enter: the row
// shows its t·km at once and the desk prints them. "重新生成数据" names the group row's distance
// among what it would throw away; Cancel keeps it. Generating the four tables again in the
// appending mode, "是" replacing their weights, keeps it on the group row made again.
// "重新生成数据" and OK: the distance is gone from the row and from the printed form.
TEST_F(GeneratedTablesRoadTest,
       ADistanceTypedOnAGroupRowIsNamedByTheRegenerationAndKeptByAppending) {
    ZlyslbView& weights = OpenWeights();
    frame->MDIMaximize();
    driver.Pump();
    const auto showPage = [&](int page) {
        RECT tab;
        weights.m_tab.GetItemRect(page, &tab);
        driver.Click(weights.m_tab.GetSafeHwnd(), Centre(tab));
        driver.Pump();
    };
    showPage(ZlyslbView::kTransportPage);
    const zlyslb& table = *doc->m_arrZlyslb[0];
    const char* const fittings = "    金具、绝缘子、零星钢材";
    const int group = RowOf(table, fittings);
    TypeIntoCell(weights.m_transportGrid, group, 4, "0.7");
    ASSERT_FLOAT_EQ(LineOf(table, fittings)->m_fManpowerDistance, 0.7f);
    EXPECT_EQ(weights.m_transportGrid.GetItemText(group, 4), "0.70");
    EXPECT_EQ(weights.m_transportGrid.GetItemText(group, 5), "301.594");
    const std::string typed = PrintedTransportForm("typed.pdf");
    // The group's transport weight, its distance and its t·km.
    EXPECT_NE(typed.find("金具、绝缘子、零星钢材430.8480.70301.594"), std::string::npos) << typed;

    // 生成重量计算表 is a button of the weights page.
    showPage(ZlyslbView::kWeightPage);
    Generate(weights, IDC_ZLYSLB_GENERATE, "生成工地运输重量计算表", {0, 1, 2, 3}, 0, IDCANCEL);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts().back(),
              "重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n"
              "线材(每件4000kg以内)：材料站“石湾材料站”，人力运距 0.40 km，汽车运距 15.00 km\n"
              "分组行“金具、绝缘子、零星钢材”：人力运距 0.70 km\n"
              "金具、绝缘子：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
              "零星钢材：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
              "塔材：材料站“石湾材料站”，人力运距 0.60 km，汽车运距 15.00 km\n"
              "另有 6 行。\n\n确实要重新生成吗？");
    EXPECT_FLOAT_EQ(LineOf(table, fittings)->m_fManpowerDistance, 0.7f);

    Generate(weights, IDC_ZLYSLB_GENERATE, "生成工地运输重量计算表", {0, 1, 2, 3}, 1, IDYES);
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(MessageTexts().back().rfind("本表中已有下列材料表的重量：", 0), 0u);
    ASSERT_NE(LineOf(table, fittings), nullptr);
    EXPECT_FLOAT_EQ(LineOf(table, fittings)->m_fManpowerDistance, 0.7f);
    showPage(ZlyslbView::kTransportPage);
    EXPECT_EQ(weights.m_transportGrid.GetItemText(RowOf(table, fittings), 5), "301.594");

    showPage(ZlyslbView::kWeightPage);
    Generate(weights, IDC_ZLYSLB_GENERATE, "生成工地运输重量计算表", {0, 1, 2, 3}, 0, IDOK);
    ASSERT_EQ(MessageTexts().size(), 3u);
    EXPECT_EQ(MessageTexts()[2], MessageTexts()[0]);
    ASSERT_NE(LineOf(table, fittings), nullptr);
    EXPECT_EQ(LineOf(table, fittings)->m_fManpowerDistance, 0.0f);
    showPage(ZlyslbView::kTransportPage);
    EXPECT_EQ(weights.m_transportGrid.GetItemText(RowOf(table, fittings), 5), "");
    const std::string regenerated = PrintedTransportForm("regenerated.pdf");
    EXPECT_NE(regenerated.find("金具、绝缘子、零星钢材430.848金具、绝缘子12.721"),
              std::string::npos)
        << regenerated;
}

// The group row "金具、绝缘子、零星钢材" follows its lines at once: 塔材's 包装系数 typed as 1.10
// in the weights grid brings its transport weight from 430.848 t to 464.114 t on both pages, and
// "计算" says nothing. An estimate holding the group apart from its lines (as one written before
// holds it): "计算" names the table and the group, which then holds the sum.
TEST_F(GeneratedTablesRoadTest, AGroupRowFollowsItsLinesAndCalculateNamesOneThatDoesNot) {
    ZlyslbView& weights = OpenWeights();
    // Wide enough for every column of the weights.
    frame->MDIMaximize();
    driver.Pump();
    zlyslb& table = *doc->m_arrZlyslb[0];
    const int steel = RowOf(table, "塔材");
    const int group = RowOf(table, "    金具、绝缘子、零星钢材");
    ASSERT_LT(group, steel);
    EXPECT_EQ(weights.m_weightGrid.GetItemText(group, 10), "429155");
    EXPECT_EQ(weights.m_weightGrid.GetItemText(group, 12), "430.848");
    TypeIntoCell(weights.m_weightGrid, steel, 11, "1.10");
    ASSERT_FLOAT_EQ(table.m_arrYsl[steel - 2]->m_fPackingCoef, 1.1f);
    EXPECT_EQ(weights.m_weightGrid.GetItemText(steel, 12), "365.921");
    EXPECT_EQ(weights.m_weightGrid.GetItemText(group, 12), "464.114");
    EXPECT_EQ(weights.m_transportGrid.GetItemText(group, 3), "464.114");
    EXPECT_EQ(weights.m_weightGrid.GetItemText(group, 10), "429155");
    // A weight typed on a line: the group's total and transport weight follow.
    TypeIntoCell(weights.m_weightGrid, steel, 5, "400000");
    EXPECT_EQ(weights.m_weightGrid.GetItemText(group, 10), "496500");
    EXPECT_EQ(weights.m_weightGrid.GetItemText(group, 12), "538.193");
    // The group's own figures are the sums: a click and typing there changes nothing.
    TypeIntoCell(weights.m_weightGrid, group, 5, "7");
    EXPECT_EQ(table.m_arrYsl[group - 2]->m_nWeights[2], 0);
    Calculate();
    const std::vector<std::string> weightsOnly = {"重量运输量表“全线材料重量及运输量”与材料表不符："
                                                  "塔材的杆塔工程重量表中是 400000 kg，按材料表是 "
                                                  "332655 "
                                                  "kg。“材料重量计算表”和“工地运输量计算表”按表中的"
                                                  "重量打印；请在此表的视图中点“按材料表更新”。"};
    ASSERT_EQ(MessageTexts(), weightsOnly) << "the group is in step with its lines";

    // As a file written before holds it: the line's coefficient changed, the group left.
    ysl& line = *table.m_arrYsl[steel - 2];
    line.m_fPackingCoef = 1.2f;
    line.CalcWeight();
    Calculate();
    ASSERT_EQ(MessageTexts().size(), 2u);
    EXPECT_EQ(
        MessageTexts().back(),
        "有 2 个表与生成它们的数据不符，报表按表中现有的数字打印：\n"
        "1. "
        "重量运输量表“全线材料重量及运输量”的分组行“金具、绝缘子、零星钢材”与其各行的合计不符：表中"
        "是 "
        "538.193 t，各行合计 578.193 t。“材料重量计算表”和“工地运输量计算表”按各行的合计打印。\n"
        "2. " +
            weightsOnly[0]);
    EXPECT_FLOAT_EQ(table.m_arrYsl[group - 2]->m_fTransportWeight, 578.193f);
    EXPECT_EQ(weights.m_weightGrid.GetItemText(group, 12), "578.193");
    Calculate();
    EXPECT_EQ(MessageTexts().back(), weightsOnly[0]);
}

// JG1-21's page shows its weight per base, 8.9 t, which its body's lines give. ZC1101 typed as 6.8
// in place of 6.2 on the parts page: the information page shows both, "计算" names the tower, and
// "按构件更新" asks and takes 9.5 t; "计算" then says nothing.
TEST_F(GeneratedTablesRoadTest, ATowersWeightPerBaseFollowsItsComponents) {
    gt* tower = nullptr;
    GtView* towerView = OpenTower("JG1-21", tower);
    ASSERT_TRUE(tower && towerView);
    CGtInfoPage& info = towerView->m_infoPage;
    EXPECT_EQ(ui::GetWindowText(info.GetDlgItem(int(IDC_GT_BASE_WEIGHT))->GetSafeHwnd()), "8.9");
    EXPECT_EQ(Banner(info, IDC_GT_WEIGHT_STALE_TEXT, IDC_GT_WEIGHT_STALE_UPDATE), "");

    ClickTab(*towerView, 1);
    CGtPartsPage& parts = towerView->m_partsPage;
    ASSERT_EQ(parts.m_gjGrid.GetItemText(1, 1), "杆塔工程");
    RECT body;
    ASSERT_TRUE(parts.m_gjGrid.GetCellRect(1, 2, &body));
    driver.Click(parts.m_gjGrid.GetSafeHwnd(), Centre(body));
    driver.Pump();
    ASSERT_EQ(parts.m_zzclGrid.GetItemText(1, 1), "ZC1101");
    TypeIntoCell(parts.m_zzclGrid, 1, 4, "6.8");
    ASSERT_FLOAT_EQ(tower->m_arrGj[0]->m_arrZzcl[0]->m_fQuantity, 6.8f);

    ClickTab(*towerView, 0);
    EXPECT_EQ(Banner(info, IDC_GT_WEIGHT_STALE_TEXT, IDC_GT_WEIGHT_STALE_UPDATE),
              "单基重量 8.9 t，与构件（杆塔工程）的合计 9.5 t 不符。");
    Calculate();
    ASSERT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "杆塔“JG1-21”的单基重量 8.9 t，与构件（杆塔工程）的合计 9.5 t 不符。“杆塔明细表”"
                  "按构件的合计打印；请在此杆塔的“杆塔信息”页点“按构件更新”。"});
    driver.AnswerMessageBox(IDOK);
    ClickButton(info, IDC_GT_WEIGHT_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().back(), "更新将改写下列内容，其中可能有手工输入的：\n杆塔“JG1-"
                                     "21”的单基重量 8.9 t → 9.5 t\n\n确实要更新吗？");
    EXPECT_FLOAT_EQ(tower->m_fBaseWeight, 9.5f);
    EXPECT_EQ(ui::GetWindowText(info.GetDlgItem(int(IDC_GT_BASE_WEIGHT))->GetSafeHwnd()), "9.5");
    EXPECT_EQ(Banner(info, IDC_GT_WEIGHT_STALE_TEXT, IDC_GT_WEIGHT_STALE_UPDATE), "");
    const size_t told = MessageTexts().size();
    Calculate();
    EXPECT_EQ(MessageTexts().size(), told);
}

// ZM2-27 renamed ZM2-30 on its page, typed as a person types: the earthwork table follows the tower
// by its identity. "计算" and the table's view say it was renamed, "按杆塔更新" carries the new
// name over, and "计算" says nothing then. Deleting a row of the tower's volumes names the tower
// and the volume the form will no longer print; Cancel keeps it.
TEST_F(GeneratedTablesRoadTest, ARenamedTowerIsTheSameTower) {
    gt* tower = nullptr;
    GtView* towerView = OpenTower("ZM2-27", tower);
    ASSERT_TRUE(tower && towerView);
    driver.Click(towerView->m_infoPage.GetDlgItem(int(IDC_GT_NAME))->GetSafeHwnd());
    driver.Press(VK_END);
    driver.Press(VK_BACK);
    driver.Press(VK_BACK);
    driver.Type("30");
    driver.Pump();
    ASSERT_EQ(tower->m_strName, "ZM2-30");

    Calculate();
    ASSERT_EQ(MessageTexts(),
              std::vector<std::string>{
                  "土石方表“全线杆塔土石方量”与杆塔的土石方不符：杆塔“ZM2-27”已改名为“ZM2-30”。"
                  "“土石方工程量计算表”按表中的数字打印；请在此表的视图中点“按杆塔更新”。"});
    ClickNode(
        frame->GetTreeView()->GetTreeCtrl().GetChildItem(frame->GetTreeView()->m_hEarthworkGroup));
    auto* earthwork = dynamic_cast<TsfbView*>(frame->GetDataView());
    ASSERT_NE(earthwork, nullptr);
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE),
              "本表与杆塔的土石方不符：杆塔“ZM2-27”已改名为“ZM2-30”。");
    ClickButton(*earthwork, IDC_TSFB_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().size(), 1u) << "nothing typed is written over";
    EXPECT_EQ(earthwork->m_grid.GetItemText(4, 1), "===ZM2-30[12基]的土石方量===");
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE), "");
    Calculate();
    EXPECT_EQ(MessageTexts().size(), 1u) << "in step again";

    // 主柱坑 of ZM2-30, then 删除: the question names the tower and the volume.
    RECT pit;
    ASSERT_EQ(earthwork->m_grid.GetItemText(5, 1), "主柱坑");
    ASSERT_TRUE(earthwork->m_grid.GetCellRect(5, 1, &pit));
    driver.Click(earthwork->m_grid.GetSafeHwnd(), Centre(pit));
    driver.AnswerMessageBox(IDCANCEL);
    ClickButton(*earthwork, IDC_TSFB_DELETE);
    const tsfb& table = *doc->m_arrTsfb[0];
    const std::string pitQuestion = "请确认：第 5 行“主柱坑”是杆塔“ZM2-30”（12 "
                                    "基）的土石方量，删去后“土石方工程量计算表”不再打印它的总方量 "
                                    "2081.76 m³、施工基面方量 72.00 m³。\n真的删除当前行吗？";
    EXPECT_EQ(MessageTexts().back(), pitQuestion);
    EXPECT_EQ(table.m_arrTsf.GetSize(), 12);
    driver.AnswerMessageBox(IDOK);
    ClickButton(*earthwork, IDC_TSFB_DELETE);
    EXPECT_EQ(MessageTexts().back(), pitQuestion);
    ASSERT_EQ(table.m_arrTsf.GetSize(), 11);
    // Its last row of volumes: the tower's earthwork leaves the form.
    ASSERT_EQ(earthwork->m_grid.GetItemText(5, 1), "接地槽");
    driver.Click(earthwork->m_grid.GetSafeHwnd(), Centre(pit));
    driver.AnswerMessageBox(IDCANCEL);
    ClickButton(*earthwork, IDC_TSFB_DELETE);
    EXPECT_EQ(MessageTexts().back(),
              "请确认：第 5 行“接地槽”是杆塔“ZM2-30”（12 "
              "基）的土石方量，删去后“土石方工程量计算表”不再打印它的总方量 "
              "115.20 m³；表中将不再有这座杆塔的土石方量。\n真的删除当前行吗？");
    EXPECT_EQ(table.m_arrTsf.GetSize(), 11);
}

} // namespace generatedtablesroadtest
