// Windows: the handles, styles and functions the system's code uses to build, arrange and query
// its windows. A window is an object of the window system; its handle is an opaque value that
// stays invalid once the window is destroyed (handles are never reused within a process).
//
// Every window has a window procedure that receives its messages. Procedures are callables, so a
// window class or a subclass can carry state; DefWindowProc gives the default behaviour and
// CallWindowProc calls a procedure saved when subclassing.
//
// Coordinates: a child window's rectangle is relative to its parent's client area; a top-level
// window's rectangle is in screen coordinates. Text is UTF-8.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstdint>
#include <functional>
#include <vector>

struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
struct MINMAXINFO; // Messages.h
using HANDLE = void*;
using UINT_PTR = uintptr_t;
using INT_PTR = intptr_t;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using ATOM = WORD;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended window styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// A window procedure. Plain functions convert to it, and so do lambdas that carry state.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using WindowProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(const WindowProc& proc, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam);

// Creation sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE; a window procedure
// that fails WM_NCCREATE (FALSE) or WM_CREATE (-1) makes creation fail and return nullptr. For a
// child window, menuOrId carries the control id. hwndParent of a window without WS_CHILD names its
// owner (the owner is always a top-level window: the given window's root).
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND hwndParent, HMENU menuOrId, HINSTANCE instance,
                    void* param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND hwndParent, HMENU menuOrId, HINSTANCE instance, void* param);
// Destroys the window, first the windows it owns; sends WM_DESTROY to the window and then to its
// children (parents first), and WM_NCDESTROY to each after its children are gone.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// The desktop: the screen as a window. Its rectangle is the screen's.
HWND GetDesktopWindow();

// Relations. GetParent gives the parent of a child window and the owner of a top-level one.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
// Siblings are in z-order, topmost first; a new child window goes to the bottom, so children are
// listed in creation order.
HWND GetWindow(HWND hwnd, UINT command);
HWND GetTopWindow(HWND parent);
HWND GetNextWindow(HWND hwnd, UINT command);
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
// Calls the function for every descendant, parents before their children, until it returns false.
void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& function);

// Window data. GWLP_WNDPROC is not available: use ui::SubclassWindow.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
constexpr int GWLP_HWNDPARENT = -8;
// Non-negative indexes address the class's extra window bytes (cbWndExtra), pointer-sized slots.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
int GetClassName(HWND hwnd, LPSTR buffer, int size);

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND hwnd, LPCSTR name);
HANDLE RemoveProp(HWND hwnd, LPCSTR name);

// Text, through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH. Lengths and sizes count bytes of the
// UTF-8 text; a buffer too small receives whole characters only.
BOOL SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetDlgItemText(HWND parent, int id, LPCSTR text);
UINT GetDlgItemText(HWND parent, int id, LPSTR buffer, int size);

// Geometry.
BOOL GetWindowRect(HWND hwnd, RECT* rect); // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect); // (0, 0, width, height) of the client area
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
// Sends WM_WINDOWPOSCHANGING (which may change the request) and WM_WINDOWPOSCHANGED, whose
// default handling sends WM_MOVE and WM_SIZE when the client area moved or changed size.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Maps points between two windows' client areas (nullptr stands for the screen). Returns the
// horizontal offset in the low word and the vertical offset in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
int MapWindowPoints(HWND from, HWND to, RECT* rect);

// Hit testing by position, skipping hidden windows; WindowFromPoint also skips disabled child
// windows and windows that answer WM_NCHITTEST with HTTRANSPARENT (their children still answer
// for themselves, then the siblings beneath them).
HWND WindowFromPoint(POINT screenPoint);
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
HWND ChildWindowFromPointEx(HWND parent, POINT clientPoint, UINT flags);

// Visibility and enabling.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int command);
// Visible means the window and all its ancestors have WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
// Returns whether the window was disabled before. Disabling the window that holds the focus or
// the capture takes them away; WM_ENABLE follows every change.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

namespace ui {

// Replaces the window's procedure and returns the previous one, which the new procedure calls
// (CallWindowProc) for the messages it leaves to it. A procedure may be replaced while it runs.
WindowProc SubclassWindow(HWND hwnd, WindowProc proc);
WindowProc GetWindowProc(HWND hwnd);

// Called for every new window once its handle exists and before its first message
// (WM_NCCREATE): the application framework binds its window objects there, so that they see
// their window's creation. Returns the previous hook.
using CreationHook = std::function<void(HWND hwnd)>;
CreationHook SetCreationHook(CreationHook hook);

// The window's text without a buffer.
CString GetWindowText(HWND hwnd);
CString GetClassName(HWND hwnd);
// The window's rectangle relative to its parent's client area (screen coordinates for a
// top-level window): what MoveWindow takes.
RECT GetWindowPlacementRect(HWND hwnd);

// The sizes a top-level window may be given: the window system's defaults, then the window's
// answer to WM_GETMINMAXINFO. The defaults: the smallest a captioned window can be, for a dialog
// the size its template made it; the largest, the screen. The presenter gives them to the window
// manager, which keeps the user's resizing within them.
MINMAXINFO QueryMinMaxInfo(HWND topLevel);

// Destroys every window (the test driver does so between tests).
void DestroyAllWindows();
// All top-level windows in z-order, topmost first (hidden ones included).
std::vector<HWND> TopLevelWindows();

} // namespace ui
