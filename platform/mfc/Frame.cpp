/*
 * Runs a frame window from creation to closing: it attaches the menu and accelerators, creates the
 * first pane, arranges docked bars around it, and keeps title, menus and status text current.
 * LoadFrame leads through Create to OnCreate, which runs inside the window creation call and makes
 * the view before the first layout. Layout, minimum size and docking all work from
 * m_listControlBars, whose order and m_pDockedBeside links decide the rows. Work that can wait is
 * marked in m_nIdleFlags and carried out by OnIdleUpdateCmdUI. A frame must live on the heap,
 * because PostNcDestroy deletes it.
 */
#include "platform/mfc/Frame.h"

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// One pair of handlers serves both the toolbar and the status bar, because each bar's command id
// is also its child window id, by which GetControlBar finds it.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_GETMINMAXINFO, &CFrameWnd::OnGetMinMaxInfo)
    ON_MESSAGE_VOID(WM_EXITMENULOOP, &CFrameWnd::OnExitMenuLoop)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd() {
    // Windows destroys a menu together with the window it is attached to, so the handle may
    // already be dead here; IsMenu prevents a second destroy. An accelerator table belongs to no
    // window and has to be freed in any case.
    if (m_hMenuDefault && ::IsMenu(m_hMenuDefault))
        ::DestroyMenu(m_hMenuDefault);
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The prefix style puts the document's name before the frame's own title in
    // UpdateFrameTitleForDocument.
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

// The menu is loaded before the window exists, because OnCreate, which runs inside CreateEx,
// attaches m_hMenuDefault.
BOOL CFrameWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect,
                       CWnd* parent, LPCSTR menuName, DWORD exStyle, CCreateContext* context) {
    if (menuName) {
        const ui::MenuTemplate* menu = AfxFindMenuResource(ui::ResourceName(menuName));
        if (!menu) {
            // No window was made, so no window message will ever lead to PostNcDestroy; calling it
            // directly deletes the frame. After this FALSE the caller must not touch the object.
            PostNcDestroy();
            return FALSE;
        }
        if (m_hMenuDefault && ::IsMenu(m_hMenuDefault))
            ::DestroyMenu(m_hMenuDefault);
        m_hMenuDefault = ui::CreateMenuFromTemplate(*menu, false);
    }
    m_strTitle = title ? title : "";
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
    // Only the left edge is tested: with CW_USEDEFAULT there, all four values stay at the system's
    // choice, and no width is computed from it. Otherwise the edges become a size: (10, 20, 310,
    // 220) gives position 10, 20 and size 300 by 200.
    if (rect.left != CW_USEDEFAULT) {
        x = rect.left;
        y = rect.top;
        cx = rect.right - rect.left;
        cy = rect.bottom - rect.top;
    }
    // The menu argument stays null because OnCreateHelper sets the menu. The context travels as
    // the creation parameter, and OnCreate takes it out of lpCreateParams.
    return CreateEx(exStyle, className, title, style, x, y, cx, cy,
                    parent ? parent->m_hWnd : nullptr, nullptr, context);
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    const CString title = AfxExtractSubString(AfxLoadString(resourceId), 0);
    if (!m_hAccelTable)
        m_hAccelTable = AfxLoadAccelerators(resourceId);
    // Create treats a named but missing menu as a failure and deletes the frame, so a resource
    // number without a menu has to be passed on as no menu at all.
    const bool hasMenu = AfxFindMenuResource(static_cast<int>(resourceId)) != nullptr;
    if (!Create(nullptr, title, style, rectDefault, parent,
                hasMenu ? MAKEINTRESOURCE(static_cast<WORD>(resourceId)) : nullptr, 0, context))
        return FALSE;
    // Frames that show a document take its title at their initial update.
    if (!context)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT create) {
    return OnCreateHelper(create, static_cast<CCreateContext*>(create->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT create, CCreateContext* context) {
    if (CWnd::OnCreate(create) == -1)
        return -1;
    // A child window has a control id where a top-level window has its menu, so only a top-level
    // frame may be given one.
    if (!(GetStyle() & WS_CHILD) && m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    if (!OnCreateClient(create, context))
        return -1;
    // Posted rather than sent, so the idle message is shown after creation has returned, when a
    // status bar added later in a derived class's creation code can receive it.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context) {
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

// Makes the view from its runtime class alone. An object that is not a window is deleted here,
// since no window will do it; once Create has been called, the object must not be deleted here.
CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id) {
    CObject* object = context->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(object);
    if (!view) {
        delete object;
        return nullptr;
    }
    // A view deletes itself when its window goes, also when it fails to be made.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, id, context))
        return nullptr;
    // The sunken edge is left to the view; with both styles set, two borders would be drawn one
    // inside the other.
    if (view->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return view;
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

void CFrameWnd::OnDestroy() {
    // Bars are children: their windows go with the frame, the frame forgets them now.
    m_listControlBars.clear();
    m_pViewActive = nullptr;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
        // The application's printer choice outlives the frame; nothing else to keep.
    }
    CWnd::OnDestroy();
}

CFrameWnd* CFrameWnd::GetActiveFrame() {
    return this;
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

// Changing from view A to B calls A with (FALSE, B, A) while GetActiveView gives null, then B with
// (TRUE, B, A) when B is already active. Setting the view that is active already tells nobody.
void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
    CView* old = m_pViewActive;
    if (view == old)
        return;
    m_pViewActive = nullptr; // no active view while the views are told
    if (notify && old)
        old->OnActivateView(FALSE, view, old);
    m_pViewActive = view;
    if (notify && view)
        view->OnActivateView(TRUE, view, old);
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
    CView* view = nullptr;
    if (!GetActiveView()) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(pane);
            // Set without notice, because the view has had no initial update yet; its
            // OnActivateView call follows below, once the frame is shown.
            SetActiveView(view, FALSE);
        }
    }
    if (makeVisible) {
        // The views get their initial update before the frame is shown, so their first painting
        // already has the document's content to work with.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (view)
            view->OnActivateFrame(WA_INACTIVE, this);
        // -1 leaves the choice to ActivateFrame. Only the application's main top-level frame takes
        // the show state the program was started with.
        int cmdShow = -1;
        if (!GetParentFrame()) {
            if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
                cmdShow = app->m_nCmdShow;
                app->m_nCmdShow = -1; // the program's show state applies once
            }
        }
        ActivateFrame(cmdShow);
        if (view)
            view->OnActivateView(TRUE, view, view);
    }
    // The frame numbers have to be settled before the title is built, because the title appends
    // m_nWindow.
    if (document)
        document->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int cmdShow) {
    // SW_RESTORE brings an iconic frame back, while SW_SHOW keeps the present size and state, so a
    // maximized frame stays maximized.
    if (cmdShow == -1)
        cmdShow = IsIconic() ? SW_RESTORE : SW_SHOW;
    ShowWindow(cmdShow);
    if (!(GetStyle() & WS_CHILD)) {
        BringWindowToTop();
        ::SetActiveWindow(m_hWnd);
    }
}

void CFrameWnd::DelayRecalcLayout(BOOL notify) {
    m_nIdleFlags |= idleLayout | (notify ? idleNotify : 0);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header || header->code != TTN_GETDISPINFO)
        return CWnd::OnNotify(wParam, lParam, result);
    auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
    // The tooltip belongs to the toolbar whose buttons it names.
    for (CControlBar* bar : m_listControlBars) {
        // The notification comes from the tooltip window, not the toolbar, so the owner is found
        // by comparing each toolbar's tooltip handle with the sender.
        auto* toolBar = dynamic_cast<CToolBar*>(bar);
        if (!toolBar || !toolBar->m_hWnd ||
            reinterpret_cast<HWND>(toolBar->SendMessage(TB_GETTOOLTIPS)) != header->hwndFrom)
            continue;
        if (!(toolBar->m_dwStyle & CBRS_TOOLTIPS)) {
            *result = 0;
            // Reported as handled but without text, so no tip appears for a toolbar that lacks
            // CBRS_TOOLTIPS.
            return TRUE;
        }
    }
    // The tooltip reads the text through the pointer after this method returns, so it is kept in a
    // member; a local string would be gone by then. For "Save the document\nSave" the tip is
    // "Save".
    m_strTipText = AfxExtractSubString(AfxLoadString(static_cast<UINT>(header->idFrom)), 1);
    info->lpszText = const_cast<LPSTR>(m_strTipText.c_str());
    *result = 0;
    return TRUE;
}

// Groups bars in list order, and a bar can only join a neighbour placed before it. With A, B
// beside A, and C, the rows are {A, B} and {C}; when A is hidden, B starts a row of its own. The
// bar's own WS_VISIBLE bit is read, which is set even while the frame itself is still hidden, so
// the layout is right before the first show.
std::vector<std::vector<CControlBar*>> CFrameWnd::BarRows(DWORD edge) const {
    // A bar docked beside another shares its row.
    std::vector<std::vector<CControlBar*>> rows;
    for (CControlBar* bar : m_listControlBars) {
        if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE) || !(bar->m_dwStyle & edge))
            continue;
        bool placed = false;
        if (CControlBar* beside = bar->m_pDockedBeside)
            for (auto& row : rows)
                if (std::find(row.begin(), row.end(), beside) != row.end()) {
                    row.push_back(bar);
                    placed = true;
                    break;
                }
        if (!placed)
            rows.push_back({bar});
    }
    return rows;
}

// Only a bar alone in its row is asked to stretch; bars that share a row report their natural
// width, so the next one has room beside them.
std::vector<CSize> CFrameWnd::BarSizes(const std::vector<CControlBar*>& row) {
    const bool alone = row.size() == 1;
    std::vector<CSize> sizes;
    for (CControlBar* bar : row)
        sizes.push_back(
            bar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | (alone ? LM_STRETCH : 0)));
    return sizes;
}

CSize CFrameWnd::GetSmallestSize() {
    // Every row of bars whole, above and below the smallest pane.
    CSize client = GetMinimumPaneSize();
    for (DWORD edge : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM})
        for (const auto& row : BarRows(edge)) {
            // Widths add up along a row and the tallest bar sets its height: bars of 200 by 26 and
            // 150 by 30 need 350 by 30. Over several rows the widest counts, while the heights add
            // up.
            int width = 0;
            int height = 0;
            // A bar alone in its row stretches over it; its own content is what must show.
            for (CControlBar* bar : row) {
                const CSize size = bar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
                width += size.cx;
                height = std::max<int>(height, size.cy);
            }
            client.cx = std::max<LONG>(client.cx, width);
            client.cy += height;
        }
    // The window beyond its client area (its menu bar), and the menu bar's titles whole.
    CRect window, inside;
    GetWindowRect(&window);
    GetClientRect(&inside);
    // The difference between window and client size is the space for borders, caption and menu
    // bar. A window of 800 by 600 with a client area of 784 by 541 adds 16 and 59.
    CSize smallest = client + window.Size() - inside.Size();
    HMENU menu = ::GetMenu(m_hWnd);
    const int items = menu ? ::GetMenuItemCount(menu) : 0;
    RECT last;
    // GetMenuItemRect answers in screen coordinates, so the window's left edge is subtracted to
    // get a width.
    if (items > 0 && ::GetMenuItemRect(m_hWnd, menu, UINT(items - 1), &last))
        smallest.cx =
            std::max<LONG>(smallest.cx, last.right - window.left + window.Width() - inside.Width());
    return smallest;
}

LRESULT CFrameWnd::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
    const LRESULT result = Default();
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    if (!info || (GetStyle() & WS_CHILD))
        return result;
    const CSize smallest = GetSmallestSize();
    // The limits are only ever raised, so a larger minimum already set by the default handling
    // stands. Child frames were left out above.
    info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, smallest.cx);
    info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, smallest.cy);
    return result;
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Moving bars and the pane can send messages that ask for a layout again; the flag makes such
    // nested calls return at once. It must be cleared on every way out after this point.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    CRect rest;
    GetClientRect(&rest);
    // Rows of bars at the top, from the top edge down, and at the bottom, from the bottom edge
    // up.
    for (DWORD edge : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM}) {
        // Each row takes its height off what is left. In a client area 600 high, a top row of 28
        // moves rest.top to 28, then a bottom row of 22 is placed at 578 and sets rest.bottom to
        // 578, which leaves 550 for the pane.
        for (const auto& row : BarRows(edge)) {
            const std::vector<CSize> sizes = BarSizes(row);
            int height = 0;
            for (const CSize& size : sizes)
                height = std::max<int>(height, size.cy);
            const int top = edge == CBRS_ALIGN_TOP ? rest.top : rest.bottom - height;
            int x = rest.left;
            for (size_t i = 0; i < row.size(); ++i) {
                // A bar is cut off at the right edge: with x at 400 and the edge at 500, a bar 200
                // wide gets 100, and those after it get width zero. All bars of the row take the
                // tallest one's height.
                const int width =
                    std::max(0, std::min<int>(sizes[i].cx, rest.right - x));
                row[i]->SetWindowPos(nullptr, x, top, width, height,
                                     SWP_NOZORDER | SWP_NOACTIVATE);
                x += width;
            }
            if (edge == CBRS_ALIGN_TOP)
                rest.top += height;
            else
                rest.bottom -= height;
        }
    }
    // Other bars (WM_SIZEPARENT) and the pane share what is left.
    RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST,
                   reposDefault, nullptr, &rest);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no useful client area, and laying out in it would squeeze bars and
    // pane to nothing. Restoring the frame sends another WM_SIZE.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* oldWnd) {
    // The frame hands the focus on, so that keys reach the active view when the frame is
    // activated.
    if (m_pViewActive && m_pViewActive->m_hWnd) {
        m_pViewActive->SetFocus();
        return;
    }
    CWnd::OnSetFocus(oldWnd);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc) {
    // The pane covers the client area; only a frame without one shows its background.
    if (GetDlgItem(AFX_IDW_PANE_FIRST))
        return TRUE;
    return CWnd::OnEraseBkgnd(dc);
}

void CFrameWnd::OnClose() {
    // While a preview is shown, closing runs the preview's own procedure and goes no further; the
    // frame is not destroyed here.
    if (m_lpfnCloseProc) {
        m_lpfnCloseProc(this);
        return;
    }
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // An active document has already had its say in CanCloseFrame, so the application asks
        // about all documents only when there is none.
        if (!document && !app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have deleted this frame, so the test goes through the
        // application object and returns before any member of the frame is used.
        if (!app->m_pMainWnd)
            return; // closing the documents closed this frame
        // Files another start handed over while the quit asked its questions: the quit has closed
        // the documents it asked about, and the program stays to open them.
        if (app->IsShellOpenWaiting())
            return;
    }
    // The last frame of a document closes the document, which destroys the frame.
    if (document && document->m_bAutoDelete) {
        // Looks for a view of the document in another frame. With views in two frames, closing the
        // first only destroys that window after PreCloseFrame; closing the second finds no other
        // and closes the document.
        bool otherFrame = false;
        POSITION position = document->GetFirstViewPosition();
        while (position) {
            CView* view = document->GetNextView(position);
            if (view->GetParentFrame() != this)
                otherFrame = true;
        }
        if (!otherFrame) {
            document->OnCloseDocument();
            return;
        }
        document->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* document = GetActiveDocument();
    if (addToTitle && document)
        UpdateFrameTitleForDocument(document->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

// Takes null or an empty name as no document. For "Report", window number 2 and frame title
// "Editor" it gives "Report:2 - Editor" with the prefix style, else "Editor - Report:2". A window
// number of -1 adds nothing.
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR documentName) {
    CString title;
    if (documentName && *documentName) {
        CString name(documentName);
        if (m_nWindow > 0)
            name.AppendFormat(":%d", m_nWindow);
        if (m_strTitle.IsEmpty())
            title = name;
        else if (GetStyle() & FWS_PREFIXTITLE)
            title = name + " - " + m_strTitle;
        else
            title = m_strTitle + " - " + name;
    } else {
        title = m_strTitle;
    }
    // Setting a caption repaints it, so an unchanged title is left alone.
    if (GetWindowTextString() != title)
        SetWindowText(title);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU menuAlt) {
    m_hMenuAlt = menuAlt;
    if (GetStyle() & WS_CHILD)
        return;
    HMENU menu = menuAlt ? menuAlt : m_hMenuDefault;
    // Replaces a menu bar only where the window has one: a frame without an attached menu is not
    // given one here. m_hMenuAlt was stored above in any case, so the idle update can apply the
    // same choice again.
    if (::GetMenu(m_hWnd) != menu && ::GetMenu(m_hWnd))
        ::SetMenu(m_hWnd, menu);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const {
    message = AfxExtractSubString(AfxLoadString(id), 0);
}

CWnd* CFrameWnd::GetMessageBar() {
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::SetMessageText(LPCSTR text) {
    // The message is sent, not posted, so the caller's text needs to live only until this call
    // returns.
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

void CFrameWnd::SetMessageText(UINT id) {
    SendMessage(WM_SETMESSAGESTRING, id, 0);
}

// Given text wins over a string id, and with neither the bar is cleared. The id is recorded even
// when there is no status bar, and the previous one is returned.
LRESULT CFrameWnd::OnSetMessageString(WPARAM id, LPARAM text) {
    const UINT last = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(id);
    CWnd* bar = GetMessageBar();
    if (!bar)
        return last;
    CString message;
    if (text)
        message = reinterpret_cast<LPCSTR>(text);
    else if (id)
        GetMessageString(static_cast<UINT>(id), message);
    bar->SetWindowText(message);
    return last;
}

void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu) {
    // Windows reports a closed menu with flags 0xFFFF and a null menu. Separators and pop-up items
    // have no command of their own, so they track 0 and show the idle message.
    if (flags == 0xFFFF && !menu) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE; // the menu closed
    } else if (item == 0 || (flags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = item;
    }
    SendMessage(WM_SETMESSAGESTRING, m_nIDTracking ? m_nIDTracking : AFX_IDS_IDLEMESSAGE);
}

void CFrameWnd::OnExitMenuLoop() {
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT, BOOL sysMenu) {
    if (sysMenu || !popup)
        return;
    CCmdUI state;
    state.m_pMenu = popup;
    state.m_nIndexMax = static_cast<UINT>(popup->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0)
            continue; // a separator
        // GetMenuItemID gives -1 for an item that opens a pop-up.
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A pop-up item is updated through its first command; it is never disabled for
            // lack of a handler.
            state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu)
                continue;
            state.m_nID = state.m_pSubMenu->GetMenuItemID(0);
            if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1))
                continue;
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            // An item that nobody handles is disabled only when m_bAutoMenuEnable is set and its
            // id lies below 0xF000.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have added or removed items.
        const UINT count = static_cast<UINT>(popup->GetMenuItemCount());
        // Steps back by the number of items lost, so the loop goes on with the right one. If the
        // fourth of five items (index 3) removes itself, the index drops to 2 and the loop's
        // increment brings it to 3, now the former fifth. At index 0 the unsigned value wraps
        // round and the increment returns it to 0.
        if (count < state.m_nIndexMax) {
            state.m_nIndex -= state.m_nIndexMax - count;
            while (state.m_nIndex < count &&
                   popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // The menu comes before the layout because a changed menu bar can alter the height of the
    // client area that the layout divides.
    if (m_nIdleFlags & idleMenu)
        OnUpdateFrameMenu(m_hMenuAlt);
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout)
        RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    m_nIdleFlags = 0;
    return 0;
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Finds the key's command without sending it and runs an update on a test object to learn whether
// it is enabled. Only then does TranslateAccelerator send the command to the router's window.
// FALSE means the key was not used, and normal dispatch goes on.
BOOL CFrameWnd::TranslateEnabledAccelerator(CFrameWnd* router, HACCEL table, MSG* msg) {
    if (!router || !table || msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    const UINT command = ui::AcceleratorCommand(table, *msg);
    if (!command)
        return FALSE;
    CTestCmdUI state;
    state.m_nID = command;
    state.DoUpdate(router, router->m_bAutoMenuEnable);
    if (!state.m_bEnabled)
        return FALSE;
    return ::TranslateAccelerator(router->m_hWnd, table, msg) ? TRUE : FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg))
        return TRUE;
    return TranslateEnabledAccelerator(this, m_hAccelTable, msg);
}

// Bars whose window does not exist yet, or no longer does, are passed over, since they have no
// control id to compare.
CControlBar* CFrameWnd::GetControlBar(UINT id) {
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar) {
    // A bar is listed once however often it is added; a second entry would make the layout reserve
    // space for it twice.
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) ==
        m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) {
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar),
                            m_listControlBars.end());
    // Bars docked beside the removed one take over its neighbour, so no link to it remains. With B
    // beside A and C beside B, removing B puts C beside A; removing A instead leaves B with no
    // neighbour, at the start of its own row.
    for (CControlBar* other : m_listControlBars)
        if (other->m_pDockedBeside == bar)
            other->m_pDockedBeside = bar->m_pDockedBeside;
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay) {
    if (!bar || !bar->m_hWnd)
        return;
    // Showing a bar does not activate it, so the user's window keeps the activation. With delay
    // set, several changes share one layout at idle time.
    bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, const RECT* rect) {
    if (!bar)
        return;
    // An explicit dock bar id overrides the edge in the bar's style. An edge that is neither top
    // nor bottom becomes top, since BarRows is only asked for those two.
    DWORD edge = bar->m_dwStyle & CBRS_ALIGN_ANY;
    if (dockBarId == AFX_IDW_DOCKBAR_TOP)
        edge = CBRS_ALIGN_TOP;
    else if (dockBarId == AFX_IDW_DOCKBAR_BOTTOM)
        edge = CBRS_ALIGN_BOTTOM;
    if (!(edge & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)))
        edge = CBRS_ALIGN_TOP;
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | edge;
    bar->m_pDockedBeside = nullptr;
    AddControlBar(bar);
    if (rect) {
        // The bar joins the row of the bar that holds the rectangle's top, right of the bars
        // that start left of the rectangle.
        CRect place(rect);
        ScreenToClient(&place);
        CControlBar* last = nullptr;
        // The last match in list order wins. With A at 0 and B beside it at 200, a rectangle in
        // their row starting at 300 picks B; one starting at 100 picks A, and the bar goes into
        // the list between A and B, which gives the row A, bar, B.
        for (CControlBar* other : m_listControlBars) {
            if (other == bar || !other->m_hWnd || !(other->m_dwStyle & edge))
                continue;
            CRect otherRect;
            other->GetWindowRect(&otherRect);
            ScreenToClient(&otherRect);
            if (place.top >= otherRect.top && place.top < otherRect.bottom &&
                otherRect.left < place.left)
                last = other;
        }
        bar->m_pDockedBeside = last;
        // Bars of a row are laid out in list order: the bar follows the one it docks beside.
        if (last) {
            // AddControlBar above guarantees that the bar is in the list. Its neighbour is
            // searched for again after the erase, because erasing shifts the entries behind it.
            m_listControlBars.erase(
                std::find(m_listControlBars.begin(), m_listControlBars.end(), bar));
            m_listControlBars.insert(
                std::find(m_listControlBars.begin(), m_listControlBars.end(), last) + 1, bar);
        }
    }
    RecalcLayout();
}

BOOL CFrameWnd::OnBarCheck(UINT id) {
    CControlBar* bar = GetControlBar(id);
    // FALSE tells the command routing that the command was not handled here, so another target can
    // still take it.
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !(bar->GetStyle() & WS_VISIBLE), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* cmdUI) {
    CControlBar* bar = GetControlBar(cmdUI->m_nID);
    if (!bar) {
        // Without such a bar the frame steps aside, and a later target may set the state of the
        // item.
        cmdUI->ContinueRouting();
        return;
    }
    cmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* cmdUI) {
    UINT key = VK_CAPITAL;
    if (cmdUI->m_nID == ID_INDICATOR_NUM)
        key = VK_NUMLOCK;
    else if (cmdUI->m_nID == ID_INDICATOR_SCRL)
        key = VK_SCROLL;
    // The low bit of GetKeyState is the key's toggle state, and the high bit says that it is held
    // down. Masking with 1 keeps the indicator on while the lock is on, whether or not the key is
    // pressed.
    cmdUI->Enable((::GetKeyState(static_cast<int>(key)) & 1) != 0);
}
