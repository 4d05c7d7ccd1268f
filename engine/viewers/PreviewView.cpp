/*
 * Shows the host's pages in a child window and handles their scrolling, panning, zooming and
 * choice of current page. Each operation takes a fresh State() and asks the placement where things
 * lie, so the same code serves one page and the grid. Scrolling by bar, key, wheel or drag ends in
 * ScrollBy, which clamps the move, updates the bar and repaints; UpdateScrollRanges must run
 * whenever the client size, zoom, grid or page count changes. The host supplies page size, count
 * and metafiles, and is told of changes through OnPageViewChanged and OnPageViewScrolled.
 */
#include "engine/viewers/PreviewView.h"

#include "engine/output/EngineResources.h"
#include "engine/viewers/ViewerControl.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <cstdlib>

namespace fvegn {

namespace {

// The 3 stands if the system call fails. The system's setting for scrolling a page at a time is
// the largest UINT, which becomes -1 here; WheelScroll tests for that.
int ReadWheelLines() {
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    return static_cast<int>(lines);
}

} // namespace

CFVPreviewView::CFVPreviewView(CFVPageViewHost& host)
    : m_host(host), m_placement(CFVPagePlacement::ForMode(1)), m_wheelLines(ReadWheelLines()) {}

// The window goes while this object is still whole, so a virtual call made during its destruction
// still reaches this class's overrides and live members.
CFVPreviewView::~CFVPreviewView() {
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

HWND CFVPreviewView::Create(HWND control) {
    return CFVPaneWindow::Create(control, RECT{0, 0, 0, 0},
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
}

// A snapshot: it does not follow later changes, so code that moves the view or changes the page
// must call this again. Without a window the client area is empty.
FVPageViewState CFVPreviewView::State() const {
    FVPageViewState state;
    if (m_hWnd)
        GetClientRect(m_hWnd, &state.client);
    state.page = m_host.PageSize();
    state.pageCount = m_host.PageCount();
    state.currentPage = m_curPageNo;
    state.zoom = m_zoomPercent;
    state.columns = m_colPages;
    state.rows = m_rowPages;
    state.hPos = m_hPos;
    state.vPos = m_vPos;
    return state;
}

void CFVPreviewView::Notify() {
    m_host.OnPageViewChanged();
}

// The ranges come first, because they may show or hide bars and move the positions that the
// repaint and the host then use.
void CFVPreviewView::AfterValueChange() {
    if (!m_hWnd)
        return;
    UpdateScrollRanges();
    InvalidateRect(m_hWnd, nullptr, FALSE);
    Notify();
}

void CFVPreviewView::SetZoom(int zoom) {
    // The zoom is kept in the grid too, although only the single-page placement uses it.
    zoom = std::clamp(zoom, 10, 800);
    if (zoom == m_zoomPercent)
        return;
    m_zoomPercent = static_cast<SHORT>(zoom);
    AfterValueChange();
}

void CFVPreviewView::SetColPages(int columns) {
    columns = std::clamp(columns, 1, 10);
    if (columns == m_colPages)
        return;
    m_colPages = static_cast<SHORT>(columns);
    OnCurPageChanged();
    AfterValueChange();
}

void CFVPreviewView::SetRowPages(int rows) {
    rows = std::clamp(rows, 1, 4);
    if (rows == m_rowPages)
        return;
    m_rowPages = static_cast<SHORT>(rows);
    OnCurPageChanged();
    AfterValueChange();
}

void CFVPreviewView::SetViewMode(LONG mode) {
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    m_placement = CFVPagePlacement::ForMode(mode);
    // Positions mean pixels in one placement and rows of pages in the other.
    m_hPos = 0;
    m_vPos = 0;
    OnCurPageChanged();
    AfterValueChange();
}

void CFVPreviewView::SetCurPage(int page) {
    if (!m_hWnd)
        return;
    const int count = m_host.PageCount();
    if (count <= 0)
        return;
    page = std::clamp(page, 1, count);
    if (page == m_curPageNo)
        return;
    // In the grid only the highlight moves, so just the old and the new ring are repainted and no
    // page between them is played again. The old ring must be invalidated before the scroll below,
    // while its place is still the one on screen. If OnCurPageChanged does scroll, ScrollBy
    // repaints the whole view.
    const bool multi = m_placement->IsMultiPage();
    if (multi)
        InvalidateRing(m_curPageNo);
    m_curPageNo = static_cast<SHORT>(page);
    OnCurPageChanged();
    if (multi)
        InvalidateRing(m_curPageNo);
    else
        InvalidateRect(m_hWnd, nullptr, FALSE);
    Notify();
}

void CFVPreviewView::ResetToFirstPage() {
    m_curPageNo = m_host.PageCount() > 0 ? 1 : 0;
    m_hPos = 0;
    m_vPos = 0;
    if (m_hWnd)
        UpdateScrollRanges();
    Notify();
}

void CFVPreviewView::OnPagesMade(int before, bool firstRemade) {
    const int count = m_host.PageCount();
    // Keeps the current page among those that exist: the first pages turn 0 into 1, and losing
    // them all gives 0 again.
    m_curPageNo = static_cast<SHORT>(std::clamp<int>(m_curPageNo, count > 0 ? 1 : 0, count));
    if (!m_hWnd) {
        Notify();
        return;
    }
    UpdateScrollRanges();
    // Indexes count from 0, so with 4 pages before, the first new one has index 4. A single-page
    // view lists only its current page, so pages added behind it cause no repaint.
    const std::vector<FVShownPage> shown = m_placement->ShownPages(State());
    // Only pages that show anew, or page 1 made again after its draft, are played again.
    const bool newShown =
        std::any_of(shown.begin(), shown.end(),
                    [before](const FVShownPage& page) { return page.index >= before; });
    if (firstRemade || newShown || count < before)
        InvalidateRect(m_hWnd, nullptr, FALSE);
    Notify();
}

// The page is put into a copy of the state, so a ring can be found for a page other than the
// current one. The 4-pixel strips match PageOfFrame and cover the highlight that DrawPage draws,
// without touching the page's inside.
void CFVPreviewView::InvalidateRing(int page) {
    if (page < 1)
        return;
    FVPageViewState state = State();
    state.currentPage = page;
    const RECT cell = m_placement->CurrentPageRect(state);
    const RECT strips[4] = {
        {cell.left, cell.top, cell.right, cell.top + 4},
        {cell.left, cell.bottom - 4, cell.right, cell.bottom},
        {cell.left, cell.top, cell.left + 4, cell.bottom},
        {cell.right - 4, cell.top, cell.right, cell.bottom},
    };
    for (const RECT& strip : strips)
        InvalidateRect(m_hWnd, &strip, FALSE);
}

// Brings the current page into view in the grid. The single-page placement asks for no scroll, so
// the position stays as it is.
void CFVPreviewView::OnCurPageChanged() {
    if (const int rows = m_placement->ScrollToCurrentPage(State()))
        ScrollBy(true, rows);
}

// Measured on the window rectangle and not the client area, so the result does not depend on which
// scroll bars happen to show now.
void CFVPreviewView::ZoomToFit() {
    RECT window{0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(m_hWnd, &window);
    SetZoom(ZoomToFitPage(SIZE{window.right - window.left, window.bottom - window.top},
                          m_host.PageSize()));
}

void CFVPreviewView::ZoomToWidth() {
    RECT window{0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(m_hWnd, &window);
    SetZoom(ZoomToPageWidth(SIZE{window.right - window.left, window.bottom - window.top},
                            m_host.PageSize(), GetSystemMetrics(SM_CXVSCROLL)));
}

void CFVPreviewView::ZoomToHeight() {
    RECT window{0, 0, 0, 0};
    if (m_hWnd)
        GetWindowRect(m_hWnd, &window);
    SetZoom(ZoomToPageHeight(SIZE{window.right - window.left, window.bottom - window.top},
                             m_host.PageSize(), GetSystemMetrics(SM_CYHSCROLL)));
}

RECT CFVPreviewView::GetCurPageRect() const {
    return m_placement->CurrentPageRect(State());
}

void CFVPreviewView::UpdateScrollRanges() {
    // Showing or hiding a bar resizes the client area, which asks for the ranges again: the
    // ranges are set once for the client area the bars they need will leave, and the resizes
    // they cause meanwhile change nothing.
    if (!m_hWnd || m_settingRanges)
        return;
    m_settingRanges = true;
    const int bars[2] = {SB_VERT, SB_HORZ};
    // The second attempt is for bars that left another client area than SettledState expected;
    // there is no third, so the loop cannot go on switching bars.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const FVPageViewState state = SettledState();
        const FVScrollRange ranges[2] = {m_placement->VerticalRange(state),
                                         m_placement->HorizontalRange(state)};
        for (int i = 0; i < 2; ++i) {
            SCROLLINFO info;
            info.fMask = SIF_RANGE | SIF_PAGE;
            info.nMin = 0;
            info.nMax = ranges[i].maximum;
            info.nPage = static_cast<UINT>(std::max(ranges[i].page, 0));
            SetScrollInfo(m_hWnd, bars[i], &info, TRUE);
        }
        RECT client;
        GetClientRect(m_hWnd, &client);
        if (EqualRect(&client, &state.client))
            break;
    }
    m_settingRanges = false;
    // The bars keep their positions within the new ranges.
    m_vPos =
        std::clamp(GetScrollPos(m_hWnd, SB_VERT), 0, m_placement->VerticalRange(State()).Largest());
    m_hPos = std::clamp(GetScrollPos(m_hWnd, SB_HORZ), 0,
                        m_placement->HorizontalRange(State()).Largest());
}

FVPageViewState CFVPreviewView::SettledState() const {
    // A bar shows when its range holds more than a page of it. A bar only takes room, so the
    // bars are added as the room left needs them; what one needs at last, it needed all along.
    auto needs = [](const FVScrollRange& range) {
        return range.page == 0 ? range.maximum > 0 : range.page <= range.maximum;
    };
    FVPageViewState state = State();
    RECT window;
    GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    bool vertical = false;
    bool horizontal = false;
    // One bar can call for the other. A page 800 wide at 100 percent has a range of 832, which a
    // window 840 wide holds, but a vertical bar of 17 leaves 823 and the horizontal bar is needed
    // as well. The flags only go from false to true, so the loop ends after three passes at most.
    for (;;) {
        state.client =
            RECT{0, 0, std::max(width - (vertical ? GetSystemMetrics(SM_CXVSCROLL) : 0), 0),
                 std::max(height - (horizontal ? GetSystemMetrics(SM_CYHSCROLL) : 0), 0)};
        const bool needsVertical = vertical || needs(m_placement->VerticalRange(state));
        const bool needsHorizontal = horizontal || needs(m_placement->HorizontalRange(state));
        if (needsVertical == vertical && needsHorizontal == horizontal)
            return state;
        vertical = needsVertical;
        horizontal = needsHorizontal;
    }
}

// The one place where a scroll position moves by user action. A move that clamps to nothing
// returns before any repaint or message to the host, so callers may pass 0 or overshoot freely.
void CFVPreviewView::ScrollBy(bool vertical, int delta) {
    const FVPageViewState state = State();
    const FVScrollRange range =
        vertical ? m_placement->VerticalRange(state) : m_placement->HorizontalRange(state);
    int& position = vertical ? m_vPos : m_hPos;
    const int target = std::clamp(position + delta, 0, range.Largest());
    if (target == position)
        return;
    const int moved = target - position;
    position = target;
    if (!m_hWnd)
        return;
    SetScrollPos(m_hWnd, vertical ? SB_VERT : SB_HORZ, target, TRUE);
    if (m_placement->IsMultiPage()) {
        if (vertical) {
            // The first page shown becomes current when the current one went off screen.
            const FVPageViewState scrolled = State();
            // With 3 columns, 2 rows and page 2 current, scrolling from row 0 to row 1 shows pages
            // 4 to 9, so page 4 becomes current. When the scroll came from OnCurPageChanged, the
            // current page is on screen afterwards and stays.
            if (m_curPageNo > 0 && m_placement->ScrollToCurrentPage(scrolled) != 0)
                m_curPageNo = static_cast<SHORT>(
                    std::min(scrolled.vPos * std::max<int>(m_colPages, 1) + 1, m_host.PageCount()));
            InvalidateRect(m_hWnd, nullptr, FALSE);
            UpdateWindow(m_hWnd);
            Notify();
        }
    } else {
        // Pixels already drawn are shifted and only the uncovered strip is invalidated, so little
        // of the page is painted again. UpdateWindow paints that strip at once, which keeps the
        // page moving with the drag or thumb.
        ScrollWindowEx(m_hWnd, vertical ? 0 : -moved, vertical ? -moved : 0, nullptr, nullptr,
                       nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
        UpdateWindow(m_hWnd);
    }
    m_host.OnPageViewScrolled();
}

void CFVPreviewView::ScrollTo(bool vertical, int position) {
    ScrollBy(vertical, position - (vertical ? m_vPos : m_hPos));
}

void CFVPreviewView::OnScrollMessage(bool vertical, WORD code) {
    const FVPageViewState state = State();
    const FVScrollRange range =
        vertical ? m_placement->VerticalRange(state) : m_placement->HorizontalRange(state);
    // The thumb's position is read from the bar because the message itself carries only 16 bits of
    // it, too few for a tall page in pixels.
    SCROLLINFO info;
    info.fMask = SIF_PAGE | SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(m_hWnd, vertical ? SB_VERT : SB_HORZ, &info);
    int delta = 0;
    switch (code) {
    case SB_LINEUP:
        delta = -range.line;
        break;
    case SB_LINEDOWN:
        delta = range.line;
        break;
    case SB_PAGEUP:
        delta = -static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        delta = static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
        delta = info.nTrackPos - (vertical ? m_vPos : m_hPos);
        break;
    // Other codes, such as the end of scrolling, leave the delta at 0, and ScrollBy then does
    // nothing.
    default:
        break;
    }
    ScrollBy(vertical, delta);
}

// Ctrl changes the axis for Page Up, Page Down, Home and End, but the step for the arrows. Page
// keys go up and down, or sideways with Ctrl; Home and End go sideways, or to the top and bottom
// with Ctrl. In the grid the sideways moves do nothing, as its horizontal range is empty.
void CFVPreviewView::KeyScroll(UINT key, bool ctrl) {
    const FVPageViewState state = State();
    const FVScrollRange vertical = m_placement->VerticalRange(state);
    const FVScrollRange horizontal = m_placement->HorizontalRange(state);
    switch (key) {
    case VK_PRIOR:
        ctrl ? ScrollBy(false, -horizontal.page) : ScrollBy(true, -vertical.page);
        break;
    case VK_NEXT:
        ctrl ? ScrollBy(false, horizontal.page) : ScrollBy(true, vertical.page);
        break;
    case VK_END:
        ctrl ? ScrollTo(true, vertical.Largest()) : ScrollTo(false, horizontal.Largest());
        break;
    case VK_HOME:
        ctrl ? ScrollTo(true, 0) : ScrollTo(false, 0);
        break;
    case VK_LEFT:
        ScrollBy(false, -(ctrl ? horizontal.page : horizontal.line));
        break;
    case VK_RIGHT:
        ScrollBy(false, ctrl ? horizontal.page : horizontal.line);
        break;
    case VK_UP:
        ScrollBy(true, -(ctrl ? vertical.page : vertical.line));
        break;
    case VK_DOWN:
        ScrollBy(true, ctrl ? vertical.page : vertical.line);
        break;
    default:
        break;
    }
}

void CFVPreviewView::WheelScroll(WPARAM wParam) {
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    const FVScrollRange range = m_placement->VerticalRange(State());
    const bool byPage = m_wheelLines == -1;
    int step = byPage ? range.page : range.line;
    if (delta > 0)
        step = -step;
    // 120 is one notch of the wheel. A notch at 3 lines gives 360 and so three steps, 72 pixels in
    // single-page mode or three rows in the grid. A smaller turn still makes at least one step
    // unless the setting is 0 lines.
    const int notches = byPage ? std::abs(delta) : std::abs(delta) * m_wheelLines;
    int total = 0;
    for (int i = 0; i < notches; i += 120)
        total += step;
    ScrollBy(true, total);
}

void CFVPreviewView::OnPaint(const PAINTSTRUCT& paint) {
    HDC dc = paint.hdc;
    const RECT& update = paint.rcPaint;
    RECT client;
    GetClientRect(m_hWnd, &client);
    const FVPageViewState state = State();
    const std::vector<FVShownPage> shown =
        m_host.PageCount() > 0 ? m_placement->ShownPages(state) : std::vector<FVShownPage>{};
    // The background around the pages.
    HRGN background = CreateRectRgnIndirect(&client);
    // Pages are cut out of the background so that they are not first painted grey and then white.
    // Only the page inside the ring is cut out, so the background also wipes an old highlight off
    // the ring.
    for (const FVShownPage& page : shown) {
        const RECT inner = PageOfFrame(page.frame);
        HRGN pageRegion = CreateRectRgnIndirect(&inner);
        CombineRgn(background, background, pageRegion, RGN_DIFF);
        DeleteObject(pageRegion);
    }
    FillRgn(dc, background, GetSysColorBrush(COLOR_BTNSHADOW));
    DeleteObject(background);
    for (const FVShownPage& page : shown)
        DrawPage(dc, page.index, page.frame, update);
}

void CFVPreviewView::DrawPage(HDC dc, int index, const RECT& frame, const RECT& update) {
    RECT page = PageOfFrame(frame);
    RECT visible;
    // A page the paint does not reach is not played.
    if (IntersectRect(&visible, &page, &update)) {
        FillRect(dc, &page, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // A page without a metafile stays blank white. The metafile is stretched to the rectangle,
        // which is how the zoom takes effect, and it is not deleted here.
        if (HENHMETAFILE metafile = m_host.Page(index))
            PlayEnhMetaFile(dc, metafile, &page);
    }
    // FrameRect draws inside its rectangle, so moving the corner out by 1 puts the left and top
    // edges outside the page but the right and bottom ones on its last pixels. The two pen lines
    // add those edges just outside the page.
    page.left -= 1;
    page.top -= 1;
    FrameRect(dc, &page, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, page.left, page.bottom, nullptr);
    LineTo(dc, page.right, page.bottom);
    MoveToEx(dc, page.right, page.top, nullptr);
    LineTo(dc, page.right, page.bottom);
    SelectObject(dc, previous);
    DeleteObject(pen);
    // Drawn one pixel beyond the black edge and still within the 4-pixel ring, which
    // InvalidateRing relies on.
    if (index + 1 == m_curPageNo) {
        const RECT highlight{page.left - 1, page.top - 1, page.right + 2, page.bottom + 2};
        FrameRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

void CFVPreviewView::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // The hit test is done before anything below scrolls or changes the mode, so the host hears
    // about the page the user actually pointed at.
    const int page = m_placement->PageFromPoint(State(), point);
    POINT inControl = point;
    MapWindowPoints(m_hWnd, m_host.ControlWindow(), &inControl, 1);
    switch (message) {
    case WM_LBUTTONDOWN:
        SetCapture(m_hWnd);
        m_dragging = true;
        m_lastPoint = point;
        // Kept so that CancelPan can put the view back where the drag began.
        m_panStart = POINT{m_hPos, m_vPos};
        UpdateCursor();
        SetFocus(m_host.ControlWindow());
        m_host.OnPageViewMouse(message, wParam, inControl, page != 0);
        // A click on a page of the grid makes it current; on nothing it changes nothing.
        if (m_placement->IsMultiPage() && page != 0)
            SetCurPage(page);
        return;
    case WM_MOUSEMOVE:
        // The page follows the pointer: moving from 100 to 130 scrolls by -30, which shifts the
        // page 30 pixels to the right. Each move is measured from the last one, so m_lastPoint is
        // updated even when nothing scrolls.
        if (m_dragging && !m_placement->IsMultiPage()) {
            ScrollBy(false, m_lastPoint.x - point.x);
            ScrollBy(true, m_lastPoint.y - point.y);
        }
        m_lastPoint = point;
        m_host.OnPageViewMouse(message, wParam, inControl, page != 0);
        return;
    case WM_LBUTTONUP:
        ReleaseCapture();
        m_dragging = false;
        UpdateCursor();
        m_host.OnPageViewMouse(message, wParam, inControl, page != 0);
        return;
    case WM_LBUTTONDBLCLK:
        m_host.ToggleViewMode();
        m_host.OnPageViewMouse(message, wParam, inControl, page != 0);
        return;
    default:
        m_host.OnPageViewMouse(message, wParam, inControl, page != 0);
        return;
    }
}

// Ends a drag and returns to the position it started from, unlike a button release, which keeps
// the new one. The scrolls are differences from the present position, since ScrollBy takes a
// delta. The cursor is updated last, when m_dragging is already false.
void CFVPreviewView::CancelPan() {
    if (!m_dragging)
        return;
    m_dragging = false;
    ScrollBy(false, m_panStart.x - m_hPos);
    ScrollBy(true, m_panStart.y - m_vPos);
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    UpdateCursor();
}

void CFVPreviewView::UpdateCursor() {
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    RECT client;
    GetClientRect(m_hWnd, &client);
    // The client test is needed because a page's rectangle can reach beyond the view, under the
    // scroll bars or past the window's edge.
    const bool overPage = !m_placement->IsMultiPage() && PtInRect(&client, point) &&
                          m_placement->PageFromPoint(State(), point) != 0;
    if (!overPage) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        return;
    }
    const WORD cursor = m_dragging ? IDC_FV_PAGE_DRAG : IDC_FV_PAGE_HAND;
    SetCursor(LoadCursor(EngineInstance(), MAKEINTRESOURCE(cursor)));
}

bool CFVPreviewView::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result) {
    *result = 0;
    if (IsMouseMessage(message)) {
        OnMouse(message, wParam, lParam);
        return true;
    }
    switch (message) {
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_SIZE:
        UpdateScrollRanges();
        return true;
    case WM_VSCROLL:
    case WM_HSCROLL:
        OnScrollMessage(message == WM_VSCROLL, LOWORD(wParam));
        return true;
    case WM_MOUSEWHEEL:
        WheelScroll(wParam);
        return true;
    case WM_SETTINGCHANGE:
        m_wheelLines = ReadWheelLines();
        return true;
    case WM_SETCURSOR:
        // The message also arrives for child windows under the pointer; those are left to choose
        // their own cursor.
        if (reinterpret_cast<HWND>(wParam) != m_hWnd)
            return false;
        UpdateCursor();
        *result = 1;
        return true;
    // Capture can be taken by another window without a button release. The drag ends here, or
    // later moves would go on panning with the button up; the position reached is kept.
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return true;
    default:
        return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
    }
}

} // namespace fvegn
