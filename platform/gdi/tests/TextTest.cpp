#include "GdiTestSupport.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace gdi::test;

// Fake metrics at an em of 10: ASCII 5 wide, Chinese 10, cell 10 with ascent 8.
class TextTest : public ::testing::Test {
protected:
    TextTest() : m_font(MakeFont(-10)) { m_old = SelectObject(m_dc, m_font); }
    ~TextTest() override {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }

    gdi::ScopedFakeTextMetrics m_metrics{gdi::FakeMetrics{0.5, 1.0, 0.8, 0.2}};
    OwnedDC m_dc{gdi::CreateRecordingDC()};
    HFONT m_font;
    HGDIOBJ m_old;
};

TEST_F(TextTest, MeasuresWithTheSelectedFont) {
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32(m_dc, "ab中文", -1, &size));
    EXPECT_EQ(size.cx, 30);
    EXPECT_EQ(size.cy, 10);
    // A count cutting a character leaves the whole character out.
    ASSERT_TRUE(GetTextExtentPoint32(m_dc, "ab中文", 4, &size));
    EXPECT_EQ(size.cx, 10);

    int fit = 0;
    int widths[4];
    GetTextExtentExPoint(m_dc, "ab中文", -1, 22, &fit, widths, &size);
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(widths[2], 20);

    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(m_dc, &tm));
    EXPECT_EQ(tm.tmHeight, 10);
    EXPECT_EQ(tm.tmAscent, 8);
    EXPECT_EQ(tm.tmDescent, 2);
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmExternalLeading, 2);
    EXPECT_EQ(tm.tmAveCharWidth, 5);
    EXPECT_EQ(tm.tmMaxCharWidth, 10);
    EXPECT_EQ(tm.tmCharSet, GB2312_CHARSET);
    char face[32];
    EXPECT_EQ(GetTextFace(m_dc, sizeof(face), face), 6);
    EXPECT_STREQ(face, "宋体");
}

// A context measures with the measurer installed now, in the font selected now, however it
// measured before: each way of measuring, through fake metrics installed and removed again and
// a font selected and the old one back.
TEST_F(TextTest, MeasuresWithTheMeasurerAndFontInUseNow) {
    auto width = [&] {
        SIZE size{};
        GetTextExtentPoint32(m_dc, "ab", -1, &size);
        return size.cx;
    };
    auto height = [&] {
        TEXTMETRIC tm{};
        GetTextMetrics(m_dc, &tm);
        return tm.tmHeight;
    };
    auto drawn = [&] {
        RECT rect{0, 0, 100, 100};
        return DrawText(m_dc, "ab", -1, &rect, DT_CALCRECT | DT_SINGLELINE) * 1000 + rect.right;
    };
    struct Case {
        const char* name;
        std::function<int()> measure;
        int before; // with the fixture's metrics and font
        int wider;  // with wider fake metrics installed
        int larger; // with a font of twice the em selected
    };
    const Case cases[] = {{"extent", width, 10, 14, 20},
                          {"metrics", height, 10, 10, 20},
                          {"DrawText", drawn, 10010, 10014, 20020}};
    HFONT larger = MakeFont(-20);
    for (const Case& c : cases) {
        EXPECT_EQ(c.measure(), c.before) << c.name;
        {
            gdi::ScopedFakeTextMetrics wider{gdi::FakeMetrics{0.7, 1.0, 0.8, 0.2}};
            EXPECT_EQ(c.measure(), c.wider) << c.name;
        }
        EXPECT_EQ(c.measure(), c.before) << c.name;
        HGDIOBJ old = SelectObject(m_dc, larger);
        EXPECT_EQ(c.measure(), c.larger) << c.name;
        SelectObject(m_dc, old);
        EXPECT_EQ(c.measure(), c.before) << c.name;
    }
    DeleteObject(larger);
}

TEST_F(TextTest, PlacesTextByItsAlignment) {
    struct Case {
        UINT align;
        double left;
        double top;
    };
    // "abcd" is 20 wide; the reference point is (100, 50).
    const Case cases[] = {
        {TA_LEFT | TA_TOP, 100, 50},    {TA_RIGHT | TA_TOP, 80, 50},
        {TA_CENTER | TA_TOP, 90, 50},   {TA_LEFT | TA_BASELINE, 100, 42},
        {TA_LEFT | TA_BOTTOM, 100, 40}, {TA_RIGHT | TA_BOTTOM, 80, 40},
    };
    SetBkMode(m_dc, TRANSPARENT);
    for (const Case& c : cases) {
        gdi::ClearRecordedDrawing(m_dc);
        SetTextAlign(m_dc, c.align);
        TextOut(m_dc, 100, 50, "abcd", 4);
        auto texts = Texts(m_dc);
        ASSERT_EQ(texts.size(), 1u) << c.align;
        EXPECT_EQ(texts[0]->x, c.left) << c.align;
        EXPECT_EQ(texts[0]->top, c.top) << c.align;
        EXPECT_EQ(texts[0]->baseline, c.top + 8) << c.align;
        EXPECT_EQ(texts[0]->width, 20) << c.align;
    }
}

TEST_F(TextTest, UpdatesTheCurrentPositionWhenAsked) {
    SetBkMode(m_dc, TRANSPARENT);
    SetTextAlign(m_dc, TA_UPDATECP);
    MoveToEx(m_dc, 10, 5, nullptr);
    TextOut(m_dc, 0, 0, "ab", 2);
    TextOut(m_dc, 0, 0, "中", 3);
    auto texts = Texts(m_dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->x, 10);
    EXPECT_EQ(texts[1]->x, 20);
    POINT position;
    GetCurrentPositionEx(m_dc, &position);
    EXPECT_EQ(position, (POINT{30, 5}));
}

TEST_F(TextTest, BackgroundFillsAndClipping) {
    SetBkColor(m_dc, RGB(255, 255, 0));
    // OPAQUE mode: the cell is filled first.
    TextOut(m_dc, 0, 0, "ab", 2);
    auto records = RecordedDrawing(m_dc);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Shape()->rect, (gdi::RectD{0, 0, 10, 10}));
    EXPECT_EQ(records[0].Shape()->fill, RGB(255, 255, 0));

    // ETO_OPAQUE fills the rectangle instead, ETO_CLIPPED clips the text to it.
    gdi::ClearRecordedDrawing(m_dc);
    RECT box{0, 0, 8, 20};
    ExtTextOut(m_dc, 2, 3, ETO_OPAQUE | ETO_CLIPPED, &box, "abc", 3, nullptr);
    records = RecordedDrawing(m_dc);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].Shape()->rect, (gdi::RectD{0, 0, 8, 20}));
    EXPECT_FALSE(records[0].clip);
    ASSERT_TRUE(records[1].Text());
    EXPECT_EQ(records[1].ClipBounds(), (gdi::RectD{0, 0, 8, 20}));

    // Given advances place each character.
    gdi::ClearRecordedDrawing(m_dc);
    SetBkMode(m_dc, TRANSPARENT);
    const int advances[] = {7, 7, 7};
    ExtTextOut(m_dc, 0, 0, 0, nullptr, "a中b", 5, advances);
    auto texts = Texts(m_dc);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1]->text, "中");
    EXPECT_EQ(texts[1]->x, 7);
    EXPECT_EQ(texts[2]->x, 14);
}

} // namespace
