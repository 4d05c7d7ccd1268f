// The strips of the design surface. A panel owns one strip of the layout canvas (a title with an
// expand box and a caption); a band is a panel with a window of its own below the strip, a height
// and the control containers laid out in that window; a container is a rectangle of a band window
// holding control boxes in drawing order (the last on top).
#pragma once

#include "fvdes/model/Colors.h"
#include "fvdes/model/DesignElement.h"

#include "reuse/PaneWindow.h"

#include "platform/com/ComPtr.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/ScreenScale.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace fvdes {

class CFVControlDesign;
class CFVControlsDesign;
class CFVBandDesign;

// How much a container grew, for its boxes to arrange: in pixels, and in the report's unit where
// the container knows its extent in units.
struct FVContainerGrowth {
    FVContainerGrowth() = default;
    FVContainerGrowth(int dxPixels, int dyPixels) : dx(dxPixels), dy(dyPixels) {}

    int dx = 0;
    int dy = 0;
    std::optional<double> dxUnits;
    std::optional<double> dyUnits;
};

// A container's width and height in the report's unit.
struct FVUnitExtent {
    double width = 0;
    double height = 0;
    friend bool operator==(const FVUnitExtent&, const FVUnitExtent&) = default;
};

class CFVPanelElement : public CFVDesignElement {
public:
    // Sizes of the title strip on a 96-dot screen, at the screen's scale.
    static constexpr gdi::ScaledPixels kStripHeight{18};
    // The band sizer: so many pixels below a band's window.
    static constexpr gdi::ScaledPixels kSizerHeight{3};

    CFVPanelElement(CFVDesignElement* parent, CFVDesigner* designer, int indent)
        : CFVDesignElement(parent, designer), m_indent(indent) {}

    FVDesignClassCode GetClassCode() const override { return classcode::kPanel; }
    void SetName(const CString& name) override;
    void OnSelectionStateChanged() override;

    virtual void PaintStrip(HDC dc);
    // The strip's top in canvas pixels.
    virtual int GetTop() const = 0;
    virtual int StripHeight() const { return kStripHeight; }
    // The strip, and the band below it when expanded.
    virtual int GetFullHeight() const { return StripHeight(); }
    virtual bool HasWindow() const { return false; }
    // The panel's window on the canvas below its strip; null without one or before it is made.
    virtual HWND Window() const { return nullptr; }
    virtual bool HitTestSizer(int /*x*/, int /*y*/) const { return false; }
    virtual void PositionWindow(int /*top*/) {}
    // Whether the panel shows more than its strip (a band of the detail grid also needs the grid
    // expanded).
    virtual bool IsExpanded() const { return m_expanded; }
    // The panel's windows on the canvas: made when the canvas builds its panels, gone when it
    // clears them; laid out after every positioning, repainted with the canvas.
    virtual void CreateWindows(HWND /*canvas*/) {}
    virtual void DestroyWindows() {}
    virtual void Layout() {}
    virtual void InvalidateWindows() {}

    RECT GetStripRect() const;
    RECT GetExpandBoxRect() const;
    RECT GetCanvasRect() const;
    // The panel's own expanded flag, as its expand box shows it.
    bool ExpandedFlag() const { return m_expanded; }
    void SetExpanded(bool expanded);
    // A click on the canvas outside the band windows: the expand box toggles, the strip selects.
    void OnCanvasButtonDown(int x, int y, bool& handled);
    int Indent() const { return m_indent; }

private:
    int m_indent;
    bool m_expanded = true;
};

// The window of a band on the layout canvas: it paints the band's containers and hands mouse
// input to the designer core with the point in the container's coordinates.
class CFVBandWindow : public FVReuse::CFVPaneWindow {
public:
    explicit CFVBandWindow(CFVBandDesign& band) : m_band(band) {}

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseDown(int button, int shift, int x, int y) override;
    void OnMouseUp(int button, int shift, int x, int y) override;
    void OnDblClick(int button, int shift, int x, int y) override;
    void OnMouseMove(int shift, int x, int y) override;
    void OnSetCursor(int x, int y) override;
    void OnSize(int cx, int cy) override;

private:
    CFVControlsDesign* ContainerAt(int x, int y, POINT& point) const;
    POINT PointInDragged(const CFVControlsDesign& dragged, int x, int y) const;
    CFVBandDesign& m_band;
};

class CFVBandDesign : public CFVPanelElement {
public:
    CFVBandDesign(CFVDesignElement* parent, CFVDesigner* designer, int indent);
    ~CFVBandDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kBand; }
    int GetImageIndex() const override { return 1; }
    int GetTop() const override { return m_top; }
    int GetFullHeight() const override;
    bool HasWindow() const override { return true; }
    bool HitTestSizer(int x, int y) const override;
    void PositionWindow(int top) override;
    void OnGeometryChanged() override;
    void OnContentChanged() override { Relayout(); }
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;
    void CreateWindows(HWND canvas) override { CreateBandWindow(canvas); }
    void DestroyWindows() override { DestroyBandWindow(); }
    void Layout() override { LayoutContainers(false); }
    void InvalidateWindows() override { InvalidateWindow(); }

    // Lays the containers out again (arranging their boxes) and the surface with them.
    virtual void Relayout();
    virtual void LayoutContainers(bool arrange);
    // The band window's width: the report's printable width.
    virtual int WindowWidth() const { return PrintableWidth(); }
    // The band window's picture: every container.
    virtual void PaintBand(HDC dc) { PaintContainers(dc); }

    // The band's window on the canvas; made when the canvas builds its bands.
    void CreateBandWindow(HWND canvas);
    void DestroyBandWindow();
    HWND Window() const override { return m_window ? m_window->m_hWnd : nullptr; }
    void InvalidateWindow();
    // Paints every container into the band window's context.
    void PaintContainers(HDC dc);

    const CFVLength& Height() const { return m_height; }
    void SetHeightPixels(int pixels);
    void SetHeightUnits(double units);
    // Both halves as they are (undo gives back the height as it was stored).
    void SetHeight(const CFVLength& height);
    // Pixels as they are, without relayout (undo, construction).
    void StoreHeightPixels(int pixels);
    bool CanGrow() const { return m_canGrow != 0; }
    bool CanShrink() const { return m_canShrink != 0; }
    bool Visible() const { return m_visible != 0; }
    void SetCanGrow(bool value);
    void SetCanShrink(bool value);
    void SetVisible(bool value);
    void ConvertUnits(int oldUnit, int newUnit);
    // The least height the band may take with every box it holds still inside it, as its
    // containers arrange their boxes when it shrinks: in pixels for the surface and in the
    // report's unit for the Inspector. Never more than the band's height: a box a stored template
    // left below the band holds the band where it is, and no higher.
    virtual CFVLength LeastHeight() const;
    // Setters of the band rows.
    void PutHeight(double units, int changeKind);
    void PutVisible(SHORT value, int changeKind);
    void PutCanGrow(SHORT value, int changeKind);
    void PutCanShrink(SHORT value, int changeKind);
    // The report's printable width in pixels.
    int PrintableWidth() const;

    int GetContainerCount() const { return static_cast<int>(m_containers.size()); }
    CFVControlsDesign* GetContainer(int index) const;
    int IndexOfContainer(const CFVControlsDesign* container) const;
    bool RemoveContainerAt(int index);
    void RemoveContainer(CFVControlsDesign* container);
    void AddContainer(std::unique_ptr<CFVControlsDesign> container);
    // The container to the index of the list (clamped to it).
    void MoveContainer(CFVControlsDesign* container, int index);
    CFVControlsDesign* ContainerFromPoint(int x, int y) const;

protected:
    // How much of the band's change in height the container's height follows: all of it for a
    // container as high as the band.
    virtual double HeightShareOf(const CFVControlsDesign& /*container*/) const { return 1; }
    // The containers in their order (bands that lay cells out reorder them).
    std::vector<std::unique_ptr<CFVControlsDesign>>& ContainerList() { return m_containers; }

    CFVLength m_height;
    SHORT m_canGrow = FALSE;
    SHORT m_canShrink = FALSE;
    SHORT m_visible = TRUE;

private:
    std::unique_ptr<CFVBandWindow> m_window;
    std::vector<std::unique_ptr<CFVControlsDesign>> m_containers;
    int m_top = 0;
};

class CFVControlsDesign : public CFVDesignElement {
public:
    explicit CFVControlsDesign(CFVBandDesign* band);
    ~CFVControlsDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kContainer; }
    int GetImageIndex() const override { return 1; }
    void Select(bool add) override;
    void OnGeometryChanged() override { Invalidate(); }
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void Load(IFVObject* object, int flags) override;
    void SaveTo(IFVObject* object, int flags) override;

    // The element NotifyChildrenChanged names for this container.
    virtual CFVDesignElement* GetNotifyOwner() = 0;
    virtual void Paint(HDC dc);
    // The path kind of the boxes it holds.
    virtual int ControlsPathKind() const = 0;
    // The font used while the container has none of its own.
    virtual IFont* DefaultFont() const = 0;
    virtual int ContainerIndex() const = 0;
    virtual bool CanHoldControlType(int controlType, int x, int y) const = 0;
    virtual void OnStopBeingFree() {}
    // What the container paints over its background and under its boxes, and over its boxes.
    virtual void BeforePaintingBoxes(HDC /*dc*/) {}
    virtual void AfterPaintingBoxes(HDC /*dc*/) {}
    // Every box re-applies its docking, anchoring and centring for the container's growth.
    void ArrangeBoxes(int dw, int dh) { ArrangeLeadingBoxes(GetControlCount(), {dw, dh}); }
    // The same for the first count boxes of the list.
    virtual void ArrangeLeadingBoxes(int count, const FVContainerGrowth& growth);
    // Arranges at zero growth the boxes as far as the given one (every box for null or a box the
    // container does not hold): a deferred arrangement covers the boxes held when it was asked.
    void ArrangeBoxesThrough(const CFVControlDesign* last);

    CFVBandDesign* Band() const { return static_cast<CFVBandDesign*>(Parent()); }
    const RECT& Rect() const { return m_rect; }
    // A new rectangle; with arrange the boxes follow its growth. A container whose band knows
    // its extent in units (a section spans the printable width and the band's height) is given
    // it too: the boxes anchored to a growing edge then keep their distance to it in units, so
    // that a box that ended at the margin still does, however each length rounds to pixels.
    void SetRect(const RECT& rect, bool arrange,
                 const std::optional<FVUnitExtent>& units = std::nullopt);
    // The container's width and height in the report's unit: the extent its band gave, else its
    // rectangle in pixels over the report's pixels per unit.
    virtual FVUnitExtent ExtentInUnits() const;
    // What each box, in the list's order, needs of the container's height (across: its width)
    // to stay inside it as the container arranges it when it shrinks, in pixels and in the
    // report's unit: a box left where it is needs its far edge, one anchored to the far side
    // alone the extent less its position (it follows the edge until it meets the near side),
    // one anchored to both sides the extent less its size (it shrinks to nothing), one centred
    // on the axis its size, a docked one what the boxes docked to that axis's sides as far as
    // it take.
    std::vector<CFVLength> NeededExtents(bool across) const;
    bool IsFree() const { return m_free != 0; }
    void SetFree(bool free);
    OLE_COLOR BackColor() const { return m_backColor; }
    void SetBackColor(OLE_COLOR color);
    IFont* Font() const { return m_font; }
    void SetFont(IFont* font);
    // Setters of the container rows (sections record them on their section).
    void PutBackColor(OLE_COLOR color, int changeKind);
    void PutFont(IFont* font, int changeKind);
    // The container's font, else its default font.
    IFont* EffectiveFont() const { return m_font ? m_font.p : DefaultFont(); }

    int GetControlCount() const { return static_cast<int>(m_boxes.size()); }
    CFVControlDesign* GetControl(int index) const;
    const std::vector<std::unique_ptr<CFVControlDesign>>& Controls() const { return m_boxes; }
    // A box of the type at the end; named as new when asked.
    CFVControlDesign* InsertControl(int controlType, bool nameIt);
    void RemoveControl(CFVControlDesign* box);
    void MoveControl(CFVControlDesign* box, int index);
    int IndexOfControl(const CFVControlDesign* box) const;
    void FillBoxPath(const CFVControlDesign* box, FVObjectPath& path) const;
    // The topmost box the point hits; null in a container that is not free.
    CFVControlDesign* HitTestControl(int x, int y) const;
    RECT OffsetToWindow(const RECT& rect) const;
    POINT PointToContainer(POINT point) const;
    void Invalidate();
    // Invalidates a rectangle of its band window without erasing (gathered inside a batch).
    void InvalidateArea(const RECT& windowRect);
    // The grid dots: how many across and down, and where dot i (1 <= i <= count) lies in the
    // band window. Their places are computed when drawn, so a container of any size holds
    // only the two counts.
    void RecomputeGridDots();
    int GridDotCountX() const { return m_dotsAcross; }
    int GridDotCountY() const { return m_dotsDown; }
    int GridDotX(int i) const;
    int GridDotY(int i) const;
    void ConvertUnits(int oldUnit, int newUnit);
    void LoadBoxes(IUnknown* controls);
    void SaveBoxes(IUnknown* controls);

    // A box of the type (1 to 10; any other value a summary box), not yet in the list.
    std::unique_ptr<CFVControlDesign> CreateBox(int controlType);

protected:
    OLE_COLOR m_backColor = 0x80000005;
    CComPtr<IFont> m_font;
    SHORT m_free = TRUE;

private:
    // The dots [first, end) whose places may lie between the two positions, across or down.
    std::pair<int, int> GridDotsBetween(int from, int to, bool across) const;

    RECT m_rect{0, 0, 0, 0};
    std::optional<FVUnitExtent> m_unitExtent;
    int m_dotsAcross = 0;
    int m_dotsDown = 0;
    std::vector<std::unique_ptr<CFVControlDesign>> m_boxes;
};

// Selects the font into a context for the object's lifetime, at the context's dots per inch
// (gdi::AcquireFontHandle; the handle kept alive meanwhile).
class CFVFontSelector {
public:
    CFVFontSelector(HDC dc, IFont* font);
    ~CFVFontSelector();
    CFVFontSelector(const CFVFontSelector&) = delete;
    CFVFontSelector& operator=(const CFVFontSelector&) = delete;

private:
    HDC m_dc;
    CComPtr<IFont> m_font;
    HFONT m_handle = nullptr;
    HGDIOBJ m_previous = nullptr;
};

} // namespace fvdes
