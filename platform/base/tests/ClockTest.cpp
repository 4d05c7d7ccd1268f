/*
 * Checks a virtual clock that stands in for the Windows time calls, then the same calls on real
 * time. Enable fixes a start date and sets the ticks to zero; after that Advance and Sleep move
 * the ticks and the local date together, while real time passing changes nothing. The clock is
 * state shared by the whole process, so the fixture switches it off after each of its tests, and
 * the last test relies on finding it off.
 */
#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The weekday is not set here, so ExpectTime takes it as a separate argument and does not read
// expected.wDayOfWeek.
SYSTEMTIME MakeTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
    SYSTEMTIME t;
    t.wYear = year;
    t.wMonth = month;
    t.wDay = day;
    t.wHour = hour;
    t.wMinute = minute;
    t.wSecond = second;
    t.wMilliseconds = ms;
    return t;
}

void ExpectTime(const SYSTEMTIME& actual, const SYSTEMTIME& expected, WORD dayOfWeek) {
    EXPECT_EQ(actual.wYear, expected.wYear);
    EXPECT_EQ(actual.wMonth, expected.wMonth);
    EXPECT_EQ(actual.wDay, expected.wDay);
    EXPECT_EQ(actual.wDayOfWeek, dayOfWeek);
    EXPECT_EQ(actual.wHour, expected.wHour);
    EXPECT_EQ(actual.wMinute, expected.wMinute);
    EXPECT_EQ(actual.wSecond, expected.wSecond);
    EXPECT_EQ(actual.wMilliseconds, expected.wMilliseconds);
}

class VirtualClockTest : public ::testing::Test {
protected:
    void TearDown() override { virtualclock::Disable(); }
};

TEST_F(VirtualClockTest, StandsStillUntilAdvancedAcrossCalendarBoundaries) {
    struct Case {
        SYSTEMTIME start;
        DWORD advance;
        SYSTEMTIME expected;
        WORD dayOfWeek; // of the expected date, 0 = Sunday
    };
    const Case cases[] = {
        {MakeTime(2023, 12, 31, 23, 59, 59, 999), 1, MakeTime(2024, 1, 1, 0, 0, 0, 0), 1},
        {MakeTime(2024, 2, 28, 23, 59, 59, 500), 1000, MakeTime(2024, 2, 29, 0, 0, 0, 500), 4},
        {MakeTime(2023, 2, 28, 12, 0, 0, 0), 86400000, MakeTime(2023, 3, 1, 12, 0, 0, 0), 3},
        // A daylight saving change elsewhere does not apply: local time is plain arithmetic.
        {MakeTime(2024, 3, 31, 1, 30, 0, 0), 3600000, MakeTime(2024, 3, 31, 2, 30, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advance);
        // Enabling again while the previous case is still active restarts the ticks at zero, which
        // the checks below need.
        virtualclock::Enable(c.start);
        ASSERT_TRUE(virtualclock::IsEnabled());
        // This waits in real time, not through Sleep, so the tick count must still be zero
        // afterwards.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(GetTickCount64(), 0u);

        virtualclock::Advance(c.advance);
        EXPECT_EQ(GetTickCount(), c.advance);
        SYSTEMTIME now;
        GetLocalTime(&now);
        ExpectTime(now, c.expected, c.dayOfWeek);
    }
}

TEST_F(VirtualClockTest, SleepAdvancesInsteadOfWaiting) {
    virtualclock::Enable(MakeTime(2024, 1, 1, 8, 0, 0, 0));
    const auto before = std::chrono::steady_clock::now();
    // One virtual hour: the ticks grow by 3600000 and the hour goes from 8 to 9, while the steady
    // clock shows that no such wait took place.
    Sleep(3600000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::minutes(1));
    EXPECT_EQ(GetTickCount64(), 3600000u);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(now.wHour, 9);
}

TEST_F(VirtualClockTest, AdvancesFromManyThreadsAddUp) {
    virtualclock::Enable(MakeTime(2024, 1, 1, 0, 0, 0, 0));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) {
                virtualclock::Advance(1);
                Sleep(1);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // 8 threads, each doing 1000 rounds of 1 ms by Advance and 1 ms by Sleep, give 8 * 1000 * 2 =
    // 16000. A lost update between threads would leave the total lower.
    EXPECT_EQ(GetTickCount64(), 16000u);
}

TEST(RealClock, TicksFollowSleepAndTheDateIsCoherent) {
    ASSERT_FALSE(virtualclock::IsEnabled());
    const ULONGLONG before = GetTickCount64();
    Sleep(20);
    // Only a lower bound is checked, because a real sleep may last longer than asked on a busy
    // machine.
    EXPECT_GE(GetTickCount64() - before, 20u);

    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2024);
    EXPECT_GE(now.wMonth, 1);
    EXPECT_LE(now.wMonth, 12);
    EXPECT_LT(now.wDayOfWeek, 7);
    EXPECT_LT(now.wMilliseconds, 1000);
}

} // namespace
