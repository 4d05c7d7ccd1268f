/*
 * Docks panes at the edges of a site window, sharing each edge place between one or more tabbed
 * panes. The manager owns the panes; each place is a child window of the site that holds plain
 * pointers to its panes and deletes itself when its window is destroyed. Showing, closing, moving
 * or destroying a pane changes the place's list or selection, then calls Update to arrange the
 * pane windows and RecalcFrameLayout to lay out the site. That layout comes back to each place as
 * WM_SIZEPARENT, where TakeRoom cuts its strip from the remaining rectangle. InstallDockingPanes
 * must come before CreatePane, and panes must exist before LoadState can restore them.
 */
#include "platform/kit/DockingPanes.h"

#include "platform/kit/ProfileFields.h"
#include "platform/kit/Themes.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Overlay.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>

namespace {

constexpr gdi::ScaledPixels kCaptionHeight{20};
constexpr gdi::ScaledPixels kPaneTabHeight{22};
constexpr gdi::ScaledPixels kSizingEdge{4};
constexpr gdi::ScaledPixels kMinimumSize{40};
constexpr gdi::ScaledPixels kCloseButtonSide{16};
constexpr gdi::ScaledPixels kCloseButtonMargin{2};
// Container ids must stay between AFX_IDW_CONTROLBAR_FIRST and AFX_IDW_CONTROLBAR_LAST, the range
// RecalcFrameLayout passes to RepositionBars; a place outside it would get no room in a site that
// is not a frame.
constexpr UINT kFirstContainerId = 0xE880;

} // namespace

// The place of one or more panes at an edge of the site: caption with the selected pane's title
// and a close button, the selected pane's window, tabs when more than one pane is open there, and
// an edge the user drags to resize it.
class CXTPDockingPaneContainer : public CWnd {
public:
    CXTPDockingPaneContainer(CXTPDockingPaneManager* manager, XTPDockingPaneDirection direction,
                             int size)
        : m_pManager(manager), m_direction(direction), m_size(std::max<int>(size, kMinimumSize)) {}

    // The window starts hidden and empty: Update shows it once a pane is open, and the site's
    // layout gives it its rectangle. WS_CLIPCHILDREN keeps Paint from drawing over the pane's
    // window.
    BOOL CreateIn(CWnd* site, UINT id) {
        return CreateEx(0,
                        AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                            reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)),
                        nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(), site, id);
    }

    // Keeps the order of m_panes, which is therefore also the order of the tabs and of the
    // fallback selection in Update.
    std::vector<CXTPDockingPane*> OpenPanes() const {
        std::vector<CXTPDockingPane*> open;
        for (CXTPDockingPane* pane : m_panes)
            if (!pane->m_bClosed)
                open.push_back(pane);
        return open;
    }

    // Shows the selected pane's window, hides the others and the whole place when no pane is open.
    void Update() {
        const std::vector<CXTPDockingPane*> open = OpenPanes();
        // Callers may clear m_pSelected or close the selected pane and leave the choice to this
        // line: the first open pane takes over.
        if (!m_pSelected || m_pSelected->m_bClosed)
            m_pSelected = open.empty() ? nullptr : open.front();
        const CRect body = BodyRect();
        for (CXTPDockingPane* pane : m_panes) {
            // A pane's window can be destroyed while the pane still holds its handle, so the
            // handle is tested before use.
            if (!pane->m_hWndChild || !::IsWindow(pane->m_hWndChild))
                continue;
            if (pane == m_pSelected) {
                ::SetWindowPos(pane->m_hWndChild, HWND_TOP, body.left, body.top, body.Width(),
                               body.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
            } else {
                ::ShowWindow(pane->m_hWndChild, SW_HIDE);
            }
        }
        // SW_SHOWNA shows the place without activating it, so the focus stays where it was.
        ShowWindow(open.empty() ? SW_HIDE : SW_SHOWNA);
        Invalidate(TRUE);
    }

    CRect CaptionRect() const {
        CRect rect = InsideRect();
        // In a place lower than the caption, the caption shrinks to what there is.
        rect.bottom = std::min<LONG>(rect.bottom, rect.top + kCaptionHeight);
        return rect;
    }

    // At the caption's right end, as large as the caption on every screen's scale.
    CRect CloseButtonRect() const {
        const CRect caption = CaptionRect();
        // Before scaling, the 16-pixel side and a margin of 2 above and below fill the caption's
        // 20 pixels. With the caption's right end at 196 the button spans 178 to 194.
        const int margin = kCloseButtonMargin;
        const int side = kCloseButtonSide;
        return CRect(caption.right - margin - side, caption.top + margin, caption.right - margin,
                     caption.top + margin + side);
    }

    // The tabs of the open panes along the bottom, when there is more than one.
    std::vector<std::pair<CXTPDockingPane*, CRect>> Tabs() const {
        std::vector<std::pair<CXTPDockingPane*, CRect>> tabs;
        const std::vector<CXTPDockingPane*> open = OpenPanes();
        if (open.size() < 2)
            return tabs;
        const CRect inside = InsideRect();
        // The width is shared evenly and the remainder stays unused: 200 pixels for three panes
        // give 66 each, with 2 left at the right.
        const int width = std::max<int>(20, inside.Width() / static_cast<int>(open.size()));
        int x = inside.left;
        for (CXTPDockingPane* pane : open) {
            tabs.emplace_back(pane,
                              CRect(x, inside.bottom - kPaneTabHeight, x + width, inside.bottom));
            x += width;
        }
        return tabs;
    }

    CRect BodyRect() const {
        CRect body = InsideRect();
        body.top = CaptionRect().bottom;
        if (!Tabs().empty())
            body.bottom -= kPaneTabHeight;
        // Keeps the height from going negative in a low place: with the caption ending at 20 and
        // the inside at 30, taking off 22 for tabs gives 8, which is raised to 20, an empty body.
        if (body.bottom < body.top)
            body.bottom = body.top;
        return body;
    }

    // The client area less the sizing edge on the side that faces the frame's middle.
    CRect InsideRect() const {
        CRect rect;
        GetClientRect(&rect);
        switch (m_direction) {
        case xtpPaneDockLeft:
            rect.right -= kSizingEdge;
            break;
        case xtpPaneDockRight:
            rect.left += kSizingEdge;
            break;
        case xtpPaneDockTop:
            rect.bottom -= kSizingEdge;
            break;
        case xtpPaneDockBottom:
            rect.top += kSizingEdge;
            break;
        }
        return rect;
    }

    // Exactly the strip that InsideRect leaves out; the two switches must agree, or the edge would
    // overlap the caption, body or tabs.
    CRect SizingRect() const {
        CRect rect;
        GetClientRect(&rect);
        switch (m_direction) {
        case xtpPaneDockLeft:
            rect.left = rect.right - kSizingEdge;
            break;
        case xtpPaneDockRight:
            rect.right = rect.left + kSizingEdge;
            break;
        case xtpPaneDockTop:
            rect.top = rect.bottom - kSizingEdge;
            break;
        case xtpPaneDockBottom:
            rect.bottom = rect.top + kSizingEdge;
            break;
        }
        return rect;
    }

    // True when the place's size is a width and the edge is dragged sideways; otherwise the size
    // is a height.
    bool Horizontal() const {
        return m_direction == xtpPaneDockLeft || m_direction == xtpPaneDockRight;
    }

    CXTPDockingPaneManager* m_pManager;
    XTPDockingPaneDirection m_direction;
    // The size the user or program asked for, as a width or height by Horizontal(). TakeRoom may
    // lay out less but doesn't change this value, and SaveState stores it.
    int m_size;
    // Not owned: the manager holds the panes, so one must be taken out of here before it is freed.
    std::vector<CXTPDockingPane*> m_panes;
    // Null when no pane is open, or briefly until the next Update.
    CXTPDockingPane* m_pSelected = nullptr;
    bool m_bSizing = false;
    // The press point in client coordinates; the drag distance is measured from it.
    CPoint m_ptSizingStart;
    // The bar as last drawn, kept so that the same rectangle can be toggled off again.
    CRect m_rectTracker;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_SIZEPARENT:
            TakeRoom(reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam));
            return 0;
        case WM_SIZE:
            Update();
            break;
        // Paint fills the whole client area, so erasing first would only add flicker.
        case WM_ERASEBKGND:
            return TRUE;
        case WM_PAINT:
            Paint();
            return 0;
        case WM_LBUTTONDOWN:
        // The class has CS_DBLCLKS, so the second of two quick presses arrives as a double click;
        // treating it as a press keeps fast clicks on tabs working.
        case WM_LBUTTONDBLCLK:
            OnPress(CPoint(lParam));
            return 0;
        case WM_MOUSEMOVE:
            if (m_bSizing)
                TrackSizing(CPoint(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (m_bSizing)
                EndSizing(CPoint(lParam), true);
            return 0;
        case WM_CAPTURECHANGED:
            // Losing the capture to another window cancels the drag and keeps the old size.
            if (m_bSizing && reinterpret_cast<HWND>(lParam) != m_hWnd)
                EndSizing(m_ptSizingStart, false);
            break;
        case WM_SETCURSOR: {
            // WM_SETCURSOR carries no position, so the cursor is asked for its own. Returning TRUE
            // keeps the default handling from setting the class cursor again.
            CPoint point;
            ::GetCursorPos(&point);
            ScreenToClient(&point);
            if (SizingRect().PtInRect(point)) {
                SetCursor(LoadCursor(nullptr, Horizontal() ? IDC_SIZEWE : IDC_SIZENS));
                return TRUE;
            }
            break;
        }
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // The last call the window gets. The place leaves the manager's list and the panes' back
    // pointers before it is deleted, so the manager and these panes must still be alive; the panes
    // outlive their place.
    void PostNcDestroy() override {
        auto& containers = m_pManager->m_containers;
        containers.erase(std::remove(containers.begin(), containers.end(), this), containers.end());
        for (CXTPDockingPane* pane : m_panes)
            if (pane->m_pContainer == this)
                pane->m_pContainer = nullptr;
        delete this;
    }

private:
    void TakeRoom(AFX_SIZEPARENTPARAMS* layout) {
        // A place without open panes is hidden by Update and takes no room.
        if (!(GetStyle() & WS_VISIBLE))
            return;
        CRect place = layout->rect;
        // In a small frame the place gives up room: it takes at most half of what is left at its
        // turn, so that the frame's view keeps as much; its own size comes back with the room.
        const int room = Horizontal() ? place.Width() : place.Height();
        // With 300 left and m_size 200 the place gets 150; the next place on that axis then sees
        // 150 and gets at most 75. The max keeps a negative remainder from giving a negative size.
        const int size = std::min(m_size, std::max(0, room / 2));
        switch (m_direction) {
        // Each case cuts the strip from its own edge and moves that edge of layout->rect inwards,
        // so the places that follow, and finally the view, share what remains.
        case xtpPaneDockLeft:
            place.right = place.left + size;
            layout->rect.left = place.right;
            break;
        case xtpPaneDockRight:
            place.left = place.right - size;
            layout->rect.right = place.left;
            break;
        case xtpPaneDockTop:
            place.bottom = place.top + size;
            layout->rect.top = place.bottom;
            break;
        case xtpPaneDockBottom:
            place.top = place.bottom - size;
            layout->rect.bottom = place.top;
            break;
        }
        // With bQuery set the layout is only being measured: the room is still taken from the
        // rectangle, but no window moves.
        if (!layout->bQuery)
            SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Paint() {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, CXTPPaintManager::BarBackground());
        const CRect caption = CaptionRect();
        // The caption is drawn active while the focus is on a window inside the pane's window.
        const bool active = m_pSelected && m_pSelected->m_hWndChild &&
                            ::IsChild(m_pSelected->m_hWndChild, ::GetFocus());
        dc.FillSolidRect(&caption, CXTPPaintManager::CaptionBackground(active));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(CXTPPaintManager::CaptionText(active));
        CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
        if (m_pSelected) {
            CRect text = caption;
            text.left += 4;
            // The title ends before the close button, and DT_END_ELLIPSIS shortens one that is too
            // long.
            text.right = CloseButtonRect().left - 2;
            dc.DrawText(m_pSelected->m_strTitle, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
        // The close button: a cross.
        const CRect close = CloseButtonRect();
        const int inset = gdi::ScaleForScreen(4);
        CPen pen(PS_SOLID, gdi::ScaleForScreen(1), CXTPPaintManager::CaptionText(active));
        CPen* oldPen = dc.SelectObject(&pen);
        dc.MoveTo(close.left + inset, close.top + inset);
        dc.LineTo(close.right - inset, close.bottom - inset);
        // LineTo leaves out its end point, hence the -1 that mirrors the strokes. In a button from
        // 0 to 16 with an inset of 4, the first covers x 4 to 11 going down, the second 11 to 4.
        dc.MoveTo(close.right - inset - 1, close.top + inset);
        dc.LineTo(close.left + inset - 1, close.bottom - inset);
        // The pen must leave the device context before it is destroyed at the end of the method.
        dc.SelectObject(oldPen);
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        for (const auto& [pane, rect] : Tabs()) {
            CRect tab = rect;
            dc.FillSolidRect(&tab, pane == m_pSelected ? CXTPPaintManager::HighlightBackground()
                                                       : CXTPPaintManager::BarBackground());
            dc.Draw3dRect(&tab, CXTPPaintManager::BarBorder(), CXTPPaintManager::BarBorder());
            tab.DeflateRect(3, 0);
            dc.DrawText(pane->m_strTitle, &tab,
                        DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
        }
        if (oldFont)
            dc.SelectObject(oldFont->m_hObject);
    }

    void OnPress(CPoint point) {
        if (CloseButtonRect().PtInRect(point)) {
            // A press on the button is used up even when the pane may not be closed, so it never
            // falls through to the tabs or the edge.
            if (m_pSelected && !(m_pSelected->m_dwOptions & xtpPaneNoCloseable))
                m_pManager->ClosePane(m_pSelected);
            return;
        }
        for (const auto& [pane, rect] : Tabs())
            if (rect.PtInRect(point)) {
                m_pManager->ShowPane(pane);
                return;
            }
        if (SizingRect().PtInRect(point)) {
            m_bSizing = true;
            m_ptSizingStart = point;
            m_rectTracker = SizingRect();
            SetCapture();
            // The bar is drawn for the first time here; TrackSizing and EndSizing rely on it being
            // on screen, as they begin by toggling it off.
            ui::OverlayToggleInvertRect(m_hWnd, m_rectTracker);
        }
    }

    // The size the place gets with the edge dragged to the point.
    int SizeFor(CPoint point) const {
        // Left and top places grow as the pointer moves right or down, the others as it moves left
        // or up. A right-hand place of 200 dragged from x = 2 to x = -48 has a delta of -50 and
        // becomes 250.
        const int delta = Horizontal() ? point.x - m_ptSizingStart.x : point.y - m_ptSizingStart.y;
        const bool growsWithDelta = m_direction == xtpPaneDockLeft || m_direction == xtpPaneDockTop;
        return std::max<int>(kMinimumSize, m_size + (growsWithDelta ? delta : -delta));
    }

    // Only the bar moves during the drag: it is toggled off at its old rectangle and on at the new
    // one. The place itself is resized in EndSizing.
    void TrackSizing(CPoint point) {
        ui::OverlayToggleInvertRect(m_hWnd, m_rectTracker);
        m_rectTracker = SizingRect();
        if (Horizontal())
            m_rectTracker.OffsetRect(point.x - m_ptSizingStart.x, 0);
        else
            m_rectTracker.OffsetRect(0, point.y - m_ptSizingStart.y);
        ui::OverlayToggleInvertRect(m_hWnd, m_rectTracker);
    }

    void EndSizing(CPoint point, bool accept) {
        // Cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED, which
        // would otherwise end the drag a second time and toggle the bar again.
        m_bSizing = false;
        ui::OverlayToggleInvertRect(m_hWnd, m_rectTracker);
        if (GetCapture() == this)
            ReleaseCapture();
        if (!accept)
            return;
        // SizeFor measures from the old m_size, so the new one is stored only once, when the drag
        // is accepted.
        m_size = SizeFor(point);
        m_pManager->RecalcFrameLayout();
    }
};

void CXTPDockingPane::SetTitle(LPCSTR title) {
    m_strTitle = title ? title : "";
    if (m_pContainer && m_pContainer->m_hWnd)
        m_pContainer->Invalidate(TRUE);
}

// A null window makes the pane forget its handle. Without a place the handle is only remembered;
// ShowPane adopts the window later if its parent is not the pane's place.
void CXTPDockingPane::Attach(CWnd* wnd) {
    m_hWndChild = wnd ? wnd->m_hWnd : nullptr;
    if (!m_hWndChild || !m_pContainer || !m_pContainer->m_hWnd)
        return;
    // SetParent doesn't change styles, so a top-level window must first be turned into a child,
    // without its own caption and frame.
    CWnd::ModifyStyle(m_hWndChild, WS_POPUP | WS_CAPTION | WS_THICKFRAME, WS_CHILD, 0);
    ::SetParent(m_hWndChild, m_pContainer->m_hWnd);
    m_pContainer->Update();
}

CWnd* CXTPDockingPane::GetChild() const {
    return m_hWndChild && ::IsWindow(m_hWndChild) ? CWnd::FromHandle(m_hWndChild) : nullptr;
}

// True only for the open pane in front; an open pane behind another tab is not selected.
BOOL CXTPDockingPane::IsSelected() const {
    return !m_bClosed && m_pContainer && m_pContainer->m_pSelected == this;
}

void CXTPDockingPane::Select() {
    if (m_pManager)
        m_pManager->ShowPane(this);
}

void CXTPDockingPane::Close() {
    if (m_pManager)
        m_pManager->ClosePane(this);
}

XTPDockingPaneDirection CXTPDockingPane::GetDirection() const {
    return m_pContainer ? m_pContainer->m_direction : xtpPaneDockLeft;
}

CXTPDockingPaneManager::CXTPDockingPaneManager() = default;

CXTPDockingPaneManager::~CXTPDockingPaneManager() {
    // The places are windows of the site; they go with it, or now.
    const std::vector<CXTPDockingPaneContainer*> containers = m_containers;
    // Walks a copy, because DestroyWindow leads to PostNcDestroy, which removes the place from
    // m_containers. The panes are still alive here, as members are destroyed after the
    // destructor's body.
    for (CXTPDockingPaneContainer* container : containers)
        if (container->m_hWnd)
            container->DestroyWindow();
}

BOOL CXTPDockingPaneManager::InstallDockingPanes(CWnd* site) {
    m_pSite = site;
    return site != nullptr;
}

CXTPDockingPane* CXTPDockingPaneManager::CreatePane(UINT id, CRect rect,
                                                    XTPDockingPaneDirection direction,
                                                    CXTPDockingPaneBase* neighbour) {
    // Ids must be unique: FindPane looks panes up by id, and the saved state is keyed by it.
    if (!m_pSite || FindPane(id))
        return nullptr;
    // Only the rectangle's extent across the edge matters: 200 by 600 docked left gives a width of
    // 200, docked at the top a height of 600.
    const bool horizontal = direction == xtpPaneDockLeft || direction == xtpPaneDockRight;
    auto* container =
        new CXTPDockingPaneContainer(this, direction, horizontal ? rect.Width() : rect.Height());
    const UINT containerId = kFirstContainerId + static_cast<UINT>(m_containers.size());
    if (!container->CreateIn(m_pSite, containerId)) {
        delete container;
        return nullptr;
    }
    m_containers.push_back(container);
    // A place beside the neighbour's is laid out right after it.
    if (auto* other = dynamic_cast<CXTPDockingPane*>(neighbour); other && other->m_pContainer)
        container->SetWindowPos(other->m_pContainer, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    auto pane = std::make_unique<CXTPDockingPane>();
    pane->m_nID = id;
    // The pane's id is also the id of its string resource, whose first part is the title.
    pane->m_strTitle = AfxExtractSubString(AfxLoadString(id), 0);
    pane->m_pManager = this;
    pane->m_pContainer = container;
    container->m_panes.push_back(pane.get());
    container->m_pSelected = pane.get();
    // Taken before the move below empties the unique_ptr; the manager keeps ownership of what is
    // returned.
    CXTPDockingPane* created = pane.get();
    m_panes.push_back(std::move(pane));
    container->Update();
    RecalcFrameLayout();
    return created;
}

void CXTPDockingPaneManager::AttachPane(CXTPDockingPaneBase* paneBase, CXTPDockingPaneBase* toBase) {
    auto* pane = dynamic_cast<CXTPDockingPane*>(paneBase);
    auto* to = dynamic_cast<CXTPDockingPane*>(toBase);
    // Nothing to do when the two panes already share a place; this also keeps a pane from being
    // listed twice there.
    if (!pane || !to || pane == to || !to->m_pContainer || pane->m_pContainer == to->m_pContainer)
        return;
    CXTPDockingPaneContainer* old = pane->m_pContainer;
    if (old) {
        old->m_panes.erase(std::remove(old->m_panes.begin(), old->m_panes.end(), pane),
                           old->m_panes.end());
        if (old->m_pSelected == pane)
            old->m_pSelected = nullptr;
    }
    pane->m_pContainer = to->m_pContainer;
    to->m_pContainer->m_panes.push_back(pane);
    // The window moves to the new place before the old one may be destroyed; otherwise it would be
    // destroyed along with its parent.
    if (pane->m_hWndChild && ::IsWindow(pane->m_hWndChild))
        ::SetParent(pane->m_hWndChild, to->m_pContainer->m_hWnd);
    // A place left without panes goes.
    if (old && old->m_panes.empty())
        old->DestroyWindow();
    else if (old)
        old->Update();
    // A closed pane joins the place without taking the front from the pane shown there.
    if (!pane->m_bClosed)
        to->m_pContainer->m_pSelected = pane;
    to->m_pContainer->Update();
    RecalcFrameLayout();
}

CXTPDockingPane* CXTPDockingPaneManager::FindPane(UINT id) const {
    for (const auto& pane : m_panes)
        if (pane->m_nID == id)
            return pane.get();
    return nullptr;
}

// Gives at most one pane per place, since IsSelected holds only for the one in front.
std::vector<CXTPDockingPane*> CXTPDockingPaneManager::GetShownPanes() const {
    std::vector<CXTPDockingPane*> shown;
    for (const auto& pane : m_panes)
        if (pane->IsSelected())
            shown.push_back(pane.get());
    return shown;
}

// Sends the message and waits, so the site's answer can decide what happens next. Without a site
// window the result is 0.
LRESULT CXTPDockingPaneManager::Notify(WPARAM code, CXTPDockingPane* pane) {
    if (!m_pSite || !m_pSite->m_hWnd)
        return 0;
    return m_pSite->SendMessage(XTPWM_DOCKINGPANE_NOTIFY, code, reinterpret_cast<LPARAM>(pane));
}

void CXTPDockingPaneManager::ShowPane(UINT id) {
    ShowPane(FindPane(id));
}

void CXTPDockingPaneManager::ShowPane(CXTPDockingPane* pane) {
    // A pane already in front is left alone, and the site gets no notification for it.
    if (!pane || !pane->m_pContainer || pane->IsSelected())
        return;
    // The site hears of it first: it may attach the pane's window now.
    Notify(XTP_DPN_SHOWWINDOW, pane);
    pane->m_bClosed = FALSE;
    pane->m_pContainer->m_pSelected = pane;
    // Covers a window whose parent is still another one, such as one attached before the pane had
    // this place; a window the site has just attached is already right.
    if (pane->m_hWndChild && ::IsWindow(pane->m_hWndChild) &&
        ::GetParent(pane->m_hWndChild) != pane->m_pContainer->m_hWnd)
        pane->Attach(CWnd::FromHandle(pane->m_hWndChild));
    pane->m_pContainer->Update();
    RecalcFrameLayout();
}

void CXTPDockingPaneManager::ClosePane(UINT id) {
    ClosePane(FindPane(id));
}

// The pane object and its window handle are kept, so ShowPane can bring the pane back.
void CXTPDockingPaneManager::ClosePane(CXTPDockingPane* pane) {
    if (!pane || pane->m_bClosed)
        return;
    // The site can refuse, so the pane's state must not change before this answer.
    if (Notify(XTP_DPN_CLOSEPANE, pane) == XTP_ACTION_NOCLOSE)
        return;
    pane->m_bClosed = TRUE;
    if (pane->m_hWndChild && ::IsWindow(pane->m_hWndChild))
        ::ShowWindow(pane->m_hWndChild, SW_HIDE);
    if (pane->m_pContainer) {
        // Left empty so that Update brings the first pane still open to the front, or hides the
        // place.
        if (pane->m_pContainer->m_pSelected == pane)
            pane->m_pContainer->m_pSelected = nullptr;
        pane->m_pContainer->Update();
    }
    RecalcFrameLayout();
}

BOOL CXTPDockingPaneManager::IsPaneClosed(UINT id) const {
    CXTPDockingPane* pane = FindPane(id);
    return !pane || pane->m_bClosed;
}

// Unlike ClosePane, this asks nobody and frees the pane; the caller's pointer is invalid
// afterwards.
void CXTPDockingPaneManager::DestroyPane(CXTPDockingPane* pane) {
    if (!pane)
        return;
    if (CXTPDockingPaneContainer* container = pane->m_pContainer) {
        container->m_panes.erase(
            std::remove(container->m_panes.begin(), container->m_panes.end(), pane),
            container->m_panes.end());
        if (container->m_pSelected == pane)
            container->m_pSelected = nullptr;
        // Destroying the window also deletes the container, which must not be touched after this.
        if (container->m_panes.empty())
            container->DestroyWindow();
        else
            container->Update();
    }
    // Comes after the place has dropped its pointer, because erasing the entry frees the pane.
    m_panes.erase(std::remove_if(m_panes.begin(), m_panes.end(),
                                 [pane](const auto& owned) { return owned.get() == pane; }),
                  m_panes.end());
    RecalcFrameLayout();
}

void CXTPDockingPaneManager::RecalcFrameLayout() {
    if (!m_pSite || !m_pSite->m_hWnd)
        return;
    // A frame has its own layout; for other sites the places take their strips and the child with
    // id AFX_IDW_PANE_FIRST gets the rest.
    if (auto* frame = dynamic_cast<CFrameWnd*>(m_pSite)) {
        frame->RecalcLayout();
        return;
    }
    m_pSite->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST);
}

// Writes one entry per pane as closed, size, selected: "0,240,1" is an open pane in front in a
// place of size 240. Which panes share a place is not stored, so the program must create and
// attach them before LoadState.
BOOL CXTPDockingPaneManager::SaveState(LPCSTR section) const {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    BOOL ok = TRUE;
    for (const auto& pane : m_panes) {
        CString key;
        key.Format("Pane%u", pane->m_nID);
        CString value;
        value.Format("%d,%d,%d", pane->m_bClosed ? 1 : 0,
                     pane->m_pContainer ? pane->m_pContainer->m_size : 0,
                     pane->IsSelected() ? 1 : 0);
        // The write comes before "&& ok", so one failure doesn't stop the remaining panes from
        // being saved.
        ok = app->WriteProfileString(section, key, value) && ok;
    }
    return ok;
}

// Returns FALSE when no pane has a usable entry; panes without one keep their current state.
BOOL CXTPDockingPaneManager::LoadState(LPCSTR section) {
    CWinApp* app = AfxGetApp();
    if (!app)
        return FALSE;
    BOOL found = FALSE;
    // Closing first, then showing, so that the selected tab of a place wins.
    struct Saved {
        CXTPDockingPane* pane;
        bool closed;
        int size;
        bool selected;
    };
    std::vector<Saved> states;
    for (const auto& pane : m_panes) {
        CString key;
        key.Format("Pane%u", pane->m_nID);
        // A value that is not ours is left alone: the pane keeps its place.
        unsigned fields[3] = {};
        if (!ParseProfileFields(app->GetProfileString(section, key, ""), fields, 3) ||
            fields[0] > 1 || fields[2] > 1)
            continue;
        // The unsigned size is limited before the cast, so a huge value can't turn into a negative
        // int: 5000 becomes 4096.
        const Saved state{pane.get(), fields[0] == 1, static_cast<int>(std::min(fields[1], 4096u)),
                          fields[2] == 1};
        states.push_back(state);
        found = TRUE;
    }
    for (const Saved& state : states) {
        // A size below the minimum is ignored, such as the 0 that SaveState writes for a pane
        // without a place.
        if (state.pane->m_pContainer && state.size >= kMinimumSize)
            state.pane->m_pContainer->m_size = state.size;
        // Goes through ClosePane, so the site is notified and may still refuse.
        if (state.closed)
            ClosePane(state.pane);
    }
    // For two open panes in one place, B behind A, this pass brings B to the front and the next
    // one puts A before it, leaving both open with A selected.
    for (const Saved& state : states)
        if (!state.closed && !state.selected)
            ShowPane(state.pane);
    for (const Saved& state : states)
        if (!state.closed && state.selected)
            ShowPane(state.pane);
    // Applies the restored sizes even when no pane had to be closed or shown.
    RecalcFrameLayout();
    return found;
}
