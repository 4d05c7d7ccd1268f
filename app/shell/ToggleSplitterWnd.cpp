/*
 * Builds a static two-pane splitter whose panes can be hidden and shown again by renumbering child
 * window ids, and paints its bars. Toggle picks the direction from the flag Create stored, then
 * hands over to HideLine or ShowLine. These two undo each other: each shifts the pane ids and the
 * size entries alike, changes the count and lays out last. ShowLine depends on the id and size
 * that HideLine parked at the lowered count, so at most one line is hidden at a time.
 */
#include "app/shell/ToggleSplitterWnd.h"

#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CToggleSplitterWnd, CSplitterWnd)

BOOL CToggleSplitterWnd::Create(CWnd* parent, const CRuntimeClass* firstView,
                                const CRuntimeClass* secondView, CCreateContext* context,
                                BOOL sideBySide, UINT id) {
    m_bSideBySide = sideBySide;
    if (!CreateStatic(parent, sideBySide ? 1 : 2, sideBySide ? 2 : 1,
                      WS_CHILD | WS_VISIBLE | WS_BORDER, id))
        return FALSE;
    const CSize initial(100, 100);
    if (firstView)
        CreateView(0, 0, firstView, initial, context);
    if (secondView)
        CreateView(sideBySide ? 0 : 1, sideBySide ? 1 : 0, secondView, initial, context);
    return TRUE;
}

// The index counts places in the full layout, hidden line included. With column 1 hidden,
// Toggle(1) shows it and Toggle(0) does nothing.
void CToggleSplitterWnd::Toggle(int index) {
    const bool columns = m_bSideBySide;
    const int hidden = columns ? m_nHiddenCol : m_nHiddenRow;
    if (hidden == -1)
        HideLine(columns, index);
    else if (index == hidden)
        ShowLine(columns);
}

BOOL CToggleSplitterWnd::IsPaneHidden(int index) const {
    return index == (m_bSideBySide ? m_nHiddenCol : m_nHiddenRow);
}

int CToggleSplitterWnd::LineId(bool columns, int line, int other) const {
    return columns ? IdFromRowCol(other, line) : IdFromRowCol(line, other);
}

// Hides a column or row: its panes take the ids just beyond the lowered count, the panes after
// it move back by one, and its size is kept in the entry beyond the count.
void CToggleSplitterWnd::HideLine(bool columns, int line) {
    int& count = columns ? m_nCols : m_nRows;
    const int others = columns ? m_nRows : m_nCols;
    CRowColInfo* info = columns ? m_pColInfo : m_pRowInfo;
    // The last visible line stays.
    if (line < 0 || line >= count || count < 2)
        return;
    (columns ? m_nHiddenCol : m_nHiddenRow) = line;
    // Activation moves to a neighbour while rows and columns still have their old numbers. Hiding
    // column 0 of 2 activates column 1; hiding column 1 wraps to 0.
    int activeRow = 0, activeCol = 0;
    if (GetActivePane(&activeRow, &activeCol) && (columns ? activeCol : activeRow) == line) {
        const int next = line + 1 < count ? line + 1 : 0;
        if (columns)
            SetActivePane(activeRow, next);
        else
            SetActivePane(next, activeCol);
    }
    // The hidden pane gives up its id first, then the later panes move down in ascending order, so
    // each takes an id just vacated and no two panes share one. Hiding column 0 of 2: pane 0
    // becomes 2, pane 1 becomes 0.
    for (int other = 0; other < others; ++other) {
        if (CWnd* hidden = GetDlgItem(LineId(columns, line, other))) {
            hidden->ShowWindow(SW_HIDE);
            hidden->SetDlgCtrlID(LineId(columns, count, other));
        }
        for (int l = line + 1; l < count; ++l)
            if (CWnd* pane = GetDlgItem(LineId(columns, l, other)))
                pane->SetDlgCtrlID(LineId(columns, l - 1, other));
    }
    // Read before the shift below overwrites this entry.
    const int hiddenSize = info[line].nCurSize;
    for (int l = line; l + 1 < count; ++l)
        info[l] = info[l + 1];
    --count;
    info[count].nIdealSize = hiddenSize;
    RecalcLayout();
}

// Shows the hidden column or row again in its old place, with its old size.
void CToggleSplitterWnd::ShowLine(bool columns) {
    int& hiddenLine = columns ? m_nHiddenCol : m_nHiddenRow;
    const int line = hiddenLine;
    hiddenLine = -1;
    int& count = columns ? m_nCols : m_nRows;
    const int others = columns ? m_nRows : m_nCols;
    CRowColInfo* info = columns ? m_pColInfo : m_pRowInfo;
    // Copied before the count grows, because the shift overwrites this entry unless the hidden
    // line was the last.
    const CRowColInfo hiddenInfo = info[count];
    ++count;
    for (int l = count - 1; l > line; --l)
        info[l] = info[l - 1];
    info[line] = hiddenInfo;
    for (int other = 0; other < others; ++other) {
        CWnd* hidden = GetDlgItem(LineId(columns, count, other));
        // Runs downwards so that each pane moves into a free id; the hidden pane, already looked
        // up, takes the vacated place last.
        for (int l = count - 2; l >= line; --l)
            if (CWnd* pane = GetDlgItem(LineId(columns, l, other)))
                pane->SetDlgCtrlID(LineId(columns, l + 1, other));
        if (hidden) {
            hidden->ShowWindow(SW_SHOWNA);
            hidden->SetDlgCtrlID(LineId(columns, line, other));
        }
    }
    // Lays out only now that count, ids and sizes agree.
    RecalcLayout();
}

namespace {

void Frame(CDC* dc, CRect& rect, COLORREF colour) {
    dc->Draw3dRect(&rect, colour, colour);
}

} // namespace

void CToggleSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
    // Without a device context the area is only invalidated, to be painted later.
    if (!dc) {
        InvalidateRect(&rect, TRUE);
        return;
    }
    const COLORREF light = RGB(192, 192, 192);
    const COLORREF edge = RGB(199, 199, 199);
    CRect part = rect;
    switch (type) {
    case splitBox:
        Frame(dc, part, light);
        part.DeflateRect(1, 1);
        Frame(dc, part, light);
        part.DeflateRect(1, 1);
        dc->FillSolidRect(&part, light);
        Frame(dc, part, light);
        break;
    case splitBar:
        dc->FillSolidRect(&part, RGB(212, 208, 200));
        Frame(dc, part, edge);
        break;
    // Only two nested outlines are drawn; the inside is left unpainted.
    case splitBorder:
        Frame(dc, part, edge);
        part.DeflateRect(1, 1);
        Frame(dc, part, edge);
        break;
    default:
        dc->FillSolidRect(&part, edge);
        break;
    }
}
