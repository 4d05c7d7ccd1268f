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
    Open();
}

X11InputMethod::~X11InputMethod() {
    // A broken connection allows nothing but closing it (the presenter does).
    if (m_lost)
        return;
    if (m_watching)
        XUnregisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr, Instantiated,
                                         reinterpret_cast<XPointer>(this));
    Close();
    if (m_fontSet)
        XFreeFontSet(m_display, m_fontSet);
    XDestroyWindow(m_display, m_client);
}

void X11InputMethod::Open() {
    if (!XSupportsLocale())
        return;
    XSetLocaleModifiers("");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
    if (m_im) {
        XIMCallback destroyed;
        destroyed.client_data = reinterpret_cast<XPointer>(this);
        destroyed.callback = reinterpret_cast<XIMProc>(Destroyed);
        XSetIMValues(m_im, XNDestroyCallback, &destroyed, nullptr);
    } else {
        // The input method the user named is not running (yet): keys go through the local one
        // until it starts.
        Watch();
        XSetLocaleModifiers("@im=none");
        m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
        if (!m_im)
            return;
    }
    XIMStyles* styles = nullptr;
    if (XGetIMValues(m_im, XNQueryInputStyle, &styles, nullptr) || !styles) {
        m_style = kRootWindow;
    } else {
        m_style = 0;
        for (unsigned short i = 0; i < styles->count_styles; ++i) {
            const XIMStyle style = styles->supported_styles[i];
            if (style == kOverTheSpot && FontSet())
                m_style = kOverTheSpot;
            else if (style == kRootWindow && m_style != kOverTheSpot)
                m_style = kRootWindow;
            else if (style == kNoFeedback && !m_style)
                m_style = kNoFeedback;
        }
        XFree(styles);
    }
    CreateContext();
    if (!m_ic)
        Close();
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
    m_style = 0;
    m_filterEvents = 0;
}

XFontSet X11InputMethod::FontSet() {
    if (m_fontSet)
        return m_fontSet;
    // The input method draws with it only when it shows the text being composed in the
    // program's window; any font will do, a missing character set is no failure.
    char** missing = nullptr;
    int missingCount = 0;
    char* fallback = nullptr;
    m_fontSet = XCreateFontSet(m_display, "-*-*-medium-r-normal--16-*-*-*-*-*-*-*,-*-*-*-*-*-*-*-*-*-*-*-*-*-*",
                               &missing, &missingCount, &fallback);
    if (missing)
        XFreeStringList(missing);
    return m_fontSet;
}

void X11InputMethod::CreateContext() {
    m_ic = nullptr;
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
    if (!m_ic)
        m_ic = XCreateIC(m_im, XNInputStyle, m_style, XNClientWindow, m_client, XNFocusWindow,
                         m_client, nullptr);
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
    if (!m_ic)
        return;
    if (m_focus != window) {
        XSetICValues(m_ic, XNFocusWindow, window, nullptr);
        m_focus = window;
        m_toldSpot = XPoint{-1, -1};
    }
    m_hasKeyboard = true;
    TellSpot();
    XSetICFocus(m_ic);
}

void X11InputMethod::Unfocus(::Window window) {
    if (m_focus != window)
        return;
    m_hasKeyboard = false;
    if (m_ic)
        XUnsetICFocus(m_ic);
}

void X11InputMethod::SetCaret(::Window window, const RECT& caret) {
    m_spots[window] = XPoint{ToShort(caret.left), ToShort(caret.bottom)};
    if (window == m_focus)
        TellSpot();
}

void X11InputMethod::Forget(::Window window) {
    m_spots.erase(window);
    if (m_focus != window)
        return;
    m_hasKeyboard = false;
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

void X11InputMethod::Watch() {
    if (m_watching)
        return;
    // Watches for the input method the user named (XMODIFIERS).
    XSetLocaleModifiers("");
    m_watching = XRegisterIMInstantiateCallback(m_display, nullptr, nullptr, nullptr,
                                                Instantiated, reinterpret_cast<XPointer>(this));
}

// The input method ended: its input method and input context are no longer valid (Xlib frees
// them), and a new one is waited for.
void X11InputMethod::Destroyed(XIM, XPointer self, XPointer) {
    auto* method = reinterpret_cast<X11InputMethod*>(self);
    if (method->m_closing)
        return;
    method->m_im = nullptr;
    method->m_ic = nullptr;
    method->m_style = 0;
    method->m_filterEvents = 0;
    method->Watch();
}

// An input method started: it replaces the local one, or the one that ended.
void X11InputMethod::Instantiated(Display*, XPointer self, XPointer) {
    auto* method = reinterpret_cast<X11InputMethod*>(self);
    XUnregisterIMInstantiateCallback(method->m_display, nullptr, nullptr, nullptr, Instantiated,
                                     self);
    method->m_watching = false;
    const ::Window focus = method->m_focus;
    const bool hadKeyboard = method->m_hasKeyboard;
    method->Close();
    method->Open();
    if (method->m_reopened)
        method->m_reopened();
    if (hadKeyboard && focus != method->m_client)
        method->Focus(focus);
}

} // namespace ui::impl
