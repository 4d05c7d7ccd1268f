// A throw-away CUPS server for tests that print to a real CUPS queue: cupsd in the foreground,
// configured from a folder of its own, listening on a free port of the loopback, with queues whose
// device is a file and whose driver copies the PDF it is given. By default one queue printable to
// the paper's edges; OfficeQueues() gives three like an office's (A4, A3, Letter), whose paper has
// an unprintable margin of 18 pt at the sides and 36 pt at top and bottom. A test points the
// drawing layer's CUPS client at it (cupsSetServer) only while it runs, so a CUPS of the system is
// never asked (OfficeServer does both for the office's queues). Without cupsd (Debian package
// cups-daemon), or when it does not start, Start says why. The server can be stopped and continued
// (SIGSTOP, SIGCONT) and killed, and queues added, made to refuse jobs, paused or deleted, as an
// administrator would.
#pragma once

#include "platform/gdi/PrintServer.h"
#include "platform/gdi/Printer.h"

#include <cups/cups.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace throwawaycups {

inline constexpr const char* kCupsd = "/usr/sbin/cupsd";
inline constexpr const char* kQueue = "Lomb-Test";

// A queue: its papers ("A4", "A3", "Letter"), the first its default, and whether its papers keep
// the office margins (18 pt at the sides, 36 pt at top and bottom) unprintable.
struct Queue {
    std::string name;
    std::vector<std::string> papers;
    bool margins = false;
};

// Three queues like an office's, the first the default: A4 (also A3 and Letter), A3 (also A4),
// and Letter alone.
inline std::vector<Queue> OfficeQueues() {
    return {{"Q-A4", {"A4", "A3", "Letter"}, true},
            {"Q-A3", {"A3", "A4"}, true},
            {"Q-Letter", {"Letter"}, true}};
}

// A driver that hands the document on as it is: the queue's output file is the PDF printed.
inline constexpr const char* kCopyFilter = "#!/bin/sh\n"
                                           "# job user title copies options [file]\n"
                                           "if [ -n \"$6\" ]; then exec cat \"$6\"; fi\n"
                                           "exec cat\n";

// A PostScript printer description with the queue's papers, whose one filter takes PDF.
inline std::string Description(const std::filesystem::path& filter, const Queue& queue) {
    struct Size {
        const char* name;
        int width;
        int height;
    };
    const Size sizes[] = {{"A4", 595, 842}, {"A3", 842, 1191}, {"Letter", 612, 792}};
    const auto sizeOf = [&](const std::string& name) {
        for (const Size& size : sizes)
            if (name == size.name)
                return size;
        return sizes[0];
    };
    const std::string first = queue.papers.empty() ? "A4" : queue.papers.front();
    std::string text =
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
        "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"LOMB.PPD\"\n"
        "*Manufacturer: \"Lomb\"\n*Product: \"(Lomb Test)\"\n*ModelName: \"Lomb Test\"\n"
        "*ShortNickName: \"Lomb Test\"\n*NickName: \"Lomb Test\"\n"
        "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
        "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
        "*LandscapeOrientation: Plus90\n*TTRasterizer: Type42\n"
        "*cupsFilter: \"application/pdf 0 " +
        filter.string() +
        "\"\n"
        "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
        "*DefaultPageSize: " +
        first + "\n";
    for (const std::string& paper : queue.papers) {
        const Size size = sizeOf(paper);
        text += "*PageSize " + paper + "/" + paper + ": \"<</PageSize[" +
                std::to_string(size.width) + " " + std::to_string(size.height) +
                "]>>setpagedevice\"\n";
    }
    text += "*CloseUI: *PageSize\n*DefaultImageableArea: " + first + "\n";
    const int side = queue.margins ? 18 : 0;
    const int end = queue.margins ? 36 : 0;
    for (const std::string& paper : queue.papers) {
        const Size size = sizeOf(paper);
        text += "*ImageableArea " + paper + "/" + paper + ": \"" + std::to_string(side) + " " +
                std::to_string(end) + " " + std::to_string(size.width - side) + " " +
                std::to_string(size.height - end) + "\"\n";
    }
    text += "*DefaultPaperDimension: " + first + "\n";
    for (const std::string& paper : queue.papers) {
        const Size size = sizeOf(paper);
        text += "*PaperDimension " + paper + "/" + paper + ": \"" + std::to_string(size.width) +
                " " + std::to_string(size.height) + "\"\n";
    }
    return text;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text,
                      mode_t mode = 0644) {
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

inline sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A port of the loopback nobody listens on now.
inline int FreePort() {
    const int socketId = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof(address);
    int port = 0;
    if (bind(socketId, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(socketId);
    return port;
}

inline bool Answers(int port) {
    const int socketId = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool connected =
        connect(socketId, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(socketId);
    return connected;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ThrowAwayCups {
public:
    explicit ThrowAwayCups(std::vector<Queue> queues = {{kQueue, {"A4", "Letter"}, false}})
        : m_queues(std::move(queues)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lomb-cups-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_folder = pattern;
    }
    ~ThrowAwayCups() {
        Stop();
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }
    ThrowAwayCups(const ThrowAwayCups&) = delete;
    ThrowAwayCups& operator=(const ThrowAwayCups&) = delete;

    // Starts cupsd; false with the reason when it does not answer.
    bool Start(std::string& why) {
        if (access(kCupsd, X_OK) != 0) {
            why = std::string(kCupsd) + " is not installed (Debian package cups-daemon)";
            return false;
        }
        m_port = FreePort();
        if (m_folder.empty() || m_port == 0) {
            why = "no folder or port for cupsd";
            return false;
        }
        Configure();
        const std::string conf = (m_folder / "cupsd.conf").string();
        const std::string files = (m_folder / "cups-files.conf").string();
        const std::string log = (m_folder / "cupsd.log").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char* argv[] = {kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), nullptr};
        const int spawned =
            posix_spawn(&m_pid, kCupsd, &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            m_pid = 0;
            why = "cupsd could not be run";
            return false;
        }
        for (int tries = 0; tries < 100; ++tries) {
            if (Answers(m_port))
                return true;
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        why = "cupsd did not start: " + ReadFile(log) + ReadFile(m_folder / "log" / "error_log");
        return false;
    }

    std::string Server() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The file a queue's printed jobs go to (the last job's PDF).
    std::filesystem::path Output(const std::string& queue = kQueue) const {
        return m_folder / "out" / (queue + ".pdf");
    }
    std::string ErrorLog() const { return ReadFile(m_folder / "log" / "error_log"); }

    // The server stops answering, and answers again (SIGSTOP, SIGCONT); or is gone.
    void Freeze() const { kill(m_pid, SIGSTOP); }
    void Thaw() const { kill(m_pid, SIGCONT); }
    void Kill() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

    // What an administrator does to a queue: it refuses jobs (with the reason given), stops
    // printing, or is deleted. True when the server did it.
    bool RejectJobs(const std::string& queue, const std::string& reason) const {
        return Administer(IPP_OP_CUPS_REJECT_JOBS, queue, reason);
    }
    bool PauseQueue(const std::string& queue) const {
        return Administer(IPP_OP_PAUSE_PRINTER, queue, "");
    }
    bool DeleteQueue(const std::string& queue) const {
        return Administer(IPP_OP_CUPS_DELETE_PRINTER, queue, "");
    }
    // A queue added as an administrator adds one: its description, a file as its device, idle
    // and taking jobs.
    bool AddQueue(const Queue& queue) const {
        const std::filesystem::path description = m_folder / "ppd" / (queue.name + ".ppd");
        WriteFile(description, Description(m_folder / "copy-filter", queue));
        http_t* http = Connect();
        if (!http)
            return false;
        ipp_t* request = QueueRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER, queue.name);
        const std::string device = "file://" + Output(queue.name).string();
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, device.c_str());
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ipp_t* response = cupsDoFileRequest(http, request, "/admin/", description.c_str());
        const bool done = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
        ippDelete(response);
        httpClose(http);
        return done;
    }
    // The jobs of a queue that are not done (held, pending, printing); -1 when it cannot say.
    int JobsWaiting(const std::string& queue) const {
        http_t* http = Connect();
        if (!http)
            return -1;
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(std::max(count, 0), jobs);
        httpClose(http);
        return count;
    }

private:
    http_t* Connect() const {
        return httpConnect2("127.0.0.1", m_port, nullptr, AF_INET, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                            5000, nullptr);
    }

    // A request about a queue, from the user running the test.
    ipp_t* QueueRequest(ipp_op_t operation, const std::string& queue) const {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", m_port,
                         "/printers/%s", queue.c_str());
        ipp_t* request = ippNewRequest(operation);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                     cupsUser());
        return request;
    }

    bool Administer(ipp_op_t operation, const std::string& queue, const std::string& reason) const {
        http_t* http = Connect();
        if (!http)
            return false;
        ipp_t* request = QueueRequest(operation, queue);
        if (!reason.empty())
            ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-state-message", nullptr,
                         reason.c_str());
        ipp_t* response = cupsDoRequest(http, request, "/admin/");
        const bool done = response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
        ippDelete(response);
        httpClose(http);
        return done;
    }

    void Configure() {
        // The filter runs as cupsd's user, which must reach it.
        chmod(m_folder.c_str(), 0755);
        for (const char* sub : {"spool", "cache", "state", "log", "out", "ppd"})
            std::filesystem::create_directories(m_folder / sub);
        const std::string folder = m_folder.string();
        // Anyone may administer the queues: the tests stop, pause and delete them.
        WriteFile(m_folder / "cupsd.conf", "Listen 127.0.0.1:" + std::to_string(m_port) +
                                               "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                               "DefaultAuthType None\n"
                                               "<Location />\nOrder allow,deny\nAllow all\n"
                                               "</Location>\n"
                                               "<Policy default>\n<Limit All>\nOrder deny,allow\n"
                                               "Allow all\n</Limit>\n</Policy>\n");
        std::string files = "ServerRoot " + folder + "\nRequestRoot " + folder +
                            "/spool\nTempDir " + folder + "/spool\nCacheDir " + folder +
                            "/cache\nStateDir " + folder + "/state\nAccessLog " + folder +
                            "/log/access_log\nErrorLog " + folder + "/log/error_log\nPageLog " +
                            folder + "/log/page_log\nPrintcap " + folder +
                            "/printcap\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                            "FileDevice Yes\n";
        // As root cupsd runs its filters as its own user; otherwise as the user who starts it.
        if (getuid() != 0) {
            const passwd* user = getpwuid(getuid());
            const group* own = getgrgid(getgid());
            if (user && own)
                files += std::string("User ") + user->pw_name + "\nGroup " + own->gr_name +
                         "\nSystemGroup " + own->gr_name + "\n";
        }
        WriteFile(m_folder / "cups-files.conf", files);
        WriteFile(m_folder / "copy-filter", kCopyFilter, 0755);
        std::string printers;
        for (size_t i = 0; i < m_queues.size(); ++i) {
            const Queue& queue = m_queues[i];
            WriteFile(m_folder / "ppd" / (queue.name + ".ppd"),
                      Description(m_folder / "copy-filter", queue));
            const std::string kind = i == 0 ? "DefaultPrinter" : "Printer";
            printers += "<" + kind + " " + queue.name +
                        ">\nState Idle\nAccepting Yes\nDeviceURI file://" +
                        Output(queue.name).string() + "\n</" + kind + ">\n";
        }
        WriteFile(m_folder / "printers.conf", printers);
    }

    void Stop() {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGCONT);
        kill(m_pid, SIGTERM);
        for (int tries = 0; tries < 50; ++tries) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

    std::vector<Queue> m_queues;
    std::filesystem::path m_folder;
    int m_port = 0;
    pid_t m_pid = 0;
};

// The office's print server for one test (OfficeQueues: Q-A4, the default, Q-A3 and Q-Letter, with
// unprintable margins), pointed at while the test runs and asked with a second's patience.
struct OfficeServer {
    ThrowAwayCups cups{OfficeQueues()};
    std::string why;
    bool started = cups.Start(why);
    OfficeServer() {
        if (!started)
            return;
        cupsSetServer(cups.Server().c_str());
        gdi::SetCupsEnabled(true);
        gdi::SetPrintServerPatience(std::chrono::seconds(1));
    }
    ~OfficeServer() {
        if (!started)
            return;
        gdi::SetPrintServerPatience(std::chrono::seconds(5));
        gdi::SetCupsEnabled(false);
        cupsSetServer(nullptr);
    }
    OfficeServer(const OfficeServer&) = delete;
    OfficeServer& operator=(const OfficeServer&) = delete;
};

// Whether the queue has finished `count` jobs (or more) and has none pending, within a few seconds.
inline bool WaitForCompletedJob(const std::string& queue = kQueue, int count = 1) {
    for (int tries = 0; tries < 100; ++tries) {
        cups_job_t* jobs = nullptr;
        const int active =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(std::max(active, 0), jobs);
        const int done =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
        cupsFreeJobs(std::max(done, 0), jobs);
        if (active == 0 && done >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace throwawaycups
