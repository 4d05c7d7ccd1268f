/*
 * Prepares small objects in the test document, opens the view that shows them, and lets a test
 * work the windows as a user would. The fixture's Open functions change the document first and
 * open the view afterwards, or call Refresh when the view is already up; many return a PasteGrid,
 * which gives the two grid classes one row-and-column interface. ClickCell, PressWithCtrl and
 * PasteText then act on that grid through the shared driver, and their results are read from the
 * document or from the driver's list of message boxes. The free functions build lines, tables and
 * towers, stand in for button clicks, cell edits and dialog answers, and read back what a window
 * paints.
 */
#include "EditorsTestSupport.h"

#include "app/editors/DxxsView.h"
#include "app/editors/EarthworkRules.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/GtView.h"
#include "app/editors/TsfbView.h"
#include "app/editors/ZcbView.h"
#include "app/editors/ZlyslbView.h"
#include "app/model/EarthworkTables.h"
#include "app/model/FeeItems.h"
#include "app/model/FeeTable.h"
#include "app/model/ProjectLists.h"
#include "app/model/ProjectStructure.h"
#include "app/model/QuotaRows.h"
#include "app/model/TerrainTable.h"
#include "app/model/TableLists.h"
#include "app/model/Towers.h"
#include "app/model/TransportTables.h"
#include "app/views/JsbView.h"
#include "app/views/QfbView.h"
#include "app/views/XmPropertyView.h"
#include "app/views/XmRules.h"
#include "app/views/ZbBrowForm.h"
#include "app/views/ZxmPropertyView.h"

#include "app/grid/GridCtrl.h"
#include "app/grid/VirtualGrid.h"

#include "platform/gdi/Image.h"
#include "platform/mfc/Frame.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

#include "app/common/CommonResources.h"
#include "app/editors/EditorsResources.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/views/MaterialSelectDlg.h"
#include "app/views/ViewsIds.h"
#include "app/views/ViewsResources.h"

#include "platform/base/Paths.h"
#include "platform/gdi/RecordingContext.h"
#include "platform/rich/RichEdit.h"
#include "platform/ui/Resources.h"

namespace editorstest {

void RegisterEditorResources() {
    viewstest::RegisterProgramResources();
    // SetUp comes here before each test, but the initializer of a function-local static runs once
    // per process, so the module's resources are registered a single time.
    static const bool registered = [] {
        ui::ModuleResources resources;
        AddCommonResources(resources);
        AddViewsResources(resources);
        AddEditorsResources(resources);
        ui::RegisterResources("lomb", std::move(resources), true);
        return true;
    }();
    (void)registered;
}

zzcl* MakeLine(const char* code, float quantity) {
    auto* line = new zzcl;
    line->m_strCode = code;
    line->m_strName = CString(code) + " 名称";
    line->m_fQuantity = quantity;
    return line;
}

// The lines have to be in the table before the columns are made, because the inner loop gives a
// column one value per line already there.
clb* MakeTable(std::initializer_list<const char*> codes, int columns) {
    auto* table = new clb(0, "测试表");
    for (const char* code : codes)
        table->m_arrZzcl.Add(MakeLine(code));
    for (int c = 0; c < columns; ++c) {
        auto* column = new djl;
        column->m_strName.Format("列%d", c + 1);
        column->m_fBaseCount = 1;
        // A value tells its place: the third line (i = 2) of the second column (c = 1) holds 100 *
        // 2 + 2 = 202. Values stay distinct between columns while there are at most 100 lines.
        for (int i = 0; i < table->m_arrZzcl.GetSize(); ++i)
            column->m_arrValues.Add(float(100 * (c + 1) + i));
        table->m_arrDjl.Add(column);
    }
    return table;
}

std::vector<std::string> CodesOf(const clb& table) {
    std::vector<std::string> codes;
    for (int i = 0; i < table.m_arrZzcl.GetSize(); ++i)
        codes.push_back(table.m_arrZzcl[i]->m_strCode.c_str());
    return codes;
}

// The length comes from the column's own values and not from the table's lines, so a column that
// got out of step shows its real length. The column index must exist.
std::vector<float> ValuesOf(const clb& table, int column) {
    std::vector<float> values;
    const djl& values_of = *table.m_arrDjl[column];
    for (int i = 0; i < values_of.m_arrValues.GetSize(); ++i)
        values.push_back(values_of.m_arrValues[i]);
    return values;
}

// The rule checked is one value per material line in each column, which inserting, deleting and
// pasting lines must keep. A table without columns passes.
bool ColumnsParallel(const clb& table) {
    for (int c = 0; c < table.m_arrDjl.GetSize(); ++c)
        if (table.m_arrDjl[c]->m_arrValues.GetSize() != table.m_arrZzcl.GetSize())
            return false;
    return true;
}

void EditorViewTest::SetUp() {
    viewstest::HostedViewTest::SetUp();
    RegisterEditorResources();
}

GtView* EditorViewTest::OpenPartsTower(int tab) {
    doc->m_pCurGt = MakePartsTower(*doc);
    auto* view = dynamic_cast<GtView*>(OpenView(RUNTIME_CLASS(GtView)));
    view->SetActivePage(tab);
    view->m_partsPage.m_gjGrid.SetFocusCell(1, 2);
    driver.Pump();
    return view;
}

// Makes its own host frame because the list view depends on the group selected in it. Returns null
// if the frame's window cannot be created.
CView* EditorViewTest::OpenList(const CRuntimeClass* viewClass, const CObject* group) {
    frame = new viewstest::CHostFrame;
    // Set before Create and InitialUpdateFrame, since the view is made and first updated inside
    // those calls.
    frame->selectedGroup = group;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc.get();
    if (!frame->Create(nullptr, "列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600), nullptr, nullptr,
                       0, &context))
        return nullptr;
    frame->InitialUpdateFrame(doc.get(), TRUE);
    driver.Pump();
    return frame->GetActiveView();
}

// Cuts the document's first fee table to at most two items, deleting from the end so that the
// first two keep their places. OpenQuotaRows, OpenSubProjects and OpenProjectItems shorten their
// lists the same way.
PasteGrid EditorViewTest::OpenFeeItems() {
    qfb* table = doc->m_arrQfb[0];
    while (table->m_arrQf.GetSize() > 2)
        DeleteFeeItem(*table, table->m_arrQf.GetSize() - 1);
    doc->m_pCurQfb = table;
    return OfGrid(dynamic_cast<QfbView*>(OpenView(RUNTIME_CLASS(QfbView)))->m_grid);
}

// Pass a table that is not in the document yet, such as one from MakeTable: it gets the next free
// id here and is added to the document's list.
PasteGrid EditorViewTest::OpenMaterialLines(clb* table) {
    table->m_nId = doc->m_nNextClbId++;
    doc->m_arrClb.Add(table);
    doc->m_pCurClb = table;
    auto* view = dynamic_cast<ZcbView*>(OpenView(RUNTIME_CLASS(ZcbView)));
    view->SetActivePage(ZcbView::kSummaryTab);
    return OfGrid(view->m_sumPage.m_grid);
}

PasteGrid EditorViewTest::OpenQuotaRows(xm* item) {
    while (item->m_arrDe.GetSize() > 2)
        DeleteQuotaRow(*item, item->m_arrDe.GetSize() - 1);
    doc->m_pCurXm = item;
    auto* view = dynamic_cast<XmPropertyView*>(OpenView(RUNTIME_CLASS(XmPropertyView), "项目"));
    view->SetActivePage(kXmQuotaRowTab);
    return OfGrid(view->m_deRowsPage.m_grid);
}

PasteGrid EditorViewTest::OpenSubProjects() {
    while (doc->m_arrZxm.GetSize() > 2)
        DeleteSubProject(*doc, doc->m_arrZxm.GetSize() - 1);
    return OfGrid(dynamic_cast<ZbBrowForm*>(OpenView(RUNTIME_CLASS(ZbBrowForm)))->m_grid);
}

PasteGrid EditorViewTest::OpenProjectItems() {
    zxm* subProject = doc->m_arrZxm[0];
    while (subProject->m_xms.GetSize() > 2)
        DeleteItem(*doc, subProject->m_xms, subProject->m_xms.GetSize() - 1);
    doc->m_pCurZxm = subProject;
    auto* view = dynamic_cast<ZxmPropertyView*>(OpenView(RUNTIME_CLASS(ZxmPropertyView)));
    view->SetActivePage(kZxmItemListTab);
    return OfGrid(view->m_xmListPage.m_grid);
}

PasteGrid EditorViewTest::OpenTowerEarthwork(const char* tower) {
    doc->m_pCurGt = MakeEarthTower(*doc, tower, 2, 2);
    auto* view = dynamic_cast<GtView*>(OpenView(RUNTIME_CLASS(GtView)));
    view->SetActivePage(GtView::kEarthTab);
    return OfGrid(view->m_earthPage.m_grid);
}

PasteGrid EditorViewTest::OpenEarthworkTable(const char* tower) {
    auto* table = static_cast<tsfb*>(TableList(*doc, TableKind::earthworkTables).InsertNew(-1));
    gt* owner = MakeEarthTower(*doc, tower, 2, 2);
    // Index 0 is right on both rounds, because RemoveAt moves the second item down to it. The
    // items are moved and not copied, so each ends up in one array only; the tower stays in the
    // document without rows.
    for (int i = 0; i < 2; ++i) {
        table->m_arrTsf.Add(owner->m_arrTsf[0]);
        owner->m_arrTsf.RemoveAt(0);
    }
    doc->m_pCurTsfb = table;
    return OfGrid(dynamic_cast<TsfbView*>(OpenView(RUNTIME_CLASS(TsfbView)))->m_grid);
}

PasteGrid EditorViewTest::OpenComponentLines() {
    GtView* view = OpenPartsTower(GtView::kPartsTab);
    // MakePartsTower gives the component one line, "M1"; this makes it two. The view is already
    // open by now, so the page needs the Refresh that follows to show it.
    doc->m_pCurGt->m_arrGj[0]->m_arrZzcl.Add(MakeLine("M2", 7));
    view->m_partsPage.Refresh();
    return OfGrid(view->m_partsPage.m_zzclGrid);
}

// Leaves exactly two new towers, whatever the document held before. The list object goes to
// OpenList as the frame's selected group, which is how the view learns what to list.
PasteGrid EditorViewTest::OpenTowerList() {
    TableList list(*doc, TableKind::towers);
    while (list.Count() > 0)
        list.DeleteAt(0);
    for (int i = 0; i < 2; ++i)
        list.InsertNew(-1);
    return OfGrid(dynamic_cast<JsbView*>(OpenList(RUNTIME_CLASS(JsbView), list.ListObject()))->m_grid);
}

PasteGrid EditorViewTest::OpenComponents() {
    GtView* view = OpenPartsTower(GtView::kPartsTab);
    doc->m_pCurGt->m_arrGj.Add(new gj);
    view->m_partsPage.Refresh();
    return OfGrid(view->m_partsPage.m_gjGrid);
}

// Adds to the rows the terrain table already has, so the new ones are not necessarily rows 0 and 1
// of the grid.
PasteGrid EditorViewTest::OpenTerrainRows() {
    for (const char* name : {"十二", "十三"})
        doc->m_dxxsb.AddRow(name, name, {10, 0, 0, 0, 0});
    return OfGrid(dynamic_cast<DxxsView*>(OpenView(RUNTIME_CLASS(DxxsView)))->m_grid);
}

ZlyslbView* EditorViewTest::OpenTransport(int page) {
    auto* table = static_cast<zlyslb*>(TableList(*doc, TableKind::transportTables).InsertNew(-1));
    for (const char* category : {"塔材", "线材"}) {
        auto* line = new ysl(category, 1.2f);
        line->m_nWeights[0] = 100;
        // Has to follow the assignment above, so that the calculation sees the weight of 100.
        line->CalcWeight();
        table->m_arrYsl.Add(line);
    }
    doc->m_pCurZlyslb = table;
    auto* view = dynamic_cast<ZlyslbView*>(OpenView(RUNTIME_CLASS(ZlyslbView)));
    view->ShowPage(page);
    driver.Pump();
    return view;
}

void EditorViewTest::CloseFrame() {
    if (!frame)
        return;
    frame->DestroyWindow();
    // The pointer is dropped without a delete, because an MFC frame deletes itself once its window
    // is destroyed. Clearing it also makes a second call do nothing.
    frame = nullptr;
    driver.Pump();
}

void EditorViewTest::ClickCell(const PasteGrid& grid, int row, int col) {
    // Moving the clock on keeps two calls in a row from counting as a double click.
    driver.Advance(1000);
    grid.reveal(row, col);
    driver.Pump();
    // Read only after the cell was revealed and the messages pumped, since scrolling changes where
    // it lies. The click goes to the middle: a cell from x = 100 to 180 is hit at 140.
    const RECT cell = grid.cellRect(row, col);
    driver.Click(grid.window, POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
}

// Returns the text of the last message box that the key brought up, or an empty string if none
// came. Comparing counts keeps a box from an earlier step from being reported again.
std::string EditorViewTest::PressWithCtrl(char key) {
    const size_t told = driver.MessageBoxes().size();
    driver.Press(key, ui::TestDriver::Ctrl);
    driver.Pump();
    return driver.MessageBoxes().size() > told ? driver.MessageBoxes().back().text : std::string();
}

// The key goes to whatever has the focus, so click the target cell first. An empty result means
// that the paste raised no message.
std::string EditorViewTest::PasteText(const std::string& text) {
    ui::SetClipboardText(nullptr, text);
    return PressWithCtrl('V');
}

// NumberedLines("A", 2) gives "A0\nA1\n": the last line is ended too, and a count of 0 gives an
// empty string.
std::string NumberedLines(const std::string& prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

// The new last sub-project comes first and the former one second. The sentence is spelled out
// here, so a change to the program's wording has to be repeated in it.
std::string LastSubProjectNotice(const std::string& now, const std::string& before) {
    return "最后一个子项目现在是“" + now +
           "”，报表中的工程总投资（及各子项目所占的比例）取自最后一个子项目，因此现在取自它，"
           "不再取自“" + before + "”。";
}

// Creates the picker modeless, so the test keeps control while it is open, and inserts the first
// material found by name. A missing dialog or an empty search fails the test; otherwise the result
// is what InsertSelected reports.
bool EditorViewTest::PickMaterial(const char* text) {
    CMaterialSelectDlg picker;
    picker.m_pDoc = doc.get();
    if (!picker.Create(IDD_MATERIAL_SELECT, frame)) {
        ADD_FAILURE() << "no picker";
        return false;
    }
    driver.Pump();
    picker.Search({.code = "", .name = text}, false);
    if (picker.GetShown().empty()) {
        ADD_FAILURE() << "no material " << text;
        return false;
    }
    picker.m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The selection mark is a state of its own in a list view, so it is set besides the selected
    // and focused flags.
    picker.m_list.SendMessage(LVM_SETSELECTIONMARK, 0, 0);
    const bool inserted = picker.InsertSelected();
    driver.Pump();
    picker.DestroyWindow();
    return inserted;
}

} // namespace editorstest

namespace editorstest {

// As a view it is called whenever the document updates its views, and it notes the cursor showing
// at that very moment, which would be gone by the time the command has returned.
void CursorWatch::OnUpdate(CView*, LPARAM, CObject*) {
    shapes.insert(ui::CursorShape(::GetCursor()));
    ++updates;
}

// Sends the owner the notification a button sends when clicked. The mouse is not involved, so the
// button need not be visible. The call returns after the handler has run, so answers to any dialog
// it opens must be prepared beforehand.
void ClickButton(ui::TestDriver& driver, CWnd& owner, unsigned id) {
    owner.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(owner.GetDlgItem(int(id))->GetSafeHwnd()));
    driver.Pump();
}

// Returns whether a common dialog came up, not whether the file was read or written: importing a
// file that is no table still gives true.
bool ClickWithFile(ui::TestDriver& driver, CWnd& owner, unsigned id, const std::string& path) {
    const size_t before = driver.CommonDialogs().size();
    // Prepared before the click, which does not return until the dialog is closed. The path is
    // captured by value, so the answer does not depend on the caller's string.
    driver.AnswerCommonDialog([path](ui::CommonDialogKind, HWND dialog) { ui::AnswerFileDialog(dialog, path); });
    ClickButton(driver, owner, id);
    return driver.CommonDialogs().size() > before;
}

// Reproduces the end of an in-place edit. Text and modified mark must be in the grid first,
// because the notification carries only the row and column. It is sent and not posted, as the
// record lives on this function's stack.
void EndCellEdit(CWnd& owner, CGridCtrl& grid, unsigned id, int row, int col, const char* text) {
    grid.SetItemText(row, col, text);
    grid.SetModified(TRUE, row, col);
    NMGRIDCTRL record;
    record.hdr.hwndFrom = grid.GetSafeHwnd();
    record.hdr.idFrom = id;
    record.hdr.code = LVN_ENDLABELEDITA;
    record.iRow = row;
    record.iColumn = col;
    owner.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&record));
}

// Has the window paint into a recording context and lists its texts in drawing order as "x,top
// text", rounded to whole pixels: a text at 12.4 and 30.6 starts with "12,31 ".
std::vector<std::string> DrawnTexts(HWND window) {
    HDC dc = gdi::CreateRecordingDC();
    SendMessage(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
    std::vector<std::string> texts;
    for (const gdi::DrawingRecord& record : gdi::RecordedDrawing(dc))
        if (const gdi::TextRecord* text = record.Text())
            texts.push_back(std::to_string(std::lround(text->x)) + "," + std::to_string(std::lround(text->top)) +
                            " " + text->text);
    DeleteDC(dc);
    return texts;
}

std::vector<std::string> DrawnWords(HWND window) {
    std::vector<std::string> words;
    for (const std::string& text : DrawnTexts(window))
        words.push_back(text.substr(text.find(' ') + 1));
    return words;
}

// Compares what the screen holds for a row with a fresh rendering of the grid, which reveals a
// missed repaint. 0 means the visible part is up to date; -1 means that there was nothing to
// compare.
int RowPixelsNotOnScreen(CGridCtrl& grid, int row) {
    HWND window = grid.GetSafeHwnd();
    RECT first, last;
    if (!grid.GetCellRect(row, 0, &first) || !grid.GetCellRect(row, grid.GetColumnCount() - 1, &last))
        return -1;
    RECT client;
    ::GetClientRect(window, &client);
    // Cut to the client area, as what lies beyond it is never on screen. A row wholly below it
    // leaves bottom less than top, so the loops do not run and the result is 0.
    const RECT shown{first.left, first.top, std::min(last.right, client.right), std::min(last.bottom, client.bottom)};
    HWND top = ::GetAncestor(window, GA_ROOT);
    RECT gridWindow, topWindow;
    ::GetWindowRect(window, &gridWindow);
    ::GetWindowRect(top, &topWindow);
    // Both images start at their window's outer corner, while cell positions count from the grid's
    // client area. With the client origin at (110, 220), the top window at (100, 180) and the grid
    // window at (108, 218), client pixel (0, 0) is (10, 40) in the first image and (2, 2) in the
    // second.
    POINT origin{0, 0};
    ::ClientToScreen(window, &origin);
    const auto screen = ui::TopLevelSurface(top);
    const auto painted = ui::RenderWindow(window);
    if (!screen || !painted)
        return -1;
    int differing = 0;
    for (int y = shown.top; y < shown.bottom; ++y)
        for (int x = shown.left; x < shown.right; ++x)
            if (screen->Pixel(x + origin.x - topWindow.left, y + origin.y - topWindow.top) !=
                painted->Pixel(x + origin.x - gridWindow.left, y + origin.y - gridWindow.top))
                ++differing;
    return differing;
}

// CGridCoord takes the column first, PasteGrid's functions the row first, hence the swaps. The
// functions keep a reference to the grid, so the result must not be used after its view is gone;
// the column count is the one at this moment.
PasteGrid OfGrid(CVirtualGridCtrl& grid) {
    return {grid.GetSafeHwnd(),
            [&grid](int row, int col) { return grid.GetCellRect(CGridCoord(col, row)); },
            [&grid](int row, int col) { return std::string(grid.CellText(CGridCoord(col, row)).c_str()); },
            grid.GetColumns()->GetCount(),
            [&grid](int row, int col) { grid.MakeCellVisible(CGridCoord(col, row)); }};
}

PasteGrid OfGrid(CGridCtrl& grid) {
    return {grid.GetSafeHwnd(),
            [&grid](int row, int col) {
                // Zeroed so that the returned rectangle is defined even when GetCellRect reports
                // failure.
                RECT rect{};
                grid.GetCellRect(row, col, &rect);
                return rect;
            },
            [&grid](int row, int col) { return std::string(grid.GetItemText(row, col).c_str()); },
            grid.GetColumnCount(), [&grid](int row, int col) { grid.EnsureVisible(row, col); }};
}

// Items are named after the tower, "N12-1", "N12-2", and measure 1 × 1 × 1 with one pit, so an
// item's total equals the foundation count: 3 foundations show 3.00. The tower's geology differs
// from its items' soil on purpose of the checks: a new row showing 坚土 must have taken it from the
// tower.
gt* MakeEarthTower(CLombDoc& doc, const char* name, int foundations, int items) {
    auto* made = new gt(doc.m_nNextGtId++, name);
    made->m_nBaseCount = foundations;
    made->m_strGeology = "坚土";
    made->m_strType = "双杆(带拉线)";
    for (int i = 0; i < items; ++i) {
        auto* item = new tsf;
        item->m_strName.Format("%s-%d", name, i + 1);
        item->m_strSoil = "普通土";
        item->m_strCalcType = "直槽";
        item->m_fLength = item->m_fWidth = item->m_fHeight = 1;
        item->m_nPitsPerBase = 1;
        item->m_nBaseCount = foundations;
        // Comes after the fields it reads; the volumes are derived from them and not set by hand.
        RecalcEarthworkVolumes(*item);
        made->m_arrTsf.Add(item);
    }
    doc.m_arrGt.Add(made);
    return made;
}

gt* MakePartsTower(CLombDoc& doc) {
    gt* tower = MakeEarthTower(doc, "N12", 3, 1);
    auto* component = new gj;
    component->m_strName = "基础";
    zzcl* line = MakeLine("M1", 2);
    line->m_fBudgetPrice = 10;
    component->m_arrZzcl.Add(line);
    tower->m_arrGj.Add(component);
    return tower;
}

// Call this before the action that opens the dialog, since the function given to the driver runs
// later. Everything is captured by value, but shown is only a pointer, so its vector must still
// exist when the dialog is answered. Mode 0 chooses replace and 1 append; any other value leaves
// both off.
void AnswerChoiceDialog(ui::TestDriver& driver, const char* caption, std::vector<int> ticked,
                        int mode, std::vector<std::string>* shown) {
    // Copied into a string because capturing the bare pointer would not keep the caption's
    // characters.
    const std::string wanted = caption;
    driver.WhenStalled([=] {
        for (HWND window : ui::TopLevelWindows()) {
            if (ui::GetWindowText(window).str() != wanted)
                continue;
            HWND tree = GetDlgItem(window, int(IDC_CHOICE_TREE));
            int index = 0;
            // Walks the top-level items only. The index is advanced in the loop header, so the
            // continue below still counts the item it skips.
            for (auto item = HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
                 item = HTREEITEM(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item))), ++index) {
                if (shown) {
                    char text[256] = {};
                    TVITEM read;
                    read.mask = TVIF_TEXT;
                    read.hItem = item;
                    read.pszText = text;
                    read.cchTextMax = sizeof text;
                    SendMessage(tree, TVM_GETITEM, 0, LPARAM(&read));
                    shown->push_back(text);
                }
                // Items not asked for are left as they are, so a tick the dialog set itself
                // remains.
                if (std::find(ticked.begin(), ticked.end(), index) == ticked.end())
                    continue;
                TVITEM tick;
                tick.mask = TVIF_STATE;
                tick.hItem = item;
                tick.stateMask = TVIS_STATEIMAGEMASK;
                // In a tree view with check boxes, state image 1 is the empty box and 2 the ticked
                // one. The mask limits the change to that image, leaving selection and expansion
                // alone.
                tick.state = INDEXTOSTATEIMAGEMASK(2);
                SendMessage(tree, TVM_SETITEM, 0, LPARAM(&tick));
            }
            // BM_SETCHECK does not clear the other button of a group as a click would, so both are
            // set explicitly.
            SendMessage(GetDlgItem(window, int(IDC_CHOICE_REPLACE)), BM_SETCHECK, mode == 0, 0);
            SendMessage(GetDlgItem(window, int(IDC_CHOICE_APPEND)), BM_SETCHECK, mode == 1, 0);
            SendMessage(window, WM_COMMAND, IDOK, 0);
            // If OK did not close the dialog, a Cancel is queued, so that the test goes on instead
            // of waiting in it.
            if (IsWindow(window))
                PostMessage(window, WM_COMMAND, IDCANCEL, 0);
        }
    });
}

} // namespace editorstest
