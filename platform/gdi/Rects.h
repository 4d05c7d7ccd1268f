// Rectangle and point helpers with the names the system's code uses. A rectangle is empty when
// its right is not beyond its left or its bottom not below its top.
#pragma once

#include "platform/base/Types.h"

BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* dest, const RECT* source);
BOOL IsRectEmpty(const RECT* rect);
BOOL EqualRect(const RECT* a, const RECT* b);
BOOL PtInRect(const RECT* rect, POINT point);
BOOL InflateRect(RECT* rect, int dx, int dy);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// FALSE and an empty dest when the rectangles do not overlap.
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
// The smallest rectangle holding both; an empty one does not count.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
// a minus b when b covers a whole side of a; otherwise a unchanged.
BOOL SubtractRect(RECT* dest, const RECT* a, const RECT* b);
