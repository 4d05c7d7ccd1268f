// Generated tables behind what they were made from, in the program's window as a user meets
// them: the sample estimate calculated with "计算" says nothing; once 塔材's line ZC1101 is 260 and
// the tower ZM1-24's base count typed as 40, "计算" names the weight-and-transport table, the
// tower's bases per terrain and the earthwork table; each view says so and its button brings the
// table up to date, asking first where it writes over what the table holds; then "计算" says
// nothing again.
#include "AppTestSupport.h"

#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/model/EarthworkTables.h"
#include "app/model/MaterialTables.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/HTreeView.h"

#include "platform/kit/CommandBars.h"
#include "platform/ui/Keys.h"

#include <array>
#include <string>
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

    // The earthwork table: only its caption of ZM1-24 is written anew, which asks nothing.
    ClickNode(nodes.GetChildItem(frame->GetTreeView()->m_hEarthworkGroup));
    auto* earthwork = dynamic_cast<TsfbView*>(frame->GetDataView());
    ASSERT_NE(earthwork, nullptr);
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE),
              "本表与杆塔的土石方不符：杆塔“ZM1-24”现为 40 基，表中按 38 基。");
    const size_t asked = MessageTexts().size();
    ClickButton(*earthwork, IDC_TSFB_STALE_UPDATE);
    EXPECT_EQ(MessageTexts().size(), asked);
    EXPECT_EQ(doc->m_arrTsfb[0]->m_arrTsf[0]->m_strName, "===ZM1-24[40基]的土石方量===");
    EXPECT_EQ(earthwork->m_grid.GetItemText(1, 1), "===ZM1-24[40基]的土石方量===");
    EXPECT_EQ(Banner(*earthwork, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE), "");
    EXPECT_TRUE(doc->IsModified());

    Calculate();
    EXPECT_EQ(MessageTexts().size(), asked) << "every table in step again";
}

} // namespace generatedtablesroadtest
