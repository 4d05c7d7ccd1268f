// The product of page generation: one recorded metafile per physical page, in the order the pages
// were closed. An entry owns its metafile.
#pragma once

#include "platform/gdi/Handles.h"

#include <vector>

namespace fvegn {

class CFVPageEntry {
public:
    CFVPageEntry() = default;
    explicit CFVPageEntry(HENHMETAFILE metafile) : m_metafile(metafile) {}
    ~CFVPageEntry();
    CFVPageEntry(CFVPageEntry&& other) noexcept : m_metafile(other.m_metafile) {
        other.m_metafile = nullptr;
    }
    CFVPageEntry& operator=(CFVPageEntry&& other) noexcept;
    CFVPageEntry(const CFVPageEntry&) = delete;
    CFVPageEntry& operator=(const CFVPageEntry&) = delete;

    HENHMETAFILE Metafile() const { return m_metafile; }
    // Deletes the metafile held and holds the new one.
    void Reset(HENHMETAFILE metafile = nullptr);

private:
    HENHMETAFILE m_metafile = nullptr;
};

using CFVPageList = std::vector<CFVPageEntry>;

} // namespace fvegn
