/*
 * Speaks to the window manager in two ways: by properties read from and written to the root and
 * the program's windows, and by client messages sent to the root. Every property read goes through
 * Cardinals, which checks type and format, so its callers judge only counts and ranges and choose
 * a fallback when nothing comes back. Where an answer depends on a running window manager, Running
 * or Supports is asked first. Apart from the atoms interned at construction nothing is remembered
 * between calls, so each answer costs fresh round trips to the X server.
 */
#include "platform/ui/impl/X11WindowManager.h"

#include "platform/ui/Presenter.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace ui::impl {
namespace {

// A window manager answers a request for the frame within a few milliseconds; one that does not
// costs the window its first placement, never the program's time.
constexpr auto kFrameWait = std::chrono::milliseconds(200);
// Hints, desktops and states a window manager lists: a few hundred at most, more is not read.
constexpr long kMaxAtoms = 1024;
// Each desktop has four items in the work area list, so WorkArea reads at most 4 * 64 = 256 of
// them.
constexpr long kMaxDesktops = 64;

// False makes the server create a missing atom, so the result can be used even if no window
// manager ever mentioned the name.
Atom Intern(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

} // namespace

// Keeps a reference to the flag, not a copy, so the flag must outlive this object. Atoms hold for
// as long as the server runs and are interned once here.
X11WindowManager::X11WindowManager(Display* display, ::Window root, const bool& lost)
    : m_display(display), m_root(root), m_lost(lost) {
    m_supported = Intern(display, "_NET_SUPPORTED");
    m_check = Intern(display, "_NET_SUPPORTING_WM_CHECK");
    m_activeWindow = Intern(display, "_NET_ACTIVE_WINDOW");
    m_workArea = Intern(display, "_NET_WORKAREA");
    m_currentDesktop = Intern(display, "_NET_CURRENT_DESKTOP");
    m_frameExtents = Intern(display, "_NET_FRAME_EXTENTS");
    m_requestFrameExtents = Intern(display, "_NET_REQUEST_FRAME_EXTENTS");
    m_state = Intern(display, "_NET_WM_STATE");
    m_stateMaximizedVert = Intern(display, "_NET_WM_STATE_MAXIMIZED_VERT");
    m_stateMaximizedHorz = Intern(display, "_NET_WM_STATE_MAXIMIZED_HORZ");
    m_stateModal = Intern(display, "_NET_WM_STATE_MODAL");
    m_windowType = Intern(display, "_NET_WM_WINDOW_TYPE");
    m_typeNormal = Intern(display, "_NET_WM_WINDOW_TYPE_NORMAL");
    m_typeDialog = Intern(display, "_NET_WM_WINDOW_TYPE_DIALOG");
    m_pid = Intern(display, "_NET_WM_PID");
}

// Reads from the start of the property and leaves it in place. A longer property is cut at the
// limit, not refused. A property that exists but is empty gives an empty vector, which is not the
// same as nullopt; MaximizedState depends on that difference.
std::optional<std::vector<long>> X11WindowManager::Cardinals(::Window window, Atom property,
                                                             Atom type, long limit) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The flag is tested after the call, because the connection may break during it and the output
    // values then mean nothing.
    if (XGetWindowProperty(m_display, window, property, 0, limit, False, type, &actualType, &format,
                           &count, &remaining, &data) != Success ||
        m_lost)
        return std::nullopt;
    std::optional<std::vector<long>> items;
    // 32-bit items come as longs (Xlib's convention).
    if (data && actualType == type && format == 32) {
        // The count is in items, not bytes, so stepping by long is right even where a long has 64
        // bits.
        const auto* values = reinterpret_cast<const long*>(data);
        items.emplace(values, values + count);
    }
    // Freed outside the check above, since Xlib can hand back a buffer for a property of another
    // type too.
    if (data)
        XFree(data);
    return items;
}

::Window X11WindowManager::WindowProperty(::Window window, Atom property) {
    // Asks for one item only; an absent or empty property gives 0, which is no window.
    const auto items = Cardinals(window, property, XA_WINDOW, 1);
    return items && items->size() == 1 ? static_cast<::Window>((*items)[0]) : 0;
}

// The root names a check window, and that window must name itself in the same property. The second
// read tells a live window manager from a value left on the root by one that has ended.
bool X11WindowManager::Running() {
    const ::Window check = WindowProperty(m_root, m_check);
    return check && WindowProperty(check, m_check) == check;
}

// Running comes first because the list of hints can outlast the window manager that wrote it.
bool X11WindowManager::Supports(Atom hint) {
    if (!Running())
        return false;
    const auto atoms = Cardinals(m_root, m_supported, XA_ATOM, kMaxAtoms);
    return atoms &&
           std::find(atoms->begin(), atoms->end(), static_cast<long>(hint)) != atoms->end();
}

// The origin is 0, 0, so right and bottom are also the width and height; WorkArea clamps widths
// and heights against them for that reason.
RECT X11WindowManager::Screen() const {
    const int screen = DefaultScreen(m_display);
    return RECT{0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen)};
}

RECT X11WindowManager::WorkArea() {
    const RECT screen = Screen();
    if (!Running())
        return screen;
    const auto areas = Cardinals(m_root, m_workArea, XA_CARDINAL, 4 * kMaxDesktops);
    if (!areas || areas->size() < 4)
        return screen;
    const auto desktop = Cardinals(m_root, m_currentDesktop, XA_CARDINAL, 1);
    // A missing or negative desktop number counts as desktop 0.
    size_t index = desktop && desktop->size() == 1 && (*desktop)[0] >= 0
                       ? static_cast<size_t>((*desktop)[0])
                       : 0;
    // With two areas (8 items) and desktop 2, 4 * 2 + 4 = 12 is past the end, so the first area is
    // used.
    if (4 * index + 4 > areas->size())
        index = 0;
    const long* area = areas->data() + 4 * index;
    // x, y, width, height; only what lies on the screen counts.
    const long left = std::clamp<long>(area[0], screen.left, screen.right);
    const long top = std::clamp<long>(area[1], screen.top, screen.bottom);
    // Adds the width to the x as given, not to the clamped left. On a screen 1920 wide, x = -100
    // and width 500 give left 0 and right 400. Using left as the lower bound keeps right from
    // falling below it.
    const long right =
        std::clamp<long>(area[0] + std::clamp<long>(area[2], 0, screen.right), left, screen.right);
    const long bottom =
        std::clamp<long>(area[1] + std::clamp<long>(area[3], 0, screen.bottom), top, screen.bottom);
    // An area wholly off the screen collapses here: x = 2000 on a screen 1920 wide makes left and
    // right both 1920.
    if (right <= left || bottom <= top)
        return screen;
    return RECT{static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right),
                static_cast<LONG>(bottom)};
}

void X11WindowManager::RequestFrame(::Window window) {
    if (!Supports(m_requestFrameExtents))
        return;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = m_requestFrameExtents;
    request.xclient.format = 32;
    // The substructure masks on the root direct the event to the window manager; the window meant
    // is named inside the message.
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    // Without the flush the request could stay in Xlib's buffer while the program does other work.
    XFlush(m_display);
}

// Blocks the calling thread for about kFrameWait at worst. A timeout gives zero widths, just as a
// missing window manager does, but an answer that comes later is found by the first read of the
// next call.
FrameExtents X11WindowManager::Frame(::Window window) {
    const RECT screen = Screen();
    const auto read = [&]() -> std::optional<FrameExtents> {
        // The property lists left, right, top, bottom, the same order as the fields of
        // FrameExtents.
        const auto sides = Cardinals(window, m_frameExtents, XA_CARDINAL, 4);
        if (!sides || sides->size() != 4)
            return std::nullopt;
        // A frame as wide as half the screen is no frame.
        const long across = (screen.right - screen.left) / 2;
        // On a 1920 by 1080 screen the sides are held to 0..960 and top and bottom to 0..540.
        const long down = (screen.bottom - screen.top) / 2;
        return FrameExtents{std::clamp((*sides)[0], 0L, across),
                            std::clamp((*sides)[1], 0L, across), std::clamp((*sides)[2], 0L, down),
                            std::clamp((*sides)[3], 0L, down)};
    };
    if (const auto known = read())
        return *known;
    if (!Supports(m_requestFrameExtents))
        return {};
    RequestFrame(window);
    const auto deadline = std::chrono::steady_clock::now() + kFrameWait;
    // Polls the property every 5 ms, some 40 reads at most, and so takes no events from the queue.
    // A broken connection ends the loop early.
    while (!m_lost && std::chrono::steady_clock::now() < deadline) {
        if (const auto told = read())
            return *told;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

void X11WindowManager::Identify(::Window window, const std::string& program) {
    // XClassHint wants writable char pointers, so both strings are copied and must live until
    // XSetClassHint returns.
    std::string name = program;
    std::string windowClass = ProgramWindowClass(program);
    XClassHint hint;
    hint.res_name = name.data();
    hint.res_class = windowClass.data();
    XSetClassHint(m_display, window, &hint);
    // Xlib takes 32-bit property data as longs, so the address of a plain pid_t would not do.
    const long pid = static_cast<long>(::getpid());
    XChangeProperty(m_display, window, m_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // The process number means something on its machine only, which goes with it.
    char host[256] = {};
    // The last byte stays zero, so a host name that was cut short is still terminated.
    if (::gethostname(host, sizeof(host) - 1) == 0 && host[0]) {
        char* text = host;
        XTextProperty machine{};
        if (XStringListToTextProperty(&text, 1, &machine)) {
            XSetWMClientMachine(m_display, window, &machine);
            XFree(machine.value);
        }
    }
}

// The message carries up to two states, so both maximised directions change in one request. With
// one state the second is None, which is 0. Nothing is flushed here.
void X11WindowManager::ChangeState(::Window window, bool add, Atom first, Atom second) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = m_state;
    request.xclient.format = 32;
    request.xclient.data.l[0] = add ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    request.xclient.data.l[1] = static_cast<long>(first);
    request.xclient.data.l[2] = static_cast<long>(second);
    request.xclient.data.l[3] = 1; // asked by an application
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
}

// The earlier role counts only for a mapped window, where just the differences are requested.
void X11WindowManager::SetRole(::Window window, const WindowRole& role, const WindowRole& before,
                               bool mapped) {
    const Atom type = role.dialog ? m_typeDialog : m_typeNormal;
    XChangeProperty(m_display, window, m_windowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    if (!mapped) {
        // Read by the window manager when the window is mapped.
        std::vector<Atom> states;
        if (role.maximized) {
            states.push_back(m_stateMaximizedVert);
            states.push_back(m_stateMaximizedHorz);
        }
        if (role.modal)
            states.push_back(m_stateModal);
        // Written even when the list is empty, so that states from an earlier role do not linger.
        XChangeProperty(m_display, window, m_state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()),
                        static_cast<int>(states.size()));
        return;
    }
    if (role.maximized != before.maximized)
        ChangeState(window, role.maximized, m_stateMaximizedVert, m_stateMaximizedHorz);
    if (role.modal != before.modal)
        ChangeState(window, role.modal, m_stateModal);
}

// Maximised in one direction only counts as false; nullopt means the state property could not be
// read or is absent.
std::optional<bool> X11WindowManager::MaximizedState(::Window window) {
    const auto states = Cardinals(window, m_state, XA_ATOM, kMaxAtoms);
    if (!states)
        return std::nullopt;
    const auto has = [&](Atom state) {
        return std::find(states->begin(), states->end(), static_cast<long>(state)) != states->end();
    };
    return has(m_stateMaximizedVert) && has(m_stateMaximizedHorz);
}

void X11WindowManager::SetSizeHints(::Window window, const SizeHints& wanted) {
    XSizeHints hints{};
    // The window stands where the program put it, its frame around it (static gravity): a
    // window moved to where it was read to be stays there.
    hints.flags = USPosition | PPosition | PMinSize | PWinGravity;
    hints.x = wanted.position.x;
    hints.y = wanted.position.y;
    // Sizes below 1 are raised to 1, and the largest size is never less than the smallest:
    // smallest 300 with largest 200 gives a maximum of 300.
    hints.min_width = std::max<int>(1, wanted.smallest.cx);
    hints.min_height = std::max<int>(1, wanted.smallest.cy);
    hints.win_gravity = StaticGravity;
    if (wanted.largest) {
        hints.flags |= PMaxSize;
        hints.max_width = std::max<int>(hints.min_width, wanted.largest->cx);
        hints.max_height = std::max<int>(hints.min_height, wanted.largest->cy);
    }
    XSetWMNormalHints(m_display, window, &hints);
}

// Sends the request without checking for support, which callers can learn from ActivatesWindows.
// The window manager may decline, and no result is reported.
void X11WindowManager::RequestActivation(::Window window, Time userTime, ::Window current) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = m_activeWindow;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 1; // asked by an application
    request.xclient.data.l[1] = static_cast<long>(userTime);
    request.xclient.data.l[2] = static_cast<long>(current);
    XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
}

} // namespace ui::impl
