// lomb under an X session manager: a small manager of the test's own, built on libSM's manager
// side and listening on a local socket only, takes lomb in as its client, asks it to save for a
// logout (any interaction allowed) and then tells it to die. lomb writes the modified estimate's
// copy and answers at once without asking to interact, then ends, keeping the copy.

#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using lombtest::LombWorld;
using lombtest::WaitForFile;

// The manager's side of the session protocol, for one client at a time.
class SessionManager {
public:
    SessionManager() {
        // A broken connection is the test's to see; the library's own handler, or the signal of
        // a write to it, would end the test.
        IceSetIOErrorHandler([](IceConn) {});
        std::signal(SIGPIPE, SIG_IGN);
        char error[256] = {};
        if (!SmsInitialize("lomb-test", "1.0", NewClient, this, AllowLocal, sizeof error, error))
            return;
        int count = 0;
        if (!IceListenForConnections(&count, &m_listeners, sizeof error, error))
            return;
        for (int i = 0; i < count; ++i) {
            IceSetHostBasedAuthProc(m_listeners[i], AllowLocal);
            char* address = IceGetListenConnectionString(m_listeners[i]);
            // The local socket alone: the client never goes through the network.
            if (address && std::string(address).rfind("local/", 0) == 0 && m_address.empty()) {
                m_address = address;
                m_listener = m_listeners[i];
            }
            std::free(address);
        }
        m_count = count;
    }
    ~SessionManager() {
        if (m_connection)
            IceCloseConnection(m_connection);
        if (m_listeners)
            IceFreeListenObjs(m_count, m_listeners);
    }
    SessionManager(const SessionManager&) = delete;
    SessionManager& operator=(const SessionManager&) = delete;

    // SESSION_MANAGER for the client; empty when the manager could not listen.
    const std::string& Address() const { return m_address; }

    // Takes connections and messages until the condition holds; false when it did not in time.
    bool RunUntil(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::vector<pollfd> descriptors{{IceGetListenConnectionNumber(m_listener), POLLIN, 0}};
            if (m_connection)
                descriptors.push_back({IceConnectionNumber(m_connection), POLLIN, 0});
            ::poll(descriptors.data(), descriptors.size(), 100);
            if (descriptors[0].revents & POLLIN) {
                IceAcceptStatus status;
                if (IceConn accepted = IceAcceptConnection(m_listener, &status))
                    m_connection = accepted;
            }
            if (m_connection && descriptors.size() > 1 && descriptors[1].revents) {
                if (IceProcessMessages(m_connection, nullptr, nullptr) ==
                    IceProcessMessagesIOError) {
                    IceCloseConnection(m_connection);
                    m_connection = nullptr;
                    m_client = nullptr;
                    closed = true;
                }
            }
        }
        return true;
    }

    void SaveYourselfForLogout() {
        saveDone = false;
        SmsSaveYourself(m_client, SmSaveBoth, True, SmInteractStyleAny, False);
    }
    void Die() { SmsDie(m_client); }
    bool HasClient() const { return m_client != nullptr; }

    bool registered = false;
    bool saveDone = false;
    bool saveSucceeded = false;
    bool interactAsked = false;
    bool closed = false;
    std::vector<std::string> properties;

private:
    static Bool AllowLocal(char*) { return True; }

    static Status NewClient(SmsConn client, SmPointer data, unsigned long* mask,
                            SmsCallbacks* callbacks, char** /*failure*/) {
        auto* self = static_cast<SessionManager*>(data);
        self->m_client = client;
        *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask |
                SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask |
                SmsSetPropertiesProcMask | SmsInteractDoneProcMask |
                SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
                SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
        callbacks->register_client = {Register, data};
        callbacks->interact_request = {InteractRequest, data};
        callbacks->interact_done = {[](SmsConn, SmPointer, Bool) {}, data};
        callbacks->save_yourself_request = {[](SmsConn, SmPointer, int, Bool, int, Bool, Bool) {},
                                            data};
        callbacks->save_yourself_phase2_request = {[](SmsConn, SmPointer) {}, data};
        callbacks->save_yourself_done = {SaveDone, data};
        callbacks->close_connection = {Closed, data};
        callbacks->set_properties = {SetProperties, data};
        callbacks->delete_properties = {[](SmsConn, SmPointer, int, char**) {}, data};
        callbacks->get_properties = {[](SmsConn, SmPointer) {}, data};
        return 1;
    }
    static Status Register(SmsConn client, SmPointer data, char* previousId) {
        std::free(previousId);
        char* id = SmsGenerateClientID(client);
        SmsRegisterClientReply(client, id);
        std::free(id);
        static_cast<SessionManager*>(data)->registered = true;
        return 1;
    }
    static void InteractRequest(SmsConn, SmPointer data, int) {
        static_cast<SessionManager*>(data)->interactAsked = true;
    }
    static void SaveDone(SmsConn, SmPointer data, Bool success) {
        auto* self = static_cast<SessionManager*>(data);
        self->saveDone = true;
        self->saveSucceeded = success;
    }
    static void Closed(SmsConn client, SmPointer data, int count, char** reasons) {
        SmFreeReasons(count, reasons);
        SmsCleanUp(client);
        auto* self = static_cast<SessionManager*>(data);
        self->closed = true;
        self->m_client = nullptr;
    }
    static void SetProperties(SmsConn, SmPointer data, int count, SmProp** props) {
        for (int i = 0; i < count; ++i) {
            static_cast<SessionManager*>(data)->properties.push_back(props[i]->name);
            SmFreeProperty(props[i]);
        }
        std::free(props);
    }

    IceListenObj* m_listeners = nullptr;
    IceListenObj m_listener = nullptr;
    int m_count = 0;
    IceConn m_connection = nullptr;
    SmsConn m_client = nullptr;
    std::string m_address;
};

void Key(Display* display, KeySym sym) {
#ifdef LOMB_HAVE_XTEST
    for (bool down : {true, false}) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False, 0);
        XSync(display, False);
        std::this_thread::sleep_for(50ms);
    }
#else
    (void)display, (void)sym;
#endif
}

int CopiesIn(const fs::path& folder) {
    int copies = 0;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            copies += entry.is_regular_file() && entry.path().extension().empty();
    return copies;
}

TEST(LombSessionManagerTest, ASaveRequestWritesTheCopyAtOnceAndDieEndsTheProgram) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    const std::string xvfb = xvfbtest::FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    xvfbtest::XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
    SessionManager manager;
    ASSERT_FALSE(manager.Address().empty()) << "the test's session manager cannot listen";

    LombWorld world("lomb-xsmp");
    const fs::path picture = world.Dir() / "shown.png";
    const pid_t lomb = world.Start({world.Sample().string()},
                                   {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string(),
                                    "SESSION_MANAGER=" + manager.Address()});
    ASSERT_GT(lomb, 0);
    ASSERT_TRUE(manager.RunUntil([&] { return manager.registered; })) << world.Errors();
    ASSERT_TRUE(WaitForFile(picture)) << world.Errors();
    ASSERT_TRUE(manager.RunUntil([&] { return manager.properties.size() >= 4; }));
    for (const char* needed : {SmProgram, SmRestartCommand, SmCloneCommand, SmUserID})
        EXPECT_NE(std::find(manager.properties.begin(), manager.properties.end(), needed),
                  manager.properties.end())
            << needed;

    // The project's name has the keyboard: "x" typed over it and Tab modify the estimate.
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    Key(display, XK_x);
    Key(display, XK_Tab);
    std::this_thread::sleep_for(500ms);
    XCloseDisplay(display);

    manager.SaveYourselfForLogout();
    ASSERT_TRUE(manager.RunUntil([&] { return manager.saveDone; }, 30s)) << world.Errors();
    EXPECT_TRUE(manager.saveSucceeded);
    EXPECT_FALSE(manager.interactAsked);
    EXPECT_EQ(CopiesIn(world.Home() / "AuSave"), 1);

    manager.Die();
    EXPECT_TRUE(manager.RunUntil([&] { return manager.closed; }, 30s));
    EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << world.Errors();
    EXPECT_NE(world.Errors().find("ended by the session manager; the automatic copy of"),
              std::string::npos)
        << world.Errors();
    EXPECT_EQ(CopiesIn(world.Home() / "AuSave"), 1);
}

} // namespace

namespace {

int CountCopiesOfKind(const fs::path& folder, const std::string& prefix) {
    int copies = 0;
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            copies += entry.path().filename().string().rfind(prefix, 0) == 0 &&
                      entry.path().extension().empty();
    return copies;
}

// lomb on the sample under the test's manager, registered and shown; -1 when it was not.
pid_t StartUnder(SessionManager& manager, const LombWorld& world,
                 const xvfbtest::XvfbServer& server) {
    const fs::path picture = world.Dir() / "shown.png";
    const pid_t lomb =
        world.Start({world.Sample().string()},
                    {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string(),
                     "SESSION_MANAGER=" + manager.Address()});
    if (lomb <= 0 || !manager.RunUntil([&] { return manager.registered; }) ||
        !WaitForFile(picture)) {
        ADD_FAILURE() << "lomb did not start under the manager\n" << world.Errors();
        return -1;
    }
    return lomb;
}

// The manager's save request, then its Die, while the report designer holds a change to the
// summary form: the copy written for the request holds the change while the designer stays
// open, and so does the copy of the end, which standard error names.
TEST(LombSessionManagerTest, ASaveRequestAndDieKeepTheDesignBeingChanged) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    xvfbtest::XvfbServer server;
    ASSERT_TRUE(server.Start(xvfbtest::FindProgram("Xvfb"))) << "Xvfb did not start";
    SessionManager manager;
    ASSERT_FALSE(manager.Address().empty()) << "the test's session manager cannot listen";
    LombWorld world("lomb-xsmp-design");
    const pid_t lomb = StartUnder(manager, world, server);
    ASSERT_GT(lomb, 0);
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    ASSERT_TRUE(lombtest::WaitForKeyboard(display, lomb)) << "lomb never took the keyboard\n"
                                                          << world.Errors();
    lombtest::TypeText(display, "TERMFG");
    lombtest::Chord(display, {XK_Tab});
    std::string why;
    const bool designed = lombtest::DesignTheSummaryTitle(display, "DESIGNTITLE", &why);
    std::this_thread::sleep_for(2s);
    XCloseDisplay(display);

    // The estimate's copy, with the design in it.
    auto copied = [&] {
        std::string bytes;
        if (fs::exists(world.Home() / "AuSave"))
            for (const auto& entry : fs::directory_iterator(world.Home() / "AuSave"))
                if (entry.path().extension().empty())
                    bytes += xvfbtest::ReadAll(entry.path().string());
        return bytes;
    };
    manager.SaveYourselfForLogout();
    ASSERT_TRUE(manager.RunUntil([&] { return manager.saveDone; }, 30s)) << world.Errors();
    EXPECT_EQ(CountCopiesOfKind(world.Home() / "AuSave", "~lo"), 1);
    EXPECT_NE(copied().find("DESIGNTITLE"), std::string::npos);

    manager.Die();
    EXPECT_TRUE(manager.RunUntil([&] { return manager.closed; }, 30s));
    EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << world.Errors();
    ASSERT_TRUE(designed) << why << "\n" << world.Errors();
    const std::string said = world.Errors();
    EXPECT_NE(said.find("ended by the session manager; the automatic copy of"), std::string::npos)
        << said;
    EXPECT_NE(said.find("in that copy: the form 总预算表 as changed in the report designer"),
              std::string::npos)
        << said;
    ASSERT_EQ(CountCopiesOfKind(world.Home() / "AuSave", "~lo"), 1);
    EXPECT_NE(copied().find("DESIGNTITLE"), std::string::npos);
}

// A save request while the report generator holds a new table: its copy is written before the
// request is answered, and the program runs on; the Die that follows keeps it.
TEST(LombSessionManagerTest, ASaveRequestKeepsTheReportGeneratorsTableAndDieKeepsItToo) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    xvfbtest::XvfbServer server;
    ASSERT_TRUE(server.Start(xvfbtest::FindProgram("Xvfb"))) << "Xvfb did not start";
    SessionManager manager;
    ASSERT_FALSE(manager.Address().empty()) << "the test's session manager cannot listen";
    LombWorld world("lomb-xsmp-table");
    const pid_t lomb = StartUnder(manager, world, server);
    ASSERT_GT(lomb, 0);
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_TRUE(display);
    ASSERT_TRUE(lombtest::WaitForKeyboard(display, lomb)) << "lomb never took the keyboard\n"
                                                          << world.Errors();
    std::string why;
    ASSERT_TRUE(lombtest::AddAColumnInTheReportGenerator(display, &why)) << why;
    std::this_thread::sleep_for(2s);
    XCloseDisplay(display);

    manager.SaveYourselfForLogout();
    ASSERT_TRUE(manager.RunUntil([&] { return manager.saveDone; }, 30s)) << world.Errors();
    EXPECT_TRUE(manager.saveSucceeded);
    EXPECT_EQ(CountCopiesOfKind(world.Home() / "AuSave", "~lr"), 1);
    EXPECT_EQ(::waitpid(lomb, nullptr, WNOHANG), 0) << "the program ended on the save request";

    manager.Die();
    EXPECT_TRUE(manager.RunUntil([&] { return manager.closed; }, 30s));
    EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << world.Errors();
    const std::string said = world.Errors();
    EXPECT_NE(said.find("ended by the session manager; the report generator's unsaved table (a "
                        "new table never saved) was written to"),
              std::string::npos)
        << said;
    EXPECT_EQ(CountCopiesOfKind(world.Home() / "AuSave", "~lr"), 1);
}

} // namespace
