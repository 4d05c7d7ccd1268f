/*
 * Carries unit budgets and sub-projects between files and an open estimate. The readers and
 * writers turn a CException into a message box and a null or false result, so the caller has only
 * the result to check. TakeInSubProjects takes records already read, inserts them, then refreshes
 * the tree and views through ShowRenumbered and speaks last through TellTaken.
 */
#include "app/views/BudgetExchange.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/model/OwnedRows.h"
#include "app/model/ProjectLists.h"
#include "app/model/SubProjectOrder.h"
#include "app/views/UnitBudgetFile.h"

#include "platform/base/File.h"
#include "platform/mfc/WinApp.h"

namespace {

// Opens the file for reading; FALSE after telling the user.
bool OpenExchangeFile(CFile& file, const CString& path) {
    if (file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary))
        return true;
    TellExchange("文件打开错误!");
    return false;
}

} // namespace

void TellExchange(const CString& text) {
    AfxMessageBox(text);
}

void TellClearedLinks(const ArrivingWork& arriving) {
    TellTaken(arriving.ClearedText());
}

void TellTaken(const CString& cleared, const CString& notice) {
    CString text = cleared;
    // The blank line goes in only between two texts; when both are empty no box appears.
    if (!text.IsEmpty() && !notice.IsEmpty())
        text += "\n\n";
    text += notice;
    if (!text.IsEmpty())
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

std::unique_ptr<xm> ReadUnitBudgetFileAt(const CString& path) {
    CFile file;
    if (!OpenExchangeFile(file, path))
        return nullptr;
    try {
        return ReadUnitBudgetFile(file);
    } catch (const CException& e) {
        file.Abort();
        TellExchange(e.GetErrorMessage());
    }
    return nullptr;
}

bool ReadSummaryBudgetFileAt(const CString& path, SubProjectRecords& records) {
    CFile file;
    if (!OpenExchangeFile(file, path))
        return false;
    try {
        // Assigned only once the whole read has returned, so a read that throws leaves the
        // caller's records as they were.
        records = ReadSummaryBudgetFile(file);
        return true;
    } catch (const CException& e) {
        file.Abort();
        TellExchange(e.GetErrorMessage());
    }
    return false;
}

bool WriteUnitBudgetFileAt(const CString& path, xm& item) {
    try {
        WriteUnitBudgetFile(path, item);
        return true;
    } catch (const CException& e) {
        TellExchange(e.GetErrorMessage());
    }
    return false;
}

bool WriteSummaryBudgetFileAt(const CString& path, const std::vector<zxm*>& subProjects) {
    try {
        WriteSummaryBudgetFile(path, subProjects);
        return true;
    } catch (const CException& e) {
        TellExchange(e.GetErrorMessage());
    }
    return false;
}

void ShowRenumbered(CWnd& window, CView* sender, CLombDoc& doc,
                    const std::vector<CObject*>& records) {
    // Without a host the tree titles are skipped, but the views are still told of each record.
    CViewHost* host = FindViewHost(&window);
    for (CObject* record : records) {
        if (host)
            host->RetitleNode(record);
        doc.UpdateAllViews(sender, kHintRecordChanged, record);
    }
}

void TakeInSubProjects(CWnd& window, CView* sender, CLombDoc& doc,
                       const SubProjectRecords& records, int index) {
    if (records.empty())
        return;
    if (!IsRowOf(doc.m_arrZxm, index))
        index = AppendedSubProjectPlace(doc);
    CViewHost* host = FindViewHost(&window);
    // Made before the first insertion and finished after the last, so one edit spans the whole
    // batch.
    const SubProjectListEdit edit(doc);
    // Shared by all the records, so what was cleared is told in one message.
    ArrivingWork arriving = ArrivingWork::FromFile(doc);
    for (size_t j = 0; j < records.size(); ++j) {
        // release() gives up the smart pointer's ownership, as the estimate's array takes the raw
        // pointer.
        zxm* imported = MakeImportedSubProject(doc, *records[j], arriving).release();
        // Keeps the records' order: three records at index 5 land at 5, 6 and 7.
        const int at = index + int(j);
        doc.m_arrZxm.InsertAt(at, imported);
        if (host)
            host->InsertNodeAt(&doc, imported, at);
        doc.UpdateAllViews(sender, kHintRecordAdded, imported);
    }
    const std::vector<zxm*> renumbered = edit.Finish(doc);
    ShowRenumbered(window, sender, doc, {renumbered.begin(), renumbered.end()});
    doc.SetModifiedFlag(TRUE);
    doc.UpdateAllViews(sender, kHintChildrenChanged, &doc);
    // The box is modal, so it waits until the list, tree and views agree.
    TellTaken(arriving.ClearedText(), edit.LastChangedText(doc));
}
