// Edits of a fee table's items: moves, drops and the single total item.
#include "app/model/FeeItems.h"
#include "app/model/FeeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Items named "0" to "n-1".
void FillFeeItems(qfb& table, int count) {
    DeleteAllFeeItems(table);
    for (int i = 0; i < count; ++i)
        InsertNewFeeItem(table, -1)->m_strName = std::to_string(i).c_str();
}

std::string FeeItemOrder(const qfb& table) {
    std::string order;
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i)
        order += table.m_arrQf[i]->m_strName.c_str();
    return order;
}

// A carrier with copies of items first to last, as a drag carries them.
void CarryFeeItems(const qfb& table, qfb& carrier, int first, int last) {
    for (int i = first; i <= last; ++i)
        carrier.m_arrQf.Add(new qf(*table.m_arrQf[i]));
}

// Items 0 to 4, items 1 and 2 dragged: a move takes exactly that block out and puts it in before
// the target, counted before the block was taken out; the block's own rows and the row right
// below it leave the order as it was. A copy inserts copies at the target.
TEST(FeeItemsTest, DropsMoveTheDraggedBlockOrInsertCopies) {
    const struct {
        int target;
        bool move;
        const char* order;
        int first;
    } cases[] = {
        {4, true, "03124", 2},   // the drag from rows 1-2 onto row 4
        {1, true, "01234", -1},  // on the block's first row
        {2, true, "01234", -1},  // inside it
        {3, true, "01234", -1},  // right below it
        {0, true, "12034", 0},
        {-2, true, "03412", 3},  // below the last row
        {-2, false, "0123412", 5},
        {0, false, "1201234", 0},
        {6, false, "01234", -1}, // past the rows
        {-1, false, "01234", -1},
    };
    for (const auto& c : cases) {
        qfb table;
        FillFeeItems(table, 5);
        qfb carrier;
        CarryFeeItems(table, carrier, 1, 2);
        const qf* block = table.m_arrQf[1];
        const RowBlockDrag own{&table, 1, 2};
        const RowDrop drop = DropFeeItems(table, carrier, c.target, c.move ? &own : nullptr);
        EXPECT_EQ(FeeItemOrder(table), c.order) << c.target << " " << c.move;
        EXPECT_EQ(drop.first, c.first) << c.target << " " << c.move;
        EXPECT_EQ(drop.count, c.first < 0 ? 0 : 2) << c.target << " " << c.move;
        if (c.move && c.first >= 0) {
            EXPECT_EQ(table.m_arrQf[c.first], block) << "the items themselves moved";
        }
    }
}

// A move removes the rows of its own drag, whatever the payload carries.
TEST(FeeItemsTest, AMoveIgnoresThePayloadsItems) {
    qfb table;
    FillFeeItems(table, 5);
    qfb carrier;
    CarryFeeItems(table, carrier, 0, 3);
    const RowBlockDrag own{&table, 3, 4};
    DropFeeItems(table, carrier, 0, &own);
    EXPECT_EQ(FeeItemOrder(table), "34012");
    // The block of another table's drag is no move here: the payload's items are copied in.
    qfb other;
    const RowBlockDrag foreign{&other, 3, 4};
    DropFeeItems(table, carrier, 0, &foreign);
    EXPECT_EQ(FeeItemOrder(table), "012334012");
}

TEST(FeeItemsTest, CommandsEditTheItems) {
    qfb table;
    FillFeeItems(table, 3);
    EXPECT_TRUE(MoveFeeItem(table, 0, 1));
    EXPECT_EQ(FeeItemOrder(table), "102");
    EXPECT_TRUE(MoveFeeItem(table, 2, -5)); // below 0 counts as 0
    EXPECT_EQ(FeeItemOrder(table), "210");
    EXPECT_FALSE(MoveFeeItem(table, 2, 3)); // the last item down
    EXPECT_FALSE(MoveFeeItem(table, 5, 0));
    ASSERT_NE(CopyFeeItem(table, 1), nullptr);
    EXPECT_EQ(FeeItemOrder(table), "2110");
    EXPECT_EQ(CopyFeeItem(table, 4), nullptr);
    qf* inserted = InsertNewFeeItem(table, 0);
    EXPECT_EQ(table.m_arrQf[0], inserted);
    EXPECT_EQ(inserted->m_nClassMark, 1);
    EXPECT_TRUE(DeleteFeeItem(table, 0));
    EXPECT_FALSE(DeleteFeeItem(table, 4));
    EXPECT_TRUE(DeleteAllFeeItems(table));
    EXPECT_FALSE(DeleteAllFeeItems(table));
}

// A table has one total item at most; whichever is checked last is it, and its classification
// is the total's.
TEST(FeeItemsTest, OneTotalItemPerTable) {
    qfb table;
    FillFeeItems(table, 3);
    table.m_arrQf[2]->m_nClassMark = 7;
    EXPECT_TRUE(ToggleTotalFeeItem(table, 0));
    EXPECT_TRUE(ToggleTotalFeeItem(table, 2));
    EXPECT_EQ(table.m_arrQf[0]->m_bTotal, 0);
    EXPECT_EQ(table.m_arrQf[2]->m_bTotal, 1);
    EXPECT_EQ(table.m_arrQf[2]->m_nClassMark, 1);
    EXPECT_TRUE(ToggleTotalFeeItem(table, 2)); // unchecked: no total item, the code stays 1
    EXPECT_EQ(table.m_arrQf[2]->m_bTotal, 0);
    EXPECT_EQ(table.m_arrQf[2]->m_nClassMark, 1);
    EXPECT_FALSE(ToggleTotalFeeItem(table, 3));
}

// The codes of a table's items, "-" for an empty one.
std::string FeeCodes(const qfb& table) {
    std::string codes;
    for (int i = 0; i < table.m_arrQf.GetSize(); ++i)
        codes +=
            std::string(i ? "," : "") +
            (table.m_arrQf[i]->m_strCode.IsEmpty() ? "-" : table.m_arrQf[i]->m_strCode.c_str());
    return codes;
}

// "row:code@holder" for each item that took the empty code.
std::string Emptied(const EmptiedFeeCodes& emptied) {
    std::string text;
    for (const EmptiedFeeCode& e : emptied)
        text += std::to_string(e.row) + ":" + e.code.c_str() + "@" + std::to_string(e.holder) + " ";
    return text;
}

// A table's items hold different codes: a copy, and a dropped item whose code an item of the
// table holds (one that was there, or one dropped before it; codes as formulas read them), take
// the empty code and say so; an empty code is any number of items', and a move of the table's
// own items keeps their codes.
TEST(FeeItemsTest, AddedItemsTakeTheEmptyCodeForACodeTheTableHolds) {
    const auto make = [](qfb& table) {
        FillFeeItems(table, 3);
        table.m_arrQf[0]->m_strCode = "ZJF";
        table.m_arrQf[1]->m_strCode = "DYJ";
    };
    {
        qfb table;
        make(table);
        EmptiedFeeCodes emptied;
        ASSERT_NE(CopyFeeItem(table, 1, &emptied), nullptr);
        EXPECT_EQ(FeeCodes(table), "ZJF,DYJ,-,-");
        EXPECT_EQ(table.m_arrQf[2]->m_strName, CString("1"));
        EXPECT_EQ(Emptied(emptied), "2:DYJ@1 ");
        emptied.clear();
        ASSERT_NE(CopyFeeItem(table, 3, &emptied), nullptr); // an empty code is copied as it is
        EXPECT_EQ(Emptied(emptied), "");
    }
    qfb carrier;
    for (const char* code : {" dyj ", "NEW", "new", "", "LR"})
        InsertNewFeeItem(carrier, -1)->m_strCode = code;
    const struct {
        int target;
        bool move;
        const char* codes;
        const char* emptied;
    } cases[] = {
        {-2, false, "ZJF,DYJ,-,-,NEW,-,-,LR", "3:dyj@1 5:new@4 "},
        {0, false, "-,NEW,-,-,LR,ZJF,DYJ,-", "0:dyj@6 2:new@1 "},
        {0, true, "DYJ,-,ZJF", ""}, // the table's own items 1-2, moved
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.target) + (c.move ? " move" : " copy"));
        qfb table;
        make(table);
        const RowBlockDrag own{&table, 1, 2};
        EmptiedFeeCodes emptied;
        DropFeeItems(table, carrier, c.target, c.move ? &own : nullptr, &emptied);
        EXPECT_EQ(FeeCodes(table), c.codes);
        EXPECT_EQ(Emptied(emptied), c.emptied);
    }
}

// A code is another item's as formulas read codes: blanks trimmed, letters without regard to
// case; the item itself and an empty code are no holders.
TEST(FeeItemsTest, TheHolderOfACode) {
    qfb table;
    FillFeeItems(table, 3);
    table.m_arrQf[0]->m_strCode = "ZJF";
    table.m_arrQf[1]->m_strCode = " DYJ ";
    const struct {
        const char* code;
        int except;
        int holder;
    } cases[] = {
        {"DYJ", -1, 1}, {"dyj", 2, 1}, {" Dyj", 0, 1}, {"DYJ", 1, -1},
        {"DYJ2", -1, -1}, {"", -1, -1}, {"  ", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("“") + c.code + "” except " + std::to_string(c.except));
        EXPECT_EQ(FeeCodeHolder(table, c.code, c.except), c.holder);
    }
}

} // namespace
