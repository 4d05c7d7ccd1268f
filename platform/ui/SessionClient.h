// How the desktop session ends the program, heard through the message loop.
//
// A logout, a shutdown or a service manager ends a program with SIGTERM, a lost terminal or
// session leader with SIGHUP, Ctrl+C in the terminal with SIGINT. The handler of the first one
// only writes the signal's number into a pipe the message loops wait on and starts the end's
// clock (async-signal-safe, nothing else); the loop then calls the program's `end`, as it would
// handle a posted message. Signals often come in twos (a closed terminal hangs up its shell, which
// passes the hangup on to its jobs): once the end has begun, further ones are noted on standard
// error by the handler itself, as they come, also while the loop is held up, and ignored until the
// program has ended, so that the work `end` keeps is never cut short. A write past the file-size
// limit fails as on a full disk instead of ending the program (SIGXFSZ is ignored).
//
// The end is seen through within `hungEndSeconds` of its beginning, whatever holds it up. Half
// way, a screen that holds it up (a stopped X server: every call that waits for it would wait for
// ever) is let go: the call fails, the screen counts as lost, and the end goes on without it.
// Once the time is up and `end` has kept the work, the program ends at once, saying so; while
// `end` still keeps it, a further signal ends the program at once.
//
// Where the desktop's session manager speaks the X session management protocol (SESSION_MANAGER
// names it), the program is also its client: a request to save ("SaveYourself") calls `save`
// and is answered as soon as it returns, without asking to interact with the user, so that a
// logout is never held up longer than the saving; the manager's "Die" calls `end`. Joining the
// manager waits a few seconds at most: a manager that cannot be reached or does not answer in
// time is passed over with a line on standard error, and an ending signal ends the wait at once,
// whichever step of joining it comes in.
#pragma once

#include <functional>
#include <string>

namespace ui {

struct SessionHandlers {
    // Keep the user's work where the next start finds it; the program runs on.
    std::function<void()> save;
    // The session ends the program: keep the work and end. `why` names the cause ("SIGTERM",
    // "the session manager"). When it returns the work is kept; the program ends once its loops
    // have ended.
    std::function<void(const std::string& why)> end;
    // How long an end may take: half of it before the screen is let go, all of it before the
    // program ends by itself once its work is kept (or by a further signal while it is not).
    int hungEndSeconds = 10;
};

// Starts hearing the session: the signals always, the session manager where there is one.
// `program` is the command that starts the program again (the session manager's restart
// command). Calling it again replaces the handlers. A signal that came while the manager was being
// joined is carried out (`end` is called) before this returns.
void ListenToSession(SessionHandlers handlers, const std::string& program);
// Stops hearing it: the session manager is left, and the signals take their earlier action
// again, unless the end has begun: the exit that follows is not cut short by one, and a screen
// that holds it up is let go on the end's time; the program then exits with its own status. A
// process that goes on after an end is left alone, and may listen again.
void StopListeningToSession();
// Whether a session manager is connected.
bool HasSessionManager();

} // namespace ui
