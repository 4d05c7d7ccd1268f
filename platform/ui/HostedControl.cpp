#include "platform/ui/HostedControl.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace ui {

HRESULT HostedControl::Host(IUnknown* control, HWND parent, const RECT& place, int id,
                            IPropertyBag* properties) {
    Release();
    CComPtr<IControlSite> site;
    HRESULT hr = CreateUserModeSite(&site);
    if (FAILED(hr))
        return hr;
    IHostedControl* hosted = nullptr;
    hr = HostControl(control, site, properties, parent, place, &hosted);
    return Adopt(hr, hosted, id);
}

HRESULT HostedControl::Create(const char* progId, HWND parent, const RECT& place, int id,
                              const ControlProperties& properties) {
    Release();
    CLSID clsid;
    HRESULT hr = CLSIDFromProgID(progId, &clsid);
    if (FAILED(hr))
        return hr;
    CComPtr<IPropertyBag> bag;
    if (FAILED(hr = CreatePropertyBag(&bag)))
        return hr;
    for (const auto& [name, value] : properties) {
        CComVariant variant(value);
        bag->Write(name, &variant);
    }
    CComPtr<IControlSite> site;
    if (FAILED(hr = CreateUserModeSite(&site)))
        return hr;
    IHostedControl* hosted = nullptr;
    hr = CreateHostedControl(clsid, site, bag, parent, place, &hosted);
    return Adopt(hr, hosted, id);
}

HRESULT HostedControl::Create(HWND dialog, const ControlPlacement& placement) {
    RECT place = placement.place;
    MapDialogRect(dialog, &place);
    return Create(placement.progId, dialog, place, placement.id, placement.properties);
}

HRESULT HostedControl::Adopt(HRESULT hosting, IHostedControl* hosted, int id) {
    if (FAILED(hosting))
        return hosting;
    m_control.Attach(hosted);
    if (HWND window = Window())
        SetWindowLongPtr(window, GWLP_ID, id);
    return S_OK;
}

HWND HostedControl::Window() const {
    HostWindowHandle window = nullptr;
    if (m_control)
        m_control->GetControlWindow(&window);
    return static_cast<HWND>(window);
}

void HostedControl::Release() {
    if (!m_control)
        return;
    m_control->SetControlSite(nullptr);
    m_control.Release();
}

void HostedControl::Destroy() {
    if (m_control)
        m_control->DestroyControlWindow();
    Release();
}

} // namespace ui
