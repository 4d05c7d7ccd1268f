/*
 * Shows the current material table's lines in a grid that asks for each cell by notification, and
 * carries edits back to the lines. The handlers read the table's array directly, so the grid's row
 * count has to be set again whenever lines come or go. Commands change the lines through helper
 * functions, then LinesChanged or LineChanged marks the document and tells the other views. A
 * paste arrives as a block: m_paste gathers the cells of each line until the line ends, while
 * m_blockRange holds the table's range for all stores of the block.
 */
#include "app/editors/ZcSumPage.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/UpdateHints.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/MaterialLineRules.h"
#include "app/grid/GridLayout.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/views/ColumnCaption.h"
#include "app/views/GridDrops.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/UpDown.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

NMVGRID& MaterialGridRecord(NMHDR* header) {
    // Valid only for notifications sent by the grid, whose NMHDR is the head of an NMVGRID. The
    // reference is to the sender's own record, so answers written into it reach the grid.
    return *reinterpret_cast<NMVGRID*>(header);
}

constexpr int kMinLockedColumns = 1;
constexpr int kMaxLockedColumns = 5;

// The same format id is the grid's drag group in OnInitDialog; the two have to agree.
constexpr RowTransferFormat kMaterialLineTransfer{kFormatZcArray, "Drop MY_ZCARRAY failed"};

} // namespace

BEGIN_MESSAGE_MAP(CZcSumPage, CPropertyViewPage)
ON_NOTIFY(VGN_GETCELLDATA, IDC_ZC_GRID, &CZcSumPage::OnGetCellData)
ON_NOTIFY(VGN_SETCELLTEXT, IDC_ZC_GRID, &CZcSumPage::OnSetCellText)
ON_NOTIFY(VGN_GETCHECKSTATE, IDC_ZC_GRID, &CZcSumPage::OnGetCheckState)
ON_NOTIFY(VGN_CHECKCLICK, IDC_ZC_GRID, &CZcSumPage::OnCheckClick)
ON_NOTIFY(VGN_BEGINDRAGROWS, IDC_ZC_GRID, &CZcSumPage::OnBeginDragRows)
ON_NOTIFY(VGN_DROPROWS, IDC_ZC_GRID, &CZcSumPage::OnDropRows)
ON_NOTIFY(VGN_BEGINPASTEROW, IDC_ZC_GRID, &CZcSumPage::OnBeginPasteRow)
ON_NOTIFY(VGN_ENDPASTEROW, IDC_ZC_GRID, &CZcSumPage::OnEndPasteRow)
ON_NOTIFY(VGN_APPENDROWS, IDC_ZC_GRID, &CZcSumPage::OnAppendRows)
ON_NOTIFY(VGN_BEGINBLOCKEDIT, IDC_ZC_GRID, &CZcSumPage::OnBeginBlockEdit)
ON_NOTIFY(VGN_ENDBLOCKEDIT, IDC_ZC_GRID, &CZcSumPage::OnEndBlockEdit)
ON_NOTIFY(VGN_UNDO, IDC_ZC_GRID, &CZcSumPage::OnUndo)
ON_NOTIFY(UDN_DELTAPOS, IDC_ZC_LOCKED_SPIN, &CZcSumPage::OnLockedColumnsChange)
ON_BN_CLICKED(IDC_ZC_CALCULATE, &CZcSumPage::OnCalculate)
ON_MESSAGE(CDeferredMessage::kShow, &CZcSumPage::OnShowRefusal)
END_MESSAGE_MAP()

CZcSumPage::CZcSumPage() : CPropertyViewPage(IDD_ZC_SUM_PAGE) {}

CLombDoc* CZcSumPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

// Asks the document for its table now, while m_pTable is the one last taken for display. The
// commands assign the one to the other first, so they act on the current table; the cell handlers
// use m_pTable, which the grid's rows were counted from.
clb* CZcSumPage::Table() const {
    CLombDoc* doc = Document();
    return doc ? doc->m_pCurClb : nullptr;
}

int CZcSumPage::FocusCol() const {
    return FocusColumn(m_grid);
}

BOOL CZcSumPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    RECT place;
    GetClientRect(&place);
    if (CWnd* locked = GetDlgItem(int(IDC_ZC_LOCKED))) {
        RECT box;
        locked->GetWindowRect(&box);
        ScreenToClient(&box);
        // The grid ends 6 pixels above the locked-columns box, but never above its own top: a box
        // at 300 gives 294, a box at 4 gives the top itself, 0.
        place.bottom = std::max(place.top, box.top - 6);
    }
    // The page stays usable without a grid; Refresh, OnUpdate and SetLockedColumns test the handle
    // for this case.
    if (!m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, place, m_hWnd, IDC_ZC_GRID))
        return TRUE;
    AddSzControl(m_grid.GetSafeHwnd(), mdResize, mdResize);
    // All other children keep their size and follow the lower edge, as the grid above them takes
    // up the growth.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (child != m_grid.GetSafeHwnd())
            AddSzControl(child, mdNone, mdRepos);
    ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_ZC_LOCKED_SPIN)), UDM_SETRANGE32, kMinLockedColumns,
                  kMaxLockedColumns);

    GridLayoutOptions options;
    const int made = ApplyGridLayout(m_grid, "ZchzGrid", options, [](const CString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    });
    for (int col = 0; col < made; ++col) {
        CGridColumn* column = m_grid.GetColumn(col);
        const CString& field = column->GetFieldName();
        // What the line computes is shown, never typed.
        if (IsComputedMaterialField(field))
            column->SetReadOnly(TRUE);
        if (column->GetEditStyle() != 2)
            continue;
        // The column's field name is not always the section's name: "损耗" takes its choices from
        // "材料损耗".
        if (field == "运输类别")
            column->SetPickList(GetSysSection(SysFile::lombdata, "运输类别").keys);
        else if (field == "损耗")
            column->SetPickList(GetSysSection(SysFile::lombdata, "材料损耗").keys);
    }
    m_grid.GetHeader()->SynchronizeSections();
    // Whole lines are dragged out to other material tables and to the tree's tables.
    m_grid.SetRowDragging(TRUE);
    m_grid.SetDragGroup(kFormatZcArray);
    // Sends the layout's own fixed count through the same limits as the spin, and brings the spin
    // and the number shown into step with it.
    SetLockedColumns(m_grid.GetFixedCount());
    return TRUE;
}

void CZcSumPage::OnInitialUpdate() {
    CPropertyViewPage::OnInitialUpdate();
    Refresh();
}

void CZcSumPage::Refresh() {
    m_pTable = Table();
    if (!m_grid.GetSafeHwnd())
        return;
    ShowTotals();
    const int count = m_pTable ? m_pTable->m_arrZzcl.GetSize() : 0;
    // Read before the row count passes through 0 below. The row is then fitted to the new count:
    // row 5 of a table now holding 3 lines becomes 2, no focus (-1) becomes 0, and an empty table
    // gives -1.
    int focus = m_grid.GetFocusRow();
    if (focus < 1)
        focus = count < 1 ? -1 : 0;
    else if (focus > count - 1)
        focus = count - 1;
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), focus));
}

// Shows the stored totals without calculating them; without a table all four are 0. The values
// pass through UINT but are shown as signed, so a price difference of -120 reads -120.
void CZcSumPage::ShowTotals() {
    const clb* table = m_pTable;
    const struct {
        unsigned id;
        int value;
    } totals[] = {{IDC_ZC_TOTAL, table ? table->m_nInstallMaterialTotal : 0},
                  {IDC_ZC_PRICE_DIFF, table ? table->m_nPriceDiffTotal : 0},
                  {IDC_ZC_OWNER_SUPPLIED, table ? table->m_nOwnerSuppliedTotal : 0},
                  {IDC_ZC_WEIGHT, table ? table->m_nWeightTotal : 0}};
    for (const auto& total : totals)
        SetDlgItemInt(int(total.id), UINT(total.value), TRUE);
}

void CZcSumPage::OnUpdate(CView*, LPARAM hint, CObject* record) {
    CLombDoc* doc = Document();
    if (!doc || !m_grid.GetSafeHwnd())
        return;
    switch (hint) {
    case kHintChildrenChanged:
        if (record && record == m_pTable)
            Refresh();
        break;
    case kHintRecordChanged:
        // The table's stored totals, as the calculation or another view left them.
        if (record && record == m_pTable)
            ShowTotals();
        break;
    case kHintRecordAdded:
        // A line the materials picker appended: shown and focused, the grid focused, while this
        // tab is the one shown; otherwise the tab shows it when it is next chosen.
        if (m_pTable && m_pTable == doc->m_pCurClb && IsShownPage()) {
            for (int i = 0; i < m_pTable->m_arrZzcl.GetSize(); ++i) {
                // The hint carries the line itself, so its row is found by comparing pointers. A
                // line of another table matches nothing and leaves the grid alone.
                if (m_pTable->m_arrZzcl[i] != record)
                    continue;
                // The count goes first, since the row to be focused must already exist in the
                // grid.
                m_grid.SetRowCount(m_pTable->m_arrZzcl.GetSize());
                m_grid.SetFocusCell(CGridCoord(FocusCol(), i));
                ::SetFocus(m_grid.GetSafeHwnd());
                break;
            }
        }
        break;
    // The table is about to go. The pointer, the remembered drag and the rows are dropped
    // together, so that no later notification of the grid reaches its lines.
    case kHintRecordRemoving:
        if (record && record == m_pTable) {
            m_pTable = nullptr;
            m_drag = RowBlockDrag();
            m_grid.SetRowCount(0);
        }
        break;
    default:
        break;
    }
}

// The tab chosen shows the table as it stands now, lines the picker added meanwhile included.
BOOL CZcSumPage::OnSetActive() {
    const BOOL active = CPropertyViewPage::OnSetActive();
    if (active)
        Refresh();
    return active;
}

bool CZcSumPage::IsShownPage() const {
    return m_pOwnerView && m_pOwnerView->GetPage(m_pOwnerView->GetActiveIndex()) == this;
}

// For changes in the number or order of lines. The owner view is the sender and is skipped by
// UpdateAllViews, so this page's grid hears nothing of it: the caller sets the row count or
// repaints.
void CZcSumPage::LinesChanged() {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintChildrenChanged, m_pTable);
    // The totals shown are those the table holds, whatever the change did to them.
    ShowTotals();
}

// For a change inside one line. The row must be a valid index of m_arrZzcl, as it is not tested
// here. The hint names the line, not the table.
void CZcSumPage::LineChanged(int row) {
    CLombDoc* doc = Document();
    if (doc && m_pTable) {
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, m_pTable->m_arrZzcl[row]);
    }
    m_grid.InvalidateRow(row);
}

void CZcSumPage::GoToRow(int row) {
    FocusGridRow(m_grid, row);
}

void CZcSumPage::AddRow() {
    clb* table = m_pTable = Table();
    if (!table)
        return;
    // Position -1 appends; the row returned is the one to focus once the grid has been given the
    // new count.
    const int at = InsertMaterialLine(*table, -1);
    LinesChanged();
    m_grid.SetRowCount(table->m_arrZzcl.GetSize());
    m_grid.SetFocusCell(CGridCoord(FocusCol(), at));
}

// Before (offset 0) or after (offset 1) the focused line, which keeps the focus; without one
// the line is appended.
void CZcSumPage::InsertNear(int offset) {
    clb* table = m_pTable = Table();
    const int focus = m_grid.GetFocusRow();
    if (!table || focus < 0 || focus >= table->m_arrZzcl.GetSize())
        return AddRow();
    // With row 2 focused, offset 0 inserts at 2 and offset 1 at 3. On the last row offset 1 is the
    // position just past the end.
    InsertMaterialLine(*table, focus + offset);
    LinesChanged();
    m_grid.SetRowCount(table->m_arrZzcl.GetSize());
}

void CZcSumPage::InsertRowBefore() {
    InsertNear(0);
}

void CZcSumPage::InsertRowAfter() {
    InsertNear(1);
}

void CZcSumPage::CopyRow() {
    clb* table = m_pTable = Table();
    if (!table || !CopyMaterialLine(*table, m_grid.GetFocusRow()))
        return;
    LinesChanged();
    m_grid.SetRowCount(table->m_arrZzcl.GetSize());
}

void CZcSumPage::DeleteRow() {
    clb* table = m_pTable = Table();
    const int focus = m_grid.GetFocusRow();
    if (!table || focus < 0 || focus >= table->m_arrZzcl.GetSize())
        return;
    if (MessageBox("请确认：真的删除当前行吗？", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteMaterialLine(*table, focus);
    LinesChanged();
    const int count = table->m_arrZzcl.GetSize();
    m_grid.SetRowCount(count);
    // Only deleting the last row leaves the focus outside: row 3 of 4 lines moves it to 2, and
    // deleting the sole line clears it. Elsewhere the row number stays and the following line
    // comes under it.
    if (focus > count - 1)
        m_grid.SetFocusCell(count > 0 ? CGridCoord(FocusCol(), focus - 1) : CGridCoord(-1, -1));
}

void CZcSumPage::DeleteAllRows() {
    clb* table = m_pTable = Table();
    if (!table)
        return;
    if (MessageBox("请确认：真的删除全部记录吗?", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // False leaves the document unmarked and the grid as it was.
    if (!DeleteAllMaterialLines(*table))
        return;
    LinesChanged();
    m_grid.SetRowCount(0);
    m_grid.SetFocusCell(CGridCoord(-1, -1));
}

// A move stores another order: the document is modified.
void CZcSumPage::MoveRowUp() {
    clb* table = m_pTable = Table();
    const int focus = m_grid.GetFocusRow();
    if (!table || focus < 1 || !MoveMaterialLine(*table, focus, focus - 1))
        return;
    LinesChanged();
    // The lines change places and the count stays, so repainting these two rows is enough; the
    // focus then follows the moved line.
    m_grid.InvalidateRows(focus - 1, focus);
    GoToRow(focus - 1);
}

void CZcSumPage::MoveRowDown() {
    clb* table = m_pTable = Table();
    const int focus = m_grid.GetFocusRow();
    // There is no test for the last row here: its target lies past the end, and the command
    // depends on MoveMaterialLine returning false for it.
    if (!table || focus < 0 || !MoveMaterialLine(*table, focus, focus + 1))
        return;
    LinesChanged();
    m_grid.InvalidateRows(focus, focus + 1);
    GoToRow(focus + 1);
}

void CZcSumPage::Calculate() {
    clb* table = m_pTable = Table();
    if (!table)
        return;
    table->CalcTotals();
    ShowTotals();
    // The totals and line weights are stored with the table.
    CLombDoc* doc = Document();
    // The document needs no test, because Table() has just found the table through it.
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(m_pOwnerView, kHintRecordChanged, table);
    ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
}

// The count is limited to 1 to 5, so 0 becomes 1 and 8 becomes 5. What the grid actually kept is
// then read back, and the spin and the number show that.
void CZcSumPage::SetLockedColumns(int count) {
    if (!m_grid.GetSafeHwnd())
        return;
    m_grid.SetFixedCount(std::clamp(count, kMinLockedColumns, kMaxLockedColumns));
    const int kept = m_grid.GetFixedCount();
    ::SendMessage(::GetDlgItem(m_hWnd, int(IDC_ZC_LOCKED_SPIN)), UDM_SETPOS32, 0, kept);
    SetDlgItemInt(int(IDC_ZC_LOCKED), UINT(kept), TRUE);
}

void CZcSumPage::OnLockedColumnsChange(NMHDR* header, LRESULT* result) {
    // The page sets the position itself: the grid may keep fewer fixed columns than asked.
    *result = 1;
    const auto& change = *reinterpret_cast<NMUPDOWN*>(header);
    // The spin reports its present position and the step asked for: 3 and +1 ask for 4, while 5
    // and +1 ask for 6, which is limited to 5 again.
    SetLockedColumns(change.iPos + change.iDelta);
}

void CZcSumPage::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = MaterialGridRecord(header);
    const clb* table = m_pTable;
    if (!table || !(record.kind & VGCD_TEXT) || record.row < 0 ||
        record.row >= table->m_arrZzcl.GetSize())
        return;
    record.text = MaterialLineCellText(*table->m_arrZzcl[record.row], record.row,
                                       ColumnField(m_grid, record.col));
}

void CZcSumPage::OnSetCellText(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = MaterialGridRecord(header);
    // Inside a pasted line the cell is only gathered here; OnEndPasteRow stores the line as a
    // whole.
    if (m_paste.Gather(m_grid, record))
        return;
    clb* table = m_pTable;
    CString refusal;
    if (!table || !StoreMaterialLineText(*table, record.row, ColumnField(m_grid, record.col), record.text,
                                         &refusal, ColumnCaption(m_grid, record.col), BlockRange())) {
        // False without a refusal text means there is nothing to tell: the line is not reported as
        // changed and the editor is not held back.
        if (refusal.IsEmpty())
            return;
        m_grid.InvalidateRow(record.row); // the line's values as kept
        // Posted, not shown at once: a message box here would take the focus while the grid is
        // still ending its edit.
        m_refusal.Post(*this, refusal);
        record.allowed = 0; // the editor keeps the text
        return;
    }
    LineChanged(record.row);
}

// A pasted line is one edit of its material line, stored whole or not at all.
void CZcSumPage::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = MaterialGridRecord(header);
    // Tells m_paste whether the row has a line behind it to receive the cells.
    m_paste.Begin(record, m_pTable && record.row >= 0 && record.row < m_pTable->m_arrZzcl.GetSize());
}

void CZcSumPage::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = MaterialGridRecord(header).row;
    const std::vector<PastedCell> cells = m_paste.End(row);
    clb* table = m_pTable;
    if (!table || cells.empty())
        return;
    const PastedLineEdit edit = StorePastedMaterialLine(*table, row, cells, BlockRange());
    // Change and refusal are reported separately: the document is marked only for a changed line,
    // while Stored is told the outcome in either case. It gets the row counted from one as well, 1
    // for row 0.
    if (edit.changed)
        LineChanged(row);
    m_paste.Stored(row, edit.refusal, row + 1, m_refusal, *this);
}

// A block of cells (a paste, the clearing of a selection) counts the table's range once, so that
// each cell's store costs its line, not the table.
void CZcSumPage::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    // A range left from an earlier block must not serve this one, even when there is no table now.
    m_blockRange.reset();
    if (m_pTable)
        m_blockRange.emplace(*m_pTable);
    clb* table = m_pTable;
    // The functions set here run after this method has returned, so the table pointer is captured
    // by value.
    PasteKeeping keeping;
    // A pasted line changes its own material line only: the line's fields are kept, and put back
    // into the same line; its tower-group values are not touched by a paste.
    keeping.row = [table](int row) -> std::function<void()> {
        // A row past the last line has nothing to keep, which the empty function says.
        if (!table || row >= table->m_arrZzcl.GetSize())
            return nullptr;
        zzcl* line = table->m_arrZzcl[row];
        // Holds a full copy of the line as it was, along with a pointer to the line. Putting back
        // goes to that same object, whatever row it has by then.
        return [line, kept = zzcl(*line)] {
            // The id is saved around CopyFrom, so the line ends with the id it has when the paste
            // is taken back, not with one from the copy.
            const int id = line->m_nId;
            line->CopyFrom(kept);
            line->m_nId = id;
        };
    };
    m_paste.BeginBlock(Document(), table, std::move(keeping));
}

// Lines made for pasted lines that were refused go again: the table grows by the lines it took.
void CZcSumPage::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    // Dropped before any line is deleted, as it was counted with those lines in the table.
    m_blockRange.reset();
    const std::vector<int> refused = m_paste.RowsToRemove();
    bool removed = false;
    // The deletion stands first in the condition, or the first success would skip all later ones.
    // Each deletion moves the rows behind it up by one, so the loop relies on RowsToRemove giving
    // an order that allows for this.
    for (int row : refused)
        removed = (m_pTable && DeleteMaterialLine(*m_pTable, row)) || removed;
    if (removed) {
        LinesChanged();
        m_grid.SetRowCount(m_pTable->m_arrZzcl.GetSize());
    }
    ShowTotals();
    // Comes last, so that the block is closed only when the lines and the grid's rows agree again.
    m_paste.EndBlock(m_refusal, *this);
}

// Lines pasted past the last line make empty lines for them at the end, which they then fill.
void CZcSumPage::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = MaterialGridRecord(header);
    clb* table = m_pTable;
    // The function makes the lines asked for and returns how many, or 0 with the reason. It
    // captures by reference and so must run before this method returns.
    m_paste.AppendRows(table ? table->m_arrZzcl.GetSize() : 0, record.row, record.col,
                       [&](int count, CString& why) {
        if (!table) {
            why = "没有选定的装材表。";
            return 0;
        }
        for (int i = 0; i < count; ++i)
            InsertMaterialLine(*table, -1);
        LinesChanged();
        // The grid needs the new rows before the paste can write into them.
        m_grid.SetRowCount(table->m_arrZzcl.GetSize());
        return count;
    });
}

// Ctrl+Z takes the last paste back: the lines it made go, the lines it overwrote hold again what
// they held.
void CZcSumPage::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    clb* table = m_pTable;
    std::optional<CPasteUndo> undo = m_paste.TakeUndo(Document(), table, m_refusal, *this);
    // Without an undo to take back, or without a table, nothing is changed or marked.
    if (!undo || !table)
        return;
    // From the last to the first, so that the rows still to be deleted keep their numbers: lines
    // made at 4 to 6 go as 6, 5, 4.
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row)
        DeleteMaterialLine(*table, row);
    undo->PutBack();
    LinesChanged();
    // LinesChanged does not touch this grid's rows, so Refresh counts them again and fits the
    // focus.
    Refresh();
    undo->Finish();
}

MaterialTableRange* CZcSumPage::BlockRange() {
    // Null outside a block, and also when the page has come to another table than the one counted.
    // Callers must accept null and then work without a shared range.
    return m_blockRange && m_pTable && m_blockRange->IsOf(*m_pTable) ? &*m_blockRange : nullptr;
}

LRESULT CZcSumPage::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

void CZcSumPage::OnGetCheckState(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = MaterialGridRecord(header);
    clb* table = m_pTable;
    if (!table || record.row < 0 || record.row >= table->m_arrZzcl.GetSize())
        return;
    // A column without a check flag gives null and its record is left as it came. A flag other
    // than 0 is shown as 1.
    if (const int* flag = MaterialLineCheckFlag(*table->m_arrZzcl[record.row], ColumnField(m_grid, record.col)))
        record.checkState = *flag ? 1 : 0;
}

void CZcSumPage::OnCheckClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = MaterialGridRecord(header);
    // During a paste a tick is gathered like a text, marked by the last argument, and is not
    // toggled here.
    if (m_paste.Gather(m_grid, record, true))
        return;
    clb* table = m_pTable;
    if (!table || record.row < 0 || record.row >= table->m_arrZzcl.GetSize())
        return;
    zzcl& line = *table->m_arrZzcl[record.row];
    int* flag = MaterialLineCheckFlag(line, ColumnField(m_grid, record.col));
    if (!flag)
        return;
    // Taken before the flag turns, because the range replaces the line's old values with its new
    // ones. Without this step later stores of the same block would be checked against a range that
    // no longer fits the table.
    const MaterialTableRange::Line was = MaterialTableRange::Of(line);
    *flag = *flag ? 0 : 1;
    if (MaterialTableRange* range = BlockRange())
        range->Replace(was, MaterialTableRange::Of(line));
    LineChanged(record.row);
}

// The page drags copies of its lines with their column values; it never removes lines itself.
// A drop on this grid during the drag moves them (OnDropRows); a drop anywhere else copies them.
void CZcSumPage::OnBeginDragRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    // m_drag remembers the dragged block, so that a drop on this grid can be told from one coming
    // from elsewhere.
    if (clb* table = m_pTable = Table())
        DragTableRows(MaterialGridRecord(header), m_drag, kMaterialLineTransfer, *table,
                      MaterialLinesCarrier);
}

void CZcSumPage::OnDropRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    // LinesChanged is handed over as a function, to be called by the drop itself once the lines
    // have been placed.
    if (clb* table = m_pTable = Table())
        DropTableRows(m_grid, MaterialGridRecord(header), m_drag, kMaterialLineTransfer, *table,
                      table->m_arrZzcl, DropMaterialLines, [this] { LinesChanged(); });
}
