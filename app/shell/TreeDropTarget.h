// CTreeDropTarget: the drop target of a navigation tree, for record nodes dragged from a tree
// (moved within one tree, copied across trees) and for the row sets the list views drag out of
// their grids (fee items, quota rows, material lines). TreeDragState ties the tree a drag
// started in to the tree it is dropped on: they can be the trees of two child frames.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/DragDrop.h"

class HTreeView;

// The tree drag under way, shared by every tree of the process; empty between drags.
struct TreeDragState {
    HWND hSourceTree = nullptr;           // the tree whose drag is under way
    BOOL bLastDropResult = FALSE;         // TRUE when the last drop inserted something
    HTREEITEM hDraggedNode = nullptr;     // the node being dragged, in the source tree
    HTREEITEM hSelectedAtEntry = nullptr; // the target tree's selection when the drag entered it

    static TreeDragState& Get();
    // After a drop: everything but the last drop result.
    void EndDrop();
    // At the end of a tree's drag: everything.
    void Reset();
};

class CTreeDropTarget : public CUnknownImpl<IDropTarget> {
public:
    explicit CTreeDropTarget(HTreeView* tree) : m_pTree(tree) {}

    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;

    // The tree the drag under way started in (null for a row set) and the tree under the
    // pointer; null between drags.
    HTreeView* m_pSourceTree = nullptr;
    HTreeView* m_pTargetTree = nullptr;

private:
    DROPEFFECT OnDragOver(IDataObject* data, POINT client);
    POINT ClientPoint(POINTL screen) const;

    HTreeView* m_pTree;
    CComPtr<IDataObject> m_data; // the data of the drag over this tree
};
