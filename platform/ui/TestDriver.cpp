/*
 * Plays a user for tests: gestures and typing become input events that are queued and then pumped
 * through the real message handling, with no screen behind it. The constructor installs a null
 * presenter, fake text metrics, a virtual clock if none runs yet, and hooks that answer message
 * boxes and common dialogs; the destructor empties the queues and takes the hooks out again. While
 * a loop inside a call blocks the test, the stall handler runs the steps given to WhenStalled
 * beforehand. The counter m_inStep ties this together: while it is above zero, input is only
 * queued, so that a compound gesture arrives whole and a step leaves its input to the loop that
 * stalled.
 */
#include "platform/ui/TestDriver.h"

#include "platform/base/Clock.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/TextMeasurer.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/Timers.h"

#include <algorithm>

namespace ui {

namespace {

struct KeyStroke {
    UINT vk = 0;
    bool shift = false;
};

// The US layout's key for an ASCII character; vk 0 when it has none.
KeyStroke KeyFor(char c) {
    // Virtual key codes of letters equal the upper-case ASCII codes, so 'a' and 'A' give the same
    // key and differ only in shift.
    if (c >= 'a' && c <= 'z')
        return {static_cast<UINT>(c - 'a' + 'A'), false};
    if (c >= 'A' && c <= 'Z')
        return {static_cast<UINT>(c), true};
    if (c >= '0' && c <= '9')
        return {static_cast<UINT>(c), false};
    // The index is the digit whose key carries the character: '@' stands at index 2 and gives the
    // key '2' with shift.
    static const char shiftedDigits[] = ")!@#$%^&*(";
    // Stopping at 10 leaves out the literal's terminator, so a NUL character finds no key here.
    for (int i = 0; i < 10; ++i)
        if (shiftedDigits[i] == c)
            return {static_cast<UINT>('0' + i), true};
    struct Oem {
        char plain;
        char shifted;
        UINT vk;
    };
    static const Oem oem[] = {
        {';', ':', VK_OEM_1},     {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
        {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
        {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},
        {']', '}', VK_OEM_6},     {'\'', '"', VK_OEM_7}};
    for (const Oem& key : oem) {
        if (key.plain == c)
            return {key.vk, false};
        if (key.shifted == c)
            return {key.vk, true};
    }
    switch (c) {
    case ' ':
        return {VK_SPACE, false};
    // Each of the two presses Enter by itself, so a "\r\n" in typed text presses it twice.
    case '\r':
    case '\n':
        return {VK_RETURN, false};
    case '\t':
        return {VK_TAB, false};
    default:
        return {};
    }
}

POINT Centre(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    // A client rectangle starts at 0,0, so half of right and bottom is the middle.
    return POINT{client.right / 2, client.bottom / 2};
}

// The controls of a window in the dialog keyboard's order: child dialogs (pages) are looked into,
// and so are controls that hold controls of their own, after themselves when they take the
// keyboard.
void CollectDriverControls(HWND parent, std::vector<HWND>* controls) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(child, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtr(child, GWL_EXSTYLE));
        const bool childDialog = (style & DS_CONTROL) && ui::GetClassName(child) == WC_DIALOG;
        // A hidden container fails this test and is listed below like a plain control, without its
        // children.
        if (((exStyle & WS_EX_CONTROLPARENT) || childDialog) && IsWindowVisible(child)) {
            // The container goes in before its children, to keep tab order; a child dialog itself
            // is left out, as only its controls count.
            if ((style & WS_TABSTOP) && !childDialog)
                controls->push_back(child);
            CollectDriverControls(child, controls);
            continue;
        }
        controls->push_back(child);
    }
}

// True when `window` is the control or lies anywhere below it, such as the edit field inside a
// combo box; a null window gives false.
bool IsSelfOrInside(HWND window, HWND control) {
    return window && (window == control || IsChild(control, window));
}

// The null presenter on a screen of a given size.
class SizedScreen : public Presenter {
public:
    explicit SizedScreen(SIZE size) : m_size(size) {}
    const char* Name() const override { return m_null->Name(); }
    SIZE ScreenSize() const override { return m_size; }
    // Waiting stays with the null presenter, so a sized screen differs from it in its size alone.
    bool Wait(long timeoutMs, std::span<pollfd> others) override {
        return m_null->Wait(timeoutMs, others);
    }

private:
    SIZE m_size;
    std::unique_ptr<Presenter> m_null = CreateNullPresenter();
};

} // namespace

// A negative id matches every control; the codes keep the order in which they were recorded.
std::vector<UINT> NotificationLog::Codes(UINT message, int id) const {
    std::vector<UINT> codes;
    for (const Notification& entry : m_entries)
        if (entry.message == message && (id < 0 || entry.id == id))
            codes.push_back(entry.code);
    return codes;
}

bool NotificationLog::Has(UINT message, int id, UINT code) const {
    return Count(message, id, code) > 0;
}

// Here the id must match exactly: unlike in Codes, a negative one is no wildcard.
int NotificationLog::Count(UINT message, int id, UINT code) const {
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto& e) {
        return e.message == message && e.id == id && e.code == code;
    }));
}

TestDriver::TestDriver() {
    SetPresenter(CreateNullPresenter());
    // A clock that a test has already enabled is kept with its time, and m_ownsClock stays unset
    // so that the destructor leaves it running.
    if (!virtualclock::IsEnabled()) {
        SYSTEMTIME start;
        start.wYear = 2024;
        start.wMonth = 1;
        start.wDay = 1;
        start.wHour = 9;
        virtualclock::Enable(start);
        m_ownsClock = true;
    }
    m_metrics = std::make_shared<gdi::ScopedFakeTextMetrics>();
    m_stallHandler = AddStallHandler([this] {
        // False tells the stalled loop that nothing is left to do here.
        if (m_steps.empty())
            return false;
        // The step leaves the list before it runs: it may open a modal loop that stalls in turn,
        // and that stall must get the next step, not this one again.
        std::function<void()> step = std::move(m_steps.front());
        m_steps.erase(m_steps.begin());
        // Input from the step is only queued; the loop that stalled handles it once the step has
        // returned.
        ++m_inStep;
        step();
        --m_inStep;
        return true;
    });
    m_previousHook =
        SetMessageBoxHook([this](HWND owner, const char* text, const char* caption, UINT type) {
            m_boxes.push_back(MessageBoxRecord{owner, text, caption, type});
            // With no answer queued, the box closes as if its default button had been pressed, so
            // an unexpected box can't block the test but still shows in the records.
            if (m_answers.empty())
                return DefaultMessageBoxButton(type);
            const int answer = m_answers.front();
            m_answers.erase(m_answers.begin());
            return answer;
        });
    m_previousDialogHook = SetCommonDialogHook([this](CommonDialogKind kind, HWND dialog) {
        m_dialogs.push_back(CommonDialogRecord{kind, GetWindowText(dialog).str()});
        if (m_dialogAnswers.empty()) {
            CancelCommonDialog(dialog);
            return;
        }
        // Taken off the list before the call, so that a further dialog opened by the answer gets
        // the answer after it.
        CommonDialogAnswer answer = std::move(m_dialogAnswers.front());
        m_dialogAnswers.erase(m_dialogAnswers.begin());
        answer(kind, dialog);
    });
}

TestDriver::~TestDriver() {
    // Windows go first, while the hooks still stand, so that a message box raised during their
    // destruction is still answered.
    DestroyAllWindows();
    ReleaseCapture();
    ClipCursor(nullptr);
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    // Leave no key or button down for the next test.
    for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON})
        if (GetAsyncKeyState(static_cast<int>(vk)) < 0) {
            InputEvent up;
            // Buttons and keys are released by different kinds of event; a button is released
            // where the cursor is, numbered 0 left, 1 right, 2 middle.
            if (vk == VK_LBUTTON || vk == VK_RBUTTON || vk == VK_MBUTTON) {
                up.kind = InputEvent::Kind::ButtonUp;
                up.button = vk == VK_LBUTTON ? 0 : vk == VK_RBUTTON ? 1 : 2;
                GetCursorPos(&up.screen);
            } else {
                up.kind = InputEvent::Kind::KeyUp;
                up.virtualKey = vk;
            }
            PostInput(up);
        }
    PumpMessages();
    MSG msg;
    // Whatever is still queued is dropped without being dispatched, so that it can't reach the
    // next test.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    // The stall handler and both hooks captured `this`, so they must be gone before the object is.
    RemoveStallHandler(m_stallHandler);
    SetMessageBoxHook(std::move(m_previousHook));
    SetCommonDialogHook(std::move(m_previousDialogHook));
    m_metrics.reset();
    if (m_ownsClock)
        virtualclock::Disable();
}

// The colour last painted at a client point. Pending painting is done first, then the point is
// moved from client to screen to the top-level surface: a point at screen 115,145 in a frame at
// 100,100 is read at pixel 15,45. CLR_INVALID means that the window has no surface.
COLORREF TestDriver::ShownAt(HWND hwnd, POINT client) const {
    UpdateAllWindows();
    const HWND top = GetAncestor(hwnd, GA_ROOT);
    const std::shared_ptr<gdi::Image> image = TopLevelSurface(top);
    RECT frame{};
    GetWindowRect(top, &frame);
    ClientToScreen(hwnd, &client);
    return image ? image->Pixel(client.x - frame.left, client.y - frame.top) : CLR_INVALID;
}

void TestDriver::UseScreen(SIZE size) {
    SetPresenter(std::make_unique<SizedScreen>(size));
}

POINT TestDriver::ToScreen(HWND hwnd, POINT client) const {
    ClientToScreen(hwnd, &client);
    return client;
}

void TestDriver::Post(InputEvent event) {
    PostInput(std::move(event));
}

// Every gesture ends here. Only the outermost call pumps; inside a compound gesture or a stall
// step the events stay queued.
void TestDriver::AfterInput() {
    if (m_inStep == 0)
        Pump();
}

void TestDriver::MouseMove(HWND hwnd, POINT point) {
    InputEvent event;
    event.kind = InputEvent::Kind::MouseMove;
    event.screen = ToScreen(hwnd, point);
    Post(event);
    AfterInput();
}

void TestDriver::MouseDown(HWND hwnd, POINT point, int button) {
    InputEvent move;
    move.kind = InputEvent::Kind::MouseMove;
    move.screen = ToScreen(hwnd, point);
    // The pointer is brought to the place first, as with a real mouse, so that hover handling
    // comes before the press.
    Post(move);
    InputEvent event;
    event.kind = InputEvent::Kind::ButtonDown;
    event.button = button;
    event.screen = move.screen;
    Post(event);
    AfterInput();
}

void TestDriver::MouseUp(HWND hwnd, POINT point, int button) {
    InputEvent event;
    event.kind = InputEvent::Kind::ButtonUp;
    event.button = button;
    event.screen = ToScreen(hwnd, point);
    Post(event);
    AfterInput();
}

void TestDriver::Click(HWND hwnd, POINT point, int button) {
    // Press and release are both queued before anything is handled. A press may start a loop of
    // its own, such as a drag, which would otherwise wait for a release that has not been posted.
    ++m_inStep;
    MouseDown(hwnd, point, button);
    MouseUp(hwnd, point, button);
    --m_inStep;
    AfterInput();
}

void TestDriver::Click(HWND hwnd) {
    Click(hwnd, Centre(hwnd));
}

void TestDriver::DoubleClick(HWND hwnd, POINT point) {
    // The counter nests: each Click raises it to at least 2 and brings it back, so neither pumps
    // and both clicks go out together.
    ++m_inStep;
    Click(hwnd, point);
    Click(hwnd, point);
    --m_inStep;
    AfterInput();
}

void TestDriver::Drag(HWND hwnd, POINT from, POINT to, int steps) {
    Drag(hwnd, from, hwnd, to, steps);
}

void TestDriver::Drag(HWND fromWindow, POINT from, HWND toWindow, POINT to, int steps) {
    ++m_inStep;
    MouseDown(fromWindow, from);
    // Both ends are fixed in screen coordinates before the pump, so a window that moves during the
    // drag doesn't bend the path.
    const POINT start = ToScreen(fromWindow, from);
    const POINT end = ToScreen(toWindow, to);
    // At least one step, which also keeps the division below from dividing by zero.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        InputEvent move;
        move.kind = InputEvent::Kind::MouseMove;
        // Multiplying before dividing makes the last step land exactly on the end: from 0 to 10 in
        // 4 steps gives 2, 5, 7, 10.
        move.screen = POINT{start.x + (end.x - start.x) * i / steps,
                            start.y + (end.y - start.y) * i / steps};
        Post(move);
    }
    MouseUp(toWindow, to);
    --m_inStep;
    AfterInput();
}

void TestDriver::Wheel(HWND hwnd, POINT point, int delta) {
    InputEvent event;
    event.kind = InputEvent::Kind::Wheel;
    event.wheelDelta = delta;
    event.screen = ToScreen(hwnd, point);
    Post(event);
    AfterInput();
}

void TestDriver::ScreenMouse(POINT screen, bool down, int button) {
    InputEvent move;
    move.kind = InputEvent::Kind::MouseMove;
    move.screen = screen;
    // A release is sent without a move before it.
    if (down)
        Post(move);
    InputEvent event;
    event.kind = down ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
    event.button = button;
    event.screen = screen;
    Post(event);
    AfterInput();
}

void TestDriver::KeyDown(UINT vk) {
    InputEvent event;
    event.kind = InputEvent::Kind::KeyDown;
    event.virtualKey = vk;
    Post(event);
    AfterInput();
}

void TestDriver::KeyUp(UINT vk) {
    InputEvent event;
    event.kind = InputEvent::Kind::KeyUp;
    event.virtualKey = vk;
    Post(event);
    AfterInput();
}

// Queues the keys without pumping, so the caller can put its own key between the two calls. The
// two arrays run in parallel, and releases come in the same order as presses.
void TestDriver::SetModifiers(int modifiers, bool down) {
    const UINT keys[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
    const int bits[] = {Shift, Ctrl, Alt};
    for (int i = 0; i < 3; ++i) {
        if (!(modifiers & bits[i]))
            continue;
        InputEvent event;
        event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.virtualKey = keys[i];
        Post(event);
    }
}

// Ctrl+A queues Ctrl down, A down, A up, Ctrl up, and pumps once after the last.
void TestDriver::Press(UINT vk, int modifiers) {
    SetModifiers(modifiers, true);
    InputEvent down;
    down.kind = InputEvent::Kind::KeyDown;
    down.virtualKey = vk;
    Post(down);
    InputEvent up = down;
    up.kind = InputEvent::Kind::KeyUp;
    Post(up);
    SetModifiers(modifiers, false);
    AfterInput();
}

// Types the whole text in one batch and pumps at the end. ASCII becomes key strokes of the US
// layout, so 'A' is Shift down, A down, A up, Shift up; an ASCII character without a key is
// skipped.
void TestDriver::Type(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            const KeyStroke key = KeyFor(static_cast<char>(lead));
            if (key.vk) {
                SetModifiers(key.shift ? Shift : None, true);
                InputEvent down;
                down.kind = InputEvent::Kind::KeyDown;
                down.virtualKey = key.vk;
                Post(down);
                InputEvent up = down;
                up.kind = InputEvent::Kind::KeyUp;
                Post(up);
                SetModifiers(key.shift ? Shift : None, false);
            }
            ++i;
            continue;
        }
        // A run of other characters arrives as input-method text.
        size_t end = i;
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
            ++end;
        // The run goes out as one event, so no multi-byte character is split: "é€a" in UTF-8 gives
        // one text of 5 bytes, then the key A.
        InputEvent event;
        event.kind = InputEvent::Kind::Text;
        event.text = std::string(text.substr(i, end - i));
        Post(event);
        i = end;
    }
    AfterInput();
}

// Presses the middle of each usable control and lists those where the press landed in neither the
// control nor a child of it, for instance because another window covers it. The presses are real
// and have their effects. It relies on each press being pumped at once, so it belongs outside a
// WhenStalled step.
std::vector<HWND> TestDriver::ControlsMissedByTheMouse(HWND container) {
    std::vector<HWND> controls;
    CollectDriverControls(container, &controls);
    std::vector<HWND> missed;
    const POINT nowhere{-10000, -10000};
    for (HWND control : controls) {
        // Asked anew for each control, as an earlier press may have destroyed, hidden or disabled
        // it.
        if (!IsWindow(control) || !IsWindowVisible(control) || !IsWindowEnabled(control))
            continue;
        RECT rect;
        GetWindowRect(control, &rect);
        const POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        // A control that calls itself transparent lets the mouse through on purpose, so it is no
        // miss.
        if (SendMessage(control, WM_NCHITTEST, 0, MAKEPOINTLPARAM(centre.x, centre.y)) ==
            HTTRANSPARENT)
            continue;
        ScreenMouse(centre, true);
        if (!IsSelfOrInside(impl::LastPressWindow(), control))
            missed.push_back(control);
        // The pointer leaves before the button is released, so that a push button is not clicked
        // by the probe.
        InputEvent away;
        away.kind = InputEvent::Kind::MouseMove;
        away.screen = nowhere;
        Post(away);
        ScreenMouse(nowhere, false);
        // A drop-down list stays open after a release outside it.
        if (GetCapture())
            Press(VK_ESCAPE);
    }
    return missed;
}

std::vector<HWND> TestDriver::TabWalk(int presses, int modifiers) {
    std::vector<HWND> focus;
    for (int i = 0; i < presses; ++i) {
        Press(VK_TAB, modifiers);
        // The focus after each press, null if no window has it; Press must have pumped by then, so
        // this too belongs outside a step.
        focus.push_back(GetFocus());
    }
    return focus;
}

void TestDriver::Pump() {
    PumpMessages();
}

void TestDriver::Idle() {
    // The queue is emptied first, as idle work follows handled messages, and again afterwards for
    // what the idle handlers posted.
    Pump();
    impl::RunIdleHandlers();
    Pump();
}

// Moves the clock from timer to timer instead of in one jump, so each timer is handled at its own
// time. With a repeating 300 ms timer, advancing 1000 ms stops at 300, 600 and 900, then adds the
// last 100.
void TestDriver::Advance(DWORD milliseconds) {
    const ULONGLONG target = GetTickCount64() + milliseconds;
    Pump();
    for (;;) {
        const long next = MillisecondsToNextTimer();
        const ULONGLONG now = GetTickCount64();
        // Negative means that no timer is waiting; one due exactly at the target still runs.
        if (next < 0 || now + static_cast<ULONGLONG>(next) > target)
            break;
        // A timer that is already due needs only the pump.
        if (next > 0)
            virtualclock::Advance(static_cast<DWORD>(next));
        Pump();
    }
    const ULONGLONG now = GetTickCount64();
    // A handler may itself have advanced the clock past the target; the unsigned difference would
    // then wrap to a huge step.
    if (now < target)
        virtualclock::Advance(static_cast<DWORD>(target - now));
    Pump();
}

void TestDriver::WhenStalled(std::function<void()> step) {
    m_steps.push_back(std::move(step));
}

std::shared_ptr<NotificationLog> TestDriver::RecordNotifications(HWND parent) {
    auto log = std::make_shared<NotificationLog>();
    // SubclassWindow returns the earlier procedure only after the lambda has been made, so the
    // lambda holds a shared slot that is filled by this assignment.
    auto previous = std::make_shared<WindowProc>();
    // The window's procedure holds the log weakly: the caller owns it, and once it is dropped,
    // messages are just passed on.
    std::weak_ptr<NotificationLog> weak = log;
    *previous = SubclassWindow(
        parent, [weak, previous](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            if (auto target = weak.lock()) {
                Notification entry;
                entry.message = message;
                if (message == WM_COMMAND) {
                    // The low word is the control's id, the high word its code: 0x00010064 is code
                    // 1 from control 100.
                    entry.id = LOWORD(wParam);
                    entry.code = HIWORD(wParam);
                    entry.from = reinterpret_cast<HWND>(lParam);
                    target->Add(entry);
                } else if (message == WM_NOTIFY && lParam) {
                    // The needed fields are copied at once, because the header belongs to the
                    // sender and need not outlive the message.
                    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                    entry.id = static_cast<int>(header->idFrom);
                    entry.code = header->code;
                    entry.from = header->hwndFrom;
                    target->Add(entry);
                } else if (message == WM_HSCROLL || message == WM_VSCROLL) {
                    entry.from = reinterpret_cast<HWND>(lParam);
                    // A window's own scroll bar sends no control handle and is recorded with id 0.
                    entry.id = entry.from ? GetDlgCtrlID(entry.from) : 0;
                    entry.code = LOWORD(wParam);
                    // The position is read as a signed 16-bit value, so 0xFFFF is -1.
                    entry.pos = static_cast<SHORT>(HIWORD(wParam));
                    target->Add(entry);
                }
            }
            // Forwarded after recording, so notifications sent by the handler itself come later in
            // the log.
            return CallWindowProc(*previous, hwnd, message, wParam, lParam);
        });
    return log;
}

// Answers are used up in the order given, one for each box, so they must be queued before the call
// that opens the box.
void TestDriver::AnswerMessageBox(int answer) {
    m_answers.push_back(answer);
}

void TestDriver::AnswerCommonDialog(CommonDialogAnswer answer) {
    m_dialogAnswers.push_back(std::move(answer));
}

} // namespace ui
