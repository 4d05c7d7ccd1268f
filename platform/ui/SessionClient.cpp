// The signals reach the loop through a self-pipe; the session manager through its ICE
// connection, whose descriptor the loop watches. The manager's requests are taken in while
// libICE reads them and carried out once it has returned, so that saving and ending never run
// inside the library. The end's own timer signals the loop's thread, so that the end is seen
// through also while that thread waits inside a library (Xlib, for a stopped X server).
#include "platform/ui/SessionClient.h"

#include "platform/ui/MessageLoop.h"
#include "platform/ui/Presenter.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <pthread.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ui {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
// How long joining the session manager waits for its answer.
constexpr int kJoinSeconds = 3;
// How often a wait past its limit is interrupted again (a library may retry what was cut short).
constexpr long kInterruptEveryNanoseconds = 100'000'000;

// The pipe's writing end, for the handler.
volatile sig_atomic_t g_wakeDescriptor = -1;
// The end is under way from the first ending signal the handler catches (or the manager's Die):
// further signals are only noted, by the handler itself, so that they are noted also while the
// loop is held up. The first signal, for a join it cut short.
volatile sig_atomic_t g_endUnderWay = 0;
volatile sig_atomic_t g_endSignal = 0;
// `end` returned: the work is kept.
volatile sig_atomic_t g_workKept = 0;
// How long the end may last before it ends the program once its work is kept, or a further
// signal ends it at once; half of it before the screen is let go.
volatile sig_atomic_t g_hungEndSeconds = 10;
// The connection to the screen the end lets go of (-1: none), and whether it did.
volatile sig_atomic_t g_screenDescriptor = -1;
volatile sig_atomic_t g_screenLetGo = 0;
// The session is listened to: the end's timer may end the program. Once it is not (the exit
// that follows an end), the timer only lets go of the screen.
volatile sig_atomic_t g_listening = 0;
// The last ending signal caught, for a wait it cut short.
volatile sig_atomic_t g_lastSignal = 0;
// When the end began, in milliseconds of the monotonic clock.
std::atomic<long long> g_endBegan{0};
static_assert(std::atomic<long long>::is_always_lock_free, "read in signal handlers");
// The end's own timer, which sees it through whatever holds the loop up (made with the signals);
// and the timer of a join that waits (LimitedWait), which an ending signal fires at once.
timer_t g_endTimer{};
volatile sig_atomic_t g_endTimerMade = 0;
timer_t g_joinTimer{};
volatile sig_atomic_t g_joinTimerRuns = 0;

// Async-signal-safe.
long long MonotonicMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

long long EndLasted() {
    const long long began = g_endBegan.load();
    return began ? MonotonicMilliseconds() - began : 0;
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

// Standard error, from a signal handler: the texts one after the other, in one write.
void SayFromHandler(std::initializer_list<const char*> texts) {
    char line[256];
    size_t length = 0;
    for (const char* text : texts)
        for (; *text && length < sizeof line; ++text)
            line[length++] = *text;
    [[maybe_unused]] const ssize_t said = ::write(STDERR_FILENO, line, length);
}

// A whole number as text, from a signal handler.
const char* NumberText(int number, char (&text)[12]) {
    char* at = text + sizeof text - 1;
    *at = '\0';
    unsigned value = number < 0 ? 0u : static_cast<unsigned>(number);
    do {
        *--at = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value && at > text);
    return at;
}

// The end's timer: from half its time on, the screen is let go (a call that waits for a screen
// that does not answer fails, and the loop goes on); once its time is up and its work is kept,
// the program ends, unless it no longer listens to the session (it is on its way out, and the
// exit's own status stands).
extern "C" void SeeTheEndThrough(int) {
    const int saved = errno;
    const long long lasted = EndLasted();
    const long long limit = static_cast<long long>(g_hungEndSeconds) * 1000;
    char seconds[12];
    if (!g_screenLetGo && lasted >= limit / 2) {
        g_screenLetGo = 1;
        if (g_screenDescriptor >= 0) {
            SayFromHandler({"the end has lasted ",
                            NumberText(static_cast<int>(lasted / 1000), seconds),
                            " seconds: the screen is let go, so that it cannot hold the end up\n"});
            ::shutdown(g_screenDescriptor, SHUT_RDWR);
        }
    }
    if (lasted >= limit && g_workKept && g_listening) {
        SayFromHandler({"the end did not finish within ", NumberText(g_hungEndSeconds, seconds),
                        " seconds; its work is kept, and the program ends now\n"});
        ::_exit(0);
    }
    errno = saved;
}

// Sets the end's timer to fire half way through the end's time (at once when that is past), then
// every tenth of a second. Async-signal-safe.
void ArmTheEndsTimer() {
    if (!g_endTimerMade)
        return;
    const long long left =
        std::max(0LL, static_cast<long long>(g_hungEndSeconds) * 500 - EndLasted());
    const itimerspec when{{0, kInterruptEveryNanoseconds},
                          {static_cast<time_t>(left / 1000), (left % 1000) * 1'000'000 + 1}};
    ::timer_settime(g_endTimer, 0, &when, nullptr);
}

void DisarmTheEndsTimer() {
    if (!g_endTimerMade)
        return;
    const itimerspec never{};
    ::timer_settime(g_endTimer, 0, &never, nullptr);
}

// The end begins: its clock and its timer start, before the end counts as under way, so that a
// signal that finds it under way finds its clock running. Async-signal-safe.
void StartTheEndsClock() {
    if (g_endBegan.load() == 0) {
        g_endBegan = MonotonicMilliseconds();
        ArmTheEndsTimer();
    }
    g_endUnderWay = 1;
}

// The exit after an end: the screen is still let go on time, should closing it wait for it.
// (Registered after the presenter was made, this runs before the presenter goes.)
void SeeTheExitThrough() {
    if (!g_endUnderWay || g_screenLetGo ||
        EndLasted() >= static_cast<long long>(g_hungEndSeconds) * 1000)
        return;
    ArmTheEndsTimer();
}

extern "C" void WakeTheLoop(int signal) {
    const int saved = errno;
    g_lastSignal = signal;
    // A join that waits ends at once: its timer interrupts every wait of it from now on.
    if (g_joinTimerRuns) {
        const itimerspec now{{0, kInterruptEveryNanoseconds}, {0, 1}};
        ::timer_settime(g_joinTimer, 0, &now, nullptr);
    }
    if (!g_endUnderWay) {
        g_endSignal = signal;
        StartTheEndsClock();
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(g_wakeDescriptor, &number, 1);
        errno = saved;
        return;
    }
    if (EndLasted() < static_cast<long long>(g_hungEndSeconds) * 1000) {
        SayFromHandler({SignalName(signal), " heard while ending: ignored, the end goes on\n"});
        errno = saved;
        return;
    }
    // The end hangs: the signal takes its default action once this handler returns.
    SayFromHandler({"a further ending signal ends the program: its end hangs\n"});
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
    errno = saved;
}

struct Session {
    SessionHandlers handlers;
    int pipe[2] = {-1, -1};
    int pipeWatch = 0;
    struct sigaction previous[std::size(kEndSignals)] = {};
    bool handled[std::size(kEndSignals)] = {};
    // The end has begun: further signals are only noted.
    bool ending = false;
    // The file-size signal's earlier action, while it is ignored.
    struct sigaction fileSizePrevious {};
    bool fileSizeIgnored = false;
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
    if (session.fileSizeIgnored)
        ::sigaction(SIGXFSZ, &session.fileSizePrevious, nullptr);
    session.fileSizeIgnored = false;
}

// The signals the pipe holds, in the order they came.
std::vector<int> TakeHeardSignals() {
    std::vector<int> heard;
    const int fd = TheSession().pipe[0];
    unsigned char numbers[16];
    for (ssize_t got; fd >= 0 && (got = ::read(fd, numbers, sizeof numbers)) > 0;)
        heard.insert(heard.end(), numbers, numbers + got);
    return heard;
}

// The end begins (the first signal heard, or the manager's Die): its clock runs, if the handler
// has not started it, and the screen it lets go of is the presenter's.
void BeginEnd() {
    TheSession().ending = true;
    g_screenDescriptor = GetPresenter().ScreenConnection();
    StartTheEndsClock();
}

void CarryOutTheEnd(const std::string& why) {
    BeginEnd();
    if (TheSession().handlers.end)
        TheSession().handlers.end(why);
    g_workKept = 1;
}

void OnSignalHeard() {
    Session& session = TheSession();
    const std::vector<int> heard = TakeHeardSignals();
    if (heard.empty())
        return;
    if (!session.ending) {
        // The handler writes the first signal alone; it notes the others itself.
        CarryOutTheEnd(SignalName(heard.front()));
        return;
    }
    // Caught before the manager's Die began the end, so not noted by the handler.
    for (int signal : heard)
        std::fprintf(stderr, "%s heard while ending: ignored, the end goes on\n",
                     SignalName(signal));
}

// Whether the ending signals interrupt a call that waits (a connect, a read) instead of letting
// it go on: only for the time of a wait that must not outlast them.
void SetSignalsInterruptWaits(bool interrupt) {
    Session& session = TheSession();
    for (size_t i = 0; i < std::size(kEndSignals); ++i) {
        if (!session.handled[i])
            continue;
        struct sigaction wake {};
        wake.sa_handler = WakeTheLoop;
        wake.sa_flags = interrupt ? 0 : SA_RESTART;
        // One ending signal's handler at a time: a second one waits until the first is through.
        sigemptyset(&wake.sa_mask);
        for (int other : kEndSignals)
            sigaddset(&wake.sa_mask, other);
        ::sigaction(kEndSignals[i], &wake, nullptr);
    }
}

// The end's timer signals this thread, the one whose loop the end runs in: whatever it waits
// for, the signal interrupts the wait.
void MakeTheEndsTimer() {
    static const bool exitSeen = std::atexit(SeeTheExitThrough) == 0;
    (void)exitSeen;
    if (g_endTimerMade)
        return;
    struct sigaction through {};
    through.sa_handler = SeeTheEndThrough;
    through.sa_flags = SA_RESTART;
    sigemptyset(&through.sa_mask);
    sigevent event{};
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = SIGRTMIN;
    event._sigev_un._tid = ::gettid();
    if (::sigaction(SIGRTMIN, &through, nullptr) == 0 &&
        ::timer_create(CLOCK_MONOTONIC, &event, &g_endTimer) == 0)
        g_endTimerMade = 1;
}

void ForgetTheEndsTimer() {
    if (!g_endTimerMade)
        return;
    g_endTimerMade = 0;
    ::timer_delete(g_endTimer);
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
        if (::sigaction(kEndSignals[i], nullptr, &session.previous[i]) != 0)
            continue;
        // A signal the program was started to ignore (nohup, a background job) stays ignored.
        if (session.previous[i].sa_handler == SIG_IGN)
            continue;
        session.handled[i] = true;
    }
    SetSignalsInterruptWaits(false);
    MakeTheEndsTimer();
    // A write past the file-size limit (ulimit -f) would end the program by SIGXFSZ, its work
    // unkept: ignored, such a write fails as on a full disk, and is told so.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (!session.fileSizeIgnored)
        session.fileSizeIgnored = ::sigaction(SIGXFSZ, &ignore, &session.fileSizePrevious) == 0;
}

// For the time of one call into a library that may wait without a limit: from the deadline on,
// a timer interrupts the calling thread's waits every tenth of a second (the call's read or
// connect fails, and a retry fails too). An ending signal interrupts the wait it comes in and
// moves the deadline to that moment: a library that goes on after the pause it was in (libICE
// pauses between attempts to connect) is interrupted again at its next wait.
class LimitedWait {
public:
    explicit LimitedWait(int seconds) {
        s_timedOut = 0;
        g_lastSignal = 0;
        struct sigaction interrupt {};
        interrupt.sa_handler = NoteTimedOut;
        sigemptyset(&interrupt.sa_mask);
        m_installed = ::sigaction(SIGALRM, &interrupt, &m_previousAction) == 0;
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        ::pthread_sigmask(SIG_UNBLOCK, &alarm, &m_previousMask);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGALRM;
        event._sigev_un._tid = ::gettid(); // this thread, the one that waits
        m_armed = m_installed && ::timer_create(CLOCK_MONOTONIC, &event, &m_timer) == 0;
        if (m_armed) {
            const itimerspec when{{0, kInterruptEveryNanoseconds}, {seconds, 0}};
            ::timer_settime(m_timer, 0, &when, nullptr);
            g_joinTimer = m_timer;
            g_joinTimerRuns = 1;
        }
        SetSignalsInterruptWaits(true);
        // An end that began while the timer was being set up cuts the wait short too.
        if (m_armed && g_endUnderWay) {
            const itimerspec now{{0, kInterruptEveryNanoseconds}, {0, 1}};
            ::timer_settime(m_timer, 0, &now, nullptr);
        }
    }
    ~LimitedWait() {
        g_joinTimerRuns = 0;
        SetSignalsInterruptWaits(false);
        // A tick the timer sent is taken before its call returns: none is left to come once the
        // timer is gone and the earlier action is back.
        if (m_armed)
            ::timer_delete(m_timer);
        ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
        if (m_installed)
            ::sigaction(SIGALRM, &m_previousAction, nullptr);
    }
    LimitedWait(const LimitedWait&) = delete;
    LimitedWait& operator=(const LimitedWait&) = delete;

    static bool TimedOut() { return s_timedOut != 0; }

private:
    static void NoteTimedOut(int) { s_timedOut = 1; }

    static inline volatile sig_atomic_t s_timedOut = 0;
    struct sigaction m_previousAction {};
    sigset_t m_previousMask{};
    timer_t m_timer{};
    bool m_installed = false;
    bool m_armed = false;
};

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
        if (!session.ending)
            CarryOutTheEnd("the session manager");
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
    // An end that began already is not held up by a manager that may never answer.
    if (g_endUnderWay) {
        std::fprintf(stderr, "joining the session manager (SESSION_MANAGER) was cut short by %s\n",
                     SignalName(g_endSignal));
        return;
    }
    IceSetIOErrorHandler(IgnoreIceIOError);
    SmcCallbacks callbacks{};
    callbacks.save_yourself.callback = OnSaveYourself;
    callbacks.die.callback = OnDie;
    callbacks.save_complete.callback = OnNothingToDo;
    callbacks.shutdown_cancelled.callback = OnNothingToDo;
    char* clientId = nullptr;
    char error[256] = {};
    HeldBrokenPipe held;
    bool timedOut = false;
    int cutShortBy = 0;
    {
        LimitedWait wait(kJoinSeconds);
        session.manager =
            SmcOpenConnection(nullptr, nullptr, SmProtoMajor, SmProtoMinor,
                              SmcSaveYourselfProcMask | SmcDieProcMask | SmcSaveCompleteProcMask |
                                  SmcShutdownCancelledProcMask,
                              &callbacks, nullptr, &clientId, sizeof error, error);
        timedOut = wait.TimedOut();
        cutShortBy = g_lastSignal;
    }
    std::free(clientId);
    if (!session.manager) {
        if (cutShortBy)
            std::fprintf(stderr,
                         "joining the session manager (SESSION_MANAGER) was cut short by "
                         "%s\n",
                         SignalName(cutShortBy));
        else if (timedOut)
            std::fprintf(stderr,
                         "the session manager (SESSION_MANAGER) did not answer within %d "
                         "seconds; the program goes on without it\n",
                         kJoinSeconds);
        else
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
    // A session heard again after an earlier one ended (the tests' processes) starts afresh.
    if (!session.ending) {
        DisarmTheEndsTimer();
        g_endUnderWay = 0;
        g_endSignal = 0;
        g_workKept = 0;
        g_screenLetGo = 0;
        g_endBegan = 0;
    }
    g_listening = 1;
    session.handlers = std::move(handlers);
    session.program = program;
    g_hungEndSeconds = std::max(1, session.handlers.hungEndSeconds);
    g_screenDescriptor = GetPresenter().ScreenConnection();
    InstallSignals();
    ConnectToManager();
    OnSignalHeard();
}

void StopListeningToSession() {
    Session& session = TheSession();
    g_listening = 0;
    // Once the end has begun the program only exits: a further ending signal stays noted by the
    // handler (which ends an exit that hangs), never let cut the exit short. The end's timer
    // rests: the exit arms it again (SeeTheExitThrough), and a process that goes on is left alone.
    DisarmTheEndsTimer();
    if (!session.ending) {
        RestoreSignals();
        ForgetTheEndsTimer();
    }
    CloseManager();
    if (session.pipe[0] >= 0) {
        RemoveDescriptorWatch(session.pipeWatch);
        g_wakeDescriptor = -1;
        ::close(session.pipe[0]);
        ::close(session.pipe[1]);
        session.pipe[0] = session.pipe[1] = -1;
    }
    session.handlers = {};
    session.ending = false;
}

bool HasSessionManager() {
    return TheSession().manager != nullptr;
}

} // namespace ui
