// The message queue and the loops that empty it.
//
// The queue hands out, in this order: posted messages and input (in arrival order), WM_QUIT once
// PostQuitMessage was called and nothing else is posted, WM_PAINT for a window with an update
// region (parents before children, one message per window however many invalidations), then
// WM_TIMER for a due timer. Sent messages (SendMessage, Messages.h) bypass the queue. Whenever the
// queue holds nothing else, the presenter's waiting input is read first, so a click or a key
// comes before the next paint or timer tick, and a timer that is always due cannot starve it.
//
// A loop that finds the queue empty runs the idle handlers, then waits in one poll: for the
// presenter's input, the watched descriptors and the next timer. On the virtual clock (tests), waiting moves the clock to the next timer
// instead; when nothing at all can arrive, the stall handlers run (the test driver's scripted
// steps), and a loop with no way forward ends (a modal loop returns -1).
#pragma once

#include "platform/ui/Messages.h"

#include <functional>

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A message for no window; DispatchMessage drops it (timer callbacks aside).
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
// hwnd filters the messages of one window (HWND(-1): those of no window); first..last a range of
// message numbers (0, 0: all). WM_QUIT is returned whatever the window filter.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Waits for a message; returns FALSE for WM_QUIT, and also when nothing can ever arrive.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL WaitMessage();
// WM_KEYDOWN / WM_SYSKEYDOWN put the characters the key types (WM_CHAR / WM_SYSCHAR) at the front
// of the queue.
BOOL TranslateMessage(const MSG* msg);
// Calls the window's procedure, or the timer's callback for a WM_TIMER that has one.
LRESULT DispatchMessage(const MSG* msg);

namespace ui {

// Pre-translation: before a loop translates and dispatches a message, the handlers of the target
// window and then of each of its ancestors run (child to parent), then the thread's message
// filters; the first that returns true has handled the message.
using PreTranslateHandler = std::function<bool(MSG&)>;
void SetPreTranslateHandler(HWND hwnd, PreTranslateHandler handler);
bool HasPreTranslateHandler(HWND hwnd);
bool PreTranslateMessage(MSG& msg);
int AddMessageFilter(PreTranslateHandler filter);
void RemoveMessageFilter(int id);

// Idle handlers run when a loop finds the queue empty, with a count that starts at 0 and grows
// while any handler returns true (wants more idle time): once when the loop starts and after each
// message other than a paint, a caret blink or a mouse move that did not move; not again until
// then.
int AddIdleHandler(std::function<bool(long count)> handler);
void RemoveIdleHandler(int id);

// Stall handlers run when a loop would wait although nothing can arrive (null presenter, no
// timer). A handler returns true when it did something (posted input, ended a loop ...).
int AddStallHandler(std::function<bool()> handler);
void RemoveStallHandler(int id);

// A descriptor (a listening socket, a pipe) the loops wait on beside the screen and the timers.
// Once it is readable the callback runs from the loop, as a posted message would; the descriptor
// is not waited on again until the callback ran, so the callback takes what is there. Returns the
// watch's id. A descriptor that is closed must lose its watch first.
int AddDescriptorWatch(int fd, std::function<void()> onReadable);
void RemoveDescriptorWatch(int id);

// Work that must not run inside another handler or under a modal dialog: a file another start
// of the program hands over opens a window that takes the keyboard, and a quit that is asking its
// questions must not find a document it never asked about. The work runs once the outermost
// DispatchMessage has returned while no modal loop runs, in the order asked; asked while nothing
// is dispatched, it runs after the next message the loop at the top handles.
void RunAtTopLevel(std::function<void()> work);

// Work that must not take input the user gave before it: a message about a paste that failed
// would take the keys typed while the paste waited for the other program, and they would be lost
// to the box they were typed into. The work runs from a loop, as a posted message would, once
// every input that reached the program before the call has gone where it was given: the input
// in the queue, the input the screen holds (read into the queue first), and what an input method
// still makes of keys handed to it.
void RunAfterInputGiven(std::function<void()> work);

// The main loop: GetMessage, pre-translation, TranslateMessage, DispatchMessage until WM_QUIT;
// returns the quit code.
int RunMessageLoop();

// Runs a nested loop until EndModalLoop(window) and returns its result. The window's owner is
// disabled for the time of the loop and enabled again before it returns; the window is shown
// when it is hidden. WM_QUIT ends the loop (result -1) and is posted again for the outer loop.
// While a quit waits, no loop starts: the result is -1 at once and the window stays as it is.
INT_PTR RunModalLoop(HWND window);
void EndModalLoop(HWND window, INT_PTR result);
bool IsInModalLoop(HWND window);

// Whether a quit waits (PostQuitMessage): the program is ending. Every loop ends as it reaches
// the quit, innermost first, each posting it again for the loop around it; until the loop at the
// top has taken it, no modal loop starts (RunModalLoop), no dialog is made and no message box
// shown, so that the loops unwind before the program's windows go.
bool IsQuitPending();

// Handles everything that is ready (posted and input messages, paints, due timers) without
// waiting. Returns false when WM_QUIT was taken (it is posted again).
bool PumpMessages();

} // namespace ui
