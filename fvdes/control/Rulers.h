// The rulers of the design surface: the top ruler of the layout panel with the corner box at its
// left end (a click there selects the report), the vertical ruler beside the bands, and the
// detail grid's column ruler above the grid's bands, which the grid owns. They show report units
// with ticks (5 a centimetre, 10 an inch) and follow scrolling and band layout through the view
// notification. The column ruler also selects columns and resizes them by their right edges.
#pragma once

#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/DesignElement.h"

#include "reuse/PaneWindow.h"

#include "platform/gdi/ScreenScale.h"

#include <vector>

namespace fvdes {

class CFVPanelElement;
class CFVDetailGridDesign;

class CFVRuler : public FVReuse::CFVPaneWindow, public CFVDesignerListener {
public:
    // The rulers' breadth, 24 pixels at 96 dots per inch, at the screen's scale.
    static constexpr gdi::ScaledPixels kSize{24};

    explicit CFVRuler(CFVDesigner& designer) : m_designer(designer) {}
    ~CFVRuler() override;

    // Rebuilds the tick tables.
    virtual void Recalc() {}
    void OnViewChanged() override;

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    // The client area in the button-face colour, text on a transparent background.
    void PaintBackground(HDC dc);

    CFVDesigner& m_designer;

private:
    bool m_listening = false;
};

class CFVRulerCorner : public CFVRuler {
public:
    using CFVRuler::CFVRuler;

    void Recalc() override;
    const CFVRulerScale& Scale() const { return m_scale; }

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseDown(int button, int shift, int x, int y) override;

private:
    CFVRulerScale m_scale;
};

class CFVVertRuler : public CFVRuler {
public:
    // One band shown on the canvas: its extent in the ruler's coordinates and its ticks, whose
    // places are computed when drawn.
    struct BandTicks {
        int top = 0;
        int bottom = 0;
        int firstTick = 1;
        int endTick = 1;
        double endUnits = 0;
        double pixelsPerUnit = 0;
        int ticksPerUnit = 0;
        CFVPanelElement* band = nullptr;

        // The y of tick i (firstTick <= i < endTick), the band's top included.
        int TickY(int tick) const;
    };

    using CFVRuler::CFVRuler;

    void Recalc() override;
    const std::vector<BandTicks>& Bands() const { return m_bands; }

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;

private:
    std::vector<BandTicks> m_bands;
};

// The column ruler: each shown column's scale in a sunken frame. A click on a column's scale
// selects the column; its right edge is dragged to a new width, a line following the mouse,
// and the width is set, snapped to the grid, as one undo step when the button is up.
class CFVHorzRuler : public CFVRuler {
public:
    CFVHorzRuler(CFVDesigner& designer, CFVDetailGridDesign& grid)
        : CFVRuler(designer), m_grid(grid) {}

    void Recalc() override;

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;
    void OnMouseDown(int button, int shift, int x, int y) override;
    void OnMouseMove(int shift, int x, int y) override;
    void OnMouseUp(int button, int shift, int x, int y) override;
    void OnSetCursor(int x, int y) override;

private:
    // The index of the content cell whose scale holds the point, or -1.
    int ColumnAt(int x, int y) const;
    // The index of the cell whose right edge is within 2 pixels of the point, the last such
    // cell; or -1.
    int EdgeAt(int x, int y) const;
    void MoveLine(int x);
    void ToggleLine();
    // No cell, no line, the capture given back.
    void EndResize();

    CFVDetailGridDesign& m_grid;
    // The cell whose width is being dragged, by index (it is looked up on every use: the row may
    // be rebuilt under a drag), and the drag line's x; -1 when none.
    int m_cell = -1;
    int m_line = -1;
};

} // namespace fvdes
