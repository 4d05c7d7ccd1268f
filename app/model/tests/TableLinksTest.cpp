// Links to tables by number, and work that moves between estimates: each link follows the name
// of the table it names, a link without a match is cleared and told, and a record that comes in
// takes a name the estimate does not hold yet.
#include "app/model/LombDoc.h"
#include "app/model/ProjectLists.h"
#include "app/model/TableLinks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tablelinkstest {

// The built-in terrain rows, then the extra rows named.
void FillTerrain(dxxsb& terrain, bool reversed, std::vector<const char*> extra) {
    const auto& builtIn = BuiltInTerrainRows();
    for (int i = 0; i < kBuiltInTerrainRowCount; ++i) {
        const BuiltInTerrainRow& row = builtIn[size_t(reversed ? kBuiltInTerrainRowCount - 1 - i : i)];
        terrain.AddRow(row.no, row.name, row.increases)->m_fAdjustCoef = float(i);
    }
    for (const char* name : extra)
        terrain.AddRow("", name, {});
}

// The estimate the work comes from: fee tables 1 "甲取费" and 2 "乙取费", material tables 1 "塔材"
// and 2 "导线", the built-in terrain rows and row 12 "河网跨越". Item "架线" uses 甲取费 and 塔材;
// its rows name the built-in row 5 (基础工程), row 12, none and a row the table does not have; its
// sub-item "导线架设" uses 乙取费, 导线 and rate scheme 1.
class TableLinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.m_arrQfb.Add(new qfb(1, "甲取费"));
        source.m_arrQfb.Add(new qfb(2, "乙取费"));
        source.m_arrClb.Add(new clb(1, "塔材"));
        source.m_arrClb.Add(new clb(2, "导线"));
        FillTerrain(source.m_dxxsb, false, {"河网跨越"});
        // The target holds the same names elsewhere: its built-in rows reversed, no "塔材" and
        // another row 12.
        target.m_arrQfb.Add(new qfb(1, "乙取费"));
        target.m_arrQfb.Add(new qfb(2, "丙取费"));
        target.m_arrQfb.Add(new qfb(3, " 甲取费"));
        target.m_arrClb.Add(new clb(1, "导线"));
        FillTerrain(target.m_dxxsb, true, {"其它"});

        item.m_nQfbId = 1;
        item.m_nClbId = 1;
        for (int terrain : {5, 12, 0, 99}) {
            item.m_arrDe.Add(new de(item.m_arrDe.GetSize() + 1, "YX", "row"));
            item.m_arrDe[item.m_arrDe.GetSize() - 1]->m_nTerrainRow = terrain;
        }
        auto* sub = new xm(2, "导线架设");
        sub->m_nQfbId = 2;
        sub->m_nClbId = 2;
        sub->m_nRateScheme = 1;
        item.m_xms.Add(sub);
    }
    std::vector<int> Links() const {
        const xm& sub = *item.m_xms.GetAt(0);
        std::vector<int> links = {item.m_nQfbId, item.m_nClbId, sub.m_nQfbId, sub.m_nClbId,
                                  sub.m_nRateScheme};
        for (int r = 0; r < item.m_arrDe.GetSize(); ++r)
            links.push_back(item.m_arrDe[r]->m_nTerrainRow);
        return links;
    }

    CLombDoc source;
    CLombDoc target;
    xm item{1, "架线"};
};

TEST_F(TableLinksTest, WorkFromAnotherEstimateFollowsTheTablesNames) {
    TableLinkMatch match(source, target);
    match.Match(item);
    // 甲取费 is 3 there (its blanks do not count), 塔材 is missing, 乙取费 and 导线 are 1; 基础工程
    // stands at 7 of the reversed rows, 河网跨越 is missing; none stays none, and so does a row
    // the source does not have; the rate scheme is the system's.
    EXPECT_EQ(Links(), (std::vector<int>{3, kNoTableLink, 1, 1, 1, 7, 0, 0, 0}));
    ASSERT_EQ(match.Cleared().size(), 2u);
    EXPECT_EQ(match.ClearedText(),
              "移入的内容所用的下列表在本文档中没有同名的表，这些引用已清除，计算时不再计入，"
              "请重新选择：\n装材表“塔材”：项目“架线”\n地形调整类型“河网跨越”：1条定额，在项目“架线”");
}

TEST_F(TableLinksTest, WorkWithinOneEstimateKeepsItsLinks) {
    const std::vector<int> before = Links();
    TableLinkMatch match(source, source);
    match.Match(item);
    EXPECT_EQ(Links(), before);
    EXPECT_TRUE(match.Cleared().empty());
    EXPECT_TRUE(match.ClearedText().IsEmpty());
}

// Work copied out of an estimate carries its tables' names as they were then: pasted elsewhere
// it finds them by those names, whatever the estimate it came from did meanwhile (here it is
// gone); pasted into an estimate whose tables have exactly those names, it keeps its links.
TEST_F(TableLinksTest, CopiedWorkKeepsTheTablesItWasCopiedWith) {
    const TableNames copied(source);
    const std::vector<int> before = Links();
    {
        TableLinkMatch home(copied, source);
        home.Match(item);
        EXPECT_EQ(Links(), before);
        EXPECT_TRUE(home.Cleared().empty());
    }
    source.m_arrQfb[0]->m_strName = "改名";
    delete source.m_arrClb[1];
    source.m_arrClb.RemoveAt(1);
    TableLinkMatch match(copied, target);
    match.Match(item);
    EXPECT_EQ(Links(), (std::vector<int>{3, kNoTableLink, 1, 1, 1, 7, 0, 0, 0}));
    EXPECT_EQ(match.ClearedText(),
              "移入的内容所用的下列表在本文档中没有同名的表，这些引用已清除，计算时不再计入，"
              "请重新选择：\n装材表“塔材”：项目“架线”\n地形调整类型“河网跨越”：1条定额，在项目“架线”");
}

// A file carries numbers alone: the tables are cleared, each told by its number; a built-in
// terrain row is found by its name, another row cleared.
TEST_F(TableLinksTest, WorkFromAFileKeepsTheBuiltInTerrainRowsAlone) {
    TableLinkMatch match(target);
    match.Match(item);
    EXPECT_EQ(Links(), (std::vector<int>{kNoTableLink, kNoTableLink, kNoTableLink, kNoTableLink,
                                         1, 7, 0, 0, 0}));
    EXPECT_EQ(match.ClearedText(),
              "交换文件只记有所用表的编号，没有表名，下列引用对应不到本文档的表，已清除，"
              "计算时不再计入，请重新选择：\n"
              "取费方案（编号1）：项目“架线”\n装材表（编号1）：项目“架线”\n"
              "地形调整类型（第12行）：1条定额，在项目“架线”\n"
              "地形调整类型（第99行）：1条定额，在项目“架线”\n"
              "取费方案（编号2）：项目“导线架设”\n装材表（编号2）：项目“导线架设”");
}

// One line a table: its items, the first three by name.
TEST_F(TableLinksTest, TheMessageNamesEachTableOnce) {
    for (int i = 0; i < 4; ++i) {
        auto* more = new xm(10 + i, CString("项") + CString(std::to_string(i)));
        more->m_nClbId = 1;
        for (int r = 0; r < 2; ++r) {
            more->m_arrDe.Add(new de(100 + r, "YX", "row"));
            more->m_arrDe[r]->m_nTerrainRow = 12;
        }
        item.m_xms.Add(more);
    }
    TableLinkMatch match(source, target);
    match.Match(item);
    EXPECT_EQ(match.ClearedText(),
              "移入的内容所用的下列表在本文档中没有同名的表，这些引用已清除，计算时不再计入，"
              "请重新选择：\n装材表“塔材”：项目“架线”、“项0”、“项1”等5个\n"
              "地形调整类型“河网跨越”：9条定额，在项目“架线”、“项0”、“项1”等5个");
}

TEST_F(TableLinksTest, LinksToATableAreCountedAndCleared) {
    auto* subProject = new zxm(1, "", "线路", 0, "");
    int keep = -1;
    subProject->m_xms.Add(new xm(&keep, &keep, &item));
    source.m_arrZxm.Add(subProject);
    EXPECT_EQ(CountTableLinks(source, TableLinkKind::feeTable, 2), 1);
    EXPECT_EQ(CountTableLinks(source, TableLinkKind::terrainRow, 12), 1);
    EXPECT_EQ(ClearTableLinks(source, TableLinkKind::materialTable, 1), 1);
    EXPECT_EQ(subProject->m_xms.GetAt(0)->m_nClbId, kNoTableLink);
    EXPECT_EQ(ClearTableLinks(source, TableLinkKind::terrainRow, 5), 1);
    EXPECT_EQ(subProject->m_xms.GetAt(0)->m_arrDe[0]->m_nTerrainRow, kNoTerrainRow);
    EXPECT_EQ(CountTableLinks(source, TableLinkKind::terrainRow, 5), 0);
}

// A record that comes in keeps its name while the estimate holds no record of it; else it
// takes the first free "(复制)", "(复制2)" ...; a file's always carries "(导入)".
TEST(RecordNamesTest, ARecordThatComesInTakesANameOfItsOwn) {
    CLombDoc doc;
    auto* subProject = new zxm(1, "", "线路工程", 0, "");
    subProject->m_xms.Add(new xm(1, "基础工程 "));
    subProject->m_xms.GetAt(0)->m_xms.Add(new xm(2, "基础工程(复制)"));
    doc.m_arrZxm.Add(subProject);
    RecordNames names(doc);
    const struct {
        const char* name;
        const char* word;
        bool marked;
        const char* taken;
    } cases[] = {
        {"杆塔工程", "复制", false, "杆塔工程"},
        {"杆塔工程", "复制", false, "杆塔工程(复制)"}, // the first now counts as held
        {" 线路工程", "复制", false, " 线路工程(复制)"},
        {"基础工程", "复制", false, "基础工程(复制2)"},
        {"附件工程", "导入", true, "附件工程(导入)"},
        {"附件工程", "导入", true, "附件工程(导入2)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names.Take(c.name, c.word, c.marked), CString(c.taken)) << c.name;
}

} // namespace tablelinkstest
