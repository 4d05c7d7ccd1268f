// The sub-project forms through the real data run: the summary of the document (kind 1), the item
// list (kind 2) and the cost breakdown (kind 3) of a sub-project, record by record.
#include "PrintingTestSupport.h"

#include <functional>

using namespace printtest;

namespace {

using Records = std::vector<std::string>;

// Builds the selection that RunForm takes in these tests. The summary covers the whole document,
// so its callers leave the id at 0; the item list and the cost breakdown need the id of the
// sub-project to print.
PrintSelection Kind(int kind, int subProjectId = 0) {
    return Selection(kind, subProjectId, true);
}

// Adds a sub-project whose stored totals are typed in, so the expected rows rest on these figures
// and not on a cost calculation. The total is kept equal to install plus other, the only two
// amounts set.
zxm& SubProjectWithTotals(CLombDoc& doc, const char* seq, const char* name, int install,
                          int other) {
    // The size is taken before the new entry is added, so ids run 6000, 6001 and so on within one
    // document.
    zxm& subProject = AddSubProject(doc, 6000 + doc.m_arrZxm.GetSize(), seq, name);
    subProject.m_totals.m_nInstall = install;
    subProject.m_totals.m_nOther = other;
    subProject.m_totals.m_nTotal = install + other;
    return subProject;
}

// Amounts are stored in yuan and printed divided by 10,000, while the unit investment stays in
// yuan. In the first case 250 of 1000 prints as 0.025 with a share of 25, and 250 over 25 km gives
// 10.
TEST(SubProjectSummary, OneRowPerSubProjectInTenThousandsWithShareAndUnitInvestment) {
    struct Case {
        const char* name;
        std::function<void(CLombDoc&)> setUp;
        Records expected;
    };
    const Case cases[] = {
        {"shares of the total, per kilometre",
         [](CLombDoc& doc) {
             doc.m_docinfo.m_fLineLength = 25;
             doc.m_dTotalCost = 1000;
             SubProjectWithTotals(doc, "一", "本体工程", 250, 0);
             SubProjectWithTotals(doc, "二", "其他费用", 0, 750);
         },
         {"序号=一 | 名称=本体工程 | 安装=0.025 | 合计=0.025 | 比例=25 | 单位投资=10",
          "序号=二 | 名称=其他费用 | 其它=0.075 | 合计=0.075 | 比例=75 | 单位投资=30"}},
        {"zero amounts stay empty; the unit investment is 0",
         [](CLombDoc& doc) {
             // The length is set, so 0 / 25 is a real quotient and prints as 0, whereas the zero
             // amounts and the zero share are left out of the row.
             doc.m_docinfo.m_fLineLength = 25;
             doc.m_dTotalCost = 1000;
             SubProjectWithTotals(doc, "三", "空", 0, 0);
         },
         {"序号=三 | 名称=空 | 单位投资=0"}},
        {"type 1 divides by the capacity",
         [](CLombDoc& doc) {
             doc.m_nDocType = 1;
             // Both divisors are set to show which one is used: 1000 / 500 gives the expected 2,
             // while the length would give 40.
             doc.m_docinfo.m_fLineLength = 25;
             doc.m_docinfo.m_fCapacity = 500;
             doc.m_dTotalCost = 1000;
             SubProjectWithTotals(doc, "一", "安装工程", 1000, 0);
         },
         {"序号=一 | 名称=安装工程 | 安装=0.1 | 合计=0.1 | 比例=100 | 单位投资=2"}},
        {"other types and a length of 0 give no unit investment; a total of 0 no share",
         [](CLombDoc& doc) {
             // With a length present, it is the type alone that withholds the unit investment
             // here. The document total is left unset, which drops the share.
             doc.m_nDocType = 2;
             doc.m_docinfo.m_fLineLength = 25;
             SubProjectWithTotals(doc, "一", "本体", 10000, 0);
         },
         {"序号=一 | 名称=本体 | 安装=1 | 合计=1"}},
        {"no sub-project: one empty row", [](CLombDoc&) {}, {""}},
        // The share is taken of the calculation's double total; the header's float copy
        // (20,696,000) would give 100.0000048.
        {"a total beyond a float's units",
         [](CLombDoc& doc) {
             doc.m_dTotalCost = 20696001;
             // Above 16,777,216 a float holds only even whole numbers, so this literal becomes
             // 20,696,000.
             doc.m_docinfo.m_fTotalCost = 20696001.0f;
             SubProjectWithTotals(doc, "六", "工程静态投资", 0, 20696001);
         },
         {"序号=六 | 名称=工程静态投资 | 其它=2069.6001 | 合计=2069.6001 | 比例=100"}},
    };
    for (const Case& c : cases) {
        // A fresh document per case keeps type, totals and sub-projects from carrying over.
        CLombDoc doc;
        c.setUp(doc);
        EXPECT_EQ(RunForm(doc, Kind(kSubProjectSummary)), c.expected) << c.name;
    }
}

// 一 本体: 1 基础 (leaf), 2 杆塔 (2.1 组立, 2.2 接地 (2.2.1 敷设)), 3 监理 (a formula item not
// summed upward).
void AddItemTree(CLombDoc& doc) {
    zxm& subProject = AddSubProject(doc, 6000, "一", "本体");
    xm& foundations = AddItem(subProject.m_xms, 1, "1", "基础");
    foundations.m_strNote = "按设计";
    foundations.m_totals.m_nTotal = 300;
    xm& towers = AddItem(subProject.m_xms, 2, "2", "杆塔");
    towers.m_totals.m_nTotal = 250;
    AddItem(towers.m_xms, 3, "2.1", "组立").m_totals.m_nTotal = 200;
    xm& earthing = AddItem(towers.m_xms, 4, "2.2", "接地");
    earthing.m_totals.m_nTotal = 50;
    AddItem(earthing.m_xms, 5, "2.2.1", "敷设").m_totals.m_nTotal = 50;
    xm& supervision = AddItem(subProject.m_xms, 6, "3", "监理");
    supervision.m_strFormula = "本体.安装*0.02";
    // Keeps the 11 out of the sub-project's total, which is 300 + 250 = 550.
    supervision.m_bNoRollUp = 1;
    supervision.m_totals.m_nTotal = 11;
    subProject.m_totals.m_nTotal = 550;
    AddSubProject(doc, 6001, "二", "空");
}

TEST(SubProjectItemList, ItemsDepthFirstThenTheSubProjectsTotal) {
    CLombDoc doc;
    AddItemTree(doc);
    EXPECT_EQ(RunForm(doc, Kind(kSubProjectItemList, 6000)),
              (Records{"序号=1 | 名称=基础 | 总价=300 | 备注=按设计",
                       "序号=2 | 名称=杆塔 | 总价=250",
                       "序号=2.1 | 名称=组立 | 总价=200",
                       "序号=2.2 | 名称=接地 | 总价=50",
                       "序号=2.2.1 | 名称=敷设 | 总价=50",
                       "序号=3 | 名称=监理 | 依据=本体.安装*0.02 | 总价=11",
                       "名称=  合  计 | 总价=550"}));
    // A sub-project that exists but has no items prints one empty row and no total row; an id that
    // matches none, as below, yields no records.
    EXPECT_EQ(RunForm(doc, Kind(kSubProjectItemList, 6001)), Records{""});
    EXPECT_EQ(RunForm(doc, Kind(kSubProjectItemList, 7777)), Records{});
}

// The item's 安装 is the sum of its labour, material and machine parts: 117 + 40 + 30 = 187. The
// total row's 320 instead matches the install sum less installation material, 400 - 80. Labour
// differs as well: 100 + 10 + 5 + 2 = 117 for the item, but 115 in the total row, without the
// regional 2.
TEST(SubProjectCostBreakdown, ItemRowsAndATotalRowFromTheSubProjectsTotals) {
    CLombDoc doc;
    zxm& subProject = AddSubProject(doc, 6000, "一", "本体");
    xm& item = AddItem(subProject.m_xms, 1, "1", "架线");
    CostTotals& t = item.m_totals;
    // The equipment column is the calculation's and not stored: the stored cost and freight
    // give it.
    t.m_nEquipment = 100;
    t.m_nEquipmentFreight = 20;
    t.m_nInstallMaterial = 80;
    t.m_nQuotaLabour = 100;
    t.m_nQuotaMaterial = 40;
    t.m_nQuotaMachine = 30;
    t.m_nTerrainLabour = 10;
    t.m_nPreFeeLabour = 5;
    t.m_nRegionalLabour = 2;
    t.m_nInstall = 400;
    t.m_nTotal = 520;
    // The sub-project's sums leave the regional labour adjustment out.
    subProject.m_totals = t;
    // Must follow the copy of the item's totals, which would overwrite it.
    subProject.m_totals.m_nEquipmentColumn = 120;
    // An item without figures still gets its row, with zeros printed where the summary form would
    // leave amounts empty.
    AddItem(subProject.m_xms, 2, "2", "未计算");
    EXPECT_EQ(RunForm(doc, Kind(kSubProjectCostBreakdown, 6000)),
              (Records{"序号=1 | 名称=架线 | 建筑=0 | 设备=120 | 装材=80 | 安装=187 | 人工=117 | "
                       "材料=40 | 机械=30 | 小计=400 | 其它=0 | 合计=520",
                       "序号=2 | 名称=未计算 | 建筑=0 | 设备=0 | 装材=0 | 安装=0 | 人工=0 | 材料=0 | "
                       "机械=0 | 小计=0 | 其它=0 | 合计=0",
                       "名称=  合  计 | 建筑=0 | 设备=120 | 装材=80 | 安装=320 | 人工=115 | 材料=40 | "
                       "机械=30 | 小计=400 | 其它=0 | 合计=520"}));
}

} // namespace
