// Drawing of the overlay over a painted image, and its bookkeeping when windows go. Internal.
#pragma once

#include "platform/ui/Window.h"

#include <memory>

namespace gdi {
class Image;
}

namespace ui::impl {

// Draws the top-level window's overlay shapes into the image, shifted by offset (the image's
// origin in the top-level window's coordinates is -offset).
void DrawOverlay(HWND topLevel, const std::shared_ptr<gdi::Image>& image, POINT offset);
void OverlayForgetWindow(HWND hwnd);
// The caret is a shape of its own, not toggled by the program but by the caret calls.
void SetCaretShape(HWND topLevel, const RECT* rect);

} // namespace ui::impl
