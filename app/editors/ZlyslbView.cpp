/*
 * Shows the document's current transport table on three tabs: name and remark, the weight grid and
 * the transport grid. Both grids show the same array of lines, so line i stands in grid row i + 2
 * of each, and whatever adds or removes a line must do it in the array and in both grids. A typed
 * cell or pasted row is stored in its line first and the cells are then painted from the line.
 * Each path that changes the table ends in Changed, which marks the document, brings the group
 * rows to their sums and checks the banner again; paths that rebuild the lines call Refresh before
 * it.
 */
#include "app/editors/ZlyslbView.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/StaleBanner.h"
#include "app/editors/TableChoiceDlg.h"
#include "app/editors/TransportRules.h"
#include "app/grid/GridFramework.h"
#include "app/model/GeneratedTables.h"
#include "app/model/GeneratedWeightTables.h"
#include "app/model/LombDoc.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/model/TransportTables.h"

#include "platform/gdi/DrawText.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Painting.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr gdi::ScaledPixels kTransportRowHeight{20};
constexpr int kTransportHeadingRows = 2;
constexpr COLORREF kComputedColour = 0xE6E6E6;
// Weight grid columns that are worked out from the line: the total (10) and the transport weight
// (12).
constexpr int kWeightComputed[] = {10, 12};
// A group row's figures are the sums of its lines: none of them is typed.
constexpr int kGroupRowComputed[] = {3, 4, 5, 6, 7, 8, 9, 11};
// Transport grid columns that are not typed here: the item name (2) and weight (3), which come
// from the weight side of the line, and the tonne-kilometres (5, 7, 9, 11). The station and the
// four distances between them stay editable.
constexpr int kTransportComputed[] = {2, 3, 5, 7, 9, 11};
constexpr const char* kWorkTypes[7] = {"土石方工程", "基础工程", "杆塔工程", "架线工程",
                                       "附件工程", "电缆工程", "光缆工程"};

// Writes text and alignment only. The mask leaves out colour and state, so the grey and read-only
// marks set by MarkComputed are not part of this write.
void SetTransportCell(CGridCtrl& grid, int row, int col, const CString& text, bool number) {
    GRIDCELLITEM cell;
    cell.row = row;
    cell.col = col;
    cell.mask = GVIF_TEXT | GVIF_FORMAT;
    cell.text = text;
    // The row is tested before the number flag, so a cell in rows 0 and 1 is centred whatever the
    // flag says. From row 2 on, numbers go right and other text left.
    cell.format = (row < kTransportHeadingRows ? DT_CENTER : number ? DT_RIGHT : DT_LEFT) | DT_VCENTER |
                  DT_SINGLELINE | DT_NOPREFIX;
    grid.SetItem(&cell);
}

// The width only grows here: a column ends at its widest caption plus padding, or wider if it was
// so already. A caption spanning several columns is left out of the measuring, as it would
// otherwise widen its first column alone. The heading over columns 3 to 10, for example, passes
// cols = 8 and merges with a column span of 7.
void SetTransportHeading(CGridCtrl& grid, int row, int col, const char* caption, int padding, int rows = 1,
                         int cols = 1) {
    SetTransportCell(grid, row, col, caption, false);
    if (rows > 1 || cols > 1)
        grid.MergeCells(row, col, rows - 1, cols - 1); // spans count the cells beyond the first
    if (cols == 1)
        grid.SetColumnWidth(col, std::max(grid.GetColumnWidth(col),
                                          int(grid.GetTextExtent(caption).cx) + padding));
}

CString TransportRowNumber(int number) {
    CString text;
    text.Format("%d", number);
    return text;
}

void MarkComputed(CGridCtrl& grid, int row, const int* cols, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        grid.SetItemBkColor(row, cols[i], kComputedColour);
        // The read-only bit is added to the state the cell already has, so its other state bits
        // are kept.
        grid.SetItemState(row, cols[i], grid.GetItemState(row, cols[i]) | GVIS_READONLY);
    }
}

void SetUpTransportGrid(CGridCtrl& grid, int rows, int cols) {
    grid.SetEditable(TRUE);
    grid.EnableDragAndDrop(FALSE);
    grid.SetHeaderSort(FALSE);
    grid.SetColumnCount(cols);
    grid.SetRowCount(rows);
    grid.SetFixedRowCount(kTransportHeadingRows);
    grid.SetFixedColumnCount(1);
    // Widths start again from 0 because the later steps only widen columns. Without this a column
    // would keep the width of the longest text of an earlier fill.
    for (int col = 0; col < cols; ++col)
        grid.SetColumnWidth(col, 0);
}

// Second step of the column sizing, run after the cells are filled. It starts from the width the
// headings gave and widens to the longest data text plus 8 pixels. Column 0 keeps its heading
// width.
void GrowToWidestText(CGridCtrl& grid) {
    for (int col = 1; col < grid.GetColumnCount(); ++col) {
        int widest = grid.GetColumnWidth(col);
        for (int row = kTransportHeadingRows; row < grid.GetRowCount(); ++row)
            widest = std::max(widest, int(grid.GetTextExtent(grid.GetItemText(row, col)).cx) + 8);
        grid.SetColumnWidth(col, widest);
    }
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
}

} // namespace

CTransportDistDlg::CTransportDistDlg(CWnd* parent) : CDialog(IDD_TRANSPORT_DIST, parent) {}

void CTransportDistDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // The order of the controls is the order of m_fDistances: manpower, truck, tractor, ship. It
    // matches the order of the distance columns in the transport grid, so both must change
    // together.
    const unsigned ids[4] = {IDC_DIST_MANPOWER, IDC_DIST_TRUCK, IDC_DIST_TRACTOR, IDC_DIST_SHIP};
    for (size_t i = 0; i < 4; ++i)
        DDX_Text(dx, int(ids[i]), m_fDistances[i]);
}

IMPLEMENT_DYNCREATE(ZlyslbView, CResizableFormView)

BEGIN_MESSAGE_MAP(ZlyslbView, CResizableFormView)
ON_NOTIFY(TCN_SELCHANGE, IDC_ZLYSLB_TAB, &ZlyslbView::OnTabChange)
ON_EN_CHANGE(IDC_ZLYSLB_NAME, &ZlyslbView::OnNameChange)
ON_EN_CHANGE(IDC_ZLYSLB_REMARK, &ZlyslbView::OnRemarkChange)
ON_BN_CLICKED(IDC_ZLYSLB_NEW, &ZlyslbView::NewLine)
ON_BN_CLICKED(IDC_ZLYSLB_INSERT, &ZlyslbView::InsertLine)
ON_BN_CLICKED(IDC_ZLYSLB_DELETE, &ZlyslbView::DeleteLine)
ON_BN_CLICKED(IDC_ZLYSLB_GENERATE, &ZlyslbView::Generate)
ON_BN_CLICKED(IDC_ZLYSLB_DISTANCES, &ZlyslbView::SetDistances)
ON_BN_CLICKED(IDC_ZLYSLB_STALE_UPDATE, &ZlyslbView::UpdateFromMaterialTables)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_ZLYSLB_WEIGHT_GRID, &ZlyslbView::OnWeightEndEdit)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_ZLYSLB_TRANSPORT_GRID, &ZlyslbView::OnTransportEndEdit)
ON_NOTIFY(GVN_BEGINPASTEROW, IDC_ZLYSLB_WEIGHT_GRID, &ZlyslbView::OnBeginPasteRow)
ON_NOTIFY(GVN_ENDPASTEROW, IDC_ZLYSLB_WEIGHT_GRID, &ZlyslbView::OnEndPasteRow)
ON_NOTIFY(GVN_BEGINPASTEROW, IDC_ZLYSLB_TRANSPORT_GRID, &ZlyslbView::OnBeginPasteRow)
ON_NOTIFY(GVN_ENDPASTEROW, IDC_ZLYSLB_TRANSPORT_GRID, &ZlyslbView::OnEndPasteRow)
ON_NOTIFY(GVN_APPENDROWS, IDC_ZLYSLB_WEIGHT_GRID, &ZlyslbView::OnAppendRows)
ON_NOTIFY(GVN_APPENDROWS, IDC_ZLYSLB_TRANSPORT_GRID, &ZlyslbView::OnAppendRows)
ON_NOTIFY(GVN_BEGINBLOCKEDIT, IDC_ZLYSLB_WEIGHT_GRID, &ZlyslbView::OnBeginBlockEdit)
ON_NOTIFY(GVN_BEGINBLOCKEDIT, IDC_ZLYSLB_TRANSPORT_GRID, &ZlyslbView::OnBeginBlockEdit)
ON_NOTIFY(GVN_ENDBLOCKEDIT, IDC_ZLYSLB_WEIGHT_GRID, &ZlyslbView::OnEndBlockEdit)
ON_NOTIFY(GVN_ENDBLOCKEDIT, IDC_ZLYSLB_TRANSPORT_GRID, &ZlyslbView::OnEndBlockEdit)
ON_NOTIFY(GVN_UNDO, IDC_ZLYSLB_WEIGHT_GRID, &ZlyslbView::OnUndo)
ON_NOTIFY(GVN_UNDO, IDC_ZLYSLB_TRANSPORT_GRID, &ZlyslbView::OnUndo)
ON_MESSAGE(CDeferredMessage::kShow, &ZlyslbView::OnShowRefusal)
END_MESSAGE_MAP()

ZlyslbView::ZlyslbView() : CResizableFormView(IDD_ZLYSLB_VIEW) {}

CLombDoc* ZlyslbView::Document() const {
    return dynamic_cast<CLombDoc*>(GetDocument());
}

void ZlyslbView::DoDataExchange(CDataExchange* dx) {
    CResizableFormView::DoDataExchange(dx);
    DDX_GridCtrl(dx, int(IDC_ZLYSLB_WEIGHT_GRID), m_weightGrid);
    DDX_GridCtrl(dx, int(IDC_ZLYSLB_TRANSPORT_GRID), m_transportGrid);
}

void ZlyslbView::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    // The tab control is attached and the anchors are added once. A further initial update finds
    // the window handle set and goes straight to showing the first page.
    if (!m_tab.GetSafeHwnd()) {
        m_tab.SubclassDlgItem(IDC_ZLYSLB_TAB, this);
        m_tab.InsertItem(kNamePage, "名称及备注");
        m_tab.InsertItem(kWeightPage, "工地运输重量");
        m_tab.InsertItem(kTransportPage, "工地运输工程量");
        AddAnchor(IDC_ZLYSLB_TAB, TOP_LEFT, BOTTOM_RIGHT);
        AddAnchor(IDC_ZLYSLB_REMARK, TOP_LEFT, BOTTOM_RIGHT);
        // The grids are anchored by window handle, and only if DoDataExchange has already attached
        // them.
        for (CGridCtrl* grid : {&m_weightGrid, &m_transportGrid})
            if (grid->GetSafeHwnd())
                AddAnchor(grid->GetSafeHwnd(), TOP_LEFT, BOTTOM_RIGHT);
        for (unsigned id : {IDC_ZLYSLB_NEW, IDC_ZLYSLB_INSERT, IDC_ZLYSLB_DELETE, IDC_ZLYSLB_GENERATE,
                            IDC_ZLYSLB_DISTANCES})
            AddAnchor(id, BOTTOM_LEFT);
        AddAnchor(IDC_ZLYSLB_STALE_TEXT, BOTTOM_LEFT, BOTTOM_RIGHT);
        AddAnchor(IDC_ZLYSLB_STALE_UPDATE, BOTTOM_LEFT);
    }
    ShowPage(kNamePage);
    Refresh();
}

// Selects the tab and shows just the controls of that page. The line buttons and the generate
// button belong to the weight page, the distances button to the transport page. The banner is
// brought up to date last because its visibility depends on the selected tab.
void ZlyslbView::ShowPage(int page) {
    m_tab.SetCurSel(page);
    auto show = [this](unsigned id, bool visible) {
        if (CWnd* control = GetDlgItem(int(id)))
            control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    for (unsigned id : {IDC_ZLYSLB_NAME, IDC_ZLYSLB_REMARK, IDC_ZLYSLB_NAME_LABEL, IDC_ZLYSLB_REMARK_LABEL})
        show(id, page == kNamePage);
    for (unsigned id : {IDC_ZLYSLB_NEW, IDC_ZLYSLB_INSERT, IDC_ZLYSLB_DELETE, IDC_ZLYSLB_GENERATE,
                        IDC_ZLYSLB_WEIGHT_GRID})
        show(id, page == kWeightPage);
    for (unsigned id : {IDC_ZLYSLB_DISTANCES, IDC_ZLYSLB_TRANSPORT_GRID})
        show(id, page == kTransportPage);
    ShowStaleness();
}

void ZlyslbView::OnTabChange(NMHDR*, LRESULT* result) {
    *result = 0;
    // The tab index serves directly as the page number, so the order of the inserted tabs and the
    // page constants must agree.
    ShowPage(m_tab.GetCurSel());
}

void ZlyslbView::Refresh() {
    CLombDoc* doc = Document();
    // The table is looked up again on each refresh and belongs to the document; this view does not
    // delete it. It may be null, and then the fields are emptied and the grids keep their two
    // heading rows alone.
    m_pTable = doc ? doc->m_pCurZlyslb : nullptr;
    if (!m_hWnd)
        return;
    // Setting the text of an edit control sends EN_CHANGE at once. The flag makes OnNameChange and
    // OnRemarkChange pass over these notifications, so that showing a table is not taken for
    // typing.
    m_bShowing = true;
    SetDlgItemText(int(IDC_ZLYSLB_NAME), m_pTable ? m_pTable->m_strName : CString());
    SetDlgItemText(int(IDC_ZLYSLB_REMARK), m_pTable ? m_pTable->m_strRemark : CString());
    m_bShowing = false;
    FillWeightGrid();
    FillTransportGrid();
    ShowStaleness();
}

// Compares the table with the document's material tables afresh and passes the result to the
// banner. The text stays empty without a document or a table, and the last argument is false on
// the name page.
void ZlyslbView::ShowStaleness() {
    CLombDoc* doc = Document();
    if (!m_hWnd)
        return;
    CString text;
    if (doc && m_pTable)
        text = WeightTableStaleText(CheckWeightTable(*m_pTable, *doc, SystemTransportLookups()));
    ShowStaleBanner(*this, IDC_ZLYSLB_STALE_TEXT, IDC_ZLYSLB_STALE_UPDATE, text,
                    m_tab.GetSafeHwnd() && m_tab.GetCurSel() != kNamePage);
}

void ZlyslbView::OnUpdate(CView*, LPARAM hint, CObject* record) {
    if (hint == kHintEverything || (hint == kHintRecordChanged && record && record == m_pTable)) {
        Refresh();
        return;
    }
    // The document's current pointer is cleared before Refresh, because Refresh reads it again and
    // would otherwise take back the table that is being removed. If the document already points to
    // another table, that one is shown.
    if (hint == kHintRecordRemoving && record && record == m_pTable) {
        CLombDoc* doc = Document();
        if (doc && doc->m_pCurZlyslb == m_pTable)
            doc->m_pCurZlyslb = nullptr;
        Refresh();
    }
}

void ZlyslbView::FillWeightGrid() {
    CGridCtrl& grid = m_weightGrid;
    if (!grid.GetSafeHwnd())
        return;
    const int count = m_pTable ? m_pTable->m_arrYsl.GetSize() : 0;
    // Two heading rows come on top of the lines: 3 lines make 5 rows, with the data in rows 2 to
    // 4.
    SetUpTransportGrid(grid, count + kTransportHeadingRows, 13);
    grid.SetColumnEditType(1, GVET_DROPDOWN, &GetSysSection(SysFile::lombdata, "运输类别").keys);
    SetTransportHeading(grid, 0, 0, "编号", 7, 2);
    SetTransportHeading(grid, 0, 1, "材料类别", 80, 2);
    SetTransportHeading(grid, 0, 2, "单位", 50, 2);
    // This heading covers columns 3 to 10: the seven work types below it in 3 to 9 and their total
    // in 10.
    SetTransportHeading(grid, 0, 3, "全线概（预）算量（含损耗）", 50, 1, 8);
    for (int t = 0; t < 7; ++t)
        SetTransportHeading(grid, 1, 3 + t, kWorkTypes[t], 5);
    SetTransportHeading(grid, 1, 10, "合 计", 30);
    SetTransportHeading(grid, 0, 11, "包装系数", 8, 2);
    SetTransportHeading(grid, 0, 12, "运输重量(t)", 8, 2);
    const std::vector<ysl> lines = ShownLines();
    for (int r = 0; r < count; ++r) {
        const int row = r + kTransportHeadingRows;
        // The number shown counts from 1: grid row 2 shows 1, row 3 shows 2.
        SetTransportCell(grid, row, 0, TransportRowNumber(row - 1), true);
        for (int col = 1; col < 13; ++col)
            SetTransportCell(grid, row, col, WeightCellText(lines[size_t(r)], col), col >= 3);
        grid.SetRowHeight(row, kTransportRowHeight);
        MarkComputed(grid, row, kWeightComputed, std::size(kWeightComputed));
        // On a group row these columns join the two marked above, so columns 3 to 12 are all
        // read-only and just the category and the unit can be typed.
        if (IsGroupRow(lines[size_t(r)]))
            MarkComputed(grid, row, kGroupRowComputed, std::size(kGroupRowComputed));
    }
    GrowToWidestText(grid);
}

void ZlyslbView::FillTransportGrid() {
    CGridCtrl& grid = m_transportGrid;
    if (!grid.GetSafeHwnd())
        return;
    const int count = m_pTable ? m_pTable->m_arrYsl.GetSize() : 0;
    SetUpTransportGrid(grid, count + kTransportHeadingRows, 12);
    SetTransportHeading(grid, 0, 0, "编号", 7, 2);
    SetTransportHeading(grid, 0, 1, "材料站", 80, 2);
    SetTransportHeading(grid, 0, 2, "项目名称", 50, 2);
    SetTransportHeading(grid, 0, 3, "运输重量(t)", 10, 2);
    const char* kinds[4] = {"人 力", "汽 车", "拖拉机", "船 舶"};
    // Each transport kind takes two columns, the distance at 4 + 2k and the tonne-kilometres at 5
    // + 2k. For the last kind, k = 3, that gives columns 10 and 11.
    for (int k = 0; k < 4; ++k) {
        SetTransportHeading(grid, 0, 4 + 2 * k, kinds[k], 15, 1, 2);
        SetTransportHeading(grid, 1, 4 + 2 * k, "运距(km)", 20);
        SetTransportHeading(grid, 1, 5 + 2 * k, "吨公里", 20);
    }
    const std::vector<ysl> lines = ShownLines();
    for (int r = 0; r < count; ++r) {
        const int row = r + kTransportHeadingRows;
        SetTransportCell(grid, row, 0, TransportRowNumber(row - 1), true);
        for (int col = 1; col < 12; ++col)
            SetTransportCell(grid, row, col, TransportCellText(lines[size_t(r)], col), col >= 3);
        grid.SetRowHeight(row, kTransportRowHeight);
        MarkComputed(grid, row, kTransportComputed, std::size(kTransportComputed));
    }
    GrowToWidestText(grid);
}

// Rewrites the calculated figures of one line in both grids after a typed cell. It does not check
// the row itself, so the caller must have made sure that there is a table and that the row holds a
// line. The item name in transport column 2 is not a figure and is left out; OnWeightEndEdit
// updates it.
void ZlyslbView::RefreshLineCells(int row) {
    const ysl& line = *m_pTable->m_arrYsl[row - kTransportHeadingRows];
    for (int col : kWeightComputed) {
        SetTransportCell(m_weightGrid, row, col, WeightCellText(line, col), true);
        m_weightGrid.RedrawCell(row, col);
    }
    for (int col : {3, 5, 7, 9, 11}) {
        SetTransportCell(m_transportGrid, row, col, TransportCellText(line, col), true);
        m_transportGrid.RedrawCell(row, col);
    }
}

// Turns a grid row into its line: row 2 is index 0. Heading rows, rows past the last line and a
// missing table give null, so callers can use the result as their range check.
ysl* ZlyslbView::LineAt(int row) const {
    const int index = row - kTransportHeadingRows;
    return m_pTable && index >= 0 && index < m_pTable->m_arrYsl.GetSize() ? m_pTable->m_arrYsl[index]
                                                                          : nullptr;
}

// Paints a line's cells in both grids from what the line holds now. Column 0 is left alone because
// the numbering is Renumber's work. A row without a line is passed over.
void ZlyslbView::ShowLine(int row) {
    const ysl* line = LineAt(row);
    if (!line)
        return;
    for (int col = 1; col < m_weightGrid.GetColumnCount(); ++col) {
        SetTransportCell(m_weightGrid, row, col, WeightCellText(*line, col), col >= 3);
        m_weightGrid.RedrawCell(row, col);
    }
    for (int col = 1; col < m_transportGrid.GetColumnCount(); ++col) {
        SetTransportCell(m_transportGrid, row, col, TransportCellText(*line, col), col >= 3);
        m_transportGrid.RedrawCell(row, col);
    }
}

std::vector<ysl> ZlyslbView::ShownLines() const {
    // The lines are returned as copies with the group sums put in. The fill methods index them by
    // grid row, so they rely on getting one entry for each line, in the same order.
    return m_pTable ? LinesWithGroupSums(*m_pTable, SystemTransportLookups()) : std::vector<ysl>();
}

// Every change of the lines brings the group rows to their sums at once, in both grids.
void ZlyslbView::Changed() {
    if (CLombDoc* doc = Document())
        doc->SetModifiedFlag(TRUE);
    // SumGroupRows answers with line indices, and adding 2 gives their grid rows. This holds only
    // while the array and both grids have the same lines, so callers add or remove a line in all
    // three, or call Refresh, before they come here.
    if (m_pTable && m_weightGrid.GetSafeHwnd() && m_transportGrid.GetSafeHwnd())
        for (const int index : m_pTable->SumGroupRows(SystemTransportLookups()))
            ShowLine(index + kTransportHeadingRows);
    ShowStaleness();
}

void ZlyslbView::OnNameChange() {
    if (m_bShowing || !m_pTable)
        return;
    CString text;
    GetDlgItemText(int(IDC_ZLYSLB_NAME), text);
    // Text equal to the stored name is no change, so the document is not marked as modified for
    // it. A real change goes to the host as well, which retitles the table's node.
    if (text == m_pTable->m_strName)
        return;
    m_pTable->m_strName = text;
    if (CViewHost* host = FindViewHost(this))
        host->RetitleNode(m_pTable);
    Changed();
}

void ZlyslbView::OnRemarkChange() {
    if (m_bShowing || !m_pTable)
        return;
    CString text;
    GetDlgItemText(int(IDC_ZLYSLB_REMARK), text);
    if (text == m_pTable->m_strRemark)
        return;
    m_pTable->m_strRemark = text;
    Changed();
}

void ZlyslbView::OnWeightEndEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& cell = *reinterpret_cast<NMGRIDCTRL*>(header);
    const int row = cell.iRow;
    const int col = cell.iColumn;
    // This comes first: while a row is being pasted its cells are gathered here and not stored one
    // by one. OnEndPasteRow then stores them together.
    if (m_weightPaste.Gather(m_weightGrid, row, col))
        return;
    if (!m_pTable || row < kTransportHeadingRows || row - kTransportHeadingRows >= m_pTable->m_arrYsl.GetSize() ||
        !m_weightGrid.GetModified(row, col))
        return;
    // The modified mark is taken off as soon as it has been seen, so the same edit is not stored
    // again by a later notification.
    m_weightGrid.SetModified(FALSE, row, col);
    const CString typed = m_weightGrid.GetItemText(row, col);
    CString shown;
    CString refusal;
    const bool stored = StoreWeightCell(*m_pTable->m_arrYsl[row - kTransportHeadingRows], col,
                                        typed, shown, &refusal);
    // The cell is rewritten when storing turned the typed text into another form or did not accept
    // it. Columns 10 and 12 are left out, since they are calculated and RefreshLineCells writes
    // them.
    if (shown != typed && (col <= 9 || col == 11)) {
        SetTransportCell(m_weightGrid, row, col, shown, col >= 3);
        m_weightGrid.RedrawCell(row, col);
    }
    if (!refusal.IsEmpty()) {
        m_refusal.Post(*this, refusal);
        *result = -1; // refused
    }
    // A refusal sets the result but does not leave the method. Whether the line changed is decided
    // by the return value of StoreWeightCell alone.
    if (!stored)
        return;
    // The material category is also the item name in the transport grid, so that cell is rewritten
    // there too.
    if (col == 1) {
        SetTransportCell(m_transportGrid, row, 2, shown, false);
        m_transportGrid.RedrawCell(row, 2);
    }
    if (col >= 3)
        RefreshLineCells(row);
    Changed();
}

void ZlyslbView::OnTransportEndEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& cell = *reinterpret_cast<NMGRIDCTRL*>(header);
    const int row = cell.iRow;
    const int col = cell.iColumn;
    // As in the weight grid, a cell of a row being pasted is gathered and left for OnEndPasteRow.
    if (m_transportPaste.Gather(m_transportGrid, row, col))
        return;
    if (!m_pTable || row < kTransportHeadingRows || row - kTransportHeadingRows >= m_pTable->m_arrYsl.GetSize() ||
        !m_transportGrid.GetModified(row, col))
        return;
    m_transportGrid.SetModified(FALSE, row, col);
    const CString typed = m_transportGrid.GetItemText(row, col);
    CString shown;
    CString refusal;
    const bool stored = StoreTransportCell(*m_pTable->m_arrYsl[row - kTransportHeadingRows], col,
                                           typed, shown, &refusal);
    if (shown != typed) {
        SetTransportCell(m_transportGrid, row, col, shown, col >= 3);
        m_transportGrid.RedrawCell(row, col);
    }
    if (!refusal.IsEmpty()) {
        m_refusal.Post(*this, refusal);
        *result = -1; // refused
    }
    if (!stored)
        return;
    // Here each stored cell refreshes the calculated figures, whichever column it was.
    RefreshLineCells(row);
    Changed();
}

// A pasted line is one edit of its transport line, stored whole or not at all; both grids then
// show what the line holds.
void ZlyslbView::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMGRIDCTRL& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    CRowPaste& paste = header->idFrom == IDC_ZLYSLB_WEIGHT_GRID ? m_weightPaste : m_transportPaste;
    // The paste is told whether the row has a line to store into, so a heading row or a row past
    // the end is known from the start.
    paste.Begin(record, LineAt(record.iRow) != nullptr);
}

void ZlyslbView::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = reinterpret_cast<NMGRIDCTRL*>(header)->iRow;
    const bool weights = header->idFrom == IDC_ZLYSLB_WEIGHT_GRID;
    // End hands over the cells gathered for this row. If there are none, or the row has no line,
    // nothing is stored or painted.
    const std::vector<PastedCell> cells = (weights ? m_weightPaste : m_transportPaste).End(row);
    ysl* line = LineAt(row);
    if (!line || cells.empty())
        return;
    const PastedLineEdit edit =
        weights ? StorePastedWeightLine(*line, cells) : StorePastedTransportLine(*line, cells);
    // The row is painted whether or not the paste was taken. After a refusal this replaces the
    // pasted text in the cells with what the line still holds.
    ShowLine(row);
    if (edit.changed)
        Changed();
    // The third argument is the line number as column 0 shows it: row 2 gives 1.
    PasteOf(header->idFrom).Stored(row, edit.refusal, row - kTransportHeadingRows + 1, m_refusal, *this);
}

// Lines pasted past the last row of the weights make transport lines for them at the end, with
// their rows in both grids, which the lines then fill. The distances' grid shows the same lines:
// it makes none of its own.
void ZlyslbView::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    const bool weights = header->idFrom == IDC_ZLYSLB_WEIGHT_GRID;
    CGridCtrl& grid = weights ? m_weightGrid : m_transportGrid;
    PasteOf(header->idFrom).AppendRows(grid.GetRowCount(), record.iRow, record.iColumn,
                                       [&](int count, CString& why) {
        // Returning 0 makes no rows, and the text set in why gives the reason.
        if (!weights) {
            why = "这里的各行就是“工地运输重量”页的各行，行要在那一页增加。";
            return 0;
        }
        if (!m_pTable || m_weightGrid.GetRowCount() != m_transportGrid.GetRowCount())
            return 0;
        // The old row count is the first new row. With 5 rows and a count of 2, the new rows are 5
        // and 6 and are numbered 4 and 5.
        const int first = m_weightGrid.GetRowCount();
        for (CGridCtrl* each : {&m_weightGrid, &m_transportGrid})
            each->SetRowCount(first + count);
        for (int row = first; row < first + count; ++row) {
            // The line must be in the array before ShowLine below, which finds it through LineAt
            // and would paint nothing without it.
            m_pTable->m_arrYsl.Add(new ysl);
            for (CGridCtrl* each : {&m_weightGrid, &m_transportGrid}) {
                SetTransportCell(*each, row, 0, TransportRowNumber(row - 1), true);
                each->SetRowHeight(row, kTransportRowHeight);
            }
            MarkComputed(m_weightGrid, row, kWeightComputed, std::size(kWeightComputed));
            MarkComputed(m_transportGrid, row, kTransportComputed, std::size(kTransportComputed));
            ShowLine(row);
        }
        Changed();
        return count;
    });
}

// A paste into either grid is one step Ctrl+Z in that grid takes back: each line its rows
// overwrite is kept whole first, to be put back into the same line.
void ZlyslbView::OnBeginBlockEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    CRowPaste& paste = PasteOf(header->idFrom);
    CLombDoc* doc = Document();
    // Without a document or a table the block is still begun, but with no means of keeping lines
    // for an undo.
    if (!doc || !m_pTable) {
        paste.BeginBlock();
        return;
    }
    PasteKeeping keeping;
    keeping.row = [this](int row) { return KeepWhole(LineAt(row)); };
    paste.BeginBlock(doc, m_pTable, std::move(keeping));
}

// Lines made for pasted lines that were refused go again, with their rows in both grids: the
// table grows by the lines it took.
void ZlyslbView::OnEndBlockEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    CRowPaste& paste = PasteOf(header->idFrom);
    const std::vector<int> refused = paste.RowsToRemove();
    // The rows must come from the bottom up. Each removal moves the rows below it up by one, so
    // going downwards would hit the wrong lines, and back() must be the topmost removed row for
    // the renumbering to cover all rows that moved. With 9 and 7 removed, numbering starts again
    // at 7.
    for (int row : refused)
        RemoveLine(row);
    if (!refused.empty())
        Renumber(refused.back());
    paste.EndBlock(m_refusal, *this);
}

// Ctrl+Z takes the grid's last paste back: the lines it made go, with their rows in both grids,
// and the lines it overwrote hold again what they held.
void ZlyslbView::OnUndo(NMHDR* header, LRESULT* result) {
    *result = 0;
    // An empty result means there is no paste to take back, and nothing is touched.
    std::optional<CPasteUndo> undo =
        PasteOf(header->idFrom).TakeUndo(Document(), m_pTable, m_refusal, *this);
    if (!undo || !m_pTable)
        return;
    // The made rows go from the last to the first, so the rows still to be removed keep their
    // positions.
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row)
        RemoveLine(row);
    undo->PutBack();
    // Painting follows PutBack because ShowLine reads the lines, and they hold their earlier
    // contents only from that point on.
    for (int row = kTransportHeadingRows; row < m_weightGrid.GetRowCount(); ++row)
        ShowLine(row);
    Renumber(kTransportHeadingRows);
    Changed();
    undo->Finish();
}

// The line at the grid row goes, with its rows in both grids.
void ZlyslbView::RemoveLine(int row) {
    if (!LineAt(row))
        return;
    // The array holds plain pointers, so the line is deleted here and its entry taken out straight
    // after. The numbers in column 0 are left as they are: a caller removing several rows calls
    // Renumber once at the end.
    delete m_pTable->m_arrYsl[row - kTransportHeadingRows];
    m_pTable->m_arrYsl.RemoveAt(row - kTransportHeadingRows);
    m_weightGrid.DeleteRow(row);
    m_transportGrid.DeleteRow(row);
}

CRowPaste& ZlyslbView::PasteOf(UINT_PTR grid) {
    return grid == IDC_ZLYSLB_WEIGHT_GRID ? m_weightPaste : m_transportPaste;
}

LRESULT ZlyslbView::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

void ZlyslbView::Renumber(int from) {
    for (CGridCtrl* grid : {&m_weightGrid, &m_transportGrid}) {
        // The start is raised to the first data row if need be, so the headings are not
        // overwritten with numbers.
        for (int row = std::max(from, kTransportHeadingRows); row < grid->GetRowCount(); ++row)
            SetTransportCell(*grid, row, 0, TransportRowNumber(row - 1), true);
        ::InvalidateRect(grid->GetSafeHwnd(), nullptr, FALSE);
    }
}

// Adds one row to both grids at the given position, or at the end for a negative row. It does not
// touch the array: the caller adds the line at the matching place.
void ZlyslbView::AddLineRows(int row) {
    for (CGridCtrl* grid : {&m_weightGrid, &m_transportGrid}) {
        // For an added row the count before insertion is also its index, so count - 1 is its
        // number: with 5 rows the new row is 5 and shows 4.
        const int made = grid->InsertRow(TransportRowNumber(row < 0 ? grid->GetRowCount() - 1 : row - 1), row);
        if (made < 0)
            continue;
        grid->SetRowHeight(made, kTransportRowHeight);
        if (grid == &m_weightGrid)
            MarkComputed(*grid, made, kWeightComputed, std::size(kWeightComputed));
        else
            MarkComputed(*grid, made, kTransportComputed, std::size(kTransportComputed));
    }
    // An inserted row pushes the following ones down, so numbering runs from it to the end. For an
    // appended row the last one is enough.
    Renumber(row < 0 ? m_weightGrid.GetRowCount() - 1 : row);
}

void ZlyslbView::NewLine() {
    if (!m_pTable || !m_weightGrid.GetSafeHwnd() || !m_transportGrid.GetSafeHwnd())
        return;
    UpdateData(TRUE);
    // Rows and line are both in place before Changed, which finds the group rows by line index.
    AddLineRows(-1);
    m_pTable->m_arrYsl.Add(new ysl);
    Changed();
}

// On data rows only: the rows above are the headings.
void ZlyslbView::InsertLine() {
    const int row = m_weightGrid.GetFocusCell().row;
    if (!m_pTable || row < kTransportHeadingRows || row - kTransportHeadingRows > m_pTable->m_arrYsl.GetSize())
        return;
    AddLineRows(row);
    // The new line takes the place of the focused one, which moves down by one. The index is the
    // grid row less the two headings, the same place at which AddLineRows put the rows.
    m_pTable->m_arrYsl.InsertAt(row - kTransportHeadingRows, new ysl);
    Changed();
}

// On data rows only: a heading row names no line.
void ZlyslbView::DeleteLine() {
    const int row = m_weightGrid.GetFocusCell().row;
    if (!m_pTable || row < kTransportHeadingRows || row - kTransportHeadingRows >= m_pTable->m_arrYsl.GetSize())
        return;
    if (MessageBox("请确认：真的删除当前行吗？", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    m_weightGrid.DeleteRow(row);
    m_transportGrid.DeleteRow(row);
    // The rows after the deleted one have moved up, so the numbering is renewed from its position
    // on.
    Renumber(row);
    delete m_pTable->m_arrYsl[row - kTransportHeadingRows];
    m_pTable->m_arrYsl.RemoveAt(row - kTransportHeadingRows);
    Changed();
}

void ZlyslbView::Generate() {
    CLombDoc* doc = Document();
    if (!doc || !m_pTable)
        return;
    // The choice travels in the m_bSelected marks of the document's own tables. They are cleared
    // before the dialog so that no earlier choice shows, and again after it, on Cancel too, so
    // that none stays behind.
    auto clearMarks = [doc] {
        for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
            doc->m_arrClb[i]->m_bSelected = 0;
    };
    clearMarks();
    CWeightTableDlg dialog(doc, this);
    if (dialog.DoModal() != IDOK) {
        clearMarks();
        return;
    }
    std::vector<clb*> ticked;
    for (int i = 0; i < doc->m_arrClb.GetSize(); ++i)
        if (doc->m_arrClb[i]->m_bSelected)
            ticked.push_back(doc->m_arrClb[i]);
    clearMarks();
    const TransportTableLookups& lookups = SystemTransportLookups();
    // The check records what the table holds before anything is changed. The questions and the
    // replacement below work from it, so it has to be made before ResetLines or AddMaterialTable.
    const WeightTableCheck check = CheckWeightTable(*m_pTable, *doc, lookups);
    // Mode 0 starts the table anew, and the lines are reset even if no material table is ticked.
    // Otherwise the ticked tables are added to the existing lines.
    if (dialog.m_nMode == 0) {
        // What a person typed goes with the lines: said first, and Cancel keeps the table.
        const std::vector<CString> lost = WeightTableTypedData(*m_pTable, check, lookups);
        if (!lost.empty() && MessageBox(RegenerateQuestion(lost), "生成重量计算表",
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        m_pTable->ResetLines(lookups);
    } else {
        // Tables the weights hold already: appending them again would count them twice.
        const std::vector<clb*> held = HeldMaterialTables(check, ticked);
        if (!held.empty()) {
            std::vector<CString> named;
            for (const clb* table : held)
                named.push_back("材料表“" + table->m_strName + "”（" + table->m_strCategory + "）");
            const int answer = MessageBox(
                GenerateAgainQuestion("材料表", "重量", named,
                                      MaterialTablesReplacements(*m_pTable, check, ticked, lookups)),
                "生成重量计算表", MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return;
            // Yes replaces the held tables' share and ends here, without the append below. No goes
            // on and adds the ticked tables once more, and Cancel leaves the table as it is.
            if (answer == IDYES) {
                ReplaceMaterialTables(*m_pTable, check, ticked, lookups);
                Refresh();
                Changed();
                return;
            }
        }
        // The arrangement drops lines without weight: those a person made are named first.
        const std::vector<CString> dropped = WeightlessTypedLines(*m_pTable);
        if (!dropped.empty() && MessageBox(ArrangeQuestion(dropped), "生成重量计算表",
                                           MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
    }
    for (clb* table : ticked)
        m_pTable->AddMaterialTable(*table, lookups);
    // Arranging comes after all ticked tables have been added, so it works on the complete set of
    // lines.
    m_pTable->ArrangeLines(lookups);
    // Refresh rebuilds the rows first, because the number of lines may differ now and Changed
    // paints group rows by their index.
    Refresh();
    Changed();
}

void ZlyslbView::SetDistances() {
    if (!m_pTable)
        return;
    CTransportDistDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // Every line takes the four distances, 0 among them: the distances they write over are
    // named first, and Cancel keeps them.
    const std::vector<CString> replaced =
        DistancesWrittenOver(*m_pTable, dialog.m_fDistances, SystemTransportLookups());
    if (!replaced.empty() && MessageBox(DistancesQuestion(replaced), "运距设置",
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    SetTransportDistances(*m_pTable, dialog.m_fDistances, SystemTransportLookups());
    Changed();
    // The whole transport grid is filled again since the distances of all lines were set. The
    // number of lines is the same, so Changed could run before this.
    FillTransportGrid();
}

void ZlyslbView::UpdateFromMaterialTables() {
    CLombDoc* doc = Document();
    if (!doc || !m_pTable)
        return;
    const TransportTableLookups& lookups = SystemTransportLookups();
    // The check is made again here instead of trusting the banner, which may have been drawn
    // before the latest change. If the table is in step after all, only the banner is brought up
    // to date and the document is not marked.
    const WeightTableCheck check = CheckWeightTable(*m_pTable, *doc, lookups);
    if (check.InStep()) {
        ShowStaleness();
        return;
    }
    const std::vector<CString> replaced = WeightTableReplacements(*m_pTable, check, lookups);
    // The question is put only if the update would replace something, and any answer but OK leaves
    // the table untouched.
    if (!replaced.empty() && MessageBox(UpdateQuestion(replaced), kUpdateWeightsCommand,
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    UpdateWeightTable(*m_pTable, check, lookups);
    Refresh();
    Changed();
}
