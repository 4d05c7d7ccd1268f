// Calls between the parts of the window system (windows, queue, timers, input, painting,
// presenter). Not part of the public interface.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/impl/WindowObject.h"

#include <string>

namespace ui {
class Presenter;
struct InputEvent;
} // namespace ui

namespace ui::impl {

// Internal flags of WINDOWPOS for WM_WINDOWPOSCHANGED: the client area kept its size / place.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

// A message of the window system itself, never seen by window procedures: timers of the system
// (scroll bar repeat, tooltips, caret, mouse hover) travel as this message.
constexpr UINT WM_SYSTIMER = 0x0118;
// Posted for no window when the presenter's screen was lost; dispatching it runs the
// application's screen-lost handler (Presenter.h).
constexpr UINT WM_SCREENLOST = 0x03FE;
// Posted for no window when a watched descriptor (MessageLoop.h) became readable; wParam is the
// watch's id, and dispatching it runs the watch's callback.
constexpr UINT WM_DESCRIPTORREADY = 0x03FD;
// Posted for no window when work waits for the top level (RunAtTopLevel) and nothing may be
// dispatched soon that would let it run; dispatching it does nothing else.
constexpr UINT WM_TOPLEVELWORK = 0x03FC;
// Posted for no window by RunAfterInputGiven; wParam names the work, which dispatching it runs
// (or, while the presenter still holds input, sets aside until it is in the queue).
constexpr UINT WM_AFTERINPUT = 0x03FB;

// Presenter (Presenter.cpp).
// Puts the null presenter in place of one whose screen was lost and posts WM_SCREENLOST; true
// when it did.
bool ReplaceLostPresenter();
void RunScreenLostHandler();
// The screen's window manager maximised the window or gave it its own size again (the user's
// double click on its title): the window says so (IsZoomed, WM_SIZE) from its next move on, and
// SW_RESTORE brings it back where it was. The move itself comes as the screen moves it.
void SetMaximizedByScreen(HWND topLevel, bool maximized);

// Queue (MessageLoop.cpp).
void QueueForgetWindow(HWND hwnd);
// Puts a message at the front of the queue (TranslateMessage's characters).
void PostFront(const MSG& msg);
// Text that came with a key press, for TranslateMessage; keyed by MSG::lPrivate.
DWORD StoreKeyText(std::string text);
std::string TakeKeyText(DWORD key);
// UTF-8 to code points; malformed bytes are skipped.
std::u32string DecodeText(const std::string& text);
// Runs the idle handlers as a loop does when it finds the queue empty (the test driver's Idle):
// until none wants more time or a message is queued; true in the latter case (they want more
// once the messages are handled).
bool RunIdleHandlers();
// The window of the innermost modal loop that runs (RunModalLoop); null when none does.
HWND InnermostModalWindow();

// Timers (Timers.cpp).
void TimersForgetWindow(HWND hwnd);
// A due timer's message, if any, for the filter; with remove the timer restarts its period.
bool NextTimerMessage(HWND filter, UINT first, UINT last, bool remove, MSG* msg);
// Milliseconds until the next timer is due (0 when one is due), -1 when there is none.
long MillisecondsToNextTimer();
// Runs the callback of a WM_TIMER / WM_SYSTIMER message; false when it has none.
bool RunTimerCallback(const MSG& msg);
using SystemTimerCallback = std::function<void(HWND, UINT_PTR)>;
void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse, SystemTimerCallback callback);
void KillSystemTimer(HWND hwnd, UINT_PTR id);

// Input (Input.cpp).
void InputForgetWindow(HWND hwnd);
// Turns a raw input event that the queue reached into zero or more messages.
void ConvertInput(const InputEvent& input, std::vector<MSG>* messages);
void UpdateAsyncState(const InputEvent& input);
// The window the latest mouse button press was delivered to (null when it went nowhere or the
// window is gone).
HWND LastPressWindow();
// Whether the latest release of Alt came with nothing else pressed since Alt went down; asking
// forgets it.
bool TakeAltReleasedAlone();
// A menu took the keys: the Alt held or pressed in it arms nothing when it is released.
void ForgetAltAlone();
void ActivateAfterHide(WindowObject* window);
void MoveFocusOutOf(WindowObject* window);

// Painting (Painting.cpp).
void PaintForgetWindow(HWND hwnd);
// The next window (parents first) whose update region is not empty.
WindowObject* NextWindowToPaint(HWND filter);
// A window's procedure ignored WM_PAINT: its update region is dropped so the loop goes on.
void ValidateAfterPaint(WindowObject* window);
// The top-level's surface is resized / released.
void SurfaceResized(WindowObject* topLevel);
// A device context for the window's client area or whole window (GetDC / GetWindowDC).
HDC WindowDCFor(WindowObject* window, bool wholeWindow);

void CaretForgetWindow(HWND hwnd);
// A key was pressed or a button clicked: the caret blinks again (Caret.cpp).
void CaretUserActive();

// Menu bars (Menu.cpp): room, painting and hit testing in a window's non-client area, and the
// menu loops that the mouse and the keyboard start.
int MenuBarHeight(HWND hwnd);
RECT MenuBarRect(HWND hwnd); // window coordinates
void PaintMenuBar(HWND hwnd, HDC windowDC);
LRESULT MenuBarHitTest(HWND hwnd, POINT screen);
void TrackMenuBarWithMouse(HWND hwnd, POINT screen);
void TrackMenuBarWithKey(HWND hwnd, char32_t mnemonic);
// Watches Alt: released after it was pressed alone (TakeAltReleasedAlone) it arms the menu bar.
// True when it did.
bool MenuKey(HWND hwnd, UINT message, WPARAM wParam);
void MenuForgetWindow(HWND hwnd);
void ClipboardForgetWindow(HWND hwnd);
void PrimaryForgetWindow(HWND hwnd);
// Tells a paste's failure in a message box (caption "粘贴") over the window, once the input
// given before it has gone where it was given (Clipboard.cpp).
void TellPasteFailure(std::string failure, HWND window);
void DragDropForgetWindow(HWND hwnd);

// Scroll bars of windows (ScrollBar.cpp).
void ScrollBarsForget(WindowObject* window);
LRESULT NonClientScrollHitTest(WindowObject* window, POINT screen);
void NonClientScrollButtonDown(WindowObject* window, LRESULT hit, POINT screen);
void PaintNonClientScrollBars(WindowObject* window, void* dc);
// While a window's own scroll bar is dragged, the mouse goes to the bar, not to the window.
bool NonClientScrollTracking(HWND hwnd);
void NonClientScrollMouse(HWND hwnd, POINT screen, bool buttonUp);
void NonClientScrollCancel(HWND hwnd);

// Classes (WindowClass.cpp).
std::shared_ptr<ClassEntry> FindClass(const char* name);
// Registers one of the system's own control classes: global, with the standard cursor given.
void RegisterControlClass(const char* name, WindowProc procedure, UINT style, LPCSTR cursor);
void RegisterScrollBarClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterEditClass();
void RegisterTooltipClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterTabControlClass();
void RegisterTreeViewClass();
void RegisterListViewClass();
void RegisterToolbarClass();
void RegisterStatusBarClass();
void RegisterUpDownClass();
void RegisterProgressClass();
void RegisterDialogClass();

} // namespace ui::impl
