// What the two viewer controls share: being hosted in a window through a control site, the
// persisted properties with their change protocol, the events connection point with the mouse
// and key events both fire, and the property page they name.
#pragma once

#include "reuse/PaneWindow.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/PropertyPage.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowedControl.h"

#include <initializer_list>
#include <utility>

namespace fvegn {

// Fires a viewer's events on its sinks.
class CFVViewerEvents {
public:
    explicit CFVViewerEvents(CConnectionPointImpl<IDispatch>& point) : m_point(point) {}

    void Fire(DISPID event, std::initializer_list<VARIANT> arguments = {});
    // An event whose one argument is an object (VT_DISPATCH); nothing without the object.
    void FireSender(DISPID event, IUnknown* sender);
    void Click();
    void DblClick();
    void KeyDown(int shift, UINT key);
    void KeyPress(UINT character);
    void KeyUp(int shift, UINT key);
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    void MouseMove(int shift, int x, int y);

private:
    CConnectionPointImpl<IDispatch>& m_point;
};

// The mouse button of a mouse message (FVMouseButton), 0 for other messages; the kind of the
// message.
enum class MouseMessageKind { None, Down, Up, DoubleClick, Move };
struct MouseMessage {
    MouseMessageKind kind = MouseMessageKind::None;
    int button = 0;
    int x = 0;
    int y = 0;
    WPARAM keys = 0;
};
MouseMessage DecodeMouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
// A button pressed, released or double-clicked, or the mouse moved.
inline bool IsMouseMessage(UINT message) {
    return DecodeMouseMessage(message, 0, 0).kind != MouseMessageKind::None;
}
// Fires MouseDown, MouseUp or MouseMove for a decoded message at the point (control client
// coordinates): double clicks add fvssDouble, and so does every move when moveAddsDouble.
void FireMouseEvent(CFVViewerEvents& events, const MouseMessage& mouse, POINT point,
                    bool moveAddsDouble);

// The window a control makes in its host's window; its messages go to the owner.
class CFVControlWindowOwner {
public:
    virtual bool ProcessControlMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT* result) = 0;

protected:
    ~CFVControlWindowOwner() = default;
};

class CFVControlWindow : public FVReuse::CFVPaneWindow {
public:
    explicit CFVControlWindow(CFVControlWindowOwner& owner) : m_owner(owner) {}
    bool ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT* result) override {
        return m_owner.ProcessControlMessage(message, wParam, lParam, result);
    }
    using FVReuse::CFVPaneWindow::DefaultProcessing;

private:
    CFVControlWindowOwner& m_owner;
};

// What a viewer answers WM_GETDLGCODE (lParam, the MSG asked about, may be null): the arrows
// and every key but Escape, which the dialog around it keeps, so that one Escape closes the
// dialog from a viewer as from any control. While the viewer has a use for Escape (a drag it
// ends), it keeps Escape too.
LRESULT ViewerDialogCode(LRESULT defaultCode, LPARAM lParam, bool keepsEscape = false);

// Reads and writes persisted properties of a bag by name; a property the bag lacks keeps its
// value.
void ReadBagValue(IPropertyBag* bag, const char* name, SHORT& value);
void ReadBagValue(IPropertyBag* bag, const char* name, LONG& value);
void WriteBagValue(IPropertyBag* bag, const char* name, LONG value);

template <class Interface>
class CFVViewerControl
    : public ui::CWindowedControl<CDispatchImpl<Interface, IHostedControl, IPersistPropertyBag,
                                                IConnectionPointContainer, ISpecifyPropertyPages>>,
      protected CFVControlWindowOwner {
public:
    // IPersistPropertyBag
    HRESULT GetClassID(CLSID* clsid) override {
        if (!clsid)
            return E_POINTER;
        *clsid = m_clsid;
        return S_OK;
    }
    HRESULT InitNew() override { return S_OK; }
    HRESULT Load(IPropertyBag* bag, IErrorLog*) override {
        if (!bag)
            return E_POINTER;
        LoadProperties(bag);
        return S_OK;
    }
    HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL) override {
        if (!bag)
            return E_POINTER;
        SaveProperties(bag);
        if (clearDirty)
            m_dirty = false;
        return S_OK;
    }

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        return EnumConnectionPointsIn({&m_eventPoint, &m_notifyPoint}, points);
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
        return FindConnectionPointIn({&m_eventPoint, &m_notifyPoint}, riid, point);
    }

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pages) override { return GetSinglePropertyPage(m_pageClsid, pages); }

    bool IsDirty() const { return m_dirty; }
    HWND Window() const { return m_window.m_hWnd; }
    bool UserMode() const { return m_userMode; }
    CFVViewerEvents& Events() { return m_events; }

protected:
    CFVViewerControl(const CLSID& clsid, const CLSID& pageClsid, const IID& events)
        : m_clsid(clsid), m_pageClsid(pageClsid), m_eventPoint(this, events),
          m_notifyPoint(this, IID_IPropertyNotifySink), m_events(m_eventPoint), m_window(*this) {}
    ~CFVViewerControl() override { DestroyWindowNow(); }

    // The derived control's destructor calls this first: from here on the window's messages
    // get the default handling only, and the window goes.
    void DestroyWindowNow() {
        m_destroying = true;
        if (m_window.m_hWnd)
            DestroyWindow(m_window.m_hWnd);
    }

    // The window's messages; false leaves one to the default handling.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    virtual void LoadProperties(IPropertyBag* bag) = 0;
    virtual void SaveProperties(IPropertyBag* bag) = 0;

    // A persisted property's change: unchanged does nothing; the sinks may refuse (S_FALSE);
    // otherwise store() runs, the control is dirty, the change is announced and the host asked
    // to redraw.
    template <class Store> HRESULT ChangeProperty(DISPID id, bool unchanged, Store&& store) {
        if (unchanged)
            return S_OK;
        if (m_notifyPoint.FireOnRequestEdit(id) == S_FALSE)
            return S_FALSE;
        std::forward<Store>(store)();
        m_dirty = true;
        m_notifyPoint.FireOnChanged(id);
        this->RequestViewChange();
        return S_OK;
    }
    // A property kept in a member: a change stores the value, then after() lays the control out.
    template <class T, class After>
    HRESULT ChangeMember(DISPID id, T& member, T value, After&& after) {
        return ChangeProperty(id, value == member, [&] {
            member = value;
            after();
        });
    }
    LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return m_window.DefaultProcessing(message, wParam, lParam);
    }

    // The container's UserMode, as it was when the window was made.
    HWND MakeControlWindow(HWND parent, const RECT& position, DWORD style) override {
        m_userMode = this->AmbientUserMode();
        return m_window.Create(parent, position, style);
    }
    HWND ControlWindow() const override { return m_window.m_hWnd; }

private:
    bool ProcessControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) final {
        if (m_destroying)
            return false;
        // A sink may let the control go from inside an event: it lives until the message ends.
        CComPtr<IUnknown> self(this->GetUnknown());
        this->TellSiteOfFocus(message);
        return OnMessage(message, wParam, lParam, result);
    }

    CLSID m_clsid;
    CLSID m_pageClsid;
    CConnectionPointImpl<IDispatch> m_eventPoint;
    CConnectionPointImpl<IPropertyNotifySink> m_notifyPoint;
    CFVViewerEvents m_events;
    CFVControlWindow m_window;
    bool m_userMode = true;
    bool m_dirty = false;
    bool m_destroying = false;
};

} // namespace fvegn
