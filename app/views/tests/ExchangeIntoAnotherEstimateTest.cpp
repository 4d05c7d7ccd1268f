// Exchange files of the sample read into an estimate whose tables stand elsewhere (fee tables
// swapped, material tables and terrain rows reversed, every link following its table). A file
// carries its tables' numbers alone: the fee and material tables cannot be told and are cleared,
// named in one message; the built-in terrain rows are found by their names; the estimate's own
// records keep their figures.
#include "ViewsTestSupport.h"

#include "app/model/tests/RearrangedTables.h"
#include "app/views/SummaryBudgetFile.h"
#include "app/views/UnitBudgetFile.h"
#include "app/views/ViewsIds.h"

#include <map>
#include <string>
#include <vector>

using namespace viewstest;

namespace exchangeintoanothertest {

// What a cleared fee or material table link holds.
constexpr int kNoTable = -1;

constexpr const char* kFromFile =
    "交换文件只记有所用表的编号，没有表名，下列引用对应不到本文档的表，已清除，"
    "计算时不再计入，请重新选择：";

// Each item's total, all levels, by item.
void CollectTotals(const xms& items, std::map<const xm*, int>& totals) {
    for (int i = 0; i < items.GetSize(); ++i) {
        totals[items.GetAt(i)] = items.GetAt(i)->m_totals.m_nTotal;
        CollectTotals(items.GetAt(i)->m_xms, totals);
    }
}

class ExchangeIntoAnotherEstimateTest : public SubProjectViewTest {
protected:
    std::unique_ptr<CLombDoc> MakeDocument() override {
        std::unique_ptr<CLombDoc> rearranged = LoadSample();
        rearranged::RearrangeTables(*rearranged);
        return rearranged;
    }
    void SetUp() override {
        SubProjectViewTest::SetUp();
        sample = LoadSample();
        sample->CalculateCosts();
        doc->CalculateCosts();
        for (int k = 0; k < doc->m_arrZxm.GetSize(); ++k)
            subProjectTotals.emplace_back(doc->m_arrZxm[k], doc->m_arrZxm[k]->m_totals.m_nTotal);
        // The items of the two sub-projects priced by their tables; the others' formulas read
        // the sub-projects' figures.
        for (int k = 0; k < 2; ++k)
            CollectTotals(doc->m_arrZxm[k]->m_xms, itemTotals);
    }
    // The estimate's own records have the figures they had.
    void ExpectOwnFiguresKept(bool subProjectsToo) {
        doc->CalculateCosts();
        for (const auto& [item, total] : itemTotals)
            EXPECT_EQ(item->m_totals.m_nTotal, total) << item->m_strName.str();
        if (!subProjectsToo)
            return;
        for (const auto& [subProject, total] : subProjectTotals)
            EXPECT_EQ(subProject->m_totals.m_nTotal, total) << subProject->m_strName.str();
    }
    // The quota rows of the copy name the rows of the source's terrain rows' names, and adjust
    // as the source's did.
    void ExpectTerrainRowsKept(const xm& copy, const xm& source) {
        ASSERT_EQ(copy.m_arrDe.GetSize(), source.m_arrDe.GetSize());
        for (int r = 0; r < source.m_arrDe.GetSize(); ++r) {
            const int home = source.m_arrDe[r]->m_nTerrainRow;
            const int there = copy.m_arrDe[r]->m_nTerrainRow;
            ASSERT_GT(home, 0);
            ASSERT_GT(there, 0);
            EXPECT_EQ(doc->m_dxxsb.m_arrDxxs[there - 1]->m_strName,
                      sample->m_dxxsb.m_arrDxxs[home - 1]->m_strName);
        }
        EXPECT_EQ(copy.m_totals.m_nTerrainLabour, source.m_totals.m_nTerrainLabour);
        EXPECT_EQ(copy.m_totals.m_nTerrainMachine, source.m_totals.m_nTerrainMachine);
        for (int i = 0; i < source.m_xms.GetSize(); ++i)
            ExpectTerrainRowsKept(*copy.m_xms.GetAt(i), *source.m_xms.GetAt(i));
    }

    std::unique_ptr<CLombDoc> sample;
    std::vector<std::pair<const zxm*, int>> subProjectTotals;
    std::map<const xm*, int> itemTotals;
};

// An item's "*.dys" read into the sub-project's list, whose 序号 go on numbering the items by
// their places.
TEST_F(ExchangeIntoAnotherEstimateTest, AnItemsFileClearsItsTablesAndKeepsItsTerrainRows) {
    const xm& source = *sample->m_arrZxm[0]->m_xms.GetAt(2);
    ASSERT_EQ(source.m_strName, CString("基础工程"));
    const std::string path = PathOf("item.dys");
    WriteUnitBudgetFile(path.c_str(), const_cast<xm&>(source));
    zxm& subProject = *doc->m_arrZxm[0];
    Open(&subProject);
    const int items = subProject.m_xms.GetSize();
    Exchange(ID_REC_IMPORT, path, 1);
    ASSERT_EQ(subProject.m_xms.GetSize(), items + 1);
    const xm* imported = nullptr;
    for (int i = 0; i < subProject.m_xms.GetSize(); ++i)
        if (!itemTotals.count(subProject.m_xms.GetAt(i)))
            imported = subProject.m_xms.GetAt(i);
    ASSERT_NE(imported, nullptr);
    for (int i = 0; i < subProject.m_xms.GetSize(); ++i)
        EXPECT_EQ(subProject.m_xms.GetAt(i)->m_strSeq.str(), std::to_string(i + 1));
    const xm& copy = *imported;
    EXPECT_EQ(copy.m_strName, CString("基础工程(导入)"));
    EXPECT_EQ(copy.m_nQfbId, kNoTable);
    EXPECT_EQ(copy.m_nClbId, kNoTable);
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text, std::string(kFromFile) +
                                                 "\n取费方案（编号1）：项目“基础工程(导入)”"
                                                 "\n装材表（编号1）：项目“基础工程(导入)”");
    ExpectOwnFiguresKept(false);
    ExpectTerrainRowsKept(copy, source);
}

// A sub-project's "*.zys" read beside the view's sub-project, the last: it goes where appended
// sub-projects go, before the one that sums the others, and keeps out of the summary formulas,
// which go on reading the estimate's own sub-projects. So that total leaves it out: once the
// program is idle, that is told.
TEST_F(ExchangeIntoAnotherEstimateTest, ASubProjectsFileClearsItsTablesAndLeavesTheSummaryAlone) {
    const zxm& source = *sample->m_arrZxm[1];
    const std::string path = PathOf("sub.zys");
    WriteSummaryBudgetFile(path.c_str(), {const_cast<zxm*>(&source)});
    zxm* last = doc->m_arrZxm[doc->m_arrZxm.GetSize() - 1];
    Open(last);
    Exchange(ID_REC_IMPORT, path, 0);
    ASSERT_EQ(doc->m_arrZxm.GetSize(), int(subProjectTotals.size()) + 1);
    EXPECT_EQ(doc->m_arrZxm[doc->m_arrZxm.GetSize() - 1], last);
    const zxm& copy = *doc->m_arrZxm[doc->m_arrZxm.GetSize() - 2];
    EXPECT_EQ(copy.m_strName, source.m_strName + "(导入)");
    for (int i = 0; i < copy.m_xms.GetSize(); ++i)
        EXPECT_EQ(copy.m_xms.GetAt(i)->m_nQfbId, kNoTable) << i;
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_EQ(driver.MessageBoxes()[0].text,
              std::string(kFromFile) +
                  "\n取费方案（编号2）：项目“尖峰及基面开方”、“护坡及挡土墙”、“排水沟”等4个");
    driver.Idle();
    ASSERT_EQ(driver.MessageBoxes().size(), 2u);
    EXPECT_EQ(driver.MessageBoxes()[1].text.rfind(
                  "这样改动后，子项目“六、辅助设施工程(导入)”没有计入工程总投资：没有计算公式把它算进"
                  "最后一个子项目“七、工程静态投资”",
                  0),
              0u)
        << driver.MessageBoxes()[1].text;
    ExpectOwnFiguresKept(true);
    for (int i = 0; i < copy.m_xms.GetSize(); ++i)
        ExpectTerrainRowsKept(*copy.m_xms.GetAt(i), *source.m_xms.GetAt(i));
}

} // namespace exchangeintoanothertest
