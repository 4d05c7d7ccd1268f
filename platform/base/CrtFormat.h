// Number formatting and parsing with this system's rules. Every place that formats a number
// for rounding or display uses these, never the C library's printf.
//
// Rounding: the value is written out to 17 significant digits and that digit string is rounded
// with halves away from zero. So "%.0f" of 2.5 is "3" and of -2.5 is "-3"; "%.2f" of 0.125 is
// "0.13" but of 2.675 is "2.67" (its 17 digits are 2.6749999999999998).
#pragma once

#include <cstdarg>
#include <string>

namespace crt {

// "%.Nf": N decimals (clamped to 0..340).
std::string FormatFixed(double value, int decimals);

// "%.Ne": N digits after the point, exponent with a sign and at least two digits.
std::string FormatExponent(double value, int precision, bool upperCase = false);

// "%.Pg": P significant digits (0 counts as 1), trailing zeros removed unless alternate is set.
std::string FormatGeneral(double value, int precision = 6, bool alternate = false,
                          bool upperCase = false);

// "_fcvt": the digits of |value| rounded to `decimals` places after the point, without a point
// and without leading zeros; *decimalPoint is where the point falls in them (may be 0 or
// negative), *negative the sign. A value that rounds to zero gives `decimals` zeros with the point
// at 0, so that its decimals are still written.
std::string FcvtDigits(double value, int decimals, int* decimalPoint, bool* negative);

// printf with the conversions the system uses: d i u o x X c s f F e E g G p %, flags, width,
// precision (also '*'), and the length modifiers hh h l ll L j z t I I32 I64. Floating-point
// conversions use the rounding above; "%s" widths and precisions count GB18030 bytes, the
// bytes of the text as stored, and never cut a character.
std::string FormatV(const char* format, va_list args);
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Text to number with the C library's leading-prefix rule: blanks, a sign, digits, an optional
// point and digits, an optional exponent; the rest is ignored and nothing parses as 0. The
// decimal mark is always ".". No hexadecimal, infinity or NaN forms.
double atof(const char* text);
// Blanks, a sign and digits; values beyond the int range are clamped.
int atoi(const char* text);
long long atoll(const char* text);

// Money rounding: atoi of "%.0f", i.e. the nearest whole number with halves away from zero.
int RoundToInt(double value);
// atof of "%.Nf".
double RoundTo(double value, int decimals);

} // namespace crt
