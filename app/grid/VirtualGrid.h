// CVirtualGridCtrl: the owner-data grid of the list views (quota rows, fee tables, material and
// earthwork lists). It holds columns, a header band, a row count and a band of fixed columns on
// the left, but no cell data: every cell's text, colours, check state, editor style and pick
// list is asked of the parent window, and every edit, check click, right click and row drag is
// reported to it (VirtualGridNotify.h). The parent stores the data and answers.
//
// Set-up, as the views do it: AddColumn for every column, captions and alignments on the header
// sections, column settings (visible, read-only, edit style, check box, pick list), then
// SetCheckBoxes, SynchronizeSections, SetAllowEdit, SetFixedCount, SetSectionHeight and
// SetRowHeight; on every refresh SetRowCount and SetFocusCell. GridLayout.h applies a "Grid.dat"
// layout this way.
//
// Counts, widths and heights are clamped, never refused; indexes out of range give null.
#pragma once

#include "app/grid/GridWindow.h"
#include "app/grid/VirtualGridNotify.h"
#include "platform/mfc/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CVirtualGridCtrl;
class CGridEdit;
struct TypedEdit;
class CVirtualGridTitleTip;
class CVirtualGridDropTarget;
struct _IMAGELIST;
namespace gridtext {
struct WholeRowShape;
}
using HIMAGELIST = _IMAGELIST*;

// A cell address, column first then row. A negative member means no cell; the row
// VGRID_BELOW_LAST_ROW means below the last row.
struct CGridCoord {
    int col = 0;
    int row = 0;

    CGridCoord() = default;
    constexpr CGridCoord(int column, int rowIndex) : col(column), row(rowIndex) {}
    bool IsValid() const { return col >= 0 && row >= 0; }
    friend bool operator==(const CGridCoord&, const CGridCoord&) = default;
};

// An ordered collection of owned objects with an owner. GetItem gives null outside the items.
template <class T> class CGridCollection {
public:
    virtual ~CGridCollection() {
        while (!m_items.empty()) // last first
            m_items.pop_back();
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    int GetLastIndex() const { return GetCount() - 1; }
    T* GetItem(int index) const {
        return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get()
                                                : nullptr;
    }

protected:
    T* Append(std::unique_ptr<T> item) {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    void Remove(int index) { m_items.erase(m_items.begin() + index); }

    std::vector<std::unique_ptr<T>> m_items;
};

class CGridColumns;

class CGridColumn : public CObject {
    DECLARE_DYNAMIC(CGridColumn)
public:
    explicit CGridColumn(CGridColumns* owner);

    virtual void SetWidth(int width);
    virtual void SetVisible(BOOL visible);
    // Calls Changed only when the column becomes writable.
    virtual void SetReadOnly(BOOL readOnly);
    virtual void SetSpare(int value);
    virtual void SetEditStyle(int style);
    virtual void SetFieldName(const CString& name);
    virtual void SetCaption(const CString& caption);
    // Tells the owner collection, which refreshes the grid.
    virtual void Changed(BOOL resize);

    void SetCheckBox(BOOL checkBox);
    void SetAlignment(int alignment);
    // Replaces the list with a copy; no refresh.
    void SetPickList(const CStringArray& list);
    void SetMinWidth(int width);
    void SetMaxWidth(int width);
    void SetFixedSize(BOOL fixed) { m_bFixedSize = fixed; }
    void SetMultiLine(BOOL multiLine);
    void SetWordWrap(BOOL wordWrap);
    void SetTabStop(BOOL focusable) { m_bTabStop = focusable; }
    void SetAllowClick(BOOL clickable) { m_bAllowClick = clickable; }

    // 0 for a hidden column.
    int GetWidth() const { return m_bVisible ? m_nWidth : 0; }
    int GetDefinedWidth() const { return m_nWidth; }
    int GetMinWidth() const { return m_nMinWidth; }
    int GetMaxWidth() const { return m_nMaxWidth; }
    BOOL GetVisible() const { return m_bVisible; }
    BOOL GetReadOnly() const { return m_bReadOnly; }
    BOOL GetFixedSize() const { return m_bFixedSize; }
    int GetSpare() const { return m_nSpare; }
    int GetAlignment() const { return m_nAlignment; }
    int GetEditStyle() const { return m_nEditStyle; }
    BOOL GetMultiLine() const { return m_bMultiLine; }
    BOOL GetWordWrap() const { return m_bWordWrap; }
    BOOL GetCheckBox() const { return m_bCheckBox; }
    BOOL GetTabStop() const { return m_bTabStop; }
    BOOL GetAllowClick() const { return m_bAllowClick; }
    const CString& GetCaption() const { return m_strCaption; }
    const CString& GetFieldName() const { return m_strFieldName; }
    const CStringArray& GetPickList() const { return m_pickList; }
    CGridColumns* GetOwner() const { return m_pOwner; }

private:
    CGridColumns* m_pOwner;
    CString m_strCaption;
    int m_nWidth = 64;
    int m_nMinWidth = 0;
    int m_nMaxWidth = 10000;
    BOOL m_bFixedSize = FALSE;
    int m_nSpare = 0;
    int m_nAlignment = 0;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bMultiLine = FALSE;
    BOOL m_bWordWrap = FALSE;
    int m_nEditStyle = 0;
    CString m_strFieldName;
    BOOL m_bCheckBox = FALSE;
    BOOL m_bTabStop = TRUE;
    BOOL m_bVisible = TRUE;
    CStringArray m_pickList;
    BOOL m_bAllowClick = TRUE;
};

class CGridColumns : public CGridCollection<CGridColumn> {
public:
    explicit CGridColumns(CVirtualGridCtrl* grid) : m_pGrid(grid) {}
    // Appends a column; refreshes the grid as for a column change. Null when the grid holds its
    // largest number of columns.
    CGridColumn* Add();
    // A column changed (resize: its width or visibility).
    void Update(CGridColumn* column, BOOL resize = TRUE);
    CVirtualGridCtrl* GetGrid() const { return m_pGrid; }

private:
    CVirtualGridCtrl* m_pGrid;
};

class CGridHeader;
class CGridHeaderSections;

class CGridHeaderSection : public CObject {
    DECLARE_DYNAMIC(CGridHeaderSection)
public:
    explicit CGridHeaderSection(CGridHeaderSections* owner);
    ~CGridHeaderSection() override;

    // Repaint nothing by themselves: the next paint shows them.
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    void SetAlignment(int alignment) { m_nAlignment = alignment; }
    void SetWordWrap(BOOL wordWrap) { m_bWordWrap = wordWrap; }
    void SetWidth(int width);

    const CString& GetCaption() const { return m_strCaption; }
    int GetAlignment() const { return m_nAlignment; }
    BOOL GetWordWrap() const { return m_bWordWrap; }
    // A leaf's width is its column's width; a group's the sum of its children's.
    int GetWidth() const;
    const RECT& GetBoundsRect() const { return m_rcBounds; }
    // A leaf: the column it heads; a group: the last column it spans.
    int GetColumnIndex() const;
    // 0 for a top-level section.
    int GetLevel() const;
    CGridHeaderSections* GetSections() const { return m_pSections.get(); }
    CGridHeaderSections* GetOwner() const { return m_pOwner; }
    CGridHeaderSection* GetParent() const;
    CGridHeader* GetHeader() const;
    BOOL IsLeaf() const;
    // The index of the section among its owner's.
    int GetIndex() const;

private:
    friend class CGridHeader;
    friend class CGridHeaderSections;

    CGridHeaderSections* m_pOwner;
    std::unique_ptr<CGridHeaderSections> m_pSections;
    CString m_strCaption;
    int m_nWidth = 64;
    int m_nAlignment = 0;
    BOOL m_bWordWrap = FALSE;
    RECT m_rcBounds;
    int m_nColumnIndex = 0;
};

class CGridHeaderSections : public CGridCollection<CGridHeaderSection> {
public:
    CGridHeaderSections(CGridHeader* header, CGridHeaderSection* parent)
        : m_pHeader(header), m_pParent(parent) {}
    CGridHeaderSection* Add();
    void Delete(int index);
    CGridHeader* GetHeader() const { return m_pHeader; }
    CGridHeaderSection* GetParent() const { return m_pParent; }

private:
    CGridHeader* m_pHeader;
    CGridHeaderSection* m_pParent;
};

class CGridHeader {
public:
    explicit CGridHeader(CVirtualGridCtrl* grid);
    ~CGridHeader();

    CGridHeaderSections* GetSections() const { return m_pSections.get(); }
    // Makes the sections follow the columns (and keeps them following while keep-following is
    // on): one leaf per column, leaves as wide as their columns.
    void SynchronizeSections();
    void SetSectionHeight(int height);
    int GetSectionHeight() const { return m_nSectionHeight; }
    // (deepest level + 1) x section height.
    int GetHeight() const;
    int GetMaxLevel() const;
    void SetAutoHeight(BOOL autoHeight);
    void SetFullSynchronizing(BOOL copyCaptions);
    void SetAutoSynchronize(BOOL keepFollowing);
    void SetFlat(BOOL flat);
    void SetGridColor(BOOL useLineColor);
    void SetColor(COLORREF color);
    void SetImages(HIMAGELIST images);

    BOOL GetSynchronized() const { return m_bSynchronized; }
    BOOL GetAutoSynchronize() const { return m_bAutoSynchronize; }
    BOOL GetFullSynchronizing() const { return m_bFullSynchronizing; }
    BOOL GetFlat() const { return m_bFlat; }
    BOOL GetGridColor() const { return m_bGridColor; }
    COLORREF GetColor() const { return m_color; }
    HIMAGELIST GetImages() const { return m_hImages; }
    CVirtualGridCtrl* GetGrid() const { return m_pGrid; }

    // Lays the sections out over the columns (client coordinates, not scrolled).
    void UpdateSectionsBounds();

private:
    friend class CVirtualGridCtrl;
    int ComputedSectionHeight() const;
    void Changed();
    static int LayOut(CGridHeaderSections* sections, int x, int top, int bottom,
                      int sectionHeight, int& nextColumn);

    CVirtualGridCtrl* m_pGrid;
    std::unique_ptr<CGridHeaderSections> m_pSections;
    int m_nSectionHeight = 17;
    BOOL m_bAutoHeight = FALSE;
    BOOL m_bSynchronized = TRUE;
    BOOL m_bAutoSynchronize = TRUE;
    BOOL m_bFullSynchronizing = FALSE;
    COLORREF m_color;
    BOOL m_bGridColor = FALSE;
    HIMAGELIST m_hImages = nullptr;
    BOOL m_bFlat = TRUE;
};

class CGridRows {
public:
    explicit CGridRows(CVirtualGridCtrl* grid) : m_pGrid(grid) {}
    void SetCount(int count);
    void SetHeight(int height);
    void SetAutoHeight(BOOL autoHeight);
    int GetCount() const { return m_nCount; }
    int GetHeight() const { return m_nHeight; }
    BOOL GetAutoHeight() const { return m_bAutoHeight; }
    // The largest row count the height allows: 2147483645 / height - 2.
    int GetMaxCount() const;

private:
    friend class CVirtualGridCtrl;
    CVirtualGridCtrl* m_pGrid;
    int m_nCount = 0;
    int m_nHeight = 17;
    BOOL m_bAutoHeight = FALSE;
};

class CGridFixedColumns {
public:
    explicit CGridFixedColumns(CVirtualGridCtrl* grid);
    // Kept between 0 and the column count - 1.
    void SetCount(int count);
    void SetColor(COLORREF color);
    void SetGridColor(BOOL followGrid);
    void SetFlat(BOOL flat);
    int GetCount() const { return m_nCount; }
    COLORREF GetColor() const { return m_color; }
    BOOL GetGridColor() const { return m_bGridColor; }
    BOOL GetFlat() const { return m_bFlat; }

private:
    friend class CVirtualGridCtrl;
    CVirtualGridCtrl* m_pGrid;
    int m_nCount = 0;
    COLORREF m_color;
    BOOL m_bGridColor = FALSE;
    BOOL m_bFlat = TRUE;
};

// Cursor-move kinds of NextCursorCell.
enum GridCursorMove {
    gcmLeft = 0,
    gcmRight,
    gcmUp,
    gcmDown,
    gcmPageUp,
    gcmPageDown,
    gcmHome,
    gcmEnd,
    gcmGridHome,
    gcmGridEnd,
    gcmNearest,
    gcmFirst,
    gcmNext,
    gcmPrev,
};

// Line style bits.
constexpr int GLS_HORZ = 1;
constexpr int GLS_VERT = 2;
constexpr int GLS_HORZ_TO_RIGHT = 4;
constexpr int GLS_VERT_TO_BOTTOM = 8;
constexpr int GLS_ALL_ROWS = 16;
constexpr int GLS_DOTTED = 32;

// Navigation input bits.
constexpr int GNI_ARROWS = 1;
constexpr int GNI_TAB = 2;
constexpr int GNI_MOUSE = 8;

class CVirtualGridCtrl : public CGridWindow {
public:
    static constexpr const char* kClassName = "CVirtualGridCtrl";
    static constexpr UINT_PTR kSelectTimer = 513;
    static constexpr int kMaxColumns = 1024;

    // Registers the window class "CVirtualGridCtrl" on first construction.
    CVirtualGridCtrl();
    ~CVirtualGridCtrl() override;

    // Creates the grid as a child window (views attach it to a placeholder with SubclassWindow).
    BOOL Create(DWORD style, const RECT& rect, HWND parent, UINT id);

    // Set-up.
    int AddColumn(const CString& caption, int width, int alignment);
    CGridColumn* GetColumn(int index) const;
    CGridColumns* GetColumns() const { return m_pColumns.get(); }
    CGridHeader* GetHeader() const { return m_pHeader.get(); }
    CGridRows* GetRows() const { return m_pRows.get(); }
    CGridFixedColumns* GetFixed() const { return m_pFixed.get(); }
    void SetFixedCount(int count);
    int GetFixedCount() const;
    void SetRowCount(int count);
    int GetRowCount() const;
    // Negative becomes 0; ignored while the rows' height follows the font.
    void SetRowHeight(int height);
    int GetRowHeight() const;
    void SetAllowEdit(BOOL allow);
    BOOL GetAllowEdit() const { return m_bAllowEdit; }
    void SetAlwaysEdit(BOOL stayOpen);
    void SetRowSelect(BOOL wholeRow);
    BOOL GetRowSelect() const { return m_bRowSelect; }
    void SetAllowSelect(BOOL cellSelection);
    BOOL GetAllowSelect() const { return m_bAllowSelect; }
    void SetCheckBoxes(BOOL checkBoxes);
    BOOL GetCheckBoxes() const { return m_bCheckBoxes; }
    void SetCheckStyle(int style);
    int GetCheckStyle() const { return m_nCheckStyle; }
    void SetShowHeader(BOOL show);
    void SetGridLines(BOOL lines);
    void SetGridStyle(int style);
    void SetNavigation(int inputs) { m_nNavigation = inputs; }
    void SetRowDragging(BOOL rowDragging) { m_bRowDragging = rowDragging; }
    BOOL GetRowDragging() const { return m_bRowDragging; }
    // Rows dragged from a grid drop only on grids of the same group.
    void SetDragGroup(const CString& group) { m_strDragGroup = group; }
    const CString& GetDragGroup() const { return m_strDragGroup; }
    void SetImages(HIMAGELIST images);
    void SetCellTips(BOOL tips) { m_bCellTips = tips; }

    // Cursor and selection.
    // Makes the cell the whole selection, commits and closes an open edit, then moves the cursor
    // there and scrolls it into view.
    void SetFocusCell(CGridCoord cell);
    CGridCoord GetFocusCell() const { return m_focus; }
    int GetFocusCol() const { return m_focus.col; }
    int GetFocusRow() const { return m_focus.row; }
    BOOL GetCellSelected() const { return m_bCellSelected; }
    // A valid from becomes the anchor, a valid to the end; the block is their rectangle.
    void SetSelection(CGridCoord from, CGridCoord to);
    // The normalised block (left, top, right, bottom are column, row, column, row); -1 when
    // empty.
    RECT GetSelectionRect() const { return m_selection; }
    int GetTopRow() const { return m_nTopRow; }
    int GetVisibleRowCount() const { return m_nVisibleRows; }
    int GetFirstVisibleColumn() const { return m_nFirstVisibleCol; }
    int GetVisibleColumnCount() const { return m_nVisibleCols; }
    int GetHorzScrollPos() const { return m_nHorzPos; }

    void InvalidateCell(CGridCoord cell);
    void InvalidateRow(int row);
    void InvalidateRows(int first, int last);

    // Editing.
    BOOL IsEditing() const { return m_bEditing; }
    CGridEdit* GetEditor() const { return m_pEdit.get(); }
    CGridCoord GetEditCell() const { return m_editCell; }
    // The edit step: show opens the editor on the focus cell, close stores the edit and closes it.
    void EditStep(BOOL show);
    virtual void CommitEdit() { EditStep(FALSE); }
    // Ends the edit under way as Enter does, before a command that needs what was typed: a
    // changed text is stored and the editor closes. FALSE when the parent refused the text (it
    // tells the user why): the editor stays open on what was typed, with the keyboard, for the
    // user to mend. TRUE when no edit was under way.
    bool EndEditUnderWay();
    // The typing under way for an automatic copy (WM_EDITFORCOPY, EditEnding.h): asked about,
    // stored as Enter would store it while the editor stays open, or taken back.
    LRESULT OnEditForCopy(WPARAM action, TypedEdit* edit);
    // A dialog a cell's button opened, whose OK stores its text into the cell, answers for the
    // cell while it runs: an automatic copy holds what its OK would store now (none while OK
    // would change nothing) as Enter would store it into the cell.
    using DialogText = std::function<std::optional<CString>()>;
    class CellDialogTyping {
    public:
        CellDialogTyping(CVirtualGridCtrl& grid, CGridCoord cell, DialogText typed);
        ~CellDialogTyping();
        CellDialogTyping(const CellDialogTyping&) = delete;
        CellDialogTyping& operator=(const CellDialogTyping&) = delete;

    private:
        CVirtualGridCtrl& m_grid;
    };
    virtual void CancelEdit();
    virtual void CloseEditor();

    // Clipboard. A copy puts the selection's text there; rows chosen by their numbers are also
    // offered to the parent (VGN_COPYROWS). A paste first asks the parent whether it takes what
    // the clipboard holds itself (VGN_PASTEROWS), else stores the text (PasteText).
    virtual void Copy();
    virtual void Cut();
    virtual void Paste();
    virtual void SelectAll();
    // Ctrl+Z: the parent hears VGN_UNDO when editing is allowed.
    void Undo();
    virtual void ClearSelectedCells();
    // The block's text as CF_TEXT carries it: cells by tabs, rows by line feeds.
    virtual CString MakeClipboardData();
    // Stores text (tab-separated fields, line-feed-separated lines) from the focus cell on (in a
    // grid without rows, from its first row); fields beyond the grid are dropped, the text read is
    // bounded. Lines beyond the last row ask the parent for rows (VGN_APPENDROWS); the lines
    // beyond the rows it makes are not pasted. Text of whole rows, whose lines begin with
    // `rowNumberFields` row numbers, goes into the focus row and those below from their first
    // column after the fixed ones, each field into the column it was copied from; the row numbers
    // themselves are not stored. Another program's text of whole rows is recognised by its first
    // line (gridtext::RecognizeForeignRows): it goes into the same columns, a line of the
    // columns' captions left out. Each line is announced to the parent as one row's edit
    // (VGN_BEGINPASTEROW, its cells, VGN_ENDPASTEROW), all of them as one block.
    virtual void PasteText(std::string_view text, int rowNumberFields = 0);
    // What a copy of a whole row holds: its row-number fields, its fields, each column's captions.
    gridtext::WholeRowShape CopiedRowShape();

    // Public queries sending VGN_QUERYCELLUSABLE and VGN_NOTIFYCELL.
    int QueryCellUsable(CGridCoord cell);
    void NotifyCell(CGridCoord cell);

    // Geometry (client coordinates).
    RECT GetHeaderRect() const;
    RECT GetDataRect() const;
    RECT GetFixedRect() const;
    RECT GetCellRect(CGridCoord cell) const;
    RECT GetRowRect(int row) const;
    RECT GetFocusRect() const;
    RECT GetEditRect(CGridCoord cell);
    int GetColumnLeft(int col) const;
    int GetColumnRight(int col) const;
    int GetRowTop(int row) const;
    int GetFixedWidth() const;
    int GetColumnsWidth(int first, int last) const;
    int GetRowAt(int y) const;
    int GetColumnAt(int x) const;
    CGridCoord GetCellAt(POINT point) const;

    // The font the grid draws with (a copy of the parent's, made on attaching).
    HFONT GetFont() const;

    // The process-wide grid a row drag started from (null when none).
    static CVirtualGridCtrl* GetDragSource();
    static void SetDragSource(CVirtualGridCtrl* grid);
    BOOL IsDragStartedHere() const { return m_bDragStartedHere; }
    void SetDragStartedHere(BOOL started) { m_bDragStartedHere = started; }
    CGridCoord GetDropCell() const { return m_dropCell; }

    // Used by the header, columns, rows and fixed columns when they change.
    void ColumnsChanged();
    void RowsChanged();
    void FixedChanged();
    void HeaderChanged();
    void Repaint();

    // Sends the record with the code to the parent (synchronously); the parent's answers stay
    // in the record.
    void SendNotify(NMVGRID& record, UINT code);
    // VGN_BEGINPASTEROW, VGN_ENDPASTEROW or VGN_PASTEROWS for the row; whether the parent takes
    // the row (the paste) whole.
    bool NotifyPastedRow(UINT code, int row);

    // Cell queries, through the notifications.
    virtual CString CellText(CGridCoord cell);
    virtual int CellImage(CGridCoord cell);
    virtual BOOL IsCellReadOnly(CGridCoord cell);
    virtual int CellEditStyle(CGridCoord cell);
    virtual void CellPickList(CGridCoord cell, CStringArray& list);
    virtual int CellCheckKind(CGridCoord cell);
    virtual int CellCheckState(CGridCoord cell);
    virtual BOOL CanFocusCell(CGridCoord cell);
    virtual POINT CellTextOffset(CGridCoord cell);
    virtual POINT CellImageOffset(CGridCoord cell);
    BOOL CanTypeInCell(CGridCoord cell) { return !IsCellReadOnly(cell); }
    BOOL IsColumnUsable(int col) const;
    BOOL CanOpenEditor(CGridCoord cell);
    CGridCoord NextCursorCell(CGridCoord cell, GridCursorMove move);
    void MoveCursor(CGridCoord cell, BOOL selected, BOOL show);

    // Scrolls so that the cell shows entirely.
    void MakeCellVisible(CGridCoord cell);

    // Drop feedback and row dropping, for the drop target.
    void SetDropCell(CGridCoord cell);
    void HorzLineStep(BOOL right);
    void VertLineStep(BOOL down);

    // Hooks kept for subclasses; nothing in the program overrides them.
    virtual void OnCellClick(CGridCoord, UINT, int, int) {}
    virtual void OnColumnSizing(int, int&) {}
    virtual void OnColumnSized(int, int&) {}
    virtual void OnColumnFit(int, int&) {}
    virtual void OnCursorMoving(CGridCoord&, BOOL&) {}
    virtual void OnCursorMoved() {}
    // May veto the choice from the editor's list.
    virtual void OnListClosing(CGridCoord, int, BOOL&) {}

    // Layout constants.
    static constexpr int kTextLeft = 6;
    static constexpr int kTextRight = 6;
    static constexpr int kTextTop = 2;
    static constexpr int kImageLeft = 2;
    static constexpr int kImageTop = 1;
    static constexpr int kCheckWidth = 16;
    static constexpr int kCheckHeight = 16;
    static constexpr int kHorzLine = 8;
    static constexpr int kHorzPage = 100;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Refresh steps.
    virtual void RecalcVisibleRange();
    virtual void RecalcScrollBars();
    virtual void RecalcRowHeight();
    virtual void RefreshHeader();
    virtual void ReclampFixedCount();
    virtual void StoreEditText();
    virtual void PlaceEditor();
    virtual void RevalidateCursor();
    virtual void NormalizeCursorCell(CGridCoord& cell, BOOL& selected);
    virtual BOOL TryTakeFocus();
    virtual void OpenEditor();
    virtual void OpenEditorWithChar(UINT ch);
    virtual void ShowFocusOrEditor();
    virtual void HideFocusOrEditor();
    virtual void OnCheckClick(CGridCoord cell);

    // Painting.
    virtual void PaintAll(HDC dc, const RECT& area);
    virtual void PaintHeaderBand(HDC dc, BOOL fixedPart);
    virtual void PaintSection(HDC dc, CGridHeaderSection* section, BOOL fixedPart);
    virtual void DrawSectionDefault(HDC dc, CGridHeaderSection* section, RECT rect);
    virtual void PaintEmptyArea(HDC dc);
    virtual void PaintFixedBand(HDC dc, const RECT& area);
    virtual void PaintFixedLines(HDC dc);
    virtual void PaintDataCells(HDC dc, const RECT& area);
    virtual void PaintOneCell(HDC dc, CGridCoord cell, const RECT& rect);
    virtual void DrawCellDefault(HDC dc, CGridCoord cell, RECT rect);
    virtual void DrawCellText(HDC dc, RECT area, POINT offset, int alignment, BOOL multiLine,
                              BOOL wordWrap, const CString& text);
    virtual RECT MeasureCellText(HDC dc, RECT area, POINT offset, int alignment, BOOL multiLine,
                                 BOOL wordWrap, const CString& text);
    virtual void PaintLines(HDC dc);
    virtual void PaintFocusFrame(HDC dc);
    void PrepareCellColors(HDC dc, CGridCoord cell);
    BOOL IsFocusShown() const;

private:
    // While it lives, the grid stores a block of cells (VirtualGridInput.cpp).
    class BlockEdit;
    friend class CGridEdit;
    friend class CGridButton;
    friend class CGridListBox;
    friend class CVirtualGridDropTarget;
    friend class CGridHeader;

    // The grid's one record, or, for a notification sent while the parent answers another, a
    // record of its own: the parent may call the grid from its handler without losing its answer.
    class RecordLease {
    public:
        explicit RecordLease(CVirtualGridCtrl* grid);
        // With the cell's column and row filled in.
        RecordLease(CVirtualGridCtrl* grid, CGridCoord cell);
        ~RecordLease() { --m_grid->m_nNotifyDepth; }
        RecordLease(const RecordLease&) = delete;
        RecordLease& operator=(const RecordLease&) = delete;
        NMVGRID& operator*() const { return *m_record; }
        NMVGRID* operator->() const { return m_record; }

    private:
        CVirtualGridCtrl* m_grid;
        NMVGRID* m_record;
    };

    static int FirstLeafColumnOf(const CGridHeaderSection* section);

    // Message handlers.
    void OnPaint();
    void OnSize();
    void OnKeyDown(UINT key);
    void OnChar(UINT ch);
    bool PressCell(CGridCoord cell, UINT flags, POINT point);
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnRButtonDown(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnMouseWheel(int delta);
    void OnTimer(UINT_PTR id);
    void OnHScroll(UINT code);
    void OnVScroll(UINT code);
    void OnSetFocus();
    void OnKillFocus(HWND newFocus);
    void OnEditorLostFocus();
    BOOL OnSetCursor();
    LRESULT OnGetDlgCode();

    // A step that moves neither position repaints nothing, so a key or wheel step against an
    // end of the grid costs no paint.
    void ScrollTo(int topRow, int horzPos);
    std::optional<int> ScrollTarget(int bar, UINT code, int pos, int line) const;
    void SetVertPos(int pos);
    void SetHorzPos(int pos);
    void SetSelectionBlock(CGridCoord anchor, CGridCoord end);
    BOOL IsInSelection(CGridCoord cell) const;
    BOOL IsWholeRowSelection(CGridCoord cell) const;
    void StartSelectTimer();
    void StopSelectTimer();
    void ShowCellTip(POINT point);
    void HideTitleTip();
    void InvalidateFocus();
    // Keeps the hidden caret at the foot of the current cell (ui::PlaceTypingSpot).
    void PlaceCaret();
    void FitColumn(CGridHeaderSection* section);

    // Column sizing and section clicks.
    CGridHeaderSection* SectionBorderAt(POINT point) const;
    CGridHeaderSection* SectionAt(POINT point) const;
    RECT SectionRect(const CGridHeaderSection* section) const;
    void BeginColumnSizing(CGridHeaderSection* section, POINT point);
    void MoveColumnSizing(POINT point);
    void EndColumnSizing();
    void ToggleSizingLine();
    const std::vector<int64_t>& ColumnEdges() const;

    std::unique_ptr<CGridHeader> m_pHeader;
    std::unique_ptr<CGridColumns> m_pColumns;
    // The columns' left edges before scrolling, from the client's left edge: one per column and
    // the last column's right edge after them; emptied when the columns change and laid out again
    // when next asked, so that a column's edges cost O(1) while a screen is painted.
    mutable std::vector<int64_t> m_columnEdges;
    std::unique_ptr<CGridRows> m_pRows;
    std::unique_ptr<CGridFixedColumns> m_pFixed;
    std::unique_ptr<CVirtualGridTitleTip> m_pTitleTip;
    std::unique_ptr<CGridEdit> m_pEdit;
    std::unique_ptr<CVirtualGridDropTarget> m_pDropTarget;
    NMVGRID m_notify;
    int m_nNotifyDepth = 0;
    std::vector<std::unique_ptr<NMVGRID>> m_nested;
    BOOL m_bInSize = FALSE;
    HIMAGELIST m_hImages = nullptr;
    HFONT m_hFont = nullptr;    // the font drawn with (WM_SETFONT)
    HFONT m_hOwnFont = nullptr; // the copy of the parent's font the grid made, deleted with it

    // Settings.
    BOOL m_bAllowEdit = FALSE;
    BOOL m_bAlwaysEdit = FALSE;
    BOOL m_bReadOnly = FALSE;
    BOOL m_bRowSelect = FALSE;
    BOOL m_bAllowSelect = TRUE;
    BOOL m_bCursorKeys = TRUE; // select on move
    BOOL m_bCheckBoxes = FALSE;
    int m_nCheckStyle = 0;
    BOOL m_bShowHeader = TRUE;
    BOOL m_bGridLines = TRUE;
    int m_nGridLineWidth = 1;
    int m_nGridStyle = GLS_HORZ | GLS_VERT;
    int m_nNavigation = GNI_ARROWS | GNI_MOUSE;
    BOOL m_bImageHighlight = FALSE;
    BOOL m_bShowFocusRect = TRUE;
    BOOL m_bColumnsSizing = TRUE;
    BOOL m_bColumnsLiveSizing = FALSE;
    BOOL m_bColumnClick = TRUE;
    BOOL m_bCellTips = TRUE;
    BOOL m_bEndEllipsis = TRUE;
    BOOL m_bDoubleBuffered = TRUE;
    BOOL m_bCommitOnFocusLoss = TRUE;
    BOOL m_bRowDragging = TRUE;
    int m_nWheelLines = 3;

    // State.
    CGridCoord m_focus{0, 0};
    BOOL m_bCellSelected = FALSE;
    int m_nFirstVisibleCol = 0;
    int m_nTopRow = 0;
    int m_nHorzPos = 0;
    int m_nVisibleCols = 0;
    int m_nVisibleRows = 0;
    CGridCoord m_anchor{-1, -1};
    CGridCoord m_end{-1, -1};
    RECT m_selection{-1, -1, -1, -1};
    BOOL m_bRowSelection = FALSE; // the row was selected through the fixed band
    BOOL m_bEditing = FALSE;
    CGridCoord m_editCell{-1, -1};
    bool m_bEditRefused = false; // the parent refused the text last stored from the editor
    CString m_strRefusedText;    // the text EndEditUnderWay left in the editor, refused
    bool m_bStoringEdit = false; // the parent is being told the editor's text
    CGridCoord m_dialogCell{-1, -1}; // the cell whose dialog runs, with what its OK would store
    DialogText m_dialogText;
    CGridCoord m_dropCell{-1, -1};
    CString m_strDragGroup;
    BOOL m_bDragStartedHere = FALSE;
    BOOL m_bRowDragArmed = FALSE;
    CGridCoord m_clickCell{-1, -1};
    UINT_PTR m_nSelectTimer = 0;
    POINT m_lastMouse{0, 0};

    // Column sizing.
    BOOL m_bSizing = FALSE;
    CGridHeaderSection* m_pSizingSection = nullptr;
    int m_nSizingColumn = -1;
    int m_nSizingMin = 0;
    int m_nSizingMax = 10000;
    int m_nSizingLeft = 0;
    int m_nSizingOffset = 0;
    int m_nSizingX = 0;
    int m_nSizingTop = 0;
    BOOL m_bSizingLineShown = FALSE;

    // Section clicks on a raised header.
    CGridHeaderSection* m_pClickSection = nullptr;
    BOOL m_bSectionPressed = FALSE;
    BOOL m_bSectionTracking = FALSE;
};
