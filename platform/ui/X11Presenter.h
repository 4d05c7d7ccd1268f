// The X11 presenter: each top-level window is an X window (override-redirect for pop-ups without
// a caption: menus, drop-down lists, tooltips), its pixels put from the window's surface in
// requests that wait for no answer (through cairo on a screen that is not 24-bit true colour) and
// stacked as the window list stacks them (a window raised brings the windows in front of it in the
// list up again after it). A window activated gets the keyboard: a window manager that activates
// windows on request (EWMH _NET_ACTIVE_WINDOW) is asked to, otherwise the focus is set directly;
// so does the active window clicked while another program has the keyboard.
// Under a window manager a window says what it is and asks to be maximised rather than covering
// the screen, and a framed window is kept in the work area (impl/X11WindowManager.h); without one
// windows stand where the program puts them. Keyboard and mouse become input events (keysyms to
// virtual keys; typed text, also from an XIM input method told where the caret is,
// impl/X11InputMethod.h, in UTF-8), the window manager's close button becomes WM_CLOSE, and the
// CLIPBOARD
// selection carries text and registered formats to and from other programs (impl/X11Clipboard.h).
// A broken connection to the X server does not end the process: the presenter reports
// ScreenLost() and the program goes on without a screen (Presenter.h). X protocol errors are
// logged and ignored. Nothing outside the presenter includes Xlib.
#pragma once

#include "platform/ui/Presenter.h"

#include <memory>

namespace ui {

// Null when the display cannot be opened (display null: $DISPLAY).
std::unique_ptr<Presenter> CreateX11Presenter(const char* display = nullptr);

} // namespace ui
