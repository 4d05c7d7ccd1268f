// The windows that arrange the designer's panes: a proportional splitter of two panes, and the
// pane windows of the Explorer and the Inspector (the panes fill themselves from the model as
// listeners of the designer core).
#pragma once

#include "reuse/PaneWindow.h"

#include "platform/gdi/ScreenScale.h"

namespace fvdes {

class CFVDesigner;

// Two panes side by side (vertical bar) or one above the other (horizontal bar). The position is
// the first pane's size; a resize keeps the panes' proportion. Dragging the bar moves it when the
// button is released.
class CFVSplitter : public FVReuse::CFVPaneWindow {
public:
    // The bar's breadth, 4 pixels at 96 dots per inch, at the screen's scale.
    static constexpr gdi::ScaledPixels kBarSize{4};

    explicit CFVSplitter(bool vertical) : m_vertical(vertical) {}

    void SetPanes(HWND first, HWND second);
    HWND FirstPane() const { return m_first; }
    HWND SecondPane() const { return m_second; }
    int Position() const { return m_position; }
    void SetPosition(int position);
    // Whether the initial proportion was applied to this splitter.
    bool IsPositionSet() const { return m_positionSet; }
    void Destroy();

protected:
    void OnSize(int cx, int cy) override;
    void OnMouseDown(int button, int shift, int x, int y) override;
    void OnMouseUp(int button, int shift, int x, int y) override;
    void OnSetCursor(int x, int y) override;

private:
    void LayOut();
    int Extent() const;

    bool m_vertical;
    HWND m_first = nullptr;
    HWND m_second = nullptr;
    int m_position = 0;
    bool m_positionSet = false;
    bool m_dragging = false;
    int m_lastExtent = 0;
};

// A pane of the designer: the Explorer or the Inspector.
class CFVPane : public FVReuse::CFVPaneWindow {
public:
    CFVPane(CFVDesigner& designer, const char* title) : m_designer(designer), m_title(title) {}

protected:
    void OnPaint(const PAINTSTRUCT& paint) override;

private:
    CFVDesigner& m_designer;
    const char* m_title;
};

} // namespace fvdes
