// The export columns: edges merged by the minimum column width, grid edges kept, and controls
// aligned to the nearest edges; the exporters of the export types and the file names; a
// section's export table: its rows, and the cells its controls occupy.
#include "ExportDriver.h"

#include "engine/generate/ExportTable.h"

#include <gtest/gtest.h>

#include "reuse/FVException.h"

namespace {

using namespace exporttest;

// An exporter with the minimum column width of 8 pixels (the metrics' average character).
std::unique_ptr<CFVExporter> CsvExporterWithEdges(const std::vector<FVColumnEdge>& edges) {
    // Begin hands over the options and the metrics before the first edge is added. The columns
    // exist once BuildColumns has run, so callers get an exporter that is ready to be asked for
    // its edges, its columns and the alignment of a position.
    CComPtr<IFVExportOption> option = MakeOption(fvetCSV, "unused");
    std::unique_ptr<CFVExporter> exporter = CreateExporter(fvetCSV);
    exporter->Begin(option, TestMetrics());
    for (const FVColumnEdge& edge : edges)
        exporter->AddColumnEdge(edge.x, edge.value, edge.kind);
    // Merging works on the whole list collected so far and not edge by edge, so a case may give
    // its edges unsorted: 560, 300, 0, 100 comes out as 0, 100, 300, 560.
    exporter->BuildColumns();
    return exporter;
}

// Reduces the built edges to their x, so that a case can state its result as plain numbers; values
// and kinds are checked in the test after the next.
std::vector<int> Positions(const CFVExporter& exporter) {
    std::vector<int> xs;
    for (const FVColumnEdge& edge : exporter.ColumnEdges())
        xs.push_back(edge.x);
    return xs;
}

TEST(ExportColumns, CloseEdgesMergeAndGridEdgesWin) {
    struct Case {
        const char* what;
        std::vector<FVColumnEdge> edges;
        std::vector<int> kept;
    };
    // With a minimum of 8 pixels, 104 is 4 after 100 and goes. 96 comes before 100 and is as
    // close, yet goes too, because 100 is a grid edge. Between grid edges the minimum does not
    // count: 0, 4, 8 stay as two columns of 4 pixels. In the last case the plain edge at 0 falls
    // together with the grid edge there, and 560 gives way to the grid's right edge at 556.
    const Case cases[] = {
        {"two text boxes less than a minimum width apart share a column",
         {{0}, {100}, {104}, {300}, {560}},
         {0, 100, 300, 560}},
        {"edges given in any order",
         {{560}, {300}, {0}, {100}},
         {0, 100, 300, 560}},
        {"a grid edge takes the place of a close control edge",
         {{0}, {96}, {100, 1, fvcekFirstGridColumn}, {300, 0, fvcekGridRight}, {560}},
         {0, 100, 300, 560}},
        {"narrow grid columns are kept",
         {{0, 0, fvcekFirstGridColumn}, {4, 1, fvcekGridColumn}, {8, 0, fvcekGridRight}},
         {0, 4, 8}},
        {"the page edge after the grid's right edge goes",
         {{0}, {0, 0, fvcekFirstGridColumn}, {556, 0, fvcekGridRight}, {560}},
         {0, 556}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CFVExporter> exporter = CsvExporterWithEdges(c.edges);
        EXPECT_EQ(Positions(*exporter), c.kept);
        // Columns lie between neighbouring edges, so there is one fewer: 0, 100, 300, 560 bound
        // three columns.
        EXPECT_EQ(exporter->GetColumnCount(), int(c.kept.size()) - 1);
    }
}

TEST(ExportColumns, GridEdgesAreFoundAndCarryTheirValues) {
    // The edges stand at least 20 pixels apart, so none merges and the indexes asked for below are
    // those of this list.
    std::unique_ptr<CFVExporter> exporter = CsvExporterWithEdges({{0},
                                                                  {40, 7, fvcekFirstGridColumn},
                                                                  {60},
                                                                  {140, 8, fvcekGridColumn},
                                                                  {240, 9, fvcekGridRight},
                                                                  {560}});
    // Both answers are indexes into the built edges, not positions: edge 1 is at 40 and edge 4 at
    // 240.
    EXPECT_EQ(exporter->FirstGridEdge(), 1);
    EXPECT_EQ(exporter->GridRightEdge(), 4);
    std::vector<int> values;
    for (const FVColumnEdge& edge : exporter->ColumnEdges())
        values.push_back(edge.value);
    // A control edge takes over the value of the grid edge before it: 60 gets the 7 of 40, and 560
    // gets the 9 of 240. The edge at 0 has no grid edge before it and keeps 0.
    EXPECT_EQ(values, (std::vector<int>{0, 7, 7, 8, 9, 9}));
    EXPECT_TRUE(exporter->IsGridEdge(3));
    EXPECT_FALSE(exporter->IsGridEdge(2)) << "a control edge inside the grid";
    EXPECT_FALSE(exporter->IsGridEdge(5));
}

TEST(ExportColumns, ControlsAlignToTheNearestEdges) {
    std::unique_ptr<CFVExporter> exporter = CsvExporterWithEdges({{0}, {100}, {200}, {300}});
    struct Case {
        int x;
        int start;
        int end;
    };
    // The edges bound columns 0 to 2. A start gives the column to the right of its nearest edge,
    // an end the column to the left. For x = 150 the start goes to 200, column 2, and the end to
    // 100, column 0. Results are held within the columns: an end at 40 is nearest to 0, which has
    // no column to its left, and gives 0; a start at 1000 gives 2.
    const Case cases[] = {
        {0, 0, 0},     {40, 0, 0},   {50, 1, 0},   {60, 1, 0},  {150, 2, 0},
        {160, 2, 1},   {250, 2, 1},  {251, 2, 2},  {300, 2, 2}, {-20, 0, 0},
        {1000, 2, 2},
    };
    // A text box that starts half-way into a column is aligned to the nearest edge on each
    // side; on a tie the start takes the later edge and the end the earlier.
    for (const Case& c : cases) {
        EXPECT_EQ(exporter->FindColumnStart(c.x), c.start) << c.x;
        EXPECT_EQ(exporter->FindColumnEnd(c.x), c.end) << c.x;
    }
    // Both columns named are counted: 100 + 100.
    EXPECT_EQ(exporter->ColumnSpanWidth(0, 1), 200);

    std::unique_ptr<CFVExporter> empty = CsvExporterWithEdges({{0}});
    EXPECT_EQ(empty->GetColumnCount(), 0);
    EXPECT_EQ(empty->FindColumnStart(10), 1) << "an empty range";
    EXPECT_EQ(empty->FindColumnEnd(10), 0);
}

TEST(ExportColumns, ExtensionIsAddedWhenTheFileNameHasNone) {
    // A dot counts when it is in the last part of the path: the one in "old.files" does not stop
    // the extension being added. An extension already there stays even when it differs from the
    // default, and a name that begins with its dot is left as it is.
    const struct {
        const char* path;
        const char* result;
    } cases[] = {
        {"/out/report", "/out/report.txt"},
        {"/old.files/report", "/old.files/report.txt"},
        {"/out/report.dat", "/out/report.dat"},
        {"report", "report.txt"},
        {"/out/.hidden", "/out/.hidden"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithDefaultExtension(c.path, "txt"), c.result) << c.path;
}

// RTF and JPG have option objects but no exporter; PDF goes through the drawing layer's PDF
// output, not a table exporter.
TEST(ExportColumns, FormatsWithoutAnExporterSaySo) {
    for (FVExportType type : {fvetRTF, fvetPDF, fvetJPG, FVExportType(0)}) {
        // The failure line is reached when CreateExporter returns instead of throwing. An
        // exception of another type is not caught here and would end the test.
        try {
            CreateExporter(type);
            ADD_FAILURE() << "type " << type << " made an exporter";
        } catch (const FVReuse::CFVException& e) {
            // Compared with the module's own string, so a change of wording there needs no change
            // here.
            EXPECT_EQ(e.GetText(),
                      FVReuse::LoadModuleString(FVReuse::IDS_FV_EXPORT_TYPE_UNSUPPORTED));
        }
    }
    for (FVExportType type : {fvetXLS, fvetTXT, fvetHTM, fvetCSV})
        EXPECT_NE(CreateExporter(type), nullptr);
}

// A section's table over four columns 80 pixels wide; the minimum row height is 8 pixels.
struct TableCase {
    const char* what;
    int height;
    // The controls of the one row, named 'A', 'B' ... in row order; the last is placed first.
    std::vector<RECT> controls;
    // Per export row: '.' empty, the control's letter at its origin, lower case in the first
    // column of a later row of its span, '-' elsewhere in a span.
    std::vector<std::string> cells;
    // The y of each expected edge, top and bottom included, so one more than the strings in cells.
    std::vector<int> rowEdges;
};

std::vector<std::string> Picture(const CFVExportTable& table,
                                 const std::vector<exporttest::FakeControl>& controls) {
    std::vector<std::string> rows;
    for (int row = 0; row < table.RowCount(); ++row) {
        std::string line;
        for (int column = 0; column < table.ColumnCount(); ++column) {
            const FVExportTableCell& cell = table.At(row, column);
            // The letter is the owner's index in the controls, found by pointer difference. The
            // vector must therefore be the very one the table was built from, not a copy, and each
            // owner must be a FakeControl.
            const char name =
                cell.owner ? char('A' + (static_cast<const FakeControl*>(cell.owner) -
                                         controls.data()))
                           : '.';
            line += cell.kind == fveckEmpty    ? '.'
                    : cell.kind == fveckOrigin ? name
                    : cell.kind == fveckSpanRow ? char(name - 'A' + 'a')
                                               : '-';
        }
        rows.push_back(line);
    }
    return rows;
}

TEST(ExportTable, ControlsTakeTheLargestFreeRectangleOfTheirRange) {
    // In the second case B, placed first, holds the middle cell of the top row; A can have the
    // three cells below or two at either side, and takes the three. In the third both choices have
    // two cells, and the right column wins. In the sixth the edge at 3 merges into 0, so B starts
    // in the top row. In the seventh 150 and 170 are both nearest to 160, which gives start 2 and
    // end 1, an empty range; the centre, 160, then decides for column 2.
    const TableCase cases[] = {
        {"a control spans the cells its rectangle covers", 40, {{80, 0, 240, 40}}, {".A-."},
         {0, 40}},
        {"a range partly taken gives the largest free part: the row below",
         40,
         {{0, 0, 240, 40}, {80, 0, 160, 20}},
         {".B..", "A--."},
         {0, 20, 40}},
        {"equal parts: the columns to the right before the row below",
         40,
         {{0, 0, 160, 40}, {0, 0, 80, 20}},
         {"BA..", ".a.."},
         {0, 20, 40}},
        {"no free cell: the nearest empty cell before the range",
         40,
         {{80, 0, 160, 40}, {80, 0, 160, 40}},
         {"AB.."},
         {0, 40}},
        {"no empty cell before the range: not exported",
         40,
         {{0, 0, 80, 40}, {0, 0, 80, 40}},
         {"B..."},
         {0, 40}},
        {"edges closer than the minimum row height are one edge",
         40,
         {{0, 0, 80, 21}, {80, 3, 160, 40}},
         {"AB..", ".b.."},
         {0, 21, 40}},
        {"a control narrower than the edges around it takes the cell of its centre",
         40,
         {{150, 0, 170, 40}},
         {"..A."},
         {0, 40}},
        {"the section's bottom ends the last row", 40, {{0, 0, 80, 36}}, {"A..."}, {0, 40}},
        {"a section lower than the minimum row height keeps its row",
         5,
         {{0, 0, 80, 5}},
         {"A..."},
         {0, 5}},
    };
    // The columns are the same for all cases, so one exporter serves them; only the table is built
    // anew.
    std::unique_ptr<CFVExporter> exporter =
        CsvExporterWithEdges({{0}, {80}, {160}, {240}, {320}});
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made at full size at once, because the row below keeps pointers into it.
        std::vector<FakeControl> controls(c.controls.size());
        FVExportTableRow row{{0, 0, 320, c.height}, {}};
        for (size_t i = 0; i < controls.size(); ++i)
            row.controls.push_back({&controls[i], c.controls[i]});
        CFVExportTable table;
        table.Build(*exporter, c.height, 0, {row});
        EXPECT_EQ(Picture(table, controls), c.cells);
        std::vector<int> edges;
        for (const FVExportRowEdge& edge : table.RowEdges())
            edges.push_back(edge.y);
        EXPECT_EQ(edges, c.rowEdges);
    }
}

TEST(ExportTable, SuppressedEmptyLinesLeaveAndLaterRowsMoveUp) {
    CComPtr<IFVExportOption> option = MakeOption(fvetCSV, "unused");
    // The CSV settings are reached through the general option, and the exporter is begun with that
    // one, so what is put here must show through it.
    CComPtr<IFVE2CSVOption> csv;
    option->get_AsE2CSVOption(&csv);
    std::vector<FakeControl> controls(2);
    // The first control lies at 20 to 40 in column 0, the second at 60 to 80 in column 1, which
    // leaves an empty band above each.
    const FVExportTableRow row{{0, 0, 320, 80},
                               {{&controls[0], {0, 20, 80, 40}}, {&controls[1], {80, 60, 160, 80}}}};
    for (VARIANT_BOOL supress : {VARIANT_FALSE, VARIANT_TRUE}) {
        csv->put_SupressEmptyLines(supress);
        // The setting is changed before Begin, and each pass has an exporter of its own.
        std::unique_ptr<CFVExporter> exporter = CreateExporter(fvetCSV);
        exporter->Begin(option, TestMetrics());
        for (int x : {0, 80, 160})
            exporter->AddColumnEdge(x, 0, fvcekPlain);
        exporter->BuildColumns();
        CFVExportTable table;
        table.Build(*exporter, 80, 0, {row});
        std::vector<int> edges;
        for (const FVExportRowEdge& edge : table.RowEdges())
            edges.push_back(edge.y);
        if (supress) {
            // The empty rows 0-20 and 40-60 go; the rest keep their heights.
            EXPECT_EQ(edges, (std::vector<int>{0, 20, 40}));
            // B moves from 60-80 up to 20-40, and the section shrinks from 80 to 40.
            EXPECT_EQ(Picture(table, controls), (std::vector<std::string>{"A.", ".B"}));
        } else {
            EXPECT_EQ(edges, (std::vector<int>{0, 20, 40, 60, 80}));
            EXPECT_EQ(Picture(table, controls), (std::vector<std::string>{"..", "A.", "..", ".B"}));
        }
    }
}

// Every cell under a row of controls shows that row's colour (read when the row is written);
// cells under no row show none.
TEST(ExportTable, CellsUnderARowTakeItsColour) {
    std::unique_ptr<CFVExporter> exporter = CsvExporterWithEdges({{0}, {80}, {160}, {240}});
    // Two rows side by side without controls: they cover columns 0 and 1 and leave column 2, from
    // 160 to 240, under none. colorRow is an index into this list, or -1.
    const std::vector<FVExportTableRow> rows{{{0, 0, 80, 20}, {}}, {{80, 0, 160, 20}, {}}};
    CFVExportTable table;
    table.Build(*exporter, 20, 1, rows);
    ASSERT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.At(0, 0).colorRow, 0);
    EXPECT_EQ(table.At(0, 1).colorRow, 1);
    EXPECT_EQ(table.At(0, 2).colorRow, -1);
    // The third argument of Build comes back as the kind of the row edges.
    EXPECT_EQ(table.RowEdges().front().kind, 1) << "grid rows' edges";
    // Building again on the same table replaces its earlier row.
    table.Build(*exporter, 0, 0, rows);
    EXPECT_EQ(table.RowCount(), 0) << "a section without height has no rows";
}

} // namespace
