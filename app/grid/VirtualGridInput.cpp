// The virtual grid's interaction: its window messages, cursor moves and selection, the editing
// flow, column sizing and section clicks, the title tip on hover, and the clipboard.
#include "app/grid/VirtualGrid.h"

#include "app/grid/EditEnding.h"
#include "app/grid/GridKeys.h"
#include "app/grid/GridText.h"
#include "app/grid/TitleTip.h"
#include "app/grid/VirtualGridDropTarget.h"
#include "app/grid/VirtualGridEditor.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Alt+Down, Alt+Up and F4 on a pick-list cell open its editor with the list dropped down, as
// they open a combo box's list; true when they did.
bool DropCellList(CVirtualGridCtrl& grid) {
    // Succeeds only when a list is really down; on false the caller goes on with the key's normal
    // handling.
    const CGridCoord cell = grid.GetFocusCell();
    if (cell.row < 0 || cell.col < 0 || !grid.GetAllowEdit())
        return false;
    const int style = grid.CellEditStyle(cell);
    if (style != 2 && style != 3)
        return false;
    grid.EditStep(TRUE);
    CGridEdit* editor = grid.GetEditor();
    // Opening may fail, and an open editor may still have no list: in a read-only grid UpdateStyle
    // gives it style 0 although the cell's own style is 2 or 3.
    if (!grid.IsEditing() || !editor || !editor->IsPickList())
        return false;
    editor->DropDown();
    return true;
}

// The fields of a pasted line that hold text and find no column: those after the fields the
// columns take (an editable check cell takes two, its state and its text).
int FieldsPastColumns(CVirtualGridCtrl& grid, std::string_view lineText, int rowNumberFields,
                      const std::vector<int>& columns, int row) {
    // Example: one row-number field and three columns, one of them an editable check column, give
    // room = 1 + 2 + 1 + 1 = 5. Of seven fields, those at index 5 and 6 count if they hold text.
    int64_t room = rowNumberFields;
    for (int col : columns) {
        const CGridCoord cell(col, row);
        room += grid.CellCheckKind(cell) != 0 && !grid.IsCellReadOnly(cell) ? 2 : 1;
    }
    int left = 0;
    gridtext::ForEachField(lineText, [&](int index, std::string_view field) {
        if (index >= room && !gridtext::CellTextOfField(field).empty())
            ++left;
        return true;
    });
    return left;
}

} // namespace

// Unpacks the messages and hands them to the On... methods. Returning 0 ends a message here; the
// others also get the default handling.
LRESULT CVirtualGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_PRINTCLIENT: {
        // Draws straight into the given context (no off-screen bitmap).
        RECT client;
        GetClientRect(m_hWnd, &client);
        PaintAll(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND:
        // Reports the background as done, so it is not erased before each paint.
        return 1;
    case WM_SETFONT:
        // The font is kept, not owned. Row height and header depend on it, so both are worked out
        // again.
        m_hFont = reinterpret_cast<HFONT>(wParam);
        RecalcRowHeight();
        HeaderChanged();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_hFont);
    case WM_GETDLGCODE:
        return OnGetDlgCode();
    case WM_SIZE:
        OnSize();
        return DefWindowProc(message, wParam, lParam);
    case WM_SETFOCUS:
        OnSetFocus();
        return 0;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return DefWindowProc(message, wParam, lParam);
    case WM_SYSKEYDOWN:
        HideTitleTip();
        if ((wParam == VK_DOWN || wParam == VK_UP) && DropCellList(*this))
            return 0;
        return DefWindowProc(message, wParam, lParam);
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, point);
        return DefWindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point);
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_SETCURSOR:
        // The first test leaves out messages passed up from child windows such as the editor,
        // which keep their own cursor.
        if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT && OnSetCursor())
            return TRUE;
        return DefWindowProc(message, wParam, lParam);
    case WM_CAPTURECHANGED:
        // lParam is the window that gains the mouse. It is null after the grid's own
        // ReleaseCapture, and OnLButtonUp releases before it calls EndColumnSizing, so a null must
        // not end the sizing.
        if (reinterpret_cast<HWND>(lParam) != m_hWnd) {
            StopSelectTimer();
            // Another window took the mouse: the sizing ends without a new width.
            if (m_bSizing && lParam) {
                ToggleSizingLine();
                m_bSizing = FALSE;
            }
        }
        return DefWindowProc(message, wParam, lParam);
    case WM_USER:
        // Posted by the editor and its list when the focus leaves them.
        OnEditorLostFocus();
        return 0;
    case WM_ENDEDITUNDERWAY:
        // Three answers: nothing was being edited, the edit has ended, or the parent refused the
        // text and the editor stays open.
        if (!m_bEditing)
            return kNoEditUnderWay;
        return EndEditUnderWay() ? kEditEnded : kEditRefused;
    case WM_EDITFORCOPY:
        return OnEditForCopy(wParam, reinterpret_cast<TypedEdit*>(lParam));
    case WM_COMMAND:
        // A zero lParam marks a menu or accelerator command; notices from child controls carry
        // their window there.
        if (lParam == 0) {
            switch (LOWORD(wParam)) {
            case gridcmd::kEditCopy:
                Copy();
                return 0;
            case gridcmd::kEditCut:
                Cut();
                return 0;
            case gridcmd::kEditPaste:
                Paste();
                return 0;
            default:
                break;
            }
        }
        return DefWindowProc(message, wParam, lParam);
    case WM_DESTROY:
        // The tip, the timer and the drop registration go while the window handle is still valid.
        HideTitleTip();
        StopSelectTimer();
        if (m_pDropTarget)
            m_pDropTarget->Revoke();
        return DefWindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// With Tab navigation on (it works with the arrow keys' navigation only), the grid keeps Tab for
// moving its cursor; without a cell for the cursor (no rows, no scrolling column) Tab would do
// nothing there, so it moves on to the next control, as Ctrl+Tab always does.
LRESULT CVirtualGridCtrl::OnGetDlgCode() {
    LRESULT code = DLGC_WANTARROWS;
    // Characters are asked for only where typing can start an edit: editing allowed and no
    // whole-row cursor.
    if (!m_bRowSelect && m_bAllowEdit)
        code |= DLGC_WANTCHARS;
    const int tabKeys = GNI_ARROWS | GNI_TAB;
    const bool hasCursorCell = GetRowCount() > 0 && m_pColumns->GetCount() > GetFixedCount();
    if ((m_nNavigation & tabKeys) == tabKeys && !GridKeyHeld(VK_CONTROL) && hasCursorCell)
        code |= DLGC_WANTTAB;
    return code;
}

void CVirtualGridCtrl::OnSize() {
    // The scroll bars follow the new size too, so that their pages stay true.
    if (m_bInSize)
        return;
    // Changing the scroll bars can resize the client area and send WM_SIZE again; the flag stops
    // that from recursing. The editor is placed last, once the sections, scroll bars and visible
    // rows are settled.
    m_bInSize = TRUE;
    m_pHeader->UpdateSectionsBounds();
    RecalcScrollBars();
    RecalcVisibleRange();
    PlaceEditor();
    m_bInSize = FALSE;
}

// ---- Cursor and selection --------------------------------------------------------------------

CGridCoord CVirtualGridCtrl::NextCursorCell(CGridCoord cell, GridCursorMove move) {
    // Finds where a move leads without moving anything. Cells that CanFocusCell refuses are
    // skipped in the direction of the move; when none accepts, the result is the starting cell, or
    // m_focus for the nearest, first, next and previous moves.
    const int columns = m_pColumns->GetCount();
    const int rows = m_pRows->GetCount();
    const int fixed = GetFixedCount();
    const int lastCol = columns - 1;
    const int lastRow = rows - 1;
    if (columns == 0 || rows == 0)
        return cell;
    auto accepts = [&](int col, int row) { return CanFocusCell(CGridCoord(col, row)); };
    switch (move) {
    case gcmLeft:
        // Starts one column to the left, pulled into the scrolling columns: with one fixed column
        // and the cursor at 4, a refusing column 3 leads to 2, and column 0 is not tried.
        for (int col = std::min(std::max(cell.col - 1, fixed), lastCol); col >= fixed; --col)
            if (accepts(col, cell.row))
                return CGridCoord(col, cell.row);
        return cell;
    case gcmRight:
        for (int col = std::max(std::min(cell.col + 1, lastCol), 0); col <= lastCol; ++col)
            if (accepts(col, cell.row))
                return CGridCoord(col, cell.row);
        return cell;
    case gcmUp:
    case gcmPageUp: {
        // A page keeps one row in common with the last one and moves at least one row: 10 visible
        // rows move the cursor 9. If row 21 refuses on the way up, 20 is tried next.
        const int step = move == gcmUp ? 1 : std::max(1, m_nVisibleRows - 1);
        for (int row = std::min(std::max(cell.row - step, 0), lastRow); row >= 0; --row)
            if (accepts(cell.col, row))
                return CGridCoord(cell.col, row);
        return cell;
    }
    case gcmDown:
    case gcmPageDown: {
        const int step = move == gcmDown ? 1 : std::max(1, m_nVisibleRows - 1);
        // Added in 64 bits, so a row near the top of the int range can't overflow before it is cut
        // to the last row.
        const int start = static_cast<int>(std::min<int64_t>(int64_t(cell.row) + step, lastRow));
        for (int row = std::max(start, 0); row <= lastRow; ++row)
            if (accepts(cell.col, row))
                return CGridCoord(cell.col, row);
        return cell;
    }
    case gcmHome:
        for (int col = fixed; col <= lastCol; ++col)
            if (accepts(col, cell.row))
                return CGridCoord(col, cell.row);
        return cell;
    case gcmEnd:
        for (int col = lastCol; col >= fixed; --col)
            if (accepts(col, cell.row))
                return CGridCoord(col, cell.row);
        return cell;
    case gcmGridHome:
        // The search ends at the current cell and goes column by column: the leftmost column with
        // an accepting cell wins, then the highest row in it.
        for (int col = fixed; col <= std::min(cell.col, lastCol); ++col)
            for (int row = 0; row <= std::min(cell.row, lastRow); ++row)
                if (accepts(col, row))
                    return CGridCoord(col, row);
        return cell;
    case gcmGridEnd:
        // The mirror of the move home: the last column first, and the lowest accepting row in it.
        for (int col = lastCol; col >= std::max(cell.col, 0); --col)
            for (int row = lastRow; row >= std::max(cell.row, 0); --row)
                if (accepts(col, row))
                    return CGridCoord(col, row);
        return cell;
    case gcmNearest: {
        // A wanted cell that accepts the cursor is taken as it is. Otherwise the search goes from
        // it back toward m_focus, first along its row, then along the column found.
        if (accepts(cell.col, cell.row))
            return cell;
        int col = cell.col;
        int row = cell.row;
        if (col < m_focus.col) {
            // With the cursor in column 5 and column 2 wanted, columns 2, 3, 4 and 5 are tried in
            // that order, so the result lies as close to the wanted one as possible.
            for (int c = std::max(col, fixed); c <= std::min(m_focus.col, lastCol); ++c)
                if (accepts(c, row)) {
                    col = c;
                    break;
                }
        } else if (col > m_focus.col) {
            for (int c = std::min(col, lastCol); c >= std::max(m_focus.col, fixed); --c)
                if (accepts(c, row)) {
                    col = c;
                    break;
                }
        }
        if (row < m_focus.row) {
            for (int r = std::max(row, 0); r <= std::min(m_focus.row, lastRow); ++r)
                if (accepts(col, r)) {
                    row = r;
                    break;
                }
        } else if (row > m_focus.row) {
            for (int r = std::min(row, lastRow); r >= std::max(m_focus.row, 0); --r)
                if (accepts(col, r)) {
                    row = r;
                    break;
                }
        }
        // Both coordinates were searched separately, so the pair is checked once more; if it is
        // refused, the cursor stays where it is.
        if (accepts(col, row))
            return CGridCoord(col, row);
        return m_focus;
    }
    case gcmFirst:
        // Row by row from the top, which makes it the first accepting cell in reading order.
        for (int row = 0; row <= lastRow; ++row)
            for (int col = fixed; col <= lastCol; ++col)
                if (accepts(col, row))
                    return CGridCoord(col, row);
        return m_focus;
    case gcmNext: {
        int col = cell.col;
        int row = cell.row;
        while (true) {
            // Past the last column the walk goes on at the first scrolling column of the next row;
            // past the last row it gives up and the cursor stays.
            if (++col > lastCol) {
                col = fixed;
                if (++row > lastRow)
                    return m_focus;
            }
            // With whole rows selected, the rest of the current row is skipped, so Tab goes to the
            // next row.
            if (m_bRowSelect && row == cell.row)
                continue;
            if (accepts(col, row))
                return CGridCoord(col, row);
        }
    }
    case gcmPrev: {
        int col = cell.col;
        int row = cell.row;
        while (true) {
            // The same walk backwards: before the first scrolling column it goes on at the end of
            // the row above.
            if (--col < fixed) {
                col = lastCol;
                if (--row < 0)
                    return m_focus;
            }
            if (m_bRowSelect && row == cell.row)
                continue;
            if (accepts(col, row))
                return CGridCoord(col, row);
        }
    }
    }
    return cell;
}

// Turns a requested cell into one the cursor can take, changing both arguments in place. It also
// decides m_bRowSelection, which the mouse code reads right after a press.
void CVirtualGridCtrl::NormalizeCursorCell(CGridCoord& cell, BOOL& selected) {
    if (m_bCursorKeys)
        selected = TRUE;
    const int columns = m_pColumns->GetCount();
    if (m_pRows->GetCount() == 0 || columns == 0)
        selected = FALSE;
    // Tested before the column is moved out of the fixed band below: with one fixed column, a
    // press in column 0 sets m_bRowSelection and puts the cursor in column 1.
    m_bRowSelection = cell.col < GetFixedCount() && cell.col >= 0 ? TRUE : FALSE;
    if (cell.col < GetFixedCount())
        cell.col = GetFixedCount();
    // The inner max keeps the clamp's bounds in order when the grid has no columns.
    cell.col = std::clamp(cell.col, 0, std::max(0, columns - 1));
    // A grid without rows, or a row before the first, leaves no row with the cursor.
    if (m_pRows->GetCount() == 0 || cell.row < 0) {
        // Row -1 stands for no cursor; other code tests for it with row >= 0.
        cell.row = -1;
        return;
    }
    cell = NextCursorCell(cell, gcmNearest);
}

// The way the cursor moves: the cell is made valid, a running edit is stored and closed, the
// parent hears of a new row, m_focus changes, and the focus mark or the editor shows again at the
// new place.
void CVirtualGridCtrl::MoveCursor(CGridCoord cell, BOOL selected, BOOL show) {
    NormalizeCursorCell(cell, selected);
    // BOOL may hold any nonzero value, so both sides are reduced to true or false before
    // comparing. When nothing changes, the cell is at most scrolled into view, and an open edit
    // goes on.
    if (cell == m_focus && (selected != FALSE) == (m_bCellSelected != FALSE)) {
        if (show)
            MakeCellVisible(cell);
        return;
    }
    OnCursorMoving(cell, selected);
    const bool changed = !(cell == m_focus);
    bool reopened = false;
    if (changed) {
        // Must come before m_focus changes: the text belongs to the old cell, and StoreEditText
        // falls back on m_focus when no edit cell is set.
        EditStep(FALSE);
        HideFocusOrEditor();
        if (cell.row != m_focus.row && cell.row >= 0) {
            // Sent while m_focus is still the old cell; the record carries the new one.
            RecordLease record(this, cell);
            SendNotify(*record, VGN_ROWCHANGED);
        }
        m_focus = cell;
    } else if (m_bEditing) {
        // Same cell but another selected state, with an edit open: the editor is loaded again. If
        // it stays open, Show has already set m_bCellSelected, and the block below is skipped.
        OpenEditor();
        reopened = m_bEditing != FALSE;
        if (!reopened)
            InvalidateFocus();
    }
    if (changed || !reopened) {
        m_bCellSelected = selected;
        if (show)
            MakeCellVisible(m_focus);
        ShowFocusOrEditor();
    }
    OnCursorMoved();
}

// Called for when rows or columns may have changed under the cursor; a focus cell that is still
// usable is left alone.
void CVirtualGridCtrl::RevalidateCursor() {
    if (m_focus.row >= 0 && IsColumnUsable(m_focus.col) && CanFocusCell(m_focus))
        return;
    CGridCoord cell = m_focus;
    BOOL selected = m_bCellSelected;
    NormalizeCursorCell(cell, selected);
    // Getting m_focus back means that no nearer cell was found, so the first accepting cell of the
    // grid is taken.
    if (cell == m_focus && cell.row >= 0)
        cell = NextCursorCell(m_focus, gcmFirst);
    // The view scrolls only when the cursor really moves.
    const bool moved = !(cell == m_focus);
    MoveCursor(cell, m_bCellSelected, moved);
}

// Sets the block without repainting; SetSelection is the variant that repaints. The anchor and end
// keep their order, so that a later drag or Shift press can extend from the anchor.
void CVirtualGridCtrl::SetSelectionBlock(CGridCoord anchor, CGridCoord end) {
    m_anchor = anchor;
    m_end = end;
    if (!anchor.IsValid() || !end.IsValid()) {
        // A top of -1 means no selection, which is what the tests of m_selection.top look for.
        m_selection = RECT{-1, -1, -1, -1};
        return;
    }
    // Ordered, and unlike a usual RECT inclusive on all sides: anchor column 4, row 7 and end
    // column 2, row 3 give left 2, top 3, right 4, bottom 7.
    m_selection = RECT{std::min(anchor.col, end.col), std::min(anchor.row, end.row),
                       std::max(anchor.col, end.col), std::max(anchor.row, end.row)};
}

void CVirtualGridCtrl::SetSelection(CGridCoord from, CGridCoord to) {
    // Cells beyond the grid are taken at its edge: the block never reaches past the data.
    auto clamp = [this](CGridCoord cell) {
        if (!cell.IsValid())
            return cell;
        // In a grid of 10 columns and 50 rows, column 12, row 99 becomes column 9, row 49.
        return CGridCoord(std::min(cell.col, std::max(m_pColumns->GetLastIndex(), 0)),
                          std::min(cell.row, std::max(m_pRows->GetCount() - 1, 0)));
    };
    // An invalid coordinate keeps the anchor or end already set, so one side can be moved alone.
    SetSelectionBlock(from.IsValid() ? clamp(from) : m_anchor, to.IsValid() ? clamp(to) : m_end);
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CVirtualGridCtrl::SetFocusCell(CGridCoord cell) {
    SetSelection(cell, cell);
    // MoveCursor ends an edit only when the cell changes, so it is ended here for a call that
    // names the current cell.
    EditStep(FALSE);
    MoveCursor(cell, m_bCellSelected, TRUE);
}

BOOL CVirtualGridCtrl::IsWholeRowSelection(CGridCoord cell) const {
    // The block must reach the last column, but may begin at any: with 10 columns a block from
    // column 3 to 9 counts, for cells in its own rows and columns. A press on such a block can
    // start a row drag.
    return m_selection.top >= 0 && m_selection.right == m_pColumns->GetLastIndex() &&
           cell.col >= m_selection.left && cell.row >= m_selection.top &&
           cell.row <= m_selection.bottom;
}

// In an always-editing grid the editor stands in for the focus mark and opens whenever the cursor
// arrives.
void CVirtualGridCtrl::ShowFocusOrEditor() {
    if (m_bAlwaysEdit && m_bAllowEdit && CanOpenEditor(m_focus))
        OpenEditor();
    InvalidateFocus();
}

// Closes the editor of an always-editing grid without storing, so callers store the text first.
// Otherwise an open editor is not touched here.
void CVirtualGridCtrl::HideFocusOrEditor() {
    InvalidateFocus();
    if (m_bEditing && m_bAlwaysEdit)
        CloseEditor();
}

// ---- Editing ---------------------------------------------------------------------------------

BOOL CVirtualGridCtrl::TryTakeFocus() {
    if (!m_hWnd)
        return FALSE;
    HWND focus = GetFocus();
    // Focus already in the grid, its editor or another child counts as taken; setting it again
    // would pull it out of the editor.
    if (focus == m_hWnd || (m_pEdit && focus && (focus == m_pEdit->m_hWnd || IsChild(m_hWnd, focus))))
        return TRUE;
    SetFocus(m_hWnd);
    // Asked again after SetFocus, because the handlers it runs may send the focus elsewhere.
    return GetFocus() == m_hWnd;
}

BOOL CVirtualGridCtrl::CanOpenEditor(CGridCoord) {
    // Without a scrolling column or a row there is no cell to edit.
    if (!m_hWnd || GetFixedCount() >= m_pColumns->GetCount() || m_pRows->GetCount() == 0 ||
        !m_bAllowEdit)
        return FALSE;
    if (m_bAlwaysEdit)
        return TRUE;
    HWND focus = GetFocus();
    if (focus == m_hWnd || (focus && IsChild(m_hWnd, focus)))
        return TRUE;
    // The focus may be in another control, as long as the window that holds the grid is the active
    // one.
    return GetActiveWindow() == GetAncestor(m_hWnd, GA_ROOT);
}

namespace {

// Whether the editor may open on the cell: a usable scrolling column that is writable or has an
// edit style (a read-only pick list still chooses).
bool CellTakesEditor(CVirtualGridCtrl& grid, CGridCoord cell) {
    if (cell.row < 0 || cell.row >= grid.GetRowCount() || cell.col < grid.GetFixedCount() ||
        !grid.IsColumnUsable(cell.col))
        return false;
    const CGridColumn* column = grid.GetColumn(cell.col);
    return !column->GetReadOnly() || column->GetEditStyle() != 0;
}

} // namespace

void CVirtualGridCtrl::OpenEditor() {
    // A cell that takes no editor closes one left open from before, so the editor never stays over
    // a cell it does not belong to.
    if (!CanOpenEditor(m_focus) || !CellTakesEditor(*this, m_focus)) {
        CloseEditor();
        return;
    }
    if (!m_pEdit) {
        m_pEdit = std::make_unique<CGridEdit>(this);
        if (!m_pEdit->CreateEditor()) {
            // A failed creation leaves no half-made editor behind, and the next opening tries
            // again.
            m_pEdit.reset();
            return;
        }
    }
    // Set first, because the three calls below ask the grid for the edit cell. Their order matters
    // too: Show uses the alignment and style that the other two set.
    m_editCell = m_focus;
    m_pEdit->LoadContents();
    m_pEdit->UpdateStyle();
    m_pEdit->Show();
}

void CVirtualGridCtrl::PlaceEditor() {
    if (!m_bEditing || !m_pEdit)
        return;
    // An editor that no longer matches the cursor, or whose cell has become unusable, is closed
    // and not moved.
    if (!(m_editCell == m_focus) || !CellTakesEditor(*this, m_focus)) {
        CloseEditor();
        return;
    }
    m_pEdit->PlaceEditorWindow(FALSE);
}

// Hides the editor and keeps its window for the next cell. Nothing is stored here.
void CVirtualGridCtrl::CloseEditor() {
    if (!m_pEdit || !m_pEdit->m_hWnd)
        return;
    m_editCell = CGridCoord(-1, -1);
    m_pEdit->Hide();
    InvalidateFocus();
}

// Gives up the typed text: the editor closes, or in an always-editing grid stays and loads the
// cell's stored text again.
void CVirtualGridCtrl::CancelEdit() {
    if (!m_bEditing)
        return;
    if (!m_bAlwaysEdit) {
        CloseEditor();
        return;
    }
    m_pEdit->LoadContents();
}

// Offers the editor's text to the parent with VGN_SETCELLTEXT and notes in m_bEditRefused whether
// it was turned down. The editor stays open; closing is up to the caller.
void CVirtualGridCtrl::StoreEditText() {
    if (m_bReadOnly || !m_pEdit || !m_pEdit->m_hWnd)
        return;
    const CGridCoord cell = m_editCell.IsValid() ? m_editCell : m_focus;
    // A pick list may still store its choice in a cell that is otherwise read-only.
    if (IsCellReadOnly(cell) && !m_pEdit->IsPickList())
        return;
    const CString text = m_pEdit->GetText();
    m_bEditRefused = false;
    // While this is set, EndEditUnderWay returns at once, so a parent that asks for the edit to
    // end during this notice does not start a second store.
    m_bStoringEdit = true;
    try {
        RecordLease record(this, cell);
        record->text = text;
        // Set beforehand, so a parent that does not touch the field has accepted the text.
        record->allowed = 1;
        SendNotify(*record, VGN_SETCELLTEXT);
        // A refused text stays in the editor as typed.
        m_bEditRefused = record->allowed == 0;
        // The parent may put its own form of the text into the record; the editor then shows that.
        if (!m_bEditRefused && record->text != text)
            m_pEdit->SetText(record->text);
    } catch (...) {
        // The parent refused the text: the cell shows again, the editor keeps its text.
        m_bEditRefused = true;
        MakeCellVisible(m_focus);
        if (m_bEditing)
            SetFocus(m_pEdit->m_hWnd);
    }
    m_bStoringEdit = false;
}

// TRUE opens the editor on the focus cell, FALSE stores and, unless the grid is always editing,
// closes it. The closing does not depend on the parent's answer; EndEditUnderWay is the one that
// keeps a refused text open.
void CVirtualGridCtrl::EditStep(BOOL show) {
    HideTitleTip();
    if (show) {
        if (m_bAllowEdit && TryTakeFocus())
            OpenEditor();
        return;
    }
    if (!m_bEditing)
        return;
    StoreEditText();
    if (!m_bAlwaysEdit)
        CloseEditor();
}

// False means one thing: the parent refused the text, and the editor has it open again with the
// focus.
bool CVirtualGridCtrl::EndEditUnderWay() {
    // An edit being stored (the parent may have asked while it stores) is ending already.
    if (!m_bEditing || !m_pEdit || !m_pEdit->m_hWnd || m_bStoringEdit)
        return true;
    HideTitleTip();
    // An editor opened on a cell and left as it was has nothing to store.
    if (m_pEdit->GetText() != CellText(m_editCell)) {
        StoreEditText();
        if (m_bEditRefused) {
            // Remembered so that OnEditorLostFocus does not offer the same text again before it
            // has been changed.
            m_strRefusedText = m_pEdit->GetText();
            MakeCellVisible(m_editCell);
            SetFocus(m_pEdit->m_hWnd);
            return false;
        }
    }
    if (!m_bAlwaysEdit)
        CloseEditor();
    return true;
}

// Stores typing without closing its editor or dialog. kStoreTyping fills *edit and stores,
// kTakeBackTyping puts edit->earlier back, and other actions only learn whether there is unsaved
// typing: kEditEnded if so, kNoEditUnderWay if not.
LRESULT CVirtualGridCtrl::OnEditForCopy(WPARAM action, TypedEdit* edit) {
    // The cell a store goes to: the editor's, as StoreEditText takes it.
    const CGridCoord cell = m_editCell.IsValid() ? m_editCell : m_focus;
    // The parent stores the text quietly; what it answers decides, the editor is left as it is.
    auto store = [this](CGridCoord target, const CString& text) {
        bool stored = false;
        // The same guard as in StoreEditText, set while the parent handles the notice and cleared
        // on both ways out.
        m_bStoringEdit = true;
        try {
            RecordLease record(this, target);
            record->text = text;
            record->allowed = 1;
            SendNotify(*record, VGN_SETCELLTEXT);
            stored = record->allowed != 0;
        } catch (...) {
            stored = false;
        }
        m_bStoringEdit = false;
        return stored;
    };
    if (action == kTakeBackTyping) {
        if (edit)
            store(CGridCoord(edit->col, edit->row), edit->earlier);
        return kEditEnded;
    }
    // Typing counts only if it could be stored and differs from the cell: an editor opened and
    // left alone is no edit.
    const bool typing = m_bEditing && m_pEdit && m_pEdit->m_hWnd && !m_bStoringEdit &&
                        !m_bReadOnly && cell.IsValid() &&
                        (!IsCellReadOnly(cell) || m_pEdit->IsPickList()) &&
                        m_pEdit->GetText() != CellText(cell);
    // Else the dialog of a cell's button, as OK would store it.
    std::optional<CString> inDialog;
    // Text in the open editor comes first; the dialog is asked only when there is none.
    if (!typing && m_dialogText && !m_bStoringEdit && m_dialogCell.IsValid())
        inDialog = m_dialogText();
    // A dialog that still shows the cell's own text has nothing to store.
    if (inDialog && *inDialog == CellText(m_dialogCell))
        inDialog.reset();
    if (!typing && !inDialog)
        return kNoEditUnderWay;
    if (action != kStoreTyping || !edit)
        return kEditEnded;
    const CGridCoord target = typing ? cell : m_dialogCell;
    edit->row = target.row;
    edit->col = target.col;
    edit->typed = typing ? m_pEdit->GetText() : *inDialog;
    // Read before the store below changes the cell; kTakeBackTyping later needs it to restore the
    // old value.
    edit->earlier = CellText(target);
    // The cell is named by its row (its number, and the row's name where a column holds names)
    // and its column's caption.
    auto caption = [this](int col) {
        const CGridHeaderSection* section = GetHeader()->GetSections()->GetItem(col);
        return section ? section->GetCaption() : CString();
    };
    CString name;
    // Rows count from 0 inside and from 1 for the user, so row 4 gives "第5行".
    name.Format("第%d行", target.row + 1);
    for (int col = 0; col < m_pColumns->GetCount(); ++col) {
        if (caption(col).Find("名称") < 0)
            continue;
        if (const CString rowName = CellText(CGridCoord(col, target.row)); !rowName.IsEmpty())
            name += "“" + rowName + "”";
        // The first column whose caption contains the word decides, even when its cell is empty.
        break;
    }
    if (!caption(target.col).IsEmpty())
        name += "的“" + caption(target.col) + "”";
    edit->cell = name;
    const bool stored = store(target, edit->typed);
    // The row is repainted here because this store does not go through the editor.
    InvalidateRow(target.row);
    return stored ? kEditEnded : kEditRefused;
}

// While this object lives, the grid knows which cell a dialog edits and can ask for its text
// through the callback. It must not outlive the grid it refers to.
CVirtualGridCtrl::CellDialogTyping::CellDialogTyping(CVirtualGridCtrl& grid, CGridCoord cell,
                                                     DialogText typed)
    : m_grid(grid) {
    m_grid.m_dialogCell = cell;
    m_grid.m_dialogText = std::move(typed);
}

CVirtualGridCtrl::CellDialogTyping::~CellDialogTyping() {
    // Clears the pair and does not restore an earlier one, so two of these must not overlap on one
    // grid.
    m_grid.m_dialogCell = CGridCoord(-1, -1);
    m_grid.m_dialogText = nullptr;
}

// A fresh editor has all its text selected, so the character replaces the cell's text. The
// editor's WM_CHAR still checks CanTypeText, so a cell that takes no typing ignores it.
void CVirtualGridCtrl::OpenEditorWithChar(UINT ch) {
    // Characters that come while the edit is open (an input method's text) go on into it.
    if (!(m_bEditing && m_editCell == m_focus))
        EditStep(TRUE);
    if (m_bEditing && m_pEdit)
        ::SendMessage(m_pEdit->m_hWnd, WM_CHAR, ch, 0); // ahead of the keys typed after it
}

// Runs from a posted message, after the focus has settled, and commits the edit unless one of the
// cases below keeps it open.
void CVirtualGridCtrl::OnEditorLostFocus() {
    m_clickCell = CGridCoord(-1, -1);
    if (!m_bCommitOnFocusLoss)
        return;
    // The editor took the keyboard back before this note came, or holds the text a command found
    // refused and kept open for the user to mend (the refusal's message took the keyboard): the
    // edit goes on.
    if (m_bEditing && m_pEdit && m_pEdit->m_hWnd &&
        (GetFocus() == m_pEdit->m_hWnd ||
         (m_bEditRefused && m_pEdit->GetText() == m_strRefusedText)))
        return;
    EditStep(FALSE);
    RECT data = GetDataRect();
    InvalidateRect(m_hWnd, &data, FALSE);
    if (m_pEdit && m_pEdit->m_hWnd)
        InvalidateRect(m_pEdit->m_hWnd, nullptr, FALSE);
}

// ---- Focus -----------------------------------------------------------------------------------

// The selection turns from the inactive to the active colours and back as the keyboard comes
// and goes (PrepareCellColors), so its rows are repainted with the focus.
void CVirtualGridCtrl::OnSetFocus() {
    PlaceCaret();
    if (m_pRows->GetCount() == 0)
        return;
    InvalidateFocus();
    if (m_selection.top >= 0)
        InvalidateRows(m_selection.top, m_selection.bottom);
    // Once an editor object exists, regaining the focus opens nothing by itself.
    if (!m_pEdit)
        ShowFocusOrEditor();
}

void CVirtualGridCtrl::OnKillFocus(HWND newFocus) {
    ui::RemoveTypingSpot(m_hWnd);
    if (m_pRows->GetCount() == 0)
        return;
    InvalidateFocus();
    if (m_selection.top >= 0)
        InvalidateRows(m_selection.top, m_selection.bottom);
    // Focus going into the editor or another child has not left the grid, so the edit goes on.
    if (!m_pEdit || (newFocus && (newFocus == m_pEdit->m_hWnd || IsChild(m_hWnd, newFocus))))
        return;
    if (m_bEditing) // an edit left open with the focus on the grid is not lost
        StoreEditText();
    // After the store, since this closes an always-editing grid's editor together with its text.
    HideFocusOrEditor();
}

// ---- Keyboard --------------------------------------------------------------------------------

void CVirtualGridCtrl::OnKeyDown(UINT key) {
    HideTitleTip();
    if (key == VK_F4 && !GridKeyHeld(VK_CONTROL) && DropCellList(*this))
        return;
    const bool ctrl = GridKeyHeld(VK_CONTROL);
    // These shortcuts work even when arrow-key navigation is off. Letter keys arrive as upper-case
    // codes whatever the state of Shift.
    if (ctrl) {
        if (key == 'C' || key == VK_INSERT)
            return Copy();
        if (key == 'X')
            return Cut();
        if (key == 'V')
            return Paste();
        if (key == 'A')
            return SelectAll();
        if (key == 'Z')
            return Undo();
    }
    if (!(m_nNavigation & GNI_ARROWS))
        return;
    CGridCoord target = m_focus;
    switch (key) {
    case VK_SPACE: {
        MoveCursor(NextCursorCell(m_focus, gcmNearest), TRUE, TRUE);
        const CGridColumn* column = GetColumn(m_focus.col);
        // Space toggles the check box only in a read-only check column. In a writable column the
        // WM_CHAR that follows starts an edit instead.
        if (column && column->GetReadOnly() && column->GetCheckBox() && m_focus.row >= 0 &&
            CellCheckKind(m_focus) != 0)
            OnCheckClick(m_focus);
        return;
    }
    case VK_TAB:
        if (!(m_nNavigation & GNI_TAB))
            return;
        target = NextCursorCell(m_focus, GridKeyHeld(VK_SHIFT) ? gcmPrev : gcmNext);
        // A plain move shrinks the selection to the target cell. MoveCursor does not touch the
        // selection, so the block is set here.
        SetSelectionBlock(target, target);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        target = NextCursorCell(m_focus, key == VK_PRIOR ? gcmPageUp : gcmPageDown);
        SetSelectionBlock(target, target);
        break;
    case VK_HOME:
    case VK_END: {
        // With whole rows selected, Home and End alone already go to the ends of the grid, as Ctrl
        // does otherwise.
        const bool grid = ctrl || m_bRowSelect;
        target = NextCursorCell(m_focus, key == VK_HOME ? (grid ? gcmGridHome : gcmHome)
                                                        : (grid ? gcmGridEnd : gcmEnd));
        SetSelectionBlock(target, target);
        break;
    }
    case VK_LEFT:
    case VK_RIGHT:
        target = NextCursorCell(m_focus, key == VK_LEFT ? gcmLeft : gcmRight);
        SetSelectionBlock(target, target);
        // When whole rows are selected, the view also scrolls one step sideways.
        if (m_bRowSelect)
            HorzLineStep(key == VK_RIGHT);
        break;
    case VK_UP: {
        // Without selection the keys scroll: Up starts from the top visible row, so its target
        // lies just above the view and MoveCursor brings it in.
        const CGridCoord from = m_bAllowSelect ? m_focus : CGridCoord(m_nFirstVisibleCol, m_nTopRow);
        target = NextCursorCell(from, gcmUp);
        SetSelectionBlock(target, target);
        break;
    }
    case VK_DOWN: {
        CGridCoord from = m_focus;
        if (!m_bAllowSelect) {
            // With top row 10 and 8 visible rows, last is 17; if row 17 is cut off at the bottom
            // it becomes 16, and Down then leads to 17 and shows it in full.
            int last = m_nTopRow + m_nVisibleRows - 1;
            if (last > m_nTopRow && GetRowTop(last) + GetRowHeight() > GetDataRect().bottom)
                --last;
            from = CGridCoord(m_nFirstVisibleCol, std::max(last, 0));
        }
        target = NextCursorCell(from, gcmDown);
        SetSelectionBlock(target, target);
        break;
    }
    case VK_DELETE:
        ClearSelectedCells();
        return;
    default:
        return;
    }
    // Shared by the moves above; the whole grid is repainted because the selection block was set
    // without a repaint.
    MoveCursor(target, TRUE, TRUE);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

void CVirtualGridCtrl::OnChar(UINT ch) {
    // Any printable character starts an edit, Chinese text from an input method too.
    if (!m_bAllowEdit || ch < 32 || ch == 127)
        return;
    const CGridColumn* column = GetColumn(m_focus.col);
    if (column && column->GetReadOnly() && column->GetEditStyle() == 0) {
        // No editor opens; the parent may say where the figure comes from.
        if (m_focus.row >= 0 && m_focus.row < GetRowCount()) {
            RecordLease record(this, m_focus);
            SendNotify(*record, VGN_READONLYTYPED);
        }
        return;
    }
    OpenEditorWithChar(ch);
}

// ---- Mouse -----------------------------------------------------------------------------------

void CVirtualGridCtrl::StartSelectTimer() {
    // Ticks every 25 ms while a selection is dragged, so OnTimer can scroll even when the pointer
    // rests outside the cells.
    m_nSelectTimer = SetTimer(m_hWnd, kSelectTimer, 25, static_cast<TIMERPROC>(nullptr));
}

void CVirtualGridCtrl::StopSelectTimer() {
    if (!m_nSelectTimer)
        return;
    KillTimer(m_hWnd, kSelectTimer);
    m_nSelectTimer = 0;
}

// A press on a cell: the cursor moves there, and a press in its check area toggles the check box
// (true then).
bool CVirtualGridCtrl::PressCell(CGridCoord cell, UINT flags, POINT point) {
    MoveCursor(cell, TRUE, TRUE);
    OnCellClick(cell, flags, point.x, point.y);
    if (CellCheckKind(cell) == 0)
        return false;
    // Taken after MoveCursor, which may have scrolled the cell to another place.
    const RECT rect = GetCellRect(cell);
    const RECT check{rect.left, rect.top, rect.left + kCheckWidth, rect.bottom};
    if (!PtInRect(&check, point))
        return false;
    OnCheckClick(cell);
    return true;
}

// Decides what a press begins: column sizing, a section click, a row drag or a cell selection. The
// later mouse messages follow the flags set here.
void CVirtualGridCtrl::OnLButtonDown(UINT flags, POINT point) {
    HideTitleTip();
    if (!TryTakeFocus()) {
        ReleaseCapture();
        return;
    }
    // Captured so that moves and the release still arrive when the pointer leaves the window.
    SetCapture(m_hWnd);
    const RECT header = GetHeaderRect();
    if (m_bShowHeader && PtInRect(&header, point)) {
        // Borders are tried first, because their zones lie over the edges of the sections.
        if (CGridHeaderSection* border = SectionBorderAt(point)) {
            BeginColumnSizing(border, point);
        } else if (CGridHeaderSection* section = SectionAt(point)) {
            if (!m_pHeader->GetFlat()) {
                RecordLease record(this);
                record->section = section;
                // The grid's own answer goes in first, and the parent may change it before it is
                // read back.
                record->allowed = m_bColumnClick && section->IsLeaf() &&
                                  GetColumn(section->GetColumnIndex()) &&
                                  GetColumn(section->GetColumnIndex())->GetAllowClick();
                SendNotify(*record, VGN_SECTIONCLICKING);
                if (record->allowed) {
                    // A raised section behaves like a button: the click is reported on release.
                    // The flat header in the other branch reports it on the press.
                    m_pClickSection = section;
                    m_bSectionTracking = TRUE;
                    m_bSectionPressed = TRUE;
                    RECT rect = SectionRect(section);
                    InvalidateRect(m_hWnd, &rect, FALSE);
                }
            } else {
                RecordLease record(this);
                record->section = section;
                SendNotify(*record, VGN_SECTIONCLICK);
            }
        }
        UpdateWindow(m_hWnd);
        return;
    }
    const RECT data = GetDataRect();
    if (PtInRect(&data, point) && (m_nNavigation & GNI_MOUSE)) {
        const CGridCoord cell = GetCellAt(point);
        m_clickCell = CGridCoord(-1, -1);
        if (!cell.IsValid()) {
            // A press beside the cells ends the edit and leaves the cursor where it is, but no
            // longer selected.
            EditStep(FALSE);
            MoveCursor(m_focus, FALSE, FALSE);
        } else {
            // A press on the check box has done its work and changes no selection.
            if (PressCell(cell, flags, point)) {
                UpdateWindow(m_hWnd);
                return;
            }
            const CGridColumn* column = GetColumn(m_focus.col);
            // In a read-only check column a press anywhere in the cell toggles. A press on the box
            // itself returned above, so it can't toggle twice.
            if (column && column->GetReadOnly() && column->GetCheckBox() &&
                CellCheckKind(m_focus) != 0)
                OnCheckClick(m_focus);
            m_clickCell = cell;
            if (m_bRowDragging && IsWholeRowSelection(cell)) {
                // A press on rows already selected whole may be the start of a drag, so the
                // selection is left as it is; the next move with the button down begins the drag.
                m_bRowDragArmed = TRUE;
                UpdateWindow(m_hWnd);
                return;
            }
            const CGridCoord last(m_pColumns->GetLastIndex(), cell.row);
            // Shift extends from the anchor: with the anchor in row 3, a Shift press in row 8
            // selects rows 3 to 8. A press in the fixed columns stretches the block to the last
            // column.
            if (flags & MK_SHIFT)
                SetSelection(m_anchor.IsValid() ? m_anchor : m_focus, m_bRowSelection ? last : cell);
            else if (m_bRowSelection)
                SetSelection(cell, last); // from the clicked fixed column to the last column
            else
                SetSelection(cell, cell);
            StartSelectTimer();
        }
    }
    UpdateWindow(m_hWnd);
}

void CVirtualGridCtrl::OnLButtonUp(UINT, POINT) {
    // ReleaseCapture sends WM_CAPTURECHANGED with a null window, which leaves m_bSizing set for
    // the check below.
    if (GetCapture() == m_hWnd) {
        ReleaseCapture();
        StopSelectTimer();
    }
    m_bRowDragArmed = FALSE;
    if (m_bSizing) {
        EndColumnSizing();
        return;
    }
    if (m_bSectionTracking) {
        m_bSectionTracking = FALSE;
        // The tracking state is copied and cleared before the parent hears of the click, so a
        // handler that changes the header finds no press under way.
        CGridHeaderSection* section = m_pClickSection;
        const bool pressed = m_bSectionPressed;
        m_bSectionPressed = FALSE;
        m_pClickSection = nullptr;
        if (section) {
            RECT rect = SectionRect(section);
            InvalidateRect(m_hWnd, &rect, FALSE);
        }
        // Letting go outside the section cancels the click; OnMouseMove keeps m_bSectionPressed up
        // to date.
        if (pressed && section) {
            RecordLease record(this);
            record->section = section;
            SendNotify(*record, VGN_SECTIONCLICK);
        }
    }
}

void CVirtualGridCtrl::OnLButtonDblClk(UINT flags, POINT point) {
    if (!TryTakeFocus()) {
        ReleaseCapture();
        return;
    }
    const RECT header = GetHeaderRect();
    if (m_bShowHeader && PtInRect(&header, point)) {
        if (CGridHeaderSection* border = SectionBorderAt(point))
            FitColumn(border);
        return;
    }
    const RECT data = GetDataRect();
    if (!PtInRect(&data, point) || !(m_nNavigation & GNI_MOUSE))
        return;
    const CGridCoord cell = GetCellAt(point);
    if (!cell.IsValid())
        return;
    // Read before PressCell moves the cursor: the editor opens only if the cell already had it, as
    // it normally does after the first press of the pair.
    const bool wasFocus = cell == m_focus;
    if (PressCell(cell, flags, point))
        return;
    const CGridColumn* column = GetColumn(cell.col);
    if (wasFocus && m_bAllowEdit && column &&
        (!column->GetReadOnly() || column->GetEditStyle() != 0)) {
        // The editor may still not open; then the double click counts as a press on the cell.
        EditStep(TRUE);
        if (m_bEditing)
            return;
    }
    m_clickCell = cell;
}

void CVirtualGridCtrl::OnRButtonDown(UINT, POINT) {
    HideTitleTip();
    // The record names the focus cell; the right button does not move the cursor to the pointer.
    RecordLease record(this, m_focus);
    SendNotify(*record, VGN_RBUTTONDOWN);
}

// The states are checked in order: sizing a column, tracking a section, dragging rows or a
// selection, and last the tip for a pointer that just hovers.
void CVirtualGridCtrl::OnMouseMove(UINT flags, POINT point) {
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Moves outside the window are ignored even while the mouse is captured; OnTimer scrolls for
    // those.
    if (!PtInRect(&client, point))
        return;
    m_lastMouse = point;
    if (m_bSizing) {
        MoveColumnSizing(point);
        return;
    }
    if (m_bSectionTracking) {
        const RECT rect = SectionRect(m_pClickSection);
        const BOOL pressed = PtInRect(&rect, point);
        if (pressed != m_bSectionPressed) {
            m_bSectionPressed = pressed;
            InvalidateRect(m_hWnd, &rect, FALSE);
        }
        return;
    }
    if ((flags & MK_LBUTTON) && GetCapture() == m_hWnd) {
        if (m_bRowDragArmed) {
            // Disarmed, and the mouse let go, before the notice: the parent runs the whole drag
            // inside it and needs the mouse for that.
            m_bRowDragArmed = FALSE;
            StopSelectTimer();
            ReleaseCapture();
            if (m_bRowDragging) {
                SetDragSource(this);
                m_bDragStartedHere = TRUE;
            }
            // The record's fields carry a range of rows here: row is the first selected one and
            // col the last.
            RecordLease record(this, CGridCoord(m_selection.bottom, m_selection.top));
            SendNotify(*record, VGN_BEGINDRAGROWS);
            return;
        }
        const RECT data = GetDataRect();
        if (m_anchor.row >= 0 && point.x < data.right && point.y < data.bottom) {
            const CGridCoord cell = GetCellAt(point);
            // A selection begun in the fixed columns keeps reaching to the last column, so only
            // the row under the pointer matters.
            if (m_bRowSelection) {
                if (cell.row >= 0) {
                    SetSelection(m_anchor, CGridCoord(m_pColumns->GetLastIndex(), cell.row));
                    UpdateWindow(m_hWnd);
                }
            } else if (cell.IsValid() && !(cell == m_end)) {
                // Done only when the pointer enters another cell, which spares a repaint for each
                // pixel of movement.
                SetSelection(m_anchor, cell);
                UpdateWindow(m_hWnd);
            }
        }
        return;
    }
    if (m_bCellTips)
        ShowCellTip(point);
}

void CVirtualGridCtrl::OnMouseWheel(int delta) {
    const int notches = delta / WHEEL_DELTA;
    // -1 is the system setting for scrolling by whole pages: one page for each full notch of 120.
    if (m_nWheelLines == -1) {
        for (int i = 0; i < std::abs(notches); ++i)
            ::PostMessage(m_hWnd, WM_VSCROLL, notches > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        return;
    }
    // Multiplied before dividing, so small steps count: with 3 lines a notch, a delta of 40 gives
    // 3 * 40 / 120 = 1 line.
    const int lines = m_nWheelLines * delta / WHEEL_DELTA;
    for (int i = 0; i < std::abs(lines); ++i)
        ::PostMessage(m_hWnd, WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

void CVirtualGridCtrl::OnTimer(UINT_PTR id) {
    if (id != kSelectTimer)
        return;
    // The position is asked for, since no mouse message comes while the pointer rests. Each tick
    // scrolls one step, and both directions may scroll at once when the pointer is beyond a
    // corner.
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(m_hWnd, &cursor);
    RECT client;
    GetClientRect(m_hWnd, &client);
    const RECT header = GetHeaderRect();
    if (cursor.y < header.bottom)
        VertLineStep(FALSE);
    else if (cursor.y >= client.bottom)
        VertLineStep(TRUE);
    if (cursor.x < GetFixedRect().right)
        HorzLineStep(FALSE);
    else if (cursor.x >= client.right)
        HorzLineStep(TRUE);
}

BOOL CVirtualGridCtrl::OnSetCursor() {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    const RECT header = GetHeaderRect();
    // The sizing cursor stays during the whole sizing, even when the pointer leaves the border's
    // zone.
    if (m_bSizing || (m_bShowHeader && PtInRect(&header, point) && SectionBorderAt(point))) {
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
    }
    return FALSE;
}

// ---- Title tip -------------------------------------------------------------------------------

void CVirtualGridCtrl::HideTitleTip() {
    if (m_pTitleTip)
        m_pTitleTip->Hide();
}

void CVirtualGridCtrl::ShowCellTip(POINT point) {
    // No tip appears while the keyboard is in the open editor.
    if (!m_pTitleTip || (m_bEditing && GetFocus() && GetFocus() != m_hWnd))
        return;
    RECT rect;
    CString text;
    const RECT header = GetHeaderRect();
    if (m_bShowHeader && PtInRect(&header, point)) {
        CGridHeaderSection* section = SectionAt(point);
        if (!section)
            return;
        rect = SectionRect(section);
        text = section->GetCaption();
    } else {
        const CGridCoord cell = GetCellAt(point);
        if (!cell.IsValid() || (m_bEditing && cell == m_editCell))
            return;
        rect = GetCellRect(cell);
        text = CellText(cell);
    }
    if (text.IsEmpty())
        return;
    RECT hover = rect;
    hover.right += 2;
    rect.right -= kTextLeft;
    m_pTitleTip->Show(rect, text, 0, &hover, GetFont());
}

// ---- Column sizing and section clicks --------------------------------------------------------

namespace {

// The last visible leaf column of a section; -1 when it has none.
int LastVisibleLeafColumn(CVirtualGridCtrl& grid, const CGridHeaderSection* section) {
    if (section->IsLeaf())
        return section->GetColumnIndex();
    const CGridHeaderSections* children = section->GetSections();
    // From the last child backwards: a group of columns 3, 4 and 5 with 5 hidden gives 4. A leaf
    // answers with its own column even when hidden, so the group checks that here.
    for (int i = children->GetCount() - 1; i >= 0; --i) {
        const int col = LastVisibleLeafColumn(grid, children->GetItem(i));
        if (col >= 0 && grid.IsColumnUsable(col))
            return col;
    }
    return section->GetColumnIndex();
}

// The pixels left of a border that grab it, fewer in narrow sections so that room for a click
// remains: width 8 gives 1, 15 gives 3 and 80 gives 7.
int ZoneInside(int width) {
    return width < 10 ? 1 : width < 20 ? 3 : 7;
}

// The same for the pixels right of the border, which belong to the next column and depend on its
// width.
int ZoneOutside(int nextWidth) {
    return nextWidth < 10 ? 1 : nextWidth < 20 ? 3 : 5;
}

} // namespace

CGridHeaderSection* CVirtualGridCtrl::SectionAt(POINT point) const {
    // Deepest first: a point over a leaf finds the leaf, not its group.
    CGridHeaderSection* found = nullptr;
    // A std::function, because a plain lambda can't call itself.
    std::function<void(CGridHeaderSections*)> visit = [&](CGridHeaderSections* sections) {
        for (int i = 0; i < sections->GetCount() && !found; ++i) {
            CGridHeaderSection* section = sections->GetItem(i);
            const RECT rect = SectionRect(section);
            if (!PtInRect(&rect, point))
                continue;
            if (FirstLeafColumnOf(section) >= GetFixedCount() && point.x < GetFixedRect().right)
                continue; // scrolled under the fixed band
            if (section->IsLeaf())
                found = section;
            else
                visit(section->GetSections());
            // No child lies at the point, so the group's own section is the answer.
            if (!found)
                found = section;
        }
    };
    visit(m_pHeader->GetSections());
    return found;
}

int CVirtualGridCtrl::FirstLeafColumnOf(const CGridHeaderSection* section) {
    while (!section->IsLeaf())
        section = section->GetSections()->GetItem(0);
    return section->GetColumnIndex();
}

// Finds the section whose right border can be dragged at the point, or null. The inner visit
// returns true as soon as a zone is hit, even one that may not be sized, and that stops the
// search.
CGridHeaderSection* CVirtualGridCtrl::SectionBorderAt(POINT point) const {
    CGridHeaderSection* found = nullptr;
    auto* self = const_cast<CVirtualGridCtrl*>(this);
    std::function<bool(CGridHeaderSections*)> visit = [&](CGridHeaderSections* sections) {
        // From right to left, so where two zones overlap the right border wins: with borders at
        // 200 and 202, a press at 201 takes the second, and a column shrunk to 2 pixels can be
        // widened again.
        for (int i = sections->GetCount() - 1; i >= 0; --i) {
            CGridHeaderSection* section = sections->GetItem(i);
            if (!section->IsLeaf() && visit(section->GetSections()))
                return true;
            const RECT rect = SectionRect(section);
            if (point.y < rect.top || point.y >= rect.bottom)
                continue;
            const int width = rect.right - rect.left;
            const int column = LastVisibleLeafColumn(*self, section);
            const CGridColumn* next = GetColumn(column + 1);
            const int nextWidth = next ? next->GetWidth() : 20;
            // A section 80 wide ending at 200, followed by a column 60 wide, is hit from 193 to
            // 204. A missing next column counts as 20 wide.
            if (point.x < rect.right - ZoneInside(width) || point.x >= rect.right + ZoneOutside(nextWidth))
                continue;
            // The border of a scrolled section that lies under the fixed band can't be grabbed.
            if (FirstLeafColumnOf(section) >= GetFixedCount() && rect.right < GetFixedRect().right)
                continue;
            const CGridColumn* sized = GetColumn(column);
            if ((sized && sized->GetFixedSize()) || !m_bColumnsSizing)
                return true; // the first zone hit decides: no border here
            found = section;
            return true;
        }
        return false;
    };
    visit(m_pHeader->GetSections());
    return found;
}

void CVirtualGridCtrl::ToggleSizingLine() {
    if (!m_hWnd)
        return;
    const RECT client = [this] {
        RECT rect;
        GetClientRect(m_hWnd, &rect);
        return rect;
    }();
    // Toggling twice at the same place removes the line, so m_nSizingX must not change between the
    // two calls.
    ui::OverlayToggleLine(m_hWnd, POINT{m_nSizingX, m_nSizingTop}, POINT{m_nSizingX, client.bottom});
    m_bSizingLineShown = !m_bSizingLineShown;
}

void CVirtualGridCtrl::BeginColumnSizing(CGridHeaderSection* section, POINT point) {
    m_pSizingSection = section;
    m_nSizingColumn = LastVisibleLeafColumn(*this, section);
    const CGridColumn* column = GetColumn(m_nSizingColumn);
    if (column) {
        m_nSizingMin = column->GetMinWidth();
        m_nSizingMax = column->GetMaxWidth();
        m_nSizingLeft = GetColumnLeft(m_nSizingColumn);
        // The distance from the pointer to the edge is kept throughout, so the border does not
        // jump: pressed at 197 with the edge at 200, the offset is 3.
        m_nSizingOffset = GetColumnRight(m_nSizingColumn) - point.x;
    } else {
        // A section without a column is sized by its own rectangle, between 0 and 10000.
        const RECT rect = SectionRect(section);
        m_nSizingMin = 0;
        m_nSizingMax = 10000;
        m_nSizingLeft = rect.left;
        m_nSizingOffset = rect.right - point.x;
    }
    // The line starts at the section's own level, so the header rows above it stay clear.
    m_nSizingTop = section->GetLevel() * m_pHeader->GetSectionHeight();
    m_nSizingX = point.x + m_nSizingOffset;
    m_bSizing = TRUE;
    if (!m_bColumnsLiveSizing)
        ToggleSizingLine();
    SetCapture(m_hWnd);
}

void CVirtualGridCtrl::MoveColumnSizing(POINT point) {
    // With the pointer at 250, offset 3 and left edge 120 the width is 133, then held between the
    // minimum and maximum.
    int width = std::clamp(point.x + m_nSizingOffset - m_nSizingLeft, m_nSizingMin, m_nSizingMax);
    OnColumnSizing(m_nSizingColumn, width);
    // Clamped again, so that a width changed by OnColumnSizing still respects the limits.
    width = std::clamp(width, m_nSizingMin, m_nSizingMax);
    const int x = m_nSizingLeft + width;
    if (x == m_nSizingX)
        return;
    if (m_bColumnsLiveSizing) {
        m_nSizingX = x;
        if (CGridColumn* column = GetColumn(m_nSizingColumn))
            column->SetWidth(width);
        UpdateWindow(m_hWnd);
        return;
    }
    // The line is removed at the old place before m_nSizingX changes, and drawn again at the new
    // one.
    ToggleSizingLine();
    m_nSizingX = x;
    ToggleSizingLine();
}

void CVirtualGridCtrl::EndColumnSizing() {
    if (m_bSizingLineShown)
        ToggleSizingLine();
    m_bSizing = FALSE;
    // Uses the border's last place, not the release point, so the column gets the width that was
    // shown.
    int width = std::clamp(m_nSizingX - m_nSizingLeft, m_nSizingMin, m_nSizingMax);
    OnColumnSized(m_nSizingColumn, width);
    width = std::clamp(width, m_nSizingMin, m_nSizingMax);
    if (CGridColumn* column = GetColumn(m_nSizingColumn))
        column->SetWidth(width);
    else if (m_pSizingSection)
        m_pSizingSection->SetWidth(width);
    m_pSizingSection = nullptr;
    HeaderChanged();
}

// Fits the column to the widest cell among the rows in view; rows scrolled out of sight are not
// measured. With no visible rows the width stays.
void CVirtualGridCtrl::FitColumn(CGridHeaderSection* section) {
    const int col = LastVisibleLeafColumn(*this, section);
    CGridColumn* column = GetColumn(col);
    if (!column)
        return;
    int width = column->GetWidth();
    if (m_nVisibleRows > 0) {
        width = 0;
        HDC dc = GetDC(m_hWnd);
        HGDIOBJ old = SelectObject(dc, GetFont());
        for (int row = m_nTopRow; row < m_nTopRow + m_nVisibleRows; ++row) {
            const CGridCoord cell(col, row);
            const RECT rect = GetCellRect(cell);
            // A rectangle of no width, so the measured result is the space the text itself needs.
            const RECT area{rect.left, rect.top, rect.left, rect.bottom};
            const RECT need = MeasureCellText(dc, area, CellTextOffset(cell), column->GetAlignment(),
                                              column->GetMultiLine(), column->GetWordWrap(),
                                              CellText(cell));
            int cellWidth = need.right - need.left;
            if (CellCheckKind(cell) != 0)
                cellWidth += kCheckWidth;
            if (m_hImages && CellImage(cell) >= 0) {
                int cx = 0;
                int cy = 0;
                ImageList_GetIconSize(m_hImages, &cx, &cy);
                cellWidth += CellImageOffset(cell).x + cx;
            }
            if (m_bGridLines && (m_nGridStyle & GLS_VERT))
                cellWidth += m_nGridLineWidth;
            width = std::max(width, cellWidth);
        }
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
        // Only the maximum is applied at this point.
        width = std::min(width, column->GetMaxWidth());
    }
    OnColumnFit(col, width);
    OnColumnSized(col, width);
    column->SetWidth(width);
    HeaderChanged();
}

// ---- Clipboard -------------------------------------------------------------------------------

CString CVirtualGridCtrl::MakeClipboardData() {
    // Builds tab-separated fields, one line for each row. A row with number 5, an editable checked
    // cell "Yes" and an empty cell gives "5", "1", "Yes" and a single space.
    if (m_selection.top < 0)
        return CString();
    std::string text;
    for (int row = m_selection.top; row <= m_selection.bottom; ++row) {
        if (row > m_selection.top)
            text += '\n';
        bool firstField = true;
        for (int col = m_selection.left; col <= m_selection.right; ++col) {
            // A hidden column has no cell to copy, as a paste fills none.
            if (!IsColumnUsable(col))
                continue;
            if (!firstField)
                text += '\t';
            firstField = false;
            const CGridCoord cell(col, row);
            if (CellCheckKind(cell) != 0) {
                const int state = CellCheckState(cell);
                // States 1 and 2 are both written as 1; PasteText treats them alike when it reads
                // the field back.
                text += state == 1 || state == 2 ? '1' : '0';
                // An editable check cell gives two fields, its state and its text. CopiedRowShape,
                // FieldsPastColumns and PasteText count on that, so all four must change together.
                if (!IsCellReadOnly(cell)) {
                    text += '\t';
                    text += CellText(cell).str();
                }
                continue;
            }
            const CString cellText = CellText(cell);
            text += cellText.IsEmpty() ? std::string(" ") : cellText.str();
        }
    }
    return CString(std::move(text));
}

void CVirtualGridCtrl::Copy() {
    if (m_selection.top < 0)
        return;
    // Rows chosen by their numbers begin with the row-number fields: the clipboard says how many,
    // so that a paste puts the rest back into the columns they came from.
    int rowNumberFields = 0;
    // Counts the visible fixed columns from the selection's left edge: left 0 with two fixed
    // columns, one of them hidden, gives 1. Zero means ordinary cells were copied.
    for (int col = m_selection.left; col < GetFixedCount(); ++col)
        rowNumberFields += IsColumnUsable(col) ? 1 : 0;
    if (!gridtext::WriteClipboardText(m_hWnd, MakeClipboardData().view(), rowNumberFields) ||
        rowNumberFields == 0)
        return;
    // Whole rows: the parent may offer their records beside the text.
    RecordLease record(this, CGridCoord(m_focus.col, m_selection.top));
    // Here col holds the last row and row the first, so the record describes a range of rows.
    record->col = m_selection.bottom;
    SendNotify(*record, VGN_COPYROWS);
}

void CVirtualGridCtrl::Cut() {
    if (!m_bAllowEdit)
        return;
    // Copied first, since the clearing empties the cells that are to be copied.
    Copy();
    ClearSelectedCells();
}

void CVirtualGridCtrl::Paste() {
    if (!m_bAllowEdit)
        return;
    // Records the clipboard offers go in whole, through the parent, in place of their text.
    if (NotifyPastedRow(VGN_PASTEROWS, m_focus.row))
        return;
    if (const auto text = gridtext::ReadClipboardText(m_hWnd))
        PasteText(*text, gridtext::ClipboardRowNumberFields(m_hWnd));
}

// A block of cell stores (a paste, the clearing of the selection): the parent hears
// VGN_BEGINBLOCKEDIT before them and VGN_ENDBLOCKEDIT after, and the busy cursor shows meanwhile.
class CVirtualGridCtrl::BlockEdit {
public:
    // Keeps the cursor that SetCursor replaces, so the destructor can put it back. As a scope
    // object it closes the block on every way out, early returns included.
    explicit BlockEdit(CVirtualGridCtrl* grid)
        : m_grid(grid), m_cursor(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {
        RecordLease record(m_grid, m_grid->m_focus);
        m_grid->SendNotify(*record, VGN_BEGINBLOCKEDIT);
    }
    ~BlockEdit() {
        // The parent may have destroyed the window while handling one of the stores; then there is
        // no one left to notify.
        if (::IsWindow(m_grid->m_hWnd)) {
            RecordLease record(m_grid, m_grid->m_focus);
            m_grid->SendNotify(*record, VGN_ENDBLOCKEDIT);
        }
        ::SetCursor(m_cursor);
    }
    // A copy would send the closing notice twice for one opening.
    BlockEdit(const BlockEdit&) = delete;
    BlockEdit& operator=(const BlockEdit&) = delete;

private:
    CVirtualGridCtrl* m_grid;
    HCURSOR m_cursor; // shown before
};

void CVirtualGridCtrl::ClearSelectedCells() {
    if (!m_bAllowEdit || m_selection.top < 0)
        return;
    BlockEdit block(this);
    for (int row = m_selection.top; row <= m_selection.bottom; ++row)
        for (int col = m_selection.left; col <= m_selection.right; ++col) {
            // Clearing goes through the parent like any other store, with an empty text for each
            // cell of the block, read-only and hidden ones included.
            RecordLease record(this, CGridCoord(col, row));
            record->text.Empty();
            SendNotify(*record, VGN_SETCELLTEXT);
        }
    InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateWindow(m_hWnd);
}

// Describes how a whole row of this grid looks when copied, to compare foreign text with: the
// number of fields and the names each column may carry in a caption line.
gridtext::WholeRowShape CVirtualGridCtrl::CopiedRowShape() {
    gridtext::WholeRowShape shape;
    // Check boxes may differ from row to row, so the focus row serves as the sample, or row 0
    // without a cursor.
    const int row = std::max(m_focus.row, 0);
    for (int col = 0; col < m_pColumns->GetCount(); ++col) {
        if (!IsColumnUsable(col))
            continue;
        if (col < GetFixedCount())
            ++shape.numberFields;
        // A copied cell with a check box that takes text too gives two fields.
        const CGridCoord cell(col, row);
        shape.rowFields += CellCheckKind(cell) != 0 && !IsCellReadOnly(cell) ? 2 : 1;
        // The column's caption and its header section's may differ, so both are offered as names.
        std::vector<std::string> names{GetColumn(col)->GetCaption().str()};
        if (const CGridHeaderSection* section = m_pHeader->GetSections()->GetItem(col))
            names.push_back(section->GetCaption().str());
        shape.captions.push_back(std::move(names));
    }
    return shape;
}

// Lays the text over the grid from the focus row down, one line to a row. For each line the parent
// hears a begin notice, the cells and an end notice, all inside one BlockEdit.
void CVirtualGridCtrl::PasteText(std::string_view text, int rowNumberFields) {
    if (!m_bAllowEdit)
        return;
    const int rowCount = m_pRows->GetCount();
    // A grid without rows takes the lines from its first row on, in the rows its parent makes.
    if (m_focus.row < 0 && rowCount > 0)
        return;
    const int start = std::max(m_focus.row, 0);
    text = gridtext::BoundedText(text);
    // Whole rows copied by another program say so by their first line: the captions (no row's
    // line), or a row's number first and as many fields as the whole row copies as.
    if (rowNumberFields <= 0) {
        const gridtext::ForeignRows foreign = gridtext::RecognizeForeignRows(text, CopiedRowShape());
        rowNumberFields = foreign.numberFields;
        if (foreign.captionLine)
            text = gridtext::AfterFirstLine(text);
    }
    // The columns a line fills: the visible ones at or after the focus column; whole rows fill
    // their own columns, from the first after the fixed ones, whichever cell has the focus.
    const int first = rowNumberFields > 0 ? GetFixedCount() : std::max(m_focus.col, GetFixedCount());
    std::vector<int> columns;
    for (int col = std::max(first, 0); col < m_pColumns->GetCount(); ++col)
        if (IsColumnUsable(col))
            columns.push_back(col);
    // Begun after the checks, so a refused paste sends no notices, and before the request for
    // rows, so the parent counts the new rows as part of the same block.
    BlockEdit block(this);
    // Lines beyond the last row ask the parent for rows; those it does not make are not pasted.
    const int lines = gridtext::CountLines(text);
    // Pasting 5 lines at row 8 of 10 rows asks for 8 + 5 - 10 = 3 more.
    if (int64_t(start) + lines > rowCount) {
        RecordLease record(this, CGridCoord(first, start));
        // The fields are reused for counts: row is how many rows are missing and col how many
        // lines the text has.
        record->row = static_cast<int>(std::min<int64_t>(int64_t(start) + lines - rowCount, INT_MAX));
        record->col = lines;
        SendNotify(*record, VGN_APPENDROWS);
    }
    // Counted again, as the parent may have made fewer rows than asked: with 12 rows now, a paste
    // at row 8 takes 4 lines.
    const int64_t rowsLeft = int64_t(m_pRows->GetCount()) - start;
    const int maxLines = static_cast<int>(std::clamp<int64_t>(rowsLeft, 0, INT_MAX));
    gridtext::ForEachLine(text, maxLines, [&](int line, std::string_view lineText) {
        const int row = start + line;
        // Moves apart from the field index, because an editable check cell uses two fields for one
        // column.
        size_t column = 0;
        bool pendingText = false; // an editable check cell takes the next field as its text
        // The parent hears a line's cells as one row's edit, which it may take or refuse whole;
        // a parent that takes it whole hears the read-only cells too, marked so. It hears first
        // how many of the line's fields find no column, so that it can tell the user.
        bool wholeRow = false;
        {
            RecordLease record(this, CGridCoord(m_focus.col, row));
            // Starts at 0, so a parent that does not answer gets the cells one by one, without the
            // read-only ones.
            record->allowed = 0;
            record->fieldsLeft = FieldsPastColumns(*this, lineText, rowNumberFields, columns, row);
            SendNotify(*record, VGN_BEGINPASTEROW);
            wholeRow = record->allowed != 0;
            // The count belongs to this notice alone, so it is cleared before the record is given
            // back.
            record->fieldsLeft = 0;
        }
        auto store = [&](CGridCoord cell, const CString& value, bool readOnly) {
            RecordLease record(this, cell);
            record->text = value;
            record->readOnly = readOnly ? 1 : 0;
            SendNotify(*record, VGN_SETCELLTEXT);
        };
        gridtext::ForEachField(lineText, [&](int index, std::string_view field) {
            if (index < rowNumberFields)
                return true; // the row's number, which the row keeps
            // The line has more fields than columns; returning false ends it here.
            if (column >= columns.size())
                return false;
            const CGridCoord cell(columns[column], row);
            const CString value(gridtext::CellTextOfField(field));
            if (pendingText) {
                // This field is the text of the check cell whose state came just before, and only
                // now does the column count as filled.
                pendingText = false;
                ++column;
                store(cell, value, false);
                return true;
            }
            if (CellCheckKind(cell) == 0) {
                ++column;
                const bool readOnly = IsCellReadOnly(cell);
                if (!readOnly || wholeRow)
                    store(cell, value, readOnly);
                return true;
            }
            const int state = CellCheckState(cell);
            const bool checked = state == 1 || state == 2;
            // The box is toggled only when the field disagrees with it. The field is read as a
            // number: "1" on an unchecked cell clicks it, while "0", or text that does not start
            // with a number, means unchecked.
            if ((std::atof(value.c_str()) != 0) != checked)
                OnCheckClick(cell);
            // A read-only check cell was copied as its state alone, so the next field belongs to
            // the next column.
            if (IsCellReadOnly(cell))
                ++column;
            else
                pendingText = true;
            return true;
        });
        // Sent for every line that had a begin notice, whatever became of its cells.
        NotifyPastedRow(VGN_ENDPASTEROW, row);
        return true;
    });
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The grid asks its parent to undo and changes nothing here itself.
void CVirtualGridCtrl::Undo() {
    if (!m_bAllowEdit)
        return;
    RecordLease record(this, m_focus);
    SendNotify(*record, VGN_UNDO);
}

// Sends a notice about a row and returns whether the parent took it on. The field starts at 0, so
// silence counts as no.
bool CVirtualGridCtrl::NotifyPastedRow(UINT code, int row) {
    RecordLease record(this, CGridCoord(m_focus.col, row));
    record->allowed = 0;
    SendNotify(*record, code);
    return record->allowed != 0;
}

void CVirtualGridCtrl::SelectAll() {
    if (!m_bAllowSelect || m_pRows->GetCount() == 0 || m_pColumns->GetCount() == 0)
        return;
    // Begins at the first scrolling column, so row numbers are not part of the block; the min
    // keeps the start inside a grid that has fixed columns only. The cursor does not move.
    SetSelection(CGridCoord(std::min(GetFixedCount(), m_pColumns->GetLastIndex()), 0),
                 CGridCoord(m_pColumns->GetLastIndex(), m_pRows->GetCount() - 1));
    UpdateWindow(m_hWnd);
}

void CVirtualGridCtrl::SetDropCell(CGridCoord cell) {
    // Just notes the cell; neither the cursor nor the selection changes, and nothing is repainted.
    m_dropCell = cell;
}
