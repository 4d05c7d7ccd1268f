/*
 * Joins two pages on the current sub-project and decides which of them a command reaches. Record
 * commands go to the item list page, while export and import are handled here on either tab, the
 * dialog's choice selecting between a summary file (0) and a unit budget file. An import reads its
 * file before it touches the document, so a failed read changes nothing. Only then are the records
 * inserted, the outline and the other views told, and the user informed.
 */
#include "app/views/ZxmPropertyView.h"

#include "app/common/ExchangeDialogs.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/model/PlaceCodes.h"
#include "app/model/ProjectLists.h"
#include "app/model/OwnedRows.h"
#include "app/views/BudgetExchange.h"
#include "app/views/SharedNameNotice.h"
#include "app/views/UnitBudgetFile.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/CmdTarget.h"

#include <vector>

IMPLEMENT_DYNCREATE(ZxmPropertyView, CPropertyView)

BEGIN_MESSAGE_MAP(ZxmPropertyView, CPropertyView)
ON_WM_CREATE()
ON_COMMAND_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZxmPropertyView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_APPEND, ID_REC_APPEND, &ZxmPropertyView::OnRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZxmPropertyView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_REC_APPEND, &ZxmPropertyView::OnUpdateRecordCommand)
ON_COMMAND(ID_REC_EXPORT, &ZxmPropertyView::OnRecExport)
ON_COMMAND(ID_REC_IMPORT, &ZxmPropertyView::OnRecImport)
END_MESSAGE_MAP()

ZxmPropertyView::ZxmPropertyView() {
    // Set in the constructor, so the mode is in place before OnCreate adds the page.
    m_xmListPage.m_nHostMode = XmListPage::kSubProjectItems;
}

// The pages must be added in the order of ZxmTab, since the index of each is its position: 0 for
// the particulars, 1 for the items. Returning -1 makes the creation of the window fail.
int ZxmPropertyView::OnCreate(LPCREATESTRUCT create) {
    if (CPropertyView::OnCreate(create) == -1)
        return -1;
    // The tab indices are fixed: a view without both pages is no view.
    if (!AddPage(&m_zxmPage) || !AddPage(&m_xmListPage))
        return -1;
    return 0;
}

void ZxmPropertyView::OnInitialUpdate() {
    CPropertyView::OnInitialUpdate();
    // The view opens on the item list, although that is the second tab.
    SetActivePage(kZxmItemListTab);
    Refresh();
}

void ZxmPropertyView::Refresh() {
    m_zxmPage.Refresh();
    m_xmListPage.Refresh();
}

void ZxmPropertyView::OnUpdate(CView* sender, LPARAM hint, CObject* record) {
    // Returns without calling the base, so the pages are not told of a change they have just been
    // reloaded for.
    if (hint == kHintEverything) {
        Refresh();
        return;
    }
    CPropertyView::OnUpdate(sender, hint, record);
}

// The record commands act on the item list while its tab is active.
void ZxmPropertyView::OnRecordCommand(UINT id) {
    if (GetActiveIndex() == kZxmItemListTab)
        m_xmListPage.RunRecordCommand(id);
}

void ZxmPropertyView::OnUpdateRecordCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsRecordCommandEnabled(cmdUI->m_nID));
}

BOOL ZxmPropertyView::IsRecordCommandEnabled(UINT id) const {
    // The same tab test as in OnRecordCommand, so a command is not offered on a tab where it would
    // do nothing.
    return GetActiveIndex() == kZxmItemListTab && m_xmListPage.IsRecordCommandEnabled(id);
}

void ZxmPropertyView::OnRecExport() {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    if (!doc)
        return;
    const int focus = m_xmListPage.GetFocusRow();
    CExchangeExportDlg dialog(this);
    dialog.m_nMode = CExchangeFileDlg::kSubProject;
    // An item of the list may be written only from its tab, with one focused.
    dialog.m_nSecondChoice = GetActiveIndex() == kZxmItemListTab && focus >= 0 ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_strFileName.IsEmpty())
        return TellExchange("请选择导出的预算数据交换文件!");
    // Looked up after the dialog has closed, so the sub-project written is the one current at that
    // moment.
    zxm* subProject = doc->m_pCurZxm;
    if (!subProject)
        return TellExchange("没有选定扩大单位工程，不能导出。");
    if (dialog.m_nChoice == 0) {
        WriteSummaryBudgetFileAt(dialog.m_strFileName, {subProject});
        return;
    }
    // The focused row was read before the dialog, so it is checked against the list again: with 3
    // items, rows 0 to 2 pass, while -1 or 3 gets the message.
    if (focus < 0 || focus >= subProject->m_xms.GetSize())
        return TellExchange("请先在子项目表中选定要导出的子项目。");
    WriteUnitBudgetFileAt(dialog.m_strFileName, *subProject->m_xms.GetAt(focus));
}

void ZxmPropertyView::OnRecImport() {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    if (!doc)
        return;
    CImportDataDlg dialog(this);
    dialog.m_nMode = CExchangeFileDlg::kSubProject;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_strFileName.IsEmpty())
        return TellExchange("请选择导入的预算数据交换文件!");
    // Both import methods rely on this test; ImportItem dereferences the pointer without another.
    if (!doc->m_pCurZxm)
        return TellExchange("没有选定扩大单位工程，不能导入。");
    if (dialog.m_nChoice == 0)
        ImportSubProjects(*doc, dialog.m_strFileName);
    else
        ImportItem(*doc, dialog.m_strFileName);
}

void ZxmPropertyView::ImportSubProjects(CLombDoc& doc, const CString& path) {
    SubProjectRecords records;
    if (!ReadSummaryBudgetFileAt(path, records))
        return;
    // Right after the current sub-project; at the end when it is the last.
    int index = doc.m_arrZxm.GetSize();
    // The last place is left out because its result is the starting value anyway. With 4
    // sub-projects, a current one at 1 gives index 2, and one at 3 is not visited and leaves 4,
    // the end.
    for (int i = 0; i + 1 < doc.m_arrZxm.GetSize(); ++i)
        if (doc.m_arrZxm[i] == doc.m_pCurZxm)
            index = i + 1;
    const CSharedNameNotice notice(&doc);
    TakeInSubProjects(*this, this, doc, records, index);
}

void ZxmPropertyView::ImportItem(CLombDoc& doc, const CString& path) {
    std::unique_ptr<xm> read = ReadUnitBudgetFileAt(path);
    if (!read)
        return;
    zxm& subProject = *doc.m_pCurZxm;
    // After the list's focused row; at the end without one or from the last row.
    const int focus = m_xmListPage.GetFocusRow();
    const int count = subProject.m_xms.GetSize();
    // With 5 items, focus 1 gives index 2; focus 4, the last row, and focus -1, no row, both give
    // 5.
    const int index = focus >= 0 && focus < count - 1 ? focus + 1 : count;
    const CSharedNameNotice notice(&doc);
    // Has to see the list before the insertion, as Finish below is given the list after it and
    // returns the items whose codes changed.
    const PlaceCodes codes(subProject.m_xms.m_arrXm);
    ArrivingWork arriving = ArrivingWork::FromFile(doc);
    // The list takes the bare pointer on the next line; nothing that can leave the method may come
    // between, or the item would be lost.
    xm* imported = MakeImportedItem(doc, *read, arriving).release();
    InsertRowAt(subProject.m_xms.m_arrXm, index, imported);
    doc.SetModifiedFlag(TRUE);
    // The node goes in at the same index as the record, which keeps outline and list in step.
    // Without a host there is no outline to update.
    if (CViewHost* host = FindViewHost(this))
        host->InsertNodeAt(&subProject, imported, index);
    // This view is the sender and is skipped, which is why its item list is refreshed by hand
    // below.
    doc.UpdateAllViews(this, kHintRecordAdded, imported);
    // Runs once the new item is in the list and has its node, so the renumbered items can be shown
    // in the outline too.
    const std::vector<xm*> renumbered = codes.Finish(subProject.m_xms.m_arrXm);
    ShowRenumbered(*this, this, doc, {renumbered.begin(), renumbered.end()});
    m_xmListPage.Refresh();
    // Comes last, when list, outline and views already agree; arriving was passed through the
    // making of the item and is read here.
    TellClearedLinks(arriving);
}
