// The quota-row tab ("定额") of the project item view: the current project item's quota rows in
// an owner-data grid laid out from "DeGrid", every cell answered from the rows and every typed
// cell stored back into its row (DeRowRules.h).
#pragma once

#include "app/common/PropertyView.h"
#include "app/grid/VirtualGrid.h"

#include "platform/mfc/StringArray.h"

class CLombDoc;
class de;
class xm;

class CDeRowsPage : public CPropertyViewPage {
public:
    CDeRowsPage();

    // Shows the current item's rows, keeping the focus row where it is while it still names a
    // row, and publishes the focused row as the document's current quota row.
    void Refresh();

    // The navigation record commands: move the focus to the first, previous, next or last row.
    void GoFirstRow();
    void GoPrevRow();
    void GoNextRow();
    void GoLastRow();

    CVirtualGridCtrl m_grid;
    xm* m_pItem = nullptr; // the item last taken from the document
    // "(%d) %s" per terrain row of the document, then one empty entry; fixed at creation.
    CStringArray m_arrTerrain;
    // The rows of a drag under way, -1 when none, and whether this page started it.
    int m_nDragFirst = -1;
    int m_nDragLast = -1;
    int m_bDragging = 0;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnGetCellData(NMHDR* header, LRESULT* result);
    void OnSetCellText(NMHDR* header, LRESULT* result);
    void OnGetCheckState(NMHDR* header, LRESULT* result);
    void OnCheckClick(NMHDR* header, LRESULT* result);
    void OnRowChanged(NMHDR* header, LRESULT* result);

private:
    CLombDoc* Document() const;
    // The row of the current item at that index, or null; takes the item afresh.
    de* RowAt(int index);
    CString FieldOf(int col) const;
    void SetFocusRow(int row);
    void PublishCurrentRow(int row);
};
