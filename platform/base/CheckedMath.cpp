/*
 * Calls the C library first and then classifies the arguments and the result, so the library's
 * value goes back to the caller even beside an error code. Bad arguments are looked for first,
 * then poles, then results that left the range of a double. MulDiv works apart from these, on
 * integers, with the exact product held in 64 bits.
 */
#include "platform/base/CheckedMath.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

// The errors are decided from the arguments and the result, not from the floating-point status
// flags: the optimizer may move or drop the operations that raise those.
namespace checked {

namespace {

// Infinities count as integers and NaN does not, so Pow(-2, infinity) is no domain error but
// Pow(-2, NaN) is.
bool IsInteger(double y) {
    return std::trunc(y) == y;
}

// Zero or subnormal.
bool IsTiny(double value) {
    return std::fabs(value) < DBL_MIN;
}

} // namespace

MathResult Log(double x) {
    const double value = std::log(x);
    if (std::isnan(x) || x < 0)
        return {value, kDomain};
    if (x == 0)
        return {value, kSingularity};
    return {value, kNoError};
}

MathResult Exp(double x) {
    const double value = std::exp(x);
    // exp(-infinity) is exactly 0 and exp(infinity) exactly infinite; without this exit they would
    // pass for underflow and overflow.
    if (!std::isfinite(x))
        return {value, kNoError};
    if (std::isinf(value))
        return {value, kOverflow};
    if (IsTiny(value))
        return {value, kUnderflow};
    return {value, kNoError};
}

MathResult Sqrt(double x) {
    const double value = std::sqrt(x);
    return {value, x < 0 ? kDomain : kNoError};
}

MathResult Pow(double x, double y) {
    const double value = std::pow(x, y);
    if (x < 0 && !IsInteger(y))
        return {value, kDomain};
    if (x == 0 && y < 0)
        return {value, kSingularity};
    if (!std::isfinite(x) || !std::isfinite(y))
        return {value, kNoError};
    if (std::isinf(value))
        return {value, kOverflow};
    // A zero base gives an exact 0, as in Pow(0, 2).
    if (x != 0 && IsTiny(value))
        return {value, kUnderflow};
    return {value, kNoError};
}

MathResult Tan(double x) {
    const double value = std::tan(x);
    return {value, std::isfinite(x) ? kNoError : kDomain};
}

MathResult Asin(double x) {
    const double value = std::asin(x);
    return {value, std::fabs(x) > 1 ? kDomain : kNoError};
}

MathResult Acos(double x) {
    const double value = std::acos(x);
    return {value, std::fabs(x) > 1 ? kDomain : kNoError};
}

} // namespace checked

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    const int64_t product = int64_t{number} * numerator;
    int64_t quotient = product / denominator;
    const int64_t remainder = product % denominator;
    // Halves go away from zero. Both magnitudes are below 2^32, so doubling cannot overflow.
    const int64_t twiceRemainder = 2 * (remainder < 0 ? -remainder : remainder);
    const int64_t divisor = denominator < 0 ? -int64_t{denominator} : int64_t{denominator};
    // The direction comes from the operands because the quotient may have been cut to 0: 1 * 1 /
    // -2 leaves quotient 0 and remainder 1, and 2 >= 2 moves it to -1.
    if (twiceRemainder >= divisor)
        quotient += (product < 0) == (denominator < 0) ? 1 : -1;
    if (quotient < INT_MIN || quotient > INT_MAX)
        return -1;
    return static_cast<int>(quotient);
}
