// Frames: top-level or MDI child windows that hold views and control bars.
//
// A frame is made from a resource number (LoadFrame: its menu, accelerators and title string)
// and a creation context that names the view class and document (OnCreateClient creates the
// view as the pane AFX_IDW_PANE_FIRST). Control bars (ControlBar.h) line the client area's
// edges; RecalcLayout gives the rest to the pane.
//
// Command routing: a frame offers a command first to its active view (which passes it on to its
// document and the document's template), then to its own message map, then to the application;
// an MDI frame (Mdi.h) first offers it to its active child frame. Command-UI updates travel the
// same way: menus are updated before they open, control bars at idle time.
//
// The status bar (the child AFX_IDW_STATUS_BAR) shows the prompt of the menu item or button under
// the pointer, the first line of the command's string resource, and the idle message otherwise.
#pragma once

#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Menu.h"

#include <vector>

class CControlBar;
class CDocTemplate;
class CDocument;
class CView;
struct CPrintPreviewState;

// What a frame needs to create its views: their class, their document, the template, the view
// that was active and the frame itself.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    // The system's choice of position and size.
    static const CRect rectDefault;

    CFrameWnd() = default;
    ~CFrameWnd() override;

    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr,
                LPCSTR menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
    // Menu, accelerators and title (the first line of the string) of the resource number.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    virtual BOOL OnCreateClient(LPCREATESTRUCT create, CCreateContext* context);
    // A view of the context's class as a child with the id; null when it cannot be made.
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);

    // The frame that holds the active view: this one, or an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame();
    virtual CDocument* GetActiveDocument();
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    // Sends WM_INITIALUPDATE to the views, activates and shows the frame (makeVisible) and
    // updates its title.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual void ActivateFrame(int cmdShow = -1);
    virtual void RecalcLayout(BOOL notify = TRUE);
    // The smallest window that shows the menu bar's titles and every row of bars whole, with the
    // pane's smallest size left between them: what a top-level frame answers WM_GETMINMAXINFO.
    CSize GetSmallestSize();

    // Title: with FWS_ADDTOTITLE the document's title goes into the caption.
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void UpdateFrameTitleForDocument(LPCSTR documentName);
    void SetTitle(LPCSTR title) { m_strTitle = title ? title : ""; }
    const CString& GetTitle() const { return m_strTitle; }
    // Shows the menu (the default menu when null); frames with command bars show it there.
    virtual void OnUpdateFrameMenu(HMENU menuAlt);
    HMENU GetDefaultMenu() const { return m_hMenuDefault; }

    // The status bar's message.
    virtual void GetMessageString(UINT id, CString& message) const;
    void SetMessageText(LPCSTR text);
    void SetMessageText(UINT id);
    CWnd* GetMessageBar();

    // Control bars of the frame, by id; showing and hiding one lays the frame out again.
    CControlBar* GetControlBar(UINT id);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    // Docking: bars dock at the top or bottom edge (CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM). A bar
    // docked at a rectangle goes to the row holding that rectangle's top, in its place.
    void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle; }
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, const RECT* rect = nullptr);

    // Print preview in this frame: other bars and views are hidden while it lasts.
    virtual void OnSetPreviewMode(BOOL preview, CPrintPreviewState* state);
    BOOL IsInPreviewMode() const { return m_lpfnCloseProc != nullptr; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // A bar's tooltip asks for its button's text: the line after the prompt of the command's
    // string, for bars with CBRS_TOOLTIPS.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    // Set by the idle handler's tasks: what to bring up to date at the next idle time.
    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };
    void DelayUpdateFrameTitle() { m_nIdleFlags |= idleTitle; }
    void DelayRecalcLayout(BOOL notify = TRUE);

    HMENU m_hMenuDefault = nullptr;
    HACCEL m_hAccelTable = nullptr;
    BOOL m_bAutoMenuEnable = TRUE; // menu items without a handler are disabled
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    int m_nWindow = -1; // the frame's number among its document's frames, -1 when alone
    UINT m_nIdleFlags = 0;
    DWORD m_dwDockStyle = 0;
    std::vector<CControlBar*> m_listControlBars; // in docking order
    CRect m_rectBorder;
    // The preview's close procedure, while the frame shows a print preview.
    void (*m_lpfnCloseProc)(CFrameWnd* frame) = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

    // The smallest size the frame's pane can be laid out in; none unless a frame says.
    virtual CSize GetMinimumPaneSize() { return CSize(0, 0); }

    // Turns a key of the table into its command, sent to the frame that routes it, while the
    // command is enabled (its update handler says so, or some target handles it). A key whose
    // command nobody takes now is left to the window with the focus: Ctrl+Z and Alt+Backspace
    // undo the typing in a box or a grid's cell editor.
    static BOOL TranslateEnabledAccelerator(CFrameWnd* router, HACCEL table, MSG* msg);

    // The rows of the visible bars docked at the edge, in docking order, and the sizes the bars
    // of a row take.
    std::vector<std::vector<CControlBar*>> BarRows(DWORD edge) const;
    static std::vector<CSize> BarSizes(const std::vector<CControlBar*>& row);

    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWnd);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    LRESULT OnSetMessageString(WPARAM id, LPARAM text);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    LRESULT OnGetMinMaxInfo(WPARAM, LPARAM lParam);
    void OnExitMenuLoop();
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* cmdUI);
    void OnUpdateKeyIndicator(CCmdUI* cmdUI);

    int OnCreateHelper(LPCREATESTRUCT create, CCreateContext* context);

    CView* m_pViewActive = nullptr;
    UINT m_nIDTracking = 0;    // the command whose prompt the status bar shows
    UINT m_nIDLastMessage = 0; // the message last shown
    BOOL m_bInRecalcLayout = FALSE;
    HMENU m_hMenuAlt = nullptr; // the menu shown instead of the default one
    CString m_strTipText;       // the tooltip text last given
    friend class CView;
};
