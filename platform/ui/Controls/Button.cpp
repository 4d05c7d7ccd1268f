/*
 * Implements the window class for buttons. ButtonProc handles a button's messages and keeps its
 * check, press and image state in a ButtonState attached at WM_NCCREATE. Changes of state mostly
 * just invalidate the window, and PaintButton later draws it from that state and the window style.
 * Mouse, Space, Enter and BM_CLICK all end in Click, which updates automatic buttons before it
 * tells the parent. Radio buttons share no memory: they find each other through sibling order and
 * styles, and clear each other by message. RegisterButtonClass has to run before such a window can
 * be created.
 */
#include "platform/ui/Controls/Button.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"

#include <algorithm>

using namespace ui::impl;

namespace {

struct ButtonState : ControlState {
    // Holds one of the BST_ check values only; the pressed and focus bits are added when
    // BM_GETSTATE answers.
    WPARAM check = BST_UNCHECKED;
    // While the mouse is held this also records whether the pointer is inside, so WM_LBUTTONUP
    // uses it to decide whether the release is a click.
    bool pushed = false;     // shown pressed
    bool mouseDown = false;  // pressed with the mouse, capture held
    bool spaceDown = false;  // pressed with the space bar
    // A borrowed handle: the control swaps and draws it but does not delete it.
    HBITMAP image = nullptr; // BS_BITMAP
};

// The types are numbers, not flags, so they must be masked and compared for equality.
// BS_AUTORADIOBUTTON is 9, for example, and a bit test against BS_DEFPUSHBUTTON (1) would wrongly
// match it.
DWORD TypeOf(DWORD style) {
    return style & BS_TYPEMASK;
}

bool IsPush(DWORD type) {
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX ||
           type == BS_OWNERDRAW || type == BS_USERBUTTON;
}

bool IsCheck(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
           type == BS_AUTO3STATE;
}

bool IsRadio(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Gives null until WM_NCCREATE has attached the state, so callers test the result before using it.
ButtonState* ButtonStateOf(HWND hwnd) {
    return ui::GetWindowExtension<ButtonState>(hwnd);
}

// Returning early when nothing changed spares a repaint. The invalidation asks for no erase
// because WM_PAINT covers the old picture itself.
void SetPushed(HWND hwnd, ButtonState* state, bool pushed) {
    if (state->pushed == pushed)
        return;
    state->pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Changes the state without telling the parent, so setting a check from code does not look like a
// click by the user.
void SetCheck(HWND hwnd, ButtonState* state, WPARAM check) {
    if (state->check == check)
        return;
    state->check = check;
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The radio buttons of the button's group: the siblings from the nearest WS_GROUP at or before
// it to the one before the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND hwnd) {
    std::vector<HWND> group;
    HWND parent = GetParent(hwnd);
    if (!parent)
        return group;
    std::vector<HWND> siblings;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        siblings.push_back(child);
    // The result includes the button itself. For siblings A (WS_GROUP), B, C, D (WS_GROUP), a call
    // for C walks back to A, collects A, B and C where they are radio buttons, and stops at D.
    auto self = std::find(siblings.begin(), siblings.end(), hwnd);
    if (self == siblings.end())
        return group;
    auto first = self;
    // With no WS_GROUP on the way back, the group starts at the first sibling.
    while (first != siblings.begin() && !(StyleOf(*first) & WS_GROUP))
        --first;
    for (auto it = first; it != siblings.end(); ++it) {
        // The first member normally carries WS_GROUP itself, so only a later one ends the group.
        if (it != first && (StyleOf(*it) & WS_GROUP))
            break;
        // Membership goes by the dialog code and not by the style, so other controls standing
        // between the radio buttons are passed over without ending the group.
        if (SendMessage(*it, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
            group.push_back(*it);
    }
    return group;
}

// What a click does: automatic buttons change state, then the parent hears BN_CLICKED.
void Click(HWND hwnd) {
    ButtonState* state = ButtonStateOf(hwnd);
    if (!state)
        return;
    const DWORD type = TypeOf(StyleOf(hwnd));
    // A plain check box flips between 0 and 1, and an indeterminate value would become checked.
    // The three-state kind cycles 0, 1, 2 and back to 0 through the remainder.
    if (type == BS_AUTOCHECKBOX)
        SetCheck(hwnd, state, state->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    else if (type == BS_AUTO3STATE)
        SetCheck(hwnd, state, (state->check + 1) % 3);
    else if (type == BS_AUTORADIOBUTTON) {
        // Each sibling keeps its own state, so it is cleared by message. BM_SETCHECK does not
        // notify the parent, which therefore hears one BN_CLICKED for the whole change.
        for (HWND other : RadioGroup(hwnd))
            if (other != hwnd)
                SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
        SetCheck(hwnd, state, BST_CHECKED);
    }
    // Comes last so that a parent asking for the check state in its handler gets the new value,
    // and because the handler may destroy the button: the state is not touched afterwards.
    NotifyParent(hwnd, BN_CLICKED);
}

bool NotifiesAll(DWORD style) {
    const DWORD type = TypeOf(style);
    return (style & BS_NOTIFY) || type == BS_OWNERDRAW || type == BS_USERBUTTON ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

UINT TextFormat(DWORD style, bool push) {
    UINT format = DT_NOCLIP;
    // BS_CENTER (0x0300) is BS_LEFT and BS_RIGHT together, so it serves both as the mask and as
    // one of the values. With neither bit set, push buttons centre their text and the others fall
    // back to left, as DT_LEFT is zero.
    const DWORD horizontal = style & BS_CENTER;
    if (horizontal == BS_LEFT)
        format |= DT_LEFT;
    else if (horizontal == BS_RIGHT)
        format |= DT_RIGHT;
    else if (horizontal == BS_CENTER || (horizontal == 0 && push))
        format |= DT_CENTER;
    // DrawText honours vertical alignment only for single lines, so wrapped text starts at the top
    // and BS_TOP, BS_BOTTOM and BS_VCENTER have no effect on it.
    if (style & BS_MULTILINE) {
        format |= DT_WORDBREAK;
    } else {
        format |= DT_SINGLELINE;
        const DWORD vertical = style & BS_VCENTER;
        if (vertical == BS_TOP)
            format |= DT_TOP;
        else if (vertical == BS_BOTTOM)
            format |= DT_BOTTOM;
        else
            format |= DT_VCENTER;
    }
    return format;
}

void DrawLabel(HDC dc, HWND hwnd, RECT rect, DWORD style, bool push, bool enabled) {
    const CString text = ui::GetWindowText(hwnd);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), -1, &rect, TextFormat(style, push));
}

void DrawImage(HDC dc, HBITMAP image, const RECT& rect, bool pushed) {
    BITMAP info;
    if (!image || !GetObject(image, sizeof(info), &info))
        return;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, image);
    // The bitmap is centred at its own size, not scaled. A 16 pixel bitmap in a 40 pixel area
    // starts 12 pixels in; one of 64 pixels starts 12 pixels before the area and overhangs both
    // sides equally.
    const int x = rect.left + (rect.right - rect.left - info.bmWidth) / 2 + (pushed ? 1 : 0);
    const int y = rect.top + (rect.bottom - rect.top - info.bmHeight) / 2 + (pushed ? 1 : 0);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC before that is deleted, since a bitmap can be selected
    // into only one DC at a time.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Draws one of four looks: owner-drawn, push button, group box, or check box and radio button.
// Every path out must put the old font back, because the DC belongs to the caller.
void PaintButton(HWND hwnd, HDC dc, ButtonState* state, UINT action) {
    const DWORD style = StyleOf(hwnd);
    const DWORD type = TypeOf(style);
    const bool enabled = IsWindowEnabled(hwnd);
    const bool focused = GetFocus() == hwnd;
    RECT client;
    GetClientRect(hwnd, &client);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));

    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_BUTTON;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemAction = action;
        item.itemState = (state->pushed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                         (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = client;
        // The parent draws the whole button during this call; nothing is filled or drawn here
        // before or after it.
        SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        SelectObject(dc, oldFont);
        return;
    }

    if (IsPush(type) || (style & BS_PUSHLIKE)) {
        HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORBTN);
        FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        RECT face = client;
        const bool isDefault = type == BS_DEFPUSHBUTTON;
        // A push-like check box or radio button stays down while checked, even after the mouse is
        // released.
        const bool down = state->pushed || ((style & BS_PUSHLIKE) && state->check == BST_CHECKED);
        if (isDefault) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&face, -1, -1);
        }
        if (down) {
            FrameRect(dc, &face, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            RECT edge = face;
            DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
        }
        RECT content = face;
        // For a client area of 75 by 23, the content spans 3 to 72 across and 3 to 20 down. A
        // default button loses one more pixel on each side to its frame, giving 4 to 71 and 4 to
        // 19.
        InflateRect(&content, -3, -3);
        if (down)
            OffsetRect(&content, 1, 1);
        if ((style & BS_BITMAP) && state->image)
            DrawImage(dc, state->image, content, down);
        else
            DrawLabel(dc, hwnd, content, style, true, enabled);
        if (focused) {
            // Taken from the face and not from the content, so the focus rectangle stays put while
            // the label shifts on a press.
            RECT focus = face;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
        SelectObject(dc, oldFont);
        return;
    }

    HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSTATIC);
    if (type == BS_GROUPBOX) {
        // The group box covers its text only: the controls inside show through.
        TEXTMETRIC metrics;
        GetTextMetrics(dc, &metrics);
        RECT frame = client;
        // Lowers the top edge to the middle of the caption: with text 16 pixels high, the line
        // runs 8 pixels down.
        frame.top += metrics.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        const CString text = ui::GetWindowText(hwnd);
        if (!text.IsEmpty()) {
            RECT label{client.left + 8, client.top, client.right - 8,
                       client.top + metrics.tmHeight};
            // Only measures, shrinking the label to the text so that the fill below blanks no more
            // of the frame than needed.
            DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_CALCRECT);
            // Two spare pixels on each side keep the line off the text. A caption 50 pixels wide
            // spans 8 to 58, the fill covers 6 to 60, and the text is still drawn from 8.
            label.left -= 2;
            label.right += 2;
            FillRect(dc, &label, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
            label.left += 2;
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
            DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_LEFT | DT_TOP);
        }
        SelectObject(dc, oldFont);
        return;
    }

    // Check boxes and radio buttons: a box of 13 pixels at 96 dots per inch beside the text.
    FillRect(dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    const int kBox = gdi::ScaleForScreen(13);
    const bool boxRight = (style & BS_LEFTTEXT) != 0;
    // With a box of 13 in a client area of 100 by 20, the box is at 0 to 13 and the label starts
    // at 17. With BS_LEFTTEXT the box is at 87 to 100 and the label ends at 83. Either way the box
    // spans 3 to 16 down.
    RECT box{boxRight ? client.right - kBox : client.left, 0, 0, 0};
    box.right = box.left + kBox;
    box.top = client.top + (client.bottom - client.top - kBox) / 2;
    box.bottom = box.top + kBox;
    UINT frameState = IsRadio(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
    if (state->check == BST_CHECKED)
        frameState |= DFCS_CHECKED;
    // Replaces the frame kind instead of adding to it, so it must come before the pressed and
    // disabled flags are added.
    if (state->check == BST_INDETERMINATE)
        frameState = DFCS_BUTTON3STATE | DFCS_CHECKED;
    if (state->pushed)
        frameState |= DFCS_PUSHED;
    if (!enabled)
        frameState |= DFCS_INACTIVE;
    DrawFrameControl(dc, &box, DFC_BUTTON, frameState);
    RECT label = client;
    if (boxRight)
        label.right = box.left - 4;
    else
        label.left = box.right + 4;
    DrawLabel(dc, hwnd, label, style, false, enabled);
    if (focused && !ui::GetWindowText(hwnd).IsEmpty()) {
        RECT focus = label;
        const CString text = ui::GetWindowText(hwnd);
        // Measures the text so that the focus rectangle hugs it and not the whole label area. The
        // measured height is then centred: 16 in a label of 20 gives 2 to 18, and 1 to 19 after
        // the widening.
        DrawText(dc, text.c_str(), -1, &focus, TextFormat(style, false) | DT_CALCRECT);
        const int height = focus.bottom - focus.top;
        focus.top = label.top + (label.bottom - label.top - height) / 2;
        focus.bottom = focus.top + height;
        InflateRect(&focus, 1, 1);
        DrawFocusRect(dc, &focus);
    }
    SelectObject(dc, oldFont);
}

// Painting an owner-drawn button directly is what lets the parent learn the reason, ODA_SELECT or
// ODA_FOCUS; a later WM_PAINT can only report ODA_DRAWENTIRE.
void Repaint(HWND hwnd, UINT action) {
    ButtonState* state = ButtonStateOf(hwnd);
    if (!state || !IsWindowVisible(hwnd))
        return;
    if (TypeOf(StyleOf(hwnd)) != BS_OWNERDRAW) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    // Owner-drawn buttons hear at once what changed.
    HDC dc = GetDC(hwnd);
    PaintButton(hwnd, dc, state, action);
    ReleaseDC(hwnd, dc);
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonState* state = ButtonStateOf(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, state, message, wParam, lParam, &result))
        return result;
    const DWORD style = StyleOf(hwnd);
    const DWORD type = TypeOf(style);
    switch (message) {
    case WM_NCCREATE:
        // Messages sent before this one find no state, which is why the cases below test for null.
        ui::SetWindowExtension(hwnd, std::make_unique<ButtonState>());
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
        // Lets the mouse reach the controls that the group box surrounds.
        if (type == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
        // Claims the erase as done, because painting fills the background where one is needed;
        // erasing first would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc && type == BS_GROUPBOX)
            ShowSiblingsBeneath(hwnd, dc);
        if (state && dc)
            PaintButton(hwnd, dc, state, ODA_DRAWENTIRE);
        // Runs even when nothing was drawn, since the update region would otherwise stay invalid
        // and WM_PAINT would keep coming.
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            return DLGC_STATIC;
        // RadioGroup relies on this answer to recognise members.
        if (IsRadio(type))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (IsCheck(type))
            return DLGC_BUTTON;
        return DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    // The second press of a quick pair arrives as this message instead of WM_LBUTTONDOWN, so it
    // falls through and counts as a press too.
    case WM_LBUTTONDBLCLK:
        if (NotifiesAll(style))
            NotifyParent(hwnd, BN_DOUBLECLICKED);
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (!state || type == BS_GROUPBOX)
            return 0;
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        // Moving the focus runs other windows' handlers, which may have destroyed this button and
        // its state.
        if (!IsWindow(hwnd))
            return 0;
        // Capture brings the release here even when it happens outside the button.
        SetCapture(hwnd);
        state->mouseDown = true;
        SetPushed(hwnd, state, true);
        if (type == BS_OWNERDRAW)
            Repaint(hwnd, ODA_SELECT);
        return 0;
    case WM_MOUSEMOVE:
        if (state && state->mouseDown && GetCapture() == hwnd) {
            RECT client;
            GetClientRect(hwnd, &client);
            // Dragging out pops the button up and dragging back presses it again, so a release
            // outside cancels the click.
            const bool inside =
                PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != 0;
            if (inside != state->pushed) {
                SetPushed(hwnd, state, inside);
                if (type == BS_OWNERDRAW)
                    Repaint(hwnd, ODA_SELECT);
            }
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!state || !state->mouseDown)
            return 0;
        // Saved before SetPushed clears it. The mouseDown flag is also cleared before
        // ReleaseCapture, so the WM_CAPTURECHANGED that follows finds no press to cancel.
        const bool clicked = state->pushed;
        state->mouseDown = false;
        SetPushed(hwnd, state, false);
        if (GetCapture() == hwnd)
            ReleaseCapture();
        if (type == BS_OWNERDRAW)
            Repaint(hwnd, ODA_SELECT);
        if (clicked && IsWindow(hwnd))
            Click(hwnd);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture in the middle of a press cancels it without a click.
        if (state && state->mouseDown && reinterpret_cast<HWND>(lParam) != hwnd) {
            state->mouseDown = false;
            SetPushed(hwnd, state, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (!state)
            return 0;
        // Bit 30 is set when the key was already down, so holding Space presses the button once
        // and auto-repeat is ignored. The click waits for WM_KEYUP.
        if (wParam == VK_SPACE && !(lParam & (LPARAM(1) << 30))) {
            state->spaceDown = true;
            SetPushed(hwnd, state, true);
            return 0;
        }
        if (wParam == VK_RETURN && IsPush(type)) {
            Click(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_KEYUP:
        if (state && wParam == VK_SPACE && state->spaceDown) {
            state->spaceDown = false;
            SetPushed(hwnd, state, false);
            Click(hwnd);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        return 0;
    case WM_SETFOCUS:
        Repaint(hwnd, ODA_FOCUS);
        if (NotifiesAll(style) && IsWindow(hwnd))
            NotifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // The key release would go to another window, so a press with Space is dropped here
        // without a click.
        if (state && state->spaceDown) {
            state->spaceDown = false;
            SetPushed(hwnd, state, false);
        }
        Repaint(hwnd, ODA_FOCUS);
        if (NotifiesAll(style) && IsWindow(hwnd))
            NotifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        // Releasing the capture with mouseDown still set makes WM_CAPTURECHANGED cancel the press.
        if (!wParam && state && state->mouseDown && GetCapture() == hwnd)
            ReleaseCapture();
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT: {
        const LRESULT done = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    case BM_GETCHECK:
        return state && (IsCheck(type) || IsRadio(type)) ? static_cast<LRESULT>(state->check) : 0;
    case BM_SETCHECK: {
        if (!state || (!IsCheck(type) && !IsRadio(type)))
            return 0;
        WPARAM check = wParam & 3;
        // Buttons with two states cannot show the indeterminate value, so they take it as checked.
        if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE)
            check = BST_CHECKED;
        SetCheck(hwnd, state, check);
        return 0;
    }
    case BM_GETSTATE:
        if (!state)
            return 0;
        // The bits do not overlap: a checked, pressed and focused button answers 1 + 4 + 8 = 13.
        return static_cast<LRESULT>(state->check | (state->pushed ? BST_PUSHED : 0) |
                                    (GetFocus() == hwnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
        if (state) {
            SetPushed(hwnd, state, wParam != 0);
            if (type == BS_OWNERDRAW)
                Repaint(hwnd, ODA_SELECT);
        }
        return 0;
    case BM_SETSTYLE: {
        // Replaces the whole low word, so the caller must pass flags such as BS_MULTILINE again
        // along with the type. The high word with the WS_ bits survives: 0x50010001 with wParam 0
        // becomes 0x50010000.
        const DWORD newStyle = (style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(newStyle));
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        // Clicks without showing a press; a disabled button ignores the request.
        if (IsWindowEnabled(hwnd))
            Click(hwnd);
        return 0;
    case BM_GETIMAGE:
        return state && wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(state->image) : 0;
    case BM_SETIMAGE: {
        if (!state || wParam != IMAGE_BITMAP)
            return 0;
        // The previous bitmap goes back to the caller, who remains responsible for deleting it.
        HBITMAP old = state->image;
        state->image = reinterpret_cast<HBITMAP>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND button = GetDlgItem(dialog, id);
    if (!button)
        return FALSE;
    SendMessage(button, BM_SETCHECK, check, 0);
    return TRUE;
}

// Zero means either unchecked or that the dialog has no such control.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    return button ? static_cast<UINT>(SendMessage(button, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends of the range are included and missing ids are skipped. If check lies outside the
// range, all the buttons found are cleared.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND button = GetDlgItem(dialog, id))
            SendMessage(button, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

namespace ui::impl {

// CS_DBLCLKS is needed for ButtonProc to receive WM_LBUTTONDBLCLK at all.
void RegisterButtonClass() {
    RegisterControlClass("BUTTON", ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

} // namespace ui::impl
