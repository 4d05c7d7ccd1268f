/*
 * Computes and paints a ruler along one edge of the page view and hands its mouse input to the
 * host. ComputeRulerMarks works out the marks for a horizontal ruler from the scale; OnPaint calls
 * it afresh each time and swaps the axes of the results for a vertical one, so both directions
 * share one calculation. SetScale only stores the scale and asks for a repaint. Mouse points are
 * converted to the control's coordinates before the host sees them.
 */
#include "engine/viewers/PreviewRuler.h"

#include "engine/viewers/ViewerControl.h"

#include "reuse/Drawing.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>

namespace fvegn {

namespace {

// A ruler of absurd paper (a hostile template's) still draws a bounded number of marks.
constexpr long long kMaxDivisions = 100000;

RECT Transposed(const RECT& rect) {
    return RECT{rect.top, rect.left, rect.bottom, rect.right};
}

} // namespace

FVRulerMarks ComputeRulerMarks(const FVRulerScale& scale, int breadth) {
    FVRulerMarks marks;
    const int p0 = scale.paperStart;
    const int p1 = scale.paperEnd;
    const int s0 = scale.start;
    const int s1 = scale.end;
    // The scale's band leaves an edge of the ruler's face above and below it.
    const int edge = gdi::ScaleForScreen(6);
    marks.band = RECT{p0, edge, p1, breadth - edge};
    // With no paper, no extent or no divisions only the band is returned, which also keeps the
    // divisions below from dividing by zero.
    if (p1 <= p0 || s1 <= s0 || scale.divisions <= 0)
        return marks;
    const int span = s1 - s0;
    marks.marginStart =
        RECT{p0, edge, p0 + MulDiv(p1 - p0, scale.marginStart, span), breadth - edge};
    marks.marginEnd = RECT{p1 - MulDiv(p1 - p0, scale.marginEnd, span), edge, p1, breadth - edge};
    const int d = scale.divisions;
    const int spacing = MulDiv(MulDiv(1, 1000, d), p1 - p0, span);
    // Marks are numbered in divisions from the unit's zero. With 5 divisions and a start of 500,
    // the first is 2, at 400 thousandths: it lies before the paper, and OnPaint's clipping to the
    // band hides it.
    const long long first = static_cast<long long>(d) * s0 / 1000;
    const long long last = std::min(static_cast<long long>(d) * s1 / 1000, first + kMaxDivisions);
    for (long long n = first; n < last; ++n) {
        // The division becomes thousandths, then pixels. With 5 divisions and a paper of 0 to 8000
        // between pixels 100 and 900, mark 1 is at 200 thousandths, pixel 120, and mark 5 is at
        // 1000, pixel 200, labelled 1.
        const int at = p0 + MulDiv(MulDiv(static_cast<int>(n), 1000, d) - s0, p1 - p0, span);
        if (n % d == 0) {
            marks.numbers.push_back(
                {std::to_string(n / d), RECT{at - gdi::ScaleForScreen(8), marks.band.top,
                                             at + gdi::ScaleForScreen(8), marks.band.bottom}});
        } else if (spacing > 3) {
            // Half-unit ticks are longer.
            const int inset = gdi::ScaleForScreen(d > 7 && n % (d / 2) == 0 ? 2 : 4);
            marks.ticks.push_back({at, marks.band.top + inset, marks.band.bottom - inset});
        }
    }
    return marks;
}

CFVPreviewRuler::~CFVPreviewRuler() {
    if (m_hWnd)
        DestroyWindow(m_hWnd);
}

// Created empty and without WS_VISIBLE, so it has to be sized and shown before it appears.
HWND CFVPreviewRuler::Create(HWND control) {
    return CFVPaneWindow::Create(control, RECT{0, 0, 0, 0}, WS_CHILD | WS_CLIPSIBLINGS);
}

void CFVPreviewRuler::SetScale(const FVRulerScale& scale) {
    m_scale = scale;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CFVPreviewRuler::OnPaint(const PAINTSTRUCT& paint) {
    HDC dc = paint.hdc;
    RECT client;
    GetClientRect(m_hWnd, &client);
    const int breadth = m_horizontal ? client.bottom : client.right;
    const FVRulerMarks marks = ComputeRulerMarks(m_scale, breadth);
    auto place = [this](const RECT& rect) { return m_horizontal ? rect : Transposed(rect); };

    const RECT band = place(marks.band);
    // The face is painted with the band clipped out, so no pixel of the band is painted twice and
    // the ruler does not flicker as it follows scrolling.
    const int saved = SaveDC(dc);
    ExcludeClipRect(dc, band.left, band.top, band.right, band.bottom);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RestoreDC(dc, saved);
    if (IsRectEmpty(&band))
        return;
    FillRect(dc, &band, GetSysColorBrush(COLOR_WINDOW));
    for (const RECT& margin : {place(marks.marginStart), place(marks.marginEnd)})
        FillRect(dc, &margin, GetSysColorBrush(COLOR_BTNSHADOW));

    const int clipped = SaveDC(dc);
    IntersectClipRect(dc, band.left, band.top, band.right, band.bottom);
    FVReuse::CFVGdiHandle font(FVReuse::CreateRulerFont());
    FVReuse::CFVObjectSelector selectFont(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    for (const FVRulerMarks::Number& number : marks.numbers) {
        RECT box = place(number.box);
        DrawText(dc, number.text.c_str(), -1, &box,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    for (const FVRulerMarks::Tick& tick : marks.ticks) {
        // A tick travels as a rectangle without width, so transposing turns its upright line into
        // a level one: {120, 10, 120, 20} becomes {10, 120, 20, 120}.
        const RECT line = place(RECT{tick.at, tick.from, tick.at, tick.to});
        MoveToEx(dc, line.left, line.top, nullptr);
        LineTo(dc, line.right, line.bottom);
    }
    RestoreDC(dc, clipped);
}

bool CFVPreviewRuler::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result) {
    *result = 0;
    if (IsMouseMessage(message)) {
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        MapWindowPoints(m_hWnd, m_host.ControlWindow(), &point, 1);
        // A click gives the focus to the control, so the keyboard keeps working there and not on
        // the ruler.
        if (message == WM_LBUTTONDOWN)
            SetFocus(m_host.ControlWindow());
        m_host.OnRulerMouse(m_horizontal, message, wParam, point);
        return true;
    }
    switch (message) {
    // Reported as erased because OnPaint covers the whole client area itself.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    default:
        return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
    }
}

} // namespace fvegn
