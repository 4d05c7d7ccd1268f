#include "platform/ui/impl/X11Clipboard.h"

#include "platform/base/Utf8.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/PrimarySelection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace ui::impl {
namespace {

using namespace std::chrono_literals;

// Another program's data is taken up to this size (the failure below says so).
constexpr size_t kMaxForeignBytes = size_t(64) << 20;
constexpr const char* kTooLarge = "内容超过 64 MB。";
constexpr const char* kBroken = "传送在中途中断了。";
constexpr const char* kWrongForm = "内容的格式不对。";
constexpr const char* kLost = "与显示服务器的连接断开了。";

// The owner's answer to a request, each further piece, and a whole transfer.
constexpr auto kAnswerTime = 2s;
constexpr auto kPieceTime = 2s;
constexpr auto kTransferTime = 30s;
// How long an owner that did not answer is taken to be silent.
constexpr auto kSilenceRemembered = 30s;
// A reader that takes no piece in this time is given up.
constexpr auto kReaderPatience = 5s;
// Transfers in pieces served at once, and the targets an owner may name.
constexpr size_t kMaxSending = 16;
constexpr size_t kMaxTargets = 1024;

// The cause of a paste that waited in vain, as the user knows the other program's part.
const char* NoAnswer(Selection selection) {
    return selection == Selection::Primary ? "选定它的程序没有应答。" : "复制它的程序没有应答。";
}

// This process's side of a selection: its text, the names of its registered formats (the
// clipboard's alone) and the bytes of one of them, and the news that another program took it.
std::optional<std::string> LocalText(Selection selection) {
    return selection == Selection::Primary ? LocalPrimaryText() : LocalClipboardText();
}

std::vector<std::string> LocalFormatNames(Selection selection) {
    return selection == Selection::Primary ? std::vector<std::string>{}
                                           : LocalClipboardFormatNames();
}

std::optional<std::string> LocalData(Selection selection, const std::string& name) {
    return selection == Selection::Primary ? std::nullopt : LocalClipboardData(name);
}

void TakenByOtherProgram(Selection selection) {
    if (selection == Selection::Primary)
        PrimaryTakenByOtherProgram();
    else
        ClipboardTakenByOtherProgram();
}

std::string Latin1AsUtf8(const std::string& latin1) {
    std::string text;
    for (char c : latin1)
        AppendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

// STRING is Latin-1: a character it cannot hold becomes a question mark.
std::string Utf8AsLatin1(const std::string& text) {
    std::string latin1;
    for (size_t at = 0; at < text.size();) {
        const Utf8Char c = DecodeUtf8Char(text, at);
        latin1 += c.code <= 0xFF ? static_cast<char>(c.code) : '?';
        at += c.length;
    }
    return latin1;
}

// The first item of a property of 32-bit items (Xlib hands them out as longs).
std::optional<unsigned long> FirstItem(const std::string& items) {
    unsigned long item = 0;
    if (items.size() < sizeof item)
        return std::nullopt;
    std::memcpy(&item, items.data(), sizeof item);
    return item & 0xFFFFFFFFul;
}

Bool MatchesEvent(Display*, XEvent* event, XPointer match) {
    return (*reinterpret_cast<const std::function<bool(const XEvent&)>*>(match))(*event) ? True
                                                                                         : False;
}

// What fits in one request, less room for the request's own fields; at most 256 KiB.
size_t PieceSize(Display* display) {
    const size_t request = static_cast<size_t>(XMaxRequestSize(display)) * 4;
    return std::min<size_t>(request - 1024, 256 * 1024);
}

} // namespace

X11Clipboard::X11Clipboard(Display* display, ::Window window, const bool& lost)
    : m_display(display), m_window(window), m_lost(lost),
      m_targets(XInternAtom(display, "TARGETS", False)),
      m_timestamp(XInternAtom(display, "TIMESTAMP", False)),
      m_incr(XInternAtom(display, "INCR", False)),
      m_utf8(XInternAtom(display, "UTF8_STRING", False)),
      m_plainUtf8(XInternAtom(display, "text/plain;charset=utf-8", False)),
      m_text(XInternAtom(display, "TEXT", False)),
      m_transfer(XInternAtom(display, "LOMB_CLIPBOARD", False)), m_piece(PieceSize(display)) {
    m_held[0].which = Selection::Clipboard;
    m_held[0].atom = XInternAtom(display, "CLIPBOARD", False);
    m_held[1].which = Selection::Primary;
    m_held[1].atom = XA_PRIMARY;
    int fixesError = 0;
    int major = 0;
    int minor = 0;
    if (!XFixesQueryExtension(display, &m_fixesEvent, &fixesError) ||
        !XFixesQueryVersion(display, &major, &minor) || major < 1 || m_lost)
        return;
    for (Held& held : m_held) {
        XFixesSelectSelectionInput(display, window, held.atom,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
        // Asked after the notices were asked for: no change falls between the two.
        held.owner = XGetSelectionOwner(display, held.atom);
        held.ownerWatched = !m_lost;
    }
}

X11Clipboard::Held& X11Clipboard::Of(Selection selection) {
    return m_held[selection == Selection::Primary ? 1 : 0];
}

X11Clipboard::Held* X11Clipboard::OfAtom(Atom atom) {
    for (Held& held : m_held)
        if (held.atom == atom)
            return &held;
    return nullptr;
}

void X11Clipboard::Owned(Selection selection, bool owned) {
    if (m_lost)
        return;
    Held& held = Of(selection);
    if (owned) {
        XSetSelectionOwner(m_display, held.atom, m_window, CurrentTime);
        const ::Window owner = XGetSelectionOwner(m_display, held.atom);
        held.owned = owner == m_window;
        if (held.ownerWatched && !m_lost)
            OwnerChanged(held, owner);
    } else if (held.owned) {
        XSetSelectionOwner(m_display, held.atom, None, CurrentTime);
        held.owned = false;
        if (held.ownerWatched)
            OwnerChanged(held, None);
    }
    if (!m_lost)
        XFlush(m_display);
}

bool X11Clipboard::IsTextTarget(Atom target) const {
    return target == m_utf8 || target == m_plainUtf8 || target == m_text || target == XA_STRING;
}

// ---- Another program's clipboard ---------------------------------------------------------------

::Window X11Clipboard::ForeignOwner(Held& held) {
    if (m_lost)
        return 0;
    ::Window owner = None;
    if (held.ownerWatched) {
        TakeOwnerNews();
        owner = held.owner;
    } else {
        owner = XGetSelectionOwner(m_display, held.atom);
    }
    if (m_lost || owner == None || owner == m_window)
        return 0;
    return owner;
}

// Notices of a new owner (of either selection) that arrived but were not handled yet, read
// without waiting.
void X11Clipboard::TakeOwnerNews() {
    XEvent event;
    while (!m_lost && XCheckTypedEvent(m_display, m_fixesEvent + XFixesSelectionNotify, &event))
        Handle(event);
}

// Every copy, even by the same owner again, may offer other data: what was asked is forgotten.
void X11Clipboard::OwnerChanged(Held& held, ::Window owner) {
    held.owner = owner;
    held.offer.reset();
}

bool X11Clipboard::IsSilent(const Held& held, ::Window owner) const {
    return owner == held.silentOwner && Clock::now() < held.silentUntil;
}

void X11Clipboard::NoteSilent(Held& held, ::Window owner) {
    if (m_lost)
        return;
    held.silentOwner = owner;
    held.silentUntil = Clock::now() + kSilenceRemembered;
}

std::optional<ClipboardOffer> X11Clipboard::Offer(Selection selection) {
    Held& held = Of(selection);
    const ::Window owner = ForeignOwner(held);
    if (!owner)
        return std::nullopt;
    if (held.offer)
        return held.offer;
    ClipboardOffer offer = AskOffer(held, owner);
    // Kept for the owner's copy, unless the owner did not answer: it is asked again once its
    // silence is over.
    if (held.ownerWatched && !m_lost && !IsSilent(held, owner) && held.owner == owner)
        held.offer = offer;
    return offer;
}

ClipboardOffer X11Clipboard::AskOffer(Held& held, ::Window owner) {
    ClipboardOffer offer;
    offer.text = true; // unless the owner says what it offers
    if (IsSilent(held, owner))
        return offer;
    const Conversion targets = Convert(held, owner, m_targets, kMaxTargets * 4);
    if (targets.outcome != Conversion::Outcome::Read || targets.data.format != 32)
        return offer;
    offer.text = false;
    std::vector<Atom> others;
    const std::string& items = targets.data.bytes;
    for (size_t at = 0; at + sizeof(Atom) <= items.size(); at += sizeof(Atom)) {
        Atom target = None;
        std::memcpy(&target, items.data() + at, sizeof target);
        if (IsTextTarget(target))
            offer.text = true;
        else if (target != None && target != m_targets && target != m_timestamp)
            others.push_back(target);
    }
    if (others.empty() || m_lost)
        return offer;
    // An atom that names nothing gets no name; the others keep theirs.
    std::vector<char*> names(others.size(), nullptr);
    XGetAtomNames(m_display, others.data(), static_cast<int>(others.size()), names.data());
    for (char* name : names) {
        if (!name)
            continue;
        offer.names.emplace_back(name);
        XFree(name);
    }
    return offer;
}

ClipboardReading X11Clipboard::Read(Selection selection, const std::string& format) {
    ClipboardReading reading;
    Held& held = Of(selection);
    const ::Window owner = ForeignOwner(held);
    if (!owner)
        return reading;
    std::vector<Atom> targets{m_utf8, m_plainUtf8, XA_STRING, m_text};
    if (!format.empty())
        targets = {XInternAtom(m_display, format.c_str(), False)};
    for (Atom target : targets) {
        Conversion conversion = Convert(held, owner, target, kMaxForeignBytes);
        if (conversion.outcome == Conversion::Outcome::Refused)
            continue;
        const Property& data = conversion.data;
        if (conversion.outcome == Conversion::Outcome::Read &&
            (data.format != 8 || (target == m_text && !IsTextTarget(data.type))))
            conversion = Failed(kWrongForm); // TEXT may come in an encoding not read here
        if (conversion.outcome == Conversion::Outcome::Failed) {
            reading.failure = conversion.failure;
            // A program that does not answer is told of at every paste (its copy is unknown).
            if (!IsSilent(held, owner) && !m_lost)
                reading.source = CopyOf(held, owner);
            return reading;
        }
        reading.bytes = format.empty() && data.type == XA_STRING ? Latin1AsUtf8(data.bytes)
                                                                 : std::move(conversion.data.bytes);
        return reading;
    }
    return reading;
}

// Tells one copy from the next: the owner's window and the time it took the selection.
unsigned long long X11Clipboard::CopyOf(Held& held, ::Window owner) {
    unsigned long long copy = static_cast<unsigned long long>(owner) << 32;
    const Conversion stamp = Convert(held, owner, m_timestamp, 64);
    if (stamp.outcome == Conversion::Outcome::Read && stamp.data.format == 32)
        copy |= FirstItem(stamp.data.bytes).value_or(0);
    return copy;
}

X11Clipboard::Conversion X11Clipboard::Failed(const char* cause) const {
    Conversion conversion;
    conversion.outcome = Conversion::Outcome::Failed;
    conversion.failure = m_lost ? kLost : cause;
    return conversion;
}

X11Clipboard::Conversion X11Clipboard::Convert(Held& held, ::Window owner, Atom target,
                                               size_t limit) {
    if (m_lost)
        return Failed(kLost);
    const Clock::time_point start = Clock::now();
    // Nothing left from an earlier conversion may pass for this one's answer or pieces.
    XDeleteProperty(m_display, m_window, m_transfer);
    XSync(m_display, False);
    if (m_lost)
        return Failed(kLost);
    DropQueued(SelectionNotify);
    DropQueued(PropertyNotify);
    XConvertSelection(m_display, held.atom, target, m_transfer, m_window, CurrentTime);
    XFlush(m_display);
    XEvent event;
    const bool answered = WaitForEvent(
        &event,
        [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == m_window &&
                   e.xselection.selection == held.atom && e.xselection.target == target;
        },
        start + kAnswerTime);
    if (!answered) {
        NoteSilent(held, owner);
        return Failed(NoAnswer(held.which));
    }
    if (owner == held.silentOwner)
        held.silentOwner = 0;
    if (event.xselection.property == None)
        return Conversion{}; // refused
    Property property = TakeProperty(limit);
    if (m_lost)
        return Failed(kLost);
    if (property.tooLarge)
        return Failed(kTooLarge);
    if (property.type == m_incr)
        return ReadInPieces(held, owner, property, limit, start);
    Conversion conversion;
    if (property.type == None)
        return conversion; // an answer with nothing in it
    conversion.outcome = Conversion::Outcome::Read;
    conversion.data = std::move(property);
    return conversion;
}

// The owner announced the transfer in pieces (the announcement is deleted: that asks for the first
// piece); each piece it puts on the property is taken off, which asks for the next, until an
// empty one ends the transfer.
X11Clipboard::Conversion X11Clipboard::ReadInPieces(Held& held, ::Window owner,
                                                    const Property& announcement, size_t limit,
                                                    Clock::time_point start) {
    // The announcement holds the least size the owner will send.
    if (announcement.format == 32 && FirstItem(announcement.bytes).value_or(0) > limit)
        return Failed(kTooLarge);
    Property whole;
    whole.format = 8;
    for (;;) {
        XEvent event;
        const bool arrived = WaitForEvent(
            &event,
            [this](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.window == m_window &&
                       e.xproperty.atom == m_transfer && e.xproperty.state == PropertyNewValue;
            },
            std::min(Clock::now() + kPieceTime, start + kTransferTime));
        if (!arrived) {
            // An owner that stopped sending (stopped, hung) is not asked again for a while.
            NoteSilent(held, owner);
            return Failed(kBroken);
        }
        Property piece = TakeProperty(limit - whole.bytes.size());
        if (m_lost)
            return Failed(kLost);
        if (piece.tooLarge)
            return Failed(kTooLarge);
        if (piece.type == None)
            continue; // the notice of a piece taken already
        if (piece.format != 8 || (whole.type != None && piece.type != whole.type))
            return Failed(kWrongForm);
        whole.type = piece.type;
        if (piece.bytes.empty())
            break;
        whole.bytes += piece.bytes;
    }
    Conversion conversion;
    conversion.outcome = Conversion::Outcome::Read;
    conversion.data = std::move(whole);
    return conversion;
}

// Takes the transfer property off the window, when it holds at most limit bytes.
X11Clipboard::Property X11Clipboard::TakeProperty(size_t limit) {
    Property property;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const long longs = static_cast<long>(limit / 4 + 1);
    const int status =
        XGetWindowProperty(m_display, m_window, m_transfer, 0, longs, True, AnyPropertyType,
                           &property.type, &property.format, &count, &after, &data);
    if (status != Success || m_lost) {
        if (data)
            XFree(data);
        return Property{};
    }
    const size_t unit = property.format == 8    ? 1
                        : property.format == 16 ? sizeof(short)
                        : property.format == 32 ? sizeof(long)
                                                : 0;
    if (after > 0 || count * static_cast<size_t>(property.format / 8) > limit) {
        property.tooLarge = true;
        XDeleteProperty(m_display, m_window, m_transfer);
    } else if (data && unit) {
        property.bytes.assign(reinterpret_cast<const char*>(data), count * unit);
    }
    if (data)
        XFree(data);
    return property;
}

bool X11Clipboard::WaitForEvent(XEvent* event, const std::function<bool(const XEvent&)>& match,
                                Clock::time_point deadline) {
    for (;;) {
        if (m_lost)
            return false;
        if (XCheckIfEvent(m_display, event, MatchesEvent,
                          reinterpret_cast<XPointer>(
                              const_cast<std::function<bool(const XEvent&)>*>(&match))))
            return true;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || m_lost)
            return false;
        pollfd descriptor{ConnectionNumber(m_display), POLLIN, 0};
        poll(&descriptor, 1, static_cast<int>(std::min<long long>(left, 50)));
        XPending(m_display);
    }
}

void X11Clipboard::DropQueued(int type) {
    XEvent event;
    while (!m_lost && XCheckTypedWindowEvent(m_display, m_window, type, &event)) {
    }
}

// ---- Serving this process's data ---------------------------------------------------------------

bool X11Clipboard::Handle(const XEvent& event) {
    if (m_fixesEvent != 0 && event.type == m_fixesEvent + XFixesSelectionNotify) {
        const auto& notice = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (Held* held = OfAtom(notice.selection); held && held->ownerWatched)
            OwnerChanged(*held, notice.owner);
        return true;
    }
    switch (event.type) {
    case SelectionRequest:
        Answer(event.xselectionrequest);
        return true;
    case SelectionClear: {
        Held* held = OfAtom(event.xselectionclear.selection);
        if (!held || !held->owned)
            return true;
        // The news may be older than a selection taken again since (given up and taken back a
        // moment later, as a click and a drag in a box do): the server says who holds it now.
        if (XGetSelectionOwner(m_display, held->atom) == m_window && !m_lost)
            return true;
        held->owned = false;
        TakenByOtherProgram(held->which);
        return true;
    }
    case PropertyNotify:
        // Only a reader taking a piece; the window manager's changes of the presenter's windows
        // are the presenter's.
        return event.xproperty.state == PropertyDelete && ContinueSending(event.xproperty);
    case DestroyNotify:
        return ForgetSending(event.xdestroywindow.window);
    default:
        return false;
    }
}

void X11Clipboard::Answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // A requestor that names no property (older clients) gets the target's name as one.
    const Atom property = request.property != None ? request.property : request.target;
    const Held* held = OfAtom(request.selection);
    if (held && held->owned && Serve(*held, request, property))
        reply.property = property;
    XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(m_display);
}

bool X11Clipboard::Serve(const Held& held, const XSelectionRequestEvent& request,
                         Atom property) {
    const std::optional<std::string> text = LocalText(held.which);
    if (request.target == m_targets) {
        std::vector<Atom> targets{m_targets};
        if (text)
            targets.insert(targets.end(), {m_utf8, m_plainUtf8, m_text, XA_STRING});
        for (const std::string& name : LocalFormatNames(held.which))
            targets.push_back(XInternAtom(m_display, name.c_str(), False));
        XChangeProperty(m_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets.data()),
                        static_cast<int>(targets.size()));
        return true;
    }
    if (IsTextTarget(request.target)) {
        if (!text)
            return false;
        if (request.target == XA_STRING)
            return Send(request.requestor, property, XA_STRING, Utf8AsLatin1(*text));
        const Atom type = request.target == m_plainUtf8 ? m_plainUtf8 : m_utf8;
        return Send(request.requestor, property, type, *text);
    }
    char* name = XGetAtomName(m_display, request.target);
    if (!name)
        return false;
    std::optional<std::string> bytes = LocalData(held.which, name);
    XFree(name);
    return bytes && Send(request.requestor, property, request.target, std::move(*bytes));
}

// Data larger than a piece goes in pieces: the property first announces the size, and each time
// the reader deletes it the next piece takes its place, an empty one last.
bool X11Clipboard::Send(::Window requestor, Atom property, Atom type, std::string bytes) {
    if (bytes.size() <= m_piece) {
        XChangeProperty(m_display, requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
        return true;
    }
    std::erase_if(m_sending, [&](const Sending& s) {
        return s.requestor == requestor && s.property == property;
    });
    if (m_sending.size() >= kMaxSending)
        return false;
    XSelectInput(m_display, requestor, PropertyChangeMask | StructureNotifyMask);
    const long size = static_cast<long>(std::min<size_t>(bytes.size(), 0xFFFFFFFFu));
    XChangeProperty(m_display, requestor, property, m_incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    m_sending.push_back(Sending{requestor, property, type,
                                std::make_shared<const std::string>(std::move(bytes)), 0,
                                Clock::now() + kReaderPatience});
    return true;
}

bool X11Clipboard::ContinueSending(const XPropertyEvent& deleted) {
    auto it = std::find_if(m_sending.begin(), m_sending.end(), [&](const Sending& s) {
        return s.requestor == deleted.window && s.property == deleted.atom;
    });
    if (it == m_sending.end())
        return false;
    const std::string& bytes = *it->bytes;
    const size_t piece = std::min(m_piece, bytes.size() - it->sent);
    XChangeProperty(m_display, it->requestor, it->property, it->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data() + it->sent),
                    static_cast<int>(piece));
    it->sent += piece;
    it->deadline = Clock::now() + kReaderPatience;
    if (piece == 0) {
        const ::Window requestor = it->requestor;
        m_sending.erase(it);
        StopWatching(requestor);
    }
    XFlush(m_display);
    return true;
}

bool X11Clipboard::ForgetSending(::Window requestor) {
    return std::erase_if(m_sending, [&](const Sending& s) { return s.requestor == requestor; }) > 0;
}

void X11Clipboard::StopWatching(::Window requestor) {
    const bool watched = std::any_of(m_sending.begin(), m_sending.end(),
                                     [&](const Sending& s) { return s.requestor == requestor; });
    if (!watched && !m_lost)
        XSelectInput(m_display, requestor, NoEventMask);
}

long X11Clipboard::DropStalledTransfers() {
    if (m_lost) {
        m_sending.clear();
        return -1;
    }
    const Clock::time_point now = Clock::now();
    std::vector<::Window> stalled;
    std::erase_if(m_sending, [&](const Sending& s) {
        if (s.deadline > now)
            return false;
        stalled.push_back(s.requestor);
        return true;
    });
    for (::Window requestor : stalled)
        StopWatching(requestor);
    long next = -1;
    for (const Sending& s : m_sending) {
        const long left = static_cast<long>(
            std::chrono::ceil<std::chrono::milliseconds>(s.deadline - now).count());
        next = next < 0 ? left : std::min(next, left);
    }
    return next;
}

} // namespace ui::impl
