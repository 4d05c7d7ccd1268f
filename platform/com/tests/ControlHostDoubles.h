// Test doubles of control hosting: a site that records what its control asks of it, a control
// that keeps its persisted properties and the window its host gave it, and a property page's
// site that records what its page says of itself. Window handles are plain tokens until the
// window system exists.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/ControlHost.h"
#include "platform/com/PropertyPage.h"

#include <vector>

// Stands in for the two ends of control hosting and for the site of a property page, so that tests
// need no window system. The sites answer with fixed or preset values and append what they are
// told to public vectors and counters, which tests read directly. The control keeps what its host
// gives it and calls back into its site: for the user mode when its window is created, for a view
// change when it is moved, and for the keys it offers. The site therefore has to be set before the
// window is created if the control is to learn the mode.
class CRecordingSite : public CUnknownImpl<IControlSite> {
public:
    HRESULT GetAmbientUserMode(BOOL* mode) override {
        if (!mode)
            return E_POINTER;
        *mode = userMode;
        return S_OK;
    }
    HRESULT OnFocus(BOOL gotFocus) override {
        focusChanges.push_back(gotFocus);
        return S_OK;
    }
    // S_OK tells the control that the key was taken, and the control passes that answer on to its
    // own caller.
    HRESULT TranslateAccelerator(UINT message, WPARAM key, LPARAM, DWORD modifiers) override {
        offeredKeys.push_back({message, key, modifiers});
        return S_OK;
    }
    HRESULT OnViewChange() override {
        ++viewChanges;
        return S_OK;
    }

    struct Key {
        UINT message;
        WPARAM key;
        DWORD modifiers;
    };
    // Run mode by default; a test sets it to FALSE before the control's window is created to get
    // design mode.
    BOOL userMode = TRUE;
    std::vector<BOOL> focusChanges;
    std::vector<Key> offeredKeys;
    int viewChanges = 0;
};

// A control with two persisted properties, "ShowExplorer" (boolean, default true) and "Caption"
// (text), that offers Tab and Enter to its site, as the system's controls do.
class CTestControl : public CUnknownImpl<IHostedControl, IPersistPropertyBag> {
public:
    static constexpr UINT kKeyDown = 0x0100;
    static constexpr WPARAM kTab = 0x09;
    static constexpr WPARAM kReturn = 0x0D;

    // Holds a reference to the site until another site or null is set.
    HRESULT SetControlSite(IControlSite* site) override {
        m_site = site;
        return S_OK;
    }
    HRESULT GetControlSite(IControlSite** site) override { return m_site.CopyTo(site); }
    HRESULT CreateControlWindow(HostWindowHandle parent, const RECT& position,
                                HostWindowHandle* window) override {
        if (!window)
            return E_POINTER;
        // A control has one window at a time; DestroyControlWindow has to come before a second
        // creation. All the checks come before any member is changed, so a refused call leaves the
        // control as it was.
        if (m_window)
            return E_UNEXPECTED;
        if (failWindowCreation)
            return E_FAIL;
        m_parent = parent;
        m_rect = position;
        m_window = &m_rect; // any token that is not null
        *window = m_window;
        // The mode is read only here, so a later change at the site is not seen. Without a site,
        // or if the site fails, designMode keeps its value.
        BOOL userMode = TRUE;
        if (m_site && SUCCEEDED(m_site->GetAmbientUserMode(&userMode)))
            designMode = !userMode;
        return S_OK;
    }
    // Forgets the window only; the parent and the rectangle stay readable, and calling it without
    // a window succeeds too.
    HRESULT DestroyControlWindow() override {
        m_window = nullptr;
        return S_OK;
    }
    // Reports the view change even when there is no window yet.
    HRESULT SetControlRect(const RECT& position) override {
        m_rect = position;
        if (m_site)
            m_site->OnViewChange();
        return S_OK;
    }
    HRESULT GetControlWindow(HostWindowHandle* window) override {
        if (!window)
            return E_POINTER;
        *window = m_window;
        return S_OK;
    }
    // S_FALSE leaves the key to the caller. Tab and Enter go to the site with the fixed modifier
    // KEYMOD_SHIFT, whatever keys are held, so a test can tell that the modifiers arrive.
    HRESULT TranslateAccelerator(UINT message, WPARAM key, LPARAM lParam) override {
        if (message != kKeyDown || (key != kTab && key != kReturn) || !m_site)
            return S_FALSE;
        return m_site->TranslateAccelerator(message, key, lParam, KEYMOD_SHIFT);
    }

    HRESULT GetClassID(CLSID* clsid) override {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_NULL;
        return S_OK;
    }
    HRESULT InitNew() override {
        // The opposite of the member's initial value, which shows a test whether InitNew or Load
        // has run.
        showExplorer = VARIANT_TRUE;
        caption.Empty();
        return S_OK;
    }
    HRESULT Load(IPropertyBag* bag, IErrorLog* log) override {
        // Setting the defaults first means that a property the bag lacks keeps its default; a
        // failed Read is not an error of Load.
        InitNew();
        CComVariant value;
        // The type set before Read tells the bag which type the value should come back in.
        value.vt = VT_BOOL;
        if (SUCCEEDED(bag->Read("ShowExplorer", &value, log)))
            showExplorer = value.boolVal;
        value.Clear();
        value.vt = VT_BSTR;
        if (SUCCEEDED(bag->Read("Caption", &value, log)))
            caption = value.bstrVal;
        return S_OK;
    }
    HRESULT Save(IPropertyBag* bag, BOOL, BOOL) override {
        // VARIANT_BOOL is a short, so the comparison is what makes the variant a boolean and not a
        // number.
        CComVariant flag(showExplorer != VARIANT_FALSE);
        CComVariant text(caption);
        bag->Write("ShowExplorer", &flag);
        return bag->Write("Caption", &text);
    }

    HostWindowHandle Parent() const { return m_parent; }
    const RECT& Rect() const { return m_rect; }
    // Borrowed: no reference is added, unlike GetControlSite.
    IControlSite* Site() const { return m_site; }

    VARIANT_BOOL showExplorer = VARIANT_FALSE;
    CComBSTR caption;
    bool designMode = false;
    // Set by a test to make the next window creation fail with E_FAIL.
    bool failWindowCreation = false;

private:
    CComPtr<IControlSite> m_site;
    HostWindowHandle m_parent = nullptr;
    HostWindowHandle m_window = nullptr;
    RECT m_rect;
};

// Keeps the flags of each status change in the order they arrive. It has no container to offer
// and, with S_FALSE, takes none of the page's keys.
class CRecordingPageSite : public CUnknownImpl<IPropertyPageSite> {
public:
    HRESULT OnStatusChange(DWORD flags) override {
        statuses.push_back(flags);
        return S_OK;
    }
    HRESULT GetLocaleID(LCID* locale) override {
        *locale = LOCALE_USER_DEFAULT;
        return S_OK;
    }
    HRESULT GetPageContainer(IUnknown** container) override {
        *container = nullptr;
        return E_NOTIMPL;
    }
    HRESULT TranslateAccelerator(UINT, WPARAM, LPARAM) override { return S_FALSE; }

    std::vector<DWORD> statuses;
};
