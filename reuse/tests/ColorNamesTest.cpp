/*
 * Checks the conversion between colours and their text in both directions, then walks the name
 * table to confirm its order and that its entries survive the round trip.
 */
#include "reuse/ColorNames.h"

#include <gtest/gtest.h>

#include <vector>

using namespace FVReuse;

// Keywords match in any case, and the 0x prefix is optional. A COLORREF holds red in its low byte,
// so red is 0x0000FF. Reading stops at the first character that is no hexadecimal digit: "12zz"
// gives 0x12 and "xyz" gives 0.
TEST(ColorNames, ReadsKeywordsAndHexadecimalNumbers) {
    struct Case {
        const char* text;
        COLORREF color;
    };
    const Case cases[] = {
        {"red", 0x0000FF},
        {"Red", 0x0000FF},
        {"WINDOW", 0x80000005},
        {"Gray", 0xA0A0A0},
        {"DkGray", 0x808080},
        {"LtGray", 0xC1C1C1},
        {"Silver", 0xC0C0C0},
        {"3ddkshadow", 0x80000015},
        {"0x00FF8000", 0xFF8000},
        {"FF8000", 0xFF8000},
        {"0X1a", 0x1A},
        {"xyz", 0},
        {"", 0},
        {"12zz", 0x12},
        {"  ff", 0xFF},
        // Colours are unsigned 32-bit: system colours written as numbers read back whole.
        {"0x8000001a", 0x8000001A},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"1FFFFFFFF", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorFromText(c.text), c.color) << c.text;
    EXPECT_EQ(ColorFromText(nullptr), 0u);
}

TEST(ColorNames, WritesKeywordsOrHexadecimal) {
    EXPECT_EQ(ColorToText(0x123456), "0x00123456");
    EXPECT_EQ(ColorToText(0xFF), "Red");
    EXPECT_EQ(ColorToText(0x80000005), "Window");
    EXPECT_EQ(ColorToText(0x808080), "DkGray");
    // A system colour without a keyword is written as a number and must read back with its high
    // bit intact.
    EXPECT_EQ(ColorToText(0x8000001A), "0x8000001a");
    EXPECT_EQ(ColorFromText(ColorToText(0x8000001A)), 0x8000001Au);
    EXPECT_EQ(ColorFromText(ColorToText(0xFFFFFFFF)), 0xFFFFFFFFu);
}

TEST(ColorNames, TheTableHoldsSystemThenFixedColoursInOrder) {
    std::vector<CString> names;
    ForEachColorName([&](COLORREF color, const CString& name) {
        names.push_back(name);
        // Both directions together need each colour to have one name: with two names for a colour,
        // ColorToText could return just one of them.
        EXPECT_EQ(ColorFromText(name), color) << name;
        EXPECT_EQ(ColorToText(color), name);
    });
    // An assertion that ends the test, so the indexing below stays in range. Indices 0 to 24 are
    // the 25 system colours, 25 to 42 the 18 fixed ones.
    ASSERT_EQ(names.size(), 43u);
    EXPECT_EQ(names.front(), "ScrollBar");
    EXPECT_EQ(names[24], "InfoBk");
    EXPECT_EQ(names[25], "Black");
    EXPECT_EQ(names.back(), "White");
    for (const CFVEnumItem& item : GetColorNameTable().Items())
        EXPECT_TRUE(item.text.IsEmpty());
}
