/*
 * Lets rows be dragged within a grid or between grids of the same drag group, as an OLE drop
 * target for one grid window. Acceptance depends on the drag source that the grid class keeps for
 * all grids, not on the data object. DragEnter and DragOver store the cell under the pointer in
 * the grid as its drop cell, and both the insertion line and the effect are worked out from it.
 * Drop moves no rows: it reports the target row and effect to the grid's notification handler,
 * then clears the drop cell.
 */
#include "app/grid/VirtualGridDropTarget.h"

#include "app/grid/VirtualGrid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"

#include <algorithm>

CVirtualGridDropTarget::CVirtualGridDropTarget(CVirtualGridCtrl* grid) : m_pGrid(grid) {
    CVirtualGridCtrl::SetDragSource(nullptr);
}

BOOL CVirtualGridDropTarget::Register() {
    if (m_bRegistered || !m_pGrid || !m_pGrid->m_hWnd)
        return FALSE;
    // OLE must be initialised on this thread for this to succeed. OLE then holds a reference to
    // this object until RevokeDragDrop.
    m_bRegistered = SUCCEEDED(RegisterDragDrop(m_pGrid->m_hWnd, this));
    return m_bRegistered;
}

void CVirtualGridDropTarget::Revoke() {
    if (!m_bRegistered)
        return;
    m_bRegistered = FALSE;
    // Takes the line off while the window can still be drawn on.
    ShowFeedback(false);
    if (m_pGrid && m_pGrid->m_hWnd)
        RevokeDragDrop(m_pGrid->m_hWnd);
}

POINT CVirtualGridDropTarget::ClientPoint(POINTL point) const {
    POINT client{point.x, point.y};
    ScreenToClient(m_pGrid->m_hWnd, &client);
    return client;
}

// The line between rows that shows where dropped rows go: at the drop row's top (not above the
// header's bottom), at the last row's bottom for a drop after it. An overlay, so showing it again
// removes it.
void CVirtualGridDropTarget::ShowFeedback(bool show) {
    if (!m_pGrid || !m_pGrid->m_hWnd)
        return;
    // Erasing has to toggle exactly the points drawn before, so they are stored; the drop cell may
    // already have changed by now.
    if (m_bLineShown) {
        ui::OverlayToggleLine(m_pGrid->m_hWnd, m_lineFrom, m_lineTo, 3);
        m_bLineShown = false;
    }
    const CGridCoord drop = m_pGrid->GetDropCell();
    if (!show || drop.row == -1)
        return;
    const int rows = m_pGrid->GetRowCount();
    int y = 0;
    int left = 0;
    if (drop.row == VGRID_BELOW_LAST_ROW && rows > 0) {
        const RECT last = m_pGrid->GetRowRect(rows - 1);
        y = last.bottom;
        left = last.left;
    } else {
        const RECT row = m_pGrid->GetRowRect(std::max(drop.row, 0));
        y = std::max<LONG>(row.top, m_pGrid->GetHeaderRect().bottom);
        left = row.left;
    }
    const RECT data = m_pGrid->GetDataRect();
    m_lineFrom = POINT{left, y};
    m_lineTo = POINT{data.right - data.left, y};
    ui::OverlayToggleLine(m_pGrid->m_hWnd, m_lineFrom, m_lineTo, 3);
    m_bLineShown = true;
}

DROPEFFECT CVirtualGridDropTarget::EffectAt(DWORD keyState) const {
    CVirtualGridCtrl* source = CVirtualGridCtrl::GetDragSource();
    if (!source || !m_pGrid || !source->IsDragStartedHere() ||
        source->GetDragGroup() != m_pGrid->GetDragGroup() || !m_pGrid->GetRowDragging())
        return DROPEFFECT_NONE;
    const CGridCoord drop = m_pGrid->GetDropCell();
    if (drop.row == -1)
        return DROPEFFECT_NONE;
    const bool ctrl = (keyState & MK_CONTROL) != 0;
    if (source != m_pGrid)
        return DROPEFFECT_COPY;
    // Within the grid: never onto the dragged rows themselves.
    const RECT block = m_pGrid->GetSelectionRect();
    // Example with rows 3 to 5 selected: a move is refused at rows 3 to 6, as inserting before row
    // 6 leaves them where they are. A copy is refused only at 4 and 5, inside the block, and
    // allowed at 3 and 6.
    const int top = block.top;
    const int bottom = block.bottom;
    const int last = m_pGrid->GetRowCount() - 1;
    const int row = drop.row;
    if (!ctrl) {
        if (row != VGRID_BELOW_LAST_ROW && top <= row && row <= bottom + 1)
            return DROPEFFECT_NONE;
        // The block already ends the grid, so moving it to the end would change nothing.
        if (row == VGRID_BELOW_LAST_ROW && bottom == last)
            return DROPEFFECT_NONE;
        return DROPEFFECT_MOVE;
    }
    if (row == VGRID_BELOW_LAST_ROW)
        return DROPEFFECT_COPY;
    return row <= top || row > bottom ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

HRESULT CVirtualGridDropTarget::DragEnter(IDataObject*, DWORD keyState, POINTL point,
                                          DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    if (!m_pGrid || !CVirtualGridCtrl::GetDragSource() || !m_pGrid->GetRowDragging()) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    // DragOver then finds the cell unchanged and draws the line only because none is shown yet.
    m_pGrid->SetDropCell(m_pGrid->GetCellAt(ClientPoint(point)));
    return DragOver(keyState, point, effect);
}

HRESULT CVirtualGridDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    CVirtualGridCtrl* source = CVirtualGridCtrl::GetDragSource();
    if (!m_pGrid || !source || !source->IsDragStartedHere() ||
        source->GetDragGroup() != m_pGrid->GetDragGroup() || !m_pGrid->GetRowDragging()) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const POINT client = ClientPoint(point);
    const int row = m_pGrid->GetRowAt(client.y);
    // The column comes first in CGridCoord. Off the rows both parts are -1, which matches a
    // cleared drop cell, so nothing is redrawn.
    CGridCoord cell(row == -1 ? -1 : m_pGrid->GetColumnAt(client.x), row);
    if (row == VGRID_BELOW_LAST_ROW && m_pGrid->GetRowCount() == 0)
        cell.row = 0; // an empty grid takes the rows as its first
    if (!(cell == m_pGrid->GetDropCell()) || (!m_bLineShown && row != -1)) {
        m_pGrid->SetDropCell(row == -1 ? CGridCoord(-1, -1) : cell);
        // Pending painting is done before the line is toggled.
        UpdateWindow(m_pGrid->m_hWnd);
        ShowFeedback(row != -1);
    }
    // Scrolls while the pointer is beyond the edges.
    RECT clientRect;
    GetClientRect(m_pGrid->m_hWnd, &clientRect);
    // Each call scrolls at most one step per axis; in a corner both axes scroll.
    if (client.y < m_pGrid->GetHeaderRect().bottom)
        m_pGrid->VertLineStep(FALSE);
    else if (client.y >= clientRect.bottom)
        m_pGrid->VertLineStep(TRUE);
    if (client.x >= clientRect.right)
        m_pGrid->HorzLineStep(TRUE);
    else if (client.x < m_pGrid->GetFixedRect().right && m_pGrid->GetHorzScrollPos() > 0)
        m_pGrid->HorzLineStep(FALSE);
    *effect = EffectAt(keyState);
    return S_OK;
}

HRESULT CVirtualGridDropTarget::DragLeave() {
    if (!m_pGrid)
        return S_OK;
    ShowFeedback(false);
    m_pGrid->SetDropCell(CGridCoord(-1, -1));
    if (m_pGrid->m_hWnd)
        UpdateWindow(m_pGrid->m_hWnd);
    return S_OK;
}

HRESULT CVirtualGridDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point,
                                     DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    CVirtualGridCtrl* source = CVirtualGridCtrl::GetDragSource();
    if (!m_pGrid || !source) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    DWORD answer = *effect;
    // Refreshes the drop cell and effect for the final point. It must run before the drag-started
    // flag is cleared, since a source without that flag is refused.
    DragOver(keyState, point, &answer);
    source->SetDragStartedHere(FALSE);
    ShowFeedback(false);
    if (!m_pGrid->GetRowDragging()) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    const CGridCoord drop = m_pGrid->GetDropCell();
    NMVGRID record;
    record.row = m_pGrid->GetRowCount() == 0 ? 0 : drop.row;
    record.col = drop.col;
    // The handler gets the effect as text and is also notified when the drop was refused, so it
    // has to check for DROPEFFECT_NONE.
    record.text = answer == DROPEFFECT_MOVE   ? "DROPEFFECT_MOVE"
                  : answer == DROPEFFECT_COPY ? "DROPEFFECT_COPY"
                                              : "DROPEFFECT_NONE";
    record.dataObject = data;
    m_pGrid->SendNotify(record, VGN_DROPROWS);
    if (m_pGrid->m_hWnd)
        InvalidateRect(m_pGrid->m_hWnd, nullptr, FALSE);
    m_pGrid->SetDropCell(CGridCoord(-1, -1));
    *effect = answer;
    return S_OK;
}
