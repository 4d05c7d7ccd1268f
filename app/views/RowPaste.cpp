#include "app/views/RowPaste.h"

#include "app/grid/GridCtrl.h"
#include "app/grid/GridLayout.h"
#include "app/grid/VirtualGrid.h"
#include "app/grid/VirtualGridNotify.h"
#include "app/views/ColumnCaption.h"
#include "app/views/DeferredMessage.h"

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

void CRowPaste::Refuse(CDeferredMessage& message, CWnd& owner, const CString& refusal,
                       int rowNumber) {
    if (refusal.IsEmpty() || message.IsPending())
        return;
    message.Post(owner, PastedLineRefusal(refusal, rowNumber));
}
