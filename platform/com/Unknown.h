// IUnknown and the base of reference-counted objects.
//
// An interface is an abstract struct that declares its id and its base interface:
//
//     struct IFoo : IDispatch {
//         static constexpr IID iid = MakeGuid("....");
//         using base_interface = IDispatch;
//         virtual HRESULT Bar(LONG value) = 0;
//     };
//
// An object derives from CUnknownImpl<interfaces...>, which answers QueryInterface for each listed
// interface and every interface that one derives from, and is created with CreateComObject.
#pragma once

#include "platform/base/Types.h"
#include "platform/com/Guid.h"
#include "platform/com/HResult.h"

#include <atomic>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

// Marks code and data that must stay private to each shared library and program. The counts of
// live objects below are per module, so that a server knows when none of its code is in use.
// Consumers of this library are built with -fvisibility-inlines-hidden (set by its CMake target),
// so inline members of header classes run the copy of the module that constructs the object.
#define LOMB_COM_MODULE_LOCAL __attribute__((visibility("hidden")))

struct IUnknown {
    static constexpr IID iid = MakeGuid("00000000-0000-0000-C000-000000000046");

    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    template <class Q> HRESULT QueryInterface(Q** object) {
        return QueryInterface(Q::iid, reinterpret_cast<void**>(object));
    }

protected:
    // Objects are destroyed by their last Release, never through an interface pointer.
    ~IUnknown() = default;
};

using LPUNKNOWN = IUnknown*;
inline constexpr IID IID_IUnknown = IUnknown::iid;

template <class T> constexpr const IID& uuidof() {
    return T::iid;
}

namespace com_detail {
template <class T> void** AsOutPointer(T** pointer) {
    static_assert(std::is_base_of_v<IUnknown, T>, "IID_PPV_ARGS needs an interface pointer");
    return reinterpret_cast<void**>(pointer);
}
} // namespace com_detail

// The id and the out-pointer of an interface pointer variable: QueryInterface(IID_PPV_ARGS(&p)).
#define IID_PPV_ARGS(pp)                                                                           \
    uuidof<std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>>(),                     \
        ::com_detail::AsOutPointer(pp)

// Objects of this module that are alive, and locks taken through IClassFactory::LockServer.
LOMB_COM_MODULE_LOCAL inline std::atomic<long>& ComModuleObjectCount() {
    static std::atomic<long> count{0};
    return count;
}
LOMB_COM_MODULE_LOCAL inline std::atomic<long>& ComModuleLockCount() {
    static std::atomic<long> count{0};
    return count;
}

template <class... Interfaces> class CUnknownImpl : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0, "an object implements at least one interface");

public:
    CUnknownImpl(const CUnknownImpl&) = delete;
    CUnknownImpl& operator=(const CUnknownImpl&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (void* found = FindListedInterface(riid)) {
            AddRef();
            *object = found;
            return S_OK;
        }
        const HRESULT hr = QueryOtherInterface(riid, object);
        if (FAILED(hr))
            *object = nullptr;
        return hr;
    }
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    template <class Q> HRESULT QueryInterface(Q** object) {
        return QueryInterface(Q::iid, reinterpret_cast<void**>(object));
    }

    // Second construction step, run by CreateComObject after the first reference is taken; an
    // object that can fail to set itself up hides this with its own.
    HRESULT FinalConstruct() { return S_OK; }

    // The object's identity: its first interface as IUnknown.
    IUnknown* GetUnknown() { return static_cast<First*>(this); }
    ULONG GetRefCount() const { return m_refs; }

protected:
    LOMB_COM_MODULE_LOCAL CUnknownImpl() : m_moduleObjects(&ComModuleObjectCount()) {
        ++*m_moduleObjects;
    }
    // The count is released through the pointer taken at construction: the destructor may run
    // from another module's copy of this code.
    LOMB_COM_MODULE_LOCAL virtual ~CUnknownImpl() { --*m_moduleObjects; }

    // Answers interfaces beyond the listed ones: AddRef and store in *object, or E_NOINTERFACE.
    virtual HRESULT QueryOtherInterface(REFIID, void**) { return E_NOINTERFACE; }

private:
    using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;

    template <class I> static bool Answers(REFIID riid) {
        if (riid == I::iid)
            return true;
        if constexpr (std::is_same_v<I, IUnknown>)
            return false;
        else
            return Answers<typename I::base_interface>(riid);
    }

    // The first listed interface that is riid or derives from it.
    void* FindListedInterface(REFIID riid) {
        void* found = nullptr;
        (void)((Answers<Interfaces>(riid) && (found = static_cast<Interfaces*>(this))) || ...);
        return found;
    }

    std::atomic<ULONG> m_refs{0};
    std::atomic<long>* m_moduleObjects;
};

// Creates an object with one reference held by *object. A failing FinalConstruct destroys the
// object again and is returned.
template <class T, class... Args>
LOMB_COM_MODULE_LOCAL HRESULT CreateComObject(T** object, Args&&... args) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    T* created = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!created)
        return E_OUTOFMEMORY;
    created->AddRef();
    const HRESULT hr = created->FinalConstruct();
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *object = created;
    return S_OK;
}

// Creates an object and returns the interface riid of it.
template <class T, class... Args>
LOMB_COM_MODULE_LOCAL HRESULT CreateComObject(REFIID riid, void** result, Args&&... args) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    T* created = nullptr;
    HRESULT hr = CreateComObject(&created, std::forward<Args>(args)...);
    if (FAILED(hr))
        return hr;
    hr = created->QueryInterface(riid, result);
    created->Release();
    return hr;
}
