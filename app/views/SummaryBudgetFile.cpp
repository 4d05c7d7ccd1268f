/*
 * Writes sub-projects to an archive and reads them back, with the file and memory forms sharing
 * one reader. Writer and reader must keep the same order: kind, version, count, then the records'
 * own images. Records read belong to the returned vector and touch no document;
 * MakeImportedSubProject later makes the copy a document can take.
 */
#include "app/views/SummaryBudgetFile.h"

#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <limits>

namespace {

constexpr int kSummaryArchiveBuffer = 4096;
constexpr const char* kSummaryFileKind = "Zxm";
constexpr const char* kSummaryFileVersion = "V3.0";

// The fewest bytes a record can take: the image of a sub-project with empty texts and no items.
ULONGLONG SmallestRecordBytes() {
    // Measured on the first call and kept, so the bound follows whatever Serialize writes.
    static const ULONGLONG bytes = [] {
        zxm empty;
        empty.m_strName.Empty();
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        empty.Serialize(ar);
        // The archive buffers its output, so the length is complete only after Close.
        ar.Close();
        return file.GetLength();
    }();
    return bytes;
}

} // namespace

void StoreSummaryBudget(CFile& file, const std::vector<zxm*>& subProjects) {
    CArchive ar(&file, CArchive::store, kSummaryArchiveBuffer);
    ar << CString(kSummaryFileKind) << CString(kSummaryFileVersion);
    ar << int(subProjects.size());
    for (zxm* subProject : subProjects)
        subProject->Serialize(ar);
    // Close flushes what is still buffered, so a failing write throws here, before the caller
    // closes the file.
    ar.Close();
}

void WriteSummaryBudgetFile(const CString& path, const std::vector<zxm*>& subProjects) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    StoreSummaryBudget(file, subProjects);
    file.Close();
}

SubProjectRecords ReadSummaryBudgetFile(CFile& file) {
    CArchive ar(&file, CArchive::load, kSummaryArchiveBuffer);
    CString kind, version;
    int count = 0;
    ar >> kind >> version >> count;
    // Must come before the cast below: -1 as ULONGLONG would become 18446744073709551615.
    if (count < 0)
        ar.ThrowError(CArchiveException::genericException, "汇总预算文件中的子项目数为负数");
    ar.RequireRemaining(ULONGLONG(count), SmallestRecordBytes());
    SubProjectRecords records;
    for (int i = 0; i < count; ++i) {
        // The vector owns the record before it is read, so an exception in Serialize frees it and
        // those before it.
        records.push_back(std::make_unique<zxm>());
        records.back()->Serialize(ar);
    }
    ar.Close();
    return records;
}

SubProjectRecords ReadSummaryBudgetImage(const BYTE* bytes, size_t size) {
    // CMemFile takes a UINT length; without this test a size of 4294967296 would be cut to 0.
    if (size > std::numeric_limits<UINT>::max())
        throw CArchiveException(CArchiveException::endOfFile);
    CMemFile file(bytes, UINT(size));
    return ReadSummaryBudgetFile(file);
}

std::unique_ptr<zxm> MakeImportedSubProject(CLombDoc& doc, const zxm& read,
                                            ArrivingWork& arriving) {
    auto subProject =
        std::make_unique<zxm>(&doc.m_nNextZxmId, &doc.m_nNextXmId, &doc.m_nNextDeId, &read);
    arriving.Take(*subProject);
    return subProject;
}
