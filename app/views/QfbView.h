// The fee table view: the document's current fee table (selected in the tree) in a form, its
// name, note and the adjustment percentages, and its fee items in an owner-data grid laid out
// from "QfbGrid", every cell answered from the items and every edit stored back (FeeItemRules.h);
// a rate or percentage that is no number, and a formula the fee evaluator cannot read, are
// refused with a message.
// The record commands add, copy, delete and move items (FeeItems.h); items are dragged out and
// dropped in under "Tarn_qfbarray"; a copied or dropped item whose code another item holds takes
// the empty code, and the user is told; a whole fee table is written to and read from a "*.qfb"
// side file. A pasted line is one edit of its item, taken whole or not at all. Every stored change
// marks the document modified.
#pragma once

#include "app/grid/VirtualGrid.h"
#include "app/model/FeeItems.h"
#include "app/model/OwnedRows.h"
#include "app/views/DeferredMessage.h"
#include "app/views/RowPaste.h"

#include "platform/kit/Resizable.h"
#include "platform/mfc/StringArray.h"

class CLombDoc;
class qfb;
enum class FeeTableField;

class QfbView : public CResizableFormView {
    DECLARE_DYNCREATE(QfbView)
public:
    QfbView();

    // Shows the document's current fee table: the form, then the grid.
    void Refresh();
    // Shows the table's items again, keeping the focus row while it still names an item.
    void RefreshGrid();

    void OnInitialUpdate() override;
    // A change of the current table's items shows them again; a change of the table shows it
    // again; an item added to the table is shown and focused.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    void OnDraw(CDC*) override {}

    // The record commands.
    BOOL IsRecordCommandEnabled(UINT id) const;
    void RunRecordCommand(UINT id);
    // "*.qfb": the current table written to a file, a table read from one added to the document.
    void ExportTable();
    void ImportTable();

    CVirtualGridCtrl m_grid;
    RowBlockDrag m_drag; // the rows of the drag this view started, while it is under way

protected:
    DECLARE_MESSAGE_MAP()
    void OnFormEdit(UINT id);
    void OnPercentageEntered(UINT id);
    void OnPercentageLeft(UINT id);
    // A percentage box holding text its percentage does not take holds a command back; it is
    // told at once and the text waits in the box.
    LRESULT OnEndEditUnderWay(WPARAM, LPARAM);
    void OnRecordCommand(UINT id);
    void OnUpdateRecordCommand(CCmdUI* cmdUI);
    void OnGetCellData(NMHDR* header, LRESULT* result);
    void OnSetCellText(NMHDR* header, LRESULT* result);
    void OnGetCheckState(NMHDR* header, LRESULT* result);
    void OnCheckClick(NMHDR* header, LRESULT* result);
    void OnEditButton(NMHDR* header, LRESULT* result);
    void OnRButtonDownGrid(NMHDR* header, LRESULT* result);
    void OnBeginDragRows(NMHDR* header, LRESULT* result);
    void OnDropRows(NMHDR* header, LRESULT* result);
    void OnBeginPasteRow(NMHDR* header, LRESULT* result);
    void OnEndPasteRow(NMHDR* header, LRESULT* result);
    void OnAppendRows(NMHDR* header, LRESULT* result);
    void OnBeginBlockEdit(NMHDR* header, LRESULT* result);
    void OnEndBlockEdit(NMHDR* header, LRESULT* result);
    void OnUndo(NMHDR* header, LRESULT* result);
    LRESULT OnShowRefusal(WPARAM, LPARAM);

private:
    CLombDoc* Document() const;
    // The document's current fee table, taken afresh.
    qfb* Table() const;
    CString FieldOf(int col) const;
    int FocusCol() const;
    // The text typed into the form's box and the table field it stores; FALSE while the form is
    // being filled, without a table, and for another control.
    bool TypedFormText(UINT id, FeeTableField& field, CString& text) const;
    // Marks the document modified and tells the other views that the table's items changed.
    void ItemsChanged();
    void LayOutGrid();
    void InsertItemNear(int offset);
    void CopyItem();
    // Tells, once the grid's notification is over, which added items took the empty code.
    void TellEmptiedCodes(const qfb& table, const EmptiedFeeCodes& emptied);
    void AppendItem();
    void DeleteItem();
    void DeleteAllItems();
    void MoveItem(int offset);
    // The box's text when its percentage does not take it: the percentage goes back to what it
    // held when the box was entered (keystrokes on the way may have stored a part of the text),
    // and the reason comes back; empty when the text is taken.
    CString RefusedPercentage(UINT id);

    bool m_bShowing = false; // the form is being filled: its edits are not typing
    bool m_bTelling = false; // a percentage's refusal is shown while the box keeps the keyboard
    // The percentage box that has the focus and the value its percentage held when it got it.
    struct EnteredPercentage {
        unsigned id = 0;
        float value = 0;
    } m_entered;
    CDeferredMessage m_refusal; // why a typed text was not taken, told once the edit has ended
    CRowPaste m_paste;          // the line being pasted, stored whole into its item when it ends
    // While the grid stores a block of cells: whether an item of it changed.
    bool m_bInBlock = false;
    bool m_bBlockChanged = false;
    CStringArray m_arrSeqList;
    CStringArray m_arrClassList;
};
