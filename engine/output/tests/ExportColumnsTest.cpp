// The export columns: edges merged by the minimum column width, grid edges kept, and controls
// aligned to the nearest edges; the exporters of the export types and the file names.
#include "ExportDriver.h"

#include <gtest/gtest.h>

#include "reuse/FVException.h"

namespace {

using namespace exporttest;

// An exporter with the minimum column width of 8 pixels (the metrics' average character).
std::unique_ptr<CFVExporter> CsvExporterWithEdges(const std::vector<FVColumnEdge>& edges) {
    CComPtr<IFVExportOption> option = MakeOption(fvetCSV, "unused");
    std::unique_ptr<CFVExporter> exporter = CreateExporter(fvetCSV);
    exporter->Begin(option, TestMetrics());
    for (const FVColumnEdge& edge : edges)
        exporter->AddColumnEdge(edge.x, edge.value, edge.kind);
    exporter->BuildColumns();
    return exporter;
}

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
        EXPECT_EQ(exporter->GetColumnCount(), int(c.kept.size()) - 1);
    }
}

TEST(ExportColumns, GridEdgesAreFoundAndCarryTheirValues) {
    std::unique_ptr<CFVExporter> exporter = CsvExporterWithEdges({{0},
                                                                  {40, 7, fvcekFirstGridColumn},
                                                                  {60},
                                                                  {140, 8, fvcekGridColumn},
                                                                  {240, 9, fvcekGridRight},
                                                                  {560}});
    EXPECT_EQ(exporter->FirstGridEdge(), 1);
    EXPECT_EQ(exporter->GridRightEdge(), 4);
    std::vector<int> values;
    for (const FVColumnEdge& edge : exporter->ColumnEdges())
        values.push_back(edge.value);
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
    EXPECT_EQ(exporter->ColumnSpanWidth(0, 1), 200);

    std::unique_ptr<CFVExporter> empty = CsvExporterWithEdges({{0}});
    EXPECT_EQ(empty->GetColumnCount(), 0);
    EXPECT_EQ(empty->FindColumnStart(10), 1) << "an empty range";
    EXPECT_EQ(empty->FindColumnEnd(10), 0);
}

TEST(ExportColumns, ExtensionIsAddedWhenTheFileNameHasNone) {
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
        try {
            CreateExporter(type);
            ADD_FAILURE() << "type " << type << " made an exporter";
        } catch (const FVReuse::CFVException& e) {
            EXPECT_EQ(e.GetText(),
                      FVReuse::LoadModuleString(FVReuse::IDS_FV_EXPORT_TYPE_UNSUPPORTED));
        }
    }
    for (FVExportType type : {fvetXLS, fvetTXT, fvetHTM, fvetCSV})
        EXPECT_NE(CreateExporter(type), nullptr);
}

} // namespace
