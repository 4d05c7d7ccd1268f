/*
 * Implements the toolbar window class: a single row of buttons and separators that ToolbarProc
 * creates, lays out, paints and tracks. The per-window ToolbarState holds the buttons, and the
 * messages that change them go through AutoSize or Layout, which work out the rectangles that
 * painting, hit testing and tooltips then read. Mouse and keyboard share one hot index; a press
 * released on the same button, or Space or Enter on the hot one, ends in Click, which updates the
 * check state and sends WM_COMMAND to the parent. Commands name buttons to the owner, while the
 * code inside works with indices.
 */
#include "platform/ui/Controls/Toolbar.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstring>

using namespace ui::impl;

namespace {

constexpr gdi::ScaledPixels kDefaultSeparator{8};
constexpr gdi::ScaledPixels kEdgeRoom{2}; // above and below the buttons, and the divider line above them

// One entry of the bar, button or separator. The text is a copy held here, so the caller's string
// may go away after the insert.
struct Button {
    TBBUTTON info;
    std::string text;
    int width = 0; // TBIF_SIZE; 0: the toolbar's button width (or the separator's default)
    // Client coordinates, written by Layout; out of date after any change to the buttons until
    // Layout has run again.
    RECT rect;
};

struct ToolbarState : ControlState {
    std::vector<Button> buttons;
    SIZE bitmapSize{16, 15};
    // The default is the default picture plus 7 each way: 16 + 7 = 23 and 15 + 7 = 22. The same
    // sum is used when the picture size changes.
    SIZE buttonSize{23, 22};
    // Set by TB_SETBUTTONSIZE; from then on a new picture size no longer changes buttonSize.
    bool buttonSizeSet = false;
    HIMAGELIST images = nullptr;
    // True while images is the list AddBitmap created. The hot and disabled lists belong to the
    // caller and are not destroyed here.
    bool ownsImages = false;
    HIMAGELIST disabledImages = nullptr;
    HIMAGELIST hotImages = nullptr;
    int indent = 0;
    // Index of the highlighted button, -1 for none. It follows the mouse and is also the
    // keyboard's position, so what clears it has to consider the focus.
    int hot = -1;
    // Index of the button the mouse went down on, -1 when no press is under way; goes together
    // with tracking.
    int pressed = -1;
    bool tracking = false;
    HWND tooltip = nullptr;
    // Notifications keep going to this window even if the toolbar is given another parent later.
    HWND notify = nullptr; // the parent at creation
    ~ToolbarState() override {
        // An image list the toolbar made from bitmaps is its own; the handle check makes a
        // double destroy harmless.
        if (ownsImages)
            ImageList_Destroy(images);
    }
};

ToolbarState* ToolbarStateOf(HWND hwnd) {
    return ui::GetWindowExtension<ToolbarState>(hwnd);
}

bool IsSeparator(const Button& button) {
    return (button.info.fsStyle & TBSTYLE_SEP) != 0;
}

int Count(const ToolbarState* state) {
    return static_cast<int>(state->buttons.size());
}

bool Valid(const ToolbarState* state, int index) {
    return index >= 0 && index < Count(state);
}

// Finds the first entry with a command, or -1. Real buttons are searched before separators, so a
// separator that happens to have the same command cannot hide a button.
int IndexOf(const ToolbarState* state, int command) {
    for (int i = 0; i < Count(state); ++i)
        if (!IsSeparator(state->buttons[static_cast<size_t>(i)]) &&
            state->buttons[static_cast<size_t>(i)].info.idCommand == command)
            return i;
    // Separators carry commands too when a control sits on them.
    for (int i = 0; i < Count(state); ++i)
        if (state->buttons[static_cast<size_t>(i)].info.idCommand == command)
            return i;
    return -1;
}

// Measures in a temporary memory DC with the control's font, the one Paint selects, so that the
// width Layout reserves fits the text as drawn.
int TextWidth(const ToolbarState* state, const std::string& text) {
    if (text.empty())
        return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(state));
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The font has to be out of the DC before the DC is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

void UpdateTooltips(HWND hwnd, ToolbarState* state) {
    if (!state->tooltip)
        return;
    // The tools are the buttons, by command; they are made again whenever the layout changes.
    while (SendMessage(state->tooltip, TTM_GETTOOLCOUNT, 0, 0) > 0) {
        TOOLINFO tool;
        // Index 0 is asked for each time because every deletion moves the next tool to the front.
        // If the tooltip cannot name a tool, the break keeps the loop from running forever.
        if (!SendMessage(state->tooltip, TTM_ENUMTOOLS, 0, reinterpret_cast<LPARAM>(&tool)))
            break;
        SendMessage(state->tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
    for (const Button& button : state->buttons) {
        if (IsSeparator(button) || (button.info.fsState & TBSTATE_HIDDEN))
            continue;
        TOOLINFO tool;
        // TTF_SUBCLASS lets the tooltip watch the toolbar's mouse messages itself, so ToolbarProc
        // does not have to relay them.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = hwnd;
        tool.uId = static_cast<UINT_PTR>(button.info.idCommand);
        tool.rect = button.rect;
        // No text is stored: the tooltip asks the toolbar with TTN_GETDISPINFO when it is about to
        // show, and the WM_NOTIFY case passes the question to the parent.
        tool.lpszText = LPSTR_TEXTCALLBACK;
        SendMessage(state->tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

// Must agree with the top that Layout uses. With 22-pixel buttons, an edge room of 2 and a
// divider: 22 + 4 + 2 = 28, with the buttons from 4 to 26.
int BarHeight(HWND hwnd, const ToolbarState* state) {
    return state->buttonSize.cy + 2 * kEdgeRoom + ((StyleOf(hwnd) & CCS_NODIVIDER) ? 0 : 2);
}

// Places the entries from left to right in one row, starting at the indent, and then rebuilds the
// tooltip's tools from the new rectangles. It does not repaint; callers invalidate where the look
// changes.
void Layout(HWND hwnd, ToolbarState* state) {
    const DWORD style = StyleOf(hwnd);
    const int top = kEdgeRoom + ((style & CCS_NODIVIDER) ? 0 : 2);
    int x = state->indent;
    for (Button& button : state->buttons) {
        if (button.info.fsState & TBSTATE_HIDDEN) {
            // An empty rectangle takes no room and cannot be hit, since PtInRect leaves out the
            // right and bottom edges. The index stays in the list, so the other indices do not
            // move.
            button.rect = RECT{x, top, x, top};
            continue;
        }
        // A width set with TBIF_SIZE wins. Without one, a separator takes its iBitmap as a width
        // in pixels and then the default, while a button with text in a TBSTYLE_LIST bar grows
        // with the text, and other buttons use the common width.
        int width = state->buttonSize.cx;
        if (IsSeparator(button))
            width = button.width > 0        ? button.width
                    : button.info.iBitmap > 0 ? button.info.iBitmap
                                              : kDefaultSeparator;
        else if (button.width > 0)
            width = button.width;
        else if (!button.text.empty() && (style & TBSTYLE_LIST))
            width = state->bitmapSize.cx + 10 + TextWidth(state, button.text);
        button.rect = RECT{x, top, x + width, top + state->buttonSize.cy};
        x += width;
    }
    UpdateTooltips(hwnd, state);
}

// A bar that aligns with its parent takes the top edge at the buttons' height.
void AutoSize(HWND hwnd, ToolbarState* state) {
    // Comes before the style check, because a bar that sizes itself still needs new button
    // rectangles.
    Layout(hwnd, state);
    const DWORD style = StyleOf(hwnd);
    if (style & (CCS_NORESIZE | CCS_NOPARENTALIGN))
        return;
    HWND parent = GetParent(hwnd);
    RECT client;
    if (!parent || !GetClientRect(parent, &client))
        return;
    const int height = BarHeight(hwnd, state);
    // CCS_BOTTOM consists of several bits that other alignment styles share, so all of them have
    // to be set.
    const bool bottom = (style & CCS_BOTTOM) == CCS_BOTTOM;
    SetWindowPos(hwnd, nullptr, 0, bottom ? client.bottom - height : 0, client.right, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sends WM_COMMAND the way a button control does, with the toolbar's window in lParam. The message
// is sent, not posted, so the parent's handler has run when this returns.
void Notify(HWND hwnd, const ToolbarState* state, WPARAM wParam) {
    HWND parent = state->notify ? state->notify : GetParent(hwnd);
    if (parent)
        SendMessage(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(hwnd));
}

// Accepts -1 and other invalid indices and does nothing, so callers can pass hot or pressed
// unchecked.
void InvalidateButton(HWND hwnd, const ToolbarState* state, int index) {
    if (!Valid(state, index))
        return;
    RECT rect = state->buttons[static_cast<size_t>(index)].rect;
    InvalidateRect(hwnd, &rect, TRUE);
}

// A click: check buttons toggle, a check group keeps one checked, then the parent hears.
void Click(HWND hwnd, ToolbarState* state, int index) {
    Button& button = state->buttons[static_cast<size_t>(index)];
    const BYTE style = button.info.fsStyle;
    if ((style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
        // A group is the unbroken run of check-group buttons around the clicked one; any other
        // entry, such as a separator, ends it. With a group at 3 to 5 and 5 checked, a click on 4
        // walks back to 3, leaves 3 alone, checks 4 and unchecks 5. Clicking the checked button
        // changes nothing.
        int first = index;
        while (first > 0 && (state->buttons[static_cast<size_t>(first - 1)].info.fsStyle &
                             TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP)
            --first;
        for (int i = first; i < Count(state); ++i) {
            Button& member = state->buttons[static_cast<size_t>(i)];
            if ((member.info.fsStyle & TBSTYLE_CHECKGROUP) != TBSTYLE_CHECKGROUP)
                break;
            const bool checked = i == index;
            if (((member.info.fsState & TBSTATE_CHECKED) != 0) != checked) {
                member.info.fsState ^= TBSTATE_CHECKED;
                InvalidateButton(hwnd, state, i);
            }
        }
    } else if (style & TBSTYLE_CHECK) {
        button.info.fsState ^= TBSTATE_CHECKED;
        InvalidateButton(hwnd, state, index);
    }
    // Comes last, so the parent finds the new check state when it asks during the command. The
    // button is not touched afterwards, as the parent may change the list while handling it.
    Notify(hwnd, state, MAKEWPARAM(static_cast<WORD>(button.info.idCommand), BN_CLICKED));
}

// Returns the index of the entry under the point, separators and disabled buttons included, or -1;
// callers filter with Pressable. On a shared edge the right-hand button wins: with buttons at 0 to
// 23 and 23 to 46, x = 23 hits the second.
int HitButton(const ToolbarState* state, POINT point) {
    for (int i = 0; i < Count(state); ++i) {
        const Button& button = state->buttons[static_cast<size_t>(i)];
        if (PtInRect(&button.rect, point))
            return i;
    }
    return -1;
}

// The one test for whether mouse or keyboard may use a button: a real button, enabled and visible.
// An invalid index gives false, so the result of HitButton can be passed straight in.
bool Pressable(const ToolbarState* state, int index) {
    if (!Valid(state, index))
        return false;
    const Button& button = state->buttons[static_cast<size_t>(index)];
    return !IsSeparator(button) && (button.info.fsState & TBSTATE_ENABLED) &&
           !(button.info.fsState & TBSTATE_HIDDEN);
}

void SetHot(HWND hwnd, ToolbarState* state, int index) {
    if (state->hot == index)
        return;
    // Both the old and the new button are repainted, because the highlight leaves one and appears
    // on the other.
    InvalidateButton(hwnd, state, state->hot);
    state->hot = index;
    InvalidateButton(hwnd, state, index);
    if (index >= 0) {
        TRACKMOUSEEVENT track;
        // A leave request is used up once WM_MOUSELEAVE has been delivered, so it is made again
        // for each new hot button. Without it the highlight would stay after the mouse has left
        // the bar.
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd;
        TrackMouseEvent(&track);
    }
}

// The keyboard in a toolbar: the hot button is the one it is on. The arrows, Home and End move it
// among the buttons that can be pressed; Space and Enter press it.
int NextPressable(const ToolbarState* state, int from, int step) {
    const int count = Count(state);
    for (int i = 1; i <= count; ++i) {
        // Wraps at both ends; the second modulo is needed because % keeps the sign in C++. With 5
        // buttons, from 0 and step -1: -1 % 5 + 5 = 4, the last one. The final round comes back to
        // the start, so a lone pressable button finds itself, and an empty bar skips the loop and
        // its division.
        const int index = ((from + step * i) % count + count) % count;
        if (Pressable(state, index))
            return index;
    }
    return -1;
}

// Returns true for the keys the toolbar uses up, even if nothing moved or was pressed, and false
// for those that should go to DefWindowProc.
bool ToolbarKey(HWND hwnd, ToolbarState* state, UINT key) {
    // A hot button that has been disabled or hidden in the meantime counts as none, so Space and
    // Enter cannot press it.
    const int hot = Pressable(state, state->hot) ? state->hot : -1;
    switch (key) {
    case VK_LEFT:
    case VK_UP:
        // With no hot button, starting from 0 and stepping back wraps to the last one; in the same
        // way Right starts from -1 and lands on 0.
        SetHot(hwnd, state, NextPressable(state, hot < 0 ? 0 : hot, -1));
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        SetHot(hwnd, state, NextPressable(state, hot < 0 ? -1 : hot, 1));
        return true;
    case VK_HOME:
        SetHot(hwnd, state, NextPressable(state, -1, 1));
        return true;
    case VK_END:
        SetHot(hwnd, state, NextPressable(state, 0, -1));
        return true;
    case VK_SPACE:
    case VK_RETURN:
        if (hot >= 0)
            Click(hwnd, state, hot);
        return true;
    default:
        return false;
    }
}

void PaintButton(HWND hwnd, HDC dc, ToolbarState* state, int index) {
    const DWORD style = StyleOf(hwnd);
    const Button& button = state->buttons[static_cast<size_t>(index)];
    RECT rect = button.rect;
    if (button.info.fsState & TBSTATE_HIDDEN)
        return;
    if (IsSeparator(button)) {
        if (style & TBSTYLE_FLAT) {
            // The etched line is 2 pixels wide and centred: in a separator from 0 to 8, x is 3 and
            // the line covers 3 to 5. Without TBSTYLE_FLAT a separator is just a gap.
            const int x = (rect.left + rect.right) / 2 - 1;
            RECT line{x, rect.top + 1, x + 2, rect.bottom - 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    const bool enabled = (button.info.fsState & TBSTATE_ENABLED) != 0;
    // Besides the stored states, a button looks down while the mouse holds it and is still over
    // it. Dragging off makes hot differ from pressed, and the button comes up again.
    const bool down = (button.info.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) ||
                      (index == state->pressed && index == state->hot);
    const bool hot = index == state->hot && enabled;
    if (down) {
        RECT edge = rect;
        DrawEdge(dc, &edge, (style & TBSTYLE_FLAT) ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    } else if (hot || !(style & TBSTYLE_FLAT)) {
        RECT edge = rect;
        DrawEdge(dc, &edge, (style & TBSTYLE_FLAT) ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    }
    // The content of a button that is down moves one pixel right and down along with the sunken
    // edge.
    const int shift = down ? 1 : 0;
    const bool list = (style & TBSTYLE_LIST) != 0;
    int imageX = list ? rect.left + 3 : rect.left + (rect.right - rect.left - state->bitmapSize.cx) / 2;
    int imageY = rect.top + (rect.bottom - rect.top - state->bitmapSize.cy) / 2;
    // With the text below it, the picture moves to the top; otherwise it is centred, so 15 pixels
    // in a 22-pixel button start at (22 - 15) / 2 = 3.
    if (!button.text.empty() && !list)
        imageY = rect.top + 3;
    HIMAGELIST images = state->images;
    if (!enabled && state->disabledImages)
        images = state->disabledImages;
    else if (hot && state->hotImages)
        images = state->hotImages;
    // A disabled button without pictures of its own for it shows its picture in greys: one in
    // colour looks usable.
    if (!enabled && !state->disabledImages && images && button.info.iBitmap >= 0)
        ui::ImageListDrawGreyed(images, button.info.iBitmap, dc, imageX + shift, imageY + shift);
    else if (images && button.info.iBitmap >= 0)
        ImageList_DrawEx(images, button.info.iBitmap, dc, imageX + shift, imageY + shift, 0, 0,
                         CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT);
    if (!button.text.empty()) {
        RECT text = rect;
        if (list)
            text.left = imageX + state->bitmapSize.cx + 4;
        else
            text.top = imageY + state->bitmapSize.cy + 1;
        OffsetRect(&text, shift, shift);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawText(dc, button.text.c_str(), -1, &text,
                 DT_SINGLELINE | DT_VCENTER | (list ? DT_LEFT : DT_CENTER));
    }
    // The button the keyboard is on shows the focus.
    if (hot && GetFocus() == hwnd) {
        RECT focus = rect;
        InflateRect(&focus, -3, -3);
        DrawFocusRect(dc, &focus);
    }
}

void Paint(HWND hwnd, HDC dc, ToolbarState* state) {
    RECT client;
    GetClientRect(hwnd, &client);
    // Covers the whole client area, because WM_ERASEBKGND is answered without drawing anything.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    if (!(StyleOf(hwnd) & CCS_NODIVIDER)) {
        RECT divider{0, 0, client.right, 2};
        DrawEdge(dc, &divider, EDGE_ETCHED, BF_TOP);
    }
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    for (int i = 0; i < Count(state); ++i)
        PaintButton(hwnd, dc, state, i);
    SelectObject(dc, oldFont);
}

// Adds a bitmap's pictures to the normal image list and returns the index of the first, or -1 if
// there is no source or bitmap. Buttons refer to these indices through iBitmap.
int AddBitmap(ToolbarState* state, const TBADDBITMAP* source) {
    if (!source)
        return -1;
    HBITMAP bitmap = nullptr;
    bool owned = false;
    if (source->hInst) {
        bitmap = LoadBitmap(source->hInst, MAKEINTRESOURCE(static_cast<WORD>(source->nID)));
        owned = true;
    } else {
        // Without a module, nID is itself the bitmap handle. That bitmap stays the caller's, so it
        // is not deleted below.
        bitmap = reinterpret_cast<HBITMAP>(source->nID);
    }
    if (!bitmap)
        return -1;
    // The list is created on first use with the current picture size. If the owner has already set
    // a list, the pictures go into that one.
    if (!state->images) {
        state->images = ImageList_Create(state->bitmapSize.cx, state->bitmapSize.cy,
                                         ILC_COLOR32 | ILC_MASK, 4, 4);
        state->ownsImages = true;
    }
    // Light grey, the usual button face colour in toolbar bitmaps, becomes transparent. The list
    // keeps its own copy of the pixels, so a bitmap loaded here can be deleted afterwards.
    const int first = ImageList_AddMasked(state->images, bitmap, RGB(192, 192, 192));
    if (owned)
        DeleteObject(bitmap);
    return first;
}

void InsertButtons(HWND hwnd, ToolbarState* state, int index, const TBBUTTON* buttons, int count) {
    // An index past the end appends and a negative one inserts at the front.
    index = std::clamp(index, 0, Count(state));
    for (int i = 0; i < count; ++i) {
        Button button;
        button.info = buttons[i];
        // iString may hold a small number instead of a pointer; reading that as a string would
        // crash, so such a button gets no text.
        if (button.info.iString && !IS_INTRESOURCE(reinterpret_cast<LPCSTR>(button.info.iString)))
            button.text = reinterpret_cast<const char*>(button.info.iString);
        // Adding i keeps the caller's order: two buttons inserted at 3 end up at 3 and 4.
        state->buttons.insert(state->buttons.begin() + index + i, std::move(button));
    }
    AutoSize(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Sets or clears the bits of mask and leaves the rest of the state alone. The result says whether
// the command was found, not whether anything changed.
bool SetButtonState(HWND hwnd, ToolbarState* state, int command, BYTE mask, bool on) {
    const int index = IndexOf(state, command);
    if (index < 0)
        return false;
    Button& button = state->buttons[static_cast<size_t>(index)];
    const BYTE before = button.info.fsState;
    button.info.fsState = on ? (before | mask) : (before & ~mask);
    if (button.info.fsState != before) {
        // Of the state bits, hiding alone alters the layout; the others need no more than a
        // repaint.
        if (mask & TBSTATE_HIDDEN)
            AutoSize(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return true;
}

LRESULT ButtonInfo(HWND hwnd, ToolbarState* state, UINT message, WPARAM wParam, TBBUTTONINFO* info) {
    if (!info)
        return -1;
    // wParam is a command unless TBIF_BYINDEX says it is a position.
    const int index = (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam)
                                                    : IndexOf(state, static_cast<int>(wParam));
    if (!Valid(state, index))
        return -1;
    Button& button = state->buttons[static_cast<size_t>(index)];
    if (message == TB_GETBUTTONINFO) {
        if (info->dwMask & TBIF_COMMAND)
            info->idCommand = button.info.idCommand;
        if (info->dwMask & TBIF_IMAGE)
            info->iImage = button.info.iBitmap;
        if (info->dwMask & TBIF_STATE)
            info->fsState = button.info.fsState;
        if (info->dwMask & TBIF_STYLE)
            info->fsStyle = button.info.fsStyle;
        if (info->dwMask & TBIF_LPARAM)
            info->lParam = button.info.dwData;
        // Reports the width as laid out, not the stored one. Writing this value back with
        // TB_SETBUTTONINFO therefore fixes a width that was automatic before.
        if (info->dwMask & TBIF_SIZE)
            info->cx = static_cast<WORD>(button.rect.right - button.rect.left);
        if ((info->dwMask & TBIF_TEXT) && info->pszText && info->cchText > 0) {
            // Long text is cut to leave room for the terminating zero: with cchText 8,
            // "Properties" comes back as "Propert". The check for cchText > 0 above keeps the
            // subtraction from wrapping to a huge size.
            const size_t length = std::min(button.text.size(), static_cast<size_t>(info->cchText) - 1);
            std::memcpy(info->pszText, button.text.data(), length);
            info->pszText[length] = '\0';
        }
        return index;
    }
    if (info->dwMask & TBIF_COMMAND)
        button.info.idCommand = info->idCommand;
    if (info->dwMask & TBIF_IMAGE)
        button.info.iBitmap = info->iImage;
    if (info->dwMask & TBIF_STATE)
        button.info.fsState = info->fsState;
    if (info->dwMask & TBIF_STYLE)
        button.info.fsStyle = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM)
        button.info.dwData = info->lParam;
    if (info->dwMask & TBIF_SIZE)
        button.width = info->cx;
    if ((info->dwMask & TBIF_TEXT) && info->pszText)
        button.text = info->pszText;
    // Text, size, style and the hidden state all affect widths, so the whole row is laid out again
    // whichever fields were set.
    AutoSize(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT ToolbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // The state is attached as the window is being created and handed over to it. Messages
        // that arrive while there is none go to DefWindowProc below.
        auto state = std::make_unique<ToolbarState>();
        if (const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam))
            state->notify = cs->hwndParent;
        ui::SetWindowExtension(hwnd, std::move(state));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ToolbarState* state = ToolbarStateOf(hwnd);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, state, message, wParam, lParam, &result)) {
        // Text widths in a TBSTYLE_LIST bar depend on the font, so a new font needs a new layout.
        if (message == WM_SETFONT)
            AutoSize(hwnd, state);
        return result;
    }
    switch (message) {
    case WM_CREATE:
        // The tooltip has to exist before AutoSize, whose layout registers the buttons with it.
        if (StyleOf(hwnd) & TBSTYLE_TOOLTIPS)
            state->tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, hwnd,
                                            nullptr, nullptr, nullptr);
        AutoSize(hwnd, state);
        return 0;
    case WM_DESTROY:
        if (state->tooltip)
            DestroyWindow(state->tooltip);
        // Cleared so that a later layout does not send messages to a window that is gone.
        state->tooltip = nullptr;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT&) { Paint(hwnd, dc, state); });
    case WM_MOUSEMOVE: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int index = HitButton(state, point);
        // While a press is tracked, hot follows the mouse over anything, or to -1 outside the
        // buttons, which is how PaintButton knows whether the pressed button is still under it.
        // Otherwise just pressable buttons light up.
        SetHot(hwnd, state, Pressable(state, index) || state->tracking ? index : -1);
        return 0;
    }
    case WM_MOUSELEAVE:
        // With the focus in the toolbar, hot is also the keyboard's position and must survive the
        // mouse leaving.
        if (!state->tracking && GetFocus() != hwnd)
            SetHot(hwnd, state, -1);
        return 0;
    case WM_SETFOCUS:
        // Keyboard use needs a starting place, so the first pressable button becomes hot unless
        // one already is.
        if (!Pressable(state, state->hot))
            SetHot(hwnd, state, NextPressable(state, -1, 1));
        // Needed when hot did not change: SetHot has then repainted nothing, and the focus
        // rectangle would be missing.
        InvalidateButton(hwnd, state, state->hot);
        return 0;
    case WM_KILLFOCUS:
        SetHot(hwnd, state, -1);
        return 0;
    case WM_GETDLGCODE: {
        // The arrows move among the buttons and Enter presses one, in a dialog too.
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        // Enter is claimed just for its own key message; lParam is null when the dialog asks in
        // general. Tab and Escape keep their meaning in the dialog.
        const bool enter = msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN;
        return DLGC_WANTARROWS | (enter ? DLGC_WANTMESSAGE : 0);
    }
    case WM_KEYDOWN:
        if (ToolbarKey(hwnd, state, static_cast<UINT>(wParam)))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click and is handled as a normal press,
    // so that quick clicks all count.
    case WM_LBUTTONDBLCLK: {
        const int index = HitButton(state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (!Pressable(state, index))
            return 0;
        Button& button = state->buttons[static_cast<size_t>(index)];
        // A drop-down button acts on the press: the parent gets a copy of the button and its
        // rectangle, in toolbar coordinates, for placing a menu. No tracking starts and no
        // WM_COMMAND follows.
        if (button.info.fsStyle & TBSTYLE_DROPDOWN) {
            NMTOOLBAR info;
            info.iItem = button.info.idCommand;
            info.tbButton = button.info;
            info.rcButton = button.rect;
            SendNotify(hwnd, TBN_DROPDOWN, &info.hdr);
            return 0;
        }
        state->pressed = index;
        state->tracking = true;
        state->hot = index;
        InvalidateButton(hwnd, state, index);
        // With the capture, the release reaches the toolbar even if the mouse is let go outside
        // it.
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (!state->tracking)
            return 0;
        const int pressed = state->pressed;
        // Tracking is ended before the capture is released, because ReleaseCapture sends
        // WM_CAPTURECHANGED at once, and that case would otherwise treat the press as cancelled.
        state->tracking = false;
        state->pressed = -1;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        InvalidateButton(hwnd, state, pressed);
        const int index = HitButton(state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        // The click counts only if the mouse is released on the button it pressed and that button
        // can still be pressed. Dragging off before releasing cancels it.
        if (index == pressed && Pressable(state, index))
            Click(hwnd, state, index);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window has taken the capture, so the release will not come here: the press is
        // dropped without a command.
        if (reinterpret_cast<HWND>(lParam) != hwnd && state->tracking) {
            state->tracking = false;
            InvalidateButton(hwnd, state, state->pressed);
            state->pressed = -1;
        }
        return 0;
    case WM_NOTIFY: {
        // The tooltip asks for a button's text: the parent answers, by command.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->hwndFrom == state->tooltip && header->code == TTN_GETDISPINFO) {
            HWND parent = state->notify ? state->notify : GetParent(hwnd);
            // The tooltip's own structure is passed on, so the text the parent fills in goes
            // straight back to the tooltip.
            return parent ? SendMessage(parent, WM_NOTIFY, wParam, lParam) : 0;
        }
        return 0;
    }
    case WM_SIZE:
        // Layout and not AutoSize: this message can come from AutoSize's own SetWindowPos, and
        // sizing the window again from here would nest.
        Layout(hwnd, state);
        return 0;
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_ADDBITMAP:
        return AddBitmap(state, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_ADDBUTTONS:
        if (!lParam)
            return FALSE;
        InsertButtons(hwnd, state, Count(state), reinterpret_cast<const TBBUTTON*>(lParam),
                      static_cast<int>(std::min<WPARAM>(wParam, 10000)));
        return TRUE;
    case TB_INSERTBUTTON:
        if (!lParam)
            return FALSE;
        InsertButtons(hwnd, state, static_cast<int>(wParam),
                      reinterpret_cast<const TBBUTTON*>(lParam), 1);
        return TRUE;
    case TB_DELETEBUTTON: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index))
            return FALSE;
        state->buttons.erase(state->buttons.begin() + index);
        // Both are indices, and erasing shifts the buttons behind the removed one, so they could
        // now point at a different button.
        state->hot = state->pressed = -1;
        state->tracking = false;
        AutoSize(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        return Count(state);
    case TB_GETBUTTON: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index) || !lParam)
            return FALSE;
        *reinterpret_cast<TBBUTTON*>(lParam) = state->buttons[static_cast<size_t>(index)].info;
        return TRUE;
    }
    case TB_COMMANDTOINDEX:
        return IndexOf(state, static_cast<int>(wParam));
    case TB_GETITEMRECT:
    case TB_GETRECT: {
        // The two messages differ just in what wParam means: a position for TB_GETITEMRECT, a
        // command for TB_GETRECT.
        const int index = message == TB_GETITEMRECT ? static_cast<int>(wParam)
                                                    : IndexOf(state, static_cast<int>(wParam));
        if (!Valid(state, index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = state->buttons[static_cast<size_t>(index)].rect;
        return TRUE;
    }
    case TB_HITTEST: {
        const auto* point = reinterpret_cast<const POINT*>(lParam);
        if (!point)
            return -1;
        const int index = HitButton(state, *point);
        // Zero or more means a button, a negative result anything else. With 5 entries a miss
        // gives -6, and a separator at index 2 gives -3; the extra 1 keeps a separator at index 0
        // apart from button 0.
        if (index < 0)
            return -(Count(state) + 1);
        return IsSeparator(state->buttons[static_cast<size_t>(index)]) ? -(index + 1) : index;
    }
    case TB_SETSTATE: {
        const int index = IndexOf(state, static_cast<int>(wParam));
        if (index < 0)
            return FALSE;
        Button& button = state->buttons[static_cast<size_t>(index)];
        // Compared before the state is overwritten; the XOR leaves the hidden bit set if old and
        // new differ in it. Unlike the single-bit messages below, this one replaces the whole
        // state.
        const bool hiddenChanged = ((button.info.fsState ^ LOWORD(lParam)) & TBSTATE_HIDDEN) != 0;
        button.info.fsState = static_cast<BYTE>(LOWORD(lParam));
        if (hiddenChanged)
            AutoSize(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TB_GETSTATE: {
        const int index = IndexOf(state, static_cast<int>(wParam));
        return index < 0 ? -1 : state->buttons[static_cast<size_t>(index)].info.fsState;
    }
    case TB_ENABLEBUTTON:
        // The on/off value is in the low word of lParam; the high word is ignored.
        return SetButtonState(hwnd, state, static_cast<int>(wParam), TBSTATE_ENABLED, LOWORD(lParam) != 0);
    case TB_CHECKBUTTON:
        return SetButtonState(hwnd, state, static_cast<int>(wParam), TBSTATE_CHECKED, LOWORD(lParam) != 0);
    case TB_PRESSBUTTON:
        return SetButtonState(hwnd, state, static_cast<int>(wParam), TBSTATE_PRESSED, LOWORD(lParam) != 0);
    case TB_HIDEBUTTON:
        return SetButtonState(hwnd, state, static_cast<int>(wParam), TBSTATE_HIDDEN, LOWORD(lParam) != 0);
    case TB_INDETERMINATE:
        return SetButtonState(hwnd, state, static_cast<int>(wParam), TBSTATE_INDETERMINATE,
                              LOWORD(lParam) != 0);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        const int index = IndexOf(state, static_cast<int>(wParam));
        if (index < 0)
            return FALSE;
        const BYTE mask = message == TB_ISBUTTONENABLED   ? TBSTATE_ENABLED
                          : message == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
                          : message == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED
                                                          : TBSTATE_HIDDEN;
        return (state->buttons[static_cast<size_t>(index)].info.fsState & mask) ? TRUE : FALSE;
    }
    case TB_SETBITMAPSIZE:
        state->bitmapSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
        // A size chosen by the owner is kept; otherwise the buttons follow the pictures, so 24 by
        // 24 gives 31 by 31.
        if (!state->buttonSizeSet)
            state->buttonSize = SIZE{state->bitmapSize.cx + 7, state->bitmapSize.cy + 7};
        if (state->images && state->ownsImages)
            ImageList_SetIconSize(state->images, state->bitmapSize.cx, state->bitmapSize.cy);
        AutoSize(hwnd, state);
        return TRUE;
    case TB_SETBUTTONSIZE:
        state->buttonSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
        state->buttonSizeSet = true;
        AutoSize(hwnd, state);
        return TRUE;
    case TB_GETBUTTONSIZE:
        return MAKELONG(static_cast<WORD>(state->buttonSize.cx), static_cast<WORD>(state->buttonSize.cy));
    case TB_AUTOSIZE:
        AutoSize(hwnd, state);
        return 0;
    case TB_SETINDENT:
        state->indent = static_cast<int>(wParam);
        AutoSize(hwnd, state);
        return TRUE;
    case TB_SETIMAGELIST:
    case TB_SETHOTIMAGELIST:
    case TB_SETDISABLEDIMAGELIST: {
        // The three lists share this code through a reference to the chosen field. Only the normal
        // list sets the picture size; hot and disabled pictures are placed by that same size.
        HIMAGELIST& slot = message == TB_SETIMAGELIST      ? state->images
                           : message == TB_SETHOTIMAGELIST ? state->hotImages
                                                           : state->disabledImages;
        if (message == TB_SETIMAGELIST && state->ownsImages) {
            ImageList_Destroy(state->images);
            // The new list belongs to the caller, so the destructor must leave it alone.
            state->ownsImages = false;
        }
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        // Removing the list with a null handle keeps the sizes as they were, so the bar does not
        // collapse.
        if (message == TB_SETIMAGELIST && slot) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(slot, &cx, &cy);
            state->bitmapSize = SIZE{cx, cy};
            if (!state->buttonSizeSet)
                state->buttonSize = SIZE{cx + 7, cy + 7};
            AutoSize(hwnd, state);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(state->images);
    case TB_GETHOTIMAGELIST:
        return reinterpret_cast<LRESULT>(state->hotImages);
    case TB_GETDISABLEDIMAGELIST:
        return reinterpret_cast<LRESULT>(state->disabledImages);
    case TB_GETBUTTONINFO:
    case TB_SETBUTTONINFO:
        return ButtonInfo(hwnd, state, message, wParam, reinterpret_cast<TBBUTTONINFO*>(lParam));
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(state->tooltip);
    case TB_SETTOOLTIPS:
        state->tooltip = reinterpret_cast<HWND>(wParam);
        // Fills the new tooltip right away, first removing any tools it already had. With a null
        // handle nothing happens.
        UpdateTooltips(hwnd, state);
        return 0;
    case TB_GETHOTITEM:
        return state->hot;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

// Has to run before the first toolbar is created. CS_DBLCLKS makes the second press of a fast pair
// arrive as WM_LBUTTONDBLCLK, which ToolbarProc treats like a first press.
void RegisterToolbarClass() {
    RegisterControlClass(TOOLBARCLASSNAME, ToolbarProc, CS_DBLCLKS, IDC_ARROW);
}

} // namespace ui::impl
