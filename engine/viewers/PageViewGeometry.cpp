/*
 * Turns a snapshot of the view's state into page frames, hit tests, scroll ranges and zoom
 * percentages. ForMode picks one of two placements that keep no state of their own, so painting,
 * hit testing and scrolling agree as long as they are given the same FVPageViewState. Frames
 * include the ring around a page; hit testing shrinks them with PageOfFrame first, so a point on
 * the ring belongs to no page. The scroll ranges follow the Windows scroll bar convention, in
 * which the last reachable position is maximum - page + 1.
 */
#include "engine/viewers/PageViewGeometry.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/Rects.h"

#include <algorithm>

namespace fvegn {

namespace {

int RectWidth(const RECT& rect) {
    return rect.right - rect.left;
}
int RectHeight(const RECT& rect) {
    return rect.bottom - rect.top;
}

bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

class SinglePagePlacement final : public CFVPagePlacement {
public:
    bool IsMultiPage() const override { return false; }

    std::vector<FVShownPage> ShownPages(const FVPageViewState& state) const override {
        if (state.currentPage < 1 || state.currentPage > state.pageCount)
            return {};
        return {{state.currentPage - 1, CurrentPageRect(state)}};
    }

    RECT CurrentPageRect(const FVPageViewState& state) const override {
        const SIZE framed = FramedSize(state);
        const RECT& c = state.client;
        // A frame smaller than the view is centred; a larger one starts 12 pixels in and is moved
        // by the scroll position. In a view 600 wide, a frame of 808 would centre at -104, so it
        // starts at 12. Its range is 832 with a page of 600, so hPos ends at 233, where the
        // frame's right edge stands at 587.
        const int x = std::max((c.left + c.right - framed.cx) / 2, c.left + 12);
        const int y = std::max((c.top + c.bottom - framed.cy) / 2, c.top + 12);
        return RECT{x - state.hPos, y - state.vPos, x - state.hPos + framed.cx,
                    y - state.vPos + framed.cy};
    }

    int PageFromPoint(const FVPageViewState& state, POINT point) const override {
        return Contains(PageOfFrame(CurrentPageRect(state)), point) ? state.currentPage : 0;
    }

    FVScrollRange HorizontalRange(const FVPageViewState& state) const override {
        return {FramedSize(state).cx + 24, RectWidth(state.client), 24};
    }
    FVScrollRange VerticalRange(const FVPageViewState& state) const override {
        return {FramedSize(state).cy + 24, RectHeight(state.client), 24};
    }

private:
    // The 8 is the 4-pixel ring on both sides and must stay in step with PageOfFrame. The ranges
    // add 24 more for the 12-pixel gap at either end.
    static SIZE FramedSize(const FVPageViewState& state) {
        return SIZE{MulDiv(state.page.cx, state.zoom, 100) + 8,
                    MulDiv(state.page.cy, state.zoom, 100) + 8};
    }
};

class MultiPagePlacement final : public CFVPagePlacement {
public:
    bool IsMultiPage() const override { return true; }

    std::vector<FVShownPage> ShownPages(const FVPageViewState& state) const override {
        std::vector<FVShownPage> shown;
        const int columns = Columns(state);
        for (int j = 0; j < Rows(state); ++j) {
            for (int i = 0; i < columns; ++i) {
                // vPos counts rows of pages, so the grid starts at page index vPos * columns. The
                // first index past the last page ends the list, which leaves the rest of the grid
                // empty.
                const long long index = i + (static_cast<long long>(j) + state.vPos) * columns;
                if (index >= state.pageCount)
                    return shown;
                shown.push_back({static_cast<int>(index), Cell(state, i, j)});
            }
        }
        return shown;
    }

    RECT CurrentPageRect(const FVPageViewState& state) const override {
        const int columns = Columns(state);
        const int n = state.currentPage;
        return Cell(state, (n - 1) % columns, (n - 1 - state.vPos * columns) / columns);
    }

    int PageFromPoint(const FVPageViewState& state, POINT point) const override {
        for (const FVShownPage& page : ShownPages(state)) {
            if (Contains(PageOfFrame(page.frame), point))
                return page.index + 1;
        }
        return 0;
    }

    FVScrollRange HorizontalRange(const FVPageViewState&) const override { return {0, 0, 0}; }
    FVScrollRange VerticalRange(const FVPageViewState& state) const override {
        // Counted in rows: 20 pages in 3 columns give a maximum of 6, and with 2 rows shown the
        // last position is 5, where rows 5 and 6 are on screen.
        return {std::max(state.pageCount - 1, 0) / Columns(state), Rows(state), 1};
    }

    int ScrollToCurrentPage(const FVPageViewState& state) const override {
        const int columns = Columns(state);
        const long long current = state.currentPage;
        const bool shown = current > static_cast<long long>(state.vPos) * columns &&
                           current <= static_cast<long long>(columns) * (state.vPos + Rows(state));
        // The result puts the page's row at the top of the view. With 3 columns, 2 rows and vPos
        // 0, pages 1 to 6 show; page 8 gives 7 / 3 - 0 = 2. Pages before the view give a negative
        // scroll.
        return shown ? 0 : (state.currentPage - 1) / columns - state.vPos;
    }

private:
    static int Columns(const FVPageViewState& state) { return std::max(state.columns, 1); }
    static int Rows(const FVPageViewState& state) { return std::max(state.rows, 1); }

    // The cell of column i and row j: the grid of pages keeps the page's proportions and is
    // centred in the view less 12 pixels on every side.
    static RECT Cell(const FVPageViewState& state, int i, int j) {
        RECT area = state.client;
        InflateRect(&area, -12, -12);
        const int c = Columns(state);
        const int r = Rows(state);
        const int a = std::max<int>(state.page.cx, 1);
        const int b = std::max<int>(state.page.cy, 1);
        // Compares the grid's proportions with the area's by cross-multiplying, so nothing is lost
        // to rounding. For 3 by 2 pages of 800 by 1100 in an area of 600 by 400, 960000 is below
        // 1320000, so the height decides: cells are 200 high and 145 wide.
        const long long heightLimits = static_cast<long long>(c) * RectHeight(area) * a;
        const long long widthLimits = static_cast<long long>(r) * b * RectWidth(area);
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        if (heightLimits < widthLimits) {
            height = RectHeight(area) / r;
            width = static_cast<int>(static_cast<long long>(height) * a / b);
            // Offsets are scaled from the whole grid instead of adding up rounded cell widths, so
            // rounding errors do not grow from column to column.
            const int grid = MulDiv(c * a, RectHeight(area), r * b);
            left = MulDiv(i * a, RectHeight(area), r * b) + (area.left + area.right - grid) / 2;
            top = area.top + MulDiv(RectHeight(area), j, r);
        } else {
            width = RectWidth(area) / c;
            height = static_cast<int>(static_cast<long long>(width) * b / a);
            const int grid = MulDiv(r * b, RectWidth(area), c * a);
            left = area.left + MulDiv(RectWidth(area), i, c);
            top = MulDiv(j * b, RectWidth(area), c * a) + (area.top + area.bottom - grid) / 2;
        }
        return RECT{left, top, left + width, top + height};
    }
};

} // namespace

int FVScrollRange::Largest() const {
    return maximum <= 0 ? 0 : std::max(maximum - page + 1, 0);
}

std::unique_ptr<CFVPagePlacement> CFVPagePlacement::ForMode(int viewMode) {
    if (viewMode == 1)
        return std::make_unique<SinglePagePlacement>();
    return std::make_unique<MultiPagePlacement>();
}

RECT PageOfFrame(const RECT& frame) {
    RECT page = frame;
    InflateRect(&page, -4, -4);
    return page;
}

int ZoomToFitPage(SIZE window, SIZE page) {
    if (page.cx <= 0 || page.cy <= 0)
        return 100;
    // Nothing is clamped here: a window under 32 pixels gives a negative zoom, which SetZoom
    // raises to its minimum.
    return std::min((window.cx - 32) * 100 / page.cx, (window.cy - 32) * 100 / page.cy);
}

// For a window of 1000 by 700, a page of 800 by 1100 and a bar of 17, the width gives 95100 / 800
// = 118, less 1 for slack, so 117.
int ZoomToPageWidth(SIZE window, SIZE page, int verticalBarWidth) {
    if (page.cx <= 0 || page.cy <= 0)
        return 100;
    // Fitting the width makes the page taller than the window: the vertical bar takes room.
    if (static_cast<long long>(window.cy - 32) * page.cx <
        static_cast<long long>(window.cx - 32) * page.cy)
        return (window.cx - verticalBarWidth - 32) * 100 / page.cx - 1;
    return ZoomToFitPage(window, page);
}

int ZoomToPageHeight(SIZE window, SIZE page, int horizontalBarHeight) {
    if (page.cx <= 0 || page.cy <= 0)
        return 100;
    if (static_cast<long long>(window.cx - 32) * page.cy >
        static_cast<long long>(window.cy - 32) * page.cx)
        return ZoomToFitPage(window, page);
    return (window.cy - horizontalBarHeight - 32) * 100 / page.cy - 1;
}

} // namespace fvegn
