// CChildFrame: the MDI child frame of one open budget document: the navigation tree on the left,
// the view of the selected node on the right (for a project item, split once more with the fee
// items or material table below it), and three docking panes (quota editor, quota and material
// selection). It carries the document commands that belong to no single view: cost calculation,
// report printing, the cover and notes summary, showing and hiding the tree, the panes and the
// lower split, and moving the keyboard between the tree and the views (F6, Shift+F6). It is its
// views' host: the views keep the tree and the panes in step through it, and it ends the edit
// under way in them before the document is closed or another document window is clicked.
#pragma once

#include "app/common/ViewHost.h"
#include "app/shell/NavOutline.h"
#include "app/shell/ToggleSplitterWnd.h"
#include "app/views/DeEditorPane.h"
#include "app/views/MaterialSelectDlg.h"
#include "app/views/QuotaSelectDlg.h"

#include "platform/kit/DockingPanes.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Mdi.h"

#include <vector>

class CLombDoc;
class CView;
class HTreeView;
class CRichNotesPage;

class CChildFrame : public CMDIChildWnd, public CViewHost {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;

    // The tree in the left pane; null when that pane holds something else.
    HTreeView* GetTreeView() const;
    // The view of the right pane: the upper view of the lower split while it exists.
    CView* GetDataView() const;
    // The view class shown for a kind of node; the placeholder until the node's view exists.
    static const CRuntimeClass* ViewClassOf(nav::NodeView view);

    // Puts the node's view in the right pane (the tree calls it after each selection change). The
    // view becomes the active view; it takes the keyboard unless `keepFocus` leaves the keyboard
    // where it is (the tree walked with the arrow keys).
    void ShowNodeView(nav::NodeView view, bool keepFocus = false);
    void ShowFirstPropertyView() { ShowNodeView(nav::NodeView::FirstProperty); }
    void ShowJsbView() { ShowNodeView(nav::NodeView::Jsb); }
    void ShowJslistView() { ShowNodeView(nav::NodeView::Jslist); }
    void ShowZbBrowForm() { ShowNodeView(nav::NodeView::ZbBrow); }
    void ShowDxxsView() { ShowNodeView(nav::NodeView::Dxxs); }
    void ShowQfbView() { ShowNodeView(nav::NodeView::Qfb); }
    void ShowZcbView() { ShowNodeView(nav::NodeView::Zcb); }
    void ShowTsfbView() { ShowNodeView(nav::NodeView::Tsfb); }
    void ShowZlyslbView() { ShowNodeView(nav::NodeView::Zlyslb); }
    void ShowGtView() { ShowNodeView(nav::NodeView::Gt); }
    void ShowZxmPropertyView() { ShowNodeView(nav::NodeView::ZxmProperty); }
    void ShowXmPropertyView() { ShowItemPropertyView(false); }

    // Makes the data view the frame's active view, so that the record commands reach it.
    void ActivateDataPane();
    // The same, and the data view takes the keyboard.
    void FocusDataPane();

    CToggleSplitterWnd& GetMainSplitter() { return m_wndSplitter; }
    // The lower split of a project item; null while another node is shown.
    CToggleSplitterWnd* GetLowerSplit() const { return m_pLowerSplit; }
    // Which node's view the data pane shows (None for the placeholder).
    nav::NodeView GetDataViewKind() const { return m_dataView; }
    // Which view the lower pane holds (None for the placeholder).
    nav::NodeView GetLowerView() const { return m_lowerView; }
    CXTPDockingPaneManager& GetDockingPaneManager() { return m_paneManager; }
    // The quota editor of docking pane 112; its window exists once the pane was shown.
    CDeEditorPane& GetQuotaEditor() { return m_quotaEditor; }
    // The library pickers of docking panes 129 and 130; their windows exist once shown.
    CQuotaSelectDlg& GetQuotaPicker() { return m_quotaSelect; }
    CMaterialSelectDlg& GetMaterialPicker() { return m_materialSelect; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // The views' host.
    void RetitleNode(const CObject* record) override;
    void SetNodeImage(const CObject* record, int image) override;
    bool InsertNode(const CObject* parent, const CObject* record, const CObject* after) override;
    bool InsertNodeBefore(const CObject* parent, const CObject* record,
                          const CObject* before) override;
    const CObject* SelectedGroup() override;
    bool InsertNodeAt(const CObject* parent, const CObject* record, int position) override;
    void InsertNodesAt(const CObject* parent, const std::vector<const CObject*>& records,
                       int position) override;
    void ReshowNodes(const std::vector<const CObject*>& records) override;
    void RemoveNode(const CObject* record) override;
    void RemoveChildNodes(const CObject* parent) override;
    bool SelectNode(const CObject* record) override;
    void RebuildOutline() override;
    void ShowItemView() override { ShowXmPropertyView(); }
    void RefreshPane(Pane pane, const CString& field, bool select) override;
    // Below a project item the lower split's active pane decides: the item's view above, what
    // its page publishes; the material table view below, its table; the fee view below, nothing.
    CObject* MaterialInsertTarget(CLombDoc& doc) override;
    // Every view and pane of the frame, the docking panes' contents with them.
    bool EndEditUnderWay() override;
    // The windows that hold the frame's edits: the frame, and the docking panes' contents that
    // float in windows of their own.
    std::vector<HWND> EditingWindows();

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;
    int OnCreate(LPCREATESTRUCT create);
    void OnClose();
    int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);
    LRESULT OnDockingPaneNotify(WPARAM code, LPARAM lParam);

    void OnReportGenerator();
    void OnCalcProjectCosts();
    void OnViewCoverAndNotes();
    void OnUpdateViewCoverAndNotes(CCmdUI* cmdUI);
    void OnViewToggleTree();
    void OnTogglePane(UINT id);
    void OnUpdateTogglePane(CCmdUI* cmdUI);
    void OnViewQuotaEditor();
    void OnUpdateViewQuotaEditor(CCmdUI* cmdUI);
    void OnFilePrintReport();
    void OnViewSideFees();
    void OnViewSideMaterial();
    void OnUpdateSidePane(CCmdUI* cmdUI);
    void OnSwitchPane(UINT id);

private:
    CLombDoc* GetLombDocument();
    // The cover view's notes page while the data pane shows the cover view; else null.
    CRichNotesPage* ShownNotesPage() const;
    // The group node of one of the document's table lists (m_arrQfb ...); null for another
    // object.
    HTREEITEM ListNodeOf(const CObject* list);
    // The node of a record that holds child records: a sub-project or project item, or the
    // budget list for the document; null when there is none.
    HTREEITEM ParentNodeOf(const CObject* parent) const;
    // Removes the lower split of a project item and puts a placeholder in the right pane.
    void ResetDataPane();
    void ShowItemPropertyView(bool keepFocus);
    // Makes the view in the splitter's pane the active view; with `keepFocus` the keyboard stays
    // where it is.
    void ActivatePane(CSplitterWnd& split, int row, int col, bool keepFocus);
    // A view of the class in the splitter's pane, of this frame's document, with its initial
    // update; null when it cannot be made.
    CView* CreatePaneView(CSplitterWnd& split, int row, int col, const CRuntimeClass* viewClass,
                          CSize size);
    void RefreshView(nav::NodeView view, CView* pane);
    // The lower split's pane is open for a leaf project item.
    BOOL CanShowSidePane();
    // The panes the keyboard moves between, in order: the tree, the data view, the view below
    // it and the docked panes, each while it shows.
    std::vector<CWnd*> ReachablePanes() const;
    // Shows or hides the lower pane with the view, replacing another lower view.
    void ToggleLowerView(nav::NodeView view);
    void ReplaceLowerView(nav::NodeView view);
    // Creates an empty material table for the current project item; FALSE when the user
    // declines.
    BOOL CreateItemMaterialTable();

    CToggleSplitterWnd* m_pLowerSplit = nullptr;
    CToggleSplitterWnd m_wndSplitter;
    int m_nSavedTreeWidth = 200;
    CXTPDockingPaneManager m_paneManager;
    // The panes' contents, made when each pane is first shown: the quota editor and the two
    // library pickers.
    CDeEditorPane m_quotaEditor;
    CQuotaSelectDlg m_quotaSelect;
    CMaterialSelectDlg m_materialSelect;
    nav::NodeView m_dataView = nav::NodeView::None;  // what the right pane shows
    nav::NodeView m_lowerView = nav::NodeView::None; // what the lower pane shows
    bool m_bEndingEdit = false; // EndEditUnderWay runs (a store may select a node meanwhile)
};
