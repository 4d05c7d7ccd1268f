/*
 * Draws and runs a multi-column list control with its own header, reached entirely through window
 * messages. ListViewProc finds the window's ListViewState and passes messages to helpers that
 * change it, notify the parent and invalidate; the drawing follows later, in Paint. Item state
 * bits, the focus index and the selected count have to agree, so selection by mouse, keyboard or
 * message runs through ChangeState. Geometry flows from Remeasure (row and header height) to
 * UpdateScrollBars (clamped offsets) and on to painting and hit testing, so after a font, style or
 * image list change they run in that order. A notification runs the parent's code, which may alter
 * the items or destroy the window before it returns.
 */
#include "platform/ui/Controls/ListView.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace ui::impl;

namespace {

// Space kept in column 0 for the check box when no state image list is set. It is also the least
// row height while check boxes are on.
constexpr gdi::ScaledPixels kListViewCheckWidth{16};
constexpr gdi::ScaledPixels kCellPad{6};    // text inset in a cell
constexpr gdi::ScaledPixels kDividerGrip{4}; // how near a header divider the pointer resizes

// Positions are not stored: a column's x is the sum of the widths before it, less the horizontal
// scroll offset.
struct Column {
    std::string text;
    int width = 60;
    // The justification bits choose the text alignment. Inserting at index 0, or setting the
    // format of column 0, clears them.
    int fmt = LVCFMT_LEFT;
    int image = -1;
};

// texts and callbacks run in parallel and must keep the same length: SetText grows both, and
// inserting or deleting a column shifts both. They may be shorter than the column list, in which
// case the absent cells read as empty.
struct Item {
    std::vector<std::string> texts; // one per column that has been set
    // A true entry means the stored text is empty and TextOf asks the parent whenever the cell is
    // needed.
    std::vector<bool> callbacks;    // texts supplied through LVN_GETDISPINFO
    int image = 0;
    LPARAM data = 0;
    // LVIS_ bits. The state image index sits from bit 12 up; with check boxes, 1 is unchecked and
    // 2 is checked.
    UINT state = 0;
};

// Per-window state. Indexes use -1 for none; an index into items must be adjusted when items are
// inserted, deleted or sorted.
struct ListViewState : ControlState {
    std::vector<Column> columns;
    std::vector<Item> items;
    DWORD extended = 0;
    // First row shown, counted in rows, whereas left counts pixels.
    int top = 0;
    int left = 0;
    // Index of the item that carries LVIS_FOCUSED; ChangeState keeps the bit and this index in
    // step.
    int focus = -1;
    // Anchor of a Shift range. Plain and Ctrl selection move it, Shift selection leaves it in
    // place.
    int mark = -1;
    // Number of items with LVIS_SELECTED. DeselectAllBut and NextItem stop early when it is zero,
    // so code that flips the bit or removes a selected item has to adjust it.
    int selectedCount = 0;
    // Paint divides by this without a guard, so Remeasure has to run before the first paint and
    // leave at least 1 here.
    int rowHeight = 0;
    int headerHeight = 0;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST normalImages = nullptr;
    HIMAGELIST stateImages = nullptr;
    // CLR_NONE here and in textColor means the system window colours are used at paint time.
    COLORREF background = CLR_NONE;
    COLORREF textColor = CLR_NONE;
    COLORREF textBackground = CLR_NONE;
    // A press waits to become a click or a drag; a divider press resizes a column.
    bool pressed = false;
    // 0 is the left button, 1 the right.
    int pressButton = 0;
    POINT pressPoint;
    // Stays -1 for a press on empty space, which can still become a click but not a drag.
    int pressItem = -1;
    // Column being resized, or -1. While it is set, mouse moves change its width and do not count
    // towards a drag.
    int resizing = -1;
    // Pointer x at the press minus the column width, so the new width is the pointer x minus this.
    int resizeStart = 0;
    TypeAhead typeAhead;
};

int Count(const ListViewState* state) {
    return static_cast<int>(state->items.size());
}

// Rejects -1 as well, so focus, mark and hit test results can be passed in directly.
bool Valid(const ListViewState* state, int index) {
    return index >= 0 && index < Count(state);
}

bool SingleSelection(HWND hwnd) {
    return (StyleOf(hwnd) & LVS_SINGLESEL) != 0;
}

bool HasHeader(HWND hwnd) {
    return !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER);
}

// Derives the row height from the tallest of text, small icon and check box. With a font of 16 and
// icons of 16 that is max(20, 17) = 20. It neither scrolls nor repaints; callers follow it with
// UpdateScrollBars where rows may already be showing.
void Remeasure(HWND hwnd, ListViewState* state) {
    const int font = FontHeight(ControlFont(state));
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(state->smallImages, &cx, &cy);
    state->rowHeight = std::max({font + 4, cy + 1,
                                 (state->extended & LVS_EX_CHECKBOXES) ? int(kListViewCheckWidth) : 0});
    state->headerHeight = HasHeader(hwnd) ? font + 8 : 0;
    // With owner drawing the computed height is only a proposal: the parent may overwrite
    // itemHeight while it handles the message.
    if (StyleOf(hwnd) & LVS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = ODT_LISTVIEW;
        measure.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        measure.itemHeight = static_cast<UINT>(state->rowHeight);
        SendMessage(GetParent(hwnd), WM_MEASUREITEM, measure.CtlID,
                    reinterpret_cast<LPARAM>(&measure));
        // The lower bound keeps a reply of 0 from becoming a zero divisor in Paint; the upper
        // bound also catches a negative number stored in the unsigned field.
        state->rowHeight = static_cast<int>(std::clamp<UINT>(measure.itemHeight, 1, 1000));
    }
}

// Counts whole rows only, and at least one. A client height of 190 with a header of 20 and rows of
// 18 gives 170 / 18 = 9; the partly visible tenth row is not counted, so scrolling to an item
// shows all of it.
int PageRows(HWND hwnd, const ListViewState* state) {
    const int height = ClientRectOf(hwnd).bottom - state->headerHeight;
    return std::max(1, height / std::max(1, state->rowHeight));
}

int TotalWidth(const ListViewState* state) {
    int width = 0;
    for (const Column& column : state->columns)
        width += column.width;
    return width;
}

// Client x of a column's left edge, negative once it is scrolled off. An index past the end yields
// the right edge of the last column.
int ColumnLeft(const ListViewState* state, int column) {
    int x = -state->left;
    for (int i = 0; i < column && i < static_cast<int>(state->columns.size()); ++i)
        x += state->columns[static_cast<size_t>(i)].width;
    return x;
}

// Pulls top and left back into range and then publishes them, so it has to follow a change to the
// item count, column widths, row height or client size. With a page of 10 and top at 20, shrinking
// from 30 items to 25 moves top to 15.
void UpdateScrollBars(HWND hwnd, ListViewState* state) {
    if (StyleOf(hwnd) & LVS_NOSCROLL)
        return;
    const int page = PageRows(hwnd, state);
    state->top = std::clamp(state->top, 0, std::max(0, Count(state) - page));
    // When the rows all fit, the bar still needs one update if it holds an old non-zero position.
    if (Count(state) > page || GetScrollPos(hwnd, SB_VERT) != 0)
        SetRowScroll(hwnd, SB_VERT, state->top, Count(state), page);
    // Read after the vertical bar is updated, because a bar that appears or goes away can change
    // the client width.
    const int width = ClientRectOf(hwnd).right;
    const int total = TotalWidth(state);
    state->left = std::clamp(state->left, 0, std::max(0, total - width));
    if (total > width || state->left > 0) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range is inclusive. For a total of 500 and a width of 300 it is 0 to 499, and the
        // page size makes the last reachable position 200, the same limit as the clamp above.
        info.nMax = total - 1;
        info.nPage = static_cast<UINT>(std::max(0, width));
        info.nPos = state->left;
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    } else {
        ShowScrollBar(hwnd, SB_HORZ, FALSE);
    }
}

// Works for rows that are scrolled out of view and does not check the index. With a header of 20,
// rows of 18 and top 5, row 7 spans y 56 to 74. The right edge reaches at least the client edge,
// so a full invalidation also covers the space beside the last column.
RECT RowRect(HWND hwnd, const ListViewState* state, int index) {
    const int y = state->headerHeight + (index - state->top) * state->rowHeight;
    return RECT{-state->left, y, std::max<LONG>(TotalWidth(state) - state->left, ClientRectOf(hwnd).right),
                y + state->rowHeight};
}

// A column past the end gives an empty rectangle at the right edge of the last column.
RECT CellRect(const ListViewState* state, const RECT& row, int column) {
    const int left = ColumnLeft(state, column);
    const int width = column < static_cast<int>(state->columns.size())
                          ? state->columns[static_cast<size_t>(column)].width
                          : 0;
    return RECT{left, row.top, left + width, row.bottom};
}

// A state image list takes precedence over the built-in check box. PaintRow and HitTest both use
// this width, which keeps the drawn box and its clickable area together.
int StateWidth(const ListViewState* state) {
    if (state->stateImages) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(state->stateImages, &cx, &cy);
        return cx;
    }
    return (state->extended & LVS_EX_CHECKBOXES) ? kListViewCheckWidth : 0;
}

// The two extra pixels leave room around the icon, which is drawn one pixel in. The result is 0
// when no small image list is set or its size can't be read.
int IconWidth(const ListViewState* state) {
    int cx = 0;
    int cy = 0;
    return state->smallImages && ImageList_GetIconSize(state->smallImages, &cx, &cy) ? cx + 2 : 0;
}

// Callback cells are fetched from the parent on each call and not cached, so painting, searching
// and measuring can all send LVN_GETDISPINFO. The item is not touched after the notification, as
// the handler may have changed the list.
std::string TextOf(HWND hwnd, ListViewState* state, int index, int column) {
    if (!Valid(state, index) || column < 0)
        return {};
    Item& item = state->items[static_cast<size_t>(index)];
    const size_t slot = static_cast<size_t>(column);
    if (slot < item.callbacks.size() && item.callbacks[slot]) {
        NMLVDISPINFO info;
        info.item.mask = LVIF_TEXT;
        info.item.iItem = index;
        info.item.iSubItem = column;
        info.item.lParam = item.data;
        char buffer[260] = {};
        info.item.pszText = buffer;
        info.item.cchTextMax = sizeof(buffer);
        SendNotify(hwnd, LVN_GETDISPINFO, &info.hdr);
        if (!info.item.pszText)
            return {};
        // The parent may fill the buffer to its last byte without a terminator, so the length is
        // bounded. If it pointed pszText at its own string instead, that string is taken whole,
        // beyond the 260-byte limit.
        if (info.item.pszText == buffer)
            return std::string(buffer, strnlen(buffer, sizeof(buffer)));
        return info.item.pszText;
    }
    return slot < item.texts.size() ? item.texts[slot] : std::string();
}

// Stores a cell's text, growing both vectors up to that column. The column must not be negative,
// as it becomes an unsigned index. A null text is stored as empty.
void SetText(Item& item, int column, LPCSTR text) {
    const size_t slot = static_cast<size_t>(column);
    if (item.texts.size() <= slot) {
        item.texts.resize(slot + 1);
        item.callbacks.resize(slot + 1);
    }
    // LPSTR_TEXTCALLBACK is a marker value and not a readable string, so it is compared but never
    // copied from.
    item.callbacks[slot] = text == LPSTR_TEXTCALLBACK;
    item.texts[slot] = text && text != LPSTR_TEXTCALLBACK ? text : "";
}

// Ignores an index that is out of range, which lets LVM_REDRAWITEMS and LVM_UPDATE pass the
// caller's numbers straight in.
void InvalidateItem(HWND hwnd, const ListViewState* state, int index) {
    if (!Valid(state, index))
        return;
    RECT rect = RowRect(hwnd, state, index);
    InvalidateRect(hwnd, &rect, TRUE);
}

void SetTop(HWND hwnd, ListViewState* state, int top) {
    // Clamping before the comparison means that wheel or key scrolling at either end causes no
    // repaint.
    top = std::clamp(top, 0, std::max(0, Count(state) - PageRows(hwnd, state)));
    if (top == state->top)
        return;
    state->top = top;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void SetLeft(HWND hwnd, ListViewState* state, int left) {
    // The horizontal limit is in pixels: the last position puts the right edge of the last column
    // at the client edge.
    left = std::clamp(left, 0, std::max<int>(0, TotalWidth(state) - ClientRectOf(hwnd).right));
    if (left == state->left)
        return;
    state->left = left;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls by the least amount. With a page of 10 and top 0, asking for row 12 sets top to 3, so
// rows 3 to 12 show; a row above the view becomes the top row.
void EnsureVisible(HWND hwnd, ListViewState* state, int index) {
    if (!Valid(state, index))
        return;
    const int page = PageRows(hwnd, state);
    if (index < state->top)
        SetTop(hwnd, state, index);
    else if (index >= state->top + page)
        SetTop(hwnd, state, index - page + 1);
}

// Changes an item's state under the mask, with LVN_ITEMCHANGING (which may refuse) and
// LVN_ITEMCHANGED; index -1 changes every item with one pair of notifications.
bool ChangeState(HWND hwnd, ListViewState* state, int index, UINT value, UINT mask) {
    // The bulk form asks permission once, for iItem -1, so the parent accepts or refuses the whole
    // change.
    if (index == -1) {
        NMLISTVIEW changing;
        changing.iItem = -1;
        changing.uChanged = LVIF_STATE;
        changing.uNewState = value & mask;
        // A non-zero reply is a refusal. The window is tested too, since the handler may have
        // destroyed it.
        if (SendNotify(hwnd, LVN_ITEMCHANGING, &changing.hdr) || !IsWindow(hwnd))
            return false;
        bool any = false;
        for (int i = 0; i < Count(state); ++i) {
            Item& item = state->items[static_cast<size_t>(i)];
            // Bits outside the mask keep their old value. State 0x1001 with value 0 and mask
            // 0x0001 becomes 0x1000.
            const UINT updated = (item.state & ~mask) | (value & mask);
            if (updated == item.state)
                continue;
            // The exclusive-or shows whether the selected bit really flips, so the count moves
            // only for items that change.
            if ((item.state ^ updated) & LVIS_SELECTED)
                state->selectedCount += (updated & LVIS_SELECTED) ? 1 : -1;
            item.state = updated;
            InvalidateItem(hwnd, state, i);
            any = true;
        }
        if ((mask & LVIS_FOCUSED) && !(value & LVIS_FOCUSED))
            state->focus = -1;
        // If no item changed, LVN_ITEMCHANGED is not sent, though the call still succeeds.
        if (any) {
            NMLISTVIEW changed = changing;
            SendNotify(hwnd, LVN_ITEMCHANGED, &changed.hdr);
        }
        return true;
    }
    if (!Valid(state, index))
        return false;
    Item& item = state->items[static_cast<size_t>(index)];
    UINT updated = (item.state & ~mask) | (value & mask);
    // Nothing to change counts as success and sends no notifications, so callers may repeat a
    // state freely.
    if (updated == item.state)
        return true;
    NMLISTVIEW change;
    change.iItem = index;
    change.uChanged = LVIF_STATE;
    change.uOldState = item.state;
    change.uNewState = updated;
    change.lParam = item.data;
    // The handler may refuse, destroy the window or delete items, so all three are tested before
    // the change is applied.
    if (SendNotify(hwnd, LVN_ITEMCHANGING, &change.hdr) || !IsWindow(hwnd) || !Valid(state, index))
        return false;
    // Looked up afresh, because an insertion or deletion in the handler can move the vector's
    // storage and leave the earlier reference dangling.
    Item& now = state->items[static_cast<size_t>(index)];
    // One item holds the focus.
    if ((updated & LVIS_FOCUSED) && state->focus != index) {
        // The previous holder loses its bit through a nested call with its own pair of
        // notifications. That call only clears the bit, so it can't nest again, and the new index
        // is stored after it returns.
        if (Valid(state, state->focus) && state->focus != index)
            ChangeState(hwnd, state, state->focus, 0, LVIS_FOCUSED);
        state->focus = index;
    } else if (!(updated & LVIS_FOCUSED) && state->focus == index) {
        state->focus = -1;
    }
    // Compared with the state as it is now and not with the copy taken before the notification, as
    // the handler may have changed this item itself.
    if ((now.state ^ updated) & LVIS_SELECTED)
        state->selectedCount += (updated & LVIS_SELECTED) ? 1 : -1;
    change.uOldState = now.state;
    now.state = updated;
    InvalidateItem(hwnd, state, index);
    SendNotify(hwnd, LVN_ITEMCHANGED, &change.hdr);
    return true;
}

// Pass -1 as keep to clear the whole selection. Each deselected item gets its own notifications,
// and the loop ends as soon as the selected count reaches zero.
void DeselectAllBut(HWND hwnd, ListViewState* state, int keep) {
    for (int i = 0; i < Count(state) && state->selectedCount > 0; ++i)
        if (i != keep && (state->items[static_cast<size_t>(i)].state & LVIS_SELECTED))
            ChangeState(hwnd, state, i, 0, LVIS_SELECTED);
}

// Makes the selection exactly the range, whichever end comes first. Only items that differ are
// changed: going from 2-5 to 2-3 deselects 4 and 5 and sends nothing for 2 and 3.
void SelectRange(HWND hwnd, ListViewState* state, int from, int to) {
    if (from > to)
        std::swap(from, to);
    for (int i = 0; i < Count(state); ++i) {
        const bool wanted = i >= from && i <= to;
        const bool selected = (state->items[static_cast<size_t>(i)].state & LVIS_SELECTED) != 0;
        if (wanted != selected)
            ChangeState(hwnd, state, i, wanted ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

// The user moves to an item: the selection follows as the keys say.
void UserSelects(HWND hwnd, ListViewState* state, int index, bool shift, bool ctrl, bool toggle) {
    if (!Valid(state, index))
        return;
    // A single-selection list takes this path whatever keys are held, which keeps two items from
    // being selected at once.
    if (SingleSelection(hwnd) || (!shift && !ctrl)) {
        DeselectAllBut(hwnd, state, index);
        ChangeState(hwnd, state, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        state->mark = index;
    } else if (shift) {
        // The mark is not moved here, so further Shift moves pivot on the same item. With the mark
        // at 3, Shift to 7 selects 3-7 and Shift to 5 then selects 3-5. Without a valid mark the
        // range is the single item.
        const int anchor = Valid(state, state->mark) ? state->mark : index;
        SelectRange(hwnd, state, anchor, index);
        ChangeState(hwnd, state, index, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        // With toggle the selected bit is flipped and the other items keep theirs; without it the
        // bit is written back as it was and only the focus moves.
        const UINT selected = state->items[static_cast<size_t>(index)].state & LVIS_SELECTED;
        ChangeState(hwnd, state, index, (toggle ? selected ^ LVIS_SELECTED : selected) | LVIS_FOCUSED,
                    LVIS_SELECTED | LVIS_FOCUSED);
        state->mark = index;
    }
    EnsureVisible(hwnd, state, index);
}

// Goes through ChangeState, so the parent can refuse the tick and learns of it as a state change.
void ToggleCheck(HWND hwnd, ListViewState* state, int index) {
    if (!(state->extended & LVS_EX_CHECKBOXES) || !Valid(state, index))
        return;
    const UINT current = (state->items[static_cast<size_t>(index)].state & LVIS_STATEIMAGEMASK) >> 12;
    // Checked (2) becomes unchecked (1), and any other index becomes checked. A state image field
    // of 0x1000 is therefore replaced by 0x2000.
    ChangeState(hwnd, state, index, (current == 2 ? 1u : 2u) << 12, LVIS_STATEIMAGEMASK);
}

// Hit testing: the item and sub-item under a client point.
int HitTest(HWND hwnd, ListViewState* state, POINT point, UINT* flags, int* column) {
    const RECT client = ClientRectOf(hwnd);
    *flags = 0;
    *column = 0;
    // The header counts as above the items. The vertical and horizontal flags can combine, as for
    // a point beyond a corner.
    if (point.y < state->headerHeight)
        *flags |= LVHT_ABOVE;
    else if (point.y >= client.bottom)
        *flags |= LVHT_BELOW;
    if (point.x < 0)
        *flags |= LVHT_TOLEFT;
    else if (point.x >= client.right)
        *flags |= LVHT_TORIGHT;
    if (*flags)
        return -1;
    // Points in the header have already returned, so the subtraction can't go negative. With a
    // header of 20, rows of 18 and top 5, y 60 gives 5 + 40 / 18 = 7.
    const int index = state->top + (point.y - state->headerHeight) / std::max(1, state->rowHeight);
    if (!Valid(state, index)) {
        *flags = LVHT_NOWHERE;
        return -1;
    }
    // Finds the column by walking the widths from the scrolled left edge. To the right of the last
    // column it stays -1 until the flags are settled.
    int x = -state->left;
    *column = -1;
    for (int i = 0; i < static_cast<int>(state->columns.size()); ++i) {
        const int width = state->columns[static_cast<size_t>(i)].width;
        if (point.x >= x && point.x < x + width) {
            *column = i;
            break;
        }
        x += width;
    }
    // Column 0 is split into state image, icon and label, using the same widths that PaintRow
    // advances by.
    const int cellLeft = ColumnLeft(state, 0);
    const int stateRight = cellLeft + StateWidth(state);
    const int iconRight = stateRight + IconWidth(state);
    // Columns after the first count as part of the item only with full-row selection; otherwise a
    // point there reports nowhere.
    if (*column == 0 && point.x < stateRight)
        *flags = LVHT_ONITEMSTATEICON;
    else if (*column == 0 && point.x < iconRight)
        *flags = LVHT_ONITEMICON;
    else if (*column == 0 || (*column > 0 && (state->extended & LVS_EX_FULLROWSELECT)))
        *flags = LVHT_ONITEMLABEL;
    else
        *flags = LVHT_NOWHERE;
    if (*column < 0)
        *column = 0;
    // LVHT_ONITEM covers the icon, label and state icon bits, so a point on a row but outside
    // those zones returns -1, even though the column has been filled in.
    return (*flags & LVHT_ONITEM) ? index : -1;
}

// Painting.

void PaintHeader(HWND hwnd, HDC dc, ListViewState* state) {
    const RECT client = ClientRectOf(hwnd);
    RECT band{0, 0, client.right, state->headerHeight};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    // Starting from the scroll offset keeps the titles above their cells when the list is scrolled
    // sideways.
    int x = -state->left;
    for (const Column& column : state->columns) {
        RECT cell{x, 0, x + column.width, state->headerHeight};
        x += column.width;
        // x has already moved on, so skipping a column outside the view doesn't shift the ones
        // after it.
        if (cell.right <= 0 || cell.left >= client.right)
            continue;
        RECT edge = cell;
        DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT | BF_SOFT);
        RECT text = cell;
        InflateRect(&text, -kCellPad, 0);
        const UINT align = (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                           : (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                                : DT_LEFT;
        DrawText(dc, column.text.c_str(), -1, &text,
                 align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // Draws the rest of the strip as one blank raised cell when the columns end before the client
    // edge.
    if (x < client.right) {
        RECT rest{x, 0, client.right, state->headerHeight};
        DrawEdge(dc, &rest, EDGE_RAISED, BF_RECT | BF_SOFT);
    }
}

// Paints one row, cell by cell, or hands it to the parent when the list is owner-drawn. The index
// must be valid and the font and background mode already set on the DC, as Paint does.
void PaintRow(HWND hwnd, HDC dc, ListViewState* state, int index, bool focused) {
    const DWORD style = StyleOf(hwnd);
    const RECT row = RowRect(hwnd, state, index);
    Item& item = state->items[static_cast<size_t>(index)];
    // Without the focus the selection is hidden, unless LVS_SHOWSELALWAYS asks for it to stay.
    const bool selected = (item.state & LVIS_SELECTED) && (focused || (style & LVS_SHOWSELALWAYS));
    const bool dropped = (item.state & LVIS_DROPHILITED) != 0;
    const bool highlighted = selected || dropped;
    // Picks the strong highlight colours. A selection in an unfocused list gets the button-face
    // grey, while a drop target is strong either way.
    const bool active = focused || dropped;
    if (style & LVS_OWNERDRAWFIXED) {
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_LISTVIEW;
        draw.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = (highlighted ? ODS_SELECTED : 0) |
                         (focused && index == state->focus ? ODS_FOCUS : 0);
        draw.hwndItem = hwnd;
        draw.hDC = dc;
        draw.rcItem = row;
        draw.itemData = static_cast<ULONG_PTR>(item.data);
        // The DC is shared by all rows, so whatever font, colours or clipping the parent sets must
        // be undone before the next row.
        const int saved = SaveDC(dc);
        SendMessage(GetParent(hwnd), WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        RestoreDC(dc, saved);
        return;
    }
    const bool fullRow = (state->extended & LVS_EX_FULLROWSELECT) != 0;
    const COLORREF normalText =
        state->textColor != CLR_NONE ? state->textColor : GetSysColor(COLOR_WINDOWTEXT);
    for (int c = 0; c < static_cast<int>(state->columns.size()); ++c) {
        RECT cell = CellRect(state, row, c);
        // Cells outside the view are skipped before TextOf, which saves a round trip to the parent
        // for callback text.
        if (cell.right <= 0 || cell.left >= ClientRectOf(hwnd).right)
            continue;
        const Column& column = state->columns[static_cast<size_t>(c)];
        RECT text = cell;
        // Column 0 holds the state image or check box, then the icon, then the text. Each step
        // moves text.left along, and what remains is the label area.
        if (c == 0) {
            const int stateIndex = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12);
            // Index 0 means the item has no state image, so none is drawn.
            if (state->stateImages && stateIndex > 0) {
                int cx = 0;
                int cy = 0;
                ImageList_GetIconSize(state->stateImages, &cx, &cy);
                ImageList_Draw(state->stateImages, stateIndex, dc, text.left,
                               row.top + (state->rowHeight - cy) / 2, ILD_TRANSPARENT);
            } else if (state->extended & LVS_EX_CHECKBOXES) {
                // The box is scaled for the screen and centred in the row: a side of 13 in a row
                // of 20 starts (20 - 13) / 2 = 3 pixels down.
                const int side = gdi::ScaleForScreen(13);
                RECT box{text.left + 2, row.top + (state->rowHeight - side) / 2,
                         text.left + 2 + side, 0};
                box.bottom = box.top + side;
                DrawFrameControl(dc, &box, DFC_BUTTON,
                                 DFCS_BUTTONCHECK | DFCS_FLAT | (stateIndex == 2 ? DFCS_CHECKED : 0));
            }
            text.left += StateWidth(state);
            if (state->smallImages) {
                int cx = 0;
                int cy = 0;
                ImageList_GetIconSize(state->smallImages, &cx, &cy);
                ImageList_Draw(state->smallImages, item.image, dc, text.left + 1,
                               row.top + (state->rowHeight - cy) / 2,
                               ILD_TRANSPARENT | (highlighted && active ? ILD_SELECTED : 0));
                text.left += IconWidth(state);
            }
        }
        const std::string value = TextOf(hwnd, state, index, c);
        const bool paintHighlight = highlighted && (fullRow || c == 0);
        // The fill starts after the icon in column 0, so the check box and icon keep the plain
        // background.
        RECT fill = text;
        if (paintHighlight) {
            if (!fullRow) {
                SIZE size{0, 0};
                GetTextExtentPoint32(dc, value.c_str(), static_cast<int>(value.size()), &size);
                // Without full-row selection the highlight hugs the text: 50 pixels of text with
                // padding of 6 on both sides fills 62, cut off at the cell edge.
                fill.right = std::min<LONG>(fill.right, fill.left + size.cx + 2 * kCellPad);
            }
            FillRect(dc, &fill, GetSysColorBrush(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            SetTextColor(dc, GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        } else {
            SetTextColor(dc, normalText);
        }
        InflateRect(&text, -kCellPad, 0);
        const UINT align = (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT    ? DT_RIGHT
                           : (column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER ? DT_CENTER
                                                                                : DT_LEFT;
        DrawText(dc, value.c_str(), static_cast<int>(value.size()), &text,
                 align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        // The rectangle follows the highlight if there is one, and otherwise the whole label area.
        if (focused && index == state->focus && c == 0 && !fullRow)
            DrawFocusRect(dc, &fill);
    }
    if (focused && index == state->focus && fullRow) {
        // RowRect may stretch to the client edge, so the right side is worked out again to end the
        // focus rectangle at the last column.
        RECT focus{row.left, row.top, TotalWidth(state) - state->left, row.bottom};
        DrawFocusRect(dc, &focus);
    }
}

void PaintGrid(HWND hwnd, HDC dc, ListViewState* state) {
    const RECT client = ClientRectOf(hwnd);
    HGDIOBJ old = SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)));
    int x = -state->left;
    for (const Column& column : state->columns) {
        x += column.width;
        // The line takes the last pixel inside the column, so it needs no width of its own.
        MoveToEx(dc, x - 1, state->headerHeight, nullptr);
        LineTo(dc, x - 1, client.bottom);
    }
    const int right = TotalWidth(state) - state->left;
    // Lines fall on the last pixel of each row and carry on below the last item. With a header of
    // 20 and rows of 18 they are at y 37, 55, 73 and so on.
    for (int y = state->headerHeight + state->rowHeight - 1; y < client.bottom; y += state->rowHeight) {
        MoveToEx(dc, -state->left, y, nullptr);
        LineTo(dc, right, y);
    }
    // Selecting the old object back returns the pen made above. A GDI object has to be out of the
    // DC before it is deleted.
    DeleteObject(SelectObject(dc, old));
}

void Paint(HWND hwnd, HDC dc, ListViewState* state, const RECT& area) {
    const RECT client = ClientRectOf(hwnd);
    // A brush made here is deleted after the fill; the system colour brush used otherwise must not
    // be.
    HBRUSH brush = state->background != CLR_NONE ? CreateSolidBrush(state->background) : nullptr;
    FillRect(dc, &area, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    if (brush)
        DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    // The fills are painted first, so text must not lay its own background box over them.
    SetBkMode(dc, TRANSPARENT);
    const bool focused = GetFocus() == hwnd;
    // Turns the top of the dirty area into a row offset, so rows wholly above it are skipped. With
    // a header of 20 and rows of 18, an area starting at y 60 skips (60 - 20) / 18 = 2 rows.
    const int firstVisible = std::max<int>(0, area.top - state->headerHeight) / state->rowHeight;
    const int first = state->top + firstVisible;
    // Rounds up, unlike PageRows, so that a partly visible bottom row is painted. A client height
    // of 190 gives (170 + 17) / 18 = 10 rows where PageRows gives 9.
    const int last = std::min(Count(state),
                              state->top + (client.bottom - state->headerHeight + state->rowHeight - 1) /
                                               state->rowHeight);
    for (int i = first; i < last; ++i)
        PaintRow(hwnd, dc, state, i, focused);
    if (state->extended & LVS_EX_GRIDLINES)
        PaintGrid(hwnd, dc, state);
    if (state->headerHeight > 0 && area.top < state->headerHeight)
        PaintHeader(hwnd, dc, state);
    SelectObject(dc, oldFont);
}

// Builds a picture of the item's icon and first-column text for dragging. The text is measured on
// a scratch DC first, because the image must be created at its final size. Returns null for an
// invalid index or if the image can't be created.
HIMAGELIST CreateDragImage(HWND hwnd, ListViewState* state, int index) {
    if (!Valid(state, index))
        return nullptr;
    const std::string text = TextOf(hwnd, state, index, 0);
    HDC measure = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(measure, ControlFont(state));
    SIZE size{0, 0};
    GetTextExtentPoint32(measure, text.c_str(), static_cast<int>(text.size()), &size);
    // The font is taken out before the DC is deleted, since it belongs to the control and stays in
    // use.
    SelectObject(measure, oldFont);
    DeleteDC(measure);
    const int iconWidth = IconWidth(state);
    auto image = gdi::Image::Create(iconWidth + size.cx + 2 * kCellPad, state->rowHeight, true);
    if (!image)
        return nullptr;
    HDC dc = gdi::CreateImageDC(image);
    oldFont = SelectObject(dc, ControlFont(state));
    if (state->smallImages) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(state->smallImages, &cx, &cy);
        // The icon is one pixel in and centred vertically, matching the way PaintRow places it.
        ImageList_Draw(state->smallImages, state->items[static_cast<size_t>(index)].image, dc, 1,
                       (state->rowHeight - cy) / 2, ILD_TRANSPARENT);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT area{iconWidth + kCellPad, 0, image->Width(), state->rowHeight};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    return ui::ImageListFromImage(std::move(image));
}

// Input.

int DividerAt(const ListViewState* state, POINT point) {
    if (point.y < 0 || point.y >= state->headerHeight)
        return -1;
    // Tests the right edge of each column, so the index returned is the column to the left of the
    // divider. With widths 60 and 40 and a grip of 4, x 56 to 64 gives column 0. If two dividers
    // are within reach, the left one wins.
    int x = -state->left;
    for (int i = 0; i < static_cast<int>(state->columns.size()); ++i) {
        x += state->columns[static_cast<size_t>(i)].width;
        if (std::abs(point.x - x) <= kDividerGrip)
            return i;
    }
    return -1;
}

// Left edges belong to the column and right edges to the next one, so a zero-width column is never
// returned.
int ColumnAt(const ListViewState* state, int x) {
    int left = -state->left;
    for (int i = 0; i < static_cast<int>(state->columns.size()); ++i) {
        const int width = state->columns[static_cast<size_t>(i)].width;
        if (x >= left && x < left + width)
            return i;
        left += width;
    }
    return -1;
}

// Sends a click-type notification with the modifier keys held at that moment. The reply matters to
// ButtonUp, which uses it to decide about the context menu.
LRESULT SendActivate(HWND hwnd, UINT code, int index, int column, POINT point) {
    NMITEMACTIVATE info;
    info.iItem = index;
    info.iSubItem = column;
    info.ptAction = point;
    // GetKeyState sets the high bit of its 16-bit result while the key is down, which makes the
    // value negative.
    if (GetKeyState(VK_SHIFT) < 0)
        info.uKeyFlags |= 0x0004; // LVKF_SHIFT
    if (GetKeyState(VK_CONTROL) < 0)
        info.uKeyFlags |= 0x0002; // LVKF_CONTROL
    return SendNotify(hwnd, code, &info.hdr);
}

// A press is tried as a column resize, then as a header click, then as an item press. The
// selection changes at once; MouseMove and ButtonUp decide later whether the press was a drag or a
// click.
void ButtonDown(HWND hwnd, ListViewState* state, POINT point, int button, bool doubleClick) {
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    // Taking the focus sends notifications, and a handler may have closed the window.
    if (!IsWindow(hwnd))
        return;
    if (button == 0 && !doubleClick) {
        const int divider = DividerAt(state, point);
        if (divider >= 0) {
            state->resizing = divider;
            // For a 60-pixel column pressed at x 200 this stores 140, so moving the pointer to 230
            // makes the column 90 wide.
            state->resizeStart = point.x - state->columns[static_cast<size_t>(divider)].width;
            SetCapture(hwnd);
            return;
        }
        // Header presses stop here whether or not a column was hit, so they don't disturb the
        // selection.
        if (point.y < state->headerHeight) {
            const int column = ColumnAt(state, point.x);
            if (column >= 0 && !(StyleOf(hwnd) & LVS_NOSORTHEADER)) {
                NMLISTVIEW info;
                info.iSubItem = column;
                SendNotify(hwnd, LVN_COLUMNCLICK, &info.hdr);
            }
            return;
        }
    }
    UINT flags = 0;
    int column = 0;
    const int index = HitTest(hwnd, state, point, &flags, &column);
    // Returns before pressed is set, so the button release after a double click sends no extra
    // NM_CLICK. LVN_ITEMACTIVATE follows only if an item was hit and the window survived
    // NM_DBLCLK.
    if (doubleClick) {
        SendActivate(hwnd, NM_DBLCLK, index, column, point);
        if (index >= 0 && IsWindow(hwnd))
            SendActivate(hwnd, LVN_ITEMACTIVATE, index, column, point);
        return;
    }
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // A press on empty space clears the selection, but with Ctrl or Shift held it is kept.
    if (index < 0) {
        if (!ctrl && !shift)
            DeselectAllBut(hwnd, state, -1);
    } else if (flags == LVHT_ONITEMSTATEICON && button == 0) {
        // A tick changes neither the selection nor the focus.
        ToggleCheck(hwnd, state, index);
    } else if (button == 1 && (state->items[static_cast<size_t>(index)].state & LVIS_SELECTED)) {
        // A right press on an item already selected moves the focus alone, so a multiple selection
        // survives for the context menu that the release may bring up.
        ChangeState(hwnd, state, index, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        UserSelects(hwnd, state, index, shift, ctrl, true);
    }
    state->pressed = true;
    state->pressButton = button;
    state->pressPoint = point;
    state->pressItem = index;
    // With the capture, moves and the release arrive here even when the pointer leaves the window.
    SetCapture(hwnd);
}

void MouseMove(HWND hwnd, ListViewState* state, POINT point) {
    if (state->resizing >= 0) {
        // Stops at 0 when the pointer goes past the column's left edge.
        const int width = std::max(0, static_cast<int>(point.x) - state->resizeStart);
        state->columns[static_cast<size_t>(state->resizing)].width = width;
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    if (!state->pressed)
        return;
    // Going past the system drag distance on either axis is enough to start a drag.
    if (std::abs(point.x - state->pressPoint.x) < GetSystemMetrics(SM_CXDRAG) &&
        std::abs(point.y - state->pressPoint.y) < GetSystemMetrics(SM_CYDRAG))
        return;
    // Cleared before anything is sent, so the later button release is not reported as a click as
    // well.
    state->pressed = false;
    const int item = state->pressItem;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    // Covers a press on empty space, and an item removed since the press.
    if (!Valid(state, item))
        return;
    NMLISTVIEW info;
    info.iItem = item;
    // Reports where the button went down and not where the pointer has got to.
    info.ptAction = state->pressPoint;
    info.lParam = state->items[static_cast<size_t>(item)].data;
    SendNotify(hwnd, state->pressButton == 0 ? LVN_BEGINDRAG : LVN_BEGINRDRAG, &info.hdr);
}

void ButtonUp(HWND hwnd, ListViewState* state, POINT point, int button) {
    // MouseMove has already applied the width, so ending a resize only drops the mode and the
    // capture.
    if (state->resizing >= 0) {
        state->resizing = -1;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return;
    }
    // Must be read before ReleaseCapture, whose WM_CAPTURECHANGED resets pressed.
    const bool wasPressed = state->pressed && state->pressButton == button;
    state->pressed = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!wasPressed)
        return;
    UINT flags = 0;
    int column = 0;
    // Tested again at the release point, which within the drag distance may lie on a neighbouring
    // row.
    const int index = HitTest(hwnd, state, point, &flags, &column);
    // A left click ends here. A right click goes on only if the parent returned 0 and the window
    // still exists.
    if (SendActivate(hwnd, button == 0 ? NM_CLICK : NM_RCLICK, index, column, point) || button == 0 ||
        !IsWindow(hwnd))
        return;
    // A right click the parent leaves alone asks for the context menu.
    POINT screen = point;
    // WM_CONTEXTMENU carries screen coordinates, while the mouse messages use client ones.
    ClientToScreen(hwnd, &screen);
    SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                MAKEPOINTLPARAM(screen.x, screen.y));
}

// Returns true when the key is used up; on false ListViewProc passes it to DefWindowProc. The
// parent hears LVN_KEYDOWN first, for every key, and if it closes the window the key counts as
// handled.
bool KeyDown(HWND hwnd, ListViewState* state, UINT vk) {
    NMLVKEYDOWN key;
    key.wVKey = static_cast<WORD>(vk);
    SendNotify(hwnd, LVN_KEYDOWN, &key.hdr);
    if (!IsWindow(hwnd))
        return true;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    if (vk == VK_RETURN) {
        SendNotify(hwnd, NM_RETURN);
        return true;
    }
    // With check boxes Space ticks the focused item and leaves the selection alone. Otherwise it
    // selects that item, and with Ctrl it toggles it.
    if (vk == VK_SPACE) {
        if (state->extended & LVS_EX_CHECKBOXES) {
            ToggleCheck(hwnd, state, state->focus);
            return true;
        }
        if (Valid(state, state->focus))
            UserSelects(hwnd, state, state->focus, false, ctrl, true);
        return true;
    }
    // Left and Right are passed as 0, since they scroll sideways below instead of moving the
    // focus.
    const int target = NavigateRows(vk == VK_LEFT || vk == VK_RIGHT ? 0 : vk, state->focus,
                                     Count(state), PageRows(hwnd, state));
    if (vk == VK_LEFT || vk == VK_RIGHT) {
        SetLeft(hwnd, state, state->left + (vk == VK_LEFT ? -8 : 8));
        return true;
    }
    // A negative target means the key doesn't move between rows.
    if (target < 0)
        return false;
    // Ctrl by itself moves the focus without touching the selection, so a scattered selection can
    // be built up with Ctrl+Space. With Shift as well, the range is extended below.
    if (ctrl && !shift && !SingleSelection(hwnd)) {
        ChangeState(hwnd, state, target, LVIS_FOCUSED, LVIS_FOCUSED);
        EnsureVisible(hwnd, state, target);
        return true;
    }
    UserSelects(hwnd, state, target, shift, false, false);
    return true;
}

void CharTyped(HWND hwnd, ListViewState* state, char32_t c) {
    // Control characters such as Enter and Escape arrive through WM_CHAR too and must not enter
    // the search text.
    if (c < 0x20 || Count(state) == 0)
        return;
    const std::string& typed = state->typeAhead.Add(c);
    const int start = state->focus;
    // The search begins either after the focused item or on it, as the type-ahead state says. With
    // no focus both start at item 0.
    const int from = state->typeAhead.StartsAfterCurrent() ? start + 1 : std::max(0, start);
    for (int step = 0; step < Count(state); ++step) {
        // Wraps round once: with 5 items and a start of 3 the order is 3, 4, 0, 1, 2.
        const int index = (from + step) % Count(state);
        if (StartsWithNoCase(TextOf(hwnd, state, index, 0), typed)) {
            UserSelects(hwnd, state, index, false, false, false);
            return;
        }
    }
}

// Messages on items and columns.

int SortedPosition(HWND hwnd, ListViewState* state, const std::string& text) {
    // Binary search, which relies on the items already being in the order the style asks for.
    // Callback text is fetched from the parent for the items it probes.
    const bool descending = (StyleOf(hwnd) & LVS_SORTDESCENDING) != 0;
    int low = 0;
    int high = Count(state);
    while (low < high) {
        const int middle = (low + high) / 2;
        const int order = CompareItemText(TextOf(hwnd, state, middle, 0), text);
        // Equal texts move the search right in both directions, so a new item goes after its
        // equals. Adding c to a, c, c, e probes index 2, then 3, and returns 3.
        if (descending ? order >= 0 : order <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// Inserts an item at the requested place, or at its sorted place when a sort style is set. Returns
// the index at which it was put.
int InsertItem(HWND hwnd, ListViewState* state, const LVITEM& source) {
    Item item;
    if (source.mask & LVIF_TEXT)
        SetText(item, 0, source.pszText);
    if (source.mask & LVIF_IMAGE)
        item.image = source.iImage;
    if (source.mask & LVIF_PARAM)
        item.data = source.lParam;
    // Focus and selection are held back here, because setting the bits directly would bypass the
    // focus index and the selected count.
    if (source.mask & LVIF_STATE)
        item.state = source.state & source.stateMask & ~(LVIS_FOCUSED | LVIS_SELECTED);
    // State image 1 gives a new item an unchecked box unless the caller supplied a state image.
    if ((state->extended & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK))
        item.state |= 1u << 12;
    // An index past the end appends, and a negative one inserts at the front.
    int index = std::clamp(source.iItem, 0, Count(state));
    // A sort style overrides the requested index. Text to be supplied by the parent is not asked
    // for yet, so such an item is placed as if it were empty.
    if (StyleOf(hwnd) & (LVS_SORTASCENDING | LVS_SORTDESCENDING))
        index = SortedPosition(hwnd, state, item.texts.empty() ? std::string() : item.texts[0]);
    state->items.insert(state->items.begin() + index, std::move(item));
    // Items at or after the new one move down, so focus and mark follow theirs: inserting at 3
    // turns a focus of 3 into 4. A value of -1 stays, as the index is never negative.
    for (int* mark : {&state->focus, &state->mark})
        if (*mark >= index)
            ++*mark;
    UpdateScrollBars(hwnd, state);
    // Rows below the view don't change what is on screen. The extra one accounts for the partly
    // visible bottom row.
    if (index < state->top + PageRows(hwnd, state) + 1)
        InvalidateRect(hwnd, nullptr, TRUE);
    NMLISTVIEW info;
    info.iItem = index;
    info.lParam = state->items[static_cast<size_t>(index)].data;
    SendNotify(hwnd, LVN_INSERTITEM, &info.hdr);
    // The requested selection and focus apply once the item is there.
    if ((source.mask & LVIF_STATE) && (source.stateMask & (LVIS_FOCUSED | LVIS_SELECTED)) &&
        IsWindow(hwnd))
        ChangeState(hwnd, state, index, source.state, source.stateMask & (LVIS_FOCUSED | LVIS_SELECTED));
    return index;
}

bool DeleteItem(HWND hwnd, ListViewState* state, int index, bool notify) {
    if (!Valid(state, index))
        return false;
    // Sent while the item still exists, so the parent can read it and release what its data refers
    // to. The index is tested again because the handler may itself have removed items.
    if (notify) {
        NMLISTVIEW info;
        info.iItem = index;
        info.lParam = state->items[static_cast<size_t>(index)].data;
        SendNotify(hwnd, LVN_DELETEITEM, &info.hdr);
        if (!IsWindow(hwnd) || !Valid(state, index))
            return false;
    }
    if (state->items[static_cast<size_t>(index)].state & LVIS_SELECTED)
        --state->selectedCount;
    state->items.erase(state->items.begin() + index);
    // With the focus on 5, deleting item 3 makes it 4 and deleting item 5 makes it -1; no other
    // item takes over the focus.
    for (int* mark : {&state->focus, &state->mark}) {
        if (*mark == index)
            *mark = -1;
        else if (*mark > index)
            --*mark;
    }
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    return true;
}

// Serves LVM_DELETEALLITEMS and also WM_DESTROY, so the parent gets its delete notifications when
// the window closes with items in it.
void DeleteAll(HWND hwnd, ListViewState* state) {
    NMLISTVIEW info;
    // A non-zero reply tells the control to skip the LVN_DELETEITEM for each item; the items are
    // removed either way.
    const bool spare = SendNotify(hwnd, LVN_DELETEALLITEMS, &info.hdr) != 0;
    if (!IsWindow(hwnd))
        return;
    if (!spare) {
        for (int i = 0; i < Count(state); ++i) {
            NMLISTVIEW item;
            item.iItem = i;
            item.lParam = state->items[static_cast<size_t>(i)].data;
            SendNotify(hwnd, LVN_DELETEITEM, &item.hdr);
            if (!IsWindow(hwnd))
                return;
        }
    }
    // Cleared only after the notifications, so handlers can still query the items. The indexes and
    // the count are reset directly, without state change notifications.
    state->items.clear();
    state->focus = state->mark = -1;
    state->selectedCount = 0;
    state->top = 0;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Copies as much as fits, always terminated, and returns the bytes copied without the terminator.
// A null buffer or a size of 0 or less copies nothing.
LRESULT CopyText(const std::string& text, LPSTR buffer, int size) {
    if (!buffer || size <= 0)
        return 0;
    size_t length = std::min(text.size(), static_cast<size_t>(size) - 1);
    // If the cut falls inside a UTF-8 sequence, the whole character is dropped. For the bytes 61
    // C3 A9 and a size of 3 the cut is at 2, where A9 is a continuation byte, so the length drops
    // to 1 and only the 61 is copied.
    while (length > 0 && length < text.size() &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<LRESULT>(length);
}

// Fills in just the fields named in the mask. Text is read for the requested sub-item, while
// image, data and state belong to the whole row.
LRESULT GetItem(HWND hwnd, ListViewState* state, LVITEM* item) {
    if (!item || !Valid(state, item->iItem))
        return FALSE;
    const Item& stored = state->items[static_cast<size_t>(item->iItem)];
    if (item->mask & LVIF_TEXT)
        CopyText(TextOf(hwnd, state, item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
    if (item->mask & LVIF_IMAGE)
        item->iImage = stored.image;
    if (item->mask & LVIF_PARAM)
        item->lParam = stored.data;
    if (item->mask & LVIF_STATE)
        item->state = stored.state & item->stateMask;
    return TRUE;
}

LRESULT SetItem(HWND hwnd, ListViewState* state, const LVITEM* source) {
    if (!source || !Valid(state, source->iItem))
        return FALSE;
    Item& item = state->items[static_cast<size_t>(source->iItem)];
    if (source->mask & LVIF_TEXT)
        SetText(item, source->iSubItem, source->pszText);
    // Image, data and state exist once per row, so they are taken only when the call addresses
    // sub-item 0.
    if (source->iSubItem == 0) {
        if (source->mask & LVIF_IMAGE)
            item.image = source->iImage;
        if (source->mask & LVIF_PARAM)
            item.data = source->lParam;
    }
    InvalidateItem(hwnd, state, source->iItem);
    // Done last, because it notifies the parent, whose handler may move or remove the item. A
    // refusal there doesn't change the TRUE returned.
    if ((source->mask & LVIF_STATE) && source->iSubItem == 0)
        ChangeState(hwnd, state, source->iItem, source->state, source->stateMask);
    return TRUE;
}

// Searches forward from the item after start, so a start of -1 covers the whole list. All
// requested states must be present on the item, and with none requested the next item is returned.
int NextItem(const ListViewState* state, int start, UINT flags) {
    // The upward request is answered first and looks at no state flags, giving simply the row
    // before.
    if (flags & LVNI_ABOVE)
        return Valid(state, start - 1) ? start - 1 : -1;
    UINT wanted = 0;
    if (flags & LVNI_SELECTED)
        wanted |= LVIS_SELECTED;
    if (flags & LVNI_FOCUSED)
        wanted |= LVIS_FOCUSED;
    if (flags & LVNI_DROPHILITED)
        wanted |= LVIS_DROPHILITED;
    if (flags & LVNI_CUT)
        wanted |= LVIS_CUT;
    // The focus index gives the answer without a scan, but only if it lies after start.
    if (wanted == LVIS_FOCUSED)
        return state->focus > start ? state->focus : -1;
    if (wanted == LVIS_SELECTED && state->selectedCount == 0)
        return -1;
    for (int i = std::max(0, start + 1); i < Count(state); ++i)
        if ((state->items[static_cast<size_t>(i)].state & wanted) == wanted)
            return i;
    return -1;
}

// Looks for matching data or first-column text after start, returning the index or -1.
int FindItem(HWND hwnd, ListViewState* state, int start, const LVFINDINFO* find) {
    if (!find || Count(state) == 0)
        return -1;
    const int count = Count(state);
    const int first = start + 1;
    // With 10 items and a start of 6, an unwrapped search takes 3 steps, over 7, 8 and 9. With
    // wrapping it takes 10 and ends on item 6 itself.
    const int steps = (find->flags & LVFI_WRAP) ? count : count - std::max(0, first);
    for (int step = 0; step < steps; ++step) {
        const int index = (std::max(0, first) + step) % count;
        // A search by data ignores the text fields altogether.
        if (find->flags & LVFI_PARAM) {
            if (state->items[static_cast<size_t>(index)].data == find->lParam)
                return index;
            continue;
        }
        if (!find->psz)
            return -1;
        const std::string text = TextOf(hwnd, state, index, 0);
        // A partial search accepts any item text that begins with the given string; otherwise the
        // texts must compare as equal.
        const bool match = (find->flags & LVFI_PARTIAL) ? StartsWithNoCase(text, find->psz)
                                                         : CompareItemText(text, find->psz) == 0;
        if (match)
            return index;
    }
    return -1;
}

// Measures every item's text in the column, so the cost grows with the list and callback cells ask
// the parent once per row. Title text counts only when header is true.
int AutoWidth(HWND hwnd, ListViewState* state, int column, bool header) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(state));
    int widest = 0;
    auto measure = [&](const std::string& text) {
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max<int>(widest, size.cx);
    };
    for (int i = 0; i < Count(state); ++i)
        measure(TextOf(hwnd, state, i, column));
    if (header)
        measure(state->columns[static_cast<size_t>(column)].text);
    SelectObject(dc, old);
    DeleteDC(dc);
    // Adds the padding PaintRow takes off again. A widest text of 80 with padding of 6 gives 92;
    // column 0 with a 16-pixel check box and 16-pixel icons adds 16 + 18, giving 126.
    int width = widest + 2 * kCellPad;
    if (column == 0)
        width += StateWidth(state) + IconWidth(state);
    return width;
}

// Handles fonts first, since they affect the layout, then input, then the LVM_ messages. Without a
// state for the window everything goes to DefWindowProc.
LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    ListViewState* state = ControlStateFor<ListViewState>(hwnd, message);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Caught ahead of HandleFontMessage, because a new font also changes the row height, the page
    // size and the scroll range.
    if (message == WM_SETFONT) {
        state->font = reinterpret_cast<HFONT>(wParam);
        Remeasure(hwnd, state);
        UpdateScrollBars(hwnd, state);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    LRESULT result = 0;
    if (HandleFontMessage(hwnd, state, message, wParam, lParam, &result))
        return result;
    switch (message) {
    case WM_CREATE:
        Remeasure(hwnd, state);
        return 0;
    case WM_DESTROY:
        DeleteAll(hwnd, state);
        return 0;
    // A style change can add or remove the header or switch owner drawing, so the heights are
    // worked out again as well as the scroll bars.
    case WM_SIZE:
    case WM_STYLECHANGED:
        Remeasure(hwnd, state);
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // Claims the erase as done, since Paint fills the background itself; erasing here as well
    // would add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT& area) { Paint(hwnd, dc, state, area); });
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(hwnd, &point);
            // The second test keeps the resize cursor when the pointer strays from the divider
            // during a resize.
            if (DividerAt(state, point) >= 0 || state->resizing >= 0) {
                SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
                return TRUE;
            }
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Keeps a dialog from taking the arrow keys and typed characters for its own navigation.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    // The selection colour and the focus rectangle both depend on the focus, so the whole list is
    // repainted.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);
        SendNotify(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        ButtonDown(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                   message == WM_RBUTTONDOWN ? 1 : 0, message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        ButtonUp(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                 message == WM_LBUTTONUP ? 0 : 1);
        return 0;
    // If another window takes the capture the button release won't arrive here, so a pending press
    // or resize is abandoned.
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            state->pressed = false;
            state->resizing = -1;
        }
        return 0;
    case WM_KEYDOWN:
        if (KeyDown(hwnd, state, static_cast<UINT>(wParam)))
            return 0;
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CHAR:
        CharTyped(hwnd, state, static_cast<char32_t>(wParam));
        return 0;
    case WM_MOUSEWHEEL:
        SetTop(hwnd, state, state->top + WheelRows(wParam));
        return 0;
    case WM_VSCROLL:
        SetTop(hwnd, state,
               ScrollRows(hwnd, SB_VERT, LOWORD(wParam), state->top, Count(state),
                          PageRows(hwnd, state)));
        return 0;
    case WM_HSCROLL:
        SetLeft(hwnd, state, ScrollPixels(wParam, state->left, ClientRectOf(hwnd).right));
        return 0;
    case LVM_GETITEMCOUNT:
        return Count(state);
    // Only reserves storage: it adds no items and leaves LVM_GETITEMCOUNT unchanged. The cap
    // limits how much a large request can allocate at once.
    case LVM_SETITEMCOUNT:
        state->items.reserve(std::min<size_t>(wParam, 10'000'000));
        return TRUE;
    case LVM_INSERTITEM:
        return lParam ? InsertItem(hwnd, state, *reinterpret_cast<const LVITEM*>(lParam)) : -1;
    case LVM_DELETEITEM:
        return DeleteItem(hwnd, state, static_cast<int>(wParam), true) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS:
        DeleteAll(hwnd, state);
        return TRUE;
    case LVM_GETITEM:
        return GetItem(hwnd, state, reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEM:
        return SetItem(hwnd, state, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (!item || !Valid(state, static_cast<int>(wParam)))
            return 0;
        return CopyText(TextOf(hwnd, state, static_cast<int>(wParam), item->iSubItem),
                        item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMTEXT: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!item || !Valid(state, index) || item->iSubItem < 0)
            return FALSE;
        SetText(state->items[static_cast<size_t>(index)], item->iSubItem, item->pszText);
        InvalidateItem(hwnd, state, index);
        return TRUE;
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item)
            return FALSE;
        // Cast through a signed type so that -1, meaning every item, survives from the unsigned
        // wParam.
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        const bool done = ChangeState(hwnd, state, index, item->state, item->stateMask);
        // Selecting by message sets the range anchor only if there is none yet, so it doesn't
        // disturb the one the user made.
        if (done && index >= 0 && (item->stateMask & item->state & LVIS_SELECTED))
            state->mark = state->mark < 0 ? index : state->mark;
        return done ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: {
        const int index = static_cast<int>(wParam);
        return Valid(state, index)
                   ? static_cast<LRESULT>(state->items[static_cast<size_t>(index)].state & lParam)
                   : 0;
    }
    case LVM_GETNEXTITEM:
        return NextItem(state, static_cast<int>(static_cast<INT_PTR>(wParam)),
                        static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return state->selectedCount;
    case LVM_GETSELECTIONMARK:
        return state->mark;
    case LVM_SETSELECTIONMARK: {
        const int old = state->mark;
        state->mark = static_cast<int>(lParam);
        return old;
    }
    case LVM_FINDITEM:
        return FindItem(hwnd, state, static_cast<int>(static_cast<INT_PTR>(wParam)),
                        reinterpret_cast<const LVFINDINFO*>(lParam));
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        const int index = static_cast<int>(wParam);
        if (!rect || !Valid(state, index))
            return FALSE;
        // The rectangle is also the input: left holds the part wanted and, for a sub-item, top
        // holds the column. Both must be read before it is overwritten.
        const int code = rect->left;
        const int column = message == LVM_GETSUBITEMRECT ? rect->top : 0;
        const RECT row = RowRect(hwnd, state, index);
        // Columns after the first have no icon or state parts, so they return the whole cell
        // whatever part was asked for.
        if (message == LVM_GETSUBITEMRECT && column > 0) {
            *rect = CellRect(state, row, column);
            return TRUE;
        }
        RECT cell = CellRect(state, row, 0);
        const int iconLeft = cell.left + StateWidth(state);
        const int labelLeft = iconLeft + IconWidth(state);
        switch (code) {
        case LVIR_ICON:
            *rect = RECT{iconLeft, row.top, labelLeft, row.bottom};
            break;
        case LVIR_LABEL:
            *rect = RECT{labelLeft, row.top, cell.right, row.bottom};
            break;
        case LVIR_SELECTBOUNDS:
            *rect = RECT{iconLeft, row.top,
                         (state->extended & LVS_EX_FULLROWSELECT) ? row.right : cell.right,
                         row.bottom};
            break;
        // The sub-item form ends at the last column, while the item form may run on to the client
        // edge.
        default:
            *rect = message == LVM_GETSUBITEMRECT ? RECT{row.left, row.top, TotalWidth(state) - state->left, row.bottom}
                                                  : row;
            break;
        }
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        info->iItem = HitTest(hwnd, state, info->pt, &info->flags, &info->iSubItem);
        // LVM_HITTEST reports the item only, so the column that HitTest found is reset.
        if (message == LVM_HITTEST)
            info->iSubItem = 0;
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE:
        EnsureVisible(hwnd, state, static_cast<int>(wParam));
        return Valid(state, static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_SCROLL:
        SetLeft(hwnd, state, state->left + static_cast<int>(static_cast<INT_PTR>(wParam)));
        // The vertical amount comes in pixels but the list scrolls by whole rows. With rows of 18,
        // 40 pixels moves 2 rows and 17 moves none.
        SetTop(hwnd, state, state->top + static_cast<int>(lParam) / std::max(1, state->rowHeight));
        return TRUE;
    // Both ends of the range are included.
    case LVM_REDRAWITEMS:
        for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i)
            InvalidateItem(hwnd, state, i);
        return TRUE;
    case LVM_UPDATE:
        InvalidateItem(hwnd, state, static_cast<int>(wParam));
        return TRUE;
    case LVM_GETTOPINDEX:
        return state->top;
    case LVM_GETCOUNTPERPAGE:
        return PageRows(hwnd, state);
    case LVM_INSERTCOLUMN: {
        const auto* source = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!source)
            return -1;
        Column column;
        if ((source->mask & LVCF_TEXT) && source->pszText)
            column.text = source->pszText;
        if (source->mask & LVCF_WIDTH)
            column.width = std::max(0, source->cx);
        if (source->mask & LVCF_FMT)
            column.fmt = source->fmt;
        if (source->mask & LVCF_IMAGE)
            column.image = source->iImage;
        const int index = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(state->columns.size()));
        // Column 0 is always left-aligned.
        if (index == 0)
            column.fmt &= ~LVCFMT_JUSTIFYMASK;
        state->columns.insert(state->columns.begin() + index, std::move(column));
        // The new column is already counted here, so this is true only when it went in before an
        // existing one. Cell texts then shift along with their columns: a, b, c with an insertion
        // at 1 becomes a, empty, b, c.
        if (index < static_cast<int>(state->columns.size()) - 1) {
            for (Item& item : state->items) {
                if (static_cast<size_t>(index) < item.texts.size()) {
                    item.texts.insert(item.texts.begin() + index, std::string());
                    item.callbacks.insert(item.callbacks.begin() + index, false);
                }
            }
        }
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return index;
    }
    case LVM_DELETECOLUMN: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(state->columns.size()))
            return FALSE;
        state->columns.erase(state->columns.begin() + index);
        for (Item& item : state->items) {
            // Items with fewer texts than this hold nothing for the column, so there is nothing to
            // shift back.
            if (static_cast<size_t>(index) < item.texts.size()) {
                item.texts.erase(item.texts.begin() + index);
                item.callbacks.erase(item.callbacks.begin() + index);
            }
        }
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMN:
    case LVM_SETCOLUMN: {
        const int index = static_cast<int>(wParam);
        auto* info = reinterpret_cast<LVCOLUMN*>(lParam);
        if (!info || index < 0 || index >= static_cast<int>(state->columns.size()))
            return FALSE;
        Column& column = state->columns[static_cast<size_t>(index)];
        if (message == LVM_GETCOLUMN) {
            if (info->mask & LVCF_TEXT)
                CopyText(column.text, info->pszText, info->cchTextMax);
            if (info->mask & LVCF_WIDTH)
                info->cx = column.width;
            if (info->mask & LVCF_FMT)
                info->fmt = column.fmt;
            if (info->mask & LVCF_SUBITEM)
                info->iSubItem = index;
            return TRUE;
        }
        if ((info->mask & LVCF_TEXT) && info->pszText)
            column.text = info->pszText;
        if (info->mask & LVCF_WIDTH)
            column.width = std::max(0, info->cx);
        // Applies the same rule as insertion: the first column keeps no justification bits.
        if (info->mask & LVCF_FMT)
            column.fmt = index == 0 ? info->fmt & ~LVCFMT_JUSTIFYMASK : info->fmt;
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
        const int index = static_cast<int>(wParam);
        return index >= 0 && index < static_cast<int>(state->columns.size())
                   ? state->columns[static_cast<size_t>(index)].width
                   : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(state->columns.size()))
            return FALSE;
        // The width is a signed 16-bit value, so the negative auto-size codes come through
        // correctly.
        int width = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
            width = AutoWidth(hwnd, state, index, width == LVSCW_AUTOSIZE_USEHEADER);
        state->columns[static_cast<size_t>(index)].width = std::max(0, width);
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    // The header is painted by PaintHeader on this window, so there is no child window to return.
    case LVM_GETHEADER:
        return 0;
    // Gives the bare text width in the control's font; a caller sizing a column has to add the
    // padding itself.
    case LVM_GETSTRINGWIDTH: {
        const char* text = reinterpret_cast<const char*>(lParam);
        if (!text)
            return 0;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, ControlFont(state));
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &size);
        SelectObject(dc, old);
        DeleteDC(dc);
        return size.cx;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = state->extended;
        // A mask of 0 means all bits are replaced. Otherwise only masked bits change: old 0x21
        // with mask 0x20 and value 0 leaves 0x01.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        state->extended = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // When check boxes are switched on, items without a state image become unchecked. The bits
        // are written directly, so no change notifications go out.
        if ((state->extended & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (Item& item : state->items)
                if (!(item.state & LVIS_STATEIMAGEMASK))
                    item.state |= 1u << 12;
        Remeasure(hwnd, state);
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
        return static_cast<LRESULT>(state->extended);
    case LVM_SETIMAGELIST: {
        HIMAGELIST& slot = wParam == LVSIL_SMALL   ? state->smallImages
                           : wParam == LVSIL_STATE ? state->stateImages
                                                   : state->normalImages;
        // The previous list is handed back to the caller and not destroyed here.
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        Remeasure(hwnd, state);
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL   ? state->smallImages
                                         : wParam == LVSIL_STATE ? state->stateImages
                                                                 : state->normalImages);
    case LVM_CREATEDRAGIMAGE: {
        if (auto* point = reinterpret_cast<POINT*>(lParam)) {
            // Tells the caller where the row's top left corner is, in client coordinates.
            const RECT row = RowRect(hwnd, state, static_cast<int>(wParam));
            *point = POINT{row.left, row.top};
        }
        return reinterpret_cast<LRESULT>(CreateDragImage(hwnd, state, static_cast<int>(wParam)));
    }
    case LVM_SORTITEMS: {
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (!compare)
            return FALSE;
        const LPARAM sort = static_cast<LPARAM>(wParam);
        // Sorting moves the items, so the focus index must be found again. The focused bit travels
        // with its item, and the data confirms the match.
        const LPARAM focusData = Valid(state, state->focus) ? state->items[static_cast<size_t>(state->focus)].data : 0;
        const bool hadFocus = Valid(state, state->focus);
        // The parent's function compares item data, not indexes or text. The sort is stable, so
        // items it calls equal keep their order.
        std::stable_sort(state->items.begin(), state->items.end(),
                         [compare, sort](const Item& a, const Item& b) {
                             return compare(a.data, b.data, sort) < 0;
                         });
        state->focus = -1;
        for (int i = 0; hadFocus && i < Count(state); ++i)
            if ((state->items[static_cast<size_t>(i)].state & LVIS_FOCUSED) &&
                state->items[static_cast<size_t>(i)].data == focusData)
                state->focus = i;
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
        COLORREF& slot = message == LVM_SETBKCOLOR     ? state->background
                         : message == LVM_SETTEXTCOLOR ? state->textColor
                                                       : state->textBackground;
        slot = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETBKCOLOR:
        return static_cast<LRESULT>(state->background);
    case LVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(state->textColor);
    case LVM_GETTEXTBKCOLOR:
        return static_cast<LRESULT>(state->textBackground);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all, and LVN_ITEMACTIVATE is sent only
// from there. Registration must come before the first list view is created.
void RegisterListViewClass() {
    RegisterControlClass(WC_LISTVIEW, ListViewProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

} // namespace ui::impl
