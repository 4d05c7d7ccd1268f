// Sub-projects no total counts, in the program's window as a user meets them on the sample: one
// that comes in before 工程静态投资 (dropped, pasted, made new) or that its formula stops reading.
// The edit says so once the program is idle, naming the sub-project and the total that leaves it
// out; "计算" says so every time, and the figures stay as the calculation gives them. The sample
// as shipped says nothing, and a sub-project marked "此项不参与计算" is not named.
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
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/kit/CommandBars.h"
#include "platform/ui/Keys.h"

#include <string>
#include <vector>

using namespace apptest;

namespace uncounted_sub_project_test {

// What the program says of one sub-project the total "七、工程静态投资" leaves out.
std::string LeftOut(const std::string& subProject, const std::string& total = "七、工程静态投资") {
    return "子项目“" + subProject + "”没有计入工程总投资：没有计算公式把它算进最后一个子项目“" + total +
           "”，而报表中的工程总投资取自最后一个子项目，因此不含它。要计入，请在最后一个子项目的计算公式"
           "中用到它；不应计入的子项目，请勾选它的“此项不参与计算”。";
}

std::string Notice(const std::string& subProject, const std::string& total = "七、工程静态投资") {
    return "这样改动后，" + LeftOut(subProject, total);
}

class UncountedSubProjectTest : public SampleAppTest {
protected:
    CVirtualGridCtrl& Summary() {
        ClickNode(frame->GetTreeView()->m_hBudgetList);
        auto* summary = dynamic_cast<ZbBrowForm*>(frame->GetDataView());
        EXPECT_NE(summary, nullptr);
        return summary->m_grid;
    }
    void ClickCell(CVirtualGridCtrl& grid, const char* field, int row) {
        driver.Advance(1000);
        driver.Click(grid.m_hWnd, Centre(CellOf(grid, field, row)));
        driver.Pump();
    }
    // What the program said since the last look: a notice waits until the program is idle again.
    std::vector<std::string> Told() {
        driver.Idle();
        std::vector<std::string> texts = MessageTexts();
        texts.erase(texts.begin(), texts.begin() + long(m_seen));
        m_seen += texts.size();
        return texts;
    }
    std::vector<std::string> Calculated() {
        ClickToolbar(ID_CALC_PROJECT_COSTS);
        return Told();
    }

private:
    size_t m_seen = 0;
};

// 辅助设施工程 dragged with Ctrl onto 工程静态投资's row: its copy stands before it, and the notice
// names it once; "计算" names it with the total, whose figure stays the sample's 9,336,847 while
// the copy prints its own. Its "不计算" checked, it is named no more.
TEST_F(UncountedSubProjectTest, ACopyDroppedBeforeTheTotalIsNamedByTheEditAndByTheCalculation) {
    EXPECT_TRUE(Calculated().empty());
    const int auxiliaryTotal = doc->m_arrZxm[1]->m_totals.m_nTotal;
    CVirtualGridCtrl& grid = Summary();
    CopyRowByDrag(grid, 1, 5);
    ASSERT_EQ(doc->m_arrZxm.GetSize(), 7);
    const zxm& copy = *doc->m_arrZxm[5];
    EXPECT_EQ(copy.m_strName, "辅助设施工程(复制)");
    EXPECT_EQ(Told(), std::vector<std::string>{Notice("六、辅助设施工程(复制)")});
    EXPECT_TRUE(Told().empty());

    EXPECT_EQ(Calculated(), std::vector<std::string>{LeftOut("六、辅助设施工程(复制)")});
    EXPECT_EQ(doc->m_arrZxm[6]->m_totals.m_nTotal, 9336847);
    EXPECT_EQ(doc->m_dTotalCost, 9336847);
    EXPECT_EQ(copy.m_totals.m_nTotal, auxiliaryTotal);

    // The check box of "不计算", past the window's right edge: reached with the arrow keys.
    ClickCell(grid, "名称", 5);
    for (int i = 0; i < 7; ++i)
        driver.Press(VK_RIGHT);
    driver.Press(VK_SPACE);
    driver.Pump();
    EXPECT_TRUE(copy.m_bExcluded);
    EXPECT_TRUE(Told().empty());
    EXPECT_TRUE(Calculated().empty());
}

// Each road that makes one names it once, with the total that leaves it out: a row copied by its
// number and pasted after 五, a new sub-project inserted before 六 from the "维护" toolbar, and
// 编制年价差 taken out of 工程静态投资's formula in its cell. Then "计算" names all three.
TEST_F(UncountedSubProjectTest, EachEditThatMakesOneSaysSoOnce) {
    CVirtualGridCtrl& grid = Summary();
    ClickCell(grid, "#", 0);
    driver.Press('C', ui::TestDriver::Ctrl);
    ClickCell(grid, "名称", 4);
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    ASSERT_EQ(doc->m_arrZxm.GetSize(), 7);
    EXPECT_EQ(doc->m_arrZxm[5]->m_strName, "架空线路本体工程(复制)");
    EXPECT_EQ(Told(), std::vector<std::string>{Notice("六、架空线路本体工程(复制)")});

    ClickCell(grid, "名称", 6);
    ClickToolbar(ID_REC_INSERT_BEFORE, MainFrame()->GetMaintenanceBar());
    ASSERT_EQ(doc->m_arrZxm.GetSize(), 8);
    EXPECT_EQ(doc->m_arrZxm[6]->m_strName, "新建扩大单位工程");
    EXPECT_EQ(Told(), std::vector<std::string>{Notice("七、新建扩大单位工程", "八、工程静态投资")});

    ClickCell(grid, "公式", 7);
    driver.Type("架空线路本体工程+辅助设施工程+其他费用+基本预备费");
    ASSERT_TRUE(grid.IsEditing());
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(doc->m_arrZxm[7]->m_strFormula, "架空线路本体工程+辅助设施工程+其他费用+基本预备费");
    EXPECT_EQ(Told(), std::vector<std::string>{Notice("三、编制年价差", "八、工程静态投资")});

    const std::vector<std::string> calculated = Calculated();
    ASSERT_EQ(calculated.size(), 1u);
    EXPECT_EQ(calculated[0].rfind("有 3 个子项目没有计入工程总投资：\n1. 子项目“三、编制年价差”；\n"
                                  "2. 子项目“六、架空线路本体工程(复制)”；\n3. 子项目“七、新建扩大单位工程”。\n"
                                  "没有计算公式把它们算进最后一个子项目“八、工程静态投资”",
                                  0),
              0u)
        << calculated[0];
}

// The formula box of the sub-project page stores what was typed when the box is left, and what
// the new formula did is told then, once.
TEST_F(UncountedSubProjectTest, AFormulaTypedIntoThePageIsToldWhenTheBoxIsLeft) {
    zxm& total = *doc->m_arrZxm[5];
    ClickNode(&total);
    auto* view = dynamic_cast<ZxmPropertyView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    ClickTab(*view, kZxmPageTab);
    CWnd* box = view->m_zxmPage.GetDlgItem(int(IDC_ZXM_FORMULA));
    ASSERT_NE(box, nullptr);
    driver.Click(box->m_hWnd);
    driver.Press(VK_END);
    for (int i = 0; i < 6; ++i) { // "+基本预备费"
        driver.Press(VK_BACK);
        driver.Idle();
    }
    EXPECT_EQ(total.m_strFormula, "架空线路本体工程+辅助设施工程+编制年价差+其他费用+基本预备费");
    EXPECT_TRUE(Told().empty());
    driver.Press(VK_TAB);
    driver.Pump();
    EXPECT_EQ(total.m_strFormula, "架空线路本体工程+辅助设施工程+编制年价差+其他费用");
    EXPECT_EQ(Told(), std::vector<std::string>{Notice("五、基本预备费", "六、工程静态投资")});
}

} // namespace uncounted_sub_project_test
