#include "engine/output/SpreadsheetNumber.h"

#include "platform/base/CrtFormat.h"
#include "reuse/LocaleSeparators.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>

namespace fvegn {

namespace {

using FVReuse::CFVNumberFormatSection;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The digits of a number as a section writes it: the integer digits with their thousands
// separators where the section has them, then the decimal separator and the decimals.
struct ParsedNumber {
    std::string integer;
    std::string decimals;
};

bool ParseNumber(std::string_view text, bool thousands, ParsedNumber& parsed) {
    const FVReuse::FVLocaleSeparators& separators = FVReuse::GetLocaleSeparators();
    const std::string_view thousand = separators.thousand.view();
    const std::string_view decimal = separators.decimal.view();
    size_t i = 0;
    int group = 0;
    bool grouped = false;
    while (i < text.size()) {
        if (IsDigit(text[i])) {
            parsed.integer += text[i++];
            ++group;
            continue;
        }
        // A separator follows one to three digits at first, then exactly three.
        if (thousands && !thousand.empty() && text.substr(i, thousand.size()) == thousand &&
            group > 0 && (grouped ? group == 3 : group <= 3)) {
            i += thousand.size();
            group = 0;
            grouped = true;
            continue;
        }
        break;
    }
    if (grouped ? group != 3 : thousands && parsed.integer.size() > 3)
        return false;
    if (i == text.size())
        return !parsed.integer.empty();
    if (decimal.empty() || text.substr(i, decimal.size()) != decimal)
        return false;
    for (i += decimal.size(); i < text.size(); ++i) {
        if (!IsDigit(text[i]))
            return false;
        parsed.decimals += text[i];
    }
    return !parsed.decimals.empty();
}

// |value| to 17 significant digits, halves away from zero, as number formats round a value before
// they round it to their decimals: digits[0] stands at 10^exponent. False for zero.
bool SeventeenDigits(double magnitude, char (&digits)[17], int& exponent) {
    // 18 digits rounded to the nearest; an 18th digit of 5 may be a 4 and nines rounded up, which
    // more digits tell, or the exact expansion when they all show 0.
    char buffer[48];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    if (written.ec != std::errc() || buffer[0] == '0')
        return false;
    char eighteen[18];
    eighteen[0] = buffer[0];
    std::memcpy(eighteen + 1, buffer + 2, 17);
    const char* e = std::find(buffer, written.ptr, 'e');
    exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), written.ptr, exponent);
    if (eighteen[17] == '5') {
        char more[64];
        std::to_chars(more, more + sizeof more, magnitude, std::chars_format::scientific, 40);
        if (std::strspn(more + 19, "0") < 40 - 17) {
            eighteen[17] = more[18];
        } else {
            char exact[800];
            std::to_chars(exact, exact + sizeof exact, magnitude, std::chars_format::scientific,
                          767);
            eighteen[17] = exact[18];
        }
    }
    std::memcpy(digits, eighteen, 17);
    if (eighteen[17] < '5')
        return true;
    int i = 16;
    for (; i >= 0 && digits[i] == '9'; --i)
        digits[i] = '0';
    if (i >= 0) {
        ++digits[i];
    } else {
        digits[0] = '1';
        ++exponent;
    }
    return true;
}

// A value rounded to a number format's decimals: the number it shows (a percentage over 100),
// whether that is zero, its integer digits and the zeros that end its decimals.
struct Rounded {
    bool valid = false;
    bool zero = true;
    double magnitude = 0;
    int integerDigits = 0;
    int trailing = 0;
};

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                   1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};

// The common case without the digits: a value whose scaled figure lies within a double's
// integers and is not near a half, where the 17 significant digits cannot change how it rounds
// (they and the scaling are off by less than 2e-16 of it). False where the digits decide.
bool RoundQuickly(double scaled, int decimals, bool percent, Rounded& rounded) {
    if (decimals > 15)
        return false;
    const double y = std::fabs(scaled) * kPowersOfTen[decimals];
    if (!(y < 4e15))
        return false;
    const double whole = std::floor(y);
    const double fraction = y - whole; // exact below 2^52
    if (std::fabs(fraction - 0.5) <= y * 1e-15)
        return false;
    const auto n = static_cast<unsigned long long>(whole) + (fraction > 0.5 ? 1 : 0);
    rounded.valid = true;
    rounded.zero = n == 0;
    // The quotient of two exact doubles, rounded once: what reading the decimal digits gives.
    rounded.magnitude = double(n) / kPowersOfTen[decimals + (percent ? 2 : 0)];
    unsigned long long integer = n;
    for (int i = 0; i < decimals; ++i)
        integer /= 10;
    for (; integer != 0; integer /= 10)
        ++rounded.integerDigits;
    unsigned long long rest = n;
    while (rounded.trailing < decimals && rest % 10 == 0) {
        rest /= 10;
        ++rounded.trailing;
    }
    return true;
}

// From the 17 significant digits, as formatting rounds them.
void RoundExactly(double scaled, int decimals, bool percent, Rounded& rounded) {
    char seventeen[17];
    int exponent = 0;
    std::string digits; // down to 10^-decimals, the first at 10^exponent
    if (SeventeenDigits(std::fabs(scaled), seventeen, exponent)) {
        const int keep = exponent + decimals + 1;
        if (keep > 0) {
            digits.assign(seventeen, static_cast<size_t>(std::min(keep, 17)));
            if (keep < 17 && seventeen[keep] >= '5') {
                int i = keep - 1;
                for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
                    digits[static_cast<size_t>(i)] = '0';
                if (i >= 0) {
                    ++digits[static_cast<size_t>(i)];
                } else {
                    digits.insert(digits.begin(), '1');
                    digits.pop_back();
                    ++exponent;
                }
            }
            digits.resize(static_cast<size_t>(keep), '0');
        } else if (keep == 0 && seventeen[0] >= '5') {
            digits = "1";
            ++exponent;
        }
    }
    rounded.zero = digits.empty();
    rounded.integerDigits = rounded.zero ? 0 : std::max(exponent + 1, 0);
    rounded.trailing = 0;
    for (int place = decimals; place >= 1; --place) {
        const int at = exponent + place; // the digit of 10^-place
        const char digit = rounded.zero || at < 0 || at >= int(digits.size())
                               ? '0'
                               : digits[static_cast<size_t>(at)];
        if (digit != '0')
            break;
        ++rounded.trailing;
    }
    rounded.valid = true;
    rounded.magnitude = 0;
    if (rounded.zero)
        return;
    // The last digit stands at 10^last; a percentage is the number shown over 100.
    const int last = exponent - int(digits.size()) + 1 - (percent ? 2 : 0);
    digits += 'e';
    digits += std::to_string(last);
    rounded.valid = std::from_chars(digits.data(), digits.data() + digits.size(),
                                    rounded.magnitude).ec == std::errc();
}

bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), IsDigit);
}

} // namespace

void AppendSpreadsheetLiteral(std::string& code, std::string_view text) {
    for (size_t start = 0;;) {
        const size_t quote = text.find('"', start);
        const std::string_view part = text.substr(start, quote - start);
        if (!part.empty())
            (code += '"', code += part, code += '"');
        if (quote == std::string_view::npos)
            return;
        code += "\\\"";
        start = quote + 1;
    }
}

CFVSpreadsheetNumbers::CFVSpreadsheetNumbers(const CString& formatText)
    : m_formatText(formatText) {
    m_format.Parse(formatText.c_str());
    const CFVNumberFormatSection* formats[3] = {
        &m_format.positive, m_format.hasNegative ? &m_format.negative : &m_format.positive,
        m_format.hasZero ? &m_format.zero : &m_format.positive};
    const std::string currency = FVReuse::GetLocaleSeparators().currency.str();
    for (int i = 0; i < 3; ++i) {
        const CFVNumberFormatSection& section = *formats[i];
        m_sections[i].format = &section;
        // The text around the number, as the number format writes it for each sign.
        for (int negative = 0; negative < 2; ++negative) {
            Affixes& a = m_sections[i].affixes[negative];
            a.before = section.prefix.str();
            a.suffix = section.suffix.str();
            const auto markSign = [&](std::string& out, char parenthesis) {
                if (section.currency && section.currencyBeforeSign)
                    out += currency;
                if (negative)
                    out += section.negativeInParens ? parenthesis : '-';
                else if (section.showPlus)
                    out += '+';
                if (section.currency && !section.currencyBeforeSign)
                    out += currency;
            };
            const bool parenthesised = negative && section.negativeInParens;
            if (section.signLeads) {
                markSign(a.before, '(');
                if (section.space && !a.before.empty())
                    a.before += ' ';
                if (parenthesised)
                    a.after += ')';
            } else {
                if (parenthesised)
                    a.before += '(';
                if (section.space)
                    a.after += ' ';
                markSign(a.after, ')');
            }
        }
    }
}

bool CFVSpreadsheetNumbers::Convert(double value, std::string_view text, double& number,
                                    const CString*& code) {
    if (m_format.moneyText || !std::isfinite(value))
        return false;
    const int index = value < 0 && m_format.hasNegative ? 1 : value == 0 && m_format.hasZero ? 2 : 0;
    const Section& section = m_sections[index];
    const CFVNumberFormatSection& format = *section.format;
    // A negative value that rounds to zero is shown without its sign.
    for (int negative = value < 0 ? 1 : 0; negative >= 0; --negative) {
        const Affixes& a = section.affixes[negative];
        const std::string_view percent = format.percent ? "%" : "";
        const size_t around = a.before.size() + a.after.size() + percent.size() + a.suffix.size();
        if (text.size() <= around || text.substr(0, a.before.size()) != a.before)
            continue;
        std::string_view rest = text.substr(a.before.size());
        if (rest.substr(rest.size() - a.suffix.size()) != a.suffix)
            continue;
        rest.remove_suffix(a.suffix.size());
        if (rest.substr(rest.size() - percent.size()) != percent)
            continue;
        rest.remove_suffix(percent.size());
        if (rest.substr(rest.size() - a.after.size()) != a.after)
            continue;
        rest.remove_suffix(a.after.size());
        ParsedNumber parsed;
        if (!ParseNumber(rest, format.thousandsSeparator, parsed))
            continue;
        // The format writes at least its integer digits (one for a value that is not zero),
        // leading zeros only up to that count.
        const int minimum = format.minIntegerDigits > 0 ? format.minIntegerDigits : value != 0;
        const size_t significant =
            parsed.integer.size() - std::min(parsed.integer.find_first_not_of('0'),
                                             parsed.integer.size());
        if (parsed.integer.size() != std::max<size_t>(size_t(minimum), significant))
            continue;
        const std::string digits = (parsed.integer.empty() ? "0" : parsed.integer) + "." +
                                   (parsed.decimals.empty() ? "0" : parsed.decimals) +
                                   (format.percent ? "e-2" : "");
        number = crt::atof(digits.c_str());
        number = number == 0 ? 0.0 : negative ? -number : number;
        code = &Code(index, minimum, int(parsed.decimals.size()));
        return true;
    }
    return false;
}

bool CFVSpreadsheetNumbers::Shown(double value, double& number, const CString*& code) {
    if (m_format.moneyText || !std::isfinite(value))
        return false;
    const int index = value < 0 && m_format.hasNegative ? 1
                      : value == 0 && m_format.hasZero  ? 2
                                                        : 0;
    const CFVNumberFormatSection& format = *m_sections[index].format;
    // Separators through which Convert reads a number back as the format wrote it.
    const FVReuse::FVLocaleSeparators& separators = FVReuse::GetLocaleSeparators();
    const std::string_view decimal = separators.decimal.view();
    const std::string_view thousand = separators.thousand.view();
    if (decimal.empty() || HasDigit(decimal) || format.minIntegerDigits < 0)
        return false;
    if (format.thousandsSeparator &&
        (thousand.empty() || HasDigit(thousand) || decimal.substr(0, thousand.size()) == thousand))
        return false;
    const double scaled = format.percent ? value * 100 : value;
    if (!std::isfinite(scaled))
        return false;

    // The digits the format writes: 17 significant digits rounded to its decimals, halves away
    // from zero; digits past the 17th are zeros.
    const int decimals = std::clamp<int>(format.maxDecimals, 0, 340);
    Rounded rounded;
    if (!RoundQuickly(scaled, decimals, format.percent, rounded))
        RoundExactly(scaled, decimals, format.percent, rounded);
    if (!rounded.valid)
        return false;
    const bool zero = rounded.zero;
    const int integerDigits = rounded.integerDigits;
    // Decimals written: the format's, less trailing zeros down to its least.
    const int trailing = rounded.trailing;
    const int written = decimals - std::min(trailing, std::max(decimals - format.minDecimals, 0));
    int width = format.minIntegerDigits;
    if (width == 0 && scaled != 0)
        width = 1;
    if (std::max(width, integerDigits) == 0 && written == 0)
        return false; // no figures at all: the text is the format's literal text alone

    number = zero ? 0.0 : scaled < 0 ? -rounded.magnitude : rounded.magnitude;
    const int minimum = format.minIntegerDigits > 0 ? format.minIntegerDigits : value != 0;
    code = &Code(index, minimum, written);
    return true;
}

const CString& CFVSpreadsheetNumbers::Code(int index, int integerDigits, int decimals) {
    CString& code = m_codes[{index, integerDigits, decimals}];
    if (!code.IsEmpty())
        return code;
    const Section& section = m_sections[index];
    const CFVNumberFormatSection& format = *section.format;
    // A spreadsheet picks the first section for zero and more, the second, which adds no sign of
    // its own, for negative values; it shows at least as many integer digits as the code has
    // zeros, and "#" alone shows none for a zero integer part.
    std::string text;
    for (int negative = 0; negative < 2; ++negative) {
        const Affixes& a = section.affixes[negative];
        if (negative)
            text += ';';
        AppendSpreadsheetLiteral(text, a.before);
        if (format.thousandsSeparator)
            text += "#,##";
        text += integerDigits > 0 ? std::string(size_t(integerDigits), '0') : std::string("#");
        if (decimals > 0)
            text += "." + std::string(size_t(decimals), '0');
        AppendSpreadsheetLiteral(text, a.after);
        if (format.percent)
            text += '%';
        AppendSpreadsheetLiteral(text, a.suffix);
    }
    code = CString(std::move(text));
    return code;
}

} // namespace fvegn
