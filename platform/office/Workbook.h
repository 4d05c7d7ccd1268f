// A spreadsheet workbook of one sheet, built cell by cell and written as an xlsx file: texts as
// string cells (a text that begins with "=" stays text), merged ranges, fonts, alignments, thin
// borders over a range, and the sheet's page set-up. Rows and columns count from 0.
//
// Nothing is written until Save, which writes the whole workbook to a temporary file beside the
// target and renames it over the target: a failed save leaves no file behind and says why.
//
// The workbook keeps its texts, merged ranges and bordered ranges as given, not a cell per
// bordered cell, and Save writes the sheet row by row: building costs time and memory in what was
// given, saving time in the cells written.
//
// What is given is kept within what a workbook holds: a text longer than a cell holds is cut
// (and the cell noted, CutTexts), font sizes and names are brought within their limits, and
// identical formats are one format of the file; a workbook that would need more cell formats
// than a file may hold is refused whole (CheckLimits, and Save writes nothing then).
#pragma once

#include "platform/base/CString.h"

#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace office {

// The sheet's limits.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// The workbook's limits: the characters of a cell's text (counted as UTF-16 units, as the file's
// readers count them), the cell formats of a file (its default one among them), a font's size in
// points and the characters of its name.
constexpr int kMaxCellCharacters = 32767;
constexpr int kMaxCellFormats = 64000;
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 409;
constexpr int kMaxFontNameCharacters = 31;

enum class HorizontalAlign { general, left, center, right };

struct CellFormat {
    CString face = "宋体";
    int size = 12; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    HorizontalAlign align = HorizontalAlign::general;
    bool verticalCenter = false;
};

// A text cut to what a cell holds: the cell, and the characters the text had.
struct CutText {
    int row;
    int column;
    size_t characters;
};

struct PageSetup {
    bool landscape = false;
    bool a4 = false;
    int repeatFirstRow = -1; // rows printed at the top of every page, or -1
    int repeatLastRow = -1;
    bool centerHorizontally = false;
    bool centerVertically = false;
};

class Workbook {
public:
    explicit Workbook(const CString& sheetName = "Sheet1");
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A text cell; replaces what the cell held. False outside the sheet.
    bool SetText(int row, int column, const CString& text, const CellFormat& format);
    // A text over a merged range (its first cell holds the text). False outside the sheet, for
    // a range of one cell or one that overlaps a merge made before.
    bool MergeText(int firstRow, int firstColumn, int lastRow, int lastColumn,
                   const CString& text, const CellFormat& format);
    // The texts cut to what a cell holds, in the order they were given.
    const std::vector<CutText>& CutTexts() const { return m_cutTexts; }
    // Thin continuous borders around every cell of the range.
    bool AddBorders(int firstRow, int firstColumn, int lastRow, int lastColumn);
    void SetPageSetup(const PageSetup& setup) { m_page = setup; }
    // A fixed width in characters; columns without one are fitted to their texts (merged cells
    // left out) when the workbook is saved.
    void SetColumnWidth(int column, double width);

    // The width fitted to a text in a font: wide (CJK) characters count twice, scaled by size.
    static double FittedWidth(const CString& text, const CellFormat& format);

    // The cell formats the saved file holds: one for each style and frame the sheet's cells use,
    // and the file's default.
    int CellFormatCount() const;
    // Whether the workbook fits a file: false, with the reason in *error, when it needs more cell
    // formats than a file may hold.
    bool CheckLimits(CString* error) const;

    // Writes the workbook; false with the reason in *error when it cannot be written.
    bool Save(const CString& path, CString* error) const;

private:
    struct Cell {
        CString text;
        int format = -1; // none: a blank cell
    };
    struct Range {
        int firstRow, firstColumn, lastRow, lastColumn;
    };
    class MergedCells;
    static bool Inside(int row, int column);
    int FormatIndex(const CellFormat& format);
    // The text as a cell holds it, noting a cut.
    CString CellText(int row, int column, const CString& text);
    // Calls visit(row, column, cell, framed, merge) for every cell the sheet's file holds, row by
    // row and each row left to right: merge is the merged range that starts at the cell (its
    // first cell's text and format), else null.
    template <class Visit> void ForEachWrittenCell(Visit&& visit) const;
    // Writes the workbook into the file at `file`; messages name `target`, the user's file.
    bool WriteTo(const CString& file, const CString& target, CString* error) const;

    CString m_sheetName;
    std::vector<CellFormat> m_formats;
    std::map<std::tuple<CString, int, int, int>, int> m_formatIndex; // by face, size, flags, align
    std::map<std::pair<int, int>, Cell> m_cells; // texts by (row, column)
    std::unique_ptr<MergedCells> m_merges;
    std::vector<Range> m_borders;
    std::map<int, double> m_widths;
    std::vector<CutText> m_cutTexts;
    PageSetup m_page;
};

// A new file with an unpredictable name "<stem>-XXXXXX<extension>" in the user's private folder
// for written exports ($XDG_CACHE_HOME/lomb/exports, else ~/.cache/lomb/exports; made with mode
// 0700 and refused when another user owns it or others may enter it). Empty, with the reason in
// *error, when it cannot be made.
CString CreatePrivateExportFile(const CString& stem, const CString& extension, CString* error);

} // namespace office
