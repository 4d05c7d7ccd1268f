// The HTML exporter: the export table as HTML tables, one per run of report sections and one per
// detail grid on a page, with a style class for every font of the report. Texts, the title and
// font names are escaped, so no text of the report can become markup.
#include "engine/output/ExportTextFile.h"
#include "engine/output/ExporterKinds.h"

#include "fvegn30/FVExportOptions.h"
#include "fvegn30/FolvoReport.h"

#include "platform/base/CheckedMath.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/FontObject.h"

#include <cstdio>
#include <optional>
#include <string>

namespace fvegn {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr const char* kIdeographicSpace = "\xE3\x80\x80";

std::string ColorText(COLORREF color) {
    char text[8];
    // COLORREF keeps red in its lowest byte, so the bytes are written from low to high: 0x0000FF
    // becomes "#ff0000". The buffer fits exactly '#', six digits and the terminating zero.
    std::snprintf(text, sizeof text, "#%.2x%.2x%.2x", unsigned(color & 0xFF),
                  unsigned((color >> 8) & 0xFF), unsigned((color >> 16) & 0xFF));
    return text;
}

// Text as HTML character data: the markup characters as references, line breaks as <br>.
void AppendHtmlText(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            // The line feed of a CR LF pair is skipped, so the pair gives one break and not two.
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "<br>";
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            // Bytes of multi-byte UTF-8 characters pass through here untouched; none of them can
            // equal one of the ASCII characters handled above.
            out += c;
        }
    }
}

// A font name as a CSS string: quotes, backslashes and the characters that could end the style
// block written as CSS escapes.
void AppendCssString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"':
            // The space ends the CSS escape. Without it a following letter or digit such as "A"
            // would be read as part of the hexadecimal code.
            out += "\\22 ";
            break;
        case '\\':
            out += "\\5c ";
            break;
        case '<':
            out += "\\3c ";
            break;
        case '>':
            out += "\\3e ";
            break;
        case '&':
            out += "\\26 ";
            break;
        case '\r':
        case '\n':
            // A raw line end would break off the CSS string, so it becomes a space.
            out += ' ';
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

// Points with at most two decimals: "9", "9.75".
std::string PointsText(LONGLONG hundredths) {
    std::string text = std::to_string(hundredths / 100);
    const int fraction = int(hundredths % 100);
    if (fraction != 0) {
        // The tens digit is written even when it is 0, the last digit only when it is not: 950
        // gives "9.5" and 905 gives "9.05".
        text += '.';
        text += char('0' + fraction / 10);
        if (fraction % 10 != 0)
            text += char('0' + fraction % 10);
    }
    return text;
}

class CFVHtmExporter : public CFVExporter {
public:
    bool SupportsSpans() const override { return true; }

    void BeginDocument(IFolvoReport* report) override {
        // Without a title of the option's the page takes the report's.
        CComBSTR reportTitle;
        if (m_title.IsEmpty() && report && SUCCEEDED(report->get_Title(&reportTitle)))
            m_title = reportTitle.ToCString();
        // The output file is first opened here, so a missing file name or a path that cannot be
        // created throws before any markup is written.
        m_file.emplace(ExportFileName("htm"));
        const auto& edges = ColumnEdges();
        // Needs the finished columns. Edge positions are in the pixels of the page metrics and are
        // scaled to the screen: 1000 pixels at 200 dpi become 480 at 96 dpi.
        m_tableWidth = edges.size() < 2 ? 0
                                        : MulDiv(edges.back().x - edges.front().x, m_screenDpiX,
                                                 m_metrics.dpiX);
        m_file->WriteLine("<html>");
        m_file->WriteLine("<head>");
        // The charset must name the encoding that CFVExportTextFile converts to, or browsers would
        // misread the text.
        m_file->WriteLine("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb18030\">");
        std::string title = "<title>";
        AppendHtmlText(title, m_title.view());
        title += "</title>";
        m_file->WriteLine(title);
        WriteStyles();
        m_file->WriteLine("</head>");
        m_file->WriteLine("<body>");
    }

    void EndDocument() override {
        // Report sections after the last grid have no call that ends their table, so it is closed
        // here, ahead of the closing tags and the commit.
        CloseTable();
        m_file->WriteLine("</body>");
        m_file->WriteLine("</html>");
        m_file->Commit();
    }

    void BeginGrid(int rowHeight, COLORREF color) override {
        // The table of the preceding report sections has to end first. OpenTable then reads InGrid
        // and the table colour, so both are set before it is called.
        CloseTable();
        CFVExporter::BeginGrid(rowHeight, color);
        m_tableColor = color;
        OpenTable();
    }

    void EndGrid() override {
        CloseTable();
        CFVExporter::EndGrid();
        // No table is opened here; the next row written opens one, now with the white background
        // of the report sections.
        m_tableColor = kWhite;
    }

    // The grid's table is framed: the empty margins beside a grid narrower than the page would
    // show as empty framed columns, so its rows leave them out.
    void EmptyCell() override {
        if (InGrid() && IsBesideGrid(m_cell.firstColumn))
            return;
        BeginRowIfNeeded();
        OpenCell(nullptr);
        // The filler keeps the cell from being empty, since browsers may draw an empty cell
        // without its frame.
        m_line += kIdeographicSpace;
        m_line += "</td>";
    }

    void WriteCell(const CFVExportControl& control) override {
        // WriteCellText receives only the text and its layout, so font and colour are handed over
        // through these members before the base class calls it.
        m_cellFont = control.GetFont();
        m_cellForeColor = control.GetForeColor();
        CFVExporter::WriteCell(control);
    }

    void BeginCellBlock(FVTextAlign align) override {
        BeginRowIfNeeded();
        OpenCell(VerticalAlign(align));
        // While this is set, WriteCellText adds its text to the open cell instead of opening and
        // closing one of its own.
        m_inBlock = true;
    }
    void EndCellBlock() override {
        m_line += "</td>";
        m_inBlock = false;
    }
    // The tag is left unfinished because WriteCellText adds the attributes and the closing
    // bracket. A paragraph must therefore get its text before EndParagraph.
    void BeginParagraph() override { m_line += "<p"; }
    void EndParagraph() override { m_line += "</p>"; }

    void EndRow(const CFVExportSection&) override {
        // A row wholly covered by cells spanning down from above has no cell of its own, but still
        // needs its row element for the row spans to count correctly.
        BeginRowIfNeeded();
        m_line += "</tr>";
        m_file->WriteLine(m_line);
        m_line.clear();
        m_rowOpen = false;
    }

    void PageBreak() override {}

protected:
    void ReadOptions() override {
        CComQIPtr<IFVE2HTMOption> option = ReadSwitches<IFVE2HTMOption>();
        // With an option of another type the title stays empty and the switches keep the
        // exporter's own defaults.
        if (!option)
            return;
        CComBSTR title;
        if (SUCCEEDED(option->get_Title(&title)))
            m_title = title.ToCString();
    }

    void WriteCellText(const CString& text, FVTextAlign align, bool, bool) override {
        if (!m_inBlock) {
            BeginRowIfNeeded();
            OpenCell(VerticalAlign(align));
            m_line += "<p";
        }
        IFont* tableFont = InGrid() ? m_gridFont.p : m_reportFont.p;
        const int fontIndex = IndexOfFont(m_cellFont);
        // The table tag already carries the class of its default font, so only a different font is
        // named here. A font that was never added has no class and falls back to the table's.
        // Class numbers start at 1, as in WriteStyles.
        if (m_cellFont && m_cellFont != tableFont && fontIndex >= 0)
            Attribute("class", "FVCSS" + std::to_string(fontIndex + 1), true);
        // Bit 4 means right and bit 1 left; with neither set the text is centred. Left is the HTML
        // default and gets no attribute.
        if (align & 4)
            Attribute("align", "right", true);
        else if (!(align & 1))
            Attribute("align", "center", true);
        m_line += '>';
        // Black is the usual text colour of a page, so colour 0 needs no font element.
        const bool colored = m_cellForeColor != 0;
        if (colored)
            m_line += "<font color=" + ColorText(m_cellForeColor) + ">";
        // A paragraph without content would collapse, so an empty text is written as a
        // non-breaking space.
        if (text.IsEmpty())
            m_line += "&nbsp;";
        else
            AppendHtmlText(m_line, text.view());
        if (colored)
            m_line += "</font>";
        if (!m_inBlock)
            m_line += "</p></td>";
    }

private:
    static const char* VerticalAlign(FVTextAlign align) {
        // A null result leaves the attribute out, which gives the HTML default for cells, the
        // middle. Without bit 0x20, bit 0x10 means top and anything else bottom.
        if (align & 0x20)
            return nullptr;
        return (align & 0x10) ? "top" : "bottom";
    }

    void Attribute(const char* name, const std::string& value, bool quoted) {
        m_line += ' ';
        m_line += name;
        m_line += quoted ? "=\"" : "=";
        m_line += value;
        if (quoted)
            m_line += '"';
    }

    int ToScreenX(int pixels) const { return MulDiv(pixels, m_screenDpiX, m_metrics.dpiX); }
    int ToScreenY(int pixels) const { return MulDiv(pixels, m_screenDpiY, m_metrics.dpiY); }

    void WriteStyles() {
        m_file->WriteLine("<style>");
        // The HTML comment hides the rules from browsers that do not know style sheets. Font names
        // cannot end it early, as AppendCssString escapes '>'.
        m_file->WriteLine("<!--");
        const auto& fonts = Fonts();
        for (size_t i = 0; i < fonts.size(); ++i) {
            const FontProperties font = GetFontProperties(fonts[i]);
            std::string line = ".FVCSS" + std::to_string(i + 1) + " { font-family: ";
            AppendCssString(line, font.name.view());
            // The size is a currency value, points times 10000. It is scaled by the ratio of the
            // two resolutions and rounded to hundredths: 9 points with 96 dpi on screen and 120 in
            // the metrics give 72000, then 720, written as "7.2".
            const LONGLONG hundredths =
                (font.size.int64 * m_screenDpiY / std::max(1, m_metrics.dpiY) + 50) / 100;
            line += "; font-size: " + PointsText(hundredths) + "pt";
            if (font.italic)
                line += ";  font-style: italic";
            if (font.bold)
                line += ";  font-weight: bold";
            // Both effects use the same CSS property, so underline wins when a font has both.
            if (font.underline)
                line += "; text-decoration: underline";
            else if (font.strikethrough)
                line += "; text-decoration: line-through";
            line += " }";
            m_file->WriteLine(line);
        }
        m_file->WriteLine("-->");
        m_file->WriteLine("</style>");
    }

    void OpenTable() {
        std::string line = "<table";
        const bool grid = InGrid();
        line += grid ? " border=1" : " border=0";
        const auto& edges = ColumnEdges();
        // A grid table covers only the grid's own columns, matching the margin cells that
        // EmptyCell leaves out; other tables take the full width.
        const int width = grid && FirstGridEdge() >= 0 && GridRightEdge() > FirstGridEdge()
                              ? ToScreenX(edges[GridRightEdge()].x - edges[FirstGridEdge()].x)
                              : m_tableWidth;
        line += " width=\"" + std::to_string(width) + "\"";
        line += " cellspacing=\"0\"";
        if (grid)
            line += " bordercolordark=\"#FFFFFF\"  bordercolor=\"#000000\"";
        line += " bgcolor=" + ColorText(m_tableColor);
        const int fontIndex = IndexOfFont(grid ? m_gridFont.p : m_reportFont.p);
        if (fontIndex >= 0)
            line += " class=\"FVCSS" + std::to_string(fontIndex + 1) + "\"";
        line += '>';
        m_file->WriteLine(line);
        m_tableOpen = true;
    }

    // Does nothing without an open table, so callers need not check first.
    void CloseTable() {
        if (!m_tableOpen)
            return;
        m_file->WriteLine("</table>");
        m_tableOpen = false;
    }

    void BeginRowIfNeeded() {
        if (m_rowOpen)
            return;
        // Tables for report sections are opened only when a row needs one, so two grids in
        // succession get no empty table between them.
        if (!m_tableOpen)
            OpenTable();
        m_line = "<tr";
        // The height comes from the current cell's row, so SetCurrentCell and SetSectionRows must
        // have been called for this row before its first output.
        Attribute("height", std::to_string(ToScreenY(SectionRowHeight(m_cell.row))), false);
        m_line += '>';
        m_rowOpen = true;
    }

    void OpenCell(const char* valign) {
        m_line += "<td";
        Attribute("width",
                  std::to_string(ToScreenX(ColumnSpanWidth(m_cell.firstColumn, m_cell.lastColumn))),
                  true);
        // The colour is written only where it differs from the background given in the table tag.
        if (m_cellColor != m_tableColor)
            Attribute("bgcolor", ColorText(m_cellColor), false);
        if (valign)
            Attribute("valign", valign, true);
        // Both ends of a span are included, hence the added 1: columns 2 to 4 give a colspan of 3.
        if (m_cell.lastColumn > m_cell.firstColumn)
            Attribute("colspan", std::to_string(m_cell.lastColumn - m_cell.firstColumn + 1), true);
        if (m_cell.lastRow > m_cell.firstRow)
            Attribute("rowspan", std::to_string(m_cell.lastRow - m_cell.firstRow + 1), true);
        m_line += '>';
    }

    // Empty until BeginDocument. If the exporter is destroyed before EndDocument has committed,
    // the file's own destructor aborts the writing.
    std::optional<CFVExportTextFile> m_file;
    CString m_title;
    std::string m_line;
    int m_tableWidth = 0;
    COLORREF m_tableColor = kWhite;
    bool m_tableOpen = false;
    bool m_rowOpen = false;
    bool m_inBlock = false;
    // Borrowed from the control without a reference, and meant for use only during the WriteCell
    // call that sets it.
    IFont* m_cellFont = nullptr;
    COLORREF m_cellForeColor = 0;
};

} // namespace

std::unique_ptr<CFVExporter> MakeHtmExporter() {
    return std::make_unique<CFVHtmExporter>();
}

} // namespace fvegn
