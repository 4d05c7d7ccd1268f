/*
 * Paints fills, lines and an off-screen area through GDI, and picks the selection colours by
 * whether the grid holds the keyboard. The brushes, pens, bitmap and memory context created here
 * are deleted before the function returns. A pen or bitmap is first swapped out for the object it
 * replaced, since GDI cannot properly delete one still selected.
 */
#include "app/grid/GridDrawing.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/ui/Input.h"

namespace griddraw {

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    if (IsRectEmpty(&rect))
        return;
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int style, int width) {
    HPEN pen = CreatePen(style, width, color);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void PaintOffScreen(HDC dc, const RECT& area, const std::function<void(HDC memory)>& paint) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // Maps the area's corner to the bitmap's first pixel: with area.left 100, a painter drawing at
    // x 100 hits column 0.
    SetWindowOrgEx(memory, area.left, area.top, nullptr);
    IntersectClipRect(memory, area.left, area.top, area.right, area.bottom);
    FillSolid(memory, area, GetBkColor(dc));
    paint(memory);
    // Back to the plain origin, so that source point 0, 0 below means the bitmap's corner.
    SetWindowOrgEx(memory, 0, 0, nullptr);
    BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

bool HoldsKeyboard(HWND grid) {
    const HWND focus = GetFocus();
    return grid && focus && (focus == grid || IsChild(grid, focus));
}

COLORREF SelectionBackground(bool active) {
    return GetSysColor(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
}

COLORREF SelectionText(bool active) {
    return GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
}

} // namespace griddraw
