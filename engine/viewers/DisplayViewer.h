// CFVDisplayViewer: the on-screen report control (FVDisplayViewer). Start runs the report's data
// run and builds the screen layout (ScreenLayout.h): the report headers, the detail grid as an
// interactive grid pane (GridPane.h) and the report footers, laid out to the control's width.
// Clicks on controls, sections and cells come to the host as events.
#pragma once

#include "engine/viewers/ScreenLayout.h"
#include "engine/viewers/ViewerControl.h"

#include "fvegn30/FVViewers.h"

#include <memory>
#include <vector>

namespace fvegn {

class CFVGridPane;

// The layout and its grid pane reach the viewer through CFVScreenOwner. The base is private, so
// only the viewer's own code can hand itself out as an owner.
class CFVDisplayViewer : public CFVViewerControl<IFVDisplayViewer>, private CFVScreenOwner {
public:
    CFVDisplayViewer();
    ~CFVDisplayViewer() override;

    bool IsRunning() const { return m_running; }
    HWND Window() const override { return CFVViewerControl::Window(); }
    // Lends the layout, which m_screen keeps owning. Null as long as no layout has been set.
    CFVScreenGrid* ScreenGrid() const { return m_screen.get(); }
    // The grid pane of the layout, null without one.
    CFVGridPane* GridPane() const;
    RECT InnerRect() const;

    // IFVDisplayViewer
    HRESULT put_BorderStyle(FVViewerBorderStyle style) override;
    HRESULT get_BorderStyle(FVViewerBorderStyle* style) override;
    HRESULT get_Report(IFolvoReport** report) override;
    HRESULT put_Report(IFolvoReport* report) override;
    HRESULT get_ShowHeader(BOOL* show) override;
    HRESULT put_ShowHeader(BOOL show) override;
    HRESULT get_ShowFooter(BOOL* show) override;
    HRESULT put_ShowFooter(BOOL show) override;
    HRESULT get_SelRowNo(LONG* row) override;
    HRESULT put_SelRowNo(LONG row) override;
    HRESULT get_SelColumnNo(LONG* column) override;
    HRESULT put_SelColumnNo(LONG column) override;
    HRESULT get_VScrollPos(LONG* position) override;
    HRESULT put_VScrollPos(LONG position) override;
    HRESULT get_HScrollPos(LONG* position) override;
    HRESULT put_HScrollPos(LONG position) override;
    HRESULT get_RowCount(LONG* count) override;
    HRESULT get_LeftGap(SHORT* gap) override;
    HRESULT put_LeftGap(SHORT gap) override;
    HRESULT get_RightGap(SHORT* gap) override;
    HRESULT put_RightGap(SHORT gap) override;
    HRESULT get_TopGap(SHORT* gap) override;
    HRESULT put_TopGap(SHORT gap) override;
    HRESULT get_BottomGap(SHORT* gap) override;
    HRESULT put_BottomGap(SHORT gap) override;
    HRESULT Refresh() override;
    HRESULT Start() override;
    HRESULT Stop() override;
    HRESULT GetControlFromPos(SHORT x, SHORT y, IFVControl** control) override;
    HRESULT GetSectionFromPos(SHORT x, SHORT y, IFVSection** section) override;
    HRESULT GetContentCellFromPos(SHORT x, SHORT y, IFVColumnContentCell** cell) override;
    HRESULT GetTitleCellFromPos(SHORT x, SHORT y, IFVColumnTitleCell** cell) override;
    HRESULT PostColumnLayout() override;
    HRESULT GetColumnVisible(BSTR columnName, BOOL* visible) override;
    HRESULT SetColumnVisible(BSTR columnName, BOOL visible) override;
    HRESULT UpdateView() override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void LoadProperties(IPropertyBag* bag) override;
    void SaveProperties(IPropertyBag* bag) override;

private:
    // CFVScreenOwner
    bool ShowHeader() const override { return m_showHeader != FALSE; }
    bool ShowFooter() const override { return m_showFooter != FALSE; }
    // The RECT carries four distances, not a rectangle, in the order left, top, right, bottom.
    // Gaps of 5 left, 3 right, 2 top and 1 bottom give {5, 2, 3, 1}.
    RECT Gaps() const override { return RECT{m_leftGap, m_topGap, m_rightGap, m_bottomGap}; }
    bool HasBorder() const override { return m_borderStyle != fvvbsNone; }
    // Receives the cell that was left. The pane has already stored the new one, so reading the
    // selection from here gives the new cell. The pane also calls this at the end of its Build,
    // before its first layout.
    void OnSelectionCellChange(LONG oldRow, LONG oldColumn) override;
    // The pane calls this after it has laid itself out again, following a column move, a resize or
    // UpdateView.
    void OnColumnLayoutChange() override;
    // Called by a pane from its own Build. The pane's destructor does not take the pointer out
    // again, so the list must not be used once the layout is gone.
    void AddPane(CFVGridPane* pane) override { m_panes.push_back(pane); }

    // The grid's accessors need a running viewer with a grid: E_FAIL without.
    CFVGridPane* RunningPane() const;
    template <class Read> HRESULT ReadPane(LONG* value, Read read) const;
    template <class Change> HRESULT ChangePane(Change change);
    // Takes the field by reference, so one body can serve all four gaps.
    HRESULT PutGap(DISPID id, SHORT& gap, SHORT value);
    void LayOutInner();
    void OnCreate();
    void Paint();
    void OnMouse(UINT message, WPARAM wParam, LPARAM lParam);
    CFVGridPane* PaneAt(POINT point) const;
    IFVControl* ControlAt(POINT point) const;
    IFVSection* SectionAt(POINT point) const;

    CComPtr<IFolvoReport> m_report;
    // The default counts as a border for HasBorder, so with gaps of 0 the pane leaves out its own
    // border sides along the viewer's edge.
    FVViewerBorderStyle m_borderStyle = fvvbsFixed3D;
    bool m_startPending = false;
    bool m_running = false;
    // A BOOL as the interface passes it. ShowHeader compares it with FALSE, so a value other than
    // 1 still counts as shown.
    BOOL m_showHeader = TRUE;
    BOOL m_showFooter = TRUE;
    SHORT m_leftGap = 0;
    SHORT m_rightGap = 0;
    SHORT m_topGap = 0;
    SHORT m_bottomGap = 0;
    HDC m_measureDC = nullptr;
    // Members are destroyed in reverse order, so a layout still held at the end goes after m_panes
    // and m_activePane. Its teardown must not reach back to those two.
    std::unique_ptr<CFVScreenGrid> m_screen;
    // Not owned, in the order in which the panes were built.
    std::vector<CFVGridPane*> m_panes;
    CFVGridPane* m_activePane = nullptr;
};

} // namespace fvegn
