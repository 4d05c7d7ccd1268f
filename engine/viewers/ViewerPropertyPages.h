// The viewers' property pages (FVPrintViewerProps, FVDisplayViewerProps): a container shows them
// for the selected viewers; each reads the first viewer's values when it opens and writes its
// fields into every viewer on Apply.
#pragma once

#include "fvegn30/FVViewers.h"

#include "platform/com/ComPtr.h"
#include "platform/com/PropertyPage.h"
#include "platform/ui/Window.h"

#include <vector>

namespace fvegn {

// The page protocol over a dialog template of the engine; the kinds add their fields.
class CFVViewerPropertyPage : public CUnknownImpl<IPropertyPage> {
public:
    HRESULT SetPageSite(IPropertyPageSite* site) override;
    HRESULT Activate(HostWindowHandle parent, const RECT& rect, BOOL modal) override;
    HRESULT Deactivate() override;
    HRESULT GetPageInfo(PROPPAGEINFO* info) override;
    HRESULT SetObjects(ULONG count, IUnknown** objects) override;
    HRESULT Show(UINT command) override;
    HRESULT Move(const RECT& rect) override;
    HRESULT IsPageDirty() override;
    HRESULT Apply() override;
    HRESULT Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT TranslateAccelerator(UINT, WPARAM, LPARAM) override { return S_FALSE; }

    HWND Window() const { return m_dialog; }

protected:
    struct Strings {
        UINT title;
        UINT helpFile;
        UINT docString;
    };
    CFVViewerPropertyPage(UINT dialog, Strings strings) : m_dialogId(dialog), m_strings(strings) {}
    ~CFVViewerPropertyPage() override;

    // The first object's values into the fields.
    virtual void Init(HWND dialog) = 0;
    // The fields into one object.
    virtual void ApplyTo(HWND dialog, IUnknown* object) = 0;
    // Whether a WM_COMMAND of a field changes the page.
    virtual bool IsChange(int id, WORD code) const = 0;

    IUnknown* FirstObject() const { return m_objects.empty() ? nullptr : m_objects.front().p; }
    void SetDirty(bool dirty);

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_dialogId;
    Strings m_strings;
    CComPtr<IPropertyPageSite> m_site;
    std::vector<CComPtr<IUnknown>> m_objects;
    HWND m_dialog = nullptr;
    bool m_dirty = false;
    bool m_initialising = false;
};

class CFVPrintViewerProps final : public CFVViewerPropertyPage {
public:
    CFVPrintViewerProps();

protected:
    void Init(HWND dialog) override;
    void ApplyTo(HWND dialog, IUnknown* object) override;
    bool IsChange(int id, WORD code) const override;
};

class CFVDisplayViewerProps final : public CFVViewerPropertyPage {
public:
    CFVDisplayViewerProps();

protected:
    void Init(HWND dialog) override;
    void ApplyTo(HWND dialog, IUnknown* object) override;
    bool IsChange(int id, WORD code) const override;
};

} // namespace fvegn
