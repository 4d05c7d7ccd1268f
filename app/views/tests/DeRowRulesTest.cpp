// The quota-rows page's rules without windows: the text of each kind of cell, the check-box flags
// and what a typed cell stores, with its rounding, its refusals and the rules that follow an edit.
#include "app/views/DeRowRules.h"
#include "app/model/MaterialTables.h"
#include "app/model/ProjectStructure.h"
#include "app/model/SystemData.h"
#include "app/model/TerrainTable.h"

#include "platform/base/Paths.h"
#include "platform/mfc/StringArray.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class DeRowRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        LoadSystemData(GetProgramSubFolder("sysdata"), GetProgramFolder(), nullptr);
    }
    void SetUp() override {
        terrain.AddRow("一", "平地", {100, 0, 0, 0, 0});
        terrain.AddRow("二", "丘陵", {0, 100, 0, 0, 0});
        terrain.AddRow("三", "山地", {0, 0, 100, 0, 0});
        BuildDeTerrainList(terrain, terrainList);
        row.m_strQuotaNo = "YX4-12";
        row.m_strName = "导线架设 LGJ-240";
        row.m_strUnit = "km";
        row.m_fQuantity = 2.5f;
        row.m_fLabourPrice = 100.25f;
        row.m_fMaterialPrice = 10;
        row.m_fMachinePrice = 40;
        row.m_fLabourCoef = 1.2f;
        row.m_strQuantityFormula = "5/2";
    }
    CString Cell(const char* field, int index = 0) {
        CString text = "(grid)";
        if (!DeCellText(row, index, field, terrain, text))
            return "(grid)";
        return text;
    }
    bool Type(const char* field, const char* text) {
        return StoreDeCellText(row, field, text, terrain).changed;
    }
    // The field's text of another row.
    CString CellOf(const de& other, const char* field) {
        CString text;
        DeCellText(other, 0, field, terrain, text);
        return text;
    }
    // Every amount of the row within the 32-bit range.
    static bool FigureHeld(const de& row) {
        return row.GetDirectCost() < 2147483647 && row.GetLabourCost() < 2147483647;
    }
    // The reason a typed text is refused; empty when it is taken.
    CString Refusal(const char* field, const char* text) {
        return StoreDeCellText(row, field, text, terrain).refusal;
    }

    dxxsb terrain;
    CStringArray terrainList;
    de row{7, "YX4-12", "导线架设 LGJ-240"};
};

TEST_F(DeRowRulesTest, CellsShowTheRowByColumnKind) {
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"序号", "4"},
        {"定额号", "YX4-12"},
        {"单位", "km"},
        {"数量", "2.500"},
        {"人工", "100.250"},
        {"人工系数", "1.20"},
        {"材料系数", "1.00"},
        {"基价", "170.300"},  // 1.2 × 100.25 + 10 + 40
        {"人工合计", "301"},   // 1.2 × 100.25 × 2.5 = 300.75
        {"材料合计", "25"},
        {"合计", "426"},       // 301 + 25 + 100
        {"设备单价", ""},      // 0 shows empty
        {"设备合计", ""},
        {"装材系数", "1.00"},
        {"公式", "5/2"},
        {"地形调整类型", ""},
        {"设备类型", "其它设备"},
        {"类别", "安装定额"},
        {"标记", ""},
        {"未知字段", "(grid)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Cell(c.field, 3), CString(c.text)) << c.field;
}

// Every data field of the shipped "DeGrid" layout: what typing into it stores and the cell shows
// afterwards. Computed cells take nothing.
TEST_F(DeRowRulesTest, EveryFieldOfTheGridLayoutIsShownAndStored) {
    row.m_fMaterialPrice = 0;
    const std::map<std::string, std::pair<const char*, const char*>> cases = {
        // field: typed, shown afterwards
        {"序号", {"9", "4"}},
        {"定额号", {"YX9-9", "YX9-9"}},
        {"定额名称", {"新名称", "新名称"}},
        {"单位", {"t", "t"}},
        {"公式", {"2*2", "2*2"}},
        {"数量", {"9", "4.000"}},
        {"基价", {"9", "160.300"}}, // 1.2 × 100.25 + 40
        {"人工", {"100.25", "100.250"}},
        {"材料", {"0", ""}},
        {"机械", {"40", "40.000"}},
        {"人工系数", {"1.2", "1.20"}},
        {"材料系数", {"0.5", "0.50"}},
        {"机械系数", {"1", "1.00"}},
        {"合计", {"9", "641"}}, // 481 + 0 + 160
        {"人工合计", {"9", "481"}},
        {"材料合计", {"9", ""}},
        {"机械合计", {"9", "160"}},
        {"地形调整类型", {"(2) 丘陵", "(2) 丘陵"}},
        {"人工地形", {"0", "(grid)"}}, // check boxes are toggled, not typed
        {"材料地形", {"1", "(grid)"}},
        {"机械地形", {"1", "(grid)"}},
        {"不计算", {"1", "(grid)"}},
        {"类别", {"含装材", "安装定额"}}, // the prices decide it
        {"装材", {"0", ""}},
        {"装材损耗", {"1.5", "1.500"}},
        {"装材系数", {"0.9", "0.90"}},
        {"装材单重", {"2", "2.000"}},
        {"装材合计", {"9", ""}},
        {"设备名称", {"变压器", "变压器"}},
        {"设备类型", {"主设备", "主设备"}},
        {"设备单价", {"0", ""}},
        {"运杂费率", {"5", "5.000"}},
        {"设备原价", {"9", ""}},
        {"设备运杂费", {"9", ""}},
        {"设备合计", {"9", ""}},
        {"综合工日", {"3.25", "3.250"}},
        {"调整说明", {"调整", "调整"}},
        {"标记", {"甲", "甲"}},
        {"备注", {"备", "备"}},
    };
    const CStringArray& fields = GetSysSection(SysFile::grid, "DeGrid").Field(5);
    ASSERT_GT(fields.GetSize(), 30);
    for (int i = 0; i < fields.GetSize(); ++i) {
        const auto found = cases.find(fields[i].str());
        ASSERT_NE(found, cases.end()) << "no case for " << fields[i];
        Type(fields[i], found->second.first);
        EXPECT_EQ(Cell(fields[i], 3), CString(found->second.second)) << fields[i];
    }
    EXPECT_FLOAT_EQ(row.m_fQuantity, 4.0f);
    EXPECT_EQ(row.m_nTerrainRow, 2);
    EXPECT_FLOAT_EQ(row.m_fLabourDays, 3.25f);
}

TEST_F(DeRowRulesTest, CodesAndTerrainRowsThatNameNothingSayWhy) {
    row.m_nEquipmentKind = 9;
    row.m_nCategory = 8;
    row.m_nTerrainRow = 3;
    EXPECT_EQ(Cell("地形调整类型"), CString("(3) 山地"));
    row.m_nTerrainRow = 4;
    EXPECT_EQ(Cell("地形调整类型"), CString("相应的地形调整设置已不存在，请重新设置"));
    EXPECT_EQ(Cell("设备类型"), CString("ID=9,Can't found 设备类型"));
    EXPECT_EQ(Cell("类别"), CString("ID=8,Can't found 定额类别"));
}

TEST_F(DeRowRulesTest, TypedNumbersAreStoredRoundedToTheirColumn) {
    const struct {
        const char* field;
        const char* text;
        float de::*member;
        float stored;
    } cases[] = {
        {"人工", "12.3456", &de::m_fLabourPrice, 12.346f},
        {"材料", " 7 ", &de::m_fMaterialPrice, 7.0f},
        {"机械", "", &de::m_fMachinePrice, 0.0f},
        {"运杂费率", "3.14159", &de::m_fFreightRate, 3.142f},
        {"装材系数", "0.996", &de::m_fInstallMaterialCoef, 1.0f},
        {"装材单重", "0.0125", &de::m_fUnitWeight, 0.013f},
        {"综合工日", "2.0004", &de::m_fLabourDays, 2.0f},
        {"装材损耗", "2", &de::m_fInstallMaterialLoss, 2.0f},
        {"装材损耗", "电力电缆", &de::m_fInstallMaterialLoss, 1.0f}, // a material kind's rate
    };
    for (const auto& c : cases) {
        Type(c.field, c.text);
        EXPECT_FLOAT_EQ(row.*c.member, c.stored) << c.field << " " << c.text;
    }
}

TEST_F(DeRowRulesTest, TextThatIsNoNumberLeavesTheRowAlone) {
    const char* fields[] = {"人工", "人工系数", "设备单价", "装材", "装材损耗", "综合工日"};
    const char* texts[] = {"abc", "12,5", "1e999", "nan", "3x", "不是材料"};
    const de before(0, &row);
    for (const char* field : fields) {
        for (const char* text : texts) {
            EXPECT_FALSE(Type(field, text)) << field << " " << text;
            EXPECT_EQ(row.m_fLabourPrice, before.m_fLabourPrice);
            EXPECT_EQ(row.m_fLabourCoef, before.m_fLabourCoef);
            EXPECT_EQ(row.m_fEquipmentPrice, before.m_fEquipmentPrice);
            EXPECT_EQ(row.m_fInstallMaterialLoss, before.m_fInstallMaterialLoss);
            EXPECT_EQ(row.m_strMark, before.m_strMark);
        }
    }
}

TEST_F(DeRowRulesTest, ACoefficientOtherThanOneMarksTheRow) {
    EXPECT_TRUE(Type("人工系数", "1.256"));
    EXPECT_FLOAT_EQ(row.m_fLabourCoef, 1.26f);
    EXPECT_EQ(row.m_strMark, CString("调"));
    row.m_strMark = "";
    row.m_fMaterialCoef = 0.5f;
    EXPECT_TRUE(Type("材料系数", "1"));
    EXPECT_EQ(row.m_strMark, CString("")); // 1 leaves the mark alone
    row.m_strMark = "甲";
    EXPECT_TRUE(Type("机械系数", "0.8"));
    EXPECT_EQ(row.m_strMark, CString("甲")); // a mark of the user's is kept
}

TEST_F(DeRowRulesTest, TheQuantityFollowsItsFormula) {
    EXPECT_TRUE(Type("公式", "1.2345*2"));
    EXPECT_FLOAT_EQ(row.m_fQuantity, 2.469f);
    EXPECT_EQ(Cell("数量"), CString("2.469"));
    EXPECT_EQ(Cell("人工合计"), CString("297")); // 1.2 × 100.25 × 2.469 = 297.02
    EXPECT_FALSE(Type("数量", "5")); // the quantity is never typed
    EXPECT_FLOAT_EQ(row.m_fQuantity, 2.469f);
    EXPECT_TRUE(Type("公式", ""));
    EXPECT_EQ(Cell("数量"), CString(""));
}

// A formula that cannot be computed would leave a quantity of 0: it is refused with the
// evaluator's message and where it found the fault, and formula and quantity stay.
TEST_F(DeRowRulesTest, AFormulaThatCannotBeComputedIsRefused) {
    const struct {
        const char* formula;
        const char* message;
    } cases[] = {
        {"2*", "计算公式有误: 此处应为数值、变量或函数(第3个字符处)"},
        {"2*(", "计算公式有误: 此处应为数值、变量或函数(第4个字符处)"},
        {"1/0", "计算公式有误: 公式无法计算(除数为零、超出函数定义域或含有\"!\")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Refusal("公式", c.formula), CString(c.message)) << c.formula;
        EXPECT_EQ(row.m_strQuantityFormula, CString("5/2")) << c.formula;
        EXPECT_FLOAT_EQ(row.m_fQuantity, 2.5f) << c.formula;
    }
}

// A figure that the row cannot hold, typed or computed, is refused naming the field typed and
// the figure past the range; the row keeps every figure it held. The row: quantity 2.5, labour
// 100.25 at 1.2, material 10, machine 40.
TEST_F(DeRowRulesTest, FiguresPastTheRangeAreRefused) {
    const struct {
        const char* field;
        const char* typed;
        const char* refusal; // empty: taken
    } cases[] = {
        {"公式", "1e20", "“公式”的数值使“人工合计”超出了可以保存的范围，未被采用。"},
        {"公式", "1e40", "“公式”的数值使“数量”超出了可以保存的范围，未被采用。"},
        {"公式", "7000000", ""},                                                     // 842,100,000 labour
        {"公式", "15000000", "“公式”的数值使“合计”超出了可以保存的范围，未被采用。"}, // each fits, the sum not
        {"人工", "1e39", "“人工”的数值超出了可以保存的范围，未被采用。"},
        {"机械系数", "1e9", "“机械系数”的数值使“机械合计”超出了可以保存的范围，未被采用。"},
        {"设备单价", "1e9", "“设备单价”的数值使“设备原价”超出了可以保存的范围，未被采用。"},
        {"装材", "900000000", "“装材”的数值使“装材合计”超出了可以保存的范围，未被采用。"},
        {"装材单重", "1e10", "“装材单重”的数值使“装材重量”超出了可以保存的范围，未被采用。"},
    };
    for (const auto& c : cases) {
        const de before(0, &row);
        EXPECT_EQ(Refusal(c.field, c.typed), CString(c.refusal)) << c.field << " " << c.typed;
        if (*c.refusal == 0) {
            EXPECT_TRUE(FigureHeld(row)) << c.typed;
            row.CopyFrom(&before);
            continue;
        }
        for (const char* field : {"公式", "数量", "人工", "机械系数", "设备单价", "装材", "装材单重", "标记", "类别"})
            EXPECT_EQ(Cell(field), CellOf(before, field)) << c.field << " " << c.typed << ": " << field;
    }
}

TEST_F(DeRowRulesTest, EquipmentAndInstallMaterialPricesExcludeEachOther) {
    row.m_fInstallMaterialPrice = 5;
    row.m_nCategory = 1;
    // Refused with the field that blocks it; the row is unchanged.
    const de before(0, &row);
    EXPECT_NE(Refusal("设备单价", "100").Find("装材单价"), -1);
    EXPECT_EQ(row.m_fEquipmentPrice, before.m_fEquipmentPrice);
    EXPECT_EQ(row.m_nCategory, before.m_nCategory);
    EXPECT_TRUE(Refusal("设备单价", "0").IsEmpty()); // nothing to store, nothing to refuse
    EXPECT_TRUE(Type("装材", "0"));
    EXPECT_TRUE(Type("设备单价", "99.5"));
    EXPECT_EQ(row.m_fEquipmentPrice, 100.0f);
    EXPECT_EQ(row.m_nCategory, 3);
    EXPECT_EQ(Cell("设备合计"), CString("250"));
    EXPECT_NE(Refusal("装材", "7").Find("设备单价"), -1);
    EXPECT_EQ(row.m_fInstallMaterialPrice, 0.0f);
    EXPECT_TRUE(Type("类别", "调试定额"));
    EXPECT_EQ(row.m_nCategory, 0); // a commissioning row keeps its category
    EXPECT_TRUE(Type("设备单价", "0"));
    EXPECT_EQ(row.m_nCategory, 0);
    EXPECT_FALSE(Type("类别", "无此类别"));
    EXPECT_TRUE(Type("设备类型", "进口设备"));
    EXPECT_EQ(row.m_nEquipmentKind, 2);
}

TEST_F(DeRowRulesTest, TheTerrainEntryStoresItsPosition) {
    ASSERT_EQ(terrainList.GetSize(), 4);
    EXPECT_EQ(terrainList[3], CString(""));
    EXPECT_TRUE(Type("地形调整类型", terrainList[2]));
    EXPECT_EQ(row.m_nTerrainRow, 3);
    EXPECT_EQ(Cell("地形调整类型"), terrainList[2]);
    EXPECT_TRUE(Type("地形调整类型", ""));
    EXPECT_EQ(row.m_nTerrainRow, 0);
    EXPECT_EQ(Cell("地形调整类型"), CString(""));
}

// Rows numbered 1 to 11 and 13 (the twelfth was deleted once and a row added): the twelfth
// entry is stored, shown and calculated as the twelfth row, whatever its number.
TEST_F(DeRowRulesTest, TheTerrainEntryIsShownAndCalculatedByPosition) {
    dxxsb table;
    for (int i = 1; i <= 12; ++i) {
        CString name;
        name.Format("地形%d", i);
        dxxs* terrainRow = table.AddRow(name, name, {0, 0, 0, 0, 0});
        terrainRow->m_fAdjustCoef = float(i);
        if (i == 12)
            terrainRow->m_nId = 13;
    }
    CStringArray list;
    BuildDeTerrainList(table, list);
    ASSERT_EQ(list.GetSize(), 13);
    xm item(1, "运输");
    de* quota = new de(1, "YX1-1", "人力运输");
    quota->m_fLabourPrice = 100;
    quota->m_fQuantity = 1;
    item.m_arrDe.Add(quota);
    ASSERT_TRUE(StoreDeCellText(*quota, "地形调整类型", list[11], table).changed);
    EXPECT_EQ(quota->m_nTerrainRow, 12);
    CString shown;
    ASSERT_TRUE(DeCellText(*quota, 0, "地形调整类型", table, shown));
    EXPECT_EQ(shown, CString("(12) 地形12"));
    CTypedPtrArray<CObArray, clb*> noMaterials;
    CTypedPtrArray<CObArray, qfb*> noFees;
    item.ComputeFeeVariables(table, noMaterials, noFees);
    EXPECT_EQ(item.m_totals.m_nTerrainLabour, 12); // 12 % of 100
    // A position past the table names no row.
    quota->m_nTerrainRow = 13;
    ASSERT_TRUE(DeCellText(*quota, 0, "地形调整类型", table, shown));
    EXPECT_EQ(shown, CString("相应的地形调整设置已不存在，请重新设置"));
}

TEST_F(DeRowRulesTest, CheckColumnsNameTheirFlags) {
    EXPECT_EQ(DeCheckFlag(row, "人工地形"), &row.m_bLabourTerrain);
    EXPECT_EQ(DeCheckFlag(row, "材料地形"), &row.m_bMaterialTerrain);
    EXPECT_EQ(DeCheckFlag(row, "机械地形"), &row.m_bMachineTerrain);
    EXPECT_EQ(DeCheckFlag(row, "不计算"), &row.m_bNotCalculated);
    EXPECT_EQ(DeCheckFlag(row, "人工"), nullptr);
}

} // namespace
