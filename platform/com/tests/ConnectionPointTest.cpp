// Events through connection points: order, advising and unadvising during an event, flags set by
// one sink seen by the next, property notifications, and the snapshot enumerators.
#include "TestServer.h"

#include "platform/com/ComPtr.h"
#include "platform/com/EnumVariant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Counter = CTestCounter<1>;

// Records the Changed events it receives into a shared log and runs an optional action.
class CRecordingSink : public CDispatchSink {
public:
    // The log is borrowed and must outlive the sink; in these tests it belongs to the fixture,
    // while the sinks are locals of the test body.
    CRecordingSink(std::string name, std::vector<std::string>* log)
        : CDispatchSink(DIID_ITestCounterEvents), m_name(std::move(name)), m_log(log) {}

    // Runs after the event has been logged, so an action that unadvises its own sink still leaves
    // that event in the log.
    std::function<void(DISPPARAMS*)> onEvent;

protected:
    // Logs "name:member:value", for example "A:1:3", where the value is the first argument in call
    // order, or -1 if there is none. The value is read as a LONG without a look at its type, so
    // events fired at this sink must pass a LONG first.
    HRESULT OnEvent(DISPID member, DISPPARAMS* params) override {
        const VARIANT* value = DispArgument(params, 0);
        m_log->push_back(m_name + ":" + std::to_string(member) + ":" +
                         std::to_string(value ? value->lVal : -1));
        if (onEvent)
            onEvent(params);
        return S_OK;
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Gives each test a new counter and its events connection point, and checks afterwards that no
// object was left alive.
class ConnectionPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Taken before the counter is created, so that TearDown compares with the state before the
        // test.
        m_alive = ComModuleObjectCount();
        ASSERT_EQ(CreateComObject(&m_counter), S_OK);
        CComPtr<IConnectionPointContainer> container;
        // The container reference ends with SetUp; m_point stays and is what the tests advise on.
        ASSERT_EQ(m_counter->QueryInterface(&container), S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID_ITestCounterEvents, &m_point), S_OK);
    }
    void TearDown() override {
        // The point keeps the counter alive, and as a member it would be released only after
        // TearDown. It has to go by hand before the objects are counted.
        m_point.Release();
        m_counter->Release();
        EXPECT_EQ(ComModuleObjectCount(), m_alive);
    }

    // CreateComObject hands over one reference and Attach takes it without adding another, so a
    // new sink has a count of exactly 1. The tests on reference counts build on this.
    CComPtr<CRecordingSink> NewSink(const char* name) {
        CRecordingSink* sink = nullptr;
        EXPECT_EQ(CreateComObject(&sink, name, &m_log), S_OK);
        CComPtr<CRecordingSink> held;
        held.Attach(sink);
        return held;
    }
    DWORD Advise(IDispatch* sink) {
        DWORD cookie = 0;
        // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(m_point->Advise(sink, &cookie), S_OK);
        return cookie;
    }

    // A plain pointer that owns the reference from CreateComObject; TearDown gives it back.
    Counter* m_counter = nullptr;
    CComPtr<IConnectionPoint> m_point;
    std::vector<std::string> m_log;

private:
    long m_alive = 0;
};

TEST_F(ConnectionPointTest, SinksReceiveEventsInTheOrderAdvised) {
    CComPtr<CRecordingSink> first = NewSink("A");
    CComPtr<CRecordingSink> second = NewSink("B");
    const DWORD a = Advise(first);
    const DWORD b = Advise(second);
    // A valid cookie is not zero; a refused Advise sets the cookie to zero.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(first->GetRefCount(), 2u); // the point holds one

    // Add fires member 1 with the new total, so the two calls log 3 and then 4, each to A before
    // B.
    m_counter->Add(3);
    m_counter->Add(1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:1:3", "B:1:3", "A:1:4", "B:1:4"}));

    EXPECT_EQ(m_point->Unadvise(a), S_OK);
    // A cookie is spent once unadvised, and a second use is an error rather than a silent success.
    EXPECT_EQ(m_point->Unadvise(a), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(first->GetRefCount(), 1u);
    m_log.clear();
    m_counter->Add(1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"B:1:5"}));
    EXPECT_EQ(m_point->Unadvise(b), S_OK);
}

TEST_F(ConnectionPointTest, ASinkMayUnadviseItselfOrAnotherDuringAnEvent) {
    CComPtr<CRecordingSink> first = NewSink("A");
    CComPtr<CRecordingSink> second = NewSink("B");
    CComPtr<CRecordingSink> third = NewSink("C");
    const DWORD a = Advise(first);
    const DWORD b = Advise(second);
    // Not const, because the loop at the end of the test counts up from it.
    DWORD c = Advise(third);
    // A unadvises itself and B during the first event; B is not called once unadvised.
    first->onEvent = [&](DISPPARAMS*) {
        m_point->Unadvise(a);
        m_point->Unadvise(b);
        // Must be the last statement: the assignment destroys the function object being run, and
        // the captured references with it.
        first->onEvent = nullptr;
    };
    // C advises a new sink D during the event: D hears from the next event on.
    CComPtr<CRecordingSink> fourth = NewSink("D");
    third->onEvent = [&](DISPPARAMS*) {
        Advise(fourth);
        third->onEvent = nullptr;
    };
    m_counter->Add(1);
    m_counter->Add(1);
    // During the first event A drops itself and B, so C comes next, and C adds D. The second event
    // finds C and D. B never appears, and D has no entry for the event in which it was advised.
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:1:1", "C:1:1", "C:1:2", "D:1:2"}));

    // The sinks the point released are held by nobody else than this test.
    EXPECT_EQ(first->GetRefCount(), 1u);
    EXPECT_EQ(second->GetRefCount(), 1u);
    CComPtr<IEnumConnections> connections;
    ASSERT_EQ(m_point->EnumConnections(&connections), S_OK);
    CONNECTDATA data[3] = {};
    ULONG fetched = 0;
    // Three are asked for and two are left: S_FALSE says that fewer came, and fetched says how
    // many.
    EXPECT_EQ(connections->Next(3, data, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(data[0].dwCookie, c);
    // Next adds a reference to each sink it returns, which the caller has to release.
    for (ULONG i = 0; i < fetched; ++i)
        data[i].pUnk->Release();
    // D was advised inside the event and its cookie was not kept. The loop relies on cookies being
    // handed out one after the other: it drops C, then D, and stops at the first number without a
    // connection.
    while (m_point->Unadvise(c++) == S_OK) {
    }
}

TEST_F(ConnectionPointTest, AFlagSetByOneSinkIsSeenByTheNext) {
    CComPtr<CRecordingSink> first = NewSink("A");
    CComPtr<CRecordingSink> second = NewSink("B");
    VARIANT_BOOL seenBySecond = VARIANT_FALSE;
    first->onEvent = [](DISPPARAMS* params) {
        // The second argument is a reference to one boolean of the caller, so what one sink writes
        // is there for the next sink and for Add itself after the event.
        VARIANT* cancel = DispArgument(params, 1);
        ASSERT_EQ(cancel->vt, VT_BYREF | VT_BOOL);
        *cancel->pboolVal = VARIANT_TRUE;
    };
    second->onEvent = [&](DISPPARAMS* params) {
        seenBySecond = *DispArgument(params, 1)->pboolVal;
    };
    const DWORD a = Advise(first);
    const DWORD b = Advise(second);
    m_counter->Add(5);
    EXPECT_EQ(seenBySecond, VARIANT_TRUE);
    // Starts at a value the counter does not have, so the 0 below must come from get_Value.
    LONG value = -1;
    m_counter->get_Value(&value);
    EXPECT_EQ(value, 0); // cancelled by the sink
    m_point->Unadvise(a);
    m_point->Unadvise(b);
}

// Past the few sinks and arguments an event holds on the stack: every argument arrives in call
// order, and a sink unadvised during the event is not called.
TEST_F(ConnectionPointTest, ManySinksAndArgumentsKeepTheirOrder) {
    std::vector<CComPtr<CRecordingSink>> sinks;
    std::vector<DWORD> cookies;
    for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
        sinks.push_back(NewSink(name));
        cookies.push_back(Advise(sinks.back()));
    }
    std::vector<LONG> received;
    // Asks for the arguments by call position, 0 to 5. DISPPARAMS keeps them in reverse, and
    // DispArgument hides that.
    sinks[0]->onEvent = [&](DISPPARAMS* params) {
        for (UINT i = 0; i < params->cArgs; ++i)
            received.push_back(DispArgument(params, i)->lVal);
    };
    // Index 4 is E, which would be reached later in the same event.
    sinks[2]->onEvent = [&](DISPPARAMS*) { m_point->Unadvise(cookies[4]); };
    const CComVariant arguments[] = {LONG(1), LONG(2), LONG(3), LONG(4), LONG(5), LONG(6)};
    // Fired directly instead of through Add, to choose the member number and pass six arguments.
    m_counter->Events().FireEvent(7, {arguments[0], arguments[1], arguments[2], arguments[3],
                                      arguments[4], arguments[5]});
    EXPECT_EQ(received, (std::vector<LONG>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(m_log, (std::vector<std::string>{"A:7:1", "B:7:1", "C:7:1", "D:7:1", "F:7:1"}));
    // E was already unadvised during the event, so its cookie alone is unknown now.
    for (size_t i = 0; i < cookies.size(); ++i)
        EXPECT_EQ(m_point->Unadvise(cookies[i]), i == 4 ? CONNECT_E_NOCONNECTION : S_OK);
}

// Records the properties reported as changed and answers requests to edit, refusing them with
// S_FALSE once allowEdit is false.
class CNotifySink : public CUnknownImpl<IPropertyNotifySink> {
public:
    HRESULT OnChanged(DISPID dispId) override {
        changed.push_back(dispId);
        return S_OK;
    }
    HRESULT OnRequestEdit(DISPID) override { return allowEdit ? S_OK : S_FALSE; }
    bool allowEdit = true;
    std::vector<DISPID> changed;
};

TEST_F(ConnectionPointTest, RefusesWhatItCannotConnectAndPropertySinksMayVeto) {
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(m_point->GetConnectionPointContainer(&container), S_OK);
    // The container reached from the point has to be the same COM object as the counter, although
    // the two interface pointers may differ.
    EXPECT_TRUE(CComPtr<IUnknown>(m_counter->GetUnknown()).IsEqualObject(container));
    CComPtr<IConnectionPoint> none;
    // The counter implements ITestCounter but does not fire events through it, so there is no
    // point for it.
    EXPECT_EQ(container->FindConnectionPoint(ITestCounter::iid, &none), CONNECT_E_NOCONNECTION);

    // A sink that does not answer the point's interface.
    CNotifySink* notify = nullptr;
    ASSERT_EQ(CreateComObject(&notify), S_OK);
    CComPtr<IPropertyNotifySink> notifyHeld;
    notifyHeld.Attach(notify);
    // Starts at 7 to show that a refused Advise resets the cookie to zero.
    DWORD cookie = 7;
    EXPECT_EQ(m_point->Advise(notify, &cookie), CONNECT_E_CANNOTCONNECT);
    EXPECT_EQ(cookie, 0u);
    EXPECT_EQ(m_point->Advise(nullptr, &cookie), E_POINTER);

    CComPtr<IConnectionPoint> propertyPoint;
    ASSERT_EQ(container->FindConnectionPoint(IID_IPropertyNotifySink, &propertyPoint), S_OK);
    // The same sink is accepted here, since this point asks for the interface it does answer.
    ASSERT_EQ(propertyPoint->Advise(notify, &cookie), S_OK);
    m_counter->Add(2);
    EXPECT_EQ(notify->changed, std::vector<DISPID>{DISPID_VALUE});
    notify->allowEdit = false;
    // The sink is asked before the change. Its S_FALSE becomes the result of Add and the value
    // stays at the 2 of the first call.
    EXPECT_EQ(m_counter->Add(2), S_FALSE);
    LONG value = 0;
    m_counter->get_Value(&value);
    EXPECT_EQ(value, 2);
    // Must come before the cookie variable is used again for the point below.
    EXPECT_EQ(propertyPoint->Unadvise(cookie), S_OK);

    // A point that takes one sink.
    CConnectionPointImpl<IPropertyNotifySink> single(container, IID_IPropertyNotifySink, 1);
    ASSERT_EQ(single.Advise(notify, &cookie), S_OK);
    DWORD second = 0;
    EXPECT_EQ(single.Advise(notify, &second), CONNECT_E_ADVISELIMIT);

    CComPtr<IEnumConnectionPoints> points;
    ASSERT_EQ(container->EnumConnectionPoints(&points), S_OK);
    // The points are listed with the events point first; each pointer returned carries a
    // reference, released in the loop below.
    IConnectionPoint* listed[2] = {};
    ULONG fetched = 0;
    EXPECT_EQ(points->Next(2, listed, &fetched), S_OK);
    EXPECT_EQ(listed[0], m_point.p);
    for (IConnectionPoint* point : listed)
        point->Release();
}

TEST(ConnectionPoint, APointKeepsItsObjectAlive) {
    const long alive = ComModuleObjectCount();
    CComPtr<IConnectionPoint> point;
    {
        // By the end of this block the counter's own pointer and the container are released, and
        // the point holds the last reference.
        Counter* counter = nullptr;
        ASSERT_EQ(CreateComObject(&counter), S_OK);
        CComPtr<IConnectionPointContainer> container;
        ASSERT_EQ(counter->QueryInterface(&container), S_OK);
        counter->Release();
        ASSERT_EQ(container->FindConnectionPoint(DIID_ITestCounterEvents, &point), S_OK);
    }
    // One more than before: the counter is counted, and its point does not count as an object of
    // its own.
    EXPECT_EQ(ComModuleObjectCount(), alive + 1);
    IID outgoing;
    EXPECT_EQ(point->GetConnectionInterface(&outgoing), S_OK);
    EXPECT_EQ(outgoing, DIID_ITestCounterEvents);
    point.Release();
    EXPECT_EQ(ComModuleObjectCount(), alive);
}

TEST(EnumVariant, EnumeratesASnapshot) {
    const long alive = ComModuleObjectCount();
    std::vector<CComVariant> items{CComVariant("a"), CComVariant(LONG(2)), CComVariant(3.5)};
    CComPtr<IEnumVARIANT> items3;
    ASSERT_EQ(CreateEnumVARIANT(items, &items3), S_OK);
    items.clear(); // the enumerator keeps its own copies

    VARIANT got[2];
    ULONG fetched = 0;
    // The fetched count may be null only when a single element is asked for. The refused call must
    // not move the position, as the next one still starts at "a".
    EXPECT_EQ(items3->Next(2, got, nullptr), E_POINTER);
    ASSERT_EQ(items3->Next(2, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 2u);
    EXPECT_STREQ(got[0].bstrVal, "a");
    EXPECT_EQ(got[1].lVal, 2);
    // The elements returned are copies that belong to the caller, and the string among them has to
    // be freed.
    VariantClear(&got[0]);
    VariantClear(&got[1]);

    CComPtr<IEnumVARIANT> clone;
    // The clone starts at the position of the original, after two of three elements, and moves on
    // its own from there.
    ASSERT_EQ(items3->Clone(&clone), S_OK);
    ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].dblVal, 3.5);
    EXPECT_EQ(clone->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // Only one element is left in the original, so skipping two falls short. After Reset, skipping
    // three reaches the end exactly and counts as success.
    EXPECT_EQ(items3->Skip(2), S_FALSE);
    EXPECT_EQ(items3->Reset(), S_OK);
    EXPECT_EQ(items3->Skip(3), S_OK);
    items3.Release();
    clone.Release();
    EXPECT_EQ(ComModuleObjectCount(), alive);
}

} // namespace
