// The automation conversions. VariantChangeType reduces its source to one of a few kinds of
// scalar (integer, double, currency, date, boolean, text) and builds the target from that.
#include "platform/com/VarConvert.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/OleDate.h"
#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TextCompare.h"
#include "platform/com/Variant.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

using Int128 = __int128;

// A currency is a whole number of ten-thousandths: 12.5 is held as 125000.
constexpr Int128 kCurrencyScale = 10000;
// Kept as Int128 so that a wide result is compared before it is narrowed to 64 bits.
constexpr Int128 kInt64Min = INT64_MIN;
constexpr Int128 kInt64Max = INT64_MAX;
// Dates run from 100-01-01 to the end of 9999-12-31.
constexpr double kMinDate = -657434.0;
// Exclusive: 2958465 is 9999-12-31 and the fraction is the time of day, so 2958465.75 is still in
// range.
constexpr double kEndDate = 2958466.0;
// Digits kept of a number written out at length; the rest only decide rounding.
constexpr size_t kMaxDigits = 800;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Covers ASCII blanks only; the bytes of a multi-byte UTF-8 space do not match.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// ---- Numbers written as text ----

// value = digits x 10^exponent; digits has no leading zeros and is empty for zero.
struct DecimalText {
    bool negative = false;
    std::string digits;
    long exponent = 0;
};

// Collects the digits as written, counts decimal places in the exponent and then strips zeros at
// both ends. "-0.050" is first 0050 with exponent -3 and ends as 5 with exponent -2 and negative
// set. Digits are appended, so number must be fresh. Text without a digit, or with anything left
// over after the number, gives false.
bool ParseNumber(std::string_view text, DecimalText& number) {
    text = TrimBlanks(text);
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-'))
        number.negative = text[i++] == '-';
    bool anyDigit = false;
    for (; i < n; ++i) {
        if (IsDigit(text[i])) {
            number.digits += text[i];
            anyDigit = true;
        } else if (text[i] == ',' && anyDigit && i + 1 < n && IsDigit(text[i + 1])) {
            // Group sizes are not checked, so 1,23 reads as 123. A comma at the start, at the end
            // or after the point stops the scan, and the text is refused.
            continue; // a thousands separator
        } else {
            break;
        }
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && IsDigit(text[i]); ++i) {
            number.digits += text[i];
            --number.exponent;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        // An e needs at least one digit after it: 5e and 5e+ are refused.
        if (i == n || !IsDigit(text[i]))
            return false;
        long exponent = 0;
        // The exponent stops growing at 100000, so a long run of digits cannot overflow the long.
        for (; i < n && IsDigit(text[i]); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 100000L);
        number.exponent += negativeExponent ? -exponent : exponent;
    }
    if (i != n)
        return false;

    const size_t first = number.digits.find_first_not_of('0');
    // No digits stands for zero. Dropping the exponent as well makes 0e50 the same as 0.
    if (first == std::string::npos) {
        number.digits.clear();
        number.exponent = 0;
        return true;
    }
    number.digits.erase(0, first);
    const size_t last = number.digits.find_last_not_of('0');
    // Each zero dropped at the end raises the exponent by one: 1200 becomes 12 with exponent 2.
    // RoundDecimal relies on the last digit being non-zero, since it takes digits after a dropped
    // 5 as proof that the value is above the tie.
    number.exponent += static_cast<long>(number.digits.size() - last - 1);
    number.digits.resize(last + 1);
    if (number.digits.size() > kMaxDigits) {
        // A non-zero tail stands as one digit '1' past the kept digits: enough to round right.
        number.exponent += static_cast<long>(number.digits.size() - kMaxDigits);
        number.digits.resize(kMaxDigits);
        number.digits += '1';
        --number.exponent;
    }
    return true;
}

// Writes the number as digits and an exponent and leaves the rounding to from_chars, which does
// not depend on the locale. The sign is applied at the end.
HRESULT DecimalToDouble(const DecimalText& number, double& value) {
    if (number.digits.empty()) {
        value = 0.0;
        return S_OK;
    }
    const std::string text = number.digits + "e" + std::to_string(number.exponent);
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The value is 0.digits x 10^(exponent + digit count), so a positive sum means too large.
    // Digit 1 with exponent 400 sums to 401 and overflows; with exponent -400 it sums to -399 and
    // becomes zero.
    if (error == std::errc::result_out_of_range) {
        // Out of range either way: too large overflows, too small is zero.
        if (number.exponent + static_cast<long>(number.digits.size()) > 0)
            return DISP_E_OVERFLOW;
        parsed = 0.0;
    } else if (error != std::errc()) {
        return DISP_E_TYPEMISMATCH;
    }
    value = number.negative ? -parsed : parsed;
    return S_OK;
}

// value x 10^scale rounded half to even; false when it has more than 36 digits.
bool RoundDecimal(const DecimalText& number, int scale, Int128& result) {
    result = 0;
    if (number.digits.empty())
        return true;
    // A negative shift drops digits, a positive one appends zeros. 1.23456 at scale 4 has digits
    // 123456 and exponent -5, so shift is -1 and integerDigits is 5: the loop builds 12345, the
    // dropped 6 rounds it up, and the result is 12346.
    const long shift = number.exponent + scale;
    const std::string& digits = number.digits;
    const long count = static_cast<long>(digits.size());
    const long integerDigits = count + shift; // digits before the point
    // A value of 36 digits is below 10^36, well inside an Int128, whose limit is near 1.7 x 10^38.
    if (integerDigits > 36)
        return false;
    for (long i = 0; i < integerDigits; ++i)
        result = result * 10 + (i < count ? digits[static_cast<size_t>(i)] - '0' : 0);
    if (shift < 0) {
        // The first dropped digit decides, the ones after it only break a tie.
        const long firstDropped = std::max(integerDigits, 0L);
        // For 0.5 at scale 0 integerDigits is 0, so the 5 itself is the dropped digit; it ties
        // with an even 0 and the result is 0.
        const int dropped =
            integerDigits >= 0 ? digits[static_cast<size_t>(firstDropped)] - '0' : 0;
        // Separates a true tie from a value just above it: 2.5 gives 2 and 3.5 gives 4, but 2.51
        // has a digit after the 5 and gives 3.
        const bool moreAfter = firstDropped + 1 < count || integerDigits < 0;
        if (integerDigits < 0) {
            // All digits lie past the first decimal place dropped (which is a zero): round down.
        } else if (dropped > 5 || (dropped == 5 && (moreAfter || result % 2 != 0))) {
            result += 1;
        }
    }
    if (number.negative)
        result = -result;
    return true;
}

// ---- Numbers as text ----

std::string IntegerText(Int128 value) {
    if (value == 0)
        return "0";
    const bool negative = value < 0;
    // Negated as unsigned, because the most negative value has no positive counterpart in the
    // signed type.
    unsigned __int128 magnitude =
        negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
    std::string text;
    // Digits come out lowest first, so the minus sign goes on last and the whole text is reversed.
    while (magnitude > 0) {
        text += static_cast<char>('0' + static_cast<int>(magnitude % 10));
        magnitude /= 10;
    }
    if (negative)
        text += '-';
    std::reverse(text.begin(), text.end());
    return text;
}

std::string DoubleText(double value, int significantDigits) {
    if (value == 0.0)
        return "0"; // also for -0
    return crt::FormatGeneral(value, significantDigits, false, true);
}

std::string CurrencyText(LONGLONG value) {
    const bool negative = value < 0;
    // Subtracting from an unsigned zero also gives the magnitude of the smallest LONGLONG, where a
    // signed negation would overflow.
    const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(value)
                                                  : static_cast<unsigned long long>(value);
    std::string text = (negative ? "-" : "") + std::to_string(magnitude / 10000);
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        // Four places are filled, leading zeros included, and trailing zeros are cut. A value of
        // -500 has the fraction 0500, cut to 05, and gives -0.05. The cutting loop ends because
        // the fraction is not zero.
        char digits[5];
        int length = 4;
        for (int i = 3; i >= 0; --i, fraction /= 10)
            digits[i] = static_cast<char>('0' + fraction % 10);
        while (digits[length - 1] == '0')
            --length;
        text += '.';
        text.append(digits, static_cast<size_t>(length));
    }
    return text;
}

// ---- Dates as text ----

HRESULT DateText(DATE date, ULONG flags, std::string& text) {
    SYSTEMTIME t;
    if (!VariantTimeToSystemTime(date, &t))
        return E_INVALIDARG;
    const bool dayZero = t.wYear == 1899 && t.wMonth == 12 && t.wDay == 30;
    const bool midnight = t.wHour == 0 && t.wMinute == 0 && t.wSecond == 0;
    // Without flags, day zero (1899-12-30) shows as a time alone and midnight on other days as a
    // date alone. Date value 0 is both: showDate is false, which turns showTime on and gives
    // 0:00:00, so the text is not left empty. With both flags set, both parts appear.
    const bool showDate = (flags & VAR_DATEVALUEONLY) || (!(flags & VAR_TIMEVALUEONLY) && !dayZero);
    const bool showTime =
        (flags & VAR_TIMEVALUEONLY) || (!(flags & VAR_DATEVALUEONLY) && (!midnight || !showDate));
    text.clear();
    // Month, day and hour are not padded, minutes and seconds are: 2024-1-5 9:05:00.
    if (showDate)
        text += crt::Format("%d-%d-%d", t.wYear, t.wMonth, t.wDay);
    if (showTime) {
        if (showDate)
            text += ' ';
        text += crt::Format("%d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
    }
    return S_OK;
}

// Reads a date, a time, or a date, blanks and a time, moving m_pos through the trimmed text.
// ParseDate puts m_pos back when it fails, so Parse can try the same characters as a time;
// ParseTime does not, because its failure ends the parse. An object is good for one Parse call,
// and the text it views must outlive it.
class DateParser {
public:
    explicit DateParser(std::string_view text) : m_text(TrimBlanks(text)) {}

    bool Parse(DATE& date) {
        int year = 0, month = 0, day = 0;
        int hour = 0, minute = 0, second = 0;
        // For 10:30 ParseDate reads the 10, finds no date separator and rewinds, leaving the text
        // to ParseTime.
        const bool hasDate = ParseDate(year, month, day);
        bool hasTime = false;
        if (hasDate) {
            if (!AtEnd()) {
                if (!SkipBlanks())
                    return false;
                hasTime = ParseTime(hour, minute, second);
                if (!hasTime)
                    return false;
            }
        } else {
            hasTime = ParseTime(hour, minute, second);
            if (!hasTime)
                return false;
        }
        SkipBlanks();
        if (!AtEnd())
            return false;
        if (!hasDate) {
            // A time alone is the fraction of a day: 6:00 is 21600 / 86400 = 0.25.
            date = (hour * 3600 + minute * 60 + second) / 86400.0;
            return true;
        }
        SYSTEMTIME t;
        t.wYear = static_cast<WORD>(year);
        t.wMonth = static_cast<WORD>(month);
        t.wDay = static_cast<WORD>(day);
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
        // Month and day have had no range check up to here; the outcome of this call is the
        // outcome of Parse.
        return SystemTimeToVariantTime(&t, &date);
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // The result tells whether anything was skipped; Parse uses it to demand a blank between date
    // and time.
    bool SkipBlanks() {
        const size_t start = m_pos;
        while (!AtEnd() && IsBlank(m_text[m_pos]))
            ++m_pos;
        return m_pos > start;
    }
    // Compares bytes, so a token can be a multi-byte character such as 年. substr needs m_pos to be
    // at most the text size, which holds because m_pos advances only over characters already found
    // there.
    bool Accept(std::string_view token) {
        if (m_text.substr(m_pos, token.size()) != token)
            return false;
        m_pos += token.size();
        return true;
    }
    bool AcceptIgnoreCase(std::string_view token) {
        if (!EqualsIgnoreCase(m_text.substr(m_pos, token.size()), token))
            return false;
        m_pos += token.size();
        return true;
    }
    // Up to maxDigits digits; *digits receives how many were read.
    bool Number(int maxDigits, int& value, int& digits) {
        value = 0;
        digits = 0;
        while (!AtEnd() && IsDigit(m_text[m_pos]) && digits < maxDigits) {
            value = value * 10 + (m_text[m_pos++] - '0');
            ++digits;
        }
        // A run of digits longer than maxDigits is refused, not split: 20240105 fails as a field
        // of four digits.
        return digits > 0 && (AtEnd() || !IsDigit(m_text[m_pos]));
    }

    // The number of digits written decides, not the value: 29 becomes 2029 and 30 becomes 1930,
    // but 0029 stays year 29.
    static int WindowYear(int year, int digits) {
        if (digits > 2)
            return year;
        return year < 30 ? 2000 + year : 1900 + year;
    }

    bool ParseDate(int& year, int& month, int& day) {
        const size_t start = m_pos;
        int first, firstDigits, second, secondDigits, third, thirdDigits;
        if (!Number(4, first, firstDigits)) {
            m_pos = start;
            return false;
        }
        if (Accept("年")) {
            if (!Number(2, second, secondDigits) || !Accept("月") || !Number(2, third, thirdDigits))
                return m_pos = start, false;
            // The closing 日 is optional, so the result of Accept is ignored.
            Accept("日");
            year = WindowYear(first, firstDigits), month = second, day = third;
            return true;
        }
        if (AtEnd() || std::string_view("-/.").find(m_text[m_pos]) == std::string_view::npos) {
            m_pos = start;
            return false;
        }
        // The same separator must stand in both places: 2024-3/5 is refused.
        const char separator = m_text[m_pos++];
        if (!Number(2, second, secondDigits) || AtEnd() || m_text[m_pos++] != separator ||
            !Number(4, third, thirdDigits)) {
            m_pos = start;
            return false;
        }
        // A field of three or four digits is the year, and its place sets the order. 2024-3-5 is
        // year, month, day; 3/5/2024 is month, day, year; 24-3-5 has no long field and reads as
        // 2024-3-5. Two long fields are refused.
        if (firstDigits > 2) {
            if (thirdDigits > 2)
                return m_pos = start, false;
            year = first, month = second, day = third;
        } else if (thirdDigits > 2) {
            month = first, day = second, year = third;
        } else {
            year = WindowYear(first, firstDigits), month = second, day = third;
        }
        return true;
    }

    // "H:mm[:ss]" with an optional AM/PM (or 上午/下午 before or after).
    bool ParseTime(int& hour, int& minute, int& second) {
        int half = 0; // 1 morning, 2 afternoon
        if (Accept("上午"))
            half = 1;
        else if (Accept("下午"))
            half = 2;
        if (half)
            SkipBlanks();
        int digits;
        if (!Number(2, hour, digits) || !Accept(":") || !Number(2, minute, digits))
            return false;
        second = 0;
        // Seconds may be left out, but a second colon must have digits after it.
        if (Accept(":") && !Number(2, second, digits))
            return false;
        const size_t beforeSuffix = m_pos;
        SkipBlanks();
        // A marker read before the time rules out one after it; such a suffix stays unread and
        // makes Parse fail at its end check.
        if (!half) {
            if (AcceptIgnoreCase("AM") || Accept("上午"))
                half = 1;
            else if (AcceptIgnoreCase("PM") || Accept("下午"))
                half = 2;
            else
                m_pos = beforeSuffix;
        }
        if (half) {
            // With a marker the hour runs from 1 to 12. 12 AM is 12 % 12 = 0, 12 PM is 0 + 12 = 12
            // and 3 PM is 15; 13:00 PM is refused.
            if (hour < 1 || hour > 12)
                return false;
            hour = hour % 12 + (half == 2 ? 12 : 0);
        }
        return hour < 24 && minute < 60 && second < 60;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

// ---- Conversions between scalars ----

struct Scalar {
    // Single is kept apart from Real only for ToText, which prints fewer digits for it; the
    // numeric conversions treat the two alike.
    enum Kind { Empty, Integer, Real, Single, Currency, Date, Boolean, Text };
    Kind kind = Empty;
    // 128 bits hold the full range of both VT_I8 and VT_UI8, so no source loses its sign or its
    // top bit.
    Int128 integer = 0; // Integer, Boolean (-1 or 0), Currency (scaled)
    double real = 0;    // Real, Single, Date
    // A view into the source text, which must stay alive until the conversion is done.
    std::string_view text;
};

// Moves the member that vt makes valid into the field its kind uses. Types without a scalar form,
// such as VT_NULL, VT_ERROR, objects and arrays, return false and leave s unchanged.
bool ReduceToScalar(const VARIANT& v, Scalar& s) {
    switch (v.vt) {
    case VT_EMPTY:
        s.kind = Scalar::Empty;
        return true;
    case VT_I1:
        s = {Scalar::Integer, v.cVal, 0, {}};
        return true;
    case VT_UI1:
        s = {Scalar::Integer, v.bVal, 0, {}};
        return true;
    case VT_I2:
        s = {Scalar::Integer, v.iVal, 0, {}};
        return true;
    case VT_UI2:
        s = {Scalar::Integer, v.uiVal, 0, {}};
        return true;
    case VT_I4:
    case VT_INT:
        s = {Scalar::Integer, v.lVal, 0, {}};
        return true;
    case VT_UI4:
    case VT_UINT:
        s = {Scalar::Integer, v.ulVal, 0, {}};
        return true;
    case VT_I8:
        s = {Scalar::Integer, v.llVal, 0, {}};
        return true;
    case VT_UI8:
        s = {Scalar::Integer, v.ullVal, 0, {}};
        return true;
    case VT_R4:
        s = {Scalar::Single, 0, v.fltVal, {}};
        return true;
    case VT_R8:
        s = {Scalar::Real, 0, v.dblVal, {}};
        return true;
    case VT_DATE:
        s = {Scalar::Date, 0, v.date, {}};
        return true;
    case VT_CY:
        s = {Scalar::Currency, v.cyVal.int64, 0, {}};
        return true;
    case VT_BOOL:
        // Any non-zero boolVal becomes -1, the form ToInteger expects when it masks the bits.
        s = {Scalar::Boolean, v.boolVal ? -1 : 0, 0, {}};
        return true;
    case VT_BSTR:
        s = {Scalar::Text, 0, 0, BstrView(v.bstrVal)};
        return true;
    default:
        return false;
    }
}

// Half to even, as the automation library rounds.
bool RoundHalfEven(double value, Int128& result) {
    // Infinities and NaN fail the first test, and the limit keeps the cast to Int128 within range.
    if (!std::isfinite(value) || std::fabs(value) > 1e36)
        return false;
    // floor keeps the fraction non-negative for negative input too: -2.5 gives whole -3 and
    // fraction 0.5, and as -3 is odd the result is -2.
    double whole = std::floor(value);
    const double fraction = value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    result = static_cast<Int128>(whole);
    return true;
}

// Rounds half to even in integers, where division truncates toward zero. -35000 gives whole -3 and
// rest -5000, an exact half beside an odd number, so the result is -4; 25000 gives 2.
Int128 CurrencyToInteger(Int128 scaled) {
    Int128 whole = scaled / kCurrencyScale;
    const Int128 rest = scaled % kCurrencyScale; // same sign as scaled
    const Int128 half = kCurrencyScale / 2;
    const Int128 magnitude = rest < 0 ? -rest : rest;
    if (magnitude > half || (magnitude == half && whole % 2 != 0))
        whole += rest < 0 ? -1 : 1;
    return whole;
}

// Brings a scalar to a whole number, then checks it against the target's range. result may hold
// the out-of-range number when DISP_E_OVERFLOW is returned, so callers use it only on success.
HRESULT ToInteger(const Scalar& s, Int128 minimum, Int128 maximum, Int128& result) {
    switch (s.kind) {
    case Scalar::Empty:
        result = 0;
        return S_OK;
    // For VT_UI1, -1 & 255 gives 255, while a signed type keeps -1. Both fit the target, so the
    // range check is skipped.
    case Scalar::Boolean:
        // An unsigned type takes the bits of -1: all set.
        result = minimum == 0 ? (s.integer & maximum) : s.integer;
        return S_OK;
    case Scalar::Integer:
        result = s.integer;
        break;
    case Scalar::Real:
    case Scalar::Single:
    case Scalar::Date:
        if (!RoundHalfEven(s.real, result))
            return DISP_E_OVERFLOW;
        break;
    case Scalar::Currency:
        result = CurrencyToInteger(s.integer);
        break;
    case Scalar::Text: {
        // Text is rounded from its decimal digits, not through a double, so 64-bit values beyond
        // 2^53 keep every digit.
        DecimalText number;
        if (!ParseNumber(s.text, number))
            return DISP_E_TYPEMISMATCH;
        if (!RoundDecimal(number, 0, result))
            return DISP_E_OVERFLOW;
        break;
    }
    }
    return result < minimum || result > maximum ? DISP_E_OVERFLOW : S_OK;
}

// A boolean comes out as -1 or 0 and a date as its day count. Only text can fail.
HRESULT ToDouble(const Scalar& s, double& result) {
    switch (s.kind) {
    case Scalar::Empty:
        result = 0.0;
        return S_OK;
    case Scalar::Integer:
    case Scalar::Boolean:
        result = static_cast<double>(s.integer);
        return S_OK;
    case Scalar::Real:
    case Scalar::Single:
    case Scalar::Date:
        result = s.real;
        return S_OK;
    case Scalar::Currency:
        // The cast to LONGLONG loses nothing, because currency scalars are built from 64-bit
        // values.
        result = static_cast<double>(static_cast<LONGLONG>(s.integer)) / 10000.0;
        return S_OK;
    case Scalar::Text: {
        DecimalText number;
        if (!ParseNumber(s.text, number))
            return DISP_E_TYPEMISMATCH;
        return DecimalToDouble(number, result);
    }
    }
    return DISP_E_TYPEMISMATCH;
}

// Gathers every kind as ten-thousandths in 128 bits and checks the 64-bit range once at the end.
// The largest unsigned 64-bit value times 10000 needs 78 bits, so the product cannot overflow
// before that check.
HRESULT ToCurrency(const Scalar& s, LONGLONG& result) {
    Int128 scaled = 0;
    switch (s.kind) {
    case Scalar::Empty:
        break;
    case Scalar::Integer:
    case Scalar::Boolean:
        scaled = s.integer * kCurrencyScale;
        break;
    case Scalar::Currency:
        scaled = s.integer;
        break;
    case Scalar::Real:
    case Scalar::Single:
    case Scalar::Date:
        if (!RoundHalfEven(s.real * 10000.0, scaled))
            return DISP_E_OVERFLOW;
        break;
    case Scalar::Text: {
        DecimalText number;
        if (!ParseNumber(s.text, number))
            return DISP_E_TYPEMISMATCH;
        // Scale 4 returns ten-thousandths directly: 1.5 gives 15000.
        if (!RoundDecimal(number, 4, scaled))
            return DISP_E_OVERFLOW;
        break;
    }
    }
    if (scaled < kInt64Min || scaled > kInt64Max)
        return DISP_E_OVERFLOW;
    result = static_cast<LONGLONG>(scaled);
    return S_OK;
}

// Text has to be written as a date or time, so the text 45000 is a type mismatch, while a numeric
// source of 45000 is taken as a day count.
HRESULT ToDate(const Scalar& s, double& result) {
    if (s.kind == Scalar::Text)
        return DateParser(s.text).Parse(result) ? S_OK : DISP_E_TYPEMISMATCH;
    double value = 0.0;
    const HRESULT hr = ToDouble(s, value);
    if (FAILED(hr))
        return hr;
    // Stated as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(value >= kMinDate && value < kEndDate))
        return DISP_E_OVERFLOW;
    result = value;
    return S_OK;
}

HRESULT ToBoolean(const Scalar& s, bool& result) {
    switch (s.kind) {
    case Scalar::Empty:
        result = false;
        return S_OK;
    case Scalar::Integer:
    case Scalar::Boolean:
    case Scalar::Currency:
        result = s.integer != 0;
        return S_OK;
    case Scalar::Real:
    case Scalar::Single:
    case Scalar::Date:
        result = s.real != 0.0;
        return S_OK;
    case Scalar::Text: {
        // The two words are tried first, in any letter case. Other text has to be a number: 0.0 is
        // false, -3 is true and yes is a type mismatch.
        const std::string_view word = TrimBlanks(s.text);
        if (EqualsIgnoreCase(word, "True") || EqualsIgnoreCase(word, "False")) {
            result = EqualsIgnoreCase(word, "True");
            return S_OK;
        }
        double value = 0.0;
        const HRESULT hr = ToDouble(s, value);
        if (FAILED(hr))
            return hr;
        result = value != 0.0;
        return S_OK;
    }
    }
    return DISP_E_TYPEMISMATCH;
}

// VariantChangeType's flags and the VAR_* flags of the date conversion share bit values, so they
// arrive apart: what booleans become, and the date conversion's flags.
HRESULT ToText(const Scalar& s, bool booleanWords, ULONG dateFlags, std::string& text) {
    switch (s.kind) {
    case Scalar::Empty:
        text.clear();
        return S_OK;
    case Scalar::Integer:
        text = IntegerText(s.integer);
        return S_OK;
    case Scalar::Boolean:
        if (booleanWords)
            text = s.integer ? "True" : "False";
        else
            text = s.integer ? "-1" : "0";
        return S_OK;
    case Scalar::Real:
        text = DoubleText(s.real, 15);
        return S_OK;
    case Scalar::Single:
        // A float widened to double shows digits it was not given: 0.1f is 0.100000001490116 at 15
        // digits but 0.1 at 7.
        text = DoubleText(s.real, 7);
        return S_OK;
    case Scalar::Currency:
        text = CurrencyText(static_cast<LONGLONG>(s.integer));
        return S_OK;
    case Scalar::Date:
        return DateText(s.real, dateFlags, text);
    case Scalar::Text:
        text.assign(s.text);
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// T is deduced from the member pointer, so the range checked is that of the member written. On
// failure the member is not written.
template <class T> HRESULT StoreInteger(const Scalar& s, T VARIANT::*member, VARIANT& result) {
    Int128 value = 0;
    const HRESULT hr =
        ToInteger(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
    if (SUCCEEDED(hr))
        result.*member = static_cast<T>(value);
    return hr;
}

// Sets the type tag first and the member afterwards, so after a failure the tag can name a member
// that was not set. Convert resets the variant in that case, and any new caller has to do the
// same.
HRESULT ScalarToVariant(const Scalar& s, USHORT flags, VARTYPE vt, VARIANT& result) {
    result.vt = vt;
    switch (vt) {
    case VT_I1:
        return StoreInteger(s, &VARIANT::cVal, result);
    case VT_UI1:
        return StoreInteger(s, &VARIANT::bVal, result);
    case VT_I2:
        return StoreInteger(s, &VARIANT::iVal, result);
    case VT_UI2:
        return StoreInteger(s, &VARIANT::uiVal, result);
    case VT_I4:
    case VT_INT:
        return StoreInteger(s, &VARIANT::lVal, result);
    case VT_UI4:
    case VT_UINT:
        return StoreInteger(s, &VARIANT::ulVal, result);
    case VT_I8:
        return StoreInteger(s, &VARIANT::llVal, result);
    case VT_UI8:
        return StoreInteger(s, &VARIANT::ullVal, result);
    case VT_R4: {
        double value = 0.0;
        const HRESULT hr = ToDouble(s, value);
        if (FAILED(hr))
            return hr;
        // Checked before the cast, because converting a double beyond the range of float is
        // undefined. An infinity is refused here as well.
        if (std::fabs(value) > FLT_MAX)
            return DISP_E_OVERFLOW;
        result.fltVal = static_cast<float>(value);
        return S_OK;
    }
    case VT_R8:
        return ToDouble(s, result.dblVal);
    case VT_CY:
        return ToCurrency(s, result.cyVal.int64);
    case VT_DATE:
        return ToDate(s, result.date);
    case VT_BOOL: {
        bool value = false;
        const HRESULT hr = ToBoolean(s, value);
        result.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return hr;
    }
    case VT_BSTR: {
        std::string text;
        // Either flag gives the same words for a boolean. The date flags are 0, so a date shows
        // whichever parts it has.
        const HRESULT hr =
            ToText(s, (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) != 0, 0, text);
        if (FAILED(hr))
            return hr;
        result.bstrVal = SysAllocString(std::string_view(text));
        return result.bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

// VariantChangeTypeEx asks this before converting, so a type not listed gives DISP_E_BADVARTYPE
// even when the source already has it. Byte arrays are the only array target.
bool IsConvertibleTarget(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_BOOL:
    case VT_ERROR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_ARRAY | VT_UI1:
        return true;
    default:
        return false;
    }
}

// The bytes of a text as a byte array, and back.
HRESULT TextToBytes(BSTR text, VARIANT& result) {
    const std::string_view bytes = BstrView(text);
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        return E_OUTOFMEMORY;
    // The bytes are copied as they stand, with the first at index 0. result is filled in only once
    // the array exists, and then owns it.
    if (!bytes.empty())
        std::memcpy(array->pvData, bytes.data(), bytes.size());
    result.vt = VT_ARRAY | VT_UI1;
    result.parray = array;
    return S_OK;
}

HRESULT BytesToText(SAFEARRAY* array, VARIANT& result) {
    if (!array || SafeArrayGetDim(array) != 1)
        return DISP_E_TYPEMISMATCH;
    // Elements are one byte wide, so the element count is also the length in bytes.
    const ULONG count = SafeArrayElementCount(array);
    result.bstrVal = SysAllocStringByteLen(static_cast<const char*>(array->pvData), count);
    if (!result.bstrVal)
        return E_OUTOFMEMORY;
    result.vt = VT_BSTR;
    return S_OK;
}

// Stores either interface through punkVal, and the reference that QueryInterface takes passes to
// result. A null object succeeds and gives a null pointer tagged with the requested type; an
// interface the object refuses leaves result empty.
HRESULT QueryObject(IUnknown* object, REFIID riid, VARTYPE vt, VARIANT& result) {
    result.vt = vt;
    result.punkVal = nullptr;
    if (!object)
        return S_OK;
    const HRESULT hr = object->QueryInterface(riid, reinterpret_cast<void**>(&result.punkVal));
    if (FAILED(hr)) {
        result.vt = VT_EMPTY;
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
}

// Declared ahead because ConvertObject and Convert call each other.
HRESULT Convert(const VARIANT& value, USHORT flags, VARTYPE vt, VARIANT& result);

// An object converts through its default property (DISPID_VALUE).
HRESULT ConvertObject(const VARIANT& value, USHORT flags, VARTYPE vt, VARIANT& result) {
    if ((flags & VARIANT_NOVALUEPROP) || !value.punkVal)
        return DISP_E_TYPEMISMATCH;
    IDispatch* dispatch = nullptr;
    if (FAILED(value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
        return DISP_E_TYPEMISMATCH;
    CComVariant property;
    HRESULT hr = InvokeDispatch(dispatch, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, &property);
    // Released before the outcome is examined, so the early returns below cannot leak the
    // reference.
    dispatch->Release();
    if (FAILED(hr))
        return DISP_E_TYPEMISMATCH;
    // A default property that is itself an object is not followed, which together with the flag
    // added below limits the recursion to one level.
    if (property.vt == VT_DISPATCH || property.vt == VT_UNKNOWN)
        return DISP_E_TYPEMISMATCH;
    return Convert(property, flags | VARIANT_NOVALUEPROP, vt, result);
}

// Goes from special cases to the general one, and the order matters. Equal types are copied first,
// so null to null succeeds before the null tests refuse it. Arrays, objects and error codes are
// dealt with before ReduceToScalar, which has no form for them. result is initialised here, so
// callers may pass it uninitialised, but an old value in it would not be freed.
HRESULT Convert(const VARIANT& value, USHORT flags, VARTYPE vt, VARIANT& result) {
    VariantInit(&result);
    if (value.vt == vt)
        return VariantCopy(&result, &value);
    // Any source, null included, can become empty. The next test lets nothing but an empty source
    // become null, apart from null itself.
    if (vt == VT_EMPTY)
        return S_OK;
    if (vt == VT_NULL) {
        if (value.vt != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        result.vt = VT_NULL;
        return S_OK;
    }
    if (value.vt == VT_NULL)
        return DISP_E_TYPEMISMATCH;
    if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
        if (value.vt != VT_DISPATCH && value.vt != VT_UNKNOWN)
            return DISP_E_TYPEMISMATCH;
        return QueryObject(value.punkVal, vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, vt,
                           result);
    }
    // Only text becomes a byte array; an object is refused here without being asked for its
    // default property.
    if (vt == (VT_ARRAY | VT_UI1))
        return value.vt == VT_BSTR ? TextToBytes(value.bstrVal, result) : DISP_E_TYPEMISMATCH;
    if (value.vt & VT_ARRAY)
        return vt == VT_BSTR ? BytesToText(value.parray, result) : DISP_E_TYPEMISMATCH;
    if (value.vt == VT_DISPATCH || value.vt == VT_UNKNOWN)
        return ConvertObject(value, flags, vt, result);
    // VT_INT is not accepted in place of VT_I4, although both use lVal elsewhere.
    if (vt == VT_ERROR || value.vt == VT_ERROR) {
        // Only the error code and a 32-bit integer convert into each other.
        if (vt == VT_I4 && value.vt == VT_ERROR) {
            result.vt = VT_I4;
            result.lVal = value.scode;
            return S_OK;
        }
        if (vt == VT_ERROR && value.vt == VT_I4) {
            result.vt = VT_ERROR;
            result.scode = value.lVal;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    Scalar scalar;
    if (!ReduceToScalar(value, scalar))
        return DISP_E_TYPEMISMATCH;
    const HRESULT hr = ScalarToVariant(scalar, flags, vt, result);
    // The tag is already set by now. VariantInit suffices because a failed conversion leaves no
    // member that owns memory.
    if (FAILED(hr))
        VariantInit(&result);
    return hr;
}

// The text is viewed, not copied. Null becomes an empty view, which holds no number, date or word
// and so ends in a type mismatch.
Scalar TextScalar(LPCOLESTR text) {
    Scalar s;
    s.kind = Scalar::Text;
    s.text = text ? std::string_view(text) : std::string_view();
    return s;
}

Scalar RealScalar(double value) {
    Scalar s;
    s.kind = Scalar::Real;
    s.real = value;
    return s;
}

// With kind Currency the value must already be in ten-thousandths; with Boolean it must be -1 or
// 0.
Scalar IntegerScalar(Int128 value, Scalar::Kind kind = Scalar::Integer) {
    Scalar s;
    s.kind = kind;
    s.integer = value;
    return s;
}

// The pointer's type sets the range to check. *result is written only on success.
template <class T> HRESULT ScalarToInteger(const Scalar& s, T* result) {
    if (!result)
        return E_INVALIDARG;
    Int128 value = 0;
    const HRESULT hr =
        ToInteger(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value);
    if (SUCCEEDED(hr))
        *result = static_cast<T>(value);
    return hr;
}

HRESULT ScalarToCurrency(const Scalar& s, CY* result) {
    if (!result)
        return E_INVALIDARG;
    LONGLONG value = 0;
    const HRESULT hr = ToCurrency(s, value);
    if (SUCCEEDED(hr))
        result->int64 = value;
    return hr;
}

// *result is overwritten without being freed, so it must not hold a string the caller still owns.
// It keeps its value if the conversion fails and becomes null if the allocation does.
HRESULT ScalarToText(const Scalar& s, bool booleanWords, ULONG dateFlags, BSTR* result) {
    if (!result)
        return E_INVALIDARG;
    std::string text;
    const HRESULT hr = ToText(s, booleanWords, dateFlags, text);
    if (FAILED(hr))
        return hr;
    *result = SysAllocString(std::string_view(text));
    return *result ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// The locale passed on has no effect, as VariantChangeTypeEx does not use it.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE vt) {
    return VariantChangeTypeEx(dest, source, LOCALE_USER_DEFAULT, flags, vt);
}

// Checks both types, converts a private copy and replaces dest only at the end, so a failed
// conversion leaves dest as it was. The copy must live until Convert returns, because text scalars
// point into it.
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* source, LCID, USHORT flags, VARTYPE vt) {
    if (!dest || !source)
        return E_INVALIDARG;
    if (!IsValidVariantType(source->vt) || !IsConvertibleTarget(vt))
        return DISP_E_BADVARTYPE;
    // Work on a copy with references resolved: dest may be source.
    CComVariant value;
    HRESULT hr = VariantCopyInd(&value, source);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    hr = Convert(value, flags, vt, result);
    if (FAILED(hr))
        return hr;
    // Clearing can fail, for instance on a locked array; the finished result then has no owner and
    // is freed here. Otherwise the plain assignment below hands its contents to dest, so result
    // must not be cleared.
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

// 2.5 gives 2, 3.5 gives 4 and 32768 gives DISP_E_OVERFLOW.
HRESULT VarI2FromR8(DOUBLE value, SHORT* result) {
    return ScalarToInteger(RealScalar(value), result);
}

HRESULT VarI4FromR8(DOUBLE value, LONG* result) {
    return ScalarToInteger(RealScalar(value), result);
}

// An int64 of 25000 means 2.5 and gives 2.
HRESULT VarI4FromCy(CY value, LONG* result) {
    return ScalarToInteger(IntegerScalar(value.int64, Scalar::Currency), result);
}

// Locale and flags are ignored, so a comma is read as a separator and a point as the decimal mark
// under every locale.
HRESULT VarI4FromStr(LPCOLESTR text, LCID, ULONG, LONG* result) {
    return ScalarToInteger(TextScalar(text), result);
}

// A double holds every 32-bit integer exactly, so only a null result can fail.
HRESULT VarR8FromI4(LONG value, DOUBLE* result) {
    if (!result)
        return E_INVALIDARG;
    *result = value;
    return S_OK;
}

HRESULT VarR8FromCy(CY value, DOUBLE* result) {
    if (!result)
        return E_INVALIDARG;
    return ToDouble(IntegerScalar(value.int64, Scalar::Currency), *result);
}

HRESULT VarR8FromStr(LPCOLESTR text, LCID, ULONG, DOUBLE* result) {
    return VarR8FromStr(text ? std::string_view(text) : std::string_view(), result);
}

// Takes a view, so the text needs no terminating zero. A number too large for a double gives
// DISP_E_OVERFLOW, one too small gives 0.
HRESULT VarR8FromStr(std::string_view text, DOUBLE* result) {
    if (!result)
        return E_INVALIDARG;
    Scalar s;
    s.kind = Scalar::Text;
    s.text = text;
    double value = 0.0;
    const HRESULT hr = ToDouble(s, value);
    if (SUCCEEDED(hr))
        *result = value;
    return hr;
}

HRESULT VarR8FromDec(const DECIMAL* value, DOUBLE* result) {
    if (!value || !result || value->scale > 28)
        return E_INVALIDARG;
    // Joins the 96-bit mantissa, in which Hi32 counts units of 2^64, and then divides by 10^scale:
    // Lo64 12345 with scale 2 gives 123.45.
    const long double mantissa =
        static_cast<long double>(value->Hi32) * 18446744073709551616.0L + value->Lo64;
    const double magnitude = static_cast<double>(mantissa / std::pow(10.0L, value->scale));
    *result = (value->sign & DECIMAL_NEG) ? -magnitude : magnitude;
    return S_OK;
}

HRESULT VarCyFromI2(SHORT value, CY* result) {
    return ScalarToCurrency(IntegerScalar(value), result);
}

// A 32-bit value times 10000 stays below 2.2 x 10^13, so only a null result can fail.
HRESULT VarCyFromI4(LONG value, CY* result) {
    return ScalarToCurrency(IntegerScalar(value), result);
}

// NaN, infinities and amounts beyond about 922 trillion, the 64-bit limit divided by 10000, give
// DISP_E_OVERFLOW.
HRESULT VarCyFromR8(DOUBLE value, CY* result) {
    return ScalarToCurrency(RealScalar(value), result);
}

HRESULT VarCyFromStr(LPCOLESTR text, LCID, ULONG, CY* result) {
    return ScalarToCurrency(TextScalar(text), result);
}

// Converts into a local, so *result keeps its value on failure. A text with only a time gives a
// value from 0 to just under 1.
HRESULT VarDateFromStr(LPCOLESTR text, LCID, ULONG, DATE* result) {
    if (!result)
        return E_INVALIDARG;
    double value = 0.0;
    const HRESULT hr = ToDate(TextScalar(text), value);
    if (SUCCEEDED(hr))
        *result = value;
    return hr;
}

HRESULT VarBoolFromStr(LPCOLESTR text, LCID, ULONG, VARIANT_BOOL* result) {
    if (!result)
        return E_INVALIDARG;
    bool value = false;
    const HRESULT hr = ToBoolean(TextScalar(text), value);
    if (SUCCEEDED(hr))
        *result = value ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
}

HRESULT VarBstrFromI4(LONG value, LCID, ULONG, BSTR* result) {
    return ScalarToText(IntegerScalar(value), false, 0, result);
}

// Writes at most 15 significant digits, so reading the text back may give a slightly different
// double.
HRESULT VarBstrFromR8(DOUBLE value, LCID, ULONG, BSTR* result) {
    return ScalarToText(RealScalar(value), false, 0, result);
}

HRESULT VarBstrFromCy(CY value, LCID, ULONG, BSTR* result) {
    return ScalarToText(IntegerScalar(value.int64, Scalar::Currency), false, 0, result);
}

// The flags do reach DateText here, unlike in VariantChangeType, so a caller can ask for the date
// or the time alone.
HRESULT VarBstrFromDate(DATE value, LCID, ULONG flags, BSTR* result) {
    Scalar s;
    s.kind = Scalar::Date;
    s.real = value;
    return ScalarToText(s, false, flags, result);
}

// Gives the words True and False, whereas VariantChangeType writes -1 and 0 unless a flag asks for
// words.
HRESULT VarBstrFromBool(VARIANT_BOOL value, LCID, ULONG, BSTR* result) {
    return ScalarToText(IntegerScalar(value ? -1 : 0, Scalar::Boolean), true, 0, result);
}

HRESULT VarBstrCmp(BSTR left, BSTR right, LCID, ULONG flags) {
    const std::string_view a = BstrView(left);
    const std::string_view b = BstrView(right);
    // Without NORM_IGNORECASE the bytes compare as unsigned values, which for valid UTF-8 is code
    // point order. Other flags have no effect.
    const int order = (flags & NORM_IGNORECASE) ? CompareStringIgnoreCase(a, b) : a.compare(b);
    return order < 0 ? VARCMP_LT : order > 0 ? VARCMP_GT : VARCMP_EQ;
}

HRESULT VarCyCmp(CY left, CY right) {
    // Both sides have the same scale, so the raw integers order as the amounts do.
    return left.int64 < right.int64 ? VARCMP_LT : left.int64 > right.int64 ? VARCMP_GT : VARCMP_EQ;
}
