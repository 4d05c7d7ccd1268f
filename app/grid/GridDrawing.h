// Drawing steps both grids paint with: a solid fill and a line in one colour, each with objects
// made and deleted for the call.
#pragma once

#include "platform/base/Types.h"
#include "platform/gdi/Handles.h"
#include "platform/ui/Window.h"

#include <functional>

namespace griddraw {

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
// style is a pen style (PS_SOLID, PS_DOT ...); widths 0 and 1 are one pixel.
void DrawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF color, int style = 0, int width = 1);

// Paints the area off screen and copies it to the context in one step: the painter draws into a
// memory context whose logical coordinates are the target's, clipped to the area and filled with
// the target's background colour first.
void PaintOffScreen(HDC dc, const RECT& area, const std::function<void(HDC memory)>& paint);

// Whether the keyboard is in the grid or in a window of its own (its in-place editor, the
// editor's list). A grid without it paints its current cell and selection in the inactive
// colours, so that the user sees which window the keys go to.
bool HoldsKeyboard(HWND grid);
// The colours of selected cells: the highlight while the grid holds the keyboard, else the
// button face with the window text.
COLORREF SelectionBackground(bool active);
COLORREF SelectionText(bool active);

} // namespace griddraw
