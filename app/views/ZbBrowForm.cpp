/*
 * Shows the document's sub-projects as the rows of a grid and lets them be edited, pasted,
 * dragged, exported and imported. Many grid notifications are only unwrapped here and handed to
 * COutlineList, while the other methods supply what is particular to sub-projects. A grid row is
 * an index into the document's m_arrZxm; no second list is kept, so the grid has to be refreshed
 * when the list changes elsewhere. RowsChanging and RowsChanged bracket a change of the list and
 * share m_listEdit. Messages for the user gather in m_refusal and come up through a window
 * message.
 */
#include "app/views/ZbBrowForm.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/ExchangeDialogs.h"
#include "app/common/NodeLook.h"
#include "app/common/ObjectTransfer.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/grid/GridLayout.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/model/SystemData.h"
#include "app/views/BudgetExchange.h"
#include "app/views/OutlineRules.h"
#include "app/views/GridDrops.h"
#include "app/views/SharedNameNotice.h"
#include "app/views/ViewsIds.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/WinApp.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr COLORREF kTotalBackground = RGB(200, 250, 250);
constexpr COLORREF kColumnBackground = RGB(227, 227, 227);
constexpr COLORREF kExcludedSubProjectBackground = RGB(205, 205, 205);
constexpr COLORREF kSummaryGreyText = RGB(128, 128, 128);

// Valid only for notifications of the grid, whose record starts with the common NMHDR header.
NMVGRID& SummaryRecord(NMHDR* header) { return *reinterpret_cast<NMVGRID*>(header); }

bool IsColumnAmount(const CString& field) {
    return field == "建筑" || field == "设备" || field == "安装" || field == "其它";
}

} // namespace

IMPLEMENT_DYNCREATE(ZbBrowForm, CResizableFormView)

BEGIN_MESSAGE_MAP(ZbBrowForm, CResizableFormView)
ON_NOTIFY(VGN_GETCELLDATA, IDC_ZB_GRID, &ZbBrowForm::OnGetCellData)
ON_NOTIFY(VGN_SETCELLTEXT, IDC_ZB_GRID, &ZbBrowForm::OnSetCellText)
ON_NOTIFY(VGN_GETCHECKSTATE, IDC_ZB_GRID, &ZbBrowForm::OnGetCheckState)
ON_NOTIFY(VGN_CHECKCLICK, IDC_ZB_GRID, &ZbBrowForm::OnCheckClick)
ON_NOTIFY(VGN_BEGINPASTEROW, IDC_ZB_GRID, &ZbBrowForm::OnBeginPasteRow)
ON_NOTIFY(VGN_ENDPASTEROW, IDC_ZB_GRID, &ZbBrowForm::OnEndPasteRow)
ON_NOTIFY(VGN_APPENDROWS, IDC_ZB_GRID, &ZbBrowForm::OnAppendRows)
ON_NOTIFY(VGN_BEGINBLOCKEDIT, IDC_ZB_GRID, &ZbBrowForm::OnBeginBlockEdit)
ON_NOTIFY(VGN_ENDBLOCKEDIT, IDC_ZB_GRID, &ZbBrowForm::OnEndBlockEdit)
ON_NOTIFY(VGN_UNDO, IDC_ZB_GRID, &ZbBrowForm::OnUndo)
ON_NOTIFY(VGN_RBUTTONDOWN, IDC_ZB_GRID, &ZbBrowForm::OnRButtonDown)
ON_NOTIFY(VGN_BEGINDRAGROWS, IDC_ZB_GRID, &ZbBrowForm::OnBeginDragRows)
ON_NOTIFY(VGN_DROPROWS, IDC_ZB_GRID, &ZbBrowForm::OnDropRows)
ON_NOTIFY(VGN_COPYROWS, IDC_ZB_GRID, &ZbBrowForm::OnCopyRows)
ON_NOTIFY(VGN_PASTEROWS, IDC_ZB_GRID, &ZbBrowForm::OnPasteRows)
ON_NOTIFY(VGN_EDITBUTTON, IDC_ZB_GRID, &ZbBrowForm::OnEditButton)
ON_MESSAGE(CDeferredMessage::kShow, &ZbBrowForm::OnShowRefusal)
ON_COMMAND_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZbBrowForm::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_APPEND, ID_REC_APPEND, &ZbBrowForm::OnRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_FIRST, ID_REC_DELETE, &ZbBrowForm::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_REC_APPEND, &ZbBrowForm::OnUpdateRecordCommand)
ON_COMMAND(ID_REC_EXPORT, &ZbBrowForm::OnRecExport)
ON_COMMAND(ID_REC_IMPORT, &ZbBrowForm::OnRecImport)
ON_UPDATE_COMMAND_UI(ID_REC_EXPORT, &ZbBrowForm::OnUpdateRecExport)
END_MESSAGE_MAP()

ZbBrowForm::ZbBrowForm() : CResizableFormView(IDD_ZB_BROW_FORM) {}

// Null when there is no document or it is of another class, so callers test the result before
// using it.
CLombDoc* ZbBrowForm::ListDocument() const {
    return dynamic_cast<CLombDoc*>(GetDocument());
}

// The document holds the list of sub-projects.
CObject* ZbBrowForm::ListOwner() const {
    return ListDocument();
}

int ZbBrowForm::ListSize() const {
    CLombDoc* doc = ListDocument();
    return doc ? doc->m_arrZxm.GetSize() : 0;
}

zxm* ZbBrowForm::SubProjectAt(int row) const {
    CLombDoc* doc = ListDocument();
    // A row outside the list gives null, which lets callers pass on a focus row without checking
    // it first.
    return doc && IsRowOf(doc->m_arrZxm, row) ? doc->m_arrZxm[row] : nullptr;
}

CObject* ZbBrowForm::RecordAt(int index) const {
    return SubProjectAt(index);
}

CObject* ZbBrowForm::InsertNewRecord(CLombDoc& doc, int index) {
    return InsertNewSubProject(doc, index);
}

CObject* ZbBrowForm::InsertRecordCopy(CLombDoc& doc, int index) {
    return CopySubProject(doc, index);
}

bool ZbBrowForm::DestroyRecord(CLombDoc& doc, int index) {
    return DeleteSubProject(doc, index);
}

bool ZbBrowForm::DestroyAllRecords(CLombDoc& doc) {
    return DeleteAllSubProjects(doc);
}

void ZbBrowForm::RowsChanging() {
    // Has to run before the list is touched, because the edit is built from the document as it
    // stands then. An edit still pending is replaced.
    if (CLombDoc* doc = ListDocument())
        m_listEdit.emplace(*doc);
}

void ZbBrowForm::RowsChanged() {
    CLombDoc* doc = ListDocument();
    // Without a preceding RowsChanging there is nothing to finish.
    if (!doc || !m_listEdit)
        return;
    // The edit is copied out and the member cleared before the views are told, so that a change
    // set off from there would find no stale edit.
    const SubProjectListEdit edit = *m_listEdit;
    m_listEdit.reset();
    const std::vector<zxm*> renumbered = edit.Finish(*doc);
    ShowRenumbered(*this, this, *doc, {renumbered.begin(), renumbered.end()});
    // Renumbering can reach rows other than those just edited, so the whole grid is repainted,
    // without erasing the background first.
    if (!renumbered.empty())
        ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
    m_refusal.Append(*this, edit.LastChangedText(*doc));
}

bool ZbBrowForm::MoveRecordTo(int from, int to) {
    CLombDoc* doc = ListDocument();
    return doc && MoveSubProject(*doc, from, to);
}

void ZbBrowForm::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    // The framework may call this again for the same view. The grid is created and laid out once;
    // later calls only reload the rows.
    if (m_bLaidOut)
        return RefreshGrid();
    m_bLaidOut = true;
    // The grid fills the form as designed and follows the view's size from there.
    const CRect form(CPoint(0, 0), GetTotalSize());
    if (!m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, form, m_hWnd, IDC_ZB_GRID))
        return;
    // Anchoring needs the grid's window, so it follows the creation.
    AddAnchor(m_grid.GetSafeHwnd(), TOP_LEFT, BOTTOM_RIGHT);
    ArrangeLayout();
    // The frame fits the form but only ever gets smaller for it: a view that is still being
    // placed in a pane has no size yet, and growing the frame by the whole form would push the
    // document window past its place.
    ResizeParentToFit(TRUE);
    ApplyGridLayout(m_grid, "ZbGrid", GridLayoutOptions(), [](const CString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    });
    // Comes after the layout has been applied, since the columns are looked up by their field
    // names.
    for (int col = 0; col < m_grid.GetColumns()->GetCount(); ++col)
        if (m_grid.GetColumn(col)->GetFieldName() == "费用")
            m_grid.GetColumn(col)->SetReadOnly(TRUE);
    // Whole sub-projects are dragged out to other summaries.
    m_grid.SetRowDragging(TRUE);
    // The group is the same format that DropRecords reads, which ties what is dragged out to what
    // can be dropped in.
    m_grid.SetDragGroup(kFormatZxmArray);
    RefreshGrid();
}

void ZbBrowForm::OnUpdate(CView*, LPARAM hint, CObject* record) {
    // Updates can arrive before OnInitialUpdate has created the grid.
    if (!m_grid.GetSafeHwnd())
        return;
    // The document owns the sub-projects, so a change of children matters here only when the
    // document itself is the record; changes below a sub-project leave the set of rows as it was.
    if (hint == kHintEverything || (hint == kHintChildrenChanged && record == ListOwner())) {
        RefreshGrid();
        return;
    }
    // The remembered block refers to rows by position, and these may stand for other records once
    // one is removed, so the drag is forgotten.
    if (hint == kHintRecordRemoving)
        m_drag = RowBlockDrag();
}

void ZbBrowForm::RepaintGrid() {
    // InvalidateRect with a null handle would redraw all windows on the screen, so the grid must
    // exist. UpdateWindow then paints at once instead of waiting for the queue to empty.
    if (!m_grid.GetSafeHwnd())
        return;
    ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(m_grid.GetSafeHwnd());
}

void ZbBrowForm::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = SummaryRecord(header);
    // A row without a sub-project leaves the record as the grid filled it.
    const zxm* subProject = SubProjectAt(record.row);
    if (!subProject)
        return;
    const CString field = FieldOf(record.col);
    // The kind is a set of flags: one notification may ask for the text, the colours or both, so
    // the two are tested separately.
    if (record.kind & VGCD_TEXT)
        SubProjectCellText(*subProject, record.row, field, record.text);
    if (!(record.kind & VGCD_COLORS) || !record.dc)
        return;
    // A sub-project left out of the calculation greys its whole row, over the column colours.
    if (subProject->m_bExcluded)
        SetBkColor(record.dc, kExcludedSubProjectBackground);
    else if (field == "合计")
        SetBkColor(record.dc, kTotalBackground);
    else if (IsColumnAmount(field))
        SetBkColor(record.dc, kColumnBackground);
    else
        return;
    // Reached only when one of the backgrounds was set; other cells have returned above and keep
    // the grid's own colours.
    SetTextColor(record.dc, kSummaryGreyText);
}

// Returns true only when the value was stored. A refusal is reported for the row; an edit that is
// neither refused nor stored ends quietly, with no change announced.
bool ZbBrowForm::StoreCellText(int row, const CString& field, const CString& text) {
    zxm* subProject = SubProjectAt(row);
    if (!subProject)
        return false;
    // The document can be dereferenced here because SubProjectAt gives a sub-project only when
    // there is one.
    const OutlineCellEdit edit =
        StoreSubProjectCellText(*subProject, field, text, *ListDocument());
    if (!edit.refusal.IsEmpty()) {
        RefuseCellText(row, edit.refusal);
        return false;
    }
    if (!edit.stored)
        return false;
    // Only a stored value counts as a change. The tree node is retitled only when the edit says
    // that its caption is affected.
    RecordChanged(row);
    if (edit.retitle)
        RetitleNode(row);
    m_grid.InvalidateRow(row);
    return true;
}

void ZbBrowForm::OnSetCellText(NMHDR* header, LRESULT* result) {
    *result = 0;
    // Must be declared before the text is stored: it lives until the method returns and so spans
    // the whole edit.
    const CSharedNameNotice notice(ListDocument());
    COutlineList::OnSetCellText(SummaryRecord(header));
}

void ZbBrowForm::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnBeginPasteRow(SummaryRecord(header));
}

void ZbBrowForm::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnAppendRows(SummaryRecord(header));
}

void ZbBrowForm::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    COutlineList::OnBeginBlockEdit();
}

void ZbBrowForm::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    COutlineList::OnEndBlockEdit();
}

void ZbBrowForm::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    COutlineList::OnUndo();
}

std::function<void()> ZbBrowForm::KeepRowFields(int row) {
    zxm* subProject = SubProjectAt(row);
    // Without a sub-project the result is an empty function, which must be tested before it is
    // called.
    return subProject ? KeepOutlineRowFields(*subProject) : nullptr;
}

int ZbBrowForm::AppendedRecordsPlace(int made) const {
    const CLombDoc* doc = ListDocument();
    return doc ? AppendedSubProjectPlace(*doc) : ListSize() - made;
}

// Text carries the cells alone, never what lies below a record.
CString ZbBrowForm::PastedRecordsNote(int made) const {
    // Stays empty when the paste made no new rows, as then only cells of existing sub-projects
    // were filled.
    CString note;
    if (made > 0)
        note.Format("新增的 %d 个子项目只有粘贴的各列内容，没有项目和定额。", made);
    return note;
}

void ZbBrowForm::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnEndPasteRow(SummaryRecord(header));
}

OutlineCellEdit ZbBrowForm::StorePastedRow(int row, const std::vector<PastedCell>& cells) {
    zxm* subProject = SubProjectAt(row);
    const CLombDoc* doc = ListDocument();
    // The default result stands for a row where nothing could be stored.
    return subProject && doc ? StorePastedSubProjectRow(*subProject, cells, *doc) : OutlineCellEdit();
}

CString ZbBrowForm::FormulaOf(int row) const {
    const zxm* subProject = SubProjectAt(row);
    return subProject ? subProject->m_strFormula : CString();
}

LRESULT ZbBrowForm::OnShowRefusal(WPARAM, LPARAM) {
    // Shows what RowsChanged and DropRecords, among others, have gathered in m_refusal.
    m_refusal.Show(*this);
    return 0;
}

void ZbBrowForm::OnEditButton(NMHDR* header, LRESULT* result) {
    *result = 0;
    OnFormulaButton(SummaryRecord(header));
}

void ZbBrowForm::OnGetCheckState(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnGetCheckState(SummaryRecord(header));
}

void ZbBrowForm::OnCheckClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnCheckClick(SummaryRecord(header));
}

int* ZbBrowForm::CheckFlagOf(int row, const CString& field) {
    // The row must exist: the sub-project is dereferenced directly, here and in NodeImageOf.
    return ExcludedFlag(*SubProjectAt(row), field);
}

int ZbBrowForm::NodeImageOf(int row) const {
    return nav::SubProjectImage(*SubProjectAt(row));
}

// The grids' context menu with the record commands; the chosen command comes back to this view.
void ZbBrowForm::OnRButtonDown(NMHDR*, LRESULT* result) {
    *result = 0;
    TrackGridContextMenu(*this, m_grid.GetRowCount());
}

void ZbBrowForm::PrepareContextMenu(CMenu& popup) const {
    PrepareGridContextMenu(popup, m_grid.GetRowCount());
}

void ZbBrowForm::OnBeginDragRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnBeginDragRows(SummaryRecord(header));
}

std::unique_ptr<CObject> ZbBrowForm::CopyRecords(int first, int last) const {
    auto carrier = std::make_unique<zxmArray>();
    // Both ends belong to the block: first 2 and last 4 put three sub-projects into the carrier.
    // They are added as copies, so the document keeps its own.
    for (int i = first; i <= last; ++i)
        carrier->AddCopy(SubProjectAt(i));
    return carrier;
}

void ZbBrowForm::OnCopyRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnCopyRows(SummaryRecord(header));
}

void ZbBrowForm::OnPasteRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnPasteRows(SummaryRecord(header));
}

void ZbBrowForm::OnDropRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnDropRows(SummaryRecord(header));
}

// A null data object means the clipboard, which is why the failure message differs. An empty
// result tells the caller that nothing was dropped.
RowDrop ZbBrowForm::DropRecords(CLombDoc& doc, IDataObject* data, int target,
                                const RowBlockDrag* own) {
    // The payload is outside input: read into a fresh carrier, which is dropped when it fails.
    std::unique_ptr<zxmArray> carrier = transfer::ReadObject<zxmArray>(
        data, kFormatZxmArray, data ? "Drop MY_ZXMARRAY failed" : "剪贴板上的扩大单位工程数据已损坏，不能粘贴。");
    if (!carrier)
        return {};
    // Copies keep a name of their own and the tables they had.
    ArrivingWork arriving = ArrivingFrom(doc, data);
    // The same arriving object goes through the drop and then to the report, so the report has to
    // come second. It is posted through m_refusal rather than shown here, where a message box
    // would hold up the drop.
    const RowDrop dropped = DropSubProjects(doc, carrier->m_arrZxm, target, own, &arriving);
    PostClearedLinks(m_refusal, *this, arriving);
    return dropped;
}

void ZbBrowForm::OnRecordCommand(UINT id) {
    RunRecordCommand(id);
}

void ZbBrowForm::OnUpdateRecordCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsRecordCommandEnabled(cmdUI->m_nID));
}

void ZbBrowForm::OnUpdateRecExport(CCmdUI* cmdUI) {
    // An empty list offers nothing to write, so the command is greyed.
    cmdUI->Enable(m_grid.GetRowCount() >= 1);
}

void ZbBrowForm::OnRecExport() {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return;
    CExchangeExportDlg dialog(this);
    dialog.m_nMode = CExchangeFileDlg::kSummaryBudget;
    dialog.m_nSecondChoice = 1;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.m_strFileName.IsEmpty())
        return TellExchange("请选择导出的预算数据交换文件!");
    std::vector<zxm*> written;
    // Choice 0 writes the whole list in its order, any other choice the focused sub-project alone.
    // The vector only borrows the pointers; the document goes on owning the records.
    if (dialog.m_nChoice == 0) {
        for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i)
            written.push_back(doc->m_arrZxm[i]);
    } else {
        // Without a focused row this gives null, and the user is asked to select one instead of
        // getting an empty file.
        zxm* focused = SubProjectAt(m_grid.GetFocusRow());
        if (!focused)
            return TellExchange("请先在表格中选定要导出的扩大单位工程。");
        written.push_back(focused);
    }
    WriteSummaryBudgetFileAt(dialog.m_strFileName, written);
}

void ZbBrowForm::OnRecImport() {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return;
    // TRUE makes this an open dialog; the first \"zys\" is the extension added to a name typed
    // without one.
    CFileDialog dialog(TRUE, "zys", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "总表预算交换文件 (*.zys)|*.zys|所有文件 (*.*)|*.*||", this);
    // The dialog structure keeps only a pointer to the text, so the string must outlive DoModal,
    // as this global does.
    dialog.m_ofn.lpstrInitialDir = g_strBudgetDir;
    dialog.SetTitle("导入数据");
    if (dialog.DoModal() != IDOK)
        return;
    const CString path = dialog.GetPathName();
    if (path.IsEmpty())
        return TellExchange("请选择导入的预算数据交换文件!");
    // The file is read completely into these records before the list is touched, so a failed read
    // changes nothing.
    SubProjectRecords records;
    if (!ReadSummaryBudgetFileAt(path, records))
        return;
    // After the focused row; at the end without one or from the last row.
    const int focus = m_grid.GetFocusRow();
    const int count = ListSize();
    // With six rows and the focus on row 2 the new ones start at index 3; with the focus on row 5,
    // or none, they start at 6.
    const int index = focus >= 0 && focus < count - 1 ? focus + 1 : count;
    // Declared ahead of the insertion so that it covers the names brought in, and ends only after
    // the grid has been refreshed.
    const CSharedNameNotice notice(doc);
    TakeInSubProjects(*this, this, *doc, records, index);
    RefreshGrid();
}
