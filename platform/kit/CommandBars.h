// Command bars: a frame's menu bar and toolbars, managed together.
//
// A frame of the toolkit's frame layer (CXTPFrameWnd, CXTPMDIFrameWnd) creates its command bars
// with InitCommandBars, then sets the menu bar (the frame's menu, switched by the framework as
// documents activate) and adds toolbars, each titled and loaded from a toolbar resource. The
// toolbars dock at the top or bottom of the frame, in rows; one docked at a rectangle in another's
// row shares that row. Their buttons are enabled and checked by the frame's command-UI handlers at
// idle time, and their commands go to the frame.
//
// The toolbars' layout (shown or hidden, which share a row) is read from and written to the
// profile under a name (LoadBarState, SaveBarState): one section of that name, one key per
// toolbar ("Bar" and its id, the value "visible,beside": 1 or 0, then the id of the toolbar
// whose row it shares, 0 for a row of its own).
//
// The theme (Themes.h) is process-wide; RedrawCommandBars repaints the bars after a change.
#pragma once

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Mdi.h"

#include <vector>

enum XTPBarPosition {
    xtpBarTop = 0,
    xtpBarBottom = 1,
};

// The toolkit's command that opens the customize dialog.
constexpr UINT XTP_ID_CUSTOMIZE = 35001;

class CXTPCommandBars;

// A toolbar of the command bars: a framework toolbar with a title.
class CXTPToolBar : public CToolBar {
    DECLARE_DYNAMIC(CXTPToolBar)
public:
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR title);
    XTPBarPosition GetPosition() const;
    // The dock bar it is docked in (AFX_IDW_DOCKBAR_TOP or AFX_IDW_DOCKBAR_BOTTOM).
    UINT GetDockBar() const;
    void SetVisible(BOOL visible);
    BOOL IsVisible() const;
    CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }

protected:
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class CXTPCommandBars;
    // Fly-by help: the frame's status bar gives the prompt of the button under the mouse.
    void ShowPromptAt(POINT point);
    CString m_strTitle;
    CXTPCommandBars* m_pCommandBars = nullptr;
    UINT m_nPromptShown = 0; // the button whose prompt the status bar shows; 0: none
};

// The menu bar: the frame's menu, shown by the window system above the toolbars.
class CXTPMenuBar {
public:
    const CString& GetTitle() const { return m_strTitle; }
    UINT GetMenuID() const { return m_nMenuID; }
    // The menu shown now (the active document's while one is active).
    HMENU GetMenu() const;

private:
    friend class CXTPCommandBars;
    CString m_strTitle;
    UINT m_nMenuID = 0;
    HWND m_hWndSite = nullptr;
};

class CXTPCommandBars : public CCmdTarget {
    DECLARE_DYNAMIC(CXTPCommandBars)
public:
    explicit CXTPCommandBars(CFrameWnd* site);
    ~CXTPCommandBars() override;

    CFrameWnd* GetSite() const { return m_pSite; }

    // The menu bar shows the menu resource (the frame's default menu from then on).
    CXTPMenuBar* SetMenu(LPCSTR title, UINT menuId);
    CXTPMenuBar* GetMenuBar() { return m_menuBar.m_nMenuID ? &m_menuBar : nullptr; }

    // A new toolbar, titled, docked at the edge in a row of its own; load its buttons with
    // LoadToolBar. The first toolbar has the framework's toolbar id (the "toolbar" view command
    // shows and hides it); null when the window cannot be made.
    CXTPToolBar* Add(LPCSTR title, XTPBarPosition position);
    int GetCount() const { return static_cast<int>(m_toolBars.size()); }
    CXTPToolBar* GetAt(int index) const;
    CXTPToolBar* GetToolBar(UINT id) const;
    // Docks the toolbar at the rectangle (screen coordinates) of the dock bar: beside the bar
    // whose row holds the rectangle's top.
    void DockCommandBar(CXTPToolBar* bar, const RECT* rect, UINT dockBarId);

    void RecalcFrameLayout();
    void RedrawCommandBars();

    BOOL LoadBarState(LPCSTR profileName);
    BOOL SaveBarState(LPCSTR profileName) const;

private:
    friend class CXTPToolBar;
    void Forget(CXTPToolBar* bar);

    CFrameWnd* m_pSite;
    CXTPMenuBar m_menuBar;
    std::vector<CXTPToolBar*> m_toolBars; // windows: they delete themselves with their window
    int m_nThemeListener = 0;
};

// The toolkit's frame layer: a frame that owns command bars. Base is CFrameWnd or CMDIFrameWnd.
template <class Base> class CXTPFrameWndBase : public Base {
public:
    ~CXTPFrameWndBase() override { delete m_pCommandBars; }

    // Creates the command bars (once); FALSE when they cannot be made.
    BOOL InitCommandBars() {
        if (!m_pCommandBars && this->m_hWnd)
            m_pCommandBars = new CXTPCommandBars(this);
        return m_pCommandBars != nullptr;
    }
    CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The command bars go with the frame's window; the toolbars are gone by then.
        if (message == WM_DESTROY) {
            delete m_pCommandBars;
            m_pCommandBars = nullptr;
        }
        return Base::WindowProc(message, wParam, lParam);
    }

    CXTPCommandBars* m_pCommandBars = nullptr;
};

class CXTPFrameWnd : public CXTPFrameWndBase<CFrameWnd> {
    DECLARE_DYNCREATE(CXTPFrameWnd)
};

class CXTPMDIFrameWnd : public CXTPFrameWndBase<CMDIFrameWnd> {
    DECLARE_DYNCREATE(CXTPMDIFrameWnd)
public:
    // The workspace commands go first to the MDI client's window object (the tab workspace).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // A document's new title shows on its tab too.
    void OnUpdateFrameTitle(BOOL addToTitle) override;

private:
    CString m_strTabTitles; // the document windows' titles the tabs show now
};

// The toolkit's status bar: the framework's.
class CXTPStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CXTPStatusBar)
};
