// A property page (platform/com/PropertyPage.h) over a dialog of its module's resources. Activate
// makes the dialog a child of the container's frame, which keyboard navigation enters, at the
// frame's rectangle or, for a page that says so, with that size centred on the frame; when the
// dialog opens the page fills its fields from the first selected object and is clean; a command
// of a field that changes the page marks it dirty through its site; Apply writes the fields into
// every selected object and leaves the page clean. Its title, help file and doc string are
// strings of the module. A page derives from it and says what its fields are.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/PropertyPage.h"
#include "platform/ui/Window.h"

#include <vector>

namespace ui {

class CPropertyPageDialog : public CUnknownImpl<IPropertyPage> {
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

    // The page's dialog; null while the page is not active.
    HWND Window() const { return m_dialog; }

    // Where the page opens: at the rectangle the frame gives, or with that rectangle's size in
    // the middle of the frame's client area (its top-left corner kept inside). Move places
    // either where the frame says.
    enum class Placement { FrameRect, CentredOnParent };

protected:
    // String ids of the module's string table.
    struct PageStrings {
        UINT title;
        UINT helpFile;
        UINT docString;
    };
    // Inline, so that the page is counted among the objects of the module that makes it.
    CPropertyPageDialog(HINSTANCE module, int dialogId, PageStrings strings,
                        Placement placement = Placement::FrameRect)
        : m_module(module), m_dialogId(dialogId), m_strings(strings), m_placement(placement) {}
    ~CPropertyPageDialog() override;

    // The first object's values into the fields.
    virtual void Init(HWND dialog) = 0;
    // The fields into one object; one that is not of the page's kind is left alone.
    virtual void ApplyTo(HWND dialog, IUnknown* object) = 0;
    // Whether a WM_COMMAND of a field changes the page.
    virtual bool IsChange(int id, WORD code) const = 0;

    // Null when no object was given.
    IUnknown* FirstObject() const { return m_objects.empty() ? nullptr : m_objects.front().p; }

private:
    INT_PTR OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void SetDirty(bool dirty);

    HINSTANCE m_module;
    int m_dialogId;
    PageStrings m_strings;
    Placement m_placement;
    CComPtr<IPropertyPageSite> m_site;
    std::vector<CComPtr<IUnknown>> m_objects;
    HWND m_dialog = nullptr;
    bool m_dirty = false;
    bool m_initialising = false;
};

} // namespace ui
