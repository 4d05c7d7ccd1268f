/*
 * Plays the other side of X selection transfers, with a connection and a window of its own.
 * Copying starts a thread that polls the connection, answers requests and keeps a list of
 * unfinished transfers in pieces. Such a transfer is driven by the requestor: whenever it deletes
 * the property, the next piece is written there, and an empty piece ends it. Pasting runs the
 * requestor's half of the same exchange on a temporary thread while the caller's pump keeps
 * running. The public class at the end only forwards to the client that holds this state.
 */
#include "platform/ui/tests/OtherXProgram.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace xvfbtest {

using namespace std::chrono_literals;

namespace {

// Both the largest offer handed out whole and the size of a piece: 4,000 bytes go in one property,
// 4,001 as pieces of 4,000 and 1.
constexpr size_t kPiece = 4000;

// The data of one transfer in pieces that the other program is serving.
struct Serving {
    Window requestor = 0;
    Atom property = 0;
    Atom type = 0;
    std::string bytes;
    size_t sent = 0;
    // Set once the empty last piece is written. The entry stays in the list, and this flag keeps
    // later deletions from matching it.
    bool ended = false;
};

} // namespace

// Another X client: copies (owns its selection and serves it from a thread) or pastes (reads a
// target as a requestor, with transfers in pieces, while the caller runs its own loop).
class OtherXProgram::Client {
public:
    Client(const std::string& display, const std::string& selection)
        : m_display(XOpenDisplay(display.c_str())) {
        if (!m_display)
            return;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        // Without this mask the window gets no PropertyNotify, and Read would never learn that a
        // new piece has arrived.
        XSelectInput(m_display, m_window, PropertyChangeMask);
        m_selection = XInternAtom(m_display, selection.c_str(), False);
        m_incr = XInternAtom(m_display, "INCR", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
    }
    ~Client() {
        // The serving thread uses the connection, so it has to be joined before the connection is
        // closed.
        StopServing();
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool Connected() const { return m_display != nullptr; }
    // Whether the last paste came in pieces, as data larger than one request must.
    bool CameInPieces() const { return m_cameInPieces; }
    // How often it was asked what it offers (TARGETS).
    int TargetsAsked() const { return m_targetsAsked; }

    // Copies again when it copied before: the same window takes the selection anew.
    void Copy(std::vector<Offer> offers, Manner manner) {
        if (!m_display)
            return;
        // The old thread must be joined first: assigning to a std::thread that is still joinable
        // terminates the process.
        StopServing();
        XSetSelectionOwner(m_display, m_selection, m_window, CurrentTime);
        // Waits until the X server has processed the change of owner, so a paste begun after Copy
        // returns already finds this window.
        XSync(m_display, False);
        // The thread owns the offers and its list of transfers, so neither needs a lock; copying
        // again drops transfers that were still under way.
        m_server = std::thread([this, offers = std::move(offers), manner] {
            std::vector<Serving> servings;
            while (!m_stop) {
                while (XPending(m_display)) {
                    XEvent event;
                    XNextEvent(m_display, &event);
                    if (event.type == SelectionRequest)
                        Answer(event.xselectionrequest, offers, manner, servings);
                    else if (event.type == PropertyNotify &&
                             event.xproperty.state == PropertyDelete)
                        Continue(event.xproperty, manner, servings);
                }
                // Polling instead of blocking in XNextEvent lets the loop notice m_stop even when
                // no event arrives.
                std::this_thread::sleep_for(1ms);
            }
        });
    }

    // The target's bytes (TARGETS: the names, one a line); nullopt when refused or broken off.
    // With giveUpAfterFirstPiece the transfer is left after its first piece, as a program that
    // died would leave it.
    std::optional<std::string> Paste(const std::string& target, const std::function<void()>& pump,
                                     bool giveUpAfterFirstPiece = false) {
        if (!m_display)
            return std::nullopt;
        // Read blocks while it waits for the owner, which may be the caller's own program, so the
        // caller's loop has to run meanwhile to answer. The captured references stay valid because
        // the result is collected before returning.
        auto reading = std::async(std::launch::async, [&] {
            return Read(XInternAtom(m_display, target.c_str(), False), giveUpAfterFirstPiece);
        });
        while (reading.wait_for(1ms) != std::future_status::ready)
            pump();
        return reading.get();
    }

private:
    void StopServing() {
        m_stop = true;
        if (m_server.joinable())
            m_server.join();
        // Cleared only after the join, so that the old thread surely sees the stop and the next
        // one does not end at once.
        m_stop = false;
    }

    void Answer(const XSelectionRequestEvent& request, const std::vector<Offer>& offers,
                Manner manner, std::vector<Serving>& servings) {
        // Counted before the Silent check, so questions that get no answer count too.
        if (request.target == m_targets)
            ++m_targetsAsked;
        if (manner == Manner::Silent)
            return;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property;
        char* name = XGetAtomName(m_display, request.target);
        const std::string target = name ? name : "";
        XFree(name);
        const auto offer = std::find_if(offers.begin(), offers.end(),
                                        [&](const Offer& o) { return o.target == target; });
        if (request.target == m_targets) {
            std::vector<Atom> atoms{m_targets};
            for (const Offer& o : offers)
                atoms.push_back(XInternAtom(m_display, o.target.c_str(), False));
            XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                            static_cast<int>(atoms.size()));
        } else if (offer == offers.end()) {
            // A reply without a property tells the requestor that the target is refused.
            reply.property = None;
        } else if (manner == Manner::WrongForm) {
            // Xlib takes items of format 32 as longs, whatever their size in memory. An offer of
            // 10 bytes becomes 10 / 4 + 1 = 3 numbers, and an empty one still gives 1.
            std::vector<long> numbers(offer->bytes.size() / 4 + 1, 7);
            XChangeProperty(m_display, request.requestor, request.property, request.target, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(numbers.data()),
                            static_cast<int>(numbers.size()));
        } else if (offer->bytes.size() <= kPiece) {
            XChangeProperty(m_display, request.requestor, request.property, request.target, 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offer->bytes.data()),
                            static_cast<int>(offer->bytes.size()));
        } else {
            // Selected before the announcement is written, since the requestor's deletion of it is
            // what starts the first piece and would otherwise go unseen.
            XSelectInput(m_display, request.requestor, PropertyChangeMask);
            // Oversized changes only the announced size, to 1,073,741,824; the pieces still come
            // from the offer's real bytes. Offers of up to kPiece bytes never get here.
            const long size =
                manner == Manner::Oversized ? 1L << 30 : static_cast<long>(offer->bytes.size());
            XChangeProperty(m_display, request.requestor, request.property, m_incr, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
            servings.push_back(
                Serving{request.requestor, request.property, request.target, offer->bytes});
        }
        // Sent after the property is written, because the requestor reads it as soon as this event
        // arrives.
        XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    // Writes one piece for each deletion. For 9,000 bytes the deleted announcement brings 4,000,
    // the next deletions 4,000, 1,000 and 0; the deletion of the empty piece then finds the
    // transfer ended and writes nothing.
    void Continue(const XPropertyEvent& deleted, Manner manner, std::vector<Serving>& servings) {
        for (Serving& serving : servings) {
            if (serving.requestor != deleted.window || serving.property != deleted.atom ||
                serving.ended)
                continue;
            if (manner == Manner::StopsMidway && serving.sent > 0)
                return;
            // Stops the whole process, all threads included, before this piece is written. It
            // happens again before every later piece, the empty one too, so each needs its own
            // continue.
            if (manner == Manner::Stops && serving.sent > 0)
                ::raise(SIGSTOP);
            const size_t piece = std::min(kPiece, serving.bytes.size() - serving.sent);
            XChangeProperty(
                m_display, serving.requestor, serving.property, serving.type, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(serving.bytes.data() + serving.sent),
                static_cast<int>(piece));
            serving.sent += piece;
            serving.ended = piece == 0;
            XFlush(m_display);
            return;
        }
    }

    // Takes events off the queue until one matches and drops the others. The 20 seconds apply to
    // each wait, so a long paste in pieces may take longer in total.
    template <typename Match> bool WaitFor(XEvent* event, Match match) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            while (XPending(m_display)) {
                XNextEvent(m_display, event);
                if (match(*event))
                    return true;
            }
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }

    // Takes the property off the window: its items (atoms as names, one a line) and type.
    std::string Take(Atom property, Atom* type) {
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Deleting on reading (True) is also the signal that asks the owner for the next piece.
        // The length counts 32-bit units, so up to 256 MiB are read at once.
        XGetWindowProperty(m_display, m_window, property, 0, 64L << 20, True, AnyPropertyType, type,
                           &format, &count, &after, &data);
        std::string bytes;
        if (data && format == 8)
            bytes.assign(reinterpret_cast<char*>(data), count);
        // Other 32-bit data adds nothing, so the numbers of Manner::WrongForm come back as an
        // empty string.
        if (data && format == 32 && *type == XA_ATOM) {
            for (unsigned long i = 0; i < count; ++i) {
                char* name = XGetAtomName(m_display, reinterpret_cast<Atom*>(data)[i]);
                bytes += std::string(name ? name : "?") + "\n";
                XFree(name);
            }
        }
        if (data)
            XFree(data);
        return bytes;
    }

    std::optional<std::string> Read(Atom target, bool giveUpAfterFirstPiece) {
        const Atom property = XInternAtom(m_display, "OTHER_PROGRAM_PASTE", False);
        XConvertSelection(m_display, m_selection, target, property, m_window, CurrentTime);
        XFlush(m_display);
        XEvent event;
        if (!WaitFor(&event, [](const XEvent& e) { return e.type == SelectionNotify; }) ||
            event.xselection.property == None)
            return std::nullopt;
        Atom type = None;
        std::string bytes = Take(property, &type);
        // Taking the announcement has already deleted it, which starts the pieces. A refused or
        // unanswered paste returns earlier and leaves the previous value standing.
        m_cameInPieces = type == m_incr;
        if (!m_cameInPieces)
            return bytes;
        bytes.clear();
        for (;;) {
            const bool piece = WaitFor(&event, [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.atom == property &&
                       e.xproperty.state == PropertyNewValue;
            });
            if (!piece)
                return std::nullopt;
            const std::string more = Take(property, &type);
            // A missing property also reads as empty; only the type tells it from the empty piece
            // that ends the transfer.
            if (type == None)
                continue;
            if (more.empty())
                return bytes;
            bytes += more;
            // This piece is already deleted, so the owner is asked for another that nobody will
            // take.
            if (giveUpAfterFirstPiece)
                return std::nullopt;
        }
    }

    // Null when the display could not be opened; Copy and Paste then return without doing
    // anything.
    Display* m_display;
    Window m_window = 0;
    Atom m_selection = 0;
    Atom m_incr = 0;
    Atom m_targets = 0;
    // These three are atomic because the caller's thread shares them with the serving thread or
    // the reading one.
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cameInPieces{false};
    // Runs on over the client's whole life; copying again does not reset it.
    std::atomic<int> m_targetsAsked{0};
    std::thread m_server;
};

OtherXProgram::OtherXProgram(const std::string& display, const std::string& selection)
    : m_client(std::make_unique<Client>(display, selection)) {}

// Defined here, where Client is complete, because the unique_ptr in the header cannot delete a
// type that is only declared.
OtherXProgram::~OtherXProgram() = default;

bool OtherXProgram::Connected() const {
    return m_client->Connected();
}

bool OtherXProgram::CameInPieces() const {
    return m_client->CameInPieces();
}

int OtherXProgram::TargetsAsked() const {
    return m_client->TargetsAsked();
}

void OtherXProgram::Copy(std::vector<Offer> offers, Manner manner) {
    m_client->Copy(std::move(offers), manner);
}

std::optional<std::string> OtherXProgram::Paste(const std::string& target,
                                                const std::function<void()>& pump,
                                                bool giveUpAfterFirstPiece) {
    return m_client->Paste(target, pump, giveUpAfterFirstPiece);
}

} // namespace xvfbtest
