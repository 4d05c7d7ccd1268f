#include "app/grid/GridExtents.h"

#include <utility>

namespace {

size_t LowBit(size_t i) {
    return i & (~i + 1);
}

} // namespace

void CGridExtents::Rebuild() {
    const size_t count = m_sizes.size();
    m_sums.assign(count + 1, 0);
    for (size_t i = 1; i <= count; ++i) {
        m_sums[i] += m_sizes[i - 1];
        const size_t parent = i + LowBit(i);
        if (parent <= count)
            m_sums[parent] += m_sums[i];
    }
}

void CGridExtents::Set(int index, UINT size) {
    const size_t at = static_cast<size_t>(index);
    const long change = long(size) - long(m_sizes[at]);
    m_sizes[at] = size;
    if (change == 0)
        return;
    for (size_t i = at + 1; i < m_sums.size(); i += LowBit(i))
        m_sums[i] += change;
}

void CGridExtents::Resize(int count, UINT size) {
    const size_t wanted = static_cast<size_t>(count);
    if (wanted <= m_sizes.size()) {
        // The sums of the entries kept do not depend on those after them.
        m_sizes.resize(wanted);
        m_sums.resize(wanted + 1);
        return;
    }
    m_sizes.reserve(wanted);
    m_sums.reserve(wanted + 1);
    while (m_sizes.size() < wanted) {
        // An appended entry's sum covers (i - lowbit(i), i]: its size and the entries before it
        // down to i - lowbit(i), which are all there already.
        const size_t i = m_sizes.size() + 1;
        m_sizes.push_back(size);
        m_sums.push_back(long(size) + Offset(int(i - 1)) - Offset(int(i - LowBit(i))));
    }
}

void CGridExtents::Insert(int index, UINT size) {
    if (index == Count()) {
        Resize(Count() + 1, size);
        return;
    }
    m_sizes.insert(m_sizes.begin() + index, size);
    Rebuild();
}

void CGridExtents::Erase(int index) {
    m_sizes.erase(m_sizes.begin() + index);
    if (index == Count())
        m_sums.pop_back();
    else
        Rebuild();
}

void CGridExtents::Clear() {
    m_sizes.clear();
    m_sums.assign(1, 0);
}

void CGridExtents::Assign(std::vector<UINT> sizes) {
    m_sizes = std::move(sizes);
    Rebuild();
}

long CGridExtents::Offset(int index) const {
    long sum = 0;
    for (size_t i = static_cast<size_t>(index); i > 0; i -= LowBit(i))
        sum += m_sums[i];
    return sum;
}

// Sizes are never negative, so the offsets grow with the index and the tree can be descended
// from its largest power of two.
int CGridExtents::LastBefore(long offset, bool strict) const {
    const size_t count = m_sizes.size();
    size_t step = 1;
    while (step * 2 <= count)
        step *= 2;
    size_t at = 0;
    long left = offset;
    for (; step > 0; step /= 2) {
        const size_t next = at + step;
        if (next > count)
            continue;
        if (strict ? m_sums[next] < left : m_sums[next] <= left) {
            at = next;
            left -= m_sums[next];
        }
    }
    return static_cast<int>(at);
}

int CGridExtents::FirstReaching(long offset) const {
    if (offset <= 0)
        return 0;
    return LastBefore(offset, true) + 1;
}

int CGridExtents::LastWithin(long offset) const {
    if (offset < 0)
        return 0;
    return LastBefore(offset, false);
}
