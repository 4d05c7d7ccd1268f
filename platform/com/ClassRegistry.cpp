/*
 * Keeps the list of component classes in memory and moves it to and from tab-separated text on
 * disk. Load reads the whole file and passes it to ParseText; Save writes what FormatText builds
 * from the same vector. Register and Unregister change only memory, so a caller that must not lose
 * another process's entries holds a CClassRegistryLock from Load to Save. The order of the vector
 * carries meaning: the last entry is the newest, and lookups by version-independent ProgID depend
 * on that.
 */
#include "platform/com/ClassRegistry.h"

#include "platform/base/File.h"
#include "platform/base/Paths.h"
#include "platform/com/TextCompare.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <sys/file.h>
#include <unistd.h>
#include <unordered_set>

namespace {

constexpr ULONGLONG kMaxFileBytes = 1 << 20;
// Counts entries before duplicates are dropped, so repeated lines use up the limit too.
constexpr size_t kMaxClasses = 10000;
constexpr int kFieldCount = 6;

const char kHeader[] =
    "# Registered component classes, one per line; fields separated by tabs:\n"
    "# CLSID\tProgID\tVersionIndependentProgID\tThreadingModel\tLibrary\tDescription\n";

bool HoldsSeparator(const CString& field) {
    return field.FindOneOf("\t\r\n") >= 0;
}

// The line's six fields, or false.
bool ReadLine(std::string_view line, ClassRegistration& registration) {
    std::string_view fields[kFieldCount];
    // Five tabs give six fields: the sixth find returns npos and the loop breaks with count at 6.
    // A sixth tab is refused inside the loop, and fewer than five leave count short of 6.
    int count = 0;
    while (count < kFieldCount) {
        const size_t tab = line.find('\t');
        fields[count++] = line.substr(0, tab);
        if (tab == std::string_view::npos)
            break;
        line.remove_prefix(tab + 1);
        if (count == kFieldCount)
            return false; // a seventh field
    }
    if (count != kFieldCount || !GuidFromString(fields[0], &registration.clsid) ||
        fields[4].empty())
        return false;
    for (std::string_view field : fields)
        if (field.find('\r') != std::string_view::npos)
            return false;
    registration.progId = CString(fields[1]);
    registration.versionIndependentProgId = CString(fields[2]);
    registration.threadingModel = CString(fields[3]);
    registration.library = CString(fields[4]);
    registration.description = CString(fields[5]);
    return true;
}

// Returns an empty string when the path cannot be resolved. Given null, realpath allocates the
// buffer itself, so it must go back through free.
CString RealPath(const char* path) {
    char* resolved = ::realpath(path, nullptr);
    if (!resolved)
        return CString();
    CString result(resolved);
    std::free(resolved);
    return result;
}

// Compares whole components, so "..lib/a.so" passes while "a/../b.so" is refused even though it
// would end up inside the folder.
bool LeavesFolder(std::string_view relative) {
    while (!relative.empty()) {
        const size_t slash = relative.find('/');
        if (relative.substr(0, slash) == "..")
            return true;
        if (slash == std::string_view::npos)
            break;
        relative.remove_prefix(slash + 1);
    }
    return false;
}

} // namespace

CString CClassRegistry::DefaultPath() {
    return JoinPath(GetProgramFolder(), kFileName);
}

CClassRegistry::CClassRegistry(CString path) : m_path(std::move(path)) {}

HRESULT CClassRegistry::Load() {
    // Cleared before anything can fail, so an error leaves an empty registry rather than old
    // entries.
    m_classes.clear();
    if (!FileExists(m_path))
        return S_OK;
    std::string text;
    try {
        CFile file;
        if (!file.Open(m_path, CFile::modeRead | CFile::typeBinary))
            return REGDB_E_READREGDB;
        const ULONGLONG length = file.GetLength();
        if (length > kMaxFileBytes)
            return REGDB_E_READREGDB;
        text.resize(static_cast<size_t>(length));
        // Read may deliver fewer bytes than the length asked for; shrinking to its result keeps
        // the zero bytes of the first resize out of the parse.
        text.resize(file.Read(text.data(), static_cast<UINT>(length)));
    } catch (const CException&) {
        return REGDB_E_READREGDB;
    }
    ParseText(text);
    return S_OK;
}

void CClassRegistry::ParseText(std::string_view text) {
    m_classes.clear();
    std::string_view rest = text;
    while (!rest.empty() && m_classes.size() < kMaxClasses) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        ClassRegistration registration;
        if (ReadLine(line, registration))
            m_classes.push_back(std::move(registration));
    }
    // A class listed twice: the later line wins, as registering would have made it.
    std::unordered_set<GUID> seen;
    // Walking backwards meets the newest line of each class first, and the second reversal
    // restores file order. Lines A1, B, A2 give A2, B here and end as B, A2.
    std::vector<ClassRegistration> unique;
    for (auto it = m_classes.rbegin(); it != m_classes.rend(); ++it)
        if (seen.insert(it->clsid).second)
            unique.push_back(std::move(*it));
    m_classes.assign(std::make_move_iterator(unique.rbegin()),
                     std::make_move_iterator(unique.rend()));
}

CString CClassRegistry::FormatText() const {
    CString text(kHeader);
    for (const ClassRegistration& c : m_classes) {
        text += GuidToString(c.clsid);
        for (const CString* field : {&c.progId, &c.versionIndependentProgId, &c.threadingModel,
                                     &c.library, &c.description}) {
            text += '\t';
            text += *field;
        }
        text += '\n';
    }
    return text;
}

HRESULT CClassRegistry::Save() const {
    const CString text = FormatText();
    try {
        CFile file(m_path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
        file.Write(text.c_str(), static_cast<UINT>(text.GetLength()));
        file.Close();
    } catch (const CException&) {
        return REGDB_E_WRITEREGDB;
    }
    return S_OK;
}

// The pointer refers into the vector, so Register, Unregister, Load and ParseText can invalidate
// it; copy the entry if it must last.
const ClassRegistration* CClassRegistry::FindClass(REFCLSID clsid) const {
    for (const ClassRegistration& c : m_classes)
        if (c.clsid == clsid)
            return &c;
    return nullptr;
}

const ClassRegistration* CClassRegistry::FindProgId(std::string_view progId) const {
    // A class without a ProgID has an empty field, which an empty name would otherwise match.
    if (progId.empty())
        return nullptr;
    for (const ClassRegistration& c : m_classes)
        if (EqualsIgnoreCase(c.progId.view(), progId))
            return &c;
    // Backwards, because the newest class under a version-independent name is the one it stands
    // for.
    for (auto it = m_classes.rbegin(); it != m_classes.rend(); ++it)
        if (EqualsIgnoreCase(it->versionIndependentProgId.view(), progId))
            return &*it;
    return nullptr;
}

HRESULT CClassRegistry::Register(ClassRegistration registration) {
    for (const CString* field :
         {&registration.progId, &registration.versionIndependentProgId,
          &registration.threadingModel, &registration.library, &registration.description}) {
        // A tab or line break inside a field would shift the fields or split the line when
        // ReadLine reads the saved text back.
        if (HoldsSeparator(*field))
            return E_INVALIDARG;
    }
    if (registration.library.IsEmpty())
        return E_INVALIDARG;
    // Removing first puts a class that is registered again at the end, which makes it the newest
    // for FindProgId.
    Unregister(registration.clsid);
    m_classes.push_back(std::move(registration));
    return S_OK;
}

bool CClassRegistry::Unregister(REFCLSID clsid) {
    for (auto it = m_classes.begin(); it != m_classes.end(); ++it) {
        if (it->clsid == clsid) {
            m_classes.erase(it);
            return true;
        }
    }
    return false;
}

CString CClassRegistry::ResolveLibraryPath(const ClassRegistration& registration) const {
    const CString& library = registration.library;
    if (library.IsEmpty())
        return CString();
    if (library[0] == '/')
        return library;
    if (LeavesFolder(library.view()))
        return CString();
    CString folder = GetFolderPart(m_path);
    // A path with a separator, so that loading never searches the library path.
    return JoinPath(folder.IsEmpty() ? CString(".") : folder, library);
}

CString CClassRegistry::StoredLibraryPath(const char* libraryPath) const {
    const CString library = RealPath(libraryPath);
    if (library.IsEmpty())
        return CString(libraryPath);
    CString folder =
        RealPath(GetFolderPart(m_path).IsEmpty() ? "." : GetFolderPart(m_path).c_str());
    if (folder.IsEmpty())
        return library;
    // The trailing slash stops a sibling from matching: with /opt/app/ the file /opt/app2/x.so is
    // outside, while /opt/app/bin/x.so is stored as bin/x.so. The root already ends in one.
    if (folder != "/")
        folder += '/';
    if (library.GetLength() > folder.GetLength() && library.Left(folder.GetLength()) == folder)
        return library.Mid(folder.GetLength());
    return library;
}

// Locks the folder because the registry file need not exist yet. The lock is advisory: it holds
// off only processes that take it too, and construction waits until the holder lets go.
CClassRegistryLock::CClassRegistryLock(const CClassRegistry& registry) {
    CString folder = GetFolderPart(registry.GetPath());
    m_fd = ::open(folder.IsEmpty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0) {
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

CClassRegistryLock::~CClassRegistryLock() {
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}
