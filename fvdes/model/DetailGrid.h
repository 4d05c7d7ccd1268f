// The detail grid's design: the grid's own properties, its columns, groups, column title row,
// column content row and recordset, and its strip on the design surface with the column ruler
// under it. The grid does the structural edits (columns, groups, title cells, columns made from
// the fields), scrolls its columns horizontally on the surface, and opens the collection and
// title layout dialogs.
//
// The grid's bands (the two column rows and the groups' headers and footers) stand on the canvas
// under the grid's strip: the title row, the group headers (outermost first), the content row,
// then the group footers (innermost first). They are as wide as one page column.
#pragma once

#include "fvdes/model/Bands.h"

#include <memory>
#include <vector>

struct IFVDetailGrid;

namespace fvdes {

class CFVReportDesign;
class CFVDetailGridDesign;
class CFVColumnDesign;
class CFVColumnTitleDesign;
class CFVColumnContentDesign;
class CFVColumnTitleCellDesign;
class CFVGroupDesign;
class CFVRecordsetDesign;
class CFVHorzRuler;
struct FVCollectionFunctions;

// The column and group collections as nodes of the Explorer, the Inspector and the selection.
class CFVColumnsDesign : public CFVDesignElement {
public:
    explicit CFVColumnsDesign(CFVDetailGridDesign* grid);
    int GetImageIndex() const override { return 4; }
    CString GetTypeName() const override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
};

class CFVGroupsDesign : public CFVDesignElement {
public:
    explicit CFVGroupsDesign(CFVDetailGridDesign* grid);
    int GetImageIndex() const override { return 4; }
    CString GetTypeName() const override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
};

// The detail grid of the core's proxy report (made when it has none), for snapshots of the grid
// and its parts; null without the engine.
CComPtr<IFVDetailGrid> ProxyDetailGrid(const CFVDesignElement& element);

// The line right of a cell and the one under it, of the grid's colour and widths; where the grid
// hides its lines, thin separators keep the cells apart while designing.
void PaintGridCellLines(HDC dc, const CFVDetailGridDesign& grid, const RECT& cell,
                        bool columnLine, bool rowLine);

// A band of the grid: shown only while the grid is expanded, as wide as a page column, its
// window painting the grid's border and the area right of the columns.
class CFVGridBandDesign : public CFVBandDesign {
public:
    CFVGridBandDesign(CFVDesignElement* parent, CFVDetailGridDesign& grid);

    int StripHeight() const override;
    bool IsExpanded() const override;
    int WindowWidth() const override;
    void PaintBand(HDC dc) override;

    CFVDetailGridDesign& Grid() const { return m_grid; }

protected:
    // After the containers: the lines between cells.
    virtual void PaintGridLines(HDC /*dc*/) {}

private:
    CFVDetailGridDesign& m_grid;
};

// The grid's columns and groups as collections of the grid (the collection dialog's owner): added
// and removed, groups also moved, each as one undo step. Columns keep their order there: the
// column title layout orders them.
FVCollectionFunctions ColumnCollection();
FVCollectionFunctions GroupCollection();

class CFVDetailGridDesign : public CFVPanelElement {
public:
    // The column ruler's height, 24 pixels at 96 dots per inch, at the screen's scale.
    static constexpr gdi::ScaledPixels kRulerHeight{24};
    static constexpr int kMaxPageColumns = 50;

    explicit CFVDetailGridDesign(CFVReportDesign* report);
    ~CFVDetailGridDesign() override;

    FVDesignClassCode GetClassCode() const override { return classcode::kDetailGrid; }
    void GetReferrerPaths(std::vector<FVElementPaths>& paths) override;
    CComPtr<IFVObject> GetEngineObject() override;
    void AddExplorerChildren(FVExplorerItem item) override;
    void AddInspectorChildren() override;
    void GetPath(FVObjectPath& path) const override;
    int GetImageIndex() const override { return 1; }
    CString GetTypeName() const override;
    void Select(bool add) override;
    void Delete() override;
    void Load(IFVObject* object, int flags) override;
    // Writes into an empty engine grid; throws CFVException when a part cannot be written.
    void SaveTo(IFVObject* object, int flags) override;
    void OnGeometryChanged() override;
    void OnContentChanged() override;

    int GetTop() const override { return m_top; }
    int StripHeight() const override;
    // The strip, and the column ruler when expanded.
    int GetFullHeight() const override;
    void PositionWindow(int top) override;
    void CreateWindows(HWND canvas) override;
    void DestroyWindows() override;
    void InvalidateWindows() override;

    // Parts.
    const std::vector<std::unique_ptr<CFVColumnDesign>>& Columns() const { return m_columns; }
    const std::vector<std::unique_ptr<CFVGroupDesign>>& Groups() const { return m_groups; }
    CFVColumnContentDesign& ContentRow() const { return *m_contentRow; }
    CFVColumnTitleDesign& TitleRow() const { return *m_titleRow; }
    CFVRecordsetDesign& Recordset() const { return *m_recordset; }
    CFVColumnsDesign& ColumnsNode() { return m_columnsNode; }
    CFVGroupsDesign& GroupsNode() { return m_groupsNode; }
    HWND RulerWindow() const;
    // The grid's bands in their order on the canvas.
    std::vector<CFVBandDesign*> Bands() const;

    int IndexOfColumn(const CFVDesignElement* column) const;
    // The first column of the name, compared as the engine compares names (letter case
    // ignored); -1 when none.
    int IndexOfColumnByName(const CString& name) const;
    CFVColumnDesign* ColumnAt(int index) const;
    CFVColumnDesign* ColumnByName(const CString& name) const;
    int IndexOfGroup(const CFVDesignElement* group) const;
    CFVGroupDesign* GroupAt(int index) const;

    // Structure.
    // A new column named "Column" and the next number at the end, with its title cell (a new
    // top-level title cell) and its content cell.
    CFVColumnDesign* InsertColumn(bool notify);
    void DeleteColumn(CFVColumnDesign* column, bool notify);
    void MoveColumn(CFVColumnDesign* column, int index);
    // A new group title cell at the end of the top-level title cells.
    CFVColumnTitleCellDesign* InsertTitleGroupCell();
    // Undo's re-creation of a removed element at its path's index: a new column at the index of
    // the column list, its title cell beside its neighbour's; a new group title cell at the
    // index of the title row's cells, at the end of the top level.
    CFVColumnDesign* RecreateColumn(int index);
    CFVColumnTitleCellDesign* RecreateTitleGroupCell(int index);
    // Takes a title cell out of the tree; a group title cell's children take its place.
    void DeleteTitleCell(CFVColumnTitleCellDesign* cell, bool notify);
    // The title levels counted again; the surface re-laid out when they changed.
    void RebuildTitleCells();
    CFVGroupDesign* InsertGroup();
    void DeleteGroup(CFVGroupDesign* group);
    void MoveGroup(CFVGroupDesign* group, int index);
    // One column per field, named after it (names made unique); true when columns were made.
    bool AutoGenerateColumns();

    // The surface.
    int FirstVisibleColumn() const { return m_firstVisibleColumn; }
    // Clamped to the columns; a change repaints the grid.
    void SetFirstVisibleColumn(int index);
    // Scrolls the columns so that the column's cells are in view.
    void EnsureCellVisible(const CFVColumnDesign* column);
    // The width of one page column, pixels: the bands' and the ruler's width.
    int GetPageColumnWidth() const;
    int GetColumnsWidth() const;
    // The widths of the columns before the first visible column, in content-row order.
    int GetScrolledWidth() const;
    // Where the columns start: the left border's width when it is drawn.
    int LeftLimit() const;
    // The widths of the column and row lines while they are shown, else 0.
    int ShownColLineWidth() const;
    int ShownRowLineWidth() const;
    IFont* GetEffectiveFont() const;
    // Every grid band re-laid out and repainted (the content cells sorted under their title
    // cells first), and the ruler.
    void InvalidateAll();
    void InvalidateBands();
    // The canvas area right of the bands when the page has several columns, and right of the
    // ruler.
    void PaintBackground(HDC dc);
    void ConvertUnits(int oldUnit, int newUnit);

    // Dialogs.
    void ShowColumnsDialog();
    void ShowGroupsDialog();
    void ShowFieldsDialog();
    void ShowColumnTitleLayoutDialog();

    // Properties.
    OLE_COLOR BackColor() const { return m_backColor; }
    OLE_COLOR BackgroundColor() const { return m_backgroundColor; }
    IFont* Font() const { return m_font; }
    OLE_COLOR LineColor() const { return m_lineColor; }
    OLE_COLOR SelectionBackColor() const { return m_selectionBackColor; }
    OLE_COLOR SelectionForeColor() const { return m_selectionForeColor; }
    SHORT BorderWidth() const { return m_borderWidth; }
    OLE_COLOR BorderColor() const { return m_borderColor; }
    LONG BorderStyles() const { return m_borderStyles; }
    SHORT FixCols() const { return m_fixCols; }
    bool CenterView() const { return m_centerView != 0; }
    bool AlwaysShowHScrollBar() const { return m_alwaysShowHScrollBar != 0; }
    bool AlwaysShowVScrollBar() const { return m_alwaysShowVScrollBar != 0; }
    bool ColumnMove() const { return m_columnMove != 0; }
    bool ColumnResize() const { return m_columnResize != 0; }
    SHORT PageColumnCount() const { return m_pageColumnCount; }
    LONG PageColumnDirection() const { return m_pageColumnDirection; }
    const CFVLength& PageColumnSpacing() const { return m_pageColumnSpacing; }
    bool ShowColLine() const { return m_showColLine != 0; }
    bool ShowRowLine() const { return m_showRowLine != 0; }
    bool RowSelection() const { return m_rowSelection != 0; }
    SHORT ColLineWidth() const { return m_colLineWidth; }
    SHORT RowLineWidth() const { return m_rowLineWidth; }
    LONG PrintAdaptMethod() const { return m_printAdaptMethod; }
    bool PrintAdaptRepeat() const { return m_printAdaptRepeat != 0; }
    LONG NewPage() const { return m_newPage; }
    bool AppendBlankRow() const { return m_appendBlankRow != 0; }

    void PutBackColor(OLE_COLOR value, int changeKind);
    void PutBackgroundColor(OLE_COLOR value, int changeKind);
    void PutFont(IFont* font, int changeKind);
    void PutLineColor(OLE_COLOR value, int changeKind);
    void PutSelectionBackColor(OLE_COLOR value, int changeKind);
    void PutSelectionForeColor(OLE_COLOR value, int changeKind);
    void PutBorderWidth(SHORT value, int changeKind);
    void PutBorderColor(OLE_COLOR value, int changeKind);
    void PutBorderStyles(LONG value, int changeKind);
    void PutFixCols(SHORT value, int changeKind);
    void PutCenterView(SHORT value, int changeKind);
    void PutAlwaysShowHScrollBar(SHORT value, int changeKind);
    void PutAlwaysShowVScrollBar(SHORT value, int changeKind);
    void PutColumnMove(SHORT value, int changeKind);
    void PutColumnResize(SHORT value, int changeKind);
    // 1 to 50; a value outside is refused (153) before anything is recorded.
    void PutPageColumnCount(SHORT value, int changeKind);
    void PutPageColumnDirection(LONG value, int changeKind);
    void PutPageColumnSpacing(double units, int changeKind);
    void PutShowColLine(SHORT value, int changeKind);
    void PutShowRowLine(SHORT value, int changeKind);
    void PutRowSelection(SHORT value, int changeKind);
    void PutColLineWidth(SHORT value, int changeKind);
    void PutRowLineWidth(SHORT value, int changeKind);
    void PutPrintAdaptMethod(LONG value, int changeKind);
    void PutPrintAdaptRepeat(SHORT value, int changeKind);
    void PutNewPage(LONG value, int changeKind);
    void PutAppendBlankRow(SHORT value, int changeKind);

private:
    void NotifyColumnsChanged();
    // Every column has its two cells, each cell a column: the rows' loads leave no column
    // without a cell.
    void CompleteCells();

    OLE_COLOR m_backColor;
    OLE_COLOR m_backgroundColor;
    CComPtr<IFont> m_font;
    OLE_COLOR m_lineColor = 0x80000016;
    OLE_COLOR m_selectionBackColor = 0x8000000D;
    OLE_COLOR m_selectionForeColor = 0x8000000E;
    SHORT m_borderWidth = 1;
    OLE_COLOR m_borderColor = 0;
    LONG m_borderStyles = 15;
    SHORT m_fixCols = 0;
    SHORT m_centerView = TRUE;
    SHORT m_alwaysShowHScrollBar = FALSE;
    SHORT m_alwaysShowVScrollBar = FALSE;
    SHORT m_columnMove = TRUE;
    SHORT m_columnResize = TRUE;
    SHORT m_pageColumnCount = 1;
    LONG m_pageColumnDirection = 1;
    CFVLength m_pageColumnSpacing;
    SHORT m_showColLine = TRUE;
    SHORT m_showRowLine = TRUE;
    SHORT m_rowSelection = TRUE;
    SHORT m_colLineWidth = 1;
    SHORT m_rowLineWidth = 1;
    LONG m_printAdaptMethod = 6;
    SHORT m_printAdaptRepeat = TRUE;
    LONG m_newPage = 1;
    SHORT m_appendBlankRow = FALSE;

    std::vector<std::unique_ptr<CFVColumnDesign>> m_columns;
    std::vector<std::unique_ptr<CFVGroupDesign>> m_groups;
    std::unique_ptr<CFVColumnContentDesign> m_contentRow;
    std::unique_ptr<CFVColumnTitleDesign> m_titleRow;
    std::unique_ptr<CFVRecordsetDesign> m_recordset;
    CFVColumnsDesign m_columnsNode;
    CFVGroupsDesign m_groupsNode;
    std::unique_ptr<CFVHorzRuler> m_ruler;
    int m_top = 0;
    int m_firstVisibleColumn = 0;
};

} // namespace fvdes
