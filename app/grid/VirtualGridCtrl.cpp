// The virtual grid's object model, set-up, refresh sequences, geometry, scrolling and cell
// queries. Painting is in VirtualGridPaint.cpp, mouse, keyboard, editing and the clipboard in
// VirtualGridInput.cpp.
#include "app/grid/VirtualGrid.h"

#include "app/grid/TitleTip.h"
#include "app/grid/VirtualGridDropTarget.h"
#include "app/grid/VirtualGridEditor.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/ImageList.h"
#include "platform/ui/Controls/ScrollBar.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Keeps the grid's columns, header sections, row settings and fixed band in step with its window,
// and turns them into pixel positions. Setters that affect the layout report to the grid, whose
// refresh sequences recompute in a set order: column edges, fixed count, header layout, scroll
// bars, visible range, cursor, editor, repaint. Geometry and hit tests then work from the column
// widths, the row height, the top row and the horizontal position. Cell contents are not kept
// here: a query puts a default into a notification record, sends it to the parent window and
// returns what the parent left in it.
IMPLEMENT_DYNAMIC(CGridColumn, CObject)
IMPLEMENT_DYNAMIC(CGridHeaderSection, CObject)

namespace {

// One pointer for the whole process, so at most one grid is the drag source at a time. It does not
// own the grid; the destructor clears it when it points at the dying grid, so that GetDragSource
// does not return a dangling pointer.
CVirtualGridCtrl* g_dragSource = nullptr;

// Limits a 64-bit coordinate to half the int range, so that callers can still add a width or
// subtract two results without overflow. A row top of 3000000000 becomes 1073741823.
int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN / 2, INT_MAX / 2));
}

// Runs for each grid constructed, so it returns at once when the class is already registered.
void RegisterGridClass() {
    WNDCLASS info;
    if (GetClassInfo(nullptr, CVirtualGridCtrl::kClassName, &info))
        return;
    info.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_GLOBALCLASS;
    info.lpfnWndProc = ::DefWindowProc;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(5));
    info.lpszClassName = CVirtualGridCtrl::kClassName;
    // A failed registration still counts as success if the class can be found afterwards, as when
    // it was registered between the two calls.
    if (!RegisterClass(&info) && !GetClassInfo(nullptr, CVirtualGridCtrl::kClassName, &info))
        throw std::runtime_error("can not register the CVirtualGridCtrl window class");
}

} // namespace

// ---- Columns -------------------------------------------------------------------------------

CGridColumn::CGridColumn(CGridColumns* owner) : m_pOwner(owner) {}

// The upper bound is at least the minimum because std::clamp is undefined when its low bound
// exceeds its high one. An unchanged width returns early, which spares a full grid refresh.
void CGridColumn::SetWidth(int width) {
    width = std::clamp(width, m_nMinWidth, std::max(m_nMinWidth, m_nMaxWidth));
    if (width == m_nWidth)
        return;
    m_nWidth = width;
    Changed(TRUE);
}

// The maximum is raised first so that the range stays valid when the width is re-applied. With a
// maximum of 40, a new minimum of 50 makes the maximum 50 and widens a column of 30 to 50.
void CGridColumn::SetMinWidth(int width) {
    m_nMinWidth = std::clamp(width, 0, 10000);
    if (m_nMaxWidth < m_nMinWidth)
        m_nMaxWidth = m_nMinWidth;
    SetWidth(m_nWidth);
}

// The minimum wins: with a minimum of 50, asking for a maximum of 30 stores 50. Re-applying the
// width narrows a column that is now too wide.
void CGridColumn::SetMaxWidth(int width) {
    m_nMaxWidth = std::clamp(width, m_nMinWidth, 10000);
    SetWidth(m_nWidth);
}

void CGridColumn::SetVisible(BOOL visible) {
    // A BOOL may hold any nonzero value, so it is reduced to TRUE or FALSE before comparing;
    // otherwise passing 2 would count as a change from TRUE.
    visible = visible ? TRUE : FALSE;
    if (visible == m_bVisible)
        return;
    m_bVisible = visible;
    Changed(TRUE);
}

void CGridColumn::SetReadOnly(BOOL readOnly) {
    readOnly = readOnly ? TRUE : FALSE;
    if (readOnly == m_bReadOnly)
        return;
    m_bReadOnly = readOnly;
    if (!readOnly)
        Changed(FALSE);
}

void CGridColumn::SetSpare(int value) {
    if (value == m_nSpare)
        return;
    m_nSpare = value;
    Changed(FALSE);
}

void CGridColumn::SetEditStyle(int style) {
    if (style == m_nEditStyle)
        return;
    m_nEditStyle = style;
    Changed(FALSE);
}

void CGridColumn::SetFieldName(const CString& name) {
    if (name == m_strFieldName)
        return;
    m_strFieldName = name;
    Changed(FALSE);
}

void CGridColumn::SetCaption(const CString& caption) {
    if (caption == m_strCaption)
        return;
    m_strCaption = caption;
    Changed(FALSE);
}

void CGridColumn::SetCheckBox(BOOL checkBox) {
    checkBox = checkBox ? TRUE : FALSE;
    if (checkBox == m_bCheckBox)
        return;
    m_bCheckBox = checkBox;
    Changed(FALSE);
}

void CGridColumn::SetAlignment(int alignment) {
    if (alignment == m_nAlignment)
        return;
    m_nAlignment = alignment;
    Changed(FALSE);
}

void CGridColumn::SetMultiLine(BOOL multiLine) {
    if ((multiLine != FALSE) == (m_bMultiLine != FALSE))
        return;
    m_bMultiLine = multiLine ? TRUE : FALSE;
    Changed(FALSE);
}

void CGridColumn::SetWordWrap(BOOL wordWrap) {
    if ((wordWrap != FALSE) == (m_bWordWrap != FALSE))
        return;
    m_bWordWrap = wordWrap ? TRUE : FALSE;
    Changed(FALSE);
}

// No refresh follows, because CellPickList reads the list anew for each query.
void CGridColumn::SetPickList(const CStringArray& list) {
    m_pickList.Copy(list);
}

// A column without an owner keeps its new value but refreshes nothing.
void CGridColumn::Changed(BOOL resize) {
    if (m_pOwner)
        m_pOwner->Update(this, resize);
}

// Returns null once the column limit is reached, so callers must check. The grid is told only
// after the column is in the list, because the header and the column edges are rebuilt from that
// list.
CGridColumn* CGridColumns::Add() {
    if (GetCount() >= CVirtualGridCtrl::kMaxColumns)
        return nullptr;
    CGridColumn* column = Append(std::make_unique<CGridColumn>(this));
    if (m_pGrid)
        m_pGrid->ColumnsChanged();
    return column;
}

// Both arguments are ignored: a caption change costs the same full refresh as a width change.
void CGridColumns::Update(CGridColumn*, BOOL) {
    if (m_pGrid)
        m_pGrid->ColumnsChanged();
}

// ---- Header ----------------------------------------------------------------------------------

CGridHeaderSection::CGridHeaderSection(CGridHeaderSections* owner) : m_pOwner(owner) {
    SetRectEmpty(&m_rcBounds);
    // The child list gets this section as its parent and the same header as the owner's list.
    // GetParent, GetLevel and GetHeader all rely on these links; a null parent marks the top
    // level.
    m_pSections = std::make_unique<CGridHeaderSections>(owner ? owner->GetHeader() : nullptr, this);
}

CGridHeaderSection::~CGridHeaderSection() = default;

CGridHeader* CGridHeaderSection::GetHeader() const {
    return m_pOwner ? m_pOwner->GetHeader() : nullptr;
}

CGridHeaderSection* CGridHeaderSection::GetParent() const {
    return m_pOwner ? m_pOwner->GetParent() : nullptr;
}

// Being a leaf depends only on the current child count, so a group that loses its last child
// becomes a leaf and takes a column index at the next layout.
BOOL CGridHeaderSection::IsLeaf() const {
    return m_pSections->GetCount() == 0;
}

int CGridHeaderSection::GetLevel() const {
    int level = 0;
    for (const CGridHeaderSection* parent = GetParent(); parent; parent = parent->GetParent())
        ++level;
    return level;
}

int CGridHeaderSection::GetIndex() const {
    if (!m_pOwner)
        return -1;
    for (int i = 0; i < m_pOwner->GetCount(); ++i)
        if (m_pOwner->GetItem(i) == this)
            return i;
    return -1;
}

// Assigned by LayOut, so it is current only after UpdateSectionsBounds. For a group it is the
// index of the last leaf beneath it.
int CGridHeaderSection::GetColumnIndex() const {
    return m_nColumnIndex;
}

// This width counts only for a leaf that matches no grid column. GetWidth otherwise prefers the
// column's width, and a group adds up its children.
void CGridHeaderSection::SetWidth(int width) {
    m_nWidth = std::clamp(width, 0, 10000);
}

int CGridHeaderSection::GetWidth() const {
    if (IsLeaf()) {
        CGridHeader* header = GetHeader();
        CVirtualGridCtrl* grid = header ? header->GetGrid() : nullptr;
        if (grid && m_nColumnIndex >= 0 && m_nColumnIndex < grid->GetColumns()->GetCount())
            return grid->GetColumn(m_nColumnIndex)->GetWidth();
        return m_nWidth;
    }
    int width = 0;
    for (int i = 0; i < m_pSections->GetCount(); ++i)
        width += m_pSections->GetItem(i)->GetWidth();
    return width;
}

CGridHeaderSection* CGridHeaderSections::Add() {
    return Append(std::make_unique<CGridHeaderSection>(this));
}

void CGridHeaderSections::Delete(int index) {
    if (index >= 0 && index < GetCount())
        Remove(index);
}

CGridHeader::CGridHeader(CVirtualGridCtrl* grid)
    : m_pGrid(grid), m_pSections(std::make_unique<CGridHeaderSections>(this, nullptr)),
      m_color(GetSysColor(COLOR_BTNFACE)) {}

CGridHeader::~CGridHeader() = default;

namespace {

// Only a section with children adds a level: a flat header gives 0, and a group holding plain
// leaves gives 1.
int DeepestLevel(const CGridHeaderSections* sections, int level) {
    int deepest = level;
    for (int i = 0; i < sections->GetCount(); ++i) {
        const CGridHeaderSections* children = sections->GetItem(i)->GetSections();
        if (children->GetCount() > 0)
            deepest = std::max(deepest, DeepestLevel(children, level + 1));
    }
    return deepest;
}

// Visits the leaves from right to left, going down into groups.
template <class Visit> void ForEachLeafLastFirst(CGridHeaderSections* sections, Visit visit) {
    for (int i = sections->GetCount() - 1; i >= 0; --i) {
        CGridHeaderSection* section = sections->GetItem(i);
        if (section->IsLeaf())
            visit(section);
        else
            ForEachLeafLastFirst(section->GetSections(), visit);
    }
}

// Deletes, depth first, every leaf beyond the last column; a group that loses all its children
// stays.
void DeleteLeavesBeyond(CGridHeaderSections* sections, int lastColumn) {
    // Going backwards keeps the remaining indexes valid after a deletion. A group emptied by the
    // recursive call is not tested again in this pass.
    for (int i = sections->GetCount() - 1; i >= 0; --i) {
        CGridHeaderSection* section = sections->GetItem(i);
        if (!section->IsLeaf())
            DeleteLeavesBeyond(section->GetSections(), lastColumn);
        else if (section->GetColumnIndex() > lastColumn)
            sections->Delete(i);
    }
}

} // namespace

int CGridHeader::GetMaxLevel() const {
    return DeepestLevel(m_pSections.get(), 0);
}

// One band per level: with sections 20 high, a flat header is 20 high and one with a single layer
// of groups is 40.
int CGridHeader::GetHeight() const {
    return (GetMaxLevel() + 1) * m_nSectionHeight;
}

// Derives the height from the grid's font and the image list. A font 13 high gives 17, images 16
// high raise that to 18, and with both the line colour and the flat look off the result is 20.
// Without a grid or a window, the screen's device context serves for measuring.
int CGridHeader::ComputedSectionHeight() const {
    HDC dc = GetDC(m_pGrid ? m_pGrid->m_hWnd : nullptr);
    HGDIOBJ old = SelectObject(dc, m_pGrid ? m_pGrid->GetFont() : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    // The old font goes back before the release, since a device context must not be released with
    // a foreign object selected in it.
    SelectObject(dc, old);
    ReleaseDC(m_pGrid ? m_pGrid->m_hWnd : nullptr, dc);
    int height = metrics.tmHeight + 4;
    if (m_hImages) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(m_hImages, &cx, &cy);
        height = std::max(height, cy + 2);
    }
    if (!m_bGridColor)
        ++height;
    if (!m_bFlat)
        ++height;
    return height;
}

// With automatic height on, the argument is replaced by the computed height, so callers may pass
// anything to trigger a new measurement.
void CGridHeader::SetSectionHeight(int height) {
    if (m_bAutoHeight)
        height = ComputedSectionHeight();
    height = std::clamp(height, 0, 1000);
    if (height == m_nSectionHeight)
        return;
    m_nSectionHeight = height;
    // Changed does nothing without a grid, so the rectangles are laid out here to be right in that
    // case too.
    UpdateSectionsBounds();
    Changed();
}

// Turning it off keeps the last computed height until a new one is set.
void CGridHeader::SetAutoHeight(BOOL autoHeight) {
    m_bAutoHeight = autoHeight;
    if (autoHeight)
        SetSectionHeight(m_nSectionHeight);
}

// Captions and alignments are copied at once only if the sections are already synchronized.
// Turning this off leaves the captions copied earlier in place.
void CGridHeader::SetFullSynchronizing(BOOL copyCaptions) {
    m_bFullSynchronizing = copyCaptions;
    if (m_bSynchronized)
        SynchronizeSections();
}

// Turning this off does not clear m_bSynchronized, so one more column change still synchronizes
// the sections before RefreshHeader stops following.
void CGridHeader::SetAutoSynchronize(BOOL keepFollowing) {
    m_bAutoSynchronize = keepFollowing;
    if (keepFollowing)
        SynchronizeSections();
}

void CGridHeader::SetFlat(BOOL flat) {
    m_bFlat = flat;
    Changed();
}

void CGridHeader::Changed() {
    if (m_pGrid)
        m_pGrid->HeaderChanged();
}

void CGridHeader::SetGridColor(BOOL useLineColor) {
    m_bGridColor = useLineColor;
    Changed();
}

void CGridHeader::SetColor(COLORREF color) {
    m_color = color;
    if (m_pGrid && m_pGrid->m_hWnd)
        InvalidateRect(m_pGrid->m_hWnd, nullptr, FALSE);
}

void CGridHeader::SetImages(HIMAGELIST images) {
    m_hImages = images;
    Changed();
}

// Matches the leaves to the grid's columns while keeping existing groups. The first layout
// renumbers the sections, because the comparison below relies on the column index of the last
// top-level section.
void CGridHeader::SynchronizeSections() {
    UpdateSectionsBounds();
    if (!m_pGrid)
        return;
    CGridColumns* columns = m_pGrid->GetColumns();
    const int lastColumn = columns->GetLastIndex();
    if (m_pSections->GetCount() > 0) {
        const int last = m_pSections->GetItem(m_pSections->GetLastIndex())->GetColumnIndex();
        // Missing columns become new top-level leaves at the right end. If the sections reach
        // column 2 and the last column is 4, leaves for columns 3 and 4 are added.
        if (last < lastColumn) {
            for (int col = last + 1; col <= lastColumn; ++col)
                m_pSections->Add()->m_nWidth = columns->GetItem(col)->GetWidth();
        } else if (last > lastColumn) {
            DeleteLeavesBeyond(m_pSections.get(), lastColumn);
        }
        // New leaves get their column index only in a layout, and the walk below looks up columns
        // by that index.
        UpdateSectionsBounds();
        ForEachLeafLastFirst(m_pSections.get(), [&](CGridHeaderSection* leaf) {
            CGridColumn* column = columns->GetItem(leaf->GetColumnIndex());
            // A leaf that has no column keeps its own width and caption.
            if (!column)
                return;
            leaf->m_nWidth = column->GetWidth();
            if (m_bFullSynchronizing) {
                leaf->m_strCaption = column->GetCaption();
                leaf->m_nAlignment = column->GetAlignment();
            }
        });
    } else {
        // An empty header is built flat, one leaf per column. Captions and alignments are copied
        // here even when full synchronizing is off.
        for (int col = 0; col <= lastColumn; ++col) {
            CGridColumn* column = columns->GetItem(col);
            CGridHeaderSection* section = m_pSections->Add();
            section->m_strCaption = column->GetCaption();
            section->m_nAlignment = column->GetAlignment();
            section->m_nWidth = column->GetWidth();
        }
    }
    // Sections created in the branch above have neither an index nor a rectangle until this
    // layout.
    UpdateSectionsBounds();
    m_bSynchronized = TRUE;
}

// Lays out the sections from x, a group one section high with its children below; returns the
// right edge. Leaves take the next column indexes.
int CGridHeader::LayOut(CGridHeaderSections* sections, int x, int top, int bottom,
                        int sectionHeight, int& nextColumn) {
    // For sections 20 high, take a group over columns 50 and 30 wide, followed by a single leaf of
    // 40. The group gets {0, 0, 80, 20}, its children {0, 20, 50, 40} and {50, 20, 80, 40}, and
    // the single leaf {80, 0, 120, 40}, since a leaf stretches down to the bottom.
    for (int i = 0; i < sections->GetCount(); ++i) {
        CGridHeaderSection* section = sections->GetItem(i);
        const int left = x;
        if (section->IsLeaf()) {
            // The index must be set before GetWidth is called, because GetWidth uses it to find
            // the grid column.
            section->m_nColumnIndex = nextColumn++;
            x += section->GetWidth();
            section->m_rcBounds = RECT{left, top, x, bottom};
            continue;
        }
        x = LayOut(section->GetSections(), x, top + sectionHeight, bottom, sectionHeight,
                   nextColumn);
        // The children have advanced nextColumn past themselves, so one less is the group's last
        // column.
        section->m_nColumnIndex = nextColumn - 1;
        section->m_rcBounds = RECT{left, top, x, top + sectionHeight};
    }
    return x;
}

// Renumbers and places the whole tree from column 0. The rectangles do not include the horizontal
// scroll position, so code that uses them on screen must account for it.
void CGridHeader::UpdateSectionsBounds() {
    int left = 0;
    if (m_pGrid && m_pGrid->m_hWnd) {
        RECT client;
        GetClientRect(m_pGrid->m_hWnd, &client);
        left = client.left;
    }
    int nextColumn = 0;
    LayOut(m_pSections.get(), left, 0, GetHeight(), m_nSectionHeight, nextColumn);
}

// ---- Rows and fixed columns ------------------------------------------------------------------

int CGridRows::GetMaxCount() const {
    // Keeps the row count times the height within an int. A height of 20 allows 107374180 rows,
    // which is 2147483600 pixels. A height below 1 is handled apart to avoid dividing by zero.
    if (m_nHeight < 1)
        return 2147483645;
    return 2147483645 / m_nHeight - 2;
}

void CGridRows::SetCount(int count) {
    count = std::clamp(count, 0, GetMaxCount());
    if (count == m_nCount)
        return;
    m_nCount = count;
    if (m_pGrid)
        m_pGrid->RowsChanged();
}

// Has no effect while the height is automatic.
void CGridRows::SetHeight(int height) {
    if (m_bAutoHeight)
        return;
    height = std::clamp(height, 0, 10000);
    if (height == m_nHeight)
        return;
    m_nHeight = height;
    // A greater height lowers the largest possible count, so raising the height can cut the number
    // of rows.
    m_nCount = std::clamp(m_nCount, 0, GetMaxCount());
    if (m_pGrid)
        m_pGrid->RowsChanged();
}

// Turning it on measures the height at once through FixedChanged; turning it off keeps the current
// height.
void CGridRows::SetAutoHeight(BOOL autoHeight) {
    m_bAutoHeight = autoHeight;
    if (autoHeight && m_pGrid)
        m_pGrid->FixedChanged();
}

CGridFixedColumns::CGridFixedColumns(CVirtualGridCtrl* grid)
    : m_pGrid(grid), m_color(GetSysColor(COLOR_BTNFACE)) {}

// At least one column must stay scrollable, so 5 fixed columns out of 3 become 2. Without columns
// the count is 0, hence columns have to be added before the fixed count is set.
void CGridFixedColumns::SetCount(int count) {
    const int columns = m_pGrid ? m_pGrid->GetColumns()->GetCount() : 0;
    count = std::clamp(count, 0, std::max(0, columns - 1));
    if (count == m_nCount)
        return;
    m_nCount = count;
    if (m_pGrid)
        m_pGrid->FixedChanged();
}

void CGridFixedColumns::SetColor(COLORREF color) {
    m_color = color;
    if (m_pGrid && m_pGrid->m_hWnd)
        InvalidateRect(m_pGrid->m_hWnd, nullptr, FALSE);
}

void CGridFixedColumns::SetGridColor(BOOL followGrid) {
    m_bGridColor = followGrid;
    if (m_pGrid && m_pGrid->m_hWnd)
        InvalidateRect(m_pGrid->m_hWnd, nullptr, FALSE);
}

// Goes through the full refresh because the flat setting also shifts the default text and image
// offsets in the cells.
void CGridFixedColumns::SetFlat(BOOL flat) {
    m_bFlat = flat;
    if (m_pGrid)
        m_pGrid->FixedChanged();
}

// ---- The grid: life cycle --------------------------------------------------------------------

CVirtualGridCtrl::CVirtualGridCtrl()
    : m_pHeader(std::make_unique<CGridHeader>(this)),
      m_pColumns(std::make_unique<CGridColumns>(this)),
      m_pRows(std::make_unique<CGridRows>(this)),
      m_pFixed(std::make_unique<CGridFixedColumns>(this)),
      m_pTitleTip(std::make_unique<CVirtualGridTitleTip>()) {
    RegisterGridClass();
    m_pDropTarget.reset(new CVirtualGridDropTarget(this));
    // This reference belongs to the grid and is given back by Release in the destructor.
    m_pDropTarget->AddRef();
    UINT lines = 3;
    // If the system setting cannot be read, m_nWheelLines keeps its initial value.
    if (SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        m_nWheelLines = static_cast<int>(lines);
    m_notify.hdr.code = 0;
}

CVirtualGridCtrl::~CVirtualGridCtrl() {
    if (g_dragSource == this)
        g_dragSource = nullptr;
    // Destroying the window still sends it messages, so it goes first, while the editor, the title
    // tip and the other members exist. The font is deleted only once no window uses it.
    DestroyWindow();
    m_pEdit.reset();
    m_pTitleTip.reset();
    if (m_hOwnFont)
        DeleteObject(m_hOwnFont);
    // The pointer is released, not reset, because the reference count decides when the target is
    // deleted. Detach comes first, since another holder of a reference may outlive the grid.
    if (CVirtualGridDropTarget* target = m_pDropTarget.release()) {
        target->Detach();
        target->Release();
    }
}

BOOL CVirtualGridCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
    return CreateEx(0, kClassName, "", style | WS_CHILD, rect, parent, id);
}

void CVirtualGridCtrl::PreSubclassWindow() {
    m_pDropTarget->Register();
    SetWindowLong(m_hWnd, GWL_EXSTYLE, GetWindowLong(m_hWnd, GWL_EXSTYLE) | WS_EX_CLIENTEDGE);
    // A changed frame style takes effect only after SWP_FRAMECHANGED makes the window recompute
    // its frame.
    SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ShowScrollBar(m_hWnd, SB_BOTH, TRUE);
    // Both bars end up hidden; the ranges set by RecalcScrollBars below decide whether they show.
    ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    // A copy of the parent's font.
    auto parentFont = reinterpret_cast<HFONT>(::SendMessage(GetParent(m_hWnd), WM_GETFONT, 0, 0));
    if (!parentFont)
        parentFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONT description;
    // The grid makes its own font from the description, so it does not depend on how long the
    // parent keeps its font.
    if (GetObject(parentFont, sizeof(description), &description)) {
        if (m_hOwnFont)
            DeleteObject(m_hOwnFont);
        m_hOwnFont = CreateFontIndirect(&description);
    }
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_hOwnFont), FALSE);
    m_pTitleTip->SetOwnerWindow(m_hWnd);
    // Columns and rows may have been set up before the window existed, when RecalcScrollBars
    // returned early, so the layout is brought up to date here.
    m_pHeader->UpdateSectionsBounds();
    RecalcScrollBars();
    RecalcVisibleRange();
}

HFONT CVirtualGridCtrl::GetFont() const {
    return m_hFont ? m_hFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

CVirtualGridCtrl* CVirtualGridCtrl::GetDragSource() {
    return g_dragSource;
}

void CVirtualGridCtrl::SetDragSource(CVirtualGridCtrl* grid) {
    g_dragSource = grid;
}

// ---- Set-up ----------------------------------------------------------------------------------

int CVirtualGridCtrl::AddColumn(const CString& caption, int width, int alignment) {
    // Returns the new column's index, or -1 when the limit is reached. Adding the column and each
    // setter that changes a value refresh the grid separately.
    CGridColumn* column = m_pColumns->Add();
    if (!column)
        return -1;
    column->SetCaption(caption);
    column->SetWidth(width);
    column->SetAlignment(alignment);
    return m_pColumns->GetLastIndex();
}

CGridColumn* CVirtualGridCtrl::GetColumn(int index) const {
    return m_pColumns->GetItem(index);
}

void CVirtualGridCtrl::SetFixedCount(int count) {
    m_pFixed->SetCount(count);
}

int CVirtualGridCtrl::GetFixedCount() const {
    return m_pFixed->GetCount();
}

void CVirtualGridCtrl::SetRowCount(int count) {
    m_pRows->SetCount(count);
}

int CVirtualGridCtrl::GetRowCount() const {
    return m_pRows->GetCount();
}

void CVirtualGridCtrl::SetRowHeight(int height) {
    m_pRows->SetHeight(height);
}

int CVirtualGridCtrl::GetRowHeight() const {
    return m_pRows->GetHeight();
}

// Editing and whole-row selection exclude each other, so allowing one switches the other off.
// Forbidding editing also ends the mode that keeps an editor open.
void CVirtualGridCtrl::SetAllowEdit(BOOL allow) {
    allow = allow ? TRUE : FALSE;
    if (allow == m_bAllowEdit)
        return;
    m_bAllowEdit = allow;
    if (allow) {
        m_bRowSelect = FALSE;
    } else {
        m_bAlwaysEdit = FALSE;
        CloseEditor();
    }
    Repaint();
}

// Stays off unless editing is already allowed, so SetAllowEdit(TRUE) must come first. The editor
// opens at once only if the grid itself has the focus.
void CVirtualGridCtrl::SetAlwaysEdit(BOOL stayOpen) {
    m_bAlwaysEdit = stayOpen && m_bAllowEdit;
    if (m_bAlwaysEdit && m_hWnd && GetFocus() == m_hWnd)
        ShowFocusOrEditor();
}

void CVirtualGridCtrl::SetRowSelect(BOOL wholeRow) {
    m_bRowSelect = wholeRow ? TRUE : FALSE;
    // Turning row selection off turns cell selection on, and SetAllowSelect does the reverse, so
    // neither call leaves both off.
    if (!m_bRowSelect)
        m_bAllowSelect = TRUE;
    if (m_bRowSelect) { // a whole-row cursor has no cell to edit
        m_bAllowEdit = FALSE;
        m_bAlwaysEdit = FALSE;
        CloseEditor();
    }
    Repaint();
}

void CVirtualGridCtrl::SetAllowSelect(BOOL cellSelection) {
    m_bAllowSelect = cellSelection ? TRUE : FALSE;
    if (!m_bAllowSelect)
        m_bRowSelect = TRUE;
    Repaint();
}

void CVirtualGridCtrl::SetCheckBoxes(BOOL checkBoxes) {
    m_bCheckBoxes = checkBoxes ? TRUE : FALSE;
    RecalcRowHeight();
    // A check box takes room at the left of the cell, which moves the edit rectangle.
    PlaceEditor();
    Repaint();
}

void CVirtualGridCtrl::SetCheckStyle(int style) {
    m_nCheckStyle = style;
    if (m_bCheckBoxes && m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The header's height is taken from the data area, so the scroll bars and the visible range have
// to be recomputed too.
void CVirtualGridCtrl::SetShowHeader(BOOL show) {
    m_bShowHeader = show ? TRUE : FALSE;
    HeaderChanged();
}

void CVirtualGridCtrl::SetGridLines(BOOL lines) {
    m_bGridLines = lines ? TRUE : FALSE;
    // GetEditRect leaves out the grid lines, so the editor's size changes with them.
    PlaceEditor();
    Repaint();
}

void CVirtualGridCtrl::SetGridStyle(int style) {
    m_nGridStyle = style;
    PlaceEditor();
    Repaint();
}

void CVirtualGridCtrl::SetImages(HIMAGELIST images) {
    m_hImages = images;
    PlaceEditor();
    Repaint();
}

// ---- Refresh sequences -----------------------------------------------------------------------

void CVirtualGridCtrl::ColumnsChanged() {
    // The cached edges are checked only by their number, which does not reveal a changed width.
    // They must be dropped before the steps below read any column position.
    m_columnEdges.clear();
    ReclampFixedCount();
    RefreshHeader();
    RowsChanged();
}

void CVirtualGridCtrl::RowsChanged() {
    // The order matters: the scroll bars may move the top row, the visible range reads that
    // position, and the editor is placed only after the cursor has been checked against the new
    // row and column counts.
    RecalcScrollBars();
    RecalcVisibleRange();
    RevalidateCursor();
    PlaceEditor();
    Repaint();
}

void CVirtualGridCtrl::FixedChanged() {
    // The row height comes first because the scroll range and the visible rows depend on it.
    RecalcRowHeight();
    RowsChanged();
}

void CVirtualGridCtrl::Repaint() {
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CVirtualGridCtrl::HeaderChanged() {
    m_pHeader->UpdateSectionsBounds();
    RecalcScrollBars();
    RecalcVisibleRange();
    PlaceEditor();
    Repaint();
}

void CVirtualGridCtrl::ReclampFixedCount() {
    // Writes the count directly, because SetCount would start a second refresh in the middle of
    // ColumnsChanged.
    m_pFixed->m_nCount =
        std::clamp(m_pFixed->m_nCount, 0, std::max(0, m_pColumns->GetCount() - 1));
}

void CVirtualGridCtrl::RefreshHeader() {
    if (m_pHeader->m_bSynchronized || m_pHeader->m_bAutoSynchronize)
        m_pHeader->SynchronizeSections();
    else
        m_pHeader->UpdateSectionsBounds();
    // Without automatic following, a synchronization made by hand carries over to one column
    // change only; later changes just lay the sections out again.
    if (!m_pHeader->m_bAutoSynchronize)
        m_pHeader->m_bSynchronized = FALSE;
}

void CVirtualGridCtrl::RecalcRowHeight() {
    // Only stores the height, the greatest need of text, check box and image. FixedChanged follows
    // with the scroll bars and the visible range.
    if (!m_pRows->m_bAutoHeight)
        return;
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetFont());
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    int height = metrics.tmHeight + kTextTop + 3;
    if (m_bCheckBoxes)
        height = std::max(height, kCheckHeight + 2);
    if (m_hImages) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(m_hImages, &cx, &cy);
        height = std::max(height, cy + kImageTop + 1);
    }
    if (height != m_pRows->m_nHeight) {
        m_pRows->m_nHeight = height;
        // Set directly to avoid a nested refresh; a taller row can lower the permitted count.
        m_pRows->m_nCount = std::clamp(m_pRows->m_nCount, 0, m_pRows->GetMaxCount());
    }
}

void CVirtualGridCtrl::RecalcScrollBars() {
    if (!m_hWnd)
        return;
    const RECT data = GetDataRect();
    const int height = m_pRows->m_nHeight;
    const int rows = m_pRows->m_nCount;
    SCROLLINFO vert;
    // The position is not in the mask, so the bar keeps its own and limits it to the new range.
    vert.fMask = SIF_RANGE | SIF_PAGE;
    vert.nMin = 0;
    // The vertical unit is one row, and the maximum is inclusive. With 100 rows 20 high in an area
    // 205 high, the maximum is 99 and the page 10, so the last top row is 90. Partly visible rows
    // do not count towards the page.
    vert.nMax = rows > 0 ? rows - 1 : 0;
    vert.nPage = rows > 0 && height > 0
                     ? static_cast<UINT>(std::max<LONG>(0, (data.bottom - data.top) / height))
                     : 0;
    m_nTopRow = SetScrollInfo(m_hWnd, SB_VERT, &vert, TRUE);
    const int fixed = GetFixedWidth();
    const int total = GetColumnsWidth(0, m_pColumns->GetLastIndex());
    SCROLLINFO horz;
    horz.fMask = SIF_RANGE | SIF_PAGE;
    horz.nMin = 0;
    // The horizontal unit is one pixel, and the fixed band is left out of both range and page
    // because it does not scroll.
    horz.nMax = m_pColumns->GetCount() > 0 ? std::max(0, total - fixed) : 0;
    horz.nPage = m_pColumns->GetCount() > 0
                     ? static_cast<UINT>(std::max<LONG>(0, data.right - data.left - fixed))
                     : 0;
    m_nHorzPos = SetScrollInfo(m_hWnd, SB_HORZ, &horz, TRUE);
    // Showing or hiding a bar changed the client area.
    m_nTopRow = GetScrollPos(m_hWnd, SB_VERT);
    m_nHorzPos = GetScrollPos(m_hWnd, SB_HORZ);
}

void CVirtualGridCtrl::RecalcVisibleRange() {
    const int columns = m_pColumns->GetCount();
    const int fixed = GetFixedCount();
    const RECT data = GetDataRect();
    const int fixedRight = data.left + GetFixedWidth();
    // With one fixed column 50 wide, scrolling columns of 80, 60 and 100 and a horizontal position
    // of 90, column 1 ends at 40, hidden behind the band. Column 2 ends at 100 and is the first
    // visible. In a window 180 wide column 3 reaches the edge, so two columns are visible.
    m_nFirstVisibleCol = fixed;
    m_nVisibleCols = 0;
    if (fixed < columns) {
        int left = fixedRight - m_nHorzPos;
        int col = fixed;
        // Stopping before the last column makes that one the result when all the others are
        // scrolled away.
        for (; col < columns - 1; ++col) {
            const int right = left + GetColumn(col)->GetWidth();
            if (right > fixedRight)
                break;
            left = right;
        }
        m_nFirstVisibleCol = col;
        for (int c = col; c < columns; ++c) {
            ++m_nVisibleCols;
            left += GetColumn(c)->GetWidth();
            if (left >= data.right)
                break;
        }
    }
    m_nTopRow = m_hWnd ? GetScrollPos(m_hWnd, SB_VERT) : 0;
    const int height = m_pRows->m_nHeight;
    const int rows = m_pRows->m_nCount;
    m_nVisibleRows = 0;
    if (rows == 0 || height < 1)
        return;
    const int area = std::max<LONG>(0, data.bottom - data.top);
    // A partly shown row counts here, unlike in the scroll page: an area of 205 with rows 20 high
    // gives 11. The rows left below the top row limit the result.
    const int onScreen = area / height + (area % height ? 1 : 0);
    m_nVisibleRows = std::min(onScreen, std::max(0, rows - m_nTopRow));
}

// ---- Geometry --------------------------------------------------------------------------------

RECT CVirtualGridCtrl::GetHeaderRect() const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    return RECT{client.left, client.top, client.right,
                client.top + (m_bShowHeader ? m_pHeader->GetHeight() : 0)};
}

RECT CVirtualGridCtrl::GetDataRect() const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    // In a window lower than the header the data area becomes empty and does not get a negative
    // height.
    client.top = std::min(client.bottom, GetHeaderRect().bottom);
    return client;
}

RECT CVirtualGridCtrl::GetFixedRect() const {
    RECT data = GetDataRect();
    data.right = std::min<LONG>(data.right, data.left + GetFixedWidth());
    return data;
}

// Entry i is the unscrolled left edge of column i, and one more entry holds the total: widths 50,
// 80 and 60 give 0, 50, 130, 190. The list is built on first use after ColumnsChanged clears it.
const std::vector<int64_t>& CVirtualGridCtrl::ColumnEdges() const {
    const size_t count = static_cast<size_t>(m_pColumns->GetCount());
    if (m_columnEdges.size() == count + 1)
        return m_columnEdges;
    m_columnEdges.assign(1, 0);
    for (size_t col = 0; col < count; ++col)
        m_columnEdges.push_back(m_columnEdges.back() + GetColumn(int(col))->GetWidth());
    return m_columnEdges;
}

// Both ends are inclusive and are cut to the existing columns; an empty span gives 0. With edges
// 0, 50, 130, 190, columns 1 to 2 measure 190 - 50 = 140.
int CVirtualGridCtrl::GetColumnsWidth(int first, int last) const {
    first = std::max(first, 0);
    last = std::min(last, m_pColumns->GetLastIndex());
    if (first > last)
        return 0;
    const std::vector<int64_t>& edges = ColumnEdges();
    return ClampToInt(edges[size_t(last) + 1] - edges[size_t(first)]);
}

int CVirtualGridCtrl::GetFixedWidth() const {
    return GetColumnsWidth(0, GetFixedCount() - 1);
}

// Columns out of range give the outer edges of the grid. With one fixed column, edges at 0, 50 and
// 130 and a position of 90, column 2 starts at 130 - 90 = 40, partly under the fixed band; column
// 0 stays at 0.
int CVirtualGridCtrl::GetColumnLeft(int col) const {
    const int columns = m_pColumns->GetCount();
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    if (columns == 0)
        return client.left;
    if (col < 0)
        col = 0;
    if (col >= columns)
        return GetColumnRight(columns - 1);
    int64_t left = client.left + int64_t(GetColumnsWidth(0, col - 1));
    if (col >= GetFixedCount())
        left -= m_nHorzPos;
    return ClampToInt(left);
}

int CVirtualGridCtrl::GetColumnRight(int col) const {
    const int columns = m_pColumns->GetCount();
    if (col < 0 || columns == 0)
        return GetColumnLeft(0);
    col = std::min(col, columns - 1);
    return GetColumnLeft(col) + GetColumn(col)->GetWidth();
}

// Works in 64 bits because a distant row times its height may exceed an int. Rows above the top
// row lie above the data area.
int CVirtualGridCtrl::GetRowTop(int row) const {
    return ClampToInt(int64_t(GetDataRect().top) +
                      (int64_t(row) - m_nTopRow) * m_pRows->m_nHeight);
}

// A column out of range gives a rectangle of no width at the nearest outer edge, still with the
// row's top and height.
RECT CVirtualGridCtrl::GetCellRect(CGridCoord cell) const {
    const int top = GetRowTop(cell.row);
    const int col = std::clamp(cell.col, -1, m_pColumns->GetCount());
    if (col < 0 || col >= m_pColumns->GetCount()) {
        const int edge = col < 0 ? GetColumnLeft(0) : GetColumnRight(m_pColumns->GetLastIndex());
        return RECT{edge, top, edge, top + m_pRows->m_nHeight};
    }
    return RECT{GetColumnLeft(col), top, GetColumnRight(col), top + m_pRows->m_nHeight};
}

RECT CVirtualGridCtrl::GetRowRect(int row) const {
    RECT client{0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(m_hWnd, &client);
    const int top = GetRowTop(row);
    // Starts at the client edge to take in the fixed columns, or further left when the scrolled
    // columns begin outside the window.
    return RECT{std::min<LONG>(client.left, GetColumnLeft(GetFixedCount())), top,
                GetColumnRight(m_pColumns->GetLastIndex()), top + m_pRows->m_nHeight};
}

// Tells the two misses apart: -1 above the data area, or when rows have no height, and
// VGRID_BELOW_LAST_ROW past the last row.
int CVirtualGridCtrl::GetRowAt(int y) const {
    const int height = m_pRows->m_nHeight;
    const RECT data = GetDataRect();
    if (height < 1 || y < data.top)
        return -1;
    const int64_t row = m_nTopRow + int64_t(y - data.top) / height;
    if (row >= m_pRows->m_nCount)
        return VGRID_BELOW_LAST_ROW;
    return static_cast<int>(row);
}

int CVirtualGridCtrl::GetColumnAt(int x) const {
    const int columns = m_pColumns->GetCount();
    const int fixed = GetFixedCount();
    int left = GetDataRect().left;
    // Fixed columns are tested first because scrolled columns slide beneath them. Columns of no
    // width cannot be hit.
    for (int col = 0; col < fixed && col < columns; ++col) {
        const int width = GetColumn(col)->GetWidth();
        if (width > 0 && x >= left && x < left + width)
            return col;
        left += width;
    }
    if (x < left)
        return -1;
    // The scrolling columns begin at the band's right edge, shifted left by the scroll position.
    int64_t scrolled = int64_t(left) - m_nHorzPos;
    for (int col = fixed; col < columns; ++col) {
        const int width = GetColumn(col)->GetWidth();
        if (width > 0 && x >= scrolled && x < scrolled + width)
            return col;
        scrolled += width;
    }
    return -1;
}

CGridCoord CVirtualGridCtrl::GetCellAt(POINT point) const {
    const int row = GetRowAt(point.y);
    const int col = GetColumnAt(point.x);
    if (col >= 0 && row >= 0)
        return CGridCoord(col, row);
    // On a miss the column is -1, but the row result is kept, so callers can still tell above from
    // below the rows.
    return CGridCoord(-1, row);
}

// Leaves the part of the cell where text is edited, without check box, image and grid lines. It
// sends notifications to the parent, which may shift the image through its offset.
RECT CVirtualGridCtrl::GetEditRect(CGridCoord cell) {
    RECT rect = GetCellRect(cell);
    if (CellCheckKind(cell) != 0)
        rect.left += kCheckWidth;
    if (m_hImages && CellImage(cell) >= 0) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(m_hImages, &cx, &cy);
        rect.left += CellImageOffset(cell).x + cx;
    }
    if (m_bGridLines && (m_nGridStyle & GLS_VERT))
        rect.right -= m_nGridLineWidth;
    if (m_bGridLines && (m_nGridStyle & GLS_HORZ))
        rect.bottom -= m_nGridLineWidth;
    // In a very narrow column the check box and image may take more than the whole width; the
    // rectangle is then empty, not reversed.
    rect.left = std::min(rect.left, rect.right);
    return rect;
}

// Empty without a focused row or without columns. In row mode it runs from the first scrolling
// column to the last, leaving out the fixed columns' own width.
RECT CVirtualGridCtrl::GetFocusRect() const {
    if (m_focus.row < 0 || m_pColumns->GetCount() == 0)
        return RECT{0, 0, 0, 0};
    if (m_bRowSelect || m_bRowSelection) {
        const int top = GetRowTop(m_focus.row);
        return RECT{GetColumnLeft(GetFixedCount()), top,
                    GetColumnRight(m_pColumns->GetLastIndex()), top + m_pRows->m_nHeight};
    }
    RECT rect = GetCellRect(m_focus);
    if (!m_bImageHighlight && m_hImages) {
        // The image queries are not const, because they borrow the grid's notification records
        // while asking the parent.
        auto* self = const_cast<CVirtualGridCtrl*>(this);
        if (self->CellImage(m_focus) >= 0) {
            int cx = 0;
            int cy = 0;
            ImageList_GetIconSize(m_hImages, &cx, &cy);
            rect.left = std::min<LONG>(rect.right, rect.left + self->CellImageOffset(m_focus).x + cx);
        }
    }
    return rect;
}

BOOL CVirtualGridCtrl::IsColumnUsable(int col) const {
    const CGridColumn* column = GetColumn(col);
    return column && column->GetVisible() && column->GetWidth() > 0;
}

// ---- Scrolling -------------------------------------------------------------------------------

void CVirtualGridCtrl::SetVertPos(int pos) {
    if (!m_hWnd)
        return;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = std::max(pos, 0);
    // The bar limits the position to its range and returns the one it took, so the member must
    // come from the result and not from the request. Repainting is left to the caller.
    m_nTopRow = SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CVirtualGridCtrl::SetHorzPos(int pos) {
    if (!m_hWnd)
        return;
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = std::max(pos, 0);
    m_nHorzPos = SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
}

void CVirtualGridCtrl::ScrollTo(int topRow, int horzPos) {
    const int oldTop = m_nTopRow;
    const int oldHorz = m_nHorzPos;
    SetVertPos(topRow);
    SetHorzPos(horzPos);
    // Compares the positions the bars accepted, so a request beyond the end causes no repaint.
    if (oldTop == m_nTopRow && oldHorz == m_nHorzPos)
        return;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, FALSE);
    RecalcVisibleRange();
    PlaceEditor();
}

// The position a scroll code asks for along a bar (the codes of both bars have the same numbers);
// none for a code that moves nothing.
std::optional<int> CVirtualGridCtrl::ScrollTarget(int bar, UINT code, int pos, int line) const {
    switch (code) {
    case SB_LINEUP:
        return pos - line;
    case SB_LINEDOWN:
        return pos + line;
    case SB_PAGEUP:
        return pos - kHorzPage;
    case SB_PAGEDOWN:
        return pos + kHorzPage;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The position inside a scroll message has only 16 bits, so the thumb's full position is
        // asked of the bar.
        SCROLLINFO info;
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_hWnd, bar, &info);
        return info.nTrackPos;
    }
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        // Simply a large number, which the bar cuts to its last position.
        return INT_MAX / 2;
    default:
        return std::nullopt;
    }
}

void CVirtualGridCtrl::OnVScroll(UINT code) {
    HideTitleTip();
    if ((code == SB_LINEUP || code == SB_PAGEUP) && m_nTopRow == 0)
        return;
    const std::optional<int> pos = ScrollTarget(SB_VERT, code, m_nTopRow, 1);
    if (!pos)
        return;
    const int before = m_nTopRow;
    SetVertPos(std::max(*pos, 0));
    // A step at the end moves nothing: the selection timer steps every 25 ms while the button is
    // held beyond an edge, and a repaint each time keeps the loop from the screen's input.
    if (m_nTopRow == before)
        return;
    InvalidateRect(m_hWnd, nullptr, FALSE);
    RecalcVisibleRange();
    PlaceEditor();
}

void CVirtualGridCtrl::OnHScroll(UINT code) {
    HideTitleTip();
    const std::optional<int> pos = ScrollTarget(SB_HORZ, code, m_nHorzPos, kHorzLine);
    if (!pos)
        return;
    const int before = m_nHorzPos;
    SetHorzPos(std::max(*pos, 0));
    if (m_nHorzPos == before)
        return; // as a vertical step that moves nothing
    if (code == SB_LINELEFT || code == SB_LINERIGHT) {
        // A line step repaints only the part right of the fixed band.
        RECT scrolling;
        GetClientRect(m_hWnd, &scrolling);
        scrolling.left = GetDataRect().left + GetFixedWidth();
        InvalidateRect(m_hWnd, &scrolling, FALSE);
    } else {
        InvalidateRect(m_hWnd, nullptr, FALSE);
    }
    RecalcVisibleRange();
    PlaceEditor();
}

void CVirtualGridCtrl::VertLineStep(BOOL down) {
    OnVScroll(down ? SB_LINEDOWN : SB_LINEUP);
}

void CVirtualGridCtrl::HorzLineStep(BOOL right) {
    OnHScroll(right ? SB_LINERIGHT : SB_LINELEFT);
}

// Scrolls only as far as needed, and not at all for a row out of range. The horizontal position
// stays unchanged for fixed columns and in row selection.
void CVirtualGridCtrl::MakeCellVisible(CGridCoord cell) {
    if (!m_hWnd || cell.row < 0 || cell.row >= m_pRows->m_nCount)
        return;
    const RECT data = GetDataRect();
    const int fixedRight = data.left + GetFixedWidth();
    int horz = m_nHorzPos;
    if (!m_bRowSelect && cell.col >= GetFixedCount() && cell.col < m_pColumns->GetCount()) {
        const int left = GetColumnLeft(cell.col);
        const int right = GetColumnRight(cell.col);
        // A column hidden on the left, or too wide to fit, is aligned with the fixed band.
        // Otherwise it moves just into view: with the window ending at 180, a column from 100 to
        // 200 adds 20 to the position.
        if (left < fixedRight || right - left > data.right - fixedRight)
            horz += left - fixedRight;
        else if (right > data.right)
            horz += right - data.right;
    }
    int top = m_nTopRow;
    const int height = m_pRows->m_nHeight;
    if (height > 0) {
        const int64_t rowTop = int64_t(data.top) + (int64_t(cell.row) - m_nTopRow) * height;
        const int64_t rowBottom = rowTop + height;
        const int area = data.bottom - data.top;
        // A row above the area, or taller than it, becomes the top row.
        if (rowTop < data.top || height > area) {
            top = cell.row;
        } else if (rowBottom > data.bottom) {
            // The overhang is turned into whole rows. In an area from 20 to 225 with rows 20 high
            // and row 0 on top, row 10 ends at 240: 15 pixels too low gives 0 rows, and the
            // remainder raises it to 1.
            const int64_t distance = rowBottom - data.bottom;
            int64_t rows = distance / height;
            if (distance % height && m_nVisibleRows > 1)
                ++rows;
            top = ClampToInt(top + std::max<int64_t>(rows, 1));
        }
    }
    ScrollTo(top, std::max(horz, 0));
}

// ---- Notifications and cell queries ---------------------------------------------------------

CVirtualGridCtrl::RecordLease::RecordLease(CVirtualGridCtrl* grid, CGridCoord cell)
    : RecordLease(grid) {
    m_record->col = cell.col;
    m_record->row = cell.row;
}

CVirtualGridCtrl::RecordLease::RecordLease(CVirtualGridCtrl* grid) : m_grid(grid) {
    // Gives each nested query a record of its own. CellTextOffset, for example, holds m_notify
    // while CellCheckKind asks the parent through the first nested record, so the offsets already
    // stored survive.
    const int depth = grid->m_nNotifyDepth++;
    if (depth == 0) {
        m_record = &grid->m_notify;
        return;
    }
    // The depth grows by one per lease, so one new record is enough. Records are held by pointer,
    // so growing the vector does not move those in use.
    if (static_cast<int>(grid->m_nested.size()) < depth)
        grid->m_nested.push_back(std::make_unique<NMVGRID>());
    m_record = grid->m_nested[static_cast<size_t>(depth - 1)].get();
    // Nested records are reused, so old text and pointers are cleared. The numeric fields are not,
    // and m_notify is not cleared at all, so a query must set the default of each field it reads
    // back.
    m_record->text.Empty();
    m_record->pickList.RemoveAll();
    m_record->section = nullptr;
    m_record->dataObject = nullptr;
    m_record->dc = nullptr;
}

// The message is sent, not posted, so the parent's answer is in the record on return. Without a
// window or a parent the record keeps the caller's defaults, which then become the answer.
void CVirtualGridCtrl::SendNotify(NMVGRID& record, UINT code) {
    if (!m_hWnd)
        return;
    HWND parent = GetParent(m_hWnd);
    if (!parent)
        return;
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    record.hdr.code = code;
    ::SendMessage(parent, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

CString CVirtualGridCtrl::CellText(CGridCoord cell) {
    RecordLease record(this, cell);
    record->kind = VGCD_TEXT;
    record->text.Empty();
    SendNotify(*record, VGN_GETCELLDATA);
    return record->text;
}

// Gives -1 for no image, also when the parent names an index outside the image list.
int CVirtualGridCtrl::CellImage(CGridCoord cell) {
    RecordLease record(this, cell);
    record->kind = VGCD_IMAGE;
    record->image = -1;
    SendNotify(*record, VGN_GETCELLDATA);
    if (!m_hImages)
        return -1;
    const int image = record->image;
    return image >= 0 && image < ImageList_GetImageCount(m_hImages) ? image : -1;
}

// An unusable column is read-only without asking the parent. Elsewhere the grid, fixed band and
// column settings only form the default, which the parent may overrule either way.
BOOL CVirtualGridCtrl::IsCellReadOnly(CGridCoord cell) {
    if (!IsColumnUsable(cell.col))
        return TRUE;
    RecordLease record(this, cell);
    record->readOnly = m_bReadOnly || cell.col < GetFixedCount() || GetColumn(cell.col)->GetReadOnly();
    SendNotify(*record, VGN_GETREADONLY);
    return record->readOnly != 0;
}

int CVirtualGridCtrl::CellEditStyle(CGridCoord cell) {
    const CGridColumn* column = GetColumn(cell.col);
    if (!column)
        return 0;
    RecordLease record(this, cell);
    record->editStyle = column->GetEditStyle();
    SendNotify(*record, VGN_GETEDITSTYLE);
    return record->editStyle;
}

// The column's own list is offered first, and the parent may change or replace it.
void CVirtualGridCtrl::CellPickList(CGridCoord cell, CStringArray& list) {
    list.RemoveAll();
    const CGridColumn* column = GetColumn(cell.col);
    RecordLease record(this, cell);
    if (column)
        record->pickList.Copy(column->GetPickList());
    else
        record->pickList.RemoveAll();
    SendNotify(*record, VGN_GETPICKLIST);
    list.Copy(record->pickList);
}

// With check boxes switched off, or for a column that does not exist, the answer is 0 and the
// parent is not asked.
int CVirtualGridCtrl::CellCheckKind(CGridCoord cell) {
    const CGridColumn* column = GetColumn(cell.col);
    if (!m_bCheckBoxes || !column)
        return 0;
    RecordLease record(this, cell);
    record->checkKind = column->GetCheckBox() ? 1 : 0;
    SendNotify(*record, VGN_GETCHECKKIND);
    return record->checkKind;
}

int CVirtualGridCtrl::CellCheckState(CGridCoord cell) {
    RecordLease record(this, cell);
    record->checkState = 0;
    SendNotify(*record, VGN_GETCHECKSTATE);
    return record->checkState;
}

BOOL CVirtualGridCtrl::CanFocusCell(CGridCoord cell) {
    if (cell.row < 0 || cell.row >= m_pRows->m_nCount || !IsColumnUsable(cell.col))
        return FALSE;
    RecordLease record(this, cell);
    // By default only scrolling columns with a tab stop take the focus; the parent has the last
    // word for usable cells in existing rows.
    record->allowed = cell.col >= GetFixedCount() && GetColumn(cell.col)->GetTabStop();
    SendNotify(*record, VGN_CANFOCUSCELL);
    return record->allowed != 0;
}

POINT CVirtualGridCtrl::CellTextOffset(CGridCoord cell) {
    RecordLease record(this, cell);
    record->xOffset = kTextLeft;
    record->yOffset = kTextTop;
    // Text after a check box or an image uses a small fixed margin. These queries run while this
    // record is held, which the nested records allow.
    if (CellCheckKind(cell) != 0 || (m_hImages && CellImage(cell) >= 0)) {
        record->xOffset = 2;
        // CellImageOffset adds the same pixel, so text and image stay level when the fixed columns
        // are not flat.
        if (GetFixedCount() > 0 && !m_pFixed->m_bFlat)
            ++record->yOffset;
    }
    SendNotify(*record, VGN_GETTEXTOFFSET);
    return POINT{record->xOffset, record->yOffset};
}

POINT CVirtualGridCtrl::CellImageOffset(CGridCoord cell) {
    RecordLease record(this, cell);
    record->xOffset = kImageLeft;
    record->yOffset = kImageTop + (GetFixedCount() > 0 && !m_pFixed->m_bFlat ? 1 : 0);
    SendNotify(*record, VGN_GETIMAGEOFFSET);
    return POINT{record->xOffset, record->yOffset};
}

int CVirtualGridCtrl::QueryCellUsable(CGridCoord cell) {
    RecordLease record(this, cell);
    record->usable = IsColumnUsable(cell.col) ? 1 : 0;
    SendNotify(*record, VGN_QUERYCELLUSABLE);
    return record->usable;
}

void CVirtualGridCtrl::NotifyCell(CGridCoord cell) {
    RecordLease record(this, cell);
    SendNotify(*record, VGN_NOTIFYCELL);
}

void CVirtualGridCtrl::OnCheckClick(CGridCoord cell) {
    RecordLease record(this, cell);
    SendNotify(*record, VGN_CHECKCLICK);
}

// ---- Invalidation ----------------------------------------------------------------------------

void CVirtualGridCtrl::InvalidateFocus() {
    if (!m_hWnd || m_focus.row < 0)
        return;
    RECT rect = GetFocusRect();
    // One pixel more on each side also covers a frame drawn just outside the focused cell.
    InflateRect(&rect, 1, 1);
    InvalidateRect(m_hWnd, &rect, FALSE);
}

void CVirtualGridCtrl::InvalidateCell(CGridCoord cell) {
    if (!m_hWnd)
        return;
    // The focus rectangle may span a whole row and reach past the cell, so it is repainted too
    // when the cell shares its row or column.
    if (cell.row == m_focus.row || cell.col == m_focus.col)
        InvalidateFocus();
    RECT rect = GetCellRect(cell);
    InvalidateRect(m_hWnd, &rect, FALSE);
}

void CVirtualGridCtrl::InvalidateRow(int row) {
    if (!m_hWnd)
        return;
    if (row == m_focus.row)
        InvalidateFocus();
    RECT rect = GetRowRect(row);
    InvalidateRect(m_hWnd, &rect, FALSE);
}

void CVirtualGridCtrl::InvalidateRows(int first, int last) {
    if (!m_hWnd)
        return;
    // The union of the two outer rows covers those between them, whichever of the two comes first.
    RECT a = GetRowRect(first);
    RECT b = GetRowRect(last);
    RECT both;
    UnionRect(&both, &a, &b);
    InvalidateRect(m_hWnd, &both, FALSE);
}
