// Input: the keyboard focus, the active window, the mouse capture, mouse tracking, and the raw
// input events that presenters and the test driver feed in.
//
// Raw input waits in the message queue in arrival order and becomes window messages only when the
// queue delivers it, so the capture, the focus and the key state at that moment decide where it
// goes (a click that takes the capture gets the following moves). Double clicks are recognised
// here for windows whose class has CS_DBLCLKS. The wheel turns what is under the pointer (the
// capture's window while one holds it), not the window with the keyboard; a window with nothing
// to scroll passes WM_MOUSEWHEEL on to its parent.
#pragma once

#include "platform/ui/Window.h"

#include <string>

// Sends WM_KILLFOCUS to the window losing the focus (wParam: the new one), then WM_SETFOCUS to the
// new one (wParam: the old one). During WM_KILLFOCUS GetFocus already returns the new window.
// Focusing a window of an inactive top-level window activates that window first. Returns the
// previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Activation of top-level windows: WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) to the window
// losing it, then WM_NCACTIVATE and WM_ACTIVATE (WA_ACTIVE or WA_CLICKACTIVE) to the new one,
// whose default handling gives it the focus.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// While a window holds the capture every mouse message goes to it, in its client coordinates.
// The window losing the capture receives WM_CAPTURECHANGED (lParam: the new capture, or null).
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
    DWORD dwHoverTime = HOVER_DEFAULT;
};
// WM_MOUSELEAVE is posted once when the mouse leaves the window's client area; WM_MOUSEHOVER when
// it rests in it for the hover time (400 ms by default). Each request is good for one message.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);

BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Confines the mouse to the rectangle (screen coordinates); null frees it.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
// The message's time and screen position of the input message last delivered.
DWORD GetMessageTime();
DWORD GetMessagePos();

namespace ui {

struct InputEvent {
    enum class Kind {
        MouseMove,
        ButtonDown,
        ButtonUp,
        Wheel,
        HorizontalWheel,
        KeyDown,
        KeyUp,
        Text
    };
    Kind kind = Kind::MouseMove;
    POINT screen;        // mouse events: the pointer's screen position
    int button = 0;      // 0 left, 1 right, 2 middle
    int wheelDelta = 0;  // multiples of WHEEL_DELTA, positive away from the user
    UINT virtualKey = 0; // key events
    UINT scanCode = 0;
    bool extendedKey = false;
    // KeyDown: the text the key types, as the presenter's keyboard layout gives it (empty: derived
    // from the key and Shift). Text: text committed by an input method, delivered as WM_CHAR.
    std::string text;
    DWORD time = 0; // 0: the current tick count
};

// Appends an input event to the message queue.
void PostInput(InputEvent event);

} // namespace ui
