// Answers the controls give alike, for controls of this module and of others (the rich-edit
// control): the parent told of a notification, text copied out for WM_GETTEXT and the like, the
// selection for EM_GETSEL, and the dialog code of a text field.
#pragma once

#include "platform/ui/Window.h"

#include <string_view>

namespace ui {

// WM_COMMAND with the notification code to the control's parent.
void NotifyParent(HWND control, WORD code);

// Copies the UTF-8 text into the buffer of `size` bytes (lParam of WM_GETTEXT) as far as whole
// characters fit, with its NUL; returns the bytes copied.
LRESULT CopyTextOut(std::string_view text, WPARAM size, LPARAM buffer);

// EM_GETSEL's answer: start and end into the DWORDs wParam and lParam point to (when they do),
// and MAKELONG(start, end), or -1 when either passes 65535.
LRESULT AnswerGetSel(WPARAM wParam, LPARAM lParam, int start, int end);

// WM_GETDLGCODE of a text field (lParam: the message the dialog asks about, or none). A
// multi-line field takes every key, Enter and Escape among them, except a plain Tab, which moves
// on to the next control as in every dialog: tabbing through a dialog never changes a field.
LRESULT TextFieldDialogCode(bool multiLine, LPARAM lParam);

} // namespace ui
