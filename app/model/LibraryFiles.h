// The quota and materials libraries listed in "dek.dat" (sections "dek" and "zck": display name =
// code, file name) and their files in the program folder's "dek" and "zck" folders.
//
// A library file is outside input: it is read as documents are (bounded by its bytes, classes
// checked) into a library of its own, and a file name from "dek.dat" is taken only as a plain
// name in the kind's folder.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <memory>

class CDeglDoc;
class CFile;
class CStringArray;
class CZcglDoc;

enum class LibraryKind { quota, materials };

// A library's line: its display name, its code (kept in documents) and its file name.
struct LibraryEntry {
    CString name;
    CString code;
    CString file;
};

// The display names of the kind's libraries, in file order.
const CStringArray& LibraryNames(LibraryKind kind);
// The position of the first line whose code (or display name) is the text; -1 when none.
int FindLibraryByCode(LibraryKind kind, const CString& code);
int FindLibraryByName(LibraryKind kind, const CString& name);
// The line at the position; FALSE when there is none.
bool LibraryEntryAt(LibraryKind kind, int position, LibraryEntry& entry);

// The path of a library file: the program folder, then "dek" or "zck", then the name, joined by
// "/". Empty when the name is not a plain file name (empty, holding a separator, "..", or
// absolute), so that a line of "dek.dat" can name no file outside the kind's folder.
CString LibraryFilePath(const CString& programFolder, LibraryKind kind, const CString& fileName);

// A library read from an opened file. Throws the framework's archive exception when the bytes
// are not a library.
std::unique_ptr<CDeglDoc> ReadQuotaLibrary(CFile& file);
std::unique_ptr<CZcglDoc> ReadMaterialsLibrary(CFile& file);
// The same over bytes in memory.
std::unique_ptr<CDeglDoc> ReadQuotaLibraryImage(const BYTE* bytes, size_t size);
std::unique_ptr<CZcglDoc> ReadMaterialsLibraryImage(const BYTE* bytes, size_t size);
