/*
 * Does arithmetic on rectangles the caller owns and keeps no state between calls. Left and top
 * edges belong to a rectangle, right and bottom edges do not. The functions that write give FALSE
 * on a null pointer before changing anything. Intersection, union and subtraction read their
 * operands before writing, so dest may be one of them, and there FALSE can also mean an empty
 * result.
 */
#include "platform/gdi/Rects.h"

#include <algorithm>
#include <cstdint>

namespace {
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Moves a coordinate, staying within the 32-bit range.
LONG Add(LONG value, long long delta) {
    return static_cast<LONG>(std::clamp<long long>(value + delta, INT32_MIN, INT32_MAX));
}
} // namespace

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom) {
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rect) {
    return SetRect(rect, 0, 0, 0, 0);
}

BOOL CopyRect(RECT* dest, const RECT* source) {
    if (!dest || !source)
        return FALSE;
    *dest = *source;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rect) {
    // A null pointer counts as empty here, not as an error.
    return !rect || Empty(*rect);
}

BOOL EqualRect(const RECT* a, const RECT* b) {
    return a && b && *a == *b;
}

BOOL PtInRect(const RECT* rect, POINT p) {
    return rect && p.x >= rect->left && p.x < rect->right && p.y >= rect->top && p.y < rect->bottom;
}

BOOL InflateRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    // dx is widened before the minus sign because negating the lowest int would overflow. A
    // negative dx shrinks and may cross the edges: left 0, right 4 and dx -3 give left 3, right 1,
    // an empty rectangle.
    rect->left = Add(rect->left, -static_cast<long long>(dx));
    rect->right = Add(rect->right, dx);
    rect->top = Add(rect->top, -static_cast<long long>(dy));
    rect->bottom = Add(rect->bottom, dy);
    return TRUE;
}

BOOL OffsetRect(RECT* rect, int dx, int dy) {
    if (!rect)
        return FALSE;
    // Each edge is clamped by itself, so a rectangle pushed against the coordinate limit loses
    // width or height instead of wrapping round.
    rect->left = Add(rect->left, dx);
    rect->right = Add(rect->right, dx);
    rect->top = Add(rect->top, dy);
    rect->bottom = Add(rect->bottom, dy);
    return TRUE;
}

BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b)
        return FALSE;
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (Empty(r)) {
        *dest = RECT{};
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b)
        return FALSE;
    if (Empty(*a) && Empty(*b)) {
        *dest = RECT{};
        return FALSE;
    }
    if (Empty(*a)) {
        *dest = *b;
        return TRUE;
    }
    if (Empty(*b)) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(RECT* dest, const RECT* a, const RECT* b) {
    if (!dest || !a || !b)
        return FALSE;
    RECT r = *a;
    bool coversWidth = b->left <= a->left && b->right >= a->right;
    bool coversHeight = b->top <= a->top && b->bottom >= a->bottom;
    if (coversWidth && coversHeight) {
        *dest = RECT{};
        return FALSE;
    }
    // Only a strip along one side can be cut off, as other overlaps would not leave one rectangle.
    // From (0,0,10,10), b = (0,0,10,4) leaves (0,4,10,10), while b = (0,3,10,6) changes nothing.
    if (coversWidth && b->top <= a->top && b->bottom > a->top)
        r.top = b->bottom;
    else if (coversWidth && b->bottom >= a->bottom && b->top < a->bottom)
        r.bottom = b->top;
    else if (coversHeight && b->left <= a->left && b->right > a->left)
        r.left = b->right;
    else if (coversHeight && b->right >= a->right && b->left < a->right)
        r.right = b->left;
    *dest = r;
    return !Empty(r);
}
