// Formulas that read a name several sub-projects or items hold, in the program's window as a user
// meets them: the sample estimate with 生产准备费 made "工地运输*0.1" and a second item 工地运输 under
// the auxiliary works. "计算" computes and warns, naming the formula, the name and the object it
// reads; typing the name into the item list or the item page, or dropping a copy of the body with
// its own 工地运输, says so at once.
#include "AppTestSupport.h"

#include "app/grid/VirtualGrid.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/HTreeView.h"
#include "app/shell/MainFrm.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/kit/CommandBars.h"
#include "platform/ui/Keys.h"

#include <string>
#include <vector>

using namespace apptest;

namespace shared_name_test {

// What the warning says of the sample's 生产准备费 reading the added 工地运输.
const std::string kRead = "项目“生产准备费”（子项目“其他费用”）的计算公式“工地运输*0.1”用到的“工地运输”"
                          "有 2 个子项目或项目叫这个名称，用的是项目“工地运输”（子项目“辅助设施工程”）";

class SharedNameTest : public SampleAppTest {
protected:
    void SetUp() override {
        SampleAppTest::SetUp();
        if (HasFatalFailure())
            return;
        xms& costs = doc->m_arrZxm[3]->m_xms;
        ASSERT_EQ(costs.GetAt(3)->m_strName, "生产准备费");
        reader = costs.GetAt(3);
        reader->m_strFormula = "工地运输*0.1";
    }
    CChildFrame& Frame() { return *frame; }
    // What the program said since the edit: a notice waits until the program is idle again.
    std::vector<std::string> ToldAfterEdit() {
        driver.Idle();
        return MessageTexts();
    }

    xm* reader = nullptr;
};

TEST_F(SharedNameTest, CalculatingWarnsOfAFormulaReadingANameTwoObjectsHold) {
    ClickToolbar(ID_CALC_PROJECT_COSTS);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(reader->m_totals.m_nTotal, 98366);

    doc->m_arrZxm[1]->m_xms.Add(new xm(doc->m_nNextXmId++, "工地运输"));
    ClickToolbar(ID_CALC_PROJECT_COSTS);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0].rfind(kRead + "。同名时，", 0), 0u) << MessageTexts()[0];
    EXPECT_EQ(reader->m_totals.m_nTotal, 0);
    EXPECT_EQ(doc->m_dTotalCost, 9311936);
}

// The notice of the sample's 生产准备费 reading the item typed, dropped or imported.
std::string Notice(const std::string& read) {
    return "这样改动后，" + read + "。同名时，公式用按计算顺序在它之前算完的最后一个，之前没有时用它之后"
                                  "的第一个。要用另一个，请给它们改用不同的名称。";
}

// A new item of the auxiliary works' list named 工地运输 in its cell: the notice comes once the
// cell's edit ends, naming the formula and the item it reads now. Another name says nothing.
TEST_F(SharedNameTest, ANameTypedIntoTheItemListIsToldAtOnce) {
    ClickNode(doc->m_arrZxm[1]);
    auto* view = dynamic_cast<ZxmPropertyView*>(Frame().GetDataView());
    ASSERT_NE(view, nullptr);
    ClickToolbar(ID_REC_APPEND, MainFrame()->GetMaintenanceBar());
    CVirtualGridCtrl& grid = view->m_xmListPage.m_grid;
    const int row = doc->m_arrZxm[1]->m_xms.GetSize() - 1;
    ASSERT_EQ(grid.GetFocusRow(), row);
    EXPECT_TRUE(ToldAfterEdit().empty());

    for (const char* name : {"工地运费", "工地运输"}) {
        driver.Click(grid.m_hWnd, Centre(CellOf(grid, "名称", row)));
        driver.Pump();
        driver.Type(name);
        ASSERT_TRUE(grid.IsEditing());
        driver.Press(VK_RETURN);
        driver.Pump();
    }
    EXPECT_EQ(doc->m_arrZxm[1]->m_xms.GetAt(row)->m_strName, "工地运输");
    EXPECT_EQ(ToldAfterEdit(), std::vector<std::string>{Notice(kRead)});
}

// The name box of an item's page stores every keystroke: the notice comes once the box is left
// (Tab), when the name typed makes the formula's name held twice.
TEST_F(SharedNameTest, ANameTypedIntoTheItemPageIsToldOnce) {
    xm* item = doc->m_arrZxm[1]->m_xms.GetAt(0);
    ClickNode(item);
    auto* view = dynamic_cast<XmPropertyView*>(Frame().GetDataView());
    ASSERT_NE(view, nullptr);
    ClickTab(*view, 0);
    CWnd* box = view->m_xmPage.GetDlgItem(int(IDC_XM_NAME));
    ASSERT_NE(box, nullptr);
    driver.Click(box->m_hWnd);
    driver.Press(VK_HOME);
    driver.Press(VK_END, ui::TestDriver::Shift);
    for (const char* typed : {"工", "地", "运", "输"}) {
        driver.Type(typed);
        driver.Idle();
    }
    EXPECT_EQ(item->m_strName, "工地运输");
    EXPECT_TRUE(ToldAfterEdit().empty());
    driver.Press(VK_TAB);
    const std::string read = "项目“生产准备费”（子项目“其他费用”）的计算公式“工地运输*0.1”用到的“工地运输”"
                             "有 2 个子项目或项目叫这个名称，用的是项目“工地运输”（子项目“辅助设施工程”）";
    EXPECT_EQ(ToldAfterEdit(), std::vector<std::string>{Notice(read)});
}

// The body dragged in the summary with Ctrl onto the other costs: a copy of its own name lands
// before them with its items, and 生产准备费 now reads the copy's 工地运输; no formula reads the
// copy itself, which the total leaves out: that is told too.
TEST_F(SharedNameTest, ACopyDroppedWithItsItemsIsToldAtOnce) {
    CTreeCtrl& tree = Frame().GetTreeView()->GetTreeCtrl();
    HTREEITEM list = Frame().GetTreeView()->m_hBudgetList;
    tree.EnsureVisible(list);
    driver.Pump();
    RECT node{};
    tree.GetItemRect(list, &node, TRUE);
    driver.Click(tree.m_hWnd, Centre(node));
    driver.Pump();
    auto* summary = dynamic_cast<ZbBrowForm*>(Frame().GetDataView());
    ASSERT_NE(summary, nullptr);
    CopyRowByDrag(summary->m_grid, 0, 3);
    ASSERT_EQ(doc->m_arrZxm.GetSize(), 7);
    EXPECT_EQ(doc->m_arrZxm[3]->m_strName, "架空线路本体工程(复制)");
    const std::string read = "项目“生产准备费”（子项目“其他费用”）的计算公式“工地运输*0.1”用到的“工地运输”"
                             "有 2 个子项目或项目叫这个名称，用的是项目“工地运输”（子项目“架空线路本体工程(复制)”）";
    const std::vector<std::string> told = ToldAfterEdit();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], Notice(read));
    EXPECT_EQ(told[1].rfind("这样改动后，子项目“四、架空线路本体工程(复制)”没有计入工程总投资：", 0), 0u);
}

} // namespace shared_name_test
