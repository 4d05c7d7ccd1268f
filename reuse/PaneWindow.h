// The base of the report modules' own windows: the messages a pane cares about become virtual
// handler calls with decoded arguments (client coordinates, mouse button, shift state), so a
// derived pane overrides only what it needs. Also the shift states the viewers report in their
// mouse and key events.
#pragma once

#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

namespace FVReuse {

// FVShiftStates bits.
enum : int {
    kShiftKeyState = 1,
    kAltKeyState = 2,
    kCtrlKeyState = 4,
    kLeftButtonState = 8,
    kRightButtonState = 16,
    kMiddleButtonState = 32,
};

// FVMouseButton values.
enum : int { kLeftMouseButton = 1, kRightMouseButton = 2, kMiddleMouseButton = 3 };

// Shift, Alt and Ctrl as the keyboard has them now.
int GetKeyShiftState();
// The mouse buttons of a mouse message's MK_ flags, with GetKeyShiftState.
int GetMouseShiftState(WPARAM keyFlags);

class CFVPaneWindow {
public:
    CFVPaneWindow();
    // A window still there keeps living with the procedure it had before this object.
    virtual ~CFVPaneWindow();
    CFVPaneWindow(const CFVPaneWindow&) = delete;
    CFVPaneWindow& operator=(const CFVPaneWindow&) = delete;

    // A window of the panes' class (double clicks, the arrow cursor, the window colour), whose
    // WM_CREATE already reaches OnCreate.
    HWND Create(HWND parent, const RECT& rect,
                DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                DWORD exStyle = 0, UINT id = 0);
    // Takes over an existing window; its procedure handles what the pane leaves.
    bool SubclassWindow(HWND hwnd);
    // Gives the window its procedure back and lets go of it.
    HWND UnsubclassWindow();

    // The dispatch of the messages below to the handlers; true when handled, with *result.
    // A derived pane may take messages first and pass the rest on here.
    virtual bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result);

    HWND m_hWnd = nullptr;

protected:
    // The procedure the window had before the pane: DefWindowProc for Create's windows.
    LRESULT DefaultProcessing(UINT message, WPARAM wParam, LPARAM lParam);

    virtual void OnFinalMessage(HWND) {}
    virtual void OnCreate() {}
    virtual void OnDestroy() {}
    virtual void OnSize(int, int) {}
    virtual void OnMouseMove(int /*shift*/, int /*x*/, int /*y*/) {}
    // The cursor's position in client coordinates; shows the arrow.
    virtual void OnSetCursor(int x, int y);
    virtual void OnKeyDown(int /*shift*/, UINT /*key*/) {}
    virtual void OnKeyUp(int /*shift*/, UINT /*key*/) {}
    // Between BeginPaint and EndPaint; paint.hdc is the context.
    virtual void OnPaint(const PAINTSTRUCT& /*paint*/) {}
    virtual void OnMouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
    virtual void OnMouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
    virtual void OnDblClick(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {}
    virtual void OnChar(UINT /*character*/) {}

private:
    // The window of Create, at its first message (virtual: the code of the pane's own module
    // takes it over).
    virtual LRESULT AttachCreated(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Attach(HWND hwnd, WindowProc previous);
    LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    WindowProc m_previous;
};

} // namespace FVReuse
