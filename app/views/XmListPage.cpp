/*
 * Drives a grid tab that keeps no rows of its own. For each cell the grid asks this page, which
 * finds the document through its owner view, the current item or sub-project in it, and that
 * owner's list, afresh on each call. Grid notifications arrive through the message map; most go on
 * to COutlineList, which works on the records through the overrides here. A change of the list is
 * bracketed by RowsChanging, which takes a snapshot of the codes, and RowsChanged, which renumbers
 * from it. The table choices in m_choices feed both the pick lists and the storing of edited or
 * pasted cells.
 */
#include "app/views/XmListPage.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/NodeLook.h"
#include "app/common/ObjectTransfer.h"
#include "app/common/UpdateHints.h"
#include "app/grid/GridLayout.h"
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/model/SystemData.h"
#include "app/views/BudgetExchange.h"
#include "app/views/GridDrops.h"
#include "app/views/SharedNameNotice.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/mfc/WinApp.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Grey pair for the rows of items whose m_bNoRollUp is set.
constexpr COLORREF kExcludedItemBackground = RGB(205, 205, 205);
constexpr COLORREF kExcludedItemText = RGB(128, 128, 128);

// Valid only for the grid's own VGN_ notifications, whose header is the start of an NMVGRID.
NMVGRID& ItemListRecord(NMHDR* header) { return *reinterpret_cast<NMVGRID*>(header); }

void ChoiceTexts(const TableChoices& choices, CStringArray& texts) {
    texts.RemoveAll();
    for (const TableChoice& choice : choices)
        texts.Add(choice.text);
}

} // namespace

BEGIN_MESSAGE_MAP(XmListPage, CPropertyViewPage)
ON_NOTIFY(VGN_GETCELLDATA, IDC_XM_LIST_GRID, &XmListPage::OnGetCellData)
ON_NOTIFY(VGN_SETCELLTEXT, IDC_XM_LIST_GRID, &XmListPage::OnSetCellText)
ON_NOTIFY(VGN_GETCHECKSTATE, IDC_XM_LIST_GRID, &XmListPage::OnGetCheckState)
ON_NOTIFY(VGN_CHECKCLICK, IDC_XM_LIST_GRID, &XmListPage::OnCheckClick)
ON_NOTIFY(VGN_BEGINPASTEROW, IDC_XM_LIST_GRID, &XmListPage::OnBeginPasteRow)
ON_NOTIFY(VGN_ENDPASTEROW, IDC_XM_LIST_GRID, &XmListPage::OnEndPasteRow)
ON_NOTIFY(VGN_APPENDROWS, IDC_XM_LIST_GRID, &XmListPage::OnAppendRows)
ON_NOTIFY(VGN_BEGINBLOCKEDIT, IDC_XM_LIST_GRID, &XmListPage::OnBeginBlockEdit)
ON_NOTIFY(VGN_ENDBLOCKEDIT, IDC_XM_LIST_GRID, &XmListPage::OnEndBlockEdit)
ON_NOTIFY(VGN_UNDO, IDC_XM_LIST_GRID, &XmListPage::OnUndo)
ON_NOTIFY(VGN_BEGINDRAGROWS, IDC_XM_LIST_GRID, &XmListPage::OnBeginDragRows)
ON_NOTIFY(VGN_DROPROWS, IDC_XM_LIST_GRID, &XmListPage::OnDropRows)
ON_NOTIFY(VGN_COPYROWS, IDC_XM_LIST_GRID, &XmListPage::OnCopyRows)
ON_NOTIFY(VGN_PASTEROWS, IDC_XM_LIST_GRID, &XmListPage::OnPasteRows)
ON_NOTIFY(VGN_EDITBUTTON, IDC_XM_LIST_GRID, &XmListPage::OnEditButton)
ON_MESSAGE(CDeferredMessage::kShow, &XmListPage::OnShowRefusal)
END_MESSAGE_MAP()

XmListPage::XmListPage() : CPropertyViewPage(IDD_XM_LIST_PAGE) {}

CLombDoc* XmListPage::ListDocument() const {
    // The cast also gives null for a document of another class, so callers have one test for both
    // cases.
    return m_pOwnerView ? dynamic_cast<CLombDoc*>(m_pOwnerView->GetDocument()) : nullptr;
}

CObject* XmListPage::ListOwner() const {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return nullptr;
    if (m_nHostMode == kSubProjectItems)
        return doc->m_pCurZxm;
    return doc->m_pCurXm;
}

CView* XmListPage::ListView() const {
    return m_pOwnerView;
}

// The owner's actual class decides, not m_nHostMode. A null owner fails both casts and ends as a
// null list.
xms* XmListPage::List() const {
    CObject* owner = ListOwner();
    if (auto* subProject = dynamic_cast<zxm*>(owner))
        return &subProject->m_xms;
    if (auto* item = dynamic_cast<xm*>(owner))
        return &item->m_xms;
    return nullptr;
}

int XmListPage::ListSize() const {
    const xms* list = List();
    return list ? list->GetSize() : 0;
}

// Out-of-range rows are a normal input: with 3 items, rows 0 to 2 give an item, and -1 and 3 give
// null.
xm* XmListPage::ItemAt(int row) const {
    const xms* list = List();
    return list && row >= 0 && row < list->GetSize() ? list->GetAt(row) : nullptr;
}

CObject* XmListPage::RecordAt(int index) const {
    return ItemAt(index);
}

// Needs a current item or sub-project, since the result of List() is dereferenced; the same holds
// for the copy, delete and move overrides below.
CObject* XmListPage::InsertNewRecord(CLombDoc& doc, int index) {
    return InsertNewItem(doc, *List(), index);
}

CObject* XmListPage::InsertRecordCopy(CLombDoc& doc, int index) {
    // The :: is needed: the class has a CopyItem() of its own, which would hide the free function.
    // The two delete calls below need it for the same reason.
    return ::CopyItem(doc, *List(), index);
}

bool XmListPage::DestroyRecord(CLombDoc& doc, int index) {
    return ::DeleteItem(doc, *List(), index);
}

bool XmListPage::DestroyAllRecords(CLombDoc& doc) {
    return ::DeleteAllItems(doc, *List());
}

bool XmListPage::MoveRecordTo(int from, int to) {
    return MoveItem(*List(), from, to);
}

void XmListPage::RowsChanging() {
    // Cleared first, so that without a list no older snapshot is left for RowsChanged to finish.
    m_codes.reset();
    if (xms* list = List())
        m_codes.emplace(list->m_arrXm);
}

// An item with sub-items has no quota rows of its own: the host's quota-row tab is open only
// while the list is empty.
void XmListPage::RowsChanged() {
    if (m_nHostMode == kItemChildren && m_pOwnerView && List())
        m_pOwnerView->EnableTab(kXmQuotaRowTab, ListSize() == 0);
    // Taking the snapshot also empties m_codes, so one change is renumbered once at most. A call
    // with no RowsChanging before it stops at the test below.
    const std::optional<PlaceCodes> codes = std::exchange(m_codes, std::nullopt);
    CLombDoc* doc = ListDocument();
    xms* list = List();
    if (!codes || !doc || !list)
        return;
    const std::vector<xm*> renumbered = codes->Finish(list->m_arrXm);
    ShowRenumbered(*this, ListView(), *doc, {renumbered.begin(), renumbered.end()});
    // New codes can fall on rows other than the one inserted or moved, so the whole grid is
    // repainted.
    if (!renumbered.empty())
        ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
}

BOOL XmListPage::OnInitDialog() {
    CPropertyViewPage::OnInitDialog();
    RECT client;
    GetClientRect(&client);
    // The page stays open even when the grid cannot be made; Refresh and OnUpdate test the window
    // handle for that case.
    if (!m_grid.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, m_hWnd, IDC_XM_LIST_GRID))
        return TRUE;
    AddSzControl(m_grid.GetSafeHwnd(), mdResize, mdResize);
    GridLayoutOptions options;
    options.checkStyle = 1;
    const int made = ApplyGridLayout(m_grid, "ZxmGrid", options, [](const CString& message) {
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
    });
    // The total is the calculation's.
    for (int col = 0; col < made; ++col)
        if (m_grid.GetColumn(col)->GetFieldName() == "费用")
            m_grid.GetColumn(col)->SetReadOnly(TRUE);
    // Comes after the layout, because the lists are set on columns that must exist by then.
    RenewPickLists();
    // Whole items are dragged out to other item lists.
    m_grid.SetRowDragging(TRUE);
    m_grid.SetDragGroup(kFormatXmArray);
    return TRUE;
}

// The lists show the document as it stands: tables made, renamed or removed since the page was
// made are offered as they are now, and a choice stores the id of its entry's table.
void XmListPage::RenewPickLists() {
    CLombDoc* doc = ListDocument();
    if (!doc)
        return;
    // Kept as a member because StoreCellText and StorePastedRow pass it on: the texts offered and
    // the entries an edit is stored by must come from the same reading of the document.
    m_choices = ItemTableChoicesOf(*doc);
    CStringArray feeTables, materialTables;
    ChoiceTexts(m_choices.feeTables, feeTables);
    ChoiceTexts(m_choices.materialTables, materialTables);
    for (int col = 0; col < m_grid.GetColumns()->GetCount(); ++col) {
        CGridColumn* column = m_grid.GetColumn(col);
        // The edit style counts before the name: a column called 取费方案 with another style gets no
        // list.
        if (column->GetEditStyle() != 2)
            continue;
        const CString& field = column->GetFieldName();
        // Field and section differ in name here: 类别 is filled from the section 项目属性.
        if (field == "类别")
            column->SetPickList(GetSysSection(SysFile::lombdata, "项目属性").keys);
        else if (field == "费率方案")
            column->SetPickList(GetSysSection(SysFile::lombdata, "费率方案").keys);
        else if (field == "取费方案")
            column->SetPickList(feeTables);
        else if (field == "装材表")
            column->SetPickList(materialTables);
    }
}

void XmListPage::Refresh() {
    if (!m_grid.GetSafeHwnd())
        return;
    RenewPickLists();
    ShowList();
    // No change is under way here, so this normally just sets the quota-row tab to match the list
    // now shown.
    RowsChanged();
}

void XmListPage::OnUpdate(CView*, LPARAM hint, CObject* record) {
    CLombDoc* doc = ListDocument();
    if (!doc || !m_grid.GetSafeHwnd())
        return;
    if (hint == kHintRecordRemoving) {
        // The remembered block may include the record being removed, so it is forgotten before its
        // rows go stale.
        m_drag = RowBlockDrag();
        return;
    }
    // A renamed table can alter the text of many rows, but not which items are listed, so a
    // repaint is enough and ShowList is not called.
    if (dynamic_cast<qfb*>(record) || dynamic_cast<clb*>(record)) {
        RenewPickLists();
        ::InvalidateRect(m_grid.GetSafeHwnd(), nullptr, FALSE);
        return;
    }
    // The test of record matters: with no current owner, a null record would otherwise compare
    // equal to it.
    if (hint == kHintChildrenChanged && record && record == ListOwner()) {
        ShowList();
        return;
    }
    if (hint == kHintRecordChanged)
        for (int i = 0; i < ListSize(); ++i)
            if (RecordAt(i) == record)
                m_grid.InvalidateRow(i);
}

void XmListPage::OnGetCellData(NMHDR* header, LRESULT*) {
    NMVGRID& record = ItemListRecord(header);
    const xm* item = ItemAt(record.row);
    CLombDoc* doc = ListDocument();
    if (!item || !doc)
        return;
    // The kind is a set of bits, so one request can ask for text and colours together; the two
    // tests are independent.
    if (record.kind & VGCD_TEXT)
        ItemCellText(*item, record.row, FieldOf(record.col), *doc, record.text);
    if ((record.kind & VGCD_COLORS) && record.dc && item->m_bNoRollUp) {
        SetBkColor(record.dc, kExcludedItemBackground);
        SetTextColor(record.dc, kExcludedItemText);
    }
}

bool XmListPage::StoreCellText(int row, const CString& field, const CString& text) {
    xm* item = ItemAt(row);
    if (!item)
        return false;
    const CLombDoc* doc = ListDocument();
    if (!doc)
        return false;
    const OutlineCellEdit edit = StoreItemCellText(*item, field, text, m_choices, *doc);
    // A refused text leaves before RecordChanged, so the row is not reported as changed.
    if (!edit.refusal.IsEmpty()) {
        RefuseCellText(row, edit.refusal);
        return false;
    }
    // Every edit of a row is a change of the document, whatever it stored.
    RecordChanged(row);
    if (edit.retitle)
        RetitleNode(row);
    if (edit.reimage)
        ReimageNode(row, nav::ItemImage(*item));
    m_grid.InvalidateRow(row);
    // Can be false even though the row was reported and redrawn above.
    return edit.stored;
}

void XmListPage::OnSetCellText(NMHDR* header, LRESULT* result) {
    *result = 0;
    // Must be a named local: it is built before the edit is stored and lives until the handler
    // ends, so it spans the whole change.
    const CSharedNameNotice notice(ListDocument());
    COutlineList::OnSetCellText(ItemListRecord(header));
}

void XmListPage::OnBeginPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnBeginPasteRow(ItemListRecord(header));
}

void XmListPage::OnAppendRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnAppendRows(ItemListRecord(header));
}

void XmListPage::OnBeginBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    COutlineList::OnBeginBlockEdit();
}

void XmListPage::OnEndBlockEdit(NMHDR*, LRESULT* result) {
    *result = 0;
    COutlineList::OnEndBlockEdit();
}

// Text carries the cells alone, never what lies below a record.
void XmListPage::OnUndo(NMHDR*, LRESULT* result) {
    *result = 0;
    COutlineList::OnUndo();
}

std::function<void()> XmListPage::KeepRowFields(int row) {
    xm* item = ItemAt(row);
    // A missing row gives an empty function, which must be tested before it is called.
    return item ? KeepOutlineRowFields(*item) : nullptr;
}

CString XmListPage::PastedRecordsNote(int made) const {
    CString note;
    // With 3 items made, the user reads that they hold just the pasted columns and that quotas
    // must be added on each one's own page; with 0 the note stays empty.
    if (made > 0)
        note.Format("新增的 %d 个项目只有粘贴的各列内容，没有定额：定额要在各项目的“定额”页添加。", made);
    return note;
}

void XmListPage::OnEndPasteRow(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnEndPasteRow(ItemListRecord(header));
}

OutlineCellEdit XmListPage::StorePastedRow(int row, const std::vector<PastedCell>& cells) {
    xm* item = ItemAt(row);
    const CLombDoc* doc = ListDocument();
    // Unlike StoreCellText, this neither reports the change nor updates the node; the result goes
    // back to the caller with its flags.
    return item && doc ? StorePastedItemRow(*item, cells, m_choices, *doc) : OutlineCellEdit();
}

CString XmListPage::FormulaOf(int row) const {
    const xm* item = ItemAt(row);
    return item ? item->m_strFormula : CString();
}

void XmListPage::OnGetCheckState(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnGetCheckState(ItemListRecord(header));
}

void XmListPage::OnCheckClick(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnCheckClick(ItemListRecord(header));
}

int* XmListPage::CheckFlagOf(int row, const CString& field) {
    // The row must be a listed one, as ItemAt's result is dereferenced; NodeImageOf has the same
    // precondition.
    return ExcludedFlag(*ItemAt(row), field);
}

int XmListPage::NodeImageOf(int row) const {
    return nav::ItemImage(*ItemAt(row));
}

void XmListPage::OnBeginDragRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnBeginDragRows(ItemListRecord(header));
}

// The carrier is a sub-project whose items are copies of the rows' items, ids kept.
std::unique_ptr<CObject> XmListPage::CopyRecords(int first, int last) const {
    auto carrier = std::make_unique<zxm>();
    int keep = -1;
    // Both ends are included, so rows 2 to 4 give three copies. Later edits of the listed items do
    // not reach them.
    for (int i = first; i <= last; ++i)
        carrier->m_xms.Add(new xm(&keep, &keep, ItemAt(i)));
    return carrier;
}

void XmListPage::OnCopyRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnCopyRows(ItemListRecord(header));
}

void XmListPage::OnPasteRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnPasteRows(ItemListRecord(header));
}

void XmListPage::OnDropRows(NMHDR* header, LRESULT* result) {
    *result = 0;
    COutlineList::OnDropRows(ItemListRecord(header));
}

// Serves drops and pastes alike: a null data object means the clipboard, and the failure text is
// chosen by it.
RowDrop XmListPage::DropRecords(CLombDoc& doc, IDataObject* data, int target,
                                const RowBlockDrag* own) {
    // The payload is outside input: read into a fresh carrier, which is dropped when it fails.
    std::unique_ptr<zxm> carrier = transfer::ReadObject<zxm>(
        data, kFormatXmArray, data ? "Drop MY_xmARRAY failed" : "剪贴板上的子项目数据已损坏，不能粘贴。");
    // Nothing has been inserted yet, so a failed read leaves the list as it was.
    if (!carrier)
        return {};
    // Copies keep a name of their own and the tables they had.
    ArrivingWork arriving = ArrivingFrom(doc, data);
    const RowDrop dropped =
        DropItems(doc, *List(), ListOwner(), carrier->m_xms.m_arrXm, target, own, &arriving);
    // Has to follow DropItems, which is handed the same arriving object. The message waits in
    // m_refusal until OnShowRefusal shows it, rather than opening a box in the middle of the drop.
    PostClearedLinks(m_refusal, *this, arriving);
    return dropped;
}

LRESULT XmListPage::OnShowRefusal(WPARAM, LPARAM) {
    m_refusal.Show(*this);
    return 0;
}

void XmListPage::OnEditButton(NMHDR* header, LRESULT* result) {
    *result = 0;
    OnFormulaButton(ItemListRecord(header));
}
