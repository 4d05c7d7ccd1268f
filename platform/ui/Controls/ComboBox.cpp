/*
 * Puts a selection field over a list box and keeps the two in step. The list window holds the rows
 * and the current selection, so nearly every CB_ message is translated to its LB_ counterpart and
 * passed on by ToList. ComboProc receives all messages and hangs a ComboState on the window at
 * WM_NCCREATE; WM_CREATE then builds the list and, where the style has one, the edit. User input
 * reaches DropDown, CloseUp or the list itself, and changes return through CBX_LISTNOTIFY.
 * ComboState::notified separates changes the user made, which the parent hears of, from those made
 * by program.
 */
#include "platform/ui/Controls/ComboBox.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/ComboList.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>

using namespace ui::impl;

namespace {

constexpr gdi::ScaledPixels kEdge{2}; // the sunken frame around the selection field

struct ComboState : ControlState {
    // Null for CBS_DROPDOWNLIST; the code tests this pointer to decide whether the text lives in
    // an edit or is painted from the selected row.
    HWND edit = nullptr;
    // Set back to null in WM_DESTROY, after which ToList answers CB_ERR instead of sending to a
    // window that is gone.
    HWND list = nullptr;
    bool dropped = false;
    int dropHeight = 0; // field and dropped list together
    // A minimum for the dropped list: a value below the combo's own width has no effect, and 0
    // means as wide as the combo.
    int droppedWidth = 0;
    int fieldHeight = 0; // the selection field's content (CB_SETITEMHEIGHT -1)
    // The row CloseUp goes back to when the list closes without a choice. DropDown records it
    // after matching the edit's text, so a cancel returns to the matched row.
    int selectionAtDrop = -1;
    int notified = -1; // the selection the parent last heard of
    int filter = 0;    // the message filter that closes the list on a click elsewhere
    // Draws the button pushed. Cleared on release and also in WM_CAPTURECHANGED, since a lost
    // capture means the release may never arrive here.
    bool buttonDown = false;
    // Covers the combo as a whole: focus moving between the field, the edit and the list leaves it
    // set and sends the parent nothing.
    bool hasFocus = false;
    bool settingText = false; // the combo writes its edit: no CBN_EDITCHANGE
    bool extendedUi = false;
};

ComboState* ComboStateOf(HWND hwnd) {
    return ui::GetWindowExtension<ComboState>(hwnd);
}

// The kind is a number in the low two bits, not a set of flags: CBS_DROPDOWNLIST is 3, which
// contains the bits of both CBS_SIMPLE (1) and CBS_DROPDOWN (2). Compare the result with ==;
// testing a single bit would mistake one kind for another.
DWORD KindOf(DWORD style) {
    return style & 3;
}

// Outer height of the field: the content, the sunken edge above and below, and one spare pixel on
// each side. With an edge of 2, a content height of 16 gives 16 + 4 + 2 = 22.
int FieldHeight(const ComboState* state) {
    return state->fieldHeight + 2 * kEdge + 2;
}

// The button sits inside the sunken edge at the right of the field. In a client area 120 wide with
// a 22-pixel field, an edge of 2 and a scroll bar width of 17, it spans x 101 to 118 and y 2 to
// 20. The height comes from FieldHeight and not from the client area alone, so the state must
// already be attached to the window.
RECT ButtonRect(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int width = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{client.right - kEdge - width, kEdge, client.right - kEdge,
                std::min<LONG>(client.bottom, FieldHeight(ComboStateOf(hwnd))) - kEdge};
}

// CB_ERR is -1, the same value list boxes use for LB_ERR, so callers can test for a negative
// result without knowing whether the list was missing or refused.
LRESULT ToList(const ComboState* state, UINT message, WPARAM wParam, LPARAM lParam) {
    return state->list ? SendMessage(state->list, message, wParam, lParam) : CB_ERR;
}

int Current(const ComboState* state) {
    return static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0));
}

// Returns an empty string for an index the list rejects, so an empty row and a bad index look
// alike; callers check the index first where that matters.
std::string RowText(const ComboState* state, int index) {
    const LRESULT length = ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    // The spare bytes hold the terminating null, or the pointer-sized item value that LB_GETTEXT
    // copies for an owner-drawn list without strings. The text is then cut to the length actually
    // copied.
    std::string text(static_cast<size_t>(length) + sizeof(ULONG_PTR), '\0');
    const LRESULT copied = ToList(state, LB_GETTEXT, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(std::max<LRESULT>(0, copied)));
    return text;
}

// Shows the selected row in the edit (selected whole) or the field.
void ShowSelection(HWND hwnd, ComboState* state) {
    const int current = Current(state);
    if (state->edit) {
        // The edit sends its change notifications while SetWindowText is still running, so a flag
        // held around the call is enough for WM_COMMAND to tell this write from typing.
        state->settingText = true;
        SetWindowText(state->edit, current >= 0 ? RowText(state, current).c_str() : "");
        SendMessage(state->edit, EM_SETSEL, 0, -1);
        state->settingText = false;
    }
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Shows the selection unless the field shows it already: selections set again at every idle
// moment (a toolbar's font box following the text) repaint nothing.
void ShowChangedSelection(HWND hwnd, ComboState* state, int before) {
    // An unchanged index is not enough when there is an edit: the user may have typed over the
    // row's text, and setting the same selection again must then restore it.
    const int current = Current(state);
    if (current == before &&
        (!state->edit || ui::GetWindowText(state->edit).str() ==
                             (current >= 0 ? RowText(state, current) : std::string())))
        return;
    ShowSelection(hwnd, state);
}

void Layout(HWND hwnd, ComboState* state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD kind = KindOf(StyleOf(hwnd));
    const int field = FieldHeight(state);
    if (state->edit) {
        const int right = kind == CBS_SIMPLE ? client.right - kEdge : ButtonRect(hwnd).left;
        // The edit lies one pixel inside the sunken edge, which leaves exactly fieldHeight for its
        // height: 22 - 4 - 2 = 16. The clamps to 0 cover a combo narrower than its button or
        // edges.
        MoveWindow(state->edit, kEdge + 1, kEdge + 1, std::max(0, right - kEdge - 1),
                   std::max(0, field - 2 * kEdge - 2), TRUE);
    }
    if (kind == CBS_SIMPLE && state->list)
        MoveWindow(state->list, 0, field, client.right, std::max<LONG>(0, client.bottom - field),
                   TRUE);
}

void Notify(HWND hwnd, WORD code) {
    NotifyParent(hwnd, code);
}

// The parent hears of a selection the user made, once per change.
void SelectionChangedByUser(HWND hwnd, ComboState* state) {
    ShowSelection(hwnd, state);
    const int current = Current(state);
    if (current == state->notified)
        return;
    // Recorded before the parent is told, because its handler may set another selection; that
    // newer value must not be overwritten afterwards. It also means that a row reported while
    // moving with the arrows is not reported again when Enter closes the list.
    state->notified = current;
    Notify(hwnd, CBN_SELCHANGE);
}

void RemoveFilter(ComboState* state) {
    if (state->filter)
        ui::RemoveMessageFilter(state->filter);
    state->filter = 0;
}

// Closes the dropped list and settles the selection: accept keeps the current row and reports it
// if it is new, otherwise the row from the time of dropping comes back. Does nothing when the list
// is not dropped, so callers need not check.
void CloseUp(HWND hwnd, ComboState* state, bool accept) {
    if (!state->dropped)
        return;
    // Cleared before anything else, since hiding the list, releasing the capture and notifying the
    // parent can all lead back here; the nested call then returns at once and the closing
    // notifications go out once.
    state->dropped = false;
    RemoveFilter(state);
    ShowWindow(state->list, SW_HIDE);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (accept) {
        SelectionChangedByUser(hwnd, state);
        Notify(hwnd, CBN_SELENDOK);
    } else {
        if (Current(state) != state->selectionAtDrop) {
            ToList(state, LB_SETCURSEL, static_cast<WPARAM>(state->selectionAtDrop), 0);
            ShowSelection(hwnd, state);
            // Restoring the old row is not reported with CBN_SELCHANGE, even if the parent heard
            // of other rows while the list was open; CBN_SELENDCANCEL tells it. Matching notified
            // to the restored row lets the next real change be reported.
            state->notified = state->selectionAtDrop;
        }
        Notify(hwnd, CBN_SELENDCANCEL);
    }
    // The parent may have destroyed the combo while handling the previous notification. From here
    // on only the window handle is used, not the state.
    if (IsWindow(hwnd))
        Notify(hwnd, CBN_CLOSEUP);
    InvalidateRect(hwnd, nullptr, FALSE);
}

bool IsPartOf(HWND hwnd, const ComboState* state, HWND other) {
    return other && (other == hwnd || other == state->edit || other == state->list ||
                     IsChild(state->list, other));
}

void DropDown(HWND hwnd, ComboState* state) {
    if (state->dropped || KindOf(StyleOf(hwnd)) == CBS_SIMPLE || !state->list)
        return;
    // Sent before the rows are counted and measured below, so a parent may fill the list in its
    // handler and the size still fits. The same handler may destroy the combo, hence the check
    // that follows.
    Notify(hwnd, CBN_DROPDOWN);
    if (!IsWindow(hwnd))
        return;
    // The row that begins with the edit's text is shown selected.
    if (state->edit) {
        const CString text = ui::GetWindowText(state->edit);
        if (!text.IsEmpty()) {
            // The search compares the whole text: "Ari" in the edit does not pick a row "Arial".
            // Without a match the list keeps the selection it had.
            const LRESULT match =
                ToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(text.c_str()));
            if (match >= 0)
                ToList(state, LB_SETCURSEL, static_cast<WPARAM>(match), 0);
        }
    }
    state->selectionAtDrop = Current(state);
    // The row found from the edit's text counts as already known to the parent, so merely opening
    // the list causes no CBN_SELCHANGE.
    state->notified = state->selectionAtDrop;
    RECT combo;
    GetWindowRect(hwnd, &combo);
    const int rowHeight = static_cast<int>(ToList(state, LB_GETITEMHEIGHT, 0, 0));
    const int rows = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
    // The list gets what dropHeight leaves below the field, at least one row, but no more than its
    // rows fill; the final 2 is for the border. With dropHeight 150, a field of 22 and rows of 16,
    // three rows give min(128, 48) + 2 = 50, and twenty rows give 128 + 2 = 130. An empty list is
    // sized as if it had one row.
    int height = std::max(rowHeight, state->dropHeight - FieldHeight(state));
    height = std::min(height, std::max(1, rows) * rowHeight) + 2;
    const int width = std::max<int>(combo.right - combo.left, state->droppedWidth);
    int y = combo.bottom;
    // A list that would run past the bottom of the screen opens upwards, its lower edge on the
    // combo's upper edge.
    if (y + height > GetSystemMetrics(SM_CYSCREEN))
        y = combo.top - height;
    SetWindowPos(state->list, HWND_TOPMOST, combo.left, y, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Done once the list has its final size, because moving the caret scrolls its row into view
    // and that depends on how many rows fit.
    const int current = Current(state);
    if (current >= 0)
        ToList(state, LB_SETCARETINDEX, static_cast<WPARAM>(current), 0);
    state->dropped = true;
    // A press anywhere else closes the list and goes no further.
    state->filter = ui::AddMessageFilter([hwnd](MSG& msg) {
        const bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                           msg.message == WM_MBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
                           msg.message == WM_NCRBUTTONDOWN;
        // The wheel turned over another window scrolls that window, away from the list.
        const bool wheel = msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL;
        // The state is looked up again on each message rather than captured, so the filter holds
        // no pointer that could outlive the window.
        ComboState* state = ComboStateOf(hwnd);
        if ((!press && !wheel) || !state || IsPartOf(hwnd, state, msg.hwnd))
            return false;
        // This removes the filter that is running, so nothing captured is used afterwards.
        // Returning press swallows a click but lets a wheel message travel on to its window.
        CloseUp(hwnd, state, false);
        return press;
    });
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Closing with the button, F4 or Alt with an arrow counts as a choice, unlike Escape or a click
// elsewhere: the current row is kept.
void Toggle(HWND hwnd, ComboState* state) {
    if (state->dropped)
        CloseUp(hwnd, state, true);
    else
        DropDown(hwnd, state);
}

// Keys of the combo and of its edit; true when the combo used the key.
bool ComboKey(HWND hwnd, ComboState* state, UINT vk) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    // Tested before the plain arrows below; otherwise Alt+Down would move the selection instead of
    // opening the list.
    if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
        Toggle(hwnd, state);
        return true;
    }
    // Enter and Escape are used only while the list is dropped. With the list closed they return
    // false and keep their ordinary meaning.
    if (state->dropped && vk == VK_RETURN) {
        CloseUp(hwnd, state, true);
        return true;
    }
    if (state->dropped && vk == VK_ESCAPE) {
        CloseUp(hwnd, state, false);
        return true;
    }
    switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
        // The list moves its own selection, dropped or not, so paging follows the list's rules. A
        // change it reports with CBX_LISTNOTIFY ends in SelectionChangedByUser.
        ToList(state, WM_KEYDOWN, vk, 0);
        return true;
    case VK_HOME:
    case VK_END:
        if (state->edit)
            return false; // the edit moves its caret
        ToList(state, WM_KEYDOWN, vk, 0);
        return true;
    default:
        return false;
    }
}

void FocusGained(HWND hwnd, ComboState* state) {
    if (state->hasFocus)
        return;
    state->hasFocus = true;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_SETFOCUS);
}

void FocusLost(HWND hwnd, ComboState* state, HWND next) {
    // The window receiving the focus decides: if it is the edit, the list or a child of the list,
    // the combo as a whole still has the focus and an open list must stay open.
    if (!state->hasFocus || IsPartOf(hwnd, state, next))
        return;
    // Cleared before CloseUp, whose notifications may move the focus again; a nested call then
    // stops at the check above and CBN_KILLFOCUS is sent once.
    state->hasFocus = false;
    CloseUp(hwnd, state, false);
    if (!IsWindow(hwnd))
        return;
    InvalidateRect(hwnd, nullptr, FALSE);
    Notify(hwnd, CBN_KILLFOCUS);
}

// The edit of a combo passes its focus changes and the combo's keys to the combo.
void SubclassEdit(HWND combo, HWND edit) {
    // The new procedure has to call the old one, which is known only when SubclassWindow returns.
    // The shared holder is captured empty and filled by that return value, and it lives as long as
    // the lambda does.
    auto previous = std::make_shared<WindowProc>();
    *previous = ui::SubclassWindow(
        edit, [combo, previous](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // Looked up for every message, because the edit can still receive some when the
            // combo's state is already gone; it then behaves as a plain edit.
            ComboState* state = ComboStateOf(combo);
            if (!state)
                return CallWindowProc(*previous, hwnd, message, wParam, lParam);
            switch (message) {
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (ComboKey(combo, state, static_cast<UINT>(wParam)))
                    return 0;
                break;
            case WM_CHAR:
                // Enter and Escape that closed the list type nothing.
                if (wParam == '\r' || wParam == 27)
                    return 0;
                break;
            case WM_GETDLGCODE: {
                LRESULT code = CallWindowProc(*previous, hwnd, message, wParam, lParam);
                code |= DLGC_WANTARROWS;
                // While the list is open a dialog must not take Enter and Escape for its default
                // and cancel buttons; they have to reach ComboKey to close the list.
                if (state->dropped)
                    code |= DLGC_WANTALLKEYS;
                return code;
            }
            case WM_SETFOCUS: {
                const LRESULT result = CallWindowProc(*previous, hwnd, message, wParam, lParam);
                FocusGained(combo, state);
                return result;
            }
            case WM_KILLFOCUS: {
                const LRESULT result = CallWindowProc(*previous, hwnd, message, wParam, lParam);
                // The edit's own handling has just run and may have led to the combo's
                // destruction, so the state is checked again before it is used.
                if (ComboStateOf(combo))
                    FocusLost(combo, state, reinterpret_cast<HWND>(wParam));
                return result;
            }
            default:
                break;
            }
            return CallWindowProc(*previous, hwnd, message, wParam, lParam);
        });
}

void Create(HWND hwnd, ComboState* state, const CREATESTRUCT* cs) {
    const DWORD style = StyleOf(hwnd);
    const DWORD kind = KindOf(style);
    state->fieldHeight = FontHeight(ControlFont(state));
    // The height asked for at creation covers field and list. It has to be kept here, before
    // WM_CREATE reduces the window to the field.
    state->dropHeight = cs->cy;
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_COMBOBOX;
        measure.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        // An item id of -1 asks the owner about the selection field and not about a row. The
        // font's height is offered as the default, so an owner that changes nothing gets a field
        // that fits the text.
        measure.itemID = static_cast<UINT>(-1);
        measure.itemHeight = static_cast<UINT>(state->fieldHeight);
        SendMessage(GetParent(hwnd), WM_MEASUREITEM, measure.CtlID,
                    reinterpret_cast<LPARAM>(&measure));
        // Keeps to the same range of 1 to 255 that CB_SETITEMHEIGHT accepts. The value is
        // unsigned, so a negative answer arrives as a huge number and becomes 255.
        state->fieldHeight = static_cast<int>(std::clamp<UINT>(measure.itemHeight, 1, 255));
    }
    DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL;
    if (style & CBS_SORT)
        listStyle |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED)
        listStyle |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE)
        listStyle |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS)
        listStyle |= LBS_HASSTRINGS;
    if (style & CBS_DISABLENOSCROLL)
        listStyle |= LBS_DISABLENOSCROLL;
    if (kind == CBS_SIMPLE) {
        state->list = CreateWindowEx(WS_EX_CLIENTEDGE, "LISTBOX", nullptr,
                                     WS_CHILD | WS_VISIBLE | listStyle, 0, 0, 0, 0, hwnd,
                                     nullptr, nullptr, hwnd);
    } else {
        // The dropped list is a pop-up so that it can reach beyond the combo and its parent, and
        // WS_EX_NOACTIVATE leaves the activation with the window that contains the combo.
        state->list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                                     "ComboLBox", nullptr, WS_POPUP | WS_BORDER | listStyle, 0, 0,
                                     0, 0, hwnd, nullptr, nullptr, hwnd);
        // Owned pop-ups go before their owner's WM_DESTROY, but the list holds the items a
        // dialog may still read then: it belongs to the combo alone, which destroys it.
        SetWindowLongPtr(state->list, GWLP_HWNDPARENT, 0);
    }
    if (kind != CBS_DROPDOWNLIST) {
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT;
        if (style & CBS_AUTOHSCROLL)
            editStyle |= ES_AUTOHSCROLL;
        if (style & CBS_UPPERCASE)
            editStyle |= ES_UPPERCASE;
        if (style & CBS_LOWERCASE)
            editStyle |= ES_LOWERCASE;
        state->edit = CreateWindowEx(0, "EDIT", nullptr, editStyle, 0, 0, 0, 0, hwnd,
                                     reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDC_COMBO_EDIT)),
                                     nullptr, nullptr);
        SubclassEdit(hwnd, state->edit);
    }
    // Both children are created without a font of their own, so a font the combo already has must
    // be handed to them here; later ones are passed on by WM_SETFONT.
    if (state->font) {
        for (HWND child : {state->edit, state->list})
            if (child)
                SendMessage(child, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), 0);
    }
}

void Paint(HWND hwnd, HDC dc, ComboState* state) {
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = StyleOf(hwnd);
    const DWORD kind = KindOf(style);
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    RECT field{0, 0, client.right, std::min<LONG>(client.bottom, FieldHeight(state))};
    // Asks for the field's brush and lets the owner set text colours in the same dc, so it must
    // come before any text is drawn. Without a brush the field takes the system's window colour.
    HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLOREDIT);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT frame = field;
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &frame, background ? background : GetSysColorBrush(COLOR_WINDOW));
    if (kind != CBS_SIMPLE) {
        RECT button = ButtonRect(hwnd);
        UINT flags = DFCS_SCROLLCOMBOBOX;
        if (state->buttonDown)
            flags |= DFCS_PUSHED;
        if (!enabled)
            flags |= DFCS_INACTIVE;
        DrawFrameControl(dc, &button, DFC_SCROLL, flags);
    }
    // The other two kinds are finished here, since their edit child paints the text itself.
    if (kind != CBS_DROPDOWNLIST)
        return;
    RECT text = frame;
    text.right = ButtonRect(hwnd).left;
    InflateRect(&text, -1, -1);
    const int current = Current(state);
    // The highlight is dropped while the list is open, because the list then shows the selection.
    // That is why DropDown and CloseUp invalidate the combo.
    const bool focused = GetFocus() == hwnd && !state->dropped;
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        // With nothing selected this is -1 as an unsigned value and itemData is 0, so an owner
        // must check the id before it reads its data.
        item.itemID = static_cast<UINT>(current);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) |
                         (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = text;
        item.itemData = current >= 0 ? static_cast<ULONG_PTR>(
                                           ToList(state, LB_GETITEMDATA, current, 0))
                                     : 0;
        // The owner may select its own font, colours or clipping into the dc; restoring the saved
        // state undoes that before oldFont is put back.
        const int saved = SaveDC(dc);
        SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        RestoreDC(dc, saved);
    } else {
        DrawRow(dc, text, current >= 0 ? RowText(state, current) : std::string(), focused,
                enabled, focused);
    }
    SelectObject(dc, oldFont);
}

void MouseDown(HWND hwnd, ComboState* state, POINT point) {
    const DWORD kind = KindOf(StyleOf(hwnd));
    HWND focusTarget = state->edit ? state->edit : hwnd;
    if (GetFocus() != focusTarget)
        SetFocus(focusTarget);
    // Moving the focus runs handlers of other windows, which may have destroyed this one.
    if (!IsWindow(hwnd) || kind == CBS_SIMPLE)
        return;
    const RECT button = ButtonRect(hwnd);
    // With an edit only the button opens the list; a drop-down list without one opens from a press
    // anywhere on it.
    if (kind == CBS_DROPDOWN && !PtInRect(&button, point))
        return;
    state->buttonDown = true;
    InvalidateRect(hwnd, &button, FALSE);
    const bool wasDropped = state->dropped;
    Toggle(hwnd, state);
    // The mouse is captured only when this press opened the list, so MouseUp can take the capture
    // as the sign of a drag that may choose a row.
    if (!wasDropped && state->dropped)
        SetCapture(hwnd); // press, drag onto the list, release chooses
}

// While the button is held after dropping the list, the list follows the pointer.
POINT ListPoint(HWND hwnd, const ComboState* state, POINT point) {
    // For a combo without a frame and a list with a one-pixel border directly below its 22-pixel
    // field, the point (50, 40) becomes (49, 17). Points above the list come out with a negative
    // y.
    MapWindowPoints(hwnd, state->list, &point, 1);
    return point;
}

void MouseUp(HWND hwnd, ComboState* state, POINT point) {
    if (state->buttonDown) {
        state->buttonDown = false;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    if (GetCapture() != hwnd)
        return;
    ReleaseCapture();
    if (!state->dropped)
        return;
    const POINT inList = ListPoint(hwnd, state, point);
    RECT listClient;
    GetClientRect(state->list, &listClient);
    // Releasing over the button, as an ordinary click does, leaves the list open to be used with a
    // second click.
    if (!PtInRect(&listClient, inList))
        return;
    const LRESULT hit = ToList(state, LB_ITEMFROMPOINT, 0, MAKEPOINTLPARAM(inList.x, inList.y));
    // LB_ITEMFROMPOINT packs two answers: the low word is the nearest row, the high word is 1 when
    // the point lies outside the list. So 0x00000003 means row 3 was hit, and 0x00010003 only that
    // row 3 is nearest.
    if (HIWORD(hit) == 0) {
        ToList(state, LB_SETCURSEL, LOWORD(hit), 0);
        CloseUp(hwnd, state, true);
    }
}

LRESULT ComboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        ui::SetWindowExtension(hwnd, std::make_unique<ComboState>());
        // Scroll bars asked of a combo belong to its list.
        SetWindowLongPtr(hwnd, GWL_STYLE,
                         static_cast<LONG_PTR>(StyleOf(hwnd) & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ComboState* state = ComboStateOf(hwnd);
    // Messages that come before WM_NCCREATE or after the state is gone get the default handling;
    // everything below may rely on state.
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const DWORD style = StyleOf(hwnd);
    const DWORD kind = KindOf(style);
    switch (message) {
    case WM_CREATE:
        Create(hwnd, state, reinterpret_cast<const CREATESTRUCT*>(lParam));
        if (kind != CBS_SIMPLE) {
            RECT rect = ui::GetWindowPlacementRect(hwnd);
            // The total height is passed, not the window's present one: WM_WINDOWPOSCHANGING
            // stores whatever height it receives as dropHeight and then shortens the window to the
            // field. Passing the field's height would lose the room for the list.
            SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, state->dropHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Layout(hwnd, state);
        return 0;
    case WM_WINDOWPOSCHANGING: {
        // A drop-down combo keeps the field's height; the height asked for is the list's.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (kind != CBS_SIMPLE && pos && !(pos->flags & SWP_NOSIZE)) {
            // A request for 150 with a 22-pixel field leaves the window 22 high and dropHeight at
            // 150. Moves without a size change carry SWP_NOSIZE and must not touch the stored
            // value.
            state->dropHeight = pos->cy;
            pos->cy = FieldHeight(state);
        }
        return 0;
    }
    case WM_SIZE:
        Layout(hwnd, state);
        return 0;
    case WM_DESTROY:
        // The filter is registered outside the window and would otherwise stay behind. CloseUp is
        // not used, so destroying an open combo sends no closing notifications.
        RemoveFilter(state);
        // A simple combo's list is a child window and is destroyed by the system along with its
        // parent; the pop-up has no owner any more and has to be destroyed here.
        if (state->list && kind != CBS_SIMPLE)
            DestroyWindow(state->list);
        state->list = nullptr;
        return 0;
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        state->fieldHeight = FontHeight(ControlFont(state));
        for (HWND child : {state->edit, state->list})
            if (child)
                SendMessage(child, WM_SETFONT, wParam, lParam);
        if (kind != CBS_SIMPLE) {
            RECT rect = ui::GetWindowPlacementRect(hwnd);
            SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, state->dropHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        Layout(hwnd, state);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT&) { Paint(hwnd, dc, state); });
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (state->dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
        // CBN_SETFOCUS is not sent on this path directly: the edit's subclass calls FocusGained
        // when the focus arrives there.
        if (state->edit) {
            SetFocus(state->edit);
            SendMessage(state->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        FocusGained(hwnd, state);
        return 0;
    case WM_KILLFOCUS:
        FocusLost(hwnd, state, reinterpret_cast<HWND>(wParam));
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (ComboKey(hwnd, state, static_cast<UINT>(wParam)))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        // Printable characters go to the list, which can search its rows by them. Enter (13),
        // Escape (27) and other control characters stop here, as ComboKey has dealt with their
        // keys.
        if (kind == CBS_DROPDOWNLIST && wParam >= 0x20)
            ToList(state, WM_CHAR, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        // During a drag the capture sends the moves to the combo, so they are converted and handed
        // to the list to let its highlight follow the pointer.
        if (GetCapture() == hwnd && state->dropped) {
            const POINT point =
                ListPoint(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            ToList(state, WM_MOUSEMOVE, wParam, MAKEPOINTLPARAM(point.x, point.y));
        }
        return 0;
    case WM_LBUTTONUP:
        MouseUp(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        if (state->buttonDown) {
            state->buttonDown = false;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_MOUSEWHEEL:
        if (state->dropped)
            return ToList(state, message, wParam, lParam);
        // With the list closed the wheel does not change the selection; the default handling
        // passes it up to the parent, which may scroll.
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ENABLE:
        for (HWND child : {state->edit, state->list})
            if (child)
                EnableWindow(child, wParam ? TRUE : FALSE);
        // A disabled combo could no longer close its list by key or click, so it is closed here
        // without a choice.
        if (!wParam)
            CloseUp(hwnd, state, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_COMMAND:
        // The edit's notifications become the combo's.
        if (reinterpret_cast<HWND>(lParam) == state->edit && !state->settingText) {
            if (HIWORD(wParam) == EN_UPDATE)
                Notify(hwnd, CBN_EDITUPDATE);
            else if (HIWORD(wParam) == EN_CHANGE)
                Notify(hwnd, CBN_EDITCHANGE);
        }
        return 0;
    case CBX_LISTNOTIFY:
        if (wParam == kListSelectionChanged)
            SelectionChangedByUser(hwnd, state);
        else if (wParam == kListChosen)
            CloseUp(hwnd, state, true);
        else if (wParam == kListDoubleClicked && kind == CBS_SIMPLE)
            Notify(hwnd, CBN_DBLCLK);
        return 0;
    case WM_SETTEXT:
        if (state->edit) {
            state->settingText = true;
            SetWindowText(state->edit, reinterpret_cast<const char*>(lParam));
            state->settingText = false;
            return TRUE;
        }
        // A drop-down list shows only its rows: the text selects the row that begins with it.
        {
            const LRESULT found =
                ToList(state, LB_SELECTSTRING, static_cast<WPARAM>(-1), lParam);
            // A selection set by program counts as known to the parent and is not announced. The
            // other CB_ messages that set or remove rows by program use notified in the same way.
            state->notified = Current(state);
            InvalidateRect(hwnd, nullptr, FALSE);
            return found >= 0 ? TRUE : CB_ERR;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
        if (state->edit)
            return SendMessage(state->edit, message, wParam, lParam);
        {
            const int current = Current(state);
            const std::string text = current >= 0 ? RowText(state, current) : std::string();
            if (message == WM_GETTEXTLENGTH)
                return static_cast<LRESULT>(text.size());
            if (!lParam || wParam == 0)
                return 0;
            // The caller's size includes the terminating null: "Arial" into a buffer of 4 copies 3
            // characters, writes the null and returns 3. A size of 0 has to be turned away above,
            // because subtracting 1 would wrap to a huge length.
            const size_t length = std::min(text.size(), static_cast<size_t>(wParam) - 1);
            std::copy_n(text.data(), length, reinterpret_cast<char*>(lParam));
            reinterpret_cast<char*>(lParam)[length] = '\0';
            return static_cast<LRESULT>(length);
        }
    case CB_ADDSTRING:
        return ToList(state, LB_ADDSTRING, wParam, lParam);
    case CB_INSERTSTRING:
        return ToList(state, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
        const LRESULT result = ToList(state, LB_DELETESTRING, wParam, lParam);
        // Deleting a row may shift the selected index or clear the selection; without this the
        // next comparison in SelectionChangedByUser would use an outdated index.
        state->notified = Current(state);
        InvalidateRect(hwnd, nullptr, FALSE);
        return result;
    }
    case CB_RESETCONTENT:
        ToList(state, LB_RESETCONTENT, 0, 0);
        state->notified = -1;
        // With no rows left the current index is -1, so this also empties the edit.
        ShowSelection(hwnd, state);
        return CB_OKAY;
    case CB_GETCOUNT:
        return ToList(state, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL:
        return Current(state);
    case CB_SETCURSEL: {
        const int before = Current(state);
        const LRESULT result = ToList(state, LB_SETCURSEL, wParam, 0);
        state->notified = Current(state);
        ShowChangedSelection(hwnd, state, before);
        return result;
    }
    case CB_SELECTSTRING: {
        const int before = Current(state);
        const LRESULT result = ToList(state, LB_SELECTSTRING, wParam, lParam);
        if (result >= 0) {
            state->notified = Current(state);
            ShowChangedSelection(hwnd, state, before);
        }
        return result;
    }
    case CB_GETLBTEXT:
        return ToList(state, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
        return ToList(state, LB_GETTEXTLEN, wParam, 0);
    case CB_FINDSTRING:
        return ToList(state, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
        return ToList(state, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_GETITEMDATA:
        return ToList(state, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
        return ToList(state, LB_SETITEMDATA, wParam, lParam);
    case CB_GETTOPINDEX:
        return ToList(state, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX:
        return ToList(state, LB_SETTOPINDEX, wParam, 0);
    case CB_GETHORIZONTALEXTENT:
        return ToList(state, LB_GETHORIZONTALEXTENT, 0, 0);
    case CB_SETHORIZONTALEXTENT:
        return ToList(state, LB_SETHORIZONTALEXTENT, wParam, 0);
    case CB_INITSTORAGE:
        return ToList(state, LB_INITSTORAGE, wParam, lParam);
    case CB_GETEDITSEL:
        return state->edit ? SendMessage(state->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        if (!state->edit)
            return CB_ERR;
        // The casts through SHORT keep the sign: a packed end of 0xFFFF becomes -1, which the edit
        // takes as the end of the text, and not 65535. MAKELPARAM(0, -1) therefore selects
        // everything.
        SendMessage(state->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                    static_cast<SHORT>(HIWORD(lParam)));
        return TRUE;
    case CB_LIMITTEXT:
        if (!state->edit)
            return CB_ERR;
        SendMessage(state->edit, EM_LIMITTEXT, wParam, 0);
        return TRUE;
    case CB_SHOWDROPDOWN:
        if (wParam)
            DropDown(hwnd, state);
        else
            CloseUp(hwnd, state, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return state->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lParam)
            return CB_ERR;
        auto* rect = reinterpret_cast<RECT*>(lParam);
        GetWindowRect(hwnd, rect);
        // Reports the room set aside, whether or not the list is open: a combo at top 100 with
        // dropHeight 150 gives bottom 250. The list really shown can be shorter, since DropDown
        // trims it to its rows, and may open upwards.
        rect->bottom = rect->top + std::max(state->dropHeight, FieldHeight(state));
        rect->right = rect->left + std::max<LONG>(rect->right - rect->left, state->droppedWidth);
        return TRUE;
    }
    case CB_SETDROPPEDWIDTH:
        // Takes effect the next time the list drops; an open list keeps its width.
        state->droppedWidth = std::max(0, static_cast<int>(wParam));
        return state->droppedWidth;
    case CB_GETDROPPEDWIDTH: {
        RECT rect;
        GetWindowRect(hwnd, &rect);
        return std::max<LONG>(rect.right - rect.left, state->droppedWidth);
    }
    case CB_SETITEMHEIGHT: {
        const int height = static_cast<int>(lParam);
        if (height <= 0 || height > 255)
            return CB_ERR;
        // Index -1 means the selection field, which changes the window's own height; any other
        // index is a matter for the list's rows.
        if (static_cast<int>(wParam) == -1) {
            state->fieldHeight = height;
            if (kind != CBS_SIMPLE) {
                RECT rect = ui::GetWindowPlacementRect(hwnd);
                SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, state->dropHeight,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            Layout(hwnd, state);
            return CB_OKAY;
        }
        return ToList(state, LB_SETITEMHEIGHT, wParam, MAKELPARAM(static_cast<WORD>(height), 0));
    }
    case CB_GETITEMHEIGHT:
        if (static_cast<int>(wParam) == -1)
            return state->fieldHeight;
        return ToList(state, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETEXTENDEDUI:
        state->extendedUi = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return state->extendedUi ? TRUE : FALSE;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

// Has to run before the first "COMBOBOX" window is created. CS_DBLCLKS makes the second of two
// quick presses arrive as WM_LBUTTONDBLCLK, which ComboProc treats like a press, so fast clicking
// opens and closes the list each time.
void RegisterComboBoxClass() {
    RegisterControlClass("COMBOBOX", ComboProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

} // namespace ui::impl
