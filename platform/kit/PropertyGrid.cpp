/*
 * Shows a tree of named values as rows of an owner-drawn list and edits the selected one in place.
 * The grid owns the categories and they own their children; the list's rows hold plain pointers to
 * the items, so Rebuild must refill them when the tree changes. A selection change runs SelectRow,
 * which closes the old item's editor, opens the new one's and tells the grid's owner. Edited text
 * goes back through CommitEditor and OnValueChanged to the item and then the owner. The view's
 * m_pSelected and m_pEditing tie these steps together.
 */
#include "platform/kit/PropertyGrid.h"

#include "platform/gdi/ScreenScale.h"
#include "platform/kit/KitResources.h"
#include "platform/kit/Themes.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/Caret.h"
#include "platform/ui/Controls/Button.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Controls/ListBox.h"
#include "platform/ui/Controls/OwnerDraw.h"
#include "platform/ui/Keys.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CXTPPropertyGridView, CListBox)
IMPLEMENT_DYNAMIC(CXTPPropertyGrid, CWnd)

namespace {

constexpr gdi::ScaledPixels kRowHeight{18};
constexpr gdi::ScaledPixels kMargin{14}; // the expand glyphs' column
constexpr gdi::ScaledPixels kHelpHeight{58};
constexpr gdi::ScaledPixels kDroppedListHeight{160};
constexpr UINT kEditId = 100;
constexpr UINT kComboId = 101;
constexpr UINT kButtonId = 102;

// The item and its descendants in display order; true when the visit stopped the walk.
template <class Visit> bool WalkItem(CXTPPropertyGridItem* item, Visit& visit) {
    if (visit(item))
        return true;
    // Children of a collapsed item are visited too, so FindItem also finds items that have no row
    // at the moment.
    for (int i = 0; i < item->GetChildCount(); ++i)
        if (WalkItem(item->GetChild(i), visit))
            return true;
    return false;
}

template <class Visit>
bool Walk(const std::vector<std::unique_ptr<CXTPPropertyGridItem>>& items, Visit&& visit) {
    for (const auto& item : items)
        if (WalkItem(item.get(), visit))
            return true;
    return false;
}

// Counts the ancestors: 0 for a category, 1 for an item directly in it, 2 for that item's child.
int Depth(const CXTPPropertyGridItem* item) {
    int depth = 0;
    for (const CXTPPropertyGridItem* parent = item->GetParentItem(); parent;
         parent = parent->GetParentItem())
        ++depth;
    return depth;
}

} // namespace

// Constraints.

int CXTPPropertyGridItemConstraints::AddConstraint(LPCSTR text) {
    m_entries.emplace_back(text ? text : "");
    return GetCount() - 1;
}

CString CXTPPropertyGridItemConstraints::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return CString();
    return m_entries[static_cast<size_t>(index)];
}

// Gives the first exact match. The -1 for a missing text can go straight to a combo's SetCurSel,
// where it means no selection.
int CXTPPropertyGridItemConstraints::FindConstraint(LPCSTR text) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_entries[static_cast<size_t>(i)] == (text ? text : ""))
            return i;
    return -1;
}

// Items.

CXTPPropertyGridItem::CXTPPropertyGridItem(LPCSTR caption, LPCSTR value)
    : m_strCaption(caption ? caption : ""), m_strValue(value ? value : "") {}

// The view keeps plain pointers to its selected and edited items; they are cleared here so that
// they don't outlive the item. The view itself must still exist when an item with a view is
// destroyed. The list row is not removed here, so whoever deletes an item has to rebuild the rows.
CXTPPropertyGridItem::~CXTPPropertyGridItem() {
    if (m_pView && m_pView->m_pSelected == this)
        m_pView->m_pSelected = nullptr;
    if (m_pView && m_pView->m_pEditing == this)
        m_pView->m_pEditing = nullptr;
}

// Takes ownership of the item, which must therefore come from new and belong to no other parent.
// Parent and view are set before Rebuild, which reaches the new item through this one. Under a
// collapsed parent the child has no row yet, so the rows stay as they are.
CXTPPropertyGridItem* CXTPPropertyGridItem::AddChildItem(CXTPPropertyGridItem* item) {
    if (!item)
        return nullptr;
    item->m_pParent = this;
    item->SetView(m_pView);
    m_children.emplace_back(item);
    if (m_pView && m_bExpanded)
        m_pView->Rebuild();
    return item;
}

CXTPPropertyGridItem* CXTPPropertyGridItem::GetChild(int index) const {
    if (index < 0 || index >= GetChildCount())
        return nullptr;
    return m_children[static_cast<size_t>(index)].get();
}

// Passes the view to the whole subtree, since an item may have been given children before it was
// added to the grid.
void CXTPPropertyGridItem::SetView(CXTPPropertyGridView* view) {
    m_pView = view;
    for (auto& child : m_children)
        child->SetView(view);
}

void CXTPPropertyGridItem::SetCaption(LPCSTR caption) {
    m_strCaption = caption ? caption : "";
    Redraw();
}

void CXTPPropertyGridItem::SetValue(CString value) {
    m_strValue = value;
    // An open editor shows the value as stored.
    if (m_pView && m_pView->m_pEditing == this && !m_pView->m_bCommitting) {
        if (m_pView->m_wndCombo.m_hWnd) {
            const int index = m_constraints.FindConstraint(value);
            // The low two style bits hold the combo's kind as one number, and CBS_DROPDOWNLIST has
            // both set, so they are compared whole. Such a combo has no free text: a value that is
            // not among the constraints shows as no selection.
            if ((m_pView->m_wndCombo.GetStyle() & 0x3) == CBS_DROPDOWNLIST)
                m_pView->m_wndCombo.SetCurSel(index);
            else
                m_pView->m_wndCombo.SetWindowText(value);
        } else if (m_pView->m_wndEdit.m_hWnd) {
            m_pView->m_wndEdit.SetWindowText(value);
        }
    }
    Redraw();
}

void CXTPPropertyGridItem::SetReadOnly(BOOL readOnly) {
    m_bReadOnly = readOnly;
    Redraw();
}

// The flags are read when an editor is opened, so one that is already open keeps its form until
// the item is selected again.
void CXTPPropertyGridItem::SetFlags(UINT flags) {
    m_nFlags = flags;
}

void CXTPPropertyGridItem::Expand() {
    if (m_bExpanded)
        return;
    m_bExpanded = TRUE;
    if (m_pView)
        m_pView->Rebuild();
}

void CXTPPropertyGridItem::Collapse() {
    if (!m_bExpanded)
        return;
    // If the selected item lies below this one, Rebuild finds no row for it and deselects it,
    // which also commits and closes its editor.
    m_bExpanded = FALSE;
    if (m_pView)
        m_pView->Rebuild();
}

void CXTPPropertyGridItem::Select() {
    if (!m_pView)
        return;
    // An item has a row only while its ancestors are expanded, so they are opened before RowOf is
    // asked. Each one that was closed rebuilds the rows.
    for (CXTPPropertyGridItem* parent = m_pParent; parent; parent = parent->m_pParent)
        parent->Expand();
    m_pView->SelectRow(m_pView->RowOf(this));
}

BOOL CXTPPropertyGridItem::IsSelected() const {
    return m_pView && m_pView->m_pSelected == this;
}

// An item without a row (below a collapsed parent, or not in a grid) gives an empty rectangle,
// which callers test for with IsRectEmpty.
CRect CXTPPropertyGridItem::GetItemRect() const {
    CRect rect;
    const int row = m_pView ? m_pView->RowOf(this) : -1;
    if (row >= 0)
        m_pView->GetItemRect(row, &rect);
    return rect;
}

CRect CXTPPropertyGridItem::GetValueRect() {
    CRect rect = GetItemRect();
    // The divider line takes one pixel: with the divider at 100 the value starts at 101.
    if (!rect.IsRectEmpty())
        rect.left = m_pView->GetDividerPos() + 1;
    return rect;
}

// FALSE makes DrawItem write the value as text; an override that has drawn the value itself
// returns TRUE.
BOOL CXTPPropertyGridItem::OnDrawItemValue(CDC&, CRect) {
    return FALSE;
}

// Categories, read-only items and items without one of the three editor flags can be selected but
// get no editor.
void CXTPPropertyGridItem::OnSelect() {
    if (m_pView && !m_bReadOnly && !m_bCategory &&
        (m_nFlags & (xtpGridItemHasEdit | xtpGridItemHasComboButton | xtpGridItemHasExpandButton)))
        m_pView->OpenEditor(this);
}

void CXTPPropertyGridItem::OnDeselect() {
    if (m_pView && m_pView->m_pEditing == this)
        m_pView->CloseEditor();
}

// The value is stored before the owner is told, so that the owner reads the new value from the
// item. The owner's handler may set another value or empty the grid, so callers must not assume
// that the item is unchanged, or still there, afterwards.
void CXTPPropertyGridItem::OnValueChanged(CString value) {
    SetValue(value);
    if (m_pView && m_pView->m_pGrid)
        m_pView->m_pGrid->Notify(XTP_PGN_ITEMVALUE_CHANGED, this);
}

void CXTPPropertyGridItem::OnInplaceButtonDown() {
    if (m_pView && m_pView->m_pGrid)
        m_pView->m_pGrid->Notify(XTP_PGN_INPLACEBUTTONDOWN, this);
}

void CXTPPropertyGridItem::Redraw() {
    if (!m_pView || !m_pView->m_hWnd)
        return;
    const CRect rect = GetItemRect();
    if (!rect.IsRectEmpty())
        m_pView->InvalidateRect(&rect, FALSE);
}

// The list window.

CXTPPropertyGridItem* CXTPPropertyGridView::GetItem(int row) const {
    if (!m_hWnd || row < 0 || row >= GetCount())
        return nullptr;
    return reinterpret_cast<CXTPPropertyGridItem*>(GetItemData(row));
}

// Searches the rows one by one; -1 stands for an item that is hidden, null or not in this list.
int CXTPPropertyGridView::RowOf(const CXTPPropertyGridItem* item) const {
    if (!item || !m_hWnd)
        return -1;
    for (int row = 0; row < GetCount(); ++row)
        if (GetItem(row) == item)
            return row;
    return -1;
}

int CXTPPropertyGridView::GetDividerPos() const {
    CRect client;
    GetClientRect(&client);
    // Half the width, but at least 20 past the glyph margin: with a margin of 14, a width of 200
    // gives 100 and a width of 50 gives 34 instead of 25.
    return std::max(kMargin + 20, client.Width() / 2);
}

COLORREF CXTPPropertyGridView::GetBackColor() const {
    return GetSysColor(COLOR_WINDOW);
}

// Fills the list again from the tree, keeping the scroll position and the selection where
// possible. Without a window or a grid it does nothing, so items can be added before the grid is
// created. The owner gets no XTP_PGN_SELECTION_CHANGED from here, even when the selection is lost.
void CXTPPropertyGridView::Rebuild() {
    if (!m_hWnd || !m_pGrid)
        return;
    SetRedraw(FALSE);
    const int top = GetTopIndex();
    ResetContent();
    for (const auto& category : m_pGrid->m_categories)
        AddRows(category.get());
    // Fewer rows may be left than before: with an old top row of 8 and 5 rows now, the list starts
    // at row 4. An empty list gives 0.
    SetTopIndex(std::min(top, std::max(0, GetCount() - 1)));
    SetRedraw(TRUE);
    // The selected item keeps its row, or is deselected when its category closed.
    const int selected = RowOf(m_pSelected);
    if (selected >= 0) {
        SetCurSel(selected);
        FollowSelectedRow();
    } else if (m_pSelected) {
        CXTPPropertyGridItem* old = m_pSelected;
        // Cleared before OnDeselect, because closing the editor may commit a value, and an owner
        // that changes the grid in answer would come back here and deselect the item a second
        // time.
        m_pSelected = nullptr;
        old->OnDeselect();
    }
    Invalidate(TRUE);
}

// Adds the item's row and, if it is expanded, the rows below it, parents first. The order relies
// on AddString appending, which is why Create removes LBS_SORT.
void CXTPPropertyGridView::AddRows(CXTPPropertyGridItem* item) {
    const int row = AddString(item->GetCaption());
    SetItemData(row, reinterpret_cast<DWORD_PTR>(item));
    if (!item->IsExpanded())
        return;
    for (int i = 0; i < item->GetChildCount(); ++i)
        AddRows(item->GetChild(i));
}

// Setting the list's selection from code sends no LBN_SELCHANGE, so both the grid's handler and
// CXTPPropertyGridItem::Select come here to make the change complete. A row of -1 has no item: it
// clears the selection and tells the owner with a null item.
void CXTPPropertyGridView::SelectRow(int row) {
    CXTPPropertyGridItem* item = GetItem(row);
    if (GetCurSel() != row)
        SetCurSel(row);
    if (item == m_pSelected)
        return;
    CXTPPropertyGridItem* old = m_pSelected;
    // The new selection is in place before the handlers run, so IsSelected already answers for it.
    // The old item goes first because the two share the same editor windows: its text must be
    // committed before they are used again.
    m_pSelected = item;
    if (old)
        old->OnDeselect();
    if (item)
        item->OnSelect();
    // Remembers where the value was when its windows were placed; FollowSelectedRow measures later
    // moves from here.
    m_placedValue = item ? item->GetValueRect() : CRect();
    if (m_pGrid) {
        m_pGrid->Notify(XTP_PGN_SELECTION_CHANGED, item);
        if (m_pGrid->m_bHelpVisible) {
            const CRect help = m_pGrid->HelpRect();
            m_pGrid->InvalidateRect(&help, FALSE);
        }
    }
}

// Creates the windows the item's flags ask for, fills them and only then shows them. The combo
// flag takes precedence: with it there is neither a plain edit nor a "..." button. SW_SHOWNA
// leaves the focus in the list, so the arrow keys go on moving the selection.
void CXTPPropertyGridView::OpenEditor(CXTPPropertyGridItem* item) {
    // The editor windows are members used again for each item, so the previous ones must be
    // destroyed before Create.
    CloseEditor();
    m_pEditing = item;
    const UINT flags = item->GetFlags();
    if (flags & xtpGridItemHasComboButton) {
        // A picked entry only, or typed text too.
        const DWORD kind = (flags & xtpGridItemHasEdit) ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
        m_wndCombo.Create(WS_CHILD | WS_VSCROLL | CBS_AUTOHSCROLL | kind, CRect(), this, kComboId);
        PlaceEditor(item->GetValueRect());
        m_wndCombo.SetFont(GetFont(), FALSE);
        CXTPPropertyGridItemConstraints* entries = item->GetConstraints();
        for (int i = 0; i < entries->GetCount(); ++i)
            m_wndCombo.AddString(entries->GetAt(i));
        if (kind == CBS_DROPDOWNLIST)
            m_wndCombo.SetCurSel(entries->FindConstraint(item->GetValue()));
        else
            m_wndCombo.SetWindowText(item->GetValue());
        m_wndCombo.ShowWindow(SW_SHOWNA);
        return;
    }
    if (flags & xtpGridItemHasExpandButton)
        m_wndButton.Create("...", WS_CHILD | BS_PUSHBUTTON, CRect(), this, kButtonId);
    if (flags & xtpGridItemHasEdit)
        m_wndEdit.Create(WS_CHILD | ES_AUTOHSCROLL, CRect(), this, kEditId);
    // Both windows must exist by now, because the edit's width depends on whether there is a
    // button.
    PlaceEditor(item->GetValueRect());
    if (m_wndButton.m_hWnd) {
        m_wndButton.SetFont(GetFont(), FALSE);
        m_wndButton.ShowWindow(SW_SHOWNA);
    }
    if (m_wndEdit.m_hWnd) {
        m_wndEdit.SetFont(GetFont(), FALSE);
        m_wndEdit.SetWindowText(item->GetValue());
        m_wndEdit.ShowWindow(SW_SHOWNA);
    }
}

void CXTPPropertyGridView::PlaceEditor(const CRect& value) {
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (m_wndCombo.m_hWnd) {
        // A drop-down combo is given the height of its field and its dropped list together.
        m_wndCombo.SetWindowPos(nullptr, value.left, value.top, value.Width(), kDroppedListHeight,
                                flags);
        return;
    }
    CRect edit = value;
    if (m_wndButton.m_hWnd) {
        CRect button = value;
        // The button is a square at the right end, kept inside a value narrower than the row is
        // high. For a value from 101 to 200 and a row of 18, the button takes 182 to 200 and the
        // edit ends at 182.
        button.left = std::max<LONG>(value.left, value.right - value.Height());
        edit.right = button.left;
        m_wndButton.SetWindowPos(nullptr, button.left, button.top, button.Width(), button.Height(),
                                 flags);
    }
    if (m_wndEdit.m_hWnd) {
        // Leaves two pixels at the left and one above and below, so the grid line at the row's
        // bottom stays visible.
        edit.DeflateRect(2, 1, 0, 1);
        m_wndEdit.SetWindowPos(nullptr, edit.left, edit.top, std::max<int>(0, edit.Width()),
                               std::max<int>(0, edit.Height()), flags);
    }
}

// Moves the windows over the list along with the selected row. WindowProc calls it after nearly
// every message, so it returns early when the value's place is unchanged. It also returns when the
// row is missing, as in the middle of Rebuild, and the windows then wait for the next call.
void CXTPPropertyGridView::FollowSelectedRow() {
    if (!m_pSelected || m_bFollowing || !::IsWindow(m_hWnd))
        return;
    // Asking the list for the row's place comes back here.
    m_bFollowing = true;
    const CRect value = m_pSelected->GetValueRect();
    if (value.IsRectEmpty() || value == m_placedValue) {
        m_bFollowing = false;
        return;
    }
    // The item's own windows keep their place beside its value; the grid's editor fills it.
    const CSize offset = value.TopLeft() - m_placedValue.TopLeft();
    // The handles are collected first, so that the walk along the siblings does not depend on what
    // the windows do when they are moved.
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (child == m_wndEdit.m_hWnd || child == m_wndCombo.m_hWnd || child == m_wndButton.m_hWnd)
            continue;
        const CRect place = ui::GetWindowPlacementRect(child);
        ::SetWindowPos(child, nullptr, place.left + offset.cx, place.top + offset.cy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_pEditing == m_pSelected)
        PlaceEditor(value);
    m_placedValue = value;
    m_bFollowing = false;
}

// Hands the editor's content to the item if it differs from the stored value. False means that
// nothing is being edited or a commit is already running; true does not mean that the value
// changed. The editor stays open.
bool CXTPPropertyGridView::CommitEditor() {
    CXTPPropertyGridItem* item = m_pEditing;
    if (!item || m_bCommitting)
        return false;
    CString text;
    if (m_wndCombo.m_hWnd) {
        if ((m_wndCombo.GetStyle() & 0x3) == CBS_DROPDOWNLIST) {
            // With nothing picked there is no text to store, so a value outside the constraints
            // survives an editor that was merely opened.
            const int index = m_wndCombo.GetCurSel();
            if (index < 0)
                return true;
            m_wndCombo.GetLBText(index, text);
        } else {
            text = m_wndCombo.GetWindowTextString();
        }
    } else if (m_wndEdit.m_hWnd) {
        text = m_wndEdit.GetWindowTextString();
    } else {
        return true;
    }
    if (text == item->GetValue())
        return true;
    // The owner may reformat the value (SetValue shows it in the editor) or rebuild the grid.
    m_bCommitting = true;
    item->OnValueChanged(text);
    m_bCommitting = false;
    // If the item was destroyed meanwhile, its destructor has cleared m_pEditing, so this test
    // comes before the item is used. When "5" was typed and the owner stored "5.00", the editor
    // now shows "5.00".
    if (m_pEditing == item && item->GetValue() != text)
        item->SetValue(item->GetValue());
    return true;
}

void CXTPPropertyGridView::CancelEditor() {
    if (!m_pEditing)
        return;
    // Setting the stored value again rewrites the editor's text. The owner is not told, and the
    // editor stays open.
    m_pEditing->SetValue(m_pEditing->GetValue());
}

// Closing keeps the typed text; to drop it, CancelEditor has to run first.
void CXTPPropertyGridView::CloseEditor() {
    if (!m_pEditing)
        return;
    CommitEditor();
    // Cleared after the commit, which needs it, and before the windows go: destroying an edit that
    // has the focus sends EN_KILLFOCUS, and CommitEditor then finds nothing to do.
    m_pEditing = nullptr;
    // Asked while the windows still exist. The focus then returns to the list, so the keyboard
    // stays with the grid.
    const bool hadFocus = OwnsFocus();
    for (CWnd* editor : {static_cast<CWnd*>(&m_wndEdit), static_cast<CWnd*>(&m_wndCombo),
                         static_cast<CWnd*>(&m_wndButton)})
        if (editor->m_hWnd)
            editor->DestroyWindow();
    if (hadFocus)
        SetFocus();
}

// True while the focus is in one of the editor's windows. A combo with typed text keeps the focus
// in its inner edit, hence the IsChild test.
bool CXTPPropertyGridView::OwnsFocus() const {
    const HWND focus = ::GetFocus();
    if (!focus)
        return false;
    for (const CWnd* editor : {static_cast<const CWnd*>(&m_wndEdit),
                               static_cast<const CWnd*>(&m_wndCombo),
                               static_cast<const CWnd*>(&m_wndButton)})
        if (editor->m_hWnd && (focus == editor->m_hWnd || ::IsChild(editor->m_hWnd, focus)))
            return true;
    return false;
}

void CXTPPropertyGridView::MeasureItem(LPMEASUREITEMSTRUCT measureItem) {
    measureItem->itemHeight = kRowHeight;
}

void CXTPPropertyGridView::DrawItem(LPDRAWITEMSTRUCT drawItem) {
    auto* item = reinterpret_cast<CXTPPropertyGridItem*>(drawItem->itemData);
    // The list sends an item number of -1 when it is empty and just the focus is to be drawn.
    if (!item || drawItem->itemID == static_cast<UINT>(-1))
        return;
    CDC dc;
    dc.Attach(drawItem->hDC);
    const CRect row(drawItem->rcItem);
    const bool theme2003 = m_pGrid && m_pGrid->m_theme == xtpGridThemeOffice2003;
    const COLORREF lines = theme2003 ? CXTPPaintManager::BarBackground() : GetSysColor(COLOR_BTNFACE);
    CGdiObject* oldFont = nullptr;
    if (!GetFont())
        oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    const bool selected = item == m_pSelected;
    // The margin with the expand glyph.
    CRect margin(row.left, row.top, row.left + kMargin, row.bottom);
    dc.FillSolidRect(&margin, lines);
    if (item->GetChildCount() > 0) {
        // A box of 9 by 9 in the middle of the row: for a height of 18 it starts at (18 - 9) / 2 =
        // 4. The strokes cross at its centre, 4 from the edge; a collapsed item gets the second
        // one, which turns the minus into a plus.
        CRect box(margin.left + 3, row.top + (row.Height() - 9) / 2, margin.left + 12,
                  row.top + (row.Height() - 9) / 2 + 9);
        dc.FillSolidRect(&box, GetSysColor(COLOR_WINDOW));
        dc.Draw3dRect(&box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
        CPen* oldPen = dc.SelectObject(&pen);
        dc.MoveTo(box.left + 2, box.top + 4);
        dc.LineTo(box.right - 2, box.top + 4);
        if (!item->IsExpanded()) {
            dc.MoveTo(box.left + 4, box.top + 2);
            dc.LineTo(box.left + 4, box.bottom - 2);
        }
        dc.SelectObject(oldPen);
    }
    if (item->IsCategory()) {
        CRect band(margin.right, row.top, row.right, row.bottom);
        dc.FillSolidRect(&band, lines);
        band.left += 2;
        dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_GRAYTEXT));
        dc.DrawText(item->GetCaption(), &band, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if (oldFont)
            dc.SelectObject(oldFont->m_hObject);
        // The list owns the device context, so it is detached on this path as well; otherwise the
        // CDC's destructor would delete it.
        dc.Detach();
        return;
    }
    const int divider = GetDividerPos();
    CRect caption(margin.right, row.top, divider, row.bottom);
    dc.FillSolidRect(&caption, selected ? GetSysColor(COLOR_HIGHLIGHT) : GetBackColor());
    CRect captionText = caption;
    // Items directly in a category start at 2, their children at 10, the next level at 18.
    captionText.left += 2 + 8 * std::max(0, Depth(item) - 1);
    dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT));
    dc.DrawText(item->GetCaption(), &captionText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    CRect value(divider + 1, row.top, row.right, row.bottom);
    dc.FillSolidRect(&value, GetBackColor());
    dc.SetTextColor(GetSysColor(item->GetReadOnly() ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    if (!item->OnDrawItemValue(dc, value)) {
        CRect text = value;
        text.left += 3;
        dc.DrawText(item->GetValue(), &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
    // The grid lines.
    CPen pen(PS_SOLID, 1, lines);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(margin.right, row.bottom - 1);
    dc.LineTo(row.right, row.bottom - 1);
    dc.MoveTo(divider, row.top);
    dc.LineTo(divider, row.bottom);
    // The pen is deleted at the end of the function and must not be selected then.
    dc.SelectObject(oldPen);
    if (oldFont)
        dc.SelectObject(oldFont->m_hObject);
    dc.Detach();
}

// Works on the list's current row, so the list must have handled the press already. A press to the
// right of the divider moves the focus into the open editor; one on the caption just selects.
void CXTPPropertyGridView::OnPress(CPoint point, bool doubleClick) {
    const int row = GetCurSel();
    CXTPPropertyGridItem* item = GetItem(row);
    if (!item)
        return;
    CRect rect;
    GetItemRect(row, &rect);
    // A press in the empty space below the last row leaves the current row as it was and must not
    // act on it.
    if (!rect.PtInRect(point))
        return;
    // The glyph, or a double click on a category, opens and closes the item.
    if (item->GetChildCount() > 0 && (point.x < rect.left + kMargin || (doubleClick && item->IsCategory()))) {
        if (item->IsExpanded())
            item->Collapse();
        else
            item->Expand();
        return;
    }
    if (m_pEditing != item || point.x <= GetDividerPos())
        return;
    if (m_wndCombo.m_hWnd) {
        m_wndCombo.SetFocus();
        if ((m_wndCombo.GetStyle() & 0x3) == CBS_DROPDOWNLIST)
            m_wndCombo.ShowDropDown(TRUE);
    } else if (m_wndEdit.m_hWnd) {
        m_wndEdit.SetFocus();
        // The whole text is selected, so that typing replaces it.
        m_wndEdit.SetSel(0, -1);
    }
}

LRESULT CXTPPropertyGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = HandleMessage(message, wParam, lParam);
    // Any message may have moved the rows (the wheel, the scroll bar, a key, a click on a row half
    // in sight, a resize): the windows over the list go with the selected row.
    if (message != WM_DESTROY && message != WM_NCDESTROY)
        FollowSelectedRow();
    // The typing spot lasts while the list has the focus; other messages place it again, as the
    // row may have moved.
    if (message == WM_KILLFOCUS)
        ui::RemoveTypingSpot(m_hWnd);
    else if (message != WM_DESTROY && message != WM_NCDESTROY)
        PlaceTypingSpot();
    return result;
}

void CXTPPropertyGridView::PlaceTypingSpot() {
    if (!m_pSelected || m_bFollowing || ::GetFocus() != m_hWnd)
        return;
    // Asking the list for the row's place comes back here.
    m_bFollowing = true;
    const CRect value = m_pSelected->GetValueRect();
    m_bFollowing = false;
    ui::PlaceTypingSpot(m_hWnd, value);
}

LRESULT CXTPPropertyGridView::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        // Menu and accelerator commands come with a null window, and an editor that is not open
        // has a null handle too; testing the window first keeps the two from matching.
        const HWND from = reinterpret_cast<HWND>(lParam);
        const UINT code = HIWORD(wParam);
        // Moving from the edit to its "..." button does not count as leaving the editor, so
        // nothing is committed then.
        if (from && from == m_wndEdit.m_hWnd && code == EN_KILLFOCUS && !OwnsFocus())
            CommitEditor();
        else if (from && from == m_wndCombo.m_hWnd && code == CBN_SELENDOK)
            CommitEditor();
        else if (from && from == m_wndCombo.m_hWnd && code == CBN_KILLFOCUS && !OwnsFocus())
            CommitEditor();
        else if (from && from == m_wndButton.m_hWnd && code == BN_CLICKED && m_pEditing)
            m_pEditing->OnInplaceButtonDown();
        else
            break;
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The list goes first, so that the pressed row is already the current one when OnPress
        // asks for it.
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        OnPress(CPoint(lParam), message == WM_LBUTTONDBLCLK);
        return result;
    }
    case WM_CHAR:
        // Typing on a selected item starts editing it.
        if (m_pEditing && m_wndEdit.m_hWnd && wParam >= 0x20) {
            m_wndEdit.SetFocus();
            m_wndEdit.SetWindowText("");
            return m_wndEdit.SendMessage(WM_CHAR, wParam, lParam);
        }
        break;
    case WM_SIZE: {
        const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
        // The divider depends on the width, so rows that were already visible have to be drawn
        // again too.
        Invalidate(FALSE);
        return result;
    }
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

// The grid.

CXTPPropertyGrid::CXTPPropertyGrid() {
    XTPEnsureResources();
}

CXTPPropertyGrid::~CXTPPropertyGrid() {
    // With both pointers null, messages that arrive while the windows are taken down find no item
    // to follow or commit.
    if (m_wndView.m_hWnd)
        m_wndView.m_pSelected = m_wndView.m_pEditing = nullptr;
}

BOOL CXTPPropertyGrid::Create(const RECT& rect, CWnd* parent, UINT id, DWORD listStyle) {
    const char* className = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW),
                                                reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!CWnd::CreateEx(0, className, nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN,
                        rect, parent, id))
        return FALSE;
    // The caller's style loses what the view can't work with: sorting would break the tree order,
    // multiple selection has no single current row, and variable heights contradict the fixed row
    // height.
    const DWORD style = (listStyle & ~(LBS_OWNERDRAWVARIABLE | LBS_SORT | LBS_MULTIPLESEL |
                                       LBS_EXTENDEDSEL)) |
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | WS_CLIPCHILDREN |
                        LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    // Set before the list is created, since Rebuild and drawing look for the grid through it.
    m_wndView.m_pGrid = this;
    if (!m_wndView.Create(style, CRect(), this, 0)) {
        DestroyWindow();
        return FALSE;
    }
    m_wndView.SendMessage(LB_SETITEMHEIGHT, 0, kRowHeight);
    // Categories added before the window existed have no view yet; they and their children get it
    // here, before the rows are built.
    for (auto& category : m_categories)
        category->SetView(&m_wndView);
    Layout();
    m_wndView.Rebuild();
    return TRUE;
}

CXTPPropertyGridItem* CXTPPropertyGrid::AddCategory(LPCSTR caption) {
    auto category = std::unique_ptr<CXTPPropertyGridItem>(new CXTPPropertyGridItem(caption));
    category->m_bCategory = TRUE;
    // No editor flags: a category has a caption and children but no value to edit.
    category->m_nFlags = 0;
    category->SetView(m_wndView.m_hWnd ? &m_wndView : nullptr);
    CXTPPropertyGridItem* added = category.get();
    m_categories.push_back(std::move(category));
    m_wndView.Rebuild();
    return added;
}

CXTPPropertyGridItem* CXTPPropertyGrid::GetCategory(int index) const {
    if (index < 0 || index >= GetCategoryCount())
        return nullptr;
    return m_categories[static_cast<size_t>(index)].get();
}

void CXTPPropertyGrid::ResetContent() {
    if (m_wndView.m_pSelected) {
        CXTPPropertyGridItem* old = m_wndView.m_pSelected;
        // The item is deselected while it still exists, which commits and closes its editor; an
        // edited text can thus still reach the owner during a reset. The owner is not told of the
        // lost selection.
        m_wndView.m_pSelected = nullptr;
        old->OnDeselect();
    }
    m_categories.clear();
    // Until this call the rows point to destroyed items, so nothing that reads them may come in
    // between.
    m_wndView.Rebuild();
}

// Finds the first match in display order, categories included. A null caption looks for an empty
// one.
CXTPPropertyGridItem* CXTPPropertyGrid::FindItem(LPCSTR caption) const {
    CXTPPropertyGridItem* found = nullptr;
    const CString wanted = caption ? caption : "";
    Walk(m_categories, [&](CXTPPropertyGridItem* item) {
        if (item->GetCaption() != wanted)
            return false;
        found = item;
        return true;
    });
    return found;
}

CXTPPropertyGridItem* CXTPPropertyGrid::FindItem(UINT id) const {
    CXTPPropertyGridItem* found = nullptr;
    Walk(m_categories, [&](CXTPPropertyGridItem* item) {
        // Categories are passed over, so an id held by a category is not found.
        if (item->IsCategory() || item->GetID() != id)
            return false;
        found = item;
        return true;
    });
    return found;
}

CXTPPropertyGridItem* CXTPPropertyGrid::GetSelectedItem() const {
    return m_wndView.m_pSelected;
}

void CXTPPropertyGrid::ShowHelp(BOOL show) {
    m_bHelpVisible = show;
    Layout();
}

void CXTPPropertyGrid::SetTheme(XTPPropertyGridPaintTheme theme) {
    m_theme = theme;
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Sent, not posted: the owner has finished its work, including changes to this grid, when the call
// returns. Before the window exists there is nobody to tell and the answer is 0.
LRESULT CXTPPropertyGrid::Notify(WPARAM code, CXTPPropertyGridItem* item) {
    CWnd* owner = m_hWnd ? GetOwner() : nullptr;
    if (!owner || !owner->m_hWnd)
        return 0;
    return owner->SendMessage(XTPWM_PROPERTYGRID_NOTIFY, code, reinterpret_cast<LPARAM>(item));
}

// With the help hidden this is a strip of no height at the bottom edge, so Layout can use its top
// in both cases. In a window lower than the help area it starts at the window's top.
CRect CXTPPropertyGrid::HelpRect() const {
    CRect client;
    GetClientRect(&client);
    if (!m_bHelpVisible)
        return CRect(client.left, client.bottom, client.right, client.bottom);
    return CRect(client.left, std::max<LONG>(client.top, client.bottom - kHelpHeight), client.right,
                 client.bottom);
}

void CXTPPropertyGrid::Layout() {
    if (!m_hWnd || !m_wndView.m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    const CRect help = HelpRect();
    // With a height of 300 and a help area of 58, the help starts at 242 and the list gets 239,
    // leaving a gap of 3. Without the help it gets the full 300.
    m_wndView.SetWindowPos(nullptr, client.left, client.top, client.Width(),
                           std::max<int>(0, help.top - client.top - (m_bHelpVisible ? 3 : 0)),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(TRUE);
}

void CXTPPropertyGrid::PaintHelp() {
    // Needed even when there is nothing to draw: it marks the area as painted, without which
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_theme == xtpGridThemeOffice2003 ? CXTPPaintManager::BarBackground()
                                                                : GetSysColor(COLOR_BTNFACE));
    if (!m_bHelpVisible)
        return;
    CXTPPropertyGridItem* item = GetSelectedItem();
    if (!item)
        return;
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    CRect text = HelpRect();
    text.DeflateRect(4, 3);
    CRect caption = text;
    caption.bottom = caption.top + kRowHeight;
    dc.DrawText(item->GetCaption(), &caption, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    // The description gets what is left below the caption's row.
    text.top = caption.bottom;
    dc.DrawText(item->GetDescription(), &text, DT_WORDBREAK | DT_END_ELLIPSIS);
    if (oldFont)
        dc.SelectObject(oldFont->m_hObject);
}

// TRUE ends the key's way here, so Enter and Escape don't reach the translation of the windows
// above. Other keys typed in the editor return FALSE without asking CWnd and are dispatched to it
// as they are.
BOOL CXTPPropertyGrid::PreTranslateMessage(MSG* msg) {
    // Enter commits the editor's text, Escape puts the value back; an open drop-down list keeps
    // its keys.
    if (msg->message != WM_KEYDOWN || !m_wndView.OwnsFocus())
        return CWnd::PreTranslateMessage(msg);
    if (m_wndView.m_wndCombo.m_hWnd && m_wndView.m_wndCombo.GetDroppedState())
        return FALSE;
    if (msg->wParam == VK_RETURN) {
        m_wndView.CommitEditor();
        return TRUE;
    }
    if (msg->wParam == VK_ESCAPE) {
        m_wndView.CancelEditor();
        return TRUE;
    }
    return FALSE;
}

LRESULT CXTPPropertyGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // Sent when the user moves the selection by mouse or keyboard; the list already shows the
        // new row and SelectRow does the rest.
        if (reinterpret_cast<HWND>(lParam) == m_wndView.m_hWnd && HIWORD(wParam) == LBN_SELCHANGE) {
            m_wndView.SelectRow(m_wndView.GetCurSel());
            return 0;
        }
        break;
    case WM_SIZE:
        Layout();
        break;
    case WM_SETFOCUS:
        // The grid itself takes no keys; the list does, and starts editing from there.
        m_wndView.SetFocus();
        return 0;
    case WM_ERASEBKGND:
        // PaintHelp fills the background, and WS_CLIPCHILDREN keeps it off the list.
        return TRUE;
    case WM_PAINT:
        PaintHelp();
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
