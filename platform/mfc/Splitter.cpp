/*
 * Lays out child windows in a grid, paints the bars and borders between them and lets the mouse
 * drag a bar. Every change of size ends in RecalcLayout, which turns ideal sizes into current
 * sizes and start offsets; painting, hit testing and dragging then read those results through
 * CellRect. A drag runs from OnLButtonDown through OnMouseMove to StopTracking, which writes one
 * new ideal size and lays out again. CreateStatic has to come first, since it allocates the row
 * and column entries that the other methods index.
 */
#include "platform/mfc/Splitter.h"

#include "platform/gdi/SystemColors.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/View.h"
#include "platform/ui/Overlay.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// Sizes of the cells along one edge: all but the last take their ideal size (nothing when that is
// below the minimum), the last takes the rest; bars of `gap` lie between them.
std::vector<int> LayOut(CSplitterWnd::CRowColInfo* info, int count, int length, int gap,
                        std::vector<int>& starts) {
    // With length 300, gap 4 and ideal sizes 100, 50 (minimum 60) and a last cell, remaining
    // starts at 292. The sizes become 100, 0 and 192 and the starts 0, 104 and 108, so the last
    // cell ends at 300. A collapsed cell still has its bar after it.
    starts.assign(static_cast<size_t>(count), 0);
    // A window narrower than its bars would give a negative rest; zero keeps the clamp below valid
    // and all sizes non-negative.
    int remaining = std::max(0, length - gap * (count - 1));
    int position = 0;
    std::vector<int> sizes(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        int size = 0;
        if (i == count - 1) {
            size = remaining;
        } else {
            size = info[i].nIdealSize < info[i].nMinSize ? 0 : info[i].nIdealSize;
            // Earlier cells take their room first, so in a small window the later ones shrink to
            // what is left, down to nothing.
            size = std::clamp(size, 0, remaining);
        }
        info[i].nCurSize = size;
        sizes[static_cast<size_t>(i)] = size;
        starts[static_cast<size_t>(i)] = position;
        remaining -= size;
        position += size + gap;
    }
    return sizes;
}

} // namespace

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, DWORD style, UINT id) {
    // The limit of 16 comes from the id scheme: with a column index of 16 or more, IdFromRowCol
    // would give two cells the same id.
    if (!parent || rows < 1 || cols < 1 || rows > 16 || cols > 16)
        return FALSE;
    m_nMaxRows = m_nRows = rows;
    m_nMaxCols = m_nCols = cols;
    m_rowInfo.assign(static_cast<size_t>(rows), CRowColInfo{});
    m_colInfo.assign(static_cast<size_t>(cols), CRowColInfo{});
    // These pointers look into the vectors, so resizing either vector later means setting them
    // again.
    m_pRowInfo = m_rowInfo.data();
    m_pColInfo = m_colInfo.data();
    // The scroll bar styles are dropped because the bars would take part of the client area that
    // the grid is laid out in. Clipping the children keeps OnPaint from drawing over the panes.
    const DWORD windowStyle = (style & ~(WS_HSCROLL | WS_VSCROLL)) | WS_CHILD | WS_CLIPCHILDREN;
    // The window starts with an empty rectangle; the layout follows when a size message reaches
    // OnSize.
    return CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW)), nullptr,
                    windowStyle, CRect(), parent, id);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const {
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    return GetDlgItem(IdFromRowCol(row, col));
}

// Only a direct child counts, so a control inside a pane is refused. The outputs are optional and
// stay untouched on failure.
BOOL CSplitterWnd::IsChildPane(CWnd* wnd, int* row, int* col) {
    if (!wnd || ::GetParent(wnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Reverses IdFromRowCol: an index of 18 is row 1, column 2.
    const int index = wnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
    const int r = index / 16, c = index % 16;
    // The negative test is needed on its own, because division truncates towards zero: an index of
    // -5 would give row 0 and column -5. The visible counts are used here, so a pane in a hidden
    // row or column is not recognised.
    if (index < 0 || r >= m_nRows || c >= m_nCols)
        return FALSE;
    if (row)
        *row = r;
    if (col)
        *col = c;
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* viewClass, SIZE initialSize,
                              CCreateContext* context) {
    // Checked against the counts made at creation, not the visible ones, so a view can also be put
    // into a hidden row or column.
    if (!viewClass || row < 0 || col < 0 || row >= m_nMaxRows || col >= m_nMaxCols)
        return FALSE;
    CCreateContext fromActive;
    if (!context) {
        // The new view joins the document of the view that is active now.
        if (auto* old = dynamic_cast<CView*>(GetActivePane())) {
            fromActive.m_pLastView = old;
            fromActive.m_pCurrentDoc = old->GetDocument();
            if (fromActive.m_pCurrentDoc)
                fromActive.m_pNewDocTemplate = fromActive.m_pCurrentDoc->GetDocTemplate();
        }
        // The substitute context lives on this stack frame, so it is valid only until Create
        // returns.
        context = &fromActive;
    }
    CObject* object = viewClass->CreateObject();
    auto* wnd = dynamic_cast<CWnd*>(object);
    // The class may not be a window class at all; the object is then still owned here and must be
    // deleted.
    if (!wnd) {
        delete object;
        return FALSE;
    }
    // The ideal sizes belong to the whole column and row, so the view created last in a column
    // decides its width. They take effect at the next RecalcLayout.
    m_pColInfo[col].nIdealSize = initialSize.cx;
    m_pRowInfo[row].nIdealSize = initialSize.cy;
    const CRect rect(CPoint(0, 0), initialSize);
    // A failed creation deletes the view.
    return wnd->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, rect, this,
                       static_cast<UINT>(IdFromRowCol(row, col)), context);
}

void CSplitterWnd::DeleteView(int row, int col) {
    CWnd* pane = GetPane(row, col);
    if (!pane)
        return;
    // The frame must let go of the pane before the window is destroyed, or it would go on naming a
    // dead view.
    if (GetActivePane() == pane) {
        if (CFrameWnd* frame = GetParentFrame())
            frame->SetActiveView(nullptr);
    }
    pane->DestroyWindow();
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const {
    current = m_pRowInfo[row].nCurSize;
    minimum = m_pRowInfo[row].nMinSize;
}

// Only stores the wishes; the current size changes when RecalcLayout runs, so several calls can
// share one layout.
void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum) {
    m_pRowInfo[row].nIdealSize = ideal;
    m_pRowInfo[row].nMinSize = minimum;
}

void CSplitterWnd::GetColumnInfo(int col, int& current, int& minimum) const {
    current = m_pColInfo[col].nCurSize;
    minimum = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int ideal, int minimum) {
    m_pColInfo[col].nIdealSize = ideal;
    m_pColInfo[col].nMinSize = minimum;
}

void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd || m_nRows < 1 || m_nCols < 1)
        return;
    CRect client;
    GetClientRect(&client);
    const std::vector<int> widths =
        LayOut(m_pColInfo, m_nCols, client.Width(), m_cxSplitterGap, m_colStart);
    const std::vector<int> heights =
        LayOut(m_pRowInfo, m_nRows, client.Height(), m_cySplitterGap, m_rowStart);
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col) {
            // A cell without a window is skipped but keeps its room in the grid.
            CWnd* pane = GetPane(row, col);
            if (!pane)
                continue;
            CRect rect = CellRect(row, col);
            // The border is limited to half the cell, so a narrow cell cannot yield a negative
            // size: a width of 3 loses 1 on each side and leaves 1.
            rect.DeflateRect(std::min(m_cxBorder, rect.Width() / 2),
                             std::min(m_cyBorder, rect.Height() / 2));
            pane->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        }
    // The old places of bars and borders are stale after a layout, so the whole splitter is
    // painted again.
    Invalidate(TRUE);
}

CRect CSplitterWnd::CellRect(int row, int col) const {
    // The start offsets are empty until the first layout and may lag behind when a count has
    // grown; an empty rectangle stands for a cell that has not been laid out.
    if (row >= static_cast<int>(m_rowStart.size()) || col >= static_cast<int>(m_colStart.size()))
        return CRect();
    return CRect(m_colStart[static_cast<size_t>(col)], m_rowStart[static_cast<size_t>(row)],
                 m_colStart[static_cast<size_t>(col)] + m_pColInfo[col].nCurSize,
                 m_rowStart[static_cast<size_t>(row)] + m_pRowInfo[row].nCurSize);
}

CRect CSplitterWnd::ColumnBarRect(int col) const {
    CRect client;
    GetClientRect(&client);
    const CRect cell = CellRect(0, col);
    // A column from 0 to 100 with a gap of 4 has its bar at 100 to 104, just where LayOut starts
    // the next column. The bar runs the full height, across all rows.
    return CRect(cell.right, client.top, cell.right + m_cxSplitterGap, client.bottom);
}

CRect CSplitterWnd::RowBarRect(int row) const {
    CRect client;
    GetClientRect(&client);
    const CRect cell = CellRect(row, 0);
    return CRect(client.left, cell.bottom, client.right, cell.bottom + m_cySplitterGap);
}

// Both results are set where two bars cross; the callers then prefer the column. The last column
// and row have no bar after them, hence the shortened loops.
void CSplitterWnd::HitBar(CPoint point, int* col, int* row) const {
    *col = *row = -1;
    for (int c = 0; c + 1 < m_nCols; ++c)
        if (ColumnBarRect(c).PtInRect(point))
            *col = c;
    for (int r = 0; r + 1 < m_nRows; ++r)
        if (RowBarRect(r).PtInRect(point))
            *row = r;
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* col) {
    CWnd* pane = nullptr;
    if (CFrameWnd* frame = GetParentFrame())
        pane = frame->GetActiveView();
    // The focus is asked only when the frame has no active view. An active view outside this
    // splitter gives null, without a second try by focus.
    if (!pane)
        pane = GetFocus();
    if (!pane || !IsChildPane(pane, row, col))
        return nullptr;
    return pane;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* wnd) {
    // A window passed in wins over the row and column, which are then not looked at.
    CWnd* pane = wnd ? wnd : GetPane(row, col);
    if (!pane)
        return;
    CFrameWnd* frame = GetParentFrame();
    if (auto* view = dynamic_cast<CView*>(pane); view && frame)
        frame->SetActiveView(view);
    else
        pane->SetFocus();
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

BOOL CSplitterWnd::OnEraseBkgnd(CDC*) {
    return TRUE; // OnPaint covers everything the panes leave
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    for (int col = 0; col + 1 < m_nCols; ++col)
        OnDrawSplitter(&dc, splitBar, ColumnBarRect(col));
    for (int row = 0; row + 1 < m_nRows; ++row)
        OnDrawSplitter(&dc, splitBar, RowBarRect(row));
    // Crossings come after the bars so that a derived class can draw them differently on top.
    for (int row = 0; row + 1 < m_nRows; ++row)
        for (int col = 0; col + 1 < m_nCols; ++col) {
            CRect meet = ColumnBarRect(col) & RowBarRect(row);
            OnDrawSplitter(&dc, splitIntersection, meet);
        }
    for (int row = 0; row < m_nRows; ++row)
        for (int col = 0; col < m_nCols; ++col) {
            const CRect cell = CellRect(row, col);
            if (!cell.IsRectEmpty())
                OnDrawSplitter(&dc, splitBorder, cell);
        }
}

// A derived class can replace the look of any part here, as OnPaint does all its drawing through
// this method.
void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect) {
    if (!dc) {
        InvalidateRect(&rect, TRUE);
        return;
    }
    switch (type) {
    case splitBorder: {
        CRect border = rect;
        dc->Draw3dRect(&border, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHILIGHT));
        // Two nested one-pixel frames fill the default border of 2 pixels that RecalcLayout leaves
        // around a pane.
        border.DeflateRect(1, 1);
        dc->Draw3dRect(&border, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DFACE));
        break;
    }
    case splitBox:
    case splitBar:
    case splitIntersection:
        dc->FillSolidRect(&rect, GetSysColor(COLOR_3DFACE));
        break;
    }
}

// Calling it twice with the same rectangle restores the picture, so each showing must be paired
// with a hiding of exactly that rectangle.
void CSplitterWnd::OnInvertTracker(const CRect& rect) {
    ui::OverlayToggleInvertRect(m_hWnd, rect);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // The message also arrives for child windows; only the splitter's own surface can show a
    // sizing cursor.
    if (hitTest == HTCLIENT && wnd == this) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        int col = -1, row = -1;
        HitBar(point, &col, &row);
        if (col >= 0 || row >= 0) {
            SetCursor(LoadCursor(nullptr, col >= 0 ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
    int col = -1, row = -1;
    HitBar(point, &col, &row);
    if (col < 0 && row < 0)
        return;
    m_nTrackCol = col;
    m_nTrackRow = row;
    CRect client;
    GetClientRect(&client);
    if (col >= 0) {
        m_rectTracker = ColumnBarRect(col);
        // The bar stays between the start of its column and the end of the next.
        const CRect next = CellRect(0, col + 1);
        // The limits hold the range of the bar's left edge, not its outline. With columns at 0 to
        // 100 and 104 to 300 and a gap of 4, the edge may go from 0 to 296. The maximum keeps the
        // range from turning over when the next column is very narrow, as clamp needs its low end
        // first.
        m_rectLimit = CRect(CellRect(0, col).left, client.top,
                            std::max<int>(next.right - m_cxSplitterGap, CellRect(0, col).left),
                            client.bottom);
        // Remembers where in the bar the button went down, so that the bar does not jump to the
        // pointer: a press at 102 on a bar at 100 gives 2.
        m_ptTrackOffset = CPoint(point.x - m_rectTracker.left, 0);
    } else {
        m_rectTracker = RowBarRect(row);
        const CRect next = CellRect(row + 1, 0);
        m_rectLimit = CRect(client.left, CellRect(row, 0).top, client.right,
                            std::max<int>(next.bottom - m_cySplitterGap, CellRect(row, 0).top));
        m_ptTrackOffset = CPoint(0, point.y - m_rectTracker.top);
    }
    m_bTracking = TRUE;
    // With the capture, moves and the button release still arrive when the pointer leaves the
    // splitter.
    SetCapture();
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
    if (!m_bTracking)
        return;
    CRect moved = m_rectTracker;
    if (m_nTrackCol >= 0)
        moved.MoveToX(std::clamp<int>(point.x - m_ptTrackOffset.x, m_rectLimit.left, m_rectLimit.right));
    else
        moved.MoveToY(std::clamp<int>(point.y - m_ptTrackOffset.y, m_rectLimit.top, m_rectLimit.bottom));
    // Without a real move, hiding and showing the tracker again would only flicker.
    if (moved == m_rectTracker)
        return;
    // Hide at the old place, then store, then show at the new one; m_rectTracker must always match
    // what is on the screen.
    OnInvertTracker(m_rectTracker);
    m_rectTracker = moved;
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) {
    if (m_bTracking)
        StopTracking(TRUE);
}

void CSplitterWnd::OnCaptureChanged(CWnd* wnd) {
    // Losing the capture to another window abandons the drag, and the sizes stay as they were.
    if (m_bTracking && wnd != this)
        StopTracking(FALSE);
    CWnd::OnCaptureChanged(wnd);
}

void CSplitterWnd::StopTracking(BOOL accept) {
    if (!m_bTracking)
        return;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; otherwise
    // OnCaptureChanged would come back in here and hide the tracker a second time.
    m_bTracking = FALSE;
    OnInvertTracker(m_rectTracker);
    if (GetCapture() == this)
        ReleaseCapture();
    if (!accept)
        return;
    if (m_nTrackCol >= 0) {
        // The distance from the cell's start to the bar is the new ideal size. Dropped below the
        // minimum, say 30 with a minimum of 50, the column collapses to nothing in LayOut.
        const int size = m_rectTracker.left - CellRect(0, m_nTrackCol).left;
        SetColumnInfo(m_nTrackCol, size, m_pColInfo[m_nTrackCol].nMinSize);
    } else if (m_nTrackRow >= 0) {
        const int size = m_rectTracker.top - CellRect(m_nTrackRow, 0).top;
        SetRowInfo(m_nTrackRow, size, m_pRowInfo[m_nTrackRow].nMinSize);
    }
    RecalcLayout();
}
