// When the text caches let go of what is no longer drawn or measured.
//
// The caches of laid-out and measured texts are kept by lookups: every lookup counts, and once
// the lookups since the last sweep are at least four times the entries that sweep kept (and never
// fewer than kMinLookups), the entries no lookup found since that sweep are let go; an entry just
// made has not been found yet. Texts drawn again and again (captions, units, column titles, a page's
// figures while it is shown) stay; a file name, a figure or a page that is no longer shown goes
// at the next sweep. So a cache holds the texts drawn again and those of the last few thousand
// lookups, a long day of opening, editing, previewing and closing estimates holds what its
// windows show, and memory does not grow with every text ever drawn. A sweep visits each entry
// once, which costs at most a visit and a quarter a lookup.
#pragma once

#include <cstddef>

namespace gdi::detail {

class TextCacheSweep {
public:
    static constexpr size_t kMinLookups = 2048;

    // Counts a lookup; true when the cache is due to let go of the entries not found since the
    // last sweep (the count starts again).
    bool Due() {
        if (++m_lookups < kMinLookups || m_lookups < 4 * m_kept)
            return false;
        m_lookups = 0;
        return true;
    }
    // The entries the sweep kept.
    void Kept(size_t entries) { m_kept = entries; }

private:
    size_t m_lookups = 0;
    size_t m_kept = 0;
};

} // namespace gdi::detail
