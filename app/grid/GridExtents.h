// The sizes along one axis of the cell grid (its row heights or its column widths) with their
// running sums, so that the offset of a row and the row at an offset cost O(log n) however many
// rows there are. Setting a size or appending one costs O(log n); inserting or removing one
// before the end costs O(n), as moving the rows themselves does.
#pragma once

#include "platform/base/Types.h"

#include <cstddef>
#include <vector>

class CGridExtents {
public:
    int Count() const { return static_cast<int>(m_sizes.size()); }
    // The size at an index within [0, Count()).
    UINT Size(int index) const { return m_sizes[static_cast<size_t>(index)]; }
    void Set(int index, UINT size);
    // Grows with entries of the given size, or drops the entries from the count on.
    void Resize(int count, UINT size);
    void Insert(int index, UINT size);
    void Erase(int index);
    void Clear();
    // Replaces every size (the rows in a new order).
    void Assign(std::vector<UINT> sizes);

    // The sum of the sizes before the index, for an index within [0, Count()].
    long Offset(int index) const;
    long Total() const { return Offset(Count()); }
    // The smallest index whose offset reaches the given one (Offset(index) >= offset); Count() + 1
    // when even the total falls short.
    int FirstReaching(long offset) const;
    // The largest index whose offset does not pass the given one (Offset(index) <= offset); 0 for
    // an offset below 0.
    int LastWithin(long offset) const;

private:
    void Rebuild();
    // The largest index whose offset is below (strict) or at most the given one.
    int LastBefore(long offset, bool strict) const;

    std::vector<UINT> m_sizes;
    // A binary indexed tree over the sizes: m_sums[i] (1-based) holds the sum of the sizes in
    // (i - lowbit(i), i].
    std::vector<long> m_sums{0};
};
