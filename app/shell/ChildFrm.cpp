/*
 * Drives a document window: the navigation tree on the left, the view of the selected node on the
 * right and three docking panes around them. ShowNodeView exchanges the right-hand view through
 * the kNodeViews table, except for a project item, which gets a nested splitter with its property
 * view above and an optional fee or material view below. m_dataView and m_lowerView record what is
 * shown and have to change together with the panes. The node methods keep the tree in step with
 * the document's records, and the command handlers act on the document's current item and table.
 */
#include "app/shell/ChildFrm.h"

#include "app/common/CalculationHints.h"
#include "app/common/UpdateHints.h"
#include "app/editors/DxxsView.h"
#include "app/editors/GtView.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZcbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/grid/EditEnding.h"
#include "app/model/GeneratedTables.h"
#include "app/model/GeneratedWeightTables.h"
#include "app/model/LombDoc.h"
#include "app/model/SharedNames.h"
#include "app/model/SystemData.h"
#include "app/model/TransportTables.h"
#include "app/model/UncountedSubProjects.h"
#include "app/printing/ReportDetailDlg.h"
#include "app/printing/ReportPrintDlg.h"
#include "app/shell/ChildFrameIds.h"
#include "app/shell/HTreeView.h"
#include "app/shell/LombView.h"
#include "app/shell/ShellIds.h"
#include "app/views/FirstPropertyView.h"
#include "app/views/FyBrowView.h"
#include "app/views/JsbView.h"
#include "app/views/QfbView.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmPropertyView.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/gdi/ScreenScale.h"

#include <optional>
#include <vector>

// The range entries cover every number between their ends, so the two commands of a range have to
// stay neighbours: 32805 and 32806 for the libraries, 32819 and 32820 for the pickers. Both pairs
// go to OnTogglePane, which tells the panes apart by the id.
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(XTPWM_DOCKINGPANE_NOTIFY, &CChildFrame::OnDockingPaneNotify)
    ON_COMMAND(ID_REPORT_GENERATOR, &CChildFrame::OnReportGenerator)
    ON_COMMAND(ID_CALC_PROJECT_COSTS, &CChildFrame::OnCalcProjectCosts)
    ON_COMMAND(ID_VIEW_COVER_AND_NOTES, &CChildFrame::OnViewCoverAndNotes)
    ON_UPDATE_COMMAND_UI(ID_VIEW_COVER_AND_NOTES, &CChildFrame::OnUpdateViewCoverAndNotes)
    ON_COMMAND(ID_VIEW_TOGGLE_TREE, &CChildFrame::OnViewToggleTree)
    ON_COMMAND_RANGE(ID_VIEW_QUOTA_LIBRARY, ID_VIEW_MATERIAL_LIBRARY, &CChildFrame::OnTogglePane)
    ON_COMMAND_RANGE(ID_APPLY_QUOTA, ID_SELECT_MATERIAL, &CChildFrame::OnTogglePane)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_QUOTA_LIBRARY, ID_VIEW_MATERIAL_LIBRARY,
                               &CChildFrame::OnUpdateTogglePane)
    ON_UPDATE_COMMAND_UI_RANGE(ID_APPLY_QUOTA, ID_SELECT_MATERIAL, &CChildFrame::OnUpdateTogglePane)
    ON_COMMAND(ID_VIEW_QUOTA_EDITOR, &CChildFrame::OnViewQuotaEditor)
    ON_UPDATE_COMMAND_UI(ID_VIEW_QUOTA_EDITOR, &CChildFrame::OnUpdateViewQuotaEditor)
    ON_COMMAND(ID_FILE_PRINT_REPORT, &CChildFrame::OnFilePrintReport)
    // Ctrl+P: the estimate prints through its forms, so "打印" is the printing desk.
    ON_COMMAND(ID_FILE_PRINT, &CChildFrame::OnFilePrintReport)
    ON_COMMAND(ID_VIEW_SIDE_FEES, &CChildFrame::OnViewSideFees)
    ON_COMMAND(ID_VIEW_SIDE_MATERIAL, &CChildFrame::OnViewSideMaterial)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SIDE_FEES, &CChildFrame::OnUpdateSidePane)
    ON_UPDATE_COMMAND_UI(ID_VIEW_SIDE_MATERIAL, &CChildFrame::OnUpdateSidePane)
    // F6 and Shift+F6 of the main frame's keys.
    ON_COMMAND_RANGE(ID_NEXT_PANE, ID_PREV_PANE, &CChildFrame::OnSwitchPane)
END_MESSAGE_MAP()

using nav::NodeView;

namespace {

// The view of each kind of node. A view that is kept when its kind of node is selected again is
// refreshed in place; the others are made anew. A node whose view does not exist yet shows the
// placeholder view; its row names the view class it stands for.
struct NodeViewRow {
    // The key RowOf searches for; a kind may have only one row, as the first match is taken.
    NodeView view;
    // Used to create the view and, in ShowNodeView, to check that the pane really holds this class
    // before it is refreshed.
    const CRuntimeClass* viewClass;
    // True if selecting another node of the same kind reloads the existing view; false if the view
    // is deleted and created again.
    bool keepWhenShown;
    void (*refresh)(CView* view); // null: nothing to reload
};

// The lambdas capture nothing, so they convert to the plain function pointers of the row. Each
// casts without a check and may be called only with a view of its own row's class.
const NodeViewRow kNodeViews[] = {
    {NodeView::FirstProperty, RUNTIME_CLASS(FirstPropertyView), false, nullptr},
    {NodeView::Jsb, RUNTIME_CLASS(JsbView), false, nullptr},
    {NodeView::Jslist, RUNTIME_CLASS(JslistView), false, nullptr},
    {NodeView::ZbBrow, RUNTIME_CLASS(ZbBrowForm), false, nullptr},       // made anew
    {NodeView::Dxxs, RUNTIME_CLASS(DxxsView), false, nullptr},
    {NodeView::Qfb, RUNTIME_CLASS(QfbView), true,
     [](CView* view) { static_cast<QfbView*>(view)->Refresh(); }},
    {NodeView::Zcb, RUNTIME_CLASS(ZcbView), true,
     [](CView* view) { static_cast<ZcbView*>(view)->Refresh(); }},
    {NodeView::Tsfb, RUNTIME_CLASS(TsfbView), true,
     [](CView* view) { static_cast<TsfbView*>(view)->Refresh(); }},
    {NodeView::Zlyslb, RUNTIME_CLASS(ZlyslbView), true,
     [](CView* view) { static_cast<ZlyslbView*>(view)->Refresh(); }},
    {NodeView::Gt, RUNTIME_CLASS(GtView), true,
     [](CView* view) { static_cast<GtView*>(view)->Refresh(); }},
    {NodeView::ZxmProperty, RUNTIME_CLASS(ZxmPropertyView), true,
     [](CView* view) { static_cast<ZxmPropertyView*>(view)->Refresh(); }}, // kept when shown
    {NodeView::XmProperty, RUNTIME_CLASS(XmPropertyView), true,
     [](CView* view) { static_cast<XmPropertyView*>(view)->Refresh(); }}, // kept when shown
    {NodeView::FyBrow, RUNTIME_CLASS(FyBrowView), true,
     [](CView* view) { static_cast<FyBrowView*>(view)->Refresh(); }},
};

// Returns null for a kind without a row, such as NodeView::None. The pointer leads into a constant
// table and stays valid.
const NodeViewRow* RowOf(NodeView view) {
    for (const NodeViewRow& row : kNodeViews)
        if (row.view == view)
            return &row;
    return nullptr;
}

// Two commands open each picker: 32805 and 32819 give the quota pane, and any other id gives the
// material pane. Only the four ids of the map's ranges should arrive here.
UINT PaneOfCommand(UINT id) {
    return id == ID_VIEW_QUOTA_LIBRARY || id == ID_APPLY_QUOTA ? IDP_QUOTA_SELECT
                                                               : IDP_MATERIAL_SELECT;
}

} // namespace

CChildFrame::CChildFrame() = default;

// The frame owns the nested splitter object. ResetDataPane sets the pointer to null after deleting
// it, so it is not deleted twice.
CChildFrame::~CChildFrame() {
    delete m_pLowerSplit;
}

// Null for a kind that has no row. The lower splitter's panes get their classes from here.
const CRuntimeClass* CChildFrame::ViewClassOf(NodeView view) {
    const NodeViewRow* row = RowOf(view);
    return row ? row->viewClass : nullptr;
}

// Null until OnCreateClient has made the splitter, which is why the callers test the result.
HTreeView* CChildFrame::GetTreeView() const {
    if (!m_wndSplitter.m_hWnd)
        return nullptr;
    return dynamic_cast<HTreeView*>(m_wndSplitter.GetPane(0, 0));
}

// With the nested splitter in place, column 1 holds that splitter and not a view, so the data view
// is its upper pane. The lower pane is never returned.
CView* CChildFrame::GetDataView() const {
    if (m_pLowerSplit && m_pLowerSplit->m_hWnd)
        return dynamic_cast<CView*>(m_pLowerSplit->GetPane(0, 0));
    if (!m_wndSplitter.m_hWnd)
        return nullptr;
    return dynamic_cast<CView*>(m_wndSplitter.GetPane(0, 1));
}

// Takes the new caption from the record itself. The document information has no record node; its
// project name is the text of the root.
void CChildFrame::RetitleNode(const CObject* record) {
    HTreeView* tree = GetTreeView();
    CLombDoc* doc = GetLombDocument();
    if (tree && doc && record == &doc->m_docinfo) {
        if (tree->m_hRoot)
            tree->GetTreeCtrl().SetItemText(tree->m_hRoot, doc->m_docinfo.m_strProjectName);
        return;
    }
    // A null tree, a null record and a record without a node all end here as a null node, which
    // leaves the tree alone. The image from RecordLook is not used; SetNodeImage changes that.
    HTREEITEM node = tree && record ? tree->FindRecordNode(record) : nullptr;
    CString caption;
    int image = 0;
    if (node && nav::RecordLook(*record, caption, image))
        tree->GetTreeCtrl().SetItemText(node, caption);
}

// The root node stays and all below it is made anew, so an HTREEITEM taken before this call must
// not be used after it.
void CChildFrame::RebuildOutline() {
    HTreeView* tree = GetTreeView();
    if (!tree || !tree->m_hRoot)
        return;
    tree->DeleteChildren(tree->m_hRoot);
    tree->FillTree();
    tree->GetTreeCtrl().Expand(tree->m_hRoot, TVE_EXPAND);
}

// The page is a member of the cover view and dies with it. Ask again after anything that may have
// exchanged the view, as OnFilePrintReport does after its dialog.
CRichNotesPage* CChildFrame::ShownNotesPage() const {
    auto* cover = dynamic_cast<FirstPropertyView*>(GetDataView());
    return cover ? &cover->m_notesPage : nullptr;
}

// Node images come in pairs, image and image + 1: a call with 4 passes 4 and 5. A record without a
// node is ignored.
void CChildFrame::SetNodeImage(const CObject* record, int image) {
    HTreeView* tree = GetTreeView();
    if (HTREEITEM node = tree ? tree->FindRecordNode(record) : nullptr)
        tree->SetItemImages(image, image + 1, FALSE, node);
}

// Turns one of the document's five lists into its group node by comparing addresses. Null means
// the pointer is no such list, or the group has no node; InsertNode and InsertNodeBefore then try
// it as another kind of parent.
HTREEITEM CChildFrame::ListNodeOf(const CObject* list) {
    HTreeView* tree = GetTreeView();
    CLombDoc* doc = GetLombDocument();
    if (!tree || !doc)
        return nullptr;
    // Built on each call, so the group handles are the tree's present ones even after
    // RebuildOutline.
    const struct {
        const CObject* list;
        HTREEITEM node;
    } lists[] = {{&doc->m_arrGt, tree->m_hTowerGroup},
                 {&doc->m_arrClb, tree->m_hMaterialGroup},
                 {&doc->m_arrTsfb, tree->m_hEarthworkGroup},
                 {&doc->m_arrZlyslb, tree->m_hTransportGroup},
                 {&doc->m_arrQfb, tree->m_hFeeGroup}};
    for (const auto& entry : lists)
        if (entry.list == list)
            return entry.node;
    return nullptr;
}

// Adds a record's node under a list's group or under another record. Returns false without
// inserting if the parent, or a given predecessor, has no node.
bool CChildFrame::InsertNode(const CObject* parent, const CObject* record, const CObject* after) {
    HTreeView* tree = GetTreeView();
    if (!tree || !record)
        return false;
    HTREEITEM parentNode = ListNodeOf(parent);
    if (!parentNode)
        parentNode = tree->FindRecordNode(parent);
    HTREEITEM afterNode = after ? tree->FindRecordNode(after) : nullptr;
    // A null after is allowed and is passed on as a null node; only a predecessor that was given
    // but not found is an error.
    if (!parentNode || (after && !afterNode))
        return false;
    if (!tree->InsertRecordNode(parentNode, afterNode, *record))
        return false;
    tree->GetTreeCtrl().Expand(parentNode, TVE_EXPAND);
    return true;
}

// Unlike InsertNode, this also accepts the document as parent, through ParentNodeOf, and it does
// not expand the parent.
bool CChildFrame::InsertNodeBefore(const CObject* parent, const CObject* record,
                                   const CObject* before) {
    HTreeView* tree = GetTreeView();
    if (!tree || !record || !before)
        return false;
    HTREEITEM parentNode = ListNodeOf(parent);
    if (!parentNode)
        parentNode = ParentNodeOf(parent);
    HTREEITEM beforeNode = tree->FindRecordNode(before);
    if (!parentNode || !beforeNode)
        return false;
    // The tree inserts behind a sibling, so "before" becomes "after the one in front". With
    // siblings A, B and C, inserting before B goes behind A; A has nothing in front of it, so
    // inserting before A uses TVI_FIRST.
    HTREEITEM previous = tree->GetTreeCtrl().GetPrevSiblingItem(beforeNode);
    return tree->InsertRecordNode(parentNode, previous ? previous : TVI_FIRST, *record) != nullptr;
}

// The reverse of ListNodeOf: gives the list whose group node is selected, or null if the selection
// is any other node.
const CObject* CChildFrame::SelectedGroup() {
    HTreeView* tree = GetTreeView();
    CLombDoc* doc = GetLombDocument();
    if (!tree || !doc)
        return nullptr;
    HTREEITEM selected = tree->GetTreeCtrl().GetSelectedItem();
    // The test of selected is needed because a group without a node gives null, which would
    // otherwise equal an empty selection.
    for (const CObject* list : {static_cast<const CObject*>(&doc->m_arrGt),
                                static_cast<const CObject*>(&doc->m_arrClb),
                                static_cast<const CObject*>(&doc->m_arrTsfb),
                                static_cast<const CObject*>(&doc->m_arrZlyslb),
                                static_cast<const CObject*>(&doc->m_arrQfb)})
        if (selected && ListNodeOf(list) == selected)
            return list;
    return nullptr;
}

// Finds the node that holds a parent's children: the budget list for the document, the record's
// own node for the rest.
HTREEITEM CChildFrame::ParentNodeOf(const CObject* parent) const {
    HTreeView* tree = GetTreeView();
    if (!tree || !parent)
        return nullptr;
    // Another window's document gives null, so its records are not entered in this tree.
    if (dynamic_cast<const CLombDoc*>(parent))
        return parent == tree->GetLombDocument() ? tree->m_hBudgetList : nullptr;
    return tree->FindRecordNode(parent);
}

// Places the node by its position among the children instead of by a neighbour. A missing tree
// also makes ParentNodeOf return null, so both cases end in false.
bool CChildFrame::InsertNodeAt(const CObject* parent, const CObject* record, int position) {
    HTreeView* tree = GetTreeView();
    HTREEITEM parentNode = ParentNodeOf(parent);
    if (!tree || !record || !parentNode)
        return false;
    if (!tree->InsertRecordNodeAt(parentNode, position, *record))
        return false;
    tree->GetTreeCtrl().Expand(parentNode, TVE_EXPAND);
    return true;
}

// The same for several records in one call, so the tree is handed the whole run and expanded once.
// An empty list changes nothing, not even the expansion.
void CChildFrame::InsertNodesAt(const CObject* parent, const std::vector<const CObject*>& records,
                                int position) {
    HTreeView* tree = GetTreeView();
    HTREEITEM parentNode = ParentNodeOf(parent);
    if (!tree || !parentNode || records.empty())
        return;
    tree->InsertRecordNodesAt(parentNode, position, records);
    tree->GetTreeCtrl().Expand(parentNode, TVE_EXPAND);
}

// Refreshes caption and both images of many records after one combined search. Records whose node
// is not found, or for which RecordLook gives no look, keep what they show.
void CChildFrame::ReshowNodes(const std::vector<const CObject*>& records) {
    HTreeView* tree = GetTreeView();
    if (!tree)
        return;
    for (const auto& [record, node] : tree->FindRecordNodes(records)) {
        CString caption;
        int image = 0;
        if (!nav::RecordLook(*static_cast<const CObject*>(record), caption, image))
            continue;
        tree->GetTreeCtrl().SetItemText(node, caption);
        tree->SetItemImages(image, image + 1, FALSE, node);
    }
}

// There is no test of tree, because ParentNodeOf returns a node only when the tree exists.
void CChildFrame::RemoveChildNodes(const CObject* parent) {
    HTreeView* tree = GetTreeView();
    if (HTREEITEM node = ParentNodeOf(parent))
        tree->DeleteChildren(node);
}

// Deleting a tree item takes its children along, so a record's whole branch goes with one call.
void CChildFrame::RemoveNode(const CObject* record) {
    HTreeView* tree = GetTreeView();
    if (HTREEITEM node = tree ? tree->FindRecordNode(record) : nullptr)
        tree->GetTreeCtrl().DeleteItem(node);
}

// True only if the node exists and the tree accepted the selection.
bool CChildFrame::SelectNode(const CObject* record) {
    HTreeView* tree = GetTreeView();
    HTREEITEM node = tree ? tree->FindRecordNode(record) : nullptr;
    return node && tree->GetTreeCtrl().SelectItem(node);
}

// Only the quota editor is handled; other panes are ignored. With a field name it brings up that
// one field, with an empty name it loads the document's current quota row again.
void CChildFrame::RefreshPane(Pane pane, const CString& field, bool select) {
    if (pane != kQuotaEditorPane)
        return;
    if (!field.IsEmpty()) {
        m_quotaEditor.ShowField(field, select);
        return;
    }
    CLombDoc* doc = GetLombDocument();
    // With no document the editor gets a null row as well as a null document.
    m_quotaEditor.SetCurrentRow(doc ? doc->m_pCurDe : nullptr, doc);
}

// Asks the tree first, since its document does not depend on which view is active. The active
// document serves until the tree exists.
CLombDoc* CChildFrame::GetLombDocument() {
    if (HTreeView* tree = GetTreeView())
        return tree->GetLombDocument();
    return dynamic_cast<CLombDoc*>(GetActiveDocument());
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
    cs.x = 0;
    cs.y = 0;
    cs.cx = 32767;
    cs.cy = 32767;
    return CMDIChildWnd::PreCreateWindow(cs);
}

namespace {
// A pane's first size, given for a 96-dot screen, at the screen's scale.
CRect ScaledPane(int width, int height) {
    return CRect(0, 0, gdi::ScaleForScreen(width), gdi::ScaleForScreen(height));
}
} // namespace

// Makes one row of two columns: the tree on the left, the placeholder view on the right until a
// node is shown. Returning FALSE makes the creation of the whole window fail.
BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(HTreeView), CSize(gdi::ScaleForScreen(200), 100),
                                   context))
        return FALSE;
    // The context arrives with the class from the document template; the right-hand pane is to be
    // a CLombView whatever that class is.
    if (context)
        context->m_pNewViewClass = RUNTIME_CLASS(CLombView);
    if (!m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CLombView), CSize(100, 100), context))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

int CChildFrame::OnCreate(LPCREATESTRUCT create) {
    // The base call creates the client area through OnCreateClient, so the splitter is there
    // before the docking panes are arranged around it.
    if (CMDIChildWnd::OnCreate(create) == -1)
        return -1;
    m_paneManager.InstallDockingPanes(this);
    m_paneManager.SetTheme(5);
    CXTPDockingPane* editor =
        m_paneManager.CreatePane(IDP_QUOTA_EDITOR, ScaledPane(200, 120), xtpPaneDockRight);
    // The pickers open high enough for a few entries above the notes and the library chooser.
    CXTPDockingPane* quotas =
        m_paneManager.CreatePane(IDP_QUOTA_SELECT, ScaledPane(200, 250), xtpPaneDockBottom);
    CXTPDockingPane* materials = m_paneManager.CreatePane(
        IDP_MATERIAL_SELECT, ScaledPane(200, 250), xtpPaneDockBottom, quotas);
    // Each pane is tested, so one that could not be created is passed over.
    for (CXTPDockingPane* pane : {editor, quotas, materials})
        if (pane)
            pane->SetOptions(xtpPaneNoHideable);
    // Puts the two pickers into one place as tabs instead of side by side.
    if (quotas && materials)
        m_paneManager.AttachPane(materials, quotas);
    // All three start closed. Their contents are made only when they are first shown, in
    // OnDockingPaneNotify.
    m_paneManager.ClosePane(IDP_MATERIAL_SELECT);
    m_paneManager.ClosePane(IDP_QUOTA_SELECT);
    m_paneManager.ClosePane(IDP_QUOTA_EDITOR);
    return 0;
}

// Fills a docking pane at its first showing, so a pane that is never opened costs nothing. Other
// notifications get 0, meaning not handled.
LRESULT CChildFrame::OnDockingPaneNotify(WPARAM code, LPARAM lParam) {
    if (code != XTP_DPN_SHOWWINDOW)
        return 0;
    auto* pane = reinterpret_cast<CXTPDockingPane*>(lParam);
    // A pane that already has a child was filled earlier and keeps its content with its state.
    if (!pane || pane->GetChild())
        return TRUE;
    CLibraryPicker* content = nullptr;
    switch (pane->GetID()) {
    case IDP_QUOTA_EDITOR:
        // The editor shows the document's current quota row from its first showing on.
        if (m_quotaEditor.Create(this)) {
            // The row is set before the editor is attached, so it does not appear empty first.
            CLombDoc* doc = GetLombDocument();
            m_quotaEditor.SetCurrentRow(doc ? doc->m_pCurDe : nullptr, doc);
            pane->Attach(&m_quotaEditor);
        }
        return TRUE;
    case IDP_QUOTA_SELECT:
        content = &m_quotaSelect;
        break;
    case IDP_MATERIAL_SELECT:
        content = &m_materialSelect;
        break;
    default:
        return TRUE;
    }
    // A picker opens the document's own library first.
    content->m_pDoc = GetLombDocument();
    // m_pDoc has to be set before Create, during which the dialog sets itself up. If Create fails,
    // the pane stays without a child and the next showing tries again.
    if (content->Create(pane->GetID() == IDP_QUOTA_SELECT ? IDD_QUOTA_SELECT : IDD_MATERIAL_SELECT, this))
        pane->Attach(content);
    return TRUE;
}

// Fills an empty splitter pane; a view already there has to be removed with DeleteView first.
// Returns null if no view was made, and leaves activating it to the caller.
CView* CChildFrame::CreatePaneView(CSplitterWnd& split, int row, int col,
                                   const CRuntimeClass* viewClass, CSize size) {
    // The new view joins this frame's document whichever view was active before.
    CCreateContext context;
    // All fields are filled here because the view takes its document from the context; without one
    // it would belong to no document.
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = GetLombDocument();
    context.m_pNewDocTemplate = context.m_pCurrentDoc ? context.m_pCurrentDoc->GetDocTemplate() : nullptr;
    context.m_pCurrentFrame = this;
    if (!split.CreateView(row, col, viewClass, size, &context))
        return nullptr;
    auto* view = dynamic_cast<CView*>(split.GetPane(row, col));
    // A node's view loads itself from the document in its initial update; the placeholder has
    // nothing to load, and fitting the frame to its empty form would shrink the document window.
    if (view && viewClass != RUNTIME_CLASS(CLombView))
        view->SendMessage(WM_INITIALUPDATE);
    return view;
}

// Does nothing for a kind without a reload function or for a null pane. The caller has to make
// sure that the pane holds a view of the given kind, as its class is not checked here.
void CChildFrame::RefreshView(NodeView view, CView* pane) {
    const NodeViewRow* row = RowOf(view);
    if (row && row->refresh && pane)
        row->refresh(pane);
}

// Replaces the nested splitter by a placeholder view in column 1. Without a nested splitter it
// changes nothing, so m_dataView survives and ShowNodeView can still keep the present view.
void CChildFrame::ResetDataPane() {
    if (!m_pLowerSplit)
        return;
    if (m_pLowerSplit->m_hWnd) {
        // Removes the upper view first; destroying the splitter window then takes the lower view
        // with it. The object itself is deleted after its window.
        m_pLowerSplit->DeleteView(0, 0);
        m_pLowerSplit->DestroyWindow();
    }
    delete m_pLowerSplit;
    m_pLowerSplit = nullptr;
    m_lowerView = NodeView::None;
    // Makes the tree the active pane while the data column is being refilled.
    m_wndSplitter.SetActivePane(0, 0);
    CreatePaneView(m_wndSplitter, 0, 1, RUNTIME_CLASS(CLombView), CSize(0, 0));
    // The column now holds a placeholder, and None makes ShowNodeView create a proper view instead
    // of refreshing this one.
    m_dataView = NodeView::None;
    m_wndSplitter.RecalcLayout();
    RecalcLayout();
}

// Brings up the view for a kind of node. A project item takes the way through
// ShowItemPropertyView; the other kinds fill the whole column with one view. With keepFocus the
// keyboard stays where it is.
void CChildFrame::ShowNodeView(NodeView view, bool keepFocus) {
    if (view == NodeView::XmProperty) {
        ShowItemPropertyView(keepFocus);
        return;
    }
    // Looked up before anything is taken down, so an unknown kind leaves the window as it is.
    const NodeViewRow* row = RowOf(view);
    if (!row)
        return;
    // Afterwards column 1 holds a single view, whether or not a nested splitter was there, and the
    // code below can rely on that.
    ResetDataPane();
    // The quota editor edits a leaf project item's quota rows only.
    m_paneManager.ClosePane(IDP_QUOTA_EDITOR);
    CWnd* pane = m_wndSplitter.GetPane(0, 1);
    if (!pane)
        return;
    // Reused only if the kind allows it, the last recorded kind is the same and the pane is really
    // of that class. Going from one fee table to another refreshes the QfbView; going from one
    // JsbView node to another makes a new view.
    if (row->keepWhenShown && m_dataView == view && pane->IsKindOf(row->viewClass)) {
        RefreshView(view, static_cast<CView*>(pane));
    } else {
        // The pane has to be empty before CreatePaneView may fill it. If creation fails, None is
        // recorded, so a later call does not try to refresh a view that is not there.
        m_wndSplitter.DeleteView(0, 1);
        m_dataView = CreatePaneView(m_wndSplitter, 0, 1, row->viewClass, CSize(0, 0))
                         ? view
                         : NodeView::None;
        if (view == NodeView::ZbBrow)
            RecalcLayout();
    }
    // New views are created with size 0 by 0; this gives them their real size.
    m_wndSplitter.RecalcLayout();
    ActivatePane(m_wndSplitter, 0, 1, keepFocus);
}

// Shows the property view of a project item in the upper half of a nested splitter. If the
// splitter is already there, its views are reloaded and kept, so the lower pane stays open while
// moving from item to item.
void CChildFrame::ShowItemPropertyView(bool keepFocus) {
    CLombDoc* doc = GetLombDocument();
    if (m_pLowerSplit && m_pLowerSplit->m_hWnd) {
        RefreshView(NodeView::XmProperty, dynamic_cast<CView*>(m_pLowerSplit->GetPane(0, 0)));
        if (!m_pLowerSplit->IsPaneHidden(1)) {
            // Whether the open lower view still makes sense: the material view needs a current
            // material table, the fee view a current item that is a leaf, and other contents may
            // stay.
            const bool applies =
                m_lowerView == NodeView::Zcb      ? doc && doc->m_pCurClb
                : m_lowerView == NodeView::FyBrow ? doc && doc->m_pCurXm && doc->m_pCurXm->IsLeaf()
                                                  : true;
            if (!applies) {
                // The lower view has nothing to show for this item, so its pane is hidden instead
                // of reloaded. The view itself is kept, and m_lowerView still names it.
                m_pLowerSplit->Toggle(1);
                return;
            }
            RefreshView(m_lowerView, dynamic_cast<CView*>(m_pLowerSplit->GetPane(1, 0)));
        }
        ActivatePane(*m_pLowerSplit, 0, 0, keepFocus);
        return;
    }
    // First item shown since the last reset: the column is emptied, because the nested splitter
    // takes the place of the view. It is created as a child of the outer splitter with the id of
    // column 1, by which the outer one finds its pane.
    m_wndSplitter.DeleteView(0, 1);
    m_pLowerSplit = new CToggleSplitterWnd;
    if (!m_pLowerSplit->Create(&m_wndSplitter, nullptr, nullptr, nullptr, FALSE,
                               static_cast<UINT>(m_wndSplitter.IdFromRowCol(0, 1)))) {
        // Without a splitter the column would stay empty, so the placeholder goes back in and the
        // state says that no node view is shown.
        delete m_pLowerSplit;
        m_pLowerSplit = nullptr;
        CreatePaneView(m_wndSplitter, 0, 1, RUNTIME_CLASS(CLombView), CSize(0, 0));
        m_dataView = NodeView::None;
        return;
    }
    CRect client;
    GetClientRect(&client);
    // The upper view gets half the frame's height: 300 in a client area 600 high.
    CreatePaneView(*m_pLowerSplit, 0, 0, ViewClassOf(NodeView::XmProperty),
                   CSize(0, client.Height() / 2));
    // A splitter needs a view in every pane, so the lower one starts with a placeholder.
    // m_lowerView is None to match, which makes the first ToggleLowerView replace it.
    CreatePaneView(*m_pLowerSplit, 1, 0, RUNTIME_CLASS(CLombView), CSize(0, 0));
    m_dataView = NodeView::XmProperty;
    m_lowerView = NodeView::None;
    ActivatePane(*m_pLowerSplit, 0, 0, keepFocus);
    m_pLowerSplit->RecalcLayout();
    m_wndSplitter.RecalcLayout();
    // Hides the lower pane last, after both panes have been laid out; it appears when the fee or
    // material view is asked for.
    m_pLowerSplit->Toggle(1);
}

// Decides where a chosen material goes. The document's own target holds unless the lower pane is
// open; then the active pane decides.
CObject* CChildFrame::MaterialInsertTarget(CLombDoc& doc) {
    if (!m_pLowerSplit || !m_pLowerSplit->m_hWnd || m_pLowerSplit->IsPaneHidden(1))
        return doc.m_pInsertTarget;
    // The active pane: the frame's active view, or the pane holding the focus, when it is one of
    // the split's two.
    CWnd* active = m_pLowerSplit->GetActivePane();
    if (active && active == m_pLowerSplit->GetPane(0, 0))
        return doc.m_pInsertTarget;
    // With the lower material view active, the target is the table it shows. With any other pane
    // active, the fee view for instance, the result is null and there is no target.
    auto* tables = dynamic_cast<ZcbView*>(active);
    return tables && active == m_pLowerSplit->GetPane(1, 0) ? tables->ShownTable() : nullptr;
}

// Ends any cell or field edit in this window and returns false if one refuses, in which case the
// caller has to give up its action.
bool CChildFrame::EndEditUnderWay() {
    // Ending an edit can lead back here, for example through a change of focus. The inner call
    // answers true at once, so the outer one finishes its work undisturbed.
    if (m_bEndingEdit || !m_hWnd)
        return true;
    m_bEndingEdit = true;
    bool ended = true;
    // After the first refusal the remaining windows are left alone, so only edits before the
    // refused one have been ended.
    for (HWND window : EditingWindows())
        if (ended)
            ended = EndEditsUnderWay(window);
    m_bEndingEdit = false;
    return ended;
}

// Lists the windows to search for an open edit, the frame itself first; empty when the frame has
// no window.
std::vector<HWND> CChildFrame::EditingWindows() {
    std::vector<HWND> windows;
    if (!m_hWnd)
        return windows;
    windows.push_back(m_hWnd);
    // A pane's content may float in a window of its own.
    for (CWnd* content : {static_cast<CWnd*>(&m_quotaEditor), static_cast<CWnd*>(&m_quotaSelect),
                          static_cast<CWnd*>(&m_materialSelect)}) {
        // Docked content is a child of the frame and is covered by the first entry; only floating
        // content is added, so no window is listed twice.
        if (content->m_hWnd && !::IsChild(m_hWnd, content->m_hWnd))
            windows.push_back(content->m_hWnd);
    }
    return windows;
}

// An edit that refuses to end keeps the window open, so the text can still be corrected.
void CChildFrame::OnClose() {
    if (!EndEditUnderWay())
        return;
    CMDIChildWnd::OnClose();
}

// A click into this window while another document window is active ends that one's edit first;
// when its text is refused, the click goes nowhere.
int CChildFrame::OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message) {
    CMDIFrameWnd* main = GetMDIFrame();
    CMDIChildWnd* active = main ? main->MDIGetActive() : nullptr;
    // EndEditUnderWay changes things, so it comes last in the test and runs only for another
    // window that is a view host. MA_NOACTIVATEANDEAT both refuses the activation and drops the
    // click.
    if (auto* host = dynamic_cast<CViewHost*>(active);
        host && active != this && !host->EndEditUnderWay())
        return MA_NOACTIVATEANDEAT;
    return CMDIChildWnd::OnMouseActivate(topLevel, hitTest, message);
}

// The data view is the upper pane of the nested splitter if there is one, otherwise column 1, the
// same choice as in GetDataView.
void CChildFrame::ActivateDataPane() {
    if (m_pLowerSplit && m_pLowerSplit->m_hWnd)
        m_pLowerSplit->SetActivePane(0, 0);
    else if (m_wndSplitter.m_hWnd)
        m_wndSplitter.SetActivePane(0, 1);
}

// Sets the focus explicitly as well, so the keyboard goes to the data view even if activating the
// pane did not move it.
void CChildFrame::FocusDataPane() {
    ActivateDataPane();
    if (CView* data = GetDataView(); data && data->m_hWnd)
        data->SetFocus();
}

// The active view receives the record commands; activating a view also gives it the keyboard,
// which a walk through the tree keeps.
void CChildFrame::ActivatePane(CSplitterWnd& split, int row, int col, bool keepFocus) {
    if (!keepFocus) {
        split.SetActivePane(row, col);
        return;
    }
    // FALSE suppresses the activation notice, in whose default handling a view takes the focus.
    // The view becomes the active one while the keyboard stays in the tree.
    if (auto* view = dynamic_cast<CView*>(split.GetPane(row, col)))
        SetActiveView(view, FALSE);
}

// The own simple reports' workbench, without a parent; it reads nothing of the document.
void CChildFrame::OnReportGenerator() {
    RunReportDetailDialog();
}

// The forms print the notes as the document holds them: the cover view's text goes in first,
// and comes back as the dialog left it.
void CChildFrame::OnFilePrintReport() {
    CLombDoc* doc = GetLombDocument();
    if (!doc)
        return;
    // The page is looked up separately before and after the dialog instead of being kept, since
    // the pointer is good only while the cover view is shown.
    if (CRichNotesPage* notes = ShownNotesPage())
        notes->SaveNotesToDocument();
    RunReportPrintDialog(*doc, this);
    if (CRichNotesPage* notes = ShownNotesPage())
        notes->LoadNotesFromDocument();
}

// A fault of the calculation (a figure it could not hold, a fee formula that does not read) is
// named once the view shows the new totals, and then each generated table that no longer matches
// what it was made from.
void CChildFrame::OnCalcProjectCosts() {
    // Recalculates the estimate, refreshes the shown view and then reports in up to four message
    // boxes: faults, outdated tables, shared names and uncounted subprojects. Nothing is
    // calculated without both a data view and a document.
    CView* data = GetDataView();
    CLombDoc* doc = GetLombDocument();
    if (!data || !doc)
        return;
    const CostFaults faults = CalculateCostsAndTellViews(*doc);
    switch (m_dataView) {
    // Both property views are reloaded through the table. m_dataView names the upper view, which
    // is also what GetDataView returned, so the classes match.
    case NodeView::XmProperty:
    case NodeView::ZxmProperty:
        RefreshView(m_dataView, data);
        break;
    case NodeView::ZbBrow:
        // The summary grid shows the new totals at once.
        if (auto* summary = dynamic_cast<ZbBrowForm*>(data))
            summary->RepaintGrid();
        break;
    default:
        break;
    }
    if (faults)
        MessageBox(CostFaultMessage(faults), nullptr, MB_OK | MB_ICONEXCLAMATION);
    // A generated table behind what it was made from prints figures the other forms contradict.
    const CString stale =
        StaleGeneratedTablesWarning(StaleGeneratedTables(*doc, SystemTransportLookups()));
    // The group rows of the weights are calculated with the estimate: a stored one that was not
    // the sum of its lines is named in the warning and holds the sum from now on.
    for (zlyslb* table : SumGroupRows(*doc, SystemTransportLookups())) {
        // Each table returned by SumGroupRows marks the document as changed and tells the views.
        // The warning text was made before that call on purpose: afterwards the group rows hold
        // the right sums and the difference could no longer be named.
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(nullptr, kHintRecordChanged, table);
    }
    if (!stale.IsEmpty())
        MessageBox(stale, nullptr, MB_OK | MB_ICONWARNING);
    if (const CString warning = SharedNameWarning(FindSharedNameReads(*doc)); !warning.IsEmpty())
        MessageBox(warning, nullptr, MB_OK | MB_ICONWARNING);
    if (const CString warning = UncountedSubProjectsWarning(FindUncountedSubProjects(*doc));
        !warning.IsEmpty())
        MessageBox(warning, nullptr, MB_OK | MB_ICONWARNING);
}

// Collects the panes F6 can reach, in the order of the walk: tree, data view, lower pane, docked
// panes. The list is made anew each time, so it follows what is open at the moment.
std::vector<CWnd*> CChildFrame::ReachablePanes() const {
    std::vector<CWnd*> panes;
    // Passes over panes that are missing, invisible or without area. A tree column folded to width
    // 0 by OnViewToggleTree drops out through the last test.
    auto add = [&panes](CWnd* pane) {
        CRect client;
        if (!pane || !pane->m_hWnd || !pane->IsWindowVisible())
            return;
        pane->GetClientRect(&client);
        if (!client.IsRectEmpty())
            panes.push_back(pane);
    };
    add(GetTreeView());
    add(GetDataView());
    if (m_pLowerSplit && m_pLowerSplit->m_hWnd && !m_pLowerSplit->IsPaneHidden(1))
        add(m_pLowerSplit->GetPane(1, 0));
    // The docked panes shown (the quota editor, the library pickers) are panes as well.
    for (CXTPDockingPane* docked : m_paneManager.GetShownPanes())
        add(docked->GetChild());
    return panes;
}

// The keyboard moves round the tree, the data view, the pane below it and the docked panes
// shown, as the mouse does. A view taking the focus becomes the active view, so the record
// commands follow it; the tree and the docked panes leave the data view active, as a click in
// them does.
void CChildFrame::OnSwitchPane(UINT id) {
    const std::vector<CWnd*> panes = ReachablePanes();
    if (panes.empty())
        return;
    const int count = static_cast<int>(panes.size());
    const HWND focus = ::GetFocus();
    int current = -1;
    // The focus is usually in a control inside a pane, such as a grid cell, so children count as
    // well. If the focus is outside all panes, current stays -1.
    for (int i = 0; i < count; ++i)
        if (panes[size_t(i)]->m_hWnd == focus || ::IsChild(panes[size_t(i)]->m_hWnd, focus))
            current = i;
    // Going back is done as count - 1 steps forward, which keeps the remainder from turning
    // negative. With 4 panes and the first one current, back gives (0 + 3) % 4 = 3, the last, and
    // forward gives 1. Without a current pane, forward starts at the first and back at the last.
    const int step = id == ID_PREV_PANE ? count - 1 : 1;
    const int next = current < 0 ? (id == ID_PREV_PANE ? count - 1 : 0) : (current + step) % count;
    CWnd* pane = panes[size_t(next)];
    if (auto* view = dynamic_cast<CView*>(pane); view && pane != GetTreeView())
        SetActiveView(view);
    pane->SetFocus();
}

// Selects the budget list node under the root, so that tree and data view agree.
void CChildFrame::OnViewCoverAndNotes() {
    HTreeView* tree = GetTreeView();
    if (!tree || !tree->m_hRoot)
        return;
    tree->SelectChildByData(nav::dataBudgetList, tree->m_hRoot);
    // If the selection did not bring up the summary form, it is shown directly.
    if (m_dataView != NodeView::ZbBrow)
        ShowZbBrowForm();
}

void CChildFrame::OnUpdateViewCoverAndNotes(CCmdUI* cmdUI) {
    HTreeView* tree = GetTreeView();
    // The handle is tested before the comparison, as a missing node and an empty selection would
    // both be null and count as equal.
    const BOOL budgetListSelected =
        tree && tree->m_hBudgetList && tree->GetTreeCtrl().GetSelectedItem() == tree->m_hBudgetList;
    cmdUI->Enable(!budgetListSelected);
}

// A width of 0 stands for the hidden tree. Hiding a tree 200 wide saves 200 and sets 0; the next
// call brings the 200 back. The minimum is 0 both times, so the column may fold completely.
void CChildFrame::OnViewToggleTree() {
    int width = 0, minimum = 0;
    m_wndSplitter.GetColumnInfo(0, width, minimum);
    if (width == 0) {
        m_wndSplitter.SetColumnInfo(0, m_nSavedTreeWidth, 0);
    } else {
        m_nSavedTreeWidth = width;
        m_wndSplitter.SetColumnInfo(0, 0, 0);
    }
    m_wndSplitter.RecalcLayout();
}

void CChildFrame::OnTogglePane(UINT id) {
    const UINT pane = PaneOfCommand(id);
    if (m_paneManager.IsPaneClosed(pane))
        m_paneManager.ShowPane(pane);
    else
        m_paneManager.ClosePane(pane);
}

// Uses the same mapping as OnTogglePane, so both commands of a pane show the same check mark.
void CChildFrame::OnUpdateTogglePane(CCmdUI* cmdUI) {
    cmdUI->SetCheck(!m_paneManager.IsPaneClosed(PaneOfCommand(cmdUI->m_nID)));
}

// The side views and the quota editor belong to a leaf item shown in the nested splitter. A true
// result also proves that m_pLowerSplit is not null, which OnUpdateSidePane relies on.
BOOL CChildFrame::CanShowSidePane() {
    CLombDoc* doc = GetLombDocument();
    return doc && doc->m_pCurXm && doc->m_pCurXm->IsLeaf() && m_pLowerSplit;
}

void CChildFrame::OnViewQuotaEditor() {
    if (m_paneManager.IsPaneClosed(IDP_QUOTA_EDITOR))
        m_paneManager.ShowPane(IDP_QUOTA_EDITOR);
    else
        m_paneManager.ClosePane(IDP_QUOTA_EDITOR);
}

// Besides setting the button, this closes the editor as soon as the conditions for it no longer
// hold, so it does not stay open beside a node without quota rows.
void CChildFrame::OnUpdateViewQuotaEditor(CCmdUI* cmdUI) {
    if (CanShowSidePane()) {
        cmdUI->Enable(TRUE);
        cmdUI->SetCheck(!m_paneManager.IsPaneClosed(IDP_QUOTA_EDITOR));
        return;
    }
    cmdUI->SetCheck(0);
    cmdUI->Enable(FALSE);
    if (!m_paneManager.IsPaneClosed(IDP_QUOTA_EDITOR))
        m_paneManager.ClosePane(IDP_QUOTA_EDITOR);
}

void CChildFrame::OnUpdateSidePane(CCmdUI* cmdUI) {
    const NodeView view = cmdUI->m_nID == ID_VIEW_SIDE_FEES ? NodeView::FyBrow : NodeView::Zcb;
    const BOOL enabled = CanShowSidePane();
    cmdUI->Enable(enabled);
    // enabled comes first because only then may the splitter be used. The mark needs the lower
    // pane open and showing this command's view, so at most one of the two commands is checked.
    cmdUI->SetCheck(enabled && !m_pLowerSplit->IsPaneHidden(1) && m_lowerView == view);
}

// Exchanges the lower view; the nested splitter has to exist. The old view is deleted first, as
// the pane must be empty, and the new layout gives the view its size.
void CChildFrame::ReplaceLowerView(NodeView view) {
    m_pLowerSplit->DeleteView(1, 0);
    CreatePaneView(*m_pLowerSplit, 1, 0, ViewClassOf(view), CSize(0, 0));
    m_lowerView = view;
    m_pLowerSplit->RecalcLayout();
}

// Opens, closes or switches the lower pane. Asking for the view that is open closes it, asking for
// the other one exchanges it, and a hidden pane is opened with the wanted view.
void CChildFrame::ToggleLowerView(NodeView view) {
    CLombDoc* doc = GetLombDocument();
    if (!m_pLowerSplit || !m_pLowerSplit->m_hWnd || !doc)
        return;
    const BOOL hidden = m_pLowerSplit->IsPaneHidden(1);
    // Without a current item there is nothing to show, so an open pane is closed and a hidden one
    // stays hidden.
    if (!doc->m_pCurXm) {
        if (!hidden)
            m_pLowerSplit->Toggle(1);
        return;
    }
    if (!hidden) {
        if (m_lowerView == view)
            m_pLowerSplit->Toggle(1);
        else
            ReplaceLowerView(view);
        return;
    }
    m_pLowerSplit->Toggle(1);
    // A hidden view is not reloaded when the item changes, so one that is still the right kind is
    // refreshed now; another kind is replaced.
    if (m_lowerView == view)
        RefreshView(view, dynamic_cast<CView*>(m_pLowerSplit->GetPane(1, 0)));
    else
        ReplaceLowerView(view);
}

void CChildFrame::OnViewSideFees() {
    ToggleLowerView(NodeView::FyBrow);
}

// Gives the current item a material table of its own after asking the user. Returns FALSE with
// nothing changed if there is no item or the question is declined.
BOOL CChildFrame::CreateItemMaterialTable() {
    CLombDoc* doc = GetLombDocument();
    if (!doc || !doc->m_pCurXm)
        return FALSE;
    if (MessageBox("该项目没有设置对应的装材表，系统将自动建立一个空的装材表对之对应", "提示",
                   MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return FALSE;
    // The counter is read and then advanced: at 7 the table gets id 7 and the next one 8. The name
    // given here is replaced at once by the item's name.
    clb* table = new clb(doc->m_nNextClbId++, "新建装材表");
    table->m_strName = doc->m_pCurXm->m_strName;
    doc->m_arrClb.Add(table);
    doc->m_pCurClb = table;
    // The item refers to its table by id, while m_pCurClb points to it directly; both are set so
    // that they mean the same table.
    doc->m_pCurXm->m_nClbId = table->m_nId;
    // The node is added only if the tree has its material group; the table itself is in the
    // document either way.
    if (HTreeView* tree = GetTreeView(); tree && tree->m_hMaterialGroup)
        tree->AddChildItem(table, table->m_strName, nav::imgMaterialTable, tree->m_hMaterialGroup,
                           FALSE);
    doc->SetModifiedFlag();
    // The item page offers the new table and shows it chosen.
    doc->UpdateAllViews(nullptr, kHintRecordAdded, table);
    return TRUE;
}

void CChildFrame::OnViewSideMaterial() {
    CLombDoc* doc = GetLombDocument();
    if (!doc)
        return;
    // An item without a material table is offered a new one first, because the material view needs
    // a table to show.
    if (!doc->m_pCurClb) {
        if (!CreateItemMaterialTable()) {
            // The user declined, so a lower pane still open for something else is closed too.
            if (m_pLowerSplit && m_pLowerSplit->m_hWnd && !m_pLowerSplit->IsPaneHidden(1))
                m_pLowerSplit->Toggle(1);
            return;
        }
        if (!GetDataView())
            return;
    }
    ToggleLowerView(NodeView::Zcb);
}
