#include "app/grid/EditEnding.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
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

LRESULT RefuseBoxText(CWnd& owner, HWND box, const CString& reason, bool& telling) {
    if (reason.IsEmpty())
        return kNoEditUnderWay;
    telling = true;
    owner.MessageBox(reason, nullptr, MB_OK | MB_ICONEXCLAMATION);
    telling = false;
    if (::IsWindow(box)) {
        ::SetFocus(box);
        ::SendMessage(box, EM_SETSEL, 0, -1);
    }
    return kEditRefused;
}
