// The element base: class codes, two-way lengths, ruler ticks and the expand box.
#include "fvdes/model/DesignElement.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/RecordingContext.h"

#include <gtest/gtest.h>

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

TEST(ExpandBox, CentredSquare) {
    const RECT box = GetExpandBoxRect(RECT{0, 0, 18, 18});
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.right - box.left, 11);
}

} // namespace
} // namespace fvdes
