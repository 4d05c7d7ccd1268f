/*
 * Finds and calls the handler for a command, notification or window message by walking static
 * message maps from the object's own class towards its bases. OnCmdMsg does this for commands and
 * command-UI updates, DispatchMessageEntry for plain window messages. CCmdUI::DoUpdate passes
 * itself through OnCmdMsg as the extra data, and the handler answers by calling its Enable,
 * SetCheck, SetRadio or SetText. BeginWaitCursor, EndWaitCursor and CWaitCursor share one nesting
 * count, so a begin has to be paired with an end.
 */
#include "platform/mfc/CmdTarget.h"

#include "platform/mfc/Menu.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Cursor.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

// Nesting works across both interfaces: a CWaitCursor inside a BeginWaitCursor takes the count
// from 1 to 2 and back to 1, so the wait cursor stays until the outer end.
int& WaitCursorCount() {
    static int count = 0;
    return count;
}

} // namespace

int AfxWaitCursorCount() {
    return WaitCursorCount();
}

// End of every chain that reaches this class: the null base pointer stops the walk over maps, and
// the lone entry without a handler gives the inner loop nothing to visit.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The message kind travels in the code's high word (WM_NOTIFY, reflected messages); plain
    // commands and control notifications are WM_COMMAND.
    UINT message = WM_COMMAND;
    // MAKELONG(NM_CLICK, WM_NOTIFY) is 0x004EFFFE: message becomes 0x004E and code 0xFFFE, the
    // WORD(code) that ON_NOTIFY stores. CN_UPDATE_COMMAND_UI is -1 and must stay whole, as its
    // entries hold 0xFFFFFFFF; splitting it would give message 0xFFFF and match nothing.
    UINT code = static_cast<UINT>(nCode);
    if (nCode != CN_UPDATE_COMMAND_UI) {
        if (HIWORD(code) != 0)
            message = HIWORD(code);
        code = LOWORD(code);
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->handler; ++entry) {
            if (entry->nMessage != message || entry->nCode != code)
                continue;
            if (nID < entry->nID || nID > entry->nLastID)
                continue;
            // A lookup returns before anything is called; DoUpdate relies on this to ask about a
            // command without running it.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = entry;
                return TRUE;
            }
            AfxHandlerCall call;
            call.message = message;
            call.nID = nID;
            call.nCode = code;
            call.pExtra = pExtra;
            // The first fitting entry decides. If its handler returns FALSE, base class entries
            // for the same command are not tried; the caller has to go on to another target.
            if (nCode != CN_UPDATE_COMMAND_UI)
                return entry->handler(this, call);
            // An update handler that calls ContinueRouting leaves the update to later targets.
            auto* cmdUI = static_cast<CCmdUI*>(pExtra);
            cmdUI->m_bContinueRouting = FALSE;
            entry->handler(this, call);
            const BOOL handled = !cmdUI->m_bContinueRouting;
            cmdUI->m_bContinueRouting = FALSE;
            return handled;
        }
    }
    return FALSE;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // Command and notification entries sit in the same map, so a matching message alone is not
        // enough: code and both ids must be 0 as well.
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->handler; ++entry)
            if (entry->nMessage == message && entry->nCode == 0 && entry->nID == 0 &&
                entry->nLastID == 0)
                return entry;
    }
    return nullptr;
}

BOOL CCmdTarget::DispatchMessageEntry(UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result) {
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
    if (!entry)
        return FALSE;
    AfxHandlerCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    // A handler that declines leaves *result untouched, just as a missing entry does.
    if (!entry->handler(this, call))
        return FALSE;
    if (result)
        *result = call.result;
    return TRUE;
}

void CCmdTarget::BeginWaitCursor() {
    ++WaitCursorCount();
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
    // An end without a begin leaves the count at 0 and still shows the arrow.
    if (WaitCursorCount() > 0)
        --WaitCursorCount();
    SetCursor(LoadCursor(nullptr, WaitCursorCount() > 0 ? IDC_WAIT : IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() {
    if (WaitCursorCount() > 0)
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

CWaitCursor::CWaitCursor() {
    ++WaitCursorCount();
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

CWaitCursor::~CWaitCursor() {
    if (WaitCursorCount() > 0)
        --WaitCursorCount();
    SetCursor(LoadCursor(nullptr, WaitCursorCount() > 0 ? IDC_WAIT : IDC_ARROW));
}

void CWaitCursor::Restore() {
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

// Menu items: the item at m_nIndex of m_pMenu. Other user interfaces (m_pOther): the window.
void CCmdUI::Enable(BOOL on) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    } else if (m_pOther) {
        // A window that loses the focus as it is disabled hands it on to the next control.
        if (!on && GetFocus() == m_pOther->GetSafeHwnd())
            m_pOther->GetParent()->SendMessage(WM_NEXTDLGCTL, 0, FALSE);
        m_pOther->EnableWindow(on);
    }
    // Set even when nothing was changed, as for a pop-up item, so that DoUpdate takes the
    // handler's answer as given and skips its fallback.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int check) {
    if (m_pMenu) {
        if (!m_pSubMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    } else if (m_pOther && (m_pOther->SendMessage(WM_GETDLGCODE) & DLGC_BUTTON)) {
        m_pOther->SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
    }
}

void CCmdUI::SetRadio(BOOL on) {
    if (m_pMenu && !m_pSubMenu) {
        MENUITEMINFO info;
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        if (GetMenuItemInfo(*m_pMenu, m_nIndex, TRUE, &info)) {
            info.fType = on ? (info.fType | MFT_RADIOCHECK) : (info.fType & ~MFT_RADIOCHECK);
            info.fState = on ? (info.fState | MFS_CHECKED) : (info.fState & ~MFS_CHECKED);
            SetMenuItemInfo(*m_pMenu, m_nIndex, TRUE, &info);
        }
        return;
    }
    SetCheck(on ? 1 : 0);
}

void CCmdUI::SetText(LPCSTR text) {
    if (m_pMenu) {
        if (m_pSubMenu)
            return;
        // ModifyMenu replaces the item's state along with its text, so the grayed and checked bits
        // are read first and passed back in.
        const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
        m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)),
                            m_nID, text);
    } else if (m_pOther) {
        m_pOther->SetWindowText(text);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and items without a command
    m_bEnableChanged = FALSE;
    const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that only set a check or a text also lands here, since just Enable sets the flag.
    // The command is then enabled if OnCmdMsg finds a CN_COMMAND handler; the return value still
    // tells only about the update handler.
    if (disableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

void CTestCmdUI::Enable(BOOL on) {
    m_bEnabled = on;
    // The override has to set this itself, or DoUpdate would overwrite the recorded answer.
    m_bEnableChanged = TRUE;
}

void CTestCmdUI::SetCheck(int check) {
    m_nCheck = check;
}

void CTestCmdUI::SetRadio(BOOL on) {
    m_nCheck = on ? 1 : 0;
}

void CTestCmdUI::SetText(LPCSTR text) {
    // Tells a handler that set an empty text from one that set none.
    m_bTextSet = true;
    m_strText = text ? text : "";
}
