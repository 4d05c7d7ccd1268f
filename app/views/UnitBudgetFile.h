// Unit budget exchange files ("*.dys", 单位预算交换文件): one project item with everything below
// it (sub-items, quota rows with their lines, fee items, coefficients), stored as the item's own
// archive image from the first byte, with no header, version or class tag.
//
// A file is outside input: it is read as documents are, bounded by its bytes, with classes
// checked and nesting limited, into an item of its own; nothing of it reaches a document unless
// the whole file read.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <memory>

class ArrivingWork;
class CFile;
class CLombDoc;
class xm;

// Writes the item's image to the file: to a temporary file renamed over the target, so a write
// that fails keeps the file that was there. Throws the framework's file or archive exception.
void WriteUnitBudgetFile(const CString& path, xm& item);

// Reads the item of an opened file from its current position. Throws the framework's archive
// exception when the bytes are not the image of an item.
std::unique_ptr<xm> ReadUnitBudgetFile(CFile& file);
// The same over bytes in memory.
std::unique_ptr<xm> ReadUnitBudgetImage(const BYTE* bytes, size_t size);

// The copy of a read item that a document takes in: new ids for the item, its sub-items and all
// their quota rows from the document's counters, taken by `arriving` (ArrivingWork::FromFile:
// "(导入)" after its name, its links matched as a file's).
std::unique_ptr<xm> MakeImportedItem(CLombDoc& doc, const xm& read, ArrivingWork& arriving);
