// The control's side of hosting (platform/com/ControlHost.h) for a control that makes one window
// of its own: it keeps the site its container gave it, makes its window a child of the
// container's window and moves and destroys it there, offers the container Tab and Enter, tells
// the site when the window gains or loses the focus and asks it for the ambient UserMode. A
// control derives from it over its dispatch base, which lists IHostedControl, and makes its
// window itself.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ControlHost.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

namespace ui {

// Tab and Enter key messages: the keys a control offers its container's dialog keyboard.
bool IsHostKey(UINT message, WPARAM key);
// The modifier keys held now (KEYMOD_ flags), as a control passes them with an offered key.
DWORD HostKeyModifiers();

template <class Base> class CWindowedControl : public Base {
public:
    // IHostedControl
    HRESULT SetControlSite(IControlSite* site) override {
        m_site = site;
        return S_OK;
    }
    HRESULT GetControlSite(IControlSite** site) override { return m_site.CopyTo(site); }
    HRESULT CreateControlWindow(HostWindowHandle parent, const RECT& position,
                                HostWindowHandle* window) override {
        if (!window)
            return E_POINTER;
        *window = nullptr;
        if (ControlWindow())
            return E_UNEXPECTED;
        const HWND created = MakeControlWindow(static_cast<HWND>(parent), position,
                                               WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN |
                                                   WS_CLIPSIBLINGS | WS_TABSTOP);
        if (!created)
            return E_FAIL;
        *window = created;
        return S_OK;
    }
    HRESULT DestroyControlWindow() override {
        if (const HWND window = ControlWindow())
            DestroyWindow(window);
        return S_OK;
    }
    HRESULT SetControlRect(const RECT& position) override {
        const HWND window = ControlWindow();
        if (!window)
            return E_UNEXPECTED;
        MoveWindow(window, position.left, position.top, position.right - position.left,
                   position.bottom - position.top, TRUE);
        return S_OK;
    }
    HRESULT GetControlWindow(HostWindowHandle* window) override {
        if (!window)
            return E_POINTER;
        *window = ControlWindow();
        return S_OK;
    }
    // Tab and Enter go to the container with the modifiers held; the control keeps other keys.
    HRESULT TranslateAccelerator(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (!IsHostKey(message, wParam) || !m_site)
            return S_FALSE;
        return m_site->TranslateAccelerator(message, wParam, lParam, HostKeyModifiers());
    }

protected:
    // Makes the control's window as a child of parent with the style; null when it fails.
    virtual HWND MakeControlWindow(HWND parent, const RECT& position, DWORD style) = 0;
    // The control's window; null while there is none.
    virtual HWND ControlWindow() const = 0;

    // The container's ambient UserMode; TRUE without a site or its answer.
    bool AmbientUserMode() const {
        BOOL userMode = TRUE;
        if (m_site && SUCCEEDED(m_site->GetAmbientUserMode(&userMode)))
            return userMode != FALSE;
        return true;
    }
    // The site hears of WM_SETFOCUS and WM_KILLFOCUS of the control's window.
    void TellSiteOfFocus(UINT message) {
        if (m_site && (message == WM_SETFOCUS || message == WM_KILLFOCUS))
            m_site->OnFocus(message == WM_SETFOCUS);
    }
    // The container redraws the control.
    void RequestViewChange() {
        if (m_site)
            m_site->OnViewChange();
    }

private:
    CComPtr<IControlSite> m_site;
};

} // namespace ui
