// Invalidation and painting. Each window keeps an update region (client coordinates). The queue
// turns a non-empty update region into one WM_PAINT for the window, parents before their
// children; BeginPaint hands out a device context clipped to the update region (and to what of
// the window is visible), sends WM_ERASEBKGND when the background was to be erased, and empties
// the region.
//
// Invalidating a window includes the children it covers unless it has WS_CLIPCHILDREN (whose
// device contexts leave the children out). A window with WS_CLIPSIBLINGS leaves out the siblings
// above it. Invisible windows collect no update region: showing a window invalidates all of it.
//
// Every visible top-level window is painted into a surface of its own, which the presenter shows;
// any window can also be rendered on demand (RenderWindow) into an image, hidden or not.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Window.h"

#include <memory>

namespace gdi {
class Image;
}

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE; // the background still needs erasing (WM_ERASEBKGND answered 0)
    RECT rcPaint;        // bounds of the area to paint, client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A context for the client area (GetWindowDC: the whole window), clipped to what of it is
// visible: inside its parents, without the siblings above it when it has WS_CLIPSIBLINGS and its
// children when it has WS_CLIPCHILDREN, and nothing at all while it or a parent is hidden.
// Release it with ReleaseDC. A null window gives the screen reference context.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
// Bounds of the update region; FALSE when it is empty.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
// Sends WM_PAINT at once when the update region is not empty (children are not included).
BOOL UpdateWindow(HWND hwnd);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);

// Moves the client area's contents: children move by (dx, dy) and the area is repainted.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags);

namespace ui {

// Repaints the window's frame (caption, borders, menu bar, scroll bars) and nothing of its client
// area: the client's update region, and so what its next paint erases, stays as it is.
BOOL RedrawFrame(HWND hwnd);
// Paints every pending update region now (all windows), without other messages.
void UpdateAllWindows();
// The window and its visible children, as painted for the occasion (WM_NCPAINT, WM_ERASEBKGND,
// WM_PAINT into an image of the window's size), with the overlay on top. Works for hidden
// windows too. Null for an invalid or empty window.
std::shared_ptr<gdi::Image> RenderWindow(HWND hwnd);
bool RenderWindowToPng(HWND hwnd, const char* path);
// The painted surface of a visible top-level window (presenters show it), without the overlay.
std::shared_ptr<gdi::Image> TopLevelSurface(HWND topLevel);

} // namespace ui
