// The material table view: the document's current material table (selected in the tree, or
// the table of the project item shown above it) on two tabs, its name, remark and component
// type ("名称及属性") and its lines with totals ("装材量汇总"). The record commands go to the
// lines while their tab is active; a table is written to and read from a "*.zcb" side file on
// either tab. As the data view, the table it shows takes the materials picker's materials
// whichever tab is active.
#pragma once

#include "app/common/PropertyView.h"
#include "app/editors/ZcAttrPage.h"
#include "app/editors/ZcSumPage.h"

class ZcbView : public CPropertyView {
    DECLARE_DYNCREATE(ZcbView)
public:
    enum Tab { kAttributeTab = 0, kSummaryTab = 1 };

    ZcbView() = default;

    // Shows the document's current material table on both tabs (there must be one).
    void Refresh();
    // The table the view shows; null before the first refresh and once the table is removed.
    clb* ShownTable() const;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* record) override;
    BOOL IsRecordCommandEnabled(UINT id) const;
    void RunRecordCommand(UINT id);
    // "*.zcb": the current table written to a file; a table read from one added to the
    // document under a new id.
    void ExportTable();
    void ImportTable();

    CZcAttrPage m_attrPage;
    CZcSumPage m_sumPage;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT create);
    void OnDestroy();
    void OnRecordCommand(UINT id);
    void OnUpdateRecordCommand(CCmdUI* cmdUI);

private:
    void PublishInsertTarget();
    void WithdrawInsertTarget();
};
