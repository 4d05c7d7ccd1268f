// Formulas that read a name several sub-projects or items hold, in the program's window as a user
// meets them: the sample estimate with 生产准备费 made "工地运输*0.1" and a second item 工地运输 under
// the auxiliary works. "计算" computes and warns, naming the formula, the name and the object it
// reads.
#include "AppTestSupport.h"

#include "app/model/LombDoc.h"
#include "app/model/ProjectStructure.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/MainFrm.h"

#include "platform/kit/CommandBars.h"

#include <string>
#include <vector>

using namespace apptest;

namespace shared_name_test {

// What the warning says of the sample's 生产准备费 reading the added 工地运输.
const std::string kRead = "项目“生产准备费”（子项目“其他费用”）的计算公式“工地运输*0.1”用到的“工地运输”"
                          "有 2 个子项目或项目叫这个名称，用的是项目“工地运输”（子项目“辅助设施工程”）";

class SharedNameTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ASSERT_TRUE(Start({Home() + "/Samples/sample.tnd"}));
        ASSERT_EQ(OpenDocuments().size(), 1u);
        doc = OpenDocuments()[0];
        xms& costs = doc->m_arrZxm[3]->m_xms;
        ASSERT_EQ(costs.GetAt(3)->m_strName, "生产准备费");
        reader = costs.GetAt(3);
        reader->m_strFormula = "工地运输*0.1";
    }
    void ClickToolbar(CXTPToolBar* bar, UINT id) {
        driver.Idle(); // the buttons as the idle update leaves them
        CRect rect;
        bar->GetItemRect(bar->CommandToIndex(id), &rect);
        driver.Click(bar->m_hWnd, rect.CenterPoint());
        driver.Pump();
    }

    CLombDoc* doc = nullptr;
    xm* reader = nullptr;
};

TEST_F(SharedNameTest, CalculatingWarnsOfAFormulaReadingANameTwoObjectsHold) {
    ClickToolbar(MainFrame()->GetCommonBar(), ID_CALC_PROJECT_COSTS);
    EXPECT_TRUE(MessageTexts().empty());
    EXPECT_EQ(reader->m_totals.m_nTotal, 98366);

    doc->m_arrZxm[1]->m_xms.Add(new xm(doc->m_nNextXmId++, "工地运输"));
    ClickToolbar(MainFrame()->GetCommonBar(), ID_CALC_PROJECT_COSTS);
    ASSERT_EQ(MessageTexts().size(), 1u);
    EXPECT_EQ(MessageTexts()[0].rfind(kRead + "。同名时，", 0), 0u) << MessageTexts()[0];
    EXPECT_EQ(reader->m_totals.m_nTotal, 0);
    EXPECT_EQ(doc->m_dTotalCost, 9311936);
}

} // namespace shared_name_test
