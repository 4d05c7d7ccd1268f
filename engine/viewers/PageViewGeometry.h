// Where the print viewer's page view puts its pages: one page at a zoom (single-page mode), or a
// grid of columns by rows of pages fitted into the view (multi-page mode), with the scroll ranges
// that go with each. Plain geometry of the view's state, without windows.
#pragma once

#include "platform/base/Types.h"

#include <memory>
#include <vector>

namespace fvegn {

// What the placement depends on. Lengths are pixels of the view's client area.
struct FVPageViewState {
    RECT client{0, 0, 0, 0};
    SIZE page{0, 0}; // a page at 100 percent
    int pageCount = 0;
    int currentPage = 0; // 1-based; 0 before any page
    int zoom = 100;      // single page, percent
    int columns = 3;     // multi page
    int rows = 2;
    int hPos = 0; // scroll positions: pixels in single-page mode, rows of pages in multi-page mode
    int vPos = 0;
};

struct FVScrollRange {
    int maximum = 0;
    int page = 0;
    int line = 0;
    // The position at the end of the range: maximum - page + 1, 0 for a range of nothing.
    int Largest() const;
};

// A page on screen: its 0-based index and its frame (the page and its 4-pixel ring).
struct FVShownPage {
    int index = 0;
    RECT frame{0, 0, 0, 0};
};

class CFVPagePlacement {
public:
    // Single page for mode 1, multi page for any other mode.
    static std::unique_ptr<CFVPagePlacement> ForMode(int viewMode);
    virtual ~CFVPagePlacement() = default;

    virtual bool IsMultiPage() const = 0;
    // The pages that are on screen, in painting order; only they are drawn.
    virtual std::vector<FVShownPage> ShownPages(const FVPageViewState& state) const = 0;
    virtual RECT CurrentPageRect(const FVPageViewState& state) const = 0;
    // The 1-based page whose page (frame less its ring) holds the point; 0 for none.
    virtual int PageFromPoint(const FVPageViewState& state, POINT point) const = 0;
    virtual FVScrollRange HorizontalRange(const FVPageViewState& state) const = 0;
    virtual FVScrollRange VerticalRange(const FVPageViewState& state) const = 0;
    // The vertical scroll (in rows) that brings the current page on screen; 0 when it is.
    virtual int ScrollToCurrentPage(const FVPageViewState&) const { return 0; }
};

// The page itself inside a frame.
RECT PageOfFrame(const RECT& frame);

// The zoom that fits the page into the view's window rectangle (its scroll bars included): the
// whole page, its width, or its height; each leaves 16 pixels around the page.
int ZoomToFitPage(SIZE window, SIZE page);
int ZoomToPageWidth(SIZE window, SIZE page, int verticalBarWidth);
int ZoomToPageHeight(SIZE window, SIZE page, int horizontalBarHeight);

} // namespace fvegn
