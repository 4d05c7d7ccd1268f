// What the designer's own dialogs share: their template (modal, centred on the owner, the caption
// ending with " - FolvoReport") and their modal run, owned by the active window.
#pragma once

#include "platform/ui/Dialog.h"

#include <functional>
#include <vector>

namespace fvdes {

ui::DialogTemplate DesignerDialogTemplate(int cx, int cy, const char* caption,
                                          std::vector<ui::DialogItemTemplate> items,
                                          DWORD extraStyle = 0);

// The handler sees every message first; IDOK and IDCANCEL it leaves (answering FALSE) end the
// dialog with their id. The answer is the dialog's result.
INT_PTR RunDesignerDialog(const ui::DialogTemplate& dialog,
                          const std::function<INT_PTR(HWND, UINT, WPARAM)>& handler);

} // namespace fvdes
