// What the exporter tests share: doubles of the sections and controls an export
// pass hands to the exporters, a small report table described by its cells, and a driver that
// calls an exporter's operations in the order of the export pass: columns, styles and fonts, the
// document, then section by section every export row, column by column.
#pragma once

#include "engine/output/ExportOptions.h"
#include "engine/output/Exporter.h"

#include "platform/base/Gb18030.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/FontObject.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
    OleCreateFontIndirect(&description, IID_IFont, reinterpret_cast<void**>(&font));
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

struct FakeControl final : CFVExportControl {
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
    FVExportData FetchExportData(bool) const override {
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
    metrics.aveCharWidth = 8;
    metrics.pageWidth = 794;
    metrics.pageHeight = 1123;
    metrics.leftMargin = metrics.rightMargin = metrics.topMargin = metrics.bottomMargin = 94;
    return metrics;
}

// Drives one export: the exporter of the option's type gets the document's columns, the styles
// and fonts of the sections it is prepared with, then every step it is given, in the order of the
// export pass.
class ExportRun {
public:
    ExportRun(IFVExportOption* option, const ExportDocument& document,
              const FVPageMetrics& metrics = TestMetrics())
        : m_document(document) {
        FVExportType type = fvetXLS;
        option->get_ExportType(&type);
        m_exporter = CreateExporter(type);
        m_exporter->Begin(option, metrics);
        for (const FVColumnEdge& edge : document.edges)
            m_exporter->AddColumnEdge(edge.x, edge.value, edge.kind);
        m_exporter->BuildColumns();
        m_columns = m_exporter->GetColumnCount();
    }

    void Prepare(const std::vector<const TableSection*>& sections, IFolvoReport* report) {
        m_exporter->SetReportFont(m_document.reportFont);
        m_exporter->AddFont(m_document.reportFont);
        if (m_document.gridFont) {
            m_exporter->SetGridFont(m_document.gridFont);
            m_exporter->AddFont(m_document.gridFont);
        }
        for (const TableSection* table : sections) {
            m_exporter->PrepareSectionStyle(*table->section);
            for (const PlacedCell& cell : table->cells)
                if (Exported(cell)) {
                    m_exporter->PrepareControlStyle(*cell.control, *table->section);
                    m_exporter->AddFont(cell.control->GetFont());
                }
        }
        m_exporter->SetContentRowHeight(m_document.contentRowHeight);
        m_exporter->BeginDocument(report);
    }

    void Run(const Step& step) {
        switch (step.kind) {
        case Step::beginGrid:
            m_exporter->BeginGrid(m_document.contentRowHeight, m_document.gridColor);
            return;
        case Step::endGrid:
            m_exporter->EndGrid();
            return;
        case Step::pageBreak:
            m_exporter->PageBreak();
            return;
        case Step::section:
            Section(*step.table);
            return;
        }
    }

    void Finish() { m_exporter->EndDocument(); }

private:
    bool Exported(const PlacedCell& cell) const {
        return m_exporter->ExportsControlType(cell.control->GetControlType());
    }

    void Separator(RowKind kind, int column) {
        if (kind == RowKind::report)
            m_exporter->WriteSeparator();
        else if (kind == RowKind::grid)
            m_exporter->WriteGridRowEdge(column);
        else
            m_exporter->WriteGroupRowEdge(column, false);
    }

    void Section(const TableSection& table) {
        const int rows = int(table.rowHeights.size());
        // The cell matrix: the placed cell covering each export cell, if any.
        m_matrix.assign(size_t(rows * m_columns), nullptr);
        for (const PlacedCell& cell : table.cells) {
            if (!Exported(cell))
                continue;
            for (int r = cell.row; r < cell.row + cell.rows; ++r)
                for (int c = cell.column; c < cell.column + cell.columns; ++c)
                    m_matrix[size_t(r * m_columns + c)] = &cell;
        }
        std::vector<FVExportRowEdge> edges{{0, 0}};
        for (int height : table.rowHeights)
            edges.push_back({edges.back().y + height, table.kind == RowKind::report ? 0 : 1});
        m_exporter->SetSectionRows(std::move(edges));
        m_exporter->BeginSection(*table.section);
        const COLORREF rowColor = table.section->GetBackColor();
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < m_columns; ++c) {
                const PlacedCell* cell = m_matrix[size_t(r * m_columns + c)];
                if (cell && c != cell->column)
                    continue; // covered by a span
                Separator(table.kind, c);
                if (!cell) {
                    m_exporter->SetCurrentCell({c, r, c, r, c, r});
                    m_exporter->SetCurrentColor(rowColor);
                    m_exporter->EmptyCell();
                    continue;
                }
                if (r != cell->row && !m_exporter->WritesContinuationRows())
                    continue;
                m_exporter->SetCurrentCell({c, r, c, cell->row, cell->column + cell->columns - 1,
                                            cell->row + cell->rows - 1});
                m_exporter->SetCurrentColor(cell->control->IsTransparent()
                                                ? rowColor
                                                : cell->control->GetBackColor());
                m_exporter->WriteCell(*cell->control);
            }
            Separator(table.kind, m_columns);
            m_exporter->EndRow(*table.section);
        }
    }

    const ExportDocument& m_document;
    std::unique_ptr<CFVExporter> m_exporter;
    int m_columns = 0;
    std::vector<const PlacedCell*> m_matrix;
};

// Runs an export of the whole document.
inline void RunExport(IFVExportOption* option, const ExportDocument& document,
                      IFolvoReport* report = nullptr, const FVPageMetrics& metrics = TestMetrics()) {
    ExportRun run(option, document, metrics);
    std::vector<const TableSection*> sections;
    for (const Step& step : document.steps)
        if (step.kind == Step::section)
            sections.push_back(step.table);
    run.Prepare(sections, report);
    for (const Step& step : document.steps)
        run.Run(step);
    run.Finish();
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

#ifdef LOMB_OUTPUT_TEST_DIR
// The golden files are UTF-8 with LF line ends; the exported file must be exactly their GB18030
// form with CR LF line ends. LOMB_UPDATE_GOLDEN=1 rewrites them from the exported files.
inline void ExpectGolden(const std::string& exportedPath, const std::string& goldenName) {
    const std::string exported = ReadBytes(exportedPath);
    const std::string goldenPath = std::string(LOMB_OUTPUT_TEST_DIR) + "/golden/" + goldenName;
    if (std::getenv("LOMB_UPDATE_GOLDEN")) {
        std::string text = gb::ToUtf8(exported);
        std::string lf;
        for (size_t i = 0; i < text.size(); ++i)
            if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                lf += text[i];
        std::ofstream(goldenPath, std::ios::binary) << lf;
        return;
    }
    const std::string golden = ReadBytes(goldenPath);
    ASSERT_FALSE(golden.empty()) << goldenPath;
    std::string crlf;
    for (char c : golden) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(gb::ToUtf8(exported), crlf) << goldenName;
    EXPECT_EQ(exported, gb::FromUtf8(crlf)) << "every character written in GB18030";
}
#endif

#ifdef LOMB_SYSTEM_PYTHON
// What a reader script of the tests' folder prints of a workbook, and its exit status.
inline std::string RunWorkbookReader(const char* script, const std::string& path, int& status) {
    const std::string command = std::string(LOMB_SYSTEM_PYTHON) + " " + LOMB_OUTPUT_TEST_DIR +
                                "/" + script + " '" + path + "' 2>&1";
    status = -1;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run the readers";
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    status = pclose(pipe);
    return output;
}

// What independent readers (olefile and xlrd, read_xls.py) see in a workbook.
inline std::string ReadWorkbookBack(const std::string& path, int& status) {
    return RunWorkbookReader("read_xls.py", path, status);
}

// What a spreadsheet shows of a workbook (shown_xls.py): per row the texts its cells show.
inline std::string ShownWorkbook(const std::string& path, int& status) {
    return RunWorkbookReader("shown_xls.py", path, status);
}
#endif

inline CComPtr<IFVExportOption> MakeOption(FVExportType type, const std::string& fileName) {
    CComPtr<IFVExportOption> option;
    if (SUCCEEDED(CreateExportOption(type, &option)))
        option->put_FileName(CComBSTR(fileName.c_str()));
    return option;
}

} // namespace exporttest
