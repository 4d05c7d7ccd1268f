// The workbook of the Excel export: worksheets of cells with their fonts and cell formats, written
// as a BIFF8 "Workbook" stream in a compound file (an Excel 97-2003 ".xls" file). Cells are
// encoded as they are added and strings are shared, so a sheet of a hundred thousand rows takes
// little more memory than its file.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace fvegn {

// A font of the workbook; by default the system's 9-point GUI font.
struct FVBiffFont {
    CString name = "宋体";
    int heightTwips = 180;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 134;
    int color = 8; // palette index

    friend bool operator==(const FVBiffFont&, const FVBiffFont&) = default;
};

enum FVBiffLine : BYTE { fvblNone = 0, fvblThin = 1, fvblMedium = 2 };

// A cell format. Alignments: horizontal 0 general, 1 left, 2 centre, 3 right; vertical 0 top,
// 1 centre, 2 bottom. Sides in the order left, right, top, bottom.
struct FVBiffXF {
    int font = 0; // as FindOrAddFont gives it
    int format = 0;
    int horizontal = 0;
    int vertical = 2;
    bool wrap = false;
    FVBiffLine borders[4] = {fvblNone, fvblNone, fvblNone, fvblNone};
    int borderColors[4] = {64, 64, 64, 64};
    bool filled = false;
    int fillColor = 64;

    bool HasBorder() const;
    friend bool operator==(const FVBiffXF&, const FVBiffXF&) = default;
};

// What a sheet prints on and how wide its columns are.
struct FVBiffSheetSetup {
    std::vector<int> columnWidths; // 1/256 of the width of "0" in the default font
    int defaultRowHeight = 0;      // twips; 0 for none
    double leftMargin = 0;         // inches; 0 or less is not written
    double rightMargin = 0;
    double topMargin = 0;
    double bottomMargin = 0;
    int paperSize = 9;
    bool portrait = true;
};

class CFVBiffWriter {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxTextLength = 32767;
    static constexpr int kDefaultCellXF = 15;

    CFVBiffWriter();

    // The workbook's font 0, the default of every cell.
    void SetDefaultFont(const FVBiffFont& font);
    // The index a cell format refers to the font by (BIFF has no font 4).
    int FindOrAddFont(const FVBiffFont& font);
    // The custom number format with that code (numbered from 164).
    int FindOrAddFormat(const CString& code);
    // The index of a cell format (from 21, after the built-in ones); the limit message when a
    // workbook would hold more than it can.
    int FindOrAddXF(const FVBiffXF& xf);
    const FVBiffXF& GetXF(int index) const;
    // The palette index of the nearest colour of the default palette (the first on a tie).
    static int MatchColor(COLORREF color);

    // Starts a new sheet; later cells go to it. The name is made a valid sheet name: characters a
    // sheet name cannot hold become "_", it is cut to 31 characters, an empty name is
    // "FolvoReport", and a name another sheet has gets " (2)", " (3)" ...
    void AddSheet(const CString& name);
    int GetSheetCount() const { return int(m_sheets.size()); }
    const CString& GetSheetName(int sheet) const { return m_sheets[sheet].name; }
    FVBiffSheetSetup& Setup() { return m_sheets.back().setup; }

    // Cells of the current sheet; rows below kMaxRows, columns below kMaxColumns.
    void AddBlank(int row, int column, int xf);
    void AddNumber(int row, int column, int xf, double value);
    // The limit message for a text longer than kMaxTextLength characters.
    void AddString(int row, int column, int xf, const CString& text);
    void AddMerge(int firstRow, int lastRow, int firstColumn, int lastColumn);
    void SetRowHeight(int row, int twips);

    // The "Workbook" stream.
    std::vector<BYTE> WriteWorkbook() const;

private:
    struct MergedRange {
        uint16_t firstRow, lastRow, firstColumn, lastColumn;
    };
    struct Sheet {
        CString name;
        FVBiffSheetSetup setup;
        // The cell records as they were added, in blocks that are filled and never moved.
        std::vector<std::vector<BYTE>> cells;
        size_t cellBytes = 0;
        std::vector<std::pair<uint16_t, uint16_t>> rowHeights;
        std::vector<MergedRange> merges;
        int firstRow = -1;
        int lastRow = -1;
        int firstColumn = -1;
        int lastColumn = -1;
    };
    struct SharedString {
        uint32_t offset;
        uint32_t length;
        bool wide;
    };

    Sheet& CurrentSheet();
    // A cell record with its payload after the row, column and cell format, appended whole.
    void AppendCell(uint16_t type, int row, int column, int xf, const BYTE* payload,
                    uint16_t payloadSize);
    uint32_t FindOrAddString(const std::u16string& text);
    std::u16string_view StringAt(uint32_t index) const;

    std::vector<FVBiffFont> m_fonts;
    std::vector<CString> m_formats;
    std::vector<FVBiffXF> m_xfs;
    std::vector<Sheet> m_sheets;
    // The shared-string table: the strings' UTF-16 units one after the other, and an open
    // addressing hash of string indexes (index + 1; 0 is free) over them.
    std::u16string m_stringUnits;
    std::vector<SharedString> m_strings;
    std::vector<uint32_t> m_stringHash;
    uint32_t m_stringReferences = 0;
};

} // namespace fvegn
