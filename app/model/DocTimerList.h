// The register of open budget documents and the one-second clock that drives their automatic
// saving. Every document joins the list when it is constructed and leaves it when it is
// destroyed; start-up starts the clock once, and each tick sends ID_AUTOSAVE_TICK to every
// document in the list as a menu-style command.
#pragma once

#include "platform/mfc/PtrList.h"
#include "platform/ui/Window.h"

// The command the clock sends to every open document once a second.
constexpr UINT ID_AUTOSAVE_TICK = 87;

class CDocTimerList : public CPtrList {
public:
    CDocTimerList();
    // Leaves the timer alone: at process exit the window system may be gone already; Stop ends
    // the clock while it still runs.
    ~CDocTimerList() override = default;

    // Starts a thread timer of the period that sends the command to every entry at each tick;
    // returns the timer's id.
    UINT Start(UINT periodMs, UINT commandId);
    void Stop();
    // Sends the command to every entry, newest first; returns how many received it. The next
    // position is taken before each send, so an entry may leave the list while it handles it.
    int SendCommandToAll(UINT commandId);
    // Removes the entry when it is in the list.
    void Leave(void* target);

    static void TimerProc(HWND, UINT, UINT_PTR, DWORD);

    UINT m_nTimerId = 0;
    UINT m_nCommandId = 0;
};

// The list of open budget documents.
extern CDocTimerList g_docTimerList;
