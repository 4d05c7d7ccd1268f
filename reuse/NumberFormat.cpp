/*
 * Turns format texts into flags and digit counts, writes numbers by them, and can turn the
 * settings back into a format text. A whole format is split at semicolons into positive, negative
 * and zero sections, and each is read by the same section parser. Formatting picks a section by
 * the raw value, and that section then does the rounding, padding, signs and separators. The text
 * "$$" bypasses the sections and spells the amount in Chinese financial numerals. Separators are
 * fetched at each formatting call, so a change of locale separators affects formats already
 * parsed.
 */
#include "reuse/NumberFormat.h"

#include "reuse/LocaleSeparators.h"

#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace FVReuse {

namespace {

// No double has more digits than this worth writing; it also keeps the 16-bit counts in range.
constexpr int kMaxDigits = 340;

constexpr std::string_view kFormatCharacters = "#$%()+,-.0";

bool IsFormatCharacter(char c) {
    return kFormatCharacters.find(c) != std::string_view::npos;
}

// The floor must lie between 0 and kMaxDigits, or std::clamp has no valid range.
int16_t ClampedCount(size_t count, int floor) {
    return static_cast<int16_t>(std::clamp<size_t>(count, size_t(floor), kMaxDigits));
}

size_t CountIn(std::string_view text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

// Reads one section by looking for characters anywhere in it, not by a grammar. Text before the
// first format character becomes the prefix and text after the last one the suffix; other literal
// text between them is not kept. Reset must come first, since suffix and currencyBeforeSign are
// assigned only under conditions.
void ParseSection(CFVNumberFormatSection& section, std::string_view t) {
    section.Reset();
    const size_t n = t.size();
    constexpr size_t npos = std::string_view::npos;

    size_t first = npos;
    size_t last = npos;
    for (size_t i = 0; i < n; ++i) {
        if (!IsFormatCharacter(t[i]))
            continue;
        if (first == npos)
            first = i;
        last = i;
    }
    // Without any format character the whole text is the prefix and the suffix is not set.
    section.prefix = CString(t.substr(0, first == npos ? n : first));
    if (last != npos)
        section.suffix = CString(t.substr(last + 1));

    // A missing point counts as the end of the text, so every mark then lies before it. The sign
    // position is taken from '+', else '-', else '$': "0.00-" has its mark at 4, after the point
    // at 1, so the sign trails.
    const size_t dot = std::min(t.find('.'), n);
    size_t signMark = t.find('+');
    section.showPlus = signMark != npos;
    if (signMark == npos)
        signMark = t.find('-');
    if (signMark == npos)
        signMark = t.find('$');
    section.signLeads = signMark == npos || signMark < dot;

    const size_t firstDollar = t.find('$');
    const size_t firstOpen = t.find('(');
    section.negativeInParens = firstOpen != npos;
    section.thousandsSeparator = t.find(',') != npos;
    section.percent = t.find('%') != npos;
    section.currency = firstDollar != npos;
    section.space = t.find(' ') != npos;

    // With a plain sign, '$' alone is its own mark and counts as before the sign: -5 under "$0.00"
    // gives "￥-5.00" with the default separators, under "-$0.00" it gives "-￥5.00". With brackets
    // the comparison is with the bracket on the currency's side, so "($0.00)" puts the currency
    // inside.
    if (section.currency) {
        if (!section.negativeInParens) {
            section.currencyBeforeSign = signMark == npos || firstDollar <= signMark;
        } else {
            const size_t bracket = section.signLeads ? firstOpen : t.find(')');
            section.currencyBeforeSign = bracket == npos || firstDollar < bracket;
        }
    }

    // '0' asks for a digit and '#' after the point allows one: "#,##0.0#" gives at least one
    // integer digit and one to two decimals.
    section.minIntegerDigits = ClampedCount(CountIn(t.substr(0, dot), '0'), 0);
    if (dot < n) {
        const std::string_view decimals = t.substr(dot + 1);
        section.minDecimals = ClampedCount(CountIn(decimals, '0'), 0);
        section.maxDecimals =
            ClampedCount(CountIn(decimals, '0') + CountIn(decimals, '#'), section.minDecimals);
    } else {
        section.minDecimals = 0;
        section.maxDecimals = 0;
    }
}

} // namespace

bool IsUnshownNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of('#') == std::string_view::npos;
}

void CFVNumberFormatSection::Parse(const char* text) {
    ParseSection(*this, text ? text : "");
}

// Scaling for percent comes before the finiteness test, so a value that overflows when multiplied
// by 100 is also shown as kUnshownNumber.
CString CFVNumberFormatSection::Format(double value) const {
    if (percent)
        value *= 100;
    if (!std::isfinite(value))
        return kUnshownNumber;

    int decimalPoint = 0;
    bool negativeValue = false;
    std::string digits = crt::FcvtDigits(value, maxDecimals, &decimalPoint, &negativeValue);
    // A value that rounds to nothing is zero as shown: no "-0.00" from a tiny negative remainder.
    if (digits.find_first_not_of('0') == std::string::npos)
        negativeValue = false;
    // Only the optional decimals may be dropped, so zeros of the integer part survive: 1200 under
    // "0.##" goes from "120000" to "1200" and stops there.
    for (int dropped = 0;
         dropped < maxDecimals - minDecimals && !digits.empty() && digits.back() == '0'; ++dropped)
        digits.pop_back();

    const FVLocaleSeparators& separators = GetLocaleSeparators();
    std::string out = prefix.str();
    if (signLeads) {
        if (currency && currencyBeforeSign)
            out += separators.currency.str();
        if (negativeValue)
            out += negativeInParens ? '(' : '-';
        else if (showPlus)
            out += '+';
        if (currency && !currencyBeforeSign)
            out += separators.currency.str();
        // The blank separates the number from something already written; with no prefix, sign or
        // currency, none is added.
        if (space && !out.empty())
            out += ' ';
    } else if (negativeValue && negativeInParens) {
        // When currency and sign trail, the opening bracket still goes in front; its partner is
        // written after the digits.
        out += '(';
    }

    // Integer digits: leading zeros up to the minimum, then the digits before the point, with a
    // thousand separator after every digit that has a multiple of three digits after it.
    const int integerDigits = std::max(decimalPoint, 0);
    // Under "000" the value 7 gets two leading zeros. A section without '0' before the point still
    // gives a nonzero value one integer digit, so 0.5 under "#.0" is "0.5".
    int width = minIntegerDigits;
    if (width == 0 && value != 0)
        width = 1;
    const int leadingZeros = std::max(width - integerDigits, 0);
    const int integerCount = leadingZeros + integerDigits;
    for (int i = 0; i < integerCount; ++i) {
        out += i < leadingZeros ? '0' : digits[static_cast<size_t>(i - leadingZeros)];
        const int after = integerCount - i - 1;
        if (thousandsSeparator && after > 0 && after % 3 == 0)
            out += separators.thousand.str();
    }

    // If trimming left no decimals, the point is omitted too: 5 under "0.##" is "5". A negative
    // decimalPoint counts the zeros between the point and the first digit, so "5" with -1 becomes
    // ".05".
    if (digits.size() > static_cast<size_t>(integerDigits)) {
        out += separators.decimal.str();
        if (decimalPoint < 0)
            out.append(static_cast<size_t>(-decimalPoint), '0');
        out.append(digits, static_cast<size_t>(integerDigits));
    }

    if (signLeads) {
        if (negativeValue && negativeInParens)
            out += ')';
    } else {
        if (space)
            out += ' ';
        if (currency && currencyBeforeSign)
            out += separators.currency.str();
        if (negativeValue)
            out += negativeInParens ? ')' : '-';
        else if (showPlus)
            out += '+';
        if (currency && !currencyBeforeSign)
            out += separators.currency.str();
    }
    if (percent)
        out += '%';
    out += suffix.str();
    return CString(std::move(out));
}

// Builds a format text from the settings, not from the text once parsed, so the '#' places are
// normalized.
CString CFVNumberFormatSection::GetFormatText() const {
    std::string decimalPart(static_cast<size_t>(std::max<int>(minDecimals, 0)), '0');
    decimalPart.append(static_cast<size_t>(std::max(maxDecimals - minDecimals, 0)), '#');

    int width = std::max<int>(minIntegerDigits, 1);
    // At least four digit places are needed to show a comma. With one required digit, width 4
    // grows to 5, and filling from the right gives "#,##0"; every fourth place is the comma.
    if (thousandsSeparator) {
        width = std::max(width, 4);
        width += (width - 1) / 3;
    }
    std::string number(static_cast<size_t>(width), '#');
    int digitPositions = 0;
    for (int k = 1; k <= width; ++k) {
        char& place = number[static_cast<size_t>(width - k)];
        if (thousandsSeparator && k % 4 == 0) {
            place = ',';
            continue;
        }
        if (digitPositions < minIntegerDigits)
            place = '0';
        ++digitPositions;
    }
    if (!decimalPart.empty())
        number += "." + decimalPart;

    std::string lead;
    std::string trail;
    // A leading minus is the default and stays unwritten, while a trailing one must be written to
    // mark its side.
    if (negativeInParens) {
        lead = "(";
        trail = ")";
    } else if (signLeads) {
        lead = showPlus ? "+" : "";
    } else {
        trail = showPlus ? "+" : "-";
    }
    if (currency) {
        std::string& part = signLeads ? lead : trail;
        part = currencyBeforeSign ? "$" + part : part + "$";
    }
    // A blank of the literal text already sets the flag when the text is read again; a second
    // one would make the format grow by a blank at every round trip through the dialog.
    const bool literalBlank = prefix.Find(' ') >= 0 || suffix.Find(' ') >= 0;
    if (space && !literalBlank) {
        if (signLeads)
            lead += ' ';
        else
            trail = " " + trail;
    }
    if (percent)
        trail += '%';
    return prefix + CString(lead + number + trail) + suffix;
}

// An empty or null text leaves the state after Reset. An empty negative or zero part sets no flag,
// so those values use the positive section: "0.0;;0" has a zero section but no negative one. Any
// further semicolon belongs to the zero part.
void CFVNumberFormat::Parse(const char* text) {
    Reset();
    const std::string_view t = text ? text : "";
    if (t.empty())
        return;
    if (t == "$$") {
        moneyText = true;
        return;
    }
    constexpr size_t npos = std::string_view::npos;
    const size_t firstSemicolon = t.find(';');
    if (firstSemicolon == npos) {
        ParseSection(positive, t);
        return;
    }
    const size_t secondSemicolon = t.find(';', firstSemicolon + 1);
    std::string_view negativeText = t.substr(firstSemicolon + 1);
    if (secondSemicolon != npos) {
        negativeText = t.substr(firstSemicolon + 1, secondSemicolon - firstSemicolon - 1);
        const std::string_view zeroText = t.substr(secondSemicolon + 1);
        if (!zeroText.empty()) {
            hasZero = true;
            ParseSection(zero, zeroText);
        }
    }
    if (!negativeText.empty()) {
        hasNegative = true;
        ParseSection(negative, negativeText);
    }
    ParseSection(positive, t.substr(0, firstSemicolon));
}

CString CFVNumberFormat::Format(double value) const {
    if (moneyText)
        return FormatChineseMoney(value);
    // The section gets the signed value and writes the sign or brackets itself. The choice
    // precedes rounding, so 0.001 does not use the zero section even if it is shown as zero.
    if (value < 0 && hasNegative)
        return negative.Format(value);
    if (value == 0 && hasZero)
        return zero.Format(value);
    return positive.Format(value);
}

CString CFVNumberFormat::GetFormatText() const {
    if (moneyText)
        return "$$";
    CString text = positive.GetFormatText();
    if (!hasNegative && !hasZero)
        return text;
    text += ";";
    if (hasNegative)
        text += negative.GetFormatText();
    // The first semicolon is written even without a negative section, which keeps the zero section
    // in third place.
    if (hasZero)
        text += ";" + zero.GetFormatText();
    return text;
}

// Spells the amount from the lowest digit upwards, putting each part in front of the result:
// 10203.40 becomes 壹万零贰佰零叁元肆角. The digits are those of the value rounded to two decimals, so the
// length limit applies after rounding.
CString FormatChineseMoney(double value) {
    static constexpr const char* kDigits[] = {"零", "壹", "贰", "叁", "肆",
                                              "伍", "陆", "柒", "捌", "玖"};
    static constexpr const char* kUnits[] = {"元", "拾", "佰", "仟", "万", "拾",
                                             "佰", "仟", "亿", "拾", "佰", "仟"};
    constexpr size_t kUnitCount = std::size(kUnits);

    if (!std::isfinite(value))
        return kUnshownNumber;
    if (value > -0.005 && value < 0.005)
        return "零分";
    const bool negativeValue = value <= -0.005;
    const std::string text = crt::FormatFixed(std::fabs(value), 2);
    const size_t dot = std::min(text.find('.'), text.size());
    const std::string_view integer = std::string_view(text).substr(0, dot);
    // The money units end at the thousands of 亿; larger amounts keep their figures.
    if (integer.size() > kUnitCount)
        return CString(crt::FormatFixed(value, 2));

    std::string result;
    bool newGroup = false;
    bool zeroPending = false;
    for (size_t i = 0; i < integer.size(); ++i) {
        const char c = integer[integer.size() - 1 - i];
        const size_t r = i % 4;
        // newGroup stays set until a group of four digits yields its first nonzero digit, which
        // then carries 万 or 亿: 200000 gives 贰拾万. A group of zeros writes no unit.
        if (r == 0 && i > 0)
            newGroup = true;
        if (c == '0') {
            // A run of zeros gives a single 零, and none when nothing follows it. A zero in a
            // group's lowest place does not ask for one: 103000 is 壹拾万叁仟元整.
            if (r != 0)
                zeroPending = true;
            continue;
        }
        std::string part = kDigits[c - '0'];
        if (i > 0) {
            part += kUnits[i];
            if (r != 0 && newGroup)
                part += kUnits[4 * (i / 4)];
        }
        newGroup = false;
        if (zeroPending && !result.empty())
            part += kDigits[0];
        zeroPending = false;
        result = part + result;
    }
    if (!result.empty())
        result += kUnits[0];

    const char tenth = dot + 1 < text.size() ? text[dot + 1] : '0';
    const char hundredth = dot + 2 < text.size() ? text[dot + 2] : '0';
    if (tenth == '0' && hundredth == '0') {
        result += "整";
    } else {
        // A zero tenth is spelled only between yuan and a nonzero hundredth: 5.03 is 伍元零叁分, but
        // 0.03 is just 叁分.
        if (tenth != '0' || !result.empty()) {
            result += kDigits[tenth - '0'];
            if (tenth != '0')
                result += "角";
        }
        if (hundredth != '0') {
            result += kDigits[hundredth - '0'];
            result += "分";
        }
    }
    if (negativeValue)
        result = "负" + result;
    return CString(std::move(result));
}

} // namespace FVReuse
