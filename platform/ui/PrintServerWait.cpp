#include "platform/ui/PrintServerWait.h"

#include "platform/gdi/PrintServer.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Timers.h"
#include "platform/ui/Window.h"

#include <poll.h>

#include <chrono>
#include <thread>

namespace ui {

namespace {

// The thread whose loop runs the windows: the one that loaded the window system.
const std::thread::id g_printWaitThread = std::this_thread::get_id();

constexpr UINT_PTR kPrintWaitLimitTimer = 1;

bool PrintWaitReadable(int descriptor, int milliseconds) {
    pollfd ready{descriptor, POLLIN, 0};
    return ::poll(&ready, 1, milliseconds) > 0;
}

// How long the window waits before it asks the request to give up, and then before it goes
// whatever the request does: beyond the patience, the connection's own time to give up.
UINT PrintWaitLimit(int checks) {
    const auto patience = gdi::PrintServerPatience();
    return static_cast<UINT>(checks == 0 ? (patience * 2 + std::chrono::seconds(2)).count()
                                         : std::chrono::milliseconds(2000).count());
}

void WaitForPrintServerWithWindow(const gdi::PrintServerWait& wait) {
    if (wait.ended() ||
        PrintWaitReadable(wait.readyDescriptor, static_cast<int>(kPrintServerWaitDelay)))
        return;
    DialogTemplate box;
    box.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER;
    box.exStyle = WS_EX_DLGMODALFRAME;
    box.caption = kPrintServerWaitCaption;
    box.cx = 220;
    box.cy = 58;
    box.items = {LText(wait.text, kPrintServerWaitText, 7, 7, 206, 24, SS_NOPREFIX),
                 PushButton("取消", IDCANCEL, 85, 37, 50, 14)};
    int watch = 0;
    int stall = 0;
    int limits = 0;
    const int descriptor = wait.readyDescriptor;
    auto proc = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            watch = AddDescriptorWatch(descriptor, [dialog] { EndDialog(dialog, IDOK); });
            // A loop on the tests' virtual clock, which waits for nothing real, waits here for a
            // moment at a time while the request runs.
            stall = AddStallHandler([descriptor] {
                PrintWaitReadable(descriptor, 50);
                return true;
            });
            SetTimer(dialog, kPrintWaitLimitTimer, PrintWaitLimit(0), nullptr);
            if (wait.ended())
                EndDialog(dialog, IDOK);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) != IDCANCEL)
                return FALSE;
            // The request ends soon after it is asked to give up; the window goes with it.
            wait.cancel();
            SetDlgItemText(dialog, kPrintServerWaitText, "正在取消……");
            EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
            return TRUE;
        case WM_TIMER:
            if (wParam != kPrintWaitLimitTimer)
                return FALSE;
            if (++limits > 1) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            wait.cancel();
            SetTimer(dialog, kPrintWaitLimitTimer, PrintWaitLimit(limits), nullptr);
            return TRUE;
        case WM_DESTROY:
            KillTimer(dialog, kPrintWaitLimitTimer);
            RemoveDescriptorWatch(watch);
            RemoveStallHandler(stall);
            return FALSE;
        default:
            return FALSE;
        }
    };
    DialogBoxIndirectParam(nullptr, &box, GetActiveWindow(), proc, 0);
}

void WaitForPrintServer(const gdi::PrintServerWait& wait) {
    if (std::this_thread::get_id() == g_printWaitThread) {
        WaitForPrintServerWithWindow(wait);
        return;
    }
    PrintWaitReadable(wait.readyDescriptor, static_cast<int>(PrintWaitLimit(0)));
}

[[maybe_unused]] const bool g_printWaiterInstalled = [] {
    InstallPrintServerWaiter();
    return true;
}();

} // namespace

void InstallPrintServerWaiter() {
    gdi::SetPrintServerWaiter(WaitForPrintServer);
}

} // namespace ui
