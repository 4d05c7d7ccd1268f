/*
 * Runs a progress bar control: a window procedure over a small state attached to each window.
 * Messages that change the range, position or colours update that state and invalidate the window,
 * and the next paint works out the filled length from it. Position changes go through one setter
 * that clamps to the current range, so painting can rely on the position lying between low and
 * high. The class has to be registered before a window of it can be created.
 */
#include "platform/ui/Controls/Progress.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"

#include <algorithm>

using namespace ui::impl;

namespace {

constexpr COLORREF kDefaultColor = CLR_DEFAULT; // the system colours

// Low stays at or below high and position lies between them; SetRange and SetPosition keep this
// up.
struct ProgressState : ui::WindowExtension {
    int low = 0;
    int high = 100;
    int position = 0;
    int step = 10;
    COLORREF bar = kDefaultColor;
    COLORREF background = kDefaultColor;
};

// Takes a 64-bit position so that callers can add a delta without overflow before the clamp. With
// the range 0..100, a request for 105 is stored as 100.
int SetPosition(HWND hwnd, ProgressState* state, long long position) {
    const int old = state->position;
    state->position = static_cast<int>(std::clamp<long long>(position, state->low, state->high));
    if (state->position != old)
        InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

LRESULT SetRange(HWND hwnd, ProgressState* state, int low, int high) {
    // The reply holds only the low 16 bits of each end: an old high of 70000 is reported as 4464.
    const LRESULT old = MAKELONG(static_cast<WORD>(state->low), static_cast<WORD>(state->high));
    state->low = low;
    state->high = std::max(low, high);
    // Pulls the old position into the new range: 80 becomes 50 when the range shrinks to 0..50.
    SetPosition(hwnd, state, state->position);
    // Needed even when the position did not change, because the same position now fills a
    // different share of the bar.
    InvalidateRect(hwnd, nullptr, FALSE);
    return old;
}

void Paint(HWND hwnd, HDC dc, const ProgressState* state) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Null stands for the system colour. Only a brush created here is deleted below; system colour
    // brushes are shared and must not be.
    HBRUSH back = state->background == kDefaultColor ? nullptr : CreateSolidBrush(state->background);
    FillRect(dc, &client, back ? back : GetSysColorBrush(COLOR_BTNFACE));
    if (back)
        DeleteObject(back);
    RECT inner = client;
    InflateRect(&inner, -1, -1);
    const long long span = static_cast<long long>(state->high) - state->low;
    // An empty range, or a position at its low end, shows background only. This also keeps a zero
    // span out of the division below.
    if (span <= 0 || state->position <= state->low)
        return;
    const bool vertical = (StyleOf(hwnd) & PBS_VERTICAL) != 0;
    const long long length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    // Rounds down: a length of 198 with position 25 in 0..100 gives 49 pixels.
    const int filled = static_cast<int>(length * (state->position - state->low) / span);
    HBRUSH brush = state->bar == kDefaultColor ? nullptr : CreateSolidBrush(state->bar);
    HBRUSH fill = brush ? brush : GetSysColorBrush(COLOR_HIGHLIGHT);
    if (StyleOf(hwnd) & PBS_SMOOTH) {
        RECT part = vertical ? RECT{inner.left, inner.bottom - filled, inner.right, inner.bottom}
                             : RECT{inner.left, inner.top, inner.left + filled, inner.bottom};
        FillRect(dc, &part, fill);
    } else {
        // Blocks two thirds as long as the bar is thick, with a gap of two pixels.
        const int thickness = vertical ? inner.right - inner.left : inner.bottom - inner.top;
        const int block = std::max(2, thickness * 2 / 3);
        // With a thickness of 18 the block is 12 and the stride 14, so 49 filled pixels give 0-12,
        // 14-26, 28-40 and a last block cut short at 42-49.
        for (int at = 0; at < filled; at += block + 2) {
            const int end = std::min(filled, at + block);
            RECT part = vertical ? RECT{inner.left, inner.bottom - end, inner.right, inner.bottom - at}
                                 : RECT{inner.left + at, inner.top, inner.left + end, inner.bottom};
            FillRect(dc, &part, fill);
        }
    }
    if (brush)
        DeleteObject(brush);
}

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ProgressState* state = ControlStateFor<ProgressState>(hwnd, message);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT&) { Paint(hwnd, dc, state); });
    case PBM_SETRANGE:
        // The SHORT casts sign-extend the 16-bit halves, so a negative end of the range survives.
        return SetRange(hwnd, state, static_cast<SHORT>(LOWORD(lParam)),
                        static_cast<SHORT>(HIWORD(lParam)));
    case PBM_SETRANGE32:
        return SetRange(hwnd, state, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE:
        // The structure is optional; the return value carries one end of the range either way.
        if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
            range->iLow = state->low;
            range->iHigh = state->high;
        }
        return wParam ? state->low : state->high;
    case PBM_SETPOS:
        return SetPosition(hwnd, state, static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return SetPosition(hwnd, state, static_cast<long long>(state->position) + static_cast<int>(wParam));
    case PBM_GETPOS:
        return state->position;
    case PBM_SETSTEP: {
        const int old = state->step;
        state->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        // From 95 in 0..100 a step of 10 reaches 105 and wraps to 5; from 3 a step of -10 reaches
        // -7 and wraps to 93. It wraps once only, and SetPosition clamps what is still outside: a
        // step of 250 from 95 ends at 100.
        long long next = static_cast<long long>(state->position) + state->step;
        // Past the end the bar starts over.
        if (next > state->high)
            next = state->low + (next - state->high);
        else if (next < state->low)
            next = state->high - (state->low - next);
        return SetPosition(hwnd, state, next);
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
        COLORREF& slot = message == PBM_SETBARCOLOR ? state->bar : state->background;
        const COLORREF old = slot;
        slot = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return static_cast<LRESULT>(old);
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

void RegisterProgressClass() {
    RegisterControlClass(PROGRESS_CLASS, ProgressProc, 0, IDC_ARROW);
}

} // namespace ui::impl
