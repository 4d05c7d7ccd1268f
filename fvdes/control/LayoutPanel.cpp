#include "fvdes/control/LayoutPanel.h"

#include "fvdes/control/Designer.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/ReportDesign.h"

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

namespace fvdes {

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
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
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
    if (message == WM_ERASEBKGND) {
        *result = 1;
        return true;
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
    SetFocus(m_hWnd);
    bool handled = false;
    for (CFVPanelElement* panel : m_panels) {
        panel->OnCanvasButtonDown(x, y, handled);
        if (handled)
            return;
    }
}

void CFVLayoutCanvas::OnSize(int, int) {
    LayoutBands();
}

void CFVLayoutPanel::OnCreate() {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    m_canvas.Create(m_hWnd, client);
}

void CFVLayoutPanel::OnSize(int cx, int cy) {
    if (m_canvas.m_hWnd)
        MoveWindow(m_canvas.m_hWnd, 0, 0, cx, cy, TRUE);
}

} // namespace fvdes
