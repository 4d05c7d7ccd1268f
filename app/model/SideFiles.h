// Side files: one table of a budget document (a fee table "*.qfb", a tower "*.gtk", a material
// table "*.zcb", an earthwork table "*.tfb", a weight and transport table "*.zyb") or one project
// item ("*.dys"), stored as the record's own archive image from the first byte, with no header,
// version or class tag.
//
// A file is outside input: it is read as documents are, bounded by its bytes, with classes
// checked and nesting limited, into a record of its own; nothing of it reaches a document unless
// the whole record read.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <memory>

class CFile;
class CObject;

// Writes the record's image to the file: to a temporary file renamed over the target, so a
// write that fails keeps the file that was there. Throws the framework's file or archive
// exception.
void WriteSideFile(const CString& path, CObject& record);

// Reads the record's image from an opened file at its current position into `record`. Throws
// the framework's archive exception when the bytes are not the image of such a record.
void ReadSideFile(CFile& file, CObject& record);
// The same over bytes in memory.
void ReadSideImage(const BYTE* bytes, size_t size, CObject& record);

// A new record of the class read from the file.
template <class T>
std::unique_ptr<T> ReadSideRecord(CFile& file) {
    auto record = std::make_unique<T>();
    ReadSideFile(file, *record);
    return record;
}

// The file name proposed for a table's side file: the table's name without blanks around it,
// path separators or control characters, and without leading dots, so that it names a file in
// the folder the dialog shows; cut to its first 64 bytes as stored text.
CString ProposedSideFileName(const CString& tableName);
