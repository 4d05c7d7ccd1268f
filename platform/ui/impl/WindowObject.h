// The window object behind a handle, and the window system's internal calls between its parts.
// Not part of the public interface.
#pragma once

#include "platform/gdi/Region.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowClass.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui::impl {

struct ClassEntry {
    WNDCLASS info;
    std::string name;
    std::shared_ptr<const WindowProc> proc;
};

struct ScrollBarState;

struct WindowObject {
    HWND handle = nullptr;
    std::shared_ptr<ClassEntry> windowClass;
    std::shared_ptr<const WindowProc> proc;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT_PTR id = 0;
    WindowObject* parent = nullptr; // the desktop for top-level windows
    HWND owner = nullptr;
    std::vector<WindowObject*> children; // z-order, topmost first
    RECT rect;                           // relative to the parent's client area
    RECT client;                         // relative to the window's own top-left corner
    RECT restoreRect;                    // the rectangle before maximizing
    CString text;
    LONG_PTR userData = 0;
    std::vector<LONG_PTR> extra;
    std::map<std::string, HANDLE> props;
    std::unique_ptr<WindowExtension> extension;
    std::shared_ptr<ScrollBarState> scrollBars; // for WS_HSCROLL / WS_VSCROLL

    // Painting.
    gdi::Region update; // client coordinates
    bool erase = false;
    bool frameDirty = false;
    bool redraw = true;       // WM_SETREDRAW
    unsigned validations = 0; // counts BeginPaint and ValidateRect calls

    bool created = false;    // WM_CREATE answered
    bool destroying = false; // DestroyWindow under way
    bool destroyed = false;  // WM_NCDESTROY sent

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    bool IsDesktop() const;
};

WindowObject* Find(HWND hwnd);
WindowObject* Desktop();
// A strong reference that keeps the object's memory while a message is delivered, so that a
// window destroyed inside its own procedure does not pull memory from under the caller.
std::shared_ptr<WindowObject> Hold(HWND hwnd);

// The top-level window (child of the desktop) holding the window, or nullptr.
WindowObject* TopLevelOf(WindowObject* window);
// Position of the window's top-left corner and client origin in screen coordinates.
POINT ScreenOrigin(const WindowObject* window);
POINT ClientScreenOrigin(const WindowObject* window);
// Visible: the window and every ancestor up to the desktop have WS_VISIBLE.
bool IsVisible(const WindowObject* window);
bool IsEnabled(const WindowObject* window);

// Calls the window's procedure.
LRESULT Deliver(WindowObject* window, UINT message, WPARAM wParam, LPARAM lParam);

// Hooks the other parts run when a window goes away (timers, queue, focus, capture, painting,
// presenter). Called once, after WM_NCDESTROY, before the object is dropped.
void ForgetWindow(HWND hwnd);

// Default non-client geometry: the client rectangle for a window rectangle, both relative to the
// window's parent.
RECT DefaultClientRect(const WindowObject* window, const RECT& windowRect);

} // namespace ui::impl
