// IDispatch: calls by number (DISPID) with arguments in VARIANTs. Here it carries events to sinks
// and reads an object's default value; there are no type libraries, so GetTypeInfo and
// GetIDsOfNames may answer E_NOTIMPL.
//
// DISPPARAMS holds the arguments in reverse order, as the platform does: the first argument of the
// call is rgvarg[cArgs - 1]. DispArgument() reads them in call order.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <initializer_list>
#include <vector>

struct ITypeInfo;

struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_NEWENUM = -4;

struct IDispatch : IUnknown {
    static constexpr IID iid = MakeGuid("00020400-0000-0000-C000-000000000046");
    using base_interface = IUnknown;

    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** typeInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                  DISPID* dispIds) = 0;
    virtual HRESULT Invoke(DISPID member, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argError) = 0;
};
using LPDISPATCH = IDispatch*;
inline constexpr IID IID_IDispatch = IDispatch::iid;

// The argument at `index` in call order (0 is the first), or null when there are not so many.
inline VARIANTARG* DispArgument(DISPPARAMS* params, UINT index) {
    if (!params || !params->rgvarg || index >= params->cArgs)
        return nullptr;
    return &params->rgvarg[params->cArgs - 1 - index];
}

// Calls a method or property of an object with arguments given in call order.
HRESULT InvokeDispatch(IDispatch* object, DISPID member, WORD flags,
                       std::initializer_list<VARIANT> arguments, VARIANT* result = nullptr);

// An object implementing interfaces derived from IDispatch without type information: no type
// information, no names, and Invoke answers DISP_E_MEMBERNOTFOUND unless the object overrides it.
template <class... Interfaces> class CDispatchImpl : public CUnknownImpl<Interfaces...> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        if (typeInfo)
            *typeInfo = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// A receiver of a dispatch event interface: answers IUnknown, IDispatch and the event interface's
// id, and hands each event to OnEvent.
class CDispatchSink : public CDispatchImpl<IDispatch> {
public:
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        return OnEvent(member, params);
    }
    const IID& EventInterface() const { return m_eventIid; }

protected:
    explicit CDispatchSink(REFIID eventIid) : m_eventIid(eventIid) {}
    // Arguments in DISPPARAMS order; read them with DispArgument.
    virtual HRESULT OnEvent(DISPID member, DISPPARAMS* params) = 0;
    HRESULT QueryOtherInterface(REFIID riid, void** object) override {
        if (riid != m_eventIid)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDispatch*>(this);
        return S_OK;
    }

private:
    IID m_eventIid;
};
