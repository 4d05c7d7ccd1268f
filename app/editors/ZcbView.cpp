/*
 * Joins the two tab pages into one view and routes updates and commands to them. A refresh brings
 * both pages to the current table, then offers that table as the document's insert target. The
 * pointer held by the attribute page later decides which removals and changes concern this view
 * and whether the offer is still its own to take back. Row commands run on the summary page's
 * grid, while export and import work on the document and do not depend on the tab.
 */
#include "app/editors/ZcbView.h"

#include "app/common/UpdateHints.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/SideFileCommands.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

namespace {

constexpr const char* kMaterialTableFilter = "装置性材料表 (*.zcb)|*.zcb|所有文件 (*.*)|*.*||";

} // namespace

IMPLEMENT_DYNCREATE(ZcbView, CPropertyView)

BEGIN_MESSAGE_MAP(ZcbView, CPropertyView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_COMMAND_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZcbView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_APPEND, ID_REC_IMPORT, &ZcbView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_EXPORT, ID_REC_EXPORT, &ZcbView::OnRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZcbView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_APPEND, ID_REC_IMPORT, &ZcbView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_REC_EXPORT, &ZcbView::OnUpdateRecordCommand)
END_MESSAGE_MAP()

int ZcbView::OnCreate(LPCREATESTRUCT create) {
    if (CPropertyView::OnCreate(create) == -1)
        return -1;
    // The tab indices are fixed: a view without both pages is no view.
    if (!AddPage(&m_attrPage) || !AddPage(&m_sumPage))
        return -1;
    return 0;
}

void ZcbView::OnInitialUpdate() {
    CPropertyView::OnInitialUpdate();
    Refresh();
}

// The pages go first, because PublishInsertTarget reads the table pointer that the attribute page
// holds after its refresh.
void ZcbView::Refresh() {
    m_attrPage.Refresh();
    m_sumPage.Refresh();
    PublishInsertTarget();
}

clb* ZcbView::ShownTable() const {
    return m_attrPage.m_pTable;
}

// As the data view the shown table takes the picker's materials on either tab. Below a project
// item (the item is selected) the item's view publishes, and the host answers for this pane.
void ZcbView::PublishInsertTarget() {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    if (doc && !doc->m_bItemSelected && ShownTable())
        doc->m_pInsertTarget = ShownTable();
}

void ZcbView::WithdrawInsertTarget() {
    // The target is cleared only while it is still this view's table, so a target published by
    // another view since then stays in place.
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    if (doc && doc->m_pInsertTarget && doc->m_pInsertTarget == ShownTable())
        doc->m_pInsertTarget = nullptr;
}

void ZcbView::OnUpdate(CView* sender, LPARAM hint, CObject* record) {
    if (hint == kHintEverything) {
        Refresh();
        return;
    }
    // The offer is withdrawn before the pointer is cleared. With ShownTable already null the
    // comparison in WithdrawInsertTarget would fail, and the document would keep pointing at a
    // table that is about to go.
    if (hint == kHintRecordRemoving && record && record == m_attrPage.m_pTable) {
        WithdrawInsertTarget();
        m_attrPage.m_pTable = nullptr;
    }
    CPropertyView::OnUpdate(sender, hint, record);
    // A change sent by this view itself does not reload the attribute page; one from elsewhere
    // does, if it concerns the table shown.
    if (hint == kHintRecordChanged && record && record == m_attrPage.m_pTable && sender != this)
        m_attrPage.Refresh();
}

void ZcbView::OnDestroy() {
    // Saving and withdrawing both need the page's table pointer, so they come before the base
    // class tears the view down.
    m_attrPage.SaveToTable();
    WithdrawInsertTarget();
    CPropertyView::OnDestroy();
}

BOOL ZcbView::IsRecordCommandEnabled(UINT id) const {
    if (id == ID_REC_EXPORT || id == ID_REC_IMPORT)
        return TRUE;
    if (GetActiveIndex() != kSummaryTab)
        return FALSE;
    return IsRowCommandEnabled(id, m_sumPage.m_grid.GetFocusRow(), m_sumPage.m_grid.GetRowCount());
}

void ZcbView::OnUpdateRecordCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsRecordCommandEnabled(cmdUI->m_nID));
}

void ZcbView::OnRecordCommand(UINT id) {
    RunRecordCommand(id);
}

void ZcbView::RunRecordCommand(UINT id) {
    if (id == ID_REC_EXPORT)
        return ExportTable();
    if (id == ID_REC_IMPORT)
        return ImportTable();
    if (GetActiveIndex() != kSummaryTab)
        return;
    CZcSumPage& lines = m_sumPage;
    // A step command yields the row to go to. For the other commands the result is empty and the
    // switch below handles them.
    if (const auto row = StepCommandRow(id, lines.m_grid.GetFocusRow(), lines.m_grid.GetRowCount()))
        return lines.GoToRow(*row);
    switch (id) {
    case ID_REC_MOVEUP:
        return lines.MoveRowUp();
    case ID_REC_MOVEDOWN:
        return lines.MoveRowDown();
    case ID_REC_APPEND:
        return lines.AddRow();
    case ID_REC_INSERT_BEFORE:
        return lines.InsertRowBefore();
    case ID_REC_INSERT_AFTER:
        return lines.InsertRowAfter();
    case ID_REC_COPY:
        return lines.CopyRow();
    case ID_REC_CLEAR:
        return lines.DeleteAllRows();
    case ID_REC_DELETE:
        return lines.DeleteRow();
    default:
        return;
    }
}

void ZcbView::ExportTable() {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    // The table is taken from the document's current pointer, not from the page. Without a
    // document or a current table nothing is written.
    if (clb* table = doc ? doc->m_pCurClb : nullptr)
        ExportSideFile(this, *table, {"zcb", kMaterialTableFilter, g_strMaterialLibDir}, table->m_strName);
}

void ZcbView::ImportTable() {
    if (auto* doc = dynamic_cast<CLombDoc*>(GetDocument()))
        ImportSideFileTable(this, *doc, TableKind::materialTables, &doc->m_arrClb,
                            {"zcb", kMaterialTableFilter, g_strMaterialLibDir});
}
