// Painting of the virtual grid: the header band, the fixed band, the data cells with their check
// boxes, images and texts, the grid lines and the focus frame. Every visible cell's content and
// look is asked of the parent at paint time; only cells inside the area to paint are painted, so
// a paint costs the same whatever the number of rows.
#include "app/grid/VirtualGrid.h"

#include "app/grid/GridDrawing.h"
#include "app/grid/VirtualGridEditor.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <vector>

using griddraw::FillSolid;

namespace {

// IntersectRect yields FALSE when the rectangles only touch or when one is empty, so a band
// without width, such as the fixed band of a grid with no fixed columns, counts as not hit and is
// not painted.
bool Intersects(const RECT& a, const RECT& b) {
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// 1 is right and 2 is centre; any other value falls back to left.
UINT AlignmentFormat(int alignment) {
    return alignment == 1 ? DT_RIGHT : alignment == 2 ? DT_CENTER : DT_LEFT;
}

} // namespace

// Besides the focus frame, this decides whether PrepareCellColors uses selection colours and
// whether DrawCellDefault hides the text under the editor. With m_bEditing set and m_bRowSelect
// clear it is FALSE, so the whole selection loses its highlight while a cell is edited; in
// row-select mode the highlight stays.
BOOL CVirtualGridCtrl::IsFocusShown() const {
    return m_bAllowSelect && !((m_bEditing || m_bAlwaysEdit) && !m_bRowSelect);
}

void CVirtualGridCtrl::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc) {
        const RECT area = ps.rcPaint;
        if (!m_bDoubleBuffered || IsRectEmpty(&area))
            PaintAll(dc, area);
        else
            griddraw::PaintOffScreen(dc, area,
                                     [this, &area](HDC memory) { PaintAll(memory, area); });
    }
    EndPaint(m_hWnd, &ps);
    // Whatever moved the current cell or scrolled the grid painted it anew.
    PlaceCaret();
}

// Tells the system where typing takes place, in client coordinates. A focus row alone is not
// enough: without columns there is no cell to measure, so the fallback below is used.
void CVirtualGridCtrl::PlaceCaret() {
    if (m_focus.row >= 0 && m_pColumns->GetCount() > 0) {
        ui::PlaceTypingSpot(m_hWnd, GetCellRect(m_focus));
        return;
    }
    // No current cell: where the first row's first cell comes.
    const RECT data = GetDataRect();
    // The spot has no width, only the height of one row: with data.left 30, data.top 20 and a row
    // height of 18 it is 30,20 to 30,38.
    ui::PlaceTypingSpot(m_hWnd,
                        RECT{data.left, data.top, data.left, data.top + m_pRows->m_nHeight});
}

// Works front to back: each band is painted and then cut out of the clip region, so whatever is
// painted later cannot run over it. Changing the order of the steps, or dropping an exclusion,
// lets scrolled sections, cells or grid lines cover the header and the fixed band.
void CVirtualGridCtrl::PaintAll(HDC dc, const RECT& area) {
    // The matching RestoreDC undoes the font and all the clip exclusions made below, so the
    // context goes back to OnPaint or the off-screen painter as it came.
    const int saved = SaveDC(dc);
    SelectObject(dc, GetFont());
    const RECT header = GetHeaderRect();
    const RECT fixed = GetFixedRect();
    if (m_bShowHeader && header.bottom > header.top) {
        RECT fixedHeader = header;
        fixedHeader.right = fixed.right;
        if (Intersects(area, fixedHeader))
            PaintHeaderBand(dc, TRUE);
        // Excluded even if it was not painted just now. A scrolled section may lie partly under
        // the fixed ones: with fixed columns up to 100, a section at 80 to 160 shows only from 100
        // on.
        ExcludeClipRect(dc, fixedHeader.left, fixedHeader.top, fixedHeader.right,
                        fixedHeader.bottom);
        if (Intersects(area, header))
            PaintHeaderBand(dc, FALSE);
        ExcludeClipRect(dc, header.left, header.top, header.right, header.bottom);
    }
    PaintEmptyArea(dc);
    if (GetFixedCount() > 0 && Intersects(area, fixed)) {
        PaintFixedBand(dc, area);
        if (m_bGridLines)
            PaintFixedLines(dc);
        // The fixed band's own lines are already drawn here; from now on PaintLines cannot touch
        // the band.
        ExcludeClipRect(dc, fixed.left, fixed.top, fixed.right, fixed.bottom);
    }
    if (m_nVisibleCols > 0 && m_nVisibleRows > 0) {
        // The open editor is a window lying over its cell. Its rectangle comes in screen
        // coordinates and is mapped to the grid's client area, then cut out so that neither the
        // cells nor the grid lines are painted over it.
        if (m_bEditing && m_pEdit && m_pEdit->m_hWnd) {
            RECT editor;
            GetWindowRect(m_pEdit->m_hWnd, &editor);
            MapWindowPoints(nullptr, m_hWnd, &editor);
            ExcludeClipRect(dc, editor.left, editor.top, editor.right, editor.bottom);
        }
        PaintDataCells(dc, area);
        // The dotted frame marks the cell the keys go to: only while the grid has them.
        if (IsFocusShown() && griddraw::HoldsKeyboard(m_hWnd))
            PaintFocusFrame(dc);
    }
    // Lines come after the cells, so they also show over a cell that the parent drew across its
    // full rectangle. The clip still keeps them off the header, the fixed band and the editor.
    if (m_bGridLines)
        PaintLines(dc);
    RestoreDC(dc, saved);
}

// ---- Header ----------------------------------------------------------------------------------

RECT CVirtualGridCtrl::SectionRect(const CGridHeaderSection* section) const {
    RECT rect = section->GetBoundsRect();
    // Sections that begin over a fixed column stay put; the others move with the horizontal scroll
    // position. Bounds of 300 to 380 at m_nHorzPos 120 give 180 to 260.
    if (FirstLeafColumnOf(section) >= GetFixedCount())
        OffsetRect(&rect, -m_nHorzPos, 0);
    return rect;
}

void CVirtualGridCtrl::PaintSection(HDC dc, CGridHeaderSection* section, BOOL fixedPart) {
    const RECT rect = SectionRect(section);
    // A section without area is not drawn, yet its children are still visited below, each with its
    // own rectangle. A parent is drawn before its children.
    if (!IsRectEmpty(&rect))
        DrawSectionDefault(dc, section, rect);
    CGridHeaderSections* children = section->GetSections();
    for (int i = 0; i < children->GetCount(); ++i)
        PaintSection(dc, children->GetItem(i), fixedPart);
}

// PaintAll calls this twice, first for the sections over fixed columns and then for the scrolling
// ones, with the fixed part clipped away in between.
void CVirtualGridCtrl::PaintHeaderBand(HDC dc, BOOL fixedPart) {
    const RECT header = GetHeaderRect();
    const int fixedRight = GetFixedRect().right;
    CGridHeaderSections* sections = m_pHeader->GetSections();
    int right = header.left;
    for (int i = 0; i < sections->GetCount(); ++i) {
        CGridHeaderSection* section = sections->GetItem(i);
        // The first leaf column decides for the whole top-level section; its children are painted
        // in the same pass.
        const bool overFixed = FirstLeafColumnOf(section) < GetFixedCount();
        if (overFixed == (fixedPart != FALSE))
            PaintSection(dc, section, fixedPart);
        // Counts every top-level section, not just those of this pass, so that the filler below
        // starts after the last one.
        right = std::max<int>(right, SectionRect(section).right);
    }
    if (!fixedPart) {
        // Fills the header to the right of the last section. When scrolling has moved the last
        // section's right edge to 90 while the fixed columns reach 100, the filler starts at 100.
        // Without the lower bound it would begin inside the fixed part.
        RECT rest{std::max(right, fixedRight), header.top, header.right, header.bottom};
        FillSolid(dc, rest, m_pHeader->GetColor());
        // BF_RIGHT is left out, so the band runs on to the grid's edge without a closing border.
        if (!m_pHeader->GetFlat() && !IsRectEmpty(&rest))
            DrawEdge(dc, &rest, EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM);
    }
    if (!m_pHeader->GetFlat())
        return;
    // Each pass draws only its own stretch of the line under a flat header, fixed part or
    // remainder, so the two meet at fixedRight.
    const int left = fixedPart ? header.left : fixedRight;
    const int end = fixedPart ? fixedRight : header.right;
    if (m_pHeader->GetGridColor()) {
        griddraw::DrawLine(dc, left, header.bottom - 1, end, header.bottom - 1, GetSysColor(COLOR_ACTIVEBORDER),
             PS_SOLID, m_nGridLineWidth);
    } else {
        griddraw::DrawLine(dc, left, header.bottom - 2, end, header.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
        griddraw::DrawLine(dc, left, header.bottom - 1, end, header.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    }
}

void CVirtualGridCtrl::DrawSectionDefault(HDC dc, CGridHeaderSection* section, RECT rect) {
    FillSolid(dc, rect, GetSysColor(COLOR_BTNFACE));
    const bool flat = m_pHeader->GetFlat() != FALSE;
    RECT text = rect;
    int image = -1;
    HIMAGELIST images = m_pHeader->GetImages();
    // The parent is asked for a section image only if there is an image list with something in it.
    if (images && ImageList_GetImageCount(images) > 0) {
        RecordLease record(this);
        record->section = section;
        // The preset is the section's column index, so a parent that does not answer gets the
        // image of that number. In a list of 3 images, column 1 shows image 1, while column 5 is
        // out of range and shows none.
        record->image = section->GetColumnIndex();
        SendNotify(*record, VGN_GETSECTIONIMAGE);
        image = record->image < ImageList_GetImageCount(images) ? record->image : -1;
    }
    int leftMargin = 6;
    if (image >= 0) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(images, &cx, &cy);
        ImageList_Draw(images, image, dc, rect.left + 2, rect.top + 1 + (flat ? 0 : 1), ILD_NORMAL);
        // With an image 16 wide the text rectangle starts 18 to the right of the section's edge,
        // and the small margin of 2 is added to that; without an image the margin is 6.
        text.left += cx + 2;
        leftMargin = 2;
    }
    const CString& caption = section->GetCaption();
    if (!caption.IsEmpty() && text.right > text.left) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        UINT format = DT_NOPREFIX | DT_END_ELLIPSIS | AlignmentFormat(section->GetAlignment());
        if (section->GetWordWrap())
            format |= DT_WORDBREAK;
        // DT_VCENTER works only together with DT_SINGLELINE. A wrapped caption without an image is
        // therefore centred by hand below, and a caption beside an image is set near the top
        // instead.
        if (image < 0 && !section->GetWordWrap())
            format |= DT_SINGLELINE | DT_VCENTER;
        else if (image >= 0)
            text.top += flat ? 2 : 4;
        if (image < 0 && section->GetWordWrap()) {
            // Centred vertically: measure first.
            RECT measure = text;
            DRAWTEXTPARAMS params;
            params.iLeftMargin = leftMargin;
            params.iRightMargin = 6;
            // Measured with the same format and margins as the final drawing, so that the lines
            // break at the same places. DT_CALCRECT draws nothing and changes only the copy of the
            // rectangle.
            DrawTextEx(dc, caption.str().data(), caption.GetLength(), &measure,
                       format | DT_CALCRECT, &params);
            const int height = measure.bottom - measure.top;
            // A caption 26 high in a space of 40 moves down by 7. One higher than the space is not
            // moved up, so its first line stays visible and the end is cut.
            text.top += std::max(0, (text.bottom - text.top - height) / 2);
        }
        DRAWTEXTPARAMS params;
        params.iLeftMargin = leftMargin;
        params.iRightMargin = 6;
        DrawTextEx(dc, caption.str().data(), caption.GetLength(), &text, format, &params);
    }
    if (!flat) {
        // The section being pressed is drawn sunken until m_bSectionPressed or m_pClickSection
        // changes and the header is painted again.
        if (m_bSectionPressed && section == m_pClickSection)
            DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT | BF_FLAT);
        else
            DrawEdge(dc, &rect, EDGE_RAISED, BF_RECT);
        return;
    }
    if (m_pHeader->GetGridColor()) {
        const COLORREF line = GetSysColor(COLOR_ACTIVEBORDER);
        // Only the bottom and right edges are drawn; the left edge is the right line of the
        // neighbour before it.
        griddraw::DrawLine(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1, line);
        griddraw::DrawLine(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom, line);
        return;
    }
    griddraw::DrawLine(dc, rect.left, rect.bottom - 2, rect.right, rect.bottom - 2, GetSysColor(COLOR_BTNSHADOW));
    griddraw::DrawLine(dc, rect.left, rect.bottom - 1, rect.right, rect.bottom - 1,
         GetSysColor(COLOR_BTNHIGHLIGHT));
    griddraw::DrawLine(dc, rect.right - 2, rect.top, rect.right - 2, rect.bottom - 1,
         GetSysColor(COLOR_BTNSHADOW));
    griddraw::DrawLine(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom,
         GetSysColor(COLOR_BTNHIGHLIGHT));
}

// ---- Empty area and fixed band ---------------------------------------------------------------

void CVirtualGridCtrl::PaintEmptyArea(HDC dc) {
    const RECT data = GetDataRect();
    const RECT fixed = GetFixedRect();
    const int lastVisible = m_nFirstVisibleCol + m_nVisibleCols - 1;
    // The right end of the columns on view. If no column is visible it falls back to the last
    // column's right edge, and in a grid without columns to the left edge of the data area.
    const int right = m_nVisibleCols > 0 ? GetColumnRight(lastVisible)
                                         : (m_pColumns->GetCount() > 0
                                                ? GetColumnRight(m_pColumns->GetLastIndex())
                                                : data.left);
    // Three fills that leave the cells alone: right of the last column over the full height, below
    // the last row up to that column, and below the fixed band in the band's own colour. The
    // maximum with fixed.right keeps the first two off the fixed band when the columns end before
    // it.
    FillSolid(dc, RECT{std::max<LONG>(right, fixed.right), data.top, data.right, data.bottom},
              GetSysColor(COLOR_WINDOW));
    const int bottom = m_nVisibleRows > 0 ? GetRowTop(m_nTopRow + m_nVisibleRows) : data.top;
    FillSolid(dc, RECT{fixed.right, bottom, std::max<LONG>(right, fixed.right), data.bottom},
              GetSysColor(COLOR_WINDOW));
    FillSolid(dc, RECT{data.left, bottom, fixed.right, data.bottom}, m_pFixed->GetColor());
}

void CVirtualGridCtrl::PaintFixedBand(HDC dc, const RECT& area) {
    for (int row = m_nTopRow; row < m_nTopRow + m_nVisibleRows; ++row) {
        for (int col = 0; col < GetFixedCount(); ++col) {
            const CGridCoord cell(col, row);
            const RECT rect = GetCellRect(cell);
            // Skips hidden columns and cells outside the area to paint before the parent is asked
            // anything about them.
            if (IsRectEmpty(&rect) || !Intersects(rect, area))
                continue;
            PaintOneCell(dc, cell, rect);
            if (!m_pFixed->GetFlat()) {
                RECT edge = rect;
                // BF_ADJUST shrinks the rectangle by the outer border, so the inner border drawn
                // next lies inside it. Both go over the finished cell.
                DrawEdge(dc, &edge, BDR_RAISEDOUTER, BF_RECT | BF_ADJUST);
                DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
            }
        }
    }
}

void CVirtualGridCtrl::PaintFixedLines(HDC dc) {
    // A band that is not flat has its raised cell borders from PaintFixedBand and needs no lines.
    if (!m_pFixed->GetFlat())
        return;
    const RECT fixed = GetFixedRect();
    const bool allRows = (m_nGridStyle & GLS_ALL_ROWS) != 0;
    const int bottom = allRows ? fixed.bottom : GetRowTop(m_nTopRow + m_nVisibleRows);
    const bool follow = m_pFixed->GetGridColor() != FALSE;
    const int lineStyle = (m_nGridStyle & GLS_DOTTED) ? PS_DOT : PS_SOLID;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF lineColor = GetSysColor(COLOR_ACTIVEBORDER);
    // x is the coordinate just past a column, so the line falls on the column's last pixel, or the
    // shadow and highlight pair on its last two. The horizontal lines treat y in the same way.
    auto vertical = [&](int x) {
        if (follow) {
            griddraw::DrawLine(dc, x - 1, fixed.top, x - 1, bottom, lineColor, lineStyle);
            return;
        }
        griddraw::DrawLine(dc, x - 2, fixed.top, x - 2, bottom, shadow);
        griddraw::DrawLine(dc, x - 1, fixed.top, x - 1, bottom, highlight);
    };
    auto horizontal = [&](int y) {
        if (follow) {
            griddraw::DrawLine(dc, fixed.left, y - 1, fixed.right, y - 1, lineColor, lineStyle);
            return;
        }
        griddraw::DrawLine(dc, fixed.left, y - 2, fixed.right, y - 2, shadow);
        griddraw::DrawLine(dc, fixed.left, y - 1, fixed.right, y - 1, highlight);
    };
    for (int col = 0; col < GetFixedCount(); ++col)
        if (GetColumn(col)->GetWidth() > 0)
            vertical(GetColumnRight(col));
    const int height = m_pRows->GetHeight();
    // With GLS_ALL_ROWS the lines go on below the last row, as if rows filled the band: a band 200
    // high with rows of 18 gives 200 / 18 + 1 = 12. The height test also avoids a division by
    // zero.
    const int rows = allRows && height > 0 ? (fixed.bottom - fixed.top) / height + 1 : m_nVisibleRows;
    for (int i = 1; i <= rows; ++i)
        horizontal(fixed.top + i * height);
    // The border between the fixed and the scrolling columns comes last and replaces the last
    // fixed column's line; in solid style it uses the darker shadow colour to stand out.
    if (follow)
        griddraw::DrawLine(dc, fixed.right - 1, fixed.top, fixed.right - 1, bottom,
             (m_nGridStyle & GLS_DOTTED) ? lineColor : shadow, lineStyle);
    else
        vertical(fixed.right);
}

// ---- Cells -----------------------------------------------------------------------------------

BOOL CVirtualGridCtrl::IsInSelection(CGridCoord cell) const {
    // A negative top means that nothing is selected. All four bounds are inclusive.
    if (m_selection.top < 0 || cell.row < m_selection.top || cell.row > m_selection.bottom)
        return FALSE;
    // In row-select mode the column bounds do not matter: the whole row counts except its fixed
    // cells.
    if (m_bRowSelect)
        return cell.col >= GetFixedCount();
    return cell.col >= m_selection.left && cell.col <= m_selection.right;
}

void CVirtualGridCtrl::PaintDataCells(HDC dc, const RECT& area) {
    const int lastCol = m_nFirstVisibleCol + m_nVisibleCols - 1;
    for (int row = m_nTopRow; row < m_nTopRow + m_nVisibleRows; ++row) {
        const int top = GetRowTop(row);
        // Rows outside the area are passed over before any notification is sent, which keeps a
        // small repaint cheap.
        if (top >= area.bottom || top + m_pRows->GetHeight() <= area.top)
            continue;
        // The left edge is summed up along the row rather than looked up for each cell, so width
        // must be added even for cells that are then skipped.
        int left = GetColumnLeft(m_nFirstVisibleCol);
        for (int col = m_nFirstVisibleCol; col <= lastCol; ++col) {
            const int width = GetColumn(col)->GetWidth();
            const RECT rect{left, top, left + width, top + m_pRows->GetHeight()};
            left += width;
            if (width > 0 && Intersects(rect, area))
                PaintOneCell(dc, CGridCoord(col, row), rect);
        }
    }
}

// The result is left in the context itself: background, text colour and font. The grid's defaults
// are set first, and the parent may then change them through record->dc, so the order matters.
void CVirtualGridCtrl::PrepareCellColors(HDC dc, CGridCoord cell) {
    const bool fixed = cell.col < GetFixedCount();
    const bool enabled = IsWindowEnabled(m_hWnd) != FALSE;
    COLORREF background = fixed ? m_pFixed->GetColor() : GetSysColor(COLOR_WINDOW);
    COLORREF text = enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
    const bool highlighted = !fixed && IsFocusShown() && m_bCellSelected && IsInSelection(cell);
    if (highlighted) {
        const bool active = griddraw::HoldsKeyboard(m_hWnd);
        background = griddraw::SelectionBackground(active);
        text = griddraw::SelectionText(active);
    }
    SetBkColor(dc, background);
    SetTextColor(dc, text);
    // Selected anew for each cell, because the parent may have chosen another font for the one
    // before.
    SelectObject(dc, GetFont());
    // A highlighted cell does not ask the parent for colours, so the selection looks the same over
    // cells with colours of their own.
    if (highlighted)
        return;
    RecordLease record(this, cell);
    record->kind = VGCD_COLORS;
    record->dc = dc;
    SendNotify(*record, VGN_GETCELLDATA);
}

void CVirtualGridCtrl::PaintOneCell(HDC dc, CGridCoord cell, const RECT& rect) {
    PrepareCellColors(dc, cell);
    bool defaultDraw = true;
    {
        // The lease ends with this block, before DrawCellDefault and the functions it calls lease
        // a record for their own questions. The answer is therefore copied to a local first.
        RecordLease record(this, cell);
        record->cellRect = rect;
        record->dc = dc;
        // Preset because the record keeps its earlier values: a parent that ignores the code must
        // find 1 here, or the cell would stay undrawn after one that the parent drew itself.
        record->defaultDraw = 1;
        SendNotify(*record, VGN_DRAWCELL);
        defaultDraw = record->defaultDraw != 0;
    }
    if (defaultDraw)
        DrawCellDefault(dc, cell, rect);
    // Puts the window colours back so that one cell's colours do not carry over to whatever is
    // painted next.
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
}

namespace {

// Kind 2 is a radio button, any other kind a check box. The greyed state 2 is shown as checked and
// inactive together.
void DrawCheck(HDC dc, RECT area, int kind, int state, int style) {
    InflateRect(&area, -1, -1);
    UINT flags = kind == 2 ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (state == 1)
        flags |= DFCS_CHECKED;
    else if (state == 2)
        flags |= DFCS_CHECKED | DFCS_INACTIVE;
    if (style == 1)
        flags |= DFCS_FLAT;
    DrawFrameControl(dc, &area, DFC_BUTTON, flags);
}

} // namespace

// Works from left to right: the check box, then the image, each moving rect.left past itself, and
// the text gets what remains.
void CVirtualGridCtrl::DrawCellDefault(HDC dc, CGridCoord cell, RECT rect) {
    const RECT whole = rect;
    // Leaves the last pixels of the cell free for the grid lines that PaintLines or
    // PaintFixedLines draws there later.
    if (m_bGridLines && (m_nGridStyle & GLS_VERT))
        rect.right -= m_nGridLineWidth;
    if (m_bGridLines && (m_nGridStyle & GLS_HORZ))
        rect.bottom -= m_nGridLineWidth;
    const CGridColumn* column = GetColumn(cell.col);
    if (!column)
        return;
    const int kind = CellCheckKind(cell);
    const int image = CellImage(cell);
    // In a read-only column the check box takes no strip from the text; it is drawn last, over the
    // text and within the whole cell.
    const bool checkOver = column->GetReadOnly() && kind != 0;
    if (!column->GetReadOnly() && kind != 0) {
        RECT area{rect.left, rect.top, std::min<LONG>(rect.left + kCheckWidth, rect.right),
                  rect.bottom};
        // A column narrower than kCheckWidth gets no box rather than a squeezed one. Kind 3 draws
        // nothing either, but its room is still taken off below, so its text lines up with that of
        // cells that have a box.
        if (area.right - area.left >= kCheckWidth && kind != 3) {
            const int state = CellCheckState(cell);
            if (state != 3) {
                FillSolid(dc, area, GetBkColor(dc));
                DrawCheck(dc, area, kind, state, m_nCheckStyle);
            }
        }
        rect.left = area.right;
    }
    if (image >= 0 && m_hImages) {
        const POINT offset = CellImageOffset(cell);
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(m_hImages, &cx, &cy);
        const bool selected = IsInSelection(cell) && m_bCellSelected && m_bImageHighlight;
        ImageList_Draw(m_hImages, image, dc, rect.left + offset.x, rect.top + offset.y,
                       selected ? ILD_SELECTED : ILD_NORMAL);
        // The limit keeps the rectangle from turning inside out: in a cell from 100 to 120, an
        // image 24 wide at offset 2 would put the left edge at 126; it becomes 120 and the text is
        // skipped.
        rect.left = std::min<LONG>(rect.right, rect.left + offset.x + cx);
    }
    // Asked a second time, since the parent had the context during VGN_DRAWCELL and may have left
    // other colours in it. A parent thus gets VGCD_COLORS twice for a cell that is not highlighted
    // and that the grid draws itself.
    PrepareCellColors(dc, cell);
    // In row-select mode IsFocusShown stays true during editing, so the cell's text is still
    // painted.
    const bool hiddenByEditor = m_bEditing && cell == m_editCell && !IsFocusShown();
    if (!hiddenByEditor && rect.right > rect.left) {
        const POINT offset = CellTextOffset(cell);
        const CString text = CellText(cell);
        FillSolid(dc, rect, GetBkColor(dc));
        DrawCellText(dc, rect, offset, column->GetAlignment(), column->GetMultiLine(),
                     column->GetWordWrap(), text);
    }
    if (checkOver) {
        FillSolid(dc, RECT{rect.left, rect.top, std::min<LONG>(rect.left + kCheckWidth, rect.right),
                           rect.bottom},
                  GetBkColor(dc));
        if (kind != 3) {
            const int state = CellCheckState(cell);
            if (state != 3)
                DrawCheck(dc, whole, kind, state, m_nCheckStyle);
        }
    }
}

void CVirtualGridCtrl::DrawCellText(HDC dc, RECT area, POINT offset, int alignment,
                                    BOOL multiLine, BOOL wordWrap, const CString& text) {
    SetBkMode(dc, TRANSPARENT);
    const bool singleLine = !multiLine && !wordWrap;
    // A single line without ellipsis is placed by hand and cut at the cell's edge. Anything else
    // goes through DrawTextEx.
    if (!m_bEndEllipsis && singleLine) {
        int x = area.left + offset.x;
        if (alignment == 1 || alignment == 2) {
            SIZE size{};
            GetTextExtentPoint32(dc, text.c_str(), text.GetLength(), &size);
            // In an area from 100 to 200, a text 40 wide centred with offset 2 starts at 150 + 2 -
            // 20 = 132. Right-aligned text keeps kTextRight from the edge and ignores the
            // horizontal offset.
            x = alignment == 1 ? area.right - kTextRight - size.cx
                               : (area.left + area.right) / 2 + offset.x - size.cx / 2;
        }
        ExtTextOut(dc, x, area.top + offset.y, ETO_CLIPPED, &area, text.c_str(),
                   static_cast<UINT>(text.GetLength()), nullptr);
        return;
    }
    area.top += offset.y;
    UINT format = DT_NOPREFIX | AlignmentFormat(alignment);
    // Only left-aligned text ends in an ellipsis. Multi-line text without word wrap breaks only at
    // its own line ends.
    if (singleLine)
        format |= DT_SINGLELINE | (alignment == 0 ? DT_END_ELLIPSIS : 0);
    else if (wordWrap)
        format |= DT_WORDBREAK;
    DRAWTEXTPARAMS params;
    params.iLeftMargin = offset.x;
    params.iRightMargin = kTextRight;
    DrawTextEx(dc, text.str().data(), text.GetLength(), &area, format, &params);
}

// Follows the same two paths as DrawCellText; a change to margins, offsets or format there must be
// made here too, or the measured size no longer fits what is drawn.
RECT CVirtualGridCtrl::MeasureCellText(HDC dc, RECT area, POINT offset, int alignment,
                                       BOOL multiLine, BOOL wordWrap, const CString& text) {
    const bool singleLine = !multiLine && !wordWrap;
    RECT measured = area;
    if (!m_bEndEllipsis && singleLine) {
        SIZE size{};
        GetTextExtentPoint32(dc, text.c_str(), text.GetLength(), &size);
        measured.right = measured.left + size.cx + kTextRight + offset.x;
        measured.bottom = measured.top + size.cy + offset.y;
    } else {
        UINT format = DT_NOPREFIX | DT_CALCRECT | AlignmentFormat(alignment);
        if (singleLine)
            format |= DT_SINGLELINE;
        else if (wordWrap)
            format |= DT_WORDBREAK;
        DRAWTEXTPARAMS params;
        params.iLeftMargin = offset.x;
        params.iRightMargin = kTextRight;
        measured.top += offset.y;
        DrawTextEx(dc, text.str().data(), text.GetLength(), &measured, format, &params);
    }
    // At least as large as the area, aligned inside it.
    const int width = std::max(measured.right - measured.left, area.right - area.left);
    // Taken from area.top, not measured.top, so that the vertical offset counts as part of the
    // height.
    const int height = std::max(measured.bottom - area.top, area.bottom - area.top);
    RECT result{area.left, area.top, area.left + width, area.top + height};
    // Text wider than the cell grows away from its aligned edge. For an area from 100 to 200 and a
    // width of 140, right alignment gives 60 to 200, centring 80 to 220, and left alignment 100 to
    // 240.
    if (alignment == 1)
        OffsetRect(&result, (area.right - area.left) - width, 0);
    else if (alignment == 2)
        OffsetRect(&result, ((area.right - area.left) - width) / 2, 0);
    return result;
}

// ---- Lines and focus -------------------------------------------------------------------------

void CVirtualGridCtrl::PaintLines(HDC dc) {
    const RECT data = GetDataRect();
    const int fixedRight = GetFixedRect().right;
    const bool allRows = (m_nGridStyle & GLS_ALL_ROWS) != 0;
    const int lastCol = m_nFirstVisibleCol + m_nVisibleCols - 1;
    const int rowsBottom = GetRowTop(m_nTopRow + m_nVisibleRows);
    // All lines are collected as pairs of points, each with a count of 2, and drawn in a single
    // call with one pen.
    std::vector<POINT> points;
    std::vector<DWORD> counts;
    auto add = [&](int x1, int y1, int x2, int y2) {
        points.push_back(POINT{x1, y1});
        points.push_back(POINT{x2, y2});
        counts.push_back(2);
    };
    if ((m_nGridStyle & GLS_VERT) && m_nVisibleCols > 0) {
        const int bottom = (m_nGridStyle & (GLS_VERT_TO_BOTTOM | GLS_ALL_ROWS)) ? data.bottom
                                                                                : rowsBottom;
        for (int col = m_nFirstVisibleCol; col <= lastCol; ++col) {
            // A hidden column ends where its left neighbour ends; its line would only be drawn
            // over that one.
            if (GetColumn(col)->GetWidth() == 0)
                continue;
            const int x = GetColumnRight(col) - 1;
            add(x, data.top, x, bottom);
        }
    }
    if (m_nGridStyle & GLS_HORZ) {
        const int right = (m_nGridStyle & (GLS_HORZ_TO_RIGHT | GLS_ALL_ROWS))
                              ? data.right
                              : (m_nVisibleCols > 0 ? GetColumnRight(lastCol) : fixedRight);
        const int height = m_pRows->GetHeight();
        const int rows = allRows && height > 0 ? (data.bottom - data.top) / height + 1
                                               : m_nVisibleRows;
        for (int i = 1; i <= rows && height > 0; ++i) {
            // The last pixel line of row i, counted from 1: with data.top 20 and a height of 18
            // the first line is at 37, which DrawCellDefault left free.
            const int y = data.top + i * height - 1;
            add(fixedRight, y, right, y);
        }
    }
    if (points.empty())
        return;
    const bool dotted = (m_nGridStyle & GLS_DOTTED) != 0;
    // GDI draws PS_DOT only for pens one pixel wide; with a larger m_nGridLineWidth the lines come
    // out solid.
    HPEN pen = CreatePen(dotted ? PS_DOT : PS_SOLID, m_nGridLineWidth,
                         GetSysColor(COLOR_ACTIVEBORDER));
    HGDIOBJ old = SelectObject(dc, pen);
    PolyPolyline(dc, points.data(), counts.data(), static_cast<DWORD>(counts.size()));
    // The pen must be out of the context before it is deleted, so the old one is selected back
    // first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CVirtualGridCtrl::PaintFocusFrame(HDC dc) {
    if (!m_bShowFocusRect || m_nVisibleRows == 0 || m_focus.row < 0)
        return;
    RECT rect = GetFocusRect();
    // The frame stays inside the grid lines, just as the cell's contents do.
    if (m_bGridLines && (m_nGridStyle & GLS_VERT))
        rect.right -= m_nGridLineWidth;
    if (m_bGridLines && (m_nGridStyle & GLS_HORZ))
        rect.bottom -= m_nGridLineWidth;
    const int saved = SaveDC(dc);
    const RECT data = GetDataRect();
    // The focus rectangle may reach under the fixed columns or the header when the grid is
    // scrolled; the clip cuts the frame there. RestoreDC lifts it again.
    IntersectClipRect(dc, GetFixedRect().right, data.top, data.right, data.bottom);
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    DrawFocusRect(dc, &rect);
    RestoreDC(dc, saved);
}
