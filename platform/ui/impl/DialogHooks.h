// Hooks of the dialog manager, internal: one for the next modal dialog (the common dialogs use it
// so that a test, or any answering code, can act on the dialog once it is up, before its loop
// runs), the focus change every dialog around the new focus remembers, and what the presenter
// tells the window manager of a dialog.
#pragma once

#include "platform/ui/Window.h"

#include <functional>
#include <optional>

namespace ui::impl {

// Runs once, for the next modal dialog only (a dialog that dialog opens does not take it).
void SetNextDialogShownHook(std::function<void(HWND dialog)> hook);
void RunDialogShownHook(HWND dialog);

// Whether the window is a dialog that runs its own modal loop (DialogBox and the dialogs made
// through it: message boxes, common dialogs).
bool IsModalDialog(HWND dialog);
// The size a top-level dialog's template made its window; nothing for any other window.
std::optional<SIZE> DialogTemplateSize(HWND dialog);

// The keyboard went to the window: each dialog it lies in remembers it as the control to give the
// keyboard back to.
void NoteFocusInDialogs(HWND focus);

} // namespace ui::impl
