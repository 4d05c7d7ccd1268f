/*
 * Shows the fee items of the document's current item in a grid that asks for each text and check
 * state by notification. OnInitialUpdate creates the grid and lays it out, and Refresh fits its
 * row count and focus to the item's list. Each handler looks the item up again, so the view keeps
 * no pointer that could outlive a change of the current item.
 */
#include "app/views/FyBrowView.h"

#include "app/common/UpdateHints.h"
#include "app/grid/GridLayout.h"
#include "app/model/LombDoc.h"
#include "app/views/FeeItemRules.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

namespace {

NMVGRID& FeePaneRecord(NMHDR* header) { return *reinterpret_cast<NMVGRID*>(header); }

} // namespace

IMPLEMENT_DYNCREATE(FyBrowView, CResizableFormView)

BEGIN_MESSAGE_MAP(FyBrowView, CResizableFormView)
ON_NOTIFY(VGN_GETCELLDATA, IDC_FY_GRID, &FyBrowView::OnGetCellData)
ON_NOTIFY(VGN_GETCHECKSTATE, IDC_FY_GRID, &FyBrowView::OnGetCheckState)
END_MESSAGE_MAP()

FyBrowView::FyBrowView() : CResizableFormView(IDD_FY_BROW_VIEW) {}

xm* FyBrowView::Item() const {
    auto* doc = dynamic_cast<CLombDoc*>(GetDocument());
    // Null stands both for no document of this type and for no current item, so callers need one
    // test.
    return doc ? doc->m_pCurXm : nullptr;
}

CString FyBrowView::FieldOf(int col) const {
    return ColumnField(m_grid, col);
}

void FyBrowView::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    // A later initial update finds the grid's window and skips to the refresh.
    if (!m_grid.GetSafeHwnd()) {
        // The grid fills the form as designed and follows the view's size from there; the view
        // has no size of its own yet while the frame is still placing it.
        const CRect form(CPoint(0, 0), GetTotalSize());
        if (m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, form, m_hWnd, IDC_FY_GRID)) {
            GridLayoutOptions options;
            options.checkStyle = 1;
            const int made = ApplyGridLayout(m_grid, "FyGrid", options, [](const CString& message) {
                AfxMessageBox(message, MB_OK | MB_ICONWARNING);
            });
            // The pane shows results: nothing in it is typed.
            for (int col = 0; col < made; ++col)
                m_grid.GetColumn(col)->SetReadOnly(TRUE);
        }
        AddAnchor(m_grid.GetSafeHwnd(), TOP_LEFT, BOTTOM_RIGHT);
        ArrangeLayout();
    }
    // TRUE lets the parent frame shrink to the form but not grow.
    ResizeParentToFit(TRUE);
    Refresh();
}

void FyBrowView::Refresh() {
    const xm* item = Item();
    if (!item || !m_grid.GetSafeHwnd())
        return;
    const int count = item->m_arrQf.GetSize();
    // Passing through zero has the rows shown afresh even when the new list is as long as the old
    // one.
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    const int focus = m_grid.GetFocusRow();
    const int col = m_grid.GetFocusCol() >= 0 ? m_grid.GetFocusCol() : m_grid.GetFixedCount();
    // With 3 rows, a focus at -1 or 0 is set to row 0, one at 2 stays and one at 5 moves to 2; an
    // empty list gets row -1.
    if (focus < 1)
        m_grid.SetFocusCell(CGridCoord(col, count == 0 ? -1 : 0));
    else if (focus > count - 1)
        m_grid.SetFocusCell(CGridCoord(col, count - 1));
}

void FyBrowView::OnUpdate(CView*, LPARAM hint, CObject* record) {
    // A null record also matches when there is no current item, but Refresh then returns at once.
    if (hint == kHintEverything || record == Item())
        Refresh();
}

void FyBrowView::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = FeePaneRecord(header);
    const xm* item = Item();
    // The grid's row count changes only in Refresh, so a row it asks for may lie past the end of
    // the present list.
    if (!item || !(record.kind & VGCD_TEXT) || record.row < 0 ||
        record.row >= item->m_arrQf.GetSize())
        return;
    FeeItemCellText(*item->m_arrQf[record.row], record.row, FieldOf(record.col), record.text);
}

void FyBrowView::OnGetCheckState(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = FeePaneRecord(header);
    const xm* item = Item();
    // Cleared first, so a row outside the list or a column without a check box reports unchecked.
    record.checkState = 0;
    if (!item || record.row < 0 || record.row >= item->m_arrQf.GetSize())
        return;
    if (const int* flag = FeeItemCheckFlag(*item->m_arrQf[record.row], FieldOf(record.col)))
        record.checkState = *flag ? 1 : 0;
}
