// The Excel exporter: the export table as one worksheet of a BIFF8 workbook. Controls become
// cells with a cell format for their font, alignment, borders and fill; numbers and dates stay
// numbers, texts become shared strings, spans become merged ranges. A report longer than a
// worksheet's 65,536 rows goes on in further worksheets.
#include "engine/generate/Recordset.h"
#include "engine/output/BiffWriter.h"
#include "engine/output/ExporterKinds.h"
#include "engine/output/SpreadsheetNumber.h"

#include "fvegn30/FVDetailGrid.h"
#include "fvegn30/FVExportOptions.h"
#include "fvegn30/FVFont.h"
#include "fvegn30/FVPrinter.h"
#include "fvegn30/FolvoReport.h"

#include "platform/base/CheckedMath.h"
#include "platform/base/File.h"
#include "platform/com/Bstr.h"
#include "platform/com/CompoundFile.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/FontObject.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Text.h"
#include "reuse/FVException.h"
#include "reuse/LocaleSeparators.h"
#include "reuse/Units.h"

#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

namespace fvegn {

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// Spreadsheet dates count days from 1899-12-30, as DATE values do.
bool IsDateValue(double value) {
    return std::isfinite(value) && value >= 1 && value < 2958466;
}

// The spreadsheet number format that shows a date as the report's date format does: the pattern
// letters become the format's codes, everything else literal text.
CString SpreadsheetDateFormat(const CString& format, bool withTime) {
    const FVReuse::FVLocaleSeparators& separators = FVReuse::GetLocaleSeparators();
    const std::string_view text = format.view();
    if (text.empty())
        return SpreadsheetDateFormat(withTime ? "yyyy/M/d H:mm:ss" : "yyyy/M/d", false);
    std::string code;
    std::string literal;
    auto flush = [&] {
        AppendSpreadsheetLiteral(code, literal);
        literal.clear();
    };
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::string_view("dMyHhmst").find(c) == std::string_view::npos) {
            if (c == '/')
                literal += separators.date.view();
            else if (c == ':')
                literal += separators.time.view();
            else
                literal += c;
            ++i;
            continue;
        }
        flush();
        size_t end = i;
        while (end < text.size() && text[end] == c)
            ++end;
        const size_t run = end - i;
        i = end;
        switch (c) {
        case 'd':
            code.append(std::min<size_t>(run, 4), 'd');
            break;
        case 'M':
            code.append(std::min<size_t>(run, 4), 'm');
            break;
        case 'y':
            code += run <= 2 ? "yy" : "yyyy";
            break;
        case 't':
            code += "AM/PM";
            break;
        default: // hours, minutes and seconds of one or two digits
            if (run <= 2)
                code.append(run, c == 'H' ? 'h' : c);
        }
    }
    flush();
    return CString(std::move(code));
}

FVBiffFont BiffFont(IFont* font, COLORREF color, int screenDpiY, int dpiY) {
    FVBiffFont out;
    if (!font)
        return out;
    const FontProperties attributes = GetFontProperties(font);
    out.name = attributes.name;
    // Points x 10,000 to twips, at the screen's resolution against the page's.
    out.heightTwips = int(
        (attributes.size.int64 * 20 * screenDpiY / std::max(1, dpiY) + 5000) / 10000);
    out.bold = attributes.bold;
    out.italic = attributes.italic;
    out.underline = attributes.underline;
    out.strikeOut = attributes.strikethrough;
    out.charset = attributes.charset;
    out.color = CFVBiffWriter::MatchColor(color);
    return out;
}

FVBiffLine LineOfWidth(int width) {
    return width <= 0 ? fvblNone : width == 1 ? fvblThin : fvblMedium;
}

void SetBorders(FVBiffXF& xf, const FVExportBorder& border) {
    static constexpr LONG kSides[4] = {1, 4, 2, 8}; // left, right, top, bottom
    const int color = CFVBiffWriter::MatchColor(border.color);
    for (int i = 0; i < 4; ++i) {
        if (!(border.sides & kSides[i]) || border.width <= 0)
            continue;
        xf.borders[i] = LineOfWidth(border.width);
        xf.borderColors[i] = color;
    }
}

void SetFill(FVBiffXF& xf, COLORREF color) {
    if (color == kWhite)
        return;
    xf.filled = true;
    xf.fillColor = CFVBiffWriter::MatchColor(color);
}

class CFVXlsExporter : public CFVExporter {
public:
    bool SupportsSpans() const override { return true; }

    void PrepareSectionStyle(const CFVExportSection& section) override {
        FVBiffXF xf;
        SetFill(xf, section.GetBackColor());
        FVExportGridLines lines;
        const bool grid = section.GetGridLines(lines);
        if (grid)
            SetBorders(xf, GridBorder(lines));
        m_sectionXFs[&section] = {xf == FVBiffXF() ? -1 : m_book.FindOrAddXF(xf), grid};
    }

    void PrepareControlStyle(const CFVExportControl& control,
                             const CFVExportSection& section) override {
        if (!ExportsControlType(control.GetControlType()))
            return;
        FVBiffXF xf;
        xf.font = m_book.FindOrAddFont(BiffFont(control.GetFont(), control.GetForeColor(),
                                                m_screenDpiY, m_metrics.dpiY));
        FVExportGridLines lines;
        if (control.GetDock() == fvdsFill && section.GetGridLines(lines))
            SetBorders(xf, GridBorder(lines));
        else
            SetBorders(xf, control.GetBorder());
        const FVTextAlign align = control.GetTextAlign();
        xf.horizontal = (align & 1) ? 1 : (align & 2) ? 2 : 3;
        xf.vertical = (align & 0x10) ? 0 : (align & 0x20) ? 1 : 2;
        xf.wrap = control.GetWordWrap();
        SetFill(xf, control.GetBackColor());
        m_controlStyles[&control] = {m_book.FindOrAddXF(xf), {-1, -1}};
    }

    void BeginDocument(IFolvoReport* report) override {
        m_path = ExportFileName("xls");
        if (GetColumnCount() > CFVBiffWriter::kMaxColumns)
            throw FVReuse::CFVException(
                FVReuse::IDS_FV_XLS_LIMIT,
                ("报表有 " + std::to_string(GetColumnCount()) + " 列（最多 256 列）").c_str());
        CComBSTR title;
        if (report)
            report->get_Title(&title);
        m_sheetName = title.Length() ? title.ToCString()
                                     : FVReuse::LoadModuleString(FVReuse::IDS_FV_DEFAULT_TITLE);
        m_book.AddSheet(m_sheetName);
        FVBiffSheetSetup& setup = m_book.Setup();
        const int zeroWidth = ZeroWidth();
        const auto& edges = ColumnEdges();
        for (int column = 0; column < GetColumnCount(); ++column)
            setup.columnWidths.push_back(
                MulDiv(edges[column + 1].x - edges[column].x, 256, zeroWidth));
        m_defaultRowHeight = RowTwips(m_contentRowHeight);
        setup.defaultRowHeight = m_defaultRowHeight;
        ReadPageSetup(report, setup);
        m_book.SetDefaultFont(
            BiffFont(m_reportFont, 0, m_screenDpiY, m_metrics.dpiY));
    }

    void BeginSection(const CFVExportSection& section) override {
        auto found = m_sectionXFs.find(&section);
        m_sectionXF = found == m_sectionXFs.end() ? SectionStyle{} : found->second;
    }

    // Blank cells carry only a section's fill or grid lines; without them the cell stays
    // unwritten. Grid lines belong to the grid's columns, not to the margins beside a centred grid.
    void EmptyCell() override {
        if (m_sectionXF.xf < 0)
            return;
        if (m_sectionXF.grid && IsBesideGrid(m_cell.column))
            return;
        m_book.AddBlank(m_sheetRow, m_cell.column, m_sectionXF.xf);
    }

    void WriteCell(const CFVExportControl& control) override {
        if (m_inBlock) {
            m_block.push_back(&control);
            return;
        }
        WriteControl(control);
    }

    // The controls of a cell block share its one cell: one control keeps its value's type,
    // several are written as their texts, a line each.
    void BeginCellBlock(FVTextAlign) override {
        m_block.clear();
        m_inBlock = true;
    }
    void EndCellBlock() override {
        m_inBlock = false;
        if (m_block.size() == 1) {
            WriteControl(*m_block.front());
            return;
        }
        const int xf = m_block.empty() ? int(CFVBiffWriter::kDefaultCellXF) : StyleOf(*m_block.front());
        CString text;
        for (const CFVExportControl* control : m_block) {
            const CString line = control->GetDisplayText();
            if (line.IsEmpty())
                continue;
            if (!text.IsEmpty())
                text += "\n";
            text += line;
        }
        if (text.IsEmpty())
            m_book.AddBlank(m_sheetRow, m_cell.firstColumn, xf);
        else
            m_book.AddString(m_sheetRow, m_cell.firstColumn, xf, text);
        if (m_cell.lastColumn > m_cell.firstColumn || m_cell.lastRow > m_cell.firstRow)
            Merge(xf);
    }

    void EndRow(const CFVExportSection&) override {
        const int twips = RowTwips(SectionRowHeight(m_cell.row));
        if (twips != m_defaultRowHeight)
            m_book.SetRowHeight(m_sheetRow, twips);
        NextSheetRow();
    }

    // An empty row between pages.
    void PageBreak() override { NextSheetRow(); }

    void EndDocument() override {
        CCompoundFileWriter storage;
        storage.AddStream("Workbook", m_book.WriteWorkbook());
        CFile file;
        if (!file.Open(m_path, CFile::modeCreate | CFile::modeWrite))
            throw FVReuse::CFVException("导出 Excel：打开写入文件出错！");
        try {
            storage.Write(file);
            file.Close();
        } catch (...) {
            file.Abort();
            throw FVReuse::CFVException("导出 Excel 失败，遇到未知的错误！");
        }
    }

protected:
    void ReadOptions() override {
        CComQIPtr<IFVE2XLSOption> option = ReadSwitches<IFVE2XLSOption>();
        if (!option)
            return;
        option->get_MinColumnWidth(&m_minColumnCharacters);
        option->get_MinRowHeight(&m_minRowCharacters);
    }

    void Init() override {
        const int average = std::max(1, m_metrics.aveCharWidth);
        m_minColumnWidth = std::max(1, int(m_minColumnCharacters) * average);
        m_minRowHeight = std::max(1, int(m_minRowCharacters) * average);
    }

private:
    struct ControlStyle {
        int xf;
        int dateXF[2];
    };

    // A control's cell, with a merged range for a span.
    void WriteControl(const CFVExportControl& control) {
        const int xf = StyleOf(control);
        AddValue(control, xf);
        if (m_cell.lastColumn > m_cell.firstColumn || m_cell.lastRow > m_cell.firstRow)
            Merge(xf);
    }

    // Numbers and dates typed, texts shared. A figure is the number it shows, in a number format
    // that shows it so; a figure the report shows as no text is an empty cell.
    void AddValue(const CFVExportControl& control, int xf) {
        // A field's value is read from the field itself.
        if (CFVField* field = control.ShownField()) {
            AddFieldValue(control, *field, xf);
            return;
        }
        const FVExportData data = control.FetchExportData(false);
        double value = 0;
        if (data.dataType == fvftDateTime && ToDouble(data.value, VT_DATE, value) &&
            IsDateValue(value)) {
            m_book.AddNumber(m_sheetRow, m_cell.firstColumn,
                             DateXF(control, xf, data.formatText, value), value);
            return;
        }
        const bool number = IsNumberType(data.dataType) && ToDouble(data.value, VT_R8, value);
        AddShownText(control, xf, number, value, data.formatText, control.GetDisplayText());
    }

    // A field shows the text an event handler gives, or else its value through its format: the
    // number that shows is written straight from the value, without making the text.
    void AddFieldValue(const CFVExportControl& control, CFVField& field, int xf) {
        const FVFieldType type = field.IsNull() ? FVFieldType(0) : field.Type();
        const double value = type == FVFieldType(0) ? 0.0 : field.AsDouble();
        const CString& format = field.Format();
        if (type == fvftDateTime && std::isfinite(value) && IsDateValue(value)) {
            m_book.AddNumber(m_sheetRow, m_cell.firstColumn, DateXF(control, xf, format, value),
                             value);
            return;
        }
        const bool number = IsNumberType(type) && std::isfinite(value);
        CString text;
        if (!field.SuppliedDisplayText(text)) {
            double shown = 0;
            const CString* code = nullptr;
            if (number && NumbersOf(control, format).Shown(value, shown, code)) {
                m_book.AddNumber(m_sheetRow, m_cell.firstColumn, NumberXF(xf, code), shown);
                return;
            }
            text = field.FormattedText();
        }
        AddShownText(control, xf, number, value, format, text);
    }

    // A figure by its text: empty, the number the text shows, or the text.
    void AddShownText(const CFVExportControl& control, int xf, bool number, double value,
                      const CString& format, const CString& text) {
        const int column = m_cell.firstColumn;
        if (text.IsEmpty()) {
            m_book.AddBlank(m_sheetRow, column, xf);
            return;
        }
        double shown = 0;
        const CString* code = nullptr;
        if (number && NumbersOf(control, format).Convert(value, text.view(), shown, code)) {
            m_book.AddNumber(m_sheetRow, column, NumberXF(xf, code), shown);
            return;
        }
        m_book.AddString(m_sheetRow, column, xf, text);
    }

    // The figures of the control's number format.
    CFVSpreadsheetNumbers& NumbersOf(const CFVExportControl& control, const CString& format) {
        CFVSpreadsheetNumbers*& last = m_controlNumbers[&control];
        if (last && last->FormatText() == format)
            return *last;
        std::unique_ptr<CFVSpreadsheetNumbers>& numbers = m_numbers[format.str()];
        if (!numbers)
            numbers = std::make_unique<CFVSpreadsheetNumbers>(format);
        last = numbers.get();
        return *numbers;
    }

    // The control's cell format with a number format.
    int NumberXF(int xf, const CString* code) {
        const auto key = std::make_pair(xf, code);
        auto found = m_numberXFs.find(key);
        if (found != m_numberXFs.end())
            return found->second;
        FVBiffXF numbered = m_book.GetXF(xf);
        numbered.format = m_book.FindOrAddFormat(*code);
        const int index = m_book.FindOrAddXF(numbered);
        m_numberXFs.emplace(key, index);
        return index;
    }

    int StyleOf(const CFVExportControl& control) const {
        auto found = m_controlStyles.find(&control);
        return found == m_controlStyles.end() ? CFVBiffWriter::kDefaultCellXF : found->second.xf;
    }

    static bool IsNumberType(FVFieldType type) {
        return type == fvftInteger || type == fvftFloat || type == fvftCurrency;
    }

    static bool ToDouble(const VARIANT& value, VARTYPE type, double& number) {
        if (value.vt == VT_EMPTY || value.vt == VT_NULL)
            return false;
        CComVariant converted;
        if (FAILED(VariantChangeType(&converted, &value, 0, type)))
            return false;
        number = type == VT_DATE ? converted.date : converted.dblVal;
        return std::isfinite(number);
    }

    static FVExportBorder GridBorder(const FVExportGridLines& lines) {
        FVExportBorder border;
        border.width = (lines.columnLines || lines.rowLines) ? 1 : 0;
        border.sides = (lines.columnLines ? 5 : 0) | (lines.rowLines ? 10 : 0);
        border.color = lines.color;
        return border;
    }

    // The control's cell format with the number format of its dates (one for dates alone, one for
    // dates with a time of day).
    int DateXF(const CFVExportControl& control, int xf, const CString& formatText, double value) {
        const bool withTime = value != std::floor(value);
        int* cached = nullptr;
        auto found = m_controlStyles.find(&control);
        if (found != m_controlStyles.end()) {
            cached = &found->second.dateXF[withTime];
            if (*cached >= 0)
                return *cached;
        }
        FVBiffXF dated = m_book.GetXF(xf);
        dated.format = m_book.FindOrAddFormat(SpreadsheetDateFormat(formatText, withTime));
        const int index = m_book.FindOrAddXF(dated);
        if (cached)
            *cached = index;
        return index;
    }

    void Merge(int xf) {
        const int lastRow =
            std::min(m_sheetRow + m_cell.lastRow - m_cell.firstRow, CFVBiffWriter::kMaxRows - 1);
        const int first = m_cell.firstColumn;
        const int last = m_cell.lastColumn;
        m_book.AddMerge(m_sheetRow, lastRow, first, last);
        if (!m_book.GetXF(xf).HasBorder())
            return;
        // The frame of a merged range shows only where its cells carry the borders.
        for (int row = m_sheetRow; row <= lastRow; ++row)
            for (int column = first; column <= last; ++column) {
                const bool edge = row == m_sheetRow || row == lastRow || column == first ||
                                  column == last;
                if (edge && !(row == m_sheetRow && column == first))
                    m_book.AddBlank(row, column, xf);
            }
    }

    void NextSheetRow() {
        if (++m_sheetRow < CFVBiffWriter::kMaxRows)
            return;
        m_book.AddSheet(m_sheetName);
        m_sheetRow = 0;
    }

    // Pixels of the page's resolution to twips.
    int RowTwips(int pixels) const {
        return pixels > 0 ? MulDiv(pixels, 1440, std::max(1, m_metrics.dpiY)) : 0;
    }

    // The width of "0" in the report font on the screen: the unit of column widths.
    int ZeroWidth() const {
        HFONT font = nullptr;
        if (m_reportFont)
            m_reportFont->get_hFont(&font);
        HDC dc = gdi::ScreenDC();
        HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        SIZE size{};
        GetTextExtentPoint32(dc, "0", 1, &size);
        if (previous)
            SelectObject(dc, previous);
        return std::max<int>(1, size.cx);
    }

    void ReadPageSetup(IFolvoReport* report, FVBiffSheetSetup& setup) const {
        CComPtr<IFVPrinter> printer;
        if (!report || FAILED(report->get_Printer(&printer)) || !printer)
            return;
        FVUnit unit = fvmuCm;
        report->get_Unit(&unit);
        auto inches = [&](HRESULT (IFVPrinter::*get)(double*)) {
            double value = 0;
            (printer->*get)(&value);
            return FVReuse::ConvertUnitValue(value, unit, FVReuse::kUnitInch);
        };
        setup.leftMargin = inches(&IFVPrinter::get_LeftMargin);
        setup.rightMargin = inches(&IFVPrinter::get_RightMargin);
        setup.topMargin = inches(&IFVPrinter::get_TopMargin);
        setup.bottomMargin = inches(&IFVPrinter::get_BottomMargin);
        SHORT paper = 9;
        printer->get_PaperSize(&paper);
        setup.paperSize = paper;
        FVPaperOrientation orientation = fvpoPortrait;
        printer->get_PaperOrientation(&orientation);
        setup.portrait = orientation == fvpoPortrait;
    }

    CFVBiffWriter m_book;
    CString m_path;
    CString m_sheetName;
    struct SectionStyle {
        int xf = -1;
        bool grid = false;
    };
    std::unordered_map<const CFVExportSection*, SectionStyle> m_sectionXFs;
    std::unordered_map<const CFVExportControl*, ControlStyle> m_controlStyles;
    SectionStyle m_sectionXF;
    // The report's number formats by their text, kept for the whole export (their codes key the
    // cell formats below), and the one each control used last.
    std::unordered_map<std::string, std::unique_ptr<CFVSpreadsheetNumbers>> m_numbers;
    std::unordered_map<const CFVExportControl*, CFVSpreadsheetNumbers*> m_controlNumbers;
    std::map<std::pair<int, const CString*>, int> m_numberXFs;
    bool m_inBlock = false;
    std::vector<const CFVExportControl*> m_block;
    int m_sheetRow = 0;
    int m_defaultRowHeight = 0;
    SHORT m_minColumnCharacters = 2;
    SHORT m_minRowCharacters = 2;
};

} // namespace

std::unique_ptr<CFVExporter> MakeXlsExporter() {
    return std::make_unique<CFVXlsExporter>();
}

} // namespace fvegn
