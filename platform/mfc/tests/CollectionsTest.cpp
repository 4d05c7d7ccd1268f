// The collections' own operations; their archive images are in ArchiveFormatTest.
#include "TestClasses.h"

#include "platform/mfc/PtrList.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

namespace {

// Exercises the arrays and the pointer list in memory, without an archive. Values and Walk flatten
// a container into a vector of ints, with -1 for a null slot, so that its whole content can be
// compared after an edit. The steps of a test build on each other: the expected lists hold only if
// the earlier edits ran in that order.
std::vector<int> Values(const CTypedPtrArray<CObArray, TItem*>& items) {
    std::vector<int> values;
    for (int i = 0; i < items.GetSize(); ++i)
        values.push_back(items[i] ? items[i]->m_value : -1);
    return values;
}

TEST(Collections, ObArrayEditsKeepOrder) {
    TItem one(1), two(2), three(3);
    CTypedPtrArray<CObArray, TItem*> items;
    EXPECT_TRUE(items.IsEmpty());
    items.Add(&one);
    items.Add(&three);
    items.InsertAt(1, &two);
    EXPECT_EQ(Values(items), std::vector<int>({1, 2, 3}));

    items.InsertAt(5, &one); // past the end: null slots first
    EXPECT_EQ(Values(items), std::vector<int>({1, 2, 3, -1, -1, 1}));
    items.RemoveAt(3, 2);
    EXPECT_EQ(items.GetUpperBound(), 3);

    CTypedPtrArray<CObArray, TItem*> copy;
    copy.Copy(items);
    // Returns the index of the first appended element, which is the old size.
    EXPECT_EQ(copy.Append(items), 4);
    // The eight elements go in after the first: 1, then all eight, then the remaining seven.
    copy.InsertAt(1, &copy); // a copy of itself into itself
    EXPECT_EQ(Values(copy), std::vector<int>({1, 1, 2, 3, 1, 1, 2, 3, 1, 2, 3, 1, 1, 2, 3, 1}));

    items[0] = &three;
    items.ElementAt(1) = &three;
    // Growing from four elements to index 6 leaves slots 4 and 5 null.
    items.SetAtGrow(6, &two);
    EXPECT_EQ(Values(items), std::vector<int>({3, 3, 3, 1, -1, -1, 2}));
    EXPECT_EQ(items.GetData()[6], &two);
    EXPECT_THROW(items.GetAt(7), std::out_of_range);
    EXPECT_THROW(items.RemoveAt(6, 2), std::out_of_range);
    // 1 + INT_MAX overflows an int, so a plain sum could slip past the range check.
    EXPECT_THROW(items.RemoveAt(1, INT_MAX), std::out_of_range);
    items.RemoveAll();
    EXPECT_EQ(items.GetCount(), 0);
}

TEST(Collections, ArrayInsertsAndRemovesValues) {
    CArray<float, float> values;
    values.Add(1);
    values.Add(3);
    // Inserting moves the storage that the reference points into, so the value must survive the
    // move: [1, 3] becomes [1, 1, 1, 3].
    values.InsertAt(1, values[0], 2); // the argument lives in the array
    values.RemoveAt(0);
    ASSERT_EQ(values.GetSize(), 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[2], 3);
    values.SetAtGrow(4, 5);
    EXPECT_EQ(values[3], 0); // new elements are zero
    EXPECT_THROW(values.SetSize(-1), std::out_of_range);
    EXPECT_THROW(values.RemoveAt(2, INT_MAX), std::out_of_range);
}

std::vector<int> Walk(const CPtrList& list) {
    std::vector<int> values;
    // GetNext returns the current element and moves pos on, to null after the last.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        values.push_back(*static_cast<int*>(list.GetNext(pos)));
    return values;
}

TEST(Collections, PtrListLinksBothWays) {
    int a = 1, b = 2, c = 3, d = 4;
    CPtrList list;
    list.AddTail(&b);
    POSITION head = list.AddHead(&a);
    POSITION tail = list.AddTail(&d);
    list.InsertBefore(tail, &c);
    EXPECT_EQ(Walk(list), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(list.Find(&a), head);
    // The search starts after the given position, so the head itself is not found again.
    EXPECT_EQ(list.Find(&a, head), nullptr);
    EXPECT_EQ(list.FindIndex(3), tail);

    std::vector<int> backwards;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backwards.push_back(*static_cast<int*>(list.GetPrev(pos)));
    EXPECT_EQ(backwards, std::vector<int>({4, 3, 2, 1}));

    list.RemoveAt(list.Find(&c));
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &d);
    list.AddTail(&list); // appends itself once
    EXPECT_EQ(Walk(list), std::vector<int>({2, 2}));
    list.InsertAfter(list.GetHeadPosition(), &c);
    EXPECT_EQ(Walk(list), std::vector<int>({2, 3, 2}));
    EXPECT_EQ(list.GetCount(), 3);

    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_THROW(list.RemoveHead(), std::out_of_range);
}

} // namespace
