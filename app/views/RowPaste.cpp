#include "app/views/RowPaste.h"

#include "app/grid/GridCtrl.h"
#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGrid.h"
#include "app/grid/VirtualGridNotify.h"
#include "app/views/ColumnCaption.h"
#include "app/views/DeferredMessage.h"

#include <algorithm>
#include <utility>

void CRowPaste::Begin(int row) {
    m_row = row;
    m_cells.clear();
}

void CRowPaste::Begin(NMVGRID& record, bool rowHoldsRecord) {
    Begin(rowHoldsRecord ? record.row : -1);
    record.allowed = rowHoldsRecord ? 1 : 0;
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
    if (m_row >= 0 && row == m_row)
        cells = std::move(m_cells);
    m_row = -1;
    m_cells.clear();
    return cells;
}

void CRowPaste::BeginBlock() {
    m_inBlock = true;
    m_firstLineRow = -1;
    m_firstNew = -1;
    m_made = 0;
    m_outcome = PasteOutcome();
    m_refusedNewRows.clear();
}

void CRowPaste::AppendRows(int firstNew, int wanted, int lines,
                           const std::function<int(int count, CString& why)>& append) {
    if (wanted <= 0)
        return;
    CString why;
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

int CRowPaste::RowsMadeAndKept() const {
    return m_made - int(m_refusedNewRows.size());
}

std::vector<int> CRowPaste::RowsToRemove() const {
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
    if (!m_inBlock) {
        if (!message.IsPending())
            message.Post(owner, told);
        return;
    }
    if (++m_outcome.refused == 1)
        m_outcome.firstRefusal = told;
}

void CRowPaste::EndBlock(CDeferredMessage& message, CWnd& owner, const CString& note) {
    if (!m_inBlock)
        return;
    m_inBlock = false;
    if (RowsMadeAndKept() > 0)
        m_outcome.note = note;
    const CString text = PasteOutcomeText(m_outcome);
    m_outcome = PasteOutcome();
    m_firstNew = -1;
    m_made = 0;
    m_refusedNewRows.clear();
    if (!text.IsEmpty() && !message.IsPending())
        message.Post(owner, text);
}
