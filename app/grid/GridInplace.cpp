/*
 * Runs the two in-place cell editors, an edit box and a combo box, as child windows of the grid.
 * Open creates the window, fills it, focuses it and, where text can be typed, applies the key that
 * opened it. Losing the focus is what ends an edit: a finishing key is stored in m_nLastChar and
 * the focus moved to the grid, and the resulting WM_KILLFOCUS leads to EndEdit, which reports text
 * and key once and posts WM_CLOSE. An editable combo has its focus in a subclassed inner edit,
 * which hands finishing keys to the combo.
 */
#include "app/grid/GridInplace.h"

#include "app/grid/GridCtrl.h"
#include "platform/base/Utf8.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

namespace {

bool IsNavigationKey(UINT key) {
    return key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP ||
           key == VK_RIGHT || key == VK_DOWN;
}

// The number of characters (edit positions) of a text.
int CharacterCount(const CString& text) {
    int count = 0;
    // Counts the bytes that start a UTF-8 character and skips continuation bytes (10xxxxxx). For
    // "é", bytes C3 A9, only C3 counts, giving 1.
    for (unsigned char c : text.view())
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

// Selects the text, or puts the caret after it, by the key that opened the editor: opened by a
// click or Enter, the text is selected, as in the list grids, so that what is typed next replaces
// it; a typed character (and Backspace) goes in as typed. Characters are sent, not posted, so
// that they reach the editor ahead of keys typed after them.
void ApplyFirstKey(HWND edit, const CString& text, UINT firstKey, bool spaceTypes) {
    if (firstKey == VK_LBUTTON || firstKey == VK_RETURN) {
        SendMessage(edit, EM_SETSEL, 0, -1);
    } else if (firstKey == VK_BACK) {
        // Start at the text's length and end at -1 puts the caret behind the last character, so
        // the Backspace sent next turns "abc" into "ab".
        SendMessage(edit, EM_SETSEL, WPARAM(CharacterCount(text)), -1);
        SendMessage(edit, WM_CHAR, VK_BACK, 0);
    } else if (firstKey == VK_TAB || (firstKey >= 33 && firstKey <= 40) ||
               (firstKey == VK_SPACE && !spaceTypes)) {
        // These keys only select and send no character. Space is among them for the edit box,
        // which passes spaceTypes as false; the combo's edit passes true and receives the space.
        SendMessage(edit, EM_SETSEL, 0, -1);
    } else {
        // With everything selected, the character sent next replaces the text: "abc" opened with x
        // becomes "x".
        SendMessage(edit, EM_SETSEL, 0, -1);
        SendMessage(edit, WM_CHAR, firstKey, 0);
    }
    SendMessage(edit, EM_SCROLLCARET, 0, 0);
}

// The GRIDDISPINFO an editor ends with, sent to the grid.
void ReportEnd(HWND editor, HWND grid, int row, int col, const CString& text, UINT lastKey) {
    // The notice lives on this stack frame, which works because SendMessage returns only after the
    // grid has handled it. A posted message would leave the grid a dangling pointer.
    GRIDDISPINFO info;
    info.hdr.hwndFrom = editor;
    info.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(editor));
    info.hdr.code = LVN_ENDLABELEDITA;
    info.item.mask = GVIF_TEXT | GVIF_PARAM;
    info.item.row = row;
    info.item.col = col;
    info.item.text = text;
    info.item.lParam = static_cast<LPARAM>(lastKey);
    if (IsWindow(grid))
        SendMessage(grid, WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

} // namespace

// ---- The edit box ----------------------------------------------------------------------------

CGridInplaceEdit::CGridInplaceEdit(CGridCtrl* grid, const RECT& rect, int row, int col,
                                   const CString& text, UINT firstKey)
    : m_pGrid(grid), m_nRow(row), m_nCol(col), m_strInitText(text),
      m_bExitOnArrows(firstKey != VK_LBUTTON), m_Rect(rect) {}

HWND CGridInplaceEdit::Open(CGridCtrl* grid, const RECT& rect, DWORD style, UINT id, int row,
                            int col, const CString& text, UINT firstKey) {
    auto* editor = new CGridInplaceEdit(grid, rect, row, col, text, firstKey);
    if (!editor->CreateEx(0, "EDIT", "", style | WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                          rect, grid->m_hWnd, id)) {
        delete editor;
        return nullptr;
    }
    // Copied out now, because the focus change below runs handlers that can end the edit. After
    // it, the code relies on this handle and IsWindow, not on the editor object.
    HWND hwnd = editor->m_hWnd;
    ::SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(grid->GetFont()), FALSE);
    SetWindowText(hwnd, text.c_str());
    SetFocus(hwnd);
    if (IsWindow(hwnd))
        ApplyFirstKey(hwnd, text, firstKey, false);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

void CGridInplaceEdit::EndEdit() {
    if (m_bEnded || !m_hWnd)
        return;
    // Set before the report: if the grid's handling moves the focus, another WM_KILLFOCUS arrives
    // here and must not report a second time.
    m_bEnded = true;
    const CString text = ui::GetWindowText(m_hWnd);
    // A local copy, since the window and this object may be gone once the grid has handled the
    // report.
    HWND self = m_hWnd;
    ReportEnd(self, GetParent(self), m_nRow, m_nCol, text, m_nLastChar);
    // Posted, not sent: EndEdit runs inside the editor's own WM_KILLFOCUS, and closing at once
    // would destroy the window while WindowProc is still working on it.
    if (IsWindow(self))
        ::PostMessage(self, WM_CLOSE, 0, 0);
}

// The box widens with its text (plus two spaces) up to the grid's right edge.
void CGridInplaceEdit::Widen() {
    const CString text = ui::GetWindowText(m_hWnd) + "  ";
    HDC dc = GetDC(m_hWnd);
    // A fresh context has the system font, so the box's own font is selected to measure what is
    // really shown.
    HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), text.GetLength(), &size);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // Text that fits leaves the box as it is, so deleting characters does not narrow it again.
    if (size.cx <= m_Rect.right - m_Rect.left)
        return;
    RECT parent;
    GetClientRect(GetParent(m_hWnd), &parent);
    // With left 100, a text 80 wide and the grid's client area ending at 170, the right edge
    // becomes 170 rather than 180; longer text then scrolls inside the box.
    m_Rect.right = std::min<LONG>(m_Rect.left + size.cx, parent.right);
    MoveWindow(m_hWnd, m_Rect.left, m_Rect.top, m_Rect.right - m_Rect.left,
               m_Rect.bottom - m_Rect.top, TRUE);
}

LRESULT CGridInplaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS; // Tab, Enter and Escape end the edit, not the dialog
    case WM_KEYDOWN: {
        const UINT key = static_cast<UINT>(wParam);
        // A box opened by a click keeps these keys for moving the caret and is left by them only
        // with Ctrl down (a negative key state). Opened in another way, it is left by the bare
        // key.
        if (IsNavigationKey(key) && (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0)) {
            // Stored before the focus moves, because WM_KILLFOCUS is handled inside SetFocus and
            // EndEdit reads the key there.
            m_nLastChar = key;
            SetFocus(GetParent(m_hWnd));
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_CHAR: {
        const UINT ch = static_cast<UINT>(wParam);
        if (ch == VK_TAB || ch == VK_RETURN) {
            m_nLastChar = ch;
            SetFocus(GetParent(m_hWnd));
            return 0;
        }
        if (ch == VK_ESCAPE) {
            // EndEdit reads the text from the window, so a cancelled edit must have its first text
            // back before the focus leaves. The grid still gets a report, with Escape as the key.
            SetWindowText(m_hWnd, m_strInitText.c_str());
            m_nLastChar = ch;
            SetFocus(GetParent(m_hWnd));
            return 0;
        }
        // The character has to be in the box before Widen measures it.
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        Widen();
        return result;
    }
    case WM_PASTE: {
        // Pasted text widens the box as typed text does.
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        Widen();
        return result;
    }
    case WM_SYSCHAR:
        // Swallowed, so that Alt with a character does not reach the default menu handling.
        return 0;
    case WM_KILLFOCUS: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        EndEdit();
        return result;
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

// ---- The combo box ---------------------------------------------------------------------------

CGridInplaceList::CGridInplaceList(CGridCtrl* grid, int row, int col, const CString& text)
    : m_pGrid(grid), m_edit(this), m_strInitText(text), m_nRow(row), m_nCol(col) {}

CGridInplaceList::~CGridInplaceList() = default;

HWND CGridInplaceList::Open(CGridCtrl* grid, const RECT& cellRect, DWORD listStyle, UINT id,
                            int row, int col, const CStringArray* options, const CString& text,
                            UINT firstKey) {
    auto* editor = new CGridInplaceList(grid, row, col, text);
    // Compares the whole value, so a caller wanting a pure list must pass exactly
    // CBS_DROPDOWNLIST.
    editor->m_bDropDownList = listStyle == CBS_DROPDOWNLIST;
    const int cellHeight = cellRect.bottom - cellRect.top;
    RECT rect = cellRect;
    // A combo box's window height includes its dropped list. For a 20 pixel cell and 4 lines this
    // adds 80 pixels plus the height of a scroll bar.
    rect.bottom += editor->m_nNumLines * cellHeight + GetSystemMetrics(SM_CYHSCROLL);
    if (!editor->CreateEx(0, "COMBOBOX", "",
                          listStyle | WS_BORDER | WS_CHILD | WS_VISIBLE | WS_VSCROLL |
                              CBS_AUTOHSCROLL,
                          rect, grid->m_hWnd, id)) {
        delete editor;
        return nullptr;
    }
    HWND hwnd = editor->m_hWnd;
    ::SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(grid->GetFont()), FALSE);
    // The options, and the widest of them plus a scroll bar and two spaces.
    int width = 0;
    HDC dc = GetDC(hwnd);
    // The same font the combo was just given, so the measured widths match what it draws.
    HGDIOBJ old = SelectObject(dc, grid->GetFont());
    SIZE space{};
    GetTextExtentPoint32(dc, " ", 1, &space);
    // No options array counts as an empty list.
    const int count = options ? options->GetSize() : 0;
    for (int i = 0; i < count; ++i) {
        const CString& option = (*options)[i];
        ::SendMessage(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(option.c_str()));
        SIZE size{};
        GetTextExtentPoint32(dc, option.c_str(), option.GetLength(), &size);
        width = std::max<int>(width, size.cx);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // With the widest option at 90 pixels, a scroll bar of 17 and a space of 4, the width is 115.
    // An 80 pixel cell is widened to that; a 150 pixel one keeps its width.
    width += GetSystemMetrics(SM_CXVSCROLL) + 2 * space.cx;
    if (width > rect.right - rect.left)
        rect.right = rect.left + width;
    // The height here still includes the list. The closed box gets the cell's height from
    // CB_SETITEMHEIGHT, where item -1 means the selection field.
    MoveWindow(hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    ::SendMessage(hwnd, CB_SETITEMHEIGHT, WPARAM(-1), cellHeight);
    ::SendMessage(hwnd, CB_SETDROPPEDWIDTH, WPARAM(width), 0);
    ::SendMessage(hwnd, CB_SETHORIZONTALEXTENT, 0, 0);
    // Takes the first option that begins with the cell's text, case included: "Re" among "Green",
    // "Red", "Reset" gives 1, and empty text gives 0. The position in the array serves as the list
    // index, so the list must keep the order in which options were added.
    int chosen = -1;
    for (int i = 0; i < count && chosen < 0; ++i)
        if ((*options)[i].view().substr(0, size_t(text.GetLength())) == text.view())
            chosen = i;
    if (chosen >= 0)
        ::SendMessage(hwnd, CB_SETCURSEL, WPARAM(chosen), 0);
    else if (!editor->m_bDropDownList)
        SetWindowText(hwnd, text.c_str());
    // A pure list has no inner edit: the combo itself takes the focus and firstKey goes unused.
    if (editor->m_bDropDownList) {
        SetFocus(hwnd);
        return IsWindow(hwnd) ? hwnd : nullptr;
    }
    HWND edit = GetDlgItem(hwnd, IDC_COMBO_EDIT);
    // Subclassed before it gets the focus, so that its first key and any focus loss already pass
    // through CGridComboEdit.
    if (edit)
        editor->m_edit.SubclassWindow(edit);
    SetFocus(edit ? edit : hwnd);
    if (edit && IsWindow(edit))
        ApplyFirstKey(edit, text, firstKey, true);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// Clearing the choice is enough for a pure list, because EndEdit then reports m_strInitText.
void CGridInplaceList::RestoreText() {
    if (m_bDropDownList)
        SendMessage(CB_SETCURSEL, WPARAM(-1), 0);
    else
        SetWindowText(m_hWnd, m_strInitText.c_str());
}

void CGridInplaceList::EndEdit() {
    if (m_bEnded || !m_hWnd)
        return;
    m_bEnded = true;
    CString text = ui::GetWindowText(m_hWnd);
    // A drop-down list on which nothing was chosen keeps the cell's text: leaving it must not
    // blank a cell whose text is not among the options.
    if (m_bDropDownList && SendMessage(CB_GETCURSEL, 0, 0) < 0)
        text = m_strInitText;
    HWND self = m_hWnd;
    ReportEnd(self, GetParent(self), m_nRow, m_nCol, text, m_nLastChar);
    if (IsWindow(self))
        ::PostMessage(self, WM_CLOSE, 0, 0);
}

LRESULT CGridInplaceList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN: {
        const UINT key = static_cast<UINT>(wParam);
        NoteKeyDown(key);
        // Without Ctrl these keys stay with the combo and move through its options.
        if (IsNavigationKey(key) && GetKeyState(VK_CONTROL) < 0) {
            m_nLastChar = key;
            SetFocus(GetParent(m_hWnd));
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_KEYUP: {
        const UINT key = static_cast<UINT>(wParam);
        // Finishing keys act on release, and only if they match m_nPressedKey. When Enter opens
        // the editor, its press went to the grid and just the release arrives here, which must not
        // end the edit at once.
        if (key != m_nPressedKey)
            return DefWindowProc(message, wParam, lParam);
        // Restored before the focus moves, since EndEdit reads the box during that move.
        if (key == VK_ESCAPE)
            RestoreText();
        if (key == VK_TAB || key == VK_RETURN || key == VK_ESCAPE) {
            m_nLastChar = key;
            SetFocus(GetParent(m_hWnd));
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    }
    case WM_PAINT: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        // A drop-down list shows the cell's text while none of its options is chosen.
        if (m_bDropDownList && SendMessage(CB_GETCURSEL, 0, 0) < 0 && !m_strInitText.IsEmpty()) {
            // GetDC rather than BeginPaint: the default handler has already validated the window,
            // so BeginPaint would clip everything away.
            HDC dc = GetDC(m_hWnd);
            RECT field;
            GetClientRect(m_hWnd, &field);
            // Leaves out the arrow button. In a 100 by 20 client area with a 17 pixel button, the
            // field ends up 2 to 81 across and 2 to 18 down.
            field.right -= GetSystemMetrics(SM_CXVSCROLL);
            InflateRect(&field, -2, -2);
            HGDIOBJ old = SelectObject(dc, m_pGrid->GetFont());
            SetBkMode(dc, TRANSPARENT);
            ::SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            ExtTextOut(dc, field.left + 1, field.top, ETO_CLIPPED, &field, m_strInitText.c_str(),
                       UINT(m_strInitText.GetLength()), nullptr);
            SelectObject(dc, old);
            ReleaseDC(m_hWnd, dc);
        }
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        const auto to = reinterpret_cast<HWND>(wParam);
        // wParam names the window gaining the focus; null, as when another program takes it, also
        // ends the edit. For an editable combo the inner edit makes this decision, as the focus
        // normally rests there.
        if (m_bDropDownList && to != m_hWnd && !(to && IsChild(m_hWnd, to)))
            EndEdit();
        return result;
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CGridComboEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND combo = m_pOwner->m_hWnd;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        // Noted at the press, because the combo checks the forwarded release against it.
        m_pOwner->NoteKeyDown(static_cast<UINT>(wParam));
        if (IsNavigationKey(static_cast<UINT>(wParam)) && GetKeyState(VK_CONTROL) < 0 &&
            GetDlgCtrlID(m_hWnd) == IDC_COMBO_EDIT)
            return ::SendMessage(combo, WM_KEYDOWN, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    case WM_KEYUP:
        // Forwarded so that the combo's WM_KEYUP handles restoring, recording the key and moving
        // the focus in one place for both kinds of combo.
        if (wParam == VK_ESCAPE || wParam == VK_TAB || wParam == VK_RETURN)
            return ::SendMessage(combo, WM_KEYUP, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    case WM_CHAR:
        if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE)
            return 0; // they end the edit on their release
        return DefWindowProc(message, wParam, lParam);
    case WM_SYSCHAR:
        return 0;
    case WM_KILLFOCUS: {
        const LRESULT result = DefWindowProc(message, wParam, lParam);
        const auto to = reinterpret_cast<HWND>(wParam);
        // Focus going to the combo or one of its children is still the same edit; going anywhere
        // else, or nowhere, finishes it.
        if (to != combo && !(to && IsChild(combo, to)))
            m_pOwner->EndEdit();
        return result;
    }
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}
