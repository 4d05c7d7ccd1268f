// Chinese typed through an input method (fcitx5's pinyin over XIM) on an X server of the test's
// own, with the keys and clicks of XTest as a person types: the candidates open beside the caret
// of the box being typed in, whichever box, window or dialog that is, also after the box moved;
// the pinyin the user switched on in the main window is still on in a dialog; what is chosen
// lands once, and Escape while composing goes to the input method, not to the dialog; the first
// key after a dialog closes reaches it too; while a menu is open its keys go to the menu, and the
// letters of a question's buttons answer it. An input method that stops answering holds nothing:
// the keys go on as plain keys, the windows hear it once, and it is taken up again once it
// answers or starts again.
#include "TestWindows.h"
#include "XvfbSupport.h"

#include "platform/base/Clock.h"
#include "platform/gdi/Rects.h"
#include "platform/ui/Caret.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/X11Presenter.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace x11imtest {

using namespace std::chrono_literals;

#ifdef LOMB_HAVE_XTEST

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// A box of our own that draws no text but keeps a caret where its text would end, as the grids'
// cell editors and the notes do: the text typed goes after what it holds.
constexpr const char* kCaretBoxClass = "CaretBox";
std::string g_caretBoxText;

void RegisterCaretBoxClass() {
    WNDCLASS windowClass;
    windowClass.lpszClassName = kCaretBoxClass;
    windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_SETFOCUS:
            CreateCaret(hwnd, nullptr, 2, 18);
            SetCaretPos(40, 6);
            ShowCaret(hwnd);
            return LRESULT(0);
        case WM_KILLFOCUS:
            DestroyCaret();
            return LRESULT(0);
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            return LRESULT(0);
        case WM_CHAR:
            if (wParam >= 0x80)
                g_caretBoxText += "U+" + std::to_string(wParam);
            return LRESULT(0);
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
        }
    };
    RegisterClass(&windowClass);
}

class X11InputMethodTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterCaretBoxClass();
        g_caretBoxText.clear();
        const std::string xvfb = xvfbtest::FindProgram("Xvfb");
        if (xvfb.empty() || xvfbtest::FindProgram("fcitx5").empty())
            GTEST_SKIP() << "no Xvfb or no fcitx5";
        const char* modifiers = std::getenv("XMODIFIERS");
        m_savedModifiers = modifiers ? modifiers : "";
        m_hadModifiers = modifiers != nullptr;
        setenv("XMODIFIERS", xvfbtest::InputMethodProcess::kModifiers, 1);
        StartScreen();
    }
    // An X server of its own for each case: nothing of an earlier input method on it.
    void StartScreen() {
        ui::SetPresenter(ui::CreateNullPresenter());
        if (m_keyboard)
            XCloseDisplay(m_keyboard);
        m_keyboard = nullptr;
        m_inputMethod.Stop();
        m_server.Stop();
        ASSERT_TRUE(m_server.Start(xvfbtest::FindProgram("Xvfb")));
        m_keyboard = XOpenDisplay(m_server.Name().c_str());
        ASSERT_TRUE(m_keyboard);
    }
    void StartInputMethod() {
        ASSERT_TRUE(m_inputMethod.Start(m_server.Name()))
            << "fcitx5 did not come up on " << m_server.Name() << "; its log:\n"
            << m_inputMethod.Log();
    }
    // Stops the input method as a hung or swapped-out one is, or lets it go on.
    void SignalInputMethod(int signal) { ASSERT_EQ(::kill(m_inputMethod.Pid(), signal), 0); }
    // The program has taken the input method up: it answered and gave the program its input
    // context. A person types once the input method shows itself ready, too.
    void WaitUntilTheInputMethodAnswers() {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while (!ui::GetPresenter().InputMethodAnswers() &&
               std::chrono::steady_clock::now() < deadline) {
            driver.Pump();
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(ui::GetPresenter().InputMethodAnswers())
            << "fcitx5 on " << m_server.Name() << " did not answer the program in 60 s; its log:\n"
            << m_inputMethod.Log();
    }
    // Returns once the server has let the input method go: a key typed earlier could reach the
    // program before it learns that its input method is gone.
    void StopInputMethod() {
        m_inputMethod.Stop();
        const Atom server = XInternAtom(m_keyboard, "@server=fcitx", False);
        for (int attempt = 0; attempt < 250 && XGetSelectionOwner(m_keyboard, server) != None;
             ++attempt)
            std::this_thread::sleep_for(20ms);
    }
    // The case runs on the real clock (a modal loop that waits for the screen), the tests' clock
    // back after it.
    void InRealTime() {
        virtualclock::Disable();
        m_realTime = true;
    }
    // With the input method running, returns once the program has taken it up.
    void StartPresenter() {
        ui::SetPresenter(ui::CreateX11Presenter(m_server.Name().c_str()));
        ASSERT_STREQ(ui::GetPresenter().Name(), "x11");
        if (m_inputMethod.Pid() > 0)
            WaitUntilTheInputMethodAnswers();
    }
    void TearDown() override {
        ui::SetPresenter(ui::CreateNullPresenter());
        if (m_realTime) {
            SYSTEMTIME start{};
            start.wYear = 2024;
            start.wMonth = 1;
            start.wDay = 1;
            virtualclock::Enable(start);
        }
        if (m_keyboard)
            XCloseDisplay(m_keyboard);
        if (m_hadModifiers)
            setenv("XMODIFIERS", m_savedModifiers.c_str(), 1);
        else
            unsetenv("XMODIFIERS");
        m_inputMethod.Stop();
        UiTest::TearDown();
    }

    // Keys and clicks as a person makes them; the program's loop runs meanwhile.
    void Key(KeySym sym, KeySym modifier = NoSymbol) {
        Press(sym, modifier);
        Settle();
    }
    // A key pressed and released, with the modifier (or NoSymbol) held.
    void Press(KeySym sym, KeySym modifier) {
        const KeyCode code = XKeysymToKeycode(m_keyboard, sym);
        const KeyCode held = modifier ? XKeysymToKeycode(m_keyboard, modifier) : 0;
        if (held)
            XTestFakeKeyEvent(m_keyboard, held, True, 0);
        XTestFakeKeyEvent(m_keyboard, code, True, 0);
        XTestFakeKeyEvent(m_keyboard, code, False, 0);
        if (held)
            XTestFakeKeyEvent(m_keyboard, held, False, 0);
        XSync(m_keyboard, False);
    }
    void Click(HWND window, POINT client) {
        PressButton(window, client);
        Settle();
    }
    // A click sent, the program not yet let to handle it.
    void PressButton(HWND window, POINT client) {
        POINT screen = client;
        ClientToScreen(window, &screen);
        XTestFakeMotionEvent(m_keyboard, -1, screen.x, screen.y, 0);
        XTestFakeButtonEvent(m_keyboard, 1, True, 0);
        XTestFakeButtonEvent(m_keyboard, 1, False, 0);
        XSync(m_keyboard, False);
    }
    // Lets the program and the input method answer.
    void Settle() {
        for (int i = 0; i < 10; ++i) {
            driver.Pump();
            std::this_thread::sleep_for(10ms);
        }
    }

    // What the read gives once it is the expected text, or after a while: what the input method
    // commits arrives when it has worked, later on a busy machine.
    std::string Soon(const std::string& expected, const std::function<std::string()>& read) {
        std::string seen = read();
        for (int attempt = 0; attempt < 250 && seen != expected; ++attempt) {
            driver.Pump();
            std::this_thread::sleep_for(20ms);
            seen = read();
        }
        return seen;
    }
    std::string TextSoon(HWND window, const std::string& expected) {
        return Soon(expected, [window] { return ui::GetWindowText(window).str(); });
    }
    // The input method's notices to the windows once there are as many, or after a while (the
    // program gives an input method that does not answer a couple of seconds).
    std::vector<uitest::Logged> NoticesSoon(size_t count) {
        for (int attempt = 0; attempt < 500 && log.Of(WM_INPUTMETHODNOTICE).size() < count;
             ++attempt) {
            driver.Pump();
            std::this_thread::sleep_for(20ms);
        }
        return log.Of(WM_INPUTMETHODNOTICE);
    }

    // The input method's candidate window on the screen, once shown (empty when it is not). Its
    // first composition loads pinyin's dictionaries, which takes seconds on a busy machine.
    RECT Candidates() {
        RECT shown{};
        for (int attempt = 0; attempt < 500 && IsRectEmpty(&shown); ++attempt) {
            driver.Pump();
            shown = ShownCandidates(DefaultRootWindow(m_keyboard));
            if (IsRectEmpty(&shown))
                std::this_thread::sleep_for(20ms);
        }
        return shown;
    }
    bool CandidatesGone() {
        for (int attempt = 0; attempt < 500; ++attempt) {
            driver.Pump();
            const RECT shown = ShownCandidatesRect();
            if (IsRectEmpty(&shown))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // Where the candidates must open: at the foot of the caret of the window with the keyboard,
    // on the screen.
    RECT CaretOnScreen() {
        RECT caret{};
        const HWND top = ui::CaretInTopLevel(&caret);
        RECT window{};
        GetWindowRect(top, &window);
        OffsetRect(&caret, window.left, window.top);
        return caret;
    }

    // The candidates stand beside the caret: their top-left corner at its foot.
    void ExpectBesideTheCaret(const RECT& candidates, const RECT& caret) {
        EXPECT_FALSE(IsRectEmpty(&candidates)) << "no candidates shown";
        EXPECT_NEAR(candidates.left, caret.left, 8)
            << Describe(candidates) << " caret " << Describe(caret);
        EXPECT_GE(candidates.top, caret.bottom - 2) << Describe(candidates);
        EXPECT_LE(candidates.top, caret.bottom + 16) << Describe(candidates);
    }

    // Runs the program's loop, after the action (one that opens a menu runs the menu's loop),
    // while a person presses the keys (with a modifier held, or NoSymbol). Escapes come last, so
    // that a menu the keys failed to reach closes.
    void WhileAPersonPresses(const std::vector<std::pair<KeySym, KeySym>>& keys,
                             const std::function<void()>& action = {}) {
        std::atomic<bool> done = false;
        std::atomic<bool> back = false;
        std::thread person([&] {
            std::this_thread::sleep_for(300ms);
            for (const auto& [sym, modifier] : keys) {
                Press(sym, modifier);
                std::this_thread::sleep_for(250ms);
            }
            // Enough Escapes to clear a composition and close a menu bar's two levels.
            for (int i = 0; i < 3; ++i) {
                std::this_thread::sleep_for(250ms);
                Press(XK_Escape, NoSymbol);
            }
            std::this_thread::sleep_for(250ms);
            done = true;
            EscapeUntil(back);
        });
        if (action)
            action();
        while (!done) {
            driver.Pump();
            std::this_thread::sleep_for(10ms);
        }
        back = true;
        person.join();
        Settle();
    }

    // On a busy machine a key can reach a menu or a dialog before it has the keyboard, and the
    // loop it runs would wait for ever: a person presses Escape again until the program is back
    // from it. The program's loop cannot count the time the person waits.
    void EscapeUntil(const std::atomic<bool>& back) {
        for (int attempt = 0; attempt < 60 && !back; ++attempt) {
            for (int wait = 0; wait < 50 && !back; ++wait)
                std::this_thread::sleep_for(20ms);
            if (!back)
                Press(XK_Escape, NoSymbol);
        }
    }

    // A box in the window, clicked: it has the keyboard.
    HWND ClickedBox(HWND main, const RECT& place) {
        HWND box =
            Control("EDIT", main, "", 1, place, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
        Settle();
        Click(main, POINT{(place.left + place.right) / 2, (place.top + place.bottom) / 2});
        EXPECT_EQ(GetFocus(), box);
        return box;
    }

    // Types "ni" and chooses the first candidate (你) with Space, as a person does.
    RECT TypeNiAndChoose() {
        Key(XK_n);
        Key(XK_i);
        const RECT shown = Candidates();
        Key(XK_space);
        EXPECT_TRUE(CandidatesGone());
        return shown;
    }

    RECT ShownCandidatesRect() { return ShownCandidates(DefaultRootWindow(m_keyboard)); }
    bool FindTitledOnScreen(const char* title) {
        return xvfbtest::FindTitled(m_keyboard, title) != 0;
    }

    xvfbtest::XvfbServer m_server;
    xvfbtest::InputMethodProcess m_inputMethod;

private:
    // The input method's window (class "fcitx") that is shown and wide enough for candidates:
    // not the mark of the input method just switched to, which it shows at the spot a while.
    RECT ShownCandidates(::Window parent) {
        ::Window root = 0;
        ::Window parentOut = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        RECT found{};
        if (!XQueryTree(m_keyboard, parent, &root, &parentOut, &children, &count))
            return found;
        for (unsigned i = 0; i < count && IsRectEmpty(&found); ++i) {
            XClassHint hint{};
            if (!XGetClassHint(m_keyboard, children[i], &hint))
                continue;
            const bool inputMethod = std::string(hint.res_class) == "fcitx";
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes attributes;
            if (!inputMethod || !XGetWindowAttributes(m_keyboard, children[i], &attributes) ||
                attributes.map_state != IsViewable || attributes.width < 100)
                continue;
            found = RECT{attributes.x, attributes.y, attributes.x + attributes.width,
                         attributes.y + attributes.height};
        }
        if (children)
            XFree(children);
        return found;
    }

    Display* m_keyboard = nullptr;
    bool m_realTime = false;
    std::string m_savedModifiers;
    bool m_hadModifiers = false;
};

TEST_F(X11InputMethodTest, TheCandidatesOpenBesideTheCaretAndPinyinFollowsTheKeyboard) {
    StartInputMethod();
    StartPresenter();
    HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 760, 560});
    HWND name = Control("EDIT", main, "", 1, RECT{20, 20, 220, 44},
                        WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
    HWND notes = Control("EDIT", main, "第一行\r\n第二行", 2, RECT{300, 260, 660, 460},
                         WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE);
    HWND cell = CreateWindowEx(0, kCaretBoxClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER, 40, 380,
                               200, 30, main, nullptr, nullptr, nullptr);
    Settle();

    // Pinyin switched on in the first box: the candidates open under its caret, and the word
    // chosen lands once.
    Click(main, POINT{120, 32});
    ASSERT_EQ(GetFocus(), name);
    Key(XK_space, XK_Control_L);
    const RECT inName = CaretOnScreen();
    ExpectBesideTheCaret(TypeNiAndChoose(), inName);
    EXPECT_EQ(TextSoon(name, "你"), "你");

    // Another box of the same window, its caret at the end of its second line.
    Click(main, POINT{600, 440});
    ASSERT_EQ(GetFocus(), notes);
    const RECT inNotes = CaretOnScreen();
    ExpectBesideTheCaret(TypeNiAndChoose(), inNotes);
    EXPECT_EQ(TextSoon(notes, "第一行\r\n第二行你"), "第一行\r\n第二行你");

    // A box that keeps a caret of its own, moved after its caret was placed: the candidates
    // follow the box.
    Click(cell, POINT{10, 10});
    ASSERT_EQ(GetFocus(), cell);
    SetWindowPos(cell, nullptr, 340, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Settle();
    const RECT inCell = CaretOnScreen();
    ExpectBesideTheCaret(TypeNiAndChoose(), inCell);
    EXPECT_EQ(Soon("U+20320", [] { return g_caretBoxText; }), "U+20320");

    // A dialog takes the keyboard: pinyin is still on there, its candidates open under the
    // dialog's box, and Escape while composing clears the composition, not the dialog.
    const ui::DialogTemplate question{
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
        .x = 200,
        .y = 150,
        .cx = 180,
        .cy = 60,
        .caption = "question",
        .items = {ui::EditText(7, 10, 10, 160, 14)},
    };
    HWND dialog = CreateDialogIndirectParam(
        nullptr, &question, main, [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
    ASSERT_TRUE(dialog);
    SetActiveWindow(dialog);
    Settle();
    HWND answer = GetDlgItem(dialog, 7);
    ASSERT_EQ(GetFocus(), answer);
    Key(XK_n);
    Key(XK_i);
    ExpectBesideTheCaret(Candidates(), CaretOnScreen());
    Key(XK_Escape);
    EXPECT_TRUE(CandidatesGone());
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_STREQ(ui::GetWindowText(answer).c_str(), "");
    const RECT inAnswer = CaretOnScreen();
    ExpectBesideTheCaret(TypeNiAndChoose(), inAnswer);
    EXPECT_EQ(TextSoon(answer, "你"), "你");

    // Back in the main window pinyin is still on.
    Click(cell, POINT{10, 10});
    ASSERT_EQ(GetFocus(), cell);
    TypeNiAndChoose();
    EXPECT_EQ(Soon("U+20320U+20320", [] { return g_caretBoxText; }), "U+20320U+20320");
}

// While a menu is open its keys go to the menu, not to pinyin's composition: a mnemonic or the
// arrows and Enter choose, Escape closes it; afterwards pinyin is still on in the box. So for the
// menu bar opened with Alt and its mnemonic and for a context menu.
TEST_F(X11InputMethodTest, AnOpenMenuTakesTheKeysWhilePinyinIsOn) {
    StartInputMethod();
    StartPresenter();
    // The menu's loop waits for the screen in real time, as a person's menu does.
    InRealTime();
    constexpr UINT kOpen = 101;
    constexpr UINT kSave = 102;
    HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 760, 500});
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "打开(&O)");
    AppendMenu(file, MF_STRING, kSave, "保存(&S)");
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "文件(&F)");
    SetMenu(main, bar);
    HWND box = Control("EDIT", main, "", 1, RECT{20, 20, 320, 44},
                       WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
    Settle();
    Click(main, POINT{120, 32});
    ASSERT_EQ(GetFocus(), box);
    Key(XK_space, XK_Control_L);
    TypeNiAndChoose();
    ASSERT_EQ(TextSoon(box, "你"), "你");

    const auto popUp = [&] {
        RunFromLoop(main, [&] {
            POINT at{40, 60};
            ClientToScreen(main, &at);
            TrackPopupMenu(file, TPM_LEFTALIGN, at.x, at.y, 0, main, nullptr);
        });
    };
    struct Case {
        const char* what;
        bool contextMenu;
        std::vector<std::pair<KeySym, KeySym>> keys;
        UINT chosen; // 0: none
    };
    const Case cases[] = {
        {"Alt+F, the mnemonic", false, {{XK_f, XK_Alt_L}, {XK_s, NoSymbol}}, kSave},
        {"Alt+F, Down, Enter", false, {{XK_f, XK_Alt_L}, {XK_Down, NoSymbol}, {XK_Return, NoSymbol}},
         kSave},
        {"Alt+F, Escape twice", false,
         {{XK_f, XK_Alt_L}, {XK_Escape, NoSymbol}, {XK_Escape, NoSymbol}}, 0},
        {"a context menu's mnemonic", true, {{XK_o, NoSymbol}}, kOpen},
    };
    std::string typed = "你";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        log.Clear();
        WhileAPersonPresses(test.keys, test.contextMenu ? popUp : std::function<void()>());
        const auto commands = log.Of(WM_COMMAND);
        if (test.chosen) {
            ASSERT_EQ(commands.size(), 1u);
            EXPECT_EQ(LOWORD(commands[0].wParam), test.chosen);
        } else {
            EXPECT_TRUE(commands.empty());
        }
        EXPECT_STREQ(ui::GetWindowText(box).c_str(), typed.c_str());
        // Pinyin is still on in the box.
        ASSERT_EQ(GetFocus(), box);
        const RECT candidates = TypeNiAndChoose();
        EXPECT_FALSE(IsRectEmpty(&candidates));
        typed += "你";
        EXPECT_EQ(TextSoon(box, typed), typed);
    }
}

// An input method that starts after the program, or is restarted under it (as users restart
// fcitx5 after changing its settings), is taken up: meanwhile keys type plain letters, then the
// candidates open beside the caret again.
TEST_F(X11InputMethodTest, AnInputMethodThatStartsLaterIsTakenUp) {
    for (const bool runningAtStart : {false, true}) {
        SCOPED_TRACE(runningAtStart ? "restarted" : "started after the program");
        StartScreen();
        if (runningAtStart)
            StartInputMethod();
        StartPresenter();
        HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 560, 360});
        HWND box = ClickedBox(main, RECT{20, 20, 300, 44});
        ASSERT_EQ(GetFocus(), box);
        if (runningAtStart)
            StopInputMethod();
        Key(XK_a);
        EXPECT_EQ(TextSoon(box, "a"), "a");
        StartInputMethod();
        // The program takes the input method up when it announces itself; a person starting one
        // does not type at once either.
        WaitUntilTheInputMethodAnswers();
        Key(XK_space, XK_Control_L);
        const RECT caret = CaretOnScreen();
        ExpectBesideTheCaret(TypeNiAndChoose(), caret);
        EXPECT_EQ(TextSoon(box, "a你"), "a你");
        ui::DestroyAllWindows();
    }
}

// The Escape that cancels Save As goes through pinyin, which sends it back; the first key typed
// into the main window afterwards still reaches pinyin: "ni" composes, and what is chosen lands
// once, also after the dialog opened and closed again.
TEST_F(X11InputMethodTest, TheFirstKeyAfterADialogClosesReachesTheInputMethod) {
    StartInputMethod();
    StartPresenter();
    // The dialog's loop waits for the screen in real time, as a person's dialog does.
    InRealTime();
    HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 760, 500});
    HWND box = ClickedBox(main, RECT{20, 20, 320, 44});
    ASSERT_EQ(GetFocus(), box);
    Key(XK_space, XK_Control_L);
    TypeNiAndChoose();
    ASSERT_EQ(TextSoon(box, "你"), "你");

    // The dialog runs as the user sees it: shown, it waits for the person's Escape.
    std::atomic<bool> shown = false;
    const ui::CommonDialogHook answering =
        ui::SetCommonDialogHook([&](ui::CommonDialogKind, HWND) { shown = true; });
    char file[260] = "";
    std::string typed = "你";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        shown = false;
        std::atomic<bool> done = false;
        std::atomic<bool> back = false;
        std::thread person([&] {
            for (int wait = 0; wait < 1500 && !shown; ++wait)
                std::this_thread::sleep_for(20ms);
            std::this_thread::sleep_for(300ms);
            Press(XK_Escape, NoSymbol);
            std::this_thread::sleep_for(300ms);
            EscapeUntil(back);
            done = true;
        });
        bool saved = true;
        RunFromLoop(main, [&] {
            OPENFILENAME request;
            request.hwndOwner = main;
            request.lpstrFilter = "预算文件 (*.tnd)\0*.tnd\0";
            request.lpstrFile = file;
            request.nMaxFile = sizeof(file);
            saved = GetSaveFileName(&request) != FALSE;
        });
        back = true;
        while (!done) {
            driver.Pump();
            std::this_thread::sleep_for(10ms);
        }
        person.join();
        EXPECT_TRUE(shown);
        Settle();
        EXPECT_FALSE(saved);
        ASSERT_EQ(GetFocus(), box);
        Key(XK_n);
        EXPECT_STREQ(ui::GetWindowText(box).c_str(), typed.c_str()) << "n went past pinyin";
        Key(XK_i);
        const RECT candidates = Candidates();
        EXPECT_FALSE(IsRectEmpty(&candidates));
        Key(XK_space);
        EXPECT_TRUE(CandidatesGone());
        typed += "你";
        EXPECT_EQ(TextSoon(box, typed), typed);
    }
    ui::SetCommonDialogHook(answering);
}

// A question that asks before closing (the save question of Alt+F4) while pinyin is on: its
// buttons' letters answer it, as with pinyin off; no composition opens. Pinyin is still on in the
// box afterwards.
TEST_F(X11InputMethodTest, AQuestionsButtonLettersAnswerItWhilePinyinIsOn) {
    StartInputMethod();
    StartPresenter();
    // The question's loop waits for the screen in real time, as a person's question does.
    InRealTime();
    HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 760, 500});
    HWND box = ClickedBox(main, RECT{20, 20, 320, 44});
    ASSERT_EQ(GetFocus(), box);
    Key(XK_space, XK_Control_L);
    TypeNiAndChoose();
    ASSERT_EQ(TextSoon(box, "你"), "你");

    constexpr const char* kCaption = "lomb";
    std::atomic<bool> back = false;
    std::atomic<bool> sawCandidates = false;
    std::thread person([&] {
        for (int wait = 0; wait < 1500 && !FindTitledOnScreen(kCaption); ++wait)
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(300ms);
        Press(XK_n, NoSymbol);
        // A composition would open its candidates now.
        for (int look = 0; look < 25 && !back; ++look) {
            const RECT shown = ShownCandidatesRect();
            sawCandidates = sawCandidates || !IsRectEmpty(&shown);
            std::this_thread::sleep_for(20ms);
        }
        EscapeUntil(back);
    });
    // The question shows, as a person's does, instead of being answered by the test driver.
    auto answering = ui::SetMessageBoxHook([](HWND, const char*, const char*, UINT) { return 0; });
    int answer = 0;
    RunFromLoop(main, [&] {
        answer = MessageBox(main, "是否保存对 sample.tnd 的更改?", kCaption,
                            MB_YESNOCANCEL | MB_ICONEXCLAMATION);
    });
    back = true;
    person.join();
    ui::SetMessageBoxHook(std::move(answering));
    EXPECT_EQ(answer, IDNO);
    EXPECT_FALSE(sawCandidates) << "N went to pinyin";

    Settle();
    ASSERT_EQ(GetFocus(), box);
    TypeNiAndChoose();
    EXPECT_EQ(TextSoon(box, "你你"), "你你");
}

// An input method that stops answering (stopped, as a hung or swapped-out one is) before the
// program starts or while the user types holds nothing: the program starts at once, a click
// that moves the caret returns, and once the input method has left a key unanswered for a while
// the keys it had and those typed after go into the box as plain keys; the windows hear so once.
// Continued, or restarted, it is taken up again, and composes again.
TEST_F(X11InputMethodTest, AnInputMethodThatStopsAnsweringIsGivenUpAndTakenUpAgain) {
    struct Case {
        const char* what;
        bool stoppedBeforeTheStart;
        bool restarted;
    };
    const Case cases[] = {
        {"stopped before the start, continued", true, false},
        {"stopped while typing, continued", false, false},
        {"stopped while typing, restarted", false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        StartScreen();
        log.Clear();
        StartInputMethod();
        HWND main = nullptr;
        HWND box = nullptr;
        std::string typed;
        if (test.stoppedBeforeTheStart) {
            SignalInputMethod(SIGSTOP);
            const auto started = std::chrono::steady_clock::now();
            ui::SetPresenter(ui::CreateX11Presenter(m_server.Name().c_str()));
            main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 560, 360});
            Settle();
            EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the start waited";
            box = ClickedBox(main, RECT{20, 20, 300, 44});
        } else {
            StartPresenter();
            main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 560, 360});
            HWND first = ClickedBox(main, RECT{20, 20, 300, 44});
            Key(XK_space, XK_Control_L);
            TypeNiAndChoose();
            ASSERT_EQ(TextSoon(first, "你"), "你");
            SignalInputMethod(SIGSTOP);
            // The click moves the caret: the input method is told where, and does not answer.
            const auto clicked = std::chrono::steady_clock::now();
            box = ClickedBox(main, RECT{20, 80, 300, 104});
            EXPECT_LT(std::chrono::steady_clock::now() - clicked, 5s) << "the click waited";
        }
        ASSERT_TRUE(box);
        Key(XK_a);
        Key(XK_b);
        typed = "ab";
        EXPECT_EQ(TextSoon(box, typed), typed);
        EXPECT_FALSE(ui::GetPresenter().InputMethodAnswers());
        Key(XK_c);
        typed += "c";
        EXPECT_EQ(TextSoon(box, typed), typed);
        const auto notices = NoticesSoon(1);
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_EQ(notices[0].wParam, INPUTMETHOD_NOTANSWERING);

        if (test.restarted) {
            m_inputMethod.Stop();
            StartInputMethod();
        } else {
            SignalInputMethod(SIGCONT);
        }
        WaitUntilTheInputMethodAnswers();
        const auto after = NoticesSoon(2);
        ASSERT_EQ(after.size(), 2u);
        EXPECT_EQ(after[1].wParam, INPUTMETHOD_ANSWERS);
        // A new input context: pinyin is switched on again.
        Key(XK_space, XK_Control_L);
        ExpectBesideTheCaret(TypeNiAndChoose(), CaretOnScreen());
        typed += "你";
        EXPECT_EQ(TextSoon(box, typed), typed);
        ui::DestroyAllWindows();
    }
}

// Keys typed just before a click into another box land in the box they were typed into, before
// the click: when the input method answers them (it may answer the request that followed the keys
// before it sent the last of them back, so a few rounds meet that), and when it does not (the
// click waits until the input method is given up and the keys are typed as they are).
TEST_F(X11InputMethodTest, KeysTypedBeforeAClickLandWhereTheyWereTyped) {
    const struct {
        const char* what;
        bool answers;
        int rounds;
    } cases[] = {{"answering", true, 8}, {"stopped", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartScreen();
        StartInputMethod();
        StartPresenter();
        HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 560, 360});
        HWND second = Control("EDIT", main, "", 2, RECT{20, 80, 300, 104},
                              WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL);
        HWND first = ClickedBox(main, RECT{20, 20, 300, 44});
        if (!c.answers)
            SignalInputMethod(SIGSTOP);
        for (int round = 0; round < c.rounds; ++round) {
            SetWindowText(first, "");
            SetWindowText(second, "");
            if (round > 0)
                Click(main, POINT{160, 32});
            ASSERT_EQ(GetFocus(), first) << "round " << round;
            // The keys and the click reach the program together, as from a quick hand.
            Press(XK_a, NoSymbol);
            Press(XK_b, NoSymbol);
            PressButton(main, POINT{160, 92});
            EXPECT_EQ(TextSoon(first, "ab"), "ab") << "round " << round;
            // The click follows the keys once the input method has worked through them.
            EXPECT_EQ(Soon("second", [&] { return GetFocus() == second ? "second" : "other"; }),
                      "second")
                << "round " << round;
            EXPECT_EQ(ui::GetWindowText(first).str(), "ab") << "round " << round;
            EXPECT_EQ(ui::GetWindowText(second).str(), "") << "round " << round;
        }
        Key(XK_c);
        EXPECT_EQ(TextSoon(second, "c"), "c");
        if (!c.answers)
            SignalInputMethod(SIGCONT);
        DestroyWindow(main);
    }
}

// Pinyin typed while a paste waits for another program that stopped answering: what the input
// method makes of the keys lands in the box they were typed into, and the message about the
// silent owner comes after it, however long the input method takes to answer.
TEST_F(X11InputMethodTest, PinyinTypedWhileAPasteWaitsLandsBeforeTheMessage) {
    StartScreen();
    StartInputMethod();
    StartPresenter();
    HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{60, 60, 560, 360});
    HWND box = ClickedBox(main, RECT{20, 20, 300, 44});
    // Pinyin on, its dictionaries loaded by a first 你.
    Key(XK_space, XK_Control_L);
    TypeNiAndChoose();
    ASSERT_EQ(TextSoon(box, "你"), "你");
    xvfbtest::ClipboardOwnerProcess owner(LOMB_OTHER_X_PROGRAM, m_server.Name(), {"杆塔 N1"});
    ASSERT_TRUE(owner.Owns()) << "the other program did not copy";
    ASSERT_TRUE(uitest::PumpUntilTextCanBePasted(driver));
    owner.Signal(SIGSTOP);
    const uitest::TextAtTheMessage atTheMessage(box);
    const size_t boxes = driver.MessageBoxes().size();
    Press(XK_v, XK_Control_L);
    std::thread person([&] {
        std::this_thread::sleep_for(300ms);
        for (KeySym key : {XK_n, XK_i, XK_space}) {
            Press(key, NoSymbol);
            std::this_thread::sleep_for(150ms);
        }
    });
    // The paste waits two seconds, then the input method's answer: a while on a busy machine.
    for (int attempt = 0; attempt < 1000 && driver.MessageBoxes().size() == boxes; ++attempt) {
        driver.Pump();
        std::this_thread::sleep_for(20ms);
    }
    const std::string typed = TextSoon(box, "你你");
    person.join();
    owner.Signal(SIGCONT);
    EXPECT_EQ(typed, "你你");
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_NE(driver.MessageBoxes().back().text.find("没有应答"), std::string::npos);
    EXPECT_EQ(atTheMessage.Text(), "你你") << "the message came before the input method's text";
}

#endif

} // namespace x11imtest
