/*
 * Turns calls on the control objects into window messages, scroll-bar functions and image-list
 * functions, and turns the answers back into handles, indexes and strings. Creation goes through
 * CWnd with the control's window class, and the later calls work on the window bound in m_hWnd.
 * Calls that pass a structure mostly name its valid fields in a mask first. Owner-draw messages
 * travel the other way, from the parent back into the control's virtual methods. The image list
 * stands apart: it has no window, and its object owns the handle it holds.
 */
#include "platform/mfc/Controls.h"

#include "platform/mfc/ResourceLookup.h"
#include "platform/ui/Controls/ScrollBar.h"

#include <cstring>

// The second argument names the class that a run-time type check climbs to next. COwnerDrawControl
// declares no run-time class of its own, so the controls derived from it name CWnd here, and a
// check on a CButton steps straight from CButton to CWnd.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// Asks for the length first, then for the text, so the buffer fits an item of whatever size. List
// and combo boxes share it by passing their own pair of messages, which must belong to the same
// kind of control.
CString ListItemText(const CWnd* control, UINT getLength, UINT getText, int index) {
    const LRESULT length = control->SendMessage(getLength, static_cast<WPARAM>(index));
    // Both kinds of control answer a bad index with a negative value. It has to be caught before
    // the cast to size_t, which would turn -1 into a huge buffer size.
    if (length < 0)
        return CString();
    // The reported length leaves out the terminator that the control writes as well. For "abc" the
    // length is 3, the buffer gets 4 bytes, and the resize below cuts it back to 3.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    control->SendMessage(getText, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<size_t>(length));
    return CString(std::move(buffer));
}

} // namespace

// Empty, so that a control which is not owner-drawn need not override it.
void COwnerDrawControl::DrawItem(LPDRAWITEMSTRUCT) {}

void COwnerDrawControl::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Handles a message that the parent hands back to the control that caused it. Returning TRUE marks
// it as handled, and that holds even when a derived class overrides neither virtual method.
BOOL COwnerDrawControl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                      LRESULT* result) {
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        // The caller may pass no result. When it does pass one, TRUE is the answer to the window
        // message itself, separate from the handled flag returned below.
        if (result)
            *result = TRUE;
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, result);
    }
}

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("STATIC", text, style, rect, parent, id);
}

// The answer is the bitmap shown before, or null if there was none. The static control shows a
// bitmap when it has the SS_BITMAP style.
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

BOOL CButton::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", text, style, rect, parent, id);
}

// Works as CStatic::SetBitmap does, with the button's own message, and also returns the previous
// bitmap.
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
    return reinterpret_cast<HBITMAP>(
        SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("EDIT", nullptr, style, rect, parent, id);
}

// Lets the control write both positions through pointers. The message's return value packs them
// into 16 bits each, which would not hold positions above 65535.
void CEdit::GetSel(int& start, int& end) const {
    DWORD first = 0, last = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

// Positions count characters, and end is the one after the last selected. Start 0 with end -1
// selects the whole text; start -1 removes the selection.
void CEdit::SetSel(int start, int end, BOOL noScroll) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    // Setting the selection does not scroll by itself, so the caret is brought into view with a
    // second message unless the caller declines.
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

// Null text acts as an empty string and so deletes the selection. With nothing selected, the text
// is inserted at the caret.
void CEdit::ReplaceSel(LPCSTR text, BOOL canUndo) {
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text ? text : ""));
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("LISTBOX", nullptr, style, rect, parent, id);
}

// Returns the new item's index, or a negative value on failure. In a sorted list box that index is
// the sorted place, not necessarily the end, so use it for a following SetItemData.
int CListBox::AddString(LPCSTR text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

// Index -1 appends. Unlike AddString, this does not sort, even in a list box with the sort style.
int CListBox::InsertString(int index, LPCSTR text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text ? text : "")));
}

// Returns the length, so an empty item and a refused index both give 0 and an empty string.
// GetTextLen passes on the control's negative answer when the two must be told apart.
int CListBox::GetText(int index, CString& text) const {
    text = ListItemText(this, LB_GETTEXTLEN, LB_GETTEXT, index);
    return text.GetLength();
}

int CListBox::FindString(int startAfter, LPCSTR text) const {
    return static_cast<int>(
        SendMessage(LB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

// Searches in the same order as FindString, but the whole item has to match, still without regard
// to case.
int CListBox::FindStringExact(int startAfter, LPCSTR text) const {
    return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter),
                                        reinterpret_cast<LPARAM>(text)));
}

// Finds by prefix like FindString and selects the match. With no match the result is negative and
// the selection stays as it was.
int CListBox::SelectString(int startAfter, LPCSTR text) {
    return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(startAfter),
                                        reinterpret_cast<LPARAM>(text)));
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("COMBOBOX", nullptr, style, rect, parent, id);
}

int CComboBox::AddString(LPCSTR text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int CComboBox::InsertString(int index, LPCSTR text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index),
                                        reinterpret_cast<LPARAM>(text ? text : "")));
}

// Same result rules as CListBox::GetText, read through the combo box's pair of messages.
int CComboBox::GetLBText(int index, CString& text) const {
    text = ListItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
    return text.GetLength();
}

int CComboBox::FindString(int startAfter, LPCSTR text) const {
    return static_cast<int>(
        SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), reinterpret_cast<LPARAM>(text)));
}

int CComboBox::FindStringExact(int startAfter, LPCSTR text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter),
                                        reinterpret_cast<LPARAM>(text)));
}

// Besides selecting the match in the list, this puts its text in the combo box's selection field.
int CComboBox::SelectString(int startAfter, LPCSTR text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter),
                                        reinterpret_cast<LPARAM>(text)));
}

// Both positions share one parameter, start in the low word and end in the high word: 2 and 5
// become 0x00050002. The casts keep 16 bits, so an end of -1 arrives as 0xFFFF, which selects to
// the end of the text.
BOOL CComboBox::SetEditSel(int start, int end) {
    return static_cast<BOOL>(
        SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SCROLLBAR", nullptr, style, rect, parent, id);
}

// SB_CTL says that the window is itself the scroll bar. The other bar codes would address the
// standard bars on a window's edge.
int CScrollBar::GetScrollPos() const {
    return ::GetScrollPos(m_hWnd, SB_CTL);
}

int CScrollBar::SetScrollPos(int pos, BOOL redraw) {
    return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw);
}

void CScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
    ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
}

BOOL CScrollBar::SetScrollInfo(SCROLLINFO* info, BOOL redraw) {
    ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
    // The function above returns the thumb position, not success, so that value is dropped and the
    // result here is TRUE in every case.
    return TRUE;
}

BOOL CScrollBar::GetScrollInfo(SCROLLINFO* info, UINT mask) const {
    // Overwrites the mask in the caller's structure; the fields it names are the ones filled in.
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TABCONTROL, nullptr, style, rect, parent, id);
}

// A negative image leaves TCIF_IMAGE out of the mask, so the control does not read iImage and the
// tab has no image.
LONG CTabCtrl::InsertItem(int index, LPCSTR text, int image) {
    TCITEM item;
    item.mask = TCIF_TEXT | (image >= 0 ? TCIF_IMAGE : 0);
    // The structure serves reading and writing alike, so its text pointer is not const. Inserting
    // just reads the text, which makes the cast harmless.
    item.pszText = const_cast<LPSTR>(text ? text : "");
    item.iImage = image;
    return InsertItem(index, &item);
}

LONG CTabCtrl::InsertItem(int index, const TCITEM* item) {
    return static_cast<LONG>(
        SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_TREEVIEW, nullptr, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const TVINSERTSTRUCT* insert) {
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(insert)));
}

// Fills in the text alone and hands over to the structure overload. An item added this way gets no
// image index of its own.
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(text ? text : "");
    return InsertItem(&insert);
}

// The two images are for the normal and the selected state. Pass the same index twice if the
// picture should not change on selection.
HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent,
                                HTREEITEM after) {
    TVINSERTSTRUCT insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(text ? text : "");
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

// The one place where the tree is walked: the child, sibling, parent, root and selection getters
// in the class pass a different code here. Null means that there is no such item.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

// Reads at most 2047 characters, as one byte of the buffer is kept for the terminator; longer text
// is cut. An item that cannot be read gives an empty string.
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    char buffer[2048];
    TVITEM info;
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = buffer;
    info.cchTextMax = sizeof(buffer);
    buffer[0] = '\0';
    if (!GetItem(&info))
        return CString();
    // Uses the pointer from the structure rather than the buffer, because the control may point it
    // at text held elsewhere.
    return CString(info.pszText);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text) {
    TVITEM info;
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = const_cast<LPSTR>(text ? text : "");
    return SetItem(&info);
}

// Returns 0 both when the item cannot be read and when 0 was stored, so the two look alike to the
// caller.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM info;
    info.mask = TVIF_PARAM;
    info.hItem = item;
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM info;
    info.mask = TVIF_PARAM;
    info.hItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return SetItem(&info);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    TVITEM info;
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    // On failure the caller's two variables keep their old values.
    if (!GetItem(&info))
        return FALSE;
    image = info.iImage;
    selectedImage = info.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    TVITEM info;
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    info.iImage = image;
    info.iSelectedImage = selectedImage;
    return SetItem(&info);
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
}

// Changes just the bits set in mask. State 0 with mask TVIS_BOLD clears bold and leaves the rest,
// such as the expanded state, alone.
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TVITEM info;
    info.mask = TVIF_STATE;
    info.hItem = item;
    info.state = state;
    info.stateMask = mask;
    return SetItem(&info);
}

// The point is in the tree's client coordinates. The flags tell which part was hit, and they are
// filled in even when no item is there and the result is null.
HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
    TVHITTESTINFO info;
    info.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (flags)
        *flags = info.flags;
    return item;
}

HIMAGELIST CTreeCtrl::SetImageList(HIMAGELIST images, int kind) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(images)));
}

HIMAGELIST CTreeCtrl::GetImageList(int kind) const {
    return reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(kind)));
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const {
    // The item goes in the rectangle's first bytes, as the tree reads it.
    std::memcpy(static_cast<void*>(rect), &item, sizeof item);
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(rect)));
}

HIMAGELIST CTreeCtrl::CreateDragImage(HTREEITEM item) {
    return reinterpret_cast<HIMAGELIST>(
        SendMessage(TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int subItem) {
    LVCOLUMN info;
    info.mask = LVCF_TEXT | LVCF_FMT;
    info.fmt = format;
    info.pszText = const_cast<LPSTR>(heading ? heading : "");
    // Negative width or subItem means not given, so the mask leaves the field out. Width 120 with
    // subItem -1 sends text, format and width. The automatic widths are negative too and have to
    // go through SetColumnWidth.
    if (width >= 0) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem >= 0) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return static_cast<int>(
        SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)));
}

// Returns the row's actual index, which can differ from the one asked for when the list view
// sorts. Use the result for SetItemText and SetItemData.
int CListCtrl::InsertItem(int index, LPCSTR text, int image) {
    LVITEM item;
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0);
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text ? text : "");
    item.iImage = image;
    return InsertItem(&item);
}

// Subitem 0 is the row's own label, and the further columns start at 1. The row travels in the
// message parameter and no mask is needed, since the message is about text alone.
BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text ? text : "");
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    char buffer[2048];
    // The message's result is not checked; starting empty gives an empty string when nothing is
    // written. As in the tree, text beyond 2047 characters is cut.
    buffer[0] = '\0';
    LVITEM item;
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = sizeof(buffer);
    SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return CString(buffer);
}

// Returns 0 for a row that cannot be read, the same as for stored data of 0.
DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)))
        return 0;
    return static_cast<DWORD_PTR>(item.lParam);
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    LVITEM item;
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

// Row -1 applies the change to the whole list, so state 0 with mask LVIS_SELECTED clears the
// selection.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item;
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(
        SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    const int first = GetNextItem(-1, LVNI_SELECTED);
    // A position is the row index plus one, because row 0 would otherwise be the null that ends
    // the walk.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(first) + 1);
}

// Returns the row in position and looks up the following one at once. With rows 0 and 3 selected,
// position starts at 1; the first call returns 0 and sets 4, the second returns 3 and sets null.
// Position must not be null on entry. Deleting the returned row shifts later rows, so the stored
// position no longer fits.
int CListCtrl::GetNextSelectedItem(POSITION& position) const {
    const int index = static_cast<int>(reinterpret_cast<uintptr_t>(position)) - 1;
    const int next = GetNextItem(index, LVNI_SELECTED);
    position = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(next) + 1);
    return index;
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(UPDOWN_CLASS, nullptr, style, rect, parent, id);
}

// Returns the previous buddy. Null for buddy sends a null handle and so leaves the control without
// one.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    return FromHandle(reinterpret_cast<HWND>(
        SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(PROGRESS_CLASS, nullptr, style, rect, parent, id);
}

// WS_POPUP makes the tip a top-level window, so the parent is its owner and does not clip it.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, parent ? parent->m_hWnd : nullptr, nullptr);
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, const RECT* rect, UINT_PTR toolId) {
    if (!wnd)
        return FALSE;
    TOOLINFO info;
    info.hwnd = wnd->m_hWnd;
    info.lpszText = const_cast<LPSTR>(text ? text : "");
    // A rectangle makes a tool known by the pair of window and toolId, with the rectangle in that
    // window's client coordinates.
    if (rect) {
        info.rect = *rect;
        info.uId = toolId;
    } else {
        // Here the window handle serves as the id, so toolId is ignored. TTF_SUBCLASS lets the tip
        // watch the window's mouse messages itself, without RelayEvent.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.uId = reinterpret_cast<UINT_PTR>(wnd->m_hWnd);
    }
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&info)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO info;
    info.hwnd = wnd ? wnd->m_hWnd : nullptr;
    // Id 0 stands for the whole-window tool, which AddTool registered under the window's handle. A
    // rectangle tool therefore needs a nonzero id to be found again.
    info.uId = toolId ? toolId : reinterpret_cast<UINT_PTR>(info.hwnd);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&info));
}

// Finds the tool by the same rule as DelTool, so window and id must match those given to AddTool.
void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId) {
    TOOLINFO info;
    info.hwnd = wnd ? wnd->m_hWnd : nullptr;
    info.uId = toolId ? toolId : reinterpret_cast<UINT_PTR>(info.hwnd);
    info.lpszText = const_cast<LPSTR>(text ? text : "");
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&info));
}

CImageList::~CImageList() {
    DeleteImageList();
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

// The width cx also sets the count: a bitmap 64 wide with cx 16 gives 4 images. Pixels of the mask
// colour become transparent.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    HIMAGELIST list = ImageList_LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(bitmapId)),
                                           cx, grow, mask);
    // The program's own resources come first; the framework's are tried when the bitmap is not
    // found there.
    if (!list)
        list = ImageList_LoadBitmap(AfxGetFrameworkResourceHandle(),
                                    MAKEINTRESOURCE(static_cast<WORD>(bitmapId)), cx, grow, mask);
    return Attach(list);
}

// Takes ownership on success. It refuses null and also a second list, so a held handle is not
// overwritten; call Detach or DeleteImageList before attaching another.
BOOL CImageList::Attach(HIMAGELIST list) {
    if (!list || m_hImageList)
        return FALSE;
    m_hImageList = list;
    return TRUE;
}

// Hands ownership to the caller, who must now destroy the list; the object is empty afterwards.
HIMAGELIST CImageList::Detach() {
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList)
        return FALSE;
    // Detach clears the member before the list is destroyed, so a second call, or the destructor
    // later, finds null and does nothing.
    return ImageList_Destroy(Detach());
}

// Returns the index of the first new image, or -1 on failure. Pixels of the mask colour become
// transparent.
int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    return ImageList_AddMasked(m_hImageList, bitmap ? HBITMAP(*bitmap) : nullptr, mask);
}

// Transparency comes from a separate mask bitmap here; null leaves the mask out.
int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
    return ImageList_Add(m_hImageList, bitmap ? HBITMAP(*bitmap) : nullptr,
                         mask ? HBITMAP(*mask) : nullptr);
}

BOOL CImageList::Draw(CDC* dc, int image, POINT point, UINT style) {
    return ImageList_Draw(m_hImageList, image, dc->m_hDC, point.x, point.y, style);
}

// The point counts from the window's upper left corner, not from its client area. With a null
// window the image is drawn on the screen and the point is in screen coordinates.
BOOL CImageList::DragEnter(CWnd* lock, POINT point) {
    return ImageList_DragEnter(lock ? lock->m_hWnd : nullptr, point.x, point.y);
}

// Pass the same window as to DragEnter, since this unlocks it for updates and hides the image.
BOOL CImageList::DragLeave(CWnd* lock) {
    return ImageList_DragLeave(lock ? lock->m_hWnd : nullptr);
}
