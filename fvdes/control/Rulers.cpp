/*
 * Draws the scales around the design surface and turns mouse action on them into selection and
 * column resizing. A view notification makes a ruler rebuild its tick data with Recalc and
 * invalidate its window; painting then draws from that data. The corner and vertical rulers take
 * their geometry from the layout panel's scroll position and band windows, while the column ruler
 * reads the grid's content cells afresh on each use. A column drag runs from mouse down through
 * the moves to mouse up and shares m_cell and m_line, with EndResize as the common way out,
 * cancelled or not.
 */
#include "fvdes/control/Rulers.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/control/LayoutScroller.h"
#include "fvdes/control/UndoHistory.h"
#include "fvdes/model/Bands.h"
#include "fvdes/model/DetailGrid.h"
#include "fvdes/model/GridColumns.h"
#include "fvdes/model/ReportDesign.h"

#include "reuse/Drawing.h"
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
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <cmath>

namespace fvdes {

namespace {

// The rulers' font, made for one paint.
class CFVRulerFont {
public:
    explicit CFVRulerFont(HDC dc) : m_dc(dc) {
        m_font = FVReuse::CreateRulerFont();
        m_old = SelectObject(dc, m_font);
    }
    ~CFVRulerFont() {
        // The old font goes back first, because a font should not be deleted while it is still
        // selected into a device context.
        SelectObject(m_dc, m_old);
        DeleteObject(m_font);
    }
    // A copy would delete the same font a second time.
    CFVRulerFont(const CFVRulerFont&) = delete;
    CFVRulerFont& operator=(const CFVRulerFont&) = delete;

private:
    HDC m_dc;
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Sizes of a 96-dot screen, at the screen's scale.
using gdi::ScaledPixels;

// The corner box, from 4 to 20 pixels.
RECT CornerBox() {
    return RECT{ScaledPixels{4}, ScaledPixels{4}, ScaledPixels{20}, ScaledPixels{20}};
}
// The strip of the scales on a ruler, where the column ruler's clicks count.
constexpr ScaledPixels kScaleTop{6};
constexpr ScaledPixels kScaleBottom{18};
// A column edge is hit this near.
constexpr ScaledPixels kEdgeReach{2};
// The vertical ruler's ticks: from 10 to 14, longer ones from 8 to 16.
constexpr ScaledPixels kTickStart{10};
constexpr ScaledPixels kTickEnd{14};
constexpr ScaledPixels kLongTickStart{8};
constexpr ScaledPixels kLongTickEnd{16};
// The column ruler's frames stand this far inside its top and bottom.
constexpr ScaledPixels kFrameInset{4};

} // namespace

// A ruler destroyed while still registered must leave the core's list, or the core would notify a
// dead object. The flag keeps this from repeating the removal done in OnDestroy.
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
    // Erasing is reported as done without drawing, because each ruler's OnPaint starts with
    // PaintBackground; erasing as well would only make the window flicker.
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
    // The scale starts at the page position under the panel's left edge. With 40 pixels per unit,
    // a scroll position of 80 and a left margin of 2, it starts at 80 / 40 + 2 = 4.
    CFVReportDesign* root = m_designer.Root();
    CFVLayoutPanel* panel = m_designer.LayoutPanel();
    if (!root || !panel || root->HorzPixelsPerUnit() <= 0) {
        // A default scale replaces the old one, so ticks of a design that is gone are not drawn.
        // The test above also keeps the divisor below from being zero.
        m_scale = CFVRulerScale();
        return;
    }
    // Page positions from the paper's left edge, starting at the left margin.
    const double start = panel->Scroller().Position(SB_HORZ) / root->HorzPixelsPerUnit() +
                         root->DesignLeftMargin().Units();
    // Orientation 1 takes the paper's width as the horizontal side, any other value its length.
    // The scale ends at the right margin: a side of 21 with a margin of 2 ends at 19.
    const double paper = root->DesignPaperOrientation() == 1 ? root->DesignPaperWidth().Units()
                                                             : root->DesignPaperLength().Units();
    m_scale.Build(start, paper - root->DesignRightMargin().Units(), root->HorzPixelsPerUnit(),
                  root->RulerTicksPerUnit());
}

void CFVRulerCorner::OnPaint(const PAINTSTRUCT& paint) {
    PaintBackground(paint.hdc);
    RECT corner = CornerBox();
    DrawEdge(paint.hdc, &corner, EDGE_ETCHED, BF_RECT);
    CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    CFVRulerFont font(paint.hdc);
    // The strip starts one ruler breadth from the left, which leaves the square with the corner
    // box free.
    const RECT strip{kSize, 0, client.right, kSize};
    m_scale.DrawHorizontal(paint.hdc, strip, root->HorzPixelsPerUnit(), root->RulerTicksPerUnit());
}

void CFVRulerCorner::OnMouseDown(int, int, int x, int y) {
    const RECT corner = CornerBox();
    if (PtInRect(&corner, POINT{x, y}))
        m_designer.Core().Selection().SelectReport();
}

// Vertical ruler

int CFVVertRuler::BandTicks::TickY(int tick) const {
    if (ticksPerUnit <= 0)
        return top;
    // Each tick is computed from the band's top instead of by adding steps, so rounding errors do
    // not add up. With top 30, 5 ticks and 37.8 pixels per unit, tick 7 lies at 30 + floor(52.92 +
    // 0.5) = 83.
    return top + static_cast<int>(
                     std::floor(static_cast<double>(tick) / ticksPerUnit * pixelsPerUnit + 0.5));
}

// Lists the bands that are expanded and have a window, in the order the canvas gives them; OnPaint
// treats the space between one band's bottom and the next one's top as a gap. The table is cleared
// first, so an early return leaves the ruler without bands.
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
        // A null source window means screen coordinates. The result in the scroller's client area
        // serves as the ruler's own y, so the two windows must stay aligned at the top. Scrolling
        // is already included: a band partly above the view has a negative top.
        MapWindowPoints(nullptr, panel->Scroller().m_hWnd, &rect);
        BandTicks ticks;
        ticks.top = rect.top;
        ticks.bottom = rect.bottom;
        ticks.endUnits = (rect.bottom - rect.top) / pixelsPerUnit;
        ticks.pixelsPerUnit = pixelsPerUnit;
        ticks.ticksPerUnit = ticksPerUnit;
        ticks.firstTick = 1;
        // The end is exclusive. A band of 100 pixels at 40 per unit has 2.5 units, so 10 ticks per
        // unit give floor(25) + 1 = 26 and ticks 1 to 25. Tick 0 would fall on the band's top edge
        // and is left out.
        ticks.endTick = static_cast<int>(std::floor(ticks.endUnits * ticksPerUnit)) + 1;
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
    // The spacing of one tick in whole pixels, the pixels per unit being truncated first: 37.8
    // with 5 ticks gives 37 / 5 = 7. It serves as half the height of a label.
    const int half = ticksPerUnit > 0 ? static_cast<int>(root->VertPixelsPerUnit()) / ticksPerUnit
                                      : 0;
    CFVRulerFont font(paint.hdc);
    // Only the ticks of the painted rows are drawn, with a label's room either side.
    const int paintTop = paint.rcPaint.top - half - 1;
    const int paintBottom = paint.rcPaint.bottom + half + 1;
    // Starting at 0 makes the space above the first band count as a gap too.
    int previousBottom = 0;
    for (const BandTicks& band : m_bands) {
        // Title strips and collapsed bands between the shown bands: a raised box.
        RECT between{kScaleTop, previousBottom, kScaleBottom, band.top};
        if (!IsRectEmpty(&between))
            DrawEdge(paint.hdc, &between, BDR_RAISEDINNER, BF_RECT);
        RECT extent{kScaleTop, band.top, kScaleBottom, band.bottom};
        FillRect(paint.hdc, &extent, GetSysColorBrush(COLOR_WINDOW));
        // The clip keeps labels near a band's edge out of its neighbours. It has to be undone
        // before the next band, because IntersectClipRect only ever narrows the region.
        const int saved = SaveDC(paint.hdc);
        IntersectClipRect(paint.hdc, extent.left, extent.top, extent.right, extent.bottom);
        int first = band.firstTick;
        int end = band.endTick;
        if (band.pixelsPerUnit > 0 && ticksPerUnit > 0) {
            // With half 7, painted rows 200 to 260 widen to 192 and 268. For a band at 30 with
            // 7.56 pixels per tick, first is floor(162 / 7.56) = 21 and end is ceil(238 / 7.56) +
            // 2 = 34.
            const double perTick = band.pixelsPerUnit / ticksPerUnit;
            first = std::max(first, static_cast<int>(std::floor(
                                        std::max(0.0, (paintTop - band.top) / perTick))));
            // The cap of 1e9 keeps the value within int before the cast. A band wholly below the
            // painted rows ends up with no ticks to draw.
            end = std::min(end, static_cast<int>(std::min(
                                    std::ceil((paintBottom - band.top) / perTick) + 2, 1e9)));
        }
        for (int i = first; i < end; ++i) {
            const int y = band.TickY(i);
            // A whole unit shows its number in place of a tick: with 5 ticks per unit, tick 10
            // becomes "2".
            if (ticksPerUnit > 0 && i % ticksPerUnit == 0) {
                CString number;
                number.Format("%d", i / ticksPerUnit);
                RECT cell{kScaleTop, y - half + 1, kScaleBottom, y + half};
                DrawText(paint.hdc, number, -1, &cell,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                continue;
            }
            // The half-unit tick is lengthened only where a unit has at least 8 ticks: with 10 per
            // unit these are ticks 5, 15 and so on, with 5 per unit there are none.
            const bool longer = ticksPerUnit >= 8 && i % (ticksPerUnit / 2) == 0;
            MoveToEx(paint.hdc, longer ? kLongTickStart : kTickStart, y, nullptr);
            LineTo(paint.hdc, longer ? kLongTickEnd : kTickEnd, y);
        }
        RestoreDC(paint.hdc, saved);
        previousBottom = band.bottom;
    }
}

// Column ruler

namespace {

// The content row's cell i with its column, or null.
CFVColumnContentCellDesign* ColumnCellOf(const CFVDetailGridDesign& grid, int i) {
    // The cast is unchecked and relies on the content row holding column cells only.
    auto* cell = static_cast<CFVColumnContentCellDesign*>(grid.ContentRow().GetContainer(i));
    return cell && cell->Column() ? cell : nullptr;
}

} // namespace

// The scales are kept by the columns themselves, so this ruler only asks them to refresh.
void CFVHorzRuler::Recalc() {
    for (auto& column : m_grid.Columns())
        column->UpdateRulerScale();
}

int CFVHorzRuler::ColumnAt(int x, int y) const {
    const int count = m_grid.ContentRow().GetContainerCount();
    for (int i = 0; i < count; ++i) {
        const CFVColumnContentCellDesign* cell = ColumnCellOf(m_grid, i);
        if (!cell)
            continue;
        const RECT hit{cell->Rect().left, kScaleTop, cell->Rect().right, kScaleBottom};
        if (PtInRect(&hit, POINT{x, y}))
            return i;
    }
    return -1;
}

int CFVHorzRuler::EdgeAt(int x, int y) const {
    // Searching from the last cell lets a column of zero width be widened again: its right edge
    // coincides with its left neighbour's, and the later cell wins.
    for (int i = m_grid.ContentRow().GetContainerCount() - 1; i >= 0; --i) {
        const CFVColumnContentCellDesign* cell = ColumnCellOf(m_grid, i);
        if (!cell)
            continue;
        const int right = cell->Rect().right;
        // PtInRect leaves out the right side, so at 96 dots per inch an edge at 100 is hit from x
        // 98 to 101.
        const RECT hit{right - kEdgeReach, kScaleTop, right + kEdgeReach, kScaleBottom};
        if (PtInRect(&hit, POINT{x, y}))
            return i;
    }
    return -1;
}

void CFVHorzRuler::OnPaint(const PAINTSTRUCT& paint) {
    PaintBackground(paint.hdc);
    const CFVReportDesign* root = m_designer.Root();
    if (!root)
        return;
    RECT client{};
    GetClientRect(m_hWnd, &client);
    CFVRulerFont font(paint.hdc);
    const int count = m_grid.ContentRow().GetContainerCount();
    for (int i = m_grid.FirstVisibleColumn(); i < count; ++i) {
        CFVColumnContentCellDesign* cell = ColumnCellOf(m_grid, i);
        if (!cell)
            continue;
        const RECT rect = cell->Rect();
        cell->Column()->RulerScale().DrawHorizontal(
            paint.hdc, RECT{rect.left, 0, rect.right, client.bottom}, root->HorzPixelsPerUnit(),
            root->RulerTicksPerUnit());
        RECT frame{rect.left, kFrameInset, rect.right + m_grid.ShownColLineWidth(),
                   client.bottom - kFrameInset};
        DrawEdge(paint.hdc, &frame, EDGE_SUNKEN, BF_RECT);
    }
    RECT top = client;
    DrawEdge(paint.hdc, &top, BDR_SUNKENOUTER, BF_TOP);
}

void CFVHorzRuler::OnMouseDown(int button, int, int x, int y) {
    // The two hits are independent. With touching columns that meet at 100, a left press at 101
    // selects the right column while the drag resizes the left one. Other buttons only select.
    const int column = ColumnAt(x, y);
    const int edge = button == FVReuse::kLeftMouseButton ? EdgeAt(x, y) : -1;
    if (column < 0 && edge < 0)
        return;
    // A refused pending edit keeps the selection, and its text stays with its element.
    if (!m_designer.CommitInspectorEdit())
        return;
    if (CFVColumnContentCellDesign* cell = ColumnCellOf(m_grid, column))
        m_designer.Core().Selection().SelectColumn(cell->Column(), false);
    if (edge < 0)
        return;
    // A set m_cell marks a drag in progress. The line stays at -1 until the mouse moves, so a
    // plain click near an edge leaves the width alone.
    m_cell = edge;
    m_line = -1;
    SetCapture(m_hWnd);
}

// A second toggle at the same place takes the line away again, so m_line must not change between
// the two.
void CFVHorzRuler::ToggleLine() {
    if (m_line >= 0)
        ui::OverlayToggleLine(m_hWnd, POINT{m_line, kScaleTop}, POINT{m_line, kScaleBottom}, 2);
}

void CFVHorzRuler::MoveLine(int x) {
    const CFVColumnContentCellDesign* cell = ColumnCellOf(m_grid, m_cell);
    if (!cell)
        return;
    // The line stops at the column's left edge, so the narrowest width is 0.
    const int line = std::max(x, cell->Rect().left);
    if (line == m_line)
        return;
    ToggleLine();
    m_line = line;
    ToggleLine();
}

void CFVHorzRuler::OnMouseMove(int, int x, int) {
    if (m_cell >= 0)
        MoveLine(x);
}

void CFVHorzRuler::OnMouseUp(int, int, int, int) {
    if (m_cell < 0)
        return;
    const CFVColumnContentCellDesign* cell = ColumnCellOf(m_grid, m_cell);
    // Cell and line are read before EndResize, which resets both members.
    const int line = m_line;
    EndResize();
    if (cell && line >= 0 && line - cell->Rect().left >= 0) {
        // The new width is the line's distance from the cell's left: a line at 180 and a left of
        // 100 give 80, before snapping.
        if (CFVReportDesign* root = m_designer.Root())
            SetColumnWidthWithUndo(*cell->Column(), root->SnapToGridX(line - cell->Rect().left));
        m_designer.Core().Notify(NotifyValuesChanged);
        m_designer.SetDirty();
    }
    if (CFVLayoutCanvas* canvas = m_designer.Canvas(); canvas && canvas->m_hWnd)
        SetFocus(canvas->m_hWnd);
}

void CFVHorzRuler::EndResize() {
    ToggleLine();
    m_line = -1;
    // No cell first: giving up the capture comes back here as a cancel.
    m_cell = -1;
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
}

void CFVHorzRuler::OnSetCursor(int x, int y) {
    // The same hit test as in OnMouseDown, so the sizing cursor appears where a left press can
    // grab an edge.
    SetCursor(LoadCursor(nullptr, EdgeAt(x, y) >= 0 ? IDC_SIZEWE : IDC_ARROW));
}

bool CFVHorzRuler::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result) {
    // The focus or the capture taken away ends a resize without a change.
    if ((message == WM_KILLFOCUS || message == WM_CAPTURECHANGED) && m_cell >= 0)
        EndResize();
    return CFVRuler::ProcessWindowMessage(message, wParam, lParam, result);
}

} // namespace fvdes
