#include "platform/gdi/PrintServer.h"

#include "platform/gdi/CupsRequests.h"

#include <cups/cups.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <thread>

namespace gdi {

namespace {

struct ServerSettings {
    std::mutex mutex;
    std::chrono::milliseconds patience{5000};
    PrintServerWaiter waiter;
};

ServerSettings& TheServerSettings() {
    static auto* settings = new ServerSettings;
    return *settings;
}

// How long a waiter without a window system lets a request run before asking it to give up:
// beyond the patience, the connection's own time to give up.
std::chrono::milliseconds RequestHardLimit() {
    return PrintServerPatience() * 2 + std::chrono::seconds(2);
}

// Waits until the descriptor is readable or the time is up; true when it was readable.
bool RequestEndedWithin(int descriptor, std::chrono::milliseconds limit) {
    pollfd ready{descriptor, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(limit.count())) > 0;
}

} // namespace

void SetPrintServerPatience(std::chrono::milliseconds patience) {
    ServerSettings& settings = TheServerSettings();
    std::lock_guard lock(settings.mutex);
    settings.patience = std::max(patience, std::chrono::milliseconds(100));
}

std::chrono::milliseconds PrintServerPatience() {
    ServerSettings& settings = TheServerSettings();
    std::lock_guard lock(settings.mutex);
    return settings.patience;
}

PrintServerWaiter SetPrintServerWaiter(PrintServerWaiter waiter) {
    ServerSettings& settings = TheServerSettings();
    std::lock_guard lock(settings.mutex);
    PrintServerWaiter previous = std::move(settings.waiter);
    settings.waiter = std::move(waiter);
    return previous;
}

std::string PrintServerName() {
    return detail::ServerAddress::OfThisThread().Name();
}

namespace detail {

ServerAddress ServerAddress::OfThisThread() {
    ServerAddress address;
    const char* host = cupsServer();
    address.host = host ? host : "localhost";
    address.port = ippPort();
    address.encryption = static_cast<int>(cupsEncryption());
    return address;
}

std::string ServerAddress::Name() const {
    if (!host.empty() && host.front() == '/')
        return host;
    return host + ":" + std::to_string(port);
}

bool ServerAddress::IsMachineDefault() const {
    if (!host.empty() && host.front() == '/')
        return host == "/run/cups/cups.sock" || host == "/var/run/cups/cups.sock";
    return host == "localhost" && port == 631;
}

ServerWaitSignal::ServerWaitSignal() : m_descriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ServerWaitSignal::~ServerWaitSignal() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

void ServerWaitSignal::End() {
    m_ended = true;
    const uint64_t one = 1;
    if (m_descriptor >= 0 && ::write(m_descriptor, &one, sizeof(one)) < 0) {
        // The counter cannot overflow from the few writes it gets; nothing else can fail here.
    }
}

void AwaitPrintServer(const PrintServerWait& wait, std::chrono::milliseconds limitWithoutWaiter) {
    PrintServerWaiter waiter;
    {
        ServerSettings& settings = TheServerSettings();
        std::lock_guard lock(settings.mutex);
        waiter = settings.waiter;
    }
    if (waiter)
        waiter(wait);
    else if (!wait.ended() && !RequestEndedWithin(wait.readyDescriptor, limitWithoutWaiter))
        wait.cancel();
}

bool RunServerRequest(const std::string& text,
                      std::function<void(const std::atomic<bool>& cancel)> work) {
    // The worker and the one who waits share the request's state.
    struct Request {
        std::atomic<bool> cancel{false};
        ServerWaitSignal end;
    };
    auto request = std::make_shared<Request>();
    std::thread worker([request, work = std::move(work)] {
        work(request->cancel);
        request->end.End();
    });
    if (request->end.Descriptor() < 0) {
        // Nothing to wait on but the thread: the connection's patience bounds it.
        worker.join();
        return true;
    }
    PrintServerWait wait;
    wait.text = text;
    wait.readyDescriptor = request->end.Descriptor();
    wait.ended = [request] { return request->end.Ended(); };
    wait.cancel = [request] { request->cancel = true; };
    AwaitPrintServer(wait, RequestHardLimit());
    // A request asked to give up ends within a slice of its connection's wait.
    if (!request->end.Ended()) {
        request->cancel = true;
        RequestEndedWithin(request->end.Descriptor(), std::chrono::seconds(2));
    }
    if (request->end.Ended()) {
        worker.join();
        return true;
    }
    worker.detach();
    return false;
}

} // namespace detail

} // namespace gdi
