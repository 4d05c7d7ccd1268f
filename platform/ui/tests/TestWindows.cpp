/*
 * Supplies the windows and helpers the UI tests share. Windows of the test class write each
 * message to the log handed over at creation, then offer it to an optional handler, and only then
 * fall back to the default processing. Handlers live in one map for the whole program, keyed by
 * window, so they outlast a test unless the window is destroyed or the map is cleared. The
 * remaining helpers render windows to count pixels, build dialogs, watch message boxes and replay
 * a paste with its undo.
 */
#include "TestWindows.h"

#include "platform/gdi/Image.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <chrono>
#include <map>
#include <thread>

namespace uitest {

namespace {

// Created on first use, so it exists whichever static object or test asks for it first.
std::map<HWND, Handler>& Handlers() {
    static std::map<HWND, Handler> handlers;
    return handlers;
}

// The log is written before the handler runs, so messages that a handler swallows are recorded
// too.
LRESULT LogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The log pointer is stored before it is looked up below, so WM_NCCREATE itself is already
    // recorded. A window created without a log has null here and is simply not logged.
    if (message == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        SetWindowLongPtr(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    if (auto* log = reinterpret_cast<MessageLog*>(GetWindowLongPtr(hwnd, GWLP_USERDATA)))
        log->Add(hwnd, message, wParam, lParam);
    auto it = Handlers().find(hwnd);
    if (it != Handlers().end()) {
        // A copy, because the handler may replace its own entry or destroy the window, which
        // erases it, while it is still running.
        Handler handler = it->second;
        LRESULT result = 0;
        if (handler(hwnd, message, wParam, lParam, &result))
            return result;
    }
    // The last message a window gets. Removing the entry keeps a later window with the same handle
    // value from inheriting the handler.
    if (message == WM_NCDESTROY)
        Handlers().erase(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void MessageLog::Add(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    m_entries.push_back(Logged{hwnd, message, wParam, lParam});
}

void MessageLog::Name(HWND hwnd, std::string name) {
    m_names.emplace_back(hwnd, std::move(name));
}

// Gives entries such as "dialog:WM_SIZE" in the order of arrival. An empty filter means all
// messages, and a window without a name appears as "?".
std::vector<std::string> MessageLog::Names(const std::vector<UINT>& only) const {
    std::vector<std::string> names;
    for (const Logged& entry : m_entries) {
        if (!only.empty() && std::find(only.begin(), only.end(), entry.message) == only.end())
            continue;
        std::string window = "?";
        // Names are matched here and not when logging, so messages sent during creation, before
        // Name() was called, still get theirs. If a handle was named twice, the later name wins.
        for (const auto& [hwnd, name] : m_names)
            if (hwnd == entry.hwnd)
                window = name;
        names.push_back(window + ":" + MessageName(entry.message));
    }
    return names;
}

std::vector<Logged> MessageLog::Of(UINT message) const {
    std::vector<Logged> result;
    for (const Logged& entry : m_entries)
        if (entry.message == message)
            result.push_back(entry);
    return result;
}

// Messages not listed all come out as "other", so a test that compares names must have its message
// added here to tell it apart.
const char* MessageName(UINT message) {
    switch (message) {
    case WM_NCCREATE:
        return "WM_NCCREATE";
    case WM_NCCALCSIZE:
        return "WM_NCCALCSIZE";
    case WM_CREATE:
        return "WM_CREATE";
    case WM_SIZE:
        return "WM_SIZE";
    case WM_MOVE:
        return "WM_MOVE";
    case WM_SHOWWINDOW:
        return "WM_SHOWWINDOW";
    case WM_DESTROY:
        return "WM_DESTROY";
    case WM_NCDESTROY:
        return "WM_NCDESTROY";
    case WM_SETFOCUS:
        return "WM_SETFOCUS";
    case WM_KILLFOCUS:
        return "WM_KILLFOCUS";
    case WM_ACTIVATE:
        return "WM_ACTIVATE";
    case WM_NCACTIVATE:
        return "WM_NCACTIVATE";
    case WM_CAPTURECHANGED:
        return "WM_CAPTURECHANGED";
    case WM_PAINT:
        return "WM_PAINT";
    case WM_ERASEBKGND:
        return "WM_ERASEBKGND";
    case WM_NCPAINT:
        return "WM_NCPAINT";
    case WM_TIMER:
        return "WM_TIMER";
    case WM_KEYDOWN:
        return "WM_KEYDOWN";
    case WM_KEYUP:
        return "WM_KEYUP";
    case WM_CHAR:
        return "WM_CHAR";
    case WM_SYSKEYDOWN:
        return "WM_SYSKEYDOWN";
    case WM_MOUSEWHEEL:
        return "WM_MOUSEWHEEL";
    case WM_LBUTTONDOWN:
        return "WM_LBUTTONDOWN";
    case WM_LBUTTONUP:
        return "WM_LBUTTONUP";
    case WM_LBUTTONDBLCLK:
        return "WM_LBUTTONDBLCLK";
    case WM_MOUSEMOVE:
        return "WM_MOUSEMOVE";
    case WM_WINDOWPOSCHANGING:
        return "WM_WINDOWPOSCHANGING";
    case WM_WINDOWPOSCHANGED:
        return "WM_WINDOWPOSCHANGED";
    case WM_ENABLE:
        return "WM_ENABLE";
    case WM_USER:
        return "WM_USER";
    case WM_USER + 1:
        return "WM_USER+1";
    case WM_USER + 2:
        return "WM_USER+2";
    case WM_APP:
        return "WM_APP";
    default:
        return "other";
    }
}

void RegisterLogClass() {
    WNDCLASS wc;
    // Without CS_DBLCLKS a window gets a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = LogProc;
    wc.lpszClassName = kLogClass;
    RegisterClass(&wc); // again is harmless
}

// A window has one handler at a time; setting another replaces it and does not chain to it.
void SetHandler(HWND hwnd, Handler handler) {
    Handlers()[hwnd] = std::move(handler);
}

void ClearHandlers() {
    Handlers().clear();
}

// Renders the whole top window and counts the pixels in the part's rectangle that differ from the
// background. The part supplies only the area, so it may be hidden. A failed rendering or
// rectangle also gives 0.
int PaintedPixels(HWND top, HWND part, COLORREF background) {
    auto image = ui::RenderWindow(top);
    RECT outer{};
    RECT inner{};
    if (!image || !GetWindowRect(top, &outer) || !GetWindowRect(part, &inner))
        return 0;
    int painted = 0;
    // Window rectangles are in screen coordinates and the image starts at the top window's corner.
    // With top at (100, 100) and the part at (120, 120), reading starts at pixel (20, 20). Right
    // and bottom are exclusive.
    for (LONG y = inner.top; y < inner.bottom; ++y)
        for (LONG x = inner.left; x < inner.right; ++x)
            painted += image->Pixel(x - outer.left, y - outer.top) != background;
    return painted;
}

ui::DialogTemplate QuestionTemplate(int x, int y, int cx, int cy) {
    ui::DialogTemplate question;
    question.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    question.x = x;
    question.y = y;
    question.cx = cx;
    question.cy = cy;
    question.caption = "question";
    // Keeps the buttons near the lower edge: for cy = 60 they start at 40 and, being 14 high, end
    // at 54.
    const int buttons = cy - 20;
    question.items = {ui::DefPushButton("确定", IDOK, 10, buttons, 40, 14),
                      ui::PushButton("取消", IDCANCEL, 60, buttons, 40, 14)};
    return question;
}

INT_PTR EndsOnCancel(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    // The low word is the command id; the high word carries the notification code and must not
    // take part in the comparison.
    if (message != WM_COMMAND || LOWORD(wParam) != IDCANCEL)
        return FALSE;
    EndDialog(dialog, IDCANCEL);
    return TRUE;
}

// Passes the address of the fixture's log to the window, so the log has to outlive it. The
// rectangle gives edges, hence the subtractions for width and height.
HWND UiTest::Top(const char* name, DWORD style, RECT rect, HWND owner) {
    HWND hwnd =
        CreateWindowEx(0, kLogClass, name, style, rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top, owner, nullptr, nullptr, &log);
    log.Name(hwnd, name);
    return hwnd;
}

// Posts a message and pumps it, so the action runs from inside message dispatch and not directly
// from the test. This replaces any handler the window had, and the new one stays installed
// afterwards.
void UiTest::RunFromLoop(HWND hwnd, std::function<void()> action) {
    SetHandler(hwnd, [action](HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == kAct)
            action();
        return message == kAct;
    });
    PostMessage(hwnd, kAct, 0, 0);
    driver.Pump();
}

HWND UiTest::Child(HWND parent, const char* name, int id, RECT rect, DWORD style, DWORD exStyle) {
    HWND hwnd = CreateWindowEx(exStyle, kLogClass, name, style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parent,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, &log);
    log.Name(hwnd, name);
    return hwnd;
}

// For classes other than the logging one: no log is passed along, so these windows' messages do
// not show up in it.
HWND UiTest::Control(const char* className, HWND parent, const char* text, int id, RECT rect,
                     DWORD style, DWORD exStyle) {
    return CreateWindowEx(exStyle, className, text, style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent,
                          reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
}

bool PumpUntilTextCanBePasted(ui::TestDriver& driver) {
    // Waits at most 3000 * 20 ms, about a minute, and keeps handling messages meanwhile. The
    // result is asked for once more at the end, so a timeout returns false.
    for (int attempt = 0; attempt < 3000 && !IsClipboardFormatAvailable(CF_TEXT); ++attempt) {
        driver.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return IsClipboardFormatAvailable(CF_TEXT);
}

// Setting a null hook returns the one in place, which is kept in m_replaced before the new hook
// goes in. The new hook captures this, so the object must stay at its address while installed.
TextAtTheMessage::TextAtTheMessage(HWND window) : m_replaced(ui::SetMessageBoxHook(nullptr)) {
    ui::SetMessageBoxHook(
        [this, window](HWND owner, const char* text, const char* caption, UINT type) {
            // Read while the message box is being requested, so it shows the window's text at that
            // moment and not after the answer.
            m_text = ui::GetWindowText(window).str();
            // The earlier hook still decides the answer; without one it is 0.
            return m_replaced ? m_replaced(owner, text, caption, type) : 0;
        });
}

// Puts the earlier hook back, so nested objects must end in the reverse order of their creation.
TextAtTheMessage::~TextAtTheMessage() {
    ui::SetMessageBoxHook(std::move(m_replaced));
}

// Records text and first visible line around a paste and its undo, for the caller to compare. The
// keys are sent without naming a window, so box needs the focus beforehand.
UndonePaste PasteAtTheEndAndUndo(ui::TestDriver& driver, HWND box, int lines,
                                 const std::string& pasted) {
    auto firstLine = [box] { return static_cast<int>(SendMessage(box, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    for (int i = 0; i < lines; ++i) {
        driver.Type("line " + std::to_string(i));
        driver.Press(VK_RETURN);
    }
    driver.Type("end");
    UndonePaste result;
    result.textBefore = ui::GetWindowText(box).str();
    result.firstBefore = firstLine();
    ui::SetClipboardText(nullptr, pasted);
    driver.Press('V', ui::TestDriver::Ctrl);
    // Has to be read between the paste and the undo, because the undo may scroll the box again.
    result.firstPasted = firstLine();
    driver.Press('Z', ui::TestDriver::Ctrl);
    result.textAfter = ui::GetWindowText(box).str();
    result.firstAfter = firstLine();
    return result;
}

} // namespace uitest
