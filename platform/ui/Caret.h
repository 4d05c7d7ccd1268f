// The caret: one per process, owned by a window, shown as a blinking inverted bar in the overlay.
// Hide and show calls nest: the caret shows while shows outnumber hides.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Window.h"

// A bitmap argument is not supported: the caret is a solid block (grey or not, it is inverted).
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

namespace ui {
// Whether the caret is currently drawn (shown and in the visible phase of its blink), for tests.
bool IsCaretDrawn();
HWND CaretOwner();
} // namespace ui
