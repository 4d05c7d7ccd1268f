// CPoint, CSize and CRect: the framework's value types over POINT, SIZE and RECT. They convert to
// the plain structures and to pointers to them, so they pass wherever the window system takes a
// POINT, SIZE, RECT* or const RECT*.
#pragma once

#include "platform/base/Types.h"

#include <algorithm>

// Adds no data member to SIZE. The arithmetic works on each component alone, without clamping, so
// a size may turn negative: CSize(3, 8) - CSize(5, 2) gives (-2, 6).
class CSize : public SIZE {
public:
    constexpr CSize() : SIZE{0, 0} {}
    constexpr CSize(int cx, int cy) : SIZE{cx, cy} {}
    constexpr CSize(SIZE size) : SIZE(size) {}

    constexpr CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
    constexpr CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
    constexpr CSize operator-() const { return CSize(-cx, -cy); }
    CSize& operator+=(SIZE s) {
        cx += s.cx;
        cy += s.cy;
        return *this;
    }
    CSize& operator-=(SIZE s) {
        cx -= s.cx;
        cy -= s.cy;
        return *this;
    }
};

// The operators keep positions and distances apart: a point plus or minus a SIZE is a point, while
// a point minus a point is a CSize. CPoint(30, 40) - CPoint(10, 15) gives the size (20, 25).
class CPoint : public POINT {
public:
    constexpr CPoint() : POINT{0, 0} {}
    constexpr CPoint(int x, int y) : POINT{x, y} {}
    constexpr CPoint(POINT point) : POINT(point) {}
    // A point packed into an LPARAM of a mouse message (signed 16-bit coordinates).
    explicit constexpr CPoint(LPARAM lParam)
        : POINT{static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))),
                static_cast<SHORT>(HIWORD(static_cast<uintptr_t>(lParam)))} {}

    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    void Offset(SIZE size) { Offset(size.cx, size.cy); }
    constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
    constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
    constexpr CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
    constexpr CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(SIZE s) {
        Offset(s);
        return *this;
    }
    CPoint& operator-=(SIZE s) {
        Offset(-s.cx, -s.cy);
        return *this;
    }
};

// Edges are stored as given and may be inverted. Left and top belong to the area, right and bottom
// lie just outside it, so a width is simply right - left.
class CRect : public RECT {
public:
    constexpr CRect() : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& rect) : RECT(rect) {}
    // Reads through the pointer at once, so it must not be null.
    constexpr CRect(const RECT* rect) : RECT(*rect) {}
    // The far corner is computed from the size: the point (10, 20) with the size (30, 40) gives
    // the edges 10, 20, 40, 60.
    constexpr CRect(POINT topLeft, SIZE size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight)
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // The pointer refers to this object itself, so whatever a callee writes through it changes
    // this rectangle.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    // Negative while the edges are inverted; NormalizeRect makes it zero or more.
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const { return CPoint(left, top); }
    constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -3 and 0 give
    // -1.
    constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Empty: no area (right not beyond left, or bottom not below top).
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Stricter than IsRectEmpty: (5, 5, 5, 5) is empty but not null.
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Edges 0 and 10 take in 0 to 9 but not 10, so two rectangles sharing an edge never both
    // contain a point. An empty or inverted rectangle contains none.
    constexpr bool PtInRect(POINT p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    // The cast selects RECT's own assignment. Assigning to *this directly would go through
    // operator=, which calls back here without end.
    void CopyRect(const RECT* rect) { *static_cast<RECT*>(this) = *rect; }
    bool EqualRect(const RECT* rect) const { return *static_cast<const RECT*>(this) == *rect; }

    void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
    void InflateRect(SIZE size) { InflateRect(size.cx, size.cy); }
    // The four fields are amounts for the four sides, not a position.
    void InflateRect(const RECT* by) { InflateRect(by->left, by->top, by->right, by->bottom); }
    // Each side moves outward by its own amount, so InflateRect(2, 3) adds 4 to the width and 6 to
    // the height. Negative amounts shrink without a stop at zero: edges 0 and 4 deflated by 3
    // become 3 and 1, which IsRectEmpty reports as empty.
    void InflateRect(int l, int t, int r, int b) {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(SIZE size) { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(const RECT* by) { InflateRect(-by->left, -by->top, -by->right, -by->bottom); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(SIZE size) { OffsetRect(size.cx, size.cy); }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    // Shifts by the distance to the target, which keeps the size: (10, 20, 40, 60) moved to (0, 0)
    // becomes (0, 0, 30, 40).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    // Each axis is swapped on its own. Needed before PtInRect or IntersectRect when the corners
    // may come in any order, since those treat inverted edges as empty.
    void NormalizeRect() {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // FALSE and an empty rectangle when the two do not overlap.
    bool IntersectRect(const RECT* a, const RECT* b) {
        // The innermost edges win: (0, 0, 10, 10) and (5, 5, 20, 20) give (5, 5, 10, 10). All four
        // are computed before SetRect stores any, so a or b may be this rectangle.
        SetRect(std::max(a->left, b->left), std::max(a->top, b->top),
                std::min(a->right, b->right), std::min(a->bottom, b->bottom));
        if (IsRectEmpty()) {
            // Rectangles that lie apart leave inverted edges here, such as left 20 and right 10;
            // they are replaced by zeros.
            SetRectEmpty();
            return false;
        }
        return true;
    }
    // The smallest rectangle holding both; an empty one does not count.
    bool UnionRect(const RECT* a, const RECT* b) {
        // The copies keep both inputs intact when a or b points to this rectangle.
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            *this = rb;
        } else if (rb.IsRectEmpty()) {
            *this = ra;
        } else {
            // Any gap between the two is covered as well: (0, 0, 10, 10) and (20, 0, 30, 10) give
            // (0, 0, 30, 10).
            SetRect(std::min(a->left, b->left), std::min(a->top, b->top),
                    std::max(a->right, b->right), std::max(a->bottom, b->bottom));
        }
        // False only when both inputs are empty; the result then holds b's edges, not zeros.
        return !IsRectEmpty();
    }

    CRect& operator=(const RECT& rect) {
        CopyRect(&rect);
        return *this;
    }
    CRect& operator+=(POINT p) {
        OffsetRect(p);
        return *this;
    }
    CRect& operator+=(SIZE s) {
        OffsetRect(s);
        return *this;
    }
    CRect& operator-=(POINT p) {
        OffsetRect(-p.x, -p.y);
        return *this;
    }
    CRect& operator-=(SIZE s) {
        OffsetRect(-s.cx, -s.cy);
        return *this;
    }
    CRect& operator&=(const RECT& rect) {
        const CRect self(*this);
        IntersectRect(&self, &rect);
        return *this;
    }
    CRect& operator|=(const RECT& rect) {
        const CRect self(*this);
        UnionRect(&self, &rect);
        return *this;
    }
    CRect operator+(POINT p) const {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(POINT p) const {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    CRect operator&(const RECT& rect) const {
        // The overlap flag is dropped, so callers test the result with IsRectEmpty.
        CRect r;
        r.IntersectRect(this, &rect);
        return r;
    }
    CRect operator|(const RECT& rect) const {
        CRect r;
        r.UnionRect(this, &rect);
        return r;
    }
};
