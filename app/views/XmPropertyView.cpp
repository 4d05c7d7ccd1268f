/*
 * Shows the document's current project item on three tab pages and keeps the open tabs in step
 * with whether the item holds sub-items or quota rows. Change notices either reload everything or
 * pass to the pages, and the tabs are judged again when the current item's own children changed.
 * Record commands go to the list page of the active tab. The exchange commands write an item to a
 * file or read one in: an import settles the target list and index, reads the file, inserts the
 * item, and only then tells the tree and the other views.
 */
#include "app/views/XmPropertyView.h"

#include "app/common/ExchangeDialogs.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/model/PlaceCodes.h"
#include "app/model/ProjectLists.h"
#include "app/views/BudgetExchange.h"
#include "app/views/SharedNameNotice.h"
#include "app/views/UnitBudgetFile.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

#include <memory>
#include <vector>

IMPLEMENT_DYNCREATE(XmPropertyView, CPropertyView)

BEGIN_MESSAGE_MAP(XmPropertyView, CPropertyView)
ON_WM_CREATE()
ON_COMMAND_RANGE(ID_REC_FIRST, ID_REC_DELETE, &XmPropertyView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_APPEND, ID_REC_APPEND, &XmPropertyView::OnRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_FIRST, ID_REC_DELETE, &XmPropertyView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_REC_APPEND, &XmPropertyView::OnUpdateRecordCommand)
ON_COMMAND(ID_REC_IMPORT, &XmPropertyView::OnRecImport)
ON_COMMAND(ID_REC_EXPORT, &XmPropertyView::OnRecExport)
END_MESSAGE_MAP()

int XmPropertyView::OnCreate(LPCREATESTRUCT create) {
    // Returning -1 makes the framework give up creating the window.
    if (CPropertyView::OnCreate(create) == -1)
        return -1;
    // The tab indices are fixed: a view without all three pages is no view.
    if (!AddPage(&m_xmPage) || !AddPage(&m_xmListPage) || !AddPage(&m_deRowsPage))
        return -1;
    return 0;
}

void XmPropertyView::OnInitialUpdate() {
    CPropertyView::OnInitialUpdate();
    // Only a first choice: UpdateTabs, run at the end of Refresh, moves off this tab when the item
    // has sub-items.
    SetActivePage(kXmQuotaRowTab);
    Refresh();
}

void XmPropertyView::Refresh() {
    m_deRowsPage.Refresh();
    m_xmPage.Refresh();
    m_xmListPage.Refresh();
    UpdateTabs();
}

void XmPropertyView::OnUpdate(CView* sender, LPARAM hint, CObject* record) {
    // The reload already covers every page, so the hint is not passed on as well.
    if (hint == kHintEverything) {
        Refresh();
        return;
    }
    CPropertyView::OnUpdate(sender, hint, record);
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    // The pages hear of the change first. Changes below other items do not alter the shape of the
    // current one, so they leave the tabs alone.
    if (hint == kHintChildrenChanged && doc && record == doc->m_pCurXm)
        UpdateTabs();
}

void XmPropertyView::UpdateTabs() {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    if (!doc || !doc->m_pCurXm)
        return;
    const xm& item = *doc->m_pCurXm;
    // Open the tab that may become active before closing the other, so that a move between
    // them always lands on an open tab.
    const bool rows = IsXmTabAvailable(item, kXmQuotaRowTab);
    const bool subItems = IsXmTabAvailable(item, kXmSubItemTab);
    EnableTab(kXmQuotaRowTab, rows);
    EnableTab(kXmSubItemTab, subItems);
    // An item with two sub-items and no quota rows gives rows false and subItems true, so the view
    // leaves the quota-row tab for the sub-item tab.
    if (!rows && GetActiveIndex() == kXmQuotaRowTab)
        SetActivePage(kXmSubItemTab);
    // The active index is asked for again, since the step above may have changed it. The item tab
    // is the last resort because it is available to any item.
    if (!subItems && GetActiveIndex() == kXmSubItemTab)
        SetActivePage(rows ? kXmQuotaRowTab : kXmItemTab);
}

// Null stands for the item tab, which has no record list; callers must test for it.
CRecordCommandTarget* XmPropertyView::ActiveList() {
    switch (GetActiveIndex()) {
    case kXmSubItemTab:
        return &m_xmListPage;
    case kXmQuotaRowTab:
        return &m_deRowsPage;
    default:
        return nullptr;
    }
}

// The record commands act on the list of the active tab; on the item tab they do nothing.
void XmPropertyView::OnRecordCommand(UINT id) {
    if (CRecordCommandTarget* list = ActiveList())
        list->RunRecordCommand(id);
}

void XmPropertyView::OnUpdateRecordCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsRecordCommandEnabled(cmdUI->m_nID));
}

BOOL XmPropertyView::IsRecordCommandEnabled(UINT id) const {
    // The cast is needed because ActiveList hands out a page that can be changed; this method only
    // asks it a question.
    const CRecordCommandTarget* list = const_cast<XmPropertyView*>(this)->ActiveList();
    return list && list->IsRecordCommandEnabled(id);
}

namespace {

// The sub-project whose own list holds the item; null when the item is a sub-item of another.
zxm* SubProjectOf(CLombDoc& doc, const xm& item, int& index) {
    for (int s = 0; s < doc.m_arrZxm.GetSize(); ++s) {
        zxm& subProject = *doc.m_arrZxm[s];
        for (int i = 0; i < subProject.m_xms.GetSize(); ++i) {
            // Compares addresses, so an item with equal contents is not mistaken for this one. The
            // index is written only when the item is found.
            if (subProject.m_xms.GetAt(i) == &item) {
                index = i;
                return &subProject;
            }
        }
    }
    return nullptr;
}

} // namespace

void XmPropertyView::OnRecExport() {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    if (!doc)
        return;
    // Taken before the dialog opens, so that the choice offered and the item written afterwards
    // rest on the same row.
    const int subItem = m_xmListPage.GetFocusRow();
    CExchangeExportDlg dialog(this);
    dialog.m_nMode = CExchangeFileDlg::kProjectItem;
    // The focused sub-item may be written instead of the item; without one the item is, so
    // that OK always writes something.
    dialog.m_nSecondChoice = subItem >= 0 ? 1 : 0;
    dialog.m_nChoice = GetActiveIndex() == kXmSubItemTab && subItem >= 0 ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_strFileName.IsEmpty())
        return TellExchange("请选择导出的预算数据交换文件!");
    xm* item = doc->m_pCurXm;
    if (!item)
        return TellExchange("没有选定要导出的项目。");
    if (dialog.m_nChoice == 1) {
        // The row is checked again because the choice comes back from the dialog.
        if (subItem < 0 || subItem >= item->m_xms.GetSize())
            return TellExchange("请先在子项目表中选定要导出的子项目。");
        item = item->m_xms.GetAt(subItem);
    }
    WriteUnitBudgetFileAt(dialog.m_strFileName, *item);
}

void XmPropertyView::OnRecImport() {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    if (!doc)
        return;
    CImportDataDlg dialog(this);
    dialog.m_nMode = CExchangeFileDlg::kProjectItem;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_strFileName.IsEmpty())
        return TellExchange("请选择导入的预算数据交换文件!");
    xm* current = doc->m_pCurXm;
    if (!current)
        return TellExchange("没有选定项目，不能导入。");

    // Where the item goes is settled before the file is read.
    xms* list = nullptr;
    int index = 0;
    CObject* owner = nullptr;
    const xm* after = nullptr;
    // Choice 1 puts the new item below the current one, any other choice beside it.
    if (dialog.m_nChoice == 1) {
        // An item has either sub-items or quota rows.
        if (current->m_arrDe.GetSize() > 0)
            return TellExchange("该项目已有定额，不能再导入子项目。");
        const int focus = m_xmListPage.GetFocusRow();
        const int count = current->m_xms.GetSize();
        list = &current->m_xms;
        owner = current;
        // With five sub-items and the focus on row 1 the new one goes to index 2, after the
        // focused one. With the focus on row 4, or none, it goes to index 5 and no predecessor is
        // named.
        index = focus >= 0 && focus < count - 1 ? focus + 1 : count;
        after = index < count ? current->m_xms.GetAt(focus) : nullptr;
    } else {
        zxm* subProject = SubProjectOf(*doc, *current, index);
        if (!subProject)
            return TellExchange("所选项目不在子项目之下，不能作为它的同级项目导入。");
        list = &subProject->m_xms;
        owner = subProject;
        after = current;
        // SubProjectOf has set the index to the current item's place, so an item at 2 gets its new
        // sibling at 3.
        ++index;
    }

    // The item is read into an object of its own, so a failed read leaves the document as it was.
    std::unique_ptr<xm> read = ReadUnitBudgetFileAt(dialog.m_strFileName);
    if (!read)
        return;
    const CSharedNameNotice notice(doc);
    // Must be built from the list as it is before the insertion; Finish below compares against the
    // list with the new item in it.
    const PlaceCodes codes(list->m_arrXm);
    ArrivingWork arriving = ArrivingWork::FromFile(*doc);
    // release gives up the smart pointer's ownership; from the insertion on, the list holds the
    // item.
    xm* imported = MakeImportedItem(*doc, *read, arriving).release();
    list->m_arrXm.InsertAt(index, imported);
    doc->SetModifiedFlag(TRUE);
    if (CViewHost* host = FindViewHost(this))
        host->InsertNode(owner, imported, after);
    doc->UpdateAllViews(nullptr, kHintRecordAdded, imported);
    const std::vector<xm*> renumbered = codes.Finish(list->m_arrXm);
    ShowRenumbered(*this, nullptr, *doc, {renumbered.begin(), renumbered.end()});
    // Only an import as a sub-item changes the current item's children. The hint brings this view
    // back to UpdateTabs, which closes the quota-row tab once there is a sub-item.
    if (owner == current)
        doc->UpdateAllViews(nullptr, kHintChildrenChanged, current);
    TellClearedLinks(arriving);
}
