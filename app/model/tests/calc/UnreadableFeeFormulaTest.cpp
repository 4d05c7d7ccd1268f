// A fee formula the fee evaluator cannot read, as an older stored estimate may hold one: the
// calculation goes on as ever and names the formula by its fee table, its fee item, its text, the
// project item it was to compute and why it does not read, as it names a figure it cannot hold.
// One that waits for a later item's code is no fault; one that reads but fails on an item's
// figures is another fault (FormulaFaultTest).
#include "CalcFixtures.h"

#include "app/model/CostFaults.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace unreadablefeeformulatest {

// The transmission fees of `formula`, used by one leaf item of labour 1000. A second table (id 2)
// that no item uses holds "!".
void AddFeeTables(CLombDoc& doc, const char* formula) {
    AddTransmissionFees(doc, formula);
    auto* unused = new qfb;
    unused->m_nId = 2;
    unused->m_strName = "未用取费";
    FeeItem(*unused, "X", "!");
    doc.m_arrQfb.Add(unused);
    SubProject(doc, "本体")->m_xms.Add(LeafItem("基础工程", 1, {QuotaRow(10, 100)}, 1));
}

TEST(UnreadableFeeFormula, IsNamedByTableItemTextProjectItemAndReason) {
    const struct {
        const char* formula;
        const char* reason; // "" for no fault
        int gj;             // GJ's amount afterwards
    } cases[] = {
        {"RGF+*", "此处应为数值、变量或函数(第5个字符处)", 0},
        {"RGF*(2", "此处应为\")\"或运算符(第7个字符处)", 0},
        {"RGF!", "此处应为运算符(第4个字符处)", 0},
        {"RGF+!", "公式中不能有字符“!”", 0},
        {"RGF+xyz", "“XYZ”不是项目的费用变量，也不是这个取费表中其它取费项目的编码", 0},
        {"GJ*2", "公式用到了它自己的编码“GJ”", 0},
        {"RGF", "", 28},
        {"rgf+ls*0", "", 28}, // a later item's code, read without regard to case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        CLombDoc doc;
        AddFeeTables(doc, c.formula);
        const CostFaults faults = doc.CalculateCosts();
        xm& item = *doc.m_arrZxm[0]->m_xms.GetAt(0);
        ASSERT_EQ(item.m_arrQf.GetSize(), 6);
        EXPECT_EQ(item.m_arrQf[2]->m_nAmount, c.gj);
        EXPECT_EQ(item.m_totals.m_nQuotaLabour, 1000) << "the calculation goes on";
        EXPECT_EQ(doc.m_arrCalcVar.GetSize(), 0);
        if (!*c.reason) {
            EXPECT_FALSE(faults);
            continue;
        }
        // The items that use GJ fail with it: the one formula at fault is named.
        ASSERT_EQ(faults.Count(), 1u);
        const auto* unreadable = std::get_if<UnreadableFeeFormula>(&faults.First());
        ASSERT_NE(unreadable, nullptr);
        EXPECT_EQ(unreadable->table.str(), "送电线路取费");
        EXPECT_EQ(unreadable->item.str(), "施工工具用具使用费");
        EXPECT_EQ(unreadable->formula.str(), c.formula);
        EXPECT_EQ(unreadable->projectItem.str(), "基础工程");
        EXPECT_EQ(unreadable->reason.str(), c.reason);
        EXPECT_EQ(unreadable->otherProjectItems, 0);
    }
}

// Faults are named in the order the calculation meets them: a figure past the range in an
// earlier sub-project comes first, and the formula after it.
TEST(UnreadableFeeFormula, TheFaultsOfTheWalkAreNamedInItsOrder) {
    CLombDoc doc;
    SubProject(doc, "超限", "10000000000*10000000000");
    AddFeeTables(doc, "RGF+*");
    const CostFaults faults = doc.CalculateCosts();
    ASSERT_EQ(faults.Count(), 2u);
    ASSERT_TRUE(std::holds_alternative<CostFigureBeyondRange>(faults.First()));
    EXPECT_EQ(std::get<CostFigureBeyondRange>(faults.First()).record.str(), "超限");
    EXPECT_TRUE(std::holds_alternative<UnreadableFeeFormula>(faults.Kept()[1]));
}

// Without 规费 (GF), "间接费" reads a name that is no figure and no code: it is named once with
// the first project item it was to compute and the count of the others, and the fees that use its
// code (利润, 合计), which fail with it, are not named apart.
TEST(UnreadableFeeFormula, AFormulaIsNamedOnceForEveryProjectItemAndFeeItUnsettles) {
    CLombDoc doc;
    auto* table = new qfb;
    table->m_nId = 1;
    table->m_strName = "送电线路安装工程取费";
    FeeItem(*table, "ZJF", "AZF");
    FeeItem(*table, "RGF", "RG");
    FeeItem(*table, "JJF", "GF+QYGL")->m_strName = "间接费";
    FeeItem(*table, "QYGL", "RGF", 58);
    FeeItem(*table, "LR", "ZJF+JJF", 6.5f);
    FeeItem(*table, "HJ", "ZJF+JJF+LR", 100, 1);
    doc.m_arrQfb.Add(table);
    zxm* body = SubProject(doc, "本体");
    for (const char* name : {"工地运输", "基础工程", "杆塔工程"})
        body->m_xms.Add(LeafItem(name, 1, {QuotaRow(10, 100)}, 1));
    const CostFaults faults = doc.CalculateCosts();
    ASSERT_EQ(faults.Count(), 1u);
    const auto* unreadable = std::get_if<UnreadableFeeFormula>(&faults.First());
    ASSERT_NE(unreadable, nullptr);
    EXPECT_EQ(unreadable->item.str(), "间接费");
    EXPECT_EQ(unreadable->projectItem.str(), "工地运输");
    EXPECT_EQ(unreadable->otherProjectItems, 2);
    EXPECT_EQ(CostFaultMessage(faults).str(),
              "取费表“送电线路安装工程取费”中“间接费”的计算公式“GF+QYGL”有误，"
              "用于项目“工地运输”（及另外 2 个项目）时无法计算："
              "“GF”不是项目的费用变量，也不是这个取费表中其它取费项目的编码。"
              "按这次计算打印出的合计将是错误的。请修改取费表后重新计算。");
}

TEST(UnreadableFeeFormula, TheMessageNamesTableItemFormulaProjectItemAndReason) {
    EXPECT_EQ(CostFaultMessage(UnreadableFeeFormula{"送电线路安装工程取费", "施工工具用具使用费",
                                                    "RGF+*", "导线架设",
                                                    "此处应为数值、变量或函数(第5个字符处)"})
                  .str(),
              "取费表“送电线路安装工程取费”中“施工工具用具使用费”的计算公式“RGF+*”有误，"
              "用于项目“导线架设”时无法计算：此处应为数值、变量或函数(第5个字符处)。"
              "按这次计算打印出的合计将是错误的。请修改取费表后重新计算。");
    EXPECT_EQ(CostFaultMessage(CostFigureBeyondRange{CostRecordKind::kSubProject, "本体工程", "安装工程费"}),
              CostRangeMessage({CostRecordKind::kSubProject, "本体工程", "安装工程费"}));
}

} // namespace unreadablefeeformulatest
