/*
 * Checks region arithmetic through the Region class, by comparing lists of rectangles, and through
 * HRGN handles, whose calls return the kind of region they leave behind. Right and bottom edges
 * lie outside a region in both. The handle test keeps reusing one destination region, so its
 * expectations depend on the order of the calls.
 */
#include "platform/gdi/Region.h"

#include "platform/gdi/GdiObjects.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using gdi::Region;

// The rectangles are compared in order, so they must be listed in bands from top to bottom, and
// from left to right within a band.
struct CombineCase {
    int mode;
    std::vector<RECT> rects;
    int kind;
};

// Two overlapping squares: a = (0,0)-(10,10), b = (5,5)-(15,15).
TEST(RegionTest, CombinesOverlappingRectangles) {
    const Region a(RECT{0, 0, 10, 10});
    const Region b(RECT{5, 5, 15, 15});
    // For RGN_XOR, rows 5 to 10 lose the shared columns 5 to 10, which leaves 0 to 5 and 10 to 15
    // as two rectangles. RGN_COPY takes the first region and ignores the second.
    const CombineCase cases[] = {
        {RGN_AND, {{5, 5, 10, 10}}, SIMPLEREGION},
        {RGN_OR, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}, COMPLEXREGION},
        {RGN_DIFF, {{0, 0, 10, 5}, {0, 5, 5, 10}}, COMPLEXREGION},
        {RGN_XOR, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}, COMPLEXREGION},
        {RGN_COPY, {{0, 0, 10, 10}}, SIMPLEREGION},
    };
    for (const CombineCase& c : cases) {
        Region result = Region::Combine(a, b, c.mode);
        EXPECT_EQ(result.Rects(), c.rects) << "mode " << c.mode;
        EXPECT_EQ(result.Kind(), c.kind) << "mode " << c.mode;
    }
}

TEST(RegionTest, EqualAreasHaveEqualRectangles) {
    // Two halves joined side by side and stacked make the same square.
    Region side = Region::Combine(Region(RECT{0, 0, 5, 10}), Region(RECT{5, 0, 10, 10}), RGN_OR);
    // Both halves span columns 0 to 10, so their bands must merge into one rectangle for the
    // comparison to hold.
    Region stack = Region::Combine(Region(RECT{0, 0, 10, 5}), Region(RECT{0, 5, 10, 10}), RGN_OR);
    EXPECT_EQ(side, stack);
    EXPECT_EQ(side.Kind(), SIMPLEREGION);
    EXPECT_TRUE(Region::Combine(side, stack, RGN_DIFF).IsEmpty());
}

TEST(RegionTest, HandlesAnswerLikeTheRegion) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(20, 0, 30, 10);
    // CombineRgn writes into a region that already exists, so an empty one is made first.
    HRGN both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, a, b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(both, 25, 5));
    EXPECT_FALSE(PtInRegion(both, 15, 5));
    EXPECT_FALSE(PtInRegion(both, 10, 5)); // right edges are outside
    RECT inGap{12, 0, 18, 5};
    EXPECT_FALSE(RectInRegion(both, &inGap));
    EXPECT_EQ(OffsetRgn(both, 5, 7), COMPLEXREGION);
    RECT box;
    EXPECT_EQ(GetRgnBox(both, &box), COMPLEXREGION);
    // The union's box (0,0)-(30,10) moved by (5,7).
    EXPECT_EQ(box, (RECT{5, 7, 35, 17}));
    EXPECT_EQ(CombineRgn(both, a, b, RGN_AND), NULLREGION);
    EXPECT_EQ(GetRgnBox(both, &box), NULLREGION);
    EXPECT_EQ(box, RECT{});
    // Bad handles and modes fail instead of touching anything.
    EXPECT_EQ(CombineRgn(both, a, b, 9), ERROR);
    EXPECT_EQ(CombineRgn(both, a, nullptr, RGN_OR), ERROR);
    // RGN_COPY reads one source, so the null second handle is accepted here.
    EXPECT_EQ(CombineRgn(both, a, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(both, a));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(both);
    EXPECT_EQ(OffsetRgn(both, 1, 1), ERROR); // deleted

    // Moved past the coordinate limit, what is left of the region is still a region.
    HRGN edge = CreateRectRgn(INT_MAX - 10, 0, INT_MAX - 5, 10);
    // Both edges would pass INT_MAX, so no width remains.
    EXPECT_EQ(OffsetRgn(edge, 100, 0), NULLREGION);
    EXPECT_EQ(GetRgnBox(edge, &box), NULLREGION);
    DeleteObject(edge);
}

} // namespace
