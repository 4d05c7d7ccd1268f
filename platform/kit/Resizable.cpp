/*
 * Applies the shared anchor layout to concrete views, sheets and dialogs. Sheets and dialogs call
 * EnableSizing from OnInitDialog once the framework's own has run, which takes the window's size
 * at that moment as the minimum unless one was set earlier. From then on the base WindowProc
 * rearranges anchored controls on WM_SIZE, and the overrides here add what it leaves out:
 * scrolling in the form view and the active page in the sheet.
 */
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

IMPLEMENT_DYNAMIC(CResizablePage, CPropertyPage)
IMPLEMENT_DYNAMIC(CResizableSheet, CPropertySheet)

HWND CreateSizeGrip(HWND window) {
    CRect client;
    ::GetClientRect(window, &client);
    // The grip is a square as wide as a vertical scroll bar, so subtracting this size from the
    // client's right and bottom puts it exactly in the corner.
    const int size = GetSystemMetrics(SM_CXVSCROLL);
    return ::CreateWindowEx(0, "SCROLLBAR", nullptr,
                            WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP | WS_CLIPSIBLINGS,
                            client.right - size, client.bottom - size, size, size, window, nullptr,
                            nullptr, nullptr);
}

BOOL CResizableDialog::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    EnableSizing();
    return result;
}

// The frame style has to change in the template, before the window exists, so that the sheet is
// created with a border the user can drag.
void CResizableSheet::PreCreateDialog(ui::DialogTemplate& source) {
    CResizableLayout<CPropertySheet>::PreCreateDialog(source);
    source.style = (source.style & ~DS_MODALFRAME) | WS_THICKFRAME;
}

BOOL CResizableSheet::OnInitDialog() {
    const BOOL result = CPropertySheet::OnInitDialog();
    AddAnchor(m_wndTab.m_hWnd, TOP_LEFT, BOTTOM_RIGHT);
    // A sheet may lack some of these buttons; those not found get no anchor.
    for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL), ID_APPLY_NOW})
        if (HWND button = ::GetDlgItem(m_hWnd, static_cast<int>(id)))
            AddAnchor(button, BOTTOM_RIGHT);
    EnableSizing();
    return result;
}

LRESULT CResizableSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base runs first because it resizes the anchored tab control, from which the page's
    // rectangle follows.
    const LRESULT result = CResizableLayout<CPropertySheet>::WindowProc(message, wParam, lParam);
    // The active page fills the tabs' display area as it now stands.
    if (message == WM_SIZE && wParam != SIZE_MINIMIZED) {
        if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd) {
            const CRect place = PageRect();
            page->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return result;
}

namespace {

// Gives the percentages of the dialog's growth by which a control's near and far edges move. For a
// dialog 40 pixels wider, mdResize moves only the right edge by 40, while mdRelative moves both
// edges by 20.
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

BOOL cdxCSizingDialog::OnInitDialog() {
    const BOOL result = CDialog::OnInitDialog();
    EnableSizing(m_bSizeIcon, (m_nFreedom & fdHoriz) != 0, (m_nFreedom & fdVert) != 0);
    return result;
}

void cdxCSizingDialog::AddSzControl(UINT id, Mode modeX, Mode modeY) {
    AddSzControl(::GetDlgItem(m_hWnd, static_cast<int>(id)), modeX, modeY);
}

void cdxCSizingDialog::AddSzControl(HWND control, Mode modeX, Mode modeY) {
    CSize topLeft, bottomRight;
    Span(modeX, topLeft.cx, bottomRight.cx);
    Span(modeY, topLeft.cy, bottomRight.cy);
    AddAnchor(control, topLeft, bottomRight);
}
