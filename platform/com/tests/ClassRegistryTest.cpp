// The class registry file and creating objects of in-process servers: registration, creation by
// CLSID, ProgID and version-independent ProgID, unloading, and the lomb_regsvr tool. Each test
// works in a program folder of its own (LOMB_HOME).
#include "TestServer.h"

#include "platform/base/Paths.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassRegistry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/com/TaskMem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kServerName = "liblomb_com_test_server.so";

// A temporary program folder named by LOMB_HOME while the object lives.
class TempProgramFolder {
public:
    // Points LOMB_HOME at a new folder and remembers the old value. mkdtemp fills in the X
    // characters in place, so the pattern has to be a writable array.
    TempProgramFolder() {
        char pattern[] = "/tmp/lomb-com-XXXXXX";
        m_path = ::mkdtemp(pattern);
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        if (const char* old = std::getenv("LOMB_HOME"))
            m_oldHome = old;
        ::setenv("LOMB_HOME", m_path.c_str(), 1);
    }
    ~TempProgramFolder() {
        if (m_oldHome)
            ::setenv("LOMB_HOME", m_oldHome->c_str(), 1);
        else
            ::unsetenv("LOMB_HOME");
        // Takes the overload that reports errors instead of throwing, since an exception must not
        // leave a destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }
    std::string File(const char* name) const { return (m_path / name).string(); }

private:
    fs::path m_path;
    // Empty when LOMB_HOME was not set, which the destructor must tell apart from a variable set
    // to an empty string.
    std::optional<std::string> m_oldHome;
};

// Calls an exported function of a library the runtime has loaded, without loading it.
long ServerObjectCount(const std::string& library) {
    // RTLD_NOLOAD gives a handle only for a library already in the process, but still adds a
    // reference; without the dlclose below the library would stay loaded and the unload checks
    // would fail.
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return -1;
    auto count = reinterpret_cast<long (*)()>(::dlsym(handle, "TestServerObjectCount"));
    const long result = count ? count() : -1;
    ::dlclose(handle);
    return result;
}

// Asks the loader which file holds SysFreeString. The tests use it as a library that exists, lies
// outside the program folder and is no server.
std::string PlatformLibraryPath() {
    Dl_info info{};
    ::dladdr(reinterpret_cast<void*>(&SysFreeString), &info);
    return info.dli_fname;
}

// Gives each test a fresh program folder with its own copy of the server, and after each one
// requires that the server can be unloaded and that no object is left over.
class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_library = m_folder.File(kServerName);
        fs::copy_file(LOMB_COM_TEST_SERVER, m_library);
        m_alive = ComModuleObjectCount();
    }
    void TearDown() override {
        // The test body's smart pointers are gone by now, so anything still keeping the server
        // loaded is a leaked object or an unbalanced lock.
        CoFreeUnusedLibraries();
        EXPECT_FALSE(CoIsServerLoaded(m_library.c_str()));
        EXPECT_EQ(ComModuleObjectCount(), m_alive);
    }
    void Register() {
        CString message;
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_EQ(RegisterServerLibrary(m_library.c_str(), false, &message), S_OK) << message;
    }
    LONG VersionOf(ITestCounter* counter) {
        LONG version = 0;
        counter->get_Version(&version);
        return version;
    }

    TempProgramFolder m_folder;
    std::string m_library;

private:
    long m_alive = 0;
};

// Follows one server through its whole life: registered, found by name, loaded for the first
// object, kept while objects or locks remain, and unloaded once they are gone.
TEST_F(ServerTest, CreatesByProgIdThroughTheRegistryAndUnloadsWhenUnused) {
    Register();
    CClassRegistry registry;
    ASSERT_EQ(registry.Load(), S_OK);
    ASSERT_EQ(registry.GetClasses().size(), 3u);
    const ClassRegistration* first = registry.FindClass(CLSID_TestCounter1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->library, kServerName); // relative to the program folder
    EXPECT_EQ(first->threadingModel, "Apartment");
    EXPECT_EQ(first->description, "Test Counter 1");

    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID("LombTest.Counter.1", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_TestCounter1);
    // The version-independent ProgID names the version registered last.
    ASSERT_EQ(CLSIDFromProgID("lombtest.counter", &clsid), S_OK);
    // Counter 2 took over the shared name when it was registered after Counter 1; the lower-case
    // spelling shows that lookup ignores case.
    EXPECT_EQ(clsid, CLSID_TestCounter2);
    EXPECT_EQ(CLSIDFromProgID("LombTest.Nothing", &clsid), CO_E_CLASSSTRING);
    LPOLESTR progId = nullptr;
    ASSERT_EQ(ProgIDFromCLSID(CLSID_TestCounter2, &progId), S_OK);
    EXPECT_STREQ(progId, "LombTest.Counter.2");
    CoTaskMemFree(progId);

    // Taken before creation so that the sums below count just this program's new objects.
    const long aliveHere = ComModuleObjectCount();
    CComPtr<ITestCounter> versioned;
    ASSERT_EQ(versioned.CoCreateInstance("LombTest.Counter.1"), S_OK);
    CComPtr<ITestCounter> current;
    ASSERT_EQ(current.CoCreateInstance("LombTest.Counter"), S_OK);
    EXPECT_EQ(VersionOf(versioned), 1);
    EXPECT_EQ(VersionOf(current), 2);
    EXPECT_TRUE(CoIsServerLoaded(m_library.c_str()));
    // The first class is built into this program too, and the loader may bind the server's
    // copy to this program's: each object is counted once, by the module whose code made it.
    EXPECT_EQ(ServerObjectCount(m_library) + (ComModuleObjectCount() - aliveHere), 2);

    CComPtr<ITestCounter> failing;
    EXPECT_EQ(CoCreateInstance(CLSID_TestFailing, nullptr, CLSCTX_INPROC_SERVER, ITestCounter::iid,
                               reinterpret_cast<void**>(&failing)),
              E_ACCESSDENIED);
    // Still two: the failed creation left no object behind.
    EXPECT_EQ(ServerObjectCount(m_library) + (ComModuleObjectCount() - aliveHere), 2);

    // An object of the server's own class keeps it loaded.
    CoFreeUnusedLibraries();
    EXPECT_TRUE(CoIsServerLoaded(m_library.c_str()));
    current.Release();
    // Whichever module made the remaining object, it still works once unused servers go.
    CoFreeUnusedLibraries();
    EXPECT_EQ(versioned->Add(4), S_OK);
    EXPECT_EQ(VersionOf(versioned), 1);
    versioned.Release();
    CoFreeUnusedLibraries();
    EXPECT_FALSE(CoIsServerLoaded(m_library.c_str()));

    // Loaded again on the next request; a lock keeps it loaded without objects.
    CComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_TestCounter1, CLSCTX_ALL, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    factory->LockServer(TRUE);
    // Detach gives up the smart pointer's reference and Release drops it, so the lock alone has to
    // hold the server.
    IClassFactory* raw = factory.Detach();
    raw->Release();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(CoIsServerLoaded(m_library.c_str()));
    ASSERT_EQ(CoGetClassObject(CLSID_TestCounter1, CLSCTX_ALL, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(&factory)),
              S_OK);
    // Undoes the earlier lock through a newly fetched factory; otherwise TearDown would still find
    // the server loaded.
    factory->LockServer(FALSE);
    factory.Release();
}

TEST_F(ServerTest, ReportsClassesThatCannotBeCreated) {
    Register();
    CComPtr<ITestCounter> counter;
    // The class is registered, but as an in-process server, so asking for a local server alone
    // finds nothing.
    EXPECT_EQ(counter.CoCreateInstance(CLSID_TestCounter1, nullptr, CLSCTX_LOCAL_SERVER),
              REGDB_E_CLASSNOTREG);
    ASSERT_EQ(RegisterServerLibrary(m_library.c_str(), true), S_OK);
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID("LombTest.Counter", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(counter.CoCreateInstance(CLSID_TestCounter1), REGDB_E_CLASSNOTREG);

    // Entries whose library is missing, leaves the program folder, or is no server.
    CClassRegistry registry;
    ClassRegistration missing{CLSID_TestCounter1, "A.1", "A", "", "libmissing.so", ""};
    ClassRegistration escaping{CLSID_TestCounter2,           "B.1", "B", "",
                               "../" + CString(kServerName), ""};
    ClassRegistration noServer{
        CLSID_TestFailing, "C.1", "C", "", PlatformLibraryPath().c_str(), ""};
    for (auto* registration : {&missing, &escaping, &noServer})
        ASSERT_EQ(registry.Register(*registration), S_OK);
    // CoCreateInstance does not see this object, so the entries must reach the registry file
    // first.
    ASSERT_EQ(registry.Save(), S_OK);
    EXPECT_EQ(counter.CoCreateInstance(CLSID_TestCounter1), CO_E_DLLNOTFOUND);
    EXPECT_EQ(counter.CoCreateInstance(CLSID_TestCounter2), CO_E_DLLNOTFOUND);
    // The file exists but is no server, so the error differs from the one for a missing library.
    EXPECT_EQ(counter.CoCreateInstance(CLSID_TestFailing), CO_E_ERRORINDLL);

    CString message;
    EXPECT_EQ(RegisterServerLibrary(m_folder.File("nothing.so").c_str(), false, &message),
              CO_E_DLLNOTFOUND);
    EXPECT_FALSE(message.IsEmpty());
    EXPECT_EQ(RegisterServerLibrary(PlatformLibraryPath().c_str(), false, &message),
              CO_E_ERRORINDLL);
}

TEST_F(ServerTest, RegisterToolRegistersAndUnregisters) {
    // Runs the tool with LOMB_HOME set to the test's folder and returns its exit code, or -1 if it
    // did not exit normally.
    const auto run = [&](const std::string& arguments) {
        const std::string command = "LOMB_HOME=" + m_folder.Path().string() + " " + LOMB_REGSVR +
                                    " " + arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(m_library), 0);
    CLSID clsid;
    // The tool is another process, so its change reaches this one through the registry file.
    EXPECT_EQ(CLSIDFromProgID("LombTest.Counter.1", &clsid), S_OK);
    EXPECT_EQ(run("-u " + m_library), 0);
    EXPECT_EQ(CLSIDFromProgID("LombTest.Counter.1", &clsid), CO_E_CLASSSTRING);
    // The tool exits with 2 for a bad command line and 1 for a library it cannot register.
    EXPECT_EQ(run(""), 2);
    EXPECT_EQ(run("-x " + m_library), 2);
    EXPECT_EQ(run(m_folder.File("nothing.so")), 1);
}

TEST(ClassRegistry, ReadsOnlyWellFormedLines) {
    const std::string first = std::string(GuidToString(CLSID_TestCounter1));
    const std::string second = std::string(GuidToString(CLSID_TestCounter2));
    // A line has six tab-separated fields: CLSID, ProgID, version-independent ProgID, threading
    // model, library, description. Of the six entries, three are skipped (no library, bad GUID,
    // seven fields) and the last replaces the first, which leaves two.
    const std::string text = "# comment\n" + first + "\tA.1\tA\tApartment\tliba.so\tA one\r\n" +
                             second + "\tB.1\tA\t\tlibb.so\t\n" + second +
                             "\tB.1\tA\t\t\tno library\n" + // skipped
                             "{not-a-guid}\tX.1\tX\t\tlibx.so\t\n" + first +
                             "\tA.1\tA\tApartment\tliba.so\textra\tfield\n" +  // skipped
                             first + "\tA.2\tA\tApartment\tliba2.so\tA two\n"; // replaces
    CClassRegistry registry("/folder/components.reg");
    registry.ParseText(text);
    ASSERT_EQ(registry.GetClasses().size(), 2u);
    // The replaced entry moved to the end, so Counter 2 is now first.
    EXPECT_EQ(registry.GetClasses()[0].clsid, CLSID_TestCounter2);
    EXPECT_EQ(registry.FindClass(CLSID_TestCounter1)->progId, "A.2");
    EXPECT_EQ(registry.FindProgId("a")->clsid, CLSID_TestCounter1); // the one listed last
    EXPECT_EQ(registry.FindProgId("B.1")->clsid, CLSID_TestCounter2);
    EXPECT_EQ(registry.FindProgId(""), nullptr);

    // Writing and reading again must give the same text, so nothing is lost in the format.
    CClassRegistry again("/folder/components.reg");
    again.ParseText(registry.FormatText().view());
    EXPECT_EQ(again.FormatText(), registry.FormatText());

    // A tab inside a field would read back as an extra field, so Register refuses it.
    ClassRegistration tabbed{CLSID_TestFailing, "T.1", "T", "", "lib.so", "with\ttab"};
    EXPECT_EQ(registry.Register(tabbed), E_INVALIDARG);
    EXPECT_EQ(registry.ResolveLibraryPath(*registry.FindClass(CLSID_TestCounter2)),
              "/folder/libb.so");
}

TEST(ClassRegistry, StoresLibrariesRelativeToItsFolder) {
    // Created before the registry, whose default path comes from LOMB_HOME.
    TempProgramFolder folder;
    CClassRegistry registry;
    EXPECT_EQ(registry.GetPath(), folder.File("components.reg").c_str());
    std::ofstream(folder.File("inside.so")) << "x";
    fs::create_directory(folder.Path() / "sub");
    std::ofstream(folder.File("sub/deeper.so")) << "x";
    EXPECT_EQ(registry.StoredLibraryPath(folder.File("inside.so").c_str()), "inside.so");
    EXPECT_EQ(registry.StoredLibraryPath(folder.File("sub/../sub/deeper.so").c_str()),
              "sub/deeper.so");
    const std::string outside = PlatformLibraryPath();
    EXPECT_EQ(registry.StoredLibraryPath(outside.c_str()), fs::canonical(outside).c_str());

    // An oversized file is refused rather than read.
    std::ofstream(folder.File("components.reg")) << std::string((1 << 20) + 1, '#');
    // The file is 1048577 bytes, one more than 1 << 20.
    EXPECT_EQ(registry.Load(), REGDB_E_READREGDB);
}

} // namespace
