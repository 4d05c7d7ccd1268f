// The part the grids of the estimate's outline share: the sub-project summary (one row per
// sub-project of the document) and the project-item list (one row per item of a sub-project or
// of an item). Both add, insert, copy, delete, move, drag and drop whole records of their list
// the same way and keep the navigation tree in step: the list's node (the budget list, a
// sub-project or an item) always has one child node per record, in the grid's order.
//
// Every change marks the document modified and is announced to the other views; a record about
// to be destroyed is announced first. A pasted line is one edit of its row, taken whole or not at
// all. Rows dragged out carry copies of their records; only a
// drop of this list's own running drag moves rows (exactly the dragged block), any other drop
// inserts copies with new ids. Rows copied by their numbers put copies of their records on the
// clipboard beside their text, and a paste of such records inserts copies as a drop does, after
// the focused row.
#pragma once

#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGrid.h"
#include "app/model/OwnedRows.h"
#include "app/views/DeferredMessage.h"
#include "app/views/OutlineRules.h"
#include "app/views/RecordCommands.h"
#include "app/views/RowPaste.h"

#include "platform/base/CString.h"

#include <functional>
#include <memory>
#include <vector>

class CLombDoc;
class CObject;
class CView;
class CWnd;
struct IDataObject;

class COutlineList : public CRecordCommandTarget {
public:
    virtual ~COutlineList() = default;

    int RecordFocusRow() const override { return m_grid.GetFocusRow(); }
    int RecordCount() const override { return m_grid.GetRowCount(); }

    void GoFirstRow() override { SetFocusRow(0); }
    void GoPrevRow() override { SetFocusRow(m_grid.GetFocusRow() - 1); }
    void GoNextRow() override { SetFocusRow(m_grid.GetFocusRow() + 1); }
    void GoLastRow() override { SetFocusRow(m_grid.GetRowCount() - 1); }
    // A new record after the last, which gets the focus.
    void AppendRow() override;
    // A new record before (after) the focus row, which keeps the focus.
    void InsertRowBefore() override { InsertNear(0); }
    void InsertRowAfter() override { InsertNear(1); }
    // A copy of the focused record right after it; the focus stays.
    void CopyRow() override;
    // Both ask first, naming the formulas that read what would be deleted (FormulasReading).
    void DeleteRow() override;
    void DeleteAllRows() override;
    void MoveRowUp() override;
    void MoveRowDown() override;
    // Moves the record of row `from` to row `to`, keeping it and its ids; the moved row gets the
    // focus.
    void MoveRow(int from, int to);

    // Shows the list's rows again: the focus stays on its row while it exists, else goes to the
    // first or the last row.
    void ShowList();

    CVirtualGridCtrl m_grid;
    // The block of the drag this list started, while it is under way.
    RowBlockDrag m_drag;
    int m_bDragging = 0;

protected:
    // The document, the object that holds the list (the document for its sub-projects, a
    // sub-project or an item), the window that hosts the grid and the view to announce from.
    virtual CLombDoc* ListDocument() const = 0;
    virtual CObject* ListOwner() const = 0;
    virtual CWnd& ListWindow() = 0;
    virtual CView* ListView() const = 0;
    // The list itself, through the model's operations.
    virtual int ListSize() const = 0;
    virtual CObject* RecordAt(int index) const = 0;
    virtual CObject* InsertNewRecord(CLombDoc& doc, int index) = 0;
    virtual CObject* InsertRecordCopy(CLombDoc& doc, int index) = 0;
    virtual bool DestroyRecord(CLombDoc& doc, int index) = 0;
    virtual bool DestroyAllRecords(CLombDoc& doc) = 0;
    virtual bool MoveRecordTo(int from, int to) = 0;
    // The list's transfer format, and a carrier of copies of the rows' records (ids kept) that
    // travels under it.
    virtual const char* RecordFormat() const = 0;
    virtual std::unique_ptr<CObject> CopyRecords(int first, int last) const = 0;
    // Reads the records dropped (from the clipboard when `data` is null) and puts them in before
    // row `target` (DropRows).
    virtual RowDrop DropRecords(CLombDoc& doc, IDataObject* data, int target,
                                const RowBlockDrag* own) = 0;
    // Stores typed text into a field of the record; TRUE when the field took it.
    virtual bool StoreCellText(int row, const CString& field, const CString& text) = 0;
    // Stores a pasted line into the row's record as one edit, whole or not at all.
    virtual OutlineCellEdit StorePastedRow(int row, const std::vector<PastedCell>& cells) = 0;
    // The record's formula, for the formula dialog.
    virtual CString FormulaOf(int row) const = 0;
    // The record's flag behind a check-box column ("不计算"); null for another column.
    virtual int* CheckFlagOf(int row, const CString& field) = 0;
    // The image of the record's node.
    virtual int NodeImageOf(int row) const = 0;
    // Insert before and after without a focus row: append (TRUE) or do nothing.
    virtual bool InsertsWithoutFocus() const = 0;
    // Before the rows change (records added, copied, deleted, moved, dropped or pasted), and after
    // they changed (the item list opens or closes its host's quota-row tab).
    virtual void RowsChanging() {}
    virtual void RowsChanged() {}
    // What records made from pasted text lack (only the cells came): for the paste's message.
    virtual CString PastedRecordsNote(int made) const = 0;
    // The row's own fields, kept before a pasted line changes them, and what puts them back
    // (KeepOutlineRowFields).
    virtual std::function<void()> KeepRowFields(int row) = 0;
    // Where the records made for lines past the last row stand once the paste ends (they are made
    // at the end, `made` of them): there, unless the list puts appended records elsewhere.
    virtual int AppendedRecordsPlace(int made) const { return ListSize() - made; }

    // The grid's notifications that the two lists handle alike.
    void OnBeginDragRows(const NMVGRID& record);
    void OnDropRows(const NMVGRID& record);
    // Rows copied by their numbers (VGN_COPYROWS) offer their records on the clipboard; a paste
    // (VGN_PASTEROWS) of records the clipboard offers under the list's format takes them in, one
    // step Ctrl+Z takes back.
    void OnCopyRows(const NMVGRID& record);
    void OnPasteRows(NMVGRID& record);
    // The ellipsis button: the formula dialog for the "公式" column.
    void OnFormulaButton(const NMVGRID& record);
    // A check-box cell's state, and a click that toggles its flag: the row and the record's
    // node image show it, the document is modified.
    void OnGetCheckState(NMVGRID& record);
    void OnCheckClick(const NMVGRID& record);
    // Typed text (VGN_SETCELLTEXT) stored into the row's record; a text refused is answered so
    // (the editor keeps it). Within a pasted line the cell is gathered instead.
    void OnSetCellText(NMVGRID& record);
    // A pasted line (VGN_BEGINPASTEROW, VGN_ENDPASTEROW) is one edit of its row: the cells the
    // grid stores meanwhile are gathered (m_paste) and stored together when it ends.
    void OnBeginPasteRow(NMVGRID& record);
    void OnEndPasteRow(const NMVGRID& record);
    // A paste (VGN_BEGINBLOCKEDIT ... VGN_ENDBLOCKEDIT) past the last row makes records for its
    // lines at the end (VGN_APPENDROWS), each with its node; those whose lines were refused go
    // again when it ends, and one message tells what it left and what the records made lack.
    void OnAppendRows(const NMVGRID& record);
    void OnBeginBlockEdit();
    void OnEndBlockEdit();
    // Ctrl+Z (VGN_UNDO): the last paste taken back, as one step (CRowPaste::TakeUndo): the
    // records it made go with their nodes, the rows it overwrote hold what they held.
    void OnUndo();

    CString FieldOf(int col) const { return ColumnField(m_grid, col); }
    int FocusCol() const { return FocusColumn(m_grid); }
    void SetFocusRow(int row);
    // Marks the document modified and tells the other views of the list's change, then the list's
    // own rules on it (RowsChanged).
    void ListChanged();
    // The record's node shows its caption again.
    void RetitleNode(int row);
    // The record's node shows the image.
    void ReimageNode(int row, int image);
    // Marks the document modified and tells the other views of the record's change.
    void RecordChanged(int row);
    // Typed text the record did not take: the row shows the record as kept, and the reason is
    // told once the grid has ended its edit (the view shows m_refusal on CDeferredMessage::kShow).
    void RefuseCellText(int row, const CString& refusal);

    CDeferredMessage m_refusal;
    bool m_bCellRefused = false; // RefuseCellText ran since the last typed text came
    CRowPaste m_paste;
    // While a paste is stored: the first record made for it (-1: none), and the rows whose nodes
    // show their records anew when it ends.
    bool m_inBlock = false;
    int m_madeFrom = -1;
    std::vector<int> m_blockReshown;

private:
    // The change marked and told, without RowsChanged.
    void AnnounceListChange();
    void InsertNear(int offset);
    // The records a drop or paste put in: their nodes (a move's old ones removed first), the
    // change announced, the rows shown focused and selected.
    void ShowTakenRows(const RowDrop& taken, bool moved);
    // The rows after a change, with the focus on the row (-1: none).
    void ShowRows(int focus);
    // The record's node among the list node's children at the record's position.
    void PlaceNode(int row);
};
