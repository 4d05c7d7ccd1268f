// Helpers shared by the standard controls. Internal.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/WindowClass.h"

namespace ui::impl {

// State every control keeps: its font (WM_SETFONT; null means the default GUI font).
struct ControlState : WindowExtension {
    HFONT font = nullptr;
};

HFONT ControlFont(const ControlState* state);
// WM_COMMAND with the notification code to the control's parent.
void NotifyParent(HWND control, WORD code);
// Asks the parent for the colours (WM_CTLCOLOR*), setting them on dc; the default colours when
// the parent has none.
HBRUSH ControlColors(HWND control, HDC dc, UINT message);
// WM_SETFONT / WM_GETFONT for a control state; true when handled.
bool HandleFontMessage(HWND hwnd, ControlState* state, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result);
DWORD StyleOf(HWND hwnd);

} // namespace ui::impl
