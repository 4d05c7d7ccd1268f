// What the exporter tests share: doubles of the sections and controls an export pass hands to
// the exporters, a small report table described by its cells, and a driver that calls an
// exporter's operations in the order of the export pass: columns, styles and fonts, the document,
// then section by section every export row, column by column.
#pragma once

#include "engine/output/ExportOptions.h"
#include "engine/output/Exporter.h"

#include "platform/base/Gb18030.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/FontObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace exporttest {

using namespace fvegn;

inline CComPtr<IFont> MakeFont(const char* name, int points, bool bold = false) {
    FONTDESC description;
    description.lpstrName = const_cast<char*>(name);
    description.cySize.int64 = LONGLONG(points) * 10000;
    description.sWeight = bold ? 700 : 400;
    description.sCharset = 134;
    CComPtr<IFont> font;
    EXPECT_EQ(OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font)),
              S_OK);
    return font;
}

struct FakeSection : CFVExportSection {
    COLORREF backColor = 0xFFFFFF;
    bool grid = false;
    FVExportGridLines lines;

    COLORREF GetBackColor() const override { return backColor; }
    bool GetGridLines(FVExportGridLines& out) const override {
        out = lines;
        return grid;
    }
};

struct FakeControl : CFVExportControl {
    FVControlType type = fvctStaticBox;
    CString text;
    FVFieldType dataType = fvftString;
    CComVariant value;
    CString format;
    FVTextAlign align = fvtaMiddleLeft;
    bool wordWrap = false;
    IFont* font = nullptr;
    COLORREF foreColor = 0;
    COLORREF backColor = 0xFFFFFF;
    bool transparent = false;
    FVDockStyle dock = fvdsNone;
    FVExportBorder border;

    FVControlType GetControlType() const override { return type; }
    CString GetDisplayText() const override { return text; }
    FVExportData FetchExportData() const override {
        FVExportData data;
        data.value = value;
        data.displayText = text;
        data.formatText = format;
        data.dataType = dataType;
        return data;
    }
    FVTextAlign GetTextAlign() const override { return align; }
    bool GetWordWrap() const override { return wordWrap; }
    bool GetEndEllipsis() const override { return false; }
    IFont* GetFont() const override { return font; }
    COLORREF GetForeColor() const override { return foreColor; }
    COLORREF GetBackColor() const override { return backColor; }
    bool IsTransparent() const override { return transparent; }
    FVDockStyle GetDock() const override { return dock; }
    FVExportBorder GetBorder() const override { return border; }
};

// Which separators a section's rows get between their columns.
enum class RowKind { report, grid, group };

// A control placed over a rectangle of export cells of its section.
struct PlacedCell {
    const FakeControl* control;
    int row;
    int column;
    int rows = 1;
    int columns = 1;
};

struct TableSection {
    const FakeSection* section;
    RowKind kind;
    std::vector<int> rowHeights; // one per export row
    std::vector<PlacedCell> cells;
};

// One step of the document: a section placed, or the grid's start or end, or a page end.
struct Step {
    enum Kind { section, beginGrid, endGrid, pageBreak } kind;
    const TableSection* table = nullptr;
};

struct ExportDocument {
    std::vector<FVColumnEdge> edges;
    std::vector<Step> steps;
    IFont* reportFont = nullptr;
    IFont* gridFont = nullptr;
    int contentRowHeight = 20;
    COLORREF gridColor = 0xFFFFFF;
};

inline FVPageMetrics TestMetrics() {
    FVPageMetrics metrics;
    metrics.averageCharWidth = 8;
    metrics.pageWidth = 794;
    metrics.pageHeight = 1123;
    metrics.leftMargin = metrics.rightMargin = metrics.topMargin = metrics.bottomMargin = 94;
    return metrics;
}

// Runs an export of the document into the exporter of the option's type.
inline void RunExport(IFVExportOption* option, const ExportDocument& document,
                      IFolvoReport* report = nullptr, const FVPageMetrics& metrics = TestMetrics()) {
    FVExportType type = fvetXLS;
    option->get_ExportType(&type);
    std::unique_ptr<CFVExporter> exporter = CreateExporter(type);
    exporter->Begin(option, metrics);
    for (const FVColumnEdge& edge : document.edges)
        exporter->AddColumnEdge(edge.x, edge.value, edge.kind);
    exporter->BuildColumns();

    std::vector<const TableSection*> sections;
    for (const Step& step : document.steps)
        if (step.kind == Step::section)
            sections.push_back(step.table);
    auto exported = [&](const PlacedCell& cell) {
        return exporter->ExportsControlType(cell.control->GetControlType());
    };
    exporter->SetReportFont(document.reportFont);
    exporter->AddFont(document.reportFont);
    if (document.gridFont) {
        exporter->SetGridFont(document.gridFont);
        exporter->AddFont(document.gridFont);
    }
    for (const TableSection* table : sections) {
        exporter->PrepareSectionStyle(*table->section);
        for (const PlacedCell& cell : table->cells)
            if (exported(cell)) {
                exporter->PrepareControlStyle(*cell.control, *table->section);
                exporter->AddFont(cell.control->GetFont());
            }
    }
    exporter->SetContentRowHeight(document.contentRowHeight);
    exporter->BeginDocument(report);

    const int columns = exporter->GetColumnCount();
    for (const Step& step : document.steps) {
        switch (step.kind) {
        case Step::beginGrid:
            exporter->BeginGrid(document.contentRowHeight, document.gridColor);
            continue;
        case Step::endGrid:
            exporter->EndGrid();
            continue;
        case Step::pageBreak:
            exporter->PageBreak();
            continue;
        case Step::section:
            break;
        }
        const TableSection& table = *step.table;
        const int rows = int(table.rowHeights.size());
        // The cell matrix: the placed cell covering each export cell, if any.
        std::vector<const PlacedCell*> matrix(size_t(rows * columns), nullptr);
        for (const PlacedCell& cell : table.cells) {
            if (!exported(cell))
                continue;
            for (int r = cell.row; r < cell.row + cell.rows; ++r)
                for (int c = cell.column; c < cell.column + cell.columns; ++c)
                    matrix[size_t(r * columns + c)] = &cell;
        }
        std::vector<FVExportRowEdge> edges{{0, 0}};
        for (int height : table.rowHeights)
            edges.push_back({edges.back().y + height, table.kind == RowKind::report ? 0 : 1});
        exporter->SetSectionRows(edges);
        exporter->BeginSection(*table.section);
        auto separator = [&](int column) {
            if (table.kind == RowKind::report)
                exporter->WriteSeparator();
            else if (table.kind == RowKind::grid)
                exporter->WriteGridRowEdge(column);
            else
                exporter->WriteGroupRowEdge(column, false);
        };
        const COLORREF rowColor = table.section->GetBackColor();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const PlacedCell* cell = matrix[size_t(r * columns + c)];
                if (cell && c != cell->column)
                    continue; // covered by a span
                separator(c);
                if (!cell) {
                    exporter->SetCurrentCell({c, r, c, r, c, r});
                    exporter->SetCurrentColor(rowColor);
                    exporter->EmptyCell();
                    continue;
                }
                const int lastColumn = cell->column + cell->columns - 1;
                const int lastRow = cell->row + cell->rows - 1;
                if (r != cell->row && !exporter->WritesContinuationRows())
                    continue;
                exporter->SetCurrentCell({c, r, c, cell->row, lastColumn, lastRow});
                exporter->SetCurrentColor(cell->control->IsTransparent()
                                              ? rowColor
                                              : cell->control->GetBackColor());
                exporter->WriteCell(*cell->control);
            }
            separator(columns);
            exporter->EndRow(*table.section);
        }
    }
    exporter->EndDocument();
}

// A folder of its own for the files a test writes, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "exporttest.XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline CComPtr<IFVExportOption> MakeOption(FVExportType type, const std::string& fileName) {
    CComPtr<IFVExportOption> option;
    EXPECT_EQ(CreateExportOption(type, &option), S_OK);
    if (option)
        option->put_FileName(CComBSTR(fileName.c_str()));
    return option;
}

} // namespace exporttest
