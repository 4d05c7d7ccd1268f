// The X11 presenter's side of the input method (XIM), through which the user types Chinese.
//
// The program has one input context, whose focus window follows the keyboard from one top-level
// window to the next: the input method keeps its state per input context, so the state the user
// chose (pinyin on or off) goes with the keyboard into a dialog and back. The input context tells
// the input method where the caret of the window with the keyboard is (over the spot), and the
// input method opens its candidates beside what is being typed. While a modal keyboard loop runs
// (an open menu) the input context has no focus and the keys go to the loop; keys for a window
// where nothing is typed (a question's buttons) never reach the input method either. Keys that
// do not go to an input method are looked up by the local one (Xlib's compose sequences) or,
// failing that, as Latin-1.
//
// The input method is another process, and it may stop answering (stopped, swapped out, hung).
// Xlib's own XIM client waits for every answer without a limit (in XOpenIM, XCreateIC,
// XSetICValues and for every key it filters) and nothing from outside can end such a wait
// without breaking its state, so the program talks to the input method through xcb-imdkit
// instead, on a connection of its own: every request is sent without waiting, answers come as
// events the presenter's loop reads, and the program judges how long an answer may take. Keys
// go to the input method in the order typed, followed by a request it must answer, so that one
// that takes keys in silence (the letters of a composition) shows it worked through them. An
// input method that leaves a request or a key unanswered for kAnswerLimit is given up: the keys
// it did not answer and the keys typed from then on are typed as they are, the presenter is told
// once, and the input method is taken up again, with a new input context (pinyin off until the
// user switches it on), as soon as it answers or another one starts. An input method that ends is
// given up quietly and taken up again when one starts.
#pragma once

#include "platform/base/Types.h"

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui::impl {

class X11InputMethod {
public:
    // How long the input method may take to answer before it is given up.
    static constexpr std::chrono::milliseconds kAnswerLimit{2000};

    struct Delivery {
        // A key the input method sent back, or one it did not answer: to be looked up as a plain
        // key (Lookup) for the window the key names.
        std::function<void(XKeyEvent&)> key;
        // Text the input method typed (UTF-8).
        std::function<void(const std::string&)> text;
        // The input method stopped answering (false), or answers again (true).
        std::function<void(bool)> answering;
    };

    // lost: the presenter's flag of a broken connection, which Xlib sets inside any call.
    X11InputMethod(Display* display, const bool& lost, Delivery delivery);
    ~X11InputMethod();
    X11InputMethod(const X11InputMethod&) = delete;
    X11InputMethod& operator=(const X11InputMethod&) = delete;

    // The input method's connection, for the presenter to wait on (-1: none), and how long the
    // presenter may wait before Dispatch must judge an answer overdue (-1: no limit).
    int Descriptor() const;
    long MillisecondsToDeadline() const;
    // Reads what the input method sent, delivers it, and gives up an input method whose answer
    // is overdue. True when it delivered something.
    bool Dispatch();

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

    // A key for the window with the keyboard: true when the input method takes it (what it makes
    // of it comes later, through the delivery). typesText: whether that window is one where text
    // is typed; elsewhere the input method has no say.
    bool TakeKey(XKeyEvent& key, bool typesText);
    // Whether the local input method takes the event (a key it composes).
    bool Filter(XEvent& event);
    // The text a key press types (UTF-8) and its key symbol, without the input method.
    std::string Lookup(XKeyEvent& key, KeySym* sym);

    // Whether the input method answers and has an input context for the keys (tests).
    bool Ready() const;
    // Whether keys handed to the input method are not yet answered: what it makes of them (text,
    // keys sent back) is still to come, and input that came after them must wait for it.
    bool KeysInFlight() const;

private:
    class Remote;

    void OpenLocal();
    void FocusLocal(::Window window);

    Display* m_display;
    const bool& m_lost;
    Delivery m_delivery;
    // The local input method (compose sequences), in-process: it never waits.
    XIM m_im = nullptr;
    XIC m_ic = nullptr;
    ::Window m_client = 0;
    ::Window m_focus = 0;
    // The window with the keyboard (0: none of ours), and the modal keyboard loops running.
    ::Window m_keyboard = 0;
    int m_keyboardLoops = 0;
    std::map<::Window, XPoint> m_spots;
    std::unique_ptr<Remote> m_remote;
};

} // namespace ui::impl
