// The multiple-document interface: an MDI frame whose client area is the MDI client window, and
// the MDI child frames inside it, one per document window.
//
// The MDI client window (class "MDICLIENT") keeps its children in activation order; one is the
// active child. Activating a child (a click in it, MDIActivate, WM_MDIACTIVATE to the client)
// tells the child that loses and the child that gains (WM_MDIACTIVATE: wParam the one losing,
// lParam the one gaining), brings it to the top and gives it the focus; the frame then shows the
// active document's menu (its template's shared menu) and title, or its own menu when no child
// is left. Maximized children fill the client area.
//
// The MDI frame routes a command first to its active child frame (and so to the child's view
// and document), then to its own map; a child's accelerators reach the MDI frame.
#pragma once

#include "platform/mfc/Frame.h"

class CMDIChildWnd;

// Messages of the MDI client window.
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224; // wParam: the child; lParam: TRUE for the previous one
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229; // lParam: BOOL* maximized
constexpr UINT WM_MDISETMENU = 0x0230;
constexpr UINT WM_MDIREFRESHMENU = 0x0234;
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
// The client tells its frame that the active child changed (wParam: the new one or null).
constexpr UINT WM_MDICHILDACTIVATED = 0x0377;
// A child tells the client that it is going away (wParam: the child), while it still exists.
constexpr UINT WM_MDICHILDGONE = 0x0378;

struct MDICREATESTRUCT {
    LPCSTR szClass = nullptr;
    LPCSTR szTitle = nullptr;
    HINSTANCE hOwner = nullptr;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int cx = CW_USEDEFAULT;
    int cy = CW_USEDEFAULT;
    DWORD style = 0;
    LPARAM lParam = 0; // the creation context of a framework child
};

// The class of MDI client windows (registered on first use).
inline constexpr const char* kMdiClientClass = "MDICLIENT";
void AfxRegisterMdiClientClass();

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd() = default;

    // Creates the MDI client window as the pane AFX_IDW_PANE_FIRST.
    virtual BOOL CreateClient(LPCREATESTRUCT create, CMenu* windowMenu);
    BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context) override;

    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* child);
    void MDIRestore(CWnd* child);
    void MDITile(int how = MDITILE_HORIZONTAL);
    void MDICascade();
    // The MDI frame's menu: the one given, or the frame's own.
    CMenu* MDISetMenu(CMenu* frameMenu, CMenu* windowMenu);

    CFrameWnd* GetActiveFrame() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    void OnUpdateFrameMenu(HMENU menuAlt) override;

    HWND m_hWndMDIClient = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

    LRESULT OnChildActivated(WPARAM, LPARAM);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    BOOL OnMDIWindowCmd(UINT id);
    void OnUpdateMDIWindowCmd(CCmdUI* cmdUI);
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd() = default;

    // A child of the MDI frame's client window (the main window's when parent is null).
    virtual BOOL Create(LPCSTR className, LPCSTR title,
                        DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CMDIFrameWnd* parent = nullptr,
                        CCreateContext* context = nullptr);
    BOOL LoadFrame(UINT resourceId, DWORD style = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW |
                                                  FWS_ADDTOTITLE,
                   CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
    BOOL DestroyWindow() override;

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();

    void ActivateFrame(int cmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL addToTitle) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    HMENU m_hMenuShared = nullptr;  // the document template's menu, shown while active
    HACCEL m_hAccelShared = nullptr; // and its accelerators

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT create);
    int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);
    void OnDestroy();
    LRESULT OnMDIActivate(WPARAM deactivated, LPARAM activated);
    void OnClose();
};
