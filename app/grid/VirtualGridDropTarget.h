// Dropping dragged rows on a virtual grid. A row drag starts in a grid (VGN_BEGINDRAGROWS: the
// parent runs the drag with its own data) and that grid becomes the process-wide drag source;
// the grids under the pointer show where the rows would go with a line between rows and answer
// the effect: copy from another grid, move or copy within one (never onto the dragged rows
// themselves). The drop reaches the target grid's parent as VGN_DROPROWS.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/ui/DragDrop.h"

class CVirtualGridCtrl;

class CVirtualGridDropTarget : public CUnknownImpl<IDropTarget> {
public:
    // Forgets the drag source: a new drop target starts without one.
    explicit CVirtualGridDropTarget(CVirtualGridCtrl* grid);

    // Registers the target on the grid's window; FALSE when it already is.
    BOOL Register();
    void Revoke();
    BOOL IsRegistered() const { return m_bRegistered; }
    // The grid is going away.
    void Detach() { m_pGrid = nullptr; }

    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    DROPEFFECT EffectAt(DWORD keyState) const;
    void ShowFeedback(bool show);
    POINT ClientPoint(POINTL point) const;

    CVirtualGridCtrl* m_pGrid;
    BOOL m_bRegistered = FALSE;
    // The feedback line while it is shown (client coordinates of the grid).
    bool m_bLineShown = false;
    POINT m_lineFrom{};
    POINT m_lineTo{};
};
