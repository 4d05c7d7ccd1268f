/*
 * Binds CWnd objects to window handles and turns window messages into calls on those objects. A
 * window gets its object from the creation hook or from SubclassWindow, which records the pair in
 * the permanent map and installs a window procedure. A message then passes through AfxCallWndProc,
 * WindowProc and OnWndMsg, and falls to DefWindowProc when no handler takes it. Notifications from
 * controls are offered to the control's own object before the parent routes them. The maps, the
 * pending creation and the current message are statics shared by all the objects, used without
 * locks.
 */
#include "platform/mfc/Wnd.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop;
const CWnd CWnd::wndBottom;
const CWnd CWnd::wndTopMost;
const CWnd CWnd::wndNoTopMost;

namespace {

// A handle is in at most one of the two maps: FromHandle looks in the permanent one first, and
// Attach drops the temporary entry.
struct HandleMaps {
    // Not owned here. Attach adds the entries and Detach removes them.
    std::unordered_map<HWND, CWnd*> permanent;
    // Owned here: wrappers made by FromHandle for windows that have no object of their own.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
};

HandleMaps& Maps() {
    static HandleMaps maps;
    return maps;
}

// The object whose window is being created, bound by the creation hook.
CWnd*& PendingCreation() {
    // Null again once the hook has bound the object, which is how AfxUnhookWindowCreate knows that
    // a window came to exist.
    static CWnd* pending = nullptr;
    return pending;
}

// The message being handled, for Default and ReflectLastMsg.
MSG& CurrentMessage() {
    // One record serves all nesting levels, because AfxCallWndProc saves and restores it around
    // each message.
    static MSG current;
    return current;
}

// The hook is installed once and stays; while no creation is pending it just passes the window to
// the earlier hook.
void InstallCreationHook() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The lambda needs the earlier hook, which is known only when SetCreationHook returns. Both
    // share this slot, and it is filled by the assignment.
    auto previous = std::make_shared<ui::CreationHook>();
    *previous = ui::SetCreationHook([previous](HWND hwnd) {
        if (*previous)
            (*previous)(hwnd);
        CWnd* wnd = PendingCreation();
        if (!wnd)
            return;
        // Cleared before subclassing, so that child windows created while this one is still being
        // created are not bound to the same object.
        PendingCreation() = nullptr;
        wnd->SubclassWindow(hwnd);
    });
}

} // namespace

// The class name is built from the arguments, so equal arguments share one class and it is
// registered on the first request. CS_DBLCLKS, for instance, gives a name that starts with
// "Afx:8:".
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
    static std::set<std::string> names;
    // Large enough for 64-bit handles: 4 characters of prefix, 8 hex digits and three times a
    // colon with up to 18 characters make 69.
    char name[96];
    std::snprintf(name, sizeof(name), "Afx:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    // Elements of a set do not move when others are added, so the returned pointer stays good
    // until the program ends.
    auto [it, added] = names.insert(name);
    if (added) {
        WNDCLASS wc;
        wc.style = classStyle;
        // The class itself has only default behaviour; the object's procedure is put over it for
        // each window by InstallWindowProc.
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = it->c_str();
        RegisterClass(&wc);
    }
    return it->c_str();
}

// Call it right before creating the window and pair it with AfxUnhookWindowCreate. A second call
// in between replaces the waiting object.
void AfxHookWindowCreate(CWnd* wnd) {
    InstallCreationHook();
    PendingCreation() = wnd;
}

// TRUE means that the hook took the object. Clearing the slot on failure keeps the next window
// that is created from being bound to it.
BOOL AfxUnhookWindowCreate() {
    const bool created = PendingCreation() == nullptr;
    PendingCreation() = nullptr;
    return created;
}

const MSG* AfxGetCurrentMessage() {
    return &CurrentMessage();
}

// Frees the wrappers whose windows no longer exist. Pointers that FromHandle gave out for those
// windows are invalid afterwards.
void AfxPurgeTemporaryWindows() {
    auto& temporary = Maps().temporary;
    for (auto it = temporary.begin(); it != temporary.end();) {
        if (!IsWindow(it->first)) {
            // Without a handle the destructor has nothing to detach or destroy.
            it->second->m_hWnd = nullptr;
            it = temporary.erase(it);
        } else {
            ++it;
        }
    }
}

// Runs one message through the object, with the message recorded for Default and ReflectLastMsg.
// SendMessageToDescendants also calls it directly.
LRESULT AfxCallWndProc(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG& current = CurrentMessage();
    // A copy is kept because a handler may send further messages, and each of them comes through
    // here and overwrites the shared record.
    const MSG saved = current;
    current.hwnd = hwnd;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    LRESULT result = 0;
    // The two exception types end here instead of unwinding into the window system. For WM_CREATE
    // the result is -1, which makes the creation fail.
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (const CUserException&) {
        // Already reported to the user.
        result = message == WM_CREATE ? -1 : 0;
    } catch (const CException& e) {
        result = wnd->ProcessWndProcException(e, &current);
    }
    // Restored before the cleanup below, since PostNcDestroy may delete the object and the outer
    // message must be current again by then.
    current = saved;
    // The window is gone: unbind the object (unless a handler did) and let it clean up. The
    // application's main window going away ends the program's message loop.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hwnd) == wnd) {
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == wnd) {
            app->m_pMainWnd = nullptr;
            // A quit message posted while no loop is running would stay queued and end the next
            // loop as soon as it starts.
            if (app->IsRunning())
                PostQuitMessage(0);
        }
        // Detach comes first, so PostNcDestroy runs with the handle already cleared and the window
        // no longer mapped. An override may delete the object there, so nothing may use wnd after
        // that call.
        wnd->Detach();
        wnd->PostNcDestroy();
    }
    return result;
}

// Shows the error and chooses an answer for the system. An override can treat the exception
// differently for its own windows.
LRESULT CWnd::ProcessWndProcException(const CException& e, const MSG* msg) {
    AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
    if (msg->message == WM_CREATE)
        return -1;
    // An area left invalid would bring WM_PAINT back at once, and with it the same error box again
    // and again.
    if (msg->message == WM_PAINT)
        ::ValidateRect(msg->hwnd, nullptr);
    return 0;
}

// Destroys the window only if this object is its permanent one. Wrappers that merely hold a
// handle, such as the temporary ones, leave the window alone.
CWnd::~CWnd() {
    if (!m_hWnd || FromHandlePermanent(m_hWnd) != this)
        return;
    const HWND hwnd = m_hWnd;
    // Detached before the window is destroyed, because the derived parts of the object are already
    // gone. The messages of the destruction then go to the former procedure, so OnDestroy and
    // PostNcDestroy do not run on this path.
    Detach();
    if (::IsWindow(hwnd))
        ::DestroyWindow(hwnd);
}

// Finds the object that was attached to the window and makes none, so null also means a window
// without its own object.
CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
    if (!hwnd)
        return nullptr;
    auto& permanent = Maps().permanent;
    auto it = permanent.find(hwnd);
    return it == permanent.end() ? nullptr : it->second;
}

// Returns the permanent object or else a temporary one. A temporary result is for use at once: it
// goes away when the window is purged or gets a real object.
CWnd* CWnd::FromHandle(HWND hwnd) {
    if (!hwnd || !::IsWindow(hwnd))
        return nullptr;
    if (CWnd* wnd = FromHandlePermanent(hwnd))
        return wnd;
    // The lookup adds an empty slot for a new handle, filled below. Later calls for the same
    // window return the same wrapper.
    auto& temporary = Maps().temporary[hwnd];
    if (!temporary) {
        temporary = std::make_unique<CWnd>();
        // Set directly, because Attach would enter the wrapper in the permanent map and make it
        // responsible for destroying the window.
        temporary->m_hWnd = hwnd;
    }
    return temporary.get();
}

// Keeps objects and windows paired one to one: it refuses a null handle, an object that already
// has a window and a window that already has an object.
BOOL CWnd::Attach(HWND hwnd) {
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    m_hWnd = hwnd;
    Maps().permanent[hwnd] = this;
    // A temporary object of the window is no longer needed.
    auto& temporary = Maps().temporary;
    // Pointers to the temporary object that callers still hold become invalid here.
    if (auto it = temporary.find(hwnd); it != temporary.end()) {
        it->second->m_hWnd = nullptr;
        temporary.erase(it);
    }
    // A handler that is already there is left in place. The flag records that this object set its
    // own, so that Detach removes no one else's.
    if (!ui::HasPreTranslateHandler(hwnd)) {
        m_bPreTranslate = true;
        // The handle is captured and not the object, so a message that comes after the object has
        // gone finds nothing and is dispatched normally.
        ui::SetPreTranslateHandler(hwnd, [hwnd](MSG& msg) {
            CWnd* wnd = FromHandlePermanent(hwnd);
            return wnd && wnd->PreTranslateMessage(&msg);
        });
    }
    return TRUE;
}

// Separates the object from the window and leaves the window alive. The installed procedure also
// stays, and passes messages on to the former one; UnsubclassWindow takes it off too.
HWND CWnd::Detach() {
    const HWND hwnd = m_hWnd;
    if (!hwnd)
        return nullptr;
    auto& permanent = Maps().permanent;
    // An object may hold a handle that is mapped to another object or to none; such an entry must
    // not be removed.
    if (auto it = permanent.find(hwnd); it != permanent.end() && it->second == this)
        permanent.erase(it);
    if (m_bPreTranslate) {
        ui::SetPreTranslateHandler(hwnd, {});
        m_bPreTranslate = false;
    }
    m_hWnd = nullptr;
    return hwnd;
}

// Needs m_hWnd to be set. The former procedure is kept in a shared slot because the lambda is
// built before SubclassWindow returns it.
void CWnd::InstallWindowProc() {
    auto super = std::make_shared<::WindowProc>();
    *super = ui::SubclassWindow(m_hWnd, [super](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        // Looked up for each message, since the object may have been detached or replaced while
        // the procedure stayed on the window.
        CWnd* wnd = FromHandlePermanent(h);
        if (!wnd)
            return *super ? CallWindowProc(*super, h, m, w, l) : ::DefWindowProc(h, m, w, l);
        return AfxCallWndProc(wnd, h, m, w, l);
    });
    // The object has its own copy for DefWindowProc; the one in the lambda still works when the
    // object is gone.
    m_pfnSuper = *super;
}

// Attach goes first: the procedure finds its object through the map, and nothing is installed on a
// window that could not be bound.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    if (!Attach(hwnd))
        return FALSE;
    InstallWindowProc();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent)
        return FALSE;
    HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd)
        return nullptr;
    // Done while m_hWnd is still set, as Detach clears it.
    if (m_pfnSuper)
        ui::SubclassWindow(m_hWnd, m_pfnSuper);
    m_pfnSuper = {};
    return Detach();
}

// Creates a child window from a rectangle in the parent's client coordinates. Corners 10,20 and
// 110,50 give a window 100 wide and 30 high at 10,20. The id travels in the menu parameter, where
// the system expects it for child windows.
BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, CCreateContext* context) {
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), context);
}

// Converts the rectangle like Create does, but leaves the style as given, so WS_CHILD is up to the
// caller.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, void* param) {
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), param);
}

// The other creation functions end here. When it fails, PostNcDestroy has been called, so an
// object that deletes itself there must not be used after FALSE.
BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                    int y, int width, int height, HWND parent, HMENU idOrMenu, void* param) {
    CREATESTRUCT cs;
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = static_cast<LONG>(style);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = idOrMenu;
    cs.lpCreateParams = param;
    // PreCreateWindow may change any of the fields, and so the window is created from cs and not
    // from the arguments.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The object is bound while CreateWindowEx is still running, which lets its handlers see
    // messages such as WM_CREATE.
    AfxHookWindowCreate(this);
    HWND hwnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                 static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // No window came to exist at all: the object is told as if it had been destroyed. A window
    // that failed later was destroyed, and the object was told then.
    if (!AfxUnhookWindowCreate())
        PostNcDestroy();
    // Answered from the local handle, since the object may have deleted itself by now.
    return hwnd != nullptr;
}

// Supplies a shared class with double clicks and an arrow cursor when none was named. An override
// that returns FALSE stops the creation before a window exists.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

// The object is unbound during this call, when WM_NCDESTROY arrives, and may have been deleted
// when it returns.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// Called before a message is dispatched; an override returns TRUE when it has dealt with the
// message.
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// Returns TRUE when the message was handled and *result holds the answer. FALSE makes WindowProc
// run the default processing.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT answer = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Without a header or a sending window there is nothing to reflect to, so such a
        // notification is left to the default processing.
        if (!header || !header->hwndFrom || !OnNotify(wParam, lParam, &answer))
            return FALSE;
        *result = answer;
        return TRUE;
    }
    // The separate colour messages have consecutive numbers and are merged into one WM_CTLCOLOR
    // entry. The distance from the first gives the control type: WM_CTLCOLORSTATIC is 0x138 and
    // WM_CTLCOLORMSGBOX 0x132, hence type 6.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        AFX_CTLCOLOR color;
        color.hWnd = reinterpret_cast<HWND>(lParam);
        color.hDC = reinterpret_cast<HDC>(wParam);
        color.nCtlType = message - WM_CTLCOLORMSGBOX;
        return DispatchMessageEntry(WM_CTLCOLOR, 0, reinterpret_cast<LPARAM>(&color), result);
    }
    // While a wait cursor is active the handlers are not asked, or the next mouse movement would
    // replace it. TRUE ends the processing of the message.
    if (message == WM_SETCURSOR && AfxWaitCursorCount() > 0) {
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        *result = TRUE;
        return TRUE;
    }
    return DispatchMessageEntry(message, wParam, lParam, result);
}

// Continues with the procedure that was there before subclassing, which gives a standard control
// its normal behaviour. A window without one gets the system's default.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_pfnSuper)
        return CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the current message with its original parameters, so changes that a handler made to its
// arguments have no effect. It is meaningful only while a message is being handled.
LRESULT CWnd::Default() {
    const MSG& current = CurrentMessage();
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

// The low word of wParam is the id, the high word the notification code, and lParam the control. A
// click on button 100 arrives as 0x00000064 with code 0, BN_CLICKED.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const HWND control = reinterpret_cast<HWND>(lParam);
    int code = HIWORD(wParam);
    if (!control) {
        // A menu item or accelerator: a command that became disabled is not carried out.
        if (id == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = id;
        // Asks the update handlers for the present state, since an accelerator can arrive without
        // the menu having been opened and updated.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // Accelerators carry 1 in the high word. Replacing the code sends them to the same
        // handlers as menu items.
        code = CN_COMMAND;
    } else {
        // The control's own object is asked before the id is tested, so a control with id 0 can
        // still handle its notifications.
        if (ReflectLastMsg(control))
            return TRUE;
        if (id == 0)
            return FALSE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

// The control's object has the first say; if it declines, the notification is routed like a
// command, with the answer written through pResult.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    AFX_NOTIFY notify;
    notify.pResult = result;
    notify.pNMHDR = header;
    // The message number in the high word tells notifications from plain command codes. NM_CLICK,
    // -2, is cut to 0xFFFE and becomes 0x004EFFFE with WM_NOTIFY, 0x004E.
    return OnCmdMsg(static_cast<UINT>(header->idFrom),
                    static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_NOTIFY)), &notify,
                    nullptr);
}

// Runs on the control's object with the message that its parent received. TRUE keeps the parent
// from handling it.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

// Looks for a reflected entry in the control's message map and returns FALSE when there is none,
// so that the parent goes on.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM: {
        LRESULT answer = 0;
        // The added base keeps reflected messages apart from those the control receives on its own
        // account, such as WM_HSCROLL from its own scroll bar.
        if (!DispatchMessageEntry(WM_REFLECT_BASE + message, wParam, lParam, &answer))
            return FALSE;
        if (result)
            *result = answer;
        return TRUE;
    }
    case WM_COMMAND: {
        const int code = HIWORD(wParam);
        // The base version is named explicitly, so an override that routes commands on to other
        // objects is bypassed. The id is 0 because the control handles its own code, whatever id
        // it was given.
        if (!CCmdTarget::OnCmdMsg(0, static_cast<int>(MAKELONG(static_cast<WORD>(code),
                                                               WM_REFLECT_BASE + WM_COMMAND)),
                                  nullptr, nullptr))
            return FALSE;
        if (result)
            *result = 1;
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Handlers write their answer through pResult, so it needs a target even when the caller
        // wants no result.
        LRESULT discard = 0;
        AFX_NOTIFY notify;
        notify.pResult = result ? result : &discard;
        notify.pNMHDR = header;
        return CCmdTarget::OnCmdMsg(
            0,
            static_cast<int>(MAKELONG(static_cast<WORD>(header->code), WM_REFLECT_BASE + WM_NOTIFY)),
            &notify, nullptr);
    }
    default:
        break;
    }
    // ReflectLastMsg passes the message as the parent received it, so the separate colour messages
    // appear here and are merged again. The window in the structure is now this object's own.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        AFX_CTLCOLOR color;
        color.hWnd = m_hWnd;
        color.hDC = reinterpret_cast<HDC>(wParam);
        color.nCtlType = message - WM_CTLCOLORMSGBOX;
        LRESULT answer = 0;
        if (!DispatchMessageEntry(WM_REFLECT_BASE + WM_CTLCOLOR, 0,
                                  reinterpret_cast<LPARAM>(&color), &answer))
            return FALSE;
        if (result)
            *result = answer;
        return TRUE;
    }
    return FALSE;
}

// Offers the message being handled to the child's permanent object. A child without one, or one
// that declines, gives FALSE and the caller carries on.
BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* wnd = FromHandlePermanent(child);
    if (!wnd)
        return FALSE;
    const MSG current = CurrentMessage();
    return wnd->OnChildNotify(current.message, current.wParam, current.lParam, result);
}

// Sends to each child, then to its descendants if deep is set, before going to the next sibling.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep,
                                    BOOL onlyPermanent) {
    // Children are collected first: a handler may create or destroy windows.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!::IsWindow(child))
            continue;
        if (onlyPermanent) {
            // The object is called directly, so other procedures installed on the window do not
            // see the message.
            if (CWnd* wnd = FromHandlePermanent(child))
                AfxCallWndProc(wnd, child, message, wParam, lParam);
        } else {
            ::SendMessage(child, message, wParam, lParam);
        }
        // Checked again, because the handler may have destroyed the child.
        if (deep && ::IsWindow(child)) {
            // This wrapper serves only the recursion and stays out of the maps. Its handle is
            // cleared afterwards.
            CWnd temporary;
            temporary.m_hWnd = child;
            temporary.SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
            temporary.m_hWnd = nullptr;
        }
    }
}

// Overrides transfer their fields here; the direction is in the CDataExchange object.
void CWnd::DoDataExchange(CDataExchange*) {}

// FALSE means that a CUserException stopped the exchange. Fields transferred before that are not
// rolled back, and other exceptions go on to the caller.
BOOL CWnd::UpdateData(BOOL saveAndValidate) {
    CDataExchange dx(this, saveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_EXSTYLE));
}

namespace {

// FALSE means that nothing had to change, not that something failed. Removal comes before adding,
// so a bit in both masks ends up set: style 5, remove 4 and add 2 gives 3.
BOOL ModifyStyleOf(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
    const DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, index));
    const DWORD changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLong(hwnd, index, static_cast<LONG>(changed));
    // Some changes, such as borders, show only after SetWindowPos with SWP_FRAMECHANGED. The fixed
    // flags keep size, position, order and activation as they are.
    if (flags)
        ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
    return TRUE;
}

} // namespace

BOOL CWnd::ModifyStyle(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
    return ModifyStyleOf(hwnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(HWND hwnd, DWORD remove, DWORD add, UINT flags) {
    return ModifyStyleOf(hwnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    return ModifyStyle(m_hWnd, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    return ModifyStyleEx(m_hWnd, remove, add, flags);
}

int CWnd::GetDlgCtrlID() const {
    return ::GetDlgCtrlID(m_hWnd);
}

// Returns the former id.
int CWnd::SetDlgCtrlID(int id) {
    return static_cast<int>(::SetWindowLongPtr(m_hWnd, GWLP_ID, id));
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

// Returns the former parent. A null parent makes the desktop the parent.
CWnd* CWnd::SetParent(CWnd* parent) {
    return FromHandle(::SetParent(m_hWnd, parent ? parent->m_hWnd : nullptr));
}

// An owner set explicitly wins over the parent.
CWnd* CWnd::GetOwner() const {
    return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent();
}

// The search starts at the parent, so a frame does not find itself.
CFrameWnd* CWnd::GetParentFrame() const {
    for (HWND parent = ::GetParent(m_hWnd); parent; parent = ::GetParent(parent)) {
        // The permanent map is enough, as temporary wrappers are plain CWnd objects and cannot be
        // frames.
        CWnd* wnd = FromHandlePermanent(parent);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
        // Beyond a window without WS_CHILD, GetParent would return its owner, so the climb ends
        // here.
        if (!(::GetWindowLong(parent, GWL_STYLE) & WS_CHILD))
            break;
    }
    return nullptr;
}

// Starts with this window if it is a frame, and then moves outward as long as an enclosing frame
// is found.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    CFrameWnd* frame = nullptr;
    if (IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        frame = const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this));
    else
        frame = GetParentFrame();
    while (frame) {
        CFrameWnd* outer = frame->GetParentFrame();
        if (!outer)
            break;
        frame = outer;
    }
    return frame;
}

CWnd* CWnd::GetTopLevelParent() const {
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    return FromHandle(top ? top : m_hWnd);
}

CWnd* CWnd::GetDlgItem(int id) const {
    return FromHandle(::GetDlgItem(m_hWnd, id));
}

// Searches level by level, so a match close to this window wins over a deeper one. With
// onlyPermanent set, a matching window that has no object is passed over and the search continues.
CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const {
    std::deque<HWND> pending;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        pending.push_back(child);
    while (!pending.empty()) {
        HWND hwnd = pending.front();
        pending.pop_front();
        if (::GetDlgCtrlID(hwnd) == id) {
            if (CWnd* wnd = FromHandlePermanent(hwnd))
                return wnd;
            if (!onlyPermanent)
                return FromHandle(hwnd);
        }
        for (HWND child = ::GetWindow(hwnd, GW_CHILD); child;
             child = ::GetWindow(child, GW_HWNDNEXT))
            pending.push_back(child);
    }
    return nullptr;
}

CWnd* CWnd::GetWindow(UINT command) const {
    return FromHandle(::GetWindow(m_hWnd, command));
}

CWnd* CWnd::GetTopWindow() const {
    return FromHandle(::GetTopWindow(m_hWnd));
}

CWnd* CWnd::GetNextWindow(UINT command) const {
    return FromHandle(::GetNextWindow(m_hWnd, command));
}

BOOL CWnd::IsChild(const CWnd* wnd) const {
    return wnd && ::IsChild(m_hWnd, wnd->m_hWnd);
}

void CWnd::SetWindowText(LPCSTR text) {
    ::SetWindowText(m_hWnd, text ? text : "");
}

void CWnd::GetWindowText(CString& text) const {
    text = ui::GetWindowText(m_hWnd);
}

CString CWnd::GetWindowTextString() const {
    return ui::GetWindowText(m_hWnd);
}

int CWnd::GetWindowTextLength() const {
    return ::GetWindowTextLength(m_hWnd);
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    ::SetDlgItemText(m_hWnd, id, text ? text : "");
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text = ui::GetWindowText(::GetDlgItem(m_hWnd, id));
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
}

// Zero is also returned for text that is not a number; translated tells the two apart.
UINT CWnd::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendDlgItemMessage(m_hWnd, id, message, wParam, lParam);
}

void CWnd::CheckDlgButton(int id, UINT check) {
    ::CheckDlgButton(m_hWnd, id, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    return ::IsDlgButtonChecked(m_hWnd, id);
}

void CWnd::CheckRadioButton(int first, int last, int check) {
    ::CheckRadioButton(m_hWnd, first, last, check);
}

// Expects consecutive ids. Returns 0 when no button is checked.
int CWnd::GetCheckedRadioButton(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)
            return id;
    return 0;
}

void CWnd::GetWindowRect(RECT* rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(RECT* rect) const {
    ::GetClientRect(m_hWnd, rect);
}

void CWnd::ClientToScreen(POINT* point) const {
    ::ClientToScreen(m_hWnd, point);
}

// Maps both corners; the null window stands for the screen.
void CWnd::ClientToScreen(RECT* rect) const {
    ::MapWindowPoints(m_hWnd, nullptr, rect);
}

void CWnd::ScreenToClient(POINT* point) const {
    ::ScreenToClient(m_hWnd, point);
}

void CWnd::ScreenToClient(RECT* rect) const {
    ::MapWindowPoints(nullptr, m_hWnd, rect);
}

void CWnd::MapWindowPoints(CWnd* to, POINT* points, UINT count) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, points, count);
}

void CWnd::MapWindowPoints(CWnd* to, RECT* rect) const {
    ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, rect);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

void CWnd::MoveWindow(const RECT* rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left,
                 rect->bottom - rect->top, repaint);
}

// The four special objects are recognised by address, as they have no window. A null insertAfter
// leaves the null handle, which equals HWND_TOP and is ignored with SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    HWND after = nullptr;
    if (insertAfter == &wndTop)
        after = HWND_TOP;
    else if (insertAfter == &wndBottom)
        after = HWND_BOTTOM;
    else if (insertAfter == &wndTopMost)
        after = HWND_TOPMOST;
    else if (insertAfter == &wndNoTopMost)
        after = HWND_NOTOPMOST;
    else if (insertAfter)
        after = insertAfter->m_hWnd;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
}

// Centres on the given window, or else on the parent of a child window or the owner of any other.
void CWnd::CenterWindow(CWnd* alternateOwner) {
    CRect area;
    const bool child = (GetStyle() & WS_CHILD) != 0;
    HWND center = alternateOwner ? alternateOwner->m_hWnd
                                 : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    // A hidden or minimised window is no useful reference, so the work area of the screen takes
    // its place.
    if (center && ::IsWindowVisible(center) && !::IsIconic(center))
        ::GetWindowRect(center, &area);
    else
        SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    CRect window;
    GetWindowRect(&window);
    // In an area 800 wide from 0, a window 200 wide starts at 300. One wider than the area sticks
    // out equally on both sides: 200 in 100 starts at -50.
    CPoint topLeft(area.left + (area.Width() - window.Width()) / 2,
                   area.top + (area.Height() - window.Height()) / 2);
    // So far the position is in screen coordinates, but a child is placed relative to its parent's
    // client area.
    if (child)
        ::ScreenToClient(::GetParent(m_hWnd), &topLeft);
    SetWindowPos(nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() {
    ::BringWindowToTop(m_hWnd);
}

// Returns whether the window was visible before, not whether the call succeeded.
BOOL CWnd::ShowWindow(int command) {
    return ::ShowWindow(m_hWnd, command);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::IsIconic() const {
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const {
    return ::IsZoomed(m_hWnd);
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus() {
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetActiveWindow() {
    return FromHandle(::SetActiveWindow(m_hWnd));
}

CWnd* CWnd::GetActiveWindow() {
    return FromHandle(::GetActiveWindow());
}

BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}

CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetCapture() {
    return FromHandle(::GetCapture());
}

void CWnd::SetRedraw(BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETREDRAW, static_cast<WPARAM>(redraw), 0);
}

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::ValidateRect(const RECT* rect) {
    ::ValidateRect(m_hWnd, rect);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(const RECT* rect, HRGN region, UINT flags) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
}

// The caller must give the object back to ReleaseDC of the same window, which frees both the
// handle and the object.
CDC* CWnd::GetDC() {
    auto* dc = new CDC;
    dc->Attach(::GetDC(m_hWnd));
    return dc;
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc)
        return 0;
    // Detached before the delete, so that the CDC does not still hold a handle that has been
    // released.
    const int result = ::ReleaseDC(m_hWnd, dc->Detach());
    delete dc;
    return result;
}

void CWnd::ScrollWindow(int dx, int dy, const RECT* scroll, const RECT* clip) {
    ::ScrollWindow(m_hWnd, dx, dy, scroll, clip);
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    return ::SetScrollPos(m_hWnd, bar, pos, redraw);
}

int CWnd::GetScrollPos(int bar) const {
    return ::GetScrollPos(m_hWnd, bar);
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    ::SetScrollRange(m_hWnd, bar, minPos, maxPos, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
    ::GetScrollRange(m_hWnd, bar, minPos, maxPos);
}

// Returns TRUE in each case, because the system call answers with the scroll position, where 0 is
// no failure.
BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const {
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

// The highest position that scrolling can reach. Range 0 to 99 with page 10 gives 90, and without
// a page 99. If the page exceeds the range, the minimum is returned.
int CWnd::GetScrollLimit(int bar) const {
    SCROLLINFO info;
    if (!GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE))
        return 0;
    const int page = info.nPage > 0 ? static_cast<int>(info.nPage) - 1 : 0;
    return std::max(info.nMax - page, info.nMin);
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) {
    ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return ::KillTimer(m_hWnd, id);
}

// The window keeps only the font handle, so the CFont must live as long as the window uses it.
// Null selects the system font.
void CWnd::SetFont(CFont* font, BOOL redraw) {
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font ? HFONT(*font) : nullptr),
                  redraw);
}

CFont* CWnd::GetFont() const {
    return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

// Returns the icon that was set before.
HICON CWnd::SetIcon(HICON icon, BOOL big) {
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, big ? 1 : 0, reinterpret_cast<LPARAM>(icon)));
}

CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

// A null menu removes the present one.
BOOL CWnd::SetMenu(CMenu* menu) {
    return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}

void CWnd::DrawMenuBar() {
    ::DrawMenuBar(m_hWnd);
}

void CWnd::DragAcceptFiles(BOOL accept) {
    ModifyStyleEx(accept ? 0 : WS_EX_ACCEPTFILES, accept ? WS_EX_ACCEPTFILES : 0);
}

// Without a caption the application's title is used.
int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    CString title = caption ? CString(caption) : AfxGetAppTitle();
    return ::MessageBox(m_hWnd, text, title, type);
}

// Lays out bars around the client area. Each child with an id from first to last receives
// WM_SIZEPARENT and can take its strip from layout.rect; idLeftOver gets the remainder. In an area
// of 400 by 300, a bar 25 high at the top leaves 0,25 to 400,300.
void CWnd::RepositionBars(UINT first, UINT last, UINT idLeftOver, UINT flag, RECT* clientRect,
                          const RECT* bounds, BOOL stretch) {
    AFX_SIZEPARENTPARAMS layout;
    if (bounds)
        layout.rect = *bounds;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    layout.bStretch = stretch;
    // In a query the remaining rectangle is reported through clientRect and the left-over window
    // is not moved.
    layout.bQuery = (flag & reposQuery) != 0;
    HWND leftOver = nullptr;
    // Listed first, since moving windows in response to the message could disturb a walk over the
    // live sibling chain.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        const UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        // Remembered for the end, because its size depends on what the bars leave. It gets no
        // WM_SIZEPARENT even if its id lies in the range.
        if (id == idLeftOver)
            leftOver = child;
        else if (id >= first && id <= last)
            ::SendMessage(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (layout.bQuery) {
        if (clientRect)
            *clientRect = layout.rect;
        return;
    }
    CRect rest(layout.rect);
    // Here clientRect is an input with a margin for each side. Margins of 2 turn 0,25,400,300 into
    // 2,27,398,298.
    if ((flag & reposExtra) && clientRect) {
        rest.left += clientRect->left;
        rest.top += clientRect->top;
        rest.right -= clientRect->right;
        rest.bottom -= clientRect->bottom;
    }
    if (leftOver) {
        CWnd* wnd = FromHandle(leftOver);
        // The window may adjust the rectangle, for example to allow for its borders.
        wnd->CalcWindowRect(&rest);
        // A window that is already in place is not moved, which saves needless size messages and
        // painting.
        if (CRect(ui::GetWindowPlacementRect(leftOver)) != rest)
            ::SetWindowPos(leftOver, nullptr, rest.left, rest.top, rest.Width(), rest.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The plain version leaves the rectangle as it is.
void CWnd::CalcWindowRect(RECT*, UINT) {}

// Runs the command update for each child control, with the child's id as the command, so that
// dialog controls follow their handlers like menu items do.
void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler) {
    CCmdUI state;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(child);
        // These ids name no command; -1 is the usual id of static texts.
        if (id == 0 || id == -1)
            continue;
        // Gives the update handlers an object for the child without adding to the maps. It lives
        // for one pass, so m_pOther must not be kept.
        CWnd temporary;
        temporary.m_hWnd = child;
        state.m_pOther = &temporary;
        state.m_nID = static_cast<UINT>(id);
        // Only command buttons are disabled for lack of a handler.
        bool pushButton = false;
        if (ui::GetClassName(child).CompareNoCase("BUTTON") == 0) {
            // The type is a value in the low style bits and not a flag, so it is masked and
            // compared. Check boxes, radio buttons and group boxes have other types and stay
            // enabled.
            const DWORD type = static_cast<DWORD>(::GetWindowLong(child, GWL_STYLE)) & BS_TYPEMASK;
            pushButton = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ||
                         type == BS_USERBUTTON || type == BS_OWNERDRAW;
        }
        state.DoUpdate(target, disableIfNoHandler && pushButton);
        temporary.m_hWnd = nullptr;
    }
}

// The window messages CWnd handles itself: reflection of the messages that controls send their
// parent about themselves.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT) {
    // The plain handlers from here on pass the current message to the default processing through
    // Default, and so an override that calls its base gets the standard behaviour. An answer of -1
    // here stops the creation.
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
// The object is still bound while this runs; AfxCallWndProc unbinds it afterwards.
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar* scrollBar) {
    // A scroll bar control or trackbar keeps its own notification when its object wants it.
    if (scrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(scrollBar)->m_hWnd))
        return;
    Default();
}
// A null scrollBar means that the window's own scroll bar moved, so there is no control to reflect
// to.
void CWnd::OnVScroll(UINT, UINT, CScrollBar* scrollBar) {
    if (scrollBar && ReflectLastMsg(reinterpret_cast<CWnd*>(scrollBar)->m_hWnd))
        return;
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
// The default processing destroys the window. An override that wants to keep it open leaves out
// the call.
void CWnd::OnClose() {
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
UINT CWnd::OnGetDlgCode() {
    return static_cast<UINT>(Default());
}
// The control's object may supply the brush. Otherwise Default repeats the colour message as it
// first arrived, not the merged WM_CTLCOLOR.
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
    LRESULT result = 0;
    if (wnd && ReflectLastMsg(wnd->m_hWnd, &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT drawItem) {
    // For a menu item hwndItem holds a menu and not a window, so the type is tested first.
    if (drawItem->CtlType != ODT_MENU && ReflectLastMsg(drawItem->hwndItem))
        return;
    Default();
}
void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT) {
    // The measuring structure has no window handle, so the control is found by its id. Menus send
    // 0.
    if (id != 0) {
        if (CWnd* child = GetDlgItem(id); child && ReflectLastMsg(child->m_hWnd))
            return;
    }
    Default();
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    return static_cast<int>(Default());
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
void CWnd::OnSysColorChange() {
    Default();
}
void CWnd::OnEnable(BOOL) {
    Default();
}
void CWnd::OnCancelMode() {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
// The default processing is what sends WM_SIZE and WM_MOVE, so OnSize and OnMove are not called if
// an override leaves it out.
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
    Default();
}
// The default processing carries out the command, such as moving, minimising or closing the
// window.
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnChildActivate() {
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM) {
    Default();
}
