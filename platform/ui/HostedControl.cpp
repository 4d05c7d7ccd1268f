/*
 * Places a component control in a parent window and joins it to the dialog keyboard. Hosting
 * starts by releasing any earlier control, then makes a site, creates the control's window and
 * ends in Adopt, which takes the control over and sets up its window. Keys reach the control
 * through a handler installed there, and a Tab it hands back arrives at MoveDialogKeyboard through
 * the site. Release removes that handler before letting the control go.
 */
#include "platform/ui/HostedControl.h"

#include "platform/com/ComRuntime.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"

namespace {

// A Tab a control offers moves the keyboard on from it as the dialog keyboard moves it from any
// control (Shift+Tab back); other keys stay with the control.
HRESULT MoveDialogKeyboard(UINT message, WPARAM key, LPARAM, DWORD modifiers) {
    if (message != WM_KEYDOWN || key != VK_TAB)
        return S_FALSE;
    // The focus may lie on a window deep inside the control, so the search climbs to the nearest
    // dialog ancestor. Without one the key is left to the control.
    const HWND focus = GetFocus();
    HWND dialog = focus ? GetParent(focus) : nullptr;
    while (dialog && ui::GetClassName(dialog) != WC_DIALOG)
        dialog = GetParent(dialog);
    if (!dialog)
        return S_FALSE;
    const HWND next = GetNextDlgTabItem(dialog, focus, (modifiers & KEYMOD_SHIFT) != 0);
    // TRUE in lParam says that wParam is the window to focus, not a direction.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    return S_OK;
}

HRESULT CreateDialogControlSite(IControlSite** site) {
    return CreateUserModeSite(site, MoveDialogKeyboard);
}

} // namespace

namespace ui {

HRESULT HostedControl::Host(IUnknown* control, HWND parent, const RECT& place, int id,
                            IPropertyBag* properties) {
    Release();
    CComPtr<IControlSite> site;
    HRESULT hr = CreateDialogControlSite(&site);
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
    if (FAILED(hr = CreateDialogControlSite(&site)))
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
    // Attach takes over the reference that hosting returned without adding another.
    m_control.Attach(hosted);
    HWND window = Window();
    // A control without a window is still hosted successfully; it just gets no id and no key
    // handler.
    if (!window)
        return S_OK;
    SetWindowLongPtr(window, GWLP_ID, id);
    // The control's own controls (a viewer's toolbar) follow it in the dialog keyboard's order.
    SetWindowLongPtr(window, GWL_EXSTYLE,
                     GetWindowLongPtr(window, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
    // The keys of the control's window go to the control first, which offers its container the
    // ones it does not use (Tab).
    if (!HasPreTranslateHandler(window)) {
        // The handler holds this pointer without a reference of its own, so it must be gone before
        // the control is released.
        IHostedControl* control = m_control;
        SetPreTranslateHandler(window, [control](MSG& msg) {
            return msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST &&
                   control->TranslateAccelerator(msg.message, msg.wParam, msg.lParam) == S_OK;
        });
        // Set only when the handler was installed here, so Release does not remove one that the
        // window already had.
        m_translating = window;
    }
    return S_OK;
}

HWND HostedControl::Window() const {
    HostWindowHandle window = nullptr;
    if (m_control)
        m_control->GetControlWindow(&window);
    return static_cast<HWND>(window);
}

void HostedControl::Release() {
    // The window may already have gone with its parent, so it is checked before it is touched.
    if (m_translating && IsWindow(m_translating))
        SetPreTranslateHandler(m_translating, {});
    m_translating = nullptr;
    if (!m_control)
        return;
    m_control->SetControlSite(nullptr);
    m_control.Release();
}

void HostedControl::Destroy() {
    // The window is destroyed while the control is still held, since Release drops the pointer
    // this call needs.
    if (m_control)
        m_control->DestroyControlWindow();
    Release();
}

} // namespace ui
