// The display viewer's screen layout: the report shown as one screen instead of pages. The
// root (CFVScreenLayout) holds the report headers, the detail grid as a grid pane (GridPane.h)
// and the report footers; every section and grid cell holds its controls as screen items, one
// class per kind of control. Lengths of the report are turned into screen pixels once, when the
// layout is built; record values, colours and texts are read when they are painted.
//
// CFVScreenGrid is the layout's owner inside a viewer (and inside each sub-report item): it runs
// the report's data run while the layout exists, lays the layout out in the viewer's inner
// rectangle, paints it with a stack of clip rectangles and answers the hit tests.
#pragma once

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVControls.h"
#include "fvegn30/FVEnums.h"
#include "fvegn30/FVFont.h"

#include "platform/base/CString.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/Handles.h"

#include <memory>
#include <vector>

struct HWND__;
using HWND = HWND__*;
struct IFolvoReport;

namespace fvegn {

class CFolvoReport;
class CFVGridPane;
class CFVScreenGrid;
class CFVScreenLayout;

// Fills the rectangle with the colour.
void FillRectWith(HDC dc, const RECT& rect, COLORREF color);
// Border lines of a rectangle: on each flagged side (FVBorderStyles), width lines of one pixel
// inside it.
void DrawBorderLines(HDC dc, const RECT& rect, int sides, int width, COLORREF color);

// The colours a selected grid row paints its controls with.
struct FVRowColors {
    COLORREF back = 0;
    COLORREF fore = 0;
};

// What the screen layout asks of the viewer it shows in. A sub-report's nested grid answers for
// itself: headers and footers shown, no gaps, no border, no events.
class CFVScreenOwner {
public:
    virtual bool ShowHeader() const = 0;
    virtual bool ShowFooter() const = 0;
    // The gaps between the border and the report, as a rectangle of widths.
    virtual RECT Gaps() const = 0;
    virtual bool HasBorder() const = 0;
    virtual HWND Window() const = 0;
    virtual void OnSelectionCellChange(LONG oldRow, LONG oldColumn) = 0;
    virtual void OnColumnLayoutChange() = 0;
    // The grid pane of the layout takes mouse and keyboard input.
    virtual void AddPane(CFVGridPane* pane) = 0;

protected:
    ~CFVScreenOwner() = default;
};

// One control on screen.
class CFVScreenItem {
public:
    // The item of the control's kind; none for the page-number and page-count variables, which
    // mean nothing on a screen.
    static std::unique_ptr<CFVScreenItem> Create(IFVControl* control, CFVScreenLayout& layout);
    virtual ~CFVScreenItem();
    CFVScreenItem(const CFVScreenItem&) = delete;
    CFVScreenItem& operator=(const CFVScreenItem&) = delete;

    IFVControl* Control() const { return m_control; }
    const RECT& Rect() const { return m_rect; }
    bool Grows() const { return m_canGrow || m_canShrink; }
    int AlignedColumn() const { return m_alignedColumn; }

    // Section measure: the design position moved down by the shift, grown by the growth.
    void ResetMeasure() {
        m_shift = 0;
        m_growth = 0;
    }
    int Shift() const { return m_shift; }
    int Growth() const { return m_growth; }
    void SetShift(int shift) { m_shift = shift; }
    bool KeepsShift() const;
    // The growth to its content at its current width, on the measuring context.
    void MeasureGrowth(CFVScreenGrid& grid);
    // Places the item in the section's rectangle; free is what docked items left.
    void Place(const RECT& section, RECT& free, int extraWidth, int extraHeight,
               const CFVGridPane* grid);
    void Paint(CFVScreenGrid& grid, HDC dc, const FVRowColors* selected);
    // Sub-report items run their nested grid with the layout.
    virtual void Start(CFVScreenGrid&) {}
    virtual void Stop() {}
    virtual void LayOut() {}

protected:
    CFVScreenItem(IFVControl* control, CFVScreenLayout& layout);
    // The item's content height at the width, borders included.
    virtual int ContentHeight(CFVScreenGrid& grid, HDC dc, int width) const;
    virtual void PaintContent(CFVScreenGrid& grid, HDC dc, const RECT& inner, COLORREF fore,
                              COLORREF back, FVBackStyle backStyle,
                              const FVRowColors* selected) = 0;
    // Picture items leave their background to the picture drawing; lines draw only themselves.
    virtual bool FillsBackground() const { return true; }
    virtual bool IsLine() const { return false; }
    int BorderSide(int side) const { return (m_borderStyles & side) ? m_borderWidth : 0; }
    RECT InnerRect() const;

    CComPtr<IFVControl> m_control;
    CFVScreenLayout& m_layout;
    CString m_name;
    FVControlType m_type = fvctStaticBox;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_anchor = 0;
    FVDockStyle m_dock = fvdsNone;
    FVCenterStyle m_center = fvcsNone;
    int m_borderStyles = 0;
    int m_borderWidth = 0;
    COLORREF m_borderColor = 0;
    int m_alignedColumn = -1;
    FVAlignColumnStyle m_alignSide = fvacsBoth;
    bool m_canGrow = false;
    bool m_canShrink = false;
    int m_shift = 0;
    int m_growth = 0;
    RECT m_rect{0, 0, 0, 0};
};

// The controls of a section or a grid cell, with its height, back colour and font.
class CFVScreenSection {
public:
    explicit CFVScreenSection(CFVScreenLayout& layout) : m_layout(layout) {}
    ~CFVScreenSection();
    CFVScreenSection(const CFVScreenSection&) = delete;
    CFVScreenSection& operator=(const CFVScreenSection&) = delete;

    // A section of the report or a group: its height, growing, colour, font and controls.
    void BuildSection(IFVSection* section);
    // A cell of the grid: its controls, colour and font, in a row of the height.
    void BuildCell(IFVColumnCell* cell, int height);

    IUnknown* Object() const { return m_object; }
    IFVSection* Section() const { return m_section; }
    int DesignHeight() const { return m_designHeight; }
    int Height() const { return m_height; }
    const RECT& Rect() const { return m_rect; }
    void SetRect(const RECT& rect) { m_rect = rect; }
    bool HasGrowingItems() const;
    // The growth of the section at the extra width: items pushed down below growing ones; the
    // height becomes the design height and the growth.
    int Measure(CFVScreenGrid& grid, int extraWidth);
    // Places the items in the rectangle, with the extra width and height.
    void PlaceItems(const RECT& rect, int extraWidth, int extraHeight);
    // Back colour and items, clipped to the rectangle. A row colour replaces the back colour.
    void Paint(CFVScreenGrid& grid, HDC dc, const FVRowColors* selected,
               const COLORREF* rowColor = nullptr);
    COLORREF BackColor() const;
    CFVScreenItem* ItemAt(POINT point) const;
    void StartItems(CFVScreenGrid& grid);
    void StopItems();
    void LayOutItems();

private:
    void AddControls(IFVControls* controls);

    CFVScreenLayout& m_layout;
    CComPtr<IUnknown> m_object;
    CComPtr<IFVSection> m_section;
    CComPtr<IFVColumnCell> m_cell;
    CComPtr<IFVFont> m_font;
    int m_designHeight = 0;
    int m_height = 0;
    bool m_canGrow = false;
    bool m_canShrink = false;
    RECT m_rect{0, 0, 0, 0};
    std::vector<std::unique_ptr<CFVScreenItem>> m_items;
};

// The root: report headers, the grid pane and report footers.
class CFVScreenLayout {
public:
    CFVScreenLayout(CFVScreenGrid& grid, IFolvoReport* report);
    ~CFVScreenLayout();
    CFVScreenLayout(const CFVScreenLayout&) = delete;
    CFVScreenLayout& operator=(const CFVScreenLayout&) = delete;

    void Build();
    // Lays the layout out in the inner rectangle.
    void LayOut(const RECT& inner);
    void Paint(HDC dc);

    CFVScreenGrid& Grid() const { return m_grid; }
    IFolvoReport* Report() const { return m_report; }
    // Report lengths in pixels of the screen: + 0.5, truncated, at the 96-dot reference, then at
    // the screen's scale, so that the screen shows the reference's layout larger.
    int PixelsX(double length) const;
    int PixelsY(double length) const;
    // The other way, for a width the user gave a column: its nearest whole pixels of the
    // reference in the report's unit, so that what is written back is the same on every screen.
    double UnitsOfWidth(int pixels) const;
    CFVGridPane* Pane() const { return m_pane.get(); }
    const std::vector<std::unique_ptr<CFVScreenSection>>& Headers() const { return m_headers; }
    const std::vector<std::unique_ptr<CFVScreenSection>>& Footers() const { return m_footers; }
    int PrintableWidth() const { return m_printableWidth; }

    // Hit tests: the shown report headers, then the shown footers.
    CFVScreenSection* SectionAt(POINT point) const;

private:
    CFVScreenGrid& m_grid;
    CComPtr<IFolvoReport> m_report;
    CComPtr<IFVFont> m_font;
    OLE_COLOR m_backColor = 0;
    // Pixels per unit of the reference, and the screen's dots per inch.
    double m_ppuX = 96;
    double m_ppuY = 96;
    int m_dpi = 96;
    int m_printableWidth = 0;
    int m_printableHeight = 0;
    std::unique_ptr<CFVGridPane> m_pane;
    std::vector<std::unique_ptr<CFVScreenSection>> m_headers;
    std::vector<std::unique_ptr<CFVScreenSection>> m_footers;
    RECT m_inner{0, 0, 0, 0};
    RECT m_free{0, 0, 0, 0};
};

class CFVScreenGrid {
public:
    // A viewer's grid (owner and window given) or a sub-report's (owner null: it answers for
    // itself).
    CFVScreenGrid(CFVScreenOwner* owner, HWND window, HDC measureDC);
    ~CFVScreenGrid();
    CFVScreenGrid(const CFVScreenGrid&) = delete;
    CFVScreenGrid& operator=(const CFVScreenGrid&) = delete;

    void SetReport(IFolvoReport* report);
    IFolvoReport* Report() const { return m_report; }
    CFolvoReport* ReportObject() const { return m_reportObject; }
    // Runs the report's data run and builds and lays out the layout; Stop lets both go.
    void Start();
    void Stop();
    bool IsStarted() const { return m_layout != nullptr; }
    void SetInnerRect(const RECT& inner);
    const RECT& InnerRect() const { return m_inner; }
    void LayOut();
    void Paint(HDC dc);
    CFVScreenLayout* Layout() const { return m_layout.get(); }

    // Whose viewer: events and the viewer's settings go through it.
    bool IsNested() const { return m_owner == nullptr; }
    bool ShowHeader() const;
    bool ShowFooter() const;
    RECT Gaps() const;
    bool HasBorder() const;
    HWND Window() const { return m_window; }
    HDC MeasureDC() const { return m_measureDC; }
    CFVScreenOwner* Owner() const { return m_owner; }

    // The clip stack of a paint: each push is the intersection with the one below, and always
    // within the clip the paint began with (the part of the window being painted); rectangles
    // are in the context's logical coordinates, wherever the window lies on its surface.
    void PushClip(HDC dc, const RECT& rect);
    void PopClip(HDC dc);

private:
    CFVScreenOwner* m_owner;
    HWND m_window;
    HDC m_measureDC;
    CComPtr<IFolvoReport> m_report;
    CFolvoReport* m_reportObject = nullptr;
    RECT m_inner{0, 0, 0, 0};
    std::unique_ptr<CFVScreenLayout> m_layout;
    std::vector<RECT> m_clips;
    // The context's clip when the paint began; null when it had none.
    HRGN m_paintClip = nullptr;
    void SelectClipStackTop(HDC dc) const;
};

} // namespace fvegn
