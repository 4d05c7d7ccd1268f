// The installation-material forms through the real data run: the materials of project items
// (kind 6) with the captions of both paths, and the lines of a material table (kind 7).
#include "PrintingTestSupport.h"

using namespace printtest;

namespace {

using Records = std::vector<std::string>;

// Price comes before loss here, while Line takes loss before price; all are floats, so swapped
// arguments still compile and only show up as wrong amounts. The number "YX" is the same for every
// row and appears in no expected record.
de* MaterialRow(const char* name, const char* unit, float quantity, float price, float loss,
                float unitWeight) {
    de* row = new de(0, "YX", name);
    row->m_strUnit = unit;
    row->m_fQuantity = quantity;
    row->m_fInstallMaterialPrice = price;
    // The loss is a percentage on top of the quantity: 0.8 turns a quantity of 2 into 2 × 1.008 =
    // 2.016 for both weight and amount.
    row->m_fInstallMaterialLoss = loss;
    row->m_fUnitWeight = unitWeight;
    return row;
}

zzcl* Line(const char* name, const char* unit, float quantity, float loss, float price,
           float unitWeight) {
    zzcl* line = new zzcl;
    line->m_strName = name;
    line->m_strUnit = unit;
    line->m_fQuantity = quantity;
    line->m_fLoss = loss;
    line->m_fBudgetPrice = price;
    line->m_fUnitWeight = unitWeight;
    return line;
}

// 一 本体 (6000): 1 架线工程 (quota rows 1 and 3 carry materials; table 5), 2 附件 with 2.1 金具
// (one quota row, no table), 3 接地 (no quota rows, table 5). Tables 6 (empty) and 7 (zero
// totals).
struct MaterialDocument {
    CLombDoc doc;

    MaterialDocument() {
        zxm& body = AddSubProject(doc, 6000, "一", "本体");
        xm& stringing = AddItem(body.m_xms, 1, "1", "架线工程");
        // 2 × 1.008 × 15700 = 31651.2 and 2 × 1.008 × 922 = 1858.752.
        stringing.m_arrDe.Add(MaterialRow("导线架设", "km", 2, 15700, 0.8f, 922));
        // Without a material price or weight this row prints nothing, but it still uses up number
        // 2, so the next row is expected as 3.
        stringing.m_arrDe.Add(MaterialRow("跨越公路", "处", 1, 0, 0, 0));
        // 30 × 1.02 × 52 = 1591.2 and 30 × 1.02 × 5.2 = 159.12.
        stringing.m_arrDe.Add(MaterialRow("悬垂串", "串", 30, 52, 2, 5.2f));
        stringing.m_nClbId = 5;
        // No calculation runs in these tests, so the totals are set by hand: 31651.2 + 1591.2
        // gives 33242 for the quota rows and the table adds 2133, together the 35375 of the total
        // record.
        stringing.m_totals.m_nInstallMaterial = 33242 + 2133;

        clb* table = new clb(5, "架线装材");
        // 24 × 1.01 × 88 = 2133.12 and 24 × 1.01 × 5.6 = 135.744; the arrester is equipment.
        table->m_arrZzcl.Add(Line("防振锤 FD-4", "个", 24, 1, 88, 5.6f));
        zzcl* arrester = Line("线路避雷器", "台", 0, 0, 7200, 85);
        arrester->m_nTransportCategory = -1;
        table->m_arrZzcl.Add(arrester);
        // The rounded sums of the lines above: 2133.12 becomes 2133 and 135.744 becomes 136.
        table->m_nInstallMaterialTotal = 2133;
        table->m_nWeightTotal = 136;
        doc.m_arrClb.Add(table);
        doc.m_arrClb.Add(new clb(6, "空表"));
        // One line of quantity 0 and totals left unset: the line is printed, but no subtotal
        // record follows it.
        clb* zeroTable = new clb(7, "未计");
        zeroTable->m_arrZzcl.Add(Line("接地圆钢 Φ12", "m", 0, 2.5f, 4.8f, 0.888f));
        doc.m_arrClb.Add(zeroTable);

        xm& fittings = AddItem(body.m_xms, 2, "2", "附件");
        xm& hardware = AddItem(fittings.m_xms, 3, "2.1", "金具");
        // 10 × 1.01 × 88 = 888.8 and 10 × 1.01 × 5.6 = 56.56.
        hardware.m_arrDe.Add(MaterialRow("防振锤安装", "个", 10, 88, 1, 5.6f));
        // 888.8 rounded, the same as the quota subtotal; a different figure here would call for a
        // total record.
        hardware.m_totals.m_nInstallMaterial = 889;

        xm& earthing = AddItem(body.m_xms, 4, "3", "接地");
        // Shares table 5 with item 1, so the same table lines are expected under both items.
        earthing.m_nClbId = 5;
        earthing.m_totals.m_nInstallMaterial = 2133;
    }
};

// Weight 1858.752 and amount 31651.2 are printed as whole numbers, while unit weight, price and
// loss keep their decimals.
const char* const kCableRow = "序号=1 | 名称=导线架设 | 单位=km | 单重=922 | 单价=15700 | 数量=2 | "
                              "损耗=0.8 | 总重=1859 | 总价=31651";
const char* const kInsulatorRow = "序号=3 | 名称=悬垂串 | 单位=串 | 单重=5.2 | 单价=52 | 数量=30 | "
                                  "损耗=2 | 总重=159 | 总价=1591";
const char* const kTableLines[] = {
    "序号=1 | 名称=防振锤 FD-4 | 单位=个 | 单重=5.6 | 单价=88 | 数量=24 | 损耗=1 | 总重=136 | "
    "总价=2133",
    // Quantity 0 leaves the quantity empty; an equipment line has no amount.
    "序号=2 | 名称=线路避雷器 | 单位=台 | 单重=85 | 单价=7200 | 损耗=0 | 总重=0 | 总价=0",
};

// Takes the records by value and returns the extended copy, so a caller has to assign the result.
Records With(Records records, std::initializer_list<const char*> more) {
    records.insert(records.end(), more.begin(), more.end());
    return records;
}

// Records are compared as exact text, so the differing spaces inside the captions matter: an item
// listed directly under the sub-project and a nested or selected one space their quota subtotal
// differently.
TEST(ItemMaterialForm, ListedItemsAndNestedItemsWithTheirOwnCaptions) {
    MaterialDocument d;
    const Records lines(std::begin(kTableLines), std::end(kTableLines));

    // The subtotal weight is 1858.752 + 159.12 = 2017.872, printed as 2018; with the table's 136
    // the total record shows 2154.
    Records subProject = {"序号=1 | 名称=架线工程", kCableRow, kInsulatorRow,
                          "名称= 定额装材 小 计 | 单位=元 | 总重=2018 | 总价=33242"};
    subProject.insert(subProject.end(), lines.begin(), lines.end());
    subProject = With(subProject,
                      {"名称=  装置性材料 小 计 | 总重=136 | 总价=2133",
                       "名称=  装置性材料 合  计 | 单位=元 | 总重=2154 | 总价=35375", "",
                       "序号=2 | 名称=附件", "序号=2.1 | 名称=金具",
                       "序号=1 | 名称=防振锤安装 | 单位=个 | 单重=5.6 | 单价=88 | 数量=10 | 损耗=1 | "
                       "总重=57 | 总价=889",
                       // The total equals the quota rows' alone: no total record.
                       "名称=  定额装材   小 计 | 单位=元 | 总重=57 | 总价=889", "",
                       // A listed leaf without quota materials has no quota subtotal.
                       "序号=3 | 名称=接地"});
    subProject.insert(subProject.end(), lines.begin(), lines.end());
    subProject = With(subProject, {"名称=  装置性材料 小 计 | 总重=136 | 总价=2133",
                                   "名称=  装置性材料 合  计 | 单位=元 | 总重=136 | 总价=2133"});

    // The same figures as item 1 has within the sub-project; only the heading is gone and the
    // captions change.
    Records leaf = {kCableRow, kInsulatorRow,
                    "名称=  定额装材   小 计 | 单位=元 | 总重=2018 | 总价=33242"};
    leaf.insert(leaf.end(), lines.begin(), lines.end());
    leaf = With(leaf, {"名称=  装料表     小 计 | 总重=136 | 总价=2133",
                       "名称=  装置性材料 合 计 | 单位=元 | 总重=2154 | 总价=35375"});

    // With no quota rows the table's subtotal keeps the caption 装置性材料, not the 装料表 of the leaf
    // above. The total record is still due, since 2133 differs from a quota amount of 0.
    Records tableOnly = {""};
    tableOnly.insert(tableOnly.end(), lines.begin(), lines.end());
    tableOnly = With(tableOnly, {"名称=  装置性材料 小 计 | 总重=136 | 总价=2133",
                                 "名称=  装置性材料 合 计 | 单位=元 | 总重=136 | 总价=2133"});
    struct Case {
        const char* name;
        int id;
        bool topLevel;
        Records expected;
    };
    // An unknown id gives no records at all, which is distinct from the single empty record of an
    // item without quota rows.
    const Case cases[] = {
        {"a sub-project: listed items, numbers of rows without materials skipped", 6000, true,
         subProject},
        {"a selected leaf: no heading, the other captions", 1, false, leaf},
        {"a selected leaf without quota rows: an empty record first", 4, false, tableOnly},
        {"an id nothing has", 44, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunForm(d.doc, Selection(kItemMaterials, c.id, c.topLevel)), c.expected)
            << c.name;
}

TEST(MaterialTableForm, LinesAndTheTablesSubtotal) {
    MaterialDocument d;
    // The table form numbers and words its lines as the item form does, so both tests share
    // kTableLines.
    Records table5(std::begin(kTableLines), std::end(kTableLines));
    table5.push_back("名称=  装置性材料 小 计 | 总重=136 | 总价=2133");
    struct Case {
        const char* name;
        int id;
        Records expected;
    };
    // Table 6 exists but has no lines and yields one empty record; id 8 matches no table and
    // yields none.
    const Case cases[] = {
        {"a table with totals", 5, table5},
        {"an empty table: one empty record", 6, {""}},
        {"zero totals: the lines alone", 7,
         {"序号=1 | 名称=接地圆钢 Φ12 | 单位=m | 单重=0.888 | 单价=4.8 | 损耗=2.5 | 总重=0 | 总价=0"}},
        {"an id nothing has", 8, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunForm(d.doc, Selection(kMaterialTable, c.id, true)), c.expected) << c.name;
}

} // namespace
