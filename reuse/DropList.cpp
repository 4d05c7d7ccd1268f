/*
 * Makes a drop-down list out of an edit control that paints its own button at the right and a list
 * box inside a separate popup window. Create builds the three windows and subclasses them, so
 * their messages pass through the Process...Message methods first. DropDown shows the popup and
 * gives the list the focus; CloseUp hides it and either commits the list's selection to the text
 * or drops it. While the popup is closed, m_currentIndex and the list's own selection are meant to
 * agree.
 */
#include "reuse/DropList.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <string>

namespace FVReuse {

namespace {

constexpr const char* kPopupClass = "FVDropListPopup";

// The flag is set only when registration succeeds, so a failed attempt is repeated at the next
// Create.
void RegisterPopupClass() {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = kPopupClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    registered = RegisterClass(&wc) != 0;
}

bool AltWithUpOrDown(WPARAM key) {
    return GetKeyState(VK_MENU) < 0 && (key == VK_UP || key == VK_DOWN);
}

// The casts to short keep the sign: while the mouse is captured, a point left of the window
// arrives as 0xFFFB and must read as -5, not 65531.
POINT PointOf(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

} // namespace

CFVDropList::CFVDropList() = default;

// The subclass procedures capture this, so the edit control gets its former procedure back before
// the object goes. The popup is destroyed instead, and its child list with it.
CFVDropList::~CFVDropList() {
    if (IsWindow(m_hWnd) && m_editProc)
        ui::SubclassWindow(m_hWnd, m_editProc);
    if (IsWindow(m_popup))
        DestroyWindow(m_popup);
}

// Returns the edit control, created hidden and with no size, or null when it cannot be made. If
// only the popup or list fails, the edit control is still returned and DropDown does nothing.
HWND CFVDropList::Create(HWND parent, DWORD flags) {
    m_flags = flags;
    // The multi-line style is needed although the text is one line: EM_SETRECTNP, which keeps the
    // text clear of the button, has no effect on single-line edit controls.
    DWORD editStyle = WS_CHILD | ES_MULTILINE | ES_AUTOHSCROLL;
    if (flags & kReadOnly)
        editStyle |= ES_READONLY;
    m_hWnd = CreateWindowEx((flags & kClientEdge) ? WS_EX_CLIENTEDGE : 0, "EDIT", "", editStyle,
                            0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    if (!m_hWnd)
        return nullptr;
    SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2, 1));
    m_editProc = ui::SubclassWindow(m_hWnd, [this](HWND hwnd, UINT message, WPARAM wParam,
                                                    LPARAM lParam) -> LRESULT {
        LRESULT result = 0;
        if (ProcessEditMessage(message, wParam, lParam, &result))
            return result;
        result = CallWindowProc(m_editProc, hwnd, message, wParam, lParam);
        // The default procedure has already run, and nothing of the object is used after
        // OnFinalMessage: the value returned is a local.
        if (message == WM_NCDESTROY) {
            m_hWnd = nullptr;
            OnFinalMessage(hwnd);
        }
        return result;
    });

    RegisterPopupClass();
    m_popup = CreateWindowEx(WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                             m_hWnd, nullptr, nullptr, nullptr);
    DWORD listStyle = WS_CHILD | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (flags & kSorted)
        listStyle |= LBS_SORT;
    // LBS_HASSTRINGS makes the owner-drawn list keep its strings, which GetItemText and the search
    // in DropDown rely on.
    if (flags & kOwnerDrawn)
        listStyle |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    m_list = CreateWindowEx(0, "LISTBOX", "", listStyle, 0, 0, 0, 0, m_popup, nullptr, nullptr,
                            nullptr);
    if (!m_popup || !m_list)
        return m_hWnd;
    SendMessage(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                FALSE);
    const WindowProc popupProc = ui::GetWindowProc(m_popup);
    ui::SubclassWindow(m_popup, [this, popupProc](HWND hwnd, UINT message, WPARAM wParam,
                                                  LPARAM lParam) -> LRESULT {
        LRESULT result = 0;
        if (ProcessPopupMessage(message, wParam, lParam, &result))
            return result;
        return CallWindowProc(popupProc, hwnd, message, wParam, lParam);
    });
    m_listProc = ui::SubclassWindow(m_list, [this](HWND hwnd, UINT message, WPARAM wParam,
                                                   LPARAM lParam) -> LRESULT {
        LRESULT result = 0;
        if (ProcessListMessage(message, wParam, lParam, &result))
            return result;
        return CallWindowProc(m_listProc, hwnd, message, wParam, lParam);
    });
    return m_hWnd;
}

LRESULT CFVDropList::DefaultEditMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(m_editProc, m_hWnd, message, wParam, lParam);
}

// True means the message is finished and *result is the answer, which the caller has preset to 0;
// false sends it on to the edit control's own procedure. Cases that need the default behaviour
// first call DefaultEditMessage themselves.
bool CFVDropList::ProcessEditMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT* result) {
    switch (message) {
    case WM_DESTROY:
        *result = DefaultEditMessage(message, wParam, lParam);
        // The popup is no child window of the edit control, so it is destroyed explicitly. With
        // the handles cleared, GetCurSel then answers -1 and ItemCount 0.
        if (IsWindow(m_popup))
            DestroyWindow(m_popup);
        m_currentIndex = -1;
        m_popup = nullptr;
        m_list = nullptr;
        return true;
    case WM_SIZE: {
        *result = DefaultEditMessage(message, wParam, lParam);
        // At a client width of 120 the text ends at 100 and the button of GetButtonRect spans 101
        // to 119, so they never overlap.
        RECT text{2, 0, LOWORD(lParam) - 20, HIWORD(lParam)};
        SendMessage(m_hWnd, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
        return true;
    }
    case WM_PAINT:
        *result = DefaultEditMessage(message, wParam, lParam);
        // The button is painted over the finished text window, so the default painting has to come
        // first.
        DrawButton(m_buttonPressed);
        return true;
    case WM_KEYDOWN: {
        m_keyDown = true;
        if (wParam == VK_RETURN) {
            OnCommit();
            return true;
        }
        if (wParam != VK_UP && wParam != VK_DOWN) {
            *result = DefaultEditMessage(message, wParam, lParam);
            return true;
        }
        const int current = GetCurSel();
        const int next = wParam == VK_UP ? current - 1 : current + 1;
        // Up stops at the first item and Down at the last. With nothing selected (-1), Down takes
        // item 0 and Up does nothing.
        if ((wParam == VK_UP && current > 0) || (wParam == VK_DOWN && next < ItemCount())) {
            SetCurSel(next);
            OnSelChange();
        }
        return true;
    }
    case WM_CHAR:
        // Enter commits: it types no line break into the one-line text.
        return wParam == '\r' || wParam == '\n';
    case WM_KEYUP:
        *result = DefaultEditMessage(message, wParam, lParam);
        m_keyDown = false;
        return true;
    case WM_SYSKEYDOWN:
        if (AltWithUpOrDown(wParam))
            ToggleDropDown();
        *result = DefaultEditMessage(message, wParam, lParam);
        return true;
    case WM_LBUTTONDOWN: {
        // Read before the default handling, which can move the focus to the edit control and
        // thereby close the list; afterwards it would look as if the list had not been open.
        const bool closing = IsDropped() || m_pressClosedList;
        *result = DefaultEditMessage(message, wParam, lParam);
        const RECT button = GetButtonRect();
        m_pressClosedList = false;
        if (PtInRect(&button, PointOf(lParam))) {
            m_buttonPressed = true;
            m_pressClosedList = closing;
            DrawButton(true);
            // Capture brings the release here even when the mouse has left the window, so the
            // button does not stay drawn as pressed.
            SetCapture(m_hWnd);
        }
        return true;
    }
    case WM_LBUTTONUP: {
        // The edit control ends its own text selection here and lets the mouse go with it:
        // the press on the button is remembered apart.
        *result = DefaultEditMessage(message, wParam, lParam);
        if (!m_buttonPressed)
            return true;
        m_buttonPressed = false;
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
        DrawButton(false);
        const RECT button = GetButtonRect();
        if (PtInRect(&button, PointOf(lParam)) && !m_pressClosedList)
            ToggleDropDown();
        m_pressClosedList = false;
        return true;
    }
    case WM_LBUTTONDBLCLK: {
        *result = DefaultEditMessage(message, wParam, lParam);
        const RECT button = GetButtonRect();
        const int count = ItemCount();
        if (PtInRect(&button, PointOf(lParam)) || count <= 0)
            return true;
        // Steps to the next item and wraps: with 3 items, 2 goes to 0, and no selection (-1) also
        // goes to 0. The count check above prevents a division by zero.
        SetCurSel((GetCurSel() + 1) % count);
        OnSelChange();
        return true;
    }
    default:
        return false;
    }
}

bool CFVDropList::ProcessListMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT* result) {
    switch (message) {
    case WM_KILLFOCUS: {
        *result = CallWindowProc(m_listProc, m_list, message, wParam, lParam);
        // A press on the button takes the focus from the list before the text window hears
        // of the press: that press closes the list and its release must not open it again.
        POINT pointer;
        GetCursorPos(&pointer);
        ScreenToClient(m_hWnd, &pointer);
        const RECT button = GetButtonRect();
        m_pressClosedList = IsDropped() && GetKeyState(VK_LBUTTON) < 0 &&
                            PtInRect(&button, pointer);
        CloseUp(false);
        return true;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            CloseUp(wParam == VK_RETURN);
            return true;
        }
        return false;
    case WM_SYSKEYDOWN:
        *result = CallWindowProc(m_listProc, m_list, message, wParam, lParam);
        if (AltWithUpOrDown(wParam))
            CloseUp(false);
        return true;
    case WM_LBUTTONUP:
        *result = CallWindowProc(m_listProc, m_list, message, wParam, lParam);
        // The list's own handling runs first, so the selection is final when CloseUp reads it.
        CloseUp(true);
        return true;
    default:
        return false;
    }
}

bool CFVDropList::ProcessPopupMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result) {
    switch (message) {
    case WM_SIZE:
        // The list is created hidden and without size; the first sizing of the popup by DropDown
        // fits it to the client area and shows it.
        if (IsWindow(m_list)) {
            MoveWindow(m_list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            ShowWindow(m_list, SW_SHOW);
        }
        return false;
    // An owner-drawn list sends its drawing requests to its parent, the popup, which hands them to
    // OnDrawItem.
    case WM_DRAWITEM:
        OnDrawItem(message, wParam, lParam);
        *result = TRUE;
        return true;
    default:
        return false;
    }
}

// While the popup exists this is the list's selection, which may be an item not yet committed if
// the list is open.
int CFVDropList::GetCurSel() const {
    if (IsWindow(m_popup))
        return static_cast<int>(SendMessage(m_list, LB_GETCURSEL, 0, 0));
    return m_currentIndex;
}

// Sets list, text and m_currentIndex together; -1 clears the text. It does not call OnSelChange:
// callers that want the notification make it themselves.
void CFVDropList::SetCurSel(int index) {
    if (index == m_currentIndex)
        return;
    CString text;
    if (index >= 0)
        GetItemText(index, text);
    SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SetWindowText(m_hWnd, text.c_str());
    m_currentIndex = index;
}

int CFVDropList::GetItemText(int index, CString& text) const {
    text.Empty();
    const LRESULT length = SendMessage(m_list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (index < 0 || length < 0)
        return -1;
    // One byte more than the length, for the terminator that LB_GETTEXT writes; it is cut off
    // again below.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    SendMessage(m_list, LB_GETTEXT, static_cast<WPARAM>(index),
                reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(length));
    text = CString(buffer.c_str());
    return static_cast<int>(length);
}

void CFVDropList::DropDown() {
    if (!IsWindow(m_popup) || !IsWindow(m_list))
        return;
    const std::string typed = ui::GetWindowText(m_hWnd).str();
    if (!typed.empty()) {
        // Looks from the top for an item beginning with the typed text, ignoring case. Only the
        // list's selection moves; text and m_currentIndex wait for CloseUp to commit.
        const LRESULT found = SendMessage(m_list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(typed.c_str()));
        if (found >= 0)
            SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    const int rows = std::min(m_maxVisibleItems, ItemCount());
    const int itemHeight = static_cast<int>(SendMessage(m_list, LB_GETITEMHEIGHT, 0, 0));
    const int height = itemHeight * rows + 8;
    RECT text;
    GetWindowRect(m_hWnd, &text);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    int top = text.bottom;
    // Opens above when there is no room below: with the text from 740 to 760, a height of 112 and
    // a desktop ending at 768, 872 is too low and the top becomes 628.
    if (top + height > desktop.bottom)
        top = text.top - height;
    SetWindowPos(m_popup, HWND_TOP, text.left, top, text.right - text.left, height,
                 SWP_SHOWWINDOW);
    // The list needs the focus for its keys, and losing it is what closes the popup on a click
    // elsewhere.
    SetFocus(m_list);
}

void CFVDropList::CloseUp(bool commit) {
    if (!IsDropped())
        return;
    // Hiding comes before the focus change: SetFocus makes the list lose the focus, which calls
    // CloseUp(false) again. That call must find the popup closed and return, or it would reset the
    // selection before it is read below.
    ShowWindow(m_popup, SW_HIDE);
    SetFocus(m_hWnd);
    const int chosen = static_cast<int>(SendMessage(m_list, LB_GETCURSEL, 0, 0));
    // Choosing the current item again normally counts as no change; with kCommitFirstItem, item 0
    // is committed even if it is already current.
    const bool changes =
        chosen >= 0 && (chosen != m_currentIndex || ((m_flags & kCommitFirstItem) && chosen == 0));
    if (!commit || !changes) {
        // What the list shows goes back to the committed item, so GetCurSel agrees with the text.
        SendMessage(m_list, LB_SETCURSEL, static_cast<WPARAM>(m_currentIndex), 0);
        return;
    }
    CString text;
    GetItemText(chosen, text);
    SetWindowText(m_hWnd, text.c_str());
    // During this call GetCurSel already gives the chosen item, while m_currentIndex still holds
    // the previous one.
    OnSelChange();
    m_currentIndex = chosen;
}

void CFVDropList::ToggleDropDown() {
    if (IsDropped())
        CloseUp(false);
    else
        DropDown();
}

RECT CFVDropList::GetButtonRect() const {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    return RECT{client.right - 19, client.top, client.right - 1, client.bottom};
}

void CFVDropList::DrawButton(bool pushed) {
    HDC dc = GetDC(m_hWnd);
    if (!dc)
        return;
    RECT button = GetButtonRect();
    DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (pushed ? DFCS_PUSHED : 0));
    ReleaseDC(m_hWnd, dc);
}

// The popup's visibility is the only record of the open state; there is no separate flag to keep
// in step.
bool CFVDropList::IsDropped() const {
    return IsWindow(m_popup) && IsWindowVisible(m_popup);
}

int CFVDropList::ItemCount() const {
    return IsWindow(m_list) ? static_cast<int>(SendMessage(m_list, LB_GETCOUNT, 0, 0)) : 0;
}

} // namespace FVReuse
