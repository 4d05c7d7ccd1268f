/*
 * Turns a ProgID and a list of starting properties into a live control inside a dialog.
 * HostControlByProgId resolves the class, fills a property bag and hands both to the hosting layer
 * with a site that answers the control's calls. ControlWindow later finds the window of the
 * control it returned.
 */
#include "app/printing/ControlHosting.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace {

// The dialog's side of its hosted controls.
class CHostedControlSite : public CUnknownImpl<IControlSite> {
public:
    HRESULT GetAmbientUserMode(BOOL* userMode) override {
        if (!userMode)
            return E_POINTER;
        *userMode = TRUE;
        return S_OK;
    }
    HRESULT OnFocus(BOOL) override { return S_OK; }
    // S_FALSE, unlike S_OK, reports the keystroke as not handled by the site.
    HRESULT TranslateAccelerator(UINT, WPARAM, LPARAM, DWORD) override { return S_FALSE; }
    HRESULT OnViewChange() override { return S_OK; }
};

} // namespace

CComPtr<IHostedControl> HostControlByProgId(HWND dialog, const ControlPlacement& control) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(control.progId, &clsid)))
        return nullptr;
    CComPtr<IPropertyBag> bag;
    if (FAILED(CreatePropertyBag(&bag)))
        return nullptr;
    for (const auto& [name, value] : control.properties) {
        CComVariant variant(value);
        bag->Write(name, &variant);
    }
    CComPtr<CHostedControlSite> site;
    CreateComObject(&site);
    // MapDialogRect converts in place, from dialog units to pixels by the dialog's font, so it
    // works on a copy.
    RECT place = control.place;
    MapDialogRect(dialog, &place);
    CComPtr<IHostedControl> hosted;
    if (FAILED(CreateHostedControl(clsid, site, bag, dialog, place, &hosted)))
        return nullptr;
    // A control that gives no window is still returned, only without the dialog id.
    HostWindowHandle window = nullptr;
    hosted->GetControlWindow(&window);
    if (window)
        SetWindowLongPtr(static_cast<HWND>(window), GWLP_ID, control.id);
    return hosted;
}

HWND ControlWindow(IHostedControl* hosted) {
    HostWindowHandle window = nullptr;
    if (hosted)
        hosted->GetControlWindow(&window);
    return static_cast<HWND>(window);
}
