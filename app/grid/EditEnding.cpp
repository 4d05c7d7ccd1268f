/*
 * Ends the edits under way in a window and the windows below it, or stores their text for a copy,
 * by sending them messages. EndEditsUnderWay stops at the first refusal, while StoreTypingForCopy
 * goes through the whole list of windows and records stored and refused texts alike. That record
 * must go to TakeBackTypingForCopy for the cells to get their earlier text back. During both steps
 * QuietStores answers message boxes with their default button and IsStoringTypingForCopy is true.
 */
#include "app/grid/EditEnding.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace {

// A count rather than a flag, so that the end of a nested QuietStores does not end the quiet of
// the outer one.
int g_storingForCopy = 0;

// While typing is stored for a copy, no message reaches the user: a box is answered as Enter
// answers it.
class QuietStores {
public:
    QuietStores()
        : m_previous(ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT type) {
              return ui::DefaultMessageBoxButton(type);
          })) {
        ++g_storingForCopy;
    }
    ~QuietStores() {
        --g_storingForCopy;
        // Puts back the hook found at the start, so nested guards have to end in reverse order, as
        // scopes do.
        ui::SetMessageBoxHook(std::move(m_previous));
    }
    QuietStores(const QuietStores&) = delete;
    QuietStores& operator=(const QuietStores&) = delete;

private:
    ui::MessageBoxHook m_previous;
};

// The window and every window below it, in the order EnumChildWindows gives.
std::vector<HWND> WindowsFrom(HWND top) {
    std::vector<HWND> windows;
    if (!top || !::IsWindow(top))
        return windows;
    windows.push_back(top);
    ::EnumChildWindows(top, [&windows](HWND window) {
        windows.push_back(window);
        return true;
    });
    return windows;
}

} // namespace

bool EndEditsUnderWay(HWND top) {
    if (!top || !::IsWindow(top))
        return true;
    if (::SendMessage(top, WM_ENDEDITUNDERWAY, 0, 0) == kEditRefused)
        return false;
    bool ended = true;
    ::EnumChildWindows(top, [&ended](HWND window) {
        // A false result stops the enumeration, so windows after a refusal get no message.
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
    // The box may have been destroyed while the message was open.
    if (::IsWindow(box)) {
        ::SetFocus(box);
        ::SendMessage(box, EM_SETSEL, 0, -1);
    }
    return kEditRefused;
}

bool HasTypingUnderWay(HWND top) {
    for (HWND window : WindowsFrom(top))
        if (::SendMessage(window, WM_EDITFORCOPY, kHasTyping, 0) == kEditEnded)
            return true;
    return false;
}

std::vector<TypedEdit> StoreTypingForCopy(HWND top) {
    std::vector<TypedEdit> edits;
    QuietStores quiet;
    for (HWND window : WindowsFrom(top)) {
        if (::SendMessage(window, WM_EDITFORCOPY, kHasTyping, 0) != kEditEnded)
            continue;
        TypedEdit edit;
        const LRESULT answer = ::SendMessage(window, WM_EDITFORCOPY, kStoreTyping,
                                             reinterpret_cast<LPARAM>(&edit));
        if (answer == kNoEditUnderWay)
            continue;
        edit.window = window;
        edit.refused = answer == kEditRefused;
        edits.push_back(std::move(edit));
    }
    return edits;
}

void TakeBackTypingForCopy(const std::vector<TypedEdit>& edits) {
    QuietStores quiet;
    // Last first, so that when two stores touched the same cell, its oldest text is the one that
    // remains.
    for (auto it = edits.rbegin(); it != edits.rend(); ++it)
        if (!it->refused && ::IsWindow(it->window))
            ::SendMessage(it->window, WM_EDITFORCOPY, kTakeBackTyping,
                          reinterpret_cast<LPARAM>(&*it));
}

bool IsStoringTypingForCopy() {
    return g_storingForCopy > 0;
}
