// Each request opens its own connection with a wait callback: libcups calls it after every slice
// of a wait in which nothing arrived, and the connection gives up once the slices add up to the
// patience or the caller cancels. The calls that would open libcups's default connection behind
// our back (cupsCreateJob asks for the destination on it, with a minute's wait) are not used: the
// job goes out as one Print-Job request on our connection.
#include "platform/gdi/CupsRequests.h"

#include "platform/gdi/PrintServer.h"

#include <cups/cups.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <system_error>

namespace gdi::detail {

namespace {

// Seconds per wait slice, and so about the longest a cancel during a silent wait goes unnoticed.
constexpr double kCupsWaitSlice = 0.25;

// Papers that match no standard one are numbered upwards from here, afresh for each printer.
constexpr short kFirstPrinterPaper = 257;

std::string PatienceText(std::chrono::milliseconds time) {
    // Rounds to the nearest tenth of a second and leaves out a zero tenth: 1250 ms gives 13 tenths
    // and "1.3 秒", 10000 ms gives "10 秒".
    const long long tenths = (time.count() + 50) / 100;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text + " 秒";
}

std::string ServerSilentCause(const ServerAddress& server) {
    return "打印服务器 " + server.Name() + " 在 " + PatienceText(PrintServerPatience()) +
           "内没有应答";
}

// The system's words for an error; they are made per call, so that threads do not share them.
std::string SystemWords(int error) {
    return std::system_category().message(error);
}

// Why the server's host name gives no address, as the resolver says it.
std::string UnresolvedWords(const ServerAddress& server) {
    // Repeats the lookup just to learn its error. EAI_SYSTEM only points at errno and has no
    // useful words of its own, so it, like a lookup that now succeeds, is reported as an
    // unreachable host.
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error =
        ::getaddrinfo(server.host.c_str(), std::to_string(server.port).c_str(), &hints, &found);
    if (found)
        ::freeaddrinfo(found);
    return error != 0 && error != EAI_SYSTEM ? ::gai_strerror(error) : SystemWords(EHOSTUNREACH);
}

// libcups keeps its server per thread: a worker uses the asking thread's.
void UseServerOnThisThread(const ServerAddress& server) {
    // A host that starts with a slash is the path of a local socket, so it is passed on as it
    // stands.
    if (!server.host.empty() && server.host.front() == '/')
        cupsSetServer(server.host.c_str());
    else
        cupsSetServer(server.Name().c_str());
    cupsSetEncryption(static_cast<http_encryption_t>(server.encryption));
}

// Why no connection to the server can be made, as the system says it: libcups keeps only that
// it failed. Each of the server's addresses is tried once, within the patience.
int ConnectError(const ServerAddress& server, std::chrono::milliseconds patience) {
    const std::string port = std::to_string(server.port);
    http_addrlist_t* addresses = httpAddrGetList(server.host.c_str(), AF_UNSPEC, port.c_str());
    if (!addresses)
        return EHOSTUNREACH;
    int error = ECONNREFUSED;
    for (http_addrlist_t* address = addresses; address; address = address->next) {
        // Non-blocking, so that connect returns at once with EINPROGRESS and the wait is left to
        // poll, which can be bounded.
        const int socketId =
            ::socket(address->addr.addr.sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socketId < 0)
            continue;
        error = 0;
        if (::connect(socketId, &address->addr.addr,
                      static_cast<socklen_t>(httpAddrLength(&address->addr))) != 0)
            error = errno;
        if (error == EINPROGRESS) {
            // The socket turns writable when the attempt ends, well or badly, so SO_ERROR has to
            // be read to tell which; it also overwrites EINPROGRESS with 0 on success.
            pollfd ready{socketId, POLLOUT, 0};
            socklen_t size = sizeof(error);
            if (::poll(&ready, 1, static_cast<int>(patience.count())) <= 0)
                error = ETIMEDOUT;
            else if (::getsockopt(socketId, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
        ::close(socketId);
        if (error != 0)
            break;
    }
    httpAddrFreeList(addresses);
    return error != 0 ? error : ECONNREFUSED;
}

// One connection to the print server, owned from construction to destruction or Drop. A failed
// attempt leaves Http() null, with Error() and UnreachableCause() telling why, so users test
// Http() first. After that they ask GaveUp() before they trust a result, because a wait that was
// given up looks like an ordinary missing response.
class CupsConnection {
public:
    CupsConnection(const ServerAddress& server, const std::atomic<bool>& cancel)
        : m_cancel(cancel), m_patience(PrintServerPatience()) {
        UseServerOnThisThread(server);
        // Made without connecting, so that a connection that fails keeps its reason.
        m_http = httpConnect2(server.host.c_str(), server.port, nullptr, AF_UNSPEC,
                              static_cast<http_encryption_t>(server.encryption), 1, 0, nullptr);
        if (!m_http) {
            // libcups makes a connection without connecting unless the host has no address.
            m_error = EHOSTUNREACH;
            m_words = UnresolvedWords(server);
            return;
        }
        // Connecting is limited by the patience alone; the callback below serves only the waits
        // that come after.
        if (httpReconnect2(m_http, static_cast<int>(m_patience.count()), nullptr) != 0) {
            m_error = ConnectError(server, m_patience);
            m_words = SystemWords(m_error);
            httpClose(m_http);
            m_http = nullptr;
            return;
        }
        // libcups keeps this pointer and hands it to KeepWaiting, so the object must stay at its
        // address; hence the deleted copies.
        httpSetTimeout(m_http, kCupsWaitSlice, KeepWaiting, this);
    }
    ~CupsConnection() {
        if (m_http)
            httpClose(m_http);
    }
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* Http() const { return m_http; }
    int Error() const { return m_error; }
    // Why there is no connection, in words for the user.
    std::string UnreachableCause(const ServerAddress& server) const {
        return "连不上打印服务器 " + server.Name() + "（" + m_words + "）";
    }
    // Whether a wait was given up: the server was silent too long, or the caller cancelled.
    bool GaveUp() const { return m_gaveUp || m_cancel; }
    bool Cancelled() const { return m_cancel; }
    // Closes the connection at once: a request half sent is dropped by the server.
    void Drop() {
        if (m_http)
            httpClose(m_http);
        // Null keeps the destructor from closing it again; Http() must not be used from here on.
        m_http = nullptr;
    }

private:
    static int KeepWaiting(http_t*, void* data) {
        auto* self = static_cast<CupsConnection*>(data);
        // Slices add up over the life of the connection and are not reset between requests. With a
        // patience of 10 seconds the fortieth slice of 250 ms ends the wait. Returning 0 makes
        // libcups abandon the transfer, 1 lets it wait on.
        self->m_silence += std::chrono::milliseconds(static_cast<int>(kCupsWaitSlice * 1000));
        if (self->m_cancel || self->m_silence >= self->m_patience) {
            self->m_gaveUp = true;
            return 0;
        }
        return 1;
    }

    // Belongs to the caller, who may set it from another thread and must keep it alive as long as
    // the connection.
    const std::atomic<bool>& m_cancel;
    std::chrono::milliseconds m_patience;
    std::chrono::milliseconds m_silence{0};
    http_t* m_http = nullptr;
    int m_error = 0;
    std::string m_words;
    bool m_gaveUp = false;
};

// Turns a libcups size, in hundredths of a millimetre, into tenths, rounded to the nearest: 21590
// by 27940 becomes 2159 by 2794. The printer's own measurements and margins are kept even when the
// paper is recognised as a standard one.
PaperInfo PaperFromCups(const cups_size_t& size, short& nextNumber) {
    PaperInfo info;
    info.width = (size.width + 5) / 10;
    info.length = (size.length + 5) / 10;
    info.media = size.media;
    info.marginLeft = (size.left + 5) / 10;
    info.marginTop = (size.top + 5) / 10;
    info.marginRight = (size.right + 5) / 10;
    info.marginBottom = (size.bottom + 5) / 10;
    for (const PaperInfo& standard : StandardPapers()) {
        // Up to one millimetre of difference in width and in length still counts as the standard
        // paper, and the first match wins.
        if (std::abs(standard.width - info.width) <= 10 &&
            std::abs(standard.length - info.length) <= 10) {
            info.paper = standard.paper;
            info.name = standard.name;
            return info;
        }
    }
    // Only unmatched papers use up a number, so these numbers stay unique within one printer.
    info.paper = nextNumber++;
    info.name = size.media;
    return info;
}

// The paper a printer prints on unless asked otherwise: the user's choice (lpoptions), else the
// printer's own default. Without a choice libcups answers Letter for every printer.
bool DefaultMedia(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, cups_size_t& size) {
    const char* media = cupsGetOption("media", dest->num_options, dest->options);
    if (!media) {
        // The attribute belongs to info, so neither it nor its string is freed here.
        ipp_attribute_t* own = cupsFindDestDefault(http, dest, info, "media");
        media = own ? ippGetString(own, 0, nullptr) : nullptr;
    }
    // A name the printer does not know falls through to libcups's answer.
    if (media && cupsGetDestMediaByName(http, dest, info, media, 0, &size))
        return true;
    return cupsGetDestMediaDefault(http, dest, info, 0, &size) != 0;
}

std::string QueueUri(const std::string& printer) {
    char uri[HTTP_MAX_URI];
    // The name is percent-encoded, so spaces or non-ASCII letters still make a valid URI. The host
    // is only part of the queue's name: the request travels over the connection already open,
    // wherever that leads.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", printer.c_str());
    return uri;
}

std::string QueueResource(const std::string& printer) {
    return "/printers/" + printer;
}

// Asked for by both state requests; ReadQueueState picks the answers out by the same names, so the
// two lists change together.
const char* const kQueueStateAttributes[] = {"printer-name", "printer-state",
                                             "printer-state-message", "printer-is-accepting-jobs",
                                             "queued-job-count"};

// Reads one printer's state attributes from a response, from `from` to the end of its group.
ipp_attribute_t* ReadQueueState(ipp_t* response, ipp_attribute_t* from, std::string& name,
                                QueueState& state) {
    state.known = true;
    ipp_attribute_t* attribute = from;
    for (; attribute && ippGetGroupTag(attribute) == IPP_TAG_PRINTER;
         attribute = ippNextAttribute(response)) {
        const char* key = ippGetName(attribute);
        // libcups puts a nameless attribute between groups, which ends this printer even when
        // another follows.
        if (!key)
            break;
        const std::string_view field(key);
        if (field == "printer-name")
            name = ippGetString(attribute, 0, nullptr) ? ippGetString(attribute, 0, nullptr) : "";
        else if (field == "printer-state")
            state.state = ippGetInteger(attribute, 0);
        else if (field == "printer-state-message")
            state.message =
                ippGetString(attribute, 0, nullptr) ? ippGetString(attribute, 0, nullptr) : "";
        else if (field == "printer-is-accepting-jobs")
            state.accepting = ippGetBoolean(attribute, 0) != 0;
        else if (field == "queued-job-count")
            state.jobsWaiting = ippGetInteger(attribute, 0);
    }
    // The separator, or null at the end: QueueStates goes on from here.
    return attribute;
}

// The state of every queue of the server, by name.
std::map<std::string, QueueState> QueueStates(CupsConnection& connection) {
    // An empty map may mean only that nothing was learnt; the caller tells silence apart with
    // GaveUp(), and otherwise the printers keep the state they were built with.
    std::map<std::string, QueueState> states;
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kQueueStateAttributes)), nullptr,
                  kQueueStateAttributes);
    // cupsDoRequest frees the request, whether it succeeds or not.
    ipp_t* response = cupsDoRequest(connection.Http(), request, "/");
    if (!response)
        return states;
    ipp_attribute_t* attribute = ippFirstAttribute(response);
    while (attribute) {
        if (ippGetGroupTag(attribute) != IPP_TAG_PRINTER) {
            attribute = ippNextAttribute(response);
            continue;
        }
        std::string name;
        QueueState state;
        attribute = ReadQueueState(response, attribute, name, state);
        if (!name.empty())
            states[name] = state;
        if (attribute)
            attribute = ippNextAttribute(response);
    }
    ippDelete(response);
    return states;
}

std::string WithServerWords(const std::string& cause, const std::string& words) {
    return words.empty() ? cause : cause + "（" + words + "）";
}

// Reads libcups's last error on this thread, so it has to be called before another request
// replaces it.
std::string LastServerWords() {
    const char* words = cupsLastErrorString();
    return words ? words : "";
}

// The queue's answer to a refused job, in words for the user.
void SayRefused(ipp_status_t status, const std::string& words, const ServerAddress& server,
                PrintJobOutcome& outcome) {
    // A queue that is gone gets its own failure, without the server's words; the other refusals
    // keep them as the explanation.
    if (status == IPP_STATUS_ERROR_NOT_FOUND) {
        outcome.failure = PrintJobFailure::NoPrinter;
        outcome.cause = "打印服务器 " + server.Name() + " 上已没有这台打印机";
        return;
    }
    outcome.failure = PrintJobFailure::Refused;
    if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS)
        outcome.cause = WithServerWords("打印机不接受新任务", words);
    else
        outcome.cause = WithServerWords("打印机拒绝了这个任务", words);
}

// Asks the queue whether it is there and takes jobs; false, with the outcome said, when not.
bool QueueTakesJobs(CupsConnection& connection, const ServerAddress& server,
                    PrintJobOutcome& outcome) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(outcome.printer).c_str());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kQueueStateAttributes)), nullptr,
                  kQueueStateAttributes);
    ipp_t* response = cupsDoRequest(connection.Http(), request, "/");
    // Checked before the response, because an abandoned wait also yields null and would pass for
    // an unreachable server. ippDelete accepts null.
    if (connection.GaveUp()) {
        ippDelete(response);
        outcome.failure =
            connection.Cancelled() ? PrintJobFailure::Cancelled : PrintJobFailure::Silent;
        outcome.cause =
            connection.Cancelled() ? "在等待打印服务器应答时取消了" : ServerSilentCause(server);
        return false;
    }
    if (!response) {
        outcome.failure = PrintJobFailure::Unreachable;
        outcome.cause =
            WithServerWords("打印服务器 " + server.Name() + " 没有回答", LastServerWords());
        return false;
    }
    const ipp_status_t status = ippGetStatusCode(response);
    // Codes up to this one are successes, some with attributes ignored or substituted.
    if (status > IPP_STATUS_OK_CONFLICTING) {
        SayRefused(status, LastServerWords(), server, outcome);
        ippDelete(response);
        return false;
    }
    std::string name;
    QueueState state;
    ipp_attribute_t* first = ippFirstAttribute(response);
    // Skips to the printer's group; if there is none, state keeps its defaults apart from known.
    while (first && ippGetGroupTag(first) != IPP_TAG_PRINTER)
        first = ippNextAttribute(response);
    ReadQueueState(response, first, name, state);
    ippDelete(response);
    if (state.accepting)
        return true;
    // The administrator's reason, when one was given, is the printer's state message.
    outcome.failure = PrintJobFailure::Refused;
    outcome.cause = WithServerWords("打印机不接受新任务", state.message);
    return false;
}

} // namespace

// Lists the queues, then each queue's papers, then all queue states with one request. Every step
// may wait on the server, so each is followed by gaveUp.
FetchedPrinters FetchPrinters(const ServerAddress& server, const std::atomic<bool>& cancel) {
    FetchedPrinters fetched;
    CupsConnection connection(server, cancel);
    if (!connection.Http()) {
        const int error = connection.Error();
        // A refused port or a missing socket file at the default address means that no print
        // server runs on this machine; with an address chosen otherwise it is reported as
        // unreachable.
        const bool nothingListens = error == ECONNREFUSED || error == ENOENT;
        fetched.result = nothingListens && server.IsMachineDefault()
                             ? FetchedPrinters::Result::NoServer
                             : FetchedPrinters::Result::Unreachable;
        fetched.cause = connection.UnreachableCause(server);
        return fetched;
    }
    const auto gaveUp = [&] {
        if (!connection.GaveUp())
            return false;
        fetched.result = connection.Cancelled() ? FetchedPrinters::Result::Cancelled
                                                : FetchedPrinters::Result::Silent;
        fetched.cause = ServerSilentCause(server);
        // A partial list is thrown away, so that it is not taken for the whole.
        fetched.printers.clear();
        return true;
    };
    http_t* http = connection.Http();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    // cupsFreeDests needs the count as well, so the deleter carries it; the early returns below
    // free the list through it.
    std::unique_ptr<cups_dest_t, std::function<void(cups_dest_t*)>> owned(
        dests, [count](cups_dest_t* d) { cupsFreeDests(count, d); });
    if (gaveUp())
        return fetched;
    for (int i = 0; i < count; ++i) {
        cups_dest_t* dest = &dests[i];
        // An instance is a saved set of options for a queue, not a printer of its own.
        if (dest->instance)
            continue;
        PrinterInfo printer;
        printer.name = dest->name;
        printer.isDefault = dest->is_default != 0;
        if (cups_dinfo_t* info = cupsCopyDestInfo(http, dest)) {
            short next = kFirstPrinterPaper;
            const int media = cupsGetDestMediaCount(http, dest, info, 0);
            for (int m = 0; m < media && m < 256; ++m) {
                cups_size_t size;
                if (cupsGetDestMediaByIndex(http, dest, info, m, 0, &size))
                    printer.papers.push_back(PaperFromCups(size, next));
            }
            cups_size_t size;
            if (DefaultMedia(http, dest, info, size)) {
                for (const PaperInfo& paper : printer.papers) {
                    // The default is known by its media name, and the paper listed under that name
                    // supplies the number; without a match defaultPaper is left alone.
                    if (paper.media == size.media)
                        printer.defaultPaper = paper.paper;
                }
            }
            cupsFreeDestInfo(info);
        }
        if (gaveUp())
            return fetched;
        // A queue that names no paper prints any of the standard ones.
        if (printer.papers.empty())
            printer.papers = StandardPapers();
        fetched.printers.push_back(std::move(printer));
    }
    const std::map<std::string, QueueState> states = QueueStates(connection);
    if (gaveUp())
        return fetched;
    for (PrinterInfo& printer : fetched.printers) {
        if (auto state = states.find(printer.name); state != states.end())
            printer.queue = state->second;
    }
    return fetched;
}

// Sends one job in five steps: connect, ask the queue, open the file, stream request and file,
// read the answer. A step that fails fills in failure and cause and returns; an outcome returned
// at the end without them means that the server took the job.
PrintJobOutcome SubmitJob(const ServerAddress& server, const JobSubmission& job,
                          const std::atomic<bool>& cancel) {
    PrintJobOutcome outcome;
    outcome.printer = job.printer;
    outcome.title = job.title;
    CupsConnection connection(server, cancel);
    if (!connection.Http()) {
        outcome.failure = PrintJobFailure::Unreachable;
        outcome.cause = connection.UnreachableCause(server);
        return outcome;
    }
    // Asked beforehand, so that a closed queue is found out before the document is sent.
    if (!QueueTakesJobs(connection, server, outcome))
        return outcome;

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(job.file.c_str(), "rb"), std::fclose);
    struct stat info {};
    // The size is needed before sending, for the length below.
    if (!file || ::fstat(fileno(file.get()), &info) != 0) {
        outcome.failure = PrintJobFailure::TemporaryFile;
        outcome.cause = "打印文件读不出来（" + SystemWords(errno) + "）";
        return outcome;
    }
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 QueueUri(job.printer).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                 CUPS_FORMAT_PDF);
    cups_option_t* options = nullptr;
    int count = 0;
    // A copy count below 1 is sent as 1.
    const std::string copies = std::to_string(std::max(1, job.copies));
    // Each call may move the array and returns the new count, so both are carried along.
    count = cupsAddOption("copies", copies.c_str(), count, &options);
    count = cupsAddOption("collate", job.collate ? "true" : "false", count, &options);
    if (!job.media.empty())
        count = cupsAddOption("media", job.media.c_str(), count, &options);
    // The job group has to follow the operation attributes added above.
    cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
    cupsFreeOptions(count, options);

    http_t* http = connection.Http();
    const std::string resource = QueueResource(job.printer);
    // The announced length covers request and document: 300 bytes and a file of 100000 give
    // 100300. HTTP_STATUS_CONTINUE in return means that the server is ready for the data.
    http_status_t status = cupsSendRequest(http, request, resource.c_str(),
                                           ippLength(request) + static_cast<size_t>(info.st_size));
    std::vector<char> buffer(64 * 1024);
    while (status == HTTP_STATUS_CONTINUE && !connection.GaveUp()) {
        const size_t read = std::fread(buffer.data(), 1, buffer.size(), file.get());
        // The end of the file leaves status at CONTINUE, which the test below takes for a complete
        // transfer.
        if (read == 0)
            break;
        status = cupsWriteRequestData(http, buffer.data(), read);
    }
    if (connection.GaveUp() || (status != HTTP_STATUS_CONTINUE && status != HTTP_STATUS_OK)) {
        // Not wholly sent: the server drops a request whose connection closes before its end.
        const int error = httpError(http);
        ippDelete(request);
        connection.Drop();
        // GaveUp() is true for a cancel too, so that case goes first.
        if (connection.Cancelled()) {
            outcome.failure = PrintJobFailure::Cancelled;
            outcome.cause = "在发送打印任务时取消了";
        } else if (connection.GaveUp()) {
            outcome.failure = PrintJobFailure::Silent;
            outcome.cause = ServerSilentCause(server);
        } else if (status == HTTP_STATUS_ERROR) {
            // HTTP_STATUS_ERROR is a broken transport rather than an answer; with no system error
            // recorded it is described as a broken pipe.
            outcome.failure = PrintJobFailure::Unreachable;
            outcome.cause = "与打印服务器 " + server.Name() + " 的连接中断了（" +
                            SystemWords(error != 0 ? error : EPIPE) + "）";
        } else {
            outcome.failure = PrintJobFailure::Refused;
            outcome.cause = WithServerWords("打印服务器没有接受这个任务", httpStatus(status));
        }
        return outcome;
    }
    ipp_t* response = cupsGetResponse(http, resource.c_str());
    // cupsSendRequest, unlike cupsDoRequest, leaves the request to its caller.
    ippDelete(request);
    if (connection.GaveUp()) {
        ippDelete(response);
        // The whole job went out: a server that answers again may still print it.
        outcome.failure =
            connection.Cancelled() ? PrintJobFailure::Cancelled : PrintJobFailure::Silent;
        outcome.cause =
            "打印服务器 " + server.Name() + " 收下任务后" +
            (connection.Cancelled() ? "还没有应答时取消了"
                                    : "在 " + PatienceText(PrintServerPatience()) + "内没有应答") +
            "；服务器恢复后这份报表仍可能打印出来";
        return outcome;
    }
    if (!response) {
        outcome.failure = PrintJobFailure::Refused;
        outcome.cause = WithServerWords("打印服务器没有接受这个任务", LastServerWords());
        return outcome;
    }
    const ipp_status_t answer = ippGetStatusCode(response);
    if (answer > IPP_STATUS_OK_CONFLICTING) {
        SayRefused(answer, LastServerWords(), server, outcome);
        ippDelete(response);
        return outcome;
    }
    // An answer without a job number still counts as accepted.
    if (ipp_attribute_t* id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
        outcome.job = ippGetInteger(id, 0);
    ippDelete(response);
    return outcome;
}

} // namespace gdi::detail
