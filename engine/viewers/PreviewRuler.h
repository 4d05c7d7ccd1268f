// The print viewer's rulers beside its page view: the paper's extent in the report's unit with
// the margins shaded, unit numbers and division ticks, following the current page as it scrolls.
#pragma once

#include "reuse/PaneWindow.h"

#include <string>
#include <vector>

namespace fvegn {

// The scale of a ruler: the paper from start to end (thousandths of the unit) lies between the
// pixels paperStart and paperEnd along the ruler's axis; the margins are measured from either end.
struct FVRulerScale {
    int divisions = 5; // per unit
    int start = 0;
    int end = 0;
    int marginStart = 0;
    int marginEnd = 0;
    int paperStart = 0;
    int paperEnd = 0;
};

// What a horizontal ruler of the breadth shows; a vertical ruler is computed
// transposed. The band is the paper's strip (6 pixels in from both long edges); outside it the
// ruler is face-coloured, inside it the margins are shaded and the rest is window-coloured.
struct FVRulerMarks {
    RECT band{0, 0, 0, 0};
    RECT marginStart{0, 0, 0, 0};
    RECT marginEnd{0, 0, 0, 0};
    struct Number {
        std::string text;
        RECT box;
    };
    struct Tick {
        int at = 0;
        int from = 0;
        int to = 0;
    };
    std::vector<Number> numbers;
    std::vector<Tick> ticks;
};
FVRulerMarks ComputeRulerMarks(const FVRulerScale& scale, int breadth);

// What a ruler tells its viewer: mouse messages at a point of the control's client area.
class CFVRulerHost {
public:
    virtual HWND ControlWindow() const = 0;
    virtual void OnRulerMouse(bool horizontal, UINT message, WPARAM keys, POINT point) = 0;

protected:
    ~CFVRulerHost() = default;
};

class CFVPreviewRuler : public FVReuse::CFVPaneWindow {
public:
    CFVPreviewRuler(CFVRulerHost& host, bool horizontal) : m_host(host), m_horizontal(horizontal) {}
    ~CFVPreviewRuler() override;

    HWND Create(HWND control);
    bool IsHorizontal() const { return m_horizontal; }
    const FVRulerScale& Scale() const { return m_scale; }
    void SetScale(const FVRulerScale& scale);

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnPaint(const PAINTSTRUCT& paint) override;

    CFVRulerHost& m_host;
    bool m_horizontal;
    FVRulerScale m_scale;
};

} // namespace fvegn
