// Number formats of report values: a format text of up to three sections (positive; negative;
// zero) in the characters # 0 . , % $ + - ( ) with literal text around them, or "$$" for the
// Chinese upper-case money text. The separators and the currency symbol are the module's locale
// separators (LocaleSeparators.h).
#pragma once

#include "platform/base/CString.h"

#include <cstdint>
#include <string_view>

namespace FVReuse {

// What a format writes for a value it cannot show (infinite or not a number): a row of "#", never
// "inf" or "nan". A report draws such a text as "#" across the whole box, as it draws a number
// too wide for its box.
inline constexpr const char* kUnshownNumber = "###";
// Whether a text is such a row of "#".
bool IsUnshownNumber(std::string_view text);

class CFVNumberFormatSection {
public:
    CFVNumberFormatSection() = default;

    void Reset() { *this = CFVNumberFormatSection(); }
    void Parse(const char* text);
    CString Format(double value) const;
    // The section written back as format text (for the designer's number format dialog).
    CString GetFormatText() const;

    int16_t maxDecimals = 9;
    int16_t minDecimals = 0;
    int16_t minIntegerDigits = 1;
    bool showPlus = false;
    bool signLeads = true;
    bool negativeInParens = false;
    bool thousandsSeparator = false;
    bool currency = false;
    bool percent = false;
    bool space = false;
    bool currencyBeforeSign = true;
    CString prefix;
    CString suffix;
};

class CFVNumberFormat {
public:
    CFVNumberFormat() = default;

    void Reset() { *this = CFVNumberFormat(); }
    // Replaces the format by the parse of the text; an empty text keeps the default format.
    void Parse(const char* text);
    // The form the component boundary hands over. A null text parses as the empty text.
    // (Takes UTF-8 until the boundary's string type is wired in.)
    void ParseWide(const char* text) { Parse(text ? text : ""); }
    CString Format(double value) const;
    // "$$", or the sections as format text joined by ";".
    CString GetFormatText() const;

    bool moneyText = false;
    bool hasNegative = false;
    bool hasZero = false;
    CFVNumberFormatSection positive;
    CFVNumberFormatSection negative;
    CFVNumberFormatSection zero;
};

// The amount in Chinese upper-case money text ("壹仟壹佰元整", "负叁元贰角"); amounts of 10^12 and
// more, which the money units do not reach, as numeric text with two decimals; a value that is
// not finite as the row of "#".
CString FormatChineseMoney(double value);

} // namespace FVReuse
