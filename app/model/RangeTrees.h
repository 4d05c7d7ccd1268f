// Trees over a growing row of leaves (the records of a calculation's look-ahead, the objects of its
// walk, the places of a list) that answer for any run of leaves, in logarithmic time, the largest
// value or the sum. The look-ahead memory asks such questions of every record it may reuse, so
// none of them may cost a walk over the run. Internal to the model library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace calc {

// For each leaf a value, and the largest over any run of leaves; `kNone` where nothing was set.
template <class T, T kNone> class MaxTree {
public:
    // One more leaf.
    void Add() {
        if (m_count == m_leaves)
            Grow();
        ++m_count;
    }
    int Size() const { return static_cast<int>(m_count); }

    // Raises a leaf's value to `value` (kept where it is larger).
    void Raise(int leaf, T value) {
        for (size_t at = m_leaves + size_t(leaf); at >= 1 && m_tree[at] < value; at /= 2)
            m_tree[at] = value;
    }

    void Set(int leaf, T value) {
        size_t at = m_leaves + size_t(leaf);
        m_tree[at] = value;
        for (at /= 2; at >= 1; at /= 2)
            m_tree[at] = std::max(m_tree[2 * at], m_tree[2 * at + 1]);
    }

    // The largest value over every leaf.
    T Largest() const { return m_tree.empty() ? kNone : m_tree[1]; }

    // The largest value over leaves `first` to `last`.
    T Max(int first, int last) const {
        T largest = kNone;
        for (size_t lo = m_leaves + size_t(first), hi = m_leaves + size_t(last) + 1; lo < hi;
             lo /= 2, hi /= 2) {
            if (lo & 1)
                largest = std::max(largest, m_tree[lo++]);
            if (hi & 1)
                largest = std::max(largest, m_tree[--hi]);
        }
        return largest;
    }

private:
    void Grow() {
        const size_t leaves = std::max<size_t>(16, 2 * m_leaves);
        std::vector<T> tree(2 * leaves, kNone);
        std::copy(m_tree.begin() + std::ptrdiff_t(m_leaves), m_tree.end(),
                  tree.begin() + std::ptrdiff_t(leaves));
        for (size_t at = leaves - 1; at >= 1; --at)
            tree[at] = std::max(tree[2 * at], tree[2 * at + 1]);
        m_tree = std::move(tree);
        m_leaves = leaves;
    }

    std::vector<T> m_tree; // the leaves from m_leaves on, each node the larger of its two
    size_t m_leaves = 0;
    size_t m_count = 0;
};

// Block counts and times by record or object, -1 for never.
using RisingMaxima = MaxTree<int, -1>;

// For each record of a computation ahead, a count that goes up and down, and the sum over any
// run of records (a Fenwick tree).
class RecordCounts {
public:
    // One more record, counting 0.
    void Add() {
        if (m_counts.size() == m_tree.size())
            Grow();
        m_counts.push_back(0);
    }

    void Change(int record, int by) {
        m_counts[size_t(record)] += by;
        for (size_t at = size_t(record) + 1; at <= m_tree.size(); at += at & (~at + 1))
            m_tree[at - 1] += by;
    }

    // The sum over records `first` to `last`.
    int Sum(int first, int last) const { return Prefix(size_t(last) + 1) - Prefix(size_t(first)); }

private:
    int Prefix(size_t end) const {
        int sum = 0;
        for (size_t at = end; at > 0; at -= at & (~at + 1))
            sum += m_tree[at - 1];
        return sum;
    }
    void Grow() {
        m_tree.assign(std::max<size_t>(16, 2 * m_tree.size()), 0);
        for (size_t record = 0; record < m_counts.size(); ++record) {
            for (size_t at = record + 1; at <= m_tree.size(); at += at & (~at + 1))
                m_tree[at - 1] += m_counts[record];
        }
    }

    std::vector<int> m_counts; // by record
    std::vector<int> m_tree;   // its capacity, a power of two, at least the records
};

} // namespace calc
