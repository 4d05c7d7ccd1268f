// The quota-row tab ("定额") of the project item view: the current project item's quota rows in
// an owner-data grid laid out from "DeGrid", every cell answered from the rows and every typed
// cell stored back into its row (DeRowRules.h); the record commands that add, copy, delete and
// move rows (QuotaRows.h); rows dragged out and dropped in under "Tarn_dearray"; and the
// quantity formula edited in the formula dialog.
//
// The focused row is the document's current quota row, which the quota editor pane shows: every
// operation that destroys or moves rows takes the current row from the focus again at once, so
// neither the document nor the pane keeps a destroyed row.
#pragma once

#include "app/common/PropertyView.h"
#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/QuotaRows.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RecordCommands.h"
#include "app/views/RowPaste.h"

#include "platform/mfc/StringArray.h"

class CLombDoc;
class de;
class xm;

class CDeRowsPage : public CPropertyViewPage, public CRecordCommandTarget {
public:
    CDeRowsPage();

    // Shows the current item's rows, keeping the focus row where it is while it still names a
    // row, and publishes the focused row as the document's current quota row. The terrain pick
    // list follows the document's terrain table.
    void Refresh();
    // A row changed elsewhere (the quota editor pane) is painted again; the item's rows changed
    // elsewhere are shown again; a row added to the item (a library picker) is shown, focused and
    // made current; a new terrain table renews the pick list.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;

    // The navigation record commands: move the focus to the first, previous, next or last row.
    void GoFirstRow() override;
    void GoPrevRow() override;
    void GoNextRow() override;
    void GoLastRow() override;

    // The row record commands. Each marks the document modified when it changed the rows.
    void AppendRow() override;
    // Before (after) the focused row; without one, at the end.
    void InsertRowBefore() override;
    void InsertRowAfter() override;
    void CopyRow() override;
    // Both ask first.
    void DeleteRow() override;
    void DeleteAllRows() override;
    void MoveRowUp() override;
    void MoveRowDown() override;
    int RecordFocusRow() const override { return m_grid.GetFocusRow(); }
    int RecordCount() const override { return m_grid.GetRowCount(); }
    // While the page is active its item is the library pickers' insertion target.
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    CVirtualGridCtrl m_grid;
    xm* m_pItem = nullptr; // the item last taken from the document
    // "(%d) %s" per terrain row of the document, then one empty entry.
    CStringArray m_arrTerrain;
    // The rows of the drag this page started, while it is under way.
    QuotaRowDrag m_drag;
    int m_bDragging = 0;
    // While the grid stores a block of cells: whether a row of it changed.
    bool m_bInBlock = false;
    bool m_bBlockChanged = false;

protected:
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    void OnGetCellData(NMHDR* header, LRESULT* result);
    void OnSetCellText(NMHDR* header, LRESULT* result);
    void OnGetCheckState(NMHDR* header, LRESULT* result);
    void OnCheckClick(NMHDR* header, LRESULT* result);
    void OnRowChanged(NMHDR* header, LRESULT* result);
    void OnBeginDragRows(NMHDR* header, LRESULT* result);
    void OnDropRows(NMHDR* header, LRESULT* result);
    void OnEditButton(NMHDR* header, LRESULT* result);
    void OnReadOnlyTyped(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndo(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);
    void OnDestroy();

private:
    CLombDoc* Document() const;
    // The document's current item, taken afresh.
    xm* Item();
    // The row of the current item at that index, or null.
    de* RowAt(int index);
    CString FieldOf(int col) const { return ColumnField(m_grid, col); }
    int FocusCol() const { return FocusColumn(m_grid); }
    void SetFocusRow(int row);
    // The focused row becomes the document's current quota row, shown in the quota editor pane.
    void PublishCurrentRow(int row);
    void PublishFocusRow() { PublishCurrentRow(m_grid.GetFocusRow()); }
    // The quota editor pane shows the field again (all fields when empty).
    void ShowInPane(const CString& field = CString(), bool select = false);
    // Marks the document modified and tells the other views that the item's rows changed.
    void RowsChanged();
    void RenewTerrainList();
    // The grid shows the item's rows again with the focus on the row.
    void ShowRows(int focus);
    void EnableSubItemTab(bool enable);
    // The item shown is the pickers' target while the page is active; none otherwise.
    void PublishInsertTarget(bool active);
    void InsertRowNear(int offset);
    // Stores the text typed into the cell, or a formula chosen for it; a refused one is told to the
    // user, naming the column by its header, and gives FALSE.
    bool StoreCellText(int index, int col, const CString& text);

    CDeferredMessage m_refusal; // why an edit was refused, told once the grid's edit has ended
    CRowPaste m_paste;          // the line being pasted, stored whole into its row when it ends
};
