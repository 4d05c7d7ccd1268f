/*
 * Checks what shape calls produce, in two kinds of device context. A recording context keeps drawn
 * shapes as records, whose pens, fills and points are read back through Shapes; a memory context
 * with a bitmap lets single pixels be read. Records add up until ClearRecordedDrawing, so the
 * expected counts depend on when it was last called.
 */
#include "GdiTestSupport.h"

#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace gdi::test;

TEST(ShapesTest, PensAreDrawnAsTheyWereMade) {
    struct Case {
        const char* name;
        HPEN pen;
        int style;
        double width;
        bool cosmetic;
        int endCap;
    };
    LOGBRUSH red{BS_SOLID, RGB(255, 0, 0), 0};
    // Widths 0 and 1 both record a width of 1, so the cosmetic flag is what tells them apart: only
    // the hairline keeps its thickness when the drawing is scaled.
    const Case cases[] = {
        {"hairline", CreatePen(PS_DOT, 0, 0), PS_DOT, 1, true, PS_ENDCAP_FLAT},
        {"one unit", CreatePen(PS_DASHDOT, 1, 0), PS_DASHDOT, 1, false, PS_ENDCAP_FLAT},
        // Wide pens of CreatePen are solid with round ends.
        {"wide dashes", CreatePen(PS_DASH, 3, 0), PS_SOLID, 3, false, PS_ENDCAP_ROUND},
        {"inside frame", CreatePen(PS_INSIDEFRAME, 4, 0), PS_INSIDEFRAME, 4, false,
         PS_ENDCAP_ROUND},
        // Geometric pens keep their style, caps and joins at any width.
        {"geometric",
         ExtCreatePen(PS_GEOMETRIC | PS_DASHDOTDOT | PS_ENDCAP_FLAT | PS_JOIN_MITER, 5, &red, 0,
                      nullptr),
         PS_DASHDOTDOT, 5, false, PS_ENDCAP_FLAT},
    };
    OwnedDC dc(gdi::CreateRecordingDC());
    for (const Case& c : cases) {
        ClearRecordedDrawing(dc);
        HGDIOBJ old = SelectObject(dc, c.pen);
        MoveToEx(dc, 0, 0, nullptr);
        LineTo(dc, 10, 0);
        SelectObject(dc, old);
        DeleteObject(c.pen);
        ASSERT_EQ(Shapes(dc).size(), 1u) << c.name;
        // The pen was deleted above, so the record must hold the pen's properties itself and not
        // depend on the handle.
        const gdi::LinePen& pen = *Shapes(dc)[0]->pen;
        EXPECT_EQ(pen.style, c.style) << c.name;
        EXPECT_EQ(pen.width, c.width) << c.name;
        EXPECT_EQ(pen.cosmetic, c.cosmetic) << c.name;
        EXPECT_EQ(pen.endCap, c.endCap) << c.name;
    }
    // A geometric pen of the miter join is the report's border pen.
    HPEN border =
        ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 2, &red, 0, nullptr);
    ASSERT_TRUE(border);
    EXPECT_EQ(GetObjectType(border), static_cast<DWORD>(OBJ_EXTPEN));
    DeleteObject(border);
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &red, 0, nullptr), nullptr)
        << "cosmetic pens are one pixel wide";

    // The null pen draws no outline: a rectangle is then filled one unit smaller.
    ClearRecordedDrawing(dc);
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 10, 10);
    // A line is nothing but outline, so under the null pen it adds no record and the rectangle
    // stays the only one.
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 5, 5);
    ASSERT_EQ(Shapes(dc).size(), 1u);
    EXPECT_EQ(Shapes(dc)[0]->rect, (gdi::RectD{0, 0, 9, 9}));
    EXPECT_FALSE(Shapes(dc)[0]->pen);
}

TEST(ShapesTest, PolylinesAndPolygonsKeepTheirPoints) {
    OwnedDC dc(gdi::CreateRecordingDC());
    SetViewportOrgEx(dc, 100, 0, nullptr);
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}, {20, 20}, {30, 20}};
    // The five points are shared out in order: the first three make one line, the last two
    // another.
    const DWORD counts[] = {3, 2};
    ASSERT_TRUE(PolyPolyline(dc, points, counts, 2));
    ASSERT_TRUE(Polygon(dc, points, 3));
    EXPECT_FALSE(Polyline(dc, points, 1)) << "a line needs two points";
    // One group that is too short fails the whole call. The valid group before it is not recorded
    // either, which the count of two shapes below confirms.
    const DWORD bad[] = {3, 1};
    EXPECT_FALSE(PolyPolyline(dc, points, bad, 2));
    auto shapes = Shapes(dc);
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0]->counts, (std::vector<int>{3, 2}));
    // Points are recorded after mapping: the last x of 30 plus the viewport origin of 100 gives
    // 130.
    EXPECT_EQ(shapes[0]->points.back(), (gdi::PointD{130, 20}));
    EXPECT_FALSE(shapes[0]->fill);
    EXPECT_EQ(shapes[1]->kind, gdi::ShapeRecord::Polygon);
    EXPECT_EQ(shapes[1]->fill, RGB(255, 255, 255)) << "the stock white brush";
    RoundRect(dc, 0, 0, 40, 20, 8, 6);
    EXPECT_EQ(Shapes(dc).back()->corner, (gdi::PointD{8, 6}));
}

TEST(ShapesTest, InsideFramePensStayInTheRectangle) {
    OwnedDC dc(CreateCompatibleDC(nullptr));
    OwnedObject bitmap(CreateCompatibleBitmap(dc, 30, 30));
    SelectObject(dc, bitmap.get());
    RECT all{0, 0, 30, 30};
    // The bitmap is painted white first so that the pixels the pen leaves alone have a known
    // colour.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HPEN frame = CreatePen(PS_INSIDEFRAME, 4, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, frame);
    // Without a fill, the inside keeps its white, and column 9 shows where the pen stops.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 5, 5, 25, 25);
    SelectObject(dc, old);
    DeleteObject(frame);
    // The 4-unit line covers columns 5 to 8 on the left and ends at column 24 on the right, since
    // the right edge 25 is excluded. A line centred on the edge would spill over to column 4.
    EXPECT_EQ(GetPixel(dc, 4, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 5, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 8, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 9, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 24, 10), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 25, 10), RGB(255, 255, 255));
}

TEST(ShapesTest, ExtremeCoordinatesSaturate) {
    OwnedDC dc(gdi::CreateRecordingDC());
    SetWindowOrgEx(dc, INT_MIN, 0, nullptr);
    // Two moves of INT_MIN add up to -4294967296, beyond an int. The rectangle is then drawn
    // relative to that origin; its record is not examined, so the test asks only that the calls
    // complete.
    OffsetWindowOrgEx(dc, INT_MIN, 0, nullptr);
    Rectangle(dc, INT_MAX - 1, 0, INT_MAX, 10);
    RECT r{INT_MAX - 5, 0, INT_MAX, 10};
    // The left edge has room to move from INT_MAX - 5 to INT_MAX - 15, but the right edge is
    // already at the limit and stays there.
    InflateRect(&r, 10, 0);
    EXPECT_EQ(r.right, INT_MAX);
    EXPECT_EQ(r.left, INT_MAX - 15);
}

} // namespace
