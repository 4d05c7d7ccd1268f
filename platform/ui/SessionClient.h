// How the desktop session ends the program, heard through the message loop.
//
// A logout, a shutdown or a service manager ends a program with SIGTERM, a lost terminal or
// session leader with SIGHUP, Ctrl+C in the terminal with SIGINT. Their handler only writes the
// signal's number into a pipe the message loops wait on (async-signal-safe, nothing else); the
// loop then calls the program's `end`, as it would handle a posted message. Once the first of
// them was heard, they take their default action again: a second one ends the program at once,
// should ending hang.
//
// Where the desktop's session manager speaks the X session management protocol (SESSION_MANAGER
// names it), the program is also its client: a request to save ("SaveYourself") calls `save`
// and is answered as soon as it returns, without asking to interact with the user, so that a
// logout is never held up longer than the saving; the manager's "Die" calls `end`. A manager
// that cannot be reached is passed over with a line on standard error.
#pragma once

#include <functional>
#include <string>

namespace ui {

struct SessionHandlers {
    // Keep the user's work where the next start finds it; the program runs on.
    std::function<void()> save;
    // The session ends the program: keep the work and end. `why` names the cause ("SIGTERM",
    // "the session manager").
    std::function<void(const std::string& why)> end;
};

// Starts hearing the session: the signals always, the session manager where there is one.
// `program` is the command that starts the program again (the session manager's restart
// command). Calling it again replaces the handlers.
void ListenToSession(SessionHandlers handlers, const std::string& program);
// Stops hearing it: the signals take their default action again and the session manager is
// left.
void StopListeningToSession();
// Whether a session manager is connected.
bool HasSessionManager();

} // namespace ui
