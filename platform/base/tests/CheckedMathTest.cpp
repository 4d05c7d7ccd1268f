/*
 * Checks the checked math functions and MulDiv against tables of inputs and expected answers. Each
 * checked function returns an error code together with a value, and both are compared, since an
 * error does not make the value meaningless: it is still the NaN, infinity, zero or subnormal
 * number listed in the row. Both tests walk their table in one loop and label every row, so a new
 * case needs only a new line.
 */
#include "platform/base/CheckedMath.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using checked::MathResult;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CheckedMath, ReportsErrorsBesideTheLibraryValue) {
    struct Case {
        const char* name;
        // Held as a function so that the call runs inside the loop, after its trace label is set.
        std::function<MathResult()> call;
        int error;
        double value; // NaN: the value is NaN
    };
    // The rows sit close to the limits of double. The smallest normal number is about 2.2e-308:
    // exp(-708), about 3.3e-308, is still normal, while exp(-709), about 1.2e-308, is subnormal
    // and counts as underflow though its value is kept. An infinite argument with an infinite
    // result is no overflow, as log(inf) and exp(inf) show.
    const Case cases[] = {
        {"log(-1)", [] { return checked::Log(-1); }, checked::kDomain, kNaN},
        {"log(NaN)", [] { return checked::Log(kNaN); }, checked::kDomain, kNaN},
        {"log(0)", [] { return checked::Log(0); }, checked::kSingularity, -kInf},
        {"log(e)", [] { return checked::Log(std::exp(1.0)); }, checked::kNoError, 1.0},
        {"log(inf)", [] { return checked::Log(kInf); }, checked::kNoError, kInf},
        {"sqrt(-4)", [] { return checked::Sqrt(-4); }, checked::kDomain, kNaN},
        {"sqrt(-0)", [] { return checked::Sqrt(-0.0); }, checked::kNoError, 0.0},
        {"exp(710)", [] { return checked::Exp(710); }, checked::kOverflow, kInf},
        {"exp(-746)", [] { return checked::Exp(-746); }, checked::kUnderflow, 0.0},
        {"exp(-709) is subnormal", [] { return checked::Exp(-709); }, checked::kUnderflow,
         std::exp(-709.0)},
        {"exp(-708)", [] { return checked::Exp(-708); }, checked::kNoError, std::exp(-708.0)},
        {"exp(inf)", [] { return checked::Exp(kInf); }, checked::kNoError, kInf},
        {"pow(-8, 1/3)", [] { return checked::Pow(-8, 1.0 / 3); }, checked::kDomain, kNaN},
        {"pow(-2, 3)", [] { return checked::Pow(-2, 3); }, checked::kNoError, -8.0},
        {"pow(0, -1)", [] { return checked::Pow(0, -1); }, checked::kSingularity, kInf},
        {"pow(0, 2)", [] { return checked::Pow(0, 2); }, checked::kNoError, 0.0},
        {"pow(10, 400)", [] { return checked::Pow(10, 400); }, checked::kOverflow, kInf},
        {"pow(-10, 401)", [] { return checked::Pow(-10, 401); }, checked::kOverflow, -kInf},
        {"pow(10, -400)", [] { return checked::Pow(10, -400); }, checked::kUnderflow, 0.0},
        {"pow(2, -1074) is subnormal", [] { return checked::Pow(2, -1074); }, checked::kUnderflow,
         std::ldexp(1.0, -1074)},
        {"pow(2, -1022)", [] { return checked::Pow(2, -1022); }, checked::kNoError, DBL_MIN},
        {"tan(inf)", [] { return checked::Tan(kInf); }, checked::kDomain, kNaN},
        {"tan(NaN)", [] { return checked::Tan(kNaN); }, checked::kDomain, kNaN},
        {"tan(0)", [] { return checked::Tan(0); }, checked::kNoError, 0.0},
        {"asin(1.5)", [] { return checked::Asin(1.5); }, checked::kDomain, kNaN},
        {"asin(-1)", [] { return checked::Asin(-1); }, checked::kNoError, -M_PI / 2},
        {"acos(-1.0000001)", [] { return checked::Acos(-1.0000001); }, checked::kDomain, kNaN},
        {"acos(-1)", [] { return checked::Acos(-1); }, checked::kNoError, M_PI},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MathResult result = c.call();
        EXPECT_EQ(result.error, c.error);
        // NaN is unequal even to itself, so EXPECT_EQ could not pass for it. The other values must
        // match exactly, with no tolerance, though -0.0 equals 0.0.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(result.value)) << result.value;
        else
            EXPECT_EQ(result.value, c.value);
    }
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFlagsWhatCannotBeAnswered) {
    struct Case {
        int number, numerator, denominator;
        int expected;
    };
    // The answer -1 marks a zero denominator or a quotient that does not fit in an int: INT_MIN *
    // -1 is 2147483648, one more than INT_MAX. Only the final quotient has to fit, so INT_MIN *
    // INT_MIN / INT_MIN passes through 2^62 and still gives INT_MIN.
    const Case cases[] = {
        {10, 3, 4, 8},     // 7.5
        {-10, 3, 4, -8},   // -7.5
        {10, 3, -4, -8},   // -7.5
        {-10, -3, -4, -8}, // -7.5
        {-10, -3, 4, 8},   // 7.5
        {7, 1, 3, 2},      // 2.33
        {-7, 2, 3, -5},    // -4.67
        {11, 1, 4, 3},     // 2.75
        {9, 1, 4, 2},      // 2.25
        {0, 5, -3, 0},
        {1, 1, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the product needs 64 bits
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, -1, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MAX, 3, 2, -1},
        {96, 72, 96, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.number << " * " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
    }
}

} // namespace
