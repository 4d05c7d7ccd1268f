// Opening a file or a web address with the desktop's opener, and hearing when it could not:
// the opener (the program that LOMB_DESKTOP_OPENER names, else "xdg-open") is started at once and
// watched; when it cannot start, or ends unsuccessfully within its first seconds (no browser or
// other program is registered for the target), the failure callback runs from the message loop,
// so that the caller can say what could not be opened and where it is.
#pragma once

#include "platform/base/CString.h"

#include <functional>

// Starts the opener on the target. `failed` runs once when the opener does not open it; it runs
// at once when the opener cannot be started (false is then returned as well).
bool OpenWithDesktop(const CString& target, std::function<void()> failed);
