/*
 * Places a detail grid on pages or in an export, one section per entry of the grid's row list.
 * Build makes the title, content and group sections, Prepare settles the column bands and design
 * placement, and FillPages then runs a pass over the rows, so they must come in that order.
 * Sections ask the grid for shared state such as free space, the current page column, skipped
 * columns and lines. A page break closes the page column (open headers, column lines, page group
 * footers, borders) and starts the next one, so whatever must survive a break lives in the grid or
 * in its open occupying headers.
 */
#include "engine/generate/DetailGridLayout.h"

#include "engine/generate/Canvas.h"
#include "engine/generate/LayoutReads.h"
#include "engine/generate/Recordset.h"
#include "engine/generate/ReportLayout.h"
#include "engine/model/ColumnCells.h"
#include "engine/model/Columns.h"
#include "engine/model/DetailGrid.h"
#include "engine/model/FolvoReport.h"
#include "engine/model/Groups.h"
#include "engine/output/Exporter.h"

#include "fvegn30/FVColumns.h"
#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVGroups.h"
#include "fvegn30/FolvoReport.h"

#include "platform/base/CheckedMath.h"
#include "platform/com/Bstr.h"
#include "platform/com/TextCompare.h"
#include "platform/gdi/OleColor.h"

#include <algorithm>
#include <array>
#include <climits>

namespace fvegn {

namespace {

// Bits of the grid's border styles. Build's default of 15 is 1 + 2 + 4 + 8, a border on all four
// sides.
constexpr int kLeft = 1;
constexpr int kTop = 2;
constexpr int kRight = 4;
constexpr int kBottom = 8;
// Page columns side by side on one page: more would leave none a usable width.
constexpr int kMaxPageColumns = 100;

bool Flag(BOOL value) {
    return value != FALSE;
}

// Splits ";"-separated column names.
std::vector<std::string_view> SplitNames(std::string_view text) {
    // The pieces are views into the caller's text, which must outlive them. Spaces are kept, so a
    // name has to match without any trimming.
    std::vector<std::string_view> names;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos)
            end = text.size();
        // Empty pieces are dropped: "A;;B;" gives A and B. The last piece ends at text.size(),
        // which puts start one past the size and so ends the loop.
        if (end > start)
            names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace

// ---- Grid sections ----

CFVGridSectionLayout::CFVGridSectionLayout(CFVDetailGridLayout& grid, IFVSection* section)
    : CFVSectionLayout(grid.Job(), &grid, section), m_grid(grid) {}

// Less than the page's free height: the grid keeps back room for its bottom border, the page group
// footers and the report's repeated footers, so a section that fits here leaves them their place.
int CFVGridSectionLayout::GetFreeHeight() const {
    return m_grid.GetAvailableRowSpace();
}

bool CFVGridSectionLayout::IsAtTop() const {
    return m_grid.IsAtPageColumnTop();
}

// Ends the whole page, whichever page column is being filled. StartNewPage below ends only the
// page column, which may lead to the next column on the same page.
void CFVGridSectionLayout::NewPage() {
    m_grid.NewGridPage();
}

void CFVGridSectionLayout::StartNewPage() {
    m_grid.NextPageColumn();
}

// Judged by the row list entry being printed, which PrintGridRow notes before it generates the
// section.
bool CFVGridSectionLayout::HasFollower() const {
    return m_grid.HasRowsAfterCurrent();
}

bool CFVGridSectionLayout::CanPrint() const {
    // The grid is in every export.
    return true;
}

bool CFVGridSectionLayout::GetGridLines(FVExportGridLines& lines) const {
    lines.columnLines = m_grid.ShowsColLine();
    lines.rowLines = m_grid.ShowsRowLine();
    lines.color = m_grid.LineColor();
    return true;
}

int CFVGridSectionLayout::ExportOffsetX() const {
    return m_grid.XOffset();
}

// ---- Column sections ----

CFVColumnSectionLayout::CFVColumnSectionLayout(CFVDetailGridLayout& grid, IFVSection* section)
    : CFVGridSectionLayout(grid, section) {
    ComputeHeight();
    // A section without IFVColumnSection keeps this TRUE, and so is kept together.
    BOOL keepTogether = TRUE;
    CComPtr<IFVColumnSection> columnSection;
    if (section && SUCCEEDED(section->QueryInterface(&columnSection)))
        columnSection->get_KeepTogether(&keepTogether);
    m_keepTogether = Flag(keepTogether);
}

// The first column alone decides. With 5 exported columns, a title over columns 3 to 6 is exported
// because 3 is below 5, while one that begins at column 5 is not.
bool CFVColumnSectionLayout::ExportsRow(int index) const {
    return index >= 0 && index < static_cast<int>(m_cells.size()) &&
           m_cells[static_cast<size_t>(index)].firstColumn < m_grid.ExportedColumnCount();
}

void CFVColumnSectionLayout::WriteColumnSeparator(CFVExporter& exporter, int column,
                                                  const FVExportOverlay*) {
    exporter.WriteGridRowEdge(column);
}

// Wrapped bands stand one below the other, each as high as the row: a row of 40 in 3 bands takes
// 120. With no bands it still counts as one.
int CFVColumnSectionLayout::GetHeight() const {
    const size_t bands = m_grid.Arrangement().bands.size();
    return m_height * static_cast<int>(std::max<size_t>(bands, 1));
}

CFVControlRow* CFVColumnSectionLayout::GetRow(int index) const {
    if (index < 0 || index >= static_cast<int>(m_cells.size()))
        return nullptr;
    return m_cells[static_cast<size_t>(index)].row.get();
}

// The title levels share the height evenly, and a leaf reaches down to the bottom whatever its
// level. With height 60, depth 3 and a row line of 1, a group title at level 0 goes from 1 to 20
// and a leaf at level 1 from 21 to 60. Multiplying before dividing makes the bottom of one level
// the start of the next, whatever the rounding. The row line above and the column line to the
// right stay outside the rectangle.
RECT CFVColumnSectionLayout::CellRect(const Cell& cell, int height) const {
    const int rowLine = m_grid.RowLineWidth();
    const int depth = std::max(m_depth, 1);
    RECT rect;
    rect.left = m_grid.ColumnX(cell.firstColumn);
    rect.right = m_grid.ColumnX(cell.lastColumn) + m_grid.ColumnWidth(cell.lastColumn) -
                 m_grid.ColLineWidth();
    rect.top = cell.level * height / depth + rowLine;
    rect.bottom = cell.leaf ? height : (cell.level + 1) * height / depth;
    return rect;
}

// Builds the lookup tables that let CellsOfBand find a band's cells without going through all of
// them, and the list of cells whose height may change. It runs on demand from the const readers.
void CFVColumnSectionLayout::IndexCells() const {
    const size_t columns = static_cast<size_t>(std::max(m_grid.ColumnCount(), 0));
    // Only the number of cells and columns is compared. A cell whose columns change while both
    // counts stay the same would leave the index out of date, so cells must be complete when they
    // are added.
    if (m_indexedCells == m_cells.size() && m_firstOffsets.size() == columns + 1)
        return;
    m_indexedCells = m_cells.size();
    m_growingCells.clear();
    m_bandCells.clear();
    for (size_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].row->MayChangeHeight())
            m_growingCells.push_back(i);
    m_firstOffsets.assign(columns + 1, 0);
    m_reachingOffsets.assign(columns + 1, 0);
    m_cellsByFirst.clear();
    m_cellsReaching.clear();
    if (columns == 0)
        return;
    // Clamps to an existing column, so that a cell with an odd range cannot index outside the
    // offset tables.
    const auto column = [columns](int c) {
        return std::min(static_cast<size_t>(std::max(c, 0)), columns - 1);
    };
    // Counted, then filled: every cell under its first column, and under every later column it
    // reaches (a title tree is at most 32 levels deep, so a column is reached by few).
    for (const Cell& cell : m_cells) {
        // Counts go one slot ahead, so that the running sum below turns slot c into the start of
        // column c and slot c + 1 into its end. Cells that begin at columns 0, 0 and 2 of three
        // give 0, 2, 0, 1 and then 0, 2, 2, 3: column 1 is the empty range from 2 to 2.
        ++m_firstOffsets[column(cell.firstColumn) + 1];
        for (size_t c = column(cell.firstColumn) + 1; c <= column(cell.lastColumn); ++c)
            ++m_reachingOffsets[c + 1];
    }
    for (size_t c = 1; c <= columns; ++c) {
        m_firstOffsets[c] += m_firstOffsets[c - 1];
        m_reachingOffsets[c] += m_reachingOffsets[c - 1];
    }
    m_cellsByFirst.resize(m_firstOffsets.back());
    m_cellsReaching.resize(m_reachingOffsets.back());
    // The filling moves these copies forward, because the offsets themselves must stay as they are
    // for CellsOfBand. The last offset is only an end and gets no copy.
    std::vector<size_t> firstFill(m_firstOffsets.begin(), m_firstOffsets.end() - 1);
    std::vector<size_t> reachingFill(m_reachingOffsets.begin(), m_reachingOffsets.end() - 1);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Cell& cell = m_cells[i];
        m_cellsByFirst[firstFill[column(cell.firstColumn)]++] = i;
        for (size_t c = column(cell.firstColumn) + 1; c <= column(cell.lastColumn); ++c)
            m_cellsReaching[reachingFill[c]++] = i;
    }
}

// Finds the cells with at least one column in the band: those that begin inside it, and those that
// begin earlier and reach into it. For a band of columns 3 to 5, a title over 1 to 4 comes from
// the second kind and one over 4 to 5 from the first. The list is kept per band until IndexCells
// rebuilds, so the reference must not be held while cells are added.
const std::vector<size_t>& CFVColumnSectionLayout::CellsOfBand(const FVColumnBand& band) const {
    IndexCells();
    const auto [found, added] = m_bandCells.try_emplace({band.first, band.last});
    std::vector<size_t>& cells = found->second;
    if (!added)
        return cells;
    // The band is cut to the existing columns. A band with none left keeps its empty list.
    const int first = std::max(band.first, 0);
    const int last = std::min(band.last, m_grid.ColumnCount() - 1);
    if (first > last)
        return cells;
    const auto append = [&cells](const std::vector<size_t>& from, const std::vector<size_t>& at,
                                 size_t begin, size_t end) {
        cells.insert(cells.end(), from.begin() + static_cast<std::ptrdiff_t>(at[begin]),
                     from.begin() + static_cast<std::ptrdiff_t>(at[end]));
    };
    // One column is enough here: a cell that begins before the band and has a column in it must
    // cover the band's first column. Such a cell does not begin inside the band, so the two lists
    // never name the same cell twice.
    append(m_cellsReaching, m_reachingOffsets, static_cast<size_t>(first),
           static_cast<size_t>(first) + 1);
    append(m_cellsByFirst, m_firstOffsets, static_cast<size_t>(first),
           static_cast<size_t>(last) + 1);
    // Back into the order of m_cells, in which neighbouring content cells follow each other.
    // DrawCells joins row lines only with the piece just before, so it depends on this order.
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Null means that all cells count, not that none do. The short list is used only on a canvas with
// a single band; an export or a wrapped row needs the cells of every column placed.
const std::vector<size_t>* CFVColumnSectionLayout::ShownCells() const {
    const std::vector<FVColumnBand>& bands = m_grid.Arrangement().bands;
    if (!Job().IsCanvasOutput() || bands.size() != 1)
        return nullptr;
    return &CellsOfBand(bands.front());
}

int CFVColumnSectionLayout::GrownHeight() {
    // The design height and the largest height delta of the cells' controls; a cell that cannot
    // change its height counts 0.
    IndexCells();
    int delta = 0;
    // When every cell may change its height, the first delta is taken as it is and the row can
    // shrink; otherwise the delta starts at 0 and the row can only grow. At a design height of 40,
    // deltas of -10 and -4 give 36, but with one fixed cell beside them the height stays 40.
    bool first = m_growingCells.size() == m_cells.size();
    // Cells outside the band in view are measured too, so a record has the same height in
    // whichever band it is shown.
    for (size_t index : m_growingCells) {
        Cell& cell = m_cells[index];
        const int cellDelta = cell.row->LayoutControls(CellRect(cell, m_designHeight), 0);
        delta = first ? cellDelta : std::max(delta, cellDelta);
        first = false;
    }
    return std::max(0, m_designHeight + delta);
}

// The height delta is the distance from the design height, and callers pass the two in step. Cells
// are placed at their full span here; DrawCells places a title again when a band cuts it.
void CFVColumnSectionLayout::PlaceCells(int height, int heightDelta) {
    if (const std::vector<size_t>* shown = ShownCells()) {
        for (size_t index : *shown)
            m_cells[index].row->PlaceControls(CellRect(m_cells[index], height), 0, heightDelta);
        return;
    }
    for (Cell& cell : m_cells)
        cell.row->PlaceControls(CellRect(cell, height), 0, heightDelta);
}

// Only cells that are drawn can run over, so with a known list of shown cells the others are not
// asked.
bool CFVColumnSectionLayout::NeedsClip() const {
    const std::vector<size_t>* shown = ShownCells();
    if (!shown)
        return CFVGridSectionLayout::NeedsClip();
    return std::any_of(shown->begin(), shown->end(),
                       [this](size_t index) { return m_cells[index].row->Overflows(); });
}

void CFVColumnSectionLayout::Draw() {
    DrawCells(false);
}

// Draws the row band by band. After each band the origin shifts left by the band's width and down
// by the row height, so that the next wrapped band stands below. With empty set, backgrounds are
// filled in place of the controls, while the lines are drawn in the same way; PlaceBlankRow uses
// this.
void CFVColumnSectionLayout::DrawCells(bool empty) {
    CFVOutputJob& job = Job();
    CFVCanvas& canvas = *job.Canvas();
    CFVColumnAdaptStrategy* strategy = job.Strategy();
    const FVColumnArrangement& arrangement = m_grid.Arrangement();
    const bool drawsLines = !strategy || strategy->DrawsCellLines();
    const int rowLine = m_grid.RowLineWidth();
    const int colLine = m_grid.ColLineWidth();
    const int lastColumn = m_grid.ColumnCount() - 1;
    const COLORREF lineColor = m_grid.LineColor();
    // Row lines of cells side by side make one line: {y, x0, x1}.
    std::vector<std::array<int, 3>> rowLines;
    // Pieces at the same height that meet are joined: 0 to 50 followed by 50 to 90 becomes a
    // single line from 0 to 90. Only the last piece is looked at.
    const auto addRowLine = [&](int y, int x0, int x1) {
        if (!rowLines.empty() && rowLines.back()[0] == y && rowLines.back()[2] == x0)
            rowLines.back()[2] = x1;
        else
            rowLines.push_back({y, x0, x1});
    };
    canvas.SelectFont(m_grid.Font(), true);
    if (strategy)
        strategy->BeginBand(arrangement);
    // Past the fixed columns a band's cells stay in their band.
    const bool clipToBand = strategy && strategy->Method() == 5 && !job.IsUnderlayPass();
    // Wrapped bands stand one below the other; a page shows a few of a tall row's bands, and
    // those out of its view are passed by (their shift taken with the next one drawn).
    int passedX = 0;
    int passedY = 0;
    const int lineReach = std::max(rowLine, 0);
    for (const FVColumnBand& band : arrangement.bands) {
        // The test is relative to the current origin. At a row height of 40 with two bands passed
        // by, passedY is -80 and the third band is looked for between 80 and 120, widened by the
        // row line that may stick out on either side.
        if (arrangement.bands.size() > 1 &&
            !job.IsVisible(
                {INT_MIN / 4, -passedY - lineReach, INT_MAX / 4, m_height - passedY + lineReach})) {
            passedX += band.width;
            passedY -= m_height;
            continue;
        }
        // The saved-up shift is applied in one step and cleared, or it would count again for the
        // next band.
        if (passedX != 0 || passedY != 0) {
            job.OffsetOrigin(passedX, passedY);
            passedX = passedY = 0;
        }
        if (clipToBand) {
            const int left = m_grid.ColumnX(band.first);
            canvas.IntersectClip({left, 0, left + band.width, m_height});
        }
        rowLines.clear();
        for (size_t index : CellsOfBand(band)) {
            Cell& cell = m_cells[index];
            // A title over several columns is cut to the part inside this band, so the same title
            // can show in more than one band.
            const int first = std::max(cell.firstColumn, band.first);
            const int last = std::min(cell.lastColumn, band.last);
            if (first > last || m_grid.IsColumnSkipped(first))
                continue;
            const Cell part{nullptr, first, last, cell.level, cell.leaf};
            const RECT rect = CellRect(part, m_height);
            // PlaceCells gave the controls the whole span, so a title that the band cuts is placed
            // again in the part that shows.
            if (first != cell.firstColumn || last != cell.lastColumn)
                cell.row->PlaceControls(rect, 0, m_height - m_designHeight);
            if (!empty)
                cell.row->DrawRow();
            else if (job.Style() != fvpgsOnlyContent)
                canvas.FillBackground(rect, cell.row->ReadBackColor());
            if (!drawsLines)
                continue;
            // The first level has no line of its own directly below the grid's top border, where
            // the two would double up. Lower title levels keep theirs.
            if (rowLine > 0 && !(cell.level == 0 && m_grid.TopBorderAbove()))
                addRowLine(rect.top - rowLine, rect.left, rect.right + colLine);
            // With two or more bands each cell is also closed at its bottom, in addition to the
            // line above the next section.
            if (rowLine > 0 && arrangement.bands.size() >= 2)
                addRowLine(rect.bottom, rect.left, rect.right + colLine);
            // Vertical lines are handed to the grid and not drawn yet, so that pieces from
            // successive rows can join into one line. The last column has none where the right
            // border takes its place.
            if (colLine > 0 && !(last == lastColumn && m_grid.RightBorderReplacesLastLine()))
                m_grid.AddColumnLine(rect.right, rect.top - rowLine, rect.bottom, colLine,
                                     lineColor);
        }
        for (const auto& [y, x0, x1] : rowLines)
            job.DrawHorizontalLine(x0, x1, y, rowLine, lineColor);
        if (clipToBand)
            canvas.PopClip();
        job.OffsetOrigin(band.width, -m_height);
    }
    job.ResetOrigin();
    m_grid.DrawSectionBorders(GetHeight(), true);
    canvas.RestoreFont();
    // Only the first section below the top border leaves out its upper line; the sections after it
    // draw theirs again.
    m_grid.SetTopBorderAbove(false);
}

// ---- Content row ----

CFVColumnContentLayout::CFVColumnContentLayout(CFVDetailGridLayout& grid, CFVColumnContent& row)
    : CFVColumnSectionLayout(grid, static_cast<IFVColumnContent*>(&row)) {
    BOOL adjust = TRUE;
    SHORT rowsPerPage = 0;
    row.get_AdjustRowHeight(&adjust);
    row.get_RowsPerPage(&rowsPerPage);
    row.get_BackColor(&m_backColor);
    row.get_AlternatingBackColor(&m_alternatingBackColor);
    m_adjustRowHeight = Flag(adjust);
    // Zero means no fixed number of rows per page, and a negative setting is treated the same.
    m_rowsPerPage = std::max<SHORT>(rowsPerPage, 0);
}

// Called in column order while the title tree is walked. The occupying header's Draw asks GetRow
// with a column number, so cell index and column go together as long as each column adds a cell
// here.
void CFVColumnContentLayout::AddColumnCell(CFVColumnContentCell& cell, int column) {
    BOOL canGrow = FALSE;
    BOOL canShrink = FALSE;
    IFVColumnContentCell* object = &cell;
    object->get_CanGrow(&canGrow);
    object->get_CanShrink(&canShrink);
    Cell added;
    added.row =
        std::make_unique<CFVControlRow>(Job(), this, CFVControlRow::kCellRow, nullptr, object,
                                        cell.Font(), Flag(canGrow), Flag(canShrink), &m_grid, true);
    added.row->AddControls(cell.Controls());
    added.firstColumn = added.lastColumn = column;
    m_cells.push_back(std::move(added));
}

// Uses the column positions, so Prepare calls it only after the bands have been computed.
void CFVColumnContentLayout::PrepareLayout() {
    for (Cell& cell : m_cells)
        cell.row->PlaceControls(CellRect(cell, m_designHeight), 0, 0, true);
}

int CFVColumnContentLayout::DesignRowHeight() {
    return GrownHeight();
}

// Needs a rows-per-page count above zero. Each row gets the difference between two rounded shares,
// so the heights add up to the whole room: 100 over 3 rows gives 33, 34 and 33, where plain
// division would lose a pixel. Once the page is full, the last row's share is given again.
int CFVColumnContentLayout::AdjustedRowHeight() {
    // The rows of a page share the room the page had when its first row came.
    if (m_grid.RowsOnPage() == 0)
        m_pageRowSpace = std::max(0, m_grid.GetAvailableRowSpace());
    const int row = std::min(m_grid.RowsOnPage(), m_rowsPerPage - 1);
    return MulDiv(m_pageRowSpace, row + 1, m_rowsPerPage) -
           MulDiv(m_pageRowSpace, row, m_rowsPerPage);
}

// A full page column is left before measuring, because the new one sets the row count back to 0
// and offers different room. m_brokePage records that the break took place here.
void CFVColumnContentLayout::Measure() {
    if (m_rowsPerPage > 0 && m_grid.RowsOnPage() >= m_rowsPerPage) {
        m_grid.NextPageColumn();
        m_brokePage = true;
    }
    m_height = m_rowsPerPage > 0 && m_adjustRowHeight ? AdjustedRowHeight() : DesignRowHeight();
    PlaceCells(m_height, m_height - m_designHeight);
}

// Leaves the recordset on the measured record. Whoever measures ahead has to move back before
// printing, as PrintGridRow and the group header do.
int CFVColumnContentLayout::MeasureRecordHeight(LONG recordNo) {
    if (CFVRecordset* recordset = m_grid.Recordset())
        recordset->MoveTo(recordNo);
    if (m_rowsPerPage > 0 && m_adjustRowHeight)
        return AdjustedRowHeight();
    return DesignRowHeight();
}

void CFVColumnContentLayout::BeforePrint() {
    // Every other row takes the alternating colour; the cells' own colours are left as stored.
    if (m_alternatingBackColor == m_backColor)
        return;
    // The count runs through the whole pass and is not reset at a page break, so the alternation
    // goes on across pages. The first record sees a count of 0 and takes the normal colour, the
    // second sees 1 and takes the alternating one.
    const OLE_COLOR color = (m_grid.RowCount() % 2) != 0 ? m_alternatingBackColor : m_backColor;
    if (const std::vector<size_t>* shown = ShownCells()) {
        for (size_t index : *shown)
            m_cells[index].row->SetBackColorOverride(color);
        return;
    }
    for (Cell& cell : m_cells)
        cell.row->SetBackColorOverride(color);
}

void CFVColumnContentLayout::Generate() {
    CFVSectionLayout::Generate();
    // An invisible row is not counted, neither for the page nor for the page groups.
    if (!IsSectionVisible())
        return;
    m_grid.NoteRowPlaced(true);
    // The record counts on the page it was placed on, before a page break after it.
    m_grid.CountPageGroupRecord();
    // With rows of their own height, a full page column is closed at once, provided more rows
    // follow. With adjusted heights the break waits until the next row is measured.
    if (!m_adjustRowHeight && m_rowsPerPage > 0 && m_grid.RowsOnPage() >= m_rowsPerPage &&
        m_grid.HasRowsAfterCurrent())
        m_grid.NextPageColumn();
}

const FVExportOverlay* CFVColumnContentLayout::ExportOverlay() {
    return m_grid.ExportOverlay();
}

void CFVColumnContentLayout::NoteExportRow() {
    m_grid.NoteExportRow();
}

// Places a row without a record and does not count it as one, so it leaves the rows per page and
// the colour alternation alone. Callers that want it counted add NoteBlankRow themselves.
void CFVColumnContentLayout::PlaceBlankRow(int height) {
    CFVOutputJob& job = Job();
    BeforePrint();
    job.PlaceSection(height, height, false, 0);
    if (job.Draws()) {
        // Drawing reads m_height, so it is swapped for the blank height and put back afterwards.
        const int saved = m_height;
        m_height = height;
        PlaceCells(height, height - m_designHeight);
        DrawCells(true);
        m_height = saved;
    }
    m_grid.NoteRowPlaced(false);
}

// Fills the rest of the page with empty rows and keeps room for what comes below: the given
// footer, or the closing footers of all row groups when footer is null.
void CFVColumnContentLayout::FillBlankRows(const CFVSectionLayout* footer) {
    // At most two pages: the one being filled, and a fresh one when the footers to come do not
    // fit on this one.
    for (int page = 0; page < 2; ++page) {
        int count = m_rowsPerPage > 0 ? m_rowsPerPage - m_grid.RowsOnPage() : 0;
        int space = m_grid.GetAvailableRowSpace();
        const int reserve = footer ? footer->GetHeight() : m_grid.ClosingFootersHeight();
        const int reserveCount = footer ? 1 : m_grid.ClosingFooterCount();
        bool lastPage = false;
        // If the footers fit, their height is kept back and this is the last page. If not, the
        // page is filled to its end and the loop goes on with a new one, which has no rows yet and
        // therefore always counts as the last.
        if (reserve < space || m_grid.RowsOnPage() == 0) {
            space -= reserve;
            // Each footer takes the place of one row. With 20 rows per page, 12 placed and 2
            // closing footers, 6 blank rows remain.
            if (m_rowsPerPage > 0)
                count -= reserveCount;
            lastPage = true;
        }
        const int rowHeight = m_designHeight;
        // Without a fixed count, whole rows are fitted into the space: 300 free less 40 for
        // footers leaves 260, which holds 10 rows of 25. A row height of 0 gives no rows and
        // avoids the division.
        if (m_rowsPerPage <= 0)
            count = rowHeight > 0 ? std::max(space, 0) / rowHeight : 0;
        for (int i = 0; i < count; ++i) {
            const int height =
                m_rowsPerPage > 0 && m_adjustRowHeight ? AdjustedRowHeight() : rowHeight;
            // Adjusted heights may still not fit, and a height of zero or less would place rows
            // without using any space.
            if (height > space || height <= 0)
                break;
            PlaceBlankRow(height);
            m_grid.NoteBlankRow();
            space -= height;
        }
        if (lastPage)
            return;
        m_grid.NewGridPage();
    }
}

// ---- Title row ----

CFVColumnTitleLayout::CFVColumnTitleLayout(CFVDetailGridLayout& grid, CFVColumnTitle& row)
    : CFVColumnSectionLayout(grid, static_cast<IFVColumnTitle*>(&row)) {
    // Growing and shrinking are settings of the title row as a whole and are passed on to each
    // title cell, unlike the content row, where each cell has its own.
    row.get_RepeatStyle(&m_repeatStyle);
    BOOL canGrow = FALSE;
    BOOL canShrink = FALSE;
    row.get_CanGrow(&canGrow);
    row.get_CanShrink(&canShrink);
    m_canGrow = Flag(canGrow);
    m_canShrink = Flag(canShrink);
}

// Walks the title tree from left to right and calls addColumn once for each visible leaf. The
// order of the leaves thus becomes the column order of the whole layout, whatever the order of the
// grid's column collection.
void CFVColumnTitleLayout::BuildTree(CFVColumnTitle& row, const AddColumn& addColumn) {
    CFVColumnTitleCells* cells = row.Cells();
    for (size_t i = 0; cells && i < cells->GetCount(); ++i) {
        int first = 0;
        int last = 0;
        AddTitleCell(*cells->GetAt(i), 0, first, last, addColumn);
    }
}

// Gives the column ranges that titles over two or more columns cover. Prepare passes them to the
// band computation as columns to be kept together.
std::vector<std::pair<int, int>> CFVColumnTitleLayout::SpannedColumns() const {
    std::vector<std::pair<int, int>> spans;
    for (const Cell& cell : m_cells) {
        if (cell.firstColumn < cell.lastColumn)
            spans.emplace_back(cell.firstColumn, cell.lastColumn);
    }
    return spans;
}

// Adds a title and everything below it, children before their parent, and reports the range of
// columns covered. It returns false when no visible column comes out of the cell; first and last
// then mean nothing and the parent ignores them.
bool CFVColumnTitleLayout::AddTitleCell(CFVColumnTitleCell& cell, int level, int& first, int& last,
                                        const AddColumn& addColumn) {
    // Title trees are bounded by what a template can hold; a deep one is cut off.
    constexpr int kMaxLevels = 32;
    if (level >= kMaxLevels)
        return false;
    Cell added;
    added.level = level;
    if (cell.IsGroupTitle()) {
        BOOL visible = TRUE;
        static_cast<IFVColumnTitleCell&>(cell).get_Visible(&visible);
        CFVColumnTitleCells* subTitles = cell.SubTitles();
        if (!visible || !subTitles)
            return false;
        bool any = false;
        for (size_t i = 0; i < subTitles->GetCount(); ++i) {
            int subFirst = 0;
            int subLast = 0;
            if (!AddTitleCell(*subTitles->GetAt(i), level + 1, subFirst, subLast, addColumn))
                continue;
            // The group title spans only the children that were added. Over columns A, B and C
            // with C hidden it reaches from A to B, and with all three hidden it is dropped
            // itself.
            first = any ? std::min(first, subFirst) : subFirst;
            last = any ? std::max(last, subLast) : subLast;
            any = true;
        }
        if (!any)
            return false;
        added.leaf = false;
    } else {
        CFVColumn* column = cell.Column();
        if (!column || !column->Visible())
            return false;
        first = last = addColumn(*column);
        added.leaf = true;
    }
    added.firstColumn = first;
    added.lastColumn = last;
    added.row = std::make_unique<CFVControlRow>(Job(), this, CFVControlRow::kCellRow, nullptr,
                                                static_cast<IFVColumnTitleCell*>(&cell),
                                                cell.Font(), m_canGrow, m_canShrink, &m_grid, true);
    added.row->AddControls(cell.Controls());
    // The deepest level plus one. CellRect divides the row height by it, so it must be complete
    // before cells are placed.
    m_depth = std::max(m_depth, level + 1);
    m_cells.push_back(std::move(added));
    return true;
}

void CFVColumnTitleLayout::Measure() {
    m_height = GrownHeight();
    PlaceCells(m_height, m_height - m_designHeight);
}

void CFVColumnTitleLayout::PrepareLayout() {
    for (Cell& cell : m_cells)
        cell.row->PlaceControls(CellRect(cell, m_designHeight), 0, 0, true);
}

// ---- Group sections ----

CFVGroupSectionLayout::CFVGroupSectionLayout(CFVDetailGridLayout& grid, IFVSection* section,
                                             CFVControls* controls)
    : CFVGridSectionLayout(grid, section) {
    ComputeHeight();
    CComPtr<IFVGroupSection> groupSection;
    if (section && SUCCEEDED(section->QueryInterface(&groupSection))) {
        BOOL keepTogether = TRUE;
        BOOL border = TRUE;
        groupSection->get_KeepTogether(&keepTogether);
        groupSection->get_NewPage(&m_newPage);
        groupSection->get_PrintGridBorder(&border);
        m_keepTogether = Flag(keepTogether);
        m_printGridBorder = Flag(border);
    }
    BOOL canGrow = FALSE;
    BOOL canShrink = FALSE;
    CComPtr<IFVFont> font;
    if (section) {
        section->get_CanGrow(&canGrow);
        section->get_CanShrink(&canShrink);
        section->get_Font(&font);
    }
    m_row =
        std::make_unique<CFVControlRow>(Job(), this, CFVControlRow::kSectionRow, section, nullptr,
                                        font, Flag(canGrow), Flag(canShrink), &grid, true);
    m_row->AddControls(controls);
}

// One area over all columns, ending where the last column's cell ends. With a left border of 2,
// columns of 300 in total, a column line of 1 and a right border of 3, the grid is 304 wide, and
// less 2 and 1 the right edge is 301. The maximum keeps the area from turning inside out in a very
// narrow grid.
RECT CFVGroupSectionLayout::RowRect(int height) const {
    const FVColumnArrangement& arrangement = m_grid.Arrangement();
    const int right = m_grid.GridWidth() - m_grid.RightBorderExcess() - m_grid.ColLineWidth();
    return {arrangement.leftBorder, m_grid.RowLineWidth(),
            std::max<int>(right, arrangement.leftBorder), height};
}

void CFVGroupSectionLayout::WriteColumnSeparator(CFVExporter& exporter, int column,
                                                 const FVExportOverlay* overlay) {
    // Without an overlay, or for a column outside it such as -1 at the left edge, nothing counts
    // as occupied.
    const auto occupied = [overlay](int c) {
        return overlay && c >= 0 && c < static_cast<int>(overlay->size()) &&
               (*overlay)[static_cast<size_t>(c)].what != FVExportOverlayCell::kNone;
    };
    // The exporter learns whether the column on either side of this edge is taken by an open
    // occupying header.
    exporter.WriteGroupRowEdge(column, occupied(column - 1) || occupied(column));
}

const FVExportOverlay* CFVGroupSectionLayout::ExportOverlay() {
    return m_grid.ExportOverlay();
}

void CFVGroupSectionLayout::NoteExportRow() {
    m_grid.NoteExportRow();
}

void CFVGroupSectionLayout::PrepareLayout() {
    m_row->PlaceControls(RowRect(m_designHeight), 0, 0, true);
}

void CFVGroupSectionLayout::Measure() {
    // The controls are laid out at the design height first to learn how much the section grows or
    // shrinks, and placed for good once the new height is known.
    const int delta = m_row->LayoutControls(RowRect(m_designHeight), 0);
    m_height = std::max(0, m_designHeight + delta);
    m_row->PlaceControls(RowRect(m_height), 0, m_height - m_designHeight);
}

void CFVGroupSectionLayout::Draw() {
    CFVOutputJob& job = Job();
    CFVCanvas& canvas = *job.Canvas();
    const CFVColumnAdaptStrategy* strategy = job.Strategy();
    canvas.SelectFont(m_grid.Font(), true);
    m_row->DrawRow();
    // The line lies in the strip that RowRect leaves free at the top. Directly below the grid's
    // top border it is left out, and the flag cleared at the end lets the next section draw its
    // own.
    if ((!strategy || strategy->DrawsForm()) && m_grid.RowLineWidth() > 0 &&
        !m_grid.TopBorderAbove()) {
        const RECT rect = m_row->Rect();
        job.DrawHorizontalLine(rect.left, rect.right + m_grid.ColLineWidth(), 0,
                               m_grid.RowLineWidth(), m_grid.LineColor());
    }
    m_grid.DrawSectionBorders(m_height, m_printGridBorder);
    canvas.RestoreFont();
    m_grid.SetTopBorderAbove(false);
}

CFVGroupHeaderLayout::CFVGroupHeaderLayout(CFVDetailGridLayout& grid, IFVSection* section,
                                           CFVControls* controls, int groupOrdinal)
    : CFVGroupSectionLayout(grid, section, controls), m_groupOrdinal(groupOrdinal) {
    CComPtr<IFVGroupHeader> header;
    if (section && SUCCEEDED(section->QueryInterface(&header))) {
        header->get_NewPageColumn(&m_newPageColumn);
        header->get_GroupKeepTogether(&m_groupKeepTogether);
    }
}

// Adds up the header and the rows that must stay with it: up to the first record, or to the end of
// the group. The sum stops growing once it exceeds the available space, so a larger result only
// says that it does not fit. With 100 free, a header of 20 and rows of 30, it returns 110 after
// the third row. Measuring moves the records, and the caller has to set them back.
int CFVGroupHeaderLayout::KeptRowsHeight(int rowIndex) {
    Measure();
    int height = GetHeight();
    const int available = m_grid.GetAvailableRowSpace();
    const int count = m_grid.RowListSize();
    for (int row = rowIndex + 1; row < count && height <= available; ++row) {
        LONG dataNo = 0;
        int type = 0;
        int group = 0;
        if (!m_grid.RowAt(row, dataNo, type, group))
            break;
        // The group's rows end at the next header of this group or an outer one, and after
        // the footer of this group; an outer footer ends them too.
        if (type == fvgrtGroupHeader && group <= m_groupOrdinal)
            break;
        if (type == fvgrtGroupFooter && group < m_groupOrdinal)
            break;
        height += m_grid.MeasureRowHeight(row);
        if (type == fvgrtRecord && m_groupKeepTogether == fvgktsFirstDetail)
            break;
        if (type == fvgrtGroupFooter && group == m_groupOrdinal)
            break;
    }
    return height;
}

void CFVGroupHeaderLayout::GenerateRow(int rowIndex) {
    // No break before the first row or at the top of a page column, where it would leave an empty
    // column behind.
    if ((m_newPageColumn == fvncsBefore || m_newPageColumn == fvncsBeforeAfter) && rowIndex > 0 &&
        !m_grid.IsAtPageColumnTop())
        m_grid.NextPageColumn();
    if (m_groupKeepTogether == fvgktsFirstDetail || m_groupKeepTogether == fvgktsAll) {
        // Moves on only when something already stands in this page column. At the top a new column
        // would offer no more room, so a group that is too large begins there and is broken later.
        if (!m_grid.IsAtPageColumnTop() && KeptRowsHeight(rowIndex) > m_grid.GetAvailableRowSpace())
            m_grid.NextPageColumn();
        // Measuring the kept rows moved the records, and a page break may have moved them as well,
        // so the header's own record is found again before it prints.
        m_grid.PositionOn(rowIndex);
    }
    Generate();
    m_grid.NoteRowPlaced(false);
    if ((m_newPageColumn == fvncsAfter || m_newPageColumn == fvncsBeforeAfter) && HasFollower())
        m_grid.NextPageColumn();
    // StartOnPage leaves the title out for this repeat style, so it prints only here, below each
    // group header.
    if (m_grid.Title().RepeatStyle() == fvrsOnGroupHeader)
        m_grid.Title().Generate();
}

CFVGroupFooterLayout::CFVGroupFooterLayout(CFVDetailGridLayout& grid, IFVSection* section,
                                           CFVControls* controls, bool pageGroup, bool breaksPages)
    : CFVGroupSectionLayout(grid, section, controls), m_pageGroup(pageGroup),
      m_breaksPages(breaksPages) {
    CComPtr<IFVGroupFooter> footer;
    BOOL atBottom = FALSE;
    if (section && SUCCEEDED(section->QueryInterface(&footer)))
        footer->get_PrintAtBottom(&atBottom);
    m_printAtBottom = Flag(atBottom);
}

void CFVGroupFooterLayout::GenerateRow(int rowIndex) {
    // The list ends with one closing footer per row group that has a footer. With 50 entries and 2
    // such groups, rows 48 and 49 are closing.
    m_closing = rowIndex >= m_grid.RowListSize() - m_grid.ClosingFooterCount();
    // A footer that ends its page gets blank rows above it, so they must come before it is
    // generated. The end of the whole list is left to the grid's own filling.
    if (m_grid.AppendsBlankRows() && m_breaksPages && m_grid.HasRowsAfterCurrent())
        m_grid.Content().FillBlankRows(this);
    Generate();
    m_grid.NoteRowPlaced(false);
}

void CFVGroupFooterLayout::Generate() {
    const bool footerBreaks = m_newPage == fvnpsAfter || m_newPage == fvnpsBeforeAfter;
    // Only a footer with nothing more of the grid's body below it on the page goes to the bottom:
    // one of a page group, one that breaks the page after itself, or a closing one.
    if (m_printAtBottom && (m_pageGroup || footerBreaks || m_closing) && IsSectionVisible()) {
        // An empty placement with its grid lines, so that the footer stands at the bottom.
        Measure();
        const int space = m_pageGroup ? GetFreeHeight() : GetFreeHeight() - GetHeight();
        if (space > 0)
            m_grid.Content().PlaceBlankRow(space);
    }
    CFVGroupSectionLayout::Generate();
}

// ---- Headers occupying columns ----

CFVOCGroupHeaderLayout::CFVOCGroupHeaderLayout(CFVDetailGridLayout& grid, IFVSection* section,
                                               CFVControls* controls, int groupOrdinal)
    : CFVGroupSectionLayout(grid, section, controls), m_groupOrdinal(groupOrdinal) {
    CComPtr<IFVGroupHeader> header;
    if (section && SUCCEEDED(section->QueryInterface(&header))) {
        BOOL same = TRUE;
        header->get_VAlign(&m_vAlign);
        header->get_SameAsColumn(&same);
        m_sameAsColumn = Flag(same);
    }
}

// The height of an occurrence is the sum of its rows, but no less than the header itself needs. An
// inner occurrence counts with its own height, which may exceed its rows. Rows 3 to 6 of 20 each
// give 80; if an inner header over rows 4 and 5 needs 50, they give 90; and if this header is 120
// high, the result is 120.
int CFVOCGroupHeaderLayout::ComputeHeight(Occurrence& occurrence) {
    Measure();
    long long sum = 0;
    for (int row = occurrence.firstRow; row <= occurrence.lastRow; ++row) {
        Occurrence* inner = nullptr;
        if (m_inner) {
            for (Occurrence& candidate : m_inner->m_occurrences) {
                if (candidate.firstRow == row && candidate.lastRow <= occurrence.lastRow &&
                    candidate.lastRow >= row) {
                    inner = &candidate;
                    break;
                }
            }
        }
        if (inner) {
            sum += m_inner->ComputeHeight(*inner);
            // Goes to the inner occurrence's last row, and the loop's step then leads past it, so
            // its rows are not counted twice.
            row = inner->lastRow;
        } else {
            sum += m_grid.MeasureRowHeight(row);
        }
    }
    occurrence.height = static_cast<int>(std::clamp<long long>(sum, GetHeight(), INT_MAX / 4));
    return occurrence.height;
}

// Prints each row of the range once, alone or as part of an occurrence. For rows 0 to 9 with
// occurrences 2 to 4 and 7 to 8, it prints 0 and 1, the first occurrence, 5 and 6, the second,
// then 9. This needs occurrences in ascending order: one that begins before the current row or
// runs past the range is passed over, and its rows print plainly.
void CFVOCGroupHeaderLayout::Walk(int firstRow, int lastRow) {
    int row = firstRow;
    for (Occurrence& occurrence : m_occurrences) {
        if (occurrence.firstRow < row || occurrence.firstRow > lastRow ||
            occurrence.lastRow > lastRow)
            continue;
        for (; row < occurrence.firstRow; ++row)
            m_grid.PrintGridRow(row);
        PrintOccurrence(occurrence);
        row = std::max(row, occurrence.lastRow + 1);
    }
    for (; row <= lastRow; ++row)
        m_grid.PrintGridRow(row);
}

// Prints the rows of an occurrence first and the header beside them last, since its height on a
// page is known only when the rows have been placed. Each page break in between draws the part so
// far through EndPart.
void CFVOCGroupHeaderLayout::PrintOccurrence(Occurrence& occurrence) {
    CFVOutputJob& job = Job();
    ComputeHeight(occurrence);
    m_open = true;
    m_startY = job.Cursor();
    m_carried = 0;
    m_openHeight = occurrence.height;
    // The grid must know the header before the first possible page break, or the break would
    // neither draw its part nor let it carry on.
    m_grid.OpenOccurrence(this);
    if (!job.IsCanvasOutput() && !job.IsMeasuring())
        BeginExportOccurrence(occurrence, *job.Exporter());
    // Moves to a new page column only if there is something above on this one; at the top a move
    // could gain nothing.
    if (m_keepTogether && m_openHeight > m_grid.GetAvailableRowSpace() &&
        !m_grid.IsAtPageColumnTop())
        MoveOn();
    // While the rows print, they leave out the columns this header covers. The same list must be
    // popped afterwards, as the grid only counts.
    m_grid.PushSkippedColumns(m_columns);
    if (m_inner)
        m_inner->Walk(occurrence.firstRow, occurrence.lastRow);
    else
        for (int row = occurrence.firstRow; row <= occurrence.lastRow; ++row)
            m_grid.PrintGridRow(row);
    m_grid.PopSkippedColumns(m_columns);
    if (job.IsCanvasOutput()) {
        // The header's rest below the rows: empty rows beside it, page by page.
        int missing = m_openHeight - (job.Cursor() - m_startY) - m_carried;
        // A rest no higher than a row line is too small for a row. Otherwise the rest is spread
        // over pages: 60 missing with 45 free gives a blank row of 45 here and one of 15 on the
        // next page.
        while (missing > m_grid.RowLineWidth()) {
            const int space = m_grid.GetAvailableRowSpace();
            if (space <= 0) {
                MoveOn();
                // If even a new page column offers no room, the loop gives up and does not break
                // pages for ever.
                if (m_grid.GetAvailableRowSpace() <= 0)
                    break;
                continue;
            }
            const int height = std::min(space, missing);
            m_grid.Content().PlaceBlankRow(height);
            missing -= height;
        }
    }
    DrawPart();
    m_open = false;
    m_grid.CloseOccurrence();
}

void CFVOCGroupHeaderLayout::MoveOn() {
    // The grid ends the page column: every open header draws its part there and carries on.
    m_grid.NextPageColumn();
}

// Called when a page column closes. The part on this page is drawn, and its height is added to
// what earlier pages have shown, so that the next part goes on from there. If nothing was placed
// since the part began, nothing is drawn.
void CFVOCGroupHeaderLayout::EndPart() {
    if (!m_open)
        return;
    const int used = Job().Cursor() - m_startY;
    if (used > 0)
        DrawPart();
    m_carried += std::max(used, 0);
}

// The start is taken only after the new page column has its border, title and page group headers,
// so the part begins beside the first row and not beside them.
void CFVOCGroupHeaderLayout::ContinuePart() {
    if (m_open)
        m_startY = Job().Cursor();
}

void CFVOCGroupHeaderLayout::DrawPart() {
    CFVOutputJob& job = Job();
    if (!job.Draws() || m_columns.empty())
        return;
    const int rowLine = m_grid.RowLineWidth();
    // The whole header area is placed each time, with the height already shown passed along: of a
    // header 200 high with 120 on the first page, the second page shows the last 80.
    job.PlaceAt(m_startY - rowLine, job.Cursor(), m_openHeight + rowLine, true, m_carried);
    Draw();
}

void CFVOCGroupHeaderLayout::Draw() {
    CFVOutputJob& job = Job();
    CFVCanvas& canvas = *job.Canvas();
    const int rowLine = m_grid.RowLineWidth();
    const int colLine = m_grid.ColLineWidth();
    const int area = m_openHeight + rowLine;
    // The outer edges of the occupied columns, which need not lie side by side. DrawPart returns
    // early when there are none, so both values are always set here.
    int left = INT_MAX;
    int right = INT_MIN;
    for (int column : m_columns) {
        left = std::min(left, m_grid.ColumnX(column));
        right = std::max(right, m_grid.ColumnX(column) + m_grid.ColumnWidth(column));
    }
    canvas.SelectFont(m_grid.Font(), true);
    const COLORREF back = m_row->ReadBackColor();
    // Each column is filled on its own, so columns lying between the occupied ones keep what the
    // rows drew there. With SameAsColumn the colour comes from the column's content cell.
    for (int column : m_columns) {
        const int x = m_grid.ColumnX(column);
        const RECT rect{x, rowLine, x + m_grid.ColumnWidth(column) - colLine, area};
        const CFVControlRow* cell = m_grid.Content().GetRow(column);
        if (job.Style() != fvpgsOnlyContent)
            canvas.FillBackground(rect, m_sameAsColumn && cell ? cell->ReadBackColor() : back);
    }
    // The header's controls stand by VAlign in the area of its occupied columns.
    Measure();
    int offset = 0;
    // Measured in the height of the whole occurrence, not of the part on this page. For an
    // occurrence of 200, a header of 60 and a row line of 1, the offset is 141 at the bottom, 70
    // in the middle and 0 at the top.
    if (m_vAlign == fvbaBottom)
        offset = m_openHeight - m_height + rowLine;
    else if (m_vAlign == fvbaMiddle)
        offset = (m_openHeight - m_height + rowLine) / 2;
    canvas.IntersectClip({left, 0, right, area});
    m_row->PlaceControls({left, rowLine + offset, right - colLine, rowLine + offset + m_height}, 0,
                         m_height - m_designHeight);
    m_row->DrawRow();
    canvas.PopClip();
    const CFVColumnAdaptStrategy* strategy = job.Strategy();
    if (!strategy || strategy->DrawsForm()) {
        if (rowLine > 0)
            job.DrawHorizontalLine(left, right, 0, rowLine, m_grid.LineColor());
        for (int column : m_columns) {
            const int x = m_grid.ColumnX(column) + m_grid.ColumnWidth(column) - colLine;
            if (colLine > 0)
                job.DrawVerticalLine(x, 0, area, colLine, m_grid.LineColor());
        }
    }
    canvas.RestoreFont();
}

void CFVOCGroupHeaderLayout::AddExportColumnEdges(CFVExporter& exporter) {
    // The controls stand in the area of the occupied columns, as they are drawn there.
    if (m_columns.empty())
        return;
    int left = INT_MAX;
    int right = INT_MIN;
    for (int column : m_columns) {
        left = std::min(left, m_grid.ColumnX(column));
        right = std::max(right, m_grid.ColumnX(column) + m_grid.ColumnWidth(column));
    }
    const int rowLine = m_grid.RowLineWidth();
    m_row->PlaceControls({left, rowLine, std::max(left, right - m_grid.ColLineWidth()),
                          rowLine + m_designHeight},
                         0, 0);
    CFVGroupSectionLayout::AddExportColumnEdges(exporter);
}

// Translates the occupied grid columns into export columns. An exporter may split a grid column
// into several where control edges fall inside it, so each grid column yields a range.
void CFVOCGroupHeaderLayout::BuildExportTable(CFVExporter& exporter) {
    CFVGroupSectionLayout::BuildExportTable(exporter);
    m_exportColumns.clear();
    const int offset = ExportOffsetX();
    for (int column : m_columns) {
        const int x = m_grid.ColumnX(column) + offset;
        const int first = exporter.FindColumnStart(x);
        const int last = exporter.FindColumnEnd(x + m_grid.ColumnWidth(column));
        for (int c = std::max(first, 0); c <= last && c < exporter.GetColumnCount(); ++c)
            m_exportColumns.push_back(c);
    }
    // OccupiedRunEnd and the choice of the first column for the block both rely on a sorted list
    // without duplicates.
    std::sort(m_exportColumns.begin(), m_exportColumns.end());
    m_exportColumns.erase(std::unique(m_exportColumns.begin(), m_exportColumns.end()),
                          m_exportColumns.end());
}

// Fixes where the header stands among the export rows, counted before any row of the occurrence is
// written. OverlayExportRow later works only from these numbers.
void CFVOCGroupHeaderLayout::BeginExportOccurrence(const Occurrence& occurrence,
                                                   const CFVExporter& exporter) {
    m_exportFirst = m_grid.ExportRowCount();
    m_exportRows = 0;
    for (int row = occurrence.firstRow; row <= occurrence.lastRow; ++row)
        m_exportRows += m_grid.ExportRowsOf(row);
    // A page break inside the occurrence would cut a block that spans its rows: with pages the
    // block stands in the first row only.
    m_exportBlockRows = exporter.ExportPageBreak() ? std::min(m_exportRows, 1) : m_exportRows;
    // The header's own rows are set by VAlign within the rows available. With 10 export rows and 2
    // of its own there is room for 8: it starts at 8 for the bottom, at 5 for the middle and at 0
    // for the top.
    const int own = m_exportTable.RowCount();
    const int room = std::max(0, m_exportRows - own);
    m_exportHeaderStart = m_vAlign == fvbaBottom   ? room
                          : m_vAlign == fvbaMiddle ? std::min(m_exportRows / 2, room)
                                                   : 0;
}

// Finds the end of the unbroken run that holds the column. With columns 2, 3, 4 and 7 occupied, 3
// gives 4 and 7 gives 7; a column that is not occupied gives itself.
int CFVOCGroupHeaderLayout::OccupiedRunEnd(int column) const {
    auto at = std::find(m_exportColumns.begin(), m_exportColumns.end(), column);
    if (at == m_exportColumns.end())
        return column;
    while (at + 1 != m_exportColumns.end() && *(at + 1) == *at + 1)
        ++at;
    return *at;
}

// Marks in the overlay what one export row shows in the occupied columns. All of them begin as
// empty cells in the header's colour, and then either a block spanning the rows or the matching
// row of the header's own table is laid over them.
void CFVOCGroupHeaderLayout::OverlayExportRow(const CFVExporter& exporter, int exportRow,
                                              FVExportOverlay& overlay) const {
    // The position of this row within the occurrence; rows before or after it leave the overlay
    // untouched.
    const int k = exportRow - m_exportFirst;
    if (!m_open || k < 0 || k >= m_exportRows || m_exportColumns.empty())
        return;
    const COLORREF color = m_row->ReadBackColor();
    for (int column : m_exportColumns)
        overlay[static_cast<size_t>(column)] = {FVExportOverlayCell::kEmpty, this, {}, column, 1,
                                                color};
    if (exporter.SupportsSpans()) {
        // Below the block the columns stay empty cells. This happens when the export breaks pages
        // and the block takes only the first row.
        if (k >= m_exportBlockRows)
            return;
        for (int column : m_exportColumns)
            overlay[static_cast<size_t>(column)].what = FVExportOverlayCell::kSkip;
        // The block is entered once, in the first row at the first occupied column. The remaining
        // places it covers are marked as skipped, so that no cell is written under the span.
        if (k == 0) {
            const int first = m_exportColumns.front();
            overlay[static_cast<size_t>(first)] = {FVExportOverlayCell::kBlock, this, {},
                                                   OccupiedRunEnd(first), m_exportBlockRows, color};
        }
        return;
    }
    // The header's own rows laid into the grid's rows, each span cut to its row and its columns.
    const int row = k - m_exportHeaderStart;
    if (row < 0 || row >= m_exportTable.RowCount())
        return;
    for (int column : m_exportColumns) {
        const FVExportTableCell& cell = m_exportTable.At(row, column);
        if (cell.kind != fveckOrigin)
            continue;
        FVExportOverlayCell& over = overlay[static_cast<size_t>(column)];
        over.what = FVExportOverlayCell::kCell;
        over.cell = cell;
        // A cell must not reach past the occupied run, where the grid's own cells stand. The
        // columns it covers are then marked as skipped.
        over.cell.lastColumn = std::min(cell.lastColumn, OccupiedRunEnd(column));
        for (int covered = column + 1; covered <= over.cell.lastColumn; ++covered)
            overlay[static_cast<size_t>(covered)].what = FVExportOverlayCell::kSkip;
    }
}

void CFVOCGroupHeaderLayout::WriteExportBlock(CFVExporter& exporter) const {
    const FVTextAlign align = m_vAlign == fvbaMiddle ? fvtaMiddleLeft
                              : m_vAlign == fvbaTop  ? fvtaTopLeft
                                                     : fvtaBottomLeft;
    exporter.BeginCellBlock(align);
    for (const CFVControlLayout* control : ExportedControls(exporter, *m_row)) {
        exporter.BeginParagraph();
        exporter.WriteCell(*control);
        exporter.EndParagraph();
    }
    exporter.EndCellBlock();
}

// ---- The grid ----

CFVDetailGridLayout::CFVDetailGridLayout(CFVReportLayout& report, CFVDetailGrid& grid)
    : CFVLayoutNode(report.Job(), &report), m_report(report), m_grid(&grid) {
    CComBSTR name;
    if (SUCCEEDED(grid.get_Name(&name)))
        m_name = BstrToCString(name);
}

CFVDetailGridLayout::~CFVDetailGridLayout() = default;

CFVRecordset* CFVDetailGridLayout::Recordset() const {
    return m_grid->Recordset();
}

// Negative widths from the template become 0, so the layout sums need no further checks.
void CFVDetailGridLayout::Build() {
    CFVOutputJob& job = Job();
    IFVDetailGrid* grid = m_grid;
    grid->get_Font(&m_font);
    m_borderWidth =
        std::max<SHORT>(ReadProperty<SHORT>(grid, &IFVDetailGrid::get_BorderWidth, 1), 0);
    m_borderColor =
        TranslatedColor(ReadProperty<OLE_COLOR>(grid, &IFVDetailGrid::get_BorderColor, 0));
    m_borderStyles =
        ReadProperty<FVBorderStyles>(grid, &IFVDetailGrid::get_BorderStyles, FVBorderStyles(15));
    m_centerView = Flag(ReadProperty<BOOL>(grid, &IFVDetailGrid::get_CenterView, TRUE));
    m_printAdaptRepeat = Flag(ReadProperty<BOOL>(grid, &IFVDetailGrid::get_PrintAdaptRepeat, TRUE));
    m_showColLine = Flag(ReadProperty<BOOL>(grid, &IFVDetailGrid::get_ShowColLine, TRUE));
    m_showRowLine = Flag(ReadProperty<BOOL>(grid, &IFVDetailGrid::get_ShowRowLine, TRUE));
    m_colLineWidth =
        std::max<SHORT>(ReadProperty<SHORT>(grid, &IFVDetailGrid::get_ColLineWidth, 1), 0);
    m_rowLineWidth =
        std::max<SHORT>(ReadProperty<SHORT>(grid, &IFVDetailGrid::get_RowLineWidth, 1), 0);
    m_lineColor = TranslatedColor(ReadProperty<OLE_COLOR>(grid, &IFVDetailGrid::get_LineColor, 0));
    m_backColor = TranslatedColor(
        ReadProperty<OLE_COLOR>(grid, &IFVDetailGrid::get_BackColor, OLE_COLOR(0xFFFFFF)));
    m_newPage = ReadProperty<FVNewPageStyle>(grid, &IFVDetailGrid::get_NewPage, fvnpsNone);
    const int method = ReadProperty<FVColumnPrintAdaptMethod>(
        grid, &IFVDetailGrid::get_PrintAdaptMethod, fvcpamShrinkToFit);
    m_appendBlankRow = Flag(ReadProperty<BOOL>(grid, &IFVDetailGrid::get_AppendBlankRow, FALSE));
    m_fixCols = ReadProperty<SHORT>(grid, &IFVDetailGrid::get_FixCols, 0);
    m_pageColumnCount = std::clamp<int>(
        ReadProperty<SHORT>(grid, &IFVDetailGrid::get_PageColumnCount, 1), 1, kMaxPageColumns);
    m_pageColumnSpacing = std::max(0, job.InchesToPixelsX(ReadProperty<double>(
                                          grid, &IFVDetailGrid::get_PageColumnSpacing, 0.0)));
    m_pageColumnDirection = ReadProperty<FVPageColumnDirection>(
        grid, &IFVDetailGrid::get_PageColumnDirection, fvpcdDownAcross);

    // The order matters: the column walk adds cells to the content row, the groups look up
    // occupied columns by name, and the adapt method below depends on whether any header occupies
    // columns.
    m_title = std::make_unique<CFVColumnTitleLayout>(*this, *m_grid->TitleRow());
    m_content = std::make_unique<CFVColumnContentLayout>(*this, *m_grid->ContentRow());
    BuildColumns();
    BuildGroups();

    m_arrangement.leftBorder = (m_borderStyles & kLeft) ? m_borderWidth : 0;
    const RECT column = GetPageColumnRect(0);
    // The width left for columns in one page column. Of the right border only the part wider than
    // a column line is taken off, since the rest lies over the last column's line.
    m_arrangement.available = std::max<int>(0, column.right - column.left -
                                                   m_arrangement.leftBorder - RightBorderExcess());
    m_arrangement.centerView = m_centerView;
    m_arrangement.adaptRepeat = m_printAdaptRepeat;
    FVAdaptMethodInputs inputs;
    inputs.method = method;
    inputs.occupyingHeaders = !m_occupyingHeaders.empty();
    inputs.pageColumnCount = m_pageColumnCount;
    inputs.pageColumnDirection = m_pageColumnDirection;
    inputs.fixCols = m_fixCols;
    inputs.columnCount = ColumnCount();
    inputs.available = m_arrangement.available;
    // Summed in 64 bits and capped, so very wide columns cannot overflow the int.
    long long total = 0;
    for (int width : m_arrangement.widths)
        total += width;
    inputs.totalWidth = static_cast<int>(std::min<long long>(total, INT_MAX));
    // The adjustment may also change the page column direction and the number of fixed columns, so
    // both are read back from the inputs and the template's values no longer count.
    m_adaptMethod = AdjustColumnAdaptMethod(inputs);
    m_pageColumnDirection = inputs.pageColumnDirection;
    m_fixCols = inputs.fixCols;
    m_arrangement.fixCols = m_fixCols;
}

void CFVDetailGridLayout::BuildColumns() {
    CFVOutputJob& job = Job();
    // Names, widths, positions and skip counts are parallel lists indexed by column. The count
    // before the name is added is the new column's index, which goes back to the title tree.
    m_title->BuildTree(*m_grid->TitleRow(), [&](CFVColumn& column) {
        const int index = ColumnCount();
        m_columnNames.push_back(column.Name());
        m_arrangement.widths.push_back(std::max(0, job.InchesToPixelsX(column.Width())));
        if (CFVColumnContentCell* cell = column.ContentCell())
            m_content->AddColumnCell(*cell, index);
        return index;
    });
    m_arrangement.x.assign(m_arrangement.widths.size(), 0);
    m_skipCount.assign(m_arrangement.widths.size(), 0);
}

void CFVDetailGridLayout::BuildGroups() {
    CFVGroups* groups = m_grid->Groups();
    int ordinal = 0;
    for (size_t i = 0; groups && i < groups->GetCount(); ++i) {
        CFVGroup* group = groups->GetAt(i);
        GroupLayout layout;
        layout.group = group;
        layout.object = group;
        layout.pageGroup = group->IsPageGroup();
        CFVGroupHeader* header = group->Header();
        CFVGroupFooter* footer = group->Footer();
        // Page groups get -1 and do not use up a number, so ordinals match the group index in the
        // row list and the position in m_rowGroups. A row group, a page group and another row
        // group get 0, -1 and 1.
        const int groupOrdinal = layout.pageGroup ? -1 : ordinal++;
        layout.occupies = header && header->OccupiesColumns() && !layout.pageGroup;
        // The sections the grouping pass gives rows: visible ones of a height (an occupying
        // header of any height).
        if (header && header->IsVisible() &&
            (layout.occupies || Job().InchesToPixelsY(header->Height()) > 0)) {
            IFVSection* section = static_cast<IFVGroupHeader*>(header);
            if (layout.occupies) {
                auto occupying = std::make_unique<CFVOCGroupHeaderLayout>(
                    *this, section, header->Controls(), groupOrdinal);
                CComBSTR columns;
                static_cast<IFVGroupHeader*>(header)->get_OccupiedColumns(&columns);
                std::vector<int> occupied;
                // Names of no visible column are dropped, and a repeated name counts once, so
                // "A;B;A" occupies two columns.
                for (std::string_view name : SplitNames(columns.view())) {
                    const int column = FindColumn(name);
                    if (column >= 0 &&
                        std::find(occupied.begin(), occupied.end(), column) == occupied.end())
                        occupied.push_back(column);
                }
                occupying->SetOccupiedColumns(std::move(occupied));
                // The list keeps a plain pointer while layout.header takes ownership. Moving the
                // unique_ptr leaves the object where it is.
                m_occupyingHeaders.push_back(occupying.get());
                layout.header = std::move(occupying);
            } else {
                layout.header = std::make_unique<CFVGroupHeaderLayout>(
                    *this, section, header->Controls(), groupOrdinal);
            }
        }
        if (footer && footer->IsVisible() && Job().InchesToPixelsY(footer->Height()) > 0) {
            FVNewPageStyle footerBreak = fvnpsNone;
            FVNewPageStyle headerBreak = fvnpsNone;
            static_cast<IFVGroupFooter*>(footer)->get_NewPage(&footerBreak);
            if (header)
                static_cast<IFVGroupHeader*>(header)->get_NewPage(&headerBreak);
            // True if the page ends below this footer, either because it breaks after itself or
            // because the next header breaks before itself. The footer then puts blank rows above
            // itself when the grid asks for them.
            const bool breaks = footerBreak == fvnpsAfter || footerBreak == fvnpsBeforeAfter ||
                                headerBreak == fvnpsBefore || headerBreak == fvnpsBeforeAfter;
            layout.footer = std::make_unique<CFVGroupFooterLayout>(
                *this, static_cast<IFVGroupFooter*>(footer), footer->Controls(), layout.pageGroup,
                breaks);
        }
        m_groups.push_back(std::move(layout));
    }
    // Pointers into m_groups are taken only when the vector is complete, as a later push_back
    // could move its elements.
    for (GroupLayout& layout : m_groups)
        (layout.pageGroup ? m_pageGroups : m_rowGroups).push_back(&layout);
    // Occupying headers chain from the outermost group inward.
    for (size_t i = 0; i + 1 < m_occupyingHeaders.size(); ++i)
        m_occupyingHeaders[i]->SetInner(m_occupyingHeaders[i + 1]);
    // A single section without the grid border changes how the borders are drawn: each section
    // then draws its own vertical borders, and ClosePageColumn no longer draws them in one piece.
    for (GroupLayout& layout : m_groups) {
        for (auto* section : {static_cast<CFVGroupSectionLayout*>(layout.header.get()),
                              static_cast<CFVGroupSectionLayout*>(layout.footer.get())}) {
            if (section && !section->PrintsGridBorder())
                m_sectionsWithoutBorder.push_back(section);
        }
    }
}

// Starts from one band that holds all columns, which stays if there is no strategy to divide it.
// The sections are placed last because their rectangles depend on the column positions.
void CFVDetailGridLayout::Prepare() {
    const int last = ColumnCount() - 1;
    long long total = 0;
    for (int width : m_arrangement.widths)
        total += width;
    m_arrangement.bands = {{static_cast<int>(std::min<long long>(total, INT_MAX)), 0, last}};
    m_arrangement.xOffset = 0;
    m_arrangement.keptTogether = m_title->SpannedColumns();
    if (CFVColumnAdaptStrategy* strategy = Job().Strategy(); strategy && !m_columnNames.empty())
        strategy->ComputeColumnBands(m_arrangement);
    m_content->PrepareLayout();
    m_title->PrepareLayout();
    for (GroupLayout& layout : m_groups) {
        if (layout.header)
            layout.header->PrepareLayout();
        if (layout.footer)
            layout.footer->PrepareLayout();
    }
}

void CFVDetailGridLayout::ForEachSection(
    const std::function<void(CFVSectionLayout&)>& function) const {
    function(*m_title);
    function(*m_content);
    for (const GroupLayout& layout : m_groups) {
        if (layout.header)
            function(*layout.header);
        if (layout.footer)
            function(*layout.footer);
    }
}

// Three columns give four edges: one at the left of each, numbered 0 to 2, and the right end of
// the grid as number 3.
void CFVDetailGridLayout::AddExportColumnEdges(CFVExporter& exporter) const {
    const int columns = ExportedColumnCount();
    if (columns <= 0)
        return;
    for (int column = 0; column < columns; ++column)
        exporter.AddColumnEdge(XOffset() + ColumnX(column), column,
                               column == 0 ? fvcekFirstGridColumn : fvcekGridColumn);
    const int last = columns - 1;
    exporter.AddColumnEdge(XOffset() + ColumnX(last) + ColumnWidth(last), columns, fvcekGridRight);
}

// One more than the highest column in any band: bands of 0 to 3 and 4 to 6 give 7.
int CFVDetailGridLayout::ExportedColumnCount() const {
    int count = 0;
    for (const FVColumnBand& band : m_arrangement.bands)
        count = std::max(count, band.last + 1);
    return std::min(count, ColumnCount());
}

// With pages, each new page column gets its title and page groups again. An export without page
// breaks is one continuous grid, begun and ended once.
bool CFVDetailGridLayout::RestartsOnNewPage() const {
    const CFVOutputJob& job = Job();
    return job.IsCanvasOutput() || job.Exporter()->ExportPageBreak();
}

CFVExporter* CFVDetailGridLayout::ExportTarget() const {
    const CFVOutputJob& job = Job();
    return job.IsCanvasOutput() || job.IsMeasuring() ? nullptr : job.Exporter();
}

// Describes the export row about to be written, so it is built anew for each row and the returned
// pointer holds only until the next call. Headers are laid on in the order of the open list, and a
// later one wins where two share a column.
const FVExportOverlay* CFVDetailGridLayout::ExportOverlay() {
    const CFVExporter* exporter = Job().Exporter();
    if (m_openHeaders.empty() || !exporter)
        return nullptr;
    m_exportOverlay.assign(static_cast<size_t>(exporter->GetColumnCount()), {});
    for (const CFVOCGroupHeaderLayout* header : m_openHeaders)
        header->OverlayExportRow(*exporter, m_exportRowCount, m_exportOverlay);
    return &m_exportOverlay;
}

int CFVDetailGridLayout::ExportRowsOf(int rowIndex) const {
    LONG dataNo = 0;
    int type = 0;
    int groupIndex = 0;
    if (!RowAt(rowIndex, dataNo, type, groupIndex))
        return 0;
    if (type == fvgrtRecord)
        return m_content->ExportTable().RowCount();
    // An occupying header writes beside the rows, not a row of its own.
    const CFVGroupSectionLayout* section = GroupSectionOf(type, groupIndex);
    if (!section || dynamic_cast<const CFVOCGroupHeaderLayout*>(section))
        return 0;
    return section->ExportTable().RowCount();
}

// Ignores case, and the first match wins.
int CFVDetailGridLayout::FindColumn(std::string_view name) const {
    for (size_t i = 0; i < m_columnNames.size(); ++i) {
        if (EqualsIgnoreCase(m_columnNames[i].view(), name))
            return static_cast<int>(i);
    }
    return -1;
}

CString CFVDetailGridLayout::ColumnCaption(int column) const {
    if (column < 0 || column >= ColumnCount())
        return CString();
    const CString& name = m_columnNames[static_cast<size_t>(column)];
    CFVColumns* columns = m_grid->Columns();
    for (size_t i = 0; columns && i < columns->GetCount(); ++i) {
        const CFVColumn* candidate = columns->GetAt(i);
        if (candidate->Name() != name || !candidate->TitleCell())
            continue;
        CComBSTR text;
        // The caption becomes a single line: "Unit", a line break and "price" give "Unit price". A
        // blank title falls back to the column's name.
        static_cast<IFVColumnTitleCell*>(candidate->TitleCell())->get_Text(&text);
        CString caption = text.ToCString();
        caption.Remove('\r');
        caption.Replace('\n', ' ');
        caption.Trim();
        return caption.IsEmpty() ? name : caption;
    }
    return name;
}

int CFVDetailGridLayout::ColumnX(int column) const {
    if (column < 0 || column >= static_cast<int>(m_arrangement.x.size()))
        return 0;
    return m_arrangement.x[static_cast<size_t>(column)];
}

int CFVDetailGridLayout::ColumnWidth(int column) const {
    if (column < 0 || column >= static_cast<int>(m_arrangement.widths.size()))
        return 0;
    return m_arrangement.widths[static_cast<size_t>(column)];
}

// The right border lies over the last column line and adds only its extra width: a border of 3
// over a line of 1 adds 2, and a border no wider than the line adds nothing.
int CFVDetailGridLayout::RightBorderExcess() const {
    const int border = (m_borderStyles & kRight) ? m_borderWidth : 0;
    return std::max(0, border - ColLineWidth());
}

// A border at least as wide as the line covers it. In the underlay pass the last column keeps its
// line.
bool CFVDetailGridLayout::RightBorderReplacesLastLine() const {
    return (m_borderStyles & kRight) && m_borderWidth >= ColLineWidth() && !Job().IsUnderlayPass();
}

bool CFVDetailGridLayout::IsColumnSkipped(int column) const {
    return column >= 0 && column < static_cast<int>(m_skipCount.size()) &&
           m_skipCount[static_cast<size_t>(column)] > 0;
}

// Counts and not flags, because nested headers may cover the same column. It shows again only when
// the last of them has popped it.
void CFVDetailGridLayout::PushSkippedColumns(const std::vector<int>& columns) {
    for (int column : columns) {
        if (column >= 0 && column < static_cast<int>(m_skipCount.size()))
            ++m_skipCount[static_cast<size_t>(column)];
    }
}

void CFVDetailGridLayout::PopSkippedColumns(const std::vector<int>& columns) {
    for (int column : columns) {
        if (column >= 0 && column < static_cast<int>(m_skipCount.size()) &&
            m_skipCount[static_cast<size_t>(column)] > 0)
            --m_skipCount[static_cast<size_t>(column)];
    }
}

// The width of the drawn grid, borders included, taken from the first band. Method 2 fills the
// available width instead, and method 5 adds the fixed columns: a left border of 1, a band of 400
// and two fixed columns of 50 give 501 before any right border excess.
int CFVDetailGridLayout::GridWidth() const {
    const CFVColumnAdaptStrategy* strategy = Job().Strategy();
    const int method = strategy ? strategy->Method() : m_adaptMethod;
    long long width = m_arrangement.leftBorder;
    if (method == 2)
        width += m_arrangement.available;
    else if (!m_arrangement.bands.empty())
        width += m_arrangement.bands.front().width;
    if (!Job().IsUnderlayPass())
        width += RightBorderExcess();
    if (method == 5) {
        for (int i = 0; i < m_fixCols && i < ColumnCount(); ++i)
            width += m_arrangement.widths[static_cast<size_t>(i)];
    }
    return static_cast<int>(std::clamp<long long>(width, 0, INT_MAX / 4));
}

RECT CFVDetailGridLayout::GetPageColumnRect(int column) const {
    const RECT band = Job().GetBandRect();
    if (m_pageColumnCount < 2)
        return band;
    // One spacing is added to the width so that each column can count as its own width plus a
    // spacing. A band of 700 with 3 columns and a spacing of 20 gives steps of 240 and columns of
    // 220, the last ending at 700.
    const int total = m_pageColumnSpacing + band.right - band.left;
    RECT rect = band;
    rect.left = band.left + MulDiv(total, column, m_pageColumnCount);
    rect.right = rect.left + total / m_pageColumnCount - m_pageColumnSpacing;
    return rect;
}

void CFVDetailGridLayout::SetPageColumnBand(int column) {
    const RECT rect = GetPageColumnRect(column);
    const int left = m_arrangement.xOffset + rect.left;
    Job().SetBand(left, left + GridWidth());
}

// Room for rows after everything the page column must still take: with 500 free, a bottom border
// of 2, a row line of 1 and a page group footer of 30, it is 466. The result can be zero or
// negative, which callers read as no room.
int CFVDetailGridLayout::GetAvailableRowSpace() const {
    CFVOutputJob& job = Job();
    long long space = job.GetFreeHeight() - 1;
    if (m_borderStyles & kBottom)
        space -= m_borderWidth;
    space -= RowLineWidth();
    // The page group footers are kept room only while their groups are open. EndPageGroups closes
    // them first, so that the footers can use it.
    if (m_pageGroupsActive && !m_pageGroupsFinished) {
        for (const GroupLayout* group : m_pageGroups) {
            if (group->footer)
                space -= std::max(0, group->footer->GetHeight());
        }
    }
    space -= m_report.RepeatedFootersHeight();
    return static_cast<int>(std::clamp<long long>(space, INT_MIN / 4, INT_MAX / 4));
}

int CFVDetailGridLayout::RowListSize() const {
    return static_cast<int>(m_grid->Rows().size());
}

// On an index outside the list the outputs stay as they were, so callers must look at the result
// first.
bool CFVDetailGridLayout::RowAt(int rowIndex, LONG& dataNo, int& type, int& groupIndex) const {
    const auto& rows = m_grid->Rows();
    if (rowIndex < 0 || rowIndex >= static_cast<int>(rows.size()))
        return false;
    const CFVDetailGrid::Row& row = rows[static_cast<size_t>(rowIndex)];
    dataNo = row.dataNo;
    type = row.type;
    groupIndex = row.groupIndex;
    return true;
}

bool CFVDetailGridLayout::HasRowsAfterCurrent() const {
    return m_rowIndex + 1 < RowListSize();
}

// Counts only groups with a footer layout, that is a visible footer with a height. WalkRows and
// the footers rely on this matching the footers at the end of the row list.
int CFVDetailGridLayout::ClosingFooterCount() const {
    int count = 0;
    for (const GroupLayout* group : m_rowGroups)
        count += group->footer ? 1 : 0;
    return count;
}

int CFVDetailGridLayout::ClosingFootersHeight() const {
    int height = 0;
    for (const GroupLayout* group : m_rowGroups) {
        if (group->footer)
            height += std::max(0, group->footer->GetHeight());
    }
    return height;
}

CFVDetailGridLayout::GroupLayout* CFVDetailGridLayout::GroupByOrdinal(int ordinal) {
    if (ordinal < 0 || ordinal >= static_cast<int>(m_rowGroups.size()))
        return nullptr;
    return m_rowGroups[static_cast<size_t>(ordinal)];
}

// Null for an index out of range and for a group without that section. Any type other than a group
// header is taken as the footer.
CFVGroupSectionLayout* CFVDetailGridLayout::GroupSectionOf(int type, int groupIndex) const {
    if (groupIndex < 0 || groupIndex >= static_cast<int>(m_rowGroups.size()))
        return nullptr;
    const GroupLayout& group = *m_rowGroups[static_cast<size_t>(groupIndex)];
    return type == fvgrtGroupHeader ? group.header.get()
                                    : static_cast<CFVGroupSectionLayout*>(group.footer.get());
}

// Titles, group rows and blank fillers pass false, so only records count for the rows per page and
// the alternating colour.
void CFVDetailGridLayout::NoteRowPlaced(bool record) {
    m_placedInPageColumn = true;
    m_topBorderAbove = false;
    if (record) {
        ++m_rowsOnPage;
        ++m_rowCount;
    }
}

// Brings the data to the state a row needs for printing. For a group row, the group's dataset
// moves to the instance first, and its BeginNo or EndNo then leads the grid's recordset to the
// matching record.
void CFVDetailGridLayout::PositionOn(int rowIndex) {
    LONG dataNo = 0;
    int type = 0;
    int groupIndex = 0;
    if (!RowAt(rowIndex, dataNo, type, groupIndex))
        return;
    CFVRecordset* recordset = Recordset();
    if (type == fvgrtRecord) {
        if (recordset)
            recordset->MoveTo(dataNo);
        return;
    }
    GroupLayout* group = GroupByOrdinal(groupIndex);
    CFVRecordset* dataset = group ? group->object->Dataset() : nullptr;
    if (!dataset)
        return;
    dataset->MoveTo(dataNo);
    // A header shows the instance's first record, a footer its last.
    CFVField* bound = dataset->FindField(type == fvgrtGroupHeader ? "BeginNo" : "EndNo");
    // The number comes as a double and is clamped to the range of LONG before the cast, which
    // would otherwise be undefined for larger values.
    if (bound && !bound->IsNull() && recordset)
        recordset->MoveTo(static_cast<LONG>(std::clamp(bound->AsDouble(), -1.0, 2147483647.0)));
}

// Moves the records and leaves the section at the measured size. Printing the row later finds its
// position again and measures anew.
int CFVDetailGridLayout::MeasureRowHeight(int rowIndex) {
    LONG dataNo = 0;
    int type = 0;
    int groupIndex = 0;
    if (!RowAt(rowIndex, dataNo, type, groupIndex))
        return 0;
    if (type == fvgrtRecord)
        return m_content->MeasureRecordHeight(dataNo);
    CFVGroupSectionLayout* section = GroupSectionOf(type, groupIndex);
    if (!section)
        return 0;
    PositionOn(rowIndex);
    section->Measure();
    return section->GetHeight();
}

void CFVDetailGridLayout::PrintGridRow(int rowIndex) {
    CFVOutputJob& job = Job();
    LONG dataNo = 0;
    int type = 0;
    int groupIndex = 0;
    // Set before anything else, because sections ask through it whether more rows follow.
    m_rowIndex = rowIndex;
    if (!RowAt(rowIndex, dataNo, type, groupIndex))
        return;
    const bool acrossDown = m_pageColumnCount >= 2 && m_pageColumnDirection == fvpcdAcrossDown;
    if (type == fvgrtRecord) {
        if (acrossDown) {
            if (m_pageColumn == 0) {
                // A line of records side by side must fit as a whole.
                if (m_content->MeasureRecordHeight(dataNo) > GetAvailableRowSpace() &&
                    !IsAtPageColumnTop())
                    NewGridPage();
                m_lineTop = m_lineBottom = job.Cursor();
            } else {
                // The next record of a line begins at the same height as the first, one page
                // column further on.
                job.SetCursor(m_lineTop);
            }
        }
        // Measuring or a new page may have moved the recordset, so it goes to this record only
        // now, before the event and the printing.
        if (CFVRecordset* recordset = Recordset())
            recordset->MoveTo(dataNo);
        job.FireEvent(DISPID_FVREPORT_PAGEPROCESSRECORD);
        m_content->Generate();
        if (acrossDown) {
            // A line is as high as its tallest record: from 100, records of 30, 45 and 40 put the
            // bottom at 145, where the next line begins.
            m_lineBottom = std::max(m_lineBottom, job.Cursor());
            if (++m_pageColumn >= m_pageColumnCount) {
                m_pageColumn = 0;
                job.SetCursor(m_lineBottom);
            }
        }
        SetPageColumnBand(m_pageColumn);
        return;
    }
    // Group rows always start in the first page column, below all records placed so far.
    if (acrossDown && m_pageColumn != 0) {
        // A partly filled line of records is closed first.
        job.SetCursor(std::max(m_lineBottom, job.Cursor()));
        m_pageColumn = 0;
        SetPageColumnBand(0);
    }
    CFVGroupSectionLayout* section = GroupSectionOf(type, groupIndex);
    if (!section)
        return;
    PositionOn(rowIndex);
    section->GenerateRow(rowIndex);
    if (acrossDown)
        m_lineTop = m_lineBottom = job.Cursor();
    SetPageColumnBand(m_pageColumn);
}

void CFVDetailGridLayout::CountPageGroupRecord() {
    if (!m_pageGroupsActive || m_pageGroupsFinished)
        return;
    for (GroupLayout* group : m_pageGroups)
        group->group->_ProcessGroupRecord();
}

void CFVDetailGridLayout::BeginPageGroups() {
    // Once the body is finished no further page groups begin, so a page that holds only closing
    // footers has none.
    if (m_pageGroupsFinished)
        return;
    // Set before the headers print, so that the available space already leaves room for the
    // footers.
    m_pageGroupsActive = true;
    for (GroupLayout* group : m_pageGroups) {
        group->group->_BeginOneGroup();
        if (group->header) {
            group->header->Generate();
            NoteRowPlaced(false);
        }
    }
}

void CFVDetailGridLayout::EndPageGroups() {
    // Both the end of the body and the closing of the page column come here; the cleared flag
    // makes the second call do nothing.
    if (!m_pageGroupsActive || m_pageGroupsFinished)
        return;
    // Their footers print in the room kept for them.
    m_pageGroupsActive = false;
    // From the innermost group outward, the reverse of the headers. Each group is ended before its
    // dataset moves to the last instance, so the footer shows the finished values.
    for (auto it = m_pageGroups.rbegin(); it != m_pageGroups.rend(); ++it) {
        GroupLayout* group = *it;
        group->group->_EndOneGroup();
        if (CFVRecordset* dataset = group->object->Dataset())
            dataset->MoveTo(std::max(group->object->InstanceCount() - 1, 0));
        if (group->footer)
            group->footer->Generate();
    }
}

// Sets up a page column: counters, top border, title and page group headers. Its callers have
// already set the cursor and the band, and m_gridTopY remembers where the vertical borders must
// begin.
void CFVDetailGridLayout::StartOnPage(bool firstStart, bool newPage) {
    CFVOutputJob& job = Job();
    m_columnClosed = false;
    m_placedInPageColumn = false;
    m_rowsOnPage = 0;
    m_gridTopY = job.Cursor();
    m_topBorderAbove = false;
    const bool restarts = firstStart || RestartsOnNewPage();
    if (CFVExporter* exporter = ExportTarget(); exporter && restarts)
        exporter->BeginGrid(m_content->DesignHeight(), m_backColor);
    if ((m_borderStyles & kTop) && m_borderWidth > 0 && job.GetFreeHeight() >= m_borderWidth) {
        job.PlaceSection(m_borderWidth, m_borderWidth, false, 0);
        const CFVColumnAdaptStrategy* strategy = job.Strategy();
        if (job.Draws() && (!strategy || strategy->DrawsForm()))
            job.DrawHorizontalLine(0, GridWidth(), 0, m_borderWidth, m_borderColor);
        m_topBorderAbove = true;
    }
    if (firstStart) {
        if (CFVRecordset* recordset = Recordset())
            recordset->First();
        {
            // Page breaks are held off while the headers print, as a break here would start
            // another page from inside the start of this one.
            CFVOutputJob::NoPageBreaks noBreaks(job);
            BeginPageGroups();
        }
        if (m_title->RepeatStyle() != fvrsOnGroupHeader)
            m_title->Generate();
        return;
    }
    // An export without pages goes on with the same grid: no title again, no new page groups.
    if (restarts) {
        CFVOutputJob::NoPageBreaks noBreaks(job);
        if (m_title->RepeatStyle() == fvrsOnPageColumn) {
            m_title->Generate();
        } else if (m_title->RepeatStyle() == fvrsOnPage && newPage) {
            m_title->Measure();
            // A title that leaves no room for rows would come again on each new page without end,
            // so the run stops with an error.
            if (m_title->GetHeight() >= GetAvailableRowSpace())
                job.ThrowNoRoomOnPage();
            m_title->Generate();
        }
        BeginPageGroups();
    }
    for (CFVOCGroupHeaderLayout* header : m_openHeaders)
        header->ContinuePart();
    // A fresh page column that has no room for a row can never take one.
    if (GetAvailableRowSpace() <= 0)
        job.ThrowNoRoomOnPage();
}

// Finishes the page column on the page it stands on, so it must run before the job moves on.
// Header parts and column lines come first, then page group footers, the bottom line and last the
// vertical borders, whose height includes all that was placed before them.
void CFVDetailGridLayout::ClosePageColumn(bool gridEnds) {
    CFVOutputJob& job = Job();
    // Stays set until StartOnPage, so closing the same page column twice draws nothing again.
    if (m_columnClosed)
        return;
    m_columnClosed = true;
    const bool ends = gridEnds || RestartsOnNewPage();
    for (CFVOCGroupHeaderLayout* header : m_openHeaders)
        header->EndPart();
    DrawColumnLines();
    if (ends) {
        CFVOutputJob::NoPageBreaks noBreaks(job);
        EndPageGroups();
    }
    const CFVColumnAdaptStrategy* strategy = job.Strategy();
    const bool drawsForm = job.Draws() && (!strategy || strategy->DrawsForm());
    const bool drawsLines = job.Draws() && (!strategy || strategy->DrawsCellLines());
    const auto* lastGroup = dynamic_cast<const CFVGroupSectionLayout*>(m_lastSection);
    // A group section that does without the grid border also leaves out the line below it when it
    // comes last.
    const bool bottomLine = !(lastGroup && !lastGroup->PrintsGridBorder());
    if (bottomLine && (m_borderStyles & kBottom) && m_borderWidth > 0) {
        // One pixel more than the line is asked for, but no more than the page still has, so
        // closing never forces a break.
        const int height = std::min(m_borderWidth + 1, job.GetFreeHeight());
        if (height > 0) {
            job.PlaceSection(height, m_borderWidth + 1, false, 0);
            if (drawsForm)
                job.DrawHorizontalLine(0, GridWidth(), 0, m_borderWidth, m_borderColor);
        }
    } else if (bottomLine && RowLineWidth() > 0) {
        const int height = std::min(RowLineWidth() + 1, job.GetFreeHeight());
        if (height > 0) {
            job.PlaceSection(height, RowLineWidth() + 1, false, 0);
            if (drawsLines) {
                for (const FVColumnBand& band : m_arrangement.bands) {
                    // Drawn column by column, so that skipped columns leave a gap in the line.
                    for (int column = band.first; column <= band.last; ++column) {
                        if (IsColumnSkipped(column))
                            continue;
                        job.DrawHorizontalLine(ColumnX(column),
                                               ColumnX(column) + ColumnWidth(column), 0,
                                               RowLineWidth(), m_lineColor);
                    }
                }
            }
        }
    }
    // The vertical borders over the whole grid area of the page column.
    if (drawsForm && m_sectionsWithoutBorder.empty() && job.Cursor() > m_gridTopY) {
        const int height = job.Cursor() - m_gridTopY;
        job.PlaceAt(m_gridTopY, job.Cursor(), height, false, 0);
        if ((m_borderStyles & kLeft) && m_borderWidth > 0)
            job.DrawVerticalLine(0, 0, height, m_borderWidth, m_borderColor);
        else if (ColLineWidth() > 0)
            job.DrawVerticalLine(m_arrangement.leftBorder, 0, height, ColLineWidth(), m_lineColor);
        if ((m_borderStyles & kRight) && m_borderWidth > 0)
            job.DrawVerticalLine(GridWidth() - m_borderWidth, 0, height, m_borderWidth,
                                 m_borderColor);
    }
    if (CFVExporter* exporter = ExportTarget(); exporter && ends)
        exporter->EndGrid();
}

// Does nothing in a grid whose sections all print the border, where ClosePageColumn draws it over
// the full height. The two conditions are opposites, so the borders are not drawn twice.
void CFVDetailGridLayout::DrawSectionBorders(int height, bool printGridBorder) {
    CFVOutputJob& job = Job();
    const CFVColumnAdaptStrategy* strategy = job.Strategy();
    if (m_sectionsWithoutBorder.empty() || !printGridBorder || !job.Draws() ||
        (strategy && !strategy->DrawsForm()))
        return;
    if ((m_borderStyles & kLeft) && m_borderWidth > 0)
        job.DrawVerticalLine(0, 0, height, m_borderWidth, m_borderColor);
    else if (ColLineWidth() > 0)
        job.DrawVerticalLine(m_arrangement.leftBorder, 0, height, ColLineWidth(), m_lineColor);
    if ((m_borderStyles & kRight) && m_borderWidth > 0)
        job.DrawVerticalLine(GridWidth() - m_borderWidth, 0, height, m_borderWidth, m_borderColor);
}

// Collects vertical lines in page coordinates and joins them: rows from 100 to 130 and from 130 to
// 160 at the same x in the same pen give one line from 100 to 160, while a gap begins a new one.
void CFVDetailGridLayout::AddColumnLine(int x, int y0, int y1, int width, COLORREF color) {
    CFVOutputJob& job = Job();
    if (!job.Draws())
        return;
    const POINT top = job.SectionToPage(x, y0);
    const POINT bottom = job.SectionToPage(x, y1);
    // Only the part of the section on this page.
    const RECT& clip = job.ClipRect();
    const int from = std::max<int>(top.y, clip.top);
    const int to = std::min<int>(bottom.y, clip.bottom);
    if (to <= from)
        return;
    // The line still open at this x takes a piece that starts on it in the same pen; columns of
    // no width share their x and so their line. Any other piece ends it and starts the next.
    const auto [open, added] = m_openColumnLines.try_emplace(top.x, m_columnLines.size());
    if (!added) {
        ColumnLine& line = m_columnLines[open->second];
        if (line.width == width && line.color == color && line.y0 <= from && from <= line.y1) {
            line.y1 = std::max(line.y1, to);
            return;
        }
        open->second = m_columnLines.size();
    }
    m_columnLines.push_back({top.x, from, to, width, color});
}

void CFVDetailGridLayout::DrawColumnLines() {
    if (m_columnLines.empty())
        return;
    CFVOutputJob& job = Job();
    // A placement at the page's top, unclipped: lines in page coordinates.
    job.PlaceAt(0, 0, 0, false, 0);
    for (const ColumnLine& line : m_columnLines)
        job.DrawVerticalLine(line.x - job.SectionRect().left, line.y0, line.y1, line.width,
                             line.color);
    // Both are cleared together, because the map holds positions in the vector.
    m_columnLines.clear();
    m_openColumnLines.clear();
}

// When columns are filled downwards, the cursor goes back up to the top of the columns on the same
// page. After the last column, or when records run across, the next page column is on a new page.
void CFVDetailGridLayout::NextPageColumn() {
    CFVOutputJob& job = Job();
    const bool downAcross = m_pageColumnDirection != fvpcdAcrossDown;
    if (m_pageColumnCount > 1 && downAcross && m_pageColumn + 1 < m_pageColumnCount) {
        ClosePageColumn(false);
        ++m_pageColumn;
        job.SetCursor(m_pageColumnTop);
        SetPageColumnBand(m_pageColumn);
        StartOnPage(false, false);
        return;
    }
    NewGridPage();
}

void CFVDetailGridLayout::NewGridPage() {
    CFVOutputJob& job = Job();
    // The old page column must be closed before the new page is opened, since its lines and
    // footers belong on the old page.
    ClosePageColumn(false);
    job.NewPage();
    m_pageColumn = 0;
    SetPageColumnBand(0);
    // Taken after the new page is open, since its own header may decide where the rows can begin.
    m_pageColumnTop = job.Cursor();
    m_lineTop = m_lineBottom = job.Cursor();
    StartOnPage(false, true);
}

// While FillPages runs, the job comes here for a page break, so that the grid can close its page
// column and start again.
void CFVDetailGridLayout::BreakPage() {
    NewGridPage();
}

// Prints the list in order and finishes the body just before the closing footers. With 50 entries
// and 2 closing footers the trigger is 48: blank rows and page group footers come after row 47,
// and rows 48 and 49 follow.
void CFVDetailGridLayout::WalkRows() {
    const int count = RowListSize();
    // The closing footers of the last instances follow the blank rows.
    const int trigger = count - ClosingFooterCount();
    const auto finishBody = [this] {
        if (m_appendBlankRow)
            m_content->FillBlankRows(nullptr);
        CFVOutputJob::NoPageBreaks noBreaks(Job());
        EndPageGroups();
        m_pageGroupsFinished = true;
    };
    // A list that is empty or holds nothing but closing footers finishes its body before the first
    // row. The test in the loop can then no longer be met, so this happens only once.
    if (trigger <= 0)
        finishBody();
    for (int row = 0; row < count; ++row) {
        PrintGridRow(row);
        if (row + 1 == trigger)
            finishBody();
    }
}

void CFVDetailGridLayout::WalkOccupyingRows() {
    // The occurrences of each occupying header, from the grid's list.
    const int count = RowListSize();
    for (const CFVDetailGrid::OccupyEntry& entry : m_grid->OccupyEntries()) {
        for (CFVOCGroupHeaderLayout* header : m_occupyingHeaders) {
            if (header->GroupOrdinal() != entry.groupIndex)
                continue;
            const int first = std::clamp<LONG>(entry.beginRow, 0, count);
            // The end may lie one before the beginning, which makes an empty occurrence. As first
            // is at most count, the lower bound never exceeds the upper one, which clamp requires.
            const int last = std::clamp<LONG>(entry.endRow, first - 1, count - 1);
            header->AddOccurrence(first, last);
        }
    }
    // The outermost header walks the whole list and hands the rows of each occurrence to the
    // header inside it.
    m_occupyingHeaders.front()->Walk(0, count - 1);
    if (m_appendBlankRow)
        m_content->FillBlankRows(nullptr);
    CFVOutputJob::NoPageBreaks noBreaks(Job());
    EndPageGroups();
    m_pageGroupsFinished = true;
}

void CFVDetailGridLayout::FillPages() {
    if (m_columnNames.empty())
        return;
    CFVOutputJob& job = Job();
    if (CFVColumnAdaptStrategy* strategy = job.Strategy())
        strategy->BeginPass(m_arrangement);
    // Undoes the pass state even when an exception ends the pass, such as the one for no room on a
    // page. Otherwise the job would keep a page breaker, and the grid a list of open headers, from
    // a pass that is over.
    struct Filling {
        CFVDetailGridLayout& grid;
        explicit Filling(CFVDetailGridLayout& g) : grid(g) {
            grid.m_filling = true;
            grid.Job().SetPageBreaker(&grid);
        }
        ~Filling() {
            grid.m_filling = false;
            grid.Job().SetPageBreaker(nullptr);
            grid.m_openHeaders.clear();
        }
    } filling(*this);

    if (!job.IsPageOpen())
        job.NewPage();
    if (m_newPage == fvnpsBefore || (m_newPage == fvnpsBeforeAfter && !job.IsAtBandTop()))
        job.NewPage();
    // Every counter begins anew, so that a second pass over the same grid gives the same pages as
    // the first.
    m_rowIndex = -1;
    m_rowsOnPage = 0;
    m_rowCount = 0;
    m_pageColumn = 0;
    m_pageGroupsActive = false;
    m_pageGroupsFinished = false;
    m_lastSection = nullptr;
    m_exportRowCount = 0;
    m_columnLines.clear();
    m_openColumnLines.clear();
    m_skipCount.assign(m_columnNames.size(), 0);
    SetPageColumnBand(0);
    // A top border that would use up the remaining room moves to a new page, so that it does not
    // stand there without rows.
    if ((m_borderStyles & kTop) && m_borderWidth >= GetAvailableRowSpace()) {
        job.NewPage();
        SetPageColumnBand(0);
    }
    m_pageColumnTop = job.Cursor();
    m_lineTop = m_lineBottom = job.Cursor();
    StartOnPage(true, false);

    // The form alone has no records: each page column is filled with blank rows, and the grid is
    // closed as after a normal run.
    if (job.Style() == fvpgsOnlyForm) {
        for (int column = 0; column < m_pageColumnCount; ++column) {
            m_content->FillBlankRows(nullptr);
            if (column + 1 < m_pageColumnCount)
                NextPageColumn();
        }
        CFVOutputJob::NoPageBreaks noBreaks(job);
        EndPageGroups();
        m_pageGroupsFinished = true;
    } else if (!m_occupyingHeaders.empty()) {
        WalkOccupyingRows();
    } else {
        WalkRows();
    }
    // Passing true ends the grid for an export without pages too, where the earlier closings left
    // it open.
    ClosePageColumn(true);
    // Released before the last page break, which comes after the grid and must not start another
    // page column of it.
    job.SetPageBreaker(nullptr);
    if ((m_newPage == fvnpsAfter || m_newPage == fvnpsBeforeAfter || m_appendBlankRow) &&
        m_report.HasOnceOnlyFooters())
        job.NewPage();
}

} // namespace fvegn
