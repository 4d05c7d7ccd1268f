// Presenters show the windows that live in memory. The window system paints every visible
// top-level window into a surface of its own (see Painting.h); a presenter puts those surfaces on
// a screen and turns the screen's input into input events (Input.h).
//
// The null presenter shows nothing and has no input of its own: tests and programs without a
// display use it. The X11 presenter (X11Presenter.h) shows each top-level window as an X window.
//
// A screen can go away while the program runs (the X server ends, a forwarded connection drops).
// The program goes on without it: the null presenter takes over, windows keep existing and
// messages keep flowing, and the application is told once so that it can save its work.
#pragma once

#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <poll.h>

struct HICON__;

namespace ui {

// The selections that carry data between programs: the clipboard (copy and paste) and PRIMARY,
// the text the user selected last, which a middle click pastes (PrimarySelection.h).
enum class Selection { Clipboard, Primary };

// What another program's clipboard offers: text, and formats by the names they are registered
// under (RegisterClipboardFormat). A program that does not say what it offers is taken to offer
// text.
struct ClipboardOffer {
    bool text = false;
    std::vector<std::string> names;
};

// One format read from another program's clipboard. No bytes and no failure: the program has no
// such data. A failure says in the user's words why the data did not arrive; `source` tells one
// copy in another program from the next, so that the same failure of the same copy is told once
// (0: a copy not known, told every time).
struct ClipboardReading {
    std::optional<std::string> bytes;
    std::string failure;
    unsigned long long source = 0;
};

class Presenter {
public:
    virtual ~Presenter() = default;

    virtual const char* Name() const = 0;
    virtual SIZE ScreenSize() const = 0;
    // The screen's dots per inch as the desktop sets it; 96 where it says none.
    virtual int ScreenDpi() const { return 96; }
    // The part of the screen for windows: the screen less what a window manager keeps for its
    // panels and docks (its work area). The whole screen where no window manager runs.
    virtual RECT WorkArea() { return ScreenRect(); }
    // Where a top-level window goes when it is maximised (window rectangle, screen coordinates):
    // the work area less the frame the window manager puts around the window, the whole screen
    // where no window manager maximises windows.
    virtual RECT MaximizedWindowRect(HWND /*topLevel*/) { return ScreenRect(); }

    // A top-level window was created, shown or hidden, moved or resized, retitled, destroyed.
    // WindowCreated comes once the window's WM_CREATE has answered; a window shown (and
    // activated) while it was being created is shown (and activated) right after it.
    virtual void WindowCreated(HWND /*topLevel*/) {}
    virtual void WindowShown(HWND /*topLevel*/, bool /*visible*/) {}
    // A shown top-level window came to the top of the others (activated, shown, brought to the
    // top): the screen stacks it so, with the windows TopLevelWindows() lists in front of it
    // (its owned windows, topmost ones) in front of it again, so that what the user sees in front
    // is where the mouse goes.
    virtual void WindowRaised(HWND /*topLevel*/) {}
    virtual void WindowMoved(HWND /*topLevel*/, const RECT& /*screenRect*/) {}
    virtual void WindowTextChanged(HWND /*topLevel*/) {}
    // A window was activated, or the active window asked for the foreground again
    // (SetForegroundWindow): the screen gives it the keyboard, through the window manager where
    // one runs.
    virtual void WindowActivated(HWND /*topLevel*/) {}
    virtual void WindowDestroyed(HWND /*topLevel*/) {}
    // Part of a top-level window's surface or overlay changed (window coordinates).
    virtual void SurfaceChanged(HWND /*topLevel*/, const RECT& /*area*/) {}
    // Shows changed surfaces; the message loop calls it before it waits.
    virtual void Flush() {}

    // Rings the screen's bell (MessageBeep); a presenter without one stays silent.
    virtual void Beep() {}

    // The caret moved, came or went: its rectangle in the coordinates of the top-level window
    // that shows it, or no window. An input method opens what it shows beside the caret.
    virtual void CaretMoved(HWND /*topLevel*/, const RECT& /*caret*/) {}
    // A modal keyboard loop (an open menu) began or ended: while one runs the keys go to the
    // loop, not to an input method's composition; the input method has the keyboard again, in
    // the state the user left it, once the last loop ended. Loops may nest.
    virtual void KeyboardLoop(bool /*running*/) {}
    // Whether the keys go through an input method that answers: one took the program up and has
    // not stopped answering since (WM_INPUTMETHODNOTICE tells the windows when that changes).
    virtual bool InputMethodAnswers() const { return false; }
    // Whether input the user gave is still on its way to the queue: keys handed to an input method
    // that has not answered them yet, the input held behind them, and what an input method may
    // still send a moment after it answered. What comes of it, the input method's text or the
    // keys as they are, reaches the queue from a later Wait.
    virtual bool HoldsInput() const { return false; }

    virtual void CursorChanged(HICON__* /*cursor*/) {}
    virtual void CaptureChanged(HWND /*capture*/) {}
    virtual void MoveCursor(POINT /*screen*/) {}

    // Data copied in this process, or text selected in it (true), or the selection given up
    // (false). A presenter with a system clipboard offers the data to other programs
    // (ui::LocalClipboardData, ui::LocalPrimaryText).
    virtual void SelectionOwned(Selection /*selection*/, bool /*owned*/) {}
    // What another program's selection offers; nothing when no other program owns it.
    virtual std::optional<ClipboardOffer> ForeignSelectionOffer(Selection /*selection*/) {
        return std::nullopt;
    }
    // One format of another program's selection: an empty name for text (UTF-8), otherwise the
    // name a format is registered under. Returns within a bounded time whatever the other
    // program does.
    virtual ClipboardReading ReadForeignSelection(Selection /*selection*/,
                                                  const std::string& /*format*/) {
        return {};
    }

    // Waits up to timeoutMs (-1: no limit) for input or for one of the other descriptors to be
    // readable (their revents say which), and feeds the input to the window system. Returns
    // false when nothing can ever come (the null presenter with no other descriptors), so that
    // a waiting loop knows it would wait forever.
    virtual bool Wait(long timeoutMs, std::span<pollfd> others) = 0;

    // True once the screen is gone for good; the presenter then leaves it alone and the window
    // system replaces the presenter with the null one the next time it asks for the presenter.
    virtual bool ScreenLost() const { return false; }
    // The descriptor of the connection to the screen (-1: none). An end of the program that the
    // screen holds up lets go of it (SessionClient.h): the call that waited for the screen then
    // fails, the screen counts as lost, and the end goes on without it.
    virtual int ScreenConnection() const { return -1; }

protected:
    RECT ScreenRect() const {
        const SIZE size = ScreenSize();
        return RECT{0, 0, size.cx, size.cy};
    }
};

// The process's presenter; the null presenter until another is set. Setting one destroys the
// previous one (windows stay, and are shown by the new one from then on) and sets the scale
// windows draw at to the new one's ScreenDpi; a lost screen's replacement keeps the scale.
Presenter& GetPresenter();
void SetPresenter(std::unique_ptr<Presenter> presenter);
std::unique_ptr<Presenter> CreateNullPresenter();
// The X11 presenter when the environment has a display (DISPLAY) and LOMB_PRESENTER is not
// "null"; otherwise the null presenter, with a line on stderr when a display was wanted but none
// could be opened. Returns the name of the presenter chosen.
const char* UseDefaultPresenter();

// Tells the presenter of a modal keyboard loop for as long as it lives.
class KeyboardLoopScope {
public:
    KeyboardLoopScope() { GetPresenter().KeyboardLoop(true); }
    ~KeyboardLoopScope() { GetPresenter().KeyboardLoop(false); }
    KeyboardLoopScope(const KeyboardLoopScope&) = delete;
    KeyboardLoopScope& operator=(const KeyboardLoopScope&) = delete;
};

// The class every top-level window of the program gives the desktop (X11's WM_CLASS), by which
// the desktop matches the windows to the program's desktop entry (StartupWMClass): the program's
// file name with its first letter in capitals ("lomb": "Lomb").
std::string ProgramWindowClass(const std::string& programName);

// Called once each time the presenter's screen is lost, from the message loop (as a posted
// message is), after the null presenter took over: the application saves its work here (or posts
// itself a message that does). A program with nothing left to wait for (no timers) then sees its
// main loop end, as any loop with nothing to wait for does. An empty handler removes it.
void SetScreenLostHandler(std::function<void()> handler);

} // namespace ui
