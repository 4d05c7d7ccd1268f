#include "platform/com/ControlHost.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"

namespace {

class CUserModeSite : public CUnknownImpl<IControlSite> {
public:
    HRESULT GetAmbientUserMode(BOOL* userMode) override {
        if (!userMode)
            return E_POINTER;
        *userMode = TRUE;
        return S_OK;
    }
    HRESULT OnFocus(BOOL) override { return S_OK; }
    HRESULT TranslateAccelerator(UINT, WPARAM, LPARAM, DWORD) override { return S_FALSE; }
    HRESULT OnViewChange() override { return S_OK; }
};

} // namespace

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

HRESULT CreateUserModeSite(IControlSite** site) {
    return CreateComObject<CUserModeSite>(IID_IControlSite, reinterpret_cast<void**>(site));
}
