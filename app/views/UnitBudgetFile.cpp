#include "app/views/UnitBudgetFile.h"

#include "app/model/LombDoc.h"

#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <limits>

namespace {

// The archives' buffer for exchange files.
constexpr int kArchiveBuffer = 4096;

} // namespace

void WriteUnitBudgetFile(const CString& path, xm& item) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    item.Serialize(ar);
    ar.Close();
    file.Close();
}

std::unique_ptr<xm> ReadUnitBudgetFile(CFile& file) {
    auto item = std::make_unique<xm>();
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    item->Serialize(ar);
    ar.Close();
    return item;
}

std::unique_ptr<xm> ReadUnitBudgetImage(const BYTE* bytes, size_t size) {
    if (size > std::numeric_limits<UINT>::max())
        throw CArchiveException(CArchiveException::endOfFile);
    CMemFile file(bytes, UINT(size));
    return ReadUnitBudgetFile(file);
}

std::unique_ptr<xm> MakeImportedItem(CLombDoc& doc, const xm& read) {
    auto item = std::make_unique<xm>(&doc.m_nNextXmId, &doc.m_nNextDeId, &read);
    item->m_strName += "(导入)";
    return item;
}
