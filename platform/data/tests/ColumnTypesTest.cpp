/*
 * Checks the column type helpers against tables of inputs and expected answers: declared type
 * names to column types, date texts and Unix seconds to calendar moments, and a moment to the OLE
 * date of a column kind. The two calendar tests pass their reader through MomentRead, which turns
 * a refusal into an empty optional, so one comparison covers both accepted and refused input.
 */
#include "platform/data/ColumnTypes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using data::ColumnType;

TEST(ColumnTypesTest, DeclaredTypesByTheirWords) {
    struct Case {
        const char* declared;
        ColumnType type;
    };
    // Case does not matter, and a length or precision in brackets does not change the type. A
    // longer word wins over one inside it: "BIGINT" and "INT8" are not plain Integer, and
    // "SmallMoney" is Currency. An empty or unrecognised declaration such as "JSON" gives Variant.
    const Case cases[] = {
        {"", ColumnType::Variant},
        {"INTEGER", ColumnType::Integer},
        {"smallint", ColumnType::Integer},
        {"TINYINT(1)", ColumnType::Integer},
        {"BIGINT", ColumnType::BigInt},
        {"UNSIGNED BIG INT", ColumnType::BigInt},
        {"INT8", ColumnType::BigInt},
        {"BOOLEAN", ColumnType::Boolean},
        {"MONEY", ColumnType::Currency},
        {"SmallMoney", ColumnType::Currency},
        {"DATETIME", ColumnType::DateTime},
        {"TIMESTAMP", ColumnType::DateTime},
        {"DATE", ColumnType::Date},
        {"TIME", ColumnType::Time},
        {"VARCHAR(40)", ColumnType::Text},
        {"NCHAR(2)", ColumnType::Text},
        {"TEXT", ColumnType::Text},
        {"CLOB", ColumnType::Text},
        {"BLOB", ColumnType::Binary},
        {"VARBINARY(16)", ColumnType::Binary},
        {"DECIMAL(12,2)", ColumnType::Numeric},
        {"NUMERIC", ColumnType::Numeric},
        {"REAL", ColumnType::Double},
        {"DOUBLE PRECISION", ColumnType::Double},
        {"FLOAT", ColumnType::Double},
        {"JSON", ColumnType::Variant},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declared);
        EXPECT_EQ(data::ColumnTypeFromDeclaration(c.declared), c.type);
    }
}

// Holds only the fields the tests compare; SYSTEMTIME has no equality of its own and also carries
// milliseconds and a weekday.
struct Moment {
    int year, month, day, hour, minute, second;
};

Moment MomentOf(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// std::optional's comparison calls this when both sides hold a moment; two empty optionals are
// equal without it.
bool operator==(const Moment& a, const Moment& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

// The moment a reader gave, or nothing when it refused.
template <class Read> std::optional<Moment> MomentRead(Read read) {
    // Left unset, so it may be read only after the reader has answered true.
    SYSTEMTIME time;
    if (!read(time))
        return std::nullopt;
    return MomentOf(time);
}

TEST(ColumnTypesTest, DateTexts) {
    struct Case {
        const char* text;
        std::optional<Moment> moment;
    };
    // A time alone falls on 1899-12-30, day zero of OLE dates. Fractions of a second are accepted
    // but not compared, so 15.987 expects second 15.
    const Case cases[] = {
        {"2024-03-05", Moment{2024, 3, 5, 0, 0, 0}},
        {" 2024-03-05 09:30 ", Moment{2024, 3, 5, 9, 30, 0}},
        {"2024-03-05T09:30:15", Moment{2024, 3, 5, 9, 30, 15}},
        {"2024-03-05 09:30:15.987Z", Moment{2024, 3, 5, 9, 30, 15}},
        {"2024-02-29 23:59:59", Moment{2024, 2, 29, 23, 59, 59}},
        {"17:45:01", Moment{1899, 12, 30, 17, 45, 1}},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-03-05 24:00", std::nullopt},
        {"2024-03-05 09:60", std::nullopt},
        {"0099-12-31", std::nullopt},
        {"2024-3-5", std::nullopt},
        {"2024-03-05 09:30+08:00", std::nullopt},
        {"2024-03-05 09:30:15.", std::nullopt},
        {"2024-03-05x", std::nullopt},
        {"9:30", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MomentRead([&](SYSTEMTIME& t) { return data::ParseDateTimeText(c.text, t); }),
                  c.moment);
    }
}

TEST(ColumnTypesTest, UnixSecondsWithinTheDateRange) {
    struct Case {
        int64_t seconds;
        std::optional<Moment> moment;
    };
    // Second -1 must borrow from the day before, giving 23:59:59. The refused values 253402300800
    // and -59011459201 lie one second outside years 100 to 9999, and the INT64 extremes would
    // overflow careless arithmetic.
    const Case cases[] = {
        {0, Moment{1970, 1, 1, 0, 0, 0}},
        {-1, Moment{1969, 12, 31, 23, 59, 59}},
        {1709631015, Moment{2024, 3, 5, 9, 30, 15}},
        {253402300799, Moment{9999, 12, 31, 23, 59, 59}},
        {253402300800, std::nullopt},
        {-59011459201, std::nullopt}, // 0099-12-31 23:59:59
        {INT64_MIN, std::nullopt},
        {INT64_MAX, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(MomentRead(
                      [&](SYSTEMTIME& t) { return data::SystemTimeFromUnixSeconds(c.seconds, t); }),
                  c.moment);
    }
}

TEST(ColumnTypesTest, DatesOfEachKind) {
    SYSTEMTIME time;
    ASSERT_TRUE(data::ParseDateTimeText("2024-03-05 18:00:00", time));
    DATE date = 0;
    ASSERT_TRUE(data::OleDateOfKind(time, ColumnType::DateTime, date));
    // 2024-03-05 is 45356 days after 1899-12-30, and 18:00 is 18/24 = 0.75 of a day.
    EXPECT_DOUBLE_EQ(date, 45356.75);
    ASSERT_TRUE(data::OleDateOfKind(time, ColumnType::Date, date));
    EXPECT_DOUBLE_EQ(date, 45356.0);
    ASSERT_TRUE(data::OleDateOfKind(time, ColumnType::Time, date));
    EXPECT_DOUBLE_EQ(date, 0.75);
    EXPECT_FALSE(data::OleDateOfKind(time, ColumnType::Text, date));
}

} // namespace
