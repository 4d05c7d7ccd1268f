// Views that show what the estimate stores, in the program's window with the sample: the
// installation-material total shown below the item 基础工程 follows its table's stored figure when
// lines are pasted and at once when "计算" computes it anew, as the view opened again shows it.
#include "AppTestSupport.h"

#include "app/editors/EditorsIds.h"
#include "app/editors/ZcbView.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectStructure.h"
#include "app/shell/ChildFrm.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/HTreeView.h"
#include "app/shell/MainFrm.h"
#include "app/shell/ToggleSplitterWnd.h"

#include "platform/kit/CommandBars.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"

#include <functional>
#include <string>

using namespace apptest;

namespace storedfigurestest {

class StoredFiguresTest : public SampleAppTest {
protected:
    void ClickTab(CPropertyView& view, int index) {
        RECT tab{};
        view.GetTabControl().GetItemRect(index, &tab);
        driver.Click(view.GetTabControl().m_hWnd,
                     POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        driver.Pump();
    }
    clb* TableWithId(int id) {
        for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
            if (doc->m_arrClb[i]->m_nId == id)
                return doc->m_arrClb[i];
        return nullptr;
    }
    // The item's table below it, on its lines' tab.
    ZcbView* ShowItemsTable(xm* item) {
        ClickNode(item);
        if (!frame->GetLowerSplit() || frame->GetLowerSplit()->IsPaneHidden(1))
            ClickToolbar(ID_VIEW_SIDE_MATERIAL);
        auto* lower = frame->GetLowerSplit()
                          ? dynamic_cast<ZcbView*>(frame->GetLowerSplit()->GetPane(1, 0))
                          : nullptr;
        if (lower && lower->GetActiveIndex() != ZcbView::kSummaryTab)
            ClickTab(*lower, ZcbView::kSummaryTab);
        return lower;
    }
    static std::string Shown(ZcbView& view, unsigned id) {
        CString text;
        view.m_sumPage.GetDlgItemText(int(id), text);
        return text.c_str();
    }
};

TEST_F(StoredFiguresTest, TheMaterialTotalShowsTheStoredFigureAtOnce) {
    xm* foundations = ItemNamed("基础工程");
    ASSERT_NE(foundations, nullptr);
    clb* table = TableWithId(foundations->m_nClbId);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_strName, "基础材料");
    ASSERT_GE(table->m_arrZzcl.GetSize(), 3);
    ZcbView* lower = ShowItemsTable(foundations);
    ASSERT_NE(lower, nullptr);
    const auto expectStoredTotals = [&](const char* when) {
        EXPECT_EQ(Shown(*lower, IDC_ZC_TOTAL), std::to_string(table->m_nInstallMaterialTotal)) << when;
        EXPECT_EQ(Shown(*lower, IDC_ZC_PRICE_DIFF), std::to_string(table->m_nPriceDiffTotal)) << when;
        EXPECT_EQ(Shown(*lower, IDC_ZC_OWNER_SUPPLIED), std::to_string(table->m_nOwnerSuppliedTotal))
            << when;
        EXPECT_EQ(Shown(*lower, IDC_ZC_WEIGHT), std::to_string(table->m_nWeightTotal)) << when;
    };
    expectStoredTotals("shown");
    const int before = table->m_nInstallMaterialTotal;
    ASSERT_GT(before, 0);

    // Larger quantities pasted over the first three lines' "数量".
    CVirtualGridCtrl& grid = lower->m_sumPage.m_grid;
    int quantity = 0;
    while (quantity < grid.GetColumns()->GetCount() && grid.GetColumn(quantity)->GetFieldName() != "数量")
        ++quantity;
    ASSERT_LT(quantity, grid.GetColumns()->GetCount());
    const RECT cell = grid.GetCellRect(CGridCoord(quantity, 0));
    driver.Click(grid.GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    ui::SetClipboardText(nullptr, "5000\n6000\n7000\n");
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    ASSERT_FLOAT_EQ(table->m_arrZzcl[1]->m_fQuantity, 6000);
    expectStoredTotals("after the paste");

    ClickToolbar(ID_CALC_PROJECT_COSTS);
    EXPECT_GT(table->m_nInstallMaterialTotal, before);
    expectStoredTotals("after 计算");

    // Another item and back: the view opened again shows the same.
    ClickNode(ItemNamed("杆塔工程"));
    ZcbView* again = ShowItemsTable(foundations);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Shown(*again, IDC_ZC_TOTAL), std::to_string(table->m_nInstallMaterialTotal));
}

} // namespace storedfigurestest
