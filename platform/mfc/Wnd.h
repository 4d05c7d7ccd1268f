// CWnd: a window of the window system as a framework object.
//
// A CWnd is bound to its window in one of three ways: it creates the window (Create, CreateEx),
// and then sees every message from WM_NCCREATE on; it subclasses an existing window
// (SubclassWindow, SubclassDlgItem), and sees its messages from then on; or it is a temporary
// object that FromHandle gives for a window no object owns, valid while that window exists,
// through which the window can be called but which receives no messages.
//
// Messages reach the object's message map (CmdTarget.h); what the map leaves goes to the window's
// previous procedure (DefWindowProc, Default). WM_COMMAND and WM_NOTIFY become commands
// (OnCommand, OnNotify, OnCmdMsg); the notifications of a control are first offered back to the
// control's own object (reflection, ON_NOTIFY_REFLECT and the other _REFLECT entries).
//
// When the window is destroyed the object is unbound from it after WM_NCDESTROY and
// PostNcDestroy is called, where frames and views delete themselves. An object destroyed while
// its window lives unbinds itself first and then destroys the window.
//
// Exceptions of the framework (CException) that leave a handler are reported to the user in a
// message box and end the message there; the window goes on.
#pragma once

#include "platform/base/Exception.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/Geometry.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Timers.h"
#include "platform/ui/WindowClass.h"

class CDataExchange;
class CFrameWnd;
class CMenu;
class CScrollBar;
struct CCreateContext;

using LPCREATESTRUCT = CREATESTRUCT*;
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// WM_CTLCOLOR... as one message for message maps (ON_WM_CTLCOLOR).
constexpr UINT WM_CTLCOLOR = 0x0019;
struct AFX_CTLCOLOR {
    HWND hWnd = nullptr;
    HDC hDC = nullptr;
    UINT nCtlType = 0; // CTLCOLOR_...
};
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// The room a parent offers its control bars while it lays them out (WM_SIZEPARENT): each bar
// takes its part from an edge of rect.
struct AFX_SIZEPARENTPARAMS {
    CRect rect;
    CSize sizeTotal;
    BOOL bStretch = TRUE;
    bool bQuery = false; // only measuring: bars do not move
};

// Registers (once) a window class with the framework's window procedure defaults and returns its
// name.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr,
                           HBRUSH background = nullptr, HICON icon = nullptr);

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object bound to the window, else a temporary one; null for no window.
    static CWnd* FromHandle(HWND hwnd);
    // The object bound to the window, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Binds without taking the window's messages; Detach undoes either binding but leaves the
    // window's procedure with the object's (which then passes everything on).
    BOOL Attach(HWND hwnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // A child window of the parent (WS_CHILD is added) with the given control id.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, CCreateContext* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU idOrMenu,
                          void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, void* param = nullptr);
    virtual BOOL DestroyWindow();

    // Class, styles and placement before the window is made; FALSE stops the creation.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // After WM_NCDESTROY, when the object is no longer bound to the window.
    virtual void PostNcDestroy() {}
    // Before a message loop translates and dispatches a message meant for this window or one of
    // its descendants; TRUE when the object handled it (an accelerator, the dialog keyboard).
    virtual BOOL PreTranslateMessage(MSG* msg);

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message map's part of WindowProc: TRUE when an entry handled the message.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The window's previous procedure (or the default one).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc for the message being handled.
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification this window sent its parent, offered back to it (reflection).
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Offers the message being handled to the child's object; TRUE when the child kept it.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
    // Sends to every child (and their children when deep), only to bound windows when asked.
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL deep = TRUE, BOOL onlyPermanent = FALSE);

    // Data exchange between the controls and the object's members (DataExchange.h). FALSE when a
    // value failed its validation (the user has been told).
    virtual void DoDataExchange(CDataExchange* dx);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Styles.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    static BOOL ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT flags);
    static BOOL ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT flags);

    // Relations.
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* parent);
    // The window commands and notifications of a control bar go to: the owner set, else the
    // parent.
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner) { m_hWndOwner = owner ? owner->m_hWnd : nullptr; }
    // The nearest frame among the ancestors.
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    // The descendant with the id, searching breadth first.
    CWnd* GetDescendantWindow(int id, BOOL onlyPermanent = FALSE) const;
    CWnd* GetWindow(UINT command) const;
    CWnd* GetTopWindow() const;
    CWnd* GetNextWindow(UINT command = GW_HWNDNEXT) const;
    BOOL IsChild(const CWnd* wnd) const;

    // Text.
    void SetWindowText(LPCSTR text);
    void GetWindowText(CString& text) const;
    CString GetWindowTextString() const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);
    int GetCheckedRadioButton(int first, int last) const;

    // Geometry.
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void MapWindowPoints(CWnd* to, POINT* points, UINT count) const;
    void MapWindowPoints(CWnd* to, RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT* rect, BOOL repaint = TRUE);
    // insertAfter: a window, or &wndTop, &wndBottom, &wndTopMost, &wndNoTopMost.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    void BringWindowToTop();

    // State.
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    void SetRedraw(BOOL redraw = TRUE);

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    void ScrollWindow(int dx, int dy, const RECT* scroll = nullptr, const RECT* clip = nullptr);

    // Scroll bars of the window (SB_HORZ, SB_VERT).
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    void SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw = TRUE);
    void GetScrollRange(int bar, int* minPos, int* maxPos) const;
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    int GetScrollLimit(int bar) const;
    void ShowScrollBar(UINT bar, BOOL show = TRUE);

    // Messages and timers.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Font, icon, menu.
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON icon, BOOL big);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* menu);
    void DrawMenuBar();
    // The drop of files from the desktop (WM_DROPFILES).
    void DragAcceptFiles(BOOL accept = TRUE);

    // The application's title as caption when none is given.
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // Lays out the control bars (children with ids first..last) along the client area's edges
    // and gives the rest to the child idLeftOver (reposDefault), or computes it (reposQuery).
    enum RepositionFlags { reposDefault = 0, reposQuery = 1, reposExtra = 2 };
    void RepositionBars(UINT first, UINT last, UINT idLeftOver, UINT flag = reposDefault,
                        RECT* clientRect = nullptr, const RECT* bounds = nullptr,
                        BOOL stretch = TRUE);
    // The window rectangle that gives the client rectangle.
    virtual void CalcWindowRect(RECT* clientRect, UINT adjustType = 0);
    // Command-UI update of the child controls (dialog bars, forms): each control with an id is
    // enabled or disabled by the target's handlers; push buttons without a handler are disabled
    // when disableIfNoHandler is set.
    void UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler);

    HWND m_hWnd = nullptr;

    // Stand-ins for HWND_TOP, HWND_BOTTOM, HWND_TOPMOST and HWND_NOTOPMOST in SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

protected:
    DECLARE_MESSAGE_MAP()

    // Handlers of the window messages. Each passes the message on (Default) unless a class says
    // otherwise; a derived handler calls its base's to keep what the base does.
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnNcDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTimer(UINT_PTR id);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnRButtonDblClk(UINT flags, CPoint point);
    void OnMButtonDown(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnMouseLeave();
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysChar(UINT ch, UINT repeat, UINT flags);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnHScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* scrollBar);
    void OnContextMenu(CWnd* wnd, CPoint point);
    void OnClose();
    void OnShowWindow(BOOL show, UINT status);
    UINT OnGetDlgCode();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT drawItem);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT measureItem);
    LRESULT OnNcHitTest(CPoint point);
    void OnCaptureChanged(CWnd* wnd);
    int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnSysColorChange();
    void OnEnable(BOOL enable);
    void OnCancelMode();
    void OnWindowPosChanging(WINDOWPOS* pos);
    void OnWindowPosChanged(WINDOWPOS* pos);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnChildActivate();
    void OnParentNotify(UINT message, LPARAM lParam);

    // The window procedure's handling of an exception that left a handler.
    virtual LRESULT ProcessWndProcException(const CException& e, const MSG* msg);

    HWND m_hWndOwner = nullptr;
    ::WindowProc m_pfnSuper; // the window's previous procedure, for the messages the map leaves

    friend LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam,
                                  LPARAM lParam);

private:
    void InstallWindowProc();
    bool m_bPreTranslate = false; // this object pre-translates the window's messages
};

// Routes a message to the window's object: its WindowProc, with the framework's bookkeeping (the
// message that Default passes on, exceptions, unbinding after WM_NCDESTROY).
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The next window that the framework creates is bound to the object (CreateEx and the dialog
// creations do this); Unhook returns FALSE when no window was created in between.
void AfxHookWindowCreate(CWnd* wnd);
BOOL AfxUnhookWindowCreate();

// The message being handled (what Default passes on).
const MSG* AfxGetCurrentMessage();

// Purges the temporary window objects of windows that are gone (the application's idle time).
void AfxPurgeTemporaryWindows();

// Window message entries: each calls the handler named On<Message> of the class that declares
// the map, with the message's parameters decoded.
#define LOMB_ON_WM(message, ...)                                                                   \
    {UINT(message), 0, 0, 0,                                                                       \
     [](CCmdTarget* t, [[maybe_unused]] AfxHandlerCall& c) -> BOOL {                               \
         [[maybe_unused]] auto* self = LOMB_TARGET(t);                                             \
         __VA_ARGS__;                                                                              \
         return TRUE;                                                                              \
     }},

#define ON_WM_CREATE()                                                                             \
    LOMB_ON_WM(WM_CREATE, c.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
#define ON_WM_DESTROY() LOMB_ON_WM(WM_DESTROY, self->OnDestroy())
#define ON_WM_NCDESTROY() LOMB_ON_WM(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_SIZE()                                                                               \
    LOMB_ON_WM(WM_SIZE, self->OnSize(UINT(c.wParam), GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)))
#define ON_WM_MOVE()                                                                               \
    LOMB_ON_WM(WM_MOVE, self->OnMove(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)))
#define ON_WM_PAINT() LOMB_ON_WM(WM_PAINT, self->OnPaint())
#define ON_WM_ERASEBKGND()                                                                         \
    LOMB_ON_WM(WM_ERASEBKGND, CDC dc; dc.Attach(reinterpret_cast<HDC>(c.wParam));                 \
               c.result = self->OnEraseBkgnd(&dc); dc.Detach())
#define ON_WM_TIMER() LOMB_ON_WM(WM_TIMER, self->OnTimer(UINT_PTR(c.wParam)))
#define LOMB_ON_MOUSE(message, handler)                                                            \
    LOMB_ON_WM(message, self->handler(UINT(c.wParam), CPoint(c.lParam)))
#define ON_WM_LBUTTONDOWN() LOMB_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() LOMB_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() LOMB_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() LOMB_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() LOMB_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() LOMB_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() LOMB_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() LOMB_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEMOVE() LOMB_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_MOUSEWHEEL()                                                                         \
    LOMB_ON_WM(WM_MOUSEWHEEL,                                                                      \
               c.result = self->OnMouseWheel(GET_KEYSTATE_WPARAM(c.wParam),                        \
                                             GET_WHEEL_DELTA_WPARAM(c.wParam), CPoint(c.lParam)))
#define ON_WM_MOUSELEAVE() LOMB_ON_WM(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_SETFOCUS()                                                                           \
    LOMB_ON_WM(WM_SETFOCUS, self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))
#define ON_WM_KILLFOCUS()                                                                          \
    LOMB_ON_WM(WM_KILLFOCUS, self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))))
#define LOMB_ON_KEY(message, handler)                                                              \
    LOMB_ON_WM(message, self->handler(UINT(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_KEYDOWN() LOMB_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() LOMB_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() LOMB_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() LOMB_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSCHAR() LOMB_ON_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_SETCURSOR()                                                                          \
    LOMB_ON_WM(WM_SETCURSOR,                                                                       \
               c.result = self->OnSetCursor(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),    \
                                            LOWORD(c.lParam), HIWORD(c.lParam)))
#define LOMB_ON_SCROLL(message, handler)                                                           \
    LOMB_ON_WM(message, self->handler(LOWORD(c.wParam), HIWORD(c.wParam),                          \
                                      reinterpret_cast<CScrollBar*>(                               \
                                          CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)))))
#define ON_WM_HSCROLL() LOMB_ON_SCROLL(WM_HSCROLL, OnHScroll)
#define ON_WM_VSCROLL() LOMB_ON_SCROLL(WM_VSCROLL, OnVScroll)
#define ON_WM_CONTEXTMENU()                                                                        \
    LOMB_ON_WM(WM_CONTEXTMENU, self->OnContextMenu(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                   CPoint(c.lParam)))
#define ON_WM_CLOSE() LOMB_ON_WM(WM_CLOSE, self->OnClose())
#define ON_WM_SHOWWINDOW()                                                                         \
    LOMB_ON_WM(WM_SHOWWINDOW, self->OnShowWindow(BOOL(c.wParam), UINT(c.lParam)))
#define ON_WM_GETDLGCODE() LOMB_ON_WM(WM_GETDLGCODE, c.result = self->OnGetDlgCode())
#define ON_WM_CTLCOLOR()                                                                           \
    LOMB_ON_WM(WM_CTLCOLOR, auto* cc = reinterpret_cast<AFX_CTLCOLOR*>(c.lParam); CDC dc;          \
               dc.Attach(cc->hDC);                                                                 \
               c.result = reinterpret_cast<LRESULT>(                                               \
                   self->OnCtlColor(&dc, CWnd::FromHandle(cc->hWnd), cc->nCtlType));               \
               dc.Detach())
// HBRUSH CtlColor(CDC*, UINT ctlColor) of a control, for the colour message it sent its parent;
// a null brush leaves the colours to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                   \
    {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                       \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         auto* cc = reinterpret_cast<AFX_CTLCOLOR*>(c.lParam);                                     \
         CDC dc;                                                                                   \
         dc.Attach(cc->hDC);                                                                       \
         HBRUSH brush = LOMB_TARGET(t)->CtlColor(&dc, cc->nCtlType);                               \
         dc.Detach();                                                                              \
         c.result = reinterpret_cast<LRESULT>(brush);                                              \
         return brush != nullptr;                                                                  \
     }},
#define ON_WM_DRAWITEM()                                                                           \
    LOMB_ON_WM(WM_DRAWITEM,                                                                        \
               self->OnDrawItem(int(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));      \
               c.result = TRUE)
#define ON_WM_MEASUREITEM()                                                                        \
    LOMB_ON_WM(WM_MEASUREITEM,                                                                     \
               self->OnMeasureItem(int(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); \
               c.result = TRUE)
#define ON_WM_NCHITTEST() LOMB_ON_WM(WM_NCHITTEST, c.result = self->OnNcHitTest(CPoint(c.lParam)))
#define ON_WM_CAPTURECHANGED()                                                                     \
    LOMB_ON_WM(WM_CAPTURECHANGED,                                                                  \
               self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam))))
#define ON_WM_MOUSEACTIVATE()                                                                      \
    LOMB_ON_WM(WM_MOUSEACTIVATE,                                                                   \
               c.result = self->OnMouseActivate(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)), \
                                                LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_ACTIVATE()                                                                           \
    LOMB_ON_WM(WM_ACTIVATE, self->OnActivate(LOWORD(c.wParam),                                     \
                                             CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)),   \
                                             HIWORD(c.wParam)))
#define ON_WM_SYSCOLORCHANGE() LOMB_ON_WM(WM_SYSCOLORCHANGE, self->OnSysColorChange())
#define ON_WM_ENABLE() LOMB_ON_WM(WM_ENABLE, self->OnEnable(BOOL(c.wParam)))
#define ON_WM_CANCELMODE() LOMB_ON_WM(WM_CANCELMODE, self->OnCancelMode())
#define ON_WM_WINDOWPOSCHANGING()                                                                  \
    LOMB_ON_WM(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)))
#define ON_WM_WINDOWPOSCHANGED()                                                                   \
    LOMB_ON_WM(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)))
#define ON_WM_INITMENUPOPUP()                                                                      \
    LOMB_ON_WM(WM_INITMENUPOPUP,                                                                   \
               self->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)),         \
                                     LOWORD(c.lParam), HIWORD(c.lParam)))
#define ON_WM_MENUSELECT()                                                                         \
    LOMB_ON_WM(WM_MENUSELECT, self->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam),               \
                                                 reinterpret_cast<HMENU>(c.lParam)))
#define ON_WM_SYSCOMMAND()                                                                         \
    LOMB_ON_WM(WM_SYSCOMMAND, self->OnSysCommand(UINT(c.wParam), c.lParam))
#define ON_WM_CHILDACTIVATE() LOMB_ON_WM(WM_CHILDACTIVATE, self->OnChildActivate())
#define ON_WM_PARENTNOTIFY()                                                                       \
    LOMB_ON_WM(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(c.wParam), c.lParam))
// A message without parameters or result: void member().
#define ON_MESSAGE_VOID(message, memberFxn) LOMB_ON_WM(message, (self->*(memberFxn))())
