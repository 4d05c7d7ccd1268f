// Decimals are 128-bit integers with a power of ten; a float enters as the decimal of fewest places
// that reads back as it, so a price typed as 10.5 computes as 10.5.
#include "app/model/MoneyMath.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace model {

namespace {

__extension__ using Int = __int128;

constexpr int kMaxPower = 38; // 10^38 still fits the 128-bit range

Int PowerOfTen(int n) {
    Int power = 1;
    for (int i = 0; i < n; ++i)
        power *= 10;
    return power;
}

int ClampDoubleToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value <= double(INT_MIN))
        return INT_MIN;
    if (value >= double(INT_MAX))
        return INT_MAX;
    return static_cast<int>(value);
}

int ClampWideToInt(Int value) {
    if (value < INT_MIN)
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

// Multiplies by 10^n (n >= 0); false on overflow.
bool ScaleUp(Int* value, int n) {
    if (n > kMaxPower)
        return *value == 0;
    return !__builtin_mul_overflow(*value, PowerOfTen(n), value);
}

// The decimal with the fewest places (up to 7) that reads back as `value`, without formatting:
// the nearest whole number of 10^-d for d = 1, 2 ... checked by reading it back. `nearest` is
// the double nearest that decimal.
bool FewestPlaces(float value, Int* units, int* exponent, double* nearest) {
    const double v = value;
    if (!(std::fabs(v) < 1e9))
        return false;
    double scale = 1;
    for (int places = 1; places <= 7; ++places) {
        scale *= 10;
        const double whole = std::nearbyint(v * scale);
        const double quotient = whole / scale;
        // A quotient exactly between two floats might round otherwise than the decimal does.
        uint64_t bits;
        std::memcpy(&bits, &quotient, sizeof bits);
        if ((bits & 0x1FFFFFFF) == 0x10000000)
            return false;
        if (static_cast<float>(quotient) == value) {
            *units = static_cast<Int>(whole);
            *exponent = -places;
            *nearest = quotient;
            return true;
        }
    }
    return false;
}

} // namespace

Decimal::Decimal(long long whole) : m_units(whole), m_approx(static_cast<double>(whole)) {}

Decimal Decimal::Typed(float value) {
    Decimal d;
    d.m_approx = value;
    if (!std::isfinite(value)) {
        d.m_exact = false;
        return d;
    }
    if (value == std::trunc(value) && std::fabs(value) < 1e15f) {
        d.m_units = static_cast<long long>(value);
        return d;
    }
    if (FewestPlaces(value, &d.m_units, &d.m_exponent, &d.m_approx))
        return d;
    char text[48];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc()) {
        d.m_exact = false;
        return d;
    }
    // [-]digits[.digits][e[+-]digits]
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int decimals = 0;
    bool point = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            point = true;
            continue;
        }
        d.m_units = d.m_units * 10 + (*p - '0');
        if (point)
            ++decimals;
    }
    int exponent = 0;
    if (p < end && *p == 'e') {
        ++p;
        if (*p == '+')
            ++p;
        std::from_chars(p, end, exponent);
    }
    d.m_units = negative ? -d.m_units : d.m_units;
    d.m_exponent = exponent - decimals;
    // Should a product overflow, the double fallback starts from the typed value too.
    std::from_chars(text, end, d.m_approx);
    return d;
}

Decimal Decimal::Hundredth() {
    Decimal d(1);
    d.m_exponent = -2;
    d.m_approx = 0.01;
    return d;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    Decimal product;
    product.m_approx = a.m_approx * b.m_approx;
    product.m_exact =
        a.m_exact && b.m_exact && !__builtin_mul_overflow(a.m_units, b.m_units, &product.m_units);
    product.m_exponent = a.m_exponent + b.m_exponent;
    return product;
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    Decimal sum;
    sum.m_approx = a.m_approx + b.m_approx;
    sum.m_exact = a.m_exact && b.m_exact;
    if (!sum.m_exact)
        return sum;
    Decimal::Int x = a.m_units;
    Decimal::Int y = b.m_units;
    sum.m_exponent = std::min(a.m_exponent, b.m_exponent);
    sum.m_exact = ScaleUp(&x, a.m_exponent - sum.m_exponent) &&
                  ScaleUp(&y, b.m_exponent - sum.m_exponent) &&
                  !__builtin_add_overflow(x, y, &sum.m_units);
    return sum;
}

bool Decimal::ScaledTo(int decimals, bool round, Int* units) const {
    if (!m_exact)
        return false;
    const int shift = m_exponent + decimals;
    *units = m_units;
    if (shift >= 0)
        return ScaleUp(units, shift);
    if (-shift > kMaxPower) { // below one unit of the last place: |units| < 10^39
        *units = 0;
        return true;
    }
    const Int divisor = PowerOfTen(-shift);
    const Int remainder = m_units % divisor;
    *units = m_units / divisor;
    // A half or more of the divisor rounds away from zero; twice the remainder may not fit.
    const Int dropped = remainder < 0 ? -remainder : remainder;
    if (round && dropped >= divisor - dropped)
        *units += m_units < 0 ? -1 : 1;
    return true;
}

int Decimal::Round() const {
    Int whole;
    if (ScaledTo(0, true, &whole))
        return ClampWideToInt(whole);
    return crt::RoundToInt(m_approx);
}

int Decimal::Truncate() const {
    Int whole;
    if (ScaledTo(0, false, &whole))
        return ClampWideToInt(whole);
    return ClampDoubleToInt(std::trunc(m_approx));
}

std::string Decimal::Fixed(int decimals) const {
    Int units;
    if (decimals < 0 || decimals > 30 || !ScaledTo(decimals, true, &units))
        return crt::FormatFixed(m_approx, decimals);
    // The value is exact to the last place now: write its digits.
    const bool negative = units < 0;
    std::string digits;
    for (Int rest = negative ? -units : units; rest != 0 || digits.size() <= size_t(decimals);
         rest /= 10)
        digits.insert(digits.begin(), char('0' + int(rest % 10)));
    if (decimals > 0)
        digits.insert(digits.end() - decimals, '.');
    return negative ? "-" + digits : digits;
}

double Decimal::ToDouble() const {
    if (!m_exact || m_exponent < -kMaxPower || m_exponent > kMaxPower)
        return m_approx;
    const long double scale = static_cast<long double>(PowerOfTen(std::abs(m_exponent)));
    const long double units = static_cast<long double>(m_units);
    return static_cast<double>(m_exponent < 0 ? units / scale : units * scale);
}

double RoundWhole(double value) {
    // Away from a tie the value's 17 digits cannot change the decision; the margin is far above
    // their error.
    if (std::isfinite(value) && std::fabs(value) < 1e15) {
        const double whole = std::trunc(value);
        const double fraction = std::fabs(value - whole);
        if (std::fabs(fraction - 0.5) > std::fabs(value) * 1e-15 + 1e-300)
            return fraction > 0.5 ? whole + (value < 0 ? -1.0 : 1.0) : whole;
    }
    return crt::RoundTo(value, 0);
}

int ClampToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace model
