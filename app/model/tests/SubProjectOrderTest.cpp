// The order of the sub-projects the printed total depends on: sub-projects appended to the list
// stand before the one that sums the others, 序号 follow their places, and an edit that makes
// another sub-project the last one says so.
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/model/SubProjectOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace subprojectordertest {

// 一 架空线路本体工程, 二 辅助设施工程, 三 编制年价差 (a formula over the first two's kinds), 四
// 基本预备费 (3% of their sum) and 五 工程静态投资 (their sum).
class SubProjectOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* rows[][3] = {
            {"一", "架空线路本体工程", ""},
            {"二", "辅助设施工程", ""},
            {"三", "编制年价差", "架空线路本体工程.年价差+辅助设施工程.年价差"},
            {"四", "基本预备费", "(架空线路本体工程+辅助设施工程)*0.03"},
            {"五", "工程静态投资", "架空线路本体工程+辅助设施工程+编制年价差+基本预备费"},
        };
        for (const auto& row : rows)
            doc.m_arrZxm.Add(new zxm(doc.m_nNextZxmId++, row[0], row[1], 0, row[2]));
    }
    std::vector<std::string> Codes() const {
        std::vector<std::string> codes;
        for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
            codes.push_back(doc.m_arrZxm[i]->m_strSeq.str());
        return codes;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
            names.push_back(doc.m_arrZxm[i]->m_strName.str());
        return names;
    }

    CLombDoc doc;
};

TEST_F(SubProjectOrderTest, OnlyASumOfOtherSubProjectsSumsTheOthers) {
    zxm& total = *doc.m_arrZxm[4];
    const struct {
        const char* formula;
        bool sums;
    } cases[] = {
        {"架空线路本体工程+辅助设施工程+编制年价差+基本预备费", true},
        {" ( 架空线路本体工程 + 辅助设施工程 ) + 基本预备费", true},
        {"架空线路本体工程+辅助设施工程", true},
        {"架空线路本体工程", false},                       // one term is no sum
        {"(架空线路本体工程+辅助设施工程)*0.03", false},    // a share of a sum
        {"架空线路本体工程.安装+辅助设施工程.安装", false}, // kinds, not totals
        {"架空线路本体工程-辅助设施工程", false},
        {"架空线路本体工程+其他费用", false},               // a name no sub-project has
        {"架空线路本体工程++辅助设施工程", false},
        {"架空线路本体工程+工程静态投资", false},           // its own name
        {"", false},
    };
    for (const auto& c : cases) {
        total.m_strFormula = c.formula;
        EXPECT_EQ(SumsOtherSubProjects(doc, total), c.sums) << c.formula;
    }
}

// Copies dropped below the last row go before 工程静态投资, and without a sub-project that sums
// the others after the last; the list's own rows dragged there move there.
TEST_F(SubProjectOrderTest, SubProjectsAppendedStandBeforeTheOneThatSumsTheOthers) {
    EXPECT_EQ(AppendedSubProjectPlace(doc), 4);
    OwnedRows<zxm> dropped;
    dropped.Add(new zxm(90, "二", "外来工程", 0, ""));
    ArrivingWork arriving(doc, &doc);
    const RowDrop copied = DropSubProjects(doc, dropped, kDropBelowLastRow, nullptr, &arriving);
    EXPECT_EQ(copied.first, 4);
    EXPECT_EQ(doc.m_arrZxm[4]->m_strName, CString("外来工程"));
    EXPECT_EQ(doc.m_arrZxm[5]->m_strName, CString("工程静态投资"));

    const RowBlockDrag own{&doc, 0, 0};
    const RowDrop moved = DropSubProjects(doc, dropped, kDropBelowLastRow, &own, &arriving);
    EXPECT_EQ(moved.first, 5);
    EXPECT_EQ(doc.m_arrZxm[5]->m_strName, CString("架空线路本体工程"));
    DestroyAllRows(dropped);

    doc.m_arrZxm[4]->m_strFormula = "1000";
    EXPECT_EQ(AppendedSubProjectPlace(doc), doc.m_arrZxm.GetSize());
}

// 序号 that number the sub-projects by their places do so again after an edit (here a copy of
// 三 dropped before the third, then the fourth moved down), in each of the numberings the system
// offers; others stay, but a sub-project that came in gives up a 序号 another one holds.
TEST_F(SubProjectOrderTest, CodesFollowTheirPlaces) {
    const struct {
        std::vector<const char*> before;
        std::vector<std::string> after;
    } cases[] = {
        {{"一", "二", "三", "四", "五"}, {"一", "二", "三", "四", "五", "六"}},
        {{"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5", "6"}},
        {{"(1)", "(2)", "(3)", "(4)", "(5)"}, {"(1)", "(2)", "(3)", "(4)", "(5)", "(6)"}},
        {{"一", "二", "三", "四", ""}, {"一", "二", "", "四", "三", ""}},
        {{"甲", "乙", "丙", "丁", "戊"}, {"甲", "乙", "三", "丁", "丙", "戊"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before[0]);
        for (int i = 0; i < 5; ++i)
            doc.m_arrZxm[i]->m_strSeq = c.before[size_t(i)];
        const std::vector<std::string> names = Names();
        const SubProjectListEdit edit(doc);
        InsertRowAt(doc.m_arrZxm, 2, new zxm(doc.m_nNextZxmId++, "三", "编制年价差(复制)", 0, ""));
        MoveSubProject(doc, 3, 4);
        edit.Finish(doc);
        EXPECT_EQ(Codes(), c.after);
        // The list as it was for the next case.
        DeleteSubProject(doc, 2);
        MoveSubProject(doc, 3, 2);
        ASSERT_EQ(Names(), names);
    }
}

TEST_F(SubProjectOrderTest, ChineseNumeralsNumberPastTen) {
    for (int i = 5; i < 22; ++i)
        InsertNewSubProject(doc, i);
    for (int i = 0; i < 5; ++i)
        doc.m_arrZxm[i]->m_strSeq.Empty();
    doc.m_arrZxm[0]->m_strSeq = "一";
    {
        // Empty 序号 number nothing.
        const SubProjectListEdit edit(doc);
        InsertNewSubProject(doc, 0);
        EXPECT_TRUE(edit.Finish(doc).empty());
        DeleteSubProject(doc, 0);
    }
    const char* numerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一",
                              "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九",
                              "二十", "二十一", "二十二"};
    for (int i = 0; i < 22; ++i)
        doc.m_arrZxm[i]->m_strSeq = numerals[i];
    const SubProjectListEdit edit(doc);
    InsertNewSubProject(doc, 0);
    EXPECT_EQ(edit.Finish(doc).size(), 23u);
    const std::vector<std::string> codes = Codes();
    EXPECT_EQ(codes[0], "一");
    EXPECT_EQ(codes[10], "十一");
    EXPECT_EQ(codes[19], "二十");
    EXPECT_EQ(codes[22], "二十三");
}

// Another sub-project last after the edit is told, by its 序号 and name and the one before it;
// the same one last, or none, is not.
TEST_F(SubProjectOrderTest, AnotherLastSubProjectIsTold) {
    {
        const SubProjectListEdit edit(doc);
        MoveSubProject(doc, 0, 1);
        edit.Finish(doc);
        EXPECT_TRUE(edit.LastChangedText(doc).IsEmpty());
    }
    const SubProjectListEdit edit(doc);
    MoveSubProject(doc, 3, 4);
    edit.Finish(doc);
    EXPECT_EQ(edit.LastChangedText(doc),
              CString("最后一个子项目现在是“五、基本预备费”，报表中的工程总投资（及各子项目所占的比例）"
                      "取自最后一个子项目，因此现在取自它，不再取自“五、工程静态投资”。"));
    const SubProjectListEdit emptied(doc);
    DeleteAllSubProjects(doc);
    EXPECT_TRUE(emptied.LastChangedText(doc).IsEmpty());
}

} // namespace subprojectordertest
