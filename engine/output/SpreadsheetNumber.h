// A report figure as a spreadsheet number: the decimal the report shows (a float field's 204.72,
// never its binary 204.72000122070312) with a spreadsheet number format that shows it as the
// report does: the same literal text, sign, currency, percent, thousands separators, integer
// digits and decimals.
#pragma once

#include "platform/base/CString.h"

#include <string>
#include <string_view>

namespace FVReuse {
class CFVNumberFormat;
}

namespace fvegn {

struct FVSpreadsheetNumber {
    double value = 0;
    // The number format's code: a section for values of zero and more, one for negative values.
    CString formatCode;
};

// The number the format shows for the value, or false when a spreadsheet cannot show it as a
// number: Chinese upper-case money text, or a value that is not finite.
bool ToSpreadsheetNumber(const FVReuse::CFVNumberFormat& format, double value,
                         FVSpreadsheetNumber& number);

// Text a number format code shows as it stands: in double quotes, a quote itself escaped.
void AppendSpreadsheetLiteral(std::string& code, std::string_view text);

} // namespace fvegn
