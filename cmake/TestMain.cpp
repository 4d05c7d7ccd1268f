// The main of every test executable: GoogleTest's own, with a watchdog over each test.
//
// A test that waits for something that never comes (a key lost on a busy machine, a window
// manager or an input method that never answers) would otherwise hold its executable until
// CTest kills it, and CTest shows nothing of what a killed test printed. Instead, a test that
// runs past the limit is named on the standard error with the stack it waits in, what it printed
// is flushed, and the executable ends with a failure.
//
// LOMB_TEST_LIMIT sets the limit in seconds (0: none, for a debugger).
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

// Present when the executable is built with a sanitizer: prints the calling thread's stack; sets
// what runs when a sanitizer ends the process.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

namespace {

// Far above the longest test on a loaded two-core machine, far below CTest's timeout.
constexpr long kDefaultLimitSeconds = 300;

long LimitSeconds() {
    const char* text = std::getenv("LOMB_TEST_LIMIT");
    if (!text || !*text)
        return kDefaultLimitSeconds;
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    return *end || seconds < 0 ? kDefaultLimitSeconds : seconds;
}

std::atomic<bool> g_stackShown{false};

// The test thread, told to show where it waits, prints its stack and waits for the end.
void ShowStack(int) {
    if (__sanitizer_print_stack_trace)
        __sanitizer_print_stack_trace();
    g_stackShown = true;
    for (;;)
        pause();
}

// The processes the tests started (an X server, a window manager, the program under test) and
// theirs: left running, they would hold the output CTest reads until its timeout.
void EndDescendants(pid_t parent) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // "pid (command) state ppid ...": the command may hold spaces and parentheses.
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != parent)
            continue;
        const pid_t child = static_cast<pid_t>(std::stol(name));
        kill(child, SIGSTOP);
        EndDescendants(child);
        kill(child, SIGKILL);
    }
}

class Watchdog : public testing::EmptyTestEventListener {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : m_limit(limit), m_testThread(pthread_self()), m_thread([this] { Watch(); }) {}
    ~Watchdog() override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void OnTestStart(const testing::TestInfo& test) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_name = std::string(test.test_suite_name()) + "." + test.name();
            m_deadline = std::chrono::steady_clock::now() + m_limit;
            m_running = true;
        }
        m_changed.notify_all();
    }
    void OnTestEnd(const testing::TestInfo&) override {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_running = false;
        }
        m_changed.notify_all();
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_ending) {
            if (!m_running) {
                m_changed.wait(lock);
                continue;
            }
            const auto deadline = m_deadline;
            if (m_changed.wait_until(lock, deadline) != std::cv_status::timeout)
                continue;
            if (m_running && !m_ending && m_deadline == deadline)
                End();
        }
    }

    [[noreturn]] void End() {
        std::fflush(stdout);
        std::fprintf(stderr,
                     "\n%s ran past %lld s: it waits for something that does not come. "
                     "Where it waits:\n",
                     m_name.c_str(), static_cast<long long>(m_limit.count()));
        std::fflush(stderr);
        signal(SIGUSR2, ShowStack);
        pthread_kill(m_testThread, SIGUSR2);
        for (int wait = 0; wait < 200 && !g_stackShown; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EndDescendants(getpid());
        std::_Exit(EXIT_FAILURE);
    }

    const std::chrono::seconds m_limit;
    const pthread_t m_testThread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_name;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_running = false;
    bool m_ending = false;
    std::thread m_thread; // last: it starts once the rest is set
};

} // namespace

int main(int argc, char** argv) {
    // Line by line, so that what a test printed before an end reaches the log.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    testing::InitGoogleTest(&argc, argv);
    // However the executable ends (a library that calls exit on an error, a sanitizer's report),
    // the processes its tests started end with it.
    std::atexit([] { EndDescendants(getpid()); });
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback([] { EndDescendants(getpid()); });
    const long limit = LimitSeconds();
    // The listeners own it, and delete it also when a test calls exit.
    if (limit > 0)
        testing::UnitTest::GetInstance()->listeners().Append(
            new Watchdog{std::chrono::seconds(limit)});
    return RUN_ALL_TESTS();
}
