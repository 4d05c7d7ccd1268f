// Property pages of hosted controls: a control names the classes of its pages
// (ISpecifyPropertyPages); a container creates each page by class, gives it a site
// (IPropertyPageSite) and the selected controls (SetObjects), lets it make its window inside the
// container's frame (Activate) and writes its values into every control on Apply.
//
// Window handles are opaque here, as in ControlHost.h.
#pragma once

#include "platform/com/ControlHost.h"
#include "platform/com/Unknown.h"

// Counted class ids; the array comes from the task allocator and the caller frees it.
struct CAUUID {
    ULONG cElems = 0;
    GUID* pElems = nullptr;
};

struct PROPPAGEINFO {
    ULONG cb = sizeof(PROPPAGEINFO);
    // Texts from the task allocator, freed by the caller.
    LPOLESTR pszTitle = nullptr;
    SIZE size{0, 0};
    LPOLESTR pszDocString = nullptr;
    LPOLESTR pszHelpFile = nullptr;
    DWORD dwHelpContext = 0;
};

// IPropertyPageSite::OnStatusChange flags.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

struct ISpecifyPropertyPages : IUnknown {
    static constexpr IID iid = MakeGuid("B196B28B-BAB4-101A-B69C-00AA00341D07");
    using base_interface = IUnknown;

    virtual HRESULT GetPages(CAUUID* pages) = 0;
};

struct IPropertyPageSite : IUnknown {
    static constexpr IID iid = MakeGuid("B196B28C-BAB4-101A-B69C-00AA00341D07");
    using base_interface = IUnknown;

    // PROPPAGESTATUS_ flags: the page became dirty, or clean again.
    virtual HRESULT OnStatusChange(DWORD flags) = 0;
    virtual HRESULT GetLocaleID(LCID* locale) = 0;
    virtual HRESULT GetPageContainer(IUnknown** container) = 0;
    virtual HRESULT TranslateAccelerator(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

struct IPropertyPage : IUnknown {
    static constexpr IID iid = MakeGuid("B196B28D-BAB4-101A-B69C-00AA00341D07");
    using base_interface = IUnknown;

    virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;
    // Creates the page's window as a child of parent at the rectangle (parent's client
    // coordinates); E_UNEXPECTED while it exists.
    virtual HRESULT Activate(HostWindowHandle parent, const RECT& rect, BOOL modal) = 0;
    virtual HRESULT Deactivate() = 0;
    virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
    // The objects the page edits (the page keeps a reference to each); 0 lets them go.
    virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
    // SW_SHOW, SW_HIDE ...
    virtual HRESULT Show(UINT command) = 0;
    virtual HRESULT Move(const RECT& rect) = 0;
    // S_OK when dirty, S_FALSE when not.
    virtual HRESULT IsPageDirty() = 0;
    virtual HRESULT Apply() = 0;
    virtual HRESULT Help(LPCOLESTR helpFolder) = 0;
    // S_OK when the page used the key.
    virtual HRESULT TranslateAccelerator(UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// ISpecifyPropertyPages::GetPages of a control with one page: the page's class, in an array
// from the task allocator.
HRESULT GetSinglePropertyPage(REFCLSID page, CAUUID* pages);

inline constexpr IID IID_ISpecifyPropertyPages = ISpecifyPropertyPages::iid;
inline constexpr IID IID_IPropertyPageSite = IPropertyPageSite::iid;
inline constexpr IID IID_IPropertyPage = IPropertyPage::iid;
