// The print viewer's page view: the generated pages in single-page or multi-page placement
// (PageViewGeometry.h), scrolled by its scroll bars, the keyboard and the wheel, with the current
// page and the mouse turned into the viewer's events. It owns the page-view values the viewer
// exposes: ColPages, RowPages, CurPageNo, ZoomPercent and ViewMode.
//
// Each page is played from its recorded metafile at the zoom asked; only the pages on screen,
// and of those only the ones the paint needs, are played.
#pragma once

#include "engine/viewers/PageViewGeometry.h"

#include "reuse/PaneWindow.h"

#include "platform/gdi/Handles.h"

#include <memory>

namespace fvegn {

// What the page view asks of its viewer.
class CFVPageViewHost {
public:
    virtual int PageCount() const = 0;
    virtual HENHMETAFILE Page(int index) const = 0;
    virtual SIZE PageSize() const = 0;
    // After every change of the values, the current page or the pages.
    virtual void OnPageViewChanged() = 0;
    // After a scroll: the rulers follow the page.
    virtual void OnPageViewScrolled() = 0;
    // A double click toggles the viewer's view mode.
    virtual void ToggleViewMode() = 0;
    virtual HWND ControlWindow() const = 0;
    // A mouse message at a point of the control's client area, and whether it lay on a page.
    virtual void OnPageViewMouse(UINT message, WPARAM keys, POINT point, bool onPage) = 0;

protected:
    ~CFVPageViewHost() = default;
};

class CFVPreviewView : public FVReuse::CFVPaneWindow {
public:
    explicit CFVPreviewView(CFVPageViewHost& host);
    ~CFVPreviewView() override;

    HWND Create(HWND control);

    SHORT ColPages() const { return m_colPages; }
    SHORT RowPages() const { return m_rowPages; }
    SHORT CurPageNo() const { return m_curPageNo; }
    SHORT ZoomPercent() const { return m_zoomPercent; }
    LONG ViewMode() const { return m_viewMode; }

    // Clamped: zoom 10 to 800, columns 1 to 10, rows 1 to 4. Values change also without the
    // window; the current page needs it (and pages): 1 to the page count.
    void SetZoom(int zoom);
    void SetColPages(int columns);
    void SetRowPages(int rows);
    void SetViewMode(LONG mode);
    void SetCurPage(int page);
    // After a generation: page 1.
    void ResetToFirstPage();
    // Pages were added to the `before` there were, or the first was made again after its draft:
    // the view shows what changed of them.
    void OnPagesMade(int before, bool firstRemade);
    void ZoomToFit();
    void ZoomToWidth();
    void ZoomToHeight();
    // The current page's frame in the view's client area.
    RECT GetCurPageRect() const;
    void UpdateScrollRanges();
    int HScrollPos() const { return m_hPos; }
    int VScrollPos() const { return m_vPos; }
    // A page dragged with the mouse; Escape puts it back where the drag began and lets it go.
    bool IsPanning() const { return m_dragging; }
    void CancelPan();

    // The keyboard table of the viewer (Page Up/Down, End, Home and the arrows; with Ctrl the
    // other direction or a page).
    void KeyScroll(UINT key, bool ctrl);
    void WheelScroll(WPARAM wParam);

    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    FVPageViewState State() const;
    // The state with the client area left by the bars its ranges need.
    FVPageViewState SettledState() const;
    void Notify();
    void AfterValueChange();
    void ScrollBy(bool vertical, int delta);
    void ScrollTo(bool vertical, int position);
    void OnScrollMessage(bool vertical, WORD code);
    void OnCurPageChanged();
    // The frame ring of the page's cell (multi-page mode).
    void InvalidateRing(int page);
    void OnPaint(const PAINTSTRUCT& paint) override;
    void DrawPage(HDC dc, int index, const RECT& frame, const RECT& update);
    void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdateCursor();

    CFVPageViewHost& m_host;
    SHORT m_colPages = 3;
    SHORT m_rowPages = 2;
    SHORT m_curPageNo = 0;
    SHORT m_zoomPercent = 100;
    LONG m_viewMode = 1;
    std::unique_ptr<CFVPagePlacement> m_placement;
    int m_hPos = 0;
    int m_vPos = 0;
    bool m_dragging = false;
    POINT m_lastPoint{0, 0};
    POINT m_panStart{0, 0}; // the scroll positions when the drag began
    int m_wheelLines = 3;
    bool m_settingRanges = false;
};

} // namespace fvegn
