// Folders are checked with lstat and the process's user id before any copy is written or offered;
// a copy's name carries the process that wrote it, so a copy whose writer still runs (same process
// id, started before the copy was written, from /proc) is never offered for recovery.
#include "app/model/AutoSaveCopies.h"

#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/base/LocaleText.h"
#include "platform/base/Paths.h"
#include "platform/base/Utf8.h"
#include "platform/mfc/Archive.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kCopyPrefix = "~lo";
constexpr const char* kOwnReportCopyPrefix = "~lr";
// The notes earlier versions kept beside a copy: they go with it when it is adopted or deleted.
constexpr const char* kOriginSuffix = ".from";
constexpr const char* kTypingSuffix = ".typing";
constexpr const char* kNoteSuffixes[] = {kOriginSuffix, kTypingSuffix};
constexpr size_t kCopyRandomPart = 6; // the unique part of a copy's name
// The longest note beside a copy read back: a path, or a few typed texts.
constexpr off_t kMostNoteBytes = 4096;
// The most typed texts left out that a note keeps and an offer names, and the most characters
// of each a note keeps.
constexpr size_t kMostTypingLeftOut = 10;
constexpr size_t kMostTypedTextCharacters = 200;

// The note after a copy's image: its start mark, the format's number, the origin and the typed
// texts (each a 4-byte length and UTF-8 bytes, the texts after their count), then the note's
// whole length and the end mark. A reader finds the note from the end of the file.
constexpr char kNoteStart[8] = {'L', 'O', 'M', 'B', 'N', 'O', 'T', 'E'};
constexpr char kNoteEnd[8] = {'L', 'O', 'M', 'B', 'N', 'E', 'N', 'D'};
constexpr uint32_t kNoteFormat = 1;
constexpr size_t kNoteTail = 4 + sizeof kNoteEnd;
constexpr size_t kShortestNote = sizeof kNoteStart + 4 + 4 + 4 + kNoteTail;
// A note is a path and a few typed texts: more is no note of ours.
constexpr size_t kMostCopyNoteBytes = 65536;

CString CauseOfFolderError(int osError, const CString& folder) {
    return CFileException(CFileException::OsErrorToCause(osError), osError, folder).GetWriteCause();
}

// Why the folder cannot hold copies; empty when it can: a folder (not a link) of this user that
// no one else may write and that the user may.
CString FaultOfCopyFolder(const CString& folder) {
    struct stat st {};
    if (::lstat(folder, &st) != 0)
        return CauseOfFolderError(errno, folder);
    if (S_ISLNK(st.st_mode))
        return "它是指向别处的链接";
    if (!S_ISDIR(st.st_mode))
        return "它不是文件夹";
    if (st.st_uid != ::geteuid())
        return "它属于其他用户";
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return "其他用户也可以写入它";
    if (::access(folder, W_OK | X_OK) != 0)
        return CauseOfFolderError(errno, folder);
    return CString();
}

// A program folder that another user could change would let the "AuSave" in it be replaced:
// why it could, or empty when only the user (or the system) changes it.
CString FaultOfProgramFolder(const CString& folder) {
    struct stat st {};
    if (::stat(folder, &st) != 0)
        return CauseOfFolderError(errno, folder);
    if (st.st_uid != ::geteuid() && st.st_uid != 0)
        return "程序文件夹 " + folder + " 属于其他用户";
    if (!(st.st_mode & S_ISVTX) && (st.st_mode & (S_IWGRP | S_IWOTH)))
        return "其他用户也可以改动程序文件夹 " + folder;
    return CString();
}

bool UserOwns(const CString& path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && st.st_uid == ::geteuid();
}

// Makes the folder and its missing parents with mode 0700; 0 or the system's error.
int MakePrivateFolder(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash == std::string::npos)
            return 0;
    }
}

CString UserDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return JoinPath(home, ".local/share");
    return CString();
}

const char* PrefixOf(AutoSaveKind kind) {
    return kind == AutoSaveKind::OwnReport ? kOwnReportCopyPrefix : kCopyPrefix;
}

// The process number in the name of a copy of the kind ("~lo<process>-XXXXXX"), or 0 when the
// name is not such a copy's.
long ProcessOfCopy(const std::string& name, AutoSaveKind kind) {
    const char* copyPrefix = PrefixOf(kind);
    const size_t prefix = std::char_traits<char>::length(copyPrefix);
    if (name.rfind(copyPrefix, 0) != 0)
        return 0;
    const size_t dash = name.find('-', prefix);
    if (dash == std::string::npos || dash == prefix || name.size() != dash + 1 + kCopyRandomPart)
        return 0;
    for (size_t i = dash + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return 0;
    long process = 0;
    for (size_t i = prefix; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9' || process > 100000000)
            return 0;
        process = process * 10 + (name[i] - '0');
    }
    return process;
}

std::time_t BootTime() {
    std::ifstream stat("/proc/stat");
    std::string key;
    while (stat >> key) {
        if (key == "btime") {
            long long seconds = 0;
            stat >> seconds;
            return static_cast<std::time_t>(seconds);
        }
        stat.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return 0;
}

// Whether the process that wrote a copy at `written` still runs: a process of that number that
// is not ending and that started before the copy was written (a later one only took its number).
bool CopyWriterRuns(long process, std::time_t written) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(in, line))
        return false;
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos)
        return false;
    // After the name: the state (field 3), ..., the start time in clock ticks (field 22).
    std::istringstream fields(line.substr(nameEnd + 1));
    std::string field;
    fields >> field;
    if (field == "Z" || field == "X")
        return false;
    for (int skipped = 4; skipped < 22; ++skipped)
        fields >> field;
    unsigned long long startTicks = 0;
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    const std::time_t boot = BootTime();
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || boot <= 0)
        return true;
    const auto started = boot + static_cast<std::time_t>(startTicks / ticksPerSecond);
    return started <= written + 1;
}

// A note beside a copy: the user's own regular file, a few kilobytes at most.
std::optional<CString> ReadCopyNote(const CString& copy, const char* suffix) {
    const CString note = copy + suffix;
    const int fd = ::open(note, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<CString> origin;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        st.st_size <= kMostNoteBytes) {
        std::string text(static_cast<size_t>(st.st_size), '\0');
        if (::read(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
            origin = CString(std::move(text));
    }
    ::close(fd);
    return origin;
}

// What an earlier version noted beside its copy: the file it came from, the typed texts left out
// one a line.
void ReadNotesBeside(AutoSaveCopy& copy) {
    copy.origin = ReadCopyNote(copy.path, kOriginSuffix);
    const std::optional<CString> typing = ReadCopyNote(copy.path, kTypingSuffix);
    if (!typing)
        return;
    std::istringstream lines(typing->str());
    for (std::string line;
         copy.typingLeftOut.size() < kMostTypingLeftOut && std::getline(lines, line);)
        if (!line.empty())
            copy.typingLeftOut.push_back(CString(AbridgedUtf8(line, 120)));
}

// The estimate the file holds: its project name and how many bytes follow its image; none
// when it does not read as one.
struct EstimateInFile {
    CString projectName;
    ULONGLONG bytesAfter = 0;
};
std::optional<EstimateInFile> ReadEstimateIn(const CString& file) {
    CLombDoc document;
    EstimateInFile read;
    try {
        CFile in(file, CFile::modeRead | CFile::typeBinary);
        CArchive ar(&in, CArchive::load);
        ar.m_pDocument = &document;
        document.Serialize(ar);
        read.bytesAfter = ar.GetRemainingBytes();
        ar.Close();
    } catch (const CException&) {
        return std::nullopt;
    }
    read.projectName = document.m_docinfo.m_strProjectName;
    return read;
}

std::optional<CString> ProjectNameIn(const CString& file) {
    std::optional<EstimateInFile> estimate = ReadEstimateIn(file);
    if (!estimate)
        return std::nullopt;
    return estimate->projectName;
}

CString ProjectNameOfCopy(const CString& copy) {
    const std::optional<CString> name = ProjectNameIn(copy);
    if (!name)
        return "（副本读不出）";
    return name->IsEmpty() ? CString("（没有工程名称）") : *name;
}

// The unique part of a new copy's name: six letters and digits.
std::string RandomCopyPart() {
    static constexpr char kCharacters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device source;
    std::uniform_int_distribution<size_t> pick(0, sizeof kCharacters - 2);
    std::string part;
    for (size_t i = 0; i < kCopyRandomPart; ++i)
        part += kCharacters[pick(source)];
    return part;
}

// The copy whose note the file is, or the file itself.
std::string CopyOfNote(std::string name) {
    for (const char* suffix : kNoteSuffixes) {
        const std::string_view end(suffix);
        if (name.size() > end.size() &&
            name.compare(name.size() - end.size(), end.size(), end) == 0)
            return name.substr(0, name.size() - end.size());
    }
    return name;
}

struct timespec ModifiedTime(const CString& path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 ? st.st_mtim : timespec{};
}

bool IsEarlier(const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

// Whether a killed write of a copy of the kind was written to its end. A copy ends with its note,
// written after its image: a write that ends with a whole note was written whole. An estimate
// that an earlier version wrote carries no note; its write is whole when it reads as an estimate
// with nothing after it.
bool IsWholeWrite(const CString& write, AutoSaveKind kind) {
    if (ReadAutoSaveCopyNote(write))
        return kind == AutoSaveKind::OwnReport || ReadEstimateIn(write).has_value();
    if (kind != AutoSaveKind::Estimate)
        return false;
    const std::optional<EstimateInFile> estimate = ReadEstimateIn(write);
    return estimate && estimate->bytesAfter == 0;
}

// What killed writes of copies of the kind left in the folder, once their writer has ended: the
// newest whole copy written after the copy of its name takes that copy's place, its note with
// it; the rest (writes cut short, notes an earlier version was writing beside a copy) are
// removed.
void TakeInAbandonedWrites(const CString& folder, AutoSaveKind kind) {
    std::map<std::string, std::vector<CString>> writesOfCopy;
    for (const CFile::AbandonedWrite& write : CFile::FindAbandonedWrites(folder)) {
        const std::string target = GetFileNamePart(write.target).str();
        const std::string copy = CopyOfNote(target);
        const long process = ProcessOfCopy(copy, kind);
        if (process <= 0 || process == ::getpid() ||
            CopyWriterRuns(process, ModifiedTime(write.path).tv_sec))
            continue;
        if (copy != target)
            DeleteFile(write.path);
        else
            writesOfCopy[copy].push_back(write.path);
    }
    for (auto& [name, writes] : writesOfCopy) {
        const CString copy = JoinPath(folder, CString(name));
        std::sort(writes.begin(), writes.end(), [](const CString& a, const CString& b) {
            return IsEarlier(ModifiedTime(b), ModifiedTime(a));
        });
        struct stat st {};
        const bool hasCopy = ::lstat(copy, &st) == 0 && st.st_size > 0;
        bool taken = false;
        for (const CString& write : writes) {
            if (!taken && (!hasCopy || !IsEarlier(ModifiedTime(write), st.st_mtim)) &&
                IsWholeWrite(write, kind) && std::rename(write, copy) == 0) {
                taken = true;
                if (ReadAutoSaveCopyNote(copy))
                    RemoveNotesBesideCopy(copy);
                continue;
            }
            DeleteFile(write);
        }
    }
}

} // namespace

std::vector<AutoSaveFolder> GetAutoSaveFolders(bool make) {
    std::vector<AutoSaveFolder> folders;
    const CString program = GetProgramFolder();
    const CString inProgram = JoinPath(program, "AuSave");
    CString fault = FaultOfProgramFolder(program);
    if (fault.IsEmpty() && make && ::mkdir(inProgram, 0700) != 0 && errno != EEXIST)
        fault = CauseOfFolderError(errno, inProgram);
    if (fault.IsEmpty())
        fault = FaultOfCopyFolder(inProgram);
    // A program folder of another's without an "AuSave" (an installation for everyone) is no
    // place for copies, and nothing to tell; one the user has or owns that cannot be used is
    // told, so that the user knows where the copies went instead.
    struct stat entry {};
    const bool expected = ::lstat(inProgram, &entry) == 0 || UserOwns(program);
    if (fault.IsEmpty() || expected)
        folders.push_back({inProgram, fault});
    const CString data = UserDataFolder();
    if (data.IsEmpty()) {
        folders.push_back({"~/.local/share/lomb/AuSave", "没有用户文件夹（HOME 未设置）"});
        return folders;
    }
    const CString inData = JoinPath(data, "lomb/AuSave");
    const int error = make ? MakePrivateFolder(inData.str()) : 0;
    folders.push_back(
        {inData, error ? CauseOfFolderError(error, inData) : FaultOfCopyFolder(inData)});
    return folders;
}

CString NewAutoSaveCopyName(const CString& folder, CString* cause, const CString& previous,
                            AutoSaveKind kind) {
    // A name is free when nothing of it is there; a folder that cannot be looked into says why.
    int lookError = 0;
    auto isFree = [&](const CString& name) {
        struct stat st {};
        if (::lstat(name, &st) == 0)
            return false;
        if (errno != ENOENT)
            lookError = errno;
        return lookError == 0;
    };
    if (!previous.IsEmpty()) {
        const CString copy = JoinPath(folder, GetFileNamePart(previous));
        if (isFree(copy))
            return copy;
    }
    // The process's number makes the name its own: only this process makes names of it.
    const std::string prefix = PrefixOf(kind) + std::to_string(::getpid()) + "-";
    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts && !lookError; ++attempt) {
        const CString copy = JoinPath(folder, CString(prefix + RandomCopyPart()));
        if (isFree(copy))
            return copy;
    }
    if (cause)
        *cause = CauseOfFolderError(lookError ? lookError : EEXIST, folder);
    return CString();
}

namespace {

void AppendLength(std::vector<BYTE>& bytes, size_t length) {
    const auto value = static_cast<uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>(value >> shift));
}

void AppendText(std::vector<BYTE>& bytes, std::string_view text) {
    AppendLength(bytes, text.size());
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Reads the note's fields in order, each bounded by the bytes that remain.
class NoteReader {
public:
    explicit NoteReader(std::string_view bytes) : m_rest(bytes) {}

    bool Length(uint32_t& value) {
        if (m_rest.size() < 4)
            return false;
        value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(m_rest[static_cast<size_t>(i)]);
        m_rest.remove_prefix(4);
        return true;
    }
    bool Text(std::string& text) {
        uint32_t length = 0;
        if (!Length(length) || length > m_rest.size())
            return false;
        text.assign(m_rest.substr(0, length));
        m_rest.remove_prefix(length);
        return true;
    }
    bool Mark(const char (&mark)[8]) {
        if (m_rest.size() < sizeof mark || m_rest.compare(0, sizeof mark, mark, sizeof mark) != 0)
            return false;
        m_rest.remove_prefix(sizeof mark);
        return true;
    }
    bool AtEnd() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

bool ReadAt(int fd, std::string& bytes, off_t at) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got =
            ::pread(fd, bytes.data() + done, bytes.size() - done, at + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The length the note ending a file of `size` bytes gives itself, from the file's last bytes
// (kNoteTail of them); none when they end no note of ours.
std::optional<uint32_t> NoteLength(std::string_view tail, uint64_t size) {
    uint32_t length = 0;
    NoteReader end(tail);
    if (!end.Length(length) || !end.Mark(kNoteEnd) || length < kShortestNote ||
        length > kMostCopyNoteBytes || length > size)
        return std::nullopt;
    return length;
}

// The note's fields, from its start mark up to its tail; none unless they are whole and nothing
// follows them.
std::optional<AutoSaveCopyNote> ParseNote(std::string_view bytes) {
    NoteReader note(bytes);
    uint32_t format = 0;
    uint32_t count = 0;
    std::string origin;
    if (!note.Mark(kNoteStart) || !note.Length(format) || format != kNoteFormat ||
        !note.Text(origin) || !note.Length(count) || count > kMostTypingLeftOut)
        return std::nullopt;
    AutoSaveCopyNote read;
    read.origin = CString(std::move(origin));
    for (uint32_t i = 0; i < count; ++i) {
        std::string typed;
        if (!note.Text(typed))
            return std::nullopt;
        read.typingLeftOut.push_back(CString(std::move(typed)));
    }
    if (!note.AtEnd())
        return std::nullopt;
    return read;
}

// The note that ends the open file of `size` bytes, whole, or none.
std::optional<AutoSaveCopyNote> ReadNoteAtEnd(int fd, off_t size) {
    if (size < static_cast<off_t>(kShortestNote))
        return std::nullopt;
    std::string tail(kNoteTail, '\0');
    if (!ReadAt(fd, tail, size - static_cast<off_t>(kNoteTail)))
        return std::nullopt;
    const std::optional<uint32_t> length = NoteLength(tail, static_cast<uint64_t>(size));
    if (!length)
        return std::nullopt;
    std::string bytes(*length - kNoteTail, '\0');
    if (!ReadAt(fd, bytes, size - static_cast<off_t>(*length)))
        return std::nullopt;
    return ParseNote(bytes);
}

// Opens the user's own regular file, never through a link; -1 otherwise. Its size in *size.
int OpenOwnFile(const CString& path, off_t* size) {
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    *size = st.st_size;
    return fd;
}

} // namespace

std::vector<BYTE> AutoSaveCopyNoteBytes(const AutoSaveCopyNote& note) {
    std::vector<BYTE> bytes(std::begin(kNoteStart), std::end(kNoteStart));
    AppendLength(bytes, kNoteFormat);
    AppendText(bytes, note.origin.view());
    const size_t count = std::min(note.typingLeftOut.size(), kMostTypingLeftOut);
    AppendLength(bytes, count);
    for (size_t i = 0; i < count; ++i)
        AppendText(bytes, AbridgedUtf8(note.typingLeftOut[i].view(), kMostTypedTextCharacters));
    AppendLength(bytes, bytes.size() + kNoteTail);
    bytes.insert(bytes.end(), std::begin(kNoteEnd), std::end(kNoteEnd));
    return bytes;
}

std::optional<AutoSaveCopyNote> AutoSaveCopyNoteAtEndOf(std::string_view bytes) {
    if (bytes.size() < kShortestNote)
        return std::nullopt;
    const std::optional<uint32_t> length =
        NoteLength(bytes.substr(bytes.size() - kNoteTail), bytes.size());
    if (!length)
        return std::nullopt;
    return ParseNote(bytes.substr(bytes.size() - *length, *length - kNoteTail));
}

std::optional<AutoSaveCopyNote> ReadAutoSaveCopyNote(const CString& copy) {
    off_t size = 0;
    const int fd = OpenOwnFile(copy, &size);
    if (fd < 0)
        return std::nullopt;
    std::optional<AutoSaveCopyNote> note = ReadNoteAtEnd(fd, size);
    ::close(fd);
    return note;
}

void RemoveNotesBesideCopy(const CString& copy) {
    for (const char* suffix : kNoteSuffixes) {
        DeleteFile(copy + suffix);
        CFile::RemoveAbandonedWrites(copy + suffix);
    }
}

CString AdoptAutoSaveCopy(const CString& copy, AutoSaveKind kind) {
    // Renamed without replacing: a name taken meanwhile is passed over for another.
    constexpr int kAttempts = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const CString adopted = NewAutoSaveCopyName(GetFolderPart(copy), nullptr, CString(), kind);
        if (adopted.IsEmpty())
            return copy;
        try {
            CFile::Rename(copy, adopted);
        } catch (const CFileException& e) {
            if (e.m_lOsError == EEXIST)
                continue;
            return copy;
        }
        for (const char* suffix : kNoteSuffixes) {
            if (std::rename(copy + suffix, adopted + suffix) != 0)
                DeleteFile(adopted + suffix);
            CFile::RemoveAbandonedWrites(copy + suffix);
        }
        CFile::RemoveAbandonedWrites(copy);
        return adopted;
    }
    return copy;
}

void DeleteAutoSaveCopy(const CString& copy) {
    DeleteFile(copy);
    CFile::RemoveAbandonedWrites(copy);
    RemoveNotesBesideCopy(copy);
}

std::vector<AutoSaveCopy> FindAutoSaveCopies(AutoSaveKind kind) {
    struct Found {
        AutoSaveCopy copy;
        std::timespec written{}; // to the nanosecond, to tell the newer of two copies apart
    };
    std::vector<Found> found;
    for (const AutoSaveFolder& folder : GetAutoSaveFolders(false)) {
        if (!folder.fault.IsEmpty())
            continue;
        TakeInAbandonedWrites(folder.path, kind);
        DIR* entries = ::opendir(folder.path);
        if (!entries)
            continue;
        while (const dirent* entry = ::readdir(entries)) {
            AutoSaveCopy copy;
            copy.process = ProcessOfCopy(entry->d_name, kind);
            if (copy.process <= 0 || copy.process == ::getpid())
                continue;
            copy.path = JoinPath(folder.path, entry->d_name);
            struct stat st {};
            // Links and other users' files are never offered.
            if (::lstat(copy.path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
                continue;
            copy.written = st.st_mtime;
            copy.writerRuns = CopyWriterRuns(copy.process, copy.written);
            // An empty file is no copy: its writer ended before it was written.
            if (st.st_size == 0 && !copy.writerRuns) {
                DeleteAutoSaveCopy(copy.path);
                continue;
            }
            found.push_back({std::move(copy), st.st_mtim});
        }
        ::closedir(entries);
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.written.tv_sec != b.written.tv_sec)
            return a.written.tv_sec < b.written.tv_sec;
        if (a.written.tv_nsec != b.written.tv_nsec)
            return a.written.tv_nsec < b.written.tv_nsec;
        return a.copy.path < b.copy.path;
    });
    // Newest first, so that each estimate's newest copy is the one its name is first seen with.
    std::set<std::string> names;
    std::vector<AutoSaveCopy> copies;
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        AutoSaveCopy& copy = it->copy;
        if (!names.insert(GetFileNamePart(copy.path).str()).second) {
            if (!copy.writerRuns)
                DeleteAutoSaveCopy(copy.path);
            continue;
        }
        if (std::optional<AutoSaveCopyNote> note = ReadAutoSaveCopyNote(copy.path)) {
            copy.origin = std::move(note->origin);
            for (const CString& typed : note->typingLeftOut)
                copy.typingLeftOut.push_back(CString(AbridgedUtf8(typed.view(), 120)));
        } else {
            ReadNotesBeside(copy);
        }
        copies.push_back(std::move(copy));
    }
    std::reverse(copies.begin(), copies.end());
    return copies;
}

CString AutoSaveCopyTimeText(std::time_t time) {
    std::tm local{};
    char text[32] = {};
    if (!::localtime_r(&time, &local) ||
        !std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local))
        return CString();
    return text;
}

CString DescribeAutoSaveCopy(const AutoSaveCopy& copy) {
    CString text = "工程名称：" + CString(AbridgedUtf8(ProjectNameOfCopy(copy.path).view(), 60));
    if (copy.origin)
        text += "\n原文件：" +
                (copy.origin->IsEmpty() ? CString("（未保存过的新文档）")
                                        : FileNameForDisplay(*copy.origin));
    text += "\n副本时间：" + AutoSaveCopyTimeText(copy.written);
    return text + DescribeTypingLeftOut(copy);
}

CString DescribeTypingLeftOut(const AutoSaveCopy& copy) {
    CString text;
    for (const CString& typing : copy.typingLeftOut)
        text += "\n未保留的输入：" + typing + "（未被接受，副本中仍是原来的值）";
    return text;
}

bool IsNewCopyFolderFault(const CString& folder) {
    static std::set<std::string> told;
    return told.insert(folder.str()).second;
}
