// Pictures drawn at the screen's scale: at 1, 1.5 and 2 pixels a unit, frames and lines along
// the grid are whole pixels of their colours (no blended edge, no enlarged pixel), lines are as
// wide as the scale rounded, and a picture of a strip stays in its cell.
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Image.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kInk = RGB(40, 40, 40);
constexpr COLORREF kFill = RGB(240, 200, 80);

TEST(Sketch, FramesAndGridLinesAreWholePixelsAtEveryScale) {
    const struct {
        double scale;
        int line;  // pixels of a line
        int outer; // the frame's left edge: unit 2
        int right; // past its right edge: unit 14
    } cases[] = {{1.0, 1, 2, 14}, {1.5, 2, 3, 21}, {2.0, 2, 4, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        // A frame from (2, 1) to (14, 15), and a line along row 8 from column 4 to 10.
        auto strip = gdi::SketchStrip(1, 16, c.scale, [](gdi::Sketch& sketch, int) {
            sketch.Frame(2, 1, 14, 15, kInk, kFill);
            sketch.Line({4, 8}, {10, 8}, kInk);
        });
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->Width(), static_cast<int>(16 * c.scale + 0.5));
        // Across the frame above the line: ground, then the frame's line, fill, line, ground.
        const int y = static_cast<int>(3 * c.scale);
        for (int x = 0; x < strip->Width(); ++x) {
            SCOPED_TRACE(x);
            if (x < c.outer || x >= c.right)
                EXPECT_EQ(strip->Alpha(x, y), 0);
            else if (x < c.outer + c.line || x >= c.right - c.line)
                EXPECT_EQ(strip->Pixel(x, y), kInk);
            else
                EXPECT_EQ(strip->Pixel(x, y), kFill);
        }
        // Down through the line's middle column: its rows only, as wide as a line.
        const int x = static_cast<int>(7 * c.scale);
        int ink = 0;
        for (int row = static_cast<int>(4 * c.scale); row < static_cast<int>(12 * c.scale); ++row) {
            const COLORREF shown = strip->Pixel(x, row);
            EXPECT_TRUE(shown == kInk || shown == kFill) << row;
            ink += shown == kInk;
        }
        EXPECT_EQ(ink, c.line);
    }
}

TEST(Sketch, EachPictureOfAStripStaysInItsCell) {
    auto strip = gdi::SketchStrip(3, 16, 1.5, [](gdi::Sketch& sketch, int i) {
        if (i == 1)
            sketch.Polygon({{-4, -4}, {20, -4}, {20, 20}, {-4, 20}}, kFill, kInk);
    });
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Width(), 72);
    EXPECT_EQ(strip->Alpha(23, 12), 0);
    EXPECT_EQ(strip->Pixel(24, 12), kFill);
    EXPECT_EQ(strip->Pixel(47, 12), kFill);
    EXPECT_EQ(strip->Alpha(48, 12), 0);
    EXPECT_EQ(gdi::SketchStrip(0, 16, 1.0, [](gdi::Sketch&, int) {}), nullptr);
}

} // namespace
