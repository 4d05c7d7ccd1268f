/*
 * Picks out the Tab and Enter messages a control offers its container and gathers the modifiers
 * that go with them.
 */
#include "platform/ui/WindowedControl.h"

#include "platform/ui/Keys.h"

namespace ui {

bool IsHostKey(UINT message, WPARAM key) {
    return message >= WM_KEYDOWN && message <= WM_KEYDOWN + 8 &&
           (key == VK_TAB || key == VK_RETURN);
}

DWORD HostKeyModifiers() {
    DWORD modifiers = 0;
    // A negative state means the key is down.
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= KEYMOD_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= KEYMOD_CONTROL;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= KEYMOD_ALT;
    return modifiers;
}

} // namespace ui
