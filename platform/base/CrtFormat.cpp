/*
 * Turns doubles into text with halves rounded away from zero, and reads numbers back from text. A
 * double first becomes a Decimal of 17 digits in SeventeenDigits, RoundToDigits cuts that to the
 * digits wanted, and a body function lays them out without a sign, which is added last. FormatV
 * parses printf formats and sends its floating-point conversions down this same path, while
 * integers go to the C library. RoundTo, and RoundToInt near a tie, go through the text form so
 * that a rounded number agrees with its printed one.
 */
#include "platform/base/CrtFormat.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <locale.h>

namespace crt {
namespace {

// Places past these 17 digits are written as zeros: 2^60 is 1152921504606846976 but prints as
// 1152921504606847000.
constexpr int kSignificant = 17;
constexpr int kMaxDecimals = 340;

// A decimal number: value = digits[0].digits[1...] x 10^exponent. Zero has the digit "0".
struct Decimal {
    std::string digits;
    int exponent = 0;
    // Looks at the first digit alone, so a nonzero number must never be stored with a leading
    // zero.
    bool IsZero() const { return digits.empty() || digits[0] == '0'; }
};

// Keeps the first `keep` digits, rounding on the next one with halves away from zero; the
// result has exactly `keep` digits unless the carry adds one in front (then the exponent grows)
// or keep <= 0 and nothing is left (then it is zero).
Decimal RoundToDigits(const Decimal& d, int keep) {
    if (d.IsZero())
        return d;
    // 0.7 to no decimals arrives as digit 7, exponent -1 and keep 0, and becomes 1 with exponent
    // 0. For 0.07 keep is -1, and the value is too small to reach the kept place.
    if (keep <= 0) {
        // Only the first digit can decide, and only when it stands right after the kept place.
        if (keep == 0 && d.digits[0] >= '5')
            return Decimal{"1", d.exponent + 1};
        return Decimal{"0", 0};
    }
    Decimal r;
    r.exponent = d.exponent;
    if (keep >= static_cast<int>(d.digits.size())) {
        r.digits = d.digits;
        r.digits.append(static_cast<size_t>(keep) - d.digits.size(), '0');
        return r;
    }
    r.digits = d.digits.substr(0, static_cast<size_t>(keep));
    if (d.digits[static_cast<size_t>(keep)] < '5')
        return r;
    // 9.96 kept to 2 digits: 99 turns to 00, a 1 goes in front, the last 0 is dropped, and 10 with
    // exponent 1 is left. The length stays at keep.
    int i = keep - 1;
    while (i >= 0 && r.digits[static_cast<size_t>(i)] == '9') {
        r.digits[static_cast<size_t>(i)] = '0';
        --i;
    }
    if (i >= 0) {
        ++r.digits[static_cast<size_t>(i)];
    } else {
        r.digits.insert(r.digits.begin(), '1');
        r.digits.pop_back();
        ++r.exponent;
    }
    return r;
}

// The 18th significant digit of a magnitude whose rounded 18th digit shows 5: rounding may have
// turned a 4 followed by nines into that 5. Some more digits tell, unless they all show 0; then
// only the exact expansion (a double has at most 767 significant digits) tells a true half from
// a value just below it. Rare, so the cost stays off the common path.
char TrueDigitAfterSeventeen(double magnitude) {
    constexpr int kMoreDigits = 40;
    char more[64];
    std::snprintf(more, sizeof more, "%.*e", kMoreDigits, magnitude);
    // "d.ddd...": the 18th digit stands at index 18, the digits after it follow.
    const char* after = more + kSignificant + 2;
    // 23 digits follow the 18th here. One that is not 0 shows that the rounding took place further
    // right and left the 18th digit true.
    if (std::strspn(after, "0") < static_cast<size_t>(kMoreDigits - kSignificant))
        return more[kSignificant + 1];
    char exact[800];
    std::snprintf(exact, sizeof exact, "%.767e", magnitude);
    return exact[kSignificant + 1];
}

// |value| written out to 17 significant digits, halves away from zero (the runtime's
// intermediate form). The C library would round an exact half to even, so it is asked for one
// digit more, and that digit decides.
Decimal SeventeenDigits(double value) {
    const double magnitude = std::fabs(value);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificant, magnitude);
    // "d.ddddddddddddddddde+XX"
    if (buffer[0] == '0')
        return Decimal{"0", 0};
    char digits[kSignificant + 1];
    digits[0] = buffer[0];
    std::memcpy(digits + 1, buffer + 2, kSignificant);
    const char* e = std::strchr(buffer, 'e');
    // A 5 is the one digit where the library's own rounding can mislead. A shown 6 was at least 5
    // before, so it still rounds up; a shown 4 was below 5; and a 9 that carried over to 0 has
    // already raised the digits in front.
    if (digits[kSignificant] == '5')
        digits[kSignificant] = TrueDigitAfterSeventeen(magnitude);
    const Decimal longer{std::string(digits, kSignificant + 1), e ? std::atoi(e + 1) : 0};
    return RoundToDigits(longer, kSignificant);
}

// Reading outside the digits gives 0 on both sides. FixedBody relies on this for the zeros between
// the point and the first digit of a small number, ExponentBody for the decimals of a zero.
char DigitAt(const Decimal& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size()))
        return '0';
    return d.digits[static_cast<size_t>(index)];
}

// The body of "%.Nf" for |value| (no sign), from its rounded digits.
std::string FixedBody(const Decimal& r, int decimals, bool alternate) {
    std::string out;
    if (r.IsZero() || r.exponent < 0) {
        out += '0';
    } else {
        for (int i = 0; i <= r.exponent; ++i)
            out += DigitAt(r, i);
    }
    if (decimals > 0 || alternate)
        out += '.';
    if (r.IsZero()) {
        out.append(static_cast<size_t>(decimals), '0');
        return out;
    }
    // Place p after the point holds the digit at exponent + p. For 0.05 the exponent is -2: p = 1
    // reads index -1, a 0, and p = 2 reads index 0, the 5.
    for (int p = 1; p <= decimals; ++p)
        out += DigitAt(r, r.exponent + p);
    return out;
}

std::string ExponentText(int exponent, bool upperCase) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%c%c%02d", upperCase ? 'E' : 'e',
                  exponent < 0 ? '-' : '+', std::abs(exponent));
    return buffer;
}

// The body of "%.Pe" for |value|, from digits rounded to P + 1 significant digits.
std::string ExponentBody(const Decimal& r, int precision, bool alternate, bool upperCase) {
    std::string out;
    out += DigitAt(r, 0);
    if (precision > 0 || alternate)
        out += '.';
    for (int i = 1; i <= precision; ++i)
        out += DigitAt(r, i);
    out += ExponentText(r.IsZero() ? 0 : r.exponent, upperCase);
    return out;
}

void StripTrailingZeros(std::string& body) {
    // Without a point the zeros belong to the whole part and must stay, as in 100. With an
    // exponent the part before it is trimmed: 1.500e+10 becomes 1.5e+10. 2.000 loses its point
    // too.
    size_t point = body.find('.');
    if (point == std::string::npos)
        return;
    size_t exponent = body.find_first_of("eE", point);
    size_t end = exponent == std::string::npos ? body.size() : exponent;
    size_t last = end;
    while (last > point + 1 && body[last - 1] == '0')
        --last;
    if (last == point + 1)
        last = point;
    body.erase(last, end - last);
}

const char* NonFiniteText(double value, bool upperCase) {
    if (std::isnan(value))
        return upperCase ? "NAN" : "nan";
    return upperCase ? "INF" : "inf";
}

std::string FixedBodyOf(double magnitude, int decimals, bool alternate) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    Decimal d = SeventeenDigits(magnitude);
    // exponent + 1 digits stand before the point. 0.125 to 2 decimals has exponent -1, so 2 digits
    // are kept: 12 is followed by 5 and becomes 13, giving 0.13.
    Decimal r = RoundToDigits(d, d.exponent + decimals + 1);
    return FixedBody(r, decimals, alternate);
}

std::string ExponentBodyOf(double magnitude, int precision, bool alternate, bool upperCase) {
    precision = std::clamp(precision, 0, kMaxDecimals);
    Decimal r = RoundToDigits(SeventeenDigits(magnitude), precision + 1);
    return ExponentBody(r, precision, alternate, upperCase);
}

std::string GeneralBodyOf(double magnitude, int precision, bool alternate, bool upperCase) {
    // Precision counts significant digits here, so the least is 1, and 0 is read as 1.
    precision = std::clamp(precision == 0 ? 1 : precision, 1, kMaxDecimals);
    Decimal r = RoundToDigits(SeventeenDigits(magnitude), precision);
    // The layout is chosen by the exponent after rounding. 999999.5 at precision 6 rounds to
    // 1000000, exponent 6, and so prints as 1e+06.
    int x = r.IsZero() ? 0 : r.exponent;
    std::string body;
    if (x < -4 || x >= precision)
        body = ExponentBody(r, precision - 1, alternate, upperCase);
    else
        body = FixedBody(r, precision - 1 - x, alternate);
    if (!alternate)
        StripTrailingZeros(body);
    return body;
}

std::string WithSign(double value, std::string body) {
    // The sign follows the value and not the rounded digits: -0.001 to 2 decimals gives -0.00, but
    // a true negative zero gets no minus.
    if (std::signbit(value) && value != 0.0)
        body.insert(body.begin(), '-');
    return body;
}

// ---- printf ----

struct Spec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    // -1 means not given, for width and precision alike; a precision of 0 is a real request.
    int width = -1;
    int precision = -1;
    enum Length { none, hh, h, l, ll, L, j, z, t } length = none;
    char conversion = 0;
};

void Pad(std::string& out, size_t count, char ch) {
    out.append(count, ch);
}

// Writes a numeric body with its sign and the width rules; zero padding goes after the sign.
void EmitNumber(std::string& out, const Spec& spec, bool negative, const std::string& body,
                bool zeroPadAllowed) {
    std::string sign;
    if (negative)
        sign = "-";
    else if (spec.plus)
        sign = "+";
    else if (spec.space)
        sign = " ";
    size_t length = sign.size() + body.size();
    size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    size_t fill = width > length ? width - length : 0;
    if (spec.left) {
        out += sign;
        out += body;
        Pad(out, fill, ' ');
        return;
    }
    // -3.14 in a width of 8 becomes -0003.14.
    if (spec.zero && zeroPadAllowed) {
        out += sign;
        Pad(out, fill, '0');
        out += body;
        return;
    }
    Pad(out, fill, ' ');
    out += sign;
    out += body;
}

void EmitFloat(std::string& out, const Spec& spec, double value) {
    bool upperCase = spec.conversion == 'E' || spec.conversion == 'G' || spec.conversion == 'F';
    bool negative = std::signbit(value) && value != 0.0;
    double magnitude = std::fabs(value);
    if (!std::isfinite(value)) {
        // Zero padding is refused, since zeros in front of inf or nan make no sense; spaces fill
        // the width.
        EmitNumber(out, spec, negative && !std::isnan(value), NonFiniteText(value, upperCase),
                   false);
        return;
    }
    int precision = spec.precision < 0 ? 6 : spec.precision;
    std::string body;
    switch (spec.conversion) {
    case 'f':
    case 'F':
        body = FixedBodyOf(magnitude, precision, spec.alternate);
        break;
    case 'e':
    case 'E':
        body = ExponentBodyOf(magnitude, precision, spec.alternate, upperCase);
        break;
    default:
        body = GeneralBodyOf(magnitude, precision, spec.alternate, upperCase);
        break;
    }
    EmitNumber(out, spec, negative, body, true);
}

void EmitText(std::string& out, const Spec& spec, std::string_view text) {
    // The cut comes first so that the padding is measured on what remains. Both steps count with
    // the gb functions instead of text.size(), and they have to keep to the same count.
    if (spec.precision >= 0)
        text = gb::CutToBytes(text, static_cast<size_t>(spec.precision));
    size_t length = gb::ByteLength(text);
    size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    size_t fill = width > length ? width - length : 0;
    if (!spec.left)
        Pad(out, fill, ' ');
    out += text;
    if (spec.left)
        Pad(out, fill, ' ');
}

std::string WideToUtf8(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) {
        // Each wchar_t is taken as one code point. A negative one turns into a huge unsigned value
        // and is dropped with the others past 0x10FFFF.
        const auto cp = static_cast<uint32_t>(*text);
        if (cp < 0x110000)
            AppendUtf8(out, cp);
    }
    return out;
}

// Integer conversions are the same in every runtime: hand them to the C library one at a time.
void EmitInteger(std::string& out, const Spec& spec, va_list& args) {
    // args is a reference so that the argument read here is also consumed for FormatV; the
    // conversions after it depend on that.
    bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
    long long sValue = 0;
    unsigned long long uValue = 0;
    switch (spec.length) {
    case Spec::hh:
        // Types narrower than int arrive promoted to int, so they are read as that and cut
        // afterwards: 300 with %hhd gives 44.
        if (isSigned)
            sValue = static_cast<signed char>(va_arg(args, int));
        else
            uValue = static_cast<unsigned char>(va_arg(args, unsigned int));
        break;
    case Spec::h:
        if (isSigned)
            sValue = static_cast<short>(va_arg(args, int));
        else
            uValue = static_cast<unsigned short>(va_arg(args, unsigned int));
        break;
    case Spec::l:
        if (isSigned)
            sValue = va_arg(args, long);
        else
            uValue = va_arg(args, unsigned long);
        break;
    case Spec::ll:
    case Spec::L:
        if (isSigned)
            sValue = va_arg(args, long long);
        else
            uValue = va_arg(args, unsigned long long);
        break;
    case Spec::j:
        if (isSigned)
            sValue = va_arg(args, intmax_t);
        else
            uValue = va_arg(args, uintmax_t);
        break;
    case Spec::z:
        if (isSigned)
            sValue = static_cast<long long>(va_arg(args, size_t));
        else
            uValue = va_arg(args, size_t);
        break;
    case Spec::t:
        if (isSigned)
            sValue = va_arg(args, ptrdiff_t);
        else
            uValue = static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
        break;
    case Spec::none:
        if (isSigned)
            sValue = va_arg(args, int);
        else
            uValue = va_arg(args, unsigned int);
        break;
    }
    std::string format = "%";
    if (spec.left)
        format += '-';
    if (spec.plus)
        format += '+';
    if (spec.space)
        format += ' ';
    if (spec.alternate)
        format += '#';
    if (spec.zero)
        format += '0';
    if (spec.width >= 0)
        format += std::to_string(spec.width);
    if (spec.precision >= 0)
        format += '.' + std::to_string(spec.precision);
    // The value has been widened to long long by now, so ll fits whatever length the format named.
    format += "ll";
    format += spec.conversion;
    char buffer[128];
    int n = isSigned ? std::snprintf(buffer, sizeof buffer, format.c_str(), sValue)
                     : std::snprintf(buffer, sizeof buffer, format.c_str(), uValue);
    // snprintf returns the length it needed, not what it wrote. A negative error also lands here
    // and adds nothing; 128 or more is formatted again into a string with room for the terminator.
    if (n < static_cast<int>(sizeof buffer)) {
        out.append(buffer, static_cast<size_t>(std::max(n, 0)));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    if (isSigned)
        std::snprintf(big.data(), big.size(), format.c_str(), sValue);
    else
        std::snprintf(big.data(), big.size(), format.c_str(), uValue);
    big.resize(static_cast<size_t>(n));
    out += big;
}

const char* ParseLength(const char* p, Spec& spec) {
    switch (*p) {
    case 'h':
        if (p[1] == 'h') {
            spec.length = Spec::hh;
            return p + 2;
        }
        spec.length = Spec::h;
        return p + 1;
    case 'l':
        if (p[1] == 'l') {
            spec.length = Spec::ll;
            return p + 2;
        }
        spec.length = Spec::l;
        return p + 1;
    case 'L':
    case 'q':
        spec.length = Spec::ll;
        // L and q read the same integers, but FormatV takes a long double only for L.
        if (*p == 'L')
            spec.length = Spec::L;
        return p + 1;
    case 'j':
        spec.length = Spec::j;
        return p + 1;
    case 'z':
        spec.length = Spec::z;
        return p + 1;
    case 't':
        spec.length = Spec::t;
        return p + 1;
    case 'I':
        if (p[1] == '6' && p[2] == '4') {
            spec.length = Spec::ll;
            return p + 3;
        }
        if (p[1] == '3' && p[2] == '2') {
            spec.length = Spec::none;
            return p + 3;
        }
        spec.length = Spec::z;
        return p + 1;
    default:
        return p;
    }
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

locale_t CLocale() {
    // Created once and kept for the life of the process. With it strtod_l reads a point as the
    // decimal mark whatever locale the process has set.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

} // namespace

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return WithSign(value, NonFiniteText(value, false));
    return WithSign(value, FixedBodyOf(std::fabs(value), decimals, false));
}

std::string FormatExponent(double value, int precision, bool upperCase) {
    if (!std::isfinite(value))
        return WithSign(value, NonFiniteText(value, upperCase));
    return WithSign(value, ExponentBodyOf(std::fabs(value), precision, false, upperCase));
}

std::string FormatGeneral(double value, int precision, bool alternate, bool upperCase) {
    if (!std::isfinite(value))
        return WithSign(value, NonFiniteText(value, upperCase));
    return WithSign(value, GeneralBodyOf(std::fabs(value), precision, alternate, upperCase));
}

// Returns bare digits and the place of the point apart: 12.345 to 2 decimals gives 1235 and point
// 2, 0.05 gives 5 and point -1. A value that is or rounds to zero gives as many zeros as decimals
// and point 0. decimalPoint and negative must not be null.
std::string FcvtDigits(double value, int decimals, int* decimalPoint, bool* negative) {
    decimals = std::clamp(decimals, 0, kMaxDecimals);
    *negative = std::signbit(value) && value != 0.0;
    *decimalPoint = 0;
    if (!std::isfinite(value))
        return NonFiniteText(value, false);
    Decimal d = SeventeenDigits(std::fabs(value));
    Decimal r = RoundToDigits(d, d.exponent + decimals + 1);
    if (r.IsZero())
        return std::string(static_cast<size_t>(decimals), '0');
    std::string digits = r.digits;
    int wanted = r.exponent + decimals + 1;
    // A carry raises the exponent but not the digit count: 9.96 to 1 decimal rounds to 10 with
    // exponent 1, wants 3 digits and gets 100.
    if (static_cast<int>(digits.size()) < wanted)
        digits.append(static_cast<size_t>(wanted) - digits.size(), '0');
    *decimalPoint = r.exponent + 1;
    return digits;
}

std::string FormatV(const char* format, va_list args) {
    std::string out;
    if (!format)
        return out;
    va_list ap;
    // The copy also serves EmitInteger: where va_list is an array type, the parameter args is only
    // a pointer and could not bind to va_list&.
    va_copy(ap, args);
    const char* p = format;
    while (*p) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out += p;
            break;
        }
        out.append(p, static_cast<size_t>(percent - p));
        p = percent + 1;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Spec spec;
        for (;; ++p) {
            if (*p == '-')
                spec.left = true;
            else if (*p == '+')
                spec.plus = true;
            else if (*p == ' ')
                spec.space = true;
            else if (*p == '#')
                spec.alternate = true;
            else if (*p == '0')
                spec.zero = true;
            else
                break;
        }
        if (*p == '*') {
            // A negative width means left alignment; INT_MIN has no positive counterpart.
            const int width = va_arg(ap, int);
            spec.left = spec.left || width < 0;
            spec.width = width < 0 ? (width == INT_MIN ? INT_MAX : -width) : width;
            ++p;
        } else {
            while (IsDigit(*p)) {
                int digit = *p++ - '0';
                // Digits past the cap are still consumed but no longer added, so a long run cannot
                // overflow the int.
                if (spec.width < (1 << 20))
                    spec.width = std::max(spec.width, 0) * 10 + digit;
            }
        }
        if (*p == '.') {
            ++p;
            spec.precision = 0;
            if (*p == '*') {
                // A negative precision counts as not given, and -1 is how Spec says so.
                spec.precision = std::max(va_arg(ap, int), -1);
                ++p;
            } else {
                while (IsDigit(*p)) {
                    int digit = *p++ - '0';
                    if (spec.precision < (1 << 20))
                        spec.precision = spec.precision * 10 + digit;
                }
            }
        }
        // Caps what came through * as well, and a last digit that went past the limit in the loops
        // above.
        spec.width = std::min(spec.width, 1 << 20);
        spec.precision = std::min(spec.precision, 1 << 20);
        p = ParseLength(p, spec);
        spec.conversion = *p;
        // The format ended inside a conversion; what was read of it is dropped.
        if (!*p)
            break;
        ++p;
        switch (spec.conversion) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            EmitInteger(out, spec, ap);
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            // The argument must be taken at the size it was passed. Narrowing comes after that, so
            // a long double prints with a double's digits.
            double value = spec.length == Spec::L ? static_cast<double>(va_arg(ap, long double))
                                                  : va_arg(ap, double);
            EmitFloat(out, spec, value);
            break;
        }
        case 'c': {
            Spec text = spec;
            text.precision = -1;
            if (spec.length == Spec::l) {
                wchar_t wide[2] = {static_cast<wchar_t>(va_arg(ap, wint_t)), 0};
                EmitText(out, text, WideToUtf8(wide));
            } else {
                char ch = static_cast<char>(va_arg(ap, int));
                EmitText(out, text, std::string_view(&ch, 1));
            }
            break;
        }
        case 's':
        case 'S':
            if (spec.length == Spec::l || spec.conversion == 'S') {
                const wchar_t* wide = va_arg(ap, const wchar_t*);
                EmitText(out, spec, wide ? WideToUtf8(wide) : std::string("(null)"));
            } else {
                const char* text = va_arg(ap, const char*);
                EmitText(out, spec, text ? text : "(null)");
            }
            break;
        case 'p': {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%p", va_arg(ap, void*));
            Spec text = spec;
            text.precision = -1;
            EmitText(out, text, buffer);
            break;
        }
        // The pointer is still taken from the list, or the conversions after it would read the
        // wrong arguments.
        case 'n':
            // Writing through a pointer from a format is never wanted here.
            (void)va_arg(ap, void*);
            break;
        default:
            // Unknown conversions are written as they stand.
            out += '%';
            out += spec.conversion;
            break;
        }
    }
    va_end(ap);
    return out;
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = FormatV(format, args);
    va_end(args);
    return out;
}

// Finds the decimal number by hand and gives strtod_l just that span, so forms that strtod would
// accept, such as 0x10, inf and nan, give 0 here.
double atof(const char* text) {
    if (!text)
        return 0.0;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    const char* start = p;
    if (*p == '+' || *p == '-')
        ++p;
    int digits = 0;
    while (IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    if (*p == 'e' || *p == 'E') {
        // The exponent is taken only with a digit behind it: 1e+ reads as 1.
        const char* e = p + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (IsDigit(*e)) {
            while (IsDigit(*e))
                ++e;
            p = e;
        }
    }
    std::string number(start, static_cast<size_t>(p - start));
    return strtod_l(number.c_str(), nullptr, CLocale());
}

long long atoll(const char* text) {
    if (!text)
        return 0;
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    unsigned long long value = 0;
    // 2^63, one more than LLONG_MAX, because that is the magnitude of LLONG_MIN.
    constexpr unsigned long long kLimit = static_cast<unsigned long long>(LLONG_MAX) + 1;
    // Once at the limit the value stays there: multiplying on would wrap around.
    for (; IsDigit(*p); ++p) {
        const auto digit = static_cast<unsigned>(*p - '0');
        // The test asks whether value * 10 + digit would exceed kLimit, rearranged so that it
        // cannot overflow itself.
        value = value > (kLimit - digit) / 10 ? kLimit : value * 10 + digit;
    }
    if (negative)
        return value >= kLimit ? LLONG_MIN : -static_cast<long long>(value);
    return value >= kLimit ? LLONG_MAX : static_cast<long long>(value);
}

int atoi(const char* text) {
    // Text past the range of int gives the nearest end: 3000000000 becomes 2147483647.
    long long value = atoll(text);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

int RoundToInt(double value) {
    // inf and nan hold no digits, so atoi makes them 0.
    if (!std::isfinite(value))
        return atoi(FormatFixed(value, 0).c_str());
    // Away from a tie the 17-digit form cannot change the decision, so round directly; the
    // margin is far above the error of that form (|value| x 5e-17).
    if (std::fabs(value) < 1e15) {
        double whole = std::trunc(value);
        double fraction = std::fabs(value - whole);
        // 2.4 is 0.1 away from a tie and is settled here as 2. 2.5 is a tie, so it takes the text
        // path and becomes 3.
        if (std::fabs(fraction - 0.5) > std::fabs(value) * 1e-15 + 1e-300) {
            double rounded = fraction > 0.5 ? whole + (value < 0 ? -1.0 : 1.0) : whole;
            // Clamping comes before the cast, because converting a double outside the int range is
            // undefined.
            return static_cast<int>(std::clamp(rounded, double(INT_MIN), double(INT_MAX)));
        }
    }
    return atoi(FormatFixed(value, 0).c_str());
}

// Going through text gives the same halves as FormatFixed: 0.125 to 2 decimals is 0.13. Infinity
// and NaN come back as 0, since atof finds no digits in them.
double RoundTo(double value, int decimals) {
    return atof(FormatFixed(value, decimals).c_str());
}

} // namespace crt
