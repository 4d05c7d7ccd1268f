#include "platform/kit/Resizable.h"

#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/SystemMetrics.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CResizableFormView, CFormView)
IMPLEMENT_DYNAMIC(CResizableDialog, CDialog)
IMPLEMENT_DYNAMIC(cdxCSizingDialog, CDialog)

LRESULT CResizableFormView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CResizableLayout<CFormView>::WindowProc(message, wParam, lParam);
    // Scrolling moves the children with the view: the layout follows the new position.
    if (message == WM_HSCROLL || message == WM_VSCROLL || message == WM_MOUSEWHEEL)
        ArrangeLayout();
    return result;
}

BOOL CResizableDialog::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    if (m_minTrackSize.cx == 0 && m_minTrackSize.cy == 0)
        m_minTrackSize = window.Size();
    // The size grip in the bottom-right corner, anchored there.
    CRect client;
    GetClientRect(&client);
    const int size = GetSystemMetrics(SM_CXVSCROLL);
    m_hWndGrip = ::CreateWindowEx(0, "SCROLLBAR", nullptr,
                                  WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | WS_CLIPSIBLINGS,
                                  client.right - size, client.bottom - size, size, size, m_hWnd,
                                  nullptr, nullptr, nullptr);
    if (m_hWndGrip)
        AddAnchor(m_hWndGrip, BOTTOM_RIGHT);
    return result;
}

LRESULT CResizableDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The user cannot make the dialog smaller than its minimum.
    if (message == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOSIZE) && !(GetStyle() & WS_CHILD)) {
            pos->cx = std::max<int>(pos->cx, m_minTrackSize.cx);
            pos->cy = std::max<int>(pos->cy, m_minTrackSize.cy);
        }
    }
    return CResizableLayout<CDialog>::WindowProc(message, wParam, lParam);
}

namespace {

void Span(cdxCSizingDialog::Mode mode, LONG& first, LONG& second) {
    switch (mode) {
    case cdxCSizingDialog::mdResize:
        first = 0;
        second = 100;
        break;
    case cdxCSizingDialog::mdRepos:
        first = second = 100;
        break;
    case cdxCSizingDialog::mdRelative:
        first = second = 50;
        break;
    case cdxCSizingDialog::mdNone:
        first = second = 0;
        break;
    }
}

} // namespace

void cdxCSizingDialog::AddSzControl(UINT id, Mode modeX, Mode modeY) {
    AddSzControl(::GetDlgItem(m_hWnd, static_cast<int>(id)), modeX, modeY);
}

void cdxCSizingDialog::AddSzControl(HWND control, Mode modeX, Mode modeY) {
    CSize topLeft, bottomRight;
    Span(modeX, topLeft.cx, bottomRight.cx);
    Span(modeY, topLeft.cy, bottomRight.cy);
    AddAnchor(control, topLeft, bottomRight);
}
