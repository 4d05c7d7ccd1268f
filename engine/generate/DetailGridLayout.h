// CFVDetailGridLayout: lays the detail grid out across pages during a generation pass: the column
// title, one content row per record, group headers and footers, page-group headers and footers,
// group headers that occupy columns beside their records, page columns, blank rows, and the
// grid's borders and lines. It works inside the output job's band, asks the column adapt strategy
// which columns to lay out, and opens page columns and pages itself. The rows come from the
// grid's row list, which the data run's grouping pass built.
#pragma once

#include "engine/generate/ColumnAdaptStrategy.h"
#include "engine/generate/ControlLayout.h"
#include "engine/generate/OutputJob.h"
#include "engine/generate/SectionLayout.h"

#include "platform/com/ComPtr.h"

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct IFVColumnTitleCell;
struct IFVGroup;

namespace fvegn {

class CFVColumn;
class CFVColumnContent;
class CFVColumnContentCell;
class CFVColumnTitle;
class CFVColumnTitleCell;
class CFVDetailGrid;
class CFVDetailGridLayout;
class CFVGroup;
class CFVOCGroupHeaderLayout;
class CFVRecordset;
class CFVReportLayout;

// The sections of the grid: they take their free height from the grid (which reserves room for
// its bottom border and page-group footers) and break pages through it.
class CFVGridSectionLayout : public CFVSectionLayout {
public:
    int GetFreeHeight() const override;
    bool IsAtTop() const override;
    void NewPage() override;
    void StartNewPage() override;
    bool HasFollower() const override;
    bool CanPrint() const override;
    bool GetGridLines(FVExportGridLines& lines) const override;

protected:
    CFVGridSectionLayout(CFVDetailGridLayout& grid, IFVSection* section);
    // Grid rows are laid out from the grid's left, which stands XOffset into the body.
    int ExportOffsetX() const override;
    int ExportRowEdgeKind() const override { return 1; }

    CFVDetailGridLayout& m_grid;
};

// The title row and the content row: a row of cells, one per column (title cells may span).
class CFVColumnSectionLayout : public CFVGridSectionLayout {
public:
    // Wrapped bands are drawn one below the other.
    int GetHeight() const override;
    int GetRowCount() const override { return static_cast<int>(m_cells.size()); }
    CFVControlRow* GetRow(int index) const override;
    void Draw() override;
    int RowHeight() const { return m_height; }

protected:
    CFVColumnSectionLayout(CFVDetailGridLayout& grid, IFVSection* section);
    // The cells of the columns the export writes (a discarding grid drops the last ones).
    bool ExportsRow(int index) const override;
    void WriteColumnSeparator(CFVExporter& exporter, int column,
                              const FVExportOverlay* overlay) override;

    // A cell's row and the columns it spans (a group title cell spans several).
    struct Cell {
        std::unique_ptr<CFVControlRow> row;
        int firstColumn = 0;
        int lastColumn = 0;
        int level = 0;
        bool leaf = true;
    };
    // The height of the row for the current data: its design height grown with its cells.
    int GrownHeight();
    // Places the cells' rows for a row of the height: those the canvas shows (see ShownCells).
    void PlaceCells(int height, int heightDelta);
    RECT CellRect(const Cell& cell, int height) const;
    // The cells (with their lines) of the columns the band shows, or only their lines and
    // backgrounds for an empty row.
    void DrawCells(bool empty);
    // A cell whose controls reach outside it clips the section, when the canvas shows it.
    bool NeedsClip() const override;
    // The cells (indices, in drawing order) that a pass drawing one band of columns on the canvas
    // shows: a pass of a band of its own then places, measures and draws those alone, so that
    // passes over all bands cost what their columns hold. Null: every cell (wrapped bands show
    // them all, and exports write every cell).
    const std::vector<size_t>* ShownCells() const;

    std::vector<Cell> m_cells;
    int m_depth = 1;

private:
    // The cells a band shows, in drawing order; kept per band, since the bands stay the same
    // over a pass.
    const std::vector<size_t>& CellsOfBand(const FVColumnBand& band) const;
    // Indexes the cells unless the index is of the cells and columns there are.
    void IndexCells() const;

    // Built from the cells at first use (and again should cells be added): the cells by first
    // column, the cells that reach a column from one left of it (group titles), each grouped by
    // column with their offsets, and the cells whose height may change.
    mutable size_t m_indexedCells = 0;
    mutable std::vector<size_t> m_cellsByFirst;
    mutable std::vector<size_t> m_firstOffsets;
    mutable std::vector<size_t> m_cellsReaching;
    mutable std::vector<size_t> m_reachingOffsets;
    mutable std::vector<size_t> m_growingCells;
    mutable std::map<std::pair<int, int>, std::vector<size_t>> m_bandCells;
};

class CFVColumnContentLayout : public CFVColumnSectionLayout {
public:
    CFVColumnContentLayout(CFVDetailGridLayout& grid, CFVColumnContent& row);
    void AddColumnCell(CFVColumnContentCell& cell, int column);

    void Generate() override;
    void Measure() override;
    void BeforePrint() override;
    void PrepareLayout() override;
    // The height the record's row needs, without placing it.
    int MeasureRecordHeight(LONG recordNo);
    // Blank rows to the page's end (or to the footer that must still fit).
    void FillBlankRows(const CFVSectionLayout* footer);
    // Places an empty row of the height: backgrounds and lines, no content.
    void PlaceBlankRow(int height);
    int RowsPerPage() const { return m_rowsPerPage; }

protected:
    const FVExportOverlay* ExportOverlay() override;
    void NoteExportRow() override;

private:
    int DesignRowHeight();
    int AdjustedRowHeight();

    int m_rowsPerPage = 0;
    bool m_adjustRowHeight = true;
    OLE_COLOR m_backColor = 0;
    OLE_COLOR m_alternatingBackColor = 0;
    int m_pageRowSpace = 0;
};

class CFVColumnTitleLayout : public CFVColumnSectionLayout {
public:
    // Adds a visible column to the grid; its 0-based position.
    using AddColumn = std::function<int(CFVColumn&)>;

    CFVColumnTitleLayout(CFVDetailGridLayout& grid, CFVColumnTitle& row);
    // The visible title cells depth first, adding their columns in that order; a group title
    // cell spans its visible sub-titles.
    void BuildTree(CFVColumnTitle& row, const AddColumn& addColumn);
    void Measure() override;
    void PrepareLayout() override;
    FVRepeatStyle RepeatStyle() const { return m_repeatStyle; }
    // The columns (first, last) of every title cell that spans more than one.
    std::vector<std::pair<int, int>> SpannedColumns() const;

private:
    // The columns of the cell's subtree; false when none is visible.
    bool AddTitleCell(CFVColumnTitleCell& cell, int level, int& firstColumn, int& lastColumn,
                      const AddColumn& addColumn);

    FVRepeatStyle m_repeatStyle = fvrsNone;
    bool m_canGrow = false;
    bool m_canShrink = false;
};

// Group headers and footers: one row of controls across the grid.
class CFVGroupSectionLayout : public CFVGridSectionLayout {
public:
    CFVControlRow* GetRow(int index) const override { return index == 0 ? m_row.get() : nullptr; }
    void Measure() override;
    void Draw() override;
    void PrepareLayout() override;
    bool PrintsGridBorder() const { return m_printGridBorder; }
    // Prints the section for the group instance the row names.
    virtual void GenerateRow(int rowIndex) = 0;

protected:
    CFVGroupSectionLayout(CFVDetailGridLayout& grid, IFVSection* section, CFVControls* controls);
    RECT RowRect(int height) const;
    // Group rows draw lines only at the grid's outer edges and beside occupied columns.
    void WriteColumnSeparator(CFVExporter& exporter, int column,
                              const FVExportOverlay* overlay) override;
    const FVExportOverlay* ExportOverlay() override;
    void NoteExportRow() override;

    std::unique_ptr<CFVControlRow> m_row;
    bool m_printGridBorder = true;
};

class CFVGroupHeaderLayout : public CFVGroupSectionLayout {
public:
    CFVGroupHeaderLayout(CFVDetailGridLayout& grid, IFVSection* section, CFVControls* controls,
                         int groupOrdinal);
    void GenerateRow(int rowIndex) override;

private:
    // The rows the header keeps with it, as GroupKeepTogether asks; their height.
    int KeptRowsHeight(int rowIndex);

    int m_groupOrdinal;
    FVNewPageColumnStyle m_newPageColumn = fvncsNone;
    FVGrpKpTogetherStyle m_groupKeepTogether = fvgktsNone;
};

class CFVGroupFooterLayout : public CFVGroupSectionLayout {
public:
    CFVGroupFooterLayout(CFVDetailGridLayout& grid, IFVSection* section, CFVControls* controls,
                         bool pageGroup, bool breaksPages);
    void GenerateRow(int rowIndex) override;
    void Generate() override;

private:
    bool m_printAtBottom = false;
    bool m_pageGroup;
    // The footer's NewPage is After or BeforeAfter, or the header's Before or BeforeAfter.
    bool m_breaksPages;
    bool m_closing = false;
};

// A group header that stands in the columns it occupies, beside its group's rows.
class CFVOCGroupHeaderLayout : public CFVGroupSectionLayout {
public:
    CFVOCGroupHeaderLayout(CFVDetailGridLayout& grid, IFVSection* section, CFVControls* controls,
                           int groupOrdinal);
    void GenerateRow(int) override {}
    void Draw() override;
    int GroupOrdinal() const { return m_groupOrdinal; }
    void SetInner(CFVOCGroupHeaderLayout* inner) { m_inner = inner; }
    void SetOccupiedColumns(std::vector<int> columns) { m_columns = std::move(columns); }
    const std::vector<int>& OccupiedColumns() const { return m_columns; }
    void AddOccurrence(int firstRow, int lastRow) { m_occurrences.push_back({firstRow, lastRow}); }

    // Prints the rows from first to last, the occurrences of this header among them beside it.
    void Walk(int firstRow, int lastRow);
    // A page or page column ends while the occurrence is open: the part on the ending page is
    // drawn; and the occurrence carries on on the next one.
    void EndPart();
    void ContinuePart();
    bool IsOpen() const { return m_open; }

    // Export: the header's controls stand in its occupied columns; it writes them beside the
    // rows of its occurrences, as one cell block that spans the occurrence's export rows where the
    // exporter writes spans, or laid into the rows (its own export table) where it does not.
    void AddExportColumnEdges(CFVExporter& exporter) override;
    void BuildExportTable(CFVExporter& exporter) override;
    void WriteExportBlock(CFVExporter& exporter) const override;
    // What the open occurrence writes into the grid's export row (counted from the grid start).
    void OverlayExportRow(const CFVExporter& exporter, int exportRow,
                          FVExportOverlay& overlay) const;

private:
    struct Occurrence {
        int firstRow;
        int lastRow;
        int height = 0;
    };
    int ComputeHeight(Occurrence& occurrence);
    void PrintOccurrence(Occurrence& occurrence);
    void MoveOn();
    void DrawPart();
    // The occurrence's export rows: where they start, how many, where the header's own rows go.
    void BeginExportOccurrence(const Occurrence& occurrence, const CFVExporter& exporter);
    // The last export column of the run of occupied columns that holds the column.
    int OccupiedRunEnd(int column) const;

    int m_groupOrdinal;
    CFVOCGroupHeaderLayout* m_inner = nullptr;
    std::vector<int> m_columns;
    std::vector<Occurrence> m_occurrences;
    FVOCGroupHeaderVAlign m_vAlign = fvbaTop;
    bool m_sameAsColumn = true;
    // The open occurrence.
    bool m_open = false;
    int m_startY = 0;
    int m_carried = 0;
    int m_openHeight = 0;
    // Export: the export columns occupied (sorted), and the open occurrence's export rows.
    std::vector<int> m_exportColumns;
    int m_exportFirst = 0;
    int m_exportRows = 0;
    int m_exportBlockRows = 0;
    int m_exportHeaderStart = 0;
};

class CFVDetailGridLayout : public CFVLayoutNode, private CFVPageBreaker {
public:
    CFVDetailGridLayout(CFVReportLayout& report, CFVDetailGrid& grid);
    ~CFVDetailGridLayout() override;

    // Reads the grid, makes its sections, columns and groups, adjusts the adapt method.
    void Build();
    // Bands, x positions, cells placed at design size.
    void Prepare();
    // The grid's page filling in one pass.
    void FillPages();
    void ForEachSection(const std::function<void(CFVSectionLayout&)>& function) const;

    // The method the job makes its strategy from.
    int AdaptMethod() const { return m_adaptMethod; }
    const FVColumnArrangement& Arrangement() const { return m_arrangement; }
    int ColumnCount() const { return static_cast<int>(m_columnNames.size()); }
    // The 0-based column of the name (ignoring case); -1 without one.
    int FindColumn(std::string_view name) const;
    // What a message calls a column: the text of its title cell on one line, else its name.
    CString ColumnCaption(int column) const;
    int ColumnX(int column) const;
    int ColumnWidth(int column) const;
    int XOffset() const { return m_arrangement.xOffset; }
    // How much the right border is wider than the column lines it replaces.
    int RightBorderExcess() const;
    // The right border stands in place of the last column's line (not in the underlay pass).
    bool RightBorderReplacesLastLine() const;

    // What the grid sections ask while they print.
    int GetAvailableRowSpace() const;
    bool IsAtPageColumnTop() const { return !m_placedInPageColumn; }
    bool HasRowsAfterCurrent() const;
    // Rows on the page (the page column): records and blank rows.
    int RowsOnPage() const { return m_rowsOnPage; }
    void NoteBlankRow() { ++m_rowsOnPage; }
    int RowCount() const { return m_rowCount; }
    int CurrentRow() const { return m_rowIndex; }
    void NoteRowPlaced(bool record);
    // Page groups sum the records of their page.
    void CountPageGroupRecord();
    // Ends the page column and takes the next one, or a new page after the last.
    void NextPageColumn();
    // Ends the page column and opens a new page.
    void NewGridPage();
    RECT GetPageColumnRect(int column) const;
    void SetPageColumnBand(int column);
    int GridWidth() const;

    // Drawing support for the grid's sections.
    IFVFont* Font() const { return m_font; }
    int RowLineWidth() const { return m_showRowLine ? m_rowLineWidth : 0; }
    int ColLineWidth() const { return m_showColLine ? m_colLineWidth : 0; }
    bool ShowsRowLine() const { return m_showRowLine; }
    bool ShowsColLine() const { return m_showColLine; }
    COLORREF LineColor() const { return m_lineColor; }
    bool IsColumnSkipped(int column) const;
    // Draws the vertical borders beside one section when the grid draws them per section.
    void DrawSectionBorders(int height, bool printGridBorder);
    // A column line of a cell (section coordinates). The lines of a column in rows one below
    // the other join into one, drawn when the page column closes: nothing is drawn over them,
    // since cells fill only inside their lines. The open line at an x is found by its x, so a
    // row adds its lines in time linear in its columns.
    void AddColumnLine(int x, int y0, int y1, int width, COLORREF color);
    // Whether the top border was drawn just above the next row (no row line there then).
    bool TopBorderAbove() const { return m_topBorderAbove; }
    void SetTopBorderAbove(bool above) { m_topBorderAbove = above; }
    void SetLastSection(const CFVSectionLayout* section) { m_lastSection = section; }
    const std::vector<const CFVSectionLayout*>& GroupSectionsWithoutBorder() const;

    CFVColumnContentLayout& Content() { return *m_content; }
    CFVColumnTitleLayout& Title() { return *m_title; }
    CFVRecordset* Recordset() const;
    // Positions the recordsets on a row: a record, or a group instance's first or last record.
    void PositionOn(int rowIndex);
    // A row's height as it would print (for the occupying headers and keep-together).
    int MeasureRowHeight(int rowIndex);
    // The row list of the grouping pass.
    int RowListSize() const;
    bool RowAt(int rowIndex, LONG& dataNo, int& type, int& groupIndex) const;
    void PrintGridRow(int rowIndex);
    // Occupying headers: the columns left free beside them, the open chain.
    void PushSkippedColumns(const std::vector<int>& columns);
    void PopSkippedColumns(const std::vector<int>& columns);
    void OpenOccurrence(CFVOCGroupHeaderLayout* header) { m_openHeaders.push_back(header); }
    void CloseOccurrence() {
        if (!m_openHeaders.empty())
            m_openHeaders.pop_back();
    }
    // Whether the grid appends blank rows.
    bool AppendsBlankRows() const { return m_appendBlankRow; }

    // ---- Export ----
    // The edges of the exported columns: the first column's left (kind 1), the others' (kind 3),
    // the grid's right (kind 2), in the body's coordinates.
    void AddExportColumnEdges(CFVExporter& exporter) const;
    // The columns an export writes: those of the bands (a discarding grid drops the last ones).
    int ExportedColumnCount() const;
    // The grid starts again on every page and page column, unless an export writes no pages.
    bool RestartsOnNewPage() const;
    // The export rows written for the grid in this pass (rows of records and of groups), and
    // what open occupying headers write into the next one.
    int ExportRowCount() const { return m_exportRowCount; }
    void NoteExportRow() { ++m_exportRowCount; }
    const FVExportOverlay* ExportOverlay();
    // The export rows a row of the row list writes.
    int ExportRowsOf(int rowIndex) const;
    // The footers of the groups that are not page groups: count and height.
    int ClosingFooterCount() const;
    int ClosingFootersHeight() const;

private:
    struct GroupLayout {
        CComPtr<IFVGroup> group;
        CFVGroup* object = nullptr;
        bool pageGroup = false;
        bool occupies = false;
        std::unique_ptr<CFVGroupSectionLayout> header;
        std::unique_ptr<CFVGroupFooterLayout> footer;
    };

    void BreakPage() override;
    void BuildColumns();
    void BuildGroups();
    // The grid starts on a page or page column: top border, title, page groups.
    void StartOnPage(bool firstStart, bool newPage);
    // Ends the page column: open occupying headers draw their part, page groups end, the
    // bottom border and the vertical borders close it. gridEnds: the grid's last page column.
    void ClosePageColumn(bool gridEnds);
    // The exporter of an export's drawing passes; null otherwise.
    CFVExporter* ExportTarget() const;
    void BeginPageGroups();
    void EndPageGroups();
    void DrawColumnLines();
    void WalkRows();
    void WalkOccupyingRows();
    GroupLayout* GroupByOrdinal(int ordinal);
    // The header or footer layout of a group row (null when the group has none).
    CFVGroupSectionLayout* GroupSectionOf(int type, int groupIndex) const;

    CFVReportLayout& m_report;
    CComPtr<CFVDetailGrid> m_grid;
    // Properties read at Build, lengths in pixels.
    CComPtr<IFVFont> m_font;
    int m_borderWidth = 1;
    COLORREF m_borderColor = 0;
    int m_borderStyles = 15;
    bool m_centerView = true;
    bool m_printAdaptRepeat = true;
    bool m_showColLine = true;
    bool m_showRowLine = true;
    int m_colLineWidth = 1;
    int m_rowLineWidth = 1;
    COLORREF m_lineColor = 0;
    COLORREF m_backColor = 0xFFFFFF;
    FVNewPageStyle m_newPage = fvnpsNone;
    int m_adaptMethod = kColumnsFitMethod;
    bool m_appendBlankRow = false;
    int m_fixCols = 0;
    int m_pageColumnCount = 1;
    int m_pageColumnSpacing = 0;
    int m_pageColumnDirection = 1;

    std::unique_ptr<CFVColumnTitleLayout> m_title;
    std::unique_ptr<CFVColumnContentLayout> m_content;
    std::vector<CString> m_columnNames;
    FVColumnArrangement m_arrangement;
    std::vector<GroupLayout> m_groups;
    std::vector<GroupLayout*> m_rowGroups; // the groups the row list numbers (no page groups)
    std::vector<GroupLayout*> m_pageGroups;
    std::vector<CFVOCGroupHeaderLayout*> m_occupyingHeaders;
    std::vector<const CFVSectionLayout*> m_sectionsWithoutBorder;

    // Page state of FillPages.
    bool m_filling = false;
    int m_rowIndex = -1;
    int m_rowsOnPage = 0;
    int m_rowCount = 0;
    int m_pageColumn = 0;
    int m_pageColumnTop = 0;
    int m_gridTopY = 0;
    int m_lineTop = 0;
    int m_lineBottom = 0;
    bool m_placedInPageColumn = false;
    bool m_topBorderAbove = false;
    bool m_pageGroupsActive = false;
    bool m_pageGroupsFinished = false;
    bool m_columnClosed = false;
    const CFVSectionLayout* m_lastSection = nullptr;
    std::vector<int> m_skipCount; // per column: occupying headers leaving it free
    struct ColumnLine {
        int x;
        int y0;
        int y1;
        int width;
        COLORREF color;
    };
    std::vector<ColumnLine> m_columnLines; // page coordinates, not drawn yet, in drawing order
    // The line at each x that rows below may still join: its index in m_columnLines.
    std::unordered_map<int, size_t> m_openColumnLines;
    std::vector<CFVOCGroupHeaderLayout*> m_openHeaders;
    int m_exportRowCount = 0;
    FVExportOverlay m_exportOverlay;
};

} // namespace fvegn
