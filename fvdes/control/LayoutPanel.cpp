#include "fvdes/control/LayoutPanel.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/control/Rulers.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

namespace fvdes {

CFVLayoutCanvas::CFVLayoutCanvas(CFVDesigner& designer)
    : m_designer(designer), m_sizing(std::make_unique<CFVBandSizing>(designer, *this)) {}

CFVLayoutCanvas::~CFVLayoutCanvas() {
    ClearBands();
}

int CFVLayoutCanvas::ClientWidth() const {
    if (!m_hWnd)
        return m_designer.Root() ? m_designer.Root()->PrintableWidthPixels() : 0;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    return client.right;
}

void CFVLayoutCanvas::RebuildBands() {
    ClearBands();
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    m_panels = root->Panels();
    if (m_hWnd)
        for (CFVPanelElement* panel : m_panels)
            panel->CreateWindows(m_hWnd);
    LayoutBands();
}

void CFVLayoutCanvas::ClearBands() {
    for (CFVPanelElement* panel : m_panels)
        panel->DestroyWindows();
    m_panels.clear();
    m_contentHeight = 0;
}

void CFVLayoutCanvas::LayoutBands() {
    int top = 0;
    for (CFVPanelElement* panel : m_panels) {
        panel->PositionWindow(top);
        panel->Layout();
        top += panel->GetFullHeight();
    }
    m_contentHeight = top;
    if (!m_hWnd)
        return;
    // The canvas is as wide as the printable width and 3 pixels taller than its bands, placed by
    // the scroll positions.
    if (m_scroller && m_scroller->m_hWnd && m_designer.Root()) {
        const int h = m_scroller->Position(SB_HORZ);
        const int v = m_scroller->Position(SB_VERT);
        MoveWindow(m_hWnd, -h, -v, m_designer.Root()->PrintableWidthPixels(), top + 3, TRUE);
        ShowWindow(m_hWnd, SW_SHOW);
    }
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CFVLayoutCanvas::SelectNextBand(bool backward) {
    // Only the bands take part: the detail grid's own strip is passed over.
    std::vector<CFVPanelElement*> bands;
    for (CFVPanelElement* panel : m_panels)
        if (panel->HasWindow())
            bands.push_back(panel);
    if (bands.empty())
        return;
    const int count = static_cast<int>(bands.size());
    int selected = -1;
    for (int i = 0; i < count && selected < 0; ++i)
        if (bands[static_cast<size_t>(i)]->IsSelected())
            selected = i;
    int next = 0;
    if (backward)
        next = selected <= 0 ? count - 1 : selected - 1;
    else
        next = selected < 0 || selected == count - 1 ? 0 : selected + 1;
    bands[static_cast<size_t>(next)]->Select(false);
}

void CFVLayoutCanvas::InvalidateAll() {
    if (!m_hWnd)
        return;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    for (CFVPanelElement* panel : m_panels)
        panel->InvalidateWindows();
}

void CFVLayoutCanvas::ShowFromColumn(int index) {
    CFVReportDesign* root = m_designer.Root();
    CFVDetailGridDesign* grid = root ? root->DetailGrid() : nullptr;
    if (grid && index != grid->FirstVisibleColumn())
        grid->SetFirstVisibleColumn(index);
}

void CFVLayoutCanvas::PaintStrips(HDC dc) {
    for (CFVPanelElement* panel : m_panels)
        panel->PaintStrip(dc);
}

bool CFVLayoutCanvas::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result) {
    switch (message) {
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_GETDLGCODE:
        *result = DefaultProcessing(message, wParam, lParam) | DLGC_WANTALLKEYS;
        return true;
    case WM_TIMER:
        if (wParam == CFVBandSizing::kAutoscrollTimer) {
            m_sizing->OnTimer();
            *result = 0;
            return true;
        }
        break;
    case WM_MOUSEWHEEL:
        if (m_scroller)
            m_scroller->OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        *result = 0;
        return true;
    case WM_KILLFOCUS:
        // A drag in progress ends without a drop, and an insertion waits no longer.
        m_designer.Core().CancelDrag();
        m_designer.Core().CancelInsertControl();
        m_sizing->Cancel();
        break;
    case WM_CAPTURECHANGED:
        m_sizing->Cancel();
        break;
    default:
        break;
    }
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

void CFVLayoutCanvas::OnPaint(const PAINTSTRUCT& paint) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(paint.hdc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
    PaintStrips(paint.hdc);
    if (CFVDetailGridDesign* grid = m_designer.Root() ? m_designer.Root()->DetailGrid() : nullptr)
        grid->PaintBackground(paint.hdc);
}

void CFVLayoutCanvas::OnMouseDown(int, int, int x, int y) {
    if (!m_designer.CommitInspectorEdit())
        return;
    m_designer.Core().CancelInsertControl();
    SetFocus(m_hWnd);
    if (m_sizing->BeginAt(x, y))
        return;
    bool handled = false;
    for (CFVPanelElement* panel : m_panels) {
        panel->OnCanvasButtonDown(x, y, handled);
        if (handled)
            return;
    }
}

void CFVLayoutCanvas::OnMouseMove(int, int x, int y) {
    m_sizing->MoveTo(x, y);
}

void CFVLayoutCanvas::OnMouseUp(int, int, int, int) {
    m_sizing->Finish();
}

void CFVLayoutCanvas::OnKeyDown(int shift, UINT key) {
    bool handled = true;
    m_designer.Core().OnKeyDown(shift, key, handled);
    if (!handled && m_scroller)
        m_scroller->ScrollByKey(shift, key);
}

void CFVLayoutCanvas::OnSetCursor(int x, int y) {
    SetCursor(LoadCursor(nullptr, m_sizing->SizerAt(x, y) ? IDC_SIZENS : IDC_ARROW));
}

void CFVLayoutCanvas::OnSize(int, int) {
    if (m_scroller)
        m_scroller->RecalcScrollRanges();
}

// Panel

CFVLayoutPanel::CFVLayoutPanel(CFVDesigner& designer)
    : m_designer(designer), m_canvas(designer),
      m_scroller(std::make_unique<CFVLayoutScroller>(designer, m_canvas)),
      m_topRuler(std::make_unique<CFVRulerCorner>(designer)),
      m_vertRuler(std::make_unique<CFVVertRuler>(designer)) {}

CFVLayoutPanel::~CFVLayoutPanel() = default;

void CFVLayoutPanel::OnCreate() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_topRuler->Create(m_hWnd, RECT{0, 0, client.right, kRulerSize});
    m_vertRuler->Create(m_hWnd, RECT{0, kRulerSize, kRulerSize, client.bottom});
    m_scroller->Create(m_hWnd, client, WS_CHILD | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL);
}

void CFVLayoutPanel::OnSize(int cx, int cy) {
    if (!m_scroller->m_hWnd)
        return;
    MoveWindow(m_topRuler->m_hWnd, 0, 0, cx, kRulerSize, TRUE);
    MoveWindow(m_vertRuler->m_hWnd, 0, kRulerSize, kRulerSize, std::max(0, cy - kRulerSize), TRUE);
    ShowWindow(m_topRuler->m_hWnd, SW_SHOW);
    ShowWindow(m_vertRuler->m_hWnd, SW_SHOW);
    MoveWindow(m_scroller->m_hWnd, kRulerSize, kRulerSize, std::max(0, cx - kRulerSize),
               std::max(0, cy - kRulerSize), TRUE);
    ShowWindow(m_scroller->m_hWnd, SW_SHOW);
}

bool CFVLayoutPanel::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                          LRESULT* result) {
    switch (message) {
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_CONTEXTMENU:
        m_designer.Core().OnPaneContextMenu(lParam, DISPID_FVDESIGNER_LAYOUTPANELCONTEXTMENU);
        *result = 0;
        return true;
    case WM_COMMAND:
        if (lParam != 0)
            break;
        // Command 219 has no action of its own.
        if (LOWORD(wParam) == 219)
            MessageBeep(0);
        else
            m_designer.Core().OnCommand(LOWORD(wParam));
        *result = 0;
        return true;
    default:
        break;
    }
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

} // namespace fvdes
