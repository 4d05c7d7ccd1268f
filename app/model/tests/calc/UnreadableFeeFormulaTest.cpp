// A fee formula the fee evaluator cannot read, as an older stored estimate may hold one: the
// calculation goes on as ever and names the first such formula it meets, by its fee table, its
// fee item and its text, as it names a figure it cannot hold. One that waits for a later item's
// code is no fault; one that reads but fails on an item's figures is another fault
// (FormulaFaultTest).
#include "CalcFixtures.h"

#include "app/model/CostRange.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST(UnreadableFeeFormula, TheFirstOneMetIsNamedByTableItemAndText) {
    const struct {
        const char* formula;
        bool named;
        int gj; // GJ's amount afterwards
    } cases[] = {
        {"RGF+*", true, 0},
        {"RGF*(2", true, 0},
        {"RGF+XYZ", true, 0}, // a name that is no figure and no code of the table
        {"GJ*2", true, 0},    // its own code
        {"RGF!", true, 0},
        {"RGF", false, 28},
        {"rgf+ls*0", false, 28}, // a later item's code, read without regard to case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        CLombDoc doc;
        AddFeeTables(doc, c.formula);
        const std::optional<CostFault> fault = doc.CalculateCosts();
        xm& item = *doc.m_arrZxm[0]->m_xms.GetAt(0);
        ASSERT_EQ(item.m_arrQf.GetSize(), 6);
        EXPECT_EQ(item.m_arrQf[2]->m_nAmount, c.gj);
        EXPECT_EQ(item.m_totals.m_nQuotaLabour, 1000) << "the calculation goes on";
        EXPECT_EQ(doc.m_arrCalcVar.GetSize(), 0);
        if (!c.named) {
            EXPECT_FALSE(fault.has_value());
            continue;
        }
        ASSERT_TRUE(fault.has_value());
        const auto* unreadable = std::get_if<UnreadableFeeFormula>(&*fault);
        ASSERT_NE(unreadable, nullptr);
        EXPECT_EQ(unreadable->table.str(), "送电线路取费");
        EXPECT_EQ(unreadable->item.str(), "施工工具用具使用费");
        EXPECT_EQ(unreadable->formula.str(), c.formula);
    }
}

// Faults are named in the order the calculation meets them: a figure past the range in an
// earlier sub-project comes first.
TEST(UnreadableFeeFormula, TheFirstFaultOfTheWalkIsNamed) {
    CLombDoc doc;
    SubProject(doc, "超限", "10000000000*10000000000");
    AddFeeTables(doc, "RGF+*");
    const std::optional<CostFault> fault = doc.CalculateCosts();
    ASSERT_TRUE(fault.has_value());
    ASSERT_TRUE(std::holds_alternative<CostFigureBeyondRange>(*fault));
    EXPECT_EQ(std::get<CostFigureBeyondRange>(*fault).record.str(), "超限");
}

TEST(UnreadableFeeFormula, TheMessageNamesTableItemAndFormula) {
    EXPECT_EQ(CostFaultMessage(UnreadableFeeFormula{"送电线路安装工程取费", "施工工具用具使用费", "RGF+*"}).str(),
              "取费表“送电线路安装工程取费”中“施工工具用具使用费”的计算公式“RGF+*”有误，无法计算，"
              "按这次计算打印出的合计将是错误的。请修改取费表后重新计算。");
    EXPECT_EQ(CostFaultMessage(CostFigureBeyondRange{CostRecordKind::kSubProject, "本体工程", "安装工程费"}),
              CostRangeMessage({CostRecordKind::kSubProject, "本体工程", "安装工程费"}));
}

} // namespace unreadablefeeformulatest
