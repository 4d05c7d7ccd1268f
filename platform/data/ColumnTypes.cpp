/*
 * Picks a column type from the words of a declared type, and turns moments stored as text or as
 * Unix seconds into OLE dates. Both readings fill a SYSTEMTIME, which a last step cuts down to the
 * day, the time of day or both before converting it. Text is read field by field by a small
 * forward-only reader, and the finished fields are checked against the calendar afterwards. No
 * state outlives a call.
 */
#include "platform/data/ColumnTypes.h"

#include "platform/base/CString.h"

#include <chrono>
#include <initializer_list>
#include <string>

namespace data {

namespace {

using namespace std::chrono;

constexpr sys_seconds kFirstMoment{sys_days{year{100} / January / 1}};
// The midnight after the last day, less one second: 9999-12-31 23:59:59 is still accepted.
constexpr sys_seconds kLastMoment{sys_days{year{9999} / December / 31} + hours{24} - seconds{1}};

// Finds the words anywhere in the text and minds case, so the caller folds the text first and
// passes the words in capitals.
bool HoldsAny(const std::string& upper, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words) {
        if (upper.find(word) != std::string::npos)
            return true;
    }
    return false;
}

// Reads fixed-width fields of a date or time text.
class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos == m_text.size(); }
    bool Take(char c) {
        if (AtEnd() || m_text[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    bool Number(int width, WORD& value) {
        // The position never passes the end of the text, so this subtraction cannot wrap around.
        if (m_text.size() - m_pos < static_cast<size_t>(width))
            return false;
        int number = 0;
        for (int i = 0; i < width; ++i) {
            const char c = m_text[m_pos + i];
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + (c - '0');
        }
        // Position and value change only once all digits are read; a failed call leaves both as
        // they were.
        m_pos += width;
        value = static_cast<WORD>(number);
        return true;
    }
    void SkipDigits() {
        while (!AtEnd() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
            ++m_pos;
    }
    bool Date(SYSTEMTIME& time) {
        return Number(4, time.wYear) && Take('-') && Number(2, time.wMonth) && Take('-') &&
               Number(2, time.wDay);
    }
    // "HH:MM", "HH:MM:SS" or "HH:MM:SS.fff", then an optional "Z"; the rest must be empty.
    bool Time(SYSTEMTIME& time) {
        if (!Number(2, time.wHour) || !Take(':') || !Number(2, time.wMinute))
            return false;
        if (Take(':')) {
            if (!Number(2, time.wSecond))
                return false;
            if (Take('.')) {
                const size_t before = m_pos;
                SkipDigits();
                if (m_pos == before)
                    return false;
            }
        }
        // The result is ignored because the letter is optional, and it does not shift the time
        // read.
        Take('Z');
        return AtEnd();
    }

private:
    std::string_view m_text;
    size_t m_pos = 0;
};

bool IsValid(const SYSTEMTIME& time) {
    if (time.wYear < 100 || time.wMonth < 1 || time.wMonth > 12 || time.wDay < 1 || time.wDay > 31)
        return false;
    // The ranges are checked first because month and day hold only small values reliably. ok()
    // then refuses days the month lacks, such as 30 February.
    const year_month_day ymd{year{time.wYear}, month{time.wMonth}, day{time.wDay}};
    return ymd.ok() && time.wHour < 24 && time.wMinute < 60 && time.wSecond < 60;
}

} // namespace

ColumnType ColumnTypeFromDeclaration(std::string_view declared) {
    CString folded(declared);
    folded.MakeUpper();
    const std::string& upper = folded.str();
    if (HoldsAny(upper, {"BOOL"}))
        return ColumnType::Boolean;
    // The first match wins, so longer words must stay ahead of those they contain: otherwise
    // BIGINT would end as INT, DATETIME as DATE and TIMESTAMP as TIME.
    if (HoldsAny(upper, {"BIGINT", "INT8", "BIG INT"}))
        return ColumnType::BigInt;
    if (HoldsAny(upper, {"INT"}))
        return ColumnType::Integer;
    if (HoldsAny(upper, {"MONEY", "CURRENCY"}))
        return ColumnType::Currency;
    if (HoldsAny(upper, {"DATETIME", "TIMESTAMP"}))
        return ColumnType::DateTime;
    if (HoldsAny(upper, {"DATE"}))
        return ColumnType::Date;
    if (HoldsAny(upper, {"TIME"}))
        return ColumnType::Time;
    if (HoldsAny(upper, {"CHAR", "CLOB", "TEXT", "STRING"}))
        return ColumnType::Text;
    if (HoldsAny(upper, {"BLOB", "BINARY", "IMAGE"}))
        return ColumnType::Binary;
    if (HoldsAny(upper, {"DEC", "NUMERIC", "NUMBER"}))
        return ColumnType::Numeric;
    if (HoldsAny(upper, {"REAL", "FLOA", "DOUB"}))
        return ColumnType::Double;
    return ColumnType::Variant;
}

bool ParseDateTimeText(std::string_view text, SYSTEMTIME& time) {
    // Cleared first, so a date without a time means midnight. After a failure the fields may be
    // partly filled.
    time = SYSTEMTIME{};
    CString trimmed(text);
    trimmed.Trim();
    // From here the text points into trimmed, which must live as long as the reader.
    text = trimmed.view();
    Reader reader(text);
    // A date has its '-' at the fifth character; anything else can only be a time alone.
    if (text.size() >= 5 && text[4] == '-') {
        if (!reader.Date(time))
            return false;
        if (!reader.AtEnd() && !((reader.Take(' ') || reader.Take('T')) && reader.Time(time)))
            return false;
    } else {
        time.wYear = 1899;
        time.wMonth = 12;
        time.wDay = 30;
        if (!reader.Time(time))
            return false;
    }
    return IsValid(time);
}

bool SystemTimeFromUnixSeconds(int64_t value, SYSTEMTIME& time) {
    const sys_seconds moment{seconds{value}};
    if (moment < kFirstMoment || moment > kLastMoment)
        return false;
    // Rounds towards the past, so the second of the day is not negative before 1970: -1 gives
    // 1969-12-31 and second 86399, which is 23:59:59.
    const sys_days day = floor<days>(moment);
    const year_month_day ymd{day};
    const int64_t secondOfDay = (moment - day).count();
    time = SYSTEMTIME{};
    time.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    time.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    time.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    time.wHour = static_cast<WORD>(secondOfDay / 3600);
    time.wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    time.wSecond = static_cast<WORD>(secondOfDay % 60);
    return true;
}

// Works on its own copy of the time, so the caller's fields stay whole.
bool OleDateOfKind(SYSTEMTIME time, ColumnType kind, DATE& date) {
    time.wMilliseconds = 0;
    switch (kind) {
    case ColumnType::Date:
        time.wHour = time.wMinute = time.wSecond = 0;
        break;
    case ColumnType::Time:
        // This is day 0 of OLE dates, which leaves just the fraction of a day: 18:00 gives 0.75.
        time.wYear = 1899;
        time.wMonth = 12;
        time.wDay = 30;
        break;
    case ColumnType::DateTime:
        break;
    default:
        return false;
    }
    return SystemTimeToVariantTime(&time, &date) != FALSE;
}

} // namespace data
