// The list is one process-wide pointer list of the open documents; the clock is one platform
// timer whose callback sends the command to each document of the list in turn.
#include "app/model/DocTimerList.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/ui/Timers.h"

CDocTimerList g_docTimerList;

CDocTimerList::CDocTimerList() : CPtrList() {}

UINT CDocTimerList::Start(UINT periodMs, UINT commandId) {
    m_nCommandId = commandId;
    m_nTimerId = static_cast<UINT>(::SetTimer(nullptr, 0, periodMs, &CDocTimerList::TimerProc));
    return m_nTimerId;
}

void CDocTimerList::Stop() {
    if (m_nTimerId)
        ::KillTimer(nullptr, m_nTimerId);
    m_nTimerId = 0;
}

void CDocTimerList::TimerProc(HWND, UINT, UINT_PTR, DWORD) {
    g_docTimerList.SendCommandToAll(g_docTimerList.m_nCommandId);
}

int CDocTimerList::SendCommandToAll(UINT commandId) {
    int count = 0;
    POSITION position = GetHeadPosition();
    while (position) {
        auto* target = static_cast<CCmdTarget*>(GetNext(position));
        if (!target)
            continue;
        target->OnCmdMsg(commandId, CN_COMMAND, nullptr, nullptr);
        ++count;
    }
    return count;
}

void CDocTimerList::Leave(void* target) {
    if (POSITION position = Find(target))
        RemoveAt(position);
}
