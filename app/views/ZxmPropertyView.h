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
    // On either tab: the sub-project written to a summary file, or the focused item of the list
    // to a unit budget file; the sub-projects of a summary file taken in beside the sub-project,
    // or the item of a unit budget file into its list.
    void OnRecExport();
    void OnRecImport();

private:
    // Position 0 of the import: the summary file's sub-projects after the current one.
    void ImportSubProjects(CLombDoc& doc, const CString& path);
    // Position 1: the unit budget file's item after the list's focused row.
    void ImportItem(CLombDoc& doc, const CString& path);
};
