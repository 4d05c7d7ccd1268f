/*
 * Lets the user drag a static control as a bar and resizes the dialog controls on both sides of
 * it. A button press computes the screen area the cursor may move in, confines and captures the
 * mouse, and runs a nested message loop that draws only an outline. The bar window moves once that
 * loop has returned a non-zero offset, and RecalcLayout then fits the two groups to its new place.
 * The groups are kept as control ids and looked up in the parent each time, so binding to a parent
 * must come before any layout or drag.
 */
#include "app/common/DlgSplitter.h"

#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Overlay.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CDlgSplitter, CWnd)
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CDlgSplitter::BindWithControl(CWnd* parent, UINT controlId) {
    m_pParent = parent;
    SubclassDlgItem(controlId, parent);
    // A static control without SS_NOTIFY lets mouse hits through to its parent, so the bar would
    // get no button presses.
    ModifyStyle(0, SS_NOTIFY);
    return TRUE;
}

BOOL CDlgSplitterV::BindWithControl(CWnd* parent, UINT controlId) {
    // Binding resets the margins to 10, so a caller that wants others must call SetMargins after
    // it.
    SetMargins(10, 10);
    return CDlgSplitter::BindWithControl(parent, controlId);
}

void CDlgSplitter::Unbind() {
    m_arrFirst.RemoveAll();
    m_arrSecond.RemoveAll();
    UnsubclassWindow();
}

void CDlgSplitter::SetMargins(int first, int second) {
    m_nFirstMargin = first;
    m_nSecondMargin = second;
}

BOOL CDlgSplitter::AddLeftControl(UINT id) {
    m_arrFirst.Add(id);
    return TRUE;
}

BOOL CDlgSplitter::AddRightControl(UINT id) {
    m_arrSecond.Add(id);
    return TRUE;
}

CRect CDlgSplitter::RectInParent(HWND window) const {
    CRect rect;
    ::GetWindowRect(window, &rect);
    m_pParent->ScreenToClient(&rect);
    return rect;
}

// Only the edge facing the bar changes; the opposite edge stays, so the control grows or shrinks.
// For a vertical bar from 200 to 206, the first group's right edges become 199 and the second
// group's left edges 207.
void CDlgSplitter::RecalcLayout() {
    if (!m_pParent)
        return;
    const CRect bar = RectInParent(m_hWnd);
    for (int i = 0; i < m_arrFirst.GetSize(); ++i) {
        HWND control = ::GetDlgItem(m_pParent->m_hWnd, int(m_arrFirst[i]));
        CRect rect = RectInParent(control);
        (m_bVertical ? rect.right : rect.bottom) = (m_bVertical ? bar.left : bar.top) - 1;
        ::MoveWindow(control, rect.left, rect.top, rect.Width(), rect.Height(), FALSE);
    }
    for (int i = 0; i < m_arrSecond.GetSize(); ++i) {
        HWND control = ::GetDlgItem(m_pParent->m_hWnd, int(m_arrSecond[i]));
        CRect rect = RectInParent(control);
        (m_bVertical ? rect.left : rect.top) = (m_bVertical ? bar.right : bar.bottom) + 1;
        ::MoveWindow(control, rect.left, rect.top, rect.Width(), rect.Height(), FALSE);
    }
    // The controls were moved without repainting, so the whole parent is redrawn once here.
    m_pParent->Invalidate(TRUE);
}

BOOL CDlgSplitter::GetMouseClipRect(RECT* clip, CPoint click) {
    // Screen coordinates along the bar's axis.
    auto lowEdge = [this](const CRect& r) { return m_bVertical ? r.left : r.top; };
    auto highEdge = [this](const CRect& r) { return m_bVertical ? r.right : r.bottom; };
    CRect client;
    m_pParent->GetClientRect(&client);
    m_pParent->ClientToScreen(&client);
    // The bar must stay a margin away from the client edge and from the far edge of each control
    // in the first group; the strictest limit wins.
    int lowest = lowEdge(client) + m_nFirstMargin;
    for (int i = 0; i < m_arrFirst.GetSize(); ++i) {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(m_pParent->m_hWnd, int(m_arrFirst[i])), &rect);
        lowest = std::max(lowest, lowEdge(rect) + m_nFirstMargin);
    }
    int highest = highEdge(client) - m_nSecondMargin;
    for (int i = 0; i < m_arrSecond.GetSize(); ++i) {
        CRect rect;
        ::GetWindowRect(::GetDlgItem(m_pParent->m_hWnd, int(m_arrSecond[i])), &rect);
        highest = std::min(highest, highEdge(rect) - m_nSecondMargin);
    }
    // No position satisfies both limits, so OnLButtonDown starts no drag.
    if (lowest >= highest)
        return FALSE;
    CRect bar;
    GetWindowRect(&bar);
    // The limits are for the bar but the clip is for the cursor, which sits click.x inside it.
    // With limits 110 and 400, a bar 6 wide and a click at 2, the clip runs from 112 to 397. Its
    // right side is exclusive, so the cursor stops at 396 and the bar then covers 394 to 400.
    if (m_bVertical) {
        *clip = CRect(click.x + lowest, bar.top, click.x + highest - bar.Width() + 1, bar.bottom);
    } else {
        *clip = CRect(bar.left, click.y + lowest, bar.right, click.y + highest - bar.Height() + 1);
    }
    return TRUE;
}

BOOL CDlgSplitter::OnSetCursor(CWnd*, UINT, UINT) {
    const UINT cursor = m_bVertical ? AFX_IDC_HSPLITBAR : AFX_IDC_VSPLITBAR;
    ::SetCursor(::LoadCursor(AfxGetFrameworkResourceHandle(), MAKEINTRESOURCE(WORD(cursor))));
    return TRUE;
}

void CDlgSplitter::OnLButtonDown(UINT, CPoint point) {
    // A capture held by some window means a mouse operation is already running.
    if (CWnd::GetCapture() || !m_pParent)
        return;
    CRect clip;
    if (!GetMouseClipRect(&clip, point))
        return;
    const CRect start = RectInParent(m_hWnd);
    ClipCursor(&clip);
    SetCapture();
    const int offset = TrackDrag(point, start);
    // The cursor clip applies to the whole screen, so it is lifted as soon as the loop returns,
    // before the early exit for a zero offset.
    ClipCursor(nullptr);
    if (offset == 0)
        return;
    CRect moved = start;
    moved.OffsetRect(m_bVertical ? offset : 0, m_bVertical ? 0 : offset);
    // The bar moves first, because RecalcLayout reads its position from the window.
    MoveWindow(&moved, FALSE);
    RecalcLayout();
}

// The bar itself stays put during the loop, so its client coordinates are a fixed base and the
// offset is simply cursor minus click. Drawing the same band twice removes it, so each toggle that
// shows the band must be paired with one that uses the same rectangle.
int CDlgSplitter::TrackDrag(CPoint click, const CRect& start) {
    // The bar shows as a solid inverted band as thick as itself while it is dragged.
    const CSize thickness(start.Width(), start.Height());
    CRect shown = start;
    ui::OverlayToggleDragRect(m_pParent->m_hWnd, shown, thickness);
    int offset = 0;
    MSG msg;
    // Losing the capture to another window also ends the loop.
    while (CWnd::GetCapture() == this) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // The program is ending: the drag is dropped, and the loops around end in turn.
            if (msg.message == WM_QUIT)
                ::PostQuitMessage(static_cast<int>(msg.wParam));
            offset = 0;
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN ||
            (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
            break;
        // Other keys are swallowed, so nothing in the dialog reacts to typing during a drag.
        if (msg.message == WM_KEYDOWN)
            continue;
        if (msg.message != WM_MOUSEMOVE) {
            ::DispatchMessage(&msg);
            continue;
        }
        CPoint cursor;
        ::GetCursorPos(&cursor);
        ScreenToClient(&cursor);
        offset = m_bVertical ? cursor.x - click.x : cursor.y - click.y;
        ui::OverlayToggleDragRect(m_pParent->m_hWnd, shown, thickness);
        shown = start;
        shown.OffsetRect(m_bVertical ? offset : 0, m_bVertical ? 0 : offset);
        ui::OverlayToggleDragRect(m_pParent->m_hWnd, shown, thickness);
    }
    // Removes the last band; the loop is always left with exactly one on screen.
    ui::OverlayToggleDragRect(m_pParent->m_hWnd, shown, thickness);
    if (CWnd::GetCapture() == this)
        ReleaseCapture();
    return offset;
}
