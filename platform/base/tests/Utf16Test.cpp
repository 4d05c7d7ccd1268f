/*
 * Checks the conversions between UTF-8 and UTF-16 in both directions, then that malformed input
 * yields U+FFFD while the valid text around it is kept.
 */
#include "platform/base/Utf16.h"

#include <gtest/gtest.h>

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsNoText) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"Workbook", u"Workbook"},
        {"工作簿", u"工作簿"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    // These are two bytes of a three-byte character; each becomes its own U+FFFD.
    EXPECT_EQ(Utf8ToUtf16("\xE5\xB7"), u"\uFFFD\uFFFD") << "a cut character";
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}
