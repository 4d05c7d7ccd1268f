/*
 * Shows the current tower's components in an upper grid and the material lines of the focused
 * component in a lower one, and writes accepted edits straight into the tower's records. Row 0
 * holds the captions and grid row r stands for array element r - 1, so records and rows must be
 * added and removed together, or the grid refilled. Changes end in TowerChanged, which tells the
 * document at once, or once at the end of a paste or cut block. While this page is the active one,
 * the focused component is also published to the document as m_pInsertTarget.
 */
#include "app/editors/GtPartsPage.h"

#include "app/common/ConcreteMortarDlg.h"
#include "app/common/UpdateHints.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/MaterialLineRules.h"
#include "app/editors/TowerRules.h"
#include "app/model/LombDoc.h"
#include "app/model/SideFiles.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/views/CellText.h"
#include "app/views/SideFileCommands.h"

#include "platform/base/File.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/WinApp.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr gdi::ScaledPixels kPartsRowHeight{20};

struct PartsColumn {
    const char* caption;
    int padding;
};

// The six entries are the grid's six columns in order: the 6 passed to WriteCaptions, the column
// count in SetUpGrids and the col < 6 loops have to change together with this table.
constexpr PartsColumn kComponentColumns[] = {
    {"编号", 8},   {"属性(类型)", 20}, {"名称(图纸名称或编号)", 20},
    {"数量", 20},  {"单位", 20},       {"  备     注  ", 100},
};

// Stands only until a component is first shown: FillMaterials then writes kMaterialColumns over
// it, which differs in the captions and paddings of columns 6 and 7.
constexpr PartsColumn kMaterialColumnsAtSetUp[] = {
    {"编号", 8},     {"材料编号", 10}, {"材料名称及规格", 40}, {"计量单位", 10},
    {"未损数量", 10}, {"损耗", 10},    {"单价", 10},           {"计划单价", 10},
    {"市场单价", 10}, {"单重", 10},    {"运输类别", 150},
};

constexpr PartsColumn kMaterialColumns[] = {
    {"编号", 8},     {"材料编号", 10}, {"材料名称及规格", 40}, {"计量单位", 10},
    {"未损数量", 10}, {"损耗", 10},    {"预算单价", 15},       {"原价", 10},
    {"市场单价", 10}, {"单重", 10},    {"运输类别", 150},
};

// Columns that grow to their widest cell during a fill, with the padding they keep.
int GrowPadding(int col, bool components) {
    // -1 marks a column that keeps its caption width. Here quantity and remarks grow with 10 to
    // spare and the name with none, while the type in column 1 stays as it is.
    if (components)
        return col == 3 || col == 5 ? 10 : col == 2 ? 0 : -1;
    // Columns 4 to 9, the figures, grow with 10 to spare; name, unit and transport class grow with
    // none; column 1 does not grow.
    return col >= 4 && col <= 9 ? 10 : col == 2 || col == 3 || col == 10 ? 0 : -1;
}

// Sets the widths as well as the texts: a caption 60 wide with a padding of 20 makes a column of
// 80. A fill thus starts again from the caption widths, and GrowColumns has to come after it.
void WriteCaptions(CGridCtrl& grid, const PartsColumn* columns, int count) {
    for (int col = 0; col < count; ++col) {
        grid.SetItemText(0, col, columns[col].caption);
        grid.SetColumnWidth(col, int(grid.GetTextExtent(columns[col].caption).cx) + columns[col].padding);
    }
}

// Widens columns to their widest cell and never narrows one, since the search starts from the
// width the column has now. Column 0, the row numbers, is left out.
void GrowColumns(CGridCtrl& grid, bool components) {
    for (int col = 1; col < grid.GetColumnCount(); ++col) {
        const int padding = GrowPadding(col, components);
        if (padding < 0)
            continue;
        int widest = grid.GetColumnWidth(col);
        for (int row = 1; row < grid.GetRowCount(); ++row)
            widest = std::max(widest, int(grid.GetTextExtent(grid.GetItemText(row, col)).cx) + padding);
        grid.SetColumnWidth(col, widest);
    }
    grid.AutoSizeRow(0);
}

// The row numbers and column 3 (a component's quantity, a line's unit) stand at the right edge.
void SetPartsCell(CGridCtrl& grid, int row, int col, const CString& text) {
    // The mask names text and format only, so these are the two attributes the call sets.
    // DT_NOPREFIX keeps an & in a name from being drawn as an underline.
    GRIDCELLITEM item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.text = text;
    item.format = (col == 0 || col == 3 ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE |
                  DT_NOPREFIX;
    grid.SetItem(&item);
}

CString RowNumber(int row) {
    CString text;
    text.Format("%d", row);
    return text;
}

constexpr const char* kComponentFilter = "杆塔构件 (*.gjk)|*.gjk|所有文件 (*.*)|*.*||";
constexpr const char* kComponentExportFilter = "杆塔构件 (*.gjk)|*.gjk||";
// The dialog's filter does not bind the user, who can type any file name, so AppendLines checks
// the chosen path again with AppendFileOf.
constexpr const char* kAppendFilter = "装置性材料表(*.zcb)|*.zcb|构件库(*.gjk)|*.gjk||";

} // namespace

// Both grids share most handlers, which tell them apart by the idFrom of the notification. Undo
// has a handler for each grid, and only the component grid reports a change of item, as the lower
// grid depends on it.
BEGIN_MESSAGE_MAP(CGtPartsPage, CPropertyViewPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_GJ_GRID, &CGtPartsPage::OnComponentChanged)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_GJ_GRID, &CGtPartsPage::OnEndEdit)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_ZZCL_GRID, &CGtPartsPage::OnEndEdit)
ON_NOTIFY(GVN_BEGINPASTEROW, IDC_GJ_GRID, &CGtPartsPage::OnBeginPasteRow)
ON_NOTIFY(GVN_ENDPASTEROW, IDC_GJ_GRID, &CGtPartsPage::OnEndPasteRow)
ON_NOTIFY(GVN_BEGINPASTEROW, IDC_ZZCL_GRID, &CGtPartsPage::OnBeginPasteRow)
ON_NOTIFY(GVN_ENDPASTEROW, IDC_ZZCL_GRID, &CGtPartsPage::OnEndPasteRow)
ON_NOTIFY(GVN_APPENDROWS, IDC_GJ_GRID, &CGtPartsPage::OnAppendRows)
ON_NOTIFY(GVN_APPENDROWS, IDC_ZZCL_GRID, &CGtPartsPage::OnAppendRows)
ON_NOTIFY(GVN_BEGINBLOCKEDIT, IDC_GJ_GRID, &CGtPartsPage::OnBeginBlockEdit)
ON_NOTIFY(GVN_ENDBLOCKEDIT, IDC_GJ_GRID, &CGtPartsPage::OnEndBlockEdit)
ON_NOTIFY(GVN_BEGINBLOCKEDIT, IDC_ZZCL_GRID, &CGtPartsPage::OnBeginBlockEdit)
ON_NOTIFY(GVN_ENDBLOCKEDIT, IDC_ZZCL_GRID, &CGtPartsPage::OnEndBlockEdit)
ON_NOTIFY(GVN_UNDO, IDC_ZZCL_GRID, &CGtPartsPage::OnUndoLines)
ON_NOTIFY(GVN_UNDO, IDC_GJ_GRID, &CGtPartsPage::OnUndoComponents)
ON_BN_CLICKED(IDC_GJ_NEW, &CGtPartsPage::NewComponent)
ON_BN_CLICKED(IDC_GJ_INSERT, &CGtPartsPage::InsertComponent)
ON_BN_CLICKED(IDC_GJ_DELETE, &CGtPartsPage::DeleteComponent)
ON_BN_CLICKED(IDC_GJ_IMPORT, &CGtPartsPage::ImportComponent)
ON_BN_CLICKED(IDC_GJ_EXPORT, &CGtPartsPage::ExportComponent)
ON_BN_CLICKED(IDC_ZZCL_NEW, &CGtPartsPage::NewLine)
ON_BN_CLICKED(IDC_ZZCL_INSERT, &CGtPartsPage::InsertLine)
ON_BN_CLICKED(IDC_ZZCL_DELETE, &CGtPartsPage::DeleteLine)
ON_BN_CLICKED(IDC_ZZCL_APPEND, &CGtPartsPage::AppendLines)
ON_BN_CLICKED(IDC_ZZCL_CONCRETE, &CGtPartsPage::ConvertConcrete)
ON_MESSAGE(CDeferredMessage::kShow, &CGtPartsPage::OnShowRefusal)
END_MESSAGE_MAP()

CGtPartsPage::CGtPartsPage() : CPropertyViewPage(IDD_GT_PARTS_PAGE) {}

// Null without an owner view or when its document is of another class; callers have to allow for
// that.
CLombDoc* CGtPartsPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

gt* CGtPartsPage::Tower() const {
    CLombDoc* doc = Document();
    return doc ? doc->m_pCurGt : nullptr;
}

// Places the two grids around the dialog's own buttons: the upper one to the right of the
// component buttons, the lower one above the line buttons.
BOOL CGtPartsPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    RECT client;
    GetClientRect(&client);
    RECT buttons{};
    if (CWnd* first = GetDlgItem(int(IDC_GJ_NEW))) {
        first->GetWindowRect(&buttons);
        ScreenToClient(&buttons);
    }
    RECT lower{};
    if (CWnd* row = GetDlgItem(int(IDC_ZZCL_NEW))) {
        row->GetWindowRect(&lower);
        ScreenToClient(&lower);
    }
    const int left = buttons.right + 6;
    // The upper grid ends two fifths of the way down to the line buttons. With client.top 0 and
    // those buttons at 500 the split is 200: the upper grid runs from 4 to 200, the lower one from
    // 206 to 494.
    const int split = client.top + (lower.top - client.top) * 2 / 5;
    const RECT upper{left, client.top + 4, client.right - 4, split};
    const RECT below{buttons.left, split + 6, client.right - 4, lower.top - 6};
    // If either grid cannot be made, SetUpGrids is not reached and m_bSetUp is not set, so Refresh
    // and OnUpdate leave the grids alone.
    if (!m_gjGrid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, upper, m_hWnd, IDC_GJ_GRID) ||
        !m_zzclGrid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, below, m_hWnd, IDC_ZZCL_GRID))
        return TRUE;
    // The upper grid follows the page's width only, the lower one its width and height, and the
    // line buttons below it move with the bottom edge. The split between the grids therefore stays
    // where it was set.
    AddSzControl(m_gjGrid.GetSafeHwnd(), mdResize, mdNone);
    AddSzControl(m_zzclGrid.GetSafeHwnd(), mdResize, mdResize);
    for (unsigned id : {IDC_ZZCL_NEW, IDC_ZZCL_INSERT, IDC_ZZCL_DELETE, IDC_ZZCL_SELECT,
                        IDC_ZZCL_CONCRETE, IDC_ZZCL_APPEND})
        AddSzControl(id, mdNone, mdRepos);
    SetUpGrids();
    return TRUE;
}

void CGtPartsPage::SetUpGrids() {
    struct {
        CGridCtrl& grid;
        int columns;
    } grids[] = {{m_gjGrid, 6}, {m_zzclGrid, 11}};
    for (auto& each : grids) {
        CGridCtrl& grid = each.grid;
        grid.SetEditable(TRUE);
        grid.SetListMode(TRUE);
        grid.EnableDragAndDrop(FALSE);
        grid.SetHeaderSort(FALSE);
        grid.SetColumnCount(each.columns);
        // One row, the captions, is the empty state of both grids: GetRowCount is the record count
        // plus one, which makes it also the index of the next row to be appended.
        grid.SetRowCount(1);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        grid.SetRowHeight(0, kPartsRowHeight);
    }
    m_gjGrid.SetColumnEditType(1, GVET_DROPDOWNLIST, &GetSysSection(SysFile::lombdata, "构件类型").keys);
    m_zzclGrid.SetColumnEditType(3, GVET_DROPDOWN, &GetSysSection(SysFile::lombdata, "计量单位").keys);
    m_zzclGrid.SetColumnEditType(5, GVET_DROPDOWN, &GetSysSection(SysFile::lombdata, "材料损耗").keys);
    m_zzclGrid.SetColumnEditType(10, GVET_DROPDOWN, &GetSysSection(SysFile::lombdata, "运输类别").keys);
    WriteCaptions(m_gjGrid, kComponentColumns, 6);
    WriteCaptions(m_zzclGrid, kMaterialColumnsAtSetUp, 11);
    // Set last, once columns and captions exist, since Refresh and OnUpdate take it as leave to
    // fill the grids.
    m_bSetUp = true;
}

void CGtPartsPage::OnInitialUpdate() {
    CPropertyViewPage::OnInitialUpdate();
    Refresh();
}

// Takes the tower from the document even before the grids are set up, so m_pTower is current in
// any case. The components are filled before the materials because FillComponents may move the
// focus, and the focus decides whose lines are shown.
void CGtPartsPage::Refresh() {
    m_pTower = Tower();
    if (!m_bSetUp)
        return;
    FillComponents();
    FillMaterials(FocusedComponent());
    // Only the active page may publish: a refresh of this page in the background would otherwise
    // overwrite the target another page has set.
    if (m_pOwnerView && m_pOwnerView->GetPage(m_pOwnerView->GetActiveIndex()) == this)
        PublishInsertTarget(true);
}

gj* CGtPartsPage::ComponentAt(int row) const {
    gt* tower = m_pTower;
    // Turns away the caption row, a focus row of -1 when no cell has the focus, and a row past the
    // records. With 3 components, rows 1 to 3 give elements 0 to 2 and row 4 gives null.
    if (!tower || row < 1 || row > tower->m_arrGj.GetSize())
        return nullptr;
    return tower->m_arrGj[row - 1];
}

// The focus cell of the upper grid is the page's only notion of a current component; nothing is
// remembered apart from it, so a call after the focus has moved can give another component.
gj* CGtPartsPage::FocusedComponent() const {
    return ComponentAt(m_gjGrid.GetFocusCell().row);
}

void CGtPartsPage::ShowComponentRow(int row, const gj& component) {
    SetPartsCell(m_gjGrid, row, 0, RowNumber(row));
    for (int col = 1; col < 6; ++col)
        SetPartsCell(m_gjGrid, row, col, ComponentCellText(component, col));
    m_gjGrid.SetRowHeight(row, kPartsRowHeight);
}

void CGtPartsPage::FillComponents() {
    const int count = m_pTower ? m_pTower->m_arrGj.GetSize() : 0;
    // Read before the row count changes, so that the check below works on the place the user had.
    const CGridCellPos focus = m_gjGrid.GetFocusCell();
    m_gjGrid.SetRowCount(count + 1);
    WriteCaptions(m_gjGrid, kComponentColumns, 6);
    for (int row = 1; row <= count; ++row)
        ShowComponentRow(row, *m_pTower->m_arrGj[row - 1]);
    GrowColumns(m_gjGrid, true);
    // A focus past the last component moves to the last one: row 5 with 3 components left becomes
    // row 3. With none left it becomes -1, for which ComponentAt gives null.
    if (focus.row > count)
        m_gjGrid.SetFocusCell(count >= 1 ? count : -1, count >= 1 ? std::max(focus.col, 1) : -1);
    ::InvalidateRect(m_gjGrid.GetSafeHwnd(), nullptr, FALSE);
}

// A null component empties the grid down to its caption row. The lines come from the component
// passed in, not from the focus, so the caller has to pass the one the focus stands on for later
// edits to reach the lines shown.
void CGtPartsPage::FillMaterials(const gj* component) {
    const int count = component ? component->m_arrZzcl.GetSize() : 0;
    m_zzclGrid.SetRowCount(count + 1);
    // Without a component the grid keeps its caption row as set up or last filled.
    if (component)
        WriteCaptions(m_zzclGrid, kMaterialColumns, 11);
    for (int row = 1; row <= count; ++row) {
        SetPartsCell(m_zzclGrid, row, 0, RowNumber(row));
        m_zzclGrid.SetRowHeight(row, kPartsRowHeight);
        SetMaterialRow(row, *component->m_arrZzcl[row - 1]);
    }
    GrowColumns(m_zzclGrid, false);
    ::InvalidateRect(m_zzclGrid.GetSafeHwnd(), nullptr, FALSE);
}

void CGtPartsPage::SetMaterialRow(int row, const zzcl& line) {
    // A line without a row in the grid is passed over. Column 0 is not written here; the row
    // number is the caller's to set.
    if (row < 1 || row >= m_zzclGrid.GetRowCount())
        return;
    for (int col = 1; col <= 10; ++col) {
        SetPartsCell(m_zzclGrid, row, col, ComponentLineCellText(line, col));
        RedrawCell(m_zzclGrid, row, col);
    }
}

// Rewrites the numbers from the given row to the end, as is needed after an insertion or removal
// shifts them. A start of 0 or less is raised to 1 to spare the caption row.
void CGtPartsPage::Renumber(CGridCtrl& grid, int from) {
    for (int row = std::max(from, 1); row < grid.GetRowCount(); ++row)
        SetPartsCell(grid, row, 0, RowNumber(row));
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
}

// A negative before appends. With 4 rows, captions included, -1 makes row 4 numbered "4"; before 2
// makes a new row 2 and renumbers the rows below it. Only the grid changes: the caller adds the
// record at the matching place.
void CGtPartsPage::AddNumberedRow(CGridCtrl& grid, int before) {
    const int row = grid.InsertRow(RowNumber(before < 0 ? grid.GetRowCount() : before), before);
    grid.SetRowHeight(row, kPartsRowHeight);
    Renumber(grid, row);
}

void CGtPartsPage::TowerChanged() {
    // Inside a block the change is only noted; OnEndBlockEdit calls again once the block is over.
    if (m_bInBlock) {
        m_bBlockChanged = true;
        return;
    }
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    // The owner view is passed as the sender, and UpdateAllViews skips its sender, so this page is
    // not sent back its own change.
    doc->UpdateAllViews(m_pOwnerView, kHintChildrenChanged, m_pTower);
}

void CGtPartsPage::RedrawCell(CGridCtrl& grid, int row, int col) {
    if (!m_bInBlock)
        grid.RedrawCell(row, col);
}

// A paste or a cut stores many cells, each of which may change the tower: the document is told
// once, when the block ends, so that the block costs its cells and not cells × views.
void CGtPartsPage::OnBeginBlockEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    m_bInBlock = true;
    m_bBlockChanged = false;
    if (header->idFrom != IDC_ZZCL_GRID) {
        // A pasted line changes its component's own fields (its row's columns), never its
        // material lines: the fields are kept, and put back into the same component.
        PasteKeeping keeping;
        // Called for a row, this gives a function that puts the component's present fields back,
        // or null where the row has no component yet. It holds the component itself and not its
        // row number, so rows that shift in between do not matter, but the component must still
        // exist when it is called.
        keeping.row = [this](int row) -> std::function<void()> {
            gj* component = ComponentAt(row);
            if (!component)
                return nullptr;
            return [component, type = component->m_strType, name = component->m_strName,
                    unit = component->m_strUnit, quantity = component->m_fQuantity,
                    remark = component->m_strRemark] {
                component->m_strType = type;
                component->m_strName = name;
                component->m_strUnit = unit;
                component->m_fQuantity = quantity;
                component->m_strRemark = remark;
            };
        };
        return m_componentPaste.BeginBlock(Document(), m_pTower, std::move(keeping));
    }
    // A pasted line changes its own material line only: the line's fields are kept, and put back
    // into the same line.
    gj* component = FocusedComponent();
    // The component is fixed when the block begins, and the line records are kept by pointer, so a
    // later change of focus does not send the old values to another component's lines.
    PasteKeeping keeping;
    keeping.row = [component](int row) -> std::function<void()> {
        if (!component || row < 1 || row > component->m_arrZzcl.GetSize())
            return nullptr;
        zzcl* line = component->m_arrZzcl[row - 1];
        return [line, kept = zzcl(*line)] {
            // CopyFrom is bracketed by reading and rewriting m_nId, so the line keeps the id it
            // has at that moment, whatever the copy does to it.
            const int id = line->m_nId;
            line->CopyFrom(kept);
            line->m_nId = id;
        };
    };
    m_linePaste.BeginBlock(Document(), component, std::move(keeping));
}

// Rows made for pasted lines that were refused go again: the tower grows by the lines it took.
void CGtPartsPage::OnEndBlockEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    CRowPaste& paste = PasteOf(header->idFrom);
    const bool components = header->idFrom == IDC_GJ_GRID;
    CGridCtrl& grid = components ? m_gjGrid : m_zzclGrid;
    // The loop and the Renumber after it count on the rows coming from the highest down: taking 7
    // away before 5 leaves 5 valid, and the last entry is then the lowest row that needs a new
    // number.
    const std::vector<int> refused = paste.RowsToRemove();
    // Taken before rows go, because deleting grid rows may move the focus on which
    // FocusedComponent depends.
    gj* component = components ? nullptr : FocusedComponent();
    for (int row : refused) {
        // The arrays hold plain pointers, so the record is freed here and then its element
        // removed. A row that has no record is skipped, grid row included.
        if (components && ComponentAt(row)) {
            delete m_pTower->m_arrGj[row - 1];
            m_pTower->m_arrGj.RemoveAt(row - 1);
        } else if (!components && LineAt(row)) {
            delete component->m_arrZzcl[row - 1];
            component->m_arrZzcl.RemoveAt(row - 1);
        } else {
            continue;
        }
        grid.DeleteRow(row);
    }
    if (!refused.empty())
        Renumber(grid, refused.back());
    // Cleared before TowerChanged, which would otherwise only note the change again and leave the
    // document untold.
    m_bInBlock = false;
    if (m_bBlockChanged)
        TowerChanged();
    m_bBlockChanged = false;
    paste.EndBlock(m_refusal, *this);
}

void CGtPartsPage::OnUpdate(CView*, LPARAM hint, CObject* record) {
    CLombDoc* doc = Document();
    if (!doc || !m_bSetUp)
        return;
    // The tower shown is about to go. The insert target is dropped while m_pTower is still set, as
    // FocusedComponent finds its component through it; after that the pointer is cleared and both
    // grids are emptied.
    if (hint == kHintRecordRemoving && record && record == m_pTower) {
        if (doc->m_pInsertTarget && doc->m_pInsertTarget == FocusedComponent())
            doc->m_pInsertTarget = nullptr;
        m_pTower = nullptr;
        FillComponents();
        FillMaterials(nullptr);
        return;
    }
    if (hint != kHintRecordAdded)
        return;
    // A line the materials picker appended to the focused component: the lines shown as a fill
    // shows them (numbered, with the captions and widths of a fill), the new one in sight.
    gj* component = FocusedComponent();
    // Only a record that is the last line of the focused component concerns this page; one added
    // anywhere else leaves the grid as it is.
    if (!component || component->m_arrZzcl.GetSize() == 0 ||
        component->m_arrZzcl[component->m_arrZzcl.GetSize() - 1] != record)
        return;
    FillMaterials(component);
    m_zzclGrid.EnsureVisible(m_zzclGrid.GetRowCount() - 1, 1);
}

BOOL CGtPartsPage::OnSetActive() {
    const BOOL active = CPropertyViewPage::OnSetActive();
    PublishInsertTarget(active);
    return active;
}

BOOL CGtPartsPage::OnKillActive() {
    const BOOL left = CPropertyViewPage::OnKillActive();
    // A page that refuses to be left stays active and keeps its component as the insert target.
    if (left)
        PublishInsertTarget(false);
    return left;
}

// With active true the focused component becomes the target, or null when there is none.
void CGtPartsPage::PublishInsertTarget(bool active) {
    CLombDoc* doc = Document();
    if (!doc)
        return;
    gj* focused = FocusedComponent();
    if (active) {
        doc->m_pInsertTarget = focused;
        return;
    }
    // On leaving, the target is cleared only if it is one of this tower's components, so one that
    // belongs elsewhere survives.
    const gt* tower = m_pTower;
    for (int i = 0; tower && doc->m_pInsertTarget && i < tower->m_arrGj.GetSize(); ++i)
        if (doc->m_pInsertTarget == tower->m_arrGj[i])
            doc->m_pInsertTarget = nullptr;
}

// Moving to another component row brings up its material lines. The lines come from the row named
// in the notification, while the insert target is read from the focus cell.
void CGtPartsPage::OnComponentChanged(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    if (record.iRow < 1)
        return;
    FillMaterials(ComponentAt(record.iRow));
    if (m_pOwnerView && m_pOwnerView->GetPage(m_pOwnerView->GetActiveIndex()) == this)
        PublishInsertTarget(true);
}

// Stores one edited cell. The store function reports three outcomes: stored, refused with a
// reason, or neither, in which case the cell is left as it stands.
void CGtPartsPage::OnEndEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    const bool components = header->idFrom == IDC_GJ_GRID;
    CGridCtrl& grid = components ? m_gjGrid : m_zzclGrid;
    const int row = record.iRow;
    const int col = record.iColumn;
    // During a pasted row the cell is gathered and nothing is stored yet; OnEndPasteRow stores the
    // whole row together.
    if ((components ? m_componentPaste : m_linePaste).Gather(grid, row, col))
        return;
    if (row < 1 || !grid.GetModified(row, col))
        return;
    const CString text = grid.GetItemText(row, col);
    CString shown;
    CString refusal;
    bool stored = false;
    if (components) {
        if (gj* component = ComponentAt(row))
            stored = StoreComponentCell(*component, col, text, shown, &refusal);
    } else if (gj* component = FocusedComponent()) {
        if (row <= component->m_arrZzcl.GetSize())
            stored = StoreComponentLineCell(*component->m_arrZzcl[row - 1], col, text, shown, &refusal);
    }
    // Cleared whatever the outcome, so that a later end of editing without typing is not taken for
    // a new change.
    grid.SetModified(FALSE, row, col);
    if (!stored && refusal.IsEmpty())
        return;
    // The store function says what the cell is to show, which may differ from what was typed; the
    // grid is written only when it does.
    if (shown != text) {
        grid.SetItemText(row, col, shown);
        RedrawCell(grid, row, col);
    }
    if (!stored) {
        // Posted and not shown here, so the message box comes up through OnShowRefusal after the
        // grid has finished with this notification.
        m_refusal.Post(*this, refusal);
        *result = -1; // refused
        return;
    }
    TowerChanged();
}

zzcl* CGtPartsPage::LineAt(int row) const {
    const gj* component = FocusedComponent();
    return component && row >= 1 && row <= component->m_arrZzcl.GetSize() ? component->m_arrZzcl[row - 1]
                                                                          : nullptr;
}

// A pasted line is one edit of its component or material line, stored whole or not at all; the
// row then shows what the record holds.
void CGtPartsPage::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMGRIDCTRL& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    // Tells the paste whether the row has a record to take the cells; OnEndPasteRow looks the
    // record up again before it stores.
    if (header->idFrom == IDC_GJ_GRID)
        m_componentPaste.Begin(record, ComponentAt(record.iRow) != nullptr);
    else
        m_linePaste.Begin(record, LineAt(record.iRow) != nullptr);
}

void CGtPartsPage::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = reinterpret_cast<NMGRIDCTRL*>(header)->iRow;
    PastedLineEdit edit;
    if (header->idFrom == IDC_GJ_GRID) {
        const std::vector<PastedCell> cells = m_componentPaste.End(row);
        gj* component = ComponentAt(row);
        if (!component || cells.empty())
            return;
        edit = StorePastedComponent(*component, cells);
        // The whole row is rewritten from the record, so cells of a refused line go back to what
        // the component holds.
        ShowComponentRow(row, *component);
        for (int col = 1; col < 6; ++col)
            RedrawCell(m_gjGrid, row, col);
    } else {
        const std::vector<PastedCell> cells = m_linePaste.End(row);
        zzcl* line = LineAt(row);
        if (!line || cells.empty())
            return;
        edit = StorePastedComponentLine(*line, cells);
        SetMaterialRow(row, *line);
    }
    // Usually inside a block, where this only sets m_bBlockChanged; a row pasted outside one is
    // reported at once.
    if (edit.changed)
        TowerChanged();
    PasteOf(header->idFrom).Stored(row, edit.refusal, row, m_refusal, *this);
}

// Lines pasted past the last row make components or material lines for them, all at the end:
// empty records and their numbered rows, which the lines then fill.
void CGtPartsPage::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    const bool components = header->idFrom == IDC_GJ_GRID;
    CGridCtrl& grid = components ? m_gjGrid : m_zzclGrid;
    // The paste decides how many rows are needed and calls back with that count. The function
    // answers with the rows it made, or 0 and a reason in why.
    PasteOf(header->idFrom).AppendRows(grid.GetRowCount(), record.iRow, record.iColumn,
                                       [&](int count, CString& why) {
        gt* tower = m_pTower;
        gj* component = components ? nullptr : FocusedComponent();
        if (!tower || (!components && !component)) {
            why = components ? "没有选定的杆塔。" : "没有选定的构件：请先在上面的表格中选定构件。";
            return 0;
        }
        // The first new row is the present row count: with 3 records there are 4 rows, so 2 more
        // become rows 4 and 5 and elements 3 and 4. This holds only while rows and records are in
        // step.
        const int first = grid.GetRowCount();
        grid.SetRowCount(first + count);
        for (int row = first; row < first + count; ++row) {
            SetPartsCell(grid, row, 0, RowNumber(row));
            grid.SetRowHeight(row, kPartsRowHeight);
            if (components) {
                auto* added = new gj;
                tower->m_arrGj.Add(added);
                ShowComponentRow(row, *added);
            } else {
                auto* added = new zzcl;
                component->m_arrZzcl.Add(added);
                SetMaterialRow(row, *added);
            }
        }
        TowerChanged();
        return count;
    });
}

// Ctrl+Z in the component's material lines takes the last paste back: the lines it made go, the
// lines it overwrote hold again what they held.
void CGtPartsPage::OnUndoLines(NMHDR*, LRESULT* result) {
    *result = 0;
    gj* component = FocusedComponent();
    std::optional<CPasteUndo> undo = m_linePaste.TakeUndo(Document(), component, m_refusal, *this);
    if (!undo || !component)
        return;
    // From the last made row up, so that each removal leaves the rows still to be removed at their
    // numbers. The overwritten lines are put back only after that.
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row) {
        if (row < 1 || row > component->m_arrZzcl.GetSize())
            continue;
        delete component->m_arrZzcl[row - 1];
        component->m_arrZzcl.RemoveAt(row - 1);
    }
    undo->PutBack();
    // Filled after PutBack, so the grid shows the restored values; row numbers and widths are
    // renewed with it.
    FillMaterials(component);
    TowerChanged();
    undo->Finish();
}

// Ctrl+Z in the components takes the last paste back: the components it made go, the ones it
// overwrote hold again what they held.
void CGtPartsPage::OnUndoComponents(NMHDR*, LRESULT* result) {
    *result = 0;
    gt* tower = m_pTower;
    CLombDoc* doc = Document();
    std::optional<CPasteUndo> undo = m_componentPaste.TakeUndo(doc, tower, m_refusal, *this);
    if (!undo || !tower)
        return;
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row) {
        gj* component = ComponentAt(row);
        if (!component)
            continue;
        // The document must not keep a pointer to a component that is freed just below. Refresh
        // publishes the focused one afterwards if this page is active.
        if (doc && doc->m_pInsertTarget == component)
            doc->m_pInsertTarget = nullptr;
        tower->m_arrGj.RemoveAt(row - 1);
        delete component;
    }
    undo->PutBack();
    Refresh();
    TowerChanged();
    undo->Finish();
}

CRowPaste& CGtPartsPage::PasteOf(UINT_PTR grid) {
    return grid == IDC_GJ_GRID ? m_componentPaste : m_linePaste;
}

LRESULT CGtPartsPage::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

void CGtPartsPage::NewComponent() {
    gt* tower = m_pTower = Tower();
    if (!tower || !m_gjGrid.GetSafeHwnd())
        return;
    // Read before the row is added, when the count equals the new row's index. The tower is taken
    // afresh from the document above, so the component goes to the one that is current now.
    const int row = m_gjGrid.GetRowCount();
    AddNumberedRow(m_gjGrid, -1);
    m_gjGrid.SetItemText(row, 3, "1");
    tower->m_arrGj.Add(new gj);
    TowerChanged();
}

void CGtPartsPage::InsertComponent() {
    gt* tower = m_pTower = Tower();
    const int row = m_gjGrid.GetFocusCell().row;
    if (!tower || row < 1 || row > tower->m_arrGj.GetSize())
        return;
    // The new component goes in front of the focused one: with the focus on row 2 it takes row 2
    // and element 1, and the old one moves to row 3.
    AddNumberedRow(m_gjGrid, row);
    tower->m_arrGj.InsertAt(row - 1, new gj);
    TowerChanged();
}

void CGtPartsPage::DeleteComponent() {
    gt* tower = m_pTower = Tower();
    const int row = m_gjGrid.GetFocusCell().row;
    // Held by pointer from here on, so the steps below act on the component the user was asked
    // about even if deleting its grid row moves the focus.
    gj* component = ComponentAt(row);
    if (!tower || !component)
        return;
    CString question;
    question.Format("请确认：\n\n真的删除当前构件[%s]吗？\n", component->m_strName.c_str());
    if (MessageBox(question, "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CLombDoc* doc = Document();
    if (doc && doc->m_pInsertTarget == component)
        doc->m_pInsertTarget = nullptr;
    m_gjGrid.DeleteRow(row);
    Renumber(m_gjGrid, row);
    tower->m_arrGj.RemoveAt(row - 1);
    delete component;
    // The lower grid still shows lines of the component just freed, so it is emptied.
    FillMaterials(nullptr);
    TowerChanged();
}

void CGtPartsPage::ImportComponent() {
    gt* tower = m_pTower = Tower();
    if (!tower)
        return;
    CFileDialog dialog(TRUE, "gjk", nullptr, OFN_HIDEREADONLY, kComponentFilter, this);
    dialog.m_ofn.lpstrInitialDir = g_strTowerLibDir;
    dialog.SetTitle("导入");
    if (dialog.DoModal() != IDOK)
        return;
    // Owns the component until the tower has it: release comes only after Add, so a failure while
    // reading or adding frees it and leaves the tower without it.
    std::unique_ptr<gj> component;
    try {
        CFile file(dialog.GetPathName().c_str(), CFile::modeRead | CFile::typeBinary);
        component = ReadSideRecord<gj>(file);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return;
    }
    tower->m_arrGj.Add(component.get());
    const gj& added = *component.release();
    if (m_gjGrid.GetSafeHwnd()) {
        // The count before the insertion is the new row's number, and ShowComponentRow then fills
        // that row from the record just added.
        const int row = m_gjGrid.GetRowCount();
        m_gjGrid.InsertRow(RowNumber(row));
        ShowComponentRow(row, added);
    }
    TowerChanged();
}

void CGtPartsPage::ExportComponent() {
    const int row = m_gjGrid.GetFocusCell().row;
    gj* component = ComponentAt(row);
    if (!component)
        return;
    // A component without a name is proposed as "新构件".
    const CString name = m_gjGrid.GetItemText(row, 2);
    ExportSideFile(this, *component, {"gjk", kComponentExportFilter, g_strTowerLibDir},
                   ProposedSideFileName(name).IsEmpty() ? CString("新构件") : name);
}

void CGtPartsPage::NewLine() {
    gj* component = FocusedComponent();
    if (!component || !m_zzclGrid.GetSafeHwnd())
        return;
    // Only the row number is written; the other cells stay blank until they are edited or the
    // lines are filled again.
    AddNumberedRow(m_zzclGrid, -1);
    component->m_arrZzcl.Add(new zzcl);
    TowerChanged();
}

void CGtPartsPage::InsertLine() {
    gj* component = FocusedComponent();
    const int row = m_zzclGrid.GetFocusCell().row;
    if (!component || row < 1 || row > component->m_arrZzcl.GetSize())
        return;
    AddNumberedRow(m_zzclGrid, row);
    component->m_arrZzcl.InsertAt(row - 1, new zzcl);
    TowerChanged();
}

void CGtPartsPage::DeleteLine() {
    gj* component = FocusedComponent();
    const int row = m_zzclGrid.GetFocusCell().row;
    // Checked against the records and not the grid's rows, as the row is used as an index into the
    // array below. No question is asked, unlike for a component.
    if (!component || row < 1 || row > component->m_arrZzcl.GetSize())
        return;
    m_zzclGrid.DeleteRow(row);
    Renumber(m_zzclGrid, row);
    delete component->m_arrZzcl[row - 1];
    component->m_arrZzcl.RemoveAt(row - 1);
    TowerChanged();
}

void CGtPartsPage::AppendLines() {
    gj* component = FocusedComponent();
    if (!component)
        return;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kAppendFilter, this);
    dialog.m_ofn.lpstrInitialDir = g_strMaterialLibDir;
    dialog.SetTitle("追加方式导入");
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    const AppendFile kind = AppendFileOf(path);
    if (kind == AppendFile::none) {
        AfxMessageBox("只能追加装置性材料表(*.zcb)或杆塔构件(*.gjk)文件的材料。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    try {
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        AppendLinesFromFile(*component, file, kind);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
        return;
    }
    FillMaterials(component);
    TowerChanged();
}

void CGtPartsPage::ConvertConcrete() {
    gj* component = FocusedComponent();
    if (!component)
        return;
    CConcreteMortarDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // atof reads the leading number and gives 0 for text without one: "12.5" is 12.5 and an empty
    // box counts as 0.
    auto number = [](const CString& text) { return std::atof(text.c_str()); };
    ConcreteMortarFigures figures;
    figures.concreteVolume = number(dialog.m_strConcreteVolume);
    figures.concreteCement = number(dialog.m_strConcreteUsage[0]);
    figures.concreteSand = number(dialog.m_strConcreteUsage[1]);
    figures.concreteStone = number(dialog.m_strConcreteUsage[2]);
    figures.concreteWater = number(dialog.m_strConcreteUsage[3]);
    figures.mortarVolume = number(dialog.m_strMortarVolume);
    figures.mortarCement = number(dialog.m_strMortarUsage[0]);
    figures.mortarSand = number(dialog.m_strMortarUsage[1]);
    figures.mortarWater = number(dialog.m_strMortarUsage[2]);
    figures.haulWater = dialog.m_bAddWater != 0;
    // Made apart first: lines with a figure they cannot hold are refused, naming the first.
    gj converted;
    // No lines made from the figures means there is nothing to add, and the tower is not marked as
    // changed.
    if (AppendConcreteMortarLines(converted, figures) == 0)
        return;
    // All lines are checked before any reaches the component, so one figure out of range refuses
    // the whole conversion and no partial set is left behind.
    for (int i = 0; i < converted.m_arrZzcl.GetSize(); ++i) {
        const zzcl& line = *converted.m_arrZzcl[i];
        const CString beyond = MaterialLineFigureBeyondRange(line);
        if (beyond.IsEmpty())
            continue;
        CString name = line.m_strName;
        name.Trim();
        // A quantity out of range is passed as an empty figure name; other figures are passed by
        // their own name.
        MessageBox(FigureBeyondRangeText(name, beyond == "数量" ? CString() : beyond), nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    component->AppendComponentMaterials(converted);
    FillMaterials(component);
    TowerChanged();
}
