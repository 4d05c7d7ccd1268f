/*
 * Runs a multiple-document window in three layers: a frame, a client window whose procedure keeps
 * the list of children, and the child frames inside it. The C++ methods mostly send WM_MDI
 * messages to the client, where MdiClientProc works on the MdiClientState attached to that window.
 * A switch to another child goes through Activate, which tells the old child, the new child and
 * then the frame, so views, menu and title follow. The client must exist before a child is
 * created, and a dying child must report WM_MDICHILDGONE so that a successor can be chosen.
 */
#include "platform/mfc/Mdi.h"

#include "platform/gdi/SystemColors.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/ResourceLookup.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

// Children get ids counting up from here, one per creation request, and an id is not handed out
// again by the same client.
constexpr UINT kFirstChildId = 0xFF00;

// Lives as a window extension of the client, so its lifetime is tied to the HWND and not to a C++
// frame object. It holds plain handles and owns no child window.
struct MdiClientState : ui::WindowExtension {
    // Oldest first. Cascading, tiling and stepping to the next child use this order because it
    // does not change when the user switches children.
    std::vector<HWND> creationOrder;
    std::vector<HWND> activationOrder; // most recently active first
    HWND active = nullptr;
    // One flag for the whole client: while it is set, a child that becomes active is sized to fill
    // the client area.
    bool maximized = false;
    UINT nextId = kFirstChildId;
    // Where the children stood before they were maximized; filled by WM_MDIMAXIMIZE and used up by
    // WM_MDIRESTORE.
    std::vector<std::pair<HWND, RECT>> restoreRects;
};

MdiClientState* StateOf(HWND client) {
    return ui::GetWindowExtension<MdiClientState>(client);
}

// Removes the child from all three lists. It leaves state->active alone, so the caller has to
// compare and reset that itself.
void Forget(MdiClientState* state, HWND child) {
    auto drop = [child](std::vector<HWND>& list) {
        list.erase(std::remove(list.begin(), list.end(), child), list.end());
    };
    drop(state->creationOrder);
    drop(state->activationOrder);
    state->restoreRects.erase(std::remove_if(state->restoreRects.begin(), state->restoreRects.end(),
                                             [child](const auto& entry) {
                                                 return entry.first == child;
                                             }),
                              state->restoreRects.end());
}

// The window rectangle that gives the child a client area filling the MDI client.
RECT MaximizedRect(HWND client, HWND child) {
    // Measures the child's present borders and caption and pushes them outside the client area.
    // Example: a 300x200 window with a 292x173 interior starting 4 across and 23 down has margins
    // 4, 23, 4 and 4; in an 800x600 client the result is {-4, -23, 804, 604}, so the interior
    // covers exactly 800x600.
    RECT area;
    ::GetClientRect(client, &area);
    RECT window, inner;
    ::GetWindowRect(child, &window);
    ::GetClientRect(child, &inner);
    // The interior's top left corner in screen coordinates, the same system GetWindowRect uses, so
    // the two can be subtracted.
    POINT origin{0, 0};
    ::ClientToScreen(child, &origin);
    const int left = origin.x - window.left;
    const int top = origin.y - window.top;
    const int right = (window.right - window.left) - left - inner.right;
    const int bottom = (window.bottom - window.top) - top - inner.bottom;
    return RECT{-left, -top, area.right + right, area.bottom + bottom};
}

// Keeps the stacking order and the activation as they are, so WM_SIZE can run it over the children
// in turn without bringing one forward.
void PlaceMaximized(HWND client, HWND child) {
    const RECT rect = MaximizedRect(client, child);
    ::SetWindowPos(child, nullptr, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Makes the child the active one. The order matters: the state is updated first, then the old
// child is told, then the new one, and the frame last. The frame's handler asks the client for the
// active child again, so it has to find the new value already stored.
void Activate(HWND client, MdiClientState* state, HWND child) {
    // Activating the active child again does nothing at all: no messages, no resizing and no focus
    // change. CMDIChildWnd::ActivateFrame sets the focus itself for that reason.
    if (child == state->active)
        return;
    const HWND old = state->active;
    state->active = child;
    if (child) {
        // Taken out before it is put in front, so a child stands in the list once. With A, B, C
        // and C activated, the list becomes C, A, B.
        state->activationOrder.erase(
            std::remove(state->activationOrder.begin(), state->activationOrder.end(), child),
            state->activationOrder.end());
        state->activationOrder.insert(state->activationOrder.begin(), child);
    }
    // The handle may belong to a window that has since been destroyed, hence the IsWindow test
    // before sending.
    if (old && ::IsWindow(old)) {
        ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
        ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                      reinterpret_cast<LPARAM>(child));
    }
    if (child && ::IsWindow(child)) {
        // A child that was created or left at another size is fitted before it is raised, so it
        // comes to the front already filling the client.
        if (state->maximized)
            PlaceMaximized(client, child);
        ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ::SendMessage(child, WM_NCACTIVATE, TRUE, 0);
        ::SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old),
                      reinterpret_cast<LPARAM>(child));
        // A hidden child becomes active without the focus. Framework children are created hidden
        // and pass through here in that condition.
        if (::IsWindowVisible(child))
            ::SetFocus(child);
    }
    ::SendMessage(::GetParent(client), WM_MDICHILDACTIVATED, reinterpret_cast<WPARAM>(child), 0);
}

// Default place of the child with the given index: two thirds of the client area, at least 100x80,
// moved 24 pixels right and down per index. In a 900x600 client, index 2 gives {48, 48, 648, 448}.
RECT CascadeRect(HWND client, size_t index) {
    RECT area;
    ::GetClientRect(client, &area);
    // The offset starts over after eight children: index 7 is at 168, index 8 is back at 0.
    const int step = 24 * static_cast<int>(index % 8);
    const int width = std::max<int>(100, (area.right - area.left) * 2 / 3);
    const int height = std::max<int>(80, (area.bottom - area.top) * 2 / 3);
    return RECT{step, step, step + width, step + height};
}

// Window procedure of the client. The state is looked up anew for each message and can be null,
// for instance before WM_NCCREATE has attached it, so the cases that use it test it first.
LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MdiClientState* state = StateOf(hwnd);
    switch (message) {
    case WM_NCCREATE:
        // Attached at WM_NCCREATE, ahead of the requests for children, which need the lists.
        ui::SetWindowExtension(hwnd, std::make_unique<MdiClientState>());
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    case WM_MDICREATE: {
        const auto* create = reinterpret_cast<const MDICREATESTRUCT*>(lParam);
        if (!state || !create)
            return 0;
        // A new child joins the maximized state if the client is already in it, or starts it by
        // asking for WS_MAXIMIZE.
        const bool maximize = state->maximized || (create->style & WS_MAXIMIZE);
        // The cascade place is the default; position and size given by the caller replace it
        // separately. A size without a position is measured from the cascade corner.
        RECT rect = CascadeRect(hwnd, state->creationOrder.size());
        if (create->x != CW_USEDEFAULT) {
            rect.left = create->x;
            rect.top = create->y;
        }
        if (create->cx != CW_USEDEFAULT) {
            rect.right = rect.left + create->cx;
            rect.bottom = rect.top + create->cy;
        }
        // WS_MAXIMIZE is taken off because the client does the maximizing itself through
        // PlaceMaximized; WS_POPUP is taken off because it cannot be combined with WS_CHILD.
        const DWORD style =
            (create->style & ~(WS_POPUP | WS_MAXIMIZE)) | WS_CHILD | WS_CLIPSIBLINGS;
        const UINT id = state->nextId++;
        // Created without WS_VISIBLE, so the child is in the lists and at its final size before it
        // is first shown. The MDICREATESTRUCT itself travels as the creation parameter, and
        // CMDIChildWnd::OnCreate unpacks the context from it.
        HWND child = ::CreateWindowEx(0, create->szClass, create->szTitle, style & ~WS_VISIBLE,
                                      rect.left, rect.top, rect.right - rect.left,
                                      rect.bottom - rect.top, hwnd,
                                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                                      create->hOwner, const_cast<MDICREATESTRUCT*>(create));
        // Creating the child runs its handlers, which could also destroy the client. The state is
        // therefore fetched again and not reused from before the call.
        if (!child || !(state = StateOf(hwnd)))
            return 0;
        state->creationOrder.push_back(child);
        if (maximize) {
            state->maximized = true;
            PlaceMaximized(hwnd, child);
        }
        // SW_SHOWNA shows without activating; Activate below does that part and can give the
        // focus, since the child is now visible.
        if (style & WS_VISIBLE)
            ::ShowWindow(child, SW_SHOWNA);
        Activate(hwnd, state, child);
        return reinterpret_cast<LRESULT>(child);
    }
    case WM_MDIDESTROY:
        // A handle that is not a direct child of this client is ignored. Destroying the child
        // leads back here as WM_MDICHILDGONE from its OnDestroy.
        if (HWND child = reinterpret_cast<HWND>(wParam); child && ::GetParent(child) == hwnd)
            ::DestroyWindow(child);
        return 0;
    case WM_MDICHILDGONE: {
        const HWND child = reinterpret_cast<HWND>(wParam);
        if (!state)
            return 0;
        // Read before the lists change. The dying child is still a valid window at this point, so
        // without Forget the search below could choose it as its own successor.
        const bool wasActive = state->active == child;
        Forget(state, child);
        if (wasActive) {
            // Cleared before Activate runs, so the dying child counts as no predecessor and gets
            // no deactivation messages.
            state->active = nullptr;
            HWND next = nullptr;
            // The list runs from most to least recently active, so the first living entry is the
            // child the user was in before this one.
            for (HWND candidate : state->activationOrder)
                if (::IsWindow(candidate)) {
                    next = candidate;
                    break;
                }
            if (next)
                Activate(hwnd, state, next);
            else
                ::SendMessage(::GetParent(hwnd), WM_MDICHILDACTIVATED, 0, 0);
        }
        // The next first child starts at normal size unless it asks for WS_MAXIMIZE.
        if (state->creationOrder.empty())
            state->maximized = false;
        return 0;
    }
    case WM_MDIACTIVATE:
        if (state) {
            HWND child = reinterpret_cast<HWND>(wParam);
            if (child && ::GetParent(child) == hwnd)
                Activate(hwnd, state, child);
        }
        return 0;
    case WM_MDIGETACTIVE:
        // The flag pointer is optional. It receives true only when there is an active child as
        // well as the maximized state.
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = state && state->active && state->maximized;
        return state ? reinterpret_cast<LRESULT>(state->active) : 0;
    case WM_MDINEXT: {
        // With fewer than two children there is nowhere to go.
        if (!state || state->creationOrder.size() < 2)
            return 0;
        // A null wParam means starting from the active child, which is what MDINext and MDIPrev
        // send. An unknown start leaves things unchanged.
        HWND from = wParam ? reinterpret_cast<HWND>(wParam) : state->active;
        auto& order = state->creationOrder;
        auto at = std::find(order.begin(), order.end(), from);
        if (at == order.end())
            return 0;
        const size_t index = static_cast<size_t>(at - order.begin());
        // Wraps at both ends. Adding the size before subtracting keeps the unsigned index from
        // going below zero: with three children, going back from index 0 gives (0 + 3 - 1) % 3 =
        // 2.
        const size_t next = lParam ? (index + order.size() - 1) % order.size()
                                   : (index + 1) % order.size();
        Activate(hwnd, state, order[next]);
        return 0;
    }
    case WM_MDIMAXIMIZE: {
        HWND child = reinterpret_cast<HWND>(wParam);
        if (!state || !child)
            return 0;
        // All children are enlarged, not just the one named, so switching between them later shows
        // no jump in size.
        for (HWND one : state->creationOrder) {
            // Saved only on the way in. A second maximize would otherwise record the enlarged
            // rectangles as the ones to return to.
            if (!state->maximized)
                state->restoreRects.emplace_back(one, ui::GetWindowPlacementRect(one));
            PlaceMaximized(hwnd, one);
        }
        state->maximized = true;
        // Comes after the flag is set; Activate reads it to decide on the size.
        Activate(hwnd, state, child);
        return 0;
    }
    case WM_MDIRESTORE:
        // Restores the whole set whatever child wParam names. Children that were destroyed
        // meanwhile are skipped, and the list is emptied so the next maximize records fresh
        // rectangles.
        if (state && state->maximized) {
            state->maximized = false;
            for (const auto& [child, rect] : state->restoreRects)
                if (::IsWindow(child))
                    ::MoveWindow(child, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, TRUE);
            state->restoreRects.clear();
        }
        return 0;
    case WM_MDICASCADE:
    case WM_MDITILE: {
        if (!state)
            return 0;
        // Arranging ends the maximized state, and the saved rectangles go with it because the
        // children receive new ones here.
        state->maximized = false;
        state->restoreRects.clear();
        RECT area;
        ::GetClientRect(hwnd, &area);
        const size_t count = state->creationOrder.size();
        for (size_t i = 0; i < count; ++i) {
            HWND child = state->creationOrder[i];
            RECT rect = CascadeRect(hwnd, i);
            if (message == WM_MDITILE) {
                const int n = static_cast<int>(count);
                const int k = static_cast<int>(i);
                // MDITILE_VERTICAL is 0, so only the horizontal bit can be tested. Horizontal
                // stacks full-width rows, vertical sets full-height columns side by side.
                // Multiplying before dividing leaves no gaps: three rows in a height of 100 end at
                // 33, 66 and 100.
                if (wParam & MDITILE_HORIZONTAL)
                    rect = RECT{0, area.bottom * k / n, area.right, area.bottom * (k + 1) / n};
                else
                    rect = RECT{area.right * k / n, 0, area.right * (k + 1) / n, area.bottom};
            }
            ::MoveWindow(child, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, TRUE);
        }
        return 0;
    }
    case WM_MDIICONARRANGE:
        return 0;
    case WM_MDISETMENU: {
        HWND frame = ::GetParent(hwnd);
        // Read before the change, because the caller gets back the menu that was replaced. A null
        // wParam changes nothing and so just asks for the current menu.
        HMENU previous = ::GetMenu(frame);
        if (wParam)
            ::SetMenu(frame, reinterpret_cast<HMENU>(wParam));
        return reinterpret_cast<LRESULT>(previous);
    }
    case WM_MDIREFRESHMENU:
        return reinterpret_cast<LRESULT>(::GetMenu(::GetParent(hwnd)));
    case WM_SIZE:
        // Maximized children have no automatic tie to the client's size, so they are refitted when
        // it changes. Otherwise they keep their rectangles.
        if (state && state->maximized)
            for (HWND child : state->creationOrder)
                PlaceMaximized(hwnd, child);
        return 0;
    case WM_ERASEBKGND: {
        RECT rect;
        ::GetClientRect(hwnd, &rect);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rect, GetSysColorBrush(COLOR_APPWORKSPACE));
        // Tells Windows that the background is done, so it is not erased a second time.
        return TRUE;
    }
    default:
        return ::DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

// Can be called before each client is created; the static flag lets just the first call register
// the class.
void AfxRegisterMdiClientClass() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    WNDCLASS wc;
    wc.lpfnWndProc = MdiClientProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kMdiClientClass;
    RegisterClass(&wc);
}

// The four window commands share one handler, which receives the command id and returns whether it
// dealt with it.
BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_MESSAGE(WM_MDICHILDACTIVATED, &CMDIFrameWnd::OnChildActivated)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CMDIFrameWnd::OnIdleUpdateCmdUI)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // "Program - document", as MDI frames show it.
    cs.style &= ~FWS_PREFIXTITLE;
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT create, CCreateContext*) {
    return CreateClient(create, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
    // The class has to be registered before CreateWindowEx can find it by name.
    AfxRegisterMdiClientClass();
    // Starts at size zero and carries the id of the frame's main pane, by which MFC's frame layout
    // finds the window to stretch over the remaining space.
    m_hWndMDIClient = ::CreateWindowEx(
        WS_EX_CLIENTEDGE, kMdiClientClass, nullptr,
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
        reinterpret_cast<HMENU>(static_cast<uintptr_t>(AFX_IDW_PANE_FIRST)), nullptr, nullptr);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
    // Command routing and title updates can ask before the client window exists; they then get no
    // child and a false flag.
    if (!m_hWndMDIClient) {
        if (maximized)
            *maximized = FALSE;
        return nullptr;
    }
    BOOL isMaximized = FALSE;
    HWND active = reinterpret_cast<HWND>(
        ::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&isMaximized)));
    if (maximized)
        *maximized = isMaximized;
    // Gives null for a window that has no permanent C++ object or is not a CMDIChildWnd, even
    // though the client counts it as active.
    return dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(active));
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
    if (child)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDINext() {
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, FALSE);
}

void CMDIFrameWnd::MDIPrev() {
    ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, TRUE);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
    if (child)
        ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
    ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE,
                  reinterpret_cast<WPARAM>(child ? child->m_hWnd : nullptr), 0);
}

void CMDIFrameWnd::MDITile(int how) {
    ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(how), 0);
}

void CMDIFrameWnd::MDICascade() {
    ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, 0, 0);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* frameMenu, CMenu* windowMenu) {
    return CMenu::FromHandle(reinterpret_cast<HMENU>(
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU,
                      reinterpret_cast<WPARAM>(frameMenu ? frameMenu->m_hMenu : nullptr),
                      reinterpret_cast<LPARAM>(windowMenu ? windowMenu->m_hMenu : nullptr))));
}

// Falls back to the frame itself, so a caller gets a frame to work with when no child is open.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // A command the child or its view and document handle does not reach the frame's own map; the
    // frame sees what they decline.
    if (CMDIChildWnd* child = MDIGetActive();
        child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The document windows' own keys come before the frame's accelerators: Ctrl+F4 closes the active
// document window as its close box does, Ctrl+F6 and Ctrl+Shift+F6 go to the next and the
// previous one.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    // The high bit of GetKeyState makes the value negative while a key is down. Alt must be up, so
    // Ctrl+Alt combinations are left alone.
    const bool control = ::GetKeyState(VK_CONTROL) < 0 && ::GetKeyState(VK_MENU) >= 0;
    if (msg->message == WM_KEYDOWN && control && (msg->wParam == VK_F4 || msg->wParam == VK_F6)) {
        CMDIChildWnd* active = MDIGetActive();
        if (!active)
            return FALSE;
        if (msg->wParam == VK_F4)
            active->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
        else if (::GetKeyState(VK_SHIFT) < 0)
            MDIPrev();
        else
            MDINext();
        return TRUE;
    }
    return CFrameWnd::PreTranslateMessage(msg);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CMDIChildWnd* child = MDIGetActive();
    CDocument* document = child ? child->GetActiveDocument() : nullptr;
    if (addToTitle && document) {
        // A copy of the title gets the window number: document "Report" in a child with m_nWindow
        // 2 shows as "Report:2", and with 0 it stays "Report".
        CString name = document->GetTitle();
        if (child->m_nWindow > 0)
            name.AppendFormat(":%d", child->m_nWindow);
        UpdateFrameTitleForDocument(name);
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU menuAlt) {
    // Remembered even if the menu bar is not changed now, as happens in preview mode. Null selects
    // the frame's default menu.
    m_hMenuAlt = menuAlt;
    HMENU menu = menuAlt ? menuAlt : m_hMenuDefault;
    // The comparison avoids setting the same menu again, which would redraw the bar at each switch
    // between children of one template.
    if (menu && ::GetMenu(m_hWnd) != menu && !IsInPreviewMode())
        ::SetMenu(m_hWnd, menu);
}

LRESULT CMDIFrameWnd::OnChildActivated(WPARAM child, LPARAM) {
    // A zero handle, sent when the last child goes, ends as null here and brings back the frame's
    // own menu.
    auto* active = dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(reinterpret_cast<HWND>(child)));
    OnUpdateFrameMenu(active ? active->m_hMenuShared : nullptr);
    OnUpdateFrameTitle(TRUE);
    return 0;
}

LRESULT CMDIFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) {
    // The active document's title can change at any time (Save As): it is shown again.
    m_nIdleFlags |= idleTitle;
    return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id) {
    switch (id) {
    case ID_WINDOW_CASCADE:
        MDICascade();
        return TRUE;
    case ID_WINDOW_TILE_HORZ:
        MDITile(MDITILE_HORIZONTAL);
        return TRUE;
    case ID_WINDOW_TILE_VERT:
        MDITile(MDITILE_VERTICAL);
        return TRUE;
    case ID_WINDOW_ARRANGE:
        ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
        return TRUE;
    default:
        // Leaves the command unhandled, so routing can go on to other handlers.
        return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* cmdUI) {
    // The window commands are greyed while there is no child to arrange.
    cmdUI->Enable(MDIGetActive() != nullptr);
}

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivate)
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                                           LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    // A child frame has to be a WS_CHILD, whatever style came in. WS_CLIPSIBLINGS keeps
    // overlapping children from painting over one another.
    cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
    if (cs.style & FWS_ADDTOTITLE)
        cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    // Two steps up: the direct parent is the client window, and its parent is the frame.
    HWND client = ::GetParent(m_hWnd);
    return dynamic_cast<CMDIFrameWnd*>(FromHandlePermanent(::GetParent(client)));
}

// Sends the creation through the client instead of calling CreateWindowEx directly, so the child
// enters the client's lists. The failure paths call PostNcDestroy, where MFC frames delete
// themselves; a caller must not use the object after FALSE.
BOOL CMDIChildWnd::Create(LPCSTR className, LPCSTR title, DWORD style, const RECT& rect,
                          CMDIFrameWnd* parent, CCreateContext* context) {
    if (!parent)
        parent = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!parent || !parent->m_hWndMDIClient) {
        PostNcDestroy();
        return FALSE;
    }
    CREATESTRUCT cs;
    cs.lpszClass = className;
    cs.lpszName = title;
    cs.style = static_cast<LONG>(style | WS_CHILD);
    cs.hwndParent = parent->m_hWndMDIClient;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = title ? title : "";
    MDICREATESTRUCT create;
    create.szClass = cs.lpszClass;
    create.szTitle = title;
    // CW_USEDEFAULT in left stands for the whole rectangle; the structure then keeps its defaults
    // and the client picks a cascade place.
    if (rect.left != CW_USEDEFAULT) {
        create.x = rect.left;
        create.y = rect.top;
        create.cx = rect.right - rect.left;
        create.cy = rect.bottom - rect.top;
    }
    // The window stays hidden during creation. ActivateFrame shows it at the end if the caller
    // asked for WS_VISIBLE.
    create.style = static_cast<DWORD>(cs.style) & ~WS_VISIBLE;
    create.lParam = reinterpret_cast<LPARAM>(context);
    // The hook ties this object to the HWND made inside the client's handler, so the pair of calls
    // must enclose the SendMessage.
    AfxHookWindowCreate(this);
    HWND hwnd = reinterpret_cast<HWND>(
        ::SendMessage(parent->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&create)));
    // A false result means the hook was not used, so no window was attached whose destruction
    // would call PostNcDestroy; it is called here in its place.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    if (!hwnd)
        return FALSE;
    if (style & WS_VISIBLE)
        ActivateFrame();
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    if (context && context->m_pNewDocTemplate) {
        // Set before Create, because creation already activates the child and the frame then reads
        // m_hMenuShared to choose its menu.
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelShared = context->m_pNewDocTemplate->m_hAccelTable;
    }
    const CString title = AfxExtractSubString(AfxLoadString(resourceId), 0);
    // The frame is loaded hidden even if the style says visible; showing it is left to a later
    // ActivateFrame. A null or unsuitable parent makes Create use the main window.
    return Create(nullptr, title, style & ~WS_VISIBLE, rectDefault,
                  dynamic_cast<CMDIFrameWnd*>(parent), context);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT create) {
    // The creation parameter is the client's MDICREATESTRUCT, not the context itself; the context
    // sits one level further in, in lParam.
    const auto* mdi = static_cast<const MDICREATESTRUCT*>(create->lpCreateParams);
    return OnCreateHelper(create, mdi ? reinterpret_cast<CCreateContext*>(mdi->lParam) : nullptr);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    // Goes through the client's WM_MDIDESTROY. The object may be gone when this returns, so no
    // member is touched afterwards.
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::MDIActivate() {
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIDestroy() {
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() {
    if (HWND client = ::GetParent(m_hWnd))
        ::SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
    // Showing is kept apart from activating: these modes become SW_SHOWNA, and MDIActivate below
    // tells the client about the change.
    if (cmdShow == -1 || cmdShow == SW_SHOWNORMAL || cmdShow == SW_SHOW)
        cmdShow = SW_SHOWNA;
    if (cmdShow == SW_SHOWMAXIMIZED) {
        ShowWindow(SW_SHOWNA);
        // Maximizing belongs to the client, which enlarges the siblings as well and remembers
        // their old places.
        MDIMaximize();
    } else {
        ShowWindow(cmdShow);
    }
    MDIActivate();
    // A child that was already active (it became so while invisible) takes the focus now.
    if (GetMDIFrame() && GetMDIFrame()->MDIGetActive() == this && IsWindowVisible())
        ::SetFocus(m_hWnd);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
    CDocument* document = GetActiveDocument();
    if (addToTitle && document)
        UpdateFrameTitleForDocument(document->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
    // The frame's title contains the document name too, so it is refreshed along with the child's.
    if (CMDIFrameWnd* frame = GetMDIFrame())
        frame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg))
        return TRUE;
    // The document's accelerators send their commands to the MDI frame, which routes them to
    // the active document first.
    return TranslateEnabledAccelerator(GetMDIFrame(), m_hAccelShared, msg);
}

int CMDIChildWnd::OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message) {
    const int result = CFrameWnd::OnMouseActivate(topLevel, hitTest, message);
    // When the base class refuses activation, the child does not become active by the click
    // either.
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->MDIGetActive() != this)
        MDIActivate();
    return result;
}

LRESULT CMDIChildWnd::OnMDIActivate(WPARAM deactivated, LPARAM activated) {
    // The client sends the same pair of handles to both children, so a child learns its role by
    // comparing them with its own handle.
    const bool activate = reinterpret_cast<HWND>(activated) == m_hWnd;
    CView* view = GetActiveView();
    if (view && !activate && reinterpret_cast<HWND>(deactivated) == m_hWnd)
        view->OnActivateView(FALSE, view, view);
    if (view && activate)
        view->OnActivateView(TRUE, view, view);
    return 0;
}

void CMDIChildWnd::OnDestroy() {
    // Handle and parent are noted before the base class does its cleanup, so the notice below does
    // not depend on what that leaves behind.
    const HWND self = m_hWnd;
    HWND client = ::GetParent(self);
    CFrameWnd::OnDestroy();
    // Sent last, while the window still exists. The client may activate another child within this
    // call.
    if (client)
        ::SendMessage(client, WM_MDICHILDGONE, reinterpret_cast<WPARAM>(self), 0);
}

void CMDIChildWnd::OnClose() {
    CFrameWnd::OnClose();
}
