/*
 * Implements scroll bars in two forms, a control window of its own and the bars in a window's
 * frame. A Target names either form and is resolved to its data, tracker and rectangle, so that
 * layout, hit testing, tracking and drawing are shared. A press starts in BeginTrack, goes on
 * through TrackMove and the repeat timer, and finishes in EndTrack, with WM_HSCROLL or WM_VSCROLL
 * messages sent along the way. These only notify: the stored position changes when someone calls
 * the setters, which all pass through SetInfo and its normalization.
 */
#include "platform/ui/Controls/ScrollBar.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>

using namespace ui::impl;

namespace ui::impl {

// The range includes both ends. A page of 0 means no page size is set, and trackPos has meaning
// only while the thumb is dragged. Normalize restores the limits after a change.
struct ScrollData {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabledArrows = ESB_ENABLE_BOTH;
};

enum class ScrollPart { None, Arrow1, Page1, Thumb, Page2, Arrow2 };

// One press in progress, from button down to release or cancel. The bar field tells which bar of a
// window the press belongs to, since the two frame bars share one tracker.
struct ScrollTracker {
    bool active = false;
    ScrollPart part = ScrollPart::None;
    int bar = SB_CTL;
    int thumbOffset = 0; // pointer minus thumb start, along the bar
    POINT last;          // pointer, local coordinates
    // True until the first timer tick, which switches to the shorter interval.
    bool firstRepeat = true;
};

// State of a window's two frame bars. One tracker is enough because the mouse can hold only one of
// them at a time.
struct ScrollBarState {
    ScrollData horz;
    ScrollData vert;
    ScrollTracker tracker;
};

} // namespace ui::impl

namespace {

constexpr UINT_PTR kRepeatTimer = 0xFFF2;
// The wait before the first repeat is longer than the later ones, so a short click gives a single
// step.
constexpr UINT kFirstRepeat = 300;
constexpr UINT kRepeat = 50;
constexpr gdi::ScaledPixels kMinThumb{8};

struct ScrollBarControl : ui::WindowExtension {
    ScrollData data;
    ScrollTracker tracker;
};

// The highest position still shows a full last page: for 0..99 with a page of 10 it is 90, where
// units 90 to 99 are visible.
int MaxPos(const ScrollData& d) {
    const int page = d.page > 0 ? static_cast<int>(d.page) - 1 : 0;
    return std::max(d.min, d.max - page);
}

// With a page set, there must be more units than the page holds: 0..99 can scroll with a page of
// 99 but not with 100.
bool CanScroll(const ScrollData& d) {
    return d.page == 0 ? d.max > d.min : static_cast<long>(d.page) <= long(d.max) - d.min;
}

// The order matters: the page limit depends on the range, and the position limit on both. For
// 0..99 with a page of 20, a position of 95 is brought back to 80.
void Normalize(ScrollData& d) {
    if (d.max < d.min)
        d.max = d.min;
    const long range = long(d.max) - d.min + 1;
    if (long(d.page) > range)
        d.page = static_cast<UINT>(range);
    d.pos = std::clamp(d.pos, d.min, MaxPos(d));
}

// The parts in order along the bar. Without a thumb, the thumb and page2 rectangles are empty.
struct Geometry {
    RECT arrow1, page1, thumb, page2, arrow2;
    bool hasThumb = false;
};

// Lays a bar out along its length; "along" is y for vertical bars, x for horizontal ones.
Geometry Layout(const RECT& bar, bool vertical, const ScrollData& d, bool tracking) {
    Geometry g;
    const int start = vertical ? bar.top : bar.left;
    const int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    const int thickness = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    // On a short bar the arrows shrink to share it: a length of 20 with a thickness of 16 gives
    // two arrows of 10 and no track.
    const int arrow = std::min(thickness, length / 2);
    const int track = std::max(0, length - 2 * arrow);
    auto span = [&](int from, int to) {
        return vertical ? RECT{bar.left, from, bar.right, to} : RECT{from, bar.top, to, bar.bottom};
    };
    g.arrow1 = span(start, start + arrow);
    g.arrow2 = span(start + length - arrow, start + length);
    const int trackStart = start + arrow;
    const int trackEnd = start + arrow + track;
    // Without a page size the thumb is square.
    int thumbLength = thickness;
    if (d.page > 0) {
        const long range = long(d.max) - d.min + 1;
        // The thumb takes the page's share of the track: a track of 168 with a page of 25 in 0..99
        // gives 42 pixels. The minimum keeps it large enough to grab when the page is tiny.
        thumbLength =
            std::max<int>(kMinThumb, static_cast<int>(long(track) * long(d.page) / range));
    }
    const int maxPos = MaxPos(d);
    // A thumb that would fill the track has no room to move, so it is left out and the whole track
    // becomes page1.
    g.hasThumb = CanScroll(d) && thumbLength < track;
    if (!g.hasThumb) {
        g.page1 = span(trackStart, trackEnd);
        g.page2 = span(trackEnd, trackEnd);
        g.thumb = span(trackStart, trackStart);
        return g;
    }
    // During a drag the thumb follows the pointer through trackPos, even if the receiver has not
    // yet stored a new position.
    const int pos = tracking ? d.trackPos : d.pos;
    const int free = track - thumbLength;
    // Scales the position to the free pixels. With 126 free, a minimum of 0 and a highest position
    // of 75, position 25 puts the thumb 42 pixels into the track.
    const int offset =
        maxPos > d.min ? static_cast<int>((long(pos) - d.min) * free / (long(maxPos) - d.min)) : 0;
    const int thumbStart = trackStart + std::clamp(offset, 0, free);
    g.page1 = span(trackStart, thumbStart);
    g.thumb = span(thumbStart, thumbStart + thumbLength);
    g.page2 = span(thumbStart + thumbLength, trackEnd);
    return g;
}

// PtInRect leaves out the right and bottom edges, so a point on a border belongs to one part only,
// and empty rectangles are not hit.
ScrollPart HitPart(const Geometry& g, POINT pt) {
    if (PtInRect(&g.arrow1, pt))
        return ScrollPart::Arrow1;
    if (PtInRect(&g.arrow2, pt))
        return ScrollPart::Arrow2;
    if (g.hasThumb && PtInRect(&g.thumb, pt))
        return ScrollPart::Thumb;
    if (PtInRect(&g.page1, pt))
        return ScrollPart::Page1;
    if (PtInRect(&g.page2, pt))
        return ScrollPart::Page2;
    return ScrollPart::None;
}

// Where a bar lives: a control (bar == SB_CTL, local = client coordinates) or a window's own bar
// (local = window coordinates).
struct Target {
    HWND hwnd = nullptr;
    int bar = SB_CTL;
};

WindowObject* Object(const Target& t) {
    return Find(t.hwnd);
}

// Creates the state on first use, so even a query through DataOf gives a window its default bar
// data.
ScrollBarState& WindowBars(WindowObject* window) {
    if (!window->scrollBars)
        window->scrollBars = std::make_shared<ScrollBarState>();
    return *window->scrollBars;
}

// Returns null for an unknown window or one without the control's extension. Values other than
// SB_CTL and SB_VERT end up at the horizontal bar, so callers must check or split SB_BOTH first.
ScrollData* DataOf(const Target& t) {
    WindowObject* window = Object(t);
    if (!window)
        return nullptr;
    if (t.bar == SB_CTL) {
        auto* control = ui::GetWindowExtension<ScrollBarControl>(t.hwnd);
        return control ? &control->data : nullptr;
    }
    ScrollBarState& bars = WindowBars(window);
    return t.bar == SB_VERT ? &bars.vert : &bars.horz;
}

// Both frame bars get the same tracker, so a caller that cares which one is pressed has to compare
// its bar field.
ScrollTracker* TrackerOf(const Target& t) {
    WindowObject* window = Object(t);
    if (!window)
        return nullptr;
    if (t.bar == SB_CTL) {
        auto* control = ui::GetWindowExtension<ScrollBarControl>(t.hwnd);
        return control ? &control->tracker : nullptr;
    }
    return &WindowBars(window).tracker;
}

// A control takes its direction from its style, a frame bar from its identity.
bool IsVertical(const Target& t) {
    if (t.bar == SB_CTL) {
        WindowObject* window = Object(t);
        return window && (window->style & SBS_VERT);
    }
    return t.bar == SB_VERT;
}

// The bar's rectangle in local coordinates.
RECT BarRect(const Target& t) {
    WindowObject* window = Object(t);
    if (!window)
        return RECT{};
    const RECT& c = window->client;
    if (t.bar == SB_CTL)
        return RECT{0, 0, c.right - c.left, c.bottom - c.top};
    // Frame bars lie just outside the client rectangle, along its right and bottom edges.
    if (t.bar == SB_VERT)
        return RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom};
    return RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

POINT ToLocal(const Target& t, POINT screen) {
    WindowObject* window = Object(t);
    if (!window)
        return screen;
    // The origin has to match the coordinates used by BarRect: the client corner for a control,
    // the window corner for a frame bar.
    const POINT origin = t.bar == SB_CTL ? ClientScreenOrigin(window) : ScreenOrigin(window);
    return POINT{screen.x - origin.x, screen.y - origin.y};
}

// Used before a press or key is acted on. A bar with a single disabled arrow still counts as
// enabled; BeginTrack checks that arrow itself.
bool IsBarEnabled(const Target& t) {
    WindowObject* window = Object(t);
    const ScrollData* d = DataOf(t);
    return window && d && IsEnabled(window) && d->disabledArrows != ESB_DISABLE_BOTH &&
           CanScroll(*d);
}

// A control notifies its parent and passes its own handle in lParam; a frame bar notifies its own
// window with lParam 0. The position is cut to 16 bits, so 70000 arrives as 4464. During
// SB_THUMBTRACK a receiver can read the full value as nTrackPos from GetScrollInfo.
void Send(const Target& t, WORD code, int pos) {
    WindowObject* window = Object(t);
    if (!window)
        return;
    const bool vertical = IsVertical(t);
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    const WPARAM wParam = MAKEWPARAM(code, static_cast<WORD>(pos));
    if (t.bar == SB_CTL) {
        HWND parent = GetParent(t.hwnd);
        SendMessage(parent, message, wParam, reinterpret_cast<LPARAM>(t.hwnd));
    } else {
        SendMessage(t.hwnd, message, wParam, 0);
    }
}

void Redraw(const Target& t) {
    if (t.bar == SB_CTL) {
        InvalidateRect(t.hwnd, nullptr, TRUE);
        return;
    }
    ui::RedrawFrame(t.hwnd);
}

// Horizontal bars use the same codes, as Win32 gives the left and right codes the values of up and
// down.
WORD CodeOf(ScrollPart part) {
    switch (part) {
    case ScrollPart::Arrow1:
        return SB_LINEUP;
    case ScrollPart::Arrow2:
        return SB_LINEDOWN;
    case ScrollPart::Page1:
        return SB_PAGEUP;
    case ScrollPart::Page2:
        return SB_PAGEDOWN;
    default:
        return SB_ENDSCROLL;
    }
}

// The pressed part still lies under the pointer (for a page area: on the same side of the
// thumb, which moves as the receiver scrolls).
bool StillOver(const Target& t, const ScrollTracker& tracker) {
    const ScrollData* d = DataOf(t);
    if (!d)
        return false;
    // Laid out afresh on each call, because the receiver may have moved the thumb since. Paging
    // therefore stops once the thumb reaches the pointer.
    const Geometry g = Layout(BarRect(t), IsVertical(t), *d, false);
    return HitPart(g, tracker.last) == tracker.part;
}

void RepeatStep(HWND hwnd, UINT_PTR);

// The timer passes only a window handle. A window with the control's extension is a scroll bar
// control; for others the tracker remembers which bar was pressed.
Target TargetFromTimer(HWND hwnd) {
    if (auto* control = ui::GetWindowExtension<ScrollBarControl>(hwnd); control)
        return Target{hwnd, SB_CTL};
    WindowObject* window = Find(hwnd);
    if (!window || !window->scrollBars)
        return Target{nullptr, SB_CTL};
    return Target{hwnd, window->scrollBars->tracker.bar};
}

void RepeatStep(HWND hwnd, UINT_PTR) {
    Target t = TargetFromTimer(hwnd);
    ScrollTracker* tracker = TrackerOf(t);
    // A tick that arrives after the press has ended stops the timer here, which also covers
    // presses dropped without EndTrack.
    if (!tracker || !tracker->active || tracker->part == ScrollPart::Thumb) {
        KillSystemTimer(hwnd, kRepeatTimer);
        return;
    }
    if (tracker->firstRepeat) {
        tracker->firstRepeat = false;
        SetSystemTimer(hwnd, kRepeatTimer, kRepeat, RepeatStep);
    }
    // When the pointer has left the part nothing is sent, but the timer keeps running, so
    // repeating resumes when the pointer returns.
    if (StillOver(t, *tracker) && IsBarEnabled(t))
        Send(t, CodeOf(tracker->part), 0);
}

void BeginTrack(const Target& t, POINT local) {
    ScrollData* d = DataOf(t);
    ScrollTracker* tracker = TrackerOf(t);
    if (!d || !tracker || !IsBarEnabled(t))
        return;
    const bool vertical = IsVertical(t);
    const Geometry g = Layout(BarRect(t), vertical, *d, false);
    const ScrollPart part = HitPart(g, local);
    if (part == ScrollPart::None)
        return;
    // The bar as a whole may be enabled while one arrow is not; a press on that arrow starts
    // nothing.
    if ((part == ScrollPart::Arrow1 && (d->disabledArrows & ESB_DISABLE_LTUP)) ||
        (part == ScrollPart::Arrow2 && (d->disabledArrows & ESB_DISABLE_RTDN)))
        return;
    // The tracker is filled before the capture and the first Send, because the receiver runs
    // inside Send and may already ask for the tracking state.
    tracker->active = true;
    tracker->part = part;
    tracker->bar = t.bar;
    tracker->last = local;
    tracker->firstRepeat = true;
    SetCapture(t.hwnd);
    if (part == ScrollPart::Thumb) {
        // Remembers where the thumb was grabbed so it does not jump to the pointer: a press at y
        // 70 on a thumb starting at 58 keeps an offset of 12.
        tracker->thumbOffset = vertical ? local.y - g.thumb.top : local.x - g.thumb.left;
        // Starting from the current position means that a move too small to change it sends
        // nothing.
        d->trackPos = d->pos;
    } else {
        // The first step goes out at once and the timer adds the later ones. If the receiver ends
        // the press during this call, the first tick finds the tracker inactive and stops the
        // timer.
        Send(t, CodeOf(part), 0);
        SetSystemTimer(t.hwnd, kRepeatTimer, kFirstRepeat, RepeatStep);
    }
    Redraw(t);
}

void TrackMove(const Target& t, POINT local) {
    ScrollData* d = DataOf(t);
    ScrollTracker* tracker = TrackerOf(t);
    if (!d || !tracker || !tracker->active)
        return;
    // Must be read before the pointer is updated. Comparing the two results limits redrawing to
    // moves that enter or leave the pressed part.
    const bool before = StillOver(t, *tracker);
    tracker->last = local;
    if (tracker->part != ScrollPart::Thumb) {
        if (before != StillOver(t, *tracker))
            Redraw(t);
        return;
    }
    const bool vertical = IsVertical(t);
    const RECT bar = BarRect(t);
    const Geometry g = Layout(bar, vertical, *d, true);
    const int thumbLength = vertical ? g.thumb.bottom - g.thumb.top : g.thumb.right - g.thumb.left;
    const int trackStart = vertical ? g.arrow1.bottom : g.arrow1.right;
    const int trackEnd = vertical ? g.arrow2.top : g.arrow2.left;
    const int free = trackEnd - trackStart - thumbLength;
    // The thumb start the pointer asks for, measured from the start of the track; it may be
    // negative or beyond the free space until it is clamped.
    const int wanted = (vertical ? local.y : local.x) - tracker->thumbOffset - trackStart;
    const int maxPos = MaxPos(*d);
    int pos = d->min;
    // Reverses the scaling in Layout, adding half of the free length to round to the nearest
    // position. With 126 free pixels and a highest position of 75, a wanted start of 43 gives
    // (3225 + 63) / 126 = 26. With no free space the position stays at the minimum.
    if (free > 0)
        pos = static_cast<int>(
            d->min +
            (long(std::clamp(wanted, 0, free)) * (long(maxPos) - d->min) + free / 2) / free);
    pos = std::clamp(pos, d->min, maxPos);
    // Several pixels can map to one position; the receiver hears only about real changes.
    if (pos == d->trackPos)
        return;
    // Stored before Send so that a receiver calling GetScrollInfo sees the new track position.
    d->trackPos = pos;
    Redraw(t);
    Send(t, SB_THUMBTRACK, pos);
}

void EndTrack(const Target& t, bool sendPosition) {
    ScrollData* d = DataOf(t);
    ScrollTracker* tracker = TrackerOf(t);
    if (!d || !tracker || !tracker->active)
        return;
    const ScrollPart part = tracker->part;
    // Cleared before the capture is released: ReleaseCapture brings WM_CAPTURECHANGED, which would
    // otherwise end the same press a second time.
    tracker->active = false;
    tracker->part = ScrollPart::None;
    KillSystemTimer(t.hwnd, kRepeatTimer);
    if (GetCapture() == t.hwnd)
        ReleaseCapture();
    Redraw(t);
    // The final thumb position goes out before SB_ENDSCROLL, which closes each press, whatever
    // part was held.
    if (part == ScrollPart::Thumb && sendPosition)
        Send(t, SB_THUMBPOSITION, d->trackPos);
    Send(t, SB_ENDSCROLL, 0);
}

void DrawBar(HDC dc, const RECT& bar, bool vertical, const ScrollData& d,
             const ScrollTracker* tracker, bool enabled) {
    if (IsRectEmpty(&bar))
        return;
    // Callers pass a null tracker for a bar that is not the pressed one, and it is then drawn at
    // its stored position.
    const bool tracking = tracker && tracker->active && tracker->part == ScrollPart::Thumb;
    const Geometry g = Layout(bar, vertical, d, tracking);
    const bool canScroll = enabled && CanScroll(d) && d.disabledArrows != ESB_DISABLE_BOTH;
    // A held part looks pressed only while the pointer is over it, so sliding off an arrow
    // releases it visually without ending the press.
    auto pressed = [&](ScrollPart part) {
        if (!tracker || !tracker->active || tracker->part != part)
            return false;
        return HitPart(g, tracker->last) == part;
    };
    RECT a1 = g.arrow1;
    RECT a2 = g.arrow2;
    UINT s1 = vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    UINT s2 = vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    if (!canScroll || (d.disabledArrows & ESB_DISABLE_LTUP))
        s1 |= DFCS_INACTIVE;
    if (!canScroll || (d.disabledArrows & ESB_DISABLE_RTDN))
        s2 |= DFCS_INACTIVE;
    if (pressed(ScrollPart::Arrow1))
        s1 |= DFCS_PUSHED | DFCS_FLAT;
    if (pressed(ScrollPart::Arrow2))
        s2 |= DFCS_PUSHED | DFCS_FLAT;
    DrawFrameControl(dc, &a1, DFC_SCROLL, s1);
    DrawFrameControl(dc, &a2, DFC_SCROLL, s2);
    FillRect(dc, &g.page1,
             GetSysColorBrush(pressed(ScrollPart::Page1) ? COLOR_3DDKSHADOW : COLOR_SCROLLBAR));
    FillRect(dc, &g.page2,
             GetSysColorBrush(pressed(ScrollPart::Page2) ? COLOR_3DDKSHADOW : COLOR_SCROLLBAR));
    // A disabled bar shows plain track where the thumb would be.
    if (canScroll && g.hasThumb) {
        RECT thumb = g.thumb;
        DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    } else {
        FillRect(dc, &g.thumb, GetSysColorBrush(COLOR_SCROLLBAR));
    }
}

// Returns the position after clamping, which may differ from the requested one, or 0 when there is
// no bar data or no info.
int SetInfo(const Target& t, const SCROLLINFO* info, BOOL redraw) {
    ScrollData* d = DataOf(t);
    if (!d || !info)
        return 0;
    if (info->fMask & SIF_RANGE) {
        d->min = info->nMin;
        d->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        d->page = info->nPage;
    if (info->fMask & SIF_POS)
        d->pos = info->nPos;
    // Runs after all fields are copied, so a new range and position given together are checked
    // against each other and not against old values. It also means that a change of page alone can
    // move the position.
    Normalize(*d);
    const int pos = d->pos;
    // A frame bar appears and disappears with its need when the range or page is set: 0..9 with a
    // page of 10 hides it, unless SIF_DISABLENOSCROLL asks to keep it. Setting only the position
    // does not show or hide it.
    if (t.bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
        WindowObject* window = Object(t);
        const DWORD bit = t.bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        const bool shown = (window->style & bit) != 0;
        const bool wanted = CanScroll(*d) || (info->fMask & SIF_DISABLENOSCROLL);
        if (shown != wanted) {
            // This changes the frame, so the separate redraw below is skipped.
            ShowScrollBar(t.hwnd, t.bar, wanted);
            return pos;
        }
    }
    if (redraw)
        Redraw(t);
    return pos;
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_NCCREATE has attached the state, hence the checks in the handlers below.
    auto* control = ui::GetWindowExtension<ScrollBarControl>(hwnd);
    const Target t{hwnd, SB_CTL};
    switch (message) {
    case WM_NCCREATE: {
        auto state = std::make_unique<ScrollBarControl>();
        state->data.max = 0; // a new scroll bar control has an empty range
        ui::SetWindowExtension(hwnd, std::move(state));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (control && dc) {
            RECT bar;
            GetClientRect(hwnd, &bar);
            DrawBar(dc, bar, IsVertical(t), control->data, &control->tracker,
                    IsWindowEnabled(hwnd));
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Takes the focus on a click only if the control can also be reached with the tab key.
        if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP)
            SetFocus(hwnd);
        BeginTrack(t, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        TrackMove(t, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        if (control && control->tracker.active) {
            control->tracker.last = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            EndTrack(t, true);
        }
        return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
        // For WM_CAPTURECHANGED lParam is the window gaining the capture, so taking it again
        // oneself does not end the press. WM_CANCELMODE carries 0 there and does end it.
        if (control && control->tracker.active && reinterpret_cast<HWND>(lParam) != hwnd)
            EndTrack(t, true);
        return 0;
    case WM_KEYDOWN: {
        const bool vertical = IsVertical(t);
        // SB_ENDSCROLL doubles as the mark for a key that does not scroll. Arrow keys across the
        // bar's direction keep it and are ignored.
        WORD code = SB_ENDSCROLL;
        switch (wParam) {
        case VK_UP:
            code = vertical ? SB_LINEUP : SB_ENDSCROLL;
            break;
        case VK_LEFT:
            code = vertical ? SB_ENDSCROLL : SB_LINELEFT;
            break;
        case VK_DOWN:
            code = vertical ? SB_LINEDOWN : SB_ENDSCROLL;
            break;
        case VK_RIGHT:
            code = vertical ? SB_ENDSCROLL : SB_LINERIGHT;
            break;
        case VK_PRIOR:
            code = SB_PAGEUP;
            break;
        case VK_NEXT:
            code = SB_PAGEDOWN;
            break;
        case VK_HOME:
            code = SB_TOP;
            break;
        case VK_END:
            code = SB_BOTTOM;
            break;
        default:
            break;
        }
        if (code != SB_ENDSCROLL && IsBarEnabled(t))
            Send(t, code, 0);
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT ||
            wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_HOME || wParam == VK_END)
            Send(t, SB_ENDSCROLL, 0);
        return 0;
    case WM_GETDLGCODE:
        // Keeps the dialog manager from using the arrow keys to move the focus.
        return DLGC_WANTARROWS;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case SBM_SETPOS:
        return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
        return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // The reply is the old position, read first because the new range may clamp it.
        const int old = GetScrollPos(hwnd, SB_CTL);
        SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam),
                       message == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wParam),
                              reinterpret_cast<int*>(lParam));
    case SBM_ENABLE_ARROWS:
        return EnableScrollBar(hwnd, SB_CTL, static_cast<UINT>(wParam));
    case SBM_SETSCROLLINFO:
        return SetInfo(t, reinterpret_cast<const SCROLLINFO*>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
        return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
    // Turns away SB_BOTH and unknown values, which DataOf would take for the horizontal bar.
    if (bar != SB_CTL && bar != SB_HORZ && bar != SB_VERT)
        return 0;
    return SetInfo(Target{hwnd, bar}, info, redraw);
}

// Fills only the fields named in fMask and leaves the others as the caller set them.
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    if (bar != SB_CTL && bar != SB_HORZ && bar != SB_VERT)
        return FALSE;
    const Target t{hwnd, bar};
    const ScrollData* d = DataOf(t);
    if (!d || !info)
        return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = d->min;
        info->nMax = d->max;
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = d->page;
    if (info->fMask & SIF_POS)
        info->nPos = d->pos;
    if (info->fMask & SIF_TRACKPOS) {
        const ScrollTracker* tracker = TrackerOf(t);
        // The frame bars share a tracker, so the pressed bar must match the one asked about.
        // Outside a drag nTrackPos is simply the current position.
        const bool tracking = tracker && tracker->active && tracker->part == ScrollPart::Thumb &&
                              (bar == SB_CTL || tracker->bar == bar);
        info->nTrackPos = tracking ? d->trackPos : d->pos;
    }
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

// A result of 0 can mean position 0 or failure; GetScrollInfo tells them apart.
int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info;
    info.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    return SetScrollInfo(hwnd, bar, &info, redraw) >= 0 || IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(hwnd, bar, &info))
        return FALSE;
    // Either pointer may be null if the caller wants only one end.
    if (minPos)
        *minPos = info.nMin;
    if (maxPos)
        *maxPos = info.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    WindowObject* window = Find(hwnd);
    if (!window)
        return FALSE;
    // For a control the bar is the window itself, so it is shown or hidden as a whole.
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH)
        bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH)
        bits |= WS_VSCROLL;
    const DWORD style = show ? (window->style | bits) : (window->style & ~bits);
    // Without this return, each call would recalculate the frame although nothing changed.
    if (style == window->style)
        return TRUE;
    window->style = style;
    // Leaves place, size and order alone; SWP_FRAMECHANGED makes the window recalculate its client
    // area to make or free room for the bar.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    auto apply = [&](int which) {
        ScrollData* d = DataOf(Target{hwnd, which});
        if (!d)
            return false;
        // Replaces both arrow flags at once, so passing ESB_ENABLE_BOTH enables both arrows again.
        d->disabledArrows = arrows & ESB_DISABLE_BOTH;
        Redraw(Target{hwnd, which});
        return true;
    };
    if (bar == SB_BOTH)
        return apply(SB_HORZ) && apply(SB_VERT);
    return apply(bar) ? TRUE : FALSE;
}

namespace ui::impl {

// Drops a press silently, with no scroll message or redraw, unlike EndTrack. A repeat timer still
// running stops itself at its next tick.
void ScrollBarsForget(WindowObject* window) {
    if (window->scrollBars)
        window->scrollBars->tracker.active = false;
}

// Goes by the style bits alone, so a disabled bar is hit as well; BeginTrack later refuses the
// press.
LRESULT NonClientScrollHitTest(WindowObject* window, POINT screen) {
    const POINT origin = ScreenOrigin(window);
    const POINT local{screen.x - origin.x, screen.y - origin.y};
    if (window->style & WS_VSCROLL) {
        const RECT bar = BarRect(Target{window->handle, SB_VERT});
        if (PtInRect(&bar, local))
            return HTVSCROLL;
    }
    if (window->style & WS_HSCROLL) {
        const RECT bar = BarRect(Target{window->handle, SB_HORZ});
        if (PtInRect(&bar, local))
            return HTHSCROLL;
    }
    return HTNOWHERE;
}

// A hit other than HTVSCROLL is taken as the horizontal bar, so call this only after a scroll bar
// hit.
void NonClientScrollButtonDown(WindowObject* window, LRESULT hit, POINT screen) {
    const Target t{window->handle, hit == HTVSCROLL ? SB_VERT : SB_HORZ};
    BeginTrack(t, ToLocal(t, screen));
}

bool NonClientScrollTracking(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    return window && window->scrollBars && window->scrollBars->tracker.active;
}

void NonClientScrollMouse(HWND hwnd, POINT screen, bool buttonUp) {
    WindowObject* window = Find(hwnd);
    if (!window || !window->scrollBars)
        return;
    // The bar comes from the tracker and not from the pointer, which may be far outside the bar
    // during a drag.
    const Target t{hwnd, window->scrollBars->tracker.bar};
    const POINT local = ToLocal(t, screen);
    if (buttonUp) {
        // Records the release point first; EndTrack ignores the call if no press is active.
        window->scrollBars->tracker.last = local;
        EndTrack(t, true);
        return;
    }
    TrackMove(t, local);
}

// Ends the press as a release would: a dragged thumb still reports its last track position.
void NonClientScrollCancel(HWND hwnd) {
    WindowObject* window = Find(hwnd);
    if (!window || !window->scrollBars || !window->scrollBars->tracker.active)
        return;
    EndTrack(Target{hwnd, window->scrollBars->tracker.bar}, true);
}

void PaintNonClientScrollBars(WindowObject* window, void* dcPointer) {
    HDC dc = static_cast<HDC>(dcPointer);
    const bool enabled = IsEnabled(window);
    ScrollBarState& bars = WindowBars(window);
    // Each bar gets the shared tracker only if it is the pressed one; otherwise both would show
    // the same part as held.
    const ScrollTracker* tracker = &bars.tracker;
    if (window->style & WS_VSCROLL)
        DrawBar(dc, BarRect(Target{window->handle, SB_VERT}), true, bars.vert,
                tracker->bar == SB_VERT ? tracker : nullptr, enabled);
    if (window->style & WS_HSCROLL)
        DrawBar(dc, BarRect(Target{window->handle, SB_HORZ}), false, bars.horz,
                tracker->bar == SB_HORZ ? tracker : nullptr, enabled);
    // With both bars shown, the square where they meet belongs to neither and has to be filled
    // separately.
    if ((window->style & WS_VSCROLL) && (window->style & WS_HSCROLL)) {
        const RECT& c = window->client;
        RECT corner{c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL),
                    c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

void RegisterScrollBarClass() {
    // CS_DBLCLKS turns a fast second click into WM_LBUTTONDBLCLK, which ScrollBarProc handles as
    // another press, so quick clicking does not lose steps.
    RegisterControlClass("SCROLLBAR", ScrollBarProc, CS_DBLCLKS, IDC_ARROW);
}

} // namespace ui::impl
