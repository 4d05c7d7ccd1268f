// The scrolling of the design surface and the dragging of band heights on it.
//
// The scroller is the window the layout canvas lives in: the canvas is moved inside it (nothing
// is blitted), by the scroll bars, the keys the mouse tools leave and the mouse wheel, and below
// the bands it keeps extra room while a band height is dragged past the bottom.
//
// A band height is dragged from the 3 pixels below a band's window: a line follows the mouse, and
// held beyond the scroller's top or bottom edge the surface scrolls on the canvas's timer, faster
// the further away the mouse is. The height is set, snapped to the grid, when the button is up.
#pragma once

#include "reuse/PaneWindow.h"

#include "platform/gdi/ScreenScale.h"

#include <optional>
#include <utility>

namespace fvdes {

class CFVDesigner;
class CFVLayoutCanvas;
class CFVPanelElement;

class CFVLayoutScroller : public FVReuse::CFVPaneWindow {
public:
    // A line's step, 5 pixels at 96 dots per inch, at the screen's scale.
    static constexpr gdi::ScaledPixels kLineStep{5};

    explicit CFVLayoutScroller(CFVDesigner& designer, CFVLayoutCanvas& canvas);

    // Both scroll bars from the canvas's size, the extra room and the scroller's client size.
    void RecalcScrollRanges();
    // Scrolls the bar (SB_HORZ, SB_VERT) by the delta, clamped; false when nothing moved.
    bool ScrollBy(int bar, int delta);
    // The keys' scrolling: Page Up/Down, Home, End, the arrows (Ctrl: the other axis or a page).
    bool ScrollByKey(int keys, UINT key);
    int Position(int bar) const;
    int LargestPosition(int bar) const;
    int ExtraHeight() const { return m_extraHeight; }
    void SetExtraHeight(int height);
    void ResetExtraRoom();
    // The system's lines per wheel notch; -1 scrolls a page per notch.
    int WheelScrollLines() const { return m_wheelLines; }
    void SetWheelScrollLines(int lines) { m_wheelLines = lines; }
    void OnWheel(int delta);

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    void OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnPaint(const PAINTSTRUCT& paint) override;

private:
    void ReadWheelScrollLines();
    void MoveCanvas(int dx, int dy);
    int RequestStep(int bar, int request) const;

    CFVDesigner& m_designer;
    CFVLayoutCanvas& m_canvas;
    int m_wheelLines = 3;
    int m_extraWidth = 0;
    int m_extraHeight = 0;
};

// The canvas's band-height drag. Positions are canvas client coordinates.
class CFVBandSizing {
public:
    static constexpr UINT_PTR kAutoscrollTimer = 1;

    CFVBandSizing(CFVDesigner& designer, CFVLayoutCanvas& canvas)
        : m_designer(designer), m_canvas(canvas) {}
    ~CFVBandSizing();

    // Starts a drag when the point is on a band's sizer (the first band in display order wins).
    bool BeginAt(int x, int y);
    void MoveTo(int x, int y);
    // The button is up: the band takes the line's height, snapped, as one undo step.
    void Finish();
    // The drag ends without a change (the focus or the capture went elsewhere).
    void Cancel();
    void OnTimer();
    bool IsActive() const { return m_band != nullptr; }
    CFVPanelElement* Band() const { return m_band; }
    int LinePosition() const { return m_line; }
    // The autoscroll timer's period in milliseconds, 0 when it does not run.
    UINT TimerPeriod() const { return m_timerPeriod; }
    bool ScrollsDown() const { return m_down; }
    // The band under the point's sizer, or null.
    CFVPanelElement* SizerAt(int x, int y) const;

private:
    void MoveLine(int y);
    void ToggleShownLine();
    void StartTimer(int speed);
    void StopTimer();
    void End();
    int StripBottom() const;

    CFVDesigner& m_designer;
    CFVLayoutCanvas& m_canvas;
    CFVPanelElement* m_band = nullptr;
    int m_line = -1;
    // The line as it is shown, in scroller coordinates (the canvas moves while it is shown).
    std::optional<std::pair<POINT, POINT>> m_shown;
    int m_lastScrollerY = 0;
    UINT m_timerPeriod = 0;
    bool m_down = true;
};

} // namespace fvdes
