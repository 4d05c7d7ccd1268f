// CGridCtrl: the editable grid that keeps its own cells (window class "MFCGridCtrl"), used by the
// table editors (material tables, tower parts and earthwork, earthwork tables, terrain
// coefficients, site transport, concrete and mortar). Its hosts fill it in code: counts, heading
// texts, cell texts and formats, column widths, per-column editor kinds with option lists, merged
// heading blocks and read-only cells; they listen for LVN_ENDLABELEDITA (-106), after which the
// edited cell's text is stored and its modified bit set. An owner that refuses the text of an
// in-place edit answers it below 0 (and tells the user why).
//
// Rows and columns below the fixed counts are headings: they stay in place while the rest
// scrolls by pixels. Counts and sizes from callers are checked: setters refuse negative or too
// large values (FALSE) instead of allocating for them.
#pragma once

#include "app/grid/GridExtents.h"
#include "app/grid/GridWindow.h"
#include "platform/base/CString.h"
#include "platform/gdi/Font.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/StringArray.h"
#include "platform/ui/Controls/ListView.h"

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct IDataObject;
class CGridTitleTip;
struct TypedEdit;
namespace gridtext {
struct WholeRowShape;
}
class CGridDropTarget;

// Notification codes the grid sends its owner (NMGRIDCTRL): the list view's LVN_ITEMCHANGING,
// LVN_ITEMCHANGED and LVN_BEGINDRAG, and its label edits by their ANSI names.
constexpr UINT LVN_BEGINLABELEDITA = LVN_BEGINLABELEDIT;
constexpr UINT LVN_ENDLABELEDITA = LVN_ENDLABELEDIT;
// A pasted line begins and ends (iRow: the row it fills; iColumn: the column of its first field;
// iFieldsLeft, as it begins: how many of its fields that hold text find no column).
// Its cells come in between, each as LVN_BEGINLABELEDITA and LVN_ENDLABELEDITA; an owner that
// handles these codes stores them together, as one edit of the row, when the line ends.
constexpr UINT GVN_BEGINPASTEROW = static_cast<UINT>(-190);
constexpr UINT GVN_ENDPASTEROW = static_cast<UINT>(-191);
// A block of cell stores begins and ends: a paste (its lines in between) or the cut of the
// selected cells. The busy cursor shows meanwhile, and the grid repaints whole after the block,
// so that an owner may tell its document of the change once, at the end.
constexpr UINT GVN_BEGINBLOCKEDIT = static_cast<UINT>(-192);
constexpr UINT GVN_ENDBLOCKEDIT = static_cast<UINT>(-193);

// A paste holds more lines than there are rows from its first row to the last (iRow: how many
// rows more it needs; iColumn: the lines it holds in all). The owner appends up to that many rows
// after the last, one for each line, with their cells, before it returns; the lines beyond the
// rows it made are not pasted. It comes within the paste's block, before its lines; an owner
// that does not handle it makes none.
constexpr UINT GVN_APPENDROWS = static_cast<UINT>(-194);
// Ctrl+Z on the grid (iRow, iColumn: the focus cell, -1 for none): the owner takes back its last
// edit of the grid (a paste) or says why it cannot. The grid changes nothing itself.
constexpr UINT GVN_UNDO = static_cast<UINT>(-195);

// Cell states.
constexpr UINT GVIS_FOCUSED = 0x01;
constexpr UINT GVIS_SELECTED = 0x02;
constexpr UINT GVIS_DROPHILITED = 0x04;
constexpr UINT GVIS_READONLY = 0x08;
constexpr UINT GVIS_MODIFIED = 0x20;

// GRIDCELLITEM mask bits.
constexpr UINT GVIF_TEXT = 0x01;
constexpr UINT GVIF_IMAGE = 0x02;
constexpr UINT GVIF_PARAM = 0x04;
constexpr UINT GVIF_STATE = 0x08;
constexpr UINT GVIF_BKCLR = 0x10;
constexpr UINT GVIF_FGCLR = 0x20;
constexpr UINT GVIF_FORMAT = 0x40;
constexpr UINT GVIF_FONT = 0x80;

// Grid lines.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// Editor kinds of SetColumnEditType.
constexpr int GVET_EDIT = 0;
constexpr int GVET_DROPDOWNLIST = 1;
constexpr int GVET_DROPDOWN = 2;

// A colour that means "the grid's colour".
constexpr COLORREF CLR_GRID_DEFAULT = 0xFF000000;

struct CGridCellPos {
    int row = -1;
    int col = -1;

    CGridCellPos() = default;
    constexpr CGridCellPos(int r, int c) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    friend bool operator==(const CGridCellPos&, const CGridCellPos&) = default;
};

struct CGridCellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;

    CGridCellRange() = default;
    constexpr CGridCellRange(int r1, int c1, int r2, int c2)
        : minRow(r1), minCol(c1), maxRow(r2), maxCol(c2) {}
    BOOL InRange(int row, int col) const {
        return row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
    }
    int Count() const {
        return minRow < 0 ? 0 : (maxRow - minRow + 1) * (maxCol - minCol + 1);
    }
    friend bool operator==(const CGridCellRange&, const CGridCellRange&) = default;
};

struct GRIDCELLITEM {
    int row = 0;
    int col = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT format = 0;
    CString text;
    int image = -1;
    COLORREF bkColor = CLR_GRID_DEFAULT;
    COLORREF textColor = CLR_GRID_DEFAULT;
    LPARAM lParam = 0;
    LOGFONT font;
};

struct NMGRIDCTRL {
    NMHDR hdr;
    int iRow = 0;
    int iColumn = 0;
    int iFieldsLeft = 0; // GVN_BEGINPASTEROW: the line's fields past the last column, not pasted
};

// What an in-place editor sends the grid when it ends: the cell, its final text and, as the item
// data, the key that ended it.
struct GRIDDISPINFO {
    NMHDR hdr;
    GRIDCELLITEM item;
};

class CGridCtrlCell : public CObject {
    DECLARE_DYNAMIC(CGridCtrlCell)
public:
    BOOL m_bCovered = FALSE;
    BOOL m_bReadOnly = FALSE;
    int m_nRowSpan = 0;
    int m_nColSpan = 0;
    int m_nOwnerRow = 0;
    int m_nOwnerCol = 0;
    UINT m_nState = 0;
    UINT m_nFormat = 0;
    CString m_strText;
    int m_nImage = -1;
    COLORREF m_crBkClr = CLR_GRID_DEFAULT;
    COLORREF m_crFgClr = CLR_GRID_DEFAULT;
    LOGFONT m_lfFont;
    LPARAM m_lParam = 0;

    BOOL OwnsBlock() const { return m_nRowSpan > 0 || m_nColSpan > 0; }
};

// Page numbers of a print job: the grid counts the pages and prints the current one.
struct CGridPrintInfo {
    UINT m_nCurPage = 1;
    UINT m_nMaxPage = 0;
    RECT m_rectDraw{0, 0, 0, 0};
};

class CGridCtrl : public CGridWindow {
public:
    static constexpr const char* kClassName = "MFCGridCtrl";
    static constexpr UINT_PTR kAutoScrollTimer = 513; // the timer id is WM_LBUTTONDOWN
    static constexpr UINT kEditorId = 8;
    // The most rows, columns and cells a grid holds; larger requests are refused.
    static constexpr int kMaxRows = 1000000;
    static constexpr int kMaxColumns = 4096;
    static constexpr long kMaxCells = 4000000;
    // The largest row height and column width.
    static constexpr int kMaxCellSize = 4000;

    // Registers "MFCGridCtrl" when the process has not yet done so; initialises OLE for the
    // thread (a failure shows its message and the grid goes on without drag and drop).
    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0);
    ~CGridCtrl() override;

    BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);
    // Attaches the grid to a placeholder control; registers the drop target and creates the
    // title tip.
    BOOL SubclassWindow(HWND hwnd);

    // Size and structure.
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int cols);
    BOOL SetFixedRowCount(int fixedRows);
    BOOL SetFixedColumnCount(int fixedCols);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int GetFixedRowCount() const { return m_nFixedRows; }
    int GetFixedColumnCount() const { return m_nFixedCols; }
    int InsertRow(const CString& heading, int before = -1);
    BOOL DeleteRow(int row);
    BOOL DeleteAllItems();
    int GetRowHeight(int row) const;
    int GetColumnWidth(int col) const;
    BOOL SetRowHeight(int row, int height);
    BOOL SetColumnWidth(int col, int width);
    int GetFixedRowHeight() const;
    int GetFixedColumnWidth() const;
    long GetVirtualHeight() const;
    long GetVirtualWidth() const;
    BOOL AutoSizeRow(int row);
    BOOL AutoSizeColumn(int col);

    // Cells.
    CGridCtrlCell* GetCell(int row, int col) const;
    BOOL SetItem(const GRIDCELLITEM* item);
    BOOL GetItem(GRIDCELLITEM* item);
    BOOL SetItemText(int row, int col, const CString& text);
    virtual CString GetItemText(int row, int col);
    BOOL SetItemState(int row, int col, UINT state);
    UINT GetItemState(int row, int col) const;
    UINT GetItemFormat(int row, int col) const;
    int GetItemImage(int row, int col) const;
    BOOL SetItemBkColor(int row, int col, COLORREF color);
    BOOL SetItemFont(int row, int col, const LOGFONT* font);
    const LOGFONT* GetItemFont(int row, int col) const;
    BOOL IsValid(int row, int col) const;
    BOOL IsValid(const CGridCellPos& cell) const { return IsValid(cell.row, cell.col); }
    BOOL IsValid(const CGridCellRange& range) const;
    BOOL IsCellFixed(int row, int col) const;
    BOOL IsCellEditable(int row, int col) const;
    void SetModified(BOOL modified = TRUE, int row = -1, int col = -1);
    BOOL GetModified(int row = -1, int col = -1) const;

    // Settings.
    void SetEditable(BOOL editable) { m_bEditable = editable; }
    BOOL IsEditable() const { return m_bEditable; }
    void EnableDragAndDrop(BOOL allow) { m_bAllowDragAndDrop = allow; }
    void SetHeaderSort(BOOL sort) { m_bSortOnClick = sort; }
    void SetListMode(BOOL listMode) { m_bListMode = listMode; }
    BOOL GetListMode() const { return m_bListMode; }
    void SetSingleRowSelection(BOOL single) { m_bSingleRowSelection = single; }
    void EnableSelection(BOOL enable) { m_bEnableSelection = enable; }
    void EnableTitleTips(BOOL enable) { m_bTitleTips = enable; }
    void SetHandleTabKey(BOOL handle) { m_bHandleTabKey = handle; }
    void SetDoubleBuffering(BOOL buffered) { m_bDoubleBuffer = buffered; }
    void SetGridLines(int lines) { m_nGridLines = lines; }
    void SetRowResize(BOOL resize) { m_bAllowRowResize = resize; }
    void SetColumnResize(BOOL resize) { m_bAllowColumnResize = resize; }
    void SetRedraw(BOOL allow) { m_bAllowDraw = allow; }
    void SetGridColor(COLORREF color) { m_crGridColour = color; }
    void SetTextColor(COLORREF color) { m_crTextColour = color; }
    void SetTextBkColor(COLORREF color) { m_crTextBkColour = color; }
    void SetFixedTextColor(COLORREF color) { m_crFixedTextColour = color; }
    void SetFixedBkColor(COLORREF color) { m_crFixedBkColour = color; }
    void SetBkColor(COLORREF color) { m_crBkColour = color; }
    COLORREF GetTextBkColor() const { return m_crTextBkColour; }
    COLORREF GetFixedBkColor() const { return m_crFixedBkColour; }

    // Focus and selection.
    CGridCellPos SetFocusCell(int row, int col);
    CGridCellPos SetFocusCell(CGridCellPos cell) { return SetFocusCell(cell.row, cell.col); }
    CGridCellPos GetFocusCell() const { return m_idCurrentCell; }
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL forceRepaint = FALSE);
    void SetSelectedRange(const CGridCellRange& range, BOOL forceRepaint = FALSE);
    void ResetSelectedRange();
    CGridCellRange GetSelectedCellRange() const;
    CGridCellRange GetCellRange() const;

    // Redrawing.
    BOOL RedrawCell(int row, int col, HDC dc = nullptr);
    BOOL InvalidateCellRect(const CGridCellPos& cell);

    BOOL SortTextItems(int col, BOOL ascending);

    // Columns.
    BOOL SetColumnEditType(int col, int kind, const CStringArray* options = nullptr);
    int GetColumnEditType(int col) const;
    void MergeCells(int row, int col, int rowSpan, int colSpan);

    // Notifications: WM_NOTIFY with NMGRIDCTRL to the owner (else the parent); 0 without one.
    LRESULT SendMessageToParent(int row, int col, UINT code, int fieldsLeft = 0);

    // Geometry (client pixels; right and bottom inclusive).
    BOOL GetCellOrigin(int row, int col, POINT* point) const;
    BOOL GetCellRect(int row, int col, RECT* rect) const;
    BOOL GetTextRect(int row, int col, RECT* rect) const;
    BOOL GetCellRangeRect(const CGridCellRange& range, RECT* rect) const;
    CGridCellPos GetCellFromPt(POINT point, BOOL allowFixed = TRUE) const;
    CGridCellPos GetTopleftNonFixedCell() const;
    CGridCellRange GetVisibleNonFixedCellRange(RECT* rect = nullptr) const;
    CGridCellRange GetUnobstructedNonFixedCellRange() const;
    BOOL IsCellVisible(int row, int col) const;
    void EnsureVisible(int row, int col);
    SIZE GetTextExtent(const CString& text, BOOL semiBold = FALSE);
    void ResetScrollBars();
    int GetScrollPos32(int bar, BOOL track = FALSE) const;
    BOOL SetScrollPos32(int bar, int pos, BOOL redraw = TRUE);

    // The edit commands (the framework's ids 57634 copy, 57635 cut, 57637 paste, 57642 select
    // all come as WM_COMMAND).
    virtual void OnEditCut();
    virtual void OnEditCopy();
    virtual void OnEditPaste();
    virtual void OnEditSelectAll();
    // Ctrl+Z: the owner hears GVN_UNDO when the grid is editable.
    void Undo();
    virtual void CutSelectedText();
    // A data object with the selection as text; null without a valid selection. The caller
    // releases it.
    virtual IDataObject* CopyTextFromGrid();
    // Pastes the text from the cell on (the row after the last, in a table without rows). Lines
    // beyond the last row ask the owner for rows (GVN_APPENDROWS); each line is one row's edit
    // (GVN_BEGINPASTEROW, GVN_ENDPASTEROW), all of them one block. Whole rows, copied here or by
    // another program, go into their own columns (gridtext::RecognizeForeignRows).
    virtual BOOL PasteTextToGrid(CGridCellPos cell, IDataObject* data);
    // What a copy of a whole row holds: the fixed columns' row numbers, a field a column, and
    // each column's heading texts.
    gridtext::WholeRowShape CopiedRowShape();

    // Printing: pages of rows under the column headings, a header with the title and a footer
    // with the page number.
    virtual void OnBeginPrinting(HDC dc, CGridPrintInfo* info);
    virtual void OnPrint(HDC dc, CGridPrintInfo* info);
    virtual void OnEndPrinting(HDC dc, CGridPrintInfo* info);

    // Drag and drop, from the drop target.
    DWORD OnDragEnter(IDataObject* data, DWORD keyState, POINT point);
    DWORD OnDragOver(IDataObject* data, DWORD keyState, POINT point);
    void OnDragLeave();
    BOOL OnDrop(IDataObject* data, DWORD effect, POINT point);
    void OnBeginDrag();

    // Editing.
    virtual void OnEditCell(int row, int col, UINT firstKey);
    virtual void OnEndEditCell(int row, int col, const CString& text);
    HWND GetEditorWindow() const { return m_hEditor; }
    // Ends the in-place edit under way as Enter does, before a command that needs what was typed.
    // FALSE when the owner refused the text: the editor opens again on what was typed, with the
    // keyboard, for the user to mend. TRUE when no edit was under way.
    bool EndEditUnderWay();
    // The typing under way for an automatic copy (WM_EDITFORCOPY, EditEnding.h): asked about,
    // stored as Enter would store it while the editor stays open, or taken back.
    LRESULT OnEditForCopy(WPARAM action, TypedEdit* edit);

    HFONT GetFont() const { return m_hGridFont; }
    int GetCellMargin() const { return m_nMargin; }
    int GetDefaultRowHeight() const { return m_nDefCellHeight; }
    int GetDefaultColumnWidth() const { return m_nDefCellWidth; }
    UINT GetWheelLines() const { return m_nRowsPerWheelNotch; }

    // Mouse states.
    enum MouseMode {
        MOUSE_NOTHING,
        MOUSE_SELECT_ALL,
        MOUSE_SELECT_COL,
        MOUSE_SELECT_ROW,
        MOUSE_SELECT_CELLS,
        MOUSE_SCROLLING_CELLS,
        MOUSE_OVER_ROW_DIVIDE,
        MOUSE_SIZING_ROW,
        MOUSE_OVER_COL_DIVIDE,
        MOUSE_SIZING_COL,
        MOUSE_PREPARE_EDIT,
        MOUSE_PREPARE_DRAG,
        MOUSE_DRAGGING
    };
    MouseMode GetMouseMode() const { return m_MouseMode; }

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual void PrintColumnHeadings(HDC dc, CGridPrintInfo* info);
    virtual void PrintHeader(HDC dc, CGridPrintInfo* info);
    virtual void PrintFooter(HDC dc, CGridPrintInfo* info);
    virtual void OnFixedColumnClick(CGridCellPos cell);
    virtual void OnFixedRowClick(CGridCellPos cell);
    virtual SIZE GetCellExtent(int row, int col, HDC dc);
    virtual void CreateInPlaceEditControl(const RECT& rect, DWORD style, UINT id, int row, int col,
                                          const CString& text, UINT firstKey);
    virtual void OnDraw(HDC dc);
    virtual BOOL DrawFixedCell(HDC dc, int row, int col, RECT rect, BOOL erase = FALSE);
    virtual BOOL DrawCell(HDC dc, int row, int col, RECT rect, BOOL erase = FALSE);
    virtual std::unique_ptr<CGridCtrlCell> CreateCell(int row, int col);
    virtual void EmptyCell(CGridCtrlCell* cell, int row, int col);

private:
    using Row = std::vector<std::unique_ptr<CGridCtrlCell>>;
    // While it lives, the grid stores a block of cells (GridCtrlInput.cpp).
    class BlockEdit;

    static uint64_t CellKey(int row, int col) {
        return (uint64_t(uint32_t(row)) << 32) | uint32_t(col);
    }
    BOOL SetFixedCount(int fixed, bool rows);
    // Opens the in-place editor on the cell with the text (the cell's own when null).
    void OpenInPlaceEditor(int row, int col, UINT firstKey, const CString* text);
    // Whether rows x cols cells may be held.
    static bool FitsLimits(int rows, int cols);

    void OnPaint();
    // Keeps the hidden caret at the foot of the current cell (ui::PlaceTypingSpot).
    void PlaceCaret();
    void EraseBkgnd(HDC dc);
    void OnSize();
    void OnHScroll(UINT code);
    void OnVScroll(UINT code);
    void Scroll(int bar, UINT code);
    void OnMouseWheel(int delta);
    void OnSysColorChange();
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(HWND other);
    BOOL OnSetCursor();
    void OnKeyDown(UINT key);
    void OnChar(UINT ch);
    LRESULT OnGetDlgCode();
    LRESULT OnEndInPlaceEdit(GRIDDISPINFO* info);
    void OnSetFont(HFONT font);
    void OnSelecting(CGridCellPos cell);
    void ShowTitleTip(POINT point);
    BOOL MouseOverColumnResizeArea(POINT point) const;
    BOOL MouseOverRowResizeArea(POINT point) const;
    BOOL MouseOverResizeArea(POINT point, bool columns) const;
    void ToggleInvertLine();
    void ShowSizingLine(POINT point, bool column);
    void SetDropHighlight(CGridCellPos cell, bool on);
    BOOL BlockRect(int row, int col, RECT* rect, bool raiseBothEdges, int* ownerRow,
                   int* ownerCol) const;
    void PaintCellText(HDC dc, const CString& text, UINT format, RECT rect);
    void StoreIntoCell(int row, int col, const CString& text);
    int PageRowsFor(int firstRow) const;

    // Size.
    int m_nRows = 0;
    int m_nFixedRows = 0;
    int m_nCols = 0;
    int m_nFixedCols = 0;
    // Row heights and column widths with their running sums, so that a cell's origin and the
    // cell at a point cost O(log n) however many rows lie before it.
    CGridExtents m_arRowHeights;
    CGridExtents m_arColWidths;
    std::vector<UINT> m_arColType;
    std::map<int, const CStringArray*> m_mapColList;
    std::vector<Row> m_RowData;

    // Focus and selection (keys hold full 32-bit rows and columns).
    CGridCellPos m_idCurrentCell;
    std::unordered_map<uint64_t, CGridCellPos> m_SelectedCellMap;
    std::unordered_map<uint64_t, CGridCellPos> m_PrevSelectedCellMap;

    // Colours.
    COLORREF m_crTextColour;
    COLORREF m_crTextBkColour;
    COLORREF m_crBkColour;
    COLORREF m_crFixedTextColour;
    COLORREF m_crFixedBkColour;
    COLORREF m_crGridColour = RGB(0xC0, 0xC0, 0xC0);
    COLORREF m_crWindowText;
    COLORREF m_crWindowColour;
    COLORREF m_cr3DFace;
    COLORREF m_crShadow;
    int m_nGridLines = GVL_BOTH;

    // Flags.
    BOOL m_bEditable = TRUE;
    BOOL m_bModified = FALSE;
    BOOL m_bAllowDragAndDrop = FALSE;
    BOOL m_bListMode = FALSE;
    BOOL m_bSingleRowSelection = FALSE;
    BOOL m_bAllowDraw = TRUE;
    BOOL m_bEnableSelection = TRUE;
    BOOL m_bSortOnClick = TRUE;
    BOOL m_bHandleTabKey = TRUE;
    BOOL m_bDoubleBuffer = TRUE;
    BOOL m_bTitleTips = TRUE;
    BOOL m_bAllowRowResize = TRUE;
    BOOL m_bAllowColumnResize = TRUE;

    // Text.
    int m_nMargin = 0;
    int m_nDefCellWidth = 30;
    int m_nDefCellHeight = 3;
    LOGFONT m_Logfont;
    HFONT m_hGridFont = nullptr;
    HFONT m_hPrinterFont = nullptr;

    // Mouse.
    MouseMode m_MouseMode = MOUSE_NOTHING;
    POINT m_LeftClickDownPoint{0, 0};
    POINT m_LastMousePoint{0, 0};
    CGridCellPos m_LeftClickDownCell;
    CGridCellPos m_SelectionStartCell;
    UINT_PTR m_nTimerID = 0;
    int m_nTimerInterval = 25;
    int m_nResizeCaptureRange = 3;
    UINT m_nRowsPerWheelNotch = 3;
    HWND m_hFocusBeforeClick = nullptr;
    bool m_bLineShown = false;
    POINT m_lineFrom{0, 0};
    POINT m_lineTo{0, 0};

    // Drag and drop.
    CGridCellPos m_LastDragOverCell;

    // Sorting.
    BOOL m_bAscending = TRUE;
    int m_SortColumn = -1;

    // Printing.
    SIZE m_CharSize{0, 0};
    int m_nPageHeight = 0;
    SIZE m_LogicalPageSize{0, 0};
    SIZE m_PaperSize{0, 0};

    std::unique_ptr<CGridTitleTip> m_pTitleTip;
    CGridDropTarget* m_pDropTarget = nullptr;
    BOOL m_bMustUninitOLE = FALSE;
    HWND m_hEditor = nullptr;
    CGridCellPos m_editorCell{-1, -1}; // the cell the editor was opened on
    // The in-place edit the owner refused last, while EndEditUnderWay ends one.
    struct RefusedEdit {
        int row = -1;
        int col = -1;
        CString text;
    };
    std::optional<RefusedEdit> m_refusedEdit;
    bool m_bEndingEdit = false;
    // The horizontal and vertical scroll maxima, pixels.
    int m_nHScrollMax = 0;
    int m_nVScrollMax = 0;
};
