/*
 * Runs a tab control with a single row of tabs, drawn as tabs or as buttons. TabProc edits the
 * TabState, and Layout then computes a rectangle for each tab, which painting, hit testing,
 * TCM_GETITEMRECT and the tooltip all read. So a change to the tabs' text or images, the font,
 * padding or sizes has to be followed by Layout. A tab picked by mouse or key goes through
 * UserSelects, which asks and informs the parent; TCM_SETCURSEL changes the selection silently.
 * The control doesn't show or hide pages: the parent does that, using TCM_ADJUSTRECT for the
 * space.
 */
#include "platform/ui/Controls/TabControl.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstring>

using namespace ui::impl;

namespace {

constexpr gdi::ScaledPixels kRowTop{2};     // room for the selected tab, which stands out
constexpr gdi::ScaledPixels kMargin{4};     // between the frame and the display area
constexpr gdi::ScaledPixels kButtonGap{3};  // between buttons, and below them
constexpr gdi::ScaledPixels kFirstLeft{2};

// The rectangle is in client coordinates and holds only until the next Layout. It is the tab's
// plain size, without the enlargement Paint gives the selected tab.
struct Tab {
    std::string text;
    int image = -1;
    LPARAM data = 0;
    RECT rect; // laid out
};

struct TabState : ControlState {
    std::vector<Tab> tabs;
    // Index of the selected tab, -1 for none. Inserting and deleting shift it so that it stays on
    // the same tab.
    int current = -1;
    // The tab that gets the focus rectangle. User picks and TCM_SETCURSEL set it together with
    // current.
    int focusTab = -1;
    HIMAGELIST images = nullptr;
    // The height counts whenever it is above zero, the width only with TCS_FIXEDWIDTH.
    SIZE itemSize{0, 0}; // TCM_SETITEMSIZE
    SIZE padding{6, 3};
    // Negative means no minimum. Fixed-width tabs ignore it.
    int minWidth = -1;
    HWND tooltip = nullptr;
};

int Count(const TabState* state) {
    return static_cast<int>(state->tabs.size());
}

bool Valid(const TabState* state, int index) {
    return index >= 0 && index < Count(state);
}

// A height set by TCM_SETITEMSIZE wins. Otherwise the taller of font and image gets the padding
// above and below: with both 16 high and a padding of 3, a tab is 22 high.
int TabHeight(const TabState* state) {
    if (state->itemSize.cy > 0)
        return state->itemSize.cy;
    int imageHeight = 0;
    int imageWidth = 0;
    ImageList_GetIconSize(state->images, &imageWidth, &imageHeight);
    return std::max(FontHeight(ControlFont(state)), imageHeight) + 2 * state->padding.cy;
}

// The bottom of the row of tabs: where the frame (or the gap under buttons) starts.
int RowBottom(const TabState* state) {
    return kRowTop + TabHeight(state);
}

// Goes from the control's rectangle to the space for a page. With tabs 22 high the row ends at 24,
// so 0,0-200,100 becomes 4,28-196,96. Buttons have no frame, so there only the top moves, to 27.
RECT DisplayArea(HWND hwnd, const TabState* state, RECT rect) {
    if (StyleOf(hwnd) & TCS_BUTTONS) {
        rect.top += RowBottom(state) + kButtonGap;
        return rect;
    }
    rect.left += kMargin;
    rect.top += RowBottom(state) + kMargin;
    rect.right -= kMargin;
    rect.bottom -= kMargin;
    return rect;
}

// The exact inverse of DisplayArea: 4,28-196,96 gives 0,0-200,100 again. A change to the margins
// in one has to be made in the other.
RECT WindowForDisplay(HWND hwnd, const TabState* state, RECT rect) {
    if (StyleOf(hwnd) & TCS_BUTTONS) {
        rect.top -= RowBottom(state) + kButtonGap;
        return rect;
    }
    rect.left -= kMargin;
    rect.top -= RowBottom(state) + kMargin;
    rect.right += kMargin;
    rect.bottom += kMargin;
    return rect;
}

void UpdateTooltips(HWND hwnd, TabState* state);

// Places the tabs from left to right in one row, without wrapping or scrolling when they pass the
// control's width. It only computes; repainting is up to the caller.
void Layout(HWND hwnd, TabState* state) {
    const DWORD style = StyleOf(hwnd);
    const int height = TabHeight(state);
    int imageWidth = 0;
    int imageHeight = 0;
    ImageList_GetIconSize(state->images, &imageWidth, &imageHeight);
    // Text is measured in a memory DC with the control's font selected, so Layout works outside
    // WM_PAINT too.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(state));
    int x = kFirstLeft;
    for (Tab& tab : state->tabs) {
        int width = 0;
        if ((style & TCS_FIXEDWIDTH) && state->itemSize.cx > 0) {
            width = state->itemSize.cx;
        } else {
            SIZE text{0, 0};
            GetTextExtentPoint32(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &text);
            // A caption 40 wide with a padding of 6 makes 52. An image 16 wide adds 16 and half a
            // padding, 3, for 71. DrawContent uses the same spacing, so the two must change
            // together.
            width = text.cx + 2 * state->padding.cx;
            if (state->images && tab.image >= 0)
                width += imageWidth + state->padding.cx / 2;
            width = std::max(width, state->minWidth >= 0 ? state->minWidth : 0);
        }
        tab.rect = RECT{x, kRowTop, x + width, kRowTop + height};
        // Tabs touch each other, buttons keep a gap: after a first one 71 wide, the next starts at
        // 73 as a tab and at 76 as a button.
        x += width + ((style & TCS_BUTTONS) ? kButtonGap : 0);
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    UpdateTooltips(hwnd, state);
}

// Brings the tooltip's tools in line with the tabs, using the tab's index as the tool id. The tool
// count is taken to be this control's own, so the tooltip shouldn't hold tools of other windows.
void UpdateTooltips(HWND hwnd, TabState* state) {
    if (!state->tooltip)
        return;
    const int tools = static_cast<int>(SendMessage(state->tooltip, TTM_GETTOOLCOUNT, 0, 0));
    // Runs to the larger of the two counts. With 3 tools and 5 tabs, tools 0-2 get new rectangles
    // and 3 and 4 are added; with 5 tools and 3 tabs, 3 and 4 are deleted. Deleting a middle tab
    // therefore drops the highest id and moves the rest.
    for (int i = 0; i < tools || i < Count(state); ++i) {
        TOOLINFO tool;
        tool.hwnd = hwnd;
        tool.uId = static_cast<UINT_PTR>(i);
        if (i >= Count(state)) {
            SendMessage(state->tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
            continue;
        }
        tool.rect = state->tabs[static_cast<size_t>(i)].rect;
        if (i < tools) {
            SendMessage(state->tooltip, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&tool));
            continue;
        }
        // With TTF_SUBCLASS the tooltip watches this window's mouse messages itself. The callback
        // text makes it ask with TTN_GETDISPINFO each time, so a tab's tip needs no update here
        // when the tab moves.
        tool.uFlags = TTF_SUBCLASS;
        tool.lpszText = LPSTR_TEXTCALLBACK;
        SendMessage(state->tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

RECT ItemRect(const TabState* state, int index) {
    return Valid(state, index) ? state->tabs[static_cast<size_t>(index)].rect : RECT{};
}

// Returns -1 for a point on no tab. The flags pointer may be null when only the index matters.
int HitTest(const TabState* state, POINT point, UINT* flags) {
    for (int i = 0; i < Count(state); ++i) {
        const RECT& rect = state->tabs[static_cast<size_t>(i)].rect;
        if (PtInRect(&rect, point)) {
            if (flags)
                *flags = TCHT_ONITEM;
            return i;
        }
    }
    if (flags)
        *flags = TCHT_NOWHERE;
    return -1;
}

void InvalidateRow(HWND hwnd, const TabState* state) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The extra 2 take in the top edge of the frame, which the selected tab partly covers, so a
    // change of selection repaints it as well.
    RECT row{0, 0, client.right, RowBottom(state) + 2};
    InvalidateRect(hwnd, &row, TRUE);
}

// The user picks a tab: the parent may refuse.
void UserSelects(HWND hwnd, TabState* state, int index) {
    if (!Valid(state, index) || index == state->current)
        return;
    // A non-zero answer to TCN_SELCHANGING keeps the old tab. The parent may also destroy the
    // control while handling it, after which the state must not be touched.
    if (SendNotify(hwnd, TCN_SELCHANGING) || !IsWindow(hwnd))
        return;
    // Set before TCN_SELCHANGE goes out, so a parent that asks for TCM_GETCURSEL in its handler
    // gets the new tab; during TCN_SELCHANGING it still gets the old one.
    state->current = index;
    state->focusTab = index;
    InvalidateRow(hwnd, state);
    SendNotify(hwnd, TCN_SELCHANGE);
}

// Draws the inside of one tab, or leaves it to the parent with TCS_OWNERDRAWFIXED. The edge and
// the background are already there from Paint.
void DrawContent(HWND hwnd, HDC dc, TabState* state, int index, RECT rect, bool selected) {
    const DWORD style = StyleOf(hwnd);
    const Tab& tab = state->tabs[static_cast<size_t>(index)];
    if (style & TCS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT item;
        item.CtlType = ODT_TAB;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = selected ? ODS_SELECTED : 0;
        item.hwndItem = hwnd;
        item.hDC = dc;
        item.rcItem = rect;
        item.itemData = static_cast<ULONG_PTR>(tab.data);
        // Whatever the parent selects or sets on the DC is undone, so the tabs after this one
        // start from the same font and colours.
        const int saved = SaveDC(dc);
        SendMessage(GetParent(hwnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        RestoreDC(dc, saved);
        return;
    }
    RECT content = rect;
    InflateRect(&content, -state->padding.cx / 2, 0);
    int imageWidth = 0;
    int imageHeight = 0;
    if (state->images && tab.image >= 0 && ImageList_GetIconSize(state->images, &imageWidth, &imageHeight)) {
        SIZE text{0, 0};
        GetTextExtentPoint32(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &text);
        // Image, spacing and caption are centred as one block. For the 71 wide tab at 2-73, the
        // content is 7-68 and the block 59 wide, so the image starts at 8 and the caption at 27.
        // When the tab is too narrow, the block starts at the left and the caption is cut.
        const int whole = imageWidth + state->padding.cx / 2 + text.cx;
        const int x = (style & (TCS_FORCEICONLEFT | TCS_FORCELABELLEFT))
                          ? content.left + state->padding.cx / 2
                          : content.left + std::max<int>(0, (content.right - content.left - whole) / 2);
        ImageList_Draw(state->images, tab.image, dc, x,
                       content.top + (content.bottom - content.top - imageHeight) / 2,
                       ILD_TRANSPARENT);
        content.left = x + imageWidth + state->padding.cx / 2;
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // Beside an image the caption is left-aligned, because the block as a whole has been centred
    // already.
    const UINT align = (style & TCS_FORCELABELLEFT) || (state->images && tab.image >= 0)
                           ? DT_LEFT
                           : DT_CENTER;
    DrawText(dc, tab.text.c_str(), -1, &content, align | DT_SINGLELINE | DT_VCENTER);
}

void Paint(HWND hwnd, HDC dc, TabState* state) {
    const DWORD style = StyleOf(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    std::vector<RECT> tabs;
    for (const Tab& tab : state->tabs)
        tabs.push_back(tab.rect);
    ShowSiblingsBeneath(hwnd, dc, tabs);
    // WM_ERASEBKGND does nothing, so the background is filled here, with the parent's brush if it
    // supplies one.
    HBRUSH face = ControlColors(hwnd, dc, WM_CTLCOLORDLG);
    FillRect(dc, &client, face ? face : GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    const bool buttons = (style & TCS_BUTTONS) != 0;
    if (!buttons) {
        // The frame is drawn before the tabs so that the selected one can cover part of its top
        // edge.
        RECT panel{0, RowBottom(state), client.right, client.bottom};
        DrawEdge(dc, &panel, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
    const bool focused = GetFocus() == hwnd;
    for (int i = 0; i < Count(state); ++i) {
        RECT rect = state->tabs[static_cast<size_t>(i)].rect;
        const bool selected = i == state->current;
        if (buttons) {
            RECT edge = rect;
            DrawEdge(dc, &edge, selected ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
            // Moving the content by one pixel makes the sunken button look pressed.
            if (selected)
                OffsetRect(&rect, 1, 1);
        } else {
            // The selected tab grows by 2 at the left, top and right. The extra pixel at the
            // bottom paints over the first line of the frame's top edge, which joins the tab to
            // its page.
            if (selected)
                rect = RECT{rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom + 1};
            RECT edge = rect;
            FillRect(dc, &edge, face ? face : GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
        }
        RECT content = rect;
        InflateRect(&content, -2, -2);
        DrawContent(hwnd, dc, state, i, content, selected);
        if (focused && i == state->focusTab) {
            RECT focus = content;
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, oldFont);
}

// Returns true when the key is dealt with, which includes the control having been destroyed by the
// parent during TCN_KEYDOWN; false passes the key on to DefWindowProc.
bool KeyDown(HWND hwnd, TabState* state, UINT vk) {
    NMTCKEYDOWN key;
    key.wVKey = static_cast<WORD>(vk);
    SendNotify(hwnd, TCN_KEYDOWN, &key.hdr);
    if (!IsWindow(hwnd))
        return true;
    // Left, Right, Home and End move the selection. Other keys are refused even if NavigateRows
    // has a target for them, as there is only one row.
    const int target = NavigateRows(vk, state->current, Count(state), Count(state));
    if (target < 0 || (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_HOME && vk != VK_END))
        return false;
    // Goes the same way as a click, so the parent can refuse keyboard changes too.
    UserSelects(hwnd, state, target);
    return true;
}

LRESULT GetItem(const TabState* state, int index, TCITEM* item) {
    if (!Valid(state, index) || !item)
        return FALSE;
    const Tab& tab = state->tabs[static_cast<size_t>(index)];
    if ((item->mask & TCIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        // One character is kept for the terminator: with cchTextMax 4, "General" comes back as
        // "Gen".
        const size_t length = std::min(tab.text.size(), static_cast<size_t>(item->cchTextMax) - 1);
        std::memcpy(item->pszText, tab.text.data(), length);
        item->pszText[length] = '\0';
    }
    if (item->mask & TCIF_IMAGE)
        item->iImage = tab.image;
    if (item->mask & TCIF_PARAM)
        item->lParam = tab.data;
    return TRUE;
}

// Only fields named in the mask are taken. TCM_SETITEM thus leaves the others as they were, and a
// tab being inserted keeps its defaults, such as no image.
void SetItem(Tab& tab, const TCITEM& item) {
    if ((item.mask & TCIF_TEXT) && item.pszText)
        tab.text = item.pszText;
    if (item.mask & TCIF_IMAGE)
        tab.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        tab.data = item.lParam;
}

LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TabState* state = ControlStateFor<TabState>(hwnd, message);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, state, message, wParam, lParam, &result)) {
        if (message == WM_SETFONT)
            Layout(hwnd, state);
        return result;
    }
    const DWORD style = StyleOf(hwnd);
    switch (message) {
    case WM_CREATE:
        if (style & TCS_TOOLTIPS)
            state->tooltip = CreateWindowEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP, 0, 0, 0, 0, hwnd,
                                            nullptr, nullptr, nullptr);
        return 0;
    case WM_DESTROY:
        if (state->tooltip)
            DestroyWindow(state->tooltip);
        // Cleared so that a later Layout doesn't send messages to a window that is gone.
        state->tooltip = nullptr;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT&) { Paint(hwnd, dc, state); });
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCHITTEST: {
        // Only the tabs take the mouse: the display area is where the owner's controls lie, so
        // a click there goes to the window beneath.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(hwnd, &point);
        if (HitTest(state, point, nullptr) < 0)
            return HTTRANSPARENT;
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRow(hwnd, state);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int index = HitTest(state, point, nullptr);
        if (message == WM_LBUTTONDOWN) {
            // SetFocus runs other windows' focus handlers, which may destroy this control; hence
            // the IsWindow test before the state is used again.
            if (!(style & TCS_FOCUSNEVER) && GetFocus() != hwnd)
                SetFocus(hwnd);
            if (IsWindow(hwnd))
                UserSelects(hwnd, state, index);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        SendNotify(hwnd, NM_CLICK);
        return 0;
    case WM_RBUTTONUP:
        SendNotify(hwnd, NM_RCLICK);
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(hwnd, state, static_cast<UINT>(wParam)))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NOTIFY: {
        // The tooltip asks for a tab's text: the parent answers, with the tab's index as idFrom.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->hwndFrom == state->tooltip && header->code == TTN_GETDISPINFO) {
            header->idFrom = static_cast<UINT_PTR>(wParam);
            return SendMessage(GetParent(hwnd), WM_NOTIFY, wParam, lParam);
        }
        return 0;
    }
    case TCM_GETITEMCOUNT:
        return Count(state);
    case TCM_INSERTITEM: {
        if (!lParam)
            return -1;
        // An index past the end appends, and a negative one inserts at the front.
        int index = std::clamp(static_cast<int>(wParam), 0, Count(state));
        Tab tab;
        SetItem(tab, *reinterpret_cast<const TCITEM*>(lParam));
        state->tabs.insert(state->tabs.begin() + index, std::move(tab));
        // Keeps the same tab selected: with tab 1 current, inserting at 0 makes it 2, while
        // inserting at 2 leaves it at 1.
        if (state->current >= index)
            ++state->current;
        // With nothing selected, as after the first insertion, tab 0 becomes current. The parent
        // isn't notified.
        if (state->current < 0)
            state->current = 0;
        Layout(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case TCM_DELETEITEM: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index))
            return FALSE;
        state->tabs.erase(state->tabs.begin() + index);
        // Deleting the selected tab leaves none selected, and choosing another is up to the
        // parent. With tab 3 current, deleting tab 1 makes it 2.
        if (state->current == index)
            state->current = -1;
        else if (state->current > index)
            --state->current;
        state->focusTab = state->current;
        Layout(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        state->tabs.clear();
        state->current = state->focusTab = -1;
        Layout(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEM:
        return GetItem(state, static_cast<int>(wParam), reinterpret_cast<TCITEM*>(lParam));
    case TCM_SETITEM: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index) || !lParam)
            return FALSE;
        SetItem(state->tabs[static_cast<size_t>(index)], *reinterpret_cast<const TCITEM*>(lParam));
        Layout(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case TCM_GETCURSEL:
        return state->current;
    case TCM_SETCURSEL:
    case TCM_SETCURFOCUS: {
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        // An index out of range, -1 included, returns -1 and leaves the selection as it is.
        if (!Valid(state, index))
            return -1;
        const int previous = state->current;
        // No TCN_SELCHANGING or TCN_SELCHANGE is sent, so a parent that selects a tab by message
        // must switch the page itself.
        state->current = state->focusTab = index;
        InvalidateRow(hwnd, state);
        return previous;
    }
    case TCM_GETCURFOCUS:
        return state->focusTab;
    case TCM_GETITEMRECT: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(state, index);
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        return info ? HitTest(state, info->pt, &info->flags) : -1;
    }
    case TCM_ADJUSTRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // A non-zero wParam asks for the control's rectangle around a given page; zero asks for
        // the page area within the control.
        if (rect)
            *rect = wParam ? WindowForDisplay(hwnd, state, *rect) : DisplayArea(hwnd, state, *rect);
        return 0;
    }
    case TCM_SETIMAGELIST: {
        HIMAGELIST old = state->images;
        // The old list goes back to the caller; the control deletes neither.
        state->images = reinterpret_cast<HIMAGELIST>(lParam);
        Layout(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(state->images);
    case TCM_REMOVEIMAGE: {
        const int removed = static_cast<int>(wParam);
        ImageList_Remove(state->images, removed);
        // The list closes the gap, so higher image indices move down: with image 2 removed, a tab
        // using 3 now uses 2, and one that used 2 has no image.
        for (Tab& tab : state->tabs) {
            if (tab.image == removed)
                tab.image = -1;
            else if (tab.image > removed)
                --tab.image;
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case TCM_SETITEMSIZE: {
        const SIZE old = state->itemSize;
        state->itemSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
        Layout(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        // The previous size is packed the way it is passed in, width in the low word and height in
        // the high word.
        return MAKELONG(static_cast<WORD>(old.cx), static_cast<WORD>(old.cy));
    }
    case TCM_SETPADDING:
        state->padding = SIZE{LOWORD(lParam), HIWORD(lParam)};
        Layout(hwnd, state);
        return 0;
    case TCM_SETMINTABWIDTH: {
        const int old = state->minWidth;
        state->minWidth = static_cast<int>(lParam);
        Layout(hwnd, state);
        return old;
    }
    case TCM_GETROWCOUNT:
        return 1;
    case TCM_SETITEMEXTRA:
        return TRUE;
    case TCM_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(state->tooltip);
    case TCM_SETTOOLTIPS:
        // The tooltip held before isn't destroyed, but the new one will be at WM_DESTROY. It gets
        // a tool for each tab straight away.
        state->tooltip = reinterpret_cast<HWND>(wParam);
        UpdateTooltips(hwnd, state);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

void RegisterTabControlClass() {
    RegisterControlClass(WC_TABCONTROL, TabProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

} // namespace ui::impl
