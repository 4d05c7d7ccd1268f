// The requests the drawing layer makes of the print server (CUPS), each on a connection of its
// own that gives up once the server has been silent for the patience, or its caller cancels
// (PrintServer.h). They are made on worker threads: libcups keeps its server per thread, so the
// server is taken on the asking thread (ServerAddress::OfThisThread) and handed over. Internal to
// the drawing layer.
#pragma once

#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/PrintServer.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace gdi::detail {

struct ServerAddress {
    std::string host; // a host name, or the path of a socket
    int port = 0;
    int encryption = 0;
    static ServerAddress OfThisThread();
    std::string Name() const;
    // Whether it is where libcups looks when nobody names a server (localhost:631, or the local
    // socket): nothing listening there is a machine without a print server, not a fault.
    bool IsMachineDefault() const;
};

struct FetchedPrinters {
    enum class Result {
        Answered,
        NoServer,    // nothing listens at the machine's default address (no CUPS on this machine,
                     // or it is not running)
        Unreachable, // the server could not be reached for another reason, or nothing listens
                     // at an address someone chose
        Silent,      // the server did not answer within the patience
        Cancelled,
    };
    Result result = Result::Answered;
    std::string cause; // in words for the user, when the server did not answer
    std::vector<PrinterInfo> printers;
};
// The server's queues with their papers and their state.
FetchedPrinters FetchPrinters(const ServerAddress& server, const std::atomic<bool>& cancel);

struct JobSubmission {
    std::string printer;
    std::string title;
    std::string file; // the PDF
    int copies = 1;
    bool collate = false;
    std::string media; // the queue's name for the paper; empty for its own
};
// Asks the queue first (is it there, does it take jobs), then sends it the PDF. The outcome has no
// failure, and the queue's job number, when the queue took the job.
PrintJobOutcome SubmitJob(const ServerAddress& server, const JobSubmission& job,
                          const std::atomic<bool>& cancel);

// Says that what a thread waits for has ended: Ended, and its descriptor readable, once End is
// called (by whoever ends it first).
class ServerWaitSignal {
public:
    ServerWaitSignal();
    ~ServerWaitSignal();
    ServerWaitSignal(const ServerWaitSignal&) = delete;
    ServerWaitSignal& operator=(const ServerWaitSignal&) = delete;

    int Descriptor() const { return m_descriptor; }
    bool Ended() const { return m_ended; }
    void End();

private:
    std::atomic<bool> m_ended{false};
    int m_descriptor = -1;
};

// Waits for the print server as the calling thread does (PrintServer.h): through the installed
// waiter, or without one until the wait's descriptor is readable or the limit has passed.
void AwaitPrintServer(const PrintServerWait& wait, std::chrono::milliseconds limitWithoutWaiter);

// Runs the work on a worker thread, the calling thread waiting through the print server's waiter.
// True when the work ended; false when it had to be left running (it was asked to cancel and did
// not end in time): the work must then keep nothing of the caller's but what it owns.
bool RunServerRequest(const std::string& text,
                      std::function<void(const std::atomic<bool>& cancel)> work);

} // namespace gdi::detail
