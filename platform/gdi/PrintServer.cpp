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

// A request under way on its worker thread; the worker and the one who waits share it.
struct RequestState {
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    int descriptor = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ~RequestState() {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    void End() {
        ended = true;
        const uint64_t one = 1;
        if (descriptor >= 0 && ::write(descriptor, &one, sizeof(one)) < 0) {
            // The counter cannot overflow from one write; nothing else can fail here.
        }
    }
};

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

bool RunServerRequest(const std::string& text,
                      std::function<void(const std::atomic<bool>& cancel)> work) {
    auto state = std::make_shared<RequestState>();
    std::thread worker([state, work = std::move(work)] {
        work(state->cancel);
        state->End();
    });
    if (state->descriptor < 0) {
        // Nothing to wait on but the thread: the connection's patience bounds it.
        worker.join();
        return true;
    }
    PrintServerWaiter waiter;
    {
        ServerSettings& settings = TheServerSettings();
        std::lock_guard lock(settings.mutex);
        waiter = settings.waiter;
    }
    if (waiter) {
        PrintServerWait wait;
        wait.text = text;
        wait.readyDescriptor = state->descriptor;
        wait.ended = [state] { return state->ended.load(); };
        wait.cancel = [state] { state->cancel = true; };
        waiter(wait);
    } else if (!RequestEndedWithin(state->descriptor, RequestHardLimit())) {
        state->cancel = true;
    }
    // A request asked to give up ends within a slice of its connection's wait.
    if (!state->ended) {
        state->cancel = true;
        RequestEndedWithin(state->descriptor, std::chrono::seconds(2));
    }
    if (state->ended) {
        worker.join();
        return true;
    }
    worker.detach();
    return false;
}

} // namespace detail

} // namespace gdi
