// Message boxes. MessageBox shows the text with the buttons and the icon the type asks for and
// returns the button chosen. A hook answers instead (tests answer message boxes this way); with no
// hook and no display the box is written to standard error and answered with its default button.
// While the program is ending (a quit waits, MessageLoop.h) no box is shown, asked of a hook or
// written: each takes the answer Escape gives.
// A box never grows past the work area: a text taller than it allows scrolls in a read-only box
// above the buttons, and Ctrl+C copies the whole message.
#pragma once

#include "platform/ui/Window.h"

#include <functional>

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The owner is disabled while the box is up. A null caption shows "Error".
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The alert sound of the type (0 or a message box icon): the presenter rings the screen's bell
// (the X11 presenter's XBell). Beeps are also counted, so that tests see a refused input.
BOOL MessageBeep(UINT type);

namespace ui {

// Answers message boxes instead of showing them; a hook returning 0 lets the box show. Returns
// the previous hook.
using MessageBoxHook =
    std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
// The button a box of the type answers with Enter (its default button).
int DefaultMessageBoxButton(UINT type);
// How many times MessageBeep was called in the process.
int MessageBeepCount();

} // namespace ui
