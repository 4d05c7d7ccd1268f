// Report figures as spreadsheet numbers: the decimal a figure shows (a float field's 204.72,
// never its binary 204.72000122070312) with a spreadsheet number format that shows it as the
// report does: the same literal text, sign, currency, percent, thousands separators, integer
// digits and decimals.
#pragma once

#include "platform/base/CString.h"
#include "reuse/NumberFormat.h"

#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace fvegn {

// The figures of one report number format.
class CFVSpreadsheetNumbers {
public:
    explicit CFVSpreadsheetNumbers(const CString& formatText);

    const CString& FormatText() const { return m_formatText; }

    // The number a figure of the value shows as the text, and the code of a number format that
    // shows it so: a section for values of zero and more, one for negative values. False when
    // the text is not a number of the format (money in words, a text an event gave, a value
    // that is not finite): the figure is then written as the text it shows.
    bool Convert(double value, std::string_view text, double& number, const CString*& code);
    // The same number and code straight from the value, without the text: what Convert gives for
    // the text the format writes for the value. False where the text decides (money in words, a
    // value that is not finite, a zero the format writes without figures, separators a number
    // cannot be read back through): the caller then converts the text.
    bool Shown(double value, double& number, const CString*& code);

private:
    // What the format writes around the number of a section for values of one sign.
    struct Affixes {
        std::string before;
        std::string after; // up to the percent sign
        std::string suffix;
    };
    struct Section {
        const FVReuse::CFVNumberFormatSection* format = nullptr;
        Affixes affixes[2]; // zero and more, negative
    };

    const CString& Code(int section, int integerDigits, int decimals);

    CString m_formatText;
    FVReuse::CFVNumberFormat m_format;
    Section m_sections[3]; // positive, negative, zero
    std::map<std::tuple<int, int, int>, CString> m_codes;
};

// Text a number format code shows as it stands: in double quotes, a quote itself escaped.
void AppendSpreadsheetLiteral(std::string& code, std::string_view text);

} // namespace fvegn
