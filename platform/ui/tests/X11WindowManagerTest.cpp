// Top-level windows under a window manager, as a desktop has one: openbox on an Xvfb of the
// test's own, with a panel along the bottom of the screen that the work area leaves out. What
// the window manager was told and what it did is read through Xlib as another client reads it:
// a maximised window fills the work area with its frame, dialogs say so and stand on their
// owner inside the work area, every window names its program and the sizes the user may give
// it. Without a window manager the windows stand where the program puts them, as before.
#include "TestWindows.h"
#include "XvfbSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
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

std::string TitleOf(Display* display, ::Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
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
            XCreateSimpleWindow(m_observer, DefaultRootWindow(m_observer), 0, height - kPanelHeight,
                                static_cast<unsigned>(width), kPanelHeight, 0, 0, 0x808080);
        const Atom dock = XInternAtom(m_observer, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(m_observer, panel, XInternAtom(m_observer, "_NET_WM_WINDOW_TYPE", False),
                        XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&dock),
                        1);
        const long strut[12] = {0, 0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, 0, width - 1};
        XChangeProperty(m_observer, panel, XInternAtom(m_observer, "_NET_WM_STRUT_PARTIAL", False),
                        XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(strut), 12);
        XMapWindow(m_observer, panel);
        XSync(m_observer, False);
        const RECT wanted{0, 0, width, height - kPanelHeight};
        EXPECT_EQ(Eventually(Describe(wanted), [&] { return Describe(WorkArea()); }),
                  Describe(wanted));
    }

    // The work area the window manager says it leaves for windows.
    RECT WorkArea() { return ToRect(xvfbtest::WorkArea(m_observer)); }

    // The program's X window with the title, framed or not (0: none).
    ::Window Client(const std::string& title) { return xvfbtest::FindTitled(m_observer, title); }

    // Where the X window stands on the screen, and its size; the same with the window manager's
    // frame around it.
    RECT OnScreen(::Window window) { return ToRect(xvfbtest::OnScreen(m_observer, window)); }
    RECT Framed(::Window window) { return ToRect(xvfbtest::OnScreen(m_observer, window, true)); }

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

    Display* m_observer = nullptr;

private:
    static RECT ToRect(const xvfbtest::ScreenRect& r) {
        return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                    static_cast<LONG>(r.bottom)};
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
        {"1366x768", true, false},  {"1024x768", true, false}, {"1024x768", true, true},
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
                EXPECT_EQ(Eventually(
                              Describe(wanted), [&] { return Describe(Framed(client)); }, pump),
                          Describe(wanted));
                EXPECT_TRUE(xvfbtest::ListsAtom(m_observer, client, "_NET_WM_STATE",
                                                "_NET_WM_STATE_MAXIMIZED_VERT"));
                EXPECT_TRUE(xvfbtest::ListsAtom(m_observer, client, "_NET_WM_STATE",
                                                "_NET_WM_STATE_MAXIMIZED_HORZ"));
            } else {
                const SIZE screen = ui::GetPresenter().ScreenSize();
                const RECT whole{0, 0, screen.cx, screen.cy};
                EXPECT_EQ(Eventually(
                              Describe(whole), [&] { return Describe(OnScreen(client)); }, pump),
                          Describe(whole));
            }
            // The program learns where the window manager put it from the event that follows.
            const std::string onScreen = Describe(OnScreen(client));
            const auto inMemory = [&] {
                RECT rect;
                GetWindowRect(window, &rect);
                return Describe(rect);
            };
            EXPECT_EQ(Eventually(onScreen, inMemory, pump), onScreen);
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
    EXPECT_EQ(Eventually(Describe(work), [&] { return Describe(Framed(client)); }), Describe(work));
    const std::string maximised = Describe(OnScreen(client)) + " maximised";
    EXPECT_EQ(Eventually(maximised, inMemory), maximised);
    toggle(0);
    EXPECT_EQ(Eventually(Describe(normal), [&] { return Describe(OnScreen(client)); }),
              Describe(normal));
    EXPECT_EQ(Eventually(Describe(normal), inMemory), Describe(normal));
}

} // namespace x11wmtest

namespace x11wmtest {

const ui::DialogTemplate kQuestion = uitest::QuestionTemplate(0, 0, 200, 120);

// Every top-level window names its program (the class the desktop entry names) and its process;
// the main window is a normal window, a dialog a dialog of its owner, modal while it runs its own
// loop; a modal dialog placed on an owner near the screen's foot stands inside the work area, its
// frame clear of the panel. Without a window manager it stands where the program placed it,
// partly off the screen.
TEST_F(X11WindowManagerTest, DialogsStandOnTheirOwnerInsideTheWorkAreaAndSayWhatTheyAre) {
    for (const bool managed : {true, false}) {
        SCOPED_TRACE(managed ? "under openbox" : "bare");
        if (!StartScreen("1024x768", managed))
            GTEST_SKIP() << "no Xvfb or no openbox";
        const RECT work = WorkArea();
        // Low on the screen: the dialog at its top-left corner reaches below the screen's foot.
        HWND owner = Top("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 600, 1000, 760});
        RunFromLoop(owner, [&] {
            driver.WhenStalled([&] {
                const ::Window dialog = Client("question");
                ASSERT_TRUE(dialog);
                const RECT placed = OnScreen(dialog);
                if (managed) {
                    const RECT framed = Framed(dialog);
                    EXPECT_GE(framed.left, work.left);
                    EXPECT_GE(framed.top, work.top);
                    EXPECT_LE(framed.right, work.right) << Describe(framed);
                    EXPECT_LE(framed.bottom, work.bottom) << Describe(framed);
                } else {
                    EXPECT_EQ(placed.left, 600);
                    EXPECT_EQ(placed.top, 600);
                    EXPECT_GT(placed.bottom, 768);
                }
                // The program learns where the window manager put the dialog from the event
                // that follows.
                const auto inMemory = [&] {
                    RECT rect;
                    GetWindowRect(GetActiveWindow(), &rect);
                    return Describe(rect);
                };
                EXPECT_EQ(Eventually(Describe(placed), inMemory), Describe(placed));
                EXPECT_TRUE(xvfbtest::ListsAtom(m_observer, dialog, "_NET_WM_WINDOW_TYPE",
                                                "_NET_WM_WINDOW_TYPE_DIALOG"));
                EXPECT_TRUE(xvfbtest::ListsAtom(m_observer, dialog, "_NET_WM_STATE",
                                                "_NET_WM_STATE_MODAL"));
                ::Window transientFor = 0;
                EXPECT_TRUE(XGetTransientForHint(m_observer, dialog, &transientFor));
                EXPECT_EQ(TitleOf(m_observer, transientFor), "owner");
                driver.Press(VK_ESCAPE);
            });
            DialogBoxIndirectParam(nullptr, &kQuestion, owner, uitest::EndsOnCancel, 0);
        });
        EXPECT_EQ(driver.PendingSteps(), 0u);

        // Every window says whose it is.
        const ::Window main = Client("owner");
        EXPECT_TRUE(xvfbtest::ListsAtom(m_observer, main, "_NET_WM_WINDOW_TYPE",
                                        "_NET_WM_WINDOW_TYPE_NORMAL"));
        XClassHint hint{};
        ASSERT_TRUE(XGetClassHint(m_observer, main, &hint));
        EXPECT_STREQ(hint.res_name, "platform_ui_tests");
        EXPECT_STREQ(hint.res_class, "Platform_ui_tests");
        XFree(hint.res_name);
        XFree(hint.res_class);
        EXPECT_EQ(xvfbtest::PropertyItems(m_observer, main, "_NET_WM_PID", XA_CARDINAL),
                  std::vector<long>{static_cast<long>(getpid())});
        XTextProperty machine{};
        ASSERT_TRUE(XGetWMClientMachine(m_observer, main, &machine));
        char host[256] = {};
        gethostname(host, sizeof(host) - 1);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(machine.value)), host);
        XFree(machine.value);
        uitest::ClearHandlers();
        ui::DestroyAllWindows();
        TearDown();
    }
}

// Every client reads the window's title, whichever name it reads: _NET_WM_NAME in UTF-8, or
// WM_NAME in the encoding its type says (a pager, an older window manager, xprop).
TEST_F(X11WindowManagerTest, EveryClientReadsTheTitleInTheEncodingItExpects) {
    if (!StartScreen("1024x768", false))
        GTEST_SKIP() << "no Xvfb";
    HWND window = Top("named", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
    const ::Window client = Client("named");
    ASSERT_TRUE(client);
    const auto icccmName = [&] {
        XTextProperty name{};
        std::string text;
        if (!XGetWMName(m_observer, client, &name))
            return text;
        char** list = nullptr;
        int count = 0;
        if (Xutf8TextPropertyToTextList(m_observer, &name, &list, &count) >= 0 && list) {
            for (int i = 0; i < count; ++i)
                text += list[i];
            XFreeStringList(list);
        }
        XFree(name.value);
        return text;
    };
    const auto netName = [&] {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty(m_observer, client, XInternAtom(m_observer, "_NET_WM_NAME", False),
                               0, 1024, False, AnyPropertyType, &type, &format, &count, &remaining,
                               &data) == Success &&
            data)
            text.assign(reinterpret_cast<char*>(data), count);
        if (data)
            XFree(data);
        return text;
    };
    for (const char* title : {"Tarn2005 - sample.tnd", "Café", "另存为",
                              "Tarn2005 - 东岭—石湾110kV送电线路工程-预算.tnd"}) {
        SCOPED_TRACE(title);
        SetWindowText(window, title);
        EXPECT_EQ(Eventually(title, icccmName), title);
        EXPECT_EQ(Eventually(title, netName), title);
    }
}

// The user resizes a window within the sizes it asks for: a window that answers
// WM_GETMINMAXINFO is never made smaller than its answer, a resizable dialog that does not answer
// never smaller than its template made it, and a dialog without a sizing frame keeps its size.
TEST_F(X11WindowManagerTest, TheUserResizesAWindowWithinTheSizesItAsksFor) {
    if (!StartScreen("1024x768", true))
        GTEST_SKIP() << "no Xvfb or no openbox";
    const ui::DialogTemplate resizable{
        .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE,
        .x = 20,
        .y = 20,
        .cx = 200,
        .cy = 100,
        .caption = "resizable",
        .items = {},
    };
    ui::DialogTemplate fixed = resizable;
    fixed.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    fixed.caption = "fixed";
    const auto noProc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    const struct {
        const char* title;
        std::function<HWND()> make;
        SIZE smallest;  // 0: its size when made
        bool keepsSize; // the user cannot resize it at all
    } cases[] = {
        {"answering",
         [&] {
             HWND window = Top("answering", WS_OVERLAPPEDWINDOW, RECT{50, 50, 750, 650});
             uitest::SetHandler(window, [](HWND, UINT message, WPARAM, LPARAM lParam, LRESULT*) {
                 if (message != WM_GETMINMAXINFO)
                     return false;
                 reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{500, 400};
                 return true;
             });
             ShowWindow(window, SW_SHOW);
             return window;
         },
         SIZE{500, 400}, false},
        {"resizable",
         [&] { return CreateDialogIndirectParam(nullptr, &resizable, nullptr, noProc, 0); },
         SIZE{0, 0}, false},
        {"fixed", [&] { return CreateDialogIndirectParam(nullptr, &fixed, nullptr, noProc, 0); },
         SIZE{0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        HWND window = c.make();
        ASSERT_TRUE(window);
        RECT made;
        GetWindowRect(window, &made);
        const SIZE smallest =
            c.smallest.cx ? c.smallest : SIZE{made.right - made.left, made.bottom - made.top};
        const ::Window client = Client(c.title);
        ASSERT_TRUE(client);
        ASSERT_EQ(Eventually(Describe(made), [&] { return Describe(OnScreen(client)); }),
                  Describe(made));
        XSizeHints hints{};
        long supplied = 0;
        ASSERT_TRUE(XGetWMNormalHints(m_observer, client, &hints, &supplied));
        EXPECT_TRUE(hints.flags & PMinSize);
        EXPECT_EQ(hints.min_width, smallest.cx);
        EXPECT_EQ(hints.min_height, smallest.cy);
        EXPECT_EQ((hints.flags & PMaxSize) != 0, c.keepsSize);

        // The user drags the window's corner far in, then out again.
        const auto dragTo = [&](int width, int height) {
            XResizeWindow(m_observer, client, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
            XSync(m_observer, False);
        };
        const auto sizes = [&] {
            RECT inMemory;
            GetWindowRect(window, &inMemory);
            const RECT shown = OnScreen(client);
            return std::to_string(shown.right - shown.left) + "x" +
                   std::to_string(shown.bottom - shown.top) + " in memory " +
                   std::to_string(inMemory.right - inMemory.left) + "x" +
                   std::to_string(inMemory.bottom - inMemory.top);
        };
        const auto both = [](SIZE size) {
            const std::string text = std::to_string(size.cx) + "x" + std::to_string(size.cy);
            return text + " in memory " + text;
        };
        dragTo(200, 150);
        EXPECT_EQ(Eventually(both(smallest), sizes), both(smallest));
        dragTo(smallest.cx + 100, smallest.cy + 50);
        const SIZE larger = c.keepsSize ? smallest : SIZE{smallest.cx + 100, smallest.cy + 50};
        EXPECT_EQ(Eventually(both(larger), sizes), both(larger));
        uitest::ClearHandlers();
        DestroyWindow(window);
    }
}

} // namespace x11wmtest
