#include "app/views/JsbView.h"

#include "app/common/UpdateHints.h"
#include "app/common/ViewHost.h"
#include "app/grid/GridLayout.h"
#include "app/model/EarthworkVolumes.h"
#include "app/model/LombDoc.h"
#include "app/model/SideFiles.h"
#include "app/model/SystemData.h"
#include "app/model/Towers.h"
#include "app/views/CellText.h"
#include "app/views/ColumnCaption.h"
#include "app/views/SideFileCommands.h"
#include "app/views/ViewsIds.h"

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CommonDialogs.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls/TabControl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

NMVGRID& TableGridRecord(NMHDR* header) { return *reinterpret_cast<NMVGRID*>(header); }

// A tower's foundations as typed: a whole number its field holds. Other text is refused with the
// message naming the column.
bool ReadFoundations(const CString& caption, const CString& text, int& count, CString& refusal) {
    double typed = 0;
    if (!ReadNumberCell(NumberCell::whole, caption, text, typed, &refusal))
        return false;
    if (std::fabs(typed) >= 2147483648.0 || !FitsWholeField(static_cast<long long>(typed))) {
        refusal = FigureBeyondRangeText(caption);
        return false;
    }
    count = static_cast<int>(typed);
    return true;
}

// A pasted line is one edit of its table's row: every cell is read first, and the table takes
// the line only when each cell was taken. The component type is chosen, never typed or pasted.
PastedLineEdit StorePastedTableRow(TableList& list, int index, const std::vector<PastedCell>& cells) {
    std::optional<int> foundations;
    for (const PastedCell& cell : cells) {
        if (cell.readOnly || cell.field != "数量" || list.Kind() != TableKind::towers)
            continue;
        int count = 0;
        CString refusal;
        if (!ReadFoundations(cell.caption, cell.text, count, refusal))
            return CellStored(false, refusal);
        foundations = count;
    }
    bool changed = foundations && list.StoreFoundations(index, *foundations);
    for (const PastedCell& cell : cells)
        if (!cell.readOnly && !cell.toggle && cell.field != "数量")
            changed = list.StoreField(index, cell.field, cell.text) || changed;
    return CellStored(changed);
}

// The items a deletion leaves without their table, named in the question it asks first: the
// first few by where they stand.
constexpr size_t kUsersNamed = 5;

CString UsersNamed(const std::vector<TableList::User>& users) {
    CString text;
    for (size_t i = 0; i < users.size() && i < kUsersNamed; ++i)
        text += users[i].place + "\n";
    if (users.size() > kUsersNamed)
        text += "……\n";
    return text;
}

// The question before a deletion: `table` names the one table deleted, empty for all of them.
CString DeleteQuestion(TableKind kind, const CString& table, const std::vector<TableList::User>& users) {
    const char* noun = InfoOf(kind).noun;
    const char* question = table.IsEmpty() ? "请确认：真的删除全部记录吗?" : "请确认：真的删除当前行吗？";
    if (users.empty())
        return question;
    CString text;
    if (table.IsEmpty())
        text.Format("有%d个项目使用这些%s：\n", int(users.size()), noun);
    else
        text.Format("%s“%s”正被%d个项目使用：\n", noun, table.c_str(), int(users.size()));
    CString after;
    after.Format("删除后这些项目不再使用%s。\n", noun);
    return text + UsersNamed(users) + after + question;
}

// What a deletion did to the items that used the tables.
CString UsersLetGo(TableKind kind, const CString& table, size_t users) {
    const char* noun = InfoOf(kind).noun;
    CString deleted;
    if (table.IsEmpty())
        deleted.Format("已删除全部%s", noun);
    else
        deleted.Format("已删除%s“%s”", noun, table.c_str());
    CString text;
    text.Format("%s，%d个项目已改为不使用%s，请重新计算。", deleted.c_str(), int(users), noun);
    return text;
}

constexpr TableKind kTableKindsInOrder[] = {TableKind::towers, TableKind::materialTables,
                                            TableKind::earthworkTables, TableKind::transportTables,
                                            TableKind::feeTables};

} // namespace

IMPLEMENT_DYNCREATE(JsbView, CResizableFormView)

BEGIN_MESSAGE_MAP(JsbView, CResizableFormView)
ON_COMMAND_RANGE(ID_REC_FIRST, ID_REC_DELETE, &JsbView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_APPEND, ID_REC_IMPORT, &JsbView::OnRecordCommand)
ON_COMMAND_RANGE(ID_REC_EXPORT, ID_REC_EXPORT, &JsbView::OnRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_FIRST, ID_REC_DELETE, &JsbView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_REC_APPEND, ID_REC_IMPORT, &JsbView::OnUpdateRecordCommand)
ON_UPDATE_COMMAND_UI(ID_REC_EXPORT, &JsbView::OnUpdateRecordCommand)
ON_NOTIFY(VGN_GETCELLDATA, IDC_JSB_GRID, &JsbView::OnGetCellData)
ON_NOTIFY(VGN_SETCELLTEXT, IDC_JSB_GRID, &JsbView::OnSetCellText)
ON_NOTIFY(VGN_BEGINPASTEROW, IDC_JSB_GRID, &JsbView::OnBeginPasteRow)
ON_NOTIFY(VGN_ENDPASTEROW, IDC_JSB_GRID, &JsbView::OnEndPasteRow)
ON_NOTIFY(VGN_APPENDROWS, IDC_JSB_GRID, &JsbView::OnAppendRows)
ON_NOTIFY(VGN_BEGINBLOCKEDIT, IDC_JSB_GRID, &JsbView::OnBeginBlockEdit)
ON_NOTIFY(VGN_ENDBLOCKEDIT, IDC_JSB_GRID, &JsbView::OnEndBlockEdit)
ON_NOTIFY(VGN_UNDO, IDC_JSB_GRID, &JsbView::OnUndo)
ON_MESSAGE(CDeferredMessage::kShow, &JsbView::OnShowRefusal)
END_MESSAGE_MAP()

JsbView::JsbView() : CResizableFormView(IDD_JSB_VIEW) {}

CLombDoc* JsbView::Document() const {
    return dynamic_cast<CLombDoc*>(GetDocument());
}

CString JsbView::FieldOf(int col) const {
    return ColumnField(m_grid, col);
}

int JsbView::FocusCol() const {
    return FocusColumn(m_grid);
}

void JsbView::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    CLombDoc* doc = Document();
    if (!m_grid.GetSafeHwnd()) {
        // The grid fills the form as designed and follows the view's size from there; the view
        // has no size of its own yet while the frame is still placing it.
        const CRect form(CPoint(0, 0), GetTotalSize());
        m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, form, m_hWnd, IDC_JSB_GRID);
        AddAnchor(m_grid.GetSafeHwnd(), TOP_LEFT, BOTTOM_RIGHT);
        ArrangeLayout();
    }
    ResizeParentToFit(TRUE);
    // The list is the one whose node is selected, fixed for the view's life.
    CViewHost* host = FindViewHost(this);
    const CObject* group = host ? host->SelectedGroup() : nullptr;
    for (TableKind kind : kTableKindsInOrder)
        if (doc && group && TableList(*doc, kind).ListObject() == group)
            m_kind = kind;
    if (!m_kind || !doc)
        return;
    LayOutGrid();
    const int count = TableList(*doc, *m_kind).Count();
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), count == 0 ? -1 : 0));
}

// The layout's widths, alignments, captions and hidden columns; editors stay plain text, but a
// material table's "list" column picks a component type.
void JsbView::LayOutGrid() {
    GridLayoutOptions options;
    const int made = ApplyGridLayout(m_grid, InfoOf(*m_kind).layout, options, [](const CString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    });
    m_arrComponentTypes.Copy(GetSysSection(SysFile::lombdata, "构件类型").keys);
    for (int col = 0; col < made; ++col) {
        CGridColumn* column = m_grid.GetColumn(col);
        const bool pick = column->GetEditStyle() == 2 && column->GetReadOnly();
        column->SetCheckBox(FALSE);
        if (*m_kind == TableKind::materialTables && pick) {
            column->SetPickList(m_arrComponentTypes);
            continue;
        }
        column->SetEditStyle(0);
        column->SetReadOnly(column->GetFieldName() == "#");
    }
    m_grid.SetCheckBoxes(FALSE);
    m_grid.GetHeader()->SynchronizeSections();
}

void JsbView::Changed(CObject* record, LPARAM hint) {
    CLombDoc* doc = Document();
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(this, hint, record);
    ShowRows();
}

void JsbView::ShowRows() {
    // Every row is shown again; the focus stays on its row while there is one.
    const int focus = m_grid.GetFocusRow();
    const int count = TableList(*Document(), *m_kind).Count();
    m_grid.SetRowCount(0);
    m_grid.SetRowCount(count);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), std::min(focus, count - 1)));
}

void JsbView::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = TableGridRecord(header);
    CLombDoc* doc = Document();
    if (!doc || !m_kind || !(record.kind & VGCD_TEXT))
        return;
    TableList(*doc, *m_kind).FieldText(record.row, FieldOf(record.col), record.text);
}

void JsbView::OnSetCellText(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = TableGridRecord(header);
    if (m_paste.Gather(m_grid, record))
        return;
    CLombDoc* doc = Document();
    if (!doc || !m_kind)
        return;
    TableList list(*doc, *m_kind);
    const CString field = FieldOf(record.col);
    if (field == "数量" && *m_kind == TableKind::towers) {
        int count = 0;
        CString refusal;
        if (!ReadFoundations(ColumnCaption(m_grid, record.col), record.text, count, refusal)) {
            m_grid.InvalidateRow(record.row); // the foundations as kept
            // Told once the grid has finished its edit, so that the box does not open inside it.
            m_refusal.Post(*this, refusal);
            record.allowed = 0; // the editor keeps the text
            return;
        }
        if (!list.StoreFoundations(record.row, count))
            return;
    } else if (!list.StoreField(record.row, field, record.text)) {
        return;
    }
    CObject* table = list.At(record.row);
    doc->SetModifiedFlag(TRUE);
    // The node's caption carries the name (a tower's also its foundations).
    if (field == "名称" || field == "数量")
        if (CViewHost* host = FindViewHost(this))
            host->RetitleNode(table);
    doc->UpdateAllViews(this, kHintRecordChanged, table);
    m_grid.InvalidateRow(record.row);
}
void JsbView::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    NMVGRID& record = TableGridRecord(header);
    CLombDoc* doc = Document();
    m_paste.Begin(record, doc && m_kind && TableList(*doc, *m_kind).At(record.row));
}

void JsbView::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    const int row = TableGridRecord(header).row;
    const std::vector<PastedCell> cells = m_paste.End(row);
    CLombDoc* doc = Document();
    if (!doc || !m_kind || cells.empty())
        return;
    TableList list(*doc, *m_kind);
    const PastedLineEdit edit = StorePastedTableRow(list, row, cells);
    if (edit.changed) {
        CObject* table = list.At(row);
        doc->SetModifiedFlag(TRUE);
        // The node's caption carries the name (a tower's also its foundations); within a paste
        // the nodes show their tables once, when it ends.
        if (m_inBlock)
            m_blockReshown.push_back(table);
        else if (CViewHost* host = FindViewHost(this))
            host->RetitleNode(table);
        doc->UpdateAllViews(this, kHintRecordChanged, table);
        m_grid.InvalidateRow(row);
    }
    m_paste.Stored(row, edit.refusal, row + 1, m_refusal, *this);
}

// Lines pasted past the last row make tables for them at the end, each with its node, which the
// lines then name.
void JsbView::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    const NMVGRID& record = TableGridRecord(header);
    CLombDoc* doc = Document();
    if (!doc || !m_kind)
        return;
    TableList list(*doc, *m_kind);
    m_paste.AppendRows(list.Count(), record.row, record.col, [&](int count, CString&) {
        CViewHost* host = FindViewHost(this);
        for (int i = 0; i < count; ++i) {
            CObject* table = list.InsertNew(-1);
            if (host)
                host->InsertNode(list.ListObject(), table, nullptr);
        }
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(this, kHintChildrenChanged, const_cast<CObject*>(list.ListObject()));
        m_grid.SetRowCount(list.Count());
        return count;
    });
}

// A paste is one step Ctrl+Z takes back: each table whose row a line overwrites keeps the
// fields a line stores (name, remark, a material table's type, a tower's foundations with the
// figures of its earthwork rows that follow them), to be put back into the same table.
void JsbView::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    m_inBlock = true;
    m_blockReshown.clear();
    CLombDoc* doc = Document();
    if (!doc || !m_kind) {
        m_paste.BeginBlock();
        return;
    }
    const TableKind kind = *m_kind;
    PasteKeeping keeping;
    keeping.row = [doc, kind](int row) -> std::function<void()> {
        const TableList list(*doc, kind);
        CObject* table = list.At(row);
        if (!table)
            return nullptr;
        std::vector<std::pair<CString, CString>> fields;
        for (const char* field : {"名称", "备注", "类型"}) {
            CString text;
            if (list.FieldText(row, field, text))
                fields.emplace_back(field, text);
        }
        // The rows' figures as they were, not brought back from the count pasted.
        std::function<void()> count =
            kind == TableKind::towers ? KeepTowerBaseCount(*static_cast<gt*>(table)) : nullptr;
        return [doc, kind, table, fields = std::move(fields), count = std::move(count)] {
            TableList list(*doc, kind);
            const int index = list.IndexOf(table);
            for (const auto& [field, text] : fields)
                list.StoreField(index, field, text);
            if (count)
                count();
        };
    };
    m_paste.BeginBlock(doc, TableList(*doc, kind).ListObject(), std::move(keeping));
}

// Tables made for pasted lines that were refused go again, with their nodes: the list grows by
// the lines it took. No item uses them yet.
void JsbView::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    m_inBlock = false;
    CLombDoc* doc = Document();
    const std::vector<int> refused = m_paste.RowsToRemove();
    // Tables refused go below; those kept that changed show their names (none is refused).
    std::vector<const CObject*> reshown = std::exchange(m_blockReshown, {});
    if (CViewHost* host = FindViewHost(this); host && !reshown.empty())
        host->ReshowNodes(reshown);
    if (doc && m_kind && !refused.empty()) {
        TableList list(*doc, *m_kind);
        for (int row : refused)
            RemoveMadeTable(list, row);
        Changed(const_cast<CObject*>(list.ListObject()), kHintChildrenChanged);
    }
    m_paste.EndBlock(m_refusal, *this);
}

// A table a paste made goes again, with its node; no item uses it yet.
void JsbView::RemoveMadeTable(TableList& list, int row) {
    CObject* table = list.At(row);
    if (!table)
        return;
    Document()->UpdateAllViews(this, kHintRecordRemoving, table);
    if (CViewHost* host = FindViewHost(this))
        host->RemoveNode(table);
    list.DeleteAt(row);
}

// Ctrl+Z takes the last paste back: the tables it made go, with their nodes, and the tables it
// overwrote hold again what they held.
void JsbView::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    CLombDoc* doc = Document();
    if (!doc || !m_kind)
        return;
    TableList list(*doc, *m_kind);
    std::optional<CPasteUndo> undo = m_paste.TakeUndo(doc, list.ListObject(), m_refusal, *this);
    if (!undo)
        return;
    for (int row = undo->LastMade(); row >= undo->FirstMade(); --row)
        RemoveMadeTable(list, row);
    undo->PutBack();
    if (CViewHost* host = FindViewHost(this)) {
        std::vector<const CObject*> tables;
        for (int i = 0; i < list.Count(); ++i)
            tables.push_back(list.At(i));
        host->ReshowNodes(tables);
    }
    Changed(const_cast<CObject*>(list.ListObject()), kHintChildrenChanged);
    undo->Finish();
}

LRESULT JsbView::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

BOOL JsbView::IsRecordCommandEnabled(UINT id) const {
    if (!m_kind)
        return FALSE;
    const int rows = m_grid.GetRowCount();
    switch (id) {
    case ID_REC_NEXT:
    case ID_REC_LAST:
        return FALSE; // not this view's
    case ID_REC_MOVEDOWN:
    case ID_REC_IMPORT:
        return TRUE;
    case ID_REC_EXPORT:
        return rows >= 1;
    default:
        return IsRowCommandEnabled(id, m_grid.GetFocusRow(), rows);
    }
}

void JsbView::OnUpdateRecordCommand(CCmdUI* cmdUI) {
    cmdUI->Enable(IsRecordCommandEnabled(cmdUI->m_nID));
}

void JsbView::OnRecordCommand(UINT id) {
    if (!m_kind || !Document() || !IsRecordCommandEnabled(id))
        return;
    const int focus = m_grid.GetFocusRow();
    if (const auto row = StepCommandRow(id, focus, m_grid.GetRowCount()))
        return FocusGridRow(m_grid, *row);
    switch (id) {
    case ID_REC_MOVEUP:
        return MoveTable(-1);
    case ID_REC_MOVEDOWN:
        return MoveTable(1);
    case ID_REC_INSERT_BEFORE:
        return InsertTable(focus, false);
    case ID_REC_INSERT_AFTER:
        return InsertTable(focus, true);
    case ID_REC_APPEND:
        return InsertTable(-1, true);
    case ID_REC_COPY:
        return CopyTable();
    case ID_REC_DELETE:
        return DeleteTable();
    case ID_REC_CLEAR:
        return DeleteAllTables();
    case ID_REC_IMPORT:
        return ImportTable();
    case ID_REC_EXPORT:
        return ExportTable();
    default:
        return;
    }
}

// A new table before or after the focused one, its node beside that table's; without a focused
// table it is appended, focused, its node last.
void JsbView::InsertTable(int focus, bool after) {
    CLombDoc* doc = Document();
    TableList list(*doc, *m_kind);
    CViewHost* host = FindViewHost(this);
    CObject* focused = list.At(focus);
    if (!focused) {
        CObject* table = list.InsertNew(-1);
        if (host)
            host->InsertNode(list.ListObject(), table, nullptr);
        Changed(table, kHintRecordAdded);
        m_grid.SetFocusCell(CGridCoord(FocusCol(), list.Count() - 1));
        return;
    }
    CObject* table = list.InsertNew(after ? focus + 1 : focus);
    if (host) {
        if (after)
            host->InsertNode(list.ListObject(), table, focused);
        else
            host->InsertNodeBefore(list.ListObject(), table, focused);
    }
    Changed(table, kHintRecordAdded);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), focus));
}

void JsbView::CopyTable() {
    CLombDoc* doc = Document();
    TableList list(*doc, *m_kind);
    const int focus = m_grid.GetFocusRow();
    CObject* source = list.At(focus);
    CObject* copy = list.CopyAt(focus);
    if (!copy)
        return;
    if (CViewHost* host = FindViewHost(this))
        host->InsertNode(list.ListObject(), copy, source);
    Changed(copy, kHintRecordAdded);
    m_grid.SetFocusCell(CGridCoord(FocusCol(), focus));
}

// A table that project items use is deleted only once the user has seen which items lose it;
// they name none afterwards, and the user is told so.
void JsbView::DeleteTable() {
    CLombDoc* doc = Document();
    TableList list(*doc, *m_kind);
    const int focus = m_grid.GetFocusRow();
    CObject* table = list.At(focus);
    CString name;
    if (!table || !list.FieldText(focus, "名称", name))
        return;
    const std::vector<TableList::User> users = list.ItemsUsing(focus);
    if (MessageBox(DeleteQuestion(*m_kind, name, users), "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    // The views let go of the table before it is destroyed.
    doc->UpdateAllViews(this, kHintRecordRemoving, table);
    if (CViewHost* host = FindViewHost(this))
        host->RemoveNode(table);
    list.DeleteAt(focus);
    for (const TableList::User& user : users)
        doc->UpdateAllViews(this, kHintRecordChanged, user.item);
    Changed(const_cast<CObject*>(list.ListObject()), kHintChildrenChanged);
    if (focus > list.Count() - 1)
        FocusGridRow(m_grid, focus - 1);
    else
        FocusGridRow(m_grid, focus);
    if (!users.empty())
        AfxMessageBox(UsersLetGo(*m_kind, name, users.size()), MB_OK | MB_ICONEXCLAMATION);
}

void JsbView::DeleteAllTables() {
    CLombDoc* doc = Document();
    TableList list(*doc, *m_kind);
    std::vector<TableList::User> users;
    for (int i = 0; i < list.Count(); ++i)
        for (const TableList::User& user : list.ItemsUsing(i))
            users.push_back(user);
    if (MessageBox(DeleteQuestion(*m_kind, CString(), users), "确认删除", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    if (list.Count() == 0)
        return;
    CViewHost* host = FindViewHost(this);
    for (int i = list.Count() - 1; i >= 0; --i) {
        doc->UpdateAllViews(this, kHintRecordRemoving, list.At(i));
        if (host)
            host->RemoveNode(list.At(i));
    }
    list.DeleteAll();
    for (const TableList::User& user : users)
        doc->UpdateAllViews(this, kHintRecordChanged, user.item);
    Changed(const_cast<CObject*>(list.ListObject()), kHintChildrenChanged);
    m_grid.SetFocusCell(CGridCoord(-1, -1));
    if (!users.empty())
        AfxMessageBox(UsersLetGo(*m_kind, CString(), users.size()), MB_OK | MB_ICONEXCLAMATION);
}

// The table itself moves, keeping its id, and its node with it.
void JsbView::MoveTable(int offset) {
    CLombDoc* doc = Document();
    TableList list(*doc, *m_kind);
    const int from = m_grid.GetFocusRow();
    const int to = from + offset;
    if (from < 0 || to < 0 || to >= list.Count())
        return;
    CObject* table = list.At(from);
    if (!list.Move(from, to))
        return;
    if (CViewHost* host = FindViewHost(this)) {
        host->RemoveNode(table);
        if (to == 0)
            host->InsertNodeBefore(list.ListObject(), table, list.At(1));
        else
            host->InsertNode(list.ListObject(), table, list.At(to - 1));
    }
    Changed(table, kHintChildrenChanged);
    FocusGridRow(m_grid, to);
}

void JsbView::ExportTable() {
    CLombDoc* doc = Document();
    TableList list(*doc, *m_kind);
    const int focus = m_grid.GetFocusRow();
    CString name;
    if (!list.FieldText(focus, "名称", name))
        return;
    const TableKindInfo& info = InfoOf(*m_kind);
    const CString proposed = ProposedSideFileName(name);
    CFileDialog dialog(FALSE, info.extension, proposed.c_str(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       info.exportFilter, this);
    dialog.m_ofn.lpstrInitialDir = SideFolderOf(*m_kind);
    dialog.SetTitle("导出");
    if (dialog.DoModal() != IDOK)
        return;
    try {
        list.Export(focus, dialog.GetPathName());
    } catch (const CException& e) {
        AfxMessageBox(e.GetErrorMessage());
    }
}

void JsbView::ImportTable() {
    CLombDoc* doc = Document();
    const TableKindInfo& info = InfoOf(*m_kind);
    ImportSideFileTable(this, *doc, *m_kind, TableList(*doc, *m_kind).ListObject(),
                        {info.extension, info.importFilter, SideFolderOf(*m_kind)},
                        [this] { ShowRows(); });
}

IMPLEMENT_DYNCREATE(JslistView, CResizableFormView)

JslistView::JslistView() : CResizableFormView(IDD_JSLIST_VIEW) {}

void JslistView::OnInitialUpdate() {
    CResizableFormView::OnInitialUpdate();
    HWND tabs = ::GetDlgItem(m_hWnd, int(IDC_JSLIST_TABS));
    if (tabs && ::SendMessage(tabs, TCM_GETITEMCOUNT, 0, 0) == 0) {
        const char* captions[] = {"材料计算表", "土石方计算表", "重量计算表"};
        int index = 0;
        for (const char* caption : captions) {
            TCITEM item;
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(caption);
            ::SendMessage(tabs, TCM_INSERTITEM, WPARAM(index++), reinterpret_cast<LPARAM>(&item));
        }
        AddAnchor(IDC_JSLIST_TREE, TOP_LEFT, BOTTOM_RIGHT);
        for (unsigned id = IDC_JSLIST_NEW + 3; id <= IDC_JSLIST_NEW + 5; ++id)
            AddAnchor(id, BOTTOM_LEFT);
    }
    ResizeParentToFit(TRUE);
}
