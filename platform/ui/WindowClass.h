// Window classes: a name, a window procedure and the defaults (class styles, cursor, background)
// that every window created with that name shares. The standard controls are registered under
// their usual names ("BUTTON", "EDIT", "STATIC", "SCROLLBAR", "tooltips_class32"), so further
// control classes slot in the same way. Class names compare without case.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"

#include <memory>

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008; // double clicks arrive as WM_xBUTTONDBLCLK
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

struct WNDCLASS {
    UINT style = 0;
    WindowProc lpfnWndProc;
    int cbClsExtra = 0;
    int cbWndExtra = 0; // bytes of extra window data: pointer-sized slots at 0, 8, ...
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    // A brush, or a system colour index + 1 (COLOR_WINDOW + 1 ...); null leaves the background
    // to the window.
    HBRUSH hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

// Returns 0 when a class of that name already exists (registering again is harmless).
ATOM RegisterClass(const WNDCLASS* windowClass);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass);

constexpr int GCL_STYLE = -26;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HBRBACKGROUND = -10;
// Class data of the window's class; changing it affects every window of the class.
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

namespace ui {

// State that a window class keeps per window (a control's text, selection, items ...). The
// window owns it: it is freed after WM_NCDESTROY, or when the window system shuts down.
// Destructors must not call into the window system.
class WindowExtension {
public:
    virtual ~WindowExtension() = default;
};

void SetWindowExtension(HWND hwnd, std::unique_ptr<WindowExtension> extension);
WindowExtension* GetWindowExtension(HWND hwnd);

template <class T> T* GetWindowExtension(HWND hwnd) {
    return dynamic_cast<T*>(GetWindowExtension(hwnd));
}

} // namespace ui
