// Totals past the 32-bit range: the calculation holds them at the range's limit as it always has,
// goes on, and names the first figure it could not hold, by its record and caption; figures
// within the range are what they would be without it.
#include "CalcFixtures.h"

#include "app/model/CostFaults.h"
#include "app/model/MaterialTables.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

namespace calculationrangetest {

// Index 0 is the small sub-project of AddOrdinary, so what a test adds itself starts at 1.
zxm* Sub(CLombDoc& doc, int i) {
    return doc.m_arrZxm[i];
}

// Reaches top-level items only; children of an item are not found by this index.
xm* Item(const zxm& subProject, int i) {
    return subProject.m_xms.GetAt(i);
}

// A leaf item of labour alone, with no fee table: its total is the labour.
xm* LabourItem(const char* name, std::initializer_list<float> labour) {
    xm* item = LeafItem(name, 1, {});
    // One row of quantity 1 per price, so a case can pass the range by the sum of rows that fit
    // one by one: 1.2e9 + 1.2e9 = 2.4e9 against 2147483647.
    for (float price : labour)
        item->m_arrDe.Add(QuotaRow(1, price));
    return item;
}

// The estimate every case adds to: a sub-project whose figures are small.
void AddOrdinary(CLombDoc& doc) {
    SubProject(doc, "正常")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(2, 100, 50, 25)}));
}

// Requires AddOrdinary to have run before any other sub-project was added, since it reads index 0.
// Labour is 2 x 100 = 200 and the total 2 x (100 + 50 + 25) = 350.
void ExpectOrdinary(const CLombDoc& doc) {
    const CostTotals& item = Item(*doc.m_arrZxm[0], 0)->m_totals;
    EXPECT_EQ(item.m_nQuotaLabour, 200);
    EXPECT_EQ(item.m_nTotal, 350);
    EXPECT_EQ(doc.m_arrZxm[0]->m_totals.m_nTotal, 350);
}

TEST(CalculationRange, TheFirstFigurePastTheRangeIsNamedAndTheRestComputedAsEver) {
    // In a case, `add` builds the records that overflow and `figure` reads back the one total
    // expected to be held; kind, record and caption are what the fault must say about that same
    // total.
    const struct {
        const char* what;
        std::function<void(CLombDoc&)> add;
        // The figure named, as the calculation leaves it.
        std::function<int(CLombDoc&)> figure;
        CostRecordKind kind;
        const char* record;
        const char* caption;
    } cases[] = {
        {"the quota rows of an item",
         [](CLombDoc& doc) { SubProject(doc, "本体")->m_xms.Add(LabourItem("架线", {1.2e9f, 1.2e9f})); },
         [](CLombDoc& doc) { return Item(*Sub(doc, 1), 0)->m_totals.m_nQuotaLabour; },
         CostRecordKind::kItem, "架线", "定额合计人工费"},
        {"the children of an item",
         [](CLombDoc& doc) {
             // The spaces around the name are deliberate: the fault is expected to give the
             // record's name trimmed. Both children fit at 1.2e9, so the parent's sum is the first
             // figure past the range.
             xm* towers = new xm(0, " 杆塔工程 ");
             towers->m_xms.Add(LabourItem("甲", {1.2e9f}));
             towers->m_xms.Add(LabourItem("乙", {1.2e9f}));
             SubProject(doc, "本体")->m_xms.Add(towers);
         },
         [](CLombDoc& doc) { return Item(*Sub(doc, 1), 0)->m_totals.m_nTotal; },
         CostRecordKind::kItem, "杆塔工程", "费用合计"},
        {"the items of a sub-project",
         [](CLombDoc& doc) {
             zxm* body = SubProject(doc, "本体");
             body->m_xms.Add(LabourItem("甲", {1.2e9f}));
             body->m_xms.Add(LabourItem("乙", {1.2e9f}));
         },
         [](CLombDoc& doc) { return Sub(doc, 1)->m_totals.m_nTotal; },
         CostRecordKind::kSubProject, "本体", "费用合计"},
        {"a summary formula",
         [](CLombDoc& doc) { SubProject(doc, "税金", "10000000000*10000000000"); },
         [](CLombDoc& doc) { return Sub(doc, 1)->m_totals.m_nOther; },
         CostRecordKind::kSubProject, "税金", "费用合计"},
        {"a negative summary formula",
         [](CLombDoc& doc) {
             // 正常 is 350, so the result is -3500000000, past the lower end of the range; this is
             // the case that needs INT_MIN accepted below.
             SubProject(doc, "其他费用")->m_xms.Add(FormulaItem("退还", "0-正常*10000000"));
         },
         [](CLombDoc& doc) { return Item(*Sub(doc, 1), 0)->m_totals.m_nTotal; },
         CostRecordKind::kItem, "退还", "费用合计"},
        {"a formula resolved by looking ahead",
         [](CLombDoc& doc) {
             // 前 stands before the item it names, so 后 has to be computed ahead. 后 fits at
             // 10000000, and 10000000 x 1000 then goes past the range in 前.
             zxm* other = SubProject(doc, "其他费用");
             other->m_xms.Add(FormulaItem("前", "后*1000"));
             other->m_xms.Add(LabourItem("后", {10000000}));
         },
         [](CLombDoc& doc) { return Item(*Sub(doc, 1), 0)->m_totals.m_nTotal; },
         CostRecordKind::kItem, "前", "费用合计"},
        {"a fee item's amount",
         [](CLombDoc& doc) {
             qfb* fees = new qfb(9, "线路取费");
             // At the default rate of 100 the base and the amount are both 1000000 x 10000 = 1e10.
             // The caption expected is the amount's, without the suffix that marks a base.
             FeeItem(*fees, "AZGCF", "DERG*10000")->m_strName = "安装工程费";
             doc.m_arrQfb.Add(fees);
             SubProject(doc, "本体")->m_xms.Add(LeafItem("线路", 1, {QuotaRow(1, 1000000)}, 9));
         },
         [](CLombDoc& doc) { return Item(*Sub(doc, 1), 0)->m_arrQf[0]->m_nAmount; },
         CostRecordKind::kItem, "线路", "安装工程费"},
        {"a fee item's base, its amount within the range",
         [](CLombDoc& doc) {
             qfb* fees = new qfb(9, "线路取费");
             // A rate of 1 % brings the base of 1e10 down to an amount of 100000000, so the base
             // alone is past the range.
             FeeItem(*fees, "AZGCF", "DERG*10000", 1)->m_strName = "安装工程费";
             doc.m_arrQfb.Add(fees);
             SubProject(doc, "本体")->m_xms.Add(LeafItem("线路", 1, {QuotaRow(1, 1000000)}, 9));
         },
         [](CLombDoc& doc) {
             // The amount must come from the base before it is held at the limit: 1 % of
             // 2147483647 would give only about 21474836.
             EXPECT_EQ(Item(*Sub(doc, 1), 0)->m_arrQf[0]->m_nAmount, 100000000);
             return Item(*Sub(doc, 1), 0)->m_arrQf[0]->m_nBase;
         },
         CostRecordKind::kItem, "线路", "安装工程费（基数）"},
        {"a material table's total",
         [](CLombDoc& doc) {
             clb* table = new clb(7, "导线");
             for (int i = 0; i < 2; ++i) {
                 zzcl* line = new zzcl;
                 line->m_fQuantity = 1;
                 line->m_fBudgetPrice = 1.2e9f;
                 table->m_arrZzcl.Add(line);
             }
             doc.m_arrClb.Add(table);
             xm* item = LeafItem("材料", 1, {});
             // Ties the item to the table by its id, 7. The two lines of 1.2e9 add up to 2.4e9,
             // and the fault names the table, not the item that uses it.
             item->m_nClbId = 7;
             SubProject(doc, "本体")->m_xms.Add(item);
         },
         [](CLombDoc& doc) { return doc.m_arrClb[0]->m_nInstallMaterialTotal; },
         CostRecordKind::kMaterialTable, "导线", "装材总价"},
        {"two figures past the range: the first of the walk",
         [](CLombDoc& doc) {
             // Both sub-projects go past the range; the item is reached first, so it must be the
             // one named although the formula's 1e20 is far larger.
             SubProject(doc, "本体")->m_xms.Add(LabourItem("架线", {1.2e9f, 1.2e9f}));
             SubProject(doc, "税金", "10000000000*10000000000");
         },
         [](CLombDoc& doc) { return Item(*Sub(doc, 1), 0)->m_totals.m_nQuotaLabour; },
         CostRecordKind::kItem, "架线", "定额合计人工费"},
        {"the limit itself, which a figure held at the limit takes",
         [](CLombDoc& doc) { SubProject(doc, "本体")->m_xms.Add(LabourItem("架线", {2147483520.0f, 127})); },
         [](CLombDoc& doc) { return Item(*Sub(doc, 1), 0)->m_totals.m_nQuotaLabour; },
         CostRecordKind::kItem, "架线", "定额合计人工费"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        // Must come before `add`: the readers count on index 0 being taken, and one case's formula
        // names 正常.
        AddOrdinary(doc);
        c.add(doc);
        const CostFaults faults = doc.CalculateCosts();
        ASSERT_TRUE(faults);
        const auto* beyond = std::get_if<CostFigureBeyondRange>(&faults.First());
        // First() may hold another kind of fault, for which get_if gives null; the assertion stops
        // the test before the pointer is used.
        ASSERT_NE(beyond, nullptr);
        EXPECT_EQ(beyond->kind, c.kind);
        EXPECT_EQ(beyond->record.str(), c.record);
        EXPECT_EQ(beyond->caption.str(), c.caption);
        // Read once into a local, because one of the readers carries an expectation of its own.
        const int figure = c.figure(doc);
        EXPECT_TRUE(figure == INT_MAX || figure == INT_MIN) << figure;
        ExpectOrdinary(doc);
        // The list of calculation variables must be left empty even when a figure could not be
        // held.
        EXPECT_EQ(doc.m_arrCalcVar.GetSize(), 0);
    }
}

// A total just inside the range is kept to the unit and nothing is told; so is an estimate whose
// figures are all small.
TEST(CalculationRange, TotalsWithinTheRangeAreKeptAndNothingIsTold) {
    CLombDoc doc;
    AddOrdinary(doc);
    zxm* body = SubProject(doc, "本体");
    // 2147483520 is the largest float below 2^31, so the last units need a second row. With 126
    // the sum is 2147483646, one below the limit; the case above with 127 lands on the limit and
    // is reported.
    body->m_xms.Add(LabourItem("架线", {2147483520.0f, 126}));
    SubProject(doc, "合计", "正常+1");
    EXPECT_FALSE(doc.CalculateCosts());
    ExpectOrdinary(doc);
    // A float could not carry this figure: its nearest value is 2147483648.
    EXPECT_EQ(Item(*body, 0)->m_totals.m_nQuotaLabour, 2147483646);
    EXPECT_EQ(Item(*body, 0)->m_totals.m_nTotal, 2147483646);
    EXPECT_EQ(body->m_totals.m_nTotal, 2147483646);
    EXPECT_EQ(Sub(doc, 2)->m_totals.m_nTotal, 351);
}

TEST(CalculationRange, TheMessageNamesTheFigureAndSaysThePrintedTotalsWouldBeWrong) {
    EXPECT_EQ(CostRangeMessage({CostRecordKind::kSubProject, "本体工程", "安装工程费"}).str(),
              "子项目“本体工程”的“安装工程费”超出了可以保存的范围（绝对值须小于 2147483647）。"
              "按这次计算打印出的合计将是错误的。请修改预算后重新计算。");
    // The record's kind chooses the opening word, 装材表 here and 子项目 above; the rest of the sentence
    // stays the same.
    EXPECT_EQ(CostRangeMessage({CostRecordKind::kMaterialTable, "导线", "装材总价"}).str(),
              "装材表“导线”的“装材总价”超出了可以保存的范围（绝对值须小于 2147483647）。"
              "按这次计算打印出的合计将是错误的。请修改预算后重新计算。");
}

} // namespace calculationrangetest
