// The quota editor pane on a small document made in code: its grid laid out from "Grid.dat", the
// text every field shows with the fields shown with it, and every edit stored into the row with
// its rounding, refusals and dependent fields.
#include "ViewsTestSupport.h"

#include "app/common/UpdateHints.h"
#include "app/model/SystemData.h"
#include "app/model/TerrainTable.h"
#include "app/views/DeEditorPane.h"
#include "app/views/DeEditorRules.h"
#include "app/views/DeRowRules.h"

#include "platform/base/Paths.h"
#include "platform/mfc/Frame.h"
#include "platform/ui/Controls/Button.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace viewstest;

namespace {

class DeEditorPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProgramResources();
        doc.m_dxxsb.AddRow("一", "平地", {100, 0, 0, 0, 0});
        doc.m_dxxsb.AddRow("二", "丘陵", {0, 100, 0, 0, 0});
        doc.m_dxxsb.AddRow("三", "山地", {0, 0, 100, 0, 0});
        row = new de(doc.m_nNextDeId++, "YX4-12", "导线架设");
        row->m_strUnit = "km";
        row->m_strQuantityFormula = "2.5";
        row->m_fQuantity = 2.5f;
        row->m_fLabourPrice = 12.5f;
        row->m_fEquipmentPrice = 1234.6f;
        row->m_nCategory = 3;
        item.m_arrDe.Add(row);
        doc.m_pCurXm = &item;
        doc.m_pCurDe = row;
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "定额编辑器", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 800)));
        ASSERT_TRUE(pane.Create(frame));
        pane.MoveWindow(0, 0, 280, 760);
        pane.ShowWindow(SW_SHOW);
        frame->ShowWindow(SW_SHOW);
        pane.SetCurrentRow(row, &doc);
        driver.Pump();
    }
    void TearDown() override {
        pane.DestroyWindow();
        frame->DestroyWindow();
    }

    CXTPPropertyGridItem* Item(const char* caption) {
        CXTPPropertyGridItem* found = pane.FindItem(caption);
        EXPECT_NE(found, nullptr) << caption;
        return found;
    }
    std::string Value(const char* caption) {
        CXTPPropertyGridItem* found = Item(caption);
        return found ? found->GetValue().str() : "(none)";
    }
    bool Checked(const char* caption) {
        auto* check = dynamic_cast<CCheckBoxItem*>(Item(caption));
        return check && check->GetCheck();
    }
    // The user's change of a value, as the grid reports it when an edit is committed.
    void Change(const char* caption, const char* text) {
        if (CXTPPropertyGridItem* found = Item(caption))
            found->OnValueChanged(text);
        driver.Pump();
    }

    ui::TestDriver driver;
    CLombDoc doc;
    xm item{1, "导线架设"};
    de* row = nullptr;
    CFrameWnd* frame = nullptr;
    CDeEditorPane pane;
};

TEST_F(DeEditorPaneTest, TheGridFollowsTheLayoutOfGridDat) {
    const DeEditorLayout layout = LoadDeEditorLayout();
    const SysSection& items = GetSysSection(SysFile::grid, "DePropertyGridItem");
    ASSERT_EQ(int(layout.lines.size()), items.keys.GetSize());
    ASSERT_EQ(pane.m_grid.GetCategoryCount(), int(layout.categories.size()));
    EXPECT_EQ(pane.m_grid.GetCategory(0)->GetCaption(), CString("基本信息"));
    for (int line = 0; line < int(layout.lines.size()); ++line) {
        const DeEditorLine& entry = layout.lines[size_t(line)];
        CXTPPropertyGridItem* found = pane.m_grid.FindItem(UINT(line));
        ASSERT_NE(found, nullptr) << line;
        EXPECT_EQ(found->GetCaption(), entry.caption) << line;
        EXPECT_EQ(bool(found->GetReadOnly()), !entry.editable) << line;
        EXPECT_EQ(dynamic_cast<CCheckBoxItem*>(found) != nullptr, entry.kind == "check") << line;
    }
    // The lists of the list items.
    const struct {
        const char* caption;
        UINT flags;
        int entries;
        const char* first;
    } lists[] = {
        {"类别", xtpGridItemHasComboButton, 4, "安装定额"},
        {"地形调整类型", xtpGridItemHasComboButton, 4, "(1) 平地"},
        {"装材损耗", xtpGridItemHasComboButton | xtpGridItemHasEdit, 8, "钢芯铝绞线"},
        {"设备类型", xtpGridItemHasComboButton, 4, "主设备"},
        {"计算公式", xtpGridItemHasEdit | xtpGridItemHasExpandButton, 0, ""},
        {"定额名称", xtpGridItemHasEdit, 0, ""},
    };
    for (const auto& list : lists) {
        CXTPPropertyGridItem* found = Item(list.caption);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetFlags(), list.flags) << list.caption;
        EXPECT_GE(found->GetConstraints()->GetCount(), list.entries) << list.caption;
        EXPECT_EQ(found->GetConstraints()->GetAt(0), CString(list.first)) << list.caption;
    }
    EXPECT_FALSE(pane.m_grid.IsHelpVisible());
}

TEST_F(DeEditorPaneTest, EveryFieldShowsTheRowAndZeroShowsEmpty) {
    row->m_bNotCalculated = 1;
    row->m_nTerrainRow = 2;
    pane.ShowAll();
    const std::map<std::string, std::string> shown = {
        {"定额号", "YX4-12"},   {"定额名称", "导线架设"}, {"单位", "km"},
        {"计算公式", "2.5"},    {"数量", "2.500"},       {"类别", "含设备"},
        {"基价", "12.500"},     {"人工", "12.500"},      {"材料", ""},
        {"机械", ""},           {"人工系数", "1.00"},    {"地形调整类型", "(2) 丘陵"},
        {"合计", "31"},         {"人工合计", "31"},      {"机械合计", ""},
        {"设备单价", "1235"},   {"设备原价", "3087"},    {"设备合计", "3087"},
        {"设备运杂费", ""},     {"设备类型", "其它设备"}, {"装材重量", ""},
        {"装材系数", "1.00"},   {"标记", ""},
    };
    for (const auto& [caption, text] : shown)
        EXPECT_EQ(Value(caption.c_str()), text) << caption;
    EXPECT_TRUE(Checked("人工地形"));
    EXPECT_FALSE(Checked("材料地形"));
    EXPECT_TRUE(Checked("不计算"));

    // Codes without a name, and a terrain position past the table, say so.
    row->m_nCategory = 7;
    row->m_nEquipmentKind = 9;
    row->m_nTerrainRow = 4;
    pane.ShowAll();
    EXPECT_EQ(Value("类别"), "ID=7,Can't found 定额类别");
    EXPECT_EQ(Value("设备类型"), "ID=9,Can't found 设备类型");
    EXPECT_EQ(Value("地形调整类型"), "相应的地形调整设置已不存在，请重新设置");

    // Without a current row every item is empty and every box unchecked.
    pane.SetCurrentRow(nullptr, &doc);
    EXPECT_EQ(Value("定额号"), "");
    EXPECT_EQ(Value("合计"), "");
    EXPECT_FALSE(Checked("人工地形"));
}

// Showing a field shows the fields that follow from it, and only those.
TEST_F(DeEditorPaneTest, AFieldShowsTheFieldsThatFollowFromIt) {
    const struct {
        const char* field;
        std::function<void()> change;
        std::vector<const char*> follow; // captions shown anew
        const char* untouched;          // a caption that must keep its old text
    } cases[] = {
        {"人工", [&] { row->m_fLabourPrice = 20; }, {"基价", "合计", "人工合计"}, "设备原价"},
        {"公式", [&] { row->m_fQuantity = 4; }, {"数量", "合计", "设备原价"}, "基价"},
        {"人工系数", [&] { row->m_fLabourCoef = 2; row->m_strMark = "调"; },
         {"合计", "人工合计", "标记"}, "基价"},
        {"设备单价", [&] { row->m_fEquipmentPrice = 100; }, {"设备合计", "设备原价"}, "设备运杂费"},
        {"装材单重", [&] { row->m_fUnitWeight = 2; }, {"装材重量"}, "合计"},
    };
    for (const auto& c : cases) {
        pane.ShowAll();
        const std::string untouched = Value(c.untouched);
        c.change();
        pane.ShowField(c.field, FALSE);
        for (const char* caption : c.follow) {
            CString expected;
            const CString field = Item(caption) ? pane.m_layout.lines[Item(caption)->GetID()].field
                                                : CString();
            DeCellText(*row, 0, field, doc.m_dxxsb, expected);
            EXPECT_EQ(Value(caption), expected.str()) << c.field << " " << caption;
        }
        EXPECT_EQ(Value(c.untouched), untouched) << c.field;
    }
    for (const char* field : {"人工", "公式", "人工系数", "设备单价", "装材单重", "装材损耗", "运杂费率"})
        EXPECT_FALSE(DeFieldsShownWith(field).empty()) << field;
}

// Each edit of the pane stores its value with the row's rules, shows what was stored and the
// fields that follow from it, and marks the document modified when the row changed.
TEST_F(DeEditorPaneTest, EachEditIsStoredWithItsRulesAndMarksTheDocument) {
    const struct {
        const char* caption;
        const char* typed;
        const char* shown;     // the item afterwards
        const char* follower;  // a dependent item ...
        const char* followerText; // ... and its text afterwards
        bool modified;
        bool refused;
    } cases[] = {
        {"人工", "12.3456", "12.346", "人工合计", "31", true, false},
        {"人工", "abc", "12.346", "人工合计", "31", false, true},
        {"人工系数", "1.234", "1.23", "标记", "调", true, false},
        {"人工系数", "1", "1.00", "标记", "调", true, false},
        {"装材单价", "5", "", "装材合计", "", false, true}, // the equipment price blocks it
        {"设备单价", "0", "", "类别", "安装定额", true, false},
        {"装材单价", "5", "5.000", "类别", "含装材", true, false},
        {"设备单价", "100", "", "设备原价", "", false, true}, // the material price blocks it
        {"装材损耗", "3.456", "3.456", "装材合计", "13", true, false},
        {"装材损耗", "电力电缆", "1.000", "装材合计", "13", true, false},
        {"计算公式", "2*3.5", "2*3.5", "数量", "7.000", true, false},
        {"计算公式", "2*", "2*3.5", "数量", "7.000", false, true},
        {"地形调整类型", "(3) 山地", "(3) 山地", "数量", "7.000", true, false},
        {"地形调整类型", "", "", "数量", "7.000", true, false},
        {"类别", "调试定额", "调试定额", "类别", "调试定额", true, false},
        {"设备类型", "进口设备", "进口设备", "设备类型", "进口设备", true, false},
        {"数量", "99", "99", "定额号", "YX4-12", false, false}, // it follows its formula only
        {"备注", "测试", "测试", "备注", "测试", true, false},
    };
    for (const auto& c : cases) {
        doc.SetModifiedFlag(FALSE);
        const size_t boxes = driver.MessageBoxes().size();
        Change(c.caption, c.typed);
        EXPECT_EQ(Value(c.caption), c.shown) << c.caption << " " << c.typed;
        EXPECT_EQ(Value(c.follower), c.followerText) << c.caption << " " << c.typed;
        EXPECT_EQ(bool(doc.IsModified()), c.modified) << c.caption << " " << c.typed;
        EXPECT_EQ(driver.MessageBoxes().size(), boxes + (c.refused ? 1 : 0))
            << c.caption << " " << c.typed;
    }
    // The loss is kept to three places, as the grid keeps it.
    Change("装材损耗", "3.456");
    EXPECT_FLOAT_EQ(row->m_fInstallMaterialLoss, 3.456f);
    EXPECT_EQ(row->m_nTerrainRow, 0);
    EXPECT_EQ(row->m_nCategory, 0);
    EXPECT_EQ(row->m_strQuantityFormula, CString("2*3.5"));
    EXPECT_EQ(row->m_strRemark, CString("测试"));
    EXPECT_NE(driver.MessageBoxes().back().text.find("计算公式有误"), std::string::npos);
}

// The box of a selected check item: a click stores the flag; shown again while open, the row
// keeps its value.
TEST_F(DeEditorPaneTest, ACheckItemsBoxStoresItsFlag) {
    auto* check = dynamic_cast<CCheckBoxItem*>(Item("不计算"));
    ASSERT_NE(check, nullptr);
    check->Select();
    driver.Pump();
    HWND box = nullptr;
    for (HWND child = GetWindow(pane.m_grid.GetGridView().m_hWnd, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT))
        box = child;
    ASSERT_NE(box, nullptr);
    driver.Click(box);
    EXPECT_EQ(row->m_bNotCalculated, 1);
    EXPECT_TRUE(check->GetCheck());
    EXPECT_TRUE(doc.IsModified());
    doc.SetModifiedFlag(FALSE);
    pane.ShowField("不计算", FALSE);
    EXPECT_EQ(row->m_bNotCalculated, 1);
    EXPECT_FALSE(doc.IsModified());
    driver.Click(box);
    EXPECT_EQ(row->m_bNotCalculated, 0);
}

// A row that is no longer the document's current one is never read: the pane shows nothing and
// stores nothing.
TEST_F(DeEditorPaneTest, ARowThatLeftTheDocumentIsNotShownOrEdited) {
    delete item.m_arrDe[0];
    item.m_arrDe.RemoveAll();
    doc.m_pCurDe = nullptr;
    pane.ShowAll();
    EXPECT_EQ(Value("定额号"), "");
    Change("人工", "5");
    EXPECT_FALSE(doc.IsModified());
    row = nullptr;
}

TEST_F(DeEditorPaneTest, WithoutALayoutThePaneIsEmptyAndSilent) {
    ClearSystemData();
    CDeEditorPane bare;
    ASSERT_TRUE(bare.Create(frame));
    bare.SetCurrentRow(row, &doc);
    bare.ShowField("人工", TRUE);
    EXPECT_EQ(bare.m_grid.GetCategoryCount(), 0);
    bare.DestroyWindow();
    LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    EXPECT_TRUE(driver.MessageBoxes().empty());
}

} // namespace
