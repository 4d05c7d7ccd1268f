// The cell grid's interaction: the focus cell and the selection, the keyboard, mouse selection
// with auto-scrolling, sizing rows and columns, starting in-place edits, the title tip, the text
// clipboard and drag and drop of cell text.
#include "app/grid/GridCtrl.h"

#include "app/grid/EditEnding.h"
#include "app/grid/GridDropTarget.h"
#include "app/grid/GridKeys.h"
#include "app/grid/GridText.h"
#include "app/grid/TitleTip.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Timers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A drag source with the usual answers, for dragging cell text.
class TextDragSource final : public CUnknownImpl<IDropSource> {
public:
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
        return ui::StandardContinueDrag(escape, keys);
    }
    HRESULT GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

// Alt+Down, Alt+Up and F4 on a cell of a list column open its editor with the list dropped down,
// as they open a combo box's list; true when they did.
bool DropCellGridList(CGridCtrl& grid) {
    const CGridCellPos cell = grid.GetFocusCell();
    if (!grid.IsValid(cell))
        return false;
    const int kind = grid.GetColumnEditType(cell.col);
    if (kind != GVET_DROPDOWNLIST && kind != GVET_DROPDOWN)
        return false;
    // Started as a click starts it: the text stays, the caret after it.
    grid.OnEditCell(cell.row, cell.col, VK_LBUTTON);
    // OnEditCell returns nothing, so the editor's window tells whether an editor opened. When none
    // did, the answer is false and WindowProc lets the key take its ordinary course.
    const HWND combo = grid.GetEditorWindow();
    if (!combo || !IsWindow(combo))
        return false;
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    return true;
}

} // namespace

// Messages come here before the default procedure. Cases that return 0 end the message. Others act
// first and then pass it on, so that the default handling still takes place, as for the mouse
// wheel, the button release and the focus changes.
LRESULT CGridCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Unpacked for every message, but it means a position in the mouse messages alone. The macros
    // read signed values, so that while the mouse is captured a point left of or above the client
    // area comes out negative rather than very large.
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_PRINTCLIENT:
        OnDraw(reinterpret_cast<HDC>(wParam)); // straight into the given context
        return 0;
    // A nonzero answer tells Windows that the background is done, so nothing is wiped before
    // WM_PAINT. The painting therefore has to cover the client area itself.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFONT:
        OnSetFont(reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_hGridFont);
    case WM_ENDEDITUNDERWAY:
        // EndEditUnderWay also returns true when no editor is open. That case is told apart here
        // first, so that the sender can distinguish no edit, an ended edit and a refused one.
        if (!m_hEditor || !::IsWindow(m_hEditor))
            return kNoEditUnderWay;
        return EndEditUnderWay() ? kEditEnded : kEditRefused;
    case WM_EDITFORCOPY:
        return OnEditForCopy(wParam, reinterpret_cast<TypedEdit*>(lParam));
    case WM_SIZE: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        OnSize();
        return result;
    }
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return DefWindowProc(message, wParam, lParam);
    case WM_SYSCOLORCHANGE:
        OnSysColorChange();
        return DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point);
        return DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point);
        return DefWindowProc(message, wParam, lParam);
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point);
        return 0;
    case WM_TIMER:
        OnTimer(static_cast<UINT_PTR>(wParam));
        return 0;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        return DefWindowProc(message, wParam, lParam);
    case WM_SETCURSOR:
        // A child such as the open editor passes WM_SETCURSOR up to its parent with its own handle
        // in wParam. Comparing that handle keeps the grid from replacing the editor's cursor, and
        // the hit test leaves the scroll bars and borders to the default handling.
        if (reinterpret_cast<HWND>(wParam) == m_hWnd && LOWORD(lParam) == HTCLIENT && OnSetCursor())
            return TRUE;
        return DefWindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
        if (wParam == VK_F4 && !GridKeyHeld(VK_CONTROL) && DropCellGridList(*this))
            return 0;
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
        // With Alt held, keys arrive as WM_SYSKEYDOWN. Those that drop no list must reach
        // DefWindowProc, or Alt+F4 and the menu keys would stop working while the grid has the
        // keyboard.
        if ((wParam == VK_DOWN || wParam == VK_UP) && DropCellGridList(*this))
            return 0;
        return DefWindowProc(message, wParam, lParam);
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam));
        return DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE:
        return OnGetDlgCode();
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus cell and the selection change colour with the keyboard (DrawCell).
        InvalidateRect(m_hWnd, nullptr, FALSE);
        if (message == WM_SETFOCUS)
            PlaceCaret();
        else
            ui::RemoveTypingSpot(m_hWnd);
        return DefWindowProc(message, wParam, lParam);
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->idFrom == kEditorId && header->code == LVN_ENDLABELEDITA)
            return OnEndInPlaceEdit(reinterpret_cast<GRIDDISPINFO*>(lParam));
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_COMMAND:
        // Menu and accelerator commands carry no window handle, while notifications from child
        // controls do. The test keeps a child's notification from being taken for an edit command
        // whose number happens to match its id.
        if (lParam == 0) {
            switch (LOWORD(wParam)) {
            case gridcmd::kEditCopy:
                OnEditCopy();
                return 0;
            case gridcmd::kEditCut:
                OnEditCut();
                return 0;
            case gridcmd::kEditPaste:
                OnEditPaste();
                return 0;
            case gridcmd::kEditSelectAll:
                OnEditSelectAll();
                return 0;
            default:
                break;
            }
        }
        return DefWindowProc(message, wParam, lParam);
    // The window handle is still valid here, which Revoke needs to undo the OLE registration and
    // KillTimer needs to find the timer. Zeroing the timer id makes a later OnTimer or
    // OnCaptureChanged do nothing.
    case WM_DESTROY:
        if (m_pTitleTip)
            m_pTitleTip->DestroyWindow();
        if (m_pDropTarget)
            m_pDropTarget->Revoke();
        if (m_nTimerID) {
            KillTimer(m_hWnd, m_nTimerID);
            m_nTimerID = 0;
        }
        return DefWindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// The grid keeps Tab for moving among its cells; without a focus cell (a grid without rows) Tab
// would do nothing there, so it moves on to the next control.
LRESULT CGridCtrl::OnGetDlgCode() {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    // With Ctrl held Tab is not claimed, so Ctrl+Tab stays with the surrounding dialog. The answer
    // is worked out anew for each query, since the focus cell can come and go as rows are added
    // and removed.
    if (m_bHandleTabKey && !GridKeyHeld(VK_CONTROL) && IsValid(m_idCurrentCell))
        code |= DLGC_WANTTAB;
    return code;
}

// ---- Focus and selection ---------------------------------------------------------------------

CGridCellPos CGridCtrl::SetFocusCell(int row, int col) {
    // The focus is both a position (m_idCurrentCell) and a bit in the cell's state, and the two
    // change together here. The result is the former cell. An invalid position such as -1, -1
    // takes the focus away, and then only LVN_ITEMCHANGING is sent, provided there was a valid
    // cell before.
    const CGridCellPos previous = m_idCurrentCell;
    const CGridCellPos cell(row, col);
    if (cell == previous)
        return previous;
    // Set before the owner is told, so that an owner that asks for the focus cell during
    // LVN_ITEMCHANGING already gets the new one; the notification itself carries the old one.
    m_idCurrentCell = cell;
    // Headings are redrawn only along the direction that changed. Going from row 3, column 2 to
    // row 3, column 5 redraws the headings of columns 2 and 5 and leaves the heading of row 3
    // alone.
    auto redrawHeadings = [this](int row, int col, bool rowChanged, bool colChanged) {
        if (colChanged)
            for (int r = 0; r < m_nFixedRows; ++r)
                RedrawCell(r, col);
        if (rowChanged)
            for (int c = 0; c < m_nFixedCols; ++c)
                RedrawCell(row, c);
    };
    // The former cell may no longer exist when rows were removed since. It then gets neither a
    // notification nor a redraw.
    if (IsValid(previous)) {
        SendMessageToParent(previous.row, previous.col, LVN_ITEMCHANGING);
        if (CGridCtrlCell* old = GetCell(previous.row, previous.col)) {
            old->m_nState &= ~GVIS_FOCUSED;
            RedrawCell(previous.row, previous.col);
        }
        redrawHeadings(previous.row, previous.col, previous.row != row, previous.col != col);
    }
    if (IsValid(cell)) {
        GetCell(row, col)->m_nState |= GVIS_FOCUSED;
        RedrawCell(row, col);
        redrawHeadings(row, col, previous.row != row, previous.col != col);
        SendMessageToParent(row, col, LVN_ITEMCHANGED);
    }
    return previous;
}

void CGridCtrl::SetSelectedRange(const CGridCellRange& range, BOOL forceRepaint) {
    SetSelectedRange(range.minRow, range.minCol, range.maxRow, range.maxCol, forceRepaint);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol,
                                 BOOL forceRepaint) {
    // The selection is rebuilt in three steps: the present cells lose their bit, the cells
    // remembered in m_PrevSelectedCellMap come back, and the range is added. An invalid range
    // stops after the second step, which is how callers clear the selection. The bit in the cell
    // and the entry in m_SelectedCellMap must be changed together.
    if (!m_bEnableSelection)
        return;
    const CGridCellRange range(minRow, minCol, maxRow, maxCol);
    auto redraw = [&](int row, int col) {
        if (forceRepaint)
            RedrawCell(row, col);
        else
            InvalidateCellRect(CGridCellPos(row, col));
    };
    // Cells leaving the selection lose their bit.
    std::vector<CGridCellPos> leaving;
    for (const auto& [key, cell] : m_SelectedCellMap)
        leaving.push_back(cell);
    for (const CGridCellPos& cell : leaving) {
        if (CGridCtrlCell* object = GetCell(cell.row, cell.col))
            object->m_nState &= ~GVIS_SELECTED;
        // A cell that lies in the new range as well is not redrawn here, because it gets its bit
        // back below and is redrawn there. This avoids drawing it twice.
        if (!IsValid(range) || !range.InRange(cell.row, cell.col))
            redraw(cell.row, cell.col);
    }
    m_SelectedCellMap.clear();
    // The remembered cells are those selected when a Ctrl+press began. Bringing them back for each
    // new range lets a drag shrink without losing them: with row 2 remembered, a drag over rows 5
    // to 8 and back to 6 leaves rows 2, 5 and 6. Single row selection keeps none of them.
    if (!m_bSingleRowSelection)
        for (const auto& [key, cell] : m_PrevSelectedCellMap)
            if (CGridCtrlCell* object = GetCell(cell.row, cell.col)) {
                object->m_nState |= GVIS_SELECTED;
                m_SelectedCellMap[key] = cell;
                redraw(cell.row, cell.col);
            }
    if (!IsValid(range))
        return;
    for (int row = minRow; row <= maxRow; ++row)
        for (int col = minCol; col <= maxCol; ++col) {
            CGridCtrlCell* object = GetCell(row, col);
            // Cells brought back in the step before already have their bit, their map entry and
            // their redraw.
            if (object->m_nState & GVIS_SELECTED)
                continue;
            object->m_nState |= GVIS_SELECTED;
            m_SelectedCellMap[CellKey(row, col)] = CGridCellPos(row, col);
            redraw(row, col);
        }
}

void CGridCtrl::ResetSelectedRange() {
    // The remembered cells must go first, or SetSelectedRange would select them again. While
    // selection is disabled that call returns at once, but the focus cell is still taken away.
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}

CGridCellRange CGridCtrl::GetSelectedCellRange() const {
    // The box starts inside out, so that the first cell sets all four sides. Without a selection
    // it stays so, and callers have to test it with IsValid. It is the smallest box around the
    // cells, not a promise that it is full: cells (2,1) and (5,3) give rows 2 to 5 and columns 1
    // to 3.
    CGridCellRange range(m_nRows, m_nCols, -1, -1);
    for (const auto& [key, cell] : m_SelectedCellMap) {
        range.minRow = std::min(range.minRow, cell.row);
        range.minCol = std::min(range.minCol, cell.col);
        range.maxRow = std::max(range.maxRow, cell.row);
        range.maxCol = std::max(range.maxCol, cell.col);
    }
    return range;
}

CGridCellRange CGridCtrl::GetCellRange() const {
    // The headings are included. A grid without rows gives a maxRow of -1, for which InRange is
    // false and Count is 0.
    return CGridCellRange(0, 0, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::OnSelecting(CGridCellPos cell) {
    // Turns the cell under the pointer, or the one reached by key, into a range according to the
    // mouse mode. m_SelectionStartCell is the fixed end, and taking the smaller and larger of both
    // lets the range grow in either direction: from (5,3) to (2,6) it covers rows 2 to 5 and
    // columns 3 to 6. Modes not listed leave the selection as it is.
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
        SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
        break;
    case MOUSE_SELECT_COL:
        if (IsValid(cell) && cell.col >= m_nFixedCols)
            SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, cell.col),
                             m_nRows - 1, std::max(m_SelectionStartCell.col, cell.col));
        break;
    case MOUSE_SELECT_ROW:
        if (!IsValid(cell) || cell.row < m_nFixedRows)
            break;
        // With one row allowed at a time the starting cell is ignored, so a drag moves the
        // selected row along with the pointer instead of extending it.
        if (m_bListMode && m_bSingleRowSelection)
            SetSelectedRange(cell.row, m_nFixedCols, cell.row, m_nCols - 1);
        else
            SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), m_nFixedCols,
                             std::max(m_SelectionStartCell.row, cell.row), m_nCols - 1);
        break;
    case MOUSE_SELECT_CELLS:
        if (!IsValid(cell) || IsCellFixed(cell.row, cell.col))
            break;
        SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row),
                         std::min(m_SelectionStartCell.col, cell.col),
                         std::max(m_SelectionStartCell.row, cell.row),
                         std::max(m_SelectionStartCell.col, cell.col));
        break;
    default:
        break;
    }
}

void CGridCtrl::OnFixedRowClick(CGridCellPos cell) {
    if (!IsValid(cell))
        return;
    if (!m_bListMode) {
        // A press in the corner, above the heading columns, selects everything. The mode stays set
        // after the call, so that OnMouseMove goes on extending the selection until the button is
        // released.
        m_MouseMode = cell.col >= m_nFixedCols ? MOUSE_SELECT_COL : MOUSE_SELECT_ALL;
        OnSelecting(cell);
        return;
    }
    if (!m_bSortOnClick)
        return;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // In list mode the column headings sort. A second click on the same column turns the order
    // round, and another column starts ascending again: clicks on 4, 4, 2, 4 give ascending,
    // descending, ascending, ascending.
    if (cell.col == m_SortColumn) {
        m_bAscending = !m_bAscending;
    } else {
        m_bAscending = TRUE;
        m_SortColumn = cell.col;
    }
    SortTextItems(m_SortColumn, m_bAscending);
    InvalidateRect(m_hWnd, nullptr, TRUE);
    SetCursor(old);
}

void CGridCtrl::OnFixedColumnClick(CGridCellPos cell) {
    if (!IsValid(cell))
        return;
    // As for the column headings, the mode outlives this call so that dragging down the row
    // headings adds rows. The rows that can be selected this way start at m_nFixedRows; above them
    // lies the corner.
    m_MouseMode = cell.row >= m_nFixedRows ? MOUSE_SELECT_ROW : MOUSE_SELECT_ALL;
    OnSelecting(cell);
}

// ---- Keyboard --------------------------------------------------------------------------------

void CGridCtrl::OnKeyDown(UINT key) {
    // A table without rows has no focus cell, but takes a paste.
    if (!IsValid(m_idCurrentCell)) {
        if (key == 'V' && GridKeyHeld(VK_CONTROL))
            OnEditPaste();
        if (key == 'Z' && GridKeyHeld(VK_CONTROL))
            Undo();
        return;
    }
    if (m_pTitleTip)
        m_pTitleTip->Hide();
    const bool ctrl = GridKeyHeld(VK_CONTROL);
    const bool shift = GridKeyHeld(VK_SHIFT);
    if (ctrl) {
        switch (key) {
        // Unlike its neighbours this case does not return, but the switch below has no case for
        // the letter and returns from its default, so the focus cell stays where it is.
        case 'A':
            OnEditSelectAll();
            break;
        case 'C':
            OnEditCopy();
            return;
        case 'V':
            OnEditPaste();
            return;
        case 'X':
            OnEditCut();
            return;
        case 'Z':
            Undo();
            return;
        // Ctrl with other keys goes on to the switch below, so Ctrl with an arrow, Home or End
        // moves just as the plain key does.
        default:
            break;
        }
    }
    // The keys only work out a candidate cell, held between the fixed counts and the last row and
    // column, so the focus does not enter the headings. Selection, focus and scrolling follow
    // after the switch, and none of them happens when the candidate equals the present cell.
    CGridCellPos next = m_idCurrentCell;
    bool lineChange = false;
    switch (key) {
    case VK_LEFT:
        if (next.col > m_nFixedCols)
            --next.col;
        break;
    case VK_RIGHT:
        if (next.col < m_nCols - 1)
            ++next.col;
        break;
    case VK_UP:
        if (next.row > m_nFixedRows)
            --next.row;
        break;
    case VK_DOWN:
        if (next.row < m_nRows - 1)
            ++next.row;
        break;
    case VK_TAB:
        // Tab runs through the cells line by line. With 5 columns of which 1 is fixed, Tab on
        // (3,4) goes to (4,1), and Shift+Tab on (3,1) goes to (2,4). On the last cell, or
        // backwards on the first, the candidate does not change. lineChange is kept for the
        // scrolling further down.
        if (shift) {
            if (next.col > m_nFixedCols) {
                --next.col;
            } else if (next.row > m_nFixedRows) {
                --next.row;
                next.col = m_nCols - 1;
                lineChange = true;
            }
        } else if (next.col < m_nCols - 1) {
            ++next.col;
        } else if (next.row < m_nRows - 1) {
            ++next.row;
            next.col = m_nFixedCols;
            lineChange = true;
        }
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        // The focus moves by as many rows as the view did, which keeps it at about the same height
        // on the screen. If the top row goes from 10 to 25, a focus on row 12 goes to 27. When the
        // view could not scroll, the focus goes to the first or last row instead.
        const CGridCellPos before = GetTopleftNonFixedCell();
        OnVScroll(key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN);
        const CGridCellPos after = GetTopleftNonFixedCell();
        if (after.row != before.row)
            next.row = std::clamp(next.row + after.row - before.row, m_nFixedRows, m_nRows - 1);
        else
            next.row = key == VK_PRIOR ? m_nFixedRows : m_nRows - 1;
        break;
    }
    // Home and End work on rows: they go to the first or last scrollable row and keep the column.
    case VK_HOME:
        OnVScroll(SB_TOP);
        next.row = m_nFixedRows;
        break;
    case VK_END:
        OnVScroll(SB_BOTTOM);
        next.row = m_nRows - 1;
        break;
    case VK_DELETE:
        // Empties the focus cell alone, however many cells are selected; CutSelectedText handles
        // the selection. A cell that may not be edited keeps its text.
        if (IsCellEditable(next.row, next.col)) {
            StoreIntoCell(next.row, next.col, CString());
            RedrawCell(next.row, next.col);
        }
        return;
    default:
        return;
    }
    if (next == m_idCurrentCell)
        return;
    // The key borrows the mouse mode so that OnSelecting can do the work. During a mouse drag the
    // mode is already set, and the arrow keys that OnTimer sends then move just the focus and the
    // view, while OnTimer extends the selection itself.
    if (m_MouseMode == MOUSE_NOTHING) {
        m_PrevSelectedCellMap.clear();
        m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
        // Without Shift the selection starts afresh at the new cell; with Shift its start stays
        // and the range grows. Tab starts afresh either way, since Shift with Tab means backwards.
        if (!shift || key == VK_TAB)
            m_SelectionStartCell = next;
        OnSelecting(next);
        m_MouseMode = MOUSE_NOTHING;
    }
    SetFocusCell(next);
    RECT rect;
    RECT client;
    GetClientRect(m_hWnd, &client);
    // A cell that is cut off at the right or bottom edge counts as out of view too. The rectangle
    // is asked for after the focus has moved, so it is that of the new cell.
    if (!IsCellVisible(next.row, next.col) || !GetCellRect(next.row, next.col, &rect) ||
        rect.right > client.right || rect.bottom > client.bottom) {
        EnsureVisible(next.row, next.col);
        switch (key) {
        case VK_TAB:
            // A Tab that changed rows lands at the opposite end of the line. The view therefore
            // goes all the way to the left, or to the right when moving backwards, instead of one
            // step on.
            if (lineChange) {
                OnVScroll(shift ? SB_LINEUP : SB_LINEDOWN);
                OnHScroll(shift ? SB_RIGHT : SB_LEFT);
            } else {
                OnHScroll(shift ? SB_LINELEFT : SB_LINERIGHT);
            }
            break;
        case VK_LEFT:
            OnHScroll(SB_LINELEFT);
            break;
        case VK_RIGHT:
            OnHScroll(SB_LINERIGHT);
            break;
        case VK_UP:
            OnVScroll(SB_LINEUP);
            break;
        case VK_DOWN:
            OnVScroll(SB_LINEDOWN);
            break;
        default:
            break;
        }
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
}

void CGridCtrl::OnChar(UINT ch) {
    // Ctrl with a letter also produces a character, which must not open an editor after the
    // command has run. The same holds for keys struck while a mouse action is under way.
    if (GridKeyHeld(VK_CONTROL) || m_MouseMode != MOUSE_NOTHING)
        return;
    // Characters that come while an editor is open (an input method's text) go on into it.
    if (m_hEditor && IsWindow(m_hEditor)) {
        // In a drop-down editor the keyboard may belong to a child window of the editor, so the
        // character is sent to whichever of them has the focus. It is dropped when the focus is
        // elsewhere.
        HWND focus = GetFocus();
        if (focus && (focus == m_hEditor || IsChild(m_hEditor, focus)))
            ::SendMessage(focus, WM_CHAR, ch, 0);
        return;
    }
    // This is the character that follows the key press which has already moved the focus cell in
    // OnKeyDown.
    if (m_bHandleTabKey && ch == '\t')
        return;
    // Control characters other than the edit's own keys start nothing.
    if ((ch < 32 && ch != VK_BACK && ch != VK_RETURN) || ch == 127)
        return;
    // The character goes along as the first key, so that what the user typed to start the edit is
    // not lost.
    OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, ch);
}

// ---- Mouse -----------------------------------------------------------------------------------

BOOL CGridCtrl::MouseOverColumnResizeArea(POINT point) const {
    return MouseOverResizeArea(point, true);
}

BOOL CGridCtrl::MouseOverRowResizeArea(POINT point) const {
    return MouseOverResizeArea(point, false);
}

// Near a column divider within the heading rows, or a row divider within the heading columns.
// Inside the covered cells of a block that spans columns only, every point counts as over a
// divider.
BOOL CGridCtrl::MouseOverResizeArea(POINT point, bool columns) const {
    // Column dividers can be caught only within the heading rows, and row dividers only within the
    // heading columns. Elsewhere a press near a cell's edge has to select the cell.
    if (columns ? point.y >= GetFixedRowHeight() : point.x >= GetFixedColumnWidth())
        return FALSE;
    const CGridCellPos cell = GetCellFromPt(point, TRUE);
    if (!IsValid(cell))
        return FALSE;
    CGridCellPos test = cell;
    if (const CGridCtrlCell* object = GetCell(cell.row, cell.col); object && object->m_bCovered) {
        const CGridCtrlCell* owner = GetCell(object->m_nOwnerRow, object->m_nOwnerCol);
        if (owner && owner->m_nRowSpan == 0)
            test.col = 0;
        if (owner && owner->m_nColSpan == 0)
            test.row = 0;
    }
    POINT origin;
    if (!GetCellOrigin(test.row, test.col, &origin))
        return FALSE;
    // The distance from the cell's near edge is compared with the capture range at both ends. With
    // a width of 80 and a range of 3, distances up to 3 mean the divider before the column and
    // distances from 77 on the one after it. Column or row 0 has no divider before it, hence the
    // test of the index.
    const int offset = columns ? point.x - origin.x : point.y - origin.y;
    const int size = columns ? GetColumnWidth(test.col) : GetRowHeight(test.row);
    const int index = columns ? test.col : test.row;
    return (offset <= m_nResizeCaptureRange && index != 0) ||
           (size - offset <= m_nResizeCaptureRange);
}

// The inverted sizing line, an overlay: showing it again removes it.
void CGridCtrl::ToggleInvertLine() {
    ui::OverlayToggleLine(m_hWnd, m_lineFrom, m_lineTo, 2);
    m_bLineShown = !m_bLineShown;
}

// The sizing line at the point, across the client area: vertical for a column, else horizontal.
void CGridCtrl::ShowSizingLine(POINT point, bool column) {
    // The old line has to go before its end points are overwritten, because drawing it again at
    // the same points is what removes it.
    if (m_bLineShown)
        ToggleInvertLine();
    RECT client;
    GetClientRect(m_hWnd, &client);
    m_lineFrom = column ? POINT{point.x, client.top} : POINT{client.left, point.y};
    m_lineTo = column ? POINT{point.x, client.bottom} : POINT{client.right, point.y};
    ToggleInvertLine();
}

void CGridCtrl::OnLButtonDown(UINT flags, POINT point) {
    // Remembered before the grid takes the keyboard. A drag of cell text begins only if the grid
    // had the focus already, so a click that merely comes back to the grid selects instead of
    // dragging.
    m_hFocusBeforeClick = GetFocus();
    m_LeftClickDownPoint = point;
    m_LeftClickDownCell = GetCellFromPt(point, TRUE);
    if (!IsValid(m_LeftClickDownCell)) {
        // Below the last row or right of the last column (anywhere in a grid without rows) there
        // is no cell, but the press takes the focus as one on a cell does; the focus cell and the
        // selection stay as they are.
        SetFocus(m_hWnd);
        return;
    }
    // With Shift the range starts at the focus cell, so that cell has to be read here, before the
    // press moves the focus.
    m_SelectionStartCell = (flags & MK_SHIFT) ? m_idCurrentCell : m_LeftClickDownCell;
    SetFocus(m_hWnd);
    // A press on the focus cell asks for an edit, which OnLButtonUp starts on release. Neither the
    // capture nor the auto-scroll timer is needed for that, so the method ends here.
    if (m_LeftClickDownCell == m_idCurrentCell) {
        m_MouseMode = MOUSE_PREPARE_EDIT;
        return;
    }
    if (m_MouseMode != MOUSE_OVER_COL_DIVIDE && m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
        // Taking the focus away first makes the owner hear of the change even when the cell turns
        // out to be the same one, where SetFocusCell would return at once. A press on a heading
        // puts the focus on the nearest scrollable cell: with one heading row, (0,3) gives (1,3).
        SetFocusCell(-1, -1);
        SetFocusCell(std::max(m_LeftClickDownCell.row, m_nFixedRows),
                     std::max(m_LeftClickDownCell.col, m_nFixedCols));
    }
    // Pressing an already selected cell may begin a drag, so the selection is left alone for now.
    // OnMouseMove starts the drag; a release without a move clears the selection instead.
    if (m_bAllowDragAndDrop && m_hFocusBeforeClick == m_hWnd &&
        (GetItemState(m_LeftClickDownCell.row, m_LeftClickDownCell.col) & GVIS_SELECTED)) {
        m_MouseMode = MOUSE_PREPARE_DRAG;
        return;
    }
    SetCapture(m_hWnd);
    // Moving over a divider normally sets the mode beforehand. This covers a press that arrives
    // without such a move, for instance when the pointer was already resting there.
    if (m_MouseMode == MOUSE_NOTHING) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point))
            m_MouseMode = MOUSE_OVER_COL_DIVIDE;
        else if (m_bAllowRowResize && MouseOverRowResizeArea(point))
            m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
    }
    RECT client;
    GetClientRect(m_hWnd, &client);
    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_COL;
        POINT start;
        if (!GetCellOrigin(0, m_LeftClickDownCell.col, &start))
            return;
        // A press just after a divider belongs to the column before it. With columns starting at 0
        // and 80, a press at 82 lies 2 into column 1, so column 0 is sized and start becomes 0.
        // OnLButtonUp measures the new width from the column stored here.
        if (point.x - start.x <= m_nResizeCaptureRange && m_LeftClickDownCell.col > 0)
            if (!GetCellOrigin(0, --m_LeftClickDownCell.col, &start))
                return;
        ShowSizingLine(point, true);
        // The pointer is held between the column's left edge and the right side of the client
        // area, so the width cannot be dragged below zero. ClipCursor takes screen coordinates,
        // hence the mapping. OnLButtonUp frees the pointer again.
        RECT confine{start.x, client.top, client.right, client.bottom};
        MapWindowPoints(m_hWnd, nullptr, &confine);
        ClipCursor(&confine);
    } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        m_MouseMode = MOUSE_SIZING_ROW;
        POINT start;
        if (!GetCellOrigin(m_LeftClickDownCell.row, 0, &start))
            return;
        if (point.y - start.y <= m_nResizeCaptureRange && m_LeftClickDownCell.row > 0)
            if (!GetCellOrigin(--m_LeftClickDownCell.row, 0, &start))
                return;
        ShowSizingLine(point, false);
        RECT confine{client.left, start.y, client.right, client.bottom};
        MapWindowPoints(m_hWnd, nullptr, &confine);
        ClipCursor(&confine);
    } else {
        // Without Ctrl the earlier selection is forgotten. With Ctrl it is copied before
        // OnFixedRowClick, OnFixedColumnClick or OnSelecting runs, because the first call of
        // SetSelectedRange empties the live map.
        m_PrevSelectedCellMap.clear();
        if (flags & MK_CONTROL)
            m_PrevSelectedCellMap = m_SelectedCellMap;
        if (m_LeftClickDownCell.row < m_nFixedRows) {
            OnFixedRowClick(m_LeftClickDownCell);
        } else if (m_LeftClickDownCell.col < m_nFixedCols) {
            OnFixedColumnClick(m_LeftClickDownCell);
        } else {
            m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
            OnSelecting(m_LeftClickDownCell);
        }
        // Drives the scrolling while the button is held and the pointer rests outside the
        // scrolling cells, where no mouse moves need arrive. It is stopped on release and when the
        // capture is lost.
        m_nTimerID = SetTimer(m_hWnd, kAutoScrollTimer, UINT(m_nTimerInterval),
                              static_cast<TIMERPROC>(nullptr));
    }
    m_LastMousePoint = point;
}

void CGridCtrl::OnLButtonUp(UINT, POINT point) {
    // The pointer is freed whatever the mode, so that no way through the release leaves it
    // confined.
    ClipCursor(nullptr);
    if (GetCapture() == m_hWnd) {
        // ReleaseCapture sends WM_CAPTURECHANGED, and its handler already stops the timer and
        // zeroes the id. The test that follows then finds nothing left to do.
        ReleaseCapture();
        if (m_nTimerID)
            KillTimer(m_hWnd, m_nTimerID);
        m_nTimerID = 0;
    }
    switch (m_MouseMode) {
    case MOUSE_PREPARE_EDIT:
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
        break;
    // The selected cell was pressed but not dragged, so this was a plain click after all: the
    // selection and the focus cell are cleared.
    case MOUSE_PREPARE_DRAG:
        ResetSelectedRange();
        break;
    case MOUSE_SIZING_COL: {
        if (m_bLineShown)
            ToggleInvertLine();
        POINT start;
        // A press and release on the same point leaves the size alone, or a mere click near the
        // divider would change the width by the few pixels it missed by. Otherwise the width runs
        // from the column's left edge: an edge at 100 and a release at 175 give 75. It is clamped
        // because the setter refuses sizes outside its limits.
        if (!(point.x == m_LeftClickDownPoint.x && point.y == m_LeftClickDownPoint.y) &&
            GetCellOrigin(0, m_LeftClickDownCell.col, &start)) {
            SetColumnWidth(m_LeftClickDownCell.col, std::clamp<int>(point.x - start.x, 0, kMaxCellSize));
            ResetScrollBars();
            InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        break;
    }
    case MOUSE_SIZING_ROW: {
        if (m_bLineShown)
            ToggleInvertLine();
        POINT start;
        if (!(point.x == m_LeftClickDownPoint.x && point.y == m_LeftClickDownPoint.y) &&
            GetCellOrigin(m_LeftClickDownCell.row, 0, &start)) {
            SetRowHeight(m_LeftClickDownCell.row, std::clamp<int>(point.y - start.y, 0, kMaxCellSize));
            ResetScrollBars();
            InvalidateRect(m_hWnd, nullptr, TRUE);
        }
        break;
    }
    default:
        break;
    }
    m_MouseMode = MOUSE_NOTHING;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (!IsValid(m_LeftClickDownCell))
        return;
    // The click is reported to the owner window, or else to the parent, with the grid's control id
    // and a code of 0, as a button reports one. It is posted rather than sent, so the handler runs
    // after this release has been dealt with. Presses outside the cells are not reported.
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        owner = GetParent(m_hWnd);
    if (owner)
        ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(m_hWnd)), 0),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

void CGridCtrl::OnLButtonDblClk(UINT, POINT point) {
    if (m_MouseMode == MOUSE_OVER_COL_DIVIDE) {
        CGridCellPos cell = GetCellFromPt(point, TRUE);
        POINT start;
        // A double click just after a divider means the column before it, the same rule as for
        // sizing. That column is then fitted to its contents.
        if (GetCellOrigin(0, cell.col, &start) && point.x - start.x <= m_nResizeCaptureRange)
            --cell.col;
        AutoSizeColumn(cell.col);
        InvalidateRect(m_hWnd, nullptr, TRUE);
    } else if (m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        CGridCellPos cell = GetCellFromPt(point, TRUE);
        POINT start;
        if (GetCellOrigin(cell.row, 0, &start) && point.y - start.y <= m_nResizeCaptureRange)
            --cell.row;
        AutoSizeRow(cell.row);
        InvalidateRect(m_hWnd, nullptr, TRUE);
    } else if (m_MouseMode == MOUSE_NOTHING && IsValid(m_LeftClickDownCell) &&
               !IsCellFixed(m_LeftClickDownCell.row, m_LeftClickDownCell.col)) {
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
    }
}

void CGridCtrl::OnMouseMove(UINT flags, POINT point) {
    RECT client;
    GetClientRect(m_hWnd, &client);
    // Points outside the client area are left to OnTimer, which scrolls towards them and extends
    // the selection.
    if (m_MouseMode != MOUSE_DRAGGING && !PtInRect(&client, point))
        return;
    // With no button action under way the mode simply follows the pointer: over a divider it names
    // that divider, elsewhere it returns to nothing. OnLButtonDown and OnLButtonDblClk rely on the
    // mode left here.
    if (!(flags & MK_LBUTTON) || m_MouseMode == MOUSE_NOTHING ||
        m_MouseMode == MOUSE_OVER_COL_DIVIDE || m_MouseMode == MOUSE_OVER_ROW_DIVIDE) {
        if (m_bAllowColumnResize && MouseOverColumnResizeArea(point)) {
            if (m_MouseMode != MOUSE_OVER_COL_DIVIDE) {
                SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
                m_MouseMode = MOUSE_OVER_COL_DIVIDE;
            }
        } else if (m_bAllowRowResize && MouseOverRowResizeArea(point)) {
            if (m_MouseMode != MOUSE_OVER_ROW_DIVIDE) {
                SetCursor(LoadCursor(nullptr, IDC_SIZENS));
                m_MouseMode = MOUSE_OVER_ROW_DIVIDE;
            }
        } else if (m_MouseMode != MOUSE_NOTHING) {
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
            m_MouseMode = MOUSE_NOTHING;
        }
        if (m_MouseMode == MOUSE_NOTHING && m_bTitleTips)
            ShowTitleTip(point);
        m_LastMousePoint = point;
        return;
    }
    if (!IsValid(m_LeftClickDownCell)) {
        m_LastMousePoint = point;
        return;
    }
    switch (m_MouseMode) {
    case MOUSE_SELECT_ALL:
    case MOUSE_SELECT_COL:
    case MOUSE_SELECT_ROW:
    case MOUSE_SELECT_CELLS: {
        const CGridCellPos cell = GetCellFromPt(point, TRUE);
        // The focus follows the pointer during a drag, so a move within the focus cell changes
        // nothing and is skipped.
        if (!IsValid(cell) || cell == m_idCurrentCell)
            break;
        OnSelecting(cell);
        // While columns or rows are being selected the pointer may run along the headings. The
        // selection still grows, but the focus cell stays among the scrollable cells.
        if (cell.row >= m_nFixedRows && cell.col >= m_nFixedCols)
            SetFocusCell(cell);
        break;
    }
    case MOUSE_SIZING_COL:
    case MOUSE_SIZING_ROW:
        ShowSizingLine(point, m_MouseMode == MOUSE_SIZING_COL);
        break;
    case MOUSE_PREPARE_DRAG:
        // This does not return until the drop or its cancellation, since OLE runs its own message
        // loop meanwhile.
        OnBeginDrag();
        break;
    default:
        break;
    }
    m_LastMousePoint = point;
}

void CGridCtrl::OnTimer(UINT_PTR id) {
    if (id != m_nTimerID || id == 0)
        return;
    POINT point;
    // A timer message carries no position, so the pointer is asked for and brought into client
    // coordinates.
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int fixedHeight = GetFixedRowHeight();
    const int fixedWidth = GetFixedColumnWidth();
    const auto clampX = [&](int x) { return std::clamp<int>(x, client.left, client.right); };
    const auto clampY = [&](int y) { return std::clamp<int>(y, client.top, client.bottom); };
    // Each tick sends the grid an arrow key, which moves the focus one cell and scrolls if need
    // be, and then extends the selection to the cell at the near edge. The point is clamped so
    // that it hits a cell. Rows and columns are tested separately, so a pointer beyond a corner
    // scrolls both ways.
    if (point.y > client.bottom) {
        ::SendMessage(m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
        OnSelecting(GetCellFromPt(POINT{clampX(point.x), client.bottom}, TRUE));
    } else if (point.y < fixedHeight) {
        ::SendMessage(m_hWnd, WM_KEYDOWN, VK_UP, 0);
        // One pixel past the headings, the point falls on the first scrollable row in sight; on
        // the headings themselves, selecting cells or rows would ignore it.
        OnSelecting(GetCellFromPt(POINT{clampX(point.x), fixedHeight + 1}, TRUE));
    }
    if (point.x > client.right) {
        ::SendMessage(m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
        OnSelecting(GetCellFromPt(POINT{client.right, clampY(point.y)}, TRUE));
    } else if (point.x < fixedWidth) {
        ::SendMessage(m_hWnd, WM_KEYDOWN, VK_LEFT, 0);
        OnSelecting(GetCellFromPt(POINT{fixedWidth + 1, clampY(point.y)}, TRUE));
    }
}

void CGridCtrl::OnCaptureChanged(HWND other) {
    // Taking the capture while already holding it changes nothing, so the timer must go on.
    if (other == m_hWnd)
        return;
    if (m_nTimerID) {
        KillTimer(m_hWnd, m_nTimerID);
        m_nTimerID = 0;
    }
    if (m_MouseMode == MOUSE_DRAGGING)
        m_MouseMode = MOUSE_NOTHING;
}

BOOL CGridCtrl::OnSetCursor() {
    // During a drag OLE sets the cursor to show the effect. The TRUE keeps the default handling
    // from putting the arrow back.
    if (m_MouseMode == MOUSE_DRAGGING)
        return TRUE;
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    if (m_bAllowRowResize && MouseOverRowResizeArea(point))
        SetCursor(LoadCursor(nullptr, IDC_SIZENS));
    else if (m_bAllowColumnResize && MouseOverColumnResizeArea(point))
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    else
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CGridCtrl::ShowTitleTip(POINT point) {
    if (!m_pTitleTip || !m_pTitleTip->m_hWnd)
        return;
    const CGridCellPos cell = GetCellFromPt(point, TRUE);
    const CGridCtrlCell* object = GetCell(cell.row, cell.col);
    if (!object)
        return;
    RECT title;
    RECT hover;
    int row = cell.row;
    int col = cell.col;
    if (object->m_bCovered || object->OwnsBlock()) {
        // The whole block, with the owner's text and font; none when a corner is scrolled out.
        if (object->m_bCovered) {
            row = object->m_nOwnerRow;
            col = object->m_nOwnerCol;
        }
        const CGridCtrlCell* owner = GetCell(row, col);
        RECT first;
        RECT last;
        // Spans count the rows and columns beyond the owner: an owner in row 0 with a row span of
        // 1 covers rows 0 and 1, so adding the span gives the last row directly. The result is
        // held to the last row and column in case the block reaches past them.
        if (!owner || !GetCellRect(row, col, &first) ||
            !GetCellRect(std::min(row + owner->m_nRowSpan, m_nRows - 1),
                         std::min(col + owner->m_nColSpan, m_nCols - 1), &last))
            return;
        title = hover = RECT{first.left, first.top, last.right, last.bottom};
    } else {
        if (!GetTextRect(row, col, &title) || !GetCellRect(row, col, &hover))
            return;
    }
    const CGridCtrlCell* shown = GetCell(row, col);
    m_pTitleTip->Show(title, shown->m_strText, 0, &hover, &shown->m_lfFont);
}

// ---- Clipboard -------------------------------------------------------------------------------

// Rows chosen by their numbers (every scrollable cell of each row selected) begin with the texts
// of the fixed columns, and the data object says how many such fields each line has: a paste puts
// the rest back into the columns they came from.
IDataObject* CGridCtrl::CopyTextFromGrid() {
    const CGridCellRange range = GetSelectedCellRange();
    if (!IsValid(range))
        return nullptr;
    // The box has to run from the first scrollable column to the last, and then every cell in it
    // has to be selected. A single gap makes it an ordinary copy: with rows 2 and 5 chosen, rows 3
    // and 4 in the box fail the test.
    bool wholeRows = m_nFixedCols > 0 && range.minCol == m_nFixedCols && range.maxCol == m_nCols - 1;
    for (int row = range.minRow; wholeRows && row <= range.maxRow; ++row)
        for (int col = range.minCol; wholeRows && col <= range.maxCol; ++col)
            wholeRows = (GetItemState(row, col) & GVIS_SELECTED) != 0;
    const int firstCol = wholeRows ? 0 : range.minCol;
    std::string text;
    for (int row = range.minRow; row <= range.maxRow; ++row) {
        for (int col = firstCol; col <= range.maxCol; ++col) {
            // A cell in the box that is not selected adds no text but still gets its tab, so later
            // fields keep their columns: with the middle of three cells left out the line is "a",
            // tab, tab, "c". A selected empty cell adds one blank. The number fields of whole rows
            // are taken whether selected or not.
            if (col < range.minCol || (GetItemState(row, col) & GVIS_SELECTED)) {
                const CString cell = GetItemText(row, col);
                text += cell.IsEmpty() ? std::string(" ") : cell.str();
            }
            if (col != range.maxCol)
                text += '\t';
        }
        if (row != range.maxRow)
            text += '\n';
    }
    IDataObject* data = nullptr;
    if (FAILED(ui::CreateDataObject(&data)))
        return nullptr;
    FORMATETC format;
    format.cfFormat = CF_TEXT;
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = gridtext::TextBlock(text);
    // The TRUE hands the memory over to the data object once SetData succeeds. If it fails, the
    // memory still belongs to this method and is freed here along with the object.
    if (!medium.hGlobal || FAILED(data->SetData(&format, &medium, TRUE))) {
        if (medium.hGlobal)
            GlobalFree(medium.hGlobal);
        data->Release();
        return nullptr;
    }
    if (wholeRows)
        gridtext::AddRowNumberFields(data, m_nFixedCols);
    return data;
}

// A block of cell stores: the owner hears GVN_BEGINBLOCKEDIT before them and GVN_ENDBLOCKEDIT
// after (iRow, iColumn: the cell the block starts at), and the busy cursor shows meanwhile.
class CGridCtrl::BlockEdit {
public:
    BlockEdit(CGridCtrl* grid, CGridCellPos cell)
        : m_grid(grid), m_cell(cell), m_cursor(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {
        m_grid->SendMessageToParent(m_cell.row, m_cell.col, GVN_BEGINBLOCKEDIT);
    }
    ~BlockEdit() {
        // The owner runs its own code during the block and may have destroyed the window by then.
        // The end is sent from the destructor so that no early return can leave a block open.
        if (::IsWindow(m_grid->m_hWnd))
            m_grid->SendMessageToParent(m_cell.row, m_cell.col, GVN_ENDBLOCKEDIT);
        ::SetCursor(m_cursor);
    }
    BlockEdit(const BlockEdit&) = delete;
    BlockEdit& operator=(const BlockEdit&) = delete;

private:
    CGridCtrl* m_grid;
    CGridCellPos m_cell;
    HCURSOR m_cursor; // shown before
};

gridtext::WholeRowShape CGridCtrl::CopiedRowShape() {
    gridtext::WholeRowShape shape;
    shape.numberFields = m_nFixedCols;
    shape.rowFields = m_nCols;
    // A column is headed by the texts of its heading rows, a merged heading's by its owner's.
    for (int col = 0; col < m_nCols; ++col) {
        std::vector<std::string> names;
        for (int row = 0; row < m_nFixedRows; ++row) {
            const CGridCtrlCell* cell = GetCell(row, col);
            const CString text = cell && cell->m_bCovered ? GetItemText(cell->m_nOwnerRow, cell->m_nOwnerCol)
                                                          : GetItemText(row, col);
            // Blank headings are left out, so a column may have no names at all. It still gets its
            // entry, because the position in captions is the column number.
            if (!text.IsEmpty())
                names.push_back(std::string(gridtext::TrimBlanks(text.view())));
        }
        shape.captions.push_back(std::move(names));
    }
    return shape;
}

BOOL CGridCtrl::PasteTextToGrid(CGridCellPos cell, IDataObject* data) {
    // The row after the last is where a table without rows (or a paste below its rows) starts.
    if (cell.row < m_nFixedRows || cell.row > m_nRows || cell.col < 0 || cell.col >= m_nCols ||
        !m_bEditable || !gridtext::OffersText(data))
        return FALSE;
    auto text = gridtext::ReadDataObjectText(data);
    if (!text)
        return FALSE;
    // A view into the text held above, which must outlive it. Dropping the caption line moves the
    // start of the view and copies nothing.
    std::string_view lines = *text;
    // Whole rows go into their own columns, from the first scrollable one, whichever cell of the
    // row the paste starts at; their row numbers are not stored. Another program's whole rows
    // are recognised by their first line, a line of the captions left out.
    int rowNumberFields = gridtext::DataObjectRowNumberFields(data);
    if (rowNumberFields <= 0) {
        const gridtext::ForeignRows foreign = gridtext::RecognizeForeignRows(lines, CopiedRowShape());
        rowNumberFields = foreign.numberFields;
        if (foreign.captionLine)
            lines = gridtext::AfterFirstLine(lines);
    }
    // The starting cell is tested only for loose cells in an existing row. Whole rows begin at the
    // first scrollable column even if that one is read-only, and the row after the last has no
    // cell to test yet; there the test of each cell further down decides.
    if (rowNumberFields > 0)
        cell.col = m_nFixedCols;
    else if (cell.row < m_nRows && !IsCellEditable(cell.row, cell.col))
        return FALSE;
    // An empty line between two line feeds counts as one blank field. The owner hears each line
    // as one row's edit, and the lines as one block; lines beyond the last row ask it for rows,
    // and those beyond the rows it makes are not pasted.
    const BlockEdit block(this, cell);
    // With 10 rows, a paste of 5 lines at row 8 reaches up to 13, so the owner is asked for 3
    // rows. The two arguments that otherwise name a row and a column carry the number of missing
    // rows and of lines here. The sum is taken in 64 bits so that it cannot overflow.
    const int count = gridtext::CountLines(lines);
    if (int64_t(cell.row) + count > m_nRows)
        SendMessageToParent(int(std::min<int64_t>(int64_t(cell.row) + count - m_nRows, INT_MAX)),
                            count, GVN_APPENDROWS);
    // m_nRows is read again after the owner has answered, so the limit includes the rows it
    // appended. With none made in the example, rows 8 and 9 are filled and three lines are
    // dropped.
    gridtext::ForEachLine(lines, m_nRows - cell.row, [&](int line, std::string_view lineText) {
        const int row = cell.row + line;
        // The owner hears first how many of the line's fields find no column.
        int fieldsLeft = 0;
        // Runs through the line once before anything is stored, because the owner has to know the
        // count when the row begins. With 1 number field, a start in column 1 and 5 columns, field
        // 5 would go to column 5, which does not exist; it counts if it holds text.
        gridtext::ForEachField(lineText, [&](int field, std::string_view value) {
            if (field >= rowNumberFields && long(cell.col) + field - rowNumberFields >= m_nCols &&
                !gridtext::CellTextOfField(value).empty())
                ++fieldsLeft;
            return true;
        });
        SendMessageToParent(row, cell.col, GVN_BEGINPASTEROW, fieldsLeft);
        // Every tab separates two fields, so that a field stays in its column when one before it
        // is empty.
        gridtext::ForEachField(lineText, [&](int field, std::string_view value) {
            if (field < rowNumberFields)
                return true; // the row's number, which the row keeps
            const long col = long(cell.col) + field - rowNumberFields;
            if (col >= m_nCols)
                return false;
            if (!IsCellEditable(row, int(col)))
                return true; // read-only and computed cells keep their text
            StoreIntoCell(row, int(col), CString(gridtext::CellTextOfField(value)));
            SetItemState(row, int(col), GetItemState(row, int(col)) & ~GVIS_SELECTED);
            return true;
        });
        SendMessageToParent(row, cell.col, GVN_ENDPASTEROW);
        return true;
    });
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

void CGridCtrl::CutSelectedText() {
    if (!m_bEditable)
        return;
    std::vector<CGridCellPos> cells;
    // The cells are copied out because the owner is called for each one and may change the
    // selection, which would disturb a walk over the map. Sorting gives the owner a fixed order,
    // row by row, and makes the block start at the topmost cell.
    for (const auto& [key, cell] : m_SelectedCellMap)
        cells.push_back(cell);
    std::sort(cells.begin(), cells.end(), [](const CGridCellPos& a, const CGridCellPos& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    if (cells.empty())
        return;
    const BlockEdit block(this, cells.front());
    for (const CGridCellPos& cell : cells) {
        // Tested cell by cell, so a selection that mixes editable and read-only cells loses just
        // the editable texts.
        if (!IsCellEditable(cell.row, cell.col))
            continue;
        // The order matters to the owner: when the end of the edit is announced the cell is
        // already empty and marked as modified, so the owner reads the new state from the grid.
        SendMessageToParent(cell.row, cell.col, LVN_BEGINLABELEDITA);
        EmptyCell(GetCell(cell.row, cell.col), cell.row, cell.col);
        SetModified(TRUE, cell.row, cell.col);
        SendMessageToParent(cell.row, cell.col, LVN_ENDLABELEDITA);
    }
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CGridCtrl::OnEditCopy() {
    IDataObject* data = CopyTextFromGrid();
    if (!data)
        return;
    OleSetClipboard(data);
    // Flushing puts the text itself on the clipboard and lets go of the data object, so it can
    // still be pasted after the program has ended.
    OleFlushClipboard();
    data->Release();
}

void CGridCtrl::OnEditCut() {
    if (!m_bEditable)
        return;
    // The text is gathered before anything is emptied, and without a data object the cells are
    // left untouched.
    IDataObject* data = CopyTextFromGrid();
    if (!data)
        return;
    OleSetClipboard(data);
    OleFlushClipboard();
    data->Release();
    CutSelectedText();
}

void CGridCtrl::OnEditPaste() {
    if (!m_bEditable)
        return;
    // Without a focus cell the paste starts at the top-left cell in sight, in a table without
    // rows at the row after the headings.
    CGridCellPos cell = m_idCurrentCell;
    if (!IsValid(cell))
        cell = GetTopleftNonFixedCell();
    IDataObject* data = nullptr;
    if (FAILED(OleGetClipboard(&data)) || !data)
        return;
    PasteTextToGrid(cell, data);
    data->Release();
}

void CGridCtrl::Undo() {
    if (m_bEditable)
        SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, GVN_UNDO);
}

void CGridCtrl::OnEditSelectAll() {
    SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

// ---- Drag and drop ---------------------------------------------------------------------------

void CGridCtrl::OnBeginDrag() {
    if (!m_bAllowDragAndDrop)
        return;
    IDataObject* data = CopyTextFromGrid();
    if (!data)
        return;
    const CGridCellRange range = GetSelectedCellRange();
    SendMessageToParent(range.minRow, range.minCol, LVN_BEGINDRAG);
    // From here on OnSetCursor leaves the cursor to OLE. The mode is cleared again after
    // DoDragDrop, or earlier by OnDrop when the text lands on this same grid.
    m_MouseMode = MOUSE_DRAGGING;
    TextDragSource* source = nullptr;
    CreateComObject(&source);
    DWORD effect = DROPEFFECT_NONE;
    DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    source->Release();
    // The texts are removed only after the target has reported a move. A copy, a refusal or a
    // cancelled drag leaves the cells as they were.
    if (effect & DROPEFFECT_MOVE)
        CutSelectedText();
    m_MouseMode = MOUSE_NOTHING;
    data->Release();
}

void CGridCtrl::SetDropHighlight(CGridCellPos cell, bool on) {
    // Callers pass the last cell dragged over without checking it; there is none before the first
    // hit or after the pointer has left the cells.
    if (!IsValid(cell))
        return;
    const UINT state = GetItemState(cell.row, cell.col);
    SetItemState(cell.row, cell.col, on ? state | GVIS_DROPHILITED : state & ~GVIS_DROPHILITED);
    RedrawCell(cell.row, cell.col);
}

DWORD CGridCtrl::OnDragEnter(IDataObject* data, DWORD keyState, POINT point) {
    if (!m_bAllowDragAndDrop || !gridtext::OffersText(data))
        return DROPEFFECT_NONE;
    // Heading cells are not accepted as targets, hence FALSE. The cell is remembered because the
    // highlight has to be taken off again, and because OnDrop pastes there.
    m_LastDragOverCell = GetCellFromPt(point, FALSE);
    if (!IsValid(m_LastDragOverCell) ||
        !IsCellEditable(m_LastDragOverCell.row, m_LastDragOverCell.col))
        return DROPEFFECT_NONE;
    SetDropHighlight(m_LastDragOverCell, true);
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DWORD CGridCtrl::OnDragOver(IDataObject* data, DWORD keyState, POINT point) {
    if (!m_bAllowDragAndDrop || !m_bEditable || !gridtext::OffersText(data))
        return DROPEFFECT_NONE;
    const CGridCellPos cell = GetCellFromPt(point, FALSE);
    if (!IsValid(cell)) {
        SetDropHighlight(m_LastDragOverCell, false);
        m_LastDragOverCell = CGridCellPos();
        return DROPEFFECT_NONE;
    }
    // Over a cell that may not be edited the drop is refused, while the highlight and the
    // remembered cell stay on the last one that could take it.
    if (!IsCellEditable(cell.row, cell.col))
        return DROPEFFECT_NONE;
    if (!(cell == m_LastDragOverCell)) {
        SetDropHighlight(m_LastDragOverCell, false);
        m_LastDragOverCell = cell;
        SetDropHighlight(cell, true);
    }
    return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

void CGridCtrl::OnDragLeave() {
    // The remembered cell is kept, since OnDrop calls this to remove the highlight and then pastes
    // into that very cell.
    SetDropHighlight(m_LastDragOverCell, false);
}

BOOL CGridCtrl::OnDrop(IDataObject* data, DWORD, POINT) {
    // The point is not used: CGridDropTarget::Drop asks OnDragOver for the same point just before,
    // and that call has already settled the cell.
    if (!m_bAllowDragAndDrop || !IsCellEditable(m_LastDragOverCell.row, m_LastDragOverCell.col))
        return FALSE;
    m_MouseMode = MOUSE_NOTHING;
    OnDragLeave();
    return PasteTextToGrid(m_LastDragOverCell, data);
}

// ---- The drop target -------------------------------------------------------------------------

BOOL CGridDropTarget::Register(CGridCtrl* grid) {
    // OLE allows one drop target per window, so a second registration is refused here. The window
    // has to exist already.
    if (m_bRegistered || !grid || !grid->m_hWnd)
        return FALSE;
    m_pGrid = grid;
    m_bRegistered = SUCCEEDED(RegisterDragDrop(grid->m_hWnd, this));
    return m_bRegistered;
}

void CGridDropTarget::Revoke() {
    if (!m_bRegistered)
        return;
    // Cleared before the call to OLE, so that calling Revoke again does nothing. Once m_pGrid is
    // null, DragEnter, DragOver and Drop answer with no effect.
    m_bRegistered = FALSE;
    if (m_pGrid && m_pGrid->m_hWnd)
        RevokeDragDrop(m_pGrid->m_hWnd);
    m_pGrid = nullptr;
}

POINT CGridDropTarget::ClientPoint(POINTL point) const {
    // OLE gives screen coordinates while the grid works in client pixels. Callers test m_pGrid
    // first, since it is used here unchecked.
    POINT client{point.x, point.y};
    ScreenToClient(m_pGrid->m_hWnd, &client);
    return client;
}

HRESULT CGridDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point,
                                   DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    // Kept because DragOver is not given the data object, yet the grid has to ask it for text on
    // every move. DragLeave and Drop let go of it.
    m_pData = data;
    *effect = m_pGrid ? m_pGrid->OnDragEnter(data, keyState, ClientPoint(point)) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CGridDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    *effect =
        m_pGrid ? m_pGrid->OnDragOver(m_pData, keyState, ClientPoint(point)) : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CGridDropTarget::DragLeave() {
    if (m_pGrid)
        m_pGrid->OnDragLeave();
    m_pData = nullptr;
    return S_OK;
}

HRESULT CGridDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
    if (!effect)
        return E_INVALIDARG;
    m_pData = nullptr;
    // Asked once more with the final point and keys, which brings the target cell up to date and
    // decides between copy and move, as Ctrl may have changed since the last move.
    const DWORD answer =
        m_pGrid ? m_pGrid->OnDragOver(data, keyState, ClientPoint(point)) : DROPEFFECT_NONE;
    // A refused drop still returns S_OK, but reports no effect. The source reads that effect, so
    // it does not remove the texts of a move that never arrived.
    if (!m_pGrid || answer == DROPEFFECT_NONE ||
        !m_pGrid->OnDrop(data, answer, ClientPoint(point))) {
        *effect = DROPEFFECT_NONE;
        return S_OK;
    }
    *effect = answer;
    return S_OK;
}
