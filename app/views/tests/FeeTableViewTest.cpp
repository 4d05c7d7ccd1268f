// The fee table view on the sample estimate's first fee table: the form and the "QfbGrid" cells,
// edits stored with their formats, the record commands, drops, and "*.qfb" side files. Every
// stored change marks the document modified.
#include "ViewsTestSupport.h"

#include "app/common/ClipboardHelper.h"
#include "app/common/tests/PayloadSupport.h"
#include "app/model/FeeItems.h"
#include "app/views/FeeItemRules.h"
#include "app/views/QfbView.h"
#include "app/model/SideFiles.h"
#include "app/views/ViewsIds.h"

#include "platform/base/File.h"
#include "platform/base/Gb18030.h"
#include "platform/base/tests/FileSizeLimit.h"
#include "platform/ui/Keys.h"

#include <string>

using namespace viewstest;
using payloadtest::ImageOf;
using payloadtest::Offering;

namespace {

class FeeTableViewTest : public HostedViewTest {
protected:
    void Open(int index = 0) {
        table = doc->m_arrQfb[index];
        doc->m_pCurQfb = table;
        view = dynamic_cast<QfbView*>(OpenView(RUNTIME_CLASS(QfbView)));
        ASSERT_NE(view, nullptr);
        UseGrid(view->m_grid, *view, IDC_QFB_GRID, *view, "取费名称");
    }
    std::string FormText(unsigned id) { return TextOf(*view, id); }
    // The text stored into the cell as the grid's editor ends.
    void StoreCell(int row, const char* field, const char* text) {
        Notify(VGN_SETCELLTEXT, Column(field), row, text);
    }
    std::string Names() const {
        std::string names;
        for (int i = 0; i < table->m_arrQf.GetSize(); ++i)
            names += std::string(table->m_arrQf[i]->m_strName.c_str()) + ",";
        return names;
    }

    qfb* table = nullptr;
    QfbView* view = nullptr;
};

TEST_F(FeeTableViewTest, TheFormAndTheGridShowTheTable) {
    Open();
    EXPECT_FALSE(doc->IsModified()) << "showing the table is no edit";
    EXPECT_EQ(FormText(IDC_QFB_NAME), "送电线路安装工程取费");
    EXPECT_EQ(FormText(IDC_QFB_REGIONAL), "4.500");
    EXPECT_EQ(FormText(IDC_QFB_LABOUR), "0.000");
    ASSERT_EQ(Grid().GetRowCount(), table->m_arrQf.GetSize());
    EXPECT_EQ(Grid().GetFocusRow(), 0);
    const struct {
        int row;
        const char *field, *text;
    } cases[] = {
        {0, "#", "1"},          {0, "序号", "一"},      {0, "取费名称", "直接费"},
        {0, "编码", "ZJF"},     {0, "公式", "AZF"},     {0, "安装费率", "100.000"},
        {2, "安装费率", "3.500"}, {2, "土石费率", "2.000"}, {2, "归类标记", "措施费"},
        {13, "归类标记", "一般费用"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.row, c.field), c.text) << c.row << " " << c.field;
    // The total item and the annual price difference as check boxes.
    const struct {
        int row;
        const char* field;
        int state;
    } checks[] = {{13, "合计项", 1}, {12, "合计项", 0}, {14, "年价差项", 1}};
    for (const auto& c : checks) {
        const qf& item = *table->m_arrQf[c.row];
        EXPECT_EQ(*FeeItemCheckFlag(item, c.field), c.state) << c.row << " " << c.field;
    }
}

// Rates keep three places, a classification is typed by its name
// (the total item's stays 1), and the total item is one of the table.
TEST_F(FeeTableViewTest, TypedCellsAreStoredInTheirFormats) {
    Open();
    const struct {
        int row;
        const char *field, *typed, *shown;
    } cases[] = {
        {2, "安装费率", "12.3456", "12.346"},
        {2, "归类标记", "利润", "利润"},
        {2, "归类标记", "不是标记", "利润"},
        {13, "归类标记", "利润", "一般费用"},
        {3, "说明", "按人工费计取", "按人工费计取"},
    };
    for (const auto& c : cases) {
        StoreCell(c.row, c.field, c.typed);
        EXPECT_EQ(Cell(c.row, c.field), c.shown) << c.row << " " << c.field << " " << c.typed;
    }
    EXPECT_FLOAT_EQ(table->m_arrQf[2]->m_fInstallRate, 12.346f);
    EXPECT_EQ(table->m_arrQf[2]->m_nClassMark, 10);
    Notify(VGN_CHECKCLICK, Column("合计项"), 0);
    EXPECT_EQ(table->m_arrQf[0]->m_bTotal, 1);
    EXPECT_EQ(table->m_arrQf[13]->m_bTotal, 0);
}

// Text typed into a rate cell that is no number, or a rate past the field's range, is refused with
// a message naming the column as its header shows it, and the item keeps its rate. An emptied
// cell is 0 and blanks after a number are allowed.
TEST_F(FeeTableViewTest, RateTextThatIsNoNumberIsRefusedNamingTheColumn) {
    Open();
    const qf& item = *table->m_arrQf[2];
    const struct {
        const char *field, *typed, *shown;
        std::string told; // empty: taken
    } cases[] = {
        {"安装费率", "abc", "3.500", NotNumber("安装费率(%)")},
        {"安装费率", "3,5", "3.500", NotNumber("安装费率(%)")},
        {"土石费率", "2O", "2.000", NotNumber("土石方费率(%)")},
        {"土石费率", "1e39", "2.000", BeyondRange("土石方费率(%)")},
        {"安装费率", "4.25  ", "4.250", ""},
        {"土石费率", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
        doc->SetModifiedFlag(FALSE);
        EXPECT_EQ(TypeCellTold(2, c.field, c.typed), c.told);
        EXPECT_EQ(Cell(2, c.field), c.shown);
        EXPECT_EQ(bool(doc->IsModified()), c.told.empty());
    }
    EXPECT_FLOAT_EQ(item.m_fInstallRate, 4.25f);
    EXPECT_EQ(item.m_fEarthworkRate, 0.0f);
}

// The form's percentages store every keystroke that leaves a number. A box left holding text that
// is no number, or a number past the field's range, is refused with a message naming it, and the
// percentage and the box go back to the value held when the box was entered.
TEST_F(FeeTableViewTest, PercentageTextThatIsNoNumberIsRefusedWhenTheBoxIsLeft) {
    Open();
    const struct {
        unsigned id;
        const char *typed, *shown;
        float qfb::*percentage;
        float held;
        std::string told; // empty: taken
    } cases[] = {
        {IDC_QFB_REGIONAL, "12abc", "4.500", &qfb::m_fRegionalLabourRate, 4.5f, NotNumber("地区人工调整")},
        {IDC_QFB_LABOUR, "abc", "0.000", &qfb::m_fLabourAdjustRate, 0, NotNumber("人工")},
        {IDC_QFB_MATERIAL, "1e39", "0.000", &qfb::m_fMaterialAdjustRate, 0, BeyondRange("材料")},
        {IDC_QFB_MACHINE, "1.2346 ", "1.2346 ", &qfb::m_fMachineAdjustRate, 1.235f, ""},
        {IDC_QFB_REGIONAL, "", "", &qfb::m_fRegionalLabourRate, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t boxes = driver.MessageBoxes().size();
        driver.Click(view->GetDlgItem(int(c.id))->GetSafeHwnd());
        driver.Press('A', ui::TestDriver::Ctrl);
        if (*c.typed)
            driver.Type(c.typed);
        else
            driver.Press(VK_BACK);
        driver.Click(view->GetDlgItem(int(IDC_QFB_NAME))->GetSafeHwnd());
        driver.Pump();
        EXPECT_EQ(driver.MessageBoxes().size() > boxes ? driver.MessageBoxes().back().text : "", c.told);
        EXPECT_EQ(FormText(c.id), c.shown);
        EXPECT_FLOAT_EQ(table->*c.percentage, c.held);
    }
}

// A formula typed into "施工工具用具使用费"'s cell (row 4, "RGF") is taken only when the fee
// evaluator can read it: else the formula editor's message tells why and where (a name where it
// begins), and the item keeps its formula. The codes of the table's other items are names the
// formula may use; its own code GJ is not, and the message says so.
TEST_F(FeeTableViewTest, TypedFormulasAreCheckedAsTheFormulaEditorChecksThem) {
    Open();
    ASSERT_EQ(table->m_arrQf[4]->m_strName, CString("施工工具用具使用费"));
    const struct {
        const char* typed;
        const char* formula; // the item's formula afterwards
        const char* told;    // the message, "" for none
    } cases[] = {
        {"RGF+*", "RGF", "计算公式有误: 此处应为数值、变量或函数(第5个字符处)"},
        {"RGF*(2", "RGF", "计算公式有误: 此处应为\")\"或运算符(第7个字符处)"},
        {"RGF+XYZ", "RGF", "计算公式有误: 公式中有未定义的变量(第5个字符处)"},
        {"GJ*2", "RGF", "计算公式有误: 取费项目不能引用它自己的编码“GJ”(第1个字符处)"},
        {"rgf + gj", "RGF", "计算公式有误: 取费项目不能引用它自己的编码“GJ”(第7个字符处)"},
        {"RGF+LS", "RGF+LS", ""}, // a later item's code
        {"rg*0.5", "rg*0.5", ""},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        const size_t boxes = driver.MessageBoxes().size();
        TypeCell(4, "公式", c.typed);
        const std::string told = driver.MessageBoxes().size() > boxes ? driver.MessageBoxes().back().text : "";
        EXPECT_EQ(told, c.told) << c.typed;
        EXPECT_EQ(table->m_arrQf[4]->m_strFormula, CString(c.formula)) << c.typed;
        EXPECT_EQ(Cell(4, "公式"), c.formula) << c.typed;
        EXPECT_EQ(bool(doc->IsModified()), !*c.told) << c.typed;
    }
}

// Every item's amount is read under its code, so a code that another item of the table holds is
// refused, typed into "编码" or pasted with a whole row, with a message naming the code and the
// item that holds it; the item keeps its code. Codes are compared as formulas read them ("dyj "
// is DYJ). An item's own code, and the empty code that many items may hold, are taken.
TEST_F(FeeTableViewTest, ACodeAnotherItemHoldsIsRefusedTypedOrPasted) {
    Open();
    ASSERT_EQ(table->m_arrQf[2]->m_strCode, CString("DYJ"));
    ASSERT_EQ(table->m_arrQf[14]->m_strCode, CString("NJC"));
    const auto taken = [](const char* code) {
        return std::string("编码“") + code +
               "”已是第 3 行“冬雨季施工增加费”的编码，同一取费表中各项的编码不能相同，所输入的编码未被采用。";
    };
    const struct {
        int row;
        const char* typed;
        const char* code; // the item's code afterwards
        std::string told; // empty: taken
    } cases[] = {
        {14, "DYJ", "NJC", taken("DYJ")},
        {14, "dyj ", "NJC", taken("dyj")},
        {14, "njc", "njc", ""},
        {14, "", "", ""},
        {13, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " \"" + c.typed + "\"");
        doc->SetModifiedFlag(FALSE);
        EXPECT_EQ(TypeCellTold(c.row, "编码", c.typed), c.told);
        EXPECT_EQ(table->m_arrQf[c.row]->m_strCode, CString(c.code));
        EXPECT_EQ(Cell(c.row, "编码"), c.code);
        EXPECT_EQ(bool(doc->IsModified()), c.told.empty());
    }

    // The whole row of 冬雨季施工增加费, copied and pasted over row 15 by the row numbers.
    table->m_arrQf[14]->m_strCode = "NJC";
    view->RefreshGrid();
    const auto clickNumber = [this](int row) {
        const RECT cell = Grid().GetCellRect(CGridCoord(Column("#"), row));
        driver.Click(Grid().GetSafeHwnd(), POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    };
    doc->SetModifiedFlag(FALSE);
    const size_t boxes = driver.MessageBoxes().size();
    clickNumber(2);
    driver.Press('C', ui::TestDriver::Ctrl);
    clickNumber(14);
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, taken("DYJ") + "\n第 15 行没有粘贴，保持原样。");
    EXPECT_EQ(table->m_arrQf[14]->m_strCode, CString("NJC"));
    EXPECT_EQ(table->m_arrQf[14]->m_strName, CString("编制年价差(人工)"));
    EXPECT_FALSE(doc->IsModified());
}

// A table's items hold different codes, so an item copied with the context menu's "复制", and
// items dragged with Ctrl held onto the table's own rows, take the empty code where another item
// holds theirs; the user is told once which rows and why.
TEST_F(FeeTableViewTest, CopiedAndDroppedItemsTakeTheEmptyCodeForACodeTheTableHolds) {
    Open();
    ASSERT_EQ(table->m_arrQf[1]->m_strCode, CString("RGF"));
    ASSERT_EQ(table->m_arrQf[2]->m_strCode, CString("DYJ"));
    const int count = table->m_arrQf.GetSize();
    const auto centre = [this](int row, const char* field) {
        const RECT cell = Grid().GetCellRect(CGridCoord(Column(field), row));
        return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
    };
    // "复制" is the menu's tenth command.
    driver.WhenStalled([&] {
        for (int i = 0; i < 10; ++i)
            driver.Press(VK_DOWN);
        driver.Press(VK_RETURN);
    });
    size_t boxes = driver.MessageBoxes().size();
    driver.Click(Grid().GetSafeHwnd(), centre(2, "取费名称"));
    driver.Click(Grid().GetSafeHwnd(), centre(2, "取费名称"), 1);
    driver.Pump();
    ASSERT_EQ(table->m_arrQf.GetSize(), count + 1);
    EXPECT_EQ(table->m_arrQf[3]->m_strName, CString("冬雨季施工增加费"));
    EXPECT_EQ(table->m_arrQf[3]->m_strCode, CString(""));
    EXPECT_EQ(table->m_arrQf[2]->m_strCode, CString("DYJ"));
    EXPECT_EQ(Cell(3, "编码"), "");
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              "编码“DYJ”已是第 3 行“冬雨季施工增加费”的编码，同一取费表中各项的编码不能相同，"
              "新加入的第 4 行的编码已留空，请为它输入新的编码。");

    // Rows 2 and 3 (人工费, 冬雨季施工增加费) chosen by their numbers and copied onto row 1.
    boxes = driver.MessageBoxes().size();
    driver.Advance(1000);
    driver.Click(Grid().GetSafeHwnd(), centre(1, "#"));
    driver.Advance(1000);
    driver.KeyDown(VK_SHIFT);
    driver.Click(Grid().GetSafeHwnd(), centre(2, "#"));
    driver.KeyUp(VK_SHIFT);
    driver.Advance(1000);
    driver.KeyDown(VK_CONTROL);
    driver.Drag(Grid().GetSafeHwnd(), centre(1, "取费名称"), Grid().GetSafeHwnd(),
                centre(0, "取费名称"));
    driver.KeyUp(VK_CONTROL);
    driver.Pump();
    ASSERT_EQ(table->m_arrQf.GetSize(), count + 3);
    std::string codes;
    for (int i = 0; i < 6; ++i)
        codes += std::string(table->m_arrQf[i]->m_strCode.c_str()) + ",";
    EXPECT_EQ(codes, ",,ZJF,RGF,DYJ,,");
    EXPECT_EQ(table->m_arrQf[0]->m_strName, CString("人工费"));
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              EmptiedFeeCodesText(*table, {{0, "RGF", 3}, {1, "DYJ", 4}}).str());
    EXPECT_TRUE(doc->IsModified());
}

// Every stored change marks the document modified, whatever kind of edit made it.
TEST_F(FeeTableViewTest, EveryStoredChangeMarksTheDocument) {
    Open();
    qfb carrier;
    carrier.m_arrQf.Add(new qf(*table->m_arrQf[0]));
    const std::string payload = ImageOf(carrier);
    const struct {
        const char* kind;
        std::function<void()> edit;
    } cases[] = {
        {"name typed", [&] { view->SetDlgItemText(int(IDC_QFB_NAME), "新名称"); }},
        {"note typed",
         [&] {
             driver.Click(view->GetDlgItem(int(IDC_QFB_NOTE))->GetSafeHwnd());
             driver.Type("x");
         }},
        {"rate typed", [&] { view->SetDlgItemText(int(IDC_QFB_LABOUR), "2.5"); }},
        {"cell typed", [&] { StoreCell(1, "取费名称", "人工"); }},
        {"check clicked", [&] { Notify(VGN_CHECKCLICK, Column("年价差项"), 1); }},
        {"moved up", [&] { FocusRow(3); Command(ID_REC_MOVEUP); }},
        {"moved down", [&] { FocusRow(3); Command(ID_REC_MOVEDOWN); }},
        {"deleted", [&] { FocusRow(3); driver.AnswerMessageBox(IDOK); Command(ID_REC_DELETE); }},
        {"inserted", [&] { FocusRow(3); Command(ID_REC_INSERT_BEFORE); }},
        {"copied", [&] { FocusRow(3); Command(ID_REC_COPY); }},
        {"appended", [&] { Command(ID_REC_APPEND); }},
        {"dropped", [&] { Notify(VGN_DROPROWS, 1, 0, "DROPEFFECT_COPY", Offering(kFormatQfbArray, payload)); }},
        {"all deleted", [&] { driver.AnswerMessageBox(IDOK); Command(ID_REC_CLEAR); }},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        c.edit();
        EXPECT_TRUE(doc->IsModified()) << c.kind;
    }
    // What stores nothing new marks nothing: the same text again, a cancelled deletion.
    Command(ID_REC_APPEND);
    doc->SetModifiedFlag(FALSE);
    view->SetDlgItemText(int(IDC_QFB_NAME), "新名称");
    StoreCell(0, "安装费率", "0");
    FocusRow(0);
    driver.AnswerMessageBox(IDCANCEL);
    Command(ID_REC_DELETE);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(table->m_arrQf.GetSize(), 1);
}

TEST_F(FeeTableViewTest, RenamingRetitlesTheNodeAtEveryKeystroke) {
    Open();
    frame->requests.clear();
    driver.Click(view->GetDlgItem(int(IDC_QFB_NAME))->GetSafeHwnd());
    driver.Press(VK_END);
    driver.Type("AB");
    driver.Pump();
    EXPECT_EQ(table->m_strName, CString("送电线路安装工程取费AB"));
    const auto retitled = frame->Of("retitle");
    ASSERT_EQ(retitled.size(), 2u);
    EXPECT_EQ(retitled[0].record, table);
}

// Items 0-4, rows 1-2 dragged: dropped on row 4 as this grid's move they land before row 4; a
// move dropped on the block leaves the order; copies dropped below the last row are appended
// and selected; a damaged payload inserts nothing.
TEST_F(FeeTableViewTest, DropsMoveOwnRowsAndCopyOthers) {
    Open();
    DeleteAllFeeItems(*table);
    for (int i = 0; i < 5; ++i)
        InsertNewFeeItem(*table, -1)->m_strName = std::to_string(i).c_str();
    view->RefreshGrid();
    qfb carrier;
    carrier.m_arrQf.Add(new qf(*table->m_arrQf[1]));
    carrier.m_arrQf.Add(new qf(*table->m_arrQf[2]));
    const std::string payload = ImageOf(carrier);
    const struct {
        int target;
        const char* effect;
        const char* names;
    } cases[] = {
        {4, "DROPEFFECT_MOVE", "0,3,1,2,4,"},
        {1, "DROPEFFECT_MOVE", "0,1,2,3,4,"},
        {3, "DROPEFFECT_MOVE", "0,1,2,3,4,"},
        {-2, "DROPEFFECT_COPY", "0,1,2,3,4,1,2,"},
        {0, "DROPEFFECT_NONE", "0,1,2,3,4,"},
    };
    for (const auto& c : cases) {
        DeleteAllFeeItems(*table);
        for (int i = 0; i < 5; ++i)
            InsertNewFeeItem(*table, -1)->m_strName = std::to_string(i).c_str();
        view->RefreshGrid();
        view->m_drag = RowBlockDrag{table, 1, 2};
        Notify(VGN_DROPROWS, 1, c.target, c.effect, Offering(kFormatQfbArray, payload));
        view->m_drag = RowBlockDrag();
        EXPECT_EQ(Names(), c.names) << c.target << " " << c.effect;
        EXPECT_EQ(Grid().GetRowCount(), table->m_arrQf.GetSize());
    }
    // The appended copies are selected.
    DeleteAllFeeItems(*table);
    view->RefreshGrid();
    Notify(VGN_DROPROWS, 1, -2, "DROPEFFECT_COPY", Offering(kFormatQfbArray, payload));
    EXPECT_EQ(Grid().GetFocusRow(), 0);
    // A payload that does not read: the message and nothing inserted.
    const size_t boxes = driver.MessageBoxes().size();
    Notify(VGN_DROPROWS, 1, -2, "DROPEFFECT_COPY", Offering(kFormatQfbArray, payload.substr(0, 9)));
    EXPECT_EQ(table->m_arrQf.GetSize(), 2);
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 1);
    EXPECT_EQ(driver.MessageBoxes().back().text, "Drop MY_QFBARRAY failed");
}

// A table written to a "*.qfb" file reads back as a new table with a new id and its stored name,
// its node under the fee tables; the view keeps showing its table.
TEST_F(FeeTableViewTest, ExportedTablesImportAsNewTables) {
    Open();
    const std::string path = PathOf("fees.qfb");
    ASSERT_TRUE(RunWithFile(*view, ID_REC_EXPORT, path));
    EXPECT_EQ(FileBytes(path), ImageOf(*table));
    EXPECT_FALSE(doc->IsModified());
    const int tables = doc->m_arrQfb.GetSize();
    const int nextId = doc->m_nNextQfbId;
    frame->requests.clear();
    ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, path));
    ASSERT_EQ(doc->m_arrQfb.GetSize(), tables + 1);
    const qfb* imported = doc->m_arrQfb[tables];
    EXPECT_EQ(imported->m_nId, nextId);
    EXPECT_EQ(doc->m_nNextQfbId, nextId + 1);
    EXPECT_EQ(imported->m_strName, table->m_strName);
    EXPECT_EQ(imported->m_arrQf.GetSize(), table->m_arrQf.GetSize());
    EXPECT_TRUE(doc->IsModified());
    const auto inserted = frame->Of("insert");
    ASSERT_EQ(inserted.size(), 1u);
    EXPECT_EQ(inserted[0].record, imported);
    EXPECT_EQ(inserted[0].parent, &doc->m_arrQfb);
    EXPECT_EQ(doc->m_pCurQfb, table);
    EXPECT_EQ(FormText(IDC_QFB_NAME), table->m_strName.c_str());
}

// A file that is not a fee table adds nothing and says why; a write that fails keeps the file
// that was there and says why.
TEST_F(FeeTableViewTest, FailedImportsAndExportsChangeNothing) {
    Open();
    const std::string broken = PathOf("broken.qfb");
    WriteFileBytes(broken, ImageOf(*table).substr(0, 40));
    const int tables = doc->m_arrQfb.GetSize();
    ASSERT_TRUE(RunWithFile(*view, ID_REC_IMPORT, broken));
    EXPECT_EQ(doc->m_arrQfb.GetSize(), tables);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_FALSE(driver.MessageBoxes().empty());

    const std::string old = PathOf("old.qfb");
    WriteFileBytes(old, "old contents");
    const size_t boxes = driver.MessageBoxes().size();
    {
        filetest::FileSizeLimit limit(64);
        driver.AnswerMessageBox(IDYES); // the overwrite question
        ASSERT_TRUE(RunWithFile(*view, ID_REC_EXPORT, old));
    }
    EXPECT_EQ(FileBytes(old), "old contents");
    ASSERT_EQ(driver.MessageBoxes().size(), boxes + 2);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              CFileException(CFileException::diskFull, 0, old.c_str()).GetErrorMessage().c_str());
}

// The proposed file name is the table's name as a plain name in the dialog's folder, at most 64
// stored bytes: 40 Chinese characters propose their first 32.
TEST(SideFileNameTest, ProposedNamesArePlainAndShort) {
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "费";
    const struct {
        std::string name, proposed;
    } cases[] = {
        {"  送电线路取费  ", "送电线路取费"},
        {forty, forty.substr(0, 32 * 3)},
        {"../../etc/passwd", "etcpasswd"},
        {"..\\上级\\表", "上级表"},
        {"取\t费\n表", "取费表"},
        {"...", ""},
    };
    for (const auto& c : cases) {
        const CString proposed = ProposedSideFileName(c.name.c_str());
        EXPECT_EQ(proposed.c_str(), c.proposed) << c.name;
        EXPECT_LE(gb::ByteLength(proposed.c_str()), 64u);
    }
}

} // namespace
