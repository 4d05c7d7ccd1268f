/*
 * Turns raw input events into window messages and keeps the focus, active window, capture, key
 * tables and pointer in one shared InputState. UpdateAsyncState notes an event as the latest
 * input; ConvertInput later chooses the target window, updates the message-time key table and
 * appends the messages to the caller's list. While doing so it sends some messages directly, such
 * as WM_NCHITTEST and WM_MOUSEACTIVATE, and their handlers may destroy windows or move the focus.
 * Handles are therefore checked again after such calls, and state is changed before the windows
 * concerned are told.
 */
#include "platform/ui/Input.h"

#include "platform/base/Clock.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/DialogHooks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

using namespace ui::impl;

namespace {

constexpr UINT_PTR kHoverTimer = 0xFFF0;
constexpr DWORD kDefaultHoverTime = 400;

// In both key tables 0x80 marks a key that is down and 0x01 a lock key that is switched on. The
// window handles are plain values, so InputForgetWindow has to clear those of a window that goes
// away.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    BYTE keys[256] = {};      // as of the message being delivered
    BYTE asyncKeys[256] = {}; // as of the latest input
    POINT cursor;             // the latest input's pointer position
    POINT messagePos;
    DWORD messageTime = 0;
    std::optional<RECT> clip;
    bool clickActivating = false;

    // The previous button press, to recognise double clicks.
    HWND clickWindow = nullptr;
    // No button has the number -1, so the first press can't pass for the second half of a double
    // click.
    int clickButton = -1;
    DWORD clickTime = 0;
    POINT clickPoint;
    bool clickWasDouble = false;
    HWND pressWindow = nullptr; // the window the latest button press went to
    // Alt went down with no other key or button held, and nothing was pressed since.
    bool altAlone = false;
    bool altReleasedAlone = false; // of the latest release of Alt, until the menu asks

    HWND leaveTrack = nullptr;
    bool leaveNonClient = false;
    HWND hoverTrack = nullptr;
    DWORD hoverTime = kDefaultHoverTime;
    POINT hoverPoint;
};

InputState& TheInputState() {
    static InputState state;
    return state;
}

void SetKey(BYTE* keys, UINT vk, bool down) {
    if (vk > 255)
        return;
    const bool wasDown = (keys[vk] & 0x80) != 0;
    // The lock bit flips only when the key goes from up to down, so an auto-repeating Caps Lock
    // does not toggle again and again.
    if (down && !wasDown && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL))
        keys[vk] ^= 0x01;
    keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
    // The key without a side is down as long as either side is. With both Shift keys held,
    // releasing the left one leaves VK_SHIFT down because VK_RSHIFT still is.
    auto merge = [&](UINT both, UINT left, UINT right) {
        if (vk != left && vk != right && vk != both)
            return;
        if (vk == both) {
            // A generic key event without a side stands for the left key.
            keys[left] = static_cast<BYTE>(down ? (keys[left] | 0x80) : (keys[left] & ~0x80));
        }
        const bool any = (keys[left] & 0x80) || (keys[right] & 0x80);
        keys[both] = static_cast<BYTE>(any ? (keys[both] | 0x80) : (keys[both] & ~0x80));
    };
    merge(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    merge(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    merge(VK_MENU, VK_LMENU, VK_RMENU);
}

UINT ButtonKey(int button) {
    return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON;
}

WPARAM MouseKeyFlags() {
    const BYTE* keys = TheInputState().keys;
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

POINT Clamp(POINT point) {
    const InputState& state = TheInputState();
    if (!state.clip)
        return point;
    // The right and bottom edges are exclusive: a clip from 0 to 100 allows 0 to 99. The inner max
    // covers an empty rectangle, for which std::clamp would get an upper bound below the lower
    // one; the point then goes to the left or top edge.
    point.x =
        std::clamp(point.x, state.clip->left, std::max(state.clip->left, state.clip->right - 1));
    point.y =
        std::clamp(point.y, state.clip->top, std::max(state.clip->top, state.clip->bottom - 1));
    return point;
}

bool ClientContains(const WindowObject* window, POINT screen) {
    const POINT origin = ClientScreenOrigin(window);
    return screen.x >= origin.x && screen.y >= origin.y &&
           screen.x < origin.x + window->client.right - window->client.left &&
           screen.y < origin.y + window->client.bottom - window->client.top;
}

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, POINT pt) {
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    msg.pt = pt;
    return msg;
}

void CheckHover(HWND hwnd, UINT_PTR) {
    InputState& state = TheInputState();
    // The timer is stopped first, so each start gives at most one check.
    KillSystemTimer(hwnd, kHoverTimer);
    if (state.hoverTrack != hwnd || !IsWindow(hwnd))
        return;
    WindowObject* window = Find(hwnd);
    POINT cursor = state.cursor;
    // If the pointer is elsewhere the request stays in hoverTrack without a running timer, and a
    // large enough mouse move in ConvertMouse starts it again.
    if (!ClientContains(window, cursor) || WindowFromPoint(cursor) != hwnd)
        return;
    // Cleared before posting, so one request yields one WM_MOUSEHOVER and the window has to ask
    // again for another.
    state.hoverTrack = nullptr;
    ScreenToClient(hwnd, &cursor);
    PostMessage(hwnd, WM_MOUSEHOVER, MouseKeyFlags(), MAKEPOINTLPARAM(cursor.x, cursor.y));
}

void ConvertMouse(const ui::InputEvent& input, std::vector<MSG>* out) {
    using Kind = ui::InputEvent::Kind;
    InputState& state = TheInputState();
    const POINT pt = Clamp(input.screen);
    state.cursor = pt;
    state.messagePos = pt;
    state.messageTime = input.time;
    // The table is updated before MouseKeyFlags reads it, so WM_LBUTTONDOWN carries MK_LBUTTON and
    // WM_LBUTTONUP no longer does.
    if (input.kind == Kind::ButtonDown || input.kind == Kind::ButtonUp)
        SetKey(state.keys, ButtonKey(input.button), input.kind == Kind::ButtonDown);
    if (input.kind == Kind::ButtonDown) {
        // Set again only when the press reaches a window, so LastPressWindow gives null after a
        // press that was swallowed on the way.
        state.pressWindow = nullptr;
        state.altAlone = false;
    }
    const LPARAM screenParam = MAKEPOINTLPARAM(pt.x, pt.y);

    if (input.kind == Kind::Wheel || input.kind == Kind::HorizontalWheel) {
        // The wheel scrolls what is under the pointer, wherever the keyboard is; a window holding
        // the capture takes it as it takes the other mouse input, and the owner of a modal window
        // takes none. Over no window of the program it goes to the keyboard's window.
        HWND target = nullptr;
        if (state.capture && IsWindow(state.capture)) {
            target = state.capture;
        } else if (HWND under = WindowFromPoint(pt)) {
            WindowObject* top = TopLevelOf(Find(under));
            if (top && !IsEnabled(top))
                return;
            target = under;
        } else {
            target = state.focus ? state.focus : state.active;
        }
        if (!target || !IsWindow(target))
            return;
        const UINT message = input.kind == Kind::Wheel ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL;
        // The delta is cut to 16 bits: -120 travels as 0xFF88, and a signed read of the high word
        // restores it. The position is in screen coordinates, unlike that of the client mouse
        // messages below.
        out->push_back(MakeMessage(
            target, message,
            MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(input.wheelDelta)),
            screenParam, input.time, pt));
        return;
    }

    HWND target = nullptr;
    // Stays HTCLIENT under capture because no hit test is made then, so the capturing window gets
    // client messages even when the pointer is outside it.
    LRESULT hit = HTCLIENT;
    const bool captured = state.capture && IsWindow(state.capture);
    if (captured && NonClientScrollTracking(state.capture)) {
        // A window's own scroll bar is being dragged: the bar takes the mouse.
        if (input.kind == Kind::MouseMove || (input.kind == Kind::ButtonUp && input.button == 0))
            NonClientScrollMouse(state.capture, pt, input.kind == Kind::ButtonUp);
        return;
    }
    if (captured) {
        target = state.capture;
    } else {
        target = WindowFromPoint(pt);
        if (target) {
            WindowObject* top = TopLevelOf(Find(target));
            if (top && !IsEnabled(top))
                target = nullptr; // the owner of a modal window takes no mouse input
        }
        if (target)
            hit = SendMessage(target, WM_NCHITTEST, 0, screenParam);
        // The hit test ran the window's own code, which may have destroyed it.
        if (!IsWindow(target))
            target = nullptr;
    }

    // Leaving the tracked window (or its client area) posts WM_MOUSELEAVE first.
    if (state.leaveTrack) {
        // No target counts as outside, and so does moving between the client area and the frame of
        // the same window, depending on which of them is tracked.
        const bool inside = target == state.leaveTrack &&
                            (state.leaveNonClient ? hit != HTCLIENT : hit == HTCLIENT);
        if (!inside) {
            HWND left = state.leaveTrack;
            const bool nonClient = state.leaveNonClient;
            // Tracking ends with the first leave, so the window must ask again to hear of the next
            // one.
            state.leaveTrack = nullptr;
            if (IsWindow(left))
                out->push_back(MakeMessage(left, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0,
                                           input.time, pt));
        }
    }
    // The distance is measured from the point where the timer last started, so slow drift adds up:
    // from x = 100, moving to 102 changes nothing, but 103 starts the wait afresh.
    if (state.hoverTrack && input.kind == Kind::MouseMove &&
        (std::abs(pt.x - state.hoverPoint.x) > 2 || std::abs(pt.y - state.hoverPoint.y) > 2)) {
        state.hoverPoint = pt;
        SetSystemTimer(state.hoverTrack, kHoverTimer, state.hoverTime, CheckHover);
    }
    // This test comes after the tracking steps so that a pointer moving off to no window still
    // produces the leave message.
    if (!target)
        return;

    UINT client = WM_MOUSEMOVE;
    UINT nonClient = WM_NCMOUSEMOVE;
    if (input.kind != Kind::MouseMove) {
        const bool down = input.kind == Kind::ButtonDown;
        static const UINT clientDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
        static const UINT clientUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
        static const UINT ncDown[] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};
        static const UINT ncUp[] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCMBUTTONUP};
        // Keeps the index inside the three-entry tables whatever button number arrives.
        const int button = std::clamp(input.button, 0, 2);
        client = down ? clientDown[button] : clientUp[button];
        nonClient = down ? ncDown[button] : ncUp[button];
    }
    const UINT message = hit == HTCLIENT ? client : nonClient;

    // A window holding the capture is not asked for a cursor, so the shape it has set stays during
    // a drag.
    if (!captured && (input.kind == Kind::MouseMove || input.kind == Kind::ButtonDown)) {
        SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                    MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
        if (!IsWindow(target))
            return;
    }

    // A click in an inactive top-level window, or in any child window (children are never the
    // active window), asks first: frames activate the view or document window clicked.
    if (input.kind == Kind::ButtonDown && !captured) {
        WindowObject* top = TopLevelOf(Find(target));
        const bool inactive = top && top->handle != state.active;
        const HWND topHandle = top ? top->handle : nullptr;
        if (top && (inactive || topHandle != target)) {
            const LRESULT answer =
                SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                            MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
            // A child in the window that is already active is asked too, but only its answer about
            // eating the click matters then.
            if (inactive && IsWindow(topHandle) &&
                (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)) {
                // While this is set, SetActiveWindow reports WA_CLICKACTIVE instead of WA_ACTIVE.
                // It is cleared straight after, so later activations are not taken for clicks.
                state.clickActivating = true;
                SetActiveWindow(topHandle);
                state.clickActivating = false;
            }
            // An eaten press returns before it is recorded below, so it does not become the first
            // half of a double click.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                return;
            if (!IsWindow(target))
                return;
        }
    }

    UINT finalMessage = message;
    if (input.kind == Kind::ButtonDown) {
        WindowObject* window = Find(target);
        // Frame areas take double clicks from any window; the client area gets them only if the
        // window class has CS_DBLCLKS. Otherwise the second press arrives as an ordinary one.
        const bool wantsDouble =
            hit != HTCLIENT ||
            (window->windowClass && (window->windowClass->info.style & CS_DBLCLKS));
        // The metrics give the full size of the area centred on the first press, so half of it is
        // allowed to each side: a width of 4 permits 2 pixels left or right.
        const int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        const int halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // A press right after a double click never makes another, so four quick presses arrive as
        // single, double, single, double.
        const bool isDouble = !state.clickWasDouble && state.clickWindow == target &&
                              state.clickButton == input.button &&
                              input.time - state.clickTime <= GetDoubleClickTime() &&
                              std::abs(pt.x - state.clickPoint.x) <= halfX &&
                              std::abs(pt.y - state.clickPoint.y) <= halfY;
        if (isDouble && wantsDouble) {
            finalMessage = message + 2; // xBUTTONDOWN + 2 is xBUTTONDBLCLK
            state.clickWasDouble = true;
        } else {
            state.clickWasDouble = false;
        }
        // Recorded for single and double presses alike, so each press is compared with the one
        // directly before it.
        state.clickWindow = target;
        state.pressWindow = target;
        state.clickButton = input.button;
        state.clickTime = input.time;
        state.clickPoint = pt;
    }

    // Client messages carry the key flags and client coordinates; frame messages carry the hit
    // code and screen coordinates.
    if (hit == HTCLIENT) {
        POINT local = pt;
        ScreenToClient(target, &local);
        out->push_back(MakeMessage(target, finalMessage, MouseKeyFlags(),
                                   MAKEPOINTLPARAM(local.x, local.y), input.time, pt));
    } else {
        out->push_back(MakeMessage(target, finalMessage, static_cast<WPARAM>(hit), screenParam,
                                   input.time, pt));
    }
}

bool IsAltKey(UINT vk) {
    return vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
}

// Alt released with nothing else pressed while it was down arms the menu bar; Alt together with
// another key (Alt+Backspace, Alt+Tab) never does, whoever handled that key.
void TrackAltAlone(InputState& state, UINT vk, bool down, bool wasDown) {
    if (!IsAltKey(vk)) {
        if (down)
            state.altAlone = false;
        return;
    }
    if (!down) {
        // The verdict is kept apart from altAlone until TakeAltReleasedAlone fetches it, since the
        // menu asks after this event has been converted.
        state.altReleasedAlone = state.altAlone;
        state.altAlone = false;
        return;
    }
    if (wasDown)
        return; // the key repeats
    bool otherHeld = false;
    // Mouse buttons share the table with the keys (VK_LBUTTON is 1), so a held button also keeps
    // Alt from counting as alone.
    for (UINT key = 1; key < 256 && !otherHeld; ++key)
        otherHeld = !IsAltKey(key) && (state.keys[key] & 0x80) != 0;
    state.altAlone = !otherHeld;
}

// Keys go to the modal dialog the user faces, never to a window it disables: a window behind it
// that took the focus meanwhile (a document that opened, an editor that began) gets none. The
// dialog is made active again, which gives its focus back to where it was in it.
HWND FacingModalDialog(HWND target) {
    WindowObject* top = target ? TopLevelOf(Find(target)) : nullptr;
    // An enabled top-level window keeps its keys even while a modal dialog is open elsewhere.
    if (!top || IsEnabled(top))
        return target;
    const HWND modal = InnermostModalWindow();
    if (!modal || modal == top->handle)
        return target;
    if (GetActiveWindow() != modal)
        SetActiveWindow(modal);
    const HWND focus = GetFocus();
    // If activation did not put the focus inside the dialog, the dialog window itself takes the
    // key.
    return focus && (focus == modal || IsChild(modal, focus)) ? focus : modal;
}

void ConvertKey(const ui::InputEvent& input, std::vector<MSG>* out) {
    using Kind = ui::InputEvent::Kind;
    InputState& state = TheInputState();
    state.messageTime = input.time;
    state.messagePos = state.cursor;
    // Without a live focus window the key goes to the active window, and is then marked as a
    // system key.
    HWND target = state.focus && IsWindow(state.focus) ? state.focus : nullptr;
    bool system = false;
    if (!target) {
        target = state.active && IsWindow(state.active) ? state.active : nullptr;
        system = true;
    }
    if (HWND facing = FacingModalDialog(target); facing != target) {
        target = IsWindow(facing) ? facing : nullptr;
        // Activating the dialog may have moved the focus, so the mark is worked out afresh: the
        // key is an ordinary one if its new target now has the focus.
        system = target && target != state.focus;
    }

    if (input.kind == Kind::Text) {
        if (!target)
            return;
        // One message is made per code point, with the whole code point in wParam, so a character
        // above 0xFFFF is not split in two.
        for (char32_t cp : DecodeText(input.text))
            out->push_back(
                MakeMessage(target, WM_CHAR, static_cast<WPARAM>(cp), 1, input.time, state.cursor));
        return;
    }

    const UINT vk = input.virtualKey & 0xFF;
    const bool down = input.kind == Kind::KeyDown;
    const bool wasDown = (state.keys[vk] & 0x80) != 0;
    // Must run before SetKey, because it looks at which keys were held before this event.
    TrackAltAlone(state, vk, down, wasDown);
    // The table is updated even when no window takes the key, so a later GetKeyState does not
    // report a released key as held.
    SetKey(state.keys, vk, down);
    if (!target)
        return;
    const bool alt = (state.keys[VK_MENU] & 0x80) != 0;
    const bool ctrl = (state.keys[VK_CONTROL] & 0x80) != 0;
    // Ctrl with Alt is left out because AltGr commonly arrives as that pair and types characters.
    // The Alt keys are named explicitly because SetKey has already cleared the Alt state when Alt
    // itself is released.
    if ((alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU)
        system = true;
    UINT message = down ? WM_KEYDOWN : WM_KEYUP;
    if (system)
        message = down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    // Low word: a repeat count of 1. Bits 16 to 23 hold the scan code, 24 the extended mark, 29
    // Alt, 30 that the key was down before and 31 a release. For scan code 0x1E a first press
    // gives 0x001E0001 and the release 0xC01E0001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(input.scanCode & 0xFF) << 16);
    if (input.extendedKey)
        lParam |= LPARAM(1) << 24;
    if (alt)
        lParam |= LPARAM(1) << 29;
    if (wasDown || !down)
        lParam |= LPARAM(1) << 30;
    if (!down)
        lParam |= LPARAM(1) << 31;
    MSG msg = MakeMessage(target, message, vk, lParam, input.time, state.cursor);
    // The text travels with the key press through the value StoreKeyText returns; releases carry
    // none.
    if (down && !input.text.empty())
        msg.lPrivate = StoreKeyText(input.text);
    out->push_back(msg);
}

// Takes the first suitable window in the order TopLevelWindows gives. Tool windows and those
// marked WS_EX_NOACTIVATE are passed over, so hiding a window does not activate a palette.
WindowObject* VisibleEnabledTop(WindowObject* exclude) {
    for (HWND hwnd : ui::TopLevelWindows()) {
        WindowObject* window = Find(hwnd);
        if (!window || window == exclude || window->destroying)
            continue;
        if (!(window->style & WS_VISIBLE) || !IsEnabled(window))
            continue;
        if (window->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW))
            continue;
        return window;
    }
    return nullptr;
}

} // namespace

namespace ui::impl {

void UpdateAsyncState(const ui::InputEvent& input) {
    using Kind = ui::InputEvent::Kind;
    InputState& state = TheInputState();
    switch (input.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp:
        SetKey(state.asyncKeys, input.virtualKey & 0xFF, input.kind == Kind::KeyDown);
        break;
    case Kind::ButtonDown:
    case Kind::ButtonUp:
        SetKey(state.asyncKeys, ButtonKey(input.button), input.kind == Kind::ButtonDown);
        // Button events carry a position as well, so they go on to update the pointer like a move.
        [[fallthrough]];
    case Kind::MouseMove:
        state.cursor = Clamp(input.screen);
        break;
    default:
        break;
    }
}

void ConvertInput(const ui::InputEvent& input, std::vector<MSG>* messages) {
    using Kind = ui::InputEvent::Kind;
    if (input.kind == Kind::KeyDown || input.kind == Kind::Text || input.kind == Kind::ButtonDown)
        CaretUserActive();
    if (input.kind == Kind::KeyDown || input.kind == Kind::KeyUp || input.kind == Kind::Text)
        ConvertKey(input, messages);
    else
        ConvertMouse(input, messages);
}

// Clears the handles without sending messages, since the window is on its way out. Only the
// presenter hears of it, when the capture is lost.
void InputForgetWindow(HWND hwnd) {
    InputState& state = TheInputState();
    if (state.focus == hwnd)
        state.focus = nullptr;
    if (state.active == hwnd)
        state.active = nullptr;
    if (state.capture == hwnd) {
        state.capture = nullptr;
        ui::GetPresenter().CaptureChanged(nullptr);
    }
    if (state.clickWindow == hwnd)
        state.clickWindow = nullptr;
    if (state.pressWindow == hwnd)
        state.pressWindow = nullptr;
    if (state.leaveTrack == hwnd)
        state.leaveTrack = nullptr;
    if (state.hoverTrack == hwnd)
        state.hoverTrack = nullptr;
}

HWND LastPressWindow() {
    return TheInputState().pressWindow;
}

void ForgetAltAlone() {
    InputState& state = TheInputState();
    state.altAlone = false;
    state.altReleasedAlone = false;
}

bool TakeAltReleasedAlone() {
    InputState& state = TheInputState();
    const bool alone = state.altReleasedAlone;
    // Reading clears the mark, so one release of Alt is reported once.
    state.altReleasedAlone = false;
    return alone;
}

void ActivateAfterHide(WindowObject* window) {
    InputState& state = TheInputState();
    if (state.active != window->handle)
        return;
    // The owner is preferred, so closing a dialog leads back to the window it belongs to. Any
    // other suitable top-level window is only the second choice.
    WindowObject* next = nullptr;
    if (WindowObject* owner = Find(window->owner))
        if ((owner->style & WS_VISIBLE) && IsEnabled(owner) && !owner->destroying)
            next = owner;
    if (!next)
        next = VisibleEnabledTop(window);
    SetActiveWindow(next ? next->handle : nullptr);
    // A handler may have made the window active again in the meantime; a window being hidden must
    // not stay active, so the handle is dropped without messages.
    if (state.active == window->handle)
        state.active = nullptr;
}

void MoveFocusOutOf(WindowObject* window) {
    InputState& state = TheInputState();
    if (!state.focus || (state.focus != window->handle && !IsChild(window->handle, state.focus)))
        return;
    // A child passes the focus to its parent, a top-level window to nobody. A child whose parent
    // is itself being destroyed takes neither branch, and the check below drops the focus without
    // messages.
    if (window->IsChild() && window->parent && !window->parent->destroying)
        SetFocus(window->parent->handle);
    else if (!window->IsChild())
        SetFocus(nullptr);
    if (state.focus == window->handle || IsChild(window->handle, state.focus))
        state.focus = nullptr;
}

} // namespace ui::impl

HWND SetFocus(HWND hwnd) {
    InputState& state = TheInputState();
    const HWND old = state.focus;
    if (hwnd) {
        WindowObject* window = Find(hwnd);
        if (!window || window->IsDesktop() || window->destroyed)
            return nullptr;
        WindowObject* top = TopLevelOf(window);
        // Activation comes first because its messages may move the focus themselves, possibly to
        // this very window.
        if (top && top->handle != state.active)
            SetActiveWindow(top->handle);
        if (!IsWindow(hwnd))
            return nullptr;
    }
    // Read again after activation: this is the window that loses the focus now, while old, taken
    // on entry, is what the caller gets back.
    const HWND previous = state.focus;
    if (previous == hwnd)
        return old;
    // Set before the messages go out, so a handler calling GetFocus already sees the new window.
    state.focus = hwnd;
    NoteFocusInDialogs(hwnd);
    if (previous && IsWindow(previous))
        SendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on or destroyed the window; WM_SETFOCUS is
    // then left out.
    if (hwnd && state.focus == hwnd && IsWindow(hwnd))
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return old;
}

HWND GetFocus() {
    return TheInputState().focus;
}

HWND SetActiveWindow(HWND hwnd) {
    InputState& state = TheInputState();
    WindowObject* top = nullptr;
    if (hwnd) {
        // A child window stands for its top-level window, since only those become active.
        top = TopLevelOf(Find(hwnd));
        if (!top || top->destroyed)
            return nullptr;
    }
    const HWND old = state.active;
    const HWND next = top ? top->handle : nullptr;
    if (old == next)
        return old;
    // Stored before any message is sent, so a handler that activates the same window again returns
    // early instead of recursing.
    state.active = next;
    if (old && IsWindow(old)) {
        SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        if (IsWindow(old))
            SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                        reinterpret_cast<LPARAM>(next));
    }
    if (state.active != next)
        return old; // a handler activated another window meanwhile
    // Activating nothing takes the focus away too, so the keyboard is not left with a window of
    // the deactivated frame.
    if (!next) {
        if (state.focus)
            SetFocus(nullptr);
        return old;
    }
    // Raises the window without moving or resizing it. SWP_NOACTIVATE is needed because the
    // activation is already under way here.
    SetWindowPos(next, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!IsWindow(next))
        return old;
    ui::GetPresenter().WindowActivated(next);
    SendMessage(next, WM_NCACTIVATE, TRUE, 0);
    if (IsWindow(next))
        SendMessage(
            next, WM_ACTIVATE,
            MAKEWPARAM(state.clickActivating ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(next) ? 1 : 0),
            reinterpret_cast<LPARAM>(old));
    return old;
}

HWND GetActiveWindow() {
    return TheInputState().active;
}
BOOL SetForegroundWindow(HWND hwnd) {
    // The active window comes in front again, and has the keyboard on the screen again: another
    // program's window may cover it and have the keyboard.
    const HWND top = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (top && top == GetActiveWindow()) {
        if (!BringWindowToTop(top))
            return FALSE;
        if (IsWindow(top))
            ui::GetPresenter().WindowActivated(top);
        return TRUE;
    }
    // SetActiveWindow returns the previously active window, which is null when there was none, so
    // success is also read from the window that is active now.
    return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd;
}
HWND GetForegroundWindow() {
    return TheInputState().active;
}

HWND SetCapture(HWND hwnd) {
    InputState& state = TheInputState();
    const HWND previous = state.capture;
    if (hwnd && !IsWindow(hwnd))
        return previous;
    // Taking the capture again changes nothing and sends no WM_CAPTURECHANGED.
    if (previous == hwnd)
        return previous;
    if (previous && NonClientScrollTracking(previous))
        NonClientScrollCancel(previous); // ends the drag and releases the capture
    // Read again because cancelling the scroll drag has released the capture; the window is then
    // not told a second time.
    const HWND old = state.capture;
    state.capture = hwnd;
    ui::GetPresenter().CaptureChanged(hwnd);
    if (old && IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture() {
    InputState& state = TheInputState();
    const HWND old = state.capture;
    if (!old)
        return TRUE;
    if (NonClientScrollTracking(old)) {
        NonClientScrollCancel(old); // releases the capture itself
        return TRUE;
    }
    // Cleared before the message is sent, so a WM_CAPTURECHANGED handler that calls ReleaseCapture
    // finds nothing to release.
    state.capture = nullptr;
    ui::GetPresenter().CaptureChanged(nullptr);
    if (IsWindow(old))
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    return TheInputState().capture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
    if (!request)
        return FALSE;
    InputState& state = TheInputState();
    if (request->dwFlags & TME_QUERY) {
        request->dwFlags = 0;
        request->hwndTrack = nullptr;
        if (state.leaveTrack) {
            request->dwFlags |= TME_LEAVE | (state.leaveNonClient ? TME_NONCLIENT : 0);
            request->hwndTrack = state.leaveTrack;
        }
        if (state.hoverTrack) {
            request->dwFlags |= TME_HOVER;
            request->hwndTrack = state.hoverTrack;
            request->dwHoverTime = state.hoverTime;
        }
        return TRUE;
    }
    const HWND hwnd = request->hwndTrack;
    if (!IsWindow(hwnd))
        return FALSE;
    const bool nonClient = (request->dwFlags & TME_NONCLIENT) != 0;
    if (request->dwFlags & TME_CANCEL) {
        // A cancel counts only for the window that is being tracked, so one window can't end
        // another's request.
        if ((request->dwFlags & TME_LEAVE) && state.leaveTrack == hwnd)
            state.leaveTrack = nullptr;
        if ((request->dwFlags & TME_HOVER) && state.hoverTrack == hwnd) {
            state.hoverTrack = nullptr;
            KillSystemTimer(hwnd, kHoverTimer);
        }
        return TRUE;
    }
    WindowObject* window = Find(hwnd);
    // With TME_NONCLIENT the pointer has to be over the window but outside its client area,
    // otherwise inside it.
    const bool over =
        WindowFromPoint(state.cursor) == hwnd &&
        (nonClient ? !ClientContains(window, state.cursor) : ClientContains(window, state.cursor));
    if (request->dwFlags & TME_LEAVE) {
        // The pointer is not there to begin with, so the leave is posted at once and no tracking
        // starts.
        if (!over) {
            PostMessage(hwnd, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
        } else {
            state.leaveTrack = hwnd;
            state.leaveNonClient = nonClient;
        }
    }
    if (request->dwFlags & TME_HOVER) {
        // There is a single hover slot, so a request replaces that of another window. The pointer
        // is not checked here; CheckHover does that when the time is up.
        state.hoverTrack = hwnd;
        state.hoverTime =
            request->dwHoverTime == HOVER_DEFAULT ? kDefaultHoverTime : request->dwHoverTime;
        state.hoverPoint = state.cursor;
        SetSystemTimer(hwnd, kHoverTimer, state.hoverTime, CheckHover);
    }
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point)
        return FALSE;
    *point = TheInputState().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    const POINT point = Clamp(POINT{x, y});
    TheInputState().cursor = point;
    ui::GetPresenter().MoveCursor(point);
    return TRUE;
}

BOOL ClipCursor(const RECT* rect) {
    InputState& state = TheInputState();
    if (!rect) {
        state.clip.reset();
        return TRUE;
    }
    state.clip = *rect;
    // The stored pointer is brought inside at once, without waiting for the next mouse event.
    state.cursor = Clamp(state.cursor);
    return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
    if (!rect)
        return FALSE;
    const InputState& state = TheInputState();
    if (state.clip) {
        *rect = *state.clip;
    } else {
        // Without a clip the whole screen is reported, so callers get a usable rectangle in both
        // cases.
        const SIZE screen = ui::GetPresenter().ScreenSize();
        *rect = RECT{0, 0, screen.cx, screen.cy};
    }
    return TRUE;
}

DWORD GetMessageTime() {
    return TheInputState().messageTime;
}

DWORD GetMessagePos() {
    const POINT pt = TheInputState().messagePos;
    // Each coordinate is cut to 16 bits, so readers must take the halves as signed: -5 travels as
    // 0xFFFB.
    return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

SHORT GetKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    const BYTE state = TheInputState().keys[virtualKey];
    // A key that is down makes the result negative, which is why callers test for < 0. Caps Lock
    // switched on gives 1 when not held.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    // Reads the table of the latest input, which may be ahead of GetKeyState while earlier events
    // still wait to be converted. Only the down bit is reported, not the lock bit.
    return (TheInputState().asyncKeys[virtualKey] & 0x80) ? static_cast<SHORT>(0x8000) : 0;
}

BOOL GetKeyboardState(BYTE* state) {
    if (!state)
        return FALSE;
    // The caller's buffer must have room for 256 bytes.
    std::memcpy(state, TheInputState().keys, 256);
    return TRUE;
}

int PageStepOfKey(UINT message, WPARAM key) {
    // The message-time state is used, so Ctrl counts as it was when this key was pressed, even if
    // it has been released since.
    if (message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0)
        return 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if ((key == VK_TAB && shift) || key == VK_PRIOR)
        return -1;
    // Shift+Tab has returned above, so Tab here is without Shift. Shift makes no difference to the
    // page keys: Ctrl+Page Down gives 1 and Ctrl+Page Up gives -1 either way.
    if (key == VK_TAB || key == VK_NEXT)
        return 1;
    return 0;
}
