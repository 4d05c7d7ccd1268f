// GUIDs, IUnknown objects and reference counts, the smart pointers and the raising wrappers.
#include "TestServer.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComUtil.h"

#include <gtest/gtest.h>

namespace {

// Every test leaves no object of this program alive.
class ObjectTest : public ::testing::Test {
protected:
    // The count is compared with its value before the test instead of zero, so objects that were
    // alive earlier do not matter.
    void SetUp() override { m_alive = ComModuleObjectCount(); }
    // Runs when the locals of the test body are gone, so their smart pointers have already let go.
    void TearDown() override { EXPECT_EQ(ComModuleObjectCount(), m_alive); }

private:
    long m_alive = 0;
};

using Counter = CTestCounter<1>;

// Attach takes over the reference from CreateComObject, so the caller gets the only one.
CComPtr<ITestCounter> NewCounter() {
    Counter* counter = nullptr;
    EXPECT_EQ(CreateComObject(&counter), S_OK);
    CComPtr<ITestCounter> result;
    result.Attach(counter);
    return result;
}

TEST(Guid, TextFormRoundTrips) {
    constexpr GUID report = MakeGuid("13C28AD0-F195-4319-B7D7-A1BDAA329FB5");
    EXPECT_EQ(GuidToString(report), "{13C28AD0-F195-4319-B7D7-A1BDAA329FB5}");
    EXPECT_EQ(report.Data1, 0x13C28AD0u);
    // Data4 holds the last two groups of the text as eight bytes in the order written: B7 is the
    // first and B5 the last.
    EXPECT_EQ(report.Data4[0], 0xB7);
    EXPECT_EQ(report.Data4[7], 0xB5);

    struct Case {
        const char* text;
        bool valid;
    };
    // Braces may be left out but must come in pairs. The fourth text has the right length with one
    // hyphen moved to the end, so checking the length alone would let it pass.
    const Case cases[] = {
        {"{13c28ad0-f195-4319-b7d7-a1bdaa329fb5}", true},
        {"13C28AD0-F195-4319-B7D7-A1BDAA329FB5", true},
        {"{13C28AD0-F195-4319-B7D7-A1BDAA329FB5", false},
        {"{13C28AD0F195-4319-B7D7-A1BDAA329FB5-}", false},
        {"{13C28AD0-F195-4319-B7D7-A1BDAA329FBG}", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GUID parsed;
        EXPECT_EQ(GuidFromString(c.text, &parsed), c.valid);
        // The result is looked at only after success; a refused text promises nothing about it.
        if (c.valid) {
            EXPECT_EQ(parsed, report);
        }
    }
    CLSID clsid;
    // Unlike GuidFromString, this one insists on the braces.
    EXPECT_EQ(CLSIDFromString("13C28AD0-F195-4319-B7D7-A1BDAA329FB5", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString("{13C28AD0-F195-4319-B7D7-A1BDAA329FB5}", &clsid), S_OK);
    // 38 characters and the terminator. With room for 38 the call returns 0 and does not cut the
    // text short.
    char buffer[39];
    EXPECT_EQ(StringFromGUID2(report, buffer, 39), 39);
    EXPECT_EQ(StringFromGUID2(report, buffer, 38), 0);
}

TEST_F(ObjectTest, QueryInterfaceAnswersListedInterfacesTheirBasesAndOneIdentity) {
    CComPtr<ITestCounter> counter = NewCounter();
    EXPECT_EQ(counter->AddRef(), 2u);
    EXPECT_EQ(counter->Release(), 1u);

    CComPtr<IUnknown> identity;
    ASSERT_EQ(counter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(counter->QueryInterface(&dispatch), S_OK);
    CComPtr<IConnectionPointContainer> container;
    ASSERT_EQ(counter->QueryInterface(&container), S_OK);
    CComPtr<IUnknown> identityFromContainer;
    ASSERT_EQ(container->QueryInterface(IID_PPV_ARGS(&identityFromContainer)), S_OK);
    // COM compares objects by their IUnknown pointer, so asking for it through any interface must
    // give the same address.
    EXPECT_EQ(identity.p, identityFromContainer.p);
    EXPECT_EQ(static_cast<IUnknown*>(dispatch.p), static_cast<IUnknown*>(counter.p));
    EXPECT_TRUE(counter.IsEqualObject(container));

    CComPtr<IClassFactory> notAnswered;
    EXPECT_EQ(counter->QueryInterface(&notAnswered), E_NOINTERFACE);
    // A refused request leaves the out-pointer null.
    EXPECT_EQ(notAnswered.p, nullptr);
    EXPECT_EQ(counter->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // One reference each for counter, identity, dispatch, container, identityFromContainer.
    EXPECT_EQ(static_cast<Counter*>(counter.p)->GetRefCount(), 5u);
}

// Only FinalConstruct matters here; the IDispatch methods are there because the class could not be
// created without them.
class CFailingSetup : public CUnknownImpl<IDispatch> {
public:
    HRESULT FinalConstruct() { return E_ACCESSDENIED; }
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }
};

TEST_F(ObjectTest, FailedFinalConstructDestroysTheObject) {
    // An address that is not null and never used, so the null below proves that CreateComObject
    // cleared it. That the half-made object was destroyed shows in the count at TearDown.
    CFailingSetup* object = reinterpret_cast<CFailingSetup*>(1);
    EXPECT_EQ(CreateComObject(&object), E_ACCESSDENIED);
    EXPECT_EQ(object, nullptr);

    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CreateComObject<CComClassFactory<Counter>>(IID_PPV_ARGS(&factory)), S_OK);
    // The temporary pointer lives to the end of the statement, by which time outer has its own
    // reference.
    CComPtr<IUnknown> outer = NewCounter().p;
    CComPtr<ITestCounter> created;
    EXPECT_EQ(factory->CreateInstance(outer, ITestCounter::iid, reinterpret_cast<void**>(&created)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(
        factory->CreateInstance(nullptr, ITestCounter::iid, reinterpret_cast<void**>(&created)),
        S_OK);
    // The factory has to destroy the object it made when the interface is refused; one left behind
    // would show at TearDown.
    EXPECT_EQ(
        factory->CreateInstance(nullptr, IClassFactory::iid, reinterpret_cast<void**>(&created)),
        E_NOINTERFACE);
}

TEST_F(ObjectTest, SmartPointersHoldExactlyOneReference) {
    CComPtr<ITestCounter> a = NewCounter();
    auto refs = [&] { return static_cast<Counter*>(a.p)->GetRefCount(); };
    {
        CComPtr<ITestCounter> copy(a);
        // Copying adds a reference and moving hands it over, so a and moved together hold two.
        CComPtr<ITestCounter> moved(std::move(copy));
        EXPECT_EQ(copy.p, nullptr);
        EXPECT_EQ(refs(), 2u);
        CComPtr<ITestCounter>& same = moved;
        moved = same; // self-assignment keeps the reference
        // Assigning the same object as a plain pointer must leave the count as it was.
        moved = a.p;
        EXPECT_EQ(refs(), 2u);
        // CComQIPtr asks the object for its interface and holds a reference of its own on success;
        // below, where the interface is not answered, it stays empty.
        CComQIPtr<IConnectionPointContainer> asContainer(a.p);
        ASSERT_TRUE(asContainer);
        EXPECT_EQ(refs(), 3u);
        CComQIPtr<IClassFactory> notAnswered(a.p);
        EXPECT_FALSE(notAnswered);
    }
    EXPECT_EQ(refs(), 1u);

    // Filling an out-parameter through & releases what the pointer held.
    CComPtr<ITestCounter> reused = NewCounter();
    a.CopyTo(&reused);
    EXPECT_EQ(reused.p, a.p);
    EXPECT_EQ(refs(), 2u);
}

TEST_F(ObjectTest, RaisingWrappersCarryTheFailure) {
    _COM_SMARTPTR_TYPEDEF(ITestCounter, ITestCounter::iid);
    ITestCounterPtr empty;
    try {
        // The arrow operator of an empty pointer raises E_POINTER, so Add is never reached.
        empty->Add(1);
        FAIL() << "no error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
        EXPECT_STREQ(e.ErrorMessage(), "Invalid pointer");
    }
    EXPECT_THROW(empty.Release(), _com_error);

    // A class nobody registered.
    try {
        // Constructing from a class id creates an object of that class, and a failure is raised by
        // the constructor.
        ITestCounterPtr created(MakeGuid("00000000-1111-2222-3333-444444444444"));
        FAIL() << "no error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), REGDB_E_CLASSNOTREG);
    }

    ITestCounterPtr counter(NewCounter().p);
    counter->Add(5);
    LONG value = 0;
    counter->get_Value(&value);
    EXPECT_EQ(value, 5);
    // Asking for an interface the object lacks leaves the pointer empty without raising.
    _com_ptr_t<IClassFactory> factory(counter.GetInterfacePtr());
    EXPECT_FALSE(factory);
    // Here the interface is answered, so the pointer is filled; dispatch adds its own reference.
    _com_ptr_t<IDispatch> dispatch(counter);
    EXPECT_TRUE(dispatch);

    // S_FALSE is a success code, and only failure codes raise.
    EXPECT_NO_THROW(_com_util::CheckError(S_FALSE));
    try {
        _com_util::CheckError(DISP_E_TYPEMISMATCH);
        FAIL() << "no error raised";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
    }
    // A code without a known text is shown as its hexadecimal number.
    EXPECT_STREQ(_com_error(0x80041234).ErrorMessage(), "Unknown error 0x80041234");
}

TEST(ComUtil, BstrAndVariantWrappersRaiseOnFailedConversions) {
    _variant_t number(42);
    EXPECT_EQ(number.vt, VT_I4);
    EXPECT_EQ(static_cast<double>(number), 42.0);
    EXPECT_STREQ(static_cast<const char*>(static_cast<_bstr_t>(number)), "42");
    _variant_t text("abc");
    EXPECT_THROW((void)static_cast<int>(text), _com_error);
    // Any number but zero becomes VARIANT_TRUE, so the 5 itself is not kept.
    _variant_t flag(short(5), VT_BOOL);
    EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
    // Dates count days from 30 December 1899, so 45000 is 15 March 2023, and the half day is noon.
    // The text form does not pad the month with a zero.
    _variant_t date(45000.5, VT_DATE);
    EXPECT_EQ(_bstr_t(date), _bstr_t("2023-3-15 12:00:00"));

    _bstr_t empty;
    // A null string reads as empty text and equals it, so only GetBSTR tells the two apart.
    EXPECT_STREQ(static_cast<const char*>(empty), "");
    EXPECT_TRUE(empty == _bstr_t(""));
    // Copies of a null string stay null; copies of an empty one stay empty, not null.
    for (const _bstr_t& copy : {_bstr_t(empty), _bstr_t(empty.GetBSTR(), true)})
        EXPECT_EQ(copy.GetBSTR(), nullptr);
    const _bstr_t emptyText("");
    EXPECT_NE(_bstr_t(emptyText).GetBSTR(), nullptr);
    EXPECT_EQ(_bstr_t("报表") + _bstr_t("1"), _bstr_t("报表1"));
    // The length counts UTF-8 bytes and not characters: three for each of the two Chinese
    // characters and one for the digit.
    EXPECT_EQ((_bstr_t("报表") + _bstr_t("1")).length(), 7u);
}

} // namespace
