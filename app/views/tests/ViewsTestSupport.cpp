/*
 * Gives the view tests a small running program: resources and system data loaded once, a document
 * read from the sample or built in code, and a frame whose view is driven by simulated clicks and
 * keys. SetUp makes the document, OpenView puts a view on it, and UseGrid has to name a grid
 * before the cell helpers can work. What the view asks of its host lands in the request list of
 * CHostFrame, while message boxes gather in the driver; both grow during a test, so helpers clear
 * the list or compare counts around a step. Answers to dialogs are arranged before the command
 * that opens them.
 */
#include "ViewsTestSupport.h"

#include "app/common/CommonResources.h"
#include "app/grid/EditEnding.h"
#include "app/model/SystemData.h"
#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"
#include "app/views/ViewsResources.h"
#include "data/tests/ContentLoading.h"

#include "platform/base/Paths.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rich/RichEdit.h"
#include "app/common/CommonIds.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace viewstest {

std::string EnabledRecordCommands(const std::function<bool(unsigned)>& isEnabled) {
    // The place in this array is the place in the returned string, so tests that compare whole
    // strings depend on the order. With only ID_REC_FIRST and ID_REC_APPEND enabled the result is
    // "100000001000".
    const unsigned commands[] = {ID_REC_FIRST,         ID_REC_PREV,         ID_REC_NEXT,
                                 ID_REC_LAST,          ID_REC_MOVEUP,       ID_REC_MOVEDOWN,
                                 ID_REC_INSERT_BEFORE, ID_REC_INSERT_AFTER, ID_REC_APPEND,
                                 ID_REC_COPY,          ID_REC_CLEAR,        ID_REC_DELETE};
    std::string enabled;
    for (unsigned id : commands)
        enabled += isEnabled(id) ? '1' : '0';
    return enabled;
}

// Adds to the sets without clearing them, so calls for several items can be summed up. Items and
// quota rows go to separate sets because their ids come from separate counters and may coincide.
// An id met twice is kept once, so a search for duplicates has to compare the set's size with the
// number of records.
void CollectIds(const xm& item, std::set<int>& items, std::set<int>& rows) {
    items.insert(item.m_nId);
    for (int i = 0; i < item.m_arrDe.GetSize(); ++i)
        rows.insert(item.m_arrDe[i]->m_nId);
    for (int i = 0; i < item.m_xms.GetSize(); ++i)
        CollectIds(*item.m_xms.GetAt(i), items, rows);
}

void RegisterProgramResources() {
    // The static's initialiser runs once in the process, although SetUp calls this function for
    // each test; the resource module and the window classes are therefore registered a single
    // time.
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        rich::RegisterRichEditClasses();
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
        return true;
    }();
    (void)registered;
}

// The four message builders return the complete text, field name between the quotation marks
// included, so a test can compare it with a message box by plain equality.
std::string NotNumber(const char* field) {
    return std::string("“") + field + "”请输入一个数字，所输入的内容未被采用。";
}

std::string NotWhole(const char* field) {
    return std::string("“") + field + "”请输入一个整数，所输入的内容未被采用。";
}

std::string NotLoss(const char* field) {
    return std::string("“") + field + "”请输入一个数字或材料损耗类别，所输入的内容未被采用。";
}

std::string BeyondRange(const char* field) {
    return std::string("“") + field + "”的数值超出了可以保存的范围，未被采用。";
}

std::string FileBytes(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk. A stream that failed to open yields no
    // characters, so a missing file and an empty one give the same result.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are flushed before
    // the function returns and the file can be read at once. An existing file is replaced, not
    // appended to.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The record lives on the stack, which is enough because SendMessage returns only after the owner
// has handled it; an owner must not keep the pointer. The owner answers by writing into
// checkState, so that field is preset before the message goes out.
int SendGridNotify(CWnd& owner, const CVirtualGridCtrl& grid, unsigned gridId, UINT code,
                   int col, int row, const CString& text, IDataObject* data) {
    NMVGRID record;
    record.hdr.hwndFrom = grid.GetSafeHwnd();
    record.hdr.idFrom = gridId;
    record.hdr.code = code;
    record.col = col;
    record.row = row;
    record.text = text;
    record.dataObject = data;
    record.checkState = -1;
    owner.SendMessage(WM_NOTIFY, gridId, reinterpret_cast<LPARAM>(&record));
    return record.checkState;
}

std::unique_ptr<CLombDoc> LoadSample() {
    auto doc = std::make_unique<CLombDoc>();
    content::LoadImage(*doc, "Samples", "sample.tnd");
    // Cleared after loading, so that a modified flag seen later comes from what the test did.
    doc->SetModifiedFlag(FALSE);
    return doc;
}

std::unique_ptr<CLombDoc> SmallOutline() {
    auto doc = std::make_unique<CLombDoc>();
    doc->m_arrQfb.Add(new qfb(1, "送电线路安装工程取费"));
    doc->m_arrQfb.Add(new qfb(2, "辅助设施工程取费"));
    doc->m_arrClb.Add(new clb(1, "基础材料"));
    doc->m_arrClb.Add(new clb(2, "塔材"));
    // Shared by all calls of the lambda below, which takes it by reference: rows are numbered in
    // the order the items are made. Items 101 to 104 get rows 1001 to 1004, 105 gets none, 106
    // gets 1005 and 107 to 110 get 1006 to 1009, which leaves 1010 as the next free id.
    int nextDe = 1001;
    auto item = [&](int id, const char* code, const char* name) {
        auto* made = new xm(id, name);
        made->m_strSeq = code;
        made->m_nKind = 1;
        // An item with sub-items has no quota rows of its own.
        if (std::string(name) != "架线工程")
            made->m_arrDe.Add(new de(nextDe++, "YX1-1", "人力运输"));
        return made;
    };
    const char* codes[] = {"一", "二", "三", "四", "五", "六"};
    // The formulas below refer to sub-projects by these names, and so do the formulas typed in
    // ExpectOnlyComputableFormulasStored; a name changed here has to be changed there too.
    const char* names[] = {"架空线路本体工程", "辅助设施工程", "编制年价差",
                           "其他费用",         "基本预备费",   "工程静态投资"};
    // The last three are computed by their formulas from the ones before.
    const char* formulas[] = {"", "", "", "", "(架空线路本体工程+辅助设施工程)*0.03",
                              "架空线路本体工程+辅助设施工程+编制年价差+其他费用+基本预备费"};
    for (int k = 0; k < 6; ++k) {
        doc->m_arrZxm.Add(new zxm(k + 1, codes[k], names[k], 0, formulas[k]));
        // The flag follows from the text: the entries with a formula, at k = 4 and k = 5, get 1
        // and the other four get 0.
        doc->m_arrZxm[k]->m_bFormula = *formulas[k] ? 1 : 0;
    }
    const char* itemNames[] = {"工地运输", "土石方工程", "基础工程",
                               "杆塔工程", "架线工程",   "附件安装工程"};
    // Id and code both follow from the index: i = 4 makes item 105 with the code "5".
    for (int i = 0; i < 6; ++i)
        doc->m_arrZxm[0]->m_xms.Add(item(101 + i, std::to_string(i + 1).c_str(), itemNames[i]));
    // Index 4 is "架线工程", the one item the lambda left without a quota row, so it can take
    // sub-items.
    xm& stringing = *doc->m_arrZxm[0]->m_xms.GetAt(4);
    stringing.m_xms.Add(item(107, "1", "导线架设"));
    stringing.m_xms.Add(item(108, "2", "地线架设"));
    doc->m_arrZxm[1]->m_xms.Add(item(109, "1", "施工道路"));
    doc->m_arrZxm[1]->m_xms.Add(item(110, "2", "临时设施"));
    // Each counter stands one past the highest id used above, so a record added by a test gets an
    // id of its own: the first new item becomes 111 and the first new quota row 1010.
    doc->m_nNextZxmId = 7;
    doc->m_nNextXmId = 111;
    doc->m_nNextDeId = nextDe;
    doc->m_nNextQfbId = 3;
    doc->m_nNextClbId = 3;
    doc->SetModifiedFlag(FALSE);
    return doc;
}

// An item is tested before its sub-items, and these before the item's next sibling, so the result
// is the first match in the order the outline is read. Null means that nothing matched, as with an
// empty list.
xm* FindItem(const xms& items, const std::function<bool(const xm&)>& wanted) {
    for (int i = 0; i < items.GetSize(); ++i) {
        if (wanted(*items.GetAt(i)))
            return items.GetAt(i);
        if (xm* found = FindItem(items.GetAt(i)->m_xms, wanted))
            return found;
    }
    return nullptr;
}

// The reference points into the requests vector and holds only until the next request is added,
// which may move the elements. The callers fill in their extra fields at once and do not keep it.
CHostFrame::Request& CHostFrame::Record(const char* what, const CObject* record) {
    requests.emplace_back();
    requests.back().what = what;
    requests.back().record = record;
    return requests.back();
}

void CHostFrame::RetitleNode(const CObject* record) {
    Record("retitle", record);
}

void CHostFrame::SetNodeImage(const CObject* record, int image) {
    Record("image", record).image = image;
}

// Answers true without placing anything: there is no outline behind this frame, and the view goes
// on as if the node had been inserted.
bool CHostFrame::InsertNode(const CObject* parent, const CObject* record, const CObject* after) {
    Request& request = Record("insert", record);
    request.parent = parent;
    request.after = after;
    return true;
}

bool CHostFrame::InsertNodeAt(const CObject* parent, const CObject* record, int position) {
    Request& request = Record("insert at", record);
    request.parent = parent;
    request.position = position;
    return true;
}

bool CHostFrame::InsertNodeBefore(const CObject* parent, const CObject* record,
                                  const CObject* before) {
    Request& request = Record("insert before", record);
    request.parent = parent;
    // The record that the new node goes in front of is kept in the after field; for an "insert
    // before" request, read that field as the following node.
    request.after = before;
    return true;
}

void CHostFrame::RemoveNode(const CObject* record) {
    Record("remove", record);
}

void CHostFrame::RemoveChildNodes(const CObject* parent) {
    // There is no single record to name here, so record stays null and the parent tells whose
    // children were meant.
    Record("remove children", nullptr).parent = parent;
}

bool CHostFrame::EndEditUnderWay() {
    // Leaves no entry in requests. The result is false when an edit refuses to end, as a box
    // holding a formula that cannot be computed does.
    return EndEditsUnderWay(m_hWnd);
}

bool CHostFrame::SelectNode(const CObject* record) {
    Record("select", record);
    return true;
}

void CHostFrame::RebuildOutline() {
    Record("rebuild outline", nullptr);
}

void CHostFrame::ShowItemView() {
    Record("show item view", nullptr);
    // The request is recorded whichever view is active, but only an item view is refreshed; with a
    // sub-project view the cast gives null and nothing more happens.
    if (auto* view = dynamic_cast<XmPropertyView*>(GetActiveView()))
        view->Refresh();
}

void CHostFrame::RefreshPane(Pane, const CString& field, bool select) {
    Record("refresh pane", nullptr).field = field;
    // A named field only moves the editor to that field, and the row it shows is not set again. An
    // empty name means that the row itself may have changed, so the pane is given the document's
    // current one.
    if (!field.IsEmpty()) {
        pane.ShowField(field, select);
        return;
    }
    // Without a CLombDoc as the active document both arguments are null, and the pane is told that
    // there is no row.
    auto* doc = dynamic_cast<CLombDoc*>(GetActiveDocument());
    pane.SetCurrentRow(doc ? doc->m_pCurDe : nullptr, doc);
}

void CHostFrame::ShowPane(CLombDoc* doc) {
    // The window is made on the first call and reused later. ASSERT_TRUE leaves just this method
    // on failure, so the test that called it goes on.
    if (!pane.m_hWnd) {
        ASSERT_TRUE(pane.Create(this));
    }
    pane.SetCurrentRow(doc->m_pCurDe, doc);
    pane.MoveWindow(0, 0, 240, 600);
    pane.ShowWindow(SW_SHOW);
}

// Returns copies, so the result stays usable while further requests are recorded. The whole name
// has to match: "insert" does not find "insert at" or "insert before".
std::vector<CHostFrame::Request> CHostFrame::Of(const std::string& what) const {
    std::vector<Request> found;
    for (const Request& request : requests)
        if (request.what == what)
            found.push_back(request);
    return found;
}

// Reads just the "insert at" requests; nodes placed by InsertNode or InsertNodeBefore do not show
// up. Item 111 placed at position 2 is listed as "111@2". A wrong parent is reported as a failure
// but the node is still listed, and a record that is neither a sub-project nor an item appears
// with the id -1.
std::vector<std::string> CHostFrame::Placed(const CObject* parent) const {
    std::vector<std::string> placed;
    for (const Request& request : Of("insert at")) {
        EXPECT_EQ(request.parent, parent);
        int id = -1;
        if (const auto* subProject = dynamic_cast<const zxm*>(request.record))
            id = subProject->m_nId;
        else if (const auto* item = dynamic_cast<const xm*>(request.record))
            id = item->m_nId;
        placed.push_back(NodeAt(id, request.position));
    }
    return placed;
}

void HostedViewTest::SetUp() {
    RegisterProgramResources();
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X characters
    // in place to make the folder's name unique.
    char pattern[] = "/tmp/lombviewsXXXXXX";
    m_folder = ::mkdtemp(pattern);
    ::setenv("XDG_CONFIG_HOME", (m_folder + "/config").c_str(), 1);
    // Comes after XDG_CONFIG_HOME is set, so that a configuration folder looked up from here on is
    // inside the test's own folder and not the user's.
    app.InitApplication();
    doc = MakeDocument();
    doc->m_bAutoDelete = FALSE; // the test owns it
}

// The frame and its view go first, while the document they show is still alive in the fixture. The
// folder follows, and the error_code overload keeps a failed removal from throwing out of the
// teardown.
void HostedViewTest::TearDown() {
    if (frame && frame->GetSafeHwnd())
        frame->DestroyWindow();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

// Searches the sub-projects in order, each one to its full depth, and gives null when no item
// fits. ItemWithRows and ItemWithSubItems pass that null on, so their callers have to check it.
xm* HostedViewTest::Find(const std::function<bool(const xm&)>& wanted) {
    for (int i = 0; i < doc->m_arrZxm.GetSize(); ++i)
        if (xm* found = FindItem(doc->m_arrZxm[i]->m_xms, wanted))
            return found;
    return nullptr;
}

xm* HostedViewTest::ItemWithRows() {
    return Find([](const xm& item) { return item.m_arrDe.GetSize() > 0; });
}

xm* HostedViewTest::ItemWithSubItems() {
    return Find([](const xm& item) { return item.m_xms.GetSize() > 0; });
}

xm* HostedViewTest::EmptyItem() {
    // Takes the document's next item id and advances the counter, as a new record needs an id no
    // other item has. On the small outline the first call makes item 111 and leaves the counter at
    // 112. The document must hold at least one sub-project.
    auto* item = new xm(doc->m_nNextXmId++, "新项目");
    doc->m_arrZxm[0]->m_xms.Add(item);
    return item;
}

// The context carries the view class and the document into Create, which makes the view from them.
// Pumping after the initial update lets pending messages be handled before the test looks at the
// view. When the frame cannot be made, a failure is recorded and null returned, which both Open
// methods catch with an assertion.
CView* HostedViewTest::OpenView(const CRuntimeClass* viewClass, const char* title,
                                CSize frameSize) {
    frame = new CHostFrame;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc.get();
    if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(CPoint(0, 0), frameSize), nullptr,
                       nullptr, 0, &context)) {
        ADD_FAILURE() << "no frame for " << title;
        return nullptr;
    }
    frame->InitialUpdateFrame(doc.get(), TRUE);
    driver.Pump();
    return frame->GetActiveView();
}

std::string HostedViewTest::TextOf(CWnd& page, unsigned id) {
    CString text;
    page.GetDlgItemText(int(id), text);
    return text.c_str();
}

bool HostedViewTest::RunWithFile(CView& target, unsigned command, const std::string& path) {
    // Counted before the command, so that dialogs answered earlier in the same test are not taken
    // for this one.
    const size_t before = driver.CommonDialogs().size();
    driver.AnswerCommonDialog(
        [path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
    target.OnCmdMsg(command, 0, nullptr, nullptr);
    driver.Pump();
    return driver.CommonDialogs().size() > before;
}

void ItemViewTest::Open(xm* item) {
    ASSERT_NE(item, nullptr);
    // Set before the view is opened, because the view shows the document's current item and has no
    // other word of which one is meant. A failed assertion in here ends only Open, not the test
    // that called it.
    doc->m_pCurXm = item;
    view = dynamic_cast<XmPropertyView*>(OpenView(RUNTIME_CLASS(XmPropertyView), "项目"));
    ASSERT_NE(view, nullptr);
}

void SubProjectViewTest::Open(zxm* subProject) {
    ASSERT_NE(subProject, nullptr);
    doc->m_pCurZxm = subProject;
    view = dynamic_cast<ZxmPropertyView*>(OpenView(RUNTIME_CLASS(ZxmPropertyView), "子项目"));
    ASSERT_NE(view, nullptr);
}

// Moves the view that is already open to another record instead of opening a second one, so Open
// must have succeeded before.
void SubProjectViewTest::Select(zxm* subProject) {
    doc->m_pCurZxm = subProject;
    view->Refresh();
    driver.Pump();
}

void ItemViewTest::Select(xm* item) {
    doc->m_pCurXm = item;
    view->Refresh();
    driver.Pump();
}

void HostedViewTest::Exchange(CView& target, unsigned command, const std::string& path,
                              int choice, int* seen) {
    const char* caption = command == ID_REC_EXPORT ? "数据导出" : "数据导入";
    bool shown = false;
    // Arranged before the command is sent, because SendMessage does not return while the dialog is
    // open. The callback uses locals of this method by reference, so it has to run before the
    // method returns.
    driver.WhenStalled([&] {
        for (HWND window : ui::TopLevelWindows()) {
            if (!IsWindowVisible(window) || ui::GetWindowText(window).str() != caption)
                continue;
            shown = true;
            // Read before a button is clicked below, so it tells the choice the dialog itself came
            // up with: 0 for the first button, 1 for the second.
            if (seen)
                *seen = IsDlgButtonChecked(window, int(IDC_EXCHANGE_FIRST))    ? 0
                        : IsDlgButtonChecked(window, int(IDC_EXCHANGE_SECOND)) ? 1
                                                                               : -1;
            // Any choice other than 0 picks the second button.
            const unsigned radio = choice == 0 ? IDC_EXCHANGE_FIRST : IDC_EXCHANGE_SECOND;
            SendMessage(GetDlgItem(window, int(radio)), BM_CLICK, 0, 0);
            SetDlgItemText(window, int(IDC_EXCHANGE_FILE), path.c_str());
            // Posted and not sent, so the callback can finish before the dialog handles OK and
            // closes.
            PostMessage(window, WM_COMMAND, IDOK, 0);
        }
    });
    target.SendMessage(WM_COMMAND, command);
    driver.Pump();
    // Without this a command that opened no dialog would pass unnoticed, since nothing else in
    // this method depends on the callback having run.
    EXPECT_TRUE(shown) << caption;
}

void HostedViewTest::TypeInto(CWnd& page, unsigned id, const char* text) {
    driver.Click(page.GetDlgItem(int(id))->GetSafeHwnd());
    // The click puts the caret where the mouse landed, perhaps in the middle of the text; End
    // makes the typed characters an addition at the end.
    driver.Press(VK_END);
    driver.Type(text);
}

void HostedViewTest::EraseEnd(CWnd& page, unsigned id, int characters) {
    driver.Click(page.GetDlgItem(int(id))->GetSafeHwnd());
    driver.Press(VK_END);
    for (int i = 0; i < characters; ++i)
        driver.Press(VK_BACK);
    driver.Pump();
}

void HostedViewTest::ClickTab(CPropertyView& tabbed, int index) {
    driver.Advance(1000); // a second click at the same place is not a double-click
    CRect rect;
    // The click goes to the middle of the tab itself, so the change of page takes the same way as
    // a user's and the page being left can refuse it. Callers that depend on the change check
    // GetActiveIndex afterwards.
    tabbed.GetTabControl().GetItemRect(index, &rect);
    driver.Click(tabbed.GetTabControl().GetSafeHwnd(), rect.CenterPoint());
    driver.Pump();
}

void QuotaRowsViewTest::OpenRows() {
    item = ItemWithRows();
    ASSERT_NE(item, nullptr);
    Open(item);
    // Nothing here switches tabs: the rows page has to be the one the view opens with, and the
    // assertion stops before the helpers are pointed at a grid that is not shown.
    ASSERT_EQ(view->GetActiveIndex(), kXmQuotaRowTab);
    UseGrid(Rows().m_grid, Rows(), IDC_DE_GRID, *view, "定额名称");
}

// Stores addresses only, the field name's included, so all of them must outlive the use of the
// helpers. Grid() dereferences the stored pointer without a check, which is why this call has to
// come before any cell or row helper.
void HostedViewTest::UseGrid(CVirtualGridCtrl& grid, CWnd& page, UINT id, CView& commands,
                             const char* focusField) {
    m_pGrid = &grid;
    m_pGridPage = &page;
    m_nGridId = id;
    m_pCommandView = &commands;
    m_focusField = focusField;
}

// Looks the column up by its field name, so tests do not depend on the order of columns. An
// unknown name is recorded as a failure and column 0 is returned so that the caller can go on.
int HostedViewTest::Column(const char* field) {
    for (int c = 0; c < Grid().GetColumns()->GetCount(); ++c)
        if (Grid().GetColumn(c)->GetFieldName() == field)
            return c;
    ADD_FAILURE() << "no column " << field;
    return 0;
}

std::string HostedViewTest::Cell(int row, const char* field) {
    return Grid().CellText(CGridCoord(Column(field), row)).c_str();
}

void HostedViewTest::TypeCell(int row, const char* field, const char* text) {
    Grid().SetFocusCell(CGridCoord(Column(field), row));
    // The grid's focus cell and the keyboard focus are two things: the first chooses the cell, the
    // second makes the typed keys reach the grid.
    SetFocus(Grid().GetSafeHwnd());
    driver.Type(*text ? text : "x");
    // Catches a cell that does not open an editor; without the check, the Backspace and Enter
    // below would go to the grid itself.
    ASSERT_TRUE(Grid().IsEditing()) << field;
    if (!*text)
        driver.Press(VK_BACK);
    driver.Press(VK_RETURN);
    driver.Pump();
}

std::string HostedViewTest::TypeCellTold(int row, const char* field, const char* text) {
    const size_t before = driver.MessageBoxes().size();
    TypeCell(row, field, text);
    // Comparing counts keeps an older message from being returned as this edit's. If the edit
    // brought several messages, the last one is given.
    return driver.MessageBoxes().size() > before ? driver.MessageBoxes().back().text : "";
}

void HostedViewTest::FocusRow(int row) {
    Grid().SetFocusCell(CGridCoord(Column(m_focusField), row));
    driver.Pump();
}

void HostedViewTest::Command(unsigned id) {
    m_pCommandView->OnCmdMsg(id, 0, nullptr, nullptr);
    driver.Pump();
}

void HostedViewTest::Notify(UINT code, int col, int row, const CString& text,
                            IDataObject* data) {
    // The check state that the owner answers is dropped here; a test that needs it calls
    // SendGridNotify directly.
    SendGridNotify(*m_pGridPage, Grid(), m_nGridId, code, col, row, text, data);
    driver.Pump();
}

void HostedViewTest::DropOnRow(int target, const char* effect, IDataObject* data) {
    // The name of the effect travels in the notification's text field, beside the data object.
    Notify(VGN_DROPROWS, Column(m_focusField), target, effect, data);
}

void HostedViewTest::ExpectOnlyComputableFormulasStored(const OutlineFormulaBox& box) {
    // Text typed at the end of a good formula, which names a sub-project of the outline, and what
    // leaving the box tells: why, where, and the formula that stays. The last case passes through
    // a formula that could be computed ("...+辅助设施工程"), which is not stored either.
    const CString good = "架空线路本体工程*0.1";
    // Follows each told text below to make the full message. It names the stored formula, which
    // has to be the same as good.
    const std::string stays = "\n“" + box.name.str() + "”的计算公式仍是“架空线路本体工程*0.1”。";
    // The positions count characters from 1, not bytes. The good formula has 12 characters, eight
    // of the name and four of "*0.1", so in "+不存在" the plus is character 13 and the unknown name
    // starts at 14; for "/0" the division sign itself is reported, at 13.
    const struct {
        const char* typed;
        const char* told;
    } cases[] = {
        {"+不存在", "计算公式有误: “不存在”不是子项目或项目的名称，也不是它们的费用(第14个字符处)"},
        {"+(辅助设施工程", "计算公式有误: 左括号没有对应的右括号(第14个字符处)"},
        {"/0", "计算公式有误: 除数为零(第13个字符处)"},
        {"+辅助设施工程.费用",
         "计算公式有误: “辅助设施工程.费用”不是子项目或项目的名称，也不是它们的费用(第14个字符处)"},
    };
    ClickTab(box.view, box.tab);
    ASSERT_EQ(box.view.GetActiveIndex(), box.tab);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        box.formula = good;
        box.select(false);
        // Reset after the record is selected, so that a modified flag or a retitle request seen
        // below can come only from the typing.
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        const size_t boxes = driver.MessageBoxes().size();
        TypeInto(box.page, box.box, c.typed);
        driver.Pump();
        EXPECT_EQ(TextOf(box.page, box.box), std::string(good.c_str()) + c.typed);
        EXPECT_EQ(box.formula, good);
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(frame->Of("retitle").empty());
        EXPECT_EQ(driver.MessageBoxes().size(), boxes) << "nothing is told while typing";

        // Each way of ending the edit: refused and told, the text kept in the box with the
        // keyboard, the page kept.
        const struct {
            const char* name;
            std::function<void()> end;
        } ends[] = {
            {"Enter", [&] { driver.Press(VK_RETURN); }},
            {"another page", [&] { ClickTab(box.view, box.otherTab); }},
            {"the frame, for a command or another node",
             [&] { EXPECT_FALSE(frame->EndEditUnderWay()); }},
        };
        // The endings run one after another on the same text without retyping: each is refused and
        // leaves the box as it was, so the next starts from the same state. The count is taken
        // anew each time, so every attempt has to bring exactly one message.
        for (const auto& end : ends) {
            SCOPED_TRACE(end.name);
            const size_t told = driver.MessageBoxes().size();
            end.end();
            driver.Pump();
            EXPECT_EQ(box.view.GetActiveIndex(), box.tab);
            ASSERT_EQ(driver.MessageBoxes().size(), told + 1);
            EXPECT_EQ(driver.MessageBoxes().back().text, c.told + stays);
            EXPECT_TRUE(driver.MessageBoxes().back().type & MB_ICONEXCLAMATION);
            EXPECT_EQ(TextOf(box.page, box.box), std::string(good.c_str()) + c.typed);
            EXPECT_EQ(::GetFocus(), box.page.GetDlgItem(int(box.box))->GetSafeHwnd());
            EXPECT_EQ(box.formula, good);
            EXPECT_FALSE(doc->IsModified());
        }

        // Another record shown: this one holds the formula it had.
        box.select(true);
        EXPECT_EQ(box.formula, good);
    }

    // The formula dialog opens on the formula the box shows, without a word on the way; mended
    // there, it is stored.
    box.select(false);
    TypeInto(box.page, box.box, "/0");
    const size_t told = driver.MessageBoxes().size();
    std::string opened;
    // Has to be arranged before the click that opens the dialog. The text it opens with is the
    // stored formula plus the typed "/0", which shows that the editor gets the box's text and not
    // the record's formula.
    AnswerFormulaDialog("辅助设施工程*2", IDOK, &opened);
    driver.Click(box.page.GetDlgItem(int(box.button))->GetSafeHwnd());
    driver.Pump();
    EXPECT_EQ(opened, "架空线路本体工程*0.1/0");
    EXPECT_EQ(driver.MessageBoxes().size(), told);
    EXPECT_EQ(box.formula, CString("辅助设施工程*2"));

    // Mended in the box, the formula is stored by Enter, or when the page is left, without a
    // word.
    const size_t boxes = driver.MessageBoxes().size();
    // Enter has to come first, since it keeps the page while the second round leaves it. The
    // formula grows from round to round: "辅助设施工程*2" becomes "辅助设施工程*2+1" and then "辅助设施工程*2+1+1",
    // so the value to compare with is read afresh in each.
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "another page");
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        const CString before = box.formula;
        TypeInto(box.page, box.box, "+1");
        driver.Pump();
        EXPECT_EQ(box.formula, before);
        if (enter)
            driver.Press(VK_RETURN);
        else
            ClickTab(box.view, box.otherTab);
        driver.Pump();
        EXPECT_EQ(box.view.GetActiveIndex(), enter ? box.tab : box.otherTab);
        EXPECT_EQ(box.formula, before + "+1");
        EXPECT_TRUE(doc->IsModified());
        EXPECT_FALSE(frame->Of("retitle").empty());
        EXPECT_EQ(driver.MessageBoxes().size(), boxes);
    }

    // Tab takes the keyboard to the editor's button: a formula that can be computed is stored
    // without a word; one that cannot waits untold for the editor, and the next end of the edit
    // tells it.
    ClickTab(box.view, box.tab);
    // Worked out before typing, because box.formula refers to the record's own field and changes
    // once the text is stored. It is "辅助设施工程*2+1+1+2" here.
    const CString computable = box.formula + "+2";
    TypeInto(box.page, box.box, "+2");
    driver.Press(VK_TAB);
    driver.Pump();
    EXPECT_EQ(::GetFocus(), box.page.GetDlgItem(int(box.button))->GetSafeHwnd());
    EXPECT_EQ(box.formula, computable);
    TypeInto(box.page, box.box, "/0");
    driver.Press(VK_TAB);
    driver.Pump();
    EXPECT_EQ(box.formula, computable);
    EXPECT_EQ(driver.MessageBoxes().size(), boxes);
    EXPECT_FALSE(frame->EndEditUnderWay());
    driver.Pump();
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(box.formula, computable);

    // Escape takes back what was typed: the box shows the formula that stays, and nothing waits.
    driver.Press(VK_ESCAPE);
    driver.Pump();
    EXPECT_EQ(TextOf(box.page, box.box), std::string(computable.c_str()));
    EXPECT_TRUE(frame->EndEditUnderWay());
    EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(box.formula, computable);
}

// The cases share one list and run in order, so each starts from what the one before left behind:
// the expected ids are those after all commands so far, not after this command alone.
void HostedViewTest::RunRecordCommands(const std::vector<RecordCommandCase>& cases,
                                       const std::function<std::vector<int>()>& ids,
                                       const CObject* parent) {
    for (const RecordCommandCase& c : cases) {
        FocusRow(c.focus);
        doc->SetModifiedFlag(FALSE);
        frame->requests.clear();
        const size_t boxes = driver.MessageBoxes().size();
        // Only a delete asks, so only then is an answer arranged; it must be there before the
        // command runs.
        const bool asked = c.command == ID_REC_DELETE;
        if (asked)
            driver.AnswerMessageBox(c.answer);
        Command(c.command);
        driver.Pump();
        // A confirmed delete with a notice brings two boxes: the question at index boxes and the
        // notice last. The assertion comes before the boxes are read, so the index used below is
        // in range.
        ASSERT_EQ(driver.MessageBoxes().size(), boxes + (asked ? 1 : 0) + (c.notice ? 1 : 0))
            << c.name;
        if (asked) {
            const ui::MessageBoxRecord& question = driver.MessageBoxes()[boxes];
            EXPECT_EQ(question.text, "请确认：真的删除当前行吗？");
            EXPECT_EQ(question.caption, "确认删除");
            EXPECT_EQ(question.type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
        }
        if (c.notice) {
            EXPECT_EQ(driver.MessageBoxes().back().text, c.notice) << c.name;
        }
        EXPECT_EQ(ids(), c.ids) << c.name;
        EXPECT_EQ(Grid().GetFocusRow(), c.focusAfter) << c.name;
        EXPECT_EQ(Grid().GetRowCount(), int(c.ids.size())) << c.name;
        // The answer also says whether the document should end up modified. Cases that ask
        // nothing, such as a move or an insert, therefore still need IDOK when they change the
        // list, and another value when they change nothing.
        EXPECT_EQ(bool(doc->IsModified()), c.answer == IDOK) << c.name;
        EXPECT_EQ(frame->Placed(parent), c.placed) << c.name;
        // Counts only "remove" requests; "remove children" is a different name and does not match.
        EXPECT_EQ(frame->Of("remove").size(), c.removed) << c.name;
    }
}

void HostedViewTest::AnswerFormulaDialog(const char* text, UINT button, std::string* opened) {
    // Returns at once and the callback runs later, so the text and the string behind opened must
    // stay alive until the dialog has been answered. The pointers are captured by value, since the
    // parameters are gone by then.
    driver.WhenStalled([text, button, opened] {
        for (HWND window : ui::TopLevelWindows()) {
            if (!IsWindowVisible(window) || ui::GetWindowText(window).str() != "计算公式维护器")
                continue;
            if (opened)
                *opened = ui::GetWindowText(GetDlgItem(window, int(IDC_FORMULA_EDIT))).str();
            SetDlgItemText(window, int(IDC_FORMULA_EDIT), text);
            // The box's own text was read before it was replaced, and the button press is posted
            // so that it is handled after the callback ends.
            PostMessage(window, WM_COMMAND, button, 0);
        }
    });
}

std::pair<COLORREF, COLORREF> HostedViewTest::CellColors(int row, const char* field) {
    // Nothing is drawn: the page answers by setting colours on the device context, so a memory
    // context is enough. It starts as black on white, and a cell the page leaves alone returns
    // exactly these two.
    HDC dc = CreateCompatibleDC(nullptr);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    NMVGRID record;
    record.hdr.hwndFrom = Grid().GetSafeHwnd();
    record.hdr.idFrom = m_nGridId;
    record.hdr.code = VGN_GETCELLDATA;
    record.kind = VGCD_COLORS;
    record.col = Column(field);
    record.row = row;
    record.dc = dc;
    m_pGridPage->SendMessage(WM_NOTIFY, m_nGridId, reinterpret_cast<LPARAM>(&record));
    // Taken before DeleteDC, as the colours live in the device context and cannot be read once it
    // is gone.
    const std::pair<COLORREF, COLORREF> colors{GetBkColor(dc), GetTextColor(dc)};
    DeleteDC(dc);
    return colors;
}

} // namespace viewstest
