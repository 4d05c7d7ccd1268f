// Exact arithmetic on the figures users type, for the money computations of the model library.
// Prices, quantities, coefficients and rates are kept as floats, and a float read as the shortest
// decimal that gives the same float back is the number the user typed: 0.7f is 0.699999988 in
// binary but 0.7 as typed. Products of such decimals are computed exactly, so that rounding and
// truncation decide on the typed value (1000 × 0.7 is 700, not 699.99998; 10 × 0.35 is 3.5 and
// rounds to 4). Only a result whose exact digits outgrow 128 bits (figures of extreme magnitude,
// such as 1e-25 beside 1e8) falls back to double arithmetic, on the typed values.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace model {

class Decimal {
public:
    Decimal(long long whole = 0);
    // The shortest decimal that reads back as `value`.
    static Decimal Typed(float value);
    // 0.01, for rates and coefficients in percent.
    static Decimal Hundredth();

    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator+(const Decimal& a, const Decimal& b);

    // The nearest whole number, halves away from zero, held in the int range.
    int Round() const;
    // Truncated toward zero, held in the int range.
    int Truncate() const;
    // The value rounded to `decimals` places (halves away from zero) as "%.Nf" writes it.
    std::string Fixed(int decimals) const;
    double ToDouble() const;

private:
    __extension__ using Int = __int128;

    Int m_units = 0;
    int m_exponent = 0; // the value is m_units × 10^m_exponent
    bool m_exact = true;
    double m_approx = 0; // the value in double precision, used once m_exact is false

    // The value as whole units of 10^-decimals, rounded (halves away) or truncated; false when it
    // does not fit.
    bool ScaledTo(int decimals, bool round, Int* units) const;
};

// A figure computed in double precision with a bound on its distance from the exact value of the
// same expression over the typed figures, the value Decimal computes. Where the bound leaves the
// rounding in no doubt, Round gives what Decimal's Round gives, at a fraction of its cost.
class Bounded {
public:
    Bounded(long long whole = 0)
        : m_value(static_cast<double>(whole)), m_error(std::fabs(m_value) * kRounding) {}

    static Bounded Typed(float value) {
        const double v = value;
        if (!std::isfinite(v))
            return {v, HUGE_VAL};
        // A whole float is its own typed value, as Decimal::Typed takes it.
        if (std::fabs(value) < 1e15f && v == static_cast<double>(static_cast<long long>(v)))
            return {v, 0};
        // The typed decimal reads back as the float, so it lies within half the float's
        // spacing: 2^-24 of its magnitude, or half the smallest spacing below the normal range.
        return {v, std::max(std::fabs(v) * 0x1p-24, 0x1p-150)};
    }

    static Bounded Hundredth() { return {0.01, 0.01 * kRounding}; }

    friend Bounded operator*(const Bounded& a, const Bounded& b) {
        const double product = a.m_value * b.m_value;
        const double error = std::fabs(a.m_value) * b.m_error + std::fabs(b.m_value) * a.m_error +
                             a.m_error * b.m_error + std::fabs(product) * kRounding;
        return {product, error * kWiden};
    }

    friend Bounded operator+(const Bounded& a, const Bounded& b) {
        const double sum = a.m_value + b.m_value;
        return {sum, (a.m_error + b.m_error + std::fabs(sum) * kRounding) * kWiden};
    }

    // The nearest whole number, halves away from zero; nothing when the bound leaves it in
    // doubt or the value is far from the int range.
    std::optional<int> Round() const {
        // Written so that a NaN fails each test.
        if (!(std::fabs(m_value) < 1e9) || !(m_error < 0.25))
            return std::nullopt;
        const double magnitude = std::fabs(m_value);
        const double whole = static_cast<double>(static_cast<long long>(magnitude));
        const double fraction = magnitude - whole; // exact at this magnitude
        // The exact value lies within the bound: on one side of the half, or the decision is
        // open. Near a whole number it rounds to that number from either side.
        if (!(std::fabs(fraction - 0.5) > m_error))
            return std::nullopt;
        const int rounded = static_cast<int>(whole) + (fraction > 0.5 ? 1 : 0);
        return m_value < 0 ? -rounded : rounded;
    }

private:
    // The bounds are sums of products of the operands' values and bounds, with a term for the
    // rounding of each operation; computed in double precision themselves, they are widened a
    // little so that their own rounding cannot make them too small. A whole number converts
    // exactly up to 2^53, and is rounded beyond.
    static constexpr double kRounding = 0x1p-52; // twice an operation's relative rounding error
    static constexpr double kWiden = 1 + 0x1p-20;

    Bounded(double value, double error) : m_value(value), m_error(error) {}

    double m_value = 0;
    double m_error = 0; // at most this far from the exact value; infinite or NaN when unknown
};

// round(figure), halves away from zero, exactly as Decimal gives it. `figure` is a template
// callable that computes one expression over a number type N (N::Typed, N::Hundredth, N(whole),
// * and +): in double precision with its error bound first, and with Decimal where that leaves
// the rounding in doubt.
template <class Figure> int RoundFigure(const Figure& figure) {
    if (const std::optional<int> quick = figure.template operator()<Bounded>().Round())
        return *quick;
    return figure.template operator()<Decimal>().Round();
}

// The nearest whole number, halves away from zero, as "%.0f" read back gives it.
double RoundWhole(double value);

// Money figures are 32-bit: sums are formed in 64 bits and held at the int limits, never wrapped
// into a wrong sign.
int ClampToInt(long long value);
inline int AddClamped(int a, int b) {
    return ClampToInt(static_cast<long long>(a) + b);
}

} // namespace model
