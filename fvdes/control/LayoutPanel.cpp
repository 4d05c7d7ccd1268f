#include "fvdes/control/LayoutPanel.h"

#include "fvdes/control/Designer.h"
#include "fvdes/model/Bands.h"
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
    m_bands = root->Bands();
    if (m_hWnd)
        for (CFVBandDesign* band : m_bands)
            band->CreateBandWindow(m_hWnd);
    LayoutBands();
}

void CFVLayoutCanvas::ClearBands() {
    for (CFVBandDesign* band : m_bands)
        band->DestroyBandWindow();
    m_bands.clear();
    m_contentHeight = 0;
}

void CFVLayoutCanvas::LayoutBands() {
    int top = 0;
    for (CFVBandDesign* band : m_bands) {
        band->PositionWindow(top);
        band->Layout();
        top += band->GetFullHeight();
    }
    m_contentHeight = top;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CFVLayoutCanvas::InvalidateAll() {
    if (!m_hWnd)
        return;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    for (CFVBandDesign* band : m_bands)
        band->InvalidateWindow();
}

void CFVLayoutCanvas::PaintStrips(HDC dc) {
    for (CFVBandDesign* band : m_bands)
        band->PaintStrip(dc);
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
}

void CFVLayoutCanvas::OnMouseDown(int, int, int x, int y) {
    if (!m_designer.CommitInspectorEdit())
        return;
    SetFocus(m_hWnd);
    bool handled = false;
    for (CFVBandDesign* band : m_bands) {
        band->OnCanvasButtonDown(x, y, handled);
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
