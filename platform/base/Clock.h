// The process's clock. Timers read the tick count, dates read the local time. Tests switch to a
// virtual clock that stands still until they advance it, so timers and dates are repeatable.
#pragma once

#include "platform/base/Types.h"

// Milliseconds since an arbitrary start, the 32-bit tick count.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Local wall-clock time.
void GetLocalTime(SYSTEMTIME* time);
// Waits; on the virtual clock it advances the clock instead.
void Sleep(DWORD milliseconds);

namespace virtualclock {

// Switches the process to a virtual clock starting at the given local time, tick count 0.
void Enable(const SYSTEMTIME& start);
void Disable();
bool IsEnabled();
// Moves the virtual clock forward.
void Advance(DWORD milliseconds);

} // namespace virtualclock
