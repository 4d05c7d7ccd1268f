// The test server's classes. The counter class is defined here, in a header, so that the tests and
// the server library both build it: objects of one header class made by two modules must still be
// counted by the module that made them.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"

struct ITestCounter : IDispatch {
    static constexpr IID iid = MakeGuid("69BB6CC9-9658-433D-B53F-927375606713");
    using base_interface = IDispatch;

    // Adds and fires Changed(value, cancel); a sink that sets cancel undoes the addition.
    virtual HRESULT Add(LONG amount) = 0;
    virtual HRESULT get_Value(LONG* value) = 0;
    virtual HRESULT get_Version(LONG* version) = 0;
};

inline constexpr IID DIID_ITestCounterEvents = MakeGuid("9B5D55D5-8483-43BB-82B9-B9A0AC3320FA");
constexpr DISPID DISPID_TESTCOUNTER_CHANGED = 1;

inline constexpr CLSID CLSID_TestCounter1 = MakeGuid("860F2120-225F-49B1-BF9B-C835B78B1CC4");
inline constexpr CLSID CLSID_TestCounter2 = MakeGuid("9DB45DB6-5695-432B-89BB-4E6B8C2F55E9");
inline constexpr CLSID CLSID_TestFailing = MakeGuid("552F7C09-E513-4561-9972-341ABA98CE7B");

template <LONG Version>
class CTestCounter : public CDispatchImpl<ITestCounter, IConnectionPointContainer> {
public:
    CTestCounter()
        : m_events(this, DIID_ITestCounterEvents), m_notify(this, IID_IPropertyNotifySink) {}

    HRESULT Add(LONG amount) override {
        if (m_notify.FireOnRequestEdit(DISPID_VALUE) == S_FALSE)
            return S_FALSE;
        m_value += amount;
        VARIANT_BOOL cancel = VARIANT_FALSE;
        VARIANT value;
        value.vt = VT_I4;
        value.lVal = m_value;
        VARIANT cancelFlag;
        cancelFlag.vt = VT_BYREF | VT_BOOL;
        cancelFlag.pboolVal = &cancel;
        m_events.FireEvent(DISPID_TESTCOUNTER_CHANGED, {value, cancelFlag});
        if (cancel)
            m_value -= amount;
        m_notify.FireOnChanged(DISPID_VALUE);
        return S_OK;
    }
    HRESULT get_Value(LONG* value) override {
        if (!value)
            return E_POINTER;
        *value = m_value;
        return S_OK;
    }
    HRESULT get_Version(LONG* version) override {
        if (!version)
            return E_POINTER;
        *version = Version;
        return S_OK;
    }
    // The default property is the value.
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                   EXCEPINFO*, UINT*) override {
        if (member != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !result)
            return DISP_E_MEMBERNOTFOUND;
        VariantInit(result);
        result->vt = VT_I4;
        result->lVal = m_value;
        return S_OK;
    }

    HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
        return EnumConnectionPointsIn({&m_events, &m_notify}, points);
    }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
        return FindConnectionPointIn({&m_events, &m_notify}, riid, point);
    }

    CConnectionPointImpl<IDispatch>& Events() { return m_events; }

private:
    CConnectionPointImpl<IDispatch> m_events;
    CConnectionPointImpl<IPropertyNotifySink> m_notify;
    LONG m_value = 0;
};
