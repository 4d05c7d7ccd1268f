#include "app/shell/TreeDropTarget.h"

#include "app/shell/HTreeView.h"

namespace {

// Pointing this close to an edge of the tree scrolls it one step that way.
constexpr int kScrollMargin = 10;

} // namespace

TreeDragState& TreeDragState::Get() {
    static TreeDragState state;
    return state;
}

void TreeDragState::EndDrop() {
    hSourceTree = nullptr;
    hDraggedNode = nullptr;
    hSelectedAtEntry = nullptr;
}

void TreeDragState::Reset() {
    EndDrop();
    bLastDropResult = FALSE;
}

POINT CTreeDropTarget::ClientPoint(POINTL screen) const {
    POINT point{screen.x, screen.y};
    m_pTree->ScreenToClient(&point);
    return point;
}

HRESULT CTreeDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    m_data = data;
    m_pTargetTree = m_pTree;
    TreeDragState::Get().hSelectedAtEntry = m_pTree->GetTreeCtrl().GetSelectedItem();
    // The pointer may be over a node already: answer as a move over it would, so that a release
    // right here drops only where the node accepts it.
    *effect = OnDragOver(data, ClientPoint(point));
    return S_OK;
}

HRESULT CTreeDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    *effect = OnDragOver(m_data, ClientPoint(point));
    return S_OK;
}

DROPEFFECT CTreeDropTarget::OnDragOver(IDataObject* data, POINT client) {
    const TreeDragState& state = TreeDragState::Get();
    m_pSourceTree = nullptr;
    int sourceImage = -1;
    if (state.hSourceTree) {
        m_pSourceTree = HTreeView::FromTreeWindow(state.hSourceTree);
        if (!m_pSourceTree || !state.hDraggedNode ||
            !m_pSourceTree->GetNodeImage(state.hDraggedNode, sourceImage))
            return DROPEFFECT_NONE;
    }
    m_pTargetTree = m_pTree;
    CTreeCtrl& tree = m_pTree->GetTreeCtrl();
    HTREEITEM node = tree.HitTest(client);
    m_pTree->MoveDragImage(client);
    m_pTree->ShowDragImage(FALSE);
    BOOL accepted = FALSE;
    if (node) {
        tree.Expand(node, TVE_EXPAND);
        accepted = m_pSourceTree ? m_pTree->CanDropNode(sourceImage, node)
                                 : m_pTree->CanDropData(data, node);
        tree.SelectDropTarget(node);
    }
    m_pTree->ShowDragImage(TRUE);

    CRect area;
    m_pTree->GetClientRect(&area);
    if (client.y < area.top + kScrollMargin)
        m_pTree->SendMessage(WM_VSCROLL, SB_LINEUP);
    else if (client.y > area.bottom - kScrollMargin)
        m_pTree->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    if (client.x < area.left + kScrollMargin)
        m_pTree->SendMessage(WM_HSCROLL, SB_LINELEFT);
    else if (client.x > area.right - kScrollMargin)
        m_pTree->SendMessage(WM_HSCROLL, SB_LINERIGHT);

    if (!node || !accepted)
        return DROPEFFECT_NONE;
    // A drag within one tree moves, except onto a project item inside the dragged node's own
    // subtree, which gets a copy; everything else is copied.
    if (m_pSourceTree != m_pTree)
        return DROPEFFECT_COPY;
    HTREEITEM highlighted = tree.GetDropHilightItem();
    int image = -1;
    if (highlighted && m_pTree->GetNodeImage(highlighted, image) && nav::IsItemImage(image) &&
        m_pTree->IsChildOf(state.hDraggedNode, highlighted))
        return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
}

HRESULT CTreeDropTarget::DragLeave() {
    m_pTree->GetTreeCtrl().SelectDropTarget(nullptr);
    m_pTree->ShowDragImage(FALSE);
    // The selection at entry belongs to the tree the drag has left; a row set's drag, which no
    // tree ends, leaves nothing behind either.
    TreeDragState::Get().hSelectedAtEntry = nullptr;
    m_pTargetTree = nullptr;
    m_data = nullptr;
    return S_OK;
}

HRESULT CTreeDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    TreeDragState& state = TreeDragState::Get();
    m_pTree->EndDragImage();
    CTreeCtrl& tree = m_pTree->GetTreeCtrl();
    HTREEITEM target = tree.GetDropHilightItem();
    const bool sameTree = state.hSourceTree && state.hSourceTree == m_pTree->GetSafeHwnd();
    const DROPEFFECT wanted = sameTree && !m_pTree->IsChildOf(state.hDraggedNode, target)
                                  ? DROPEFFECT_MOVE
                                  : DROPEFFECT_COPY;
    const BOOL result = m_pTree->DropData(data, wanted);
    m_pTree->m_bLastDropResult = result;
    state.bLastDropResult = result;
    tree.SelectDropTarget(nullptr);
    m_pSourceTree = m_pTargetTree = nullptr;
    state.EndDrop();
    m_data = nullptr;
    // A drop that inserted nothing carried out nothing: the source keeps its node.
    *effect = result ? wanted : DROPEFFECT_NONE;
    return S_OK;
}
