// The cell grid's geometry, painting, scrolling and printing. The grid scrolls by pixels over the
// scrollable rows and columns while the heading rows and columns stay; painting covers only the
// cells inside the area to paint.
#include "app/grid/GridCtrl.h"

#include "app/grid/GridDrawing.h"
#include "app/grid/GridExtents.h"
#include "app/grid/TitleTip.h"
#include "platform/base/OleDate.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <cstring>
#include <ctime>

using griddraw::FillSolid;

namespace {

// Compares height, weight, italic, underline, strikeout and face name. Descriptions that differ
// only in other LOGFONT fields count as the same font.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           std::strcmp(a.lfFaceName, b.lfFaceName) == 0;
}

// The font a cell draws with: the grid's own when the description is the grid's, else one made
// for the drawing and deleted by the holder.
class CellFont {
public:
    // Selects the font at once, so whatever is drawn while the holder lives uses it. The
    // description is read here and not kept.
    CellFont(HDC dc, const LOGFONT& font, const LOGFONT& gridFont, HFONT gridHandle) : m_dc(dc) {
        // Without a grid font handle even a matching description gets a font of its own.
        if (SameFont(font, gridFont) && gridHandle) {
            m_old = SelectObject(dc, gridHandle);
            // m_made stays null here, which tells the destructor to leave the grid's font alone.
            return;
        }
        m_made = CreateFontIndirect(&font);
        m_old = SelectObject(dc, m_made);
    }
    ~CellFont() {
        // The earlier font goes back first, because a font must not be deleted while it is
        // selected into a device context.
        SelectObject(m_dc, m_old);
        if (m_made)
            DeleteObject(m_made);
    }
    // A copy would restore and delete the same font a second time.
    CellFont(const CellFont&) = delete;
    CellFont& operator=(const CellFont&) = delete;

private:
    // Must stay valid until the holder is gone, since the destructor selects into it.
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
    // Null while the grid's own font is in use; otherwise owned by this holder.
    HFONT m_made = nullptr;
};

// Both rectangles have inclusive edges: a right edge of 99 meets a left edge of 99 but not one of
// 100.
bool Overlaps(const RECT& a, const RECT& b) {
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

} // namespace

// ---- Geometry --------------------------------------------------------------------------------

namespace {

// The first scrollable row (column) shown at a scroll position: the first one at or after the
// fixed ones that starts at least the position past their end, the last one at the latest.
int FirstShown(const CGridExtents& sizes, int fixed, int position) {
    const int last = sizes.Count() - 1;
    // With at most one scrollable index there is nothing to choose. When every row is a heading
    // the result equals the count, which is no valid index, so callers have to allow for it.
    if (fixed >= last)
        return fixed;
    // A position inside a row moves on to the next one, so the first row shown is whole. With one
    // heading row and rows 20 high, position 30 looks for offset 50; rows start at 0, 20, 40 and
    // 60, which gives row 3.
    const int first = sizes.FirstReaching(sizes.Offset(fixed) + position);
    // Keeps at least the last scrollable row in view, however far the position goes.
    return std::clamp(first, fixed, last);
}

} // namespace

// Worked out from the scroll bars on each call and stored nowhere, so setting a scroll position is
// all it takes to move the geometry.
CGridCellPos CGridCtrl::GetTopleftNonFixedCell() const {
    return CGridCellPos(FirstShown(m_arRowHeights, m_nFixedRows, GetScrollPos32(SB_VERT)),
                        FirstShown(m_arColWidths, m_nFixedCols, GetScrollPos32(SB_HORZ)));
}

// Gives the cell's upper left corner in client coordinates. It fails for an invalid cell and for
// one scrolled out before the first shown, but a cell beyond the right or bottom edge of the
// window still gets its origin.
BOOL CGridCtrl::GetCellOrigin(int row, int col, POINT* point) const {
    if (!IsValid(row, col) || !point)
        return FALSE;
    const CGridCellPos topLeft = GetTopleftNonFixedCell();
    if ((col >= m_nFixedCols && col < topLeft.col) || (row >= m_nFixedRows && row < topLeft.row))
        return FALSE;
    // A heading column keeps its plain offset, and a scrollable one is measured from the first
    // shown. With headings 50 wide, the first shown at offset 250 and this column at 450, x is 50
    // + 450 - 250 = 250.
    const long x = col < m_nFixedCols ? m_arColWidths.Offset(col)
                                      : GetFixedColumnWidth() + m_arColWidths.Offset(col) -
                                            m_arColWidths.Offset(topLeft.col);
    const long y = row < m_nFixedRows ? m_arRowHeights.Offset(row)
                                      : GetFixedRowHeight() + m_arRowHeights.Offset(row) -
                                            m_arRowHeights.Offset(topLeft.row);
    // The bound leaves headroom in an int for the widths and edges that callers add to the origin.
    point->x = int(std::min<long>(x, INT_MAX / 4));
    point->y = int(std::min<long>(y, INT_MAX / 4));
    return TRUE;
}

// The right and bottom edges are inclusive: a column 80 wide at x 50 gives right 129. Code that
// passes the rectangle to a fill or to InvalidateRect has to add 1 to both.
BOOL CGridCtrl::GetCellRect(int row, int col, RECT* rect) const {
    POINT origin;
    if (!rect || !GetCellOrigin(row, col, &origin))
        return FALSE;
    rect->left = origin.x;
    rect->top = origin.y;
    rect->right = origin.x + GetColumnWidth(col) - 1;
    rect->bottom = origin.y + GetRowHeight(row) - 1;
    return TRUE;
}

BOOL CGridCtrl::GetTextRect(int row, int col, RECT* rect) const {
    return GetCellRect(row, col, rect); // no image list is ever set, so no cell has an image
}

// Fails when either corner cell has no origin, so a range whose first cell is scrolled out has no
// rectangle even if its later cells are in view.
BOOL CGridCtrl::GetCellRangeRect(const CGridCellRange& range, RECT* rect) const {
    POINT first;
    RECT last;
    if (!rect || !GetCellOrigin(range.minRow, range.minCol, &first) ||
        !GetCellRect(range.maxRow, range.maxCol, &last))
        return FALSE;
    *rect = RECT{first.x, first.y, last.right, last.bottom};
    return TRUE;
}

namespace {

// The row or column at a coordinate along one axis: the fixed ones from 0, then the scrollable
// ones from the first shown; -1 before 0, in the fixed band when it is not allowed, or beyond the
// last. The one at a coordinate is the first whose end lies beyond it.
int IndexAt(long at, const CGridExtents& sizes, int fixed, int firstShown, BOOL allowFixed) {
    const long fixedExtent = sizes.Offset(fixed);
    if (at < 0 || (!allowFixed && at < fixedExtent))
        return -1;
    // Turns the coordinate into an offset from the grid's start. With headings 50 wide and the
    // first shown column at offset 250, x 70 becomes 70 - 50 + 250 = 270.
    const long offset = at < fixedExtent ? at : at - fixedExtent + sizes.Offset(firstShown);
    const int index = sizes.LastWithin(offset);
    // A coordinate past the last row or column yields an index outside the count, which is
    // reported as -1.
    return index < sizes.Count() ? index : -1;
}

} // namespace

// Row and column are looked up separately, so one can be -1 while the other is valid; callers have
// to test both.
CGridCellPos CGridCtrl::GetCellFromPt(POINT point, BOOL allowFixed) const {
    const CGridCellPos topLeft = GetTopleftNonFixedCell();
    return CGridCellPos(IndexAt(point.y, m_arRowHeights, m_nFixedRows, topLeft.row, allowFixed),
                        IndexAt(point.x, m_arColWidths, m_nFixedCols, topLeft.col, allowFixed));
}

namespace {

// How far the rows (columns) from the first shown reach into the client area: the last one that
// starts inside it, its end edge, and whether it ends beyond the area.
struct Reach {
    // Lies below the first index when there is nothing scrollable, which makes the resulting range
    // empty.
    int last;
    // In client coordinates, one pixel past the last one shown, and not limited to the client
    // area.
    long end;
    bool cut;
};

Reach ReachInto(const CGridExtents& sizes, int first, long start, long limit) {
    const int count = sizes.Count();
    // No scrollable rows or columns: the last index falls before the first, and the end stays at
    // the headings' edge.
    if (first >= count)
        return Reach{std::min(first, count - 1), start, false};
    // The first one from `first` on whose end reaches the limit; none: all of them.
    const long base = sizes.Offset(first) - start;
    // With rows 20 high, first row 3 and start 20, base is 60 - 20 = 40. A limit of 100 looks for
    // offset 140, where row 7 starts, so row 6 is the last one. The lower bound keeps the first
    // row in the result even if the headings fill the area.
    const int reaching = std::max(sizes.FirstReaching(limit + base), first + 1) - 1;
    // Even the full extent falls short of the limit, so the last row or column is shown whole with
    // empty space after it.
    if (reaching >= count)
        return Reach{count - 1, sizes.Total() - base, false};
    const long end = sizes.Offset(reaching + 1) - base;
    // An end exactly on the limit still fits and does not count as cut.
    return Reach{reaching, end, end > limit};
}

} // namespace

// The range includes a last row or column that is only partly in view. Without a window the client
// area counts as empty.
CGridCellRange CGridCtrl::GetVisibleNonFixedCellRange(RECT* rect) const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    const CGridCellPos topLeft = GetTopleftNonFixedCell();
    const Reach rows = ReachInto(m_arRowHeights, topLeft.row, GetFixedRowHeight(), client.bottom);
    const Reach cols = ReachInto(m_arColWidths, topLeft.col, GetFixedColumnWidth(), client.right);
    // The rectangle starts at the client's corner and so takes in the headings. Its right and
    // bottom are exclusive and mark where the cells stop, which is what EraseBkgnd and the grid
    // lines in OnDraw rely on.
    if (rect)
        *rect = RECT{0, 0, int(std::min<long>(cols.end, client.right)),
                     int(std::min<long>(rows.end, client.bottom))};
    return CGridCellRange(topLeft.row, topLeft.col, rows.last, cols.last);
}

// The same walk as for the visible range, less a cut last row or column: rows 3 to 8 with row 8
// cut give 3 to 7.
CGridCellRange CGridCtrl::GetUnobstructedNonFixedCellRange() const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    const CGridCellPos topLeft = GetTopleftNonFixedCell();
    const Reach rows = ReachInto(m_arRowHeights, topLeft.row, GetFixedRowHeight(), client.bottom);
    const Reach cols = ReachInto(m_arColWidths, topLeft.col, GetFixedColumnWidth(), client.right);
    // A last row or column that does not fit wholly is left out (unless it is the first).
    return CGridCellRange(topLeft.row, topLeft.col,
                          rows.cut && rows.last > topLeft.row ? rows.last - 1 : rows.last,
                          cols.cut && cols.last > topLeft.col ? cols.last - 1 : cols.last);
}

// Tests the upper left corner alone, so a cell cut off at the right or bottom edge counts as
// visible. Cells scrolled out before the first shown already fail in GetCellOrigin.
BOOL CGridCtrl::IsCellVisible(int row, int col) const {
    POINT origin;
    if (!m_hWnd || !GetCellOrigin(row, col, &origin))
        return FALSE;
    RECT client;
    GetClientRect(m_hWnd, &client);
    return origin.x < client.right && origin.y < client.bottom;
}

// Returns FALSE without marking anything while drawing is switched off or the cell is out of view.
BOOL CGridCtrl::InvalidateCellRect(const CGridCellPos& cell) {
    if (!m_hWnd || !m_bAllowDraw || !IsCellVisible(cell.row, cell.col))
        return FALSE;
    RECT rect;
    if (!GetCellRect(cell.row, cell.col, &rect))
        return FALSE;
    // The cell rectangle is inclusive but InvalidateRect leaves out right and bottom. Without the
    // extra pixel the cell's last column and row, where the grid lines run, would keep their old
    // contents.
    rect.right += 1;
    rect.bottom += 1;
    return InvalidateRect(m_hWnd, &rect, TRUE);
}

// Measures the text as one line in the grid's font and adds a margin on each side. It gives a zero
// size when no device context can be had.
SIZE CGridCtrl::GetTextExtent(const CString& text, BOOL semiBold) {
    HDC dc = GetDC(m_hWnd);
    if (!dc)
        return SIZE{0, 0};
    LOGFONT font = m_Logfont;
    if (semiBold)
        font.lfWeight = FW_SEMIBOLD;
    HFONT made = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(dc, made);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), text.GetLength(), &size);
    SelectObject(dc, old);
    DeleteObject(made);
    ReleaseDC(m_hWnd, dc);
    size.cx += 2 * m_nMargin;
    size.cy += 2 * m_nMargin;
    return size;
}

// Measures with the cell's own font on the caller's device context, which gets its earlier font
// back before the return.
SIZE CGridCtrl::GetCellExtent(int row, int col, HDC dc) {
    const CGridCtrlCell* cell = GetCell(row, col);
    if (!cell || !dc)
        return SIZE{0, 0};
    LOGFONT font = cell->m_lfFont;
    // A heading turns semibold when its row or column holds the current cell, so it is measured at
    // that weight to fit in either state.
    if (IsCellFixed(row, col))
        font.lfWeight = FW_SEMIBOLD;
    HFONT made = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(dc, made);
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT fills in the rectangle and draws nothing. Unless the cell's format asks for a
    // single line, line breaks in the text add to the height.
    DrawText(dc, cell->m_strText.c_str(), cell->m_strText.GetLength(), &measured,
             DT_CALCRECT | DT_NOPREFIX | ((cell->m_nFormat & DT_SINGLELINE) ? DT_SINGLELINE : 0));
    SelectObject(dc, old);
    DeleteObject(made);
    // PaintCellText takes one margin on each side, so the width has two margins to spare. Text 40
    // by 13 with a margin of 3 gives 52 by 19.
    return SIZE{measured.right - measured.left + 4 * m_nMargin,
                measured.bottom - measured.top + 2 * m_nMargin};
}

// ---- Scrolling -------------------------------------------------------------------------------

int CGridCtrl::GetScrollPos32(int bar, BOOL track) const {
    // Without a window the grid counts as unscrolled, so the cell geometry can still be worked
    // out.
    if (!m_hWnd)
        return 0;
    SCROLLINFO info;
    // The tracking position is asked of the bar because the scroll message itself carries just 16
    // bits of it, too few for a tall grid.
    info.fMask = track ? SIF_TRACKPOS : SIF_POS;
    if (!GetScrollInfo(m_hWnd, bar, &info))
        return 0;
    return track ? info.nTrackPos : info.nPos;
}

// Moves the bar alone and repaints no cells; that is left to the caller. Scroll reads the position
// back afterwards to learn whether it changed.
BOOL CGridCtrl::SetScrollPos32(int bar, int pos, BOOL redraw) {
    if (!m_hWnd)
        return FALSE;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(m_hWnd, bar, &info, redraw);
    return TRUE;
}

// Matches page size and range of both bars to the client area and the grid's extents. It has to
// run again after a change to either.
void CGridCtrl::ResetScrollBars() {
    if (!m_bAllowDraw || !m_hWnd)
        return;
    RECT area;
    GetClientRect(m_hWnd, &area);
    area.left += GetFixedColumnWidth();
    area.top += GetFixedRowHeight();
    // When the headings fill the window there is no room to scroll, and the bars stay as they
    // were.
    if (area.left >= area.right || area.top >= area.bottom)
        return;
    if (!IsValid(GetUnobstructedNonFixedCellRange()))
        return;
    const long scrollWidth = area.right - area.left;
    const long scrollHeight = area.bottom - area.top;
    SCROLLINFO page;
    page.fMask = SIF_PAGE;
    page.nPage = UINT(scrollWidth);
    // The page sizes are set without redrawing, as the range calls below redraw both bars.
    SetScrollInfo(m_hWnd, SB_HORZ, &page, FALSE);
    page.nPage = UINT(scrollHeight);
    SetScrollInfo(m_hWnd, SB_VERT, &page, FALSE);
    const long height = GetVirtualHeight() - GetFixedRowHeight();
    const long width = GetVirtualWidth() - GetFixedColumnWidth();
    // The range is inclusive, hence the extent less one. A height of 1000 in an area of 300 gives
    // a maximum of 999, and with a page of 300 the bar stops at 700, where the last pixel comes
    // into view. A maximum of 0 also stops the line-down and page-down steps in Scroll.
    m_nVScrollMax = scrollHeight >= height ? 0 : int(std::min<long>(height - 1, INT_MAX / 2));
    m_nHScrollMax = scrollWidth >= width ? 0 : int(std::min<long>(width - 1, INT_MAX / 2));
    SetScrollRange(m_hWnd, SB_VERT, 0, m_nVScrollMax, TRUE);
    SetScrollRange(m_hWnd, SB_HORZ, 0, m_nHScrollMax, TRUE);
}

namespace {

// The scroll position at which the given scrollable row or column is the first one shown.
long StartOf(const CGridExtents& sizes, int fixed, int index) {
    // The inverse of FirstShown: with one heading row and rows 20 high, row 3 has position 60 - 20
    // = 40, and position 40 leads back to row 3.
    return sizes.Offset(index) - sizes.Offset(fixed);
}

} // namespace

void CGridCtrl::OnHScroll(UINT code) {
    Scroll(SB_HORZ, code);
}

void CGridCtrl::OnVScroll(UINT code) {
    Scroll(SB_VERT, code);
}

// Scrolling along one bar. A line is the first visible scrollable column (row), a page the
// scrollable area; the codes of both bars have the same numbers (SB_LINEUP is SB_LINELEFT ...).
void CGridCtrl::Scroll(int bar, UINT code) {
    // Scrolling takes the keyboard focus to the grid, also when it is started by EnsureVisible.
    if (GetFocus() != m_hWnd)
        SetFocus(m_hWnd);
    if (m_pTitleTip)
        m_pTitleTip->Hide();
    const bool horz = bar == SB_HORZ;
    // Kept for the comparison at the end, which decides whether anything has to be repainted.
    const int pos = GetScrollPos32(bar);
    const CGridCellPos topLeft = GetTopleftNonFixedCell();
    const int first = horz ? topLeft.col : topLeft.row;
    const int fixed = horz ? m_nFixedCols : m_nFixedRows;
    const int max = horz ? m_nHScrollMax : m_nVScrollMax;
    auto size = [&](int index) { return horz ? GetColumnWidth(index) : GetRowHeight(index); };
    RECT area;
    GetClientRect(m_hWnd, &area);
    // Leaves out the headings that stay put along this axis. The other headings move with the
    // cells and remain in the area: scrolling sideways repaints the column headings but not the
    // row headings.
    if (horz)
        area.left = GetFixedColumnWidth();
    else
        area.top = GetFixedRowHeight();
    const int page = horz ? area.right - area.left : area.bottom - area.top;
    switch (code) {
    case SB_LINEDOWN:
        if (pos < max)
            SetScrollPos32(bar, pos + size(first));
        break;
    case SB_LINEUP:
        // The test against the fixed count keeps the step from being measured with a heading row
        // or column.
        if (pos > 0 && first > fixed)
            SetScrollPos32(bar, std::max(0, pos - size(first - 1)));
        break;
    case SB_PAGEDOWN:
        if (pos < max)
            SetScrollPos32(bar, std::min(max, pos + page));
        break;
    case SB_PAGEUP:
        SetScrollPos32(bar, std::max(0, pos - page));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The bar does not move its own position during a drag, so the tracking position is copied
        // into it.
        SetScrollPos32(bar, GetScrollPos32(bar, TRUE));
        // Many positions lead to the same first cell, so a drag repaints only once another row or
        // column comes first.
        if (GetTopleftNonFixedCell() == topLeft)
            return;
        break;
    case SB_TOP:
    case SB_BOTTOM:
        SetScrollPos32(bar, code == SB_TOP ? 0 : max);
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    default:
        return;
    }
    // Reads the position back instead of trusting the step asked for, so a step that moved nothing
    // causes no repaint.
    if (GetScrollPos32(bar) != pos)
        InvalidateRect(m_hWnd, &area, TRUE);
}

// Scrolls both axes as far as needed to show the cell, then repaints the whole client area whether
// or not anything moved.
void CGridCtrl::EnsureVisible(int row, int col) {
    if (!m_hWnd || !IsValid(row, col))
        return;
    // As many line steps as the cell lies beyond the visible range, taken at once.
    const CGridCellRange range = GetVisibleNonFixedCellRange();
    // Works out the new first row or column for one axis and sets the bar. The visible range was
    // taken before either bar moved, so the two calls do not affect each other.
    auto bring = [this](int bar, int index, int shownFirst, int shownLast, int fixed,
                        const CGridExtents& sizes, int max) {
        // Headings stay on screen, so nothing scrolls along this axis.
        if (index < fixed)
            return;
        int first = shownFirst;
        // With rows 3 to 8 visible and row 10 wanted, the first shown becomes 3 + 2 = 5. The count
        // is in rows, not pixels, so with uneven heights the cell can still end up cut.
        if (index > shownLast)
            first += index - shownLast;
        else if (index < shownFirst)
            first = index;
        first = std::clamp(first, fixed, std::max(fixed, sizes.Count() - 1));
        // A start beyond the bar's maximum is held at the maximum.
        SetScrollPos32(bar, int(std::min<long>(StartOf(sizes, fixed, first), max)));
    };
    bring(SB_HORZ, col, range.minCol, range.maxCol, m_nFixedCols, m_arColWidths, m_nHScrollMax);
    bring(SB_VERT, row, range.minRow, range.maxRow, m_nFixedRows, m_arRowHeights, m_nVScrollMax);
    RECT client;
    GetClientRect(m_hWnd, &client);
    RECT rect;
    // Measured anew from the moved bars. The visible range counts a partly shown last row or
    // column, so a cell there gets no jump above and is brought in by one more line step here.
    if (GetCellRect(row, col, &rect)) {
        if (rect.right > client.right && col >= m_nFixedCols)
            OnHScroll(SB_LINERIGHT);
        if (rect.bottom > client.bottom && row >= m_nFixedRows)
            OnVScroll(SB_LINEDOWN);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CGridCtrl::OnMouseWheel(int delta) {
    // This value of the setting means a page for each notch instead of a number of lines.
    if (m_nRowsPerWheelNotch == static_cast<UINT>(-1)) {
        // The division drops part notches: a delta of 240 gives two pages, one of 60 none.
        const int pages = delta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(pages); ++i)
            ::PostMessage(m_hWnd, WM_VSCROLL, pages > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return;
    }
    // Multiplying before dividing lets a part notch count: a delta of 60 at 3 rows gives 180 / 120
    // = 1 line. The cap of 100 bounds both the product and the number of messages posted.
    const int lines = delta * int(std::min<UINT>(m_nRowsPerWheelNotch, 100)) / WHEEL_DELTA;
    for (int i = 0; i < std::abs(lines); ++i)
        ::PostMessage(m_hWnd, WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

void CGridCtrl::OnSize() {
    static bool inSize = false; // shared by all grids: a size change inside another waits
    if (inSize || !m_hWnd)
        return;
    // Setting the scroll bars can show or hide them, which changes the client area and brings
    // another size message while this one is being handled. The flag ends that recursion.
    inSize = true;
    if (GetFocus() != m_hWnd && m_hEditor)
        SetFocus(m_hWnd);
    ResetScrollBars();
    inSize = false;
}

// A colour that still equals the remembered system colour is taken as not customised and follows
// the new scheme; other colours stay as they were set.
void CGridCtrl::OnSysColorChange() {
    if (m_crTextColour == m_crWindowText)
        m_crTextColour = GetSysColor(COLOR_WINDOWTEXT);
    if (m_crTextBkColour == m_crWindowColour)
        m_crTextBkColour = GetSysColor(COLOR_WINDOW);
    if (m_crBkColour == m_crShadow)
        m_crBkColour = GetSysColor(COLOR_3DSHADOW);
    if (m_crFixedTextColour == m_crWindowText)
        m_crFixedTextColour = GetSysColor(COLOR_WINDOWTEXT);
    if (m_crFixedBkColour == m_cr3DFace)
        m_crFixedBkColour = GetSysColor(COLOR_3DFACE);
    // The remembered colours are renewed last. Renewed earlier, they would no longer match the old
    // colours tested above, and those would not be updated.
    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = GetSysColor(COLOR_WINDOW);
    m_cr3DFace = GetSysColor(COLOR_3DFACE);
    m_crShadow = GetSysColor(COLOR_3DSHADOW);
}

// ---- Painting --------------------------------------------------------------------------------

void CGridCtrl::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc) {
        RECT clip;
        GetClipBox(dc, &clip);
        // With an empty clip box there is no area to buffer, so the drawing goes straight to the
        // window.
        if (!m_bDoubleBuffer || IsRectEmpty(&clip))
            OnDraw(dc);
        else
            griddraw::PaintOffScreen(dc, clip, [this](HDC memory) { OnDraw(memory); });
    }
    // Called even when no device context came back, so that each BeginPaint has its EndPaint.
    EndPaint(m_hWnd, &ps);
    // Whatever moved the current cell or scrolled the grid painted it anew.
    PlaceCaret();
}

void CGridCtrl::PlaceCaret() {
    RECT cell;
    // Fails when there is no valid current cell and also when that cell is scrolled out before the
    // first shown; both cases go on to the fallback below.
    if (GetCellRect(m_idCurrentCell.row, m_idCurrentCell.col, &cell)) {
        ++cell.bottom; // the cell's rectangle leaves out its last row of pixels
        ui::PlaceTypingSpot(m_hWnd, cell);
        return;
    }
    // No current cell, or one out of sight: the first cell below and beside the fixed ones.
    const LONG left = GetFixedColumnWidth();
    const LONG top = GetFixedRowHeight();
    // Without data rows there is no row to measure, so the spot gets no height.
    const LONG height = GetRowCount() > GetFixedRowCount() ? GetRowHeight(GetFixedRowCount()) : 0;
    ui::PlaceTypingSpot(m_hWnd, RECT{left, top, left, top + height});
}

// Fills the background in strips: headings, cells, then the empty space to the right and below.
// The visible rectangle's right and bottom edges are where cells end and empty space begins.
void CGridCtrl::EraseBkgnd(HDC dc) {
    RECT clip;
    GetClipBox(dc, &clip);
    RECT visible;
    GetVisibleNonFixedCellRange(&visible);
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    // The row headings' strip, with the corner included, down to the end of the last row.
    if (clip.left < fixedWidth && clip.top < visible.bottom)
        FillSolid(dc, RECT{clip.left, clip.top, fixedWidth, visible.bottom}, m_crFixedBkColour);
    // The column headings' strip, which begins on the last pixel column of the row headings.
    if (clip.top < fixedHeight && clip.right > fixedWidth && clip.left < visible.right)
        FillSolid(dc, RECT{fixedWidth - 1, clip.top, visible.right, fixedHeight}, m_crFixedBkColour);
    RECT both;
    // The visible rectangle includes the headings, so the fill is moved in to start after them.
    if (IntersectRect(&both, &visible, &clip))
        FillSolid(dc, RECT{std::max<LONG>(fixedWidth, both.left), std::max<LONG>(fixedHeight, both.top),
                           both.right, both.bottom},
                  m_crTextBkColour);
    if (visible.right < clip.right)
        FillSolid(dc, RECT{visible.right, clip.top, clip.right, clip.bottom}, m_crBkColour);
    // Stops at the end of the last column, since the strip to the right already runs to the bottom
    // of the clip box.
    if (visible.bottom < clip.bottom && clip.left < visible.right)
        FillSolid(dc, RECT{clip.left, visible.bottom, visible.right, clip.bottom}, m_crBkColour);
}

// Paints the background, then the headings, the cells and last the grid lines, each limited to the
// clip box or the visible range. The same routine serves the window and the off-screen buffer.
void CGridCtrl::OnDraw(HDC dc) {
    RECT clip;
    if (GetClipBox(dc, &clip) == 0)
        return;
    EraseBkgnd(dc);
    const int fixedWidth = GetFixedColumnWidth();
    const int fixedHeight = GetFixedRowHeight();
    RECT visibleRect;
    const CGridCellRange visible = GetVisibleNonFixedCellRange(&visibleRect);
    // Cell rectangles are inclusive and the clip box is not; taking one off makes the two fit for
    // Overlaps.
    const RECT clipInclusive{clip.left, clip.top, clip.right - 1, clip.bottom - 1};
    // Walks rows from top and columns from left, skipping what lies before the clip box and
    // stopping after it.
    auto drawBlock = [&](int firstRow, int lastRow, int top, int firstCol, int lastCol, int left,
                         bool fixed) {
        int y = top;
        for (int row = firstRow; row <= lastRow; ++row) {
            const int height = GetRowHeight(row);
            if (y > clip.bottom)
                break;
            // A row wholly above the clip box just moves y on, without a walk through its columns.
            if (y + height - 1 < clip.top) {
                y += height;
                continue;
            }
            int x = left;
            for (int col = firstCol; col <= lastCol; ++col) {
                const int width = GetColumnWidth(col);
                if (x > clip.right)
                    break;
                const RECT rect{x, y, x + width - 1, y + height - 1};
                if (rect.right >= clip.left && Overlaps(rect, clipInclusive)) {
                    if (fixed || IsCellFixed(row, col))
                        DrawFixedCell(dc, row, col, rect);
                    else
                        DrawCell(dc, row, col, rect);
                }
                x += width;
            }
            y += height;
        }
    };
    drawBlock(0, m_nFixedRows - 1, 0, 0, m_nFixedCols - 1, 0, true);
    // The headings of the scrollable columns show also while the grid has no data rows, and the
    // row headings while it has no scrollable columns.
    const bool rowsShown = visible.minRow >= 0 && visible.minRow <= visible.maxRow && visible.minRow < m_nRows;
    // An empty range has its last index below its first, which these tests turn into nothing to
    // draw.
    const bool colsShown = visible.minCol >= 0 && visible.minCol <= visible.maxCol && visible.minCol < m_nCols;
    if (rowsShown)
        drawBlock(visible.minRow, visible.maxRow, fixedHeight, 0, m_nFixedCols - 1, 0, true);
    if (colsShown)
        drawBlock(0, m_nFixedRows - 1, 0, visible.minCol, visible.maxCol, fixedWidth, true);
    if (rowsShown && colsShown)
        drawBlock(visible.minRow, visible.maxRow, fixedHeight, visible.minCol, visible.maxCol,
                  fixedWidth, false);
    // The lines come after the cells because each cell's fill covers the pixels they run on.
    if (m_nGridLines == GVL_NONE || !IsValid(visible))
        return;
    if (m_nGridLines & GVL_VERT) {
        int x = fixedWidth;
        for (int col = visible.minCol; col <= visible.maxCol; ++col) {
            x += GetColumnWidth(col);
            // Runs on the column's last pixel. With headings 50 wide and a first column of 80, x
            // becomes 130 and the line stands at 129, the cell rectangle's right edge.
            griddraw::DrawLine(dc, x - 1, fixedHeight, x - 1, visibleRect.bottom, m_crGridColour);
        }
    }
    if (m_nGridLines & GVL_HORZ) {
        int y = fixedHeight;
        for (int row = visible.minRow; row <= visible.maxRow; ++row) {
            y += GetRowHeight(row);
            griddraw::DrawLine(dc, fixedWidth, y - 1, visibleRect.right, y - 1, m_crGridColour);
        }
    }
}

// The rectangle of the merged block a cell belongs to: right and bottom from the block's last
// cell, left and top from its owner's cell, moved to the first visible scrollable column and row
// when the owner is scrolled out. The owner's row and column come back too.
BOOL CGridCtrl::BlockRect(int row, int col, RECT* rect, bool raiseBothEdges, int* ownerRow,
                          int* ownerCol) const {
    const CGridCtrlCell* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    int r = row;
    int c = col;
    // A covered cell leads to its owner. If the owner's position is not valid, the cell stands for
    // itself.
    if (cell->m_bCovered && IsValid(cell->m_nOwnerRow, cell->m_nOwnerCol)) {
        r = cell->m_nOwnerRow;
        c = cell->m_nOwnerCol;
    }
    const CGridCtrlCell* owner = GetCell(r, c);
    // The spans count the rows and columns added to the owner: an owner in row 2 with a row span
    // of 2 reaches row 4, and 0 means no extension. The block is held to the grid's last row and
    // column.
    const int lastRow = std::min(r + owner->m_nRowSpan, m_nRows - 1);
    const int lastCol = std::min(c + owner->m_nColSpan, m_nCols - 1);
    const CGridCellPos topLeft = GetTopleftNonFixedCell();
    int firstRow = r;
    int firstCol = c;
    // A scrolled-out cell has no origin, so the block's visible part starts at the first column
    // shown.
    if (firstCol >= m_nFixedCols && firstCol < topLeft.col)
        firstCol = topLeft.col;
    if (firstRow >= m_nFixedRows && firstRow < topLeft.row)
        firstRow = topLeft.row;
    if (!raiseBothEdges && firstCol != c)
        firstRow = r; // a heading block moves along one direction only
    RECT first;
    RECT last;
    // On failure the three results are left untouched, and the callers go on with the cell's own
    // rectangle.
    if (!GetCellRect(firstRow, firstCol, &first) || !GetCellRect(lastRow, lastCol, &last))
        return FALSE;
    *rect = RECT{first.left, first.top, last.right, last.bottom};
    *ownerRow = r;
    *ownerCol = c;
    return TRUE;
}

// The rectangle is a copy, so taking off the margins does not reach the caller.
void CGridCtrl::PaintCellText(HDC dc, const CString& text, UINT format, RECT rect) {
    SetBkMode(dc, TRANSPARENT);
    rect.left += m_nMargin;
    rect.right -= m_nMargin;
    // The right and bottom edges are inclusive; the text area takes the last pixel too.
    RECT area{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    DrawText(dc, text.c_str(), text.GetLength(), &area, format);
}

// Draws a heading, or the whole merged block it belongs to. Each cell of a block that comes up for
// painting draws the block anew, so it appears whichever of its cells lies in the clip box.
BOOL CGridCtrl::DrawFixedCell(HDC dc, int row, int col, RECT rect, BOOL) {
    if (!m_bAllowDraw)
        return FALSE;
    const CGridCtrlCell* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    UINT format = cell->m_nFormat;
    if (cell->m_bCovered || cell->OwnsBlock()) {
        int ownerRow = row;
        int ownerCol = col;
        RECT block;
        if (BlockRect(row, col, &block, false, &ownerRow, &ownerCol)) {
            // From here on the owner stands in for the cell: its text, colours and font are used,
            // and its row and column are compared with the current cell.
            rect = block;
            row = ownerRow;
            col = ownerCol;
            cell = GetCell(row, col);
            format = cell->m_nFormat;
            if (row + cell->m_nRowSpan <= m_nFixedRows)
                format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
        }
    }
    const bool printing = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
    // On a raster printer headings get no fill, and the paper shows through.
    if (!printing)
        FillSolid(dc, RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1},
                  cell->m_crBkClr == CLR_GRID_DEFAULT ? m_crFixedBkColour : cell->m_crBkClr);
    ::SetTextColor(dc, cell->m_crFgClr == CLR_GRID_DEFAULT ? m_crFixedTextColour : cell->m_crFgClr);
    const int saved = SaveDC(dc);
    LOGFONT font = cell->m_lfFont;
    const CGridCellPos focus = m_idCurrentCell;
    // Headings in the current cell's row or column stand out by a semibold font and a sunken edge.
    const bool focusHeading = focus.IsValid() && (row == focus.row || col == focus.col);
    if (focusHeading)
        font.lfWeight = FW_SEMIBOLD;
    {
        // The inner block ends before RestoreDC, so the holder puts the earlier font back and
        // deletes its own while the device context is still in the state it found.
        CellFont selected(dc, font, m_Logfont, m_hGridFont);
        if (!focusHeading) {
            const COLORREF light = GetSysColor(COLOR_3DHIGHLIGHT);
            const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
            // Light at the top and left and dark at the right and bottom make the heading look
            // raised.
            griddraw::DrawLine(dc, rect.right, rect.top, rect.left, rect.top, light);
            griddraw::DrawLine(dc, rect.left, rect.top, rect.left, rect.bottom, light);
            griddraw::DrawLine(dc, rect.right, rect.top, rect.right, rect.bottom, dark);
            griddraw::DrawLine(dc, rect.right, rect.bottom, rect.left, rect.bottom, dark);
            // Keeps the text off the pixels of the edge.
            InflateRect(&rect, -1, -1);
        } else {
            // DrawEdge takes an exclusive right and bottom, so the inclusive rectangle grows by
            // one.
            RECT edge{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
            DrawEdge(dc, &edge, BDR_SUNKENINNER, BF_RECT);
            InflateRect(&rect, -1, -1);
        }
        PaintCellText(dc, cell->m_strText, format, rect);
    }
    RestoreDC(dc, saved);
    return TRUE;
}

BOOL CGridCtrl::DrawCell(HDC dc, int row, int col, RECT rect, BOOL) {
    if (!m_bAllowDraw)
        return FALSE;
    const CGridCtrlCell* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    if (cell->m_bCovered || cell->OwnsBlock()) {
        int ownerRow = row;
        int ownerCol = col;
        RECT block;
        // A block of data cells can be scrolled out along both axes, so its top and left edges may
        // both move to the first cell shown.
        if (BlockRect(row, col, &block, true, &ownerRow, &ownerCol)) {
            rect = block;
            // The owner supplies text, colours, font and state, so a block looks focused or
            // selected according to its owner.
            cell = GetCell(ownerRow, ownerCol);
        }
    }
    // CLR_GRID_DEFAULT marks a colour the cell does not set itself, so the grid's colour applies.
    const COLORREF background = cell->m_crBkClr == CLR_GRID_DEFAULT ? m_crTextBkColour : cell->m_crBkClr;
    const COLORREF text = cell->m_crFgClr == CLR_GRID_DEFAULT ? m_crTextColour : cell->m_crFgClr;
    const int saved = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    const bool printing = GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
    // A raster printer gets the plain cell colours: focus, selection and drop highlight belong to
    // the screen.
    if (printing) {
        FillSolid(dc, RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1}, background);
        ::SetTextColor(dc, text);
    } else if (cell->m_nState & GVIS_FOCUSED) {
        // The focus cell's frame is black while the keys go to the grid, grey otherwise.
        const RECT whole{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
        // Focus is tested before selection, so a cell with both states keeps its plain background
        // and gets the frame.
        FillSolid(dc, whole, background);
        HBRUSH frame = griddraw::HoldsKeyboard(m_hWnd)
                           ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))
                           : GetSysColorBrush(COLOR_BTNSHADOW);
        FrameRect(dc, &whole, frame);
        InflateRect(&rect, -1, -1);
        ::SetTextColor(dc, text);
    } else if (cell->m_nState & GVIS_SELECTED) {
        const bool active = griddraw::HoldsKeyboard(m_hWnd);
        FillSolid(dc, RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1},
                  griddraw::SelectionBackground(active));
        ::SetTextColor(dc, griddraw::SelectionText(active));
    } else {
        FillSolid(dc, RECT{rect.left, rect.top, rect.right + 1, rect.bottom + 1}, background);
        ::SetTextColor(dc, text);
    }
    if (!printing && (cell->m_nState & GVIS_DROPHILITED)) {
        // In a focused cell the rectangle has already shrunk by a pixel, so this frame lies inside
        // the focus frame.
        const RECT whole{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
        FrameRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    {
        CellFont selected(dc, cell->m_lfFont, m_Logfont, m_hGridFont);
        PaintCellText(dc, cell->m_strText, cell->m_nFormat, rect);
    }
    RestoreDC(dc, saved);
    return TRUE;
}

// Draws one cell at once, outside the paint cycle. With no device context given it takes the
// window's and releases it again; a caller's own stays with the caller.
BOOL CGridCtrl::RedrawCell(int row, int col, HDC dc) {
    if (!m_bAllowDraw || !IsCellVisible(row, col))
        return FALSE;
    RECT rect;
    if (!GetCellRect(row, col, &rect))
        return FALSE;
    const bool own = dc == nullptr;
    if (own) {
        dc = GetDC(m_hWnd);
        if (!dc) {
            // With no device context to be had, the cell is left to the next paint and still
            // reported as handled.
            InvalidateCellRect(CGridCellPos(row, col));
            return TRUE;
        }
        SelectObject(dc, m_hGridFont);
    }
    BOOL drawn = FALSE;
    if (IsCellFixed(row, col)) {
        drawn = DrawFixedCell(dc, row, col, rect, TRUE);
    } else {
        drawn = DrawCell(dc, row, col, rect, TRUE);
        // Drawing the cell has filled over the grid lines on its last pixel row and column, so
        // they are put back. Headings draw their own edges and need none.
        HPEN pen = CreatePen(PS_SOLID, 0, m_crGridColour);
        HGDIOBJ old = SelectObject(dc, pen);
        if (m_nGridLines & GVL_HORZ) {
            MoveToEx(dc, rect.left, rect.bottom, nullptr);
            // LineTo leaves out its end point, so the line goes one pixel further to cover the
            // corner.
            LineTo(dc, rect.right + 1, rect.bottom);
        }
        if (m_nGridLines & GVL_VERT) {
            MoveToEx(dc, rect.right, rect.top, nullptr);
            LineTo(dc, rect.right, rect.bottom + 1);
        }
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    if (own)
        ReleaseDC(m_hWnd, dc);
    return drawn;
}

// ---- Printing --------------------------------------------------------------------------------
//
// A page is laid out in a logical space as wide as the grid plus margins and as high as the
// paper's proportions make it; each page is drawn into a metafile of that size and played scaled
// onto the printer's page.

int CGridCtrl::PageRowsFor(int firstRow) const {
    int rows = 0;
    long height = 0;
    for (int row = firstRow; row < m_nRows; ++row) {
        height += GetRowHeight(row);
        // The count test gives a row taller than the page a page of its own, so a valid first row
        // yields at least 1 and the loops that step by this result move on. With a page height of
        // 100 and rows of 40, the heights run 40, 80, 120, which gives 2 rows.
        if (height > m_nPageHeight && rows > 0)
            break;
        ++rows;
    }
    return rows;
}

// Sets up the font, character size, paper size and page height that OnPrint works with, so it has
// to come before the first page. A grid without data rows leaves the print info as it was.
void CGridCtrl::OnBeginPrinting(HDC dc, CGridPrintInfo* info) {
    if (!dc || !info || m_nRows <= m_nFixedRows)
        return;
    // A font left from an earlier print that was not ended is deleted here instead of leaking.
    if (m_hPrinterFont)
        DeleteObject(m_hPrinterFont);
    m_hPrinterFont = CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                "Times New Roman");
    // Measured on the screen because column widths and row heights are in screen pixels too, and
    // the logical page shares that space.
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, m_hPrinterFont);
    SIZE sample{};
    GetTextExtentPoint32(screen, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ", 52,
                         &sample);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    m_CharSize = SIZE{std::max<LONG>(1, sample.cx / 52), std::max<LONG>(1, sample.cy)};
    m_PaperSize = SIZE{GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    // Four character widths for each side, the same margin that OnPrint uses.
    const long margins = 8 * m_CharSize.cx;
    m_LogicalPageSize.cx = LONG(std::min<long>(GetVirtualWidth() + margins, INT_MAX / 4));
    // Gives the logical page the paper's proportions: a width of 1000 on paper of 4800 by 6600
    // gives 1000 * 6600 / 4800 = 1375. A paper width of 0 leaves no height, and OnPrint then draws
    // nothing.
    m_LogicalPageSize.cy =
        m_PaperSize.cx > 0 ? LONG(long(m_LogicalPageSize.cx) * m_PaperSize.cy / m_PaperSize.cx) : 0;
    // Of the six character heights, three lie above the column headings and two hold the footer,
    // which leaves one between the rows and the footer.
    m_nPageHeight = m_LogicalPageSize.cy - 6 * m_CharSize.cy - GetFixedRowHeight();
    UINT pages = 0;
    // Counts pages by the same steps OnPrint uses to find a page's first row; the two have to stay
    // alike, or rows would be missing or repeated.
    for (int row = m_nFixedRows; row < m_nRows; row += PageRowsFor(row))
        ++pages;
    info->m_nMaxPage = pages;
    info->m_nCurPage = 1;
}

void CGridCtrl::PrintColumnHeadings(HDC dc, CGridPrintInfo*) {
    int y = 0;
    for (int row = 0; row < m_nFixedRows; ++row) {
        int x = 0;
        for (int col = 0; col < m_nCols; ++col) {
            // Positions are summed from the sizes, since GetCellRect follows the scroll position
            // and paper does not. The caller sets the viewport origin to where the headings
            // belong.
            const RECT rect{x, y, x + GetColumnWidth(col) - 1, y + GetRowHeight(row) - 1};
            DrawFixedCell(dc, row, col, rect);
            x += GetColumnWidth(col);
        }
        y += GetRowHeight(row);
    }
}

void CGridCtrl::PrintHeader(HDC dc, CGridPrintInfo* info) {
    LOGFONT font;
    GetObject(m_hPrinterFont, sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    RECT rect = info->m_rectDraw;
    char title[256] = {};
    LoadString(nullptr, 57344, title, sizeof(title)); // the application's title
    DrawText(dc, title, -1, &rect, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Climbs from the grid's parent to the nearest window with a title and centres that title;
    // without one the middle stays empty.
    for (HWND window = GetParent(m_hWnd); window; window = GetParent(window)) {
        const CString title = ui::GetWindowText(window);
        if (title.IsEmpty())
            continue;
        DrawText(dc, title.c_str(), title.GetLength(), &rect,
                 DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        break;
    }
    griddraw::DrawLine(dc, rect.left, rect.bottom, rect.right, rect.bottom, RGB(0, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bold);
}

void CGridCtrl::PrintFooter(HDC dc, CGridPrintInfo* info) {
    RECT rect = info->m_rectDraw;
    griddraw::DrawLine(dc, rect.left, rect.top, rect.right, rect.top, RGB(0, 0, 0));
    // Moves the text half a character height down, clear of the line above it.
    OffsetRect(&rect, 0, m_CharSize.cy / 2);
    LOGFONT font;
    GetObject(m_hPrinterFont, sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirect(&font);
    HGDIOBJ old = SelectObject(dc, bold);
    SetBkMode(dc, TRANSPARENT);
    CString page;
    page.Format("Page %u of %u", info->m_nCurPage, info->m_nMaxPage);
    DrawText(dc, page.c_str(), page.GetLength(), &rect,
             DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    char date[128] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The date and time take the form of the current locale.
    std::strftime(date, sizeof(date), "%c", &local);
    DrawText(dc, date, -1, &rect, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(bold);
}

// Draws one page into a metafile: header, column headings, rows and footer, moving the viewport
// origin so that each table part can draw from 0. Each call finds its own rows from the page
// number.
void CGridCtrl::OnPrint(HDC dc, CGridPrintInfo* info) {
    // The font is missing until OnBeginPrinting has run, and the page height is not positive when
    // the headings and the space around them leave no room for rows.
    if (!dc || !info || !m_hPrinterFont || m_nPageHeight <= 0)
        return;
    const int margin = 4 * m_CharSize.cx;
    // The frame is in hundredths of a millimetre, 2540 to the inch, at 96 logical units to the
    // inch: a width of 960 becomes 25400, or 254 mm.
    const RECT frame{0, 0, int(std::min<long>(m_LogicalPageSize.cx * 2540L / 96, INT_MAX / 4)),
                     int(std::min<long>(m_LogicalPageSize.cy * 2540L / 96, INT_MAX / 4))};
    HDC page = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
    HGDIOBJ oldFont = SelectObject(page, m_hPrinterFont);
    // A copy, so the drawing rectangles set for header and footer do not reach the caller's print
    // info.
    CGridPrintInfo local = *info;
    local.m_rectDraw = RECT{margin, 0, m_LogicalPageSize.cx - margin, 2 * m_CharSize.cy};
    PrintHeader(page, &local);
    // The header takes two character heights, and a third keeps it apart from the headings.
    int y = 3 * m_CharSize.cy;
    SetViewportOrgEx(page, margin, y, nullptr);
    PrintColumnHeadings(page, &local);
    y += GetFixedRowHeight();
    // The rows of the earlier pages are skipped by the rule that counted the pages.
    int row = m_nFixedRows;
    // Pages count from 1, so page 1 skips nothing. With two rows to a page, page 3 starts four
    // rows after the headings.
    for (UINT p = 1; p < info->m_nCurPage && row < m_nRows; ++p)
        row += PageRowsFor(row);
    const int rows = row < m_nRows ? PageRowsFor(row) : 0;
    SetViewportOrgEx(page, margin, y, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(page, pen);
    // Starts at 0 because the viewport origin already lies below the column headings.
    int top = 0;
    for (int i = 0; i < rows; ++i, ++row) {
        int x = 0;
        const int height = GetRowHeight(row);
        for (int col = 0; col < m_nCols; ++col) {
            const int width = GetColumnWidth(col);
            const RECT rect{x, top, x + width - 1, top + height - 1};
            if (IsCellFixed(row, col))
                DrawFixedCell(page, row, col, rect);
            else
                DrawCell(page, row, col, rect);
            // Lines are drawn cell by cell on the cell's last pixels, after its fill, as on the
            // screen.
            if (m_nGridLines & GVL_HORZ) {
                MoveToEx(page, x - 1, top + height - 1, nullptr);
                LineTo(page, x + width - 1, top + height - 1);
                // The first row also gets a line above it, and below the first column gets one at
                // its left, to close the table's outline.
                if (i == 0) {
                    MoveToEx(page, x - 1, top - 1, nullptr);
                    LineTo(page, x + width - 1, top - 1);
                }
            }
            if (m_nGridLines & GVL_VERT) {
                MoveToEx(page, x + width - 1, top, nullptr);
                LineTo(page, x + width - 1, top + height);
                if (col == 0) {
                    MoveToEx(page, x - 1, top, nullptr);
                    LineTo(page, x - 1, top + height);
                }
            }
            x += width;
        }
        top += height;
    }
    SelectObject(page, oldPen);
    DeleteObject(pen);
    // The footer's rectangle counts from the corner of the page, so the shift for the table is
    // undone.
    SetViewportOrgEx(page, 0, 0, nullptr);
    local.m_rectDraw = RECT{margin, m_LogicalPageSize.cy - 2 * m_CharSize.cy,
                            m_LogicalPageSize.cx - margin, m_LogicalPageSize.cy};
    PrintFooter(page, &local);
    SelectObject(page, oldFont);
    HENHMETAFILE metafile = CloseEnhMetaFile(page);
    // The logical page has the paper's proportions, so filling the paper scales both directions
    // nearly alike.
    const RECT target{0, 0, m_PaperSize.cx, m_PaperSize.cy};
    PlayEnhMetaFile(dc, metafile, &target);
    DeleteEnhMetaFile(metafile);
}

void CGridCtrl::OnEndPrinting(HDC, CGridPrintInfo*) {
    if (m_hPrinterFont)
        DeleteObject(m_hPrinterFont);
    // Cleared so that the handle is not used or deleted again; OnPrint draws nothing until the
    // next OnBeginPrinting.
    m_hPrinterFont = nullptr;
}
