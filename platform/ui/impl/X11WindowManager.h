// The X11 presenter's side of the window manager (ICCCM, EWMH): whether one runs and what it
// supports, the work area it leaves for windows and the frames it puts around them, and the
// properties by which a top-level X window tells it what the window is: the program's class and
// process, a dialog (modal or not), its smallest and largest size, maximised or not, where it
// stands. What another client wrote on the root or on a window is read as hostile: types and
// counts are checked, and values outside the screen are not used.
//
// Nothing here waits long for the window manager: the frame of a window is asked for when the
// window is made and read when it is needed, with a bounded wait.
#pragma once

#include "platform/base/Types.h"

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

namespace ui::impl {

// The widths of the frame around a window: its borders and its title bar.
struct FrameExtents {
    long left = 0;
    long right = 0;
    long top = 0;
    long bottom = 0;
};

// What a top-level window is, as the window manager is told.
struct WindowRole {
    bool dialog = false;
    bool modal = false;
    bool maximized = false;
};

// The sizes the window may be given (window sizes, not counting the frame) and where the program
// placed it.
struct SizeHints {
    POINT position{0, 0};
    SIZE smallest{1, 1};
    std::optional<SIZE> largest; // none: as large as the window manager allows
};

class X11WindowManager {
public:
    // lost: the presenter's flag of a broken connection, which Xlib sets inside any call.
    X11WindowManager(Display* display, ::Window root, const bool& lost);

    // Whether a window manager runs that names itself on the root (EWMH) and lists the hint among
    // those it supports. Asked each time: a window manager may start or end while the program
    // runs.
    bool Supports(Atom hint);
    bool ActivatesWindows() { return Supports(m_activeWindow); }
    bool MaximizesWindows() {
        return Supports(m_stateMaximizedVert) && Supports(m_stateMaximizedHorz);
    }
    bool Running();

    // The work area of the current desktop; the whole screen when no window manager gives one.
    RECT WorkArea();
    // The frame around the window: read from the window when the window manager told it, else
    // asked for and waited on briefly; none where no window manager runs.
    FrameExtents Frame(::Window window);
    // Asks the window manager for the frame it will put around the window, without waiting
    // (EWMH _NET_REQUEST_FRAME_EXTENTS), so that it is known by the time the window is shown.
    void RequestFrame(::Window window);

    // Properties set once on each top-level X window: the program's class and process.
    void Identify(::Window window, const std::string& program);
    // The window's kind and its states; a mapped window's states change through the window
    // manager, an unmapped one's through its property.
    void SetRole(::Window window, const WindowRole& role, const WindowRole& before, bool mapped);
    // Whether the window manager keeps the window maximised now (its state on the window).
    std::optional<bool> MaximizedState(::Window window);
    void SetSizeHints(::Window window, const SizeHints& hints);
    // Asks the window manager to activate the window for the application (EWMH), as the user's
    // latest input at `userTime` allows; `current` is the program's window with the keyboard.
    void RequestActivation(::Window window, Time userTime, ::Window current);

    Atom StateAtom() const { return m_state; }
    Atom FrameAtom() const { return m_frameExtents; }

private:
    // The 32-bit items of a property of the type, at most `limit`; none when it is absent, of
    // another type or format, or the connection broke.
    std::optional<std::vector<long>> Cardinals(::Window window, Atom property, Atom type,
                                               long limit);
    ::Window WindowProperty(::Window window, Atom property);
    void ChangeState(::Window window, bool add, Atom first, Atom second = None);
    RECT Screen() const;

    Display* m_display;
    ::Window m_root;
    const bool& m_lost;
    Atom m_supported;
    Atom m_check;
    Atom m_activeWindow;
    Atom m_workArea;
    Atom m_currentDesktop;
    Atom m_frameExtents;
    Atom m_requestFrameExtents;
    Atom m_state;
    Atom m_stateMaximizedVert;
    Atom m_stateMaximizedHorz;
    Atom m_stateModal;
    Atom m_windowType;
    Atom m_typeNormal;
    Atom m_typeDialog;
    Atom m_pid;
};

} // namespace ui::impl
