// The CSV exporter: one line per export row, fields between double quotes. Rows of the detail grid
// and its groups get a delimiter at every inner grid column edge, so the grid's columns line up
// whether their cells are empty or not; other rows separate only the texts they hold.
#include "engine/output/ExportTextFile.h"
#include "engine/output/ExporterKinds.h"

#include "fvegn30/FVExportOptions.h"

#include "platform/com/ComPtr.h"

#include <optional>
#include <string>

namespace fvegn {

namespace {

class CFVCsvExporter : public CFVExporter {
public:
    void BeginDocument(IFolvoReport*) override { m_file.emplace(ExportFileName("csv")); }

    void EndDocument() override {
        if (!m_line.empty())
            EndLine();
        m_file->Commit();
    }

    void WriteGridRowEdge(int edge) override {
        if (ColumnEdges()[edge].kind != fvcekGridColumn)
            return;
        m_line += m_delimiter;
        m_fieldOpen = false;
    }

    // Group rows keep the grid's columns too, so that a group footer's figures stand under the
    // columns they belong to.
    void WriteGroupRowEdge(int edge, bool) override { WriteGridRowEdge(edge); }

    // An empty span keeps the grid's columns it covers.
    void EmptyCell() override { WriteSpannedEdges(); }

    void EndRow(const CFVExportSection&) override { EndLine(); }
    void PageBreak() override { EndLine(); }

protected:
    void ReadOptions() override {
        CComQIPtr<IFVE2CSVOption> option = ReadSwitches<IFVE2CSVOption>();
        if (!option)
            return;
        CHAR delimiter = ',';
        option->get_DelimiterChar(&delimiter);
        m_delimiter = IsCsvDelimiter(delimiter) ? delimiter : ',';
    }

    // Quoted, with quotes inside doubled, so that delimiters, quotes and line breaks in a text
    // stay inside its field.
    void WriteCellText(const CString& text, FVTextAlign, bool, bool) override {
        if (!text.IsEmpty()) {
            if (m_fieldOpen)
                m_line += m_delimiter;
            m_line += '"';
            for (char c : text.view()) {
                if (c == '"')
                    m_line += '"';
                m_line += c;
            }
            m_line += '"';
            m_fieldOpen = true;
        }
        WriteSpannedEdges();
    }

private:
    void WriteSpannedEdges() {
        for (int column = m_cell.firstColumn + 1; column <= m_cell.lastColumn; ++column)
            WriteGridRowEdge(column);
    }

    void EndLine() {
        m_file->WriteLine(m_line);
        m_line.clear();
        m_fieldOpen = false;
    }

    std::optional<CFVExportTextFile> m_file;
    std::string m_line;
    char m_delimiter = ',';
    bool m_fieldOpen = false;
};

} // namespace

bool IsCsvDelimiter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80 && c != '"' && c != '\r' && c != '\n';
}

std::unique_ptr<CFVExporter> MakeCsvExporter() {
    return std::make_unique<CFVCsvExporter>();
}

} // namespace fvegn
