// The text exporter: every export row is one line of the file, every export column a run of
// character positions as wide as the column is in average characters. A text spanning several
// rows is visited in each of them, so its lines land in the rows its alignment puts them in.
// With grid lines the detail grid is framed and ruled: the exporter remembers which grid edges a
// row drew a vertical line at and which of its cells continue into the next row, and draws the
// rule between two rows (and above the first and under the last) from that.
#include "engine/output/ExportTextFile.h"
#include "engine/output/ExporterKinds.h"

#include "fvegn30/FVExportOptions.h"

#include "platform/base/Gb18030.h"
#include "platform/base/Utf8.h"
#include "platform/com/ComPtr.h"

#include <optional>
#include <string>
#include <vector>

namespace fvegn {

namespace {

constexpr int kTabStop = 8;

// The columns a character takes in a fixed-pitch Chinese font: one for a single-byte character,
// two for a double-byte one; of the four-byte characters the ideographs take two.
int CharWidth(std::string_view text, size_t pos, size_t* length) {
    const size_t bytes = gb::CharByteLength(text, pos, length);
    if (bytes != 4)
        return int(bytes);
    char32_t cp = 0;
    DecodeUtf8(text, pos, &cp);
    return cp >= 0x2E80 ? 2 : 1;
}

int DisplayWidth(std::string_view text) {
    int width = 0;
    for (size_t pos = 0, length = 0; pos < text.size(); pos += length)
        width += CharWidth(text, pos, &length);
    return width;
}

// The text's own lines, each broken into pieces at most width columns wide when wrapping;
// a character is never split, and a character wider than the whole width stands alone.
std::vector<std::string_view> SplitLines(std::string_view text, bool wrap, int width) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (wrap && width > 0 && DisplayWidth(line) > width) {
            size_t pieceStart = 0;
            int pieceWidth = 0;
            for (size_t pos = 0, length = 0; pos < line.size(); pos += length) {
                const int charWidth = CharWidth(line, pos, &length);
                if (pieceWidth + charWidth > width && pos > pieceStart) {
                    lines.push_back(line.substr(pieceStart, pos - pieceStart));
                    pieceStart = pos;
                    pieceWidth = 0;
                }
                pieceWidth += charWidth;
            }
            lines.push_back(line.substr(pieceStart));
        } else {
            lines.push_back(line);
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// The junction of a rule at a grid edge: bits 1 left, 2 right, 4 up, 8 down.
const char* BoxJunction(int mask) {
    static const char* const kJunctions[16] = {
        nullptr, "─", "─", "─", "│", "┘", "└", "┴", "│", "┐", "┌", "┬", "│", "┤", "├", "┼",
    };
    return kJunctions[mask & 15];
}

const char* AsciiJunction(int mask) {
    static const char* const kJunctions[16] = {
        nullptr, "-", "-", "-", "|", "+", "+", "+", "|", "+", "+", "+", "|", "+", "+", "+",
    };
    return kJunctions[mask & 15];
}

// What the rules next to a grid row need to know of it.
struct RowShape {
    std::vector<char> vertical;  // per column edge: the row drew a vertical line there
    std::vector<char> continues; // per column: the row's cell there goes on into the next row

    void Reset(size_t edges) {
        vertical.assign(edges, 0);
        continues.assign(edges ? edges - 1 : 0, 0);
    }
};

// One output line: visible text and the blanks after it, which are written only when something
// visible follows (with tabs where they reach whole tab stops).
class CLine {
public:
    explicit CLine(bool tabs) : m_tabs(tabs) {}

    void AddBlanks(int count) { m_pending += count; }
    void AddText(std::string_view text) { AddText(text, DisplayWidth(text)); }
    void AddText(std::string_view text, int width) {
        if (text.empty())
            return;
        WritePending();
        m_text += text;
        m_position += width;
        m_visible = true;
    }
    bool IsVisible() const { return m_visible; }
    std::string Take() {
        std::string text = std::move(m_text);
        m_text.clear();
        m_position = 0;
        m_pending = 0;
        m_visible = false;
        return text;
    }

private:
    void WritePending() {
        int pending = m_pending;
        m_pending = 0;
        const int toStop = (kTabStop - m_position % kTabStop) % kTabStop;
        if (!m_tabs || pending < toStop) {
            m_text.append(size_t(pending), ' ');
            m_position += pending;
            return;
        }
        m_text.append(size_t(toStop), ' ');
        pending -= toStop;
        m_text.append(size_t(pending / kTabStop), '\t');
        m_text.append(size_t(pending % kTabStop), ' ');
        m_position += toStop + pending;
    }

    bool m_tabs;
    std::string m_text;
    int m_position = 0;
    int m_pending = 0;
    bool m_visible = false;
};

class CFVTxtExporter : public CFVExporter {
public:
    bool WritesContinuationRows() const override { return true; }

    void BeginDocument(IFolvoReport*) override {
        m_file.emplace(ExportFileName("txt"));
        m_separatorWidth = (m_gridLines && m_boxChars) ? 2 : 1;
        const auto& edges = ColumnEdges();
        m_widths.clear();
        for (size_t i = 0; i + 1 < edges.size(); ++i) {
            int width = (edges[i + 1].x - edges[i].x) / std::max(1, m_metrics.aveCharWidth);
            if (m_boxChars)
                width += width % 2;
            m_widths.push_back(width);
        }
        m_current.Reset(edges.size());
        m_previous.Reset(edges.size());
    }

    void EndDocument() override {
        if (m_line.IsVisible())
            Emit(m_line.Take(), true);
        if (m_held)
            m_file->WriteLine(*m_held);
        m_held.reset();
        m_file->Commit();
    }

    void BeginGrid(int rowHeight, COLORREF color) override {
        CFVExporter::BeginGrid(rowHeight, color);
        m_gridHasRow = false;
        m_current.Reset(ColumnEdges().size());
    }

    void EndGrid() override {
        if (m_gridLines && m_gridHasRow)
            EmitRule(&m_previous, nullptr);
        m_gridHasRow = false;
        CFVExporter::EndGrid();
    }

    void WriteSeparator() override { m_line.AddBlanks(m_separatorWidth); }

    void WriteGridRowEdge(int edge) override { WriteEdge(edge, IsGridEdge(edge)); }

    void WriteGroupRowEdge(int edge, bool borderingOccupied) override {
        const bool outer = edge == FirstGridEdge() || edge == GridRightEdge();
        WriteEdge(edge, outer || (borderingOccupied && IsGridEdge(edge)));
    }

    void EmptyCell() override {
        MarkContinuing();
        m_line.AddBlanks(SpanWidth(m_cell.firstColumn, m_cell.lastColumn));
    }

    void EndRow(const CFVExportSection&) override {
        const bool visible = m_line.IsVisible();
        std::string text = m_line.Take();
        if (InGrid() && m_gridLines) {
            EmitRule(m_gridHasRow ? &m_previous : nullptr, &m_current);
            m_gridHasRow = true;
            std::swap(m_previous, m_current);
        }
        m_current.Reset(ColumnEdges().size());
        Emit(std::move(text), visible);
    }

    void PageBreak() override {
        const bool visible = m_line.IsVisible();
        Emit(m_line.Take(), visible);
    }

protected:
    void ReadOptions() override {
        CComQIPtr<IFVE2TXTOption> option = ReadSwitches<IFVE2TXTOption>();
        if (!option)
            return;
        VARIANT_BOOL flag = VARIANT_FALSE;
        if (SUCCEEDED(option->get_WriteDetailGridLine(&flag)))
            m_gridLines = flag != VARIANT_FALSE;
        if (SUCCEEDED(option->get_UsingCNGraphChar(&flag)))
            m_boxChars = flag != VARIANT_FALSE;
        if (SUCCEEDED(option->get_UsingTabChar(&flag)))
            m_tabs = flag != VARIANT_FALSE;
        m_line = CLine(m_tabs);
    }

    void WriteCellText(const CString& text, FVTextAlign align, bool wordWrap, bool) override {
        MarkContinuing();
        const int width = SpanWidth(m_cell.firstColumn, m_cell.lastColumn);
        const std::vector<std::string_view> lines = SplitLines(text.view(), wordWrap, width);
        const int rows = m_cell.lastRow - m_cell.firstRow + 1;
        const int count = int(lines.size());
        int first = 0;
        if (align & 0x20)
            first = (rows - count) / 2;
        else if (!(align & 0x10))
            first = rows - count;
        const int index = m_cell.row - m_cell.firstRow - first;
        if (index < 0 || index >= count || lines[index].empty()) {
            m_line.AddBlanks(width);
            return;
        }
        const std::string_view line = lines[index];
        const int lineWidth = DisplayWidth(line);
        const int room = std::max(0, width - lineWidth);
        const int before = (align & 4) ? room : (align & 2) ? room / 2 : 0;
        m_line.AddBlanks(before);
        m_line.AddText(line, lineWidth);
        m_line.AddBlanks(room - before);
    }

private:
    int SpanWidth(int first, int last) const {
        int width = (last - first) * m_separatorWidth;
        for (int column = first; column <= last && column < int(m_widths.size()); ++column)
            width += m_widths[column];
        return width;
    }

    void MarkContinuing() {
        for (int column = m_cell.firstColumn; column <= m_cell.lastColumn; ++column)
            if (size_t(column) < m_current.continues.size())
                m_current.continues[column] = m_cell.lastRow > m_cell.row;
    }

    void WriteEdge(int edge, bool line) {
        if (!m_gridLines || !line) {
            m_line.AddBlanks(m_separatorWidth);
            return;
        }
        m_line.AddText(m_boxChars ? "│" : "|", m_separatorWidth);
        if (size_t(edge) < m_current.vertical.size())
            m_current.vertical[edge] = 1;
    }

    // The rule between the rows above and below (none above the grid's first row, none below its
    // last): a horizontal run under every cell that ends there, a junction at every grid edge.
    void EmitRule(const RowShape* above, const RowShape* below) {
        const int first = FirstGridEdge();
        const int right = GridRightEdge();
        if (first < 0 || right <= first)
            return;
        auto horizontal = [&](int column) {
            return !above || !below || !above->continues[column];
        };
        const char* run = m_boxChars ? "─" : "-";
        const int runWidth = m_boxChars ? 2 : 1;
        CLine rule(m_tabs);
        for (int edge = 0; edge <= right; ++edge) {
            if (edge < first) {
                rule.AddBlanks(m_separatorWidth + m_widths[edge]);
                continue;
            }
            int mask = 0;
            if (edge > first && horizontal(edge - 1))
                mask |= 1;
            if (edge < right && horizontal(edge))
                mask |= 2;
            if (above && above->vertical[edge])
                mask |= 4;
            if (below && below->vertical[edge])
                mask |= 8;
            const char* junction = m_boxChars ? BoxJunction(mask) : AsciiJunction(mask);
            if (junction)
                rule.AddText(junction, m_separatorWidth);
            else
                rule.AddBlanks(m_separatorWidth);
            if (edge == right)
                break;
            if (!horizontal(edge)) {
                rule.AddBlanks(m_widths[edge]);
                continue;
            }
            for (int k = 0; k < m_widths[edge] / runWidth; ++k)
                rule.AddText(run, runWidth);
        }
        const bool visible = rule.IsVisible();
        Emit(rule.Take(), visible);
    }

    // Completes a line: it is written when the next line comes (or the document ends), and a line
    // without anything visible is dropped when empty lines are suppressed.
    void Emit(std::string line, bool visible) {
        if (!visible && m_supressEmptyLines)
            return;
        if (m_held)
            m_file->WriteLine(*m_held);
        m_held = std::move(line);
    }

    std::optional<CFVExportTextFile> m_file;
    bool m_gridLines = false;
    bool m_boxChars = false;
    bool m_tabs = true;
    int m_separatorWidth = 1;
    std::vector<int> m_widths;
    CLine m_line{true};
    std::optional<std::string> m_held;
    RowShape m_current;
    RowShape m_previous;
    bool m_gridHasRow = false;
};

} // namespace

std::unique_ptr<CFVExporter> MakeTxtExporter() {
    return std::make_unique<CFVTxtExporter>();
}

} // namespace fvegn
