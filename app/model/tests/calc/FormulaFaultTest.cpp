// Formulas that read but give no figure: a fee formula whose arithmetic fails on one project
// item's figures or whose items wait for each other, and a summary formula of a sub-project or
// project item that does not read, names what nothing publishes, or fails on the figures. The
// calculation goes on with 0 for such a formula and names the first one it meets in its main
// walk with the reason in words; what a look-ahead resolves is no fault.
#include "CalcFixtures.h"
#include "SameAsReference.h"

#include "app/model/CostFaults.h"
#include "platform/base/CrtFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace formulafaulttest {

// The transmission fees of `formula` and `later`, used by two leaf items: 杆塔工程 (labour 500,
// material 200) and 基础工程 (labour 1000, no material, so DECL and JG are 0).
void AddFeeTable(CLombDoc& doc, const char* formula, const char* later = "RGF") {
    AddTransmissionFees(doc, formula, later);
    zxm* body = SubProject(doc, "本体");
    body->m_xms.Add(LeafItem("杆塔工程", 1, {QuotaRow(10, 50, 20)}, 1));
    body->m_xms.Add(LeafItem("基础工程", 1, {QuotaRow(10, 100)}, 1));
}

TEST(FeeFormulaFault, AFormulaThatStaysWithoutAFigureIsNamedWithItsReason) {
    const struct {
        const char* formula;
        const char* later;   // LS's formula
        const char* item;    // the fee item named; "" for no fault
        const char* named;   // its formula
        const char* reason;
    } cases[] = {
        {"RGF/DECL", "RGF", "施工工具用具使用费", "RGF/DECL", "除数为零"},
        {"RGF MOD JG", "RGF", "施工工具用具使用费", "RGF MOD JG", "除数为零"},
        {"LN(JG)", "RGF", "施工工具用具使用费", "LN(JG)", "超出函数的定义域"},
        {"SQRT(DECL-RGF)", "RGF", "施工工具用具使用费", "SQRT(DECL-RGF)", "超出函数的定义域"},
        {"(DECL-1)^0.5", "RGF", "施工工具用具使用费", "(DECL-1)^0.5", "超出函数的定义域"},
        {"EXP(RGF*100)", "RGF", "施工工具用具使用费", "EXP(RGF*100)", "数值超出范围"},
        {"ROUND(RGF*1E8)", "RGF", "施工工具用具使用费", "ROUND(RGF*1E8)", "数值超出范围"},
        // Items that wait for each other.
        {"RGF+LR", "RGF", "施工工具用具使用费", "RGF+LR", "与“利润”的计算公式循环引用"},
        {"LR+LS", "GJ*2", "施工工具用具使用费", "LR+LS", "与“利润”的计算公式循环引用"},
        {"LS*2", "LR", "施工工具用具使用费", "LS*2", "与“临时设施费”“利润”的计算公式循环引用"},
        // It waits for a later item whose arithmetic fails: that one is named.
        {"LS*2", "RGF/JG", "临时设施费", "RGF/JG", "除数为零"},
        // The look-ahead resolves a later item's code, and a formula may divide by a sum: no
        // fault.
        {"LS*2", "RGF", "", "", ""},
        {"RGF/(DECL+1)", "RGF", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula + std::string(" / LS ") + c.later);
        CLombDoc doc;
        AddFeeTable(doc, c.formula, c.later);
        const CostFaults faults = doc.CalculateCosts();
        const xm& item = *doc.m_arrZxm[0]->m_xms.GetAt(1);
        EXPECT_EQ(item.m_totals.m_nQuotaLabour, 1000) << "the calculation goes on";
        EXPECT_EQ(doc.m_arrCalcVar.GetSize(), 0);
        if (!*c.item) {
            EXPECT_FALSE(faults);
            EXPECT_GT(item.m_arrQf[2]->m_nAmount, 0);
            continue;
        }
        ASSERT_TRUE(faults);
        const auto* failing = std::get_if<FailingFeeFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->table.str(), "送电线路取费");
        EXPECT_EQ(failing->item.str(), c.item);
        EXPECT_EQ(failing->formula.str(), c.named);
        EXPECT_EQ(failing->reason.str(), c.reason);
        EXPECT_EQ(item.m_arrQf[2]->m_nAmount, 0) << "no figure, as before";
    }
}

// The same formula reads well for an item with material and fails for one without: the message
// names the item it failed for, and the item before it computes as ever.
TEST(FeeFormulaFault, TheProjectItemItFailedForIsNamed) {
    CLombDoc doc;
    AddFeeTable(doc, "RGF*1000/DECL");
    const CostFaults faults = doc.CalculateCosts();
    const xm& towers = *doc.m_arrZxm[0]->m_xms.GetAt(0);
    EXPECT_EQ(towers.m_arrQf[2]->m_nAmount, 70); // 500 × 1000 / 200 at 2.8 %
    ASSERT_TRUE(faults);
    ASSERT_TRUE(std::holds_alternative<FailingFeeFormula>(faults.First()));
    EXPECT_EQ(std::get<FailingFeeFormula>(faults.First()).projectItem.str(), "基础工程");
}

// 本体 (a leaf item of labour 1000), 后续 after the formula sub-project, and 预备费 computed by
// `formula`.
struct SummaryCase {
    const char* formula;
    const char* reason; // "" for no fault
};

TEST(SummaryFormulaFault, ASubProjectFormulaWithoutAFigureIsNamedWithItsReason) {
    const SummaryCase cases[] = {
        {"((1+", "左括号没有对应的右括号"},
        {"本体)*2", "右括号没有对应的左括号"},
        {"本体;2", "公式中不能有字符“;”"},
        {"1.2.3*本体", "一个数中有两个小数点"},
        {"2本体", "数字后紧跟着名称（名称不能以数字开头）"},
        {"本体*", "缺少运算数"},
        {"(本体+不存在)*0.03", "“不存在”不是子项目或项目的名称，也不是它们的费用"},
        {"本体.费用", "“本体.费用”不是子项目或项目的名称，也不是它们的费用"},
        {"本体/0", "除数为零"},
        {"本体/本体.设备", "除数为零"}, // a figure that is 0
        {"sqrt(0-本体)", "超出函数的定义域"},
        {"log(本体.设备)", "超出函数的定义域"},
        {"本体*0.03", ""},
        {"后续.安装*2", ""}, // resolved by the look-ahead
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.formula);
        CLombDoc doc;
        SubProject(doc, "本体")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
        zxm* reserve = SubProject(doc, "预备费", c.formula);
        SubProject(doc, "后续")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(1, 50)}));
        const CostFaults faults = doc.CalculateCosts();
        EXPECT_EQ(doc.m_arrZxm[2]->m_totals.m_nTotal, 50) << "the calculation goes on";
        if (!*c.reason) {
            EXPECT_FALSE(faults);
            EXPECT_GT(reserve->m_totals.m_nTotal, 0);
            continue;
        }
        EXPECT_EQ(reserve->m_totals.m_nTotal, 0);
        ASSERT_TRUE(faults);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->kind, CostRecordKind::kSubProject);
        EXPECT_EQ(failing->record.str(), "预备费");
        EXPECT_EQ(failing->formula.str(), c.formula);
        EXPECT_EQ(failing->reason.str(), c.reason);
    }
}

// Project items' formulas are named as items. One that names only its own name is told so; a
// sub-project left out of the calculation never has its formula evaluated.
TEST(SummaryFormulaFault, AnItemFormulaIsNamedAsAnItem) {
    const struct {
        const char* formula;
        const char* reason;
    } cases[] = {
        {"监理费*0.1", "它用到的“监理费”就是它自己，没有别的子项目或项目叫这个名称"},
        {"基础/0", "除数为零"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        CLombDoc doc;
        zxm* body = SubProject(doc, "本体");
        xm* parent = new xm(0, "架线工程");
        parent->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
        parent->m_xms.Add(FormulaItem(" 监理费 ", c.formula));
        body->m_xms.Add(parent);
        SubProject(doc, "后续")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(1, 50)}));
        const CostFaults faults = doc.CalculateCosts();
        ASSERT_TRUE(faults);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->kind, CostRecordKind::kItem);
        EXPECT_EQ(failing->record.str(), "监理费");
        EXPECT_EQ(failing->reason.str(), c.reason);
    }

    CLombDoc doc;
    SubProject(doc, "本体")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
    SubProject(doc, "不计", "((1+")->m_bExcluded = 1;
    EXPECT_FALSE(doc.CalculateCosts());
}

// Formulas that name each other in a circle have no figure: the first of them is computed with
// the later one counted as 0, and is named with the circle. A formula that uses one that cannot
// be computed is named too. A formula naming a later one that resolves is no fault.
TEST(SummaryFormulaFault, FormulasThatNameEachOtherInACircleAreNamed) {
    const struct {
        const char* what;
        bool items; // the formulas are project items' under one parent, else sub-projects'
        const char* first;
        const char* second;
        const char* failing; // "" for no fault
        const char* reason;
    } cases[] = {
        {"sub-projects in a circle", false, "静态*0.03", "本体+预备费", "预备费",
         "计算公式循环引用：预备费 → 静态 → 预备费"},
        {"sub-projects in a chain", false, "静态*0.03", "本体*2", "", ""},
        {"a sub-project after a broken one", false, "静态*0.03", "((1+", "预备费",
         "它用到的“静态”的计算公式无法计算，只能按 0 计算"},
        {"items in a circle", true, "静态*0.03", "基础+预备费", "预备费",
         "计算公式循环引用：预备费 → 静态 → 预备费"},
        {"items in a chain", true, "静态*0.03", "基础*2", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        zxm* body = SubProject(doc, "本体");
        if (c.items) {
            xm* parent = new xm(0, "架线工程");
            parent->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
            parent->m_xms.Add(FormulaItem("预备费", c.first));
            parent->m_xms.Add(FormulaItem("静态", c.second));
            body->m_xms.Add(parent);
        } else {
            body->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
            SubProject(doc, "预备费", c.first);
            SubProject(doc, "静态", c.second);
        }
        const CostFaults faults = doc.CalculateCosts();
        if (!*c.failing) {
            EXPECT_FALSE(faults);
            continue;
        }
        ASSERT_TRUE(faults);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->kind, c.items ? CostRecordKind::kItem : CostRecordKind::kSubProject);
        EXPECT_EQ(failing->record.str(), c.failing);
        EXPECT_EQ(failing->reason.str(), c.reason);
    }
}

// Only a formula that needs its own figure is refused: through the formulas it names, and the
// summed children of an object without a formula. The circle is named from the formula the
// walk meets first; of two, that one is computed with the other counted as 0.
TEST(SummaryFormulaFault, ACircleIsNamedWithItsMembersInOrder) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> subProjects; // name, formula
        const char* failing;
        const char* reason;
        std::vector<int> totals; // when they matter
    } cases[] = {
        {"two sub-projects",
         {{"A", "B+5"}, {"B", "A*2"}},
         "A",
         "计算公式循环引用：A → B → A",
         {5, 10}},
        {"three sub-projects, the last first",
         {{"C", "A+1"}, {"A", "B+5"}, {"B", "C*2"}},
         "C",
         "计算公式循环引用：C → A → B → C",
         {}},
        {"one that names itself",
         {{"SELF", "SELF+1"}},
         "SELF",
         "它用到的“SELF”就是它自己，没有别的子项目或项目叫这个名称",
         {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        for (const auto& [name, formula] : c.subProjects)
            SubProject(doc, name, formula);
        const CostFaults faults = doc.CalculateCosts();
        ASSERT_TRUE(faults);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->record.str(), c.failing);
        EXPECT_EQ(failing->reason.str(), c.reason);
        for (size_t k = 0; k < c.totals.size(); ++k)
            EXPECT_EQ(doc.m_arrZxm[int(k)]->m_totals.m_nTotal, c.totals[k]) << k;
    }
}

// Members of a circle that share a name are told apart by their places, as the warnings of
// shared names tell them: the sub-project and items above, and the row where their list holds
// the name twice, or where even that reads alike, the rows of those above.
TEST(SummaryFormulaFault, MembersOfACircleThatShareANameAreNamedByTheirPlaces) {
    const struct {
        const char* what;
        std::function<void(CLombDoc&)> make;
        const char* reason; // of the first formula
    } cases[] = {
        {"an item that names the sub-project of its name it is summed into",
         [](CLombDoc& doc) { SubProject(doc, "乙")->m_xms.Add(FormulaItem("乙", "乙+1")); },
         "计算公式循环引用：项目“乙”（子项目“乙”） → 子项目“乙” → 项目“乙”（子项目“乙”）"},
        {"two items of one name in one list",
         [](CLombDoc& doc) {
             zxm* subProject = SubProject(doc, "P");
             subProject->m_xms.Add(FormulaItem("X", "X+1"));
             subProject->m_xms.Add(FormulaItem("X", "X*2"));
         },
         "计算公式循环引用：项目“X”（子项目“P”，第 1 项） → 项目“X”（子项目“P”，第 2 项） → "
         "项目“X”（子项目“P”，第 1 项）"},
        {"two items of one name under sub-projects of one name",
         [](CLombDoc& doc) {
             SubProject(doc, "P")->m_xms.Add(FormulaItem("X", "X+1"));
             SubProject(doc, "P")->m_xms.Add(FormulaItem("X", "X*2"));
         },
         "计算公式循环引用：项目“X”（第 1 个子项目“P”） → 项目“X”（第 2 个子项目“P”） → "
         "项目“X”（第 1 个子项目“P”）"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        c.make(doc);
        const CostFaults faults = doc.CalculateCosts();
        ASSERT_TRUE(faults);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->reason.str(), c.reason);
        reference::ExpectSameAsReference([&] {
            auto again = std::make_unique<CLombDoc>();
            c.make(*again);
            return again;
        });
    }
}

// An item that names the sub-project it is summed into needs its own figure; one under a
// formula item, which its sub-project does not sum, does not, and takes the sub-project's figure.
TEST(SummaryFormulaFault, AnItemNamingItsOwnSubProject) {
    for (const bool underFormulaItem : {false, true}) {
        SCOPED_TRACE(underFormulaItem ? "under a formula item" : "summed");
        CLombDoc doc;
        zxm* body = SubProject(doc, "本体");
        body->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
        xm* reader = FormulaItem("监理费", "本体*0.1");
        if (underFormulaItem) {
            xm* parent = FormulaItem("其它", "50");
            parent->m_xms.Add(reader);
            body->m_xms.Add(parent);
        } else {
            body->m_xms.Add(reader);
        }
        const CostFaults faults = doc.CalculateCosts();
        if (underFormulaItem) {
            EXPECT_FALSE(faults) << CostFaultMessage(faults).c_str();
            EXPECT_EQ(body->m_totals.m_nTotal, 1050);
            EXPECT_EQ(reader->m_totals.m_nTotal, 105);
            continue;
        }
        ASSERT_TRUE(faults);
        const auto* failing = std::get_if<FailingSummaryFormula>(&faults.First());
        ASSERT_NE(failing, nullptr);
        EXPECT_EQ(failing->record.str(), "监理费");
        EXPECT_EQ(failing->reason.str(), "计算公式循环引用：监理费 → 本体 → 监理费");
    }
}

// Every formula without a figure is a fault of its own: after a sub-project is renamed, each
// formula that names it is, in the order of the walk, whether a sub-project's or an item's. A
// formula that the look-ahead resolves is none.
TEST(FormulaFault, EveryFormulaWithoutAFigureIsNamed) {
    CLombDoc doc;
    SubProject(doc, "本体")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
    SubProject(doc, "辅助工程")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(1, 50)}));
    SubProject(doc, "年价差", "本体.年价差+辅助设施工程.年价差");
    zxm* other = SubProject(doc, "其他费用");
    other->m_xms.Add(FormulaItem("监理费", "(本体.安装+辅助设施工程.安装)*0.022"));
    other->m_xms.Add(FormulaItem("设计费", "后续*0.01")); // resolved by the look-ahead
    other->m_xms.Add(FormulaItem("后续", "本体*2"));
    other->m_xms.Add(FormulaItem("生产准备费", "(本体.安装+辅助设施工程.安装)*0.003"));
    for (const char* name : {"基本预备费", "静态投资", "动态投资"})
        SubProject(doc, name, "本体+辅助设施工程");
    const CostFaults faults = doc.CalculateCosts();
    EXPECT_EQ(other->m_xms.GetAt(1)->m_totals.m_nTotal, 20);
    ASSERT_EQ(faults.Count(), 6u);
    std::vector<std::string> named;
    for (const CostFault& fault : faults.Kept())
        named.push_back(std::get<FailingSummaryFormula>(fault).record.str());
    EXPECT_EQ(named, std::vector<std::string>(
                         {"年价差", "监理费", "生产准备费", "基本预备费", "静态投资", "动态投资"}));
    const std::string message = CostFaultMessage(faults).str();
    EXPECT_NE(message.find("\n2. 项目“监理费”的计算公式“(本体.安装+辅助设施工程.安装)*0.022”无法计算："
                           "“辅助设施工程.安装”不是子项目或项目的名称，也不是它们的费用。\n"),
              std::string::npos) << message;
}

// Several faults: the first ones in full, in the order met, the next ones by where they are, and
// the count of all.
TEST(FormulaFault, AMessageTellsTheFirstFaultsInFullAndNamesAndCountsTheRest) {
    CostFaultWatch watch;
    for (int i = 1; i <= 20; ++i)
        watch.NoteFailing(FailingSummaryFormula{i % 2 ? CostRecordKind::kSubProject : CostRecordKind::kItem,
                                                CString(("费用" + std::to_string(i)).c_str()),
                                                "不存在*2", "原因"});
    watch.NoteFailing(FailingSummaryFormula{CostRecordKind::kSubProject, "费用1", "不存在*2", "原因"});
    std::string expected = "这次计算中有 20 处错误，按这次计算打印出的合计将是错误的：\n";
    for (int i = 1; i <= 5; ++i)
        expected += crt::Format("%d. %s“费用%d”的计算公式“不存在*2”无法计算：原因。\n", i,
                                i % 2 ? "子项目" : "项目", i);
    expected += "另有 15 处：";
    for (int i = 6; i <= 15; ++i)
        expected += crt::Format("%s%s“费用%d”", i > 6 ? "、" : "", i % 2 ? "子项目" : "项目", i);
    expected += "等。\n请逐一修改后重新计算。";
    EXPECT_EQ(CostFaultMessage(watch.Faults()).str(), expected);
}

// What the estimate holds, however long, is quoted at a readable length: a formula, the names it
// reads and the names of records and tables are cut with "…", and a circle of fee items names its
// first items and counts the rest.
TEST(FormulaFault, AMessageDoesNotGrowWithTheEstimate) {
    const std::string huge(1 << 17, 'X');
    std::string longName;
    for (int i = 0; i < 100000; ++i)
        longName += "工程";
    const struct {
        const char* what;
        std::function<void(CLombDoc&)> make;
        const char* shown; // a part the message shows
    } cases[] = {
        {"a formula of 128 KB",
         [&](CLombDoc& doc) { SubProject(doc, "预备费", ("本体*" + huge).c_str()); },
         "的计算公式“本体*XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX…”"},
        {"a long record name",
         [&](CLombDoc& doc) { SubProject(doc, longName.c_str(), "不存在*2"); },
         "子项目“工程工程工程工程工程工程工程工程工程工程工程工程工程工程工程…”"},
        {"a long fee item name and a long table name",
         [&](CLombDoc& doc) {
             qfb* table = AddTransmissionFees(doc, "RGF/JG");
             table->m_strName = longName.c_str();
             table->m_arrQf[2]->m_strName = longName.c_str();
             SubProject(doc, longName.c_str())->m_xms.Add(LeafItem(longName.c_str(), 1, {QuotaRow(10, 100)}, 1));
         },
         "中“工程工程工程工程工程工程工程工程工程工程工程工程工程工程工程…”的计算公式“RGF/JG”"},
        {"a circle of a thousand fee items",
         [&](CLombDoc& doc) {
             auto* table = new qfb(1, "循环取费");
             for (int i = 0; i < 1000; ++i)
                 FeeItem(*table, ("C" + std::to_string(i)).c_str(),
                         ("C" + std::to_string((i + 1) % 1000)).c_str());
             doc.m_arrQfb.Add(table);
             SubProject(doc, "本体")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}, 1));
         },
         "与“C1”“C2”“C3”等 999 个取费项目的计算公式循环引用"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        SubProject(doc, "本体")->m_xms.Add(LeafItem("基础", 1, {QuotaRow(10, 100)}));
        c.make(doc);
        const CostFaults faults = doc.CalculateCosts();
        ASSERT_TRUE(faults);
        const std::string message = CostFaultMessage(faults).str();
        EXPECT_LT(message.size(), 1500u);
        EXPECT_NE(message.find(c.shown), std::string::npos) << message;
    }
}

TEST(FormulaFault, TheMessagesNameTheFormulaAndTheReason) {
    EXPECT_EQ(CostFaultMessage(FailingFeeFormula{"送电线路安装工程取费", "冬雨季施工增加费",
                                                 "RGF/DECL", "导线架设", "除数为零"})
                  .str(),
              "取费表“送电线路安装工程取费”中“冬雨季施工增加费”的计算公式“RGF/DECL”用于项目“导线架设”时"
              "无法计算：除数为零。按这次计算打印出的合计将是错误的。请修改取费表或项目后重新计算。");
    EXPECT_EQ(CostFaultMessage(FailingSummaryFormula{CostRecordKind::kSubProject, "基本预备费",
                                                     "((1+", "左括号没有对应的右括号"})
                  .str(),
              "子项目“基本预备费”的计算公式“((1+”无法计算：左括号没有对应的右括号。"
              "按这次计算打印出的合计将是错误的。请修改公式后重新计算。");
    EXPECT_EQ(CostFaultMessage(FailingSummaryFormula{CostRecordKind::kItem, "监理费", "基础/0",
                                                     "除数为零"})
                  .str(),
              "项目“监理费”的计算公式“基础/0”无法计算：除数为零。"
              "按这次计算打印出的合计将是错误的。请修改公式后重新计算。");
}

} // namespace formulafaulttest
