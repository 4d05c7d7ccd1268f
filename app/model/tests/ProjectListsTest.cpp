// Edits of the estimate's outline: the document's sub-projects and the items of a sub-project,
// with the ids new records and copies take, the order moves and drops leave, and the current
// records let go of what is destroyed.
#include "app/model/LombDoc.h"
#include "app/model/PlaceCodes.h"
#include "app/model/ProjectLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProjectListsTest : public ::testing::Test {
protected:
    // Sub-projects 0 to 4 with ids 10 to 14; each with one item (id 100 + k) holding one quota
    // row (id 200 + k) and one sub-item (id 300 + k).
    void SetUp() override { Fill(); }
    void Fill() {
        DestroyAllRows(doc.m_arrZxm);
        for (int k = 0; k < 5; ++k) {
            auto* subProject = new zxm(10 + k, "", "子项目", 0, "");
            auto* item = new xm(100 + k, "项目");
            item->m_arrDe.Add(new de(200 + k, "YX", "row"));
            item->m_xms.Add(new xm(300 + k, "下级项目"));
            subProject->m_xms.Add(item);
            doc.m_arrZxm.Add(subProject);
        }
        doc.m_nNextZxmId = 50;
        doc.m_nNextXmId = 500;
        doc.m_nNextDeId = 900;
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < doc.m_arrZxm.GetSize(); ++i)
            ids.push_back(doc.m_arrZxm[i]->m_nId);
        return ids;
    }

    CLombDoc doc;
};

TEST_F(ProjectListsTest, NewRecordsAndCopiesTakeIdsFromTheCounters) {
    zxm* made = InsertNewSubProject(doc, 1);
    EXPECT_EQ(doc.m_arrZxm[1], made);
    EXPECT_EQ(made->m_nId, 50);
    EXPECT_EQ(made->m_strName, CString("新建扩大单位工程"));
    EXPECT_EQ(made->m_xms.GetSize(), 0);
    const zxm* appended = InsertNewSubProject(doc, -1);
    EXPECT_EQ(appended, doc.m_arrZxm[6]);

    zxm& source = *doc.m_arrZxm[3];
    ASSERT_EQ(source.m_nId, 12);
    source.m_strNote = "说明";
    source.m_bExcluded = 1;
    zxm* copy = CopySubProject(doc, 3);
    ASSERT_EQ(doc.m_arrZxm[4], copy);
    EXPECT_EQ(copy->m_strName, CString("子项目(复制)"));
    EXPECT_EQ(copy->m_strNote, CString("说明"));
    EXPECT_EQ(copy->m_bExcluded, 1);
    EXPECT_EQ(copy->m_nId, 52);
    const xm& item = *copy->m_xms.GetAt(0);
    EXPECT_EQ(item.m_nId, 500);
    EXPECT_EQ(item.m_arrDe[0]->m_nId, 900);
    EXPECT_EQ(item.m_xms.GetAt(0)->m_nId, 501);
    EXPECT_EQ(CopySubProject(doc, 99), nullptr);

    xms& items = doc.m_arrZxm[0]->m_xms;
    xm* newItem = InsertNewItem(doc, items, 0);
    EXPECT_EQ(items.GetAt(0), newItem);
    EXPECT_EQ(newItem->m_nId, 502);
    EXPECT_EQ(newItem->m_strName, CString("新建单位工程"));
    EXPECT_EQ(newItem->m_nKind, 2);
    xm* itemCopy = CopyItem(doc, items, 1);
    ASSERT_EQ(items.GetAt(2), itemCopy);
    EXPECT_EQ(itemCopy->m_strName, CString("项目(复制)"));
    EXPECT_EQ(itemCopy->m_nId, 503);
    EXPECT_EQ(itemCopy->m_arrDe[0]->m_nId, 901);
    EXPECT_EQ(itemCopy->m_xms.GetAt(0)->m_nId, 504);
}

// Moves keep the record itself; a source past the list or a target where it stands does nothing.
TEST_F(ProjectListsTest, MovesKeepTheRecordAndCheckTheirRows) {
    zxm* moved = doc.m_arrZxm[1];
    const struct {
        int from, to;
        bool done;
        std::vector<int> ids;
    } cases[] = {
        {1, 2, true, {10, 12, 11, 13, 14}},
        {2, 1, true, {10, 11, 12, 13, 14}},
        {0, -3, false, {10, 11, 12, 13, 14}}, // a target before the first is the first
        {4, 9, false, {10, 11, 12, 13, 14}},  // one past the last is the last
        {5, 4, false, {10, 11, 12, 13, 14}},  // no row 5
        {-1, 0, false, {10, 11, 12, 13, 14}},
        {0, 4, true, {11, 12, 13, 14, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MoveSubProject(doc, c.from, c.to), c.done) << c.from << ">" << c.to;
        EXPECT_EQ(Ids(), c.ids) << c.from << ">" << c.to;
    }
    EXPECT_EQ(doc.m_arrZxm[0], moved);
}

// A move takes exactly the dragged block of this list; any other drop copies with new ids. Rows
// 0 to 4, the block 1 to 2.
TEST_F(ProjectListsTest, DropsMoveTheOwnBlockAndCopyTheRest) {
    OwnedRows<zxm> carried;
    int keep = -1;
    for (int i = 1; i <= 2; ++i)
        carried.Add(new zxm(&keep, &keep, &keep, doc.m_arrZxm[i]));
    const struct {
        int target;
        std::vector<int> ids;
        int first;
    } moves[] = {
        {4, {10, 13, 11, 12, 14}, 2}, // before the row dropped on
        {0, {11, 12, 10, 13, 14}, 0},
        {-2, {10, 13, 14, 11, 12}, 3},
        {1, {10, 11, 12, 13, 14}, -1}, // on the block itself or right below it: no change
        {2, {10, 11, 12, 13, 14}, -1},
        {3, {10, 11, 12, 13, 14}, -1},
        {9, {10, 11, 12, 13, 14}, -1}, // no such row
    };
    for (const auto& c : moves) {
        Fill();
        const RowBlockDrag block{&doc, 1, 2};
        const RowDrop drop = DropSubProjects(doc, carried, c.target, &block);
        EXPECT_EQ(Ids(), c.ids) << c.target;
        EXPECT_EQ(drop.first, c.first) << c.target;
        EXPECT_EQ(drop.count, c.first < 0 ? 0 : 2) << c.target;
    }
    // A block of another list, or none: copies, whatever ids they carry.
    CLombDoc other;
    const RowBlockDrag foreign{&other, 1, 2};
    for (const RowBlockDrag* block : {&foreign, static_cast<const RowBlockDrag*>(nullptr)}) {
        const int size = doc.m_arrZxm.GetSize();
        const int next = doc.m_nNextZxmId;
        const RowDrop drop = DropSubProjects(doc, carried, 0, block);
        EXPECT_EQ(drop.first, 0);
        EXPECT_EQ(drop.count, 2);
        EXPECT_EQ(doc.m_arrZxm.GetSize(), size + 2);
        EXPECT_EQ(doc.m_arrZxm[0]->m_nId, next);
        EXPECT_EQ(doc.m_arrZxm[1]->m_nId, next + 1);
        EXPECT_NE(doc.m_arrZxm[0]->m_xms.GetAt(0)->m_nId, 101);
    }
    DestroyAllRows(carried);
}

// Copies made beside their source and copies dropped in are named by one rule: the next of
// "(复制)", "(复制2)" ... that no record of the estimate holds, so that no two records share a
// name a summary formula could read.
TEST_F(ProjectListsTest, RepeatedCopiesTakeTheNextFreeNameAsDroppedCopiesDo) {
    doc.m_arrZxm[0]->m_strName = "架空线路本体工程";
    std::vector<CString> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(CopySubProject(doc, 0)->m_strName);
    OwnedRows<zxm> carried;
    int keep = -1;
    carried.Add(new zxm(&keep, &keep, &keep, doc.m_arrZxm[0]));
    ArrivingWork arriving(doc, &doc);
    const RowDrop drop = DropSubProjects(doc, carried, kDropBelowLastRow, nullptr, &arriving);
    ASSERT_EQ(drop.count, 1);
    names.push_back(doc.m_arrZxm[drop.first]->m_strName);
    names.push_back(CopySubProject(doc, 0)->m_strName);
    EXPECT_EQ(names, (std::vector<CString>{"架空线路本体工程(复制)", "架空线路本体工程(复制2)",
                                           "架空线路本体工程(复制3)", "架空线路本体工程(复制4)",
                                           "架空线路本体工程(复制5)"}));
    DestroyAllRows(carried);

    // Items likewise, with the names of the estimate's sub-projects held as well.
    xms& items = doc.m_arrZxm[1]->m_xms;
    items.GetAt(0)->m_strName = "架空线路本体工程(复制6)";
    doc.m_arrZxm[2]->m_strName = "架空线路本体工程(复制6)(复制)";
    EXPECT_EQ(CopyItem(doc, items, 0)->m_strName, CString("架空线路本体工程(复制6)(复制2)"));
}

// A destroyed record takes the document's current records below it with it.
TEST_F(ProjectListsTest, DeletionsLetTheCurrentRecordsGo) {
    zxm* kept = doc.m_arrZxm[0];
    doc.m_pCurZxm = doc.m_arrZxm[2];
    doc.m_pCurXm = doc.m_arrZxm[2]->m_xms.GetAt(0)->m_xms.GetAt(0);
    doc.m_pCurDe = doc.m_arrZxm[2]->m_xms.GetAt(0)->m_arrDe[0];
    EXPECT_TRUE(DeleteSubProject(doc, 2));
    EXPECT_EQ(doc.m_pCurZxm, nullptr);
    EXPECT_EQ(doc.m_pCurXm, nullptr);
    EXPECT_EQ(doc.m_pCurDe, nullptr);
    EXPECT_FALSE(DeleteSubProject(doc, 4));
    EXPECT_EQ(Ids(), (std::vector<int>{10, 11, 13, 14}));

    doc.m_pCurZxm = kept;
    doc.m_pCurXm = kept->m_xms.GetAt(0);
    EXPECT_TRUE(DeleteItem(doc, kept->m_xms, 0));
    EXPECT_EQ(doc.m_pCurZxm, kept);
    EXPECT_EQ(doc.m_pCurXm, nullptr);
    EXPECT_FALSE(DeleteAllItems(doc, kept->m_xms));

    doc.m_pCurZxm = doc.m_arrZxm[3];
    EXPECT_TRUE(DeleteAllSubProjects(doc));
    EXPECT_EQ(doc.m_arrZxm.GetSize(), 0);
    EXPECT_EQ(doc.m_pCurZxm, nullptr);
    EXPECT_FALSE(DeleteAllSubProjects(doc));
}

// An item list's 序号 follow their places across an edit as the sub-projects' do (a copy of the
// fourth item put in after it, a new item put in first); 序号 that follow no places stay, and the
// copy gives up the one its source holds.
TEST_F(ProjectListsTest, ItemCodesFollowTheirPlaces) {
    const struct {
        std::vector<const char*> before;
        std::vector<std::string> after;
    } cases[] = {
        {{"1", "2", "3", "4"}, {"1", "2", "3", "4", "5", "6"}},
        {{"(1)", "(2)", "(3)", "(4)"}, {"(1)", "(2)", "(3)", "(4)", "(5)", "(6)"}},
        {{"甲", "乙", "丙", "丁"}, {"", "甲", "乙", "丙", "丁", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before[0]);
        xms& list = doc.m_arrZxm[0]->m_xms;
        DestroyAllRows(list.m_arrXm);
        for (const char* code : c.before)
            InsertNewItem(doc, list, list.GetSize())->m_strSeq = code;
        const PlaceCodes codes(list.m_arrXm);
        CopyItem(doc, list, 3);
        InsertNewItem(doc, list, 0);
        codes.Finish(list.m_arrXm);
        std::vector<std::string> after;
        for (int i = 0; i < list.GetSize(); ++i)
            after.push_back(list.GetAt(i)->m_strSeq.str());
        EXPECT_EQ(after, c.after);
    }
}

} // namespace
