// The sub-projects no total counts: those whose figures reach the last sub-project's total through
// no chain of formulas and sums.
#include "CalcFixtures.h"

#include "app/model/UncountedSubProjects.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace uncounted_sub_projects_test {

// The sample's shape: 一 the body and 二 the auxiliary works with their items, 三 a formula over
// their kinds, 四 the other costs summing items whose formulas read the first two, 五 3 % of 一,
// 二 and 四, and 六 the sum of all five.
void FillLikeTheSample(CLombDoc& doc) {
    const char* rows[][3] = {
        {"一", "架空线路本体工程", ""},
        {"二", "辅助设施工程", ""},
        {"三", "编制年价差", "架空线路本体工程.年价差+辅助设施工程.年价差"},
        {"四", "其他费用", ""},
        {"五", "基本预备费", "(架空线路本体工程+辅助设施工程+其他费用)*0.03"},
        {"六", "工程静态投资", "架空线路本体工程+辅助设施工程+编制年价差+其他费用+基本预备费"},
    };
    for (const auto& row : rows)
        SubProject(doc, row[1], row[2])->m_strSeq = row[0];
    doc.m_arrZxm[0]->m_xms.Add(LeafItem("工地运输", 1, {QuotaRow(1, 500)}));
    doc.m_arrZxm[1]->m_xms.Add(LeafItem("排水沟", 1, {QuotaRow(1, 300)}));
    xms& costs = doc.m_arrZxm[3]->m_xms;
    costs.Add(FormulaItem("项目法人管理费", "(架空线路本体工程.安装+辅助设施工程.安装)*0.017"));
    costs.Add(FormulaItem("生产准备费", "架空线路本体工程.安装*0.003"));
}

// A sub-project without 序号 put in before entry `at`.
zxm& Added(CLombDoc& doc, const char* name, int at) {
    auto* added = new zxm(doc.m_nNextZxmId++, "", name, 0, "");
    doc.m_arrZxm.InsertAt(at, added);
    return *added;
}

std::vector<std::string> Named(const UncountedSubProjects& found) {
    std::vector<std::string> names;
    for (const UncountedSubProject& one : found.list)
        names.push_back(one.name.str());
    return names;
}

// Each sub-project but the last and those left out of the calculation is named when no chain of
// reads leads to it from the last one's total: formulas read what they name, sums their items.
TEST(UncountedSubProjects, ASubProjectNoChainOfReadsReachesFromTheLastIsNamed) {
    using Doc = CLombDoc;
    const struct {
        const char* what;
        std::function<void(Doc&)> edit;
        std::vector<std::string> named;
    } cases[] = {
        {"the estimate as it stands", [](Doc&) {}, {}},
        {"a copy placed before the total",
         [](Doc& doc) { Added(doc, "辅助设施工程(复制)", 5); },
         {"辅助设施工程(复制)"}},
        {"a new one, and one left out of the calculation, placed before the total",
         [](Doc& doc) {
             Added(doc, "新建扩大单位工程", 5);
             Added(doc, "备忘", 5).m_bExcluded = 1;
         },
         {"新建扩大单位工程"}},
        {"the total's formula no longer reading 三",
         [](Doc& doc) {
             doc.m_arrZxm[5]->m_strFormula = "架空线路本体工程+辅助设施工程+其他费用+基本预备费";
         },
         {"三、编制年价差"}},
        {"the total reading 五 alone, which reads 一, 二 and 四",
         [](Doc& doc) { doc.m_arrZxm[5]->m_strFormula = "基本预备费"; },
         {"三、编制年价差"}},
        {"the total reading the other costs, whose items read 一 and 二",
         [](Doc& doc) { doc.m_arrZxm[5]->m_strFormula = "其他费用*2"; },
         {"三、编制年价差", "五、基本预备费"}},
        {"the same, with the item that reads 二 not summed into them",
         [](Doc& doc) {
             doc.m_arrZxm[5]->m_strFormula = "其他费用*2";
             doc.m_arrZxm[3]->m_xms.GetAt(0)->m_bNoRollUp = 1;
         },
         {"二、辅助设施工程", "三、编制年价差", "五、基本预备费"}},
        {"the same, the other costs computed by a formula of their own",
         [](Doc& doc) {
             doc.m_arrZxm[5]->m_strFormula = "其他费用*2";
             doc.m_arrZxm[3]->m_strFormula = "1000";
         },
         {"一、架空线路本体工程", "二、辅助设施工程", "三、编制年价差", "五、基本预备费"}},
        {"the total and 三 left out of the calculation",
         [](Doc& doc) {
             doc.m_arrZxm[5]->m_bExcluded = 1;
             doc.m_arrZxm[2]->m_bExcluded = 1;
         },
         {"一、架空线路本体工程", "二、辅助设施工程", "四、其他费用", "五、基本预备费"}},
        {"a total whose formula does not compile",
         [](Doc& doc) { doc.m_arrZxm[5]->m_strFormula += ")"; },
         {"一、架空线路本体工程", "二、辅助设施工程", "三、编制年价差", "四、其他费用",
          "五、基本预备费"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        FillLikeTheSample(doc);
        c.edit(doc);
        const UncountedSubProjects found = FindUncountedSubProjects(doc);
        EXPECT_EQ(Named(found), c.named);
        EXPECT_EQ(found.total, CString("六、工程静态投资"));
    }
    // A single sub-project is the total itself.
    CLombDoc single;
    SubProject(single, "工程静态投资", "1000");
    EXPECT_TRUE(FindUncountedSubProjects(single).list.empty());
}

// The warning names each sub-project (the first ten, the others counted), the total that leaves
// them out and why; an edit's notice names only those it left uncounted, once.
TEST(UncountedSubProjects, TheWarningAndAnEditsNoticeNameThemAndTheTotal) {
    CLombDoc doc;
    FillLikeTheSample(doc);
    const std::string why = "没有计算公式把它算进最后一个子项目“六、工程静态投资”，而报表中的工程总投资"
                            "取自最后一个子项目，因此不含它";
    const std::string whatToDo = "要计入，请在最后一个子项目的计算公式中用到它；不应计入的子项目，"
                                 "请勾选它的“此项不参与计算”。";
    EXPECT_TRUE(UncountedSubProjectsWarning(FindUncountedSubProjects(doc)).IsEmpty());

    UncountedSubProjectsBefore before(doc);
    Added(doc, "辅助设施工程(复制)", 5);
    const UncountedSubProjects made = before.MadeBy(doc);
    ASSERT_EQ(made.list.size(), 1u);
    EXPECT_EQ(UncountedSubProjectText(made, made.list[0]).str(),
              "子项目“辅助设施工程(复制)”没有计入工程总投资：" + why);
    EXPECT_EQ(UncountedSubProjectsNoticeText(made).str(),
              "这样改动后，子项目“辅助设施工程(复制)”没有计入工程总投资：" + why + "。" + whatToDo);

    // The next edit tells only what it made.
    before = UncountedSubProjectsBefore(doc);
    doc.m_arrZxm[6]->m_strSeq = "七";
    EXPECT_TRUE(UncountedSubProjectsNoticeText(before.MadeBy(doc)).IsEmpty());
    for (int i = 1; i <= 11; ++i)
        Added(doc, ("F" + std::to_string(i)).c_str(), 6);
    const std::string several = UncountedSubProjectsNoticeText(before.MadeBy(doc)).str();
    EXPECT_EQ(several.rfind("这样改动后，有 11 个子项目没有计入工程总投资：\n1. 子项目“F11”；\n", 0), 0u)
        << several;
    EXPECT_NE(several.find("\n10. 子项目“F2”；\n另有 1 个。\n没有计算公式把它们算进最后一个子项目"
                           "“七、工程静态投资”"),
              std::string::npos)
        << several;
    EXPECT_EQ(several.find("辅助设施工程(复制)"), std::string::npos) << several;

    const std::string warning = UncountedSubProjectsWarning(FindUncountedSubProjects(doc)).str();
    EXPECT_EQ(warning.rfind("有 12 个子项目没有计入工程总投资：\n1. 子项目“辅助设施工程(复制)”；", 0), 0u)
        << warning;
}

} // namespace uncounted_sub_projects_test
