// The design surface: the layout panel holds the layout canvas, on which the report's bands
// stand from top to bottom, each a strip with its caption and, when expanded, the band's window
// below it. The canvas builds the band windows from the model and lays them out; panels handle
// clicks on their strips.
#pragma once

#include "reuse/PaneWindow.h"

#include <memory>
#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVPanelElement;
class CFVLayoutScroller;
class CFVBandSizing;
class CFVRulerCorner;
class CFVVertRuler;

class CFVLayoutCanvas : public FVReuse::CFVPaneWindow {
public:
    // The detail grid's strip: room for the column toolbar.
    static constexpr int kColumnStripHeight = 26;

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
    // The detail grid's columns shown from the column of the index on.
    void ShowFromColumn(int index);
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

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseDown(int button, int shift, int x, int y) override;
    void OnMouseMove(int shift, int x, int y) override;
    void OnMouseUp(int button, int shift, int x, int y) override;
    void OnKeyDown(int shift, UINT key) override;
    void OnSetCursor(int x, int y) override;
    void OnSize(int cx, int cy) override;

private:
    CFVDesigner& m_designer;
    CFVLayoutScroller* m_scroller = nullptr;
    std::unique_ptr<CFVBandSizing> m_sizing;
    std::vector<CFVPanelElement*> m_panels;
    int m_contentHeight = 0;
};

// The design surface pane: the rulers along the top and the left, and the scroller with the
// canvas. Its context menu and the menu's commands are the designer's.
class CFVLayoutPanel : public FVReuse::CFVPaneWindow {
public:
    static constexpr int kRulerSize = 24;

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
