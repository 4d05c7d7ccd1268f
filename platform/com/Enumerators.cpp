// The snapshot enumerators: IEnumVARIANT, IEnumConnections and IEnumConnectionPoints. Clones
// share the snapshot and keep their own position.
#include "platform/com/ConnectionPoint.h"
#include "platform/com/EnumVariant.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Walks a shared, constant snapshot for the three enumerator interfaces. Policy supplies the
// stored type, the type handed to the caller, and CopyOut, which must give the caller an item it
// owns independently of the snapshot.
template <class Interface, class Policy> class CEnumOnSnapshot : public CUnknownImpl<Interface> {
public:
    using Stored = typename Policy::Stored;
    using Item = typename Policy::Item;

    explicit CEnumOnSnapshot(std::shared_ptr<const std::vector<Stored>> items, size_t position = 0)
        : m_items(std::move(items)), m_position(position) {}

    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
        // Cleared before the arguments are checked, so a caller that passes fetched reads 0 even
        // after E_POINTER.
        if (fetched)
            *fetched = 0;
        // Without fetched a caller can learn the number copied only from the result, and that
        // works for a count of 1 alone: S_OK means one, S_FALSE none.
        if (!items || (count != 1 && !fetched))
            return E_POINTER;
        ULONG done = 0;
        // With 5 items and the position at 3, Next(4) copies two items, sets fetched to 2, leaves
        // the position at 5 and returns S_FALSE.
        while (done < count && m_position < m_items->size())
            Policy::CopyOut((*m_items)[m_position++], items[done++]);
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        // Cannot wrap below zero, because neither Next nor Skip moves the position past the size.
        const size_t left = m_items->size() - m_position;
        // Stops at the end when count is too large: with 2 items left, Skip(4) advances by 2 and
        // returns S_FALSE.
        m_position += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(Interface** clone) override {
        CEnumOnSnapshot* copy = nullptr;
        // Passing m_items copies the shared pointer, not the items, so a clone costs the same for
        // a snapshot of any size.
        const HRESULT hr = CreateComObject(&copy, m_items, m_position);
        if (clone)
            *clone = copy;
        else if (copy)
            copy->Release();
        return clone ? hr : E_POINTER;
    }

private:
    // Constant because every clone reads the same vector; the last enumerator to go frees it and
    // the references it holds.
    std::shared_ptr<const std::vector<Stored>> m_items;
    // Index of the next item to hand out, from 0 up to and including the size, which means the
    // end.
    size_t m_position;
};

struct VariantPolicy {
    using Stored = CComVariant;
    using Item = VARIANT;
    static void CopyOut(const CComVariant& from, VARIANT& to) {
        // The caller's item may be uninitialised, and VariantCopy clears its destination first;
        // without this it would try to release garbage.
        VariantInit(&to);
        VariantCopy(&to, &from);
    }
};

struct ConnectionPolicy {
    // CONNECTDATA holds a raw pointer, so the snapshot stores a CComPtr instead, keeping each sink
    // alive while an enumerator exists.
    struct Stored {
        CComPtr<IUnknown> sink;
        DWORD cookie;
    };
    using Item = CONNECTDATA;
    // The caller receives its own reference to the sink and must release it.
    static void CopyOut(const Stored& from, CONNECTDATA& to) {
        to.pUnk = from.sink;
        if (to.pUnk)
            to.pUnk->AddRef();
        to.dwCookie = from.cookie;
    }
};

struct PointPolicy {
    using Stored = CComPtr<IConnectionPoint>;
    using Item = IConnectionPoint*;
    // Adds a reference for the caller, since the snapshot's own goes away with the last
    // enumerator.
    static void CopyOut(const Stored& from, IConnectionPoint*& to) {
        to = from;
        if (to)
            to->AddRef();
    }
};

template <class Interface, class Policy>
HRESULT CreateEnumerator(std::vector<typename Policy::Stored> items, Interface** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    // The vector is moved into shared storage here, so the items are not copied again.
    auto shared = std::make_shared<const std::vector<typename Policy::Stored>>(std::move(items));
    CEnumOnSnapshot<Interface, Policy>* enumerator = nullptr;
    const HRESULT hr = CreateComObject(&enumerator, std::move(shared), size_t(0));
    *result = enumerator;
    return hr;
}

} // namespace

HRESULT CreateEnumVARIANT(std::vector<CComVariant> items, IEnumVARIANT** result) {
    return CreateEnumerator<IEnumVARIANT, VariantPolicy>(std::move(items), result);
}

HRESULT CreateEnumVARIANT(std::vector<CComVariant> items, IUnknown** result) {
    if (!result)
        return E_POINTER;
    // The type of this pointer selects the IEnumVARIANT overload; passing result on directly would
    // call this function again.
    IEnumVARIANT* enumerator = nullptr;
    const HRESULT hr = CreateEnumVARIANT(std::move(items), &enumerator);
    *result = enumerator;
    return hr;
}

HRESULT CreateEnumConnections(std::vector<CONNECTDATA> connections, IEnumConnections** result) {
    std::vector<ConnectionPolicy::Stored> items;
    items.reserve(connections.size());
    // Each CComPtr takes a reference of its own, so the references in connections remain the
    // caller's to release.
    for (const CONNECTDATA& connection : connections)
        items.push_back({CComPtr<IUnknown>(connection.pUnk), connection.dwCookie});
    return CreateEnumerator<IEnumConnections, ConnectionPolicy>(std::move(items), result);
}

HRESULT CreateEnumConnectionPoints(std::vector<IConnectionPoint*> points,
                                   IEnumConnectionPoints** result) {
    // Converting each raw pointer to a CComPtr adds a reference; the caller's pointers are left as
    // they were.
    std::vector<CComPtr<IConnectionPoint>> items(points.begin(), points.end());
    return CreateEnumerator<IEnumConnectionPoints, PointPolicy>(std::move(items), result);
}

// Returns the first point whose outgoing interface is riid, with a reference the caller must
// release. Null entries, and points that fail to report their interface, are passed over.
HRESULT FindConnectionPointIn(std::initializer_list<IConnectionPoint*> points, REFIID riid,
                              IConnectionPoint** point) {
    if (!point)
        return E_POINTER;
    *point = nullptr;
    for (IConnectionPoint* candidate : points) {
        IID outgoing;
        if (candidate && SUCCEEDED(candidate->GetConnectionInterface(&outgoing)) &&
            outgoing == riid) {
            candidate->AddRef();
            *point = candidate;
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

HRESULT EnumConnectionPointsIn(std::initializer_list<IConnectionPoint*> points,
                               IEnumConnectionPoints** result) {
    return CreateEnumConnectionPoints(std::vector<IConnectionPoint*>(points), result);
}
