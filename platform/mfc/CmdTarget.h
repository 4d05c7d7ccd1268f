// Command targets and message maps: how commands, notifications and window messages reach the
// object that handles them.
//
// A class that handles messages declares a message map and lists its handlers in it; lookups go
// from the object's own class towards its bases and stop at the first entry that fits. Commands
// (menu items, toolbar buttons, accelerators) are routed further by the framework: the active
// view, its document, the document's template, the frame, the application (see Frame.h), and
// each target answers through OnCmdMsg.
//
//     // QfbView.h                            // QfbView.cpp
//     class QfbView : public CFormView {       BEGIN_MESSAGE_MAP(QfbView, CFormView)
//         DECLARE_MESSAGE_MAP()                    ON_COMMAND(ID_REC_FIRST, &QfbView::OnRecFirst)
//     protected:                                   ON_UPDATE_COMMAND_UI(ID_REC_FIRST,
//         void OnRecFirst();                                            &QfbView::OnUpdateRecFirst)
//         void OnUpdateRecFirst(CCmdUI* cmdUI);    ON_WM_SIZE()
//         void OnSize(UINT type, int cx, int cy); END_MESSAGE_MAP()
//     };
//
// Command-UI updates (CN_UPDATE_COMMAND_UI) ask the handler of ON_UPDATE_COMMAND_UI to enable,
// check or caption a command's menu item, button or pane; a command with no update handler is
// enabled exactly when some target has a handler for it (CCmdUI::DoUpdate).
#pragma once

#include "platform/base/CString.h"
#include "platform/mfc/Object.h"
#include "platform/ui/Messages.h"

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// Command notification codes of OnCmdMsg.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Reflected messages come back to the control that sent them with this offset (ON_..._REFLECT).
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// What a handler is called with: the message and its parameters, or the command's id, code and
// extra data; the handler leaves the message's result in `result`.
struct AfxHandlerCall {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT nID = 0;
    UINT nCode = 0;
    void* pExtra = nullptr;
    LRESULT result = 0;
};

// A handler calls the member function its entry names on the target; it returns whether the
// message was handled (commands of ON_COMMAND_EX and notifications of ..._EX may decline).
using AfxHandler = BOOL (*)(CCmdTarget* target, AfxHandlerCall& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // WM_COMMAND, WM_NOTIFY, a reflected message or a window message
    UINT nCode;    // notification or command code (CN_...), 0 for window messages
    UINT nID;      // first command or control id
    UINT nLastID;  // last id of a range
    AfxHandler handler;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries; // ends with an entry without handler
};

// Filled by OnCmdMsg instead of calling the handler, to learn whether a command has one.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    const AFX_MSGMAP_ENTRY* pEntry = nullptr;
};

// The extra data of a WM_NOTIFY command.
struct AFX_NOTIFY {
    LRESULT* pResult = nullptr;
    NMHDR* pNMHDR = nullptr;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Routes a command (nCode CN_COMMAND, a control notification code, or MAKELONG(code,
    // WM_NOTIFY)) or a command-UI update (CN_UPDATE_COMMAND_UI with a CCmdUI* as pExtra) to this
    // target's handler. With pHandlerInfo the handler is only looked up, not called.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The wait cursor while a long operation runs.
    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    // The entry of a window message (no command, no code), or nullptr.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
    // Calls the handler of the window message; FALSE when the class has none.
    BOOL DispatchMessageEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

// The state of one command's user interface while it is updated: a menu item, a toolbar
// button, a status bar pane, or (CTestCmdUI) a record of the answer.
class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE);
    virtual void SetText(LPCSTR text);

    // The handler leaves the update to the next target on the route.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks the target to update this command; without an update handler the command is enabled
    // when a command handler exists (and disabled when not, with disableIfNoHandler). Returns
    // whether a handler answered.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;
    UINT m_nIndexMax = 0;
    CMenu* m_pMenu = nullptr;    // a menu item: the menu holding it
    CMenu* m_pSubMenu = nullptr; // a pop-up item: its menu
    CWnd* m_pOther = nullptr;    // a control bar, for bar items
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// A command-UI update that only records what the handlers answered.
class CTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetRadio(BOOL on = TRUE) override;
    void SetText(LPCSTR text) override;

    BOOL m_bEnabled = TRUE;
    int m_nCheck = -1; // -1 while no handler set a check
    bool m_bTextSet = false;
    CString m_strText;
};

// The wait cursor for the life of the object.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

// Declares a class's message map; the declaration leaves the class body in its public section.
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;                                              \
                                                                                                   \
public:

// Entries name handlers as &Class::Member; they may be protected or private members.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY lombEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
    {0, 0, 0, 0, nullptr}                                                                          \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP lombMessageMap = {&TheBaseClass::GetThisMessageMap, lombEntries};      \
    return &lombMessageMap;                                                                        \
    }

// The target object of a handler, as the class that declares the map.
#define LOMB_TARGET(target) (static_cast<ThisClass*>(target))

// Commands: void member().
#define ON_COMMAND(id, memberFxn)                                                                  \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id),                                             \
     [](CCmdTarget* t, AfxHandlerCall&) -> BOOL {                                                  \
         (LOMB_TARGET(t)->*(memberFxn))();                                                         \
         return TRUE;                                                                              \
     }},
// BOOL member(UINT id): FALSE passes the command on to the next target.
#define ON_COMMAND_EX(id, memberFxn)                                                               \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(id), UINT(id),                                             \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL { return (LOMB_TARGET(t)->*(memberFxn))(c.nID); }},
// void member(UINT id) for the commands first..last.
#define ON_COMMAND_RANGE(first, last, memberFxn)                                                   \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(first), UINT(last),                                        \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         (LOMB_TARGET(t)->*(memberFxn))(c.nID);                                                    \
         return TRUE;                                                                              \
     }},
// BOOL member(UINT id) for the commands first..last: FALSE passes the command on.
#define ON_COMMAND_EX_RANGE(first, last, memberFxn)                                                \
    {WM_COMMAND, UINT(CN_COMMAND), UINT(first), UINT(last),                                        \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL { return (LOMB_TARGET(t)->*(memberFxn))(c.nID); }},
// void member(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                        \
    {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(id), UINT(id),                                   \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         (LOMB_TARGET(t)->*(memberFxn))(static_cast<CCmdUI*>(c.pExtra));                           \
         return TRUE;                                                                              \
     }},
#define ON_UPDATE_COMMAND_UI_RANGE(first, last, memberFxn)                                         \
    {WM_COMMAND, UINT(CN_UPDATE_COMMAND_UI), UINT(first), UINT(last),                              \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         (LOMB_TARGET(t)->*(memberFxn))(static_cast<CCmdUI*>(c.pExtra));                           \
         return TRUE;                                                                              \
     }},

// Control notifications sent with WM_COMMAND: void member().
#define ON_CONTROL(code, id, memberFxn)                                                            \
    {WM_COMMAND, UINT(WORD(code)), UINT(id), UINT(id),                                             \
     [](CCmdTarget* t, AfxHandlerCall&) -> BOOL {                                                  \
         (LOMB_TARGET(t)->*(memberFxn))();                                                         \
         return TRUE;                                                                              \
     }},
// void member(UINT id).
#define ON_CONTROL_RANGE(code, first, last, memberFxn)                                             \
    {WM_COMMAND, UINT(WORD(code)), UINT(first), UINT(last),                                        \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         (LOMB_TARGET(t)->*(memberFxn))(c.nID);                                                    \
         return TRUE;                                                                              \
     }},
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0 /*BN_CLICKED*/, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(5 /*BN_DOUBLECLICKED*/, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300 /*EN_CHANGE*/, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(0x0400 /*EN_UPDATE*/, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(0x0100 /*EN_SETFOCUS*/, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200 /*EN_KILLFOCUS*/, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(1 /*LBN_SELCHANGE*/, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(2 /*LBN_DBLCLK*/, id, memberFxn)
#define ON_CLBN_CHKCHANGE(id, memberFxn) ON_CONTROL(40 /*CLBN_CHKCHANGE*/, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1 /*CBN_SELCHANGE*/, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(2 /*CBN_DBLCLK*/, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(3 /*CBN_SETFOCUS*/, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(4 /*CBN_KILLFOCUS*/, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(5 /*CBN_EDITCHANGE*/, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(7 /*CBN_DROPDOWN*/, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(8 /*CBN_CLOSEUP*/, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(9 /*CBN_SELENDOK*/, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(10 /*CBN_SELENDCANCEL*/, id, memberFxn)

// WM_NOTIFY from a control: void member(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                             \
    {WM_NOTIFY, UINT(WORD(code)), UINT(id), UINT(id),                                              \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                             \
         (LOMB_TARGET(t)->*(memberFxn))(n->pNMHDR, n->pResult);                                    \
         return TRUE;                                                                              \
     }},
// void member(UINT id, NMHDR*, LRESULT*).
#define ON_NOTIFY_RANGE(code, first, last, memberFxn)                                              \
    {WM_NOTIFY, UINT(WORD(code)), UINT(first), UINT(last),                                         \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                             \
         (LOMB_TARGET(t)->*(memberFxn))(c.nID, n->pNMHDR, n->pResult);                             \
         return TRUE;                                                                              \
     }},
// BOOL member(UINT id, NMHDR*, LRESULT*): FALSE passes it on.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                          \
    {WM_NOTIFY, UINT(WORD(code)), UINT(id), UINT(id),                                              \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                             \
         return (LOMB_TARGET(t)->*(memberFxn))(c.nID, n->pNMHDR, n->pResult);                      \
     }},

// Notifications a control sends its parent, reflected back to the control's own object before
// the parent sees them. The plain forms keep the notification from the parent; the _EX forms
// return TRUE to keep it and FALSE to let the parent handle it as well.
// void member(NMHDR*, LRESULT*).
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                         \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(code)), 0, 0,                                          \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                             \
         (LOMB_TARGET(t)->*(memberFxn))(n->pNMHDR, n->pResult);                                    \
         return TRUE;                                                                              \
     }},
// BOOL member(NMHDR*, LRESULT*).
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                      \
    {WM_REFLECT_BASE + WM_NOTIFY, UINT(WORD(code)), 0, 0,                                          \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);                                             \
         return (LOMB_TARGET(t)->*(memberFxn))(n->pNMHDR, n->pResult);                             \
     }},
// void member().
#define ON_CONTROL_REFLECT(code, memberFxn)                                                        \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(code)), 0, 0,                                         \
     [](CCmdTarget* t, AfxHandlerCall&) -> BOOL {                                                  \
         (LOMB_TARGET(t)->*(memberFxn))();                                                         \
         return TRUE;                                                                              \
     }},
// BOOL member().
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                     \
    {WM_REFLECT_BASE + WM_COMMAND, UINT(WORD(code)), 0, 0,                                         \
     [](CCmdTarget* t, AfxHandlerCall&) -> BOOL { return (LOMB_TARGET(t)->*(memberFxn))(); }},

// Any window message: LRESULT member(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                             \
    {UINT(message), 0, 0, 0,                                                                       \
     [](CCmdTarget* t, AfxHandlerCall& c) -> BOOL {                                                \
         c.result = (LOMB_TARGET(t)->*(memberFxn))(c.wParam, c.lParam);                            \
         return TRUE;                                                                              \
     }},
