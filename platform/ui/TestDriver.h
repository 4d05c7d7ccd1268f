// The test driver: drives windows without a display as a person would, on a virtual clock.
//
// While a driver lives, the process uses the null presenter, a virtual clock (when none is on)
// and fixed fake text metrics, so geometry and timing are the same on every machine. Input calls
// queue input events as a presenter would and then pump the queue until nothing is ready; inside
// a scripted step (WhenStalled) they only queue, and the loop that ran the step takes them.
// Message boxes and common dialogs are answered from queues. Destroying the driver destroys every
// window and empties the clipboard.
//
//     ui::TestDriver driver;
//     HWND edit = CreateWindowEx(...);
//     driver.Click(edit);
//     driver.Type("12.5");
//     auto log = driver.RecordNotifications(parent);
//     driver.Press(VK_RETURN);
//     EXPECT_TRUE(log->Has(WM_COMMAND, IDOK, BN_CLICKED));
#pragma once

#include "platform/ui/Messages.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct InputEvent;
enum class CommonDialogKind;

// Messages a window received from its children: WM_COMMAND (code = notification code),
// WM_NOTIFY (code = NMHDR::code), WM_HSCROLL and WM_VSCROLL (code = SB_ code, pos = its
// position), in order.
struct Notification {
    UINT message = 0;
    int id = 0;
    UINT code = 0;
    HWND from = nullptr;
    int pos = 0;
};

class NotificationLog {
public:
    const std::vector<Notification>& All() const { return m_entries; }
    // The codes of one message kind, in order, optionally only from one control id.
    std::vector<UINT> Codes(UINT message, int id = -1) const;
    bool Has(UINT message, int id, UINT code) const;
    int Count(UINT message, int id, UINT code) const;
    void Clear() { m_entries.clear(); }
    void Add(const Notification& entry) { m_entries.push_back(entry); }

private:
    std::vector<Notification> m_entries;
};

struct MessageBoxRecord {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0;
};

struct CommonDialogRecord {
    CommonDialogKind kind;
    std::string caption;
};
using CommonDialogAnswer = std::function<void(CommonDialogKind kind, HWND dialog)>;

class TestDriver {
public:
    enum Modifiers { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

    TestDriver();
    ~TestDriver();
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    // Mouse, at a point of the window's client area (its centre when none is given).
    void MouseMove(HWND hwnd, POINT point);
    void MouseDown(HWND hwnd, POINT point, int button = 0);
    void MouseUp(HWND hwnd, POINT point, int button = 0);
    void Click(HWND hwnd, POINT point, int button = 0);
    void Click(HWND hwnd);
    void DoubleClick(HWND hwnd, POINT point);
    // Press at from, move in steps, release at to.
    void Drag(HWND hwnd, POINT from, POINT to, int steps = 4);
    // The same from a point of one window to a point of another (drag and drop).
    void Drag(HWND fromWindow, POINT from, HWND toWindow, POINT to, int steps = 4);
    void Wheel(HWND hwnd, POINT point, int delta);
    // Press at a screen point, for points outside any window's client area (scroll bars ...).
    void ScreenMouse(POINT screen, bool down, int button = 0);

    // Keyboard, to the window with the focus.
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    void Press(UINT vk, int modifiers = None);
    // Types text: ASCII through key presses (with Shift where the US layout needs it), other
    // characters as input-method text.
    void Type(std::string_view text);

    // Where the mouse and the keyboard reach in a window of controls (a dialog, a form view, a
    // page). Presses the left button at the centre of each visible, enabled control (looking
    // into child dialogs as the dialog keyboard does), then moves off every window and releases
    // it there, so that nothing is clicked; controls that let the mouse through at their centre
    // (statics, group boxes) are left out. Returns the controls the press did not reach: it went
    // to another window.
    std::vector<HWND> ControlsMissedByTheMouse(HWND container);
    // Presses Tab (with the modifiers) `presses` times; the window with the focus after each.
    std::vector<HWND> TabWalk(int presses, int modifiers = None);

    // Handles everything that is ready.
    void Pump();
    // Handles everything that is ready, then runs the idle handlers as a loop that found its
    // queue empty does (command-UI updates), and handles what they caused.
    void Idle();
    // Moves the virtual clock forward, stopping at each timer due on the way so that timers fire
    // in order and as often as they would in real time.
    void Advance(DWORD milliseconds);

    // A step run when a loop (a modal dialog's, a message box's, a tracking loop) has nothing to
    // do; steps run in order, one per stall. Input inside a step is only queued.
    void WhenStalled(std::function<void()> step);
    size_t PendingSteps() const { return m_steps.size(); }

    // Starts recording what the window receives from its children.
    std::shared_ptr<NotificationLog> RecordNotifications(HWND parent);

    // Message boxes are answered from the queue of answers (then with their default button) and
    // recorded.
    void AnswerMessageBox(int answer);
    const std::vector<MessageBoxRecord>& MessageBoxes() const { return m_boxes; }

    // Common dialogs (file, colour, font, print, page setup) are answered from the queue of
    // answers, each acting on the dialog as a person would (the ui::Answer... helpers), and are
    // cancelled when the queue is empty; each is recorded.
    void AnswerCommonDialog(CommonDialogAnswer answer);
    const std::vector<CommonDialogRecord>& CommonDialogs() const { return m_dialogs; }

    // The screen the windows stand on: the null presenter's unless a test gives another size
    // (a small screen), the same screen without a display otherwise.
    void UseScreen(SIZE size);

    POINT ToScreen(HWND hwnd, POINT client) const;
    // The colour the screen shows at a point of a window's client area once the pending paints
    // are done: its top-level window's painted surface, without the overlay.
    COLORREF ShownAt(HWND hwnd, POINT client) const;

private:
    void Post(InputEvent event);
    void AfterInput();
    void SetModifiers(int modifiers, bool down);

    bool m_ownsClock = false;
    std::shared_ptr<void> m_metrics;
    std::vector<std::function<void()>> m_steps;
    int m_stallHandler = 0;
    int m_inStep = 0;
    std::vector<int> m_answers;
    std::vector<MessageBoxRecord> m_boxes;
    std::function<int(HWND, const char*, const char*, UINT)> m_previousHook;
    std::vector<CommonDialogAnswer> m_dialogAnswers;
    std::vector<CommonDialogRecord> m_dialogs;
    CommonDialogAnswer m_previousDialogHook;
};

} // namespace ui
