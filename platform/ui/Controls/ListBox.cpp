/*
 * Implements the list box window procedure, used both by plain lists and by the lists of combo
 * boxes. ListBoxProc attaches a ListBoxState to the window at WM_NCCREATE and passes it to the
 * helpers for later messages. Rows are addressed by index, so Insert and Delete shift the marks
 * current, caret and anchor along with them. Choices made with the keyboard or a click go through
 * UserSelects, which updates selection, caret and scroll position and then notifies; the LB_
 * messages that select do so without notifying. When state->combo is set, notifications go to the
 * combo and owner-draw requests to its parent.
 */
#include "platform/ui/Controls/ListBox.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Painting.h"
#include "platform/ui/impl/ComboList.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstring>

using namespace ui::impl;

namespace {

constexpr gdi::ScaledPixels kCheckWidth{16}; // the check box column of a check list

// One entry of the list. The selected flag counts only in multiple and extended selection lists; a
// single-selection list uses ListBoxState::current instead. In an owner-drawn list without
// strings, text stays empty and data holds the value given when the row was added.
struct Row {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0; // owner-drawn variable rows
    int check = BST_UNCHECKED;
};

// The state of one list window. The vertical position is a row index, the horizontal one is in
// pixels. The marks current, caret and anchor are row indices, with -1 for none.
struct ListBoxState : ControlState {
    std::vector<Row> rows;
    // The first row shown. SetTop, Delete and WM_SIZE clamp it to MaxTop, so that no needless gap
    // opens below the last row.
    int top = 0;
    int current = -1; // the selected row of a single-selection list
    int caret = -1;   // the row with the focus
    int anchor = -1;  // where an extended selection starts
    // The height shared by the rows, unless the list has LBS_OWNERDRAWVARIABLE; then it is only
    // the height proposed to the owner when a row is measured.
    int itemHeight = 0;
    int extent = 0; // horizontal extent (LB_SETHORIZONTALEXTENT)
    int left = 0;   // horizontal scroll position
    int checkStyle = 0;
    // The scroll bars the list was made with: each shows while the rows do not fit, and its
    // style bit goes while it is hidden, so the list keeps what it was asked for here.
    DWORD scrollBars = 0;
    // The combo box this list belongs to, null for a list of its own.
    HWND combo = nullptr;
    bool tracking = false; // a mouse button went down in the list
    TypeAhead typeAhead;
};

ListBoxState* ListBoxStateOf(HWND hwnd) {
    return ui::GetWindowExtension<ListBoxState>(hwnd);
}

bool IsMulti(DWORD style) {
    return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool IsOwnerDraw(DWORD style) {
    return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

// Decides what the lParam of LB_ADDSTRING and LB_INSERTSTRING means: a text to copy, or a plain
// value to keep as the row's data.
bool HasStrings(DWORD style) {
    return !IsOwnerDraw(style) || (style & LBS_HASSTRINGS);
}

int Count(const ListBoxState* state) {
    return static_cast<int>(state->rows.size());
}

bool Valid(const ListBoxState* state, int index) {
    return index >= 0 && index < Count(state);
}

// Who draws and measures owner-drawn rows: the combo's parent for a combo's list.
HWND DrawOwner(HWND hwnd, const ListBoxState* state) {
    return GetParent(state->combo ? state->combo : hwnd);
}

// An invalid index gets the common height even in a list with variable rows.
int RowHeight(HWND hwnd, const ListBoxState* state, int index) {
    if ((StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) && Valid(state, index))
        return state->rows[static_cast<size_t>(index)].height;
    return state->itemHeight;
}

// The rectangle of a row in client coordinates (rows above the top one lie above the client).
RECT RowRect(HWND hwnd, const ListBoxState* state, int index) {
    const RECT client = ClientRectOf(hwnd);
    int y = 0;
    // The offset is summed from the top row, since heights may differ. With rows 20 high and top
    // at 3, row 5 starts at 40 and row 1 at -40.
    if (index >= state->top) {
        for (int i = state->top; i < index; ++i)
            y += RowHeight(hwnd, state, i);
    } else {
        for (int i = index; i < state->top; ++i)
            y -= RowHeight(hwnd, state, i);
    }
    // The row is shifted left by the scroll position and reaches at least to the client's right
    // edge: client 100 wide, extent 300 and left 50 give -50 to 250.
    return RECT{client.left - state->left, y,
                std::max<LONG>(client.right, state->extent - state->left),
                y + RowHeight(hwnd, state, index)};
}

// Rows that fit wholly in the client area from the top row (at least one).
int PageRows(HWND hwnd, const ListBoxState* state) {
    const int height = ClientRectOf(hwnd).bottom;
    int rows = 0;
    int y = 0;
    for (int i = state->top; i < Count(state); ++i) {
        y += RowHeight(hwnd, state, i);
        if (y > height)
            break;
        ++rows;
    }
    // With equal heights the empty space below the last row counts too: a client 100 high with
    // rows of 20 is a page of 5 even if only two rows follow the top one. The page then does not
    // shrink near the end of the list.
    if (!(StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) && state->itemHeight > 0)
        rows = std::max(rows, height / state->itemHeight);
    // At least one, so that moving by a page makes progress even when a row is taller than the
    // client.
    return std::max(1, rows);
}

// The smallest top row from which all the following rows fit, found by walking up from the end: 10
// rows of 20 in a client of 100 give 5. If even the last row is too tall, the minimum brings the
// result back to that row. An empty list gives 0.
int MaxTop(HWND hwnd, const ListBoxState* state) {
    const int height = ClientRectOf(hwnd).bottom;
    int y = 0;
    int first = Count(state);
    while (first > 0 && y + RowHeight(hwnd, state, first - 1) <= height) {
        y += RowHeight(hwnd, state, first - 1);
        --first;
    }
    return std::min(first, std::max(0, Count(state) - 1));
}

// Asks scrollBars and not the window style, because the style bit is gone while a bar is hidden
// and the bar could not come back.
void UpdateScrollBars(HWND hwnd, ListBoxState* state) {
    if (state->scrollBars & WS_VSCROLL)
        SetRowScroll(hwnd, SB_VERT, state->top, Count(state), PageRows(hwnd, state));
    if (state->scrollBars & WS_HSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its last value, hence the minus one. Extent 300 and page 100 allow
        // positions up to 299 - 100 + 1 = 200, the same limit as extent minus width in WM_HSCROLL.
        info.nMax = std::max(0, state->extent - 1);
        info.nPage = static_cast<UINT>(ClientRectOf(hwnd).right);
        info.nPos = state->left;
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    }
}

// Clamps whatever it is given, so callers may pass a position past either end. Nothing is
// repainted when the top row stays the same.
void SetTop(HWND hwnd, ListBoxState* state, int top) {
    top = std::clamp(top, 0, std::max(0, MaxTop(hwnd, state)));
    if (top == state->top)
        return;
    state->top = top;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as needed. A row above the view becomes the top row; for one below it, top
// advances until the row's lower edge fits. With a client of 100, rows of 20 and top at 0, row 7
// leads to top 3, since rows 3 to 7 are exactly 100 high.
void EnsureVisible(HWND hwnd, ListBoxState* state, int index) {
    if (!Valid(state, index))
        return;
    if (index < state->top) {
        SetTop(hwnd, state, index);
        return;
    }
    const int height = ClientRectOf(hwnd).bottom;
    int top = state->top;
    auto bottomOf = [&](int first) {
        int y = 0;
        for (int i = first; i <= index; ++i)
            y += RowHeight(hwnd, state, i);
        return y;
    };
    // Stopping at index itself means that a row taller than the client ends up at the top.
    while (top < index && bottomOf(top) > height)
        ++top;
    SetTop(hwnd, state, top);
}

void InvalidateRow(HWND hwnd, const ListBoxState* state, int index) {
    // Callers pass marks such as current or caret without testing them, so -1 must be ignored
    // here.
    if (!Valid(state, index))
        return;
    RECT rect = RowRect(hwnd, state, index);
    InvalidateRect(hwnd, &rect, TRUE);
}

// A combo hears only of selection changes and double clicks; other codes are dropped. A plain list
// tells its parent only with LBS_NOTIFY, except for check changes, which are sent regardless.
void Notify(HWND hwnd, const ListBoxState* state, WORD code) {
    if (state->combo) {
        if (code == LBN_SELCHANGE)
            SendMessage(state->combo, CBX_LISTNOTIFY, kListSelectionChanged, state->current);
        else if (code == LBN_DBLCLK)
            SendMessage(state->combo, CBX_LISTNOTIFY, kListDoubleClicked, state->current);
        return;
    }
    if ((StyleOf(hwnd) & LBS_NOTIFY) || code == CLBN_CHKCHANGE)
        NotifyParent(hwnd, code);
}

// Makes the row the only selected one (or selects nothing for -1); true when anything changed.
bool SelectOnly(HWND hwnd, ListBoxState* state, int index) {
    // Caret, anchor and notification are left to the caller, which uses the result to decide
    // whether a change is worth reporting.
    bool changed = false;
    if (IsMulti(StyleOf(hwnd))) {
        for (int i = 0; i < Count(state); ++i) {
            Row& row = state->rows[static_cast<size_t>(i)];
            const bool wanted = i == index;
            if (row.selected != wanted) {
                row.selected = wanted;
                InvalidateRow(hwnd, state, i);
                changed = true;
            }
        }
    } else if (state->current != index) {
        // Both the row losing the selection and the one gaining it need repainting; either may be
        // -1.
        InvalidateRow(hwnd, state, state->current);
        state->current = index;
        InvalidateRow(hwnd, state, index);
        changed = true;
    }
    return changed;
}

// Sets or clears the selected flag of a range. The ends may come in either order and may reach
// past the list: 5 and 2 with four rows touch rows 2 and 3. Only lists with multiple selection
// read that flag, so callers check the style first.
bool SetRange(HWND hwnd, ListBoxState* state, int first, int last, bool select) {
    if (first > last)
        std::swap(first, last);
    bool changed = false;
    for (int i = std::max(0, first); i <= last && i < Count(state); ++i) {
        Row& row = state->rows[static_cast<size_t>(i)];
        if (row.selected != select) {
            row.selected = select;
            InvalidateRow(hwnd, state, i);
            changed = true;
        }
    }
    return changed;
}

void SetCaret(HWND hwnd, ListBoxState* state, int index) {
    if (state->caret == index)
        return;
    // The focus mark is drawn at the caret, so the old row and the new one are both repainted.
    InvalidateRow(hwnd, state, state->caret);
    state->caret = index;
    InvalidateRow(hwnd, state, index);
}

// Returns the index at which the row was placed. An index outside 0 to Count means the end, which
// LB_ADDSTRING uses by passing -1.
int Insert(HWND hwnd, ListBoxState* state, int index, Row row) {
    if (index < 0 || index > Count(state))
        index = Count(state);
    if (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = state->combo ? ODT_COMBOBOX : ODT_LISTBOX;
        measure.CtlID = static_cast<UINT>(GetDlgCtrlID(state->combo ? state->combo : hwnd));
        measure.itemID = static_cast<UINT>(index);
        // Proposed to the owner, so an owner that does not answer leaves the row with the common
        // height.
        measure.itemHeight = static_cast<UINT>(state->itemHeight);
        measure.itemData = row.data;
        SendMessage(DrawOwner(hwnd, state), WM_MEASUREITEM, measure.CtlID,
                    reinterpret_cast<LPARAM>(&measure));
        row.height = static_cast<int>(std::min<UINT>(measure.itemHeight, 255));
    }
    state->rows.insert(state->rows.begin() + index, std::move(row));
    // Marks at or behind the new row move on so that they keep naming the same row: with current
    // at 2, an insertion at 1 makes it 3. A mark of -1 is below any index and stays.
    for (int* mark : {&state->current, &state->caret, &state->anchor})
        if (*mark >= index)
            ++*mark;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    return index;
}

// The upper bound places a new row behind those that compare equal, so duplicates keep the order
// in which they were added. The binary search relies on the rows being in CompareItemText order
// already.
int SortedPosition(const ListBoxState* state, const std::string& text) {
    auto it = std::upper_bound(state->rows.begin(), state->rows.end(), text,
                               [](const std::string& value, const Row& row) {
                                   return CompareItemText(value, row.text) < 0;
                               });
    return static_cast<int>(it - state->rows.begin());
}

// Tells the owner of an owner-drawn list that a row is going. It must run while the row still
// exists, because its data value is passed along.
void SendDeleteItem(HWND hwnd, const ListBoxState* state, int index) {
    if (!IsOwnerDraw(StyleOf(hwnd)))
        return;
    DELETEITEMSTRUCT item;
    item.CtlType = state->combo ? ODT_COMBOBOX : ODT_LISTBOX;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(state->combo ? state->combo : hwnd));
    item.itemID = static_cast<UINT>(index);
    item.hwndItem = state->combo ? state->combo : hwnd;
    item.itemData = state->rows[static_cast<size_t>(index)].data;
    SendMessage(DrawOwner(hwnd, state), WM_DELETEITEM, item.CtlID,
                reinterpret_cast<LPARAM>(&item));
}

// Returns the number of rows left, or LB_ERR for a bad index.
int Delete(HWND hwnd, ListBoxState* state, int index) {
    if (!Valid(state, index))
        return LB_ERR;
    SendDeleteItem(hwnd, state, index);
    // The owner's handler ran in between and may have destroyed the window or removed rows. The
    // window is tested first, since the state goes with it.
    if (!IsWindow(hwnd) || !Valid(state, index))
        return LB_ERR;
    state->rows.erase(state->rows.begin() + index);
    // A mark on the deleted row is lost, and marks behind it follow their rows: deleting row 2
    // turns a caret of 5 into 4.
    for (int* mark : {&state->current, &state->caret, &state->anchor}) {
        if (*mark == index)
            *mark = -1;
        else if (*mark > index)
            --*mark;
    }
    // Fewer rows may mean a smaller largest top, so the old position is clamped before the scroll
    // bars are updated from it.
    state->top = std::clamp(state->top, 0, std::max(0, MaxTop(hwnd, state)));
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    return Count(state);
}

void Reset(HWND hwnd, ListBoxState* state) {
    // The owner hears of each row, last one first, while all the rows are still in place.
    for (int i = Count(state) - 1; i >= 0; --i)
        SendDeleteItem(hwnd, state, i);
    state->rows.clear();
    state->top = state->left = 0;
    state->current = state->caret = state->anchor = -1;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Rows whose text begins with the text (exact: equals it), searching after start and wrapping.
int FindListRow(const ListBoxState* state, int start, const char* text, bool exact) {
    const int count = Count(state);
    if (!text || count == 0)
        return LB_ERR;
    const std::string_view wanted(text);
    // An invalid start counts as -1, so the search begins at row 0.
    if (start < -1 || start >= count)
        start = -1;
    for (int step = 1; step <= count; ++step) {
        // The start row itself is examined last: with 5 rows and start 3 the order is 4, 0, 1, 2,
        // 3. With start -1 it is 0 to 4.
        const int i = (start + step) % count;
        const std::string& candidate = state->rows[static_cast<size_t>(i)].text;
        const bool match = exact ? CompareItemText(candidate, wanted) == 0
                                 : wanted.empty() || StartsWithNoCase(candidate, wanted);
        if (match)
            return i;
    }
    return LB_ERR;
}

// Gives the nearest row even for a point outside, with the flag telling the two apart, so that
// dragging past an edge has a row to go to. Only an empty list gives -1.
int RowAt(HWND hwnd, const ListBoxState* state, POINT point, bool* outside) {
    const RECT client = ClientRectOf(hwnd);
    *outside = !PtInRect(&client, point);
    if (Count(state) == 0)
        return -1;
    int y = 0;
    int i = state->top;
    // Above the client the row before the top one is named, which lets a drag scroll upwards.
    if (point.y < 0) {
        *outside = true;
        return std::max(0, state->top - 1);
    }
    for (; i < Count(state); ++i) {
        const int height = RowHeight(hwnd, state, i);
        if (point.y < y + height)
            return i;
        y += height;
    }
    *outside = true;
    // The point lies below the last row, possibly still within the client; the flag keeps a click
    // there from choosing that row.
    return Count(state) - 1;
}

// Draws one row: first the check box column if there is one, then the rest by the owner or by
// DrawRow. The caller has already selected the font and filled the background.
void PaintRow(HWND hwnd, HDC dc, ListBoxState* state, int index, const RECT& rect) {
    const DWORD style = StyleOf(hwnd);
    const Row& row = state->rows[static_cast<size_t>(index)];
    const bool selected = IsMulti(style) ? row.selected : index == state->current;
    // The list of a combo does not show a focus mark.
    const bool focused = GetFocus() == hwnd && index == state->caret && !state->combo;
    const bool enabled = IsWindowEnabled(hwnd) != FALSE;
    RECT content = rect;
    if (state->checkStyle) {
        const int side = gdi::ScaleForScreen(13);
        // The box is centred in the row's height: a side of 13 in a row of 20 starts (20 - 13) / 2
        // = 3 pixels down.
        RECT box{rect.left + 1, rect.top + (rect.bottom - rect.top - side) / 2,
                 rect.left + 1 + side, 0};
        box.bottom = box.top + side;
        // The column is painted in the window colour even for a selected row, and the content
        // rectangle then starts behind it, so the highlight does not reach under the box.
        RECT column{rect.left, rect.top, rect.left + kCheckWidth, rect.bottom};
        FillRect(dc, &column, GetSysColorBrush(COLOR_WINDOW));
        UINT frame = DFCS_BUTTONCHECK | DFCS_FLAT;
        if (row.check == BST_CHECKED)
            frame |= DFCS_CHECKED;
        else if (row.check == BST_INDETERMINATE)
            frame = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
        if (!enabled)
            frame |= DFCS_INACTIVE;
        DrawFrameControl(dc, &box, DFC_BUTTON, frame);
        content.left += kCheckWidth;
    }
    if (IsOwnerDraw(style)) {
        DRAWITEMSTRUCT item;
        item.CtlType = state->combo ? ODT_COMBOBOX : ODT_LISTBOX;
        item.CtlID = static_cast<UINT>(GetDlgCtrlID(state->combo ? state->combo : hwnd));
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = (selected ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                         (enabled ? 0 : ODS_DISABLED);
        item.hwndItem = state->combo ? state->combo : hwnd;
        item.hDC = dc;
        item.rcItem = content;
        item.itemData = row.data;
        // The owner may select its own font or change colours; saving and restoring the context
        // keeps that from spilling into the rows after it.
        const int saved = SaveDC(dc);
        const LRESULT drawn = SendMessage(DrawOwner(hwnd, state), WM_DRAWITEM, item.CtlID,
                                          reinterpret_cast<LPARAM>(&item));
        RestoreDC(dc, saved);
        // A check list whose owner leaves the rows to it shows their text.
        if (drawn || !state->checkStyle || !(style & LBS_HASSTRINGS))
            return;
    }
    DrawRow(dc, content, row.text, selected, enabled, focused);
}

void Paint(HWND hwnd, HDC dc, ListBoxState* state) {
    const RECT client = ClientRectOf(hwnd);
    // The window that owns the list may supply the brush and colours; without a brush the system's
    // window colour is used.
    HBRUSH background = ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX);
    // The whole client is filled here because WM_ERASEBKGND does no erasing.
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    int y = 0;
    // The loop tests where a row starts, so a last row that is only partly visible is drawn as
    // well.
    for (int i = state->top; i < Count(state) && y < client.bottom; ++i) {
        const RECT rect = RowRect(hwnd, state, i);
        PaintRow(hwnd, dc, state, i, rect);
        y = rect.bottom;
    }
    SelectObject(dc, oldFont);
}

// A row chosen with the keyboard or the mouse: the selection follows as the style says.
void UserSelects(HWND hwnd, ListBoxState* state, int index, bool shift, bool ctrl, bool toggle) {
    if (!Valid(state, index))
        return;
    const DWORD style = StyleOf(hwnd);
    // Without selection the caret still moves, so that the list can be walked and scrolled with
    // the keyboard.
    if (style & LBS_NOSEL) {
        SetCaret(hwnd, state, index);
        EnsureVisible(hwnd, state, index);
        return;
    }
    bool changed = false;
    // Here a row changes only when toggled, by a click or the space bar; any other choice just
    // moves the caret.
    if (style & LBS_MULTIPLESEL) {
        if (toggle) {
            Row& row = state->rows[static_cast<size_t>(index)];
            row.selected = !row.selected;
            InvalidateRow(hwnd, state, index);
            changed = true;
        }
    } else if (style & LBS_EXTENDEDSEL) {
        // Shift selects from the anchor to the row and leaves the anchor where it is, so the range
        // can be adjusted: anchor 2 and row 5 select 2 to 5, and going on to row 3 leaves 2 to 3.
        // With Ctrl as well, the rows selected before are kept.
        if (shift && Valid(state, state->anchor)) {
            if (!ctrl)
                changed = SelectOnly(hwnd, state, -1);
            changed |= SetRange(hwnd, state, state->anchor, index, true);
        } else if (ctrl && toggle) {
            // Ctrl with a click or the space bar flips one row, leaves the others alone and makes
            // it the anchor for a later Shift.
            Row& row = state->rows[static_cast<size_t>(index)];
            row.selected = !row.selected;
            InvalidateRow(hwnd, state, index);
            state->anchor = index;
            changed = true;
        } else if (!ctrl) {
            // A plain choice clears the other rows and restarts the anchor here.
            changed = SelectOnly(hwnd, state, index);
            state->anchor = index;
        }
    } else {
        changed = SelectOnly(hwnd, state, index);
    }
    // Caret and scroll position are settled before the notification, so a parent that asks the
    // list from its handler gets the new state.
    SetCaret(hwnd, state, index);
    EnsureVisible(hwnd, state, index);
    if (changed)
        Notify(hwnd, state, LBN_SELCHANGE);
}

void ToggleCheck(HWND hwnd, ListBoxState* state, int index) {
    if (!Valid(state, index) || !state->checkStyle)
        return;
    // Only the automatic styles change on user input; with the other check styles a click or the
    // space bar leaves the mark as it is.
    if (state->checkStyle != BS_AUTOCHECKBOX && state->checkStyle != BS_AUTO3STATE)
        return;
    Row& row = state->rows[static_cast<size_t>(index)];
    const int states = state->checkStyle == BS_AUTO3STATE ? 3 : 2;
    // The states are consecutive numbers, so the remainder wraps: three states run 0, 1, 2, 0 and
    // two states run 0, 1, 0.
    row.check = (row.check + 1) % states;
    InvalidateRow(hwnd, state, index);
    Notify(hwnd, state, CLBN_CHKCHANGE);
}

void KeyDown(HWND hwnd, ListBoxState* state, UINT vk) {
    const DWORD style = StyleOf(hwnd);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    int caret = state->caret;
    // A single-selection list moves from its selected row, because a program may have put the
    // caret elsewhere with LB_SETCARETINDEX.
    if (!IsMulti(style))
        caret = state->current;
    if (style & LBS_WANTKEYBOARDINPUT) {
        const LRESULT answer = SendMessage(
            GetParent(hwnd), WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(vk), static_cast<WORD>(caret)),
            reinterpret_cast<LPARAM>(hwnd));
        // The parent's answer decides: -2 means it dealt with the key, zero or more names a row to
        // choose, and -1 lets the list go on as usual. The parent may also have destroyed the
        // window, after which the state must not be used.
        if (answer == -2 || !IsWindow(hwnd))
            return;
        if (answer >= 0) {
            UserSelects(hwnd, state, static_cast<int>(answer), false, false, false);
            return;
        }
    }
    // Space toggles the check mark if the list has check boxes, otherwise the row's selection in a
    // list with multiple selection. In a single-selection list it does nothing here.
    if (vk == VK_SPACE) {
        if (state->checkStyle && Valid(state, caret)) {
            ToggleCheck(hwnd, state, caret);
            return;
        }
        if (IsMulti(style) && Valid(state, state->caret))
            UserSelects(hwnd, state, state->caret, shift, true, true);
        return;
    }
    // A negative target means that the key moves nothing, and it is ignored.
    const int target = NavigateRows(vk, caret, Count(state), PageRows(hwnd, state));
    if (target < 0)
        return;
    if (style & LBS_MULTIPLESEL) {
        SetCaret(hwnd, state, target);
        EnsureVisible(hwnd, state, target);
        return;
    }
    // Ctrl with a movement key walks the caret and leaves the selection alone, so that space can
    // then toggle a distant row.
    if ((style & LBS_EXTENDEDSEL) && ctrl && !shift) {
        SetCaret(hwnd, state, target);
        EnsureVisible(hwnd, state, target);
        return;
    }
    UserSelects(hwnd, state, target, shift, false, false);
}

// Selects by typing: the characters gather in typeAhead and the first row beginning with them is
// chosen.
void CharTyped(HWND hwnd, ListBoxState* state, char32_t c) {
    // Enter, Escape and Backspace also arrive as WM_CHAR and are not part of a search.
    if (c < 0x20)
        return;
    const std::string& wanted = state->typeAhead.Add(c);
    const int current = IsMulti(StyleOf(hwnd)) ? state->caret : state->current;
    // FindListRow looks at its start row last, so current - 1 makes the current row the first
    // candidate, and a longer prefix that still fits it stays there. With current at -1 the start
    // is -2, which FindListRow turns into a search from row 0.
    const int start = state->typeAhead.StartsAfterCurrent() ? current : current - 1;
    const int found = FindListRow(state, start, wanted.c_str(), false);
    if (found >= 0)
        UserSelects(hwnd, state, found, false, false, false);
}

void MouseDown(HWND hwnd, ListBoxState* state, POINT point, bool doubleClick) {
    // The list of a combo does not take the focus for itself.
    if (!state->combo && GetFocus() != hwnd)
        SetFocus(hwnd);
    // Changing the focus sends messages whose handlers may destroy the window.
    if (!IsWindow(hwnd))
        return;
    bool outside = false;
    const int index = RowAt(hwnd, state, point, &outside);
    if (outside || index < 0)
        return;
    const RECT rect = RowRect(hwnd, state, index);
    // A click on the check box toggles the mark and then also selects the row, as the code below
    // still runs.
    if (state->checkStyle && point.x >= rect.left && point.x < rect.left + kCheckWidth)
        ToggleCheck(hwnd, state, index);
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const DWORD style = StyleOf(hwnd);
    // A click passes toggle as true: it flips the row in a multiple selection list, and in an
    // extended one only with Ctrl.
    UserSelects(hwnd, state, index, shift, ctrl || (style & LBS_MULTIPLESEL), true);
    if (doubleClick) {
        Notify(hwnd, state, LBN_DBLCLK);
        return;
    }
    // From here until the button is released, moves count as dragging. The capture brings in moves
    // from outside the window as well; a combo's list does not take it here.
    state->tracking = true;
    if (!state->combo)
        SetCapture(hwnd);
}

void MouseMove(HWND hwnd, ListBoxState* state, POINT point) {
    const DWORD style = StyleOf(hwnd);
    // With no button pressed in the list, only the dropped list of a combo reacts to moves;
    // WS_CHILD marks a combo's list that is not of the dropped kind.
    if (!state->tracking && (!state->combo || (style & WS_CHILD)))
        return;
    // Dragging has no effect in a multiple selection list, where a row changes only by being
    // toggled.
    if (style & LBS_MULTIPLESEL)
        return;
    bool outside = false;
    int index = RowAt(hwnd, state, point, &outside);
    if (!Valid(state, index))
        return;
    if (state->combo && !state->tracking && !(style & WS_CHILD)) {
        // A dropped list highlights the row under the pointer; choosing takes a click.
        if (!outside && SelectOnly(hwnd, state, index))
            SetCaret(hwnd, state, index);
        return;
    }
    if (outside && state->tracking) {
        // Dragging past an edge scrolls.
        const RECT client = ClientRectOf(hwnd);
        // One row past the visible ones is chosen, and EnsureVisible then scrolls to it: with top
        // at 3 and a page of 5, row 8 is chosen and top becomes 4. Each further mouse move goes on
        // by another row.
        if (point.y < 0)
            index = std::max(0, state->top - 1);
        else if (point.y >= client.bottom)
            index = std::min(Count(state) - 1, state->top + PageRows(hwnd, state));
    }
    const int current = IsMulti(style) ? state->caret : state->current;
    // In an extended list the drag acts as if Shift were held, extending from the anchor set when
    // the button went down. Comparing with the current row first avoids selecting and notifying
    // again on moves within one row.
    if (index != current)
        UserSelects(hwnd, state, index, (style & LBS_EXTENDEDSEL) != 0, false, false);
}

void MouseUp(HWND hwnd, ListBoxState* state, POINT point) {
    // Remembered first, because releasing the capture sends WM_CAPTURECHANGED, which clears
    // tracking as well.
    const bool wasTracking = state->tracking;
    state->tracking = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!state->combo || !wasTracking)
        return;
    bool outside = false;
    // A combo's list reports a choice only when the button went down in the list and is released
    // over a row; released elsewhere, it chooses nothing.
    const int index = RowAt(hwnd, state, point, &outside);
    if (!outside && index >= 0)
        SendMessage(state->combo, CBX_LISTNOTIFY, kListChosen, index);
}

// The buffer must hold the length LB_GETTEXTLEN gives, plus one byte for the closing zero. For a
// list without strings the row's data value is copied instead, with no closing zero.
LRESULT CopyRowText(const ListBoxState* state, DWORD style, int index, char* buffer) {
    if (!Valid(state, index) || !buffer)
        return LB_ERR;
    const Row& row = state->rows[static_cast<size_t>(index)];
    if (!HasStrings(style)) {
        std::memcpy(buffer, &row.data, sizeof(row.data));
        return sizeof(row.data);
    }
    std::memcpy(buffer, row.text.data(), row.text.size());
    buffer[row.text.size()] = '\0';
    return static_cast<LRESULT>(row.text.size());
}

// Rows are as high as a line of their font as the desktop's toolkits set lines (ascent, descent
// and leading): the descenders of one row keep clear of the next.
int LineHeightOf(HFONT font) {
    // A memory context is enough for measuring. The old font goes back in before the context is
    // deleted, so that the caller's font is not left selected.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const int height = gdi::LineHeight(dc);
    SelectObject(dc, old);
    DeleteDC(dc);
    // A height of at least 1 keeps each row visible and gives PageRows a divisor above zero.
    return std::clamp(height, 1, 255);
}

void Create(HWND hwnd, ListBoxState* state) {
    state->itemHeight = LineHeightOf(ControlFont(state));
    const DWORD style = StyleOf(hwnd);
    // Rows of one fixed height are measured once, here, with the font's line height as the
    // proposal. Variable rows are measured one by one in Insert.
    if (style & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT measure;
        measure.CtlType = state->combo ? ODT_COMBOBOX : ODT_LISTBOX;
        measure.CtlID = static_cast<UINT>(GetDlgCtrlID(state->combo ? state->combo : hwnd));
        measure.itemHeight = static_cast<UINT>(state->itemHeight);
        SendMessage(DrawOwner(hwnd, state), WM_MEASUREITEM, measure.CtlID,
                    reinterpret_cast<LPARAM>(&measure));
        state->itemHeight = static_cast<int>(std::clamp<UINT>(measure.itemHeight, 1, 255));
    }
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The state must exist before WM_CREATE and the messages after it, which all look it up.
    if (message == WM_NCCREATE) {
        auto state = std::make_unique<ListBoxState>();
        // A combo box's list is made with the combo as its creation parameter.
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        if (cs && (static_cast<DWORD>(cs->style) & LBS_COMBOBOX))
            state->combo = static_cast<HWND>(cs->lpCreateParams);
        if (cs)
            state->scrollBars = static_cast<DWORD>(cs->style) & (WS_VSCROLL | WS_HSCROLL);
        ui::SetWindowExtension(hwnd, std::move(state));
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    ListBoxState* state = ListBoxStateOf(hwnd);
    // Messages that arrive before WM_NCCREATE find no state and get the default handling.
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    const DWORD style = StyleOf(hwnd);
    if (message == WM_SETFONT) {
        state->font = reinterpret_cast<HFONT>(wParam);
        // Row height follows the font, which is why this message is handled before
        // HandleFontMessage sees it. A fixed owner-drawn list keeps the height its owner gave,
        // unless it belongs to a combo.
        if (!(style & LBS_OWNERDRAWFIXED) || state->combo)
            state->itemHeight = LineHeightOf(ControlFont(state));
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
        Create(hwnd, state);
        UpdateScrollBars(hwnd, state);
        return 0;
    case WM_SIZE:
        // A taller window fits more rows, so the old top may now lie beyond the largest one
        // allowed.
        state->top = std::clamp(state->top, 0, std::max(0, MaxTop(hwnd, state)));
        UpdateScrollBars(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased; Paint fills it, so erasing here as well would only
        // flicker.
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT&) { Paint(hwnd, dc, state); });
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        InvalidateRow(hwnd, state, state->caret);
        // A list that gets the focus without a caret is given one: the first row with multiple
        // selection, otherwise the selected row, or row 0 if none is selected.
        if (state->caret < 0 && Count(state) > 0)
            state->caret = IsMulti(style) ? 0 : std::max(0, state->current);
        Notify(hwnd, state, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRow(hwnd, state, state->caret);
        Notify(hwnd, state, LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN:
        KeyDown(hwnd, state, static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
        CharTyped(hwnd, state, static_cast<char32_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                  message == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        MouseUp(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        // The message names the window gaining the capture. If it is another one, the button's
        // release will not arrive here, so the drag ends now.
        if (reinterpret_cast<HWND>(lParam) != hwnd)
            state->tracking = false;
        return 0;
    case WM_MOUSEWHEEL:
        SetTop(hwnd, state, state->top + WheelRows(wParam));
        return 0;
    case WM_VSCROLL:
        SetTop(hwnd, state,
               ScrollRows(hwnd, SB_VERT, LOWORD(wParam), state->top, Count(state),
                          PageRows(hwnd, state)));
        return 0;
    case WM_HSCROLL: {
        const int width = ClientRectOf(hwnd).right;
        int left = state->left;
        switch (LOWORD(wParam)) {
        case SB_LINELEFT:
            left -= 8;
            break;
        case SB_LINERIGHT:
            left += 8;
            break;
        case SB_PAGELEFT:
            left -= width;
            break;
        case SB_PAGERIGHT:
            left += width;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // The thumb position comes as a signed 16-bit value in the high word.
            left = static_cast<SHORT>(HIWORD(wParam));
            break;
        default:
            break;
        }
        // Keeps the content's right edge from moving left of the client's; with an extent narrower
        // than the window the only position is 0.
        left = std::clamp(left, 0, std::max(0, state->extent - width));
        if (left != state->left) {
            state->left = left;
            UpdateScrollBars(hwnd, state);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        Row row;
        if (HasStrings(style))
            row.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        else
            row.data = static_cast<ULONG_PTR>(lParam);
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        // Only LB_ADDSTRING sorts, and only when there are texts to compare; otherwise -1 makes
        // Insert append. LB_INSERTSTRING takes the caller's index even in a sorted list, and there
        // too -1 means the end, while an index beyond Count is refused.
        if (message == LB_ADDSTRING)
            index = (style & LBS_SORT) && HasStrings(style) ? SortedPosition(state, row.text) : -1;
        else if (index > Count(state))
            return LB_ERR;
        return Insert(hwnd, state, index, std::move(row));
    }
    case LB_DELETESTRING:
        return Delete(hwnd, state, static_cast<int>(wParam));
    case LB_RESETCONTENT:
        Reset(hwnd, state);
        return LB_OKAY;
    case LB_GETCOUNT:
        return Count(state);
    case LB_GETTEXT:
        return CopyRowText(state, style, static_cast<int>(wParam), reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index))
            return LB_ERR;
        // The length leaves out the closing zero. Without strings it is the size of the data value
        // that LB_GETTEXT would copy.
        return HasStrings(style) ? static_cast<LRESULT>(state->rows[static_cast<size_t>(index)].text.size())
                                 : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
        const int index = static_cast<int>(wParam);
        return Valid(state, index) ? static_cast<LRESULT>(state->rows[static_cast<size_t>(index)].data)
                                   : LB_ERR;
    }
    case LB_SETITEMDATA: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index))
            return LB_ERR;
        state->rows[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
        return LB_OKAY;
    }
    case LB_SETCURSEL: {
        if (IsMulti(style))
            return LB_ERR;
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        // An invalid index clears the selection and still returns LB_ERR, so a caller clearing it
        // with -1 gets LB_ERR although it worked.
        SelectOnly(hwnd, state, Valid(state, index) ? index : -1);
        if (!Valid(state, index))
            return LB_ERR;
        SetCaret(hwnd, state, index);
        EnsureVisible(hwnd, state, index);
        return index;
    }
    case LB_GETCURSEL:
        // With multiple selection there is no single selected row, so the caret is returned,
        // whether or not its row is selected.
        return IsMulti(style) ? state->caret : state->current;
    case LB_SETSEL: {
        if (!IsMulti(style))
            return LB_ERR;
        const int index = static_cast<int>(lParam);
        if (index == -1) {
            // An index of -1 means each row. In an empty list the range is 0 to -1, and SetRange
            // stops before touching anything.
            SetRange(hwnd, state, 0, Count(state) - 1, wParam != 0);
            return LB_OKAY;
        }
        if (!Valid(state, index))
            return LB_ERR;
        SetRange(hwnd, state, index, index, wParam != 0);
        // Selecting moves the caret along, while deselecting leaves it where it was.
        if (wParam)
            SetCaret(hwnd, state, index);
        return LB_OKAY;
    }
    case LB_GETSEL: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index))
            return LB_ERR;
        return IsMulti(style) ? state->rows[static_cast<size_t>(index)].selected
                              : index == state->current;
    }
    case LB_GETSELCOUNT:
        if (!IsMulti(style))
            return LB_ERR;
        return std::count_if(state->rows.begin(), state->rows.end(),
                             [](const Row& row) { return row.selected; });
    case LB_GETSELITEMS: {
        if (!IsMulti(style) || !lParam)
            return LB_ERR;
        auto* out = reinterpret_cast<int*>(lParam);
        int written = 0;
        // The indices are written in ascending order and stop at the number the caller says its
        // array can hold.
        for (int i = 0; i < Count(state) && written < static_cast<int>(wParam); ++i)
            if (state->rows[static_cast<size_t>(i)].selected)
                out[written++] = i;
        return written;
    }
    case LB_SELITEMRANGE:
        if (!IsMulti(style))
            return LB_ERR;
        // Both ends are packed into one value of 16 bits each, so rows beyond 65535 need
        // LB_SELITEMRANGEEX.
        SetRange(hwnd, state, LOWORD(lParam), HIWORD(lParam), wParam != 0);
        return LB_OKAY;
    case LB_SELITEMRANGEEX: {
        if (!IsMulti(style))
            return LB_ERR;
        const int first = static_cast<int>(wParam);
        const int last = static_cast<int>(lParam);
        // The order of the ends carries the choice: 2 and 5 select rows 2 to 5, 5 and 2 deselect
        // the same rows.
        SetRange(hwnd, state, first, last, first <= last);
        return LB_OKAY;
    }
    case LB_SETCARETINDEX: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index))
            return LB_ERR;
        SetCaret(hwnd, state, index);
        EnsureVisible(hwnd, state, index);
        return LB_OKAY;
    }
    case LB_GETCARETINDEX:
        return state->caret;
    case LB_SETANCHORINDEX:
        if (!Valid(state, static_cast<int>(wParam)))
            return LB_ERR;
        state->anchor = static_cast<int>(wParam);
        return LB_OKAY;
    case LB_GETANCHORINDEX:
        return state->anchor;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        if (!HasStrings(style))
            return LB_ERR;
        // The search starts behind the given row and wraps round, so passing the last hit finds
        // the next one; -1 searches from the top.
        return FindListRow(state, static_cast<int>(static_cast<INT_PTR>(wParam)),
                    reinterpret_cast<const char*>(lParam), message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        const int found = FindListRow(state, static_cast<int>(static_cast<INT_PTR>(wParam)),
                               reinterpret_cast<const char*>(lParam), false);
        if (found < 0)
            return LB_ERR;
        // With multiple selection the found row is added to the rows already selected; otherwise
        // it replaces the selection.
        if (IsMulti(style))
            SetRange(hwnd, state, found, found, true);
        else
            SelectOnly(hwnd, state, found);
        SetCaret(hwnd, state, found);
        EnsureVisible(hwnd, state, found);
        return found;
    }
    case LB_GETTOPINDEX:
        return state->top;
    case LB_SETTOPINDEX:
        // Zero is accepted even for an empty list, where no index is valid.
        if (!Valid(state, static_cast<int>(wParam)) && wParam != 0)
            return LB_ERR;
        SetTop(hwnd, state, static_cast<int>(wParam));
        return LB_OKAY;
    case LB_GETITEMRECT: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index) || !lParam)
            return LB_ERR;
        *reinterpret_cast<RECT*>(lParam) = RowRect(hwnd, state, index);
        return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
        bool outside = false;
        const int index =
            RowAt(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &outside);
        // The low word is the nearest row and the high word is 1 when the point is not on a row.
        // An empty list reports row 0, so the caller has to look at the count too.
        return MAKELONG(static_cast<WORD>(std::max(0, index)), outside ? 1 : 0);
    }
    case LB_SETITEMHEIGHT: {
        const int height = LOWORD(lParam);
        if (height <= 0 || height > 255)
            return LB_ERR;
        // Only a list with variable rows uses the index; otherwise the height applies to the whole
        // list and wParam is ignored.
        if (style & LBS_OWNERDRAWVARIABLE) {
            const int index = static_cast<int>(wParam);
            if (!Valid(state, index))
                return LB_ERR;
            state->rows[static_cast<size_t>(index)].height = height;
        } else {
            state->itemHeight = height;
        }
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: {
        const int index = static_cast<int>(wParam);
        if ((style & LBS_OWNERDRAWVARIABLE) && !Valid(state, index))
            return LB_ERR;
        return RowHeight(hwnd, state, index);
    }
    case LB_SETHORIZONTALEXTENT:
        state->extent = static_cast<int>(wParam);
        UpdateScrollBars(hwnd, state);
        return 0;
    case LB_GETHORIZONTALEXTENT:
        return state->extent;
    case LB_SETTABSTOPS:
    case LB_SETCOLUMNWIDTH:
        // Accepted without any effect: nothing is stored and drawing does not change.
        return TRUE;
    case LB_INITSTORAGE:
        // Only reserves memory, and the row count stays the same. The cap keeps an absurd request
        // from exhausting memory.
        state->rows.reserve(state->rows.size() + std::min<size_t>(wParam, 1'000'000));
        return static_cast<LRESULT>(state->rows.capacity());
    case LB_SETCHECKSTYLE:
        state->checkStyle = static_cast<int>(wParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    case LB_GETCHECKSTYLE:
        return state->checkStyle;
    case LB_SETCHECK: {
        const int index = static_cast<int>(wParam);
        if (!Valid(state, index))
            return LB_ERR;
        int check = static_cast<int>(lParam);
        // A list without a third state cannot show an indeterminate mark, so it is stored as
        // checked. Other values are clamped to 0 to 2, the states PaintRow knows.
        if (check == BST_INDETERMINATE && state->checkStyle != BS_3STATE &&
            state->checkStyle != BS_AUTO3STATE)
            check = BST_CHECKED;
        state->rows[static_cast<size_t>(index)].check = std::clamp(check, 0, 2);
        InvalidateRow(hwnd, state, index);
        return LB_OKAY;
    }
    case LB_GETCHECK: {
        const int index = static_cast<int>(wParam);
        return Valid(state, index) ? state->rows[static_cast<size_t>(index)].check : LB_ERR;
    }
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

// Registers both class names with the same procedure; what sets a combo's list apart at run time
// is the LBS_COMBOBOX style seen at WM_NCCREATE. CS_DBLCLKS is needed in both, since without it
// WM_LBUTTONDBLCLK is not sent and LBN_DBLCLK would not be reported.
void RegisterListBoxClass() {
    RegisterControlClass("LISTBOX", ListBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
    RegisterControlClass("ComboLBox", ListBoxProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW);
}

} // namespace ui::impl
