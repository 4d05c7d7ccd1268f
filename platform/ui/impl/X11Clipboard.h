// The X11 presenter's side of the selections that carry data between programs: the CLIPBOARD
// selection and PRIMARY (the text selected last) of its connection, owned through a window of the
// presenter's own, each by the same road. As owner it hands this process's text (UTF8_STRING,
// text/plain;charset=utf-8, TEXT, and STRING in Latin-1) and, on the clipboard, registered
// formats (a target named as the format) to other programs; as requestor it reads theirs. Data
// too large for one property travels in pieces (the ICCCM's INCR transfer) both ways. Another
// program's bytes are bounded (64 MiB) and every wait for it has a time limit, so a program that
// dies or misbehaves costs a failed paste, never a hung one. Where the server has the XFixes
// extension, each selection hears of every change of its owner, so what another program offers is
// asked once per copy and an availability check while nothing changed costs no round trip to the
// server.
#pragma once

#include "platform/ui/Presenter.h"

#include <X11/Xlib.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui::impl {

class X11Clipboard {
public:
    // window: the presenter's own window, which must select PropertyChangeMask. lost: the
    // presenter's flag of a broken connection, which Xlib sets inside any call.
    X11Clipboard(Display* display, ::Window window, const bool& lost);

    void Owned(Selection selection, bool owned);
    // What the owner offers; asked of it once per copy where owner changes are heard of.
    std::optional<ClipboardOffer> Offer(Selection selection);
    ClipboardReading Read(Selection selection, const std::string& format);

    // Takes the event when it belongs to a selection (requests, the loss of one, the progress
    // of a transfer in pieces); false for every other event.
    bool Handle(const XEvent& event);
    // Gives up transfers whose reader stopped taking pieces; the milliseconds until the next one
    // may be given up (-1: none runs), which bounds the presenter's wait.
    long DropStalledTransfers();

private:
    using Clock = std::chrono::steady_clock;

    // One selection: its atom, whether this process owns it, and what is known of another owner.
    struct Held {
        Selection which = Selection::Clipboard;
        Atom atom = 0;
        bool owned = false;
        // An owner that did not answer is not asked again for a while: a paste fails at once
        // instead of waiting again, and availability checks do not stall the program.
        ::Window silentOwner = 0;
        Clock::time_point silentUntil;
        // The owner as the server's notices of its changes tell it (XFixes), with what it
        // offered when asked (kept until the owner changes); not watched without the extension.
        bool ownerWatched = false;
        ::Window owner = 0;
        std::optional<ClipboardOffer> offer;
    };
    // A transfer in pieces to another program.
    struct Sending {
        ::Window requestor = 0;
        Atom property = 0;
        Atom type = 0;
        std::shared_ptr<const std::string> bytes;
        size_t sent = 0;
        Clock::time_point deadline;
    };
    // What a property held: its type, item size and bytes (32-bit items as longs).
    struct Property {
        Atom type = None;
        int format = 0;
        std::string bytes;
        bool tooLarge = false;
    };
    // A conversion of the selection to one target.
    struct Conversion {
        enum class Outcome { Refused, Read, Failed } outcome = Outcome::Refused;
        Property data;
        std::string failure;
    };

    Held& Of(Selection selection);
    Held* OfAtom(Atom atom);
    ::Window ForeignOwner(Held& held);
    void TakeOwnerNews();
    void OwnerChanged(Held& held, ::Window owner);
    ClipboardOffer AskOffer(Held& held, ::Window owner);
    bool IsSilent(const Held& held, ::Window owner) const;
    void NoteSilent(Held& held, ::Window owner);
    unsigned long long CopyOf(Held& held, ::Window owner);
    Conversion Convert(Held& held, ::Window owner, Atom target, size_t limit);
    Conversion ReadInPieces(Held& held, ::Window owner, const Property& announcement,
                            size_t limit, Clock::time_point start);
    Conversion Failed(const char* cause) const;
    Property TakeProperty(size_t limit);
    bool WaitForEvent(XEvent* event, const std::function<bool(const XEvent&)>& match,
                      Clock::time_point deadline);
    void DropQueued(int type);

    void Answer(const XSelectionRequestEvent& request);
    bool Serve(const Held& held, const XSelectionRequestEvent& request, Atom property);
    bool Send(::Window requestor, Atom property, Atom type, std::string bytes);
    bool ContinueSending(const XPropertyEvent& deleted);
    bool ForgetSending(::Window requestor);
    void StopWatching(::Window requestor);
    bool IsTextTarget(Atom target) const;

    Display* m_display;
    ::Window m_window;
    const bool& m_lost;
    std::array<Held, 2> m_held;
    Atom m_targets;
    Atom m_timestamp;
    Atom m_incr;
    Atom m_utf8;
    Atom m_plainUtf8;
    Atom m_text;
    Atom m_transfer;
    // Bytes of one piece sent: what fits in one request.
    size_t m_piece;
    int m_fixesEvent = 0;
    std::vector<Sending> m_sending;
};

} // namespace ui::impl
