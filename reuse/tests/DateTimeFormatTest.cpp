/*
 * Checks how user date formats such as "yyyy-MM-dd" become patterns of "%" conversions, and how
 * dates and booleans are printed through the parsed formats. Parse derives a pattern and Format
 * applies it to a DATE, while FormatTimePattern is also called directly to pin down single
 * conversions. The separators in use are shared state that one test replaces, so the fixture loads
 * the locale's own before and after each test. Another test switches the process clock to a
 * virtual one and back.
 */
#include "reuse/DateTimeFormat.h"
#include "reuse/LocaleSeparators.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

using namespace FVReuse;

namespace {

SYSTEMTIME At(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0) {
    SYSTEMTIME t;
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    return t;
}

DATE DateOf(const SYSTEMTIME& t) {
    DATE date = 0;
    EXPECT_TRUE(SystemTimeToVariantTime(&t, &date));
    return date;
}

class DateTimeFormatTest : public testing::Test {
protected:
    void SetUp() override { LoadLocaleSeparators(); }
    // Undoes SetLocaleSeparators, whose "%" and "." would otherwise reach the tests that follow.
    void TearDown() override { LoadLocaleSeparators(); }
};

struct Case {
    const char* format;
    const char* result;
};

} // namespace

TEST_F(DateTimeFormatTest, DerivesTheTimePattern) {
    // The length of a run of one letter picks the conversion: "M" gives "%#m", "MM" gives "%m",
    // "MMM" gives "%b" and "MMMM" gives "%B".
    const Case cases[] = {
        {"yyyy-MM-dd", "%Y-%m-%d"},
        {"yy/M/d", "%y-%#m-%#d"}, // "/" is the date separator
        {"HH:mm:ss", "%H:%M:%S"}, // ":" the time separator
        {"hh:mm tt", "%I:%M %p"},
        {"H:m:s h", "%#H:%#M:%#S %#I"},
        {"y yyy yyyyy", "%#y %#Y %Y"},
        {"MMM MMMM", "%b %B"},
        {"d ddd dddd", "%#d %a %A"},
        {"HHH", "%c"}, // a dropped run leaves nothing
        {"", "%c"},
        {"t ttt", "%p %p"},
        {"yyyy年M月d日", "%Y年%#m月%#d日"},
        // A percent sign of the user's text is text, not a conversion.
        {"100% d", "100%% %#d"},
        {"%d", "%%%#d"},
    };
    for (const Case& c : cases) {
        CFVDateTimeFormat f;
        f.Parse(c.format);
        EXPECT_EQ(f.GetPattern(), c.result) << c.format;
        EXPECT_EQ(f.GetFormatText(), c.format);
    }

    // The "/" now stands for a "%", which has to be doubled like a literal percent sign: "yy/M"
    // becomes "%y", "%%" and "%#m".
    FVLocaleSeparators separators;
    separators.date = "%";
    separators.time = ".";
    SetLocaleSeparators(separators);
    CFVDateTimeFormat f;
    f.Parse("yy/M H:mm");
    EXPECT_EQ(f.GetPattern(), "%y%%%#m %#H.%M");
}

TEST_F(DateTimeFormatTest, FormatsDatesThroughThePattern) {
    // Month, day, hour, minute and second all have one digit here, so padded and unpadded forms
    // differ. The evening's 21:30 shows the 12-hour clock turning to 9.
    const DATE tuesday = DateOf(At(2024, 3, 5, 9, 5, 7));
    const DATE evening = DateOf(At(2005, 11, 20, 21, 30, 0));
    struct DateCase {
        const char* format;
        DATE date;
        const char* text;
    };
    const DateCase cases[] = {
        {"yyyy-MM-dd", tuesday, "2024-03-05"},
        {"yy/M/d", tuesday, "24-3-5"},
        {"yyyy年M月d日", tuesday, "2024年3月5日"},
        {"H:m:s", tuesday, "9:5:7"},
        {"HH:mm:ss", tuesday, "09:05:07"},
        {"h:mm tt", evening, "9:30 下午"},
        {"hh:mm tt", tuesday, "09:05 上午"},
        {"dddd ddd MMMM MMM", tuesday, "星期二 周二 三月 三月"},
        {"y yy yyy", evening, "5 05 2005"},
        {"100% d", tuesday, "100% 5"},
        {"", tuesday, "2024-3-5 9:05:07"}, // the "%c" form
        {"", evening, "2005-11-20 21:30:00"},
    };
    for (const DateCase& c : cases) {
        CFVDateTimeFormat f;
        f.Parse(c.format);
        EXPECT_EQ(f.Format(c.date), c.text) << c.format;
    }
}

TEST_F(DateTimeFormatTest, NullAndInvalidDates) {
    CFVDateTimeFormat f;
    f.ParseWide(nullptr);
    EXPECT_EQ(f.GetPattern(), "%c");
    // 45000 is a date that could be printed, so these two results come from the status alone.
    EXPECT_EQ(f.Format(45000, FVDateStatus::null), "");
    EXPECT_EQ(f.Format(45000, FVDateStatus::invalid), "Invalid DateTime");
    EXPECT_EQ(f.Format(1e9), "Invalid DateTime"); // outside the OLE date range
}

TEST_F(DateTimeFormatTest, TheAlternateFlagDropsLeadingZerosAndLengthensDates) {
    const SYSTEMTIME t = At(2024, 3, 5, 0, 5, 7);
    // The "#" flag strips zeros from numbers, selects the long form of "%x" and "%c", and changes
    // nothing for "%p". Hour 0 is 12 on the 12-hour clock. 5 March is day 31 + 29 + 5 = 65 of a
    // leap year. An unknown conversion or a lone "%" is copied as it stands.
    const Case cases[] = {
        {"%d|%#d|%m|%#m|%y|%#y", "05|5|03|3|24|24"},
        {"%H|%#H|%I|%#I|%M|%#M|%S|%#S", "00|0|12|12|05|5|07|7"},
        {"%j|%#j|%Y|%#Y", "065|65|2024|2024"},
        {"%x|%#x", "2024-3-5|2024年3月5日"},
        {"%#c", "2024年3月5日 0:05:07"},
        {"%X|%p|%#p|%#A|%w|%U|%W", "0:05:07|上午|上午|星期二|2|09|10"},
        {"%%|%q|%#|%", "%|%q|%#|%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTimePattern(c.format, t), c.result) << c.format;

    EXPECT_EQ(FormatTimePattern("%#y|%j", At(2007, 1, 1)), "7|001");
    EXPECT_EQ(FormatTimePattern("%Y|%#Y", At(100, 1, 1)), "0100|100");
}

TEST_F(DateTimeFormatTest, TodayComesFromTheProcessClock) {
    virtualclock::Enable(At(2024, 3, 5, 9, 5, 7));
    CFVDateTimeFormat f;
    f.Parse("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(f.Format(GetCurrentDateTime()), "2024-03-05 09:05:07");
    // The clock advances in milliseconds: this is one minute, so 09:05:07 becomes 09:06:07.
    virtualclock::Advance(60 * 1000);
    EXPECT_EQ(f.Format(GetCurrentDateTime()), "2024-03-05 09:06:07");
    virtualclock::Disable();
}

TEST(BooleanFormat, SplitsAtTheFirstColon) {
    struct BooleanCase {
        const char* format;
        const char* trueText;
        const char* falseText;
    };
    // The defaults 是 and 否 apply only to a format that is empty as a whole: "Y" has no colon and
    // leaves the false text empty. Colons after the first belong to the false text.
    const BooleanCase cases[] = {
        {"Yes:No", "Yes", "No"}, {"Y", "Y", ""},    {"", "是", "否"},
        {"a:b:c", "a", "b:c"},   {":否", "", "否"}, {"对:", "对", ""},
    };
    for (const BooleanCase& c : cases) {
        CFVBooleanFormat f;
        f.Parse(c.format);
        EXPECT_EQ(f.Format(true), c.trueText) << c.format;
        EXPECT_EQ(f.Format(false), c.falseText) << c.format;
        EXPECT_EQ(f.GetFormatText(), c.format);
    }
    CFVBooleanFormat f;
    f.ParseWide(nullptr);
    EXPECT_EQ(f.Format(true), "是");
}
