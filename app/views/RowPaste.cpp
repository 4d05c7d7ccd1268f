/*
 * Follows a paste into a grid so that it is reported in one message and can be undone as one step.
 * BeginBlock opens the step, AppendRows or RecordsTaken notes new rows, Begin, Gather and End
 * collect a row's cells, Stored takes its outcome, and EndBlock posts the message and keeps the
 * step in m_last if the document changed. KeepList and KeepRow gather functions that restore the
 * old contents, so they have to run before the contents change. TakeUndo hands these functions to
 * a CPasteUndo.
 */
#include "app/views/RowPaste.h"

#include "app/grid/GridCtrl.h"
#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGrid.h"
#include "app/grid/VirtualGridNotify.h"
#include "app/views/ColumnCaption.h"
#include "app/views/DeferredMessage.h"

#include "platform/mfc/Document.h"
#include "platform/mfc/Wnd.h"

#include <algorithm>
#include <utility>

void CPasteUndo::PutBack() {
    // The rows last first, then what the paste kept of its list before them.
    for (auto each = m_putBack.rbegin(); each != m_putBack.rend(); ++each)
        (*each)();
    // Emptied so that a second call restores nothing twice.
    m_putBack.clear();
}

void CPasteUndo::Finish() {
    // The document returns to unmodified only if it was so before the paste and has not been saved
    // since; after a save, undoing makes it differ from the file.
    if (m_doc)
        m_doc->SetModifiedFlag(m_savedSince || m_wasModified ? TRUE : FALSE);
}

void CRowPaste::KeepList() {
    if (!m_step || m_step->listKept)
        return;
    // Set before the keeper is asked, so the list is kept at most once per step, even if there is
    // no keeper or it returns nothing.
    m_step->listKept = true;
    if (!m_step->keeping.list)
        return;
    if (auto putBack = m_step->keeping.list())
        m_step->putBack.push_back(std::move(putBack));
}

void CRowPaste::KeepRow(int row) {
    if (!m_step || row < 0)
        return;
    m_step->pasted = true;
    // A row the paste made goes again when it is undone: nothing of it to keep.
    if (m_firstNew >= 0 && row >= m_firstNew && row < m_firstNew + m_made)
        return;
    // The list goes in ahead of its rows, because PutBack runs the functions backwards.
    KeepList();
    if (!m_step->keeping.row)
        return;
    if (auto putBack = m_step->keeping.row(row))
        m_step->putBack.push_back(std::move(putBack));
}

void CRowPaste::Begin(int row) {
    m_row = row;
    m_cells.clear();
    // KeepRow returns early for row -1, so the paste is noted here for that case.
    if (m_inBlock && m_step)
        m_step->pasted = true;
    // Runs before any cell is stored, while the row still has its old values.
    KeepRow(row);
}

void CRowPaste::Begin(NMVGRID& record, bool rowHoldsRecord) {
    // Row -1 makes Gather and End ignore this row's cells.
    Begin(rowHoldsRecord ? record.row : -1);
    record.allowed = rowHoldsRecord ? 1 : 0;
    NoteFieldsLeft(record.row, record.fieldsLeft);
}

void CRowPaste::Begin(const NMGRIDCTRL& record, bool rowHoldsRecord) {
    Begin(rowHoldsRecord ? record.iRow : -1);
    NoteFieldsLeft(record.iRow, record.iFieldsLeft);
}

void CRowPaste::NoteFieldsLeft(int row, int fields) {
    if (!m_inBlock)
        return;
    if (m_blockFirstRow < 0)
        m_blockFirstRow = row;
    if (fields <= 0)
        return;
    if (++m_outcome.linesCut == 1)
        m_outcome.firstCut = PastedFieldsLeft(row - m_blockFirstRow + 1, fields);
}

bool CRowPaste::Gather(const CVirtualGridCtrl& grid, const NMVGRID& record, bool toggle) {
    if (m_row < 0 || record.row != m_row)
        return false;
    PastedCell cell;
    cell.col = record.col;
    cell.field = ColumnField(grid, record.col);
    cell.caption = ColumnCaption(grid, record.col);
    if (toggle)
        cell.toggle = true;
    else
        cell.text = record.text;
    // A toggle is never marked read-only; that mark is taken over for text cells alone.
    cell.readOnly = !toggle && record.readOnly != 0;
    m_cells.push_back(std::move(cell));
    return true;
}

bool CRowPaste::Gather(CGridCtrl& grid, int row, int col) {
    if (m_row < 0 || row != m_row)
        return false;
    grid.SetModified(FALSE, row, col);
    PastedCell cell;
    cell.col = col;
    cell.text = grid.GetItemText(row, col);
    m_cells.push_back(std::move(cell));
    return true;
}

std::vector<PastedCell> CRowPaste::End(int row) {
    std::vector<PastedCell> cells;
    // Cells are handed over only for the row that Begin opened, but the gathering is reset either
    // way, so a second End gives an empty list.
    if (m_row >= 0 && row == m_row)
        cells = std::move(m_cells);
    m_row = -1;
    m_cells.clear();
    return cells;
}

void CRowPaste::BeginBlock(CDocument* doc, const void* list, PasteKeeping keeping) {
    // Drops a step left open; m_last stays, so the previous paste can still be undone if this one
    // changes nothing. Without a document there is no step, but outcomes are still counted and
    // reported.
    m_step.reset();
    if (doc) {
        m_step.emplace();
        m_step->doc = doc;
        m_step->list = list;
        m_step->keeping = std::move(keeping);
        // Both are taken before anything changes: EndBlock compares the count, and Finish needs
        // the earlier flag.
        m_step->countBefore = doc->GetModificationCount();
        m_step->wasModified = doc->IsModified() != FALSE;
    }
    m_inBlock = true;
    m_firstLineRow = -1;
    m_blockFirstRow = -1;
    m_firstNew = -1;
    m_made = 0;
    m_outcome = PasteOutcome();
    m_refusedNewRows.clear();
}

void CRowPaste::AppendRows(int firstNew, int wanted, int lines,
                           const std::function<int(int count, CString& why)>& append) {
    if (wanted <= 0)
        return;
    if (m_step)
        m_step->pasted = true;
    // The list is kept before append alters it.
    KeepList();
    CString why;
    // The answer is held within 0 to wanted, so m_made and notMade cannot go negative.
    const int made = std::clamp(append(wanted, why), 0, wanted);
    m_firstNew = firstNew;
    m_made = made;
    // The lines fill the rows from their first on: the last `wanted` of them were to go into
    // rows after the last.
    m_firstLineRow = firstNew + wanted - lines;
    if (made < wanted) {
        m_outcome.lines = lines;
        m_outcome.notMade = wanted - made;
        m_outcome.whyNotMade = why;
    }
}

void CRowPaste::MadeRowsMoved(int first) {
    // Keeps the range of made rows true after they change place, since KeepRow and Stored test
    // against it.
    if (m_inBlock && m_made > 0)
        m_firstNew = first;
}

void CRowPaste::RecordsTaken(int first, int count) {
    if (!m_inBlock || count <= 0)
        return;
    if (m_step)
        m_step->pasted = true;
    m_firstNew = first;
    m_made = count;
}

int CRowPaste::RowsMadeAndKept() const {
    return m_made - int(m_refusedNewRows.size());
}

std::vector<int> CRowPaste::RowsToRemove() const {
    // Reversed so that, with refusals noted from the top down, rows are removed from the bottom
    // up: for 10 and 12, removing 12 first leaves 10 in place.
    return std::vector<int>(m_refusedNewRows.rbegin(), m_refusedNewRows.rend());
}

void CRowPaste::Stored(int row, const CString& refusal, int rowNumber, CDeferredMessage& message,
                       CWnd& owner) {
    if (refusal.IsEmpty())
        return;
    const bool made = m_inBlock && m_firstNew >= 0 && row >= m_firstNew && row < m_firstNew + m_made;
    const CString told = made ? PastedNewLineRefusal(refusal, row - m_firstLineRow + 1)
                              : PastedLineRefusal(refusal, rowNumber);
    if (made)
        m_refusedNewRows.push_back(row);
    // Outside a block there is no summary to wait for, so the refusal is posted at once unless a
    // message is already pending.
    if (!m_inBlock) {
        if (!message.IsPending())
            message.Post(owner, told);
        return;
    }
    // Only the first refusal's text is kept; later ones add to the count.
    if (++m_outcome.refused == 1)
        m_outcome.firstRefusal = told;
}

void CRowPaste::EndBlock(CDeferredMessage& message, CWnd& owner, const CString& note) {
    if (!m_inBlock)
        return;
    m_inBlock = false;
    if (RowsMadeAndKept() > 0)
        m_outcome.note = note;
    // A paste that changed the document is the step to take back; one that changed nothing
    // leaves the last one as it was.
    if (m_step && m_step->pasted && m_step->doc->GetModificationCount() != m_step->countBefore) {
        m_step->countAfter = m_step->doc->GetModificationCount();
        if (RowsMadeAndKept() > 0) {
            m_step->firstMade = m_firstNew;
            // Refused rows are left out: 3 made and 1 refused give 2.
            m_step->made = RowsMadeAndKept();
        }
        // The keepers have done their work; the functions in putBack are what an undo needs.
        m_step->keeping = PasteKeeping();
        m_last = std::move(m_step);
    }
    m_step.reset();
    const CString text = PasteOutcomeText(m_outcome);
    m_outcome = PasteOutcome();
    m_firstNew = -1;
    m_made = 0;
    m_refusedNewRows.clear();
    // A message already pending has precedence, and this summary is then dropped.
    if (!text.IsEmpty() && !message.IsPending())
        message.Post(owner, text);
}

bool CRowPaste::CanUndo(const CDocument* doc, const void* list) const {
    // Any later modification moves the count past countAfter and rules the undo out, since
    // restoring old rows would run over newer changes.
    return m_last && doc && m_last->doc == doc && m_last->list == list &&
           doc->GetModificationCount() == m_last->countAfter;
}

std::optional<CPasteUndo> CRowPaste::TakeUndo(CDocument* doc, const void* list,
                                              CDeferredMessage& message, CWnd& owner) {
    if (!CanUndo(doc, list)) {
        // Separates a paste overtaken by other changes, which is now forgotten, from having none
        // for this list; a paste kept for another list stays.
        const bool stale = m_last && doc && m_last->doc == doc && m_last->list == list;
        if (stale)
            m_last.reset();
        if (!message.IsPending())
            message.Post(owner, stale ? CString("粘贴之后预算又有了别的修改，那次粘贴已不能撤消。")
                                      : CString("没有可以撤消的粘贴：表格中只能撤消刚做的粘贴（Ctrl+Z）。"));
        return std::nullopt;
    }
    Step step = std::move(*m_last);
    // Taken out of m_last, so one paste cannot be undone twice.
    m_last.reset();
    CPasteUndo undo;
    undo.m_doc = step.doc;
    undo.m_putBack = std::move(step.putBack);
    undo.m_firstMade = step.firstMade;
    undo.m_made = step.made;
    undo.m_wasModified = step.wasModified;
    // The paste changed the document and CanUndo found no change after it, so an unmodified
    // document must have been saved in between.
    undo.m_savedSince = doc->IsModified() == FALSE;
    return undo;
}
