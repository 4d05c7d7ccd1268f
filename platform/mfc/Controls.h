// The window system's controls as framework objects: each wraps the control's messages in
// methods. An object is bound to its control by creating it (Create) or by subclassing a
// dialog's control (DDX_Control, SubclassDlgItem); owner-drawn controls get their drawing
// messages back as DrawItem and MeasureItem calls (reflection).
#pragma once

#include "platform/mfc/Position.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/ListView.h"
#include "platform/ui/Controls/Progress.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/TabControl.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Controls/TreeView.h"
#include "platform/ui/Controls/UpDown.h"

class CImageList;

using DWORD_PTR = ULONG_PTR;

// Controls whose parent draws their items (owner-drawn buttons, tabs, list and combo boxes):
// WM_DRAWITEM and WM_MEASUREITEM come back to the control's DrawItem and MeasureItem.
class COwnerDrawControl : public CWnd {
public:
    // Override to draw one item. The structure gives the device context, the item's rectangle and
    // its state. The base version draws nothing, so an owner-drawn control without an override
    // stays blank.
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    // Override to store the item's size in the structure; the control reads it from there once the
    // call returns.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT measureItem);
    // Further overrides should pass the messages they do not handle to this one, or DrawItem and
    // MeasureItem are no longer called.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A text or picture label. Statics created with the default id share it, so give a label its own
// id if it has to be found by id later.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // Returns the bitmap shown before, which lets the caller release it if it is no longer needed.
    HBITMAP SetBitmap(HBITMAP bitmap);
};

class CButton : public COwnerDrawControl {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Gives BST_UNCHECKED, BST_CHECKED or, for three-state buttons, BST_INDETERMINATE.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // Sets the mark without a click notification, so code that reacts to clicks does not run.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // Combines the check state with bits such as BST_PUSHED and BST_FOCUS, so test it with a mask
    // rather than for equality.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Changes the pressed look and leaves the check mark alone.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
    // The low 16 bits of a window style belong to the control class and the high bits to windows
    // in general. A visible child check box with style 0x50010003 gives 3, BS_AUTOCHECKBOX.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    HBITMAP SetBitmap(HBITMAP bitmap);
};

// A text field. Positions are character offsets from the start of the whole text, also when it has
// several lines.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void GetSel(int& start, int& end) const;
    // By default the caret is scrolled into view afterwards; pass TRUE for noScroll to keep the
    // visible part where it is.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    // With the default canUndo, Undo cannot take the replacement back.
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    // Limits what the user can type or paste, not text set by the program. The default 0 asks for
    // the control's largest limit.
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
    // The flag is set by the control as the user edits. Clear it after loading or saving so that
    // GetModify reports later changes.
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
    // The control keeps one step, so a second call brings the undone edit back.
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    // Deletes the selected text without touching the clipboard; it does not empty the whole field.
    void Clear() { SendMessage(WM_CLEAR); }
    // An empty field still counts as one line, so the result is at least 1.
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // Gives the offset of the line's first character, or -1 past the last line. The default -1
    // means the line with the caret.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
};

// Items are addressed by a zero-based index that changes as items come and go. Methods that return
// int pass on the control's negative error value.
class CListBox : public COwnerDrawControl {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    // Returns the number of items left. Later items move down by one, so delete several from the
    // highest index to the lowest.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // Meant for single selection, where a negative value means that nothing is selected. With
    // multiple selection it gives the item with the focus, so use GetSel there.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // Index -1 clears the selection and still returns the error value. The parent gets no
    // selection notification.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    // Positive when the item is selected, 0 when it is not, and negative for a bad index.
    int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
    // For multiple-selection list boxes. The parameters go in the opposite order to the other
    // messages, with the index last. Index -1 applies to the whole list.
    int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    int GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
    // A bad index gives the error value -1 cast to an unsigned number, so it cannot be told from
    // stored data with all bits set.
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
    int FindString(int startAfter, LPCSTR text) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
    int SelectString(int startAfter, LPCSTR text);
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    // The list box does not measure its items. Without a width in pixels set here, the horizontal
    // scroll bar does not cover text that is too long.
    void SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
    // The rectangle is in the list box's client coordinates and can lie outside the visible part.
    int GetItemRect(int index, RECT* rect) const { return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect))); }
};

// A list box whose rows carry check boxes.
class CCheckListBox : public CListBox {
    // Creation, items and selection come from CListBox; the class adds just the messages for the
    // marks.
    DECLARE_DYNAMIC(CCheckListBox)
public:
    // BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE or BS_AUTO3STATE.
    void SetCheckStyle(UINT style) { SendMessage(LB_SETCHECKSTYLE, style); }
    UINT GetCheckStyle() const { return static_cast<UINT>(SendMessage(LB_GETCHECKSTYLE)); }
    // The mark is kept by row and is separate from the selection, so SetSel and SetCurSel do not
    // stand in for it.
    void SetCheck(int index, int check) { SendMessage(LB_SETCHECK, static_cast<WPARAM>(index), check); }
    int GetCheck(int index) const { return static_cast<int>(SendMessage(LB_GETCHECK, static_cast<WPARAM>(index))); }
};

// A list joined to a selection field. The list methods mirror those of CListBox with the combo
// box's own messages.
class CComboBox : public COwnerDrawControl {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    // Returns the number of items left, and later indexes move down by one as in CListBox.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // Also shows the item's text in the selection field; -1 clears both. The parent gets no
    // selection notification, so the caller runs whatever should follow.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
    // As in CListBox, the error value looks like data with all bits set.
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data) { return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data))); }
    int FindString(int startAfter, LPCSTR text) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
    int SelectString(int startAfter, LPCSTR text);
    // Sets the least width of the list in pixels; the list does not get narrower than the combo
    // box itself.
    int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
    int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
    // Limits typing in the edit field, where 0 asks for the largest limit.
    BOOL LimitText(int maxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxChars))); }
    // Applies to combo boxes with an edit field; a pure drop-down list has none to select in.
    BOOL SetEditSel(int start, int end);
};

// A stand-alone scroll bar control. It does not move its thumb by itself when the user scrolls:
// the parent gets the scroll message and has to set the new position.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL SetScrollInfo(SCROLLINFO* info, BOOL redraw = TRUE);
    // The mask picks the fields to read, and SIF_ALL asks for range, page, position and tracking
    // position.
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
};

// A row of tabs. The control does not manage pages, so the owner shows and hides the content when
// the selection changes.
class CTabCtrl : public COwnerDrawControl {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The default image -1 gives a tab without a picture. The result is the new tab's index, or -1
    // on failure.
    LONG InsertItem(int index, LPCSTR text, int image = -1);
    LONG InsertItem(int index, const TCITEM* item);
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
    int GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
    // Returns the index selected before. The parent gets no change notification, so the caller
    // must switch the page itself.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(index))); }
    // The mask must be set on entry, since it tells the control which fields to fill. Reading text
    // also needs a buffer and its size.
    BOOL GetItem(int index, TCITEM* item) const { return static_cast<BOOL>(SendMessage(TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(int index, const TCITEM* item) { return static_cast<BOOL>(SendMessage(TCM_SETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(item))); }
    BOOL GetItemRect(int index, RECT* rect) const { return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect))); }
    // Put the point in the structure in client coordinates. Returns the tab's index, or -1 when no
    // tab is there, and sets the flags.
    int HitTest(TCHITTESTINFO* info) const { return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    // larger: from a display area to the window rectangle that gives it.
    void AdjustRect(BOOL larger, RECT* rect) { SendMessage(TCM_ADJUSTRECT, larger, reinterpret_cast<LPARAM>(rect)); }
    // Returns the previous list. The tab control does not destroy the list it is given, so the
    // owner must keep it alive for as long as it is in use.
    HIMAGELIST SetImageList(HIMAGELIST images) { return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images))); }
    HIMAGELIST GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)); }
};

// A tree whose items are known by handles rather than indexes. A handle stays the same as other
// items come and go, and is no longer valid once its item is deleted.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(const TVINSERTSTRUCT* insert);
    HTREEITEM InsertItem(LPCSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // Deletes the item's whole branch, so stored handles to its children become invalid too.
    BOOL DeleteItem(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item))); }
    // Naming the invisible root as the item makes the control remove the whole tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM item, UINT code) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item))); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const;
    HTREEITEM GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
    // Root, selection and drop highlight belong to the tree as a whole, so no item is passed. From
    // here GetNextSiblingItem reaches the other top-level items.
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    BOOL Select(HTREEITEM item, UINT code) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, code, reinterpret_cast<LPARAM>(item))); }
    // Moves the selection, and the parent is notified as for a selection by the user.
    BOOL SelectItem(HTREEITEM item) { return Select(item, TVGN_CARET); }
    // Draws the item as a drop target without changing the selection. Pass null when the drag ends
    // to remove the highlight.
    BOOL SelectDropTarget(HTREEITEM item) { return Select(item, TVGN_DROPHILITE); }
    // The mask and the item handle must be set on entry; they pick the fields to fill and the item
    // to read.
    BOOL GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(item))); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const;
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    // Looks for a real child. An item given an expand button in advance but not yet filled counts
    // as having none.
    BOOL ItemHasChildren(HTREEITEM item) const { return GetChildItem(item) != nullptr; }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    HTREEITEM HitTest(POINT point, UINT* flags = nullptr) const;
    // The kind picks the normal pictures or the state pictures. The previous list is returned, and
    // the tree does not destroy the lists it is given.
    HIMAGELIST SetImageList(HIMAGELIST images, int kind = TVSIL_NORMAL);
    HIMAGELIST GetImageList(int kind = TVSIL_NORMAL) const;
    // Expands parents or scrolls as needed to bring the item into view.
    BOOL EnsureVisible(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item))); }
    // With textOnly the rectangle covers the label, otherwise the whole line. The call fails for
    // an item hidden under a collapsed parent, so check the result before using the rectangle.
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL textOnly) const;
    // The drag image of the item; the caller destroys it (ImageList_Destroy).
    HIMAGELIST CreateDragImage(HTREEITEM item);
    // Sorts the direct children by their text and does not go down to deeper levels.
    BOOL SortChildren(HTREEITEM item) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(item))); }
};

// Rows are addressed by index and columns by subitem number. In report view, text appears once a
// column has been inserted.
class CListCtrl : public COwnerDrawControl {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Negative width or subItem leaves that setting to the control. Returns the new column's
    // index, or -1 on failure.
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column) { return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(column))); }
    int GetColumnWidth(int column) const { return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }
    // Besides pixels, the width may be LVSCW_AUTOSIZE or LVSCW_AUTOSIZE_USEHEADER, which fit the
    // column to its contents or heading.
    BOOL SetColumnWidth(int column, int width) { return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width)); }
    int InsertItem(int index, LPCSTR text, int image = -1);
    int InsertItem(const LVITEM* item) { return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItemText(int index, int subItem, LPCSTR text);
    CString GetItemText(int index, int subItem) const;
    // Later rows move up by one, so delete several from the highest index to the lowest.
    BOOL DeleteItem(int index) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    // Searches after start, which is itself left out, so -1 begins with row 0. Returns -1 when no
    // further row has the wanted flags.
    int GetNextItem(int start, int flags) const { return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags)); }
    UINT GetSelectedCount() const { return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT)); }
    BOOL SetItemState(int index, UINT state, UINT mask);
    UINT GetItemState(int index, UINT mask) const { return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask)); }
    // The mask parameter is 0, which makes the control replace its whole set of extended styles.
    // To add one, combine it with GetExtendedStyle first. Returns the previous styles.
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
    BOOL EnsureVisible(int index, BOOL partialOK) { return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOK)); }
    // A list view destroys its image lists along with itself unless it has LVS_SHAREIMAGELISTS.
    // Without that style, a CImageList must not go on owning a list set here.
    HIMAGELIST SetImageList(HIMAGELIST images, int kind) { return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(images))); }
    // The selected items, walked with a position: the index of each and the next position.
    POSITION GetFirstSelectedItemPosition() const;
    // Call while position is not null. The selection is read during the walk and not copied
    // beforehand, so changes to later rows affect it.
    int GetNextSelectedItem(POSITION& position) const;
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The message wants the upper limit in the low word, the reverse of CProgressCtrl::SetRange: 0
    // to 100 becomes 0x00000064. An upper limit below the lower one turns the arrows' direction
    // round.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(upper), static_cast<WORD>(lower))); }
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange32(int& lower, int& upper) const { SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper)); }
    // Uses the 32-bit message, so positions set through SetRange32 come back whole.
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
    int SetPos(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Here the lower limit goes in the low word: 0 to 100 becomes 0x00640000. Use SetRange32 for
    // limits that do not fit in a short.
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper))); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // Returns the position before the change, not the new one.
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Advances by the amount from SetStep. A step past the upper limit starts the bar over.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
};

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool over the rectangle of the window (its whole client area when rect is null).
    BOOL AddTool(CWnd* wnd, LPCSTR text, const RECT* rect = nullptr, UINT_PTR toolId = 0);
    // Pass the window and id given to AddTool; id 0 means the tool covering the whole window.
    void DelTool(CWnd* wnd, UINT_PTR toolId = 0);
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR toolId = 0);
    // Call this with the window's mouse messages for tools that the tip does not watch itself,
    // before the message is dispatched.
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
};

// An image list as a framework object; the object owns the list it holds.
class CImageList : public CObject {
public:
    CImageList() = default;
    ~CImageList() override;
    // Copying is ruled out because two objects with the same handle would both destroy it.
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Lends the handle to functions that take one; ownership stays with the object, so the
    // receiver must not destroy it.
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // A bitmap resource of the program, cut into images cx wide.
    BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    BOOL Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    BOOL DeleteImageList();
    int Add(CBitmap* bitmap, COLORREF mask);
    int Add(CBitmap* bitmap, CBitmap* mask);
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    // The device context must not be null, as its handle is read without a check.
    BOOL Draw(CDC* dc, int image, POINT point, UINT style);
    COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }

    // The drag image (one for the process).
    BOOL BeginDrag(int image, POINT hotSpot) { return ImageList_BeginDrag(m_hImageList, image, hotSpot.x, hotSpot.y); }
    // Shows the image started by BeginDrag. A drag runs BeginDrag, DragEnter, DragMove for each
    // mouse move, DragLeave and EndDrag. These are static because the image belongs to the
    // process, not to one list.
    static BOOL DragEnter(CWnd* lock, POINT point);
    // Takes the same kind of coordinates as DragEnter, relative to the window given there.
    static BOOL DragMove(POINT point) { return ImageList_DragMove(point.x, point.y); }
    static BOOL DragLeave(CWnd* lock);
    // Hide the image with FALSE before redrawing under it, for example when the drop highlight
    // moves, and show it again afterwards; otherwise traces of it stay on the window.
    static BOOL DragShowNolock(BOOL show) { return ImageList_DragShowNolock(show); }
    static void EndDrag() { ImageList_EndDrag(); }

    // Null while the object holds no list. Change it through Attach and Detach, which keep
    // ownership in step with the handle.
    HIMAGELIST m_hImageList = nullptr;
};

