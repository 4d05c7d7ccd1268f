#include "platform/ui/X11Presenter.h"

#include "platform/gdi/Image.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/XResources.h"
#include "platform/ui/impl/Core.h"
#include "platform/ui/impl/DialogHooks.h"
#include "platform/ui/impl/OverlayDrawing.h"
#include "platform/ui/impl/X11Clipboard.h"
#include "platform/ui/impl/X11InputMethod.h"
#include "platform/ui/impl/X11WindowManager.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

// Xlib's name for a query class; ours is the cursor shape of a handle (Cursor.h).
#undef CursorShape

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ui {
namespace {

int IgnoreXError(Display*, XErrorEvent* error) {
    // Requests on windows that went away meanwhile fail harmlessly; the rest is worth a line.
    if (error->error_code != BadWindow && error->error_code != BadMatch)
        std::fprintf(stderr, "X11 presenter: X error %d (request %d)\n", error->error_code,
                     error->request_code);
    return 0;
}

// Xlib's own handler of a broken connection ends the process. This one only says so and returns;
// Xlib then calls the display's exit handler, which for the presenter's display records the loss
// (X11Presenter::ConnectionLost) and for any other display ends the process as before.
int ReportBrokenConnection(Display* display) {
    std::fprintf(stderr, "the connection to the X server \"%s\" broke\n", DisplayString(display));
    return 0;
}

struct XWin {
    HWND hwnd = nullptr;
    ::Window window = 0;
    // Managed by the window manager (not a pop-up that bypasses it).
    bool managed = false;
    // Asked to be mapped (the window manager's business from then on) / mapped.
    bool shown = false;
    bool mapped = false;
    int width = 0;
    int height = 0;
    RECT dirty{0, 0, 0, 0};
    // What the window manager was told the window is, and the request that told it last (its
    // state changes reported before that request are past news).
    impl::WindowRole role;
    unsigned long roleSerial = 0;
};

UINT VirtualKeyFor(KeySym sym) {
    if (sym >= XK_a && sym <= XK_z)
        return static_cast<UINT>('A' + (sym - XK_a));
    if (sym >= XK_A && sym <= XK_Z)
        return static_cast<UINT>('A' + (sym - XK_A));
    if (sym >= XK_0 && sym <= XK_9)
        return static_cast<UINT>('0' + (sym - XK_0));
    if (sym >= XK_F1 && sym <= XK_F24)
        return static_cast<UINT>(VK_F1 + (sym - XK_F1));
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return static_cast<UINT>(VK_NUMPAD0 + (sym - XK_KP_0));
    switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return VK_TAB;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_space:
        return VK_SPACE;
    case XK_Left:
    case XK_KP_Left:
        return VK_LEFT;
    case XK_Right:
    case XK_KP_Right:
        return VK_RIGHT;
    case XK_Up:
    case XK_KP_Up:
        return VK_UP;
    case XK_Down:
    case XK_KP_Down:
        return VK_DOWN;
    case XK_Home:
    case XK_KP_Home:
        return VK_HOME;
    case XK_End:
    case XK_KP_End:
        return VK_END;
    case XK_Prior:
    case XK_KP_Prior:
        return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
        return VK_NEXT;
    case XK_Insert:
    case XK_KP_Insert:
        return VK_INSERT;
    case XK_Delete:
    case XK_KP_Delete:
        return VK_DELETE;
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return VK_MENU;
    case XK_Caps_Lock:
        return VK_CAPITAL;
    case XK_Num_Lock:
        return VK_NUMLOCK;
    case XK_Scroll_Lock:
        return VK_SCROLL;
    case XK_Pause:
        return VK_PAUSE;
    case XK_Print:
        return VK_SNAPSHOT;
    case XK_Menu:
        return VK_APPS;
    case XK_Super_L:
        return VK_LWIN;
    case XK_Super_R:
        return VK_RWIN;
    case XK_KP_Multiply:
        return VK_MULTIPLY;
    case XK_KP_Add:
        return VK_ADD;
    case XK_KP_Subtract:
        return VK_SUBTRACT;
    case XK_KP_Decimal:
        return VK_DECIMAL;
    case XK_KP_Divide:
        return VK_DIVIDE;
    case XK_semicolon:
        return VK_OEM_1;
    case XK_equal:
        return VK_OEM_PLUS;
    case XK_comma:
        return VK_OEM_COMMA;
    case XK_minus:
        return VK_OEM_MINUS;
    case XK_period:
        return VK_OEM_PERIOD;
    case XK_slash:
        return VK_OEM_2;
    case XK_grave:
        return VK_OEM_3;
    case XK_bracketleft:
        return VK_OEM_4;
    case XK_backslash:
        return VK_OEM_5;
    case XK_bracketright:
        return VK_OEM_6;
    case XK_apostrophe:
        return VK_OEM_7;
    default:
        return 0;
    }
}

unsigned CursorGlyph(WORD shape) {
    switch (shape) {
    case 32513:
        return XC_xterm;
    case 32514:
    case 32650:
        return XC_watch;
    case 32515:
        return XC_crosshair;
    case 32516:
        return XC_sb_up_arrow;
    case 32642:
        return XC_bottom_right_corner;
    case 32643:
        return XC_bottom_left_corner;
    case 32644:
        return XC_sb_h_double_arrow;
    case 32645:
        return XC_sb_v_double_arrow;
    case 32646:
        return XC_fleur;
    case 32648:
        return XC_X_cursor;
    case 32649:
        return XC_hand2;
    case 32651:
        return XC_question_arrow;
    case 32760: // drag and drop: move, copy, link
        return XC_fleur;
    case 32761:
        return XC_plus;
    case 32762:
        return XC_exchange;
    default:
        return XC_left_ptr;
    }
}

// The program's file name: the class its windows give the desktop.
std::string ProgramName() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "lomb";
    path[length] = '\0';
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

class X11Presenter : public Presenter {
public:
    explicit X11Presenter(Display* display) : m_display(display) {
        XSetErrorHandler(IgnoreXError);
        XSetIOErrorHandler(ReportBrokenConnection);
        XSetIOErrorExitHandler(display, ConnectionLost, this);
        m_screen = DefaultScreen(display);
        m_root = RootWindow(display, m_screen);
        m_putsPixels = TakesPixelsAsTheyAre(display, m_screen);
        Bool supported = False;
        XkbSetDetectableAutoRepeat(display, True, &supported);
        m_deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
        m_protocols = XInternAtom(display, "WM_PROTOCOLS", False);
        m_utf8 = XInternAtom(display, "UTF8_STRING", False);
        m_netWmName = XInternAtom(display, "_NET_WM_NAME", False);
        m_utility = XCreateSimpleWindow(display, m_root, -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(display, m_utility, PropertyChangeMask);
        m_clipboard = std::make_unique<impl::X11Clipboard>(display, m_utility, m_lost);
        m_manager = std::make_unique<impl::X11WindowManager>(display, m_root, m_lost);
        m_program = ProgramName();
        m_inputMethod = std::make_unique<impl::X11InputMethod>(
            display, m_lost,
            impl::X11InputMethod::Delivery{
                [this](XKeyEvent& key) { KeyFromInputMethod(key); },
                [this](const std::string& text) { TextFromInputMethod(text); },
                [](bool answers) { TellInputMethodAnswers(answers); }});
    }

    ~X11Presenter() override {
        // A broken connection allows nothing but closing it, which frees Xlib's memory.
        if (m_lost) {
            XCloseDisplay(m_display);
            return;
        }
        m_inputMethod.reset();
        for (auto& [window, entry] : m_windows)
            XDestroyWindow(m_display, window);
        for (auto& [glyph, cursor] : m_cursors)
            XFreeCursor(m_display, cursor);
        if (m_blankCursor)
            XFreeCursor(m_display, m_blankCursor);
        XDestroyWindow(m_display, m_utility);
        XCloseDisplay(m_display);
    }

    const char* Name() const override { return "x11"; }
    bool ScreenLost() const override { return m_lost; }
    int ScreenConnection() const override { return m_lost ? -1 : ConnectionNumber(m_display); }

    void Beep() override {
        if (m_lost)
            return;
        XBell(m_display, 0); // the bell at its configured volume
        XFlush(m_display);
    }

    SIZE ScreenSize() const override {
        return SIZE{DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
    }

    // The desktop's scale, as it stood when the connection opened.
    int ScreenDpi() const override {
        const char* resources = XResourceManagerString(m_display);
        return ScreenDpiFromResources(resources ? resources : "");
    }

    void KeyboardLoop(bool running) override {
        if (!m_lost)
            m_inputMethod->KeyboardLoop(running);
    }

    bool InputMethodAnswers() const override { return !m_lost && m_inputMethod->Ready(); }

    bool HoldsInput() const override {
        return !m_lost &&
               (!m_heldInput.empty() || m_inputMethod->KeysInFlight() || InputMethodSettling() > 0);
    }

    RECT WorkArea() override { return m_lost ? ScreenRect() : m_manager->WorkArea(); }

    RECT MaximizedWindowRect(HWND hwnd) override {
        const XWin* entry = Entry(hwnd);
        if (!entry || !entry->managed || !m_manager->MaximizesWindows())
            return ScreenRect();
        const RECT work = m_manager->WorkArea();
        const impl::FrameExtents frame = m_manager->Frame(entry->window);
        RECT inside{work.left + static_cast<LONG>(frame.left),
                    work.top + static_cast<LONG>(frame.top),
                    work.right - static_cast<LONG>(frame.right),
                    work.bottom - static_cast<LONG>(frame.bottom)};
        if (inside.right <= inside.left || inside.bottom <= inside.top)
            return work;
        return inside;
    }

    void WindowCreated(HWND hwnd) override {
        if (m_lost)
            return;
        RECT rect;
        GetWindowRect(hwnd, &rect);
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        XSetWindowAttributes attributes{};
        // Pop-ups without a caption (menus, drop-down lists, tooltips) bypass the window manager.
        const bool managed = !(style & WS_POPUP) || (style & WS_CAPTION) == WS_CAPTION;
        attributes.override_redirect = managed ? False : True;
        attributes.background_pixel = WhitePixel(m_display, m_screen);
        attributes.bit_gravity = NorthWestGravity;
        const int width = std::max<int>(1, rect.right - rect.left);
        const int height = std::max<int>(1, rect.bottom - rect.top);
        ::Window window = XCreateWindow(
            m_display, m_root, rect.left, rect.top, static_cast<unsigned>(width),
            static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
            CWOverrideRedirect | CWBackPixel | CWBitGravity, &attributes);
        XWin entry;
        entry.hwnd = hwnd;
        entry.window = window;
        entry.managed = managed;
        entry.width = width;
        entry.height = height;
        XSelectInput(m_display, window, EventMask());
        XSetWMProtocols(m_display, window, &m_deleteWindow, 1);
        m_manager->Identify(window, m_program);
        m_windows[window] = entry;
        m_byHandle[hwnd] = window;
        WindowTextChanged(hwnd);
        if (managed) {
            XWin& made = m_windows[window];
            DescribeToManager(made);
            // Known by the time the window is shown (maximised, or placed in the work area).
            m_manager->RequestFrame(window);
        }
        // Owned by its owner; and the owner of the windows made while it was being created (a
        // dialog made in its WM_CREATE), which got their X windows before it.
        if (const XWin* owner = Entry(GetWindow(hwnd, GW_OWNER)))
            XSetTransientForHint(m_display, window, owner->window);
        for (const auto& [ownedWindow, owned] : m_windows)
            if (GetWindow(owned.hwnd, GW_OWNER) == hwnd)
                XSetTransientForHint(m_display, ownedWindow, window);
    }

    void WindowShown(HWND hwnd, bool visible) override {
        XWin* entry = Entry(hwnd);
        if (!entry)
            return;
        if (visible) {
            // What the window manager reads when it takes the window: where it goes, what it
            // is, its sizes.
            if (entry->managed && !entry->shown) {
                PlaceInWorkArea(*entry);
                DescribeToManager(*entry);
            }
            entry->shown = true;
            XMapWindow(m_display, entry->window);
            Invalidate(*entry, RECT{0, 0, entry->width, entry->height});
            Restack(hwnd);
            if (entry->window == m_activeWanted && !entry->mapped)
                m_focusPending = true;
        } else {
            XUnmapWindow(m_display, entry->window);
            entry->shown = false;
            entry->mapped = false;
            if (entry->window == m_activeWanted)
                m_focusPending = false;
        }
    }

    void WindowRaised(HWND hwnd) override { Restack(hwnd); }

    void WindowMoved(HWND hwnd, const RECT& rect) override {
        XWin* entry = Entry(hwnd);
        if (!entry || m_applyingConfigure)
            return;
        entry->width = std::max<int>(1, rect.right - rect.left);
        entry->height = std::max<int>(1, rect.bottom - rect.top);
        // A window maximised or given its size again: the window manager hears of it first, and
        // of sizes that allow the new size.
        if (entry->managed)
            DescribeToManager(*entry);
        // A maximised window's place is the window manager's.
        if (entry->role.maximized && entry->shown)
            return;
        XMoveResizeWindow(m_display, entry->window, rect.left, rect.top,
                          static_cast<unsigned>(entry->width),
                          static_cast<unsigned>(entry->height));
    }

    void WindowTextChanged(HWND hwnd) override {
        XWin* entry = Entry(hwnd);
        if (!entry)
            return;
        const CString title = GetWindowText(hwnd);
        XChangeProperty(m_display, entry->window, m_netWmName, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.c_str()), title.GetLength());
        SetIcccmName(entry->window, title);
    }

    // WM_NAME for clients that read no _NET_WM_NAME: Latin-1 text as STRING, any other as compound
    // text, as ICCCM asks; UTF-8 bytes under the STRING type would read as mojibake.
    void SetIcccmName(::Window window, const CString& title) {
        char* text = const_cast<char*>(title.c_str());
        XTextProperty name{};
        const int unconverted =
            Xutf8TextListToTextProperty(m_display, &text, 1, XStdICCTextStyle, &name);
        if (unconverted == Success) {
            XSetWMName(m_display, window, &name);
            XFree(name.value);
            return;
        }
        if (unconverted > 0)
            XFree(name.value);
        // Text the locale cannot convert whole: the UTF-8 text under its own type, as toolkits
        // write it.
        XChangeProperty(m_display, window, XA_WM_NAME, m_utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.c_str()), title.GetLength());
    }

    void WindowActivated(HWND hwnd) override {
        XWin* entry = Entry(hwnd);
        if (!entry)
            return;
        m_activeWanted = entry->window;
        // The screen gave this window the keyboard already: nothing to ask for.
        if (m_focusArrived == entry->window) {
            m_focusPending = false;
            return;
        }
        // A window shown but not mapped yet gets the keyboard once it is (MapNotify).
        m_focusPending = !entry->mapped && IsWindowVisible(hwnd);
        if (entry->mapped)
            GiveFocus(entry->window);
    }

    void WindowDestroyed(HWND hwnd) override {
        if (m_lost)
            return;
        auto it = m_byHandle.find(hwnd);
        if (it == m_byHandle.end())
            return;
        auto entry = m_windows.find(it->second);
        if (entry != m_windows.end()) {
            m_inputMethod->Forget(entry->first);
            XDestroyWindow(m_display, entry->first);
            if (entry->first == m_activeWanted) {
                m_activeWanted = 0;
                m_focusPending = false;
            }
            if (entry->first == m_focusWindow)
                m_focusWindow = 0;
            m_windows.erase(entry);
        }
        m_byHandle.erase(it);
    }

    void SurfaceChanged(HWND hwnd, const RECT& area) override {
        if (XWin* entry = Entry(hwnd))
            Invalidate(*entry, area);
    }

    void Flush() override {
        for (auto& [window, entry] : m_windows) {
            if (m_lost)
                return;
            if (!entry.mapped || entry.dirty.right <= entry.dirty.left ||
                entry.dirty.bottom <= entry.dirty.top)
                continue;
            Present(entry);
        }
        if (!m_lost)
            XFlush(m_display);
    }

    void CaretMoved(HWND topLevel, const RECT& caret) override {
        if (const XWin* entry = Entry(topLevel))
            m_inputMethod->SetCaret(entry->window, caret);
    }

    void CursorChanged(HICON__* cursor) override {
        if (m_lost)
            return;
        ::Cursor shape = cursor ? GlyphCursor(CursorGlyph(CursorShape(cursor))) : BlankCursor();
        for (auto& [window, entry] : m_windows)
            XDefineCursor(m_display, window, shape);
        XFlush(m_display);
    }

    void CaptureChanged(HWND capture) override {
        if (m_lost)
            return;
        if (!capture) {
            XUngrabPointer(m_display, CurrentTime);
            return;
        }
        XWin* entry = Entry(GetAncestor(capture, GA_ROOT));
        if (!entry || !entry->mapped)
            return;
        XGrabPointer(m_display, entry->window, True,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    }

    void MoveCursor(POINT screen) override {
        if (m_lost)
            return;
        XWarpPointer(m_display, None, m_root, 0, 0, 0, 0, screen.x, screen.y);
        XFlush(m_display);
    }

    void SelectionOwned(Selection selection, bool owned) override {
        m_clipboard->Owned(selection, owned);
    }

    std::optional<ClipboardOffer> ForeignSelectionOffer(Selection selection) override {
        return m_clipboard->Offer(selection);
    }

    ClipboardReading ReadForeignSelection(Selection selection,
                                          const std::string& format) override {
        return m_clipboard->Read(selection, format);
    }

    bool Wait(long timeoutMs, std::span<pollfd> others) override {
        // Lost: the caller will find the null presenter in this one's place when it asks again.
        Flush();
        if (m_lost)
            return true;
        // One poll for the connection, the input method's and the other descriptors; events
        // Xlib or the input method already read need no waiting, but the others are still looked
        // at.
        const bool delivered = m_inputMethod->Dispatch();
        const bool replayed = ReplayHeldInput();
        const bool queued = delivered || replayed || (!m_lost && XPending(m_display) > 0);
        if (!m_lost) {
            std::vector<pollfd> descriptors(others.begin(), others.end());
            descriptors.push_back(pollfd{ConnectionNumber(m_display), POLLIN, 0});
            if (const int inputMethod = m_inputMethod->Descriptor(); inputMethod >= 0)
                descriptors.push_back(pollfd{inputMethod, POLLIN, 0});
            long wait = queued ? 0 : timeoutMs;
            // A transfer to another program that stalls is given up in time, and so is an input
            // method that does not answer.
            for (const long limit :
                 {m_clipboard->DropStalledTransfers(), m_inputMethod->MillisecondsToDeadline(),
                  InputMethodSettling()})
                if (limit >= 0 && (wait < 0 || limit < wait))
                    wait = limit;
            poll(descriptors.data(), descriptors.size(), wait < 0 ? -1 : static_cast<int>(wait));
            for (size_t i = 0; i < others.size(); ++i)
                others[i].revents = descriptors[i].revents;
        }
        while (!m_lost && XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            Handle(event);
        }
        if (!m_lost)
            m_inputMethod->Dispatch();
        ReplayHeldInput();
        Flush();
        return true;
    }

private:
    // Called by Xlib once the connection broke, inside whatever Xlib call noticed it. Returning
    // keeps the process alive; from then on the display is only closed (see the destructor).
    static void ConnectionLost(Display*, void* presenter) {
        static_cast<X11Presenter*>(presenter)->m_lost = true;
    }

    // The events every top-level X window selects.
    static long EventMask() {
        return ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
               PointerMotionMask | StructureNotifyMask | FocusChangeMask | EnterWindowMask |
               LeaveWindowMask | PropertyChangeMask;
    }

    // Where nothing is typed the input method has no say: the keys of a question's buttons
    // answer it, whatever the input method would compose of them.
    static bool FocusTypesText() {
        const HWND focus = GetFocus();
        if (!focus)
            return false;
        const LRESULT code = SendMessage(focus, WM_GETDLGCODE, 0, 0);
        return !(code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON |
                         DLGC_RADIOBUTTON | DLGC_STATIC));
    }

    // A key the input method sent back, or one it left unanswered: a plain key for its window.
    void KeyFromInputMethod(XKeyEvent& key) {
        m_fromInputMethod = std::chrono::steady_clock::now();
        if (m_lost || !EntryOf(key.window))
            return;
        Key(key);
    }

    void TextFromInputMethod(const std::string& text) {
        m_fromInputMethod = std::chrono::steady_clock::now();
        InputEvent input;
        input.kind = InputEvent::Kind::Text;
        input.text = text;
        PostInput(input);
    }

    // What an input method makes of keys may still come a moment after it answered the request
    // that followed them (fcitx5 works through the keys of a quick hand after that answer): its
    // input counts as settled once it has sent nothing for a while. The milliseconds left until
    // then (-1: settled).
    long InputMethodSettling() const {
        constexpr auto kSettle = std::chrono::milliseconds(500);
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            m_fromInputMethod + kSettle - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<long>(left.count()) : -1;
    }

    // Every top-level window hears that the input method stopped answering or answers again:
    // the application's frame tells the user.
    static void TellInputMethodAnswers(bool answers) {
        for (HWND hwnd : TopLevelWindows())
            PostMessage(hwnd, WM_INPUTMETHODNOTICE,
                        answers ? INPUTMETHOD_ANSWERS : INPUTMETHOD_NOTANSWERING, 0);
    }

    // What the window manager is told the window is: a dialog (an owned window, or one made from
    // a dialog template), modal while its own loop runs, maximised where the window manager
    // maximises windows.
    impl::WindowRole RoleOf(HWND hwnd) {
        impl::WindowRole role;
        role.dialog = GetWindow(hwnd, GW_OWNER) != nullptr || impl::DialogTemplateSize(hwnd);
        role.modal = impl::IsModalDialog(hwnd);
        role.maximized = IsZoomed(hwnd) && m_manager->MaximizesWindows();
        return role;
    }

    // Tells the window manager the window's sizes and what it is. The user resizes a window with
    // a sizing frame within the sizes the window asks for (WM_GETMINMAXINFO); any other keeps the
    // size the program gives it, unless maximised.
    void DescribeToManager(XWin& entry) {
        const HWND hwnd = entry.hwnd;
        const impl::WindowRole role = RoleOf(hwnd);
        RECT rect;
        GetWindowRect(hwnd, &rect);
        impl::SizeHints hints;
        hints.position = POINT{rect.left, rect.top};
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
        if ((style & WS_THICKFRAME) || role.maximized) {
            const MINMAXINFO sizes = QueryMinMaxInfo(hwnd);
            hints.smallest = SIZE{sizes.ptMinTrackSize.x, sizes.ptMinTrackSize.y};
            const SIZE screen = ScreenSize();
            if (sizes.ptMaxTrackSize.x < screen.cx || sizes.ptMaxTrackSize.y < screen.cy)
                hints.largest = SIZE{sizes.ptMaxTrackSize.x, sizes.ptMaxTrackSize.y};
        } else {
            hints.smallest = SIZE{rect.right - rect.left, rect.bottom - rect.top};
            hints.largest = hints.smallest;
        }
        m_manager->SetSizeHints(entry.window, hints);
        if (entry.shown && role.dialog == entry.role.dialog && role.modal == entry.role.modal &&
            role.maximized == entry.role.maximized)
            return;
        entry.roleSerial = NextRequest(m_display);
        m_manager->SetRole(entry.window, role, entry.role, entry.shown);
        entry.role = role;
    }

    // A window about to be shown under a window manager is moved, where it must be, so that its
    // frame lies in the work area: its title bar where the user can take it, nothing under a
    // panel. One larger than the work area keeps its top-left corner in it.
    void PlaceInWorkArea(XWin& entry) {
        if (IsZoomed(entry.hwnd) || !m_manager->Running())
            return;
        RECT rect;
        GetWindowRect(entry.hwnd, &rect);
        const RECT work = m_manager->WorkArea();
        const impl::FrameExtents frame = m_manager->Frame(entry.window);
        const LONG width = rect.right - rect.left;
        const LONG height = rect.bottom - rect.top;
        LONG left = std::min<LONG>(rect.left, work.right - static_cast<LONG>(frame.right) - width);
        left = std::max<LONG>(left, work.left + static_cast<LONG>(frame.left));
        LONG top = std::min<LONG>(rect.top, work.bottom - static_cast<LONG>(frame.bottom) - height);
        top = std::max<LONG>(top, work.top + static_cast<LONG>(frame.top));
        if (left == rect.left && top == rect.top)
            return;
        m_applyingConfigure = true;
        SetWindowPos(entry.hwnd, nullptr, left, top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        m_applyingConfigure = false;
        XMoveWindow(m_display, entry.window, left, top);
    }

    // The caret of the window with the keyboard, as the input method is to know it before a key
    // reaches it (its window may have moved since the caret did).
    void TellCaret(::Window window) {
        RECT caret;
        const HWND top = CaretInTopLevel(&caret);
        const XWin* entry = Entry(top);
        if (entry && entry->window == window)
            m_inputMethod->SetCaret(window, caret);
    }

    // Null for a window without an X window, and for every window once the connection broke: each
    // call that uses the display for a window starts here.
    XWin* Entry(HWND hwnd) {
        if (m_lost)
            return nullptr;
        auto it = m_byHandle.find(hwnd);
        if (it == m_byHandle.end())
            return nullptr;
        auto entry = m_windows.find(it->second);
        return entry == m_windows.end() ? nullptr : &entry->second;
    }

    XWin* EntryOf(::Window window) {
        auto it = m_windows.find(window);
        return it == m_windows.end() ? nullptr : &it->second;
    }

    // Puts the window on top of the screen's windows, then the windows in front of it in the
    // window list (from the nearest up) on top again: the screen stacks them as the list does.
    void Restack(HWND hwnd) {
        const XWin* raised = Entry(hwnd);
        if (!raised)
            return;
        XRaiseWindow(m_display, raised->window);
        const std::vector<HWND> frontToBack = TopLevelWindows();
        auto at = std::find(frontToBack.begin(), frontToBack.end(), hwnd);
        while (at != frontToBack.begin()) {
            --at;
            const XWin* above = Entry(*at);
            if (above && IsWindowVisible(*at))
                XRaiseWindow(m_display, above->window);
        }
    }

    // A click in the active window while another program has the keyboard gives the window the
    // keyboard again, as the click that activates any other window does (SetActiveWindow asks for
    // it). A window manager gives the keyboard on a click itself, before the click arrives; with
    // none, nothing else would, and the keys typed next would go to the other program.
    void KeyboardFollowsClick(const XWin& entry) {
        const HWND hwnd = entry.hwnd;
        if (!entry.managed || !entry.mapped || m_focusWindow == entry.window ||
            GetActiveWindow() != hwnd || !IsWindowEnabled(hwnd))
            return;
        GiveFocus(entry.window);
    }

    // Gives the window the keyboard. A window manager that activates windows on request is asked
    // to (it also raises the window and may refuse a program the user is not working with); with
    // no window manager the keyboard is set directly.
    void GiveFocus(::Window window) {
        m_focusSerial = NextRequest(m_display);
        if (!m_manager->ActivatesWindows()) {
            XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
            return;
        }
        m_manager->RequestActivation(window, m_userTime, m_focusWindow);
    }

    static void Invalidate(XWin& entry, const RECT& area) {
        RECT& d = entry.dirty;
        if (d.right <= d.left || d.bottom <= d.top) {
            d = area;
            return;
        }
        d.left = std::min(d.left, area.left);
        d.top = std::min(d.top, area.top);
        d.right = std::max(d.right, area.right);
        d.bottom = std::max(d.bottom, area.bottom);
    }

    // Puts the painted surface and the overlay of the dirty area on the X window.
    void Present(XWin& entry) {
        RECT area = entry.dirty;
        entry.dirty = RECT{0, 0, 0, 0};
        std::shared_ptr<gdi::Image> surface = TopLevelSurface(entry.hwnd);
        if (!surface)
            return;
        area.left = std::max(0L, static_cast<long>(area.left));
        area.top = std::max(0L, static_cast<long>(area.top));
        area.right = std::min<LONG>(area.right, surface->Width());
        area.bottom = std::min<LONG>(area.bottom, surface->Height());
        if (area.right <= area.left || area.bottom <= area.top)
            return;
        std::shared_ptr<gdi::Image> part = surface->Copy(area);
        if (!part)
            return;
        impl::DrawOverlay(entry.hwnd, part, POINT{-area.left, -area.top});
        if (m_putsPixels) {
            PutPixels(entry.window, *part, POINT{area.left, area.top});
            return;
        }
        Visual* visual = DefaultVisual(m_display, m_screen);
        cairo_surface_t* target =
            cairo_xlib_surface_create(m_display, entry.window, visual, entry.width, entry.height);
        cairo_t* cr = cairo_create(target);
        cairo_set_source_surface(cr, part->Surface(), area.left, area.top);
        cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target);
        cairo_surface_destroy(target);
    }

    // Puts the opaque picture on the window as it is, in a request that waits for no answer: a
    // connection that breaks meanwhile ends in the exit handler, and the call returns. (Drawn
    // through cairo, a large picture goes through shared memory, and cairo waits for the server
    // to say it took it: for ever, once the server is gone.)
    void PutPixels(::Window window, const gdi::Image& picture, POINT at) {
        cairo_surface_t* pixels = picture.Surface();
        cairo_surface_flush(pixels);
        XImage* image = XCreateImage(
            m_display, DefaultVisual(m_display, m_screen), DefaultDepth(m_display, m_screen),
            ZPixmap, 0, reinterpret_cast<char*>(cairo_image_surface_get_data(pixels)),
            static_cast<unsigned>(picture.Width()), static_cast<unsigned>(picture.Height()), 32,
            cairo_image_surface_get_stride(pixels));
        if (!image)
            return;
        // cairo's pixels are 32-bit words in the machine's order; Xlib swaps them for a server
        // of the other order.
        const uint32_t one = 1;
        image->byte_order = *reinterpret_cast<const unsigned char*>(&one) ? LSBFirst : MSBFirst;
        XPutImage(m_display, window, DefaultGC(m_display, m_screen), image, 0, 0, at.x, at.y,
                  static_cast<unsigned>(picture.Width()), static_cast<unsigned>(picture.Height()));
        image->data = nullptr; // cairo's
        XDestroyImage(image);
    }

    // Whether the screen takes cairo's opaque pixels as they are: 24-bit true colour, red highest,
    // in 32-bit pixels (every usual server); other screens are drawn to through cairo.
    static bool TakesPixelsAsTheyAre(Display* display, int screen) {
        const Visual* visual = DefaultVisual(display, screen);
        const int depth = DefaultDepth(display, screen);
        if (visual->c_class != TrueColor || visual->red_mask != 0xff0000 ||
            visual->green_mask != 0xff00 || visual->blue_mask != 0xff || depth != 24)
            return false;
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
        bool wide = false;
        for (int i = 0; formats && i < count; ++i)
            if (formats[i].depth == depth)
                wide = formats[i].bits_per_pixel == 32;
        if (formats)
            XFree(formats);
        return wide;
    }

    ::Cursor GlyphCursor(unsigned glyph) {
        auto it = m_cursors.find(glyph);
        if (it != m_cursors.end())
            return it->second;
        ::Cursor cursor = XCreateFontCursor(m_display, glyph);
        m_cursors[glyph] = cursor;
        return cursor;
    }

    ::Cursor BlankCursor() {
        if (m_blankCursor)
            return m_blankCursor;
        static const char empty[1] = {0};
        Pixmap pixmap = XCreateBitmapFromData(m_display, m_root, empty, 1, 1);
        XColor black{};
        m_blankCursor = XCreatePixmapCursor(m_display, pixmap, pixmap, &black, &black, 0, 0);
        XFreePixmap(m_display, pixmap);
        return m_blankCursor;
    }

    // Input the user gave after keys the input method has not answered yet waits for what it
    // makes of them: a click into another box, or a move of the keyboard to another window, must
    // not come before the text of the keys typed ahead of it. The input method answers within a
    // moment, or is given up within its limit, and the held input follows in the order given.
    static bool IsUserInput(int type) {
        switch (type) {
        case KeyPress:
        case KeyRelease:
        case ButtonPress:
        case ButtonRelease:
        case MotionNotify:
        case EnterNotify:
        case LeaveNotify:
        case FocusIn:
        case FocusOut:
            return true;
        default:
            return false;
        }
    }

    bool HoldsBack(const XEvent& event) const {
        if (!IsUserInput(event.type))
            return false;
        if (!m_heldInput.empty())
            return true;
        // Keys follow keys through the input method in order.
        const bool key = event.type == KeyPress || event.type == KeyRelease;
        return !key && m_inputMethod->KeysInFlight();
    }

    // True when held input was handled.
    bool ReplayHeldInput() {
        bool replayed = false;
        while (!m_lost && !m_heldInput.empty() && !m_inputMethod->KeysInFlight()) {
            XEvent event = m_heldInput.front();
            m_heldInput.pop_front();
            m_replaying = true;
            Process(event);
            m_replaying = false;
            replayed = true;
        }
        if (m_lost)
            m_heldInput.clear();
        return replayed;
    }

    void Handle(XEvent& event) {
        if (HoldsBack(event)) {
            m_heldInput.push_back(event);
            return;
        }
        Process(event);
    }

    void Process(XEvent& event) {
        // The input method places what it shows by the caret as it is when the key reaches it.
        if (event.type == KeyPress)
            TellCaret(event.xkey.window);
        if ((event.type == KeyPress || event.type == KeyRelease) && EntryOf(event.xkey.window) &&
            m_inputMethod->TakeKey(event.xkey, FocusTypesText())) {
            m_userTime = event.xkey.time;
            return;
        }
        if (m_inputMethod->Filter(event))
            return;
        if (m_clipboard->Handle(event))
            return;
        XWin* entry = EntryOf(event.xany.window);
        if (!entry)
            return;
        const HWND hwnd = entry->hwnd;
        switch (event.type) {
        case Expose:
            Invalidate(*entry,
                       RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                            event.xexpose.y + event.xexpose.height});
            break;
        case MapNotify:
            entry->mapped = true;
            Invalidate(*entry, RECT{0, 0, entry->width, entry->height});
            if (m_activeWanted == entry->window && m_focusPending) {
                m_focusPending = false;
                GiveFocus(entry->window);
            }
            break;
        case UnmapNotify:
            entry->mapped = false;
            break;
        case ConfigureNotify: {
            int x = 0;
            int y = 0;
            ::Window child = 0;
            // A round trip: when the connection breaks here, there is no place to apply.
            if (!XTranslateCoordinates(m_display, entry->window, m_root, 0, 0, &x, &y, &child) ||
                m_lost)
                break;
            entry->width = event.xconfigure.width;
            entry->height = event.xconfigure.height;
            RECT rect;
            GetWindowRect(hwnd, &rect);
            const bool sized = rect.right - rect.left != entry->width ||
                               rect.bottom - rect.top != entry->height;
            if (rect.left != x || rect.top != y || sized) {
                m_applyingConfigure = true;
                SetWindowPos(hwnd, nullptr, x, y, entry->width, entry->height,
                             SWP_NOZORDER | SWP_NOACTIVATE);
                m_applyingConfigure = false;
            }
            // Laid out anew, the window may need other sizes.
            if (sized && entry->managed && IsWindow(hwnd))
                DescribeToManager(*entry);
            break;
        }
        case FocusIn:
            TellCaret(entry->window);
            m_inputMethod->Focus(entry->window);
            m_focusWindow = entry->window;
            // The keyboard given to a window by the user or the window manager activates it;
            // a focus change the server made before it took our latest request is past news:
            // acting on it would take the activation back from the window activated since.
            if (m_focusPending || event.xfocus.serial < m_focusSerial)
                break;
            if (GetActiveWindow() != hwnd && IsWindowEnabled(hwnd) &&
                !(GetWindowLongPtr(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
                m_focusArrived = entry->window;
                SetActiveWindow(hwnd);
                m_focusArrived = 0;
            }
            break;
        case FocusOut:
            m_inputMethod->Unfocus(entry->window);
            if (m_focusWindow == entry->window)
                m_focusWindow = 0;
            break;
        case PropertyNotify:
            // The window manager maximised the window or gave it its size again (the user's
            // double click on the title bar); its own change of state, asked since, is not undone.
            if (event.xproperty.atom == m_manager->StateAtom() && entry->shown &&
                event.xproperty.serial >= entry->roleSerial) {
                const std::optional<bool> maximized = m_manager->MaximizedState(entry->window);
                if (maximized && *maximized != entry->role.maximized) {
                    entry->role.maximized = *maximized;
                    impl::SetMaximizedByScreen(hwnd, *maximized);
                }
            }
            break;
        case ClientMessage:
            if (static_cast<Atom>(event.xclient.message_type) == m_protocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow &&
                IsWindowEnabled(hwnd))
                PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case MotionNotify: {
            // Only the latest of a run of moves matters; a move held back keeps its place among
            // the input held with it.
            while (!m_replaying && NextIsMoveOn(event.xany.window))
                XNextEvent(m_display, &event);
            InputEvent input;
            input.kind = InputEvent::Kind::MouseMove;
            input.screen = POINT{event.xmotion.x_root, event.xmotion.y_root};
            PostInput(input);
            break;
        }
        case ButtonPress:
        case ButtonRelease:
            m_userTime = event.xbutton.time;
            if (event.type == ButtonPress && event.xbutton.button <= 3)
                KeyboardFollowsClick(*entry);
            Button(event.xbutton);
            break;
        case KeyPress:
        case KeyRelease:
            m_userTime = event.xkey.time;
            Key(event.xkey);
            break;
        default:
            break;
        }
    }

    // Whether the next event waiting is a move on the same window. A move beyond other input is
    // not taken ahead of it: the pointer would seem to leave a button before its release, and
    // the click would be dropped, or move to another menu before the click on an item; the
    // moves after a press are a drag's, and must not come before the press.
    bool NextIsMoveOn(::Window window) {
        if (m_lost || XEventsQueued(m_display, QueuedAfterReading) == 0)
            return false;
        if (m_lost) // the read found the connection broken
            return false;
        XEvent next;
        XPeekEvent(m_display, &next);
        return next.type == MotionNotify && next.xany.window == window;
    }

    // A modifier let go while another client held the keyboard (a window manager that grabs it
    // for its own Alt+F4 until the keys are up) never comes here as a release, and would stay
    // down for good: the state a key or button event carries says which modifiers are held, and
    // one posted down that is not held any more is posted up first.
    void ReleaseModifiersLetGo(unsigned int held, UINT eventKey) {
        for (size_t i = 0; i < kModifiers.size(); ++i) {
            const auto [key, mask] = kModifiers[i];
            if (!m_modifierDown[i] || key == eventKey || (held & mask))
                continue;
            m_modifierDown[i] = false;
            InputEvent release;
            release.kind = InputEvent::Kind::KeyUp;
            release.virtualKey = key;
            PostInput(release);
        }
    }

    void NoteModifier(const InputEvent& input) {
        for (size_t i = 0; i < kModifiers.size(); ++i)
            if (kModifiers[i].first == input.virtualKey)
                m_modifierDown[i] = input.kind == InputEvent::Kind::KeyDown;
    }

    void Button(const XButtonEvent& button) {
        ReleaseModifiersLetGo(button.state, 0);
        InputEvent input;
        input.screen = POINT{button.x_root, button.y_root};
        const bool press = button.type == ButtonPress;
        if (button.button >= 4 && button.button <= 7) {
            if (!press)
                return;
            input.kind =
                button.button <= 5 ? InputEvent::Kind::Wheel : InputEvent::Kind::HorizontalWheel;
            input.wheelDelta =
                (button.button == 4 || button.button == 7) ? WHEEL_DELTA : -WHEEL_DELTA;
            PostInput(input);
            return;
        }
        if (button.button > 3)
            return;
        input.kind = press ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        input.button = button.button == 1 ? 0 : button.button == 3 ? 1 : 2;
        PostInput(input);
    }

    void Key(XKeyEvent& key) {
        InputEvent input;
        input.scanCode = key.keycode;
        const KeySym base = XLookupKeysym(&key, 0);
        input.virtualKey = VirtualKeyFor(base);
        ReleaseModifiersLetGo(key.state, input.virtualKey);
        if (key.type == KeyRelease) {
            if (!input.virtualKey)
                return;
            input.kind = InputEvent::Kind::KeyUp;
            NoteModifier(input);
            PostInput(input);
            return;
        }
        KeySym sym = NoSymbol;
        std::string text = m_inputMethod->Lookup(key, &sym);
        if (text.size() == 1 && static_cast<unsigned char>(text[0]) == 0x7F)
            text.clear(); // Delete types nothing
        if (!input.virtualKey) {
            // Text without a key of its own: an input method's commit.
            if (text.empty())
                return;
            input.kind = InputEvent::Kind::Text;
            input.text = std::move(text);
            PostInput(input);
            return;
        }
        input.kind = InputEvent::Kind::KeyDown;
        input.text = std::move(text);
        NoteModifier(input);
        PostInput(input);
    }

    Display* m_display;
    int m_screen = 0;
    ::Window m_root = 0;
    ::Window m_utility = 0;
    Atom m_deleteWindow = 0;
    Atom m_protocols = 0;
    Atom m_utf8 = 0;
    Atom m_netWmName = 0;
    bool m_lost = false;
    bool m_putsPixels = false; // the screen takes cairo's pixels as they are (PutPixels)
    std::string m_program;
    std::unique_ptr<impl::X11Clipboard> m_clipboard;
    std::unique_ptr<impl::X11WindowManager> m_manager;
    std::unique_ptr<impl::X11InputMethod> m_inputMethod;
    // Input waiting for the input method's answer to the keys typed before it (HoldsBack).
    std::deque<XEvent> m_heldInput;
    // The modifiers and the state bit of each; which of them were last posted down.
    static constexpr std::array<std::pair<UINT, unsigned int>, 3> kModifiers{
        {{VK_MENU, Mod1Mask}, {VK_CONTROL, ControlMask}, {VK_SHIFT, ShiftMask}}};
    std::array<bool, kModifiers.size()> m_modifierDown{};
    // When the input method last sent a key or text (InputMethodSettling).
    std::chrono::steady_clock::time_point m_fromInputMethod;
    bool m_replaying = false;
    bool m_applyingConfigure = false;
    // The window activated last, whether the keyboard is still to be given to it once it is
    // mapped, and the request that gave it.
    ::Window m_activeWanted = 0;
    bool m_focusPending = false;
    unsigned long m_focusSerial = 0;
    // The window the server last gave the keyboard to, the window whose FocusIn is activating it
    // now, and the time of the user's latest key or button (the window manager weighs a request
    // by it).
    ::Window m_focusWindow = 0;
    ::Window m_focusArrived = 0;
    Time m_userTime = CurrentTime;
    std::map<::Window, XWin> m_windows;
    std::unordered_map<HWND, ::Window> m_byHandle;
    std::map<unsigned, ::Cursor> m_cursors;
    ::Cursor m_blankCursor = 0;
};

} // namespace

std::unique_ptr<Presenter> CreateX11Presenter(const char* display) {
    Display* connection = XOpenDisplay(display);
    if (!connection)
        return nullptr;
    auto presenter = std::make_unique<X11Presenter>(connection);
    // Windows that exist already get their X windows now.
    for (HWND hwnd : TopLevelWindows()) {
        presenter->WindowCreated(hwnd);
        if (IsWindowVisible(hwnd))
            presenter->WindowShown(hwnd, true);
    }
    return presenter;
}

} // namespace ui
