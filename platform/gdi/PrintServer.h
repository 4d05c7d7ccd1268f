// The print server (CUPS): how long the program waits for it, and how the thread that asks waits.
//
// Every request to the server goes out from a worker thread, on a connection of its own whose waits
// end once the server has been silent for the patience (5 seconds unless a test sets another) or
// the one who waits gives up. So a server that is stopped, hung or gone costs a bounded wait and a
// word to the user, never a frozen program; and no request is retried behind the user's back.
//
// The thread that asks waits through the waiter. The window system installs one
// (platform/ui/PrintServerWait.cpp) that keeps every window painted while it waits, and after a
// moment shows what is being waited for with a 取消 button; without one the thread blocks until
// the request has ended, which the patience bounds.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace gdi {

void SetPrintServerPatience(std::chrono::milliseconds patience);
std::chrono::milliseconds PrintServerPatience();

// A request under way, as its waiter sees it.
struct PrintServerWait {
    std::string text;         // what is waited for, in words for the user
    int readyDescriptor = -1; // readable once the request has ended
    std::function<bool()> ended;
    // Asks the request to give up; it ends within a fraction of a second.
    std::function<void()> cancel;
};
// Returns once wait.ended() is true. Returns the previous waiter.
using PrintServerWaiter = std::function<void(const PrintServerWait& wait)>;
PrintServerWaiter SetPrintServerWaiter(PrintServerWaiter waiter);

// The server the calling thread's requests go to, as the user knows it: "localhost:631", or the
// path of its socket.
std::string PrintServerName();

} // namespace gdi
