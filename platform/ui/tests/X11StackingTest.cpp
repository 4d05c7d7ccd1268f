// Top-level windows on an X screen of the test's own (Xvfb), as another client sees them: a window
// that shows itself while it is being created is mapped once it exists, and a window activated or
// brought to the top comes in front, its owned windows still in front of it, so that the window
// the user sees in front is the one the mouse reaches. Where a window manager runs, it is asked
// to activate the window.
#include "TestWindows.h"
#include "XvfbSupport.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/X11Presenter.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace x11stackingtest {

using namespace std::chrono_literals;

constexpr const char* kSelfShowingClass = "SelfShowingWindow";
constexpr const char* kRedClass = "RedWindow";

// A window class whose WM_CREATE runs the function its creation parameter points to.
void RegisterSelfShowingClass() {
    WNDCLASS windowClass;
    windowClass.lpszClassName = kSelfShowingClass;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_CREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
            if (const auto* run = static_cast<std::function<void(HWND)>*>(create->lpCreateParams))
                (*run)(hwnd);
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    };
    RegisterClass(&windowClass);
    WNDCLASS red;
    red.lpszClassName = kRedClass;
    static const HBRUSH redBrush = CreateSolidBrush(RGB(255, 0, 0));
    red.hbrBackground = redBrush;
    red.lpfnWndProc = DefWindowProc;
    RegisterClass(&red);
}

// The title of an X window, empty when it has none.
std::string TitleOf(Display* display, ::Window window) {
    char* name = nullptr;
    std::string title;
    if (window > PointerRoot && XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The smallest window manager that activates windows on request, as the desktop's managers do
// (EWMH): it names itself on the root window, says it supports _NET_ACTIVE_WINDOW and answers each
// request by raising the window and giving it the keyboard. It remembers what was asked.
class ActivatingWindowManager {
public:
    struct Request {
        std::string title;
        long source = 0;
    };

    explicit ActivatingWindowManager(const std::string& display)
        : m_display(XOpenDisplay(display.c_str())) {
        if (!m_display)
            return;
        const ::Window root = DefaultRootWindow(m_display);
        m_activeWindow = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        const Atom supported = XInternAtom(m_display, "_NET_SUPPORTED", False);
        m_check = XCreateSimpleWindow(m_display, root, -10, -10, 1, 1, 0, 0, 0);
        for (::Window window : {root, m_check})
            XChangeProperty(m_display, window, check, XA_WINDOW, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&m_check), 1);
        XChangeProperty(m_display, root, supported, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&m_activeWindow), 1);
        XSelectInput(m_display, root, SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~ActivatingWindowManager() {
        if (!m_display)
            return;
        const ::Window root = DefaultRootWindow(m_display);
        XDeleteProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False));
        XDeleteProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTED", False));
        XDestroyWindow(m_display, m_check);
        XCloseDisplay(m_display);
    }
    bool Running() const { return m_display != nullptr; }

    void Serve() {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != m_activeWindow)
                continue;
            const ::Window window = event.xclient.window;
            requests.push_back(Request{TitleOf(m_display, window), event.xclient.data.l[0]});
            XRaiseWindow(m_display, window);
            XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        }
        XFlush(m_display);
    }

    std::vector<Request> requests;

private:
    Display* m_display = nullptr;
    ::Window m_check = 0;
    Atom m_activeWindow = 0;
};

const ui::DialogTemplate kQuestion = uitest::QuestionTemplate(60, 60, 120, 50);

class X11StackingTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RegisterSelfShowingClass();
        const std::string xvfb = xvfbtest::FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "no Xvfb binary";
        ASSERT_TRUE(m_server.Start(xvfb)) << "Xvfb did not start";
        ui::SetPresenter(ui::CreateX11Presenter(m_server.Name().c_str()));
        ASSERT_STREQ(ui::GetPresenter().Name(), "x11");
        m_observer = XOpenDisplay(m_server.Name().c_str());
        ASSERT_TRUE(m_observer);
    }
    void TearDown() override {
        ui::SetPresenter(ui::CreateNullPresenter());
        m_manager.reset();
        if (m_observer)
            XCloseDisplay(m_observer);
        UiTest::TearDown();
    }

    ActivatingWindowManager& StartWindowManager() {
        m_manager = std::make_unique<ActivatingWindowManager>(m_server.Name());
        return *m_manager;
    }

    // The X window of the screen's top-level window with the title (0: none).
    ::Window Titled(const std::string& title) {
        ::Window found = 0;
        ForEachTopLevel([&](::Window window) {
            if (TitleOf(m_observer, window) == title)
                found = window;
        });
        return found;
    }
    std::string TransientFor(const std::string& title) {
        ::Window owner = 0;
        if (const ::Window window = Titled(title);
            !window || !XGetTransientForHint(m_observer, window, &owner))
            return "";
        return TitleOf(m_observer, owner);
    }
    // The colour the screen shows at a point, as 0xRRGGBB.
    unsigned long ScreenColour(POINT screen, unsigned long expected) {
        const std::string seen = Eventually(std::to_string(expected), [&] {
            XImage* image = XGetImage(m_observer, DefaultRootWindow(m_observer), screen.x, screen.y,
                                      1, 1, AllPlanes, ZPixmap);
            if (!image)
                return std::string();
            const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
            return std::to_string(pixel);
        });
        return seen.empty() ? 0 : std::stoul(seen);
    }
    // A window of another program, mapped in front of the others and given the keyboard.
    void ShowOtherProgramWindow(const char* title, RECT rect) {
        const ::Window window =
            XCreateSimpleWindow(m_observer, DefaultRootWindow(m_observer), rect.left, rect.top,
                                static_cast<unsigned>(rect.right - rect.left),
                                static_cast<unsigned>(rect.bottom - rect.top), 0, 0, 0);
        XStoreName(m_observer, window, title);
        XMapRaised(m_observer, window);
        XSync(m_observer, False);
        XSetInputFocus(m_observer, window, RevertToParent, CurrentTime);
        XSync(m_observer, False);
    }
    void RemoveOtherProgramWindow(const char* title) {
        if (const ::Window window = Titled(title))
            XDestroyWindow(m_observer, window);
        XSync(m_observer, False);
    }
    // The keyboard given to one of the program's windows by the user through the window manager.
    void UserFocuses(const std::string& title) {
        XSetInputFocus(m_observer, Titled(title), RevertToParent, CurrentTime);
        XSync(m_observer, False);
    }

    // The titles of the windows the screen shows, from the back to the front, and the title of
    // the window with the keyboard: once they are the expected ones or after a while (the
    // presenter's requests reach the server on their own connection).
    std::string ScreenStack(const std::string& expected) {
        return Eventually(expected, [this] { return ShownTitles(); });
    }
    std::string ScreenFocus(const std::string& expected) {
        return Eventually(expected, [this] {
            ::Window focus = 0;
            int revert = 0;
            XGetInputFocus(m_observer, &focus, &revert);
            return Title(focus);
        });
    }

private:
    std::string Eventually(const std::string& expected, const std::function<std::string()>& read) {
        std::string seen;
        for (int attempt = 0; attempt < 200; ++attempt) {
            driver.Pump();
            if (m_manager)
                m_manager->Serve();
            seen = read();
            if (seen == expected)
                break;
            std::this_thread::sleep_for(10ms);
        }
        return seen;
    }
    std::string Title(::Window window) { return TitleOf(m_observer, window); }
    // The root's children from the back to the front.
    void ForEachTopLevel(const std::function<void(::Window)>& visit) {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_observer, DefaultRootWindow(m_observer), &root, &parent, &children,
                        &count))
            return;
        for (unsigned i = 0; i < count; ++i)
            visit(children[i]);
        if (children)
            XFree(children);
    }
    std::string ShownTitles() {
        std::string titles;
        ForEachTopLevel([&](::Window window) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_observer, window, &attributes) ||
                attributes.map_state != IsViewable)
                return;
            const std::string title = Title(window);
            if (!title.empty())
                titles += (titles.empty() ? "" : ",") + title;
        });
        return titles;
    }

    xvfbtest::XvfbServer m_server;
    Display* m_observer = nullptr;
    std::unique_ptr<ActivatingWindowManager> m_manager;
};

TEST_F(X11StackingTest, AWindowShownWhileItIsCreatedIsShownOnceItExists) {
    const struct {
        const char* what;
        DWORD style;
        std::function<void(HWND)> create;
    } cases[] = {
        {"ShowWindow in WM_CREATE", WS_OVERLAPPEDWINDOW,
         [](HWND hwnd) { ShowWindow(hwnd, SW_SHOW); }},
        {"SetWindowPos showing it in WM_CREATE", WS_OVERLAPPEDWINDOW,
         [](HWND hwnd) {
             SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
         }},
        {"created visible and shown in WM_CREATE already", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
         [](HWND hwnd) { ShowWindow(hwnd, SW_SHOWNORMAL); }},
    };
    HWND earlier = Top("earlier", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{10, 10, 300, 200});
    ASSERT_EQ(ScreenStack("earlier"), "earlier");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::function<void(HWND)> create = c.create;
        HWND window = CreateWindowEx(0, kSelfShowingClass, "self-shown", c.style, 100, 100, 400,
                                     300, nullptr, nullptr, nullptr, &create);
        ASSERT_TRUE(window);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetActiveWindow(), window);
        EXPECT_EQ(ScreenStack("earlier,self-shown"), "earlier,self-shown");
        EXPECT_EQ(ScreenFocus("self-shown"), "self-shown");
        DestroyWindow(window);
        SetActiveWindow(earlier);
        EXPECT_EQ(ScreenStack("earlier"), "earlier");
    }
}

// Each way of bringing the window behind to the front, run from the message loop: the click of a
// user, the calls of a program answering a message, and a modal dialog that ends and gives the
// activation back to its owner.
TEST_F(X11StackingTest, AWindowActivatedOrBroughtToTheTopComesInFront) {
    HWND behind = nullptr;
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a click on its uncovered part", [&] { driver.Click(behind, POINT{20, 20}); }},
        {"SetActiveWindow", [&] { RunFromLoop(behind, [&] { SetActiveWindow(behind); }); }},
        {"SetForegroundWindow",
         [&] { RunFromLoop(behind, [&] { SetForegroundWindow(behind); }); }},
        {"BringWindowToTop", [&] { RunFromLoop(behind, [&] { BringWindowToTop(behind); }); }},
        {"SetWindowPos with HWND_TOP",
         [&] {
             RunFromLoop(behind, [&] {
                 SetWindowPos(behind, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
             });
         }},
        {"its modal dialog ended with Escape",
         [&] {
             RunFromLoop(behind, [&] {
                 driver.WhenStalled([&] { driver.Press(VK_ESCAPE); });
                 DialogBoxIndirectParam(nullptr, &kQuestion, behind, uitest::EndsOnCancel, 0);
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        behind = Top("behind", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
        HWND front = Top("front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 150, 600, 450});
        ASSERT_EQ(ScreenStack("behind,front"), "behind,front");
        c.act();
        EXPECT_EQ(ScreenStack("front,behind"), "front,behind");
        // Where both overlap, the mouse reaches the window in front.
        EXPECT_EQ(WindowFromPoint(POINT{300, 250}), behind);
        uitest::ClearHandlers();
        DestroyWindow(front);
        DestroyWindow(behind);
        ASSERT_EQ(ScreenStack(""), "");
    }
}

// A window's owned windows (a tool window, a modeless dialog) come to the front with it and stay
// in front of it, on the screen and for the mouse.
TEST_F(X11StackingTest, OwnedWindowsComeToTheFrontWithTheirOwner) {
    HWND owner = Top("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
    HWND tool = Top("tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, RECT{300, 60, 500, 200}, owner);
    HWND other = Top("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 700, 500});
    ASSERT_EQ(ScreenStack("owner,tool,other"), "owner,tool,other");
    ASSERT_EQ(WindowFromPoint(POINT{350, 150}), other);
    SetActiveWindow(owner);
    EXPECT_EQ(ScreenStack("other,owner,tool"), "other,owner,tool");
    EXPECT_EQ(WindowFromPoint(POINT{350, 150}), tool);
    // A click on the owner leaves its tool window in front of it.
    driver.Click(tool);
    driver.Click(owner, POINT{20, 20});
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(ScreenStack("other,owner,tool"), "other,owner,tool");
    EXPECT_EQ(WindowFromPoint(POINT{350, 150}), tool);
}

// A program that activates one window after another faster than the screen answers: the focus
// changes the server reports for the windows activated before are past news, and the window
// activated last stays active and in front with the keyboard.
TEST_F(X11StackingTest, TheWindowActivatedLastKeepsTheKeyboard) {
    HWND first = Top("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
    HWND second = Top("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 150, 600, 450});
    ASSERT_EQ(ScreenStack("first,second"), "first,second");
    ASSERT_EQ(ScreenFocus("second"), "second");
    uitest::SetHandler(second, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != kAct)
            return false;
        SetActiveWindow(first);
        SetActiveWindow(second);
        SetActiveWindow(first);
        return true;
    });
    PostMessage(second, kAct, 0, 0);
    EXPECT_EQ(ScreenStack("second,first"), "second,first");
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(ScreenFocus("first"), "first");
}

// A frame made hidden that makes, in its WM_CREATE, a child created visible and a dialog it owns
// created visible (the own-report preview frame with its tool dialog): once the frame is shown,
// the screen shows the frame with its child drawn and the dialog in front of it, owned by it.
TEST_F(X11StackingTest, WindowsMadeVisibleInsideAHiddenFrameAreShownWithIt) {
    const ui::DialogTemplate tool{
        .style = WS_POPUP | WS_CAPTION | WS_VISIBLE,
        .x = 200,
        .y = 150,
        .cx = 100,
        .cy = 40,
        .caption = "tool",
        .items = {},
    };
    const auto noDialogProc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    const RECT childRect{10, 10, 60, 40};
    const struct {
        const char* what;
        bool showsItselfInCreate;
    } cases[] = {
        {"the frame shown by its creator afterwards", false},
        {"the frame showing itself at the end of its WM_CREATE", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HWND dialog = nullptr;
        std::function<void(HWND)> create = [&](HWND frame) {
            CreateWindowEx(0, kRedClass, "", WS_CHILD | WS_VISIBLE, childRect.left, childRect.top,
                           childRect.right - childRect.left, childRect.bottom - childRect.top,
                           frame, nullptr, nullptr, nullptr);
            dialog = CreateDialogIndirectParam(nullptr, &tool, frame, noDialogProc, 0);
            if (c.showsItselfInCreate)
                ShowWindow(frame, SW_SHOW);
        };
        HWND frame = CreateWindowEx(0, kSelfShowingClass, "frame", WS_OVERLAPPEDWINDOW, 100, 100,
                                    400, 300, nullptr, nullptr, nullptr, &create);
        ASSERT_TRUE(frame && dialog);
        if (!c.showsItselfInCreate)
            ShowWindow(frame, SW_SHOW);
        EXPECT_EQ(ScreenStack("frame,tool"), "frame,tool");
        EXPECT_EQ(TransientFor("tool"), "frame");
        POINT inChild{childRect.left + 5, childRect.top + 5};
        ClientToScreen(frame, &inChild);
        EXPECT_EQ(ScreenColour(inChild, 0xFF0000), 0xFF0000u);
        DestroyWindow(frame);
        ASSERT_EQ(ScreenStack(""), "");
    }
}

// Under a window manager that activates windows on request, each way of activating a window asks
// it to, for that window, as an application; it raises the window and gives it the keyboard, also
// when the program's window is covered by another program's.
TEST_F(X11StackingTest, AWindowManagerIsAskedToActivateTheWindowActivated) {
    ActivatingWindowManager& manager = StartWindowManager();
    ASSERT_TRUE(manager.Running());
    HWND behind = nullptr;
    HWND front = nullptr;
    const struct {
        const char* what;
        std::function<void()> act;
        const char* activated;
        const char* stack;
    } cases[] = {
        {"SetActiveWindow", [&] { RunFromLoop(behind, [&] { SetActiveWindow(behind); }); },
         "behind", "front,behind"},
        {"SetForegroundWindow", [&] { RunFromLoop(behind, [&] { SetForegroundWindow(behind); }); },
         "behind", "front,behind"},
        {"its modal dialog ended with Escape",
         [&] {
             RunFromLoop(behind, [&] {
                 driver.WhenStalled([&] { driver.Press(VK_ESCAPE); });
                 DialogBoxIndirectParam(nullptr, &kQuestion, behind, uitest::EndsOnCancel, 0);
             });
         },
         "behind", "front,behind"},
        {"SetForegroundWindow on the active window another program covers",
         [&] {
             ShowOtherProgramWindow("other program", RECT{0, 0, 700, 500});
             RunFromLoop(front, [&] { SetForegroundWindow(front); });
         },
         "front", "behind,other program,front"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        behind = Top("behind", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
        front = Top("front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{200, 150, 600, 450});
        ASSERT_EQ(ScreenStack("behind,front"), "behind,front");
        manager.requests.clear();
        c.act();
        EXPECT_EQ(ScreenStack(c.stack), c.stack);
        EXPECT_EQ(ScreenFocus(c.activated), c.activated);
        ASSERT_FALSE(manager.requests.empty());
        EXPECT_EQ(manager.requests.back().title, c.activated);
        EXPECT_EQ(manager.requests.back().source, 1);
        EXPECT_EQ(GetActiveWindow(), c.activated == std::string("front") ? front : behind);
        uitest::ClearHandlers();
        DestroyWindow(front);
        DestroyWindow(behind);
        RemoveOtherProgramWindow("other program");
    }
}

// A window activated while it is hidden gets the keyboard when it is shown, and meanwhile the
// keyboard the user gives another window through the screen activates that window.
TEST_F(X11StackingTest, AHiddenWindowActivatedGetsTheKeyboardOnceShown) {
    HWND shown = Top("shown", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
    Top("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{500, 50, 900, 350});
    HWND hidden = Top("hidden", WS_OVERLAPPEDWINDOW, RECT{200, 150, 600, 450});
    ASSERT_EQ(ScreenStack("shown,other"), "shown,other");
    SetActiveWindow(hidden);
    UserFocuses("shown");
    EXPECT_EQ(ScreenFocus("shown"), "shown");
    EXPECT_EQ(GetActiveWindow(), shown);
    SetActiveWindow(hidden);
    ShowWindow(hidden, SW_SHOWNA);
    EXPECT_EQ(ScreenStack("other,shown,hidden"), "other,shown,hidden");
    EXPECT_EQ(ScreenFocus("hidden"), "hidden");
    EXPECT_EQ(GetActiveWindow(), hidden);
}

} // namespace x11stackingtest
