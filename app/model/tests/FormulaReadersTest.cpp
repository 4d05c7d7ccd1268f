// The summary formulas that read a record by its name, and the question asked before records
// are deleted: the formulas that would read nothing then, the first few in full.
#include "app/model/FormulaReaders.h"
#include "app/model/LombDoc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace formulareaderstest {

// 一 架空线路本体工程 (items 工地运输, 基础工程), 二 辅助设施工程, 三 编制年价差, 四 其他费用 (items
// 项目建设管理费 with 项目法人管理费 and 招标费 below it, and 生产准备费), 五 基本预备费, 六 工程静态投资.
class FormulaReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* rows[][2] = {
            {"架空线路本体工程", ""},
            {"辅助设施工程", ""},
            {"编制年价差", "架空线路本体工程.年价差+辅助设施工程.年价差"},
            {"其他费用", ""},
            {"基本预备费", "(架空线路本体工程+辅助设施工程+其他费用)*0.03"},
            {"工程静态投资", "架空线路本体工程+辅助设施工程+编制年价差+其他费用+基本预备费"},
        };
        for (const auto& row : rows)
            doc.m_arrZxm.Add(new zxm(doc.m_nNextZxmId++, "", row[0], 0, row[1]));
        body().m_xms.Add(Item("工地运输", ""));
        body().m_xms.Add(Item("基础工程", ""));
        xm* management = Item("项目建设管理费", "");
        management->m_xms.Add(Item("项目法人管理费", "(架空线路本体工程.安装+辅助设施工程.安装)*0.017"));
        management->m_xms.Add(Item("招标费", "架空线路本体工程.安装*0.003"));
        others().m_xms.Add(management);
        others().m_xms.Add(Item("生产准备费", "工地运输*0.1"));
    }
    xm* Item(const char* name, const char* formula) {
        auto* item = new xm(doc.m_nNextXmId++, name);
        item->m_strFormula = formula;
        return item;
    }
    zxm& body() { return *doc.m_arrZxm[0]; }
    zxm& others() { return *doc.m_arrZxm[3]; }
    // "name:readsAnother" of each reader, in order.
    std::vector<std::string> Readers(const std::vector<const CObject*>& records) const {
        std::vector<std::string> readers;
        for (const FormulaReader& reader : FormulasReading(doc, records))
            readers.push_back(reader.name.str() + (reader.readsAnother ? ":another" : ""));
        return readers;
    }

    CLombDoc doc;
};

// The formulas outside the deleted records that read their names or their kinds, in the
// outline's order; those inside go with them. A name another record holds too is read there.
TEST_F(FormulaReadersTest, TheFormulasThatReadARecordAreFound) {
    EXPECT_EQ(Readers({&body()}),
              (std::vector<std::string>{"编制年价差", "项目法人管理费", "招标费", "生产准备费",
                                        "基本预备费", "工程静态投资"}));
    EXPECT_EQ(Readers({&others()}), (std::vector<std::string>{"基本预备费", "工程静态投资"}));
    EXPECT_EQ(Readers({body().m_xms.GetAt(0)}), (std::vector<std::string>{"生产准备费"}));
    EXPECT_TRUE(Readers({body().m_xms.GetAt(1)}).empty());
    doc.m_arrZxm[1]->m_xms.Add(Item("工地运输", ""));
    EXPECT_EQ(Readers({body().m_xms.GetAt(0)}), (std::vector<std::string>{"生产准备费:another"}));
    const std::vector<FormulaReader> readers = FormulasReading(doc, {&body()});
    ASSERT_EQ(readers.size(), 6u);
    EXPECT_EQ(readers[1].kind, CostRecordKind::kItem);
    EXPECT_EQ(readers[1].place, (std::vector<CString>{"其他费用", "项目建设管理费"}));
    EXPECT_EQ(readers[1].formula, CString("(架空线路本体工程.安装+辅助设施工程.安装)*0.017"));
    EXPECT_EQ(readers[3].name, CString("生产准备费"));
    EXPECT_TRUE(readers[3].readsAnother);
}

// The question names the formulas that would read nothing, the first five in full and the count
// of the others, and the count of those that would read another record of the same name.
TEST_F(FormulaReadersTest, TheQuestionNamesTheFormulasThatWouldReadNothing) {
    const CString question = "请确认：真的删除当前行吗？";
    EXPECT_EQ(DeleteQuestion(FormulasReading(doc, {body().m_xms.GetAt(1)}), question), question);
    doc.m_arrZxm[2]->m_xms.Add(Item("工地运输", ""));
    EXPECT_EQ(DeleteQuestion(FormulasReading(doc, {&body()}), question),
              CString("删除后，下列 5 个公式读取的子项目或项目就不存在了，计算时这些公式计为 0：\n"
                      "子项目“编制年价差”：架空线路本体工程.年价差+辅助设施工程.年价差\n"
                      "项目“项目法人管理费”（其他费用／项目建设管理费）："
                      "(架空线路本体工程.安装+辅助设施工程.安装)*0.017\n"
                      "项目“招标费”（其他费用／项目建设管理费）：架空线路本体工程.安装*0.003\n"
                      "子项目“基本预备费”：(架空线路本体工程+辅助设施工程+其他费用)*0.03\n"
                      "子项目“工程静态投资”：架空线路本体工程+辅助设施工程+编制年价差+其他费用+"
                      "基本预备费\n"
                      "有 1 个公式读取的名称还有其他同名的子项目或项目，删除后改为读取它们。\n"
                      "请确认：真的删除当前行吗？"));
    for (int i = 0; i < 3; ++i)
        others().m_xms.Add(Item("勘察设计费", "架空线路本体工程.安装*0.045"));
    const CString asked = DeleteQuestion(FormulasReading(doc, {&body()}), question);
    EXPECT_NE(asked.Find("下列 8 个公式"), -1);
    EXPECT_NE(asked.Find("项目“勘察设计费”（其他费用）：架空线路本体工程.安装*0.045\n另有 3 个公式。\n"),
              -1);
    EXPECT_EQ(asked.Find("子项目“基本预备费”"), -1);
}

} // namespace formulareaderstest
