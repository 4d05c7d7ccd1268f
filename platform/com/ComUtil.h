// The wrappers the application calls components through: a failed call raises _com_error
// instead of returning its HRESULT.
//
// - _com_error carries the HRESULT of the failure; _com_util::CheckError raises one for a failure.
// - _com_ptr_t<I> is a smart pointer whose -> raises E_POINTER when it is empty; assigning a
//   pointer of another interface asks the object for I (empty when it does not answer I).
//   _COM_SMARTPTR_TYPEDEF(IFoo, IFoo::iid) declares IFooPtr.
// - _bstr_t and _variant_t own a BSTR and a VARIANT; their conversions raise on failure.
//
// Interface headers add raising wrappers beside their raw methods with CheckError, e.g.
//     VARIANT_BOOL LoadFromStr(BSTR data) {
//         VARIANT_BOOL ok; _com_util::CheckError(raw_LoadFromStr(data, &ok)); return ok; }
#pragma once

#include "platform/base/CString.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

class _bstr_t;

class _com_error {
public:
    explicit _com_error(HRESULT hr) noexcept : m_hr(hr) {}
    HRESULT Error() const noexcept { return m_hr; }
    WORD WCode() const noexcept;
    // A short English text for the code ("Unspecified error", "Type mismatch." ...), or
    // "Unknown error 0x80040154" for codes without one.
    const char* ErrorMessage() const;
    // No error objects exist here: empty.
    _bstr_t Description() const;
    _bstr_t Source() const;

private:
    HRESULT m_hr;
    mutable std::string m_message;
};

[[noreturn]] void _com_issue_error(HRESULT hr);
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid);

namespace _com_util {
inline void CheckError(HRESULT hr) {
    if (FAILED(hr))
        _com_issue_error(hr);
}
} // namespace _com_util

// ---- _bstr_t ----

class _bstr_t {
public:
    _bstr_t() noexcept = default;
    _bstr_t(const char* text);
    _bstr_t(const CString& text);
    _bstr_t(std::string_view text);
    // Copies the BSTR, or takes it over when copy is false. A null BSTR stays null.
    _bstr_t(BSTR bstr, bool copy);
    _bstr_t(const VARIANT& value);
    _bstr_t(const _bstr_t& other) : _bstr_t(other.m_str.m_str, true) {}
    _bstr_t(_bstr_t&& other) noexcept = default;
    ~_bstr_t() = default;

    _bstr_t& operator=(const _bstr_t& other);
    _bstr_t& operator=(_bstr_t&& other) noexcept = default;
    _bstr_t& operator=(const char* text);
    _bstr_t& operator+=(const _bstr_t& text);
    friend _bstr_t operator+(const _bstr_t& a, const _bstr_t& b);

    // The text; "" (never null) for an empty string.
    operator const char*() const noexcept { return m_str.m_str ? m_str.m_str : ""; }
    operator BSTR() const noexcept { return m_str.m_str; }
    bool operator!() const noexcept { return m_str.m_str == nullptr; }

    unsigned int length() const noexcept { return m_str.Length(); }
    std::string_view view() const noexcept { return m_str.view(); }
    BSTR GetBSTR() const noexcept { return m_str.m_str; }
    // For out-parameters: frees the string held.
    BSTR* GetAddress() noexcept { return &m_str; }
    BSTR copy(bool copyIt = true) const;
    void Assign(BSTR bstr);
    void Attach(BSTR bstr) noexcept { m_str.Attach(bstr); }
    BSTR Detach() noexcept { return m_str.Detach(); }

    friend bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const _bstr_t& a, const char* b) noexcept {
        return a.view() == std::string_view(b ? b : "");
    }
    friend auto operator<=>(const _bstr_t& a, const _bstr_t& b) noexcept {
        return a.view() <=> b.view();
    }

private:
    CComBSTR m_str;
};

// ---- _variant_t ----

class _variant_t : public CComVariant {
public:
    _variant_t() noexcept = default;
    _variant_t(const VARIANT& value);
    // Copies, or takes the value over (leaving value VT_EMPTY) when copy is false.
    _variant_t(VARIANT& value, bool copy);
    _variant_t(const _variant_t& other) : _variant_t(static_cast<const VARIANT&>(other)) {}
    _variant_t(_variant_t&& other) noexcept = default;
    // VT_I2, or VT_BOOL when asked (any non-zero value is true).
    _variant_t(short value, VARTYPE type = VT_I2);
    // VT_I4, or VT_ERROR when asked.
    _variant_t(int value, VARTYPE type = VT_I4) : CComVariant(value, type) {}
    // VT_R8, or VT_DATE when asked.
    _variant_t(double value, VARTYPE type = VT_R8) : CComVariant(value, type) {}
    _variant_t(bool value) noexcept : CComVariant(value) {}
    _variant_t(BYTE value) noexcept : CComVariant(value) {}
    _variant_t(float value) noexcept : CComVariant(value) {}
    _variant_t(long value) noexcept : CComVariant(value) {}
    _variant_t(long long value) noexcept : CComVariant(value) {}
    _variant_t(unsigned int value) noexcept : CComVariant(value) {}
    _variant_t(CY value) noexcept : CComVariant(value) {}
    _variant_t(const char* text) : CComVariant(text) {}
    _variant_t(const _bstr_t& text) : CComVariant(text.view()) {}
    // AddRef'd unless addRef is false (then the reference is taken over).
    _variant_t(IDispatch* object, bool addRef = true) noexcept;
    _variant_t(IUnknown* object, bool addRef = true) noexcept;

    _variant_t& operator=(const _variant_t& other);
    _variant_t& operator=(_variant_t&& other) noexcept = default;
    template <class T>
    requires std::is_constructible_v<_variant_t, T> _variant_t& operator=(T&& value) {
        return *this = _variant_t(std::forward<T>(value));
    }

    // Raise _com_error on failure.
    void Clear();
    void ChangeType(VARTYPE type, const _variant_t* source = nullptr);
    void Attach(VARIANT& value);
    VARIANT Detach();

    // The value converted with the automation rules; raise _com_error when it does not convert.
    operator short() const { return Converted(VT_I2).iVal; }
    operator unsigned short() const { return Converted(VT_UI2).uiVal; }
    operator int() const { return Converted(VT_I4).lVal; }
    operator unsigned int() const { return Converted(VT_UI4).ulVal; }
    operator long() const { return Converted(VT_I8).llVal; }
    operator long long() const { return Converted(VT_I8).llVal; }
    operator float() const { return Converted(VT_R4).fltVal; }
    operator double() const { return Converted(VT_R8).dblVal; }
    operator bool() const { return Converted(VT_BOOL).boolVal != VARIANT_FALSE; }
    operator BYTE() const { return Converted(VT_UI1).bVal; }
    operator CY() const { return Converted(VT_CY).cyVal; }
    operator _bstr_t() const;

private:
    CComVariant Converted(VARTYPE type) const;
};

// ---- _com_ptr_t ----

template <class T> class _com_ptr_t {
public:
    using Interface = T;

    _com_ptr_t() noexcept = default;
    _com_ptr_t(std::nullptr_t) noexcept {}
    _com_ptr_t(T* pointer) noexcept : m_p(pointer) { AddRefHeld(); }
    // With addRef false the reference is taken over.
    _com_ptr_t(T* pointer, bool addRef) noexcept : m_p(pointer) {
        if (addRef)
            AddRefHeld();
    }
    template <class U>
    requires(!std::is_convertible_v<U*, T*>) _com_ptr_t(U* pointer) { QueryFrom(pointer); }
    _com_ptr_t(const _com_ptr_t& other) noexcept : _com_ptr_t(other.m_p) {}
    _com_ptr_t(_com_ptr_t&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    template <class U> _com_ptr_t(const _com_ptr_t<U>& other) {
        QueryFrom(other.GetInterfacePtr());
    }
    // Creates an object; raises when creation fails other than by the object lacking T.
    explicit _com_ptr_t(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_ALL) {
        RaiseUnlessCreated(CreateInstance(clsid, outer, context));
    }
    explicit _com_ptr_t(const char* progIdOrClsid, IUnknown* outer = nullptr,
                        DWORD context = CLSCTX_ALL) {
        RaiseUnlessCreated(CreateInstance(progIdOrClsid, outer, context));
    }
    ~_com_ptr_t() { ReleaseHeld(); }

    _com_ptr_t& operator=(T* pointer) noexcept {
        if (pointer)
            pointer->AddRef();
        ReleaseHeld();
        m_p = pointer;
        return *this;
    }
    template <class U>
    requires(!std::is_convertible_v<U*, T*>) _com_ptr_t& operator=(U* pointer) {
        _com_ptr_t other(pointer);
        return *this = std::move(other);
    }
    _com_ptr_t& operator=(const _com_ptr_t& other) noexcept { return *this = other.m_p; }
    _com_ptr_t& operator=(_com_ptr_t&& other) noexcept {
        if (this != std::addressof(other)) {
            ReleaseHeld();
            m_p = std::exchange(other.m_p, nullptr);
        }
        return *this;
    }
    _com_ptr_t& operator=(std::nullptr_t) noexcept {
        ReleaseHeld();
        return *this;
    }

    HRESULT CreateInstance(REFCLSID clsid, IUnknown* outer = nullptr,
                           DWORD context = CLSCTX_ALL) noexcept {
        ReleaseHeld();
        return CoCreateInstance(clsid, outer, context, T::iid, reinterpret_cast<void**>(&m_p));
    }
    // A ProgID, or a CLSID in braces.
    HRESULT CreateInstance(const char* progIdOrClsid, IUnknown* outer = nullptr,
                           DWORD context = CLSCTX_ALL) noexcept {
        ReleaseHeld();
        if (!progIdOrClsid)
            return E_INVALIDARG;
        CLSID clsid;
        const HRESULT hr = progIdOrClsid[0] == '{' ? CLSIDFromString(progIdOrClsid, &clsid)
                                                   : CLSIDFromProgID(progIdOrClsid, &clsid);
        return FAILED(hr) ? hr : CreateInstance(clsid, outer, context);
    }
    template <class Q> HRESULT QueryInterface(REFIID riid, Q** target) const noexcept {
        if (!target)
            return E_POINTER;
        *target = nullptr;
        return m_p ? m_p->QueryInterface(riid, reinterpret_cast<void**>(target)) : E_POINTER;
    }

    // Takes over a reference (or adds one when addRef).
    void Attach(T* pointer, bool addRef = false) noexcept {
        ReleaseHeld();
        m_p = pointer;
        if (addRef)
            AddRefHeld();
    }
    T* Detach() noexcept { return std::exchange(m_p, nullptr); }
    // Raise E_POINTER when empty, as the platform's wrapper does.
    void AddRef() {
        if (!m_p)
            _com_issue_error(E_POINTER);
        m_p->AddRef();
    }
    void Release() {
        if (!m_p)
            _com_issue_error(E_POINTER);
        std::exchange(m_p, nullptr)->Release();
    }

    T* GetInterfacePtr() const noexcept { return m_p; }
    T*& GetInterfacePtr() noexcept { return m_p; }
    operator T*() const noexcept { return m_p; }
    T* operator->() const {
        if (!m_p)
            _com_issue_error(E_POINTER);
        return m_p;
    }
    T& operator*() const {
        if (!m_p)
            _com_issue_error(E_POINTER);
        return *m_p;
    }
    // For out-parameters: releases the pointer held.
    T** operator&() noexcept {
        ReleaseHeld();
        return &m_p;
    }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    bool operator!() const noexcept { return m_p == nullptr; }

private:
    template <class U> friend class _com_ptr_t;

    void AddRefHeld() noexcept {
        if (m_p)
            m_p->AddRef();
    }
    void ReleaseHeld() noexcept {
        if (T* old = std::exchange(m_p, nullptr))
            old->Release();
    }
    template <class U> void QueryFrom(U* pointer) {
        if (!pointer)
            return;
        const HRESULT hr = pointer->QueryInterface(T::iid, reinterpret_cast<void**>(&m_p));
        if (FAILED(hr)) {
            m_p = nullptr;
            if (hr != E_NOINTERFACE)
                _com_issue_error(hr);
        }
    }
    static void RaiseUnlessCreated(HRESULT hr) {
        if (FAILED(hr) && hr != E_NOINTERFACE)
            _com_issue_error(hr);
    }

    T* m_p = nullptr;
};

#define _COM_SMARTPTR_TYPEDEF(Interface, iid) using Interface##Ptr = _com_ptr_t<Interface>
