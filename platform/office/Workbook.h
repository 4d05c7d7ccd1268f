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
#pragma once

#include "platform/base/CString.h"

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace office {

// The sheet's limits.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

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
    // Thin continuous borders around every cell of the range.
    bool AddBorders(int firstRow, int firstColumn, int lastRow, int lastColumn);
    void SetPageSetup(const PageSetup& setup) { m_page = setup; }
    // A fixed width in characters; columns without one are fitted to their texts (merged cells
    // left out) when the workbook is saved.
    void SetColumnWidth(int column, double width);

    // The width fitted to a text in a font: wide (CJK) characters count twice, scaled by size.
    static double FittedWidth(const CString& text, const CellFormat& format);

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
    bool WriteTo(const CString& path, CString* error) const;

    CString m_sheetName;
    std::vector<CellFormat> m_formats;
    std::map<std::tuple<CString, int, int, int>, int> m_formatIndex; // by face, size, flags, align
    std::map<std::pair<int, int>, Cell> m_cells; // texts by (row, column)
    std::unique_ptr<MergedCells> m_merges;
    std::vector<Range> m_borders;
    std::map<int, double> m_widths;
    PageSetup m_page;
};

// A new file with an unpredictable name "<stem>-XXXXXX<extension>" in the user's private folder
// for written exports ($XDG_CACHE_HOME/lomb/exports, else ~/.cache/lomb/exports; made with mode
// 0700 and refused when another user owns it or others may enter it). Empty, with the reason in
// *error, when it cannot be made.
CString CreatePrivateExportFile(const CString& stem, const CString& extension, CString* error);

} // namespace office
