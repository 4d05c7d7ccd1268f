// Helpers shared by the standard controls. Internal.
#pragma once

#include "platform/gdi/Handles.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Painting.h"
#include "platform/ui/WindowClass.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui::impl {

// State every control keeps: its font (WM_SETFONT; null means the default GUI font).
struct ControlState : WindowExtension {
    HFONT font = nullptr;
};

HFONT ControlFont(const ControlState* state);

// A control's state: made with its window (WM_NCCREATE), then looked up. Null at WM_NCCREATE and
// for a window without one: such a message goes to DefWindowProc.
template <class State> State* ControlStateFor(HWND hwnd, UINT message) {
    if (message == WM_NCCREATE) {
        SetWindowExtension(hwnd, std::make_unique<State>());
        return nullptr;
    }
    return GetWindowExtension<State>(hwnd);
}

// WM_PAINT: the painter draws on BeginPaint's context, given the area to paint; returns 0.
template <class Painter> LRESULT PaintControl(HWND hwnd, Painter paint) {
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(hwnd, &ps))
        paint(dc, ps.rcPaint);
    EndPaint(hwnd, &ps);
    return 0;
}

// (0, 0, width, height) of the client area.
RECT ClientRectOf(HWND hwnd);
// A control that lets the mouse through to the siblings beneath it (a static, a group box, a tab
// control beside its tabs) lets them show through as well, so that what shows at a point is
// what a click there reaches: the visible siblings beneath it are left out of its painting on
// dc, except where it takes the mouse itself (solid, client coordinates).
void ShowSiblingsBeneath(HWND hwnd, HDC dc, const std::vector<RECT>& solid = {});
// WM_COMMAND with the notification code to the control's parent.
void NotifyParent(HWND control, WORD code);
// Asks the parent for the colours (WM_CTLCOLOR*), setting them on dc; the default colours when
// the parent has none.
HBRUSH ControlColors(HWND control, HDC dc, UINT message);
// WM_SETFONT / WM_GETFONT for a control state; true when handled.
bool HandleFontMessage(HWND hwnd, ControlState* state, UINT message, WPARAM wParam, LPARAM lParam,
                       LRESULT* result);
DWORD StyleOf(HWND hwnd);

// WM_NOTIFY to the control's parent: the record's header gets the control, its id and the code.
LRESULT SendNotify(HWND control, UINT code, NMHDR* record);
LRESULT SendNotify(HWND control, UINT code);

// Where a navigation key (arrows, Page Up / Down, Home, End) moves the current row of a list of
// count rows showing page rows at once; -1 for any other key.
int NavigateRows(UINT vk, int current, int count, int page);
// The first visible row after a WM_VSCROLL code, kept within 0 .. count - page.
int ScrollRows(HWND hwnd, int bar, WORD code, int top, int count, int page);
// Shows rows top .. top + page of count on the window's scroll bar.
void SetRowScroll(HWND hwnd, int bar, int top, int count, int page);
// The rows the wheel message scrolls (positive: towards the end).
int WheelRows(WPARAM wParam);
// The horizontal offset in pixels after a WM_HSCROLL: lines of 8 pixels, pages of page pixels,
// or the thumb's position.
int ScrollPixels(WPARAM wParam, int offset, int page);

// Texts of lists compare as the user's Chinese locale sorts: by their GB18030 bytes (pinyin order
// for the common characters), ASCII letters without case.
int CompareItemText(std::string_view a, std::string_view b);
// Whether text begins with prefix, ASCII letters without case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// Characters typed within a second of each other form the text that list controls look for.
class TypeAhead {
public:
    // Adds a typed character and returns the text to look for: what was typed so far, or the one
    // character when it was typed again and again (which steps through the rows it begins).
    const std::string& Add(char32_t c);
    // The search starts at the row after the current one for a new character, at the current
    // row while the text grows.
    bool StartsAfterCurrent() const { return m_characters.size() == 1 || m_repeating; }

private:
    std::u32string m_characters;
    std::string m_text;
    bool m_repeating = false;
    DWORD m_last = 0;
};

// The height of a font's character cell (tmHeight).
int FontHeight(HFONT font);
// Fills a row in the selection colours (or the window colours) and draws its text left-aligned
// and vertically centred with a small margin; the caller has selected the font.
void DrawRow(HDC dc, const RECT& rect, std::string_view text, bool selected, bool enabled,
             bool focused);

} // namespace ui::impl
