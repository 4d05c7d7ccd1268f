/*
 * Checks the two conversions between a DATE, a count of days with the time of day as its fraction,
 * and the calendar fields of a SYSTEMTIME. Tables of cases drive the tests: ToSystemTime builds
 * the input for one direction and ExpectFields checks the output of the other. Together they cover
 * round trips, rounding to seconds, and the refusal of dates or fields out of range.
 */
#include "platform/base/OleDate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Fields {
    WORD year, month, day, hour, minute, second;
};

SYSTEMTIME ToSystemTime(const Fields& f) {
    SYSTEMTIME t;
    t.wYear = f.year;
    t.wMonth = f.month;
    t.wDay = f.day;
    t.wHour = f.hour;
    t.wMinute = f.minute;
    t.wSecond = f.second;
    return t;
}

void ExpectFields(const SYSTEMTIME& t, const Fields& f) {
    EXPECT_EQ(t.wYear, f.year);
    EXPECT_EQ(t.wMonth, f.month);
    EXPECT_EQ(t.wDay, f.day);
    EXPECT_EQ(t.wHour, f.hour);
    EXPECT_EQ(t.wMinute, f.minute);
    EXPECT_EQ(t.wSecond, f.second);
    // Reading rounds to whole seconds, so no milliseconds may be left over.
    EXPECT_EQ(t.wMilliseconds, 0);
}

TEST(OleDate, ConvertsBothWays) {
    struct Case {
        DATE date;
        Fields fields;
        WORD dayOfWeek; // 0 = Sunday
    };
    // Before day 0 the whole part counts back while the fraction still counts forward from
    // midnight: -1.25 is day -1, 29 December, plus a quarter of a day, 06:00. Days 60 and 61 are
    // 28 February and 1 March, as 1900 has no leap day. The last two rows are the ends of the
    // accepted range.
    const Case cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0}, 6},
        {1.5, {1899, 12, 31, 12, 0, 0}, 0},
        {-1.25, {1899, 12, 29, 6, 0, 0}, 5},
        {-36338.75, {1800, 7, 4, 18, 0, 0}, 5},
        {60.0, {1900, 2, 28, 0, 0, 0}, 3},
        {61.0, {1900, 3, 1, 0, 0, 0}, 4},
        {36526.0, {2000, 1, 1, 0, 0, 0}, 6},
        {45351.0 + (13 * 3600 + 14 * 60 + 15) / 86400.0, {2024, 2, 29, 13, 14, 15}, 4},
        {-657434.0, {100, 1, 1, 0, 0, 0}, 5},
        {2958465.0, {9999, 12, 31, 0, 0, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        SYSTEMTIME time;
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &time));
        ExpectFields(time, c.fields);
        EXPECT_EQ(time.wDayOfWeek, c.dayOfWeek);

        // NaN equals nothing, so the comparison below fails if the call returns TRUE without
        // storing a date.
        DATE date = std::numeric_limits<double>::quiet_NaN();
        const SYSTEMTIME input = ToSystemTime(c.fields);
        ASSERT_TRUE(SystemTimeToVariantTime(&input, &date));
        EXPECT_DOUBLE_EQ(date, c.date);
    }
}

TEST(OleDate, ReadingRoundsToTheNearestSecond) {
    constexpr double kSecond = 1.0 / 86400;
    struct Case {
        DATE date;
        Fields fields;
    };
    // -1.99999999 is 29 December plus about 86399.999 seconds, which rounds to 86400, midnight of
    // the 30th.
    const Case cases[] = {
        {0.5 + 0.49 * kSecond, {1899, 12, 30, 12, 0, 0}},
        {0.5 + 0.51 * kSecond, {1899, 12, 30, 12, 0, 1}},
        {2.0 - 0.2 * kSecond, {1900, 1, 1, 0, 0, 0}},
        // Before the epoch the fraction still runs forward, so rounding up reaches the next day.
        {-1.0 - 0.99999999, {1899, 12, 30, 0, 0, 0}},
        {-2.0 - 0.2 * kSecond, {1899, 12, 28, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        SYSTEMTIME time;
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &time));
        ExpectFields(time, c.fields);
    }
}

TEST(OleDate, RejectsDatesOutsideTheRange) {
    // The first two lie one day beyond each end. NaN fails every ordered comparison, so a check
    // for only "below" or "above" would let it through.
    const DATE dates[] = {
        -657435.0,
        2958466.0,
        2958465.0 + 1 - 0.2 / 86400, // rounds up into the year 10000
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
    };
    for (DATE date : dates) {
        SYSTEMTIME time;
        EXPECT_FALSE(VariantTimeToSystemTime(date, &time)) << date;
    }
}

TEST(OleDate, RejectsFieldsOutOfRange) {
    struct Case {
        Fields fields;
        BOOL valid;
    };
    // Day 257 would pass as day 1 if cut to 8 bits. 1900 and 2100 are not leap years; 2000,
    // divisible by 400, is.
    const Case cases[] = {
        {{2024, 0, 1, 0, 0, 0}, FALSE},   {{2024, 13, 1, 0, 0, 0}, FALSE},
        {{2024, 1, 0, 0, 0, 0}, FALSE},   {{2024, 4, 31, 0, 0, 0}, FALSE},
        {{2024, 1, 257, 0, 0, 0}, FALSE}, {{1900, 2, 29, 0, 0, 0}, FALSE},
        {{2100, 2, 29, 0, 0, 0}, FALSE},  {{2000, 2, 29, 0, 0, 0}, TRUE},
        {{2024, 1, 1, 24, 0, 0}, FALSE},  {{2024, 1, 1, 0, 60, 0}, FALSE},
        {{2024, 1, 1, 0, 0, 60}, FALSE},  {{2024, 12, 31, 23, 59, 59}, TRUE},
        {{99, 12, 31, 0, 0, 0}, FALSE},   {{10000, 1, 1, 0, 0, 0}, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fields.year << "-" << c.fields.month << "-" << c.fields.day << " "
                     << c.fields.hour << ":" << c.fields.minute << ":" << c.fields.second);
        const SYSTEMTIME time = ToSystemTime(c.fields);
        DATE date = 0;
        EXPECT_EQ(SystemTimeToVariantTime(&time, &date), c.valid);
    }
}

} // namespace
