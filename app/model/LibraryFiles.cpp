// A library file is read through CArchive into its document class as a hostile image; the list of
// libraries comes from the system data section of its kind.
#include "app/model/LibraryFiles.h"

#include "app/model/MaterialsLibrary.h"
#include "app/model/QuotaLibrary.h"
#include "app/model/SystemData.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <limits>

namespace {

// The archives' buffer for library files.
constexpr int kLibraryBuffer = 4096;

// Every kind other than quota falls to "zck", so a new LibraryKind would silently read the
// materials section until a case is added here.
const SysSection& LibrarySection(LibraryKind kind) {
    return GetSysSection(SysFile::dek, kind == LibraryKind::quota ? "dek" : "zck");
}

// The library is held by a unique_ptr before loading starts, so an exception from Serialize frees
// the partly read object on its way to the caller.
template <class Library>
std::unique_ptr<Library> ReadLibraryFrom(CFile& file) {
    auto library = std::make_unique<Library>();
    CArchive ar(&file, CArchive::load, kLibraryBuffer);
    library->Serialize(ar);
    ar.Close();
    return library;
}

template <class Library>
std::unique_ptr<Library> ReadLibraryBytes(const BYTE* bytes, size_t size) {
    // CMemFile takes its length as a UINT. With a 32-bit UINT, a size of 0x100000010 would be cut
    // to 16 by the cast below, so it is refused first, with the same exception type as a truncated
    // archive.
    if (size > std::numeric_limits<UINT>::max())
        throw CArchiveException(CArchiveException::endOfFile);
    CMemFile file(bytes, UINT(size));
    return ReadLibraryFrom<Library>(file);
}

} // namespace

const CStringArray& LibraryNames(LibraryKind kind) {
    return LibrarySection(kind).keys;
}

// Field(1) runs parallel to the keys, so the position found here can be passed straight to
// LibraryEntryAt.
int FindLibraryByCode(LibraryKind kind, const CString& code) {
    return StringArrayFind(LibrarySection(kind).Field(1), code.c_str());
}

int FindLibraryByName(LibraryKind kind, const CString& name) {
    return StringArrayFind(LibrarySection(kind).keys, name.c_str());
}

// The entry is left untouched when the position is out of range.
bool LibraryEntryAt(LibraryKind kind, int position, LibraryEntry& entry) {
    const SysSection& section = LibrarySection(kind);
    if (position < 0 || position >= section.keys.GetSize())
        return false;
    entry.name = section.keys[position];
    // The code and file columns may be shorter than the keys; a missing value becomes an empty
    // string, and LibraryFilePath then returns an empty path for an empty file name.
    entry.code = position < section.Field(1).GetSize() ? section.Field(1)[position] : CString();
    entry.file = position < section.Field(2).GetSize() ? section.Field(2)[position] : CString();
    return true;
}

CString LibraryFilePath(const CString& programFolder, LibraryKind kind, const CString& fileName) {
    const std::string name = fileName.c_str();
    // With separators refused, ".." matters only as the whole name, so "a..b" still passes. The
    // colon rules out drive prefixes such as "C:x".
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        return CString();
    CString path = programFolder;
    // Folder "app" and quota file "x" give "app/dek/x", as does "app/". An empty folder gets no
    // slash, which keeps the path relative: "dek/x".
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += "/";
    path += kind == LibraryKind::quota ? "dek/" : "zck/";
    path += fileName;
    return path;
}

std::unique_ptr<CDeglDoc> ReadQuotaLibrary(CFile& file) {
    return ReadLibraryFrom<CDeglDoc>(file);
}

std::unique_ptr<CZcglDoc> ReadMaterialsLibrary(CFile& file) {
    return ReadLibraryFrom<CZcglDoc>(file);
}

std::unique_ptr<CDeglDoc> ReadQuotaLibraryImage(const BYTE* bytes, size_t size) {
    return ReadLibraryBytes<CDeglDoc>(bytes, size);
}

std::unique_ptr<CZcglDoc> ReadMaterialsLibraryImage(const BYTE* bytes, size_t size) {
    return ReadLibraryBytes<CZcglDoc>(bytes, size);
}
