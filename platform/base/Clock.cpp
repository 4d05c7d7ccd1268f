/*
 * Answers requests for the tick count, the local time and a wait from one of two sources: the
 * system, or a virtual clock that moves forward only when Sleep or Advance adds to it. Both
 * virtual readings come from the same elapsed count, so ticks and dates stay in step. The enabled
 * flag is read under the mutex, and the system is used when it is off. Enable has to come before
 * Advance, which does nothing on the real clock.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

using namespace std::chrono;

namespace {

// The virtual clock counts local time as plain calendar arithmetic: it never jumps at a daylight
// saving change, so a test sees the same dates on every machine.
struct VirtualClock {
    std::mutex mutex;
    bool enabled = false;
    milliseconds start{};   // the start's local time, as milliseconds since 1970-01-01 00:00
    milliseconds elapsed{}; // the tick count
};

// Built on first use, so static initializers in other files can already ask for the time.
VirtualClock& Virtual() {
    static VirtualClock clock;
    return clock;
}

milliseconds FromSystemTime(const SYSTEMTIME& time) {
    // Month and day outside their range move into the neighbouring ones instead of failing.
    const int monthIndex = time.wMonth > 0 ? time.wMonth - 1 : 0;
    // Month 14 of 2023 has index 13, which gives year 2023 + 1 and month 2. Counting days from the
    // first of the month lets 31 April land on 1 May.
    const year_month_day firstOfMonth{year{time.wYear + monthIndex / 12},
                                      month{static_cast<unsigned>(monthIndex % 12 + 1)}, day{1}};
    const sys_days date = sys_days{firstOfMonth} + days{time.wDay > 0 ? time.wDay - 1 : 0};
    return date.time_since_epoch() + hours{time.wHour} + minutes{time.wMinute} +
           seconds{time.wSecond} + milliseconds{time.wMilliseconds};
}

SYSTEMTIME ToSystemTime(milliseconds since1970) {
    // floor rounds down for times before 1970 too, so the time of day taken below lies between 0
    // and 24 hours.
    const sys_days date = floor<days>(sys_time<milliseconds>{since1970});
    const year_month_day ymd{date};
    const hh_mm_ss<milliseconds> clock{since1970 - date.time_since_epoch()};
    SYSTEMTIME time;
    time.wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
    time.wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
    time.wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
    time.wDayOfWeek = static_cast<WORD>(weekday{date}.c_encoding());
    time.wHour = static_cast<WORD>(clock.hours().count());
    time.wMinute = static_cast<WORD>(clock.minutes().count());
    time.wSecond = static_cast<WORD>(clock.seconds().count());
    time.wMilliseconds = static_cast<WORD>(clock.subseconds().count());
    return time;
}

} // namespace

ULONGLONG GetTickCount64() {
    VirtualClock& clock = Virtual();
    {
        std::lock_guard lock(clock.mutex);
        if (clock.enabled)
            return static_cast<ULONGLONG>(clock.elapsed.count());
    }
    return static_cast<ULONGLONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A 32-bit count of milliseconds: wraps after 49.7 days.
DWORD GetTickCount() {
    return static_cast<DWORD>(GetTickCount64());
}

void GetLocalTime(SYSTEMTIME* time) {
    if (!time)
        return;
    VirtualClock& clock = Virtual();
    {
        std::lock_guard lock(clock.mutex);
        if (clock.enabled) {
            *time = ToSystemTime(clock.start + clock.elapsed);
            return;
        }
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    time->wYear = static_cast<WORD>(local.tm_year + 1900);
    time->wMonth = static_cast<WORD>(local.tm_mon + 1);
    time->wDay = static_cast<WORD>(local.tm_mday);
    time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
    time->wHour = static_cast<WORD>(local.tm_hour);
    time->wMinute = static_cast<WORD>(local.tm_min);
    // A leap second shows as the last second of its minute.
    time->wSecond = static_cast<WORD>(local.tm_sec < 60 ? local.tm_sec : 59);
    time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
}

void Sleep(DWORD ms) {
    {
        // The block ends the lock before any real wait; holding it while sleeping would stall
        // other threads that read the clock.
        VirtualClock& clock = Virtual();
        std::lock_guard lock(clock.mutex);
        if (clock.enabled) {
            clock.elapsed += milliseconds{ms};
            return;
        }
    }
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(milliseconds{ms});
}

namespace virtualclock {

// A second call starts over with the new date and tick count 0. The day of week in start is
// ignored, since ToSystemTime works it out from the date.
void Enable(const SYSTEMTIME& start) {
    VirtualClock& clock = Virtual();
    std::lock_guard lock(clock.mutex);
    clock.enabled = true;
    clock.start = FromSystemTime(start);
    clock.elapsed = milliseconds{0};
}

// start and elapsed keep their values, but Enable overwrites both.
void Disable() {
    VirtualClock& clock = Virtual();
    std::lock_guard lock(clock.mutex);
    clock.enabled = false;
}

bool IsEnabled() {
    VirtualClock& clock = Virtual();
    std::lock_guard lock(clock.mutex);
    return clock.enabled;
}

void Advance(DWORD ms) {
    VirtualClock& clock = Virtual();
    std::lock_guard lock(clock.mutex);
    if (clock.enabled)
        clock.elapsed += milliseconds{ms};
}

} // namespace virtualclock
