#include "app/views/XmPropertyView.h"

#include "app/common/UpdateHints.h"
#include "app/model/LombDoc.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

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
    const int focus = m_deRowsPage.m_grid.GetFocusRow();
    const int count = m_deRowsPage.m_grid.GetRowCount();
    switch (id) {
    case ID_REC_FIRST:
    case ID_REC_PREV:
    case ID_REC_MOVEUP:
        return focus > 0;
    case ID_REC_NEXT:
    case ID_REC_LAST:
    case ID_REC_MOVEDOWN:
        return focus < count - 1;
    case ID_REC_INSERT_BEFORE:
    case ID_REC_INSERT_AFTER:
    case ID_REC_APPEND:
        return TRUE;
    case ID_REC_COPY:
    case ID_REC_DELETE:
        return focus >= 0;
    case ID_REC_CLEAR:
        return count > 0;
    default:
        return FALSE;
    }
}

void XmPropertyView::OnRecImport() {
    AfxMessageBox("单位预算数据导入尚未提供，暂时不能使用。", MB_OK | MB_ICONINFORMATION);
}

void XmPropertyView::OnRecExport() {
    AfxMessageBox("单位预算数据导出尚未提供，暂时不能使用。", MB_OK | MB_ICONINFORMATION);
}
