/*
 * Runs the spin control as one window procedure over a state block kept per window. Mouse, timer
 * and key input all end in Step, which takes in the number typed in the buddy, asks the parent,
 * moves the position, rewrites the buddy and tells the parent. Messages that set the range or the
 * position bypass Step: they clamp directly and send no notification. Attaching a buddy can also
 * subclass it, so that its arrow keys reach the same Step.
 */
#include "platform/ui/Controls/UpDown.h"

#include "platform/base/CrtFormat.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

using namespace ui::impl;

namespace {

constexpr UINT_PTR kSpinRepeatTimer = 1;
// Milliseconds an arrow is held before the first repeat; later repeats follow at the shorter
// kSpinRepeat.
constexpr UINT kSpinFirstRepeat = 500;
constexpr UINT kSpinRepeat = 100;

// The position stays between the two limits, whichever of them is the larger, so each change of
// range clamps it again.
struct UpDownState : ui::WindowExtension {
    int lower = 100;
    int upper = 0;
    int position = 0;
    int base = 10;
    HWND buddy = nullptr;
    int pressed = 0; // +1 the up arrow, -1 the down arrow, 0 none
    bool repeating = false;
    // Must never be empty, because Step reads front() unchecked; UDM_SETACCEL refuses an empty
    // list for that reason.
    std::vector<UDACCEL> accel{UDACCEL{0, 1}};
};

UpDownState* UpDownStateOf(HWND hwnd) {
    return ui::GetWindowExtension<UpDownState>(hwnd);
}

bool Horizontal(HWND hwnd) {
    return (StyleOf(hwnd) & UDS_HORZ) != 0;
}

// The buddy's number, when it holds one.
bool ReadBuddy(const UpDownState* state, int* value) {
    // The buddy is a separate window and may have been destroyed since it was attached.
    if (!state->buddy || !IsWindow(state->buddy))
        return false;
    const CString text = ui::GetWindowText(state->buddy);
    // Grouping commas and spaces are dropped, so "1,234" reads as 1234.
    std::string digits;
    for (char c : text.str())
        if (c != ',' && c != ' ')
            digits += c;
    if (digits.empty())
        return false;
    char* end = nullptr;
    // With base 16, strtol accepts a leading 0x, so the text WriteBuddy produces can be read back.
    const long number = std::strtol(digits.c_str(), &end, state->base);
    // Text left over after the number, as in "12a", refuses the whole entry. The limits matter
    // where long is wider than int, since the cast would otherwise cut the value.
    if (*end != '\0' || number < INT_MIN || number > INT_MAX)
        return false;
    *value = static_cast<int>(number);
    return true;
}

void WriteBuddy(HWND hwnd, const UpDownState* state) {
    if (!(StyleOf(hwnd) & UDS_SETBUDDYINT) || !state->buddy || !IsWindow(state->buddy))
        return;
    // Hexadecimal is padded to at least four digits: 255 becomes 0x00FF.
    const std::string text = state->base == 16 ? crt::Format("0x%04X", state->position)
                                               : std::to_string(state->position);
    SetWindowText(state->buddy, text.c_str());
}

// std::clamp needs its low bound first, while the range may run downwards, hence the min and max.
// With the default range of 100 to 0, a value of 120 becomes 100.
int Clamp(const UpDownState* state, int value) {
    return std::clamp(value, std::min(state->lower, state->upper), std::max(state->lower, state->upper));
}

// Only the low 16 bits of the position fit in the message, so -1 arrives as 0xFFFF; UDM_GETPOS32
// gives the full value.
void SendScroll(HWND hwnd, WORD code, int position) {
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    SendMessage(parent, Horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL,
                MAKEWPARAM(code, static_cast<WORD>(position)), reinterpret_cast<LPARAM>(hwnd));
}

// One step of the user towards the upper end (+1) or the lower end (-1).
void Step(HWND hwnd, UpDownState* state, int direction) {
    // A number typed since the last step replaces the stored position, so typing 40 and pressing
    // an arrow steps from 40. Unreadable text leaves the position as it was.
    if (StyleOf(hwnd) & UDS_SETBUDDYINT) {
        int typed = 0;
        if (ReadBuddy(state, &typed))
            state->position = Clamp(state, typed);
    }
    // Turns "towards the upper end" into a sign. In the default range, upper 0 is below lower 100,
    // so the up arrow with an increment of 1 gives a delta of -1 and 5 becomes 4.
    const int towardsUpper = state->upper >= state->lower ? 1 : -1;
    const int delta = direction * towardsUpper * static_cast<int>(state->accel.front().nInc);
    NMUPDOWN info;
    info.iPos = state->position;
    info.iDelta = delta;
    // The parent may destroy the control while it handles the notification, and the state must not
    // be touched after that.
    if (SendNotify(hwnd, UDN_DELTAPOS, &info.hdr) || !IsWindow(hwnd))
        return;
    // The limits and the position are read after the notification, so a change the parent made in
    // its handler counts.
    const int low = std::min(state->lower, state->upper);
    const int high = std::max(state->lower, state->upper);
    // Summed in 64 bits so that a position near the limits of int cannot overflow.
    long long target = static_cast<long long>(state->position) + delta;
    // Wrapping lands on the opposite end and drops the overshoot: in 0 to 10, a step of 3 from 9
    // gives 0 with UDS_WRAP and 10 without.
    if (target > high)
        target = (StyleOf(hwnd) & UDS_WRAP) ? low : high;
    else if (target < low)
        target = (StyleOf(hwnd) & UDS_WRAP) ? high : low;
    // Pressing on at an end without wrapping sends no scroll message.
    if (static_cast<int>(target) == state->position)
        return;
    state->position = static_cast<int>(target);
    // The buddy is written first, so a parent that reads it while handling the scroll message
    // finds the new number.
    WriteBuddy(hwnd, state);
    SendScroll(hwnd, SB_THUMBPOSITION, state->position);
}

// Places the control at the buddy's edge, narrowing the buddy by the control's width (a scroll
// arrow's width for a control made without one, as templates often do).
void AlignToBuddy(HWND hwnd, UpDownState* state) {
    const DWORD style = StyleOf(hwnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !state->buddy)
        return;
    RECT buddy = ui::GetWindowPlacementRect(state->buddy);
    RECT self = ui::GetWindowPlacementRect(hwnd);
    int width = self.right - self.left;
    if (width <= 0)
        width = GetSystemMetrics(SM_CXVSCROLL);
    // With a buddy from 10 to 110 and a width of 17, the buddy ends at 93 and the control fills 93
    // to 110. Right alignment wins if both styles are set.
    if (style & UDS_ALIGNRIGHT) {
        buddy.right -= width;
        MoveWindow(hwnd, buddy.right, buddy.top, width, buddy.bottom - buddy.top, TRUE);
    } else {
        MoveWindow(hwnd, buddy.left, buddy.top, width, buddy.bottom - buddy.top, TRUE);
        buddy.left += width;
    }
    MoveWindow(state->buddy, buddy.left, buddy.top, buddy.right - buddy.left,
               buddy.bottom - buddy.top, TRUE);
}

// With UDS_ARROWKEYS, Up and Down in the buddy step the control.
void WatchBuddyKeys(HWND hwnd, HWND buddy) {
    // The handler needs the previous procedure, which is known only once SubclassWindow returns,
    // so both share a cell that is filled afterwards.
    auto previous = std::make_shared<WindowProc>();
    *previous = ui::SubclassWindow(
        buddy, [hwnd, previous](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // The state is looked up on each message because the control may be gone or have
            // another buddy by then; the handler then merely forwards.
            UpDownState* state = UpDownStateOf(hwnd);
            if (state && state->buddy == window && message == WM_KEYDOWN &&
                (wParam == VK_UP || wParam == VK_DOWN)) {
                // Each key press is a complete action, so SB_ENDSCROLL follows at once. Returning
                // 0 keeps the key from the buddy's own procedure.
                Step(hwnd, state, wParam == VK_UP ? 1 : -1);
                if (IsWindow(hwnd))
                    SendScroll(hwnd, SB_ENDSCROLL, state->position);
                return 0;
            }
            // Asks the dialog's keyboard handling to leave the arrow keys to the buddy instead of
            // moving the focus.
            if (state && state->buddy == window && message == WM_GETDLGCODE)
                return CallWindowProc(*previous, window, message, wParam, lParam) | DLGC_WANTARROWS;
            return CallWindowProc(*previous, window, message, wParam, lParam);
        });
}

// Returns the previous buddy. A null or dead handle detaches the current one, and the new one is
// stored before AlignToBuddy, which reads it from the state.
HWND SetBuddy(HWND hwnd, UpDownState* state, HWND buddy) {
    HWND old = state->buddy;
    state->buddy = buddy && IsWindow(buddy) ? buddy : nullptr;
    if (!state->buddy)
        return old;
    AlignToBuddy(hwnd, state);
    if (StyleOf(hwnd) & UDS_ARROWKEYS)
        WatchBuddyKeys(hwnd, state->buddy);
    return old;
}

// Splits the client area in two for both painting and hit testing. At a height of 21 the up arrow
// gets rows 0 to 9 and the down arrow the remaining 11; when horizontal, up is the right half.
RECT ArrowRect(HWND hwnd, int direction) {
    RECT client;
    GetClientRect(hwnd, &client);
    if (Horizontal(hwnd)) {
        const int middle = client.right / 2;
        return direction > 0 ? RECT{middle, 0, client.right, client.bottom}
                             : RECT{0, 0, middle, client.bottom};
    }
    const int middle = client.bottom / 2;
    return direction > 0 ? RECT{0, 0, client.right, middle} : RECT{0, middle, client.right, client.bottom};
}

void Paint(HWND hwnd, HDC dc, UpDownState* state) {
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    for (int direction : {1, -1}) {
        RECT arrow = ArrowRect(hwnd, direction);
        UINT glyph = Horizontal(hwnd) ? (direction > 0 ? DFCS_SCROLLRIGHT : DFCS_SCROLLLEFT)
                                      : (direction > 0 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
        if (state->pressed == direction)
            glyph |= DFCS_PUSHED;
        if (!enabled)
            glyph |= DFCS_INACTIVE;
        DrawFrameControl(dc, &arrow, DFC_SCROLL, glyph);
    }
}

void Release(HWND hwnd, UpDownState* state) {
    if (!state->pressed)
        return;
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED then finds no press left to end.
    state->pressed = 0;
    KillTimer(hwnd, kSpinRepeatTimer);
    if (GetCapture() == hwnd)
        ReleaseCapture();
    InvalidateRect(hwnd, nullptr, FALSE);
    SendScroll(hwnd, SB_ENDSCROLL, state->position);
}

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    UpDownState* state = ControlStateFor<UpDownState>(hwnd, message);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        if (StyleOf(hwnd) & UDS_AUTOBUDDY)
            SetBuddy(hwnd, state, GetWindow(hwnd, GW_HWNDPREV));
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, since the two arrows cover the whole client area.
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT&) { Paint(hwnd, dc, state); });
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT up = ArrowRect(hwnd, 1);
        state->pressed = PtInRect(&up, point) ? 1 : -1;
        // Capture brings the button's release here even if the pointer has left the control by
        // then.
        SetCapture(hwnd);
        if (state->buddy && GetFocus() != state->buddy)
            SetFocus(state->buddy);
        InvalidateRect(hwnd, nullptr, FALSE);
        Step(hwnd, state, state->pressed);
        // The parent may have destroyed the control or ended the press during Step; a timer is
        // started only for a press still under way.
        if (IsWindow(hwnd) && state->pressed)
            SetTimer(hwnd, kSpinRepeatTimer, kSpinFirstRepeat, nullptr);
        return 0;
    }
    case WM_TIMER:
        if (wParam != kSpinRepeatTimer)
            return 0;
        // A timer message already queued can arrive after the press has ended.
        if (!state->pressed) {
            KillTimer(hwnd, kSpinRepeatTimer);
            return 0;
        }
        // Setting the same timer id again replaces the long first delay with the short one. It
        // comes before Step because the control may not survive that call.
        SetTimer(hwnd, kSpinRepeatTimer, kSpinRepeat, nullptr);
        Step(hwnd, state, state->pressed);
        return 0;
    case WM_LBUTTONUP:
        Release(hwnd, state);
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the press without SB_ENDSCROLL.
        if (reinterpret_cast<HWND>(lParam) != hwnd && state->pressed) {
            state->pressed = 0;
            KillTimer(hwnd, kSpinRepeatTimer);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_DOWN) {
            Step(hwnd, state, wParam == VK_UP ? 1 : -1);
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case UDM_SETRANGE:
        // The SHORT casts restore the sign of 16-bit limits, so 0xFFFF means -1.
        state->upper = static_cast<SHORT>(LOWORD(lParam));
        state->lower = static_cast<SHORT>(HIWORD(lParam));
        state->position = Clamp(state, state->position);
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(state->upper), static_cast<WORD>(state->lower));
    case UDM_SETRANGE32:
        state->lower = static_cast<int>(wParam);
        state->upper = static_cast<int>(lParam);
        state->position = Clamp(state, state->position);
        return 0;
    case UDM_GETRANGE32:
        if (auto* lower = reinterpret_cast<int*>(wParam))
            *lower = state->lower;
        if (auto* upper = reinterpret_cast<int*>(lParam))
            *upper = state->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = state->position;
        const int wanted = message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam))
                                                 : static_cast<int>(lParam);
        // The old position is the result, and the buddy shows the clamped value, not the one asked
        // for.
        state->position = Clamp(state, wanted);
        WriteBuddy(hwnd, state);
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        int value = state->position;
        bool error = false;
        if (StyleOf(hwnd) & UDS_SETBUDDYINT) {
            error = !ReadBuddy(state, &value);
            // A readable number is clamped and becomes the position: 150 typed in a range of 0 to
            // 100 returns 100 without an error. Otherwise the last position is returned with the
            // error set.
            if (!error)
                state->position = value = Clamp(state, value);
            else
                value = state->position;
        }
        if (message == UDM_GETPOS32) {
            if (auto* flag = reinterpret_cast<BOOL*>(lParam))
                *flag = error ? TRUE : FALSE;
            return value;
        }
        return MAKELONG(static_cast<WORD>(value), error ? 1 : 0);
    }
    case UDM_SETBUDDY:
        return reinterpret_cast<LRESULT>(SetBuddy(hwnd, state, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(state->buddy);
    case UDM_SETBASE: {
        // A result of 0 means refusal; it cannot be mistaken for an old base, which is 10 or 16.
        if (wParam != 10 && wParam != 16)
            return 0;
        const int old = state->base;
        state->base = static_cast<int>(wParam);
        WriteBuddy(hwnd, state);
        return old;
    }
    case UDM_GETBASE:
        return state->base;
    case UDM_SETACCEL: {
        const auto* accel = reinterpret_cast<const UDACCEL*>(lParam);
        if (!accel || wParam == 0)
            return FALSE;
        state->accel.assign(accel, accel + std::min<WPARAM>(wParam, 16));
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* accel = reinterpret_cast<UDACCEL*>(lParam);
        const size_t count = std::min<size_t>(wParam, state->accel.size());
        for (size_t i = 0; accel && i < count; ++i)
            accel[i] = state->accel[i];
        // Returns the full number of entries, not the number copied, so a caller can pass a count
        // of 0 to learn the size it needs.
        return static_cast<LRESULT>(state->accel.size());
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

void RegisterUpDownClass() {
    // CS_DBLCLKS turns the second of two quick clicks into WM_LBUTTONDBLCLK, which UpDownProc
    // treats as another press.
    RegisterControlClass(UPDOWN_CLASS, UpDownProc, CS_DBLCLKS, IDC_ARROW);
}

} // namespace ui::impl
