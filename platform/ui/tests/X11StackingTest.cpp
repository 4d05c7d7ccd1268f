// Top-level windows on an X screen of the test's own (Xvfb), as another client sees them: a window
// that shows itself while it is being created is mapped once it exists, and a window activated or
// brought to the top comes in front, its owned windows still in front of it, so that the window
// the user sees in front is the one the mouse reaches.
#include "TestWindows.h"
#include "XvfbSupport.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/X11Presenter.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace x11stackingtest {

using namespace std::chrono_literals;

constexpr const char* kSelfShowingClass = "SelfShowingWindow";
constexpr UINT kAct = WM_USER + 40;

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
}

const ui::DialogTemplate kQuestion{
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    .x = 60,
    .y = 60,
    .cx = 120,
    .cy = 50,
    .caption = "question",
    .items = {ui::DefPushButton("确定", IDOK, 10, 30, 40, 14),
              ui::PushButton("取消", IDCANCEL, 60, 30, 40, 14)},
};

INT_PTR EndsOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL)
        return FALSE;
    EndDialog(dialog, IDCANCEL);
    return TRUE;
}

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
        if (m_observer)
            XCloseDisplay(m_observer);
        UiTest::TearDown();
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
            seen = read();
            if (seen == expected)
                break;
            std::this_thread::sleep_for(10ms);
        }
        return seen;
    }
    std::string Title(::Window window) {
        char* name = nullptr;
        std::string title;
        if (window > PointerRoot && XFetchName(m_observer, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }
    std::string ShownTitles() {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        std::string titles;
        if (!XQueryTree(m_observer, DefaultRootWindow(m_observer), &root, &parent, &children,
                        &count))
            return titles;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_observer, children[i], &attributes) ||
                attributes.map_state != IsViewable)
                continue;
            const std::string title = Title(children[i]);
            if (!title.empty())
                titles += (titles.empty() ? "" : ",") + title;
        }
        if (children)
            XFree(children);
        return titles;
    }

    xvfbtest::XvfbServer m_server;
    Display* m_observer = nullptr;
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
    const auto post = [this](HWND hwnd, std::function<void()> action) {
        uitest::SetHandler(hwnd, [action](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == kAct)
                action();
            return message == kAct;
        });
        PostMessage(hwnd, kAct, 0, 0);
        driver.Pump();
    };
    HWND behind = nullptr;
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a click on its uncovered part", [&] { driver.Click(behind, POINT{20, 20}); }},
        {"SetActiveWindow", [&] { post(behind, [&] { SetActiveWindow(behind); }); }},
        {"SetForegroundWindow", [&] { post(behind, [&] { SetForegroundWindow(behind); }); }},
        {"BringWindowToTop", [&] { post(behind, [&] { BringWindowToTop(behind); }); }},
        {"SetWindowPos with HWND_TOP",
         [&] {
             post(behind, [&] {
                 SetWindowPos(behind, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
             });
         }},
        {"its modal dialog ended with Escape",
         [&] {
             post(behind, [&] {
                 driver.WhenStalled([&] { driver.Press(VK_ESCAPE); });
                 DialogBoxIndirectParam(nullptr, &kQuestion, behind, EndsOnCancel, 0);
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

} // namespace x11stackingtest
