/*
 * Builds the tower view's three pages and passes refreshing, updating and closing on to them. The
 * hint for everything refills the pages and ends there; any other hint goes on to the base class.
 */
#include "app/editors/GtView.h"

#include "app/common/UpdateHints.h"
#include "app/editors/EditorsIds.h"
#include "app/model/Towers.h"

#include "platform/mfc/CmdTarget.h"

CGtEarthPage::CGtEarthPage() : CPropertyViewPage(IDD_GT_EARTH_PAGE) {}

IMPLEMENT_DYNCREATE(GtView, CPropertyView)

BEGIN_MESSAGE_MAP(GtView, CPropertyView)
ON_WM_CREATE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

int GtView::OnCreate(LPCREATESTRUCT create) {
    if (CPropertyView::OnCreate(create) == -1)
        return -1;
    // The tab indices are fixed: a view without all three pages is no view.
    if (!AddPage(&m_infoPage, 0) || !AddPage(&m_partsPage, 2) || !AddPage(&m_earthPage, 1))
        return -1;
    return 0;
}

void GtView::OnInitialUpdate() {
    CPropertyView::OnInitialUpdate();
    Refresh();
}

void GtView::Refresh() {
    m_infoPage.Refresh();
    m_partsPage.Refresh();
    m_earthPage.Refresh();
}

void GtView::OnUpdate(CView* sender, LPARAM hint, CObject* record) {
    if (hint == kHintEverything) {
        Refresh();
        return;
    }
    // The info page lets go of a tower about to be removed, or its pointer would dangle.
    if (hint == kHintRecordRemoving && record && record == static_cast<CObject*>(m_infoPage.m_pTower))
        m_infoPage.m_pTower = nullptr;
    CPropertyView::OnUpdate(sender, hint, record);
}

void GtView::OnDestroy() {
    // Both steps come before the base class's OnDestroy, so they still work on a view that stands.
    m_infoPage.SaveToTower();
    m_partsPage.PublishInsertTarget(false);
    CPropertyView::OnDestroy();
}
