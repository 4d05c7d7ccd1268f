#include "platform/base/Gb18030.h"

#include <gtest/gtest.h>

namespace {

TEST(Gb18030, RoundTripsChineseAndLatinText) {
    const char* texts[] = {"",
                           "abc",
                           "架空线路本体工程",
                           "钢芯铝绞线 LGJ-240/30",
                           "m³ ￥ Φ12 °C",
                           "𠀀",
                           "零壹贰叁肆伍陆柒捌玖"};
    for (const char* text : texts) {
        std::string bytes = gb::FromUtf8(text);
        EXPECT_EQ(bytes.size(), gb::ByteLength(text)) << text;
        EXPECT_EQ(gb::ToUtf8(bytes), text) << text;
    }
}

TEST(Gb18030, KnownBytes) {
    EXPECT_EQ(gb::FromUtf8("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(gb::ToUtf8("\xB6\xA8\xB6\xEE"), "定额");
    // The euro sign is a two-byte code in GB18030; U+00B3 (superscript three) takes four bytes.
    EXPECT_EQ(gb::FromUtf8("€"), "\xA2\xE3");
    EXPECT_EQ(gb::ByteLength("³"), 4u);
    EXPECT_EQ(gb::ByteLength("𠀀"), 4u);
}

TEST(Gb18030, DamagedInputNeverFails) {
    // A lone lead byte, a lead byte at the end, and a byte that starts nothing.
    EXPECT_EQ(gb::ToUtf8("a\x81 z"), "a\xEF\xBF\xBD z");
    EXPECT_EQ(gb::ToUtf8("ab\xD6"), "ab\xEF\xBF\xBD");
    EXPECT_EQ(gb::ToUtf8("\xFF"), "\xEF\xBF\xBD");
    // Invalid UTF-8 is written as '?', one per byte.
    EXPECT_EQ(gb::FromUtf8("a\xC3(b"), "a?(b");
    EXPECT_EQ(gb::FromUtf8("\xED\xA0\x80"), "???");
    // A private-use character the converter refuses is written as '?' and counted as one byte.
    EXPECT_EQ(gb::FromUtf8("a\xEE\x9E\x8D"
                           "b"),
              "a?b");
    EXPECT_EQ(gb::ByteLength("a\xEE\x9E\x8D"
                             "b"),
              3u);
}

TEST(Gb18030, CutNeverSplitsACharacter) {
    struct Case {
        const char* text;
        size_t bytes;
        const char* cut;
    };
    const Case cases[] = {
        {"中文字", 0, ""},     {"中文字", 1, ""}, {"中文字", 3, "中"},
        {"中文字", 4, "中文"}, {"a中b", 2, "a"},  {"a中b", 3, "a中"},
        {"abc", 10, "abc"},    {"a³b", 4, "a"},   {"a³b", 5, "a³"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gb::CutToBytes(c.text, c.bytes), c.cut) << c.text << " / " << c.bytes;
}

// Six two-byte codes (FE51, FE52, FE53, FE6C, FE76, FE91) stand for characters beyond the basic
// plane. Stored text holding them must read as one character each and write back unchanged, and
// the byte count of that character must agree with what is written.
TEST(Gb18030, TwoByteCodesOfSupplementaryCharactersRoundTrip) {
    for (const char* code :
         {"\xFE\x51", "\xFE\x52", "\xFE\x53", "\xFE\x6C", "\xFE\x76", "\xFE\x91"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(code)));
        const std::string text = gb::ToUtf8(code);
        EXPECT_EQ(text.size(), 4u) << "one character beyond the basic plane";
        EXPECT_EQ(gb::FromUtf8(text), code);
        EXPECT_EQ(gb::ByteLength(text), 2u);
        EXPECT_EQ(gb::CutToBytes("a" + text, 2), "a");
        EXPECT_EQ(gb::CutToBytes("a" + text, 3), "a" + text);
    }
}

// Converting into a string replaces what it held, also when the input is a view of that string.
TEST(Gb18030, ConversionIntoAStringReplacesItsContent) {
    const std::string chinese = "工程造价 abc 线路";
    const std::string bytes = gb::FromUtf8(chinese);

    std::string out(200, 'x');
    gb::FromUtf8(chinese, out);
    EXPECT_EQ(out, bytes);
    gb::ToUtf8(bytes, out);
    EXPECT_EQ(out, chinese);

    out = chinese;
    gb::FromUtf8(out, out);
    EXPECT_EQ(out, bytes);
    gb::ToUtf8(out, out);
    EXPECT_EQ(out, chinese);
    gb::FromUtf8(std::string_view(out).substr(0, 3), out); // the first character only
    EXPECT_EQ(out, gb::FromUtf8("工"));
}

} // namespace
