// The design surface: the layout panel holds the layout canvas, on which the report's bands
// stand from top to bottom, each a strip with its caption and, when expanded, the band's window
// below it. The canvas builds the band windows from the model and lays them out; panels handle
// clicks on their strips.
#pragma once

#include "reuse/PaneWindow.h"

#include <vector>

namespace fvdes {

class CFVDesigner;
class CFVPanelElement;

class CFVLayoutCanvas : public FVReuse::CFVPaneWindow {
public:
    // The detail grid's strip: room for the column toolbar.
    static constexpr int kColumnStripHeight = 26;

    explicit CFVLayoutCanvas(CFVDesigner& designer) : m_designer(designer) {}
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

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseDown(int button, int shift, int x, int y) override;
    void OnSize(int cx, int cy) override;

private:
    CFVDesigner& m_designer;
    std::vector<CFVPanelElement*> m_panels;
    int m_contentHeight = 0;
};

class CFVLayoutPanel : public FVReuse::CFVPaneWindow {
public:
    explicit CFVLayoutPanel(CFVDesigner& designer) : m_canvas(designer) {}

    CFVLayoutCanvas& Canvas() { return m_canvas; }

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;

private:
    CFVLayoutCanvas m_canvas;
};

} // namespace fvdes
