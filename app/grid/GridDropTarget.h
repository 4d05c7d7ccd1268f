// The cell grid's OLE drop target: passes drag-and-drop events over the grid's window to the
// grid (which accepts text only while its hosts allow drag and drop).
#pragma once

#include "platform/com/Unknown.h"
#include "platform/ui/DragDrop.h"

class CGridCtrl;

class CGridDropTarget : public CUnknownImpl<IDropTarget> {
public:
    CGridDropTarget() = default;
    // FALSE when already registered or without a grid window.
    BOOL Register(CGridCtrl* grid);
    void Revoke();

    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

private:
    POINT ClientPoint(POINTL point) const;

    CGridCtrl* m_pGrid = nullptr;
    BOOL m_bRegistered = FALSE;
    IDataObject* m_pData = nullptr; // the data of the drag under way (not held)
};
