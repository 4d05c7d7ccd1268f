// The ending signals as a program hears them: sent to a process of the test's own that listens
// to the session and takes its messages, as the program's loop does.
#include "platform/ui/SessionClient.h"

#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class SessionClientDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ::unsetenv("SESSION_MANAGER"); // the signals alone
    }
};

// A closed terminal, or a logout followed by a hangup: the signals that come once the end has
// begun, while the work is being kept and after, are noted as they come and ignored, and the
// program ends when its end is done.
TEST_F(SessionClientDeathTest, SignalsOnceTheEndHasBegunAreNotedAndIgnored) {
    EXPECT_EXIT(
        {
            ui::SessionHandlers handlers;
            handlers.end = [](const std::string& why) {
                std::fprintf(stderr, "ending by %s\n", why.c_str());
                for (int signal : {SIGHUP, SIGINT, SIGTERM})
                    ::raise(signal);
                std::fprintf(stderr, "the work is kept\n");
            };
            ui::ListenToSession(handlers, "session-client-test");
            ::raise(SIGTERM);
            ui::PumpMessages();
            ::raise(SIGHUP);
            ui::PumpMessages();
            // The program's exit, past its last loop, is not cut short either.
            ui::StopListeningToSession();
            ::raise(SIGHUP);
            std::fprintf(stderr, "ended\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "ending by SIGTERM\nSIGHUP heard while ending: ignored, the end goes on\n"
        "SIGINT heard while ending.*\nSIGTERM heard while ending.*\nthe work is kept\n"
        "SIGHUP heard while ending.*\nSIGHUP heard while ending.*\nended\n");
}

// Should the end hang, a further signal once it has lasted its time ends the program at once.
TEST_F(SessionClientDeathTest, ASignalEndsAnEndThatHangs) {
    EXPECT_EXIT(
        {
            ui::SessionHandlers handlers;
            handlers.hungEndSeconds = 1;
            handlers.end = [](const std::string&) {
                ::raise(SIGHUP);
                std::fprintf(stderr, "still ending\n");
                std::this_thread::sleep_for(2100ms);
                ::raise(SIGHUP);
                std::fprintf(stderr, "the hung end went on\n");
            };
            ui::ListenToSession(handlers, "session-client-test");
            ::raise(SIGTERM);
            ui::PumpMessages();
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGHUP), "still ending\n.*its end hangs\n$");
}

// Stands for a screen that stopped answering (a stopped X server): its connection is a socket
// whose other end never writes.
class StoppedScreen : public ui::Presenter {
public:
    explicit StoppedScreen(int connection) : m_connection(connection) {}
    const char* Name() const override { return "stopped"; }
    SIZE ScreenSize() const override { return SIZE{1024, 768}; }
    bool Wait(long timeoutMs, std::span<pollfd> others) override {
        ::poll(others.data(), others.size(), static_cast<int>(timeoutMs));
        return true;
    }
    int ScreenConnection() const override { return m_connection; }

private:
    int m_connection;
};

// What a call into the stopped screen does (a round trip, a write into a full buffer): it waits
// for the screen (a minute here, for ever in the X library), and says how the wait ended.
void WaitForTheScreen(int connection) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    pollfd screen{connection, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&screen, 1, 100)) == 0 || (ready < 0 && errno == EINTR))
        if (std::chrono::steady_clock::now() > deadline)
            break;
    char answer = 0;
    const bool failed = ready > 0 && ::read(connection, &answer, 1) == 0;
    std::fprintf(stderr, "%s\n", failed ? "the wait for the screen failed" : "it still waits");
}

// A signal to this process that its main thread takes, as the program's one thread does.
void SignalLater(std::chrono::milliseconds after, int signal) {
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, signal);
    ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    std::this_thread::sleep_for(after);
    ::kill(::getpid(), signal);
}

// An end on a stopped screen: the copies are kept, the windows' going waits for the screen, a
// further signal meanwhile is noted; half way through the end's time the screen is let go and
// the wait fails, and once the time is up the program, held up elsewhere, ends by itself and says
// so.
TEST_F(SessionClientDeathTest, AnEndTheScreenHoldsUpIsSeenThroughWithinItsTime) {
    EXPECT_EXIT(
        {
            int screen[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, screen) != 0)
                std::exit(2);
            ui::SetPresenter(std::make_unique<StoppedScreen>(screen[0]));
            ui::SessionHandlers handlers;
            handlers.hungEndSeconds = 4;
            handlers.end = [](const std::string& why) {
                std::fprintf(stderr, "ending by %s\nthe work is kept\n", why.c_str());
            };
            ui::ListenToSession(handlers, "session-client-test");
            std::thread hangup(SignalLater, 500ms, SIGHUP);
            ::raise(SIGTERM);
            ui::PumpMessages();
            WaitForTheScreen(screen[0]);
            hangup.join();
            std::this_thread::sleep_for(60s);
            std::fprintf(stderr, "the end went on\n");
            std::exit(1);
        },
        ::testing::ExitedWithCode(0),
        "ending by SIGTERM\nthe work is kept\nSIGHUP heard while ending: ignored, the end goes on\n"
        "the end has lasted 2 seconds: the screen is let go, so that it cannot hold the end up\n"
        "the wait for the screen failed\n"
        "the end did not finish within 4 seconds; its work is kept, and the program ends now\n$");
}

int g_stoppedScreen = -1;

// The program's exit closes its screen, which waits for the screen's answer.
void CloseTheStoppedScreen() {
    WaitForTheScreen(g_stoppedScreen);
}

// The exit that follows an end closes the stopped screen: the screen is let go on time, and the
// program exits with its own status.
TEST_F(SessionClientDeathTest, TheExitAfterAnEndDoesNotWaitForAStoppedScreen) {
    EXPECT_EXIT(
        {
            int screen[2];
            if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, screen) != 0)
                std::exit(2);
            g_stoppedScreen = screen[0];
            std::atexit(CloseTheStoppedScreen);
            ui::SetPresenter(std::make_unique<StoppedScreen>(screen[0]));
            ui::SessionHandlers handlers;
            handlers.hungEndSeconds = 4;
            ui::ListenToSession(handlers, "session-client-test");
            ::raise(SIGTERM);
            ui::PumpMessages();
            ui::StopListeningToSession();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3),
        "the end has lasted 2 seconds: the screen is let go.*\nthe wait for the screen failed\n$");
}

// A session manager that takes the connection and never answers: an ending signal half a second
// into the join, while libICE pauses between its attempts to connect, ends the join at once
// (not when its own time is up), and the program's end follows.
TEST_F(SessionClientDeathTest, AnEndingSignalEndsTheJoinOfASilentManagerAtOnce) {
    EXPECT_EXIT(
        {
            const std::string path =
                testing::TempDir() + "silent-manager-" + std::to_string(::getpid());
            const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            path.copy(address.sun_path, sizeof address.sun_path - 1);
            if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(listener, 8) != 0)
                std::exit(2);
            char host[256] = {};
            ::gethostname(host, sizeof host - 1);
            ::setenv("SESSION_MANAGER", ("local/" + std::string(host) + ":" + path).c_str(), 1);
            const auto start = std::chrono::steady_clock::now();
            ui::SessionHandlers handlers;
            handlers.end = [start](const std::string& why) {
                const bool atOnce = std::chrono::steady_clock::now() - start < 2s;
                std::fprintf(stderr, "ended by %s %s\n", why.c_str(), atOnce ? "at once" : "late");
            };
            std::thread terminate(SignalLater, 500ms, SIGTERM);
            ui::ListenToSession(handlers, "session-client-test");
            terminate.join();
            ::unlink(path.c_str());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "joining the session manager \\(SESSION_MANAGER\\) was cut short by SIGTERM\n"
        "ended by SIGTERM at once\n$");
}

// Writes past a small file-size limit and says whether the write failed as too large.
void WritePastTheFileSizeLimit() {
    rlimit small{};
    small.rlim_cur = 16;
    small.rlim_max = RLIM_INFINITY;
    ::setrlimit(RLIMIT_FSIZE, &small);
    std::FILE* file = std::tmpfile();
    const char bytes[64] = {};
    const bool failed =
        std::fwrite(bytes, 1, sizeof bytes, file) < sizeof bytes || std::fflush(file) != 0;
    std::fprintf(stderr, "%s\n", failed && errno == EFBIG ? "too large" : "written");
}

// Past the file-size limit (ulimit -f) a write fails as on a full disk, and the program goes on
// to say so and keep its work.
TEST_F(SessionClientDeathTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
    EXPECT_EXIT(
        {
            ui::ListenToSession({}, "session-client-test");
            WritePastTheFileSizeLimit();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "too large\n");
}

} // namespace
