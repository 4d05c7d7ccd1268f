/*
 * Keeps the tree of windows and carries out the window calls on it: creation and destruction,
 * order, geometry, styles, visibility and hit testing. A registry maps handles to shared
 * WindowObjects, while parents list their children by plain pointer, the frontmost first. A
 * window's rect is relative to its parent's client area, and its client rect to the window itself.
 * Moves, shows and restacking meet in SetWindowPos, which updates the tree and then tells
 * painting, the presenter, the focus and the window. Messages go out through Deliver and may
 * destroy the window they reach, so callers hold the object and test IsWindow before going on.
 */
#include "platform/ui/Window.h"

#include "platform/gdi/Rects.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/DialogHooks.h"
#include "platform/ui/impl/OverlayDrawing.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace ui::impl {
namespace {

// The desktop has a fixed handle below those given out: the counter starts at 0x10010 and
// NewHandle adds 4 first, so the first window gets 0x10014.
constexpr uintptr_t kDesktopHandle = 0x10000;

// Owns the windows. The entry in the map keeps an object alive, while the children lists and
// parent pointers only refer to it. The desktop is in the map too, so that Find works on its
// handle.
struct Registry {
    std::unordered_map<HWND, std::shared_ptr<WindowObject>> windows;
    uintptr_t nextHandle = kDesktopHandle + 0x10;
    std::shared_ptr<WindowObject> desktop;

    Registry() {
        desktop = std::make_shared<WindowObject>();
        desktop->handle = reinterpret_cast<HWND>(kDesktopHandle);
        desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
        desktop->created = true;
        windows.emplace(desktop->handle, desktop);
    }
    // Windows still alive at exit are dropped without messages.
    ~Registry() {
        for (auto& [handle, window] : windows)
            window->children.clear();
    }
};

// Built on first use, so a window call made during static initialisation finds the registry ready.
Registry& Windows() {
    static Registry registry;
    return registry;
}

ui::CreationHook& TheCreationHook() {
    static ui::CreationHook hook;
    return hook;
}

// The counter only grows, so the handle of a destroyed window is not given to the next one and a
// stale handle finds nothing.
HWND NewHandle() {
    Registry& registry = Windows();
    registry.nextHandle += 4;
    return reinterpret_cast<HWND>(registry.nextHandle);
}

// Takes the window out of the tree but leaves its handle registered. With no parent it counts as
// invisible and has no top-level window until LinkAt attaches it again.
void Unlink(WindowObject* window) {
    if (!window->parent)
        return;
    auto& siblings = window->parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    window->parent = nullptr;
}

bool IsTopmost(const WindowObject* window) {
    return (window->exStyle & WS_EX_TOPMOST) != 0;
}

// Inserts the window among its parent's children: at the top (below topmost windows unless it is
// one itself), at the bottom, or after a given sibling.
void LinkAt(WindowObject* parent, WindowObject* window, HWND insertAfter) {
    // Nothing here removes the window from an earlier parent: a window that is already linked must
    // go through Unlink first, or it would stand in two lists.
    window->parent = parent;
    auto& siblings = parent->children;
    if (insertAfter == HWND_BOTTOM) {
        siblings.push_back(window);
        return;
    }
    // With a topmost T in front of A and B, an ordinary N goes in as T, N, A, B, and a topmost N
    // as N, T, A, B. The WS_EX_TOPMOST bit must therefore be up to date before this call.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        auto at = siblings.begin();
        if (!IsTopmost(window))
            at = std::find_if(siblings.begin(), siblings.end(),
                              [](const WindowObject* w) { return !IsTopmost(w); });
        siblings.insert(at, window);
        return;
    }
    auto after = std::find_if(siblings.begin(), siblings.end(),
                              [&](const WindowObject* w) { return w->handle == insertAfter; });
    // A handle that is not among the siblings puts the window at the bottom.
    if (after == siblings.end()) {
        siblings.push_back(window);
        return;
    }
    siblings.insert(after + 1, window);
}

bool IsOwnedBy(const WindowObject* window, const WindowObject* owner) {
    // Owners are top-level windows of their own; the chain is bounded against a cycle.
    const WindowObject* step = window;
    // Follows the owners upwards: for a box owned by a dialog that is owned by a main window, the
    // second step finds the main window. An owner that is already gone ends the search.
    for (int depth = 0; step && step->owner && depth < 64; ++depth) {
        if (step->owner == owner->handle)
            return true;
        step = Find(step->owner);
    }
    return false;
}

// A top-level window's owned windows stay in front of it: when it comes to the top they come
// with it, directly above it and in their order. Topmost ones are in front anyway.
void LiftOwnedWindows(WindowObject* owner) {
    if (IsTopmost(owner) || !owner->parent)
        return;
    auto& siblings = owner->parent->children;
    std::vector<WindowObject*> owned;
    for (WindowObject* window : siblings)
        if (window != owner && !IsTopmost(window) && IsOwnedBy(window, owner))
            owned.push_back(window);
    if (owned.empty())
        return;
    // The owned windows are taken out and put back as one block just before their owner: M, A, D,
    // X with D and X owned by M becomes D, X, M, A. The owner is searched for again afterwards
    // because the removal shifts positions.
    std::erase_if(siblings, [&](const WindowObject* window) {
        return std::find(owned.begin(), owned.end(), window) != owned.end();
    });
    siblings.insert(std::find(siblings.begin(), siblings.end(), owner), owned.begin(),
                    owned.end());
}

// Minimized is tested first, since a window can carry both style bits when it is minimized from
// the maximized state.
LRESULT SizeKind(const WindowObject* window) {
    if (window->style & WS_MINIMIZE)
        return SIZE_MINIMIZED;
    if (window->style & WS_MAXIMIZE)
        return SIZE_MAXIMIZED;
    return SIZE_RESTORED;
}

// WM_SIZE carries the size of the client area and WM_MOVE its corner in the parent's client
// coordinates: a window at 10 whose client begins at 2 reports 12. The caller must hold the
// object, which is read again after WM_SIZE.
void SendSizeAndMove(WindowObject* window) {
    const RECT& c = window->client;
    Deliver(window, WM_SIZE, WPARAM(SizeKind(window)),
            MAKEPOINTLPARAM(c.right - c.left, c.bottom - c.top));
    if (!IsWindow(window->handle))
        return;
    Deliver(window, WM_MOVE, 0,
            MAKEPOINTLPARAM(window->rect.left + c.left, window->rect.top + c.top));
}

// The screen hears of a top-level window once its WM_CREATE has answered, and only then of its
// changes. What happened to it meanwhile reaches the screen now: a window that showed (and
// activated) itself while it was being created is shown in front, and has the keyboard.
void PresentCreatedWindow(WindowObject* window) {
    const HWND hwnd = window->handle;
    ui::Presenter& presenter = ui::GetPresenter();
    presenter.WindowCreated(hwnd);
    if (!IsVisible(window))
        return;
    presenter.WindowShown(hwnd, true);
    presenter.WindowRaised(hwnd);
    if (GetActiveWindow() == hwnd)
        presenter.WindowActivated(hwnd);
}

// Asks the window for its client area (WM_NCCALCSIZE) and stores it relative to the window.
void CalculateClient(WindowObject* window, WINDOWPOS* pos, const RECT& oldRect,
                     const RECT& oldClient) {
    NCCALCSIZE_PARAMS params;
    params.rgrc[0] = window->rect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = oldClient;
    // The stored client rect is relative to the old window, so it is shifted to the coordinates of
    // the other two rectangles before the window sees it.
    OffsetRect(&params.rgrc[2], oldRect.left, oldRect.top);
    params.lppos = pos;
    Deliver(window, WM_NCCALCSIZE, pos ? TRUE : FALSE, reinterpret_cast<LPARAM>(&params));
    // The first rectangle comes back as the client area. For a window at (10, 10, 110, 60) an
    // answer of (12, 12, 108, 58) is stored as (2, 2, 98, 48). An answer turned inside out is cut
    // to an empty area.
    RECT client = params.rgrc[0];
    client.right = std::max(client.left, client.right);
    client.bottom = std::max(client.top, client.bottom);
    OffsetRect(&client, -window->rect.left, -window->rect.top);
    window->client = client;
}

// Without WM_DESTROY for a window whose WM_NCCREATE failed: it never fully existed.
void DestroyTree(WindowObject* window, bool sendDestroy = true) {
    // Keeps the object valid to the end of this function, after the map has dropped its own
    // reference.
    auto hold = Hold(window->handle);
    // Set before WM_DESTROY, so that a handler calling DestroyWindow on the same window is turned
    // away, and no child can be created in it or moved into it.
    window->destroying = true;
    if (sendDestroy)
        Deliver(window, WM_DESTROY, 0, 0);
    // Works from a copy of the handles, because the handlers of one child may destroy or move its
    // siblings. Each child is looked up again and skipped if it is gone, has another parent or is
    // already being destroyed.
    std::vector<HWND> children;
    for (WindowObject* child : window->children)
        children.push_back(child->handle);
    for (HWND handle : children) {
        WindowObject* child = Find(handle);
        if (child && child->parent == window && !child->destroying)
            DestroyTree(child);
    }
    // Sent when the children are gone but the handle still works, so that the window can release
    // what it keeps by handle. Only after it does IsWindow answer false.
    Deliver(window, WM_NCDESTROY, 0, 0);
    window->destroyed = true;
    // Read before Unlink, which clears the parent.
    const bool topLevel = window->parent == Desktop();
    Unlink(window);
    ForgetWindow(window->handle);
    if (topLevel)
        GetPresenter().WindowDestroyed(window->handle);
    ScrollBarsForget(window);
    // The map entry goes last: the steps before it still pass the handle or the object to other
    // parts that clear their records.
    Windows().windows.erase(window->handle);
    // The extension goes with the last reference, after every caller up the stack is done.
}

RECT DefaultTopLevelRect(int x, int y, int width, int height) {
    const SIZE screen = GetPresenter().ScreenSize();
    static int cascade = 0;
    // A default x sets y as well, whatever y was given. Windows step down the screen by 24: (40,
    // 40), (64, 64) and so on to (208, 208) for the eighth, and the ninth is back at (40, 40).
    if (x == CW_USEDEFAULT) {
        x = 40 + cascade * 24;
        y = 40 + cascade * 24;
        cascade = (cascade + 1) % 8;
    }
    if (y == CW_USEDEFAULT)
        y = 40;
    // A default width replaces the height too: on a screen of 1920 by 1080 the window gets 1280 by
    // 720.
    if (width == CW_USEDEFAULT) {
        width = screen.cx * 2 / 3;
        height = screen.cy * 2 / 3;
    }
    if (height == CW_USEDEFAULT)
        height = screen.cy * 2 / 3;
    return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

} // namespace

bool WindowObject::IsDesktop() const {
    return handle == reinterpret_cast<HWND>(kDesktopHandle);
}

// The pointer does not keep the object alive. Code that delivers a message and then reads the
// object needs Hold as well, or a handler that destroys the window would leave the pointer
// dangling.
WindowObject* Find(HWND hwnd) {
    Registry& registry = Windows();
    auto it = registry.windows.find(hwnd);
    return it == registry.windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<WindowObject> Hold(HWND hwnd) {
    Registry& registry = Windows();
    auto it = registry.windows.find(hwnd);
    return it == registry.windows.end() ? nullptr : it->second;
}

// The size is read from the presenter at each call, so that a changed screen is noticed. Callers
// that need the desktop's rectangles go through here and not through the registry, where they may
// be out of date.
WindowObject* Desktop() {
    WindowObject* desktop = Windows().desktop.get();
    const SIZE screen = GetPresenter().ScreenSize();
    desktop->rect = RECT{0, 0, screen.cx, screen.cy};
    desktop->client = desktop->rect;
    return desktop;
}

WindowObject* TopLevelOf(WindowObject* window) {
    while (window && window->parent && !window->parent->IsDesktop())
        window = window->parent;
    // The desktop itself and a window outside the tree have no top-level window. The latter shows
    // by its missing parent, because the walk ends on it.
    if (!window || window->IsDesktop() || !window->parent)
        return nullptr;
    return window;
}

// Works with ClientScreenOrigin, each calling the other one level up until the desktop ends the
// chain. For a top-level window at (100, 50) whose client begins at (0, 20), a child at (5, 5) has
// its corner at (105, 75).
POINT ScreenOrigin(const WindowObject* window) {
    POINT origin{0, 0};
    if (!window || window->IsDesktop())
        return origin;
    origin = window->parent ? ClientScreenOrigin(window->parent) : POINT{0, 0};
    origin.x += window->rect.left;
    origin.y += window->rect.top;
    return origin;
}

POINT ClientScreenOrigin(const WindowObject* window) {
    if (!window || window->IsDesktop())
        return POINT{0, 0};
    POINT origin = ScreenOrigin(window);
    origin.x += window->client.left;
    origin.y += window->client.top;
    return origin;
}

// A window is visible only when it and every window above it have WS_VISIBLE and the chain reaches
// the desktop. Code that needs the window's own bit alone reads the style instead.
bool IsVisible(const WindowObject* window) {
    for (; window; window = window->parent) {
        if (window->IsDesktop())
            return true;
        if (!(window->style & WS_VISIBLE))
            return false;
    }
    return false; // not attached to the desktop
}

bool IsEnabled(const WindowObject* window) {
    return window && !(window->style & WS_DISABLED);
}

LRESULT Deliver(WindowObject* window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Takes its own reference to the procedure, so that a handler calling SubclassWindow on its
    // window does not free the callable that is still running. The window object is not touched
    // after the call, which lets the handler destroy it.
    std::shared_ptr<const WindowProc> proc = window->proc;
    if (!proc || !*proc)
        return DefWindowProc(window->handle, message, wParam, lParam);
    return (*proc)(window->handle, message, wParam, lParam);
}

// Called while the window is being destroyed, so that the queue, timers, input, painting and the
// other parts drop what they keep under its handle.
void ForgetWindow(HWND hwnd) {
    QueueForgetWindow(hwnd);
    TimersForgetWindow(hwnd);
    InputForgetWindow(hwnd);
    PaintForgetWindow(hwnd);
    OverlayForgetWindow(hwnd);
    CaretForgetWindow(hwnd);
    ClipboardForgetWindow(hwnd);
    PrimaryForgetWindow(hwnd);
    DragDropForgetWindow(hwnd);
    MenuForgetWindow(hwnd);
}

// Takes the frame off all sides first, then the menu bar at the top and the scroll bars at the
// right and bottom, so these lie inside the frame.
RECT DefaultClientRect(const WindowObject* window, const RECT& windowRect) {
    RECT r = windowRect;
    const DWORD style = window->style;
    int frame = 0;
    const bool topLevel = window->parent && window->parent->IsDesktop();
    if (topLevel) {
        // The window manager draws captions and sizing frames of top-level windows.
        const bool decorated = (style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME);
        // WS_CAPTION consists of the WS_BORDER and WS_DLGFRAME bits, so it is compared as a whole;
        // testing for any bit of it would take a plain border for a caption.
        if (!decorated && (style & WS_BORDER))
            frame = 1;
        else if (!decorated && (style & WS_DLGFRAME))
            frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else {
        if (style & WS_THICKFRAME)
            frame = GetSystemMetrics(SM_CXFRAME);
        else if (style & WS_DLGFRAME)
            frame = GetSystemMetrics(SM_CXDLGFRAME);
        else if (style & WS_BORDER)
            frame = 1;
        if ((style & WS_CAPTION) == WS_CAPTION)
            r.top += GetSystemMetrics(SM_CYCAPTION);
    }
    // The edges add to the frame. With an edge metric of 2, a child of 100 by 50 with WS_BORDER
    // and WS_EX_CLIENTEDGE has a frame of 3 and a client area of (3, 3, 97, 47).
    if (window->exStyle & WS_EX_CLIENTEDGE)
        frame += GetSystemMetrics(SM_CXEDGE);
    if (window->exStyle & WS_EX_STATICEDGE)
        frame += 1;
    InflateRect(&r, -frame, -frame);
    if (topLevel)
        r.top += MenuBarHeight(window->handle);
    if (style & WS_VSCROLL)
        r.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its frame and bars gets an empty client area, not one of negative
    // size.
    r.right = std::max(r.left, r.right);
    r.bottom = std::max(r.top, r.bottom);
    return r;
}

// Records a state that the screen has set itself: only the style and the restore rectangle change,
// and no message or move follows from here. A repeated report returns early, so the restore
// rectangle is not overwritten with the maximized one.
void SetMaximizedByScreen(HWND topLevel, bool maximized) {
    WindowObject* window = Find(topLevel);
    if (!window || window->parent != Desktop() || ((window->style & WS_MAXIMIZE) != 0) == maximized)
        return;
    if (maximized) {
        window->restoreRect = window->rect;
        window->style = (window->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
    } else {
        window->style &= ~WS_MAXIMIZE;
    }
}

} // namespace ui::impl

using namespace ui::impl;

// Builds the object, registers and links it, then sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
// WM_SIZE and WM_MOVE before a top-level window is shown. Each handler may refuse or destroy the
// window, and null is returned then. An unknown class, or a WS_CHILD window without a usable
// parent, fails before anything is registered.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND hwndParent, HMENU menuOrId, HINSTANCE instance,
                    void* param) {
    std::shared_ptr<ClassEntry> windowClass = FindClass(className);
    if (!windowClass)
        return nullptr;
    WindowObject* parent = Desktop();
    HWND owner = nullptr;
    if (style & WS_CHILD) {
        parent = Find(hwndParent);
        if (!parent || parent->destroying)
            return nullptr;
    } else if (hwndParent) {
        // A control may be given as the owner; its top-level window is recorded instead, because
        // ownership holds between top-level windows.
        owner = GetAncestor(hwndParent, GA_ROOT);
        if (!owner)
            return nullptr;
        style |= WS_CLIPSIBLINGS;
    } else {
        style |= WS_CLIPSIBLINGS;
    }

    auto window = std::make_shared<WindowObject>();
    window->handle = NewHandle();
    window->windowClass = windowClass;
    window->proc = windowClass->proc;
    window->style = style;
    window->exStyle = exStyle;
    window->owner = owner;
    // The same argument is a control id for a child and a menu for other windows, whose id is 0.
    window->id = (style & WS_CHILD) ? reinterpret_cast<UINT_PTR>(menuOrId) : 0;
    // The extra bytes are kept as whole LONG_PTR slots, rounded up: 12 bytes with slots of 8 give
    // (12 + 7) / 8 = 2.
    if (windowClass->info.cbWndExtra > 0)
        window->extra.resize((windowClass->info.cbWndExtra + sizeof(LONG_PTR) - 1) /
                             sizeof(LONG_PTR));
    if (parent->IsDesktop()) {
        window->rect = ui::impl::DefaultTopLevelRect(x, y, width, height);
    } else {
        // A child has no default place or size. A default x makes both coordinates 0, and a
        // default width makes both extents 0.
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
        window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    }
    // Until WM_NCCALCSIZE has been answered, the whole window counts as client area.
    window->client =
        RECT{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
    // Shown only once created: WS_VISIBLE of a top-level window is applied by ShowWindow below.
    const bool showTopLevel = parent->IsDesktop() && (style & WS_VISIBLE);
    if (showTopLevel)
        window->style &= ~WS_VISIBLE;

    WindowObject* object = window.get();
    // Registered before the first message, so that handlers can use the handle. The local
    // reference keeps the object valid through this function even when a handler destroys the
    // window.
    Windows().windows.emplace(object->handle, window);
    // A new top-level window starts in front of its equals, while a new child goes behind its
    // siblings, so children stand in the order in which they were created.
    LinkAt(parent, object, parent->IsDesktop() ? HWND_TOP : HWND_BOTTOM);
    const HWND hwnd = object->handle;

    CREATESTRUCT cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menuOrId;
    cs.hwndParent = hwndParent;
    cs.x = object->rect.left;
    cs.y = object->rect.top;
    cs.cx = object->rect.right - object->rect.left;
    cs.cy = object->rect.bottom - object->rect.top;
    // Handlers see the style that was asked for, WS_VISIBLE included, although the bit is still
    // off in the object of a top-level window.
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;

    // Used once WM_NCCREATE has succeeded: DestroyWindow then sends WM_DESTROY as well, so the
    // window can undo what it had set up.
    auto fail = [&]() -> HWND {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        return nullptr;
    };
    if (TheCreationHook()) {
        const ui::CreationHook hook = TheCreationHook(); // it may replace itself
        hook(hwnd);
    }
    if (!Deliver(object, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (IsWindow(hwnd))
            ui::impl::DestroyTree(object, false);
        return nullptr;
    }
    // A handler can answer success and still have destroyed the window.
    if (!IsWindow(hwnd))
        return nullptr;
    CalculateClient(object, nullptr, object->rect, object->client);
    if (Deliver(object, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1)
        return fail();
    if (!IsWindow(hwnd))
        return nullptr;
    // From here SetWindowPos reports changes to the presenter. PresentCreatedWindow follows at
    // once, so the presenter hears of the window before it hears of its changes.
    object->created = true;
    if (parent->IsDesktop())
        PresentCreatedWindow(object);
    SendSizeAndMove(object);
    if (!IsWindow(hwnd))
        return nullptr;
    // Showing goes through ShowWindow, so that WM_SHOWWINDOW, raising and activation happen as for
    // a later show. A child already has its visible bit and only needs painting.
    if (showTopLevel)
        ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW);
    else if (IsVisible(object))
        RedrawWindow(hwnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND hwndParent, HMENU menuOrId, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, hwndParent,
                          menuOrId, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    if (!window || window->IsDesktop() || window->destroying)
        return FALSE;
    auto hold = Hold(hwnd);
    const bool topLevel = window->parent == Desktop();
    if (topLevel) {
        // Owned windows go before their owner. The list is a copy, and each entry is looked up
        // again because destroying one window may take others with it.
        for (HWND owned : ui::TopLevelWindows()) {
            WindowObject* other = Find(owned);
            if (other && other->owner == hwnd && !other->destroying)
                DestroyWindow(owned);
        }
        // A handler of an owned window may have destroyed this one already; the work is then done
        // or under way further up the stack.
        if (!IsWindow(hwnd) || window->destroying)
            return TRUE;
    }
    // Hidden first: the focus and the capture leave the window before WM_DESTROY.
    window->destroying = true;
    // The bit is cleared directly, because ShowWindow turns away a window that is being destroyed.
    // WM_SHOWWINDOW is therefore not sent on this path.
    const bool wasVisible = IsVisible(window);
    if (wasVisible) {
        // Copied while the window is still linked: the parent must repaint the place that a child
        // leaves. A top-level window is taken off the screen by the presenter instead.
        RECT area = window->rect;
        WindowObject* parent = window->parent;
        window->style &= ~WS_VISIBLE;
        if (!topLevel && parent)
            RedrawWindow(parent->handle, &area, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        if (topLevel && window->created)
            ui::GetPresenter().WindowShown(hwnd, false);
    }
    // A capture held by the window or by one below it is let go, so that the mouse is not tied to
    // a handle about to vanish.
    HWND capture = GetCapture();
    if (capture && (capture == hwnd || IsChild(hwnd, capture)))
        ReleaseCapture();
    MoveFocusOutOf(window);
    if (topLevel)
        ActivateAfterHide(window);
    DestroyTree(window);
    return TRUE;
}

// Still true inside WM_DESTROY and WM_NCDESTROY, since the flag is set only after both. Code that
// must not start new work on a dying window tests destroying instead.
BOOL IsWindow(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    return window && !window->destroyed;
}

HWND GetDesktopWindow() {
    return Desktop()->handle;
}

HWND GetParent(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    if (!window || window->IsDesktop())
        return nullptr;
    // For a child this is the parent in the tree and for a popup its owner. An overlapped window
    // answers null even if it has an owner; GW_OWNER gives that one.
    if (window->IsChild())
        return window->parent ? window->parent->handle : nullptr;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

// Moves the window, with all below it, under another parent, in front of its ordinary siblings
// there. Style and rect are left as they are, so the same coordinates now count from the new
// parent's client area. Null moves it to the desktop.
HWND SetParent(HWND child, HWND newParent) {
    WindowObject* window = Find(child);
    if (!window || window->IsDesktop())
        return nullptr;
    WindowObject* parent = newParent ? Find(newParent) : Desktop();
    // A window being destroyed has already listed the children it takes with it.
    if (!parent || parent->destroying || parent->destroyed)
        return nullptr;
    for (WindowObject* up = parent; up; up = up->parent)
        if (up == window)
            return nullptr; // a window cannot become its own descendant
    WindowObject* old = window->parent;
    const HWND oldHandle = old ? old->handle : nullptr;
    const bool visible = IsVisible(window);
    // The old place is marked for painting before Unlink, while the rect still belongs to the old
    // parent's coordinates.
    if (visible && old)
        RedrawWindow(old->handle, &window->rect, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    Unlink(window);
    LinkAt(parent, window, HWND_TOP);
    if (IsVisible(window))
        RedrawWindow(child, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return old && old->IsDesktop() ? GetDesktopWindow() : oldHandle;
}

// A window is not its own child. The climb stops at the first window that is not a child, so a
// dialog does not count as a child of its owner, nor a top-level window as one of the desktop.
BOOL IsChild(HWND parent, HWND hwnd) {
    WindowObject* window = Find(hwnd);
    while (window && window->IsChild() && window->parent) {
        window = window->parent;
        if (window->handle == parent)
            return TRUE;
    }
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT command) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return nullptr;
    // Children are listed from front to back, so the first one is the topmost; next moves towards
    // the back and previous towards the front.
    if (command == GW_CHILD)
        return window->children.empty() ? nullptr : window->children.front()->handle;
    if (command == GW_OWNER)
        return window->owner;
    if (command == GW_ENABLEDPOPUP)
        return nullptr;
    if (!window->parent)
        return nullptr;
    const auto& siblings = window->parent->children;
    auto at = std::find(siblings.begin(), siblings.end(), window);
    switch (command) {
    case GW_HWNDFIRST:
        return siblings.front()->handle;
    case GW_HWNDLAST:
        return siblings.back()->handle;
    case GW_HWNDNEXT:
        // There is no wrapping: the window at the back has no next one and the window in front no
        // previous one.
        return (at == siblings.end() || at + 1 == siblings.end()) ? nullptr : (*(at + 1))->handle;
    case GW_HWNDPREV:
        return (at == siblings.begin() || at == siblings.end()) ? nullptr : (*(at - 1))->handle;
    default:
        return nullptr;
    }
}

// With a null parent this is the frontmost top-level window.
HWND GetTopWindow(HWND parent) {
    return GetWindow(parent ? parent : GetDesktopWindow(), GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT command) {
    return GetWindow(hwnd, command);
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    WindowObject* window = Find(hwnd);
    if (!window || window->IsDesktop())
        return nullptr;
    switch (flags) {
    case GA_PARENT:
        return window->parent ? window->parent->handle : nullptr;
    case GA_ROOT: {
        WindowObject* top = TopLevelOf(window);
        return top ? top->handle : nullptr;
    }
    case GA_ROOTOWNER: {
        WindowObject* top = TopLevelOf(window);
        // Climbs from owner to owner: a message box owned by a dialog that is owned by a main
        // window ends at the main window. If an owner no longer exists, the last window found is
        // the answer.
        while (top && top->owner) {
            WindowObject* owner = Find(top->owner);
            if (!owner)
                break;
            top = owner;
        }
        return top ? top->handle : nullptr;
    }
    default:
        return nullptr;
    }
}

HWND GetDlgItem(HWND parent, int id) {
    WindowObject* window = Find(parent);
    if (!window)
        return nullptr;
    // Looks at direct children only. When ids repeat, the child nearest the front wins, so
    // restacking can change the result.
    for (WindowObject* child : window->children)
        if (child->id == static_cast<UINT_PTR>(id))
            return child->handle;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    return window ? static_cast<int>(window->id) : 0;
}

void EnumChildWindows(HWND parent, const std::function<bool(HWND)>& function) {
    WindowObject* window = Find(parent);
    if (!window)
        return;
    // The tree is listed before the first call, so the function may create, move or destroy
    // windows. A with a child B, followed by C, is visited as A, B, C; windows destroyed meanwhile
    // are skipped and new ones are not visited.
    std::vector<HWND> order;
    std::function<void(WindowObject*)> collect = [&](WindowObject* w) {
        for (WindowObject* child : w->children) {
            order.push_back(child->handle);
            collect(child);
        }
    };
    collect(window);
    for (HWND hwnd : order)
        if (IsWindow(hwnd) && !function(hwnd))
            return;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_ID:
        return static_cast<LONG_PTR>(window->id);
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(GetParent(hwnd));
    default:
        break;
    }
    // Other indexes are byte offsets into the extra slots: with slots of 8 bytes, 8 is slot 1,
    // while 4 is refused. An offset beyond the reserved space reads as 0.
    if (index < 0 || index % static_cast<int>(sizeof(LONG_PTR)) != 0)
        return 0;
    const size_t slot = static_cast<size_t>(index) / sizeof(LONG_PTR);
    return slot < window->extra.size() ? window->extra[slot] : 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return 0;
    LONG_PTR old = GetWindowLongPtr(hwnd, index);
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
        // The window sees the old and new bits first and may change the new ones, so what is
        // stored comes from the structure and not from the argument. No layout or painting happens
        // here; a changed frame takes effect through SetWindowPos with SWP_FRAMECHANGED.
        STYLESTRUCT change{static_cast<DWORD>(old), static_cast<DWORD>(value)};
        const WPARAM which = static_cast<WPARAM>(static_cast<intptr_t>(index));
        Deliver(window, WM_STYLECHANGING, which, reinterpret_cast<LPARAM>(&change));
        if (!IsWindow(hwnd))
            return old;
        (index == GWL_STYLE ? window->style : window->exStyle) = change.styleNew;
        Deliver(window, WM_STYLECHANGED, which, reinterpret_cast<LPARAM>(&change));
        return old;
    }
    case GWLP_ID:
        window->id = static_cast<UINT_PTR>(value);
        return old;
    case GWLP_USERDATA:
        window->userData = value;
        return old;
    case GWLP_HWNDPARENT:
        // Only the owner of a window that is not a child can be set this way; a child changes its
        // parent through SetParent.
        if (!window->IsChild())
            window->owner = GetAncestor(reinterpret_cast<HWND>(value), GA_ROOT);
        return old;
    default:
        break;
    }
    if (index < 0 || index % static_cast<int>(sizeof(LONG_PTR)) != 0)
        return 0;
    const size_t slot = static_cast<size_t>(index) / sizeof(LONG_PTR);
    if (slot >= window->extra.size())
        return 0;
    window->extra[slot] = value;
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtr(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    LONG_PTR wide = value;
    // Styles are unsigned bits. Without the step through DWORD, a style with the top bit set, such
    // as WS_POPUP, would widen to a negative number.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        wide = static_cast<LONG_PTR>(static_cast<DWORD>(value));
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, wide));
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
    CString name = ui::GetClassName(hwnd);
    if (!buffer || size <= 0)
        return 0;
    // Leaves room for the terminator: a name of six letters in a buffer of 4 is cut to three, and
    // 3 is returned.
    const int length = std::min(name.GetLength(), size - 1);
    std::memcpy(buffer, name.c_str(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

namespace {
// A property may be named by a small integer in place of a string pointer. It is stored as "#" and
// the number, so 5 and the string "#5" name the same property.
std::string PropKey(LPCSTR name) {
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    return name;
}
} // namespace

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
    WindowObject* window = Find(hwnd);
    if (!window || !name)
        return FALSE;
    window->props[PropKey(name)] = data;
    return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
    WindowObject* window = Find(hwnd);
    if (!window || !name)
        return nullptr;
    auto it = window->props.find(PropKey(name));
    return it == window->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
    WindowObject* window = Find(hwnd);
    if (!window || !name)
        return nullptr;
    auto it = window->props.find(PropKey(name));
    if (it == window->props.end())
        return nullptr;
    // Only the entry is dropped; the handle goes back to the caller and is not released here.
    HANDLE data = it->second;
    window->props.erase(it);
    return data;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    // The text travels as a message, so each window decides what it keeps and shows. A null text
    // is sent as an empty string.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE
                                                                                        : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    // Terminated beforehand, so that an unknown window, which makes SendMessage return 0, leaves
    // an empty string and not old contents.
    buffer[0] = '\0';
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemText(HWND parent, int id, LPCSTR text) {
    HWND item = GetDlgItem(parent, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND parent, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(parent, id);
    if (!item) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    WindowObject* window = Find(hwnd);
    if (!window || !rect)
        return FALSE;
    // The desktop's rectangle is refreshed through Desktop(), since the stored one may be from an
    // earlier screen size.
    if (window->IsDesktop()) {
        *rect = Desktop()->rect;
        return TRUE;
    }
    const POINT origin = ScreenOrigin(window);
    *rect = RECT{origin.x, origin.y, origin.x + window->rect.right - window->rect.left,
                 origin.y + window->rect.bottom - window->rect.top};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    WindowObject* window = Find(hwnd);
    if (!window || !rect)
        return FALSE;
    if (window->IsDesktop())
        window = Desktop();
    *rect = RECT{0, 0, window->client.right - window->client.left,
                 window->client.bottom - window->client.top};
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    // A null insertAfter is the same value as HWND_TOP, so SWP_NOZORDER is what keeps the window
    // at its place in the order.
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Every move, resize, restacking, show and hide passes through here. The window may first amend
// the request; then the tree, the client area, painting, presenter, focus and activation follow in
// this order, and WM_WINDOWPOSCHANGED comes last with the final state. Returns FALSE when the
// window is destroyed before the new geometry is complete.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    WindowObject* window = Find(hwnd);
    if (!window || window->IsDesktop() || window->destroyed)
        return FALSE;
    auto hold = Hold(hwnd);
    WINDOWPOS pos;
    pos.hwnd = hwnd;
    pos.hwndInsertAfter = insertAfter;
    // Parts that the flags exclude are filled with the present values, so the window sees a
    // complete position whatever was asked.
    pos.x = (flags & SWP_NOMOVE) ? window->rect.left : x;
    pos.y = (flags & SWP_NOMOVE) ? window->rect.top : y;
    pos.cx = (flags & SWP_NOSIZE) ? window->rect.right - window->rect.left : width;
    pos.cy = (flags & SWP_NOSIZE) ? window->rect.bottom - window->rect.top : height;
    pos.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING))
        Deliver(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!IsWindow(hwnd))
        return FALSE;
    // The handler may have changed the flags along with the position, so the caller's own are no
    // longer used.
    flags = pos.flags;

    // Taken before anything changes, for the comparisons below, which decide what is painted and
    // who is told.
    const RECT oldRect = window->rect;
    const RECT oldClient = window->client;
    const bool wasVisible = IsVisible(window);
    const bool topLevel = window->parent && window->parent->IsDesktop();

    // A top-level window brought to the top (activated, shown, BringWindowToTop) comes in front on
    // the screen too, where the mouse finds it.
    bool raised = false;
    if (!(flags & SWP_NOZORDER) && window->parent) {
        // The topmost bit is set or cleared before relinking, because LinkAt goes by it in
        // choosing the place.
        HWND after = pos.hwndInsertAfter;
        if (after == HWND_TOPMOST)
            window->exStyle |= WS_EX_TOPMOST;
        else if (after == HWND_NOTOPMOST)
            window->exStyle &= ~WS_EX_TOPMOST;
        // A window asked to stand behind itself stays where it is; once unlinked it would not be
        // found among the siblings and would fall to the bottom.
        if (after != hwnd) {
            WindowObject* parent = window->parent;
            Unlink(window);
            LinkAt(parent, window, after);
        }
        raised = topLevel && (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST);
        if (raised)
            LiftOwnedWindows(window);
    }
    if (flags & SWP_SHOWWINDOW)
        window->style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
        window->style &= ~WS_VISIBLE;

    // Negative extents become 0, so the stored rect is never inside out.
    RECT newRect{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
    const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    const bool sized = newRect.right - newRect.left != oldRect.right - oldRect.left ||
                       newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
    window->rect = newRect;
    if (sized || moved || (flags & SWP_FRAMECHANGED))
        CalculateClient(window, &pos, oldRect, oldClient);
    if (!IsWindow(hwnd))
        return FALSE; // destroyed by its WM_NCCALCSIZE: it has no parent to repaint any more

    // Asked again after the style change. It depends on the parents too: a child shown inside a
    // hidden parent stays invisible and gets no painting here.
    const bool visible = IsVisible(window);
    const bool clientSized =
        window->client.right - window->client.left != oldClient.right - oldClient.left ||
        window->client.bottom - window->client.top != oldClient.bottom - oldClient.top;
    const bool clientMoved =
        moved || window->client.left != oldClient.left || window->client.top != oldClient.top;
    if (!(flags & SWP_NOREDRAW)) {
        // A top-level window keeps its own surface, so moving it needs no painting.
        const bool repaintSelf =
            visible && (!wasVisible || sized || (moved && !topLevel) || (flags & SWP_FRAMECHANGED));
        // A child that moves, shrinks or hides uncovers part of its parent. Moving a visible child
        // from (10, 10) to (15, 10) thus marks its old place in the parent and then the whole
        // child.
        if (wasVisible && !topLevel && (!visible || moved || sized))
            RedrawWindow(window->parent->handle, &oldRect, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        if (repaintSelf)
            RedrawWindow(hwnd, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    // The surface follows the size and is also renewed when a hidden window shows.
    if (topLevel && (sized || !wasVisible))
        SurfaceResized(window);
    // Before WM_CREATE has answered, the presenter does not know the window; PresentCreatedWindow
    // reports its state afterwards.
    const bool presented = topLevel && window->created;
    if (presented && (moved || sized))
        ui::GetPresenter().WindowMoved(hwnd, window->rect);
    if (presented && wasVisible != visible)
        ui::GetPresenter().WindowShown(hwnd, visible);
    if (presented && raised && visible)
        ui::GetPresenter().WindowRaised(hwnd);

    // Runs with the visible bit already off, so the focus moves away from a window that can no
    // longer be seen, and then another top-level window may become active.
    if (wasVisible && !visible) {
        MoveFocusOutOf(window);
        if (topLevel)
            ActivateAfterHide(window);
    }
    // Only the change from hidden to visible activates here. Moving a window that is already on
    // the screen, or showing a disabled one, leaves the active window alone.
    if (topLevel && visible && !wasVisible && !(flags & SWP_NOACTIVATE) &&
        !(window->exStyle & WS_EX_NOACTIVATE) && IsEnabled(window))
        SetActiveWindow(hwnd);

    // Filled in again from the window, since handlers run by the steps above may have moved it
    // once more.
    pos.x = window->rect.left;
    pos.y = window->rect.top;
    pos.cx = window->rect.right - window->rect.left;
    pos.cy = window->rect.bottom - window->rect.top;
    // Tells the receiver what stayed the same. A resize that leaves the client's extent alone
    // counts as no change of its size, and a move of the window always counts as a move of its
    // client.
    if (!clientSized)
        pos.flags |= SWP_NOCLIENTSIZE;
    if (!clientMoved)
        pos.flags |= SWP_NOCLIENTMOVE;
    if (IsWindow(hwnd))
        Deliver(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    WindowObject* window = Find(hwnd);
    if (!window || !point)
        return FALSE;
    const POINT origin = ClientScreenOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    WindowObject* window = Find(hwnd);
    if (!window || !point)
        return FALSE;
    const POINT origin = ClientScreenOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

// A null window stands for the screen, whose origin is (0, 0). From a client at (100, 50) to one
// at (30, 20), each point moves by (70, 30), and the same shift is returned with x in the low word
// and y in the high word. An unknown handle gives 0 and changes no point.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0};
    POINT b{0, 0};
    if (from) {
        WindowObject* window = Find(from);
        if (!window)
            return 0;
        a = ClientScreenOrigin(window);
    }
    if (to) {
        WindowObject* window = Find(to);
        if (!window)
            return 0;
        b = ClientScreenOrigin(window);
    }
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

int MapWindowPoints(HWND from, HWND to, RECT* rect) {
    // The rectangle is taken as its two corners, left and top first, then right and bottom, so
    // both move by the same amount.
    return MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2);
}

namespace {

bool ScreenRectContains(WindowObject* window, POINT screen) {
    const POINT origin = ScreenOrigin(window);
    // The right and bottom edges are outside, so two windows side by side never both contain a
    // point.
    return screen.x >= origin.x && screen.y >= origin.y &&
           screen.x < origin.x + window->rect.right - window->rect.left &&
           screen.y < origin.y + window->rect.bottom - window->rect.top;
}

bool IsTransparentAt(WindowObject* window, POINT screen) {
    return Deliver(window, WM_NCHITTEST, 0, MAKEPOINTLPARAM(screen.x, screen.y)) == HTTRANSPARENT;
}

// The deepest visible window under the point within the given one, its children before it: a
// child that answers HTTRANSPARENT leaves the point to its own children and then to the siblings
// beneath it, and null means the window and everything in it let the point through. Disabled
// children leave the point to their parent.
WindowObject* DeepestAt(WindowObject* window, POINT screen, bool mayBeTransparent) {
    // Children are tried only inside the client area; a point on the frame or a scroll bar belongs
    // to the window itself.
    const POINT clientOrigin = ClientScreenOrigin(window);
    const RECT& c = window->client;
    const RECT clientScreen{clientOrigin.x, clientOrigin.y, clientOrigin.x + c.right - c.left,
                            clientOrigin.y + c.bottom - c.top};
    if (PtInRect(&clientScreen, screen)) {
        // The handles are copied because the hit test sends messages, whose handlers may change
        // the list of children.
        std::vector<HWND> children;
        for (WindowObject* child : window->children)
            children.push_back(child->handle);
        for (HWND handle : children) {
            WindowObject* child = Find(handle);
            if (!child || !(child->style & WS_VISIBLE) || !ScreenRectContains(child, screen))
                continue;
            // The search ends here: the disabled child still covers the siblings behind it, so
            // they do not get the point.
            if (child->style & WS_DISABLED)
                return window;
            if (WindowObject* hit = DeepestAt(child, screen, true))
                return hit;
        }
    }
    // Asked only after no child took the point. A top-level window is searched with false and so
    // is not asked, which means that WindowFromPoint always gets a window from it.
    if (mayBeTransparent && IsWindow(window->handle) && IsTransparentAt(window, screen))
        return nullptr;
    return window;
}

} // namespace

HWND WindowFromPoint(POINT screenPoint) {
    std::vector<HWND> tops = ui::TopLevelWindows();
    // The list runs from front to back, and the first visible window under the point decides;
    // top-level windows behind it are not tried.
    for (HWND handle : tops) {
        WindowObject* top = Find(handle);
        if (!top || !(top->style & WS_VISIBLE) || !ScreenRectContains(top, screenPoint))
            continue;
        return DeepestAt(top, screenPoint, false)->handle;
    }
    return nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
    return ChildWindowFromPointEx(parent, clientPoint, CWP_ALL);
}

// Takes a point in client coordinates and looks at direct children only, from the front. Unlike
// WindowFromPoint it sends no message, and hidden or disabled children count unless the flags skip
// them. A point outside the client gives null, and one over no child gives the parent.
HWND ChildWindowFromPointEx(HWND parent, POINT clientPoint, UINT flags) {
    WindowObject* window = Find(parent);
    if (!window)
        return nullptr;
    RECT client;
    GetClientRect(parent, &client);
    if (!PtInRect(&client, clientPoint))
        return nullptr;
    POINT screen = clientPoint;
    ClientToScreen(parent, &screen);
    for (WindowObject* child : window->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED))
            continue;
        if (!ScreenRectContains(child, screen))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT))
            continue;
        return child->handle;
    }
    return parent;
}

BOOL ShowWindow(HWND hwnd, int command) {
    WindowObject* window = Find(hwnd);
    if (!window || window->IsDesktop() || window->destroying)
        return FALSE;
    auto hold = Hold(hwnd);
    // The window's own bit, not its visibility on the screen: a child shown in a hidden parent
    // counts as shown already. This is also what the call returns at the end.
    const bool wasVisible = (window->style & WS_VISIBLE) != 0;
    const bool topLevel = window->parent && window->parent->IsDesktop();
    UINT flags = SWP_NOSIZE | SWP_NOMOVE;
    // Showing a child neither changes its order among its siblings nor activates it.
    if (!topLevel)
        flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    switch (command) {
    case SW_HIDE:
        if (!wasVisible)
            return FALSE;
        Deliver(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        return TRUE;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    case SW_SHOWMINNOACTIVE:
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    default:
        break;
    }
    // Sent while the bit is still off, so that the window can prepare before it appears; the
    // handler may also destroy it.
    if (!wasVisible)
        Deliver(window, WM_SHOWWINDOW, TRUE, 0);
    if (!IsWindow(hwnd))
        return wasVisible;
    RECT target = window->rect;
    const DWORD oldStyle = window->style;
    if (command == SW_SHOWMAXIMIZED) {
        // A window that is already maximized keeps its first restore rectangle; otherwise a second
        // maximize would store the full size and SW_RESTORE would have nothing to go back to.
        if (!(oldStyle & WS_MAXIMIZE))
            window->restoreRect = window->rect; // where SW_RESTORE brings it back
        window->style = (window->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        // A top-level window fills what the screen leaves for windows; a child its parent.
        if (topLevel)
            target = ui::GetPresenter().MaximizedWindowRect(hwnd);
        else
            GetClientRect(window->parent->handle, &target);
    } else if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
               command == SW_SHOWMINNOACTIVE) {
        // Only the state bit changes and the rectangle stays, so a later restore needs no saved
        // position for it.
        window->style |= WS_MINIMIZE;
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
        window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        // The saved rectangle is used only when the window comes from the maximized state. A
        // window at (50, 50, 450, 350) that was maximized returns there; one that was only
        // minimized keeps its rect.
        if ((oldStyle & WS_MAXIMIZE) && !IsRectEmpty(&window->restoreRect))
            target = window->restoreRect;
    }
    // With these two flags left on, SetWindowPos would ignore the target rectangle.
    if (target != window->rect || window->style != oldStyle)
        flags &= ~(SWP_NOSIZE | SWP_NOMOVE);
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, flags | SWP_SHOWWINDOW);
    return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    return window && IsVisible(window);
}

// Returns whether the window was disabled before. Asking for the state it already has sends
// nothing.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WindowObject* window = Find(hwnd);
    if (!window || window->IsDesktop())
        return FALSE;
    auto hold = Hold(hwnd);
    const bool wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable && wasDisabled) {
        window->style &= ~WS_DISABLED;
        Deliver(window, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Lets the window end a drag or other tracking while it is still enabled. Focus and
        // capture then leave it, before the bit is set, so input does not stay with a disabled
        // window.
        Deliver(window, WM_CANCELMODE, 0, 0);
        if (!IsWindow(hwnd))
            return FALSE;
        HWND focus = GetFocus();
        if (focus && (focus == hwnd || IsChild(hwnd, focus)))
            SetFocus(nullptr);
        HWND capture = GetCapture();
        if (capture && (capture == hwnd || IsChild(hwnd, capture)))
            ReleaseCapture();
        window->style |= WS_DISABLED;
        Deliver(window, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    // Looks at the window's own bit only: a control in a disabled dialog still reports that it is
    // enabled.
    return window && IsEnabled(window);
}

BOOL IsIconic(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    return window && (window->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    return window && (window->style & WS_MAXIMIZE);
}

LRESULT CallWindowProc(const WindowProc& proc, HWND hwnd, UINT message, WPARAM wParam,
                       LPARAM lParam) {
    if (!proc)
        return DefWindowProc(hwnd, message, wParam, lParam);
    return proc(hwnd, message, wParam, lParam);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The reference keeps the object alive while its handler runs, even if that handler destroys
    // the window. An unknown or destroyed window answers 0.
    std::shared_ptr<WindowObject> window = Hold(hwnd);
    if (!window || window->destroyed)
        return 0;
    return Deliver(window.get(), message, wParam, lParam);
}

namespace ui {

WindowProc SubclassWindow(HWND hwnd, WindowProc proc) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return {};
    WindowProc previous = window->proc ? *window->proc : WindowProc{};
    // Puts in a new shared callable and leaves the old one as it is, because windows of the same
    // class share it. The previous procedure is returned for chaining, usually through
    // CallWindowProc.
    window->proc = std::make_shared<const WindowProc>(std::move(proc));
    return previous;
}

// The previous hook is handed back, so that the caller can put it in place again when done.
CreationHook SetCreationHook(CreationHook hook) {
    CreationHook previous = std::move(TheCreationHook());
    TheCreationHook() = std::move(hook);
    return previous;
}

WindowProc GetWindowProc(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    if (!window || !window->proc)
        return {};
    return *window->proc;
}

CString GetWindowText(HWND hwnd) {
    const int length = GetWindowTextLength(hwnd);
    if (length <= 0)
        return CString();
    // One byte more than the text, for the terminator. The string is then cut to what was really
    // copied, because a window may answer the two messages with different lengths.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    const int copied = ::GetWindowText(hwnd, buffer.data(), length + 1);
    buffer.resize(static_cast<size_t>(std::clamp(copied, 0, length)));
    return CString(std::move(buffer));
}

CString GetClassName(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    if (!window || !window->windowClass)
        return CString();
    return CString(window->windowClass->name);
}

RECT GetWindowPlacementRect(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    // Relative to the parent's client area, unlike GetWindowRect, which answers in screen
    // coordinates.
    return window ? window->rect : RECT{};
}

MINMAXINFO QueryMinMaxInfo(HWND topLevel) {
    // Room for a caption's title and buttons at least.
    constexpr LONG kSmallestWidth = 120;
    constexpr LONG kSmallestHeight = 30;
    const SIZE screen = GetPresenter().ScreenSize();
    MINMAXINFO info;
    info.ptMaxSize = POINT{screen.cx, screen.cy};
    info.ptMinTrackSize = POINT{kSmallestWidth, kSmallestHeight};
    // A window with a dialog template size may not be made smaller than that size, in place of the
    // general minimum.
    if (const std::optional<SIZE> made = impl::DialogTemplateSize(topLevel))
        info.ptMinTrackSize = POINT{made->cx, made->cy};
    // The largest size starts at the screen but not below the smallest: on a screen of 800 by 600,
    // a dialog of at least 900 by 400 gets 900 by 600.
    info.ptMaxTrackSize = POINT{std::max(screen.cx, info.ptMinTrackSize.x),
                                std::max(screen.cy, info.ptMinTrackSize.y)};
    if (!IsWindow(topLevel))
        return info;
    SendMessage(topLevel, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Whatever the window answered: at least a pixel, and never a largest below the smallest.
    info.ptMinTrackSize.x = std::max<LONG>(1, info.ptMinTrackSize.x);
    info.ptMinTrackSize.y = std::max<LONG>(1, info.ptMinTrackSize.y);
    info.ptMaxTrackSize.x = std::max(info.ptMaxTrackSize.x, info.ptMinTrackSize.x);
    info.ptMaxTrackSize.y = std::max(info.ptMaxTrackSize.y, info.ptMinTrackSize.y);
    return info;
}

void DestroyAllWindows() {
    // Goes through a copied list. A window that went along with its owner is no longer found, and
    // DestroyWindow just returns FALSE for it.
    for (HWND hwnd : TopLevelWindows())
        DestroyWindow(hwnd);
}

// A copy of the handles, frontmost first, so that callers can destroy or restack windows while
// they go through it; each handle must be looked up again before use.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> result;
    for (WindowObject* window : Windows().desktop->children)
        result.push_back(window->handle);
    return result;
}

} // namespace ui
