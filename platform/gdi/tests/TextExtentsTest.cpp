// Text measured at the largest font sizes the drawing layer accepts and at lengths that reach past
// an int of device units, with the fonts of the system and with fixed metrics: extents stop at
// the farthest extent and never wrap round (the sanitizer build stops at an overflow).
#include "GdiTestSupport.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace gdi::test;

// Chinese characters are one em wide in the Chinese faces and in the fixed metrics alike.
std::string Ideographs(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "中";
    return text;
}

// As many lines of one Chinese character.
std::string Lines(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += i == 0 ? "中" : "\n中";
    return text;
}

long long Capped(long long value, long long cap) {
    return std::min(value, cap);
}

// Fonts larger than faces are sized at are measured at that size and scaled: a millionth of
// the width may go.
double Slack(long long width) {
    return static_cast<double>(width) / 1e6;
}

struct Measurer {
    const char* name;
    bool real;
};

class TextExtentsTest : public ::testing::TestWithParam<Measurer> {
protected:
    void SetUp() override {
        if (GetParam().real)
            gdi::SetTextMeasurer(nullptr);
        else
            gdi::SetTextMeasurer(gdi::MakeFakeTextMeasurer());
    }
    void TearDown() override { gdi::SetTextMeasurer(nullptr); }

    OwnedDC m_dc{gdi::CreateRecordingDC()};
};

TEST_P(TextExtentsTest, ExtentsOfLargeFontsAndLongTextsStopAtTheFarthestExtent) {
    // Heights: an em of one unit, an 8,000-point brow at 600 dots per inch, the largest em and
    // the largest cell asked for.
    const int heights[] = {-1, -66667, -100000, 100000};
    const size_t lengths[] = {1, 50, 11000};
    for (int height : heights) {
        OwnedObject font(MakeFont(height));
        ASSERT_TRUE(font.get()) << height;
        SelectObject(m_dc, font.get());
        TEXTMETRIC tm;
        ASSERT_TRUE(GetTextMetrics(m_dc, &tm));
        const long long em = std::abs(height);
        EXPECT_EQ(tm.tmHeight, em) << height;
        // Lines of one character each: the height of many lines stops at an int's end.
        const std::string lines = Lines(25000);
        RECT column{0, 0, 0, 0};
        const int tall = DrawText(m_dc, lines.c_str(), -1, &column, DT_CALCRECT | DT_NOPREFIX);
        EXPECT_EQ(tall, Capped(25000 * em, INT_MAX)) << height;
        EXPECT_EQ(column.bottom, tall) << height;
        EXPECT_EQ(column.right, em) << height;
        for (size_t length : lengths) {
            SCOPED_TRACE(std::to_string(height) + " x " + std::to_string(length));
            const std::string text = Ideographs(length);
            const int count = static_cast<int>(text.size());
            const long long width =
                Capped(static_cast<long long>(length) * em, gdi::kMaxTextExtent);

            SIZE size{};
            ASSERT_TRUE(GetTextExtentPoint32(m_dc, text.c_str(), count, &size));
            EXPECT_NEAR(size.cx, width, Slack(width));
            std::vector<int> widths(length);
            int fit = 0;
            ASSERT_TRUE(GetTextExtentExPoint(m_dc, text.c_str(), count, INT_MAX, &fit,
                                             widths.data(), &size));
            EXPECT_EQ(fit, static_cast<int>(length));
            EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
            EXPECT_EQ(widths.back(), size.cx);

            RECT line{0, 0, 0, 0};
            DrawText(m_dc, text.c_str(), count, &line, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            EXPECT_EQ(line.right, size.cx);

            // Drawn centred and right-aligned in rectangles at the ends of the coordinates, and
            // laid out whole where it wraps.
            RECT far{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
            DrawText(m_dc, text.c_str(), count, &far, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            RECT right{INT_MAX - 10, 0, INT_MAX, 10};
            DrawText(m_dc, text.c_str(), count, &right, DT_RIGHT | DT_WORDBREAK);
            RECT ellipsis{INT_MIN, 0, INT_MIN + 10, 10};
            DrawText(m_dc, text.c_str(), count, &ellipsis, DT_END_ELLIPSIS | DT_WORDBREAK);
            SetTextAlign(m_dc, TA_RIGHT | TA_BOTTOM);
            EXPECT_TRUE(ExtTextOut(m_dc, INT_MIN + 1, INT_MIN + 1, 0, nullptr, text.c_str(),
                                   static_cast<UINT>(count), nullptr));
            SetTextAlign(m_dc, TA_CENTER | TA_UPDATECP);
            MoveToEx(m_dc, INT_MAX - 1, 0, nullptr);
            EXPECT_TRUE(ExtTextOut(m_dc, 0, 0, 0, nullptr, text.c_str(), static_cast<UINT>(count),
                                   nullptr));
            SetTextAlign(m_dc, TA_LEFT | TA_TOP);
        }
    }
}

TEST_P(TextExtentsTest, TabsAndAdvancesOfAnyLengthStayWithinTheCoordinates) {
    OwnedObject font(MakeFont(-100000));
    SelectObject(m_dc, font.get());
    // A tab stop of every character a 32-bit count can ask for.
    DRAWTEXTPARAMS params{};
    params.cbSize = sizeof(params);
    params.iTabLength = INT_MAX;
    RECT rect{0, 0, 0, 0};
    const char text[] = "中\t中\t中";
    DrawTextEx(m_dc, text, -1, &rect, DT_CALCRECT | DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX,
               &params);
    EXPECT_EQ(rect.right, gdi::kMaxTextExtent);

    // Advances the caller gives, adding up past an int: the current position stops at its end.
    const std::vector<int> advances(3, INT_MAX);
    SetTextAlign(m_dc, TA_UPDATECP);
    MoveToEx(m_dc, 0, 0, nullptr);
    EXPECT_TRUE(ExtTextOut(m_dc, 0, 0, 0, nullptr, "中中中", 9, advances.data()));
    POINT position{};
    MoveToEx(m_dc, 0, 0, &position);
    EXPECT_EQ(position.x, INT_MAX);
}

INSTANTIATE_TEST_SUITE_P(Measurers, TextExtentsTest,
                         ::testing::Values(Measurer{"Fake", false}, Measurer{"Real", true}),
                         [](const ::testing::TestParamInfo<Measurer>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
