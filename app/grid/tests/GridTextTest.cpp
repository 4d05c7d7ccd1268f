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

} // namespace
