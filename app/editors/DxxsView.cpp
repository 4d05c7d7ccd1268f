/*
 * Shows the document's terrain table in an editable grid and keeps the two in step: table index r
 * sits at grid row r + 2, below two heading rows, so a row added or removed in one must be added
 * or removed in the other. Fill rebuilds the grid from the table. Edits travel the other way: a
 * typed cell is stored by OnEndEdit, while a pasted line is gathered cell by cell and stored by
 * OnEndPasteRow. Changed then marks the document modified and, when quota rows are affected,
 * notifies the other views. Refusals met during a grid notification are posted and shown later by
 * OnShowRefusal.
 */
#include "app/editors/DxxsView.h"

#include "app/common/UpdateHints.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/TerrainRules.h"
#include "app/grid/GridFramework.h"
#include "app/model/LombDoc.h"
#include "app/model/SideFiles.h"
#include "app/model/TerrainTable.h"

#include "platform/base/File.h"
#include "platform/gdi/DrawText.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/FrameworkIds.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/UpDown.h"
#include "platform/ui/Painting.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A COLORREF keeps red in its lowest byte, so this is red 0xFF, green 0xEE, blue 0xDD: a pale warm
// tint, not a pale blue.
constexpr COLORREF kBuiltInTerrainColour = 0xDDEEFF;
// The distance between a grid row and its table index: grid row 2 holds index 0, grid row 7 holds
// index 5.
constexpr int kTerrainHeadingRows = 2;
constexpr const char* kTerrainExportFilter = "地形系数表 (*.dxb)|*.dxb||";
constexpr const char* kTerrainImportFilter = "地形系数表 (*.dxb)|*.dxb|所有文件 (*.*)|*.*||";
// The order fixes the columns: name t heads columns 3 + t, 8 + t and 13 + t, so the third name
// stands over columns 5, 10 and 15.
constexpr const char* kTerrainNames[5] = {"丘陵", "山地", "高山", "泥沼", "河网"};

// Room beside a cell's text, as the headings have it.
constexpr int kTerrainCellPadding = 10;

// A heading that does not fit ends in an ellipsis; a data cell's column widens to its text, so
// that no figure is cut on the screen or in the grid's own print.
void SetTerrainCell(CGridCtrl& grid, int row, int col, const CString& text, bool heading) {
    GRIDCELLITEM cell;
    cell.row = row;
    cell.col = col;
    cell.mask = GVIF_TEXT | GVIF_FORMAT;
    cell.text = text;
    // Number and name columns (0 to 2) align left and figures align right. DT_NOPREFIX keeps an
    // ampersand in a typed name from being drawn as an underline.
    cell.format = (heading    ? DT_CENTER | DT_END_ELLIPSIS
                   : col <= 2 ? DT_LEFT
                              : DT_RIGHT) |
                  DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    grid.SetItem(&cell);
    if (heading || text.IsEmpty())
        return;
    // Columns are widened here and not narrowed. They shrink again when WriteTerrainHeadings sets
    // them back to their captions at the next Fill.
    const int needed = int(grid.GetTextExtent(text).cx) + kTerrainCellPadding;
    if (needed <= grid.GetColumnWidth(col))
        return;
    grid.SetColumnWidth(col, needed);
    // A wider column changes the scrollable width and shifts the columns to its right, so the
    // scroll bars and the whole window are brought up to date, not just this cell.
    if (grid.GetSafeHwnd()) {
        grid.ResetScrollBars();
        ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    }
}

CString TerrainRowNumber(int number) {
    CString text;
    text.Format("%d", number);
    return text;
}

// Lays out both heading rows and sets each column to its caption's width. It has to run before the
// data rows are written, since it would undo the widening their figures cause.
void WriteTerrainHeadings(CGridCtrl& grid) {
    struct Band {
        int first;
        const char* caption;
    };
    for (const Band& band : {Band{0, "编号"}, Band{1, "序号"}, Band{2, "名称"}}) {
        SetTerrainCell(grid, 0, band.first, band.caption, true);
        // One extra row and no extra column: the caption covers both heading rows of its column.
        grid.MergeCells(0, band.first, 1, 0); // spans count the cells beyond the first
    }
    // The increase coefficients first, then the line's shares of the terrains, as the printed
    // form has them.
    for (const Band& band : {Band{3, "地形增加系数"}, Band{8, "地形比例"}, Band{13, "地形调整系数"}}) {
        SetTerrainCell(grid, 0, band.first, band.caption, true);
        // The last band spans five extra columns, 13 to 18, to take in the total column beside its
        // five terrains. The other two span four, 3 to 7 and 8 to 12.
        grid.MergeCells(0, band.first, 0, band.first == 13 ? 5 : 4);
        for (int t = 0; t < 5; ++t)
            SetTerrainCell(grid, 1, band.first + t, kTerrainNames[t], true);
    }
    SetTerrainCell(grid, 1, 18, "合计", true);
    for (int col = 0; col < kTerrainColumnCount; ++col) {
        // Columns 0 to 2 have their caption in the top row. From column 3 on the column's own
        // caption is in the second row, below the band's.
        const CString caption = grid.GetItemText(col <= 2 ? 0 : 1, col);
        grid.SetColumnWidth(col, int(grid.GetTextExtent(caption).cx) + 10);
    }
}

constexpr int kMinFrozenColumns = 1;
// With 18 frozen columns, 0 to 17 stay put and the total in column 18 can still scroll.
constexpr int kMaxFrozenColumns = 18;

} // namespace

IMPLEMENT_DYNCREATE(DxxsView, CResizableFormView)

BEGIN_MESSAGE_MAP(DxxsView, CResizableFormView)
ON_CONTROL(0x0400 /*EN_UPDATE*/, IDC_DXXS_FROZEN, &DxxsView::OnFrozenChange)
ON_BN_CLICKED(IDC_DXXS_NEW, &DxxsView::NewRow)
ON_BN_CLICKED(IDC_DXXS_INSERT, &DxxsView::InsertRow)
ON_BN_CLICKED(IDC_DXXS_DELETE, &DxxsView::DeleteRow)
ON_BN_CLICKED(IDC_DXXS_EXPORT, &DxxsView::ExportRows)
ON_BN_CLICKED(IDC_DXXS_IMPORT, &DxxsView::ImportRows)
ON_BN_CLICKED(IDC_DXXS_PREVIEW, &DxxsView::OnPreview)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_DXXS_GRID, &DxxsView::OnEndEdit)
ON_NOTIFY(GVN_BEGINPASTEROW, IDC_DXXS_GRID, &DxxsView::OnBeginPasteRow)
ON_NOTIFY(GVN_ENDPASTEROW, IDC_DXXS_GRID, &DxxsView::OnEndPasteRow)
ON_NOTIFY(GVN_APPENDROWS, IDC_DXXS_GRID, &DxxsView::OnAppendRows)
ON_NOTIFY(GVN_BEGINBLOCKEDIT, IDC_DXXS_GRID, &DxxsView::OnBeginBlockEdit)
ON_NOTIFY(GVN_ENDBLOCKEDIT, IDC_DXXS_GRID, &DxxsView::OnEndBlockEdit)
ON_NOTIFY(GVN_UNDO, IDC_DXXS_GRID, &DxxsView::OnUndo)
ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
ON_MESSAGE(CDeferredMessage::kShow, &DxxsView::OnShowRefusal)
END_MESSAGE_MAP()

DxxsView::DxxsView() : CResizableFormView(IDD_DXXS_VIEW) {}

// Gives null when no document is attached or it is of another type, so callers test the result
// before touching the table.
CLombDoc* DxxsView::Document() const {
    return dynamic_cast<CLombDoc*>(GetDocument());
}

void DxxsView::DoDataExchange(CDataExchange* dx) {
    CResizableFormView::DoDataExchange(dx);
    DDX_Text(dx, int(IDC_DXXS_FROZEN), m_nFrozen);
    // This check must directly follow the DDX_Text of the same field, because a failure puts the
    // focus back on the control exchanged last. A count outside 0 to 18 makes UpdateData fail, and
    // OnFrozenChange then leaves the grid alone.
    DDV_MinMaxInt(dx, m_nFrozen, 0, 18);
    DDX_GridCtrl(dx, int(IDC_DXXS_GRID), m_grid);
}

void DxxsView::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    if (m_grid.GetSafeHwnd())
        AddAnchor(m_grid.GetSafeHwnd(), TOP_LEFT, BOTTOM_RIGHT);
    // Fits the frame to the form. The grid is anchored to both corners before this, so it follows
    // the form's later size changes.
    ResizeParentToFit(TRUE);
    Fill();
}

void DxxsView::OnUpdate(CView*, LPARAM hint, CObject*) {
    if (hint == kHintEverything)
        Fill();
}

// Rebuilds the grid wholly from the table, so it can be called again after any change, as OnUpdate
// and ImportRows do. Without a document or a grid window it does nothing.
void DxxsView::Fill() {
    CLombDoc* doc = Document();
    if (!doc || !m_grid.GetSafeHwnd())
        return;
    const dxxsb& table = doc->m_dxxsb;
    const int count = table.m_arrDxxs.GetSize();
    // Up freezes one column more: the spin runs from 1 to 18.
    SendDlgItemMessage(int(IDC_DXXS_FROZEN_SPIN), UDM_SETRANGE32, kMinFrozenColumns, kMaxFrozenColumns);
    m_grid.SetEditable(TRUE);
    m_grid.EnableDragAndDrop(FALSE);
    // Rows are matched to table records by position alone. Sorting the grid by a heading would
    // make RowAt return the wrong record.
    m_grid.SetHeaderSort(FALSE);
    m_grid.SetColumnCount(kTerrainColumnCount);
    m_grid.SetRowCount(count + kTerrainHeadingRows);
    m_grid.SetFixedRowCount(kTerrainHeadingRows);
    m_grid.SetFixedColumnCount(m_nFrozen);
    WriteTerrainHeadings(m_grid);
    for (int r = 0; r < count; ++r) {
        const dxxs& row = *table.m_arrDxxs[r];
        const int gridRow = r + kTerrainHeadingRows;
        // Column 0 is not stored in the record: it is the index plus one, so index 0 shows 1.
        SetTerrainCell(m_grid, gridRow, 0, TerrainRowNumber(r + 1), false);
        for (int col = 1; col < kTerrainColumnCount; ++col)
            SetTerrainCell(m_grid, gridRow, col, TerrainCellText(row, col), false);
        // The built-in rows come first in the table. Their number and name cells are tinted to set
        // them apart from the rows that may be deleted.
        if (r < kBuiltInTerrainRows)
            for (int col : {1, 2})
                m_grid.SetItemBkColor(gridRow, col, kBuiltInTerrainColour);
    }
    ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
}

// Rewrites column 0 from the given grid row to the end. A smaller start is raised to 2, so the
// headings are never overwritten; grid row 2 gets number 1.
void DxxsView::Renumber(int from) {
    for (int row = std::max(from, kTerrainHeadingRows); row < m_grid.GetRowCount(); ++row)
        SetTerrainCell(m_grid, row, 0, TerrainRowNumber(row - 1), false);
    ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
}

void DxxsView::Changed(bool quotaRowsMoved) {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    // Passing this view as the sender leaves it out of the update, so each caller must already
    // have brought its own grid up to date.
    if (quotaRowsMoved)
        doc->UpdateAllViews(this, kHintEverything, nullptr);
}

// Runs while the count is being typed, applies it to the grid and then shows the count the grid
// reports back.
void DxxsView::OnFrozenChange() {
    if (!m_grid.GetSafeHwnd() || !UpdateData(TRUE))
        return;
    m_grid.SetFixedColumnCount(m_nFrozen);
    m_nFrozen = m_grid.GetFixedColumnCount();
    CString text;
    text.Format("%d", m_nFrozen);
    CString shown;
    GetDlgItemText(int(IDC_DXXS_FROZEN), shown);
    // Setting the text raises the edit's update notification again, so it is set just when it
    // differs. A typed "05" is read as 5 and rewritten once as "5"; the second pass finds them
    // equal and stops.
    if (shown != text)
        SetDlgItemText(int(IDC_DXXS_FROZEN), text);
}

// Stores one typed cell in its record, then writes back what the record made of it. Cells that
// belong to a line being pasted are handed to m_paste instead.
void DxxsView::OnEndEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& cell = *reinterpret_cast<NMGRIDCTRL*>(header);
    CLombDoc* doc = Document();
    const int row = cell.iRow;
    const int col = cell.iColumn;
    // While a line is being pasted its cells are collected here and not stored one by one;
    // OnEndPasteRow stores them together.
    if (m_paste.Gather(m_grid, row, col))
        return;
    // Heading rows, rows past the table and cells whose text was not changed end here without
    // touching the document.
    if (!doc || row < kTerrainHeadingRows || row - kTerrainHeadingRows >= doc->m_dxxsb.m_arrDxxs.GetSize() ||
        !m_grid.GetModified(row, col))
        return;
    m_grid.SetModified(FALSE, row, col);
    dxxs& stored = *doc->m_dxxsb.m_arrDxxs[row - kTerrainHeadingRows];
    const CString typed = m_grid.GetItemText(row, col);
    CString shown;
    CString refusal;
    const bool changed = StoreTerrainCell(stored, col, typed, shown, &refusal);
    // Written again also as typed: its column widens to it.
    if (col >= 1 && col <= 12) {
        SetTerrainCell(m_grid, row, col, shown, false);
        m_grid.RedrawCell(row, col);
    }
    if (!refusal.IsEmpty()) {
        // Posted, not shown at once: the grid is still ending its edit, and a message box now
        // would take the focus in the middle of it.
        m_refusal.Post(*this, refusal);
        *result = -1; // refused
    }
    if (!changed)
        return;
    if (col >= 3) {
        // An increase coefficient and a share of the same terrain lead to one adjustment column:
        // column 4 gives 14 and column 9 gives 14 too. The total in column 18 is refreshed with
        // it.
        const int computed = col <= 7 ? col + 10 : col + 5;
        for (int each : {computed, 18}) {
            SetTerrainCell(m_grid, row, each, TerrainComputedAfterEdit(stored, each), false);
            m_grid.RedrawCell(row, each);
        }
    }
    Changed(false);
}

dxxs* DxxsView::RowAt(int gridRow) const {
    CLombDoc* doc = Document();
    // Heading rows give a negative index and so end up as null, like rows past the table's end.
    const int index = gridRow - kTerrainHeadingRows;
    return doc && index >= 0 && index < doc->m_dxxsb.m_arrDxxs.GetSize() ? doc->m_dxxsb.m_arrDxxs[index]
                                                                        : nullptr;
}

// Starts at column 1, because the number in column 0 depends on the row's position and is left to
// Renumber or the caller.
void DxxsView::ShowRow(int gridRow) {
    const dxxs* row = RowAt(gridRow);
    if (!row)
        return;
    for (int col = 1; col < kTerrainColumnCount; ++col) {
        SetTerrainCell(m_grid, gridRow, col, TerrainCellText(*row, col), false);
        m_grid.RedrawCell(gridRow, col);
    }
}

// A pasted line is one edit of its row, stored whole or not at all; the row then shows what it
// holds.
void DxxsView::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMGRIDCTRL& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    // The second argument says whether a record stands behind the row; for a heading row it is
    // false.
    m_paste.Begin(record, RowAt(record.iRow) != nullptr);
}

void DxxsView::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = reinterpret_cast<NMGRIDCTRL*>(header)->iRow;
    // Takes the cells OnEndEdit gathered for this row. With none gathered, the record stays as it
    // is.
    const std::vector<PastedCell> cells = m_paste.End(row);
    dxxs* stored = RowAt(row);
    if (!stored || cells.empty())
        return;
    const PastedLineEdit edit = StorePastedTerrainRow(*stored, cells);
    // The row is written again even if the line was refused, since the grid still holds the pasted
    // texts and must show the record's values.
    ShowRow(row);
    if (edit.changed)
        Changed(false);
    // The refusal names the row by the number the user sees: grid row 7 is number 6.
    m_paste.Stored(row, edit.refusal, row - kTerrainHeadingRows + 1, m_refusal, *this);
}

// Lines pasted past the last row make terrain rows for them at the end, which they then fill.
void DxxsView::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    m_paste.AppendRows(m_grid.GetRowCount(), record.iRow, record.iColumn, [&](int count, CString&) {
        CLombDoc* doc = Document();
        if (!doc)
            return 0;
        // With 5 records the grid has 7 rows. Two appended lines make grid rows 7 and 8, numbered
        // 6 and 7.
        const int first = m_grid.GetRowCount();
        m_grid.SetRowCount(first + count);
        for (int row = first; row < first + count; ++row) {
            auto* added = new dxxs;
            added->m_nId = doc->m_dxxsb.m_nNextId++;
            // The record must be in the table before ShowRow, which looks it up by grid row and
            // would otherwise write nothing.
            doc->m_dxxsb.m_arrDxxs.Add(added);
            SetTerrainCell(m_grid, row, 0, TerrainRowNumber(row - 1), false);
            ShowRow(row);
        }
        Changed(false);
        return count;
    });
}

// A paste is one step Ctrl+Z takes back: each row its lines overwrite is kept whole first, to be
// put back into the same row (quota rows name it).
void DxxsView::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    CLombDoc* doc = Document();
    if (!doc) {
        m_paste.BeginBlock();
        return;
    }
    PasteKeeping keeping;
    // Called with a grid row to keep a copy of its record before a line overwrites it; OnUndo puts
    // such copies back.
    keeping.row = [this](int row) { return KeepWhole(RowAt(row)); };
    m_paste.BeginBlock(doc, &doc->m_dxxsb, std::move(keeping));
}

// Rows made for pasted lines that were refused go again: the table grows by the lines it took.
// No quota row names them yet.
void DxxsView::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    // The loop relies on the highest row coming first: removing a row moves up those below it. The
    // last entry is then the lowest row, from which the numbers must be written anew.
    const std::vector<int> refused = m_paste.RowsToRemove();
    for (int row : refused)
        RemoveRow(row);
    if (!refused.empty())
        Renumber(refused.back());
    m_paste.EndBlock(m_refusal, *this);
}

// Ctrl+Z takes the last paste back: the rows it made go, the rows it overwrote hold again what
// they held.
void DxxsView::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    CLombDoc* doc = Document();
    std::optional<CPasteUndo> undo =
        m_paste.TakeUndo(doc, doc ? &doc->m_dxxsb : nullptr, m_refusal, *this);
    if (!undo)
        return;
    // From the bottom up, so that a removal does not shift the rows still to be removed.
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row)
        RemoveRow(row);
    undo->PutBack();
    for (int row = kTerrainHeadingRows; row < m_grid.GetRowCount(); ++row)
        ShowRow(row);
    // ShowRow leaves column 0 alone, so the numbers are written separately.
    Renumber(kTerrainHeadingRows);
    Changed(false);
    undo->Finish();
}

// The terrain row at the grid row goes, with its grid row.
void DxxsView::RemoveRow(int row) {
    CLombDoc* doc = Document();
    if (!doc || !RowAt(row))
        return;
    const int position = row - kTerrainHeadingRows;
    // The table holds plain pointers, so the record is deleted here before its slot goes. Quota
    // rows are not re-pointed, unlike in DeleteRow, and numbering is left to the caller.
    delete doc->m_dxxsb.m_arrDxxs[position];
    doc->m_dxxsb.m_arrDxxs.RemoveAt(position);
    m_grid.DeleteRow(row);
}

// Runs when the posted message arrives, after the grid's notification has returned, and shows the
// refusal kept in m_refusal.
LRESULT DxxsView::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

void DxxsView::NewRow() {
    CLombDoc* doc = Document();
    if (!doc || !m_grid.GetSafeHwnd())
        return;
    // The grid row comes first: if the grid cannot make it, the function returns with the document
    // unchanged. The number is the row count before insertion less one, so 7 rows give number 6.
    const int row = m_grid.InsertRow(TerrainRowNumber(m_grid.GetRowCount() - 1));
    if (row < 0)
        return;
    SetTerrainCell(m_grid, row, 0, TerrainRowNumber(row - 1), false);
    auto* added = new dxxs;
    // Each new record takes the table's next id and moves the counter on, so a deleted row's id is
    // not handed out again here.
    added->m_nId = doc->m_dxxsb.m_nNextId++;
    doc->m_dxxsb.m_arrDxxs.Add(added);
    ShowRow(row);
    // The new row shows at once, in sight, with the focus and the keyboard in it.
    const int col = m_grid.GetFixedColumnCount();
    // The focus goes to the first column that is not frozen: with one frozen column, that is
    // column 1.
    m_grid.SetFocusCell(row, col);
    m_grid.SetSelectedRange(row, col, row, col);
    m_grid.EnsureVisible(row, col);
    ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
    ::SetFocus(m_grid.GetSafeHwnd());
    Changed(false);
}

// Puts a new row before the focused one, provided the focus is below the built-in rows, so these
// stay together at the top.
void DxxsView::InsertRow() {
    CLombDoc* doc = Document();
    const int row = m_grid.GetFocusCell().row;
    if (!doc || row < kTerrainHeadingRows || row - kTerrainHeadingRows > doc->m_dxxsb.m_arrDxxs.GetSize())
        return;
    // The last built-in record has index kBuiltInTerrainRows - 1, and adding the two heading rows
    // gives grid row kBuiltInTerrainRows + 1.
    if (row <= kBuiltInTerrainRows + 1) {
        AfxMessageBox("不能在系统预设的内置调整系数前插入记录!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_grid.InsertRow(TerrainRowNumber(row - 1), row) < 0)
        return;
    Renumber(row);
    auto* added = new dxxs;
    added->m_nId = doc->m_dxxsb.m_nNextId++;
    doc->m_dxxsb.m_arrDxxs.InsertAt(row - kTerrainHeadingRows, added);
    // Rows from this position on have moved down by one, so the quota rows that name them are
    // adjusted to keep their terrain row. This comes before Changed, which makes the other views
    // read them.
    TerrainRowInserted(*doc, row - kTerrainHeadingRows);
    Changed(true);
}

// Removes the focused row after a confirmation, unless it is built in. The grid, the table and the
// quota rows are all changed before the other views are told.
void DxxsView::DeleteRow() {
    CLombDoc* doc = Document();
    const int row = m_grid.GetFocusCell().row;
    if (!doc || row < kTerrainHeadingRows || row - kTerrainHeadingRows >= doc->m_dxxsb.m_arrDxxs.GetSize())
        return;
    if (row <= kBuiltInTerrainRows + 1) {
        AfxMessageBox("不能删除系统预设的内置调整系数!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Deleting asks first, saying which quota rows lose their adjustment.
    const int position = row - kTerrainHeadingRows;
    CString question = "请确认：真的删除当前行吗？";
    // Counted while the row still exists, so the user learns the effect before deciding; with no
    // quota row on it the plain question stays.
    if (const int named = QuotaRowsOnTerrainRow(*doc, position); named > 0) {
        question.Format("有%d条定额的地形调整类型是这一行，删除后改为不调整。\n请确认：真的删除当前行吗？",
                        named);
    }
    if (MessageBox(question, "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_grid.DeleteRow(row);
    Renumber(row);
    delete doc->m_dxxsb.m_arrDxxs[position];
    doc->m_dxxsb.m_arrDxxs.RemoveAt(position);
    // Quota rows on the deleted row are set to no adjustment, and those on later rows follow them
    // up by one. The result is how many lost theirs.
    const int orphaned = TerrainRowDeleted(*doc, position);
    // Comes before the message box, so the other views already show the new state while the box
    // waits.
    Changed(true);
    if (orphaned > 0) {
        CString message;
        message.Format("有%d条定额的地形调整类型是删除的行，已改为不调整。", orphaned);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}

void DxxsView::ExportRows() {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    CFileDialog dialog(FALSE, "dxb", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kTerrainExportFilter, this);
    dialog.SetTitle("导出");
    if (dialog.DoModal() != IDOK)
        return;
    try {
        // A failed write is thrown as an exception and shown as a message; the table in memory is
        // just read.
        WriteTerrainRows(dialog.GetPathName(), doc->m_dxxsb);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
    }
}

void DxxsView::ImportRows() {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    CFileDialog dialog(TRUE, "dxb", nullptr, OFN_HIDEREADONLY, kTerrainImportFilter, this);
    dialog.SetTitle("导入");
    if (dialog.DoModal() != IDOK)
        return;
    // The file is read into a table of its own, so one that cannot be opened or has too few rows
    // leaves the document's table untouched.
    dxxsb imported;
    bool read = false;
    try {
        CFile file(dialog.GetPathName().c_str(), CFile::modeRead | CFile::typeBinary);
        read = ReadTerrainRows(file, imported);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return;
    }
    if (!read) {
        CString message;
        message.Format("地形系数表文件少于%d行内置调整系数，不能导入。", kBuiltInTerrainRows);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Rows the quota rows use that would adjust otherwise, and the rows of the table the file's
    // rows write over or remove, are named first; the user decides.
    const std::vector<TerrainRowChange> changes = TerrainImportChanges(*doc, imported);
    const std::vector<CString> losses = TerrainImportLosses(doc->m_dxxsb, imported);
    if ((!changes.empty() || !losses.empty()) &&
        AfxMessageBox(TerrainImportQuestion(changes, losses), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    TakeInTerrainRows(*doc, imported);
    // The grid shows the file's rows at once: an edit never reaches a row that is gone.
    Fill();
    // The import may change what quota rows adjust by, so the other views are told; this view was
    // refilled just above.
    Changed(true);
}

void DxxsView::OnPreview() {
    // Sent as a command so that the button takes the same route through the message map as the
    // menu's print preview.
    SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
}

BOOL DxxsView::OnPreparePrinting(CPrintInfo* info) {
    // A false result, as when the user cancels the print dialog, ends printing before
    // OnBeginPrinting is reached.
    return DoPreparePrinting(info);
}

void DxxsView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
    // The three printing steps work on the grid shown on the screen, so the print follows its
    // present contents and not a fresh reading of the table.
    GridBeginPrinting(m_grid, dc, info);
}

void DxxsView::OnPrint(CDC* dc, CPrintInfo* info) {
    GridPrint(m_grid, dc, info);
}

void DxxsView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
    GridEndPrinting(m_grid, dc, info);
}
