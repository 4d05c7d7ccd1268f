// The window binding the grid controls and their helper windows share: a C++ object attached to
// one window, which receives the window's messages through the virtual WindowProc and hands what
// it leaves to the procedure the window had before (DefWindowProc). It offers the members of the
// framework's window class that the grids use, so that they can stand on that class instead
// without changing their own code.
#pragma once

#include "platform/ui/Messages.h"

// The framework's edit commands, which the grids answer when they come as WM_COMMAND.
namespace gridcmd {
constexpr WORD kEditCopy = 57634;
constexpr WORD kEditCut = 57635;
constexpr WORD kEditPaste = 57637;
constexpr WORD kEditSelectAll = 57642;
} // namespace gridcmd

class CGridWindow {
public:
    CGridWindow() = default;
    // Destroys the window when it still exists, after handing it back to its own procedure: a
    // derived class that wants its messages while the window goes destroys it in its own
    // destructor.
    virtual ~CGridWindow();
    CGridWindow(const CGridWindow&) = delete;
    CGridWindow& operator=(const CGridWindow&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Attaches the object to an existing window: PreSubclassWindow, then the window's messages
    // come to WindowProc. FALSE when the object already has a window or the handle is invalid.
    BOOL SubclassWindow(HWND hwnd);
    // Creates a window of the class and attaches the object to it (as SubclassWindow).
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                  const RECT& rect, HWND parent, UINT id);
    BOOL DestroyWindow();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    HWND m_hWnd = nullptr;

protected:
    virtual void PreSubclassWindow() {}
    // Every message of the window; the default hands it to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The procedure the window had before the object attached (its class's procedure).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // After the window's last message (WM_NCDESTROY); m_hWnd is already null. Objects that
    // delete themselves with their window do it here.
    virtual void PostNcDestroy() {}

private:
    void Attach(HWND hwnd);
    LRESULT Dispatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    ::WindowProc m_previous;
};
