// A budget document's child frame: the tree beside the view of the selected node, the view
// replaced as nodes are selected, a project item's lower split, the docking panes, the tree
// column shown and hidden, and the frame's document commands.

#include "ShellTestSupport.h"

#include "app/shell/ChildFrameIds.h"
#include "app/shell/LombView.h"
#include "app/shell/ShellDocPrompts.h"
#include "app/common/ViewHost.h"
#include "app/model/SystemData.h"
#include "app/model/LibraryTree.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/MaterialsLibrary.h"
#include "app/views/FirstPropertyView.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/base/Paths.h"
#include "platform/gdi/Printer.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

#include <filesystem>

using namespace nav;
using namespace shelltest;

namespace {

class ChildFrameTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        doc = OpenSample();
        ASSERT_NE(doc, nullptr);
        frame = FrameOf(doc);
        ASSERT_NE(frame, nullptr);
        tree = frame->GetTreeView();
        ASSERT_NE(tree, nullptr);
    }

    HTREEITEM FirstChild(HTREEITEM node) const { return tree->GetTreeCtrl().GetChildItem(node); }
    // A project item node: the first item of the first sub-project, or a leaf below it.
    HTREEITEM ItemNode(bool leaf) const {
        HTREEITEM node = FirstChild(FirstChild(tree->m_hBudgetList));
        while (leaf && FirstChild(node))
            node = FirstChild(node);
        return node;
    }
    HTREEITEM ParentItemNode() const {
        for (HTREEITEM sub = FirstChild(tree->m_hBudgetList); sub;
             sub = tree->GetTreeCtrl().GetNextSiblingItem(sub))
            for (HTREEITEM item = FirstChild(sub); item;
                 item = tree->GetTreeCtrl().GetNextSiblingItem(item))
                if (FirstChild(item))
                    return item;
        return nullptr;
    }
    void Select(HTREEITEM node) { SelectNode(doc, node); }
    int TreeWidth() const {
        int width = 0, minimum = 0;
        frame->GetMainSplitter().GetColumnInfo(0, width, minimum);
        return width;
    }

    CLombDoc* doc = nullptr;
    CChildFrame* frame = nullptr;
    HTreeView* tree = nullptr;
};

TEST_F(ChildFrameTest, OpeningADocumentShowsItsOutlineAndTheRootsView) {
    CToggleSplitterWnd& split = frame->GetMainSplitter();
    EXPECT_EQ(split.GetDlgCtrlID(), int(AFX_IDW_PANE_FIRST));
    EXPECT_EQ(split.GetPane(0, 0), tree);
    EXPECT_EQ(tree->GetDlgCtrlID(), 59648);
    EXPECT_EQ(TreeWidth(), 200);
    // The same outline the document gives without windows.
    MemoryOutline outline;
    std::unique_ptr<CLombDoc> sample = LoadSample();
    outline.BuildOutline(sample.get());
    EXPECT_EQ(tree->GetTreeCtrl().GetCount(), [&] {
        size_t count = 0;
        for (char c : outline.Dump())
            count += c == '\n';
        return UINT(count);
    }());
    EXPECT_EQ(tree->GetTreeCtrl().GetItemText(tree->m_hRoot), doc->m_docinfo.m_strProjectName);
    // The root is selected and its view replaced the template's placeholder.
    EXPECT_EQ(tree->GetTreeCtrl().GetSelectedItem(), tree->m_hRoot);
    CView* data = frame->GetDataView();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetDlgCtrlID(), 59649);
    EXPECT_TRUE(data->IsKindOf(CChildFrame::ViewClassOf(NodeView::FirstProperty)));
    EXPECT_EQ(frame->GetDataViewKind(), NodeView::FirstProperty);
    EXPECT_EQ(data->GetDocument(), doc);
    EXPECT_EQ(frame->GetLowerSplit(), nullptr);
    EXPECT_EQ(tree->m_imageList.GetImageCount(), kImageCount);
}

TEST_F(ChildFrameTest, SelectingANodeReplacesTheDataViewOrRefreshesIt) {
    struct Case {
        const char* node;
        HTREEITEM handle;
        NodeView view;
        bool keepsTheView; // the same kind of node was shown before
    };
    const HTREEITEM fees = FirstChild(tree->m_hFeeGroup);
    const HTREEITEM otherFees = tree->GetTreeCtrl().GetNextSiblingItem(fees);
    ASSERT_NE(otherFees, nullptr);
    const Case cases[] = {
        {"tower group", tree->m_hTowerGroup, NodeView::Jsb, false},
        {"fee group", tree->m_hFeeGroup, NodeView::Jsb, false}, // lists are made anew
        {"fee table", fees, NodeView::Qfb, false},
        {"another fee table", otherFees, NodeView::Qfb, true},
        {"material table", FirstChild(tree->m_hMaterialGroup), NodeView::Zcb, false},
        {"calculation list", tree->m_hCalcList, NodeView::Jslist, false},
        {"terrain", tree->m_hTerrain, NodeView::Dxxs, false},
        {"tower", FirstChild(tree->m_hTowerGroup), NodeView::Gt, false},
        {"sub-project", FirstChild(tree->m_hBudgetList), NodeView::ZxmProperty, false},
        {"another sub-project",
         tree->GetTreeCtrl().GetNextSiblingItem(FirstChild(tree->m_hBudgetList)),
         NodeView::ZxmProperty, true},
        {"budget list", tree->m_hBudgetList, NodeView::ZbBrow, false},
        {"root", tree->m_hRoot, NodeView::FirstProperty, false},
    };
    for (const Case& c : cases) {
        // A kept view still carries the mark set on it before the selection; a new view, which
        // the allocator may place at the old one's address, does not.
        if (CView* before = frame->GetDataView())
            ::SetProp(before->m_hWnd, "shown before", reinterpret_cast<HANDLE>(1));
        Select(c.handle);
        CView* after = frame->GetDataView();
        ASSERT_NE(after, nullptr) << c.node;
        EXPECT_EQ(after->GetDlgCtrlID(), 59649) << c.node;
        EXPECT_TRUE(after->IsKindOf(CChildFrame::ViewClassOf(c.view))) << c.node;
        EXPECT_EQ(frame->GetDataViewKind(), c.view) << c.node;
        EXPECT_EQ(::GetProp(after->m_hWnd, "shown before") != nullptr, c.keepsTheView) << c.node;
        EXPECT_EQ(after->GetDocument(), doc) << c.node;
        if (auto* subProjectView = dynamic_cast<ZxmPropertyView*>(after)) {
            EXPECT_EQ(subProjectView->m_zxmPage.m_pSubProject, doc->m_pCurZxm) << c.node;
        }
        // The data view is the active view, so that the record commands reach it.
        EXPECT_EQ(frame->GetActiveView(), after) << c.node;
    }
    EXPECT_EQ(doc->GetViewCount(), 2); // the tree and the data view
}

TEST_F(ChildFrameTest, AProjectItemSplitsTheDataPaneWithTheLowerRowHidden) {
    const HTREEITEM leaf = ItemNode(true);
    Select(leaf);
    CToggleSplitterWnd* lower = frame->GetLowerSplit();
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetDlgCtrlID(), 59649);
    EXPECT_EQ(frame->GetMainSplitter().GetPane(0, 1), lower);
    CView* upper = frame->GetDataView();
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(lower->GetPane(0, 0), upper);
    EXPECT_TRUE(upper->IsKindOf(RUNTIME_CLASS(XmPropertyView)));
    EXPECT_EQ(frame->GetDataViewKind(), NodeView::XmProperty);
    EXPECT_TRUE(lower->IsPaneHidden(1));
    EXPECT_EQ(doc->m_bItemSelected, 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(doc->m_pCurXm), tree->GetTreeCtrl().GetItemData(leaf));

    // The fee items open below a leaf item and close again.
    EXPECT_TRUE(StateOf(doc, ID_VIEW_SIDE_FEES).enabled);
    Command(doc, ID_VIEW_SIDE_FEES);
    EXPECT_FALSE(lower->IsPaneHidden(1));
    EXPECT_EQ(frame->GetLowerView(), NodeView::FyBrow);
    EXPECT_EQ(StateOf(doc, ID_VIEW_SIDE_FEES).checked, 1);
    EXPECT_EQ(StateOf(doc, ID_VIEW_SIDE_MATERIAL).checked, 0);
    ASSERT_NE(lower->GetPane(1, 0), nullptr);
    EXPECT_EQ(dynamic_cast<CView*>(lower->GetPane(1, 0))->GetDocument(), doc);
    Command(doc, ID_VIEW_SIDE_FEES);
    EXPECT_TRUE(lower->IsPaneHidden(1));

    // Another project item keeps the split; an item with children hides the fee items.
    Command(doc, ID_VIEW_SIDE_FEES);
    const HTREEITEM parent = ParentItemNode();
    ASSERT_NE(parent, nullptr);
    Select(parent);
    EXPECT_EQ(frame->GetLowerSplit(), lower);
    EXPECT_TRUE(lower->IsPaneHidden(1));
    EXPECT_FALSE(StateOf(doc, ID_VIEW_SIDE_FEES).enabled);

    // Any other node removes the split and its views.
    Select(tree->m_hFeeGroup);
    EXPECT_EQ(frame->GetLowerSplit(), nullptr);
    EXPECT_EQ(frame->GetMainSplitter().GetPane(0, 1), frame->GetDataView());
    EXPECT_EQ(doc->GetViewCount(), 2);
    EXPECT_FALSE(StateOf(doc, ID_VIEW_SIDE_FEES).enabled);
}

TEST_F(ChildFrameTest, TheMaterialPaneOffersAnEmptyTableForAnItemWithoutOne) {
    Select(ItemNode(true));
    ASSERT_EQ(doc->m_pCurClb, nullptr);
    const int tables = doc->m_arrClb.GetSize();
    const int nextId = doc->m_nNextClbId;
    doc->SetModifiedFlag(FALSE);

    // Cancel leaves the document as it was.
    driver.AnswerMessageBox(IDCANCEL);
    Command(doc, ID_VIEW_SIDE_MATERIAL);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "该项目没有设置对应的装材表，系统将自动建立一个空的装材表对之对应");
    EXPECT_EQ(driver.MessageBoxes().back().caption, "提示");
    EXPECT_EQ(doc->m_arrClb.GetSize(), tables);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(frame->GetLowerSplit()->IsPaneHidden(1));

    // OK makes the item's table, lists it and opens it below the item.
    driver.AnswerMessageBox(IDOK);
    Command(doc, ID_VIEW_SIDE_MATERIAL);
    ASSERT_EQ(doc->m_arrClb.GetSize(), tables + 1);
    clb* table = doc->m_arrClb[tables];
    EXPECT_EQ(table->m_nId, nextId);
    EXPECT_EQ(doc->m_nNextClbId, nextId + 1);
    EXPECT_EQ(table->m_strName, doc->m_pCurXm->m_strName);
    EXPECT_EQ(doc->m_pCurClb, table);
    EXPECT_EQ(doc->m_pCurXm->m_nClbId, table->m_nId);
    EXPECT_TRUE(doc->IsModified());
    HTREEITEM node = tree->FindChildItem(kindMaterialTable, table->m_nId, tree->m_hMaterialGroup);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(tree->GetTreeCtrl().GetItemText(node), table->m_strName);
    EXPECT_NE(tree->GetTreeCtrl().GetSelectedItem(), node);
    EXPECT_EQ(tree->GetItemId(node), table->m_nId);
    EXPECT_FALSE(frame->GetLowerSplit()->IsPaneHidden(1));
    EXPECT_EQ(frame->GetLowerView(), NodeView::Zcb);
    // The item page offers the new table and shows it as the item's.
    auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    CComboBox& list = view->m_xmPage.m_materialTableBox;
    ASSERT_EQ(list.GetCount(), tables + 2); // the tables and the empty entry
    EXPECT_EQ(int(list.GetItemData(tables)), table->m_nId);
    EXPECT_EQ(list.GetCurSel(), tables);
    // With a table the question is not asked again: the command closes the pane.
    Command(doc, ID_VIEW_SIDE_MATERIAL);
    EXPECT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_TRUE(frame->GetLowerSplit()->IsPaneHidden(1));
}

TEST_F(ChildFrameTest, PanesStartClosedAndOpenWithTheirContentOnCommand) {
    CXTPDockingPaneManager& panes = frame->GetDockingPaneManager();
    struct Case {
        UINT pane;
        const char* title;
        UINT command;
    };
    const Case cases[] = {
        {IDP_QUOTA_SELECT, "套用定额", ID_VIEW_QUOTA_LIBRARY},
        {IDP_QUOTA_SELECT, "套用定额", ID_APPLY_QUOTA},
        {IDP_MATERIAL_SELECT, "套用装材", ID_VIEW_MATERIAL_LIBRARY},
        {IDP_MATERIAL_SELECT, "套用装材", ID_SELECT_MATERIAL},
    };
    EXPECT_EQ(panes.GetPaneCount(), 3);
    for (UINT id : {IDP_QUOTA_EDITOR, IDP_QUOTA_SELECT, IDP_MATERIAL_SELECT}) {
        EXPECT_TRUE(panes.IsPaneClosed(id)) << id;
        EXPECT_EQ(panes.FindPane(id)->GetOptions(), xtpPaneNoHideable) << id;
    }
    EXPECT_EQ(panes.FindPane(IDP_QUOTA_EDITOR)->GetTitle(), "定额编辑器");
    EXPECT_EQ(panes.FindPane(IDP_QUOTA_EDITOR)->GetDirection(), xtpPaneDockRight);
    for (const Case& c : cases) {
        CXTPDockingPane* pane = panes.FindPane(c.pane);
        EXPECT_EQ(pane->GetTitle(), c.title);
        EXPECT_EQ(StateOf(doc, c.command).checked, 0) << c.command;
        Command(doc, c.command);
        EXPECT_FALSE(pane->IsClosed()) << c.command;
        // The pane was given its content when it was first shown.
        ASSERT_NE(pane->GetChild(), nullptr) << c.command;
        EXPECT_EQ(StateOf(doc, c.command).checked, 1) << c.command;
        Command(doc, c.command);
        EXPECT_TRUE(pane->IsClosed()) << c.command;
    }
}

// The pickers in their docking panes on the sample: each opens the document's library; a quota
// and a material double-clicked there join the shown item's quota rows, which grow and take the
// focus; the quota library is changed only after the question.
TEST_F(ChildFrameTest, PickersInTheirPanesInsertIntoTheShownItem) {
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    struct Forget {
        ~Forget() { ClearSystemData(); }
    } forget;
    Select(ItemNode(true));
    auto* view = dynamic_cast<XmPropertyView*>(frame->GetDataView());
    ASSERT_NE(view, nullptr);
    view->SetActivePage(2);
    xm* item = doc->m_pCurXm;
    ASSERT_NE(item, nullptr);
    const auto doubleClick = [this](CLibraryPicker& picker, unsigned listId, int chapter, int row) {
        CTreeCtrl& tree = picker.m_tree;
        for (HTREEITEM node = tree.GetChildItem(tree.GetRootItem()); node; node = tree.GetNextSiblingItem(node))
            if (int(tree.GetItemData(node)) == chapter + 1)
                tree.SelectItem(node);
        driver.Pump();
        picker.m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        picker.m_list.SendMessage(LVM_SETSELECTIONMARK, 0, row);
        NMITEMACTIVATE record;
        record.hdr.hwndFrom = picker.m_list.GetSafeHwnd();
        record.hdr.idFrom = listId;
        record.hdr.code = NM_DBLCLK;
        picker.SendMessage(WM_NOTIFY, listId, reinterpret_cast<LPARAM>(&record));
        driver.Pump();
    };

    Command(doc, ID_VIEW_QUOTA_LIBRARY);
    CQuotaSelectDlg& quotas = frame->GetQuotaPicker();
    ASSERT_TRUE(quotas.GetSafeHwnd());
    EXPECT_EQ(frame->GetDockingPaneManager().FindPane(IDP_QUOTA_SELECT)->GetChild(), &quotas);
    ASSERT_NE(quotas.GetLibrary(), nullptr);
    EXPECT_EQ(quotas.GetLibraryName(), CString("送电线路工程预算定额(样例)"));
    const int rows = item->m_arrDe.GetSize();
    doubleClick(quotas, IDC_QS_LIST, 0, 0);
    doubleClick(quotas, IDC_QS_LIST, 1, 0);
    ASSERT_EQ(item->m_arrDe.GetSize(), rows) << "top chapters list no quotas";
    // A chapter with quotas: the first top chapter's first child.
    const LibraryTree index(*quotas.GetLibrary());
    const int chapter = index.ChildrenOf(index.Top()[0])[0];
    CTreeCtrl& tree = quotas.m_tree;
    HTREEITEM top = tree.GetChildItem(tree.GetRootItem());
    tree.Expand(top, TVE_EXPAND);
    tree.SelectItem(tree.GetChildItem(top));
    driver.Pump();
    ASSERT_EQ(quotas.GetChapter(), chapter);
    quotas.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    quotas.m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    quotas.SendMessage(WM_COMMAND, IDOK);
    driver.Pump();
    ASSERT_EQ(item->m_arrDe.GetSize(), rows + 1);
    EXPECT_EQ(view->m_deRowsPage.m_grid.GetRowCount(), rows + 1);
    EXPECT_EQ(view->m_deRowsPage.m_grid.GetFocusRow(), rows);
    EXPECT_EQ(::GetFocus(), view->m_deRowsPage.m_grid.GetSafeHwnd());
    EXPECT_TRUE(doc->IsModified());

    Command(doc, ID_VIEW_MATERIAL_LIBRARY);
    CMaterialSelectDlg& materials = frame->GetMaterialPicker();
    ASSERT_TRUE(materials.GetSafeHwnd());
    ASSERT_NE(materials.GetLibrary(), nullptr);
    materials.Search({.code = "", .name = "LGJ-240"}, false);
    ASSERT_EQ(materials.GetShown().size(), 1u);
    materials.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    materials.m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    NMITEMACTIVATE record;
    record.hdr.hwndFrom = materials.m_list.GetSafeHwnd();
    record.hdr.idFrom = IDC_MS_LIST;
    record.hdr.code = NM_DBLCLK;
    materials.SendMessage(WM_NOTIFY, IDC_MS_LIST, reinterpret_cast<LPARAM>(&record));
    driver.Pump();
    ASSERT_EQ(item->m_arrDe.GetSize(), rows + 2);
    EXPECT_EQ(item->m_arrDe[rows + 1]->m_nCategory, 2);
    EXPECT_EQ(item->m_arrDe[rows + 1]->m_strQuotaNo, CString("ZC0101"));

    // The library chooser asks before it loads; Cancel keeps the library.
    HWND combo = quotas.GetDlgItem(int(IDC_QS_LIBRARY))->GetSafeHwnd();
    SendMessage(combo, CB_SETCURSEL, WPARAM(-1), 0);
    driver.AnswerMessageBox(IDCANCEL);
    quotas.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QS_LIBRARY, CBN_SELCHANGE), LPARAM(combo));
    driver.Pump();
    EXPECT_EQ(driver.MessageBoxes().back().caption, "装载定额库");
    EXPECT_EQ(ui::GetWindowText(combo).str(), "送电线路工程预算定额(样例)");
}

TEST_F(ChildFrameTest, TheQuotaEditorIsOnlyForALeafProjectItem) {
    // The editor's layout comes from the system data.
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    struct Forget {
        ~Forget() { ClearSystemData(); }
    } forget;
    CXTPDockingPaneManager& panes = frame->GetDockingPaneManager();
    EXPECT_FALSE(StateOf(doc, ID_VIEW_QUOTA_EDITOR).enabled);
    Select(ItemNode(true));
    EXPECT_TRUE(StateOf(doc, ID_VIEW_QUOTA_EDITOR).enabled);
    Command(doc, ID_VIEW_QUOTA_EDITOR);
    EXPECT_FALSE(panes.IsPaneClosed(IDP_QUOTA_EDITOR));
    EXPECT_EQ(StateOf(doc, ID_VIEW_QUOTA_EDITOR).checked, 1);
    // The pane holds the quota editor, showing the item's current quota row.
    EXPECT_EQ(panes.FindPane(IDP_QUOTA_EDITOR)->GetChild(), &frame->GetQuotaEditor());
    ASSERT_NE(doc->m_pCurDe, nullptr);
    EXPECT_EQ(frame->GetQuotaEditor().GetRow(), doc->m_pCurDe);
    CXTPPropertyGridItem* quotaNo = frame->GetQuotaEditor().FindItem("定额号");
    ASSERT_NE(quotaNo, nullptr);
    EXPECT_EQ(quotaNo->GetValue(), doc->m_pCurDe->m_strQuotaNo);
    // Another kind of node closes it.
    Select(tree->m_hTowerGroup);
    EXPECT_TRUE(panes.IsPaneClosed(IDP_QUOTA_EDITOR));
    const CommandState state = StateOf(doc, ID_VIEW_QUOTA_EDITOR);
    EXPECT_FALSE(state.enabled);
    EXPECT_EQ(state.checked, 0);
    // An item with children has no quota rows to edit.
    Select(ParentItemNode());
    EXPECT_FALSE(StateOf(doc, ID_VIEW_QUOTA_EDITOR).enabled);
}

// The frame is the host of its views: it keeps the tree in step with the records they name.
TEST_F(ChildFrameTest, TheFrameKeepsTheTreeInStepForItsViews) {
    const HTREEITEM leaf = ItemNode(true);
    Select(leaf);
    CViewHost* host = FindViewHost(frame->GetDataView());
    ASSERT_EQ(host, static_cast<CViewHost*>(frame));
    CTreeCtrl& nodes = tree->GetTreeCtrl();
    auto* item = reinterpret_cast<xm*>(nodes.GetItemData(leaf));

    item->m_strName = "改名";
    item->m_strFormula = "1";
    host->RetitleNode(item);
    EXPECT_EQ(nodes.GetItemText(leaf), ItemCaption(*item));
    host->SetNodeImage(item, imgItemNoRollUp);
    int image = 0, selected = 0;
    nodes.GetItemImage(leaf, image, selected);
    EXPECT_EQ(image, imgItemNoRollUp);
    EXPECT_EQ(selected, imgItemNoRollUp + 1);

    // A new item with a sub-item goes right after the item, with the sub-item's node below it.
    const HTREEITEM parent = nodes.GetParentItem(leaf);
    auto* owner = reinterpret_cast<CObject*>(nodes.GetItemData(parent));
    auto* added = new xm(doc->m_nNextXmId++, "新项目");
    added->m_xms.Add(new xm(doc->m_nNextXmId++, "新子项目"));
    ASSERT_TRUE(host->InsertNode(owner, added, item));
    const HTREEITEM node = nodes.GetNextSiblingItem(leaf);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(nodes.GetItemData(node), reinterpret_cast<DWORD_PTR>(added));
    EXPECT_EQ(nodes.GetItemText(node), ItemCaption(*added));
    ASSERT_NE(nodes.GetChildItem(node), nullptr);
    EXPECT_EQ(nodes.GetItemText(nodes.GetChildItem(node)), "新子项目");
    xm stranger(9999, "无节点");
    EXPECT_FALSE(host->InsertNode(&stranger, added, nullptr));
    EXPECT_FALSE(host->InsertNode(owner, added, &stranger));

    // Selecting the record's node shows its view on it.
    EXPECT_TRUE(host->SelectNode(added));
    EXPECT_EQ(nodes.GetSelectedItem(), node);
    EXPECT_EQ(doc->m_pCurXm, added);
    EXPECT_FALSE(host->SelectNode(&stranger));
    EXPECT_TRUE(host->SelectNode(item));
    host->RemoveNode(added);
    EXPECT_EQ(tree->FindRecordNode(added), nullptr);
    EXPECT_EQ(tree->FindRecordNode(item), leaf);
    delete added; // it never joined the document's lists
}

// The summary fits its frame to its form only by shrinking it, and it is made in its pane before
// the pane has a size: the document window keeps its size however large it is.
TEST_F(ChildFrameTest, ShowingTheSummaryKeepsTheDocumentWindowsSize) {
    for (CSize size : {CSize(1400, 1000), CSize(500, 300)}) {
        frame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
        Select(tree->m_hRoot);
        Select(tree->m_hBudgetList);
        ASSERT_EQ(frame->GetDataViewKind(), NodeView::ZbBrow);
        CRect window;
        frame->GetWindowRect(&window);
        EXPECT_EQ(window.Size(), size);
        EXPECT_EQ(TreeWidth(), 200);
    }
}

TEST_F(ChildFrameTest, HidingTheTreeKeepsItsWidthForShowingItAgain) {
    CToggleSplitterWnd& split = frame->GetMainSplitter();
    split.SetColumnInfo(0, 260, 0);
    split.RecalcLayout();
    Command(doc, ID_VIEW_TOGGLE_TREE);
    EXPECT_EQ(TreeWidth(), 0);
    EXPECT_EQ(split.GetPane(0, 0), tree); // the tree stays in its place
    Command(doc, ID_VIEW_TOGGLE_TREE);
    EXPECT_EQ(TreeWidth(), 260);
}

TEST_F(ChildFrameTest, ATreeDraggedToNothingComesBackAtItsFirstWidth) {
    CLombDoc* other = NewDocument();
    ASSERT_NE(other, nullptr);
    CToggleSplitterWnd& split = FrameOf(other)->GetMainSplitter();
    split.SetColumnInfo(0, 0, 0);
    split.RecalcLayout();
    Command(other, ID_VIEW_TOGGLE_TREE);
    int width = 0, minimum = 0;
    split.GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, 200);
}

TEST_F(ChildFrameTest, CostCalculationRecomputesTheDocument) {
    doc->m_dTotalCost = 0;
    doc->m_docinfo.m_fTotalCost = 0;
    Select(tree->m_hBudgetList);
    Command(doc, ID_CALC_PROJECT_COSTS);
    EXPECT_GT(doc->m_dTotalCost, 0);
    EXPECT_EQ(doc->m_dTotalCost, doc->m_arrZxm[doc->m_arrZxm.GetSize() - 1]->m_totals.m_nTotal);
}

TEST_F(ChildFrameTest, CoverAndNotesSelectTheBudgetList) {
    EXPECT_TRUE(StateOf(doc, ID_VIEW_COVER_AND_NOTES).enabled);
    Command(doc, ID_VIEW_COVER_AND_NOTES);
    EXPECT_EQ(tree->GetTreeCtrl().GetSelectedItem(), tree->m_hBudgetList);
    EXPECT_TRUE(frame->GetDataView()->IsKindOf(CChildFrame::ViewClassOf(NodeView::ZbBrow)));
    EXPECT_FALSE(StateOf(doc, ID_VIEW_COVER_AND_NOTES).enabled);
}

// Report printing opens the printing desk on the frame's document; the report generator opens
// the own reports' detail dialog.
TEST_F(ChildFrameTest, ReportPrintingOpensThePrintDialogOnTheDocument) {
    gdi::SetCupsEnabled(false);
    HWND seen = nullptr;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) && ui::GetWindowText(window).str() == "报表打印")
                seen = window;
        ASSERT_TRUE(seen);
        PostMessage(seen, WM_COMMAND, IDCANCEL, 0);
    });
    Command(doc, ID_FILE_PRINT_REPORT);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // The report generator is the own reports' detail dialog.
    HWND generator = nullptr;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) && ui::GetWindowText(window).str() == "报表明细设置")
                generator = window;
        ASSERT_TRUE(generator);
        PostMessage(generator, WM_COMMAND, IDCANCEL, 0);
    });
    Command(doc, ID_REPORT_GENERATOR);
    EXPECT_TRUE(generator);
    EXPECT_FALSE(IsWindow(generator));
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

// Notes typed on the cover are what the print dialog prints and what the document saves; the
// cover keeps showing them after printing.
TEST_F(ChildFrameTest, TypedNotesArePrintedAndSaved) {
    gdi::SetCupsEnabled(false);
    auto* cover = dynamic_cast<FirstPropertyView*>(frame->GetDataView());
    ASSERT_NE(cover, nullptr);
    cover->SetActivePage(1);
    CFormatRichEdit& box = cover->m_notesPage.m_notes;
    driver.Click(box.GetSafeHwnd());
    driver.Press(VK_END, ui::TestDriver::Ctrl);
    driver.Type("typed before printing");
    driver.Pump();
    EXPECT_TRUE(doc->IsModified());
    bool printed = false;
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows())
            if (IsWindowVisible(window) && ui::GetWindowText(window).str() == "报表打印") {
                printed = doc->m_strNotesText.Find("typed before printing") >= 0;
                PostMessage(window, WM_COMMAND, IDCANCEL, 0);
            }
    });
    Command(doc, ID_FILE_PRINT_REPORT);
    EXPECT_TRUE(printed) << "the dialog sees the typed notes";
    EXPECT_GE(box.GetRtf().Find("typed before printing"), 0);

    box.SetSel(-1, -1);
    box.ReplaceSel(" and after", TRUE);
    driver.Pump();
    // Saving asks the shown cover for its notes first.
    CShellDocPrompts prompts;
    SetLombDocPrompts(&prompts);
    const std::string path = (std::filesystem::temp_directory_path() / "lomb-notes-test.tnd").string();
    const BOOL saved = doc->OnSaveDocument(path.c_str());
    SetLombDocPrompts(nullptr);
    ASSERT_TRUE(saved);
    CLombDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(path.c_str()));
    EXPECT_GE(reread.m_strNotesText.Find("typed before printing"), 0) << reread.m_strNotesText.c_str();
    EXPECT_GE(reread.m_strNotesText.Find("and after"), 0);
    std::filesystem::remove(path);
}

TEST_F(ChildFrameTest, ARightClickNamesTheSelectedNodeAndItsRecordId) {
    CRect rect;
    ASSERT_TRUE(tree->GetTreeCtrl().GetItemRect(tree->m_hRoot, &rect, TRUE));
    frame->GetMainSplitter().SetActivePane(0, 0);
    driver.Click(tree->m_hWnd, rect.CenterPoint(), 1);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    CString expected;
    expected.Format("厂家:%s 编号-1", doc->m_docinfo.m_strProjectName.c_str());
    EXPECT_EQ(driver.MessageBoxes().back().text, expected.str());
    EXPECT_EQ(driver.MessageBoxes().back().caption, "选择信息");
    EXPECT_EQ(frame->GetActiveView(), frame->GetDataView());
}

TEST_F(ChildFrameTest, ClickingANodeShowsItsViewAndLeavesTheTreeWorking) {
    frame->MDIMaximize();
    driver.Pump();
    for (HTREEITEM node : {tree->m_hFeeGroup, ItemNode(false), tree->m_hBudgetList}) {
        tree->GetTreeCtrl().EnsureVisible(node);
        driver.Pump();
        CRect rect;
        ASSERT_TRUE(tree->GetTreeCtrl().GetItemRect(node, &rect, TRUE));
        driver.Click(tree->m_hWnd, rect.CenterPoint());
        EXPECT_EQ(tree->GetTreeCtrl().GetSelectedItem(), node);
        EXPECT_EQ(frame->GetActiveView(), frame->GetDataView());
    }
    EXPECT_EQ(frame->GetDataViewKind(), NodeView::ZbBrow);
    EXPECT_EQ(frame->GetLowerSplit(), nullptr);
}

TEST_F(ChildFrameTest, TwoDocumentsEachHaveTheirOwnFrameAndOutline) {
    CLombDoc* second = NewDocument();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(FrameOf(second), frame);
    HTreeView* secondTree = TreeOf(second);
    ASSERT_NE(secondTree, nullptr);
    EXPECT_EQ(secondTree->GetLombDocument(), second);
    EXPECT_EQ(secondTree->GetTreeCtrl().GetChildItem(secondTree->m_hTowerGroup), nullptr);
    SelectNode(second, secondTree->m_hFeeGroup);
    EXPECT_EQ(FrameOf(second)->GetDataView()->GetDocument(), second);
    EXPECT_EQ(tree->GetTreeCtrl().GetSelectedItem(), tree->m_hRoot);
}

} // namespace
