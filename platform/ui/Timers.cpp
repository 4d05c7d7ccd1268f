/*
 * Keeps one list of timers for windows, for the thread and for system use, and turns the due ones
 * into messages. The setters all end in AddTimer, which stamps a due time from GetTickCount64.
 * NextTimerMessage picks the due timer that comes first and builds its message; RunTimerCallback
 * later looks the timer up again by window, id and kind, so that one killed in between does not
 * run its callable.
 */
#include "platform/ui/Timers.h"

#include "platform/base/Clock.h"
#include "platform/ui/Messages.h"
#include "platform/ui/impl/Core.h"

#include <algorithm>
#include <vector>

using namespace ui::impl;

namespace {

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    bool system = false;
    UINT elapse = 0;
    ULONGLONG due = 0;
    uint64_t order = 0; // creation order, to fire timers due at the same time in order
    TIMERPROC proc = nullptr;
    ui::TimerCallback callback;
    SystemTimerCallback systemCallback;
};

struct Timers {
    std::vector<Timer> list;
    uint64_t nextOrder = 1;
    UINT_PTR nextThreadId = 1;
};

Timers& TheTimers() {
    static Timers timers;
    return timers;
}

// The kind is part of the key, so a system timer and an ordinary one may share a window and an id.
// The pointer is good only until the list changes.
Timer* FindTimer(HWND hwnd, UINT_PTR id, bool system) {
    for (Timer& timer : TheTimers().list)
        if (timer.hwnd == hwnd && timer.id == id && timer.system == system)
            return &timer;
    return nullptr;
}

UINT_PTR AddTimer(Timer timer) {
    Timers& timers = TheTimers();
    if (timer.hwnd && !IsWindow(timer.hwnd))
        return 0;
    // A period of 3 set at tick 1000 is raised to 10 and falls due at 1010.
    timer.elapse = std::max(timer.elapse, USER_TIMER_MINIMUM);
    timer.due = GetTickCount64() + timer.elapse;
    // A thread timer gets a fresh id unless the given one names a live thread timer, which is then
    // restarted under that id. The counter skips 0, because 0 tells callers that the call failed.
    if (!timer.hwnd && !timer.system && !FindTimer(nullptr, timer.id, false)) {
        timer.id = timers.nextThreadId++;
        if (timers.nextThreadId == 0)
            timers.nextThreadId = 1;
    }
    if (Timer* existing = FindTimer(timer.hwnd, timer.id, timer.system)) {
        // A restarted timer keeps its creation order, and so its place among timers due at the
        // same tick.
        timer.order = existing->order;
        *existing = std::move(timer);
        return existing->id;
    }
    timer.order = timers.nextOrder++;
    timers.list.push_back(std::move(timer));
    return timers.list.back().id;
}

bool RemoveTimer(HWND hwnd, UINT_PTR id, bool system) {
    auto& list = TheTimers().list;
    auto it = std::find_if(list.begin(), list.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && t.system == system;
    });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    if (!hwnd && !proc)
        return 0;
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    timer.elapse = elapse;
    timer.proc = proc;
    return AddTimer(std::move(timer));
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    return RemoveTimer(hwnd, id, false) ? TRUE : FALSE;
}

namespace ui {

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TimerCallback callback) {
    if (!hwnd && !callback)
        return 0;
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    timer.elapse = elapse;
    timer.callback = std::move(callback);
    return AddTimer(std::move(timer));
}

long MillisecondsToNextTimer() {
    return impl::MillisecondsToNextTimer();
}

int TimerCount() {
    // System timers are left out here, though MillisecondsToNextTimer counts them.
    return static_cast<int>(std::count_if(TheTimers().list.begin(), TheTimers().list.end(),
                                          [](const Timer& t) { return !t.system; }));
}

} // namespace ui

namespace ui::impl {

void TimersForgetWindow(HWND hwnd) {
    std::erase_if(TheTimers().list, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool NextTimerMessage(HWND filter, UINT first, UINT last, bool remove, MSG* msg) {
    const ULONGLONG now = GetTickCount64();
    Timer* best = nullptr;
    for (Timer& timer : TheTimers().list) {
        if (timer.due > now)
            continue;
        const UINT message = timer.system ? WM_SYSTIMER : WM_TIMER;
        // Two zeros mean no range, so both kinds of message pass.
        if ((first || last) && (message < first || message > last))
            continue;
        // The handle value -1 asks for the thread's own timers alone; a real handle also takes the
        // timers of windows below it.
        if (filter == reinterpret_cast<HWND>(-1) && timer.hwnd)
            continue;
        if (filter && filter != reinterpret_cast<HWND>(-1) && timer.hwnd != filter &&
            !IsChild(filter, timer.hwnd))
            continue;
        if (!best || timer.due < best->due || (timer.due == best->due && timer.order < best->order))
            best = &timer;
    }
    if (!best)
        return false;
    *msg = MSG{};
    msg->hwnd = best->hwnd;
    msg->message = best->system ? WM_SYSTIMER : WM_TIMER;
    msg->wParam = best->id;
    msg->lParam = reinterpret_cast<LPARAM>(best->proc);
    msg->time = static_cast<DWORD>(now);
    // The next period counts from now, not from the missed due time: a period of 100 due at 1000
    // but taken at 1350 comes again at 1450. A peek without removal leaves the timer due.
    if (remove)
        best->due = now + best->elapse;
    return true;
}

long MillisecondsToNextTimer() {
    const auto& list = TheTimers().list;
    if (list.empty())
        return -1;
    ULONGLONG due = list.front().due;
    for (const Timer& timer : list)
        due = std::min(due, timer.due);
    const ULONGLONG now = GetTickCount64();
    // The comparison comes first because the unsigned difference would wrap for a timer already
    // due; the cap keeps the result within a 32-bit long.
    return due <= now ? 0 : static_cast<long>(std::min<ULONGLONG>(due - now, 0x7FFFFFFF));
}

// Returns false for a window's WM_TIMER that had nothing to run here, and true in the other cases,
// even when a system or thread timer is already gone.
bool RunTimerCallback(const MSG& msg) {
    const bool system = msg.message == WM_SYSTIMER;
    Timer* timer = FindTimer(msg.hwnd, msg.wParam, system);
    if (!timer)
        return system || !msg.hwnd; // a timer killed meanwhile: nothing to run
    const DWORD now = GetTickCount();
    // Copies: the callback may kill or replace its own timer.
    if (system) {
        SystemTimerCallback callback = timer->systemCallback;
        if (callback)
            callback(msg.hwnd, msg.wParam);
        return true;
    }
    if (timer->callback) {
        TimerCallback callback = timer->callback;
        callback(msg.hwnd, msg.wParam, now);
        return true;
    }
    // The procedure of a posted message is called only when it is still the timer's own, so a
    // forged WM_TIMER cannot call an arbitrary address.
    if (timer->proc && reinterpret_cast<LPARAM>(timer->proc) == msg.lParam) {
        TIMERPROC proc = timer->proc;
        proc(msg.hwnd, WM_TIMER, msg.wParam, now);
        return true;
    }
    return !msg.hwnd;
}

void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse, SystemTimerCallback callback) {
    Timer timer;
    timer.hwnd = hwnd;
    timer.id = id;
    timer.system = true;
    timer.elapse = elapse;
    timer.systemCallback = std::move(callback);
    AddTimer(std::move(timer));
}

void KillSystemTimer(HWND hwnd, UINT_PTR id) {
    RemoveTimer(hwnd, id, true);
}

} // namespace ui::impl
