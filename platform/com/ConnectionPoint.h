// Connection points: how an object delivers events to the sinks its clients advise.
//
// An event source lists IConnectionPointContainer among its interfaces, holds one
// CConnectionPointImpl per outgoing interface, and answers FindConnectionPoint and
// EnumConnectionPoints with the helpers below. A connection point shares its container's
// reference count, so a client that holds one keeps the container alive.
//
// Firing calls the sinks advised at the start of the event in the order they were advised. A sink
// may advise or unadvise (itself or another) from inside the event: a sink unadvised during the
// event is not called again, a sink advised during it is called from the next event on.
#pragma once

#include "platform/com/ComPtr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Unknown.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

struct IConnectionPoint;
struct IConnectionPointContainer;

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
    static constexpr IID iid = MakeGuid("B196B287-BAB4-101A-B69C-00AA00341D07");
    using base_interface = IUnknown;

    // Each returned pUnk carries a reference for the caller.
    virtual HRESULT Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** clone) = 0;
};

struct IEnumConnectionPoints : IUnknown {
    static constexpr IID iid = MakeGuid("B196B285-BAB4-101A-B69C-00AA00341D07");
    using base_interface = IUnknown;

    virtual HRESULT Next(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** clone) = 0;
};

struct IConnectionPoint : IUnknown {
    static constexpr IID iid = MakeGuid("B196B286-BAB4-101A-B69C-00AA00341D07");
    using base_interface = IUnknown;

    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // CONNECT_E_CANNOTCONNECT when the sink does not answer the outgoing interface,
    // CONNECT_E_ADVISELIMIT when the point is full.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie not advised.
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};

struct IConnectionPointContainer : IUnknown {
    static constexpr IID iid = MakeGuid("B196B284-BAB4-101A-B69C-00AA00341D07");
    using base_interface = IUnknown;

    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    // CONNECT_E_NOCONNECTION when the object has no point for that interface.
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;
};

// The sink interface of the property-change notifications of a control.
struct IPropertyNotifySink : IUnknown {
    static constexpr IID iid = MakeGuid("9BFBBC02-EFF1-101A-84ED-00AA00341D07");
    using base_interface = IUnknown;

    virtual HRESULT OnChanged(DISPID dispId) = 0;
    // S_FALSE refuses the change.
    virtual HRESULT OnRequestEdit(DISPID dispId) = 0;
};

inline constexpr IID IID_IConnectionPoint = IConnectionPoint::iid;
inline constexpr IID IID_IConnectionPointContainer = IConnectionPointContainer::iid;
inline constexpr IID IID_IPropertyNotifySink = IPropertyNotifySink::iid;

HRESULT CreateEnumConnections(std::vector<CONNECTDATA> connections, IEnumConnections** result);
HRESULT CreateEnumConnectionPoints(std::vector<IConnectionPoint*> points,
                                   IEnumConnectionPoints** result);

// The two members of IConnectionPointContainer over an object's connection points.
HRESULT FindConnectionPointIn(std::initializer_list<IConnectionPoint*> points, REFIID riid,
                              IConnectionPoint** point);
HRESULT EnumConnectionPointsIn(std::initializer_list<IConnectionPoint*> points,
                               IEnumConnectionPoints** result);

// One connection point of a container for the outgoing interface `Sink` (IDispatch for dispatch
// event interfaces, whose id is given separately). maxConnections 0 means no limit.
template <class Sink> class CConnectionPointImpl : public IConnectionPoint {
public:
    CConnectionPointImpl(IConnectionPointContainer* container, REFIID outgoing,
                         ULONG maxConnections = 0)
        : m_container(container), m_outgoing(outgoing), m_maxConnections(maxConnections) {}
    CConnectionPointImpl(const CConnectionPointImpl&) = delete;
    CConnectionPointImpl& operator=(const CConnectionPointImpl&) = delete;
    ~CConnectionPointImpl() {
        for (Connection& connection : m_connections)
            connection.sink->Release();
    }

    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IConnectionPoint)
            return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IConnectionPoint*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return m_container->AddRef(); }
    ULONG Release() override { return m_container->Release(); }

    HRESULT GetConnectionInterface(IID* iid) override {
        if (!iid)
            return E_POINTER;
        *iid = m_outgoing;
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
        if (!container)
            return E_POINTER;
        m_container->AddRef();
        *container = m_container;
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
        if (cookie)
            *cookie = 0;
        if (!sink || !cookie)
            return E_POINTER;
        if (m_maxConnections != 0 && m_connections.size() >= m_maxConnections)
            return CONNECT_E_ADVISELIMIT;
        Sink* typed = nullptr;
        if (FAILED(sink->QueryInterface(m_outgoing, reinterpret_cast<void**>(&typed))) || !typed)
            return CONNECT_E_CANNOTCONNECT;
        // Cookies are never 0 and never reused while the point lives.
        if (++m_lastCookie == 0)
            ++m_lastCookie;
        m_connections.push_back({m_lastCookie, typed});
        *cookie = m_lastCookie;
        return S_OK;
    }
    HRESULT Unadvise(DWORD cookie) override {
        for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
            if (it->cookie != cookie)
                continue;
            Sink* sink = it->sink;
            m_connections.erase(it);
            sink->Release();
            return S_OK;
        }
        return CONNECT_E_NOCONNECTION;
    }
    HRESULT EnumConnections(IEnumConnections** connections) override {
        if (!connections)
            return E_POINTER;
        std::vector<CONNECTDATA> snapshot;
        for (const Connection& connection : m_connections)
            snapshot.push_back({connection.sink, connection.cookie});
        return CreateEnumConnections(std::move(snapshot), connections);
    }

    size_t GetConnectionCount() const { return m_connections.size(); }
    bool IsAdvised(DWORD cookie) const {
        for (const Connection& connection : m_connections)
            if (connection.cookie == cookie)
                return true;
        return false;
    }

    // Calls visit(Sink*) for every sink advised when the call starts and still advised when its
    // turn comes; returns the result of the last call (S_OK when there was none).
    template <class Visit> HRESULT ForEachSink(Visit visit) {
        // Events are fired per record: the few sinks a point usually has are held on the stack.
        using Held = std::pair<DWORD, CComPtr<Sink>>;
        std::array<Held, kSinksHeldInPlace> inPlace;
        std::vector<Held> spilled;
        std::span<Held> snapshot;
        if (m_connections.size() <= inPlace.size()) {
            for (size_t i = 0; i < m_connections.size(); ++i)
                inPlace[i] = Held(m_connections[i].cookie, m_connections[i].sink);
            snapshot = std::span<Held>(inPlace.data(), m_connections.size());
        } else {
            spilled.reserve(m_connections.size());
            for (const Connection& connection : m_connections)
                spilled.emplace_back(connection.cookie, connection.sink);
            snapshot = spilled;
        }
        HRESULT last = S_OK;
        for (auto& [cookie, sink] : snapshot) {
            if (IsAdvised(cookie))
                last = visit(sink.p);
        }
        return last;
    }

    // Dispatch events: calls Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD) on
    // every sink with the arguments given in call order (object arguments as VT_DISPATCH, by-
    // reference flags as VT_BYREF | VT_BOOL). The result of the last call is returned.
    HRESULT FireEvent(DISPID member, std::initializer_list<VARIANT> arguments = {}) requires
        std::is_same_v<Sink, IDispatch> {
        // The arguments go last to first, as DISPPARAMS holds them.
        std::array<VARIANT, kArgumentsHeldInPlace> inPlace;
        std::vector<VARIANT> spilled;
        VARIANT* reversed = inPlace.data();
        if (arguments.size() > inPlace.size()) {
            spilled.resize(arguments.size());
            reversed = spilled.data();
        }
        std::reverse_copy(arguments.begin(), arguments.end(), reversed);
        const UINT count = static_cast<UINT>(arguments.size());
        return ForEachSink([&](IDispatch* sink) {
            DISPPARAMS params{count == 0 ? nullptr : reversed, nullptr, count, 0};
            return sink->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                nullptr, nullptr, nullptr);
        });
    }

    // Property notifications: S_FALSE when any sink refuses the edit (the rest are not asked).
    HRESULT FireOnRequestEdit(DISPID dispId) requires std::is_same_v<Sink, IPropertyNotifySink> {
        bool refused = false;
        ForEachSink([&](IPropertyNotifySink* sink) {
            if (!refused && sink->OnRequestEdit(dispId) == S_FALSE)
                refused = true;
            return S_OK;
        });
        return refused ? S_FALSE : S_OK;
    }
    HRESULT FireOnChanged(DISPID dispId) requires std::is_same_v<Sink, IPropertyNotifySink> {
        ForEachSink([&](IPropertyNotifySink* sink) { return sink->OnChanged(dispId); });
        return S_OK;
    }

private:
    static constexpr size_t kSinksHeldInPlace = 4;
    static constexpr size_t kArgumentsHeldInPlace = 4;

    struct Connection {
        DWORD cookie;
        Sink* sink; // one reference
    };

    IConnectionPointContainer* m_container; // the owner; not counted
    IID m_outgoing;
    ULONG m_maxConnections;
    DWORD m_lastCookie = 0;
    std::vector<Connection> m_connections;
};
