#include "engine/output/SpreadsheetNumber.h"

#include "platform/base/CrtFormat.h"
#include "reuse/LocaleSeparators.h"

#include <cmath>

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
