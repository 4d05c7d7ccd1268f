/*
 * Runs the fee table form and its grid on top of the document's current fee table. Form edits and
 * grid notifications fetch that table anew, pass the change to the fee item functions, and on
 * success mark the document modified and tell the other views. The view skips itself in those
 * updates, so each handler redraws its own grid. During a block paste the line's cells are
 * gathered first and stored when the line ends, and the news to other views waits for the end of
 * the block. Refusals raised inside a notification are posted and shown later by OnShowRefusal.
 */
#include "app/views/QfbView.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/FormulaVarDlg.h"
#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/grid/EditEnding.h"
#include "app/grid/GridLayout.h"
#include "app/model/FeeItems.h"
#include "app/model/LombDoc.h"
#include "app/model/SystemData.h"
#include "app/views/ColumnCaption.h"
#include "app/views/FeeItemRules.h"
#include "app/views/GridDrops.h"
#include "app/views/RecordCommandIds.h"
#include "app/views/RecordCommands.h"
#include "app/views/SideFileCommands.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/Edit.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Valid only for notifications the grid sends with its own record, the VGN_ codes of the message
// map, since the cast is unchecked.
NMVGRID& FeeGridRecord(NMHDR* header) { return *reinterpret_cast<NMVGRID*>(header); }

// The form's edits and the table fields they store.
struct FeeFormEdit {
    unsigned id;
    FeeTableField field;
};

// Refresh walks this table to fill the boxes and FeeFormEditOf searches it to store them, so a new
// box needs a row here as well as an id inside the EN_CHANGE range of the message map.
constexpr FeeFormEdit kFeeFormEdits[] = {
    {IDC_QFB_NAME, FeeTableField::name},
    {IDC_QFB_NOTE, FeeTableField::note},
    {IDC_QFB_LABOUR, FeeTableField::labourAdjust},
    {IDC_QFB_MATERIAL, FeeTableField::materialAdjust},
    {IDC_QFB_MACHINE, FeeTableField::machineAdjust},
    {IDC_QFB_REGIONAL, FeeTableField::regionalLabour},
};

// Null for an id that is not one of the form's boxes; the id ranges of the message map may cover
// such ids, so callers test for it.
const FeeFormEdit* FeeFormEditOf(UINT id) {
    for (const FeeFormEdit& edit : kFeeFormEdits)
        if (edit.id == id)
            return &edit;
    return nullptr;
}

// Shared by the drag and the drop handler, so both sides use the same clipboard format.
constexpr RowTransferFormat kFeeItemTransfer{kFormatQfbArray, "Drop MY_QFBARRAY failed"};

constexpr const char* kFeeTableFilter = "取费表 (*.qfb)|*.qfb||";
// Import also offers every file, while export keeps to *.qfb. Each filter is pairs of description
// and pattern, ended by a double bar.
constexpr const char* kFeeTableImportFilter = "取费表 (*.qfb)|*.qfb|所有文件 (*.*)|*.*||";

} // namespace

// The range entries rely on the order of the resource ids: the EN_CHANGE range has to span all the
// form's boxes, and the focus ranges the percentage boxes alone.
IMPLEMENT_DYNCREATE(QfbView, CResizableFormView)

BEGIN_MESSAGE_MAP(QfbView, CResizableFormView)
ON_CONTROL_RANGE(EN_CHANGE, IDC_QFB_NAME, IDC_QFB_REGIONAL, &QfbView::OnFormEdit)
ON_CONTROL_RANGE(EN_SETFOCUS, IDC_QFB_LABOUR, IDC_QFB_REGIONAL, &QfbView::OnPercentageEntered)
ON_CONTROL_RANGE(EN_KILLFOCUS, IDC_QFB_LABOUR, IDC_QFB_REGIONAL, &QfbView::OnPercentageLeft)
ON_COMMAND_RANGE(ID_REC_FIRST, ID_REC_DELETE, &QfbView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_APPEND, ID_REC_IMPORT, &QfbView::OnRecordCommand)
ON_COMMAND(ID_REC_EXPORT, &QfbView::ExportTable)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_FIRST, ID_REC_DELETE, &QfbView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_APPEND, ID_REC_IMPORT, &QfbView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_REC_EXPORT, &QfbView::OnUpdateRecordCommand)
ON_NOTIFY(VGN_GETCELLDATA, IDC_QFB_GRID, &QfbView::OnGetCellData)
ON_NOTIFY(VGN_SETCELLTEXT, IDC_QFB_GRID, &QfbView::OnSetCellText)
ON_NOTIFY(VGN_GETCHECKSTATE, IDC_QFB_GRID, &QfbView::OnGetCheckState)
ON_NOTIFY(VGN_CHECKCLICK, IDC_QFB_GRID, &QfbView::OnCheckClick)
ON_NOTIFY(VGN_EDITBUTTON, IDC_QFB_GRID, &QfbView::OnEditButton)
ON_NOTIFY(VGN_RBUTTONDOWN, IDC_QFB_GRID, &QfbView::OnRButtonDownGrid)
ON_NOTIFY(VGN_BEGINDRAGROWS, IDC_QFB_GRID, &QfbView::OnBeginDragRows)
ON_NOTIFY(VGN_DROPROWS, IDC_QFB_GRID, &QfbView::OnDropRows)
ON_NOTIFY(VGN_BEGINPASTEROW, IDC_QFB_GRID, &QfbView::OnBeginPasteRow)
ON_NOTIFY(VGN_ENDPASTEROW, IDC_QFB_GRID, &QfbView::OnEndPasteRow)
ON_NOTIFY(VGN_APPENDROWS, IDC_QFB_GRID, &QfbView::OnAppendRows)
ON_NOTIFY(VGN_BEGINBLOCKEDIT, IDC_QFB_GRID, &QfbView::OnBeginBlockEdit)
ON_NOTIFY(VGN_ENDBLOCKEDIT, IDC_QFB_GRID, &QfbView::OnEndBlockEdit)
ON_NOTIFY(VGN_UNDO, IDC_QFB_GRID, &QfbView::OnUndo)
ON_MESSAGE(CDeferredMessage::kShow, &QfbView::OnShowRefusal)
ON_MESSAGE(WM_ENDEDITUNDERWAY, &QfbView::OnEndEditUnderWay)
END_MESSAGE_MAP()

QfbView::QfbView() : CResizableFormView(IDD_QFB_VIEW) {}

// Null while the view has no document or one of another class.
CLombDoc* QfbView::Document() const {
    return dynamic_cast<CLombDoc*>(GetDocument());
}

// Null without a document or a selected table. The selection can change between two messages, so
// the pointer is fetched for each operation and tested before use.
qfb* QfbView::Table() const {
    CLombDoc* doc = Document();
    return doc ? doc->m_pCurQfb : nullptr;
}

// Handlers decide by field name instead of column number, so the layout may reorder columns
// without a change here.
CString QfbView::FieldOf(int col) const {
    return ColumnField(m_grid, col);
}

int QfbView::FocusCol() const {
    return FocusColumn(m_grid);
}

void QfbView::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    // The window is made and anchored once; a later initial update finds the handle and goes on to
    // refresh the contents.
    if (!m_grid.GetSafeHwnd()) {
        // The grid takes the rectangle of the placeholder control, turned from screen into client
        // coordinates because a child window is placed in its parent's. Without the placeholder it
        // starts as 400 by 200 at the origin.
        CRect place(0, 0, 400, 200);
        if (CWnd* frame = GetDlgItem(int(IDC_QFB_GRID_FRAME))) {
            frame->GetWindowRect(&place);
            ScreenToClient(&place);
        }
        if (m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, place, m_hWnd, IDC_QFB_GRID))
            LayOutGrid();
        AddAnchor(m_grid.GetSafeHwnd(), TOP_LEFT, BOTTOM_RIGHT);
        AddAnchor(IDC_QFB_NOTE_BOX, TOP_LEFT, TOP_RIGHT);
        AddAnchor(IDC_QFB_NOTE, TOP_LEFT, TOP_RIGHT);
    }
    ResizeParentToFit(TRUE);
    Refresh();
}

// Called once the grid window exists. Column visibility and pick lists are settled here and not by
// RefreshGrid, so they reflect the document type at the moment the grid was made.
void QfbView::LayOutGrid() {
    GridLayoutOptions options;
    // The number of columns made bounds the loop below, so a layout with fewer columns is never
    // indexed past its end.
    const int made = ApplyGridLayout(m_grid, "QfbGrid", options, [](const CString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    });
    const SysSection& lomb = GetSysSection(SysFile::lombdata, "序号");
    // The lists are copied into members, so they live as long as the view and its grid columns.
    m_arrSeqList.Copy(lomb.keys);
    m_arrClassList.Copy(GetSysSection(SysFile::lombdata, "归类标记").keys);
    CLombDoc* doc = Document();
    for (int col = 0; col < made; ++col) {
        CGridColumn* column = m_grid.GetColumn(col);
        const CString& field = column->GetFieldName();
        // The earthwork rate does not apply to documents of type 1.
        if (field == "土石费率" && doc && doc->m_nDocType == 1)
            column->SetVisible(FALSE);
        // A pick list goes only to a writable column of this edit style; the others are passed
        // over.
        if (column->GetEditStyle() != 2 || column->GetReadOnly())
            continue;
        if (field == "序号")
            column->SetPickList(m_arrSeqList);
        else if (field == "归类标记")
            column->SetPickList(m_arrClassList);
    }
    // Done after the loop, so that the header follows the columns just hidden.
    m_grid.GetHeader()->SynchronizeSections();
    // Whole rows are dragged out to other fee tables and to the tree's fee tables.
    m_grid.SetRowDragging(TRUE);
    // The drag group is the same format name that kFeeItemTransfer carries, which ties the grid's
    // dragging to the fee item transfer.
    m_grid.SetDragGroup(kFormatQfbArray);
}

void QfbView::Refresh() {
    qfb* table = Table();
    if (!table || !m_hWnd)
        return;
    // Setting a box's text can raise EN_CHANGE at once. With the flag up, TypedFormText turns that
    // away, so filling the form neither stores anything nor marks the document modified.
    m_bShowing = true;
    for (const FeeFormEdit& edit : kFeeFormEdits)
        SetDlgItemText(int(edit.id), FeeTableFieldText(*table, edit.field));
    m_bShowing = false;
    RefreshGrid();
}

void QfbView::RefreshGrid() {
    if (!m_grid.GetSafeHwnd())
        return;
    qfb* table = Table();
    const int count = table ? int(table->m_arrQf.GetSize()) : 0;
    // The focus row is read before the rows are reset and then fitted to the new count. With 5
    // items, a focus of 7 becomes 4 and no focus (-1) becomes row 0; with no items it becomes -1.
    int focus = m_grid.GetFocusRow();
    if (focus < 1)
        focus = count < 1 ? -1 : 0;
    else if (focus > count - 1)
        focus = count - 1;
    // Going through 0 makes the count change even when the table holds as many items as before, as
    // after a switch to another table of equal length.
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), focus));
}

void QfbView::OnUpdate(CView*, LPARAM hint, CObject* record) {
    qfb* table = Table();
    if (hint == kHintEverything) {
        Refresh();
        return;
    }
    // The added record is looked for by address among the current table's items. One that belongs
    // to another table is not found and falls through to the test below, which ends the update.
    if (hint == kHintRecordAdded && table) {
        // An item that joined the table (the first of rows dropped on its node): shown and
        // focused, the grid focused.
        for (int i = 0; i < table->m_arrQf.GetSize(); ++i) {
            if (table->m_arrQf[i] != record)
                continue;
            RefreshGrid();
            FocusGridRow(m_grid, i);
            ::SetFocus(m_grid.GetSafeHwnd());
            return;
        }
    }
    if (!table || record != table)
        return;
    // Changed items redraw the grid alone and leave the form's boxes untouched; a changed table
    // refills both. When the table is about to be removed, the remembered drag is dropped, since
    // its rows belong to that table.
    if (hint == kHintChildrenChanged)
        RefreshGrid();
    else if (hint == kHintRecordChanged)
        Refresh();
    else if (hint == kHintRecordRemoving)
        m_drag = RowBlockDrag();
}

void QfbView::ItemsChanged() {
    // Inside a block the change is only noted; OnEndBlockEdit passes it on once for the whole
    // paste.
    if (m_bInBlock) {
        m_bBlockChanged = true;
        return;
    }
    CLombDoc* doc = Document();
    if (!doc)
        return;
    doc->SetModifiedFlag(TRUE);
    // Passing this view as the sender leaves it out of the update, so the caller must bring its
    // own grid up to date.
    doc->UpdateAllViews(this, kHintChildrenChanged, Table());
}

bool QfbView::TypedFormText(UINT id, FeeTableField& field, CString& text) const {
    const FeeFormEdit* edit = FeeFormEditOf(id);
    // Success also promises the callers a table, and with it a document, so they use both without
    // another test.
    if (m_bShowing || !Table() || !edit)
        return false;
    field = edit->field;
    GetDlgItemText(int(id), text);
    return true;
}

// Every keystroke that leaves a text the field takes stores it; a percentage box holding text
// that is no number (yet) keeps the percentage until the box is left.
void QfbView::OnFormEdit(UINT id) {
    FeeTableField field;
    CString text;
    qfb* table = Table();
    // Nothing follows when the field takes no new value, so the document is marked and other views
    // told only for a stored change.
    if (!TypedFormText(id, field, text) || !StoreFeeTableField(*table, field, text))
        return;
    CLombDoc* doc = Document();
    doc->SetModifiedFlag(TRUE);
    // The table's node carries its name.
    if (field == FeeTableField::name)
        if (CViewHost* host = FindViewHost(this))
            host->RetitleNode(table);
    // As the sender, this view is not refreshed, so the box being typed in keeps its text and
    // caret.
    doc->UpdateAllViews(this, kHintRecordChanged, table);
}

void QfbView::OnPercentageEntered(UINT id) {
    qfb* table = Table();
    const FeeFormEdit* edit = FeeFormEditOf(id);
    if (!table || !edit)
        return;
    // Remembers the value to fall back on. One record is enough, because a single box has the
    // focus at a time; the id says which box it belongs to.
    m_entered = {id, *FeeTablePercentage(*table, edit->field)};
}

CString QfbView::RefusedPercentage(UINT id) {
    FeeTableField field;
    CString text;
    CString refusal;
    qfb* table = Table();
    // Storing again is how the text is tested: success, or failure without a reason, both count as
    // taken. Only a failure with a reason goes on to restore the percentage.
    if (!TypedFormText(id, field, text) || StoreFeeTableField(*table, field, text, &refusal) ||
        refusal.IsEmpty())
        return CString();
    float& percentage = *FeeTablePercentage(*table, field);
    // Typing "12x" over 5 stores 1, then 12, and the x is refused; here the 12 goes back to 5. The
    // id test keeps a value remembered for another box from being written into this percentage.
    if (m_entered.id == id && percentage != m_entered.value) {
        percentage = m_entered.value;
        // The keystrokes already told the other views about the partial value, so they must hear
        // of the return as well.
        Document()->UpdateAllViews(this, kHintRecordChanged, table);
    }
    return refusal;
}

// A box left holding text the percentage does not take: the box shows the percentage kept, and
// the user is told why.
void QfbView::OnPercentageLeft(UINT id) {
    // Showing the refusal takes the focus from the box and would bring a second refusal for the
    // same text.
    if (m_bTelling)
        return;
    const CString refusal = RefusedPercentage(id);
    qfb* table = Table();
    const FeeFormEdit* edit = FeeFormEditOf(id);
    if (refusal.IsEmpty() || !table || !edit)
        return;
    // Guarded like Refresh: putting the kept percentage into the box is not typing and must not be
    // stored.
    m_bShowing = true;
    SetDlgItemText(int(id), FeeTableFieldText(*table, edit->field));
    m_bShowing = false;
    // Posted instead of shown here, because a message box opened while the focus is moving would
    // disturb the change of focus.
    m_refusal.Post(*this, refusal);
}

LRESULT QfbView::OnEndEditUnderWay(WPARAM, LPARAM) {
    const HWND focus = ::GetFocus();
    // Only a direct child of the form counts. Any other focus gives id 0, which lies below the
    // percentage boxes and so reports no edit under way.
    const UINT id = focus && ::GetParent(focus) == m_hWnd ? UINT(::GetDlgCtrlID(focus)) : 0;
    if (id < IDC_QFB_LABOUR || id > IDC_QFB_REGIONAL)
        return kNoEditUnderWay;
    // Unlike OnPercentageLeft, this does not rewrite the box, so the user can correct the text in
    // place; m_bTelling keeps that handler quiet meanwhile.
    return RefuseBoxText(*this, focus, RefusedPercentage(id), m_bTelling);
}

BOOL QfbView::IsRecordCommandEnabled(UINT id) const {
    return IsTableCommandEnabled(id, m_grid.GetFocusRow(), m_grid.GetRowCount());
}

void QfbView::OnUpdateRecordCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsRecordCommandEnabled(cmdUI->m_nID));
}

void QfbView::OnRecordCommand(UINT id) {
    RunRecordCommand(id);
}

void QfbView::RunRecordCommand(UINT id) {
    const int focus = m_grid.GetFocusRow();
    // Commands that merely move the focus yield a target row and end here; the rest give no row
    // and reach the switch.
    if (const auto row = StepCommandRow(id, focus, m_grid.GetRowCount()))
        return FocusGridRow(m_grid, *row);
    switch (id) {
    case ID_REC_MOVEUP:
        return MoveItem(-1);
    case ID_REC_MOVEDOWN:
        return MoveItem(1);
    case ID_REC_INSERT_BEFORE:
        return InsertItemNear(0);
    case ID_REC_INSERT_AFTER:
        return InsertItemNear(1);
    case ID_REC_COPY:
        return CopyItem();
    case ID_REC_CLEAR:
        return DeleteAllItems();
    case ID_REC_DELETE:
        return DeleteItem();
    case ID_REC_APPEND:
        return AppendItem();
    case ID_REC_IMPORT:
        return ImportTable();
    // The message map sends the export command straight to ExportTable; this case serves callers
    // that run commands by id.
    case ID_REC_EXPORT:
        return ExportTable();
    default:
        return;
    }
}

// The copy holds the empty code, since its item holds the code; the user is told.
void QfbView::CopyItem() {
    qfb* table = Table();
    EmptiedFeeCodes emptied;
    // Fails without a valid focused item, and then nothing is marked or redrawn.
    if (!table || !CopyFeeItem(*table, m_grid.GetFocusRow(), &emptied))
        return;
    ItemsChanged();
    m_grid.SetRowCount(table->m_arrQf.GetSize());
    TellEmptiedCodes(*table, emptied);
}

void QfbView::TellEmptiedCodes(const qfb& table, const EmptiedFeeCodes& emptied) {
    // An empty text means that no code was emptied, so no message is posted.
    if (const CString text = EmptiedFeeCodesText(table, emptied); !text.IsEmpty())
        m_refusal.Post(*this, text);
}

void QfbView::AppendItem() {
    qfb* table = Table();
    if (!table)
        return;
    // Position -1 appends, which is why the focus then goes to row count - 1.
    InsertNewFeeItem(*table, -1);
    ItemsChanged();
    const int count = table->m_arrQf.GetSize();
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), count - 1));
}

// Before (offset 0) or after (offset 1) the focused item, which keeps the focus; without one the
// item is appended.
void QfbView::InsertItemNear(int offset) {
    qfb* table = Table();
    const int focus = m_grid.GetFocusRow();
    if (!table || focus < 0 || focus >= table->m_arrQf.GetSize())
        return AppendItem();
    // With row 2 focused, offset 0 inserts at index 2 and offset 1 at index 3.
    InsertNewFeeItem(*table, focus + offset);
    ItemsChanged();
    m_grid.SetRowCount(table->m_arrQf.GetSize());
}

void QfbView::DeleteItem() {
    qfb* table = Table();
    const int focus = m_grid.GetFocusRow();
    if (!table || focus < 0 || focus >= table->m_arrQf.GetSize())
        return;
    if (MessageBox("请确认：真的删除当前行吗？", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteFeeItem(*table, focus);
    ItemsChanged();
    const int count = table->m_arrQf.GetSize();
    m_grid.SetRowCount(count);
    // Deleting the last of 5 rows leaves focus 4 above the new last row 3, so it steps back to 3.
    // Deleting the only row gives -1, no focus. Elsewhere the row number stays and names the item
    // that followed.
    if (focus > count - 1)
        m_grid.SetFocusCell(CGridCoord(FocusCol(), focus - 1));
}

void QfbView::DeleteAllItems() {
    qfb* table = Table();
    if (!table || table->m_arrQf.GetSize() == 0)
        return;
    if (MessageBox("请确认：真的删除全部记录吗?", "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    DeleteAllFeeItems(*table);
    ItemsChanged();
    m_grid.SetRowCount(0);
    // No rows are left, so the focus cell is cleared in both directions.
    m_grid.SetFocusCell(CGridCoord(-1, -1));
}

// A move stores another order: the document is modified.
void QfbView::MoveItem(int offset) {
    qfb* table = Table();
    const int focus = m_grid.GetFocusRow();
    // Moving past either end is left to MoveFeeItem to turn down, and then nothing is marked
    // modified.
    if (!table || !MoveFeeItem(*table, focus, focus + offset))
        return;
    ItemsChanged();
    // Both rows changed places and need drawing: moving row 3 up redraws rows 2 to 3. The focus
    // then follows the item to its new row.
    m_grid.InvalidateRows(std::min(focus, focus + offset), std::max(focus, focus + offset));
    FocusGridRow(m_grid, focus + offset);
}

void QfbView::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = FeeGridRecord(header);
    qfb* table = Table();
    // The row is checked against the table, not the grid, because after a deletion the table is
    // shorter before the grid's row count is lowered.
    if (!table || !(record.kind & VGCD_TEXT) || record.row < 0 ||
        record.row >= table->m_arrQf.GetSize())
        return;
    FeeItemCellText(*table->m_arrQf[record.row], record.row, FieldOf(record.col), record.text);
}

void QfbView::OnSetCellText(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = FeeGridRecord(header);
    // While a line is being pasted the cell is gathered and the item stays untouched until
    // OnEndPasteRow.
    if (m_paste.Gather(m_grid, record))
        return;
    qfb* table = Table();
    CString refusal;
    if (!table || !StoreFeeItemText(*table, record.row, FieldOf(record.col), record.text, &refusal,
                                    ColumnCaption(m_grid, record.col))) {
        // Without a reason there is nothing to tell, and no change to mark either.
        if (refusal.IsEmpty())
            return;
        m_grid.InvalidateRow(record.row); // the item as kept
        // Told once the grid has finished its edit, so that the box does not open inside it.
        m_refusal.Post(*this, refusal);
        record.allowed = 0; // the editor keeps the text
        return;
    }
    Document()->SetModifiedFlag(TRUE);
    // Success implies a valid table and row, so the item can be indexed here without another test.
    Document()->UpdateAllViews(this, kHintRecordChanged, table->m_arrQf[record.row]);
    m_grid.InvalidateRow(record.row);
}

// A pasted line is one edit of its item, stored whole or not at all.
void QfbView::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = FeeGridRecord(header);
    qfb* table = Table();
    // The flag tells the paste whether the row names an existing item that can take the line.
    m_paste.Begin(record, table && record.row >= 0 && record.row < table->m_arrQf.GetSize());
}

void QfbView::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = FeeGridRecord(header).row;
    // No cells means that nothing was gathered for this row, so there is nothing to store.
    const std::vector<PastedCell> cells = m_paste.End(row);
    qfb* table = Table();
    if (!table || cells.empty())
        return;
    const PastedLineEdit edit = StorePastedFeeItem(*table, row, cells);
    if (edit.changed) {
        // A total item pasted takes the mark from the other rows.
        ItemsChanged();
        ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
    }
    // Reported whether or not the line was taken, so that the paste knows the outcome of every
    // stored line. The row is also handed over counted from 1, so row 0 goes as 1.
    m_paste.Stored(row, edit.refusal, row + 1, m_refusal, *this);
}

// Lines pasted past the last row make fee items for them at the end, which they then fill.
void QfbView::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = FeeGridRecord(header);
    qfb* table = Table();
    // The callback makes the items and returns how many it made; 0 with a reason tells the paste
    // that there was no table to add to.
    m_paste.AppendRows(table ? table->m_arrQf.GetSize() : 0, record.row, record.col,
                       [&](int count, CString& why) {
        if (!table) {
            why = "没有选定的取费表。";
            return 0;
        }
        for (int i = 0; i < count; ++i)
            InsertNewFeeItem(*table, -1);
        ItemsChanged();
        // The grid grows only after the items exist, so the rows it asks about can be answered.
        m_grid.SetRowCount(table->m_arrQf.GetSize());
        return count;
    });
}

// A paste stores many items: the other views are told once, when it ends.
void QfbView::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    // From here ItemsChanged only notes changes, until OnEndBlockEdit lowers the flag.
    m_bInBlock = true;
    m_bBlockChanged = false;
    qfb* table = Table();
    PasteKeeping keeping;
    // A total item pasted takes the mark from the other items: the marks are kept once.
    keeping.list = [table]() -> std::function<void()> {
        if (!table)
            return nullptr;
        // The marks are paired with item addresses instead of row numbers, so putting them back
        // does not depend on the order of the rows.
        std::vector<std::pair<qf*, int>> totals;
        for (int i = 0; i < table->m_arrQf.GetSize(); ++i)
            totals.emplace_back(table->m_arrQf[i], table->m_arrQf[i]->m_bTotal);
        return [totals = std::move(totals)] {
            for (const auto& [item, total] : totals)
                item->m_bTotal = total;
        };
    };
    // A pasted line's item is kept whole, and put back into the same item.
    keeping.row = [table](int row) -> std::function<void()> {
        // A row past the last item has nothing to keep and gives an empty function.
        if (!table || row >= table->m_arrQf.GetSize())
            return nullptr;
        return KeepWhole(table->m_arrQf[row]);
    };
    m_paste.BeginBlock(Document(), table, std::move(keeping));
}

// Items made for pasted lines that were refused go again: the table grows by the lines it took.
void QfbView::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    qfb* table = Table();
    const std::vector<int> refused = m_paste.RowsToRemove();
    // The deletion stands left of the "or" so that it runs for each refused row; with the flag
    // first, a block already changed would skip it.
    for (int row : refused)
        m_bBlockChanged = (table && DeleteFeeItem(*table, row)) || m_bBlockChanged;
    if (table && !refused.empty())
        m_grid.SetRowCount(table->m_arrQf.GetSize());
    // Lowered before ItemsChanged, which would otherwise only note the change again and leave the
    // other views untold.
    m_bInBlock = false;
    if (m_bBlockChanged)
        ItemsChanged();
    m_bBlockChanged = false;
    m_paste.EndBlock(m_refusal, *this);
}

// Ctrl+Z takes the last paste back: the items it made go, the items it overwrote hold again what
// they held.
void QfbView::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    qfb* table = Table();
    std::optional<CPasteUndo> undo = m_paste.TakeUndo(Document(), table, m_refusal, *this);
    if (!undo || !table)
        return;
    // Runs from the last row to the first, because each deletion moves the rows behind it: taking
    // out 7, 6, 5 keeps the smaller numbers right.
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row)
        DeleteFeeItem(*table, row);
    // The overwritten items get their contents back after the made ones are gone; then the grid is
    // filled anew, since both the count and the cells may differ.
    undo->PutBack();
    ItemsChanged();
    RefreshGrid();
    undo->Finish();
}

// Runs from the message queue, after the notification that posted the text has returned to the
// grid.
LRESULT QfbView::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

void QfbView::OnGetCheckState(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = FeeGridRecord(header);
    qfb* table = Table();
    if (!table || record.row < 0 || record.row >= table->m_arrQf.GetSize())
        return;
    // A column without a flag gives null, and the record's check state is left as the grid sent
    // it.
    if (const int* flag = FeeItemCheckFlag(*table->m_arrQf[record.row], FieldOf(record.col)))
        record.checkState = *flag ? 1 : 0;
}

void QfbView::OnCheckClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = FeeGridRecord(header);
    // As with text, a check cell of a pasted line is gathered and waits for the line's end.
    if (m_paste.Gather(m_grid, record, true))
        return;
    qfb* table = Table();
    const CString field = FieldOf(record.col);
    if (!table || !ClickFeeItemCheck(*table, record.row, field))
        return;
    ItemsChanged();
    // The total item is one of the table: the other rows may have lost theirs.
    if (field == "合计项")
        ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
    else
        m_grid.InvalidateCell(CGridCoord(record.col, record.row));
}

void QfbView::OnEditButton(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = FeeGridRecord(header);
    // The cell editor is closed before the table and its item are looked up, so the dialog starts
    // from the formula held after that edit has ended.
    m_grid.CloseEditor();
    qfb* table = Table();
    if (!table || FieldOf(record.col) != "公式" || record.row < 0 ||
        record.row >= table->m_arrQf.GetSize())
        return;
    qf& item = *table->m_arrQf[record.row];
    CFormulaVarDlg dialog(this);
    dialog.m_nMode = CFormulaVarDlg::kFeeTableVariables;
    dialog.m_pDoc = Document();
    dialog.m_pFeeTable = table;
    dialog.m_nEditedRow = record.row;
    dialog.m_strFormula = item.m_strFormula;
    {
        // This object refers to the dialog, so it is declared after it and goes first. The block
        // ends it before the new formula is stored and the row redrawn, and an early return ends
        // it too.
        const CVirtualGridCtrl::CellDialogTyping typing(
            m_grid, CGridCoord(record.col, record.row), [&dialog] { return dialog.TypedFormula(); });
        // Cancelling, or confirming the same formula, leaves the document unmarked.
        if (dialog.DoModal() != IDOK || dialog.m_strFormula == item.m_strFormula)
            return;
    }
    item.m_strFormula = dialog.m_strFormula;
    Document()->SetModifiedFlag(TRUE);
    Document()->UpdateAllViews(this, kHintRecordChanged, &item);
    m_grid.InvalidateRow(record.row);
}

void QfbView::OnRButtonDownGrid(NMHDR*, LRESULT* result) {
    *result = 0;
    TrackGridContextMenu(*this, m_grid.GetRowCount());
}

// The view drags copies of its items; it never removes items itself. A drop on this grid during
// the drag moves them (OnDropRows); a drop anywhere else copies them.
void QfbView::OnBeginDragRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    // The dragged rows are recorded in m_drag, which OnDropRows hands on so that a drop on this
    // grid can be known as its own.
    if (qfb* table = Table())
        DragTableRows(FeeGridRecord(header), m_drag, kFeeItemTransfer, *table, FeeItemsCarrier);
}

// Dropped items whose codes the table's items hold take the empty code; the user is told once
// the drag is over.
void QfbView::OnDropRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    qfb* table = Table();
    if (!table)
        return;
    EmptiedFeeCodes emptied;
    // The callback fills the local list through a reference, so the list is read only after
    // DropTableRows has returned.
    DropTableRows(
        m_grid, FeeGridRecord(header), m_drag, kFeeItemTransfer, *table, table->m_arrQf,
        [&emptied](qfb& into, const qfb& carrier, int target, const RowBlockDrag* own) {
            return DropFeeItems(into, carrier, target, own, &emptied);
        },
        [this] { ItemsChanged(); });
    TellEmptiedCodes(*table, emptied);
}

void QfbView::ExportTable() {
    // Needs a current table, whose name is passed on for the file.
    if (qfb* table = Table())
        ExportSideFile(this, *table, {"qfb", kFeeTableFilter, g_strFeeLibDir}, table->m_strName);
}

void QfbView::ImportTable() {
    // Needs only the document: the table read joins its list of fee tables, whether or not one is
    // selected.
    if (CLombDoc* doc = Document())
        ImportSideFileTable(this, *doc, TableKind::feeTables, &doc->m_arrQfb,
                            {"qfb", kFeeTableImportFilter, g_strFeeLibDir});
}
