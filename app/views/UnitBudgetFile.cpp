/*
 * Moves a project item to and from its exchange image through the shared side-file routines, then
 * copies a read item into a document.
 */
#include "app/views/UnitBudgetFile.h"

#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/model/SideFiles.h"

void WriteUnitBudgetFile(const CString& path, xm& item) {
    WriteSideFile(path, item);
}

std::unique_ptr<xm> ReadUnitBudgetFile(CFile& file) {
    return ReadSideRecord<xm>(file);
}

std::unique_ptr<xm> ReadUnitBudgetImage(const BYTE* bytes, size_t size) {
    auto item = std::make_unique<xm>();
    ReadSideImage(bytes, size, *item);
    return item;
}

std::unique_ptr<xm> MakeImportedItem(CLombDoc& doc, const xm& read, ArrivingWork& arriving) {
    auto item = std::make_unique<xm>(&doc.m_nNextXmId, &doc.m_nNextDeId, &read);
    // Only the copy is changed, so `read` can be imported again.
    arriving.Take(*item);
    return item;
}
