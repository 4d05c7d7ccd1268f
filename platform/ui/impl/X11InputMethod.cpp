#include "platform/ui/impl/X11InputMethod.h"

#include "platform/base/Utf8.h"

#include <X11/Xutil.h>
#include <xcb-imdkit/encoding.h>
#include <xcb-imdkit/imclient.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace ui::impl {
namespace {

using Clock = std::chrono::steady_clock;

constexpr XIMStyle kRootWindow = XIMPreeditNothing | XIMStatusNothing;
constexpr XIMStyle kNoFeedback = XIMPreeditNone | XIMStatusNone;
// The styles asked of the input method: over the spot (it opens its candidates where it is told
// the caret is), else its own window.
constexpr uint32_t kRemoteOverTheSpot = XIMPreeditPosition | XIMStatusNothing;
constexpr uint32_t kRemoteRootWindow = XIMPreeditNothing | XIMStatusNothing;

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

// The input method the user named (XMODIFIERS "@im=NAME"): empty for whichever runs, nothing at
// all for the local one.
std::optional<std::string> NamedInputMethod() {
    const char* modifiers = std::getenv("XMODIFIERS");
    if (!modifiers || std::strncmp(modifiers, "@im=", 4) != 0)
        return std::string();
    std::string name = modifiers + 4;
    name = name.substr(0, name.find('@'));
    if (name == "none" || name == "local")
        return std::nullopt;
    return name;
}

xcb_key_press_event_t ToWire(const XKeyEvent& key) {
    xcb_key_press_event_t wire{};
    wire.response_type = key.type == KeyPress ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    wire.detail = static_cast<xcb_keycode_t>(key.keycode);
    wire.sequence = static_cast<uint16_t>(key.serial);
    wire.time = static_cast<xcb_timestamp_t>(key.time);
    wire.root = static_cast<xcb_window_t>(key.root);
    wire.event = static_cast<xcb_window_t>(key.window);
    wire.child = static_cast<xcb_window_t>(key.subwindow);
    wire.root_x = static_cast<int16_t>(key.x_root);
    wire.root_y = static_cast<int16_t>(key.y_root);
    wire.event_x = static_cast<int16_t>(key.x);
    wire.event_y = static_cast<int16_t>(key.y);
    wire.state = static_cast<uint16_t>(key.state);
    wire.same_screen = key.same_screen ? 1 : 0;
    return wire;
}

XKeyEvent FromWire(const xcb_key_press_event_t& wire, Display* display) {
    XKeyEvent key{};
    key.type = (wire.response_type & 0x7F) == XCB_KEY_PRESS ? KeyPress : KeyRelease;
    key.serial = wire.sequence;
    key.display = display;
    key.window = wire.event;
    key.root = wire.root;
    key.subwindow = wire.child;
    key.time = wire.time;
    key.x = wire.event_x;
    key.y = wire.event_y;
    key.x_root = wire.root_x;
    key.y_root = wire.root_y;
    key.state = wire.state;
    key.keycode = wire.detail;
    key.same_screen = wire.same_screen ? True : False;
    return key;
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

} // namespace

// The input method process, reached through xcb-imdkit on a connection of its own. Nothing here
// waits for the input method: requests go out, the answers come through Dispatch, and a request
// left unanswered for kAnswerLimit gives the input method up.
//
// xcb-imdkit is handed one request that wants an answer at a time, and what follows it (keys,
// focus, further requests) waits here, in order, until the answer came: its own queue moves on
// only when another request is added (1.0.4), so a request it held back could wait for ever.
// An answer shows that the input method worked through what was handed to it before, unless it
// sent a key back meanwhile: after sending a key back it waits for the program to take it and
// works through no further keys until then, but it still answers requests (fcitx5 does so), so
// the keys after the one sent back wait for a later answer. Keys handed to it are followed by a
// request (a probe) it must answer, so that keys it takes in silence (the letters of a
// composition) are answered too. Calls into xcb-imdkit are made outside its callbacks: the
// callbacks only note what arrived.
class X11InputMethod::Remote {
public:
    Remote(X11InputMethod& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {
        int screen = 0;
        m_connection = xcb_connect(DisplayString(owner.m_display), &screen);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        m_screen = screen;
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screen && roots.rem; ++i)
            xcb_screen_next(&roots);
        m_root = roots.data->root;
        // Input methods list themselves on the root as they start.
        m_servers = InternAtom(m_connection, "XIM_SERVERS");
        const uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
        // The input context's own window (it cannot change once set); the keyboard's window is
        // its focus window.
        m_client = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_client, m_root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, roots.data->root_visual, 0, nullptr);
        xcb_compound_text_init();
        Open(true);
    }

    ~Remote() {
        if (!m_connection)
            return;
        Close();
        xcb_disconnect(m_connection);
    }

    int Descriptor() const { return m_connection ? xcb_get_file_descriptor(m_connection) : -1; }

    bool Ready() const { return m_ic != 0 && !m_stalled; }

    bool KeysInFlight() const {
        return !m_unconfirmed.empty() ||
               std::any_of(m_waiting.begin(), m_waiting.end(),
                           [](const Request& request) { return request.kind == Request::Key; });
    }

    long MillisecondsToDeadline() const {
        if (!Awaiting())
            return -1;
        const auto left = kAnswerLimit - (Clock::now() - m_since);
        return std::max<long>(
            0, static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }

    bool Dispatch() {
        if (!m_connection)
            return false;
        bool serversChanged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const uint8_t type = event->response_type & 0x7F;
            if (type == XCB_CLIENT_MESSAGE || type == XCB_SELECTION_NOTIFY)
                Heard();
            const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (type == XCB_PROPERTY_NOTIFY && property->window == m_root &&
                property->atom == m_servers)
                serversChanged = true;
            else if (m_xim)
                xcb_xim_filter_event(m_xim, event);
            std::free(event);
            Advance();
        }
        if (xcb_connection_has_error(m_connection)) {
            // The display is gone: nothing more comes from here.
            Close();
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return std::exchange(m_delivered, false);
        }
        if (serversChanged && !Ready()) {
            // An input method started (or started again): tried at once.
            Restart(false, true);
        } else if (Awaiting() && Clock::now() - m_since >= kAnswerLimit) {
            Restart(ServerOwned(), false);
        }
        xcb_flush(m_connection);
        return std::exchange(m_delivered, false);
    }

    void Focus(::Window window) {
        if (!Ready())
            return;
        if (m_focusWindow != window) {
            Send(
                Request{.kind = Request::FocusWindow, .window = static_cast<xcb_window_t>(window)});
            m_focusWindow = window;
            m_toldSpot = XPoint{-1, -1};
        }
        TellSpot(window);
        Send(Request{.kind = Request::SetFocus});
    }

    void Unfocus(::Window window) {
        if (!Ready() || (window && m_focusWindow != window))
            return;
        Send(Request{.kind = Request::UnsetFocus});
    }

    void Forget(::Window window) {
        if (m_focusWindow != window)
            return;
        m_focusWindow = m_client;
        if (!Ready())
            return;
        // The input context must not name a window that is gone.
        Send(Request{.kind = Request::UnsetFocus});
        Send(Request{.kind = Request::FocusWindow, .window = m_client});
    }

    void TellSpot(::Window window) {
        if (!Ready() || m_style != kRemoteOverTheSpot || window != m_focusWindow)
            return;
        const auto it = m_owner.m_spots.find(window);
        if (it == m_owner.m_spots.end())
            return;
        const XPoint spot = it->second;
        if (spot.x == m_toldSpot.x && spot.y == m_toldSpot.y)
            return;
        m_toldSpot = spot;
        // Only the latest place matters of those not sent yet.
        if (!m_waiting.empty() && m_waiting.back().kind == Request::Spot)
            m_waiting.pop_back();
        Send(Request{.kind = Request::Spot, .spot = xcb_point_t{spot.x, spot.y}});
    }

    bool Forward(XKeyEvent& key) {
        if (!Ready())
            return false;
        const uint32_t wanted = key.type == KeyPress ? KeyPressMask : KeyReleaseMask;
        if (!(m_forwardMask & wanted))
            return false;
        Send(Request{.kind = Request::Key, .key = key});
        return true;
    }

private:
    // What goes to the input method, in the order the program asks.
    struct Request {
        enum Kind { Key, FocusWindow, Spot, SetFocus, UnsetFocus, Probe } kind;
        XKeyEvent key{};
        xcb_window_t window = 0;
        xcb_point_t spot{0, 0};
    };

    // Something is owed by the input method: the connection being opened (while it counts), an
    // input context, or a request's answer.
    bool Awaiting() const { return (m_opening && m_openCounts) || m_creating || m_busy; }

    // The clock for an answer runs from the request handed over; whatever the input method sends
    // shows it at work and starts it again.
    void Heard() {
        if (Awaiting())
            m_since = Clock::now();
    }

    void Send(Request request) {
        m_waiting.push_back(std::move(request));
        Pump();
        xcb_flush(m_connection);
    }

    // Hands over what waits, up to the next request that wants an answer; keys handed over and
    // not yet shown worked through are followed by a probe.
    void Pump() {
        while (!m_busy && !m_waiting.empty() && Ready()) {
            Request request = std::move(m_waiting.front());
            m_waiting.pop_front();
            Hand(request);
        }
        if (!m_busy && m_waiting.empty() && !m_unconfirmed.empty() && Ready() && m_canProbe) {
            Request probe{.kind = Request::Probe};
            Hand(probe);
        }
    }

    void Hand(Request& request) {
        bool asked = false;
        switch (request.kind) {
        case Request::Key: {
            xcb_key_press_event_t wire = ToWire(request.key);
            if (xcb_xim_forward_event(m_xim, m_ic, &wire))
                m_unconfirmed.push_back(request.key);
            else
                DeliverKey(request.key);
            return;
        }
        case Request::SetFocus:
            xcb_xim_set_ic_focus(m_xim, m_ic);
            return;
        case Request::UnsetFocus:
            xcb_xim_unset_ic_focus(m_xim, m_ic);
            return;
        case Request::FocusWindow:
            asked = xcb_xim_set_ic_values(m_xim, m_ic, Answered, this, XCB_XIM_XNFocusWindow,
                                          &request.window, nullptr);
            break;
        case Request::Spot: {
            xcb_xim_nested_list preedit =
                xcb_xim_create_nested_list(m_xim, XCB_XIM_XNSpotLocation, &request.spot, nullptr);
            asked = preedit.data &&
                    xcb_xim_set_ic_values(m_xim, m_ic, Answered, this, XCB_XIM_XNPreeditAttributes,
                                          &preedit, nullptr);
            std::free(preedit.data);
            break;
        }
        case Request::Probe:
            asked = xcb_xim_get_ic_values(
                m_xim, m_ic,
                [](xcb_xim_t*, xcb_xic_t, xcb_im_get_ic_values_reply_fr_t*, void* self) {
                    Answered(nullptr, 0, self);
                },
                this, XCB_XIM_XNFilterEvents, nullptr);
            // An input method that answers no probe shows its work in what it sends.
            if (!asked) {
                m_canProbe = false;
                m_unconfirmed.clear();
            }
            break;
        }
        if (!asked)
            return;
        m_busy = true;
        m_covers = m_unconfirmed.size();
        m_sentBackMeanwhile = false;
        m_since = Clock::now();
    }

    static void Answered(xcb_xim_t*, xcb_xic_t, void* self) {
        static_cast<Remote*>(self)->m_answered = true;
    }

    // counts: whether the input method must answer within the limit (not while one known to be
    // silent or gone is waited for).
    void Open(bool counts) {
        const std::string modifiers = "@im=" + m_name;
        m_xim =
            xcb_xim_create(m_connection, m_screen, m_name.empty() ? nullptr : modifiers.c_str());
        if (!m_xim)
            return;
        xcb_xim_set_use_utf8_string(m_xim, true);
        xcb_xim_im_callback callbacks{};
        callbacks.forward_event = [](xcb_xim_t*, xcb_xic_t, xcb_key_press_event_t* event,
                                     void* self) { static_cast<Remote*>(self)->SentBack(*event); };
        callbacks.commit_string = [](xcb_xim_t*, xcb_xic_t, uint32_t flag, char* text,
                                     uint32_t length, uint32_t*, size_t, void* self) {
            static_cast<Remote*>(self)->Committed(flag, text, length);
        };
        callbacks.set_event_mask = [](xcb_xim_t*, xcb_xic_t, uint32_t forward, uint32_t,
                                      void* self) {
            static_cast<Remote*>(self)->m_forwardMask = forward;
        };
        callbacks.disconnected = [](xcb_xim_t*, void* self) {
            static_cast<Remote*>(self)->m_disconnected = true;
        };
        xcb_xim_set_im_callback(m_xim, &callbacks, this);
        m_opening = xcb_xim_open(
            m_xim, [](xcb_xim_t*, void* self) { static_cast<Remote*>(self)->m_opened = true; },
            false, this);
        m_openCounts = counts;
        m_since = Clock::now();
        xcb_flush(m_connection);
    }

    void Close() {
        if (m_xim) {
            xcb_xim_close(m_xim);
            xcb_xim_destroy(m_xim);
        }
        m_xim = nullptr;
        m_ic = 0;
        m_opening = m_opened = m_disconnected = false;
        m_creating = m_created = false;
        m_busy = m_answered = m_sentBackMeanwhile = false;
        m_covers = 0;
        m_forwardMask = KeyPressMask | KeyReleaseMask;
        m_focusWindow = 0;
        m_toldSpot = XPoint{-1, -1};
    }

    // What the callbacks noted, carried on.
    void Advance() {
        if (m_disconnected) {
            // The input method ended: the keys it had not answered are typed as they are, and
            // the one that starts next is taken up.
            Restart(false, false);
            return;
        }
        if (m_opened) {
            m_opened = false;
            m_opening = false;
            CreateContext(kRemoteOverTheSpot);
        }
        if (m_created) {
            m_created = false;
            ContextCreated();
        }
        if (m_answered) {
            m_answered = false;
            m_busy = false;
            // Keys the answer does not show worked through are covered by the next request.
            const size_t answered = std::exchange(m_sentBackMeanwhile, false)
                                        ? 0
                                        : std::min(m_covers, m_unconfirmed.size());
            m_unconfirmed.erase(m_unconfirmed.begin(),
                                m_unconfirmed.begin() + static_cast<std::ptrdiff_t>(answered));
            Pump();
        }
    }

    // Gives up the input method in use: the keys it did not answer and those that waited are
    // typed as they are, and a connection is opened anew, which waits for an input method to
    // answer. stopped: it is there but does not answer (the user is told); counts: the new
    // connection must answer in time.
    void Restart(bool stopped, bool counts) {
        std::vector<XKeyEvent> unanswered(m_unconfirmed.begin(), m_unconfirmed.end());
        for (const Request& request : m_waiting)
            if (request.kind == Request::Key)
                unanswered.push_back(request.key);
        m_unconfirmed.clear();
        m_waiting.clear();
        Close();
        if (stopped && !m_stalled) {
            m_stalled = true;
            if (m_owner.m_delivery.answering)
                m_owner.m_delivery.answering(false);
        }
        Open(counts && !m_stalled);
        for (XKeyEvent& key : unanswered)
            DeliverKey(key);
    }

    // Whether an input method of the name the user gave holds its selection: one that listed
    // itself and ended (killed) does not, and is gone rather than silent.
    bool ServerOwned() {
        xcb_get_property_reply_t* servers = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, m_root, m_servers, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (!servers)
            return false;
        std::vector<xcb_atom_t> atoms;
        if (servers->format == 32) {
            const auto* items = static_cast<const xcb_atom_t*>(xcb_get_property_value(servers));
            atoms.assign(items, items + xcb_get_property_value_length(servers) / 4);
        }
        std::free(servers);
        const std::string wanted = "@server=" + m_name;
        bool owned = false;
        for (const xcb_atom_t atom : atoms) {
            if (owned)
                break;
            xcb_get_atom_name_reply_t* name = xcb_get_atom_name_reply(
                m_connection, xcb_get_atom_name(m_connection, atom), nullptr);
            if (!name)
                continue;
            const std::string text(xcb_get_atom_name_name(name),
                                   static_cast<size_t>(xcb_get_atom_name_name_length(name)));
            std::free(name);
            if (!m_name.empty() && text != wanted)
                continue;
            xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
                m_connection, xcb_get_selection_owner(m_connection, atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
        }
        return owned;
    }

    void CreateContext(uint32_t style) {
        m_style = style;
        const uint32_t inputStyle = style;
        bool asked = false;
        const auto created = [](xcb_xim_t*, xcb_xic_t ic, void* self) {
            auto* remote = static_cast<Remote*>(self);
            remote->m_created = true;
            remote->m_createdContext = ic;
        };
        if (style == kRemoteOverTheSpot) {
            xcb_point_t spot{0, 0};
            xcb_xim_nested_list preedit =
                xcb_xim_create_nested_list(m_xim, XCB_XIM_XNSpotLocation, &spot, nullptr);
            asked = preedit.data &&
                    xcb_xim_create_ic(m_xim, created, this, XCB_XIM_XNInputStyle, &inputStyle,
                                      XCB_XIM_XNClientWindow, &m_client, XCB_XIM_XNFocusWindow,
                                      &m_client, XCB_XIM_XNPreeditAttributes, &preedit, nullptr);
            std::free(preedit.data);
        } else {
            asked = xcb_xim_create_ic(m_xim, created, this, XCB_XIM_XNInputStyle, &inputStyle,
                                      XCB_XIM_XNClientWindow, &m_client, XCB_XIM_XNFocusWindow,
                                      &m_client, nullptr);
        }
        if (asked) {
            m_creating = true;
            m_since = Clock::now();
        } else if (style == kRemoteOverTheSpot) {
            CreateContext(kRemoteRootWindow);
        }
    }

    void ContextCreated() {
        if (!m_creating)
            return;
        m_creating = false;
        if (!m_createdContext) {
            // The input method does not place its candidates at a spot: its own window then.
            if (m_style == kRemoteOverTheSpot)
                CreateContext(kRemoteRootWindow);
            return;
        }
        m_ic = m_createdContext;
        m_focusWindow = m_client;
        if (m_stalled) {
            m_stalled = false;
            if (m_owner.m_delivery.answering)
                m_owner.m_delivery.answering(true);
        }
        if (m_owner.m_keyboard && m_owner.m_keyboardLoops == 0)
            Focus(m_owner.m_keyboard);
    }

    void SentBack(const xcb_key_press_event_t& wire) {
        XKeyEvent key = FromWire(wire, m_owner.m_display);
        WorkedThrough(key);
        DeliverKey(key);
    }

    // A key sent back is worked through: the first one handed over that it is (keys come back in
    // the order they were handed over).
    void WorkedThrough(const XKeyEvent& key) {
        if (m_busy)
            m_sentBackMeanwhile = true;
        const auto it = std::find_if(
            m_unconfirmed.begin(), m_unconfirmed.end(), [&key](const XKeyEvent& handed) {
                return handed.type == key.type && handed.keycode == key.keycode &&
                       handed.time == key.time;
            });
        if (it == m_unconfirmed.end())
            return;
        if (static_cast<size_t>(it - m_unconfirmed.begin()) < m_covers)
            --m_covers;
        m_unconfirmed.erase(it);
    }

    void DeliverKey(XKeyEvent& key) {
        if (!m_owner.m_delivery.key)
            return;
        m_owner.m_delivery.key(key);
        m_delivered = true;
    }

    void Committed(uint32_t flag, const char* text, uint32_t length) {
        if (!(flag & XCB_XIM_LOOKUP_CHARS) || !text || !length)
            return;
        std::string typed;
        if (xcb_xim_get_encoding(m_xim) == XCB_XIM_UTF8_STRING) {
            typed.assign(text, length);
        } else {
            size_t converted = 0;
            char* utf8 = xcb_compound_text_to_utf8(text, length, &converted);
            if (!utf8)
                return;
            typed.assign(utf8, converted);
            std::free(utf8);
        }
        if (typed.empty() || !m_owner.m_delivery.text)
            return;
        m_owner.m_delivery.text(typed);
        m_delivered = true;
    }

    X11InputMethod& m_owner;
    const std::string m_name;
    xcb_connection_t* m_connection = nullptr;
    int m_screen = 0;
    xcb_window_t m_root = 0;
    xcb_atom_t m_servers = XCB_ATOM_NONE;
    xcb_window_t m_client = 0;
    xcb_xim_t* m_xim = nullptr;
    xcb_xic_t m_ic = 0;
    uint32_t m_style = 0;
    uint32_t m_forwardMask = KeyPressMask | KeyReleaseMask;
    ::Window m_focusWindow = 0;
    XPoint m_toldSpot{-1, -1};
    // What the callbacks noted, for Advance.
    bool m_opened = false;
    bool m_created = false;
    xcb_xic_t m_createdContext = 0;
    bool m_answered = false;
    bool m_disconnected = false;
    // The connection is being opened (and whether it must answer in time); an input context is
    // being created; a request handed over waits for its answer; since when an answer is owed.
    bool m_opening = false;
    bool m_openCounts = false;
    bool m_creating = false;
    bool m_busy = false;
    Clock::time_point m_since;
    // What waits to be handed over; the keys handed over and not yet shown worked through, and
    // how many of them the request out covers; whether the input method answers probes at all.
    std::deque<Request> m_waiting;
    std::deque<XKeyEvent> m_unconfirmed;
    size_t m_covers = 0;
    // A key came back while the request out waited for its answer.
    bool m_sentBackMeanwhile = false;
    bool m_canProbe = true;
    // Given up for not answering, and the user told so.
    bool m_stalled = false;
    bool m_delivered = false;
};

X11InputMethod::X11InputMethod(Display* display, const bool& lost, Delivery delivery)
    : m_display(display), m_lost(lost), m_delivery(std::move(delivery)) {
    // The local input method needs a character-type locale; the numeric locale stays "C".
    const char* ctype = std::setlocale(LC_CTYPE, "");
    if (!ctype || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    m_client = XCreateSimpleWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, 0);
    if (XSupportsLocale())
        OpenLocal();
    if (const std::optional<std::string> name = NamedInputMethod())
        m_remote = std::make_unique<Remote>(*this, *name);
}

X11InputMethod::~X11InputMethod() {
    m_remote.reset();
    // A broken connection allows nothing but closing it (the presenter does).
    if (m_lost)
        return;
    if (m_ic)
        XDestroyIC(m_ic);
    if (m_im)
        XCloseIM(m_im);
    XDestroyWindow(m_display, m_client);
}

void X11InputMethod::OpenLocal() {
    XSetLocaleModifiers("@im=none");
    m_im = XOpenIM(m_display, nullptr, nullptr, nullptr);
    XSetLocaleModifiers("");
    if (!m_im)
        return;
    for (const XIMStyle style : {kRootWindow, kNoFeedback}) {
        m_ic = XCreateIC(m_im, XNInputStyle, style, XNClientWindow, m_client, XNFocusWindow,
                         m_client, nullptr);
        if (m_ic)
            break;
    }
    if (!m_ic) {
        XCloseIM(m_im);
        m_im = nullptr;
    }
    m_focus = m_client;
}

int X11InputMethod::Descriptor() const {
    return m_remote ? m_remote->Descriptor() : -1;
}

long X11InputMethod::MillisecondsToDeadline() const {
    return m_remote ? m_remote->MillisecondsToDeadline() : -1;
}

bool X11InputMethod::Dispatch() {
    return m_remote && !m_lost && m_remote->Dispatch();
}

bool X11InputMethod::Ready() const {
    return m_remote && m_remote->Ready();
}

bool X11InputMethod::KeysInFlight() const {
    return m_remote && m_remote->KeysInFlight();
}

void X11InputMethod::FocusLocal(::Window window) {
    if (!m_ic)
        return;
    if (m_focus != window) {
        XSetICValues(m_ic, XNFocusWindow, window, nullptr);
        m_focus = window;
    }
    XSetICFocus(m_ic);
}

void X11InputMethod::Focus(::Window window) {
    m_keyboard = window;
    if (m_keyboardLoops > 0)
        return;
    FocusLocal(window);
    if (m_remote)
        m_remote->Focus(window);
}

void X11InputMethod::Unfocus(::Window window) {
    if (m_keyboard == window)
        m_keyboard = 0;
    if (m_ic && m_focus == window)
        XUnsetICFocus(m_ic);
    if (m_remote)
        m_remote->Unfocus(window);
}

void X11InputMethod::KeyboardLoop(bool running) {
    if (!running && m_keyboardLoops == 0)
        return;
    m_keyboardLoops += running ? 1 : -1;
    if (running && m_keyboardLoops == 1) {
        if (m_ic)
            XUnsetICFocus(m_ic);
        if (m_remote)
            m_remote->Unfocus(0);
    } else if (!running && m_keyboardLoops == 0 && m_keyboard) {
        Focus(m_keyboard);
    }
}

void X11InputMethod::SetCaret(::Window window, const RECT& caret) {
    m_spots[window] = XPoint{ToShort(caret.left), ToShort(caret.bottom)};
    if (m_remote)
        m_remote->TellSpot(window);
}

void X11InputMethod::Forget(::Window window) {
    m_spots.erase(window);
    if (m_keyboard == window)
        m_keyboard = 0;
    if (m_remote)
        m_remote->Forget(window);
    if (m_focus != window)
        return;
    m_focus = m_client;
    if (!m_ic)
        return;
    // The input context must not name a window that is gone.
    XUnsetICFocus(m_ic);
    XSetICValues(m_ic, XNFocusWindow, m_client, nullptr);
}

bool X11InputMethod::TakeKey(XKeyEvent& key, bool typesText) {
    if (!typesText || m_keyboardLoops > 0 || !m_remote || m_lost)
        return false;
    return m_remote->Forward(key);
}

bool X11InputMethod::Filter(XEvent& event) {
    // Keys pass the local input context where it is now: it composes for its focus window.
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

} // namespace ui::impl
