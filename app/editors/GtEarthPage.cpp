/*
 * Shows one tower's earthwork items in a grid and writes edits, pastes, inserts, deletions and
 * imports straight into the tower's m_arrTsf. Grid row n stands for array index n - 1, so the two
 * must grow and shrink together. Stored changes end in TowerChanged, which marks the document
 * modified and tells its views; while a block is being pasted it only takes a note, and
 * OnEndBlockEdit makes the one real call. m_pTower is borrowed from the document and is dropped in
 * OnUpdate before the tower goes.
 */
#include "app/editors/GtEarthPage.h"

#include "app/common/UpdateHints.h"
#include "app/editors/EarthworkGrid.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/StaleBanner.h"
#include "app/model/EarthworkTables.h"
#include "app/model/GeneratedTables.h"
#include "app/model/GeneratedTowerFigures.h"
#include "app/model/LombDoc.h"
#include "app/model/SideFiles.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"

#include "platform/base/File.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/WinApp.h"

#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* kTowerEarthExportFilter = "土石方计算表 (*.tfb)|*.tfb||";

// The file's name without its folder and extension: what an exported table is called, so that a
// file handed on does not carry the user's folders.
CString TableNameOfPath(const CString& path) {
    // "/plans/North.v2.tfb" gives "North.v2": the last slash and the last dot after it decide.
    const std::string text = path.c_str();
    const size_t slash = text.find_last_of('/');
    std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // A dot in first place is part of the name, so ".tfb" stays whole instead of becoming empty.
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return CString(name.c_str());
}

} // namespace

BEGIN_MESSAGE_MAP(CGtEarthPage, CPropertyViewPage)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_GT_EARTH_GRID, &CGtEarthPage::OnEndEdit)
ON_NOTIFY(GVN_BEGINPASTEROW, IDC_GT_EARTH_GRID, &CGtEarthPage::OnBeginPasteRow)
ON_NOTIFY(GVN_ENDPASTEROW, IDC_GT_EARTH_GRID, &CGtEarthPage::OnEndPasteRow)
ON_NOTIFY(GVN_APPENDROWS, IDC_GT_EARTH_GRID, &CGtEarthPage::OnAppendRows)
ON_NOTIFY(GVN_BEGINBLOCKEDIT, IDC_GT_EARTH_GRID, &CGtEarthPage::OnBeginBlockEdit)
ON_NOTIFY(GVN_ENDBLOCKEDIT, IDC_GT_EARTH_GRID, &CGtEarthPage::OnEndBlockEdit)
ON_NOTIFY(GVN_UNDO, IDC_GT_EARTH_GRID, &CGtEarthPage::OnUndo)
ON_BN_CLICKED(IDC_GT_EARTH_NEW, &CGtEarthPage::NewItem)
ON_BN_CLICKED(IDC_GT_EARTH_INSERT, &CGtEarthPage::InsertItem)
ON_BN_CLICKED(IDC_GT_EARTH_DELETE, &CGtEarthPage::DeleteItem)
ON_BN_CLICKED(IDC_GT_EARTH_IMPORT, &CGtEarthPage::ImportItems)
ON_BN_CLICKED(IDC_GT_EARTH_EXPORT, &CGtEarthPage::ExportItems)
ON_BN_CLICKED(IDC_GT_EARTH_STALE_UPDATE, &CGtEarthPage::UpdateToBaseCount)
ON_MESSAGE(CDeferredMessage::kShow, &CGtEarthPage::OnShowRefusal)
END_MESSAGE_MAP()

CGtEarthPage::CGtEarthPage() : CPropertyViewPage(IDD_GT_EARTH_PAGE) {}

// Null when the page has no owner view or the view's document is of another class; Refresh and
// TowerChanged both test for it.
CLombDoc* CGtEarthPage::Document() const {
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

BOOL CGtEarthPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    RECT client;
    GetClientRect(&client);
    // Zeroed, so that without the button the grid still gets a defined top, 6 pixels down.
    RECT buttons{};
    if (CWnd* first = GetDlgItem(int(IDC_GT_EARTH_NEW))) {
        first->GetWindowRect(&buttons);
        // GetWindowRect answers in screen coordinates, while the grid is placed in the page's own.
        ScreenToClient(&buttons);
    }
    // A button ending at 30 in a page 400 wide puts the grid's top at 36 and its sides at 4 and
    // 396.
    const RECT area{client.left + 4, buttons.bottom + 6, client.right - 4, client.bottom - 4};
    // The page lives on without a grid, which is why other methods test GetSafeHwnd before they
    // fill it.
    if (!m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, area, m_hWnd, IDC_GT_EARTH_GRID))
        return TRUE;
    AddSzControl(m_grid.GetSafeHwnd(), mdResize, mdResize);
    AddSzControl(IDC_GT_EARTH_STALE_TEXT, mdResize, mdNone);
    AddSzControl(IDC_GT_EARTH_STALE_UPDATE, mdRepos, mdNone);
    // No tower is known yet; its rows come with Refresh, called from OnInitialUpdate.
    FillEarthworkGrid(m_grid, EarthworkItems());
    return TRUE;
}

void CGtEarthPage::OnInitialUpdate() {
    CPropertyViewPage::OnInitialUpdate();
    Refresh();
}

void CGtEarthPage::Refresh() {
    CLombDoc* doc = Document();
    // Read once and kept, so Refresh has to run again whenever the document's current tower
    // becomes another one.
    m_pTower = doc ? doc->m_pCurGt : nullptr;
    ShowStaleness();
    if (!m_grid.GetSafeHwnd())
        return;
    // An empty list in place of a missing tower clears the rows of the one shown before.
    const EarthworkItems none;
    FillEarthworkGrid(m_grid, m_pTower ? m_pTower->m_arrTsf : none);
}

BOOL CGtEarthPage::OnSetActive() {
    const BOOL active = CPropertyViewPage::OnSetActive();
    // Without a tower there is nothing to fill again: Refresh and OnUpdate have already emptied
    // the grid.
    if (m_pTower && m_grid.GetSafeHwnd())
        FillEarthworkGrid(m_grid, m_pTower->m_arrTsf);
    ShowStaleness();
    return active;
}

void CGtEarthPage::ShowStaleness() {
    // Without a tower the banner gets an empty text, as there is nothing to report.
    if (m_hWnd)
        ShowStaleBanner(*this, IDC_GT_EARTH_STALE_TEXT, IDC_GT_EARTH_STALE_UPDATE,
                        m_pTower ? TowerEarthworkStaleText(*m_pTower) : CString());
}

void CGtEarthPage::UpdateToBaseCount() {
    if (!m_pTower)
        return;
    // Collected before anything is written. The question names what would be replaced; when the
    // list is empty the update runs without asking.
    const std::vector<CString> replaced = TowerEarthworkReplacements(*m_pTower);
    if (!replaced.empty() && MessageBox(UpdateQuestion(replaced), kUpdateTowerEarthworkCommand,
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    UpdateTowerEarthwork(*m_pTower);
    if (m_grid.GetSafeHwnd())
        FillEarthworkGrid(m_grid, m_pTower->m_arrTsf);
    TowerChanged();
}

void CGtEarthPage::OnUpdate(CView*, LPARAM hint, CObject* record) {
    // The test for null keeps a hint without a record from matching a page that has no tower.
    if (hint != kHintRecordRemoving || !record || record != m_pTower)
        return;
    // Cleared first, so that neither the banner nor the grid reads from a tower that is being
    // removed.
    m_pTower = nullptr;
    ShowStaleness();
    if (m_grid.GetSafeHwnd())
        FillEarthworkGrid(m_grid, EarthworkItems());
}

void CGtEarthPage::TowerChanged() {
    // A paste of 20 lines comes through here up to 20 times, yet the document and the views hear
    // of it once, from OnEndBlockEdit.
    if (m_bInBlock) {
        m_bBlockChanged = true;
        return;
    }
    ShowStaleness();
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    // The owner view is named as the sender, which UpdateAllViews leaves out: this page has
    // already brought itself up to date.
    doc->UpdateAllViews(m_pOwnerView, kHintChildrenChanged, m_pTower);
}

void CGtEarthPage::OnEndEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& cell = *reinterpret_cast<NMGRIDCTRL*>(header);
    // A cell of a line being pasted is only gathered here; OnEndPasteRow stores the line when all
    // its cells are in.
    if (m_paste.Gather(m_grid, cell.iRow, cell.iColumn))
        return;
    if (!m_pTower)
        return;
    CString refusal;
    if (OnEarthworkEndEdit(m_grid, cell.iRow, cell.iColumn, m_pTower->m_arrTsf, m_pTower, &refusal))
        TowerChanged();
    if (refusal.IsEmpty())
        return;
    m_refusal.Post(*this, refusal);
    *result = -1; // refused
}

// A pasted line is one edit of its item, stored whole or not at all.
void CGtEarthPage::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMGRIDCTRL& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    const int row = record.iRow;
    // Tells the paste whether the row has an item to fill: with 3 items, rows 1 to 3 have one, row
    // 0 and row 4 do not.
    m_paste.Begin(record, m_pTower && row >= 1 && row <= m_pTower->m_arrTsf.GetSize());
}

void CGtEarthPage::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = reinterpret_cast<NMGRIDCTRL*>(header)->iRow;
    // Ended before the tower is tested, so the gathering is closed for this row even when nothing
    // can be stored.
    const std::vector<PastedCell> cells = m_paste.End(row);
    if (!m_pTower || cells.empty())
        return;
    const PastedLineEdit edit = StorePastedEarthworkRow(m_grid, row, cells, m_pTower->m_arrTsf, m_pTower);
    if (edit.changed)
        TowerChanged();
    // Reported whether or not the line changed anything, since a refused line also has to be
    // accounted for when the block ends.
    m_paste.Stored(row, edit.refusal, row, m_refusal, *this);
}

// Lines pasted past the last row make items for them at the end, which they then fill.
void CGtEarthPage::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    // The callback answers with the number of rows really made, which may be 0 without a tower;
    // TowerChanged runs only when there are some.
    m_paste.AppendRows(m_grid.GetRowCount(), record.iRow, record.iColumn, [&](int count, CString&) {
        if (!m_pTower)
            return 0;
        const int made = AppendEarthworkRows(m_grid, m_pTower->m_arrTsf, count, m_pTower);
        if (made > 0)
            TowerChanged();
        return made;
    });
}

// A paste stores many items: the document is told once, when it ends.
void CGtEarthPage::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    m_bInBlock = true;
    // Starts from false, so that only changes made within this block count at its end.
    m_bBlockChanged = false;
    // The items are kept before the first cell is stored, as OnUndo later needs what they held
    // then. Without a tower the block begins with nothing kept.
    if (m_pTower)
        m_paste.BeginBlock(Document(), m_pTower, KeepPastedEarthworkItems(m_pTower->m_arrTsf));
    else
        m_paste.BeginBlock();
}

// Items made for pasted lines that were refused go again: the table grows by the lines it took.
void CGtEarthPage::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    // The rows to remove are asked for while the block is still open, before EndBlock closes it.
    if (m_pTower)
        RemoveEarthworkRows(m_grid, m_pTower->m_arrTsf, m_paste.RowsToRemove());
    // Must be cleared before TowerChanged, which would otherwise only set the note again and tell
    // nobody.
    m_bInBlock = false;
    if (m_bBlockChanged)
        TowerChanged();
    m_bBlockChanged = false;
    m_paste.EndBlock(m_refusal, *this);
}

// Ctrl+Z takes the last paste back: the items it made go, the items it overwrote hold again what
// they held.
void CGtEarthPage::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    // Without a value there is no paste to take back for this tower, and the items stay as they
    // are.
    std::optional<CPasteUndo> undo = m_paste.TakeUndo(Document(), m_pTower, m_refusal, *this);
    if (!undo || !m_pTower)
        return;
    TakeBackEarthworkPaste(m_grid, m_pTower->m_arrTsf, *undo);
    TowerChanged();
    undo->Finish();
}

LRESULT CGtEarthPage::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

// The callers make sure that m_pTower is set, as it is used here untested. A row number inserts
// before that row; -1, from NewItem, adds at the end.
void CGtEarthPage::AddItem(int before) {
    gt& tower = *m_pTower;
    // Held by the pointer until the array has it, so a grid that makes no row leaves nothing
    // behind.
    auto item = std::make_unique<tsf>();
    item->m_strSoil = tower.m_strGeology;
    item->m_nBaseCount = tower.m_nBaseCount;
    const int row = InsertEarthworkRow(m_grid, before);
    if (row < 1)
        return;
    // Row 3 goes to index 2, keeping grid and array in step.
    tower.m_arrTsf.InsertAt(row - 1, item.get());
    // Released only after InsertAt has returned; from here on the tower's array owns the item, and
    // DeleteItem deletes it from there.
    RefreshEarthworkRow(m_grid, row, *item.release());
    TowerChanged();
}

void CGtEarthPage::NewItem() {
    if (!m_pTower || !m_grid.GetSafeHwnd())
        return;
    UpdateData(TRUE);
    AddItem(-1);
}

void CGtEarthPage::InsertItem() {
    const int row = m_grid.GetFocusCell().row;
    // The focus may be on no row or outside the items, and then there is no item to insert before.
    if (!m_pTower || row < 1 || row > m_pTower->m_arrTsf.GetSize())
        return;
    AddItem(row);
}

void CGtEarthPage::DeleteItem() {
    const int row = m_grid.GetFocusCell().row;
    if (!m_pTower || row < 1 || row > m_pTower->m_arrTsf.GetSize())
        return;
    if (MessageBox("请确认：\n\n真的删除当前行吗？\n", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteEarthworkRow(m_grid, row);
    // The array holds plain pointers, so the item is deleted by hand before its slot is removed;
    // row 1 is index 0.
    delete m_pTower->m_arrTsf[row - 1];
    m_pTower->m_arrTsf.RemoveAt(row - 1);
    TowerChanged();
}

void CGtEarthPage::ImportItems() {
    if (!m_pTower || !AppendEarthworkFile(this, m_pTower->m_arrTsf))
        return;
    // The import adds to the array behind the grid's back, so the grid is filled again before the
    // others are told.
    Refresh();
    TowerChanged();
}

void CGtEarthPage::ExportItems() {
    if (!m_pTower)
        return;
    // Only a proposal, made of the tower's name and a fixed ending; the user may choose another
    // name, and the table is then called after the chosen file.
    const CString proposed = ProposedSideFileName(m_pTower->m_strName + "土石方量表");
    CFileDialog dialog(FALSE, "tfb", proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kTowerEarthExportFilter, this);
    dialog.m_ofn.lpstrInitialDir = g_strEarthworkDir;
    dialog.SetTitle("导出");
    if (dialog.DoModal() != IDOK)
        return;
    // A table that lends the tower's items for the write and gives them back however it ends.
    tsfb table(0, TableNameOfPath(dialog.GetPathName()));
    // Copies pointers, not items: until the list is emptied, table and tower point at the same
    // objects.
    table.m_arrTsf.Append(m_pTower->m_arrTsf);
    // Declared after the table and therefore destroyed before it, also when an exception leaves
    // the function. By the time the table goes, its list is empty and the items belong to the
    // tower alone.
    struct GiveBack {
        tsfb& table;
        ~GiveBack() { table.m_arrTsf.RemoveAll(); }
    } giveBack{table};
    try {
        // A failed write is told to the user and changes nothing in the tower.
        WriteSideFile(dialog.GetPathName(), table);
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
    }
}
