// Message boxes of the report modules and the error pattern of their entry points. Every box
// goes through one replaceable handler: the window system installs the real message box, tests
// install a recorder; by default it is the window system's message box (which its own hook can
// answer) owned by the active window.
#pragma once

#include "reuse/FVException.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/ui/MessageBox.h"

#include <functional>

namespace FVReuse {

// The message-box flags and answers are the window system's.
using ::IDCANCEL;
using ::IDNO;
using ::IDOK;
using ::IDYES;
using ::MB_ICONERROR;
using ::MB_ICONEXCLAMATION;
using ::MB_ICONINFORMATION;
using ::MB_ICONQUESTION;
using ::MB_OK;
using ::MB_OKCANCEL;
using ::MB_YESNO;

// The caption of every box the report modules show.
inline constexpr const char* kMessageCaption = "FolvoReport";

// Shows a modal box owned by the active window; returns the button pressed.
using MessageBoxHandler =
    std::function<int(const CString& text, const CString& caption, UINT type)>;

// Installs a handler (an empty one restores the default) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The text with the caption "FolvoReport" and the given flags; returns the button pressed.
int ShowMessage(const char* text, UINT flags);
// The module's string-table text of the id (empty when it has none; the box is still shown).
int ShowMessageById(UINT id, UINT flags);

// The error pattern of an entry point: runs the operation; a CFVException shows its text with
// exceptionIcon, any other exception shows the string unknownErrorId with the error icon. True
// when the operation finished; the caller then returns S_OK, otherwise its failure code. Nothing
// is rolled back: the object keeps whatever state the operation reached.
template <class Operation>
bool GuardEntryPoint(Operation&& operation, UINT exceptionIcon = MB_ICONERROR,
                     UINT unknownErrorId = IDS_FV_UNKNOWN_ERROR) {
    try {
        operation();
        return true;
    } catch (const CFVException& e) {
        ShowMessage(e.GetText(), exceptionIcon);
    } catch (...) {
        ShowMessageById(unknownErrorId, MB_ICONERROR);
    }
    return false;
}

} // namespace FVReuse
