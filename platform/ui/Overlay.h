// The overlay: what is meant to be drawn on the screen with exclusive-or (rubber bands, drag
// rectangles, trackers, focus rectangles drawn outside painting, the caret). Shapes are kept per
// top-level window and shown inverted over the painted window whenever it is presented or
// rendered. As with exclusive-or, drawing the same shape again removes it.
//
// Coordinates are those of the given window's client area, as for a device context of GetDC.
#pragma once

#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <vector>

namespace gdi {
class Image;
}

namespace ui {

enum class OverlayKind {
    InvertRect, // PatBlt with DSTINVERT / InvertRect: the whole rectangle
    FocusRect,  // DrawFocusRect: a dotted frame one pixel wide
    DragRect,   // DrawDragRect: a frame of the given thickness
    Line,       // a line drawn with R2_NOT
};

struct OverlayShape {
    OverlayKind kind = OverlayKind::InvertRect;
    HWND window = nullptr; // whose coordinates the shape was given in
    RECT rect;      // top-level window coordinates; a line runs from (left, top) to (right, bottom)
    SIZE thickness; // DragRect frame, Line width

    friend bool operator==(const OverlayShape&, const OverlayShape&) = default;
};

void OverlayToggleInvertRect(HWND hwnd, const RECT& rect);
void OverlayToggleFocusRect(HWND hwnd, const RECT& rect);
void OverlayToggleDragRect(HWND hwnd, const RECT& rect, SIZE thickness);
void OverlayToggleLine(HWND hwnd, POINT from, POINT to, int width = 1);
// Removes the shapes given through the window.
void OverlayClear(HWND hwnd);
// The shapes over a top-level window, in the order they were drawn.
std::vector<OverlayShape> OverlayShapes(HWND topLevel);

// The drag image: one picture over the whole screen that follows the pointer while something is
// dragged, drawn half transparent over every top-level window it covers. A null image hides it.
void OverlaySetDragImage(std::shared_ptr<const gdi::Image> image, POINT screenTopLeft);
// Its screen rectangle while it is shown.
std::optional<RECT> OverlayDragImageRect();

} // namespace ui
