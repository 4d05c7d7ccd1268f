// The element base: class codes, two-way lengths, ruler ticks and the expand box.
#include "fvdes/model/DesignElement.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/RecordingContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace fvdes {
namespace {

TEST(ClassCodes, PathsOfTheClassTree) {
    EXPECT_EQ(MakeClassCode(1, MakeClassCode(2, MakeClassCode(2, 0))), 122);
    EXPECT_EQ(classcode::kReportHeader, 1122);
    EXPECT_EQ(classcode::kSummaryBox, 424);
    EXPECT_EQ(classcode::kGroupFooter, 2422);
    EXPECT_EQ(classcode::kTitleCell, 233);

    struct Case {
        FVDesignClassCode code;
        FVDesignClassCode base;
        bool of;
    };
    const Case cases[] = {
        {1122, 122, true}, {1122, 22, true}, {122, 1122, false}, {124, 24, true},
        {124, 4, true},    {54, 24, false},  {1122, 0, true},    {7, 0, true},
        {22, 22, true},    {12, 2, true},    {3, 33, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClassCodeOf(c.code, c.base), c.of) << c.code << " of " << c.base;
    EXPECT_TRUE(IsKindOf(5, 5));
}

TEST(ClassCodes, CommonCodeOfMixedElements) {
    EXPECT_EQ(CommonClassCode(124, 324), 24); // static and field box: text box
    EXPECT_EQ(CommonClassCode(124, 54), 4);   // static box and line: box
    EXPECT_EQ(CommonClassCode(1122, 2122), 122);
    EXPECT_EQ(CommonClassCode(124, 124), 124);
    EXPECT_EQ(CommonClassCode(124, 24), 24);
    EXPECT_EQ(CommonClassCode(1, 4), 0);
}

TEST(Length, PixelsAndUnitsStayConsistent) {
    CFVLength length;
    const double cmPixels = 96 * 0.39370078740157477;
    length.SetUnits(1.0, cmPixels);
    EXPECT_EQ(length.Pixels(), 38); // 37.795... + 0.5 truncated
    length.SetPixels(38, cmPixels);
    EXPECT_DOUBLE_EQ(length.Units(), 1.0); // the same pixel count changes nothing
    // 76 pixels are 2.010833... cm: kept to six digits as templates store them, and not short
    // of the pixels (2.01083 would be 75.9999 pixels).
    length.SetPixels(76, cmPixels);
    EXPECT_EQ(length.Units(), 2.01084);
    length.SetPixels(-76, cmPixels);
    EXPECT_EQ(length.Units(), -2.01084);
    length.SetPixels(50, cmPixels);
    EXPECT_EQ(length.Units(), 1.32292); // 1.3229166...: the nearest is not short
    length.SetPixels(76, cmPixels);
    length.SetUnits(2.0, cmPixels);
    EXPECT_EQ(length.Pixels(), 76);
    length.ConvertUnits(1, 2);
    EXPECT_NEAR(length.Units(), 2.0 * 0.39370078740157477, 1e-12);
    EXPECT_EQ(length.Pixels(), 76);
}

TEST(RulerScale, TicksOfTwoCentimetres) {
    CFVRulerScale scale;
    scale.Build(0, 2, 37.8, 5);
    EXPECT_EQ(scale.FirstTick(), 1);
    EXPECT_EQ(scale.EndTick(), 11);
    EXPECT_EQ(scale.TickOffset(5), 38); // a whole unit
    EXPECT_EQ(scale.TickOffset(1), 8);
    EXPECT_EQ(scale.TickOffset(10), 76);

    HDC dc = gdi::CreateRecordingDC();
    scale.DrawHorizontal(dc, RECT{0, 0, 100, 24}, 37.8, 5);
    int numbers = 0;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc))
        if (record.Text() && (record.Text()->text == "1" || record.Text()->text == "2"))
            ++numbers;
    EXPECT_EQ(numbers, 2);
    DeleteDC(dc);
}

TEST(Length, PastTheLongestLengthIsTheLongest) {
    const double cmPixels = 96 * 0.39370078740157477;
    const int longest = static_cast<int>(1000 * cmPixels + 0.5);
    const int longestBack = static_cast<int>(-1000 * cmPixels + 0.5); // truncated toward zero
    struct Case {
        double units;
        double keptUnits;
        int pixels;
    };
    const Case cases[] = {
        {1e30, 1000, longest},     {-1e300, -1000, longestBack}, {1000, 1000, longest},
        {999.5, 999.5, 37776},     {std::nan(""), 0, 0},
    };
    for (const Case& c : cases) {
        CFVLength length;
        length.SetUnits(1, cmPixels);
        length.SetUnits(c.units, cmPixels);
        EXPECT_EQ(length.Units(), c.keptUnits) << c.units;
        EXPECT_EQ(length.Pixels(), c.pixels) << c.units;
    }
    // Pixels past the longest length (a drag far out) stop there too.
    CFVLength dragged;
    dragged.SetPixels(INT_MAX, cmPixels);
    EXPECT_EQ(dragged.Pixels(), longest);
    EXPECT_NEAR(dragged.Units(), 1000, 0.02);
    // Inches of the longest length are more centimetres than it: the longest, in proportion.
    CFVLength inches;
    inches.SetUnits(1000, 96);
    inches.ConvertUnits(2, 1);
    EXPECT_EQ(inches.Units(), 1000);
    EXPECT_EQ(inches.Pixels(), 37795);
}

// A ruler as long as the longest column draws the ticks its clip shows, not the whole length.
TEST(RulerScale, DrawsOnlyTheTicksItsClipShows) {
    CFVRulerScale scale;
    scale.Build(0, 1000, 37.8, 5);
    EXPECT_EQ(scale.EndTick(), 5001);
    EXPECT_EQ(scale.TickOffset(5000), 37800);
    HDC dc = gdi::CreateRecordingDC();
    IntersectClipRect(dc, 3780, 0, 4160, 24); // units 100 to 110
    scale.DrawHorizontal(dc, RECT{0, 0, 40000, 24}, 37.8, 5);
    int lines = 0;
    std::vector<std::string> numbers;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc)) {
        if (record.Text())
            numbers.push_back(record.Text()->text);
        if (record.Shape() && record.Shape()->kind == gdi::ShapeRecord::Polyline)
            ++lines;
    }
    EXPECT_GE(lines, 40);  // the 40 ticks between the whole units 100 and 110
    EXPECT_LE(lines, 60);  // and a unit's room either side
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), "105"), numbers.end());
    EXPECT_LE(numbers.size(), 14u);
    DeleteDC(dc);
}

TEST(ExpandBox, CentredSquare) {
    const RECT box = GetExpandBoxRect(RECT{0, 0, 18, 18});
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right - box.left, 11);
}

} // namespace
} // namespace fvdes
