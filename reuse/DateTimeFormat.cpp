/*
 * Turns dates and booleans into display text. A date format is translated once, by Parse, into a
 * pattern of % conversions, and Format then runs that pattern over the calendar fields of a value.
 * The separators for "/" and ":" are therefore fixed at the time of parsing, whereas %c, %x and %X
 * ask for them when the pattern is applied. A boolean format is simply split into its two texts.
 */
#include "reuse/DateTimeFormat.h"

#include "reuse/LocaleSeparators.h"

#include "platform/base/Clock.h"
#include "platform/base/CrtFormat.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace FVReuse {

namespace {

// The names of a Chinese (PRC) user locale, which this system's users run under.
constexpr const char* kDayNames[] = {"星期日", "星期一", "星期二", "星期三",
                                     "星期四", "星期五", "星期六"};
constexpr const char* kShortDayNames[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
constexpr const char* kMonthNames[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                       "七月", "八月", "九月", "十月", "十一月", "十二月"};
constexpr const char* kMorning = "上午";
constexpr const char* kAfternoon = "下午";

// A separator goes into the pattern as literal text.
std::string Escaped(const CString& text) {
    std::string out;
    for (char c : text.view()) {
        out += c;
        // Doubled, because FormatTimePattern would take a single '%' as the start of a conversion.
        if (c == '%')
            out += '%';
    }
    return out;
}

// The pattern for a run of one letter, or nullptr when such a run is dropped.
const char* PatternForRun(char letter, size_t length) {
    // Runs of four letters and more share the last form: "ddddd" gives column 3, as "dddd" does.
    // The length must be at least 1, or the subtraction would wrap.
    const size_t column = std::min<size_t>(length, 4) - 1;
    switch (letter) {
    case 'd': {
        static constexpr const char* forms[] = {"%#d", "%d", "%a", "%A"};
        return forms[column];
    }
    case 'M': {
        static constexpr const char* forms[] = {"%#m", "%m", "%b", "%B"};
        return forms[column];
    }
    case 'y': {
        // The third form is the full year without padding, the fourth pads it to four digits: the
        // year 824 shows as "824" for "yyy" and "0824" for "yyyy".
        static constexpr const char* forms[] = {"%#y", "%y", "%#Y", "%Y"};
        return forms[column];
    }
    case 'H':
        // Three or more hour letters have no form, so the run vanishes from the pattern; minutes
        // and seconds behave the same.
        return length == 1 ? "%#H" : length == 2 ? "%H" : nullptr;
    case 'h':
        return length == 1 ? "%#I" : length == 2 ? "%I" : nullptr;
    case 'm':
        return length == 1 ? "%#M" : length == 2 ? "%M" : nullptr;
    case 's':
        return length == 1 ? "%#S" : length == 2 ? "%S" : nullptr;
    case 't':
        return "%p";
    default:
        return nullptr;
    }
}

bool IsPatternLetter(char c) {
    return std::string_view("dMyHhmst").find(c) != std::string_view::npos;
}

struct Fields {
    int year;
    int month; // 1..12
    int day;
    int hour;
    int minute;
    int second;
    int weekday;   // 0 = Sunday
    int dayOfYear; // 0-based
};

Fields FieldsOf(const SYSTEMTIME& t) {
    using namespace std::chrono;
    Fields f{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, 0, 0};
    const year_month_day date{year{f.year}, month{unsigned(f.month)}, day{unsigned(f.day)}};
    // A date that does not exist, such as 30 February, keeps weekday 0 and day 0, so the lookups
    // of day names stay inside their tables.
    if (date.ok()) {
        const sys_days days{date};
        f.weekday = static_cast<int>(weekday{days}.c_encoding());
        // Days since 1 January of the same year: 1 February gives 31.
        f.dayOfYear = (days - sys_days{year{f.year} / January / 1}).count();
    }
    return f;
}

void AppendNumber(std::string& out, int value, int width, bool noLeadingZeros) {
    out += noLeadingZeros ? crt::Format("%d", value) : crt::Format("%0*d", width, value);
}

void AppendDate(std::string& out, const Fields& f, bool longForm) {
    if (longForm) {
        out += crt::Format("%d年%d月%d日", f.year, f.month, f.day);
        return;
    }
    const std::string separator = GetLocaleSeparators().date.str();
    out += crt::Format("%d", f.year) + separator + crt::Format("%d", f.month) + separator +
           crt::Format("%d", f.day);
}

void AppendTime(std::string& out, const Fields& f) {
    const std::string separator = GetLocaleSeparators().time.str();
    out += crt::Format("%d", f.hour) + separator + crt::Format("%02d", f.minute) + separator +
           crt::Format("%02d", f.second);
}

} // namespace

void CFVDateTimeFormat::Parse(const char* text) {
    m_format = text ? text : "";
    // The view points into m_format, which must stay unchanged until the loop is done.
    const std::string_view t = m_format.view();
    const FVLocaleSeparators& separators = GetLocaleSeparators();
    std::string pattern;
    for (size_t i = 0; i < t.size();) {
        const char c = t[i];
        if (IsPatternLetter(c)) {
            size_t end = i;
            while (end < t.size() && t[end] == c)
                ++end;
            // A dropped run leaves the text around it in place: "HHH:mm" becomes the time
            // separator followed by "%M".
            if (const char* form = PatternForRun(c, end - i))
                pattern += form;
            i = end;
            continue;
        }
        if (c == '/')
            pattern += Escaped(separators.date);
        else if (c == ':')
            pattern += Escaped(separators.time);
        else if (c == '%')
            pattern += "%%";
        else
            pattern += c;
        ++i;
    }
    // A format made only of dropped runs, such as "HHH", ends up here with an empty pattern, just
    // as an empty text does.
    m_pattern = pattern.empty() ? CString("%c") : CString(std::move(pattern));
}

CString CFVDateTimeFormat::Format(DATE date, FVDateStatus status) const {
    if (status == FVDateStatus::null)
        return CString();
    SYSTEMTIME time;
    // The status is tested first, so the number of an invalid date is not converted at all.
    if (status == FVDateStatus::invalid || !VariantTimeToSystemTime(date, &time))
        return "Invalid DateTime";
    return FormatTimePattern(m_pattern.view(), time);
}

void CFVBooleanFormat::Parse(const char* text) {
    m_format = text ? text : "";
    if (m_format.IsEmpty()) {
        m_trueText = "是";
        m_falseText = "否";
        return;
    }
    // Only the first colon splits the text: "a:b:c" gives "a" for true and "b:c" for false.
    const int colon = m_format.Find(':');
    if (colon < 0) {
        m_trueText = m_format;
        m_falseText.Empty();
        return;
    }
    m_trueText = m_format.Left(colon);
    m_falseText = m_format.Mid(colon + 1);
}

CString FormatTimePattern(std::string_view pattern, const SYSTEMTIME& time) {
    const Fields f = FieldsOf(time);
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A '%' that ends the pattern has no conversion and is copied as text.
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        size_t p = i + 1;
        const bool alternate = pattern[p] == '#';
        if (alternate)
            ++p;
        // The pattern ends in "%#": both characters are copied, and nothing is left to read.
        if (p >= pattern.size()) {
            out.append(pattern.substr(i));
            break;
        }
        const char conversion = pattern[p];
        switch (conversion) {
        case 'a':
            out += kShortDayNames[f.weekday];
            break;
        case 'A':
            out += kDayNames[f.weekday];
            break;
        case 'b':
        case 'B':
            // Both conversions give the same name, as there is one list of months. The clamp keeps
            // the index inside it when a caller's SYSTEMTIME holds a month outside 1 to 12.
            out += kMonthNames[std::clamp(f.month, 1, 12) - 1];
            break;
        case 'c':
            AppendDate(out, f, alternate);
            out += ' ';
            AppendTime(out, f);
            break;
        case 'x':
            AppendDate(out, f, alternate);
            break;
        case 'X':
            AppendTime(out, f);
            break;
        case 'd':
            AppendNumber(out, f.day, 2, alternate);
            break;
        case 'H':
            AppendNumber(out, f.hour, 2, alternate);
            break;
        case 'I':
            // Hours 0 and 12 both show as 12, and 13 shows as 1.
            AppendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, 2, alternate);
            break;
        case 'j':
            AppendNumber(out, f.dayOfYear + 1, 3, alternate);
            break;
        case 'm':
            AppendNumber(out, f.month, 2, alternate);
            break;
        case 'M':
            AppendNumber(out, f.minute, 2, alternate);
            break;
        case 'S':
            AppendNumber(out, f.second, 2, alternate);
            break;
        case 'p':
            out += f.hour < 12 ? kMorning : kAfternoon;
            break;
        case 'U':
            // Weeks start on Sunday, and the days before the year's first Sunday are week 0. When
            // 1 January is a Monday, it gives (0 + 7 - 1) / 7 = 0, and the Sunday after it, day 6,
            // gives (6 + 7 - 0) / 7 = 1.
            AppendNumber(out, (f.dayOfYear + 7 - f.weekday) / 7, 2, alternate);
            break;
        case 'W':
            // The same count with weeks starting on Monday: (weekday + 6) % 7 makes Monday 0 and
            // Sunday 6.
            AppendNumber(out, (f.dayOfYear + 7 - (f.weekday + 6) % 7) / 7, 2, alternate);
            break;
        case 'w':
            AppendNumber(out, f.weekday, 1, alternate);
            break;
        case 'y':
            AppendNumber(out, f.year % 100, 2, alternate);
            break;
        case 'Y':
            AppendNumber(out, f.year, 4, alternate);
            break;
        case 'z':
        case 'Z':
            break;
        case '%':
            out += '%';
            break;
        default:
            // Copies from the '%' through the conversion letter, with the flag if there is one:
            // "%#q" stays "%#q".
            out.append(pattern.substr(i, p + 1 - i));
            break;
        }
        // Moves to the conversion letter; the loop's own step then passes it.
        i = p;
    }
    return CString(std::move(out));
}

DATE GetCurrentDateTime() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    DATE date = 0;
    SystemTimeToVariantTime(&now, &date);
    return date;
}

} // namespace FVReuse
