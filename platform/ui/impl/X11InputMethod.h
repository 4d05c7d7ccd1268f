// The X11 presenter's side of the input method (XIM), through which the user types Chinese.
//
// The program has one input context, whose focus window follows the keyboard from one top-level
// window to the next: the input method keeps its state per input context, so the state the user
// chose (pinyin on or off) goes with the keyboard into a dialog and back. Where the input method
// offers the over-the-spot style, the input context tells it where the caret of the window with
// the keyboard is, and the input method opens its candidates beside what is being typed; where
// it offers only the root-window style, it places its own window. While a modal keyboard loop
// runs (an open menu) the input context has no focus: the keys go to the loop. Without an input method the
// keys are looked up by the local one (Xlib's compose sequences) or, failing that, as Latin-1.
//
// An input method that ends (restarted by the user, or gone) takes its input context with it;
// the keys are then looked up without one, and an input method that starts again is taken up.
#pragma once

#include "platform/base/Types.h"

#include <X11/Xlib.h>

#include <functional>
#include <map>
#include <string>

namespace ui::impl {

class X11InputMethod {
public:
    // lost: the presenter's flag of a broken connection, which Xlib sets inside any call.
    // reopened: called once a new input method was taken up, so that the presenter selects the
    // events it needs on every window again (EventMask).
    X11InputMethod(Display* display, ::Window root, const bool& lost,
                   std::function<void()> reopened);
    ~X11InputMethod();
    X11InputMethod(const X11InputMethod&) = delete;
    X11InputMethod& operator=(const X11InputMethod&) = delete;

    // The events the input context needs on the windows it may be given, beside the presenter's.
    long EventMask() const;
    // Whether the input context tells the input method where the caret is (over the spot).
    bool OverTheSpot() const;

    // The keyboard came to the window / left it.
    void Focus(::Window window);
    void Unfocus(::Window window);
    // Where the caret of the window is (window coordinates): the text being composed starts at
    // its foot. Kept for the window while it exists, told at once while it has the keyboard.
    void SetCaret(::Window window, const RECT& caret);
    // A modal keyboard loop (an open menu) began or ended: while one runs the input context
    // has no focus, so the keys reach the loop as keys; it has the focus again after the last.
    void KeyboardLoop(bool running);
    void Forget(::Window window);

    // Whether the input method takes the event: a key it composes, or its own messages.
    bool Filter(XEvent& event);

    // The text a key press types (UTF-8) and its key symbol; the input method's commits come as
    // key presses without a key of their own.
    std::string Lookup(XKeyEvent& key, KeySym* sym);

    // A property of the root window changed: input methods list themselves there as they start.
    void RootPropertyChanged(Atom property);
    // Takes up an input method that started since, or the local one after the input method in
    // use ended; true when it did. Called from the presenter's loop, outside any of Xlib's
    // callbacks.
    bool TakeUp();

private:
    bool OpenNamed();
    void OpenLocal();
    void Close();
    XIMStyle ChooseStyle();
    XFontSet FontSet();
    void CreateContext();
    void TellSpot();
    static void Destroyed(XIM im, XPointer self, XPointer);

    Display* m_display;
    const bool& m_lost;
    std::function<void()> m_reopened;
    // The input context's own window (it cannot change once set); the keyboard's window is its
    // focus window.
    ::Window m_client = 0;
    XIM m_im = nullptr;
    XIC m_ic = nullptr;
    XIMStyle m_style = 0;
    long m_filterEvents = 0;
    XFontSet m_fontSet = nullptr;
    Atom m_servers = 0;
    // The input method in use is the one the user named (XMODIFIERS), not the local one; an
    // input method started and is to be tried; the named one ended.
    bool m_named = false;
    bool m_started = false;
    bool m_lostNamed = false;
    // Closing the input method ourselves (its destroy callback then has nothing to do).
    bool m_closing = false;
    // The input context's focus window, and the window with the keyboard (0: none of ours).
    ::Window m_focus = 0;
    ::Window m_keyboard = 0;
    int m_keyboardLoops = 0;
    std::map<::Window, XPoint> m_spots;
    XPoint m_toldSpot{-1, -1};
};

} // namespace ui::impl
