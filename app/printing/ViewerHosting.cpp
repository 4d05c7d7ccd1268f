/*
 * Creates a viewer control from its ProgID inside a dialog and gives its window the dialog's
 * control id. The starting properties travel in a property bag that is filled before creation, and
 * a small site object answers the control's calls back to its container. A failed class lookup,
 * bag or control creation yields null.
 */
#include "app/printing/ViewerHosting.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace {

// The dialog's side of its hosted viewers.
class CViewerSite : public CUnknownImpl<IControlSite> {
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

CComPtr<IHostedControl> HostViewer(HWND dialog, const ViewerPlacement& viewer) {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(viewer.progId, &clsid)))
        return nullptr;
    CComPtr<IPropertyBag> bag;
    if (FAILED(CreatePropertyBag(&bag)))
        return nullptr;
    for (const auto& [name, value] : viewer.properties) {
        CComVariant variant(value);
        bag->Write(name, &variant);
    }
    CComPtr<CViewerSite> site;
    CreateComObject(&site);
    // MapDialogRect converts dialog units to pixels in place, so it works on a copy of the
    // caller's constant placement.
    RECT place = viewer.place;
    MapDialogRect(dialog, &place);
    CComPtr<IHostedControl> hosted;
    if (FAILED(CreateHostedControl(clsid, site, bag, dialog, place, &hosted)))
        return nullptr;
    // Stays null when the control reports no window; the control is then still returned, but
    // without an id.
    HostWindowHandle window = nullptr;
    hosted->GetControlWindow(&window);
    if (window)
        SetWindowLongPtr(static_cast<HWND>(window), GWLP_ID, viewer.id);
    return hosted;
}

HWND ControlWindow(IHostedControl* hosted) {
    HostWindowHandle window = nullptr;
    if (hosted)
        hosted->GetControlWindow(&window);
    return static_cast<HWND>(window);
}
