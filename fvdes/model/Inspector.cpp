/*
 * Shows the properties that the inspected design elements share as a grid of names and values,
 * with a toolbar for the row order and, if asked for, a list of objects above and a description
 * below. The grid derives its rows from the elements' common class code, opens one in-place editor
 * on the current row and commits its text through the row's property item. Core notifications
 * reach the pane, which reloads values, refreshes rows or takes the new selection; a refresh or
 * reload arriving during a commit waits for its end. A pending edit is ended before rows, order or
 * elements change. SetOptions has to come before Create.
 */
#include "fvdes/model/Inspector.h"

#include "fvdes/control/Designer.h"
#include "fvdes/model/DesignerStrings.h"
#include "fvdes/model/ReportDesign.h"
#include "fvdes/model/ValueDialogs.h"

#include "reuse/EnumTable.h"
#include "reuse/FVException.h"

#include "platform/base/Gb18030.h"
#include "platform/gdi/ControlDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/ScreenScale.h"
#include "platform/gdi/Shapes.h"
#include "platform/gdi/Sketch.h"
#include "platform/gdi/Surfaces.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ComboBox.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Controls/Static.h"
#include "platform/ui/Controls/Toolbar.h"
#include "platform/ui/Controls/Tooltip.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageLoop.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Resources.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace fvdes {

namespace {

// The pane posts this to itself at the end of a layout, so the repaint runs after the child
// windows have been moved. A direct call during the layout would come before the toolbar and the
// grid have their new places.
constexpr UINT kInvalidatePane = WM_USER + 1000;

// A stock object belongs to the system, so callers select it freely and don't delete it. The fonts
// made by InspectorFontOfWeight are different: their holder has to delete them.
HFONT InspectorGuiFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// A font like the GUI font with another weight.
HFONT InspectorFontOfWeight(LONG weight) {
    // Starts from the GUI font's own description, so that face and height match the normal rows
    // and only the weight differs. The caller owns the new font; the grid and the pane delete
    // theirs in their destructors.
    LOGFONT font{};
    GetObject(InspectorGuiFont(), sizeof(font), &font);
    font.lfWeight = weight;
    return CreateFontIndirect(&font);
}

// The pictures of the two order buttons on a 20-unit square, drawn at the screen's scale:
// "A-Z" rows, then category blocks.
void DrawOrderButtonPicture(gdi::Sketch& sketch, int image) {
    // Coordinates are in units of the 20-unit square, not pixels; the sketch does the scaling. For
    // image 0 the lines at y = 3, 6, 9, 12 and 15 end at x = 15, 14, 13, 12 and 11, since each
    // step of 3 takes one unit off 16.
    constexpr COLORREF kInk = RGB(0, 0, 0);
    constexpr COLORREF kBlue = RGB(0, 0, 128);
    if (image == 0) {
        // Alphabetical: lines of decreasing length, sorted text.
        for (int y = 3; y <= 15; y += 3)
            sketch.Line({3, double(y)}, {16.0 - y / 3, double(y)}, kInk);
        return;
    }
    // By category: a header block over indented lines, twice.
    for (int block : {2, 11}) {
        // With block 2 the header covers 2 to 4 and its lines lie at 6 and 9; with block 11 the
        // header covers 11 to 13 and the lines lie at 15 and 18, so both groups fit into the 20
        // units.
        sketch.Fill(2, block, 17, block + 2, kBlue);
        for (int y : {block + 4, block + 7})
            sketch.Line({6, double(y)}, {16, double(y)}, kInk);
    }
}
// Used twice when the toolbar is made: unscaled for the sketch strip, and scaled for the side of
// the image list's pictures. Both have to start from the same number, or the strip would be cut at
// the wrong places.
constexpr int kOrderPictureSide = 20;

// Byte-wise, a prefix first.
bool RowNameLess(const CString& a, const CString& b) {
    // Views compare their bytes as unsigned values, so upper case stands before lower case and
    // ASCII before Chinese text: "Zoom" comes before "alpha". This order serves the grid's rows;
    // the object list has its own below.
    return a.view() < b.view();
}

// The order of the sorted object list: the GB code order of the texts, ASCII letters without
// regard to case, a prefix first. Entries handed to the list in this order, equal ones in the
// order they came, each land at its end and stand as if added one by one.
char FoldedAscii(char c) {
    // Changes the 26 capital letters and passes any other byte through. It doesn't ask the locale,
    // so the order is the same on each system.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldedGbText(std::string_view text) {
    std::string folded = gb::FromUtf8(text);
    for (char& c : folded)
        c = FoldedAscii(c);
    return folded;
}

// Plain ASCII texts are compared in place, and the costly conversion to GB is made only when a
// byte of 0x80 or more turns up within the common length. "Box10" comes before "box2" because '1'
// is less than '2', and "Box" before "Box1" as its prefix. "BOX" and "box" are equal here: neither
// is less, so the stable sort that uses this keeps them in the order they came.
bool ObjectListOrderLess(const CString& left, const CString& right) {
    const std::string_view a = left.view();
    const std::string_view b = right.view();
    if (a == b)
        return false;
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        // The whole texts are compared again, not just the rest. That gives the same result for
        // the part already passed, as ASCII characters keep their single byte in GB, so both ways
        // of comparing yield one consistent order, which the sort requires.
        if (static_cast<unsigned char>(a[i]) >= 0x80 || static_cast<unsigned char>(b[i]) >= 0x80)
            return FoldedGbText(a) < FoldedGbText(b);
        const char x = FoldedAscii(a[i]);
        const char y = FoldedAscii(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

} // namespace

// CFVPropertyGrid

CFVPropertyGrid::CFVPropertyGrid(CFVInspector& inspector) : m_inspector(inspector) {
    // The categories are read once, here, and each starts expanded. Category rows refer to them by
    // position in m_categories, so entries must not be moved or removed while rows exist.
    FVReuse::CFVEnumTable categories;
    FVReuse::CFVEnumTable::Build(FVReuse::FVEnumKind::PropertyCategory, categories);
    for (const FVReuse::CFVEnumItem& item : categories.Items())
        m_categories.push_back(FVCategoryRow{item.value, item.name, item.text, true});
}

// Editors are created with references to this grid and to a property item, so both the open one
// and the retired one go first, while grid and items still exist.
CFVPropertyGrid::~CFVPropertyGrid() {
    m_editor.reset();
    m_retired.reset();
    if (m_boldFont)
        DeleteObject(m_boldFont);
}

bool CFVPropertyGrid::IsNativeUI() const {
    return m_inspector.Designer().IsNativeUI();
}

// Asks the pane each time instead of keeping a copy. Inside a notification batch the answer can be
// the live selection, so a caller whose work may change the selection has to copy the list first,
// as CommitCurrent does.
const FVElementList& CFVPropertyGrid::InspectedElements() const {
    return m_inspector.Objects();
}

void CFVPropertyGrid::SetDesignerDirty() {
    m_inspector.Designer().SetDirty();
}

// Gives null when no row is current and also when the current row is a category, whose row carries
// no item. Callers therefore can't take null to mean that m_current is -1.
CFVPropertyItem* CFVPropertyGrid::CurrentItem() const {
    if (m_current < 0 || m_current >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(m_current)].item;
}

CString CFVPropertyGrid::RowName(const FVGridRow& row) const {
    const bool native = IsNativeUI();
    // In a category row the category field is a position in m_categories. In item rows it is the
    // category's value from the property table, so it must not be used as an index there.
    if (row.kind == kCategoryRow) {
        const FVCategoryRow& category = m_categories[static_cast<size_t>(row.category)];
        return native ? category.text : category.name;
    }
    return native ? row.item->Caption() : row.item->Key();
}

void CFVPropertyGrid::OnCreate() {
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, InspectorGuiFont());
    SIZE extent{};
    GetTextExtentPoint32(dc, "ABC", 3, &extent);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // The row height is the font's text height plus 5 pixels: a text 13 high gives rows of 18. The
    // editor's height and the rectangles in PaintRow are worked out from this, including the
    // separating line at the bottom of the row.
    m_rowHeight = extent.cy + 5;
    m_boldFont = InspectorFontOfWeight(FW_BOLD);
}

// Has two depths. If the elements' common class code differs from the remembered one, the edit
// ends and the rows are chosen, sorted and rebuilt from nothing; otherwise the same rows are
// refreshed in place, which keeps the current row, the scroll position and what is expanded.
void CFVPropertyGrid::Refresh() {
    const FVElementList& elements = InspectedElements();
    const FVDesignClassCode code = CFVPropertyTable::CommonClassCodeOf(elements);
    const bool rebuilt = !m_commonCode || *m_commonCode != code;
    if (rebuilt) {
        // The rows change: the current one's edit ends first.
        EndEdit(true);
        // EndEdit leaves the editor open when the commit is refused, and does nothing when this
        // call comes from within another EndEdit. In both cases the editor must still go, because
        // the rows it belongs to are about to be replaced.
        DestroyEditor();
        m_current = -1;
        m_scroll = 0;
        ShowDescription();
        m_commonCode = code;
        // With no elements there are no rows at all, whatever class code an empty list yields.
        m_active = elements.empty() ? std::vector<CFVPropertyTableEntry*>() : m_table.RowsFor(code);
        SortActiveRows();
    }
    CFVPropertyTable::Refresh(m_active, elements);
    if (rebuilt) {
        for (CFVPropertyTableEntry* row : m_active)
            row->item->SetExpanded(false);
        RebuildVisibleRows();
    }
    // A compound row can stay expanded only while the selected elements agree on its value, the
    // same rule ToggleRow applies. A change to one of several elements can end that agreement, so
    // such rows are closed here.
    if (elements.size() >= 2) {
        bool collapsed = false;
        for (CFVPropertyTableEntry* row : m_active) {
            if (row->item->IsExpanded() && !row->item->ValuesAgree()) {
                row->item->SetExpanded(false);
                collapsed = true;
            }
        }
        if (collapsed)
            RebuildVisibleRows();
    }
    if (m_editor && m_editorItem)
        m_editor->ShowValue();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Reads values again without touching the set of rows. During a commit it only notes the wish,
// because the commit itself causes notifications and a reload in its middle would overwrite the
// item being committed; RunDeferredRefresh makes up for it.
void CFVPropertyGrid::ReloadValues() {
    if (m_committing) {
        m_reloadPending = true;
        return;
    }
    const FVElementList& elements = InspectedElements();
    for (CFVPropertyTableEntry* row : m_active)
        if (row->item->IsEnabled())
            row->item->LoadValues(elements);
    // After a refused commit the editor still holds the user's text for correction, so the
    // elements' value isn't put over it.
    if (m_editor && m_editorItem && !m_refused)
        m_editor->ShowValue();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CFVPropertyGrid::SortActiveRows() {
    const bool byCategory = m_byCategory;
    const bool native = IsNativeUI();
    auto name = [native](const CFVPropertyTableEntry* row) {
        return native ? row->item->Caption() : row->item->Key();
    };
    std::stable_sort(m_active.begin(), m_active.end(),
                     [&](const CFVPropertyTableEntry* a, const CFVPropertyTableEntry* b) {
                         // Categories are ordered by their numeric value, not by name, and names
                         // count only within one category. RebuildVisibleRows relies on this
                         // grouping: it starts a header whenever the category changes, so
                         // scattered entries would repeat headers.
                         if (byCategory && a->category != b->category)
                             return a->category < b->category;
                         return RowNameLess(name(a), name(b));
                     });
}

void CFVPropertyGrid::SetOrderByCategory(bool byCategory) {
    if (byCategory == m_byCategory)
        return;
    // A refused commit leaves both the order and the editor as they are, so that the user can put
    // the text right in the row where it was typed.
    if (!EndEdit(true))
        return;
    m_byCategory = byCategory;
    SortActiveRows();
    // Row numbers mean something else after sorting. Clearing the current row first also makes the
    // rebuild below treat no item as current.
    m_current = -1;
    ShowDescription();
    RebuildVisibleRows();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Turns the sorted entries into the flat list of rows that painting, mouse and keys use. Entries
// under a collapsed category are left out, and the parts of a compound item follow it only while
// it is expanded. The current item is fetched before the list is cleared, as it can be found only
// through the old rows.
void CFVPropertyGrid::RebuildVisibleRows() {
    CFVPropertyItem* current = CurrentItem();
    m_rows.clear();
    int previousCategory = -1;
    bool skipping = false;
    for (CFVPropertyTableEntry* row : m_active) {
        if (m_byCategory && row->category != previousCategory) {
            previousCategory = row->category;
            auto found =
                std::find_if(m_categories.begin(), m_categories.end(),
                             [&](const FVCategoryRow& c) { return c.value == row->category; });
            // A category value that isn't in the table falls back to the first category, so its
            // rows still get a header.
            const int index =
                found == m_categories.end() ? 0 : static_cast<int>(found - m_categories.begin());
            m_rows.push_back(FVGridRow{kCategoryRow, index, nullptr});
            skipping = !m_categories[static_cast<size_t>(index)].expanded;
        }
        if (m_byCategory && skipping)
            continue;
        auto* subItems = row->item->GetSubItems();
        m_rows.push_back(
            FVGridRow{subItems ? kCompoundRow : kItemRow, row->category, row->item.get()});
        if (subItems && row->item->IsExpanded())
            for (auto& sub : *subItems)
                m_rows.push_back(FVGridRow{kSubItemRow, row->category, sub.get()});
    }
    // The current row follows its item.
    if (current) {
        // The search is by item, since its row number shifts when rows above it open or close. If
        // the item is no longer visible, for instance a part of a compound row just collapsed, no
        // row is current and its editor is closed.
        m_current = -1;
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].item == current)
                m_current = static_cast<int>(i);
        if (m_current < 0)
            DestroyEditor();
    } else if (m_current >= static_cast<int>(m_rows.size())) {
        m_current = -1;
    }
    m_scroll = std::clamp(m_scroll, 0, std::max(0, static_cast<int>(m_rows.size()) - 1));
    UpdateScrollBar();
    PlaceEditor();
}

// Counts whole rows, and at least one, so that paging still moves in a very low window: a height
// of 200 with rows of 18 gives 11. Code that must also cover the partly visible row at the bottom
// adds 1 itself.
int CFVPropertyGrid::PageRows() const {
    return m_rowHeight > 0 ? std::max(1, m_height / m_rowHeight) : 1;
}

void CFVPropertyGrid::UpdateScrollBar() {
    if (!m_hWnd)
        return;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // Windows lets the thumb go no further than nMax - nPage + 1. For 30 rows and a page of 11
    // that is 29 - 11 + 1 = 19, the same last position ScrollTo allows.
    info.nMax = std::max(0, static_cast<int>(m_rows.size()) - 1);
    info.nPage = static_cast<UINT>(PageRows());
    info.nPos = m_scroll;
    SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

// Any position may be passed, since it is clamped here: with 30 rows and 11 to a page it ends
// between 0 and 19. Keys and wheel rely on that and pass values such as the row count or a
// negative number. The editor is a window of its own and has to be moved along with the rows.
void CFVPropertyGrid::ScrollTo(int position) {
    const int last = std::max(0, static_cast<int>(m_rows.size()) - PageRows());
    position = std::clamp(position, 0, last);
    if (position == m_scroll)
        return;
    m_scroll = position;
    UpdateScrollBar();
    PlaceEditor();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Scrolls by the least amount needed. With 11 rows to a page and the first row on top, going to
// row 11 scrolls to 11 - 11 + 1 = 1, which makes it the last whole row.
void CFVPropertyGrid::EnsureVisible(int index) {
    if (index < m_scroll)
        ScrollTo(index);
    else if (index >= m_scroll + PageRows())
        ScrollTo(index - PageRows() + 1);
}

void CFVPropertyGrid::InvalidateRow(int index) {
    if (!m_hWnd || index < 0)
        return;
    // A row that is scrolled out gives a rectangle outside the client area, so nothing is
    // repainted for it and callers needn't check for visibility.
    RECT row{0, (index - m_scroll) * m_rowHeight, m_width, (index - m_scroll + 1) * m_rowHeight};
    InvalidateRect(m_hWnd, &row, TRUE);
}

void CFVPropertyGrid::ShowDescription() {
    CFVPropertyItem* item = CurrentItem();
    if (!item) {
        m_inspector.SetDescription(CString(), CString());
        return;
    }
    m_inspector.SetDescription(RowName(m_rows[static_cast<size_t>(m_current)]),
                               PropertyDescription(item->DescriptionId()));
}

// Makes a row current and opens its editor, after the edit in the old row has been committed.
// False means that commit was refused and the old row is still current; callers must then stop.
// Numbers beyond either end are clamped, so Up on the first row just stays there.
bool CFVPropertyGrid::SetCurrentRow(int index) {
    if (m_rows.empty())
        return true;
    index = std::clamp(index, 0, static_cast<int>(m_rows.size()) - 1);
    if (index != m_current) {
        if (!EndEdit(true)) {
            // Refusing can leave the editor open for correction or, if the user gave up the text,
            // closed. This opens a new one in the second case and does nothing in the first.
            ShowEditor();
            return false;
        }
        InvalidateRow(m_current);
        m_current = index;
        InvalidateRow(m_current);
        EnsureVisible(m_current);
        ShowDescription();
    }
    ShowEditor();
    return true;
}

void CFVPropertyGrid::ToggleRow(int index) {
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return;
    const FVGridRow& row = m_rows[static_cast<size_t>(index)];
    if (row.kind == kCategoryRow) {
        FVCategoryRow& category = m_categories[static_cast<size_t>(row.category)];
        category.expanded = !category.expanded;
    } else if (row.kind == kCompoundRow) {
        // Elements that differ in this value have no common parts to show, so the row stays
        // closed.
        if (!row.item->ValuesAgree())
            return;
        row.item->SetExpanded(!row.item->IsExpanded());
    } else {
        return;
    }
    RebuildVisibleRows();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Opens an editor for the current row if there is an enabled item and no editor yet. Calling it
// again is harmless for that reason, and SetCurrentRow and WM_SETFOCUS both do so. A designer that
// only lays out gets no editors.
void CFVPropertyGrid::ShowEditor() {
    if (m_inspector.Designer().IsOnlyLayout() || !m_hWnd)
        return;
    CFVPropertyItem* item = CurrentItem();
    if (!item || !item->IsEnabled() || m_editor)
        return;
    m_editor = CreateInplaceEditor(*this, *item);
    if (!m_editor)
        return;
    // From here on m_editorItem, not the current row, tells whose text the editor holds. The
    // commit and typing functions go by it.
    m_editorItem = item;
    SendMessage(m_editor->Window(), WM_SETFONT, reinterpret_cast<WPARAM>(InspectorGuiFont()), TRUE);
    SetWindowLongPtr(m_editor->Window(), GWLP_ID, 10000);
    // Placed first: a text put into an edit without width would be scrolled out of its view.
    PlaceEditor();
    m_editor->ShowValue();
}

void CFVPropertyGrid::PlaceEditor() {
    if (!m_editor)
        return;
    HWND window = m_editor->Window();
    const int visible = m_current - m_scroll;
    // The editor is hidden, not closed, when its row is scrolled away, so typed text survives
    // scrolling. The extra 1 keeps it shown on the partly visible bottom row.
    if (m_current < 0 || visible < 0 || visible >= PageRows() + 1) {
        ShowWindow(window, SW_HIDE);
        return;
    }
    // With rows of 18 the editor is 15 high and starts (18 - 1 - 15) / 2 = 1 pixel below the row's
    // top; for the third visible row that is 2 * 18 + 1 = 37. The line under the row remains free.
    const int height = m_rowHeight - 3;
    const int top = visible * m_rowHeight + (m_rowHeight - 1 - height) / 2;
    MoveWindow(window, m_split + 1, top, std::max(0, m_width - m_split - 1), height, TRUE);
    ShowWindow(window, SW_SHOW);
}

// Closes the editor without committing or restoring anything; EndEdit does that beforehand. It may
// be called in the middle of a commit, so m_committing is put back to what it was instead of to
// false.
void CFVPropertyGrid::DestroyEditor() {
    if (!m_editor)
        return;
    // The editor's own focus loss must not end the edit again.
    const bool committing = m_committing;
    m_committing = true;
    // The grid takes the focus back without opening another editor.
    m_closing = true;
    HWND window = m_editor->Window();
    // Has to be asked before the window goes, because afterwards the focus is elsewhere and the
    // grid wouldn't know to take it back.
    const bool hadFocus = GetFocus() == window;
    // The editor may be in one of its own messages: its window goes now, the object with the
    // next editor that goes.
    m_retired = std::move(m_editor);
    if (IsWindow(window))
        DestroyWindow(window);
    m_committing = committing;
    m_editorItem = nullptr;
    m_refused = false;
    if (hadFocus && m_hWnd)
        SetFocus(m_hWnd);
    m_closing = false;
}

// The one way an edit is finished: committed, or dropped with the elements' values loaded again.
// True means nothing is pending any more; false means the commit was refused. Calls that arrive
// while an edit is already ending, such as the one from a deferred Refresh, return true at once
// and leave the work to the outer call.
bool CFVPropertyGrid::EndEdit(bool commit) {
    if (m_ending || !m_editor)
        return true;
    m_ending = true;
    bool ended = true;
    if (commit) {
        ended = CommitCurrent();
        if (ended)
            DestroyEditor();
    } else {
        // Dropped: the item shows the elements' value again.
        if (CFVPropertyItem* item = m_editorItem)
            (item->Parent() ? item->Parent() : item)->LoadValues(InspectedElements());
        DestroyEditor();
        if (m_hWnd)
            InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    m_ending = false;
    return ended;
}

// Moves the editor's text into its item and the item into the elements, but leaves the editor
// open; EndEdit closes it after success. For a part of a compound row the parent commits, as the
// part alone isn't a property of the elements. A value the item refuses comes as an exception, and
// the user chooses between correcting and giving up.
bool CFVPropertyGrid::CommitCurrent() {
    CFVPropertyItem* item = m_editorItem ? m_editorItem : CurrentItem();
    if (!item)
        return true;
    if (m_editor && m_editorItem)
        m_editor->SyncToItem();
    CFVPropertyItem* target = item->Parent() ? item->Parent() : item;
    // A copy, because the commit sends notifications that may replace the inspected list while it
    // is being walked.
    const FVElementList elements = InspectedElements();
    const bool committing = m_committing;
    m_committing = true;
    bool committed = false;
    try {
        committed = target->Commit(elements);
    } catch (const FVReuse::CFVException& e) {
        // The dialog runs while m_committing is still set, so the editor losing the focus to it
        // doesn't start a second commit.
        const int answer = RunCommitErrorDialog(e.GetText());
        m_committing = committing;
        if (answer == IDOK && m_editor) {
            // The typed text stays in its editor for the user to put right; a compound row shows
            // the value its elements still have, not the refused part.
            m_refused = true;
            if (target != item)
                target->LoadValues(elements);
            SetFocus(m_editor->Window());
        } else {
            m_refused = false;
            target->LoadValues(elements);
            DestroyEditor();
        }
        RunDeferredRefresh();
        if (m_hWnd)
            InvalidateRect(m_hWnd, nullptr, TRUE);
        return false;
    }
    // Has to be restored before RunDeferredRefresh below, which returns at once while a commit is
    // running. In a nested commit the old value is true, and the outer one does the deferred work.
    m_committing = committing;
    m_refused = false;
    if (committed)
        SetDesignerDirty();
    if (m_editor && m_editorItem)
        m_editor->ShowValue();
    RunDeferredRefresh();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

void CFVPropertyGrid::RunDeferredRefresh() {
    if (m_committing)
        return;
    const bool refresh = m_refreshPending;
    const bool reload = m_reloadPending;
    // Both wishes are cleared before they are carried out, so that one raised by the refresh
    // itself isn't lost. A refresh makes the reload needless, as it brings the values up to date
    // too.
    m_refreshPending = m_reloadPending = false;
    if (refresh)
        m_inspector.Refresh();
    else if (reload)
        ReloadValues();
}

// Typing for a copy

bool CFVPropertyGrid::HasTyping() {
    if (!m_editor || !m_editorItem)
        return false;
    if (FVRowDialogTyping::TypedFor(*this))
        return true;
    m_editor->SyncToItem();
    CFVPropertyItem* target = m_editorItem->Parent() ? m_editorItem->Parent() : m_editorItem;
    if (m_editorItem->IsEditorModified() || target->IsModified())
        return true;
    if (std::vector<std::unique_ptr<CFVPropertyItem>>* subItems = target->GetSubItems())
        for (const auto& sub : *subItems)
            if (sub->IsEditorModified() || sub->IsModified())
                return true;
    return false;
}

CString CFVPropertyGrid::DescribeTyping() {
    if (!m_editorItem)
        return CString();
    const bool native = IsNativeUI();
    auto nameOf = [native](const CFVPropertyItem& item) {
        return native ? item.Caption() : item.Key();
    };
    const FVElementList& elements = InspectedElements();
    // For one element captioned Box1 with 12 typed in part Size of row Font the result reads
    // “Box1”的Font（Size）中输入的“12”. With three elements it begins with 所选 3 个对象的 instead. Text typed
    // in the row's dialog takes the place of the editor's.
    CString element;
    if (elements.size() == 1)
        element = "“" + elements.front()->GetCaption() + "”的";
    else
        element.Format("所选 %d 个对象的", static_cast<int>(elements.size()));
    CString row = nameOf(*m_editorItem);
    if (const CFVPropertyItem* parent = m_editorItem->Parent())
        row = nameOf(*parent) + "（" + row + "）";
    const std::optional<CString> inDialog = FVRowDialogTyping::TypedFor(*this);
    return element + row + "中输入的“" + (inDialog ? *inDialog : m_editorItem->EditorText()) + "”";
}

// Commits the pending text into another design, to the elements at the same paths, while the
// inspected elements keep their values and the edit stays open. True also covers the case of
// nothing typed. False means that a counterpart wasn't found or the value was refused; the paths
// are all looked up first, so a missing one stops it before anything is written.
bool CFVPropertyGrid::StoreTypingInto(CFVReportDesign& design) {
    if (!HasTyping())
        return true;
    const FVElementList& elements = InspectedElements();
    FVElementList counterparts;
    for (CFVDesignElement* element : elements) {
        CFVDesignElement* counterpart = design.FindByPath(element->Path());
        if (!counterpart)
            return false;
        counterparts.push_back(counterpart);
    }
    CFVPropertyItem* target = m_editorItem->Parent() ? m_editorItem->Parent() : m_editorItem;
    // However the commit ends, the row shows its elements' value again and its editor's text
    // stays typed for the user.
    struct RowKept {
        CFVPropertyItem* target;
        CFVPropertyItem* item;
        const FVElementList& elements;
        CFVInplaceEditor* editor;
        // Text and modified flag are taken when the guard is created, which has to be before a
        // dialog's value is put into the item below. HasTyping has already synced the editor, so
        // they are current.
        const CString editorText = item->EditorText();
        const bool editorModified = item->IsEditorModified();
        ~RowKept() {
            // Loading comes first, as it resets the item; the typed text and its flag are then put
            // over it. In another order the load could wipe out what the user has typed.
            target->LoadValues(elements);
            item->SetEditorText(editorText);
            item->SetEditorModified(editorModified);
            editor->SyncToItem();
        }
    } kept{target, m_editorItem, elements, m_editor.get()};
    // The value the row's dialog would give on OK, taken as OK gives it to the row.
    if (const std::optional<CString> inDialog = FVRowDialogTyping::TypedFor(*this)) {
        if (auto* rtf = dynamic_cast<CFVRtfPropertyItem*>(m_editorItem)) {
            rtf->SetValue(*inDialog);
            rtf->MarkChanged();
        } else {
            m_editorItem->SetEditorText(*inDialog);
        }
    }
    try {
        // The commit gets the counterparts, not the inspected elements, which is why the guard has
        // to load the item's values again afterwards.
        target->Commit(counterparts);
    } catch (const FVReuse::CFVException&) {
        return false;
    }
    return true;
}

// Unlike EndEdit this leaves the editor open after success, showing the value as the item now
// gives it.
bool CFVPropertyGrid::CommitFromEditor() {
    return CommitCurrent();
}

void CFVPropertyGrid::CancelFromEditor() {
    EndEdit(false);
}

bool CFVPropertyGrid::HasFocusWithin() const {
    HWND focus = GetFocus();
    return focus && (focus == m_hWnd || IsChild(m_hWnd, focus));
}

// Moving between the editor and other windows of the grid keeps the edit open. Any other target
// ends it, and so does null, which Windows gives when the focus leaves for another application's
// window. A focus loss caused by the commit or by closing the editor is ignored.
void CFVPropertyGrid::EditorLostFocus(HWND to) {
    if (m_committing || (to && (to == m_hWnd || IsChild(m_hWnd, to))))
        return;
    EndEdit(true);
    InvalidateRow(m_current);
}

// Keeps the split line between a least distance from the left and a reserve on the right; the
// limit never falls below kMinSplit, because std::clamp needs an upper bound not less than the
// lower. The place is also kept as a percentage of the width right of the margin: 80 of 200 pixels
// gives 40.
void CFVPropertyGrid::SetSplit(int x, bool keepPercent) {
    const int limit = std::max<int>(kMinSplit, m_width - kRightKeep);
    m_split = std::clamp<int>(x, kMinSplit, limit);
    if (!keepPercent && m_width > kMargin)
        m_percent = (m_split - kMargin) * 100 / (m_width - kMargin);
    PlaceEditor();
}

void CFVPropertyGrid::OnSize(int cx, int cy) {
    m_width = cx;
    m_height = cy;
    // The split follows the width: at 40 percent and 300 pixels right of the margin it lies 120
    // past the margin. The percentage isn't recomputed here, or a narrow window that forces the
    // split to its limit would replace the user's choice and widening wouldn't bring it back.
    SetSplit(kMargin + (cx - kMargin) * m_percent / 100, true);
    UpdateScrollBar();
}

// Draws one whole row in layers: backgrounds and texts, then the lines over them, then the expand
// box. Name and value stop a pixel above the row's bottom, where the separating line goes.
void CFVPropertyGrid::PaintRow(HDC dc, int index, const RECT& rect, bool focused) {
    const FVGridRow& row = m_rows[static_cast<size_t>(index)];
    const bool current = index == m_current;
    RECT margin{0, rect.top, kMargin, rect.bottom};
    FillRect(dc, &margin, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    bool canExpand = false;
    bool expanded = false;
    if (row.kind == kCategoryRow) {
        RECT band{kMargin, rect.top, rect.right, rect.bottom};
        FillRect(dc, &band, GetSysColorBrush(COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, m_boldFont ? m_boldFont : InspectorGuiFont());
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT text{kMargin + 2, rect.top, rect.right, rect.bottom};
        const CString name = RowName(row);
        DrawText(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (current && focused) {
            // DT_CALCRECT only measures and draws nothing. The focus frame then takes the width of
            // the text, while top and bottom are set from the row.
            RECT measured = text;
            DrawText(dc, name, -1, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            measured.top = rect.top + 1;
            measured.bottom = rect.bottom - 1;
            DrawFocusRect(dc, &measured);
        }
        SelectObject(dc, old);
        canExpand = true;
        expanded = m_categories[static_cast<size_t>(row.category)].expanded;
    } else {
        CFVPropertyItem& item = *row.item;
        const bool editorFocused = m_editor && GetFocus() == m_editor->Window();
        // The name stays highlighted while the row's editor has the focus, since to the user the
        // row is still the active one. Without focus in either place the current row only gets the
        // button colour.
        const bool highlighted = current && (focused || editorFocused);
        RECT name{kMargin, rect.top, m_split, rect.bottom - 1};
        FillRect(dc, &name,
                 GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT
                                  : current   ? COLOR_BTNFACE
                                              : COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(highlighted        ? COLOR_HIGHLIGHTTEXT
                                     : item.IsEnabled() ? COLOR_WINDOWTEXT
                                                        : COLOR_GRAYTEXT));
        RECT text{name.left + (row.kind == kSubItemRow ? 34 : 2), name.top, name.right,
                  name.bottom};
        DrawText(dc, RowName(row), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        RECT value{m_split + 1, rect.top, rect.right, rect.bottom - 1};
        FillRect(dc, &value, GetSysColorBrush(COLOR_WINDOW));
        // Elements with different values leave the cell empty, so no single element's value passes
        // for the value of all.
        if (item.ValuesAgree() && item.IsEnabled())
            item.DrawValue(dc, value, false, IsNativeUI());
        if (row.kind == kCompoundRow) {
            // When the values differ the box is drawn in grey, matching ToggleRow, which won't
            // open such a row.
            canExpand = item.ValuesAgree();
            expanded = item.IsExpanded();
        }
    }
    // The split line and the line under the row.
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, m_split, rect.top, nullptr);
    LineTo(dc, m_split, rect.bottom);
    MoveToEx(dc, kMargin, rect.bottom - 1, nullptr);
    LineTo(dc, rect.right, rect.bottom - 1);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    if (row.kind == kCategoryRow || row.kind == kCompoundRow) {
        // A box of 11 pixels with a sign of 7 at 96 dots per inch, odd on every screen.
        const int cx = kMargin / 2;
        const int cy = (rect.top + rect.bottom) / 2;
        const int half = gdi::ScaleForScreen(5);
        const int sign = gdi::ScaleForScreen(3);
        RECT box{cx - half, cy - half, cx + half + 1, cy + half + 1};
        HBRUSH frame = CreateSolidBrush(GetSysColor(canExpand ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
        FrameRect(dc, &box, frame);
        RECT minus{cx - sign, cy, cx + sign + 1, cy + 1};
        FillRect(dc, &minus, frame);
        if (!expanded) {
            RECT plus{cx, cy - sign, cx + 1, cy + sign + 1};
            FillRect(dc, &plus, frame);
        }
        DeleteObject(frame);
    }
}

void CFVPropertyGrid::OnPaint(const PAINTSTRUCT& paint) {
    HDC dc = paint.hdc;
    RECT client{0, 0, m_width, m_height};
    // WM_ERASEBKGND is answered without erasing, so the whole ground has to be filled here,
    // including the area below the last row.
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    RECT margin{0, 0, kMargin, m_height};
    FillRect(dc, &margin, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, InspectorGuiFont());
    const bool focused = GetFocus() == m_hWnd;
    // Only the rows on screen are painted.
    m_lastPainted = 0;
    // One more than the page, for the row cut off at the bottom. The loop then skips rows outside
    // the rectangle to be painted, and m_lastPainted counts those really drawn.
    const int last = std::min(static_cast<int>(m_rows.size()), m_scroll + PageRows() + 1);
    for (int i = m_scroll; i < last; ++i) {
        RECT rect{0, (i - m_scroll) * m_rowHeight, m_width, (i - m_scroll + 1) * m_rowHeight};
        RECT touched{};
        if (!IntersectRect(&touched, &rect, &paint.rcPaint))
            continue;
        PaintRow(dc, i, rect, focused);
        ++m_lastPainted;
    }
    SelectObject(dc, old);
}

void CFVPropertyGrid::OnMouseDown(int button, int, int x, int y) {
    if (button != FVReuse::kLeftMouseButton)
        return;
    // A click takes the focus to the grid unless the editor has it. In that case it stays there
    // for now, and the edit is ended by the split or row handling below.
    if (!m_editor || GetFocus() != m_editor->Window())
        SetFocus(m_hWnd);
    // With rows of 18, a scroll position of 3 and y = 40, this is 3 + 40 / 18 = row 5. The lower
    // limit of 1 avoids dividing by zero while no row height is known.
    const int index = m_scroll + y / std::max(1, m_rowHeight);
    const bool onRows = index >= 0 && index < static_cast<int>(m_rows.size());
    // The split line can be caught within 2 pixels on either side, but only beside existing rows.
    // OnSetCursor uses the same test for the sizing cursor, so the two have to be changed
    // together.
    if (onRows && x >= m_split - 2 && x <= m_split + 2) {
        if (!EndEdit(true))
            return;
        m_dragging = true;
        // With the mouse captured, moves and the release arrive even when the pointer leaves the
        // grid; otherwise the drag could stay on after the button is up.
        SetCapture(m_hWnd);
        return;
    }
    if (!onRows)
        return;
    if (!SetCurrentRow(index))
        return;
    if (x < kMargin) {
        ToggleRow(index);
        return;
    }
    // A click on the value goes on into the editor that SetCurrentRow has just opened, while a
    // click on the name leaves the focus with the grid for the arrow keys.
    if (x > m_split && m_editor)
        SetFocus(m_editor->Window());
}

void CFVPropertyGrid::OnMouseMove(int, int x, int) {
    if (!m_dragging)
        return;
    SetSplit(x, false);
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CFVPropertyGrid::OnMouseUp(int, int, int, int) {
    if (!m_dragging)
        return;
    m_dragging = false;
    ReleaseCapture();
}

void CFVPropertyGrid::OnSetCursor(int x, int y) {
    const int index = m_scroll + y / std::max(1, m_rowHeight);
    const bool onRows = index >= 0 && index < static_cast<int>(m_rows.size());
    const bool splitter = m_dragging || (onRows && x >= m_split - 2 && x <= m_split + 2);
    SetCursor(LoadCursor(nullptr, splitter ? IDC_SIZEWE : IDC_ARROW));
}

void CFVPropertyGrid::OnKeyDown(int shift, UINT key) {
    const int count = static_cast<int>(m_rows.size());
    // Null when no row is current. The expanded helper needs a row, so it is called only after
    // expandable, which is false for null.
    const auto* row =
        m_current >= 0 && m_current < count ? &m_rows[static_cast<size_t>(m_current)] : nullptr;
    auto expanded = [this](const FVGridRow& r) {
        return r.kind == kCategoryRow ? m_categories[static_cast<size_t>(r.category)].expanded
                                      : r.item->IsExpanded();
    };
    const bool expandable = row && (row->kind == kCategoryRow || row->kind == kCompoundRow);
    switch (key) {
    case VK_UP:
        SetCurrentRow(m_current < 0 ? 0 : m_current - 1);
        return;
    case VK_DOWN:
        SetCurrentRow(m_current < 0 ? 0 : m_current + 1);
        return;
    // Left first closes an open row and moves up only from one that is closed or can't be opened.
    // Right does the reverse.
    case VK_LEFT:
        if (expandable && expanded(*row))
            ToggleRow(m_current);
        else
            SetCurrentRow(m_current < 0 ? 0 : m_current - 1);
        return;
    case VK_RIGHT:
        if (expandable && !expanded(*row))
            ToggleRow(m_current);
        else
            SetCurrentRow(m_current < 0 ? 0 : m_current + 1);
        return;
    case VK_RETURN:
        if (expandable)
            ToggleRow(m_current);
        return;
    // Home, End and the page keys move the view only; the current row and its editor stay where
    // they are and may scroll out of sight. End passes the row count, which ScrollTo cuts to the
    // last position.
    case VK_HOME:
        ScrollTo(0);
        return;
    case VK_END:
        ScrollTo(count);
        return;
    case VK_PRIOR:
        ScrollTo(m_scroll - PageRows());
        return;
    case VK_NEXT:
        ScrollTo(m_scroll + PageRows());
        return;
    case VK_TAB: {
        // Tab goes on to the object list and Shift+Tab back to the toolbar. A pane made without
        // the list uses the toolbar for both.
        HWND target = (shift & FVReuse::kShiftKeyState) || !m_inspector.ObjectList()
                          ? m_inspector.Toolbar()
                          : m_inspector.ObjectList();
        if (target)
            SetFocus(target);
        return;
    }
    default:
        return;
    }
}

bool CFVPropertyGrid::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                           LRESULT* result) {
    switch (message) {
    case WM_GETDLGCODE:
        // The grid has nothing of its own for Escape to drop: it is the dialog's, which closes.
        *result = ui::AsksForEscape(lParam) ? 0 : DLGC_WANTALLKEYS;
        return true;
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_CTLCOLOREDIT:
        *result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
    case WM_SETFOCUS:
        InvalidateRow(m_current);
        // While DestroyEditor hands the focus back, no editor may open, or closing one would at
        // once bring up the next.
        if (!m_closing)
            ShowEditor();
        *result = 0;
        return true;
    case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(wParam);
        InvalidateRow(m_current);
        // The focus going to the editor, a child of the grid, is no reason to end the edit.
        if (!m_committing && !(to && IsChild(m_hWnd, to)))
            EndEdit(true);
        *result = 0;
        return true;
    }
    case WM_VSCROLL:
        switch (LOWORD(wParam)) {
        case SB_LINEUP:
            ScrollTo(m_scroll - 1);
            break;
        case SB_LINEDOWN:
            ScrollTo(m_scroll + 1);
            break;
        case SB_PAGEUP:
            ScrollTo(m_scroll - PageRows());
            break;
        case SB_PAGEDOWN:
            ScrollTo(m_scroll + PageRows());
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            ScrollTo(static_cast<short>(HIWORD(wParam)));
            break;
        default:
            break;
        }
        *result = 0;
        return true;
    case WM_MOUSEWHEEL:
        // The high word is signed and 120 for one notch, so a notch scrolls 3 rows; turning the
        // wheel away gives a positive number and moves towards the top.
        ScrollTo(m_scroll - static_cast<short>(HIWORD(wParam)) / 40);
        *result = 0;
        return true;
    default:
        return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
    }
}

// CFVInspector

CFVInspector::CFVInspector(CFVDesigner& designer) : m_designer(designer), m_grid(*this) {}

CFVInspector::~CFVInspector() {
    // The core is asked for first each time, since it can be gone before the pane. The pane leaves
    // the core's lists before its window and members go, so no notification reaches a
    // half-destroyed object.
    if (m_designer.CorePointer())
        m_designer.Core().RemoveTypingHolder(this);
    if (m_registered && m_designer.CorePointer())
        m_designer.Core().RemoveListener(this);
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    if (m_titleFont)
        DeleteObject(m_titleFont);
    // The toolbar only borrows its image list and doesn't free it, so the pane does so once the
    // window is gone.
    if (m_images)
        ImageList_Destroy(m_images);
}

// Only stores the choices. OnCreate reads them to decide which child windows exist and whether to
// listen to the core, so they have to be set before Create.
void CFVInspector::SetOptions(bool showObjectList, bool showDescription, bool registerListener) {
    m_showObjectList = showObjectList;
    m_showDescription = showDescription;
    m_registerListener = registerListener;
}

HWND CFVInspector::Create(HWND parent, bool clientEdge) {
    // Created without a size; OnSize lays out the children later. WS_EX_CONTROLPARENT lets a
    // dialog's keyboard navigation reach the windows inside the pane.
    return CFVPaneWindow::Create(parent, RECT{0, 0, 0, 0},
                                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
                                     WS_TABSTOP,
                                 WS_EX_CONTROLPARENT | (clientEdge ? WS_EX_CLIENTEDGE : 0));
}

void CFVInspector::OnCreate() {
    if (m_showObjectList) {
        // The height of 20 * 16 is that of the opened list, as usual for a drop-down box. CBS_SORT
        // makes the box choose each entry's place, so entries are found by their item data and not
        // by a fixed index.
        m_objectList = CreateWindowEx(0, "COMBOBOX", "",
                                      WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP |
                                          CBS_DROPDOWNLIST | CBS_SORT | CBS_DISABLENOSCROLL,
                                      0, 4, 100, 20 * 16, m_hWnd,
                                      reinterpret_cast<HMENU>(kObjectListId), nullptr, nullptr);
        SendMessage(m_objectList, WM_SETFONT, reinterpret_cast<WPARAM>(InspectorGuiFont()), TRUE);
    }
    m_toolbar = CreateWindowEx(0, TOOLBARCLASSNAME, "",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS |
                                   CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                               0, 0, 100, 24, m_hWnd, reinterpret_cast<HMENU>(kToolbarId), nullptr,
                               nullptr);
    // The toolbar has to know the size of the button structure before any buttons are added.
    SendMessage(m_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (HBITMAP bitmap = gdi::CreateBitmapFromImage(gdi::SketchStrip(
            2, kOrderPictureSide, gdi::ScreenSketchScale(), DrawOrderButtonPicture))) {
        const int side = gdi::ScaleForScreen(kOrderPictureSide);
        m_images = ImageList_Create(side, side, ILC_COLOR32, 2, 0);
        ImageList_Add(m_images, bitmap, nullptr);
        // The image list has copied the picture by now, so the bitmap can go. If none could be
        // made, the buttons simply stay without pictures.
        DeleteObject(bitmap);
        SendMessage(m_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    }
    TBBUTTON buttons[2];
    buttons[0].iBitmap = 0;
    buttons[0].idCommand = kAlphabeticalCommand;
    buttons[0].fsState = TBSTATE_ENABLED | TBSTATE_CHECKED;
    buttons[0].fsStyle = TBSTYLE_CHECKGROUP;
    buttons[1].iBitmap = 1;
    buttons[1].idCommand = kByCategoryCommand;
    buttons[1].fsStyle = TBSTYLE_CHECKGROUP;
    SendMessage(m_toolbar, TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(buttons));
    m_grid.Create(m_hWnd, RECT{0, 0, 0, 0},
                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL |
                      WS_TABSTOP,
                  WS_EX_CONTROLPARENT, kGridId);
    if (m_showDescription) {
        m_titleFont = InspectorFontOfWeight(600);
        m_descriptionTitle = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0,
                                            0, 0, m_hWnd, nullptr, nullptr, nullptr);
        SendMessage(m_descriptionTitle, WM_SETFONT, reinterpret_cast<WPARAM>(m_titleFont), TRUE);
        m_descriptionText = CreateWindowEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0,
                                           0, 0, m_hWnd, nullptr, nullptr, nullptr);
        SendMessage(m_descriptionText, WM_SETFONT, reinterpret_cast<WPARAM>(InspectorGuiFont()), TRUE);
    }
    if (m_registerListener && m_designer.CorePointer()) {
        m_designer.Core().AddListener(this, kAllNotifications);
        m_registered = true;
    }
    if (m_designer.CorePointer())
        m_designer.Core().AddTypingHolder(this);
    SetDescription(CString(), CString());
    // A pane made after the model lists its objects at once.
    FillObjectList();
}

void CFVInspector::OnDestroy() {
    // Leaves the holders before the edit is dropped, and the listeners after it. The text is
    // dropped and not committed: a window being destroyed is no place to ask the user about a
    // refused value.
    if (m_designer.CorePointer())
        m_designer.Core().RemoveTypingHolder(this);
    m_grid.EndEdit(false);
    if (m_registered && m_designer.CorePointer())
        m_designer.Core().RemoveListener(this);
    m_registered = false;
}

// Stacks list, toolbar, grid and description from the top. At normal scale with a box 21 high the
// toolbar starts at 4 + 21 + 2 = 27 and ends at 51. In a height of 400 the grid then runs from 53
// to 344 and the description starts at 352.
void CFVInspector::OnSize(int cx, int cy) {
    int top = 0;
    if (m_objectList) {
        MoveWindow(m_objectList, 0, 4, cx, 20 * 16, TRUE);
        RECT combo{};
        GetWindowRect(m_objectList, &combo);
        // The box's current height is measured, as the font decides it, but counted as at most 24
        // scaled pixels, so that an opened list can't push the toolbar down.
        top = 4 + std::min<int>(combo.bottom - combo.top, gdi::ScaleForScreen(24)) + 2;
        PostMessage(m_hWnd, kInvalidatePane, 0, 0);
    }
    // The toolbar's row and the description's box, at the screen's scale.
    const int toolbar = gdi::ScaleForScreen(24);
    const int description = gdi::ScaleForScreen(48);
    MoveWindow(m_toolbar, 0, top, cx, toolbar, TRUE);
    top += toolbar;
    if (m_showDescription) {
        MoveWindow(m_grid.m_hWnd, 2, top + 2, std::max(0, cx - 4),
                   std::max(0, cy - description - 8 - top - 2), TRUE);
        HDC dc = GetDC(m_hWnd);
        HGDIOBJ old = SelectObject(dc, m_titleFont);
        SIZE extent{};
        GetTextExtentPoint32(dc, "Title", 5, &extent);
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
        const int titleHeight = extent.cy + 2;
        MoveWindow(m_descriptionTitle, 2, cy - description, std::max(0, cx - 4), titleHeight,
                   TRUE);
        MoveWindow(m_descriptionText, 2, cy - description + titleHeight, std::max(0, cx - 4),
                   std::max(0, description - titleHeight - 4), TRUE);
    } else {
        MoveWindow(m_grid.m_hWnd, 0, top, cx, std::max(0, cy - top), TRUE);
    }
}

void CFVInspector::OnPaint(const PAINTSTRUCT& paint) {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    FillRect(paint.hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // The edge is drawn by the pane around the child, 2 pixels outside it, so it falls into the
    // gap that OnSize leaves. The window's screen rectangle is turned into pane coordinates as two
    // points.
    auto sunken = [&](HWND window, int extra) {
        if (!window)
            return;
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        InflateRect(&rect, 2, 2 + extra);
        DrawEdge(paint.hdc, &rect, BDR_SUNKENOUTER, BF_RECT);
    };
    sunken(m_grid.m_hWnd, 0);
    if (m_showDescription && m_descriptionTitle) {
        RECT rect{0, client.bottom - 50, client.right, client.bottom - 2};
        DrawEdge(paint.hdc, &rect, BDR_SUNKENOUTER, BF_RECT);
    }
}

bool CFVInspector::ProcessWindowMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                        LRESULT* result) {
    switch (message) {
    case kInvalidatePane:
        InvalidateRect(m_hWnd, nullptr, TRUE);
        *result = 0;
        return true;
    case WM_ERASEBKGND:
        *result = 1;
        return true;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == kAlphabeticalCommand || id == kByCategoryCommand) {
            m_grid.SetOrderByCategory(id == kByCategoryCommand);
            *result = 0;
            return true;
        }
        if (id == kObjectListId && HIWORD(wParam) == CBN_SELCHANGE) {
            const int index = static_cast<int>(SendMessage(m_objectList, CB_GETCURSEL, 0, 0));
            auto* element = reinterpret_cast<CFVDesignElement*>(
                SendMessage(m_objectList, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
            // The pending edit has to be committed before another element is selected. If that is
            // refused, or there is no valid entry, the list is set back to the element still
            // inspected.
            if (index >= 0 && element && CommitEdit(true))
                element->Select(false);
            else
                SelectObjectListEntry();
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_GETDISPINFO) {
            auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
            const char* text = header->idFrom == kAlphabeticalCommand ? "按字母顺序"
                               : header->idFrom == kByCategoryCommand ? "按类别顺序"
                                                                      : "";
            // Both texts are far shorter than the buffer and the rest is filled with zeros, so the
            // text ends properly. Pointing at the structure's own buffer means nothing has to
            // outlive this message.
            std::strncpy(info->szText, text, sizeof(info->szText) - 1);
            info->lpszText = info->szText;
            *result = 0;
            return true;
        }
        return false;
    }
    case WM_CONTEXTMENU: {
        if (!m_designer.IsOnlyLayout())
            m_designer.Core().TrackContextMenu(static_cast<short>(LOWORD(lParam)),
                                               static_cast<short>(HIWORD(lParam)));
        m_designer.FireEvent(DISPID_FVDESIGNER_INSPECTORCONTEXTMENU);
        *result = 0;
        return true;
    }
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            // Tab on the pane itself goes nowhere: the grid moves the focus on, the pane beeps.
            MessageBeep(0);
            *result = 0;
            return true;
        }
        return false;
    default:
        return CFVPaneWindow::ProcessWindowMessage(message, wParam, lParam, result);
    }
}

void CFVInspector::SetDescription(const CString& title, const CString& text) {
    if (m_descriptionTitle)
        SetWindowText(m_descriptionTitle, title.c_str());
    if (m_descriptionText)
        SetWindowText(m_descriptionText, text.c_str());
}

void CFVInspector::SetObjects(const FVElementList& elements) {
    // Must come before the list is replaced: the commit asks Objects() for its targets and would
    // otherwise write the old text into the new elements.
    EndEditOfElements();
    m_elements = elements;
    m_staleInBatch = false;
    Refresh();
}

void CFVInspector::EndEditOfElements() {
    // A pending edit belongs to the elements it was typed for: committed, else dropped.
    if (m_grid.HasRefusedEdit() || !m_grid.EndEdit(true))
        m_grid.EndEdit(false);
}

const FVElementList& CFVInspector::Objects() const {
    // After TakeSelection has put off its work, m_elements is empty and the core's selection
    // answers in its place, until SetObjects clears the flag.
    return m_staleInBatch ? m_designer.Core().Selection().Elements() : m_elements;
}

void CFVInspector::SetObject(CFVDesignElement* element) {
    SetObjects(element ? FVElementList{element} : FVElementList{});
}

void CFVInspector::Refresh() {
    // Rebuilding rows in the middle of a commit would take away the item and editor in use. The
    // grid notes the wish and calls back here when the commit is over.
    if (m_grid.IsCommitting()) {
        m_grid.DeferRefresh();
        return;
    }
    m_grid.Refresh();
    SelectObjectListEntry();
}

void CFVInspector::SelectObjectListEntry() {
    if (!m_objectList)
        return;
    // Several elements or none leave -1, which clears the box's choice. Setting it from code sends
    // no CBN_SELCHANGE, so this doesn't select the element again.
    int selected = -1;
    if (m_elements.size() == 1) {
        const int count = static_cast<int>(SendMessage(m_objectList, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (reinterpret_cast<CFVDesignElement*>(SendMessage(
                    m_objectList, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == m_elements.front())
                selected = i;
    }
    SendMessage(m_objectList, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// Has two ways of working. While FillObjectList gathers, the entry goes into its vector and -1 is
// returned; otherwise it goes straight into the sorted box and its index is returned. An element
// named Text1 of type Label reads "Text1:Label", an unnamed one just "Label".
int CFVInspector::AddObject(CFVDesignElement* element) {
    if (!m_objectList || !element)
        return -1;
    const CString name = element->GetName();
    CString text = name.IsEmpty() ? element->GetTypeName() : name + ":" + element->GetTypeName();
    if (m_filling) {
        m_filling->push_back(ObjectListEntry{std::move(text), element});
        return -1;
    }
    return AddObjectListEntry(text, element);
}

int CFVInspector::AddObjectListEntry(const CString& text, CFVDesignElement* element) {
    const int index = static_cast<int>(
        SendMessage(m_objectList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
    // Negative results are errors, so no item data is set for them. The index is where the box
    // sorted the text in, not necessarily the end, and holds only until the next entry is added or
    // removed.
    if (index >= 0)
        SendMessage(m_objectList, CB_SETITEMDATA, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(element));
    return index;
}

bool CFVInspector::CommitEdit(bool commit) {
    // Without a window there can be no editor, which counts as nothing pending.
    if (!m_hWnd)
        return true;
    return m_grid.EndEdit(commit);
}

void CFVInspector::FillObjectList() {
    if (!m_objectList)
        return;
    SendMessage(m_objectList, CB_RESETCONTENT, 0, 0);
    if (CFVReportDesign* root = m_designer.Root()) {
        // The entries are gathered first and handed to the sorted list in its own order, so
        // that each one lands at its end instead of moving the entries after it.
        std::vector<ObjectListEntry> entries;
        // Points to a local vector, so it has to be reset before this block ends. Until then each
        // AddObject call, also those made while the root adds its children, lands in that vector.
        m_filling = &entries;
        AddObject(root);
        m_designer.SetObjectListFiller(this);
        root->AddInspectorChildren();
        m_designer.SetObjectListFiller(nullptr);
        m_filling = nullptr;
        std::stable_sort(entries.begin(), entries.end(),
                         [](const ObjectListEntry& a, const ObjectListEntry& b) {
                             return ObjectListOrderLess(a.text, b.text);
                         });
        SendMessage(m_objectList, CB_INITSTORAGE, entries.size(), 0);
        for (const ObjectListEntry& entry : entries)
            AddObjectListEntry(entry.text, entry.element);
    }
    SelectObjectListEntry();
}

void CFVInspector::TakeSelection() {
    // Inside a batch (a paste selects its boxes one by one, its undo deselects them) the
    // designer's own Inspector inspects the selection as it stands without copying it at each
    // step, and its rows wait for the batch's end, which announces the selection once more. An
    // Inspector inside a dialog is given its elements by the dialog and shows them at once.
    if (m_designer.Inspector() == this && m_designer.Core().InNotificationBatch()) {
        // The edit ends before the flag below is set. With the flag on, Objects() gives the new
        // selection, and the pending text would be committed to elements it wasn't typed for.
        EndEditOfElements();
        m_elements.clear();
        m_staleInBatch = true;
        return;
    }
    SetObjects(m_designer.Core().Selection().Elements());
}

void CFVInspector::OnSelectionChanged() {
    TakeSelection();
}

void CFVInspector::OnValuesChanged() {
    // During a postponed batch the rows still belong to the earlier elements, so loading values
    // into them is pointless; the selection announced at the batch's end brings everything up to
    // date.
    if (m_staleInBatch)
        return;
    m_grid.ReloadValues();
}

void CFVInspector::OnPropertiesChanged() {
    if (m_staleInBatch)
        return;
    Refresh();
}

void CFVInspector::OnChildrenChanged() {
    FillObjectList();
}

void CFVInspector::OnModelReloaded() {
    // The elements are gone: the pending edit with them.
    m_grid.EndEdit(false);
    // Emptied before the list is filled, because filling ends by looking up the inspected element.
    m_elements.clear();
    FillObjectList();
    // The new elements may have the same common class code as the old ones. Without forgetting it,
    // Refresh would keep the old rows with their scroll position and expansion instead of building
    // them afresh.
    m_grid.ForgetCommonCode();
    TakeSelection();
}

void CFVInspector::OnTextChanged() {
    if (!m_objectList)
        return;
    CFVDesignElement* subject = m_designer.Core().NotificationSubject();
    const int count = static_cast<int>(SendMessage(m_objectList, CB_GETCOUNT, 0, 0));
    const int selected = static_cast<int>(SendMessage(m_objectList, CB_GETCURSEL, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (reinterpret_cast<CFVDesignElement*>(
                SendMessage(m_objectList, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) != subject)
            continue;
        // The box doesn't sort an entry again when its text changes, so it is removed and added
        // under the new name. Its index may differ afterwards, and removal loses the choice, hence
        // the selection by the new index. The loop has to end here, as the count no longer fits
        // its positions.
        SendMessage(m_objectList, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
        const int index = AddObject(subject);
        if (i == selected)
            SendMessage(m_objectList, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        return;
    }
}

// Remembers the focus when the window is deactivated and puts it back on the next activation: to
// the same window if it was the grid or inside it, else to the grid. An activation without an
// earlier deactivation changes nothing. True means that the focus has been set here.
bool CFVEmbeddedInspectorFocus::OnActivate(bool active, HWND grid) {
    if (!active) {
        m_deactivated = true;
        m_focusBefore = GetFocus();
        return false;
    }
    if (!m_deactivated || !grid)
        return false;
    m_deactivated = false;
    // The remembered window may be an in-place editor destroyed in the meantime, so it is checked
    // for existence before it gets the focus.
    const bool inInspector = m_focusBefore && IsWindow(m_focusBefore) &&
                             (m_focusBefore == grid || IsChild(grid, m_focusBefore));
    SetFocus(inInspector ? m_focusBefore : grid);
    return true;
}

} // namespace fvdes
