/*
 * Checks how a Document is broken into lines, placed, hit-tested and drawn, with fixed character
 * widths so that each expected pixel can be worked out by hand. The fixture's Text builds a
 * document in one paragraph format and Lay builds its layout at 96 dpi, where 15 twips make a
 * pixel. Tests then ask the layout for line ranges, heights and caret points, or draw it into a
 * recording device context and compare the recorded texts and shapes. The fake metrics have to be
 * in place before a layout is built.
 */
#include "platform/rich/TextLayout.h"

#include "platform/gdi/DrawingRecord.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/gdi/TextMeasurer.h"

#include <gtest/gtest.h>

namespace {

using rich::CharFormat;
using rich::Document;
using rich::ParaFormat;
using rich::TextLayout;

// Fake metrics: a 9-point character is 12 pixels high at 96 dpi, Chinese characters 12 wide,
// ASCII ones 6.
class TextLayoutTest : public ::testing::Test {
protected:
    // A \r in the text opens a new paragraph, and the edit over the whole length gives each of
    // them the same format.
    static Document Text(std::u32string_view text, const ParaFormat& format = ParaFormat()) {
        Document doc;
        doc.Insert(0, text, CharFormat());
        doc.EditParaFormats(0, doc.Length(), [&](ParaFormat& f) { f = format; });
        return doc;
    }
    // The width is in pixels, and 0 turns wrapping off.
    static TextLayout Lay(const Document& doc, int width) {
        TextLayout layout;
        layout.Build(doc, width, 96, 96);
        return layout;
    }
    // Ranges are half open, and the break or mark that ends a line is in none of them. A gap
    // between two ranges is therefore a \v or \r.
    static std::vector<std::pair<int, int>> LineRanges(const TextLayout& layout) {
        std::vector<std::pair<int, int>> lines;
        for (int i = 0; i < layout.LineCount(); ++i)
            lines.emplace_back(layout.Line(i).first, layout.Line(i).end);
        return lines;
    }

    // As a member it is set up before each test body and taken down after it, so it covers layouts
    // built anywhere in a test.
    gdi::ScopedFakeTextMetrics metrics;
};

using Lines = std::vector<std::pair<int, int>>;

TEST_F(TextLayoutTest, MeasuresEmptyOneLineAndWrappedChineseText) {
    EXPECT_EQ(Lay(Document(), 100).Height(), 0) << "empty text needs no room";
    EXPECT_EQ(Lay(Text(U"abc"), 100).Height(), 12);
    // Ten characters of 12 pixels at a width of 50: four to a line.
    const TextLayout wrapped = Lay(Text(U"送电线路工程全长十公"), 50);
    EXPECT_EQ(LineRanges(wrapped), (Lines{{0, 4}, {4, 8}, {8, 10}}));
    EXPECT_EQ(wrapped.Height(), 36);
    EXPECT_EQ(Lay(Text(U"送电线路工程全长十公"), 0).LineCount(), 1) << "width 0 does not wrap";
}

struct BreakCase {
    std::u32string text;
    int width;
    Lines lines;
};

TEST_F(TextLayoutTest, BreaksLinesAtBlanksAndAroundChineseCharacters) {
    // In the second case three characters fit into 36 pixels, but the comma would then begin line
    // two, so the third character moves down: 0..2, then 2..5. In "110kV" plus Chinese, 5 * 6 = 30
    // pixels fit and another 12 do not. In the last case the \v at 2 and the \r at 5 belong to no
    // line.
    const BreakCase cases[] = {
        // Blanks hang at the end of the line they end.
        {U"hello world foo", 40, {{0, 6}, {6, 12}, {12, 15}}},
        // A closing mark never begins a line: the character before it goes down with it.
        {U"工程量，依据", 36, {{0, 2}, {2, 5}, {5, 6}}},
        // A word longer than the line breaks between characters.
        {U"abcdefghij", 30, {{0, 5}, {5, 10}}},
        // Latin text next to Chinese breaks between them.
        {U"110kV线路", 36, {{0, 5}, {5, 7}}},
        // A line break and a paragraph mark end lines whatever the width.
        {U"ab\vcd\ref", 100, {{0, 2}, {3, 5}, {6, 8}}},
    };
    for (const BreakCase& c : cases)
        EXPECT_EQ(LineRanges(Lay(Text(c.text), c.width)), c.lines) << rich::EncodeUtf8(c.text);
}

TEST_F(TextLayoutTest, IndentsAlignsAndSpacesParagraphs) {
    ParaFormat format;
    format.startIndent = 150; // 10 pixels
    format.offset = 300;      // wrapped lines at 30 pixels
    format.rightIndent = 150;
    const TextLayout indented = Lay(Text(U"一二三四五六七八", format), 100);
    // The first line has 100 - 10 - 10 = 80 pixels: six characters; the second 60: five.
    EXPECT_EQ(LineRanges(indented), (Lines{{0, 6}, {6, 8}}));
    EXPECT_EQ(indented.CaretPoint(0), (POINT{10, 0}));
    // The offset is added to the start indent: 10 + 20 = 30 pixels. Position 6 is both the end of
    // line one and the start of line two, and the caret goes to the second.
    EXPECT_EQ(indented.CaretPoint(6), (POINT{30, 12}));

    ParaFormat centred;
    centred.alignment = rich::kAlignCenter;
    // Two characters are 24 pixels wide, which leaves 76: half of it, 38, lies before centred text
    // and all of it before right-aligned text.
    EXPECT_EQ(Lay(Text(U"一二", centred), 100).CaretPoint(0).x, 38);
    ParaFormat right;
    right.alignment = rich::kAlignRight;
    EXPECT_EQ(Lay(Text(U"一二", right), 100).CaretPoint(0).x, 76);

    struct Spacing {
        int rule;
        int spacing;
        int before;
        int after;
        int height; // of two lines
    };
    // A line is 12 pixels high. At least 300 twips gives 20 pixels a line, at least 60 only 4, so
    // the line keeps its 12. For kSpacingMultiple the amount is in twentieths of a line: 30 / 20 *
    // 12 = 18, twice 36. The last case adds 10 before and 20 after to 24.
    const Spacing spacings[] = {
        {rich::kSpacingSingle, 0, 0, 0, 24},      {rich::kSpacingOneAndHalf, 0, 0, 0, 36},
        {rich::kSpacingDouble, 0, 0, 0, 48},      {rich::kSpacingAtLeast, 300, 0, 0, 40},
        {rich::kSpacingAtLeast, 60, 0, 0, 24},    {rich::kSpacingExactly, 150, 0, 0, 20},
        {rich::kSpacingMultiple, 30, 0, 0, 36},   {rich::kSpacingSingle, 0, 150, 300, 54},
    };
    for (const Spacing& s : spacings) {
        ParaFormat spaced;
        spaced.lineSpacingRule = s.rule;
        spaced.lineSpacing = s.spacing;
        spaced.spaceBefore = s.before;
        spaced.spaceAfter = s.after;
        // The \v gives two lines in one paragraph, so the space before and after counts once.
        EXPECT_EQ(Lay(Text(U"一\v二", spaced), 100).Height(), s.height) << s.rule;
    }
}

TEST_F(TextLayoutTest, NumberedParagraphsHangTheirTextAfterTheNumber) {
    ParaFormat numbered;
    numbered.numbering = rich::kNumberArabic;
    numbered.numberingStyle = 0x200;
    Document doc = Text(U"一二三\r四", numbered);
    const TextLayout layout = Lay(doc, 100);
    // "1." is 12 wide, with half an em of gap: the text starts at 18 on both lines.
    EXPECT_EQ(layout.CaretPoint(0).x, 18);
    HDC dc = gdi::CreateRecordingDC();
    layout.Draw(dc, 0, 0, 0, layout.LineCount(), rich::LayoutColors{});
    std::vector<std::string> texts;
    // The texts are copied out of the records before the context is deleted. Each number is a text
    // of its own, drawn before its paragraph, and the second paragraph goes on counting.
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc))
        if (const gdi::TextRecord* text = record.Text())
            texts.push_back(text->text);
    DeleteDC(dc);
    EXPECT_EQ(texts, (std::vector<std::string>{"1.", "一二三", "2.", "四"}));
}

TEST_F(TextLayoutTest, FindsCharactersAtPointsAndLinesThatFit) {
    const Document doc = Text(U"一二三四五六七八九十");
    const TextLayout layout = Lay(doc, 50);
    EXPECT_EQ(layout.PositionAt(POINT{0, 0}), 0);
    EXPECT_EQ(layout.PositionAt(POINT{5, 3}), 0);
    EXPECT_EQ(layout.PositionAt(POINT{7, 3}), 1) << "past a character's middle";
    // The y of 14 is in the second line, which begins at position 4. Its third character spans 24
    // to 36, and a point right on its middle already counts as past it: 4 + 3 = 7.
    EXPECT_EQ(layout.PositionAt(POINT{30, 14}), 7);
    EXPECT_EQ(layout.PositionAt(POINT{49, 5}), 3) << "past a wrapped line: before its last";
    EXPECT_EQ(layout.PositionAt(POINT{99, 99}), 10);
    EXPECT_EQ(layout.LineOf(4), 1) << "where a wrapped line ends the next begins";
    EXPECT_EQ(layout.LinesFitting(0, 30), 2);
    EXPECT_EQ(layout.LinesFitting(1, 12), 1);
    EXPECT_EQ(layout.LinesFitting(1, 11), 0) << "only whole lines";
    // There are three lines, so 3 is just past the last one and nothing is left to fit.
    EXPECT_EQ(layout.LinesFitting(3, 100), 0);
}

TEST_F(TextLayoutTest, DrawsRunsInTheirFontsAndTheSelectionHighlighted) {
    Document doc;
    CharFormat bold;
    bold.bold = true;
    bold.height = 240;
    bold.autoColor = false;
    bold.color = RGB(255, 0, 0);
    doc.Append(U"ab", CharFormat());
    doc.Append(U"cd", bold);
    const TextLayout layout = Lay(doc, 0);
    EXPECT_EQ(layout.Line(0).baseline, 13) << "the larger font's ascent";
    HDC dc = gdi::CreateRecordingDC();
    rich::LayoutColors colors{RGB(0, 0, 1), RGB(0, 0, 2), RGB(0, 0, 3)};
    // Selects positions 1 to 3, the "b" of the first run and the "c" of the second, so both runs
    // have to be split where the selection begins and ends.
    layout.Draw(dc, 5, 100, 0, 1, colors, 1, 3);
    std::vector<std::tuple<std::string, double, COLORREF, int>> texts;
    std::vector<gdi::RectD> fills;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc)) {
        if (const gdi::TextRecord* text = record.Text())
            texts.emplace_back(text->text, text->x, text->color, text->font.weight);
        else if (const gdi::ShapeRecord* shape = record.Shape())
            fills.push_back(shape->rect);
    }
    DeleteDC(dc);
    using T = std::tuple<std::string, double, COLORREF, int>;
    // Starting at x 5, the 9-point characters are 6 pixels wide and the 12-point ones 8: 5, 11,
    // 17, 25. Selected text takes the third layout colour even over the red of its own format.
    // Outside the selection "d" keeps its red, and "a", which has no colour of its own, takes the
    // first.
    EXPECT_EQ(texts, (std::vector<T>{T{"a", 5, RGB(0, 0, 1), 400}, T{"b", 11, RGB(0, 0, 3), 400},
                                     T{"c", 17, RGB(0, 0, 3), 700},
                                     T{"d", 25, RGB(255, 0, 0), 700}}));
    // The selection crosses a change of font but is filled as one rectangle, from the left of "b"
    // to the right of "c".
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].left, 11);
    EXPECT_EQ(fills[0].right, 25);
}

} // namespace
