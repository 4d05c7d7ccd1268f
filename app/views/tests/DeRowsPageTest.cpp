// The quota-row tab of the project item view on the sample estimate: the rows in the "DeGrid"
// grid, cells typed and check boxes toggled.
#include "ViewsTestSupport.h"

#include "app/views/ViewsIds.h"
#include "app/views/XmRules.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Keys.h"

#include <string>
#include <vector>

using namespace viewstest;

namespace {

class DeRowsPageTest : public QuotaRowsViewTest {};

TEST_F(DeRowsPageTest, CellsShowTheSampleRows) {
    OpenRows();
    ASSERT_EQ(Grid().GetRowCount(), item->m_arrDe.GetSize());
    EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[0]) << "the focused row is the current quota row";
    const struct {
        int row;
        const char *field, *text;
    } cases[] = {
        {0, "序号", "1"},
        {0, "定额号", "YX1-1"},
        {0, "定额名称", "人力运输 线材"},
        {0, "单位", "t·km"},
        {0, "数量", "24.800"},
        {0, "基价", "110.000"},
        {0, "人工", "110.000"},
        {0, "材料", ""},
        {0, "人工系数", "1.00"},
        {0, "合计", "2728"}, // 110 × 24.8
        {0, "人工合计", "2728"},
        {0, "机械合计", ""},
        {0, "地形调整类型", "(1) 人力运输:线材及混凝土预制品（不含机械费）"},
        {1, "地形调整类型", "(2) 人力运输:其它(不含机械费)"},
        {1, "合计", "18015"}, // 88 × 204.72 = 18015.36
        {2, "序号", "3"},
        {2, "数量", "10.800"},
        {0, "类别", "安装定额"},
        {0, "设备类型", "其它设备"},
        {0, "装材系数", "1.00"},
        {0, "设备合计", ""},
        {0, "标记", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.row, c.field), c.text) << c.row << " " << c.field;
}

TEST_F(DeRowsPageTest, TheTabShowsTheRowsOfTheItemSelected) {
    OpenRows();
    xm* other = Find([this](const xm& x) { return &x != item && x.m_arrDe.GetSize() > 0; });
    ASSERT_NE(other, nullptr);
    Select(other);
    ASSERT_EQ(Grid().GetRowCount(), other->m_arrDe.GetSize());
    EXPECT_EQ(Cell(0, "定额号"), other->m_arrDe[0]->m_strQuotaNo.c_str());
    EXPECT_EQ(doc->m_pCurDe, other->m_arrDe[0]);
    // A focus row past the new item's rows moves onto its last row.
    Select(item);
    Grid().SetFocusCell(CGridCoord(Column("定额号"), 7));
    xm* empty = EmptyItem();
    Select(empty);
    EXPECT_EQ(Grid().GetRowCount(), 0);
    EXPECT_EQ(doc->m_pCurDe, nullptr);
}

TEST_F(DeRowsPageTest, TypedCellsAreStoredWithTheirAmounts) {
    OpenRows();
    struct Shown {
        const char *field, *text;
    };
    const struct {
        int row;
        const char *field, *typed;
        std::vector<Shown> shown; // the edited cell and its dependent cells afterwards
    } cases[] = {
        {0, "公式", "2*12.5", {{"公式", "2*12.5"}, {"数量", "25.000"}, {"人工合计", "2750"}}},
        {1, "人工", "12.3456", {{"人工", "12.346"}, {"基价", "12.346"}, {"人工合计", "2527"}}},
        {2, "人工系数", "1.256", {{"人工系数", "1.26"}, {"合计", "1293"}, {"标记", "调"}}},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        TypeCell(c.row, c.field, c.typed);
        EXPECT_TRUE(doc->IsModified()) << c.field;
        for (const Shown& shown : c.shown)
            EXPECT_EQ(Cell(c.row, shown.field), shown.text) << c.field << " " << shown.field;
    }
    EXPECT_FLOAT_EQ(item->m_arrDe[0]->m_fQuantity, 25.0f);
    EXPECT_EQ(item->m_arrDe[0]->m_strQuantityFormula, CString("2*12.5"));
    EXPECT_FLOAT_EQ(item->m_arrDe[1]->m_fLabourPrice, 12.346f);
    EXPECT_FLOAT_EQ(item->m_arrDe[2]->m_fLabourCoef, 1.26f);
}

// Text from another program may hold control bytes: the rows store none of them, and tabs and
// line breaks of a grid paste still separate cells and rows.
TEST_F(DeRowsPageTest, PastedAndTypedNamesKeepNoControlCharacters) {
    OpenRows();
    const CString unit = item->m_arrDe[1]->m_strUnit;
    const struct {
        const char* pasted;
        bool intoEditor; // pasted into the open cell editor, else onto the focused cell
        const char *name, *nextName, *unit;
    } cases[] = {
        {"电缆敷设\x01\x02", false, "电缆敷设", nullptr, nullptr},
        {"\x1b[1;31m导线架设\x1b[0m\tkm\x02", false, "导线架设", nullptr, "km"},
        {"\x02甲\r\n乙\x1b[0m\r", false, "甲", "乙", nullptr},
        {"丙\r丁", false, "丙", "丁", nullptr},
        {"电缆\x1b[1m敷设\x07\t米", true, "电缆敷设米", nullptr, nullptr}, // one line: no tab
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        item->m_arrDe[1]->m_strUnit = unit;
        Grid().SetFocusCell(CGridCoord(Column("定额名称"), 1));
        SetFocus(Grid().GetSafeHwnd());
        ui::SetClipboardText(nullptr, c.pasted);
        if (c.intoEditor) {
            driver.Type("x");
            ASSERT_TRUE(Grid().IsEditing());
            driver.Press('A', ui::TestDriver::Ctrl);
        }
        driver.Press('V', ui::TestDriver::Ctrl);
        if (c.intoEditor)
            driver.Press(VK_RETURN);
        driver.Pump();
        EXPECT_EQ(item->m_arrDe[1]->m_strName, CString(c.name));
        EXPECT_EQ(Cell(1, "定额名称"), c.name);
        if (c.nextName) {
            EXPECT_EQ(item->m_arrDe[2]->m_strName, CString(c.nextName));
        }
        EXPECT_EQ(item->m_arrDe[1]->m_strUnit, c.unit ? CString(c.unit) : unit);
    }
    // Keys that give control characters open no edit and store nothing.
    const CString name = item->m_arrDe[1]->m_strName;
    doc->SetModifiedFlag(FALSE);
    const std::pair<UINT, int> keys[] = {{'B', ui::TestDriver::Ctrl},
                                         {VK_BACK, ui::TestDriver::Ctrl},
                                         {VK_ESCAPE, ui::TestDriver::None}};
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(key);
        driver.Press(key, modifiers);
        EXPECT_FALSE(Grid().IsEditing());
    }
    EXPECT_EQ(item->m_arrDe[1]->m_strName, name);
    EXPECT_FALSE(doc->IsModified());
}

// Text typed into a number cell that is no number, or a number the row cannot hold, is refused
// with a message naming the column as its header shows it: the row keeps its values and the cells
// show them. An emptied cell is 0 and blanks after a number are allowed.
TEST_F(DeRowsPageTest, TextThatIsNoNumberIsRefusedNamingTheColumn) {
    OpenRows();
    auto rowTexts = [this] {
        std::vector<std::string> texts;
        for (int col = 0; col < Grid().GetColumns()->GetCount(); ++col)
            texts.push_back(Grid().CellText(CGridCoord(col, 0)).c_str());
        return texts;
    };
    const struct {
        const char *field, *typed, *shown;
        std::string told; // empty: taken
    } cases[] = {
        {"人工", "abc", "110.000", NotNumber("人工")},
        {"人工", "11O", "110.000", NotNumber("人工")},
        {"人工系数", "1..2", "1.00", NotNumber("人工系数")},
        {"材料", "5元", "", NotNumber("材料")},
        {"装材", "3,5", "", NotNumber("装材单价")},
        {"装材", "1e39", "", BeyondRange("装材单价")},
        {"设备单价", "x100", "", NotNumber("设备单价")},
        {"装材损耗", "不是材料", "", NotLoss("装材损耗")},
        {"综合工日", "2.5  ", "2.500", ""},
        {"人工", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " \"" + c.typed + "\"");
        const std::vector<std::string> before = rowTexts();
        doc->SetModifiedFlag(FALSE);
        EXPECT_EQ(TypeCellTold(0, c.field, c.typed), c.told);
        EXPECT_EQ(Cell(0, c.field), c.shown);
        EXPECT_EQ(bool(doc->IsModified()), c.told.empty());
        if (!c.told.empty()) {
            EXPECT_EQ(rowTexts(), before) << "the row keeps its values";
        }
    }
    EXPECT_FLOAT_EQ(item->m_arrDe[0]->m_fLabourDays, 2.5f);
    EXPECT_EQ(item->m_arrDe[0]->m_fLabourPrice, 0.0f);
}

// A row chosen by its number, copied and pasted onto another row's number, lands in the columns
// it came from: the target then reads as the source in every column but its number, its
// quantity (no formula made it) and an installation-material price that replaces the target's
// equipment price included. A line with text one column refuses changes nothing of its row and
// the message names that column.
TEST_F(DeRowsPageTest, APastedRowLandsInItsOwnColumnsOrNotAtAll) {
    OpenRows();
    TypeCell(0, "装材", "12.5");
    TypeCell(0, "备注", "复核");
    TypeCell(6, "设备单价", "300");
    ASSERT_TRUE(driver.MessageBoxes().empty());
    auto click = [this](int row, const char* field) {
        const RECT cell = Grid().GetCellRect(CGridCoord(Column(field), row));
        driver.Click(Grid().GetSafeHwnd(),
                     POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2});
    };
    auto rowTexts = [this](int row) {
        std::vector<std::string> texts;
        for (int col = 1; col < Grid().GetColumns()->GetCount(); ++col)
            texts.push_back(Grid().GetColumn(col)->GetFieldName().str() + "=" +
                            Grid().CellText(CGridCoord(col, row)).str());
        return texts;
    };
    const int id = item->m_arrDe[6]->m_nId;
    doc->SetModifiedFlag(FALSE);
    click(0, "序号");
    driver.Press('C', ui::TestDriver::Ctrl);
    click(6, "序号");
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    EXPECT_EQ(rowTexts(6), rowTexts(0));
    EXPECT_EQ(Cell(6, "序号"), "7");
    EXPECT_EQ(item->m_arrDe[6]->m_nId, id);
    EXPECT_FLOAT_EQ(item->m_arrDe[6]->m_fQuantity, item->m_arrDe[0]->m_fQuantity);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(driver.MessageBoxes().empty());

    // Another program's line, from the quota number on: its labour price is no number.
    const std::vector<std::string> before = rowTexts(3);
    doc->SetModifiedFlag(FALSE);
    ui::SetClipboardText(nullptr, "YX9-9\t电缆敷设\t个\t\t\t\t12x");
    click(3, "定额号");
    driver.Press('V', ui::TestDriver::Ctrl);
    driver.Pump();
    EXPECT_EQ(rowTexts(3), before);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes().back().text,
              NotNumber("人工") + "\n第 4 行没有粘贴，保持原样。");
}

TEST_F(DeRowsPageTest, CheckBoxesToggleTheirFlags) {
    OpenRows();
    de& row = *item->m_arrDe[1];
    const struct {
        const char* field;
        int* flag;
    } cases[] = {
        {"不计算", &row.m_bNotCalculated},
        {"人工地形", &row.m_bLabourTerrain},
        {"材料地形", &row.m_bMaterialTerrain},
    };
    for (const auto& c : cases) {
        const int before = *c.flag;
        doc->SetModifiedFlag(FALSE);
        Grid().SetFocusCell(CGridCoord(Column(c.field), 1));
        SetFocus(Grid().GetSafeHwnd());
        driver.Press(VK_SPACE);
        EXPECT_EQ(*c.flag, before ? 0 : 1) << c.field;
        EXPECT_TRUE(doc->IsModified()) << c.field;
        driver.Press(VK_SPACE);
        EXPECT_EQ(*c.flag, before) << c.field;
    }
}

TEST_F(DeRowsPageTest, TheNavigationCommandsMoveTheCurrentRow) {
    OpenRows();
    const int count = int(item->m_arrDe.GetSize());
    const struct {
        unsigned command;
        int row;
    } steps[] = {{ID_REC_NEXT, 1}, {ID_REC_LAST, count - 1}, {ID_REC_NEXT, count - 1},
                 {ID_REC_PREV, count - 2}, {ID_REC_FIRST, 0}, {ID_REC_PREV, 0}};
    for (const auto& s : steps) {
        view->OnCmdMsg(s.command, 0, nullptr, nullptr);
        EXPECT_EQ(Grid().GetFocusRow(), s.row) << s.command;
        EXPECT_EQ(doc->m_pCurDe, item->m_arrDe[s.row]) << s.command;
    }
}

} // namespace
