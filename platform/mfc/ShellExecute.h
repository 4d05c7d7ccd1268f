// Opening a document, a web address or a mail link with the user's preferred program, as the
// file manager would, and running the desktop's tools; never through a shell, so a name is
// always one argument and never a command.
#pragma once

#include "platform/base/CString.h"
#include "platform/ui/Messages.h"

#include <functional>
#include <vector>

// Results of ShellExecute at or below 32.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_NOASSOC = 31;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;

// The "open" verb (a null verb means the same) on a file, folder or URL ("http:", "mailto:" ...)
// with the desktop's opener (xdg-open), which runs on its own. A file is looked up from the
// current folder; one that does not exist is not opened. Parameters and folder are not used.
// The show command is the caller's wish only. Returns a value above 32 when the opener started.
INT_PTR ShellExecute(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                     int showCommand);

// Runs the program (looked up in PATH) with the arguments, its output discarded. Waiting, the
// result is its exit status; not waiting, 0 once it started (it is reaped when it ends). -1 when
// it could not be started.
int AfxRunProgram(const char* program, const std::vector<CString>& arguments, bool wait);

// Tests see what would be opened instead of opening it: the hook gets the target and answers
// whether it "started".
using ShellOpenHook = std::function<bool(const CString& target)>;
void AfxSetShellOpenHook(ShellOpenHook hook);
