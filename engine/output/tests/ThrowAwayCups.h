// A throw-away CUPS server for tests that print to a real CUPS queue: cupsd in the foreground,
// configured from a folder of its own, listening on a free port of the loopback, with one queue
// whose device is a file and whose driver copies the PDF it is given. A test points the drawing
// layer's CUPS client at it (cupsSetServer) only while it runs, so a CUPS of the system is never
// asked. Without cupsd (Debian package cups-daemon), or when it does not start, Start says why.
#pragma once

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

extern char** environ;

namespace throwawaycups {

inline constexpr const char* kCupsd = "/usr/sbin/cupsd";
inline constexpr const char* kQueue = "Lomb-Test";

// A driver that hands the document on as it is: the queue's output file is the PDF printed.
inline constexpr const char* kCopyFilter = "#!/bin/sh\n"
                                           "# job user title copies options [file]\n"
                                           "if [ -n \"$6\" ]; then exec cat \"$6\"; fi\n"
                                           "exec cat\n";

// A PostScript printer description with A4 and Letter, printable to the edges, whose one filter
// takes PDF.
inline std::string Description(const std::filesystem::path& filter) {
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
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
           "*DefaultPageSize: A4\n*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
           "*PageSize Letter/Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
           "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n"
           "*ImageableArea A4/A4: \"0 0 595 842\"\n"
           "*ImageableArea Letter/Letter: \"0 0 612 792\"\n*DefaultPaperDimension: A4\n"
           "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/Letter: \"612 792\"\n";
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
    ThrowAwayCups() {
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
    std::filesystem::path Output() const { return m_folder / "out" / "job.pdf"; }
    std::string ErrorLog() const { return ReadFile(m_folder / "log" / "error_log"); }

private:
    void Configure() {
        // The filter runs as cupsd's user, which must reach it.
        chmod(m_folder.c_str(), 0755);
        for (const char* sub : {"spool", "cache", "state", "log", "out", "ppd"})
            std::filesystem::create_directories(m_folder / sub);
        const std::string folder = m_folder.string();
        WriteFile(m_folder / "cupsd.conf", "Listen 127.0.0.1:" + std::to_string(m_port) +
                                               "\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                               "DefaultAuthType None\n"
                                               "<Location />\nOrder allow,deny\nAllow all\n"
                                               "</Location>\n");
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
        WriteFile(m_folder / "ppd" / (std::string(kQueue) + ".ppd"),
                  Description(m_folder / "copy-filter"));
        WriteFile(m_folder / "printers.conf",
                  std::string("<DefaultPrinter ") + kQueue +
                      ">\nState Idle\nAccepting Yes\nDeviceURI file://" + Output().string() +
                      "\n</DefaultPrinter>\n");
    }

    void Stop() {
        if (m_pid <= 0)
            return;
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

    std::filesystem::path m_folder;
    int m_port = 0;
    pid_t m_pid = 0;
};

// Whether the queue has finished a job and has none pending, within a few seconds.
inline bool WaitForCompletedJob() {
    for (int tries = 0; tries < 100; ++tries) {
        cups_job_t* jobs = nullptr;
        const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ACTIVE);
        cupsFreeJobs(std::max(active, 0), jobs);
        const int done =
            cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_COMPLETED);
        cupsFreeJobs(std::max(done, 0), jobs);
        if (active == 0 && done > 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace throwawaycups
