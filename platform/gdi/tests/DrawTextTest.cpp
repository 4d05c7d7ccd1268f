#include "GdiTestSupport.h"

#include "platform/gdi/DrawText.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {

using namespace gdi::test;

// Fake metrics at an em of 10: ASCII 5 wide, Chinese 10, lines 10 high (12 with the external
// leading), "..." 15 wide.
class DrawTextTest : public ::testing::Test {
protected:
    DrawTextTest() : m_font(MakeFont(-10)) {
        m_old = SelectObject(m_dc, m_font);
        SetBkMode(m_dc, TRANSPARENT);
    }
    ~DrawTextTest() override {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }

    // Draws and returns "text@x,y" for each run.
    std::vector<std::string> Draw(const char* text, RECT rect, UINT format) {
        gdi::ClearRecordedDrawing(m_dc);
        DrawText(m_dc, text, -1, &rect, format);
        std::vector<std::string> runs;
        for (const gdi::TextRecord* t : Texts(m_dc)) {
            runs.push_back(t->text + "@" + std::to_string(static_cast<int>(t->x)) + "," +
                           std::to_string(static_cast<int>(t->top)));
        }
        return runs;
    }

    gdi::ScopedFakeTextMetrics m_metrics{gdi::FakeMetrics{0.5, 1.0, 0.8, 0.2}};
    OwnedDC m_dc{gdi::CreateRecordingDC()};
    HFONT m_font;
    HGDIOBJ m_old;
};

using Runs = std::vector<std::string>;

TEST_F(DrawTextTest, BreaksLatinAtBlanksAndChineseBetweenCharacters) {
    struct Case {
        const char* text;
        int width;
        Runs runs;
    };
    const Case cases[] = {
        {"hello world foo", 60, {"hello world@0,0", "foo@0,10"}},
        {"hello   world", 30, {"hello@0,0", "world@0,10"}},
        {"中文字符测试", 35, {"中文字@0,0", "符测试@0,10"}},
        {"ab中文cd", 25, {"ab中@0,0", "文cd@0,10"}},
        // A word longer than the line breaks between characters.
        {"abcdefghij", 22, {"abcd@0,0", "efgh@0,10", "ij@0,20"}},
        // A full-width comma does not begin a line.
        {"中文，好", 20, {"中@0,0", "文，@0,10", "好@0,20"}},
        // Line breaks of all three kinds; a trailing one opens no line.
        {"a\r\nb\nc\rd\n", 100, {"a@0,0", "b@0,10", "c@0,20", "d@0,30"}},
        {"a\n\nb", 100, {"a@0,0", "b@0,20"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draw(c.text, RECT{0, 0, c.width, 100}, DT_WORDBREAK | DT_NOPREFIX), c.runs)
            << c.text;
    }
}

TEST_F(DrawTextTest, CalcRectGivesTheHeightAndTheWidestLine) {
    struct Case {
        const char* text;
        UINT format;
        int width;
        int height;
        RECT result;
    };
    const Case cases[] = {
        {"hello world foo", DT_WORDBREAK, 60, 20, {10, 20, 65, 40}},
        {"hello world foo", DT_WORDBREAK | DT_EXTERNALLEADING, 60, 24, {10, 20, 65, 44}},
        {"中文字符测试", DT_WORDBREAK | DT_EDITCONTROL, 35, 20, {10, 20, 40, 40}},
        {"one line", DT_SINGLELINE, 10, 10, {10, 20, 50, 30}},
        {"a\nbcd", 0, 100, 20, {10, 20, 25, 40}},
        {"", 0, 100, 0, {10, 20, 10, 20}},
        {"", DT_SINGLELINE, 100, 10, {10, 20, 10, 30}},
    };
    for (const Case& c : cases) {
        RECT rect{10, 20, 10 + c.width, 20};
        EXPECT_EQ(DrawText(m_dc, c.text, -1, &rect, c.format | DT_CALCRECT), c.height) << c.text;
        EXPECT_EQ(rect, c.result) << c.text;
    }
    EXPECT_TRUE(RecordedDrawing(m_dc).empty()) << "measuring draws nothing";
}

TEST_F(DrawTextTest, EndEllipsisShortensTheLineThatDoesNotFit) {
    EXPECT_EQ(Draw("abcdefghij", RECT{0, 0, 30, 10}, DT_SINGLELINE | DT_END_ELLIPSIS),
              (Runs{"abc@0,0", "...@15,0"}));
    EXPECT_EQ(Draw("abc", RECT{0, 0, 30, 10}, DT_SINGLELINE | DT_END_ELLIPSIS), (Runs{"abc@0,0"}));
    // Word-wrapped text that runs past the bottom ends its last shown line with "...".
    EXPECT_EQ(
        Draw("aaaa bbbb cccc", RECT{0, 0, 25, 20}, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS),
        (Runs{"aaaa@0,0", "bb@0,10", "...@10,10"}));
    EXPECT_EQ(Draw("aaaa bb", RECT{0, 0, 25, 20}, DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS),
              (Runs{"aaaa@0,0", "bb@0,10"}));
    // Right-aligned, the shortened line ends at the right edge.
    EXPECT_EQ(Draw("abcdefghij", RECT{0, 0, 31, 10}, DT_SINGLELINE | DT_RIGHT | DT_END_ELLIPSIS),
              (Runs{"abc@1,0", "...@16,0"}));
}

TEST_F(DrawTextTest, AlignsAndPlacesLines) {
    EXPECT_EQ(Draw("ab", RECT{0, 0, 30, 30}, DT_CENTER), (Runs{"ab@10,0"}));
    EXPECT_EQ(Draw("ab", RECT{0, 0, 30, 30}, DT_RIGHT), (Runs{"ab@20,0"}));
    EXPECT_EQ(Draw("ab", RECT{0, 0, 30, 30}, DT_SINGLELINE | DT_VCENTER), (Runs{"ab@0,10"}));
    EXPECT_EQ(Draw("ab", RECT{0, 0, 30, 30}, DT_SINGLELINE | DT_BOTTOM), (Runs{"ab@0,20"}));
    // The vertical flags act on a single line only.
    EXPECT_EQ(Draw("ab", RECT{0, 0, 30, 30}, DT_VCENTER), (Runs{"ab@0,0"}));
    EXPECT_EQ(Draw("a b", RECT{0, 0, 10, 30}, DT_WORDBREAK | DT_CENTER), (Runs{"a@2,0", "b@2,10"}));

    RECT rect{0, 0, 30, 30};
    EXPECT_EQ(DrawText(m_dc, "ab", -1, &rect, DT_SINGLELINE | DT_VCENTER), 20)
        << "the distance from the top to the text's bottom";
    RECT narrow{0, 0, 5, 30};
    EXPECT_EQ(DrawText(m_dc, "a b c", -1, &narrow, DT_WORDBREAK), 30);

    // Margins of DrawTextEx narrow the line on both sides.
    gdi::ClearRecordedDrawing(m_dc);
    DRAWTEXTPARAMS params;
    params.iLeftMargin = 3;
    params.iRightMargin = 4;
    rect = RECT{0, 0, 27, 30};
    DrawTextEx(m_dc, "aaaa bbbb", -1, &rect, DT_WORDBREAK | DT_RIGHT, &params);
    auto texts = Texts(m_dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->x, 3);
    EXPECT_EQ(params.uiLengthDrawn, 9u);
}

TEST_F(DrawTextTest, PrefixesTabsAndClipping) {
    // "&" underlines the next character; "&&" is one "&"; DT_NOPREFIX shows them as they are.
    EXPECT_EQ(Draw("&File", RECT{0, 0, 100, 10}, DT_SINGLELINE), (Runs{"File@0,0"}));
    auto shapes = Shapes(m_dc);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0]->points, (std::vector<gdi::PointD>{{0, 9}, {5, 9}}));
    EXPECT_EQ(Draw("a&&b", RECT{0, 0, 100, 10}, DT_SINGLELINE), (Runs{"a&b@0,0"}));
    EXPECT_TRUE(Shapes(m_dc).empty());
    EXPECT_EQ(Draw("a&b", RECT{0, 0, 100, 10}, DT_SINGLELINE | DT_NOPREFIX), (Runs{"a&b@0,0"}));

    // Tabs go to stops every eight average widths (40) with DT_EXPANDTABS.
    EXPECT_EQ(Draw("a\tb", RECT{0, 0, 100, 10}, DT_EXPANDTABS), (Runs{"a@0,0", "b@40,0"}));
    // DT_TABSTOP carries the stop distance (here 2 widths) in the high byte of the flags.
    EXPECT_EQ(Draw("a\tb", RECT{0, 0, 100, 10}, DT_EXPANDTABS | DT_TABSTOP | (2 << 8)),
              (Runs{"a@0,0", "b@10,0"}));

    // Text is clipped to the rectangle unless DT_NOCLIP; DT_EDITCONTROL drops a partial line.
    Draw("a b c", RECT{0, 0, 5, 25}, DT_WORDBREAK);
    ASSERT_EQ(RecordedDrawing(m_dc).size(), 3u);
    EXPECT_EQ(RecordedDrawing(m_dc)[2].ClipBounds(), (gdi::RectD{0, 0, 5, 25}));
    EXPECT_EQ(Draw("a b c", RECT{0, 0, 5, 25}, DT_WORDBREAK | DT_EDITCONTROL),
              (Runs{"a@0,0", "b@0,10"}));
    Draw("abc", RECT{0, 0, 5, 10}, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_FALSE(RecordedDrawing(m_dc)[0].clip);
}

TEST_F(DrawTextTest, CountsAndOpaqueBackground) {
    RECT rect{0, 0, 100, 20};
    gdi::ClearRecordedDrawing(m_dc);
    // The count is in bytes and never cuts a character.
    DrawText(m_dc, "中文", 4, &rect, DT_SINGLELINE);
    EXPECT_EQ(TextStrings(m_dc), (std::vector<std::string>{"中"}));

    gdi::ClearRecordedDrawing(m_dc);
    SetBkMode(m_dc, OPAQUE);
    SetBkColor(m_dc, RGB(0, 0, 255));
    DrawText(m_dc, "ab", -1, &rect, DT_SINGLELINE | DT_RIGHT);
    ASSERT_EQ(RecordedDrawing(m_dc).size(), 2u);
    EXPECT_EQ(RecordedDrawing(m_dc)[0].Shape()->rect, (gdi::RectD{90, 0, 100, 10}));
    EXPECT_EQ(DrawText(nullptr, "ab", -1, &rect, 0), 0);
}

} // namespace
