// Deleting what the estimate's items and quota rows use, in the program's window as a user does
// it: the sample's material table "塔材" chosen in its list and deleted with the toolbar's
// "删除", the question naming the item that uses it, the item without a material table after it
// and the estimate calculated again without the table, saying that the weight and transport table
// made from it no longer matches; a terrain row deleted with its button asks first; a sub-project
// deleted from the summary asks naming the formulas that read it.
#include "AppTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EditorsIds.h"
#include "app/grid/GridCtrl.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectStructure.h"
#include "app/model/TerrainTable.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/HTreeView.h"
#include "app/views/JsbView.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/ZbBrowForm.h"

#include "platform/kit/CommandBars.h"

#include <functional>
#include <string>
#include <vector>

using namespace apptest;

namespace {

class TableDeletionTest : public SampleAppTest {
protected:
    static POINT Centre(const RECT& rect) {
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
};

TEST_F(TableDeletionTest, AMaterialTableAnItemUsesGoesOnlyOnceTheItemIsNamed) {
    int index = 0;
    while (index < doc->m_arrClb.GetSize() && doc->m_arrClb[index]->m_strName != "塔材")
        ++index;
    ASSERT_LT(index, doc->m_arrClb.GetSize());
    clb* table = doc->m_arrClb[index];
    const int id = table->m_nId;
    xm* towers = FindItem([id](const xm& item) { return item.m_nClbId == id; });
    ASSERT_NE(towers, nullptr);
    ASSERT_EQ(towers->m_strName, "杆塔工程");
    ASSERT_FALSE(doc->CalculateCosts());
    const int withTable = towers->m_totals.m_nInstallMaterial;
    const int tableTotal = table->m_nInstallMaterialTotal;
    ASSERT_GT(tableTotal, 0);

    // The material tables' list, the table's row clicked, the toolbar's "删除" clicked.
    ClickNode(frame->GetTreeView()->m_hMaterialGroup);
    auto* view = dynamic_cast<JsbView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    int nameCol = 0;
    while (view->m_grid.GetColumn(nameCol)->GetFieldName() != "名称")
        ++nameCol;
    driver.Click(view->m_grid.m_hWnd, Centre(view->m_grid.GetCellRect(CGridCoord(nameCol, index))));
    driver.Pump();
    ASSERT_EQ(view->m_grid.GetFocusRow(), index);
    const std::string question = "装材表“塔材”正被1个项目使用：\n架空线路本体工程/杆塔工程\n"
                                 "删除后这些项目不再使用装材表。\n请确认：真的删除当前行吗？";
    driver.AnswerMessageBox(IDCANCEL);
    ClickToolbar(ID_REC_DELETE, MainFrame()->GetMaintenanceBar());
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{question});
    EXPECT_EQ(doc->m_arrClb[index], table);
    EXPECT_EQ(towers->m_nClbId, id);

    driver.AnswerMessageBox(IDOK);
    ClickToolbar(ID_REC_DELETE, MainFrame()->GetMaintenanceBar());
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{question, question,
                                        "已删除装材表“塔材”，1个项目已改为不使用装材表，请重新计算。"}));
    EXPECT_EQ(towers->m_nClbId, 0);
    // The table is gone from the list and from the tree.
    std::vector<std::string> nodes, tables;
    CTreeCtrl& tree = frame->GetTreeView()->GetTreeCtrl();
    for (HTREEITEM node = tree.GetChildItem(frame->GetTreeView()->m_hMaterialGroup); node;
         node = tree.GetNextSiblingItem(node))
        nodes.push_back(tree.GetItemText(node).c_str());
    for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
        tables.push_back(doc->m_arrClb[i]->m_strName.c_str());
    EXPECT_EQ(nodes, (std::vector<std::string>{"基础材料", "导线", "绝缘子及金具"}));
    EXPECT_EQ(tables, nodes);

    // "计算": the item is figured without the table's installation material, and the weight and
    // transport table made from the table is said to hold weights no material table gives now.
    ClickToolbar(ID_CALC_PROJECT_COSTS);
    ASSERT_EQ(MessageTexts().size(), 4u);
    EXPECT_EQ(MessageTexts()[3],
              "重量运输量表“全线材料重量及运输量”与材料表不符：零星钢材的杆塔工程重量表中是 10506 kg，"
              "材料表中没有（另有 1 处不同）。“材料重量计算表”和“工地运输量计算表”按表中的重量打印；"
              "请在此表的视图中点“按材料表更新”。");
    EXPECT_EQ(towers->m_totals.m_nInstallMaterial, withTable - tableTotal);
}

// A sub-project that formulas read is deleted only once they are named: the summary's row clicked
// and the toolbar's "删除" ask with the nine formulas of the sample that read 架空线路本体工程, the
// first five in full; Cancel keeps it. Deleting the last sub-project then says which one the
// printed total comes from now, and that its formula leaves 编制年价差 out; "计算" names the same
// formulas as failing, and 编制年价差 again.
TEST_F(TableDeletionTest, ASubProjectFormulasReadIsDeletedOnlyOnceTheyAreNamed) {
    ClickNode(frame->GetTreeView()->m_hBudgetList);
    auto* view = dynamic_cast<ZbBrowForm*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    int nameCol = 0;
    while (view->m_grid.GetColumn(nameCol)->GetFieldName() != "名称")
        ++nameCol;
    const zxm* body = doc->m_arrZxm[0];
    driver.Click(view->m_grid.m_hWnd, Centre(view->m_grid.GetCellRect(CGridCoord(nameCol, 0))));
    driver.Pump();
    const std::string question =
        "删除后，下列 9 个公式读取的子项目或项目就不存在了，计算时这些公式计为 0：\n"
        "子项目“编制年价差”：架空线路本体工程.年价差+辅助设施工程.年价差\n"
        "项目“项目法人管理费”（其他费用／项目建设管理费）：(架空线路本体工程.安装+辅助设施工程.安装)*0.017\n"
        "项目“招标费”（其他费用／项目建设管理费）：(架空线路本体工程.安装+辅助设施工程.安装)*0.003\n"
        "项目“工程监理费”（其他费用／项目建设管理费）：(架空线路本体工程.安装+辅助设施工程.安装)*0.022\n"
        "项目“勘察设计费”（其他费用／项目建设技术服务费）：(架空线路本体工程.安装+辅助设施工程.安装)*0.045\n"
        "另有 4 个公式。\n"
        "请确认：真的删除当前行吗？";
    driver.AnswerMessageBox(IDCANCEL);
    ClickToolbar(ID_REC_DELETE, MainFrame()->GetMaintenanceBar());
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{question});
    EXPECT_EQ(doc->m_arrZxm[0], body);

    driver.AnswerMessageBox(IDOK);
    ClickToolbar(ID_REC_DELETE, MainFrame()->GetMaintenanceBar());
    ASSERT_EQ(doc->m_arrZxm.GetSize(), 5);
    EXPECT_EQ(doc->m_arrZxm[0]->m_strName, "辅助设施工程");
    EXPECT_EQ(doc->m_arrZxm[0]->m_strSeq, "一");

    // The last one, which nothing reads.
    driver.Click(view->m_grid.m_hWnd, Centre(view->m_grid.GetCellRect(CGridCoord(nameCol, 4))));
    driver.Pump();
    driver.AnswerMessageBox(IDOK);
    ClickToolbar(ID_REC_DELETE, MainFrame()->GetMaintenanceBar());
    const std::string leftOut =
        "子项目“二、编制年价差”没有计入工程总投资：没有计算公式把它算进最后一个子项目“四、基本预备费”，"
        "而报表中的工程总投资取自最后一个子项目，因此不含它。要计入，请在最后一个子项目的计算公式中用到它；"
        "不应计入的子项目，请勾选它的“此项不参与计算”。";
    driver.Idle();
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{
                  question, question, "请确认：真的删除当前行吗？",
                  "最后一个子项目现在是“四、基本预备费”，报表中的工程总投资（及各子项目所占的比例）"
                  "取自最后一个子项目，因此现在取自它，不再取自“五、工程静态投资”。",
                  "这样改动后，" + leftOut}));

    ClickToolbar(ID_CALC_PROJECT_COSTS);
    ASSERT_EQ(MessageTexts().size(), 7u);
    EXPECT_EQ(MessageTexts()[5].find("这次计算中有 8 处错误"), 0u) << MessageTexts()[5];
    EXPECT_EQ(MessageTexts()[6], leftOut);
}

// The terrain rows' "删除" asks first, saying how many quota rows lose their adjustment; Cancel
// keeps the row.
TEST_F(TableDeletionTest, ATerrainRowIsDeletedOnlyOnceAsked) {
    dxxsb& terrain = doc->m_dxxsb;
    terrain.AddRow("十二", "新行", {10, 0, 0, 0, 0});
    const int rows = terrain.m_arrDxxs.GetSize();
    xm* item = FindItem([](const xm& each) { return each.m_arrDe.GetSize() > 0; });
    ASSERT_NE(item, nullptr);
    item->m_arrDe[0]->m_nTerrainRow = rows;

    ClickNode(frame->GetTreeView()->m_hTerrain);
    auto* view = dynamic_cast<DxxsView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    RECT cell{};
    ASSERT_TRUE(view->m_grid.GetCellRect(rows + 1, 2, &cell)); // below the two heading rows
    driver.Click(view->m_grid.m_hWnd, Centre(cell));
    driver.Pump();
    const std::string question = "有1条定额的地形调整类型是这一行，删除后改为不调整。\n请确认：真的删除当前行吗？";
    HWND button = view->GetDlgItem(int(IDC_DXXS_DELETE))->GetSafeHwnd();
    driver.AnswerMessageBox(IDCANCEL);
    driver.Click(button);
    driver.Pump();
    ASSERT_EQ(MessageTexts(), std::vector<std::string>{question});
    EXPECT_EQ(terrain.m_arrDxxs.GetSize(), rows);
    EXPECT_EQ(item->m_arrDe[0]->m_nTerrainRow, rows);

    driver.AnswerMessageBox(IDOK);
    driver.Click(button);
    driver.Pump();
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{question, question,
                                                        "有1条定额的地形调整类型是删除的行，已改为不调整。"}));
    EXPECT_EQ(terrain.m_arrDxxs.GetSize(), rows - 1);
    EXPECT_EQ(item->m_arrDe[0]->m_nTerrainRow, 0);
}

} // namespace
