/*
 * Puts a report's grid on screen inside a control window and passes properties, method calls and
 * window messages on to it. OnCreate builds the screen object, and Start gives it the report and
 * the rectangle inside border and gaps. From then on painting, hit tests and the grid's properties
 * go through its layout and panes until Stop. Layout properties funnel into LayOutInner, while
 * mouse, key and scroll input goes to m_activePane, the pane last clicked or scrolled. Start and
 * Stop reset the pane list and the active pane together, so neither outlives a run.
 */
#include "engine/viewers/DisplayViewer.h"

#include "engine/model/FolvoReport.h"
#include "engine/model/ImplCast.h"
#include "engine/model/OutParameters.h"
#include "engine/viewers/GridPane.h"

#include "reuse/PaneWindow.h"

#include "platform/com/Bstr.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"

namespace fvegn {

CFVDisplayViewer::CFVDisplayViewer()
    : CFVViewerControl(CLSID_FVDisplayViewer, CLSID_FVDisplayViewerProps,
                       DIID__IFVDisplayViewerEvents) {}

// The order matters: Stop still needs the screen and the window, and the screen was built with
// both the window and m_measureDC. The DC is therefore deleted last, after the screen that holds
// it is gone.
CFVDisplayViewer::~CFVDisplayViewer() {
    Stop();
    DestroyWindowNow();
    m_screen.reset();
    if (m_measureDC)
        DeleteDC(m_measureDC);
}

// Null until the screen exists and has a layout. It doesn't look at m_running, so hit tests and
// column calls depend on the layout alone.
CFVGridPane* CFVDisplayViewer::GridPane() const {
    return m_screen && m_screen->Layout() ? m_screen->Layout()->Pane() : nullptr;
}

// The stricter lookup behind ReadPane and ChangePane: without m_running the selection, scroll and
// row count properties return E_FAIL.
CFVGridPane* CFVDisplayViewer::RunningPane() const {
    return m_running ? GridPane() : nullptr;
}

// ---- Properties ----

HRESULT CFVDisplayViewer::put_BorderStyle(FVViewerBorderStyle style) {
    // The border's width is part of InnerRect, so a new style moves the grid as well as the frame.
    return ChangeMember(DISPID_FVDISPLAYVIEWER_BORDERSTYLE, m_borderStyle, style,
                        [this] { LayOutInner(); });
}

HRESULT CFVDisplayViewer::get_BorderStyle(FVViewerBorderStyle* style) {
    return CopyValue(m_borderStyle, style);
}

HRESULT CFVDisplayViewer::get_Report(IFolvoReport** report) {
    return m_report.CopyTo(report);
}

// A running viewer refuses a new report, because Start hands m_report to the screen only once.
// Null is accepted and clears the report.
HRESULT CFVDisplayViewer::put_Report(IFolvoReport* report) {
    if (m_running)
        return E_FAIL;
    // Only this engine's reports can be shown by its viewer.
    if (report && !ImplementationOf<CFolvoReport>(report))
        return E_INVALIDARG;
    // Only stored here; the screen gets it at the next Start.
    m_report = report;
    return S_OK;
}

HRESULT CFVDisplayViewer::get_ShowHeader(BOOL* show) {
    return CopyValue(m_showHeader, show);
}

HRESULT CFVDisplayViewer::put_ShowHeader(BOOL show) {
    return ChangeMember(DISPID_FVDISPLAYVIEWER_SHOWHEADER, m_showHeader, show,
                        [this] { LayOutInner(); });
}

HRESULT CFVDisplayViewer::get_ShowFooter(BOOL* show) {
    return CopyValue(m_showFooter, show);
}

HRESULT CFVDisplayViewer::put_ShowFooter(BOOL show) {
    return ChangeMember(DISPID_FVDISPLAYVIEWER_SHOWFOOTER, m_showFooter, show,
                        [this] { LayOutInner(); });
}

// The grid's values need a running viewer with a grid.
template <class Read> HRESULT CFVDisplayViewer::ReadPane(LONG* value, Read read) const {
    // Checked before the pane, so a null pointer gives E_POINTER even when the viewer is stopped.
    // On E_FAIL the caller's value stays untouched.
    if (!value)
        return E_POINTER;
    const CFVGridPane* pane = RunningPane();
    if (!pane)
        return E_FAIL;
    *value = read(*pane);
    return S_OK;
}

template <class Change> HRESULT CFVDisplayViewer::ChangePane(Change change) {
    CFVGridPane* pane = RunningPane();
    if (!pane)
        return E_FAIL;
    // The number reaches the pane as the caller gave it. Limiting it to existing rows or columns
    // isn't done here, and S_OK says only that a pane was there to take it.
    change(*pane);
    return S_OK;
}

HRESULT CFVDisplayViewer::get_SelRowNo(LONG* row) {
    return ReadPane(row, [](const CFVGridPane& pane) { return pane.SelectedRow(); });
}

HRESULT CFVDisplayViewer::put_SelRowNo(LONG row) {
    // The pane selects a row and column together, so the current column is passed back to change
    // the row alone.
    return ChangePane([row](CFVGridPane& pane) { pane.Select(row, pane.SelectedColumn(), false); });
}

HRESULT CFVDisplayViewer::get_SelColumnNo(LONG* column) {
    return ReadPane(column, [](const CFVGridPane& pane) { return pane.SelectedColumn(); });
}

HRESULT CFVDisplayViewer::put_SelColumnNo(LONG column) {
    return ChangePane(
        [column](CFVGridPane& pane) { pane.Select(pane.SelectedRow(), column, true); });
}

HRESULT CFVDisplayViewer::get_VScrollPos(LONG* position) {
    // Without a visible bar the position reads as 0, whatever the pane holds.
    return ReadPane(position, [](const CFVGridPane& pane) {
        return pane.ShowsVerticalBar() ? pane.VScrollPos() : 0;
    });
}

HRESULT CFVDisplayViewer::put_VScrollPos(LONG position) {
    // The property is an absolute position but the pane scrolls by a distance. At position 10,
    // setting 25 scrolls by 15 and setting 4 scrolls by -6.
    return ChangePane(
        [position](CFVGridPane& pane) { pane.ScrollRows(position - pane.VScrollPos()); });
}

HRESULT CFVDisplayViewer::get_HScrollPos(LONG* position) {
    return ReadPane(position, [](const CFVGridPane& pane) {
        return pane.ShowsHorizontalBar() ? pane.HScrollPos() : 0;
    });
}

HRESULT CFVDisplayViewer::put_HScrollPos(LONG position) {
    // Turned into a distance as for the rows: from 3, setting 1 scrolls by -2.
    return ChangePane(
        [position](CFVGridPane& pane) { pane.ScrollColumns(position - pane.HScrollPos()); });
}

HRESULT CFVDisplayViewer::get_RowCount(LONG* count) {
    return ReadPane(count, [](const CFVGridPane& pane) { return pane.RowCount(); });
}

// Takes the member by reference, so the four gaps share one way of changing and laying out again.
HRESULT CFVDisplayViewer::PutGap(DISPID id, SHORT& gap, SHORT value) {
    return ChangeMember(id, gap, value, [this] { LayOutInner(); });
}

HRESULT CFVDisplayViewer::get_LeftGap(SHORT* gap) {
    return CopyValue(m_leftGap, gap);
}
HRESULT CFVDisplayViewer::put_LeftGap(SHORT gap) {
    return PutGap(DISPID_FVDISPLAYVIEWER_LEFTGAP, m_leftGap, gap);
}
HRESULT CFVDisplayViewer::get_RightGap(SHORT* gap) {
    return CopyValue(m_rightGap, gap);
}
HRESULT CFVDisplayViewer::put_RightGap(SHORT gap) {
    return PutGap(DISPID_FVDISPLAYVIEWER_RIGHTGAP, m_rightGap, gap);
}
HRESULT CFVDisplayViewer::get_TopGap(SHORT* gap) {
    return CopyValue(m_topGap, gap);
}
HRESULT CFVDisplayViewer::put_TopGap(SHORT gap) {
    return PutGap(DISPID_FVDISPLAYVIEWER_TOPGAP, m_topGap, gap);
}
HRESULT CFVDisplayViewer::get_BottomGap(SHORT* gap) {
    return CopyValue(m_bottomGap, gap);
}
HRESULT CFVDisplayViewer::put_BottomGap(SHORT gap) {
    return PutGap(DISPID_FVDISPLAYVIEWER_BOTTOMGAP, m_bottomGap, gap);
}

void CFVDisplayViewer::LoadProperties(IPropertyBag* bag) {
    // The enum and the two BOOLs are read through LONG variables. These start with the current
    // values, so one that ReadBagValue leaves alone is stored back unchanged.
    LONG border = m_borderStyle;
    LONG header = m_showHeader;
    LONG footer = m_showFooter;
    ReadBagValue(bag, "BorderStyle", border);
    ReadBagValue(bag, "ShowHeader", header);
    ReadBagValue(bag, "ShowFooter", footer);
    ReadBagValue(bag, "LeftGap", m_leftGap);
    ReadBagValue(bag, "RightGap", m_rightGap);
    ReadBagValue(bag, "TopGap", m_topGap);
    ReadBagValue(bag, "BottomGap", m_bottomGap);
    m_borderStyle = static_cast<FVViewerBorderStyle>(border);
    m_showHeader = header;
    m_showFooter = footer;
    // One layout after all seven values, instead of one for each.
    LayOutInner();
}

// The names must stay the same as in LoadProperties, or saved settings no longer load.
void CFVDisplayViewer::SaveProperties(IPropertyBag* bag) {
    WriteBagValue(bag, "BorderStyle", m_borderStyle);
    WriteBagValue(bag, "ShowHeader", m_showHeader);
    WriteBagValue(bag, "ShowFooter", m_showFooter);
    WriteBagValue(bag, "LeftGap", m_leftGap);
    WriteBagValue(bag, "RightGap", m_rightGap);
    WriteBagValue(bag, "TopGap", m_topGap);
    WriteBagValue(bag, "BottomGap", m_bottomGap);
}

// ---- Running ----

HRESULT CFVDisplayViewer::Refresh() {
    // Does nothing when the viewer is stopped, so Refresh can also serve as the first Start.
    Stop();
    return Start();
}

HRESULT CFVDisplayViewer::Start() {
    if (m_running)
        return S_OK;
    // Starting before the window exists is no error: the request is remembered and OnCreate
    // carries it out.
    if (!Window() || !m_screen) {
        m_startPending = true;
        return S_OK;
    }
    // Set before the screen starts, so a nested call to Start returns at once instead of starting
    // twice.
    m_running = true;
    m_panes.clear();
    m_screen->SetReport(m_report);
    // LayOutInner does nothing before the screen has started, so the rectangle has to be set here
    // for the first layout.
    m_screen->SetInnerRect(InnerRect());
    m_screen->Start();
    InvalidateRect(Window(), nullptr, TRUE);
    // The list was emptied above, so a pane found here was added while the screen started. Making
    // the first one active lets keys and the wheel work before any click.
    m_activePane = m_panes.empty() ? nullptr : m_panes.front();
    return S_OK;
}

HRESULT CFVDisplayViewer::Stop() {
    if (!m_running)
        return S_OK;
    // The flag, the list and the active pane are cleared before the screen stops, so a message
    // handled meanwhile finds no pane to call.
    m_running = false;
    m_panes.clear();
    m_activePane = nullptr;
    if (m_screen)
        m_screen->Stop();
    if (Window())
        InvalidateRect(Window(), nullptr, TRUE);
    return S_OK;
}

RECT CFVDisplayViewer::InnerRect() const {
    RECT inner{0, 0, 0, 0};
    if (Window())
        GetClientRect(Window(), &inner);
    // Must match the frame that Paint draws: two pixels for the 3D edge, one for the single line.
    // Any other style counts as no border.
    const int border = m_borderStyle == fvvbsFixed3D       ? 2
                       : m_borderStyle == fvvbsFixedSingle ? 1
                                                           : 0;
    // A 400 by 300 client area with a 3D border, a left gap of 5 and no other gaps gives left 7,
    // top 2, right 398, bottom 298.
    return RECT{inner.left + border + m_leftGap, inner.top + border + m_topGap,
                inner.right - border - m_rightGap, inner.bottom - border - m_bottomGap};
}

void CFVDisplayViewer::LayOutInner() {
    // Property setters and WM_SIZE may come before the start. Nothing is lost by returning, since
    // Start computes the rectangle afresh.
    if (!m_screen || !m_screen->IsStarted())
        return;
    m_screen->SetInnerRect(InnerRect());
    m_screen->LayOut();
    if (Window())
        InvalidateRect(Window(), nullptr, FALSE);
}

// ---- Hit tests ----

CFVGridPane* CFVDisplayViewer::PaneAt(POINT point) const {
    // The first match in list order wins. PtInRect leaves out the right and bottom edges, so a
    // point on the border of two adjoining panes belongs to just one.
    for (CFVGridPane* pane : m_panes)
        if (PtInRect(&pane->Rect(), point))
            return pane;
    return nullptr;
}

IFVControl* CFVDisplayViewer::ControlAt(POINT point) const {
    CFVScreenLayout* layout = m_screen ? m_screen->Layout() : nullptr;
    if (!layout)
        return nullptr;
    // Sections outside the grid are asked first. A point inside such a section but on no item
    // gives null and the grid pane isn't asked.
    if (const CFVScreenSection* section = layout->SectionAt(point)) {
        const CFVScreenItem* item = section->ItemAt(point);
        return item ? item->Control() : nullptr;
    }
    return layout->Pane() ? layout->Pane()->ControlAt(point) : nullptr;
}

IFVSection* CFVDisplayViewer::SectionAt(POINT point) const {
    CFVScreenLayout* layout = m_screen ? m_screen->Layout() : nullptr;
    if (!layout)
        return nullptr;
    if (const CFVScreenSection* section = layout->SectionAt(point))
        return section->Section();
    return layout->Pane() ? layout->Pane()->SectionAt(point) : nullptr;
}

HRESULT CFVDisplayViewer::GetControlFromPos(SHORT x, SHORT y, IFVControl** control) {
    // The position is in client coordinates, the same as those of the mouse messages that use
    // ControlAt.
    return CopyInterface(ControlAt(POINT{x, y}), control);
}

HRESULT CFVDisplayViewer::GetSectionFromPos(SHORT x, SHORT y, IFVSection** section) {
    return CopyInterface(SectionAt(POINT{x, y}), section);
}

HRESULT CFVDisplayViewer::GetContentCellFromPos(SHORT x, SHORT y, IFVColumnContentCell** cell) {
    CFVGridPane* pane = GridPane();
    return CopyInterface(pane ? pane->ContentCellAt(POINT{x, y}) : nullptr, cell);
}

HRESULT CFVDisplayViewer::GetTitleCellFromPos(SHORT x, SHORT y, IFVColumnTitleCell** cell) {
    CFVGridPane* pane = GridPane();
    return CopyInterface(pane ? pane->TitleCellAt(POINT{x, y}) : nullptr, cell);
}

// ---- Columns ----

HRESULT CFVDisplayViewer::PostColumnLayout() {
    if (CFVGridPane* pane = GridPane())
        pane->PostColumnLayout();
    return S_OK;
}

HRESULT CFVDisplayViewer::GetColumnVisible(BSTR columnName, BOOL* visible) {
    if (!columnName)
        return E_INVALIDARG;
    if (!visible)
        return E_POINTER;
    // Without a grid there is no answer to give, so this fails, whereas SetColumnVisible and
    // PostColumnLayout do nothing and return S_OK.
    CFVGridPane* pane = GridPane();
    if (!pane)
        return E_FAIL;
    return pane->GetColumnVisible(BstrToCString(columnName), visible);
}

HRESULT CFVDisplayViewer::SetColumnVisible(BSTR columnName, BOOL visible) {
    if (!columnName)
        return E_INVALIDARG;
    if (CFVGridPane* pane = GridPane())
        pane->SetColumnVisible(BstrToCString(columnName), visible != FALSE);
    return S_OK;
}

HRESULT CFVDisplayViewer::UpdateView() {
    if (CFVGridPane* pane = GridPane())
        pane->UpdateView();
    return S_OK;
}

// ---- Events of the grid ----

void CFVDisplayViewer::OnSelectionCellChange(LONG oldRow, LONG oldColumn) {
    // The first argument (OldCol) carries the old row, the second (OldRow) the old column.
    Events().Fire(
        DISPID_FVDISPLAYVIEWER_SELECTIONCELLCHANGE,
        {CComVariant(static_cast<int>(oldRow)), CComVariant(static_cast<int>(oldColumn))});
}

void CFVDisplayViewer::OnColumnLayoutChange() {
    Events().Fire(DISPID_FVDISPLAYVIEWER_COLUMNLAYOUTCHANGE);
}

// ---- The window ----

void CFVDisplayViewer::OnCreate() {
    // The window's DC is needed only as a model for the memory DC, which stays with the viewer for
    // measuring, and is released at once.
    HDC dc = GetDC(Window());
    m_measureDC = CreateCompatibleDC(dc);
    ReleaseDC(Window(), dc);
    m_screen =
        std::make_unique<CFVScreenGrid>(static_cast<CFVScreenOwner*>(this), Window(), m_measureDC);
    // Has to follow the creation of m_screen: without it Start would only set the flag again.
    if (m_startPending) {
        m_startPending = false;
        Start();
    }
    SetFocus(Window());
}

void CFVDisplayViewer::Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(Window(), &paint);
    if (!dc) {
        EndPaint(Window(), &paint);
        return;
    }
    RECT client;
    GetClientRect(Window(), &client);
    // Undoes the clip region and whatever the screen or the text changes in the DC before the
    // border is drawn.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    if (m_screen && m_screen->IsStarted()) {
        m_screen->Paint(dc);
    } else {
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        if (!UserMode()) {
            RECT text = client;
            // This call only measures. DT_VCENTER works for a single line only, so the three lines
            // are centred by hand: a text 48 high in a client area of 300 gets top 126 and bottom
            // 174.
            DrawText(dc, "FolvoReport\nDisplayViewer\nDesign mode", -1, &text,
                     DT_CENTER | DT_CALCRECT | DT_NOPREFIX);
            const int height = text.bottom - text.top;
            text = client;
            text.top = (client.top + client.bottom - height) / 2;
            text.bottom = text.top + height;
            SetBkMode(dc, TRANSPARENT);
            DrawText(dc, "FolvoReport\nDisplayViewer\nDesign mode", -1, &text,
                     DT_CENTER | DT_NOPREFIX);
        }
    }
    RestoreDC(dc, saved);
    // Drawn last so that it lies over the content, in the strip InnerRect keeps free.
    if (m_borderStyle == fvvbsFixed3D) {
        RECT edge = client;
        DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
    } else if (m_borderStyle == fvvbsFixedSingle) {
        FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(Window(), &paint);
}

// The pane handles the message before any event fires, so a handler that reads the selection sees
// what the pane made of the click.
void CFVDisplayViewer::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    const MouseMessage mouse = DecodeMouseMessage(message, wParam, lParam);
    const POINT point{mouse.x, mouse.y};
    // Ctrl wins over Shift: with both held the result is 4, not 5.
    const int modifier = (wParam & MK_CONTROL) ? 4 : (wParam & MK_SHIFT) ? 1 : 0;
    if (mouse.button == fvmbLeft && mouse.kind == MouseMessageKind::Down) {
        if (CFVGridPane* pane = PaneAt(point)) {
            m_activePane = pane;
            // With the capture, moves and the button's release still arrive when the pointer
            // leaves the window, so a drag can go on and end outside.
            SetCapture(Window());
            pane->OnMouseDown(modifier, point);
        }
    } else if (mouse.button == fvmbLeft && mouse.kind == MouseMessageKind::Up && m_activePane) {
        // Goes to the pane that was active, not the one under the pointer, because a drag may end
        // elsewhere.
        m_activePane->OnMouseUp(modifier, point);
        ReleaseCapture();
    } else if (mouse.kind == MouseMessageKind::Move && m_activePane) {
        m_activePane->OnMouseMove(modifier, point);
    }
    FireMouseEvent(Events(), mouse, point, false);
    if (mouse.button != fvmbLeft)
        return;
    // The click events come when the button goes down, not when it is released. A double click
    // takes the same path with the other set of events.
    const bool down = mouse.kind == MouseMessageKind::Down;
    if (!down && mouse.kind != MouseMessageKind::DoubleClick)
        return;
    down ? Events().Click() : Events().DblClick();
    CFVGridPane* pane = GridPane();
    // Each click makes all four calls, for control, content cell, title cell and section; whatever
    // the point doesn't hit is passed as null.
    Events().FireSender(down ? DISPID_FVDISPLAYVIEWER_CONTROLCLICK
                             : DISPID_FVDISPLAYVIEWER_CONTROLDBLCLICK,
                        ControlAt(point));
    Events().FireSender(down ? DISPID_FVDISPLAYVIEWER_CONTENTCELLCLICK
                             : DISPID_FVDISPLAYVIEWER_CONTENTCELLDBLCLICK,
                        pane ? pane->ContentCellAt(point) : nullptr);
    Events().FireSender(down ? DISPID_FVDISPLAYVIEWER_TITLECELLCLICK
                             : DISPID_FVDISPLAYVIEWER_TITLECELLDBLCLICK,
                        pane ? pane->TitleCellAt(point) : nullptr);
    Events().FireSender(down ? DISPID_FVDISPLAYVIEWER_SECTIONCLICK
                             : DISPID_FVDISPLAYVIEWER_SECTIONDBLCLICK,
                        SectionAt(point));
    if (down)
        SetFocus(Window());
}

// True means the message is handled and *result is its answer; false leaves it to the caller.
bool CFVDisplayViewer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    if (IsMouseMessage(message)) {
        OnMouse(message, wParam, lParam);
        return true;
    }
    switch (message) {
    case WM_CREATE:
        OnCreate();
        return true;
    case WM_SIZE:
        LayOutInner();
        return true;
    case WM_PAINT:
        Paint();
        return true;
    // A nonzero answer tells Windows the background is done, so no separate erase flashes before
    // Paint fills the window.
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_GETDLGCODE:
        // Escape during a column drag ends the drag, not the dialog.
        *result = ViewerDialogCode(DefaultMessage(message, wParam, lParam), lParam,
                                   m_activePane && m_activePane->IsDragging());
        return true;
    case WM_KEYDOWN: {
        const int shift = FVReuse::GetKeyShiftState();
        // Noted before the key is handled, since the key itself may end the drag.
        const bool dragging = m_activePane && m_activePane->IsDragging();
        // The pane gets the key first, and only a key it doesn't use scrolls.
        if (m_activePane && !m_activePane->OnKey(static_cast<UINT>(wParam), shift))
            m_activePane->KeyScroll(static_cast<UINT>(wParam),
                                    (shift & FVReuse::kCtrlKeyState) != 0);
        // A drag a key ended lets the mouse go.
        if (dragging && !m_activePane->IsDragging() && GetCapture() == Window())
            ReleaseCapture();
        Events().KeyDown(shift, static_cast<UINT>(wParam));
        return true;
    }
    case WM_CHAR:
        Events().KeyPress(static_cast<UINT>(wParam));
        return true;
    case WM_KEYUP:
        Events().KeyUp(FVReuse::GetKeyShiftState(), static_cast<UINT>(wParam));
        return true;
    case WM_SETCURSOR: {
        POINT point;
        GetCursorPos(&point);
        ScreenToClient(Window(), &point);
        // wParam is the window under the pointer. A child window such as a scroll bar has its own
        // handle, so it keeps its own cursor.
        CFVGridPane* pane = reinterpret_cast<HWND>(wParam) == Window() ? PaneAt(point) : nullptr;
        if (!pane || !pane->SetCursorAt(point))
            return false;
        *result = 1;
        return true;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        // For a scroll bar control lParam is the bar's handle. Its owner becomes the active pane,
        // so later keys and wheel turns go there too.
        HWND bar = reinterpret_cast<HWND>(lParam);
        for (CFVGridPane* pane : m_panes)
            if (pane->OwnsBar(bar))
                m_activePane = pane;
        if (m_activePane)
            m_activePane->OnScrollMessage(message == WM_VSCROLL, LOWORD(wParam));
        return true;
    }
    case WM_MOUSEWHEEL:
        // The wheel moves the active pane, even when the pointer is over another one.
        if (m_activePane)
            m_activePane->OnWheel(wParam);
        return true;
    case WM_SETTINGCHANGE:
        if (m_activePane)
            m_activePane->OnSettingChange();
        // The pane only takes note of the change; the message still goes on to further handling.
        return false;
    case WM_KILLFOCUS:
        // Default handling runs first here, and true is returned so that it doesn't run a second
        // time.
        DefaultMessage(message, wParam, lParam);
        if (m_activePane)
            m_activePane->OnKillFocus();
        return true;
    default:
        return false;
    }
}

} // namespace fvegn
