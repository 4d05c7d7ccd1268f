/*
 * Checks timers against a virtual clock, which stands still until a test advances it or an idle
 * modal loop moves it on, so ticks can be compared with exact times and counts. Window timers
 * reach a handler as WM_TIMER; timers without a window call a callback. The latter are killed by
 * the test that set them, since no window takes them along when destroyed.
 */
#include "TestWindows.h"

#include "platform/base/Clock.h"
#include "platform/ui/Timers.h"

using namespace uitest;

namespace {

class TimerTest : public UiTest {};

struct Tick {
    UINT_PTR id;
    DWORD at;
};

TEST_F(TimerTest, AdvancingTheClockFiresDueTimersInOrder) {
    HWND top = Top();
    std::vector<Tick> ticks;
    SetHandler(top, [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_TIMER)
            ticks.push_back(Tick{wParam, GetTickCount()});
        return message == WM_TIMER;
    });
    // The clock need not stand at zero, so ticks are compared as offsets from this moment.
    const DWORD start = GetTickCount();
    EXPECT_EQ(SetTimer(top, 1, 100, nullptr), 1u);
    EXPECT_EQ(SetTimer(top, 2, 250, nullptr), 2u);
    driver.Advance(99);
    EXPECT_TRUE(ticks.empty());
    driver.Advance(401);
    std::vector<std::pair<UINT_PTR, DWORD>> seen;
    for (const Tick& tick : ticks)
        seen.emplace_back(tick.id, tick.at - start);
    // Both timers are due at 500 (5 x 100 and 2 x 250), and id 1 comes first.
    EXPECT_EQ(seen, (std::vector<std::pair<UINT_PTR, DWORD>>{
                        {1, 100}, {1, 200}, {2, 250}, {1, 300}, {1, 400}, {1, 500}, {2, 500}}));
    // Restarting keeps the id and starts the period again; killing stops it.
    ticks.clear();
    SetTimer(top, 1, 1000, nullptr);
    EXPECT_TRUE(KillTimer(top, 2));
    EXPECT_FALSE(KillTimer(top, 2));
    driver.Advance(999);
    EXPECT_TRUE(ticks.empty());
    driver.Advance(1);
    EXPECT_EQ(ticks.size(), 1u);
    // Timers go with their window.
    DestroyWindow(top);
    EXPECT_EQ(ui::TimerCount(), 0);
}

TEST_F(TimerTest, ADueTimerFiresOnceHoweverManyPeriodsPassed) {
    HWND top = Top();
    int ticks = 0;
    SetHandler(top, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        ticks += message == WM_TIMER;
        return false;
    });
    SetTimer(top, 1, 100, nullptr);
    // Moves the clock without running the message loop, so ten periods of 100 pass before the pump
    // looks; they yield one WM_TIMER.
    virtualclock::Advance(1000);
    driver.Pump();
    EXPECT_EQ(ticks, 1);
}

// A plain function cannot capture a test's locals, hence the global; each test that uses it resets
// it first.
int g_procTicks = 0;
void CountingProc(HWND, UINT message, UINT_PTR, DWORD) {
    g_procTicks += message == WM_TIMER;
}

TEST_F(TimerTest, ThreadTimersCallTheirCallbacks) {
    g_procTicks = 0;
    const UINT_PTR first = SetTimer(nullptr, 0, 1000, CountingProc);
    const UINT_PTR second = SetTimer(nullptr, 0, 1000, CountingProc);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second); // a new id for each timer without a window
    int calls = 0;
    const UINT_PTR third = ui::SetTimer(nullptr, 0, 500, [&](HWND hwnd, UINT_PTR id, DWORD) {
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_NE(id, 0u);
        ++calls;
    });
    driver.Advance(2000);
    // Two timers tick at 1000 and 2000, which makes 4; the 500 ms timer alone ticks 4 times by
    // 2000.
    EXPECT_EQ(g_procTicks, 4);
    EXPECT_EQ(calls, 4);
    KillTimer(nullptr, first);
    KillTimer(nullptr, second);
    KillTimer(nullptr, third);
    EXPECT_EQ(ui::TimerCount(), 0);
}

TEST_F(TimerTest, AForgedTimerMessageCallsNoProcedure) {
    HWND top = Top();
    g_procTicks = 0;
    // No SetTimer made id 9, so the address in lParam must not be called, with or without a
    // window.
    PostMessage(top, WM_TIMER, 9, reinterpret_cast<LPARAM>(&CountingProc));
    PostMessage(nullptr, WM_TIMER, 9, reinterpret_cast<LPARAM>(&CountingProc));
    driver.Pump();
    EXPECT_EQ(g_procTicks, 0);
    EXPECT_EQ(log.Of(WM_TIMER).size(), 1u); // the window's procedure sees its own message
}

TEST_F(TimerTest, TimersFireInsideANestedModalLoop) {
    // The auto-save pattern: a thread timer keeps ticking while a modal dialog is up.
    HWND owner = Top("owner");
    HWND dialog = Top("dialog", WS_POPUP, RECT{0, 0, 50, 50}, owner);
    std::vector<DWORD> ticks;
    const DWORD start = GetTickCount();
    const UINT_PTR timer = ui::SetTimer(nullptr, 0, 1000, [&](HWND, UINT_PTR, DWORD now) {
        ticks.push_back(now - start);
        if (ticks.size() == 3)
            ui::EndModalLoop(dialog, 1);
    });
    // Nothing here advances the clock: the idle loop moves it to each due tick, and the third tick
    // ends the loop with 1.
    EXPECT_EQ(ui::RunModalLoop(dialog), 1);
    EXPECT_EQ(ticks, (std::vector<DWORD>{1000, 2000, 3000}));
    KillTimer(nullptr, timer);
}

TEST_F(TimerTest, ScriptedStepsComeBeforeTheClockMovesOn) {
    HWND owner = Top("owner");
    HWND dialog = Top("dialog", WS_POPUP, RECT{0, 0, 50, 50}, owner);
    int ticks = 0;
    const UINT_PTR timer = ui::SetTimer(nullptr, 0, 1000, [&](HWND, UINT_PTR, DWORD) { ++ticks; });
    // The step runs once the loop has nothing left to do, before the clock jumps to 1000, so the
    // timer has not ticked.
    driver.WhenStalled([&] { ui::EndModalLoop(dialog, 5); });
    EXPECT_EQ(ui::RunModalLoop(dialog), 5);
    EXPECT_EQ(ticks, 0);
    KillTimer(nullptr, timer);
}

} // namespace
