#include "platform/ui/MessageLoop.h"

#include "platform/base/Clock.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <list>
#include <poll.h>
#include <map>
#include <thread>
#include <vector>

using namespace ui::impl;

namespace {

struct Entry {
    bool isInput = false;
    MSG msg;
    ui::InputEvent input;
};

struct DescriptorWatch {
    int fd = -1;
    std::function<void()> onReadable;
    bool posted = false; // its readiness waits in the queue
};

struct ModalFrame {
    HWND window = nullptr;
    bool ended = false;
    INT_PTR result = -1;
};

struct Queue {
    std::deque<Entry> entries;
    bool quitPending = false;
    int quitCode = 0;
    std::map<DWORD, std::string> keyTexts;
    DWORD nextKeyText = 1;
    std::map<HWND, ui::PreTranslateHandler> preTranslate;
    std::map<int, ui::PreTranslateHandler> filters;
    std::map<int, std::function<bool(long)>> idle;
    std::map<int, std::function<bool()>> stall;
    std::map<int, DescriptorWatch> descriptors;
    int nextHandlerId = 1;
    std::list<ModalFrame> modal;
    // How deep DispatchMessage calls nest now, and the work that waits for them all to return.
    int dispatching = 0;
    std::deque<std::function<void()>> topLevelWork;
    // Work that comes after the input given before it (RunAfterInputGiven), by the id its
    // message carries; and the ids of the work set aside while the presenter holds input.
    std::map<WPARAM, std::function<void()>> afterInput;
    WPARAM nextAfterInput = 1;
    std::vector<WPARAM> setAside;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// Virtual time a loop may let pass waiting for timers alone before it counts as stuck: a modal
// loop that only a periodic timer keeps awake would otherwise spin for ever in a test.
constexpr ULONGLONG kMaxVirtualWait = 60ull * 60 * 1000;

bool Matches(const MSG& msg, HWND filter, UINT first, UINT last) {
    if (filter == reinterpret_cast<HWND>(-1)) {
        if (msg.hwnd)
            return false;
    } else if (filter && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) {
        return false;
    }
    if (first == 0 && last == 0)
        return true;
    return msg.message >= first && msg.message <= last;
}

bool RangeAllows(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool RunStallHandlers() {
    // Copies: a handler may remove itself.
    auto handlers = TheQueue().stall;
    for (auto& [id, handler] : handlers)
        if (handler())
            return true;
    return false;
}

// Lets the presenter wait up to timeoutMs for input or a watched descriptor, and posts the
// readiness of each descriptor that became readable.
bool WaitPresenter(ui::Presenter& presenter, long timeoutMs) {
    Queue& queue = TheQueue();
    std::vector<pollfd> descriptors;
    std::vector<int> ids;
    for (auto& [id, watch] : queue.descriptors) {
        if (watch.posted)
            continue;
        descriptors.push_back(pollfd{watch.fd, POLLIN, 0});
        ids.push_back(id);
    }
    const bool canArrive = presenter.Wait(timeoutMs, descriptors);
    // The input the work was set aside for is in the queue now: the work follows it.
    if (!queue.setAside.empty() && !presenter.HoldsInput()) {
        for (WPARAM id : queue.setAside)
            PostThreadMessage(0, WM_AFTERINPUT, id, 0);
        queue.setAside.clear();
    }
    for (size_t i = 0; i < descriptors.size(); ++i) {
        const short events = descriptors[i].revents;
        auto watch = queue.descriptors.find(ids[i]);
        if (watch == queue.descriptors.end() || events == 0)
            continue;
        if (events & POLLNVAL) { // closed under its watch: it can never be read again
            queue.descriptors.erase(watch);
            continue;
        }
        watch->second.posted = true;
        PostThreadMessage(0, WM_DESCRIPTORREADY, static_cast<WPARAM>(ids[i]), 0);
    }
    return canArrive;
}

void RunWorkAfterInput(WPARAM id) {
    Queue& queue = TheQueue();
    auto it = queue.afterInput.find(id);
    if (it == queue.afterInput.end())
        return;
    if (ui::GetPresenter().HoldsInput()) {
        queue.setAside.push_back(id);
        return;
    }
    std::function<void()> work = std::move(it->second);
    queue.afterInput.erase(it);
    work();
}

void RunDescriptorCallback(int id) {
    auto watch = TheQueue().descriptors.find(id);
    if (watch == TheQueue().descriptors.end())
        return;
    watch->second.posted = false;
    // A copy: the callback may remove its watch.
    std::function<void()> callback = watch->second.onReadable;
    if (callback)
        callback();
}

// Waits until something may be in the queue. False when nothing can ever arrive.
bool WaitForWork(ULONGLONG* virtualWaited) {
    // A presenter that lost its screen (while it last waited or showed) is replaced here, and the
    // loop goes on to the notice that the replacement posted.
    if (ReplaceLostPresenter())
        return true;
    ui::Presenter& presenter = ui::GetPresenter();
    presenter.Flush();
    if (ReplaceLostPresenter())
        return true;
    const long timeout = MillisecondsToNextTimer();
    if (timeout == 0)
        return true;
    if (virtualclock::IsEnabled()) {
        WaitPresenter(presenter, 0);
        if (ReplaceLostPresenter() || !TheQueue().entries.empty())
            return true;
        if (RunStallHandlers()) {
            *virtualWaited = 0;
            return true;
        }
        if (timeout < 0 || *virtualWaited >= kMaxVirtualWait)
            return false;
        virtualclock::Advance(static_cast<DWORD>(timeout));
        *virtualWaited += static_cast<ULONGLONG>(timeout);
        return true;
    }
    if (WaitPresenter(presenter, timeout))
        return true;
    if (RunStallHandlers())
        return true;
    if (timeout < 0)
        return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
    return true;
}

bool PeekInternal(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    Queue& queue = TheQueue();
    // Input waiting at the screen comes before painting and timers, as input already in the queue
    // does: a timer that is always due, or a paint that takes longer than the timer's period,
    // would otherwise keep the screen from ever being read, and no click or key would be taken.
    if (queue.entries.empty()) {
        WaitPresenter(ui::GetPresenter(), 0);
        ReplaceLostPresenter();
    }
    for (size_t i = 0; i < queue.entries.size();) {
        if (queue.entries[i].isInput) {
            // Taken out while it turns into messages, which may send messages that peek again.
            ui::InputEvent input = std::move(queue.entries[i].input);
            queue.entries.erase(queue.entries.begin() + static_cast<std::ptrdiff_t>(i));
            std::vector<MSG> messages;
            ConvertInput(input, &messages);
            const size_t at = std::min(i, queue.entries.size());
            for (size_t k = 0; k < messages.size(); ++k) {
                Entry entry;
                entry.msg = messages[k];
                queue.entries.insert(queue.entries.begin() + static_cast<std::ptrdiff_t>(at + k),
                                     entry);
            }
            i = at;
            continue;
        }
        if (!Matches(queue.entries[i].msg, hwnd, first, last)) {
            ++i;
            continue;
        }
        *msg = queue.entries[i].msg;
        if (remove & PM_REMOVE)
            queue.entries.erase(queue.entries.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    if (queue.quitPending && RangeAllows(WM_QUIT, first, last)) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(queue.quitCode);
        msg->time = GetTickCount();
        if (remove & PM_REMOVE)
            queue.quitPending = false;
        return true;
    }
    if (RangeAllows(WM_PAINT, first, last) && hwnd != reinterpret_cast<HWND>(-1)) {
        if (WindowObject* window = NextWindowToPaint(hwnd)) {
            *msg = MSG{};
            msg->hwnd = window->handle;
            msg->message = WM_PAINT;
            msg->time = GetTickCount();
            return true;
        }
    }
    return NextTimerMessage(hwnd, first, last, (remove & PM_REMOVE) != 0, msg);
}

void TranslateAndDispatch(MSG& msg) {
    if (ui::PreTranslateMessage(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
}

// Characters a key types with the US layout, for key presses that came without text.
std::u32string CharactersOf(UINT vk) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return std::u32string(1, static_cast<char32_t>(vk - 'A' + 1));
        const bool upper = shift != caps;
        return std::u32string(1, static_cast<char32_t>(upper ? vk : vk - 'A' + 'a'));
    }
    if (vk == VK_RETURN)
        return std::u32string(1, ctrl ? U'\n' : U'\r');
    if (vk == VK_BACK)
        return std::u32string(1, ctrl ? char32_t(127) : char32_t(8));
    if (vk == VK_ESCAPE)
        return U"\x1B";
    if (vk == VK_TAB)
        return ctrl ? U"" : U"\t";
    if (ctrl)
        return U"";
    if (vk == VK_SPACE)
        return U" ";
    if (vk >= '0' && vk <= '9') {
        static const char32_t shifted[] = U")!@#$%^&*(";
        return std::u32string(1, shift ? shifted[vk - '0'] : static_cast<char32_t>(vk));
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return std::u32string(1, static_cast<char32_t>('0' + vk - VK_NUMPAD0));
    struct Oem {
        UINT vk;
        char32_t plain;
        char32_t shifted;
    };
    static const Oem oem[] = {
        {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
        {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
        {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
        {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_MULTIPLY, '*', '*'},
        {VK_ADD, '+', '+'},       {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
        {VK_DIVIDE, '/', '/'},
    };
    for (const Oem& key : oem)
        if (key.vk == vk)
            return std::u32string(1, shift ? key.shifted : key.plain);
    return U"";
}

// Decodes UTF-8 into code points; malformed bytes are skipped.
std::u32string DecodeUtf8(const std::string& text) {
    std::u32string result;
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
        if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
            ++i;
            continue;
        }
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid) {
            ++i;
            continue;
        }
        result.push_back(cp);
        i += static_cast<size_t>(length);
    }
    return result;
}

} // namespace

namespace ui::impl {

void QueueForgetWindow(HWND hwnd) {
    Queue& queue = TheQueue();
    std::erase_if(queue.entries, [&](const Entry& e) { return !e.isInput && e.msg.hwnd == hwnd; });
    queue.preTranslate.erase(hwnd);
    for (ModalFrame& frame : queue.modal)
        if (frame.window == hwnd && !frame.ended) {
            frame.ended = true;
            frame.result = -1;
        }
}

void PostFront(const MSG& msg) {
    Entry entry;
    entry.msg = msg;
    TheQueue().entries.push_front(entry);
}

DWORD StoreKeyText(std::string text) {
    Queue& queue = TheQueue();
    // Texts of key presses that were never translated must not pile up.
    while (queue.keyTexts.size() >= 64)
        queue.keyTexts.erase(queue.keyTexts.begin());
    const DWORD key = queue.nextKeyText++;
    if (queue.nextKeyText == 0)
        queue.nextKeyText = 1;
    queue.keyTexts[key] = std::move(text);
    return key;
}

std::string TakeKeyText(DWORD key) {
    Queue& queue = TheQueue();
    auto it = queue.keyTexts.find(key);
    if (it == queue.keyTexts.end())
        return {};
    std::string text = std::move(it->second);
    queue.keyTexts.erase(it);
    return text;
}

std::u32string DecodeText(const std::string& text) {
    return DecodeUtf8(text);
}

HWND InnermostModalWindow() {
    auto& frames = TheQueue().modal;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (!it->ended && IsWindow(it->window))
            return it->window;
    return nullptr;
}

bool RunIdleHandlers() {
    for (long count = 0;; ++count) {
        bool more = false;
        auto handlers = TheQueue().idle;
        for (auto& [id, handler] : handlers)
            more = handler(count) || more;
        if (!more)
            return false;
        if (!TheQueue().entries.empty())
            return true;
    }
}

} // namespace ui::impl

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd && !IsWindow(hwnd))
        return FALSE;
    Entry entry;
    entry.msg.hwnd = hwnd;
    entry.msg.message = message;
    entry.msg.wParam = wParam;
    entry.msg.lParam = lParam;
    entry.msg.time = GetTickCount();
    GetCursorPos(&entry.msg.pt);
    TheQueue().entries.push_back(entry);
    return TRUE;
}

BOOL PostThreadMessage(DWORD /*threadId*/, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessage(nullptr, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    TheQueue().quitPending = true;
    TheQueue().quitCode = exitCode;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg)
        return FALSE;
    if (PeekInternal(msg, hwnd, first, last, remove))
        return TRUE;
    // Nothing ready: take what the presenter has without waiting, and look again.
    WaitPresenter(ui::GetPresenter(), 0);
    ReplaceLostPresenter();
    return PeekInternal(msg, hwnd, first, last, remove) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
    if (!msg)
        return FALSE;
    ULONGLONG waited = 0;
    for (;;) {
        if (PeekInternal(msg, hwnd, first, last, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        if (!WaitForWork(&waited)) {
            std::fprintf(stderr, "GetMessage: nothing can arrive; treating it as WM_QUIT\n");
            *msg = MSG{};
            msg->message = WM_QUIT;
            msg->wParam = static_cast<WPARAM>(-1);
            return FALSE;
        }
    }
}

BOOL WaitMessage() {
    if (!TheQueue().entries.empty())
        return TRUE;
    ULONGLONG waited = 0;
    return WaitForWork(&waited) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    std::u32string characters;
    if (msg->lPrivate)
        characters = DecodeText(TakeKeyText(msg->lPrivate));
    else
        characters = CharactersOf(static_cast<UINT>(msg->wParam));
    if (characters.empty())
        return FALSE;
    const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    for (auto it = characters.rbegin(); it != characters.rend(); ++it) {
        MSG ch = *msg;
        ch.message = charMessage;
        ch.wParam = static_cast<WPARAM>(*it);
        ch.lPrivate = 0;
        PostFront(ch);
    }
    return TRUE;
}

namespace {

LRESULT DispatchOne(const MSG* msg);

// Runs the work that waits for the top level, while nothing is dispatched and no modal loop runs.
// The work counts as dispatched, so that a loop it runs does not start the next work inside it.
void RunTopLevelWork() {
    Queue& queue = TheQueue();
    while (queue.dispatching == 0 && queue.modal.empty() && !queue.topLevelWork.empty()) {
        std::function<void()> work = std::move(queue.topLevelWork.front());
        queue.topLevelWork.pop_front();
        ++queue.dispatching;
        try {
            work();
        } catch (...) {
            --queue.dispatching;
            throw;
        }
        --queue.dispatching;
    }
}

} // namespace

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg)
        return 0;
    Queue& queue = TheQueue();
    ++queue.dispatching;
    LRESULT result = 0;
    try {
        result = DispatchOne(msg);
    } catch (...) {
        --queue.dispatching;
        throw;
    }
    if (--queue.dispatching == 0)
        RunTopLevelWork();
    return result;
}

namespace {

LRESULT DispatchOne(const MSG* msg) {
    if (msg->message == WM_TOPLEVELWORK && !msg->hwnd)
        return 0; // the work runs once the dispatch returns
    if (msg->message == WM_SCREENLOST && !msg->hwnd) {
        RunScreenLostHandler();
        return 0;
    }
    if (msg->message == WM_DESCRIPTORREADY && !msg->hwnd) {
        RunDescriptorCallback(static_cast<int>(msg->wParam));
        return 0;
    }
    if (msg->message == WM_AFTERINPUT && !msg->hwnd) {
        RunWorkAfterInput(msg->wParam);
        return 0;
    }
    if (msg->message == WM_TIMER || msg->message == WM_SYSTIMER) {
        if (RunTimerCallback(*msg) || msg->message == WM_SYSTIMER)
            return 0;
    }
    std::shared_ptr<WindowObject> window = Hold(msg->hwnd);
    if (!window || window->destroyed)
        return 0;
    if (msg->message != WM_PAINT)
        return Deliver(window.get(), msg->message, msg->wParam, msg->lParam);
    const unsigned validations = window->validations;
    const LRESULT result = Deliver(window.get(), WM_PAINT, 0, 0);
    if (!window->destroyed && window->validations == validations)
        ValidateAfterPaint(window.get());
    return result;
}

} // namespace

namespace ui {

void SetPreTranslateHandler(HWND hwnd, PreTranslateHandler handler) {
    if (!IsWindow(hwnd))
        return;
    if (handler)
        TheQueue().preTranslate[hwnd] = std::move(handler);
    else
        TheQueue().preTranslate.erase(hwnd);
}

bool HasPreTranslateHandler(HWND hwnd) {
    return TheQueue().preTranslate.count(hwnd) != 0;
}

bool PreTranslateMessage(MSG& msg) {
    for (WindowObject* window = Find(msg.hwnd); window && !window->IsDesktop();
         window = window->parent) {
        auto& handlers = TheQueue().preTranslate;
        auto it = handlers.find(window->handle);
        if (it == handlers.end())
            continue;
        PreTranslateHandler handler = it->second;
        const HWND handle = window->handle;
        if (handler(msg))
            return true;
        window = Find(handle); // the handler may have destroyed windows
        if (!window)
            break;
    }
    auto filters = TheQueue().filters;
    for (auto& [id, filter] : filters)
        if (filter(msg))
            return true;
    return false;
}

int AddMessageFilter(PreTranslateHandler filter) {
    const int id = TheQueue().nextHandlerId++;
    TheQueue().filters[id] = std::move(filter);
    return id;
}

void RemoveMessageFilter(int id) {
    TheQueue().filters.erase(id);
}

int AddIdleHandler(std::function<bool(long)> handler) {
    const int id = TheQueue().nextHandlerId++;
    TheQueue().idle[id] = std::move(handler);
    return id;
}

void RemoveIdleHandler(int id) {
    TheQueue().idle.erase(id);
}

int AddStallHandler(std::function<bool()> handler) {
    const int id = TheQueue().nextHandlerId++;
    TheQueue().stall[id] = std::move(handler);
    return id;
}

void RemoveStallHandler(int id) {
    TheQueue().stall.erase(id);
}

int AddDescriptorWatch(int fd, std::function<void()> onReadable) {
    if (fd < 0 || !onReadable)
        return 0;
    const int id = TheQueue().nextHandlerId++;
    TheQueue().descriptors[id] = DescriptorWatch{fd, std::move(onReadable), false};
    return id;
}

void RemoveDescriptorWatch(int id) {
    TheQueue().descriptors.erase(id);
}

namespace {

// When a loop gives its idle handlers (the command-UI updates) their time: when it starts and
// after a message that may have changed what they show. Not after a paint, a caret blink or a
// mouse move that did not move, nor after a wait that brought no message (a screen acknowledging
// what it was shown): what idle handlers do often repaints, and a repaint that let them run again
// would keep the loop running without end instead of waiting.
class IdleTime {
public:
    // Runs the handlers when they are due; true when they want more time but messages came.
    bool Run() {
        if (!m_due)
            return false;
        m_due = impl::RunIdleHandlers();
        return m_due;
    }
    void After(const MSG& msg) {
        if (msg.message == WM_PAINT || msg.message == impl::WM_SYSTIMER)
            return;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            static MSG lastMove{};
            const bool same = lastMove.message == msg.message && lastMove.pt.x == msg.pt.x &&
                              lastMove.pt.y == msg.pt.y;
            lastMove = msg;
            if (same)
                return;
        }
        m_due = true;
    }

private:
    bool m_due = true;
};

} // namespace

int RunMessageLoop() {
    MSG msg;
    ULONGLONG waited = 0;
    IdleTime idle;
    for (;;) {
        if (!PeekInternal(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (idle.Run() || !TheQueue().entries.empty())
                continue;
            if (!WaitForWork(&waited)) {
                std::fprintf(stderr, "message loop: nothing can arrive; leaving\n");
                return -1;
            }
            continue;
        }
        if (msg.message == WM_QUIT)
            return static_cast<int>(msg.wParam);
        TranslateAndDispatch(msg);
        idle.After(msg);
    }
}

INT_PTR RunModalLoop(HWND window) {
    if (!IsWindow(window) || IsQuitPending())
        return -1;
    Queue& queue = TheQueue();
    queue.modal.push_back(ModalFrame{window, false, -1});
    ModalFrame* frame = &queue.modal.back();
    HWND owner = GetWindow(window, GW_OWNER);
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    if (!frame->ended && IsWindow(window) && !IsWindowVisible(window))
        ShowWindow(window, SW_SHOW);

    MSG msg;
    ULONGLONG waited = 0;
    IdleTime idle;
    while (!frame->ended && IsWindow(window)) {
        if (!PeekInternal(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (idle.Run() || frame->ended || !queue.entries.empty())
                continue;
            if (!WaitForWork(&waited)) {
                std::fprintf(stderr, "modal loop: nothing can arrive; ending it\n");
                frame->result = -1;
                break;
            }
            continue;
        }
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            frame->result = -1;
            break;
        }
        TranslateAndDispatch(msg);
        idle.After(msg);
    }
    const INT_PTR result = frame->ended ? frame->result : -1;
    // The owner comes back before the dialog goes, so that activation returns to it.
    if (disableOwner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    for (auto it = queue.modal.begin(); it != queue.modal.end(); ++it)
        if (&*it == frame) {
            queue.modal.erase(it);
            break;
        }
    // A loop run from outside any handler (start-up's questions) hands the waiting work to the
    // loop at the top.
    if (queue.modal.empty() && queue.dispatching == 0 && !queue.topLevelWork.empty())
        PostThreadMessage(0, WM_TOPLEVELWORK, 0, 0);
    return result;
}

void RunAfterInputGiven(std::function<void()> work) {
    if (!work)
        return;
    // What the screen holds goes into the queue first, ahead of the work.
    WaitPresenter(GetPresenter(), 0);
    impl::ReplaceLostPresenter();
    Queue& queue = TheQueue();
    const WPARAM id = queue.nextAfterInput++;
    queue.afterInput[id] = std::move(work);
    PostThreadMessage(0, WM_AFTERINPUT, id, 0);
}

void RunAtTopLevel(std::function<void()> work) {
    if (!work)
        return;
    Queue& queue = TheQueue();
    queue.topLevelWork.push_back(std::move(work));
    if (queue.dispatching == 0 && queue.modal.empty())
        PostThreadMessage(0, WM_TOPLEVELWORK, 0, 0);
}

void EndModalLoop(HWND window, INT_PTR result) {
    auto& frames = TheQueue().modal;
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (it->window == window && !it->ended) {
            it->ended = true;
            it->result = result;
            return;
        }
}

bool IsInModalLoop(HWND window) {
    for (const ModalFrame& frame : TheQueue().modal)
        if (frame.window == window && !frame.ended)
            return true;
    return false;
}

bool IsQuitPending() {
    return TheQueue().quitPending;
}

bool PumpMessages() {
    MSG msg;
    while (PeekInternal(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        TranslateAndDispatch(msg);
    }
    GetPresenter().Flush();
    return true;
}

} // namespace ui

void ui::PostInput(InputEvent event) {
    if (event.time == 0)
        event.time = GetTickCount();
    UpdateAsyncState(event);
    Entry entry;
    entry.isInput = true;
    entry.input = std::move(event);
    TheQueue().entries.push_back(std::move(entry));
}
