#include "app/grid/EditEnding.h"

#include "platform/ui/Window.h"

bool EndEditsUnderWay(HWND top) {
    if (!top || !::IsWindow(top))
        return true;
    if (::SendMessage(top, WM_ENDEDITUNDERWAY, 0, 0) == kEditRefused)
        return false;
    bool ended = true;
    ::EnumChildWindows(top, [&ended](HWND window) {
        ended = ::SendMessage(window, WM_ENDEDITUNDERWAY, 0, 0) != kEditRefused;
        return ended;
    });
    return ended;
}
