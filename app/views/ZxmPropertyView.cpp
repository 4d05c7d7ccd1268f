#include "app/views/ZxmPropertyView.h"

#include "app/common/UpdateHints.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/CmdTarget.h"

IMPLEMENT_DYNCREATE(ZxmPropertyView, CPropertyView)

BEGIN_MESSAGE_MAP(ZxmPropertyView, CPropertyView)
ON_WM_CREATE()
ON_COMMAND_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZxmPropertyView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_APPEND, ID_REC_APPEND, &ZxmPropertyView::OnRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZxmPropertyView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_REC_APPEND, &ZxmPropertyView::OnUpdateRecordCommand)
END_MESSAGE_MAP()

ZxmPropertyView::ZxmPropertyView() {
    m_xmListPage.m_nHostMode = XmListPage::kSubProjectItems;
}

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
    SetActivePage(kZxmItemListTab);
    Refresh();
}

void ZxmPropertyView::Refresh() {
    m_zxmPage.Refresh();
    m_xmListPage.Refresh();
}

void ZxmPropertyView::OnUpdate(CView* sender, LPARAM hint, CObject* record) {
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
    return GetActiveIndex() == kZxmItemListTab && m_xmListPage.IsRecordCommandEnabled(id);
}
