/*
 * Implements the tree view control: a window procedure over a linked tree of items, with layout,
 * painting, mouse and keyboard handling. Items hang from a hidden root, and a flat list of visible
 * rows is derived from the links; a structure change marks that list stale, and it is rebuilt
 * before row numbers are used. Handles are item pointers, checked against the set of live items
 * before they are followed. Notifications run the parent's code in the middle of an operation, so
 * the steps after one test again whether the window and the item still exist. Text widths are
 * learned while painting, which then posts a message to bring the scroll bars up to date.
 */
#include "platform/ui/Controls/TreeView.h"

#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Image.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/impl/ControlUtil.h"
#include "platform/ui/impl/Core.h"
#include "platform/gdi/ScreenScale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_set>

using namespace ui::impl;

// One item of the outline, linked to its parent, its neighbours and both ends of its child list.
// The hidden root has this type too, so a top-level item also has a parent and linking needs no
// special case.
struct _TREEITEM {
    std::string text;
    // When set, text stays empty and the parent is asked at each use, so the cached width is not
    // reused either.
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    int children = 0; // cChildren as given: 1 shows a button before any child is inserted
    // TVIS_ bits. Bits 12 to 15 hold the state image index: 0x2000 is index 2, which the built-in
    // check boxes draw as ticked.
    UINT state = 0;
    LPARAM data = 0;
    _TREEITEM* parent = nullptr;
    _TREEITEM* first = nullptr;
    _TREEITEM* last = nullptr;
    _TREEITEM* next = nullptr;
    _TREEITEM* previous = nullptr;
    // 0 for top-level items, else one more than the parent's level. Insertion sets it once,
    // because items do not change parents afterwards.
    int level = 0;
    // Current only after RebuildVisible; between a structure change and the rebuild it still holds
    // the old index.
    int row = -1;   // index among the visible items, -1 when hidden
    // Includes kTextPad on both sides, and goes back to -1 when the text or the font is set.
    int width = -1; // text width, measured when first painted
};

namespace {

using Node = _TREEITEM;

constexpr UINT TVX_LAYOUT = TV_FIRST + 0xF0; // posted: scroll bars follow the items
constexpr gdi::ScaledPixels kTreeCheckWidth{16};
constexpr gdi::ScaledPixels kTextPad{2};

// State of one control window. The live set owns the items; the other pointers to them are
// borrowed and must be dropped when an item is deleted.
struct TreeState : ControlState {
    // Frees the items that are left without telling the parent; deletion with notifications is
    // done by WM_DESTROY. The set's order does not matter, because deleting an item does not
    // follow its links.
    ~TreeState() override {
        for (Node* node : live)
            delete node;
    }

    // Not shown and not in live, so a handle from a caller cannot resolve to it.
    Node root;
    // Owner of the items, and also the test of whether a handle or a pointer held across a
    // notification still stands for an item.
    std::unordered_set<Node*> live;
    // Items in row order. An entry may be null between a deletion and the next rebuild.
    std::vector<Node*> visible;
    bool visibleDirty = true;
    // True while a TVX_LAYOUT message is under way, so a burst of changes posts a single one.
    bool layoutPosted = false;
    int top = 0;  // first visible row shown
    // Counted in pixels, whereas top counts rows.
    int left = 0; // horizontal scroll
    // Right edge, in content pixels, of the widest row painted so far. It only grows until the
    // font is set or DeleteAll resets it.
    int widest = 0;
    // The selected item or null. Code that changes it must move the TVIS_SELECTED bit along with
    // it.
    Node* caret = nullptr;
    Node* dropTarget = nullptr;
    int indent = gdi::ScaleForScreen(19);
    int itemHeight = 0;    // set by TVM_SETITEMHEIGHT, else from the font and images
    int defaultHeight = 0; // from the font and images, measured when they change
    HIMAGELIST images = nullptr;
    HIMAGELIST stateImages = nullptr;
    // CLR_NONE here and in textColor stands for the system colour, looked up at paint time;
    // lineColor uses CLR_DEFAULT for that.
    COLORREF background = CLR_NONE;
    COLORREF textColor = CLR_NONE;
    COLORREF lineColor = CLR_DEFAULT;
    // A press waits to become a click or a drag.
    bool pressed = false;
    // 0 for the left button, 1 for the right.
    int pressButton = 0;
    POINT pressPoint;
    // Null for a press beside the items. DeleteOne clears it, so a drag cannot begin from a
    // deleted item.
    Node* pressItem = nullptr;
    TypeAhead typeAhead;
};

// Resolves a handle, giving null for TVI_ROOT, a null handle and a handle not in live. The set
// compares pointer values, so a stale handle is not dereferenced. Callers that accept the root
// must test for it themselves.
Node* Item(TreeState* state, HTREEITEM handle) {
    if (handle == TVI_ROOT || handle == nullptr)
        return nullptr;
    auto* node = reinterpret_cast<Node*>(handle);
    return state->live.count(node) ? node : nullptr;
}

HTREEITEM Handle(Node* node) {
    return reinterpret_cast<HTREEITEM>(node);
}

// Counts real children or the caller's promise of some. The promise gives an empty item a button,
// so that the parent can fill the branch on TVN_ITEMEXPANDING.
bool HasChildren(const Node* node) {
    return node->first || node->children > 0;
}

bool Expanded(const Node* node) {
    return (node->state & TVIS_EXPANDED) != 0;
}

// Default row height: the font height plus 3 scaled pixels or the image height, whichever is
// larger, and no less than the check box column when that style is set.
void Remeasure(HWND hwnd, TreeState* state) {
    int cx = 0;
    int cy = 0;
    ImageList_GetIconSize(state->images, &cx, &cy);
    int height = std::max(FontHeight(ControlFont(state)) + gdi::ScaleForScreen(3), cy);
    if (StyleOf(hwnd) & TVS_CHECKBOXES)
        height = std::max<int>(height, kTreeCheckWidth);
    // Rounds odd heights up: 19 becomes 20, while 20 stays as it is.
    if (!(StyleOf(hwnd) & TVS_NONEVENHEIGHT))
        height += height & 1;
    state->defaultHeight = height;
}

// A height set by the caller wins; otherwise the default is measured on first use and kept until
// the font or an image list is set. Callers divide by the result, so it must not become zero.
int ItemHeight(HWND hwnd, TreeState* state) {
    if (state->itemHeight > 0)
        return state->itemHeight;
    if (state->defaultHeight <= 0)
        Remeasure(hwnd, state);
    return state->defaultHeight;
}

// Whole rows that fit, rounded down: 105 pixels at 20 per row give 5. The minimum of 1 keeps
// paging moving in a very low window.
int PageRows(HWND hwnd, TreeState* state) {
    return std::max(1, static_cast<int>(ClientRectOf(hwnd).bottom / ItemHeight(hwnd, state)));
}

// Rebuilds the row list and the items' row numbers if they are stale. Old rows are first reset to
// -1, so that an item hidden since the last rebuild does not keep its former index.
void RebuildVisible(TreeState* state) {
    if (!state->visibleDirty)
        return;
    // Null entries are the ones DeleteOne left behind for freed items.
    for (Node* node : state->visible)
        if (node)
            node->row = -1;
    state->visible.clear();
    // Depth first over expanded items, without recursion: deep outlines cannot exhaust the stack.
    Node* node = state->root.first;
    // Children come before the next sibling; at the end of a sibling chain the inner loop climbs
    // to the nearest ancestor that has one, and reaching the root ends the walk. An open A with
    // child B, followed by C, gives rows 0, 1 and 2 for A, B and C.
    while (node) {
        node->row = static_cast<int>(state->visible.size());
        state->visible.push_back(node);
        if (node->first && Expanded(node)) {
            node = node->first;
            continue;
        }
        while (node && !node->next)
            node = node->parent == &state->root ? nullptr : node->parent;
        if (node)
            node = node->next;
    }
    state->visibleDirty = false;
}

// Rebuilds first, so after this call the visible list may be indexed up to the returned count.
int VisibleCount(TreeState* state) {
    RebuildVisible(state);
    return static_cast<int>(state->visible.size());
}

// Fits the scroll position and both bars to the current rows and client size. It runs at once
// after scrolling, and by way of TVX_LAYOUT after structure changes.
void UpdateScrollBars(HWND hwnd, TreeState* state) {
    const DWORD style = StyleOf(hwnd);
    if (style & TVS_NOSCROLL)
        return;
    const int count = VisibleCount(state);
    const int page = PageRows(hwnd, state);
    // Keeps the last page filled after a collapse or when the window grows: 30 rows at 10 per page
    // allow a top of at most 20, and less than one page of rows forces 0.
    state->top = std::clamp(state->top, 0, std::max(0, count - page));
    // When the rows fit, the bar is still updated if it is there or holds a position, so that an
    // old range does not linger.
    if (count > page || (style & WS_VSCROLL) || GetScrollPos(hwnd, SB_VERT) != 0)
        SetRowScroll(hwnd, SB_VERT, state->top, count, page);
    if (style & TVS_NOHSCROLL)
        return;
    const int width = ClientRectOf(hwnd).right;
    // A remaining left offset keeps the bar up to date even when the rows now fit, which leaves a
    // way to scroll back.
    if (state->widest > width || state->left > 0) {
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its maximum, so 500 pixels run from 0 to 499.
        info.nMax = state->widest - 1;
        info.nPage = static_cast<UINT>(std::max(0, width));
        info.nPos = state->left;
        SetScrollInfo(hwnd, SB_HORZ, &info, TRUE);
    }
}

// Structure changed: the visible rows are found again, and the scroll bars follow once the
// queue is idle, so that filling a large tree costs no layout per item.
void StructureChanged(HWND hwnd, TreeState* state) {
    // Only the first change after a rebuild invalidates the window; later ones find the flag set
    // and skip it.
    if (!state->visibleDirty) {
        state->visibleDirty = true;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    if (!state->layoutPosted) {
        state->layoutPosted = true;
        PostMessage(hwnd, TVX_LAYOUT, 0, 0);
    }
}

// Client x where an item's state image, image and text begin; the indent with lines and button
// lies to its left. TVS_LINESATROOT moves all levels one step right to make room for top-level
// buttons: level 2 with an indent of 19 gives 57 with the style and 38 without, less the scroll
// offset.
int ContentLeft(HWND hwnd, const TreeState* state, const Node* node) {
    const int levels = node->level + ((StyleOf(hwnd) & TVS_LINESATROOT) ? 1 : 0);
    return levels * state->indent - state->left;
}

// Includes the gap of 3 scaled pixels between image and text; 0 without an image list.
int ImageWidth(const TreeState* state) {
    int cx = 0;
    int cy = 0;
    return state->images && ImageList_GetIconSize(state->images, &cx, &cy) ? cx + gdi::ScaleForScreen(3) : 0;
}

// Width of the column before the image. A state image list takes precedence over the built-in
// check boxes.
int StateWidth(HWND hwnd, const TreeState* state) {
    if (state->stateImages) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(state->stateImages, &cx, &cy);
        return cx;
    }
    return (StyleOf(hwnd) & TVS_CHECKBOXES) ? kTreeCheckWidth : 0;
}

// Stored text, or for callback items the parent's answer to TVN_GETDISPINFO. The parent may write
// into the buffer or point pszText at its own string; either way the result is a copy. Callers
// must expect the parent's code to run here.
std::string TextOf(HWND hwnd, Node* node) {
    if (!node->textCallback)
        return node->text;
    NMTVDISPINFO info;
    info.item.mask = TVIF_TEXT;
    info.item.hItem = Handle(node);
    info.item.lParam = node->data;
    char buffer[260] = {};
    info.item.pszText = buffer;
    info.item.cchTextMax = sizeof(buffer);
    SendNotify(hwnd, TVN_GETDISPINFO, &info.hdr);
    if (!info.item.pszText)
        return {};
    // A full buffer may lack a terminator, so its length is bounded; a string of the parent's own
    // must be terminated.
    if (info.item.pszText == buffer)
        return std::string(buffer, strnlen(buffer, sizeof(buffer)));
    return info.item.pszText;
}

// Measures with the font already selected into dc. That has to be the control's font, because the
// result is cached for later layout. Callback text can differ from one call to the next, so it is
// measured anew each time.
int TextWidth(HWND hwnd, Node* node, HDC dc) {
    if (node->width >= 0 && !node->textCallback)
        return node->width;
    const std::string text = TextOf(hwnd, node);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    node->width = static_cast<int>(size.cx) + 2 * kTextPad;
    return node->width;
}

// For callers that are not painting: measures in a temporary device context, which a cached width
// makes unnecessary.
int MeasureText(HWND hwnd, TreeState* state, Node* node) {
    if (node->width >= 0 && !node->textCallback)
        return node->width;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, ControlFont(state));
    const int width = TextWidth(hwnd, node, dc);
    // The control's font is taken out again before the device context is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return width;
}

// Full-width rectangle of an item's row. The row number must be current and not -1. Rows above the
// first one shown get negative coordinates: row 3 with top 5 and a height of 20 starts at -40.
RECT RowRect(HWND hwnd, TreeState* state, const Node* node) {
    const int height = ItemHeight(hwnd, state);
    const int y = (node->row - state->top) * height;
    return RECT{0, y, ClientRectOf(hwnd).right, y + height};
}

// The text part of the row. It moves with horizontal scrolling, while RowRect spans the client
// width whatever the offset.
RECT LabelRect(HWND hwnd, TreeState* state, Node* node) {
    RECT row = RowRect(hwnd, state, node);
    const int left = ContentLeft(hwnd, state, node) + StateWidth(hwnd, state) + ImageWidth(state);
    return RECT{left, row.top, left + MeasureText(hwnd, state, node), row.bottom};
}

// Null and hidden items are ignored, so callers need not test for them. The rebuild comes first
// because the rectangle depends on the row number.
void InvalidateItem(HWND hwnd, TreeState* state, Node* node) {
    if (!node)
        return;
    RebuildVisible(state);
    if (node->row < 0)
        return;
    RECT rect = RowRect(hwnd, state, node);
    InvalidateRect(hwnd, &rect, TRUE);
}

// Scrolls to a row, clamped to the content, so callers may pass positions before the start or past
// the end. Nothing is repainted when the clamped row is already the top one.
void SetTop(HWND hwnd, TreeState* state, int top) {
    const int count = VisibleCount(state);
    top = std::clamp(top, 0, std::max(0, count - PageRows(hwnd, state)));
    if (top == state->top)
        return;
    state->top = top;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Horizontal counterpart of SetTop. The limit comes from the widest row painted so far, since
// widths of unpainted rows are not known.
void SetLeft(HWND hwnd, TreeState* state, int left) {
    left = std::clamp(left, 0, std::max(0, state->widest - static_cast<int>(ClientRectOf(hwnd).right)));
    if (left == state->left)
        return;
    state->left = left;
    UpdateScrollBars(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Fills the item part of a notification. A null node gives a default TVITEM, which is how a
// missing old or new item is reported. The text is left out, and the mask says so.
TVITEM Describe(const Node* node) {
    TVITEM item;
    if (!node)
        return item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = Handle(const_cast<Node*>(node));
    item.state = node->state;
    item.stateMask = 0xFFFF;
    item.lParam = node->data;
    item.iImage = node->image;
    item.iSelectedImage = node->selectedImage;
    return item;
}

// Sends a tree notification and returns the parent's answer, which callers read as a refusal when
// nonzero. The parent may delete items or destroy the window meanwhile, so pointers must be
// checked against live afterwards.
LRESULT NotifyTree(HWND hwnd, UINT code, UINT action, const Node* oldNode, const Node* newNode,
                   POINT drag = POINT{}) {
    NMTREEVIEW info;
    info.action = action;
    info.itemOld = Describe(oldNode);
    info.itemNew = Describe(newNode);
    info.ptDrag = drag;
    return SendNotify(hwnd, code, &info.hdr);
}

// Opens or closes an item; with notify the parent hears of it and may refuse.
bool Expand(HWND hwnd, TreeState* state, Node* node, UINT code, bool notify) {
    if (!node)
        return false;
    code &= TVE_TOGGLE | TVE_COLLAPSERESET;
    bool open = Expanded(node);
    bool wanted = open;
    // TVE_TOGGLE is TVE_COLLAPSE and TVE_EXPAND together (1 | 2 = 3), so the masked code is
    // compared as a whole; a test of single bits would take a toggle for either of them.
    if ((code & TVE_TOGGLE) == TVE_EXPAND)
        wanted = true;
    else if ((code & TVE_TOGGLE) == TVE_COLLAPSE)
        wanted = false;
    else if ((code & TVE_TOGGLE) == TVE_TOGGLE)
        wanted = !open;
    if (wanted == open && !(code & TVE_COLLAPSERESET))
        return false;
    // With notify a childless item still goes on, because the parent may insert the children while
    // it handles TVN_ITEMEXPANDING.
    if (wanted && !HasChildren(node) && !notify)
        return false;
    const UINT action = wanted ? TVE_EXPAND : TVE_COLLAPSE;
    if (notify && NotifyTree(hwnd, TVN_ITEMEXPANDING, action, nullptr, node))
        return false;
    // The handler may have destroyed the window or deleted this item, so both are tested before
    // the item is written to.
    if (!IsWindow(hwnd) || !state->live.count(node))
        return false;
    // TVIS_EXPANDEDONCE survives a plain collapse, recording that the branch has been open before.
    if (wanted)
        node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        node->state &= ~TVIS_EXPANDED;
    // A collapsed branch gives its selection to the item that closed it.
    if (!wanted && state->caret) {
        // Climbs from the selected item; meeting the closing item on the way means the selection
        // would be hidden. It then moves without the selection notifications.
        for (Node* p = state->caret->parent; p && p != &state->root; p = p->parent)
            if (p == node) {
                state->caret->state &= ~TVIS_SELECTED;
                state->caret = node;
                node->state |= TVIS_SELECTED;
                break;
            }
    }
    StructureChanged(hwnd, state);
    // Done at once rather than through the posted message, so the top row is already clamped when
    // the parent hears TVN_ITEMEXPANDED.
    UpdateScrollBars(hwnd, state);
    if (notify)
        NotifyTree(hwnd, TVN_ITEMEXPANDED, action, nullptr, node);
    return true;
}

// Opens closed ancestors directly, without expand notifications, then scrolls no further than
// needed. Afterwards the item has a current row number, which TVM_SELECTITEM relies on.
void EnsureVisible(HWND hwnd, TreeState* state, Node* node) {
    if (!node)
        return;
    bool opened = false;
    for (Node* p = node->parent; p && p != &state->root; p = p->parent)
        if (!Expanded(p)) {
            p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
            opened = true;
        }
    if (opened)
        StructureChanged(hwnd, state);
    RebuildVisible(state);
    const int page = PageRows(hwnd, state);
    // An item above the view becomes the first row shown, one below it the last whole row: with 10
    // rows per page and top 5, row 18 gives a top of 9.
    if (node->row < state->top)
        SetTop(hwnd, state, node->row);
    else if (node->row >= state->top + page)
        SetTop(hwnd, state, node->row - page + 1);
}

// Moves the selection; the parent is asked first unless silent.
bool Select(HWND hwnd, TreeState* state, Node* node, UINT action) {
    // Choosing the current selection again only brings it into view; no notification is sent.
    if (node == state->caret) {
        if (node)
            EnsureVisible(hwnd, state, node);
        return true;
    }
    Node* old = state->caret;
    if (NotifyTree(hwnd, TVN_SELCHANGING, action, old, node) || !IsWindow(hwnd))
        return false;
    // The new item may have been deleted while the parent handled TVN_SELCHANGING.
    if (node && !state->live.count(node))
        return false;
    // The old item may be gone as well. Its bit is cleared only while it is alive, and the final
    // notification reports an empty old item otherwise.
    if (old && state->live.count(old)) {
        old->state &= ~TVIS_SELECTED;
        InvalidateItem(hwnd, state, old);
    }
    state->caret = node;
    if (node) {
        node->state |= TVIS_SELECTED;
        EnsureVisible(hwnd, state, node);
        InvalidateItem(hwnd, state, node);
    }
    NotifyTree(hwnd, TVN_SELCHANGED, action, old && state->live.count(old) ? old : nullptr,
               node);
    return true;
}

// Moves the drop highlight, which is independent of the selection. DeleteOne clears dropTarget, so
// the old pointer still stands for an item here. Null removes the highlight.
void SetDropTarget(HWND hwnd, TreeState* state, Node* node) {
    if (state->dropTarget == node)
        return;
    if (state->dropTarget) {
        state->dropTarget->state &= ~TVIS_DROPHILITED;
        InvalidateItem(hwnd, state, state->dropTarget);
    }
    state->dropTarget = node;
    if (node) {
        node->state |= TVIS_DROPHILITED;
        InvalidateItem(hwnd, state, node);
    }
}

// Puts node behind after, or first when after is null; after must be a child of parent. The next
// link is read before after->next is overwritten. Setting the level and marking the rows stale are
// left to the caller.
void Link(Node* parent, Node* after, Node* node) {
    node->parent = parent;
    node->previous = after;
    node->next = after ? after->next : parent->first;
    if (node->next)
        node->next->previous = node;
    else
        parent->last = node;
    if (after)
        after->next = node;
    else
        parent->first = node;
}

// Takes an item out of its sibling chain and repairs the parent's first and last links. The item
// keeps its own parent and child pointers, so it must be childless if it is to be freed.
void Unlink(Node* node) {
    Node* parent = node->parent;
    if (node->previous)
        node->previous->next = node->next;
    else
        parent->first = node->next;
    if (node->next)
        node->next->previous = node->previous;
    else
        parent->last = node->previous;
    node->previous = node->next = nullptr;
}

// Copies the fields named in the mask and leaves the others as they are. Insertion and TVM_SETITEM
// both go through here.
void ApplyItem(Node* node, const TVITEM& item) {
    if (item.mask & TVIF_TEXT) {
        node->textCallback = item.pszText == LPSTR_TEXTCALLBACK;
        node->text = item.pszText && !node->textCallback ? item.pszText : "";
        node->width = -1;
    }
    if (item.mask & TVIF_IMAGE)
        node->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        node->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM)
        node->data = item.lParam;
    if (item.mask & TVIF_CHILDREN)
        node->children = item.cChildren;
    if (item.mask & TVIF_STATE) {
        // The selected and drop bits mirror caret and dropTarget, so they are masked out here to
        // keep bit and pointer in agreement. Of the rest, only bits in stateMask change: mask
        // 0xF000 with state 0x2000 sets the state image to 2 and touches nothing else.
        const UINT mask = item.stateMask & ~(TVIS_SELECTED | TVIS_DROPHILITED);
        node->state = (node->state & ~mask) | (item.state & mask);
    }
}

// Creates an item and links it at the requested place. An unknown parent handle makes it return
// null before anything is allocated.
Node* Insert(HWND hwnd, TreeState* state, const TVINSERTSTRUCT& insert) {
    Node* parent = &state->root;
    if (insert.hParent && insert.hParent != TVI_ROOT) {
        parent = Item(state, insert.hParent);
        if (!parent)
            return nullptr;
    }
    // Held by a unique_ptr until live has taken it, so an exception on the way does not leak the
    // item.
    auto owned = std::make_unique<Node>();
    Node* node = owned.get();
    ApplyItem(node, insert.item);
    // An item given no state image starts unticked, which is index 1; index 0 would mean no state
    // image.
    if ((StyleOf(hwnd) & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK))
        node->state |= INDEXTOSTATEIMAGEMASK(1);
    // The default is to append. It also applies when the item to insert after is unknown or
    // belongs to another parent.
    Node* after = parent->last;
    if (insert.hInsertAfter == TVI_FIRST) {
        after = nullptr;
    } else if (insert.hInsertAfter == TVI_SORT) {
        const std::string text = node->text;
        after = nullptr;
        // Stops at the first sibling that sorts after the new text, so equal texts stay in order
        // of insertion. The siblings must already be sorted for the place to be right.
        for (Node* sibling = parent->first; sibling; sibling = sibling->next) {
            if (CompareItemText(TextOf(hwnd, sibling), text) > 0)
                break;
            after = sibling;
        }
    } else if (insert.hInsertAfter != TVI_LAST && insert.hInsertAfter != TVI_ROOT) {
        Node* sibling = Item(state, insert.hInsertAfter);
        if (sibling && sibling->parent == parent)
            after = sibling;
    }
    // Added to live before release, because the insertion may throw.
    state->live.insert(node);
    owned.release();
    Link(parent, after, node);
    node->level = parent == &state->root ? 0 : parent->level + 1;
    StructureChanged(hwnd, state);
    return node;
}

// Deletes one childless item, telling the parent first.
void DeleteOne(HWND hwnd, TreeState* state, Node* node) {
    NMTREEVIEW info;
    info.itemOld = Describe(node);
    // The handle and lParam are marked as valid for the handler, which can use them to free data
    // of its own.
    info.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    SendNotify(hwnd, TVN_DELETEITEM, &info.hdr);
    // Sending the notification may have changed the tree, so the item is looked up again before it
    // is touched.
    if (!state->live.count(node) || node->first)
        return; // the parent deleted it already, or gave it children that go first
    // The pointers held in the state are cleared before the item is freed. Delete later reads the
    // cleared caret as the sign that the selection needs a successor.
    if (state->dropTarget == node)
        state->dropTarget = nullptr;
    if (state->pressItem == node)
        state->pressItem = nullptr;
    if (state->caret == node)
        state->caret = nullptr;
    Unlink(node);
    state->live.erase(node);
    // The next rebuild of the visible rows must not touch the deleted item.
    if (node->row >= 0 && node->row < static_cast<int>(state->visible.size()) &&
        state->visible[static_cast<size_t>(node->row)] == node)
        state->visible[static_cast<size_t>(node->row)] = nullptr;
    delete node;
    StructureChanged(hwnd, state);
}

// Deletes an item and everything under it, the deepest first, without recursion.
void DeleteSubtree(HWND hwnd, TreeState* state, Node* root) {
    // Starts again from the root of the branch in each round, since a handler may delete or add
    // items in between. Following last down ends at a childless item, and the loop is over once
    // the branch's root itself is no longer alive.
    while (state->live.count(root)) {
        Node* node = root;
        while (node->last)
            node = node->last;
        DeleteOne(hwnd, state, node);
    }
}

// Works for the hidden root too, which DeleteSubtree could not be given because it is not in live.
void DeleteChildren(HWND hwnd, TreeState* state, Node* parent) {
    while (parent->last)
        DeleteSubtree(hwnd, state, parent->last);
}

// An item counts as inside itself.
bool IsInside(const Node* node, const Node* root) {
    for (; node; node = node->parent)
        if (node == root)
            return true;
    return false;
}

// A deleted selection passes to the next sibling, else the previous one, else the parent.
void Delete(HWND hwnd, TreeState* state, Node* node) {
    // Whether the selection is affected and which item follows must be found now, while the links
    // still exist.
    const bool hadCaret = state->caret && IsInside(state->caret, node);
    Node* successor = node->next ? node->next : node->previous;
    if (!successor && node->parent != &state->root)
        successor = node->parent;
    DeleteSubtree(hwnd, state, node);
    // Acts only if the selection was really lost and no handler has chosen another. The successor
    // may itself have been deleted by a handler.
    if (hadCaret && !state->caret && successor && state->live.count(successor) && IsWindow(hwnd))
        Select(hwnd, state, successor, TVC_UNKNOWN);
}

// The selection is dropped before the items go, so handlers of TVN_DELETEITEM already see none and
// no successor is picked.
void DeleteAll(HWND hwnd, TreeState* state) {
    if (state->caret) {
        state->caret->state &= ~TVIS_SELECTED;
        state->caret = nullptr;
    }
    DeleteChildren(hwnd, state, &state->root);
    state->top = state->left = state->widest = 0;
    StructureChanged(hwnd, state);
}

// Answers TVM_GETNEXTITEM. The first switch serves the flags that need no starting item, the
// second one moves relative to node.
Node* NextItem(HWND hwnd, TreeState* state, UINT flag, Node* node) {
    switch (flag) {
    case TVGN_ROOT:
        return state->root.first;
    case TVGN_CARET:
        return state->caret;
    case TVGN_DROPHILITE:
        return state->dropTarget;
    case TVGN_FIRSTVISIBLE:
        RebuildVisible(state);
        // The top row can lie past the end after deletions, until the scroll bars are updated, so
        // it is tested.
        return state->top < VisibleCount(state) ? state->visible[static_cast<size_t>(state->top)]
                                                : nullptr;
    case TVGN_LASTVISIBLE:
        RebuildVisible(state);
        return state->visible.empty() ? nullptr : state->visible.back();
    default:
        break;
    }
    (void)hwnd;
    // Without a starting item, asking for a child means the first top-level item.
    if (!node)
        return flag == TVGN_CHILD ? state->root.first : nullptr;
    switch (flag) {
    case TVGN_NEXT:
        return node->next;
    case TVGN_PREVIOUS:
        return node->previous;
    case TVGN_PARENT:
        // The hidden root must not leave the control as a handle, so a top-level item reports no
        // parent.
        return node->parent == &state->root ? nullptr : node->parent;
    case TVGN_CHILD:
        return node->first;
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        RebuildVisible(state);
        // An item inside a closed branch has no row and therefore no visible neighbours.
        if (node->row < 0)
            return nullptr;
        const int row = node->row + (flag == TVGN_NEXTVISIBLE ? 1 : -1);
        return row >= 0 && row < VisibleCount(state) ? state->visible[static_cast<size_t>(row)]
                                                     : nullptr;
    }
    default:
        return nullptr;
    }
}

// Finds the item at a client point and the part of its row that was hit. Outside the client area
// the flags can combine, such as above and to the left, and no item is returned.
Node* HitTest(HWND hwnd, TreeState* state, POINT point, UINT* flags) {
    const RECT client = ClientRectOf(hwnd);
    *flags = 0;
    if (point.y < 0)
        *flags |= TVHT_ABOVE;
    else if (point.y >= client.bottom)
        *flags |= TVHT_BELOW;
    if (point.x < 0)
        *flags |= TVHT_TOLEFT;
    else if (point.x >= client.right)
        *flags |= TVHT_TORIGHT;
    if (*flags)
        return nullptr;
    RebuildVisible(state);
    // With top 3 and a height of 20, a y of 45 falls in row 3 + 2 = 5.
    const int row = state->top + point.y / ItemHeight(hwnd, state);
    if (row >= VisibleCount(state)) {
        *flags = TVHT_NOWHERE;
        return nullptr;
    }
    Node* node = state->visible[static_cast<size_t>(row)];
    const int content = ContentLeft(hwnd, state, node);
    const int stateWidth = StateWidth(hwnd, state);
    const int imageWidth = ImageWidth(state);
    const int label = content + stateWidth + imageWidth;
    // The parts are tested from left to right, so each condition needs only its right edge.
    if (point.x < content) {
        // The button is centred half an indent before the content, where DrawLines draws it. Its
        // hit range of 6 scaled pixels reaches past the drawn half width of 4: unscaled, content
        // at 57 with an indent of 19 gives a centre of 48 and hits from 42 to 54.
        const int buttonCentre = content - state->indent / 2;
        const bool hasButton = (StyleOf(hwnd) & TVS_HASBUTTONS) && HasChildren(node) &&
                               (node->level > 0 || (StyleOf(hwnd) & TVS_LINESATROOT));
        *flags = hasButton && point.x >= content - state->indent &&
                         std::abs(point.x - buttonCentre) <= gdi::ScaleForScreen(6)
                     ? TVHT_ONITEMBUTTON
                     : TVHT_ONITEMINDENT;
    } else if (point.x < content + stateWidth) {
        *flags = TVHT_ONITEMSTATEICON;
    } else if (point.x < label) {
        *flags = TVHT_ONITEMICON;
    } else if (point.x < label + MeasureText(hwnd, state, node)) {
        *flags = TVHT_ONITEMLABEL;
    } else {
        *flags = TVHT_ONITEMRIGHT;
    }
    return node;
}

// Index 2 becomes 1 and other values, 0 included, become 2, so the first toggle of an item without
// an index ticks it.
void ToggleCheck(HWND hwnd, TreeState* state, Node* node) {
    if (!(StyleOf(hwnd) & TVS_CHECKBOXES) || !node)
        return;
    const UINT index = (node->state & TVIS_STATEIMAGEMASK) >> 12;
    node->state = (node->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(index == 2 ? 1 : 2);
    InvalidateItem(hwnd, state, node);
}

// Drawing.

COLORREF LineColor(const TreeState* state) {
    return state->lineColor == CLR_DEFAULT ? GetSysColor(COLOR_GRAYTEXT) : state->lineColor;
}

// Tree lines are dotted: every other pixel.
void DottedLine(HDC dc, int x0, int y0, int x1, int y1) {
    // LineTo leaves out the end point, so the end coordinates are exclusive and callers add 1 to
    // include a pixel. The caller must have selected the dotted pen.
    if (x1 <= x0 && y1 <= y0)
        return;
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void DrawLines(HWND hwnd, HDC dc, TreeState* state, Node* node, const RECT& row) {
    const DWORD style = StyleOf(hwnd);
    // Without TVS_LINESATROOT top-level items have no indent column, and so get neither lines nor
    // a button.
    const int rootShift = (style & TVS_LINESATROOT) ? 1 : 0;
    const int middle = (row.top + row.bottom) / 2;
    const int content = ContentLeft(hwnd, state, node);
    if ((style & TVS_HASLINES) && (node->level > 0 || rootShift)) {
        LOGBRUSH brush;
        brush.lbColor = LineColor(state);
        HPEN dotted = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &brush, 0, nullptr);
        HGDIOBJ oldPen = SelectObject(dc, dotted);
        const int x = content - state->indent / 2;
        DottedLine(dc, x, middle, content, middle);
        // The first top-level item has nothing above it, so its vertical line starts at the
        // middle. The last of its siblings stops there: a row from 20 to 40 gets the line from 20
        // through 30.
        const bool topLevelFirst = node->level == 0 && !node->previous;
        DottedLine(dc, x, topLevelFirst ? middle : row.top, x, node->next ? row.bottom : middle + 1);
        // The lines of the ancestors that have siblings below run through this row.
        int level = node->level - 1;
        for (Node* p = node->parent; p && p != &state->root; p = p->parent, --level) {
            if (!p->next)
                continue;
            const int px = (level + rootShift) * state->indent - state->left + state->indent / 2;
            DottedLine(dc, px, row.top, px, row.bottom);
        }
        SelectObject(dc, oldPen);
        DeleteObject(dotted);
    }
    if ((style & TVS_HASBUTTONS) && HasChildren(node) && (node->level > 0 || rootShift)) {
        // A box of 9 pixels with a sign of 5 at 96 dots per inch, odd on every screen.
        const int x = content - state->indent / 2;
        const int half = gdi::ScaleForScreen(4);
        const int sign = gdi::ScaleForScreen(2);
        RECT box{x - half, middle - half, x + half + 1, middle + half + 1};
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
        HGDIOBJ pen = SelectObject(dc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT)));
        MoveToEx(dc, x - sign, middle, nullptr);
        LineTo(dc, x + sign + 1, middle);
        // A closed item gets the upright stroke as well, turning the minus into a plus.
        if (!Expanded(node)) {
            MoveToEx(dc, x, middle - sign, nullptr);
            LineTo(dc, x, middle + sign + 1);
        }
        // Putting the old pen back returns the one created above, which is then deleted.
        DeleteObject(SelectObject(dc, pen));
    }
}

// Draws one row from left to right: lines and button, state image or check box, image, label. x
// moves on past each part that is drawn. The control's font must be selected in dc.
void PaintRow(HWND hwnd, HDC dc, TreeState* state, Node* node, bool focused) {
    const DWORD style = StyleOf(hwnd);
    const RECT row = RowRect(hwnd, state, node);
    DrawLines(hwnd, dc, state, node, row);
    int x = ContentLeft(hwnd, state, node);
    const int height = row.bottom - row.top;
    const UINT stateIndex = (node->state & TVIS_STATEIMAGEMASK) >> 12;
    // The index is used directly as the image number; 0 means no state image, so image 0 of that
    // list is not drawn.
    if (state->stateImages && stateIndex > 0) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(state->stateImages, &cx, &cy);
        ImageList_Draw(state->stateImages, static_cast<int>(stateIndex), dc, x,
                       row.top + (height - cy) / 2, ILD_TRANSPARENT);
        x += cx;
    } else if (style & TVS_CHECKBOXES) {
        const int side = gdi::ScaleForScreen(13);
        RECT box{x + 1, row.top + (height - side) / 2, x + 1 + side, 0};
        box.bottom = box.top + side;
        DrawFrameControl(dc, &box, DFC_BUTTON,
                         DFCS_BUTTONCHECK | DFCS_FLAT | (stateIndex == 2 ? DFCS_CHECKED : 0));
        x += kTreeCheckWidth;
    }
    // Without focus a selection shows only with TVS_SHOWSELALWAYS, and then in the button face
    // colour.
    const bool selected = (node->state & TVIS_SELECTED) && (focused || (style & TVS_SHOWSELALWAYS));
    const bool dropped = (node->state & TVIS_DROPHILITED) != 0;
    // While a drop target is set it takes over the highlight, so two rows do not look selected
    // during a drag.
    const bool highlighted = dropped || (selected && (!state->dropTarget));
    if (state->images) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(state->images, &cx, &cy);
        const int image = (node->state & TVIS_SELECTED) ? node->selectedImage : node->image;
        ImageList_Draw(state->images, image, dc, x, row.top + (height - cy) / 2,
                       ILD_TRANSPARENT | (dropped ? ILD_SELECTED : 0));
        x += cx + gdi::ScaleForScreen(3);
    }
    const std::string text = TextOf(hwnd, node);
    const int width = TextWidth(hwnd, node, dc);
    // x already has the scroll offset taken off, so it is added back to get a width that does not
    // depend on scrolling: x 80, left 40 and a width of 100 make 220.
    state->widest = std::max(state->widest, x + state->left + width);
    RECT label{x, row.top, x + width, row.bottom};
    // Full-row selection applies only without tree lines.
    if ((style & TVS_FULLROWSELECT) && !(style & TVS_HASLINES))
        label.right = std::max<LONG>(label.right, row.right);
    if (highlighted) {
        const bool active = focused || dropped;
        FillRect(dc, &label, GetSysColorBrush(active ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    } else {
        SetTextColor(dc, state->textColor != CLR_NONE ? state->textColor
                                                      : GetSysColor(COLOR_WINDOWTEXT));
    }
    RECT textRect = label;
    textRect.left += kTextPad;
    HFONT bold = nullptr;
    HGDIOBJ oldFont = nullptr;
    // The bold font lives for this row alone. It must be deselected before it is deleted, and the
    // next row needs the regular font back.
    if (node->state & TVIS_BOLD) {
        LOGFONT font;
        GetObject(ControlFont(state), sizeof(font), &font);
        font.lfWeight = FW_BOLD;
        bold = CreateFontIndirect(&font);
        oldFont = SelectObject(dc, bold);
    }
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (bold) {
        SelectObject(dc, oldFont);
        DeleteObject(bold);
    }
    if (focused && node == state->caret)
        DrawFocusRect(dc, &label);
}

// Fills the update area and draws the rows from its top down to the bottom of the window.
void Paint(HWND hwnd, HDC dc, TreeState* state, const RECT& area) {
    const RECT client = ClientRectOf(hwnd);
    HBRUSH brush = state->background != CLR_NONE ? CreateSolidBrush(state->background) : nullptr;
    FillRect(dc, &area, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    if (brush)
        DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    SetBkMode(dc, TRANSPARENT);
    RebuildVisible(state);
    const int height = ItemHeight(hwnd, state);
    const bool focused = GetFocus() == hwnd;
    // Rows wholly above the update area are skipped: an area starting at 45 with a height of 20
    // skips 2 rows.
    const int first = state->top + std::max<int>(0, area.top) / height;
    // Rounds up so that a partly shown last row is drawn: 105 pixels at 20 per row take 6 rows,
    // where PageRows gives 5.
    const int last = std::min(VisibleCount(state), state->top + (client.bottom + height - 1) / height);
    const int widestBefore = state->widest;
    for (int row = first; row < last; ++row)
        PaintRow(hwnd, dc, state, state->visible[static_cast<size_t>(row)], focused);
    SelectObject(dc, oldFont);
    // A row turned out wider than those painted before, so the horizontal range must grow. That is
    // left to a posted message instead of changing the scroll bars while painting.
    if (state->widest != widestBefore && !state->layoutPosted) {
        state->layoutPosted = true;
        PostMessage(hwnd, TVX_LAYOUT, 0, 0);
    }
}

// A drag image: the item's picture and text.
HIMAGELIST CreateDragImage(HWND hwnd, TreeState* state, Node* node) {
    const int height = ItemHeight(hwnd, state);
    const int imageWidth = ImageWidth(state);
    const int width = imageWidth + MeasureText(hwnd, state, node);
    // The width may be 0 for an item without image and text, so at least one pixel is requested.
    // Null is returned if no image can be made.
    auto image = gdi::Image::Create(std::max(1, width), height, true);
    if (!image)
        return nullptr;
    HDC dc = gdi::CreateImageDC(image);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(state));
    if (state->images) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(state->images, &cx, &cy);
        ImageList_Draw(state->images, node->image, dc, 0, (height - cy) / 2, ILD_TRANSPARENT);
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT text{imageWidth + kTextPad, 0, width, height};
    const std::string label = TextOf(hwnd, node);
    DrawText(dc, label.c_str(), static_cast<int>(label.size()), &text,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    // The device context that draws into the image is deleted before the image is handed to the
    // list.
    DeleteDC(dc);
    return ui::ImageListFromImage(std::move(image));
}

// Input.

void Click(HWND hwnd, TreeState* state, POINT point, bool right) {
    // A nonzero answer means the parent has dealt with the click, and the default action is
    // dropped. The window may also be gone by then.
    if (SendNotify(hwnd, right ? NM_RCLICK : NM_CLICK) || !IsWindow(hwnd))
        return;
    if (right) {
        // A right click the parent leaves alone asks for the context menu.
        POINT screen = point;
        ClientToScreen(hwnd, &screen);
        SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                    MAKEPOINTLPARAM(screen.x, screen.y));
        return;
    }
    UINT flags = 0;
    // The hit test comes after the notification because the parent may have changed the tree under
    // the pointer.
    Node* node = HitTest(hwnd, state, point, &flags);
    if (!node)
        return;
    // A press on the button has already been handled by ButtonDown; this catches a release on it
    // after a press just beside it.
    if (flags & TVHT_ONITEMBUTTON)
        Expand(hwnd, state, node, TVE_TOGGLE, true);
    else if (flags & TVHT_ONITEMSTATEICON)
        ToggleCheck(hwnd, state, node);
    else if (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL) ||
             ((StyleOf(hwnd) & TVS_FULLROWSELECT) && (flags & TVHT_ONITEMRIGHT)))
        Select(hwnd, state, node, TVC_BYMOUSE);
}

void ButtonDown(HWND hwnd, TreeState* state, POINT point, int button) {
    // Taking the focus notifies the parent, which may destroy the window.
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    if (!IsWindow(hwnd))
        return;
    UINT flags = 0;
    state->pressItem = HitTest(hwnd, state, point, &flags);
    if (state->pressItem && (flags & TVHT_ONITEMBUTTON) && button == 0) {
        // The button reacts at once; it starts no drag.
        state->pressItem = nullptr;
        if (!SendNotify(hwnd, NM_CLICK) && IsWindow(hwnd)) {
            // Tested again because the handler may have changed the rows; Expand ignores a null
            // result.
            Node* node = HitTest(hwnd, state, point, &flags);
            Expand(hwnd, state, node, TVE_TOGGLE, true);
        }
        return;
    }
    state->pressed = true;
    state->pressButton = button;
    state->pressPoint = point;
    // With the mouse captured, the release arrives here even when the pointer has left the window.
    SetCapture(hwnd);
}

// Turns a press into a drag once the pointer has moved the system's drag distance along either
// axis; smaller movements leave it a click.
void MouseMove(HWND hwnd, TreeState* state, POINT point) {
    if (!state->pressed)
        return;
    if (std::abs(point.x - state->pressPoint.x) < GetSystemMetrics(SM_CXDRAG) &&
        std::abs(point.y - state->pressPoint.y) < GetSystemMetrics(SM_CYDRAG))
        return;
    // The press is ended and its item copied before capture is released, because losing capture
    // clears the press state through WM_CAPTURECHANGED.
    state->pressed = false;
    Node* node = state->pressItem;
    state->pressItem = nullptr;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (!node || !state->live.count(node) || (StyleOf(hwnd) & TVS_DISABLEDRAGDROP))
        return;
    // Reports the point where the button went down, not where the pointer is now.
    NotifyTree(hwnd, state->pressButton == 0 ? TVN_BEGINDRAG : TVN_BEGINRDRAG, 0, nullptr, node,
               state->pressPoint);
}

void ButtonUp(HWND hwnd, TreeState* state, POINT point, int button) {
    // Read before capture is released, since that resets the press. Releasing the other button
    // also ends the press, but makes no click.
    const bool wasPressed = state->pressed && state->pressButton == button;
    state->pressed = false;
    state->pressItem = nullptr;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (wasPressed)
        Click(hwnd, state, point, button == 1);
}

// Returns true when the key is used up; false hands it to the default procedure. The parent hears
// of the key first and may change the tree, so rows and caret are read afterwards.
bool KeyDown(HWND hwnd, TreeState* state, UINT vk) {
    NMTVKEYDOWN key;
    key.wVKey = static_cast<WORD>(vk);
    SendNotify(hwnd, TVN_KEYDOWN, &key.hdr);
    if (!IsWindow(hwnd))
        return true;
    RebuildVisible(state);
    Node* caret = state->caret;
    switch (vk) {
    case VK_LEFT:
        // Closes an open branch first and moves to the parent on the next press. The right arrow
        // mirrors this: it opens, then moves to the first child.
        if (caret && Expanded(caret) && caret->first)
            Expand(hwnd, state, caret, TVE_COLLAPSE, true);
        else if (caret && caret->parent != &state->root)
            Select(hwnd, state, caret->parent, TVC_BYKEYBOARD);
        return true;
    case VK_RIGHT:
        if (caret && HasChildren(caret) && !Expanded(caret))
            Expand(hwnd, state, caret, TVE_EXPAND, true);
        else if (caret && caret->first)
            Select(hwnd, state, caret->first, TVC_BYKEYBOARD);
        return true;
    case VK_ADD:
        Expand(hwnd, state, caret, TVE_EXPAND, true);
        return true;
    case VK_SUBTRACT:
        Expand(hwnd, state, caret, TVE_COLLAPSE, true);
        return true;
    case VK_SPACE:
        ToggleCheck(hwnd, state, caret);
        return true;
    case VK_RETURN:
        SendNotify(hwnd, NM_RETURN);
        return true;
    default:
        break;
    }
    // No selection, or one without a row, is passed on as -1.
    const int current = caret && caret->row >= 0 ? caret->row : -1;
    const int target = NavigateRows(vk, current, VisibleCount(state), PageRows(hwnd, state));
    // A negative target leaves the key to the default procedure.
    if (target < 0)
        return false;
    Select(hwnd, state, state->visible[static_cast<size_t>(target)], TVC_BYKEYBOARD);
    return true;
}

// Selects the next visible item whose text begins with the characters typed so far, ignoring case.
// Control characters such as Backspace and Enter are left out.
void CharTyped(HWND hwnd, TreeState* state, char32_t c) {
    if (c < 0x20)
        return;
    const std::string& typed = state->typeAhead.Add(c);
    RebuildVisible(state);
    const int count = VisibleCount(state);
    if (count == 0)
        return;
    const int start = state->caret && state->caret->row >= 0 ? state->caret->row : -1;
    // Starts behind the current row when the type-ahead asks for it; otherwise the current item is
    // tested first and can stay selected as more letters arrive.
    const int from = state->typeAhead.StartsAfterCurrent() ? start + 1 : std::max(0, start);
    for (int step = 0; step < count; ++step) {
        // The remainder wraps the search round: from row 8 of 10 it looks at 8, 9, then 0 to 7.
        Node* node = state->visible[static_cast<size_t>((from + step) % count)];
        if (StartsWithNoCase(TextOf(hwnd, node), typed)) {
            Select(hwnd, state, node, TVC_BYKEYBOARD);
            return;
        }
    }
}

LRESULT GetItem(HWND hwnd, TreeState* state, TVITEM* item) {
    if (!item)
        return FALSE;
    Node* node = Item(state, item->hItem);
    if (!node)
        return FALSE;
    if ((item->mask & TVIF_TEXT) && item->pszText && item->cchTextMax > 0) {
        const std::string text = TextOf(hwnd, node);
        // Leaves room for the terminator, then backs up so that a cut does not split a UTF-8
        // character. The bytes 61 C3 A9 in a buffer of 3 allow 2 bytes; the next one, A9, is a
        // continuation byte, so only 61 is copied.
        size_t length = std::min(text.size(), static_cast<size_t>(item->cchTextMax) - 1);
        while (length > 0 && length < text.size() &&
               (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
        std::memcpy(item->pszText, text.data(), length);
        item->pszText[length] = '\0';
    }
    if (item->mask & TVIF_IMAGE)
        item->iImage = node->image;
    if (item->mask & TVIF_SELECTEDIMAGE)
        item->iSelectedImage = node->selectedImage;
    if (item->mask & TVIF_PARAM)
        item->lParam = node->data;
    // Real children are reported as 1 whatever their number; without any, the value given by the
    // caller comes back.
    if (item->mask & TVIF_CHILDREN)
        item->cChildren = node->first ? 1 : node->children;
    if (item->mask & TVIF_STATE)
        item->state = node->state & item->stateMask;
    return TRUE;
}

// Sorts pointers to the children and links them again in that order. The sort is stable, so equal
// items keep their places; less must be a strict ordering. Only links change, so the caller has to
// mark the rows stale.
void Sort(HWND hwnd, TreeState* state, Node* parent, bool recurse,
          const std::function<bool(Node*, Node*)>& less) {
    std::vector<Node*> children;
    for (Node* child = parent->first; child; child = child->next)
        children.push_back(child);
    std::stable_sort(children.begin(), children.end(), less);
    parent->first = parent->last = nullptr;
    Node* after = nullptr;
    for (Node* child : children) {
        child->next = child->previous = nullptr;
        Link(parent, after, child);
        after = child;
    }
    // Recursion is as deep as the branch, with the same ordering at each level.
    if (recurse)
        for (Node* child : children)
            Sort(hwnd, state, child, true, less);
}

// Window procedure: unpacks messages, resolves handles through Item and passes the work to the
// functions above. Without a state for the window, messages go to the default procedure.
LRESULT TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TreeState* state = ControlStateFor<TreeState>(hwnd, message);
    if (!state)
        return DefWindowProc(hwnd, message, wParam, lParam);
    // Handled ahead of the common font code because the cached widths, the widest row and the row
    // height all depend on the font.
    if (message == WM_SETFONT) {
        state->font = reinterpret_cast<HFONT>(wParam);
        for (Node* node : state->live)
            node->width = -1;
        state->widest = 0;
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
    case WM_DESTROY:
        // Deletes the items while the window still exists, so the parent gets TVN_DELETEITEM for
        // them and can free its own data.
        DeleteAll(hwnd, state);
        return 0;
    case TVX_LAYOUT:
        state->layoutPosted = false;
        UpdateScrollBars(hwnd, state);
        return 0;
    case WM_SIZE:
        UpdateScrollBars(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased; Paint fills it, and erasing here too would flicker.
        return 1;
    case WM_PAINT:
        return PaintControl(hwnd, [&](HDC dc, const RECT& area) { Paint(hwnd, dc, state, area); });
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys and characters for its own navigation.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Focus changes how the selected row is drawn, so it needs repainting.
        InvalidateItem(hwnd, state, state->caret);
        SendNotify(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ButtonDown(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                   message == WM_LBUTTONDOWN ? 0 : 1);
        return 0;
    case WM_MOUSEMOVE:
        MouseMove(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        ButtonUp(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                 message == WM_LBUTTONUP ? 0 : 1);
        return 0;
    // With CS_DBLCLKS the second press arrives here instead of as a button-down, so a button
    // clicked in quick succession still toggles each time.
    case WM_LBUTTONDBLCLK: {
        if (SendNotify(hwnd, NM_DBLCLK) || !IsWindow(hwnd))
            return 0;
        UINT flags = 0;
        Node* node = HitTest(hwnd, state, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &flags);
        if (node && (flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)))
            Expand(hwnd, state, node, TVE_TOGGLE, true);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture, or it was released, so the waiting press is dropped.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            state->pressed = false;
            state->pressItem = nullptr;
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
               ScrollRows(hwnd, SB_VERT, LOWORD(wParam), state->top, VisibleCount(state),
                          PageRows(hwnd, state)));
        return 0;
    case WM_HSCROLL:
        SetLeft(hwnd, state, ScrollPixels(wParam, state->left, ClientRectOf(hwnd).right));
        return 0;
    case TVM_INSERTITEM:
        return lParam ? reinterpret_cast<LRESULT>(
                            Handle(Insert(hwnd, state, *reinterpret_cast<const TVINSERTSTRUCT*>(lParam))))
                      : 0;
    case TVM_DELETEITEM: {
        HTREEITEM handle = reinterpret_cast<HTREEITEM>(lParam);
        // A null handle means the whole tree, just like TVI_ROOT.
        if (handle == TVI_ROOT || handle == nullptr) {
            DeleteAll(hwnd, state);
            return TRUE;
        }
        Node* node = Item(state, handle);
        if (!node)
            return FALSE;
        Delete(hwnd, state, node);
        return TRUE;
    }
    case TVM_EXPAND: {
        Node* node = Item(state, reinterpret_cast<HTREEITEM>(lParam));
        if (!node)
            return FALSE;
        // A reset collapse deletes the children and clears TVIS_EXPANDEDONCE too, so the item
        // counts as not opened before. Expand is not involved and no expand notifications are
        // sent.
        if (wParam & TVE_COLLAPSERESET) {
            node->state &= ~(TVIS_EXPANDED | TVIS_EXPANDEDONCE);
            DeleteChildren(hwnd, state, node);
            StructureChanged(hwnd, state);
            return TRUE;
        }
        return Expand(hwnd, state, node, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
    }
    case TVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        if (!rect)
            return FALSE;
        // The caller passes the item in the rectangle's first bytes.
        HTREEITEM item = nullptr;
        // Copied bytewise because a RECT may not be read through a handle pointer under the
        // aliasing and alignment rules.
        std::memcpy(&item, rect, sizeof item);
        Node* node = Item(state, item);
        if (!node)
            return FALSE;
        RebuildVisible(state);
        // An item inside a closed branch has no rectangle.
        if (node->row < 0)
            return FALSE;
        *rect = wParam ? LabelRect(hwnd, state, node) : RowRect(hwnd, state, node);
        return TRUE;
    }
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(state->live.size());
    case TVM_GETVISIBLECOUNT:
        // The number of rows that fit in the window, not the number of items showing.
        return PageRows(hwnd, state);
    case TVM_GETINDENT:
        return state->indent;
    case TVM_SETINDENT:
        state->indent = std::max(static_cast<int>(wParam), 4);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? state->stateImages : state->images);
    case TVM_SETIMAGELIST: {
        // The control only borrows image lists: the old one goes back to the caller and is not
        // destroyed here.
        HIMAGELIST& slot = wParam == TVSIL_STATE ? state->stateImages : state->images;
        HIMAGELIST old = slot;
        slot = reinterpret_cast<HIMAGELIST>(lParam);
        Remeasure(hwnd, state);
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(Handle(NextItem(
            hwnd, state, static_cast<UINT>(wParam), Item(state, reinterpret_cast<HTREEITEM>(lParam)))));
    case TVM_SELECTITEM: {
        HTREEITEM handle = reinterpret_cast<HTREEITEM>(lParam);
        Node* node = Item(state, handle);
        // Null and TVI_ROOT go on as no item, which clears the selection or the drop highlight; an
        // unknown handle is refused.
        if (handle && handle != TVI_ROOT && !node)
            return FALSE;
        switch (wParam) {
        case TVGN_CARET:
            return Select(hwnd, state, node, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_DROPHILITE:
            SetDropTarget(hwnd, state, node);
            return TRUE;
        case TVGN_FIRSTVISIBLE:
            if (!node)
                return FALSE;
            EnsureVisible(hwnd, state, node);
            // EnsureVisible has brought the row number up to date. SetTop clamps, so an item near
            // the end may not reach the top of the window.
            SetTop(hwnd, state, node->row);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case TVM_GETITEM:
        return GetItem(hwnd, state, reinterpret_cast<TVITEM*>(lParam));
    case TVM_SETITEM: {
        const auto* item = reinterpret_cast<const TVITEM*>(lParam);
        Node* node = item ? Item(state, item->hItem) : nullptr;
        if (!node)
            return FALSE;
        // Remembered so that the rows are rebuilt only when the change opens or closes the item or
        // alters whether it has a button.
        const bool wasExpanded = Expanded(node);
        const bool hadButton = HasChildren(node);
        ApplyItem(node, *item);
        if (wasExpanded != Expanded(node) || hadButton != HasChildren(node))
            StructureChanged(hwnd, state);
        // ApplyItem leaves the selected bit alone, so a request to set it goes through Select,
        // with its notifications.
        if ((item->mask & TVIF_STATE) && (item->stateMask & TVIS_SELECTED) &&
            (item->state & TVIS_SELECTED) && node != state->caret)
            Select(hwnd, state, node, TVC_UNKNOWN);
        InvalidateItem(hwnd, state, node);
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        Node* node = Item(state, reinterpret_cast<HTREEITEM>(wParam));
        return node ? static_cast<LRESULT>(node->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_HITTEST: {
        auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        info->hItem = Handle(HitTest(hwnd, state, info->pt, &info->flags));
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_CREATEDRAGIMAGE: {
        Node* node = Item(state, reinterpret_cast<HTREEITEM>(lParam));
        return node ? reinterpret_cast<LRESULT>(CreateDragImage(hwnd, state, node)) : 0;
    }
    case TVM_SORTCHILDREN: {
        Node* parent = lParam ? Item(state, reinterpret_cast<HTREEITEM>(lParam)) : &state->root;
        if (reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT)
            parent = &state->root;
        if (!parent)
            return FALSE;
        // Callback texts are fetched from the parent for each comparison, so the parent's answers
        // must stay the same during the sort.
        Sort(hwnd, state, parent, wParam != 0, [hwnd](Node* a, Node* b) {
            return CompareItemText(TextOf(hwnd, a), TextOf(hwnd, b)) < 0;
        });
        StructureChanged(hwnd, state);
        return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
        const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!sort || !sort->lpfnCompare)
            return FALSE;
        Node* parent = sort->hParent && sort->hParent != TVI_ROOT ? Item(state, sort->hParent)
                                                                  : &state->root;
        if (!parent)
            return FALSE;
        Sort(hwnd, state, parent, false, [sort](Node* a, Node* b) {
            // The caller's function gets the items' lParam values, not their handles; a negative
            // result puts the first one ahead.
            return sort->lpfnCompare(a->data, b->data, sort->lParam) < 0;
        });
        StructureChanged(hwnd, state);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Node* node = Item(state, reinterpret_cast<HTREEITEM>(lParam));
        EnsureVisible(hwnd, state, node);
        return node ? TRUE : FALSE;
    }
    case TVM_SETITEMHEIGHT: {
        const int old = ItemHeight(hwnd, state);
        // The cast to SHORT turns 0xFFFF into -1, and ItemHeight then goes back to the default
        // height because it uses only positive values.
        state->itemHeight = static_cast<int>(static_cast<SHORT>(wParam));
        UpdateScrollBars(hwnd, state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return old;
    }
    case TVM_GETITEMHEIGHT:
        return ItemHeight(hwnd, state);
    case TVM_SETBKCOLOR:
    case TVM_SETTEXTCOLOR:
    case TVM_SETLINECOLOR: {
        // A reference to the chosen field lets the three messages share the same exchange of old
        // and new colour.
        COLORREF& slot = message == TVM_SETBKCOLOR     ? state->background
                         : message == TVM_SETTEXTCOLOR ? state->textColor
                                                       : state->lineColor;
        const COLORREF old = slot;
        slot = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR:
        return static_cast<LRESULT>(state->background);
    case TVM_GETTEXTCOLOR:
        return static_cast<LRESULT>(state->textColor);
    case TVM_GETLINECOLOR:
        return static_cast<LRESULT>(state->lineColor);
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

} // namespace

namespace ui::impl {

// Must run before a window of this class is created. CS_DBLCLKS is needed for the control to
// receive WM_LBUTTONDBLCLK at all.
void RegisterTreeViewClass() {
    RegisterControlClass(WC_TREEVIEW, TreeProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
}

} // namespace ui::impl
