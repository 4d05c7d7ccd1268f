// The signals reach the loop through a self-pipe; the session manager through its ICE
// connection, whose descriptor the loop watches. The manager's requests are taken in while
// libICE reads them and carried out once it has returned, so that saving and ending never run
// inside the library.
#include "platform/ui/SessionClient.h"

#include "platform/ui/MessageLoop.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <pthread.h>
#include <pwd.h>
#include <unistd.h>
#include <utility>

namespace ui {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's writing end, for the handler.
volatile sig_atomic_t g_wakeDescriptor = -1;

extern "C" void WakeTheLoop(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_wakeDescriptor, &number, 1);
    errno = saved;
}

const char* SignalName(int signal) {
    switch (signal) {
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    default:
        return "a signal";
    }
}

struct Session {
    SessionHandlers handlers;
    int pipe[2] = {-1, -1};
    int pipeWatch = 0;
    struct sigaction previous[std::size(kEndSignals)] = {};
    bool handled[std::size(kEndSignals)] = {};
    SmcConn manager = nullptr;
    int managerWatch = 0;
    std::string program;
    std::string user;
    // What the manager asked while libICE read its messages.
    bool saveAsked = false;
    bool dieAsked = false;
};

Session& TheSession() {
    static Session session;
    return session;
}

// The signals take their earlier action again.
void RestoreSignals() {
    Session& session = TheSession();
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        if (session.handled[i])
            ::sigaction(kEndSignals[i], &session.previous[i], nullptr);
        session.handled[i] = false;
    }
}

void OnSignalHeard() {
    Session& session = TheSession();
    unsigned char numbers[16];
    int first = 0;
    for (ssize_t got; (got = ::read(session.pipe[0], numbers, sizeof numbers)) > 0;)
        if (!first)
            first = numbers[0];
    if (!first)
        return;
    RestoreSignals();
    if (session.handlers.end)
        session.handlers.end(SignalName(first));
}

void InstallSignals() {
    Session& session = TheSession();
    if (session.pipe[0] < 0) {
        if (::pipe2(session.pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
            std::fprintf(stderr, "ending signals cannot be heard: no pipe\n");
            return;
        }
        g_wakeDescriptor = session.pipe[1];
        session.pipeWatch = AddDescriptorWatch(session.pipe[0], OnSignalHeard);
    }
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        if (session.handled[i])
            continue;
        struct sigaction wake {};
        wake.sa_handler = WakeTheLoop;
        wake.sa_flags = SA_RESTART;
        sigemptyset(&wake.sa_mask);
        if (::sigaction(kEndSignals[i], nullptr, &session.previous[i]) != 0)
            continue;
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        if (session.previous[i].sa_handler == SIG_IGN)
            continue;
        session.handled[i] = ::sigaction(kEndSignals[i], &wake, nullptr) == 0;
    }
}

// ---- The session manager -----------------------------------------------------------------------

// A write to a manager that has gone would raise SIGPIPE and end the program before its work is
// kept: for the time of a call into the library the signal is held back, and one it raised is
// taken away before the old mask returns. The library sees the write fail and reports the
// connection broken.
class HeldBrokenPipe {
public:
    HeldBrokenPipe() {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &pipe, &m_previous);
    }
    ~HeldBrokenPipe() {
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec now{0, 0};
            while (::sigtimedwait(&pipe, nullptr, &now) == -1 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    HeldBrokenPipe(const HeldBrokenPipe&) = delete;
    HeldBrokenPipe& operator=(const HeldBrokenPipe&) = delete;

private:
    sigset_t m_previous;
    bool m_wasPending = false;
};

void CloseManager() {
    Session& session = TheSession();
    if (!session.manager)
        return;
    RemoveDescriptorWatch(session.managerWatch);
    session.managerWatch = 0;
    HeldBrokenPipe held;
    SmcCloseConnection(session.manager, 0, nullptr);
    session.manager = nullptr;
}

void OnSaveYourself(SmcConn, SmPointer, int /*saveType*/, Bool /*shutdown*/,
                    int /*interactStyle*/, Bool /*fast*/) {
    TheSession().saveAsked = true;
}

void OnDie(SmcConn, SmPointer) {
    TheSession().dieAsked = true;
}

void OnNothingToDo(SmcConn, SmPointer) {}

// A broken connection is closed by the loop; the library's own handler would end the process.
void IgnoreIceIOError(IceConn) {}

void OnManagerReadable() {
    Session& session = TheSession();
    if (!session.manager)
        return;
    IceProcessMessagesStatus status;
    {
        HeldBrokenPipe held;
        status = IceProcessMessages(SmcGetIceConnection(session.manager), nullptr, nullptr);
    }
    if (session.saveAsked) {
        session.saveAsked = false;
        if (session.handlers.save)
            session.handlers.save();
        HeldBrokenPipe held;
        if (session.manager)
            SmcSaveYourselfDone(session.manager, True);
    }
    if (session.dieAsked) {
        session.dieAsked = false;
        CloseManager();
        if (session.handlers.end)
            session.handlers.end("the session manager");
        return;
    }
    if (status != IceProcessMessagesSuccess) {
        std::fprintf(stderr, "the session manager's connection broke; it is left\n");
        CloseManager();
    }
}

// The properties every client gives its manager: how to start the program again and whose it is.
void DescribeToManager(SmcConn manager) {
    Session& session = TheSession();
    SmPropValue program{static_cast<int>(session.program.size()), session.program.data()};
    SmPropValue user{static_cast<int>(session.user.size()), session.user.data()};
    char restartIfRunning = SmRestartIfRunning;
    SmPropValue hint{1, &restartIfRunning};
    SmProp properties[] = {
        {const_cast<char*>(SmProgram), const_cast<char*>(SmARRAY8), 1, &program},
        {const_cast<char*>(SmRestartCommand), const_cast<char*>(SmLISTofARRAY8), 1, &program},
        {const_cast<char*>(SmCloneCommand), const_cast<char*>(SmLISTofARRAY8), 1, &program},
        {const_cast<char*>(SmUserID), const_cast<char*>(SmARRAY8), 1, &user},
        {const_cast<char*>(SmRestartStyleHint), const_cast<char*>(SmCARD8), 1, &hint},
    };
    SmProp* list[std::size(properties)];
    for (size_t i = 0; i < std::size(properties); ++i)
        list[i] = &properties[i];
    SmcSetProperties(manager, static_cast<int>(std::size(list)), list);
}

void ConnectToManager() {
    Session& session = TheSession();
    const char* address = std::getenv("SESSION_MANAGER");
    if (session.manager || !address || !*address)
        return;
    IceSetIOErrorHandler(IgnoreIceIOError);
    SmcCallbacks callbacks{};
    callbacks.save_yourself.callback = OnSaveYourself;
    callbacks.die.callback = OnDie;
    callbacks.save_complete.callback = OnNothingToDo;
    callbacks.shutdown_cancelled.callback = OnNothingToDo;
    char* clientId = nullptr;
    char error[256] = {};
    HeldBrokenPipe held;
    session.manager = SmcOpenConnection(
        nullptr, nullptr, SmProtoMajor, SmProtoMinor,
        SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
            SmcShutdownCancelledProcMask,
        &callbacks, nullptr, &clientId, sizeof error, error);
    std::free(clientId);
    if (!session.manager) {
        std::fprintf(stderr, "the session manager (SESSION_MANAGER) cannot be reached: %s\n",
                     *error ? error : "no answer");
        return;
    }
    if (const passwd* entry = ::getpwuid(::getuid()))
        session.user = entry->pw_name;
    DescribeToManager(session.manager);
    const int descriptor = IceConnectionNumber(SmcGetIceConnection(session.manager));
    ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
    session.managerWatch = AddDescriptorWatch(descriptor, OnManagerReadable);
}

} // namespace

void ListenToSession(SessionHandlers handlers, const std::string& program) {
    Session& session = TheSession();
    session.handlers = std::move(handlers);
    session.program = program;
    InstallSignals();
    ConnectToManager();
}

void StopListeningToSession() {
    Session& session = TheSession();
    RestoreSignals();
    CloseManager();
    if (session.pipe[0] >= 0) {
        RemoveDescriptorWatch(session.pipeWatch);
        g_wakeDescriptor = -1;
        ::close(session.pipe[0]);
        ::close(session.pipe[1]);
        session.pipe[0] = session.pipe[1] = -1;
    }
    session.handlers = {};
}

bool HasSessionManager() {
    return TheSession().manager != nullptr;
}

} // namespace ui
