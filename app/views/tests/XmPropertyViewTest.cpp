// The project item view on the sample estimate: its tabs by the item's shape, the item page's
// values, edits typed into the page, a refused entry and references that name nothing.
#include "app/views/XmPropertyView.h"
#include "app/common/CommonIds.h"
#include "app/common/CommonResources.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"
#include "app/views/ViewsResources.h"
#include "app/views/XmRules.h"
#include "data/tests/ContentLoading.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/CtrlViews.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Resources.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class CViewsTestApp : public CWinApp {
public:
    CViewsTestApp() : CWinApp("lombviewstest") {}
};

void RegisterProgramResources() {
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        return true;
    }();
    (void)registered;
}

std::unique_ptr<CLombDoc> LoadSample() {
    auto doc = std::make_unique<CLombDoc>();
    content::LoadImage(*doc, "Samples", "sample.tnd");
    doc->SetModifiedFlag(FALSE);
    return doc;
}

// The first item of the document, depth first, that the test accepts.
xm* FindItem(const xms& items, const std::function<bool(const xm&)>& wanted) {
    for (int i = 0; i < items.GetSize(); ++i) {
        if (wanted(*items.GetAt(i)))
            return items.GetAt(i);
        if (xm* found = FindItem(items.GetAt(i)->m_xms, wanted))
            return found;
    }
    return nullptr;
}

class XmPropertyViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramResources();
        char pattern[] = "/tmp/lombviewsXXXXXX";
        m_folder = ::mkdtemp(pattern);
        ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
        app.InitApplication();
        doc = LoadSample();
        doc->m_bAutoDelete = FALSE; // the test owns it
    }
    void TearDown() override {
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    xm* Find(const std::function<bool(const xm&)>& wanted) {
        for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i)
            if (xm* found = FindItem(doc->m_arrZxm[i]->m_xms, wanted))
                return found;
        return nullptr;
    }
    xm* ItemWithRows() {
        return Find([](const xm& item) { return item.m_arrDe.GetSize() > 0; });
    }
    xm* ItemWithSubItems() {
        return Find([](const xm& item) { return item.m_xms.GetSize() > 0; });
    }
    // A new item without sub-items or quota rows in the first sub-project.
    xm* EmptyItem() {
        auto* item = new xm(doc->m_nNextXmId++, "新项目");
        doc->m_arrZxm[0]->m_xms.Add(item);
        return item;
    }

    // Opens the view on the item, as the frame does when its node is selected.
    void Open(xm* item) {
        ASSERT_NE(item, nullptr);
        doc->m_pCurXm = item;
        frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(XmPropertyView);
        context.m_pCurrentDoc = doc.get();
        ASSERT_TRUE(frame->Create(nullptr, "项目", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700),
                                  nullptr, nullptr, 0, &context));
        frame->InitialUpdateFrame(doc.get(), TRUE);
        view = dynamic_cast<XmPropertyView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        driver.Pump();
    }
    void Select(xm* item) {
        doc->m_pCurXm = item;
        view->Refresh();
        driver.Pump();
    }
    XmPage& Page() { return view->m_xmPage; }
    std::string Text(unsigned id) {
        CString text;
        Page().GetDlgItemText(int(id), text);
        return text.c_str();
    }
    void TypeInto(unsigned id, const char* text) {
        driver.Click(Page().GetDlgItem(int(id))->GetSafeHwnd());
        driver.Press(VK_END);
        driver.Type(text);
    }

    ui::TestDriver driver;
    CViewsTestApp app;
    std::unique_ptr<CLombDoc> doc;
    CFrameWnd* frame = nullptr;
    XmPropertyView* view = nullptr;

private:
    std::string m_folder;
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

TEST_F(XmPropertyViewTest, EditsRetitleAndRepaintTheSelectedTreeNode) {
    xm* item = EmptyItem();
    item->m_strSeq = "";
    item->m_nKind = 2;
    Open(item);
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    // The document's navigation tree, with the item's node selected.
    auto* treeFrame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CTreeView);
    context.m_pCurrentDoc = doc.get();
    ASSERT_TRUE(treeFrame->Create(nullptr, "树", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 400),
                                  nullptr, nullptr, 0, &context));
    treeFrame->InitialUpdateFrame(doc.get(), FALSE);
    auto* treeView = dynamic_cast<CTreeView*>(treeFrame->GetActiveView());
    ASSERT_NE(treeView, nullptr);
    CTreeCtrl& tree = treeView->GetTreeCtrl();
    HTREEITEM node = tree.InsertItem("新项目", 40, 41);
    tree.SelectItem(node);

    TypeInto(IDC_XM_NAME, "B");
    EXPECT_STREQ(tree.GetItemText(node).c_str(), "新项目B");
    TypeInto(IDC_XM_FORMULA, "1");
    EXPECT_STREQ(tree.GetItemText(node).c_str(), "[∑]新项目B");

    int image = 0, selected = 0;
    driver.Click(Page().GetDlgItem(int(IDC_XM_NO_ROLLUP))->GetSafeHwnd());
    tree.GetItemImage(node, image, selected);
    EXPECT_EQ(image, 34);
    EXPECT_EQ(selected, 35);
    driver.Click(Page().GetDlgItem(int(IDC_XM_NO_ROLLUP))->GetSafeHwnd());
    tree.GetItemImage(node, image, selected);
    EXPECT_EQ(image, 40);
    EXPECT_EQ(selected, 41);
    treeFrame->DestroyWindow();
}

TEST_F(XmPropertyViewTest, AFormulaThatCannotBeComputedKeepsThePage) {
    Open(ItemWithRows());
    ASSERT_TRUE(view->SetActivePage(kXmItemTab));
    TypeInto(IDC_XM_FORMULA, "(1+");
    const size_t boxes = driver.MessageBoxes().size();
    EXPECT_FALSE(view->SetActivePage(kXmQuotaRowTab));
    EXPECT_EQ(view->GetActiveIndex(), kXmItemTab);
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_TRUE(driver.MessageBoxes().back().type & MB_ICONEXCLAMATION);

    // Mended, the page lets go.
    Page().SetDlgItemText(int(IDC_XM_FORMULA), "");
    EXPECT_TRUE(view->SetActivePage(kXmQuotaRowTab));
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

TEST_F(XmPropertyViewTest, ReferencesThatNameNothingAreResetWithoutMarkingTheDocument) {
    xm* item = EmptyItem();
    doc->SetModifiedFlag(FALSE);
    item->m_nQfbId = 9999;
    item->m_nClbId = 9999;
    item->m_nRateScheme = 77;
    item->m_nKind = 7;
    Open(item);
    EXPECT_EQ(item->m_nQfbId, 0);
    EXPECT_EQ(item->m_nClbId, 0);
    EXPECT_EQ(item->m_nRateScheme, 0);
    EXPECT_EQ(item->m_nKind, 3);
    EXPECT_EQ(doc->m_pCurClb, nullptr);
    EXPECT_EQ(Page().m_feeTableBox.GetCurSel(), Page().m_feeTableBox.GetCount() - 1);
    EXPECT_EQ(Page().m_rateSchemeBox.GetCurSel(), -1);
    EXPECT_EQ(Page().m_categoryBox.GetCurSel(), Page().m_categoryBox.GetCount() - 1);
    EXPECT_FALSE(doc->IsModified());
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

TEST_F(XmPropertyViewTest, ExchangeFilesSayTheyAreNotAvailableYet) {
    Open(ItemWithRows());
    for (unsigned id : {ID_REC_IMPORT, ID_REC_EXPORT}) {
        view->SendMessage(WM_COMMAND, id);
        ASSERT_FALSE(driver.MessageBoxes().empty());
        EXPECT_NE(driver.MessageBoxes().back().text.find("尚未提供"), std::string::npos);
    }
}

} // namespace

namespace {

// The quota-row tab on the sample's item "工地运输" (eight rows of transport quotas).
class DeRowsPageTest : public XmPropertyViewTest {
protected:
    void OpenRows() {
        item = ItemWithRows();
        ASSERT_NE(item, nullptr);
        Open(item);
        ASSERT_EQ(view->GetActiveIndex(), kXmQuotaRowTab);
    }
    CVirtualGridCtrl& Grid() { return view->m_deRowsPage.m_grid; }
    int Column(const char* field) {
        for (int c = 0; c < Grid().GetColumns()->GetCount(); ++c)
            if (Grid().GetColumn(c)->GetFieldName() == field)
                return c;
        ADD_FAILURE() << "no column " << field;
        return 0;
    }
    std::string Cell(int row, const char* field) {
        return Grid().CellText(CGridCoord(Column(field), row)).c_str();
    }
    // Types into the cell through the grid's editor and ends the edit with Enter.
    void TypeCell(int row, const char* field, const char* text) {
        Grid().SetFocusCell(CGridCoord(Column(field), row));
        SetFocus(Grid().GetSafeHwnd());
        driver.Type(text);
        ASSERT_TRUE(Grid().IsEditing()) << field;
        driver.Press(VK_RETURN);
        driver.Pump();
    }

    xm* item = nullptr;
};

TEST_F(DeRowsPageTest, CellsShowTheSampleRows) {
    OpenRows();
    ASSERT_EQ(Grid().GetRowCount(), item->m_arrDe.GetSize());
    EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[0]) << "the focused row is the current quota row";
    const struct {
        int row;
        const char *field, *text;
    } cases[] = {
        {0, "序号", "1"},
        {0, "定额号", "YX1-1"},
        {0, "定额名称", "人力运输 线材"},
        {0, "单位", "t·km"},
        {0, "数量", "24.800"},
        {0, "基价", "110.000"},
        {0, "人工", "110.000"},
        {0, "材料", ""},
        {0, "人工系数", "1.00"},
        {0, "合计", "2728"}, // 110 × 24.8
        {0, "人工合计", "2728"},
        {0, "机械合计", ""},
        {0, "地形调整类型", "(1) 人力运输:线材及混凝土预制品（不含机械费）"},
        {1, "地形调整类型", "(2) 人力运输:其它(不含机械费)"},
        {1, "合计", "18015"}, // 88 × 204.72 = 18015.36
        {2, "序号", "3"},
        {2, "数量", "10.800"},
        {0, "类别", "安装定额"},
        {0, "设备类型", "其它设备"},
        {0, "装材系数", "1.00"},
        {0, "设备合计", ""},
        {0, "标记", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.row, c.field), c.text) << c.row << " " << c.field;
}

TEST_F(DeRowsPageTest, TheTabShowsTheRowsOfTheItemSelected) {
    OpenRows();
    xm* other = Find([this](const xm& x) { return &x != item && x.m_arrDe.GetSize() > 0; });
    ASSERT_NE(other, nullptr);
    Select(other);
    ASSERT_EQ(Grid().GetRowCount(), other->m_arrDe.GetSize());
    EXPECT_EQ(Cell(0, "定额号"), other->m_arrDe[0]->m_strQuotaNo.c_str());
    EXPECT_EQ(doc->m_pCurDe, other->m_arrDe[0]);
    // A focus row past the new item's rows moves onto its last row.
    Select(item);
    Grid().SetFocusCell(CGridCoord(Column("定额号"), 7));
    xm* empty = EmptyItem();
    Select(empty);
    EXPECT_EQ(Grid().GetRowCount(), 0);
    EXPECT_EQ(doc->m_pCurDe, nullptr);
}

TEST_F(DeRowsPageTest, TypedCellsAreStoredWithTheirAmounts) {
    OpenRows();
    struct Shown {
        const char *field, *text;
    };
    const struct {
        int row;
        const char *field, *typed;
        std::vector<Shown> shown; // the edited cell and its dependent cells afterwards
    } cases[] = {
        {0, "公式", "2*12.5", {{"公式", "2*12.5"}, {"数量", "25.000"}, {"人工合计", "2750"}}},
        {1, "人工", "12.3456", {{"人工", "12.346"}, {"基价", "12.346"}, {"人工合计", "2527"}}},
        {2, "人工系数", "1.256", {{"人工系数", "1.26"}, {"合计", "1293"}, {"标记", "调"}}},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        TypeCell(c.row, c.field, c.typed);
        EXPECT_TRUE(doc->IsModified()) << c.field;
        for (const Shown& shown : c.shown)
            EXPECT_EQ(Cell(c.row, shown.field), shown.text) << c.field << " " << shown.field;
    }
    EXPECT_FLOAT_EQ(item->m_arrDe[0]->m_fQuantity, 25.0f);
    EXPECT_EQ(item->m_arrDe[0]->m_strQuantityFormula, CString("2*12.5"));
    EXPECT_FLOAT_EQ(item->m_arrDe[1]->m_fLabourPrice, 12.346f);
    EXPECT_FLOAT_EQ(item->m_arrDe[2]->m_fLabourCoef, 1.26f);
}

TEST_F(DeRowsPageTest, AnInvalidNumberIsRefused) {
    OpenRows();
    const de before(0, item->m_arrDe[0]);
    TypeCell(0, "人工", "abc");
    TypeCell(0, "人工系数", "1..2");
    EXPECT_EQ(item->m_arrDe[0]->m_fLabourPrice, before.m_fLabourPrice);
    EXPECT_EQ(item->m_arrDe[0]->m_fLabourCoef, before.m_fLabourCoef);
    EXPECT_EQ(item->m_arrDe[0]->m_strMark, before.m_strMark);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Cell(0, "人工"), "110.000");
}

TEST_F(DeRowsPageTest, CheckBoxesToggleTheirFlags) {
    OpenRows();
    de& row = *item->m_arrDe[1];
    const struct {
        const char* field;
        int* flag;
    } cases[] = {
        {"不计算", &row.m_bNotCalculated},
        {"人工地形", &row.m_bLabourTerrain},
        {"材料地形", &row.m_bMaterialTerrain},
    };
    for (const auto& c : cases) {
        const int before = *c.flag;
        doc->SetModifiedFlag(FALSE);
        Grid().SetFocusCell(CGridCoord(Column(c.field), 1));
        SetFocus(Grid().GetSafeHwnd());
        driver.Press(VK_SPACE);
        EXPECT_EQ(*c.flag, before ? 0 : 1) << c.field;
        EXPECT_TRUE(doc->IsModified()) << c.field;
        driver.Press(VK_SPACE);
        EXPECT_EQ(*c.flag, before) << c.field;
    }
}

TEST_F(DeRowsPageTest, TheNavigationCommandsMoveTheCurrentRow) {
    OpenRows();
    const int count = int(item->m_arrDe.GetSize());
    const struct {
        unsigned command;
        int row;
    } steps[] = {{ID_REC_NEXT, 1}, {ID_REC_LAST, count - 1}, {ID_REC_NEXT, count - 1},
                 {ID_REC_PREV, count - 2}, {ID_REC_FIRST, 0}, {ID_REC_PREV, 0}};
    for (const auto& s : steps) {
        view->OnCmdMsg(s.command, 0, nullptr, nullptr);
        EXPECT_EQ(Grid().GetFocusRow(), s.row) << s.command;
        EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[s.row]) << s.command;
    }
}

} // namespace
