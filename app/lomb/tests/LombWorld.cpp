/*
 * Drives a built lomb from outside, as a user at a screen would: folders are laid out, the program
 * is spawned with its environment pointed at them, and keys and clicks are sent through XTest.
 * Input goes to whichever window has the keyboard, so each scripted sequence first waits for the
 * right window to hold the focus and only then types. Those waits poll every 50 ms up to 1200
 * times, and fixed pauses cover steps that show nothing to poll for. What happened is read back
 * from the standard error file, from window properties and from the pixels of a window.
 */
#include "LombWorld.h"

#include "platform/ui/tests/XvfbSupport.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#ifdef LOMB_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <thread>

namespace lombtest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The process id in the folder name keeps test processes running side by side apart. Two worlds of
// one name in the same process would share a folder, and the second would clear the first.
LombWorld::LombWorld(const std::string& name)
    : m_dir(fs::path(testing::TempDir()) / (name + "-" + std::to_string(getpid()))) {
    // An earlier run that was cut short may have left a folder of this name; its files must not
    // pass for this run's.
    fs::remove_all(m_dir);
    for (const char* folder : {"home", "user", "config", "data", "cache", "runtime", "cwd"})
        fs::create_directories(m_dir / folder);
    // A runtime folder only its owner may enter, as the desktop gives one.
    fs::permissions(m_dir / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    // Links rather than copies: removing the world later deletes the links and leaves the built
    // folders alone. A folder the build did not produce is skipped.
    for (const char* folder : {"sysdata", "Templet", "Samples", "dek", "zck", "report"})
        if (fs::exists(fs::path(LOMB_BIN_DIR) / folder))
            fs::create_directory_symlink(fs::path(LOMB_BIN_DIR) / folder, Home() / folder);
    // The registered report engine and designer, for the printing desk.
    for (const char* file : {"components.reg", "libfvegn30.so", "libfvdes30.so"})
        if (fs::exists(fs::path(LOMB_BIN_DIR) / file))
            fs::create_symlink(fs::path(LOMB_BIN_DIR) / file, Home() / file);
}

LombWorld::~LombWorld() {
    // With an error code given, a folder that cannot be removed does not throw out of the
    // destructor.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
}

// The returned process is the caller's to signal and wait for. Starts from one world share its
// folders, which is how a later start can find the copy of an estimate that an earlier one left.
pid_t LombWorld::Start(const std::vector<std::string>& arguments,
                       const std::vector<std::string>& variables) const {
    std::vector<std::string> args{LOMB_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env = variables;
    env.insert(env.end(), {"LOMB_HOME=" + Home().string(), "HOME=" + (m_dir / "user").string(),
                           "XDG_CONFIG_HOME=" + (m_dir / "config").string(),
                           "XDG_DATA_HOME=" + (m_dir / "data").string(),
                           "XDG_CACHE_HOME=" + (m_dir / "cache").string(),
                           "XDG_RUNTIME_DIR=" + (m_dir / "runtime").string(), "LOMB_SPLASH_MS=0"});
    // No input method of the desktop's unless the start names one.
    if (std::none_of(variables.begin(), variables.end(),
                     [](const std::string& entry) { return entry.rfind("XMODIFIERS=", 0) == 0; }))
        env.push_back("XMODIFIERS=@im=absent");
    xvfbtest::SpawnOptions options;
    options.errorsFile = (m_dir / "stderr.txt").string();
    options.directory = (m_dir / "cwd").string();
    return xvfbtest::Spawn(args, env, options);
}

std::string LombWorld::Errors() const {
    return xvfbtest::ReadAll((m_dir / "stderr.txt").string());
}

bool WaitForFile(const fs::path& file) {
    // 1200 rounds of 50 ms make the minute. The file's existence is all that is tested, not
    // whether it has been written to its end.
    for (int i = 0; i < 1200 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(50ms);
    return fs::exists(file);
}

// The file is read anew each round. The text comes back even when the wait ran out, so the caller
// has to look for what it wanted.
std::string WaitForErrors(const LombWorld& world, const std::string& text) {
    for (int i = 0; i < 1200 && world.Errors().find(text) == std::string::npos; ++i)
        std::this_thread::sleep_for(50ms);
    return world.Errors();
}

pid_t StartOnACopyOfTheSample(const LombWorld& world, const std::string& display) {
    // copy_file throws when the target exists, so this can be called once per world.
    fs::copy_file(world.Sample(), world.Dir() / "cwd/a.tnd");
    const fs::path picture = world.Dir() / "shown.png";
    const pid_t lomb =
        world.Start({"a.tnd"}, {"DISPLAY=" + display, "LOMB_SCREENSHOT=" + picture.string()});
    if (lomb <= 0 || !WaitForFile(picture)) {
        ADD_FAILURE() << "lomb did not show its main window\n" << world.Errors();
        return -1;
    }
    // A connection of its own, open just long enough to ask who has the keyboard; the picture
    // alone does not show that typing would arrive.
    Display* connection = XOpenDisplay(display.c_str());
    const bool typesThere = connection && WaitForKeyboard(connection, lomb);
    if (connection)
        XCloseDisplay(connection);
    if (!typesThere) {
        ADD_FAILURE() << "lomb never took the keyboard\n" << world.Errors();
        return -1;
    }
    return lomb;
}

// Failures come back as bracketed text in place of a name, so a comparison in a test fails with
// something readable.
std::string NameInTheCopy(const LombWorld& world) {
    const pid_t next = world.Start({}, {"LOMB_PRESENTER=null"});
    if (next <= 0)
        return "(no start)";
    const std::string offered = WaitForErrors(world, "副本时间");
    ::kill(next, SIGTERM);
    xvfbtest::WaitFor(next, 60s);
    const std::string label = "工程名称：";
    const size_t at = offered.find(label);
    if (at == std::string::npos)
        return "(nothing offered)\n" + offered;
    // The size is in bytes, 15 for the five UTF-8 characters of the label. Without a line end
    // after it, npos minus from is still a count past the end, and substr stops at the end of the
    // text.
    const size_t from = at + label.size();
    return offered.substr(from, offered.find('\n', from) - from);
}

void Key(Display* display, unsigned long keysym, bool down) {
#ifdef LOMB_HAVE_XTEST
    // A keycode names a physical key and carries no Shift, so a capital needs Shift held by the
    // caller.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down ? True : False, 0);
    // XSync sends the event and waits until the server has handled it; the pause then gives the
    // program time to react.
    XSync(display, False);
    std::this_thread::sleep_for(50ms);
#else
    (void)display, (void)keysym, (void)down;
#endif
}

void Chord(Display* display, const std::vector<unsigned long>& keysyms) {
    for (unsigned long keysym : keysyms)
        Key(display, keysym, true);
    // Reverse order lets a modifier given first stay down until the other keys are up.
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it)
        Key(display, *it, false);
}

void TypeText(Display* display, const std::string& text) {
    for (char c : text) {
        // For ASCII letters and digits the keysym's name is the character itself, so 'A' becomes
        // "a" pressed under Shift. Punctuation and spaces have longer names and are not found this
        // way. The cast keeps tolower defined for negative char values.
        const char lower[2] = {char(std::tolower(static_cast<unsigned char>(c))), 0};
        const KeySym key = XStringToKeysym(lower);
        if (std::isupper(static_cast<unsigned char>(c)))
            Chord(display, {XK_Shift_L, key});
        else
            Chord(display, {key});
    }
}

void ClickAt(Display* display, int x, int y, unsigned int button) {
#ifdef LOMB_HAVE_XTEST
    // Screen -1 stands for the screen the pointer is on. The pointer arrives before the button
    // goes down.
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XSync(display, False);
    std::this_thread::sleep_for(50ms);
    for (Bool down : {True, False}) {
        XTestFakeButtonEvent(display, button, down, 0);
        XSync(display, False);
        std::this_thread::sleep_for(50ms);
    }
#else
    (void)display, (void)x, (void)y, (void)button;
#endif
}

namespace {

// The window under `parent` whose _NET_WM_NAME (UTF-8, as Chinese titles are given) is the title.
::Window FindNamed(Display* display, ::Window parent, Atom name, Atom utf8,
                   const std::string& title) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    // The length counts 32-bit units, so up to 4096 bytes of title are read.
    if (XGetWindowProperty(display, parent, name, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &value) == Success &&
        value) {
        const bool same =
            format == 8 && title == std::string(reinterpret_cast<char*>(value), items);
        XFree(value);
        if (same)
            return parent;
    }
    ::Window root = 0, up = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count))
        return 0;
    ::Window found = 0;
    // Depth first, the parent tested before its children; the search stops at the first match.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = FindNamed(display, children[i], name, utf8, title);
    if (children)
        XFree(children);
    return found;
}

// The window that has the keyboard, or its nearest ancestor for which `is` holds; 0 for none.
::Window KeyboardWindow(Display* display, const std::function<bool(::Window)>& is) {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // None (0) and PointerRoot (1) are special focus values, not windows to query.
    while (focus > PointerRoot) {
        if (is(focus))
            return focus;
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, focus, &root, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        // The climb ends below the root: a top-level window that does not match means that none
        // does.
        if (parent == root)
            return 0;
        focus = parent;
    }
    return 0;
}

} // namespace

unsigned long WaitForTitled(Display* display, const std::string& title) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    for (int i = 0; i < 1200; ++i) {
        const ::Window window = FindNamed(display, DefaultRootWindow(display), name, utf8, title);
        // The focus may sit on a child window, so the titled window counts when it is the focus or
        // an ancestor of it.
        if (window && KeyboardWindow(display, [&](::Window w) { return w == window; }))
            return window;
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

bool WaitForKeyboard(Display* display, pid_t process) {
    auto ofProcess = [&](::Window window) {
        // The property must hold exactly one value, this process id; a window without it fails the
        // test and the climb goes on to its parent.
        return xvfbtest::PropertyItems(display, window, "_NET_WM_PID", XA_CARDINAL) ==
               std::vector<long>{process};
    };
    for (int i = 0; i < 1200; ++i) {
        if (KeyboardWindow(display, ofProcess))
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

void QuitThroughTheMenu(Display* display) {
    Key(display, XK_Alt_L, true);
    Key(display, XK_f, true);
    Key(display, XK_f, false);
    Key(display, XK_Alt_L, false);
    // The menu needs time to open, or the X would go to the window beneath it.
    std::this_thread::sleep_for(300ms);
    Key(display, XK_x, true);
    Key(display, XK_x, false);
}

bool FindSelectionBand(Display* display, unsigned long window, int fromPercent,
                       SelectionBand* band) {
    const xvfbtest::ScreenRect place = xvfbtest::OnScreen(display, window);
    const int width = int(place.right - place.left);
    const int height = int(place.bottom - place.top);
    // The window must be mapped and lie wholly on the screen, or the server answers with an error
    // instead of an image.
    XImage* image =
        XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    constexpr unsigned long kSelection = 0x3399FF;
    constexpr unsigned long kWhite = 0xFFFFFF;
    int found = 0, top = height, bottom = -1, rightmost = -1;
    // All pixels of the colour in the searched part merge into one bounding box, so fromPercent
    // has to leave other highlighted places out. At a width of 900 and 67 percent the search
    // starts at x = 603.
    for (int y = 0; y < height; ++y)
        for (int x = width * fromPercent / 100; x < width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == kSelection) {
                ++found;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                rightmost = std::max(rightmost, x);
            }
    // Fewer than 50 pixels count as no band, and *band is then left as it was. Rows 100 to 119
    // give the middle 109 and the height 20. If no white follows, whiteEnd equals right.
    if (found >= 50) {
        const int middle = (top + bottom) / 2;
        int white = rightmost;
        while (white + 1 < width && (XGetPixel(image, white + 1, middle) & 0xFFFFFF) == kWhite)
            ++white;
        band->right = int(place.left) + rightmost;
        band->middle = int(place.top) + middle;
        band->height = bottom - top + 1;
        band->whiteEnd = int(place.left) + white;
    }
    XDestroyImage(image);
    return found >= 50;
}

// True means that the keys were sent, not that the designer took the title. The title goes through
// TypeText, so it is limited to ASCII letters and digits.
bool DesignTheSummaryTitle(Display* display, const std::string& title, std::string* why,
                           bool confirm, int row) {
    Chord(display, {XK_Control_L, XK_p});
    if (!WaitForTitled(display, "报表打印")) {
        *why = "the printing desk did not open";
        return false;
    }
    // The report list has the keyboard on its first form; the designer's button is two Tabs on.
    std::this_thread::sleep_for(1s);
    // Down moves to the second form, the Tabs reach the button and Space presses it.
    for (KeySym key : {XK_Down, XK_Tab, XK_Tab, XK_space})
        Chord(display, {key});
    const ::Window designer = WaitForTitled(display, "报表设计器");
    if (!designer) {
        *why = "the designer did not open";
        return false;
    }
    std::this_thread::sleep_for(2s);
    // The Inspector takes the lower part of the designer's right third: a click where no row
    // stands gives it the keyboard, and the arrows walk its rows from the first.
    const xvfbtest::ScreenRect place = xvfbtest::OnScreen(display, designer);
    // In a 1200 by 800 window at the screen's origin this is the point (1020, 704).
    ClickAt(display, int(place.left + (place.right - place.left) * 85 / 100),
            int(place.top + (place.bottom - place.top) * 88 / 100));
    // The first Down lands on row 0, so row 5 takes six presses.
    for (int down = 0; down <= row; ++down)
        Chord(display, {XK_Down});
    std::this_thread::sleep_for(500ms);
    // The band the Inspector highlights its current row with, in the window's right third.
    SelectionBand band;
    if (!FindSelectionBand(display, designer, 67, &band)) {
        *why = "the Inspector shows no current row";
        return false;
    }
    // The row's value, right of its highlighted name, takes the typing.
    ClickAt(display, band.right + 40, band.middle);
    std::this_thread::sleep_for(500ms);
    // The old value is selected whole, so the typing replaces it.
    Chord(display, {XK_Control_L, XK_a});
    TypeText(display, title);
    if (confirm)
        Chord(display, {XK_Return});
    return true;
}

bool AddAColumnInTheReportGenerator(Display* display, std::string* why) {
    Chord(display, {XK_Alt_L, XK_f});
    std::this_thread::sleep_for(500ms);
    // 报表生成器... is the ninth command of the document's 文件 menu.
    for (int i = 0; i < 8; ++i)
        Chord(display, {XK_Down});
    Chord(display, {XK_Return});
    if (!WaitForTitled(display, "报表明细设置")) {
        *why = "the report generator did not open";
        return false;
    }
    std::this_thread::sleep_for(1s);
    // The tree has the keyboard, New file is the next stop; 表头 is the tree's last item, and
    // 新建子列 four stops after it (the panel stands disabled for the root items).
    Chord(display, {XK_Tab});
    Chord(display, {XK_space});
    std::this_thread::sleep_for(500ms);
    // Back from the New file button to the tree, where End picks the last item.
    Chord(display, {XK_Shift_L, XK_Tab});
    Chord(display, {XK_End});
    for (int i = 0; i < 4; ++i)
        Chord(display, {XK_Tab});
    Chord(display, {XK_space});
    return true;
}

} // namespace lombtest
