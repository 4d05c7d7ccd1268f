/*
 * Turns the grid's notifications and the record commands into changes of the list that a derived
 * class exposes, and carries each change over to the navigation tree and the other views. A
 * typical command checks document and owner, calls RowsChanging, changes the model, adjusts the
 * nodes, then runs ListChanged and shows the rows again. Pastes differ: cells are gathered per
 * line in m_paste, records are appended without nodes, and OnEndBlockEdit settles nodes, row order
 * and messages in one go. Nodes are found by record pointer, so a record's node has to go before
 * the record is destroyed.
 */
#include "app/views/OutlineList.h"

#include "app/common/FormulaVarDlg.h"
#include "app/common/ObjectTransfer.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/grid/GridLayout.h"
#include "app/model/FormulaReaders.h"
#include "app/model/LombDoc.h"
#include "app/views/SharedNameNotice.h"

#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>


void COutlineList::SetFocusRow(int row) {
    FocusGridRow(m_grid, row);
}

// The focus is clamped to the last row: focus 7 in a list of 5 rows becomes 4, and an empty list
// or a focus of -1 gives -1. The focus column is read before the count drops to zero, so the reset
// cannot affect it.
void COutlineList::ShowRows(int focus) {
    const int count = ListOwner() ? ListSize() : 0;
    const int col = FocusCol();
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(col, std::min(focus, count - 1)));
}

void COutlineList::ShowList() {
    if (!m_grid.GetSafeHwnd())
        return;
    ShowRows(FocusRowFor(m_grid, ListOwner() ? ListSize() : 0));
}

void COutlineList::ListChanged() {
    if (!ListDocument())
        return;
    AnnounceListChange();
    RowsChanged();
}

// Kept apart from ListChanged for use inside a paste, where the views must hear of new rows but
// RowsChanged has to wait until the paste has ended.
void COutlineList::AnnounceListChange() {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(ListView(), kHintChildrenChanged, ListOwner());
}

// The record must already stand at `row` in the model, since the node is made from RecordAt(row).
// Without a view host the tree step is skipped.
void COutlineList::PlaceNode(int row) {
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->InsertNodeAt(ListOwner(), RecordAt(row), row);
}

void COutlineList::RetitleNode(int row) {
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->RetitleNode(RecordAt(row));
}

void COutlineList::ReimageNode(int row, int image) {
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->SetNodeImage(RecordAt(row), image);
}

void COutlineList::RecordChanged(int row) {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(ListView(), kHintRecordChanged, RecordAt(row));
}

// A cell without a record or without a flag leaves checkState as it came; any nonzero flag shows
// as checked.
void COutlineList::OnGetCheckState(NMVGRID& record) {
    if (const int* flag = RecordAt(record.row) ? CheckFlagOf(record.row, FieldOf(record.col))
                                               : nullptr)
        record.checkState = *flag ? 1 : 0;
}

void COutlineList::OnCheckClick(const NMVGRID& record) {
    // During a pasted line the cell is only gathered, and StorePastedRow decides later; toggling
    // here as well would store part of a line that may still be refused.
    if (m_paste.Gather(m_grid, record, true))
        return;
    int* flag = RecordAt(record.row) ? CheckFlagOf(record.row, FieldOf(record.col)) : nullptr;
    if (!flag)
        return;
    const CSharedNameNotice notice(ListDocument());
    *flag = *flag ? 0 : 1;
    ReimageNode(record.row, NodeImageOf(record.row));
    m_grid.InvalidateRow(record.row);
    RecordChanged(record.row);
}

void COutlineList::OnBeginPasteRow(NMVGRID& record) {
    m_paste.Begin(record, ListOwner() && RecordAt(record.row));
}

void COutlineList::OnEndPasteRow(const NMVGRID& record) {
    const CSharedNameNotice notice(ListDocument());
    // End runs before the checks, so the gathered line is closed even when its row has no record
    // to take it.
    const std::vector<PastedCell> cells = m_paste.End(record.row);
    if (cells.empty() || !ListOwner() || !RecordAt(record.row))
        return;
    const OutlineCellEdit edit = StorePastedRow(record.row, cells);
    if (edit.stored) {
        RecordChanged(record.row);
        // Within a paste the nodes show their records once, when it ends.
        if (m_inBlock && (edit.retitle || edit.reimage))
            m_blockReshown.push_back(record.row);
        if (!m_inBlock && edit.retitle)
            RetitleNode(record.row);
        if (!m_inBlock && edit.reimage)
            ReimageNode(record.row, NodeImageOf(record.row));
        m_grid.InvalidateRow(record.row);
    }
    // Reached for refused lines too, so m_paste learns the outcome of each line that got this far;
    // the row is also passed counted from one, row 0 as 1.
    m_paste.Stored(record.row, edit.refusal, record.row + 1, m_refusal, ListWindow());
}

// The records come now, their nodes when the paste ends: only those of the lines taken, placed
// in one pass. The list's change is told once, when the paste ends, with its records in place.
void COutlineList::OnAppendRows(const NMVGRID& record) {
    CLombDoc* doc = ListDocument();
    m_paste.AppendRows(ListOwner() ? ListSize() : 0, record.row, record.col, [&](int count, CString&) {
        if (!doc || !ListOwner())
            return 0;
        // Only the first append of a paste notes where the made records begin and calls
        // RowsChanging. With 5 records and 3 lines too many, m_madeFrom becomes 5 and the list
        // grows to 8; a later append leaves the 5 alone.
        if (m_madeFrom < 0) {
            m_madeFrom = ListSize();
            RowsChanging();
        }
        for (int i = 0; i < count; ++i)
            InsertNewRecord(*doc, ListSize());
        AnnounceListChange();
        // The grid needs the new rows before it can store the remaining lines into them.
        m_grid.SetRowCount(ListSize());
        return count;
    });
}

void COutlineList::OnBeginBlockEdit() {
    m_inBlock = true;
    m_madeFrom = -1;
    m_blockReshown.clear();
    PasteKeeping keeping;
    // m_paste gets a way to keep a row's fields, so that undo can put them back; a row without a
    // record yields an empty function.
    keeping.row = [this](int row) -> std::function<void()> {
        return ListOwner() && RecordAt(row) ? KeepRowFields(row) : nullptr;
    };
    m_paste.BeginBlock(ListDocument(), ListOwner(), std::move(keeping));
}

void COutlineList::OnEndBlockEdit() {
    m_inBlock = false;
    CLombDoc* doc = ListDocument();
    CViewHost* host = FindViewHost(&ListWindow());
    // The members are emptied as they are read, so nothing of this paste leaks into the next, even
    // when the document or owner is gone and the block below is skipped.
    const int madeFrom = std::exchange(m_madeFrom, -1);
    const std::vector<int> reshown = std::exchange(m_blockReshown, {});
    const std::vector<int> refused = m_paste.RowsToRemove();
    const bool listChanged = doc && ListOwner() && (madeFrom >= 0 || !refused.empty());
    if (doc && ListOwner()) {
        // The records made for refused lines go again; they have no nodes yet.
        for (int row : refused) {
            if (CObject* made = RecordAt(row)) {
                doc->UpdateAllViews(ListView(), kHintRecordRemoving, made);
                DestroyRecord(*doc, row);
            }
        }
        int placed = madeFrom;
        if (madeFrom >= 0 && madeFrom < ListSize()) {
            // The records made move to the list's place for appended ones: the records between
            // that place and them go behind them.
            const int made = ListSize() - madeFrom;
            // The default place equals madeFrom, and then nothing moves. With 8 records, madeFrom
            // 5 and place 4, the loop runs once: record 4 goes to row 7 and the three made ones
            // slide to rows 4 to 6.
            placed = std::clamp(AppendedRecordsPlace(made), 0, madeFrom);
            for (int row = placed; row < madeFrom; ++row)
                MoveRecordTo(placed, ListSize() - 1);
            m_paste.MadeRowsMoved(placed);
            std::vector<const CObject*> records;
            for (int row = placed; row < placed + made; ++row)
                records.push_back(RecordAt(row));
            // The records pushed behind still have nodes at their old places. These are taken out
            // first, the made records' nodes go in at `placed`, and the pushed ones return after
            // them, so each insertion index matches the nodes then present.
            if (host && placed != madeFrom)
                for (int row = placed + made; row < ListSize(); ++row)
                    host->RemoveNode(RecordAt(row));
            if (host)
                host->InsertNodesAt(ListOwner(), records, placed);
            if (host && placed != madeFrom)
                for (int row = placed + made; row < ListSize(); ++row)
                    host->InsertNodeAt(ListOwner(), RecordAt(row), row);
        }
        std::vector<const CObject*> changed;
        for (int row : reshown) {
            // Rows a paste changed that moved behind the records made are at their new rows.
            const int at = madeFrom >= 0 && row >= placed && row < madeFrom
                               ? row + (ListSize() - madeFrom)
                               : row;
            if (madeFrom < 0 || row < madeFrom)
                changed.push_back(RecordAt(at));
        }
        if (host && !changed.empty())
            host->ReshowNodes(changed);
        if (listChanged) {
            // Not ListChanged, because RowsChanged must wait for EndBlock below.
            AnnounceListChange();
            ShowRows(std::min(m_grid.GetFocusRow(), ListSize() - 1));
        }
    }
    m_paste.EndBlock(m_refusal, ListWindow(), PastedRecordsNote(m_paste.RowsMadeAndKept()));
    // The list's own rules on its change (the sub-projects' 序号 by places, the notice of another
    // last sub-project) come after the paste's message.
    if (listChanged)
        RowsChanged();
}

void COutlineList::OnUndo() {
    CLombDoc* doc = ListDocument();
    std::optional<CPasteUndo> undo = m_paste.TakeUndo(doc, ListOwner(), m_refusal, ListWindow());
    if (!undo || !doc || !ListOwner())
        return;
    const CSharedNameNotice notice(doc);
    RowsChanging();
    CViewHost* host = FindViewHost(&ListWindow());
    // From the last made row to the first, so that destroying one does not shift those still to
    // go: rows 5 to 7 go as 7, 6, 5. Overwritten rows are put back only afterwards.
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row) {
        CObject* made = RecordAt(row);
        if (!made)
            continue;
        if (host)
            host->RemoveNode(made);
        doc->UpdateAllViews(ListView(), kHintRecordRemoving, made);
        DestroyRecord(*doc, row);
    }
    undo->PutBack();
    std::vector<const CObject*> records;
    for (int row = 0; row < ListSize(); ++row)
        records.push_back(RecordAt(row));
    if (host)
        host->ReshowNodes(records);
    ListChanged();
    ShowList();
    undo->Finish();
}

void COutlineList::AppendRow() {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    if (!doc || !ListOwner())
        return;
    const int index = ListSize();
    RowsChanging();
    InsertNewRecord(*doc, index);
    PlaceNode(index);
    ListChanged();
    ShowRows(index);
}

// Before (offset 0) or after (offset 1) the focused row, which keeps the focus.
void COutlineList::InsertNear(int offset) {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !ListOwner())
        return;
    // An empty list or a lost focus ends here; the derived class chooses between appending and
    // doing nothing.
    if (focus < 0 || focus >= ListSize()) {
        if (InsertsWithoutFocus())
            AppendRow();
        return;
    }
    RowsChanging();
    InsertNewRecord(*doc, focus + offset);
    PlaceNode(focus + offset);
    ListChanged();
    // The focus stays on the row number. With focus 3 and offset 0 the new record is at row 3 and
    // the old one at 4; with offset 1 the old record is still at 3.
    ShowRows(focus);
}

void COutlineList::CopyRow() {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !ListOwner() || focus < 0 || focus >= ListSize())
        return;
    RowsChanging();
    // A failed copy returns after RowsChanging without RowsChanged, as a failed move or an empty
    // drop does, so an override of RowsChanging must not count on its counterpart.
    if (!InsertRecordCopy(*doc, focus))
        return;
    PlaceNode(focus + 1);
    ListChanged();
    ShowRows(focus);
}

void COutlineList::DeleteRow() {
    CLombDoc* doc = ListDocument();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !ListOwner() || focus < 0 || focus >= ListSize())
        return;
    // The question names the formulas that would read nothing once the record is gone.
    const CString question =
        DeleteQuestion(FormulasReading(*doc, {RecordAt(focus)}), "请确认：真的删除当前行吗？");
    if (ListWindow().MessageBox(question, "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const CSharedNameNotice notice(doc);
    CObject* record = RecordAt(focus);
    RowsChanging();
    // The order matters: the node goes and the views let go of the record while the pointer is
    // still valid, and only then is it destroyed.
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->RemoveNode(record);
    doc->UpdateAllViews(ListView(), kHintRecordRemoving, record);
    DestroyRecord(*doc, focus);
    ListChanged();
    ShowRows(std::min(focus, ListSize() - 1));
}

void COutlineList::DeleteAllRows() {
    CLombDoc* doc = ListDocument();
    if (!doc || !ListOwner() || ListSize() == 0)
        return;
    std::vector<const CObject*> records;
    for (int i = 0; i < ListSize(); ++i)
        records.push_back(RecordAt(i));
    const CString question =
        DeleteQuestion(FormulasReading(*doc, records),
                       "请确认：真的删除全部记录吗?\n包括全部子目和定额(含多级子目中的数据)!");
    if (ListWindow().MessageBox(question, "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    const CSharedNameNotice notice(doc);
    RowsChanging();
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->RemoveChildNodes(ListOwner());
    // The views hear of each record while the whole list still exists; the destruction follows in
    // one call.
    for (int i = ListSize() - 1; i >= 0; --i)
        doc->UpdateAllViews(ListView(), kHintRecordRemoving, RecordAt(i));
    DestroyAllRecords(*doc);
    ListChanged();
    ShowRows(-1);
}

void COutlineList::MoveRowUp() {
    const int focus = m_grid.GetFocusRow();
    if (focus >= 1)
        MoveRow(focus, focus - 1);
}

// From the last row the target is one past the end, and MoveRecordTo decides whether to take it.
// If it does, MoveRow clamps the row to the last one.
void COutlineList::MoveRowDown() {
    const int focus = m_grid.GetFocusRow();
    if (focus >= 0)
        MoveRow(focus, focus + 1);
}

void COutlineList::MoveRow(int from, int to) {
    const CSharedNameNotice notice(ListDocument());
    if (!ListOwner())
        return;
    RowsChanging();
    if (!MoveRecordTo(from, to))
        return;
    const int at = std::clamp(to, 0, ListSize() - 1);
    if (CViewHost* host = FindViewHost(&ListWindow())) {
        host->RemoveNode(RecordAt(at));
        host->InsertNodeAt(ListOwner(), RecordAt(at), at);
    }
    ListChanged();
    // The records between the two places each shift by one row, so a move from 2 to 5 repaints
    // rows 2 to 5.
    m_grid.InvalidateRows(std::min(from, at), std::max(from, at));
    SetFocusRow(at);
}

// The list drags copies of its records with their ids; it never removes rows itself. A drop on
// this list during the drag moves them (OnDropRows); a drop anywhere else copies them.
void COutlineList::OnBeginDragRows(const NMVGRID& record) {
    // For row blocks the notification carries the first row in `row` and the last in `col`.
    const int first = record.row;
    const int last = record.col;
    if (m_bDragging || !ListOwner() || first < 0 || last < first || last >= ListSize())
        return;
    const std::unique_ptr<CObject> carrier = CopyRecords(first, last);
    // Set before DragFrom, because a drop on this list arrives in OnDropRows while that call is
    // still running and reads both members. They are cleared once it returns.
    m_drag = RowBlockDrag{ListOwner(), first, last};
    m_bDragging = 1;
    DROPEFFECT effect = DROPEFFECT_NONE;
    transfer::DragFrom(ListDocument(), RecordFormat(), *carrier, effect);
    m_drag = RowBlockDrag();
    m_bDragging = 0;
}

void COutlineList::OnCopyRows(const NMVGRID& record) {
    CLombDoc* doc = ListDocument();
    const int first = record.row;
    const int last = record.col;
    if (!doc || !ListOwner() || first < 0 || last < first || last >= ListSize())
        return;
    // The carrier is a temporary that dies at the end of this statement, so OfferOnClipboard must
    // not keep a reference to it.
    transfer::OfferOnClipboard(*doc, RecordFormat(), *CopyRecords(first, last));
}

// After the focused row, where the copy and import commands put theirs; at the end without one
// or from the last row (for sub-projects the model's place for appended ones).
void COutlineList::OnPasteRows(NMVGRID& record) {
    CLombDoc* doc = ListDocument();
    if (!doc || !ListOwner() || !transfer::ClipboardOffers(RecordFormat()))
        return;
    const CSharedNameNotice notice(doc);
    record.allowed = 1;
    const int focus = m_grid.GetFocusRow();
    // With 5 rows, focus 2 gives target 3, while focus 4 or no focus gives the place below the
    // last row.
    const int target = focus >= 0 && focus < ListSize() - 1 ? focus + 1 : VGRID_BELOW_LAST_ROW;
    // One step Ctrl+Z takes back, as a paste of cells is: the records taken in go again.
    m_paste.BeginBlock(doc, ListOwner());
    RowsChanging();
    const RowDrop pasted = DropRecords(*doc, nullptr, target, nullptr);
    if (pasted.count > 0) {
        m_paste.RecordsTaken(pasted.first, pasted.count);
        ShowTakenRows(pasted, false);
    }
    // Closes the block opened above even when no record was taken in.
    m_paste.EndBlock(m_refusal, ListWindow());
}

void COutlineList::OnDropRows(const NMVGRID& record) {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    const int target = record.row;
    if (!doc || !ListOwner() || target == -1 || target < VGRID_BELOW_LAST_ROW ||
        record.text == "DROPEFFECT_NONE")
        return;
    // Only this list's own drag moves rows; any other drop inserts copies with new ids.
    const bool ownMove = record.text == "DROPEFFECT_MOVE" && m_bDragging;
    RowsChanging();
    const RowDrop drop =
        DropRecords(*doc, record.dataObject, target, ownMove ? &m_drag : nullptr);
    if (drop.count == 0)
        return;
    if (ownMove)
        m_drag = RowBlockDrag(); // the block has moved; a second drop cannot move it again
    ShowTakenRows(drop, ownMove);
}

void COutlineList::ShowTakenRows(const RowDrop& taken, bool moved) {
    if (CViewHost* host = FindViewHost(&ListWindow())) {
        if (moved)
            for (int j = 0; j < taken.count; ++j)
                host->RemoveNode(RecordAt(taken.first + j));
        // Ascending order keeps the indices right: two records taken in at row 3 get nodes at 3
        // and then 4. For a move, the old nodes are all gone by now.
        for (int j = 0; j < taken.count; ++j)
            host->InsertNodeAt(ListOwner(), RecordAt(taken.first + j), taken.first + j);
    }
    ListChanged();
    ShowRows(taken.first);
    SelectGridRows(m_grid, taken.first, taken.count);
}

void COutlineList::OnSetCellText(NMVGRID& record) {
    if (m_paste.Gather(m_grid, record))
        return;
    // Cleared first because StoreCellText may call RefuseCellText, which sets it. The flag, not
    // the return value, decides whether the grid is told of a refusal.
    m_bCellRefused = false;
    StoreCellText(record.row, FieldOf(record.col), record.text);
    if (m_bCellRefused)
        record.allowed = 0;
}

void COutlineList::RefuseCellText(int row, const CString& refusal) {
    m_bCellRefused = true;
    m_grid.InvalidateRow(row);
    m_refusal.Post(ListWindow(), refusal);
}

void COutlineList::OnFormulaButton(const NMVGRID& record) {
    // The editor is closed before the checks and before the formula is read, so the dialog starts
    // from the record as it stands after that.
    m_grid.CloseEditor();
    CLombDoc* doc = ListDocument();
    if (!doc || !ListOwner() || record.row < 0 || record.row >= ListSize() ||
        FieldOf(record.col) != "公式")
        return;
    CFormulaVarDlg dialog(&ListWindow());
    dialog.m_nMode = CFormulaVarDlg::kGlobalVariables;
    dialog.m_pDoc = doc;
    dialog.m_strFormula = FormulaOf(record.row);
    {
        // Lives only as long as the dialog runs; it is gone before the formula is stored below,
        // and cancelling leaves the record untouched.
        const CVirtualGridCtrl::CellDialogTyping typing(
            m_grid, CGridCoord(record.col, record.row), [&dialog] { return dialog.TypedFormula(); });
        if (dialog.DoModal() != IDOK)
            return;
    }
    const CSharedNameNotice notice(doc);
    StoreCellText(record.row, "公式", dialog.m_strFormula);
}
