// The PRIMARY selection: the text the user selected last, in this program or in another one, which
// a middle click pastes into a text box. A box takes it while it holds a selection the user made
// (with the mouse, Shift and the keys, Ctrl+A), never one the program set, and never from a
// password box; it gives it up when its selection empties and when it goes. What it offers is
// asked of the box each time the text is wanted, so that it is what the box shows selected.
// Another program that takes the selection leaves the box and its selection as they are.
//
// The presenter offers it to other programs and reads theirs (on X, the PRIMARY selection, by the
// same road as the clipboard's: Presenter.h); without a screen the program keeps a PRIMARY of its
// own. A read that fails is told in a message box once the input given meanwhile has gone where
// it was given (the keys typed while the other program was waited for land in their box first;
// RunAfterInputGiven), as a failed paste of the clipboard is.
#pragma once

#include "platform/ui/Window.h"

#include <functional>
#include <optional>
#include <string>

// WM_PASTE's wParam for a paste of the PRIMARY selection (a middle click), its lParam the
// character position where it goes; 0 pastes the clipboard over the selection. A control that
// checks what may be pasted into it sees both at WM_PASTE.
constexpr WPARAM PASTE_PRIMARY = 1;

namespace ui {

// The box's selected text as UTF-8; nothing once it has none.
using SelectedText = std::function<std::optional<std::string>()>;

// The box takes the selection (again) with its selected text; another box of the program that
// held it no longer does.
void TakePrimarySelection(HWND box, SelectedText selectedText);
// The box gives the selection up, when it holds it.
void ReleasePrimarySelection(HWND box);
HWND GetPrimarySelectionOwner();
// The selection's text: this program's box's, or another program's; nothing when no one holds
// one (or the other program's could not be had: the user is told why). UTF-8, as it came:
// controls keep of it what they keep of any pasted text.
std::optional<std::string> GetPrimarySelectionText(HWND reader);

// For presenters: the text this program offers, and the news that another program took the
// selection.
std::optional<std::string> LocalPrimaryText();
void PrimaryTakenByOtherProgram();

} // namespace ui
