// End-to-end tests under an X server of their own: starting programs with a chosen environment,
// waiting for them, and an Xvfb that picks a free display itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// Xlib's display; windows and atoms are its XIDs (unsigned long). Xlib itself is not included
// here: its macros (None, Bool ...) clash with the test framework's names.
struct _XDisplay;

namespace xvfbtest {

using XWindow = unsigned long;
using XAtom = unsigned long;

// The program's path found in PATH, or empty.
std::string FindProgram(const char* name);
struct SpawnOptions {
    int closeInChild = -1;  // a descriptor the program does not inherit
    std::string errorsFile; // where its standard error goes (empty: where ours goes)
    std::string directory;  // the folder it starts in (empty: ours)
};
// Starts the program with the environment plus extraEnv ("NAME=value" entries, which replace the
// environment's; DISPLAY and LOMB_PRESENTER are only taken from extraEnv); its standard output
// goes to /dev/null. -1 when it could not start.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const SpawnOptions& options);
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            int closeInChild = -1);
// Waits for the process to end: its exit code, or -1 when it had to be killed.
int WaitFor(pid_t pid, std::chrono::milliseconds limit);

// The whole content of a file (empty when it cannot be read).
std::string ReadAll(const std::string& path);
// The 32-bit big-endian number at the offset (as the width and height of a PNG header are).
uint32_t BigEndian(const std::string& bytes, size_t at);

// Reading windows as another client of the server does. The 32-bit items of a property (atoms,
// cardinals), empty when it is absent; whether an atom property lists the atom.
std::vector<long> PropertyItems(_XDisplay* display, XWindow window, const char* property,
                                XAtom type);
bool ListsAtom(_XDisplay* display, XWindow window, const char* property, const char* atom);
// Where the window stands on the screen and its size, as left, top, right, bottom; with the
// window manager's frame around it (_NET_FRAME_EXTENTS) when framed.
struct ScreenRect {
    long left = 0, top = 0, right = 0, bottom = 0;
    std::string Text() const; // "x,y WxH"
};
ScreenRect OnScreen(_XDisplay* display, XWindow window, bool framed = false);
// The first window, framed or not, with the title; the first shown one of the class (WM_CLASS's
// second string); 0 when there is none.
XWindow FindTitled(_XDisplay* display, const std::string& title);
XWindow FindOfClass(_XDisplay* display, const std::string& windowClass);
// The screen's work area as the window manager gives it (_NET_WORKAREA).
ScreenRect WorkArea(_XDisplay* display);

// An Xvfb of our own: it picks a free display number itself and tells it through a pipe, so
// tests running side by side never share a server.
class XvfbServer {
public:
    // A display of its own choosing, or the named one (":7"), as a new server of an earlier name.
    bool Start(const std::string& binary, const std::string& screen = "1024x768x24",
               const std::string& display = "");
    // Ends the server, also one stopped with SIGSTOP.
    void Stop();
    ~XvfbServer() { Stop(); }
    const std::string& Name() const { return m_name; }
    // SIGSTOP: the server stops answering, as a hung or swapped-out one does; SIGCONT: it
    // answers again.
    void Signal(int signal) const;

private:
    pid_t m_pid = -1;
    std::string m_name;
};

// Another X program that owns the display's clipboard, as a process of its own (the tests'
// other_x_program at `program`, with its arguments: what it copies, and how; PRIMARY in place of
// the clipboard with "primary" among them), so that a test can stop it (SIGSTOP) as a hung or
// swapped-out program is stopped. Ended with the object.
class ClipboardOwnerProcess {
public:
    ClipboardOwnerProcess(const std::string& program, const std::string& display,
                          const std::vector<std::string>& arguments);
    ~ClipboardOwnerProcess();
    ClipboardOwnerProcess(const ClipboardOwnerProcess&) = delete;
    ClipboardOwnerProcess& operator=(const ClipboardOwnerProcess&) = delete;
    // Whether it owns its selection (taken from whoever held it before it started), waiting up
    // to a minute.
    bool Owns() const;
    void Signal(int signal) const;
    // Whether it stopped itself (SIGSTOP), waiting up to a minute.
    bool Stopped() const;
    // Ends it (SIGKILL, as a program that crashed ends); whether the server let its selection go
    // within a minute.
    bool End();

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_selection;
    XWindow m_ownerBefore = 0;
};

// A program a desktop runs beside the applications, started on the server with a home folder of
// its own (none of the user's configuration or session), removed when it stops.
class DesktopProcess {
public:
    // Ends the program, also one stopped with SIGSTOP.
    void Stop();
    ~DesktopProcess() { Stop(); }
    // The running program's process (-1: none), and what it wrote on its standard error.
    pid_t Pid() const { return m_pid; }
    std::string Log() const;

protected:
    // The home folder (made on the first call); empty when it cannot be made.
    const std::string& Home();
    // Starts the program on the display with HOME and the XDG folders in the home, its standard
    // error written to "log" there; false when it could not start.
    bool Launch(const std::vector<std::string>& args, const std::string& display);

private:
    pid_t m_pid = -1;
    std::string m_home;
};

// A window manager on the server, as a desktop runs one (openbox: it frames, places, maximises
// and activates windows as GNOME's, KDE's and Xfce's do). Start returns once it manages the
// screen; false when it is not installed or did not come up.
class WindowManagerProcess : public DesktopProcess {
public:
    bool Start(const std::string& display);
};

// An input method on the server, as users of Chinese run one: fcitx5 with its pinyin, reached
// through XIM (XMODIFIERS "@im=fcitx"), with a profile of its own: the US keyboard, and pinyin
// switched on and off with Ctrl+Space. Start returns once pinyin is ready; false when fcitx5 is
// not installed or did not come up within a minute and a half (Log() then says why).
class InputMethodProcess : public DesktopProcess {
public:
    bool Start(const std::string& display);
    static constexpr const char* kModifiers = "@im=fcitx";
};

} // namespace xvfbtest
