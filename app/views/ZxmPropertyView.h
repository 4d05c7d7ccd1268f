// The sub-project view: the data pane's tabbed view of the document's current sub-project, with
// the tabs "项目" (the sub-project's particulars and totals) and "子项目" (its project items). The
// record commands act on the item list while its tab is active.
#pragma once

#include "app/common/PropertyView.h"
#include "app/views/XmListPage.h"
#include "app/views/ZxmPage.h"

// The tabs of the sub-project view, in their order.
enum ZxmTab { kZxmPageTab = 0, kZxmItemListTab = 1 };

class ZxmPropertyView : public CPropertyView {
    DECLARE_DYNCREATE(ZxmPropertyView)
public:
    ZxmPropertyView();

    // Reloads both tabs from the document's current sub-project.
    void Refresh();

    void OnInitialUpdate() override;
    // A change announced for everything reloads both tabs; the others go to the pages.
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    // Whether a record command applies: the item list's commands on its tab only.
    BOOL IsRecordCommandEnabled(UINT id) const;

    ZxmPage m_zxmPage;
    XmListPage m_xmListPage;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnRecordCommand(UINT id);
    void OnUpdateRecordCommand(CCmdUI* cmdUI);
};
