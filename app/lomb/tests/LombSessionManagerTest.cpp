// lomb under an X session manager: a small manager of the test's own, built on libSM's manager
// side and listening on a local socket only, takes lomb in as its client, asks it to save for a
// logout (any interaction allowed) and then tells it to die. lomb writes the modified estimate's
// copy and answers at once without asking to interact, then ends, keeping the copy. A copy
// written for the manager stays whole when the next one is killed midway; and a manager that
// takes the connection and never answers holds the start up a few seconds at most.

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
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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
using lombtest::WaitForErrors;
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

// Where a session manager would listen: a local socket that takes connections and never
// answers them.
class SilentManager {
public:
    explicit SilentManager(const fs::path& socketPath) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0)
            return;
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        m_address = "local/" + std::string(host) + ":" + socketPath.string();
    }
    ~SilentManager() {
        for (int taken : m_taken)
            ::close(taken);
        ::close(m_listener);
    }
    SilentManager(const SilentManager&) = delete;
    SilentManager& operator=(const SilentManager&) = delete;

    // SESSION_MANAGER for the client; empty when the socket could not listen.
    const std::string& Address() const { return m_address; }
    // Takes the next connection, keeping it open; false when none came in time.
    bool TakeConnection() {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 60'000) != 1)
            return false;
        m_taken.push_back(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
        return m_taken.back() >= 0;
    }

private:
    int m_listener = -1;
    std::vector<int> m_taken;
    std::string m_address;
};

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

// The program is killed (SIGKILL, which nothing can hold off) as soon as the end's copy begins to
// be written aside: as the estimate's first copy, or over the one written for the manager's save
// request. No copy is ever left empty or torn: the next start offers the copy before (or what the
// killed write finished), never one that cannot be read, and removes what the write left.
TEST(LombSessionManagerTest, AKillDuringACopysWriteLeavesNoEmptyOrTornCopy) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    const std::string xvfb = xvfbtest::FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    xvfbtest::XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
    for (bool copiedBefore : {false, true}) {
        SCOPED_TRACE(copiedBefore ? "over the copy of a save request" : "the first copy");
        SessionManager manager;
        ASSERT_FALSE(manager.Address().empty()) << "the test's session manager cannot listen";
        LombWorld world("lomb-killed-write");
        const fs::path copies = world.Home() / "AuSave";
        fs::create_directory(copies);
        fs::permissions(copies, fs::perms::owner_all, fs::perm_options::replace);
        const int created = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(created, 0);
        ASSERT_GE(::inotify_add_watch(created, copies.c_str(), IN_CREATE), 0);

        const fs::path picture = world.Dir() / "shown.png";
        const pid_t lomb =
            world.Start({world.Sample().string()},
                        {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string(),
                         "SESSION_MANAGER=" + manager.Address()});
        ASSERT_GT(lomb, 0);
        ASSERT_TRUE(manager.RunUntil([&] { return manager.registered; })) << world.Errors();
        ASSERT_TRUE(WaitForFile(picture)) << world.Errors();
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_TRUE(display);
        Key(display, XK_x);
        Key(display, XK_Tab);
        std::this_thread::sleep_for(500ms);
        XCloseDisplay(display);
        if (copiedBefore) {
            manager.SaveYourselfForLogout();
            ASSERT_TRUE(manager.RunUntil([&] { return manager.saveDone; }, 30s)) << world.Errors();
            ASSERT_EQ(CopiesIn(copies), 1);
        }
        alignas(inotify_event) char events[4096];
        while (::read(created, events, sizeof events) > 0) {
        }

        // The end writes the estimate's copy, aside first: killed as that file appears.
        ASSERT_EQ(::kill(lomb, SIGTERM), 0);
        bool killed = false;
        for (pollfd ready{created, POLLIN, 0}; !killed && ::poll(&ready, 1, 60'000) == 1;) {
            const ssize_t got = ::read(created, events, sizeof events);
            for (ssize_t at = 0; at < got && !killed;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                if (event->len && event->name[0] == '.')
                    killed = ::kill(lomb, SIGKILL) == 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        ::close(created);
        ASSERT_TRUE(killed) << world.Errors();
        EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), -1);

        const fs::path started = world.Dir() / "next.png";
        const pid_t next =
            world.Start({}, {"LOMB_PRESENTER=null", "LOMB_SCREENSHOT=" + started.string()});
        ASSERT_GT(next, 0);
        ASSERT_TRUE(WaitForFile(started)) << world.Errors();
        const std::string offered = world.Errors();
        EXPECT_EQ(offered.find("副本读不出"), std::string::npos) << offered;
        if (copiedBefore || offered.find("副本时间") != std::string::npos) {
            EXPECT_NE(offered.find("工程名称：x\n"), std::string::npos) << offered;
        }
        for (const auto& entry : fs::directory_iterator(copies))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        ::kill(next, SIGTERM);
        EXPECT_EQ(xvfbtest::WaitFor(next, 60s), 0) << world.Errors();
    }
}

// A session manager that takes the connection and never answers: joining it waits a few seconds
// at most, then the program shows itself without it and says so; an ending signal while it
// waits ends the start there, as it would end the program later.
TEST(LombSessionManagerTest, AManagerThatNeverAnswersHoldsTheStartUpAFewSecondsAtMost) {
    const std::string xvfb = xvfbtest::FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    xvfbtest::XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
    for (bool endWhileJoining : {false, true}) {
        SCOPED_TRACE(endWhileJoining ? "SIGTERM while joining" : "left to wait");
        LombWorld world("lomb-silent-manager");
        SilentManager manager(world.Dir() / "manager");
        ASSERT_FALSE(manager.Address().empty());
        const fs::path picture = world.Dir() / "shown.png";
        const pid_t lomb =
            world.Start({world.Sample().string()},
                        {"DISPLAY=" + server.Name(), "LOMB_SCREENSHOT=" + picture.string(),
                         "SESSION_MANAGER=" + manager.Address()});
        ASSERT_GT(lomb, 0);
        ASSERT_TRUE(manager.TakeConnection()) << world.Errors();
        if (endWhileJoining) {
            ASSERT_EQ(::kill(lomb, SIGTERM), 0);
            EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << world.Errors();
            const std::string said = world.Errors();
            EXPECT_NE(said.find("joining the session manager (SESSION_MANAGER) was cut short by "
                                "SIGTERM"),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("ended by SIGTERM"), std::string::npos) << said;
            EXPECT_FALSE(fs::exists(picture));
            continue;
        }
        ASSERT_TRUE(WaitForFile(picture)) << world.Errors();
        EXPECT_NE(world.Errors().find("the session manager (SESSION_MANAGER) did not answer "
                                      "within 3 seconds; the program goes on without it"),
                  std::string::npos)
            << world.Errors();
        ASSERT_EQ(::kill(lomb, SIGTERM), 0);
        EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << world.Errors();
    }
}

// Whether the process has a handler of its own for SIGTERM: it hears the session's end.
bool HearsSigterm(pid_t process) {
    const std::string status = xvfbtest::ReadAll("/proc/" + std::to_string(process) + "/status");
    const size_t at = status.find("SigCgt:");
    if (at == std::string::npos)
        return false;
    const unsigned long long caught = std::strtoull(status.c_str() + at + 7, nullptr, 16);
    return (caught >> (SIGTERM - 1)) & 1;
}

// Whether the process's thread sleeps, as libICE does for a second between its attempts to
// connect to the manager.
bool Sleeps(pid_t process) {
    const std::string call = xvfbtest::ReadAll("/proc/" + std::to_string(process) + "/syscall");
    const long number = std::strtol(call.c_str(), nullptr, 10);
    return !call.empty() && (number == SYS_clock_nanosleep || number == SYS_nanosleep);
}

// SIGTERM half a second into the pause libICE makes before it connects to a manager that never
// answers ends the join at once, not when its three seconds are up, and lomb ends as a signal
// ends it.
TEST(LombSessionManagerTest, ASignalInTheJoinsPauseEndsTheStartAtOnce) {
    const std::string xvfb = xvfbtest::FindProgram("Xvfb");
    if (xvfb.empty())
        GTEST_SKIP() << "no Xvfb binary";
    xvfbtest::XvfbServer server;
    ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
    LombWorld world("lomb-silent-manager-pause");
    SilentManager manager(world.Dir() / "manager");
    ASSERT_FALSE(manager.Address().empty());
    const pid_t lomb =
        world.Start({world.Sample().string()},
                    {"DISPLAY=" + server.Name(), "SESSION_MANAGER=" + manager.Address()});
    ASSERT_GT(lomb, 0);
    bool pausing = false;
    for (int i = 0; i < 6000 && !pausing; ++i) {
        pausing = HearsSigterm(lomb) && Sleeps(lomb);
        if (!pausing)
            std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(pausing) << "lomb never paused in joining the manager\n" << world.Errors();
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(::kill(lomb, SIGTERM), 0);
    const auto signalled = std::chrono::steady_clock::now();
    const std::string said = WaitForErrors(world, "ended by SIGTERM");
    const auto took = std::chrono::steady_clock::now() - signalled;
    EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << said;
    EXPECT_NE(said.find("joining the session manager (SESSION_MANAGER) was cut short by SIGTERM"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("lomb: ended by SIGTERM"), std::string::npos) << said;
    // At once, on a loaded machine; the join's own time would have been up two and a half
    // seconds after the signal.
    EXPECT_LT(took, 1500ms) << said;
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
// summary form, or only its title being typed in the Inspector without Enter: the copy written
// for the request holds the change while the designer stays open, and so does the copy of the
// end, which standard error names.
TEST(LombSessionManagerTest, ASaveRequestAndDieKeepTheDesignBeingChanged) {
#ifndef LOMB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest library";
#endif
    struct Case {
        const char* what;
        const char* title;
        bool confirmed;
    };
    const Case cases[] = {{"confirmed with Enter", "DESIGNTITLE", true},
                          {"still being typed", "TYPEDTITLE", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xvfbtest::XvfbServer server;
        ASSERT_TRUE(server.Start(xvfbtest::FindProgram("Xvfb"))) << "Xvfb did not start";
        SessionManager manager;
        ASSERT_FALSE(manager.Address().empty()) << "the test's session manager cannot listen";
        LombWorld world(std::string("lomb-xsmp-design-") + (c.confirmed ? "entered" : "typed"));
        const pid_t lomb = StartUnder(manager, world, server);
        ASSERT_GT(lomb, 0);
        Display* display = XOpenDisplay(server.Name().c_str());
        ASSERT_TRUE(display);
        ASSERT_TRUE(lombtest::WaitForKeyboard(display, lomb)) << "lomb never took the keyboard\n"
                                                              << world.Errors();
        lombtest::TypeText(display, "TERMFG");
        lombtest::Chord(display, {XK_Tab});
        std::string why;
        const bool designed = lombtest::DesignTheSummaryTitle(display, c.title, &why, c.confirmed);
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
        EXPECT_NE(copied().find(c.title), std::string::npos);

        manager.Die();
        EXPECT_TRUE(manager.RunUntil([&] { return manager.closed; }, 30s));
        EXPECT_EQ(xvfbtest::WaitFor(lomb, 60s), 0) << world.Errors();
        ASSERT_TRUE(designed) << why << "\n" << world.Errors();
        const std::string said = world.Errors();
        EXPECT_NE(said.find("ended by the session manager; the automatic copy of"),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("in that copy: the form 总预算表 as changed in the report designer"),
                  std::string::npos)
            << said;
        ASSERT_EQ(CountCopiesOfKind(world.Home() / "AuSave", "~lo"), 1);
        EXPECT_NE(copied().find(c.title), std::string::npos);
    }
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
