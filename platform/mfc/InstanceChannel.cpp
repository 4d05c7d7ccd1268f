/*
 * Passes file paths between two processes of one user over a Unix stream socket. HandOver
 * connects, checks the peer's user, sends one length-prefixed message and waits for a single
 * answering byte. Listen binds the same path and registers a watch, through which the message loop
 * runs Poll; that accepts, reads, decodes and answers, then gives the paths to the callback. Both
 * ends share the encoding and the limits, so these must change together. The listening state
 * exists from a successful Listen until Close, and Poll does nothing outside that span.
 */
#include "platform/mfc/InstanceChannel.h"

#include "platform/base/Paths.h"
#include "platform/ui/MessageLoop.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kAcknowledge = 'K';
// Limits a single wait, not the whole exchange: it starts anew each time some bytes have gone out.
constexpr int kHandOverTimeoutMs = 3000;
constexpr int kReadTimeoutMs = 1000;

// A folder that exists, is a real folder (not a link) and belongs to the user alone.
bool IsPrivateFolder(const CString& folder) {
    // lstat looks at the link itself, so a link to a folder fails the S_ISDIR test below.
    struct stat info;
    if (::lstat(folder, &info) != 0)
        return false;
    // The mask covers all group and other bits: mode 0700 passes, 0750 does not.
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const CString& folder) {
    // An existing folder is the normal case for a later start, so EEXIST goes on to the same check
    // as a new folder.
    if (::mkdir(folder, 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(folder);
}

// Makes the display name usable as part of a file name: ":0" becomes "_0" and "host:0.1" becomes
// "host_0.1". A slash is replaced too, so the name cannot add a folder level.
CString DisplayName() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "nodisplay";
    CString name;
    for (const char* p = display; *p; ++p) {
        const char ch = *p;
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                           (ch >= '0' && ch <= '9') || ch == '.' || ch == '-';
        name += plain ? ch : '_';
    }
    return name;
}

bool FillAddress(const CString& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // sun_path is a small fixed array; demanding a length below its size leaves room for the
    // closing NUL that memset has already written.
    if (path.GetLength() <= 0 || static_cast<size_t>(path.GetLength()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), static_cast<size_t>(path.GetLength()));
    return true;
}

// Waits for the descriptor to be ready; false on timeout or error.
bool WaitReady(int fd, short events, int timeoutMs) {
    pollfd entry{fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        if (ready > 0)
            return true;
        // A signal only interrupts the wait, which then starts again with the full timeout.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        if (!WaitReady(fd, POLLOUT, kHandOverTimeoutMs))
            return false;
        // MSG_NOSIGNAL turns a connection closed by the peer into an error return; otherwise
        // SIGPIPE could end the process. send may take only part of the data, hence the loop.
        const ssize_t written = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* bytes = static_cast<char*>(data);
    while (size > 0) {
        if (!WaitReady(fd, POLLIN, kReadTimeoutMs))
            return false;
        const ssize_t got = ::recv(fd, bytes, size, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Zero means the peer closed before all the bytes came, which counts as failure.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

CString AbsolutePath(const CString& path) {
    if (path.GetLength() > 0 && path[0] == '/')
        return path;
    char folder[4096];
    // Without a current folder the path stays relative; DecodeHandOver then refuses the message
    // and HandOver returns false.
    if (!::getcwd(folder, sizeof(folder)))
        return path;
    return JoinPath(folder, path);
}

// The kernel supplies the user id, not the peer's message. Both the sender and the listener make
// this check.
bool PeerIsSameUser(int fd) {
    ucred credentials;
    socklen_t size = sizeof(credentials);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Lowest byte first: 300 is written as 2C 01 00 00. Only 32 bits are kept, ample for
// kMaxMessageBytes.
void PutLength(std::string& message, size_t length) {
    for (int shift = 0; shift < 32; shift += 8)
        message += static_cast<char>((length >> shift) & 0xFF);
}

// Needs at least four bytes, which the callers check first. The unsigned char casts keep bytes
// from 0x80 up from spreading their sign into the higher bits.
size_t GetLength(std::string_view bytes) {
    return static_cast<size_t>(static_cast<unsigned char>(bytes[0])) |
           (static_cast<size_t>(static_cast<unsigned char>(bytes[1])) << 8) |
           (static_cast<size_t>(static_cast<unsigned char>(bytes[2])) << 16) |
           (static_cast<size_t>(static_cast<unsigned char>(bytes[3])) << 24);
}

// Reads one hand-over message from the connection: its length first, bounded before anything
// is read into memory.
bool ReadMessage(int fd, std::string& payload) {
    char prefix[4];
    if (!ReadAll(fd, prefix, sizeof(prefix)))
        return false;
    const size_t length = GetLength(std::string_view(prefix, sizeof(prefix)));
    // The bound is 256 * (4096 + 4) = 1049600 bytes, the most EncodeHandOver can produce after its
    // prefix.
    if (length > CInstanceChannel::kMaxMessageBytes)
        return false;
    payload.assign(length, '\0');
    // A zero length is a valid message without files; it is acknowledged like any other.
    return length == 0 || ReadAll(fd, payload.data(), length);
}

} // namespace

struct CInstanceChannel::State {
    int listener = -1;
    int watch = 0;
    std::function<void(const CString&)> onFile;
};

CString CInstanceChannel::DefaultPath(const char* appName) {
    CString folder;
    // The runtime folder is used only if it is absolute and passes the private check. The fallback
    // carries the user id, so users sharing /tmp get different names.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && runtime[0] == '/' && IsPrivateFolder(runtime)) {
        folder = JoinPath(runtime, appName);
    } else {
        CString name;
        name.Format("%s-%u", appName, static_cast<unsigned>(::getuid()));
        folder = JoinPath("/tmp", name);
    }
    // An empty path makes FillAddress fail, so HandOver and Listen on such a channel both return
    // false.
    if (!MakePrivateFolder(folder))
        return CString();
    CString file;
    file.Format("instance-%s.sock", DisplayName().c_str());
    return JoinPath(folder, file);
}

CInstanceChannel::CInstanceChannel(CString path) : m_path(std::move(path)) {}

CInstanceChannel::~CInstanceChannel() {
    Close();
}

bool CInstanceChannel::HandOver(const std::vector<CString>& files) {
    sockaddr_un address;
    if (!FillAddress(m_path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool handed = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
        PeerIsSameUser(fd)) {
        std::vector<CString> absolute;
        for (const CString& file : files)
            absolute.push_back(AbsolutePath(file));
        const std::string message = EncodeHandOver(absolute);
        char answer = 0;
        // Each step runs only if the one before succeeded. The answer comes after decoding but
        // before the callbacks, so true means the paths were received, not that the files were
        // opened.
        handed = WriteAll(fd, message.data(), message.size()) &&
                 WaitReady(fd, POLLIN, kHandOverTimeoutMs) && ::recv(fd, &answer, 1, 0) == 1 &&
                 answer == kAcknowledge;
    }
    ::close(fd);
    return handed;
}

bool CInstanceChannel::Listen(std::function<void(const CString&)> onFile) {
    Close();
    sockaddr_un address;
    if (!FillAddress(m_path, address))
        return false;
    // Poll accepts until accept4 fails, so the listener must not block; otherwise the last call
    // would hold up the message loop.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // bind fails while the name exists on disk, even with no listener behind it, so a second try
    // follows the unlink below.
    auto bindHere = [&]() {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    };
    if (!bindHere()) {
        // A socket left by an instance that ended: nobody answers on it. Only a socket of the
        // user's own is taken over.
        struct stat info;
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool alive =
            probe >= 0 &&
            ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        if (probe >= 0)
            ::close(probe);
        if (alive || ::lstat(m_path, &info) != 0 || !S_ISSOCK(info.st_mode) ||
            info.st_uid != ::getuid() || ::unlink(m_path) != 0 || !bindHere()) {
            ::close(fd);
            return false;
        }
    }
    ::chmod(m_path, 0600);
    if (::listen(fd, 8) != 0) {
        ::close(fd);
        ::unlink(m_path);
        return false;
    }
    m_state = std::make_unique<State>();
    m_state->listener = fd;
    m_state->onFile = std::move(onFile);
    State* state = m_state.get();
    // The comparison makes a call arriving after Close do nothing, since m_state is then null.
    m_state->watch = ui::AddDescriptorWatch(fd, [this, state] {
        if (m_state.get() == state)
            Poll();
    });
    return true;
}

bool CInstanceChannel::IsListening() const {
    return m_state && m_state->listener >= 0;
}

void CInstanceChannel::Poll() {
    if (!IsListening())
        return;
    std::vector<CString> received;
    for (;;) {
        const int connection = ::accept4(m_state->listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            break;
        std::vector<CString> paths;
        std::string payload;
        if (PeerIsSameUser(connection) && ReadMessage(connection, payload) &&
            DecodeHandOver(payload, paths)) {
            // Answered before any callback runs, because the sender waits only kHandOverTimeoutMs
            // and a callback may take longer.
            const char answer = kAcknowledge;
            ::send(connection, &answer, 1, MSG_NOSIGNAL);
            received.insert(received.end(), paths.begin(), paths.end());
        }
        ::close(connection);
    }
    // The callbacks may close the channel.
    auto onFile = m_state->onFile;
    // Runs on local copies with the connections already closed, so the remaining paths are still
    // delivered if a callback calls Close.
    for (const CString& path : received)
        onFile(path);
}

// The path "/a" becomes the record 02 00 00 00 2F 61, preceded by the total 06 00 00 00: ten bytes
// in all.
std::string CInstanceChannel::EncodeHandOver(const std::vector<CString>& paths) {
    std::string records;
    size_t count = 0;
    for (const CString& path : paths) {
        const size_t length = static_cast<size_t>(path.GetLength());
        // Paths outside the decoder's length and count limits are left out, as one of them would
        // make it refuse the whole message.
        if (length == 0 || length > kMaxPathBytes || count == kMaxFiles)
            continue;
        PutLength(records, length);
        records += path.str();
        ++count;
    }
    std::string message;
    PutLength(message, records.size());
    return message + records;
}

// Expects the payload without the leading total, which ReadMessage has already consumed.
bool CInstanceChannel::DecodeHandOver(std::string_view payload, std::vector<CString>& paths) {
    std::vector<CString> decoded;
    while (!payload.empty()) {
        if (payload.size() < 4 || decoded.size() >= kMaxFiles)
            return false;
        const size_t length = GetLength(payload);
        payload.remove_prefix(4);
        // Compared with what remains after the record's own prefix, so substr yields exactly
        // length bytes. Refusing zero keeps path[0] valid.
        if (length == 0 || length > kMaxPathBytes || length > payload.size())
            return false;
        const std::string_view path = payload.substr(0, length);
        payload.remove_prefix(length);
        if (path[0] != '/' || path.find('\0') != std::string_view::npos ||
            path.find('\n') != std::string_view::npos)
            return false;
        decoded.emplace_back(path);
    }
    // Reached only when every record was good, so a refused message leaves paths unchanged.
    paths.insert(paths.end(), decoded.begin(), decoded.end());
    return true;
}

void CInstanceChannel::Close() {
    if (!m_state)
        return;
    // The watch goes before its descriptor is closed, so the loop never watches a number that may
    // already belong to something else.
    if (m_state->watch)
        ui::RemoveDescriptorWatch(m_state->watch);
    if (m_state->listener >= 0) {
        ::close(m_state->listener);
        ::unlink(m_path);
    }
    m_state.reset();
}
