#include "CalcFixtures.h"

#include "app/model/SharedNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace shared_names_test {

// What a read says, in the warning's words.
std::vector<std::string> Texts(const std::vector<SharedNameRead>& reads) {
    std::vector<std::string> texts;
    for (const SharedNameRead& read : reads)
        texts.push_back(SharedNameReadText(read).str());
    return texts;
}

// Each formula that reads a name several objects hold is found with the object the calculation
// reads for it, named by where it stands; a name one object holds, or a formula the calculation
// leaves out, gives none.
TEST(SharedNames, EachReadOfANameSeveralObjectsHoldIsFoundWithTheObjectItReads) {
    const struct {
        const char* what;
        std::function<void(CLombDoc&)> make;
        std::vector<std::string> told;
    } cases[] = {
        {"an item of the body and one added under the auxiliary works, read by the other costs",
         [](CLombDoc& doc) {
             SubProject(doc, "架空线路本体工程")->m_xms.Add(LeafItem("工地运输", 1, {QuotaRow(1, 500)}));
             SubProject(doc, "辅助设施工程")->m_xms.Add(new xm(0, "工地运输"));
             SubProject(doc, "其他费用")->m_xms.Add(FormulaItem("生产准备费", "工地运输*0.1"));
         },
         {"项目“生产准备费”（子项目“其他费用”）的计算公式“工地运输*0.1”用到的“工地运输”有 2 "
          "个子项目或项目叫这个名称，用的是项目“工地运输”（子项目“辅助设施工程”）"}},
        {"two items of one list after the formula, and a kind of the name",
         [](CLombDoc& doc) {
             SubProject(doc, "读", "X.安装+1");
             xm* parent = new xm(0, "分部");
             parent->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 10)}));
             parent->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 20)}));
             SubProject(doc, "P")->m_xms.Add(parent);
         },
         {"子项目“读”的计算公式“X.安装+1”用到的“X.安装”有 2 个子项目或项目叫这个名称，用的是"
          "项目“X”（子项目“P”／“分部”，第 1 项）"}},
        {"two sub-projects of one name, and an object named like the other's kind",
         [](CLombDoc& doc) {
             SubProject(doc, "A", "1");
             SubProject(doc, "A", "2");
             SubProject(doc, "B")->m_xms.Add(FormulaItem("A.安装", "3"));
             SubProject(doc, "合计", "A+A.安装");
         },
         {"子项目“合计”的计算公式“A+A.安装”用到的“A”有 2 个子项目或项目叫这个名称，用的是子项目“A”"
          "（第 2 个子项目）",
          "子项目“合计”的计算公式“A+A.安装”用到的“A.安装”有 3 个子项目或项目叫这个名称，用的是"
          "项目“A.安装”（子项目“B”）"}},
        {"a name only one object holds, and a formula of a sub-project left out",
         [](CLombDoc& doc) {
             SubProject(doc, "A", "1");
             SubProject(doc, "X")->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 10)}));
             SubProject(doc, "不计", "X+A")->m_bExcluded = 1;
             SubProject(doc, "合计", "A*2");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        c.make(doc);
        EXPECT_EQ(Texts(FindSharedNameReads(doc)), c.told);
    }
}

// The figure a formula gives is the figure of the object the warning names.
TEST(SharedNames, TheObjectNamedIsTheOneTheCalculationReads) {
    CLombDoc doc;
    SubProject(doc, "本体")->m_xms.Add(LeafItem("工地运输", 1, {QuotaRow(1, 500)}));
    xm* added = LeafItem("工地运输", 1, {QuotaRow(1, 70)});
    SubProject(doc, "辅助")->m_xms.Add(added);
    xm* reader = FormulaItem("生产准备费", "工地运输*0.1");
    SubProject(doc, "其他费用")->m_xms.Add(reader);
    EXPECT_FALSE(doc.CalculateCosts());
    const std::vector<SharedNameRead> reads = FindSharedNameReads(doc);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].readerObject, reader);
    EXPECT_EQ(reads[0].readObject, added);
    EXPECT_EQ(reader->m_totals.m_nTotal, 7);
}

// One read is told in a sentence; several are numbered, the first ten named and the rest
// counted; each ends with how a formula chooses.
TEST(SharedNames, TheWarningNamesTheFirstTenAndCountsTheRest) {
    CLombDoc doc;
    zxm* held = SubProject(doc, "P");
    held->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 10)}));
    held->m_xms.Add(LeafItem("X", 1, {QuotaRow(1, 20)}));
    zxm* readers = SubProject(doc, "读");
    for (int i = 1; i <= 12; ++i)
        readers->m_xms.Add(FormulaItem(("F" + std::to_string(i)).c_str(), "X*2"));
    const std::string rule = "同名时，公式用按计算顺序在它之前算完的最后一个，之前没有时用它之后的"
                             "第一个。要用另一个，请给它们改用不同的名称。";
    std::vector<SharedNameRead> reads = FindSharedNameReads(doc);
    ASSERT_EQ(reads.size(), 12u);
    EXPECT_EQ(SharedNameWarning({reads[0]}).str(), SharedNameReadText(reads[0]).str() + "。" + rule);
    const std::string several = SharedNameWarning(reads).str();
    EXPECT_EQ(several.rfind("有 12 处计算公式用到的名称有几个子项目或项目同名：\n1. 项目“F1”", 0), 0u)
        << several;
    EXPECT_NE(several.find("\n10. 项目“F10”"), std::string::npos);
    EXPECT_EQ(several.find("F11"), std::string::npos);
    EXPECT_NE(several.find("\n另有 2 处。\n" + rule), std::string::npos) << several;
    EXPECT_TRUE(SharedNameWarning({}).IsEmpty());
}

// An edit makes the reads that are new, or read another object than before; reads it leaves as
// they were, a sub-project moved with its ids included, are not told again.
TEST(SharedNames, AnEditMakesTheReadsThatAreNewOrReadAnotherObject) {
    auto estimate = [](CLombDoc& doc) {
        SubProject(doc, "本体")->m_xms.Add(LeafItem("工地运输", 1, {QuotaRow(1, 500)}));
        SubProject(doc, "辅助");
        SubProject(doc, "其他费用")->m_xms.Add(FormulaItem("生产准备费", "工地运输*0.1"));
        SubProject(doc, "预备费", "本体*0.03");
    };
    const struct {
        const char* what;
        std::function<void(CLombDoc&)> edit;
        size_t made;
    } cases[] = {
        {"nothing", [](CLombDoc&) {}, 0},
        {"a second 工地运输 under 辅助",
         [](CLombDoc& doc) { doc.m_arrZxm[1]->m_xms.Add(new xm(1, "工地运输")); }, 1},
        {"another name under 辅助",
         [](CLombDoc& doc) { doc.m_arrZxm[1]->m_xms.Add(new xm(1, "工地运费")); }, 0},
        {"a second 本体, after 预备费",
         [](CLombDoc& doc) { SubProject(doc, "本体"); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLombDoc doc;
        estimate(doc);
        const SharedNameReadsBefore before(doc);
        c.edit(doc);
        EXPECT_EQ(before.MadeBy(doc).size(), c.made);
    }

    // Shared already: moving 预备费 first changes nothing the formula reads; a third 工地运输
    // before the formula in its own list makes it read that one.
    CLombDoc doc;
    estimate(doc);
    doc.m_arrZxm[1]->m_xms.Add(new xm(1, "工地运输"));
    SharedNameReadsBefore before(doc);
    zxm* moved = doc.m_arrZxm[3];
    doc.m_arrZxm.RemoveAt(3);
    doc.m_arrZxm.InsertAt(0, moved);
    EXPECT_TRUE(before.MadeBy(doc).empty());
    before = SharedNameReadsBefore(doc);
    xm* third = new xm(2, "工地运输");
    doc.m_arrZxm[3]->m_xms.m_arrXm.InsertAt(0, third);
    std::vector<SharedNameRead> made = before.MadeBy(doc);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].readObject, third);
    EXPECT_EQ(SharedNameNoticeText(made).str().rfind("这样改动后，项目“生产准备费”", 0), 0u);
}

} // namespace shared_names_test
