// How the program waits for the print server (platform/gdi/PrintServer.h): the window system's
// waiter, installed when the window system loads. While a request to the server runs, the thread's
// windows go on being painted and their timers run; after a moment (kPrintServerWaitDelay) a small
// window over the active one says what is waited for, with 取消, which asks the request to give up.
// The other windows of the program take no input meanwhile, as under any modal dialog. A request
// that goes on past the server's patience is asked to give up all the same. Waits on another thread
// than the one that loaded the window system block until the request ends.
#pragma once

#include "platform/base/Types.h"

namespace ui {

inline constexpr const char* kPrintServerWaitCaption = "打印";
inline constexpr int kPrintServerWaitText = 100; // the static saying what is waited for
inline constexpr DWORD kPrintServerWaitDelay = 300;

// Installs the window system's waiter again (a test that replaced it puts it back).
void InstallPrintServerWaiter();

} // namespace ui
