/*
 * Builds a dialog template in memory and runs it modally, with one lambda standing between the
 * window messages and the caller's handler.
 */
#include "fvdes/control/DesignerDialogs.h"

#include "platform/ui/Input.h"

#include <string>

namespace fvdes {

ui::DialogTemplate DesignerDialogTemplate(int cx, int cy, const char* caption,
                                          std::vector<ui::DialogItemTemplate> items,
                                          DWORD extraStyle) {
    ui::DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | extraStyle;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = std::string(caption) + " - FolvoReport";
    dialog.items = std::move(items);
    return dialog;
}

INT_PTR RunDesignerDialog(const ui::DialogTemplate& dialog,
                          const std::function<INT_PTR(HWND, UINT, WPARAM)>& handler) {
    // The lambda holds the handler by reference, which works because the call returns only after
    // the dialog has ended.
    return DialogBoxIndirectParam(
        nullptr, &dialog, GetActiveWindow(),
        [&handler](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            // Any nonzero answer counts as handled, so a handler that refuses the input on IDOK
            // must answer nonzero to keep the dialog open.
            if (handler(window, message, wParam))
                return TRUE;
            if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                EndDialog(window, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        },
        0);
}

} // namespace fvdes
