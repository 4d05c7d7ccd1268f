#include "engine/output/SpreadsheetNumber.h"

#include "platform/base/CrtFormat.h"
#include "reuse/LocaleSeparators.h"
#include "reuse/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace fvegn {

namespace {

using FVReuse::CFVNumberFormatSection;

// The digits a section shows for a value, as the number format cuts them: rounded to its most
// decimals, trailing zeros dropped down to its fewest.
struct ShownDigits {
    std::string digits; // without leading zeros
    int point = 0;      // where the decimal point falls in them
    bool negative = false;
    int minimumIntegerDigits = 0; // 1 for "#" when the value is not zero
    int decimals = 0;             // decimals shown
};

ShownDigits DigitsShown(const CFVNumberFormatSection& section, double scaled) {
    ShownDigits shown;
    shown.digits = crt::FcvtDigits(scaled, section.maxDecimals, &shown.point, &shown.negative);
    if (shown.digits.find_first_not_of('0') == std::string::npos)
        shown.negative = false; // shown as zero, without a sign
    for (int dropped = 0; dropped < section.maxDecimals - section.minDecimals &&
                          !shown.digits.empty() && shown.digits.back() == '0';
         ++dropped)
        shown.digits.pop_back();
    const int integerDigits = std::max(shown.point, 0);
    int width = section.minIntegerDigits;
    if (width == 0 && scaled != 0)
        width = 1;
    shown.minimumIntegerDigits = width;
    if (int(shown.digits.size()) > integerDigits)
        shown.decimals = int(shown.digits.size()) - integerDigits + std::max(-shown.point, 0);
    return shown;
}

// The value the digits stand for: exact to the decimals shown.
double ShownValue(const ShownDigits& shown, bool percent) {
    if (shown.digits.find_first_not_of('0') == std::string::npos)
        return 0;
    const int exponent = shown.point - int(shown.digits.size()) - (percent ? 2 : 0);
    const double value = crt::atof((shown.digits + "e" + std::to_string(exponent)).c_str());
    return shown.negative ? -value : value;
}

// The section's code for values of one sign: its text around the number, as the number format
// writes it, as literal text; the number as digit placeholders for the digits shown.
std::string SectionCode(const CFVNumberFormatSection& section, const ShownDigits& shown,
                        bool negative) {
    const std::string currency = FVReuse::GetLocaleSeparators().currency.str();
    std::string before = section.prefix.str();
    std::string after;
    if (section.signLeads) {
        if (section.currency && section.currencyBeforeSign)
            before += currency;
        if (negative)
            before += section.negativeInParens ? '(' : '-';
        else if (section.showPlus)
            before += '+';
        if (section.currency && !section.currencyBeforeSign)
            before += currency;
        if (section.space && !before.empty())
            before += ' ';
        if (negative && section.negativeInParens)
            after += ')';
    } else {
        if (negative && section.negativeInParens)
            before += '(';
        if (section.space)
            after += ' ';
        if (section.currency && section.currencyBeforeSign)
            after += currency;
        if (negative)
            after += section.negativeInParens ? ')' : '-';
        else if (section.showPlus)
            after += '+';
        if (section.currency && !section.currencyBeforeSign)
            after += currency;
    }
    std::string code;
    AppendSpreadsheetLiteral(code, before);
    // A spreadsheet shows at least as many integer digits as the code has zeros, and "#" alone
    // shows none for a zero integer part.
    if (section.thousandsSeparator)
        code += "#,##";
    code += shown.minimumIntegerDigits > 0 ? std::string(size_t(shown.minimumIntegerDigits), '0')
                                           : std::string("#");
    if (shown.decimals > 0)
        code += "." + std::string(size_t(shown.decimals), '0');
    AppendSpreadsheetLiteral(code, after);
    if (section.percent)
        code += '%';
    AppendSpreadsheetLiteral(code, section.suffix.view());
    return code;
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

bool ToSpreadsheetNumber(const FVReuse::CFVNumberFormat& format, double value,
                         FVSpreadsheetNumber& number) {
    if (format.moneyText || !std::isfinite(value))
        return false;
    const CFVNumberFormatSection& section = value < 0 && format.hasNegative ? format.negative
                                            : value == 0 && format.hasZero  ? format.zero
                                                                            : format.positive;
    const double scaled = section.percent ? value * 100 : value;
    if (!std::isfinite(scaled))
        return false;
    const ShownDigits shown = DigitsShown(section, scaled);
    number.value = ShownValue(shown, section.percent);
    // A spreadsheet picks the section by the sign of the value it holds: the first for zero and
    // more, the second, which adds no sign of its own, for negative values.
    const std::string zeroAndMore = SectionCode(section, shown, false);
    const std::string negative = SectionCode(section, shown, true);
    number.formatCode = CString(zeroAndMore + ";" + negative);
    return true;
}

} // namespace fvegn
