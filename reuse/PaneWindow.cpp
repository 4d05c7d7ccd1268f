/*
 * Turns the raw messages of a window into virtual handler calls on a pane. A window is tied to its
 * pane by Create, at WM_NCCREATE, or by SubclassWindow when it already exists; both go through
 * Attach, which puts Dispatch in place of the window's procedure and keeps the old one in
 * m_previous. Dispatch offers a message to ProcessWindowMessage first and hands what that declines
 * to m_previous. UnsubclassWindow or WM_NCDESTROY clears m_hWnd and resets m_previous to
 * DefWindowProc, after which the pane can take another window.
 */
#include "reuse/PaneWindow.h"

#include "platform/gdi/SystemColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowClass.h"

#include <utility>

namespace FVReuse {

namespace {

constexpr const char* kPaneClass = "FVPaneWindow";

// The flag takes RegisterClass's result, so a failed registration is tried again at the next
// Create. The procedure registered first serves later panes too, so it must not depend on a
// particular pane.
void RegisterPaneClass(WindowProc classProc) {
    static bool registered = false;
    if (registered)
        return;
    WNDCLASS wc;
    // Without CS_DBLCLKS Windows sends the second press as another button-down message, and
    // OnDblClick would not be reached.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = std::move(classProc);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background may be a system colour index plus one in place of a brush handle; the
    // added one keeps index 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
    wc.lpszClassName = kPaneClass;
    registered = RegisterClass(&wc) != 0;
}

// The mouse message's button, and whether it is a press, a release or a double click.
struct MouseButtonMessage {
    int button;
    enum { Down, Up, DoubleClick } kind;
};

// Writes *decoded only when it returns true. Windows reports a double click as press, release,
// double click, release, so the second press arrives as DoubleClick, not as a second Down.
bool DecodeButton(UINT message, MouseButtonMessage* decoded) {
    switch (message) {
    case WM_LBUTTONDOWN:
        *decoded = {kLeftMouseButton, MouseButtonMessage::Down};
        return true;
    case WM_RBUTTONDOWN:
        *decoded = {kRightMouseButton, MouseButtonMessage::Down};
        return true;
    case WM_MBUTTONDOWN:
        *decoded = {kMiddleMouseButton, MouseButtonMessage::Down};
        return true;
    case WM_LBUTTONUP:
        *decoded = {kLeftMouseButton, MouseButtonMessage::Up};
        return true;
    case WM_RBUTTONUP:
        *decoded = {kRightMouseButton, MouseButtonMessage::Up};
        return true;
    case WM_MBUTTONUP:
        *decoded = {kMiddleMouseButton, MouseButtonMessage::Up};
        return true;
    case WM_LBUTTONDBLCLK:
        *decoded = {kLeftMouseButton, MouseButtonMessage::DoubleClick};
        return true;
    case WM_RBUTTONDBLCLK:
        *decoded = {kRightMouseButton, MouseButtonMessage::DoubleClick};
        return true;
    case WM_MBUTTONDBLCLK:
        *decoded = {kMiddleMouseButton, MouseButtonMessage::DoubleClick};
        return true;
    default:
        return false;
    }
}

// Signed: during a capture the pointer may be left of or above the window.
int XOf(LPARAM lParam) {
    // The cast to short restores the sign: a low word of 0xFFFB gives -5, where the plain word
    // would give 65531.
    return static_cast<short>(LOWORD(lParam));
}
int YOf(LPARAM lParam) {
    return static_cast<short>(HIWORD(lParam));
}

} // namespace

int GetKeyShiftState() {
    int state = 0;
    // GetKeyState sets the high bit of its short result while the key is down, hence the test for
    // a negative value; the low bit is the toggle state.
    if (GetKeyState(VK_SHIFT) < 0)
        state |= kShiftKeyState;
    if (GetKeyState(VK_MENU) < 0)
        state |= kAltKeyState;
    if (GetKeyState(VK_CONTROL) < 0)
        state |= kCtrlKeyState;
    return state;
}

// Keys and buttons share one mask: Shift held with the left button gives 1 + 8 = 9. Alt has no MK_
// flag, so the keys come from the keyboard state and not from keyFlags.
int GetMouseShiftState(WPARAM keyFlags) {
    int state = GetKeyShiftState();
    if (keyFlags & MK_LBUTTON)
        state |= kLeftButtonState;
    if (keyFlags & MK_RBUTTON)
        state |= kRightButtonState;
    if (keyFlags & MK_MBUTTON)
        state |= kMiddleButtonState;
    return state;
}

CFVPaneWindow::CFVPaneWindow() : m_previous(DefWindowProc) {}

CFVPaneWindow::~CFVPaneWindow() {
    // Without this a living window would go on calling a Dispatch bound to a destroyed pane.
    UnsubclassWindow();
}

HWND CFVPaneWindow::Create(HWND parent, const RECT& rect, DWORD style, DWORD exStyle, UINT id) {
    if (m_hWnd)
        return nullptr;
    // The pane travels with the creation (WM_NCCREATE's parameters), so that a pane of any
    // module's copy of this code finds its window, whichever module registered the class.
    RegisterPaneClass([](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* cs = message == WM_NCCREATE ? reinterpret_cast<const CREATESTRUCT*>(lParam)
                                                : nullptr;
        auto* pane = cs ? static_cast<CFVPaneWindow*>(cs->lpCreateParams) : nullptr;
        // Messages that come ahead of WM_NCCREATE carry no pane and get the default handling.
        if (!pane)
            return DefWindowProc(hwnd, message, wParam, lParam);
        return pane->AttachCreated(hwnd, message, wParam, lParam);
    });
    // AttachCreated runs inside this call, so m_hWnd is set before the handle comes back. The id
    // is passed only under WS_CHILD; with other styles the argument would be taken for a menu
    // handle.
    return CreateWindowEx(
        exStyle, kPaneClass, "", style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent,
        (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)) : nullptr,
        nullptr, this);
}

bool CFVPaneWindow::SubclassWindow(HWND hwnd) {
    if (m_hWnd || !IsWindow(hwnd))
        return false;
    // The current procedure is read before Attach replaces it; read afterwards it would be the
    // pane's own, and unhandled messages would recurse.
    Attach(hwnd, ui::GetWindowProc(hwnd));
    return true;
}

// Returns the handle held until now, null when there was none. A window already destroyed is left
// alone, but its handle is still returned.
HWND CFVPaneWindow::UnsubclassWindow() {
    const HWND hwnd = std::exchange(m_hWnd, nullptr);
    if (IsWindow(hwnd))
        ui::SubclassWindow(hwnd, m_previous);
    m_previous = DefWindowProc;
    return hwnd;
}

LRESULT CFVPaneWindow::AttachCreated(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Attach(hwnd, DefWindowProc);
    // WM_NCCREATE itself is dispatched as well, so a derived pane's ProcessWindowMessage sees it.
    return Dispatch(hwnd, message, wParam, lParam);
}

void CFVPaneWindow::Attach(HWND hwnd, WindowProc previous) {
    m_hWnd = hwnd;
    m_previous = std::move(previous);
    ui::SubclassWindow(hwnd, [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        return Dispatch(window, message, wParam, lParam);
    });
}

LRESULT CFVPaneWindow::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!ProcessWindowMessage(message, wParam, lParam, &result))
        result = CallWindowProc(m_previous, hwnd, message, wParam, lParam);
    // The window is let go after WM_NCDESTROY has been handled, so m_hWnd still holds during it.
    // The comparison skips this when a handler has already detached the window. OnFinalMessage
    // comes last: after it only the local result is used, no member of the pane.
    if (message == WM_NCDESTROY && m_hWnd == hwnd) {
        m_hWnd = nullptr;
        m_previous = DefWindowProc;
        OnFinalMessage(hwnd);
    }
    return result;
}

LRESULT CFVPaneWindow::DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(m_previous, m_hWnd, message, wParam, lParam);
}

void CFVPaneWindow::OnSetCursor(int, int) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

// Keys, characters and mouse moves reach the previous procedure before the handler, a size after
// it; creation, destruction, painting, cursor and button presses do not reach it, so a subclassed
// control skips its own work for those unless the handler calls DefaultProcessing. The shift
// argument comes from GetKeyShiftState and so carries no button bits.
bool CFVPaneWindow::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result) {
    *result = 0;
    MouseButtonMessage button{};
    if (DecodeButton(message, &button)) {
        // A press stays with the pane; releases and double clicks also reach the window's own
        // procedure first.
        if (button.kind != MouseButtonMessage::Down)
            DefaultProcessing(message, wParam, lParam);
        const int shift = GetKeyShiftState();
        if (button.kind == MouseButtonMessage::Down)
            OnMouseDown(button.button, shift, XOf(lParam), YOf(lParam));
        else if (button.kind == MouseButtonMessage::Up)
            OnMouseUp(button.button, shift, XOf(lParam), YOf(lParam));
        else
            OnDblClick(button.button, shift, XOf(lParam), YOf(lParam));
        return true;
    }
    switch (message) {
    // The result stays 0, which lets the creation go on; OnCreate has no return value to refuse
    // the window with.
    case WM_CREATE:
        OnCreate();
        return true;
    case WM_DESTROY:
        OnDestroy();
        return true;
    case WM_SIZE:
        OnSize(LOWORD(lParam), HIWORD(lParam));
        *result = DefaultProcessing(message, wParam, lParam);
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(m_hWnd, &paint);
        // EndPaint also when the handler throws.
        struct PaintEnd {
            // A copy of the handle, so that EndPaint gets BeginPaint's window even if OnPaint
            // detaches the pane and m_hWnd becomes null.
            HWND hwnd;
            PAINTSTRUCT* paint;
            ~PaintEnd() { EndPaint(hwnd, paint); }
        } end{m_hWnd, &paint};
        OnPaint(paint);
        return true;
    }
    // The message carries no position, so the pointer's is fetched in screen coordinates and
    // mapped to the client area. The result 1 tells Windows that the cursor has been set.
    case WM_SETCURSOR: {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(m_hWnd, &point);
        OnSetCursor(point.x, point.y);
        *result = 1;
        return true;
    }
    case WM_KEYDOWN:
        DefaultProcessing(message, wParam, lParam);
        OnKeyDown(GetKeyShiftState(), static_cast<UINT>(wParam));
        return true;
    case WM_KEYUP:
        DefaultProcessing(message, wParam, lParam);
        OnKeyUp(GetKeyShiftState(), static_cast<UINT>(wParam));
        return true;
    case WM_CHAR:
        DefaultProcessing(message, wParam, lParam);
        OnChar(static_cast<UINT>(wParam));
        return true;
    case WM_MOUSEMOVE:
        DefaultProcessing(message, wParam, lParam);
        OnMouseMove(GetKeyShiftState(), XOf(lParam), YOf(lParam));
        return true;
    default:
        return false;
    }
}

} // namespace FVReuse
