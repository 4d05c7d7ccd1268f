// The cell grid's running sums of row heights, checked against plain sums after every kind of
// edit: sizes set, rows appended, inserted and removed at either end and inside, the count
// shrunk and grown, the rows reordered, sizes of zero among them.
#include "app/grid/GridExtents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace gridextentstest {

// The offsets by plain sums: one per row and the total after them.
std::vector<long> PlainOffsets(const std::vector<UINT>& sizes) {
    // Starting from 0 keeps back() valid for an empty list and makes the result one longer than
    // sizes: {3, 0, 5} gives {0, 3, 3, 8}, where the zero-sized row shares its offset with the
    // next.
    std::vector<long> offsets{0};
    for (UINT size : sizes)
        offsets.push_back(offsets.back() + long(size));
    return offsets;
}

// Checks every offset, and the lookups at and around every edge, against plain sums.
void ExpectSameAsPlain(const CGridExtents& extents, const std::vector<UINT>& sizes) {
    const int count = int(sizes.size());
    const std::vector<long> offsets = PlainOffsets(sizes);
    // The count comes first because the loops below index the grid's sums by it. A failed ASSERT
    // leaves only this helper, so the caller has to ask whether it failed.
    ASSERT_EQ(extents.Count(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(extents.Size(i), sizes[size_t(i)]) << "size " << i;
    for (int i = 0; i <= count; ++i)
        ASSERT_EQ(extents.Offset(i), offsets[size_t(i)]) << "offset " << i;
    ASSERT_EQ(extents.Total(), offsets.back());
    // Besides each edge and its two neighbours, the probes reach below zero and well past the
    // total, where no row lies.
    std::vector<long> probes{-5, -1, 0, 1, offsets.back() + 100};
    for (long offset : offsets)
        for (long delta : {-1L, 0L, 1L})
            probes.push_back(offset + delta);
    for (long offset : probes) {
        // Walking down leaves the lowest index whose offset is at or past the probe. With offsets
        // {0, 3, 3, 8}, probe 3 gives 1 and probe 9 keeps the starting value 4, one past the index
        // of the total.
        int reaching = count + 1;
        for (int i = count; i >= 0; --i)
            if (offsets[size_t(i)] >= offset)
                reaching = i;
        ASSERT_EQ(extents.FirstReaching(offset), reaching) << "first reaching " << offset;
        // Walking up leaves the highest index instead, so probe 3 gives 2 among the same offsets,
        // past the zero-sized row. A negative probe keeps 0, though no offset is that small.
        int within = 0;
        for (int i = 0; i <= count; ++i)
            if (offsets[size_t(i)] <= offset)
                within = i;
        ASSERT_EQ(extents.LastWithin(offset), within) << "last within " << offset;
    }
}

TEST(GridExtentsTest, RunningSumsFollowEveryEdit) {
    // The fixed seed repeats the same run of edits, so a failing step can be reached again.
    std::mt19937 random(20240611);
    auto size = [&random] { return UINT(random() % 4 == 0 ? 0 : random() % 40); };
    CGridExtents extents;
    std::vector<UINT> plain;
    const struct {
        const char* edit;
        std::function<void()> apply;
    } edits[] = {
        {"grow",
         [&] {
             const int count = int(plain.size()) + int(random() % 40);
             const UINT each = size();
             extents.Resize(count, each);
             plain.resize(size_t(count), each);
         }},
        {"shrink",
         [&] {
             // The count drawn is below the present one unless the list is empty, so no row is
             // added and the size 7 must not show up anywhere.
             const int count = plain.empty() ? 0 : int(random() % plain.size());
             extents.Resize(count, 7);
             plain.resize(size_t(count));
         }},
        {"set",
         [&] {
             if (plain.empty())
                 return;
             const int at = int(random() % plain.size());
             const UINT each = size();
             extents.Set(at, each);
             plain[size_t(at)] = each;
         }},
        {"append",
         [&] {
             const UINT each = size();
             extents.Insert(extents.Count(), each);
             plain.push_back(each);
         }},
        {"insert",
         [&] {
             // The added 1 lets the position equal the row count, which inserts after the last
             // row.
             const int at = int(random() % (plain.size() + 1));
             const UINT each = size();
             extents.Insert(at, each);
             plain.insert(plain.begin() + at, each);
         }},
        {"erase",
         [&] {
             if (plain.empty())
                 return;
             // About half the draws take the last row, so removal at the end is tried as often as
             // inside.
             const int at = random() % 2 ? int(plain.size()) - 1 : int(random() % plain.size());
             extents.Erase(at);
             plain.erase(plain.begin() + at);
         }},
        {"reorder",
         [&] {
             std::shuffle(plain.begin(), plain.end(), random);
             extents.Assign(plain);
         }},
        {"clear",
         [&] {
             extents.Clear();
             plain.clear();
         }},
    };
    ExpectSameAsPlain(extents, plain);
    for (int step = 0; step < 400; ++step) {
        const auto& edit = edits[random() % std::size(edits)];
        // Clearing is rare, so the sums get long.
        if (std::string(edit.edit) == "clear" && random() % 8 != 0)
            continue;
        edit.apply();
        SCOPED_TRACE("step " + std::to_string(step) + ": " + edit.edit);
        ExpectSameAsPlain(extents, plain);
        // Without this check the loop would go on editing after a mismatch and bury the first
        // failing step under later ones.
        if (HasFatalFailure())
            return;
    }
}

} // namespace gridextentstest
