// The designer control's property page (DesignerProps): four check boxes for ShowInspector,
// ShowExplorer, OnlyLayout and AsNativeUI, read from the first selected control when the page
// opens and written into every selected designer control on Apply.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/PropertyPage.h"
#include "platform/ui/Window.h"

#include <vector>

namespace fvdes {

// The page's dialog and its check boxes.
enum : int {
    IDD_FVD_DESIGNER_PROPS = 135,
    IDC_FVD_SHOW_INSPECTOR = 201,
    IDC_FVD_SHOW_EXPLORER = 202,
    IDC_FVD_ONLY_LAYOUT = 203,
    IDC_FVD_NATIVE_UI = 204,
};

// The designer module's window resources, registered on first use.
HINSTANCE DesignerInstance();

class CDesignerProps : public CUnknownImpl<IPropertyPage> {
public:
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HostWindowHandle parent, const RECT& rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT command) override;
    HRESULT Move(const RECT& rect) override;
    HRESULT IsPageDirty() override { return m_dirty ? S_OK : S_FALSE; }
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(UINT, WPARAM, LPARAM) override { return S_FALSE; }

    HWND Window() const { return m_dialog; }

protected:
    ~CDesignerProps() override;

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void SetDirty(bool dirty);

    CComPtr<IPropertyPageSite> m_site;
    std::vector<CComPtr<IUnknown>> m_objects;
    HWND m_dialog = nullptr;
    bool m_dirty = false;
};

} // namespace fvdes
