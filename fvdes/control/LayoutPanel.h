// The design surface: the layout panel holds the layout canvas, on which the report's bands
// stand from top to bottom, each a strip with its caption and, when expanded, the band's window
// below it. The canvas builds the band windows from the model and lays them out; panels handle
// clicks on their strips.
//
// On the detail grid's strip the canvas keeps the column toolbar: first, previous, next and last
// column, between them an edit box with the number of the first column shown (applied on Enter
// or when it loses the focus), and the database query set-up.
#pragma once

#include "reuse/PaneWindow.h"

#include "platform/gdi/ScreenScale.h"

#include <memory>
#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVPanelElement;
class CFVLayoutScroller;
class CFVBandSizing;
class CFVRulerCorner;
class CFVVertRuler;

// The column toolbar's commands; each button's tooltip is the string resource of its number.
enum FVColumnToolbarCommand : int {
    kShowFirstColumnCommand = 107,
    kShowPreviousColumnCommand = 108,
    kShowNextColumnCommand = 109,
    kShowLastColumnCommand = 110,
    kSetupDatabaseQueryCommand = 367,
};

class CFVLayoutCanvas : public FVReuse::CFVPaneWindow {
public:
    // Sizes of a 96-dot screen, at the screen's scale. The detail grid's strip before the column
    // toolbar exists, the toolbar's place on it, and the strip below the last band.
    static constexpr gdi::ScaledPixels kColumnStripHeight{26};
    static constexpr gdi::ScaledPixels kColumnToolbarLeft{120};
    static constexpr gdi::ScaledPixels kBottomStrip{3};

    explicit CFVLayoutCanvas(CFVDesigner& designer);
    ~CFVLayoutCanvas() override;

    // The strips of the model (sections, the detail grid and its bands), with their windows when
    // the canvas has its own.
    void RebuildBands();
    void ClearBands();
    // Stacks the strips and band windows from the top.
    void LayoutBands();
    // Repaints the canvas and every band window.
    void InvalidateAll();
    // The detail grid's columns shown from the column of the index on (clamped), the edit box
    // showing the column's number.
    void ShowFromColumn(int index);
    // Made by the scroller after the canvas; the strip under it is as high as its buttons + 2.
    void CreateColumnToolbar();
    HWND ColumnToolbar() const { return m_toolbar; }
    HWND ColumnEdit() const { return m_columnEdit; }
    int ColumnStripHeight() const { return m_columnStripHeight; }
    const std::vector<CFVPanelElement*>& Panels() const { return m_panels; }
    int ClientWidth() const;
    // The height of all strips and bands.
    int ContentHeight() const { return m_contentHeight; }
    void PaintStrips(HDC dc);
    // The scroller the canvas moves in (LayoutScroller.h); null before the panel has windows.
    void SetScroller(CFVLayoutScroller* scroller) { m_scroller = scroller; }
    CFVLayoutScroller* Scroller() const { return m_scroller; }
    CFVBandSizing& BandSizing() { return *m_sizing; }
    // Tab's band cycling: the next (or previous) band after the selected one, wrapping.
    void SelectNextBand(bool backward);
    // Whether Escape drops something here: a band's height or a box being dragged, a pending
    // insertion, a choice other than the report alone.
    bool HasUseForEscape() const;

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseDown(int button, int shift, int x, int y) override;
    void OnMouseMove(int shift, int x, int y) override;
    void OnMouseUp(int button, int shift, int x, int y) override;
    void OnKeyDown(int shift, UINT key) override;
    void OnSetCursor(int x, int y) override;
    void OnSize(int cx, int cy) override;
    void OnDestroy() override;

private:
    void OnColumnCommand(int command);
    // The edit box's number, when it was changed, given to the grid.
    void ApplyColumnEdit();
    void ShowColumnNumber(int index);
    void PlaceColumnToolbar();

    CFVDesigner& m_designer;
    CFVLayoutScroller* m_scroller = nullptr;
    std::unique_ptr<CFVBandSizing> m_sizing;
    std::vector<CFVPanelElement*> m_panels;
    int m_contentHeight = 0;
    HWND m_toolbar = nullptr;
    HWND m_columnEdit = nullptr;
    WindowProc m_columnEditProc;
    int m_columnStripHeight = kColumnStripHeight;
};

// The design surface pane: the rulers along the top and the left, and the scroller with the
// canvas. Its context menu and the menu's commands are the designer's.
class CFVLayoutPanel : public FVReuse::CFVPaneWindow {
public:
    static constexpr gdi::ScaledPixels kRulerSize{24};

    explicit CFVLayoutPanel(CFVDesigner& designer);
    ~CFVLayoutPanel() override;

    CFVLayoutCanvas& Canvas() { return m_canvas; }
    CFVLayoutScroller& Scroller() { return *m_scroller; }
    CFVRulerCorner& TopRuler() { return *m_topRuler; }
    CFVVertRuler& VertRuler() { return *m_vertRuler; }

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;

private:
    CFVDesigner& m_designer;
    CFVLayoutCanvas m_canvas;
    std::unique_ptr<CFVLayoutScroller> m_scroller;
    std::unique_ptr<CFVRulerCorner> m_topRuler;
    std::unique_ptr<CFVVertRuler> m_vertRuler;
};

} // namespace fvdes
