#include "reuse/NumberFormat.h"
#include "reuse/LocaleSeparators.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace FVReuse;

namespace {

// Every test starts from, and leaves, the fixed separators.
class NumberFormatTest : public testing::Test {
protected:
    void SetUp() override { LoadLocaleSeparators(); }
    void TearDown() override { LoadLocaleSeparators(); }
};

struct FormatCase {
    const char* format;
    double value;
    const char* text;
};

CString Formatted(const char* format, double value) {
    CFVNumberFormat f;
    f.Parse(format);
    return f.Format(value);
}

} // namespace

TEST_F(NumberFormatTest, FormatsValuesBySection) {
    const FormatCase cases[] = {
        // The empty format: up to nine decimals, trailing zeros dropped.
        {"", 1.5, "1.5"},
        {"", 2, "2"},
        {"", 1.0 / 3, "0.333333333"},
        {"", -2, "-2"},
        {"", 0, "0"},
        {"#,##0.00", 1234.5, "1,234.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0", 999, "999"},
        {"0,000", 5, "0,005"},
        {"000", 7, "007"},
        {"0.00", 0.125, "0.13"}, // halves away from zero on 17 digits
        {"0.00", 2.675, "2.67"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.25, "1.25"},
        {"0.000", 0.001, "0.001"},
        {"0.00;(0.00)", -5, "(5.00)"},
        {"0.00;(0.00)", 5, "5.00"},
        {"0.00;0.00", -5, "-5.00"}, // the negative section still writes its sign
        {"0.00;;零", 0, "零"},
        {"0.00;;零", -1, "-1.00"},
        {"0%", 0.25, "25%"},
        {"0.0%", 0.1234, "12.3%"},
        {"$#,##0", 1500, "￥1,500"},
        {"$#,##0", -1500, "￥-1,500"},
        {"-$0.00", -2, "-￥2.00"},
        {"0.00$", 5, "5.00￥"},
        {"+0.0", 2, "+2.0"},
        {"+0.0", -2, "-2.0"},
        {"0.0-", -2, "2.0-"}, // a sign after the point trails the digits
        {"0.0-", 2, "2.0"},
        // Literal text around the digits; the blank of the prefix also asks for a blank.
        {"合计 0.00", 3, "合计  3.00"},
        {"0.00元", 3, "3.00元"},
        {"第0页", 12, "第12页"},
        {"abc", 5, "abc5"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Formatted(c.format, c.value), c.text) << '"' << c.format << "\" " << c.value;
}

// A value that rounds to nothing still shows the decimals its format asks for.
TEST_F(NumberFormatTest, AValueThatRoundsToZeroKeepsItsDecimals) {
    EXPECT_EQ(Formatted("0.00", 0.001), "0.00");
    EXPECT_EQ(Formatted("#,##0.00", 0.004), "0.00");
    EXPECT_EQ(Formatted("0.00", 0.0), "0.00");
    EXPECT_EQ(Formatted("0.0#", 0.001), "0.0");
    // ... and without a sign: a negative remainder too small to show is not a negative amount.
    EXPECT_EQ(Formatted("0.00", -0.001), "0.00");
    EXPECT_EQ(Formatted("#,##0.00", -1e-12), "0.00");
    EXPECT_EQ(Formatted("0.00;(0.00)", -0.004), "0.00");
    EXPECT_EQ(Formatted("0.00-", -0.001), "0.00");
    EXPECT_EQ(Formatted("0", -0.4), "0");
    EXPECT_EQ(Formatted("0.00", -0.005), "-0.01");
}

// Digit counts are bounded, however many placeholders a template holds.
TEST_F(NumberFormatTest, DigitCountsAreClamped) {
    CFVNumberFormat f;
    f.Parse(("0." + std::string(40000, '0')).c_str());
    EXPECT_EQ(f.positive.minDecimals, 340);
    EXPECT_EQ(f.positive.maxDecimals, 340);
    EXPECT_EQ(f.Format(1), CString("1." + std::string(340, '0')));

    f.Parse((std::string(40000, '0') + ".##").c_str());
    EXPECT_EQ(f.positive.minIntegerDigits, 340);
    EXPECT_EQ(f.Format(5).GetLength(), 340);

    f.Parse(("0." + std::string(70000, '#')).c_str());
    EXPECT_EQ(f.positive.maxDecimals, 340);
    EXPECT_EQ(f.Format(0.5), "0.5");
}

// A value no format can show never prints as "inf" or "nan": it is the row of "#" a report
// draws across its box, whatever the section's literal text; a percent that overflows is one.
TEST_F(NumberFormatTest, AValueThatIsNotFiniteIsARowOfHashes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const char* format : {"", "#,##0.00;-#,##0.00;#", "合计 0.00", "0.00元", "(0.00)"}) {
        for (double value : {inf, -inf, nan})
            EXPECT_EQ(Formatted(format, value), kUnshownNumber) << format << " " << value;
    }
    EXPECT_EQ(Formatted("0%", 1e307), kUnshownNumber);
    EXPECT_EQ(FormatChineseMoney(inf), kUnshownNumber);
    EXPECT_EQ(FormatChineseMoney(nan), kUnshownNumber);
    EXPECT_TRUE(IsUnshownNumber(Formatted("0", -inf).view()));
    EXPECT_FALSE(IsUnshownNumber(""));
    EXPECT_FALSE(IsUnshownNumber("#1"));
    EXPECT_FALSE(IsUnshownNumber(Formatted("#,##0", 3.4e38).view()));
}

TEST_F(NumberFormatTest, ParsesSectionsAndFlags) {
    CFVNumberFormat f;
    f.Parse("0.00;;0");
    EXPECT_FALSE(f.hasNegative);
    EXPECT_TRUE(f.hasZero);
    f.Parse("0;");
    EXPECT_FALSE(f.hasNegative);
    EXPECT_FALSE(f.hasZero);
    f.Parse("$$");
    EXPECT_TRUE(f.moneyText);
    EXPECT_EQ(f.Format(12), "壹拾贰元整");
    f.ParseWide(nullptr);
    EXPECT_FALSE(f.moneyText);
    EXPECT_EQ(f.Format(0.5), "0.5");

    CFVNumberFormatSection s;
    s.Parse("合计 $(#,##0.00)");
    EXPECT_EQ(s.prefix, "合计 ");
    EXPECT_EQ(s.suffix, "");
    EXPECT_TRUE(s.space);
    EXPECT_TRUE(s.currency);
    EXPECT_TRUE(s.negativeInParens);
    EXPECT_TRUE(s.thousandsSeparator);
    EXPECT_TRUE(s.signLeads);
    EXPECT_TRUE(s.currencyBeforeSign); // "$" before "("
    EXPECT_EQ(s.minIntegerDigits, 1);
    EXPECT_EQ(s.minDecimals, 2);
    EXPECT_EQ(s.maxDecimals, 2);
    // The blank follows the sign part.
    EXPECT_EQ(s.Format(-1234.5), "合计 ￥( 1,234.50)");

    s.Parse("($0.00)");
    EXPECT_FALSE(s.currencyBeforeSign); // "$" after "("
    EXPECT_EQ(s.Format(-3), "(￥3.00)");
    s.Parse("(0.00$)");
    EXPECT_FALSE(s.signLeads);
    EXPECT_TRUE(s.currencyBeforeSign); // "$" before ")"
    EXPECT_EQ(s.Format(-3), "(3.00￥)");
}

TEST_F(NumberFormatTest, UsesTheModuleSeparators) {
    FVLocaleSeparators separators;
    separators.decimal = ",";
    separators.thousand = ".";
    separators.currency = "€";
    SetLocaleSeparators(separators);
    EXPECT_EQ(Formatted("$#,##0.00", 1234.5), "€1.234,50");

    // A separator the locale does not give, or one too long to keep, falls back to the default.
    separators.decimal = "";
    separators.thousand = "12345678";
    SetLocaleSeparators(separators);
    EXPECT_EQ(GetLocaleSeparators().decimal, ".");
    EXPECT_EQ(GetLocaleSeparators().thousand, ",");
    EXPECT_EQ(Formatted("#,##0.00", 1234.5), "1,234.50");
}

TEST_F(NumberFormatTest, WritesTheFormatBackAsText) {
    CFVNumberFormat f;
    EXPECT_EQ(f.GetFormatText(), "0.#########");
    const char* roundTrips[] = {"#,##0.00", "000,000", "0.00;(0.00)", "0%",      "$#,##0", "$$",
                                "0.00;;0",  "+0.0",    "合计 0.00",   "0.00 元", "$ 0.00"};
    for (const char* text : roundTrips) {
        f.Parse(text);
        EXPECT_EQ(f.GetFormatText(), text);
    }

    CFVNumberFormatSection s;
    s.maxDecimals = 0;
    s.signLeads = false;
    s.currency = true;
    s.currencyBeforeSign = false;
    s.space = true;
    EXPECT_EQ(s.GetFormatText(), "0 -$");
}

TEST(ChineseMoney, WritesAmountsInUpperCaseMoneyText) {
    const FormatCase cases[] = {
        {"", 0, "零分"},
        {"", 12, "壹拾贰元整"},
        {"", 101, "壹佰零壹元整"},
        {"", 1010, "壹仟零壹拾元整"},
        {"", 1100, "壹仟壹佰元整"},
        {"", 10000, "壹万元整"},
        {"", 100000, "壹拾万元整"},
        {"", 1000001, "壹佰万零壹元整"},
        {"", 100010000, "壹亿零壹万元整"},
        {"", 200500000, "贰亿零伍拾万元整"},
        {"", 1.5, "壹元伍角"},
        {"", 1.05, "壹元零伍分"},
        {"", 0.5, "伍角"},
        {"", 0.05, "伍分"},
        {"", 0.125, "壹角叁分"},
        {"", -3.2, "负叁元贰角"},
        {"", -0.004, "零分"},
        {"", -0.005, "负壹分"},
        {"", 999999999999.99, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分"},
        // Beyond the money units the figures are kept.
        {"", 1e12, "1000000000000.00"},
        {"", -2500000000000.5, "-2500000000000.50"},
        {"", 999999999999.996, "1000000000000.00"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(FormatChineseMoney(c.value), c.text) << c.value;
}
