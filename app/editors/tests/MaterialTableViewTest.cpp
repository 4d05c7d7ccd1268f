// The material table view on the sample estimate, with a table built in code: every "ZchzGrid"
// field shown and typed, the check boxes, totals and locked columns, the record commands on
// three tower-group columns, the modified flag of every kind of edit, the attribute page's
// fields (a type outside the configured names survives the view), and "*.zcb" files.
#include "EditorsTestSupport.h"

#include "app/common/tests/PayloadSupport.h"
#include "app/common/UpdateHints.h"
#include "app/editors/EditorsIds.h"
#include "app/editors/MaterialLineRules.h"
#include "app/editors/ZcbView.h"
#include "app/model/MaterialTables.h"
#include "app/model/SystemData.h"
#include "app/views/CellText.h"
#include "app/views/RecordCommandIds.h"

#include "platform/base/File.h"
#include "platform/base/tests/FileSizeLimit.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Controls/UpDown.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Keys.h"

#include <cstdlib>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using namespace editorstest;
using payloadtest::ImageOf;
using viewstest::FileBytes;
using viewstest::SendGridNotify;
using viewstest::WriteFileBytes;

namespace {

class MaterialTableViewTest : public EditorViewTest {
public:
    // Opens the view on a new table of the document: lines A, B, C in three columns.
    void Open(clb* made = nullptr) {
        table = made ? made : MakeTable({"A", "B", "C"}, 3);
        table->m_nId = doc->m_nNextClbId++;
        doc->m_arrClb.Add(table);
        doc->m_pCurClb = table;
        view = dynamic_cast<ZcbView*>(OpenView(RUNTIME_CLASS(ZcbView)));
        ASSERT_NE(view, nullptr);
        doc->SetModifiedFlag(FALSE);
    }
    void ShowLines() {
        view->SetActivePage(ZcbView::kSummaryTab);
        driver.Pump();
    }
    CZcSumPage& Lines() { return view->m_sumPage; }
    CVirtualGridCtrl& Grid() { return view->m_sumPage.m_grid; }
    int Column(const char* field) {
        for (int c = 0; c < Grid().GetColumns()->GetCount(); ++c)
            if (Grid().GetColumn(c)->GetFieldName() == field)
                return c;
        ADD_FAILURE() << "no column " << field;
        return 0;
    }
    std::string Cell(int row, const char* field) {
        return Grid().CellText(CGridCoord(Column(field), row)).c_str();
    }
    int Notify(UINT code, int row, const char* field, const CString& text = CString(),
               IDataObject* data = nullptr) {
        return SendGridNotify(Lines(), Grid(), IDC_ZC_GRID, code, Column(field), row, text, data);
    }
    void FocusRow(int row) {
        Grid().SetFocusCell(CGridCoord(Column("名称"), row));
        driver.Pump();
    }
    void Command(unsigned id) {
        view->SendMessage(WM_COMMAND, id);
        driver.Pump();
    }
    void TypeInto(CWnd& page, unsigned id, const char* text) {
        ::SetFocus(page.GetDlgItem(int(id))->GetSafeHwnd());
        driver.Type(text);
        driver.Pump();
    }
    std::string Text(CWnd& page, unsigned id) {
        CString text;
        page.GetDlgItemText(int(id), text);
        return text.c_str();
    }

    ZcbView* view = nullptr;
    clb* table = nullptr;
};

TEST_F(MaterialTableViewTest, EveryFieldIsShownAndTyped) {
    Open();
    ShowLines();
    ASSERT_EQ(Grid().GetRowCount(), 3);
    const struct {
        const char* field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"编码", "GJ-1", "GJ-1"},          {"名称", "角钢 L50×5", "角钢 L50×5"},
        {"单位", "kg", "kg"},              {"数量", "2.34567", "2.346"},
        {"损耗", "钢芯铝绞线", "0.800"},    {"预算单价", "4", "4.000"},
        {"单重", "1.5", "1.500"},          {"运输类别", "预应力混凝土杆", "预应力混凝土杆"},
        {"原价", "3", "3.000"},            {"市场价", "3.5", "3.500"},
    };
    for (const auto& c : cases) {
        Notify(VGN_SETCELLTEXT, 1, c.field, c.typed);
        EXPECT_EQ(Cell(1, c.field), c.shown) << c.field;
    }
    // The computed fields follow: 2.346 × 1.008 after loss, its amount, weight and price
    // difference (with the price-difference box ticked); they cannot be typed.
    Notify(VGN_CHECKCLICK, 1, "计材差");
    EXPECT_EQ(Cell(1, "加损数量"), "2.365");
    EXPECT_EQ(Cell(1, "总价"), "9");
    EXPECT_EQ(Cell(1, "总重"), "4");
    EXPECT_EQ(Cell(1, "材差"), "1");
    EXPECT_EQ(Cell(1, "#"), "2");
    for (const char* computed : {"加损数量", "总价", "总重", "材差"})
        EXPECT_TRUE(Grid().GetColumn(Column(computed))->GetReadOnly()) << computed;
    // A quantity of 0 shows an empty cell.
    Notify(VGN_SETCELLTEXT, 1, "数量", "0");
    EXPECT_EQ(Cell(1, "数量"), "");
}

TEST_F(MaterialTableViewTest, CheckBoxesTotalsAndLockedColumns) {
    clb* made = MakeTable({"A", "B"}, 0);
    for (int i = 0; i < 2; ++i) {
        zzcl& line = *made->m_arrZzcl[i];
        line.m_fQuantity = 10;
        line.m_fBudgetPrice = 5;
        line.m_fUnitWeight = 2;
        line.m_fPlanPrice = 5;
        line.m_fMarketPrice = 6;
    }
    Open(made);
    ShowLines();
    EXPECT_EQ(Notify(VGN_GETCHECKSTATE, 0, "甲供"), 0);
    Notify(VGN_CHECKCLICK, 0, "甲供");
    EXPECT_EQ(Notify(VGN_GETCHECKSTATE, 0, "甲供"), 1);
    EXPECT_EQ(table->m_arrZzcl[0]->m_bOwnerSupplied, 1);
    Notify(VGN_CHECKCLICK, 1, "计材差");
    EXPECT_EQ(Notify(VGN_GETCHECKSTATE, 1, "计材差"), 1);
    Notify(VGN_CHECKCLICK, 1, "计材差");
    EXPECT_EQ(table->m_arrZzcl[1]->m_bPriceDiff, 0);
    Notify(VGN_CHECKCLICK, 0, "计材差");

    // The boxes show the stored totals until "计算".
    EXPECT_EQ(Text(Lines(), IDC_ZC_TOTAL), "0");
    Lines().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZC_CALCULATE, BN_CLICKED),
                        LPARAM(Lines().GetDlgItem(int(IDC_ZC_CALCULATE))->GetSafeHwnd()));
    EXPECT_EQ(Text(Lines(), IDC_ZC_TOTAL), "100");
    EXPECT_EQ(Text(Lines(), IDC_ZC_PRICE_DIFF), "10");
    EXPECT_EQ(Text(Lines(), IDC_ZC_OWNER_SUPPLIED), "50");
    EXPECT_EQ(Text(Lines(), IDC_ZC_WEIGHT), "40");

    // The locked columns stay within 1 to 5, as many as the grid keeps.
    const struct {
        int asked, kept;
    } locks[] = {{3, 3}, {0, 1}, {9, 5}, {1, 1}};
    for (const auto& lock : locks) {
        Lines().SetLockedColumns(lock.asked);
        EXPECT_EQ(Grid().GetFixedCount(), lock.kept) << lock.asked;
        EXPECT_EQ(Text(Lines(), IDC_ZC_LOCKED), std::to_string(lock.kept));
    }
    NMUPDOWN step;
    step.hdr.hwndFrom = Lines().GetDlgItem(int(IDC_ZC_LOCKED_SPIN))->GetSafeHwnd();
    step.hdr.idFrom = IDC_ZC_LOCKED_SPIN;
    step.hdr.code = UDN_DELTAPOS;
    step.iPos = 5;
    step.iDelta = 1;
    Lines().SendMessage(WM_NOTIFY, IDC_ZC_LOCKED_SPIN, reinterpret_cast<LPARAM>(&step));
    EXPECT_EQ(Grid().GetFixedCount(), 5);
}

// The record commands with three tower-group columns: each column keeps one value per line.
TEST_F(MaterialTableViewTest, RecordCommandsKeepColumnsParallel) {
    Open();
    // On the first tab only export and import apply.
    for (unsigned id : {ID_REC_FIRST, ID_REC_NEXT, ID_REC_APPEND, ID_REC_COPY, ID_REC_DELETE, ID_REC_CLEAR})
        EXPECT_FALSE(view->IsRecordCommandEnabled(id)) << id;
    Command(ID_REC_APPEND);
    EXPECT_EQ(table->m_arrZzcl.GetSize(), 3);
    EXPECT_TRUE(view->IsRecordCommandEnabled(ID_REC_EXPORT));
    ShowLines();

    const struct {
        unsigned command;
        int focus;
        int answer; // to the question, 0 for none
        std::vector<std::string> codes;
        int focusAfter;
    } cases[] = {
        {ID_REC_INSERT_AFTER, 0, 0, {"A", "", "B", "C"}, 0},
        {ID_REC_INSERT_BEFORE, 3, 0, {"A", "", "B", "", "C"}, 3},
        {ID_REC_APPEND, 1, 0, {"A", "", "B", "", "C", ""}, 5},
        {ID_REC_DELETE, 5, IDCANCEL, {"A", "", "B", "", "C", ""}, 5},
        {ID_REC_DELETE, 5, IDOK, {"A", "", "B", "", "C"}, 4},
        {ID_REC_COPY, 2, 0, {"A", "", "B", "B", "", "C"}, 2},
        {ID_REC_MOVEDOWN, 0, 0, {"", "A", "B", "B", "", "C"}, 1},
        {ID_REC_MOVEUP, 5, 0, {"", "A", "B", "B", "C", ""}, 4},
        {ID_REC_LAST, 0, 0, {"", "A", "B", "B", "C", ""}, 5},
        {ID_REC_FIRST, 3, 0, {"", "A", "B", "B", "C", ""}, 0},
    };
    for (const auto& c : cases) {
        FocusRow(c.focus);
        if (c.answer)
            Answer(c.answer);
        Command(c.command);
        EXPECT_EQ(CodesOf(*table), c.codes) << c.command;
        EXPECT_EQ(Grid().GetRowCount(), int(c.codes.size())) << c.command;
        EXPECT_EQ(Grid().GetFocusRow(), c.focusAfter) << c.command;
        EXPECT_TRUE(ColumnsParallel(*table)) << c.command;
    }
    // The line moved down carried its values: A's 100 sits where A does.
    EXPECT_EQ(ValuesOf(*table, 0), (std::vector<float>{0, 100, 101, 0, 102, 0}));

    // Deleting the only line leaves no focus; clearing takes the columns as well.
    Answer(IDOK);
    Command(ID_REC_CLEAR);
    EXPECT_EQ(table->m_arrZzcl.GetSize(), 0);
    EXPECT_EQ(table->m_arrDjl.GetSize(), 0);
    EXPECT_EQ(Grid().GetFocusRow(), -1);
    Command(ID_REC_APPEND);
    Answer(IDOK);
    Command(ID_REC_DELETE);
    EXPECT_EQ(Grid().GetFocusRow(), -1);
    EXPECT_FALSE(view->IsRecordCommandEnabled(ID_REC_DELETE));
}

// Every stored change marks the document modified; what stores nothing leaves it.
TEST_F(MaterialTableViewTest, EveryStoredChangeMarksTheDocument) {
    const struct {
        const char* what;
        std::function<void(MaterialTableViewTest&)> edit;
        bool modified;
    } cases[] = {
        {"cell typed", [](auto& t) { t.Notify(VGN_SETCELLTEXT, 0, "名称", "新名称"); }, true},
        {"same text typed", [](auto& t) { t.Notify(VGN_SETCELLTEXT, 0, "编码", "A"); }, false},
        {"computed cell typed", [](auto& t) { t.Notify(VGN_SETCELLTEXT, 0, "总价", "5"); }, false},
        {"check box clicked", [](auto& t) { t.Notify(VGN_CHECKCLICK, 0, "甲供"); }, true},
        {"moved down", [](auto& t) { t.FocusRow(0); t.Command(ID_REC_MOVEDOWN); }, true},
        {"moved up", [](auto& t) { t.FocusRow(2); t.Command(ID_REC_MOVEUP); }, true},
        {"inserted", [](auto& t) { t.Command(ID_REC_INSERT_AFTER); }, true},
        {"copied", [](auto& t) { t.Command(ID_REC_COPY); }, true},
        {"deleted", [](auto& t) { t.Answer(IDOK); t.Command(ID_REC_DELETE); }, true},
        {"delete cancelled", [](auto& t) { t.Answer(IDCANCEL); t.Command(ID_REC_DELETE); }, false},
        {"calculated", [](auto& t) { t.Lines().Calculate(); }, true},
        {"name typed", [](auto& t) { t.view->m_attrPage.SetDlgItemText(int(IDC_ZC_NAME), "表二"); }, true},
        {"remark typed", [](auto& t) { t.TypeInto(t.view->m_attrPage, IDC_ZC_REMARK, "注"); }, true},
        {"focus moved", [](auto& t) { t.Command(ID_REC_LAST); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (frame)
            frame->DestroyWindow();
        frame = nullptr;
        Open();
        ShowLines();
        FocusRow(1);
        c.edit(*this);
        EXPECT_EQ(bool(doc->IsModified()), c.modified);
    }
}

// A table of type "X", which no configured name is, shows no type and keeps "X" when the view
// closes; a type chosen in the list is stored and retitling follows the name.
TEST_F(MaterialTableViewTest, LookingAtATableChangesNothing) {
    clb* made = MakeTable({"A"}, 1);
    made->m_strCategory = "X";
    made->m_strRemark = "原注";
    Open(made);
    CZcAttrPage& page = view->m_attrPage;
    HWND types = page.GetDlgItem(int(IDC_ZC_TYPE))->GetSafeHwnd();
    EXPECT_EQ(::SendMessage(types, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(Text(page, IDC_ZC_NAME), "测试表");
    ShowLines();
    frame->DestroyWindow();
    frame = nullptr;
    driver.Pump();
    EXPECT_EQ(made->m_strCategory, "X");
    EXPECT_EQ(made->m_strRemark, "原注");
    EXPECT_FALSE(doc->IsModified());

    Open(MakeTable({"B"}, 0));
    CZcAttrPage& second = view->m_attrPage;
    HWND list = second.GetDlgItem(int(IDC_ZC_TYPE))->GetSafeHwnd();
    ::SendMessage(list, CB_SETCURSEL, 1, 0);
    second.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ZC_TYPE, CBN_SELCHANGE), LPARAM(list));
    EXPECT_EQ(table->m_strCategory, "基础工程");
    second.SetDlgItemText(int(IDC_ZC_NAME), "新表名");
    EXPECT_EQ(table->m_strName, "新表名");
    ASSERT_FALSE(frame->Of("retitle").empty());
    EXPECT_EQ(frame->Of("retitle").back().record, table);
    // While a project item is selected the name cannot be typed in.
    doc->m_bItemSelected = 1;
    view->Refresh();
    EXPECT_TRUE(second.GetDlgItem(int(IDC_ZC_NAME))->GetStyle() & ES_READONLY);
    doc->m_bItemSelected = 0;
}

TEST_F(MaterialTableViewTest, TablesTravelAsSideFiles) {
    Open();
    table->m_strName = "  导出表  ";
    table->m_strCategory = "架线工程";
    const std::string path = PathOf("导出表.zcb");
    ASSERT_TRUE(RunWithFile(*view, ID_REC_EXPORT, path));
    EXPECT_EQ(FileBytes(path), ImageOf(*table));
    EXPECT_FALSE(doc->IsModified());

    const int tables = doc->m_arrClb.GetSize();
    ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, path));
    ASSERT_EQ(doc->m_arrClb.GetSize(), tables + 1);
    clb& imported = *doc->m_arrClb[tables];
    EXPECT_NE(imported.m_nId, table->m_nId);
    EXPECT_EQ(CodesOf(imported), CodesOf(*table));
    EXPECT_EQ(ValuesOf(imported, 2), ValuesOf(*table, 2));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(frame->Of("insert").size(), 1u);
    EXPECT_EQ(frame->Of("insert")[0].record, &imported);
    EXPECT_EQ(doc->m_pCurClb, table); // the view keeps showing its table

    // A failed write keeps the file that was there and says why.
    WriteFileBytes(path, "old contents");
    const size_t boxes = driver.MessageBoxes().size();
    {
        filetest::FileSizeLimit limit(64);
        Answer(IDYES); // the overwrite question
        ASSERT_TRUE(RunWithFile(*view, ID_REC_EXPORT, path));
    }
    EXPECT_EQ(FileBytes(path), "old contents");
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 2);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              CFileException(CFileException::diskFull, 0, path.c_str()).GetErrorMessage().c_str());
}

// Files whose tower-group columns hold one value too few or too many for the lines are refused
// with the archive's message, and the document takes nothing.
TEST_F(MaterialTableViewTest, TablesWithUnevenColumnsAreRefused) {
    Open();
    for (int change : {-1, 1}) {
        clb uneven;
        uneven.m_arrZzcl.Add(MakeLine("A"));
        uneven.m_arrZzcl.Add(MakeLine("B"));
        auto* column = new djl;
        for (int i = 0; i < 2 + change; ++i)
            column->m_arrValues.Add(1.0f);
        uneven.m_arrDjl.Add(column);
        const std::string path = PathOf(change < 0 ? "short.zcb" : "long.zcb");
        WriteFileBytes(path, ImageOf(uneven));
        const int tables = doc->m_arrClb.GetSize();
        const size_t boxes = driver.MessageBoxes().size();
        ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, path));
        EXPECT_EQ(doc->m_arrClb.GetSize(), tables) << change;
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + 1) << change;
        EXPECT_FALSE(doc->IsModified());
    }
}

// The materials picker appends a library material to the table the view shows, on either tab,
// 0 in every column, and names it in a hint: the lines tab shows it at once, focused, or when it
// is next chosen.
TEST_F(MaterialTableViewTest, PickedMaterialsJoinTheShownTable) {
    Open();
    ASSERT_EQ(doc->m_pInsertTarget, table);
    ASSERT_TRUE(PickMaterial("LGJ"));
    ASSERT_EQ(table->m_arrZzcl.GetSize(), 4);
    EXPECT_TRUE(ColumnsParallel(*table));
    EXPECT_TRUE(doc->IsModified());
    ShowLines();
    EXPECT_EQ(Grid().GetRowCount(), 4);
    EXPECT_EQ(Cell(3, "编码"), table->m_arrZzcl[3]->m_strCode.c_str());

    ASSERT_TRUE(PickMaterial("LGJ"));
    ASSERT_EQ(table->m_arrZzcl.GetSize(), 5);
    EXPECT_TRUE(ColumnsParallel(*table));
    EXPECT_EQ(ValuesOf(*table, 1).back(), 0.0f);
    EXPECT_EQ(Grid().GetRowCount(), 5);
    EXPECT_EQ(Grid().GetFocusRow(), 4);
    EXPECT_NE(Cell(4, "编码"), "");
    // Equipment joins a material table only when the user confirms it.
    Answer(IDCANCEL);
    EXPECT_FALSE(PickMaterial("断路器"));
    EXPECT_EQ(table->m_arrZzcl.GetSize(), 5);
    Answer(IDOK);
    EXPECT_TRUE(PickMaterial("断路器"));
    ASSERT_EQ(table->m_arrZzcl.GetSize(), 6);
    EXPECT_LT(table->m_arrZzcl[5]->m_nTransportCategory, 0);

    // Once the view is gone the table takes nothing more.
    view->DestroyWindow();
    view = nullptr;
    driver.Pump();
    EXPECT_EQ(doc->m_pInsertTarget, nullptr);
    EXPECT_FALSE(PickMaterial("LGJ"));
}

// Hundreds of lines pasted with Ctrl+V are taken line by line against the table's totals as each
// line leaves them: the line that would carry the total past what can be held is refused alone,
// and the lines after it, and before it, are taken; the busy cursor shows while the lines are
// stored and goes when they are.
TEST_F(MaterialTableViewTest, ALargePasteIsTakenLineByLineUnderABusyCursor) {
    constexpr int kLines = 300;
    constexpr int kTooDear = 150; // its price carries the table's total past the range
    clb* made = MakeTable({}, 2);
    for (int i = 0; i < kLines + 6; ++i)
        InsertMaterialLine(*made, -1, MakeLine(("原" + std::to_string(i)).c_str()));
    Open(made);
    ShowLines();
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        const char* price = i == kTooDear ? "2147400000" : "1000";
        text += "P" + std::to_string(i) + "\t钢芯铝绞线\tt\t1\t0\t\t" + price +
                "\t\t2\t\t线材(每件400kg以内)\t900\t950\t\t1\t" + (i % 2 ? "0" : "1") + "\n";
    }
    ui::SetClipboardText(nullptr, text.c_str());
    CursorWatch watch;
    doc->AddView(&watch);
    const RECT cell = Grid().GetCellRect(CGridCoord(Column("编码"), 0));
    driver.Click(Grid().GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    doc->RemoveView(&watch);
    EXPECT_EQ(watch.shapes, (std::set<WORD>{WORD(32514)})) << "IDC_WAIT while the lines are stored";
    EXPECT_NE(ui::CursorShape(::GetCursor()), WORD(32514));

    for (int i = 0; i < kLines + 6; ++i) {
        SCOPED_TRACE(i);
        if (i == kTooDear || i >= kLines) {
            EXPECT_EQ(Cell(i, "编码"), "原" + std::to_string(i));
            EXPECT_EQ(Cell(i, "预算单价"), "");
            continue;
        }
        EXPECT_EQ(Cell(i, "编码"), "P" + std::to_string(i));
        EXPECT_EQ(Cell(i, "预算单价"), "1000.000");
        EXPECT_EQ(Cell(i, "总价"), "1000");
        EXPECT_EQ(table->m_arrZzcl[i]->m_bOwnerSupplied, i % 2 ? 0 : 1);
        EXPECT_EQ(table->m_arrZzcl[i]->m_bPriceDiff, 1);
    }
    EXPECT_TRUE(ColumnsParallel(*table));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              std::string(FigureBeyondRangeText("预算单价", "装材总价").c_str()) +
                  "\n第 151 行没有粘贴，保持原样。");
}

// The lines grid is laid out from the "ZchzGrid" lines of "Grid.dat" as they stand: captions,
// widths and cell alignments in file order, one column per line.
TEST_F(MaterialTableViewTest, LinesGridTakesTheLayoutOfGridDat) {
    Open();
    ShowLines();
    const struct {
        const char* caption;
        const char* field;
        int width, alignment;
    } shipped[] = {
        {"#", "#", 40, 2},                {"材料编号", "编码", 80, 0},      {"材料名称及规格", "名称", 220, 0},
        {"单位", "单位", 50, 2},          {"未损数量", "数量", 85, 1},      {"损耗(%)", "损耗", 65, 1},
        {"加损数量", "加损数量", 85, 1},  {"预算单价", "预算单价", 80, 1},  {"总价", "总价", 90, 1},
        {"单重(kg)", "单重", 70, 1},      {"总重(kg)", "总重", 85, 1},      {"运输类别", "运输类别", 150, 0},
        {"原价", "原价", 80, 1},          {"市场价", "市场价", 80, 1},      {"材差", "材差", 80, 1},
        {"计材差", "计材差", 50, 2},      {"甲供", "甲供", 45, 2},
    };
    const SysSection& layout = GetSysSection(SysFile::grid, "ZchzGrid");
    ASSERT_EQ(Grid().GetColumns()->GetCount(), int(std::size(shipped)));
    ASSERT_EQ(layout.keys.GetSize(), int(std::size(shipped)));
    for (int col = 0; col < int(std::size(shipped)); ++col) {
        const auto& c = shipped[col];
        const CGridColumn& column = *Grid().GetColumn(col);
        EXPECT_EQ(layout.keys[col], c.caption) << col;
        EXPECT_EQ(atoi(layout.Field(1)[col].c_str()), c.width) << c.caption;
        EXPECT_EQ(Grid().GetHeader()->GetSections()->GetItem(col)->GetCaption(), c.caption);
        EXPECT_EQ(column.GetFieldName(), c.field) << c.caption;
        EXPECT_EQ(column.GetWidth(), c.width) << c.caption;
        EXPECT_EQ(column.GetAlignment(), c.alignment) << c.caption;
    }
}

} // namespace
