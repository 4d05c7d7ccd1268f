// The ending signals as a program hears them: sent to a process of the test's own that listens
// to the session and takes its messages, as the program's loop does.
#include "platform/ui/SessionClient.h"

#include "platform/ui/MessageLoop.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>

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
// begun, while the work is being kept and after, are noted and ignored, and the program ends
// when its end is done.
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
        "ending by SIGTERM\nthe work is kept\nSIGHUP heard while ending: ignored, the end goes on\n"
        "SIGINT heard while ending.*\nSIGTERM heard while ending.*\nSIGHUP heard while ending.*"
        "\nended\n");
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
