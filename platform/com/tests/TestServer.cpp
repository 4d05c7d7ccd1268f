// An in-process server for the tests: two versions of the counter under one version-independent
// ProgID, and a class whose creation fails.
#include "TestServer.h"

#include "platform/com/ComServer.h"

namespace {

class CFailingObject : public CDispatchImpl<ITestCounter> {
public:
    HRESULT FinalConstruct() { return E_ACCESSDENIED; }
    HRESULT Add(LONG) override { return E_UNEXPECTED; }
    HRESULT get_Value(LONG*) override { return E_UNEXPECTED; }
    HRESULT get_Version(LONG*) override { return E_UNEXPECTED; }
};

const ComServerClass kClasses[] = {
    {&CLSID_TestCounter1, "LombTest.Counter.1", "LombTest.Counter", "Test Counter 1", "Apartment",
     &GetClassObjectOf<CTestCounter<1>>},
    {&CLSID_TestCounter2, "LombTest.Counter.2", "LombTest.Counter", "Test Counter 2", "Apartment",
     &GetClassObjectOf<CTestCounter<2>>},
    {&CLSID_TestFailing, "LombTest.Failing.1", "LombTest.Failing", "Failing Class", "",
     &GetClassObjectOf<CFailingObject>},
};

} // namespace

LOMB_COM_SERVER(kClasses)

// How many objects of this library's code are alive, for the tests.
LOMB_COM_SERVER_EXPORT long TestServerObjectCount() {
    return ComModuleObjectCount();
}
