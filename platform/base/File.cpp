/*
 * Reads and writes files so that a writer changes its target only by a rename when it is closed.
 * CFile::Open gives a reader the target itself and a writer a locked temporary file beside it;
 * Read, Write and Seek work on that descriptor, then Close commits or Abort discards. CStdioFile
 * adds a read-ahead and a write buffer, of which only one holds pending bytes at a time. CMemFile
 * offers the same interface over a heap block, without a descriptor. A failed write is remembered
 * in m_writeError, so that a later Close refuses to commit.
 */
#include "platform/base/File.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr size_t kBufferSize = 64 * 1024;
// Room for ".<name>.XXXXXX" within the 255-byte limit of a file name.
constexpr size_t kMaxTempNameBase = 200;

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view FolderPrefixOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
}

// The change time is not part of the stamp: the rename in Close may alter it, and a stamp taken
// before the rename must still match the file afterwards.
FileStamp StampOf(const struct stat& st) {
    FileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return stamp;
}

// The folder a file is in, as a message names it: "." for a name without one.
CString FolderOf(const CString& path) {
    const CString folder = GetFolderPart(path);
    return folder.IsEmpty() ? CString(".") : folder;
}

mode_t CurrentUmask() {
    // Reading the mask through umask() would change it for a moment under other threads.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The mode a committed file gets: the target's own when it exists (a link's target's only when
// the write follows links).
mode_t CommitMode(const char* target, bool followLinks, bool userAlone) {
    struct stat st {};
    if ((followLinks ? ::stat(target, &st) : ::lstat(target, &st)) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    // mkostemp creates its file as 0600, so Close sets the mode by hand and the umask must be
    // applied here: 0644 under a mask of 027 gives 0640.
    return (userAlone ? 0600 : 0644) & ~CurrentUmask();
}

// The temporary file a writer of a file named `name` writes: ".<name>.XXXXXX".
std::string TempNamePrefix(std::string_view name) {
    std::string prefix = ".";
    // The cut bounds the whole name at 1 + 200 + 1 + 6 = 208 bytes, so a target with a long name
    // can still have a temporary file beside it.
    prefix += name.substr(0, kMaxTempNameBase);
    prefix += '.';
    return prefix;
}

// The exact length matters: for the prefix ".a." the entry ".a.Xy12Zz" fits, while ".a.b.Xy12Zz",
// which belongs to the target "a.b", is too long.
bool IsTempNameOf(std::string_view entry, std::string_view prefix) {
    constexpr size_t kRandomPart = 6; // mkostemp's XXXXXX
    if (entry.size() != prefix.size() + kRandomPart || entry.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : entry.substr(prefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

// 0 or errno.
int WriteAll(int fd, const char* data, size_t count) {
    while (count > 0) {
        const ssize_t n = ::write(fd, data, count);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += n;
        count -= static_cast<size_t>(n);
    }
    return 0;
}

// 0 or errno.
int CopyInto(const char* source, int target) {
    const int fd = ::open(source, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    std::vector<char> buffer(kBufferSize);
    int error = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        error = WriteAll(target, buffer.data(), static_cast<size_t>(n));
        if (error)
            break;
    }
    ::close(fd);
    // The copy left the position at its end; a writer that keeps the old content must start at the
    // first byte.
    if (!error && ::lseek(target, 0, SEEK_SET) < 0)
        error = errno;
    return error;
}

const char* CauseText(int cause) {
    switch (cause) {
    case CFileException::none:
        return "没有错误";
    case CFileException::fileNotFound:
        return "找不到文件";
    case CFileException::badPath:
        return "路径无效";
    case CFileException::tooManyOpenFiles:
        return "打开的文件太多";
    case CFileException::accessDenied:
        return "拒绝访问";
    case CFileException::invalidFile:
        return "文件未打开";
    case CFileException::removeCurrentDir:
        return "不能删除当前文件夹";
    case CFileException::directoryFull:
        return "文件夹已满";
    case CFileException::badSeek:
        return "文件定位错误";
    case CFileException::hardIO:
        return "硬件读写错误";
    case CFileException::sharingViolation:
        return "共享冲突";
    case CFileException::lockViolation:
        return "锁定冲突";
    case CFileException::diskFull:
        return "磁盘已满";
    case CFileException::endOfFile:
        return "文件意外结束";
    default:
        return "文件错误";
    }
}

} // namespace

// ---- CFileException

CString CFileException::GetErrorMessage() const {
    CString text = CauseText(m_cause);
    if (!m_strFileName.IsEmpty())
        text += ": " + m_strFileName;
    return text;
}

namespace {

// The nearest part of the folder's path that exists, when it is not a folder; empty otherwise.
CString FileInPlaceOfFolder(const CString& folder) {
    // Climbs until stat succeeds: for "/a/b/c" where "/a/b" is a file, the first stat fails and
    // the second finds "/a/b", which is returned.
    for (CString part = folder; !part.IsEmpty();) {
        struct stat status {};
        if (::stat(part.c_str(), &status) == 0)
            return S_ISDIR(status.st_mode) ? CString() : part;
        const CString parent = GetFolderPart(part);
        if (parent == part)
            break;
        part = parent;
    }
    return CString();
}

} // namespace

// Many errno values share one cause, so the number is kept beside it in m_lOsError; GetWriteCause
// needs it to tell EACCES from EROFS.
int CFileException::OsErrorToCause(int osError) {
    switch (osError) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
        return accessDenied;
    case EBADF:
        return invalidFile;
    case ESPIPE:
    case EOVERFLOW:
        return badSeek;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case EAGAIN:
    case EDEADLK:
    case ENOLCK:
        return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return genericException;
    }
}

CString CFileException::GetWriteCause() const {
    const std::string_view path = m_strFileName.view();
    switch (m_lOsError) {
    case ENOENT:
    case ENOTDIR: {
        const CString folder = GetFolderPart(m_strFileName);
        if (folder.IsEmpty())
            return "文件夹不存在";
        // A file standing where the path needs a folder is said as what it is.
        if (const CString file = FileInPlaceOfFolder(folder); !file.IsEmpty())
            return file + " 是一个文件，不是文件夹";
        return "文件夹 " + folder + " 不存在";
    }
    case ENAMETOOLONG:
        if (FileNameOf(path).size() > kMaxFileNameBytes)
            return "文件名超过 255 字节（一个汉字占 3 个字节）";
        return "路径太长";
    case EACCES:
    case EPERM:
        // Set only when creating the temporary file or renaming it failed, so an empty one means
        // that the refusal came from another step.
        if (m_strRefusingFolder.IsEmpty())
            return "没有访问权限";
        return "没有写入文件夹 " + m_strRefusingFolder + " 的权限";
    case EROFS:
        return "所在的磁盘只能读不能写";
    case ENOSPC:
    case EFBIG:
        return "磁盘已满";
    case EDQUOT:
        return "超出了磁盘配额";
    case EISDIR:
        return "同名的文件夹已经存在";
    case EIO:
        return "读写磁盘时出错";
    default:
        return CauseText(m_cause);
    }
}

void CFileException::ThrowOsError(int osError, const CString& fileName) {
    throw CFileException(OsErrorToCause(osError), osError, fileName);
}

// ---- CFile

CFile::CFile() = default;

CFile::CFile(const char* path, UINT openFlags) {
    CFileException error;
    if (!Open(path, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    CloseOnDestroy();
}

void CFile::CloseOnDestroy() noexcept {
    if (!IsOpen())
        return;
    // Counts are compared instead of tested for zero: a file opened and destroyed by cleanup code
    // during unwinding sees the same count twice and still commits, while an exception thrown
    // after the open raises the count and discards the write.
    if (std::uncaught_exceptions() > m_uncaughtAtOpen) {
        Abort();
        return;
    }
    // A destructor must not throw, so a failed commit goes unreported here; a caller that needs to
    // know must call Close itself.
    try {
        Close();
    } catch (...) {
        Abort();
    }
}

BOOL CFile::Open(const char* path, UINT openFlags, CFileException* error) {
    const CString target = path ? path : "";
    auto fail = [&](int osError, int cause = -1) {
        if (error)
            *error = CFileException(cause >= 0 ? cause : CFileException::OsErrorToCause(osError),
                                    osError, target);
        return FALSE;
    };
    if (IsOpen())
        return fail(EBUSY, CFileException::genericException);
    if (FileNameOf(target.view()).empty())
        return fail(ENOENT, CFileException::badPath);

    const bool create = (openFlags & modeCreate) != 0;
    // modeCreate alone makes a writer. modeRead has the value 0, so it cannot be tested for.
    const bool writer = (openFlags & (modeWrite | modeReadWrite)) != 0 || create;
    struct stat st {};
    if (!writer) {
        const int fd = ::open(target, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return fail(errno);
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            return fail(EISDIR);
        }
        m_fd = fd;
    } else {
        // Without following links, a link of the target's name is replaced like a missing file.
        const bool followLinks = (openFlags & modeNoFollow) == 0;
        bool exists = (followLinks ? ::stat(target, &st) : ::lstat(target, &st)) == 0;
        // Only a missing entry may go on. Without this stop a target name that is too long would
        // pass unnoticed until the rename, because the temporary name is cut to a length that
        // fits.
        if (!exists && errno != ENOENT)
            return fail(errno);
        if (exists && !followLinks && S_ISLNK(st.st_mode))
            exists = false;
        if (exists && S_ISDIR(st.st_mode))
            return fail(EISDIR);
        // A device, pipe or socket is never replaced by the file written in its place.
        if (exists && !S_ISREG(st.st_mode))
            return fail(EINVAL, CFileException::accessDenied);
        if (!exists && !create)
            return fail(ENOENT);
        // A rename needs write permission on the folder only, so without this test a read-only
        // file would be replaced.
        if (exists && ::access(target, W_OK) != 0)
            return fail(errno);

        // Saving through a symbolic link updates the file it names and keeps the link.
        CString commitPath = target;
        struct stat linkStatus {};
        if (exists && followLinks && ::lstat(target, &linkStatus) == 0 &&
            S_ISLNK(linkStatus.st_mode)) {
            // The temporary file must lie in the folder of the file the link names, because a
            // rename cannot cross filesystems.
            if (char* resolved = ::realpath(target, nullptr)) {
                commitPath = resolved;
                std::free(resolved);
            }
        }

        std::string temp(FolderPrefixOf(commitPath.view()));
        temp += TempNamePrefix(FileNameOf(commitPath.view()));
        temp += "XXXXXX";
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) {
            const int osError = errno;
            // The target's folder is missing, or refuses a new file.
            fail(osError, osError == ENOENT ? CFileException::badPath : -1);
            if (error)
                error->m_strRefusingFolder = FolderOf(commitPath);
            return FALSE;
        }
        // Held while the write lasts: a temporary file no one holds was left by a killed write.
        ::flock(fd, LOCK_EX | LOCK_NB);
        // modeWrite alone, or modeCreate with modeNoTruncate, starts from a copy of the existing
        // content; modeCreate by itself starts empty.
        const bool keep = exists && (!create || (openFlags & modeNoTruncate));
        if (const int copyError = keep ? CopyInto(target, fd) : 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(copyError);
        }
        m_fd = fd;
        // A non-empty temporary path is what makes IsWriter true, so it is set only after the copy
        // has succeeded.
        m_strTempPath = temp;
        m_strCommitPath = commitPath;
    }
    m_openFlags = openFlags;
    m_strPath = target;
    m_writeError = 0;
    m_written = FileStamp();
    m_uncaughtAtOpen = std::uncaught_exceptions();
    return TRUE;
}

void CFile::Close() {
    if (!IsOpen())
        return;
    // The descriptor and then the temporary path are given up first, so the object counts as
    // closed even if this throws, and a second Close does nothing.
    const int fd = std::exchange(m_fd, -1);
    if (!IsWriter()) {
        ::close(fd);
        return;
    }
    const CString temp = std::exchange(m_strTempPath, CString());
    // A write that failed left the copy incomplete, even if the caller went on.
    int error = std::exchange(m_writeError, 0);
    const bool followLinks = (m_openFlags & modeNoFollow) == 0;
    const bool userAlone = (m_openFlags & modePrivate) != 0;
    // The mode is set before the rename, so that the target does not appear with mkostemp's 0600
    // for a moment.
    if (!error && ::fchmod(fd, CommitMode(m_strCommitPath, followLinks, userAlone)) != 0)
        error = errno;
    // The data must be on disk before the rename, or a crash could leave the target's name on a
    // file without its content.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // The file renamed over the target is this one, as it is now.
    struct stat written {};
    if (!error && ::fstat(fd, &written) != 0)
        error = errno;
    // The descriptor is closed even after an error, but its own failure counts only if nothing
    // failed earlier: the first error is the one reported.
    if (::close(fd) != 0 && !error)
        error = errno;
    // Replacing the file is its folder's to allow.
    const bool renaming = !error;
    if (renaming && ::rename(temp, m_strCommitPath) != 0)
        error = errno;
    if (error) {
        ::unlink(temp);
        CFileException fault(CFileException::OsErrorToCause(error), error, m_strPath);
        if (renaming)
            fault.m_strRefusingFolder = FolderOf(m_strCommitPath);
        throw fault;
    }
    m_written = StampOf(written);
    RemoveAbandonedWrites(m_strCommitPath);
}

void CFile::Abort() {
    if (!IsOpen())
        return;
    ::close(std::exchange(m_fd, -1));
    if (IsWriter())
        ::unlink(std::exchange(m_strTempPath, CString()));
}

// Both failures carry EBADF; the cause tells a closed file (invalidFile) from one opened for
// reading (accessDenied).
void CFile::CheckWritable() const {
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    if (!IsWriter())
        throw CFileException(CFileException::accessDenied, EBADF, m_strPath);
}

// Short reads are continued, so fewer bytes than asked for means the end of the file. It works on
// a writer too, since mkostemp opens for reading and writing.
UINT CFile::Read(void* buffer, UINT count) {
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    char* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            CFileException::ThrowOsError(errno, m_strPath);
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    CheckWritable();
    if (const int error = WriteAll(m_fd, static_cast<const char*>(buffer), count)) {
        // Remembered as well as thrown: a caller that catches this and closes the file later must
        // not commit an incomplete copy.
        m_writeError = error;
        CFileException::ThrowOsError(error, m_strPath);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Must come before from is used as an index; end is 2, the last entry of kWhence.
    if (from > end)
        throw CFileException(CFileException::badSeek, EINVAL, m_strPath);
    const off_t position = ::lseek(m_fd, offset, kWhence[from]);
    if (position < 0)
        throw CFileException(CFileException::badSeek, errno, m_strPath);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetPosition() const {
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    if (position < 0)
        CFileException::ThrowOsError(errno, m_strPath);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const {
    if (!IsOpen())
        throw CFileException(CFileException::invalidFile, EBADF, m_strPath);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        CFileException::ThrowOsError(errno, m_strPath);
    return static_cast<ULONGLONG>(st.st_size);
}

void CFile::SetLength(ULONGLONG length) {
    CheckWritable();
    if (length > static_cast<ULONGLONG>(std::numeric_limits<off_t>::max()))
        CFileException::ThrowOsError(EFBIG, m_strPath);
    if (::ftruncate(m_fd, static_cast<off_t>(length)) != 0) {
        m_writeError = errno;
        CFileException::ThrowOsError(m_writeError, m_strPath);
    }
}

// Written data reaches the target only on Close, which syncs it; nothing to do before.
void CFile::Flush() {}

CString CFile::GetFileName() const {
    return CString(FileNameOf(m_strPath.view()));
}

void CFile::Remove(const char* path) {
    if (::unlink(path) != 0)
        CFileException::ThrowOsError(errno, path);
}

void CFile::Rename(const char* oldPath, const char* newPath) {
    // The kernel checks and renames in one step, so a file that appears at newPath meanwhile is
    // not overwritten. EEXIST is reported as accessDenied.
    if (::renameat2(AT_FDCWD, oldPath, AT_FDCWD, newPath, RENAME_NOREPLACE) == 0)
        return;
    // Filesystems without RENAME_NOREPLACE: check, then rename.
    if (errno == EINVAL || errno == ENOSYS) {
        struct stat st {};
        if (::lstat(newPath, &st) == 0)
            CFileException::ThrowOsError(EEXIST, oldPath);
        if (::rename(oldPath, newPath) == 0)
            return;
    }
    CFileException::ThrowOsError(errno, oldPath);
}

bool CFile::Exists(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

FileStamp CFile::GetStamp(const char* path) {
    struct stat st {};
    return path && ::stat(path, &st) == 0 ? StampOf(st) : FileStamp();
}

FileStamp CFile::GetStamp() const {
    // For an open writer this is the empty stamp that Open set, until Close fills it in. For a
    // reader already closed it is empty too.
    if (!IsOpen() || IsWriter())
        return m_written;
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 ? StampOf(st) : FileStamp();
}

namespace {

// A hidden file of the writers' naming, of this user, that no living writer holds.
bool IsAbandonedWrite(DIR* entries, const char* name) {
    // Does not follow a link, and O_NONBLOCK keeps a pipe that happens to have such a name from
    // blocking the open.
    const int fd = ::openat(::dirfd(entries), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // The lock test decides: a living writer, in this process or another, holds its lock through
    // its own open descriptor, so LOCK_NB makes this attempt fail at once. A lock gained here is
    // released by the close below.
    const bool abandoned = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                           st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return abandoned;
}

} // namespace

std::vector<CFile::AbandonedWrite> CFile::FindAbandonedWrites(const char* folder) {
    std::vector<AbandonedWrite> found;
    DIR* entries = ::opendir(folder && *folder ? folder : ".");
    if (!entries)
        return found;
    constexpr size_t kRandomPart = 6;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        // ".<target>.XXXXXX", the target's name whole only when shorter than the cut.
        if (name.size() < 2 + 1 + kRandomPart || name[0] != '.')
            continue;
        // Takes off the two dots and the random part: ".a.txt.Xy12Zz" has 13 bytes, so 13 - 2 - 6
        // = 5 bytes from index 1 give "a.txt".
        const std::string_view target = name.substr(1, name.size() - 2 - kRandomPart);
        // A target part of 200 bytes may be a longer name cut short, so it is passed over;
        // RemoveAbandonedWrites starts from the full name and can still match such a file.
        if (target.size() >= kMaxTempNameBase || !IsTempNameOf(name, TempNamePrefix(target)) ||
            !IsAbandonedWrite(entries, entry->d_name))
            continue;
        found.push_back({JoinPath(folder, CString(name)), JoinPath(folder, CString(target))});
    }
    ::closedir(entries);
    return found;
}

void CFile::RemoveAbandonedWrites(const char* path) {
    const std::string_view target(path ? path : "");
    const std::string_view name = FileNameOf(target);
    if (name.empty())
        return;
    const std::string folder(FolderPrefixOf(target).empty() ? std::string_view(".")
                                                            : FolderPrefixOf(target));
    DIR* entries = ::opendir(folder.c_str());
    if (!entries)
        return;
    // Open builds its temporary name with the same function, cut included, so both agree on which
    // files belong to the target.
    const std::string prefix = TempNamePrefix(name);
    while (const dirent* entry = ::readdir(entries)) {
        // Another user's file, or one a writer still holds, stays.
        if (IsTempNameOf(entry->d_name, prefix) && IsAbandonedWrite(entries, entry->d_name))
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
    }
    ::closedir(entries);
}

// ---- CStdioFile

CStdioFile::CStdioFile(const char* path, UINT openFlags) {
    CFileException error;
    if (!Open(path, openFlags, &error))
        throw error;
}

// The call is needed here: in ~CFile the virtual call would reach CFile::Close and the buffered
// bytes would be lost. ~CFile then finds the file already closed.
CStdioFile::~CStdioFile() {
    CloseOnDestroy();
}

BOOL CStdioFile::Open(const char* path, UINT openFlags, CFileException* error) {
    // If a file is already open, CFile::Open refuses, and that file must keep its buffered bytes.
    if (!IsOpen()) {
        m_readBuffer.clear();
        m_readPos = 0;
        m_writeBuffer.clear();
    }
    return CFile::Open(path, openFlags, error);
}

void CStdioFile::Close() {
    if (!IsOpen())
        return;
    try {
        // The buffered bytes must be in the temporary file before CFile::Close syncs and renames
        // it. If they cannot be written, the whole write is discarded.
        FlushWriteBuffer();
    } catch (...) {
        Abort();
        throw;
    }
    m_readBuffer.clear();
    m_readPos = 0;
    CFile::Close();
}

void CStdioFile::Abort() {
    m_readBuffer.clear();
    m_readPos = 0;
    m_writeBuffer.clear();
    CFile::Abort();
}

// Call it only when nothing is unread, because it overwrites the buffer. False means the end of
// the file.
bool CStdioFile::FillBuffer() {
    m_readBuffer.resize(kBufferSize);
    m_readPos = 0;
    m_readBuffer.resize(CFile::Read(m_readBuffer.data(), kBufferSize));
    return !m_readBuffer.empty();
}

void CStdioFile::FlushWriteBuffer() {
    if (m_writeBuffer.empty())
        return;
    // The buffer is emptied before the write, so that bytes whose write failed are not sent again
    // by a later flush.
    const std::string pending = std::exchange(m_writeBuffer, std::string());
    CFile::Write(pending.data(), static_cast<UINT>(pending.size()));
}

// Moves the descriptor back to the logical position, so that a write or seek starts there.
void CStdioFile::DropReadAhead() {
    // With 65536 bytes read ahead and 100 of them consumed, the descriptor moves back by 65436.
    const size_t unread = Unread();
    m_readBuffer.clear();
    m_readPos = 0;
    if (unread > 0)
        CFile::Seek(-static_cast<LONGLONG>(unread), current);
}

UINT CStdioFile::Read(void* buffer, UINT count) {
    FlushWriteBuffer();
    char* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (Unread() == 0) {
            // When at least a full buffer is still wanted, the bytes go straight to the caller's
            // memory. The buffer is used up at this point, so nothing is skipped.
            if (count - done >= kBufferSize)
                return done + CFile::Read(out + done, count - done);
            if (!FillBuffer())
                break;
        }
        const size_t n = std::min<size_t>(count - done, Unread());
        std::memcpy(out + done, m_readBuffer.data() + m_readPos, n);
        m_readPos += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CStdioFile::Write(const void* buffer, UINT count) {
    // Checked here because the real write may come much later; a reader would otherwise accept the
    // bytes and fail only at a flush.
    CheckWritable();
    DropReadAhead();
    m_writeBuffer.append(static_cast<const char*>(buffer), count);
    if (m_writeBuffer.size() >= kBufferSize)
        FlushWriteBuffer();
}

ULONGLONG CStdioFile::Seek(LONGLONG offset, UINT from) {
    FlushWriteBuffer();
    DropReadAhead();
    return CFile::Seek(offset, from);
}

ULONGLONG CStdioFile::GetPosition() const {
    // The descriptor is ahead of the caller by the unread bytes, or behind by the unwritten ones;
    // one of the two is always zero. A descriptor at 65536 with 65000 bytes unread gives 536.
    return CFile::GetPosition() - Unread() + m_writeBuffer.size();
}

ULONGLONG CStdioFile::GetLength() const {
    // Pending bytes may reach past the stored end: with 100 bytes stored, the descriptor at 90 and
    // 20 pending, the length is 110; with 5 pending it stays 100.
    return std::max(CFile::GetLength(), CFile::GetPosition() + m_writeBuffer.size());
}

void CStdioFile::SetLength(ULONGLONG length) {
    FlushWriteBuffer();
    DropReadAhead();
    CFile::SetLength(length);
}

void CStdioFile::Flush() {
    // This reaches only the temporary file; the target changes on Close.
    FlushWriteBuffer();
}

BOOL CStdioFile::ReadString(CString& line) {
    FlushWriteBuffer();
    std::string bytes;
    // Tells an empty line from the end of the file: "a\n\n" gives "a", then an empty line, then
    // FALSE.
    bool any = false;
    for (;;) {
        if (Unread() == 0 && !FillBuffer())
            break;
        any = true;
        const char* begin = m_readBuffer.data() + m_readPos;
        const size_t available = Unread();
        // Searching the undecoded bytes works because 0x0A never occurs inside a multi-byte
        // GB18030 character.
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', available));
        if (!lf) {
            bytes.append(begin, available);
            m_readPos = m_readBuffer.size();
            continue;
        }
        bytes.append(begin, lf);
        m_readPos += static_cast<size_t>(lf - begin) + 1;
        // Tested on the gathered bytes, since the CR may have been the last byte of the previous
        // block.
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        break;
    }
    if (!any) {
        line.Empty();
        return FALSE;
    }
    // Converted only as a whole line, because a character may be split between two blocks.
    line = m_encoding == gb18030 ? gb::ToUtf8(bytes) : std::move(bytes);
    return TRUE;
}

void CStdioFile::WriteString(const char* text) {
    if (!text)
        return;
    const std::string_view in(text);
    std::string out;
    if (m_openFlags & typeBinary) {
        out = in;
    } else {
        out.reserve(in.size() + in.size() / 16);
        for (size_t i = 0; i < in.size(); ++i) {
            // A break that is already CR LF is kept: "a\nb" becomes "a\r\nb", and "a\r\nb" stays
            // unchanged.
            if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r'))
                out += '\r';
            out += in[i];
        }
    }
    if (m_encoding == gb18030)
        out = gb::FromUtf8(out);
    for (size_t done = 0; done < out.size();) {
        const size_t chunk = std::min<size_t>(out.size() - done, std::numeric_limits<UINT>::max());
        Write(out.data() + done, static_cast<UINT>(chunk));
        done += chunk;
    }
}

// ---- CMemFile

CMemFile::CMemFile(UINT growBytes) : m_growBytes(std::max<UINT>(growBytes, 1)) {}

CMemFile::CMemFile(const BYTE* data, UINT size) : CMemFile() {
    Attach(data, size);
}

CMemFile::~CMemFile() = default;

// Frees the block and leaves an empty file that can be written again. m_fd stays -1 for a file in
// memory, so the base destructor finds nothing to commit.
void CMemFile::Close() {
    m_data.reset();
    m_size = m_capacity = 0;
    m_position = 0;
}

void CMemFile::Reserve(ULONGLONG size) {
    if (size <= m_capacity)
        return;
    // Also keeps the doubling below from wrapping: m_capacity is smaller than size here, so twice
    // its value still fits.
    if (size > std::numeric_limits<size_t>::max() / 2)
        throw CMemoryException();
    // With growBytes at 1024, a first need of 10 bytes gets 1024, a need of 1025 then gets 2048,
    // and a need of 5000 after that gets 5000.
    const size_t capacity = std::max({size_t(size), 2 * m_capacity, m_growBytes});
    // If realloc fails it leaves the old block alone, and m_data still owns it, so the file keeps
    // its content.
    auto* block = static_cast<BYTE*>(std::realloc(m_data.get(), capacity));
    if (!block)
        throw CMemoryException();
    (void)m_data.release(); // realloc took it over
    m_data.reset(block);
    m_capacity = capacity;
}

UINT CMemFile::Read(void* buffer, UINT count) {
    // A Seek may leave the position past the end, where the unsigned subtraction below would wrap.
    if (m_position >= m_size)
        return 0;
    const size_t n = std::min<size_t>(count, m_size - m_position);
    std::memcpy(buffer, m_data.get() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    // A write of nothing after a seek past the end does not lengthen the file.
    if (count == 0)
        return;
    const ULONGLONG endPosition = m_position + count;
    Reserve(endPosition);
    // With 4 bytes held and the position at 10, a write of 2 bytes zeroes bytes 4 to 9 and gives a
    // length of 12.
    if (m_position > m_size) // a gap left by a seek past the end reads as zeros
        std::memset(m_data.get() + m_size, 0, m_position - m_size);
    std::memcpy(m_data.get() + m_position, buffer, count);
    m_position = endPosition;
    m_size = std::max<size_t>(m_size, endPosition);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    ULONGLONG base = 0;
    if (from == current)
        base = m_position;
    else if (from == end)
        base = m_size;
    else if (from != begin)
        throw CFileException(CFileException::badSeek, EINVAL);
    // Positions stay within what a signed offset can name.
    constexpr auto kMax = static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max());
    // The distance is taken as -(offset + 1) + 1 because negating the lowest LONGLONG would
    // overflow. An offset of -5 gives 4 + 1 = 5, too far back from a base of 3.
    const bool beforeStart = offset < 0 && static_cast<ULONGLONG>(-(offset + 1)) + 1 > base;
    const bool pastMax = offset > 0 && base > kMax - static_cast<ULONGLONG>(offset);
    if (beforeStart || pastMax)
        throw CFileException(CFileException::badSeek, EINVAL);
    // A negative offset becomes a huge unsigned value and the sum wraps back to the right place:
    // base 10 with offset -3 gives 7.
    m_position = base + static_cast<ULONGLONG>(offset);
    return m_position;
}

void CMemFile::SetLength(ULONGLONG length) {
    Reserve(length);
    if (length > m_size)
        std::memset(m_data.get() + m_size, 0, length - m_size);
    m_size = length;
    // Shrinking pulls the position back to the new end, unlike CFile, where ftruncate does not
    // move it.
    m_position = std::min(m_position, length);
}

void CMemFile::Attach(const BYTE* data, UINT size) {
    // Emptied first, so that null data, a zero size or a failed Reserve leaves an empty file; the
    // old block is kept for reuse.
    m_size = 0;
    m_position = 0;
    if (!data || size == 0)
        return;
    // Bytes that lie in this file's own block fit its capacity, so Reserve does not move the block
    // while data points into it.
    Reserve(size);
    std::memmove(m_data.get(), data, size); // the bytes may be this file's own
    m_size = size;
}

std::vector<BYTE> CMemFile::Detach() {
    // Copied before Close frees the block; if the copy runs out of memory, the file is unchanged.
    std::vector<BYTE> data = Bytes();
    Close();
    return data;
}
