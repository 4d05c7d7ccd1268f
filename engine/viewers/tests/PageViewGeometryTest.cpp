// Where the page view puts its pages and how far it scrolls, and what the rulers mark: plain
// geometry, checked against worked examples.
#include "engine/viewers/PageViewGeometry.h"
#include "engine/viewers/PreviewRuler.h"

#include <gtest/gtest.h>

using namespace fvegn;

namespace {

FVPageViewState State(int pages, int current, int columns = 3, int rows = 2) {
    FVPageViewState state;
    state.client = RECT{0, 0, 800, 600};
    state.page = SIZE{768, 960};
    state.pageCount = pages;
    state.currentPage = current;
    state.columns = columns;
    state.rows = rows;
    return state;
}

} // namespace

TEST(PageViewGeometry, OnePageIsCentredAtItsZoomWithTwelvePixelsAtLeast) {
    auto single = CFVPagePlacement::ForMode(1);
    FVPageViewState state = State(3, 2);
    state.zoom = 50; // 384 x 480, framed 392 x 488
    EXPECT_EQ(single->CurrentPageRect(state), (RECT{204, 56, 596, 544}));
    EXPECT_EQ(single->HorizontalRange(state).maximum, 392 + 24);
    EXPECT_EQ(single->VerticalRange(state).page, 600);
    EXPECT_EQ(single->VerticalRange(state).line, 24);
    // Larger than the view: 12 pixels from the top, moved by the scroll positions.
    state.zoom = 100;
    state.hPos = 10;
    state.vPos = 30;
    EXPECT_EQ(single->CurrentPageRect(state),
              (RECT{12 - 10, 12 - 30, 12 - 10 + 776, 12 - 30 + 968}));
    EXPECT_EQ(single->VerticalRange(state).Largest(), 968 + 24 - 600 + 1);
    // Only the current page is on screen; a point on it names it, one in its ring does not.
    ASSERT_EQ(single->ShownPages(state).size(), 1u);
    EXPECT_EQ(single->ShownPages(state)[0].index, 1);
    EXPECT_EQ(single->PageFromPoint(state, POINT{100, 100}), 2);
    EXPECT_EQ(single->PageFromPoint(state, POINT{3, 100}), 0);
}

TEST(PageViewGeometry, AGridShowsOnlyItsRowsOfPages) {
    auto multi = CFVPagePlacement::ForMode(2);
    // Ten pages in three columns: four rows, two of them shown, so the last position is 2.
    FVPageViewState state = State(10, 1);
    const FVScrollRange range = multi->VerticalRange(state);
    EXPECT_EQ(range.maximum, 3);
    EXPECT_EQ(range.page, 2);
    EXPECT_EQ(range.Largest(), 2);
    EXPECT_EQ(multi->HorizontalRange(state).Largest(), 0);

    struct Case {
        int vPos;
        std::vector<int> shown;
    };
    for (const Case& c : {Case{0, {0, 1, 2, 3, 4, 5}}, Case{2, {6, 7, 8, 9}}}) {
        state.vPos = c.vPos;
        std::vector<int> shown;
        for (const FVShownPage& page : multi->ShownPages(state))
            shown.push_back(page.index);
        EXPECT_EQ(shown, c.shown) << c.vPos;
    }
    // The height limits a 3 x 2 grid of tall pages in a wide view: cells as high as half the
    // area, the grid centred.
    state.vPos = 0;
    const RECT first = multi->ShownPages(state)[0].frame;
    EXPECT_EQ(first.bottom - first.top, (600 - 24) / 2);
    EXPECT_EQ(first.right - first.left, (600 - 24) / 2 * 768 / 960);
    const RECT last = multi->ShownPages(state)[5].frame;
    EXPECT_NEAR(first.left - 12, 800 - 12 - last.right, 1); // centred, up to rounding
    // Pages off screen bring the view to their row.
    state.currentPage = 8;
    EXPECT_EQ(multi->ScrollToCurrentPage(state), 2);
    state.vPos = 2;
    EXPECT_EQ(multi->ScrollToCurrentPage(state), 0);
}

TEST(PageViewGeometry, FittingZoomsLeaveRoomForTheBars) {
    const SIZE window{832, 632};
    const SIZE page{800, 1000};
    EXPECT_EQ(ZoomToFitPage(window, page), 60);
    EXPECT_EQ(ZoomToPageWidth(window, page, 16), (832 - 16 - 32) * 100 / 800 - 1);
    EXPECT_EQ(ZoomToPageHeight(window, page, 16), 60); // a tall page fits by its height
}

TEST(RulerMarks, NumbersUnitsAndTicksDivisionsWhereThereIsRoom) {
    // 21 cm over 210 pixels: 5 divisions of 2 pixels each per centimetre, so numbers only.
    FVRulerScale scale{5, 0, 21000, 2500, 2500, 10, 220};
    FVRulerMarks marks = ComputeRulerMarks(scale, 24);
    EXPECT_EQ(marks.numbers.size(), 21u);
    EXPECT_TRUE(marks.ticks.empty());
    EXPECT_EQ(marks.numbers[3].text, "3");
    EXPECT_EQ(marks.numbers[3].box, (RECT{10 + 30 - 8, 6, 10 + 30 + 8, 18}));
    EXPECT_EQ(marks.marginStart, (RECT{10, 6, 10 + 25, 18}));
    EXPECT_EQ(marks.marginEnd, (RECT{220 - 25, 6, 220, 18}));

    // Inches at 10 divisions over 1,000 pixels: ticks, the half-inch ones longer.
    scale = FVRulerScale{10, 0, 8500, 1000, 1000, 0, 850};
    marks = ComputeRulerMarks(scale, 24);
    EXPECT_EQ(marks.numbers.size(), 9u);
    ASSERT_EQ(marks.ticks.size(), 85u - 9u);
    EXPECT_EQ(marks.ticks[0].at, 10);
    EXPECT_EQ(marks.ticks[0].from, 6 + 4);
    EXPECT_EQ(marks.ticks[4].at, 50); // the half inch
    EXPECT_EQ(marks.ticks[4].from, 6 + 2);

    // A paper of nothing draws nothing.
    EXPECT_TRUE(ComputeRulerMarks(FVRulerScale{5, 0, 0, 0, 0, 0, 100}, 24).numbers.empty());
}
