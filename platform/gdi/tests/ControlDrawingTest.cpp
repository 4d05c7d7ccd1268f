/*
 * Draws edges, frame controls and focus rectangles into a recording context and reads the recorded
 * shapes back. The checks depend on the order in which shapes are recorded, and the recording is
 * cleared between steps so that indexes start at 0 again. Colours are compared with GetSysColor,
 * not with fixed values.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/SystemColors.h"

#include <gtest/gtest.h>

namespace {

using namespace gdi::test;

TEST(ControlDrawingTest, EdgesDrawRingsInTheSchemeColours) {
    OwnedDC dc(gdi::CreateRecordingDC());
    RECT rect{10, 10, 50, 30};
    ASSERT_TRUE(DrawEdge(dc, &rect, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
    // Each ring is one unit thick, so BF_ADJUST moves each side in by two: 10 becomes 12 and 50
    // becomes 48.
    EXPECT_EQ(rect, (RECT{12, 12, 48, 28})) << "two rings taken off";
    auto shapes = Shapes(dc);
    // Two rings of four strips each. Index 0 is the top of the outer ring, 2 its bottom, and 4 the
    // top of the inner ring, which lies one unit further in.
    ASSERT_EQ(shapes.size(), 8u);
    // Outer ring: shadow above, highlight below; inner: dark shadow above, light below.
    EXPECT_EQ(shapes[0]->rect, (gdi::RectD{10, 10, 50, 11}));
    EXPECT_EQ(shapes[0]->fill, GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(shapes[2]->rect, (gdi::RectD{10, 29, 50, 30}));
    EXPECT_EQ(shapes[2]->fill, GetSysColor(COLOR_3DHILIGHT));
    EXPECT_EQ(shapes[4]->rect, (gdi::RectD{11, 11, 49, 12}));
    EXPECT_EQ(shapes[4]->fill, GetSysColor(COLOR_3DDKSHADOW));

    ClearRecordedDrawing(dc);
    RECT single{0, 0, 10, 10};
    DrawEdge(dc, &single, BDR_RAISEDINNER, BF_BOTTOM | BF_MIDDLE);
    shapes = Shapes(dc);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->fill, GetSysColor(COLOR_3DSHADOW));
    // The bottom edge takes the row from 9 to 10, so the middle stops at 9.
    EXPECT_EQ(shapes[1]->rect, (gdi::RectD{0, 0, 10, 9})) << "the middle above the edge";
    EXPECT_EQ(single, (RECT{0, 0, 10, 10})) << "unchanged without BF_ADJUST";
}

TEST(ControlDrawingTest, FrameControlsAndFocusRectangles) {
    OwnedDC dc(gdi::CreateRecordingDC());
    RECT check{0, 0, 20, 20};
    DrawFrameControl(dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK);
    // The box's own shapes are counted, not assumed, so the check mark is tested as exactly one
    // more shape, recorded last.
    size_t unchecked = Shapes(dc).size();
    ClearRecordedDrawing(dc);
    DrawFrameControl(dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    auto shapes = Shapes(dc);
    ASSERT_EQ(shapes.size(), unchecked + 1) << "the check mark";
    EXPECT_EQ(shapes.back()->kind, gdi::ShapeRecord::Polygon);
    EXPECT_EQ(shapes.back()->fill, GetSysColor(COLOR_BTNTEXT));

    ClearRecordedDrawing(dc);
    RECT arrow{0, 0, 17, 17};
    DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
    shapes = Shapes(dc);
    ASSERT_FALSE(shapes.empty());
    const gdi::ShapeRecord* triangle = shapes.back();
    EXPECT_EQ(triangle->kind, gdi::ShapeRecord::Polygon);
    EXPECT_EQ(triangle->fill, GetSysColor(COLOR_GRAYTEXT));
    // y grows downwards, so a first point with a smaller y than the third puts the tip at the
    // bottom.
    EXPECT_LT(triangle->points[0].y, triangle->points[2].y) << "points down";

    // An unknown control type is refused.
    EXPECT_FALSE(DrawFrameControl(dc, &arrow, 99, 0));

    ClearRecordedDrawing(dc);
    RECT focus{5, 5, 25, 15};
    DrawFocusRect(dc, &focus);
    ASSERT_EQ(RecordedDrawing(dc).size(), 1u);
    EXPECT_STREQ(RecordedDrawing(dc)[0].call, "DrawFocusRect");
    EXPECT_EQ(Shapes(dc)[0]->pen->style, PS_ALTERNATE);
    EXPECT_EQ(Shapes(dc)[0]->rect, (gdi::RectD{5, 5, 25, 15}));
}

} // namespace
