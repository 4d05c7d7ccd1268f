/*
 * Lays a section's controls out on a grid of export rows and columns. Build cuts the height into
 * rows at the control edges, notes in the cells which row of controls colours them, then gives
 * each control a free rectangle of cells, or skips it when none is found, and may finally drop the
 * empty rows. The order matters: the searches need the finished edges and cells, and each
 * placement takes cells away from the controls after it. All searches of one build draw on the
 * shared m_searchBudget.
 */
#include "engine/generate/ExportTable.h"

#include "reuse/FVException.h"

#include <algorithm>

namespace fvegn {

namespace {

// A section's table beyond this many cells is refused rather than built (a damaged template
// could ask for billions).
constexpr long long kMaxCells = 4'000'000;
// The cells the free-space searches of one build may visit.
constexpr long long kSearchBudget = 8'000'000;

// The index of the gap between consecutive positions that holds the value, within [0, gaps).
template <class Edges, class Position>
int GapHolding(const Edges& edges, int value, Position position) {
    const int gaps = int(edges.size()) - 1;
    // A value on an edge belongs to the gap after it, and the clamp pulls in values outside: with
    // edges 0, 10 and 30, both 10 and 30 give gap 1.
    auto after = std::upper_bound(edges.begin(), edges.end(), value,
                                  [&](int v, const auto& edge) { return v < position(edge); });
    return std::clamp(int(after - edges.begin()) - 1, 0, std::max(gaps - 1, 0));
}

} // namespace

void CFVExportTable::Clear() {
    m_edges.clear();
    m_edges.shrink_to_fit();
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_rowCount = 0;
    m_columnCount = 0;
}

void CFVExportTable::Build(const CFVExporter& exporter, int height, int rowEdgeKind,
                           const std::vector<FVExportTableRow>& rows) {
    Clear();
    m_exporter = &exporter;
    m_minRowHeight = std::max(1, exporter.MinRowHeight());
    if (height <= 0 || exporter.GetColumnCount() <= 0)
        return;
    BuildRowEdges(height, rowEdgeKind, rows);
    m_rowCount = int(m_edges.size()) - 1;
    m_columnCount = exporter.GetColumnCount();
    if ((long long)m_rowCount * m_columnCount > kMaxCells)
        throw FVReuse::CFVException(FVReuse::IDS_FV_EXPORT_TABLE_TOO_LARGE);
    m_cells.assign(size_t(m_rowCount) * size_t(m_columnCount), FVExportTableCell());
    m_searchBudget = kSearchBudget;
    // Where two rows of controls share a cell, the later row's index overwrites the earlier one.
    for (size_t i = 0; i < rows.size(); ++i) {
        const Range under = CoveredRange(rows[i].rect);
        for (int row = under.firstRow; row <= under.lastRow; ++row)
            for (int column = under.firstColumn; column <= under.lastColumn; ++column)
                Cell(row, column).colorRow = int32_t(i);
        // The last control of the row claims its cells first.
        const auto& controls = rows[i].controls;
        for (auto control = controls.rbegin(); control != controls.rend(); ++control) {
            const Range wanted = CoveredRange(control->rect);
            Range free = LargestFreeRange(wanted);
            // A fully taken range falls back on one empty cell before its top-left corner; with
            // none there the control is left out. A spent budget ends the same way, as both
            // searches then find nothing.
            if (free.Area() == 0 && !NearestEmptyBefore(wanted.firstRow, wanted.firstColumn, free))
                continue;
            Place(control->control, free);
        }
    }
    if (exporter.SupressEmptyLines())
        RemoveEmptyRows();
}

void CFVExportTable::BuildRowEdges(int height, int rowEdgeKind,
                                   const std::vector<FVExportTableRow>& rows) {
    std::vector<int> inner;
    for (const FVExportTableRow& row : rows)
        for (const FVExportTableControl& control : row.controls)
            for (int y : {int(control.rect.top), int(control.rect.bottom)})
                if (y > 0 && y < height)
                    inner.push_back(y);
    std::sort(inner.begin(), inner.end());
    m_edges = {{0, rowEdgeKind}};
    for (int y : inner) {
        // Measured from the last edge kept, which also drops duplicates, as the minimum is at
        // least 1. With a minimum of 5, a height of 100 and inner edges 10, 12, 20 and 97, the
        // loop keeps 0, 10, 20 and 97; 97 is then replaced by 100.
        if (y - m_edges.back().y >= m_minRowHeight)
            m_edges.push_back({y, 0});
    }
    // The section's bottom always ends its last row: an edge too close to it gives way, so that
    // the rows add up to the section's height. A section thinner than one row keeps its one row.
    if (height - m_edges.back().y < m_minRowHeight && m_edges.size() > 1)
        m_edges.back() = {height, rowEdgeKind};
    else
        m_edges.push_back({height, rowEdgeKind});
}

// A top that lies above an edge by no more than the minimum row height starts in the row below
// that edge: with edges 0, 10, 20 and 100 and a minimum of 5, top 5 gives row 1 and top 4 gives
// row 0. m_edges must not be empty; if all rows were removed, the result is -1.
int CFVExportTable::RowIndexOfTop(int y) const {
    // The first edge below y + the slack ends the row.
    auto edge = std::upper_bound(m_edges.begin() + 1, m_edges.end(), y + m_minRowHeight,
                                 [](int v, const FVExportRowEdge& e) { return v < e.y; });
    return std::min(int(edge - m_edges.begin()) - 1, m_rowCount - 1);
}

// The mirror of RowIndexOfTop: a bottom slightly past an edge still ends in the row above it. With
// the same edges and minimum, 15 gives row 0 and 16 gives row 1.
int CFVExportTable::RowIndexOfBottom(int y) const {
    auto edge = std::lower_bound(m_edges.begin() + 1, m_edges.end(), y - m_minRowHeight,
                                 [](const FVExportRowEdge& e, int v) { return e.y < v; });
    return std::min(int(edge - m_edges.begin()) - 1, m_rowCount - 1);
}

CFVExportTable::Range CFVExportTable::CoveredRange(const RECT& rect) const {
    const auto& columns = m_exporter->ColumnEdges();
    Range range;
    range.firstColumn = std::clamp(m_exporter->FindColumnStart(rect.left), 0, m_columnCount - 1);
    range.lastColumn = std::clamp(m_exporter->FindColumnEnd(rect.right), 0, m_columnCount - 1);
    range.firstRow = std::max(RowIndexOfTop(rect.top), 0);
    range.lastRow = std::max(RowIndexOfBottom(rect.bottom), 0);
    // A control narrower or lower than the edges around it takes the cell its centre is in.
    if (range.lastColumn < range.firstColumn)
        range.firstColumn = range.lastColumn =
            GapHolding(columns, int((rect.left + rect.right) / 2),
                       [](const FVColumnEdge& e) { return e.x; });
    // The slack at both ends can make the range cross: with edges 0, 10, 20 and 100 and a minimum
    // of 5, top 8 gives row 1 but bottom 12 gives row 0. The centre, 10, settles on row 1.
    if (range.lastRow < range.firstRow)
        range.firstRow = range.lastRow = GapHolding(m_edges, int((rect.top + rect.bottom) / 2),
                                                    [](const FVExportRowEdge& e) { return e.y; });
    return range;
}

// A free rectangle cannot contain a taken cell, so it lies wholly above, left, right or below the
// first one met; those four overlapping strips are searched recursively. A range without taken
// cells is returned whole.
CFVExportTable::Range CFVExportTable::LargestFreeRange(const Range& range) {
    if (range.Area() == 0)
        return {};
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            // The recursion can visit a cell many times, so each visit is charged. Once the budget
            // is spent, further searches return empty ranges, but a best range already found still
            // counts.
            if (--m_searchBudget < 0)
                return {};
            if (Cell(row, column).kind == fveckEmpty)
                continue;
            // The free parts around the first taken cell; on equal areas above goes first, then
            // left, right and below.
            const Range candidates[] = {
                {range.firstRow, row - 1, range.firstColumn, range.lastColumn},
                {range.firstRow, range.lastRow, range.firstColumn, column - 1},
                {range.firstRow, range.lastRow, column + 1, range.lastColumn},
                {row + 1, range.lastRow, range.firstColumn, range.lastColumn},
            };
            Range best;
            // The strict comparison lets the earlier candidate win a tie. In 2 rows by 4 columns
            // with only the second cell of the top row taken, left offers 2 cells, right 4 and
            // below 4, so right is chosen.
            for (const Range& candidate : candidates) {
                const Range found = LargestFreeRange(candidate);
                if (found.Area() > best.Area())
                    best = found;
            }
            return best;
        }
    }
    return range;
}

bool CFVExportTable::NearestEmptyBefore(int row, int column, Range& found) {
    // Walks back in row order, wrapping to the end of the row above: with 4 columns, row 2 and
    // column 0 start at index 7, which is row 1, column 3.
    for (long long index = (long long)row * m_columnCount + column - 1; index >= 0; --index) {
        if (--m_searchBudget < 0)
            return false;
        if (m_cells[size_t(index)].kind != fveckEmpty)
            continue;
        found.firstRow = found.lastRow = int(index / m_columnCount);
        found.firstColumn = found.lastColumn = int(index % m_columnCount);
        return true;
    }
    return false;
}

// The range must be free, since kind and owner are overwritten unchecked. The colour set by Build
// stays.
void CFVExportTable::Place(const CFVExportControl* control, const Range& range) {
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column) {
            FVExportTableCell& cell = Cell(row, column);
            cell.owner = control;
            if (row == range.firstRow && column == range.firstColumn) {
                cell.kind = fveckOrigin;
                cell.lastColumn = range.lastColumn;
                cell.lastRow = range.lastRow;
            } else if (column == range.firstColumn) {
                cell.kind = fveckSpanRow;
                cell.rowOffset = row - range.firstRow;
            } else {
                cell.kind = fveckCovered;
            }
        }
    }
}

void CFVExportTable::RemoveEmptyRows() {
    std::vector<FVExportRowEdge> edges{m_edges.front()};
    std::vector<int> newIndex(size_t(m_rowCount), -1);
    int kept = 0;
    int removedHeight = 0;
    for (int row = 0; row < m_rowCount; ++row) {
        const auto first = m_cells.begin() + long(row) * m_columnCount;
        // Only controls count: a row that merely shows a back colour is removed too.
        const bool empty = std::all_of(first, first + m_columnCount, [](const auto& cell) {
            return cell.kind == fveckEmpty;
        });
        if (empty) {
            // Later rows move up by its height; no span reaches over an empty row.
            removedHeight += m_edges[size_t(row) + 1].y - m_edges[size_t(row)].y;
            continue;
        }
        // Rows move only upward, so this never overwrites a row still to be examined.
        if (kept != row)
            std::copy(first, first + m_columnCount, m_cells.begin() + long(kept) * m_columnCount);
        // With edges 0, 10, 20 and 30 and row 1 empty, the last edge moves from 30 to 20.
        edges.push_back({m_edges[size_t(row) + 1].y - removedHeight, m_edges[size_t(row) + 1].kind});
        newIndex[size_t(row)] = kept++;
    }
    m_edges = std::move(edges);
    m_rowCount = kept;
    m_cells.resize(size_t(m_rowCount) * size_t(m_columnCount));
    // A span's last row is occupied and therefore kept, so the -1 of a removed row is never stored
    // here. rowOffset stays right because no row inside a span disappears.
    for (FVExportTableCell& cell : m_cells)
        if (cell.kind == fveckOrigin)
            cell.lastRow = newIndex[size_t(cell.lastRow)];
}

} // namespace fvegn
