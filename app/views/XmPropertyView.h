// The project item view: the data pane's tabbed view of the document's current project item,
// with the tabs "项目" (the item's particulars and totals), "子项目" (its sub-items) and "定额"
// (its quota rows). The tabs follow the item's shape and the record commands go to the page of
// the active tab.
#pragma once

#include "app/common/PropertyView.h"
#include "app/views/DeRowsPage.h"
#include "app/views/XmPage.h"

// The sub-item tab. Its list of the item's sub-items is not built yet: the page is empty and
// has no focused sub-item.
class XmListPage : public CPropertyViewPage {
public:
    XmListPage();
    void Refresh() {}
    int GetFocusRow() const { return -1; }
};

class XmPropertyView : public CPropertyView {
    DECLARE_DYNCREATE(XmPropertyView)
public:
    XmPropertyView() = default;

    // Reloads every tab from the document's current project item (there must be one) and opens
    // or closes the sub-item and quota-row tabs by the item's shape, leaving a closed tab.
    void Refresh();

    void OnInitialUpdate() override;
    // A change announced for everything reloads every tab; the others go to the pages, and a
    // change of the current item's children opens or closes the tabs.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    // Whether a record command applies on the active tab: to the focused row or the rows.
    BOOL IsRecordCommandEnabled(UINT id) const;

    CDeRowsPage m_deRowsPage;
    XmPage m_xmPage;
    XmListPage m_xmListPage;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnRecordCommand(UINT id);
    void OnUpdateRecordCommand(CCmdUI* cmdUI);
    // Unit budget exchange files: the item (or its focused sub-item) written to a "*.dys" file,
    // and an item read from one inserted beside the current item or as its sub-item.
    void OnRecImport();
    void OnRecExport();

private:
    // Opens or closes the sub-item and quota-row tabs by the current item's shape.
    void UpdateTabs();
};
