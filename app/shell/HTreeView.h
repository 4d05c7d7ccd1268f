// HTreeView: the navigation tree in the left pane of a document's child frame. It shows the
// document's outline (NavOutline) in its tree control; selecting a node stores the node's record
// as the document's current one and has the frame show the node's view. Views reach the outline's
// item helpers through CChildFrame::GetTreeView to keep it in step with their edits.
//
// The tree is the drag source of its record nodes and, through its clipboard helper's drop
// target, the drop target of records and of the row sets the list views drag out of their grids:
// a record dragged within one tree is moved, onto another document's tree copied with fresh ids.
#pragma once

#include "app/common/ClipboardHelper.h"
#include "app/shell/NavOutline.h"
#include "app/views/DeferredMessage.h"

#include "platform/mfc/CtrlViews.h"

class CLombDoc;
class CObject;

class HTreeView : public CTreeView, public NavOutline {
    DECLARE_DYNCREATE(HTreeView)
public:
    HTreeView();
    ~HTreeView() override;

    CLombDoc* GetLombDocument() const;

    void OnInitialUpdate() override;

    // The tree of a tree window; null for any other window.
    static HTreeView* FromTreeWindow(HWND hwnd);
    // FALSE for a node that does not exist.
    BOOL GetNodeImage(HTREEITEM node, int& image) const;

    // Drag and drop of records. DropData inserts what the data object holds at the
    // drop-highlighted node, moving (same tree) or copying; TRUE when something was inserted.
    BOOL DropData(IDataObject* data, DROPEFFECT effect);
    // The root, the group nodes and the terrain node are not dragged.
    BOOL IsDraggable(HTREEITEM node) const;
    // Whether a dragged node of the image may be dropped on the node.
    BOOL CanDropNode(int draggedImage, HTREEITEM node) const;
    // Whether the row set the data object offers may be dropped on the node.
    BOOL CanDropData(IDataObject* data, HTREEITEM node) const;
    // Whether the node lies in the parent's subtree, below the parent.
    BOOL IsChildOf(HTREEITEM parent, HTREEITEM node) const;
    // The format of a record node by its image; empty for other nodes.
    static CString DragFormatOf(int image);
    CString DragFormatOf(HTREEITEM node) const;
    // The format and the record of a record node.
    BOOL GetDragRecord(HTREEITEM node, CString& format, CObject*& record) const;

    // The drag image, in the tree's client coordinates.
    void MoveDragImage(POINT client);
    void ShowDragImage(BOOL show);
    void EndDragImage();

    CImageList m_imageList;
    CClipboardHelper m_clipboard; // the formats of the records, and the tree's drop target
    BOOL m_bLastDropResult = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnBeginDrag(NMHDR* header, LRESULT* result);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);

    void OnSelChanging(NMHDR* header, LRESULT* result);
    void OnSelChanged(NMHDR* header, LRESULT* result);
    void OnClick(NMHDR* header, LRESULT* result);
    void OnRightClick(NMHDR* header, LRESULT* result);
    LRESULT OnShowDropMessage(WPARAM, LPARAM);
    // Enter takes the keyboard to the selected node's view.
    void OnReturn(NMHDR* header, LRESULT* result);

    HTREEITEM TreeInsert(HTREEITEM parent, HTREEITEM after, const CString& text, int image,
                         uintptr_t data) override;
    void TreeDelete(HTREEITEM node) override;
    HTREEITEM TreeChild(HTREEITEM parent) const override;
    HTREEITEM TreeNext(HTREEITEM node) const override;
    HTREEITEM TreePrevious(HTREEITEM node) const override;
    HTREEITEM TreeSelected() const override;
    void TreeSelect(HTREEITEM node) override;
    void TreeExpand(HTREEITEM node) override;
    void TreeSetText(HTREEITEM node, const CString& text) override;
    BOOL TreeImages(HTREEITEM node, int& image, int& selectedImage) const override;
    void TreeSetImages(HTREEITEM node, int image, int selectedImage) override;
    uintptr_t TreeData(HTREEITEM node) const override;

private:
    // Makes the frame's data view the active view, so that it receives the record commands.
    void ActivateDataView();

    // The branches of DropData, by the kind of what is dropped.
    template <class Record> BOOL DropRecord(IDataObject* data, DROPEFFECT effect, HTREEITEM target);
    BOOL DropSubProject(IDataObject* data, DROPEFFECT effect, HTREEITEM target);
    BOOL DropProjectItem(IDataObject* data, DROPEFFECT effect, HTREEITEM target);
    BOOL DropFeeItems(IDataObject* data, HTREEITEM target);
    BOOL DropQuotaRows(IDataObject* data, HTREEITEM target);
    BOOL DropMaterialLines(IDataObject* data, HTREEITEM target);
    // After a row set was added to the target's record: the target's view shows it, with the
    // focus on the first row added (`firstRow`).
    void ShowDroppedRows(HTREEITEM target, CObject* firstRow);

    BOOL m_bDragging = FALSE;
    HIMAGELIST m_hDragImage = nullptr;
    HTREEITEM m_hDragItem = nullptr;
    // What a drop tells the user once the drag is over: a box shown while the drag still holds
    // the mouse would take no click.
    CDeferredMessage m_dropMessage;
};
