// The project item view on the sample estimate: its tabs by the item's shape, the item page's
// values, edits typed into the page, a refused entry and references that name nothing.
#include "ViewsTestSupport.h"

#include "app/common/CommonIds.h"
#include "app/common/UpdateHints.h"
#include "app/views/JsbView.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/base/Paths.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

using namespace viewstest;

namespace {

class XmPropertyViewTest : public ItemViewTest {};

// The item page over the small outline, whose sub-projects and items the formulas name.
class XmOutlinePageTest : public ItemViewTest {
protected:
    std::unique_ptr<CLombDoc> MakeDocument() override { return SmallOutline(); }
};

TEST_F(XmPropertyViewTest, TheTabsFollowTheItemsShape) {
    Open(EmptyItem());
    CPropertyTabCtrl& tabs = view->GetTabControl();
    ASSERT_EQ(tabs.GetItemCount(), 3);
    const char* captions[] = {"项目", "子项目", "定额"};
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(view->GetPage(i)->GetWindowTextString().c_str(), captions[i]);

    // Each item is selected while the quota-row tab is active.
    const struct {
        const char* name;
        xm* item;
        bool subItemTab, quotaRowTab;
        int active;
    } cases[] = {
        {"neither", EmptyItem(), true, true, kXmQuotaRowTab},
        {"sub-items", ItemWithSubItems(), true, false, kXmSubItemTab},
        {"quota rows", ItemWithRows(), false, true, kXmQuotaRowTab},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.item, nullptr) << c.name;
        ASSERT_TRUE(view->SetActivePage(kXmQuotaRowTab) || !tabs.IsTabEnabled(kXmQuotaRowTab));
        Select(c.item);
        EXPECT_TRUE(tabs.IsTabEnabled(kXmItemTab)) << c.name;
        EXPECT_EQ(bool(tabs.IsTabEnabled(kXmSubItemTab)), c.subItemTab) << c.name;
        EXPECT_EQ(bool(tabs.IsTabEnabled(kXmQuotaRowTab)), c.quotaRowTab) << c.name;
        EXPECT_EQ(view->GetActiveIndex(), c.active) << c.name;
    }
    // From the sub-item tab an item with quota rows moves to the quota-row tab.
    Select(ItemWithSubItems());
    ASSERT_EQ(view->GetActiveIndex(), kXmSubItemTab);
    Select(ItemWithRows());
    EXPECT_EQ(view->GetActiveIndex(), kXmQuotaRowTab);
}

TEST_F(XmPropertyViewTest, TheItemPageShowsTheItemsParticularsAndTotals) {
    xm* item = ItemWithRows();
    ASSERT_NE(item, nullptr);
    // Amounts of every kind, so that each cell shows its own figure.
    CostTotals& t = item->m_totals;
    t.m_nQuotaLabour = 1001, t.m_nQuotaMaterial = 1002, t.m_nQuotaMachine = 1003;
    t.m_nTerrainLabour = 11, t.m_nTerrainMaterial = 12, t.m_nTerrainMachine = 13;
    t.m_nPreFeeLabour = 21, t.m_nPreFeeMaterial = 22, t.m_nPreFeeMachine = 23;
    t.m_nEquipment = 5000, t.m_nEquipmentFreight = 250;
    Open(item);
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    EXPECT_EQ(Text(IDC_XM_NAME), item->m_strName.c_str());
    EXPECT_EQ(Text(IDC_XM_SEQ), item->m_strSeq.c_str());
    EXPECT_EQ(Text(IDC_XM_FORMULA), item->m_strFormula.c_str());
    EXPECT_EQ(Text(IDC_XM_NOTE), item->m_strNote.c_str());
    const struct {
        unsigned id;
        int value;
    } cells[] = {
        {IDC_XM_QUOTA_INSTALL, 3006},
        {IDC_XM_QUOTA_INSTALL + 1, 1001},
        {IDC_XM_QUOTA_INSTALL + 3, 1003},
        {IDC_XM_TERRAIN_INSTALL, 36},
        {IDC_XM_FEE_ADJ_INSTALL + 2, 22},
        {IDC_XM_FEE_ADJ_INSTALL, 66},
        {IDC_XM_BEFORE_INSTALL, item->GetInstallCost()},
        {IDC_XM_BEFORE_INSTALL + 1, item->GetLabourCost()},
        {IDC_XM_INSTALL_FEE, item->GetInstallFee()},
        {IDC_XM_INSTALL_MATERIAL, t.m_nInstallMaterial},
        {IDC_XM_TOTAL, t.m_nTotal},
        {IDC_XM_COMMISSIONING, t.m_nCommissioning},
        {IDC_XM_EQUIPMENT, 5000},
        {IDC_XM_EQUIPMENT_FREIGHT, 250},
        {IDC_XM_EQUIPMENT_PURCHASE, 5250},
    };
    for (const auto& cell : cells)
        EXPECT_EQ(Text(cell.id), std::to_string(cell.value)) << cell.id;

    // The fee table and the category are shown by their list entries.
    int feeTable = -1;
    for (int i = 0; i < doc->m_arrQfb.GetSize(); ++i)
        if (doc->m_arrQfb[i]->m_nId == item->m_nQfbId)
            feeTable = i;
    if (feeTable >= 0) {
        CString expected;
        expected.Format("(%d) %s", feeTable + 1, doc->m_arrQfb[feeTable]->m_strName.c_str());
        EXPECT_EQ(Text(IDC_XM_FEE_TABLE), expected.c_str());
    }
    EXPECT_EQ(int(Page().m_categoryBox.GetItemData(Page().m_categoryBox.GetCurSel())),
              item->m_nKind);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(XmPropertyViewTest, EditsTypedIntoThePageAreStoredInTheItem) {
    xm* item = ItemWithRows();
    Open(item);
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    const CString name = item->m_strName;
    TypeInto(IDC_XM_NAME, "A1");
    EXPECT_STREQ(item->m_strName.c_str(), (name + "A1").c_str());
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(FALSE);
    TypeInto(IDC_XM_NOTE, "note");
    EXPECT_TRUE(item->m_strNote.Right(4) == "note");
    EXPECT_TRUE(doc->IsModified());

    doc->SetModifiedFlag(FALSE);
    const int noRollUp = item->m_bNoRollUp;
    driver.Click(Page().GetDlgItem(int(IDC_XM_NO_ROLLUP))->GetSafeHwnd());
    EXPECT_EQ(item->m_bNoRollUp, noRollUp ? 0 : 1);
    EXPECT_TRUE(doc->IsModified());

    // Choosing another category from its list.
    doc->SetModifiedFlag(FALSE);
    CComboBox& categories = Page().m_categoryBox;
    const int other = categories.GetCurSel() == 0 ? 1 : 0;
    driver.Click(categories.GetSafeHwnd());
    driver.Press(other == 1 ? VK_DOWN : VK_HOME);
    driver.Press(VK_RETURN);
    EXPECT_EQ(item->m_nKind, int(categories.GetItemData(other)));
    EXPECT_TRUE(doc->IsModified());

    // The page shows the item again as stored.
    Select(item);
    EXPECT_EQ(Text(IDC_XM_NAME), (name + "A1").c_str());
}

// The page asks its host to retitle and repaint the item's node; it never looks for the tree.
TEST_F(XmPropertyViewTest, EditsRetitleAndRepaintTheItemsNodeThroughTheHost) {
    xm* item = EmptyItem();
    item->m_nKind = 2;
    Open(item);
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    frame->requests.clear();
    TypeInto(IDC_XM_NAME, "B");
    TypeInto(IDC_XM_FORMULA, "1");
    driver.Click(Page().GetDlgItem(int(IDC_XM_NO_ROLLUP))->GetSafeHwnd());
    driver.Click(Page().GetDlgItem(int(IDC_XM_NO_ROLLUP))->GetSafeHwnd());
    const auto retitled = frame->Of("retitle");
    ASSERT_EQ(retitled.size(), 2u);
    EXPECT_EQ(retitled[0].record, item);
    const auto images = frame->Of("image");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].record, item);
    EXPECT_EQ(images[0].image, 34);
    EXPECT_EQ(images[1].image, 40);
}

// A formula typed into the box becomes the item's only when the box is left and only when the
// calculation can compute it: while it is typed the item keeps the formula it had, and leaving
// with one it cannot compute says why and where and which formula stays, and keeps the page.
TEST_F(XmOutlinePageTest, AFormulaTheCalculationCannotComputeIsRefused) {
    const xms& items = doc->m_arrZxm[1]->m_xms; // "1 施工道路" and "2 临时设施", a quota row each
    Open(items.GetAt(0));
    ExpectOnlyComputableFormulasStored(
        {*view, Page(), kXmItemTab, kXmQuotaRowTab, IDC_XM_FORMULA, IDC_XM_FORMULA_BUTTON,
         items.GetAt(0)->m_strName, items.GetAt(0)->m_strFormula,
         [&](bool another) { Select(items.GetAt(another ? 1 : 0)); }});
}

TEST_F(XmPropertyViewTest, TheFormulaDialogStoresItsFormulaOnOkOnly) {
    xm* item = ItemWithRows();
    item->m_strFormula = "";
    Open(item);
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    const struct {
        UINT button;
        const char* formula;
        bool modified;
    } cases[] = {{IDCANCEL, "", false}, {IDOK, "1+2", true}};
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        bool shown = false;
        driver.WhenStalled([&] {
            for (HWND window : ui::TopLevelWindows()) {
                if (!IsWindowVisible(window) || ui::GetWindowText(window).str() != "计算公式维护器")
                    continue;
                shown = true;
                SetDlgItemText(window, int(IDC_FORMULA_EDIT), "1+2");
                PostMessage(window, WM_COMMAND, c.button, 0);
            }
        });
        driver.Click(Page().GetDlgItem(int(IDC_XM_FORMULA_BUTTON))->GetSafeHwnd());
        EXPECT_TRUE(shown) << c.button;
        EXPECT_STREQ(item->m_strFormula.c_str(), c.formula) << c.button;
        EXPECT_EQ(Text(IDC_XM_FORMULA), c.formula) << c.button;
        EXPECT_EQ(bool(doc->IsModified()), c.modified) << c.button;
    }
}

// An estimate stored earlier may name tables it no longer has, and values no list holds: opening
// the item changes none of them. A missing table shows "(已删除)", which keeps the link; a rate
// scheme or category the lists lack shows no selection; the list's empty entry (-1 for none in
// the item list) shows as none. What the user then chooses is stored.
TEST_F(XmPropertyViewTest, LinksThatNameNothingAreShownMissingAndKeptUntilChosen) {
    xm* item = EmptyItem();
    doc->SetModifiedFlag(FALSE);
    item->m_nQfbId = 9999;
    item->m_nClbId = 9998;
    item->m_nRateScheme = 77;
    item->m_nKind = 7;
    Open(item);
    ClickTab(kXmItemTab);
    EXPECT_EQ(item->m_nQfbId, 9999);
    EXPECT_EQ(item->m_nClbId, 9998);
    EXPECT_EQ(item->m_nRateScheme, 77);
    EXPECT_EQ(item->m_nKind, 7);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_pCurClb, nullptr);
    EXPECT_EQ(Text(IDC_XM_FEE_TABLE), "(已删除)");
    EXPECT_EQ(Text(IDC_XM_MATERIAL_TABLE), "(已删除)");
    EXPECT_EQ(Page().m_rateSchemeBox.GetCurSel(), -1);
    EXPECT_EQ(Page().m_categoryBox.GetCurSel(), -1);

    // The fee table chosen with the keyboard: the first table.
    driver.Click(Page().m_feeTableBox.GetSafeHwnd());
    driver.Press(VK_HOME);
    driver.Press(VK_RETURN);
    EXPECT_EQ(item->m_nQfbId, doc->m_arrQfb[0]->m_nId);
    EXPECT_TRUE(doc->IsModified());
    // The material table's empty entry: none.
    doc->SetModifiedFlag(FALSE);
    driver.Click(Page().m_materialTableBox.GetSafeHwnd());
    driver.Press(VK_HOME);
    for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
        driver.Press(VK_DOWN);
    driver.Press(VK_RETURN);
    EXPECT_EQ(item->m_nClbId, 0);
    EXPECT_TRUE(doc->IsModified());

    // Shown again, the choices stand and the missing entry is gone.
    Select(item);
    EXPECT_EQ(Page().m_materialTableBox.GetCount(), doc->m_arrClb.GetSize() + 1);
    for (int none : {-1, 0}) {
        item->m_nQfbId = item->m_nClbId = none;
        doc->SetModifiedFlag(FALSE);
        Select(item);
        EXPECT_EQ(item->m_nQfbId, none);
        EXPECT_EQ(item->m_nClbId, none);
        EXPECT_EQ(Page().m_feeTableBox.GetCurSel(), doc->m_arrQfb.GetSize());
        EXPECT_EQ(Page().m_materialTableBox.GetCurSel(), doc->m_arrClb.GetSize());
        EXPECT_FALSE(doc->IsModified());
    }
}

// Tables made after the view are offered at once, and choosing one keeps it through refreshes.
TEST_F(XmPropertyViewTest, TablesMadeAfterTheViewAreOfferedChosenAndKept) {
    xm* item = EmptyItem();
    Open(item);
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    auto* fees = new qfb(doc->m_nNextQfbId++, "新费率");
    doc->m_arrQfb.Add(fees);
    auto* materials = new clb(doc->m_nNextClbId++, "新装材");
    doc->m_arrClb.Add(materials);
    doc->UpdateAllViews(nullptr, kHintRecordAdded, fees);
    const struct {
        CComboBox& box;
        int position;
        const int& stored;
        int id;
    } cases[] = {
        {Page().m_feeTableBox, int(doc->m_arrQfb.GetSize()) - 1, item->m_nQfbId, fees->m_nId},
        {Page().m_materialTableBox, int(doc->m_arrClb.GetSize()) - 1, item->m_nClbId,
         materials->m_nId},
    };
    for (const auto& c : cases) {
        ASSERT_GT(c.box.GetCount(), c.position);
        EXPECT_EQ(int(c.box.GetItemData(c.position)), c.id);
        driver.Click(c.box.GetSafeHwnd());
        driver.Press(VK_HOME);
        for (int i = 0; i < c.position; ++i)
            driver.Press(VK_DOWN);
        driver.Press(VK_RETURN);
        EXPECT_EQ(c.stored, c.id);
    }
    EXPECT_EQ(doc->m_pCurClb, materials);
    EXPECT_FALSE(frame->Of("show item view").empty());
    for (int refresh = 0; refresh < 2; ++refresh) {
        Select(item);
        EXPECT_EQ(item->m_nQfbId, fees->m_nId);
        EXPECT_EQ(item->m_nClbId, materials->m_nId);
        EXPECT_EQ(int(Page().m_feeTableBox.GetItemData(Page().m_feeTableBox.GetCurSel())),
                  fees->m_nId);
    }
}

TEST_F(XmPropertyViewTest, WithoutSystemDataRateSchemeAndCategoryAreKept) {
    ClearSystemData();
    xm* item = EmptyItem();
    item->m_nRateScheme = 1;
    item->m_nKind = 2;
    Open(item);
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    EXPECT_EQ(item->m_nRateScheme, 1);
    EXPECT_EQ(item->m_nKind, 2);
}

// The views that hold a tab control, clicked as a person does: each tab shows its page, and a press
// on each control of the page (or of the form, for the calculation list's tabs) reaches it.
TEST_F(XmPropertyViewTest, EveryTabbedViewTakesTheMouseOnEachPage) {
    Open(EmptyItem()); // every tab enabled
    CPropertyTabCtrl& tabs = view->GetTabControl();
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
        ASSERT_TRUE(tabs.IsTabEnabled(i));
        driver.Advance(600); // apart: no double click
        RECT tab{};
        tabs.GetItemRect(i, &tab);
        driver.Click(tabs.m_hWnd, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        ASSERT_EQ(view->GetActiveIndex(), i);
        std::vector<int> missed;
        for (HWND control : driver.ControlsMissedByTheMouse(view->GetPage(i)->GetSafeHwnd()))
            missed.push_back(GetDlgCtrlID(control));
        EXPECT_EQ(missed, std::vector<int>{}) << "item view, tab " << i;
    }
    auto* list = dynamic_cast<JslistView*>(OpenView(RUNTIME_CLASS(JslistView), "计算列表"));
    ASSERT_NE(list, nullptr);
    std::vector<int> missed;
    for (HWND control : driver.ControlsMissedByTheMouse(list->GetSafeHwnd()))
        missed.push_back(GetDlgCtrlID(control));
    EXPECT_EQ(missed, std::vector<int>{}) << "calculation list";
}

} // namespace
