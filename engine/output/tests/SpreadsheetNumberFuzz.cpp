// A figure's number format comes from a report template and its text from the report (an event
// handler may give any text): the spreadsheet number made of them must take any bytes. The input
// is the format text, a line break and the text shown; the value is the format's own figure for
// a few values and the text read as a number. The number made straight from a value must be the
// one its formatted text reads back as, code and all.
#include "engine/output/SpreadsheetNumber.h"

#include "platform/base/CrtFormat.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t line = input.find('\n');
    const CString format(input.substr(0, line));
    const std::string shown = line == std::string::npos ? std::string() : input.substr(line + 1);
    fvegn::CFVSpreadsheetNumbers numbers(format);
    FVReuse::CFVNumberFormat parsed;
    parsed.Parse(format.c_str());
    double number = 0;
    const CString* code = nullptr;
    for (double value : {0.0, -0.004, 1234.5678, -1e300, 1e-300, 0.5, crt::atof(shown.c_str())}) {
        numbers.Convert(value, shown, number, code);
        const bool read = numbers.Convert(value, parsed.Format(value).view(), number, code);
        double direct = 0;
        const CString* directCode = nullptr;
        if (numbers.Shown(value, direct, directCode) &&
            (!read || std::memcmp(&direct, &number, sizeof direct) != 0 || directCode != code))
            std::abort();
    }
    return 0;
}
