#include "platform/base/OleDate.h"

#include <chrono>
#include <cmath>

using namespace std::chrono;

namespace {

constexpr sys_days kEpoch{year{1899} / December / 30};
constexpr int kFirstDay = (sys_days{year{100} / January / 1} - kEpoch).count();
constexpr int kLastDay = (sys_days{year{9999} / December / 31} - kEpoch).count();
constexpr int kSecondsPerDay = 24 * 60 * 60;

} // namespace

BOOL SystemTimeToVariantTime(const SYSTEMTIME* time, DATE* date) {
    if (!time || !date)
        return FALSE;
    const SYSTEMTIME& t = *time;
    // Checked before building the date: the calendar types keep only a byte of month and day.
    if (t.wYear < 100 || t.wYear > 9999 || t.wMonth > 12 || t.wDay > 31)
        return FALSE;
    const year_month_day ymd{year{t.wYear}, month{t.wMonth}, day{t.wDay}};
    if (!ymd.ok() || t.wHour >= 24 || t.wMinute >= 60 || t.wSecond >= 60)
        return FALSE;

    const double dayNumber = (sys_days{ymd} - kEpoch).count();
    const double fraction = (t.wHour * 3600 + t.wMinute * 60 + t.wSecond) / double(kSecondsPerDay);
    // Before the epoch the day counts back and the time still counts forward.
    *date = dayNumber >= 0 ? dayNumber + fraction : dayNumber - fraction;
    return TRUE;
}

BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* time) {
    // The negated form also turns NaN away.
    if (!time || !(date > kFirstDay - 1.0 && date < kLastDay + 1.0))
        return FALSE;
    const double whole = std::trunc(date);
    long long dayNumber = static_cast<long long>(whole);
    long long secondOfDay = std::llround(std::fabs(date - whole) * kSecondsPerDay);
    if (secondOfDay >= kSecondsPerDay) {
        // Rounded up to midnight: the next day, whichever way the day number counts.
        ++dayNumber;
        secondOfDay -= kSecondsPerDay;
    }
    if (dayNumber > kLastDay)
        return FALSE;

    const sys_days day = kEpoch + days{dayNumber};
    const year_month_day ymd{day};
    time->wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    time->wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    time->wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    time->wDayOfWeek = static_cast<WORD>(weekday{day}.c_encoding());
    time->wHour = static_cast<WORD>(secondOfDay / 3600);
    time->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    time->wSecond = static_cast<WORD>(secondOfDay % 60);
    time->wMilliseconds = 0;
    return TRUE;
}
