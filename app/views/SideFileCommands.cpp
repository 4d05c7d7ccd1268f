/*
 * Runs a file dialog, then hands the chosen path to the code that writes or reads the record, and
 * turns a thrown exception into a message box. Export ends there, while an import that read its
 * file goes on to mark the document, add the tree node, hint the views and warn about a shared
 * name. Nothing in the document is announced until the read has succeeded.
 */
#include "app/views/SideFileCommands.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/model/SideFiles.h"

#include "platform/base/File.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

void ExportSideFile(CWnd* owner, CObject& record, const SideFileDialog& kind,
                    const CString& proposedName) {
    const CString proposed = ProposedSideFileName(proposedName);
    CFileDialog dialog(FALSE, kind.extension, proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kind.filter, owner);
    // Only a pointer to the folder's text is stored, so the string behind kind.folder must outlive
    // DoModal.
    dialog.m_ofn.lpstrInitialDir = kind.folder;
    dialog.SetTitle("导出");
    if (dialog.DoModal() != IDOK)
        return;
    try {
        WriteSideFile(dialog.GetPathName(), record);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
    }
}

CObject* ImportSideFileTable(CWnd* owner, CLombDoc& doc, TableKind kind, const CObject* group,
                             const SideFileDialog& files, const std::function<void()>& showAdded) {
    CFileDialog dialog(TRUE, files.extension, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       files.filter, owner);
    dialog.m_ofn.lpstrInitialDir = files.folder;
    dialog.SetTitle("导入");
    if (dialog.DoModal() != IDOK)
        return nullptr;
    // The file's table joins the document under a new id, keeping its stored name.
    CObject* imported = nullptr;
    try {
        CFile file(dialog.GetPathName().c_str(), CFile::modeRead | CFile::typeBinary);
        imported = TableList(doc, kind).Import(file);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return nullptr;
    }
    doc.SetModifiedFlag(TRUE);
    if (CViewHost* host = FindViewHost(owner))
        host->InsertNode(group, imported, nullptr);
    // The view passed as sender is skipped by UpdateAllViews, so showAdded does the showing there.
    // When the owner is not a view the cast gives null and all views get the hint.
    doc.UpdateAllViews(dynamic_cast<CView*>(owner), kHintRecordAdded, imported);
    if (showAdded)
        showAdded();
    TellWhenNameHeld(doc, kind, imported);
    return imported;
}

// The table is already in the list and counts itself, so one holder of the name means no clash:
// importing "A" beside an existing "A" counts 2 and gives the text.
CString NameHeldText(CLombDoc& doc, TableKind kind, const CObject* table) {
    const TableList list(doc, kind);
    CString name;
    if (!list.FieldText(list.IndexOf(table), "名称", name) || list.CountNamed(name) < 2)
        return CString();
    const char* noun = InfoOf(kind).noun;
    CString text;
    text.Format("本工程已有名为“%s”的%s，导入的%s与它同名，请改名以便区分。", name.c_str(), noun, noun);
    return text;
}

void TellWhenNameHeld(CLombDoc& doc, TableKind kind, const CObject* table) {
    const CString text = NameHeldText(doc, kind, table);
    if (!text.IsEmpty())
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
