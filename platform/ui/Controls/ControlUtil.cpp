#include "platform/ui/impl/ControlUtil.h"

#include "platform/ui/Controls/ControlMessages.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

namespace ui::impl {

HFONT ControlFont(const ControlState* state) {
    if (state && state->font)
        return state->font;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void NotifyParent(HWND control, WORD code) {
    ui::NotifyParent(control, code);
}

HBRUSH ControlColors(HWND control, HDC dc, UINT message) {
    HWND parent = GetParent(control);
    LRESULT brush = parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control))
                           : 0;
    if (!brush)
        brush = DefWindowProc(control, message, reinterpret_cast<WPARAM>(dc),
                              reinterpret_cast<LPARAM>(control));
    return reinterpret_cast<HBRUSH>(brush);
}

bool HandleFontMessage(HWND hwnd, ControlState* state, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result) {
    if (!state)
        return false;
    if (message == WM_SETFONT) {
        state->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(state->font);
        return true;
    }
    return false;
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

} // namespace ui::impl

namespace ui {

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent)
        return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                reinterpret_cast<LPARAM>(control));
}

LRESULT AnswerGetSel(WPARAM wParam, LPARAM lParam, int start, int end) {
    if (wParam)
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
    if (lParam)
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
    if (start > 0xFFFF || end > 0xFFFF)
        return -1;
    return MAKELRESULT(static_cast<WORD>(start), static_cast<WORD>(end));
}

} // namespace ui
