#include "platform/com/ControlHost.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"

HRESULT HostControl(IUnknown* control, IControlSite* site, IPropertyBag* properties,
                    HostWindowHandle parent, const RECT& position, IHostedControl** hosted) {
    if (!hosted)
        return E_POINTER;
    *hosted = nullptr;
    if (!control)
        return E_INVALIDARG;
    CComQIPtr<IHostedControl> hostedControl(control);
    if (!hostedControl)
        return E_NOINTERFACE;
    HRESULT hr = hostedControl->SetControlSite(site);
    if (FAILED(hr))
        return hr;
    if (CComQIPtr<IPersistPropertyBag> persist(control); persist)
        hr = properties ? persist->Load(properties, nullptr) : persist->InitNew();
    HostWindowHandle window = nullptr;
    if (SUCCEEDED(hr))
        hr = hostedControl->CreateControlWindow(parent, position, &window);
    if (FAILED(hr)) {
        hostedControl->SetControlSite(nullptr);
        return hr;
    }
    *hosted = hostedControl.Detach();
    return S_OK;
}

HRESULT CreateHostedControl(REFCLSID clsid, IControlSite* site, IPropertyBag* properties,
                            HostWindowHandle parent, const RECT& position,
                            IHostedControl** hosted) {
    if (!hosted)
        return E_POINTER;
    *hosted = nullptr;
    CComPtr<IUnknown> control;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&control));
    if (FAILED(hr))
        return hr;
    return HostControl(control, site, properties, parent, position, hosted);
}
