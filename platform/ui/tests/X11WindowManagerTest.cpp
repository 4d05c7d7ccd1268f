// Top-level windows under a window manager, as a desktop has one: openbox on an Xvfb of the
// test's own, with a panel along the bottom of the screen that the work area leaves out. What
// the window manager was told and what it did is read through Xlib as another client reads it:
// a maximised window fills the work area with its frame, dialogs say so and stand on their
// owner inside the work area, every window names its program and the sizes the user may give
// it. Without a window manager the windows stand where the program puts them, as before.
#include "TestWindows.h"
#include "XvfbSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/X11Presenter.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace x11wmtest {

using namespace std::chrono_literals;

constexpr int kPanelHeight = 30;
constexpr UINT kAct = WM_USER + 41;

std::string TitleOf(Display* display, ::Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The 32-bit items of a property (atoms, cardinals); empty when it is absent.
std::vector<long> Items(Display* display, ::Window window, const char* property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False,
                           type, &actual, &format, &count, &remaining, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

bool HasAtom(Display* display, ::Window window, const char* property, const char* atom) {
    const std::vector<long> atoms = Items(display, window, property, XA_ATOM);
    return std::find(atoms.begin(), atoms.end(),
                     static_cast<long>(XInternAtom(display, atom, False))) != atoms.end();
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// Windows of this process on an X server of the test's own, seen by another client of it; with
// a window manager and a panel where the case asks for them.
class X11WindowManagerTest : public uitest::UiTest {
protected:
    void TearDown() override {
        ui::SetPresenter(ui::CreateNullPresenter());
        if (m_observer)
            XCloseDisplay(m_observer);
        m_observer = nullptr;
        m_manager.Stop();
        m_server.Stop();
        UiTest::TearDown();
    }

    // An X server of the screen's size; with openbox and a panel along the bottom when managed.
    // False (and the test skipped) when Xvfb or openbox is not installed.
    bool StartScreen(const std::string& size, bool managed) {
        const std::string xvfb = xvfbtest::FindProgram("Xvfb");
        if (xvfb.empty() || (managed && xvfbtest::FindProgram("openbox").empty()))
            return false;
        EXPECT_TRUE(m_server.Start(xvfb, size + "x24"));
        m_observer = XOpenDisplay(m_server.Name().c_str());
        EXPECT_TRUE(m_observer);
        if (managed) {
            EXPECT_TRUE(m_manager.Start(m_server.Name()));
            ShowPanel();
        }
        ui::SetPresenter(ui::CreateX11Presenter(m_server.Name().c_str()));
        EXPECT_STREQ(ui::GetPresenter().Name(), "x11");
        return m_observer != nullptr;
    }

    // A dock along the bottom of the screen, as a desktop's panel: the window manager's work area
    // leaves it out.
    void ShowPanel() {
        const int width = DisplayWidth(m_observer, DefaultScreen(m_observer));
        const int height = DisplayHeight(m_observer, DefaultScreen(m_observer));
        const ::Window panel =
            XCreateSimpleWindow(m_observer, DefaultRootWindow(m_observer), 0,
                                height - kPanelHeight, static_cast<unsigned>(width),
                                kPanelHeight, 0, 0, 0x808080);
        const Atom dock = XInternAtom(m_observer, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(m_observer, panel, XInternAtom(m_observer, "_NET_WM_WINDOW_TYPE", False),
                        XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock),
                        1);
        const long strut[12] = {0, 0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, 0, width - 1};
        XChangeProperty(m_observer, panel,
                        XInternAtom(m_observer, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
        XMapWindow(m_observer, panel);
        XSync(m_observer, False);
        const RECT wanted{0, 0, width, height - kPanelHeight};
        EXPECT_EQ(Eventually(Describe(wanted), [&] { return Describe(WorkArea()); }),
                  Describe(wanted));
    }

    // The work area the window manager says it leaves for windows.
    RECT WorkArea() {
        const std::vector<long> area =
            Items(m_observer, DefaultRootWindow(m_observer), "_NET_WORKAREA", XA_CARDINAL);
        if (area.size() < 4)
            return RECT{};
        return RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]),
                    static_cast<LONG>(area[0] + area[2]), static_cast<LONG>(area[1] + area[3])};
    }

    // The program's X window with the title, framed or not (0: none).
    ::Window Client(const std::string& title) { return Find(DefaultRootWindow(m_observer), title); }

    // Where the X window stands on the screen, and its size.
    RECT OnScreen(::Window window) {
        XWindowAttributes attributes;
        int x = 0;
        int y = 0;
        ::Window child = 0;
        if (!window || !XGetWindowAttributes(m_observer, window, &attributes) ||
            !XTranslateCoordinates(m_observer, window, DefaultRootWindow(m_observer), 0, 0, &x, &y,
                                   &child))
            return RECT{};
        return RECT{x, y, x + attributes.width, y + attributes.height};
    }
    // The same with the window manager's frame around it.
    RECT Framed(::Window window) {
        RECT rect = OnScreen(window);
        const std::vector<long> frame =
            Items(m_observer, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        if (frame.size() == 4) {
            rect.left -= frame[0];
            rect.right += frame[1];
            rect.top -= frame[2];
            rect.bottom += frame[3];
        }
        return rect;
    }

    // The value once it is the expected one, or after a while; the program's loop runs between
    // the reads unless a modal loop of its own waits under the caller.
    std::string Eventually(const std::string& expected, const std::function<std::string()>& read,
                           bool pump = true) {
        std::string seen;
        for (int attempt = 0; attempt < 200; ++attempt) {
            if (pump)
                driver.Pump();
            XSync(m_observer, False);
            seen = read();
            if (seen == expected)
                break;
            std::this_thread::sleep_for(10ms);
        }
        return seen;
    }

    // Runs the action as the window's answer to a message posted to it, from the message loop.
    void RunFromLoop(HWND hwnd, std::function<void()> action) {
        uitest::SetHandler(hwnd, [action](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == kAct)
                action();
            return message == kAct;
        });
        PostMessage(hwnd, kAct, 0, 0);
        driver.Pump();
    }

    Display* m_observer = nullptr;

private:
    ::Window Find(::Window parent, const std::string& title) {
        ::Window root = 0;
        ::Window parentOut = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (!XQueryTree(m_observer, parent, &root, &parentOut, &children, &count))
            return 0;
        for (unsigned i = 0; i < count && !found; ++i)
            found = TitleOf(m_observer, children[i]) == title ? children[i]
                                                             : Find(children[i], title);
        if (children)
            XFree(children);
        return found;
    }

    xvfbtest::XvfbServer m_server;
    xvfbtest::WindowManagerProcess m_manager;
};

// The main window and the printing desk open maximised: under a window manager it is asked to
// maximise them, and they fill the work area with their frames, the panel left free; with none
// they cover the screen at 0,0 as before. The window's own rectangle is the one on the screen.
TEST_F(X11WindowManagerTest, AMaximisedWindowFillsTheWorkAreaWithItsFrame) {
    const ui::DialogTemplate desk{
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX,
        .x = 20,
        .y = 20,
        .cx = 300,
        .cy = 200,
        .caption = "desk",
        .items = {ui::PushButton("关闭", IDCANCEL, 10, 10, 40, 14)},
    };
    const struct {
        const char* screen;
        bool managed;
        bool dialog; // the desk, maximising itself as it starts, rather than the main window
    } cases[] = {
        {"1366x768", true, false}, {"1024x768", true, false}, {"1024x768", true, true},
        {"1366x768", false, false}, {"1024x768", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + (c.managed ? " under openbox" : " bare") +
                     (c.dialog ? ", the desk" : ", the main window"));
        if (!StartScreen(c.screen, c.managed))
            GTEST_SKIP() << "no Xvfb or no openbox";
        const RECT wanted = c.managed ? WorkArea() : RECT{0, 0, 0, 0};
        const char* title = c.dialog ? "desk" : "main";
        HWND window = nullptr;
        const auto check = [&](bool pump) {
            const ::Window client = Client(title);
            ASSERT_TRUE(client);
            if (c.managed) {
                EXPECT_EQ(Eventually(Describe(wanted), [&] { return Describe(Framed(client)); },
                                     pump),
                          Describe(wanted));
                EXPECT_TRUE(HasAtom(m_observer, client, "_NET_WM_STATE",
                                    "_NET_WM_STATE_MAXIMIZED_VERT"));
                EXPECT_TRUE(HasAtom(m_observer, client, "_NET_WM_STATE",
                                    "_NET_WM_STATE_MAXIMIZED_HORZ"));
            } else {
                const SIZE screen = ui::GetPresenter().ScreenSize();
                const RECT whole{0, 0, screen.cx, screen.cy};
                EXPECT_EQ(Eventually(Describe(whole), [&] { return Describe(OnScreen(client)); },
                                     pump),
                          Describe(whole));
            }
            RECT inMemory;
            GetWindowRect(window, &inMemory);
            EXPECT_EQ(Describe(inMemory), Describe(OnScreen(client)));
            EXPECT_TRUE(IsZoomed(window));
        };
        if (c.dialog) {
            HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 640, 440});
            RunFromLoop(main, [&] {
                driver.WhenStalled([&] {
                    check(false);
                    driver.Press(VK_ESCAPE);
                });
                DialogBoxIndirectParam(
                    nullptr, &desk, main,
                    [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                        if (message == WM_INITDIALOG) {
                            window = dialog;
                            ShowWindow(dialog, SW_SHOWMAXIMIZED);
                        }
                        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
                            EndDialog(dialog, IDCANCEL);
                        return FALSE;
                    },
                    0);
            });
        } else {
            window = Top("main", WS_OVERLAPPEDWINDOW, RECT{40, 40, 640, 440});
            ShowWindow(window, SW_SHOWMAXIMIZED);
            check(true);
        }
        uitest::ClearHandlers();
        ui::DestroyAllWindows();
        TearDown();
    }
}

} // namespace x11wmtest

namespace x11wmtest {

// The user maximises the window through the window manager (a double click on its title bar)
// and gives it its size again: the window follows, and says it is maximised meanwhile.
TEST_F(X11WindowManagerTest, TheWindowFollowsTheUsersMaximisingThroughTheWindowManager) {
    if (!StartScreen("1024x768", true))
        GTEST_SKIP() << "no Xvfb or no openbox";
    const RECT work = WorkArea();
    HWND window = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 120, 600, 520});
    const ::Window client = Client("main");
    ASSERT_TRUE(client);
    const RECT normal{100, 120, 600, 520};
    ASSERT_EQ(Eventually(Describe(normal), [&] { return Describe(OnScreen(client)); }),
              Describe(normal));
    const auto toggle = [&](long action) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = client;
        request.xclient.message_type = XInternAtom(m_observer, "_NET_WM_STATE", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = action;
        request.xclient.data.l[1] =
            static_cast<long>(XInternAtom(m_observer, "_NET_WM_STATE_MAXIMIZED_VERT", False));
        request.xclient.data.l[2] =
            static_cast<long>(XInternAtom(m_observer, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
        request.xclient.data.l[3] = 2; // the user, through a pager or the title bar
        XSendEvent(m_observer, DefaultRootWindow(m_observer), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XSync(m_observer, False);
    };
    const auto inMemory = [&] {
        RECT rect;
        GetWindowRect(window, &rect);
        return Describe(rect) + (IsZoomed(window) ? " maximised" : "");
    };
    toggle(1);
    EXPECT_EQ(Eventually(Describe(work), [&] { return Describe(Framed(client)); }),
              Describe(work));
    const std::string maximised = Describe(OnScreen(client)) + " maximised";
    EXPECT_EQ(Eventually(maximised, inMemory), maximised);
    toggle(0);
    EXPECT_EQ(Eventually(Describe(normal), [&] { return Describe(OnScreen(client)); }),
              Describe(normal));
    EXPECT_EQ(Eventually(Describe(normal), inMemory), Describe(normal));
}

} // namespace x11wmtest
