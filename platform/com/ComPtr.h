// CComPtr and CComQIPtr: smart interface pointers that hold one reference. The calls return
// HRESULTs; for the pointers that raise errors instead see ComUtil.h.
#pragma once

#include "platform/com/ComRuntime.h"
#include "platform/com/Unknown.h"

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

// A non-null p stands for one reference that this object must release. Construction and assignment
// from a raw pointer add a reference; Attach and the out-parameter paths take over one that has
// already been counted.
template <class T> class CComPtr {
public:
    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept {}
    CComPtr(T* pointer) noexcept : p(pointer) {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> CComPtr(const CComPtr<U>& other)
    noexcept : CComPtr(static_cast<T*>(other.p)) {}
    ~CComPtr() { Release(); }

    CComPtr& operator=(T* other) noexcept {
        // The new reference is added before the old one is dropped, so assigning the pointer
        // already held cannot destroy the object in between.
        if (other)
            other->AddRef();
        Attach(other);
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept {
        // addressof is needed because the overloaded & would release other's pointer and yield a
        // T**.
        if (this != std::addressof(other))
            Attach(std::exchange(other.p, nullptr));
        return *this;
    }
    CComPtr& operator=(std::nullptr_t) noexcept {
        Release();
        return *this;
    }

    operator T*() const noexcept { return p; }
    T* operator->() const noexcept { return p; }
    T& operator*() const noexcept { return *p; }
    // For out-parameters: drops the pointer held so that nothing leaks when the callee fills it.
    T** operator&() noexcept {
        Release();
        return &p;
    }
    bool operator!() const noexcept { return p == nullptr; }

    void Release() noexcept {
        // p is cleared before the call, so code that runs during the object's destruction and
        // reaches this pointer again finds null and does not release twice.
        if (T* old = std::exchange(p, nullptr))
            old->Release();
    }
    // Takes over a reference.
    void Attach(T* pointer) noexcept {
        T* old = std::exchange(p, pointer);
        if (old)
            old->Release();
    }
    // Gives up the reference without releasing it.
    T* Detach() noexcept { return std::exchange(p, nullptr); }
    // The caller receives a reference of its own to release; an empty pointer gives null and S_OK.
    HRESULT CopyTo(T** target) const noexcept {
        if (!target)
            return E_POINTER;
        *target = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <class Q> HRESULT QueryInterface(Q** target) const noexcept {
        if (!target)
            return E_POINTER;
        *target = nullptr;
        if (!p)
            return E_POINTER;
        return p->QueryInterface(Q::iid, reinterpret_cast<void**>(target));
    }
    // True when both pointers reach the same object (compared through IUnknown).
    bool IsEqualObject(IUnknown* other) const noexcept {
        if (!p || !other)
            return !p && !other;
        // Pointers to different interfaces of one object can differ in value, but COM requires a
        // query for IUnknown to give the same pointer each time, so only those results are
        // compared.
        IUnknown* mine = nullptr;
        IUnknown* theirs = nullptr;
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
        other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
        const bool equal = mine && mine == theirs;
        if (mine)
            mine->Release();
        if (theirs)
            theirs->Release();
        return equal;
    }

    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr,
                             DWORD context = CLSCTX_ALL) noexcept {
        // The callee writes straight into p, so a reference still held there would be lost without
        // this.
        Release();
        return ::CoCreateInstance(clsid, outer, context, T::iid, reinterpret_cast<void**>(&p));
    }
    HRESULT CoCreateInstance(LPCOLESTR progId, IUnknown* outer = nullptr,
                             DWORD context = CLSCTX_ALL) noexcept {
        CLSID clsid;
        // A name that cannot be resolved returns before the other overload releases anything, so
        // the pointer held survives; a failure after that leaves the previous object released.
        const HRESULT hr = CLSIDFromProgID(progId, &clsid);
        if (FAILED(hr))
            return hr;
        return CoCreateInstance(clsid, outer, context);
    }

    // Public, so that the converting constructor can read it from a CComPtr of another interface.
    T* p = nullptr;
};

// A CComPtr that asks the object for T when given a pointer of another interface.
template <class T> class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() noexcept = default;
    CComQIPtr(std::nullptr_t) noexcept {}
    template <class U> CComQIPtr(U* pointer) noexcept { Assign(pointer); }
    CComQIPtr(const CComQIPtr& other) noexcept : CComPtr<T>(other.p) {}
    CComQIPtr(CComQIPtr&& other) noexcept : CComPtr<T>(std::move(other)) {}

    template <class U> CComQIPtr& operator=(U* pointer) noexcept {
        Assign(pointer);
        return *this;
    }
    CComQIPtr& operator=(const CComQIPtr& other) noexcept {
        CComPtr<T>::operator=(other.p);
        return *this;
    }
    CComQIPtr& operator=(CComQIPtr&& other) noexcept {
        CComPtr<T>::operator=(std::move(other));
        return *this;
    }

private:
    // An upcast the compiler can do needs only AddRef. Otherwise QueryInterface returns a
    // reference already counted, so Attach takes it over without adding another; a null pointer or
    // an unsupported interface leaves this one empty.
    template <class U> void Assign(U* pointer) noexcept {
        if constexpr (std::is_convertible_v<U*, T*>) {
            CComPtr<T>::operator=(static_cast<T*>(pointer));
        } else {
            T* queried = nullptr;
            if (pointer)
                pointer->QueryInterface(T::iid, reinterpret_cast<void**>(&queried));
            this->Attach(queried);
        }
    }
};
