// Docking panes: windows docked at an edge of a frame (a document's child frame), each with a
// caption and a close button, several of them sharing a place as tabs.
//
// The frame installs a manager and creates panes by id with a docking direction and a size;
// AttachPane puts a pane into another's place as a further tab. A pane's content is a window the
// frame attaches (Attach), usually when the pane is first shown. Showing and closing are told to
// the frame first, with XTPWM_DOCKINGPANE_NOTIFY (wParam: the code, lParam: the pane):
// XTP_DPN_SHOWWINDOW before a pane is shown (the frame may create and attach its window then),
// XTP_DPN_CLOSEPANE before a pane is closed (answering XTP_ACTION_NOCLOSE keeps it open). A
// closed pane keeps its window, hidden.
//
// A pane keeps its size while the frame has room; in a small frame each place takes at most half
// of the room left at its edge, so that the frame's view is never squeezed out, and it takes its
// size again when the frame grows.
//
// The panes' places (open or closed, sizes, the tab shown) are kept in the profile (SaveState,
// LoadState).
#pragma once

#include "platform/mfc/Frame.h"

#include <memory>
#include <vector>

enum XTPDockingPaneDirection {
    xtpPaneDockLeft = 0,
    xtpPaneDockRight = 1,
    xtpPaneDockTop = 2,
    xtpPaneDockBottom = 3,
};

constexpr UINT XTPWM_DOCKINGPANE_NOTIFY = 35302;
constexpr WPARAM XTP_DPN_SHOWWINDOW = 1;
constexpr WPARAM XTP_DPN_RCLICK = 2;
constexpr WPARAM XTP_DPN_CLOSEPANE = 3;
constexpr LRESULT XTP_ACTION_NOCLOSE = 2;

// Pane options.
constexpr DWORD xtpPaneNoCloseable = 1;
constexpr DWORD xtpPaneNoHideable = 2;
constexpr DWORD xtpPaneNoFloatable = 4;

class CXTPDockingPaneManager;
class CXTPDockingPaneContainer;

class CXTPDockingPaneBase {
public:
    virtual ~CXTPDockingPaneBase() = default;
};

class CXTPDockingPane : public CXTPDockingPaneBase {
public:
    UINT GetID() const { return m_nID; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR title);
    // The pane's content; it becomes a child of the pane's place and fills it.
    void Attach(CWnd* wnd);
    CWnd* GetChild() const;
    void SetOptions(DWORD options) { m_dwOptions = options; }
    DWORD GetOptions() const { return m_dwOptions; }
    BOOL IsClosed() const { return m_bClosed; }
    // Shown in its place (open and its tab the selected one).
    BOOL IsSelected() const;
    void Select();
    void Close();
    XTPDockingPaneDirection GetDirection() const;
    CXTPDockingPaneManager* GetDockingPaneManager() const { return m_pManager; }

private:
    friend class CXTPDockingPaneManager;
    friend class CXTPDockingPaneContainer;
    UINT m_nID = 0;
    CString m_strTitle;
    HWND m_hWndChild = nullptr;
    DWORD m_dwOptions = 0;
    BOOL m_bClosed = FALSE;
    CXTPDockingPaneManager* m_pManager = nullptr;
    CXTPDockingPaneContainer* m_pContainer = nullptr;
};

class CXTPDockingPaneManager : public CObject {
public:
    CXTPDockingPaneManager();
    ~CXTPDockingPaneManager() override;

    // The frame whose edges the panes take; it receives the notifications.
    BOOL InstallDockingPanes(CWnd* site);
    CWnd* GetSite() const { return m_pSite; }
    void SetTheme(int theme) { m_nTheme = theme; }
    int GetCurrentTheme() const { return m_nTheme; }

    // A pane docked at the edge (beside the neighbour's place when one is given), open, titled
    // with the string of its id. The rectangle's width (left, right) or height (top, bottom) is
    // the pane's size.
    CXTPDockingPane* CreatePane(UINT id, CRect rect, XTPDockingPaneDirection direction,
                                CXTPDockingPaneBase* neighbour = nullptr);
    // Moves the pane into the other's place as a further tab.
    void AttachPane(CXTPDockingPaneBase* pane, CXTPDockingPaneBase* to);
    CXTPDockingPane* FindPane(UINT id) const;
    int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
    // The panes shown in their places (open, their tab the selected one), in creation order.
    std::vector<CXTPDockingPane*> GetShownPanes() const;

    void ShowPane(UINT id);
    void ShowPane(CXTPDockingPane* pane);
    void ClosePane(UINT id);
    void ClosePane(CXTPDockingPane* pane);
    BOOL IsPaneClosed(UINT id) const;
    void DestroyPane(CXTPDockingPane* pane);

    // The panes' places, open or closed, sizes and selected tabs, under the profile's section.
    BOOL SaveState(LPCSTR section) const;
    BOOL LoadState(LPCSTR section);

    // Lays the site out again (the panes' places change).
    void RecalcFrameLayout();

private:
    friend class CXTPDockingPane;
    friend class CXTPDockingPaneContainer;
    LRESULT Notify(WPARAM code, CXTPDockingPane* pane);

    CWnd* m_pSite = nullptr;
    int m_nTheme = 0;
    std::vector<std::unique_ptr<CXTPDockingPane>> m_panes;
    std::vector<CXTPDockingPaneContainer*> m_containers; // windows: they delete themselves
};
