// The material table, fee table and tower editors in the sample estimate's child frame, driven as
// a user does with clicks and keys: a table's line typed and dragged onto another table's node, a
// fee item dragged onto its own table's node, a tower renamed in its view and its node retitled,
// a component exported and read into another tower, values of the sample that no list holds
// kept, the item's table below the item, and library materials double-clicked in the docked
// picker.
#include "ShellTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/editors/ZcbView.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/shell/ChildFrameIds.h"
#include "app/views/FeeItemRules.h"
#include "app/views/FyBrowView.h"
#include "app/views/JsbView.h"
#include "app/views/MaterialSelectDlg.h"
#include "app/views/QfbView.h"
#include "app/views/ViewsIds.h"

#include "platform/base/Paths.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Keys.h"

#include <filesystem>
#include <functional>
#include <string>

using namespace nav;
using namespace shelltest;

namespace {

class TableEditorsTest : public SampleEstimateTest {
protected:
    // The node of the record, made visible.
    HTREEITEM NodeOf(const CObject* record) {
        CTreeCtrl& nodes = TreeOf(doc)->GetTreeCtrl();
        HTREEITEM found = nullptr;
        auto visit = [&](auto& self, HTREEITEM parent) -> void {
            for (HTREEITEM node = nodes.GetChildItem(parent); node && !found;
                 node = nodes.GetNextSiblingItem(node)) {
                if (nodes.GetItemData(node) == reinterpret_cast<DWORD_PTR>(record))
                    found = node;
                else
                    self(self, node);
            }
        };
        visit(visit, TVI_ROOT);
        EXPECT_NE(found, nullptr);
        if (found)
            nodes.EnsureVisible(found);
        driver.Pump();
        return found;
    }
    POINT NodePoint(HTREEITEM node) {
        RECT rect{};
        TreeOf(doc)->GetTreeCtrl().GetItemRect(node, &rect, TRUE);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    void ClickNode(const CObject* record) {
        HTREEITEM node = NodeOf(record);
        ASSERT_NE(node, nullptr);
        driver.Click(TreeOf(doc)->m_hWnd, NodePoint(node));
        driver.Pump();
    }
    void ClickTab(CPropertyView& view, int index) {
        RECT tab{};
        view.GetTabControl().GetItemRect(index, &tab);
        driver.Click(view.GetTabControl().m_hWnd, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        driver.Pump();
    }
    // The sample's first leaf project item that names a material table.
    xm* LeafItemWithTable() {
        xm* item = nullptr;
        for (int i = 0; i < doc->m_arrZxm.GetSize() && !item; ++i) {
            auto visit = [&](auto& self, const xms& list) -> void {
                for (int k = 0; k < list.GetSize() && !item; ++k) {
                    if (list.GetAt(k)->IsLeaf() && list.GetAt(k)->m_nClbId != 0)
                        item = list.GetAt(k);
                    else
                        self(self, list.GetAt(k)->m_xms);
                }
            };
            visit(visit, doc->m_arrZxm[i]->m_xms);
        }
        EXPECT_NE(item, nullptr);
        return item;
    }
    // A click into the pane's view, as a user activates it: on the tab shown, for a tabbed view.
    void ClickPane(CWnd& view) {
        if (auto* tabbed = dynamic_cast<CPropertyView*>(&view))
            return ClickTab(*tabbed, tabbed->GetActiveIndex());
        driver.Click(view.m_hWnd, POINT{4, 4});
        driver.Pump();
    }
    template <class View>
    View* DataView() {
        return dynamic_cast<View*>(FrameOf(doc)->GetDataView());
    }
    // Clicks the page's button, answering the file dialog with the path.
    void ClickWithFile(CWnd& page, unsigned id, const std::string& path) {
        driver.AnswerCommonDialog(
            [path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
        driver.Click(page.GetDlgItem(int(id))->GetSafeHwnd());
        driver.Pump();
    }
    // The materials picker docked in the frame, searched for the text; its first material
    // double-clicked as a user inserts one.
    void DoubleClickMaterial(const char* text) {
        CChildFrame& frame = *FrameOf(doc);
        CMaterialSelectDlg& picker = frame.GetMaterialPicker();
        if (!picker.m_hWnd || !picker.IsWindowVisible())
            frame.SendMessage(WM_COMMAND, ID_VIEW_MATERIAL_LIBRARY);
        driver.Pump();
        picker.Search({.code = "", .name = text}, false);
        ASSERT_FALSE(picker.GetShown().empty()) << text;
        // The list clicked first, as a user does: the picker takes the focus, not the pane.
        RECT list{};
        picker.m_list.GetClientRect(&list);
        driver.Click(picker.m_list.m_hWnd, POINT{list.right / 2, list.bottom / 2});
        driver.Pump();
        picker.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        picker.m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
        NMITEMACTIVATE record;
        record.hdr.hwndFrom = picker.m_list.GetSafeHwnd();
        record.hdr.idFrom = IDC_MS_LIST;
        record.hdr.code = NM_DBLCLK;
        picker.SendMessage(WM_NOTIFY, IDC_MS_LIST, reinterpret_cast<LPARAM>(&record));
        driver.Pump();
    }
};

TEST_F(TableEditorsTest, ALineTypedAndDraggedOntoAnotherTable) {
    ASSERT_GE(doc->m_arrClb.GetSize(), 2);
    clb& first = *doc->m_arrClb[0];
    clb& second = *doc->m_arrClb[1];
    ClickNode(&first);
    auto* view = DataView<ZcbView>();
    ASSERT_NE(view, nullptr);
    ClickTab(*view, ZcbView::kSummaryTab);
    CVirtualGridCtrl& grid = view->m_sumPage.m_grid;
    ASSERT_EQ(grid.GetRowCount(), first.m_arrZzcl.GetSize());
    int nameCol = 0;
    while (grid.GetColumn(nameCol)->GetFieldName() != "名称")
        ++nameCol;
    const RECT cell = grid.GetCellRect(CGridCoord(nameCol, 0));
    const POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    driver.Click(grid.m_hWnd, point);
    driver.Type("混凝土");
    driver.Press(VK_RETURN);
    driver.Pump();
    EXPECT_EQ(first.m_arrZzcl[0]->m_strName, "混凝土");
    EXPECT_TRUE(doc->IsModified());

    // The line chosen by its number, then dragged onto the other table's node.
    const int lines = second.m_arrZzcl.GetSize();
    const RECT number = grid.GetCellRect(CGridCoord(0, 0));
    driver.Advance(1000);
    driver.Click(grid.m_hWnd, POINT{(number.left + number.right) / 2, (number.top + number.bottom) / 2});
    driver.Advance(1000);
    driver.Drag(grid.m_hWnd, point, TreeOf(doc)->m_hWnd, NodePoint(NodeOf(&second)));
    driver.Pump();
    ASSERT_EQ(second.m_arrZzcl.GetSize(), lines + 1);
    EXPECT_EQ(second.m_arrZzcl[lines]->m_strName, "混凝土");
    EXPECT_EQ(first.m_arrZzcl[0]->m_strName, "混凝土");
    for (int c = 0; c < second.m_arrDjl.GetSize(); ++c)
        EXPECT_EQ(second.m_arrDjl[c]->m_arrValues.GetSize(), second.m_arrZzcl.GetSize());
}

// A fee item chosen by its number and dragged onto its own table's node joins the table again: the
// table holds its code, so the copy holds the empty code, and the user is told once the drag is
// over.
TEST_F(TableEditorsTest, AFeeItemDraggedOntoItsOwnTablesNodeTakesTheEmptyCode) {
    qfb& fees = *doc->m_arrQfb[0];
    ClickNode(&fees);
    auto* view = DataView<QfbView>();
    ASSERT_NE(view, nullptr);
    CVirtualGridCtrl& grid = view->m_grid;
    ASSERT_EQ(fees.m_arrQf[2]->m_strCode, CString("DYJ"));
    const int count = fees.m_arrQf.GetSize();
    const auto centre = [&](int col) {
        const RECT cell = grid.GetCellRect(CGridCoord(col, 2));
        return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    };
    driver.Advance(1000);
    driver.Click(grid.m_hWnd, centre(0));
    driver.Advance(1000);
    driver.Drag(grid.m_hWnd, centre(2), TreeOf(doc)->m_hWnd, NodePoint(NodeOf(&fees)));
    driver.Pump();
    ASSERT_EQ(fees.m_arrQf.GetSize(), count + 1);
    EXPECT_EQ(fees.m_arrQf[count]->m_strName, CString("冬雨季施工增加费"));
    EXPECT_EQ(fees.m_arrQf[count]->m_strCode, CString(""));
    EXPECT_EQ(fees.m_arrQf[2]->m_strCode, CString("DYJ"));
    EXPECT_EQ(grid.GetRowCount(), count + 1);
    EXPECT_EQ(grid.GetFocusRow(), count);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, EmptiedFeeCodesText(fees, {{count, "DYJ", 2}}).str());
    EXPECT_TRUE(doc->IsModified());
}

// The sample's first tower has the terrain "平地、丘陵", which no terrain key is: looking at it
// keeps it. Its name typed anew retitles its node.
TEST_F(TableEditorsTest, ATowerRenamedRetitlesItsNode) {
    ASSERT_GE(doc->m_arrGt.GetSize(), 2);
    gt& tower = *doc->m_arrGt[0];
    const CString terrain = tower.m_strTerrain;
    ClickNode(&tower);
    auto* view = DataView<GtView>();
    ASSERT_NE(view, nullptr);
    // The lists show what the sample stores, though no key of theirs is a mix of two.
    const auto listText = [&](unsigned id) {
        HWND box = view->m_infoPage.GetDlgItem(int(id))->GetSafeHwnd();
        const LRESULT index = ::SendMessage(box, CB_GETCURSEL, 0, 0);
        std::string text(index == CB_ERR ? 1 : size_t(::SendMessage(box, CB_GETLBTEXTLEN, WPARAM(index), 0)) + 1, '\0');
        if (index != CB_ERR)
            ::SendMessage(box, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text.data()));
        return std::string(text.c_str());
    };
    EXPECT_EQ(listText(IDC_GT_TERRAIN), "平地、丘陵");
    EXPECT_EQ(listText(IDC_GT_GEOLOGY), "普通土、坚土");
    EXPECT_EQ(listText(IDC_GT_TYPE), tower.m_strType.c_str());
    HWND name = view->m_infoPage.GetDlgItem(int(IDC_GT_NAME))->GetSafeHwnd();
    ::SetFocus(name);
    ::SendMessage(name, EM_SETSEL, 0, -1);
    driver.Type("N12");
    HWND foundations = view->m_infoPage.GetDlgItem(int(IDC_GT_FOUNDATIONS))->GetSafeHwnd();
    ::SetFocus(foundations);
    ::SendMessage(foundations, EM_SETSEL, 0, -1);
    driver.Press(VK_BACK);
    driver.Type("3");
    driver.Pump();
    EXPECT_EQ(TreeOf(doc)->GetTreeCtrl().GetItemText(NodeOf(&tower)), "[N12] (3基)");
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // Another tower keeps the view and shows its own; the first keeps its terrain.
    ClickNode(doc->m_arrGt[1]);
    EXPECT_EQ(DataView<GtView>(), view);
    EXPECT_EQ(listText(IDC_GT_TERRAIN), doc->m_arrGt[1]->m_strTerrain.c_str());
    ClickNode(doc->m_arrClb[0]);
    EXPECT_EQ(tower.m_strTerrain, terrain);
}

TEST_F(TableEditorsTest, AComponentExportedAndReadIntoAnotherTower) {
    ASSERT_GE(doc->m_arrGt.GetSize(), 2);
    gt& from = *doc->m_arrGt[0];
    gt& into = *doc->m_arrGt[1];
    ASSERT_GE(from.m_arrGj.GetSize(), 1);
    ClickNode(&from);
    auto* view = DataView<GtView>();
    ASSERT_NE(view, nullptr);
    ClickTab(*view, GtView::kPartsTab);
    CGtPartsPage& parts = view->m_partsPage;
    parts.m_gjGrid.SetFocusCell(1, 2);
    driver.Pump();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lombpart" + std::to_string(::getpid()) + ".gjk")).string();
    ClickWithFile(parts, IDC_GJ_EXPORT, path);
    ASSERT_TRUE(std::filesystem::exists(path));

    const int components = into.m_arrGj.GetSize();
    ClickNode(&into);
    ASSERT_EQ(DataView<GtView>(), view);
    ClickWithFile(parts, IDC_GJ_IMPORT, path);
    ASSERT_EQ(into.m_arrGj.GetSize(), components + 1);
    EXPECT_EQ(into.m_arrGj[components]->m_strName, from.m_arrGj[0]->m_strName);
    EXPECT_EQ(into.m_arrGj[components]->m_arrZzcl.GetSize(), from.m_arrGj[0]->m_arrZzcl.GetSize());
    EXPECT_EQ(parts.m_gjGrid.GetRowCount(), components + 2);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// The lower pane of a project item (ID_VIEW_SIDE_MATERIAL) is the material table view of the
// item's table, its name not to be typed in there.
TEST_F(TableEditorsTest, TheItemsTableShowsBelowTheItem) {
    xm* item = LeafItemWithTable();
    ASSERT_NE(item, nullptr);
    ClickNode(item);
    Command(doc, ID_VIEW_SIDE_MATERIAL);
    CChildFrame& frame = *FrameOf(doc);
    ASSERT_FALSE(frame.GetLowerSplit()->IsPaneHidden(1));
    auto* lower = dynamic_cast<ZcbView*>(frame.GetLowerSplit()->GetPane(1, 0));
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(doc->m_pCurClb, nullptr);
    EXPECT_EQ(doc->m_pCurClb->m_nId, item->m_nClbId);
    CString name;
    lower->m_attrPage.GetDlgItemText(int(IDC_ZC_NAME), name);
    EXPECT_EQ(name, doc->m_pCurClb->m_strName);
    EXPECT_TRUE(lower->m_attrPage.GetDlgItem(int(IDC_ZC_NAME))->GetStyle() & ES_READONLY);
    EXPECT_EQ(lower->m_sumPage.m_grid.GetRowCount(), doc->m_pCurClb->m_arrZzcl.GetSize());
}

// A grid that is the whole of its view fills the view in the frame, however large the window:
// the list of material tables clicked in the tree, and the fee items shown below an item.
TEST_F(TableEditorsTest, AViewsGridFillsItsPane) {
    CChildFrame& frame = *FrameOf(doc);
    HTreeView& tree = *TreeOf(doc);
    const auto clickNode = [&](HTREEITEM node) {
        tree.GetTreeCtrl().EnsureVisible(node);
        driver.Pump();
        driver.Click(tree.m_hWnd, NodePoint(node));
        driver.Pump();
    };
    const struct {
        const char* view;
        std::function<HWND()> show;
    } cases[] = {
        {"the material tables",
         [&]() -> HWND {
             clickNode(tree.m_hMaterialGroup);
             auto* view = DataView<JsbView>();
             return view ? view->m_grid.GetSafeHwnd() : nullptr;
         }},
        {"the fee items below an item",
         [&]() -> HWND {
             ClickNode(LeafItemWithTable());
             Command(doc, ID_VIEW_SIDE_FEES);
             auto* lower = frame.GetLowerSplit();
             auto* view = lower ? dynamic_cast<FyBrowView*>(lower->GetPane(1, 0)) : nullptr;
             return view ? view->m_grid.GetSafeHwnd() : nullptr;
         }},
    };
    for (const auto& c : cases) {
        const HWND grid = c.show();
        ASSERT_NE(grid, nullptr) << c.view;
        RECT placed{}, pane{};
        ::GetWindowRect(grid, &placed);
        ::GetClientRect(::GetParent(grid), &pane);
        EXPECT_GT(pane.right, 0) << c.view;
        EXPECT_EQ(placed.right - placed.left, pane.right - pane.left) << c.view;
        EXPECT_EQ(placed.bottom - placed.top, pane.bottom - pane.top) << c.view;
    }
}

// Library materials double-clicked in the docked materials picker join the shown table's lines
// (0 in every tower-group column) on either tab of its view, and the focused component's.
TEST_F(TableEditorsTest, LibraryMaterialsJoinTablesAndComponents) {
    clb& table = *doc->m_arrClb[0];
    ClickNode(&table);
    auto* tables = DataView<ZcbView>();
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->GetActiveIndex(), ZcbView::kAttributeTab);
    const int lines = table.m_arrZzcl.GetSize();
    DoubleClickMaterial("LGJ");
    ASSERT_EQ(table.m_arrZzcl.GetSize(), lines + 1);
    ClickTab(*tables, ZcbView::kSummaryTab);
    EXPECT_EQ(tables->m_sumPage.m_grid.GetRowCount(), lines + 1);
    DoubleClickMaterial("LGJ");
    ASSERT_EQ(table.m_arrZzcl.GetSize(), lines + 2);
    EXPECT_EQ(tables->m_sumPage.m_grid.GetRowCount(), lines + 2);
    EXPECT_EQ(tables->m_sumPage.m_grid.GetFocusRow(), lines + 1);
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c)
        EXPECT_EQ(table.m_arrDjl[c]->m_arrValues.GetSize(), lines + 2);

    gt& tower = *doc->m_arrGt[0];
    ClickNode(&tower);
    auto* towers = DataView<GtView>();
    ASSERT_NE(towers, nullptr);
    ClickTab(*towers, GtView::kPartsTab);
    towers->m_partsPage.m_gjGrid.SetFocusCell(1, 2);
    driver.Pump();
    gj& component = *tower.m_arrGj[0];
    const int componentLines = component.m_arrZzcl.GetSize();
    DoubleClickMaterial("LGJ");
    ASSERT_EQ(component.m_arrZzcl.GetSize(), componentLines + 1);
    EXPECT_EQ(towers->m_partsPage.m_zzclGrid.GetRowCount(), componentLines + 2);
    EXPECT_EQ(towers->m_partsPage.m_zzclGrid.GetItemText(componentLines + 1, 1),
              component.m_arrZzcl[componentLines]->m_strCode);
    EXPECT_TRUE(doc->IsModified());
}

// Below a project item the materials picker serves the pane the user activated last: the item's
// quota rows above, the item's table below, nothing while the fee view is below; showing both
// panes again (which refreshes the lower one last) activates the item's view.
TEST_F(TableEditorsTest, ThePickerServesTheActivePaneBelowAnItem) {
    xm* item = LeafItemWithTable();
    ASSERT_NE(item, nullptr);
    ClickNode(item);
    CChildFrame& frame = *FrameOf(doc);
    auto* upper = dynamic_cast<CPropertyView*>(frame.GetDataView());
    ASSERT_NE(upper, nullptr);
    ClickTab(*upper, 2); // the quota rows
    Command(doc, ID_VIEW_SIDE_MATERIAL);
    auto* lower = dynamic_cast<ZcbView*>(frame.GetLowerSplit()->GetPane(1, 0));
    ASSERT_NE(lower, nullptr);
    clb& table = *doc->m_pCurClb;
    ClickTab(*lower, ZcbView::kSummaryTab);
    const auto showBoth = [&] {
        frame.ShowXmPropertyView();
        driver.Pump();
    };
    const auto hideLower = [&] { Command(doc, ID_VIEW_SIDE_MATERIAL); };
    const struct {
        const char* step;
        std::function<void()> act;
        int rowsAdded, linesAdded;
    } cases[] = {
        {"the table below clicked", [&] { ClickPane(*lower); }, 0, 1},
        {"the item above clicked", [&] { ClickPane(*upper); }, 1, 0},
        {"the table below clicked again", [&] { ClickPane(*lower); }, 0, 1},
        {"both panes shown again", showBoth, 1, 0},
        {"the table below clicked, then hidden", [&] { ClickPane(*lower); hideLower(); }, 1, 0},
    };
    for (const auto& c : cases) {
        c.act();
        const int rows = item->m_arrDe.GetSize();
        const int lines = table.m_arrZzcl.GetSize();
        DoubleClickMaterial("LGJ");
        EXPECT_EQ(item->m_arrDe.GetSize(), rows + c.rowsAdded) << c.step;
        EXPECT_EQ(table.m_arrZzcl.GetSize(), lines + c.linesAdded) << c.step;
    }

    // The fee items below take no materials.
    Command(doc, ID_VIEW_SIDE_FEES);
    CWnd* fees = frame.GetLowerSplit()->GetPane(1, 0);
    ASSERT_NE(fees, nullptr);
    ClickPane(*fees);
    const int rows = item->m_arrDe.GetSize();
    const int lines = table.m_arrZzcl.GetSize();
    DoubleClickMaterial("LGJ");
    EXPECT_EQ(item->m_arrDe.GetSize(), rows);
    EXPECT_EQ(table.m_arrZzcl.GetSize(), lines);
}

// "插入" on a built-in terrain row is refused in a message box; when Enter closes it the keyboard
// is back on the button that asked, and Tab goes on from there.
TEST_F(TableEditorsTest, TheTerrainViewKeepsTheKeyboardAfterItsMessage) {
    HTreeView& tree = *TreeOf(doc);
    ASSERT_NE(tree.m_hTerrain, nullptr);
    tree.GetTreeCtrl().EnsureVisible(tree.m_hTerrain);
    driver.Pump();
    driver.Click(tree.m_hWnd, NodePoint(tree.m_hTerrain));
    driver.Pump();
    auto* view = DataView<DxxsView>();
    ASSERT_NE(view, nullptr);
    RECT cell{};
    ASSERT_TRUE(view->m_grid.GetCellRect(5, 2, &cell));
    driver.Click(view->m_grid.m_hWnd, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    const int rows = doc->m_dxxsb.m_arrDxxs.GetSize();
    HWND insert = view->GetDlgItem(int(IDC_DXXS_INSERT))->GetSafeHwnd();
    driver.AnswerMessageBox(0); // shown, as a person sees it
    driver.WhenStalled([&] { driver.Press(VK_RETURN); });
    driver.Click(insert);
    driver.Pump();
    ASSERT_FALSE(driver.MessageBoxes().empty());
    EXPECT_EQ(driver.MessageBoxes().back().text, "不能在系统预设的内置调整系数前插入记录!");
    EXPECT_EQ(driver.PendingSteps(), 0u) << "the box was shown";
    EXPECT_EQ(doc->m_dxxsb.m_arrDxxs.GetSize(), rows);
    EXPECT_EQ(GetFocus(), insert);
    driver.Press(VK_TAB);
    EXPECT_EQ(GetFocus(), view->GetDlgItem(int(IDC_DXXS_DELETE))->GetSafeHwnd());
}

} // namespace
