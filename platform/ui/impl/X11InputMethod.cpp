#include "platform/ui/impl/X11InputMethod.h"

#include "platform/base/Utf8.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <clocale>
#include <cstring>

namespace ui::impl {
namespace {

constexpr XIMStyle kOverTheSpot = XIMPreeditPosition | XIMStatusNothing;
constexpr XIMStyle kRootWindow = XIMPreeditNothing | XIMStatusNothing;
constexpr XIMStyle kNoFeedback = XIMPreeditNone | XIMStatusNone;

// Latin-1 (XLookupString without an input method) to UTF-8.
std::string Latin1ToUtf8(const char* text, int length) {
    std::string out;
    for (int i = 0; i < length; ++i)
        AppendUtf8(out, static_cast<unsigned char>(text[i]));
    return out;
}

short ToShort(LONG value) {
    return static_cast<short>(std::clamp<LONG>(value, -32768, 32767));
}

} // namespace

X11InputMethod::X11InputMethod(Display* display, ::Window root, const bool& lost,
                               std::function<void()> reopened)
    : m_display(display), m_lost(lost), m_reopened(std::move(reopened)) {
    // XIM needs a character-type locale; the numeric locale stays "C".
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (!ctype || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    m_client = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
    m_servers = XInternAtom(display, "XIM_SERVERS", False);
    if (!XSupportsLocale())
        return;
    if (!OpenNamed())
        OpenLocal();
}

X11InputMethod::~X11InputMethod() {
    // A broken connection allows nothing but closing it (the presenter does).
    if (m_lost)
        return;
    Close();
    if (m_fontSet)
        XFreeFontSet(m_display, m_fontSet);
    XDestroyWindow(m_display, m_client);
}

void X11InputMethod::RootPropertyChanged(Atom property) {
    // Input methods list themselves there as they start.
    if (property == m_servers && !m_named)
        m_started = true;
}

bool X11InputMethod::TakeUp() {
    if (!XSupportsLocale() || !(m_started || (m_lostNamed && !m_im)))
        return false;
    // Until another starts, keys go through the local input method (compose sequences).
    Close();
    if (!m_started || !OpenNamed())
        OpenLocal();
    m_started = false;
    m_lostNamed = false;
    if (m_reopened)
        m_reopened();
    if (m_keyboard)
        Focus(m_keyboard);
    return true;
}

bool X11InputMethod::OpenNamed() {
    XSetLocaleModifiers("");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
    if (!m_im)
        return false;
    XIMCallback destroyed;
    destroyed.client_data = reinterpret_cast<XPointer>(this);
    destroyed.callback = reinterpret_cast<XIMProc>(Destroyed);
    XSetIMValues(m_im, XNDestroyCallback, &destroyed, nullptr);
    CreateContext();
    m_named = m_ic != nullptr;
    return m_named;
}

void X11InputMethod::OpenLocal() {
    XSetLocaleModifiers("@im=none");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
    XSetLocaleModifiers("");
    if (m_im)
        CreateContext();
}

void X11InputMethod::Close() {
    m_closing = true;
    if (m_ic)
        XDestroyIC(m_ic);
    if (m_im)
        XCloseIM(m_im);
    m_closing = false;
    m_ic = nullptr;
    m_im = nullptr;
    m_named = false;
    m_style = 0;
    m_filterEvents = 0;
}

// The style the input method offers that the program prefers: over the spot, else the
// input method's own window, else no feedback at all.
XIMStyle X11InputMethod::ChooseStyle() {
    XIMStyles* styles = nullptr;
    if (XGetIMValues(m_im, XNQueryInputStyle, &styles, nullptr) || !styles)
        return kRootWindow;
    XIMStyle chosen = 0;
    for (unsigned short i = 0; i < styles->count_styles; ++i) {
        const XIMStyle style = styles->supported_styles[i];
        if (style == kOverTheSpot && FontSet())
            chosen = kOverTheSpot;
        else if (style == kRootWindow && chosen != kOverTheSpot)
            chosen = kRootWindow;
        else if (style == kNoFeedback && !chosen)
            chosen = kNoFeedback;
    }
    XFree(styles);
    return chosen;
}

XFontSet X11InputMethod::FontSet() {
    if (m_fontSet)
        return m_fontSet;
    // The input method draws with it only when it shows the text being composed in the
    // program's window; any font will do, a missing character set is no failure.
    char** missing = nullptr;
    int missingCount = 0;
    char* fallback = nullptr;
    m_fontSet = XCreateFontSet(
        m_display, "-*-*-medium-r-normal--16-*-*-*-*-*-*-*,-*-*-*-*-*-*-*-*-*-*-*-*-*-*", &missing,
        &missingCount, &fallback);
    if (missing)
        XFreeStringList(missing);
    return m_fontSet;
}

void X11InputMethod::CreateContext() {
    m_ic = nullptr;
    m_style = ChooseStyle();
    if (m_style == kOverTheSpot) {
        XPoint spot{0, 0};
        XVaNestedList preedit =
            XVaCreateNestedList(0, XNSpotLocation, &spot, XNFontSet, m_fontSet, nullptr);
        m_ic = XCreateIC(m_im, XNInputStyle, m_style, XNClientWindow, m_client, XNFocusWindow,
                         m_client, XNPreeditAttributes, preedit, nullptr);
        XFree(preedit);
        if (!m_ic)
            m_style = kRootWindow;
    }
    if (!m_ic && m_style)
        m_ic = XCreateIC(m_im, XNInputStyle, m_style, XNClientWindow, m_client, XNFocusWindow,
                         m_client, nullptr);
    if (!m_ic) {
        XCloseIM(m_im);
        m_im = nullptr;
    }
    m_filterEvents = 0;
    if (m_ic && XGetICValues(m_ic, XNFilterEvents, &m_filterEvents, nullptr))
        m_filterEvents = 0;
    m_focus = m_client;
    m_toldSpot = XPoint{-1, -1};
}

long X11InputMethod::EventMask() const {
    return m_ic ? m_filterEvents : 0;
}

bool X11InputMethod::OverTheSpot() const {
    return m_ic && m_style == kOverTheSpot;
}

void X11InputMethod::Focus(::Window window) {
    m_keyboard = window;
    if (!m_ic || m_keyboardLoops > 0)
        return;
    if (m_focus != window) {
        XSetICValues(m_ic, XNFocusWindow, window, nullptr);
        m_focus = window;
        m_toldSpot = XPoint{-1, -1};
    }
    TellSpot();
    XSetICFocus(m_ic);
}

void X11InputMethod::Unfocus(::Window window) {
    if (m_keyboard == window)
        m_keyboard = 0;
    if (m_ic && m_focus == window)
        XUnsetICFocus(m_ic);
}

void X11InputMethod::KeyboardLoop(bool running) {
    if (!running && m_keyboardLoops == 0)
        return;
    m_keyboardLoops += running ? 1 : -1;
    if (running && m_keyboardLoops == 1 && m_ic)
        XUnsetICFocus(m_ic);
    else if (!running && m_keyboardLoops == 0 && m_keyboard)
        Focus(m_keyboard);
}

void X11InputMethod::SetCaret(::Window window, const RECT& caret) {
    m_spots[window] = XPoint{ToShort(caret.left), ToShort(caret.bottom)};
    if (window == m_focus)
        TellSpot();
}

void X11InputMethod::Forget(::Window window) {
    m_spots.erase(window);
    if (m_keyboard == window)
        m_keyboard = 0;
    if (m_focus != window)
        return;
    m_focus = m_client;
    if (!m_ic)
        return;
    // The input context must not name a window that is gone.
    XUnsetICFocus(m_ic);
    XSetICValues(m_ic, XNFocusWindow, m_client, nullptr);
}

void X11InputMethod::TellSpot() {
    if (!OverTheSpot())
        return;
    const auto it = m_spots.find(m_focus);
    if (it == m_spots.end())
        return;
    XPoint spot = it->second;
    if (spot.x == m_toldSpot.x && spot.y == m_toldSpot.y)
        return;
    XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
    XSetICValues(m_ic, XNPreeditAttributes, preedit, nullptr);
    XFree(preedit);
    m_toldSpot = spot;
}

bool X11InputMethod::Filter(XEvent& event) {
    // Every key passes the input context where it is now, also a key the input method sent back
    // for a window the keyboard has left since, or that is gone (the Escape that closed a dialog,
    // released): Xlib marks a key sent back until it passes the input context, and while the mark
    // stays it takes the next key typed for that one, which then goes past the input method.
    ::Window through = None;
    if (m_ic && (event.type == KeyPress || event.type == KeyRelease))
        through = m_focus;
    return XFilterEvent(&event, through);
}

std::string X11InputMethod::Lookup(XKeyEvent& key, KeySym* sym) {
    *sym = NoSymbol;
    if (!m_ic) {
        char buffer[32];
        const int length = XLookupString(&key, buffer, sizeof(buffer), sym, nullptr);
        return Latin1ToUtf8(buffer, length);
    }
    char buffer[64];
    Status status = 0;
    int length = Xutf8LookupString(m_ic, &key, buffer, sizeof(buffer) - 1, sym, &status);
    if (status == XBufferOverflow) {
        std::string large(static_cast<size_t>(length) + 1, '\0');
        length = Xutf8LookupString(m_ic, &key, large.data(), length, sym, &status);
        large.resize(static_cast<size_t>(std::max(0, length)));
        return large;
    }
    if (status == XLookupChars || status == XLookupBoth)
        return std::string(buffer, static_cast<size_t>(std::max(0, length)));
    return {};
}

// The input method ended: Xlib frees its input method and input context once this returns.
void X11InputMethod::Destroyed(XIM, XPointer self, XPointer) {
    auto* method = reinterpret_cast<X11InputMethod*>(self);
    if (method->m_closing)
        return;
    method->m_im = nullptr;
    method->m_ic = nullptr;
    method->m_named = false;
    method->m_style = 0;
    method->m_filterEvents = 0;
    method->m_lostNamed = true;
}

} // namespace ui::impl
