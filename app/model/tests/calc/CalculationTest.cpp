#include "CalcFixtures.h"
#include "SameAsReference.h"

#include "app/model/CostFaults.h"
#include "app/model/ExprEvaluator.h"
#include "app/model/MaterialTables.h"
#include "app/model/MoneyMath.h"
#include "app/model/SummaryNames.h"

#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/mfc/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

xm* ItemAt(const zxm& subProject, int i) {
    return subProject.m_xms.GetAt(i);
}

// A line estimate in small: a body with a leaf item, a parent item with counted and uncounted
// children and an equipment item; formula sub-projects for other costs and the contingency; an
// excluded sub-project; the static investment last.
class SummaryDocumentTest : public ::testing::Test {
protected:
    SummaryDocumentTest() {
        body = SubProject(doc, " 本体工程 "); // published under the trimmed name
        body->m_xms.Add(LeafItem("基础工程", 1, {QuotaRow(2, 100, 50, 25)}));
        xm* towers = new xm(0, "杆塔工程");
        towers->m_xms.Add(LeafItem("铁塔组立", 2, {QuotaRow(1, 1000)}));
        towers->m_xms.Add(LeafItem("接地", 0, {QuotaRow(1, 300)}));
        xm* uncounted = LeafItem("不汇总", 3, {QuotaRow(1, 999)});
        uncounted->m_bNoRollUp = 1;
        towers->m_xms.Add(uncounted);
        body->m_xms.Add(towers);
        de* equipment = QuotaRow(2, 0);
        equipment->m_fEquipmentPrice = 1000;
        equipment->m_fFreightRate = 3.5f;
        body->m_xms.Add(LeafItem("设备", 2, {equipment}));

        other = SubProject(doc, "其他费用");
        other->m_xms.Add(FormulaItem("项目法人管理费", "本体工程.安装*0.017"));
        other->m_xms.Add(FormulaItem("勘察设计费", "(本体工程.安装+本体工程.设备费)*0.05"));

        reserve = SubProject(doc, "基本预备费", "(本体工程+其他费用)*0.03");
        excluded = SubProject(doc, "不计算", "本体工程");
        excluded->m_bExcluded = 1;
        excluded->m_xms.Add(LeafItem("外线", 1, {QuotaRow(1, 500)}));
        summary = SubProject(doc, "工程静态投资", "本体工程+其他费用+基本预备费+不计算");
    }

    CLombDoc doc;
    zxm* body;
    zxm* other;
    zxm* reserve;
    zxm* excluded;
    zxm* summary;
};

TEST_F(SummaryDocumentTest, RollsUpItemsAndEvaluatesTheSummaryFormulas) {
    doc.CalculateCosts();
    // 基础工程: labour 200, material 100, machine 50, no fee table: 350 as line and installation.
    // 杆塔工程: 铁塔组立 1000 (electrical), 接地 300 (building); 不汇总 999 is not added: 1300.
    // 设备: equipment 2000 and transport 70, a total of 0 (no installation work).
    const xm& towers = *ItemAt(*body, 1);
    EXPECT_EQ(towers.m_totals.m_nTotal, 1300);
    EXPECT_EQ(towers.m_totals.m_nInstall, 1000);
    EXPECT_EQ(towers.m_totals.m_nBuilding, 300);
    EXPECT_EQ(towers.m_totals.m_nQuotaLabour, 1300);
    EXPECT_EQ(towers.m_xms.GetAt(2)->m_totals.m_nTotal, 999); // keeps its own total
    // 本体工程 = building 300 + equipment 2070 + installation 350 + 1000 + other 0 = 3720.
    const CostTotals& b = body->m_totals;
    EXPECT_EQ(b.m_nTotal, 3720);
    EXPECT_EQ(b.m_nBuilding, 300);
    EXPECT_EQ(b.m_nEquipmentColumn, 2070);
    EXPECT_EQ(b.m_nInstall, 1350);
    EXPECT_EQ(b.m_nLine, 350);
    EXPECT_EQ(b.m_nElectrical, 1000);
    EXPECT_EQ(b.m_nQuotaLabour, 1500);
    EXPECT_EQ(b.m_nQuotaMaterial, 100);
    // 项目法人管理费 = 1350 x 0.017 = 22.95 -> 23; 勘察设计费 = (1350 + 2070) x 0.05 = 171.
    EXPECT_EQ(ItemAt(*other, 0)->m_totals.m_nTotal, 23);
    EXPECT_EQ(ItemAt(*other, 0)->m_totals.m_nOther, 23);
    EXPECT_EQ(other->m_totals.m_nTotal, 194);
    EXPECT_EQ(other->m_totals.m_nOther, 194);
    // 基本预备费 = (3720 + 194) x 0.03 = 117.42 -> 117, in the other column only.
    EXPECT_EQ(reserve->m_totals.m_nTotal, 117);
    EXPECT_EQ(reserve->m_totals.m_nOther, 117);
    EXPECT_EQ(reserve->m_totals.m_nInstall, 0);
    // The excluded sub-project counts as zero; its item keeps its total.
    EXPECT_EQ(excluded->m_totals.m_nTotal, 0);
    EXPECT_EQ(excluded->m_totals.m_nQuotaLabour, 0);
    EXPECT_EQ(ItemAt(*excluded, 0)->m_totals.m_nTotal, 500);
    // 工程静态投资 = 3720 + 194 + 117 + 0 = 4031, the document's total cost.
    EXPECT_EQ(summary->m_totals.m_nTotal, 4031);
    EXPECT_EQ(doc.m_dTotalCost, 4031);
    EXPECT_EQ(doc.m_docinfo.m_fTotalCost, 4031.0f);
    EXPECT_EQ(doc.m_arrCalcVar.GetSize(), 0);
}

TEST_F(SummaryDocumentTest, ASecondCalculationGivesTheSameTotals) {
    doc.CalculateCosts();
    body->m_xms.GetAt(0)->m_arrDe[0]->m_fQuantity = 4; // 基础工程: 700
    doc.CalculateCosts();
    EXPECT_EQ(body->m_totals.m_nTotal, 4070);
    doc.CalculateCosts();
    EXPECT_EQ(body->m_totals.m_nTotal, 4070);
    // (1700 + 2070) x 0.05 = 188.5 -> 189; 1700 x 0.017 = 28.9 -> 29.
    EXPECT_EQ(other->m_totals.m_nTotal, 29 + 189);
}

// Two leaf items priced by one fee table and one material table. Each calculation reads the
// tables as they are then: an edit between two calculations shows in the second, in both items.
TEST(Calculation, EditsToTheTablesBetweenCalculationsAreSeen) {
    struct Estimate {
        Estimate() {
            fees = new qfb(1, "取费");
            FeeItem(*fees, "A", "DERG");
            FeeItem(*fees, "B", "A+ZC", 100, 1);
            doc.m_arrQfb.Add(fees);
            materials = new clb(1, "装材表");
            zzcl* line = new zzcl;
            line->m_fQuantity = 10;
            line->m_fBudgetPrice = 20; // 200
            materials->m_arrZzcl.Add(line);
            doc.m_arrClb.Add(materials);
            zxm* body = SubProject(doc, "本体工程");
            first = LeafItem("甲", 1, {QuotaRow(1, 1000)}, 1);
            xm* second = LeafItem("乙", 1, {QuotaRow(2, 1000)}, 1);
            for (xm* item : {first, second}) {
                item->m_nClbId = 1;
                body->m_xms.Add(item);
            }
        }
        CLombDoc doc;
        qfb* fees;
        clb* materials;
        xm* first;
    };
    struct Case {
        const char* edit;
        std::function<void(Estimate&)> apply;
        int total;   // of the two items: 1200 + 2200 before the edit
        int results; // fee results of each item
    };
    const Case cases[] = {
        {"a fee formula", [](Estimate& e) { e.fees->m_arrQf[0]->m_strFormula = "DERG*2"; }, 6400,
         2},
        {"a fee rate", [](Estimate& e) { e.fees->m_arrQf[0]->m_fInstallRate = 50; }, 1900, 2},
        {"a fee code", [](Estimate& e) { e.fees->m_arrQf[0]->m_strCode = "X"; }, 0, 2},
        {"a fee item added", [](Estimate& e) { FeeItem(*e.fees, "C", "B+1", 100, 1); }, 3402, 3},
        {"a fee item removed",
         [](Estimate& e) {
             delete e.fees->m_arrQf[1];
             e.fees->m_arrQf.RemoveAt(1);
         },
         3000, 1},
        {"a fee table of the same id before it",
         [](Estimate& e) {
             qfb* other = new qfb(1, "另一取费");
             FeeItem(*other, "X", "DERG*3");
             e.doc.m_arrQfb.InsertAt(0, other);
         },
         9000, 1},
        {"a material price", [](Estimate& e) { e.materials->m_arrZzcl[0]->m_fBudgetPrice = 30; },
         3600, 2},
        {"a material table's coefficient", [](Estimate& e) { e.materials->m_fCoef = 2; }, 3800, 2},
        {"an item's material table", [](Estimate& e) { e.first->m_nClbId = 2; }, 3200, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        Estimate e;
        e.doc.CalculateCosts();
        ASSERT_EQ(e.doc.m_arrZxm[0]->m_totals.m_nTotal, 3400);
        c.apply(e);
        e.doc.CalculateCosts();
        EXPECT_EQ(e.doc.m_arrZxm[0]->m_totals.m_nTotal, c.total);
        ASSERT_EQ(e.first->m_arrQf.GetSize(), c.results);
        const qfb& table = *e.doc.m_arrQfb[0];
        for (int i = 0; i < c.results; ++i)
            EXPECT_EQ(e.first->m_arrQf[i]->m_strCode, table.m_arrQf[i]->m_strCode);
    }
}

// What a document read back without calculating gives of the totals a sub-project does not
// store equals what the calculation gave: the body (an item not summed up left out), a formula
// sub-project and an excluded one (none).
TEST_F(SummaryDocumentTest, SubProjectTotalsOfAStoredDocumentAreTheCalculations) {
    doc.CalculateCosts();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CLombDoc stored;
    {
        CArchive ar(&file, CArchive::load);
        stored.Serialize(ar);
    }
    ASSERT_EQ(stored.m_arrZxm.GetSize(), doc.m_arrZxm.GetSize());
    for (int k = 0; k < doc.m_arrZxm.GetSize(); ++k) {
        const CostTotals& calculated = doc.m_arrZxm[k]->m_totals;
        const CostTotals read = SubProjectTotals(*stored.m_arrZxm[k]);
        const std::string name = doc.m_arrZxm[k]->m_strName.str();
        EXPECT_EQ(read.m_nTotal, calculated.m_nTotal) << name;
        EXPECT_EQ(read.m_nInstallMaterial, calculated.m_nInstallMaterial) << name;
        EXPECT_EQ(read.m_nQuotaLabour, calculated.m_nQuotaLabour) << name;
        EXPECT_EQ(read.m_nQuotaMaterial, calculated.m_nQuotaMaterial) << name;
        EXPECT_EQ(read.m_nQuotaMachine, calculated.m_nQuotaMachine) << name;
        EXPECT_EQ(read.m_nTerrainLabour, calculated.m_nTerrainLabour) << name;
        EXPECT_EQ(read.m_nPreFeeMaterial, calculated.m_nPreFeeMaterial) << name;
    }
    EXPECT_EQ(SubProjectTotals(*stored.m_arrZxm[0]).m_nQuotaLabour, 1500);
    EXPECT_EQ(stored.m_arrZxm[0]->m_totals.m_nQuotaLabour, 0) << "not stored";
}

TEST(Calculation, ADocumentWithoutSubProjectsKeepsItsTotal) {
    CLombDoc doc;
    doc.m_dTotalCost = 77;
    doc.CalculateCosts();
    EXPECT_EQ(doc.m_dTotalCost, 77);
}

TEST(Calculation, TheLastSubProjectGivesTheTotalEvenWhenExcluded) {
    CLombDoc doc;
    SubProject(doc, "一")->m_xms.Add(LeafItem("项", 1, {QuotaRow(1, 50)}));
    zxm* empty = SubProject(doc, "二");
    doc.CalculateCosts();
    EXPECT_EQ(empty->m_totals.m_nTotal, 0);
    EXPECT_EQ(doc.m_dTotalCost, 0);
    empty->m_strFormula = "一*2";
    doc.CalculateCosts();
    EXPECT_EQ(doc.m_dTotalCost, 100);
    empty->m_bExcluded = 1;
    doc.CalculateCosts();
    EXPECT_EQ(doc.m_dTotalCost, 0);
}

// Totals above 16,777,216 (where a float loses units) and above a million (where six significant
// digits do) reach the formulas and the document total unit for unit.
TEST(Calculation, LargeTotalsKeepEveryUnit) {
    CLombDoc doc;
    SubProject(doc, "本体")->m_xms.Add(LeafItem("架线", 1, {QuotaRow(3, 6666667)}));
    SubProject(doc, "税金", "本体.安装*0.0348"); // 20000001 x 0.0348 = 696000.0348
    SubProject(doc, "合计", "本体+税金");
    doc.CalculateCosts();
    EXPECT_EQ(doc.m_arrZxm[0]->m_totals.m_nTotal, 20000001);
    EXPECT_EQ(doc.m_arrZxm[1]->m_totals.m_nTotal, 696000);
    EXPECT_EQ(doc.m_dTotalCost, 20696001);
    EXPECT_EQ(doc.m_docinfo.m_fTotalCost, 20696001.0f); // as near as a float comes

    // A reopened document starts from the header's copy.
    CMemFile file;
    CArchive store(&file, CArchive::store);
    doc.Serialize(store);
    store.Close();
    CMemFile image(file.Bytes().data(), static_cast<UINT>(file.Bytes().size()));
    CArchive load(&image, CArchive::load);
    CLombDoc reopened;
    reopened.Serialize(load);
    EXPECT_EQ(reopened.m_dTotalCost, double(20696001.0f));
}

TEST(Calculation, FormulaResultsRoundHalvesAwayFromZeroAndFailuresGiveZero) {
    CLombDoc doc;
    zxm* s = SubProject(doc, "子项");
    s->m_xms.Add(LeafItem("零项", 1, {}));
    s->m_xms.Add(LeafItem("百项", 1, {QuotaRow(1, 100)}));
    const char* formulas[] = {
        "12.5*1",        // 13
        "0-12.5",        // -13
        "百项/零项",     // a division by a total of 0: failed, not 9999999
        "百项/0",        // a division by zero written in the formula
        "((1)",          // does not compile
        "不存在.安装+1", // names nothing
        "log(零项)",     // a domain error on a variable
        "百项.安装*1.5", // 150
    };
    const int expected[] = {13, -13, 0, 0, 0, 0, 0, 150};
    for (const char* formula : formulas)
        s->m_xms.Add(FormulaItem(formula, formula));
    doc.CalculateCosts();
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(formulas[i]);
        EXPECT_EQ(ItemAt(*s, i + 2)->m_totals.m_nTotal, expected[i]);
        EXPECT_EQ(ItemAt(*s, i + 2)->m_totals.m_nOther, expected[i]);
    }
    EXPECT_EQ(s->m_totals.m_nTotal, 100 + 13 - 13 + 150);
}

// A formula item or sub-project keeps its formula's result alone, whatever its children give.
TEST(Calculation, AFormulaReplacesWhatTheChildrenGive) {
    CLombDoc doc;
    zxm* s = SubProject(doc, "子项", "7");
    xm* parent = FormulaItem("父项", "5");
    parent->m_xms.Add(LeafItem("子", 1, {QuotaRow(1, 100)}));
    s->m_xms.Add(parent);
    SubProject(doc, "读", "父项+子项*10");
    doc.CalculateCosts();
    EXPECT_EQ(parent->m_totals.m_nTotal, 5);
    EXPECT_EQ(parent->m_totals.m_nOther, 5);
    EXPECT_EQ(parent->m_totals.m_nQuotaLabour, 0);
    EXPECT_EQ(parent->m_xms.GetAt(0)->m_totals.m_nTotal, 100);
    EXPECT_EQ(s->m_totals.m_nTotal, 7);
    EXPECT_EQ(s->m_totals.m_nOther, 7);
    EXPECT_EQ(doc.m_dTotalCost, 75);
}

// Two items of a sub-project that name each other: the first resolves with the second counted
// as 0, and the second is then computed from the first.
TEST(LookAhead, TwoItemsThatReferToEachOther) {
    CLombDoc doc;
    zxm* s = SubProject(doc, "子项");
    s->m_xms.Add(FormulaItem("甲项", "乙项+100"));
    s->m_xms.Add(FormulaItem("乙项", "甲项*2"));
    doc.CalculateCosts();
    EXPECT_EQ(ItemAt(*s, 0)->m_totals.m_nTotal, 100);
    EXPECT_EQ(ItemAt(*s, 1)->m_totals.m_nTotal, 200);
    EXPECT_EQ(s->m_totals.m_nTotal, 300);
}

// 甲 names 丁, three places on; 乙 names 甲, which has no value yet when 乙 is computed ahead.
TEST(LookAhead, AFormulaNamingALaterSubProject) {
    CLombDoc doc;
    zxm* a = SubProject(doc, "甲", "丁*2");
    zxm* b = SubProject(doc, "乙", "甲+1");
    zxm* c = SubProject(doc, "丙");
    c->m_xms.Add(LeafItem("项", 1, {QuotaRow(1, 40)}));
    zxm* d = SubProject(doc, "丁", "丙.安装+10");
    zxm* e = SubProject(doc, "戊", "不存在");
    doc.CalculateCosts();
    // Ahead: 乙 fails and its own look-ahead leaves it 0; 丙 = 40; 丁 = 50; 甲 = 100.
    // Then the main pass: 乙 = 101, 丙 = 40, 丁 = 50; 戊 stays 0.
    EXPECT_EQ(a->m_totals.m_nTotal, 100);
    EXPECT_EQ(a->m_totals.m_nOther, 100);
    EXPECT_EQ(b->m_totals.m_nTotal, 101);
    EXPECT_EQ(c->m_totals.m_nTotal, 40);
    EXPECT_EQ(d->m_totals.m_nTotal, 50);
    EXPECT_EQ(e->m_totals.m_nTotal, 0);
}

TEST(LookAhead, ChildrenOfAnItemAndTheBlocksComputedAhead) {
    CLombDoc doc;
    qfb* fees = new qfb(1, "取费");
    fees->m_fRegionalLabourRate = 10;
    FeeItem(*fees, "HJ", "AZF", 100, 1);
    doc.m_arrQfb.Add(fees);
    zxm* s = SubProject(doc, "子项");
    xm* parent = new xm(0, "父项");
    parent->m_xms.Add(FormulaItem("前", "后.人工+后.其它+公式项.其它"));
    parent->m_xms.Add(LeafItem("后", 1, {QuotaRow(1, 100)}, 1)); // labour 100, regional 10
    parent->m_xms.Add(FormulaItem("公式项", "3"));
    parent->m_xms.Add(FormulaItem("读", "后.人工+公式项.其它"));
    s->m_xms.Add(parent);
    doc.CalculateCosts();
    // Computed ahead, 后.人工 lacks the regional labour adjustment (100, not 110) and a formula
    // item publishes 0 under every kind: 前 = 100 + 0 + 0. Once computed by the main pass, the
    // blocks are complete: 读 = 110 + 3.
    EXPECT_EQ(parent->m_xms.GetAt(0)->m_totals.m_nTotal, 100);
    EXPECT_EQ(parent->m_xms.GetAt(1)->m_totals.m_nTotal, 110);
    EXPECT_EQ(parent->m_xms.GetAt(3)->m_totals.m_nTotal, 113);
    EXPECT_EQ(parent->m_totals.m_nTotal, 100 + 110 + 3 + 113);
}

// 丙 is computed ahead twice: inside 乙's look-ahead, then by 甲's. Each time its formula item
// reads X as the walk would in turn: the sub-project X (10), the last object of that name before
// it, never its own item X (100) after it, whose block is there the second time.
TEST(LookAhead, AnObjectComputedAgainReadsTheSameObjects) {
    CLombDoc doc;
    SubProject(doc, "X")->m_xms.Add(LeafItem("x", 3, {QuotaRow(1, 10)}));
    zxm* a = SubProject(doc, "甲", "1000/(丙-100)");
    SubProject(doc, "乙", "无");
    zxm* c = SubProject(doc, "丙");
    c->m_xms.Add(FormulaItem("读", "X"));
    c->m_xms.Add(LeafItem("X", 3, {QuotaRow(1, 100)}));
    doc.CalculateCosts();
    EXPECT_EQ(c->m_xms.GetAt(0)->m_totals.m_nTotal, 10);
    EXPECT_EQ(c->m_totals.m_nTotal, 110);
    EXPECT_EQ(a->m_totals.m_nTotal, 100);
}

// A name "P.安装" is given by the object P and by an object of that very name: of the two, a
// formula reads the one the walk completes last before it, else the first after it. 甲 comes
// before 乙's item P (安装 100) and its item "P.安装" (7), 丙 after both.
TEST(LookAhead, ANameGivenByTwoObjectsMeansOneOfThem) {
    CLombDoc doc;
    zxm* a = SubProject(doc, "甲", "100/P.安装");
    zxm* b = SubProject(doc, "乙");
    b->m_xms.Add(LeafItem("P", 1, {QuotaRow(1, 100)}));
    b->m_xms.Add(LeafItem("P.安装", 3, {QuotaRow(1, 7)}));
    zxm* c = SubProject(doc, "丙", "P.安装*2");
    EXPECT_FALSE(doc.CalculateCosts());
    EXPECT_EQ(a->m_totals.m_nTotal, 1);
    EXPECT_EQ(c->m_totals.m_nTotal, 14);
}

// Terrain and coefficient adjustments typed as decimals reach the totals as typed.
TEST(Calculation, TerrainAndCoefficientAdjustments) {
    CLombDoc doc;
    doc.m_dxxsb.AddRow("一", "杆塔工程", {20, 70, 110, 70, 20})->m_fAdjustCoef = 0.35f;
    clb* table = new clb(1, "装材表");
    table->m_fCoef = 0.7f;
    zzcl* line = new zzcl;
    line->m_fQuantity = 100;
    line->m_fBudgetPrice = 10;
    table->m_arrZzcl.Add(line);
    doc.m_arrClb.Add(table);
    qfb* fees = new qfb(1, "取费");
    fees->m_fMachineAdjustRate = 1.15f;
    doc.m_arrQfb.Add(fees);
    de* row = QuotaRow(1, 1000, 0, 100);
    row->m_nTerrainRow = 1;
    row->m_fLabourCoef = 1.05f;
    xm* item = LeafItem("杆塔", 1, {row}, 1);
    item->m_nClbId = 1;
    SubProject(doc, "本体")->m_xms.Add(item);
    doc.CalculateCosts();
    const CostTotals& t = item->m_totals;
    EXPECT_EQ(t.m_nQuotaLabour, 1050);    // 1000 x 1.05
    EXPECT_EQ(t.m_nTerrainLabour, 4);     // 1050 x 0.35 % = 3.675
    EXPECT_EQ(t.m_nTerrainMachine, 0);    // 100 x 0.35 % = 0.35
    EXPECT_EQ(t.m_nInstallMaterial, 700); // 1000 x 0.7, not 699
    EXPECT_EQ(t.m_nPreFeeMachine, 1);     // 100 x 1.15 % = 1.15
    EXPECT_EQ(t.m_nTotal, 1050 + 100 + 4 + 1 + 700);
    // A terrain row number beyond the table applies nothing.
    row->m_nTerrainRow = 2;
    doc.CalculateCosts();
    EXPECT_EQ(t.m_nTerrainLabour, 0);
}

// A formula naming what no look-ahead over its own list computes: a later sub-project, an item
// of a later sub-project, a sub-project whose items wait for a later one. The object is computed
// in full first, and the formula takes its figure.
TEST(LookAhead, AFormulaNamingAnObjectOfAnotherListTakesItsFigure) {
    CLombDoc doc;
    zxm* costs = SubProject(doc, "其他费用");
    xm* supervision = FormulaItem("监理费", "本体.安装*0.1");
    xm* design = FormulaItem("设计费", "架线+1");
    costs->m_xms.Add(supervision);
    costs->m_xms.Add(design);
    zxm* reserve = SubProject(doc, "预备费", "(本体+其他费用)*0.5");
    zxm* body = SubProject(doc, "本体");
    body->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
    body->m_xms.Add(LeafItem("架线", 1, {QuotaRow(1, 400)}));
    const CostFaults faults = doc.CalculateCosts();
    EXPECT_FALSE(faults) << CostFaultMessage(faults).c_str();
    EXPECT_EQ(supervision->m_totals.m_nTotal, 140);
    EXPECT_EQ(design->m_totals.m_nTotal, 401);
    EXPECT_EQ(costs->m_totals.m_nTotal, 541);
    EXPECT_EQ(reserve->m_totals.m_nTotal, 971); // 970.5
    EXPECT_EQ(body->m_totals.m_nTotal, 1400);
}

// Of two objects of one name, a formula means the one the walk would have completed last before
// it, else the first one after it: an object computed in full out of turn reads what it would
// read in turn.
TEST(LookAhead, ANameOfTwoObjectsMeansTheOneBeforeInTheWalk) {
    CLombDoc doc;
    SubProject(doc, "前")->m_xms.Add(FormulaItem("读", "乙+1"));
    SubProject(doc, "X", "10");
    SubProject(doc, "乙", "X*2");
    SubProject(doc, "后")->m_xms.Add(FormulaItem("X", "99"));
    EXPECT_FALSE(doc.CalculateCosts());
    EXPECT_EQ(doc.m_arrZxm[0]->m_xms.GetAt(0)->m_totals.m_nTotal, 21);
    EXPECT_EQ(doc.m_arrZxm[2]->m_totals.m_nTotal, 20);
}

// Of two items of one name, X (10) and X (20), a formula before them means the first, on every
// path of the calculation: its look-ahead, which computes the sub-project holding both; its needs
// computed in full, the item's parent among them; and when it is computed in full first for an
// earlier formula, while the walk reaches it later. An item under the first X that names X means
// its own parent, which sums it: a circle.
TEST(LookAhead, ANameOfTwoItemsMeansTheFirstOnEveryPath) {
    auto items = [](CLombDoc& doc) {
        zxm* held = SubProject(doc, "P");
        held->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 10)}));
        held->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 20)}));
    };
    {
        SCOPED_TRACE("the look-ahead");
        CLombDoc doc;
        zxm* reader = SubProject(doc, "R", "X");
        items(doc);
        EXPECT_FALSE(doc.CalculateCosts());
        EXPECT_EQ(reader->m_totals.m_nTotal, 10);
    }
    {
        SCOPED_TRACE("computed in full with the parent");
        CLombDoc doc;
        xm* reader = FormulaItem("R", "X+P*0");
        SubProject(doc, "S")->m_xms.Add(reader);
        items(doc);
        EXPECT_FALSE(doc.CalculateCosts());
        EXPECT_EQ(reader->m_totals.m_nTotal, 10);
    }
    {
        SCOPED_TRACE("computed in full first");
        CLombDoc doc;
        zxm* first = SubProject(doc, "T", "P*0+R");
        xm* reader = FormulaItem("R", "X");
        SubProject(doc, "S")->m_xms.Add(reader);
        items(doc);
        EXPECT_FALSE(doc.CalculateCosts());
        EXPECT_EQ(first->m_totals.m_nTotal, 10);
        EXPECT_EQ(reader->m_totals.m_nTotal, 10);
    }
    {
        SCOPED_TRACE("an item under the first");
        CLombDoc doc;
        zxm* held = SubProject(doc, "甲", "X");
        xm* parent = new xm(0, "X");
        parent->m_xms.Add(FormulaItem("Z", "甲+X"));
        held->m_xms.Add(parent);
        held->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 100)}));
        SubProject(doc, "丁", "甲+X");
        const CostFaults faults = doc.CalculateCosts();
        ASSERT_EQ(faults.Count(), 1u);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->record.str(), "Z");
        EXPECT_EQ(failing->reason.str(), "计算公式循环引用：Z → X → Z");
    }
}

// Chains of formulas longer than any look-ahead could nest on the thread's stack: sub-projects
// each naming the next or the one before, the items of one sub-project doing the same, and
// sub-projects whose item names the next sub-project, which no look-ahead over the item's list
// reaches.
TEST(LookAhead, ChainsOfAnyLengthResolve) {
    constexpr int kLength = 10000;
    enum Links { kSubProjects, kItemsOfOneList, kItemsNamingSubProjects };
    const struct {
        const char* what;
        Links links;
        int step; // +1: each names the next, -1: the one before
    } cases[] = {
        {"sub-projects, each naming the next", kSubProjects, 1},
        {"sub-projects, each naming the one before", kSubProjects, -1},
        {"items of one list, each naming the next", kItemsOfOneList, 1},
        {"items of one list, each naming the one before", kItemsOfOneList, -1},
        {"each sub-project's item naming the next sub-project", kItemsNamingSubProjects, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        zxm* list = c.links == kItemsOfOneList ? SubProject(doc, "清单") : nullptr;
        std::vector<const CostTotals*> totals;
        for (int i = 0; i < kLength; ++i) {
            const int named = i + c.step;
            const std::string name = "S" + std::to_string(i);
            const std::string formula =
                named < 0 || named >= kLength ? "1" : "S" + std::to_string(named) + "+1";
            if (c.links == kSubProjects) {
                totals.push_back(&SubProject(doc, name.c_str(), formula.c_str())->m_totals);
            } else if (c.links == kItemsOfOneList) {
                list->m_xms.Add(FormulaItem(name.c_str(), formula.c_str()));
                totals.push_back(&list->m_xms.GetAt(i)->m_totals);
            } else {
                zxm* subProject = SubProject(doc, name.c_str());
                subProject->m_xms.Add(FormulaItem(("I" + name).c_str(), formula.c_str()));
                totals.push_back(&subProject->m_totals);
            }
        }
        EXPECT_FALSE(doc.CalculateCosts());
        for (int i = 0; i < kLength; i += 999) {
            const int links = c.step > 0 ? kLength - i : i + 1;
            EXPECT_EQ(totals[size_t(i)]->m_nTotal, links) << i;
        }
    }
}

// Circles of formulas of any length listed against their order (each naming the one listed before
// it, the first naming the last), through sub-projects and through the items of one list: each
// member would otherwise try every member after it once for every member before it. The circle is
// named from the member the walk meets first, which takes the figures the others are computed
// ahead of it with, and the walk computes the others from it.
TEST(LookAhead, ReversedCirclesOfAnyLengthAreNamed) {
    constexpr int kLength = 10000;
    for (const bool items : {false, true}) {
        SCOPED_TRACE(items ? "items" : "sub-projects");
        CLombDoc doc;
        zxm* list = items ? SubProject(doc, "清单") : nullptr;
        std::vector<const CostTotals*> totals(kLength);
        for (int i = kLength - 1; i >= 0; --i) {
            const std::string name = "C" + std::to_string(i);
            const std::string formula = "C" + std::to_string((i + 1) % kLength) + "+1";
            if (list) {
                list->m_xms.Add(FormulaItem(name.c_str(), formula.c_str()));
                totals[size_t(i)] = &list->m_xms.GetAt(list->m_xms.GetSize() - 1)->m_totals;
            } else {
                totals[size_t(i)] = &SubProject(doc, name.c_str(), formula.c_str())->m_totals;
            }
        }
        const CostFaults faults = doc.CalculateCosts();
        ASSERT_EQ(faults.Count(), 1u);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->record.str(), "C9999");
        EXPECT_EQ(failing->reason.str().rfind("计算公式循环引用：C9999 → C0 → C1 → C2 → ", 0), 0u)
            << failing->reason.str();
        // C9999 takes C9998 down to C0 computed ahead of it (9998 in all, and 1), the walk then
        // C9998 = C9999 + 1 and on down to C0.
        for (int i = 0; i < kLength; i += 1111)
            EXPECT_EQ(totals[size_t(i)]->m_nTotal, 2 * kLength - 2 - i) << "C" << i;
    }
}

// Chains of any length whose every formula also fails, through sub-projects and through the
// items of one list: each formula's look-ahead computes the whole rest of its list, which the
// look-ahead of the next formula computed already; done again for each it would take minutes
// here. A formula that names what no object holds ("C1+1+无") fails for that name, in either
// order of the list; one that divides by zero ("(C1+1)/0") fails for the formula at the end of
// the chain, which each before it reads, and listed from the end of the chain, on its own
// division: each reads a figure the walk completed, which no look-ahead could change (computing
// the rest of the list after each, a chain of twenty took minutes).
TEST(LookAhead, ChainsOfFailingFormulasAreNamed) {
    constexpr int kLength = 10000;
    const std::string last = "C" + std::to_string(kLength - 1);
    const struct {
        const char* what;
        std::string (*formula)(const std::string& named); // "1" at the end of the chain
        std::string (*reason)(int k, const std::string& last);
        bool reversed; // listed from the end of the chain
    } cases[] = {
        {"a name no object holds", [](const std::string& named) { return named + "+无"; },
         [](int, const std::string&) {
             return std::string("“无”不是子项目或项目的名称，也不是它们的费用");
         },
         false},
        {"a name no object holds, reversed",
         [](const std::string& named) { return named + "+无"; },
         [](int, const std::string&) {
             return std::string("“无”不是子项目或项目的名称，也不是它们的费用");
         },
         true},
        {"a division by zero", [](const std::string& named) { return "(" + named + ")/0"; },
         [](int k, const std::string& last) {
             return "它用到的“C" + std::to_string(k + 1) + "”要用到“" + last + "”，而“" + last +
                    "”的计算公式无法计算，只能按 0 计算";
         },
         false},
        {"a division by zero, reversed",
         [](const std::string& named) { return "(" + named + ")/0"; },
         [](int, const std::string&) { return std::string("除数为零"); }, true},
    };
    for (const auto& fault : cases) {
        for (const bool items : {false, true}) {
            SCOPED_TRACE(std::string(fault.what) + (items ? ", items" : ", sub-projects"));
            CLombDoc doc;
            zxm* list = items ? SubProject(doc, "清单") : nullptr;
            std::vector<const CostTotals*> totals(kLength);
            for (int n = 0; n < kLength; ++n) {
                const int i = fault.reversed ? kLength - 1 - n : n;
                const std::string name = "C" + std::to_string(i);
                const std::string formula = fault.formula(
                    i + 1 < kLength ? "C" + std::to_string(i + 1) + "+1" : std::string("1"));
                if (list) {
                    list->m_xms.Add(FormulaItem(name.c_str(), formula.c_str()));
                    totals[size_t(i)] = &list->m_xms.GetAt(n)->m_totals;
                } else {
                    totals[size_t(i)] = &SubProject(doc, name.c_str(), formula.c_str())->m_totals;
                }
            }
            const CostFaults faultsMet = doc.CalculateCosts();
            EXPECT_EQ(faultsMet.Count(), size_t(kLength));
            ASSERT_EQ(faultsMet.Kept().size(), CostFaults::kInFull + CostFaults::kByPlace);
            for (size_t k = 0; k < CostFaults::kInFull; ++k) {
                // The walk meets them in the order of the list.
                const int i = fault.reversed ? kLength - 1 - int(k) : int(k);
                const auto* failing = std::get_if<FailingSummaryFormula>(&faultsMet.Kept()[k]);
                ASSERT_NE(failing, nullptr);
                EXPECT_EQ(failing->record.str(), "C" + std::to_string(i));
                EXPECT_EQ(failing->reason.str(), fault.reason(i, last));
            }
            for (int i = 0; i < kLength; i += 999)
                EXPECT_EQ(totals[size_t(i)]->m_nTotal, 0) << "C" << i;
        }
    }
}

// Chains and circles of any length whose formulas fail in turn in three ways: naming what no
// object holds ("C1+1+无"), dividing by zero ("(C2+1)/0"), and naming an object that a second
// object, listed after all the others, holds too ("C3+1"). The look-aheads of such formulas nest
// as deep as the chain, and each reuses the rest of the list that the one inside it computed;
// were each to hold what every rest inside it read and left, a list of 4,000 took gigabytes.
TEST(LookAhead, ChainsAndCirclesOfMixedFaultsAreNamed) {
    constexpr int kLength = 4000; // the last, C3999, names what no object holds
    auto name = [](int i) { return "C" + std::to_string(i); };
    enum Holder { kSubProjects, kItems, kMixed }; // kMixed: sub-projects, and items in turn
    using Faults = std::vector<std::pair<std::string, std::string>>; // whose formula fails, and why
    // The first five formulas of a chain or circle listed in its order, their faults in turn.
    const Faults listedInTurn = {
        {"C0", "“无”不是子项目或项目的名称，也不是它们的费用"},
        {"C1", "它用到的“C2”要用到“C3”，而“C3”的计算公式无法计算，只能按 0 计算"},
        {"C2", "它用到的“C3”的计算公式无法计算，只能按 0 计算"},
        {"C3", "“无”不是子项目或项目的名称，也不是它们的费用"},
        {"C4", "它用到的“C5”要用到“C6”，而“C6”的计算公式无法计算，只能按 0 计算"}};
    const struct {
        const char* what;
        Holder holder;
        bool circle;
        bool reversed; // listed from the end of the chain
        size_t faults;
        Faults first;
    } cases[] = {
        {"a chain of sub-projects", kSubProjects, false, false, kLength, listedInTurn},
        {"a circle of items", kItems, true, false, kLength, listedInTurn},
        {"a circle of sub-projects and items, reversed",
         kMixed,
         true,
         true,
         // The formulas that only read a name two objects hold read a block of their own.
         kLength - kLength / 3,
         {{name(kLength - 1), "“无”不是子项目或项目的名称，也不是它们的费用"},
          {name(kLength - 3), "除数为零"},
          {name(kLength - 4), "“无”不是子项目或项目的名称，也不是它们的费用"},
          {name(kLength - 6), "除数为零"},
          {name(kLength - 7), "“无”不是子项目或项目的名称，也不是它们的费用"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        zxm* list = c.holder == kItems ? SubProject(doc, "清单") : nullptr;
        for (int n = 0; n < kLength; ++n) {
            const int i = c.reversed ? kLength - 1 - n : n;
            std::string formula = "1";
            if (c.circle || i + 1 < kLength)
                formula = name((i + 1) % kLength) + "+1";
            if (i % 3 == 0)
                formula += "+无";
            else if (i % 3 == 1)
                formula = "(" + formula + ")/0";
            if (list) {
                list->m_xms.Add(FormulaItem(name(i).c_str(), formula.c_str()));
            } else if (c.holder == kSubProjects || i % 2 == 0) {
                SubProject(doc, name(i).c_str(), formula.c_str());
            } else {
                SubProject(doc, ("S" + std::to_string(i)).c_str())
                    ->m_xms.Add(FormulaItem(name(i).c_str(), formula.c_str()));
            }
        }
        for (int i = 2; i < kLength; i += 3) {
            if (list)
                list->m_xms.Add(new xm(0, name(i).c_str()));
            else
                SubProject(doc, name(i).c_str());
        }
        const CostFaults faults = doc.CalculateCosts();
        EXPECT_EQ(faults.Count(), c.faults);
        ASSERT_GE(faults.Kept().size(), c.first.size());
        for (size_t k = 0; k < c.first.size(); ++k) {
            const auto* failing = std::get_if<FailingSummaryFormula>(&faults.Kept()[k]);
            ASSERT_NE(failing, nullptr);
            EXPECT_EQ(failing->record.str(), c.first[k].first);
            EXPECT_EQ(failing->reason.str(), c.first[k].second);
        }
    }
}

// A computation ahead is reused only while what it went by holds, including what the computations
// inside it found when one of them was already to be computed again: an object that was not being
// resolved, or one without a block. Reused otherwise, it gave what computing afresh does not:
// below, a formula counted without a figure (the second 子三, under 甲.安装); figures of 0, with
// three more formulas counted and 甲.安装 said to read the circle 子三 → 子二 → 乙 → 子三, where
// computing afresh gives 495; and 649 where computing afresh gives 696, from a computation whose
// steps had found an object without a block.
TEST(LookAhead, AReusedComputationWentByWhatEveryComputationInsideItFound) {
    struct Row {
        float quantity, labour, material, equipment;
    };
    auto item = [](const char* name, const char* formula, int kind, int qfbId,
                   std::initializer_list<Row> rows, std::initializer_list<xm*> children = {}) {
        xm* made = new xm(0, name);
        made->m_strFormula = formula;
        made->m_bFormula = *formula != 0;
        made->m_nKind = kind;
        made->m_nQfbId = qfbId;
        for (const Row& row : rows) {
            de* quota = QuotaRow(row.quantity, row.labour, row.material);
            quota->m_fEquipmentPrice = row.equipment;
            made->m_arrDe.Add(quota);
        }
        for (xm* child : children)
            made->m_xms.Add(child);
        return made;
    };
    auto withFees = [](CLombDoc& doc) {
        qfb* fees = new qfb(1, "取费");
        fees->m_fRegionalLabourRate = 10;
        fees->m_fLabourAdjustRate = 5;
        FeeItem(*fees, "HJ", "AZF+SBF", 100, 1);
        doc.m_arrQfb.Add(fees);
    };
    {
        SCOPED_TRACE("a formula counted without a figure");
        CLombDoc doc;
        withFees(doc);
        zxm* first = SubProject(doc, "甲", "子三.安装/乙");
        first->m_xms.Add(item("子一", "乙*甲.安装.安装+子一.设备费", 0, 0, {{1, 70, 17, 0}}));
        first->m_xms.Add(
            item("乙", "", 1, 0, {},
                 {item("丁", "乙.人工*(子三-子一)+甲.其它", 3, 0, {},
                       {item("甲", "子一.安装+甲.安装*甲.安装+", 2, 1, {{4, 50, 17, 700}})})}));
        zxm* second = SubProject(doc, "甲", "丁.安装+甲.安装.其它/0");
        second->m_xms.Add(item(
            "丁", "", 0, 0, {},
            {item("甲", "9-甲.安装.安装", 0, 0, {},
                  {item("子三", "子二-乙+子一.其它", 2, 0, {{2, 130, 15, 0}})}),
             item("甲.安装", "子三+子二.其它+无", 1, 0, {},
                  {item("子三", "丁.人工+甲.安装", 0, 0, {{1, 120, 7, 0}}),
                   item("甲", "", 1, 1, {{3, 30, 9, 0}})})}));
        zxm* third = SubProject(doc, "乙");
        third->m_xms.Add(item(
            "丙", "", 1, 0, {},
            {item("甲", "子三.设备费-乙", 1, 0, {},
                  {item("子一", "甲.安装.其它+子二+子二.安装", 0, 1, {{4, 160, 8, 0}}),
                   item("子一", "丙.安装/乙/丁.安装", 3, 1, {{3, 60, 9, 0}})})}));

        const CostFaults faults = doc.CalculateCosts();
        EXPECT_EQ(faults.Count(), 10u);
        for (const CostFault& fault : faults.Kept()) {
            const auto* failing = std::get_if<FailingSummaryFormula>(&fault);
            EXPECT_FALSE(failing && failing->formula.str() == "丁.人工+甲.安装");
        }
    }
    {
        SCOPED_TRACE("figures of 0");
        CLombDoc doc;
        withFees(doc);
        zxm* first = SubProject(doc, "丁", "子三.设备费+甲.安装");
        xm* installing = item(
            "甲.安装", "甲.人工/丙+子二", 3, 0, {},
            {item("子一", "(丙-乙)", 2, 0, {},
                  {item("子三", "甲.安装+丙.人工*甲.安装.其它", 0, 0, {{4, 60, 19, 400}}),
                   item("丁", "子三.其它/乙.安装+子一.其它", 0, 1, {{1, 40, 3, 0}})}),
             item("丁", "", 0, 0, {}, {item("子三", "子二.人工+子三.安装", 2, 1, {{1, 190, 4, 0}})})});
        installing->m_xms.GetAt(0)->m_xms.GetAt(0)->m_bNoRollUp = 1;
        first->m_xms.Add(installing);
        first->m_xms.Add(item("乙", "甲.安装.其它", 3, 1, {{2, 130, 11, 0}}));
        xm* third = item("丙", "", 3, 0, {},
                         {item("乙", "无", 2, 0, {{4, 110, 11, 300}}),
                          item("乙", "", 3, 0, {}, {item("丁", "子三.其它", 0, 1, {{3, 200, 11, 900}})})});
        third->m_bNoRollUp = 1;
        first->m_xms.Add(third);
        zxm* second = SubProject(doc, "甲");
        second->m_xms.Add(item("子二", "", 3, 0, {},
                               {item("甲.安装", "", 1, 1, {{2, 200, 16, 0}}),
                                item("乙", "子三.其它*丙.安装", 3, 1, {{4, 150, 3, 100}})}));

        const CostFaults faults = doc.CalculateCosts();
        EXPECT_EQ(faults.Count(), 7u);
        EXPECT_EQ(first->m_totals.m_nTotal, 495);
        EXPECT_EQ(third->m_xms.GetAt(1)->m_xms.GetAt(0)->m_totals.m_nTotal, 420);
        const auto* fifth = std::get_if<FailingSummaryFormula>(&faults.Kept()[4]);
        ASSERT_NE(fifth, nullptr);
        EXPECT_EQ(fifth->record.str(), "甲.安装");
        EXPECT_EQ(fifth->reason.str(),
                  "它用到的“甲”要用到“乙”，而“乙”的计算公式无法计算，只能按 0 计算");
    }
    {
        SCOPED_TRACE("649 for 696");
        CLombDoc doc;
        withFees(doc);
        SubProject(doc, "丁", "乙.设备费+子二+9");
        zxm* second = SubProject(doc, "丁", "丙+(乙-子一)/0+");
        for (xm* each : {item("甲.安装", "", 0, 0, {{1, 190, 13, 300}}),
                         item("子三", "", 0, 1, {{5, 90, 2, 0}}),
                         item("甲.安装", "", 2, 1, {{5, 60, 11, 0}})})
            second->m_xms.Add(each);
        second->m_xms.GetAt(0)->m_bNoRollUp = 1;
        second->m_xms.GetAt(1)->m_bNoRollUp = 1;
        zxm* third = SubProject(doc, "丙", "(甲.安装-子一)-甲.安装.安装");
        xm* first = item("甲", "甲+子三.人工", 1, 0, {}, {item("丙", "", 3, 1, {{1, 200, 10, 0}})});
        xm* reading = item("子三", "子三.人工+子二/甲", 3, 0, {{3, 60, 6, 700}});
        xm* notSummed = item("甲", "", 1, 0, {}, {reading, item("子一", "", 2, 0, {{1, 170, 6, 0}})});
        notSummed->m_bNoRollUp = 1;
        third->m_xms.Add(first);
        third->m_xms.Add(item("甲.安装", "甲.安装.设备费+子三.设备费", 1, 0, {}, {notSummed}));
        third->m_xms.Add(item("子二", "", 2, 0, {},
                              {item("子三", "", 0, 1, {{5, 240, 11, 0}}),
                               item("甲.安装", "甲.设备费*丁.设备费", 1, 1, {{4, 70, 8, 700}})}));
        SubProject(doc, "丁");
        zxm* fifth = SubProject(doc, "甲");
        fifth->m_xms.Add(item("子二", "甲.安装.其它+甲-9", 2, 0, {},
                              {item("子二", "", 0, 0, {{1, 200, 10, 600}})}));
        fifth->m_xms.Add(item("丁", "甲.安装", 1, 0, {},
                              {item("丁", "子三.其它-无+子二", 3, 0, {},
                                    {item("丙", "甲.安装", 2, 0, {{3, 90, 12, 0}}),
                                     item("乙", "", 2, 0, {{4, 260, 11, 0}})})}));
        SubProject(doc, "丙")->m_xms.Add(item("子三", "", 2, 1, {{2, 60, 2, 0}}));

        EXPECT_EQ(doc.CalculateCosts().Count(), 8u);
        EXPECT_EQ(first->m_totals.m_nTotal, 696);
        EXPECT_EQ(reading->m_totals.m_nTotal, 522);
        EXPECT_EQ(doc.m_dTotalCost, 143);
    }
}

// Thirty sub-projects and thirty items whose formulas never resolve: a look-ahead that computed
// afresh each time would go through about 2^30 formula steps for each list.
TEST(LookAhead, ManyUnresolvedFormulas) {
    CLombDoc doc;
    zxm* items = SubProject(doc, "项目");
    for (int i = 0; i < 30; ++i) {
        const std::string name = "F" + std::to_string(i);
        SubProject(doc, name.c_str(), ("F" + std::to_string(i + 1) + "+无").c_str());
        items->m_xms.Add(FormulaItem(("I" + std::to_string(i)).c_str(),
                                     ("I" + std::to_string(i + 1) + "+无").c_str()));
    }
    items->m_xms.Add(LeafItem("末项", 1, {QuotaRow(1, 9)}));
    SubProject(doc, "合计", "项目+1");
    doc.CalculateCosts();
    EXPECT_EQ(items->m_totals.m_nTotal, 9);
    for (int i = 1; i <= 30; ++i)
        EXPECT_EQ(doc.m_arrZxm[i]->m_totals.m_nTotal, 0);
    EXPECT_EQ(doc.m_dTotalCost, 10);
}

// Builds the same random document from the same seed: names that repeat, formulas that name
// earlier and later objects, each other, kinds outside the oracle's and nothing at all.
void BuildRandomDocument(CLombDoc& doc, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    qfb* fees = new qfb(1, "取费");
    fees->m_fRegionalLabourRate = 10;
    fees->m_fLabourAdjustRate = 5;
    FeeItem(*fees, "HJ", "AZF+SBF", 100, 1);
    doc.m_arrQfb.Add(fees);
    const char* subProjectNames[] = {"甲", "乙", "丙", "丁"};
    const char* itemNames[] = {"子一", "子二", "甲.安装", "甲"};
    const char* suffixes[] = {"", ".安装", ".其它", ".人工", ".设备费"};
    auto formula = [&](bool items) {
        std::string text;
        const int terms = 1 + pick(3);
        for (int t = 0; t < terms; ++t) {
            if (t > 0)
                text += pick(4) == 0 ? "*" : "+";
            const int what = pick(10);
            if (what == 0)
                text += "无";
            else if (what == 1)
                text += std::to_string(1 + pick(9));
            else
                text +=
                    std::string(items && pick(2) ? itemNames[pick(4)] : subProjectNames[pick(4)]) +
                    suffixes[pick(5)];
        }
        return text;
    };
    std::function<xm*(int)> makeItem = [&](int depth) {
        xm* item = new xm(0, itemNames[pick(4)]);
        item->m_nKind = pick(4);
        item->m_bNoRollUp = pick(6) == 0;
        if (pick(3) == 0)
            item->m_strFormula = formula(true).c_str();
        const int children = depth < 2 ? pick(3) : 0;
        for (int c = 0; c < children; ++c)
            item->m_xms.Add(makeItem(depth + 1));
        if (children == 0) {
            de* row = QuotaRow(float(1 + pick(5)), float(10 * pick(30)));
            if (pick(3) == 0)
                row->m_fEquipmentPrice = float(100 * pick(10));
            item->m_arrDe.Add(row);
            item->m_nQfbId = pick(2);
        }
        return item;
    };
    const int subProjects = 1 + pick(5);
    for (int k = 0; k < subProjects; ++k) {
        zxm* s = SubProject(doc, subProjectNames[pick(4)]);
        if (pick(3) == 0)
            s->m_strFormula = formula(false).c_str();
        s->m_bExcluded = pick(6) == 0;
        const int items = pick(4);
        for (int i = 0; i < items; ++i)
            s->m_xms.Add(makeItem(0));
    }
}

// The walk gives every figure and fault of computing afresh (ReferenceCalculation.h), though it
// remembers what it computed ahead.
TEST(LookAhead, RemembersWhatItComputedAheadAndGivesTheResultsOfComputingAfresh) {
    std::vector<unsigned> seeds(600);
    std::iota(seeds.begin(), seeds.end(), 1u);
    // A computation ahead reused where computing it again would take another course: an item's
    // formula computed once with a later object's name lacking and once without; an object
    // named by two that waited for one of them.
    seeds.insert(seeds.end(), {2102, 7390});
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        reference::ExpectSameAsReference([&] {
            auto doc = std::make_unique<CLombDoc>();
            BuildRandomDocument(*doc, seed);
            return doc;
        });
        if (::testing::Test::HasFailure())
            break;
    }
}

} // namespace
