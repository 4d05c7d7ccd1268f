// Text that comes from the clipboard or a drop: bounded before it is split into cells.
#include "app/grid/GridText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GridText, IncomingTextIsBoundedAtALineOrACharacter) {
    struct Case {
        std::string block;
        size_t maxBytes;
        std::string expected;
    };
    const Case cases[] = {
        {std::string("ab\0cd", 5), 100, "ab"},        // up to the zero byte
        {"a\tb\nc\td\ne\tf", 8, "a\tb\nc\td\n"},     // the last whole line within the bound
        {"铁塔组立", 7, "铁塔"},                        // never inside a character
        {"short", 5, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(gridtext::BoundedText(c.block, c.maxBytes), c.expected);
    }
}

TEST(GridText, LinesFieldsAndTokensStopWhenTold) {
    std::vector<std::string> seen;
    gridtext::ForEachLine("a\nb\n\nc\n", 3, [&](int, std::string_view line) {
        seen.emplace_back(line);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", ""}));
    seen.clear();
    gridtext::ForEachField("x\t\ty\tz", [&](int index, std::string_view field) {
        seen.emplace_back(field);
        return index < 2;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"x", "", "y"}));
    seen.clear();
    gridtext::ForEachToken("\ta\t\tb\n", "\t\n", [&](int, std::string_view token) {
        seen.emplace_back(token);
        return true;
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gridtext::TrimBlanks(" \t 合计 \r"), "合计");
    EXPECT_LT(gridtext::CompareGbBytes("啊", "吧"), 0) << "pinyin order of the GB code page";
}

// Another program's whole rows are told by their first line: the captions of the first columns
// in order, or a row's number first and as many fields as a copied whole row; anything else is
// no whole row, so that it fills from the focus cell.
TEST(GridText, AnotherProgramsWholeRowsAreToldByTheirFirstLine) {
    const gridtext::WholeRowShape row{1, 4, {{"序号"}, {"定额号"}, {"定额名称", "名称"}, {"单位"}}};
    const struct {
        const char* text;
        bool captionLine;
        int numberFields;
    } cases[] = {
        {"7\tYX1-1\t人力运输\tt\n8\tYX1-2\t汽车运输\tt", false, 1},
        {" 12 \tYX1-1\t\t\r\n", false, 1},
        {"序号\t定额号\t名称\n1\tYX1-1\t人力运输", true, 1},
        {"序号\t定额号\t定额名称\t单位\t备注\n", false, 0},  // a caption the grid lacks
        {"序号\n1", false, 0},                               // one caption is no header
        {"7\tYX1-1\t人力运输", false, 0},                    // a field short of a row
        {"7\tYX1-1\t人力运输\tt\t多", false, 0},           // a field past it
        {"七\tYX1-1\t人力运输\tt", false, 0},               // no row number first
        {"1234567890\tYX1-1\t人力运输\tt", false, 0},       // a figure, no row number
        {"", false, 0},
    };
    for (const auto& c : cases) {
        const gridtext::ForeignRows found = gridtext::RecognizeForeignRows(c.text, row);
        EXPECT_EQ(found.captionLine, c.captionLine) << c.text;
        EXPECT_EQ(found.numberFields, c.numberFields) << c.text;
    }
    EXPECT_EQ(gridtext::RecognizeForeignRows("1\ta\tb\tc", gridtext::WholeRowShape{0, 4, {}}).numberFields,
              0) << "a grid without row numbers";
    EXPECT_EQ(gridtext::AfterFirstLine("序号\t名称\r\n1\t甲\n"), "1\t甲\n");
    EXPECT_EQ(gridtext::CountLines("a\r\nb\rc\n\nd\n"), 5);
}

} // namespace
