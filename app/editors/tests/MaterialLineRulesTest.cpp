// The rules of a material table's lines without a window: the text of every "ZchzGrid" field,
// what a typed text stores, and the row operations and drops, each keeping every tower-group
// column at one value per line.
#include "EditorsTestSupport.h"

#include "app/editors/MaterialLineRules.h"
#include "app/model/MaterialTables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace editorstest;

namespace {

class MaterialLineRulesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterEditorResources(); }
};

// Quantity 2 with 50% loss: 3 units after loss, at 10 each, 3 kg each, 1 above the plan price.
TEST_F(MaterialLineRulesTest, EveryFieldShowsItsValue) {
    zzcl line;
    line.m_strCode = "C1";
    line.m_strName = "钢芯铝绞线 LGJ-240";
    line.m_strUnit = "t";
    line.m_fQuantity = 2;
    line.m_fLoss = 50;
    line.m_fBudgetPrice = 10;
    line.m_fUnitWeight = 3;
    line.m_nTransportCategory = 11;
    line.m_fPlanPrice = 8;
    line.m_fMarketPrice = 9;
    line.m_bPriceDiff = 1;
    const zzcl empty;
    const struct {
        const char* field;
        const char* text;
        const char* emptyText;
    } cases[] = {
        {"#", "5", "5"},           {"编码", "C1", ""},          {"名称", "钢芯铝绞线 LGJ-240", ""},
        {"单位", "t", ""},         {"数量", "2.000", ""},       {"损耗", "50.000", ""},
        {"预算单价", "10.000", ""}, {"单重", "3.000", ""},       {"运输类别", "钢筋混凝土杆", ""},
        {"原价", "8.000", ""},     {"市场价", "9.000", ""},     {"加损数量", "3.000", ""},
        {"总价", "30", ""},        {"总重", "9", ""},           {"材差", "3", ""},
        {"甲供", "", ""},          {"计材差", "", ""},          {"未知", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaterialLineCellText(line, 4, c.field), c.text) << c.field;
        EXPECT_EQ(MaterialLineCellText(empty, 4, c.field), c.emptyText) << c.field;
    }
}

TEST_F(MaterialLineRulesTest, TypedTextsAreStoredRounded) {
    const struct {
        const char* field;
        const char* typed;
        bool stored;
        const char* shown; // the cell afterwards
    } cases[] = {
        {"编码", "X-1", true, "X-1"},
        {"名称", "角钢", true, "角钢"},
        {"单位", "kg", true, "kg"},
        {"数量", "2.34567", true, "2.346"},
        {"数量", "abc", false, ""}, // no number: refused
        {"损耗", "钢芯铝绞线", true, "0.800"}, // a loss kind's rate
        {"损耗", "3", true, "3.000"},
        {"损耗", "0", false, ""},
        {"损耗", "", false, ""},
        {"预算单价", "12.3456", true, "12.346"},
        {"单重", "1.0006", true, "1.001"},
        {"原价", "7", true, "7.000"},
        {"市场价", "8.5", true, "8.500"},
        {"运输类别", "预应力混凝土杆", true, "预应力混凝土杆"},
        {"运输类别", "无此类别", false, ""},
        {"总价", "5", false, ""},
        {"加损数量", "5", false, ""},
        {"#", "5", false, "1"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<clb> table(MakeTable({"A"}, 0));
        table->m_arrZzcl[0]->m_strCode.Empty();
        table->m_arrZzcl[0]->m_strName.Empty();
        EXPECT_EQ(StoreMaterialLineText(*table, 0, c.field, c.typed), c.stored) << c.field << c.typed;
        EXPECT_EQ(MaterialLineCellText(*table->m_arrZzcl[0], 0, c.field), c.shown) << c.field << c.typed;
    }
}

// The columns give 2 × 3 of the line; a typed quantity of 10 leaves 4 as its extra quantity.
TEST_F(MaterialLineRulesTest, QuantityKeepsTheColumnsShare) {
    std::unique_ptr<clb> table(MakeTable({"A"}, 1));
    table->m_arrDjl[0]->m_fBaseCount = 2;
    table->m_arrDjl[0]->m_arrValues[0] = 3;
    ASSERT_TRUE(StoreMaterialLineText(*table, 0, "数量", "10"));
    EXPECT_FLOAT_EQ(table->m_arrZzcl[0]->m_fExtraQuantity, 4);
    EXPECT_FALSE(StoreMaterialLineText(*table, 1, "数量", "10")); // no such line
}

// Lines A, B, C with three columns; column 0 holds 100, 101, 102 and new lines hold 0.
TEST_F(MaterialLineRulesTest, RowOperationsKeepColumnsParallel) {
    const struct {
        const char* what;
        bool (*run)(clb&);
        std::vector<std::string> codes;
        std::vector<float> column0;
    } cases[] = {
        {"insert before 1", [](clb& t) { return InsertMaterialLine(t, 1) == 1; },
         {"A", "", "B", "C"}, {100, 0, 101, 102}},
        {"insert after 1", [](clb& t) { return InsertMaterialLine(t, 2) == 2; },
         {"A", "B", "", "C"}, {100, 101, 0, 102}},
        {"append", [](clb& t) { return InsertMaterialLine(t, -1) == 3; },
         {"A", "B", "C", ""}, {100, 101, 102, 0}},
        {"copy 1", [](clb& t) { return CopyMaterialLine(t, 1); }, {"A", "B", "B", "C"}, {100, 101, 0, 102}},
        {"copy past the end", [](clb& t) { return !CopyMaterialLine(t, 3); }, {"A", "B", "C"}, {100, 101, 102}},
        {"delete 1", [](clb& t) { return DeleteMaterialLine(t, 1); }, {"A", "C"}, {100, 102}},
        {"delete last", [](clb& t) { return DeleteMaterialLine(t, 2); }, {"A", "B"}, {100, 101}},
        {"move down", [](clb& t) { return MoveMaterialLine(t, 0, 1); }, {"B", "A", "C"}, {101, 100, 102}},
        {"move up", [](clb& t) { return MoveMaterialLine(t, 2, 1); }, {"A", "C", "B"}, {100, 102, 101}},
        {"move past the end", [](clb& t) { return !MoveMaterialLine(t, 2, 3); }, {"A", "B", "C"}, {100, 101, 102}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<clb> table(MakeTable({"A", "B", "C"}, 3));
        // New lines come with an empty code.
        EXPECT_TRUE(c.run(*table)) << c.what;
        EXPECT_EQ(CodesOf(*table), c.codes) << c.what;
        EXPECT_EQ(ValuesOf(*table, 0), c.column0) << c.what;
        EXPECT_TRUE(ColumnsParallel(*table)) << c.what;
    }
    // A copy keeps every field of its line, the unit weight among them.
    std::unique_ptr<clb> table(MakeTable({"A"}, 3));
    table->m_arrZzcl[0]->m_fUnitWeight = 2.5f;
    table->m_arrZzcl[0]->m_bOwnerSupplied = 1;
    ASSERT_TRUE(CopyMaterialLine(*table, 0));
    EXPECT_FLOAT_EQ(table->m_arrZzcl[1]->m_fUnitWeight, 2.5f);
    EXPECT_EQ(table->m_arrZzcl[1]->m_bOwnerSupplied, 1);
    EXPECT_EQ(ValuesOf(*table, 2), (std::vector<float>{300, 0}));

    ASSERT_TRUE(DeleteAllMaterialLines(*table));
    EXPECT_EQ(table->m_arrZzcl.GetSize(), 0);
    EXPECT_EQ(table->m_arrDjl.GetSize(), 0);
    EXPECT_FALSE(DeleteAllMaterialLines(*table));
}

// Seven lines L0 to L6 in three columns; a line's column-0 value is 100 + its first index, so
// the values must follow their lines.
TEST_F(MaterialLineRulesTest, DropsMoveTheirOwnBlockOrInsertCopies) {
    const struct {
        const char* what;
        int target;
        bool move;
        std::vector<std::string> codes;
        int first; // where the dropped lines begin; -1 nothing changed
    } cases[] = {
        {"move 2-4 onto row 6", 6, true, {"L0", "L1", "L5", "L2", "L3", "L4", "L6"}, 3},
        {"move onto its first row", 2, true, {"L0", "L1", "L2", "L3", "L4", "L5", "L6"}, -1},
        {"move inside itself", 3, true, {"L0", "L1", "L2", "L3", "L4", "L5", "L6"}, -1},
        {"move right below itself", 5, true, {"L0", "L1", "L2", "L3", "L4", "L5", "L6"}, -1},
        {"move to the top", 0, true, {"L2", "L3", "L4", "L0", "L1", "L5", "L6"}, 0},
        {"move below the last row", -2, true, {"L0", "L1", "L5", "L6", "L2", "L3", "L4"}, 4},
        {"copy onto row 6", 6, false,
         {"L0", "L1", "L2", "L3", "L4", "L5", "L2", "L3", "L4", "L6"}, 6},
        {"copy below the last row", -2, false,
         {"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L2", "L3", "L4"}, 7},
        {"copy past the end", 8, false, {"L0", "L1", "L2", "L3", "L4", "L5", "L6"}, -1},
    };
    for (const auto& c : cases) {
        std::unique_ptr<clb> table(MakeTable({"L0", "L1", "L2", "L3", "L4", "L5", "L6"}, 3));
        std::unique_ptr<clb> carrier = MaterialLinesCarrier(*table, 2, 4);
        ASSERT_NE(carrier, nullptr);
        const RowBlockDrag own{table.get(), 2, 4};
        const RowDrop drop = DropMaterialLines(*table, *carrier, c.target, c.move ? &own : nullptr);
        EXPECT_EQ(CodesOf(*table), c.codes) << c.what;
        EXPECT_EQ(drop.first, c.first) << c.what;
        EXPECT_EQ(drop.count, c.first < 0 ? 0 : 3) << c.what;
        ASSERT_TRUE(ColumnsParallel(*table)) << c.what;
        for (int i = 0; i < table->m_arrZzcl.GetSize(); ++i)
            EXPECT_EQ(table->m_arrDjl[0]->m_arrValues[i], 100 + (c.codes[size_t(i)][1] - '0'))
                << c.what << " line " << i;
    }
    EXPECT_EQ(MaterialLinesCarrier(*std::unique_ptr<clb>(MakeTable({"A"}, 1)), 0, 1), nullptr);
}

// Lines from a table of two columns dropped onto one of three: the third column gets 0.
TEST_F(MaterialLineRulesTest, DroppedColumnsMatchByPlace) {
    std::unique_ptr<clb> target(MakeTable({"A"}, 3));
    std::unique_ptr<clb> source(MakeTable({"N1", "N2"}, 2));
    const RowDrop drop = DropMaterialLines(*target, *source, -2, nullptr);
    EXPECT_EQ(drop.first, 1);
    EXPECT_EQ(CodesOf(*target), (std::vector<std::string>{"A", "N1", "N2"}));
    EXPECT_EQ(ValuesOf(*target, 0), (std::vector<float>{100, 100, 101}));
    EXPECT_EQ(ValuesOf(*target, 1), (std::vector<float>{200, 200, 201}));
    EXPECT_EQ(ValuesOf(*target, 2), (std::vector<float>{300, 0, 0}));
    // Columns beyond the target's are left out.
    std::unique_ptr<clb> narrow(MakeTable({"B"}, 1));
    DropMaterialLines(*narrow, *target, 0, nullptr);
    EXPECT_EQ(narrow->m_arrDjl.GetSize(), 1);
    EXPECT_EQ(ValuesOf(*narrow, 0), (std::vector<float>{100, 100, 101, 100}));
}

} // namespace
