/*
 * Binds a C++ object to one window and routes that window's messages through virtual methods.
 * CreateEx makes the window and leaves the binding to SubclassWindow, which runs the
 * PreSubclassWindow hook before Attach installs Dispatch. A message then goes from Dispatch to
 * WindowProc and, unless an override keeps it, on to DefWindowProc. A non-null m_hWnd marks the
 * object as bound and bars it from taking another window.
 */
#include "app/grid/GridWindow.h"

#include "platform/ui/MessageLoop.h"

CGridWindow::~CGridWindow() {
    if (!m_hWnd)
        return;
    HWND hwnd = m_hWnd;
    // The old procedure goes back first: the derived parts are already gone, so messages of the
    // destruction must not reach the virtual methods.
    ui::SubclassWindow(hwnd, m_previous);
    m_hWnd = nullptr;
    ::DestroyWindow(hwnd);
}

BOOL CGridWindow::SubclassWindow(HWND hwnd) {
    if (m_hWnd || !IsWindow(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    PreSubclassWindow();
    if (m_hWnd != hwnd)
        return FALSE; // the hook destroyed the window
    Attach(hwnd);
    return TRUE;
}

BOOL CGridWindow::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                           const RECT& rect, HWND parent, UINT id) {
    if (m_hWnd)
        return FALSE;
    HWND hwnd = CreateWindowEx(exStyle, className, windowName, style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                               nullptr);
    if (!hwnd)
        return FALSE;
    // Messages sent during creation, WM_CREATE among them, went to the class's own procedure; the
    // object sees only what comes after it is attached.
    if (SubclassWindow(hwnd))
        return TRUE;
    ::DestroyWindow(hwnd);
    return FALSE;
}

BOOL CGridWindow::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CGridWindow::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CGridWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CGridWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CGridWindow::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_previous)
        return CallWindowProc(m_previous, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

void CGridWindow::Attach(HWND hwnd) {
    m_previous = ui::SubclassWindow(
        hwnd, [this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
            return Dispatch(window, message, wParam, lParam);
        });
}

LRESULT CGridWindow::Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != m_hWnd) // a message that arrives after the object let go of its window
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    if (message != WM_NCDESTROY)
        return WindowProc(message, wParam, lParam);
    const LRESULT result = WindowProc(message, wParam, lParam);
    // Cleared after WindowProc has used the handle but before PostNcDestroy, which may delete the
    // object; afterwards only the local result is touched.
    m_hWnd = nullptr;
    m_previous = nullptr;
    PostNcDestroy();
    return result;
}
