// Regions: areas made of rectangles, in integer coordinates. gdi::Region is the value type (clip
// regions of device contexts, update regions of windows); HRGN is the handle the system's code
// creates, combines and selects.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"

#include <vector>

// Region kinds, as CombineRgn, GetRgnBox and the clip calls report them.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Combination modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

namespace gdi {

// A set of points given as disjoint rectangles, kept in bands from top to bottom and left to right
// within a band, so that two equal areas have equal rectangle lists. A rectangle covers the points
// left <= x < right, top <= y < bottom.
class Region {
public:
    Region() = default;
    explicit Region(const RECT& rect);

    bool IsEmpty() const { return m_rects.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Kind() const;
    // The smallest rectangle holding the region; empty (all zero) for an empty region.
    RECT Bounds() const;
    const std::vector<RECT>& Rects() const { return m_rects; }

    bool Contains(POINT point) const;
    // True when any point of the rectangle is in the region.
    bool Intersects(const RECT& rect) const;
    void Offset(int dx, int dy);

    // RGN_AND, RGN_OR, RGN_XOR or RGN_DIFF of a and b; RGN_COPY gives a.
    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersected(const RECT& rect) const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    std::vector<RECT> m_rects;
};

} // namespace gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Makes the region the rectangle.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest := src1 <mode> src2 (src2 is not used for RGN_COPY); returns the kind of the result.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);

namespace gdi {
// The region behind a handle; an empty region for an invalid handle.
Region RegionOf(HRGN region);
} // namespace gdi
