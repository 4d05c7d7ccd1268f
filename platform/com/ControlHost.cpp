/*
 * Places a control in a host's window and supplies a simple site for hosts that only run controls.
 * Creating by class id ends in the same path as hosting an existing object, so both share one
 * order of steps and one cleanup. The site hands offered keys to a handler and accepts focus and
 * view changes without acting.
 */
#include "platform/com/ControlHost.h"

#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"

#include <utility>

namespace {

class CUserModeSite : public CUnknownImpl<IControlSite> {
public:
    explicit CUserModeSite(SiteKeyHandler keys) : m_keys(std::move(keys)) {}

    HRESULT GetAmbientUserMode(BOOL* userMode) override {
        if (!userMode)
            return E_POINTER;
        *userMode = TRUE;
        return S_OK;
    }
    HRESULT OnFocus(BOOL) override { return S_OK; }
    HRESULT TranslateAccelerator(UINT message, WPARAM wParam, LPARAM lParam,
                                 DWORD modifiers) override {
        // Calling an empty std::function would throw, so without a handler the key is reported as
        // unused.
        return m_keys ? m_keys(message, wParam, lParam, modifiers) : S_FALSE;
    }
    HRESULT OnViewChange() override { return S_OK; }

private:
    SiteKeyHandler m_keys;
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
    // The control already has its site while it loads properties and creates its window.
    HRESULT hr = hostedControl->SetControlSite(site);
    if (FAILED(hr))
        return hr;
    // Without this interface hr keeps the success of SetControlSite, so the window is still
    // created.
    if (CComQIPtr<IPersistPropertyBag> persist(control); persist)
        hr = properties ? persist->Load(properties, nullptr) : persist->InitNew();
    HostWindowHandle window = nullptr;
    if (SUCCEEDED(hr))
        hr = hostedControl->CreateControlWindow(parent, position, &window);
    // A failed load skips window creation and also lands here; the detach result is ignored so hr
    // keeps the original error.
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
    // The local reference ends on return; after success the caller owns the one in *hosted.
    return HostControl(control, site, properties, parent, position, hosted);
}

HRESULT CreateUserModeSite(IControlSite** site, SiteKeyHandler keys) {
    return CreateComObject<CUserModeSite>(IID_IControlSite, reinterpret_cast<void**>(site),
                                          std::move(keys));
}
