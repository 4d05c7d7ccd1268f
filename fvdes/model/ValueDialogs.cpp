/*
 * Builds and runs two modal dialogs from in-memory templates: one edits a multi-line text, the
 * other reports a refused property value and returns the user's choice. Both are owned by the
 * active window and share one template builder. The text dialog writes to the caller's string only
 * on OK after an edit. The refusal dialog fits itself to its message while initialising, before it
 * appears, and reduces its outcome to OK or Cancel.
 */
#include "fvdes/model/ValueDialogs.h"

#include "fvdes/model/InplaceEditors.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/Window.h"

#include <string>
#include <vector>

namespace fvdes {

namespace {

using namespace ui;

// Sizes are in dialog units, not pixels, and the item list is taken by value so that it can be
// moved into the template.
DialogTemplate ValueDialogTemplate(int cx, int cy, const char* caption,
                                   std::vector<DialogItemTemplate> items) {
    DialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.caption = std::string(caption) + " - FolvoReport";
    dialog.items = std::move(items);
    return dialog;
}

// A multi-line text edited in a dialog of that caption: true and the text for OK when the user
// changed it.
bool RunTextDialog(HWND owner, const char* caption, CString& text) {
    const DialogTemplate dialog = ValueDialogTemplate(
        260, 150, caption,
        {
            EditText(IDC_TEXT_EDIT, 7, 7, 246, 114,
                     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP),
            DefPushButton("确定", IDOK, 146, 129, 50, 14),
            PushButton("取消", IDCANCEL, 203, 129, 50, 14),
        });
    bool modified = false;
    CString edited;
    HWND shown = nullptr;
    // Gives the text typed so far, or nothing while the dialog is not up or its text is
    // unmodified. It holds `shown` by reference, so `shown` is declared first and outlives it.
    const FVRowDialogTyping typing([&shown]() -> std::optional<CString> {
        if (!shown || !SendDlgItemMessage(shown, IDC_TEXT_EDIT, EM_GETMODIFY, 0, 0))
            return std::nullopt;
        return GetWindowText(GetDlgItem(shown, IDC_TEXT_EDIT));
    });
    const INT_PTR result = DialogBoxIndirectParam(
        nullptr, &dialog, owner,
        [&](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                SetDlgItemText(window, IDC_TEXT_EDIT, text.c_str());
                // Filling the box must not count as an edit; the modify flag starts clear and only
                // the user's changes set it.
                SendDlgItemMessage(window, IDC_TEXT_EDIT, EM_SETMODIFY, FALSE, 0);
                shown = window;
                return TRUE;
            }
            // The callback above must not query a window that is going away.
            if (message == WM_DESTROY)
                shown = nullptr;
            if (message != WM_COMMAND)
                return FALSE;
            const int id = LOWORD(wParam);
            if (id == IDOK) {
                // Flag and text are read here because the edit control no longer exists once
                // DialogBoxIndirectParam returns.
                modified = SendDlgItemMessage(window, IDC_TEXT_EDIT, EM_GETMODIFY, 0, 0) != 0;
                edited = GetWindowText(GetDlgItem(window, IDC_TEXT_EDIT));
            }
            if (id == IDOK || id == IDCANCEL) {
                EndDialog(window, id);
                return TRUE;
            }
            return FALSE;
        },
        0);
    // OK without an edit ends like Cancel: false, with the caller's text untouched.
    if (result != IDOK || !modified)
        return false;
    text = edited;
    return true;
}

// The refusal's text wraps within its width; the text, and the dialog with its buttons below
// it, grow down so that every line of a long refusal (one line per value refused) shows.
void FitCommitErrorText(HWND dialog) {
    HWND text = GetDlgItem(dialog, IDC_COMMIT_ERROR_TEXT);
    RECT area{};
    GetWindowRect(text, &area);
    MapWindowPoints(nullptr, dialog, &area);
    // The width is fixed to the control's and the height starts at 0; DT_CALCRECT then draws
    // nothing and only extends the bottom to fit the wrapped lines. The control's own font must be
    // selected first, or the height would be that of another font.
    RECT measured{0, 0, area.right - area.left, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(text, WM_GETFONT, 0, 0)));
    DrawText(dc, GetWindowText(text).c_str(), -1, &measured,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Only growth is applied; a short message keeps the template's layout. With a control 60
    // pixels high and text needing 100, growth is 40: the text and the dialog get 40 taller, the
    // buttons move down 40 and the dialog's top moves up 20.
    const int growth = (measured.bottom - measured.top) - (area.bottom - area.top);
    if (growth <= 0)
        return;
    SetWindowPos(text, nullptr, 0, 0, area.right - area.left, area.bottom - area.top + growth,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (int id : {IDOK, IDCANCEL}) {
        HWND button = GetDlgItem(dialog, id);
        RECT place{};
        GetWindowRect(button, &place);
        // GetWindowRect gives screen coordinates, while SetWindowPos places a child in its
        // parent's client coordinates.
        MapWindowPoints(nullptr, dialog, &place);
        SetWindowPos(button, nullptr, place.left, place.top + growth, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT frame{};
    GetWindowRect(dialog, &frame);
    // Still centred on the owner: half the growth above, half below.
    SetWindowPos(dialog, nullptr, frame.left, frame.top - growth / 2, frame.right - frame.left,
                 frame.bottom - frame.top + growth, SWP_NOZORDER);
}

} // namespace

int RunCommitErrorDialog(const CString& message) {
    const DialogTemplate dialog = ValueDialogTemplate(
        230, 86, "提交属性值",
        {
            Control("", IDC_COMMIT_ERROR_ICON, "STATIC", SS_ICON, 10, 10, 21, 20),
            LText("提交属性值失败", IDC_COMMIT_ERROR_TITLE, 34, 10, 188, 10),
            LText(message.str(), IDC_COMMIT_ERROR_TEXT, 34, 24, 188, 34),
            DefPushButton("确定", IDOK, 116, 65, 50, 14),
            PushButton("取消", IDCANCEL, 172, 65, 50, 14),
        });
    const INT_PTR result = DialogBoxIndirectParam(
        nullptr, &dialog, GetActiveWindow(),
        [](HWND window, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                // A refused value is a warning: the user's value was not taken.
                SendDlgItemMessage(window, IDC_COMMIT_ERROR_ICON, STM_SETICON,
                                   reinterpret_cast<WPARAM>(LoadIcon(nullptr, IDI_WARNING)), 0);
                FitCommitErrorText(window);
                return TRUE;
            }
            if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                EndDialog(window, LOWORD(wParam));
                return TRUE;
            }
            return FALSE;
        },
        0);
    // Everything but OK, including a dialog that could not be created, is reported as Cancel.
    return result == IDOK ? IDOK : IDCANCEL;
}

bool RunTextEditDialog(const FVElementList&, CString& text) {
    return RunTextDialog(GetActiveWindow(), "编辑文本", text);
}

} // namespace fvdes
