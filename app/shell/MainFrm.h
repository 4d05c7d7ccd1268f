// CMainFrame: the application's top-level window. An MDI frame with the command bars (menu bar,
// common and maintenance toolbars), the status bar, the tab workspace over the MDI client area
// and the document switch bar "文件切换". It handles the themes, the tab-group commands of the
// "窗口(&W)" menu, the help commands, the welcome screen and the customize dialog; every other
// command reaches the active document window through the framework's routing.
#pragma once

#include "app/shell/DocTabBar.h"

#include "platform/kit/CommandBars.h"
#include "platform/kit/TabClient.h"

class CMainFrame : public CXTPMDIFrameWnd {
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    CDocTabBar& GetDocTabBar() { return m_wndDocTabBar; }
    CXTPTabClientWnd& GetWorkspace() { return m_wndTabClient; }
    CXTPStatusBar& GetStatusBar() { return m_wndStatusBar; }
    CXTPToolBar* GetCommonBar() const { return m_pCommonBar; }
    CXTPToolBar* GetMaintenanceBar() const { return m_pMaintenanceBar; }

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTheme(UINT id);
    void OnUpdateTheme(CCmdUI* cmdUI);
    void OnWindowVertical();
    void OnWindowHorizontal();
    void OnWindowMerge();
    void OnUpdateWindowVertical(CCmdUI* cmdUI);
    void OnUpdateWindowHorizontal(CCmdUI* cmdUI);
    void OnUpdateWindowMerge(CCmdUI* cmdUI);
    void OnHelpManual();
    void OnHelpHomePage();
    void OnHelpMail();
    void OnHelpWelcome();
    void OnCustomize();

private:
    void RunWorkspaceCommand(UINT id);

    CDocTabBar m_wndDocTabBar;
    CXTPTabClientWnd m_wndTabClient;
    CXTPStatusBar m_wndStatusBar;
    CXTPToolBar* m_pCommonBar = nullptr;
    CXTPToolBar* m_pMaintenanceBar = nullptr;
};
