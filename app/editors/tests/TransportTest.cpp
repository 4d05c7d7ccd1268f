// The weight and transport table: weights, packing and ton-kilometres by column, weights that do
// not fit refused, the distances with the haul-water category's 0.1 km (never below 0), and the
// view on the sample estimate: lines generated from ticked material tables in both modes, the
// distances set through their dialog, the line commands on data rows only, and distances typed on
// the transport page shown on the screen as the transport grid paints them.
#include "EditorsTestSupport.h"

#include "app/editors/EditorsIds.h"
#include "app/editors/TransportRules.h"
#include "app/editors/ZlyslbView.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/model/TableLists.h"
#include "app/model/TransportTables.h"

#include "platform/gdi/Image.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace editorstest;

namespace {

class TransportRulesTest : public ::testing::Test {
protected:
    void SetUp() override { viewstest::RegisterProgramResources(); }
};

TEST_F(TransportRulesTest, WeightsAndLoadsByColumn) {
    ysl line;
    CString shown;
    const struct {
        int col;
        const char* typed;
        bool stored;
        const char* shown;
    } weights[] = {
        {3, "1000", true, "1000"}, {4, "2000", true, "2000"},     {9, "500", true, "500"},
        {11, "1.2", true, "1.20"}, {5, "3000000000", false, ""},  {10, "7", false, ""},
    };
    for (const auto& c : weights) {
        EXPECT_EQ(StoreWeightCell(line, c.col, c.typed, shown), c.stored) << c.col << c.typed;
        EXPECT_EQ(shown, c.shown) << c.col << c.typed;
        shown = "";
    }
    EXPECT_EQ(line.m_nWeights[2], 0);
    EXPECT_EQ(WeightCellText(line, 10), "3500");
    EXPECT_EQ(WeightCellText(line, 12), "4.200");
    ASSERT_TRUE(StoreTransportCell(line, 6, "12.5", shown));
    EXPECT_EQ(TransportCellText(line, 7), "52.500");
    EXPECT_EQ(TransportCellText(line, 5), "") << "a zero ton-kilometre figure shows empty";
    EXPECT_FALSE(StoreTransportCell(line, 7, "1", shown));
    EXPECT_TRUE(StoreWeightCell(line, 11, "1", shown));
    EXPECT_EQ(WeightCellText(line, 11), "") << "a packing coefficient of 1.0 shows empty";
}

TEST_F(TransportRulesTest, HaulWaterDistancesAreShorterNeverNegative) {
    const struct {
        float entered;
        float haulWater, other;
    } cases[] = {{0.05f, 0, 0.05f}, {8, 7.9f, 8}, {0, 0, 0}};
    for (const auto& c : cases) {
        zlyslb table;
        table.m_arrYsl.Add(new ysl("超运距用水", 1));
        table.m_arrYsl.Add(new ysl("塔材", 1));
        SetTransportDistances(table, {c.entered, c.entered, c.entered, c.entered}, SystemTransportLookups());
        EXPECT_FLOAT_EQ(table.m_arrYsl[0]->m_fTruckDistance, c.haulWater) << c.entered;
        EXPECT_FLOAT_EQ(table.m_arrYsl[0]->m_fShipDistance, c.haulWater) << c.entered;
        EXPECT_FLOAT_EQ(table.m_arrYsl[1]->m_fManpowerDistance, c.other) << c.entered;
    }
}

class TransportViewTest : public EditorViewTest {
public:
    void Open() {
        table = static_cast<zlyslb*>(TableList(*doc, TableKind::transportTables).InsertNew(-1));
        doc->m_pCurZlyslb = table;
        view = dynamic_cast<ZlyslbView*>(OpenView(RUNTIME_CLASS(ZlyslbView)));
        ASSERT_NE(view, nullptr);
        view->ShowPage(ZlyslbView::kWeightPage);
        doc->SetModifiedFlag(FALSE);
    }
    void Click(unsigned id) { ClickButton(driver, *view, id); }
    HWND Item(unsigned id) const { return view->GetDlgItem(int(id))->GetSafeHwnd(); }
    // A click on the tab of the page, as a person changes pages.
    void ClickTab(int page) {
        RECT tab;
        view->m_tab.GetItemRect(page, &tab);
        driver.Click(view->m_tab.GetSafeHwnd(), POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
    }
    static std::vector<int> IdsOf(const std::vector<HWND>& windows) {
        std::vector<int> ids;
        for (HWND window : windows)
            ids.push_back(GetDlgCtrlID(window));
        return ids;
    }
    std::vector<int> AllTables() const {
        std::vector<int> all;
        for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
            all.push_back(i);
        return all;
    }
    long long TotalWeight() const {
        long long total = 0;
        for (int i = 0; i < table->m_arrYsl.GetSize(); ++i)
            total += table->m_arrYsl[i]->m_nTotalWeight;
        return total;
    }

    ZlyslbView* view = nullptr;
    zlyslb* table = nullptr;
};

TEST_F(TransportViewTest, GeneratedFromMaterialTablesAndGivenDistances) {
    Open();
    ASSERT_GT(doc->m_arrClb.GetSize(), 0);
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 0);
    Click(IDC_ZLYSLB_GENERATE);
    ASSERT_GT(table->m_arrYsl.GetSize(), 0);
    const long long once = TotalWeight();
    EXPECT_GT(once, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(view->m_weightGrid.GetRowCount(), table->m_arrYsl.GetSize() + 2);
    EXPECT_FALSE(view->m_weightGrid.GetCell(1, 3)->m_bCovered) << "the work types show below their band";
    EXPECT_TRUE(view->m_weightGrid.GetCell(0, 10)->m_bCovered);
    EXPECT_EQ(view->m_weightGrid.GetItemText(2, 1), table->m_arrYsl[0]->m_strCategory);
    for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
        EXPECT_EQ(doc->m_arrClb[i]->m_bSelected, 0);

    // Appending tables the weights hold already asks first, naming them: "取消" changes nothing,
    // "是" replaces their weights (the same again), "否" adds them a second time; regenerating
    // gives them once.
    std::string held = "本表中已有下列材料表的重量：\n";
    for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
        held += "材料表“" + doc->m_arrClb[i]->m_strName.str() + "”（" + doc->m_arrClb[i]->m_strCategory.str() +
                "）\n";
    const std::string question = held + "\n“是”：替换它们原有的重量\n“否”：再追加一份（它们的重量将重复计算）\n“取消”：不生成";
    const struct {
        int answer;
        long long total;
    } answers[] = {{IDCANCEL, once}, {IDYES, once}, {IDNO, 2 * once}};
    for (const auto& c : answers) {
        AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 1);
        Answer(c.answer);
        Click(IDC_ZLYSLB_GENERATE);
        EXPECT_EQ(driver.MessageBoxes().back().text, question) << c.answer;
        EXPECT_EQ(driver.MessageBoxes().back().type & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
        EXPECT_EQ(TotalWeight(), c.total) << c.answer;
        for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
            EXPECT_EQ(doc->m_arrClb[i]->m_bSelected, 0);
    }
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 0);
    Click(IDC_ZLYSLB_GENERATE);
    EXPECT_EQ(TotalWeight(), once);

    // Nothing ticked: the dialog asks for material tables.
    const size_t told = driver.MessageBoxes().size();
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", {}, 0);
    Click(IDC_ZLYSLB_GENERATE);
    ASSERT_GT(driver.MessageBoxes().size(), told);
    EXPECT_EQ(driver.MessageBoxes()[told].text, "请选择需要生成运输重量的材料表");

    // The distances, through their dialog.
    driver.WhenStalled([] {
        for (HWND window : ui::TopLevelWindows()) {
            if (ui::GetWindowText(window).str() != "运距设置")
                continue;
            SetWindowText(GetDlgItem(window, int(IDC_DIST_TRUCK)), "12.5");
            SendMessage(window, WM_COMMAND, IDOK, 0);
        }
    });
    Click(IDC_ZLYSLB_DISTANCES);
    ysl& last = *table->m_arrYsl[table->m_arrYsl.GetSize() - 1];
    EXPECT_FLOAT_EQ(last.m_fTruckDistance, 12.5f);
    EXPECT_EQ(view->m_transportGrid.GetItemText(2, 6), TransportCellText(*table->m_arrYsl[0], 6));

    // Regenerating now throws the distances away, the group rows' among them: the question names
    // them first, in the table's order, and Cancel keeps the table as it is.
    last.m_strStation = "石湾材料站";
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 0);
    Answer(IDCANCEL);
    Click(IDC_ZLYSLB_GENERATE);
    const ysl& first = *table->m_arrYsl[0];
    ASSERT_TRUE(IsGroupRow(first));
    const std::string& asked = driver.MessageBoxes().back().text;
    EXPECT_EQ(asked.rfind("重新生成将清空本表原有的数据，下列手工输入的内容将丢失：\n分组行“" +
                              GroupRowName(first).str() + "”：汽车运距 12.50 km\n",
                          0),
              0u)
        << asked;
    EXPECT_NE(asked.find("\n另有 "), std::string::npos) << asked;
    EXPECT_NE(asked.find("确实要重新生成吗？"), std::string::npos) << asked;
    EXPECT_EQ(last.m_strStation, "石湾材料站");
    EXPECT_FLOAT_EQ(last.m_fTruckDistance, 12.5f);
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 0);
    Answer(IDOK);
    Click(IDC_ZLYSLB_GENERATE);
    EXPECT_EQ(TotalWeight(), once);
    for (int i = 0; i < table->m_arrYsl.GetSize(); ++i)
        EXPECT_EQ(table->m_arrYsl[i]->m_fTruckDistance, 0.0f);
}

TEST_F(TransportViewTest, LineCommandsActOnDataRowsOnly) {
    Open();
    Click(IDC_ZLYSLB_NEW);
    Click(IDC_ZLYSLB_NEW);
    ASSERT_EQ(table->m_arrYsl.GetSize(), 2);
    EXPECT_EQ(view->m_transportGrid.GetRowCount(), 4);
    EXPECT_EQ(view->m_weightGrid.GetItemText(3, 0), "2");
    doc->SetModifiedFlag(FALSE);

    // The focus on heading row 1: neither "插入" nor "删除" changes anything, nor asks.
    const size_t asked = driver.MessageBoxes().size();
    view->m_weightGrid.SetFocusCell(1, 3);
    Click(IDC_ZLYSLB_INSERT);
    Click(IDC_ZLYSLB_DELETE);
    EXPECT_EQ(table->m_arrYsl.GetSize(), 2);
    EXPECT_EQ(driver.MessageBoxes().size(), asked);
    EXPECT_FALSE(doc->IsModified());

    view->m_weightGrid.SetFocusCell(2, 3);
    Click(IDC_ZLYSLB_INSERT);
    EXPECT_EQ(table->m_arrYsl.GetSize(), 3);
    EXPECT_EQ(view->m_transportGrid.GetItemText(4, 0), "3");
    view->m_weightGrid.SetFocusCell(2, 3);
    Answer(IDOK);
    Click(IDC_ZLYSLB_DELETE);
    EXPECT_EQ(table->m_arrYsl.GetSize(), 2);
    EXPECT_TRUE(doc->IsModified());
}

// Distances typed into a line on the transport page with the keyboard: the screen shows the row
// as the transport grid paints it, and nothing of the hidden weight grid beneath it, whose
// computed cells of the line (its total weight and transport weight) are refreshed as well.
TEST_F(TransportViewTest, TypedDistancesShowOnlyTheTransportRow) {
    Open();
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 0);
    Click(IDC_ZLYSLB_GENERATE);
    ASSERT_GT(table->m_arrYsl.GetSize(), 1);
    // Wide enough for every column of the row (the form makes its frame as small as it is).
    frame->SetWindowPos(nullptr, 0, 0, 1600, 700, SWP_NOMOVE | SWP_NOZORDER);
    ClickTab(ZlyslbView::kTransportPage);
    ASSERT_FALSE(IsWindowVisible(Item(IDC_ZLYSLB_WEIGHT_GRID)));

    CGridCtrl& grid = view->m_transportGrid;
    const int row = 2;
    const ysl& line = *table->m_arrYsl[0];
    RECT cell;
    ASSERT_TRUE(grid.GetCellRect(row, 4, &cell));
    driver.Click(grid.GetSafeHwnd(),
                 POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    driver.Type("0.7");
    driver.Press(VK_TAB);
    driver.Press(VK_TAB);
    driver.Type("9");
    driver.Press(VK_RETURN);
    driver.Pump();
    ASSERT_FLOAT_EQ(line.m_fManpowerDistance, 0.7f);
    ASSERT_FLOAT_EQ(line.m_fTruckDistance, 9.0f);
    EXPECT_EQ(grid.GetItemText(row, 6), "9.00");
    // The row's figures in the form the fill gives every row: the ton-kilometres by truck, none by
    // tractor or ship (empty, as on the rows not edited), and its weights as they were.
    EXPECT_EQ(grid.GetItemText(row, 7), TransportCellText(line, 7));
    EXPECT_NE(grid.GetItemText(row, 7), "");
    for (int col : {8, 9, 10, 11})
        EXPECT_EQ(grid.GetItemText(row, col), "") << col;
    for (int col = 3; col < grid.GetColumnCount(); ++col)
        EXPECT_EQ(grid.GetItemText(row + 1, col), TransportCellText(*table->m_arrYsl[1], col)) << col;
    for (int col = 3; col < view->m_weightGrid.GetColumnCount(); ++col)
        EXPECT_EQ(view->m_weightGrid.GetItemText(row, col), WeightCellText(line, col)) << col;

    // The row on the screen, pixel by pixel, against the grid painting itself.
    RECT first, last;
    ASSERT_TRUE(grid.GetCellRect(row, 0, &first));
    ASSERT_TRUE(grid.GetCellRect(row, grid.GetColumnCount() - 1, &last));
    const RECT shownRow{first.left, first.top, last.right, last.bottom};
    RECT gridClient;
    ::GetClientRect(grid.GetSafeHwnd(), &gridClient);
    ASSERT_LE(shownRow.right, gridClient.right) << "the whole row shows";
    RECT gridWindow, frameWindow;
    ::GetWindowRect(grid.GetSafeHwnd(), &gridWindow);
    ::GetWindowRect(frame->GetSafeHwnd(), &frameWindow);
    POINT client{0, 0};
    ::ClientToScreen(grid.GetSafeHwnd(), &client);
    const auto screen = ui::TopLevelSurface(frame->GetSafeHwnd());
    const auto painted = ui::RenderWindow(grid.GetSafeHwnd());
    ASSERT_TRUE(screen && painted);
    int differing = 0;
    for (int y = shownRow.top; y < shownRow.bottom; ++y)
        for (int x = shownRow.left; x < shownRow.right; ++x) {
            const POINT inGrid{x + client.x - gridWindow.left, y + client.y - gridWindow.top};
            const POINT inFrame{x + client.x - frameWindow.left, y + client.y - frameWindow.top};
            if (screen->Pixel(inFrame.x, inFrame.y) != painted->Pixel(inGrid.x, inGrid.y))
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "pixels of the row not as the transport grid paints them";
}

// A weight typed over one the material tables give: the weights page says the table no longer
// matches them, and "按材料表更新" names the weight before it writes over it; Cancel keeps it.
TEST_F(TransportViewTest, AWeightTypedOverIsNamedBeforeTheUpdateWritesOverIt) {
    Open();
    frame->SetWindowPos(nullptr, 0, 0, 1600, 700, SWP_NOMOVE | SWP_NOZORDER);
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 0);
    Click(IDC_ZLYSLB_GENERATE);
    int row = 2;
    while (row - 2 < table->m_arrYsl.GetSize() && table->m_arrYsl[row - 2]->m_strCategory != "塔材")
        ++row;
    ASSERT_LT(row - 2, table->m_arrYsl.GetSize());
    const ysl& steel = *table->m_arrYsl[row - 2];
    const int given = steel.m_nWeights[2];
    ASSERT_GT(given, 0);
    EXPECT_FALSE(IsWindowVisible(Item(IDC_ZLYSLB_STALE_UPDATE)));

    RECT cell;
    ASSERT_TRUE(view->m_weightGrid.GetCellRect(row, 5, &cell)); // 杆塔工程
    driver.Click(Item(IDC_ZLYSLB_WEIGHT_GRID), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    driver.Type("300000");
    driver.Press(VK_RETURN);
    driver.Pump();
    ASSERT_EQ(steel.m_nWeights[2], 300000);
    ASSERT_TRUE(IsWindowVisible(Item(IDC_ZLYSLB_STALE_UPDATE)));
    EXPECT_EQ(ui::GetWindowText(Item(IDC_ZLYSLB_STALE_TEXT)).str(),
              "本表与材料表不符：塔材的杆塔工程重量表中是 300000 kg，按材料表是 " + std::to_string(given) +
                  " kg。");

    const std::string question = "更新将改写下列内容，其中可能有手工输入的：\n塔材的杆塔工程重量 300000 kg → " +
                                 std::to_string(given) + " kg\n\n确实要更新吗？";
    Answer(IDCANCEL);
    driver.Click(Item(IDC_ZLYSLB_STALE_UPDATE));
    ASSERT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(steel.m_nWeights[2], 300000);
    Answer(IDOK);
    driver.Click(Item(IDC_ZLYSLB_STALE_UPDATE));
    driver.Pump();
    EXPECT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(table->m_arrYsl[row - 2]->m_nWeights[2], given);
    EXPECT_EQ(view->m_weightGrid.GetItemText(row, 5), std::to_string(given).c_str());
    EXPECT_FALSE(IsWindowVisible(Item(IDC_ZLYSLB_STALE_UPDATE)));

    // The name page shows no figures, nor the banner.
    driver.Click(Item(IDC_ZLYSLB_WEIGHT_GRID), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    driver.Type("1");
    driver.Press(VK_RETURN);
    EXPECT_TRUE(IsWindowVisible(Item(IDC_ZLYSLB_STALE_UPDATE)));
    ClickTab(ZlyslbView::kNamePage);
    EXPECT_FALSE(IsWindowVisible(Item(IDC_ZLYSLB_STALE_UPDATE)));
    EXPECT_FALSE(IsWindowVisible(Item(IDC_ZLYSLB_STALE_TEXT)));
}

// "设置运距" gives every line all four distances, 0 among them: the distances it would write over
// are named first, and Cancel keeps them. A line typed with its category alone has no weight, and
// appending tables arranges the table again without it: the line is named first, and Cancel keeps
// it and adds nothing.
TEST_F(TransportViewTest, DistancesAndLinesACommandWouldRemoveAreNamedFirst) {
    Open();
    frame->SetWindowPos(nullptr, 0, 0, 1600, 700, SWP_NOMOVE | SWP_NOZORDER);
    std::vector<int> firstTables = AllTables();
    ASSERT_GE(firstTables.size(), 2u);
    const int lastTable = firstTables.back();
    firstTables.pop_back();
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", firstTables, 0);
    Click(IDC_ZLYSLB_GENERATE);
    ASSERT_GT(table->m_arrYsl.GetSize(), 5);
    const ysl& first = *table->m_arrYsl[0];
    ASSERT_NE(first.m_strCategory, "超运距用水");
    ClickTab(ZlyslbView::kTransportPage);
    auto setDistances = [&](const char* manpower, const char* truck) {
        driver.WhenStalled([=] {
            for (HWND window : ui::TopLevelWindows())
                if (ui::GetWindowText(window).str() == "运距设置") {
                    SetWindowText(GetDlgItem(window, int(IDC_DIST_MANPOWER)), manpower);
                    SetWindowText(GetDlgItem(window, int(IDC_DIST_TRUCK)), truck);
                    SendMessage(window, WM_COMMAND, IDOK, 0);
                }
        });
        driver.Click(Item(IDC_ZLYSLB_DISTANCES));
        driver.Pump();
    };
    const size_t told = driver.MessageBoxes().size();
    setDistances("0.6", "15");
    EXPECT_EQ(driver.MessageBoxes().size(), told) << "no line held a distance";
    ASSERT_FLOAT_EQ(first.m_fManpowerDistance, 0.6f);

    // 汽车运距 alone entered: every line's 人力运距 would go.
    const std::string asked = "设置运距将改写下列各行原有的运距：\n" +
                              TransportLineName(first, 0).str() +
                              "：人力运距 0.60 km → 0.00 km，汽车运距 15.00 km → 12.00 km\n";
    Answer(IDCANCEL);
    setDistances("0", "12");
    ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
    const std::string question = driver.MessageBoxes().back().text;
    EXPECT_EQ(question.rfind(asked, 0), 0u) << question;
    EXPECT_NE(question.find("\n另有 "), std::string::npos) << question;
    EXPECT_NE(question.find("行。\n\n确实要设置吗？"), std::string::npos) << question;
    EXPECT_FLOAT_EQ(first.m_fManpowerDistance, 0.6f);
    EXPECT_FLOAT_EQ(first.m_fTruckDistance, 15);
    Answer(IDOK);
    setDistances("0", "12");
    EXPECT_EQ(driver.MessageBoxes().back().text, question);
    EXPECT_EQ(first.m_fManpowerDistance, 0.0f);
    EXPECT_FLOAT_EQ(first.m_fTruckDistance, 12);
    EXPECT_EQ(view->m_transportGrid.GetItemText(2, 4), "");

    // A line of 钢材 typed on the weights page, without weight.
    ClickTab(ZlyslbView::kWeightPage);
    Click(IDC_ZLYSLB_NEW);
    const int row = view->m_weightGrid.GetRowCount() - 1;
    EndCellEdit(*view, view->m_weightGrid, IDC_ZLYSLB_WEIGHT_GRID, row, 1, "钢材");
    ASSERT_EQ(table->m_arrYsl[row - 2]->m_strCategory, "钢材");
    const long long weighed = TotalWeight();
    const std::string dropped = "生成后本表将重新排列，下列手工输入的行将删去：\n第 " +
                                std::to_string(row - 1) + " 行“钢材”（没有重量）\n\n确实要生成吗？";
    Answer(IDCANCEL);
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", {lastTable}, 1);
    Click(IDC_ZLYSLB_GENERATE);
    EXPECT_EQ(driver.MessageBoxes().back().text, dropped);
    EXPECT_EQ(table->m_arrYsl[row - 2]->m_strCategory, "钢材");
    EXPECT_EQ(TotalWeight(), weighed);
    Answer(IDOK);
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", {lastTable}, 1);
    Click(IDC_ZLYSLB_GENERATE);
    EXPECT_EQ(driver.MessageBoxes().back().text, dropped);
    for (int i = 0; i < table->m_arrYsl.GetSize(); ++i)
        EXPECT_NE(table->m_arrYsl[i]->m_strCategory, "钢材");
    EXPECT_GT(TotalWeight(), weighed);
}

// The view as a person uses it, with the mouse and the keyboard alone: each tab shows its page, a
// press on each control of the page reaches it (the tab control lies over them all), Tab walks the
// page from the tabs and back to them (the new table's grids have no rows, so Tab passes through
// them), and the buttons, a weight cell and the name box answer their clicks.
TEST_F(TransportViewTest, EveryPageAnswersTheMouseAndTab) {
    Open();
    const int tab = int(IDC_ZLYSLB_TAB);
    const int weightGrid = int(IDC_ZLYSLB_WEIGHT_GRID);
    const int transportGrid = int(IDC_ZLYSLB_TRANSPORT_GRID);
    const struct {
        int page;
        std::vector<int> walk;
    } pages[] = {
        {ZlyslbView::kNamePage, {int(IDC_ZLYSLB_NAME), int(IDC_ZLYSLB_REMARK), tab, int(IDC_ZLYSLB_NAME)}},
        {ZlyslbView::kWeightPage,
         {int(IDC_ZLYSLB_NEW), int(IDC_ZLYSLB_INSERT), int(IDC_ZLYSLB_DELETE), int(IDC_ZLYSLB_GENERATE), weightGrid,
          tab}},
        {ZlyslbView::kTransportPage, {int(IDC_ZLYSLB_DISTANCES), transportGrid, tab}},
    };
    for (const auto& c : pages) {
        ClickTab(c.page);
        EXPECT_EQ(view->m_tab.GetCurSel(), c.page);
        EXPECT_EQ(IdsOf(driver.ControlsMissedByTheMouse(view->GetSafeHwnd())), std::vector<int>{}) << c.page;
        ClickTab(c.page);
        ASSERT_EQ(GetFocus(), view->m_tab.GetSafeHwnd()) << c.page;
        EXPECT_EQ(IdsOf(driver.TabWalk(int(c.walk.size()))), c.walk) << c.page;
    }

    ClickTab(ZlyslbView::kNamePage);
    const CString name = table->m_strName;
    TypeInto(*view, IDC_ZLYSLB_NAME, "乙");
    EXPECT_EQ(table->m_strName, name + "乙");
    EXPECT_FALSE(frame->Of("retitle").empty());

    ClickTab(ZlyslbView::kWeightPage);
    driver.Click(Item(IDC_ZLYSLB_NEW));
    driver.Click(Item(IDC_ZLYSLB_NEW));
    ASSERT_EQ(table->m_arrYsl.GetSize(), 2);
    RECT cell;
    ASSERT_TRUE(view->m_weightGrid.GetCellRect(3, 3, &cell));
    driver.Click(Item(IDC_ZLYSLB_WEIGHT_GRID), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    EXPECT_EQ(GetFocus(), Item(IDC_ZLYSLB_WEIGHT_GRID));
    EXPECT_EQ(view->m_weightGrid.GetFocusCell().row, 3);
    AnswerChoiceDialog(driver, "生成工地运输重量计算表", AllTables(), 0);
    driver.Click(Item(IDC_ZLYSLB_GENERATE));
    EXPECT_EQ(driver.PendingSteps(), 0u) << "the choice dialog opened";
    EXPECT_GT(TotalWeight(), 0);

    ClickTab(ZlyslbView::kTransportPage);
    driver.WhenStalled([] {
        for (HWND window : ui::TopLevelWindows())
            if (ui::GetWindowText(window).str() == "运距设置") {
                SetWindowText(GetDlgItem(window, int(IDC_DIST_TRUCK)), "8");
                SendMessage(window, WM_COMMAND, IDOK, 0);
            }
    });
    driver.Click(Item(IDC_ZLYSLB_DISTANCES));
    EXPECT_FLOAT_EQ(table->m_arrYsl[0]->m_fTruckDistance, table->m_arrYsl[0]->m_strCategory == "超运距用水" ? 7.9f : 8.0f);
}

} // namespace
