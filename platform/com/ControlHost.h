// Hosting controls ("ActiveX controls"): a control is an object that creates its window as a
// child of a window its host gives it and takes its persisted properties from a property bag the
// host fills (from its dialog template). The host offers an IControlSite; the control implements
// IHostedControl and IPersistPropertyBag, and announces property changes to the host through an
// IPropertyNotifySink connection point (ConnectionPoint.h).
//
// Window handles are opaque here; the window system gives them their type.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Unknown.h"

#include <functional>

using HostWindowHandle = void*;

// Modifier flags a control passes with a key it offers the host.
constexpr DWORD KEYMOD_SHIFT = 0x1;
constexpr DWORD KEYMOD_CONTROL = 0x2;
constexpr DWORD KEYMOD_ALT = 0x4;

// The host's side of one hosted control.
struct IControlSite : IUnknown {
    static constexpr IID iid = MakeGuid("A119D46B-07E8-4A95-B7AD-77A5A9D4C589");
    using base_interface = IUnknown;

    // The ambient UserMode: FALSE while the container is being designed.
    virtual HRESULT GetAmbientUserMode(BOOL* userMode) = 0;
    // The control's window gained (TRUE) or lost the keyboard focus.
    virtual HRESULT OnFocus(BOOL gotFocus) = 0;
    // A key message the control does not use itself (Tab, Enter): S_OK when the host used it,
    // S_FALSE when not.
    virtual HRESULT TranslateAccelerator(UINT message, WPARAM wParam, LPARAM lParam,
                                         DWORD modifiers) = 0;
    // The control's appearance changed: the host repaints it.
    virtual HRESULT OnViewChange() = 0;
};

// A control as its host sees it.
struct IHostedControl : IUnknown {
    static constexpr IID iid = MakeGuid("876D3415-272A-4601-8A57-BB44A8D2846C");
    using base_interface = IUnknown;

    // Null detaches the control from its site.
    virtual HRESULT SetControlSite(IControlSite* site) = 0;
    virtual HRESULT GetControlSite(IControlSite** site) = 0;
    // Creates the control's window as a child of parent, at position in the parent's client
    // coordinates. E_UNEXPECTED when the window exists already.
    virtual HRESULT CreateControlWindow(HostWindowHandle parent, const RECT& position,
                                        HostWindowHandle* window) = 0;
    virtual HRESULT DestroyControlWindow() = 0;
    virtual HRESULT SetControlRect(const RECT& position) = 0;
    // Null before the window is created.
    virtual HRESULT GetControlWindow(HostWindowHandle* window) = 0;
    // A key message for the control's window from the host's message loop: S_OK when used.
    virtual HRESULT TranslateAccelerator(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

inline constexpr IID IID_IControlSite = IControlSite::iid;
inline constexpr IID IID_IHostedControl = IHostedControl::iid;

// What a host does to place a control: attach the site, load the persisted properties from the
// bag (InitNew without a bag), then create the window. A control without IPersistPropertyBag
// is given no properties. On failure the control is detached from the site again.
HRESULT HostControl(IUnknown* control, IControlSite* site, IPropertyBag* properties,
                    HostWindowHandle parent, const RECT& position, IHostedControl** hosted);
// The same for a control created by class.
HRESULT CreateHostedControl(REFCLSID clsid, IControlSite* site, IPropertyBag* properties,
                            HostWindowHandle parent, const RECT& position, IHostedControl** hosted);

// What a container does with a key a control offers it (TranslateAccelerator): S_OK when it used
// the key, S_FALSE when not.
using SiteKeyHandler =
    std::function<HRESULT(UINT message, WPARAM wParam, LPARAM lParam, DWORD modifiers)>;

// The site of a container that runs its controls for the user and is never designed: the
// ambient UserMode is TRUE, the container takes the keys a control offers only through `keys`
// (none without it), and focus and view changes need nothing of it (the container's windows
// repaint themselves).
HRESULT CreateUserModeSite(IControlSite** site, SiteKeyHandler keys = nullptr);
