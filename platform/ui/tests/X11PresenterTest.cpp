// The X11 presenter end to end: ui_demo runs under Xvfb, XTest types into its edit control and
// clicks its OK button, and the program reports the text and renders its window. The program
// also outlives an X server that goes away.
#include "platform/ui/X11Presenter.h"
#include "TestWindows.h"
#include "XvfbSupport.h"
#include "platform/base/Clock.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Timers.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace xvfbtest;

#ifdef LOMB_HAVE_XTEST
void TypeText(Display* display, const std::string& text) {
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (char c : text) {
        const KeySym sym = c == ' ' ? XK_space : static_cast<KeySym>(static_cast<unsigned char>(c));
        const KeyCode code = XKeysymToKeycode(display, sym);
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != sym;
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, 0);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, 0);
        XSync(display, False);
        std::this_thread::sleep_for(10ms);
    }
}

void PressWithControl(Display* display, KeySym sym) {
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
    const KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, control, True, 0);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XTestFakeKeyEvent(display, control, False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(100ms);
}

void PressKey(Display* display, KeySym sym) {
    const KeyCode code = XKeysymToKeycode(display, sym);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(50ms);
}

// Another program copies the text: it takes the CLIPBOARD selection and hands the text out as
// UTF8_STRING while the action runs and for a while after.
void OfferClipboard(Display* display, const std::string& text, void (*action)(Display*)) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, owner, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(100ms); // the demo hears that it lost the selection
    action(display);
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != SelectionRequest)
                continue;
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = request.property;
            if (request.target == utf8) {
                XChangeProperty(display, request.requestor, request.property, utf8, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
            } else if (request.target == targets) {
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(&utf8), 1);
            } else {
                reply.property = None;
            }
            XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(display);
        }
        std::this_thread::sleep_for(10ms);
    }
    XDestroyWindow(display, owner);
    XSync(display, False);
}

// The CLIPBOARD selection's text as another program sees it, once the demo has taken it.
std::string ReadClipboard(Display* display) {
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "TEST_CLIPBOARD", False);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    std::string text;
    for (int attempt = 0; attempt < 50 && text.empty(); ++attempt) {
        XConvertSelection(display, clipboard, utf8, property, window, CurrentTime);
        XFlush(display);
        for (int i = 0; i < 40; ++i) {
            XEvent event;
            if (!XCheckTypedWindowEvent(display, window, SelectionNotify, &event)) {
                std::this_thread::sleep_for(25ms);
                continue;
            }
            if (event.xselection.property == None)
                break; // nobody owns it yet
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, window, property, 0, 1024, True, AnyPropertyType, &type,
                               &format, &count, &after, &data);
            if (data) {
                text.assign(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
            break;
        }
        if (text.empty())
            std::this_thread::sleep_for(100ms);
    }
    XDestroyWindow(display, window);
    return text;
}

// The screen's colour at a point, as 0xRRGGBB, once it is the expected one or after a while.
unsigned long ScreenPixel(Display* display, int x, int y, unsigned long expected) {
    unsigned long pixel = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        XImage* image =
            XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (image) {
            pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
        }
        if (pixel == expected)
            break;
        std::this_thread::sleep_for(25ms);
    }
    return pixel;
}

// Waits until a top-level window of the given size is on the screen.
bool WaitForViewableWindow(Display* display, unsigned width, unsigned height) {
    for (int attempt = 0; attempt < 400; ++attempt) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        bool found = false;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, children[i], &attributes))
                    found = attributes.map_state == IsViewable &&
                            static_cast<unsigned>(attributes.width) == width &&
                            static_cast<unsigned>(attributes.height) == height;
            }
            if (children)
                XFree(children);
        }
        if (found)
            return true;
        std::this_thread::sleep_for(25ms);
    }
    return false;
}

void ClickAt(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XSync(display, False);
    std::this_thread::sleep_for(50ms);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XSync(display, False);
    std::this_thread::sleep_for(100ms);
}
#endif

TEST(X11PresenterTest, WithoutADisplayTheNullPresenterTakesOver) {
    const char* saved = std::getenv("DISPLAY");
    const std::string previous = saved ? saved : "";
    unsetenv("LOMB_PRESENTER");
    for (const char* display : {"", ":9999"}) {
        if (*display)
            setenv("DISPLAY", display, 1);
        else
            unsetenv("DISPLAY");
        EXPECT_EQ(ui::CreateX11Presenter(display), nullptr) << display;
        EXPECT_STREQ(ui::UseDefaultPresenter(), "null") << display;
    }
    if (saved)
        setenv("DISPLAY", previous.c_str(), 1);
    else
        unsetenv("DISPLAY");
    ui::SetPresenter(ui::CreateNullPresenter());
}

TEST(X11PresenterTest, TypesIntoTheDemoAndClicksItsButton) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#else
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";

    const fs::path dir = fs::path(testing::TempDir()) / ("ui-x11-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path ready = dir / "ready";
    const fs::path result = dir / "result";
    const fs::path png = dir / "window.png";
    const pid_t demo = Spawn({LOMB_UI_DEMO, "--ready", ready.string(), "--result", result.string(),
                              "--png", png.string()},
                             // An input method that is not there: typing still works.
                             {"DISPLAY=" + server.Name(), "XMODIFIERS=@im=absent"});
    ASSERT_GT(demo, 0);
    for (int i = 0; i < 400 && !fs::exists(ready); ++i)
        std::this_thread::sleep_for(25ms);
    ASSERT_TRUE(fs::exists(ready)) << "ui_demo did not come up";
    std::istringstream positions(ReadAll(ready));
    int editX = 0, editY = 0, okX = 0, okY = 0;
    positions >> editX >> editY >> okX >> okY;

    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    ASSERT_TRUE(WaitForViewableWindow(display, 420, 330)) << "the demo's window is not shown";
    // The painted window is on the screen: the owner-drawn button's blue at (10..110, 195..221)
    // of the window, which sits at (100, 100) without a window manager.
    EXPECT_EQ(ScreenPixel(display, 150, 300, 0x0078D7), 0x0078D7u);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
    ClickAt(display, editX, editY);
    TypeText(display, "Hello 42");
    // Copied text reaches other programs through the CLIPBOARD selection.
    PressWithControl(display, XK_a);
    PressWithControl(display, XK_c);
    EXPECT_EQ(ReadClipboard(display), "Hello 42");
    // Text another program copied comes in the same way: pasted after what was typed.
    OfferClipboard(display, "，杆塔 N1", [](Display* d) {
        PressKey(d, XK_End);
        PressWithControl(d, XK_v);
    });
    ClickAt(display, okX, okY);
    XCloseDisplay(display);

    EXPECT_EQ(WaitFor(demo, 20s), 0);
    EXPECT_EQ(ReadAll(result), "Hello 42，杆塔 N1");
    const std::string image = ReadAll(png);
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(image, 16), 420u); // IHDR width and height: the window's size
    EXPECT_EQ(BigEndian(image, 20), 330u);
    fs::remove_all(dir);
#endif
}

// The window size the structure's first line records ("dialog "caption" window WxH ...").
std::pair<unsigned, unsigned> RecordedWindowSize(const std::string& structure) {
    const size_t at = structure.find(" window ");
    unsigned width = 0;
    unsigned height = 0;
    if (at != std::string::npos)
        std::sscanf(structure.c_str() + at, " window %ux%u", &width, &height);
    return {width, height};
}

// The demo dialog with every control, shown by the X11 presenter, holds what the structure kept
// under docs/ui records, and the picture kept there is of that dialog
// (tools/regenerate-ui-demo.sh makes both).
TEST(X11PresenterTest, TheDemoDialogHoldsItsRecordedStructure) {
    const fs::path docs = LOMB_UI_DOCS;
    const std::string recorded = ReadAll(docs / "demo-dialog.txt");
    ASSERT_FALSE(recorded.empty());
    const auto [width, height] = RecordedWindowSize(recorded);
    const std::string kept = ReadAll(docs / "demo-dialog.png");
    ASSERT_GT(kept.size(), 24u);
    EXPECT_EQ(kept.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian(kept, 16), width);
    EXPECT_EQ(BigEndian(kept, 20), height);

    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
    const fs::path dir = fs::path(testing::TempDir()) / ("ui-dialog-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const pid_t demo = Spawn({LOMB_UI_DIALOG_DEMO, "--fake-metrics", "--png",
                              (dir / "dialog.png").string(), "--structure",
                              (dir / "dialog.txt").string()},
                             {"DISPLAY=" + server.Name()});
    ASSERT_GT(demo, 0);
    EXPECT_EQ(WaitFor(demo, 30s), 0);
    EXPECT_EQ(ReadAll(dir / "dialog.txt"), recorded);
    const std::string image = ReadAll(dir / "dialog.png");
    ASSERT_GT(image.size(), 24u);
    EXPECT_EQ(BigEndian(image, 16), width);
    EXPECT_EQ(BigEndian(image, 20), height);
    fs::remove_all(dir);
}

// An idle program sleeps: its loop waits in one poll for the screen, the watched descriptors and
// the next timer, and wakes when one of them has something, not before.
TEST(X11PresenterTest, AnIdleLoopSleepsUntilADescriptorOrTheNextTimer) {
    const std::string xvfb = FindProgram("Xvfb");
    XvfbServer server;
    std::vector<std::string> presenters{"null"};
    if (!xvfb.empty() && server.Start(xvfb))
        presenters.push_back("x11");
    for (const std::string& name : presenters) {
        SCOPED_TRACE(name);
        ui::SetPresenter(name == "x11" ? ui::CreateX11Presenter(server.Name().c_str())
                                       : ui::CreateNullPresenter());
        ASSERT_EQ(ui::GetPresenter().Name(), name);
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);
        int readable = 0;
        const int watch = ui::AddDescriptorWatch(pipeEnds[0], [&] {
            char byte;
            while (::read(pipeEnds[0], &byte, 1) == 1) {
            }
            ++readable;
        });
        int ticks = 0;
        const UINT_PTR timer =
            ui::SetTimer(nullptr, 0, 1500, [&](HWND, UINT_PTR, DWORD) { ++ticks; });
        std::thread writer([&] {
            std::this_thread::sleep_for(150ms);
            EXPECT_EQ(::write(pipeEnds[1], "x", 1), 1);
        });
        const auto until = [&](const int& counter) {
            int wakes = 0;
            const auto limit = std::chrono::steady_clock::now() + 10s;
            while (counter == 0 && std::chrono::steady_clock::now() < limit) {
                WaitMessage();
                ++wakes;
                ui::PumpMessages();
            }
            return wakes;
        };
        EXPECT_LE(until(readable), 2);
        writer.join();
        EXPECT_EQ(readable, 1);
        EXPECT_EQ(ticks, 0);
        // Nothing more is written: the next wake-up is the timer's.
        EXPECT_LE(until(ticks), 2);
        EXPECT_EQ(ticks, 1);
        EXPECT_EQ(readable, 1);
        KillTimer(nullptr, timer);
        ui::RemoveDescriptorWatch(watch);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
    }
    ui::SetPresenter(ui::CreateNullPresenter());
}

// A beep rings the display's bell: another client of the X server hears it (the keyboard
// extension's bell notification), and the beep is still counted.
TEST(X11PresenterTest, ABeepRingsTheDisplaysBell) {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb));
    Display* listener = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(listener, nullptr);
    int opcode = 0, xkbEvent = 0, xkbError = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(listener, &opcode, &xkbEvent, &xkbError, &major, &minor));
    ASSERT_TRUE(XkbSelectEvents(listener, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
    XSync(listener, False);
    ui::SetPresenter(ui::CreateX11Presenter(server.Name().c_str()));
    ASSERT_STREQ(ui::GetPresenter().Name(), "x11");

    const int counted = ui::MessageBeepCount();
    MessageBeep(MB_ICONEXCLAMATION);
    EXPECT_EQ(ui::MessageBeepCount(), counted + 1);
    bool rang = false;
    const auto limit = std::chrono::steady_clock::now() + 5s;
    while (!rang && std::chrono::steady_clock::now() < limit) {
        if (!XPending(listener)) {
            pollfd wait{ConnectionNumber(listener), POLLIN, 0};
            ::poll(&wait, 1, 100);
            continue;
        }
        XEvent event;
        XNextEvent(listener, &event);
        rang = event.type == xkbEvent && reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify;
    }
    EXPECT_TRUE(rang);
    ui::SetPresenter(ui::CreateNullPresenter());
    XCloseDisplay(listener);
}

// Losing the display must not end the program (Xlib's default is to exit): the null presenter
// takes over, windows keep answering, and the application hears of it once, so it can save.
// Windows of this process on an X server of their own.
class X11WindowTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "no Xvfb binary";
        ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
        ui::SetPresenter(ui::CreateX11Presenter(server.Name().c_str()));
        ASSERT_STREQ(ui::GetPresenter().Name(), "x11");
    }
    void TearDown() override {
        ui::SetPresenter(ui::CreateNullPresenter());
        UiTest::TearDown();
    }

    XvfbServer server;
};

using X11ScreenLossTest = X11WindowTest;

TEST_F(X11ScreenLossTest, TheProgramOutlivesItsXServer) {
    int notices = 0;
    ui::SetScreenLostHandler([&notices] { ++notices; });
    HWND top = Top("top");
    SetWindowText(top, "estimate");
    driver.Pump();

    server.Stop();
    for (int i = 0; i < 100 && notices == 0; ++i) {
        driver.Pump();
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_STREQ(ui::GetPresenter().Name(), "null");
    EXPECT_EQ(notices, 1);

    // Headless from now on: sent and posted messages and painting still reach the window, and a
    // new window needs no screen either.
    EXPECT_STREQ(ui::GetWindowText(top).c_str(), "estimate");
    log.Clear();
    PostMessage(top, WM_USER + 7, 1, 2);
    InvalidateRect(top, nullptr, TRUE);
    driver.Pump();
    EXPECT_EQ(log.Of(WM_USER + 7).size(), 1u);
    EXPECT_FALSE(log.Of(WM_PAINT).empty());
    HWND later = Top("later");
    driver.Pump();
    EXPECT_TRUE(IsWindowVisible(later));
    EXPECT_EQ(notices, 1);
    ui::SetScreenLostHandler(nullptr);
}

// The server goes while a large window waits to be drawn: drawing it is where the loss shows,
// and the program goes on without a screen rather than waiting there for an answer.
TEST_F(X11ScreenLossTest, TheServerGoneWhileAWindowWaitsToBeDrawn) {
    int notices = 0;
    ui::SetScreenLostHandler([&notices] { ++notices; });
    HWND top = Top("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 700});
    driver.Pump();

    server.Stop();
    // Painted before the loop next looks at the screen: the picture is sent first.
    InvalidateRect(top, nullptr, TRUE);
    UpdateWindow(top);
    for (int i = 0; i < 100 && notices == 0; ++i) {
        driver.Pump();
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_STREQ(ui::GetPresenter().Name(), "null");
    EXPECT_EQ(notices, 1);
    ui::SetScreenLostHandler(nullptr);
}

// A click made while a timer is always due (its work outlasts its period, and each tick asks for a
// repaint) is still taken: the screen is read before the next paint or tick.
using X11BusyLoopTest = X11WindowTest;

TEST_F(X11BusyLoopTest, AClickIsTakenWhileATimerIsAlwaysDue) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#else
    HWND top = Top("top");
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    RECT rect;
    GetWindowRect(top, &rect);
    const int x = (rect.left + rect.right) / 2, y = (rect.top + rect.bottom) / 2;
    // The pointer over the window once the server shows it.
    XTestFakeMotionEvent(display, -1, x, y, 0);
    bool overWindow = false;
    for (int i = 0; i < 250 && !overWindow; ++i) {
        driver.Pump();
        Window root, child;
        int rootX, rootY, winX, winY;
        unsigned int mask;
        XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX,
                      &winY, &mask);
        overWindow = child != None;
        if (!overWindow)
            std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(overWindow) << "the window never showed";
    int ticks = 0;
    bool clicked = false;
    uitest::SetHandler(top, [&](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_TIMER) {
            // The click comes while the loop is busy with ticks.
            if (++ticks == 5) {
                XTestFakeButtonEvent(display, 1, True, 0);
                XTestFakeButtonEvent(display, 1, False, 0);
                XSync(display, False);
            }
            virtualclock::Advance(20);
            InvalidateRect(hwnd, nullptr, TRUE);
            return true;
        }
        clicked = clicked || message == WM_LBUTTONDOWN;
        return false;
    });
    SetTimer(top, 1, 10, nullptr);
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!clicked && std::chrono::steady_clock::now() < limit) {
        MSG msg;
        if (!GetMessage(&msg, nullptr, 0, 0))
            break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_TRUE(clicked) << ticks << " ticks";
    KillTimer(top, 1);
    XCloseDisplay(display);
    DestroyWindow(top);
#endif
}

// Alt let go while another client holds the keyboard (a window manager that takes Alt+F4 for
// itself and grabs the keyboard until the keys are up) never reaches the program as a release:
// the next key still comes without Alt, as the server says it is typed, and no later key is
// taken as Alt+key.
using X11ModifierTest = X11WindowTest;

TEST_F(X11ModifierTest, AltLetGoWhileAnotherClientHeldTheKeyboardIsUp) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#else
    HWND top = Top("top");
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    auto pumpUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 250 && !done(); ++i) {
            driver.Pump();
            std::this_thread::sleep_for(20ms);
        }
        return done();
    };
    auto keyDownOf = [&](WPARAM key) {
        for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_SYSKEYDOWN)})
            for (const auto& logged : log.Of(message))
                if (logged.wParam == key)
                    return message;
        return UINT(0);
    };
    auto fake = [display](KeySym key, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), down ? True : False, 0);
        XSync(display, False);
    };
    // The window has the keyboard once a key typed reaches it.
    ASSERT_TRUE(pumpUntil([&] {
        fake(XK_b, true);
        fake(XK_b, false);
        return keyDownOf('B') != 0;
    })) << "the window never took the keyboard";
    fake(XK_Alt_L, true);
    ASSERT_TRUE(pumpUntil([] { return GetKeyState(VK_MENU) < 0; }));
    // Another client holds the keyboard while Alt goes up.
    ASSERT_EQ(XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync,
                            GrabModeAsync, CurrentTime),
              GrabSuccess);
    XSync(display, False);
    fake(XK_Alt_L, false);
    XUngrabKeyboard(display, CurrentTime);
    XSync(display, False);
    log.Clear();
    fake(XK_a, true);
    fake(XK_a, false);
    ASSERT_TRUE(pumpUntil([&] { return keyDownOf('A') != 0; }));
    EXPECT_EQ(keyDownOf('A'), UINT(WM_KEYDOWN));
    EXPECT_GE(GetKeyState(VK_MENU), 0);
    XCloseDisplay(display);
    DestroyWindow(top);
#endif
}

} // namespace
