// The requests the drawing layer makes of the print server (CUPS), each on a connection of its
// own that gives up once the server has been silent for the patience, or its caller cancels
// (PrintServer.h). They are made on worker threads: libcups keeps its server per thread, so the
// server is taken on the asking thread (ServerAddress::OfThisThread) and handed over. Internal to
// the drawing layer.
#pragma once

#include "platform/gdi/PdfPrinterOutput.h"
#include "platform/gdi/Printer.h"

#include <atomic>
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
};

struct FetchedPrinters {
    enum class Result {
        Answered,
        NoServer,    // nothing listens there (no CUPS on this machine, or it is not running)
        Unreachable, // the server could not be reached for another reason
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

// Runs the work on a worker thread, the calling thread waiting through the print server's waiter.
// True when the work ended; false when it had to be left running (it was asked to cancel and did
// not end in time): the work must then keep nothing of the caller's but what it owns.
bool RunServerRequest(const std::string& text,
                      std::function<void(const std::atomic<bool>& cancel)> work);

} // namespace gdi::detail
