/*
 * Keeps a list of tools (areas of windows or whole windows) and shows one small pop-up with the
 * text of the tool the mouse rests on. Mouse messages come in through TTM_RELAYEVENT, sent by the
 * owner or by the subclass procedure put on a tool's window; Relay tracks the tool under the mouse
 * and starts the show timer, ShowDue checks that the tip is still wanted, and ShowTip fetches the
 * text, places the window and starts the pop timer. Pop and Hide end the tip. The indexes hover
 * and shown in TooltipState tie these steps together and must follow every removal from the tool
 * list. Owners are notified synchronously, so their handlers can change the tools or destroy the
 * tooltip in the middle of a step.
 */
#include "platform/ui/Controls/Tooltip.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace ui::impl;

namespace {

// Both timers run on the tooltip window itself: the first waits to show a tip, the second to take
// it away. The ids must differ because each is started and killed on its own.
constexpr UINT_PTR kShowTimer = 0xFFF3;
constexpr UINT_PTR kPopTimer = 0xFFF4;

// One registered area. The pair of hwnd and id identifies it; hwnd is also the window that
// receives its notifications.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    // In client coordinates of hwnd; ignored with TTF_IDISHWND, where the whole client area of the
    // window counts.
    RECT rect;
    // The text is asked from the owner each time it is needed, and the text field stays empty.
    bool callback = false;
    std::string text;
    LPARAM lParam = 0;

    // With TTF_IDISHWND the id is itself the handle of the window to watch, and hwnd is just the
    // owner to notify.
    HWND Window() const { return (flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(id) : hwnd; }
};

// The state attached to each tooltip window. hover and shown are indexes into tools, or -1 for
// none, so code that erases a tool has to correct both.
struct TooltipState : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    UINT initial = 0; // 0: from the double-click time
    UINT autopop = 0;
    // Like autopop, 0 here means a value derived from the initial delay.
    UINT reshow = 0;
    // Zero or less keeps the tip on a single line; a positive value wraps the text at that many
    // pixels.
    int maxWidth = -1;
    // CLR_INVALID in either colour stands for the system's tooltip colour, looked up when it is
    // used.
    COLORREF background = CLR_INVALID;
    COLORREF foreground = CLR_INVALID;
    int hover = -1;       // tool under the mouse
    int shown = -1;       // tool whose tip is on show
    bool clicked = false; // a button was pressed over the hover tool: no tip until it is left
    // A copy of the text on show, so that painting need not ask the owner again.
    std::string shownText;
    // Windows that already carry the relaying procedure; a second one would relay each mouse
    // message twice.
    std::vector<HWND> subclassed;
};

// Gives nullptr once the window and its state are gone, which is how callers find out that a
// notification handler destroyed the tooltip.
TooltipState* TooltipStateOf(HWND hwnd) {
    return ui::GetWindowExtension<TooltipState>(hwnd);
}

UINT InitialDelay(const TooltipState* s) {
    return s->initial ? s->initial : GetDoubleClickTime();
}
// The fallbacks build on InitialDelay, so setting just the initial delay scales the others: with
// 500 ms a tip stays for 5000 ms and the next one comes after 100 ms.
UINT AutopopDelay(const TooltipState* s) {
    return s->autopop ? s->autopop : InitialDelay(s) * 10;
}
UINT ReshowDelay(const TooltipState* s) {
    return s->reshow ? s->reshow : InitialDelay(s) / 5;
}

// Flags play no part in the identity. A null info matches nothing, so a caller that got an index
// from FindTool may use info without testing it again.
bool Matches(const Tool& tool, const TOOLINFO* info) {
    return info && tool.hwnd == info->hwnd && tool.id == info->uId;
}

int FindTool(const TooltipState* state, const TOOLINFO* info) {
    for (size_t i = 0; i < state->tools.size(); ++i)
        if (Matches(state->tools[i], info))
            return static_cast<int>(i);
    return -1;
}

// The tool under a point of a window's client area.
int ToolAt(const TooltipState* state, HWND window, POINT point) {
    // The first match wins, so where areas overlap the tool added earlier takes the mouse.
    for (size_t i = 0; i < state->tools.size(); ++i) {
        const Tool& tool = state->tools[i];
        if (tool.Window() != window)
            continue;
        if (tool.flags & TTF_IDISHWND) {
            RECT client;
            GetClientRect(window, &client);
            if (PtInRect(&client, point))
                return static_cast<int>(i);
        } else if (PtInRect(&tool.rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// SendMessage returns after the owner has handled the notification. The tool should be a copy held
// by the caller wherever the handler might change the list.
void Notify(HWND tooltip, const Tool& tool, UINT code) {
    NMHDR header;
    header.hwndFrom = tooltip;
    header.idFrom = tool.id;
    header.code = code;
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&header));
}

// A text given as a string number of a module (MAKEINTRESOURCE with the module's instance).
std::string StringResource(HINSTANCE instance, LPCSTR id) {
    // The resource number travels in the pointer value itself, so it is cast back and never
    // dereferenced. An unknown number gives an empty text, and ShowTip shows no tip for that.
    const std::string* text =
        ui::FindStringResource(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(id)));
    return text ? *text : std::string();
}

// Returns the stored text or asks the owner with TTN_GETDISPINFO. The owner can answer with a
// string resource number, a pointer to its own text, or by filling szText.
std::string TextOf(HWND tooltip, const Tool& tool) {
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFO info;
    info.hdr.hwndFrom = tooltip;
    info.hdr.idFrom = tool.id;
    info.hdr.code = TTN_GETDISPINFO;
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    SendMessage(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    // Null has to be excluded first, as it would also pass for a resource number. A resource
    // number must be caught before the next test, which reads lpszText as a real string.
    if (info.lpszText && IS_INTRESOURCE(info.lpszText))
        return StringResource(info.hinst, info.lpszText);
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK)
        return info.lpszText;
    // The owner may have filled the buffer to its last byte without a terminator.
    info.szText[sizeof(info.szText) - 1] = '\0';
    return info.szText;
}

// Hides the tip of a tool that is no longer state->shown and tells the tool's owner.
void Hide(HWND hwnd, const Tool& tool) {
    KillSystemTimer(hwnd, kShowTimer);
    KillSystemTimer(hwnd, kPopTimer);
    ShowWindow(hwnd, SW_HIDE);
    Notify(hwnd, tool, TTN_POP);
}

// Hides the tip on show, if any. The owner may delete tools or the tooltip itself while it
// handles TTN_POP: returns the state afterwards, nullptr when the tooltip is gone.
TooltipState* Pop(HWND hwnd, TooltipState* state) {
    // The timers are stopped even when no tip is on show: that is how a show still pending is
    // cancelled when the mouse moves on or a button goes down.
    KillSystemTimer(hwnd, kShowTimer);
    KillSystemTimer(hwnd, kPopTimer);
    if (state->shown < 0)
        return state;
    // A copy, and shown is cleared before the notification, so that a handler that deletes tools
    // or calls for another Pop finds consistent state and no second TTN_POP is sent.
    const Tool tool = state->tools[static_cast<size_t>(state->shown)];
    state->shown = -1;
    Hide(hwnd, tool);
    return TooltipStateOf(hwnd);
}

// Timer callback for the end of the display time. The state must be taken from Pop's result, since
// the owner may have destroyed the tooltip during TTN_POP.
void AutoPop(HWND hwnd, UINT_PTR) {
    if (TooltipState* state = TooltipStateOf(hwnd)) {
        if ((state = Pop(hwnd, state)))
            state->clicked = true; // shown long enough: not again until the tool is left
    }
}

// Measures the text with the font and the line and prefix rules that Paint uses; the two must
// agree or the text is cut off. The 8 is 2 * 3 margin plus 2 * 1 border across, the 6 is 2 * 2
// margin plus 2 * 1 border down.
SIZE TipSize(HWND hwnd, TooltipState* state, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(state));
    // DT_CALCRECT shrinks the width of a single line to its text, so 10000 is just ample room;
    // with word breaks the given width is kept as the limit and the height grows.
    RECT area{0, 0, state->maxWidth > 0 ? state->maxWidth : 10000, 0};
    UINT format = DT_CALCRECT | DT_NOPREFIX;
    if (state->maxWidth > 0)
        format |= DT_WORDBREAK;
    else
        format |= DT_SINGLELINE;
    if (!(GetWindowLongPtr(hwnd, GWL_STYLE) & TTS_NOPREFIX))
        format &= ~DT_NOPREFIX;
    DrawText(dc, text.c_str(), -1, &area, format);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Text, a margin of 3 pixels each side and the border.
    return SIZE{area.right - area.left + 8, area.bottom - area.top + 6};
}

// Shows the tip of one tool near a screen position. An index out of range, such as the -1 of a
// failed FindTool, and an empty text both leave things as they are.
void ShowTip(HWND hwnd, TooltipState* state, int index, POINT at) {
    if (index < 0 || index >= static_cast<int>(state->tools.size()))
        return;
    const Tool tool = state->tools[static_cast<size_t>(index)];
    std::string text = TextOf(hwnd, tool);
    // Asking for the text ran the owner's handler, which may have destroyed the tooltip; state
    // must not be touched before this test.
    if (!IsWindow(hwnd) || text.empty())
        return;
    state->shown = index;
    state->shownText = text;
    const SIZE size = TipSize(hwnd, state, text);
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    int x = at.x;
    int y = at.y + 20; // below the pointer
    // Keeps the tip on the screen. On 1920 x 1080 with the pointer at (1900, 1070), a 100 x 20 tip
    // would end at x 2000 and y 1110, so it moves left to x 1820 and above the pointer to y 1070 -
    // 20 - 2 = 1048.
    if (x + size.cx > screen.cx)
        x = std::max<LONG>(0, screen.cx - size.cx);
    if (y + size.cy > screen.cy)
        y = std::max<LONG>(0, at.y - size.cy - 2);
    // Sent before the window becomes visible. The handler may destroy the tooltip, hence the
    // second test.
    Notify(hwnd, tool, TTN_SHOW);
    if (!IsWindow(hwnd))
        return;
    // SWP_NOACTIVATE keeps the focus and activation where they are; a tip must not interrupt
    // typing.
    SetWindowPos(hwnd, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd, nullptr, TRUE);
    SetSystemTimer(hwnd, kPopTimer, AutopopDelay(state), AutoPop);
}

// Without TTS_ALWAYSTIP a tip appears only if the top-level window that holds the tool is the
// active one.
bool MayShow(HWND hwnd, const Tool& tool) {
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & TTS_ALWAYSTIP)
        return true;
    return GetAncestor(tool.Window(), GA_ROOT) == GetActiveWindow();
}

// Callback of the show timer. Everything is tested again because the delay has passed: the tooltip
// may have been deactivated, the tool deleted or a button pressed.
void ShowDue(HWND hwnd, UINT_PTR) {
    TooltipState* state = TooltipStateOf(hwnd);
    // A window timer repeats until it is killed, and this one is meant to fire once.
    KillSystemTimer(hwnd, kShowTimer);
    if (!state || !state->active || state->hover < 0 || state->clicked)
        return;
    const Tool& tool = state->tools[static_cast<size_t>(state->hover)];
    if (!MayShow(hwnd, tool))
        return;
    POINT cursor;
    GetCursorPos(&cursor);
    POINT local = cursor;
    ScreenToClient(tool.Window(), &local);
    // Uses the present cursor position, as the tool may have moved or the mouse left it without a
    // message reaching the tooltip.
    if (ToolAt(state, tool.Window(), local) != state->hover)
        return;
    ShowTip(hwnd, state, state->hover, cursor);
}

// A mouse message that reached a tool's window.
void Relay(HWND hwnd, TooltipState* state, const MSG& msg) {
    if (!state->active)
        return;
    if (msg.message == WM_MOUSEMOVE) {
        const POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        const int tool = ToolAt(state, msg.hwnd, point);
        // Moves within the same tool change nothing, so they neither restart the delay nor bring
        // back a tip that was clicked away or timed out.
        if (tool == state->hover)
            return;
        // Read before Pop clears shown. Moving straight from a visible tip to another tool uses
        // the shorter reshow delay.
        const bool wasShown = state->shown >= 0;
        state->hover = tool;
        state->clicked = false;
        // hover is set before this call so that a tool deleted during TTN_POP corrects it. For the
        // same reason the code below reads state->hover and not the local index. The timer is
        // started last because Pop kills it.
        state = Pop(hwnd, state);
        if (state && state->hover >= 0)
            SetSystemTimer(hwnd, kShowTimer, wasShown ? ReshowDelay(state) : InitialDelay(state),
                           ShowDue);
        return;
    }
    if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
        msg.message == WM_MBUTTONDOWN || msg.message == WM_MOUSELEAVE ||
        msg.message == WM_NCMOUSEMOVE) {
        // A button press keeps hover, so the tool stays silent until the mouse enters another one.
        // Leaving the window clears hover, so that coming back counts as a fresh entry.
        state->clicked = msg.message != WM_MOUSELEAVE && msg.message != WM_NCMOUSEMOVE;
        if (!state->clicked)
            state->hover = -1;
        Pop(hwnd, state);
    }
}

// WM_MOUSELEAVE and WM_NCMOUSEMOVE lie outside the WM_MOUSEFIRST to WM_MOUSELAST range but are
// needed to notice that the mouse has left a tool.
bool IsMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE ||
           message == WM_NCMOUSEMOVE;
}

void SubclassTool(HWND tooltip, TooltipState* state, HWND window) {
    if (!IsWindow(window) || std::find(state->subclassed.begin(), state->subclassed.end(),
                                       window) != state->subclassed.end())
        return;
    state->subclassed.push_back(window);
    // The previous procedure is known only after SubclassWindow returns, when the lambda already
    // exists. The shared pointer lets the lambda see the value filled in afterwards and keeps it
    // alive as long as the lambda.
    auto previous = std::make_shared<WindowProc>();
    *previous = ui::SubclassWindow(
        window, [tooltip, previous](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
            // The tooltip may be gone: then this only passes messages on.
            if (IsMouseMessage(message) && IsWindow(tooltip)) {
                // Only the fields that Relay reads are filled in.
                MSG msg;
                msg.hwnd = hwnd;
                msg.message = message;
                msg.wParam = wParam;
                msg.lParam = lParam;
                SendMessage(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
                if (message == WM_MOUSEMOVE) {
                    // WM_MOUSELEAVE is sent once per request, so the request is renewed with each
                    // move.
                    TRACKMOUSEEVENT track;
                    track.dwFlags = TME_LEAVE;
                    track.hwndTrack = hwnd;
                    TrackMouseEvent(&track);
                }
            }
            // Relaying only observes: the window still gets each message.
            return CallWindowProc(*previous, hwnd, message, wParam, lParam);
        });
}

// Fills the caller's structure without the text itself: lpszText becomes LPSTR_TEXTCALLBACK or
// null, whatever it held before. TTM_GETTEXT hands out stored text.
void CopyInfo(const Tool& tool, TOOLINFO* info) {
    info->uFlags = tool.flags;
    info->hwnd = tool.hwnd;
    info->uId = tool.id;
    info->rect = tool.rect;
    info->lParam = tool.lParam;
    info->lpszText = tool.callback ? LPSTR_TEXTCALLBACK : nullptr;
}

void Paint(HWND hwnd, TooltipState* state, HDC dc) {
    RECT client;
    GetClientRect(hwnd, &client);
    const COLORREF background =
        state->background != CLR_INVALID ? state->background : GetSysColor(COLOR_INFOBK);
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, ControlFont(state));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, state->foreground != CLR_INVALID ? state->foreground
                                                      : GetSysColor(COLOR_INFOTEXT));
    RECT text = client;
    // The margins that TipSize added; the border lies outside the client area.
    InflateRect(&text, -3, -2);
    UINT format = state->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
    if (GetWindowLongPtr(hwnd, GWL_STYLE) & TTS_NOPREFIX)
        format |= DT_NOPREFIX;
    DrawText(dc, state->shownText.c_str(), -1, &text, format);
    SelectObject(dc, old);
}

// Messages that need no state come in the first switch; the second one handles the tooltip's own
// messages and runs only with a state.
LRESULT TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TooltipState* state = TooltipStateOf(hwnd);
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, state, message, wParam, lParam, &result))
        return result;
    // Meaningful only for messages whose lParam is a TOOLINFO; others read lParam in their own way
    // and must not use it.
    auto* info = reinterpret_cast<TOOLINFO*>(lParam);
    switch (message) {
    case WM_NCCREATE:
        ui::SetWindowExtension(hwnd, std::make_unique<TooltipState>());
        // A pop-up that never takes the activation, above other windows, with a thin border.
        SetWindowLongPtr(hwnd, GWL_STYLE, GetWindowLongPtr(hwnd, GWL_STYLE) | WS_BORDER);
        SetWindowLongPtr(hwnd, GWL_EXSTYLE,
                         GetWindowLongPtr(hwnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST |
                             WS_EX_NOACTIVATE);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCHITTEST:
        // Lets the mouse through to the window beneath, so a tip that covers its tool does not
        // take the mouse away from it.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc && state)
            Paint(hwnd, state, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    // Reached for messages that arrive before WM_NCCREATE has attached the state or after it is
    // gone.
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case TTM_ADDTOOL: {
        if (!info)
            return FALSE;
        Tool tool;
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.lParam = info->lParam;
        tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
        if (!tool.callback && info->lpszText)
            tool.text = IS_INTRESOURCE(info->lpszText) ? StringResource(info->hinst, info->lpszText)
                                                       : info->lpszText;
        // Adding a tool with a known hwnd and id replaces it in its place, so hover and shown stay
        // valid.
        const int existing = FindTool(state, info);
        if (existing >= 0)
            state->tools[static_cast<size_t>(existing)] = tool;
        else
            state->tools.push_back(tool);
        if (tool.flags & TTF_SUBCLASS)
            SubclassTool(hwnd, state, tool.Window());
        return TRUE;
    }
    case TTM_DELTOOL: {
        const int index = FindTool(state, info);
        if (index < 0)
            return 0;
        // The indexes are mended before TTN_POP: its handler may delete tools too.
        const Tool removed = state->tools[static_cast<size_t>(index)];
        const bool wasShown = state->shown == index;
        state->tools.erase(state->tools.begin() + index);
        // With tool 2 deleted, an index of 4 becomes 3, an index of 2 becomes -1 and an index of 1
        // stays.
        auto adjust = [&](int& i) {
            if (i == index)
                i = -1;
            else if (i > index)
                --i;
        };
        adjust(state->shown);
        adjust(state->hover);
        // Pop would do nothing here, as shown is already -1, so Hide is called with the copy of
        // the removed tool.
        if (wasShown)
            Hide(hwnd, removed);
        return 0;
    }
    case TTM_UPDATETIPTEXT: {
        const int index = FindTool(state, info);
        if (index < 0)
            return 0;
        Tool& tool = state->tools[static_cast<size_t>(index)];
        tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
        tool.text = (!tool.callback && info->lpszText && !IS_INTRESOURCE(info->lpszText))
                        ? info->lpszText
                        : "";
        // A tip on show is changed where it stands: it gets the new text and size, and its pop
        // timer keeps running.
        if (state->shown == index) {
            state->shownText = TextOf(hwnd, tool);
            RECT rect;
            GetWindowRect(hwnd, &rect);
            const SIZE size = TipSize(hwnd, state, state->shownText);
            SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        const int index = FindTool(state, info);
        if (index >= 0)
            state->tools[static_cast<size_t>(index)].rect = info->rect;
        return 0;
    }
    case TTM_GETTOOLINFO:
    case TTM_SETTOOLINFO: {
        const int index = FindTool(state, info);
        if (index < 0)
            return FALSE;
        Tool& tool = state->tools[static_cast<size_t>(index)];
        if (message == TTM_GETTOOLINFO) {
            CopyInfo(tool, info);
        } else {
            tool.flags = info->uFlags;
            tool.rect = info->rect;
            tool.lParam = info->lParam;
            tool.callback = info->lpszText == LPSTR_TEXTCALLBACK;
            if (!tool.callback)
                tool.text = info->lpszText && !IS_INTRESOURCE(info->lpszText) ? info->lpszText : "";
        }
        return TRUE;
    }
    case TTM_GETTEXT: {
        const int index = FindTool(state, info);
        if (index < 0 || !info->lpszText || info->lpszText == LPSTR_TEXTCALLBACK)
            return 0;
        const std::string text = state->tools[static_cast<size_t>(index)].text;
        // wParam is the size of the caller's buffer, terminator included; 0 is taken as 80. Longer
        // text is cut, so a size of 10 yields at most 9 characters, and the result is the length
        // copied.
        const size_t room = wParam ? static_cast<size_t>(wParam) : 80;
        const size_t length = std::min(text.size(), room - 1);
        std::memcpy(info->lpszText, text.data(), length);
        info->lpszText[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(state->tools.size());
    case TTM_ENUMTOOLS:
        if (wParam >= state->tools.size() || !info)
            return FALSE;
        CopyInfo(state->tools[wParam], info);
        return TRUE;
    case TTM_GETCURRENTTOOL:
        // info may be null when the caller only wants to know whether a tip is on show.
        if (state->shown < 0)
            return FALSE;
        if (info)
            CopyInfo(state->tools[static_cast<size_t>(state->shown)], info);
        return TRUE;
    case TTM_HITTEST: {
        auto* hit = reinterpret_cast<TTHITTESTINFO*>(lParam);
        if (!hit)
            return FALSE;
        const int index = ToolAt(state, hit->hwnd, hit->pt);
        if (index < 0)
            return FALSE;
        CopyInfo(state->tools[static_cast<size_t>(index)], &hit->ti);
        return TRUE;
    }
    case TTM_RELAYEVENT: {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg && IsMouseMessage(msg->message))
            Relay(hwnd, state, *msg);
        return 0;
    }
    case TTM_ACTIVATE:
        state->active = wParam != 0;
        if (!state->active) {
            // Without this the first move after activation could find the same hover tool and be
            // ignored by Relay.
            state->hover = -1;
            Pop(hwnd, state);
        }
        return 0;
    case TTM_POP:
        Pop(hwnd, state);
        return 0;
    case TTM_UPDATE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TTM_SETDELAYTIME: {
        // The low word is read as signed, so 0xFFFF is -1 and becomes 0, which brings back the
        // derived default. The longest delay is thus 32767 ms.
        const int value = static_cast<SHORT>(LOWORD(lParam));
        const UINT delay = value < 0 ? 0 : static_cast<UINT>(value);
        switch (wParam) {
        case TTDT_AUTOMATIC:
            // One value sets all three: 400 gives 400 to show, 4000 to stay and 80 to reshow,
            // while 0 returns all to their defaults.
            state->initial = delay;
            state->autopop = delay ? delay * 10 : 0;
            state->reshow = delay ? delay / 5 : 0;
            break;
        case TTDT_INITIAL:
            state->initial = delay;
            break;
        case TTDT_AUTOPOP:
            state->autopop = delay;
            break;
        case TTDT_RESHOW:
            state->reshow = delay;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam) {
        case TTDT_AUTOPOP:
            return AutopopDelay(state);
        case TTDT_RESHOW:
            return ReshowDelay(state);
        // Also answers for TTDT_INITIAL and TTDT_AUTOMATIC.
        default:
            return InitialDelay(state);
        }
    case TTM_SETMAXTIPWIDTH: {
        const int old = state->maxWidth;
        state->maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return state->maxWidth;
    case TTM_SETTIPBKCOLOR:
        state->background = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        state->foreground = static_cast<COLORREF>(wParam);
        return 0;
    case TTM_GETTIPBKCOLOR:
        return state->background != CLR_INVALID ? state->background : GetSysColor(COLOR_INFOBK);
    case TTM_GETTIPTEXTCOLOR:
        return state->foreground != CLR_INVALID ? state->foreground : GetSysColor(COLOR_INFOTEXT);
    case TTM_TRACKACTIVATE: {
        const int index = FindTool(state, info);
        // Tracking bypasses the hover logic: the owner shows and hides the tip itself, without a
        // delay and regardless of the active flag or MayShow.
        if (!wParam) {
            Pop(hwnd, state);
            return 0;
        }
        POINT at;
        GetCursorPos(&at);
        ShowTip(hwnd, state, index, at);
        // Has to follow ShowTip, which starts this timer.
        KillSystemTimer(hwnd, kPopTimer); // tracking tips stay until deactivated
        return 0;
    }
    case TTM_TRACKPOSITION:
        SetWindowPos(hwnd, nullptr, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

// Has to run before the first tooltip window is created, since creation looks the class up by
// name.
void RegisterTooltipClass() {
    RegisterControlClass(TOOLTIPS_CLASS, TooltipProc, CS_SAVEBITS, IDC_ARROW);
}

} // namespace ui::impl
