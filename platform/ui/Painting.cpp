/*
 * Tracks which parts of each window need painting, delivers the paint messages and hands out
 * device contexts that draw into images in memory. RedrawWindow turns a request into update
 * regions and frame flags on the windows; the queue (NextWindowToPaint) or an immediate paint
 * (UpdateWindow, RDW_UPDATENOW) later uses them up through WM_NCPAINT and WM_PAINT. Contexts for
 * windows come from MakeWindowDC, which records them in the shared PaintState, so that ReleaseDC
 * can tell the presenter which part of a surface may have changed. While a redirect is set,
 * windows under its root draw into its image, and BeginPaint leaves their pending state alone.
 */
#include "platform/ui/Painting.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Surfaces.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/OverlayDrawing.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

using namespace ui::impl;

namespace {

// Painting of a window tree into an image of its own (RenderWindow) instead of the top-level
// surfaces.
struct Redirect {
    WindowObject* root = nullptr;
    std::shared_ptr<gdi::Image> image;
};

// What ReleaseDC has to know about a context that MakeWindowDC handed out.
struct DcRecord {
    HWND hwnd = nullptr;
    // The window whose image is drawn on: a top-level window or the redirect's root. Null when
    // drawing goes to a throwaway image, and then ReleaseDC reports no change.
    HWND root = nullptr;
    bool redirected = false;
    RECT bounds; // device area touched, root coordinates
};

struct PaintState {
    // Keyed by top-level window. SurfaceFor fills an entry on demand; SurfaceResized and
    // PaintForgetWindow drop it.
    std::unordered_map<HWND, std::shared_ptr<gdi::Image>> surfaces;
    // Contexts handed out and not yet released. The screen context that GetDC gives for a null
    // window is not entered here, so ReleaseDC returns 0 for it and does not delete it.
    std::unordered_map<HDC, DcRecord> dcs;
    // Set only while RenderWindow runs its RenderTree.
    std::optional<Redirect> redirect;
};

PaintState& ThePaintingState() {
    static PaintState state;
    return state;
}

// The rectangle moved to the origin, so that right and bottom are the width and height: {10, 20,
// 110, 70} gives {0, 0, 100, 50}.
RECT Size(const RECT& r) {
    return RECT{0, 0, r.right - r.left, r.bottom - r.top};
}

// A window counts as within itself.
bool IsWithin(const WindowObject* window, const WindowObject* root) {
    for (; window; window = window->parent)
        if (window == root)
            return true;
    return false;
}

// Whether the window shows in the root: it and its parents below the root are all visible (the
// root itself may be hidden, as a window rendered on demand may be).
bool ShowsIn(const WindowObject* window, const WindowObject* root) {
    for (; window && window != root; window = window->parent)
        if (!(window->style & WS_VISIBLE))
            return false;
    // The loop ends at null when the root is not among the parents, and the answer is then false.
    return window == root;
}

// The window (or its client area) in the root's window coordinates.
POINT OffsetIn(const WindowObject* window, const WindowObject* root, bool client) {
    // Measured from the root's window corner, not its client corner, because the image covers the
    // frame too. A client area at screen (130, 90) in a root at (100, 50) gives (30, 40).
    const POINT origin = client ? ClientScreenOrigin(window) : ScreenOrigin(window);
    const POINT rootOrigin = ScreenOrigin(root);
    return POINT{origin.x - rootOrigin.x, origin.y - rootOrigin.y};
}

RECT RectIn(const WindowObject* window, const WindowObject* root, bool client) {
    const POINT at = OffsetIn(window, root, client);
    const RECT size = client ? Size(window->client) : Size(window->rect);
    return RECT{at.x, at.y, at.x + size.right, at.y + size.bottom};
}

// What of the window can be drawn on, in the root's window coordinates.
gdi::Region VisibleRegion(const WindowObject* window, const WindowObject* root, bool wholeWindow) {
    // Starts from the window's own rectangle and walks up to the root, taking away at each level
    // what the parent cuts off or higher siblings cover.
    gdi::Region region(RectIn(window, root, !wholeWindow));
    for (const WindowObject* a = window; a != root && a->parent; a = a->parent) {
        const WindowObject* parent = a->parent;
        // A child never draws on its parent's frame, so even a whole-window context is cut to the
        // parent's client area.
        region = region.Intersected(RectIn(parent, root, true));
        // The style is read at each level: a parent with WS_CLIPSIBLINGS loses what its own higher
        // siblings cover, and so do the windows inside it.
        if (!(a->style & WS_CLIPSIBLINGS))
            continue;
        // Children are listed topmost first, so those before this one lie above it and the rest
        // cannot cover it.
        for (const WindowObject* sibling : parent->children) {
            if (sibling == a)
                break;
            if (sibling->style & WS_VISIBLE)
                region = gdi::Region::Combine(region, gdi::Region(RectIn(sibling, root, false)),
                                              RGN_DIFF);
        }
    }
    if (window->style & WS_CLIPCHILDREN)
        for (const WindowObject* child : window->children)
            if (child->style & WS_VISIBLE)
                region =
                    gdi::Region::Combine(region, gdi::Region(RectIn(child, root, false)), RGN_DIFF);
    return region;
}

// The caller owns the handle and must delete it. An empty region gives an empty handle, which
// clips away all drawing, unlike a null handle, which would lift the clip.
HRGN MakeRegionHandle(const gdi::Region& region) {
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    HRGN part = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : region.Rects()) {
        SetRectRgn(part, r.left, r.top, r.right, r.bottom);
        CombineRgn(result, result, part, RGN_OR);
    }
    DeleteObject(part);
    return result;
}

std::shared_ptr<gdi::Image> SurfaceFor(WindowObject* top) {
    PaintState& state = ThePaintingState();
    const RECT size = Size(top->rect);
    auto& surface = state.surfaces[top->handle];
    // Compared with the same minimum of 1 that creation uses; otherwise a window of zero width
    // would get a new, blank surface on every call.
    if (!surface || surface->Width() != std::max(1L, static_cast<long>(size.right)) ||
        surface->Height() != std::max(1L, static_cast<long>(size.bottom)))
        surface = gdi::Image::Create(std::max(1, static_cast<int>(size.right)),
                                     std::max(1, static_cast<int>(size.bottom)), false);
    return surface;
}

// A context for the window's client area (or whole window), clipped to what is visible of it and
// to the given area (client coordinates).
HDC MakeWindowDC(WindowObject* window, bool wholeWindow, const gdi::Region* area) {
    PaintState& state = ThePaintingState();
    WindowObject* root = nullptr;
    std::shared_ptr<gdi::Image> image;
    bool redirected = false;
    // The redirect comes first, so that a window rendered on demand, even a hidden one, draws into
    // the image and not into its top-level surface.
    if (state.redirect && IsWithin(window, state.redirect->root)) {
        root = state.redirect->root;
        image = state.redirect->image;
        redirected = true;
    } else {
        root = TopLevelOf(window);
        if (root && IsVisible(root))
            image = SurfaceFor(root);
    }
    // A visible top-level window may still have a hidden window between it and this one, which
    // IsVisible(root) does not tell.
    if (!ShowsIn(window, root))
        image = nullptr;
    if (!image) {
        // Nothing of the window is on show (it or a parent is hidden): drawing goes nowhere.
        image = gdi::Image::Create(1, 1, false);
        // Without a root the clip below stays empty, and so do the recorded bounds.
        root = nullptr;
    }
    // Windows draw at the screen's scale; pages are measured against the screen reference.
    HDC dc = gdi::CreateImageDC(image, gdi::DisplayDpi());
    if (!dc)
        return nullptr;
    gdi::Region clip;
    if (root) {
        const POINT origin = OffsetIn(window, root, !wholeWindow);
        // Puts logical (0, 0) at the corner of the client area, or of the window, inside the
        // root's image. The clip region is in device coordinates, which are the root's, so this
        // shift does not apply to it.
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        clip = VisibleRegion(window, root, wholeWindow);
        if (area) {
            // The area arrives in client coordinates and has to be moved to the root's before the
            // two can be combined.
            gdi::Region shifted = *area;
            shifted.Offset(origin.x, origin.y);
            clip = gdi::Region::Combine(clip, shifted, RGN_AND);
        }
    }
    HRGN handle = MakeRegionHandle(clip);
    SelectClipRgn(dc, handle);
    DeleteObject(handle);
    // The bounds are those of the clip, the most that can be drawn on, not of what is really
    // drawn.
    state.dcs[dc] =
        DcRecord{window->handle, root ? root->handle : nullptr, redirected, clip.Bounds()};
    return dc;
}

// Paints the frame first, then the client area if it still needs it. The hold is there because
// either handler may destroy the window, and the object is read again afterwards.
void PaintNow(WindowObject* window) {
    auto hold = Hold(window->handle);
    if (window->frameDirty) {
        // Cleared before the message, so that a handler which marks the frame dirty again is not
        // overruled.
        window->frameDirty = false;
        Deliver(window, WM_NCPAINT, 1, 0);
    }
    if (window->update.IsEmpty() || window->destroyed)
        return;
    // Tells whether the WM_PAINT handler validated anything. If it did not, the region is emptied
    // here, or the same paint would come again without end. If it did, say the count went from 4
    // to 5 in BeginPaint, whatever was invalidated after that is kept for the next paint.
    const unsigned validations = window->validations;
    Deliver(window, WM_PAINT, 0, 0);
    if (!window->destroyed && window->validations == validations)
        ValidateAfterPaint(window);
}

// Children are painted from the bottom of the z-order up, so that the topmost one, the one hit
// testing gives the mouse to, is drawn last and shows over the others. Handles, as painting may
// destroy windows.
std::vector<HWND> ChildrenBottomUp(const WindowObject* window) {
    std::vector<HWND> children;
    children.reserve(window->children.size());
    for (auto child = window->children.rbegin(); child != window->children.rend(); ++child)
        children.push_back((*child)->handle);
    return children;
}

// A window with redraw off still collects its update region; it is just not painted until redraw
// is on again.
bool NeedsPaint(const WindowObject* window) {
    return window->redraw && (!window->update.IsEmpty() || window->frameDirty);
}

// The first window at or under window that needs painting, parents before their children and
// children bottom up; a window in framed (its frame was painted already) counts only when its
// client area needs painting.
WindowObject* FindPending(WindowObject* window, bool inFilter, HWND filter,
                          const std::vector<HWND>& framed) {
    // Passes over the whole subtree, so children of a window with redraw off wait as well.
    if (!(window->style & WS_VISIBLE) || !window->redraw)
        return nullptr;
    // No filter takes in all windows. Once the filter window is met, everything below it counts
    // too.
    inFilter = inFilter || !filter || window->handle == filter;
    if (inFilter && NeedsPaint(window)) {
        const bool frameOnly = window->update.IsEmpty();
        // A window passed over here because its frame was already painted still has its children
        // searched below.
        if (!frameOnly || std::find(framed.begin(), framed.end(), window->handle) == framed.end())
            return window;
    }
    for (auto child = window->children.rbegin(); child != window->children.rend(); ++child)
        if (WindowObject* found = FindPending(*child, inFilter, filter, framed))
            return found;
    return nullptr;
}

// Applies the flags to one window and then to the children the area touches, with the area moved
// into each child's coordinates on the way down.
void Invalidate(WindowObject* window, const gdi::Region& area, UINT flags) {
    if (!IsVisible(window))
        return;
    const RECT client = Size(window->client);
    gdi::Region region = area.Intersected(client);
    if (flags & RDW_INVALIDATE) {
        window->update = gdi::Region::Combine(window->update, region, RGN_OR);
        if (flags & RDW_ERASE)
            window->erase = true;
        if (flags & RDW_FRAME)
            window->frameDirty = true;
    }
    if (flags & RDW_VALIDATE) {
        // Only the given area is taken out; what is left of the region still gets its paint, and
        // its erase flag stays unless the region became empty.
        window->update = gdi::Region::Combine(window->update, region, RGN_DIFF);
        if (window->update.IsEmpty() && (flags & RDW_NOERASE))
            window->erase = false;
        if (flags & RDW_NOFRAME)
            window->frameDirty = false;
        // PaintNow compares this count to see that the handler dealt with its region.
        ++window->validations;
    }
    // RDW_ALLCHILDREN wins over RDW_NOCHILDREN. With neither flag, WS_CLIPCHILDREN decides.
    const bool children = (flags & RDW_ALLCHILDREN) ||
                          (!(flags & RDW_NOCHILDREN) && !(window->style & WS_CLIPCHILDREN));
    if (!children)
        return;
    for (WindowObject* child : window->children) {
        if (!(child->style & WS_VISIBLE))
            continue;
        // The area (parent's client coordinates) in the child's window coordinates.
        gdi::Region inChild = area;
        // A child's rect is relative to the parent's client area: for a child at (20, 10), the
        // area {0, 0, 50, 50} becomes {-20, -10, 30, 40}.
        inChild.Offset(-child->rect.left, -child->rect.top);
        if (!inChild.Intersects(Size(child->rect)))
            continue;
        if (flags & RDW_INVALIDATE) {
            const RECT& c = child->client;
            // The frame is the child's window less its client rectangle. It is marked only when
            // the area reaches into it, so a change inside the client area does not repaint
            // borders.
            const bool touchesFrame = !gdi::Region::Combine(inChild.Intersected(Size(child->rect)),
                                                            gdi::Region(c), RGN_DIFF)
                                           .IsEmpty();
            if (touchesFrame)
                child->frameDirty = true;
        }
        // From the child's window coordinates to its client coordinates, which is what the
        // recursive call expects.
        inChild.Offset(-child->client.left, -child->client.top);
        // RDW_FRAME is dropped because a child's frame was already decided from the area it
        // touches.
        Invalidate(child, inChild, flags & ~(RDW_FRAME | RDW_UPDATENOW | RDW_ERASENOW));
    }
}

void PaintTree(WindowObject* window, bool withChildren) {
    auto hold = Hold(window->handle);
    if (NeedsPaint(window))
        PaintNow(window);
    if (!withChildren)
        return;
    // Each handle is looked up again just before use, since painting one child may destroy or hide
    // the next.
    for (HWND handle : ChildrenBottomUp(window))
        if (WindowObject* child = Find(handle); child && (child->style & WS_VISIBLE))
            PaintTree(child, true);
}

// Sends both paint messages whether or not anything is pending. It runs under a redirect, so
// BeginPaint gives the whole client area and the windows' real update regions survive the render.
void RenderTree(WindowObject* window) {
    auto hold = Hold(window->handle);
    Deliver(window, WM_NCPAINT, 1, 0);
    if (window->destroyed)
        return;
    Deliver(window, WM_PAINT, 0, 0);
    for (HWND handle : ChildrenBottomUp(window))
        if (WindowObject* child = Find(handle); child && (child->style & WS_VISIBLE))
            RenderTree(child);
}

// A region wins over a rectangle, and with neither the whole client area is meant. An empty
// rectangle is therefore not the same as a null one.
gdi::Region AreaOf(WindowObject* window, const RECT* rect, HRGN region) {
    if (region)
        return gdi::RegionOf(region);
    if (rect)
        return gdi::Region(*rect);
    return gdi::Region(Size(window->client));
}

} // namespace

namespace ui::impl {

void PaintForgetWindow(HWND hwnd) {
    PaintState& state = ThePaintingState();
    state.surfaces.erase(hwnd);
    // The records stay, without their window, so that ReleaseDC can still delete a context
    // released after its window is gone.
    for (auto& [dc, record] : state.dcs)
        if (record.hwnd == hwnd)
            record.hwnd = nullptr;
}

WindowObject* NextWindowToPaint(HWND filter) {
    // Each frame is painted at most once per call: a WM_NCPAINT handler that marks its own frame
    // dirty again is painted on the next call instead of keeping this one going for ever.
    std::vector<HWND> framed;
    for (;;) {
        WindowObject* found = nullptr;
        for (WindowObject* top : Desktop()->children)
            if ((found = FindPending(top, false, filter, framed)))
                break;
        if (!found)
            return nullptr;
        // A dirty frame may be left set here; BeginPaint sends its WM_NCPAINT before the client
        // area is painted.
        if (!found->update.IsEmpty())
            return found;
        // Only the frame needs painting: that takes no WM_PAINT.
        found->frameDirty = false;
        // FindPending skips this window from now on while only its frame is dirty, so each pass
        // either returns or adds a new handle, and the loop ends.
        framed.push_back(found->handle);
        auto hold = Hold(found->handle);
        Deliver(found, WM_NCPAINT, 1, 0);
    }
}

void ValidateAfterPaint(WindowObject* window) {
    window->update = gdi::Region();
    window->erase = false;
    ++window->validations;
}

// The next SurfaceFor makes a surface of the new size. Whoever still holds the old image keeps it
// through the shared pointer.
void SurfaceResized(WindowObject* topLevel) {
    ThePaintingState().surfaces.erase(topLevel->handle);
}

HDC WindowDCFor(WindowObject* window, bool wholeWindow) {
    return MakeWindowDC(window, wholeWindow, nullptr);
}

} // namespace ui::impl

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    WindowObject* window = Find(hwnd);
    if (!window || !paint)
        return nullptr;
    PaintState& state = ThePaintingState();
    // In a redirected paint the whole client area is painted and erased, and neither the update
    // region nor the flags are used up, so the window still gets its normal paint on screen.
    const bool redirected = state.redirect && IsWithin(window, state.redirect->root);
    gdi::Region area(Size(window->client));
    bool erase = true;
    if (!redirected) {
        if (window->frameDirty) {
            window->frameDirty = false;
            Deliver(window, WM_NCPAINT, 1, 0);
            // The frame handler may have destroyed the window, and its object must not be touched
            // after that.
            if (!IsWindow(hwnd))
                return nullptr;
        }
        // Taken and emptied before any drawing, so that what is invalidated during the paint goes
        // into a fresh region and brings another WM_PAINT.
        area = window->update.Intersected(Size(window->client));
        window->update = gdi::Region();
        erase = window->erase;
        window->erase = false;
        ++window->validations;
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = MakeWindowDC(window, false, &area);
    paint->rcPaint = area.Bounds();
    // Needs the context made above, as the handler erases through it. A nonzero answer means the
    // background is done; when no erase was due, fErase stays FALSE from the reset.
    if (erase && paint->hdc)
        paint->fErase =
            Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (!paint)
        return FALSE;
    // Releasing the context is what reports the painted area to the presenter.
    ReleaseDC(hwnd, paint->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd)
        return gdi::ScreenDC();
    WindowObject* window = Find(hwnd);
    if (!window)
        return nullptr;
    // Without an area the clip is all that is visible, not just the update region.
    return MakeWindowDC(window, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd)
        return gdi::ScreenDC();
    WindowObject* window = Find(hwnd);
    if (!window)
        return nullptr;
    return MakeWindowDC(window, true, nullptr);
}

int ReleaseDC(HWND /*hwnd*/, HDC dc) {
    PaintState& state = ThePaintingState();
    auto it = state.dcs.find(dc);
    if (it == state.dcs.end())
        return 0;
    // A copy, because erasing the entry ends the record that the check below still reads.
    const DcRecord record = it->second;
    state.dcs.erase(it);
    DeleteDC(dc);
    // Only drawing on a top-level surface is reported. Redirected images are not on show, and a
    // throwaway image has no root.
    if (!record.redirected && record.root && !IsRectEmpty(&record.bounds))
        ui::GetPresenter().SurfaceChanged(record.root, record.bounds);
    return 1;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    WindowObject* window = hwnd ? Find(hwnd) : Desktop();
    if (!window)
        return FALSE;
    // Comes before the painting below, so that one call can invalidate an area and paint it at
    // once.
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE))
        Invalidate(window, AreaOf(window, rect, region), flags);
    // RDW_ERASENOW does the same as RDW_UPDATENOW: it paints fully and does not stop after the
    // background.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        PaintTree(window, !(flags & RDW_NOCHILDREN));
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
    return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    // The children keep their own update regions and are still painted later.
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
    return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return FALSE;
    if (rect)
        *rect = window->update.Bounds();
    if (erase && window->erase && !window->update.IsEmpty()) {
        HDC dc = GetDC(hwnd);
        // Cleared so that the next BeginPaint does not erase the background a second time. The
        // update region itself stays.
        window->erase = false;
        Deliver(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(hwnd, dc);
    }
    return window->update.IsEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
    WindowObject* window = Find(hwnd);
    if (!window || !region)
        return ERROR;
    SetRectRgn(region, 0, 0, 0, 0);
    HRGN copy = MakeRegionHandle(window->update);
    const int kind = CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    // Called only for its erasing. The kind was taken before, so it describes the region handed
    // back even if the erase handler invalidates more.
    GetUpdateRect(hwnd, nullptr, erase);
    return kind;
}

BOOL UpdateWindow(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return FALSE;
    if (IsVisible(window) && NeedsPaint(window))
        PaintNow(window);
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    // Children move only when the whole client area scrolls; scrolling a part leaves them in
    // place.
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return ERROR;
    RECT area = scroll ? *scroll : Size(window->client);
    if (clip)
        IntersectRect(&area, &area, clip);
    if (flags & SW_SCROLLCHILDREN) {
        // Handles are collected first, because moving a child can run handlers that change the
        // list of children.
        std::vector<HWND> children;
        for (WindowObject* child : window->children)
            children.push_back(child->handle);
        for (HWND child : children) {
            WindowObject* object = Find(child);
            if (!object)
                continue;
            // SWP_NOSIZE makes the two zeros for the size count for nothing.
            SetWindowPos(child, nullptr, object->rect.left + dx, object->rect.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The surfaces are repainted rather than shifted: the whole area counts as uncovered.
    if (updateRect)
        *updateRect = area;
    if (update)
        SetRectRgn(update, area.left, area.top, area.right, area.bottom);
    // RDW_ALLCHILDREN reaches the children in the area even when the window has WS_CLIPCHILDREN.
    if (flags & SW_INVALIDATE)
        RedrawWindow(hwnd, &area, nullptr,
                     RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0) | RDW_ALLCHILDREN);
    return IsRectEmpty(&area) ? NULLREGION : SIMPLEREGION;
}

namespace ui {

BOOL RedrawFrame(HWND hwnd) {
    // An empty rectangle, not a null one, which would stand for the whole client area. The update
    // region gains nothing and only the frame flag is set.
    const RECT none{0, 0, 0, 0};
    return RedrawWindow(hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
}

void UpdateAllWindows() {
    for (HWND top : TopLevelWindows())
        if (WindowObject* window = Find(top); window && (window->style & WS_VISIBLE))
            PaintTree(window, true);
}

std::shared_ptr<gdi::Image> RenderWindow(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    if (!window || window->IsDesktop())
        return nullptr;
    const RECT size = Size(window->rect);
    auto image = gdi::Image::Create(size.right, size.bottom, false);
    if (!image)
        return nullptr;
    PaintState& state = ThePaintingState();
    // Put back afterwards: a render may run inside another one's paint.
    const bool redirected = state.redirect.has_value();
    // A copy of the outer redirect; it also keeps that render's image alive until it is put back.
    const Redirect previous = redirected ? *state.redirect : Redirect{};
    state.redirect = Redirect{window, image};
    RenderTree(window);
    if (redirected)
        state.redirect = previous;
    else
        state.redirect.reset();
    if (WindowObject* top = TopLevelOf(window); top && IsWindow(hwnd)) {
        const POINT offset = OffsetIn(window, top, false);
        // The overlay is laid out for the top-level window, so it is shifted back by the window's
        // place in it: for a child at (30, 40) it is drawn at (-30, -40), and the part over the
        // child lands on the image.
        DrawOverlay(top->handle, image, POINT{-offset.x, -offset.y});
    }
    return image;
}

bool RenderWindowToPng(HWND hwnd, const char* path) {
    std::shared_ptr<gdi::Image> image = RenderWindow(hwnd);
    return image && path && image->SavePng(path);
}

std::shared_ptr<gdi::Image> TopLevelSurface(HWND topLevel) {
    WindowObject* window = Find(topLevel);
    // Only a visible direct child of the desktop has a surface to show. Checking first keeps
    // SurfaceFor from making one for any other window.
    if (!window || window->parent != Desktop() || !IsVisible(window))
        return nullptr;
    return SurfaceFor(window);
}

} // namespace ui
