#include "TestWindows.h"

#include "platform/base/Clock.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/Timers.h"

#include <memory>
#include <span>
#include <utility>

using namespace uitest;

namespace {

using Names = std::vector<std::string>;

class MessageLoopTest : public UiTest {};

TEST_F(MessageLoopTest, SentMessagesRunAtOncePostedOnesInOrderLater) {
    HWND top = Top();
    std::vector<std::string> order;
    SetHandler(top, [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message < WM_USER || message > WM_USER + 2)
            return false;
        order.push_back(std::string(MessageName(message)) + "#" + std::to_string(wParam));
        if (message == WM_USER && wParam == 1) {
            PostMessage(hwnd, WM_USER + 1, 3, 0); // after what is queued already
            SendMessage(hwnd, WM_USER + 2, 4, 0); // now, inside this handler
        }
        return true;
    });
    PostMessage(top, WM_USER, 1, 0);
    PostMessage(top, WM_USER + 1, 2, 0);
    SendMessage(top, WM_USER + 2, 0, 0);
    EXPECT_EQ(order, (Names{"WM_USER+2#0"}));
    driver.Pump();
    EXPECT_EQ(order,
              (Names{"WM_USER+2#0", "WM_USER#1", "WM_USER+2#4", "WM_USER+1#2", "WM_USER+1#3"}));
}

TEST_F(MessageLoopTest, PeekFiltersAndLeavesWhatItDoesNotRemove) {
    HWND a = Top("a");
    HWND b = Top("b");
    driver.Pump();
    PostMessage(a, WM_USER, 1, 0);
    PostMessage(b, WM_APP, 2, 0);
    PostMessage(nullptr, WM_APP, 3, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u); // only messages for no window
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    // Messages of a destroyed window leave the queue with it.
    PostMessage(a, WM_USER, 5, 0);
    DestroyWindow(a);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
}

TEST_F(MessageLoopTest, QuitComesAfterPostedMessagesAndEndsTheLoop) {
    HWND top = Top();
    std::vector<WPARAM> seen;
    SetHandler(top, [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT*) {
        if (message != WM_USER)
            return false;
        seen.push_back(wParam);
        if (wParam == 1)
            PostQuitMessage(7);
        return true;
    });
    PostMessage(top, WM_USER, 1, 0);
    PostMessage(top, WM_USER, 2, 0);
    EXPECT_EQ(ui::RunMessageLoop(), 7);
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
}

TEST_F(MessageLoopTest, TranslatedCharactersComeBeforeLaterInput) {
    HWND top = Top();
    SetFocus(top);
    driver.Pump();
    log.Clear();
    driver.Type("aB");
    EXPECT_EQ(log.Names({WM_KEYDOWN, WM_CHAR}),
              (Names{"top:WM_KEYDOWN", "top:WM_CHAR", "top:WM_KEYDOWN", "top:WM_KEYDOWN",
                     "top:WM_CHAR"}));
    std::vector<WPARAM> chars;
    for (const Logged& entry : log.Of(WM_CHAR))
        chars.push_back(entry.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'B'}));
    // Input-method text arrives as characters, one code point each.
    log.Clear();
    driver.Type("预算");
    chars.clear();
    for (const Logged& entry : log.Of(WM_CHAR))
        chars.push_back(entry.wParam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{0x9884, 0x7B97}));
}

TEST_F(MessageLoopTest, PreTranslationRunsFromTheTargetUpToItsParentsThenTheFilters) {
    HWND top = Top();
    HWND child = Child(top, "child", 1, RECT{0, 0, 10, 10});
    std::vector<std::string> order;
    bool parentTakes = false;
    ui::SetPreTranslateHandler(child, [&](MSG& msg) {
        if (msg.message == WM_USER)
            order.push_back("child");
        return false;
    });
    ui::SetPreTranslateHandler(top, [&](MSG& msg) {
        if (msg.message != WM_USER)
            return false;
        order.push_back("top");
        return parentTakes;
    });
    const int filter = ui::AddMessageFilter([&](MSG& msg) {
        if (msg.message == WM_USER)
            order.push_back("filter");
        return false;
    });
    PostMessage(child, WM_USER, 0, 0);
    driver.Pump();
    EXPECT_EQ(order, (Names{"child", "top", "filter"}));
    EXPECT_EQ(log.Of(WM_USER).size(), 1u);
    order.clear();
    parentTakes = true;
    PostMessage(child, WM_USER, 0, 0);
    driver.Pump();
    EXPECT_EQ(order, (Names{"child", "top"}));
    EXPECT_EQ(log.Of(WM_USER).size(), 1u); // handled before dispatch
    ui::RemoveMessageFilter(filter);
}

TEST_F(MessageLoopTest, ModalLoopDisablesTheOwnerAndReturnsTheResult) {
    HWND owner = Top("owner");
    HWND dialog = Top("dialog", WS_POPUP | WS_CAPTION, RECT{150, 150, 300, 250}, owner);
    std::vector<long> idleCounts;
    const int idle = ui::AddIdleHandler([&](long count) {
        idleCounts.push_back(count);
        return count < 2;
    });
    bool ownerDisabledInside = false;
    driver.WhenStalled([&] {
        ownerDisabledInside = !IsWindowEnabled(owner);
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_EQ(GetActiveWindow(), dialog);
        ui::EndModalLoop(dialog, 42);
    });
    EXPECT_EQ(ui::RunModalLoop(dialog), 42);
    EXPECT_TRUE(ownerDisabledInside);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(idleCounts, (std::vector<long>{0, 1, 2}));
    ui::RemoveIdleHandler(idle);
    // Destroying the dialog hands the activation back to its owner.
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageLoopTest, ModalLoopsNestAndQuitReachesTheOuterLoop) {
    HWND owner = Top("owner");
    HWND outer = Top("outer", WS_POPUP, RECT{0, 0, 50, 50}, owner);
    HWND inner = Top("inner", WS_POPUP, RECT{0, 0, 50, 50}, outer);
    INT_PTR innerResult = 0;
    driver.WhenStalled([&] {
        innerResult = ui::RunModalLoop(inner); // runs the next step inside
    });
    driver.WhenStalled([&] { PostQuitMessage(3); });
    EXPECT_EQ(ui::RunModalLoop(outer), -1); // WM_QUIT ended the inner loop, then the outer one
    EXPECT_EQ(innerResult, -1);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

// The program ends while a dialog runs inside a command: the quit ends the dialog's loop, and
// until the loop at the top takes it the command that goes on makes no dialog, shows no box
// (each takes Escape's answer, its hook not asked) and starts no loop, so that it returns at once
// to a window that still stands.
TEST_F(MessageLoopTest, WhileAQuitWaitsNoDialogIsMadeNoBoxAskedAndNoLoopStarted) {
    HWND owner = Top("owner");
    ui::DialogTemplate question;
    question.cx = 100;
    question.cy = 40;
    question.caption = "问题";
    int made = 0;
    int hooked = 0;
    const ui::MessageBoxHook previous =
        ui::SetMessageBoxHook([&](HWND, const char*, const char*, UINT) {
            ++hooked;
            return IDYES;
        });
    std::vector<INT_PTR> answers;
    SetHandler(owner, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message != WM_USER)
            return false;
        auto proc = [&](HWND, UINT dialogMessage, WPARAM, LPARAM) -> INT_PTR {
            made += dialogMessage == WM_INITDIALOG;
            return FALSE;
        };
        driver.WhenStalled([] { PostQuitMessage(5); });
        answers.push_back(DialogBoxIndirectParam(nullptr, &question, owner, proc, 0));
        answers.push_back(DialogBoxIndirectParam(nullptr, &question, owner, proc, 0));
        answers.push_back(MessageBox(owner, "是否保存?", "lomb", MB_YESNOCANCEL));
        HWND other = Top("other", WS_POPUP, RECT{0, 0, 50, 50}, owner);
        answers.push_back(ui::RunModalLoop(other));
        EXPECT_FALSE(IsWindowVisible(other));
        EXPECT_TRUE(IsWindow(owner));
        return true;
    });
    PostMessage(owner, WM_USER, 0, 0);
    driver.Pump();
    ui::SetMessageBoxHook(previous);
    EXPECT_EQ(answers, (std::vector<INT_PTR>{-1, -1, IDCANCEL, -1}));
    EXPECT_EQ(made, 1); // the first dialog, which the quit ended
    EXPECT_EQ(hooked, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_TRUE(ui::IsQuitPending());
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(ui::IsQuitPending());
}

TEST_F(MessageLoopTest, AModalLoopWithNothingToWaitForEnds) {
    HWND owner = Top("owner");
    HWND dialog = Top("dialog", WS_POPUP, RECT{0, 0, 50, 50}, owner);
    EXPECT_EQ(ui::RunModalLoop(dialog), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    // A window destroyed inside its loop ends it too.
    driver.WhenStalled([&] { DestroyWindow(dialog); });
    EXPECT_EQ(ui::RunModalLoop(dialog), -1);
}

// Work for the top level (a file another start hands over) runs once no handler and no modal
// loop runs: after the handler that asked for it, after the modal loop it was asked under (also
// one that start-up code runs outside any handler), never at once from outside a loop and never
// inside other such work.
TEST_F(MessageLoopTest, TopLevelWorkWaitsUntilNoHandlerAndNoModalLoopRuns) {
    HWND owner = Top("owner");
    HWND dialog = Top("dialog", WS_POPUP, RECT{0, 0, 50, 50}, owner);
    Names events;
    auto ask = [&](std::string name) {
        ui::RunAtTopLevel([&events, name] { events.push_back(name); });
    };

    ask("asked outside any loop");
    EXPECT_TRUE(events.empty());
    driver.Pump();
    EXPECT_EQ(events, Names{"asked outside any loop"});

    events.clear();
    SetHandler(owner, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_USER) {
            ask("asked in a handler");
            events.push_back("the handler ends");
            return true;
        }
        if (message == WM_USER + 1) {
            driver.WhenStalled([&] {
                ask("asked under the dialog");
                PostMessage(owner, WM_USER, 0, 0); // a handler inside the modal loop
            });
            driver.WhenStalled([&] {
                events.push_back("the dialog ends");
                ui::EndModalLoop(dialog, 1);
            });
            ui::RunModalLoop(dialog);
            events.push_back("the command ends");
            return true;
        }
        return false;
    });
    PostMessage(owner, WM_USER, 0, 0);
    driver.Pump();
    EXPECT_EQ(events, (Names{"the handler ends", "asked in a handler"}));

    events.clear();
    PostMessage(owner, WM_USER + 1, 0, 0);
    driver.Pump();
    EXPECT_EQ(events, (Names{"the handler ends", "the dialog ends", "the command ends",
                             "asked under the dialog", "asked in a handler"}));

    // A modal loop of start-up code, outside any handler: the work waits for the loop at the top.
    events.clear();
    driver.WhenStalled([&] {
        ask("asked under start-up's dialog");
        ui::EndModalLoop(dialog, 1);
    });
    ui::RunModalLoop(dialog);
    EXPECT_TRUE(events.empty());
    driver.Pump();
    EXPECT_EQ(events, Names{"asked under start-up's dialog"});

    // Work that asks for more: the next runs after it, not inside it.
    events.clear();
    ui::RunAtTopLevel([&] {
        ask("asked by work");
        events.push_back("the work ends");
    });
    driver.Pump();
    EXPECT_EQ(events, (Names{"the work ends", "asked by work"}));
}

// A screen that answers each picture it is shown: its next wait returns at once, as an X server's
// acknowledgement of a picture put through shared memory wakes the program.
class AcknowledgingPresenter : public ui::Presenter {
public:
    const char* Name() const override { return "acknowledging"; }
    SIZE ScreenSize() const override { return m_null->ScreenSize(); }
    void SurfaceChanged(HWND, const RECT&) override { m_changed = true; }
    void Flush() override {
        m_acknowledged = m_acknowledged || m_changed;
        m_changed = false;
    }
    bool Wait(long timeoutMs, std::span<pollfd> others) override {
        Flush();
        if (std::exchange(m_acknowledged, false))
            return true;
        return m_null->Wait(timeoutMs, others);
    }

private:
    std::unique_ptr<ui::Presenter> m_null = ui::CreateNullPresenter();
    bool m_changed = false;
    bool m_acknowledged = false;
};

// Idle handlers (the command-UI updates) often repaint something. They run after the messages
// that may change what they show, not after the paints they cause nor after the screen's answer
// to what it was shown: a loop that ran them then would never wait. Here they run once at the
// start and once per timer tick, in real time on a screen that answers each picture.
TEST_F(MessageLoopTest, IdleHandlersRunAfterMessagesNotAfterThePaintsTheyCause) {
    HWND owner = Top("owner");
    HWND dialog = Top("dialog", WS_POPUP | WS_VISIBLE, RECT{150, 150, 300, 250}, owner);
    driver.Pump();
    const struct {
        const char* loop;
        std::function<void()> run;
        std::function<void()> stop;
    } cases[] = {
        {"the main loop", [] { ui::RunMessageLoop(); }, [] { PostQuitMessage(0); }},
        {"a modal loop", [&] { ui::RunModalLoop(dialog); }, [&] { ui::EndModalLoop(dialog, 0); }},
    };
    constexpr int kTicks = 3;
    ui::SetPresenter(std::make_unique<AcknowledgingPresenter>());
    virtualclock::Disable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loop);
        int idleRuns = 0;
        int ticks = 0;
        const int idle = ui::AddIdleHandler([&](long) {
            // An update that repaints the window; a loop that never waits is stopped by force.
            InvalidateRect(dialog, nullptr, FALSE);
            if (++idleRuns == 100)
                c.stop();
            return false;
        });
        SetHandler(dialog, [&](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
            if (message == WM_TIMER && ++ticks == kTicks)
                c.stop();
            return false;
        });
        SetTimer(dialog, 1, 20, nullptr);
        c.run();
        KillTimer(dialog, 1);
        ui::RemoveIdleHandler(idle);
        ClearHandlers();
        EXPECT_EQ(ticks, kTicks);
        EXPECT_LE(idleRuns, kTicks + 1);
    }
    SYSTEMTIME start{};
    start.wYear = 2024;
    start.wMonth = 1;
    start.wDay = 1;
    virtualclock::Enable(start);
    ui::SetPresenter(ui::CreateNullPresenter());
}

} // namespace
