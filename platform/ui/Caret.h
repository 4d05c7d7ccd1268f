// The caret: one per process, owned by a window, shown as a blinking inverted bar in the overlay.
// Hide and show calls nest: the caret shows while shows outnumber hides.
//
// Where the caret is goes to the presenter whenever it changes (Presenter::CaretMoved), for the
// input method: its candidates open beside the caret.
//
// The caret blinks while the user works: it stops blinking, drawn, once nobody has pressed a key
// or clicked for ui::kCaretBlinkFor since it came to its window, and its timer stops with it, so
// an idle program does not wake for it. The next key or click draws it at once and it blinks
// again.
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
// How long the caret blinks after the last key or click, in milliseconds.
constexpr DWORD kCaretBlinkFor = 10000;
// Whether the caret is currently drawn (shown and in the visible phase of its blink), for tests.
bool IsCaretDrawn();
// Whether its blink timer runs, for tests.
bool IsCaretBlinking();
HWND CaretOwner();
// The top-level window whose window shows the caret, with the caret's rectangle in that window's
// coordinates (whether the caret is hidden or not); null while no shown window owns it. The
// presenter tells an input method where the caret is from it.
HWND CaretInTopLevel(RECT* rect);
// A window that takes typing without a caret of its own (a grid's current cell, a list's selected
// value, whose editor opens with the first key) keeps a hidden caret at the foot of the place the
// text goes (client coordinates), so that an input method opens its candidates there. Only while
// the window has the keyboard; a place out of sight keeps it inside the client area.
void PlaceTypingSpot(HWND window, const RECT& place);
// The keyboard left the window: its hidden caret goes (an editor that takes over has its own).
void RemoveTypingSpot(HWND window);
} // namespace ui
