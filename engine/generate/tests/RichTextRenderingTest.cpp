// Rich text laid out over pages: pieces per page, lines never cut at a page's end, and progress
// even where a line is taller than a page.
#include "engine/generate/RichTextRendering.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

namespace {

using fvegn::FVRichTextPiece;
using fvegn::FVRichTextRoom;

// Lines of the given heights, each two characters long.
class FakeLines final : public fvegn::CFVRichTextSource {
public:
    explicit FakeLines(std::vector<int> heights) : m_heights(std::move(heights)) {}

    LONG Length() override { return static_cast<LONG>(m_heights.size()) * 2; }
    LONG Break(int height, LONG first) override {
        size_t line = static_cast<size_t>(first / 2);
        for (int used = 0; line < m_heights.size() && used + m_heights[line] <= height; ++line)
            used += m_heights[line];
        return static_cast<LONG>(line) * 2;
    }
    int HeightFrom(LONG first) override {
        return std::accumulate(m_heights.begin() + std::min<size_t>(first / 2, m_heights.size()),
                               m_heights.end(), 0);
    }

private:
    std::vector<int> m_heights;
};

TEST(RichTextRenderingTest, TextGoesOnAtTheTopOfTheNextPage) {
    struct Case {
        const char* what;
        std::vector<int> lines;
        FVRichTextRoom room;
        std::vector<FVRichTextPiece> pieces;
    };
    const std::vector<int> seven(7, 10);
    const Case cases[] = {
        {"empty text", {}, {25, 30}, {}},
        {"fits", {10, 10, 10}, {30, 30}, {{0, 0, 30}}},
        {"no page end", {10, 10}, {std::numeric_limits<int>::max(), 0}, {{0, 0, 20}}},
        {"three pages", seven, {25, 30}, {{0, 0, 20}, {4, 25, 30}, {10, 55, 20}}},
        {"no line fits below the top", {10, 10}, {5, 30}, {{0, 5, 20}}},
        {"no room on the first page", {10, 10}, {0, 30}, {{0, 0, 20}}},
        // Placed cut at the page's end; the text goes on below it.
        {"a line taller than a page", {10, 50, 10}, {25, 30}, {{0, 0, 10}, {2, 25, 50}, {4, 75, 10}}},
        {"only lines taller than a page", {40, 40}, {30, 30}, {{0, 0, 40}, {2, 60, 40}}},
    };
    for (const Case& c : cases) {
        FakeLines text(c.lines);
        const std::vector<FVRichTextPiece> pieces = fvegn::LayOutRichText(text, c.room);
        EXPECT_EQ(pieces, c.pieces) << c.what;
        // Every line is in exactly one piece.
        LONG next = 0;
        for (const FVRichTextPiece& piece : pieces) {
            EXPECT_EQ(piece.first, next) << c.what;
            next = text.Break(piece.height, piece.first);
        }
        EXPECT_EQ(next, text.Length()) << c.what;
    }
}

TEST(RichTextRenderingTest, HeightIsThePiecesPlusAPixel) {
    EXPECT_EQ(fvegn::RichTextHeight({}), 0);
    EXPECT_EQ(fvegn::RichTextHeight({{0, 0, 20}, {4, 25, 30}}), 56);
}

} // namespace
