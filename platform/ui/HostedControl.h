// One component control hosted in a window of its container (platform/com/ControlHost.h): the
// control, made by ProgID or given, gets a site of a container in user mode, its persisted
// properties and a window at its place that carries the container's control id. The keys of its
// window reach the control first; a Tab it offers moves the container's dialog keyboard on, and
// the dialog keyboard reaches the control's own controls after it. Ending the hosting detaches
// the site; the control's window goes with the control or with its parent.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ControlHost.h"
#include "platform/ui/Messages.h"

#include <utility>
#include <vector>

namespace ui {

// The persisted values a container's template gives its control, by name.
using ControlProperties = std::vector<std::pair<const char*, int>>;

// A control as a dialog's template holds it: its class, id, place in dialog units and the
// persisted properties it starts with.
struct ControlPlacement {
    const char* progId;
    int id;
    RECT place;
    ControlProperties properties;
};

class HostedControl {
public:
    HostedControl() = default;
    ~HostedControl() { Release(); }
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

    // Hosts the control at place (the parent's client coordinates) with its window's id;
    // without properties the control starts new. A control hosted before is released first.
    HRESULT Host(IUnknown* control, HWND parent, const RECT& place, int id,
                 IPropertyBag* properties = nullptr);
    // Makes the control by ProgID (CO_E_CLASSSTRING when no class has it) and hosts it with the
    // properties.
    HRESULT Create(const char* progId, HWND parent, const RECT& place, int id,
                   const ControlProperties& properties = {});
    // The control of a dialog's template, its place mapped from dialog units.
    HRESULT Create(HWND dialog, const ControlPlacement& placement);

    explicit operator bool() const { return m_control != nullptr; }
    IHostedControl* operator->() const { return m_control; }
    // The control's interface; null while nothing is hosted or the control lacks it.
    template <class Interface> CComPtr<Interface> Query() const {
        CComPtr<Interface> typed;
        if (m_control)
            m_control->QueryInterface(&typed.p);
        return typed;
    }
    // Null while nothing is hosted.
    HWND Window() const;

    // Detaches the site and lets the control go.
    void Release();
    // Destroys the control's window first.
    void Destroy();

private:
    HRESULT Adopt(HRESULT hosting, IHostedControl* hosted, int id);

    CComPtr<IHostedControl> m_control;
    HWND m_translating = nullptr; // the control's window, whose keys go to the control first
};

} // namespace ui
