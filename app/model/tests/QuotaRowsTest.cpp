// Edits of a project item's quota rows: new rows, copies, deletions and drops, with the ids they
// take and the order they leave.
#include "app/model/LombDoc.h"
#include "app/model/QuotaRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QuotaRowsTest : public ::testing::Test {
protected:
    // Rows 0 to 9 with ids 100 to 109.
    void SetUp() override {
        for (int i = 0; i < 10; ++i)
            item.m_arrDe.Add(new de(100 + i, "YX", "row"));
        doc.m_nNextDeId = 500;
    }
    std::vector<int> Ids(const xm& of) const {
        std::vector<int> ids;
        for (int i = 0; i < of.m_arrDe.GetSize(); ++i)
            ids.push_back(of.m_arrDe[i]->m_nId);
        return ids;
    }
    // A carrier with copies of rows first to last, keeping their ids, as a drag carries them.
    void Carry(xm& carrier, int first, int last) const {
        for (int i = first; i <= last; ++i)
            carrier.m_arrDe.Add(new de(item.m_arrDe[i]->m_nId, item.m_arrDe[i]));
    }

    CLombDoc doc;
    xm item{1, "运输"};
};

TEST_F(QuotaRowsTest, NewRowsAndCopiesTakeIdsFromTheCounter) {
    de* inserted = InsertNewQuotaRow(doc, item, 2);
    EXPECT_EQ(item.m_arrDe[2], inserted);
    EXPECT_EQ(inserted->m_nId, 500);
    EXPECT_EQ(inserted->m_strQuotaNo, CString("预:?"));
    EXPECT_EQ(inserted->m_strName, CString("名称:?"));
    // An index outside the rows appends.
    for (int index : {-1, 99}) {
        const de* appended = InsertNewQuotaRow(doc, item, index);
        EXPECT_EQ(item.m_arrDe[item.m_arrDe.GetSize() - 1], appended) << index;
    }

    item.m_arrDe[0]->m_strName = "A";
    item.m_arrDe[0]->m_arrRcj.Add(new rcj);
    de* copy = CopyQuotaRow(doc, item, 0);
    ASSERT_EQ(item.m_arrDe[1], copy);
    EXPECT_EQ(copy->m_nId, 503);
    EXPECT_EQ(copy->m_strName, CString("A(复制)"));
    EXPECT_EQ(copy->m_arrRcj.GetSize(), 1);
    EXPECT_EQ(CopyQuotaRow(doc, item, 99), nullptr);
    EXPECT_EQ(doc.m_nNextDeId, 504);
}

TEST_F(QuotaRowsTest, DeletionsDestroyTheRows) {
    EXPECT_TRUE(DeleteQuotaRow(item, 9));
    EXPECT_FALSE(DeleteQuotaRow(item, 9));
    EXPECT_FALSE(DeleteQuotaRow(item, -1));
    EXPECT_EQ(Ids(item).back(), 108);
    EXPECT_TRUE(DeleteAllQuotaRows(item));
    EXPECT_EQ(item.m_arrDe.GetSize(), 0);
    EXPECT_FALSE(DeleteAllQuotaRows(item));
}

// Rows 2 to 4 dragged on their own item and dropped with a move: the block lands before the
// target row, and a target on the block or right below it leaves the order as it was.
TEST_F(QuotaRowsTest, AMoveOfTheItemsOwnRowsTakesExactlyTheDraggedBlock) {
    const std::vector<int> unchanged = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109};
    const struct {
        int target;
        std::vector<int> ids;
        int first;
    } cases[] = {
        {2, unchanged, -1},
        {3, unchanged, -1},
        {4, unchanged, -1},
        {5, unchanged, -1},
        {8, {100, 101, 105, 106, 107, 102, 103, 104, 108, 109}, 5},
        {-2, {100, 101, 105, 106, 107, 108, 109, 102, 103, 104}, 7},
        {0, {102, 103, 104, 100, 101, 105, 106, 107, 108, 109}, 0},
    };
    for (const auto& c : cases) {
        DeleteAllQuotaRows(item);
        for (int i = 0; i < 10; ++i)
            item.m_arrDe.Add(new de(100 + i, "YX", "row"));
        xm carrier;
        Carry(carrier, 2, 4);
        const de* block = item.m_arrDe[2];
        const QuotaRowDrag own{&item, 2, 4};
        const QuotaRowDrop drop = DropQuotaRows(doc, item, carrier, c.target, &own);
        EXPECT_EQ(Ids(item), c.ids) << c.target;
        EXPECT_EQ(drop.first, c.first) << c.target;
        EXPECT_EQ(drop.count, c.first < 0 ? 0 : 3) << c.target;
        // The rows themselves moved: none was destroyed, no id was taken.
        if (c.first >= 0) {
            EXPECT_EQ(item.m_arrDe[c.first], block) << c.target;
        }
        EXPECT_EQ(doc.m_nNextDeId, 500) << c.target;
    }
}

// The move removes the rows its own drag remembered, however many rows the payload brings.
TEST_F(QuotaRowsTest, AMoveIgnoresThePayloadsRowCount) {
    xm carrier;
    Carry(carrier, 2, 9);
    const QuotaRowDrag own{&item, 2, 4};
    DropQuotaRows(doc, item, carrier, 8, &own);
    EXPECT_EQ(Ids(item), (std::vector<int>{100, 101, 105, 106, 107, 102, 103, 104, 108, 109}));
}

// Rows from another item or document, or a drag of another item's rows, come in as copies with
// new ids.
TEST_F(QuotaRowsTest, OtherDropsInsertCopiesWithNewIds) {
    xm other(2, "其它");
    xm carrier;
    Carry(carrier, 0, 1);
    const QuotaRowDrag foreign{&other, 0, 1};
    for (const QuotaRowDrag* own : {static_cast<const QuotaRowDrag*>(nullptr), &foreign}) {
        const int next = doc.m_nNextDeId;
        const de* target = item.m_arrDe[3];
        const QuotaRowDrop drop = DropQuotaRows(doc, item, carrier, 3, own);
        EXPECT_EQ(drop.first, 3);
        EXPECT_EQ(drop.count, 2);
        EXPECT_EQ(item.m_arrDe[3]->m_nId, next);
        EXPECT_EQ(item.m_arrDe[4]->m_nId, next + 1);
        EXPECT_EQ(item.m_arrDe[5], target);
    }
    const QuotaRowDrop appended = DropQuotaRows(doc, item, carrier, -2, nullptr);
    EXPECT_EQ(appended.first, 14);
    EXPECT_EQ(item.m_arrDe.GetSize(), 16);
    EXPECT_EQ(DropQuotaRows(doc, item, carrier, 17, nullptr).count, 0); // past the rows
    EXPECT_EQ(DropQuotaRows(doc, item, carrier, -1, nullptr).count, 0);
    xm empty;
    EXPECT_EQ(DropQuotaRows(doc, item, empty, 0, nullptr).count, 0);
}

} // namespace
