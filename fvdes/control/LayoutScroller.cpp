/*
 * Scrolls the layout canvas inside its parent window and lets a band's height be changed by
 * dragging its lower edge. Wheel, keys and scroll bars are all turned into a pixel step and pass
 * through ScrollBy, which clamps it, moves the bar and shifts the canvas window the opposite way.
 * During a drag the sizing object draws a line over the scroller, and a timer scrolls while the
 * mouse is outside the view, adding extra room below the canvas when the range runs out. The band
 * itself gets its new height only in Finish, so a cancelled drag has nothing to restore.
 */
#include "fvdes/control/LayoutScroller.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/Timers.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace fvdes {

// Scroller

CFVLayoutScroller::CFVLayoutScroller(CFVDesigner& designer, CFVLayoutCanvas& canvas)
    : m_designer(designer), m_canvas(canvas) {
    ReadWheelScrollLines();
}

void CFVLayoutScroller::ReadWheelScrollLines() {
    UINT lines = 3;
    // The largest unsigned value is the system's setting for scrolling a page at a time, kept here
    // as -1. If the call fails, the earlier setting stays.
    if (SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        m_wheelLines = lines == 0xFFFFFFFFu ? -1 : static_cast<int>(lines);
}

void CFVLayoutScroller::OnCreate() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    // Set before the canvas window is created, because messages sent during the creation may
    // already need the scroller.
    m_canvas.SetScroller(this);
    m_canvas.Create(m_hWnd, client,
                    WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP);
    // The toolbar is a child of the canvas window, so that window has to exist first.
    m_canvas.CreateColumnToolbar();
}

void CFVLayoutScroller::OnSize(int, int) {
    RecalcScrollRanges();
}

int CFVLayoutScroller::Position(int bar) const {
    return m_hWnd ? GetScrollPos(m_hWnd, bar) : 0;
}

int CFVLayoutScroller::LargestPosition(int bar) const {
    if (!m_hWnd)
        return 0;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(m_hWnd, bar, &info);
    if (info.nMax < 1)
        return 0;
    // The last position at which the page still ends on the range's end: a maximum of 999 with a
    // page of 400 gives 600. A page larger than the range gives 0.
    return std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
}

void CFVLayoutScroller::RecalcScrollRanges() {
    if (!m_hWnd)
        return;
    // The old positions are remembered because both bars are set to 0 while the ranges change.
    // They are offered again at the end, and the difference to what the bars accept tells how far
    // the canvas has to move.
    const int oldH = GetScrollPos(m_hWnd, SB_HORZ);
    const int oldV = GetScrollPos(m_hWnd, SB_VERT);
    SetScrollPos(m_hWnd, SB_HORZ, 0, FALSE);
    SetScrollPos(m_hWnd, SB_VERT, 0, FALSE);
    RECT client{};
    GetClientRect(m_hWnd, &client);
    RECT canvas{};
    if (m_canvas.m_hWnd)
        GetClientRect(m_canvas.m_hWnd, &canvas);
    CFVReportDesign* root = m_designer.Root();
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    // The extra height counts as part of the content, which lets a drag scroll past the real end
    // of the canvas. Without a report the range is empty.
    info.nMax = root ? m_extraHeight + canvas.bottom + gdi::ScaleForScreen(17) : 0;
    info.nPage = static_cast<UINT>(std::max(0L, static_cast<long>(client.bottom)));
    SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
    info.nMax = root ? root->PrintableWidthPixels() + m_extraWidth + gdi::ScaleForScreen(20) : 0;
    info.nPage = static_cast<UINT>(std::max(0L, static_cast<long>(client.right)));
    SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
    // The bars clamp the positions; the canvas follows what they kept.
    SetScrollPos(m_hWnd, SB_HORZ, oldH, TRUE);
    SetScrollPos(m_hWnd, SB_VERT, oldV, TRUE);
    const int newH = GetScrollPos(m_hWnd, SB_HORZ);
    const int newV = GetScrollPos(m_hWnd, SB_VERT);
    // If the old position was 300 and the shorter range keeps only 180, the canvas moves down by
    // 120 and so stays in line with the bar.
    MoveCanvas(oldH - newH, oldV - newV);
}

// Shifts the canvas window by the given pixels without changing its size; a positive value moves
// it right or down, which corresponds to a smaller scroll position.
void CFVLayoutScroller::MoveCanvas(int dx, int dy) {
    if (!m_canvas.m_hWnd)
        return;
    RECT rect{};
    GetWindowRect(m_canvas.m_hWnd, &rect);
    // The window rectangle comes in screen coordinates, while MoveWindow expects those of the
    // parent.
    MapWindowPoints(nullptr, m_hWnd, &rect);
    if (!IsRectEmpty(&rect) && (dx != 0 || dy != 0)) {
        OffsetRect(&rect, dx, dy);
        MoveWindow(m_canvas.m_hWnd, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, TRUE);
    }
    // The rulers follow.
    m_designer.Core().Notify(NotifyViewChanged);
}

bool CFVLayoutScroller::ScrollBy(int bar, int delta) {
    if (!m_hWnd)
        return false;
    const int current = GetScrollPos(m_hWnd, bar);
    // The largest position is read anew each time, so a step after a range change is clamped to
    // the current range.
    const int next = std::clamp(current + delta, 0, LargestPosition(bar));
    if (next == current)
        return false;
    SetScrollPos(m_hWnd, bar, next, TRUE);
    if (bar == SB_HORZ)
        MoveCanvas(current - next, 0);
    else
        MoveCanvas(0, current - next);
    InvalidateRect(m_hWnd, nullptr, FALSE);
    // Repaints at once and does not wait for the queue, so the uncovered margin keeps up with
    // quick scrolling.
    UpdateWindow(m_hWnd);
    return true;
}

// Turns a scroll bar request into a signed pixel distance for ScrollBy. Page steps use the bar's
// page size, which RecalcScrollRanges keeps equal to the client area.
int CFVLayoutScroller::RequestStep(int bar, int request) const {
    SCROLLINFO info;
    info.fMask = SIF_ALL;
    GetScrollInfo(m_hWnd, bar, &info);
    switch (request) {
    case SB_LINEUP:
        return -kLineStep;
    case SB_LINEDOWN:
        return kLineStep;
    case SB_PAGEUP:
        return -static_cast<int>(info.nPage);
    case SB_PAGEDOWN:
        return static_cast<int>(info.nPage);
    case SB_THUMBTRACK:
        // The tracking position is taken from the bar and not from the message, whose position has
        // only 16 bits.
        return info.nTrackPos - info.nPos;
    default:
        // Requests without a step of their own, such as the end of scrolling, give 0, and ScrollBy
        // then changes nothing.
        return 0;
    }
}

void CFVLayoutScroller::OnWheel(int delta) {
    // The count is a 16-bit value, as the message carries it.
    const int n = static_cast<int16_t>(m_wheelLines < 0 ? std::abs(delta)
                                                       : std::abs(delta) * m_wheelLines);
    if (n < 1)
        return;
    // Rounded up, so a small turn still scrolls. A delta of 120 with 3 lines gives 360 and so 3
    // line steps; a delta of 30 gives 90 and so 1.
    const int requests = (n + WHEEL_DELTA - 1) / WHEEL_DELTA;
    const int request = m_wheelLines < 0 ? (delta > 0 ? SB_PAGEUP : SB_PAGEDOWN)
                                         : (delta > 0 ? SB_LINEUP : SB_LINEDOWN);
    for (int i = 0; i < requests; ++i)
        ScrollBy(SB_VERT, RequestStep(SB_VERT, request));
}

bool CFVLayoutScroller::ScrollByKey(int keys, UINT key) {
    const bool ctrl = (keys & FVReuse::kCtrlKeyState) != 0;
    switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
        // Ctrl swaps the axis: the page keys scroll vertically and with Ctrl horizontally, while
        // Home and End below do it the other way round.
        const int bar = ctrl ? SB_HORZ : SB_VERT;
        ScrollBy(bar, RequestStep(bar, key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN));
        // A scrolling key counts as handled even when the view is already at its end and nothing
        // moved.
        return true;
    }
    case VK_END: {
        const int bar = ctrl ? SB_VERT : SB_HORZ;
        ScrollBy(bar, LargestPosition(bar) - Position(bar));
        return true;
    }
    case VK_HOME: {
        const int bar = ctrl ? SB_VERT : SB_HORZ;
        ScrollBy(bar, -Position(bar));
        return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        const int bar = key == VK_LEFT || key == VK_RIGHT ? SB_HORZ : SB_VERT;
        const bool back = key == VK_LEFT || key == VK_UP;
        // For the arrow keys Ctrl keeps the axis and enlarges the step from a line to a page.
        const int request = ctrl ? (back ? SB_PAGEUP : SB_PAGEDOWN)
                                 : (back ? SB_LINEUP : SB_LINEDOWN);
        ScrollBy(bar, RequestStep(bar, request));
        return true;
    }
    default:
        return false;
    }
}

void CFVLayoutScroller::SetExtraHeight(int height) {
    if (height == m_extraHeight)
        return;
    m_extraHeight = height;
    RecalcScrollRanges();
}

void CFVLayoutScroller::ResetExtraRoom() {
    // Cleared before the height, so a recalculation started by the height change sees both at
    // zero.
    m_extraWidth = 0;
    SetExtraHeight(0);
}

void CFVLayoutScroller::OnPaint(const PAINTSTRUCT& paint) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    RECT canvas{};
    if (m_canvas.m_hWnd) {
        GetWindowRect(m_canvas.m_hWnd, &canvas);
        MapWindowPoints(nullptr, m_hWnd, &canvas);
    }
    HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
    // Only the areas right of and below the canvas are painted, as the canvas covers the rest
    // itself. Without a canvas window its rectangle is empty and both areas span the whole client.
    const RECT right{std::max(client.left, canvas.right), client.top, client.right, client.bottom};
    const RECT below{client.left, std::max(client.top, canvas.bottom), client.right, client.bottom};
    if (!IsRectEmpty(&right))
        FillRect(paint.hdc, &right, shadow);
    if (!IsRectEmpty(&below))
        FillRect(paint.hdc, &below, shadow);
}

bool CFVLayoutScroller::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result) {
    switch (message) {
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        const int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        ScrollBy(bar, RequestStep(bar, LOWORD(wParam)));
        *result = 0;
        return true;
    }
    case WM_MOUSEWHEEL:
        OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        *result = 0;
        return true;
    case WM_SETTINGCHANGE:
        // The user may have changed the wheel setting; the message then still goes on to the base
        // class.
        ReadWheelScrollLines();
        break;
    default:
        break;
    }
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

// Band sizing

CFVBandSizing::~CFVBandSizing() {
    // A running timer would otherwise go on sending ticks to the canvas window.
    StopTimer();
}

CFVPanelElement* CFVBandSizing::SizerAt(int x, int y) const {
    for (CFVPanelElement* band : m_canvas.Panels())
        if (band->HitTestSizer(x, y))
            return band;
    return nullptr;
}

int CFVBandSizing::StripBottom() const {
    return m_band ? m_band->GetStripRect().bottom : 0;
}

bool CFVBandSizing::BeginAt(int x, int y) {
    CFVPanelElement* band = SizerAt(x, y);
    if (!band)
        return false;
    // A set m_band is what marks a drag as active: MoveTo, OnTimer, Finish and Cancel do nothing
    // without it.
    m_band = band;
    // With the capture, moves and the button-up reach the canvas even when the mouse leaves it,
    // which autoscrolling depends on.
    SetCapture(m_canvas.m_hWnd);
    if (CFVLayoutScroller* scroller = m_canvas.Scroller())
        scroller->ResetExtraRoom();
    // No line position equals -1, so the first MoveLine does not take the line for unchanged and
    // draws it.
    m_line = -1;
    m_shown.reset();
    MoveLine(band->GetCanvasRect().bottom);
    return true;
}

void CFVBandSizing::ToggleShownLine() {
    CFVLayoutScroller* scroller = m_canvas.Scroller();
    // One call draws the line and a second with the same points removes it. The points are
    // therefore stored in scroller coordinates and not worked out again when the line is taken
    // away.
    if (m_shown && scroller)
        ui::OverlayToggleLine(scroller->m_hWnd, m_shown->first, m_shown->second, 2);
}

namespace {

// The heights a band's lower edge may be dragged to, in pixels: no shorter than its boxes need to
// stay inside it, and a page header or footer no taller than its margin, where it prints.
std::pair<int, int> DraggedHeightRange(const CFVPanelElement& panel) {
    const auto* band = dynamic_cast<const CFVBandDesign*>(&panel);
    const int least = band ? band->LeastHeight().Pixels() : 0;
    const CFVLength* margin = PageSectionMargin(panel);
    // The upper limit is raised to the least height where needed, so the range is never reversed:
    // boxes needing 60 pixels under a margin of 40 give 60 to 60. Clamping in MoveLine relies on
    // this order.
    return {least, margin ? std::max(least, margin->Pixels()) : INT_MAX};
}

} // namespace

void CFVBandSizing::MoveLine(int y) {
    int line = std::max(y, StripBottom());
    if (m_band) {
        const auto [least, most] = DraggedHeightRange(*m_band);
        // The limits are heights, so the line is clamped as a distance from the strip's bottom.
        // With the strip ending at 100 and a least height of 60, a mouse at 150 puts the line at
        // 160.
        line = std::clamp(line - StripBottom(), least, most) + StripBottom();
    }
    if (line == m_line)
        return;
    // Takes the old line away before m_line and m_shown change; with nothing shown it has no
    // effect.
    ToggleShownLine();
    m_shown.reset();
    m_line = line;
    CFVLayoutScroller* scroller = m_canvas.Scroller();
    if (!scroller || !scroller->m_hWnd || !m_canvas.m_hWnd || m_line <= 0)
        return;
    POINT from{0, m_line};
    POINT to{m_canvas.ClientWidth(), m_line};
    MapWindowPoints(m_canvas.m_hWnd, scroller->m_hWnd, &from, 1);
    MapWindowPoints(m_canvas.m_hWnd, scroller->m_hWnd, &to, 1);
    RECT client{};
    GetClientRect(scroller->m_hWnd, &client);
    // A line outside the view is not drawn, but m_line keeps its place, so Finish still gets the
    // right height.
    if (from.y < client.top || from.y >= client.bottom)
        return;
    m_shown = std::make_pair(from, to);
    ToggleShownLine();
}

void CFVBandSizing::MoveTo(int x, int y) {
    if (!m_band)
        return;
    CFVLayoutScroller* scroller = m_canvas.Scroller();
    if (scroller && scroller->m_hWnd) {
        POINT point{x, y};
        MapWindowPoints(m_canvas.m_hWnd, scroller->m_hWnd, &point, 1);
        RECT client{};
        GetClientRect(scroller->m_hWnd, &client);
        // Kept in scroller coordinates for OnTimer, which scrolls while the mouse stands still and
        // no move message brings a new position.
        m_lastScrollerY = point.y;
        if (point.y >= client.bottom) {
            m_down = true;
            // The distance outside the view becomes the speed. The added 1 makes the first row
            // below the view count as 1, as the first row above it does.
            StartTimer(point.y - client.bottom + 1);
        } else if (point.y < client.top) {
            // Scrolling up starts only when there is something above to scroll to.
            if (scroller->Position(SB_VERT) >= 1) {
                m_down = false;
                StartTimer(client.top - point.y);
            }
        } else {
            StopTimer();
        }
    }
    MoveLine(y);
}

void CFVBandSizing::StartTimer(int speed) {
    StopTimer();
    speed = std::max(speed, 1);
    // The farther out the mouse, the shorter the period: 1 pixel gives 1000 milliseconds, 50
    // pixels give 20.
    m_timerPeriod = static_cast<UINT>(1000 / speed);
    SetTimer(m_canvas.m_hWnd, kAutoscrollTimer, m_timerPeriod, nullptr);
}

void CFVBandSizing::StopTimer() {
    // A period of 0 means that no timer is running, so stopping twice does no harm.
    if (m_timerPeriod == 0)
        return;
    if (m_canvas.m_hWnd)
        KillTimer(m_canvas.m_hWnd, kAutoscrollTimer);
    m_timerPeriod = 0;
}

void CFVBandSizing::OnTimer() {
    CFVLayoutScroller* scroller = m_canvas.Scroller();
    if (!m_band || !scroller)
        return;
    const int step = CFVLayoutScroller::kLineStep;
    if (m_down) {
        // When the next step would go past the end, the range grows by that step first, since
        // ScrollBy would otherwise clamp it.
        if (scroller->Position(SB_VERT) + step > scroller->LargestPosition(SB_VERT))
            scroller->SetExtraHeight(scroller->ExtraHeight() + step);
        scroller->ScrollBy(SB_VERT, step);
    } else {
        if (scroller->Position(SB_VERT) <= 0) {
            StopTimer();
            return;
        }
        // Going back up gives the extra room back step by step, never below 0.
        scroller->SetExtraHeight(std::max(0, scroller->ExtraHeight() - step));
        scroller->ScrollBy(SB_VERT, -step);
    }
    // The line stays under the mouse, which now points at another canvas y.
    POINT point{0, m_lastScrollerY};
    MapWindowPoints(scroller->m_hWnd, m_canvas.m_hWnd, &point, 1);
    ToggleShownLine();
    m_shown.reset();
    const int y = point.y;
    // Forces MoveLine to draw again even if the clamped position on the canvas is the same,
    // because the canvas has moved under the scroller.
    m_line = -1;
    MoveLine(y);
}

void CFVBandSizing::End() {
    StopTimer();
    // No band first: giving up the capture comes back here as a cancel.
    m_band = nullptr;
    // Checked so that a capture some other window has taken meanwhile is left alone.
    if (GetCapture() == m_canvas.m_hWnd)
        ReleaseCapture();
    if (CFVLayoutScroller* scroller = m_canvas.Scroller())
        scroller->ResetExtraRoom();
    ToggleShownLine();
    m_shown.reset();
}

void CFVBandSizing::Finish() {
    // Kept in a local, as End clears m_band before the height is applied.
    CFVPanelElement* band = m_band;
    if (!band)
        return;
    const int height = m_line - band->GetStripRect().bottom;
    End();
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    const int snapped = root->SnapToGridY(height);
    // Stopped at the least height or the margin, or snapped past it, the band takes it in units
    // as well: its lowest box then ends on its edge.
    const auto* bandDesign = dynamic_cast<const CFVBandDesign*>(band);
    const CFVLength* margin = PageSectionMargin(*band);
    const CFVLength least = bandDesign ? bandDesign->LeastHeight() : CFVLength{};
    // The smaller of the raw and the snapped height decides. With a least height of 63, a drag to
    // 66 that snaps to 60 takes the least height. This test comes before the margin, so a band
    // whose boxes need more than the margin keeps room for them.
    if (bandDesign && std::min(height, snapped) <= least.Pixels()) {
        // Held by its boxes where it stands, the band keeps its height and leaves no undo step.
        if (least == bandDesign->Height())
            return;
        SetBandHeightWithUndo(*band, least);
    } else if (margin && std::max(height, snapped) >= margin->Pixels()) {
        SetBandHeightWithUndo(*band, *margin);
    } else {
        SetBandHeightWithUndo(*band, snapped);
    }
    m_designer.Core().Notify(NotifyValuesChanged);
}

void CFVBandSizing::Cancel() {
    // The check makes this harmless outside a drag, which matters because losing the focus or the
    // capture calls it at any time.
    if (m_band)
        End();
}

} // namespace fvdes
