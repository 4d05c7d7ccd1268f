// Timers of windows (WM_TIMER with the timer id) and of the thread (a callback). Timers read the
// process's clock (platform/base/Clock.h): on the virtual clock they fire only as tests advance
// it. A due timer fires once when the queue reaches it, however many periods went by, and then
// starts its period again; timers fire inside nested modal loops like any other message.
#pragma once

#include "platform/ui/Window.h"

#include <functional>

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

constexpr UINT USER_TIMER_MINIMUM = 10;

// Starts or restarts a timer. With a window, the id names the timer and is returned. Without a
// window the system picks a new id (the given one is ignored) and the proc
// is required. Periods below USER_TIMER_MINIMUM are raised to it.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace ui {

using TimerCallback = std::function<void(HWND hwnd, UINT_PTR id, DWORD tickCount)>;
// As SetTimer, with a callable that may carry state.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TimerCallback callback);
// Number of live timers, for tests.
int TimerCount();
// Milliseconds until the next timer (of any kind) is due: 0 when one is due, -1 when none runs.
long MillisecondsToNextTimer();

} // namespace ui
