/*
 * Finds the program's and the user's folders, splits and joins paths, and asks the file system
 * what a path names and whether it can be written. Splitting and joining work on the text alone;
 * the checks for existence, sameness and refusal go to the system at the moment of the call, so an
 * answer can be out of date when it is used. AbsoluteFilePath combines both kinds, and IsSameFile
 * falls back on it when neither path can be reached. No state is kept between calls: the
 * environment variables are read anew each time.
 */
#include "platform/base/Paths.h"

#include "platform/base/LocaleText.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Strips trailing separators, but keeps a lone "/".
std::string_view WithoutTrailingSlash(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

std::string ExecutablePath() {
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0)
            return std::string();
        // readlink cuts a long target without an error, so a result that fills the buffer may be
        // incomplete; it is read again into one twice as large.
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// stat follows links, so a link to a folder counts as a folder and a dangling link does not.
bool IsFolder(const char* path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Inode numbers are unique only within one device, so both numbers have to agree.
bool SameEntry(const struct stat& first, const struct stat& second) {
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// "/a/./b/../c" as "/a/c": the parts of an absolute path with "." and ".." taken out by their
// spelling alone.
std::string WithoutDots(std::string_view path) {
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // At the last part there is no slash, and npos + 1 would wrap to 0: nothing would be
        // removed and the loop would not end.
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        if (part.empty() || part == ".")
            continue;
        // A ".." at the root has nothing to take back and is dropped: "/../a" becomes "/a".
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string result;
    for (const std::string_view part : parts) {
        result += '/';
        result += part;
    }
    return result.empty() ? std::string("/") : result;
}

// The text's first bytes, at most `bytes` of them, ending at a whole UTF-8 character.
std::string CutAtCharacter(const std::string& text, size_t bytes) {
    if (text.size() <= bytes)
        return text;
    size_t keep = bytes;
    // text[keep] is the first byte left out. While it is a continuation byte the cut lies inside a
    // character and moves back: "中文" limited to 4 bytes keeps 3, "中".
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    return text.substr(0, keep);
}

} // namespace

CString GetProgramFolder() {
    const char* home = std::getenv("LOMB_HOME");
    // A variable set to nothing counts as unset. The folder it names is not checked for existence.
    if (home && *home)
        return CString(WithoutTrailingSlash(home));
    return GetFolderPart(CString(ExecutablePath()));
}

CString GetProgramSubFolder(const char* name) {
    return JoinPath(GetProgramFolder(), name);
}

CString NormalizePath(const CString& path) {
    CString result = path;
    result.Replace('\\', '/');
    return result;
}

// An empty folder gives the name back untouched, its leading "/" included. The root loses its only
// slash in the trimming and gets it back from the join: "/" and "a" make "/a".
CString JoinPath(const CString& folder, const CString& name) {
    if (folder.IsEmpty())
        return name;
    std::string_view tail = name.view();
    while (!tail.empty() && tail.front() == '/')
        tail.remove_prefix(1);
    if (tail.empty())
        return folder;
    std::string_view head = folder.view();
    while (!head.empty() && head.back() == '/')
        head.remove_suffix(1);
    std::string joined(head);
    joined += '/';
    joined += tail;
    return CString(std::move(joined));
}

CString GetFileNamePart(const CString& path) {
    const int slash = path.ReverseFind('/');
    return slash < 0 ? path : path.Mid(slash + 1);
}

CString GetFolderPart(const CString& path) {
    const int slash = path.ReverseFind('/');
    if (slash < 0)
        return CString();
    // The root keeps its separator: "/a" is in "/".
    return slash == 0 ? CString("/") : path.Left(slash);
}

// Looks in the file name alone, so the dot in "a.b/c" gives no extension. A name such as
// ".profile" is all extension.
CString GetExtensionPart(const CString& path) {
    const CString name = GetFileNamePart(path);
    const int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot);
}

bool FileExists(const CString& path) {
    struct stat st {};
    return ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const CString& path) {
    return IsFolder(path);
}

CString AbsoluteFilePath(const CString& path) {
    if (path.IsEmpty())
        return path;
    std::string named = path.str();
    if (named.front() != '/') {
        char current[4096];
        if (!::getcwd(current, sizeof(current)))
            return path;
        named = JoinPath(current, path).str();
    }
    const CString name = GetFileNamePart(CString(named));
    // A path that ends in a folder's name ("a/..", "a/.", "a/") is left as it is: it names no file.
    if (name.IsEmpty() || name == "." || name == "..")
        return CString(std::move(named));
    const CString namedFolder = GetFolderPart(CString(named));
    const std::string folder = WithoutDots(namedFolder.view());
    struct stat reached {};
    struct stat spelled {};
    // Compares the folder the system reaches with the one the shortened spelling reaches. If
    // /a/link leads to /x/y, then "/a/link/../f" is spelled "/a/f" but really lies in /x, so
    // realpath supplies the folder and the result is "/x/f". When both agree, or the folder as
    // named cannot be reached, the spelled form stands.
    if (::stat(namedFolder, &reached) == 0 &&
        (::stat(folder.c_str(), &spelled) != 0 || !SameEntry(reached, spelled))) {
        // realpath allocates its result when given no buffer, so it must be freed once JoinPath
        // has used it.
        if (char* real = ::realpath(namedFolder, nullptr)) {
            const CString result = JoinPath(real, name);
            std::free(real);
            return result;
        }
    }
    return JoinPath(CString(folder), name);
}

bool IsSameFile(const CString& first, const CString& second) {
    if (first.IsEmpty() || second.IsEmpty())
        return false;
    struct stat one {};
    struct stat other {};
    const bool firstExists = ::stat(first, &one) == 0;
    const bool secondExists = ::stat(second, &other) == 0;
    // If just one path can be reached, they are different files, whatever their spelling.
    if (firstExists || secondExists)
        return firstExists && secondExists && SameEntry(one, other);
    return AbsoluteFilePath(first) == AbsoluteFilePath(second);
}

int FolderWriteRefusal(const CString& folder) {
    if (!IsFolder(folder))
        return 0;
    // Making an entry in a folder needs search permission (X_OK) as well as write permission.
    if (::access(folder, W_OK | X_OK) == 0)
        return 0;
    return errno == EROFS ? EROFS : EACCES;
}

int FileWriteRefusal(const CString& path) {
    struct stat st {};
    if (::stat(path, &st) != 0 || S_ISDIR(st.st_mode))
        return 0;
    if (::access(path, W_OK) != 0)
        return errno == EROFS ? EROFS : EACCES;
    // access lets the superuser write whatever the mode says, so a file with mode 0444 is refused
    // here by its write bits.
    return (st.st_mode & 0222) == 0 ? EACCES : 0;
}

bool CreateFolder(const CString& path) {
    if (path.IsEmpty())
        return false;
    // For "a/b/c" this makes "a", then "a/b", then the whole path. The search starts at 1 so that
    // a leading "/" does not yield an empty prefix.
    const std::string& text = path.str();
    // Each prefix ending before a separator, then the whole path.
    for (size_t slash = text.find('/', 1); slash != std::string::npos;
         slash = text.find('/', slash + 1)) {
        const std::string prefix = text.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST)
            break;
    }
    ::mkdir(text.c_str(), 0777);
    // The outcome is judged by what is there now, not by mkdir's result, so a folder that already
    // existed counts as success.
    return IsFolder(text.c_str());
}

bool DeleteFile(const CString& path) {
    return ::unlink(path) == 0;
}

CString CreateTempFile(const CString& folder, const CString& prefix, int* osError) {
    // mkostemp writes the unique letters over the X's in this string, which then holds the name
    // that is returned.
    std::string pattern = JoinPath(folder, prefix + "XXXXXX").str();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    // errno is saved before any later call can change it.
    if (osError)
        *osError = fd < 0 ? errno : 0;
    if (fd < 0)
        return CString();
    ::close(fd);
    return CString(std::move(pattern));
}

CString FileNameFromTitle(const CString& title, size_t reservedBytes) {
    std::string name = title.str();
    for (char& c : name) {
        // Compared as unsigned: where char is signed, the bytes of UTF-8 characters would be
        // negative, fall below 0x20 and become "_".
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    // Runs after the replacement above, so "../a" is first ".._a" and then "_a". A title of
    // nothing but dots and blanks ends up empty.
    const size_t first = name.find_first_not_of(". ");
    name.erase(0, first == std::string::npos ? name.size() : first);
    // Guards the unsigned subtraction: 4 reserved bytes leave 251, and 300 leave 0 instead of a
    // huge number.
    const size_t room = reservedBytes < kMaxFileNameBytes ? kMaxFileNameBytes - reservedBytes : 0;
    return CString(CutAtCharacter(name, room));
}

CString PathForMessage(const CString& path) {
    const CString name = GetFileNamePart(path);
    if (static_cast<size_t>(name.GetLength()) <= kMaxFileNameBytes)
        return FileNameForDisplay(path);
    constexpr size_t kShownNameBytes = 60;
    // Decoded before it is cut, because CutAtCharacter finds character boundaries only in UTF-8.
    const CString shownName = FileNameForDisplay(name);
    return JoinPath(FileNameForDisplay(GetFolderPart(path)),
                    CutAtCharacter(shownName.str(), kShownNameBytes) + "…");
}

CString ChooseSaveFolder(const CString& wanted, CString* passedOver) {
    // Cleared first, so that a string used for an earlier call does not keep its old message.
    if (passedOver)
        passedOver->Empty();
    if (!wanted.IsEmpty() && IsFolder(wanted)) {
        const int refusal = FolderWriteRefusal(wanted);
        if (refusal == 0)
            return wanted;
        if (passedOver)
            *passedOver = refusal == EROFS ? "文件夹 " + wanted + " 所在的磁盘只能读不能写"
                                           : "没有写入文件夹 " + wanted + " 的权限";
    }
    if (const CString documents = GetUserDocumentsFolder(); !documents.IsEmpty())
        return documents;
    const char* home = std::getenv("HOME");
    return home && *home && IsFolder(home) ? CString(WithoutTrailingSlash(home)) : CString();
}

// An XDG_DOCUMENTS_DIR that names no existing folder is passed over, and ~/Documents is tried
// next.
CString GetUserDocumentsFolder() {
    if (const char* documents = std::getenv("XDG_DOCUMENTS_DIR");
        documents && *documents && IsFolder(documents))
        return CString(WithoutTrailingSlash(documents));
    if (const char* home = std::getenv("HOME"); home && *home) {
        const CString folder = JoinPath(home, "Documents");
        if (IsFolder(folder))
            return folder;
    }
    return CString();
}
