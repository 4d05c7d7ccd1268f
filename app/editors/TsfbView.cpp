/*
 * Runs the form that edits the document's current earthwork table: its name, its remark and a grid
 * of its items. Row r of the grid stands for item r - 1, so whatever adds or removes one has to do
 * the same to the other. Edits of the items end in Changed(), which marks the document, tells the
 * other views and checks the table against the towers again; during a paste this waits until the
 * block ends. Generating and updating rebuild items from the towers and then refill the grid.
 * Refused input is reported through a posted message, after the grid's notification has returned.
 */
#include "app/editors/TsfbView.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/editors/EarthworkGrid.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/StaleBanner.h"
#include "app/editors/TableChoiceDlg.h"
#include "app/grid/GridFramework.h"
#include "app/model/EarthworkTables.h"
#include "app/model/GeneratedEarthworkTables.h"
#include "app/model/GeneratedTables.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <optional>
#include <vector>


namespace {

// Every tower unmarked: a generation takes only the towers ticked for it.
void ClearTowerMarks(CLombDoc& doc) {
    for (int i = 0; i < doc.m_arrGt.GetSize(); ++i)
        doc.m_arrGt[i]->m_bSelected = 0;
}

} // namespace

IMPLEMENT_DYNCREATE(TsfbView, CResizableFormView)

BEGIN_MESSAGE_MAP(TsfbView, CResizableFormView)
ON_EN_CHANGE(IDC_TSFB_NAME, &TsfbView::OnNameChange)
ON_EN_CHANGE(IDC_TSFB_REMARK, &TsfbView::OnRemarkChange)
ON_NOTIFY(LVN_ENDLABELEDITA, IDC_TSFB_GRID, &TsfbView::OnEndEdit)
ON_NOTIFY(GVN_BEGINPASTEROW, IDC_TSFB_GRID, &TsfbView::OnBeginPasteRow)
ON_NOTIFY(GVN_ENDPASTEROW, IDC_TSFB_GRID, &TsfbView::OnEndPasteRow)
ON_NOTIFY(GVN_APPENDROWS, IDC_TSFB_GRID, &TsfbView::OnAppendRows)
ON_NOTIFY(GVN_BEGINBLOCKEDIT, IDC_TSFB_GRID, &TsfbView::OnBeginBlockEdit)
ON_NOTIFY(GVN_ENDBLOCKEDIT, IDC_TSFB_GRID, &TsfbView::OnEndBlockEdit)
ON_NOTIFY(GVN_UNDO, IDC_TSFB_GRID, &TsfbView::OnUndo)
ON_BN_CLICKED(IDC_TSFB_NEW, &TsfbView::NewItem)
ON_BN_CLICKED(IDC_TSFB_INSERT, &TsfbView::InsertItem)
ON_BN_CLICKED(IDC_TSFB_DELETE, &TsfbView::DeleteItem)
ON_BN_CLICKED(IDC_TSFB_APPEND, &TsfbView::AppendFile)
ON_BN_CLICKED(IDC_TSFB_GENERATE, &TsfbView::Generate)
ON_BN_CLICKED(IDC_TSFB_STALE_UPDATE, &TsfbView::UpdateFromTowers)
ON_MESSAGE(CDeferredMessage::kShow, &TsfbView::OnShowRefusal)
END_MESSAGE_MAP()

TsfbView::TsfbView() : CResizableFormView(IDD_TSFB_VIEW) {}

// Null without a document or with one of another class, so callers test the result.
CLombDoc* TsfbView::Document() const {
    return dynamic_cast<CLombDoc*>(GetDocument());
}

void TsfbView::DoDataExchange(CDataExchange* dx) {
    CResizableFormView::DoDataExchange(dx);
    DDX_GridCtrl(dx, int(IDC_TSFB_GRID), m_grid);
}

// The anchors take the controls where the form's template puts them, at the form's own size;
// the layout then fits them to the view.
void TsfbView::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    // The grid must have its window before it can be anchored, and an attached layout is left
    // alone so that a repeated initial update does not anchor the controls twice.
    if (m_grid.GetSafeHwnd() && !m_layout.IsAttached()) {
        AddAnchor(m_grid.GetSafeHwnd(), TOP_LEFT, BOTTOM_RIGHT);
        AddAnchor(IDC_TSFB_REMARK, TOP_LEFT, TOP_RIGHT);
        for (unsigned id : {IDC_TSFB_NEW, IDC_TSFB_INSERT, IDC_TSFB_DELETE, IDC_TSFB_APPEND,
                            IDC_TSFB_GENERATE})
            AddAnchor(id, BOTTOM_LEFT);
        AddAnchor(IDC_TSFB_STALE_TEXT, BOTTOM_LEFT, BOTTOM_RIGHT);
        AddAnchor(IDC_TSFB_STALE_UPDATE, BOTTOM_RIGHT);
    }
    ResizeParentToFit(TRUE);
    ArrangeLayout();
    Refresh();
}

void TsfbView::Refresh() {
    CLombDoc* doc = Document();
    // The pointer is borrowed from the document and taken before the window test, so it is right
    // even while the form has no window. It is null when no table is current, which the handlers
    // test for.
    m_pTable = doc ? doc->m_pCurTsfb : nullptr;
    if (!m_hWnd)
        return;
    // Setting the text of an edit control sends EN_CHANGE at once. The flag tells OnNameChange()
    // and OnRemarkChange() that this is a fill and not typing.
    m_bShowing = true;
    SetDlgItemText(int(IDC_TSFB_NAME), m_pTable ? m_pTable->m_strName : CString());
    SetDlgItemText(int(IDC_TSFB_REMARK), m_pTable ? m_pTable->m_strRemark : CString());
    m_bShowing = false;
    ShowStaleness();
    if (!m_grid.GetSafeHwnd())
        return;
    // Without a table the grid is filled from an empty list, which clears the rows of the table
    // shown before.
    const EarthworkItems none;
    FillEarthworkGrid(m_grid, m_pTable ? m_pTable->m_arrTsf : none);
}

void TsfbView::ShowStaleness() {
    CLombDoc* doc = Document();
    if (!m_hWnd)
        return;
    // Left at its defaults when there is no document or table, so the banner is still set and does
    // not keep an earlier table's text.
    EarthworkTableCheck check;
    if (doc && m_pTable)
        check = CheckEarthworkTable(*m_pTable, *doc);
    ShowStaleBanner(*this, IDC_TSFB_STALE_TEXT, IDC_TSFB_STALE_UPDATE,
                    EarthworkTableStaleText(check));
    // A block of a tower no longer in the estimate is only said: nothing is left to update it from.
    if (!check.Updatable())
        if (CWnd* update = GetDlgItem(int(IDC_TSFB_STALE_UPDATE)))
            update->ShowWindow(SW_HIDE);
}

void TsfbView::OnUpdate(CView*, LPARAM hint, CObject* record) {
    if (hint == kHintEverything) {
        Refresh();
        return;
    }
    if (hint == kHintRecordRemoving && record && record == m_pTable) {
        CLombDoc* doc = Document();
        // The document's pointer has to go first: Refresh() takes m_pTable from it and would
        // otherwise pick up the record being removed again.
        if (doc && doc->m_pCurTsfb == m_pTable)
            doc->m_pCurTsfb = nullptr;
        Refresh();
    }
}

void TsfbView::Changed() {
    // A pasted block may come here once per line, so only the fact is noted. OnEndBlockEdit()
    // calls again after lowering m_bInBlock.
    if (m_bInBlock) {
        m_bBlockChanged = true;
        return;
    }
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    // The sender is passed over by UpdateAllViews(), so this form brings its own banner up to date
    // below.
    doc->UpdateAllViews(this, kHintChildrenChanged, m_pTable);
    ShowStaleness();
}

void TsfbView::OnNameChange() {
    if (m_bShowing || !m_pTable)
        return;
    CString text;
    GetDlgItemText(int(IDC_TSFB_NAME), text);
    // EN_CHANGE also comes when the text ends up the same; the document must not count as modified
    // then.
    if (text == m_pTable->m_strName)
        return;
    m_pTable->m_strName = text;
    // The table's node carries its name and is retitled as the user types. A name edit does not go
    // through Changed(), so the other views get no hint and the table is not checked again.
    if (CViewHost* host = FindViewHost(this))
        host->RetitleNode(m_pTable);
    if (CLombDoc* doc = Document())
        doc->SetModifiedFlag(TRUE);
}

void TsfbView::OnRemarkChange() {
    if (m_bShowing || !m_pTable)
        return;
    CString text;
    GetDlgItemText(int(IDC_TSFB_REMARK), text);
    if (text == m_pTable->m_strRemark)
        return;
    m_pTable->m_strRemark = text;
    if (CLombDoc* doc = Document())
        doc->SetModifiedFlag(TRUE);
}

void TsfbView::OnEndEdit(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& cell = *reinterpret_cast<NMGRIDCTRL*>(header);
    // Within a pasted row the cell is only collected; OnEndPasteRow() stores the row's cells
    // together.
    if (m_paste.Gather(m_grid, cell.iRow, cell.iColumn))
        return;
    CString refusal;
    if (m_pTable && OnEarthworkEndEdit(m_grid, cell.iRow, cell.iColumn, m_pTable->m_arrTsf, nullptr, &refusal))
        Changed();
    if (refusal.IsEmpty())
        return;
    // Posted, not shown here, because a message box would open while the grid is still ending its
    // edit.
    m_refusal.Post(*this, refusal);
    *result = -1; // refused
}

// A pasted line is one edit of its item, stored whole or not at all.
void TsfbView::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMGRIDCTRL& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    const int row = record.iRow;
    // The flag says whether the row has an item to store into. With 3 items, rows 1 to 3 do; row 0
    // and row 4 do not.
    m_paste.Begin(record, m_pTable && row >= 1 && row <= m_pTable->m_arrTsf.GetSize());
}

void TsfbView::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = reinterpret_cast<NMGRIDCTRL*>(header)->iRow;
    const std::vector<PastedCell> cells = m_paste.End(row);
    // No cells means nothing was gathered for this row, so there is neither an edit nor a refusal
    // to report.
    if (!m_pTable || cells.empty())
        return;
    const PastedLineEdit edit = StorePastedEarthworkRow(m_grid, row, cells, m_pTable->m_arrTsf, nullptr);
    if (edit.changed)
        Changed();
    m_paste.Stored(row, edit.refusal, row, m_refusal, *this);
}

// Lines pasted past the last row make items for them at the end, which they then fill.
void TsfbView::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const auto& record = *reinterpret_cast<NMGRIDCTRL*>(header);
    // The callback makes the rows asked for and returns how many it really made, 0 without a
    // table. Changed() only sets the flag if a block is open.
    m_paste.AppendRows(m_grid.GetRowCount(), record.iRow, record.iColumn, [&](int count, CString&) {
        if (!m_pTable)
            return 0;
        const int made = AppendEarthworkRows(m_grid, m_pTable->m_arrTsf, count, nullptr);
        if (made > 0)
            Changed();
        return made;
    });
}

// A paste stores many items: the document is told once, when it ends.
void TsfbView::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    m_bInBlock = true;
    m_bBlockChanged = false;
    // What the items hold is kept now, before the first pasted line is stored, because OnUndo()
    // has to put it back.
    if (m_pTable)
        m_paste.BeginBlock(Document(), m_pTable, KeepPastedEarthworkItems(m_pTable->m_arrTsf));
    else
        m_paste.BeginBlock();
}

// Items made for pasted lines that were refused go again: the table grows by the lines it took.
void TsfbView::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    // Refused rows go before Changed() is called, so the other views see the table at its final
    // length.
    if (m_pTable)
        RemoveEarthworkRows(m_grid, m_pTable->m_arrTsf, m_paste.RowsToRemove());
    // Lowered before Changed(), which would otherwise just set m_bBlockChanged again and leave the
    // document unmarked.
    m_bInBlock = false;
    if (m_bBlockChanged)
        Changed();
    m_bBlockChanged = false;
    m_paste.EndBlock(m_refusal, *this);
}

// Ctrl+Z takes the last paste back: the items it made go, the items it overwrote hold again what
// they held.
void TsfbView::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    // Document and table are handed over along with the request; an empty result means there is
    // nothing to take back here.
    std::optional<CPasteUndo> undo = m_paste.TakeUndo(Document(), m_pTable, m_refusal, *this);
    if (!undo || !m_pTable)
        return;
    TakeBackEarthworkPaste(m_grid, m_pTable->m_arrTsf, *undo);
    Changed();
    undo->Finish();
}

LRESULT TsfbView::OnShowRefusal(WPARAM, LPARAM) {
    // Answers the message that m_refusal.Post() queued from the edit and paste handlers.
    m_refusal.Show(*this);
    return 0;
}

void TsfbView::NewItem() {
    if (!m_pTable || !m_grid.GetSafeHwnd())
        return;
    UpdateData(TRUE);
    // The grid goes first, and if it makes no row no item is added, so rows and items stay in
    // step. The -1 asks for a row at the end, where Add() puts the item.
    if (InsertEarthworkRow(m_grid, -1) < 1)
        return;
    m_pTable->m_arrTsf.Add(new tsf);
    Changed();
}

// Not before the first data row: the rows above are the captions.
void TsfbView::InsertItem() {
    const int row = m_grid.GetFocusCell().row;
    if (!m_pTable || !m_grid.GetSafeHwnd() || row < 2 || row > m_pTable->m_arrTsf.GetSize())
        return;
    if (InsertEarthworkRow(m_grid, row) < 1)
        return;
    // With the focus on row 4 the new item takes index 3, and the item that was there moves on to
    // row 5.
    m_pTable->m_arrTsf.InsertAt(row - 1, new tsf);
    Changed();
}

// Every item is the table's own: the removed one is destroyed. A row of a tower's volumes says
// which tower and what the form will no longer print.
void TsfbView::DeleteItem() {
    const int row = m_grid.GetFocusCell().row;
    if (!m_pTable || row < 1 || row > m_pTable->m_arrTsf.GetSize())
        return;
    CString lost;
    // The check is made afresh for this question. An empty text means there is nothing particular
    // to warn of, and the plain question is asked.
    if (CLombDoc* doc = Document())
        lost = EarthworkRowDeletionText(*m_pTable, CheckEarthworkTable(*m_pTable, *doc), row - 1);
    const CString question = lost.IsEmpty() ? CString("请确认：真的删除当前行吗？")
                                            : "请确认：" + lost + "。\n真的删除当前行吗？";
    if (MessageBox(question, "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteEarthworkRow(m_grid, row);
    // Destroyed before its slot is removed, since the slot holds the pointer. Row 5 is item 4.
    delete m_pTable->m_arrTsf[row - 1];
    m_pTable->m_arrTsf.RemoveAt(row - 1);
    Changed();
}

void TsfbView::AppendFile() {
    if (!m_pTable || !AppendEarthworkFile(this, m_pTable->m_arrTsf))
        return;
    // The file's items were added to the table without rows, so the whole grid is filled again.
    if (m_grid.GetSafeHwnd())
        FillEarthworkGrid(m_grid, m_pTable->m_arrTsf);
    Changed();
}

void TsfbView::Generate() {
    CLombDoc* doc = Document();
    if (!doc || !m_pTable)
        return;
    // The marks sit on the document's towers and outlast the dialog, so they are cleared before it
    // opens and again on both ways out.
    ClearTowerMarks(*doc);
    CEarthworkTowerDlg dialog(doc, this);
    if (dialog.DoModal() != IDOK) {
        ClearTowerMarks(*doc);
        return;
    }
    // The ticked towers are copied out in document order, which frees the marks at once; from here
    // on only this list counts.
    std::vector<const gt*> ticked;
    for (int i = 0; i < doc->m_arrGt.GetSize(); ++i)
        if (doc->m_arrGt[i]->m_bSelected)
            ticked.push_back(doc->m_arrGt[i]);
    ClearTowerMarks(*doc);
    // Taken before the table changes, because both branches ask it what the present items hold.
    const EarthworkTableCheck check = CheckEarthworkTable(*m_pTable, *doc);
    std::vector<const gt*> replaced;
    if (dialog.m_nMode == 0) {
        // What the ticked towers do not give again goes with the items: said first, and Cancel
        // keeps the table.
        const std::vector<CString> lost = EarthworkTableTypedData(*m_pTable, check, ticked);
        if (!lost.empty() && MessageBox(RegenerateQuestion(lost), "生成土石方量表",
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        // `replaced` stays empty on this path, so the loop below adds every ticked tower to the
        // emptied table.
        m_pTable->DetachItems();
    } else {
        // Towers the table holds already: appending them again would count their volumes twice.
        const std::vector<const gt*> held = HeldTowers(check, ticked);
        if (!held.empty()) {
            std::vector<CString> named;
            for (const gt* tower : held)
                named.push_back(HeldTowerText(check, *tower));
            const int answer = MessageBox(
                GenerateAgainQuestion("杆塔", "土石方量", named, TowerBlocksReplacements(*m_pTable, check, held)),
                "生成土石方量表", MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer == IDCANCEL)
                return;
            // Yes remakes the held blocks in place and the loop below skips them; No leaves
            // `replaced` empty, so they are appended once more. With A, B and C ticked and B held,
            // Yes remakes B and appends A and C, while No appends all three.
            if (answer == IDYES) {
                RemakeTowerBlocks(*m_pTable, check, held);
                replaced = held;
            }
        }
    }
    for (const gt* tower : ticked)
        if (std::find(replaced.begin(), replaced.end(), tower) == replaced.end())
            m_pTable->AddTowerEarthwork(*tower, FALSE);
    // The items were changed without the grid, so it is refilled before the other views are told.
    Refresh();
    Changed();
}

void TsfbView::UpdateFromTowers() {
    CLombDoc* doc = Document();
    if (!doc || !m_pTable)
        return;
    const EarthworkTableCheck check = CheckEarthworkTable(*m_pTable, *doc);
    // Towers or items may have changed since the banner was drawn. If nothing can be updated now,
    // only the banner is corrected.
    if (!check.Updatable()) {
        ShowStaleness();
        return;
    }
    // The question and the update work from the same check, so the user confirms the replacements
    // that are then made. With nothing to replace, no question is asked.
    const std::vector<CString> replaced = EarthworkTableReplacements(*m_pTable, check);
    if (!replaced.empty() && MessageBox(UpdateQuestion(replaced), kUpdateEarthworkCommand,
                                        MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    UpdateEarthworkTable(*m_pTable, check);
    Refresh();
    Changed();
}
