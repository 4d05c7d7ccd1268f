/*
 * Starts and stops the programs an X11 test needs (a virtual X server, a window manager, an input
 * method, a clipboard owner) and reads back what they leave on the display. Child processes go
 * through Spawn and are reaped by WaitFor, and a process id of zero or less means nothing is
 * running. The server has to be up first, since the other helpers take its display name. Start-up
 * is confirmed by polling for an observable sign, such as a root window property, a selection
 * owner or a log line, with a limit on each loop.
 */
#include "XvfbSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace xvfbtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The tests read windows that other clients make and destroy meanwhile (a walk of the window
// tree meets a window just destroyed): an error for a window gone is an answer, not a fault, and
// Xlib's own handler would end the whole test executable. The program's presenter sets its own.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}
// Runs during static initialisation, so the handler is in place before main. Xlib keeps one
// handler per process, so it covers each connection until another call replaces it.
const bool kErrorsIgnored = (XSetErrorHandler(IgnoreXError), true);

} // namespace

// Returns the first executable match in PATH order, or an empty string, which the Start methods
// take as "not installed". Empty PATH entries are skipped rather than read as the current
// directory.
std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const fs::path candidate = fs::path(dir) / name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

// Returns the child's id, or -1 if it could not be started. The first argument must be a usable
// path, because posix_spawn does not search PATH; FindProgram supplies one. The caller has to reap
// the child, normally through WaitFor.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const SpawnOptions& options) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // These two are dropped from the inherited environment even when extraEnv does not set them,
    // so a child cannot reach the developer's own display by accident. With extraEnv holding
    // "DISPLAY=:5", an inherited "DISPLAY=:0" is skipped and the child sees one value.
    std::set<std::string> replaced{"DISPLAY", "LOMB_PRESENTER"};
    for (const std::string& entry : extraEnv)
        replaced.insert(entry.substr(0, entry.find('=')));
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!replaced.count(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    // Built after env has stopped growing: these pointers lead into its strings, and a
    // reallocation would leave them dangling.
    std::vector<char*> envp;
    for (const std::string& entry : env)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // The child carries these out in the order added. The errors file is opened before the
    // directory changes, so a relative path for it is resolved against the parent's directory.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!options.errorsFile.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, options.errorsFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!options.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
    if (options.closeInChild >= 0)
        posix_spawn_file_actions_addclose(&actions, options.closeInChild);
    pid_t pid = 0;
    // posix_spawn returns an error number instead of setting errno, so any nonzero result means
    // failure.
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Shorthand for closing one inherited descriptor in the child; a negative number closes none.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int closeInChild) {
    SpawnOptions options;
    options.closeInChild = closeInChild;
    return Spawn(args, extraEnv, options);
}

// Waits for the process to end; -1 when it had to be killed.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG keeps the call from blocking, so the deadline is checked about every 20 ms. A
        // child ended by a signal also gives -1, so that value alone does not prove the limit was
        // reached.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(20ms);
    }
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows is expected to end,
    // and it leaves no zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A file that cannot be opened gives an empty string, which lets the polling loops read a log or a
// /proc entry before it exists or after it is gone.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The caller must ensure that at + 3 is inside the string. Each byte passes through uint8_t first,
// since a signed char of 0x80 or more would otherwise spread its sign into the higher bits. Bytes
// 0, 0, 1, 2 give 258.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

// Reads up to 1024 items. A missing property, another type or another format gives an empty list,
// so callers need to check only the size.
std::vector<long> PropertyItems(Display* display, ::Window window, const char* property,
                                Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 1024, False,
                           type, &actual, &format, &count, &remaining, &data) == Success &&
        data && format == 32) {
        // Xlib hands out 32-bit items as an array of long, even where long has 64 bits; reading
        // them as 32-bit integers would split each one in two there.
        const auto* values = reinterpret_cast<const long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

bool ListsAtom(Display* display, ::Window window, const char* property, const char* atom) {
    const std::vector<long> atoms = PropertyItems(display, window, property, XA_ATOM);
    return std::find(atoms.begin(), atoms.end(),
                     static_cast<long>(XInternAtom(display, atom, False))) != atoms.end();
}

// Gives position and size instead of the stored edges: left 10, top 20, right 110, bottom 70
// becomes "10,20 100x50".
std::string ScreenRect::Text() const {
    return std::to_string(left) + "," + std::to_string(top) + " " + std::to_string(right - left) +
           "x" + std::to_string(bottom - top);
}

ScreenRect OnScreen(Display* display, ::Window window, bool framed) {
    XWindowAttributes attributes;
    int x = 0;
    int y = 0;
    ::Window child = 0;
    // The attributes give a position relative to the parent, which may be a window manager's
    // frame, so the origin is translated to root coordinates. A zero or vanished window gives a
    // default rectangle.
    if (!window || !XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child))
        return {};
    ScreenRect rect{x, y, x + attributes.width, y + attributes.height};
    const std::vector<long> frame =
        framed ? PropertyItems(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL)
               : std::vector<long>{};
    // The extents come in the order left, right, top, bottom. A 200x100 window at 100,100 with
    // extents 1, 1, 20, 5 becomes left 99, right 301, top 80, bottom 205. Without the property the
    // rectangle stays that of the window itself.
    if (frame.size() == 4) {
        rect.left -= frame[0];
        rect.right += frame[1];
        rect.top -= frame[2];
        rect.bottom += frame[3];
    }
    return rect;
}

namespace {

::Window FindWindow(Display* display, ::Window parent, bool shownOnly,
                    const std::function<bool(::Window)>& matches) {
    ::Window root = 0;
    ::Window parentOut = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    // A window destroyed since its parent was listed makes this fail, and its subtree then counts
    // as having no match.
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count))
        return 0;
    // Depth first: each child is tested before its own descendants, and the starting window is not
    // tested. The loop stops at the first match, so the child list is still freed below.
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        // Skipping a window that is not viewable skips its whole subtree too, which loses nothing,
        // since a window is viewable only if its ancestors are mapped.
        if (shownOnly && (!XGetWindowAttributes(display, children[i], &attributes) ||
                          attributes.map_state != IsViewable))
            continue;
        found = matches(children[i]) ? children[i]
                                     : FindWindow(display, children[i], shownOnly, matches);
    }
    if (children)
        XFree(children);
    return found;
}

} // namespace

::Window FindTitled(Display* display, const std::string& title) {
    // Unmapped windows count here, so a title can be found before its window is shown; FindOfClass
    // wants viewable ones.
    return FindWindow(display, DefaultRootWindow(display), false, [&](::Window window) {
        char* name = nullptr;
        const bool same = XFetchName(display, window, &name) && name && title == name;
        if (name)
            XFree(name);
        return same;
    });
}

::Window FindOfClass(Display* display, const std::string& windowClass) {
    return FindWindow(display, DefaultRootWindow(display), true, [&](::Window window) {
        XClassHint hint{};
        if (!XGetClassHint(display, window, &hint))
            return false;
        // A class hint holds an instance name and a class name; the class is the one compared.
        // Both strings are allocated by Xlib and freed here whatever the result.
        const bool same = hint.res_class && windowClass == hint.res_class;
        XFree(hint.res_name);
        XFree(hint.res_class);
        return same;
    });
}

ScreenRect WorkArea(Display* display) {
    // The property holds x, y, width and height for each desktop in turn, and the first four
    // describe the first desktop. Values 0, 30, 1280, 690 give the edges 0, 30, 1280, 720.
    const std::vector<long> area =
        PropertyItems(display, DefaultRootWindow(display), "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() < 4)
        return {};
    return ScreenRect{area[0], area[1], area[0] + area[2], area[1] + area[3]};
}

// The server picks or confirms its display number and writes it to the pipe once it accepts
// connections, so reading the number is also the wait for readiness.
bool XvfbServer::Start(const std::string& binary, const std::string& screen,
                       const std::string& display) {
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::vector<std::string> args{
        binary, "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    // Placed right after the program's path, ahead of the options.
    if (!display.empty())
        args.insert(args.begin() + 1, display);
    m_pid = Spawn(args, {}, fds[0]);
    // The parent must give up its copy of the write end; otherwise a server that died early would
    // not show as end of file, and the loop would run to its deadline.
    close(fds[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd descriptor{fds[0], POLLIN, 0};
        // The short poll timeout brings control back every 100 ms to check the deadline even if
        // nothing arrives.
        if (poll(&descriptor, 1, 100) <= 0)
            continue;
        char c = 0;
        // The newline marks the end of the number: "5" and a newline lead to the name ":5".
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);
    // Reached without digits after a failed spawn, an early exit or the time limit; Stop copes
    // with each of these.
    if (number.empty()) {
        Stop();
        return false;
    }
    m_name = ":" + number;
    return true;
}

void XvfbServer::Signal(int signal) const {
    if (m_pid > 0)
        kill(m_pid, signal);
}

void XvfbServer::Stop() {
    if (m_pid > 0) {
        // A stopped process does not act on SIGTERM until it continues, so SIGCONT follows for
        // tests that paused the server. WaitFor kills it if it is still there after 5 seconds.
        kill(m_pid, SIGTERM);
        kill(m_pid, SIGCONT);
        WaitFor(m_pid, 5s);
    }
    // Makes a second Stop harmless and keeps later signals from hitting an unrelated process that
    // was given the same id.
    m_pid = -1;
}

namespace {

// Whether a window manager names itself on the root window (EWMH).
bool WindowManagerRuns(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &remaining,
                                          &data) == Success &&
                       count == 1;
    if (data)
        XFree(data);
    return named;
}

// Whether the window manager answers a client: it tells a new window the frame it would get.
// It names itself before it has finished starting, and a window mapped before then may be taken
// without its properties.
bool WindowManagerAnswers(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    // The probe is not mapped: the frame request is meant for windows not yet shown, so nothing
    // appears on the screen.
    const ::Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    bool answered = false;
    // Asked again now and then: a request made before it listens is lost.
    for (int attempt = 0; attempt < 200 && !answered; ++attempt) {
        // Sent on every tenth attempt, about 100 ms apart, for roughly 2 seconds in all. The event
        // mask directs it to the client managing the root window, and the property read below
        // flushes it to the server.
        if (attempt % 10 == 0)
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask,
                       &request);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        answered = XGetWindowProperty(display, probe, extents, 0, 4, False, XA_CARDINAL, &type,
                                      &format, &count, &remaining, &data) == Success &&
                   count == 4;
        if (data)
            XFree(data);
        if (!answered)
            std::this_thread::sleep_for(10ms);
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

} // namespace

// Creates the private folder on first use and keeps it until Stop. An empty result means creation
// failed, and a later call tries again.
const std::string& DesktopProcess::Home() {
    if (m_home.empty()) {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char folder[] = "/tmp/lomb-desktop-XXXXXX";
        if (mkdtemp(folder))
            m_home = folder;
    }
    return m_home;
}

// Points the program's settings, data and cache into the private folder, so the user's own
// configuration cannot influence a test. True means the process was started, not that it is ready;
// the Start methods wait for that.
bool DesktopProcess::Launch(const std::vector<std::string>& args, const std::string& display) {
    if (Home().empty())
        return false;
    SpawnOptions options;
    options.errorsFile = m_home + "/log";
    m_pid = Spawn(args,
                  {"DISPLAY=" + display, "HOME=" + m_home, "XDG_CONFIG_HOME=" + m_home + "/config",
                   "XDG_DATA_HOME=" + m_home + "/data", "XDG_CACHE_HOME=" + m_home + "/cache",
                   "LANG=C.UTF-8"},
                  options);
    return m_pid > 0;
}

std::string DesktopProcess::Log() const {
    return m_home.empty() ? std::string() : ReadAll(m_home + "/log");
}

ClipboardOwnerProcess::ClipboardOwnerProcess(const std::string& program,
                                             const std::string& display,
                                             const std::vector<std::string>& arguments)
    : m_display(display),
      m_selection(std::find(arguments.begin(), arguments.end(), "primary") != arguments.end()
                      ? "PRIMARY"
                      : "CLIPBOARD") {
    // The owner before it: the program may take the selection from another (the one tested).
    if (Display* connection = XOpenDisplay(display.c_str())) {
        // Must be read before the spawn: Owns tells the new owner from the old one by comparing
        // with this value.
        m_ownerBefore =
            XGetSelectionOwner(connection, XInternAtom(connection, m_selection.c_str(), False));
        XCloseDisplay(connection);
    }
    std::vector<std::string> command{program, display};
    command.insert(command.end(), arguments.begin(), arguments.end());
    m_pid = Spawn(command, {"DISPLAY=" + display});
}

ClipboardOwnerProcess::~ClipboardOwnerProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        WaitFor(m_pid, 10s);
    }
}

bool ClipboardOwnerProcess::Owns() const {
    Display* display = XOpenDisplay(m_display.c_str());
    // If the spawn failed there is nothing to wait for, and the answer is false at once.
    if (!display || m_pid <= 0)
        return false;
    const Atom selection = XInternAtom(display, m_selection.c_str(), False);
    bool owned = false;
    // Up to 3000 waits of 20 ms, about a minute, for the program to connect and claim the
    // selection.
    for (int i = 0; i < 3000 && !owned; ++i) {
        const Window owner = XGetSelectionOwner(display, selection);
        owned = owner != None && owner != m_ownerBefore;
        if (!owned)
            std::this_thread::sleep_for(20ms);
    }
    XCloseDisplay(display);
    return owned;
}

void ClipboardOwnerProcess::Signal(int signal) const {
    if (m_pid > 0)
        kill(m_pid, signal);
}

bool ClipboardOwnerProcess::End() {
    if (m_pid <= 0)
        return false;
    // SIGKILL also ends a process that is stopped, so no SIGCONT is needed, and the program gets
    // no chance to hand over its selection.
    kill(m_pid, SIGKILL);
    WaitFor(m_pid, 10s);
    m_pid = -1;
    Display* display = XOpenDisplay(m_display.c_str());
    if (!display)
        return false;
    const Atom selection = XInternAtom(display, m_selection.c_str(), False);
    bool free = false;
    // The server clears the selection when it notices the closed connection, which can be after
    // the process was reaped, hence the polling. A new owner stepping in would keep the result
    // false.
    for (int i = 0; i < 3000 && !free; ++i) {
        free = XGetSelectionOwner(display, selection) == None;
        if (!free)
            std::this_thread::sleep_for(20ms);
    }
    XCloseDisplay(display);
    return free;
}

bool ClipboardOwnerProcess::Stopped() const {
    for (int i = 0; i < 3000 && m_pid > 0; ++i) {
        // The state follows the program's name in parentheses: T for stopped.
        const std::string status = ReadAll("/proc/" + std::to_string(m_pid) + "/stat");
        // Searched from the end because the name may itself contain a parenthesis. In "42 (owner)
        // T 1" the last one is at index 9 and the state at 11, past the space.
        const size_t end = status.rfind(')');
        if (end != std::string::npos && end + 2 < status.size() && status[end + 2] == 'T')
            return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

void DesktopProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        kill(m_pid, SIGCONT);
        // The process has to be gone before its folder is removed, or it could still be writing
        // there.
        WaitFor(m_pid, 5s);
    }
    m_pid = -1;
    if (!m_home.empty())
        fs::remove_all(m_home);
    // A later start then gets a fresh folder. The log goes with the old one, so Log has to be read
    // before Stop.
    m_home.clear();
}

bool WindowManagerProcess::Start(const std::string& display) {
    const std::string openbox = FindProgram("openbox");
    if (openbox.empty() || !Launch({openbox, "--sm-disable"}, display))
        return false;
    Display* connection = XOpenDisplay(display.c_str());
    bool running = false;
    for (int attempt = 0; connection && attempt < 200 && !running; ++attempt) {
        running = WindowManagerRuns(connection);
        if (!running)
            std::this_thread::sleep_for(25ms);
    }
    // Being named is not enough, so the probe must be answered as well. The short circuit also
    // keeps a failed connection, which leaves running false, out of that call.
    running = running && WindowManagerAnswers(connection);
    if (connection)
        XCloseDisplay(connection);
    if (!running)
        Stop();
    return running;
}

bool InputMethodProcess::Start(const std::string& display) {
    const std::string fcitx = FindProgram("fcitx5");
    if (fcitx.empty() || Home().empty())
        return false;
    fs::create_directories(Home() + "/config/fcitx5");
    // Written before the launch so that it is there when the program reads its configuration. The
    // temporary stream closes at the end of this statement, which puts the text in the file.
    std::ofstream(Home() + "/config/fcitx5/profile") << "[Groups/0]\n"
                                                        "Name=Default\n"
                                                        "Default Layout=us\n"
                                                        "DefaultIM=pinyin\n"
                                                        "\n"
                                                        "[Groups/0/Items/0]\n"
                                                        "Name=keyboard-us\n"
                                                        "Layout=\n"
                                                        "\n"
                                                        "[Groups/0/Items/1]\n"
                                                        "Name=pinyin\n"
                                                        "Layout=\n"
                                                        "\n"
                                                        "[GroupOrder]\n"
                                                        "0=Default\n";
    // No session bus here: only its X frontends and its own window.
    if (!Launch({fcitx, "--disable=wayland,waylandim,dbus,dbusfrontend,ibusfrontend,"
                        "fcitx4frontend,notificationitem,kimpanel"},
                display))
        return false;
    // Its XIM server is up before pinyin is loaded; keys typed before then reach no pinyin. A
    // busy machine can take its time.
    bool ready = false;
    // The log receives the program's error output through Launch. The wait lasts up to 1200 times
    // 50 ms, about a minute.
    for (int attempt = 0; attempt < 1200 && !ready; ++attempt) {
        ready = ReadAll(Home() + "/log").find("Loaded addon pinyin") != std::string::npos;
        if (!ready)
            std::this_thread::sleep_for(50ms);
    }
    Display* connection = ready ? XOpenDisplay(display.c_str()) : nullptr;
    // Reset for the second condition: the loop below must find an input method server listed on
    // the root window, and a failed connection leaves this false.
    ready = false;
    for (int attempt = 0; connection && attempt < 1200 && !ready; ++attempt) {
        const Atom servers = XInternAtom(connection, "XIM_SERVERS", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        ready = XGetWindowProperty(connection, DefaultRootWindow(connection), servers, 0, 64, False,
                                   XA_ATOM, &type, &format, &count, &remaining, &data) == Success &&
                count > 0;
        if (data)
            XFree(data);
        if (!ready)
            std::this_thread::sleep_for(25ms);
    }
    if (connection)
        XCloseDisplay(connection);
    if (!ready)
        Stop();
    return ready;
}

} // namespace xvfbtest
