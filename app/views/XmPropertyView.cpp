#include "app/views/XmPropertyView.h"

#include "app/common/ExchangeDialogs.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/model/LombDoc.h"
#include "app/views/UnitBudgetFile.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/base/File.h"
#include "platform/mfc/WinApp.h"

#include <memory>

XmListPage::XmListPage() : CPropertyViewPage(IDD_XM_LIST_PAGE) {}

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
    if (CPropertyView::OnCreate(create) == -1)
        return -1;
    // The tab indices are fixed: a view without all three pages is no view.
    if (!AddPage(&m_xmPage) || !AddPage(&m_xmListPage) || !AddPage(&m_deRowsPage))
        return -1;
    return 0;
}

void XmPropertyView::OnInitialUpdate() {
    CPropertyView::OnInitialUpdate();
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
    if (hint == kHintEverything) {
        Refresh();
        return;
    }
    CPropertyView::OnUpdate(sender, hint, record);
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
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
    if (!rows && GetActiveIndex() == kXmQuotaRowTab)
        SetActivePage(kXmSubItemTab);
    if (!subItems && GetActiveIndex() == kXmSubItemTab)
        SetActivePage(rows ? kXmQuotaRowTab : kXmItemTab);
}

// The record commands act on the page of the active tab. The sub-item page has no list yet, so
// on tabs 0 and 1 they do nothing and stay disabled.
void XmPropertyView::OnRecordCommand(UINT id) {
    if (GetActiveIndex() != kXmQuotaRowTab)
        return;
    CDeRowsPage& rows = m_deRowsPage;
    switch (id) {
    case ID_REC_FIRST:
        return rows.GoFirstRow();
    case ID_REC_PREV:
        return rows.GoPrevRow();
    case ID_REC_NEXT:
        return rows.GoNextRow();
    case ID_REC_LAST:
        return rows.GoLastRow();
    case ID_REC_MOVEUP:
        return rows.MoveRowUp();
    case ID_REC_MOVEDOWN:
        return rows.MoveRowDown();
    case ID_REC_INSERT_BEFORE:
        return rows.InsertRowBefore();
    case ID_REC_INSERT_AFTER:
        return rows.InsertRowAfter();
    case ID_REC_APPEND:
        return rows.AppendRow();
    case ID_REC_COPY:
        return rows.CopyRow();
    case ID_REC_CLEAR:
        return rows.DeleteAllRows();
    case ID_REC_DELETE:
        return rows.DeleteRow();
    default:
        return;
    }
}

void XmPropertyView::OnUpdateRecordCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsRecordCommandEnabled(cmdUI->m_nID));
}

BOOL XmPropertyView::IsRecordCommandEnabled(UINT id) const {
    if (GetActiveIndex() != kXmQuotaRowTab)
        return FALSE;
    return IsRowCommandEnabled(id, m_deRowsPage.m_grid.GetFocusRow(), m_deRowsPage.m_grid.GetRowCount());
}

namespace {

// Tells the user why an exchange did nothing, in the framework's plain message box.
void Tell(const CString& text) {
    AfxMessageBox(text);
}

// The sub-project whose own list holds the item; null when the item is a sub-item of another.
zxm* SubProjectOf(CLombDoc& doc, const xm& item, int& index) {
    for (int s = 0; s < doc.m_arrZxm.GetSize(); ++s) {
        zxm& subProject = *doc.m_arrZxm[s];
        for (int i = 0; i < subProject.m_xms.GetSize(); ++i) {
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
        return Tell("请选择导出的预算数据交换文件!");
    xm* item = doc->m_pCurXm;
    if (!item)
        return Tell("没有选定要导出的项目。");
    if (dialog.m_nChoice == 1) {
        if (subItem < 0 || subItem >= item->m_xms.GetSize())
            return Tell("请先在子项目表中选定要导出的子项目。");
        item = item->m_xms.GetAt(subItem);
    }
    try {
        WriteUnitBudgetFile(dialog.m_strFileName, *item);
    } catch (const CException& e) {
        Tell(e.GetErrorMessage());
    }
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
        return Tell("请选择导入的预算数据交换文件!");
    xm* current = doc->m_pCurXm;
    if (!current)
        return Tell("没有选定项目，不能导入。");

    // Where the item goes is settled before the file is read.
    xms* list = nullptr;
    int index = 0;
    CObject* owner = nullptr;
    const xm* after = nullptr;
    if (dialog.m_nChoice == 1) {
        // An item has either sub-items or quota rows.
        if (current->m_arrDe.GetSize() > 0)
            return Tell("该项目已有定额，不能再导入子项目。");
        const int focus = m_xmListPage.GetFocusRow();
        const int count = current->m_xms.GetSize();
        list = &current->m_xms;
        owner = current;
        index = focus >= 0 && focus < count - 1 ? focus + 1 : count;
        after = index < count ? current->m_xms.GetAt(focus) : nullptr;
    } else {
        zxm* subProject = SubProjectOf(*doc, *current, index);
        if (!subProject)
            return Tell("所选项目不在子项目之下，不能作为它的同级项目导入。");
        list = &subProject->m_xms;
        owner = subProject;
        after = current;
        ++index;
    }

    CFile file;
    if (!file.Open(dialog.m_strFileName, CFile::modeRead | CFile::typeBinary))
        return Tell("文件打开错误!");
    std::unique_ptr<xm> read;
    try {
        read = ReadUnitBudgetFile(file);
    } catch (const CException& e) {
        file.Abort();
        return Tell(e.GetErrorMessage());
    }
    xm* imported = MakeImportedItem(*doc, *read).release();
    list->m_arrXm.InsertAt(index, imported);
    doc->SetModifiedFlag(TRUE);
    if (CViewHost* host = FindViewHost(this))
        host->InsertNode(owner, imported, after);
    doc->UpdateAllViews(nullptr, kHintRecordAdded, imported);
    if (owner == current)
        doc->UpdateAllViews(nullptr, kHintChildrenChanged, current);
}
