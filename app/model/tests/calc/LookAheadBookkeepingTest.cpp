// The structures the look-ahead memory asks whether a record may be reused: a wrong answer reuses
// a computation that no longer stands, and a figure changes. Each is checked against the plain
// answer over random operations, across the sizes at which it grows.
#include "app/model/AheadRecord.h"
#include "app/model/RangeTrees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace lookahead_bookkeeping_test {

TEST(LookAheadBookkeeping, MaxTreeGivesTheLargestOverAnyRunAsItGrows) {
    std::mt19937 random(7);
    calc::MaxTree<int64_t, 0> tree;
    std::vector<int64_t> plain;
    for (int step = 0; step < 3000; ++step) {
        const int what = int(random() % 4);
        if (plain.empty() || what == 0) {
            tree.Add();
            plain.push_back(0);
            continue;
        }
        const int leaf = int(random() % plain.size());
        const int64_t value = int64_t(random() % 1000);
        if (what == 1) {
            tree.Set(leaf, value);
            plain[size_t(leaf)] = value;
        } else {
            tree.Raise(leaf, value);
            plain[size_t(leaf)] = std::max(plain[size_t(leaf)], value);
        }
        const int first = int(random() % plain.size());
        const int last = first + int(random() % (plain.size() - size_t(first)));
        ASSERT_EQ(tree.Max(first, last),
                  *std::max_element(plain.begin() + first, plain.begin() + last + 1))
            << "step " << step << ", leaves " << first << " to " << last;
    }
}

TEST(LookAheadBookkeeping, RecordCountsGiveTheSumOverAnyRunAsTheyGrow) {
    std::mt19937 random(11);
    calc::RecordCounts counts;
    std::vector<int> plain;
    for (int step = 0; step < 3000; ++step) {
        if (plain.empty() || random() % 3 == 0) {
            counts.Add();
            plain.push_back(0);
            continue;
        }
        const int record = int(random() % plain.size());
        const int by = random() % 2 ? 1 : -1;
        counts.Change(record, by);
        plain[size_t(record)] += by;
        const int first = int(random() % plain.size());
        const int last = first + int(random() % (plain.size() - size_t(first)));
        int sum = 0;
        for (int at = first; at <= last; ++at)
            sum += plain[size_t(at)];
        ASSERT_EQ(counts.Sum(first, last), sum)
            << "step " << step << ", records " << first << " to " << last;
    }
}

// A record's walk spans must cover every object it defined a block of, or a later block of that
// object would go unseen and the record be reused over it; they may cover more.
TEST(LookAheadBookkeeping, WalkSpansCoverEveryWalkAddedOrMerged) {
    std::mt19937 random(13);
    for (int round = 0; round < 200; ++round) {
        calc::WalkSpans spans;
        std::vector<int> added;
        const int adds = 1 + int(random() % 60);
        for (int i = 0; i < adds; ++i) {
            const int walk = int(random() % 500);
            if (random() % 4 == 0) {
                calc::WalkSpans other;
                other.Add(walk);
                other.Add(walk + 3);
                spans.Merge(other);
                added.push_back(walk + 3);
            } else {
                spans.Add(walk);
            }
            added.push_back(walk);
        }
        const std::span<const std::pair<int, int>> runs = spans.Spans();
        ASSERT_LE(runs.size(), 8u);
        for (size_t i = 1; i < runs.size(); ++i)
            ASSERT_LT(runs[i - 1].second + 1, runs[i].first) << "round " << round;
        for (int walk : added) {
            const bool covered = std::any_of(runs.begin(), runs.end(), [&](const auto& run) {
                return run.first <= walk && walk <= run.second;
            });
            ASSERT_TRUE(covered) << "round " << round << ", walk " << walk;
        }
    }
}

} // namespace lookahead_bookkeeping_test
