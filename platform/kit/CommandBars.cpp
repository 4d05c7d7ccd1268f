/*
 * Creates a frame's toolbars, sets its menu, repaints them when the theme changes and keeps the
 * toolbars' layout in the profile. Toolbars delete themselves with their windows while
 * CXTPCommandBars holds plain pointers to them, so each side clears its link when it goes:
 * PostNcDestroy calls Forget, and the destructor nulls the bars' back pointers. The site frame
 * needs a window before SetMenu or Add can work. LoadBarState finds toolbars by id, so they must
 * be added before it runs. The MDI frame also routes workspace commands and repaints the tabs when
 * titles change.
 */
#include "platform/kit/CommandBars.h"

#include "platform/kit/KitResources.h"
#include "platform/kit/ProfileFields.h"
#include "platform/kit/TabClient.h"
#include "platform/kit/Themes.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Input.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CXTPToolBar, CToolBar)
IMPLEMENT_DYNAMIC(CXTPCommandBars, CCmdTarget)
IMPLEMENT_DYNCREATE(CXTPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CXTPMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNAMIC(CXTPStatusBar, CStatusBar)

namespace {

// The ids of the toolbars after the first, which has the framework's toolbar id.
constexpr UINT kFirstFurtherBarId = 0xE810;
// The range holds 112 ids; once they and the framework's id are taken, Add returns null.
constexpr UINT kLastFurtherBarId = 0xE87F;

} // namespace

void CXTPToolBar::SetTitle(LPCSTR title) {
    m_strTitle = title ? title : "";
    if (m_hWnd)
        SetWindowText(m_strTitle);
}

XTPBarPosition CXTPToolBar::GetPosition() const {
    return (m_dwStyle & CBRS_ALIGN_BOTTOM) ? xtpBarBottom : xtpBarTop;
}

UINT CXTPToolBar::GetDockBar() const {
    return GetPosition() == xtpBarBottom ? AFX_IDW_DOCKBAR_BOTTOM : AFX_IDW_DOCKBAR_TOP;
}

void CXTPToolBar::SetVisible(BOOL visible) {
    if (m_pDockSite)
        m_pDockSite->ShowControlBar(this, visible, FALSE);
    else if (m_hWnd)
        ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
}

BOOL CXTPToolBar::IsVisible() const {
    return CToolBar::IsVisible();
}

// The status bar describes the button the mouse rests on, disabled ones too, as it describes a
// menu item (the command's prompt, before the line break of its string); it says the idle text
// again once the mouse is off the buttons.
LRESULT CXTPToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The base class goes first and may end the window, hence the checks of m_hWnd after it.
    const LRESULT result = CToolBar::WindowProc(message, wParam, lParam);
    if (message == WM_MOUSEMOVE && m_hWnd)
        ShowPromptAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    else if (message == WM_MOUSELEAVE && m_hWnd)
        ShowPromptAt(POINT{-1, -1});
    return result;
}

void CXTPToolBar::ShowPromptAt(POINT point) {
    CFrameWnd* frame = m_pDockSite ? m_pDockSite : GetTopLevelFrame();
    if (!(m_dwStyle & CBRS_FLYBY) || !frame || !frame->m_hWnd)
        return;
    // TB_HITTEST gives a negative index on a separator or outside the buttons, so id 0 stands for
    // no button; the point (-1, -1) sent on WM_MOUSELEAVE ends up there too.
    const int index =
        static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&point)));
    const UINT id = index >= 0 ? GetItemID(index) : 0;
    // Mouse moves within one button stop here, so the frame gets a message only when the button
    // changes.
    if (id == m_nPromptShown)
        return;
    m_nPromptShown = id;
    if (id) {
        // The bar hears when the mouse leaves it, over a disabled button too.
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        TrackMouseEvent(&track);
    }
    frame->SendMessage(WM_SETMESSAGESTRING, id ? id : AFX_IDS_IDLEMESSAGE);
}

// Forget comes first: the base class deletes an auto-delete bar, and no member may be read after
// that.
void CXTPToolBar::PostNcDestroy() {
    if (m_pCommandBars)
        m_pCommandBars->Forget(this);
    CToolBar::PostNcDestroy();
}

HMENU CXTPMenuBar::GetMenu() const {
    return m_hWndSite ? ::GetMenu(m_hWndSite) : nullptr;
}

CXTPCommandBars::CXTPCommandBars(CFrameWnd* site) : m_pSite(site) {
    XTPEnsureResources();
    m_menuBar.m_hWndSite = site ? site->m_hWnd : nullptr;
    // The listener captures this object, so the destructor has to remove it.
    m_nThemeListener = CXTPPaintManager::AddListener([this] { RedrawCommandBars(); });
}

CXTPCommandBars::~CXTPCommandBars() {
    CXTPPaintManager::RemoveListener(m_nThemeListener);
    // The toolbars may outlive this object: with the pointer cleared, their PostNcDestroy does not
    // call Forget on a deleted object.
    for (CXTPToolBar* bar : m_toolBars)
        bar->m_pCommandBars = nullptr;
}

// When the frame already has a default menu nothing is loaded, and only the title and id are
// recorded. A failed load returns before either is changed.
CXTPMenuBar* CXTPCommandBars::SetMenu(LPCSTR title, UINT menuId) {
    if (!m_pSite || !m_pSite->m_hWnd)
        return nullptr;
    // The frame loaded from the same resource already shows this menu.
    if (m_menuBar.m_nMenuID != menuId && !m_pSite->m_hMenuDefault) {
        HMENU menu = AfxLoadMenu(menuId);
        if (!menu)
            return nullptr;
        m_pSite->m_hMenuDefault = menu;
        m_pSite->OnUpdateFrameMenu(nullptr);
    }
    m_menuBar.m_strTitle = title ? title : "";
    m_menuBar.m_nMenuID = menuId;
    return &m_menuBar;
}

CXTPToolBar* CXTPCommandBars::Add(LPCSTR title, XTPBarPosition position) {
    if (!m_pSite || !m_pSite->m_hWnd)
        return nullptr;
    UINT id = AFX_IDW_TOOLBAR;
    // The frame's own list is asked as well, because GetDlgItem finds only direct children and a
    // docked bar is a child of its dock bar. The first bar gets AFX_IDW_TOOLBAR, the next 0xE810,
    // then 0xE811.
    while (m_pSite->GetControlBar(id) || ::GetDlgItem(m_pSite->m_hWnd, static_cast<int>(id))) {
        id = id == AFX_IDW_TOOLBAR ? kFirstFurtherBarId : id + 1;
        if (id > kLastFurtherBarId)
            return nullptr;
    }
    auto* bar = new CXTPToolBar;
    const DWORD align = position == xtpBarBottom ? CBRS_ALIGN_BOTTOM : CBRS_ALIGN_TOP;
    if (!bar->CreateEx(m_pSite, TBSTYLE_FLAT,
                       WS_CHILD | WS_VISIBLE | align | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_GRIPPER,
                       CRect(0, 0, 0, 0), id)) {
        delete bar;
        return nullptr;
    }
    // Set only after creation has succeeded: until then Add deletes the bar itself, and afterwards
    // the end of the window does.
    bar->m_bAutoDelete = TRUE;
    bar->m_pCommandBars = this;
    bar->SetTitle(title);
    bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    m_toolBars.push_back(bar);
    m_pSite->DockControlBar(bar, position == xtpBarBottom ? AFX_IDW_DOCKBAR_BOTTOM
                                                          : AFX_IDW_DOCKBAR_TOP);
    return bar;
}

CXTPToolBar* CXTPCommandBars::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_toolBars[static_cast<size_t>(index)];
}

CXTPToolBar* CXTPCommandBars::GetToolBar(UINT id) const {
    for (CXTPToolBar* bar : m_toolBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

void CXTPCommandBars::DockCommandBar(CXTPToolBar* bar, const RECT* rect, UINT dockBarId) {
    if (m_pSite && bar)
        m_pSite->DockControlBar(bar, dockBarId, rect);
}

void CXTPCommandBars::RecalcFrameLayout() {
    if (m_pSite && m_pSite->m_hWnd)
        m_pSite->RecalcLayout();
}

void CXTPCommandBars::RedrawCommandBars() {
    for (CXTPToolBar* bar : m_toolBars)
        if (bar->m_hWnd)
            bar->Invalidate(TRUE);
    if (m_pSite && m_pSite->m_hWnd) {
        ::DrawMenuBar(m_pSite->m_hWnd);
        // The frame's other parts that paint with the theme (the tab workspace, panes).
        m_pSite->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
    }
}

void CXTPCommandBars::Forget(CXTPToolBar* bar) {
    m_toolBars.erase(std::remove(m_toolBars.begin(), m_toolBars.end(), bar), m_toolBars.end());
}

// A visible toolbar 59392 in a row of its own is saved under Bar59392 as 1,0; a visible toolbar
// 59408 sharing its row is saved as 1,59392.
BOOL CXTPCommandBars::SaveBarState(LPCSTR profileName) const {
    CWinApp* app = AfxGetApp();
    if (!app || !profileName)
        return FALSE;
    BOOL ok = TRUE;
    for (CXTPToolBar* bar : m_toolBars) {
        if (!bar->m_hWnd)
            continue;
        CString key, value;
        key.Format("Bar%u", static_cast<UINT>(bar->GetDlgCtrlID()));
        const UINT beside = bar->m_pDockedBeside && bar->m_pDockedBeside->m_hWnd
                                ? static_cast<UINT>(bar->m_pDockedBeside->GetDlgCtrlID())
                                : 0;
        value.Format("%d,%u", bar->IsVisible() ? 1 : 0, beside);
        // The write stands before ok, so one failure does not keep the other bars from being
        // saved.
        ok = app->WriteProfileString(profileName, key, value) && ok;
    }
    return ok;
}

// TRUE means at least one toolbar had a readable value. A saved neighbour that is gone or on the
// other edge leaves the bar's row as it was, but the visibility still applies.
BOOL CXTPCommandBars::LoadBarState(LPCSTR profileName) {
    CWinApp* app = AfxGetApp();
    if (!app || !profileName || !m_pSite)
        return FALSE;
    BOOL found = FALSE;
    for (CXTPToolBar* bar : m_toolBars) {
        if (!bar->m_hWnd)
            continue;
        CString key;
        key.Format("Bar%u", static_cast<UINT>(bar->GetDlgCtrlID()));
        const CString value = app->GetProfileString(profileName, key, "");
        // A value that is not ours is left alone: the bar keeps its place.
        unsigned fields[2] = {};
        if (!ParseProfileFields(value, fields, 2) || fields[0] > 1)
            continue;
        const unsigned visible = fields[0];
        const unsigned beside = fields[1];
        found = TRUE;
        bar->ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
        // Only a bar of the same edge, not itself and not sharing this bar's row through it.
        CXTPToolBar* neighbour = beside ? GetToolBar(beside) : nullptr;
        const bool usable = neighbour && neighbour != bar &&
                            neighbour->GetPosition() == bar->GetPosition() &&
                            neighbour->m_pDockedBeside != bar;
        if (!beside || usable) {
            bar->m_pDockedBeside = beside ? neighbour : nullptr;
            if (neighbour) {
                // Bars of a row are laid out in list order: the bar follows its neighbour.
                auto& bars = m_pSite->m_listControlBars;
                // Erased before the neighbour is looked up, as erasing shifts the entries: in the
                // list 1, 2, 3, putting 1 beside 3 gives 2, 3, 1.
                bars.erase(std::remove(bars.begin(), bars.end(), bar), bars.end());
                bars.insert(std::find(bars.begin(), bars.end(), neighbour) + 1, bar);
            }
        }
    }
    RecalcFrameLayout();
    return found;
}

BOOL CXTPMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra,
                               AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The test relies on the workspace ids forming one range. A command the workspace does not
    // handle takes the frame's usual route.
    if (nID >= XTP_ID_WORKSPACE_MOVEPREVIOUS && nID <= XTP_ID_WORKSPACE_NEWVERTICAL) {
        CWnd* workspace = CWnd::FromHandlePermanent(m_hWndMDIClient);
        if (workspace && workspace->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    return CXTPFrameWndBase<CMDIFrameWnd>::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CXTPMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CXTPFrameWndBase<CMDIFrameWnd>::OnUpdateFrameTitle(addToTitle);
    if (!m_hWndMDIClient)
        return;
    // The titles are brought up to date at every idle time: the tabs are repainted only when
    // one changed, or the painting would wake the idle time again, for ever.
    CString titles;
    // The line break keeps titles apart: without it "ab", "c" and "a", "bc" would look the same.
    // Children come in Z order, so bringing another document to the front changes the string too.
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        titles += ui::GetWindowText(child) + "\n";
    if (titles == m_strTabTitles)
        return;
    m_strTabTitles = titles;
    ::InvalidateRect(m_hWndMDIClient, nullptr, FALSE);
}
