#include "app/views/DeRowsPage.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/FormulaVarDlg.h"
#include "app/common/ObjectTransfer.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/grid/GridLayout.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SystemData.h"
#include "app/views/ColumnCaption.h"
#include "app/views/DeRowRules.h"
#include "app/views/GridDrops.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr COLORREF kQuantityBackground = RGB(200, 250, 250);
constexpr COLORREF kNotCalculatedBackground = RGB(205, 205, 205);
constexpr COLORREF kGreyText = RGB(128, 128, 128);

NMVGRID& Record(NMHDR* header) { return *reinterpret_cast<NMVGRID*>(header); }

} // namespace

BEGIN_MESSAGE_MAP(CDeRowsPage, CPropertyViewPage)
ON_NOTIFY(VGN_GETCELLDATA, IDC_DE_GRID, &CDeRowsPage::OnGetCellData)
ON_NOTIFY(VGN_SETCELLTEXT, IDC_DE_GRID, &CDeRowsPage::OnSetCellText)
ON_NOTIFY(VGN_GETCHECKSTATE, IDC_DE_GRID, &CDeRowsPage::OnGetCheckState)
ON_NOTIFY(VGN_CHECKCLICK, IDC_DE_GRID, &CDeRowsPage::OnCheckClick)
ON_NOTIFY(VGN_ROWCHANGED, IDC_DE_GRID, &CDeRowsPage::OnRowChanged)
ON_NOTIFY(VGN_BEGINDRAGROWS, IDC_DE_GRID, &CDeRowsPage::OnBeginDragRows)
ON_NOTIFY(VGN_DROPROWS, IDC_DE_GRID, &CDeRowsPage::OnDropRows)
ON_NOTIFY(VGN_EDITBUTTON, IDC_DE_GRID, &CDeRowsPage::OnEditButton)
ON_NOTIFY(VGN_READONLYTYPED, IDC_DE_GRID, &CDeRowsPage::OnReadOnlyTyped)
ON_NOTIFY(VGN_BEGINPASTEROW, IDC_DE_GRID, &CDeRowsPage::OnBeginPasteRow)
ON_NOTIFY(VGN_ENDPASTEROW, IDC_DE_GRID, &CDeRowsPage::OnEndPasteRow)
ON_NOTIFY(VGN_APPENDROWS, IDC_DE_GRID, &CDeRowsPage::OnAppendRows)
ON_NOTIFY(VGN_BEGINBLOCKEDIT, IDC_DE_GRID, &CDeRowsPage::OnBeginBlockEdit)
ON_NOTIFY(VGN_ENDBLOCKEDIT, IDC_DE_GRID, &CDeRowsPage::OnEndBlockEdit)
ON_NOTIFY(VGN_UNDO, IDC_DE_GRID, &CDeRowsPage::OnUndo)
ON_MESSAGE(CDeferredMessage::kShow, &CDeRowsPage::OnShowRefusal)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CDeRowsPage::CDeRowsPage() : CPropertyViewPage(IDD_DE_ROWS_PAGE) {}

CLombDoc* CDeRowsPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

xm* CDeRowsPage::Item() {
    CLombDoc* doc = Document();
    m_pItem = doc ? doc->m_pCurXm : nullptr;
    return m_pItem;
}

de* CDeRowsPage::RowAt(int index) {
    xm* item = Item();
    if (!item || index < 0 || index >= item->m_arrDe.GetSize())
        return nullptr;
    return item->m_arrDe[index];
}


BOOL CDeRowsPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    RECT client;
    GetClientRect(&client);
    if (!m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, m_hWnd, IDC_DE_GRID))
        return TRUE;
    AddSzControl(m_grid.GetSafeHwnd(), mdResize, mdResize);

    GridLayoutOptions options;
    options.checkStyle = 1;
    const int made = ApplyGridLayout(m_grid, "DeGrid", options, [](const CString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    });
    // The quantity follows its formula and is never typed.
    for (int col = 0; col < made; ++col) {
        CGridColumn* column = m_grid.GetColumn(col);
        const CString& field = column->GetFieldName();
        if (field == "数量")
            column->SetReadOnly(TRUE);
        if (column->GetEditStyle() != 2 || field == "地形调整类型")
            continue;
        if (const char* section = DeListSection(field))
            column->SetPickList(GetSysSection(SysFile::lombdata, section).keys);
    }
    RenewTerrainList();
    // Whole rows are dragged out to other quota-row grids and to the tree's project items.
    m_grid.SetRowDragging(TRUE);
    m_grid.SetDragGroup(kFormatDeArray);
    return TRUE;
}

// The pick list shows the terrain table as it stands: a row added or removed since the page
// was made is offered or gone.
void CDeRowsPage::RenewTerrainList() {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    BuildDeTerrainList(doc->m_dxxsb, m_arrTerrain);
    for (int col = 0; col < m_grid.GetColumns()->GetCount(); ++col) {
        CGridColumn* column = m_grid.GetColumn(col);
        if (column->GetFieldName() == "地形调整类型" && column->GetEditStyle() == 2)
            column->SetPickList(m_arrTerrain);
    }
}

void CDeRowsPage::Refresh() {
    xm* item = Item();
    if (!m_grid.GetSafeHwnd())
        return;
    if (m_pOwnerView && m_pOwnerView->GetPage(m_pOwnerView->GetActiveIndex()) == this)
        PublishInsertTarget(true);
    RenewTerrainList();
    // The focus stays on its row while that row exists, else goes to the first or last row.
    ShowRows(FocusRowFor(m_grid, item ? int(item->m_arrDe.GetSize()) : 0));
}

void CDeRowsPage::ShowRows(int focus) {
    const int count = m_pItem ? int(m_pItem->m_arrDe.GetSize()) : 0;
    const int col = FocusCol();
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(col, std::min(focus, count - 1)));
    PublishFocusRow();
}

void CDeRowsPage::OnUpdate(CView*, LPARAM hint, CObject* record) {
    CLombDoc* doc = Document();
    if (!doc || !m_grid.GetSafeHwnd())
        return;
    switch (hint) {
    case kHintRecordChanged:
        if (record == &doc->m_dxxsb) {
            // The pick lists of the grid and the quota editor offer the new table.
            RenewTerrainList();
            ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
            ShowInPane();
        } else if (m_pItem) {
            for (int i = 0; i < m_pItem->m_arrDe.GetSize(); ++i)
                if (m_pItem->m_arrDe[i] == record)
                    m_grid.InvalidateRow(i);
        }
        break;
    case kHintChildrenChanged:
        if (record && record == doc->m_pCurXm)
            Refresh();
        break;
    case kHintRecordAdded:
        // A row a library picker appended: shown, focused and current, the grid focused.
        if (m_pItem && m_pItem == doc->m_pCurXm) {
            for (int i = 0; i < m_pItem->m_arrDe.GetSize(); ++i) {
                if (m_pItem->m_arrDe[i] != record)
                    continue;
                EnableSubItemTab(false);
                ShowRows(i);
                ::SetFocus(m_grid.GetSafeHwnd());
                break;
            }
        }
        break;
    case kHintRecordRemoving:
        // The record may hold the item: then the document has no current item any more.
        if (doc->m_pCurXm != m_pItem) {
            if (doc->m_pInsertTarget == m_pItem)
                doc->m_pInsertTarget = nullptr; // the pickers never insert into a removed item
            m_pItem = nullptr;
            m_drag = QuotaRowDrag();
        }
        break;
    default:
        break;
    }
}

void CDeRowsPage::PublishCurrentRow(int row) {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->m_pCurDe = RowAt(row);
    ShowInPane();
}

void CDeRowsPage::ShowInPane(const CString& field, bool select) {
    if (CViewHost* host = FindViewHost(this))
        host->RefreshPane(CViewHost::kQuotaEditorPane, field, select);
}

void CDeRowsPage::RowsChanged() {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintChildrenChanged, m_pItem);
}

void CDeRowsPage::EnableSubItemTab(bool enable) {
    if (m_pOwnerView)
        m_pOwnerView->EnableTab(kXmSubItemTab, enable);
}

void CDeRowsPage::SetFocusRow(int row) {
    const int count = m_grid.GetRowCount();
    if (count < 1)
        return;
    row = std::clamp(row, 0, count - 1);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), row));
    PublishFocusRow();
}

void CDeRowsPage::GoFirstRow() { SetFocusRow(0); }
void CDeRowsPage::GoPrevRow() { SetFocusRow(m_grid.GetFocusRow() - 1); }
void CDeRowsPage::GoNextRow() { SetFocusRow(m_grid.GetFocusRow() + 1); }
void CDeRowsPage::GoLastRow() { SetFocusRow(m_grid.GetRowCount() - 1); }

void CDeRowsPage::AppendRow() {
    CLombDoc* doc = Document();
    xm* item = Item();
    if (!doc || !item)
        return;
    InsertNewQuotaRow(*doc, *item, -1);
    EnableSubItemTab(false);
    RowsChanged();
    ShowRows(int(item->m_arrDe.GetSize()) - 1);
}

void CDeRowsPage::InsertRowBefore() {
    InsertRowNear(0);
}

void CDeRowsPage::InsertRowAfter() {
    InsertRowNear(1);
}

// Before (offset 0) or after (offset 1) the focused row, which keeps the focus; without one the
// row is appended.
void CDeRowsPage::InsertRowNear(int offset) {
    CLombDoc* doc = Document();
    xm* item = Item();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !item || !RowAt(focus)) {
        AppendRow();
        return;
    }
    InsertNewQuotaRow(*doc, *item, focus + offset);
    EnableSubItemTab(false);
    RowsChanged();
    ShowRows(focus);
}

void CDeRowsPage::CopyRow() {
    CLombDoc* doc = Document();
    xm* item = Item();
    const int focus = m_grid.GetFocusRow();
    if (!doc || !item || !CopyQuotaRow(*doc, *item, focus))
        return;
    RowsChanged();
    ShowRows(focus);
}

void CDeRowsPage::DeleteRow() {
    xm* item = Item();
    const int focus = m_grid.GetFocusRow();
    if (!item || !RowAt(focus))
        return;
    if (MessageBox("请确认：真的删除当前行吗？", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The row is gone before anything paints it again: the current row comes from the focus.
    CLombDoc* doc = Document();
    doc->m_pCurDe = nullptr;
    DeleteQuotaRow(*item, focus);
    if (item->m_arrDe.GetSize() == 0)
        EnableSubItemTab(true);
    RowsChanged();
    ShowRows(focus);
}

void CDeRowsPage::DeleteAllRows() {
    xm* item = Item();
    if (!item || item->m_arrDe.GetSize() == 0)
        return;
    if (MessageBox("请确认：真的删除全部记录吗？", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    Document()->m_pCurDe = nullptr;
    DeleteAllQuotaRows(*item);
    EnableSubItemTab(true);
    RowsChanged();
    ShowRows(-1);
}

// Moving a row stores another order: the document is modified.
void CDeRowsPage::MoveRowUp() {
    xm* item = Item();
    const int focus = m_grid.GetFocusRow();
    if (!item || focus < 1 || !item->MoveDeUp(focus))
        return;
    RowsChanged();
    m_grid.InvalidateRows(focus - 1, focus);
    SetFocusRow(focus - 1);
}

void CDeRowsPage::MoveRowDown() {
    xm* item = Item();
    const int focus = m_grid.GetFocusRow();
    if (!item || focus < 0 || !item->MoveDeDown(focus))
        return;
    RowsChanged();
    m_grid.InvalidateRows(focus, focus + 1);
    SetFocusRow(focus + 1);
}

BOOL CDeRowsPage::OnSetActive() {
    const BOOL active = CPropertyViewPage::OnSetActive();
    PublishInsertTarget(active);
    return active;
}

BOOL CDeRowsPage::OnKillActive() {
    const BOOL left = CPropertyViewPage::OnKillActive();
    if (left)
        PublishInsertTarget(false);
    return left;
}

void CDeRowsPage::OnDestroy() {
    PublishInsertTarget(false);
    CPropertyViewPage::OnDestroy();
}

void CDeRowsPage::PublishInsertTarget(bool active) {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    if (active)
        doc->m_pInsertTarget = Item();
    else if (doc->m_pInsertTarget == m_pItem || doc->m_pInsertTarget == doc->m_pCurXm)
        doc->m_pInsertTarget = nullptr;
}

void CDeRowsPage::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = Record(header);
    const de* row = RowAt(record.row);
    if (!row)
        return;
    const CString field = FieldOf(record.col);
    if (record.kind & VGCD_TEXT)
        DeCellText(*row, record.row, field, Document()->m_dxxsb, record.text);
    if ((record.kind & VGCD_COLORS) && record.dc) {
        if (field == "数量") {
            SetBkColor(record.dc, kQuantityBackground);
            SetTextColor(record.dc, kGreyText);
        }
        if (row->m_bNotCalculated) {
            SetBkColor(record.dc, kNotCalculatedBackground);
            SetTextColor(record.dc, kGreyText);
        }
    }
}

bool CDeRowsPage::StoreCellText(int index, int col, const CString& text) {
    de* row = RowAt(index);
    if (!row)
        return true;
    CLombDoc* doc = Document();
    const CString field = FieldOf(col);
    const DeCellEdit edit = StoreDeCellText(*row, field, text, doc->m_dxxsb, ColumnCaption(m_grid, col));
    if (edit.changed) {
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, row);
    }
    // The dependent amounts of the row are shown from the stored values.
    m_grid.InvalidateRow(index);
    ShowInPane(field);
    if (edit.refusal.IsEmpty())
        return true;
    // Told once the grid has finished its edit, so that the box does not open inside it.
    m_refusal.Post(*this, edit.refusal);
    return false;
}

void CDeRowsPage::OnSetCellText(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = Record(header);
    if (!m_paste.Gather(m_grid, record) && !StoreCellText(record.row, record.col, record.text))
        record.allowed = 0; // refused: the editor keeps the text
}

// A pasted line is one edit of its row: its cells are gathered and stored together, so that a
// text one column refuses leaves the whole row as it was.
void CDeRowsPage::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = Record(header);
    m_paste.Begin(record, RowAt(record.row) != nullptr);
}

void CDeRowsPage::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int index = Record(header).row;
    const std::vector<PastedCell> cells = m_paste.End(index);
    de* row = RowAt(index);
    if (!row || cells.empty())
        return;
    CLombDoc* doc = Document();
    const PastedLineEdit edit = StorePastedDeRow(*row, cells, doc->m_dxxsb);
    if (edit.changed) {
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, row);
        m_grid.InvalidateRow(index);
        // Within a paste the quota editor shows the current row once, when it ends.
        if (m_bInBlock)
            m_bBlockChanged = true;
        else
            ShowInPane();
    }
    m_paste.Stored(index, edit.refusal, index + 1, m_refusal, *this);
}

// Lines pasted past the last row make quota rows for them at the end, which they then fill. An
// item with sub-items holds no quota rows.
void CDeRowsPage::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = Record(header);
    CLombDoc* doc = Document();
    xm* item = Item();
    m_paste.AppendRows(item ? int(item->m_arrDe.GetSize()) : 0, record.row, record.col,
                       [&](int count, CString& why) {
        if (!doc || !item) {
            why = "没有选定的项目。";
            return 0;
        }
        if (!item->IsLeaf()) {
            why = "这个项目下有子项目，不能有定额。";
            return 0;
        }
        for (int i = 0; i < count; ++i)
            InsertNewQuotaRow(*doc, *item, -1);
        EnableSubItemTab(false);
        RowsChanged();
        m_grid.SetRowCount(int(item->m_arrDe.GetSize()));
        return count;
    });
}

void CDeRowsPage::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    m_bInBlock = true;
    m_bBlockChanged = false;
    xm* item = Item();
    PasteKeeping keeping;
    // A pasted line changes its own quota row only: the row is kept whole, and put back into the
    // same row.
    keeping.row = [item](int index) -> std::function<void()> {
        if (!item || index >= int(item->m_arrDe.GetSize()))
            return nullptr;
        de* row = item->m_arrDe[index];
        return [row, kept = std::make_shared<de>(row->m_nId, row)] { row->CopyFrom(kept.get()); };
    };
    m_paste.BeginBlock(Document(), item, std::move(keeping));
}

// Rows made for pasted lines that were refused go again: the item grows by the lines it took.
void CDeRowsPage::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    xm* item = Item();
    const std::vector<int> refused = m_paste.RowsToRemove();
    if (item && !refused.empty()) {
        // The current quota row may be one of them: it comes from the focus again after.
        Document()->m_pCurDe = nullptr;
        for (int row : refused)
            DeleteQuotaRow(*item, row);
        if (item->m_arrDe.GetSize() == 0)
            EnableSubItemTab(true);
        RowsChanged();
        ShowRows(m_grid.GetFocusRow());
    } else if (m_bBlockChanged) {
        ShowInPane();
    }
    m_bInBlock = false;
    m_bBlockChanged = false;
    m_paste.EndBlock(m_refusal, *this);
}

// Ctrl+Z takes the last paste back: the rows it made go, the rows it overwrote hold again what
// they held.
void CDeRowsPage::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    xm* item = Item();
    CLombDoc* doc = Document();
    std::optional<CPasteUndo> undo = m_paste.TakeUndo(doc, item, m_refusal, *this);
    if (!undo || !item)
        return;
    if (undo->Made() > 0) {
        // The current quota row may be one of them: it comes from the focus again after.
        doc->m_pCurDe = nullptr;
        for (int row = undo->LastMade(); row >= undo->FirstMade(); --row)
            DeleteQuotaRow(*item, row);
        if (item->m_arrDe.GetSize() == 0)
            EnableSubItemTab(true);
    }
    undo->PutBack();
    RowsChanged();
    ShowRows(m_grid.GetFocusRow());
    ShowInPane();
    undo->Finish();
}

LRESULT CDeRowsPage::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

void CDeRowsPage::OnGetCheckState(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = Record(header);
    de* row = RowAt(record.row);
    if (!row)
        return;
    if (const int* flag = DeCheckFlag(*row, FieldOf(record.col)))
        record.checkState = *flag ? 1 : 0;
}

void CDeRowsPage::OnCheckClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = Record(header);
    de* row = RowAt(record.row);
    if (!row)
        return;
    if (m_paste.Gather(m_grid, record, true))
        return;
    const CString field = FieldOf(record.col);
    int* flag = DeCheckFlag(*row, field);
    if (!flag)
        return;
    *flag = *flag == 0 ? 1 : 0;
    CLombDoc* doc = Document();
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, row);
    // Not computing a row greys the whole row.
    if (flag == &row->m_bNotCalculated)
        m_grid.InvalidateRow(record.row);
    else
        m_grid.InvalidateCell(CGridCoord(record.col, record.row));
    ShowInPane(field, true);
}

void CDeRowsPage::OnRowChanged(NMHDR* header, LRESULT*) {
    PublishCurrentRow(Record(header).row);
}

// The page drags copies of its rows with their ids; it never removes rows itself. A drop on this
// page during the drag moves them (OnDropRows); a drop anywhere else copies them.
void CDeRowsPage::OnBeginDragRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = Record(header);
    const int first = record.row;
    const int last = record.col;
    xm* item = Item();
    if (!item || m_bDragging || first < 0 || last < first || last >= item->m_arrDe.GetSize())
        return;
    xm carrier;
    for (int i = first; i <= last; ++i)
        carrier.m_arrDe.Add(new de(item->m_arrDe[i]->m_nId, item->m_arrDe[i]));
    m_drag = QuotaRowDrag{item, first, last};
    m_bDragging = 1;
    DROPEFFECT effect = DROPEFFECT_NONE;
    transfer::DragFrom(Document(), kFormatDeArray, carrier, effect);
    m_drag = QuotaRowDrag();
    m_bDragging = 0;
}

void CDeRowsPage::OnDropRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = Record(header);
    CLombDoc* doc = Document();
    xm* item = Item();
    const int target = record.row;
    if (!doc || !item || target == -1 || target < VGRID_BELOW_LAST_ROW ||
        record.text == "DROPEFFECT_NONE")
        return;
    // The payload is outside input: read into a fresh carrier, which is dropped when it fails.
    std::unique_ptr<xm> carrier =
        transfer::ReadObject<xm>(record.dataObject, kFormatDeArray, "Drop MY_DEARRAY failed");
    if (!carrier)
        return;
    // Only this page's own drag moves rows; any other drop inserts copies with new ids.
    const bool ownMove = record.text == "DROPEFFECT_MOVE" && m_bDragging;
    const int before = item->m_arrDe.GetSize();
    // Copies keep the terrain rows they had.
    ArrivingWork arriving(*doc, transfer::DragOrigin());
    const QuotaRowDrop drop =
        DropQuotaRows(*doc, *item, *carrier, target, ownMove ? &m_drag : nullptr, &arriving);
    if (drop.count == 0)
        return;
    if (ownMove)
        m_drag = QuotaRowDrag(); // the block has moved; a second drop cannot move it again
    if (before == 0)
        EnableSubItemTab(false);
    RowsChanged();
    ShowRows(drop.first);
    SelectGridRows(m_grid, drop.first, drop.count);
    PostClearedLinks(m_refusal, *this, arriving);
}

// The quantity follows the row's formula: typing on it says where it is set.
void CDeRowsPage::OnReadOnlyTyped(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = Record(header);
    if (FieldOf(record.col) != "数量" || !RowAt(record.row))
        return;
    CString formula = "公式";
    for (int col = 0; col < m_grid.GetColumns()->GetCount(); ++col)
        if (FieldOf(col) == "公式")
            formula = ColumnCaption(m_grid, col);
    CString text;
    text.Format("“%s”由“%s”算出，不能直接输入：请在“%s”一栏输入数量或它的算式，如 12 或 3*4.5。",
                ColumnCaption(m_grid, record.col).c_str(), formula.c_str(), formula.c_str());
    m_refusal.Post(*this, text);
}

void CDeRowsPage::OnEditButton(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = Record(header);
    m_grid.CloseEditor();
    de* row = RowAt(record.row);
    if (!row || FieldOf(record.col) != "公式")
        return;
    CFormulaVarDlg dialog(this);
    dialog.m_nMode = CFormulaVarDlg::kAvailableVariables;
    dialog.m_pDoc = Document();
    dialog.m_strFormula = row->m_strQuantityFormula;
    {
        const CVirtualGridCtrl::CellDialogTyping typing(
            m_grid, CGridCoord(record.col, record.row), [&dialog] { return dialog.TypedFormula(); });
        // The dialog takes only a formula that computes.
        if (dialog.DoModal() != IDOK || dialog.m_strFormula == row->m_strQuantityFormula)
            return;
    }
    StoreCellText(record.row, record.col, dialog.m_strFormula);
    ShowInPane("数量");
}
