// A project item may name a fee table or material table that the estimate no longer has (one
// deleted while items still named it), and its quota rows a terrain row past the end of the
// terrain table (a shorter one read in). The calculation prices such an item as without the link,
// as ever, and names each such link with the item and where it stands.
#include "CalcFixtures.h"

#include "app/model/CostFaults.h"
#include "app/model/MaterialTables.h"
#include "app/model/TerrainTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace missingtablelinktest {

// 送电线路取费 (id 1), the material table 导线 (id 3) of one line, and two terrain rows of 10 %
// and 20 %; the sub-project 本体 with the parent item 架线工程 over the leaf 导线架设, whose
// links `fee`, `material` and quota rows' terrain rows `terrain` are given, and the leaf 基础工程
// whose links all name what the estimate has.
void MakeEstimate(CLombDoc& doc, int fee, int material, const std::vector<int>& terrain) {
    AddTransmissionFees(doc, "RGF");
    auto* table = new clb(3, "导线");
    auto* line = new zzcl;
    line->m_fQuantity = 10;
    line->m_fBudgetPrice = 150;
    table->m_arrZzcl.Add(line);
    doc.m_arrClb.Add(table);
    for (float percent : {10.0f, 20.0f})
        doc.m_dxxsb.AddRow("", "地形", {})->m_fAdjustCoef = percent;

    zxm* body = SubProject(doc, "本体");
    xm* wiring = new xm(0, "架线工程");
    wiring->m_nQfbId = 9; // a parent item is priced from its children: its links are not read
    xm* leaf = LeafItem(" 导线架设 ", 1, {}, fee);
    leaf->m_nClbId = material;
    for (int row : terrain) {
        de* quota = QuotaRow(10, 100, 20, 30);
        quota->m_nTerrainRow = row;
        leaf->m_arrDe.Add(quota);
    }
    wiring->m_xms.Add(leaf);
    body->m_xms.Add(wiring);
    xm* foundation = LeafItem("基础工程", 1, {QuotaRow(5, 100)}, 1);
    foundation->m_nClbId = 3;
    foundation->m_arrDe[0]->m_nTerrainRow = 2;
    body->m_xms.Add(foundation);
}

TEST(MissingTableLink, EachLinkToNothingIsNamedAndTheFiguresStayAsWithoutIt) {
    CLombDoc doc;
    // Rows 1 and 2 exist; row 3 is past the end. A row left out of the calculation, a
    // commissioning row and a row the terrain adjusts in nothing do not read their terrain row.
    MakeEstimate(doc, 7, 5, {1, 3, 0, 3, 3, 3, 9});
    xm& leaf = *doc.m_arrZxm[0]->m_xms.GetAt(0)->m_xms.GetAt(0);
    leaf.m_arrDe[3]->m_bNotCalculated = 1;
    leaf.m_arrDe[4]->m_nCategory = 0;
    de& unadjusted = *leaf.m_arrDe[5];
    unadjusted.m_bLabourTerrain = unadjusted.m_bMaterialTerrain = unadjusted.m_bMachineTerrain = 0;
    const CostFaults faults = doc.CalculateCosts();

    // The same estimate with the links taken away.
    CLombDoc without;
    MakeEstimate(without, 0, 0, {1, 0, 0, 0, 0, 0, 0});
    xm& bare = *without.m_arrZxm[0]->m_xms.GetAt(0)->m_xms.GetAt(0);
    bare.m_arrDe[3]->m_bNotCalculated = 1;
    bare.m_arrDe[4]->m_nCategory = 0;
    without.CalculateCosts();
    EXPECT_EQ(std::memcmp(&leaf.m_totals, &bare.m_totals, sizeof(CostTotals)), 0);
    EXPECT_EQ(
        std::memcmp(&doc.m_arrZxm[0]->m_totals, &without.m_arrZxm[0]->m_totals, sizeof(CostTotals)),
        0);
    EXPECT_EQ(leaf.m_totals.m_nTerrainLabour, 100) << "row 1 is adjusted by its 10 %";

    using Kind = MissingTableLink::Kind;
    ASSERT_EQ(faults.Count(), 3u);
    const std::vector<CString> place{"本体", "架线工程"};
    const struct {
        Kind kind;
        int id;
        std::vector<int> rows;
    } named[] = {
        {Kind::feeTable, 7, {}}, {Kind::materialTable, 5, {}}, {Kind::terrainRow, 0, {2, 7}}};
    for (size_t i = 0; i < std::size(named); ++i) {
        SCOPED_TRACE(i);
        const auto* link = std::get_if<MissingTableLink>(&faults.Kept()[i]);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->kind, named[i].kind);
        EXPECT_EQ(link->item.str(), "导线架设");
        EXPECT_EQ(link->place, place);
        EXPECT_EQ(link->id, named[i].id);
        EXPECT_EQ(link->rows, named[i].rows);
        EXPECT_EQ(link->terrainRows, named[i].kind == Kind::terrainRow ? 2 : 0);
    }
}

// 0 names no table; so does -1, which the item list stores for its empty entry.
TEST(MissingTableLink, NoneIsNoFault) {
    for (int none : {0, -1}) {
        CLombDoc doc;
        MakeEstimate(doc, none, none, {0, 2});
        EXPECT_FALSE(doc.CalculateCosts()) << none;
    }
}

TEST(MissingTableLink, TheMessageNamesTheItemWhereItStandsAndTheLink) {
    using Kind = MissingTableLink::Kind;
    const struct {
        MissingTableLink link;
        const char* what;
        const char* mend;
    } cases[] = {
        {{Kind::feeTable, "导线架设", {"本体", "架线工程"}, 7},
         "项目“导线架设”（子项目“本体”／“架线工程”）所用的取费方案（编号 7）在本预算中不存在，"
         "这次计算没有为它取费",
         "项目的取费方案"},
        {{Kind::materialTable, "基础工程", {"本体"}, 5},
         "项目“基础工程”（子项目“本体”）所用的装材表（编号 5）在本预算中不存在，"
         "这次计算没有计入它的装材",
         "项目的装材表"},
        {{Kind::terrainRow, "基础工程", {"本体"}, 0, {3}, 2},
         "项目“基础工程”（子项目“本体”）第 3 条定额的地形调整类型超出了地形系数表（只有 2 行），"
         "这次计算没有为它作地形调整",
         "定额的地形调整类型"},
        {{Kind::terrainRow, "基础工程", {"本体"}, 0, {1, 2, 5, 6, 8}, 0},
         "项目“基础工程”（子项目“本体”）第 1、2、5、6 等 5 条定额的地形调整类型超出了地形系数表"
         "（只有 0 行），这次计算没有为这些定额作地形调整",
         "定额的地形调整类型"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CostFaultMessage(c.link).str(), std::string(c.what) +
                                                      "。按这次计算打印出的合计将是错误的。请修改" +
                                                      c.mend + "后重新计算。");
    // Listed past the first few, by the item and the kind of link.
    CostFaultWatch watch;
    const int items[6] = {};
    for (const int& item : items)
        watch.NoteMissingLink({Kind::materialTable, "基础工程", {"本体"}, 5}, &item);
    const std::string listed = CostFaultMessage(watch.Faults()).str();
    EXPECT_NE(listed.find("另有 1 处：项目“基础工程”的装材表。"), std::string::npos) << listed;
}

} // namespace missingtablelinktest
