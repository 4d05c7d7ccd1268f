// The fee calculation pane: the fee items of the document's current project item with their
// bases and amounts from the last cost calculation, read-only, in an owner-data grid laid out
// from "FyGrid". The child frame shows it below the project item view.
#pragma once

#include "app/grid/VirtualGrid.h"

#include "platform/kit/Resizable.h"

class xm;

class FyBrowView : public CResizableFormView {
    DECLARE_DYNCREATE(FyBrowView)
public:
    FyBrowView();

    // Shows the current item's fee items; without a current item nothing changes.
    void Refresh();

    void OnInitialUpdate() override;
    // A change of the current item (a cost calculation, its fee items) shows it again.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    void OnDraw(CDC*) override {}

    CVirtualGridCtrl m_grid;

protected:
    DECLARE_MESSAGE_MAP()
    void OnGetCellData(NMHDR* header, LRESULT* result);
    void OnGetCheckState(NMHDR* header, LRESULT* result);

private:
    xm* Item() const;
    CString FieldOf(int col) const;
};
