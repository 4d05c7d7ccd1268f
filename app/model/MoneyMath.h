// Exact arithmetic on the figures users type, for the money computations of the model library.
// Prices, quantities, coefficients and rates are kept as floats, and a float read as the shortest
// decimal that gives the same float back is the number the user typed: 0.7f is 0.699999988 in
// binary but 0.7 as typed. Products of such decimals are computed exactly, so that rounding and
// truncation decide on the typed value (1000 × 0.7 is 700, not 699.99998; 10 × 0.35 is 3.5 and
// rounds to 4). Only a result whose exact digits outgrow 128 bits (figures of extreme magnitude,
// such as 1e-25 beside 1e8) falls back to double arithmetic, on the typed values.
#pragma once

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
    Bounded(long long whole = 0);
    static Bounded Typed(float value);
    static Bounded Hundredth();

    friend Bounded operator*(const Bounded& a, const Bounded& b);
    friend Bounded operator+(const Bounded& a, const Bounded& b);

    // The nearest whole number, halves away from zero; nothing when the bound leaves it in
    // doubt or the value is far from the int range.
    std::optional<int> Round() const;

private:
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
