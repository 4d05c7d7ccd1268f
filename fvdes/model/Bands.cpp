/*
 * Draws and edits the bands of a report on the design surface, with the containers and boxes
 * inside them. A panel owns a strip on the canvas, and a band adds a child window below it whose
 * mouse input is turned into container coordinates and handed to the designer core. Heights are
 * kept in pixels and in units together. A height change runs from the band through
 * LayoutContainers and SetRect to the boxes' Arrange, then on to the surface. Put methods go
 * through undo, Set methods change the state directly, and Load and SaveTo exchange it with the
 * engine's section.
 */
#include "fvdes/model/Bands.h"

#include "fvdes/control/Designer.h"
#include "fvdes/control/DesignerCore.h"
#include "fvdes/control/LayoutPanel.h"
#include "fvdes/model/ControlDesign.h"
#include "fvdes/model/EngineValues.h"
#include "fvdes/model/GraphicBoxes.h"
#include "fvdes/model/OwnedLists.h"
#include "fvdes/model/PageBounds.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/TextBoxes.h"

#include "reuse/FVException.h"
#include "reuse/Units.h"

#include "fvegn30/FVControls.h"
#include "fvegn30/FVEnums.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVSections.h"

#include "platform/com/Variant.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/OleColor.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace fvdes {

// The font at the context's dots per inch: the surface's windows draw at the screen's scale,
// the measuring context at the reference.
CFVFontSelector::CFVFontSelector(HDC dc, IFont* font) : m_dc(dc), m_font(font) {
    m_handle = gdi::AcquireFontHandle(m_font, GetDeviceCaps(dc, LOGPIXELSY));
    // Without a handle nothing is selected, and the destructor then leaves the context alone.
    if (m_handle)
        m_previous = SelectObject(m_dc, m_handle);
}

CFVFontSelector::~CFVFontSelector() {
    if (!m_handle)
        return;
    // The old font goes back in before the handle is released, so that the context never holds a
    // font that may already be gone.
    SelectObject(m_dc, m_previous);
    gdi::ReleaseFontHandle(m_handle);
}

// Panels

void CFVPanelElement::SetName(const CString& name) {
    CFVDesignElement::SetName(name);
    // The name is part of the caption in the strip, so a new name needs a repaint.
    if (Designer())
        Designer()->InvalidateSurface();
}

void CFVPanelElement::OnSelectionStateChanged() {
    CFVLayoutCanvas* canvas = Designer() ? Designer()->Canvas() : nullptr;
    if (!canvas || !canvas->m_hWnd)
        return;
    // Selection changes the colours of the strip alone, so the band's window is not repainted.
    const RECT strip = GetStripRect();
    InvalidateRect(canvas->m_hWnd, &strip, FALSE);
}

// In the canvas's client coordinates. With a top of 40, a strip height of 20 and a canvas 600 wide
// this is {0, 40, 600, 60}. Without a canvas the width is 0 and the rectangle empty, which makes
// PaintStrip draw nothing and OnCanvasButtonDown ignore every press.
RECT CFVPanelElement::GetStripRect() const {
    CFVLayoutCanvas* canvas = Designer() ? Designer()->Canvas() : nullptr;
    const int width = canvas ? canvas->ClientWidth() : 0;
    return RECT{0, GetTop(), width, GetTop() + StripHeight()};
}

RECT CFVPanelElement::GetExpandBoxRect() const {
    const RECT strip = GetStripRect();
    // An indented panel has its box column moved right. Where the screen scale changes nothing,
    // the column runs from 32 to 50 instead of 0 to 18, and the caption follows because PaintStrip
    // starts it from the box's right edge.
    const int shift = m_indent > 0 ? gdi::ScaleForScreen(32) : 0;
    return fvdes::GetExpandBoxRect(RECT{strip.left + shift, strip.top,
                                        strip.left + shift + gdi::ScaleForScreen(18), strip.bottom});
}

RECT CFVPanelElement::GetCanvasRect() const {
    RECT rect = GetStripRect();
    rect.bottom = rect.top + GetFullHeight();
    return rect;
}

void CFVPanelElement::SetExpanded(bool expanded) {
    // An unchanged state returns here, which spares the whole surface a layout.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (Designer())
        Designer()->RelayoutSurface();
}

// Takes canvas coordinates. A press outside the strip leaves handled as it came, so the caller can
// go on looking. A press on the expand box toggles the panel without touching the selection, and a
// press elsewhere on the strip selects a panel that is not selected yet.
void CFVPanelElement::OnCanvasButtonDown(int x, int y, bool& handled) {
    const RECT strip = GetStripRect();
    if (!PtInRect(&strip, POINT{x, y}))
        return;
    const RECT box = GetExpandBoxRect();
    if (PtInRect(&box, POINT{x, y}))
        SetExpanded(!m_expanded);
    else if (!IsSelected())
        Select(false);
    handled = true;
}

void CFVPanelElement::PaintStrip(HDC dc) {
    const RECT strip = GetStripRect();
    if (IsRectEmpty(&strip))
        return;
    const bool selected = IsSelected();
    // System colour brushes belong to the system, so this one is not deleted.
    FillRect(dc, &strip, GetSysColorBrush(selected ? COLOR_ACTIVECAPTION : COLOR_BTNFACE));
    if (!selected) {
        // DrawEdge takes a rectangle it may write to, so it gets a copy of the constant strip.
        RECT edge = strip;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_TOP);
    }
    const RECT box = GetExpandBoxRect();
    DrawExpandBox(dc, box, true, m_expanded, selected);
    CString caption = GetTypeName();
    if (!GetName().IsEmpty())
        caption += ":" + GetName();
    RECT text{box.right + gdi::ScaleForScreen(8), strip.top, strip.right, strip.bottom};
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF color =
        SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawText(dc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The context belongs to the caller, so its text colour and background mode are put back after
    // drawing.
    SetTextColor(dc, color);
    SetBkMode(dc, mode);
}

// Band window

bool CFVBandWindow::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result) {
    // Reporting the background as erased keeps the system from filling the window before OnPaint
    // draws it, which would flicker.
    if (message == WM_ERASEBKGND) {
        *result = 1;
        return true;
    }
    // A drag whose capture went elsewhere ends without a drop, its feedback taken off.
    if (message == WM_CAPTURECHANGED && m_band.Designer())
        m_band.Designer()->Core().CancelDrag();
    return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
}

void CFVBandWindow::OnPaint(const PAINTSTRUCT& paint) {
    m_band.PaintBand(paint.hdc);
}

// A resize by PositionWindow arrives here as well, so the container follows the window's new size
// with its boxes arranged.
void CFVBandWindow::OnSize(int, int) {
    m_band.LayoutContainers(true);
}

// Writes point when a container is hit and leaves it alone otherwise. The callers start from a
// zeroed point, so a miss gives them a null container together with (0, 0).
CFVControlsDesign* CFVBandWindow::ContainerAt(int x, int y, POINT& point) const {
    CFVControlsDesign* container = m_band.ContainerFromPoint(x, y);
    if (container)
        point = container->PointToContainer(POINT{x, y});
    return container;
}

void CFVBandWindow::OnMouseDown(int button, int shift, int x, int y) {
    CFVDesigner* designer = m_band.Designer();
    // A pending edit in the inspector is settled first. If it can't be committed the press is
    // dropped here, before focus, selection or drag state change.
    if (!designer->CommitInspectorEdit())
        return;
    // OnMouseUp ignores a release when the canvas lacks the focus, so a press has to put it there.
    if (CFVLayoutCanvas* canvas = designer->Canvas())
        SetFocus(canvas->m_hWnd);
    POINT point{};
    CFVControlsDesign* container = ContainerAt(x, y, point);
    if (!container) {
        m_band.Select(false);
        return;
    }
    CFVDesignerCore& core = designer->Core();
    if (button == FVReuse::kLeftMouseButton)
        core.PrepareDrag(container, point.x, point.y);
    core.OnButtonDown(container, button, shift, point.x, point.y);
}

// The point in the dragged container's coordinates, wherever the mouse is.
POINT CFVBandWindow::PointInDragged(const CFVControlsDesign& dragged, int x, int y) const {
    POINT point{x, y};
    // The mouse may be over another band's window than the one the drag began in. With this
    // window's top 300 pixels below that of the dragged container's band, y = 10 here becomes 310
    // there, and the container's own origin is then taken off.
    if (HWND window = dragged.Band()->Window())
        MapWindowPoints(m_hWnd, window, &point, 1);
    return dragged.PointToContainer(point);
}

void CFVBandWindow::OnMouseMove(int, int x, int y) {
    CFVDesignerCore& core = m_band.Designer()->Core();
    // While a drag runs, the container under the mouse plays no part: the point is always given
    // relative to the dragged element.
    if (core.IsDragging()) {
        CFVControlsDesign* dragged = core.DragElement();
        const POINT point = PointInDragged(*dragged, x, y);
        core.DragTo(dragged, point.x, point.y);
        return;
    }
    POINT point{};
    CFVControlsDesign* container = ContainerAt(x, y, point);
    if (container && core.IsBeyondDragThreshold(container, point.x, point.y)) {
        // The move that crosses the threshold starts the drag and is applied to it at once, so the
        // distance already covered is not lost.
        core.BeginDrag();
        core.DragTo(container, point.x, point.y);
    }
}

void CFVBandWindow::OnMouseUp(int button, int shift, int x, int y) {
    if (button != FVReuse::kLeftMouseButton)
        return;
    CFVDesigner* designer = m_band.Designer();
    CFVLayoutCanvas* canvas = designer->Canvas();
    // The press gave the canvas the focus. If it has moved elsewhere since, this release is not
    // treated as the end of that press.
    if (!canvas || GetFocus() != canvas->m_hWnd)
        return;
    CFVDesignerCore& core = designer->Core();
    if (core.IsDragging()) {
        CFVControlsDesign* dragged = core.DragElement();
        const POINT point = PointInDragged(*dragged, x, y);
        core.Drop(dragged, point.x, point.y);
        return;
    }
    POINT point{};
    CFVControlsDesign* container = ContainerAt(x, y, point);
    // The container may be null here, when the button is released outside all containers; the core
    // then gets the point (0, 0).
    core.OnButtonUp(container, button, shift, point.x, point.y);
    // Without a drag there is nothing to drop, but what PrepareDrag set up at the press still has
    // to be ended.
    core.EndDrag();
}

void CFVBandWindow::OnDblClick(int button, int shift, int x, int y) {
    if (button != FVReuse::kLeftMouseButton)
        return;
    POINT point{};
    CFVControlsDesign* container = ContainerAt(x, y, point);
    m_band.Designer()->Core().OnButtonDblClk(container, shift, point.x, point.y);
}

void CFVBandWindow::OnSetCursor(int x, int y) {
    POINT point{};
    CFVControlsDesign* container = ContainerAt(x, y, point);
    m_band.Designer()->Core().OnSetCursor(container, point.x, point.y);
}

// Band

CFVBandDesign::CFVBandDesign(CFVDesignElement* parent, CFVDesigner* designer, int indent)
    : CFVPanelElement(parent, designer, indent) {}

CFVBandDesign::~CFVBandDesign() {
    // The window holds a reference to the band, and destroying it sends messages, so it goes while
    // the band and its containers still exist.
    DestroyBandWindow();
    // Containers (and their boxes) go before the band's own parts.
    m_containers.clear();
}

// A collapsed band takes up its strip alone but keeps its height for when it is expanded again.
// With a strip of 20 and a height of 150 it takes 170 expanded and 20 collapsed.
int CFVBandDesign::GetFullHeight() const {
    return StripHeight() + (IsExpanded() ? m_height.Pixels() : 0);
}

bool CFVBandDesign::HitTestSizer(int x, int y) const {
    if (!IsExpanded())
        return false;
    // The sizer lies directly below the band, in canvas coordinates. With a top of 40, a strip of
    // 20 and a height of 100 it starts at y = 160 and ends before 160 + kSizerHeight. A collapsed
    // band has no sizer.
    const int bottom = m_top + StripHeight() + m_height.Pixels();
    CFVLayoutCanvas* canvas = Designer() ? Designer()->Canvas() : nullptr;
    const int width = canvas ? canvas->ClientWidth() : 0;
    return y >= bottom && y < bottom + kSizerHeight && x >= 0 && x < width;
}

int CFVBandDesign::PrintableWidth() const {
    const CFVReportDesign* root = Root();
    return root ? root->PrintableWidthPixels() : 0;
}

void CFVBandDesign::PositionWindow(int top) {
    // The top is kept even when there is no window, because the strip's rectangle and the sizer
    // are computed from it.
    m_top = top;
    HWND window = Window();
    if (!window)
        return;
    // The window lies below the strip, hence the offset. It gets its full height even when
    // collapsed and is merely hidden, so its containers are not squeezed to nothing and arranged
    // again.
    MoveWindow(window, 0, top + StripHeight(), WindowWidth(), m_height.Pixels(), TRUE);
    ShowWindow(window, IsExpanded() ? SW_SHOW : SW_HIDE);
}

void CFVBandDesign::OnGeometryChanged() {
    InvalidateWindow();
}

void CFVBandDesign::InvalidateWindow() {
    if (HWND window = Window())
        InvalidateRect(window, nullptr, FALSE);
}

void CFVBandDesign::Relayout() {
    // The container takes the new height first, then the surface places the panels again. A later
    // layout to the same rectangle and units returns early in SetRect, so the boxes are not
    // arranged twice.
    LayoutContainers(true);
    if (Designer())
        Designer()->RelayoutSurface();
}

void CFVBandDesign::LayoutContainers(bool arrange) {
    // This layout fits a band with a single container, which fills the window. With none or
    // several it does nothing.
    if (m_containers.size() != 1)
        return;
    const int width = WindowWidth();
    // A window as wide as the printable width spans it in units as well.
    std::optional<FVUnitExtent> units;
    // When the widths differ, or there is no report, units stays empty and the container works its
    // unit extent out from pixels.
    if (const CFVReportDesign* root = Root(); root && width == PrintableWidth())
        units = FVUnitExtent{root->PrintableWidthUnits(), m_height.Units()};
    m_containers.front()->SetRect(RECT{0, 0, width, m_height.Pixels()}, arrange, units);
}

// Any earlier window is destroyed first. The new one starts with an empty rectangle and gets its
// place and size from PositionWindow.
void CFVBandDesign::CreateBandWindow(HWND canvas) {
    DestroyBandWindow();
    m_window = std::make_unique<CFVBandWindow>(*this);
    m_window->Create(canvas, RECT{0, 0, 0, 0});
}

void CFVBandDesign::DestroyBandWindow() {
    if (!m_window)
        return;
    // The system window goes before the object that handles its messages, as DestroyWindow still
    // sends some.
    if (m_window->m_hWnd)
        DestroyWindow(m_window->m_hWnd);
    m_window.reset();
}

void CFVBandDesign::PaintContainers(HDC dc) {
    for (auto& container : m_containers)
        container->Paint(dc);
}

// Stores the height and nothing more: no layout, no dirty mark. Without a report there is no scale
// between pixels and units, so the height stays as it was.
void CFVBandDesign::StoreHeightPixels(int pixels) {
    if (const CFVReportDesign* root = Root())
        m_height.SetVertPixels(pixels, *root);
}

void CFVBandDesign::SetHeightPixels(int pixels) {
    StoreHeightPixels(pixels);
    Relayout();
    SetDirty();
}

// Lays the band out again but does not mark the design dirty, unlike SetHeightPixels and
// SetHeight.
void CFVBandDesign::SetHeightUnits(double units) {
    if (const CFVReportDesign* root = Root())
        m_height.SetVertUnits(units, *root);
    Relayout();
}

void CFVBandDesign::SetHeight(const CFVLength& height) {
    m_height = height;
    Relayout();
    SetDirty();
}

void CFVBandDesign::SetCanGrow(bool value) {
    // Flags are kept as exactly TRUE or FALSE, and SaveTo passes them to the engine unchanged.
    m_canGrow = value ? TRUE : FALSE;
}

void CFVBandDesign::SetCanShrink(bool value) {
    m_canShrink = value ? TRUE : FALSE;
}

void CFVBandDesign::SetVisible(bool value) {
    m_visible = value ? TRUE : FALSE;
}

// Finds the least height at which the boxes still fit when the containers shrink with the band.
// The largest demand of any box wins, in pixels and units separately. The result lies between 0
// and the present height, so it never asks the band to grow; a band without boxes gives 0.
CFVLength CFVBandDesign::LeastHeight() const {
    const int height = m_height.Pixels();
    const double units = m_height.Units();
    double leastPixels = 0;
    double leastUnits = 0;
    for (const auto& container : m_containers) {
        // The part of a change in the band's height that this container takes. One that takes none
        // sets no limit, and dividing by its share would fail.
        const double share = HeightShareOf(*container);
        if (!(share > 0))
            continue;
        const int extentPixels = container->Rect().bottom - container->Rect().top;
        const double extentUnits = container->ExtentInUnits().height;
        // The band's height at which the container's height is what the box needs; a container
        // as high as the band needs exactly that.
        for (const CFVLength& need : container->NeededExtents(false)) {
            // Kept apart from the division for the sake of exact units: when the container is as
            // high as the band, units - extentUnits is exactly 0 and the need comes through
            // without a rounding residue.
            if (share == 1) {
                leastPixels = std::max<double>(leastPixels, height - extentPixels + need.Pixels());
                leastUnits = std::max(leastUnits, (units - extentUnits) + need.Units());
            } else {
                // A container with a share of 0.5 loses one pixel for every two the band loses.
                // With a band of 200, a container of 100 and a need of 60, the band may shrink by
                // 40 / 0.5 = 80, which gives 120. Rounding up keeps the container from ending a
                // pixel short.
                leastPixels = std::max(
                    leastPixels, height + std::ceil((need.Pixels() - extentPixels) / share));
                leastUnits = std::max(leastUnits, units + (need.Units() - extentUnits) / share);
            }
        }
    }
    CFVLength least;
    // The upper bounds are raised to at least 0 because std::clamp requires a low bound no greater
    // than the high one.
    least.Assign(static_cast<int>(std::clamp<double>(leastPixels, 0, std::max(height, 0))),
                 std::clamp(leastUnits, 0.0, std::max(units, 0.0)));
    return least;
}

void CFVBandDesign::PutHeight(double units, int) {
    // Writing the same height again is no change and leaves no undo record.
    if (units == m_height.Units())
        return;
    CheckBandHeight(*this, units);
    // The record is made from the band as it stands, so it has to be added before SetHeightUnits
    // changes the height. The check comes earlier still, so that a height it rejects by throwing
    // leaves no record.
    if (Designer())
        Core().UndoHistory().Add(std::make_unique<CFVBandHeightUndo>(*this));
    SetHeightUnits(units);
}

void CFVBandDesign::PutVisible(SHORT value, int changeKind) {
    StoreFlag(m_visible, value, changeKind);
}

void CFVBandDesign::PutCanGrow(SHORT value, int changeKind) {
    StoreFlag(m_canGrow, value, changeKind);
}

void CFVBandDesign::PutCanShrink(SHORT value, int changeKind) {
    StoreFlag(m_canShrink, value, changeKind);
}

void CFVBandDesign::ConvertUnits(int oldUnit, int newUnit) {
    m_height.ConvertUnits(oldUnit, newUnit);
    for (auto& container : m_containers)
        container->ConvertUnits(oldUnit, newUnit);
}

CFVControlsDesign* CFVBandDesign::GetContainer(int index) const {
    if (index < 0 || index >= GetContainerCount())
        return nullptr;
    return m_containers[static_cast<size_t>(index)].get();
}

int CFVBandDesign::IndexOfContainer(const CFVControlsDesign* container) const {
    return IndexInOwnedList(m_containers, container);
}

bool CFVBandDesign::RemoveContainerAt(int index) {
    if (index < 0 || index >= GetContainerCount())
        return false;
    // The band owns its containers, so erasing one destroys it along with its boxes, and pointers
    // to them are invalid afterwards.
    m_containers.erase(m_containers.begin() + index);
    return true;
}

void CFVBandDesign::RemoveContainer(CFVControlsDesign* container) {
    // An unknown container has a negative index, which RemoveContainerAt turns down.
    RemoveContainerAt(IndexOfContainer(container));
}

void CFVBandDesign::AddContainer(std::unique_ptr<CFVControlsDesign> container) {
    m_containers.push_back(std::move(container));
}

void CFVBandDesign::MoveContainer(CFVControlsDesign* container, int index) {
    const int from = IndexOfContainer(container);
    if (from < 0)
        return;
    std::unique_ptr<CFVControlsDesign> moved = std::move(m_containers[static_cast<size_t>(from)]);
    m_containers.erase(m_containers.begin() + from);
    // The index counts places after the container has been taken out. Moving the first of three to
    // index 2 leaves two, clamps to 0..2 and puts it last. The container object itself stays where
    // it is in memory, so pointers to it hold.
    const int to = std::clamp(index, 0, GetContainerCount());
    m_containers.insert(m_containers.begin() + to, std::move(moved));
}

// Takes window coordinates. The first match in list order wins, and a point on a container's right
// or bottom edge lies outside it, as PtInRect defines it.
CFVControlsDesign* CFVBandDesign::ContainerFromPoint(int x, int y) const {
    for (auto& container : m_containers)
        if (PtInRect(&container->Rect(), POINT{x, y}))
            return container.get();
    return nullptr;
}

// Reads the band's own values and not its containers. The fallbacks describe a visible band of
// height 0 that neither grows nor shrinks. Fields are set directly, so loading causes no layout
// and no undo record.
void CFVBandDesign::Load(IFVObject* object, int) {
    CComPtr<IFVSection> section = QueryEngine<IFVSection>(object);
    m_canGrow = GetEngineValue(section.p, &IFVSection::get_CanGrow, BOOL(FALSE)) ? TRUE : FALSE;
    m_canShrink = GetEngineValue(section.p, &IFVSection::get_CanShrink, BOOL(FALSE)) ? TRUE : FALSE;
    if (const CFVReportDesign* root = Root())
        m_height.SetVertUnits(GetEngineValue(section.p, &IFVSection::get_Height, 0.0), *root);
    m_visible = GetEngineValue(section.p, &IFVSection::get_Visible, BOOL(TRUE)) ? TRUE : FALSE;
}

void CFVBandDesign::SaveTo(IFVObject* object, int) {
    CComPtr<IFVSection> section = QueryEngine<IFVSection>(object);
    if (!section)
        return;
    section->put_CanGrow(m_canGrow);
    section->put_CanShrink(m_canShrink);
    // The engine gets the height in units; the pixel value belongs to the surface alone.
    section->put_Height(m_height.Units());
    section->put_Visible(m_visible);
}

// Containers

CFVControlsDesign::CFVControlsDesign(CFVBandDesign* band)
    : CFVDesignElement(band, band->Designer()) {}

CFVControlsDesign::~CFVControlsDesign() {
    // Boxes are built with a pointer to their container, so they go while its other members still
    // exist.
    m_boxes.clear();
}

void CFVControlsDesign::Select(bool add) {
    // A container is not selected by itself: the request goes to the band that holds it.
    if (CFVDesignElement* band = Parent())
        band->Select(add);
}

void CFVControlsDesign::AddExplorerChildren(FVExplorerItem item) {
    // The boxes of a container that is not free are not listed separately; AddInspectorChildren
    // and HitTestControl follow the same rule.
    if (!IsFree() || !Designer())
        return;
    for (auto& box : m_boxes)
        Designer()->AddExplorerItem(box.get(), item);
}

void CFVControlsDesign::AddInspectorChildren() {
    if (!IsFree() || !Designer())
        return;
    for (auto& box : m_boxes)
        Designer()->AddInspectorObject(box.get());
}

void CFVControlsDesign::Paint(HDC dc) {
    HBRUSH back = CreateSolidBrush(TranslateColor(m_backColor));
    FillRect(dc, &m_rect, back);
    // Only what the paint can show is drawn: the dots and boxes inside the clip box, so that a
    // screen costs the same however many boxes lie outside it.
    RECT clip{};
    // If the clip box can't be read, everything is drawn. The halved limits keep the width of this
    // rectangle, 1073741823 + 1073741824 = 2147483647, within an int.
    if (GetClipBox(dc, &clip) == ERROR)
        clip = RECT{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    HBRUSH dot = GetSysColorBrush(COLOR_BTNSHADOW);
    const auto [firstX, endX] = GridDotsBetween(clip.left, clip.right, true);
    const auto [firstY, endY] = GridDotsBetween(clip.top, clip.bottom, false);
    for (int j = firstY; j < endY; ++j) {
        const int y = GridDotY(j);
        // GridDotsBetween returns a dot or so too many at each end, so the exact place is checked
        // again here and below.
        if (y < clip.top || y >= clip.bottom)
            continue;
        for (int i = firstX; i < endX; ++i) {
            const int x = GridDotX(i);
            if (x < clip.left || x >= clip.right)
                continue;
            const RECT pixel{x, y, x + 1, y + 1};
            FillRect(dc, &pixel, dot);
        }
    }
    // The clip to the container holds for the boxes alone and is undone by RestoreDC, so the next
    // container paints with the caller's clip.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    {
        BeforePaintingBoxes(dc);
        // The inner block ends the selector's life before RestoreDC, so the font is deselected and
        // released while the saved state is still in force.
        CFVFontSelector font(dc, EffectiveFont());
        // Later boxes are painted over earlier ones, which is why HitTestControl searches from the
        // back.
        for (auto& box : m_boxes) {
            const RECT area = box->GetInvalidRect();
            RECT common{};
            if (IntersectRect(&common, &area, &clip))
                box->PaintAt(dc);
        }
        AfterPaintingBoxes(dc);
    }
    RestoreDC(dc, saved);
    DeleteObject(back);
}

void CFVControlsDesign::ArrangeLeadingBoxes(int count, const FVContainerGrowth& growth) {
    // Relative to the container, so it starts at 0, 0. The same rectangle is passed to the boxes
    // one after another in list order.
    RECT free{0, 0, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top};
    count = std::clamp(count, 0, GetControlCount());
    for (int i = 0; i < count; ++i) {
        CFVControlDesign& box = *m_boxes[static_cast<size_t>(i)];
        // The lock is raised just while this box is being arranged; the container is repainted
        // once after the loop.
        ++box.m_updateLock;
        box.Arrange(free, growth);
        --box.m_updateLock;
    }
    // RecomputeGridDots can return early without a repaint, so the moved boxes need this one.
    Invalidate();
    RecomputeGridDots();
}

void CFVControlsDesign::ArrangeBoxesThrough(const CFVControlDesign* last) {
    // A null or unknown box arranges them all. A box at index 2 arranges the first three, with no
    // growth.
    const int index = last ? IndexOfControl(last) : -1;
    ArrangeLeadingBoxes(index < 0 ? GetControlCount() : index + 1, {});
}

void CFVControlsDesign::SetRect(const RECT& rect, bool arrange,
                                const std::optional<FVUnitExtent>& units) {
    const bool samePixels = EqualRect(&rect, &m_rect) != FALSE;
    const std::optional<FVUnitExtent> oldUnits = std::exchange(m_unitExtent, units);
    if (samePixels && units == oldUnits)
        return;
    // The new rectangle is stored before any arranging, because ArrangeLeadingBoxes reads the
    // container's size from m_rect.
    const RECT old = std::exchange(m_rect, rect);
    // A layout without arrangement keeps the boxes where they are; an extent that changed in
    // units alone (a margin changed by less than a pixel) is growth all the same.
    if ((!arrange && !samePixels) || IsRectEmpty(&old)) {
        ArrangeBoxes(0, 0);
        return;
    }
    // Growth is new size less old, negative when shrinking: from 600 to 650 wide gives 50. A first
    // layout never gets here, as growing from an empty rectangle would shift anchored boxes by the
    // full width.
    FVContainerGrowth growth{(rect.right - rect.left) - (old.right - old.left),
                             (rect.bottom - rect.top) - (old.bottom - old.top)};
    // A difference in units needs both extents; if either is unknown, the unit growth keeps its
    // defaults.
    if (units && oldUnits) {
        growth.dxUnits = units->width - oldUnits->width;
        growth.dyUnits = units->height - oldUnits->height;
    }
    ArrangeLeadingBoxes(GetControlCount(), growth);
}

namespace {

// What of its container's extent along one axis a box needs to stay inside it when the container
// shrinks and arranges it, the container's extent given; docked carries what the boxes docked to
// the two sides of that axis take, from box to box.
template <class Length>
Length NeededExtent(const CFVControlDesign& box, bool across, Length position, Length size,
                    Length extent, Length& docked) {
    // A box aligned to a column, and one anchored to the near side alone, stays where it is.
    if (box.AlignColumn())
        return position + size;
    // Boxes docked to the two sides of this axis add up: 30 at the top and 20 at the bottom need
    // 30 and then 50. A box docked in another way adds nothing itself and needs what those before
    // it have taken, so list order counts.
    if (box.Dock() != fvdsNone) {
        const bool sideDocked = across ? box.Dock() == fvdsLeft || box.Dock() == fvdsRight
                                       : box.Dock() == fvdsTop || box.Dock() == fvdsBottom;
        if (sideDocked)
            docked += size;
        return docked;
    }
    // A centred box can have the container close in on it from both sides until its own size is
    // left.
    if (box.Center() == (across ? fvcsHorizontal : fvcsVertical) || box.Center() == fvcsBoth)
        return size;
    const bool nearAnchor = (box.Anchor() & (across ? fvasLeft : fvasTop)) != 0;
    const bool farAnchor = (box.Anchor() & (across ? fvasRight : fvasBottom)) != 0;
    // A box anchored to both sides keeps its margins and gives up its size. In an extent of 200
    // with a size of 150, the margins need 50.
    if (farAnchor && nearAnchor)
        return extent - size;
    // A box anchored to the far side moves with it until its position reaches 0. In an extent of
    // 200 at position 150 it needs 50, which is its size plus the far margin.
    if (farAnchor)
        return extent - position;
    return position + size;
}

} // namespace

// Gives one need per box, in list order, along the width when across is set and the height
// otherwise. LeastHeight asks for the heights.
std::vector<CFVLength> CFVControlsDesign::NeededExtents(bool across) const {
    const FVUnitExtent units = ExtentInUnits();
    const int extentPixels = across ? m_rect.right - m_rect.left : m_rect.bottom - m_rect.top;
    const double extentUnits = across ? units.width : units.height;
    // Pixels and units keep separate docked totals, so that rounding in pixels does not leak into
    // the units.
    int dockedPixels = 0;
    double dockedUnits = 0;
    std::vector<CFVLength> needs;
    needs.reserve(m_boxes.size());
    for (const auto& box : m_boxes) {
        const CFVLength& position = across ? box->Left() : box->Top();
        const CFVLength& size = across ? box->Width() : box->Height();
        CFVLength need;
        need.Assign(NeededExtent(*box, across, position.Pixels(), size.Pixels(), extentPixels,
                                 dockedPixels),
                    NeededExtent(*box, across, position.Units(), size.Units(), extentUnits,
                                 dockedUnits));
        needs.push_back(need);
    }
    return needs;
}

FVUnitExtent CFVControlsDesign::ExtentInUnits() const {
    // An extent given by the band is preferred, as one worked back from whole pixels carries their
    // rounding. Without a report the extent is zero.
    if (m_unitExtent)
        return *m_unitExtent;
    const CFVReportDesign* root = Root();
    if (!root)
        return {};
    return {root->HorzAxis().UnitsOf(m_rect.right - m_rect.left),
            root->VertAxis().UnitsOf(m_rect.bottom - m_rect.top)};
}

void CFVControlsDesign::SetBackColor(OLE_COLOR color) {
    m_backColor = color;
    Invalidate();
}

void CFVControlsDesign::SetFont(IFont* font) {
    m_font = font;
    Invalidate();
}

// A section's container is edited through its section, whose undo record holds it.
void CFVControlsDesign::PutBackColor(OLE_COLOR color, int changeKind) {
    if (color == m_backColor)
        return;
    // The undo record is made before the colour changes, so that it can hold the old one.
    GetNotifyOwner()->RecordPropertyUndo(changeKind);
    SetBackColor(color);
}

void CFVControlsDesign::PutFont(IFont* font, int changeKind) {
    // Fonts are not compared with the present one, so each call makes an undo request.
    GetNotifyOwner()->RecordPropertyUndo(changeKind);
    SetFont(font);
}

void CFVControlsDesign::SetFree(bool free) {
    if (free == IsFree())
        return;
    // The flag changes before any box is removed. RemoveControl then sees a container that is no
    // longer free and sends no notification per box; a single one follows below.
    m_free = free ? TRUE : FALSE;
    if (free) {
        if (!m_boxes.empty())
            m_boxes.front()->SetDock(0);
    } else {
        // Boxes are removed from the back until the first is left: of five, four go.
        // OnStopBeingFree runs after that and can count on one box at most.
        while (m_boxes.size() > 1)
            RemoveControl(m_boxes.back().get());
        OnStopBeingFree();
    }
    if (Designer()) {
        Core().Notify(NotifyChildrenChanged, this);
        Core().Notify(NotifyPropertiesChanged);
    }
}

CFVControlDesign* CFVControlsDesign::GetControl(int index) const {
    if (index < 0 || index >= GetControlCount())
        return nullptr;
    return m_boxes[static_cast<size_t>(index)].get();
}

// The box is tied to this container but not yet in its list; the caller adds it. Numbers without a
// case of their own give a summary box, so the result is never null.
std::unique_ptr<CFVControlDesign> CFVControlsDesign::CreateBox(int controlType) {
    switch (controlType) {
    case 1:
        return std::make_unique<CFVStaticBoxDesign>(this);
    case 2:
        return std::make_unique<CFVShapeBoxDesign>(this);
    case 3:
        return std::make_unique<CFVSystemVarBoxDesign>(this);
    case 4:
        return std::make_unique<CFVFieldBoxDesign>(this);
    case 6:
        return std::make_unique<CFVRichTextBoxDesign>(this);
    case 7:
        return std::make_unique<CFVPictureBoxDesign>(this);
    case 8:
        return std::make_unique<CFVMemoBoxDesign>(this);
    case 9:
        return std::make_unique<CFVSubReportDesign>(this);
    case 10:
        return std::make_unique<CFVLineDesign>(this);
    default:
        return std::make_unique<CFVSummaryBoxDesign>(this);
    }
}

CFVControlDesign* CFVControlsDesign::InsertControl(int controlType, bool nameIt) {
    // A new box goes to the end of the list and so is painted on top. The container keeps
    // ownership; the returned pointer is valid until the box is removed.
    m_boxes.push_back(CreateBox(controlType));
    CFVControlDesign* box = m_boxes.back().get();
    if (nameIt && Root())
        box->InitializeName(Root()->NewControlName(box->ControlType()));
    if (IsFree() && Designer())
        Core().Notify(NotifyChildrenChanged, GetNotifyOwner());
    SetDirty();
    return box;
}

void CFVControlsDesign::RemoveControl(CFVControlDesign* box) {
    const int index = IndexOfControl(box);
    if (index < 0)
        return;
    // The area is marked for repaint while the box can still tell where it is.
    box->Invalidate();
    // The box leaves the list before it is destroyed, so whatever its destructor sets off no
    // longer finds it there. The notification follows once it is gone.
    std::unique_ptr<CFVControlDesign> removed = std::move(m_boxes[static_cast<size_t>(index)]);
    m_boxes.erase(m_boxes.begin() + index);
    removed.reset();
    if (IsFree() && Designer())
        Core().Notify(NotifyChildrenChanged, GetNotifyOwner());
}

void CFVControlsDesign::MoveControl(CFVControlDesign* box, int index) {
    const int from = IndexOfControl(box);
    if (from < 0)
        return;
    std::unique_ptr<CFVControlDesign> moved = std::move(m_boxes[static_cast<size_t>(from)]);
    m_boxes.erase(m_boxes.begin() + from);
    // The limit is taken after the removal, so an index past the end puts the box last and thus on
    // top.
    index = std::clamp(index, 0, GetControlCount());
    m_boxes.insert(m_boxes.begin() + index, std::move(moved));
    if (IsFree() && Designer())
        Core().Notify(NotifyChildrenChanged, GetNotifyOwner());
    SetDirty();
}

int CFVControlsDesign::IndexOfControl(const CFVControlDesign* box) const {
    return IndexInOwnedList(m_boxes, box);
}

void CFVControlsDesign::FillBoxPath(const CFVControlDesign* box, FVObjectPath& path) const {
    path.kind = ControlsPathKind();
    path.index = IndexOfControl(box);
    path.containerIndex = static_cast<int16_t>(ContainerIndex());
}

CFVControlDesign* CFVControlsDesign::HitTestControl(int x, int y) const {
    if (!IsFree())
        return nullptr;
    // From the back, so that of overlapping boxes the one painted on top is hit.
    for (auto it = m_boxes.rbegin(); it != m_boxes.rend(); ++it)
        if ((*it)->HitTest(x, y))
            return it->get();
    return nullptr;
}

// From container to window coordinates; PointToContainer goes the other way. With the container at
// (100, 20), the window point (130, 50) is (30, 30) inside it.
RECT CFVControlsDesign::OffsetToWindow(const RECT& rect) const {
    RECT moved = rect;
    OffsetRect(&moved, m_rect.left, m_rect.top);
    return moved;
}

POINT CFVControlsDesign::PointToContainer(POINT point) const {
    return POINT{point.x - m_rect.left, point.y - m_rect.top};
}

void CFVControlsDesign::Invalidate() {
    InvalidateArea(m_rect);
}

// Takes a rectangle in the band window's coordinates, not the container's. Without a window there
// is nothing to repaint.
void CFVControlsDesign::InvalidateArea(const RECT& windowRect) {
    HWND window = Band() ? Band()->Window() : nullptr;
    if (!window)
        return;
    if (CFVDesignerCore* core = Designer() ? Designer()->CorePointer() : nullptr)
        core->InvalidateWindow(window, windowRect);
    else
        InvalidateRect(window, &windowRect, FALSE);
}

void CFVControlsDesign::RecomputeGridDots() {
    // Zeroed first, so that the early returns below leave no grid.
    m_dotsAcross = 0;
    m_dotsDown = 0;
    const CFVReportDesign* root = Root();
    if (root && root->ShowGrid()) {
        const double horz = root->HorzPixelsPerUnit();
        const double vert = root->VertPixelsPerUnit();
        const int cols = root->GridColsPerUnit();
        const int rows = root->GridRowsPerUnit();
        if (horz <= 0 || vert <= 0 || cols < 1 || rows < 1)
            return;
        // Counts of dots over a container no wider than the surface: ints whatever the density.
        const double width = (static_cast<double>(m_rect.right) - m_rect.left) / horz;
        const double height = (static_cast<double>(m_rect.bottom) - m_rect.top) / vert;
        // At 96 pixels and 8 columns per unit, a container 600 wide spans 6.25 units and gets 50
        // dots.
        const double across = std::floor(width * cols);
        const double down = std::floor(height * rows);
        // Written as a negation so that a value that is not a number is refused too. A grid with
        // no dot along one axis is dropped along both.
        if (!(across >= 1) || !(down >= 1))
            return;
        m_dotsAcross = static_cast<int>(std::min<double>(across, kMostSurfacePosition));
        m_dotsDown = static_cast<int>(std::min<double>(down, kMostSurfacePosition));
    }
    Invalidate();
}

namespace {

// Dot i of a grid with so many lines per unit, from the container's edge: where a box snapped
// to that line stands (CFVReportDesign::SnapToGridX).
int GridDotOffset(int i, int linesPerUnit, const FVSurfaceAxis& axis) {
    const double offset = static_cast<double>(i) / linesPerUnit * axis.ReferencePixelsPerUnit();
    return axis.FromReference(FVReuse::LengthToPixels(offset, 1.0, 0.5));
}

} // namespace

int CFVControlsDesign::GridDotX(int i) const {
    const CFVReportDesign* root = Root();
    if (!root || root->GridColsPerUnit() < 1)
        return m_rect.left;
    // Added in a wider type, so that the sum can't overflow before SurfacePosition turns it into a
    // coordinate.
    return SurfacePosition(static_cast<long long>(m_rect.left) +
                           GridDotOffset(i, root->GridColsPerUnit(), root->HorzAxis()));
}

int CFVControlsDesign::GridDotY(int i) const {
    const CFVReportDesign* root = Root();
    if (!root || root->GridRowsPerUnit() < 1)
        return m_rect.top;
    return SurfacePosition(static_cast<long long>(m_rect.top) +
                           GridDotOffset(i, root->GridRowsPerUnit(), root->VertAxis()));
}

// Returns a half-open range of dot numbers. Dots count from 1, as number 0 would lie on the
// container's edge, and {1, 1} is the empty range.
std::pair<int, int> CFVControlsDesign::GridDotsBetween(int from, int to, bool across) const {
    const CFVReportDesign* root = Root();
    const int count = across ? m_dotsAcross : m_dotsDown;
    if (!root || count < 1)
        return {1, 1};
    const double perUnit = across ? root->HorzPixelsPerUnit() : root->VertPixelsPerUnit();
    const int density = across ? root->GridColsPerUnit() : root->GridRowsPerUnit();
    const int origin = across ? m_rect.left : m_rect.top;
    const double step = perUnit / std::max(1, density);
    if (!(step > 0))
        return {1, 1};
    // A dot either side of the range too: places are rounded.
    const double first = std::floor((static_cast<double>(from) - origin) / step) - 1;
    // With a step of 12, an origin of 0 and a range from 100 to 200, first is 8 - 1 = 7 and last
    // is 17 + 2 = 19, so dots 7 to 18 are returned, at about 84 to 216.
    const double last = std::ceil((static_cast<double>(to) - origin) / step) + 2;
    // Clamped while still a double, since a far-off range over a tiny step may not fit an int. The
    // end is held at or above begin, so a range beyond the grid comes out empty.
    const int begin = static_cast<int>(std::clamp(first, 1.0, count + 1.0));
    const int end = static_cast<int>(std::clamp(last, static_cast<double>(begin), count + 1.0));
    return {begin, end};
}

void CFVControlsDesign::ConvertUnits(int oldUnit, int newUnit) {
    for (auto& box : m_boxes)
        box->ConvertUnits(oldUnit, newUnit);
    // The dot counts depend on pixels and lines per unit, so a new unit needs a new count.
    RecomputeGridDots();
}

void CFVControlsDesign::Load(IFVObject* object, int flags) {
    CComPtr<IFVSection> section = QueryEngine<IFVSection>(object);
    CComPtr<IFVFont> font = GetEngineChild<IFVFont>(section.p, &IFVSection::get_Font);
    m_font = GetEngineChild<IFont>(font.p, &IFVFont::get_OleFont);
    m_backColor = GetEngineValue(section.p, &IFVSection::get_BackColor, m_backColor);
    // A container that is not free loads its box whatever the flags say; a free one does so just
    // when children are asked for.
    if (flags == kWithChildren || !IsFree())
        LoadBoxes(GetEngineChild<IFVControls>(section.p, &IFVSection::get_Controls));
}

void CFVControlsDesign::LoadBoxes(IUnknown* collection) {
    // The boxes present are replaced, not added to, and pointers to them become invalid.
    m_boxes.clear();
    CComPtr<IFVControls> controls = QueryEngine<IFVControls>(collection);
    const LONG count = GetEngineValue(controls.p, &IFVControls::get_Count, LONG(0));
    // The engine's collection counts from 1. Items that can't be read are skipped, so places in
    // m_boxes may differ from those in the engine.
    for (LONG i = 1; i <= count; ++i) {
        CComPtr<IFVControl> control;
        if (FAILED(controls->get_Item(CComVariant(static_cast<int>(i)), &control)) || !control)
            continue;
        const FVControlType type =
            GetEngineValue(control.p, &IFVControl::get_ControlType, fvctStaticBox);
        m_boxes.push_back(CreateBox(type));
        CFVControlDesign* box = m_boxes.back().get();
        box->Reload(control, kWithChildren);
        // Checked after Reload, which brings in the engine's data. In a free container a box still
        // without a name gets a new one.
        if (box->GetName().IsEmpty() && IsFree() && Root())
            box->InitializeName(Root()->NewControlName(box->ControlType()));
    }
}

void CFVControlsDesign::SaveTo(IFVObject* object, int flags) {
    CComPtr<IFVSection> section = QueryEngine<IFVSection>(object);
    if (!section)
        return;
    // With no font of its own, the container leaves the section's font as it is.
    if (m_font) {
        CComPtr<IFVFont> font = GetEngineChild<IFVFont>(section.p, &IFVSection::get_Font);
        if (font)
            font->put_OleFont(m_font);
    }
    section->put_BackColor(m_backColor);
    if (flags == kWithChildren)
        SaveBoxes(GetEngineChild<IFVControls>(section.p, &IFVSection::get_Controls));
}

void CFVControlsDesign::SaveBoxes(IUnknown* collection) {
    CComPtr<IFVControls> controls = QueryEngine<IFVControls>(collection);
    if (!controls)
        throw FVReuse::CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
    for (auto& box : m_boxes) {
        CComPtr<IFVControl> control;
        // Boxes are added in list order, which keeps their stacking. The first failure throws and
        // leaves the boxes added so far in the collection, and nothing here clears the collection
        // beforehand.
        if (FAILED(controls->Add(static_cast<FVControlType>(box->ControlType()), &control)) ||
            !control)
            throw FVReuse::CFVException(FVReuse::IDS_FV_SAVE_TEMPLATE_FAILED);
        box->Save(control, kWithChildren);
    }
}

} // namespace fvdes
