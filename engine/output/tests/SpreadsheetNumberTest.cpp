// A figure's spreadsheet number made straight from its value is the number and format code that
// reading back the text its number format writes gives: the same double to the bit and the same
// code, for every kind of format and for values at the edges of rounding.
#include "engine/output/SpreadsheetNumber.h"

#include "reuse/LocaleSeparators.h"
#include "reuse/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace spreadsheetnumbertest {

// The number and code through the text, as an export read them before.
struct ReadBack {
    bool converted = false;
    double number = 0;
    const CString* code = nullptr;
};

ReadBack ThroughText(fvegn::CFVSpreadsheetNumbers& numbers, const FVReuse::CFVNumberFormat& format,
                     double value) {
    ReadBack read;
    const CString text = format.Format(value);
    read.converted = numbers.Convert(value, text.view(), read.number, read.code);
    return read;
}

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Values that round on a half, carry into a new digit, round to zero, or stand where 17
// significant digits decide; then random values of every size.
std::vector<double> Values() {
    std::vector<double> values = {0.0,     -0.0,    0.005,   0.015,    0.125,    2.675,
                                  1.005,   -1.005,  0.0049,  -0.004,   9.995,    99.995,
                                  999.5,   -999.5,  0.5,     1.5,      2.5,      1e15 + 0.5,
                                  4.35,    0.045,   1234.5678, -1234.5678, 1e-7, 123456789.125,
                                  1e21,    -3e22,   1e300,   1e-300,   5e-324,   0.1 + 0.2,
                                  1.0 / 3, 2.0 / 3, 1e16 - 1, 9007199254740993.0, 0.9999999999};
    std::mt19937_64 random(20240601);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> power(-8, 16);
    for (int i = 0; i < 4000; ++i)
        values.push_back(unit(random) * std::pow(10.0, power(random)));
    // Amounts of cents and thousandths, and their halves, as reports hold them.
    for (int i = 0; i < 2000; ++i) {
        const double cents = std::floor(unit(random) * 1e7);
        values.push_back(cents / 100);
        values.push_back((cents + 0.5) / 100);
        values.push_back((cents + 0.5) / 1000);
    }
    return values;
}

TEST(SpreadsheetNumbersTest, ValuesGiveTheNumbersTheirTextsShow) {
    const char* formats[] = {"",
                             "0",
                             "0.00",
                             "#,##0.00",
                             "#,##0.###",
                             "0.0##",
                             "#",
                             "#.##",
                             "000.0",
                             "0%",
                             "0.00%",
                             "$#,##0.00;($#,##0.00)",
                             "+0.0;-0.0;\"nil\"",
                             "0.00;-0.00;0",
                             "\"约\"0.0\"吨\"",
                             "0.000000000000",
                             "#,##0"};
    const std::vector<double> values = Values();
    for (const char* text : formats) {
        SCOPED_TRACE(text);
        fvegn::CFVSpreadsheetNumbers numbers{CString(text)};
        FVReuse::CFVNumberFormat format;
        format.Parse(text);
        size_t shown = 0;
        for (double value : values) {
            double number = 0;
            const CString* code = nullptr;
            const ReadBack read = ThroughText(numbers, format, value);
            if (!numbers.Shown(value, number, code)) {
                // Only where the text decides: a zero written without figures.
                EXPECT_TRUE(value == 0 && !read.converted) << value;
                continue;
            }
            ++shown;
            ASSERT_TRUE(read.converted) << value;
            EXPECT_TRUE(SameBits(number, read.number))
                << value << ": " << number << " against " << read.number << " from \""
                << format.Format(value).str() << "\"";
            EXPECT_EQ(code, read.code) << value;
        }
        EXPECT_GT(shown, values.size() - 3);
    }
}

TEST(SpreadsheetNumbersTest, TheTextDecidesWhereNoNumberShows) {
    double number = 0;
    const CString* code = nullptr;
    fvegn::CFVSpreadsheetNumbers money{CString("$$")};
    EXPECT_FALSE(money.Shown(1234.5, number, code)) << "money in words";
    fvegn::CFVSpreadsheetNumbers plain{CString("0.00")};
    EXPECT_FALSE(plain.Shown(std::numeric_limits<double>::infinity(), number, code));
    EXPECT_FALSE(plain.Shown(std::nan(""), number, code));
    fvegn::CFVSpreadsheetNumbers percent{CString("0%")};
    EXPECT_FALSE(percent.Shown(1e307, number, code)) << "a percentage past the largest double";

    // Separators a number cannot be read back through leave the figure to its text.
    const FVReuse::FVLocaleSeparators saved = FVReuse::GetLocaleSeparators();
    FVReuse::FVLocaleSeparators same = saved;
    same.decimal = ",";
    same.thousand = ",";
    FVReuse::SetLocaleSeparators(same);
    fvegn::CFVSpreadsheetNumbers grouped{CString("#,##0.00")};
    EXPECT_FALSE(grouped.Shown(1234.5, number, code));
    FVReuse::SetLocaleSeparators(saved);
    EXPECT_TRUE(grouped.Shown(1234.5, number, code));
    EXPECT_EQ(number, 1234.5);
}

} // namespace spreadsheetnumbertest
