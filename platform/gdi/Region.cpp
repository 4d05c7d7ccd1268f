/*
 * Keeps an area as a list of rectangles that do not overlap and implements the region handle calls
 * on top of it. Combine does the real work: it cuts both operands into horizontal bands at every
 * rectangle edge, merges the x spans of each band by the mode, and joins equal neighbouring bands
 * again. The handle functions look up the object behind a handle, change or query its area, and
 * report its kind; a handle that is not a region gives ERROR, FALSE or an empty region.
 */
#include "platform/gdi/Region.h"

#include "platform/gdi/GdiInternal.h"

#include <algorithm>
#include <utility>

namespace gdi {

namespace {

using Span = std::pair<LONG, LONG>; // [first, second)

// The x spans of the rectangles that cover the band [top, bottom); the band never straddles a
// rectangle's edge because band edges are all rectangle edges.
std::vector<Span> SpansInBand(const std::vector<RECT>& rects, LONG top, LONG bottom) {
    std::vector<Span> spans;
    for (const RECT& r : rects) {
        if (r.top <= top && r.bottom >= bottom)
            spans.emplace_back(r.left, r.right);
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

// The end of a span is outside it, so of two spans that touch at x only the right one covers x.
bool Covered(const std::vector<Span>& spans, LONG x) {
    for (const Span& s : spans) {
        if (s.first <= x && x < s.second)
            return true;
    }
    return false;
}

bool Keep(int mode, bool inA, bool inB) {
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    // RGN_COPY does not get here, because Combine answers it before any band is built.
    default:
        return inA;
    }
}

// Cuts the x axis at every span end of both operands. Between two neighbouring cuts neither
// operand changes, so testing the left cut decides the whole piece. With a = [0,10) and b = [5,15)
// the cuts are 0, 5, 10, 15: RGN_XOR keeps [0,5) and [10,15), RGN_OR keeps all three pieces.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
    std::vector<LONG> xs;
    for (const Span& s : a) {
        xs.push_back(s.first);
        xs.push_back(s.second);
    }
    for (const Span& s : b) {
        xs.push_back(s.first);
        xs.push_back(s.second);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> result;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        if (!Keep(mode, Covered(a, xs[i]), Covered(b, xs[i])))
            continue;
        // Kept pieces that touch become one span, so RGN_OR above gives [0,15) and not three
        // spans. The band comparison in Combine relies on this single form.
        if (!result.empty() && result.back().second == xs[i])
            result.back().second = xs[i + 1];
        else
            result.emplace_back(xs[i], xs[i + 1]);
    }
    return result;
}

} // namespace

// A rectangle with no area, or with its edges the wrong way round, makes an empty region; callers
// that accept corners in any order sort them first.
Region::Region(const RECT& rect) {
    if (rect.left < rect.right && rect.top < rect.bottom)
        m_rects.push_back(rect);
}

int Region::Kind() const {
    if (m_rects.empty())
        return NULLREGION;
    // Counting rectangles is enough because Combine leaves a plain rectangular area as a single
    // entry.
    return m_rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

RECT Region::Bounds() const {
    if (m_rects.empty())
        return RECT{};
    RECT box = m_rects.front();
    for (const RECT& r : m_rects) {
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    return box;
}

bool Region::Contains(POINT p) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) {
        return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
    });
}

bool Region::Intersects(const RECT& rect) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const RECT& r) {
        // The strict comparison means that rectangles sharing only an edge do not intersect, and
        // an empty rect intersects nothing.
        return std::max(r.left, rect.left) < std::min(r.right, rect.right) &&
               std::max(r.top, rect.top) < std::min(r.bottom, rect.bottom);
    });
}

void Region::Offset(int dx, int dy) {
    for (RECT& r : m_rects) {
        // The sum is made in 64 bits so that it cannot wrap before it is saturated.
        r.left = detail::Saturate(static_cast<long long>(r.left) + dx);
        r.right = detail::Saturate(static_cast<long long>(r.right) + dx);
        r.top = detail::Saturate(static_cast<long long>(r.top) + dy);
        r.bottom = detail::Saturate(static_cast<long long>(r.bottom) + dy);
    }
    // Rectangles pushed against the coordinate limit flatten to nothing; rebuilding also merges
    // what the flattening made equal, so equal areas keep equal rectangle lists.
    if (std::any_of(m_rects.begin(), m_rects.end(),
                    [](const RECT& r) { return r.left >= r.right || r.top >= r.bottom; })) {
        std::erase_if(m_rects,
                      [](const RECT& r) { return r.left >= r.right || r.top >= r.bottom; });
        *this = Combine(*this, Region(), RGN_OR);
    }
}

// Builds a new region and leaves both operands alone, so the result may be assigned to either.
// Example: (0,0,10,10) and (5,5,15,15) under RGN_OR have the band edges 0, 5, 10, 15 and give
// three rectangles, with the spans [0,10), [0,15) and [5,15).
Region Region::Combine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY)
        return a;
    std::vector<LONG> ys;
    for (const auto* rects : {&a.m_rects, &b.m_rects}) {
        for (const RECT& r : *rects) {
            ys.push_back(r.top);
            ys.push_back(r.bottom);
        }
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region result;
    std::vector<Span> previous;
    size_t previousStart = 0; // index in result of the previous band's first rectangle
    LONG previousBottom = 0;
    // Written as i + 1 < size so that two empty operands, which have no edges, skip the loop
    // without an unsigned underflow.
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        LONG top = ys[i];
        LONG bottom = ys[i + 1];
        std::vector<Span> spans = CombineSpans(SpansInBand(a.m_rects, top, bottom),
                                               SpansInBand(b.m_rects, top, bottom), mode);
        if (spans.empty()) {
            // Forgetting the last band keeps a gap open: equal spans above and below it must stay
            // separate rectangles.
            previous.clear();
            continue;
        }
        // A band equal to the one just above grows that one instead of adding rectangles.
        if (!previous.empty() && previousBottom == top && spans == previous) {
            // The previous band may hold several rectangles, and all of them, from previousStart
            // to the end of the list, must grow together.
            for (size_t k = previousStart; k < result.m_rects.size(); ++k)
                result.m_rects[k].bottom = bottom;
            previousBottom = bottom;
            continue;
        }
        previousStart = result.m_rects.size();
        for (const Span& s : spans)
            result.m_rects.push_back(RECT{s.first, top, s.second, bottom});
        previous = std::move(spans);
        previousBottom = bottom;
    }
    return result;
}

Region Region::Intersected(const RECT& rect) const {
    return Combine(*this, Region(rect), RGN_AND);
}

Region RegionOf(HRGN handle) {
    auto region = detail::FindAs<detail::RegionObject>(handle, OBJ_REGION);
    // The caller gets a copy, and cannot tell an invalid handle from an empty region.
    return region ? region->region : Region();
}

} // namespace gdi

using gdi::detail::FindAs;
using gdi::detail::RegionObject;

namespace {
// The shared pointer keeps the object alive while the calling function works on it.
std::shared_ptr<RegionObject> FindRegion(HRGN handle) {
    return FindAs<RegionObject>(handle, OBJ_REGION);
}
} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto region = std::make_shared<RegionObject>();
    // The corners are sorted, so they may come in any order; equal ones give a valid handle to an
    // empty region.
    region->region = gdi::Region(RECT{std::min(left, right), std::min(top, bottom),
                                      std::max(left, right), std::max(top, bottom)});
    // The handle is the object's bare address and the local pointer ends with this call, so the
    // object has to be registered before the handle is returned.
    gdi::detail::Register(region);
    return region.get();
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect)
        return nullptr;
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    auto region = FindRegion(handle);
    if (!region)
        return FALSE;
    region->region = gdi::Region(RECT{std::min(left, right), std::min(top, bottom),
                                      std::max(left, right), std::max(top, bottom)});
    return TRUE;
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto target = FindRegion(dest);
    auto a = FindRegion(src1);
    // A failed call leaves dest as it was, since every check comes before the assignment.
    if (!target || !a || mode < RGN_AND || mode > RGN_COPY)
        return ERROR;
    // A copy is finished before src2 is looked up, so src2 may be null or invalid in this mode.
    if (mode == RGN_COPY) {
        target->region = a->region;
        return target->region.Kind();
    }
    auto b = FindRegion(src2);
    if (!b)
        return ERROR;
    target->region = gdi::Region::Combine(a->region, b->region, mode);
    return target->region.Kind();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
    auto region = FindRegion(handle);
    if (!region)
        return ERROR;
    region->region.Offset(dx, dy);
    // The kind can change here, as a move against the coordinate limit may flatten rectangles
    // away.
    return region->region.Kind();
}

int GetRgnBox(HRGN handle, RECT* box) {
    auto region = FindRegion(handle);
    if (!region || !box)
        return ERROR;
    *box = region->region.Bounds();
    // An empty region is no error: the box becomes all zeros and the result is NULLREGION.
    return region->region.Kind();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
    auto region = FindRegion(handle);
    return region && region->region.Contains(POINT{x, y});
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
    auto region = FindRegion(handle);
    return region && rect && region->region.Intersects(*rect);
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto first = FindRegion(a);
    auto second = FindRegion(b);
    // Both handles must be regions, so an invalid handle is not equal even to itself.
    return first && second && first->region == second->region;
}
