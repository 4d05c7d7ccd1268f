#include "app/views/OutlineList.h"

#include "app/common/FormulaVarDlg.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/grid/GridLayout.h"
#include "app/model/LombDoc.h"
#include "app/views/SharedNameNotice.h"

#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <vector>


void COutlineList::SetFocusRow(int row) {
    FocusGridRow(m_grid, row);
}

void COutlineList::ShowRows(int focus) {
    const int count = ListOwner() ? ListSize() : 0;
    const int col = FocusCol();
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(col, std::min(focus, count - 1)));
}

void COutlineList::ShowList() {
    if (!m_grid.GetSafeHwnd())
        return;
    ShowRows(FocusRowFor(m_grid, ListOwner() ? ListSize() : 0));
}

void COutlineList::ListChanged() {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(ListView(), kHintChildrenChanged, ListOwner());
    RowsChanged();
}

void COutlineList::PlaceNode(int row) {
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->InsertNodeAt(ListOwner(), RecordAt(row), row);
}

void COutlineList::RetitleNode(int row) {
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->RetitleNode(RecordAt(row));
}

void COutlineList::ReimageNode(int row, int image) {
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->SetNodeImage(RecordAt(row), image);
}

void COutlineList::RecordChanged(int row) {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(ListView(), kHintRecordChanged, RecordAt(row));
}

void COutlineList::OnGetCheckState(NMVGRID& record) {
    if (const int* flag = RecordAt(record.row) ? CheckFlagOf(record.row, FieldOf(record.col))
                                               : nullptr)
        record.checkState = *flag ? 1 : 0;
}

void COutlineList::OnCheckClick(const NMVGRID& record) {
    if (m_paste.Gather(m_grid, record, true))
        return;
    int* flag = RecordAt(record.row) ? CheckFlagOf(record.row, FieldOf(record.col)) : nullptr;
    if (!flag)
        return;
    *flag = *flag ? 0 : 1;
    ReimageNode(record.row, NodeImageOf(record.row));
    m_grid.InvalidateRow(record.row);
    RecordChanged(record.row);
}

void COutlineList::OnBeginPasteRow(NMVGRID& record) {
    m_paste.Begin(record, ListOwner() && RecordAt(record.row));
}

void COutlineList::OnEndPasteRow(const NMVGRID& record) {
    const CSharedNameNotice notice(ListDocument());
    const std::vector<PastedCell> cells = m_paste.End(record.row);
    if (cells.empty() || !ListOwner() || !RecordAt(record.row))
        return;
    const OutlineCellEdit edit = StorePastedRow(record.row, cells);
    if (edit.stored) {
        RecordChanged(record.row);
        if (edit.retitle)
            RetitleNode(record.row);
        if (edit.reimage)
            ReimageNode(record.row, NodeImageOf(record.row));
        m_grid.InvalidateRow(record.row);
    }
    CRowPaste::Refuse(m_refusal, ListWindow(), edit.refusal, record.row + 1);
}

void COutlineList::AppendRow() {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    if (!doc || !ListOwner())
        return;
    const int index = ListSize();
    InsertNewRecord(*doc, index);
    PlaceNode(index);
    ListChanged();
    ShowRows(index);
}

// Before (offset 0) or after (offset 1) the focused row, which keeps the focus.
void COutlineList::InsertNear(int offset) {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !ListOwner())
        return;
    if (focus < 0 || focus >= ListSize()) {
        if (InsertsWithoutFocus())
            AppendRow();
        return;
    }
    InsertNewRecord(*doc, focus + offset);
    PlaceNode(focus + offset);
    ListChanged();
    ShowRows(focus);
}

void COutlineList::CopyRow() {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !ListOwner() || focus < 0 || focus >= ListSize() ||
        !InsertRecordCopy(*doc, focus))
        return;
    PlaceNode(focus + 1);
    ListChanged();
    ShowRows(focus);
}

void COutlineList::DeleteRow() {
    CLombDoc* doc = ListDocument();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !ListOwner() || focus < 0 || focus >= ListSize())
        return;
    if (ListWindow().MessageBox("请确认：真的删除当前行吗？", "确认删除",
                                MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CObject* record = RecordAt(focus);
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->RemoveNode(record);
    doc->UpdateAllViews(ListView(), kHintRecordRemoving, record);
    DestroyRecord(*doc, focus);
    ListChanged();
    ShowRows(std::min(focus, ListSize() - 1));
}

void COutlineList::DeleteAllRows() {
    CLombDoc* doc = ListDocument();
    if (!doc || !ListOwner() || ListSize() == 0)
        return;
    if (ListWindow().MessageBox("请确认：真的删除全部记录吗?\n包括全部子目和定额(含多级子目中的数据)!",
                                "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (CViewHost* host = FindViewHost(&ListWindow()))
        host->RemoveChildNodes(ListOwner());
    for (int i = ListSize() - 1; i >= 0; --i)
        doc->UpdateAllViews(ListView(), kHintRecordRemoving, RecordAt(i));
    DestroyAllRecords(*doc);
    ListChanged();
    ShowRows(-1);
}

void COutlineList::MoveRowUp() {
    const int focus = m_grid.GetFocusRow();
    if (focus >= 1)
        MoveRow(focus, focus - 1);
}

void COutlineList::MoveRowDown() {
    const int focus = m_grid.GetFocusRow();
    if (focus >= 0)
        MoveRow(focus, focus + 1);
}

void COutlineList::MoveRow(int from, int to) {
    const CSharedNameNotice notice(ListDocument());
    if (!ListOwner() || !MoveRecordTo(from, to))
        return;
    const int at = std::clamp(to, 0, ListSize() - 1);
    if (CViewHost* host = FindViewHost(&ListWindow())) {
        host->RemoveNode(RecordAt(at));
        host->InsertNodeAt(ListOwner(), RecordAt(at), at);
    }
    ListChanged();
    m_grid.InvalidateRows(std::min(from, at), std::max(from, at));
    SetFocusRow(at);
}

// The list drags copies of its records with their ids; it never removes rows itself. A drop on
// this list during the drag moves them (OnDropRows); a drop anywhere else copies them.
void COutlineList::OnBeginDragRows(const NMVGRID& record) {
    const int first = record.row;
    const int last = record.col;
    if (m_bDragging || !ListOwner() || first < 0 || last < first || last >= ListSize())
        return;
    m_drag = RowBlockDrag{ListOwner(), first, last};
    m_bDragging = 1;
    DragRecords(first, last);
    m_drag = RowBlockDrag();
    m_bDragging = 0;
}

void COutlineList::OnDropRows(const NMVGRID& record) {
    const CSharedNameNotice notice(ListDocument());
    CLombDoc* doc = ListDocument();
    const int target = record.row;
    if (!doc || !ListOwner() || target == -1 || target < VGRID_BELOW_LAST_ROW ||
        record.text == "DROPEFFECT_NONE")
        return;
    // Only this list's own drag moves rows; any other drop inserts copies with new ids.
    const bool ownMove = record.text == "DROPEFFECT_MOVE" && m_bDragging;
    const RowDrop drop =
        DropRecords(*doc, record.dataObject, target, ownMove ? &m_drag : nullptr);
    if (drop.count == 0)
        return;
    if (ownMove)
        m_drag = RowBlockDrag(); // the block has moved; a second drop cannot move it again
    if (CViewHost* host = FindViewHost(&ListWindow())) {
        if (ownMove)
            for (int j = 0; j < drop.count; ++j)
                host->RemoveNode(RecordAt(drop.first + j));
        for (int j = 0; j < drop.count; ++j)
            host->InsertNodeAt(ListOwner(), RecordAt(drop.first + j), drop.first + j);
    }
    ListChanged();
    ShowRows(drop.first);
    SelectGridRows(m_grid, drop.first, drop.count);
}

void COutlineList::RefuseCellText(int row, const CString& refusal) {
    m_grid.InvalidateRow(row);
    m_refusal.Post(ListWindow(), refusal);
}

void COutlineList::OnFormulaButton(const NMVGRID& record) {
    m_grid.CloseEditor();
    CLombDoc* doc = ListDocument();
    if (!doc || !ListOwner() || record.row < 0 || record.row >= ListSize() ||
        FieldOf(record.col) != "公式")
        return;
    CFormulaVarDlg dialog(&ListWindow());
    dialog.m_nMode = CFormulaVarDlg::kGlobalVariables;
    dialog.m_pDoc = doc;
    dialog.m_strFormula = FormulaOf(record.row);
    if (dialog.DoModal() != IDOK)
        return;
    StoreCellText(record.row, "公式", dialog.m_strFormula);
}
