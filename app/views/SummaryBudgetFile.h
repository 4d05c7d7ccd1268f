// Summary budget exchange files ("*.zys", 总表预算交换文件): sub-projects with everything below
// them (items, sub-items, quota rows with their lines, fee items, coefficients). The file is the
// archive strings "Zxm" and "V3.0", a 32-bit count, then each sub-project's own archive image,
// without class tag, and nothing after.
//
// A file is outside input: it is read as documents are, bounded by its bytes, with classes
// checked and nesting limited, into sub-projects of its own; nothing of it reaches a document
// unless the whole file read. The header strings are not checked: a file whose body is whole
// reads whatever they say.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <memory>
#include <vector>

class ArrivingWork;
class CFile;
class CLombDoc;
class zxm;

using SubProjectRecords = std::vector<std::unique_ptr<zxm>>;

// Writes the sub-projects, in order, to a temporary file renamed over the target, so a write
// that fails keeps the file that was there. Throws the framework's file or archive exception.
void WriteSummaryBudgetFile(const CString& path, const std::vector<zxm*>& subProjects);
// The same into an opened file, from its current position.
void StoreSummaryBudget(CFile& file, const std::vector<zxm*>& subProjects);

// Reads every record of an opened file from its current position. Throws the framework's
// archive exception when the bytes are not a whole summary file; nothing read is returned then.
SubProjectRecords ReadSummaryBudgetFile(CFile& file);
// The same over bytes in memory.
SubProjectRecords ReadSummaryBudgetImage(const BYTE* bytes, size_t size);

// The copy of a read sub-project that a document takes in: new ids for it, its items and all
// their quota rows from the document's counters, taken by `arriving` (ArrivingWork::FromFile:
// "(导入)" after its name, its links matched as a file's).
std::unique_ptr<zxm> MakeImportedSubProject(CLombDoc& doc, const zxm& read,
                                            ArrivingWork& arriving);
