// The cell grid's life cycle, structure, cells, merged blocks, notifications and editing cycle.
// Painting and geometry are in GridCtrlPaint.cpp, the user's input in GridCtrlInput.cpp.
#include "app/grid/GridCtrl.h"

#include "app/grid/EditEnding.h"

#include "app/grid/GridDropTarget.h"
#include "app/grid/GridInplace.h"
#include "app/grid/GridText.h"
#include "app/grid/TitleTip.h"
#include "platform/base/Gb18030.h"
#include "platform/com/ComRuntime.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/DrawText.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/SystemColors.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Controls/Edit.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Input.h"
#include "platform/ui/Keys.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Painting.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"

#include <algorithm>
#include <stdexcept>

IMPLEMENT_DYNAMIC(CGridCtrlCell, CObject)

namespace {

void RegisterGridCtrlClass() {
    WNDCLASS info;
    if (GetClassInfo(nullptr, CGridCtrl::kClassName, &info))
        return;
    info.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    info.lpfnWndProc = ::DefWindowProc;
    info.hCursor = LoadCursor(nullptr, IDC_ARROW);
    info.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_3DFACE + 1));
    info.lpszClassName = CGridCtrl::kClassName;
    // A failed registration is accepted when the class turns out to exist by now; otherwise the
    // grid's constructor throws.
    if (!RegisterClass(&info) && !GetClassInfo(nullptr, CGridCtrl::kClassName, &info))
        throw std::runtime_error("can not register the MFCGridCtrl window class");
}

LOGFONT MessageFont() {
    LOGFONT font;
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    return font;
}

} // namespace

bool CGridCtrl::FitsLimits(int rows, int cols) {
    return rows >= 0 && cols >= 0 && rows <= kMaxRows && cols <= kMaxColumns &&
           long(rows) * long(cols) <= kMaxCells;
}

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols)
    : m_crTextColour(GetSysColor(COLOR_WINDOWTEXT)), m_crTextBkColour(GetSysColor(COLOR_WINDOW)),
      m_crBkColour(GetSysColor(COLOR_3DSHADOW)), m_crFixedTextColour(GetSysColor(COLOR_WINDOWTEXT)),
      m_crFixedBkColour(GetSysColor(COLOR_3DFACE)), m_crWindowText(GetSysColor(COLOR_WINDOWTEXT)),
      m_crWindowColour(GetSysColor(COLOR_WINDOW)), m_cr3DFace(GetSysColor(COLOR_3DFACE)),
      m_crShadow(GetSysColor(COLOR_3DSHADOW)), m_Logfont(MessageFont()),
      m_pTitleTip(std::make_unique<CGridTitleTip>()) {
    RegisterGridCtrlClass();
    // OleInitialize also succeeds, with S_FALSE, when OLE is already running on the thread, and
    // that success needs its own OleUninitialize, so the flag is set for every success.
    if (FAILED(OleInitialize(nullptr)))
        MessageBox(nullptr,
                   "OLE initialization failed. Make sure that the OLE libraries are the correct "
                   "version",
                   "", MB_OK);
    else
        m_bMustUninitOLE = TRUE;
    m_pDropTarget = new CGridDropTarget();
    m_pDropTarget->AddRef();
    UINT lines = 3;
    if (SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        m_nRowsPerWheelNotch = lines;
    // The heading counts come last because SetFixedCount enlarges a grid that is too small for
    // them: 2 rows with 3 fixed rows give a grid of 3 rows, if the limits allow it.
    SetRowCount(rows);
    SetColumnCount(cols);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl() {
    DeleteAllItems();
    DestroyWindow();
    if (m_hGridFont)
        DeleteObject(m_hGridFont);
    if (m_hPrinterFont)
        DeleteObject(m_hPrinterFont);
    if (m_bMustUninitOLE)
        OleUninitialize();
    m_pTitleTip.reset();
    if (m_pDropTarget) {
        m_pDropTarget->Revoke();
        m_pDropTarget->Release();
    }
}

BOOL CGridCtrl::Create(DWORD style, const RECT& rect, HWND parent, UINT id) {
    if (!CreateEx(0, kClassName, "", style | WS_CHILD, rect, parent, id))
        return FALSE;
    // The drop target and the title tip work on a window handle, so they are set up only once the
    // window exists.
    m_pDropTarget->Register(this);
    if (m_bTitleTips && !m_pTitleTip->m_hWnd)
        m_pTitleTip->Create(m_hWnd);
    return TRUE;
}

BOOL CGridCtrl::SubclassWindow(HWND hwnd) {
    if (!CGridWindow::SubclassWindow(hwnd))
        return FALSE;
    m_pDropTarget->Register(this);
    if (m_bTitleTips && !m_pTitleTip->m_hWnd)
        m_pTitleTip->Create(m_hWnd);
    return TRUE;
}

void CGridCtrl::PreSubclassWindow() {
    HFONT font = CreateFontIndirect(&m_Logfont);
    OnSetFont(font);
    DeleteObject(font);
    ResetScrollBars();
}

// Takes over the look of a font, not its handle, which stays the caller's. Every cell gets the new
// font, so fonts set with SetItemFont are lost. A null or unreadable handle changes nothing.
void CGridCtrl::OnSetFont(HFONT font) {
    LOGFONT description;
    if (!font || !GetObject(font, sizeof(description), &description))
        return;
    m_Logfont = description;
    for (Row& row : m_RowData)
        for (auto& cell : row)
            cell->m_lfFont = m_Logfont;
    if (m_hGridFont)
        DeleteObject(m_hGridFont);
    m_hGridFont = CreateFontIndirect(&m_Logfont);
    HDC dc = GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, m_hGridFont);
    TEXTMETRIC metrics;
    GetTextMetrics(dc, &metrics);
    SIZE space{};
    GetTextExtentPoint32(dc, " ", 1, &space);
    SelectObject(dc, old);
    ReleaseDC(m_hWnd, dc);
    // The defaults follow from the font and serve rows and columns added later; existing sizes
    // stay. A space 4 wide, a height of 13 without external leading and an average character width
    // of 6 give a margin of 4, a cell height of 13 + 0 + 8 = 21 and a cell width of (4 + 36) * 2 =
    // 80.
    m_nMargin = space.cx;
    m_nDefCellHeight = metrics.tmHeight + metrics.tmExternalLeading + 2 * m_nMargin;
    m_nDefCellWidth = (m_nMargin + 6 * metrics.tmAveCharWidth) * 2;
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

// ---- Size and structure ----------------------------------------------------------------------

std::unique_ptr<CGridCtrlCell> CGridCtrl::CreateCell(int row, int col) {
    auto cell = std::make_unique<CGridCtrlCell>();
    // A new cell takes the format of the cell above it, so the format runs down a column as rows
    // are added. In row 0, or where no cell stands above, the format stays as the cell was
    // constructed.
    if (row > 0 && col >= 0 && col < m_nCols && size_t(row - 1) < m_RowData.size() &&
        size_t(col) < m_RowData[size_t(row - 1)].size())
        cell->m_nFormat = m_RowData[size_t(row - 1)][size_t(col)]->m_nFormat;
    cell->m_lfFont = m_Logfont;
    return cell;
}

// Takes the cell out of the selection map before the cell itself goes, or the map would keep a
// position that no longer exists. Only state and text are cleared; colours, image and font stay.
void CGridCtrl::EmptyCell(CGridCtrlCell* cell, int row, int col) {
    if (cell->m_nState & GVIS_SELECTED)
        m_SelectedCellMap.erase(CellKey(row, col));
    cell->m_nState = 0;
    cell->m_strText.Empty();
}

BOOL CGridCtrl::SetRowCount(int rows) {
    if (!FitsLimits(rows, m_nCols))
        return FALSE;
    if (rows == m_nRows)
        return TRUE;
    // There cannot be more heading rows than rows: going from 5 rows with 2 fixed to 1 row leaves
    // 1 fixed.
    if (rows < m_nFixedRows)
        m_nFixedRows = rows;
    if (m_idCurrentCell.row >= rows)
        m_idCurrentCell = CGridCellPos();
    for (int row = m_nRows - 1; row >= rows; --row) {
        Row& cells = m_RowData[size_t(row)];
        for (int col = 0; col < int(cells.size()); ++col)
            EmptyCell(cells[size_t(col)].get(), row, col);
    }
    m_RowData.resize(size_t(rows));
    m_arRowHeights.Resize(rows, UINT(m_nDefCellHeight));
    // Runs only when the grid grows, from the old count still in m_nRows, and top to bottom so
    // that each new row can copy its formats from the one above.
    for (int row = m_nRows; row < rows; ++row) {
        Row& cells = m_RowData[size_t(row)];
        cells.reserve(size_t(m_nCols));
        for (int col = 0; col < m_nCols; ++col)
            cells.push_back(CreateCell(row, col));
    }
    m_nRows = rows;
    if (m_hWnd && m_bAllowDraw) {
        ResetScrollBars();
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int cols) {
    if (!FitsLimits(m_nRows, cols))
        return FALSE;
    if (cols == m_nCols)
        return TRUE;
    if (cols < m_nFixedCols)
        m_nFixedCols = cols;
    if (m_idCurrentCell.col >= cols)
        m_idCurrentCell = CGridCellPos();
    for (int row = 0; row < m_nRows; ++row) {
        Row& cells = m_RowData[size_t(row)];
        for (int col = int(cells.size()) - 1; col >= cols; --col)
            EmptyCell(cells[size_t(col)].get(), row, col);
        // The minimum keeps resize from growing the row, which would add null cells; new cells
        // come from CreateCell below.
        cells.resize(std::min(cells.size(), size_t(cols)));
    }
    m_arColWidths.Resize(cols, UINT(m_nDefCellWidth));
    m_arColType.resize(size_t(cols), 0);
    const int oldCols = m_nCols;
    // The count is raised before the cells are made, because CreateCell copies a format only for
    // columns below m_nCols.
    m_nCols = cols;
    for (int row = 0; row < m_nRows; ++row) {
        Row& cells = m_RowData[size_t(row)];
        for (int col = oldCols; col < cols; ++col)
            cells.push_back(CreateCell(row, col));
    }
    // Without this, a column added later at a dropped index would offer the choices of the old
    // one.
    for (auto it = m_mapColList.begin(); it != m_mapColList.end();)
        it = it->first >= cols ? m_mapColList.erase(it) : std::next(it);
    if (m_hWnd && m_bAllowDraw) {
        ResetScrollBars();
        InvalidateRect(m_hWnd, nullptr, TRUE);
    }
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int fixedRows) {
    return SetFixedCount(fixedRows, true);
}

BOOL CGridCtrl::SetFixedColumnCount(int fixedCols) {
    return SetFixedCount(fixedCols, false);
}

// Heading rows (or columns): the grid grows to hold them; a focus among them is cleared.
BOOL CGridCtrl::SetFixedCount(int fixed, bool rows) {
    if (fixed < 0)
        return FALSE;
    if (fixed > (rows ? m_nRows : m_nCols) && !(rows ? SetRowCount(fixed) : SetColumnCount(fixed)))
        return FALSE;
    const int focus = rows ? m_idCurrentCell.row : m_idCurrentCell.col;
    if (focus >= 0 && focus < fixed)
        m_idCurrentCell = CGridCellPos();
    (rows ? m_nFixedRows : m_nFixedCols) = fixed;
    if (m_hWnd && m_bAllowDraw)
        InvalidateRect(m_hWnd, nullptr, TRUE);
    return TRUE;
}

// Returns the index of the new row, or -1. A negative position appends; a position equal to the
// row count is refused, not taken as the end.
int CGridCtrl::InsertRow(const CString& heading, int before) {
    if (before >= 0 && before >= m_nRows)
        return -1;
    if (!FitsLimits(m_nRows + 1, std::max(m_nCols, 1)))
        return -1;
    ResetSelectedRange();
    if (m_nCols == 0)
        SetColumnCount(1);
    const int row = before < 0 ? m_nRows : before;
    // The row goes in empty first, so that while its cells are made CreateCell finds the row above
    // at row - 1.
    m_RowData.insert(m_RowData.begin() + row, Row());
    m_arRowHeights.Insert(row, 0);
    ++m_nRows;
    Row& cells = m_RowData[size_t(row)];
    for (int col = 0; col < m_nCols; ++col)
        cells.push_back(CreateCell(row, col));
    cells[0]->m_strText = heading;
    const LONG height = GetTextExtent(heading, TRUE).cy;
    m_arRowHeights.Set(row, UINT(std::clamp<LONG>(height, 0, kMaxCellSize)));
    ResetScrollBars();
    return row;
}

BOOL CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= m_nRows)
        return FALSE;
    ResetSelectedRange();
    Row& cells = m_RowData[size_t(row)];
    for (int col = 0; col < int(cells.size()); ++col)
        EmptyCell(cells[size_t(col)].get(), row, col);
    m_RowData.erase(m_RowData.begin() + row);
    m_arRowHeights.Erase(row);
    --m_nRows;
    if (row < m_nFixedRows)
        --m_nFixedRows;
    ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::DeleteAllItems() {
    ResetSelectedRange();
    m_PrevSelectedCellMap.clear();
    m_arColWidths.Clear();
    m_arRowHeights.Clear();
    m_arColType.clear();
    m_RowData.clear();
    m_nRows = m_nCols = m_nFixedRows = m_nFixedCols = 0;
    ResetScrollBars();
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const {
    return row >= 0 && row < m_nRows ? int(m_arRowHeights.Size(row)) : -1;
}

int CGridCtrl::GetColumnWidth(int col) const {
    return col >= 0 && col < m_nCols ? int(m_arColWidths.Size(col)) : -1;
}

// Stores the height only: scroll bars and painting are left to the caller, whereas AutoSizeRow
// resets the scroll bars itself.
BOOL CGridCtrl::SetRowHeight(int row, int height) {
    if (row < 0 || row >= m_nRows || height < 0 || height > kMaxCellSize)
        return FALSE;
    m_arRowHeights.Set(row, UINT(height));
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= m_nCols || width < 0 || width > kMaxCellSize)
        return FALSE;
    m_arColWidths.Set(col, UINT(width));
    return TRUE;
}

int CGridCtrl::GetFixedRowHeight() const {
    return int(std::min<long>(m_arRowHeights.Offset(m_nFixedRows), INT_MAX / 4));
}

int CGridCtrl::GetFixedColumnWidth() const {
    return int(std::min<long>(m_arColWidths.Offset(m_nFixedCols), INT_MAX / 4));
}

long CGridCtrl::GetVirtualHeight() const {
    return m_arRowHeights.Total();
}

long CGridCtrl::GetVirtualWidth() const {
    return m_arColWidths.Total();
}

BOOL CGridCtrl::AutoSizeRow(int row) {
    if (row < 0 || row >= m_nRows)
        return FALSE;
    HDC dc = GetDC(m_hWnd);
    if (!dc)
        return FALSE;
    int height = 0;
    for (int col = 0; col < m_nCols; ++col)
        height = std::max<int>(height, GetCellExtent(row, col, dc).cy);
    ReleaseDC(m_hWnd, dc);
    m_arRowHeights.Set(row, UINT(std::min(height, kMaxCellSize)));
    ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::AutoSizeColumn(int col) {
    if (col < 0 || col >= m_nCols)
        return FALSE;
    HDC dc = GetDC(m_hWnd);
    if (!dc)
        return FALSE;
    int width = 0;
    for (int row = 0; row < m_nRows; ++row)
        width = std::max<int>(width, GetCellExtent(row, col, dc).cx);
    ReleaseDC(m_hWnd, dc);
    m_arColWidths.Set(col, UINT(std::min(width, kMaxCellSize)));
    ResetScrollBars();
    return TRUE;
}

// ---- Cells -----------------------------------------------------------------------------------

BOOL CGridCtrl::IsValid(int row, int col) const {
    return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols;
}

BOOL CGridCtrl::IsValid(const CGridCellRange& range) const {
    return range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0 &&
           range.maxRow < m_nRows && range.maxCol < m_nCols && range.minRow <= range.maxRow &&
           range.minCol <= range.maxCol;
}

BOOL CGridCtrl::IsCellFixed(int row, int col) const {
    return row < m_nFixedRows || col < m_nFixedCols;
}

// The bounds check that the other cell methods lean on: null for a position outside the grid. The
// grid owns the cell, so the pointer must not be kept beyond the removal of its row or column.
CGridCtrlCell* CGridCtrl::GetCell(int row, int col) const {
    if (!IsValid(row, col))
        return nullptr;
    return m_RowData[size_t(row)][size_t(col)].get();
}

// The cell, its state and the whole grid can each forbid editing. GVIS_READONLY is part of the
// state that SetItemState replaces, so a caller there has to pass it again to keep the cell
// locked.
BOOL CGridCtrl::IsCellEditable(int row, int col) const {
    const CGridCtrlCell* cell = GetCell(row, col);
    return cell && !cell->m_bReadOnly && m_bEditable && !(cell->m_nState & GVIS_READONLY);
}

BOOL CGridCtrl::SetItem(const GRIDCELLITEM* item) {
    if (!item)
        return FALSE;
    CGridCtrlCell* cell = GetCell(item->row, item->col);
    if (!cell)
        return FALSE;
    if (item->mask & GVIF_TEXT)
        cell->m_strText = item->text;
    if (item->mask & GVIF_PARAM)
        cell->m_lParam = item->lParam;
    if (item->mask & GVIF_IMAGE)
        cell->m_nImage = item->image;
    if (item->mask & GVIF_STATE)
        cell->m_nState = item->state;
    if (item->mask & GVIF_FORMAT)
        cell->m_nFormat = item->format;
    if (item->mask & GVIF_BKCLR)
        cell->m_crBkClr = item->bkColor;
    if (item->mask & GVIF_FGCLR)
        cell->m_crFgClr = item->textColor;
    if (item->mask & GVIF_FONT)
        cell->m_lfFont = item->font;
    return TRUE;
}

BOOL CGridCtrl::GetItem(GRIDCELLITEM* item) {
    if (!item)
        return FALSE;
    const CGridCtrlCell* cell = GetCell(item->row, item->col);
    if (!cell)
        return FALSE;
    if (item->mask & GVIF_TEXT)
        item->text = GetItemText(item->row, item->col);
    if (item->mask & GVIF_PARAM)
        item->lParam = cell->m_lParam;
    if (item->mask & GVIF_IMAGE)
        item->image = cell->m_nImage;
    if (item->mask & GVIF_STATE)
        item->state = cell->m_nState;
    if (item->mask & GVIF_FORMAT)
        item->format = cell->m_nFormat;
    if (item->mask & GVIF_BKCLR)
        item->bkColor = cell->m_crBkClr;
    if (item->mask & GVIF_FGCLR)
        item->textColor = cell->m_crFgClr;
    if (item->mask & GVIF_FONT)
        item->font = cell->m_lfFont;
    return TRUE;
}

// Changes the text alone: no modified mark, no message to the owner and no repaint. OnEndEditCell
// adds the mark, StoreIntoCell the mark and the messages.
BOOL CGridCtrl::SetItemText(int row, int col, const CString& text) {
    CGridCtrlCell* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->m_strText = text;
    return TRUE;
}

CString CGridCtrl::GetItemText(int row, int col) {
    const CGridCtrlCell* cell = GetCell(row, col);
    return cell ? cell->m_strText : CString();
}

// Replaces the whole state and keeps m_SelectedCellMap in step with it: an entry is added or
// removed only when the selected bit changes.
BOOL CGridCtrl::SetItemState(int row, int col, UINT state) {
    CGridCtrlCell* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    const bool was = (cell->m_nState & GVIS_SELECTED) != 0;
    const bool is = (state & GVIS_SELECTED) != 0;
    if (was && !is)
        m_SelectedCellMap.erase(CellKey(row, col));
    else if (!was && is)
        m_SelectedCellMap[CellKey(row, col)] = CGridCellPos(row, col);
    cell->m_nState = state;
    return TRUE;
}

UINT CGridCtrl::GetItemState(int row, int col) const {
    const CGridCtrlCell* cell = GetCell(row, col);
    return cell ? cell->m_nState : 0;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const {
    const CGridCtrlCell* cell = GetCell(row, col);
    return cell ? cell->m_nFormat : 0;
}

int CGridCtrl::GetItemImage(int row, int col) const {
    const CGridCtrlCell* cell = GetCell(row, col);
    return cell ? cell->m_nImage : -1;
}

BOOL CGridCtrl::SetItemBkColor(int row, int col, COLORREF color) {
    CGridCtrlCell* cell = GetCell(row, col);
    if (!cell)
        return FALSE;
    cell->m_crBkClr = color;
    return TRUE;
}

BOOL CGridCtrl::SetItemFont(int row, int col, const LOGFONT* font) {
    CGridCtrlCell* cell = GetCell(row, col);
    if (!cell || !font)
        return FALSE;
    cell->m_lfFont = *font;
    return TRUE;
}

// Falls back to the grid's font outside the grid, so the result is never null. Otherwise it points
// into the cell and lasts no longer than the cell does.
const LOGFONT* CGridCtrl::GetItemFont(int row, int col) const {
    const CGridCtrlCell* cell = GetCell(row, col);
    return cell ? &cell->m_lfFont : &m_Logfont;
}

// A row or column below 1 addresses the whole grid, so cells in row 0 or column 0 cannot be marked
// singly here. Marking a cell marks the grid too, but unmarking a cell leaves the grid's mark. On
// a modified grid SetModified(FALSE, 2, 3) clears one cell, SetModified(FALSE, 0, 0) clears them
// all.
void CGridCtrl::SetModified(BOOL modified, int row, int col) {
    if (row < 1 || col < 1) {
        m_bModified = modified;
    } else if (CGridCtrlCell* cell = GetCell(row, col)) {
        if (modified) {
            cell->m_nState |= GVIS_MODIFIED;
            m_bModified = TRUE;
        } else {
            cell->m_nState &= ~GVIS_MODIFIED;
        }
    }
    // An unmodified grid has no modified cells, so the marks in the cells go as well.
    if (m_bModified)
        return;
    for (Row& cells : m_RowData)
        for (auto& cell : cells)
            cell->m_nState &= ~GVIS_MODIFIED;
}

BOOL CGridCtrl::GetModified(int row, int col) const {
    if (row < 1 || col < 1)
        return m_bModified;
    const CGridCtrlCell* cell = GetCell(row, col);
    return cell && (cell->m_nState & GVIS_MODIFIED) ? TRUE : FALSE;
}

// ---- Columns and merged blocks ---------------------------------------------------------------

BOOL CGridCtrl::SetColumnEditType(int col, int kind, const CStringArray* options) {
    if (col < 0 || col >= m_nCols || kind < 0)
        return FALSE;
    m_arColType[size_t(col)] = UINT(kind);
    // Null options leave an earlier list in place. Only the pointer is stored, so the array has to
    // outlive its use by the grid's editors.
    if (options)
        m_mapColList[col] = options;
    return TRUE;
}

int CGridCtrl::GetColumnEditType(int col) const {
    return col >= 0 && col < m_nCols ? int(m_arColType[size_t(col)]) : -1;
}

// Spans count the cells beyond the first: row 0, column 1 with spans 0 and 2 takes in columns 1 to
// 3. Negative spans count by their size.
void CGridCtrl::MergeCells(int row, int col, int rowSpan, int colSpan) {
    rowSpan = rowSpan < 0 ? -rowSpan : rowSpan;
    colSpan = colSpan < 0 ? -colSpan : colSpan;
    const long lastRow = long(row) + rowSpan;
    const long lastCol = long(col) + colSpan;
    if (!IsValid(row, col) || lastRow >= m_nRows || lastCol >= m_nCols)
        return;
    // The last cell must lie in the heading rows or columns. With 1 fixed row and no fixed column,
    // a block within row 0 passes and one reaching row 1 is refused.
    if (!IsCellFixed(int(lastRow), int(lastCol)))
        return;
    // The whole block is checked before any cell changes, so an overlap with another block leaves
    // the grid untouched.
    for (long r = row; r <= lastRow; ++r)
        for (long c = col; c <= lastCol; ++c) {
            const CGridCtrlCell* cell = GetCell(int(r), int(c));
            if (cell->m_bCovered || cell->OwnsBlock())
                return;
        }
    CGridCtrlCell* owner = GetCell(row, col);
    if (rowSpan > 0)
        owner->m_nRowSpan = rowSpan;
    if (colSpan > 0)
        owner->m_nColSpan = colSpan;
    for (long r = row; r <= lastRow; ++r)
        for (long c = col; c <= lastCol; ++c) {
            if (r == row && c == col)
                continue;
            CGridCtrlCell* cell = GetCell(int(r), int(c));
            cell->m_bCovered = TRUE;
            cell->m_nOwnerRow = row;
            cell->m_nOwnerCol = col;
        }
}

// ---- Notifications and editing ---------------------------------------------------------------

LRESULT CGridCtrl::SendMessageToParent(int row, int col, UINT code, int fieldsLeft) {
    // Without a window or a receiver the answer is 0, which the editing code takes as consent,
    // since a refusal is a negative answer.
    if (!m_hWnd)
        return 0;
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    if (!owner)
        owner = GetParent(m_hWnd);
    if (!owner)
        return 0;
    NMGRIDCTRL record;
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    record.hdr.code = code;
    record.iRow = row;
    record.iColumn = col;
    record.iFieldsLeft = fieldsLeft;
    return ::SendMessage(owner, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record));
}

void CGridCtrl::OnEditCell(int row, int col, UINT firstKey) {
    OpenInPlaceEditor(row, col, firstKey, nullptr);
}

// Opens the editor on a cell that is editable and visible. A typed text that is not null is shown
// instead of the cell's own, which EndEditUnderWay uses to bring back a refused text.
void CGridCtrl::OpenInPlaceEditor(int row, int col, UINT firstKey, const CString* typed) {
    // Scrolling comes before the visibility test and the rectangle, which both depend on the
    // scroll position.
    EnsureVisible(row, col);
    RECT rect;
    if (!IsValid(row, col) || !IsCellEditable(row, col) || !IsCellVisible(row, col) ||
        !GetCellRect(row, col, &rect))
        return;
    const CGridCtrlCell* cell = GetCell(row, col);
    if (cell->m_bCovered || cell->OwnsBlock()) {
        int ownerRow = row;
        int ownerCol = col;
        if (BlockRect(row, col, &rect, true, &ownerRow, &ownerCol)) {
            row = ownerRow;
            col = ownerCol;
            InflateRect(&rect, 1, 1);
        }
    }
    SendMessageToParent(row, col, LVN_BEGINLABELEDITA);
    // The owner may have destroyed the grid's window while handling the notification. Its answer
    // is not looked at, so it cannot stop the edit by refusing.
    if (!m_hWnd)
        return;
    // Read after the notification, so that text the owner has just put into the cell reaches the
    // editor.
    const CString text = typed ? *typed : GetItemText(row, col);
    const UINT format = GetItemFormat(row, col);
    const DWORD style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : ES_LEFT;
    CreateInPlaceEditControl(rect, style, kEditorId, row, col, text, firstKey);
    m_editorCell = CGridCellPos(row, col);
}

void CGridCtrl::CreateInPlaceEditControl(const RECT& rect, DWORD style, UINT id, int row, int col,
                                         const CString& text, UINT firstKey) {
    const int kind = GetColumnEditType(col);
    const auto list = m_mapColList.find(col);
    const CStringArray* options = list == m_mapColList.end() ? nullptr : list->second;
    HWND editor = nullptr;
    if (kind == GVET_EDIT)
        editor = CGridInplaceEdit::Open(this, rect, style, id, row, col, text, firstKey);
    else if (kind == GVET_DROPDOWNLIST || kind == GVET_DROPDOWN)
        editor = CGridInplaceList::Open(this, rect, kind == GVET_DROPDOWNLIST ? 3 : 2, id, row, col,
                                        options, text, firstKey);
    m_hEditor = editor;
}

// Takes the final text of an edit. The text is stored before the owner is told, so the owner's
// handler can already read it from the cell.
LRESULT CGridCtrl::OnEndInPlaceEdit(GRIDDISPINFO* info) {
    if (!m_hWnd || !info)
        return 0;
    // Cleared first, so that an owner calling EndEditUnderWay from its handler finds no edit to
    // end.
    m_hEditor = nullptr;
    const int row = info->item.row;
    const int col = info->item.col;
    OnEndEditCell(row, col, info->item.text);
    InvalidateCellRect(CGridCellPos(row, col));
    const LRESULT answer = SendMessageToParent(row, col, LVN_ENDLABELEDITA);
    // A refusal is remembered only while EndEditUnderWay waits for it; that method reopens the
    // editor with this text.
    if (m_bEndingEdit && answer < 0)
        m_refusedEdit = RefusedEdit{row, col, info->item.text};
    const UINT key = static_cast<UINT>(info->item.lParam);
    // Tab and the keys from Page Up (33) to Down (40) carry the edit on; after another key, such
    // as Enter, it stops here.
    if (key == '\t' || (key >= 33 && key <= 40)) {
        OnKeyDown(key); // moves the focus, then the edit goes on in the next cell
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, key);
    }
    return 0;
}

bool CGridCtrl::EndEditUnderWay() {
    // No open editor counts as success, and so does a call made while an edit is already being
    // ended, which would otherwise start a second end inside the first.
    if (!m_hEditor || !::IsWindow(m_hEditor) || m_bEndingEdit)
        return true;
    // The editor ends its edit when it loses the keyboard, as it does when the user leaves it.
    m_bEndingEdit = true;
    // OnEndInPlaceEdit fills in the refusal while SetFocus runs; an old one must not be mistaken
    // for the answer.
    m_refusedEdit.reset();
    ::SetFocus(m_hWnd);
    m_bEndingEdit = false;
    if (!m_refusedEdit)
        return true;
    const RefusedEdit refused = *m_refusedEdit;
    m_refusedEdit.reset();
    OpenInPlaceEditor(refused.row, refused.col, VK_LBUTTON, &refused.text);
    return false;
}

// Stores the typing for an automatic copy, or takes it back, without closing the editor.
// kHasTyping only asks, and kStoreTyping fills the record that kTakeBackTyping later needs. Once
// stored, the cell equals the editor's text unless the owner changed it, so asking again finds no
// typing until the earlier text is back.
LRESULT CGridCtrl::OnEditForCopy(WPARAM action, TypedEdit* edit) {
    // The cell takes the text and the owner hears of it as at the end of an edit; the owner's
    // answer decides, and a refused text leaves the cell as it was.
    auto store = [this](int row, int col, const CString& text) {
        const CString earlier = GetItemText(row, col);
        OnEndEditCell(row, col, text);
        if (SendMessageToParent(row, col, LVN_ENDLABELEDITA) >= 0)
            return true;
        // Needed because OnEndEditCell wrote the text before the owner could refuse it.
        if (GetItemText(row, col).str() != earlier.str())
            SetItemText(row, col, earlier);
        SetModified(FALSE, row, col);
        return false;
    };
    // The owner hears of the earlier text too, but its answer is not passed on: the result is
    // kEditEnded even when the position no longer exists.
    if (action == kTakeBackTyping) {
        if (edit && IsValid(edit->row, edit->col))
            store(edit->row, edit->col, edit->earlier);
        return kEditEnded;
    }
    const int row = m_editorCell.row;
    const int col = m_editorCell.col;
    if (!m_hEditor || !::IsWindow(m_hEditor) || m_bEndingEdit || !IsValid(row, col))
        return kNoEditUnderWay;
    const CString typed = ui::GetWindowText(m_hEditor);
    // Text equal to the cell's counts as no typing, so an editor that was opened but not changed
    // stores nothing.
    if (typed.str() == GetItemText(row, col).str())
        return kNoEditUnderWay;
    if (action != kStoreTyping || !edit)
        return kEditEnded;
    edit->row = row;
    edit->col = col;
    edit->typed = typed;
    edit->earlier = GetItemText(row, col);
    CString name;
    // Rows are counted from 1 below the headings: with 2 fixed rows, grid row 3 is named 3 - 2 + 1
    // = 2.
    name.Format("第%d行", row - GetFixedRowCount() + 1);
    if (GetFixedRowCount() > 0 && !GetItemText(0, col).IsEmpty())
        name += "的“" + GetItemText(0, col) + "”";
    edit->cell = name;
    const bool stored = store(row, col, typed);
    InvalidateCellRect(CGridCellPos(row, col));
    return stored ? kEditEnded : kEditRefused;
}

// Leaving a cell with its text unchanged sets no modified mark.
void CGridCtrl::OnEndEditCell(int row, int col, const CString& text) {
    if (GetItemText(row, col).str() == text.str())
        return;
    SetModified(TRUE, row, col);
    SetItemText(row, col, text);
}

// A cell changed by the user: begin and end notifications around the change.
void CGridCtrl::StoreIntoCell(int row, int col, const CString& text) {
    // Unlike OnEndEditCell, this marks the cell even when the text is the same, and the owner's
    // answer at the end is ignored.
    SendMessageToParent(row, col, LVN_BEGINLABELEDITA);
    SetItemText(row, col, text);
    SetModified(TRUE, row, col);
    SendMessageToParent(row, col, LVN_ENDLABELEDITA);
}

// ---- Sorting ---------------------------------------------------------------------------------

BOOL CGridCtrl::SortTextItems(int col, BOOL ascending) {
    if (col < 0 || col >= m_nCols)
        return FALSE;
    // Selected positions would stand for other rows after the sort.
    ResetSelectedRange();
    if (m_nRows - m_nFixedRows < 2)
        return TRUE;
    // Keys as the stored text sorts: by GB bytes. Rows that compare equal keep their order.
    std::vector<std::pair<std::string, int>> keys;
    keys.reserve(size_t(m_nRows - m_nFixedRows));
    for (int row = m_nFixedRows; row < m_nRows; ++row)
        keys.emplace_back(gb::FromUtf8(GetItemText(row, col).view()), row);
    std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        // Descending order swaps the operands instead of negating the result: negation would put
        // equal keys before each other, which breaks the ordering stable_sort requires.
        return ascending ? a.first < b.first : b.first < a.first;
    });
    // Rows are first moved out into a second vector, since writing them straight back would
    // overwrite rows not yet moved. With 1 fixed row and the texts c, a, b in rows 1 to 3, the
    // keys come in the order 2, 3, 1, and old row 2 lands in row 1. Heights are gathered in the
    // same order.
    std::vector<Row> rows;
    std::vector<UINT> heights;
    heights.reserve(size_t(m_nRows));
    for (int row = 0; row < m_nFixedRows; ++row)
        heights.push_back(m_arRowHeights.Size(row));
    for (const auto& key : keys) {
        rows.push_back(std::move(m_RowData[size_t(key.second)]));
        heights.push_back(m_arRowHeights.Size(key.second));
    }
    for (size_t i = 0; i < rows.size(); ++i)
        m_RowData[size_t(m_nFixedRows) + i] = std::move(rows[i]);
    m_arRowHeights.Assign(std::move(heights));
    return TRUE;
}
