// The exporters: the output target of an export run. An exporter receives the export columns
// (the page width cut at the edges of the controls and of the detail grid's columns), then, section
// by section as the generation passes place them, the export rows with their cells, and writes a
// file: CSV, HTML, text or an Excel workbook.
//
// Calling order of an export: Begin; AddColumnEdge for every edge, BuildColumns; the section and
// control styles and the fonts; BeginDocument; per placed section SetSectionRows and
// BeginSection, then per export row, for every column not covered by a span, the separator before
// it and EmptyCell or WriteCell (after SetCurrentCell and SetCurrentColor), the separator after
// the last column and EndRow; BeginGrid and EndGrid around the detail grid on each page (around
// the whole grid when pages are not exported); PageBreak at each page end when page breaks are
// exported; EndDocument. A failure throws
// FVReuse::CFVException; an exporter destroyed before EndDocument leaves no file behind.
#pragma once

#include "engine/generate/OutputTarget.h"
#include "engine/generate/PageMetrics.h"
#include "engine/output/ExportSource.h"

#include "fvegn30/FVEnums.h"

#include "platform/base/CString.h"
#include "platform/base/Types.h"
#include "platform/com/ComPtr.h"

#include <memory>
#include <unordered_map>
#include <vector>

struct IFolvoReport;
struct IFVExportOption;

namespace fvegn {

enum FVColumnEdgeKind : int {
    fvcekPlain = 0,       // the page's or a control's edge
    fvcekFirstGridColumn = 1,
    fvcekGridRight = 2,
    fvcekGridColumn = 3,  // the left edge of a grid column after the first
};

struct FVColumnEdge {
    int x = 0;
    int value = 0; // carried for grid columns
    FVColumnEdgeKind kind = fvcekPlain;
};

// An edge between export rows of a section, in section coordinates; kind 1 for grid row edges.
struct FVExportRowEdge {
    int y = 0;
    int kind = 0;
};

// The cell being written: its column and row, and the span it belongs to (section rows).
struct FVExportCell {
    int column = 0;
    int row = 0;
    int firstColumn = 0;
    int firstRow = 0;
    int lastColumn = 0;
    int lastRow = 0;
};

// Pages mean nothing to an exporter: it keeps the base's empty BeginPage and EndPage.
class CFVExporter : public CFVOutputTarget {
public:
    CFVExporter();
    ~CFVExporter() override;
    CFVExporter(const CFVExporter&) = delete;
    CFVExporter& operator=(const CFVExporter&) = delete;

    // Keeps the option and the metrics, reads the options and sets the minimum cell sizes.
    void Begin(IFVExportOption* option, const FVPageMetrics& metrics);

    bool ExportPageBreak() const { return m_exportPageBreak; }
    bool OnlyExportDetailGrid() const { return m_onlyExportDetailGrid; }
    bool SupressEmptyLines() const { return m_supressEmptyLines; }
    // Page headers and footers are exported only with page breaks and not for the grid alone.
    bool ExportsPageHeaderFooter() const;

    // Columns.
    void AddColumnEdge(int x, int value, FVColumnEdgeKind kind);
    // Sorts the edges and merges those closer than the minimum column width (grid edges win).
    void BuildColumns();
    int GetColumnCount() const;
    // The column starting at the edge nearest to x (the later edge on a tie), and the column
    // ending at the edge nearest to x (the earlier on a tie); 1 and 0 when there are no columns.
    int FindColumnStart(int x) const;
    int FindColumnEnd(int x) const;
    int ColumnSpanWidth(int first, int last) const;
    const std::vector<FVColumnEdge>& ColumnEdges() const { return m_edges; }
    int FirstGridEdge() const { return m_firstGridEdge; }
    int GridRightEdge() const { return m_gridRightEdge; }
    bool IsGridEdge(int edge) const;
    // A column left or right of the detail grid's columns (false without a grid).
    bool IsBesideGrid(int column) const;
    int MinColumnWidth() const { return m_minColumnWidth; }
    int MinRowHeight() const { return m_minRowHeight; }

    // Fonts, listed in the order they were first added, so that what is written of them (style
    // classes) is the same in every run.
    void SetReportFont(IFont* font);
    void SetGridFont(IFont* font);
    void AddFont(IFont* font);
    // -1 for a font that was not added.
    int IndexOfFont(IFont* font) const;
    const std::vector<CComPtr<IFont>>& Fonts() const { return m_fonts; }
    void SetContentRowHeight(int height) { m_contentRowHeight = height; }

    // What the export pass sets before the cell and row operations.
    void SetSectionRows(std::vector<FVExportRowEdge> rows) { m_sectionRows = std::move(rows); }
    void SetCurrentCell(const FVExportCell& cell) { m_cell = cell; }
    void SetCurrentColor(COLORREF color) { m_cellColor = color; }

    virtual bool SupportsSpans() const { return false; }
    virtual bool WritesContinuationRows() const { return false; }
    // Static, system-variable, field, summary and memo boxes (a form's heading is mostly memo
    // boxes); shapes, lines, pictures, rich text and sub-reports are never exported.
    virtual bool ExportsControlType(FVControlType type) const;

    virtual void PrepareSectionStyle(const CFVExportSection&) {}
    virtual void PrepareControlStyle(const CFVExportControl&, const CFVExportSection&) {}
    virtual void BeginDocument(IFolvoReport* report) = 0;
    virtual void EndDocument() = 0;
    virtual void BeginSection(const CFVExportSection&) {}
    virtual void BeginGrid(int rowHeight, COLORREF color);
    virtual void EndGrid();
    virtual void EmptyCell() {}
    virtual void WriteCell(const CFVExportControl& control);
    virtual void EndRow(const CFVExportSection& section) = 0;
    virtual void PageBreak() = 0;
    // An occupying group header's cell: its controls as paragraphs of one cell.
    virtual void BeginCellBlock(FVTextAlign) {}
    virtual void EndCellBlock() {}
    virtual void BeginParagraph() {}
    virtual void EndParagraph() {}
    // The separator before an export column (after the last one: the column count): for rows of
    // report sections, of the detail grid's rows, and of its group rows (next to the columns of an
    // occupying group header when borderingOccupied).
    virtual void WriteSeparator() {}
    virtual void WriteGridRowEdge(int) {}
    virtual void WriteGroupRowEdge(int, bool /*borderingOccupied*/) {}

protected:
    virtual void ReadOptions() = 0;
    virtual void Init();
    virtual void WriteCellText(const CString&, FVTextAlign, bool /*wordWrap*/,
                               bool /*endEllipsis*/) {}

    // The option's interface of the exporter's type, with the four switches of the table exports
    // read from it; null when the option is of another type.
    template <class Option> CComQIPtr<Option> ReadSwitches() {
        CComQIPtr<Option> option(m_option.p);
        if (!option)
            return option;
        auto read = [](auto get, bool& value) {
            VARIANT_BOOL flag = VARIANT_FALSE;
            if (SUCCEEDED(get(&flag)))
                value = flag != VARIANT_FALSE;
        };
        read([&](VARIANT_BOOL* f) { return option->get_ExportPageBreak(f); }, m_exportPageBreak);
        read([&](VARIANT_BOOL* f) { return option->get_ExportPageHeaderFooter(f); },
             m_exportPageHeaderFooter);
        read([&](VARIANT_BOOL* f) { return option->get_OnlyExportDetailGrid(f); },
             m_onlyExportDetailGrid);
        read([&](VARIANT_BOOL* f) { return option->get_SupressEmptyLines(f); },
             m_supressEmptyLines);
        return option;
    }
    // The option's file name with the default extension of the export type; exception 146 when
    // it is empty.
    CString ExportFileName(const char* extension) const;
    bool InGrid() const { return m_inGrid; }
    // The height of a row of the current section.
    int SectionRowHeight(int row) const;

    CComPtr<IFVExportOption> m_option;
    FVPageMetrics m_metrics;
    bool m_exportPageBreak = true;
    bool m_exportPageHeaderFooter = true;
    bool m_onlyExportDetailGrid = false;
    bool m_supressEmptyLines = false;
    FVExportCell m_cell;
    COLORREF m_cellColor = 0xFFFFFF;
    int m_minColumnWidth = 1;
    int m_minRowHeight = 1;
    int m_contentRowHeight = 0;
    int m_screenDpiX = 96;
    int m_screenDpiY = 96;
    CComPtr<IFont> m_reportFont;
    CComPtr<IFont> m_gridFont;

private:
    std::vector<CComPtr<IFont>> m_fonts;
    std::unordered_map<IFont*, int> m_fontIndex;
    std::vector<FVColumnEdge> m_edges;
    std::vector<FVExportRowEdge> m_sectionRows;
    int m_firstGridEdge = -1;
    int m_gridRightEdge = -1;
    bool m_inGrid = false;
};

// The exporter of an export type: XLS, TXT, HTM and CSV. Any other type throws the message that
// the format cannot be exported.
std::unique_ptr<CFVExporter> CreateExporter(FVExportType type);

// The path with ".extension" added when its file name has no extension.
CString WithDefaultExtension(const CString& path, const char* extension);

} // namespace fvegn
