/*
 * Splits a window between two child panes with a bar that can be dragged, and paints a pane's
 * background and caption. SetPosition, SetPanes and OnSize all end in LayOut, the one place that
 * moves the panes. m_position is the wanted place of the bar, and m_lastExtent is the size it
 * refers to when the window is next resized.
 */
#include "fvdes/control/Panes.h"

#include "fvdes/control/Designer.h"

#include "platform/base/CheckedMath.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"

#include <algorithm>

namespace fvdes {

void CFVSplitter::SetPanes(HWND first, HWND second) {
    m_first = first;
    m_second = second;
    LayOut();
}

int CFVSplitter::Extent() const {
    RECT client{};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    return m_vertical ? client.right : client.bottom;
}

// Only the lower limit is applied here; LayOut applies the upper one without changing m_position.
void CFVSplitter::SetPosition(int position) {
    m_position = std::max(0, position);
    m_positionSet = true;
    LayOut();
}

void CFVSplitter::Destroy() {
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_first = m_second = nullptr;
}

void CFVSplitter::LayOut() {
    if (!m_hWnd)
        return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_lastExtent = Extent();
    // Leaves room for the bar within the window even when the wanted position lies beyond it.
    const int position = std::min(m_position, std::max(0, m_lastExtent - kBarSize));
    if (m_vertical) {
        if (m_first)
            MoveWindow(m_first, 0, 0, position, client.bottom, TRUE);
        if (m_second)
            MoveWindow(m_second, position + kBarSize, 0,
                       std::max(0, client.right - position - kBarSize), client.bottom, TRUE);
    } else {
        if (m_first)
            MoveWindow(m_first, 0, 0, client.right, position, TRUE);
        if (m_second)
            MoveWindow(m_second, 0, position + kBarSize, client.right,
                       std::max(0, client.bottom - position - kBarSize), TRUE);
    }
}

void CFVSplitter::OnSize(int cx, int cy) {
    // The panes keep their proportion.
    const int extent = m_vertical ? cx : cy;
    // A bar at 100 of 400 moves to 200 of 800. A zero extent is skipped, so collapsing the window
    // does not reduce the position to 0.
    if (m_lastExtent > 0 && extent > 0)
        m_position = MulDiv(m_position, extent, m_lastExtent);
    LayOut();
}

void CFVSplitter::OnMouseDown(int button, int, int x, int y) {
    const int at = m_vertical ? x : y;
    if (button != FVReuse::kLeftMouseButton || at < m_position || at >= m_position + kBarSize)
        return;
    m_dragging = true;
    // With the capture, the button's release arrives even outside the window. The panes move only
    // then, not during the drag.
    SetCapture(m_hWnd);
}

void CFVSplitter::OnMouseUp(int, int, int x, int y) {
    if (!m_dragging)
        return;
    m_dragging = false;
    ReleaseCapture();
    SetPosition(m_vertical ? x : y);
}

void CFVSplitter::OnSetCursor(int, int) {
    SetCursor(LoadCursor(nullptr, m_vertical ? IDC_SIZEWE : IDC_SIZENS));
}

void CFVPane::OnPaint(const PAINTSTRUCT& paint) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(paint.hdc, &client, GetSysColorBrush(COLOR_WINDOW));
    RECT caption{client.left, client.top, client.right, client.top + 20};
    FillRect(paint.hdc, &caption, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(paint.hdc, TRANSPARENT);
    DrawText(paint.hdc, m_title, -1, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

} // namespace fvdes
