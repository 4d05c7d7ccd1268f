/*
 * Checks number formatting and parsing that must give the same text whatever the host's C library
 * does, above all in how ties are rounded. Fixed, exponent, general and fcvt-style output are
 * tested one by one, then through the printf-like Format, which also pads and cuts text. Parsing
 * is tested for where it stops and how it clamps, and RoundToInt is compared with formatting a
 * value and parsing the text back, so the tie rule has to agree across these functions.
 */
#include "platform/base/CrtFormat.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

namespace {

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

// Ties are decided on the 17-digit form of the value, halves away from zero.
TEST(CrtFormat, FixedRoundsTiesAwayFromZeroOnSeventeenDigits) {
    // 0.125 is exact in binary, so it is a true tie and gives 0.13. 2.675 is held as
    // 2.6749999999999998 in 17 digits, below the tie, and gives 2.67. The sign follows the value
    // and not the rounded digits: -0.001 keeps its minus as -0.00, while negative zero prints
    // without one.
    const FixedCase cases[] = {
        {2.5, 0, "3"},          {-2.5, 0, "-3"},        {0.5, 0, "1"},
        {-0.5, 0, "-1"},        {1.5, 0, "2"},          {0.49999999999999994, 0, "0"},
        {0.125, 2, "0.13"},     {2.675, 2, "2.67"},     {1.005, 2, "1.00"},
        {1.0049999999999999, 2, "1.00"},                {0.0, 3, "0.000"},
        {-0.0, 2, "0.00"},      {-0.001, 2, "-0.00"},   {9.995, 2, "9.99"},
        {9.9951, 2, "10.00"},   {999.5, 0, "1000"},     {0.006, 2, "0.01"},
        {0.004, 2, "0.00"},     {123456789.125, 2, "123456789.13"},
        {1e20, 0, "100000000000000000000"},
        // Digits past the 17th come out as zeros: the decision is on 17 digits.
        {1180591620717411303424.0, 0, "1180591620717411300000"},
        {0.1, 20, "0.10000000000000001000"},
        {12345678.0, 0, "12345678"}, {3.0, 1, "3.0"},  {1234.5678, 3, "1234.568"},
        // The 17-digit form itself rounds halves away from zero: this value is exactly
        // 12345678901234.5625, its 17 digits ...234.563. The next one is 14130682817199.43945...:
        // a rounded 18th digit would show 5, the true one is 4.
        {12345678901234.5625, 3, "12345678901234.563"},
        {14130682817199.439453125, 3, "14130682817199.439"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crt::FormatFixed(c.value, c.decimals), c.text) << c.value << " %." << c.decimals;
}

TEST(CrtFormat, GeneralAndExponentForms) {
    struct Case {
        double value;
        int precision;
        const char* general;
    };
    // The form is chosen after rounding: 999999.5 becomes 1000000 at six digits, which needs
    // exponent 6 and so prints as 1e+06. On the small side 0.0001 stays fixed and 0.00001 switches
    // to an exponent. Trailing zeros are dropped.
    const Case cases[] = {
        {1234565, 6, "1.23457e+06"}, {123456, 6, "123456"},  {1234567, 6, "1.23457e+06"},
        {0.0001, 6, "0.0001"},       {0.00001, 6, "1e-05"},  {100, 6, "100"},
        {0.5, 6, "0.5"},             {2.5, 1, "3"},          {-2.5, 1, "-3"},
        {0, 6, "0"},                 {999999.5, 6, "1e+06"}, {9999999.0, 6, "1e+07"},
        {1234.5678, 6, "1234.57"},   {1e100, 6, "1e+100"},   {0.000123456789, 3, "0.000123"},
        {12345678.0, 17, "12345678"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crt::FormatGeneral(c.value, c.precision), c.general) << c.value;

    EXPECT_EQ(crt::FormatExponent(1234565, 5), "1.23457e+06");
    EXPECT_EQ(crt::FormatExponent(0, 2), "0.00e+00");
    // The third argument selects a capital E. 9.995 lies just below the tie in 17 digits, so it
    // stays 9.99.
    EXPECT_EQ(crt::FormatExponent(-9.995, 2, true), "-9.99E+00");
    // Rounding carries 9.9951 to 10.00, and the mantissa must then be brought back to one leading
    // digit with the exponent raised.
    EXPECT_EQ(crt::FormatExponent(9.9951, 2), "1.00e+01");
    // 2 to the power -25 is exactly 2.98023223876953125e-08, so the 17th digit is itself decided
    // by a tie and goes up from 2 to 3.
    EXPECT_EQ(crt::FormatExponent(std::ldexp(1.0, -25), 16), "2.9802322387695313e-08");
    // With the third argument set, trailing zeros stay, to the full six significant digits.
    EXPECT_EQ(crt::FormatGeneral(1.5, 6, true), "1.50000");
}

TEST(CrtFormat, FcvtDigits) {
    struct Case {
        double value;
        int decimals;
        const char* digits;
        int point;
        bool negative;
    };
    // The digits come without a point, and the point's place is counted from the first digit:
    // 1234.5 gives 123450 with 4, and 0.05 gives 5 with -1, meaning 0.5 times a tenth. A value
    // that rounds to nothing gives one zero per decimal and place 0. Rounding may add a digit, as
    // 0.995 becomes 100 with place 1.
    const Case cases[] = {
        {1234.5, 2, "123450", 4, false}, {0.05, 2, "5", -1, false},
        {-3.14159, 3, "3142", 1, true},  {0.001, 2, "00", 0, false},
        {0.0, 3, "000", 0, false},       {0.995, 2, "100", 1, false},
        {1.0 / 3, 9, "333333333", 0, false}, {2.5, 0, "3", 1, false},
    };
    for (const auto& c : cases) {
        // Both outputs start with values that cannot match the expected ones, so a call that fails
        // to write them is noticed.
        int point = -99;
        bool negative = !c.negative;
        EXPECT_EQ(crt::FcvtDigits(c.value, c.decimals, &point, &negative), c.digits) << c.value;
        EXPECT_EQ(point, c.point) << c.value;
        EXPECT_EQ(negative, c.negative) << c.value;
    }
}

TEST(CrtFormat, PrintfConversions) {
    // The sign counts towards the width: -42 in %05d has room for two zeros only.
    EXPECT_EQ(crt::Format("%d|%5d|%-5d|%05d|%+d", 42, 42, 42, -42, 7), "42|   42|42   |-0042|+7");
    EXPECT_EQ(crt::Format("%x %X %o %u", 255u, 255u, 8u, 4000000000u), "ff FF 10 4000000000");
    EXPECT_EQ(crt::Format("%lld %ld %hd", (long long)1 << 40, 123L, (short)-5), "1099511627776 123 -5");
    EXPECT_EQ(crt::Format("%.0f %.2f %8.3f %-8.1f|", 2.5, 0.125, 3.14159, 2.25),
              "3 0.13    3.142 2.3     |");
    EXPECT_EQ(crt::Format("%g %G %e", 1234565.0, 0.000012345, 2.5), "1.23457e+06 1.2345E-05 2.500000e+00");
    EXPECT_EQ(crt::Format("%08.2f %+.1f % .1f", -3.14159, 2.0, 2.0), "-0003.14 +2.0  2.0");
    EXPECT_EQ(crt::Format("%c%c %%", 'o', 'k'), "ok %");
    // A star takes its width or precision from the argument list, before the value it applies to.
    EXPECT_EQ(crt::Format("%*d|%-*s|%.*f", 4, 7, 3, "a", 1, 0.25), "   7|a  |0.3");
}

// Widths and precisions of texts count GB18030 bytes: a Chinese character takes two.
TEST(CrtFormat, TextWidthsCountGbBytes) {
    // Two characters are four GB18030 bytes, so a width of 6 adds two spaces. Counting their six
    // UTF-8 bytes would add none.
    EXPECT_EQ(crt::Format("[%-6s]", "中文"), "[中文  ]");
    EXPECT_EQ(crt::Format("[%6s]", "中a"), "[   中a]");
    // Three bytes hold one character and half of the next; the half is dropped, not written.
    EXPECT_EQ(crt::Format("[%.3s]", "中文"), "[中]");
    EXPECT_EQ(crt::Format("[%.4s]", "中文字"), "[中文]");
}

TEST(CrtFormat, AtofAndAtoiTakeTheLeadingNumber) {
    struct Case {
        const char* text;
        double number;
        int integer;
    };
    // Parsing skips leading white space and stops at the first character that does not fit. An
    // exponent without digits is ignored, so 1e reads as 1, and hexadecimal, inf and nan are not
    // recognised. atoi stops at the point, so -3.25e2x gives -3 where atof gives -325.
    const Case cases[] = {
        {"12.5abc", 12.5, 12},   {"  -3.25e2x", -325.0, -3},  {"1e", 1.0, 1},
        {".5", 0.5, 0},          {"-.5e-1", -0.05, 0},         {"abc", 0.0, 0},
        {"", 0.0, 0},            {"+7", 7.0, 7},               {"0x1A", 0.0, 0},
        {"inf", 0.0, 0},         {"nan", 0.0, 0},              {"1,5", 1.0, 1},
        {"99999999999", 99999999999.0, INT_MAX}, {"-99999999999", -99999999999.0, INT_MIN},
        {"\t\n42", 42.0, 42},
        // Digits past the limit keep the value clamped instead of wrapping around.
        {"99999999999999999999", 99999999999999999999.0, INT_MAX},
        {"-184467440737095516160", -184467440737095516160.0, INT_MIN},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(crt::atof(c.text), c.number) << c.text;
        // The longest negative case is ten times 2 to the power 64, which would wrap to 0 in a
        // 64-bit accumulator; a clamped one gives INT_MIN.
        EXPECT_EQ(crt::atoi(c.text), c.integer) << c.text;
    }
    EXPECT_EQ(crt::atof(nullptr), 0.0);
}

// RoundToInt has a fast path away from ties; it must agree with atoi of "%.0f" everywhere.
TEST(CrtFormat, RoundToIntAgreesWithFormattedRounding) {
    const double values[] = {0.0,  0.5,        -0.5,      1.4999999999999998, 2.5000000000000004,
                             1e9,  2147483647.5, -2147483648.6, 3e9,      -3e9,
                             12345.4999, 12345.5, 0.49999999999999994, 1e15 + 0.5, 7.0 / 2};
    for (double v : values)
        EXPECT_EQ(crt::RoundToInt(v), crt::atoi(crt::FormatFixed(v, 0).c_str())) << v;
    // Figures far beyond the int range saturate with their sign.
    EXPECT_EQ(crt::RoundToInt(1e300), INT_MAX);
    EXPECT_EQ(crt::RoundToInt(-1e20), INT_MIN);
    EXPECT_EQ(crt::atoll("99999999999999999999"), LLONG_MAX);
    // Quarter steps are exact in binary and cover -5000 to 5000, so every half in that range is a
    // true tie of either sign.
    for (int i = -20000; i <= 20000; ++i) {
        double v = i * 0.25;
        ASSERT_EQ(crt::RoundToInt(v), crt::atoi(crt::FormatFixed(v, 0).c_str())) << v;
    }
    EXPECT_DOUBLE_EQ(crt::RoundTo(2.675, 2), 2.67);
    EXPECT_DOUBLE_EQ(crt::RoundTo(1.0015, 3), 1.002);
}

TEST(CrtFormat, NonFiniteValues) {
    EXPECT_EQ(crt::FormatFixed(INFINITY, 2), "inf");
    EXPECT_EQ(crt::FormatFixed(-INFINITY, 2), "-inf");
    EXPECT_EQ(crt::FormatGeneral(NAN), "nan");
    // NaN has no sign to saturate towards, so it converts to 0.
    EXPECT_EQ(crt::RoundToInt(NAN), 0);
}

} // namespace
