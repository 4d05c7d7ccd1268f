// A fee table whose items share a code, as one stored before codes were checked, or pasted
// together from two estimates, may hold: a formula that reads the code takes one of the amounts
// and leaves the others out. The calculation computes as ever and names the table and the code.
#include "CalcFixtures.h"

#include "app/model/CostFaults.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace duplicatefeecodetest {

// ZJF, RGF, 冬雨季施工增加费 DYJ at 3.5 %, 利润 LR over ZJF and DYJ, then `second` holding
// `code` at 2 %, used by one leaf item of labour 1000.
qfb* AddWinterFees(CLombDoc& doc, const char* code, int id = 1) {
    auto* table = new qfb;
    table->m_nId = id;
    table->m_strName = "送电线路安装工程取费";
    FeeItem(*table, "ZJF", "AZF");
    FeeItem(*table, "RGF", "RG");
    FeeItem(*table, "DYJ", "RGF", 3.5f)->m_strName = "冬雨季施工增加费";
    FeeItem(*table, "LR", "ZJF+DYJ", 10)->m_strName = "利润";
    FeeItem(*table, code, "RGF", 2)->m_strName = "冬雨季施工增加费";
    doc.m_arrQfb.Add(table);
    return table;
}

TEST(DuplicateFeeCode, IsNamedByTableAndCodeAndTheFiguresStayAsComputed) {
    const struct {
        const char* second; // the last item's code
        bool named;
    } cases[] = {
        {"DYJ", true},
        {" dyj ", true}, // as formulas read codes: blanks trimmed, letters without regard to case
        {"DYJ2", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        CLombDoc doc;
        AddWinterFees(doc, c.second);
        FeeItem(*doc.m_arrQfb[0], "", "LR*0");     // another item without a code
        AddWinterFees(doc, "DYJ", 2)->m_strName = "未用取费"; // no project item uses it
        SubProject(doc, "本体")->m_xms.Add(LeafItem("基础工程", 1, {QuotaRow(10, 100)}, 1));
        const CostFaults faults = doc.CalculateCosts();
        const xm& item = *doc.m_arrZxm[0]->m_xms.GetAt(0);
        // 利润 reads the 冬雨季施工增加费 computed before it: 10 % of 1000 + 35.
        EXPECT_EQ(item.m_arrQf[3]->m_nAmount, 104);
        EXPECT_EQ(item.m_arrQf[4]->m_nAmount, 20);
        if (!c.named) {
            EXPECT_FALSE(faults);
            continue;
        }
        ASSERT_EQ(faults.Count(), 1u);
        const auto* shared = std::get_if<DuplicateFeeCode>(&faults.First());
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->table.str(), "送电线路安装工程取费");
        EXPECT_EQ(shared->code.str(), "DYJ");
        EXPECT_EQ(shared->rows, std::vector<int>({3, 5}));
    }
}

// A table used by many project items is named once.
TEST(DuplicateFeeCode, ATableIsNamedOnceForAllItsProjectItems) {
    CLombDoc doc;
    AddWinterFees(doc, "DYJ");
    zxm* body = SubProject(doc, "本体");
    for (const char* name : {"工地运输", "基础工程"})
        body->m_xms.Add(LeafItem(name, 1, {QuotaRow(10, 100)}, 1));
    EXPECT_EQ(doc.CalculateCosts().Count(), 1u);
}

TEST(DuplicateFeeCode, TheMessageNamesTableCodeAndRows) {
    EXPECT_EQ(CostFaultMessage(DuplicateFeeCode{"送电线路安装工程取费", "DYJ", {3, 15}}).str(),
              "取费表“送电线路安装工程取费”第 3、15 行的编码都是“DYJ”，"
              "用到“DYJ”的计算公式只能取其中一行的金额。"
              "按这次计算打印出的合计将是错误的。请修改取费表后重新计算。");
    EXPECT_EQ(CostFaultMessage(DuplicateFeeCode{"取费", "A", {1, 2, 3, 4, 5, 6}}).str(),
              "取费表“取费”第 1、2、3、4 等 6 行的编码都是“A”，用到“A”的计算公式只能取其中一行的金额。"
              "按这次计算打印出的合计将是错误的。请修改取费表后重新计算。");
}

} // namespace duplicatefeecodetest
