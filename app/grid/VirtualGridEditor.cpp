/*
 * Lays an edit control over a grid cell and runs it together with a button and a pick list. The
 * grid sets the edit cell, then calls LoadContents, UpdateStyle and Show in that order, because
 * placing the window and making the button use the alignment and style that the first two leave
 * behind. Text reaches the grid through its EditStep, while a list choice is first written into
 * the edit control by ApplyListChoice. m_bDropped guards the opening and closing of the list.
 * Focus passing from the editor to its button or list ends nothing; focus leaving for elsewhere
 * posts WM_USER to the grid, which then decides about the edit.
 */
#include "app/grid/VirtualGridEditor.h"

#include "app/grid/VirtualGrid.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

// ---- The button ------------------------------------------------------------------------------

CGridButton::~CGridButton() {
    // The window is destroyed here, while this class's WindowProc and members still exist; by the
    // time a base destructor runs, virtual calls no longer reach this class.
    DestroyWindow();
}

void CGridButton::Draw(HDC dc) {
    RECT rect;
    GetClientRect(m_hWnd, &rect);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = rect;
    DrawEdge(dc, &edge, m_bPressed ? BDR_SUNKENOUTER : EDGE_RAISED,
             BF_RECT | (m_bPressed ? BF_FLAT : 0));
    // The pressed look moves the glyph one pixel right and down.
    const int shift = m_bPressed ? 1 : 0;
    const int cx = (rect.left + rect.right) / 2 + shift;
    const int cy = (rect.top + rect.bottom) / 2 + shift;
    HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
    const int style = m_pEditor->GetEditStyle();
    if (style == 1) {
        // Three 2x2 dots, 3 pixels apart.
        for (int dot = -1; dot <= 1; ++dot) {
            // With cx = 10 the squares cover columns 5-6, 9-10 and 13-14: each is 2 wide and
            // starts 4 pixels after the one before.
            const RECT square{cx - 1 + dot * 4, cy - 1, cx + 1 + dot * 4, cy + 1};
            FillRect(dc, &square, brush);
        }
    } else if (style == 2 || style == 3) {
        // A downward triangle of rows 7, 5, 3 and 1 pixels.
        for (int row = 0; row < 4; ++row) {
            // The right edge of a RECT is exclusive, hence the + 1: row 0 runs from cx - 3 to cx +
            // 3, which is 7 pixels, and row 3 is the single pixel at cx.
            const int half = 3 - row;
            const RECT line{cx - half, cy - 2 + row, cx + half + 1, cy - 1 + row};
            FillRect(dc, &line, brush);
        }
    }
}

// A press toggles the list of a pick-list cell at once, while an ellipsis button tells the parent
// on release.
LRESULT CGridButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(m_hWnd, &ps))
            Draw(dc);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        m_bPressed = TRUE;
        InvalidateRect(m_hWnd, nullptr, FALSE);
        // The default handling runs before the list is touched, so the focus that DropDown gives
        // to the editor is the last change made by the press.
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        if (m_pEditor->GetEditStyle() != 1) {
            if (m_pEditor->IsDropped())
                m_pEditor->CloseList(FALSE);
            else
                m_pEditor->DropDown();
        }
        return result;
    }
    case WM_LBUTTONUP: {
        m_bPressed = FALSE;
        InvalidateRect(m_hWnd, nullptr, FALSE);
        CVirtualGridCtrl* grid = m_pEditor->GetGrid();
        // The focus cell is read before the default handling, so the notice names the cell that
        // had the cursor when the button came up, whatever that handling sets off.
        const CGridCoord focus = grid->GetFocusCell();
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        if (focus.IsValid() && m_pEditor->GetEditStyle() == 1) {
            // The button's own record, with the grid as the sender.
            NMVGRID record;
            record.col = focus.col;
            record.row = focus.row;
            grid->SendNotify(record, VGN_EDITBUTTON);
        }
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        const auto to = reinterpret_cast<HWND>(wParam);
        // Focus going to the editor or its list stays within the editor, and without a list window
        // there is nothing to close. Otherwise the list closes and its item is not taken.
        if (to == m_pEditor->m_hWnd || (to && to == m_pEditor->GetListWindow()) ||
            !m_pEditor->GetListWindow())
            return result;
        m_pEditor->CloseList(FALSE);
        return result;
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// ---- The drop-down list ----------------------------------------------------------------------

CGridListBox::~CGridListBox() {
    // Destroyed here for the same reason as the button's window: WindowProc still needs m_pGrid
    // and m_pEditor.
    DestroyWindow();
}

LRESULT CGridListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: {
        // Hot tracking: the row under the pointer is the selection.
        const LRESULT hit = ::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, lParam);
        // The high word of the answer is 0 when the point lies in the client area, and the low
        // word is the item's index. The selection is set only when it differs, so moving within
        // one row causes no redraw.
        if (HIWORD(hit) == 0 && static_cast<int>(LOWORD(hit)) !=
                                    static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0)))
            ::SendMessage(m_hWnd, LB_SETCURSEL, LOWORD(hit), 0);
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_LBUTTONUP: {
        // The list box finishes its own handling of the release first; CloseList then hides the
        // list and reads the selection that is left.
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        RECT client;
        GetClientRect(m_hWnd, &client);
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A release inside the list takes the item, one outside closes the list without it.
        m_pEditor->CloseList(PtInRect(&client, point));
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        // The note is posted, not sent, so the grid's OnEditorLostFocus runs after the focus
        // change has finished and sees where the keyboard ended up.
        if (m_pGrid->m_hWnd && reinterpret_cast<HWND>(wParam) != m_pEditor->m_hWnd)
            ::PostMessage(m_pGrid->m_hWnd, WM_USER, 0, 0);
        return result;
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// ---- The editor ------------------------------------------------------------------------------

CGridEdit::CGridEdit(CVirtualGridCtrl* grid)
    : m_pGrid(grid), m_nButtonWidth(GetSystemMetrics(SM_CXVSCROLL)) {}

// The button and the list go before the edit window: both hold a pointer to this editor, and the
// button is a child of the edit window, which would otherwise take the button's window down with
// it.
CGridEdit::~CGridEdit() {
    m_pButton.reset();
    m_pList.reset();
    DestroyWindow();
}

// The window starts hidden and without size; PlaceEditorWindow gives it both. ES_NOHIDESEL keeps
// the selected text marked while the button or the list has the focus.
BOOL CGridEdit::CreateEditor() {
    if (!CreateEx(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL | ES_NOHIDESEL, RECT{0, 0, 0, 0},
                  m_pGrid->m_hWnd, 0))
        return FALSE;
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_pGrid->GetFont()), FALSE);
    return TRUE;
}

CString CGridEdit::GetText() const {
    return m_hWnd ? ui::GetWindowText(m_hWnd) : CString();
}

void CGridEdit::SetText(const CString& text) {
    if (m_hWnd)
        SetWindowText(m_hWnd, text.c_str());
}

// Null until the list is first needed. Afterwards the window is kept hidden for reuse, so a handle
// here does not mean that the list is down; IsDropped tells that.
HWND CGridEdit::GetListWindow() const {
    return m_pList ? m_pList->m_hWnd : nullptr;
}

BOOL CGridEdit::CanTypeText() {
    return m_pGrid->CanTypeInCell(m_pGrid->GetEditCell());
}

// Takes over the column's settings and the cell's text, then selects all of it, so that the first
// character typed replaces the old text. CancelEdit also calls this to bring the stored text back.
void CGridEdit::LoadContents() {
    const CGridCoord cell = m_pGrid->GetEditCell();
    const CGridColumn* column = m_pGrid->GetColumn(cell.col);
    // A missing or hidden column leaves the editor's former text and settings as they were.
    if (!column || !column->GetVisible())
        return;
    m_bMultiLine = column->GetMultiLine();
    m_bWordWrap = column->GetWordWrap();
    m_nAlignment = column->GetAlignment();
    DWORD style = static_cast<DWORD>(GetWindowLong(m_hWnd, GWL_STYLE)) & ~(ES_RIGHT | ES_CENTER);
    // The column's codes are not the ES_ bits: 1 is right and 2 is centre here, while ES_CENTER is
    // 1 and ES_RIGHT is 2. Any other code aligns left.
    style |= m_nAlignment == 1 ? ES_RIGHT : m_nAlignment == 2 ? ES_CENTER : ES_LEFT;
    SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    SetText(m_pGrid->CellText(cell));
    ::SendMessage(m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

void CGridEdit::UpdateStyle() {
    // A read-only grid gives style 0, so its cells get neither button nor list, whatever their own
    // style says.
    const int style = m_pGrid->m_bReadOnly ? 0 : m_pGrid->CellEditStyle(m_pGrid->GetEditCell());
    if (style == m_nEditStyle)
        return;
    m_nEditStyle = style;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Puts the window over the cell but keeps it off the fixed columns and the header when the cell is
// partly scrolled under them.
void CGridEdit::PlaceEditorWindow(BOOL scrollCaret) {
    const CGridCoord cell = m_pGrid->GetEditCell();
    const RECT edit = m_pGrid->GetEditRect(cell);
    RECT window = edit;
    const int fixedRight = m_pGrid->GetFixedRect().right;
    const int headerBottom = m_pGrid->GetHeaderRect().bottom;
    // Both edges of each axis are clamped, so a cell wholly under the fixed band gives width 0,
    // not a negative one: with fixedRight 40, a cell from 10 to 30 becomes 40 to 40.
    window.left = std::max<LONG>(window.left, fixedRight);
    window.right = std::max<LONG>(window.right, fixedRight);
    window.top = std::max<LONG>(window.top, headerBottom);
    window.bottom = std::max<LONG>(window.bottom, headerBottom);
    SetWindowPos(m_hWnd, nullptr, window.left, window.top, window.right - window.left,
                 window.bottom - window.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOREDRAW);
    const POINT offset = m_pGrid->CellTextOffset(cell);
    RECT format;
    // What the clamping cut off is taken back here: a cell starting at 20 whose window starts at
    // 40 adds -20, which keeps the text's origin tied to the cell.
    format.left = offset.x + (edit.left - window.left);
    format.top = offset.y + (edit.top - window.top);
    // For a cell 100 wide, offset 2 and a button of 17: 100 - 6 - 2 = 92, less 18 for the button
    // is 74, and right alignment makes it 75.
    format.right = (edit.right - edit.left) - 6 - offset.x;
    if (m_nEditStyle != 0)
        format.right -= m_nButtonWidth + 1;
    if (m_nAlignment == 1)
        format.right += 1;
    format.bottom = edit.bottom - edit.top;
    ::SendMessage(m_hWnd, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&format));
    if (scrollCaret)
        ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
    // The window was moved with SWP_NOREDRAW, so the repaint has to be asked for.
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CGridEdit::Show() {
    // Read before m_bEditing is set, so that the caret is scrolled into view on a fresh opening
    // and not when an open editor is merely shown again.
    const BOOL wasEditing = m_pGrid->m_bEditing;
    const HWND focus = GetFocus();
    // The editor takes the keyboard only from the grid or one of its children. An editor that
    // opens by itself in an always-editing grid therefore does not pull the focus out of another
    // control.
    const bool gridHadFocus = focus == m_pGrid->m_hWnd || focus == m_hWnd ||
                              (focus && IsChild(m_pGrid->m_hWnd, focus));
    m_pGrid->m_bEditing = TRUE;
    m_pGrid->m_bCellSelected = TRUE;
    PlaceEditorWindow(!wasEditing);
    if (gridHadFocus && focus != m_hWnd)
        SetFocus(m_hWnd);
    CreateButton();
}

// Takes the editor off the screen without storing its text; callers that want the text kept store
// it first.
void CGridEdit::Hide() {
    if (m_bDropped)
        CloseList(FALSE);
    if (m_pButton)
        m_pButton->DestroyWindow();
    m_pButton.reset();
    ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    // Cleared before the focus moves, so the grid's focus handling already sees that no edit is
    // open.
    m_pGrid->m_bEditing = FALSE;
    if (GetFocus() == m_hWnd) {
        // m_bClosing tells WM_KILLFOCUS that this loss of focus is the editor's own doing, so it
        // posts no note to the grid.
        m_bClosing = TRUE;
        SetFocus(m_pGrid->m_hWnd);
        m_bClosing = FALSE;
    }
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE |
                     SWP_NOACTIVATE);
}

// Does nothing for style 0 or when a button is already there, so Show may call it each time. In a
// client 100 wide, a button of 17 covers 83 to 100.
void CGridEdit::CreateButton() {
    if (m_nEditStyle == 0 || m_pButton)
        return;
    RECT client;
    GetClientRect(m_hWnd, &client);
    m_pButton = std::make_unique<CGridButton>(this);
    if (!m_pButton->CreateEx(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW,
                             RECT{client.right - m_nButtonWidth, 0, client.right, client.bottom},
                             m_hWnd, 0)) {
        // Without a button the editor still works; the margins set below are left as they were.
        m_pButton.reset();
        return;
    }
    ::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                  MAKELONG(0, m_nButtonWidth + 2));
    CStringArray list;
    m_pGrid->CellPickList(m_pGrid->GetEditCell(), list);
}

// Makes the list on first use and keeps it. It is created invisible and without size, for
// PlaceList and DropDown to set. Null when the window can't be created.
CGridListBox* CGridEdit::GetList() {
    if (m_pList)
        return m_pList.get();
    m_pList = std::make_unique<CGridListBox>(m_pGrid, this);
    if (!m_pList->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "LISTBOX", "",
                           WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_WANTKEYBOARDINPUT |
                               LBS_NOINTEGRALHEIGHT,
                           RECT{0, 0, 0, 0}, m_pGrid->m_hWnd, 0)) {
        m_pList.reset();
        return nullptr;
    }
    return m_pList.get();
}

void CGridEdit::FillList() {
    HWND list = GetListWindow();
    if (!list)
        return;
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    CStringArray items;
    m_pGrid->CellPickList(m_pGrid->GetEditCell(), items);
    for (int i = 0; i < items.GetSize(); ++i)
        ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i].c_str()));
    const CString text = GetText();
    // The first item that begins with the text is chosen, case included: of "A1", "B20" and "B2",
    // the text "B2" finds "B20" at index 1. Without a match, -1 clears the selection.
    int match = -1;
    for (int i = 0; i < items.GetSize() && match < 0; ++i)
        if (items[i].view().substr(0, static_cast<size_t>(text.GetLength())) == text.view())
            match = i;
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
}

// Makes the list as wide as its longest item or the cell, whichever is wider. FillList must run
// first, since the items are measured here.
void CGridEdit::PlaceList() {
    HWND list = GetListWindow();
    if (!list)
        return;
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    ::SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    const int itemHeight = static_cast<int>(::SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    int width = count > 0 ? 0 : 100;
    HDC dc = GetDC(list);
    // A fresh device context has the default font, so the list's own is selected for measuring and
    // the old one put back before release.
    HGDIOBJ old = SelectObject(dc, font);
    for (int i = 0; i < count; ++i) {
        const int length = static_cast<int>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        // One byte more for the terminator that LB_GETTEXT writes; a failed length of -1 counts as
        // 0.
        std::string item(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
        ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        SIZE size{};
        GetTextExtentPoint32(dc, item.c_str(), -1, &size);
        width = std::max<int>(width, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    const RECT cell = m_pGrid->GetCellRect(m_pGrid->GetEditCell());
    width = std::max<int>(width, cell.right - cell.left);
    // With items 16 high: 10 items give 8 * 16 = 128, 3 items give 54, and an empty list 22.
    const int height = count >= kDropDownRows ? kDropDownRows * itemHeight
                       : count > 0            ? count * itemHeight + 6
                                              : itemHeight + 6;
    // The list lines up with the cell's right side and may reach out to the left: cell.right 200
    // and width 150 place it from 49 to 199, overlapping the cell's bottom by one pixel.
    SetWindowPos(list, HWND_TOP, cell.right - 1 - width, cell.bottom - 1, width, height,
                 SWP_NOACTIVATE);
}

void CGridEdit::DropDown() {
    if (m_bDropped || !IsPickList())
        return;
    if (!GetList())
        return;
    FillList();
    PlaceList();
    HWND list = GetListWindow();
    // When no item matched the text, the first one is selected, so a choice is ready to be taken.
    if (::SendMessage(list, LB_GETCURSEL, 0, 0) < 0 && ::SendMessage(list, LB_GETCOUNT, 0, 0) > 0)
        ::SendMessage(list, LB_SETCURSEL, 0, 0);
    SetWindowPos(list, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_bDropped = TRUE;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    // The editor keeps the keyboard while the list is down; its OnKeyDown steps through the items.
    SetFocus(m_hWnd);
}

void CGridEdit::CloseList(BOOL accept) {
    // Makes a second call harmless, such as one from a WM_KILLFOCUS that the closing itself sets
    // off.
    if (!m_bDropped)
        return;
    HWND list = GetListWindow();
    if (GetCapture() == list)
        ReleaseCapture();
    // The focus goes back to the editor before the list hides, which would hand it to the grid.
    if (GetFocus() == list && IsWindowVisible(m_hWnd))
        SetFocus(m_hWnd);
    ShowWindow(list, SW_HIDE);
    m_bDropped = FALSE;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    // Last, so that the grid's OnListClosing finds the list already hidden and IsDropped false.
    ApplyListChoice(accept);
}

// The grid hears OnListClosing in either case, with index -1 when nothing is selected; the text
// changes only for an accepted item. StepList calls this while the list stays down.
void CGridEdit::ApplyListChoice(BOOL accept) {
    HWND list = GetListWindow();
    const int index = list ? static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0)) : -1;
    m_pGrid->OnListClosing(m_pGrid->GetEditCell(), index, accept);
    if (!accept || index < 0)
        return;
    const int length = static_cast<int>(::SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
    std::string item(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item.data()));
    // Drops the terminator byte from the string's length.
    item.resize(static_cast<size_t>(std::max(length, 0)));
    SetText(CString(std::move(item)));
    ::SendMessage(m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

// Up and Down in a pick-list editor step through the list: from the item equal to the text (the
// search starts after the second item and wraps around) to the one after or before it; in a
// list already down, from the item shown selected there.
void CGridEdit::StepList(BOOL down) {
    // Read before DropDown, which refills a closed list and selects an item in it by itself.
    const bool wasDropped = m_bDropped;
    DropDown();
    HWND list = GetListWindow();
    if (!list)
        return;
    const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    const CString text = GetText();
    const int selected = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    const int found = wasDropped && selected >= 0
                          ? selected
                          : static_cast<int>(::SendMessage(list, LB_FINDSTRINGEXACT, 1,
                                                           reinterpret_cast<LPARAM>(text.c_str())));
    // The clamp stops at the ends: with 3 items, Down on index 2 stays at 2 and Up on 0 stays at
    // 0.
    if (found >= 0)
        ::SendMessage(list, LB_SETCURSEL,
                      static_cast<WPARAM>(std::clamp(found + (down ? 1 : -1), 0, count - 1)), 0);
    else if (down && count > 0)
        ::SendMessage(list, LB_SETCURSEL, 0, 0);
    ApplyListChoice(TRUE);
}

// F4, Alt+Down and Alt+Up open a pick list's list and close it again with the item chosen, as
// in a combo box.
void CGridEdit::ToggleList() {
    if (m_bDropped)
        CloseList(TRUE);
    else
        DropDown();
}

// Handles the editor's keys and then passes them to the default handling, except F4 on a pick
// list. The grid's own handling may run in between, so the window is checked before that last
// step.
void CGridEdit::OnKeyDown(UINT key, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (key == VK_F4 && !ctrl && IsPickList()) {
        ToggleList();
        *result = 0;
        return;
    }
    switch (key) {
    case VK_ESCAPE:
        // Where the column is multi-line or wraps words, plain Escape does not cancel; Ctrl+Escape
        // does.
        if (ctrl || !(m_bMultiLine || m_bWordWrap))
            m_pGrid->CancelEdit();
        break;
    case VK_UP:
    case VK_DOWN:
        if (IsPickList()) {
            StepList(key == VK_DOWN);
            break;
        }
        [[fallthrough]];
    case VK_TAB:
    case VK_RETURN:
    case VK_LEFT:
    case VK_RIGHT:
        // The text is stored before the grid acts on the key, because the move that follows
        // changes the focus cell.
        m_pGrid->EditStep(FALSE);
        m_pGrid->OnKeyDown(key);
        break;
    default:
        break;
    }
    *result = m_hWnd ? DefWindowProc(WM_KEYDOWN, wParam, lParam) : 0;
}

LRESULT CGridEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Claims these keys from the dialog, which would otherwise use Tab, Enter and Escape for
    // itself.
    case WM_GETDLGCODE:
        return DefWindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS | DLGC_WANTARROWS |
               DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        LRESULT result = 0;
        OnKeyDown(static_cast<UINT>(wParam), wParam, lParam, &result);
        return result;
    }
    case WM_SYSKEYDOWN:
        if ((wParam == VK_DOWN || wParam == VK_UP) && IsPickList()) {
            ToggleList();
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    case WM_CHAR: {
        const UINT ch = static_cast<UINT>(wParam);
        // Tab, Enter and Escape end or move the edit (WM_KEYDOWN); they are never text.
        if (ch == '\t' || ch == '\r' || ch == '\n' || ch == 27) {
            if (ch == '\r' && IsPickList())
                return DefWindowProc(message, wParam, lParam);
            return 0;
        }
        if (!CanTypeText())
            return 0;
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        const auto to = reinterpret_cast<HWND>(wParam);
        // Focus going to the editor's own button or list leaves the edit open and the list as it
        // is.
        if (to && ((m_pButton && to == m_pButton->m_hWnd) || to == GetListWindow()))
            return result;
        CloseList(FALSE);
        // Hide sets m_bClosing around its own focus change; any other loss reaches the grid's
        // OnEditorLostFocus as a posted note.
        if (!m_bClosing && m_pGrid->m_hWnd)
            ::PostMessage(m_pGrid->m_hWnd, WM_USER, 0, 0);
        return result;
    }
    case WM_PASTE:
        // Every paste (Ctrl+V, Shift+Insert, a middle click's PRIMARY selection) goes where
        // typing may go, and nowhere else.
        if (!CanTypeText())
            return 0;
        return DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
        CloseList(FALSE);
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        UpdateWindow(m_hWnd);
        return result;
    }
    case WM_LBUTTONDBLCLK:
    case WM_WINDOWPOSCHANGING: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        InvalidateRect(m_hWnd, nullptr, FALSE);
        return result;
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}
