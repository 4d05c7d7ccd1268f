// The rulers of the design surface: the top ruler of the layout panel with the corner box at its
// left end (a click there selects the report), and the vertical ruler beside the bands. They show
// report units with ticks (5 a centimetre, 10 an inch) and follow scrolling and band layout
// through the view notification. The detail grid's column ruler belongs with the grid's design.
#pragma once

#include "fvdes/control/DesignerCore.h"
#include "fvdes/model/DesignElement.h"

#include "reuse/PaneWindow.h"

#include <vector>

namespace fvdes {

class CFVPanelElement;

class CFVRuler : public FVReuse::CFVPaneWindow, public CFVDesignerListener {
public:
    static constexpr int kSize = 24;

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
    // One band shown on the canvas: its extent in the ruler's coordinates and its ticks.
    struct BandTicks {
        int top = 0;
        int bottom = 0;
        int firstTick = 1;
        int endTick = 1;
        double endUnits = 0;
        std::vector<int> offsets; // of ticks first .. end - 1, the band's top included
        CFVPanelElement* band = nullptr;
    };

    using CFVRuler::CFVRuler;

    void Recalc() override;
    const std::vector<BandTicks>& Bands() const { return m_bands; }

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;

private:
    std::vector<BandTicks> m_bands;
};

} // namespace fvdes
