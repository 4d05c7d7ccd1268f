// CMainFrame: the application's top-level window. An MDI frame with the command bars (menu bar,
// common and maintenance toolbars), the status bar, the tab workspace over the MDI client area
// and the document switch bar "文件切换". It handles the themes, the tab-group commands of the
// "窗口(&W)" menu, the help commands, the welcome screen and the customize dialog; every other
// command reaches the active document window through the framework's routing.
//
// The status bar says what becomes of every print job, whichever window printed it (a view's
// "打印", the printing desk, a preview): its start, then the file written, the printer and job
// number its queue gave it, or why it did not reach its printer. The window that printed says a
// failure in a message as well.
//
// What is typed is part of the estimate before anything else happens: a command from a menu, a
// key or a toolbar, closing the program and changing the document window first end the edit
// under way in the active document window (CViewHost::EndEditUnderWay); when its text is
// refused, the command or change does not take place. Only the commands that work on the text
// being typed (cut, copy, paste, undo) leave the edit as it is.
#pragma once

#include "app/shell/DocTabBar.h"

#include "platform/kit/CommandBars.h"
#include "platform/kit/TabClient.h"
#include "platform/ui/Window.h"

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

    // Ends the edit under way in the active document window; FALSE when its text was refused.
    bool EndEditUnderWay();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    DECLARE_MESSAGE_MAP()
    // The document windows' area keeps room for a document's tree, view and pane: the frame is
    // never made smaller than that below its menu bar, toolbars and status bar.
    CSize GetMinimumPaneSize() override;
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnClose();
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
    // The input method stopped answering or answers again: the status bar says so.
    LRESULT OnInputMethodNotice(WPARAM answers, LPARAM);

private:
    void RunWorkspaceCommand(UINT id);
    // Whether the command from a menu, key or button ends the edit under way before it runs.
    bool EndsEditFirst(WPARAM wParam);
    // Another document window is made active only once the active one's edit has ended.
    LRESULT ClientMessage(HWND client, UINT message, WPARAM wParam, LPARAM lParam);

    CDocTabBar m_wndDocTabBar;
    CXTPTabClientWnd m_wndTabClient;
    CXTPStatusBar m_wndStatusBar;
    CXTPToolBar* m_pCommonBar = nullptr;
    CXTPToolBar* m_pMaintenanceBar = nullptr;
    ::WindowProc m_clientProc; // the MDI client's procedure before ClientMessage
    int m_nPrintStartedHandler = 0;
    int m_nPrintEndedHandler = 0;
};
