// Clicks as a person makes them, through real X input (XTest) on an X server of the test's own:
// however short the time between the press and the release (none at all, as a touchpad's tap or
// xdotool's click sends them), every click reaches what was under the pointer, once: a button, a
// list item, a tree item, a menu item, in the active window and as the first click on a window that
// is not active, which then has the keyboard. The same bare and under a window manager, with the
// input method running, stopped (SIGSTOP) or absent; and, bare, with the hand moving as it clicks
// and on at once after the release (a touchpad's tap, a quick hand).
#include "TestWindows.h"
#include "XvfbSupport.h"

#include "platform/base/Clock.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Timers.h"
#include "platform/ui/X11Presenter.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace x11clicktest {

using namespace std::chrono_literals;

#ifdef LOMB_HAVE_XTEST

enum class InputMethod { Absent, Answering, Stopped };

struct Desktop {
    const char* name;
    bool windowManager;
    InputMethod inputMethod;
};

void PrintTo(const Desktop& desktop, std::ostream* out) {
    *out << desktop.name;
}

// What a click reaches, and the state of the window it is made in.
enum class Target { Button, ListItem, TreeItem, MenuItem };
enum class Before { Active, AnotherOfItsWindowsActive, AnotherProgramHasTheKeyboard };

constexpr int kButton = 10;
constexpr int kList = 11;
constexpr int kTree = 12;
constexpr UINT kOpen = 100;
// Where a hand moving on after a click goes: beside the program's windows.
constexpr POINT kFarAway{900, 700};

// What the program's windows heard, counted in its loop and read by the person's thread.
struct Heard {
    std::atomic<int> buttonClicks{0};
    std::atomic<int> selectionChanges{0};
    std::atomic<int> selectedItem{-1};
    std::atomic<int> treeSelections{0};
    std::atomic<HTREEITEM> selectedNode{nullptr};
    std::atomic<int> menuCommands{0};
    std::atomic<bool> otherActive{false};
};

// Whether the condition holds, waiting for it up to a limit that a busy machine does not reach.
bool Soon(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

class X11ClickTest : public uitest::UiTest, public testing::WithParamInterface<Desktop> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const Desktop& desktop = GetParam();
        if (xvfbtest::FindProgram("Xvfb").empty() ||
            (desktop.windowManager && xvfbtest::FindProgram("openbox").empty()) ||
            (desktop.inputMethod != InputMethod::Absent && xvfbtest::FindProgram("fcitx5").empty()))
            GTEST_SKIP() << "no Xvfb, openbox or fcitx5";
        // The person's hand and the program's loop run side by side on the real clock.
        virtualclock::Disable();
        const char* modifiers = std::getenv("XMODIFIERS");
        m_hadModifiers = modifiers != nullptr;
        m_savedModifiers = modifiers ? modifiers : "";
        setenv("XMODIFIERS",
               desktop.inputMethod == InputMethod::Absent
                   ? "@im=none"
                   : xvfbtest::InputMethodProcess::kModifiers,
               1);
        ASSERT_TRUE(m_server.Start(xvfbtest::FindProgram("Xvfb")));
        if (desktop.windowManager) {
            ASSERT_TRUE(m_manager.Start(m_server.Name())) << m_manager.Log();
        }
        if (desktop.inputMethod != InputMethod::Absent) {
            ASSERT_TRUE(m_inputMethod.Start(m_server.Name())) << m_inputMethod.Log();
        }
        ui::SetPresenter(ui::CreateX11Presenter(m_server.Name().c_str()));
        ASSERT_STREQ(ui::GetPresenter().Name(), "x11");
        if (desktop.inputMethod != InputMethod::Absent) {
            ASSERT_TRUE(Soon([this] {
                driver.Pump();
                return ui::GetPresenter().InputMethodAnswers();
            })) << "fcitx5 did not answer; its log:\n"
                << m_inputMethod.Log();
        }
        if (desktop.inputMethod == InputMethod::Stopped) {
            ASSERT_EQ(::kill(m_inputMethod.Pid(), SIGSTOP), 0);
        }
        m_person = XOpenDisplay(m_server.Name().c_str());
        ASSERT_TRUE(m_person);
    }
    void TearDown() override {
        ui::SetPresenter(ui::CreateNullPresenter());
        if (m_person)
            XCloseDisplay(m_person);
        m_inputMethod.Stop();
        m_manager.Stop();
        if (m_hadModifiers)
            setenv("XMODIFIERS", m_savedModifiers.c_str(), 1);
        else
            unsetenv("XMODIFIERS");
        SYSTEMTIME start{};
        start.wYear = 2024;
        start.wMonth = 1;
        start.wDay = 1;
        virtualclock::Enable(start);
        UiTest::TearDown();
    }

    // The pointer moved to the point and the left button pressed and released, holdMs apart. A
    // hand that moves on shifts the pointer by a pixel before the release and leaves for a far
    // place at once after it.
    void Click(POINT at, int holdMs, bool movesOn = false) {
        XTestFakeMotionEvent(m_person, -1, at.x, at.y, 0);
        XTestFakeButtonEvent(m_person, 1, True, 0);
        if (holdMs > 0) {
            XSync(m_person, False);
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
        }
        if (movesOn)
            XTestFakeMotionEvent(m_person, -1, at.x + 1, at.y, 0);
        XTestFakeButtonEvent(m_person, 1, False, 0);
        if (movesOn)
            XTestFakeMotionEvent(m_person, -1, kFarAway.x, kFarAway.y, 0);
        XSync(m_person, False);
    }

    ::Window Focus() {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_person, &focus, &revert);
        return focus;
    }

    // Waits until the window manager has handled everything that came before: it answers a
    // request for a new window's frame extents only after the events queued ahead of it, the
    // clicks and focus changes a case began with among them. True without a window manager.
    bool WindowManagerCaughtUp() {
        if (!GetParam().windowManager)
            return true;
        Display* d = m_person;
        const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
        const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
        const ::Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = probe;
        message.xclient.message_type = request;
        message.xclient.format = 32;
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &message);
        XSync(d, False);
        const bool answered = Soon([&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool set = XGetWindowProperty(d, probe, extents, 0, 4, False, AnyPropertyType,
                                                &type, &format, &count, &after, &data) ==
                                 Success &&
                             type != None;
            if (data)
                XFree(data);
            return set;
        });
        XDestroyWindow(d, probe);
        XSync(d, False);
        return answered;
    }

    // Whether a shown window that bypasses the window manager (a pop-up menu) holds the point.
    bool PopupAt(POINT at) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_person, DefaultRootWindow(m_person), &root, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            found = XGetWindowAttributes(m_person, children[i], &a) && a.override_redirect &&
                    a.map_state == IsViewable && at.x >= a.x && at.x < a.x + a.width &&
                    at.y >= a.y && at.y < a.y + a.height;
        }
        if (children)
            XFree(children);
        return found;
    }

    // Runs the program's loop until the person is done.
    void RunLoopWhile(HWND window, const std::atomic<bool>& personBusy) {
        ui::SetTimer(window, 1, 20, [&personBusy](HWND, UINT_PTR, DWORD) {
            if (!personBusy)
                PostQuitMessage(0);
        });
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        KillTimer(window, 1);
    }

    xvfbtest::XvfbServer m_server;
    xvfbtest::WindowManagerProcess m_manager;
    xvfbtest::InputMethodProcess m_inputMethod;
    Display* m_person = nullptr;

private:
    bool m_hadModifiers = false;
    std::string m_savedModifiers;
};

std::string Describe(Target target, Before before, int holdMs, bool movesOn) {
    static const char* const targets[] = {"button", "list item", "tree item", "menu item"};
    static const char* const befores[] = {"in the active window",
                                          "while another of its windows is active",
                                          "while another program has the keyboard"};
    return std::string(targets[static_cast<int>(target)]) + " " +
           befores[static_cast<int>(before)] + ", released after " + std::to_string(holdMs) +
           " ms" + (movesOn ? ", the hand moving on" : "");
}

TEST_P(X11ClickTest, EveryClickLandsOnceWhateverTheTimeBetweenPressAndRelease) {
    Heard heard;
    HWND other = Top("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{540, 40, 760, 240});
    HWND main = Top("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{40, 40, 460, 360});
    HMENU bar =
        ui::CreateMenuFromTemplate({{"文件(&F)", {{"打开(&O)", kOpen}, {"保存(&S)", 101}}}}, false);
    SetMenu(main, bar);
    HWND button = Control("BUTTON", main, "确定", kButton, RECT{20, 20, 120, 50},
                          WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON);
    HWND list = Control("LISTBOX", main, "", kList, RECT{20, 70, 220, 250},
                        WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY);
    for (const char* item : {"直接工程费", "间接费", "利润", "税金"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    HWND tree = Control(WC_TREEVIEW, main, "", kTree, RECT{240, 70, 400, 250},
                        WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_SHOWSELALWAYS);
    std::vector<HTREEITEM> nodes;
    for (const char* text : {"杆塔列表", "计算列表", "费率列表"}) {
        TVINSERTSTRUCT insert;
        insert.hParent = TVI_ROOT;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(text);
        nodes.push_back(reinterpret_cast<HTREEITEM>(
            SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert))));
    }
    uitest::SetHandler(main, [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
        if (message == WM_NOTIFY) {
            const auto* note = reinterpret_cast<const NMHDR*>(lParam);
            if (note->idFrom == kTree && note->code == TVN_SELCHANGED) {
                heard.selectedNode = reinterpret_cast<const NMTREEVIEW*>(note)->itemNew.hItem;
                ++heard.treeSelections;
            }
            return false;
        }
        if (message != WM_COMMAND)
            return false;
        if (LOWORD(wParam) == kButton && HIWORD(wParam) == BN_CLICKED)
            ++heard.buttonClicks;
        if (LOWORD(wParam) == kList && HIWORD(wParam) == LBN_SELCHANGE) {
            heard.selectedItem = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
            ++heard.selectionChanges;
        }
        if (LOWORD(wParam) == kOpen && HIWORD(wParam) == 0 && lParam == 0)
            ++heard.menuCommands;
        return false;
    });
    uitest::SetHandler(other, [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message == WM_ACTIVATE)
            heard.otherActive = LOWORD(wParam) != WA_INACTIVE;
        return false;
    });
    // The windows stand on the screen where the program (or the window manager) put them.
    ASSERT_TRUE(Soon([&] {
        driver.Pump();
        return xvfbtest::FindTitled(m_person, "main") && xvfbtest::FindTitled(m_person, "other");
    }));
    for (int i = 0; i < 20; ++i) {
        driver.Pump();
        std::this_thread::sleep_for(10ms);
    }
    const ::Window mainOnScreen = xvfbtest::FindTitled(m_person, "main");
    const ::Window otherOnScreen = xvfbtest::FindTitled(m_person, "other");
    auto centre = [](HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    const POINT onButton = centre(button);
    const POINT onOther = centre(other);
    RECT listRect;
    GetWindowRect(list, &listRect);
    const int rowHeight = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
    auto onRow = [&](int row) {
        return POINT{listRect.left + 40, listRect.top + 2 + row * rowHeight + rowHeight / 2};
    };
    // The middle of a tree item's label.
    auto onNode = [&](HTREEITEM node) {
        RECT label;
        std::memcpy(static_cast<void*>(&label), &node, sizeof node); // the item, in the rectangle
        if (!SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)))
            return POINT{-1, -1};
        POINT middle{(label.left + label.right) / 2, (label.top + label.bottom) / 2};
        ClientToScreen(tree, &middle);
        return middle;
    };
    const POINT onNodes[] = {onNode(nodes[0]), onNode(nodes[1])};
    ASSERT_GE(onNodes[0].x, 0);
    ASSERT_GE(onNodes[1].x, 0);
    // The menu bar's first item, and the first item of the menu it opens below the bar.
    POINT client{0, 0};
    ClientToScreen(main, &client);
    POINT onBar{-1, -1};
    int barBottom = -1;
    for (int y = client.y - 1; y > client.y - 60; --y) {
        const LRESULT hit = SendMessage(main, WM_NCHITTEST, 0, MAKEPOINTLPARAM(client.x + 20, y));
        if (hit == HTMENU && barBottom < 0)
            barBottom = y + 1;
        if (hit == HTMENU)
            onBar = POINT{client.x + 20, y};
    }
    ASSERT_GE(barBottom, 0) << "no menu bar found";
    onBar.y = (onBar.y + barBottom) / 2;
    const POINT onMenuItem{onBar.x + 10, barBottom + 3 + 9};

    // Another program's window, which takes the keyboard when the case asks.
    const ::Window foreign =
        XCreateSimpleWindow(m_person, DefaultRootWindow(m_person), 540, 320, 220, 160, 0, 0, 0);
    XStoreName(m_person, foreign, "another program");
    XMapRaised(m_person, foreign);
    XSync(m_person, False);

    struct Case {
        Target target;
        Before before;
        int holdMs;
        bool movesOn;
    };
    std::vector<Case> cases;
    for (Before before :
         {Before::Active, Before::AnotherOfItsWindowsActive, Before::AnotherProgramHasTheKeyboard})
        for (Target target : {Target::Button, Target::ListItem, Target::TreeItem, Target::MenuItem})
            for (int holdMs : {0, 1, 5, 50})
                for (bool movesOn : {false, true}) {
                    // A window manager holds the pointer while it takes a press for itself (to
                    // activate the window, for as long as it takes); the server then reports a
                    // release that came meanwhile where the hand went after it, away from what was
                    // pressed. The moving hand is tried where nothing holds the pointer.
                    if (movesOn && GetParam().windowManager)
                        continue;
                    cases.push_back(Case{target, before, holdMs, movesOn});
                }

    std::vector<std::string> faults;
    int buttonCases = 0, listCases = 0, treeCases = 0, menuCases = 0;
    std::atomic<bool> personBusy = true;
    std::thread person([&] {
        int nextRow = 0;
        int nextNode = 1; // the tree starts with no item selected; the first click takes the second
        // A few faults show what is wrong; the rest of the table would only wait out its limits.
        for (const Case& c : cases) {
            if (faults.size() >= 3)
                break;
            const std::string what = Describe(c.target, c.before, c.holdMs, c.movesOn);
            if (c.before == Before::AnotherOfItsWindowsActive) {
                // The other window is active once the program says so and the window manager
                // has given it the keyboard: a window manager still busy with that click holds
                // the pointer, and takes the next press for itself.
                Click(onOther, 0);
                if (!Soon([&] { return heard.otherActive.load() && Focus() == otherOnScreen; })) {
                    faults.push_back(what + ": the other window did not become active");
                    continue;
                }
            } else if (c.before == Before::AnotherProgramHasTheKeyboard) {
                XRaiseWindow(m_person, foreign);
                XSetInputFocus(m_person, foreign, RevertToParent, CurrentTime);
                XSync(m_person, False);
                if (!Soon([&] { return Focus() == foreign; })) {
                    faults.push_back(what + ": the other program did not get the keyboard");
                    continue;
                }
            }
            if (!WindowManagerCaughtUp()) {
                faults.push_back(what + ": the window manager did not answer");
                continue;
            }
            bool landed = false;
            switch (c.target) {
            case Target::Button: {
                ++buttonCases;
                const int before = heard.buttonClicks;
                Click(onButton, c.holdMs, c.movesOn);
                landed = Soon([&] { return heard.buttonClicks > before; });
                break;
            }
            case Target::ListItem: {
                ++listCases;
                const int before = heard.selectionChanges;
                const int row = nextRow;
                nextRow = 1 - nextRow;
                Click(onRow(row), c.holdMs, c.movesOn);
                landed = Soon(
                    [&] { return heard.selectionChanges > before && heard.selectedItem == row; });
                break;
            }
            case Target::TreeItem: {
                ++treeCases;
                const int before = heard.treeSelections;
                const HTREEITEM node = nodes[static_cast<size_t>(nextNode)];
                Click(onNodes[nextNode], c.holdMs, c.movesOn);
                nextNode = 1 - nextNode;
                landed = Soon(
                    [&] { return heard.treeSelections > before && heard.selectedNode == node; });
                break;
            }
            case Target::MenuItem: {
                ++menuCases;
                const int before = heard.menuCommands;
                Click(onBar, c.holdMs, c.movesOn);
                if (!Soon([&] { return PopupAt(onMenuItem); })) {
                    faults.push_back(what + ": the click on the menu bar did not open the menu");
                    continue;
                }
                Click(onMenuItem, c.holdMs, c.movesOn);
                landed = Soon([&] { return heard.menuCommands > before; });
                break;
            }
            }
            if (!landed)
                faults.push_back(what + ": the click did not land");
            if (c.before != Before::Active && !Soon([&] { return Focus() == mainOnScreen; }))
                faults.push_back(what + ": the window clicked does not have the keyboard");
        }
        personBusy = false;
    });
    RunLoopWhile(main, personBusy);
    person.join();
    // A click that landed twice shows in the counts once everything is handled.
    for (int i = 0; i < 20; ++i) {
        driver.Pump();
        std::this_thread::sleep_for(10ms);
    }
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << GetParam().name << ":" << all;
    EXPECT_EQ(heard.buttonClicks, buttonCases);
    EXPECT_EQ(heard.selectionChanges, listCases);
    EXPECT_EQ(heard.treeSelections, treeCases);
    EXPECT_EQ(heard.menuCommands, menuCases);
    XDestroyWindow(m_person, foreign);
    XSync(m_person, False);
}

const Desktop kDesktops[] = {
    {"bare", false, InputMethod::Absent},
    {"openbox", true, InputMethod::Absent},
    {"bare, fcitx5 answering", false, InputMethod::Answering},
    {"bare, fcitx5 stopped", false, InputMethod::Stopped},
    {"openbox, fcitx5 answering", true, InputMethod::Answering},
    {"openbox, fcitx5 stopped", true, InputMethod::Stopped},
};

INSTANTIATE_TEST_SUITE_P(Desktops, X11ClickTest, testing::ValuesIn(kDesktops),
                         [](const testing::TestParamInfo<Desktop>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if ((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9'))
                                     name += *c;
                             return name;
                         });

#endif

} // namespace x11clicktest
