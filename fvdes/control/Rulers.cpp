#include "fvdes/control/Rulers.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/Units.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

#include <cmath>

namespace fvdes {

namespace {

// The rulers' font, made for one paint.
class CFVRulerFont {
public:
    explicit CFVRulerFont(HDC dc) : m_dc(dc) {
        m_font = CreateFont(-9, 0, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                            "Arial");
        m_old = SelectObject(dc, m_font);
    }
    ~CFVRulerFont() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }
    CFVRulerFont(const CFVRulerFont&) = delete;
    CFVRulerFont& operator=(const CFVRulerFont&) = delete;

private:
    HDC m_dc;
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
};

constexpr RECT kCornerBox{4, 4, 20, 20};

} // namespace

CFVRuler::~CFVRuler() {
    if (m_listening)
        m_designer.Core().RemoveListener(this);
}

void CFVRuler::OnCreate() {
    m_designer.Core().AddListener(this, kAllNotifications);
    m_listening = true;
}

void CFVRuler::OnDestroy() {
    if (m_listening)
        m_designer.Core().RemoveListener(this);
    m_listening = false;
}

void CFVRuler::OnViewChanged() {
    if (!m_hWnd)
        return;
    Recalc();
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

bool CFVRuler::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_ERASEBKGND) {
        *result = 1;
        return true;
    }
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

void CFVRuler::PaintBackground(HDC dc) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
}

// Top ruler

void CFVRulerCorner::Recalc() {
    CFVReportDesign* root = m_designer.Root();
    CFVLayoutPanel* panel = m_designer.LayoutPanel();
    if (!root || !panel || root->HorzPixelsPerUnit() <= 0) {
        m_scale = CFVRulerScale();
        return;
    }
    // Page positions from the paper's left edge, starting at the left margin.
    const double start = panel->Scroller().Position(SB_HORZ) / root->HorzPixelsPerUnit() +
                         root->DesignLeftMargin().Units();
    const double paper = root->DesignPaperOrientation() == 1 ? root->DesignPaperWidth().Units()
                                                             : root->DesignPaperLength().Units();
    m_scale.Build(start, paper - root->DesignRightMargin().Units(), root->HorzPixelsPerUnit(),
                  root->RulerTicksPerUnit());
}

void CFVRulerCorner::OnPaint(const PAINTSTRUCT& paint) {
    PaintBackground(paint.hdc);
    RECT corner = kCornerBox;
    DrawEdge(paint.hdc, &corner, EDGE_ETCHED, BF_RECT);
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    CFVRulerFont font(paint.hdc);
    const RECT strip{kSize, 0, client.right, kSize};
    m_scale.DrawHorizontal(paint.hdc, strip, root->HorzPixelsPerUnit(), root->RulerTicksPerUnit());
}

void CFVRulerCorner::OnMouseDown(int, int, int x, int y) {
    if (PtInRect(&kCornerBox, POINT{x, y}))
        m_designer.Core().Selection().SelectReport();
}

// Vertical ruler

void CFVVertRuler::Recalc() {
    m_bands.clear();
    CFVReportDesign* root = m_designer.Root();
    CFVLayoutPanel* panel = m_designer.LayoutPanel();
    if (!root || !panel || !panel->Scroller().m_hWnd || root->VertPixelsPerUnit() <= 0)
        return;
    const int ticksPerUnit = root->RulerTicksPerUnit();
    const double pixelsPerUnit = root->VertPixelsPerUnit();
    for (CFVPanelElement* band : panel->Canvas().Panels()) {
        HWND window = band->Window();
        if (!window || !band->IsExpanded())
            continue;
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, panel->Scroller().m_hWnd, &rect);
        BandTicks ticks;
        ticks.top = rect.top;
        ticks.bottom = rect.bottom;
        ticks.endUnits = (rect.bottom - rect.top) / pixelsPerUnit;
        ticks.firstTick = 1;
        ticks.endTick = static_cast<int>(std::floor(ticks.endUnits * ticksPerUnit)) + 1;
        for (int i = ticks.firstTick; i < ticks.endTick; ++i)
            ticks.offsets.push_back(
                rect.top + static_cast<int>(std::floor(
                               static_cast<double>(i) / ticksPerUnit * pixelsPerUnit + 0.5)));
        ticks.band = band;
        m_bands.push_back(std::move(ticks));
    }
}

void CFVVertRuler::OnPaint(const PAINTSTRUCT& paint) {
    PaintBackground(paint.hdc);
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    const int ticksPerUnit = root->RulerTicksPerUnit();
    const int half = ticksPerUnit > 0 ? static_cast<int>(root->VertPixelsPerUnit()) / ticksPerUnit
                                      : 0;
    CFVRulerFont font(paint.hdc);
    int previousBottom = 0;
    for (const BandTicks& band : m_bands) {
        // Title strips and collapsed bands between the shown bands: a raised box.
        RECT between{6, previousBottom, 18, band.top};
        if (!IsRectEmpty(&between))
            DrawEdge(paint.hdc, &between, BDR_RAISEDINNER, BF_RECT);
        RECT extent{6, band.top, 18, band.bottom};
        FillRect(paint.hdc, &extent, GetSysColorBrush(COLOR_WINDOW));
        const int saved = SaveDC(paint.hdc);
        IntersectClipRect(paint.hdc, extent.left, extent.top, extent.right, extent.bottom);
        for (int i = band.firstTick; i < band.endTick; ++i) {
            const int y = band.offsets[static_cast<size_t>(i - band.firstTick)];
            if (ticksPerUnit > 0 && i % ticksPerUnit == 0) {
                CString number;
                number.Format("%d", i / ticksPerUnit);
                RECT cell{6, y - half + 1, 18, y + half};
                DrawText(paint.hdc, number, -1, &cell,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                continue;
            }
            const bool longer = ticksPerUnit >= 8 && i % (ticksPerUnit / 2) == 0;
            MoveToEx(paint.hdc, longer ? 8 : 10, y, nullptr);
            LineTo(paint.hdc, longer ? 16 : 14, y);
        }
        RestoreDC(paint.hdc, saved);
        previousBottom = band.bottom;
    }
}

} // namespace fvdes
