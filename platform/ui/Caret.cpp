#include "platform/ui/Caret.h"

#include "platform/base/Clock.h"
#include "platform/ui/Input.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/OverlayDrawing.h"

#include <algorithm>

using namespace ui::impl;

namespace {

constexpr UINT_PTR kBlinkTimer = 0xFFF1;

struct CaretState {
    HWND owner = nullptr;
    HWND shownOn = nullptr; // top-level window whose overlay holds the caret
    SIZE size;
    POINT position;
    int hideCount = 1;
    bool blinkOn = true;
    UINT blinkTime = 530;
    // Whether the blink timer runs.
    bool blinking = false;
    // When the user last pressed a key or clicked, or the caret came to a window: it blinks
    // until ui::kCaretBlinkFor after that.
    ULONGLONG activeSince = 0;
    // Where the presenter was last told the caret is (its top-level window, null for none).
    HWND toldTop = nullptr;
    RECT toldRect{0, 0, 0, 0};
};

CaretState& Caret() {
    static CaretState caret;
    return caret;
}

// The caret's rectangle in the coordinates of its top-level window, hidden or not; no window
// while no shown window owns it.
HWND PlaceInTopLevel(RECT* rect) {
    const CaretState& caret = Caret();
    WindowObject* owner = Find(caret.owner);
    if (!owner || !IsVisible(owner))
        return nullptr;
    WindowObject* top = TopLevelOf(owner);
    if (!top)
        return nullptr;
    const POINT client = ClientScreenOrigin(owner);
    const POINT origin = ScreenOrigin(top);
    rect->left = client.x - origin.x + caret.position.x;
    rect->top = client.y - origin.y + caret.position.y;
    rect->right = rect->left + caret.size.cx;
    rect->bottom = rect->top + caret.size.cy;
    return top->handle;
}

// Tells the presenter where the caret is now, when that changed, so that an input method opens
// its candidates beside it.
void TellPresenter() {
    CaretState& caret = Caret();
    RECT rect{0, 0, 0, 0};
    const HWND top = PlaceInTopLevel(&rect);
    if (top == caret.toldTop && (!top || rect == caret.toldRect))
        return;
    caret.toldTop = top;
    caret.toldRect = rect;
    ui::GetPresenter().CaretMoved(top, rect);
}

void Refresh() {
    CaretState& caret = Caret();
    TellPresenter();
    if (caret.shownOn) {
        SetCaretShape(caret.shownOn, nullptr);
        caret.shownOn = nullptr;
    }
    if (caret.hideCount > 0 || !caret.blinkOn)
        return;
    RECT rect;
    const HWND top = PlaceInTopLevel(&rect);
    if (!top)
        return;
    caret.shownOn = top;
    SetCaretShape(top, &rect);
}

bool BlinkTimeLeft() {
    return GetTickCount64() - Caret().activeSince < ui::kCaretBlinkFor;
}

void StopBlinking() {
    CaretState& caret = Caret();
    if (caret.blinking && caret.owner)
        KillSystemTimer(caret.owner, kBlinkTimer);
    caret.blinking = false;
}

// A blink switches the caret between drawn and not; once the user has left it alone for
// kCaretBlinkFor it stays drawn and its timer stops.
void Blink(HWND, UINT_PTR) {
    CaretState& caret = Caret();
    if (BlinkTimeLeft()) {
        caret.blinkOn = !caret.blinkOn;
    } else {
        caret.blinkOn = true;
        StopBlinking();
    }
    Refresh();
}

// The caret is drawn at once and, while the user is active, blinks from now on.
void RestartBlink() {
    CaretState& caret = Caret();
    caret.blinkOn = true;
    if (caret.owner && caret.blinkTime > 0 && BlinkTimeLeft()) {
        SetSystemTimer(caret.owner, kBlinkTimer, caret.blinkTime, Blink);
        caret.blinking = true;
    } else {
        StopBlinking();
    }
    Refresh();
}

} // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP /*bitmap*/, int width, int height) {
    if (!IsWindow(hwnd))
        return FALSE;
    // A window taking the caret starts a blink; one that only remakes its own (a new height)
    // does not.
    const bool arrives = Caret().owner != hwnd;
    DestroyCaret();
    CaretState& caret = Caret();
    if (arrives)
        caret.activeSince = GetTickCount64();
    caret.owner = hwnd;
    caret.size = SIZE{width > 0 ? width : 1, height > 0 ? height : 1};
    caret.position = POINT{0, 0};
    caret.hideCount = 1;
    RestartBlink();
    return TRUE;
}

BOOL DestroyCaret() {
    CaretState& caret = Caret();
    if (!caret.owner)
        return FALSE;
    StopBlinking();
    caret.owner = nullptr;
    caret.hideCount = 1;
    Refresh();
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    CaretState& caret = Caret();
    if (!caret.owner || (hwnd && hwnd != caret.owner))
        return FALSE;
    if (caret.hideCount > 0)
        --caret.hideCount;
    RestartBlink();
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    CaretState& caret = Caret();
    if (!caret.owner || (hwnd && hwnd != caret.owner))
        return FALSE;
    ++caret.hideCount;
    Refresh();
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    CaretState& caret = Caret();
    if (!caret.owner)
        return FALSE;
    if (caret.position.x == x && caret.position.y == y)
        return TRUE;
    caret.position = POINT{x, y};
    RestartBlink();
    return TRUE;
}

BOOL GetCaretPos(POINT* point) {
    if (!point || !Caret().owner)
        return FALSE;
    *point = Caret().position;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    return Caret().blinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    Caret().blinkTime = milliseconds;
    return TRUE;
}

namespace ui {

bool IsCaretDrawn() {
    return Caret().shownOn != nullptr;
}
bool IsCaretBlinking() {
    return Caret().blinking;
}
HWND CaretOwner() {
    return Caret().owner;
}

HWND CaretInTopLevel(RECT* rect) {
    RECT place{0, 0, 0, 0};
    const HWND top = PlaceInTopLevel(&place);
    if (rect)
        *rect = place;
    return top;
}

void PlaceTypingSpot(HWND window, const RECT& place) {
    if (!window || GetFocus() != window)
        return;
    RECT client{0, 0, 0, 0};
    GetClientRect(window, &client);
    const LONG left = std::clamp(place.left, client.left, std::max(client.left, client.right - 1));
    const LONG foot =
        std::clamp(place.bottom, std::min(client.top + 1, client.bottom), client.bottom);
    // One pixel high: only its foot matters, and it is never shown.
    if (Caret().owner != window)
        CreateCaret(window, nullptr, 1, 1);
    SetCaretPos(left, foot - 1);
}

void RemoveTypingSpot(HWND window) {
    if (window && Caret().owner == window)
        DestroyCaret();
}

} // namespace ui

namespace ui::impl {

void CaretForgetWindow(HWND hwnd) {
    CaretState& caret = Caret();
    if (caret.shownOn == hwnd)
        caret.shownOn = nullptr; // the top-level window and its overlay are gone
    if (caret.toldTop == hwnd)
        caret.toldTop = nullptr; // and the presenter forgot the window
    if (caret.owner == hwnd) {
        caret.owner = nullptr;
        caret.blinking = false; // the window's timers go with it
        caret.hideCount = 1;
        Refresh();
    }
}

void CaretUserActive() {
    CaretState& caret = Caret();
    caret.activeSince = GetTickCount64();
    if (caret.owner && !caret.blinking)
        RestartBlink();
}

} // namespace ui::impl
