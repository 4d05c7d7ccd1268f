// The display viewer's grid pane: the report's detail grid on screen as an interactive grid. A
// title area built from the column title cells (group titles nested above their columns), one
// row per record with the group header and footer rows between them, group headers that occupy
// columns beside the rows they span, fixed columns on the left, scroll bars of its own, a
// selected cell or row moved with the keyboard and the mouse, and columns moved and sized with
// the mouse.
//
// Only the rows on screen are measured and painted: scrolling costs the same for any number of
// records.
#pragma once

#include "engine/viewers/ScreenLayout.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVGroups.h"
#include "fvegn30/FVRecordset.h"

#include <memory>
#include <vector>

namespace fvegn {

class CFVGridPane {
public:
    CFVGridPane(CFVScreenLayout& layout, IFVDetailGrid* grid);
    ~CFVGridPane();
    CFVGridPane(const CFVGridPane&) = delete;
    CFVGridPane& operator=(const CFVGridPane&) = delete;

    // What a point of the pane is (the hit test's codes).
    enum class Hit {
        TitleCell = 0,
        GroupTitle = 1,
        TitleEdge = 2,
        GroupTitleEdge = 3,
        RecordRow = 4,
        GroupHeaderRow = 5,
        GroupFooterRow = 6,
        OccupiedCell = 7,
        Outside = 8,
        Nothing = 9,
    };

    void Build();
    void LayOut(const RECT& pane);
    void Paint(HDC dc);
    void StartItems();
    void StopItems();

    const RECT& Rect() const { return m_pane; }
    bool ShowsHorizontalBar() const { return m_showH; }
    bool ShowsVerticalBar() const { return m_showV; }
    HWND HorizontalBar() const { return m_hBar; }
    HWND VerticalBar() const { return m_vBar; }

    // Columns, for the controls that align with one: an id that stays with the column when
    // columns move; -1 for a name no column has.
    int ColumnId(const CString& name) const;
    // The column's rectangle across the grid (x and width), whether it is shown and on screen.
    bool ColumnPlace(int id, int* x, int* width, bool* onScreen) const;
    int ColumnLineWidth() const;

    LONG RowCount() const { return m_rowCount; }
    LONG SelectedRow() const { return m_selectedRow; }
    LONG SelectedColumn() const { return m_selectedColumn; }
    LONG VScrollPos() const { return m_vPos; }
    LONG HScrollPos() const { return m_hPos; }
    void SetVScrollPos(LONG position);
    void SetHScrollPos(LONG position);
    // Selects the cell (limited to the grid); with the flag a column only partly on screen is
    // scrolled fully into view.
    void Select(LONG row, LONG column, bool revealColumn);

    // Input from the viewer. A key the pane does not use is left to the viewer's scrolling.
    bool OnKey(UINT key, int shift);
    void ScrollRows(LONG delta);
    void ScrollColumns(LONG delta);
    // The viewer's keyboard table applied to the pane, in rows and columns.
    void KeyScroll(UINT key, bool ctrl);
    void OnScrollMessage(bool vertical, WORD code);
    void OnWheel(WPARAM wParam);
    void OnSettingChange();
    // modifier: 4 Ctrl, 1 Shift, 0 none.
    void OnMouseDown(int modifier, POINT point);
    void OnMouseMove(int modifier, POINT point);
    void OnMouseUp(int modifier, POINT point);
    // true when the pane set the cursor.
    bool SetCursorAt(POINT point);
    // Whether a column is being moved or sized with the mouse; Escape ends the drag unchanged.
    bool IsDragging() const { return m_tool != Tool::Normal; }
    void OnKillFocus();
    bool OwnsBar(HWND bar) const { return bar && (bar == m_hBar || bar == m_vBar); }

    // Hit tests.
    Hit HitTest(POINT point) const;
    IFVColumnContentCell* ContentCellAt(POINT point) const;
    IFVColumnTitleCell* TitleCellAt(POINT point) const;
    // A group section, an occupying header, the content section over a content cell or the
    // title section over a title cell; null elsewhere.
    IFVSection* SectionAt(POINT point) const;
    IFVControl* ControlAt(POINT point) const;

    HRESULT GetColumnVisible(const CString& name, BOOL* visible) const;
    void SetColumnVisible(const CString& name, bool visible);
    void UpdateView();
    void PostColumnLayout();

private:
    struct TitleCell;
    struct Group;
    struct VisibleRow {
        LONG row = 0;
        int top = 0;
        int height = 0;
    };
    struct RowInfo {
        LONG dataNo = 0;
        FVDetailGridRowType type = fvgrtRecord;
        LONG group = 0;
    };
    enum class Tool { Normal, MoveColumn, ResizeColumn };

    void ReadSettings();
    void ReadTitleCells();
    std::unique_ptr<TitleCell> ReadTitleCell(IFVColumnTitleCell* cell, TitleCell* parent,
                                             int depth);
    void ReadGroups();
    void RebuildColumns();
    void ComputeTitleRows();
    bool RowInfoOf(LONG row, RowInfo& info) const;
    // The record or group instance of the row becomes current in the recordset.
    void PositionOn(LONG row);
    Group* GroupByOrdinal(LONG ordinal) const;
    int RowHeight(LONG row);
    int RecordRowHeight(LONG record);
    int SectionRowHeight(const RowInfo& info, LONG row);
    bool RowsExceed(int height);
    void LayOutBars(const RECT& pane);
    // The scroll ranges. The vertical one ends where the last rows fill the grid, measured back
    // from the last row, a row ending at the grid's bottom edge counting as whole: the last
    // position shows the last record and no blank below it.
    void SetRanges();
    void LayOutColumns();
    void LayOutTitle(TitleCell& cell, int left, int top, int height, int rowHeight);
    void LayOutRows();
    void PaintTitle(HDC dc);
    void PaintTitleCell(HDC dc, TitleCell& cell);
    void PaintRows(HDC dc);
    void PaintRecordRow(HDC dc, const VisibleRow& row, const RowInfo& info);
    void PaintGroupRow(HDC dc, const VisibleRow& row, const RowInfo& info,
                       const std::vector<std::pair<int, int>>& segments);
    void PaintOccupiedCells(HDC dc);
    void PaintGridLines(HDC dc, const RECT& cell);
    void PaintBorder(HDC dc);
    void ReturnToSelection();
    std::vector<std::vector<std::pair<int, int>>> GroupRowSpans() const;
    int ColumnsWidth() const;
    int SpanStart() const;
    RECT SelectionRect(LONG row, LONG column) const;
    void InvalidateSelection(LONG row, LONG column);
    bool IsColumnFullyVisible(LONG column) const;
    int RowsBefore(LONG row, int height);
    const VisibleRow* VisibleRowAt(int y) const;
    int ColumnAtX(int x) const;
    TitleCell* TitleCellAtPoint(POINT point, bool* edge) const;
    // The occupying header (group) whose occupied cell holds the point.
    const Group* OccupiedAt(POINT point) const;
    TitleCell* FindTitle(const CString& name) const;
    bool InFixedPart(const TitleCell& cell) const;
    bool SpansBothParts(const TitleCell& cell) const;
    void ToggleMark(int x);
    void BeginMove(TitleCell* cell);
    void MoveOver(POINT point);
    void EndMove(POINT point);
    void BeginResize(TitleCell* cell);
    void EndResize();
    void EndTool();
    void Invalidate(const RECT* rect = nullptr);
    HWND Window() const;
    void FireSelectionChange(LONG oldRow, LONG oldColumn);
    void FireLayoutChange();

    CFVScreenLayout& m_layout;
    CComPtr<IFVDetailGrid> m_grid;
    CComPtr<IFVRecordset> m_recordset;
    CComPtr<IFVFont> m_font;
    // Settings.
    COLORREF m_backgroundColor = 0;
    COLORREF m_lineColor = 0;
    COLORREF m_borderColor = 0;
    int m_borderWidth = 0;
    int m_borderStyles = 0;
    FVRowColors m_selectionColors;
    int m_fixCols = 0;
    bool m_centerView = false;
    bool m_alwaysH = false;
    bool m_alwaysV = false;
    bool m_columnMove = false;
    bool m_columnResize = false;
    bool m_showColLine = false;
    bool m_showRowLine = false;
    bool m_rowSelection = false;
    int m_colLineWidth = 0;
    int m_rowLineWidth = 0;
    // The content row and the title row.
    std::unique_ptr<CFVScreenSection> m_contentSection;
    CComPtr<IFVSection> m_titleSection;
    bool m_titleShown = true;
    int m_contentRowHeight = 1;
    int m_titleHeight = 0;
    int m_titleRows = 1;
    OLE_COLOR m_contentBack = 0;
    OLE_COLOR m_alternateBack = 0;
    std::vector<std::unique_ptr<TitleCell>> m_titles;
    std::vector<TitleCell*> m_leaves;  // every column, in the order they were read
    std::vector<TitleCell*> m_columns; // the shown columns, in display order
    std::vector<std::unique_ptr<Group>> m_groups;
    // Rows and selection.
    LONG m_rowCount = 0;
    LONG m_selectedRow = -1;
    LONG m_selectedColumn = 0;
    std::vector<VisibleRow> m_visibleRows;
    // Geometry.
    RECT m_pane{0, 0, 0, 0};
    RECT m_content{0, 0, 0, 0};
    int m_borderSides = 0;
    int m_titleArea = 0;
    int m_hOffset = 0;
    HWND m_hBar = nullptr;
    HWND m_vBar = nullptr;
    bool m_showH = false;
    bool m_showV = false;
    LONG m_hPos = 0;
    LONG m_vPos = 0;
    int m_wheelLines = 3;
    // The mouse tool.
    Tool m_tool = Tool::Normal;
    TitleCell* m_toolCell = nullptr;
    TitleCell* m_markCell = nullptr;
    int m_markX = 0;
    bool m_markShown = false;
};

} // namespace fvegn
