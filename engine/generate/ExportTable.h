// The export table of a section: the section's height cut into export rows at the tops and
// bottoms of its exported controls, and a matrix of cells, export rows by export columns, in which
// every exported control occupies a rectangle of cells: the largest one still free in the range
// its rectangle covers. The export pass builds the table once per export and writes it for every
// placement of the section.
#pragma once

#include "engine/output/Exporter.h"

#include "platform/base/Types.h"

#include <cstdint>
#include <vector>

namespace fvegn {

// A row of controls as the section hands it to its table: the row's rectangle and its exported
// controls' rectangles, in section coordinates with x as the export columns count it.
struct FVExportTableControl {
    const CFVExportControl* control = nullptr;
    RECT rect{0, 0, 0, 0};
};

struct FVExportTableRow {
    RECT rect{0, 0, 0, 0};
    std::vector<FVExportTableControl> controls;
};

enum FVExportCellKind : uint8_t {
    fveckEmpty = 0,
    fveckOrigin = 1,  // the top-left cell of a control's span
    fveckSpanRow = 2, // the first column of a later row of a span
    fveckCovered = 3, // any other cell of a span
};

struct FVExportTableCell {
    FVExportCellKind kind = fveckEmpty;
    // The row of controls whose back colour the cell shows (read when the row is written, since
    // it may change from one placement to the next); -1 for none (white).
    int32_t colorRow = -1;
    // The origin: the span's last column and last row.
    int32_t lastColumn = 0;
    int32_t lastRow = 0;
    // A later row of a span: how far below the origin it lies.
    int32_t rowOffset = 0;
    const CFVExportControl* owner = nullptr;
};

class CFVExportTable {
public:
    // Builds the table of a section of the height from its rows; grid rows give their row
    // edges kind 1, the report's sections kind 0. A section without height builds no rows.
    void Build(const CFVExporter& exporter, int height, int rowEdgeKind,
               const std::vector<FVExportTableRow>& rows);
    void Clear();

    int RowCount() const { return m_rowCount; }
    int ColumnCount() const { return m_columnCount; }
    const std::vector<FVExportRowEdge>& RowEdges() const { return m_edges; }
    const FVExportTableCell& At(int row, int column) const {
        return m_cells[size_t(row) * size_t(m_columnCount) + size_t(column)];
    }

    // The export rows a y range of the section covers (the minimum row height counts as slack).
    int RowIndexOfTop(int y) const;
    int RowIndexOfBottom(int y) const;

private:
    struct Range {
        int firstRow = 0;
        int lastRow = -1;
        int firstColumn = 0;
        int lastColumn = -1;
        long long Area() const {
            return lastRow < firstRow || lastColumn < firstColumn
                       ? 0
                       : (long long)(lastRow - firstRow + 1) * (lastColumn - firstColumn + 1);
        }
    };

    FVExportTableCell& Cell(int row, int column) {
        return m_cells[size_t(row) * size_t(m_columnCount) + size_t(column)];
    }
    void BuildRowEdges(int height, int rowEdgeKind, const std::vector<FVExportTableRow>& rows);
    Range CoveredRange(const RECT& rect) const;
    void Place(const CFVExportControl* control, const Range& range);
    Range LargestFreeRange(const Range& range);
    bool NearestEmptyBefore(int row, int column, Range& found);
    void RemoveEmptyRows();

    const CFVExporter* m_exporter = nullptr;
    int m_minRowHeight = 1;
    std::vector<FVExportRowEdge> m_edges;
    std::vector<FVExportTableCell> m_cells;
    int m_rowCount = 0;
    int m_columnCount = 0;
    // Cells the searches for free space may still look at while the table is built: hostile
    // templates cannot make a build take long.
    long long m_searchBudget = 0;
};

} // namespace fvegn
